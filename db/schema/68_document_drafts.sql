-- Administrative documents: the drafts the program writes and sends, their attachments, routes
-- and deliveries, and the settings the office system keeps for them (kinds, seals, urgency).
-- After sending, the office system reads and updates the document, route and delivery rows.

-- Kind groups and kinds; a kind is numbered by the 编码规则 row whose 编号 is its 文件编号.
CREATE TABLE XZ文件类型 (
  ID AUTOID,
  类型名称 VARCHAR(100),
  类型编号 VARCHAR(50)
);

CREATE TABLE XZ文件名称 (
  ID AUTOID,
  文件编号 VARCHAR(50),
  文件名称 VARCHAR(100),
  文件类型 VARCHAR(50),
  流程类型 VARCHAR(20),
  是否公告 FLAG DEFAULT 0,
  是否通知 FLAG DEFAULT 0,
  印章名称 VARCHAR(100),
  审批文件 FLAG DEFAULT 0,
  修改路径 FLAG DEFAULT 1,
  部门主管审批 FLAG DEFAULT 0
);
CREATE INDEX ix_XZ文件名称_类型 ON XZ文件名称 (文件类型);

-- Files a kind asks to be attached, offered to fill in.
CREATE TABLE XZ文件附件模板 (
  ID AUTOID,
  文件编号 VARCHAR(50),
  模板标题 VARCHAR(200),
  模板文件类型 VARCHAR(20),
  模板内容 BLOB
);
CREATE INDEX ix_XZ文件附件模板_文件编号 ON XZ文件附件模板 (文件编号);

CREATE TABLE XZ文件默认流转路径设置 (
  ID AUTOID,
  文件编号 VARCHAR(50),
  部门编号 VARCHAR(20),
  岗位编号 VARCHAR(20),
  环节序号 INTEGER,
  需要回复 FLAG DEFAULT 0
);
CREATE INDEX ix_XZ文件默认流转路径_文件编号 ON XZ文件默认流转路径设置 (文件编号);

-- Seals: 部门/岗位 is the keeper's post; a seal is in use while 作废日期 is empty.
CREATE TABLE XZ印章设置 (
  ID AUTOID,
  编号 VARCHAR(20),
  名称 VARCHAR(100),
  文件 VARCHAR(200),
  宽度 INTEGER,
  高度 INTEGER,
  部门 VARCHAR(20),
  岗位 VARCHAR(20),
  作废日期 DATETIME,
  作废原因 VARCHAR(200),
  已销毁 FLAG DEFAULT 0,
  销毁日期 DATETIME,
  销毁人 VARCHAR(20)
);

CREATE TABLE XZ紧急程度 (
  ID AUTOID,
  紧急程度 VARCHAR(20),
  时限 INTEGER,
  岗位 VARCHAR(100),
  岗位编号 VARCHAR(20),
  序 INTEGER
);

-- Program switches of the office system ("自定义文件" = "否" hides the custom kind).
CREATE TABLE SystemSetup (
  Code VARCHAR(50) NOT NULL PRIMARY KEY,
  Value VARCHAR(200)
);

-- One document; a draft until 是否发送 is 1. Its number is unique: two workstations numbering
-- at once cannot both keep the same one.
CREATE TABLE XZ文件记录 (
  UniqueID AUTOID,
  文头 VARCHAR(20),
  年 INTEGER,
  月 INTEGER,
  日 INTEGER,
  编号 VARCHAR(60) NOT NULL,
  流水号 INTEGER,
  文件类型 VARCHAR(50),
  审批文件 FLAG DEFAULT 0,
  是否通知 FLAG DEFAULT 0,
  是否公告 FLAG DEFAULT 0,
  文件标题 VARCHAR(300),
  模板类型 VARCHAR(10),
  文件内容 BLOB,
  文件修改内容 BLOB,
  部门 VARCHAR(20),
  岗位 VARCHAR(20),
  是否回复 FLAG DEFAULT 0,
  是否发送 FLAG DEFAULT 0,
  是否作废 FLAG DEFAULT 0,
  是否结束 FLAG DEFAULT 0,
  拟稿人 VARCHAR(20),
  拟稿日期 DATETIME,
  紧急程度 VARCHAR(20),
  到期日期 DATETIME,
  印章名称 VARCHAR(100),
  流转类型 VARCHAR(10),
  允许修改 FLAG DEFAULT 0,
  收件岗位 VARCHAR(20),
  发送日期 DATETIME,
  CzyDH VARCHAR(20),
  updatedate DATETIME
);
CREATE UNIQUE INDEX ux_XZ文件记录_编号 ON XZ文件记录 (编号);
CREATE INDEX ix_XZ文件记录_文头 ON XZ文件记录 (文头, 流水号);

CREATE TABLE XZ文件附件 (
  UniqueID AUTOID,
  行政文件ID INTEGER NOT NULL,
  附件标题 VARCHAR(500),
  扩展名 VARCHAR(200),
  附件内容 BLOB,
  模板附件 FLAG DEFAULT 0,
  编辑人 VARCHAR(20),
  CzyDH VARCHAR(20),
  updatedate DATETIME,
  原附件ID INTEGER,
  修订附件ID INTEGER
);
CREATE INDEX ix_XZ文件附件_文件 ON XZ文件附件 (行政文件ID);

-- The planned route: 顺序 is the step's place in a sequential route, 0 on every parallel step.
CREATE TABLE XZ文件流转路径 (
  文件ID INTEGER NOT NULL,
  部门 VARCHAR(20),
  岗位 VARCHAR(20),
  顺序 INTEGER,
  是否主送 FLAG DEFAULT 0,
  显示收件人 FLAG DEFAULT 0,
  部门主管审批 FLAG DEFAULT 0
);
CREATE INDEX ix_XZ文件流转路径_文件 ON XZ文件流转路径 (文件ID, 顺序);

-- Deliveries of a sent document: 顺序 1 for the first sequential step, 0 for parallel steps,
-- -1 for the seal keeper (盖章环节 1).
CREATE TABLE XZ文件流转情况 (
  ID AUTOID,
  文件ID INTEGER NOT NULL,
  部门 VARCHAR(20),
  岗位 VARCHAR(20),
  顺序 INTEGER,
  是否主送 FLAG DEFAULT 0,
  是否查阅 FLAG DEFAULT 0,
  盖章环节 FLAG,
  送达时间 DATETIME,
  CzyDH VARCHAR(20),
  updatedate DATETIME
);
CREATE INDEX ix_XZ文件流转情况_文件 ON XZ文件流转情况 (文件ID);

-- Saved personal routes; 工号 "00000000" shares a route with everybody.
CREATE TABLE XZ自定义流转路径设置 (
  ID AUTOID,
  工号 VARCHAR(20) NOT NULL,
  路径名称 VARCHAR(100) NOT NULL,
  单级 FLAG DEFAULT 0
);
CREATE UNIQUE INDEX ux_XZ自定义流转路径_名称 ON XZ自定义流转路径设置 (工号, 路径名称);

CREATE TABLE XZ自定义流转路径详细 (
  ID AUTOID,
  LJID INTEGER NOT NULL,
  序号 INTEGER,
  部门编号 VARCHAR(20),
  部门名称 VARCHAR(100),
  岗位编号 VARCHAR(20),
  岗位名称 VARCHAR(100),
  审批人 VARCHAR(50),
  审批人Eng VARCHAR(50)
);
CREATE INDEX ix_XZ自定义流转路径详细_路径 ON XZ自定义流转路径详细 (LJID, 序号);
