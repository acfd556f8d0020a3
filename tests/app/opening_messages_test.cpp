// A message a window raises while it opens (a failed first read, or what its opening finds) is
// that window's: the box shows with the window placed in the work area, in front and active, the
// main window's title naming it, and after the box the window keeps the front and the keys, never
// on a button that ends. Every window of the menu is opened over another one in front (报修统计,
// maximised), once with the database working and once with every read failing, and with every read
// failing over a window that is not maximised.
#include "child_windows.h"
#include "app/globals.h"
#include <QAbstractButton>
#include <QMessageBox>
#include <QSqlDriver>
#include <sqlite3.h>

using children::ManagerChildWindowsTest;

namespace {

const QStringList kEnding = {"退出", "关闭", "取消", "删除", "作废", "退出系统", "注销"};

// The program's own boxes, shown as the program shows them, answered by Enter as they open; what
// the clerk sees behind each is kept: the child window in front and the main window's title.
class BoxesAsSeen {
public:
    struct Seen {
        QString text;
        QPointer<QMdiSubWindow> front;   // the active child window, when it is the top one
        QString mainTitle;
        bool maximised = false;
    };

    BoxesAsSeen(MainWindow* w, std::shared_ptr<DialogHandler> scripted) : m_main(w), m_scripted(std::move(scripted))
    {
        setDialogHandler(nullptr);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { answerOpenBox(); });
        m_timer.start(30);
    }
    ~BoxesAsSeen() { setDialogHandler(m_scripted); }
    BoxesAsSeen(const BoxesAsSeen&) = delete;
    BoxesAsSeen& operator=(const BoxesAsSeen&) = delete;

    QList<Seen> seen;

private:
    void answerOpenBox()
    {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || box == m_answered || !box->isVisible())
            return;
        m_answered = box;
        QMdiSubWindow* active = m_main->mdiArea->activeSubWindow();
        QList<QMdiSubWindow*> stack = m_main->mdiArea->subWindowList(QMdiArea::StackingOrder);
        stack.removeIf([](QMdiSubWindow* s) { return !s->isVisible(); });
        seen << Seen{box->text(), active && !stack.isEmpty() && stack.last() == active ? active : nullptr,
                     m_main->windowTitle(), active && active->isMaximized()};
        QTest::keyClick(box->focusWidget() ? box->focusWidget() : box, Qt::Key_Return);
    }

    MainWindow* m_main;
    std::shared_ptr<DialogHandler> m_scripted;
    QTimer m_timer;
    QPointer<QWidget> m_answered;
};

// A clerk of the engineering department, every item of the menu open to her.
class OpeningMessagesTest : public ManagerChildWindowsTest {
protected:
    void SetUp() override
    {
        ManagerChildWindowsTest::SetUp();
        if (w)
            w->enableAllMenuItems();
    }
    void TearDown() override
    {
        readsFail(false);
        ManagerChildWindowsTest::TearDown();
    }

    static sqlite3* sqliteHandle()
    {
        const QVariant v = gConn.database().driver() ? gConn.database().driver()->handle() : QVariant();
        return v.isValid() && qstrcmp(v.typeName(), "sqlite3*") == 0 ? *static_cast<sqlite3* const*>(v.constData()) : nullptr;
    }

    // Every read of the database fails until `fail` is false again: on the server no table is
    // found, on the embedded database every statement is interrupted as it starts.
    void readsFail(bool fail)
    {
        if (testingOnPostgres()) {
            gConn.execute(fail ? QStringLiteral("SET search_path TO no_tables_here") : "SET search_path TO " + pgSchema);
        } else if (sqlite3* h = sqliteHandle()) {
            if (fail)
                sqlite3_progress_handler(h, 1, [](void*) { return 1; }, nullptr);
            else
                sqlite3_progress_handler(h, 0, nullptr, nullptr);
        }
    }
};

}

TEST_F(OpeningMessagesTest, AMessageRaisedAsAWindowOpensShowsWithThatWindowInFrontAndLeavesItTheKeys)
{
    struct Pass {
        bool failing;
        // The window the clerk had in front, and the one in front for opening that one itself.
        QString front, forItself;
        bool maximised;
    };
    const Pass passes[] = {
        {false, "报修统计", "报修接待及派工", true},
        {true, "报修统计", "报修接待及派工", true},
        {true, "维修项目类别设置", "维修项目工时设置", false},
    };
    QStringList spoke;
    int visited = 0;
    for (const Pass& pass : passes)
        for (QAction* item : w->menuItems()) {
            const QString caption = item->objectName();
            if (item->isSeparator() || item->menu() || !Menu::has(caption))
                continue;
            const bool failing = pass.failing;
            SCOPED_TRACE(caption.toStdString() + (failing ? ", every read failing" : ", the database working") + ", over "
                         + pass.front.toStdString());
            QMdiSubWindow* front = open(caption == pass.front ? pass.forItself : pass.front);
            ASSERT_NE(front, nullptr);
            expectWorkingIn(front, "the window in front before");
            ASSERT_EQ(front->isMaximized(), pass.maximised);

            const QList<Form*> openBefore = Forms::openForms();
            QList<BoxesAsSeen::Seen> seen;
            {
                BoxesAsSeen boxes(w, dialogs);
                readsFail(failing);
                ui::chooseMenuItem(item);
                readsFail(false);
                settle();
                seen = boxes.seen;
            }
            Form* opened = nullptr;
            for (Form* f : Forms::openForms())
                if (!openBefore.contains(f))
                    opened = f;
            auto* sub = opened ? qobject_cast<QMdiSubWindow*>(opened->parentWidget()) : nullptr;
            if (!sub) {
                EXPECT_TRUE(seen.isEmpty()) << "a box of a window that did not open: " << seen.first().text.toStdString();
                Forms::unloadAll();
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                continue;
            }
            ++visited;
            if (!seen.isEmpty() && !spoke.contains(caption))
                spoke << caption;
            for (const BoxesAsSeen::Seen& box : seen) {
                SCOPED_TRACE("the box \"" + box.text.toStdString() + "\"");
                EXPECT_EQ(box.front.data(), sub) << "in front: "
                                                 << (box.front ? box.front->windowTitle().toStdString() : "no window of its own");
                // The title names the window in front when it is maximised, and no other.
                if (box.maximised || box.mainTitle.contains('[')) {
                    EXPECT_TRUE(box.mainTitle.contains("[" + sub->windowTitle() + "]")) << box.mainTitle.toStdString();
                }
            }
            // Laid out in its frame as a window opened without a message is.
            EXPECT_EQ(opened->geometry(), sub->contentsRect());
            expectWorkingIn(sub, seen.isEmpty() ? "opened" : "after the messages of its opening");
            // As a window opened without a message: never with the keys on a button that ends.
            const auto* button = qobject_cast<const QAbstractButton*>(QApplication::focusWidget());
            EXPECT_FALSE(button && kEnding.contains(button->text().remove('&').trimmed()))
                << "the keys are on " << children::named(button).toStdString();
            Forms::unloadAll();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            if (HasFatalFailure())
                return;
        }
    EXPECT_GT(visited, 90);
    // The windows whose opening speaks when its reads fail: all that read as they open, the
    // follow-up visits' among them.
    EXPECT_TRUE(spoke.contains("维修任务单回访")) << spoke.join(' ').toStdString();
    EXPECT_GE(spoke.size(), 30) << spoke.join(' ').toStdString();
}
