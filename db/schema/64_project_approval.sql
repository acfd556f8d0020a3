-- The approval inbox: who actually gave a verdict (a delegate acts under the post holder's
-- name, which 审批人 and 审批人工号 keep), the steps recorded under an approver's number, and
-- one step per place of a project's path.
ALTER TABLE 零星工程审批表 ADD COLUMN 经办人工号 VARCHAR(20);
CREATE INDEX ix_零星工程审批表_审批人工号 ON 零星工程审批表 (审批人工号);
CREATE UNIQUE INDEX ux_零星工程审批表_编号_序 ON 零星工程审批表 (编号, 序);
