-- Repair orders: one row per order; the stage follows from which dates and flags are filled.
-- Reception creates the row, dispatch, closing, follow-up visit and confirmation fill it further,
-- the monitoring board adds internal orders.
CREATE TABLE PG派工单 (
  ID AUTOID,
  编号 VARCHAR(20) NOT NULL,
  流水号 INTEGER NOT NULL,
  部门编号 VARCHAR(20),
  部门名称 VARCHAR(100),
  管理处 VARCHAR(20),
  室ID VARCHAR(20),
  报修人 VARCHAR(100),
  地址 VARCHAR(300),
  联系电话 VARCHAR(100),
  报修来源 VARCHAR(20),
  报修部位 VARCHAR(100),
  报修时间 DATETIME,
  报修内容 TEXT,
  预约时间 DATETIME,
  接待人 VARCHAR(50),
  ZH_ID VARCHAR(20),
  客户编号 VARCHAR(20),
  设备名称 VARCHAR(300),
  设备ID VARCHAR(50),
  保修 FLAG,
  费用自理 FLAG,
  上级派工 FLAG,
  维修人 VARCHAR(20),
  维修单位 VARCHAR(200),
  派工日期 DATETIME,
  派工人 VARCHAR(50),
  提交上级派工日期 DATETIME,
  撤消时间 DATETIME,
  撤消人 VARCHAR(50),
  Solvik报修单编号 VARCHAR(50),
  是否销单 FLAG DEFAULT 0,
  销单日期 DATETIME,
  消单人 VARCHAR(50),
  维修开始时间 DATETIME,
  维修结束时间 DATETIME,
  故障现象 TEXT,
  维修情况 TEXT,
  材料消耗 TEXT,
  材料自理 FLAG,
  人工费 MONEY,
  材料费 MONEY,
  发票号码 VARCHAR(500),
  收款确认 FLAG,
  经费来源 VARCHAR(50),
  维修完成 FLAG,
  未完成原因 VARCHAR(500),
  跟随单编号 VARCHAR(20),
  原任务单编号 VARCHAR(20),
  是否签字 FLAG,
  签字人 VARCHAR(50),
  评价 VARCHAR(20),
  建议 VARCHAR(500),
  材料成本对应科目 VARCHAR(50),
  是否分摊审核 FLAG,
  是否分摊转帐 FLAG,
  工作状态 VARCHAR(50),
  督导状态 VARCHAR(50),
  备注 VARCHAR(500),
  是否回访 FLAG DEFAULT 0,
  回访时间 DATETIME,
  回访人 VARCHAR(50),
  回访方式 VARCHAR(100),
  回访结果 VARCHAR(50),
  意见 VARCHAR(500),
  发票确认 FLAG,
  确认人 VARCHAR(50),
  确认时间 DATETIME,
  确认情况 VARCHAR(500),
  WYZJ_ID INTEGER,
  生成应收 FLAG
);
-- Two workstations must never hand out the same number.
CREATE UNIQUE INDEX ux_PG派工单_编号 ON PG派工单 (编号);
CREATE INDEX ix_PG派工单_流水号 ON PG派工单 (流水号);
-- The lists filter by department (or all of them), leave voided orders out and take a range of
-- one of the stage times; each range has an index of its own, so a list reads what it shows and
-- not the department's whole history.
CREATE INDEX ix_PG派工单_报修时间 ON PG派工单 (报修时间);
CREATE INDEX ix_PG派工单_派工日期 ON PG派工单 (派工日期);
CREATE INDEX ix_PG派工单_销单日期 ON PG派工单 (销单日期);
CREATE INDEX ix_PG派工单_回访时间 ON PG派工单 (回访时间);
CREATE INDEX ix_PG派工单_部门_报修时间 ON PG派工单 (部门编号, 撤消时间, 报修时间);
CREATE INDEX ix_PG派工单_部门_派工日期 ON PG派工单 (部门编号, 派工日期);
CREATE INDEX ix_PG派工单_部门_销单日期 ON PG派工单 (部门编号, 销单日期);
CREATE INDEX ix_PG派工单_部门_回访时间 ON PG派工单 (部门编号, 回访时间);
CREATE INDEX ix_PG派工单_部门_确认时间 ON PG派工单 (部门编号, 确认时间);
-- The work lists (to close, to visit, to confirm) show the orders still waiting at that step, in
-- number order: each index holds only those, so a list stays as cheap however long the history.
CREATE INDEX ix_PG派工单_未销单 ON PG派工单 (部门编号, 编号) WHERE 是否销单 = 0 AND 撤消时间 IS NULL;
CREATE INDEX ix_PG派工单_未回访 ON PG派工单 (部门编号, 编号) WHERE 是否销单 = 1 AND 是否回访 = 0;
CREATE INDEX ix_PG派工单_未确认 ON PG派工单 (部门编号, 编号) WHERE 是否回访 = 1 AND 确认时间 IS NULL;
