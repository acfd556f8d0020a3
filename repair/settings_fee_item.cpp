/*
 * Lists the charge items with the marked one preselected, and marks another once the user has
 * confirmed it. Form_Load and List1_Click set Text1 and m_itemId together, and Command1_Click
 * works from that pair alone, not from the list's current row. Each time the window is shown, its
 * frame is also shrunk or moved to fit the area around it.
 */
#include "repair/settings_fee_item.h"
#include "platform/db.h"
#include "platform/msgbox.h"
#include "repair/settings_common.h"
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QScreen>
#include <QTimer>
#include <QPushButton>
#include <QVBoxLayout>

using namespace repairsettings;

frm维修费对应收费项目设置::frm维修费对应收费项目设置()
{
    setObjectName("frm维修费对应收费项目设置");
    setWindowTitle("维修费对应收费项目设置");

    List1 = new QListWidget;
    Text1 = new QLineEdit;
    Text1->setReadOnly(true);
    Command1 = new QPushButton("确定");
    Command2 = new QPushButton("取消");
    auto* chosen = new QHBoxLayout;
    chosen->addWidget(new QLabel("对应项目"));
    chosen->addWidget(Text1, 1);
    auto* top = new QVBoxLayout(this);
    top->addWidget(List1, 1);
    top->addLayout(chosen);
    top->addLayout(buttonRow({Command1, Command2}));

    // The list becomes current on the focus alone; only an item the user chose (clicked or
    // moved to, which selects it) changes what "确定" marks.
    onListChoice(List1, this, [this] { List1_Click(); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
}

// The pair is emptied before the read, so after a failed read "确定" finds no id and only asks for a
// choice.
void frm维修费对应收费项目设置::Form_Load()
{
    Text1->clear();
    m_itemId = 0;
    try {
        const QList<settingsstore::ChargeItem> items = settingsstore::chargeItems(gConn);
        QListWidgetItem* marked = nullptr;
        // Holds back the list's signals to the end of the try block, which covers setCurrentItem
        // below as well as the filling.
        const QSignalBlocker block(List1);
        for (const settingsstore::ChargeItem& c : items) {
            const QString text = c.code + " " + c.name;
            auto* item = new QListWidgetItem(text);
            item->setData(Qt::UserRole, c.id);
            List1->addItem(item);
            // With several items marked the last one listed wins; with none, Text1 stays empty and
            // m_itemId 0.
            if (c.marked) {
                Text1->setText(text);
                m_itemId = c.id;
                marked = item;
            }
        }
        // The list opens on the marked item, so that taking the focus does not move to the first.
        if (marked) {
            List1->setCurrentItem(marked);
            List1->scrollToItem(marked);
        }
    } catch (const DbError& e) {
        reportDbError(e);
    }
}

void frm维修费对应收费项目设置::List1_Click()
{
    const QListWidgetItem* item = List1->currentItem();
    if (!item || !item->isSelected())
        return;
    Text1->setText(item->text());
    m_itemId = item->data(Qt::UserRole).toLongLong();
}

void frm维修费对应收费项目设置::Command1_Click()
{
    if (Text1->text().isEmpty() || m_itemId == 0) {
        MsgBox("请选择维修费对应收费项目");
        return;
    }
    if (MsgBox("确认维修费对应收费项目为" + Text1->text() + "?", vbYesNo) != vbYes)
        return;
    try {
        // Exactly one item carries the mark afterwards, or nothing changes.
        if (!settingsstore::markChargeItem(gConn, m_itemId))
            MsgBox("所选收费项目已不存在，请重新选择");
    } catch (const DbError& e) {
        reportDbError(e);
    }
}

void frm维修费对应收费项目设置::Command2_Click() { Unload(); }

void frm维修费对应收费项目设置::showEvent(QShowEvent* e)
{
    Form::showEvent(e);
    placeInsideWorkArea();
    // The main window's area places its child windows once they are shown.
    QTimer::singleShot(0, this, [this] { placeInsideWorkArea(); });
}

void frm维修费对应收费项目设置::placeInsideWorkArea()
{
    // Inside the main window it is the surrounding subwindow that must move, measured against the
    // widget holding it; a window standing alone is measured against the screen.
    QWidget* frame = qobject_cast<QMdiSubWindow*>(parentWidget()) ? parentWidget() : this;
    const QRect area = frame->parentWidget() ? frame->parentWidget()->rect()
                                             : (screen() ? screen()->availableGeometry() : QRect());
    if (area.isEmpty())
        return;
    const QRect outer = frame->frameGeometry();
    // resize() takes a size without the window border, while frameGeometry() includes it. With a
    // 400x340 outer frame, a 10x30 border and an area 300 high, the outer size becomes 400x300 and
    // resize() gets 390x270.
    const QSize border = outer.size() - frame->size();
    const QSize size = outer.size().boundedTo(area.size());
    if (size != outer.size())
        frame->resize(size - border);
    // QRect::right() is left + width - 1, hence the + 1. In an area 800 wide starting at 0, a 400
    // wide window may start at 400 at most, so one at 500 moves back to 400. The size is bounded
    // first, which keeps the upper limit from falling below the lower.
    const int x = qBound(area.left(), outer.left(), area.right() + 1 - size.width());
    const int y = qBound(area.top(), outer.top(), area.bottom() + 1 - size.height());
    if (QPoint(x, y) != outer.topLeft())
        frame->move(x, y);
}

REGISTER_MENU_WINDOW("维修费对应收费项目设置", frm维修费对应收费项目设置);
