-- Maintenance plans of 工程部: this year's approved yearly plan, last month's approved monthly
-- plan, this month's rejected plan and its successor waiting at step 1, next year's yearly plan
-- waiting at step 2 and next month's plan not yet submitted. 工程部's plans go to 工程部经理 (王建国)
-- and then to 总工程师 (何志明); 张伟 draws the plans up.
INSERT INTO 员工档案 (工号, 姓名, 英文名, 帐号密码) VALUES ('0118', '何志明', 'He Zhiming', '123456');
INSERT INTO 岗位信息new (岗位代号, 岗位名称, 职能部门代号, 岗位类别代号, 工号, 部门主管) VALUES ('P0118', '总工程师', 'D01', 'G1', '0118', 0);
INSERT INTO 岗位员工new (岗位代号, 员工代号, 主要岗位, 入岗日期) VALUES ('P0118', '0118', 1, '2020-01-01 00:00:00');

INSERT INTO GroupPrivilege (GroupID, FormName, Popedom) VALUES ('R-MAINT', '设备管理', 1);
INSERT INTO GroupPrivilege (GroupID, FormName, Popedom) VALUES ('R-MAINT', '保养计划管理', 1);
INSERT INTO GroupPrivilege (GroupID, FormName, Popedom) VALUES ('R-MAINT', '保养单管理', 1);
INSERT INTO GroupPrivilege (GroupID, FormName, Popedom) VALUES ('R-MAINT-APPROVE', '设备管理', 1);
INSERT INTO GroupPrivilege (GroupID, FormName, Popedom) VALUES ('R-MAINT-APPROVE', '保养计划审批', 1);
INSERT INTO GroupPrivilege (GroupID, FormName, Popedom) VALUES ('R-SETTINGS', '养护计划审批流程设置', 1);
INSERT INTO 岗位权限设置 (组代号, 岗位代号, 授权) VALUES ('R-MAINT', 'P0101', 1);
INSERT INTO 岗位权限设置 (组代号, 岗位代号, 授权) VALUES ('R-MAINT', 'P0103', 1);
INSERT INTO 岗位权限设置 (组代号, 岗位代号, 授权) VALUES ('R-MAINT-APPROVE', 'P0101', 1);
INSERT INTO 岗位权限设置 (组代号, 岗位代号, 授权) VALUES ('R-MAINT-APPROVE', 'P0118', 1);

INSERT INTO 设备养护计划审批流程 (计划部门, 环节号, 部门, 岗位) VALUES ('D01', 1, 'D01', 'P0101');
INSERT INTO 设备养护计划审批流程 (计划部门, 环节号, 部门, 岗位) VALUES ('D01', 2, 'D01', 'P0118');

-- The plans; y and m are this year and month, the serial is the number's last six digits.
INSERT INTO 设备年度维护计划 (计划编号, 部门, 年度, 年月, Serial_number, 提交日期, 审批日期, 通过)
SELECT 'YHJHD01' || p.y || '000001', 'D01', 1, '' || p.y, 1, {TODAY-60d}, {TODAY-58d}, 1
FROM (SELECT CAST(SUBSTR({TODAY}, 1, 4) AS INTEGER) AS y) p;
INSERT INTO 设备年度维护计划 (计划编号, 部门, 年度, 年月, Serial_number, 提交日期, 审批日期, 通过)
SELECT 'YHJHD01' || p.y || CASE WHEN p.m < 10 THEN '0' ELSE '' END || p.m || '000002', 'D01', 0,
       p.y || '年' || p.m || '月', 2, {TODAY-45d}, {TODAY-43d}, 1
FROM (SELECT CASE WHEN CAST(SUBSTR({TODAY}, 6, 2) AS INTEGER) = 1 THEN CAST(SUBSTR({TODAY}, 1, 4) AS INTEGER) - 1
                  ELSE CAST(SUBSTR({TODAY}, 1, 4) AS INTEGER) END AS y,
             CASE WHEN CAST(SUBSTR({TODAY}, 6, 2) AS INTEGER) = 1 THEN 12
                  ELSE CAST(SUBSTR({TODAY}, 6, 2) AS INTEGER) - 1 END AS m) p;
INSERT INTO 设备年度维护计划 (计划编号, 部门, 年度, 年月, Serial_number, 提交日期, 审批日期, 通过)
SELECT 'YHJHD01' || p.y || CASE WHEN p.m < 10 THEN '0' ELSE '' END || p.m || '000003', 'D01', 0,
       p.y || '年' || p.m || '月', 3, {TODAY-12d}, {TODAY-10d}, 0
FROM (SELECT CAST(SUBSTR({TODAY}, 1, 4) AS INTEGER) AS y, CAST(SUBSTR({TODAY}, 6, 2) AS INTEGER) AS m) p;
INSERT INTO 设备年度维护计划 (计划编号, 部门, 年度, 年月, Serial_number, 提交日期)
SELECT 'YHJHD01' || p.y || CASE WHEN p.m < 10 THEN '0' ELSE '' END || p.m || '000004', 'D01', 0,
       p.y || '年' || p.m || '月', 4, {TODAY-9d}
FROM (SELECT CAST(SUBSTR({TODAY}, 1, 4) AS INTEGER) AS y, CAST(SUBSTR({TODAY}, 6, 2) AS INTEGER) AS m) p;
INSERT INTO 设备年度维护计划 (计划编号, 部门, 年度, 年月, Serial_number, 提交日期)
SELECT 'YHJHD01' || p.y || '000005', 'D01', 1, '' || p.y, 5, {TODAY-3d}
FROM (SELECT CAST(SUBSTR({TODAY}, 1, 4) AS INTEGER) + 1 AS y) p;
INSERT INTO 设备年度维护计划 (计划编号, 部门, 年度, 年月, Serial_number)
SELECT 'YHJHD01' || p.y || CASE WHEN p.m < 10 THEN '0' ELSE '' END || p.m || '000006', 'D01', 0,
       p.y || '年' || p.m || '月', 6
FROM (SELECT CASE WHEN CAST(SUBSTR({TODAY}, 6, 2) AS INTEGER) = 12 THEN CAST(SUBSTR({TODAY}, 1, 4) AS INTEGER) + 1
                  ELSE CAST(SUBSTR({TODAY}, 1, 4) AS INTEGER) END AS y,
             CASE WHEN CAST(SUBSTR({TODAY}, 6, 2) AS INTEGER) = 12 THEN 1
                  ELSE CAST(SUBSTR({TODAY}, 6, 2) AS INTEGER) + 1 END AS m) p;

-- The yearly plans' lines: pumps and lifts every month, the chiller pump quarterly, switchgear and
-- the basement booster pump twice a year, the sprinkler pump every quarter.
WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 12)
INSERT INTO 设备年度养护计划详细 (计划编号, 设备编号, 月份, 内容, 费用)
SELECT y.计划编号, e.code, n.i || '月', e.content, e.cost
FROM n,
     (SELECT 计划编号 FROM 设备年度维护计划 WHERE 年度 = 1) y,
     (SELECT 'EQ10001' AS code, 0 AS every, 0 AS first, '检查水泵运行压力与轴承温度，清洗进水过滤器' AS content, 200 AS cost
      UNION ALL SELECT 'EQ10004', 0, 0, '货梯月度保养：曳引机、制动器、门机系统检查调整', 800
      UNION ALL SELECT 'EQ10008', 3, 0, '更换机械密封润滑油，紧固地脚螺栓', 350
      UNION ALL SELECT 'EQ10002', 3, 1, '喷淋泵试运行，检查控制柜与压力开关', 150
      UNION ALL SELECT 'EQ10005', 6, 5, '开关柜清扫，紧固接线端子，红外测温', 600
      UNION ALL SELECT 'SB-001', 6, 4, '泵房加压泵半年保养：
1. 检查电机绝缘电阻
2. 更换轴承润滑脂
3. 校验出口压力表', 1200) e
WHERE CASE WHEN e.every = 0 THEN 1 WHEN n.i % e.every = e.first THEN 1 ELSE 0 END = 1;

-- Monthly plans start as their month's share of the yearly plan; this month's second plan adds a
-- second job on the supply pump.
INSERT INTO 设备年度养护计划详细 (计划编号, 设备编号, 月份, 内容, 费用)
SELECT m.计划编号, l.设备编号, l.月份, l.内容, l.费用
FROM 设备年度维护计划 m, 设备年度养护计划详细 l, 设备年度维护计划 y
WHERE m.年度 = 0 AND y.年度 = 1 AND y.Serial_number = 1 AND l.计划编号 = y.计划编号
  AND l.月份 = SUBSTR(m.年月, 6);
INSERT INTO 设备年度养护计划详细 (计划编号, 设备编号, 月份, 内容, 费用)
SELECT 计划编号, 'EQ10001', SUBSTR(年月, 6), '更换出口压力表并送检', 180 FROM 设备年度维护计划 WHERE Serial_number = 4;
UPDATE 设备年度维护计划 SET 预算 = (SELECT SUM(费用) FROM 设备年度养护计划详细 l WHERE l.计划编号 = 设备年度维护计划.计划编号);

-- The approval steps reached.
INSERT INTO 设备养护计划审批 (计划编号, 环节, 部门, 岗位, 姓名, 审批意见, 同意, 审批时间)
SELECT 计划编号, 1, 'D01', 'P0101', '王建国', '同意', 1, {TODAY-59d} FROM 设备年度维护计划 WHERE Serial_number = 1;
INSERT INTO 设备养护计划审批 (计划编号, 环节, 部门, 岗位, 姓名, 审批意见, 同意, 审批时间)
SELECT 计划编号, 2, 'D01', 'P0118', '何志明', '同意，按计划执行', 1, {TODAY-58d} FROM 设备年度维护计划 WHERE Serial_number = 1;
INSERT INTO 设备养护计划审批 (计划编号, 环节, 部门, 岗位, 姓名, 审批意见, 同意, 审批时间)
SELECT 计划编号, 1, 'D01', 'P0101', '王建国', '', 1, {TODAY-44d} FROM 设备年度维护计划 WHERE Serial_number = 2;
INSERT INTO 设备养护计划审批 (计划编号, 环节, 部门, 岗位, 姓名, 审批意见, 同意, 审批时间)
SELECT 计划编号, 2, 'D01', 'P0118', '何志明', '同意', 1, {TODAY-43d} FROM 设备年度维护计划 WHERE Serial_number = 2;
INSERT INTO 设备养护计划审批 (计划编号, 环节, 部门, 岗位, 姓名, 审批意见, 同意, 审批时间)
SELECT 计划编号, 1, 'D01', 'P0101', '王建国', '同意', 1, {TODAY-11d} FROM 设备年度维护计划 WHERE Serial_number = 3;
INSERT INTO 设备养护计划审批 (计划编号, 环节, 部门, 岗位, 姓名, 审批意见, 同意, 审批时间)
SELECT 计划编号, 2, 'D01', 'P0118', '何志明', '货梯保养费用偏高，请核实报价后重新编制', 0, {TODAY-10d} FROM 设备年度维护计划 WHERE Serial_number = 3;
INSERT INTO 设备养护计划审批 (计划编号, 环节, 部门, 岗位)
SELECT 计划编号, 1, 'D01', 'P0101' FROM 设备年度维护计划 WHERE Serial_number = 4;
INSERT INTO 设备养护计划审批 (计划编号, 环节, 部门, 岗位, 姓名, 审批意见, 同意, 审批时间)
SELECT 计划编号, 1, 'D01', 'P0101', '王建国', '同意', 1, {TODAY-2d} FROM 设备年度维护计划 WHERE Serial_number = 5;
INSERT INTO 设备养护计划审批 (计划编号, 环节, 部门, 岗位)
SELECT 计划编号, 2, 'D01', 'P0118' FROM 设备年度维护计划 WHERE Serial_number = 5;
