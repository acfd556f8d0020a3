// Every box a user types stored text into stops at its column's size: a window opened from the
// menu (with the panels and pages it holds) and the drafts window the projects open have no typed
// box or text cell without a limit, unless the box is marked as held to no column.
#include "app_fixture.h"
#include "app/draft_handover.h"
#include "platform/forms.h"
#include "support/box_limits.h"
#include <QAction>
#include <QCoreApplication>

class StoredTextLimitsTest : public AppTest {};

TEST_F(StoredTextLimitsTest, EveryTypedBoxOfEveryWindowStopsAtItsColumn)
{
    logIn("0101", "123456");
    MainWindow* main = MainWindow::instance();
    ASSERT_NE(main, nullptr);
    main->enableAllMenuItems();
    Forms::setModalHook([](Form* f) { f->Hide(); });

    QStringList found;
    int windows = 0;
    auto scan = [&](const QString& opened) {
        for (Form* f : Forms::openForms()) {
            if (qobject_cast<LoginWindow*>(f))
                continue;
            ++windows;
            for (const QString& box : boxlimits::unlimitedBoxes(f))
                found << opened + ": " + box;
        }
        Forms::unloadAll();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    for (QAction* item : main->menuItems()) {
        if (item->isSeparator() || !Menu::has(item->objectName()))
            continue;
        main->openItem(item->objectName());
        scan(item->objectName());
    }
    ASSERT_TRUE(DraftHandover::open({}, [](const DraftHandover::Outcome&) {}));
    scan("新建文件");

    EXPECT_GT(windows, 30);
    EXPECT_TRUE(found.isEmpty()) << "boxes without their column's limit:\n" << found.join('\n').toStdString();
}
