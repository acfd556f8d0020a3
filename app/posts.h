#pragma once
#include "platform/db.h"
#include <QString>
#include <QStringList>

// One current post of a user, its ten fields in the order of the login identity.
struct PostEntry {
    QStringList fields;   // user code, name, dept code/name, post code/name, dept category code/name, post category code/name
    bool mainPost = false;
    // "部门 岗位(主要)" or "部门 岗位(兼职)"
    QString listText() const;
};

// The user's current posts: staff who have not left, in posts they have not left; with a
// post code only that post. The user code is matched as given.
QList<PostEntry> currentPosts(const QString& userCode, const QString& postCode = QString());
