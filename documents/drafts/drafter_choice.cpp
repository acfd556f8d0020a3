/*
 * Fills three linked combo boxes from the database and answers which department, post and urgency
 * are chosen. load() has to run first: it keeps the connection and user that chooseDepartment()
 * needs for each later query. A choice in the department box, load() and showStored() all go
 * through chooseDepartment(), which lists the posts and then emits departmentChosen. Row i of
 * deptBox is entry i of m_depts, and the department getters rely on that match.
 */
#include "documents/drafts/drafter_choice.h"
#include "app/db_errors.h"
#include "documents/route_store.h"
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>

DrafterChoice::DrafterChoice(QWidget* parent) : QWidget(parent)
{
    setObjectName("drafterChoice");
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    deptLabel = new QLabel("所属部门", this);
    deptBox = new QComboBox(this);
    postLabel = new QLabel("所属岗位", this);
    postBox = new QComboBox(this);
    urgencyLabel = new QLabel("紧急程度", this);
    urgencyBox = new QComboBox(this);
    for (QComboBox* b : {deptBox, postBox, urgencyBox})
        b->setMinimumContentsLength(10);
    grid->addWidget(deptLabel, 0, 0);
    grid->addWidget(deptBox, 0, 1);
    grid->addWidget(postLabel, 1, 0);
    grid->addWidget(postBox, 1, 1);
    grid->addWidget(urgencyLabel, 2, 0);
    grid->addWidget(urgencyBox, 2, 1);
    grid->setColumnStretch(1, 1);
    // A choice the user makes, also of the entry already shown, is taken again.
    connect(deptBox, &QComboBox::activated, this, &DrafterChoice::chooseDepartment);
}

void DrafterChoice::load(Connection& c, const QString& userCode, const QString& loginDept)
{
    // Just the address is kept, and later department choices query through it, so the connection
    // has to outlive the use of this widget.
    m_conn = &c;
    m_user = userCode;
    m_depts.clear();
    deptBox->clear();
    int chosen = -1;
    for (const routestore::DrafterDepartment& d : routestore::drafterDepartments(c, userCode)) {
        m_depts.append({d.code, d.name, d.abbreviation});
        deptBox->addItem(d.code + QLatin1Char(' ') + d.name);
        // Only the first match counts; chosen is the row just added, so a login department that
        // comes third in the list gives 2.
        if (chosen < 0 && d.code == loginDept)
            chosen = int(m_depts.size()) - 1;
    }
    if (chosen < 0 && !m_depts.isEmpty())
        chosen = 0;
    if (chosen >= 0)
        chooseDepartment(chosen);
    urgencyBox->clear();
    urgencyBox->addItems(routestore::urgencyLevels(c));
    // No levels stored: the box stays empty and the save asks for one.
    if (urgencyBox->count() > 0)
        urgencyBox->setCurrentIndex(0);
}

void DrafterChoice::chooseDepartment(int index)
{
    // Also turns away a choice made before load() has set the connection.
    if (index < 0 || index >= m_depts.size() || !m_conn)
        return;
    // setCurrentIndex() does not emit activated, so this does not call the method again.
    deptBox->setCurrentIndex(index);
    const Dept& d = m_depts[index];
    QList<routes::CodeName> posts;
    try {
        posts = routestore::drafterPosts(*m_conn, m_user, d.code);
    } catch (const DbError& e) {
        reportDbError(e, DbErrorStyle::Description);
        return;
    }
    // A department where the user holds no post any more keeps the post shown before.
    if (!posts.isEmpty()) {
        postBox->clear();
        // The code goes in as item data too: postCode() and showStored() read it from there, while
        // postName() splits the visible text.
        for (const routes::CodeName& p : posts)
            postBox->addItem(p.code + QLatin1Char(' ') + p.name, p.code);
        postBox->setCurrentIndex(0);
    }
    emit departmentChosen(d.code, d.name);
}

void DrafterChoice::showStored(const QString& deptCode, const QString& postCode, const QString& urgency)
{
    for (int i = 0; i < m_depts.size(); ++i)
        if (m_depts[i].code == deptCode) {
            // This can refill postBox, so it has to come before the search for the post below.
            chooseDepartment(i);
            break;
        }
    for (int i = 0; i < postBox->count(); ++i)
        if (postBox->itemData(i).toString() == postCode) {
            postBox->setCurrentIndex(i);
            break;
        }
    int level = urgencyBox->findText(urgency);
    if (level < 0 && !urgency.isEmpty()) {
        // A level no longer offered is still the document's.
        urgencyBox->addItem(urgency);
        level = urgencyBox->count() - 1;
    }
    // An empty urgency that matches no entry leaves level at -1, which clears the choice in the
    // box.
    urgencyBox->setCurrentIndex(level);
}

QString DrafterChoice::deptCode() const
{
    const int i = deptBox->currentIndex();
    return i >= 0 && i < m_depts.size() ? m_depts[i].code : QString();
}

QString DrafterChoice::deptName() const
{
    const int i = deptBox->currentIndex();
    return i >= 0 && i < m_depts.size() ? m_depts[i].name : QString();
}

QString DrafterChoice::deptAbbreviation() const
{
    const int i = deptBox->currentIndex();
    return i >= 0 && i < m_depts.size() ? m_depts[i].abbreviation : QString();
}

QString DrafterChoice::postCode() const { return postBox->currentData().toString(); }

QString DrafterChoice::postName() const { return routes::splitCodeName(postBox->currentText()).name; }

QString DrafterChoice::urgency() const { return urgencyBox->currentText(); }
