-- A second warehouse and several receipt lots at different prices, so that requisitions are
-- costed oldest lot first; a receipt not yet booked and a line not centrally purchased give
-- no stock. Requisitions are numbered LY-yyyymm-nnnnnn.
INSERT INTO KC仓库设置 (仓库编号, 仓库名称) VALUES ('K02', '锦江苑备件库');
INSERT INTO KC仓库对应服务部门 (仓库编号, 部门编号) VALUES ('K02', 'D01');

INSERT INTO KC入库单 (入库单编号, 仓库编号, 材料编号, 入库日期) VALUES ('RK0003', 'K01', 'DQ001', {TODAY-20d});
INSERT INTO KC入库单详细 (入库单编号, 统一采购, 数量, 领用, 单价) VALUES ('RK0003', 1, 50, 0, 9.2);
INSERT INTO KC入库单 (入库单编号, 仓库编号, 材料编号, 入库日期) VALUES ('RK0004', 'K01', 'SN001', {TODAY-10d});
INSERT INTO KC入库单详细 (入库单编号, 统一采购, 数量, 领用, 单价) VALUES ('RK0004', 1, 10, 0, 38.5);
INSERT INTO KC入库单 (入库单编号, 仓库编号, 材料编号, 入库日期) VALUES ('RK0005', 'K02', 'DQ002', {TODAY-40d});
INSERT INTO KC入库单详细 (入库单编号, 统一采购, 数量, 领用, 单价) VALUES ('RK0005', 1, 3, 1, 18);
INSERT INTO KC入库单 (入库单编号, 仓库编号, 材料编号, 入库日期) VALUES ('RK0006', 'K02', 'DQ002', {TODAY-15d});
INSERT INTO KC入库单详细 (入库单编号, 统一采购, 数量, 领用, 单价) VALUES ('RK0006', 1, 20, 0, 21.5);
INSERT INTO KC入库单 (入库单编号, 仓库编号, 材料编号, 入库日期) VALUES ('RK0007', 'K02', 'DQ010', {TODAY-30d});
INSERT INTO KC入库单详细 (入库单编号, 统一采购, 数量, 领用, 单价) VALUES ('RK0007', 1, 12, 2, 12);
INSERT INTO KC入库单 (入库单编号, 仓库编号, 材料编号, 入库日期) VALUES ('RK0008', 'K02', 'DQ010', NULL);
INSERT INTO KC入库单详细 (入库单编号, 统一采购, 数量, 领用, 单价) VALUES ('RK0008', 1, 30, 0, 11);
INSERT INTO KC入库单 (入库单编号, 仓库编号, 材料编号, 入库日期) VALUES ('RK0009', 'K02', 'SN030', {TODAY-25d});
INSERT INTO KC入库单详细 (入库单编号, 统一采购, 数量, 领用, 单价) VALUES ('RK0009', 0, 100, 0, 6);

INSERT INTO KC领用用途对应科目 (用途ID, 科目编号) SELECT ID, '640101' FROM KC领用用途 WHERE 编号 = '01';
INSERT INTO KC领用用途对应科目 (用途ID, 科目编号) SELECT ID, '66020201' FROM KC领用用途 WHERE 编号 = '01';
INSERT INTO KC领用用途 (编号, 用途, 工程维修) VALUES ('03', '公共设施维修', 1);
INSERT INTO KC领用用途对应科目 (用途ID, 科目编号) SELECT ID, '66020202' FROM KC领用用途 WHERE 编号 = '03';

INSERT INTO 编码规则 (编号, 名称, 文头, 是否部门简称, 是否含年, 是否含月, 是否含日, 流水号位数) VALUES ('物资管理', '领用单', 'LY', 0, 1, 1, 0, 6);
