-- The approval inboxes of the demo company: 王建国 (工程部经理) decides the deciding steps,
-- 张伟 (派工调度员) the first step of public-facility projects and, by the delegation valid
-- today, the manager's steps too; 赵磊 (客服专员) the second step of building projects, whose
-- delegation to 张伟 ended today.
INSERT INTO GroupPrivilege (GroupID, FormName, Popedom) VALUES ('R-APPROVE', '工程项目管理', 1);
INSERT INTO GroupPrivilege (GroupID, FormName, Popedom) VALUES ('R-APPROVE', '立项审批', 1);
INSERT INTO 岗位权限设置 (组代号, 岗位代号, 授权) VALUES ('R-APPROVE', 'P0103', 1);
INSERT INTO 岗位权限设置 (组代号, 岗位代号, 授权) VALUES ('R-APPROVE', 'P0201', 1);
INSERT INTO 权限委托设置 (岗位, 受委托岗位, 委托类型, 委托开始日期, 委托结束日期) VALUES ('P0201', 'P0103', '工程立项审批', {TODAY-10d}, {TODAY});

-- Sequential, waiting at the dispatcher's first step.
INSERT INTO 零星工程立项记录 (立项编号, 流水号, 工程名称, 对应管理处, 对应部门, 申报人, 申报日期, 工程期限, 工程类别, 急修项目, 工程地址, 工程介绍, 业委会要求, CzyDH, UpdateDate, 提交审批日期) VALUES ('GG-01(2026)-00000031', 31, '3幢电梯厅吊顶修复', '01', 'D01', '王建国', {TODAY-3d}, '7天', '公共设施维修', '电梯', '翠湖花园3幢', '电梯厅吊顶石膏板受潮脱落，存在安全隐患。', '尽快施工，注意围挡', '0101', {TODAY-3d}, {TODAY-2d});
INSERT INTO 零星工程审批路径 (编号, 序, 部门, 岗位, 决策) VALUES ('GG-01(2026)-00000031', 1, 'D01', 'P0103', 0);
INSERT INTO 零星工程审批路径 (编号, 序, 部门, 岗位, 决策) VALUES ('GG-01(2026)-00000031', 2, 'D01', 'P0101', 1);
INSERT INTO 零星工程审批表 (编号, 序, 部门, 岗位, 决策) VALUES ('GG-01(2026)-00000031', 1, 'D01', 'P0103', 0);

-- Sequential with one deciding step, waiting at the manager.
INSERT INTO 零星工程立项记录 (立项编号, 流水号, 工程名称, 对应管理处, 对应部门, 申报人, 申报日期, 工程期限, 工程类别, 工程地址, 工程介绍, CzyDH, UpdateDate, 提交审批日期) VALUES ('LH-02(2026)-00000032', 32, '北门绿篱修剪补植', '02', 'D01', '王建国', {TODAY-2d}, '10天', '绿化改造', '锦江苑北门', '绿篱缺株三十余处。', '0101', {TODAY-2d}, {TODAY-1d});
INSERT INTO 零星工程审批路径 (编号, 序, 部门, 岗位, 决策) VALUES ('LH-02(2026)-00000032', 1, 'D01', 'P0101', 1);
INSERT INTO 零星工程审批表 (编号, 序, 部门, 岗位, 决策, 审批意见) VALUES ('LH-02(2026)-00000032', 1, 'D01', 'P0101', 1, '请补充苗木清单');

-- Parallel: the customer-service step agreed, the manager's step open.
INSERT INTO 零星工程立项记录 (立项编号, 流水号, 工程名称, 对应管理处, 对应部门, 申报人, 申报日期, 工程期限, 工程类别, 工程地址, 工程介绍, 业委会要求, CzyDH, UpdateDate, 提交审批日期) VALUES ('FW-01(2026)-00000033', 33, '5幢屋顶水箱防腐', '01', 'D01', '王建国', {TODAY-6d}, '15天', '房屋本体维修', '翠湖花园5幢', '水箱内壁锈蚀，水质检测铁含量偏高。', '施工期间分时段停水并提前公告', '0101', {TODAY-6d}, {TODAY-5d});
INSERT INTO 零星工程审批路径 (编号, 序, 部门, 岗位, 决策) VALUES ('FW-01(2026)-00000033', 1, 'D01', 'P0101', 1);
INSERT INTO 零星工程审批路径 (编号, 序, 部门, 岗位, 决策) VALUES ('FW-01(2026)-00000033', 2, 'D02', 'P0201', 0);
INSERT INTO 零星工程审批表 (编号, 序, 部门, 岗位, 决策) VALUES ('FW-01(2026)-00000033', 1, 'D01', 'P0101', 1);
INSERT INTO 零星工程审批表 (编号, 序, 部门, 岗位, 决策, 审批人, 审批人工号, 审批日期, 同意, 审批意见, 经办人工号) VALUES ('FW-01(2026)-00000033', 2, 'D02', 'P0201', 0, '赵磊', '0106', {TODAY-2d}, 1, '同意，停水公告由客服中心发布。', '0106');

-- Parallel, rejected by the manager's deciding step.
INSERT INTO 零星工程立项记录 (立项编号, 流水号, 工程名称, 对应管理处, 对应部门, 申报人, 申报日期, 工程期限, 工程类别, 工程地址, 工程介绍, CzyDH, UpdateDate, 提交审批日期, 审批日期, 审批通过) VALUES ('FW-01(2026)-00000034', 34, '8幢阳台栏杆整体更换', '01', 'D01', '王建国', {TODAY-15d}, '30天', '房屋本体维修', '翠湖花园8幢', '部分栏杆锈蚀。', '0101', {TODAY-15d}, {TODAY-14d}, {TODAY-8d}, 0);
INSERT INTO 零星工程审批路径 (编号, 序, 部门, 岗位, 决策) VALUES ('FW-01(2026)-00000034', 1, 'D01', 'P0101', 1);
INSERT INTO 零星工程审批路径 (编号, 序, 部门, 岗位, 决策) VALUES ('FW-01(2026)-00000034', 2, 'D02', 'P0201', 0);
INSERT INTO 零星工程审批表 (编号, 序, 部门, 岗位, 决策, 审批人, 审批人工号, 审批日期, 同意, 审批意见, 经办人工号) VALUES ('FW-01(2026)-00000034', 2, 'D02', 'P0201', 0, '赵磊', '0106', {TODAY-12d}, 1, '同意', '0106');
INSERT INTO 零星工程审批表 (编号, 序, 部门, 岗位, 决策, 审批人, 审批人工号, 审批日期, 同意, 审批意见, 经办人工号) VALUES ('FW-01(2026)-00000034', 1, 'D01', 'P0101', 1, '王建国', '0101', {TODAY-8d}, 0, '只更换锈蚀部分，整体更换不必要，请重新申报。', '0101');

-- Sequential, passed; the manager's step decided by 张伟 under the delegation.
INSERT INTO 零星工程立项记录 (立项编号, 流水号, 工程名称, 对应管理处, 对应部门, 申报人, 申报日期, 工程期限, 工程类别, 工程地址, 工程介绍, CzyDH, UpdateDate, 提交审批日期, 审批日期, 审批通过) VALUES ('GG-01(2026)-00000035', 35, '地面停车位划线', '01', 'D01', '王建国', {TODAY-4d}, '3天', '公共设施维修', '翠湖花园', '停车位标线磨损不清。', '0101', {TODAY-4d}, {TODAY-4d}, {TODAY-1d}, 1);
INSERT INTO 零星工程审批路径 (编号, 序, 部门, 岗位, 决策) VALUES ('GG-01(2026)-00000035', 1, 'D01', 'P0103', 0);
INSERT INTO 零星工程审批路径 (编号, 序, 部门, 岗位, 决策) VALUES ('GG-01(2026)-00000035', 2, 'D01', 'P0101', 1);
INSERT INTO 零星工程审批表 (编号, 序, 部门, 岗位, 决策, 审批人, 审批人工号, 审批日期, 同意, 审批意见, 经办人工号) VALUES ('GG-01(2026)-00000035', 1, 'D01', 'P0103', 0, '张伟', '0103', {TODAY-3d}, 1, '同意', '0103');
INSERT INTO 零星工程审批表 (编号, 序, 部门, 岗位, 决策, 审批人, 审批人工号, 审批日期, 同意, 审批意见, 经办人工号) VALUES ('GG-01(2026)-00000035', 2, 'D01', 'P0101', 1, '王建国', '0101', {TODAY-1d}, 1, '同意，夜间施工。由张伟经授权代为审批', '0103');
