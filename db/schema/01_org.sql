-- Organisation, staff, rights and settings: written by other systems of the company,
-- created here so the embedded database and the tests have them.

CREATE TABLE 员工档案 (
  工号 VARCHAR(20) NOT NULL PRIMARY KEY,
  姓名 VARCHAR(50),
  英文名 VARCHAR(50),
  帐号密码 VARCHAR(50),
  离职日期 DATETIME
);

CREATE TABLE 职能部门类别 (
  部门类别代号 VARCHAR(20) NOT NULL PRIMARY KEY,
  部门类别名称 VARCHAR(50)
);

CREATE TABLE 岗位类别 (
  岗位类别编号 VARCHAR(20) NOT NULL PRIMARY KEY,
  岗位类别名称 VARCHAR(50)
);

CREATE TABLE 职能部门new (
  职能部门编号 VARCHAR(20) NOT NULL PRIMARY KEY,
  职能部门名称 VARCHAR(100),
  简称 VARCHAR(20),
  职能部门类别代号 VARCHAR(20),
  显示协调位置 INTEGER,
  终止日期 DATETIME
);

CREATE TABLE 上级部门new (
  ID AUTOID,
  职能部门编号 VARCHAR(20) NOT NULL,
  上级部门编号 VARCHAR(20),
  起始日期 DATETIME
);

CREATE TABLE 岗位信息new (
  岗位代号 VARCHAR(20) NOT NULL PRIMARY KEY,
  岗位名称 VARCHAR(100),
  职能部门代号 VARCHAR(20),
  岗位类别代号 VARCHAR(20),
  工号 VARCHAR(20),
  部门主管 FLAG DEFAULT 0,
  主要职责 VARCHAR(500),
  起始日期 DATETIME,
  终止日期 DATETIME,
  备注 VARCHAR(200)
);

CREATE TABLE 岗位员工new (
  ID AUTOID,
  岗位代号 VARCHAR(20) NOT NULL,
  员工代号 VARCHAR(20) NOT NULL,
  主要岗位 FLAG DEFAULT 0,
  入岗日期 DATETIME,
  离岗日期 DATETIME
);
CREATE INDEX ix_岗位员工_员工 ON 岗位员工new (员工代号);

CREATE TABLE 设置管理处 (
  GYD_DH VARCHAR(20) NOT NULL PRIMARY KEY,
  Gyd_name VARCHAR(100),
  GYD_DZ VARCHAR(200),
  GYD_TEL VARCHAR(50),
  对应部门代号 VARCHAR(20),
  商用物业 FLAG DEFAULT 0,
  终止日期 DATETIME
);

CREATE TABLE 岗位权限设置 (
  ID AUTOID,
  组代号 VARCHAR(20) NOT NULL,
  岗位代号 VARCHAR(20) NOT NULL,
  授权 FLAG DEFAULT 1
);

CREATE TABLE GroupPrivilege (
  ID AUTOID,
  GroupID VARCHAR(20) NOT NULL,
  FormName VARCHAR(100) NOT NULL,
  Popedom FLAG DEFAULT 1
);

CREATE TABLE 专项审核权限表 (
  ID AUTOID,
  类型 VARCHAR(50) NOT NULL,
  部门代号 VARCHAR(20),
  岗位代号 VARCHAR(20)
);

CREATE TABLE 权限委托设置 (
  ID AUTOID,
  岗位 VARCHAR(20) NOT NULL,
  受委托岗位 VARCHAR(20) NOT NULL,
  委托类型 VARCHAR(50),
  委托开始日期 DATETIME,
  委托结束日期 DATETIME
);

CREATE TABLE 系统设置表 (
  名称 VARCHAR(100) NOT NULL PRIMARY KEY,
  值 VARCHAR(500)
);

CREATE TABLE 编码规则 (
  编号 VARCHAR(20) NOT NULL PRIMARY KEY,
  名称 VARCHAR(50),
  文头 VARCHAR(20),
  是否部门简称 FLAG DEFAULT 0,
  是否含年 FLAG DEFAULT 0,
  是否含月 FLAG DEFAULT 0,
  是否含日 FLAG DEFAULT 0,
  流水号位数 INTEGER
);
