-- Lookup tables of the repair flow: item categories, items with standard hours, labour-hour
-- prices and paid-service material prices per office. Written by the settings windows, read by
-- reception, dispatch and closing.

CREATE TABLE 维修项目类别 (
  ID AUTOID,
  编号 VARCHAR(20),
  名称 VARCHAR(100),
  说明 VARCHAR(500)
);
-- The code is every reader's key: a second row with it must never be stored.
CREATE UNIQUE INDEX ux_维修项目类别_编号 ON 维修项目类别 (编号);

CREATE TABLE 维修项目工时设置 (
  ID AUTOID,
  编号 VARCHAR(20) NOT NULL,
  名称 VARCHAR(100) NOT NULL,
  工时 REAL NOT NULL,
  设置日期 DATETIME NOT NULL,
  终止日期 DATETIME,
  备注 VARCHAR(200),
  类别编号 VARCHAR(20)
);
CREATE UNIQUE INDEX ux_维修项目工时设置_编号 ON 维修项目工时设置 (编号);
CREATE INDEX ix_维修项目工时设置_类别 ON 维修项目工时设置 (类别编号);

CREATE TABLE PG维修工时收费标准设置 (
  ID AUTOID,
  管理处代号 VARCHAR(20) NOT NULL,
  工时单价 MONEY NOT NULL,
  设置日期 DATETIME NOT NULL,
  终止日期 DATETIME,
  备注 VARCHAR(200)
);
CREATE INDEX ix_PG维修工时收费标准设置_管理处 ON PG维修工时收费标准设置 (管理处代号);

CREATE TABLE PG有偿服务材料牌价 (
  ID AUTOID,
  管理处 VARCHAR(20) NOT NULL,
  材料编号 VARCHAR(30) NOT NULL,
  材料名称 VARCHAR(100),
  规格型号 VARCHAR(100),
  单位 VARCHAR(20),
  计价方式 VARCHAR(20) NOT NULL,
  牌价 MONEY NOT NULL,
  执行日期 DATETIME NOT NULL,
  终止日期 DATETIME,
  毛利对应科目编号 VARCHAR(150),
  UpdateDate DATETIME,
  CzyDH VARCHAR(20)
);
CREATE INDEX ix_PG有偿服务材料牌价_管理处 ON PG有偿服务材料牌价 (管理处, 终止日期);
