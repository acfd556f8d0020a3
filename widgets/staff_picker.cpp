/*
 * Shows people as a two-level tree and reports the one picked. setStaff keeps the list and builds
 * the nodes, storing in each person's node an index into that list. A click and Enter both end in
 * nodeClicked, which turns the node back into a person through personAt and emits picked by way of
 * closeForPick. List and tree must change together, or the indexes would name other people.
 */
#include "widgets/staff_picker.h"
#include "platform/treeview.h"
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr int PersonRole = Qt::UserRole + 30;   // index into the people, on a person's node
// Serves both as the key of the outside node and as the key suffix of the people under it.
const QString kOutside = QStringLiteral("wuglc");

QIcon groupIcon()
{
    QPixmap p(16, 16);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(QColor(160, 120, 30));
    g.setBrush(QColor(240, 200, 90));
    g.drawRect(1, 4, 14, 10);
    g.drawRect(1, 2, 6, 3);
    return QIcon(p);
}

QIcon personIcon()
{
    QPixmap p(16, 16);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(Qt::NoPen);
    g.setBrush(QColor(40, 110, 190));
    g.drawEllipse(5, 1, 6, 6);
    g.drawRoundedRect(2, 8, 12, 7, 3, 3);
    return QIcon(p);
}
}

StaffPicker::StaffPicker(const QString& headingText, QWidget* parent) : PickerPanel(parent)
{
    setObjectName("StaffPicker");
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(4, 4, 4, 4);
    heading = new QLabel(headingText, this);
    v->addWidget(heading);
    tree = new TreeView(this);
    tree->setHeaderHidden(true);
    v->addWidget(tree, 1);
    closeButton = new QPushButton(QStringLiteral("关闭"), this);
    v->addWidget(closeButton, 0, Qt::AlignRight);
    resize(280, 320);
    connect(closeButton, &QPushButton::clicked, this, [this] { dismiss(); });
    connect(tree, &TreeView::NodeClick, this, [this](QTreeWidgetItem* n) { nodeClicked(n); });
    pickOnEnter(tree, [this] { return nodeClicked(tree->currentItem()); });
}

void StaffPicker::setStaff(const QList<StaffPick>& people, const QString& outsideCaption)
{
    m_people = people;
    tree->clearNodes();
    const QIcon group = groupIcon();
    const QIcon person = personIcon();
    // Added before the people, so it comes first and is there even when nobody is outside a group.
    tree->addNode({}, kOutside, outsideCaption, group);
    for (int i = 0; i < m_people.size(); ++i) {
        const StaffPick& p = m_people[i];
        const QString suffix = p.group.isEmpty() ? kOutside : p.group;
        const QString parent = p.group.isEmpty() ? kOutside : "G" + p.group;
        // The first person of a group creates its node and so decides its caption; groupName of
        // later ones is not used.
        if (!tree->exists(parent))
            tree->addNode({}, parent, p.groupName, group);
        // Person 17 of group 03 gets the key "Y17@03" under "G03". The suffix lets the same person
        // stand in several groups, while a repeat within one group yields the same key.
        if (QTreeWidgetItem* n = tree->addNode(parent, "Y" + p.code + "@" + suffix, p.text(), person))
            n->setData(0, PersonRole, i);
    }
}

const StaffPick* StaffPicker::personAt(const QTreeWidgetItem* node) const
{
    if (!node)
        return nullptr;
    // Group nodes carry no value under this role, so they fail the validity test.
    const QVariant i = node->data(0, PersonRole);
    if (!i.isValid() || i.toInt() < 0 || i.toInt() >= m_people.size())
        return nullptr;
    // Points into m_people, so it holds only until the next setStaff.
    return &m_people[i.toInt()];
}

bool StaffPicker::nodeClicked(QTreeWidgetItem* node)
{
    const StaffPick* p = personAt(node);
    if (!p)
        return false;
    // Copied because a slot connected to picked may call setStaff, which would leave p dangling.
    const StaffPick chosen = *p;
    closeForPick([&] { emit picked(chosen); });
    return true;
}
