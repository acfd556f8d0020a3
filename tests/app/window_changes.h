#pragma once
// A child window's shape changed as the user changes it, and what the user then sees of a panel
// open in it: the window buttons (the title bar's, or the ones the work area puts into the menu
// bar while it is maximised) clicked with the mouse, and the panel judged from outside — shown,
// inside the part of the window in sight, by its box, and the one a key typed on the keyboard
// reaches.
#include "support/over_window.h"
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPointer>
#include <QStyleOptionTitleBar>
#include <QTest>
#include <utility>

namespace window_changes {

// Where a click lands on one of the child window's buttons as the user sees them: those the work
// area puts into the menu bar while it is maximised (SC_MdiMinButton, SC_MdiNormalButton), else
// those of its own title bar (SC_TitleBarMinButton, SC_TitleBarMaxButton, SC_TitleBarNormalButton).
inline std::pair<QWidget*, QPoint> windowButton(QMdiSubWindow* sub, QStyle::SubControl which)
{
    if (sub->isMaximized()) {
        QMenuBar* bar = sub->window()->findChild<QMenuBar*>();
        QWidget* buttons = bar ? bar->cornerWidget(Qt::TopRightCorner) : nullptr;
        if (!buttons || !buttons->isVisible())
            return {nullptr, {}};
        QStyleOptionComplex opt;
        opt.initFrom(buttons);
        opt.subControls = QStyle::SC_MdiMinButton | QStyle::SC_MdiNormalButton | QStyle::SC_MdiCloseButton;
        return {buttons, buttons->style()->subControlRect(QStyle::CC_MdiControls, &opt, which, buttons).center()};
    }
    QStyleOptionTitleBar opt;
    opt.initFrom(sub);
    opt.subControls = QStyle::SC_All;
    opt.titleBarFlags = sub->windowFlags();
    opt.titleBarState = int(sub->windowState());
    const int border = sub->isMinimized() ? 0 : sub->style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, sub);
    opt.rect = QRect(border, border, sub->width() - 2 * border, sub->style()->pixelMetric(QStyle::PM_TitleBarHeight, &opt, sub));
    return {sub, sub->style()->subControlRect(QStyle::CC_TitleBar, &opt, which, sub).center()};
}

// Clicks one of those buttons with the mouse (it over the button first, as a hand moves there);
// false when the window shows no such button.
inline bool clickWindowButton(QMdiSubWindow* sub, QStyle::SubControl which)
{
    const auto [on, pos] = windowButton(sub, which);
    if (!on)
        return false;
    QTest::mouseMove(on, pos);
    QTest::mouseClick(on, Qt::LeftButton, Qt::NoModifier, pos);
    return true;
}

// The events a change left waiting handled, as between two things a user does.
inline void settled()
{
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
}

// The main window minimised to the task bar and shown again from it, as the window manager does.
inline void backFromTheTaskBar(QWidget* main)
{
    main->showMinimized();
    settled();
    main->showNormal();
    main->activateWindow();
}

// The widget a key typed on the keyboard reaches: sent to the top-level window as the window
// system sends it, the first widget it is delivered to.
inline QWidget* keyLandsOn(QWidget* window, Qt::Key key = Qt::Key_Shift)
{
    struct Catch : QObject {
        QPointer<QWidget> on;
        bool eventFilter(QObject* o, QEvent* e) override
        {
            if (e->type() == QEvent::KeyPress && !on && o->isWidgetType())
                on = static_cast<QWidget*>(o);
            return false;
        }
    } seen;
    qApp->installEventFilter(&seen);
    QTest::keyClick(window->windowHandle(), key);
    qApp->removeEventFilter(&seen);
    return seen.on;
}

// What keeps the panel, open in `form`'s child window, from being seen where it belongs: not
// shown, lying past the part of the window in sight (one larger than that part at least begins
// in it), or, when `box` is given, not over or beside it. Empty when it is as it should be.
inline QStringList sightFaults(QWidget* panel, QWidget* form, QWidget* box)
{
    auto* sub = qobject_cast<QMdiSubWindow*>(form->parentWidget());
    if (!panel->isVisible())
        return {"the panel is not shown"};
    QStringList faults;
    const QRect shown = over::globalRect(panel);
    QRect inSight = over::globalRect(form);
    if (sub && sub->mdiArea())
        inSight &= over::globalRect(sub->mdiArea()->viewport());
    const QSize least = panel->minimumSize().expandedTo(panel->minimumSizeHint());
    const bool fits = least.width() <= inSight.width() && least.height() <= inSight.height();
    if (fits ? !inSight.contains(shown) : !inSight.contains(shown.topLeft()))
        faults << QString("the panel at %1,%2 %3x%4 lies past the window's part in sight %5,%6 %7x%8")
                      .arg(shown.x()).arg(shown.y()).arg(shown.width()).arg(shown.height())
                      .arg(inSight.x()).arg(inSight.y()).arg(inSight.width()).arg(inSight.height());
    if (box && box->isVisible() && !shown.intersects(over::globalRect(box).adjusted(-2, -2, 2, 2)))
        faults << "the panel lies away from " + over::named(box);
    return faults;
}

}
