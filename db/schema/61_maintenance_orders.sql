-- Maintenance orders: one job on one piece of equipment for a department and a month, numbered
-- WBD and a six-digit serial; generated from a monthly plan line (维保计划编号, 维保ID) or
-- entered by hand. The state follows from the filled dates: 派单日期 dispatched, 销单日期
-- closed, 作废日期 voided.
CREATE TABLE 设备维保单 (
  ID AUTOID,
  维保单编号 VARCHAR(20) NOT NULL,
  Serial_number INTEGER NOT NULL,
  维保日期 DATETIME,
  部门 VARCHAR(20),
  年月 VARCHAR(20),
  设备 VARCHAR(50),
  设备名称 VARCHAR(100),
  维保人 VARCHAR(100),
  维保内容 TEXT,
  维保情况 TEXT,
  维保计划编号 VARCHAR(40),
  维保ID INTEGER,
  完成人 VARCHAR(50),
  完成日期 DATETIME,
  验收人 VARCHAR(50),
  派单人 VARCHAR(50),
  派单日期 DATETIME,
  销单人 VARCHAR(50),
  销单日期 DATETIME,
  作废日期 DATETIME
);
-- Two workstations numbering at once cannot both write a number.
CREATE UNIQUE INDEX ux_设备维保单_维保单编号 ON 设备维保单 (维保单编号);
CREATE INDEX ix_设备维保单_month ON 设备维保单 (部门, 年月);
-- A plan line has at most one order that is not voided.
CREATE UNIQUE INDEX ux_设备维保单_维保ID ON 设备维保单 (维保ID) WHERE 维保ID IS NOT NULL AND 作废日期 IS NULL;
