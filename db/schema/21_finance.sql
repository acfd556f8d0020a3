-- Finance accounts and budget systems: written by the finance system, read by the
-- account picker; created here for the embedded database and the tests.

CREATE TABLE 财务科目 (
  科目代号 VARCHAR(30) NOT NULL PRIMARY KEY,
  科目名称 VARCHAR(100),
  上级科目代号 VARCHAR(30),
  预算 FLAG DEFAULT 0,
  非预算 FLAG DEFAULT 0,
  冲成本 FLAG DEFAULT 0,
  向公司借款 FLAG DEFAULT 0,
  其他 FLAG DEFAULT 0,
  支出项 FLAG DEFAULT 0,
  科目属性 VARCHAR(20),
  费用类别 VARCHAR(50),
  终止日期 DATETIME
);
CREATE INDEX ix_财务科目_上级 ON 财务科目 (上级科目代号);

CREATE TABLE 预算体系索引 (
  ID AUTOID,
  部门类别代号 VARCHAR(20) NOT NULL,
  起始日期 DATETIME,
  终止日期 DATETIME
);

CREATE TABLE 预算体系明细表 (
  ID AUTOID,
  体系ID INTEGER NOT NULL,
  明细科目代号 VARCHAR(30) NOT NULL
);
CREATE INDEX ix_预算体系明细_体系 ON 预算体系明细表 (体系ID);
