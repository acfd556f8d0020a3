#pragma once
// Repair order rows for the dispatch and confirmation tests.
#include "platform/db.h"
#include <QDateTime>
#include <QList>
#include <QPair>

namespace testorders {

using Fields = QList<QPair<QString, QVariant>>;

inline QVariant null() { return QVariant(QMetaType(QMetaType::QString)); }

// Inserts a repair order: the given columns over a plain request of 工程部 received at
// 2026-12-13 08:00; returns its ID.
inline qint64 add(const QString& number, const Fields& fields, Connection& c = gConn)
{
    Fields row = {
        {"编号", number},
        {"流水号", number.toInt()},
        {"部门编号", "D01"},
        {"管理处", "01"},
        {"报修人", "张三"},
        {"地址", "翠湖花园1幢101室"},
        {"联系电话", "13800000000"},
        {"报修来源", "业户报修"},
        {"报修部位", "自用部位"},
        {"报修时间", QDateTime(QDate(2026, 12, 13), QTime(8, 0))},
        {"报修内容", "水龙头漏水"},
        {"接待人", "李秀英"},
        {"是否销单", 0},
        {"是否回访", 0},
    };
    for (const auto& f : fields) {
        bool replaced = false;
        for (auto& r : row)
            if (r.first == f.first) {
                r.second = f.second;
                replaced = true;
            }
        if (!replaced)
            row << f;
    }
    return c.insert("PG派工单", row);
}

inline QDateTime at(int day, int hour = 9, int minute = 0)
{
    return QDateTime(QDate(2026, 12, day), QTime(hour, minute));
}

}
