-- Confirmation of approved small projects: the sheet the funder signs, its funding shares, and
-- the finance tables the fund freeze checks the budget against and books its voucher in.

-- One sheet per project (found by 工程编号); other windows sum 预算 over a project's sheets.
-- 文件 holds the printed Word document, 文件名 its name.
CREATE TABLE 零星工程确认单 (
  ID AUTOID,
  编号 VARCHAR(30),
  流水号 INTEGER,
  工程编号 VARCHAR(40) NOT NULL,
  出资方 VARCHAR(500),
  施工队伍 VARCHAR(200),
  材料选用 VARCHAR(200),
  人工费 VARCHAR(200),
  约定 VARCHAR(4000),
  预算 MONEY,
  出资方意见 VARCHAR(2000),
  确认日期 DATETIME,
  签章人 VARCHAR(50),
  附件名称 VARCHAR(255),
  附件内容 BLOB,
  文件名 VARCHAR(255),
  文件 BLOB
);
-- Two workstations saving new sheets at once can never share a number.
CREATE UNIQUE INDEX ux_零星工程确认单_编号 ON 零星工程确认单 (编号);
CREATE INDEX ix_零星工程确认单_工程编号 ON 零星工程确认单 (工程编号);

-- A sheet's budget split over funding channels: a fixed 金额, or (按比例 = 1) 比例 percent of
-- what the fixed shares leave. 对应科目 Null: the channel pays from outside the company's budget.
CREATE TABLE 零星工程资金 (
  ID AUTOID,
  确认单编号 VARCHAR(30) NOT NULL,
  资金 VARCHAR(50) NOT NULL,
  按比例 FLAG DEFAULT 0,
  比例 MONEY,
  金额 MONEY,
  对应科目 VARCHAR(30),
  科目名称 VARCHAR(100)
);
CREATE INDEX ix_零星工程资金_确认单编号 ON 零星工程资金 (确认单编号);

-- Budget plans of the finance system: one plan per department and year, planned amounts per
-- account and month, approved adjustments per month.
CREATE TABLE 预算计划 (
  ID AUTOID,
  计划编号 VARCHAR(30) NOT NULL,
  部门代号 VARCHAR(20) NOT NULL,
  年度 VARCHAR(4) NOT NULL,
  审核通过 FLAG DEFAULT 0,
  审核完成日期 DATETIME
);
CREATE INDEX ix_预算计划_部门 ON 预算计划 (部门代号, 年度);

CREATE TABLE 预算详细 (
  ID AUTOID,
  计划编号 VARCHAR(30) NOT NULL,
  科目代码 VARCHAR(30) NOT NULL,
  数据来源 VARCHAR(20),
  一月 MONEY,
  二月 MONEY,
  三月 MONEY,
  四月 MONEY,
  五月 MONEY,
  六月 MONEY,
  七月 MONEY,
  八月 MONEY,
  九月 MONEY,
  十月 MONEY,
  十一月 MONEY,
  十二月 MONEY
);
CREATE INDEX ix_预算详细_计划 ON 预算详细 (计划编号, 科目代码);

CREATE TABLE 预算调整审批单 (
  ID AUTOID,
  预算计划编号 VARCHAR(30) NOT NULL,
  是否通过 FLAG DEFAULT 0
);

CREATE TABLE 预算调整详细 (
  ID AUTOID,
  预算调整ID INTEGER NOT NULL,
  科目代码 VARCHAR(30) NOT NULL,
  月份 VARCHAR(10) NOT NULL,
  拟调整预算额 MONEY,
  原预算金额 MONEY
);
CREATE INDEX ix_预算调整详细_调整 ON 预算调整详细 (预算调整ID);

-- Expense claims and personnel costs spend a department's budget. A payment to a construction
-- team is booked here as a claim of type 合同付款 numbered "GC-" and six digits, naming the payee
-- and its bank; 备注 keeps the invoice number.
CREATE TABLE 报销单表 (
  报销单ID AUTOID,
  部门代号 VARCHAR(20) NOT NULL,
  报批日期 DATETIME,
  审批通过 FLAG DEFAULT 0,
  审批日期 DATETIME,
  作废日期 DATETIME,
  报销类型 VARCHAR(20),
  报销单类型 VARCHAR(20),
  出纳退回 FLAG DEFAULT 0,
  报销单编号 VARCHAR(30),
  流水号 INTEGER,
  报销费用类别 VARCHAR(50),
  报销日期 DATETIME,
  付款方式 VARCHAR(50),
  对方单位名称 VARCHAR(200),
  对方帐号 VARCHAR(50),
  对方银行 VARCHAR(100),
  制单人 VARCHAR(20),
  报销人 VARCHAR(20),
  CzyDH VARCHAR(20),
  备注 VARCHAR(255),
  一事一报 FLAG DEFAULT 0,
  updatedate DATETIME
);
CREATE INDEX ix_报销单表_部门 ON 报销单表 (部门代号, 报批日期);
CREATE UNIQUE INDEX ux_报销单表_报销单编号 ON 报销单表 (报销单编号);

CREATE TABLE 报销单明细 (
  ID AUTOID,
  报销单ID INTEGER NOT NULL,
  科目代号 VARCHAR(30) NOT NULL,
  金额 MONEY,
  摘要 VARCHAR(500),
  CzyDH VARCHAR(20),
  updatedate DATETIME
);
CREATE INDEX ix_报销单明细_报销单 ON 报销单明细 (报销单ID);

CREATE TABLE 人事费用 (
  ID AUTOID,
  预算科目 VARCHAR(30),
  金额 MONEY,
  预算 FLAG DEFAULT 0,
  预算部门 VARCHAR(20),
  日期 DATETIME
);
CREATE INDEX ix_人事费用_部门 ON 人事费用 (预算部门, 日期);

-- Vouchers of the finance system. The confirmation books its fund freezes here as approved
-- transfer vouchers numbered "ZD-" and eight digits, two lines per frozen share.
CREATE TABLE 收入凭证 (
  ID AUTOID,
  凭证编号 VARCHAR(30) NOT NULL,
  流水号 INTEGER,
  收款部门编号 VARCHAR(20),
  凭证日期 DATETIME,
  交审日期 DATETIME,
  审批日期 DATETIME,
  审批同意 FLAG,
  转帐 FLAG DEFAULT 0,
  预算转账 FLAG DEFAULT 0,
  摘要 VARCHAR(500),
  制单人 VARCHAR(50),
  借方科目 VARCHAR(1000),
  借方金额 MONEY,
  收款方式 VARCHAR(20),
  金额 MONEY,
  打印 FLAG DEFAULT 0,
  打印日期 DATETIME,
  审批部门代号 VARCHAR(20),
  审批人 VARCHAR(50),
  作废日期 DATETIME
);
-- A voucher number is never given twice, also when two workstations book at once.
CREATE UNIQUE INDEX ux_收入凭证_凭证编号 ON 收入凭证 (凭证编号);
CREATE INDEX ix_收入凭证_部门 ON 收入凭证 (收款部门编号, 凭证日期);

CREATE TABLE 收入凭证明细 (
  ID AUTOID,
  凭证ID INTEGER NOT NULL,
  摘要 VARCHAR(200),
  科目代号 VARCHAR(30),
  科目名称 VARCHAR(100),
  贷方金额 MONEY,
  借方金额 MONEY
);
CREATE INDEX ix_收入凭证明细_凭证 ON 收入凭证明细 (凭证ID);
