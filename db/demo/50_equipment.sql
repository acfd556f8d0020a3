-- The equipment register of the demo company: a category tree three levels deep and some
-- three hundred pieces of equipment of 工程部 and 客服部, generated from a running number.
-- The register's windows for the engineering manager's groups.
INSERT INTO GroupPrivilege (GroupID, FormName, Popedom) VALUES ('R-EQUIP', '备品备件', 1);
INSERT INTO GroupPrivilege (GroupID, FormName, Popedom) VALUES ('R-EQUIP', '资料档案', 1);
INSERT INTO GroupPrivilege (GroupID, FormName, Popedom) VALUES ('R-SETTINGS', '设备设施类别设置', 1);
INSERT INTO 设备类别 (编号, 名称, 上级编号, 级别, 说明) VALUES ('010101', '离心泵', '0101', 2, '单级单吸离心泵');
INSERT INTO 设备类别 (编号, 名称, 上级编号, 级别) VALUES ('010102', '变频泵组', '0101', 2);
INSERT INTO 设备类别 (编号, 名称, 上级编号, 级别) VALUES ('010201', '喷淋泵', '0102', 2);
INSERT INTO 设备类别 (编号, 名称, 上级编号, 级别) VALUES ('0201', '客梯', '02', 1);
INSERT INTO 设备类别 (编号, 名称, 上级编号, 级别) VALUES ('0202', '货梯', '02', 1);
INSERT INTO 设备类别 (编号, 名称, 上级编号, 级别) VALUES ('020101', '曳引式客梯', '0201', 2);
INSERT INTO 设备类别 (编号, 名称, 上级编号, 级别) VALUES ('030101', '抽屉式开关柜', '0301', 2);
INSERT INTO 设备类别 (编号, 名称, 上级编号, 级别) VALUES ('0302', '变压器', '03', 1);
INSERT INTO 设备类别 (编号, 名称, 上级编号, 级别, 说明) VALUES ('04', '暖通空调系统', NULL, 0, '冷热源及末端');
INSERT INTO 设备类别 (编号, 名称, 上级编号, 级别) VALUES ('0401', '冷水机组', '04', 1);
INSERT INTO 设备类别 (编号, 名称, 上级编号, 级别) VALUES ('040101', '螺杆式冷水机组', '0401', 2);
INSERT INTO 设备类别 (编号, 名称, 上级编号, 级别) VALUES ('0402', '风机盘管', '04', 1);
INSERT INTO 设备类别 (编号, 名称, 上级编号, 级别) VALUES ('05', '消防报警系统', NULL, 0);
INSERT INTO 设备类别 (编号, 名称, 上级编号, 级别) VALUES ('0501', '报警主机', '05', 1);

WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300)
INSERT INTO 设备 (部门编号, 类型, 编号, 名称, 型号, 规格, 品牌, 设备价格, 安放地点, 使用年限, 保养周期, 保养周期单位, 设备状态, 数量)
SELECT CASE WHEN i % 3 = 0 THEN 'D02' ELSE 'D01' END,
       CASE i % 8 WHEN 0 THEN '010101' WHEN 1 THEN '010102' WHEN 2 THEN '010201' WHEN 3 THEN '020101'
                  WHEN 4 THEN '0202' WHEN 5 THEN '030101' WHEN 6 THEN '040101' ELSE '0402' END,
       'EQ' || (10000 + i),
       CASE i % 8 WHEN 0 THEN '离心泵' WHEN 1 THEN '变频供水泵' WHEN 2 THEN '喷淋泵' WHEN 3 THEN '客梯'
                  WHEN 4 THEN '货梯' WHEN 5 THEN '开关柜' WHEN 6 THEN '冷水机组' ELSE '风机盘管' END || i,
       CASE i % 4 WHEN 0 THEN 'ISG65-160' WHEN 1 THEN 'GGD2' WHEN 2 THEN 'FP-68' ELSE 'LSBLG-450' END,
       CASE i % 3 WHEN 0 THEN '标准型' WHEN 1 THEN '加强型' ELSE NULL END,
       CASE i % 5 WHEN 0 THEN '恒达' WHEN 1 THEN '华力' WHEN 2 THEN '东风' WHEN 3 THEN '海川' ELSE '金泰' END,
       1000 + (i % 17) * 850,
       CASE WHEN i % 3 = 0 THEN '锦江苑' ELSE '翠湖花园' END || ((i % 12) + 1) || '幢设备房',
       10 + i % 6,
       CASE i % 3 WHEN 0 THEN 1 WHEN 1 THEN 3 ELSE 6 END,
       CASE i % 3 WHEN 0 THEN '年' ELSE '月' END,
       CASE WHEN i % 23 = 5 THEN '故障' WHEN i % 29 = 4 THEN '封存' ELSE '正常' END,
       '1'
FROM n;

-- Dates, sub-equipment and scrapped pieces.
UPDATE 设备 SET 启用日期 = '2019-05-01 00:00:00', 保修截止日期 = '2021-04-30 00:00:00' WHERE 编号 LIKE 'EQ%' AND CAST(SUBSTR(编号, 3) AS INTEGER) % 2 = 0;
UPDATE 设备 SET 启用日期 = '2022-09-01 00:00:00', 购买日期 = '2022-08-15 00:00:00' WHERE 编号 LIKE 'EQ%' AND CAST(SUBSTR(编号, 3) AS INTEGER) % 2 = 1;
UPDATE 设备 SET 所属设备编号 = 'EQ' || (CAST(SUBSTR(编号, 3) AS INTEGER) - 3) WHERE 编号 LIKE 'EQ%' AND CAST(SUBSTR(编号, 3) AS INTEGER) % 10 = 0;
UPDATE 设备 SET 所属设备编号 = 'EQ10030' WHERE 编号 = 'EQ10033';
UPDATE 设备 SET 报废日期 = {TODAY-400d}, 设备状态 = '报废' WHERE 编号 LIKE 'EQ%' AND CAST(SUBSTR(编号, 3) AS INTEGER) % 25 = 7;
UPDATE 设备 SET 报废日期 = {TODAY-20d}, 设备状态 = '报废' WHERE 编号 IN ('EQ10044', 'EQ10094');

INSERT INTO 设备保养单位 (设备编号, 保养单位, 联系方法, 联系人, 合同编号, 保养费用)
SELECT 编号, CASE CAST(SUBSTR(编号, 3) AS INTEGER) % 4 WHEN 0 THEN '杭州清泉水务工程有限公司' WHEN 1 THEN '杭州迅捷电梯维保有限公司'
                  WHEN 2 THEN '浙江华电机电安装有限公司' ELSE '杭州冷暖空调服务部' END,
       '0571-8888' || (1000 + CAST(SUBSTR(编号, 3) AS INTEGER) % 7), '刘工', 'WB-2025-' || SUBSTR(编号, 5), 3600
FROM 设备 WHERE 编号 LIKE 'EQ%' AND CAST(SUBSTR(编号, 3) AS INTEGER) % 5 = 1;
UPDATE 设备保养单位 SET 开始日期 = '2025-01-01 00:00:00', 结束日期 = '2026-12-31 00:00:00' WHERE 设备编号 LIKE 'EQ%';

INSERT INTO 设备监控项目 (设备编号, 监控项目, 标准值, 说明, 数据类型)
SELECT 编号, '出口压力', '0.6', '兆帕', 'Numeric' FROM 设备 WHERE 编号 LIKE 'EQ%' AND CAST(SUBSTR(编号, 3) AS INTEGER) % 4 = 0;
INSERT INTO 设备监控项目 (设备编号, 监控项目, 标准值, 说明, 数据类型)
SELECT 编号, '运行状态', '正常', NULL, 'String' FROM 设备 WHERE 编号 LIKE 'EQ%' AND CAST(SUBSTR(编号, 3) AS INTEGER) % 4 = 0;
INSERT INTO 设备监控项目 (设备编号, 监控项目, 标准值, 数据类型) VALUES ('SB-001', '出口压力', '0.6', 'Numeric');
INSERT INTO 设备监控项目 (设备编号, 监控项目, 标准值, 数据类型) VALUES ('SB-001', '轴承温度', '65', 'Numeric');
INSERT INTO 设备监控项目 (设备编号, 监控项目, 标准值) VALUES ('SB-001', '运行声音', '无异响');

INSERT INTO 设备备品备件 (部门编号, 设备编号, 名称, 规格型号, 数量, 单价, 金额, 生产厂家, 存放地点, 保管人)
SELECT 部门编号, 编号, '机械密封', '104-35', '2', '180', '360', '东风密封件厂', '工程部仓库', '刘洋' FROM 设备 WHERE 编号 LIKE 'EQ%' AND CAST(SUBSTR(编号, 3) AS INTEGER) % 6 = 1;
INSERT INTO 设备备品备件 (部门编号, 设备编号, 名称, 规格型号, 数量, 单价, 金额, 生产厂家, 存放地点, 保管人)
SELECT 部门编号, 编号, '轴承', '6308-2Z', '4', '65.5', '262', '华力轴承', '工程部仓库', '刘洋' FROM 设备 WHERE 编号 LIKE 'EQ%' AND CAST(SUBSTR(编号, 3) AS INTEGER) % 12 = 1;
INSERT INTO 设备备品备件 (部门编号, 设备编号, 名称, 规格型号, 数量, 单价, 金额, 存放地点, 保管人) VALUES ('D01', 'SB-001', '叶轮', 'ISG65-160', '1', '950', '950', '翠湖花园地下泵房', '陈静');

INSERT INTO 设备资料档案 (部门编号, 设备编号, 名称, 数量, 单位, 存放地点, 保管人, 文件名, 文件)
SELECT 部门编号, 编号, '使用说明书', '1', '册', '工程部资料室', '王建国', 'manual.txt', 'Operating manual: check the pressure gauge daily.' FROM 设备 WHERE 编号 LIKE 'EQ%' AND CAST(SUBSTR(编号, 3) AS INTEGER) % 7 = 1;
INSERT INTO 设备资料档案 (部门编号, 设备编号, 名称, 数量, 单位, 存放地点, 保管人) VALUES ('D01', 'SB-001', '出厂合格证', '1', '份', '工程部资料室', '王建国');
INSERT INTO 设备资料档案 (部门编号, 设备编号, 名称, 数量, 单位, 存放地点, 保管人, 文件名, 文件) VALUES ('D01', 'SB-001', '安装验收记录', '3', '页', '工程部资料室', '王建国', 'acceptance.txt', 'Acceptance record of pump SB-001, 2019-05-01.');
