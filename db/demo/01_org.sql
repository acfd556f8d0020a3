-- Demo company: two departments, three management offices, staff and posts.
INSERT INTO 职能部门类别 (部门类别代号, 部门类别名称) VALUES ('C1', '职能部门');
INSERT INTO 职能部门类别 (部门类别代号, 部门类别名称) VALUES ('C2', '管理处');
INSERT INTO 岗位类别 (岗位类别编号, 岗位类别名称) VALUES ('G1', '管理岗');
INSERT INTO 岗位类别 (岗位类别编号, 岗位类别名称) VALUES ('G2', '操作岗');

INSERT INTO 职能部门new (职能部门编号, 职能部门名称, 简称, 职能部门类别代号, 显示协调位置) VALUES ('D01', '工程部', '工程', 'C1', 1);
INSERT INTO 职能部门new (职能部门编号, 职能部门名称, 简称, 职能部门类别代号, 显示协调位置) VALUES ('D02', '客户服务部', '客服', 'C1', 2);
INSERT INTO 上级部门new (职能部门编号, 上级部门编号, 起始日期) VALUES ('D01', '', '2020-01-01 00:00:00');
INSERT INTO 上级部门new (职能部门编号, 上级部门编号, 起始日期) VALUES ('D02', '', '2020-01-01 00:00:00');

INSERT INTO 设置管理处 (GYD_DH, Gyd_name, GYD_DZ, GYD_TEL, 对应部门代号, 商用物业) VALUES ('01', '翠湖花园管理处', '翠湖路88号', '0571-88880001', 'D01', 0);
INSERT INTO 设置管理处 (GYD_DH, Gyd_name, GYD_DZ, GYD_TEL, 对应部门代号, 商用物业) VALUES ('02', '锦江苑管理处', '锦江大道16号', '0571-88880002', 'D01', 0);
INSERT INTO 设置管理处 (GYD_DH, Gyd_name, GYD_DZ, GYD_TEL, 对应部门代号, 商用物业) VALUES ('03', '环球商务中心管理处', '解放东路1号', '0571-88880003', 'D02', 1);

-- Staff (the login password is the outside system's clear text column).
INSERT INTO 员工档案 (工号, 姓名, 英文名, 帐号密码) VALUES ('0101', '王建国', 'Wang Jianguo', '123456');
INSERT INTO 员工档案 (工号, 姓名, 英文名, 帐号密码) VALUES ('0102', '李秀英', 'Li Xiuying', '123456');
INSERT INTO 员工档案 (工号, 姓名, 英文名, 帐号密码) VALUES ('0103', '张伟', 'Zhang Wei', '123456');
INSERT INTO 员工档案 (工号, 姓名, 英文名, 帐号密码) VALUES ('0104', '刘洋', 'Liu Yang', '123456');
INSERT INTO 员工档案 (工号, 姓名, 英文名, 帐号密码) VALUES ('0105', '陈静', 'Chen Jing', '123456');
INSERT INTO 员工档案 (工号, 姓名, 英文名, 帐号密码) VALUES ('0106', '赵磊', 'Zhao Lei', '123456');
INSERT INTO 员工档案 (工号, 姓名, 英文名, 帐号密码) VALUES ('0107', '孙强', 'Sun Qiang', '123456');
INSERT INTO 员工档案 (工号, 姓名, 英文名, 帐号密码, 离职日期) VALUES ('0199', '周敏', 'Zhou Min', '123456', '2025-06-30 00:00:00');

-- Posts: manager, receptionist, dispatcher, two repairmen, a customer-service clerk, and a post without rights.
INSERT INTO 岗位信息new (岗位代号, 岗位名称, 职能部门代号, 岗位类别代号, 工号, 部门主管) VALUES ('P0101', '工程部经理', 'D01', 'G1', '0101', 1);
INSERT INTO 岗位信息new (岗位代号, 岗位名称, 职能部门代号, 岗位类别代号, 工号, 部门主管) VALUES ('P0102', '报修接待员', 'D01', 'G2', '0102', 0);
INSERT INTO 岗位信息new (岗位代号, 岗位名称, 职能部门代号, 岗位类别代号, 工号, 部门主管) VALUES ('P0103', '派工调度员', 'D01', 'G2', '0103', 0);
INSERT INTO 岗位信息new (岗位代号, 岗位名称, 职能部门代号, 岗位类别代号, 工号, 部门主管) VALUES ('P0104', '维修工', 'D01', 'G2', '0104', 0);
INSERT INTO 岗位信息new (岗位代号, 岗位名称, 职能部门代号, 岗位类别代号, 工号, 部门主管) VALUES ('P0105', '维修工', 'D01', 'G2', '0105', 0);
INSERT INTO 岗位信息new (岗位代号, 岗位名称, 职能部门代号, 岗位类别代号, 工号, 部门主管) VALUES ('P0201', '客服专员', 'D02', 'G2', '0106', 0);
INSERT INTO 岗位信息new (岗位代号, 岗位名称, 职能部门代号, 岗位类别代号, 工号, 部门主管) VALUES ('P0202', '档案管理员', 'D02', 'G2', '0107', 0);

INSERT INTO 岗位员工new (岗位代号, 员工代号, 主要岗位, 入岗日期) VALUES ('P0101', '0101', 1, '2020-01-01 00:00:00');
INSERT INTO 岗位员工new (岗位代号, 员工代号, 主要岗位, 入岗日期) VALUES ('P0102', '0102', 1, '2020-01-01 00:00:00');
INSERT INTO 岗位员工new (岗位代号, 员工代号, 主要岗位, 入岗日期) VALUES ('P0103', '0103', 1, '2020-01-01 00:00:00');
INSERT INTO 岗位员工new (岗位代号, 员工代号, 主要岗位, 入岗日期) VALUES ('P0201', '0103', 0, '2021-03-01 00:00:00');
INSERT INTO 岗位员工new (岗位代号, 员工代号, 主要岗位, 入岗日期) VALUES ('P0104', '0104', 1, '2020-01-01 00:00:00');
INSERT INTO 岗位员工new (岗位代号, 员工代号, 主要岗位, 入岗日期) VALUES ('P0105', '0105', 1, '2020-01-01 00:00:00');
INSERT INTO 岗位员工new (岗位代号, 员工代号, 主要岗位, 入岗日期) VALUES ('P0201', '0106', 1, '2020-01-01 00:00:00');
INSERT INTO 岗位员工new (岗位代号, 员工代号, 主要岗位, 入岗日期) VALUES ('P0202', '0107', 1, '2020-01-01 00:00:00');
INSERT INTO 岗位员工new (岗位代号, 员工代号, 主要岗位, 入岗日期, 离岗日期) VALUES ('P0104', '0199', 1, '2020-01-01 00:00:00', '2025-06-30 00:00:00');

-- Right groups: each post gets a realistic menu; P0202 has none.
INSERT INTO GroupPrivilege (GroupID, FormName, Popedom) VALUES ('R-REPAIR', '维修服务管理', 1);
INSERT INTO GroupPrivilege (GroupID, FormName, Popedom) VALUES ('R-REPAIR', '报修接待及派工', 1);
INSERT INTO GroupPrivilege (GroupID, FormName, Popedom) VALUES ('R-REPAIR', '维修任务单销单', 1);
INSERT INTO GroupPrivilege (GroupID, FormName, Popedom) VALUES ('R-REPAIR', '维修任务单回访', 1);
INSERT INTO GroupPrivilege (GroupID, FormName, Popedom) VALUES ('R-REPAIR', '维修材料领用单查询', 1);
INSERT INTO GroupPrivilege (GroupID, FormName, Popedom) VALUES ('R-REPAIR', '报修统计', 1);
INSERT INTO GroupPrivilege (GroupID, FormName, Popedom) VALUES ('R-DISPATCH', '维修服务管理', 1);
INSERT INTO GroupPrivilege (GroupID, FormName, Popedom) VALUES ('R-DISPATCH', '派工处理', 1);
INSERT INTO GroupPrivilege (GroupID, FormName, Popedom) VALUES ('R-DISPATCH', '报修统计', 1);
INSERT INTO GroupPrivilege (GroupID, FormName, Popedom) VALUES ('R-MANAGER', '维修服务管理', 1);
INSERT INTO GroupPrivilege (GroupID, FormName, Popedom) VALUES ('R-MANAGER', '维修任务单完成确认', 1);
INSERT INTO GroupPrivilege (GroupID, FormName, Popedom) VALUES ('R-MANAGER', '报修统计', 1);
INSERT INTO GroupPrivilege (GroupID, FormName, Popedom) VALUES ('R-MANAGER', '派工处理', 0);
INSERT INTO GroupPrivilege (GroupID, FormName, Popedom) VALUES ('R-SETTINGS', '设置', 1);
INSERT INTO GroupPrivilege (GroupID, FormName, Popedom) VALUES ('R-SETTINGS', '维修项目类别设置', 1);
INSERT INTO GroupPrivilege (GroupID, FormName, Popedom) VALUES ('R-SETTINGS', '维修项目工时设置', 1);
INSERT INTO GroupPrivilege (GroupID, FormName, Popedom) VALUES ('R-SETTINGS', '工时收费标准设置', 1);
INSERT INTO GroupPrivilege (GroupID, FormName, Popedom) VALUES ('R-SETTINGS', '维修材料单价设置', 1);
INSERT INTO GroupPrivilege (GroupID, FormName, Popedom) VALUES ('R-SETTINGS', '工程维护人员设置', 1);
INSERT INTO GroupPrivilege (GroupID, FormName, Popedom) VALUES ('R-SETTINGS', '维修服务回访内容设置', 1);
INSERT INTO GroupPrivilege (GroupID, FormName, Popedom) VALUES ('R-SETTINGS', '维修费对应收费项目设置', 1);
INSERT INTO GroupPrivilege (GroupID, FormName, Popedom) VALUES ('R-EQUIP', '设备管理', 1);
INSERT INTO GroupPrivilege (GroupID, FormName, Popedom) VALUES ('R-EQUIP', '台帐管理', 1);
INSERT INTO GroupPrivilege (GroupID, FormName, Popedom) VALUES ('R-EQUIP', '运行计划管理', 1);
INSERT INTO GroupPrivilege (GroupID, FormName, Popedom) VALUES ('R-EQUIP', '运行记录', 1);
INSERT INTO GroupPrivilege (GroupID, FormName, Popedom) VALUES ('R-EQUIP', '设备监控', 1);
INSERT INTO GroupPrivilege (GroupID, FormName, Popedom) VALUES ('R-EQUIP', '设备信息统计', 1);
INSERT INTO GroupPrivilege (GroupID, FormName, Popedom) VALUES ('R-PROJECT', '工程项目管理', 1);
INSERT INTO GroupPrivilege (GroupID, FormName, Popedom) VALUES ('R-PROJECT', '立项申请', 1);
INSERT INTO GroupPrivilege (GroupID, FormName, Popedom) VALUES ('R-PROJECT', '立项审批', 1);
INSERT INTO GroupPrivilege (GroupID, FormName, Popedom) VALUES ('R-PROJECT', '项目确认', 1);
INSERT INTO GroupPrivilege (GroupID, FormName, Popedom) VALUES ('R-PROJECT', '事务处理', 1);

INSERT INTO 岗位权限设置 (组代号, 岗位代号, 授权) VALUES ('R-REPAIR', 'P0101', 1);
INSERT INTO 岗位权限设置 (组代号, 岗位代号, 授权) VALUES ('R-MANAGER', 'P0101', 1);
INSERT INTO 岗位权限设置 (组代号, 岗位代号, 授权) VALUES ('R-SETTINGS', 'P0101', 1);
INSERT INTO 岗位权限设置 (组代号, 岗位代号, 授权) VALUES ('R-EQUIP', 'P0101', 1);
INSERT INTO 岗位权限设置 (组代号, 岗位代号, 授权) VALUES ('R-PROJECT', 'P0101', 1);
INSERT INTO 岗位权限设置 (组代号, 岗位代号, 授权) VALUES ('R-REPAIR', 'P0102', 1);
INSERT INTO 岗位权限设置 (组代号, 岗位代号, 授权) VALUES ('R-DISPATCH', 'P0103', 1);
INSERT INTO 岗位权限设置 (组代号, 岗位代号, 授权) VALUES ('R-REPAIR', 'P0201', 1);
INSERT INTO 岗位权限设置 (组代号, 岗位代号, 授权) VALUES ('R-REPAIR', 'P0104', 1);
INSERT INTO 岗位权限设置 (组代号, 岗位代号, 授权) VALUES ('R-REPAIR', 'P0105', 1);

INSERT INTO 专项审核权限表 (类型, 部门代号, 岗位代号) VALUES ('报修接待', 'D01', 'P0101');
INSERT INTO 专项审核权限表 (类型, 部门代号, 岗位代号) VALUES ('报修统计', 'D01', 'P0101');
INSERT INTO 权限委托设置 (岗位, 受委托岗位, 委托类型, 委托开始日期, 委托结束日期) VALUES ('P0101', 'P0103', '工程立项审批', {TODAY-2d}, {TODAY+5d});

INSERT INTO 系统设置表 (名称, 值) VALUES ('新增报修推送接口URL', '');
INSERT INTO 系统设置表 (名称, 值) VALUES ('报修销单推送接口URL', '');

INSERT INTO 编码规则 (编号, 名称, 文头, 是否部门简称, 是否含年, 是否含月, 流水号位数) VALUES ('LY', '维修材料领用单', 'LY', 0, 1, 1, 4);
