-- Administrative documents of the demo company: two kind groups with four kinds and their
-- numbering rules, seals and urgency levels, default routes, an HTML notice template with its
-- letterhead images and form fields, RTF bodies for requests and reports, and a few documents:
-- a request still in drafts, a notice sent to both departments, and an inspection report draft.
INSERT INTO SystemSetup (Code, Value) VALUES ('自定义文件', '是');

INSERT INTO XZ文件类型 (类型名称, 类型编号) VALUES ('行政公文', 'XZ');
INSERT INTO XZ文件类型 (类型名称, 类型编号) VALUES ('工程报告', 'GC');

INSERT INTO XZ印章设置 (编号, 名称, 文件, 宽度, 高度, 部门, 岗位) VALUES ('Z01', '公司行政章', 'seal_company.png', 1800, 1800, 'D02', 'P0202');
INSERT INTO XZ印章设置 (编号, 名称, 文件, 宽度, 高度, 部门, 岗位) VALUES ('Z02', '工程部业务章', 'seal_engineering.png', 1600, 1600, 'D01', 'P0101');
INSERT INTO XZ印章设置 (编号, 名称, 文件, 宽度, 高度, 部门, 岗位, 作废日期, 作废原因) VALUES ('Z00', '旧行政章', 'seal_old.png', 1800, 1800, 'D02', 'P0202', '2024-12-31 00:00:00', '公司更名');

INSERT INTO XZ紧急程度 (紧急程度, 时限, 岗位, 岗位编号, 序) VALUES ('普通', 7, NULL, NULL, 1);
INSERT INTO XZ紧急程度 (紧急程度, 时限, 岗位, 岗位编号, 序) VALUES ('紧急', 3, NULL, NULL, 2);
INSERT INTO XZ紧急程度 (紧急程度, 时限, 岗位, 岗位编号, 序) VALUES ('特急', 1, NULL, NULL, 3);

-- Kinds: a notice goes to every post at once and carries the company seal; a request passes
-- the department head first; an announcement's route is fixed; an inspection report (drafted
-- from the project transactions) goes dispatcher -> manager and is stamped by engineering.
INSERT INTO XZ文件名称 (文件编号, 文件名称, 文件类型, 流程类型, 是否公告, 是否通知, 印章名称, 审批文件, 修改路径, 部门主管审批) VALUES ('TZ', '通知', 'XZ', '单级', 0, 1, '公司行政章', 0, 1, 0);
INSERT INTO XZ文件名称 (文件编号, 文件名称, 文件类型, 流程类型, 是否公告, 是否通知, 印章名称, 审批文件, 修改路径, 部门主管审批) VALUES ('QS', '请示', 'XZ', '多级', 0, 0, NULL, 1, 1, 1);
INSERT INTO XZ文件名称 (文件编号, 文件名称, 文件类型, 流程类型, 是否公告, 是否通知, 印章名称, 审批文件, 修改路径, 部门主管审批) VALUES ('GG', '公告', 'XZ', '单级', 1, 0, '公司行政章', 0, 0, 0);
INSERT INTO XZ文件名称 (文件编号, 文件名称, 文件类型, 流程类型, 是否公告, 是否通知, 印章名称, 审批文件, 修改路径, 部门主管审批) VALUES ('YCBG', '工程检查异常报告', 'GC', '多级', 0, 0, '工程部业务章', 1, 1, 0);

INSERT INTO 编码规则 (编号, 名称, 文头, 是否部门简称, 是否含年, 是否含月, 是否含日, 流水号位数) VALUES ('TZ', '通知', 'TZ', 1, 1, 1, 0, 3);
INSERT INTO 编码规则 (编号, 名称, 文头, 是否部门简称, 是否含年, 是否含月, 是否含日, 流水号位数) VALUES ('QS', '请示', 'QS', 1, 1, 0, 0, 4);
INSERT INTO 编码规则 (编号, 名称, 文头, 是否部门简称, 是否含年, 是否含月, 是否含日, 流水号位数) VALUES ('GG', '公告', 'GG', 0, 1, 0, 0, 0);
INSERT INTO 编码规则 (编号, 名称, 文头, 是否部门简称, 是否含年, 是否含月, 是否含日, 流水号位数) VALUES ('YCBG', '工程检查异常报告', 'YC', 1, 1, 1, 0, 3);

INSERT INTO XZ文件默认流转路径设置 (文件编号, 部门编号, 岗位编号, 环节序号, 需要回复) VALUES ('TZ', 'D01', 'P0101', 1, 0);
INSERT INTO XZ文件默认流转路径设置 (文件编号, 部门编号, 岗位编号, 环节序号, 需要回复) VALUES ('TZ', 'D02', 'P0201', 2, 0);
INSERT INTO XZ文件默认流转路径设置 (文件编号, 部门编号, 岗位编号, 环节序号, 需要回复) VALUES ('QS', 'D02', 'P0201', 1, 1);
INSERT INTO XZ文件默认流转路径设置 (文件编号, 部门编号, 岗位编号, 环节序号, 需要回复) VALUES ('GG', 'D01', 'P0101', 1, 0);
INSERT INTO XZ文件默认流转路径设置 (文件编号, 部门编号, 岗位编号, 环节序号, 需要回复) VALUES ('GG', 'D02', 'P0201', 2, 0);
INSERT INTO XZ文件默认流转路径设置 (文件编号, 部门编号, 岗位编号, 环节序号, 需要回复) VALUES ('GG', 'D02', 'P0202', 3, 0);
INSERT INTO XZ文件默认流转路径设置 (文件编号, 部门编号, 岗位编号, 环节序号, 需要回复) VALUES ('YCBG', 'D01', 'P0103', 1, 0);
INSERT INTO XZ文件默认流转路径设置 (文件编号, 部门编号, 岗位编号, 环节序号, 需要回复) VALUES ('YCBG', 'D01', 'P0101', 2, 1);

-- Body templates. The notice is a page with a letterhead, typed fields, a choice and a row the
-- drafter may repeat; the others are rich text.
INSERT INTO XZ文件模板 (行政文件ID, 文件编号, 模板标题, 模板文件类型, 模板内容)
  SELECT ID, 文件编号, '通知模板.htm', 'HTML', {UTF8|<HTML><HEAD><META http-equiv="Content-Type" content="text/html; charset=utf-8"><TITLE>通知</TITLE></HEAD>
<BODY>
<P align="center"><IMG src="notice_logo.png" width="48" height="48"></P>
<P align="center" style="FONT-SIZE: 22pt; COLOR: #c81e1e; FONT-FAMILY: 黑体">翠湖物业管理有限公司文件</P>
<P align="center"><IMG src="notice_line.png" width="600" height="4"></P>
<P align="center">《编号自动生成》</P>
<P align="center" style="FONT-SIZE: 16pt; FONT-WEIGHT: bold">关于<INPUT type="text" name="事由" size="30" value="">的通知</P>
<P>各部门、各管理处：</P>
<P><TEXTAREA name="正文" rows="8" cols="70"></TEXTAREA></P>
<P>执行范围：<SELECT name="范围"><OPTION value="全公司">全公司</OPTION><OPTION value="工程部">工程部</OPTION><OPTION value="各管理处">各管理处</OPTION></SELECT></P>
<TABLE border="1" cellspacing="0" width="600">
<TR><TD>序号</TD><TD>事项</TD><TD>责任岗位</TD></TR>
<TR name="事项行"><TD><INPUT type="text" name="序号" size="4"></TD><TD><INPUT type="text" name="事项" size="40"></TD><TD><INPUT type="text" name="责任岗位" size="12"></TD></TR>
</TABLE>
<P>附件：《附件数量》</P>
<P align="right">拟稿：《拟稿人》（《拟稿部门》）　《发送日期》</P>
</BODY></HTML>|}
  FROM XZ文件名称 WHERE 文件编号 = 'TZ';
INSERT INTO XZ文件模板图片 (TemplatID, ImageName, Image)
  SELECT ID, 'notice_logo.png', {HEX|89504e470d0a1a0a0000000d49484452000000180000001808020000006f15aaaf000000624944415478daedd4bb1100200803d04cc2fea3b895f68a1cc168a56727be821fbae820786b66d3e5a0f57f464441712dd494d502959120066c5e77913e14573a0b65bac68758c5b53ef4189295ff56431e8d886c68956b44b9d894ab56b9fc6b67007990f7b9821b63aa0000000049454e44ae426082|} FROM XZ文件模板 WHERE 模板标题 = '通知模板.htm';
INSERT INTO XZ文件模板图片 (TemplatID, ImageName, Image)
  SELECT ID, 'notice_line.png', {HEX|89504e470d0a1a0a0000000d4948445200000078000000040802000000cae66c3f0000001f4944415478da63f83f0ae802184ec8c98d223aa0d180a657408f666afa000068bdc11e6cf924510000000049454e44ae426082|} FROM XZ文件模板 WHERE 模板标题 = '通知模板.htm';
INSERT INTO XZ文件模板 (行政文件ID, 文件编号, 模板标题, 模板文件类型, 模板内容)
  SELECT ID, 文件编号, '请示模板.rtf', 'RTF', {UTF8|{\rtf1\ansi\ansicpg936\deff0\deflang1033\deflangfe2052{\fonttbl{\f0\fnil\fcharset134 \'cb\'ce\'cc\'e5;}}
\viewkind4\uc1\pard\qc\lang2052\b\f0\fs32 \'b9\'d8\'d3\'da\'a1\'a1\'a1\'a1\'a1\'a1\'a1\'a1\'b5\'c4\'c7\'eb\'ca\'be\b0\fs24
\par \pard \'b9\'ab\'cb\'be\'c1\'ec\'b5\'bc\'a3\'ba
\par 
\par \'cc\'d8\'b4\'cb\'c7\'eb\'ca\'be\'a3\'ac\'c7\'eb\'c5\'fa\'ca\'be\'a1\'a3
\par }|}
  FROM XZ文件名称 WHERE 文件编号 = 'QS';
INSERT INTO XZ文件模板 (行政文件ID, 文件编号, 模板标题, 模板文件类型, 模板内容)
  SELECT ID, 文件编号, '异常报告模板.rtf', 'RTF', {UTF8|{\rtf1\ansi\ansicpg936\deff0\deflang1033\deflangfe2052{\fonttbl{\f0\fnil\fcharset134 \'cb\'ce\'cc\'e5;}}
\viewkind4\uc1\pard\qc\lang2052\b\f0\fs32 \'b9\'a4\'b3\'cc\'bc\'ec\'b2\'e9\'d2\'ec\'b3\'a3\'b1\'a8\'b8\'e6\b0\fs24
\par \pard \'bc\'ec\'b2\'e9\'cf\'ee\'c4\'bf\'a3\'ba
\par \'d2\'ec\'b3\'a3\'c7\'e9\'bf\'f6\'a3\'ba
\par \'b4\'a6\'c0\'ed\'d2\'e2\'bc\'fb\'a3\'ba
\par }|}
  FROM XZ文件名称 WHERE 文件编号 = 'YCBG';

-- A request asks for a cost sheet; an inspection report for the photographs' list.
INSERT INTO XZ文件附件模板 (文件编号, 模板标题, 模板文件类型, 模板内容) VALUES ('QS', '费用预算表', 'csv', {UTF8|项目,数量,单价,金额
,,,
|});
INSERT INTO XZ文件附件模板 (文件编号, 模板标题, 模板文件类型, 模板内容) VALUES ('YCBG', '现场照片说明', 'txt', {UTF8|照片编号　拍摄位置　说明
|});

-- A request drafted by the dispatcher last month and still in drafts, with its cost sheet.
INSERT INTO XZ文件记录 (文头, 年, 月, 日, 编号, 流水号, 文件类型, 审批文件, 是否通知, 是否公告, 文件标题, 模板类型, 文件内容, 部门, 岗位, 是否回复, 是否发送, 是否作废, 是否结束, 拟稿人, 拟稿日期, 紧急程度, 到期日期, 印章名称, 流转类型, 允许修改, 收件岗位, CzyDH, updatedate)
  VALUES ('QS', 2026, 11, 20, 'QS工程2026-0001', 1, 'QS', 1, 0, 0, '关于更换锦江苑二次供水泵组的请示', 'RTF', {UTF16LE|{\rtf1\ansi\ansicpg936\deff0\deflang1033\deflangfe2052{\fonttbl{\f0\fnil\fcharset134 \'cb\'ce\'cc\'e5;}}
\viewkind4\uc1\pard\qc\lang2052\b\f0\fs32 \'b9\'d8\'d3\'da\'b8\'fc\'bb\'bb\'bd\'f5\'bd\'ad\'d4\'b7\'b6\'fe\'b4\'ce\'b9\'a9\'cb\'ae\'b1\'c3\'d7\'e9\'b5\'c4\'c7\'eb\'ca\'be\b0\fs24
\par \pard \'b9\'ab\'cb\'be\'c1\'ec\'b5\'bc\'a3\'ba
\par \'bd\'f5\'bd\'ad\'d4\'b7\'b6\'fe\'b4\'ce\'b9\'a9\'cb\'ae\'b1\'c3\'d7\'e9\'d2\'d1\'d4\'cb\'d0\'d0\'ca\'ae\'c4\'ea\'a3\'ac\'b9\'ca\'d5\'cf\'c6\'b5\'b7\'b1\'a3\'ac\'c4\'e2\'d5\'fb\'cc\'e5\'b8\'fc\'bb\'bb\'a3\'ac\'b7\'d1\'d3\'c3\'bc\'fb\'b8\'bd\'bc\'fe\'a1\'a3
\par \'cc\'d8\'b4\'cb\'c7\'eb\'ca\'be\'a3\'ac\'c7\'eb\'c5\'fa\'ca\'be\'a1\'a3
\par }|}, 'D01', 'P0103', 0, 0, 0, 0, '0103', {TODAY-23d}, '紧急', {TODAY+7d}, NULL, '多级', 1, 'P0201', '0103', {NOW-23d});
INSERT INTO XZ文件附件 (行政文件ID, 附件标题, 扩展名, 附件内容, 模板附件, 编辑人, CzyDH, updatedate)
  SELECT UniqueID, '费用预算表', 'csv', {UTF8|项目,数量,单价,金额
水泵,2,18500,37000
控制柜,1,9600,9600
|}, 1, '0103', '0103', {NOW-23d} FROM XZ文件记录 WHERE 编号 = 'QS工程2026-0001';
INSERT INTO XZ文件流转路径 (文件ID, 部门, 岗位, 顺序, 是否主送, 显示收件人, 部门主管审批)
  SELECT UniqueID, 'D01', 'P0101', 1, 1, 0, 1 FROM XZ文件记录 WHERE 编号 = 'QS工程2026-0001';
INSERT INTO XZ文件流转路径 (文件ID, 部门, 岗位, 顺序, 是否主送, 显示收件人, 部门主管审批)
  SELECT UniqueID, 'D02', 'P0201', 2, 1, 1, 0 FROM XZ文件记录 WHERE 编号 = 'QS工程2026-0001';

-- A notice the manager sent to both departments this month: its body frozen, its deliveries
-- waiting for the office system (one parallel delivery per post, one to the seal's keeper).
INSERT INTO XZ文件记录 (文头, 年, 月, 日, 编号, 流水号, 文件类型, 审批文件, 是否通知, 是否公告, 文件标题, 模板类型, 文件内容, 文件修改内容, 部门, 岗位, 是否回复, 是否发送, 是否作废, 是否结束, 拟稿人, 拟稿日期, 紧急程度, 到期日期, 印章名称, 流转类型, 允许修改, 收件岗位, 发送日期, CzyDH, updatedate)
  VALUES ('TZ', 2026, 12, 2, 'TZ工程202612-001', 1, 'TZ', 0, 1, 0, '关于冬季设备防冻检查的通知', 'HTML', {UTF16LE|<HTML><HEAD><META http-equiv="Content-Type" content="text/html; charset=utf-8"><TITLE>通知</TITLE></HEAD>
<BODY>
<P align="center"><IMG src="notice_logo.png" width="48" height="48"></P>
<P align="center" style="FONT-SIZE: 22pt; COLOR: #c81e1e; FONT-FAMILY: 黑体">翠湖物业管理有限公司文件</P>
<P align="center"><IMG src="notice_line.png" width="600" height="4"></P>
<P align="center">TZ工程202612-001</P>
<P align="center" style="FONT-SIZE: 16pt; FONT-WEIGHT: bold">关于<SPAN>冬季设备防冻检查</SPAN>的通知</P>
<P>各部门、各管理处：</P>
<P>寒潮将至，请各管理处于本周内完成室外管道、消防水箱和水泵房的防冻检查。<br />检查结果报工程部。</P>
<P>执行范围：<SPAN>全公司</SPAN></P>
<P>附件：0件</P>
<P align="right">拟稿：王建国（工程部）　2026-12-02 09:30:00</P>
</BODY></HTML>|}, {UTF16LE|<HTML><HEAD><META http-equiv="Content-Type" content="text/html; charset=utf-8"><TITLE>通知</TITLE></HEAD>
<BODY>
<P align="center"><IMG src="notice_logo.png" width="48" height="48"></P>
<P align="center" style="FONT-SIZE: 22pt; COLOR: #c81e1e; FONT-FAMILY: 黑体">翠湖物业管理有限公司文件</P>
<P align="center"><IMG src="notice_line.png" width="600" height="4"></P>
<P align="center">TZ工程202612-001</P>
<P align="center" style="FONT-SIZE: 16pt; FONT-WEIGHT: bold">关于<INPUT type="text" name="事由" size="30" value="冬季设备防冻检查">的通知</P>
<P>各部门、各管理处：</P>
<P><TEXTAREA name="正文" rows="8" cols="70">寒潮将至，请各管理处于本周内完成室外管道、消防水箱和水泵房的防冻检查。
检查结果报工程部。</TEXTAREA></P>
<P>执行范围：<SELECT name="范围"><OPTION value="全公司" selected>全公司</OPTION><OPTION value="工程部">工程部</OPTION><OPTION value="各管理处">各管理处</OPTION></SELECT></P>
<P>附件：0件</P>
<P align="right">拟稿：王建国（工程部）　2026-12-02 09:30:00</P>
</BODY></HTML>|}, 'D01', 'P0101', 0, 1, 0, 0, '0101', '2026-12-02 00:00:00', '普通', NULL, '公司行政章', '单级', 0, NULL, '2026-12-02 09:30:00', '0101', '2026-12-02 09:30:00');
INSERT INTO XZ文件记录图片 (FileID, ImageName, Image)
  SELECT UniqueID, 'notice_logo.png', {HEX|89504e470d0a1a0a0000000d49484452000000180000001808020000006f15aaaf000000624944415478daedd4bb1100200803d04cc2fea3b895f68a1cc168a56727be821fbae820786b66d3e5a0f57f464441712dd494d502959120066c5e77913e14573a0b65bac68758c5b53ef4189295ff56431e8d886c68956b44b9d894ab56b9fc6b67007990f7b9821b63aa0000000049454e44ae426082|} FROM XZ文件记录 WHERE 编号 = 'TZ工程202612-001';
INSERT INTO XZ文件记录图片 (FileID, ImageName, Image)
  SELECT UniqueID, 'notice_line.png', {HEX|89504e470d0a1a0a0000000d4948445200000078000000040802000000cae66c3f0000001f4944415478da63f83f0ae802184ec8c98d223aa0d180a657408f666afa000068bdc11e6cf924510000000049454e44ae426082|} FROM XZ文件记录 WHERE 编号 = 'TZ工程202612-001';
INSERT INTO XZ文件流转路径 (文件ID, 部门, 岗位, 顺序, 是否主送, 显示收件人, 部门主管审批)
  SELECT UniqueID, 'D01', 'P0103', 0, 0, 0, 0 FROM XZ文件记录 WHERE 编号 = 'TZ工程202612-001';
INSERT INTO XZ文件流转路径 (文件ID, 部门, 岗位, 顺序, 是否主送, 显示收件人, 部门主管审批)
  SELECT UniqueID, 'D02', 'P0201', 0, 0, 0, 0 FROM XZ文件记录 WHERE 编号 = 'TZ工程202612-001';
INSERT INTO XZ文件流转情况 (文件ID, 部门, 岗位, 顺序, 是否主送, 是否查阅, 盖章环节, 送达时间)
  SELECT UniqueID, 'D02', 'P0202', -1, 1, 0, 1, '2026-12-02 09:30:00' FROM XZ文件记录 WHERE 编号 = 'TZ工程202612-001';
INSERT INTO XZ文件流转情况 (文件ID, 部门, 岗位, 顺序, 是否主送, 是否查阅, 送达时间, CzyDH, updatedate)
  SELECT UniqueID, 'D01', 'P0103', 0, 0, 1, '2026-12-02 09:30:00', '0101', '2026-12-02 00:00:00' FROM XZ文件记录 WHERE 编号 = 'TZ工程202612-001';
INSERT INTO XZ文件流转情况 (文件ID, 部门, 岗位, 顺序, 是否主送, 是否查阅, 送达时间, CzyDH, updatedate)
  SELECT UniqueID, 'D02', 'P0201', 0, 0, 0, '2026-12-02 09:30:00', '0101', '2026-12-02 00:00:00' FROM XZ文件记录 WHERE 编号 = 'TZ工程202612-001';

-- An inspection report the dispatcher has begun for an abnormal result, with a photograph list.
INSERT INTO XZ文件记录 (文头, 年, 月, 日, 编号, 流水号, 文件类型, 审批文件, 是否通知, 是否公告, 文件标题, 模板类型, 文件内容, 部门, 岗位, 是否回复, 是否发送, 是否作废, 是否结束, 拟稿人, 拟稿日期, 紧急程度, 到期日期, 印章名称, 流转类型, 允许修改, 收件岗位, CzyDH, updatedate)
  VALUES ('YC', 2026, 12, 10, 'YC工程202612-001', 1, 'YCBG', 1, 0, 0, '翠湖花园3栋屋面防水检查不合格', 'RTF', {UTF16LE|{\rtf1\ansi\ansicpg936\deff0\deflang1033\deflangfe2052{\fonttbl{\f0\fnil\fcharset134 \'cb\'ce\'cc\'e5;}}
\viewkind4\uc1\pard\qc\lang2052\b\f0\fs32 \'b9\'a4\'b3\'cc\'bc\'ec\'b2\'e9\'d2\'ec\'b3\'a3\'b1\'a8\'b8\'e6\b0\fs24
\par \pard \'bc\'ec\'b2\'e9\'cf\'ee\'c4\'bf\'a3\'ba\'ce\'dd\'c3\'e6\'b7\'c0\'cb\'ae
\par \'d2\'ec\'b3\'a3\'c7\'e9\'bf\'f6\'a3\'ba3\'b6\'b0\'b6\'ab\'b2\'e0\'c5\'ae\'b6\'f9\'c7\'bd\'b8\'f9\'b2\'bf\'c9\'f8\'cb\'ae
\par \'b4\'a6\'c0\'ed\'d2\'e2\'bc\'fb\'a3\'ba\'c7\'eb\'ca\'a9\'b9\'a4\'b5\'a5\'ce\'bb\'b7\'b5\'d0\'de\'ba\'f3\'b8\'b4\'b2\'e9\'a1\'a3
\par }|}, 'D01', 'P0103', 0, 0, 0, 0, '0103', {TODAY-3d}, '紧急', NULL, '工程部业务章', '多级', 0, 'P0101', '0103', {NOW-3d});
INSERT INTO XZ文件附件 (行政文件ID, 附件标题, 扩展名, 附件内容, 模板附件, 编辑人, CzyDH, updatedate)
  SELECT UniqueID, '现场照片说明', 'txt', {UTF8|照片编号　拍摄位置　说明
1　东侧女儿墙　渗水痕迹
|}, 1, '0103', '0103', {NOW-3d} FROM XZ文件记录 WHERE 编号 = 'YC工程202612-001';
INSERT INTO XZ文件流转路径 (文件ID, 部门, 岗位, 顺序, 是否主送, 显示收件人, 部门主管审批)
  SELECT UniqueID, 'D01', 'P0103', 1, 0, 0, 0 FROM XZ文件记录 WHERE 编号 = 'YC工程202612-001';
INSERT INTO XZ文件流转路径 (文件ID, 部门, 岗位, 顺序, 是否主送, 显示收件人, 部门主管审批)
  SELECT UniqueID, 'D01', 'P0101', 2, 1, 1, 0 FROM XZ文件记录 WHERE 编号 = 'YC工程202612-001';

-- A route the dispatcher keeps for requests, and one everybody may use.
INSERT INTO XZ自定义流转路径设置 (工号, 路径名称, 单级) VALUES ('0103', '工程请示', 0);
INSERT INTO XZ自定义流转路径详细 (LJID, 序号, 部门编号, 部门名称, 岗位编号, 岗位名称, 审批人, 审批人Eng)
  SELECT ID, 1, 'D01', '工程部', 'P0101', '工程部经理', '王建国', 'Wang Jianguo' FROM XZ自定义流转路径设置 WHERE 工号 = '0103' AND 路径名称 = '工程请示';
INSERT INTO XZ自定义流转路径详细 (LJID, 序号, 部门编号, 部门名称, 岗位编号, 岗位名称, 审批人, 审批人Eng)
  SELECT ID, 2, 'D02', '客户服务部', 'P0201', '客服专员', '赵磊', 'Zhao Lei' FROM XZ自定义流转路径设置 WHERE 工号 = '0103' AND 路径名称 = '工程请示';
INSERT INTO XZ自定义流转路径设置 (工号, 路径名称, 单级) VALUES ('00000000', '全体部门', 1);
INSERT INTO XZ自定义流转路径详细 (LJID, 序号, 部门编号, 部门名称, 岗位编号, 岗位名称, 审批人, 审批人Eng)
  SELECT ID, 1, 'D01', '工程部', 'P0101', '工程部经理', '王建国', 'Wang Jianguo' FROM XZ自定义流转路径设置 WHERE 工号 = '00000000' AND 路径名称 = '全体部门';
INSERT INTO XZ自定义流转路径详细 (LJID, 序号, 部门编号, 部门名称, 岗位编号, 岗位名称, 审批人, 审批人Eng)
  SELECT ID, 2, 'D02', '客户服务部', 'P0201', '客服专员', '赵磊', 'Zhao Lei' FROM XZ自定义流转路径设置 WHERE 工号 = '00000000' AND 路径名称 = '全体部门';
