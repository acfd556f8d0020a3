// The reception desk's pickers open under their buttons and close with Esc, and the keys a pick
// brings stay with the request shown, not with the boxes.
#include "../reception_fixture.h"
#include "repair/reception/reception_request_panel.h"
#include "repair/repairman_pick_list.h"
#include "repair/text_box.h"
#include "widgets/address_picker.h"
#include "widgets/datetime_picker.h"
#include "widgets/equipment_picker.h"
#include <QListWidget>
#include <QMap>
#include <QScreen>
#include <QScrollBar>

TEST_F(ReceptionTest, PickersOpenAtTheirButtonsAndCloseWithEscape)
{
    open();
    ReceptionRequestPanel* p = w->requestPanel;
    const struct {
        const char* name;
        QPushButton* button;
        PickerPanel* picker;
    } cases[] = {
        {"address", p->addressButton, w->addressPicker},
        {"repairman", p->repairmanButton, w->repairmanPicker},
        {"request time", p->requestTimeButton, w->timePicker},
        {"appointment", p->appointmentButton, w->timePicker},
        {"equipment", p->equipmentButton, w->equipmentPicker},
    };
    ui::press(p->ownPartOption);   // the address button shows for the own premises
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.picker == w->equipmentPicker)
            ui::press(p->commonPartOption);   // the department's equipment: no owner needed
        ui::press(c.button);
        ASSERT_TRUE(c.picker->isVisible());
        // Opened under this button (placed by the shared rule), inside the window.
        EXPECT_EQ(c.picker->button(), c.button);
        EXPECT_TRUE(w->rect().contains(QRect(c.picker->mapTo(w, QPoint(0, 0)), c.picker->size())));
        ui::key(c.picker, Qt::Key_Escape);
        EXPECT_TRUE(c.picker->isHidden());
    }
    EXPECT_TRUE(dialogs->messages.isEmpty());
}

TEST_F(ReceptionTest, PickedKeysBelongToTheRequestShown)
{
    open();
    ReceptionRequestPanel* p = w->requestPanel;
    ui::press(p->newButton);
    pickAddress("@10101 100001");
    ASSERT_EQ(w->shown().ownerId, "100001");
    ASSERT_EQ(w->shown().roomId, "10101");
    // 取消 goes back to nothing shown; the next new request starts without the keys.
    ui::press(p->newButton);
    EXPECT_EQ(w->mode(), ReceptionWindow::Mode::Empty);
    ui::press(p->newButton);
    EXPECT_EQ(w->shown().ownerId, "");
    EXPECT_EQ(w->shown().roomId, "");
    typeInto(p->requesterBox, "丁一");
    typeInto(p->contentBox, "漏水");
    ui::press(p->saveButton);
    const RecordSet o = order(p->numberBox->text());
    ASSERT_EQ(o.count(), 1);
    EXPECT_TRUE(o.isNull(0, "ZH_ID"));
    EXPECT_TRUE(o.isNull(0, "室ID"));

    // An order shown: a list click elsewhere does not carry its keys over.
    click("00000008");
    EXPECT_EQ(w->shown().ownerId, "100003");
    click("00000002");
    EXPECT_EQ(w->shown().ownerId, "");
    EXPECT_EQ(w->shown().number, "00000002");
}

// The repairman list opened at the right edge of the screen lies on the screen and in the window,
// and shows each entry whole (a post cut at the list's edge reads as running off the screen).
TEST_F(ReceptionTest, TheRepairmanListOpensOnTheScreenWithItsEntriesWhole)
{
    const auto toText = [](const QRect& r) {
        return QString("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
    };
    open();
    ReceptionRequestPanel* p = w->requestPanel;
    const QRect screen = w->screen()->availableGeometry();
    const struct {
        const char* what;
        QRect window;
    } cases[] = {
        {"as wide as the screen", screen},
        {"past the screen's right edge", QRect(screen.right() - 1000, screen.top(), 1280, 780)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        w->setGeometry(c.window);
        QApplication::processEvents();
        ui::press(p->repairmanButton);
        RepairmanPicker* picker = w->repairmanPicker;
        ASSERT_TRUE(picker->isVisible());
        const QRect shown(picker->mapToGlobal(QPoint(0, 0)), picker->size());
        const QRect window(w->mapToGlobal(QPoint(0, 0)), w->size());
        EXPECT_TRUE(screen.contains(shown)) << qPrintable(toText(shown)) << " on " << qPrintable(toText(screen));
        EXPECT_TRUE(window.contains(shown)) << qPrintable(toText(shown)) << " in " << qPrintable(toText(window));
        EXPECT_EQ(picker->list->horizontalScrollBar()->maximum(), 0);
        EXPECT_LE(picker->list->sizeHintForColumn(0), picker->list->viewport()->width());
        ui::key(picker, Qt::Key_Escape);
    }
}

// The posts of the repairman list stand in one column, however long the names before them (a
// worker of two offices names his office too).
TEST_F(ReceptionTest, TheRepairmansPostsStandInOneColumn)
{
    open();
    ui::press(w->requestPanel->repairmanButton);
    QListWidget* list = w->repairmanPicker->list;
    ASSERT_TRUE(list->isVisible());
    const QImage shot = list->viewport()->grab().toImage();
    const qreal dpr = shot.devicePixelRatio();
    // Where the post's text starts: the first ink past a blank of a character's width or more.
    const int blank = list->fontMetrics().horizontalAdvance(QStringLiteral("国"));
    QMap<QString, int> postAt;
    for (int i = 0; i < list->count(); ++i) {
        const QString entry = list->item(i)->text();
        if (!entry.contains('\t') || list->item(i)->isSelected() || list->currentRow() == i)
            continue;
        const QRect r = list->visualItemRect(list->item(i));
        const QRgb back = shot.pixel(int((r.right() - 2) * dpr), int(r.center().y() * dpr));
        int lastInk = -1;
        for (int x = r.left() + 2; x < r.right() - 2; ++x) {
            bool ink = false;
            for (int y = r.top() + 2; y < r.bottom() - 1 && !ink; ++y)
                ink = std::abs(qGray(shot.pixel(int(x * dpr), int(y * dpr))) - qGray(back)) > 60;
            if (!ink)
                continue;
            if (lastInk >= 0 && x - lastInk > blank) {
                postAt[entry] = x;
                break;
            }
            lastInk = x;
        }
    }
    ASSERT_GE(postAt.size(), 2) << "entries with a post in sight";
    for (auto it = postAt.cbegin(); it != postAt.cend(); ++it)
        EXPECT_NEAR(it.value(), postAt.first(), 1) << it.key().toStdString();
}

// The repairman list takes the keys as the other pick lists do: the arrow keys move, Enter (or a
// click) picks; the list closes and the focus goes back to the button beside 维修人员, never on
// to the list's conditions above.
TEST_F(ReceptionTest, TheRepairmanIsPickedByEnterOrClickAndTheFocusStaysBesideIt)
{
    open();
    w->activateWindow();
    ReceptionRequestPanel* p = w->requestPanel;
    click("00000008");
    RepairmanPicker* picker = w->repairmanPicker;
    for (const bool byKeys : {false, true}) {
        SCOPED_TRACE(byKeys ? "Enter" : "click");
        p->repairmanButton->setFocus();
        ui::press(p->repairmanButton);
        ASSERT_TRUE(picker->isVisible());
        QWidget* focused = QApplication::focusWidget();
        ASSERT_EQ(focused, picker->list);
        const QString wanted = byKeys ? "0104 " : "0105 ";
        if (byKeys) {
            const auto at = [picker] { return picker->list->currentItem() ? picker->list->currentItem()->text() : QString(); };
            ui::key(focused, Qt::Key_Home);
            for (int i = 0; i < picker->list->count() && !at().startsWith(wanted); ++i)
                ui::key(focused, Qt::Key_Down);
            ASSERT_TRUE(at().startsWith(wanted));
            ui::key(focused, Qt::Key_Return);
        } else {
            ui::clickItem(picker->list, wanted);
        }
        EXPECT_TRUE(picker->isHidden());
        EXPECT_TRUE(p->repairmanBox->text().startsWith(wanted)) << p->repairmanBox->text().toStdString();
        // The entry shows from its start, the worker's number, however long it is.
        EXPECT_EQ(p->repairmanBox->line()->cursorPosition(), 0);
        EXPECT_EQ(QApplication::focusWidget(), p->repairmanButton)
            << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "none");
    }
    ui::press(p->saveButton);
    EXPECT_EQ(order("00000008").text(0, "维修人"), "0104");
}
