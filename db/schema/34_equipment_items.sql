-- What the register keeps per piece of equipment besides its card: monitored items, spare
-- parts and archived documents (with an optional attached file), all keyed by 设备.编号.
CREATE TABLE 设备监控项目 (
  ID AUTOID,
  设备编号 VARCHAR(50) NOT NULL,
  监控项目 VARCHAR(100),
  标准值 VARCHAR(100),
  说明 VARCHAR(500),
  数据类型 VARCHAR(10)
);
CREATE INDEX ix_设备监控项目_设备 ON 设备监控项目 (设备编号);

-- The windows store every field as trimmed text or Null.
CREATE TABLE 设备备品备件 (
  ID AUTOID,
  部门编号 VARCHAR(20),
  设备编号 VARCHAR(50),
  名称 VARCHAR(100),
  规格型号 VARCHAR(100),
  数量 VARCHAR(20),
  单价 VARCHAR(20),
  金额 VARCHAR(30),
  生产厂家 VARCHAR(200),
  存放地点 VARCHAR(200),
  保管人 VARCHAR(50),
  备注 VARCHAR(500)
);
CREATE INDEX ix_设备备品备件_设备 ON 设备备品备件 (部门编号, 设备编号);

CREATE TABLE 设备资料档案 (
  ID AUTOID,
  部门编号 VARCHAR(20),
  设备编号 VARCHAR(50),
  名称 VARCHAR(100),
  数量 VARCHAR(20),
  单位 VARCHAR(20),
  存放地点 VARCHAR(200),
  保管人 VARCHAR(50),
  备注 VARCHAR(500),
  文件名 VARCHAR(200),
  文件 BLOB
);
CREATE INDEX ix_设备资料档案_设备 ON 设备资料档案 (部门编号, 设备编号);

-- Each piece of equipment with its owning department, for the running-plan grid.
CREATE VIEW 部门设备 AS SELECT 编号, 名称, 部门编号 FROM 设备;
