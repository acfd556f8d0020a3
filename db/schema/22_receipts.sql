-- Receipt books and receipts of the receipt system, and receivables of the finance system.
-- Written outside the program except the receipt a paid repair's closing fills in, its
-- printed line and the receivable of the repair fee.

CREATE TABLE 票据类型 (
  票据类型代号 VARCHAR(20) NOT NULL PRIMARY KEY,
  票据类型 VARCHAR(50),
  定额 FLAG DEFAULT 0
);

-- A receipt book as it came into the receipt store.
CREATE TABLE 票据入库单 (
  入库单编号 VARCHAR(30) NOT NULL PRIMARY KEY,
  票据类型编号 VARCHAR(20)
);

-- Books handed to a department; a returned or written-off book is no longer used.
CREATE TABLE 票据领用记录 (
  票据领用记录编号 VARCHAR(30) NOT NULL PRIMARY KEY,
  领用部门代号 VARCHAR(20) NOT NULL,
  领用日期 DATETIME
);

CREATE TABLE 票据领用清单 (
  ID AUTOID,
  领用记录编号 VARCHAR(30) NOT NULL,
  入库单编号 VARCHAR(30) NOT NULL,
  核销日期 DATETIME,
  归还日期 DATETIME
);
CREATE INDEX ix_票据领用清单_记录 ON 票据领用清单 (领用记录编号);

-- 共用部门编号 may use the books handed to 领用部门编号.
CREATE TABLE 票据共用设置 (
  ID AUTOID,
  共用部门编号 VARCHAR(20) NOT NULL,
  领用部门编号 VARCHAR(20) NOT NULL
);

-- One pre-numbered receipt form; blank while 开票日期 and 作废日期 are both Null.
CREATE TABLE 票据 (
  ID AUTOID,
  票据编号 VARCHAR(30) NOT NULL,
  入库单编号 VARCHAR(30) NOT NULL,
  开票日期 DATETIME,
  作废日期 DATETIME,
  付款人 VARCHAR(300),
  金额 MONEY,
  收款日期 DATETIME,
  开票人 VARCHAR(50),
  收款人 VARCHAR(80),
  收款方式 VARCHAR(20),
  开票部门编号 VARCHAR(20)
);
CREATE UNIQUE INDEX ux_票据_簿_编号 ON 票据 (入库单编号, 票据编号);

CREATE TABLE 票据开票数据 (
  ID AUTOID,
  票据编号 VARCHAR(30),
  摘要 VARCHAR(200),
  数量 REAL,
  单价 MONEY,
  单位 VARCHAR(20),
  金额 MONEY,
  科目代号 VARCHAR(50),
  票据id INTEGER,
  入库单编号 VARCHAR(30),
  收费项目代号 VARCHAR(20),
  项目 VARCHAR(100)
);

-- Receivables of owner accounts (ZH_ID) and customers (客户编号).
CREATE TABLE WYZJ (
  ZJ_ID AUTOID,
  ZH_ID VARCHAR(20),
  客户编号 VARCHAR(20),
  ZJ_CNY VARCHAR(6),
  ZJ_je MONEY,
  ZJ_LX VARCHAR(20),
  ZJ_DX VARCHAR(100),
  备注 VARCHAR(500),
  ZJ_SKRQ DATETIME,
  票据入库单编号 VARCHAR(30),
  发票号码 VARCHAR(30)
);
CREATE INDEX ix_WYZJ_ZH ON WYZJ (ZH_ID);
