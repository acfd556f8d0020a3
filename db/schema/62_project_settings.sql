-- Project settings: categories with their number letters and approval steps, funding
-- channels, the finance accounts of each channel per budget department and category, and the
-- construction inspection items per category and kind. Other tables name a category by its
-- 类别 and a channel by its 渠道, not by ID.

CREATE TABLE 零星工程项目类别 (
  ID AUTOID,
  类别 VARCHAR(50) NOT NULL,
  字 VARCHAR(2),
  平行 FLAG DEFAULT 0
);

CREATE TABLE 零星工程立项审批环节设置 (
  ID AUTOID,
  类别 VARCHAR(50) NOT NULL,
  序 INTEGER NOT NULL,
  部门 VARCHAR(20) NOT NULL,
  岗位 VARCHAR(20) NOT NULL,
  决策 FLAG DEFAULT 0
);
CREATE INDEX ix_零星工程立项审批环节设置_类别 ON 零星工程立项审批环节设置 (类别, 序);

CREATE TABLE 零星工程资金渠道 (
  ID AUTOID,
  渠道 VARCHAR(50) NOT NULL
);
-- Two workstations cannot store the same channel name.
CREATE UNIQUE INDEX ux_零星工程资金渠道_渠道 ON 零星工程资金渠道 (渠道);

CREATE TABLE 零星工程资金与科目关系设置 (
  ID AUTOID,
  对应部门 VARCHAR(20) NOT NULL,
  工程类别 VARCHAR(50) NOT NULL,
  资金渠道 VARCHAR(50) NOT NULL,
  对应科目 VARCHAR(30),
  对应科目名称 VARCHAR(100),
  预算科目 VARCHAR(30),
  预算科目名称 VARCHAR(100)
);
CREATE INDEX ix_零星工程资金与科目关系设置_部门 ON 零星工程资金与科目关系设置 (对应部门, 工程类别);

CREATE TABLE 零星工程检查内容 (
  ID AUTOID,
  工程类别 VARCHAR(50) NOT NULL,
  项目标识 VARCHAR(20) NOT NULL,
  编号 VARCHAR(30) NOT NULL,
  内容名称 VARCHAR(200),
  作业指导 VARCHAR(4000),
  指标参数 VARCHAR(4000),
  流水号 INTEGER NOT NULL,
  终止日期 DATETIME
);
-- A code is never given twice, also when two workstations add items at once.
CREATE UNIQUE INDEX ux_零星工程检查内容_编号 ON 零星工程检查内容 (编号);
CREATE INDEX ix_零星工程检查内容_类别 ON 零星工程检查内容 (工程类别, 项目标识, 流水号);
