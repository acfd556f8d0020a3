-- Equipment register: categories, equipment and their maintenance contractors. The equipment
-- windows write these; reception, dispatch, maintenance and operation read them.
CREATE TABLE 设备类别 (
  ID AUTOID,
  编号 VARCHAR(20) NOT NULL,
  名称 VARCHAR(100) NOT NULL,
  上级编号 VARCHAR(20),
  级别 INTEGER DEFAULT 0,
  说明 VARCHAR(200)
);
CREATE UNIQUE INDEX ux_设备类别_编号 ON 设备类别 (编号);

CREATE TABLE 设备 (
  ID AUTOID,
  部门编号 VARCHAR(20),
  类型 VARCHAR(20),
  编号 VARCHAR(50) NOT NULL,
  名称 VARCHAR(100) NOT NULL,
  型号 VARCHAR(100),
  规格 VARCHAR(100),
  品牌 VARCHAR(100),
  主要技术指标 VARCHAR(500),
  设备价格 MONEY,
  安放地点 VARCHAR(200),
  保修截止日期 DATETIME,
  使用年限 REAL,
  保养周期 REAL,
  保养周期单位 VARCHAR(10),
  设备状态 VARCHAR(10),
  启用日期 DATETIME,
  报废日期 DATETIME,
  所属设备编号 VARCHAR(50),
  备注 VARCHAR(500),
  内部编号 VARCHAR(50),
  出厂编号 VARCHAR(50),
  图纸座标 VARCHAR(50),
  制造日期 DATETIME,
  购买日期 DATETIME,
  数量 VARCHAR(20),
  安装费 VARCHAR(20),
  使用情况 VARCHAR(200),
  建设单位 VARCHAR(200),
  安装单位 VARCHAR(200),
  使用单位 VARCHAR(200),
  设备供应商 VARCHAR(200)
);
CREATE UNIQUE INDEX ux_设备_编号 ON 设备 (编号);
CREATE INDEX ix_设备_部门 ON 设备 (部门编号);
CREATE INDEX ix_设备_类型 ON 设备 (类型);

CREATE TABLE 设备保养单位 (
  ID AUTOID,
  设备编号 VARCHAR(50) NOT NULL,
  保养单位 VARCHAR(200) NOT NULL,
  开始日期 DATETIME,
  结束日期 DATETIME,
  联系方法 VARCHAR(200),
  联系人 VARCHAR(50),
  合同编号 VARCHAR(50),
  保养费用 MONEY,
  备注 VARCHAR(500)
);
CREATE INDEX ix_设备保养单位_设备 ON 设备保养单位 (设备编号);
