#pragma once
// The header fields of a draft that name on whose behalf it is written: the drafter's
// department (the departments of his current posts), his post in that department, and the
// urgency. Choosing a department lists the user's posts there and takes the first; a route
// panel that follows the choice (RoutePanel::followDrafter) moves its department head step.
#include <QList>
#include <QString>
#include <QWidget>

class Connection;
class QComboBox;
class QLabel;

class DrafterChoice : public QWidget {
    Q_OBJECT
public:
    explicit DrafterChoice(QWidget* parent = nullptr);

    // The user's departments (the login department chosen when it is one of them, else the
    // first) with their posts, and the urgency levels (the first chosen). Throws DbError.
    void load(Connection& c, const QString& userCode, const QString& loginDept);
    // A reopened document: its department and post chosen where the lists hold them (the
    // choice stays otherwise), its urgency shown as stored.
    void showStored(const QString& deptCode, const QString& postCode, const QString& urgency);

    QString deptCode() const;
    QString deptName() const;
    // The department's 简称 for document numbers (empty when it has none).
    QString deptAbbreviation() const;
    QString postCode() const;
    QString postName() const;
    QString urgency() const;

    // Captions: 所属部门, 所属岗位, 紧急程度. A list's entries are "code name" (departments,
    // posts) or the level's text.
    QLabel* deptLabel = nullptr;
    QComboBox* deptBox = nullptr;
    QLabel* postLabel = nullptr;
    QComboBox* postBox = nullptr;
    QLabel* urgencyLabel = nullptr;
    QComboBox* urgencyBox = nullptr;

signals:
    // The user (or load) chose a department; the posts are already listed.
    void departmentChosen(const QString& code, const QString& name);

private:
    void chooseDepartment(int index);
    Connection* m_conn = nullptr;
    QString m_user;
    struct Dept {
        QString code, name, abbreviation;
    };
    QList<Dept> m_depts;
};
