#pragma once
// A department's whole history of repair orders for the first-fill benchmarks: `orders` orders of
// department D01 spread evenly from `first` to `last`, two in three closed, a seventh with a
// 报修内容 wider than its column and a fiftieth with one of three lines.
#include "platform/db.h"
#include <QDateTime>
#include <QStringList>

inline void fillOrderHistory(int orders, const QDate& first, const QDate& last)
{
    const QStringList contents = {"水龙头漏水", "楼道灯不亮", "门禁刷卡无反应", "窗户关不严"};
    const QString wide = "客厅空调不制冷，外机有异响，业主希望下午上门查看";
    const QString threeLines = "卫生间地漏堵塞\n地面积水\n请尽快处理";
    Transaction t(gConn);
    const QString sql =
        "INSERT INTO PG派工单 (编号, 流水号, 部门编号, 部门名称, 管理处, 报修人, 地址, 联系电话, 报修来源, 报修部位, 报修时间,"
        " 报修内容, 预约时间, 接待人, 派工日期, 派工人, 维修人, 维修开始时间, 是否销单, 销单日期, 维修完成, 是否回访,"
        " 回访时间, 评价, 回访结果)"
        " VALUES (?, ?, 'D01', '工程部', '01', ?, ?, '13905710001', '业户报修', '自用部位', ?, ?, ?, '李秀英', ?, '张伟', '0104', ?,"
        " ?, ?, ?, ?, ?, ?, ?)";
    const QVariant noTime(QMetaType(QMetaType::QDateTime));
    const QVariant noText(QMetaType(QMetaType::QString));
    const qint64 minutes = qint64(first.daysTo(last) + 1) * 24 * 60;
    for (int i = 1; i <= orders; ++i) {
        const QDateTime reported = QDateTime(first, QTime(0, 0)).addSecs(qint64(i) * minutes / orders * 60);
        const QString content = i % 7 == 0 ? wide : i % 50 == 1 ? threeLines : contents[i % contents.size()];
        const bool closed = i % 3 != 0;
        const bool visited = closed && i % 2 == 0;
        gConn.execute(sql, {QString("%1").arg(i, 8, 10, QChar('0')), i, QString("业主%1").arg(i % 5000),
                            QString("翠湖花园%1幢%2室").arg(i % 30 + 1).arg(i % 1800 + 101), reported, content,
                            i % 3 ? QVariant(reported.addSecs(3600)) : noTime, reported.addSecs(600),
                            reported.addSecs(1800), closed ? 1 : 0,
                            closed ? QVariant(QDateTime(reported.date().addDays(1), QTime(0, 0))) : noTime,
                            closed ? QVariant(1) : QVariant(QMetaType(QMetaType::Int)), visited ? 1 : 0,
                            visited ? QVariant(reported.addDays(2)) : noTime, closed ? QVariant("满意") : noText,
                            visited ? QVariant("很满意") : noText});
    }
    t.commit();
}
