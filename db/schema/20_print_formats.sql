-- User-defined print formats: written by the company's format designer, read here.

CREATE TABLE 自定义打印格式 (
  ID AUTOID,
  格式名称 VARCHAR(100),
  使用部门 VARCHAR(120),
  窗体名称 VARCHAR(500),
  Sql TEXT,
  LSql TEXT,
  LOrder VARCHAR(200),
  预览条件 VARCHAR(500),
  说明 VARCHAR(500),
  PaperHeight REAL DEFAULT 0 NOT NULL,
  PaperWidth REAL DEFAULT 0 NOT NULL,
  头部 REAL DEFAULT 0 NOT NULL,
  列表 REAL DEFAULT 0 NOT NULL,
  底部 REAL DEFAULT 0 NOT NULL
);

CREATE INDEX IX_自定义打印格式_部门 ON 自定义打印格式 (使用部门);

CREATE TABLE 自定义打印格式详细 (
  ID AUTOID,
  格式ID INTEGER NOT NULL,
  类别 VARCHAR(20),
  名称 VARCHAR(100),
  T REAL DEFAULT 0,
  L REAL DEFAULT 0,
  W REAL DEFAULT 0,
  H REAL DEFAULT 0,
  字体 VARCHAR(50),
  字号 VARCHAR(20),
  粗体 FLAG DEFAULT 0,
  斜体 FLAG DEFAULT 0,
  下划线 FLAG DEFAULT 0,
  删除线 FLAG DEFAULT 0,
  换行 FLAG DEFAULT 0,
  行间距 REAL DEFAULT 1,
  FormatString VARCHAR(100),
  对齐 INTEGER DEFAULT 0,
  内容 TEXT
);

CREATE INDEX IX_自定义打印格式详细_格式 ON 自定义打印格式详细 (格式ID);
