// Every window of the menu, opened over reception (opened first, maximised) as a clerk keeps it
// open all day: after a message in the program's own box, Ctrl+Tab away and back, and its restore
// button, it is the active window in front, the title and the window buttons are its own, and the
// keys are on the control the clerk left them on.
#include "child_windows.h"

using children::ChildWindowsTest;
using children::ShownBoxes;

TEST_F(ChildWindowsTest, EveryMenuWindowKeepsTheFrontAndTheKeysThroughAMessageCtrlTabAndARestore)
{
    QMdiSubWindow* reception = open("报修接待及派工");
    ASSERT_NE(reception, nullptr);
    int visited = 0;
    for (QAction* item : w->menuItems()) {
        const QString caption = item->objectName();
        if (item->isSeparator() || item->menu() || !Menu::has(caption) || caption == "报修接待及派工")
            continue;
        SCOPED_TRACE(caption.toStdString());
        QMdiSubWindow* sub = open(caption);
        if (!sub || sub == reception)
            continue;   // a window that is no child of the work area
        ++visited;
        expectWorkingIn(sub, "opened");
        QWidget* left = tabOn(2);
        if (!left || !sub->isAncestorOf(left)) {
            ADD_FAILURE() << "Tab left the window: the keys are on " << children::named(left).toStdString();
            continue;
        }
        {
            ShownBoxes boxes(dialogs);
            MsgBox(QStringLiteral("该计划的这一环节已经审批过了"), vbInformation);
            settle();
            EXPECT_EQ(boxes.frontAsAsked, QStringList{sub->windowTitle()});
        }
        expectWorkingIn(sub, "after a message", left);
        ctrlTab();
        expectWorkingIn(reception, "Ctrl+Tab away");
        ctrlTab();
        expectWorkingIn(sub, "Ctrl+Tab back", left);
        if (sub->isMaximized()) {
            clickMenuBarButton(QStyle::SC_MdiNormalButton);
            settle();
            EXPECT_FALSE(sub->isMaximized()) << "the restore button maximised it again";
            EXPECT_EQ(w->windowTitle(), "Veltrane");
            expectWorkingIn(sub, "restored", left);
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F4, Qt::ControlModifier);
        settle();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (opened.value(caption)) {
            Forms::unloadAll();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            reception = open("报修接待及派工");
        }
        expectWorkingIn(reception, "closed by Ctrl+F4");
        if (HasFatalFailure())
            return;
    }
    EXPECT_GT(visited, 30);
}
