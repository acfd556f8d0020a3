/*
 * Answers questions about staff, posts and rights by querying the caller's connection and turning
 * the rows into plain values. Nothing is kept between calls, so each one sees the tables as they
 * are at that moment. Codes and dates travel as bound parameters; the SQL text itself varies only
 * by an optional condition and by the number of placeholders.
 */
#include "app/staff_store.h"
#include "platform/db.h"

QString PostEntry::listText() const
{
    // Positions 3 and 5 are the department and post names in the order currentPosts() fills; a
    // change there must be followed here.
    return fields.value(3) + " " + fields.value(5) + (mainPost ? QStringLiteral("(主要)") : QStringLiteral("(兼职)"));
}

bool StaffStore::passwordMatches(Connection& c, const QString& userCode, const QString& password)
{
    return !c.query(QStringLiteral("SELECT 工号 FROM 员工档案 WHERE 工号 = ? AND 帐号密码 = ?"), {userCode, password})
                .isEmpty();
}

QList<PostEntry> StaffStore::currentPosts(Connection& c, const QString& userCode, const QString& postCode)
{
    // The joins are inner ones, so a post whose department, category or staff record is missing
    // does not appear at all.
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
    // Null and empty differ: a null post code asks for all posts, while an empty one that is not
    // null is compared as a code.
    if (!postCode.isNull()) {
        sql += QStringLiteral(" AND 岗位员工new.岗位代号 = ?");
        params << postCode;
    }
    // The main post first, then by code, so the list reads the same every time.
    sql += QStringLiteral(" ORDER BY 岗位员工new.主要岗位 DESC, 岗位信息new.岗位代号");
    const RecordSet rs = c.query(sql, params);
    QList<PostEntry> out;
    for (int r = 0; r < rs.count(); ++r) {
        PostEntry e;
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

QList<MenuRight> StaffStore::menuRights(Connection& c, const QString& postCode)
{
    const RecordSet rs = c.query(QStringLiteral(
        "SELECT DISTINCT 岗位权限设置.ID, 岗位权限设置.组代号, 岗位权限设置.岗位代号, 岗位权限设置.授权,"
        " GroupPrivilege.FormName, GroupPrivilege.Popedom"
        " FROM 岗位权限设置 INNER JOIN GroupPrivilege ON 岗位权限设置.组代号 = GroupPrivilege.GroupID"
        " WHERE 岗位权限设置.授权 = 1 AND 岗位权限设置.岗位代号 = ?"
        " ORDER BY GroupPrivilege.Popedom"),
        {postCode});
    QList<MenuRight> out;
    for (int r = 0; r < rs.count(); ++r) {
        MenuRight right;
        // Recorded separately because a null Popedom would otherwise look like a plain "not
        // enabled". The ascending order puts 0 before 1, so when two rows name one item the
        // enabling row comes later.
        right.complete = !rs.isNull(r, "FormName") && !rs.isNull(r, "Popedom");
        right.formName = rs.text(r, "FormName");
        right.enabled = rs.toInt(r, "Popedom") != 0;
        out << right;
    }
    return out;
}

QStringList StaffStore::delegatedPosts(Connection& c, const QString& type, const QStringList& posts, const QDate& day)
{
    // Without posts the condition would become "IN ()", which standard SQL does not allow.
    if (posts.isEmpty())
        return {};
    QStringList marks;
    QVariantList params;
    const QDateTime start(day, QTime(0, 0));
    // The values must follow the order of the placeholders: the day's midnight twice, the type,
    // then the posts. Two posts give "?, ?" and five values. A delegation ending at this midnight
    // is already over.
    params << start << start << type;
    for (const QString& p : posts) {
        marks << "?";
        params << p;
    }
    const RecordSet rs = c.query(
        "SELECT 岗位 FROM 权限委托设置 WHERE 委托开始日期 <= ? AND 委托结束日期 > ? AND 委托类型 = ?"
        " AND 受委托岗位 IN (" + marks.join(", ") + ") ORDER BY ID",
        params);
    // A post delegated by two matching rows appears twice.
    QStringList out;
    for (int r = 0; r < rs.count(); ++r)
        out << rs.text(r, "岗位");
    return out;
}

bool StaffStore::hasSpecialRight(Connection& c, const QString& type, const QString& deptCode, const QString& postCode)
{
    return c.scalar("SELECT COUNT(*) FROM 专项审核权限表 WHERE 类型 = ? AND 部门代号 = ? AND 岗位代号 = ?",
                    {type, deptCode, postCode})
               .toInt()
        > 0;
}
