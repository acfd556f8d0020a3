#pragma once
#include <Qt>
#include <QString>

// The login identity: set at login, re-login or the launcher hand-over, read by every window.
extern QString gUserCode;           // 工号, or "超级用户"
extern QString gUserName;           // 姓名
extern QString gDeptCode;           // 职能部门编号 of the chosen post
extern QString gDeptName;           // 职能部门名称
extern QString gPostCode;           // 岗位代号
extern QString gPostName;           // 岗位名称
extern QString gDeptCategoryCode;   // 部门类别代号
extern QString gDeptCategoryName;   // 部门类别名称
extern QString gPostCategoryCode;   // 岗位类别编号
extern QString gPostCategoryName;   // 岗位类别名称

extern QString gCompanyName;        // printed on sheet headers
extern QString gCompanyNameEn;
// A description of the open connection (no password); gConn.reopen() reopens it.
extern QString gConnString;
// The launcher's command line; not empty when the launcher started the program.
extern QString gCommandLine;
// "DBConfig"/"Edition" as read at the last connection; kept, not used.
extern QString gDbEdition;
// The hand pointer windows show over their clickable labels (LoadHandCursor).
extern Qt::CursorShape gHandCursor;

// The login identity as one value, handed to the stores so that a test can act as two users.
struct Identity {
    QString userCode, userName, deptCode, deptName, postCode, postName;
    QString deptCategoryCode, deptCategoryName, postCategoryCode, postCategoryName;
    bool isSuperUser() const { return userCode == QStringLiteral("超级用户"); }
};
// The identity of the logged-in user, as the globals hold it now.
Identity currentIdentity();

// Sets all ten identity values in the order of the launcher's command line.
void setIdentity(const QStringList& fields);
QStringList identityFields();
