-- Demo repair settings: item categories and items, labour-hour prices and material prices.
INSERT INTO 维修项目类别 (编号, 名称, 说明) VALUES ('1', '水电维修', '给排水、照明及强电');
INSERT INTO 维修项目类别 (编号, 名称, 说明) VALUES ('2', '土建维修', '墙面、地面、防水');
INSERT INTO 维修项目类别 (编号, 名称, 说明) VALUES ('3', '门窗锁具', NULL);
INSERT INTO 维修项目类别 (编号, 名称, 说明) VALUES ('10', '空调暖通', '分体空调及地暖');

INSERT INTO 维修项目工时设置 (编号, 名称, 工时, 设置日期, 终止日期, 备注, 类别编号) VALUES ('101', '更换水龙头', 0.5, {TODAY-400d}, NULL, NULL, '1');
INSERT INTO 维修项目工时设置 (编号, 名称, 工时, 设置日期, 终止日期, 备注, 类别编号) VALUES ('102', '疏通下水道', 1, {TODAY-400d}, NULL, '含工具', '1');
INSERT INTO 维修项目工时设置 (编号, 名称, 工时, 设置日期, 终止日期, 备注, 类别编号) VALUES ('103', '更换灯具', 0.5, {TODAY-400d}, NULL, NULL, '1');
INSERT INTO 维修项目工时设置 (编号, 名称, 工时, 设置日期, 终止日期, 备注, 类别编号) VALUES ('104', '更换开关插座', 0.3, {TODAY-400d}, {TODAY-30d}, '改按103计', '1');
INSERT INTO 维修项目工时设置 (编号, 名称, 工时, 设置日期, 终止日期, 备注, 类别编号) VALUES ('1010', '电路检修', 2, {TODAY-200d}, NULL, NULL, '1');
INSERT INTO 维修项目工时设置 (编号, 名称, 工时, 设置日期, 终止日期, 备注, 类别编号) VALUES ('201', '墙面修补', 2, {TODAY-400d}, NULL, '每平方米', '2');
INSERT INTO 维修项目工时设置 (编号, 名称, 工时, 设置日期, 终止日期, 备注, 类别编号) VALUES ('202', '卫生间防水', 8, {TODAY-400d}, NULL, NULL, '2');
INSERT INTO 维修项目工时设置 (编号, 名称, 工时, 设置日期, 终止日期, 备注, 类别编号) VALUES ('301', '更换门锁', 0.5, {TODAY-400d}, NULL, NULL, '3');
INSERT INTO 维修项目工时设置 (编号, 名称, 工时, 设置日期, 终止日期, 备注, 类别编号) VALUES ('302', '调整门窗合页', 0.5, {TODAY-400d}, NULL, NULL, '3');
INSERT INTO 维修项目工时设置 (编号, 名称, 工时, 设置日期, 终止日期, 备注, 类别编号) VALUES ('1001', '空调加氟', 1.5, {TODAY-400d}, NULL, NULL, '10');

INSERT INTO PG维修工时收费标准设置 (管理处代号, 工时单价, 设置日期, 终止日期, 备注) VALUES ('01', 30, {TODAY-700d}, {TODAY-366d}, '旧标准');
INSERT INTO PG维修工时收费标准设置 (管理处代号, 工时单价, 设置日期, 终止日期, 备注) VALUES ('01', 35, {TODAY-365d}, NULL, NULL);
INSERT INTO PG维修工时收费标准设置 (管理处代号, 工时单价, 设置日期, 终止日期, 备注) VALUES ('02', 40, {TODAY-365d}, NULL, '含夜间加班');
INSERT INTO PG维修工时收费标准设置 (管理处代号, 工时单价, 设置日期, 终止日期, 备注) VALUES ('03', 50, {TODAY-365d}, NULL, NULL);

INSERT INTO PG有偿服务材料牌价 (管理处, 材料编号, 材料名称, 规格型号, 单位, 计价方式, 牌价, 执行日期, 终止日期, 毛利对应科目编号, UpdateDate, CzyDH) VALUES ('01', 'DQ001', 'LED灯泡', '9W E27', '只', '固定牌价', 25, {TODAY-300d}, NULL, NULL, {TODAY-300d}, '0101');
INSERT INTO PG有偿服务材料牌价 (管理处, 材料编号, 材料名称, 规格型号, 单位, 计价方式, 牌价, 执行日期, 终止日期, 毛利对应科目编号, UpdateDate, CzyDH) VALUES ('01', 'DQ010', '五孔插座', '86型', '个', '按采购价*比例', 1.3, {TODAY-300d}, NULL, NULL, {TODAY-300d}, '0101');
INSERT INTO PG有偿服务材料牌价 (管理处, 材料编号, 材料名称, 规格型号, 单位, 计价方式, 牌价, 执行日期, 终止日期, 毛利对应科目编号, UpdateDate, CzyDH) VALUES ('01', 'SN001', '水龙头', 'DN15 铜', '个', '固定牌价', 68, {TODAY-300d}, NULL, NULL, {TODAY-300d}, '0101');
INSERT INTO PG有偿服务材料牌价 (管理处, 材料编号, 材料名称, 规格型号, 单位, 计价方式, 牌价, 执行日期, 终止日期, 毛利对应科目编号, UpdateDate, CzyDH) VALUES ('01', 'SN001', '水龙头', 'DN15 铜', '个', '固定牌价', 60, {TODAY-700d}, {TODAY-301d}, NULL, {TODAY-301d}, '0101');
INSERT INTO PG有偿服务材料牌价 (管理处, 材料编号, 材料名称, 规格型号, 单位, 计价方式, 牌价, 执行日期, 终止日期, 毛利对应科目编号, UpdateDate, CzyDH) VALUES ('02', 'SN020', '角阀', 'DN15', '个', '按采购价*比例', 1.2, {TODAY-200d}, NULL, NULL, {TODAY-200d}, '0101');
