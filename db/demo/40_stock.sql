-- Demo stock: material categories and materials, a warehouse, and the fee system's charge items.
INSERT INTO KC材料分类 (上级类别ID, 分类名称, 简称, 级别) VALUES (0, '电气材料', '电气', 0);
INSERT INTO KC材料分类 (上级类别ID, 分类名称, 简称, 级别) VALUES (0, '水暖材料', '水暖', 0);
INSERT INTO KC材料分类 (上级类别ID, 分类名称, 简称, 级别) VALUES (0, '五金杂件', '五金', 0);
INSERT INTO KC材料分类 (上级类别ID, 分类名称, 简称, 级别)
  SELECT ID, '灯具光源', '灯具', 1 FROM KC材料分类 WHERE 分类名称 = '电气材料';
INSERT INTO KC材料分类 (上级类别ID, 分类名称, 简称, 级别)
  SELECT ID, '开关插座', '开关', 1 FROM KC材料分类 WHERE 分类名称 = '电气材料';
INSERT INTO KC材料分类 (上级类别ID, 分类名称, 简称, 级别)
  SELECT ID, '管件阀门', '管阀', 1 FROM KC材料分类 WHERE 分类名称 = '水暖材料';

INSERT INTO KC材料设置 (材料编号, 材料名称, 规格型号, 计量单位, 终止, 所属类别ID, 流水号)
  SELECT 'DQ001', 'LED灯泡', '9W E27', '只', 0, ID, 1 FROM KC材料分类 WHERE 分类名称 = '灯具光源';
INSERT INTO KC材料设置 (材料编号, 材料名称, 规格型号, 计量单位, 终止, 所属类别ID, 流水号)
  SELECT 'DQ002', 'LED灯管', 'T8 1.2m', '支', 0, ID, 2 FROM KC材料分类 WHERE 分类名称 = '灯具光源';
INSERT INTO KC材料设置 (材料编号, 材料名称, 规格型号, 计量单位, 终止, 所属类别ID, 流水号)
  SELECT 'DQ003', '白炽灯泡', '60W', '只', 1, ID, 3 FROM KC材料分类 WHERE 分类名称 = '灯具光源';
INSERT INTO KC材料设置 (材料编号, 材料名称, 规格型号, 计量单位, 终止, 所属类别ID, 流水号)
  SELECT 'DQ010', '五孔插座', '86型', '个', 0, ID, 4 FROM KC材料分类 WHERE 分类名称 = '开关插座';
INSERT INTO KC材料设置 (材料编号, 材料名称, 规格型号, 计量单位, 终止, 所属类别ID, 流水号)
  SELECT 'DQ011', '单联开关', NULL, '个', 0, ID, 5 FROM KC材料分类 WHERE 分类名称 = '开关插座';
INSERT INTO KC材料设置 (材料编号, 材料名称, 规格型号, 计量单位, 终止, 所属类别ID, 流水号)
  SELECT 'SN001', '水龙头', 'DN15 铜', '个', 0, ID, 6 FROM KC材料分类 WHERE 分类名称 = '管件阀门';
INSERT INTO KC材料设置 (材料编号, 材料名称, 规格型号, 计量单位, 终止, 所属类别ID, 流水号)
  SELECT 'SN020', '角阀', 'DN15', '个', 0, ID, 7 FROM KC材料分类 WHERE 分类名称 = '管件阀门';
INSERT INTO KC材料设置 (材料编号, 材料名称, 规格型号, 计量单位, 终止, 所属类别ID, 流水号)
  SELECT 'SN030', 'PPR管', 'DN20', '米', 0, ID, 8 FROM KC材料分类 WHERE 分类名称 = '水暖材料';
INSERT INTO KC材料设置 (材料编号, 材料名称, 规格型号, 计量单位, 终止, 所属类别ID, 流水号)
  SELECT 'WJ001', '膨胀螺栓', 'M8', '套', 0, ID, 9 FROM KC材料分类 WHERE 分类名称 = '五金杂件';

INSERT INTO KC仓库设置 (仓库编号, 仓库名称) VALUES ('K01', '工程部仓库');
INSERT INTO KC仓库对应服务部门 (仓库编号, 部门编号) VALUES ('K01', 'D01');
INSERT INTO KC领用用途 (编号, 用途, 工程维修) VALUES ('01', '维修领用', 1);
INSERT INTO KC领用用途 (编号, 用途, 工程维修) VALUES ('02', '办公领用', 0);
INSERT INTO KC入库单 (入库单编号, 仓库编号, 材料编号, 入库日期) VALUES ('RK0001', 'K01', 'DQ001', {TODAY-60d});
INSERT INTO KC入库单 (入库单编号, 仓库编号, 材料编号, 入库日期) VALUES ('RK0002', 'K01', 'SN001', {TODAY-60d});
INSERT INTO KC入库单详细 (入库单编号, 统一采购, 数量, 领用, 单价) VALUES ('RK0001', 1, 100, 12, 8.5);
INSERT INTO KC入库单详细 (入库单编号, 统一采购, 数量, 领用, 单价) VALUES ('RK0002', 1, 30, 4, 35);

INSERT INTO SetupSFXM (DH, XM, 对应科目, 维修费对应) VALUES ('1', '物业管理费', NULL, 0);
INSERT INTO SetupSFXM (DH, XM, 对应科目, 维修费对应) VALUES ('2', '水费', NULL, 0);
INSERT INTO SetupSFXM (DH, XM, 对应科目, 维修费对应) VALUES ('3', '电费', NULL, 0);
INSERT INTO SetupSFXM (DH, XM, 对应科目, 维修费对应) VALUES ('9', '有偿维修费', NULL, 1);
INSERT INTO SetupSFXM (DH, XM, 对应科目, 维修费对应) VALUES ('10', '停车费', NULL, 0);
