/*
 * Drives the main window's child windows through simulated keys and clicks, then checks the widget
 * state that results. A test opens windows from the menu, moves between them, and has the active
 * window, stacking order, title and focus compared with the child window it expects. Message boxes
 * raised on the way are answered from a timer, so a test can press a button that opens one and go
 * straight on. Most steps end by settling the event loop, because focus moves through posted calls
 * and a check made earlier would see the old state.
 */
#include "child_windows.h"
#include "day_states.h"
#include "app/main_window.h"
#include "platform/keys.h"
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QStyleOptionComplex>

namespace children {

QString named(const QWidget* w)
{
    if (!w)
        return "nothing";
    QString sub;
    // The walk goes on to the top and overwrites the title each time, so the outermost child
    // window names the control. A child window passed as `w` counts as its own.
    for (const QWidget* a = w; a; a = a->parentWidget())
        if (auto* s = qobject_cast<const QMdiSubWindow*>(a))
            sub = s->windowTitle();
    return (sub.isEmpty() ? QString() : "[" + sub + "] ") + nameOf(w);
}

ShownBoxes::ShownBoxes(std::shared_ptr<DialogHandler> scripted, QList<int> answers)
    : m_scripted(std::move(scripted)), m_answers()
{
    for (int a : answers)
        m_answers.enqueue(a);
    // With no handler set, real boxes open; the timer then finds them from whichever event loop is
    // running while the box waits.
    setDialogHandler(nullptr);
    QObject::connect(&m_timer, &QTimer::timeout, [this] { answerOpenBox(); });
    m_timer.start(40);
}

ShownBoxes::~ShownBoxes() { setDialogHandler(m_scripted); }

void ShownBoxes::answerOpenBox()
{
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box || box == m_answered || !box->isVisible())
        return;
    // Set before the answer goes out, so a later tick that finds the same box still closing does
    // not answer it twice. The pointer clears itself when the box is deleted.
    m_answered = box;
    texts << box->text();
    QMdiSubWindow* front = MainWindow::instance() ? MainWindow::instance()->mdiArea->activeSubWindow() : nullptr;
    QList<QMdiSubWindow*> stack = MainWindow::instance() ? MainWindow::instance()->mdiArea->subWindowList(QMdiArea::StackingOrder)
                                                          : QList<QMdiSubWindow*>();
    stack.removeIf([](QMdiSubWindow* s) { return !s->isVisible(); });
    // A title is recorded only when the active window is also the topmost visible one; with no
    // child window, or when the two disagree, the entry is "?". There is one entry per box, in
    // step with `texts`.
    frontAsAsked << (front && !stack.isEmpty() && stack.last() == front ? front->windowTitle() : QStringLiteral("?"));
    if (m_answers.isEmpty()) {
        QTest::keyClick(box->focusWidget() ? box->focusWidget() : box, Qt::Key_Return);
        return;
    }
    // Answers are used in order: with {vbYes, vbOK} the first box gets Yes, the second OK and a
    // third Enter. Any value other than the three named below presses OK.
    const int answer = m_answers.dequeue();
    const QMessageBox::StandardButton which = answer == vbYes ? QMessageBox::Yes
                                              : answer == vbNo ? QMessageBox::No
                                              : answer == vbCancel ? QMessageBox::Cancel
                                                                   : QMessageBox::Ok;
    QAbstractButton* b = box->button(which);
    ASSERT_NE(b, nullptr) << "no such button in \"" << box->text().toStdString() << "\"";
    QTest::mouseClick(b, Qt::LeftButton);
}

void ChildWindowsTest::SetUp()
{
    AppTest::SetUp();
    w = administratorInFront();
    ASSERT_NE(w, nullptr);
}

QMdiSubWindow* ChildWindowsTest::open(const QString& item)
{
    // The new form is found by comparing the open forms before and after the choice. If the item
    // opens none, the form remembered from an earlier call is used, and null is returned when
    // there is none or it has been deleted.
    const QList<Form*> before = Forms::openForms();
    ui::chooseMenuItem(w->menuItem(item));
    settle();
    for (Form* f : Forms::openForms())
        if (!before.contains(f))
            opened[item] = f;
    return opened.value(item) ? qobject_cast<QMdiSubWindow*>(opened.value(item)->parentWidget()) : nullptr;
}

QStringList frontFaults(QMdiSubWindow* sub)
{
    QStringList faults;
    QMdiArea* area = sub->mdiArea();
    MainWindow* w = MainWindow::instance();
    if (!area || !w)
        return {"no work area"};
    const QString title = sub->windowTitle();
    QMdiSubWindow* active = area->activeSubWindow();
    if (active != sub)
        faults << "active: " + (active ? active->windowTitle() : QStringLiteral("none"));
    QList<QMdiSubWindow*> stack = area->subWindowList(QMdiArea::StackingOrder);
    stack.removeIf([](QMdiSubWindow* s) { return !s->isVisible(); });
    // For an empty stack the index is -1 and value() gives null, so having no visible window is
    // reported as a fault instead of reading out of range.
    if (stack.value(stack.size() - 1) != sub)
        faults << "in front: " + (stack.isEmpty() ? QStringLiteral("none") : stack.last()->windowTitle());
    if (sub->isMaximized()) {
        if (!w->windowTitle().contains("[" + title + "]"))
            faults << "the title says " + w->windowTitle();
        // The window buttons the work area puts into the menu bar for a maximized window.
        QWidget* buttons = w->menuBar()->cornerWidget(Qt::TopRightCorner);
        if (!buttons || !buttons->isVisible())
            faults << "no window buttons in the menu bar";
    } else if (w->windowTitle().contains('[') && !w->windowTitle().contains("[" + title + "]")) {
        // A window that is not maximized need not be in the title, but a bracketed name there must
        // still be its own.
        faults << "the title says " + w->windowTitle();
    }
    QWidget* keys = QApplication::focusWidget();
    // isAncestorOf() is false for the widget itself, so focus resting on the frame and not on a
    // control inside it is a fault too.
    if (!keys || !sub->isAncestorOf(keys))
        faults << "the keys are on " + named(keys);
    return faults;
}

void ChildWindowsTest::expectWorkingIn(QMdiSubWindow* sub, const QString& after, const QWidget* control)
{
    SCOPED_TRACE(after.toStdString());
    ASSERT_NE(sub, nullptr);
    // Each fault is a non-fatal failure, so one run reports them all.
    for (const QString& fault : frontFaults(sub))
        ADD_FAILURE() << fault.toStdString();
    QWidget* keys = QApplication::focusWidget();
    if (control) {
        EXPECT_EQ(keys, control) << "the keys are on " << named(keys).toStdString() << ", not on "
                                 << named(control).toStdString();
    }
}

QWidget* ChildWindowsTest::tabOn(int n)
{
    for (int i = 0; i < n; ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    settle();
    return QApplication::focusWidget();
}

bool ChildWindowsTest::tabTo(QWidget* target, int most)
{
    // Focus is tested before each Tab, so a target that already has the keys gets none. With
    // `most` 2 the order is test, Tab, test, Tab, and the test after the loop judges the last
    // press.
    for (int i = 0; i < most; ++i) {
        QWidget* at = QApplication::focusWidget();
        if (at && (at == target || target->isAncestorOf(at)))
            return true;
        if (!at)
            return false;
        QTest::keyClick(at, Qt::Key_Tab);
        QApplication::processEvents();
    }
    QWidget* at = QApplication::focusWidget();
    return at && (at == target || target->isAncestorOf(at));
}

void ChildWindowsTest::key(int k, Qt::KeyboardModifiers mods)
{
    QWidget* at = QApplication::focusWidget() ? QApplication::focusWidget() : QApplication::activeWindow();
    ASSERT_NE(at, nullptr) << "no window for the key";
    QTest::keyClick(at, Qt::Key(k), mods);
    QApplication::processEvents();
}

void ChildWindowsTest::ctrlTab()
{
    QWidget* at = QApplication::focusWidget();
    ASSERT_NE(at, nullptr);
    QTest::keyPress(at, Qt::Key_Control, Qt::ControlModifier);
    // The focus widget is read afresh for each event, since the Tab may move the keys to another
    // window and the release of Ctrl has to arrive there.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
    QTest::keyRelease(QApplication::focusWidget(), Qt::Key_Control, Qt::NoModifier);
    settle();
}

void ChildWindowsTest::toAnotherProgramAndBack()
{
    QWidget elsewhere;
    elsewhere.setWindowTitle("elsewhere");
    elsewhere.resize(300, 200);
    elsewhere.show();
    elsewhere.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&elsewhere, 2000));
    // `elsewhere` belongs to this same process, so activating it does not make the application
    // inactive; the event is sent by hand to stand for that.
    QEvent left(QEvent::ApplicationDeactivate);
    QCoreApplication::sendEvent(qApp, &left);
    settle();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w, 2000));
    QEvent back(QEvent::ApplicationActivate);
    QCoreApplication::sendEvent(qApp, &back);
    settle();
}

void ChildWindowsTest::awayAndBack(QMdiSubWindow* sub, const std::function<void()>& whileAway)
{
    ctrlTab();
    QMdiSubWindow* other = w->mdiArea->activeSubWindow();
    // Needs a second child window open; otherwise the active one is still `sub` and the test stops
    // here.
    ASSERT_NE(other, sub) << "Ctrl+Tab stayed in " << sub->windowTitle().toStdString();
    expectWorkingIn(other, "Ctrl+Tab away");
    if (whileAway)
        whileAway();
    ctrlTab();
    expectWorkingIn(sub, "Ctrl+Tab back");
}

void ManagerChildWindowsTest::SetUp()
{
    // Calls the base fixture directly, skipping ChildWindowsTest::SetUp(), which would put the
    // administrator's window in `w`.
    AppTest::SetUp();
    logIn("0101", "123456");
    w = MainWindow::instance();
    ASSERT_NE(w, nullptr);
    day::bringToFront(w);
}

void ChildWindowsTest::clickMenuBarButton(QStyle::SubControl which)
{
    QWidget* buttons = w->menuBar()->cornerWidget(Qt::TopRightCorner);
    ASSERT_TRUE(buttons && buttons->isVisible()) << "no window buttons in the menu bar";
    QStyleOptionComplex opt;
    opt.initFrom(buttons);
    // The buttons are parts of one widget, not widgets of their own, so the style is asked where
    // each lies. All three are listed because the style lays them out together, and the rectangle
    // of one depends on which others are present.
    opt.subControls = QStyle::SC_MdiMinButton | QStyle::SC_MdiNormalButton | QStyle::SC_MdiCloseButton;
    const QRect r = buttons->style()->subControlRect(QStyle::CC_MdiControls, &opt, which, buttons);
    ASSERT_TRUE(r.isValid());
    QTest::mouseClick(buttons, Qt::LeftButton, Qt::NoModifier, r.center());
    settle();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}
