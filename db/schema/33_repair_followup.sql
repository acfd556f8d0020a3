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
