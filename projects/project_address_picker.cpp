/*
 * Turns the addresses of one office into a two-level tree of tickable nodes and gives the ticked
 * ones back as a single string. Filling the offices selects the first one and builds its tree;
 * choosing another office replaces the tree and with it the ticks. Accepting walks the tree,
 * passes the ticked nodes to composeAddress and emits the result through picked. The office is
 * found by its position in the box, so m_offices and the box entries must keep the same order.
 */
#include "projects/project_address_picker.h"
#include "app/db_errors.h"
#include "platform/clock.h"
#include "platform/msgbox.h"
#include "platform/treeview.h"
#include "projects/application_rules.h"
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

namespace application {

ProjectAddressPicker::ProjectAddressPicker(QWidget* parent) : PickerPanel(parent)
{
    setObjectName(QStringLiteral("projectAddressPicker"));
    setStyleSheet(QStringLiteral("#projectAddressPicker { background: rgb(214,254,252); }"));
    heading = new QLabel(QStringLiteral("报修地址"), this);
    heading->setFont(QFont(QStringLiteral("微软雅黑"), 12));
    officeBox = new QComboBox(this);
    tree = new TreeView(this);
    tree->setHeaderHidden(true);
    okButton = new QPushButton(QStringLiteral("确定"), this);
    closeButton = new QPushButton(QStringLiteral("关闭"), this);
    auto* v = new QVBoxLayout(this);
    v->addWidget(heading);
    v->addWidget(officeBox);
    v->addWidget(tree, 1);
    auto* h = new QHBoxLayout;
    h->addStretch(1);
    h->addWidget(okButton);
    h->addWidget(closeButton);
    v->addLayout(h);
    resize(380, 430);
    setMinimumSize(380, 430);
    connect(officeBox, &QComboBox::activated, this, &ProjectAddressPicker::officeChosen);
    connect(okButton, &QPushButton::clicked, this, &ProjectAddressPicker::accept);
    // Enter or a double click on a node ticks it and writes the address as 确定 does.
    pickOnEnter(tree, [this] {
        QTreeWidgetItem* node = tree->currentItem();
        if (!node)
            return false;
        // accept() looks at check states only, so the current node has to be ticked first. Nodes
        // ticked earlier go into the address too.
        node->setCheckState(0, Qt::Checked);
        accept();
        return true;
    });
    connect(closeButton, &QPushButton::clicked, this, &QWidget::hide);
    hide();
}

void ProjectAddressPicker::setOffices(const QList<Office>& offices)
{
    m_offices = offices;
    officeBox->clear();
    for (const Office& o : offices)
        officeBox->addItem(o.entry(), o.commercial ? 1 : 0);
    if (!offices.isEmpty()) {
        officeBox->setCurrentIndex(0);
        // activated comes from the user's choice and not from setCurrentIndex, so the first tree
        // needs this direct call.
        officeChosen();
    }
}

void ProjectAddressPicker::officeChosen()
{
    const int i = officeBox->currentIndex();
    if (i < 0 || i >= m_offices.size())
        return;
    const Office& office = m_offices[i];
    WaitCursor wait;
    // Read before the tree is touched: after a failed query the previous tree and its ticks
    // remain.
    QList<AddressRow> rows;
    try {
        rows = addressRows(gConn, office.code, office.commercial, Clock::today());
    } catch (const DbError& e) {
        reportDbError(e);
        return;
    }
    tree->hide();
    tree->clearNodes();
    // Buildings and rooms share one key space in the tree, and the marks keep them apart:
    // residential building 12 is "$12", a room with key 12 is "@12".
    const QString buildingMark = office.commercial ? QStringLiteral("L") : QStringLiteral("$");
    const QString roomMark = office.commercial ? QStringLiteral("S") : QStringLiteral("@");
    for (const AddressRow& r : rows) {
        const QString key = buildingMark + QString::number(r.building);
        // Rows of one building that come apart (equal addresses) go to the node it already has.
        if (!tree->exists(key))
            tree->addNode(QString(), key, r.buildingText)->setCheckState(0, Qt::Unchecked);
        if (!r.roomKey.isEmpty() && !tree->exists(roomMark + r.roomKey))
            tree->addNode(key, roomMark + r.roomKey, r.roomText)->setCheckState(0, Qt::Unchecked);
    }
    tree->show();
}

void ProjectAddressPicker::accept()
{
    QList<TickedNode> ticked;
    // Parents come before their children, so the address follows the tree's order. A ticked room
    // brings its building's text even if the building itself is not ticked.
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        QTreeWidgetItem* n = *it;
        if (n->checkState(0) != Qt::Checked)
            continue;
        if (n->parent())
            ticked.append({n->parent()->text(0), n->text(0)});
        else
            ticked.append({n->text(0), QString()});
    }
    const QString address = composeAddress(ticked);
    closeForPick([&] { emit picked(address); });
}

}
