// The plan window among the other windows of the work area: a plan picked in its list, after
// the message box of a refused new plan, leaves the plan window in front with the keyboard.
#include "maintenance/plan_window.h"
#include "plan_fixture.h"
#include <QFrame>
#include <functional>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QRadioButton>
#include <QTimer>

using namespace ui;

namespace {

class PlanFocusTest : public MaintenanceTest {
protected:
    QWidget desk;                 // the main window's work area, as the program frames its windows
    QMdiArea* area = nullptr;
    PlanWindow* w = nullptr;
    QMdiSubWindow* planFrame = nullptr;

    void SetUp() override
    {
        MaintenanceTest::SetUp();
        // This month's plan turned down, and the plan drawn up after it waiting for approval.
        exec("INSERT INTO 设备年度维护计划 (计划编号, 部门, 年度, 年月, 预算, Serial_number, 提交日期, 审批日期, 通过)"
             " VALUES ('YHJHD01202612000002', 'D01', 0, '2026年12月', 100, 2, '2026-12-01 09:00:00', '2026-12-02 09:00:00', 0);\n"
             "INSERT INTO 设备年度维护计划 (计划编号, 部门, 年度, 年月, 预算, Serial_number, 提交日期)"
             " VALUES ('YHJHD01202612000003', 'D01', 0, '2026年12月', 120, 3, '2026-12-04 09:00:00');\n"
             "INSERT INTO 设备年度养护计划详细 (计划编号, 设备编号, 月份, 内容, 费用) VALUES ('YHJHD01202612000002', 'P1', '12月', '清洗', 100);\n"
             "INSERT INTO 设备年度养护计划详细 (计划编号, 设备编号, 月份, 内容, 费用) VALUES ('YHJHD01202612000003', 'P1', '12月', '清洗', 120);\n");
        area = new QMdiArea(&desk);
        area->setActivationOrder(QMdiArea::ActivationHistoryOrder);
        desk.resize(1500, 950);
        area->resize(desk.size());
        desk.show();
        Forms::setMdiArea(area);
    }
    void TearDown() override
    {
        Forms::unloadAll();
        Forms::setMdiArea(nullptr);
        MaintenanceTest::TearDown();
    }
    // 保养单管理 opened first, then the plan window, both in the work area.
    void openWindows()
    {
        ASSERT_TRUE(Menu::open("保养单管理"));
        QApplication::processEvents();
        ASSERT_TRUE(Menu::open("保养计划管理"));
        w = dynamic_cast<PlanWindow*>(Forms::find(typeid(PlanWindow)));
        ASSERT_NE(w, nullptr);
        QApplication::processEvents();
        planFrame = qobject_cast<QMdiSubWindow*>(w->parentWidget());
        ASSERT_NE(planFrame, nullptr);
        ASSERT_EQ(area->subWindowList().size(), 2);
        ASSERT_EQ(area->activeSubWindow(), planFrame);
    }
    // What `act` does with the real message box: `onBox` is called on the box while it is up, at
    // each tick of a short timer, until it goes. The box's text.
    QString withRealBox(const std::function<void()>& act, const std::function<void(QMessageBox*)>& onBox)
    {
        setDialogHandler(nullptr);
        QString told;
        QTimer waiting;   // for the box to come up
        QObject::connect(&waiting, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible())
                return;
            told = box->text();
            onBox(box);
        });
        waiting.start(10);
        act();
        waiting.stop();
        setDialogHandler(dialogs);
        QApplication::processEvents();
        return told;
    }
    // The real message box, answered with Enter; its text.
    QString pressAnsweringWithEnter(QAbstractButton* b)
    {
        return withRealBox([b] { press(b); }, [](QMessageBox* box) {
            // Enter within the box (the window behind may still hold the application's focus on a
            // loaded machine); tried again while the box stays up.
            key(box->focusWidget() ? box->focusWidget() : box, Qt::Key_Return, "\r");
        });
    }
    static std::string titleOf(const QMdiSubWindow* frame) { return frame ? frame->windowTitle().toStdString() : "none"; }
    // The window of the work area that holds the keyboard.
    std::string frameOfFocus() const
    {
        QWidget* f = QApplication::focusWidget();
        for (QWidget* p = f; p; p = p->parentWidget())
            if (auto* sub = qobject_cast<QMdiSubWindow*>(p))
                return titleOf(sub);
        return f ? "outside the windows" : "nowhere";
    }
};

// A double click on a row whose first click reaches the desk before the window system has made
// it the active window (the click that brings it forward): the button's events first, the
// activation after them, then the second half of the double click where the row was.
void doubleClickBeforeActivation(FlexGrid* g, int row, int col)
{
    QWidget* viewport = g->viewport();
    const QPoint at = g->cellRect(row, col).center();
    const QPoint global = viewport->mapToGlobal(at);
    QWidget* desk = viewport->window();
    const auto send = [](QWidget* to, QEvent::Type type, const QPoint& global) {
        const QPointF local(to->mapFromGlobal(global));
        QMouseEvent e(type, local, local, QPointF(global), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QSpontaneKeyEvent::setSpontaneous(&e);
        QApplication::instance()->notify(to, &e);
    };
    // The message gave the keys back to the desk: another window is in front as the click comes.
    QWidget elsewhere;
    elsewhere.resize(100, 100);
    elsewhere.show();
    elsewhere.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&elsewhere, 2000));
    ASSERT_FALSE(desk->isActiveWindow());
    send(viewport, QEvent::MouseButtonPress, global);
    send(viewport, QEvent::MouseButtonRelease, global);
    desk->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(desk, 2000));
    QWidget* under = desk->childAt(desk->mapFromGlobal(global));
    ASSERT_NE(under, nullptr);
    send(under, QEvent::MouseButtonDblClick, global);
    send(under, QEvent::MouseButtonRelease, global);
}

}

// After "…目前不能建新的计划" is dismissed with Enter, a plan double-clicked in the list is shown
// and the plan window stays the active window of the work area, the keyboard within it; the
// window opened before it (保养单管理) stays behind.
TEST_F(PlanFocusTest, APlanPickedAfterTheRefusalKeepsThePlanWindowInFront)
{
    struct Case {
        const char* how;
        bool activatedFirst;   // the window system makes the desk active before the click arrives
    };
    const Case cases[] = {{"activated before the click", true}, {"activated by the click", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        openWindows();
        press(w->monthlyOption);
        choose(w->departmentBox, 0);
        ASSERT_TRUE(w->listPanel->isVisible());
        EXPECT_EQ(pressAnsweringWithEnter(w->newPlanButton), "2026年度有审批中的计划，目前不能建新的计划");
        if (c.activatedFirst)
            doubleClickCell(w->planList, 2, 1);
        else
            doubleClickBeforeActivation(w->planList, 2, 1);
        EXPECT_FALSE(w->listPanel->isVisible());
        EXPECT_EQ(w->planLabel->text(), "计划编号：YHJHD01202612000003        预算额：120.00");
        EXPECT_EQ(titleOf(area->activeSubWindow()), titleOf(planFrame));
        EXPECT_EQ(frameOfFocus(), titleOf(planFrame));
        Forms::unloadAll();
        QApplication::processEvents();
    }
}

// Enter held down on 查询, its repeats reaching the question as it comes up, answers nothing: the
// question waits for a key pressed anew, and no plan is made that the user was not asked about.
TEST_F(PlanFocusTest, AnEnterHeldOnTheQueryLeavesItsQuestionUnanswered)
{
    openWindows();
    press(w->monthlyOption);
    choose(w->departmentBox, 0);
    choose(w->monthBox, 0);
    retype(w->yearBox, "2027");
    w->queryButton->setFocus(Qt::TabFocusReason);
    int repeats = 0;
    bool upAfterRepeats = false;
    const QString asked = withRealBox(
        [&] {
            QTest::keyPress(w->queryButton, Qt::Key_Return);
            QTest::keyRelease(QApplication::focusWidget() ? QApplication::focusWidget() : w, Qt::Key_Return);
        },
        [&](QMessageBox* box) {
            if (repeats < 5) {
                // Where the box's keys go: its default button 是, focused or not yet.
                QWidget* keys = box->focusWidget() ? box->focusWidget() : box->defaultButton();
                QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r", true);
                QSpontaneKeyEvent::setSpontaneous(&repeat);
                QApplication::instance()->notify(keys, &repeat);
                ++repeats;
                return;
            }
            upAfterRepeats = true;
            press(box->button(QMessageBox::No));
        });
    EXPECT_EQ(asked, "未找到计划，是否要新建计划？");
    EXPECT_TRUE(upAfterRepeats) << "the repeats of the held key answered the question";
    EXPECT_EQ(count("SELECT COUNT(*) FROM 设备年度维护计划 WHERE 年月 = '2027年1月'"), 0);
}
