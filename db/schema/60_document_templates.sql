-- Body templates of the administrative document kinds, written by the office system and read
-- by the drafts: the template (an HTML page or RTF text) and the images an HTML page refers to.
CREATE TABLE XZ文件模板 (
  ID AUTOID,
  行政文件ID INTEGER,
  文件编号 VARCHAR(50),
  模板标题 VARCHAR(200),
  模板文件类型 VARCHAR(20),
  模板内容 BLOB
);
CREATE INDEX ix_XZ文件模板_行政文件 ON XZ文件模板 (行政文件ID);

CREATE TABLE XZ文件模板图片 (
  ID AUTOID,
  TemplatID INTEGER,
  ImageName VARCHAR(200),
  Image BLOB
);
CREATE INDEX ix_XZ文件模板图片_模板 ON XZ文件模板图片 (TemplatID);

-- The images of a saved HTML body, by its src value as written in the body.
CREATE TABLE XZ文件记录图片 (
  ID AUTOID,
  FileID INTEGER,
  ImageName VARCHAR(200),
  Image BLOB
);
CREATE INDEX ix_XZ文件记录图片_文件 ON XZ文件记录图片 (FileID);
