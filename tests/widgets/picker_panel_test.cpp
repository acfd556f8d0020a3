#include "support/db_fixture.h"
#include "support/ui_actions.h"
#include "widgets/picker_panel.h"
#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <memory>

namespace {

// A picker with a box and a button of its own, 200 x 120 at least.
class BoxPicker : public PickerPanel {
public:
    explicit BoxPicker(QWidget* parent) : PickerPanel(parent)
    {
        auto* v = new QVBoxLayout(this);
        box = new QLineEdit(this);
        ok = new QPushButton("确定", this);
        v->addWidget(box);
        v->addWidget(ok);
        setMinimumSize(200, 120);
    }
    QLineEdit* box;
    QPushButton* ok;
};

// A window 600 x 400 with a panel holding a "…" button, and a picker that is the window's child.
class PickerPanelTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        window = std::make_unique<QWidget>();
        window->resize(600, 400);
        panel = new QWidget(window.get());
        panel->setGeometry(0, 0, 600, 400);
        button = new QPushButton("…", panel);
        button->resize(24, 22);
        other = new QLineEdit(window.get());
        other->setGeometry(0, 380, 100, 20);
        picker = new BoxPicker(window.get());
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }
    std::unique_ptr<QWidget> window;
    QWidget* panel = nullptr;
    QPushButton* button = nullptr;
    QLineEdit* other = nullptr;
    BoxPicker* picker = nullptr;
};

}

TEST_F(PickerPanelTest, OpensBelowItsButtonOnTheLeftEdgeAndStaysInTheWindow)
{
    struct Case {
        const char* what;
        int height;      // of the window
        QPoint button;   // in the window
        QPoint picker;   // expected top-left
    } cases[] = {
        {"room below", 400, {100, 50}, {100, 72}},
        {"at the right edge: moved left just enough", 400, {500, 50}, {400, 72}},
        {"at the bottom: above the button", 400, {100, 350}, {100, 230}},
        {"no room above or below: as low as the window allows", 200, {100, 60}, {100, 80}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        picker->hide();
        window->resize(600, c.height);
        panel->resize(600, c.height);
        button->move(c.button);
        picker->openUnder(button);
        ASSERT_TRUE(picker->isVisible());
        EXPECT_EQ(picker->size(), QSize(200, 120));
        EXPECT_EQ(picker->pos(), c.picker);
        EXPECT_TRUE(window->rect().contains(picker->geometry()));
    }
    // The window shrinks below the picker's size: its top-left corner stays in view.
    picker->hide();
    window->resize(150, 100);
    panel->resize(150, 100);
    button->move(100, 50);
    picker->openUnder(button);
    EXPECT_EQ(picker->pos(), QPoint(0, 0));
}

// A panel wider than the room it may take (the window, the part of it on the screen) narrows to
// that room instead of running past its right edge.
TEST_F(PickerPanelTest, APanelWiderThanItsRoomNarrowsToIt)
{
    const QRect screen = button->screen()->availableGeometry();
    const auto text = [](const QRect& r) { return QString("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()); };
    const struct {
        const char* what;
        QRect window;
    } cases[] = {
        {"a window narrower than the panel", QRect(screen.left() + 20, screen.top() + 20, 300, 400)},
        {"a window partly past the screen's right edge", QRect(screen.right() + 1 - 320, screen.top() + 20, 600, 400)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        picker->hide();
        picker->resize(450, 150);
        window->setGeometry(c.window);
        panel->resize(c.window.size());
        QApplication::processEvents();
        const QRect room = QRect(window->mapToGlobal(QPoint(0, 0)), window->size()) & screen;
        ASSERT_LT(room.width(), 450);
        button->move(room.width() - 40, 50);
        picker->openUnder(button);
        const QRect shown(picker->mapToGlobal(QPoint(0, 0)), picker->size());
        EXPECT_EQ(text(shown), text(QRect(room.left(), room.top() + 72, room.width(), 150)));
    }
}

TEST_F(PickerPanelTest, ADialogOpensUnderTheButtonOnTheScreen)
{
    auto dialog = std::make_unique<QWidget>();
    dialog->resize(220, 160);
    button->move(40, 30);
    placeUnder(dialog.get(), button);
    EXPECT_EQ(dialog->pos(), button->mapToGlobal(QPoint(0, button->height())));
    // Near the screen's right edge it moves left, onto the screen.
    const QRect screen = button->screen()->availableGeometry();
    window->move(screen.right() - 120, screen.top());
    QApplication::processEvents();
    button->move(60, 30);
    placeUnder(dialog.get(), button);
    EXPECT_EQ(dialog->x() + dialog->width(), screen.right() + 1);
}

TEST_F(PickerPanelTest, TheFocusGoesInsideAndEscClosesItBackToTheButton)
{
    QSignalSpy dismissed(picker, &PickerPanel::dismissed);
    button->move(10, 10);
    QTest::mouseClick(button, Qt::LeftButton);
    picker->openUnder(button);
    EXPECT_EQ(QApplication::focusWidget(), picker->box);
    QTest::keyClick(picker->box, Qt::Key_Escape);
    EXPECT_FALSE(picker->isVisible());
    EXPECT_EQ(dismissed.count(), 1);
    EXPECT_EQ(QApplication::focusWidget(), button);

    // Esc on the button that opened it closes it too; Esc elsewhere in the window does not.
    picker->openUnder(button);
    QTest::keyClick(other, Qt::Key_Escape);
    EXPECT_TRUE(picker->isVisible());
    QTest::keyClick(button, Qt::Key_Escape);
    EXPECT_FALSE(picker->isVisible());
    // A closed picker leaves Esc alone.
    QTest::keyClick(button, Qt::Key_Escape);
    EXPECT_EQ(dismissed.count(), 2);
}

TEST_F(PickerPanelTest, ClosingTheButtonsPanelOrTheWindowClosesIt)
{
    QSignalSpy dismissed(picker, &PickerPanel::dismissed);
    picker->openUnder(button);
    panel->hide();
    EXPECT_FALSE(picker->isVisible());
    EXPECT_EQ(dismissed.count(), 1);

    // Opened under a button of the window itself, then under the panel's button again.
    panel->show();
    picker->openUnder(other);
    panel->hide();
    EXPECT_TRUE(picker->isVisible());
    panel->show();
    picker->openUnder(button);
    EXPECT_TRUE(picker->isVisible());

    QPointer<BoxPicker> alive(picker);
    window.reset();
    EXPECT_TRUE(alive.isNull());
}

TEST_F(PickerPanelTest, APickerWithoutParentJoinsTheButtonsWindow)
{
    auto* loose = new BoxPicker(nullptr);
    loose->openUnder(button);
    EXPECT_EQ(loose->parentWidget(), window.get());
    EXPECT_FALSE(loose->isWindow());
    EXPECT_EQ(loose->pos(), QPoint(0, 22));
}
