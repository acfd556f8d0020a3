-- Running slots, plans and records of 工程部's pumps, lifts and chillers for last month and
-- this month, and the monitoring board's day rows of yesterday and today with a lamp in every
-- state.
INSERT INTO 设备运行时段设置 (设备, 开始时间, 结束时间, 计划内容, 运行控制) VALUES ('EQ10001', '08:00', '18:00', '日间供水，出口压力保持0.6兆帕', '每天开停');
INSERT INTO 设备运行时段设置 (设备, 开始时间, 结束时间, 计划内容, 运行控制) VALUES ('EQ10001', '22:00', '00:00', '夜间低峰供水', '每天开停');
INSERT INTO 设备运行时段设置 (设备, 开始时间, 结束时间, 计划内容, 运行控制) VALUES ('EQ10002', '00:00', '00:00', '变频恒压连续供水', '连续运行');
INSERT INTO 设备运行时段设置 (设备, 开始时间, 结束时间, 计划内容, 运行控制) VALUES ('EQ10004', '07:00', '19:00', '客梯高峰运行', '每天开停');
INSERT INTO 设备运行时段设置 (设备, 开始时间, 结束时间, 计划内容, 运行控制) VALUES ('EQ10005', '00:00', '00:00', '货梯全天待命', '连续运行');
INSERT INTO 设备运行时段设置 (设备, 开始时间, 结束时间, 计划内容, 运行控制) VALUES ('EQ10008', '06:00', '22:00', '冷水机组供冷，出水温度7℃', '每天开停');
INSERT INTO 设备运行时段设置 (设备, 开始时间, 结束时间, 计划内容, 运行控制) VALUES ('SB-001', '06:00', '23:00', '地下泵房加压供水', '每天开停');

-- This month: days 1 to 10 and 16 to 28 of every slot.
INSERT INTO 设备运行计划 (设备, 年度, 月份, 开始日期, 结束日期, 时段ID)
SELECT s.设备, p.y, p.m, 1, 10, s.ID FROM 设备运行时段设置 s,
       (SELECT CAST(SUBSTR({TODAY}, 1, 4) AS INTEGER) AS y, CAST(SUBSTR({TODAY}, 6, 2) AS INTEGER) AS m) p;
INSERT INTO 设备运行计划 (设备, 年度, 月份, 开始日期, 结束日期, 时段ID)
SELECT s.设备, p.y, p.m, 16, 28, s.ID FROM 设备运行时段设置 s,
       (SELECT CAST(SUBSTR({TODAY}, 1, 4) AS INTEGER) AS y, CAST(SUBSTR({TODAY}, 6, 2) AS INTEGER) AS m) p;
-- Last month: days 1 to 28 of every slot.
INSERT INTO 设备运行计划 (设备, 年度, 月份, 开始日期, 结束日期, 时段ID)
SELECT s.设备, CASE WHEN p.m = 1 THEN p.y - 1 ELSE p.y END, CASE WHEN p.m = 1 THEN 12 ELSE p.m - 1 END, 1, 28, s.ID
FROM 设备运行时段设置 s,
     (SELECT CAST(SUBSTR({TODAY}, 1, 4) AS INTEGER) AS y, CAST(SUBSTR({TODAY}, 6, 2) AS INTEGER) AS m) p;

-- Records: last month a start, a fault, a repair and a restart; this month a start on the 1st
-- and a check this morning.
INSERT INTO 设备运行记录 (设备编号, 年, 月, 日, 时间, 状态, 状态说明, 记录人, 记录时间)
SELECT e.设备, CASE WHEN p.m = 1 THEN p.y - 1 ELSE p.y END, CASE WHEN p.m = 1 THEN 12 ELSE p.m - 1 END, r.d, r.t, r.s, r.note, '刘洋', {TODAY-20d}
FROM (SELECT DISTINCT 设备 FROM 设备运行时段设置) e,
     (SELECT CAST(SUBSTR({TODAY}, 1, 4) AS INTEGER) AS y, CAST(SUBSTR({TODAY}, 6, 2) AS INTEGER) AS m) p,
     (SELECT 1 AS d, '08:00' AS t, 1 AS s, '开机运行' AS note
      UNION ALL SELECT 5, '09:30', 2, '运行中有异响'
      UNION ALL SELECT 6, '10:00', 3, '停机待修'
      UNION ALL SELECT 8, '14:00', 1, '修复后恢复运行'
      UNION ALL SELECT 20, '18:00', 0, '计划停机') r;
INSERT INTO 设备运行记录 (设备编号, 年, 月, 日, 时间, 状态, 状态说明, 记录人, 记录时间)
SELECT e.设备, p.y, p.m, 1, '08:00', 1, '开机运行', '刘洋', {TODAY}
FROM (SELECT DISTINCT 设备 FROM 设备运行时段设置) e,
     (SELECT CAST(SUBSTR({TODAY}, 1, 4) AS INTEGER) AS y, CAST(SUBSTR({TODAY}, 6, 2) AS INTEGER) AS m) p;
INSERT INTO 设备运行记录 (设备编号, 年, 月, 日, 时间, 状态, 状态说明, 记录人, 记录时间)
SELECT 'EQ10004', CAST(SUBSTR({TODAY}, 1, 4) AS INTEGER), CAST(SUBSTR({TODAY}, 6, 2) AS INTEGER),
       CAST(SUBSTR({TODAY}, 9, 2) AS INTEGER), '07:30', 2, '门机开关门迟缓', '刘洋', {TODAY};

-- The board: yesterday in full, today's first hours; the last hour in each of the four states.
INSERT INTO 设备监控表 (项目ID, 日期, 状态00, 状态01, 状态02, 状态03, 状态04, 状态05, 状态06, 状态07, 状态08, 状态09, 状态10, 状态11,
                      状态12, 状态13, 状态14, 状态15, 状态16, 状态17, 状态18, 状态19, 状态20, 状态21, 状态22, 状态23)
SELECT i.ID, {TODAY-1d}, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, i.ID % 4
FROM 设备监控项目 i INNER JOIN 设备 d ON i.设备编号 = d.编号 WHERE d.部门编号 = 'D01';
INSERT INTO 设备监控表 (项目ID, 日期, 状态00, 状态01, 状态02, 状态03, 状态04, 状态05)
SELECT i.ID, {TODAY}, i.ID % 4, i.ID % 4, 1, 1, 1, (i.ID + 2) % 4
FROM 设备监控项目 i INNER JOIN 设备 d ON i.设备编号 = d.编号 WHERE d.部门编号 = 'D01';
