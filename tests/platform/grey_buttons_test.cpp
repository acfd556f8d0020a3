// A button shown grey as the mouse is pressed on it does nothing, also where the press itself,
// moving the focus before the button gets it, makes the window enable the button: the release
// then clicks nothing. A live button the press leaves live acts as ever.
#include "support/db_fixture.h"
#include "support/ui_actions.h"
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <functional>

namespace {

class GreyButtonsTest : public UiTest {};

// Calls `then` as the watched control loses the focus.
class OnFocusOut : public QObject {
public:
    OnFocusOut(QWidget* w, std::function<void()> then) : QObject(w), m_then(std::move(then)) { w->installEventFilter(this); }

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::FocusOut)
            m_then();
        return false;
    }

private:
    std::function<void()> m_then;
};

// A window that takes the focus on a click where no control does (as a child window's frame
// does), a box holding the keys, and a button whose state the box's leaving sets.
struct Window {
    QWidget host;
    QLineEdit* box = new QLineEdit;
    QAbstractButton* button = nullptr;
    int clicks = 0;
    explicit Window(QAbstractButton* b) : button(b)
    {
        host.setFocusPolicy(Qt::ClickFocus);
        auto* layout = new QVBoxLayout(&host);
        layout->addWidget(box);
        layout->addWidget(button);
        QObject::connect(button, &QAbstractButton::clicked, [this] { ++clicks; });
        host.resize(300, 160);
        host.show();
    }
};

enum class Delivery { ToTheControl, ThroughItsWindow };

void mouse(QWidget* at, QEvent::Type type, Delivery by)
{
    const QPoint middle = at->rect().center();
    if (by == Delivery::ToTheControl) {
        ui::leftButton(at, type, middle);
        return;
    }
    QWindow* window = at->window()->windowHandle();
    const QPoint inWindow = at->mapTo(at->window(), middle);
    if (type == QEvent::MouseButtonPress)
        QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, inWindow);
    else if (type == QEvent::MouseButtonRelease)
        QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, inWindow);
    else
        QTest::mouseDClick(window, Qt::LeftButton, Qt::NoModifier, inWindow);
}

} // namespace

TEST_F(GreyButtonsTest, AButtonGreyAsItIsPressedDoesNothingThoughThePressEnablesIt)
{
    struct Case {
        const char* name;
        std::function<QAbstractButton*()> make;
        bool twice;   // a double click
        Delivery by;
    };
    const auto push = [] { return static_cast<QAbstractButton*>(new QPushButton("删除")); };
    const auto tool = [] {
        auto* b = new QToolButton;
        b->setText("终止");
        b->setFocusPolicy(Qt::StrongFocus);
        return static_cast<QAbstractButton*>(b);
    };
    const auto check = [] {
        auto* b = new QCheckBox("已审核");
        b->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);   // the mouse on its text
        return static_cast<QAbstractButton*>(b);
    };
    const Case cases[] = {
        {"a push button, clicked", push, false, Delivery::ToTheControl},
        {"a push button, double clicked", push, true, Delivery::ToTheControl},
        {"a push button, clicked through its window", push, false, Delivery::ThroughItsWindow},
        {"a push button, double clicked through its window", push, true, Delivery::ThroughItsWindow},
        {"a tool button, clicked", tool, false, Delivery::ToTheControl},
        {"a check box, clicked", check, false, Delivery::ToTheControl},
        {"a check box, clicked through its window", check, false, Delivery::ThroughItsWindow},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Window w(c.make());
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w.host));
        QAbstractButton* b = w.button;
        b->setEnabled(false);
        new OnFocusOut(w.box, [b] { b->setEnabled(true); });
        w.box->setFocus(Qt::OtherFocusReason);
        ASSERT_TRUE(w.box->hasFocus());

        if (c.twice && c.by == Delivery::ThroughItsWindow) {
            // Press, release, then the second press (a double click) and its release.
            mouse(b, QEvent::MouseButtonDblClick, c.by);
        } else {
            mouse(b, QEvent::MouseButtonPress, c.by);
            ASSERT_TRUE(b->isEnabled()) << "the press moved the focus off the box, which enables the button";
            mouse(b, QEvent::MouseButtonRelease, c.by);
            if (c.twice) {
                mouse(b, QEvent::MouseButtonDblClick, c.by);
                mouse(b, QEvent::MouseButtonRelease, c.by);
            }
        }
        ASSERT_TRUE(b->isEnabled());
        QApplication::processEvents();
        EXPECT_EQ(w.clicks, 0) << "the button was grey when pressed";
        EXPECT_FALSE(b->isChecked());
        EXPECT_FALSE(b->isDown());

        // Live now, the next click is the button's.
        mouse(b, QEvent::MouseButtonPress, c.by);
        mouse(b, QEvent::MouseButtonRelease, c.by);
        QApplication::processEvents();
        EXPECT_EQ(w.clicks, 1) << "a live button acts";
    }
}

// A live button that the press's change of focus greys and enables again was live when pressed:
// it acts.
TEST_F(GreyButtonsTest, ALiveButtonThePressGreysAndEnablesAgainActs)
{
    Window w(new QPushButton("保存"));
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w.host));
    QAbstractButton* b = w.button;
    new OnFocusOut(w.box, [b] {
        b->setEnabled(false);
        b->setEnabled(true);
    });
    for (Delivery by : {Delivery::ToTheControl, Delivery::ThroughItsWindow}) {
        w.clicks = 0;
        w.box->setFocus(Qt::OtherFocusReason);
        ASSERT_TRUE(w.box->hasFocus());
        mouse(b, QEvent::MouseButtonPress, by);
        mouse(b, QEvent::MouseButtonRelease, by);
        QApplication::processEvents();
        EXPECT_EQ(w.clicks, 1) << (by == Delivery::ToTheControl ? "to the control" : "through its window");
    }
}

// A button the program enables as it gives a control the focus in the mouse's name (a click
// handled elsewhere passing the keys on), with no press on its way, is live when next pressed.
TEST_F(GreyButtonsTest, AButtonEnabledAsTheProgramMovesTheFocusIsLiveWhenPressed)
{
    Window w(new QPushButton("删除"));
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w.host));
    QAbstractButton* b = w.button;
    b->setEnabled(false);
    new OnFocusOut(w.box, [b] { b->setEnabled(true); });
    w.box->setFocus(Qt::OtherFocusReason);
    w.host.setFocus(Qt::MouseFocusReason);
    ASSERT_TRUE(b->isEnabled());
    for (Delivery by : {Delivery::ToTheControl, Delivery::ThroughItsWindow}) {
        w.clicks = 0;
        mouse(b, QEvent::MouseButtonPress, by);
        mouse(b, QEvent::MouseButtonRelease, by);
        QApplication::processEvents();
        EXPECT_EQ(w.clicks, 1) << (by == Delivery::ToTheControl ? "to the control" : "through its window");
    }
}
