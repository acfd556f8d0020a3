-- Buildings, rooms, households, commercial units and tenancies: written by the property,
-- owner and contract systems of the company; created here so the embedded database has them.

CREATE TABLE 楼表 (
  L_ID INTEGER NOT NULL PRIMARY KEY,
  管理处 VARCHAR(20),
  楼编号 VARCHAR(20),
  地址1 VARCHAR(100),
  字1 VARCHAR(20),
  地址2 VARCHAR(100),
  字2 VARCHAR(20),
  地址3 VARCHAR(100),
  字3 VARCHAR(20),
  地址4 VARCHAR(100),
  字4 VARCHAR(20),
  开始日期 DATETIME,
  终止日期 DATETIME
);
CREATE INDEX ix_楼表_管理处 ON 楼表 (管理处);

CREATE TABLE 室表 (
  S_ID INTEGER NOT NULL PRIMARY KEY,
  L_ID INTEGER NOT NULL,
  室 VARCHAR(20),
  字 VARCHAR(20),
  房屋性质 VARCHAR(10),
  层次 VARCHAR(20),
  建筑面积 REAL,
  装修日期 DATETIME,
  开始日期 DATETIME,
  结束日期 DATETIME
);
CREATE INDEX ix_室表_楼 ON 室表 (L_ID);

-- Households; 说明 = '新进户' marks the current household of a room.
CREATE TABLE 业主表 (
  ZH_ID VARCHAR(20) NOT NULL PRIMARY KEY,
  S_ID INTEGER,
  姓名 VARCHAR(100),
  固定电话 VARCHAR(50),
  移动电话 VARCHAR(50),
  说明 VARCHAR(50)
);
CREATE INDEX ix_业主表_室 ON 业主表 (S_ID);

CREATE TABLE FWXZK (
  FWXZ_dh VARCHAR(10) NOT NULL PRIMARY KEY,
  FWXZ_xz VARCHAR(50)
);

CREATE TABLE 单元出租状态 (
  ID AUTOID,
  单元ID INTEGER NOT NULL,
  状态 VARCHAR(50),
  设置日期 DATETIME,
  终止日期 DATETIME
);

CREATE TABLE 业主信息 (
  业主编号 VARCHAR(20) NOT NULL PRIMARY KEY,
  业主姓名 VARCHAR(100),
  业主属性 VARCHAR(50)
);

CREATE TABLE 业主产业 (
  ID AUTOID,
  S_ID INTEGER NOT NULL,
  业主编号 VARCHAR(20) NOT NULL,
  中止日期 DATETIME
);

CREATE TABLE 客户信息 (
  客户编号 VARCHAR(20) NOT NULL PRIMARY KEY,
  客户名称 VARCHAR(200),
  联系人 VARCHAR(50),
  联系电话 VARCHAR(50)
);

-- Contract register: the contract module owns it; tenancies and construction contracts share it.
CREATE TABLE 合同信息 (
  ID AUTOID,
  合同编号 VARCHAR(30),
  客户编号 VARCHAR(20),
  合同名称 VARCHAR(200),
  合同类型 VARCHAR(20),
  对方单位 VARCHAR(200),
  合同签订日期 DATETIME,
  合同生效日期 DATETIME,
  主要条款 TEXT,
  签约人 VARCHAR(50),
  对方签约人 VARCHAR(50),
  字 VARCHAR(20),
  对应部门 VARCHAR(20),
  合同金额 MONEY,
  合同状态 VARCHAR(20),
  对应科目 VARCHAR(50),
  年份 INTEGER,
  流水号 INTEGER,
  提交日期 DATETIME,
  流转结束日期 DATETIME,
  流转通过 FLAG,
  CzyDH VARCHAR(20),
  UpdateDate DATETIME
);
CREATE UNIQUE INDEX ux_合同信息_合同编号 ON 合同信息 (合同编号);

CREATE TABLE 合同单元信息 (
  ID AUTOID,
  合同ID INTEGER NOT NULL,
  单元ID INTEGER NOT NULL,
  起始日期 DATETIME,
  终止日期 DATETIME
);

-- Equipment inside an owner's suite; 终止日期 Null while in use.
CREATE TABLE 业主套内设备清单 (
  ID AUTOID,
  ZH_ID VARCHAR(20) NOT NULL,
  类别 VARCHAR(50),
  编号 VARCHAR(50),
  名称 VARCHAR(100),
  规格型号 VARCHAR(100),
  单位 VARCHAR(20),
  数量 REAL,
  形式 VARCHAR(50),
  开始日期 DATETIME,
  终止日期 DATETIME,
  验收人 VARCHAR(50),
  使用人 VARCHAR(50),
  产权人 VARCHAR(100),
  维修单位 VARCHAR(200),
  维修次数 INTEGER DEFAULT 0
);
CREATE INDEX ix_业主套内设备清单_户 ON 业主套内设备清单 (ZH_ID);
