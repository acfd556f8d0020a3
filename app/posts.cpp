/*
 * Reads a user's current posts through the shared connection and turns each row into an entry
 * whose values are found by position. The query fills the positions, and the list text relies on
 * the same order.
 */
#include "app/posts.h"

QString PostEntry::listText() const
{
    // Positions 3 and 5 are the department name and the post name, so reordering the list built in
    // currentPosts() changes this text.
    return fields.value(3) + " " + fields.value(5) + (mainPost ? QStringLiteral("(主要)") : QStringLiteral("(兼职)"));
}

QList<PostEntry> currentPosts(const QString& userCode, const QString& postCode)
{
    // The joins are all inner: a post whose department, category or staff record is missing does
    // not appear.
    QString sql = QStringLiteral(
        "SELECT 员工档案.姓名, 职能部门类别.部门类别代号, 职能部门类别.部门类别名称, 岗位类别.岗位类别编号,"
        " 岗位类别.岗位类别名称, 职能部门new.职能部门编号, 职能部门new.职能部门名称, 岗位信息new.岗位代号,"
        " 岗位信息new.岗位名称, 岗位员工new.主要岗位"
        " FROM 岗位员工new"
        " INNER JOIN 岗位信息new ON 岗位员工new.岗位代号 = 岗位信息new.岗位代号"
        " INNER JOIN 职能部门new ON 岗位信息new.职能部门代号 = 职能部门new.职能部门编号"
        " INNER JOIN 岗位类别 ON 岗位信息new.岗位类别代号 = 岗位类别.岗位类别编号"
        " INNER JOIN 职能部门类别 ON 职能部门new.职能部门类别代号 = 职能部门类别.部门类别代号"
        " INNER JOIN 员工档案 ON 岗位员工new.员工代号 = 员工档案.工号"
        " WHERE 岗位员工new.员工代号 = ? AND 员工档案.离职日期 IS NULL AND 岗位员工new.离岗日期 IS NULL");
    QVariantList params{userCode};
    // Tests for null, not for empty: an empty but non-null code still filters, and then matches
    // only posts whose code is empty.
    if (!postCode.isNull()) {
        sql += QStringLiteral(" AND 岗位员工new.岗位代号 = ?");
        params << postCode;
    }
    // The main post first, then by code, so the list reads the same every time.
    sql += QStringLiteral(" ORDER BY 岗位员工new.主要岗位 DESC, 岗位信息new.岗位代号");
    const RecordSet rs = gConn.query(sql, params);
    QList<PostEntry> out;
    for (int r = 0; r < rs.count(); ++r) {
        PostEntry e;
        // Values are read by column name because the SELECT lists them in another order than the
        // entry needs.
        e.fields = {userCode,
                    rs.text(r, "姓名"),
                    rs.text(r, "职能部门编号"),
                    rs.text(r, "职能部门名称"),
                    rs.text(r, "岗位代号"),
                    rs.text(r, "岗位名称"),
                    rs.text(r, "部门类别代号"),
                    rs.text(r, "部门类别名称"),
                    rs.text(r, "岗位类别编号"),
                    rs.text(r, "岗位类别名称")};
        e.mainPost = rs.toInt(r, "主要岗位") != 0;
        out << e;
    }
    return out;
}
