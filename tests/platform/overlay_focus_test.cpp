// A panel laid over its window gives the keys back to what opened it as it closes, also after its
// window was hidden and shown again meanwhile (the work area does so as another window is
// maximised in front of it and closed again) and the keys were in another window.
#include "platform/keys.h"
#include "support/db_fixture.h"
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

namespace {

class OverlayFocusTest : public UiTest {};

} // namespace

TEST_F(OverlayFocusTest, APanelClosedAfterItsWindowWasHiddenAndShownGivesTheKeysBackToItsOpener)
{
    QWidget main;
    main.resize(600, 400);
    auto* window = new QWidget(&main);
    window->setGeometry(0, 0, 300, 400);
    auto* layout = new QVBoxLayout(window);
    auto* first = new QLineEdit;
    auto* opener = new QPushButton("open");
    layout->addWidget(first);
    layout->addWidget(opener);
    auto* panel = new QWidget(window);
    auto* inPanel = new QLineEdit(panel);
    auto* close = new QPushButton("close", panel);
    (new QVBoxLayout(panel))->addWidget(inPanel);
    panel->layout()->addWidget(close);
    panel->setGeometry(20, 20, 200, 100);
    panel->hide();
    QObject::connect(opener, &QPushButton::clicked, panel, [panel, close] { Keys::showPanel(panel, close); });
    QObject::connect(close, &QPushButton::clicked, panel, &QWidget::hide);
    auto* other = new QLineEdit(&main);   // another window's box
    other->setGeometry(320, 0, 200, 30);
    main.show();
    QApplication::setActiveWindow(&main);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));

    opener->setFocus();
    QTest::keyClick(opener, Qt::Key_Space);
    ASSERT_TRUE(panel->isVisible());
    ASSERT_TRUE(panel->isAncestorOf(QApplication::focusWidget()));

    // The keys go to another window; this one is hidden and shown again behind it.
    other->setFocus();
    window->hide();
    window->show();
    EXPECT_EQ(QApplication::focusWidget(), other) << "a window shown again behind took the keys";
    // Back in the panel, it is closed by its own button.
    close->setFocus();
    QTest::keyClick(close, Qt::Key_Space);
    EXPECT_FALSE(panel->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), opener);
}
