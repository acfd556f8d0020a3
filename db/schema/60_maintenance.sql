-- Maintenance plans and orders: yearly and monthly plans of a department with their lines, the
-- approval path of each plan department by post, the approval steps a submitted plan has reached,
-- and the maintenance orders made from plan lines or entered by hand. Plans, lines, steps and
-- orders meet by 计划编号; an order names its plan line by 维保ID.

-- One row per approval step of a plan department's path, numbered 1, 2, 3 ... in order.
CREATE TABLE 设备养护计划审批流程 (
  ID AUTOID,
  计划部门 VARCHAR(20) NOT NULL,
  环节号 INTEGER NOT NULL,
  部门 VARCHAR(20) NOT NULL,
  岗位 VARCHAR(20) NOT NULL
);
-- Submission and the inbox take "the" row of a department and step.
CREATE UNIQUE INDEX ux_设备养护计划审批流程_step ON 设备养护计划审批流程 (计划部门, 环节号);

-- A plan: 年度 1 yearly ("2026"), 0 monthly ("2026年8月"); its state follows from 提交日期,
-- 审批日期 and 通过.
CREATE TABLE 设备年度维护计划 (
  ID AUTOID,
  计划编号 VARCHAR(50) NOT NULL,
  部门 VARCHAR(20) NOT NULL,
  年度 INTEGER NOT NULL,
  年月 VARCHAR(20) NOT NULL,
  预算 MONEY,
  Serial_number INTEGER,
  提交日期 DATETIME,
  审批日期 DATETIME,
  通过 FLAG
);
-- Two workstations numbering at once: the second insert fails and takes the next serial.
CREATE UNIQUE INDEX ux_设备年度维护计划_计划编号 ON 设备年度维护计划 (计划编号);
CREATE INDEX ix_设备年度维护计划_period ON 设备年度维护计划 (部门, 年度, 年月);

-- A plan line: one piece of equipment, one month ("1月" .. "12月"); 维保单 is Null for a line never
-- ordered, 1 while it has an order, 0 after that order was voided.
CREATE TABLE 设备年度养护计划详细 (
  ID AUTOID,
  计划编号 VARCHAR(50) NOT NULL,
  设备编号 VARCHAR(50) NOT NULL,
  月份 VARCHAR(4) NOT NULL,
  内容 VARCHAR(2000),
  费用 MONEY,
  维保单 FLAG
);
CREATE INDEX ix_设备年度养护计划详细_plan ON 设备年度养护计划详细 (计划编号, 设备编号);

-- The steps a submitted plan has reached: pending while 审批时间 is Null.
CREATE TABLE 设备养护计划审批 (
  ID AUTOID,
  计划编号 VARCHAR(50) NOT NULL,
  环节 INTEGER NOT NULL,
  部门 VARCHAR(20),
  岗位 VARCHAR(20),
  姓名 VARCHAR(50),
  审批意见 VARCHAR(500),
  同意 FLAG,
  审批时间 DATETIME
);
-- A plan reaches each step once, even when two holders of a post agree at the same moment.
CREATE UNIQUE INDEX ux_设备养护计划审批_step ON 设备养护计划审批 (计划编号, 环节);
CREATE INDEX ix_设备养护计划审批_post ON 设备养护计划审批 (岗位, 审批时间);

-- A maintenance order: open, dispatched (派单日期), closed (销单日期) or voided (作废日期).
CREATE TABLE 设备维保单 (
  ID AUTOID,
  维保单编号 VARCHAR(20) NOT NULL,
  Serial_number INTEGER,
  维保日期 DATETIME,
  部门 VARCHAR(20),
  年月 VARCHAR(20),
  设备 VARCHAR(50),
  设备名称 VARCHAR(100),
  维保人 VARCHAR(100),
  维保内容 VARCHAR(2000),
  维保情况 VARCHAR(2000),
  维保计划编号 VARCHAR(50),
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
CREATE UNIQUE INDEX ux_设备维保单_维保单编号 ON 设备维保单 (维保单编号);
CREATE INDEX ix_设备维保单_month ON 设备维保单 (部门, 年月);
-- A plan line has at most one order that is not voided, however often generation runs.
CREATE UNIQUE INDEX ux_设备维保单_line ON 设备维保单 (维保ID) WHERE 维保ID IS NOT NULL AND 作废日期 IS NULL;
