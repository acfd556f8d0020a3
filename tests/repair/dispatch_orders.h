#pragma once
// Repair order rows for the dispatch and confirmation tests.
#include "app/globals.h"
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

// The superior dispatcher of 工程部 logged in, with a repairman of 翠湖花园, and an order handed up
// to him (00000001).
inline void handedUpToTheDispatcher()
{
    setIdentity({"0103", "张伟", "D01", "工程部", "P0103", "派工调度员", "C1", "职能部门", "G2", "操作岗"});
    for (const char* sql :
         {"INSERT INTO 员工档案 (工号, 姓名) VALUES ('0103', '张伟')", "INSERT INTO 员工档案 (工号, 姓名) VALUES ('0104', '刘洋')",
          "INSERT INTO 岗位信息new (岗位代号, 岗位名称, 职能部门代号, 工号) VALUES ('P0103', '派工调度员', 'D01', '0103')",
          "INSERT INTO 设置管理处 (GYD_DH, Gyd_name, GYD_DZ, GYD_TEL, 对应部门代号)"
          " VALUES ('01', '翠湖花园管理处', '翠湖路88号', '0571-88880001', 'D01')",
          "INSERT INTO PG维修人员 (管理处, 工号, 姓名, 岗位) VALUES ('01', '0104', '刘洋', '维修工')"})
        gConn.execute(QString::fromUtf8(sql));
    add("00000001", {{"上级派工", 1}, {"提交上级派工日期", at(13, 8)}});
}

}
