#pragma once
// The organisation's posts as the post trees show them (岗位信息new, kept by the organisation
// system). Read only; each function takes the connection it reads.
#include "platform/db.h"
#include <QList>
#include <QString>

namespace OrgLookups {

struct Post {
    QString code, name, holder, holderEnglish;
};
// The current posts of a current department, by post code, each with its holder (the staff row
// of the post's 工号); only posts of a department and a post category that exist.
QList<Post> departmentPosts(Connection& c, const QString& deptCode);
// The statement departmentPosts runs (one bound value: the department code).
QString departmentPostsSql();

}
