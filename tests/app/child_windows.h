#pragma once
// The main window's child windows as a clerk moves among them, for the tests of the work area: the
// menu opens them, the keys and the title bar's buttons move among them, and what the clerk sees
// is checked: the window in front is the active one, holds the keys and names the main window's
// title, and the menu bar's window buttons are its own.
#include "app_fixture.h"
#include "window_changes.h"
#include "support/modals_put_away.h"
#include "support/ui_actions.h"
#include "platform/forms.h"
#include "platform/msgbox.h"
#include <QApplication>
#include <QHash>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QQueue>
#include <QStyle>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

namespace children {

// A control as a failure names it, with the title of the child window it lies in.
QString named(const QWidget* w);

// What keeps `sub` from being the window the clerk works in: not the active child window, not in
// front of the others, the main window's title or the menu bar's window buttons not its own while
// it is maximised, or the keys outside it. Empty when it is.
QStringList frontFaults(QMdiSubWindow* sub);

// The program's own message boxes, shown as the program shows them and answered with the mouse
// as they open: each by the next of `answers` (vbYes, vbNo, vbOK, vbCancel), by Enter when none
// is left. The scripted handler comes back when this goes.
class ShownBoxes {
public:
    ShownBoxes(std::shared_ptr<DialogHandler> scripted, QList<int> answers = {});
    ~ShownBoxes();
    ShownBoxes(const ShownBoxes&) = delete;
    ShownBoxes& operator=(const ShownBoxes&) = delete;
    QStringList texts;
    // The child window in front as each box opened (its title).
    QStringList frontAsAsked;

private:
    void answerOpenBox();
    std::shared_ptr<DialogHandler> m_scripted;
    QQueue<int> m_answers;
    QTimer m_timer;
    QPointer<QWidget> m_answered;
    ModalsPutAway::Held m_answeredHere;   // the boxes are this one's to answer
};

class ChildWindowsTest : public AppTest {
protected:
    void SetUp() override;

    // Lets the deferred hand-overs of the keys run, as the event loop does between two keys: they
    // are posted calls, which the loop runs (with those they post) without waiting for a time;
    // a window closed meanwhile is deleted as the loop deletes it.
    static void settle()
    {
        window_changes::settled();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Opens the menu item's window and gives its frame.
    QMdiSubWindow* open(const QString& item);
    // The window the menu item opened.
    template <class W> W* form(const QString& item) { return dynamic_cast<W*>(opened.value(item).data()); }

    // What the clerk sees: `sub` is the active child window, in front of the others, named by the
    // main window's title when maximized (with the menu bar's window buttons then its own), and
    // holds the keys (on `control` when given).
    void expectWorkingIn(QMdiSubWindow* sub, const QString& after, const QWidget* control = nullptr);

    // Tab pressed `n` times in the window; the control the keys reached.
    static QWidget* tabOn(int n);
    // Tab from where the keys are until they are on `target` or inside it.
    static bool tabTo(QWidget* target, int most = 80);
    // A key as the keyboard sends it, to whatever has the keys.
    static void key(int k, Qt::KeyboardModifiers mods = Qt::NoModifier);
    // Ctrl+Tab as the clerk types it: Ctrl held, Tab, Ctrl let go.
    static void ctrlTab();
    // Ctrl+Tab away from `sub` to the next window and back, `whileAway` run in that one.
    void awayAndBack(QMdiSubWindow* sub, const std::function<void()>& whileAway = {});
    // The main window left for another program's window and activated again (Alt+Tab, a click):
    // the application as a whole told so, as the toolkit tells it when none of its windows is
    // active any more, and then one is again.
    void toAnotherProgramAndBack();
    // A click on one of the window buttons the work area puts into the menu bar for the maximised
    // window (QStyle::SC_MdiNormalButton restores it, SC_MdiCloseButton closes it).
    void clickMenuBarButton(QStyle::SubControl which);

    MainWindow* w = nullptr;
    QHash<QString, QPointer<Form>> opened;
};

// The engineering manager of the demo company, whose offices hold the records the windows act on.
class ManagerChildWindowsTest : public ChildWindowsTest {
protected:
    void SetUp() override;
};

}
