-- Maintenance staff per office (repair settings write it; reception, dispatch and closing read it).
CREATE TABLE PG维修人员 (
  ID AUTOID,
  管理处 VARCHAR(20),
  工号 VARCHAR(20) NOT NULL,
  姓名 VARCHAR(50),
  岗位 VARCHAR(150),
  说明 VARCHAR(200),
  终止日期 DATETIME
);
