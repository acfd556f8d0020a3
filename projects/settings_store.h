#pragma once
// The project settings: categories with their number letters, approval mode and approval
// steps; funding channels; each channel's finance accounts per budget department and category;
// construction inspection items per category and kind. Every function takes the connection it
// works on; failures throw DbError.
#include "platform/db.h"
#include <QList>
#include <QString>
#include <optional>

namespace projects {

// ---- categories (零星工程项目类别)
struct Category {
    qint64 id = 0;
    QString name;      // 类别: other tables name the category by it
    QString letters;   // 字: empty for Null
    bool parallel = false;   // 平行: all steps open at once
};
// In the order they were added.
QList<Category> categories(Connection& c);
std::optional<Category> categoryById(Connection& c, qint64 id);

// ---- approval steps (零星工程立项审批环节设置)
struct ApprovalStep {
    qint64 id = 0;
    QString category;
    int order = 0;        // 序: set once, never renumbered
    QString dept;         // 职能部门编号
    QString deptName;
    QString post;         // 岗位代号
    QString postName;
    QString holderName;   // the post's holder; empty for a vacant post
    bool decides = false; // 决策
};
// The category's steps by 序, with their department, post and holder names; a step whose
// department or post no longer exists is left out.
QList<ApprovalStep> approvalSteps(Connection& c, const QString& category);

}
