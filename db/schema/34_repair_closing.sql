-- Material and labour lines of a repair order, entered in the closing window and read when
-- the order is closed (the warehouse lines become stock requisitions).
CREATE TABLE PG维修材料清单 (
  ID AUTOID,
  派工单编号 VARCHAR(20) NOT NULL,
  材料来源 VARCHAR(20),
  材料编号 VARCHAR(30),
  材料名称 VARCHAR(100),
  规格型号 VARCHAR(100),
  单价 MONEY,
  代购单价 MONEY,
  数量 REAL,
  金额 MONEY,
  毛利 MONEY,
  领用确认 FLAG,
  领用单编号 VARCHAR(40),
  毛利对应科目 VARCHAR(50),
  仓库 VARCHAR(130),
  备注 VARCHAR(200),
  UpdateDate DATETIME,
  CzyDH VARCHAR(20)
);
CREATE INDEX ix_PG维修材料清单_派工单 ON PG维修材料清单 (派工单编号);

CREATE TABLE PG维修人工费清单 (
  ID AUTOID,
  任务单编号 VARCHAR(20) NOT NULL,
  维修项目代号 VARCHAR(20),
  维修项目 VARCHAR(100),
  维修工时 REAL,
  工时单价 MONEY,
  数量 REAL,
  人工费 MONEY,
  备注 VARCHAR(200)
);
CREATE INDEX ix_PG维修人工费清单_任务单 ON PG维修人工费清单 (任务单编号);
