#include "repair/settings/settings_fee_item.h"
#include "platform/db.h"
#include "platform/keys.h"
#include "platform/msgbox.h"
#include "repair/settings/settings_common.h"
#include "widgets/box_look.h"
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
using settingsstore::ChargeItem;

namespace {
QString itemText(const ChargeItem& c) { return c.id == 0 ? QString() : c.code + " " + c.name; }
}

FeeItemSettingsWindow::FeeItemSettingsWindow()
{
    setObjectName("frm维修费对应收费项目设置");
    setWindowTitle("维修费对应收费项目设置");

    chargeItemList = new QListWidget;
    chosenItemBox = new QLineEdit;
    lookReadOnly(chosenItemBox);
    confirmButton = new QPushButton("确定");
    cancelButton = new QPushButton("取消");
    auto* chosen = new QHBoxLayout;
    chosen->addWidget(new QLabel("对应项目"));
    chosen->addWidget(chosenItemBox, 1);
    auto* top = new QVBoxLayout(this);
    top->addWidget(chargeItemList, 1);
    top->addLayout(chosen);
    top->addLayout(buttonRow({confirmButton, cancelButton}));

    // The box shows the chosen item; it is never typed into, so nothing is read back.
    m_editor.fields().bind(chosenItemBox, itemText, [](ChargeItem&, const QString&) {});

    // The list becomes current on the focus alone; only an item the user chose (clicked or
    // moved to, which selects it) changes what "确定" marks.
    onListChoice(chargeItemList, this, [this] { chooseListedItem(); });
    connect(confirmButton, &QPushButton::clicked, this, [this] { confirmChoice(); });
    connect(cancelButton, &QPushButton::clicked, this, [this] { Unload(); });
}

void FeeItemSettingsWindow::Form_Load() { listItems(); }

void FeeItemSettingsWindow::listItems()
{
    m_editor.showNew(Mode::NothingChosen);
    const QSignalBlocker block(chargeItemList);
    chargeItemList->clear();
    try {
        m_items = settingsstore::chargeItems(gConn);
    } catch (const DbError& e) {
        m_items.clear();
        reportDbError(e);
        return;
    }
    QListWidgetItem* marked = nullptr;
    for (const ChargeItem& c : m_items) {
        auto* item = new QListWidgetItem(itemText(c));
        item->setData(Qt::UserRole, c.id);
        chargeItemList->addItem(item);
        // Of several marked items the last one listed shows.
        if (c.marked) {
            m_editor.show(Mode::Chosen, c);
            marked = item;
        }
    }
    // The list opens on the marked item, so that taking the focus does not move to the first.
    if (marked) {
        chargeItemList->setCurrentItem(marked);
        chargeItemList->scrollToItem(marked);
    }
}

void FeeItemSettingsWindow::chooseListedItem()
{
    const QListWidgetItem* item = chargeItemList->currentItem();
    if (!item || !item->isSelected())
        return;
    const qint64 id = item->data(Qt::UserRole).toLongLong();
    for (const ChargeItem& c : m_items)
        if (c.id == id)
            m_editor.show(Mode::Chosen, c);
}

void FeeItemSettingsWindow::confirmChoice()
{
    if (m_editor.mode() != Mode::Chosen) {
        MsgBox("请选择维修费对应收费项目");
        return;
    }
    const ChargeItem& chosen = m_editor.record();
    if (MsgBox("确认维修费对应收费项目为" + itemText(chosen) + "?", vbYesNo) != vbYes)
        return;
    try {
        // Exactly one item carries the mark afterwards, or nothing changes; the list as this
        // desk read it must still be the stored one.
        switch (const DeskSave saved = settingsstore::markChargeItem(gConn, m_items, chosen.id)) {
        case DeskSave::Saved:
            for (ChargeItem& c : m_items)
                c.marked = c.id == chosen.id;
            break;
        case DeskSave::Gone:
        case DeskSave::ChangedElsewhere:
            // Listed again as stored, the stored mark shown, the keys on the list to choose again.
            MsgBox(saved == DeskSave::Gone ? "所选收费项目已不存在，请重新选择"
                                           : "收费项目刚被其他用户修改过，已重新读入，请核对后再选择。");
            listItems();
            Keys::onList(chargeItemList);
            break;
        }
    } catch (const DbError& e) {
        reportDbError(e);
    }
}

void FeeItemSettingsWindow::showEvent(QShowEvent* e)
{
    Form::showEvent(e);
    placeInsideWorkArea();
    // The main window's area places its child windows once they are shown.
    QTimer::singleShot(0, this, [this] { placeInsideWorkArea(); });
}

void FeeItemSettingsWindow::placeInsideWorkArea()
{
    QWidget* frame = qobject_cast<QMdiSubWindow*>(parentWidget()) ? parentWidget() : this;
    const QRect area = frame->parentWidget() ? frame->parentWidget()->rect()
                                             : (screen() ? screen()->availableGeometry() : QRect());
    if (area.isEmpty())
        return;
    const QRect outer = frame->frameGeometry();
    const QSize border = outer.size() - frame->size();
    const QSize size = outer.size().boundedTo(area.size());
    if (size != outer.size())
        frame->resize(size - border);
    const int x = qBound(area.left(), outer.left(), area.right() + 1 - size.width());
    const int y = qBound(area.top(), outer.top(), area.bottom() + 1 - size.height());
    if (QPoint(x, y) != outer.topLeft())
        frame->move(x, y);
}

REGISTER_MENU_WINDOW("维修费对应收费项目设置", FeeItemSettingsWindow);
