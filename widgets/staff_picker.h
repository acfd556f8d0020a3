#pragma once
// A floating tree of people to pick one from: a node per group (an office, a team) with its
// people under it ("工号 姓名 [岗位]"), and one node for the people outside any group. A click on
// a person picks him, and so does Enter; 关闭 and Esc close the panel without a pick.
//
// The host reads the people through its own store and hands them over, so one picker serves the
// repairmen of the repair windows and the staff of the subsystems to come:
//
//     auto* p = new StaffPicker(QStringLiteral("维修人员选择"), this);
//     p->setStaff(staffOf(RepairLookups::allRepairmen(gConn)), QStringLiteral("非项目内维修人员"));
//     connect(staffButton, &QPushButton::clicked, this, [=] { p->openUnder(staffButton); });
//     connect(p, &StaffPicker::picked, this, [this](const StaffPick& s) { repairmanBox->setText(s.text()); });
#include "widgets/picker_panel.h"
#include <QList>
#include <QString>

class QLabel;
class QPushButton;
class QTreeWidgetItem;
class TreeView;

struct StaffPick {
    QString code;        // 工号
    QString name;        // 姓名
    QString post;        // 岗位, as the list shows it
    QString group;       // code of the group (office); empty: outside any group
    QString groupName;   // its name, the text of the group's node
    // "工号 姓名 [岗位]", the person's text in the tree.
    QString text() const { return code + " " + name + " [" + post + "]"; }
};

class StaffPicker : public PickerPanel {
    Q_OBJECT
public:
    StaffPicker(const QString& heading, QWidget* parent = nullptr);

    QLabel* heading = nullptr;
    TreeView* tree = nullptr;
    QPushButton* closeButton = nullptr;   // 关闭

    // The tree becomes these people, in their order: groups appear where their first person
    // does, after the node for people outside any group (`outsideCaption`). A person listed
    // twice in one group shows once.
    void setStaff(const QList<StaffPick>& people, const QString& outsideCaption);
    const QList<StaffPick>& staff() const { return m_people; }

    // The person of a node; nullptr for a group node or none.
    const StaffPick* personAt(const QTreeWidgetItem* node) const;

signals:
    void picked(const StaffPick& person);

private:
    // Picks the node's person; false for a group node or none.
    bool nodeClicked(QTreeWidgetItem* node);
    QList<StaffPick> m_people;
};
