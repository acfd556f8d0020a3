/*
 * Shows an office's addresses as a tree and emits the room or unit the user picks. Choosing an
 * office refills the tree: a residential office gets buildings whose rooms are read when first
 * opened, a commercial one gets its buildings and units at once. The first character of a node's
 * key tells what it is: "$" a residential building, "@" a room with its owner, "L" a commercial
 * building, "S" a unit. Clicks and Enter both end in nodeClicked, which gathers the pick and hands
 * it to hidePicked. That closes the panel and sets up a filter for the second half of a double
 * click.
 */
#include "widgets/address_picker.h"
#include "app/db_errors.h"
#include "platform/clock.h"
#include "platform/listitems.h"
#include "platform/msgbox.h"
#include "platform/treeview.h"
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QStyleHints>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {
// Item data role holding a unit node's index into m_units.
constexpr int UnitRole = Qt::UserRole + 21;

// A pick hides the panel at the first click of a double click; the second click would land on
// whatever lies behind it (the list, loading another order). That one click is eaten: a press at
// the picked spot within the double-click time, with its release.
class SecondClickEater : public QObject {
public:
    // Being a child of the host, the filter goes with it if no further click ever comes. The time
    // runs from here, after any owner lookup, so a slow read does not use up the double-click
    // interval.
    SecondClickEater(QWidget* panel, QWidget* host, QPointF at) : QObject(host), m_panel(panel), m_host(host), m_at(at)
    {
        m_since.start();
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        const auto t = e->type();
        if (t != QEvent::MouseButtonPress && t != QEvent::MouseButtonDblClick && t != QEvent::MouseButtonRelease)
            return false;
        // An application-wide filter sees the events of all objects, so those outside the host and
        // its children pass through untouched.
        auto* w = qobject_cast<QWidget*>(o);
        if (!w || !(w == m_host || m_host->isAncestorOf(w)))
            return false;
        // Once a press has been eaten this test is skipped, so its release is swallowed as well
        // even if the panel has reopened meanwhile.
        if (!m_eating && !m_panel->isHidden()) {
            // The panel is open again: its clicks are new ones.
            finish();
            return false;
        }
        const auto* m = static_cast<QMouseEvent*>(e);
        // A release with no eaten press before it belongs to some other click and goes on to its
        // widget.
        if (t == QEvent::MouseButtonRelease) {
            if (!m_eating)
                return false;
            finish();
            return true;
        }
        const int near = QGuiApplication::styleHints()->mouseDoubleClickDistance();
        // The distance is the horizontal plus the vertical offset: a press 3 to the right and 2
        // below the pick counts as 5.
        if (m_since.elapsed() <= QApplication::doubleClickInterval()
            && (m->globalPosition() - m_at).manhattanLength() <= near) {
            m_eating = true;
            return true;
        }
        // The first press that comes too late or too far away is a new click: it passes through,
        // and the filter retires.
        finish();
        return false;
    }

private:
    void finish()
    {
        // Removing the filter first keeps later events from reaching it. Deletion is deferred
        // because this runs inside the object's own eventFilter.
        qApp->removeEventFilter(this);
        deleteLater();
    }
    QWidget* m_panel;
    QWidget* m_host;
    QPointF m_at;
    QElapsedTimer m_since;
    bool m_eating = false;
};
}

AddressPicker::AddressPicker(Connection& c, QWidget* parent) : PickerPanel(parent), m_conn(c)
{
    setObjectName("addressPicker");
    heading = new QLabel(QStringLiteral("报修地址"), this);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    offices = new QComboBox(this);
    tree = new TreeView(this);
    closeButton = new QPushButton(QStringLiteral("关闭"), this);
    auto* v = new QVBoxLayout(this);
    v->addWidget(heading);
    v->addWidget(offices);
    v->addWidget(tree, 1);
    v->addWidget(closeButton, 0, Qt::AlignRight);
    resize(380, 420);
    hide();
    connect(closeButton, &QPushButton::clicked, this, &QWidget::hide);
    // activated fires for the user's choice but not for setCurrentIndex, which is why setOffices
    // and selectOffice call officeChosen themselves. m_deskOffice is set here and in setOffices;
    // selectOffice leaves it alone.
    connect(offices, QOverload<int>::of(&QComboBox::activated), this, [this] {
        m_deskOffice = codeOf(offices->currentText());
        officeChosen();
    });
    connect(tree, &TreeView::NodeClick, this, [this](QTreeWidgetItem* n) { nodeClicked(n); });
    // Enter picks a room or unit as a click does, and opens or closes a building.
    pickOnEnter(tree, [this] {
        QTreeWidgetItem* n = tree->currentItem();
        const QString key = TreeView::key(n);
        if (!key.startsWith('@') && !key.startsWith('S'))
            return false;
        nodeClicked(n);
        return true;
    });
    // A tree view's mouse events arrive at its viewport, so that is the widget to watch for the
    // release position.
    tree->viewport()->installEventFilter(this);
    connect(tree, &TreeView::Expand, this, [this](QTreeWidgetItem* n) {
        if (tree->hasPlaceholder(n))
            loadRooms(n);
    });
}

void AddressPicker::setOffices(const QList<AddressLookups::Office>& list)
{
    offices->clear();
    // m_offices must keep the order of the combo box entries, because currentOffice uses the combo
    // index to look up the list.
    m_offices = list;
    for (const AddressLookups::Office& o : list)
        addCodeName(offices, o.code, o.name);
    m_deskOffice = m_offices.isEmpty() ? QString() : m_offices.first().code;
    if (!m_offices.isEmpty()) {
        offices->setCurrentIndex(0);
        officeChosen();
    }
}

bool AddressPicker::selectOffice(const QString& code)
{
    // If the office is already showing, the tree is left as it is, with its loaded rooms and open
    // nodes.
    if (offices->currentIndex() >= 0 && codeOf(offices->currentText()) == code)
        return true;
    const int i = findCode(offices, code);
    if (i < 0)
        return false;
    offices->setCurrentIndex(i);
    officeChosen();
    return true;
}

std::optional<AddressLookups::Office> AddressPicker::currentOffice() const
{
    const int i = offices->currentIndex();
    if (i < 0 || i >= m_offices.size())
        return std::nullopt;
    return m_offices[i];
}

void AddressPicker::officeChosen()
{
    const auto o = currentOffice();
    if (!o)
        return;
    WaitCursor wait;
    tree->hide();
    tree->clearNodes();
    // Unit nodes store indexes into m_units, so the list and the nodes have to be cleared
    // together.
    m_units.clear();
    m_commercial = o->commercial;
    try {
        const QIcon buildingIcon = style()->standardIcon(QStyle::SP_DirHomeIcon);
        if (!m_commercial) {
            // The placeholder child makes a building expandable before its rooms have been read;
            // the Expand handler looks for it.
            for (const AddressLookups::Building& b : AddressLookups::buildings(m_conn, o->code))
                if (QTreeWidgetItem* n = tree->addNode(QString(), "$" + QString::number(b.id), b.name, buildingIcon))
                    tree->addPlaceholder(n);
        } else {
            // Only buildings, units, letting states, ownerships and tenancies valid today.
            const QDateTime now = Clock::now();
            const QIcon unitIcon = style()->standardIcon(QStyle::SP_FileIcon);
            // One read fetches the units of the whole office, and the loop below deals them out by
            // building id. Units whose building is not listed as valid today are not shown.
            const QList<AddressLookups::Unit> units = AddressLookups::commercialUnits(m_conn, o->code, now);
            for (const AddressLookups::Building& b : AddressLookups::commercialBuildings(m_conn, o->code, now)) {
                const QString key = "L" + QString::number(b.id);
                if (!tree->addNode(QString(), key, b.name, buildingIcon))
                    continue;
                for (const AddressLookups::Unit& u : units) {
                    if (u.buildingId != b.id)
                        continue;
                    QTreeWidgetItem* n = tree->addNode(key, "S" + u.unitId, u.room + " [" + u.letting + "]", unitIcon);
                    if (!n)
                        continue;
                    // The size before the append is the index the unit is about to get: 0 for the
                    // first, 1 for the second.
                    n->setData(0, UnitRole, int(m_units.size()));
                    m_units << u;
                }
            }
        }
    } catch (const DbError& e) {
        // Nodes added before the error stay, and the tree is shown again either way.
        reportDbError(e, DbErrorStyle::NumberLines, QStringLiteral("地址未能读取。"));
    }
    tree->show();
}

void AddressPicker::loadRooms(QTreeWidgetItem* building)
{
    WaitCursor wait;
    // The tree takes no click while it reads, and keeps the focus the keys opened it with.
    const bool focused = tree->hasFocus();
    // Disabling a widget takes its focus away, so the state saved above is needed to give it back
    // at the end.
    tree->setEnabled(false);
    // This goes before setExpanded below, so that an Expand signal from it finds no placeholder
    // and does not load the rooms twice.
    tree->removePlaceholder(building);
    try {
        if (!m_commercial) {
            const QString key = TreeView::key(building);
            const QIcon icon = style()->standardIcon(QStyle::SP_FileIcon);
            // The key "$57" gives building id 57. Each child's key holds the room id, a space and
            // the owner id, which nodeClicked splits again.
            for (const AddressLookups::Room& r : AddressLookups::rooms(m_conn, key.mid(1).toLongLong()))
                tree->addNode(key, "@" + QString::number(r.roomId) + " " + r.ownerId, r.text, icon);
            building->setExpanded(true);
        }
    } catch (const DbError& e) {
        reportDbError(e, DbErrorStyle::NumberLines, QStringLiteral("房间未能读取。"));
    }
    tree->setEnabled(true);
    if (focused)
        tree->setFocus(Qt::OtherFocusReason);
}

void AddressPicker::nodeClicked(QTreeWidgetItem* node)
{
    if (!node || tree->nodeCount() == 0)
        return;
    const QString key = TreeView::key(node);
    if (key.startsWith('$')) {
        bool loaded = false;
        // A child with a key is a real room. A building with none, whether its read failed or
        // found no rooms, is read again at the next click.
        for (int i = 0; i < node->childCount(); ++i)
            loaded = loaded || !TreeView::key(node->child(i)).isEmpty();
        if (!loaded)
            loadRooms(node);
    } else if (key.startsWith('@')) {
        // The owner id follows the first space: "@12 A7" gives "A7".
        const QString ownerId = key.mid(key.indexOf(' ') + 1);
        emit keysDropped();
        try {
            // If the owner is no longer found, nothing is picked and the panel stays open.
            if (const auto o = AddressLookups::owner(m_conn, ownerId))
                hidePicked({o->ownerId, o->roomId, o->name, o->address, o->phone});
        } catch (const DbError& e) {
            reportDbError(e, DbErrorStyle::NumberLines, QStringLiteral("业户未能读取。"));
        }
    } else if (key.startsWith('S')) {
        // A unit without a tenant is picked all the same, with customer number, name and phone
        // left empty.
        const AddressLookups::Unit u = m_units.value(node->data(0, UnitRole).toInt());
        QString unit = node->text(0);
        // Cuts the letting state off the label, so "101 [x]" adds just "101" to the building's
        // name in the address.
        const int bracket = unit.indexOf(" [");
        if (bracket >= 0)
            unit = unit.left(bracket);
        hidePicked({u.customerNo, key.mid(1), u.customerName,
                    (node->parent() ? node->parent()->text(0) : QString()) + unit, u.phone});
    }
}

// Notes where the button was released before the tree handles the event, so hidePicked has the
// spot of the click that made the pick. The event itself is left to the base class.
bool AddressPicker::eventFilter(QObject* o, QEvent* e)
{
    if (o == tree->viewport() && e->type() == QEvent::MouseButtonRelease)
        m_lastRelease = static_cast<QMouseEvent*>(e)->globalPosition();
    return PickerPanel::eventFilter(o, e);
}

void AddressPicker::hidePicked(const AddressPick& a)
{
    closeForPick([&] {
        // The filter is installed before picked is emitted, so it is in place whatever the
        // receivers do. It deletes itself; without a parent there is no host to guard.
        if (parentWidget())
            new SecondClickEater(this, parentWidget(), m_lastRelease);
        emit picked(a);
    });
}
