// Every window of the menu worked with the keys alone: Tab walks its controls in the order of
// its layout and no others, Shift+Tab walks them back, a grid and a multi-line box are left by
// Tab, Enter presses the focused button.
#include "app_fixture.h"
#include "support/over_window.h"
#include "support/ui_actions.h"
#include "app/admin_login.h"
#include "app/connection.h"
#include "platform/forms.h"
#include "platform/settings.h"
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>

namespace {

class KeyboardWalkTest : public AppTest {
protected:
    MainWindow* administrator() { return administratorInFront(); }
};

// Seen by the user: some of its points are not under another control.
bool inSight(QWidget* form, QWidget* w)
{
    const QRect r = w->rect();
    if (r.width() < 2 || r.height() < 2 || w->visibleRegion().isEmpty())
        return false;
    const QPoint points[] = {r.center(), r.topLeft() + QPoint(2, 2), r.topRight() + QPoint(-2, 2),
                             r.bottomLeft() + QPoint(2, -2), r.bottomRight() + QPoint(-2, -2)};
    for (const QPoint& p : points) {
        QWidget* at = form->childAt(w->mapTo(form, p));
        if (at && (at == w || w->isAncestorOf(at)))
            return true;
    }
    return false;
}

// Inside a control that is one stop (a grid, a box with parts, a web page).
bool partOfAControl(QWidget* form, const QWidget* w)
{
    for (const QWidget* p = w->parentWidget(); p && p != form; p = p->parentWidget())
        if (qobject_cast<const QAbstractItemView*>(p) || qobject_cast<const QAbstractSpinBox*>(p)
            || qobject_cast<const QComboBox*>(p) || qobject_cast<const QLineEdit*>(p)
            || qobject_cast<const QPlainTextEdit*>(p) || qobject_cast<const QTextEdit*>(p)
            || QByteArray(p->metaObject()->className()).contains("WebEngine"))
            return true;
    return false;
}

// The controls a user sees and can work in the window.
QList<QWidget*> workableControls(QWidget* form)
{
    QList<QWidget*> all;
    for (QWidget* w : form->findChildren<QWidget*>())
        if ((w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && !w->focusProxy() && w->isVisible() && w->isEnabled()
            && !w->isWindow() && !partOfAControl(form, w) && inSight(form, w))
            all << w;
    // A frame holding controls is worked through them.
    QList<QWidget*> out;
    for (QWidget* w : all)
        if (std::none_of(all.begin(), all.end(), [w](QWidget* o) { return o != w && w->isAncestorOf(o); }))
            out << w;
    return out;
}

QWidget* focused(QWidget* form)
{
    QWidget* f = QApplication::focusWidget();
    return f ? f : form->focusWidget();
}

// Presses Tab (or Shift+Tab) where the focus is, as often as it takes to come round; the stops
// in the order reached, from the first.
QList<QWidget*> walk(QWidget* form, bool back, QStringList& faults)
{
    QList<QWidget*> seen;
    for (int i = 0; i < 400; ++i) {
        QWidget* at = focused(form);
        QWidget* target = at ? at : form;
        if (back)
            QTest::keyClick(target, Qt::Key_Backtab, Qt::ShiftModifier);
        else
            QTest::keyClick(target, Qt::Key_Tab);
        QWidget* now = focused(form);
        if (!now || !form->isAncestorOf(now)) {
            faults << QString("Tab from %1 went to %2 outside the window").arg(nameOf(at), nameOf(now));
            return seen;
        }
        if (!seen.isEmpty() && now == at && seen.size() > 1)
            faults << "Tab stayed on " + nameOf(now);
        // What the focus lands on is shown, enabled and in sight at that moment.
        QWidget* stop = now;
        for (QWidget* p = now->parentWidget(); p && p != form; p = p->parentWidget())
            if (qobject_cast<QAbstractItemView*>(p) || qobject_cast<QAbstractSpinBox*>(p) || qobject_cast<QComboBox*>(p))
                stop = p;
        if (!stop->isVisible() || !stop->isEnabled())
            faults << nameOf(stop) + " is hidden or disabled, yet reached";
        else if (!inSight(form, stop))
            faults << nameOf(stop) + " is covered, yet reached";
        if (seen.contains(now))
            return seen.mid(seen.indexOf(now));
        seen << now;
    }
    faults << "Tab never came round";
    return seen;
}

// The stop as the window's controls know it: a grid's editor is its grid.
QWidget* controlOf(QWidget* form, QWidget* w)
{
    for (QWidget* p = w->parentWidget(); p && p != form; p = p->parentWidget())
        if (qobject_cast<QAbstractItemView*>(p) || qobject_cast<QAbstractSpinBox*>(p) || qobject_cast<QComboBox*>(p))
            return p;
    return w;
}

QStringList walkFaults(QWidget* form)
{
    QStringList faults;
    // Multi-line boxes keep their text through Tab.
    QHash<QWidget*, QString> texts;
    for (QPlainTextEdit* e : form->findChildren<QPlainTextEdit*>())
        texts.insert(e, e->toPlainText());
    for (QTextEdit* e : form->findChildren<QTextEdit*>())
        texts.insert(e, e->toPlainText());

    QList<QWidget*> forward = walk(form, false, faults);
    for (QWidget*& w : forward)
        w = controlOf(form, w);
    const QList<QWidget*> expected = workableControls(form);
    // A control shown only while the box before it has the focus (a box's picker button) is
    // reached from that box; it is no stop of the window at rest.
    const auto atRest = [](QWidget* w) { return w->isVisible(); };
    for (QWidget* w : forward)
        if (atRest(w) && !expected.contains(w))
            faults << nameOf(w) + " reached, though no control of its own";
    for (QWidget* w : expected)
        if (!forward.contains(w))
            faults << nameOf(w) + " never reached";
    // The layout's order: within one frame, Tab never goes up, nor left along a row, but once
    // round the ring, from the last control back to the first.
    QStringList upward;
    for (qsizetype i = 0; i < forward.size() && forward.size() > 1; ++i) {
        QWidget* a = forward[i];
        QWidget* b = forward[(i + 1) % forward.size()];
        if (a->parentWidget() != b->parentWidget())
            continue;
        const QRect ra = a->geometry();
        const QRect rb = b->geometry();
        if (rb.bottom() < ra.top() || (rb.top() == ra.top() && rb.right() < ra.left()))
            upward << QString("Tab goes back up from %1 to %2").arg(nameOf(a), nameOf(b));
    }
    if (upward.size() > 1)
        faults << upward;
    QList<QWidget*> backward = walk(form, true, faults);
    for (QWidget*& w : backward)
        w = controlOf(form, w);
    std::reverse(backward.begin(), backward.end());
    forward.removeIf([&](QWidget* w) { return !atRest(w); });
    backward.removeIf([&](QWidget* w) { return !atRest(w); });
    if (!forward.isEmpty() && backward.size() == forward.size()) {
        // The same ring read the other way, from wherever it starts.
        std::rotate(backward.begin(), std::find(backward.begin(), backward.end(), forward.first()), backward.end());
    }
    if (backward != forward)
        faults << "Shift+Tab does not walk back the way Tab came";
    for (auto it = texts.begin(); it != texts.end(); ++it) {
        const QString now = qobject_cast<QPlainTextEdit*>(it.key()) ? static_cast<QPlainTextEdit*>(it.key())->toPlainText()
                                                                   : static_cast<QTextEdit*>(it.key())->toPlainText();
        if (now != it.value())
            faults << nameOf(it.key()) + " took the Tab as text";
    }
    return faults;
}

}

TEST_F(KeyboardWalkTest, EveryMenuWindowIsWalkedByTabInItsLayoutsOrderAndClosedByEnterOnItsExitButton)
{
    MainWindow* w = administrator();
    ASSERT_NE(w, nullptr);
    // Each window opens while another is open: the keys never go over to that one.
    const QString other = QStringLiteral("维修项目类别设置");
    int walked = 0;
    int closedByEnter = 0;
    for (QAction* item : w->menuItems()) {
        const QString caption = item->objectName();
        if (item->isSeparator() || item->menu() || !Menu::has(caption))
            continue;
        SCOPED_TRACE(caption.toStdString());
        if (caption != other)
            ui::chooseMenuItem(w->menuItem(other));
        ui::chooseMenuItem(item);
        QApplication::processEvents();
        QMdiSubWindow* sub = w->mdiArea->activeSubWindow();
        ASSERT_NE(sub, nullptr);
        QPointer<Form> form = qobject_cast<Form*>(sub->widget());
        ASSERT_NE(form, nullptr);
        const QStringList faults = walkFaults(form);
        EXPECT_TRUE(faults.isEmpty()) << faults.join("\n").toStdString();
        // Enter on the focused 退出 closes the window, as a click does.
        QPushButton* exit = nullptr;
        for (QPushButton* b : form->findChildren<QPushButton*>())
            if (b->text() == QStringLiteral("退出") && b->isVisible() && b->isEnabled() && inSight(form, b))
                exit = b;
        if (exit) {
            for (int i = 0; i < 200 && focused(form) != exit; ++i)
                QTest::keyClick(focused(form), Qt::Key_Tab);
            EXPECT_EQ(focused(form), exit) << "退出 is reached by Tab";
            if (focused(form) == exit) {
                QTest::keyClick(exit, Qt::Key_Return);
                QApplication::processEvents();
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                EXPECT_TRUE(!form || !form->isVisible()) << "Enter on 退出 closed the window";
                ++closedByEnter;
            }
        }
        Forms::unloadAll();
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ++walked;
    }
    EXPECT_GE(walked, 35);
    EXPECT_GE(closedByEnter, 10);
}

// Whether the focus shows between a control drawn with it and without it: some pixels change
// plainly (a faint tint on a coloured face is not seen).
bool plainlyOtherwise(const QImage& with, const QImage& without)
{
    if (with.size() != without.size())
        return true;
    const QImage a = with.convertToFormat(QImage::Format_RGB32);
    const QImage b = without.convertToFormat(QImage::Format_RGB32);
    int plain = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            if (std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q)) >= 120)
                ++plain;
        }
    return plain >= 4;
}

// Where the keys are can be seen: on every stop of every menu window Tab reaches, the control
// looks otherwise with the focus than after Tab has moved on (the coloured buttons of the
// project windows too).
TEST_F(KeyboardWalkTest, EveryStopOfEveryMenuWindowShowsTheFocus)
{
    MainWindow* w = administrator();
    ASSERT_NE(w, nullptr);
    int stops = 0;
    forEachMenuWindow(w, [&](const QString&, Form* window) {
        QPointer<Form> form = window;
        QHash<QWidget*, QImage> withFocus;
        QList<QWidget*> ring;
        QStringList unseen;
        QWidget* previous = nullptr;
        for (int i = 0; i < 400; ++i) {
            QWidget* at = focused(form);
            QTest::keyClick(at ? at : form.data(), Qt::Key_Tab);
            QWidget* now = focused(form);
            if (!now || !form->isAncestorOf(now))
                break;
            QWidget* stop = controlOf(form, now);
            // The stop just left, drawn without the focus now.
            if (previous && previous != stop && withFocus.contains(previous)
                && !plainlyOtherwise(withFocus.value(previous), previous->grab().toImage()))
                unseen << nameOf(previous);
            if (ring.contains(stop))
                break;
            ring << stop;
            withFocus.insert(stop, stop->grab().toImage());
            previous = stop;
        }
        stops += ring.size();
        EXPECT_TRUE(unseen.isEmpty()) << "the focus is not seen on: " << unseen.join(", ").toStdString();
    });
    EXPECT_GE(stops, 200);
}

// Every panel a button lays over a window of the menu (found as what shows over the window's
// controls after the press) takes the focus as it opens, Tab walks it alone, and Esc closes it
// with the focus back on the button that opened it.
TEST_F(KeyboardWalkTest, EscClosesEveryOverlayBackToTheButtonThatOpenedIt)
{
    MainWindow* w = administrator();
    ASSERT_NE(w, nullptr);
    // Buttons that change or end something are not pressed to look for an overlay.
    static const QStringList leftAlone = {"退出", "删除", "作废", "注销", "保存", "确定", "提交", "终止", "销单", "派单",
                                          "打印", "输出", "导出", "刷新", "取消"};
    const auto pressable = [](QAbstractButton* b) {
        return std::none_of(leftAlone.begin(), leftAlone.end(), [b](const QString& s) { return b->text().contains(s); });
    };
    int overlays = 0;
    QStringList faults;
    forEachMenuWindow(w, [&](const QString& caption, Form* window) {
        QPointer<Form> form = window;
        QList<QPointer<QPushButton>> buttons;
        for (QPushButton* b : form->findChildren<QPushButton*>())
            if (b->isVisible() && b->isEnabled() && inSight(form, b) && pressable(b))
                buttons << b;
        for (const QPointer<QPushButton>& b : buttons) {
            if (!form || !b || !b->isVisible() || !b->isEnabled())
                continue;
            while (dialogs->answers.size() < 8)
                dialogs->answers.enqueue(vbNo);
            // Pressed by the keys: the button focused, Enter.
            const QSet<QWidget*> before = over::shownNow();
            b->setFocus(Qt::TabFocusReason);
            QTest::keyClick(b, Qt::Key_Return);
            QApplication::processEvents();
            const QSet<QWidget*> after = over::shownNow();
            for (QWidget* shown : over::newlyShown(before, after)) {
                if (!form || over::kindOf(shown, before, after) != over::Shown::Panel || !shown->isVisible())
                    continue;
                ++overlays;
                faults << over::panelFaults(shown, b, form, caption + ": " + nameOf(b) + " → " + nameOf(shown), [&b] {
                    if (b && b->isVisible() && b->isEnabled()) {
                        b->setFocus(Qt::TabFocusReason);
                        QTest::keyClick(b, Qt::Key_Return);
                    }
                });
            }
        }
        dialogs->clear();
    });
    EXPECT_TRUE(faults.isEmpty()) << faults.join("\n").toStdString();
    EXPECT_GE(overlays, 1);
}

// A window opened from the menu gives the keys to a control to work with, never to a button that
// closes it or ends or undoes something (退出, 关闭, 取消, 删除, 作废): Enter pressed at once
// must not leave or destroy.
TEST_F(KeyboardWalkTest, EveryMenuWindowOpensWithTheKeysOffItsExitAndDestructiveButtons)
{
    MainWindow* w = administrator();
    ASSERT_NE(w, nullptr);
    static const QStringList ending = {"退出", "关闭", "取消", "删除", "作废", "退出系统", "注销"};
    QStringList faults;
    int opened = 0;
    for (QAction* item : w->menuItems()) {
        const QString caption = item->objectName();
        if (item->isSeparator() || item->menu() || !Menu::has(caption))
            continue;
        ui::chooseMenuItem(item);
        QApplication::processEvents();
        QMdiSubWindow* sub = w->mdiArea->activeSubWindow();
        if (!sub)
            continue;
        ++opened;
        const auto* b = qobject_cast<const QAbstractButton*>(QApplication::focusWidget());
        if (b && sub->isAncestorOf(b) && ending.contains(b->text().remove('&').trimmed()))
            faults << caption + ": opens with the keys on " + b->text();
        Forms::unloadAll();
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    EXPECT_TRUE(faults.isEmpty()) << faults.join("\n").toStdString();
    EXPECT_GE(opened, 35);
}
