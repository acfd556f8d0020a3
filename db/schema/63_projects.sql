-- Small engineering projects: one row per project from the application to the end of its
-- construction; its state follows from which dates and flags are filled. Every project table
-- names the project by its 立项编号.
CREATE TABLE 零星工程立项记录 (
  ID AUTOID,
  立项编号 VARCHAR(40) NOT NULL,
  流水号 INTEGER NOT NULL,
  工程名称 VARCHAR(200),
  对应管理处 VARCHAR(20),
  对应部门 VARCHAR(20),
  申报人 VARCHAR(50),
  申报日期 DATETIME,
  工程期限 VARCHAR(100),
  工程类别 VARCHAR(50),
  急修项目 VARCHAR(100),
  工程地址 VARCHAR(1000),
  工程介绍 VARCHAR(4000),
  业委会要求 VARCHAR(4000),
  CzyDH VARCHAR(20),
  UpdateDate DATETIME,
  提交审批日期 DATETIME,
  作废日期 DATETIME,
  审批日期 DATETIME,
  审批通过 FLAG,
  确认单生成日期 DATETIME,
  预算金额 MONEY,
  资金冻结凭证编号 VARCHAR(50),
  确认日期 DATETIME,
  确认 FLAG,
  备注 VARCHAR(500),
  签章人 VARCHAR(50),
  工程撤销原因 VARCHAR(500),
  工程撤销人 VARCHAR(20),
  进度 VARCHAR(100),
  施工单位 VARCHAR(200),
  施工合同编号 VARCHAR(50),
  签合同 FLAG,
  对应科目 VARCHAR(30),
  处理部门 VARCHAR(20),
  开工单生成日期 DATETIME,
  开工日期 DATETIME,
  结算日期 DATETIME,
  结算金额 MONEY,
  银行账号 VARCHAR(50),
  开户银行 VARCHAR(100)
);
-- Two workstations saving at once can never share a number.
CREATE UNIQUE INDEX ux_零星工程立项记录_立项编号 ON 零星工程立项记录 (立项编号);
CREATE INDEX ix_零星工程立项记录_管理处 ON 零星工程立项记录 (对应管理处);

-- A project's approval path, copied from its category's steps when it is submitted.
CREATE TABLE 零星工程审批路径 (
  ID AUTOID,
  编号 VARCHAR(40) NOT NULL,
  序 INTEGER NOT NULL,
  部门 VARCHAR(20) NOT NULL,
  岗位 VARCHAR(20) NOT NULL,
  决策 INTEGER DEFAULT 0
);
CREATE INDEX ix_零星工程审批路径_编号 ON 零星工程审批路径 (编号, 序);

-- The steps put before their approvers; a row without 审批日期 is still open.
CREATE TABLE 零星工程审批表 (
  ID AUTOID,
  编号 VARCHAR(40) NOT NULL,
  序 INTEGER NOT NULL,
  部门 VARCHAR(20) NOT NULL,
  岗位 VARCHAR(20) NOT NULL,
  决策 INTEGER DEFAULT 0,
  审批人 VARCHAR(50),
  审批人工号 VARCHAR(20),
  审批日期 DATETIME,
  同意 FLAG,
  审批意见 VARCHAR(2000)
);
CREATE INDEX ix_零星工程审批表_编号 ON 零星工程审批表 (编号, 序);
CREATE INDEX ix_零星工程审批表_岗位 ON 零星工程审批表 (岗位);

-- Files of a project, stored whole; rows are only ever added.
CREATE TABLE 零星工程附件 (
  ID AUTOID,
  编号 VARCHAR(40) NOT NULL,
  性质 VARCHAR(10) NOT NULL,
  附件名称 VARCHAR(255) NOT NULL,
  附件内容 BLOB,
  序 INTEGER
);
CREATE INDEX ix_零星工程附件_编号 ON 零星工程附件 (编号);
