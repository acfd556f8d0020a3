-- Running a confirmed project: contract types, construction plans and payments, the start-work
-- notice, inspection results with their media, other records, receivables and QR labels. Every
-- table names the project by its 立项编号 (as 工程编号 or 工程项目编号).

-- Contract types of the contract module; construction contracts take the 付款合同 ones.
CREATE TABLE 合同类型 (
  ID AUTOID,
  合同类型编号 VARCHAR(20) NOT NULL,
  合同类型 VARCHAR(100) NOT NULL,
  合同类别 VARCHAR(20),
  对应科目 VARCHAR(30),
  字 VARCHAR(20),
  科目名称 VARCHAR(100),
  单级流转 FLAG DEFAULT 0
);
CREATE UNIQUE INDEX ux_合同类型_编号 ON 合同类型 (合同类型编号);

-- Plan lines of a construction contract; 余额 is what is left after the valid payments.
CREATE TABLE 合同付款计划表 (
  ID AUTOID,
  合同编号 VARCHAR(30) NOT NULL,
  付款日期 DATETIME,
  付款条件 VARCHAR(500),
  付款金额 MONEY,
  余额 MONEY
);
CREATE INDEX ix_合同付款计划表_合同编号 ON 合同付款计划表 (合同编号);

-- Plan lines of a project built without a construction contract.
CREATE TABLE 零星工程付款计划表 (
  ID AUTOID,
  工程编号 VARCHAR(40) NOT NULL,
  付款日期 DATETIME,
  付款条件 VARCHAR(500),
  付款金额 MONEY,
  余额 MONEY
);
CREATE INDEX ix_零星工程付款计划表_工程编号 ON 零星工程付款计划表 (工程编号);

-- Payments on contract plan lines; a voided one (作废 <> 0) counts for nothing.
CREATE TABLE 合同付款记录 (
  ID AUTOID,
  合同付款计划ID INTEGER NOT NULL,
  付款金额 MONEY NOT NULL,
  作废 FLAG DEFAULT 0,
  付款日期 DATETIME,
  凭证编号 VARCHAR(30),
  支付确认单编号 VARCHAR(30),
  科目代号 VARCHAR(30),
  CzyDH VARCHAR(20),
  UpdateDate DATETIME
);
CREATE INDEX ix_合同付款记录_计划 ON 合同付款记录 (合同付款计划ID);

-- Payments on plan lines of a project without contract.
CREATE TABLE 零星工程付款记录 (
  ID AUTOID,
  计划ID INTEGER NOT NULL,
  付款金额 MONEY NOT NULL,
  作废 FLAG DEFAULT 0,
  付款日期 DATETIME,
  凭证编号 VARCHAR(30),
  支付确认单编号 VARCHAR(30),
  科目代号 VARCHAR(30),
  CzyDH VARCHAR(20),
  UpdateDate DATETIME
);
CREATE INDEX ix_零星工程付款记录_计划 ON 零星工程付款记录 (计划ID);

-- The start-work notice of a project and the contractor's receipt; 施工期限 and 期限 hold
-- "from|to". 签发日期 is set once the notice is issued, 确认日期 once the work has started.
CREATE TABLE 零星工程开工通知 (
  ID AUTOID,
  编号 VARCHAR(40) NOT NULL,
  流水号 INTEGER,
  工程编号 VARCHAR(40) NOT NULL,
  开工日期 DATETIME,
  施工期限 VARCHAR(100),
  签发部门 VARCHAR(20),
  签发人 VARCHAR(50),
  备注 VARCHAR(2000),
  签发日期 DATETIME,
  名称 VARCHAR(255),
  内容 BLOB,
  日期 DATETIME,
  期限 VARCHAR(100),
  负责人 VARCHAR(50),
  联系方式 VARCHAR(100),
  回执备注 VARCHAR(2000),
  确认日期 DATETIME,
  CZYDH VARCHAR(20),
  UpdateDate DATETIME
);
CREATE UNIQUE INDEX ux_零星工程开工通知_编号 ON 零星工程开工通知 (编号);
-- One notice per project: the save checks under the numbering lock, the index is the last word.
CREATE UNIQUE INDEX ux_零星工程开工通知_工程编号 ON 零星工程开工通知 (工程编号);

-- Inspection results written by the outside inspection client; this program writes only the
-- four handling columns. A result is handled once 异常处理时间 is set.
CREATE TABLE 检查记录 (
  ID AUTOID,
  分类标识 VARCHAR(20),
  类别标识 VARCHAR(40),
  部门 VARCHAR(20),
  管理处 VARCHAR(20),
  对象编号 VARCHAR(40),
  对象 VARCHAR(200),
  内容编号 VARCHAR(20),
  内容名称 VARCHAR(200),
  检查情况 VARCHAR(2000),
  检查人 VARCHAR(50),
  检查时间 DATETIME,
  异常处理方式 VARCHAR(50),
  异常处理人 VARCHAR(50),
  异常处理时间 DATETIME,
  异常处理内容 VARCHAR(4000)
);
CREATE INDEX ix_检查记录_对象 ON 检查记录 (分类标识, 类别标识);

-- Pictures, videos and sound of an inspection result.
CREATE TABLE 检查记录附件 (
  ID AUTOID,
  记录ID INTEGER NOT NULL,
  类别 VARCHAR(10),
  文件名 VARCHAR(255),
  内容 BLOB,
  时间 DATETIME,
  上传人 VARCHAR(50),
  后缀名 VARCHAR(20)
);
CREATE INDEX ix_检查记录附件_记录 ON 检查记录附件 (记录ID);

-- Other construction records of a project, each with an optional file.
CREATE TABLE 零星工程其他记录 (
  ID AUTOID,
  记录编号 VARCHAR(20) NOT NULL,
  流水号 INTEGER,
  工程编号 VARCHAR(40) NOT NULL,
  日期 DATETIME,
  记录名称 VARCHAR(200),
  记录人 VARCHAR(50),
  CzyDH VARCHAR(20),
  updatedate DATETIME,
  记录文件名 VARCHAR(255),
  记录内容 BLOB
);
CREATE UNIQUE INDEX ux_零星工程其他记录_编号 ON 零星工程其他记录 (记录编号);
CREATE INDEX ix_零星工程其他记录_工程编号 ON 零星工程其他记录 (工程编号);

-- Outside money of a project to be collected, or apportioned, per funding channel.
CREATE TABLE 零星工程应收应分摊台账 (
  ID AUTOID,
  工程项目编号 VARCHAR(40) NOT NULL,
  管理处 VARCHAR(20),
  部门 VARCHAR(20),
  台账资金 VARCHAR(100),
  对方单位 VARCHAR(200),
  是否分摊 FLAG DEFAULT 0,
  金额 MONEY,
  日期 DATETIME
);
CREATE INDEX ix_零星工程应收应分摊台账_工程 ON 零星工程应收应分摊台账 (工程项目编号);

-- QR labels printed for the site inspections; 项目 holds "code|content" lines.
CREATE TABLE 零星工程二维码标签 (
  ID AUTOID,
  工程编号 VARCHAR(40) NOT NULL,
  标题 VARCHAR(200),
  项目 VARCHAR(4000),
  生成日期 DATETIME,
  CZYDH VARCHAR(20),
  UpdateDate DATETIME
);
CREATE INDEX ix_零星工程二维码标签_工程编号 ON 零星工程二维码标签 (工程编号);
