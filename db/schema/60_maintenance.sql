CREATE TABLE 设备年度维护计划 (
  ID AUTOID,
  计划编号 VARCHAR(40) NOT NULL,
  部门 VARCHAR(20) NOT NULL,
  年度 INTEGER NOT NULL,
  年月 VARCHAR(20) NOT NULL,
  预算 MONEY,
  Serial_number INTEGER NOT NULL,
  提交日期 DATETIME,
  审批日期 DATETIME,
  通过 INTEGER
);
CREATE UNIQUE INDEX ux_设备年度维护计划_计划编号 ON 设备年度维护计划 (计划编号);
CREATE TABLE 设备年度养护计划详细 (
  ID AUTOID,
  计划编号 VARCHAR(40) NOT NULL,
  设备编号 VARCHAR(50) NOT NULL,
  月份 VARCHAR(4) NOT NULL,
  内容 TEXT,
  费用 MONEY,
  维保单 INTEGER
);
CREATE INDEX ix_设备年度养护计划详细_计划编号 ON 设备年度养护计划详细 (计划编号);
