#pragma once
// The staff, post and rights tables the personnel system keeps, as the shell reads them.
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

class Connection;

// One current post of a user, its ten fields in the order of the login identity.
struct PostEntry {
    QStringList fields;   // user code, name, dept code/name, post code/name, dept category code/name, post category code/name
    bool mainPost = false;
    // "部门 岗位(主要)" or "部门 岗位(兼职)"
    QString listText() const;
};

// One granted right group row of a post: the menu item it names and whether it enables it.
// `complete` is false when the row holds no item name or no truth value.
struct MenuRight {
    QString formName;
    bool enabled = false;
    bool complete = true;
};

namespace StaffStore {
// Whether a staff record has this user code and password (both exactly as given).
bool passwordMatches(Connection& c, const QString& userCode, const QString& password);

// The user's current posts: staff who have not left, in posts they have not left; with a
// post code only that post. The main post first, then by post code.
QList<PostEntry> currentPosts(Connection& c, const QString& userCode, const QString& postCode = QString());

// The granted right rows of a post in the order their truth values sort (a later row wins).
QList<MenuRight> menuRights(Connection& c, const QString& postCode);

// The posts whose rights of this type are delegated on `day` to one of the given posts
// (start day inclusive, end day exclusive), in the order they were set up.
QStringList delegatedPosts(Connection& c, const QString& type, const QStringList& posts, const QDate& day);
// Whether the post holds the special right of this type ("报修接待", "报修统计", …), which
// widens what it sees beyond its own department.
bool hasSpecialRight(Connection& c, const QString& type, const QString& deptCode, const QString& postCode);
}
