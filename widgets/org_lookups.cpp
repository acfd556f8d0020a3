/*
 * Reads one department's current posts with a single bound query and turns each row into a Post.
 */
#include "widgets/org_lookups.h"

namespace OrgLookups {

QString departmentPostsSql()
{
    // departmentPosts() reads these columns by position, in the order of Post's fields. The LEFT
    // JOIN keeps posts without a staff row.
    return QStringLiteral(
        "SELECT p.岗位代号, p.岗位名称, s.姓名, s.英文名"
        " FROM 职能部门new d INNER JOIN 岗位信息new p ON d.职能部门编号 = p.职能部门代号"
        " INNER JOIN 职能部门类别 dc ON d.职能部门类别代号 = dc.部门类别代号"
        " INNER JOIN 岗位类别 pc ON p.岗位类别代号 = pc.岗位类别编号"
        " LEFT JOIN 员工档案 s ON s.工号 = p.工号"
        " WHERE d.职能部门编号 = ? AND d.终止日期 IS NULL AND p.终止日期 IS NULL"
        " ORDER BY p.岗位代号");
}

QList<Post> departmentPosts(Connection& c, const QString& deptCode)
{
    RowCursor r = c.rows(departmentPostsSql(), {deptCode});
    QList<Post> out;
    while (r.next())
        out << Post{r.text(0), r.text(1), r.text(2), r.text(3)};
    return out;
}

}
