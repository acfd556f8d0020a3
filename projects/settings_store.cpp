#include "projects/settings_store.h"

namespace projects {

namespace {

Category categoryFrom(const RecordSet& rs, int r)
{
    Category k;
    k.id = rs.value(r, "ID").toLongLong();
    k.name = rs.text(r, "类别");
    k.letters = rs.text(r, "字");
    k.parallel = rs.toInt(r, "平行") != 0;
    return k;
}

}

QList<Category> categories(Connection& c)
{
    const RecordSet rs = c.query("SELECT ID, 类别, 字, 平行 FROM 零星工程项目类别 ORDER BY ID");
    QList<Category> out;
    for (int r = 0; r < rs.count(); ++r)
        out << categoryFrom(rs, r);
    return out;
}

std::optional<Category> categoryById(Connection& c, qint64 id)
{
    const RecordSet rs = c.query("SELECT ID, 类别, 字, 平行 FROM 零星工程项目类别 WHERE ID = ?", {id});
    if (rs.isEmpty())
        return std::nullopt;
    return categoryFrom(rs, 0);
}

QList<ApprovalStep> approvalSteps(Connection& c, const QString& category)
{
    const RecordSet rs = c.query(
        "SELECT s.ID, s.类别, s.序, s.部门, s.岗位, s.决策, d.职能部门名称, p.岗位名称, e.姓名"
        " FROM 零星工程立项审批环节设置 s"
        " JOIN 职能部门new d ON s.部门 = d.职能部门编号"
        " JOIN 岗位信息new p ON s.岗位 = p.岗位代号"
        " LEFT JOIN 员工档案 e ON p.工号 = e.工号"
        " WHERE s.类别 = ? ORDER BY s.序, s.ID",
        {category});
    QList<ApprovalStep> out;
    for (int r = 0; r < rs.count(); ++r) {
        ApprovalStep s;
        s.id = rs.value(r, "ID").toLongLong();
        s.category = rs.text(r, "类别");
        s.order = rs.toInt(r, "序");
        s.dept = rs.text(r, "部门");
        s.deptName = rs.text(r, "职能部门名称");
        s.post = rs.text(r, "岗位");
        s.postName = rs.text(r, "岗位名称");
        s.holderName = rs.text(r, "姓名");
        s.decides = rs.toInt(r, "决策") != 0;
        out << s;
    }
    return out;
}

}
