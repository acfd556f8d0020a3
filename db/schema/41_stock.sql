-- Stock tables of the company's stock system, and the fee system's charge items. Written
-- outside the program except the requisitions closing issues (KC领用单 and its two link
-- tables), the issued quantity 领用 of receipt lines and the flag SetupSFXM.维修费对应.

CREATE TABLE KC材料分类 (
  ID AUTOID,
  上级类别ID INTEGER DEFAULT 0,
  分类名称 VARCHAR(100),
  简称 VARCHAR(50),
  级别 INTEGER DEFAULT 0
);

CREATE TABLE KC材料设置 (
  材料编号 VARCHAR(30) NOT NULL PRIMARY KEY,
  材料名称 VARCHAR(100),
  规格型号 VARCHAR(100),
  计量单位 VARCHAR(20),
  终止 FLAG DEFAULT 0,
  所属类别ID INTEGER,
  流水号 INTEGER
);
CREATE INDEX ix_KC材料设置_类别 ON KC材料设置 (所属类别ID);

CREATE TABLE KC仓库设置 (
  仓库编号 VARCHAR(20) NOT NULL PRIMARY KEY,
  仓库名称 VARCHAR(100)
);

CREATE TABLE KC仓库对应服务部门 (
  ID AUTOID,
  仓库编号 VARCHAR(20) NOT NULL,
  部门编号 VARCHAR(20) NOT NULL
);

CREATE TABLE KC领用用途 (
  ID AUTOID,
  编号 VARCHAR(20),
  用途 VARCHAR(100),
  工程维修 FLAG DEFAULT 0
);

CREATE TABLE KC领用用途对应科目 (
  ID AUTOID,
  用途ID INTEGER NOT NULL,
  科目编号 VARCHAR(50)
);

-- 在库 is kept by the database (41_stock_lots.*.sql): 0 once none of the receipt's centrally
-- purchased lines holds stock, whoever wrote the lines. 1 where nothing keeps it.
CREATE TABLE KC入库单 (
  入库单编号 VARCHAR(30) NOT NULL PRIMARY KEY,
  仓库编号 VARCHAR(20),
  材料编号 VARCHAR(30),
  入库日期 DATETIME,
  在库 FLAG DEFAULT 1
);
-- Costing walks the receipts in stock of one material in one warehouse oldest first, however
-- long the history of used-up ones; the receipt number is in the index so that the walk never
-- reads the table.
CREATE INDEX ix_KC入库单_在库 ON KC入库单 (材料编号, 仓库编号, 在库, 入库日期, 入库单编号);

CREATE TABLE KC入库单详细 (
  ID AUTOID,
  入库单编号 VARCHAR(30) NOT NULL,
  统一采购 FLAG DEFAULT 0,
  数量 REAL DEFAULT 0,
  领用 REAL DEFAULT 0,
  单价 MONEY DEFAULT 0
);
CREATE INDEX ix_KC入库单详细_入库单 ON KC入库单详细 (入库单编号);

CREATE TABLE KC领用单 (
  ID AUTOID,
  领用单编号 VARCHAR(40) NOT NULL,
  流水号 INTEGER,
  仓库编号 VARCHAR(20),
  部门编号 VARCHAR(20),
  领用用途 VARCHAR(20),
  领用人工号 VARCHAR(20),
  材料编号 VARCHAR(30),
  材料名称 VARCHAR(100),
  规格 VARCHAR(100),
  单位 VARCHAR(20),
  领出数量 REAL,
  维修单编号 VARCHAR(20),
  科目代号 VARCHAR(50),
  预算 FLAG DEFAULT 0,
  单价 MONEY,
  金额 MONEY,
  提交日期 DATETIME,
  领用日期 DATETIME,
  退料数 REAL,
  经费来源 VARCHAR(50),
  经费核销 FLAG DEFAULT 0,
  备注 VARCHAR(200),
  盘点日期 DATETIME,
  盘点记录ID INTEGER,
  领用确认单编号 VARCHAR(40)
);
CREATE UNIQUE INDEX ux_KC领用单_编号 ON KC领用单 (领用单编号);

CREATE TABLE KC领用单对应清单 (
  ID AUTOID,
  领用单编号 VARCHAR(40) NOT NULL,
  清单编号 VARCHAR(20),
  清单ID INTEGER,
  清单类别 VARCHAR(20),
  申请数量 REAL,
  已领用 REAL,
  领用数量 REAL,
  单价 MONEY DEFAULT 0,
  金额 MONEY DEFAULT 0,
  对应入库详细ID INTEGER
);

CREATE TABLE KC领用申领对应 (
  ID AUTOID,
  领用清单ID INTEGER NOT NULL,
  申领清单ID INTEGER,
  对应入库单详细ID INTEGER NOT NULL,
  领用数 REAL
);

-- Charge items of the fee system; 维修费对应 = 1 marks the item repair fees are booked to.
CREATE TABLE SetupSFXM (
  ID AUTOID,
  DH VARCHAR(20) NOT NULL,
  XM VARCHAR(100),
  对应科目 VARCHAR(50),
  维修费对应 FLAG DEFAULT 0
);
