-- Receipt books of 工程部: one ordinary book with blank receipts (two already used or void),
-- one quota book (not offered for issuing) and one book of 客户服务部 shared with 工程部.
INSERT INTO 票据类型 (票据类型代号, 票据类型, 定额) VALUES ('01', '服务业发票', 0);
INSERT INTO 票据类型 (票据类型代号, 票据类型, 定额) VALUES ('02', '定额发票', 1);
INSERT INTO 票据入库单 (入库单编号, 票据类型编号) VALUES ('PJ2026001', '01');
INSERT INTO 票据入库单 (入库单编号, 票据类型编号) VALUES ('PJ2026002', '02');
INSERT INTO 票据入库单 (入库单编号, 票据类型编号) VALUES ('PJ2026003', '01');
INSERT INTO 票据领用记录 (票据领用记录编号, 领用部门代号, 领用日期) VALUES ('LY001', 'D01', {TODAY-60d});
INSERT INTO 票据领用记录 (票据领用记录编号, 领用部门代号, 领用日期) VALUES ('LY002', 'D02', {TODAY-60d});
INSERT INTO 票据领用清单 (领用记录编号, 入库单编号) VALUES ('LY001', 'PJ2026001');
INSERT INTO 票据领用清单 (领用记录编号, 入库单编号) VALUES ('LY001', 'PJ2026002');
INSERT INTO 票据领用清单 (领用记录编号, 入库单编号) VALUES ('LY002', 'PJ2026003');
INSERT INTO 票据共用设置 (共用部门编号, 领用部门编号) VALUES ('D01', 'D02');
INSERT INTO 票据 (票据编号, 入库单编号, 开票日期, 付款人, 金额, 开票人, 收款方式, 开票部门编号) VALUES ('00108801', 'PJ2026001', {TODAY-5d}, '周丽华', 125.5, '刘洋', '现金', 'D01');
INSERT INTO 票据 (票据编号, 入库单编号, 作废日期) VALUES ('00108802', 'PJ2026001', {TODAY-4d});
INSERT INTO 票据 (票据编号, 入库单编号) VALUES ('00108803', 'PJ2026001');
INSERT INTO 票据 (票据编号, 入库单编号) VALUES ('00108804', 'PJ2026001');
INSERT INTO 票据 (票据编号, 入库单编号) VALUES ('00108805', 'PJ2026001');
INSERT INTO 票据 (票据编号, 入库单编号) VALUES ('00208801', 'PJ2026003');
INSERT INTO 票据 (票据编号, 入库单编号) VALUES ('00208802', 'PJ2026003');
