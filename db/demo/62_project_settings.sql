-- Project settings of the demo company: three categories whose approval paths run through the
-- engineering manager (0101), the dispatcher (0103) and the customer-service clerk (0106), the
-- funding channels with their finance accounts for both budget departments, and a few
-- inspection items.
INSERT INTO GroupPrivilege (GroupID, FormName, Popedom) VALUES ('R-SETTINGS', '工程项目类别及审批环节设置', 1);
INSERT INTO GroupPrivilege (GroupID, FormName, Popedom) VALUES ('R-SETTINGS', '工程项目资金渠道设置', 1);
INSERT INTO GroupPrivilege (GroupID, FormName, Popedom) VALUES ('R-SETTINGS', '工程项目资金渠道对应预算科目设置', 1);
INSERT INTO GroupPrivilege (GroupID, FormName, Popedom) VALUES ('R-SETTINGS', '工程项目施工检查内容设置', 1);

INSERT INTO 零星工程项目类别 (类别, 字, 平行) VALUES ('公共设施维修', 'GG', 0);
INSERT INTO 零星工程项目类别 (类别, 字, 平行) VALUES ('房屋本体维修', 'FW', 1);
INSERT INTO 零星工程项目类别 (类别, 字, 平行) VALUES ('绿化改造', 'LH', 0);

-- 公共设施维修: the dispatcher, then the manager decides.
INSERT INTO 零星工程立项审批环节设置 (类别, 序, 部门, 岗位, 决策) VALUES ('公共设施维修', 1, 'D01', 'P0103', 0);
INSERT INTO 零星工程立项审批环节设置 (类别, 序, 部门, 岗位, 决策) VALUES ('公共设施维修', 2, 'D01', 'P0101', 1);
-- 房屋本体维修: manager and customer service at once.
INSERT INTO 零星工程立项审批环节设置 (类别, 序, 部门, 岗位, 决策) VALUES ('房屋本体维修', 1, 'D01', 'P0101', 1);
INSERT INTO 零星工程立项审批环节设置 (类别, 序, 部门, 岗位, 决策) VALUES ('房屋本体维修', 2, 'D02', 'P0201', 0);
-- 绿化改造: the manager alone.
INSERT INTO 零星工程立项审批环节设置 (类别, 序, 部门, 岗位, 决策) VALUES ('绿化改造', 1, 'D01', 'P0101', 1);

INSERT INTO 零星工程资金渠道 (渠道) VALUES ('公司自有资金');
INSERT INTO 零星工程资金渠道 (渠道) VALUES ('专项维修资金');
INSERT INTO 零星工程资金渠道 (渠道) VALUES ('业主共有资金');

-- Every category of both budget departments is reimbursed from 零星工程费; the funds are frozen
-- on the account of their channel (none for the owners' common funds of 绿化改造).
INSERT INTO 零星工程资金与科目关系设置 (对应部门, 工程类别, 资金渠道, 对应科目, 对应科目名称, 预算科目, 预算科目名称) VALUES ('D01', '公共设施维修', '公司自有资金', '66020202', '零星工程费', '660202', '维修费');
INSERT INTO 零星工程资金与科目关系设置 (对应部门, 工程类别, 资金渠道, 对应科目, 对应科目名称, 预算科目, 预算科目名称) VALUES ('D01', '公共设施维修', '专项维修资金', '66020202', '零星工程费', '660203', '专项维修资金支出');
INSERT INTO 零星工程资金与科目关系设置 (对应部门, 工程类别, 资金渠道, 对应科目, 对应科目名称, 预算科目, 预算科目名称) VALUES ('D01', '公共设施维修', '业主共有资金', '66020202', '零星工程费', '224102', '代收代付款');
INSERT INTO 零星工程资金与科目关系设置 (对应部门, 工程类别, 资金渠道, 对应科目, 对应科目名称, 预算科目, 预算科目名称) VALUES ('D01', '房屋本体维修', '公司自有资金', '66020202', '零星工程费', '660202', '维修费');
INSERT INTO 零星工程资金与科目关系设置 (对应部门, 工程类别, 资金渠道, 对应科目, 对应科目名称, 预算科目, 预算科目名称) VALUES ('D01', '房屋本体维修', '专项维修资金', '66020202', '零星工程费', '660203', '专项维修资金支出');
INSERT INTO 零星工程资金与科目关系设置 (对应部门, 工程类别, 资金渠道, 对应科目, 对应科目名称, 预算科目, 预算科目名称) VALUES ('D01', '绿化改造', '公司自有资金', '66020202', '零星工程费', '660202', '维修费');
INSERT INTO 零星工程资金与科目关系设置 (对应部门, 工程类别, 资金渠道, 对应科目, 对应科目名称, 预算科目, 预算科目名称) VALUES ('D01', '绿化改造', '业主共有资金', '66020202', '零星工程费', NULL, NULL);
INSERT INTO 零星工程资金与科目关系设置 (对应部门, 工程类别, 资金渠道, 对应科目, 对应科目名称, 预算科目, 预算科目名称) VALUES ('D02', '公共设施维修', '公司自有资金', '66020202', '零星工程费', '660202', '维修费');
INSERT INTO 零星工程资金与科目关系设置 (对应部门, 工程类别, 资金渠道, 对应科目, 对应科目名称, 预算科目, 预算科目名称) VALUES ('D02', '公共设施维修', '业主共有资金', '66020202', '零星工程费', '224102', '代收代付款');
INSERT INTO 零星工程资金与科目关系设置 (对应部门, 工程类别, 资金渠道, 对应科目, 对应科目名称, 预算科目, 预算科目名称) VALUES ('D02', '房屋本体维修', '专项维修资金', '66020202', '零星工程费', '660203', '专项维修资金支出');

INSERT INTO 零星工程检查内容 (工程类别, 项目标识, 编号, 内容名称, 作业指导, 指标参数, 流水号) VALUES ('公共设施维修', '进度检查', 'GGJJ-000001', '开工准备', '材料进场、围挡设置完成', NULL, 1);
INSERT INTO 零星工程检查内容 (工程类别, 项目标识, 编号, 内容名称, 作业指导, 指标参数, 流水号) VALUES ('公共设施维修', '进度检查', 'GGJJ-000002', '按计划完工', '对照施工计划逐项核对', '延误不超过3天', 2);
INSERT INTO 零星工程检查内容 (工程类别, 项目标识, 编号, 内容名称, 作业指导, 指标参数, 流水号) VALUES ('公共设施维修', '质量检查', 'GGZJ-000001', '隐蔽工程验收', '隐蔽前拍照留档', '合格率100%', 1);
INSERT INTO 零星工程检查内容 (工程类别, 项目标识, 编号, 内容名称, 作业指导, 指标参数, 流水号) VALUES ('公共设施维修', '安全检查', 'GGAJ-000001', '高空作业防护', '安全带、安全网到位', NULL, 1);
INSERT INTO 零星工程检查内容 (工程类别, 项目标识, 编号, 内容名称, 作业指导, 指标参数, 流水号, 终止日期) VALUES ('公共设施维修', '安全检查', 'GGAJ-000002', '临时用电检查', NULL, NULL, 2, {TODAY-30d});
INSERT INTO 零星工程检查内容 (工程类别, 项目标识, 编号, 内容名称, 作业指导, 指标参数, 流水号) VALUES ('房屋本体维修', '环境检查', 'FWHJ-000001', '建筑垃圾清运', '当日清运，不得堆放在公共区域', NULL, 1);
