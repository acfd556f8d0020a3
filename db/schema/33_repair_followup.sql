-- Answers of a follow-up visit: one row per answered question of a visited order. The visit
-- keeps the texts of the question and the chosen option (not their IDs) and writes empty text,
-- never Null; the manager's confirmation reads them.
CREATE TABLE PG维修回访记录 (
  ID AUTOID,
  任务单编号 VARCHAR(20) NOT NULL,
  回访内容 VARCHAR(500) NOT NULL DEFAULT '',
  选项 VARCHAR(500) NOT NULL DEFAULT '',
  意见 VARCHAR(1000) NOT NULL DEFAULT ''
);
CREATE INDEX ix_PG维修回访记录_任务单 ON PG维修回访记录 (任务单编号);

-- The follow-up questionnaire: questions in ID order, each with its answer options. A question
-- without options is answered by free text. Recorded visits keep texts, so nothing refers here.
CREATE TABLE PG回访内容 (
  ID AUTOID,
  内容 VARCHAR(500) NOT NULL,
  说明 VARCHAR(2000)
);
CREATE TABLE PG回访内容选项 (
  ID AUTOID,
  内容ID INTEGER NOT NULL,
  选项 VARCHAR(500) NOT NULL
);
CREATE INDEX ix_PG回访内容选项_内容 ON PG回访内容选项 (内容ID);
-- The statistics list: one department's orders of a period, voided ones included.
CREATE INDEX ix_PG派工单_统计 ON PG派工单 (部门编号, 报修时间);
