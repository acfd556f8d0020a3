-- Maintenance orders of 工程部 for this month: two open, one dispatched, one closed and one
-- voided.
INSERT INTO 设备维保单 (维保单编号, Serial_number, 维保日期, 部门, 年月, 设备, 设备名称, 维保人, 维保内容, 派单人, 派单日期, 完成人, 完成日期, 验收人, 维保情况, 销单人, 销单日期, 作废日期)
SELECT o.no, o.serial, o.work, 'D01', CAST(SUBSTR({TODAY}, 1, 4) AS INTEGER) || '年' || CAST(SUBSTR({TODAY}, 6, 2) AS INTEGER) || '月',
       o.eq, e.名称, o.worker, o.content, o.issuer, o.issued, o.doneby, o.done, o.acceptor, o.result, o.closer, o.closed, o.voided
FROM (
  SELECT 'WBD000001' AS no, 1 AS serial, 'EQ10001' AS eq, '刘洋' AS worker, {TODAY} AS work,
         '检查叶轮、机械密封及轴承温升；紧固地脚螺栓。' AS content,
         CAST(NULL AS VARCHAR(50)) AS issuer, CAST(NULL AS TIMESTAMP) AS issued, CAST(NULL AS VARCHAR(50)) AS doneby,
         CAST(NULL AS TIMESTAMP) AS done, CAST(NULL AS VARCHAR(50)) AS acceptor, CAST(NULL AS VARCHAR(500)) AS result,
         CAST(NULL AS VARCHAR(50)) AS closer, CAST(NULL AS TIMESTAMP) AS closed, CAST(NULL AS TIMESTAMP) AS voided
  UNION ALL SELECT 'WBD000002', 2, 'EQ10002', '华力机电维保公司', CAST(NULL AS TIMESTAMP),
         '变频器除尘，检查控制柜接线端子；校验压力传感器。', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL
  UNION ALL SELECT 'WBD000003', 3, 'EQ10004', '陈静', {TODAY},
         '曳引机加油，检查制动器间隙和门机联锁。', '王建国', {TODAY}, NULL, NULL, NULL, NULL, NULL, NULL, NULL
  UNION ALL SELECT 'WBD000004', 4, 'EQ10005', '刘洋', {TODAY},
         '检查钢丝绳磨损，清洁轿厢导轨。', '王建国', {TODAY}, '刘洋', {TODAY}, '王建国',
         '钢丝绳磨损在允许范围内，导轨已清洁加油，运行正常。', '王建国', {TODAY}, NULL
  UNION ALL SELECT 'WBD000005', 5, 'EQ10007', '陈静', CAST(NULL AS TIMESTAMP),
         '更换冷水机组过滤器。', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, {TODAY}
) o JOIN 设备 e ON e.编号 = o.eq;

-- The first and the third came from this month's (later rejected) plan: its lines are ordered.
UPDATE 设备维保单 SET
  维保计划编号 = (SELECT 计划编号 FROM 设备年度维护计划 WHERE Serial_number = 3),
  维保ID = (SELECT l.ID FROM 设备年度养护计划详细 l JOIN 设备年度维护计划 p ON p.计划编号 = l.计划编号
            WHERE p.Serial_number = 3 AND l.设备编号 = 设备维保单.设备),
  维保内容 = (SELECT l.内容 FROM 设备年度养护计划详细 l JOIN 设备年度维护计划 p ON p.计划编号 = l.计划编号
              WHERE p.Serial_number = 3 AND l.设备编号 = 设备维保单.设备)
WHERE 维保单编号 IN ('WBD000001', 'WBD000003');
UPDATE 设备年度养护计划详细 SET 维保单 = 1 WHERE ID IN (SELECT 维保ID FROM 设备维保单 WHERE 维保ID IS NOT NULL);
