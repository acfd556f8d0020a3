// Every window of the menu worked with the keys alone: Tab walks its controls in the order of
// its layout and no others, Shift+Tab walks them back, a grid and a multi-line box are left by
// Tab, Enter presses the focused button.
#include "app_fixture.h"
#include "day_states.h"
#include "support/over_window.h"
#include "support/ui_actions.h"
#include "app/admin_login.h"
#include "app/connection.h"
#include "platform/forms.h"
#include "maintenance/plan_window.h"
#include "projects/application_lists.h"
#include "projects/approval/approval_sheet.h"
#include "projects/approval/approval_window.h"
#include "platform/msgbox.h"
#include "platform/settings.h"
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QDialog>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include "platform/flexgrid.h"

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

namespace {

// The program's own message boxes and dialogs, each answered as soon as it holds the keys, as a
// clerk answers: a question 是, a message 确定, any other dialog cancelled. While one is open the
// main window is not the active one, and it becomes so again only after the box has gone and the
// window has gone on with its work, as on a desk.
class AnsweredBoxes : public QObject {
public:
    explicit AnsweredBoxes(std::shared_ptr<DialogHandler> scripted) : m_scripted(std::move(scripted))
    {
        setDialogHandler(nullptr);
        qApp->installEventFilter(this);
    }
    ~AnsweredBoxes() override
    {
        qApp->removeEventFilter(this);
        setDialogHandler(m_scripted);
    }
    AnsweredBoxes(const AnsweredBoxes&) = delete;
    AnsweredBoxes& operator=(const AnsweredBoxes&) = delete;
    int shown = 0;
    QStringList texts;

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() != QEvent::WindowActivate || !o->isWidgetType() || !static_cast<QWidget*>(o)->isWindow())
            return false;
        auto* dialog = qobject_cast<QDialog*>(o);
        if (!dialog || !dialog->isModal() || m_answered.contains(dialog))
            return false;
        m_answered << dialog;
        ++shown;
        QPointer<QDialog> d = dialog;
        if (auto* box = qobject_cast<QMessageBox*>(dialog)) {
            texts << box->text();
            QAbstractButton* b = box->button(QMessageBox::Yes);
            if (!b)
                b = box->button(QMessageBox::Ok);
            QPointer<QAbstractButton> answer = b;
            QTimer::singleShot(0, box, [answer, d] {
                if (answer && answer->isVisible())
                    QTest::mouseClick(answer, Qt::LeftButton);
                else if (d)
                    d->reject();
            });
        } else {
            QTimer::singleShot(0, dialog, [d] {
                if (d)
                    d->reject();
            });
        }
        return false;
    }

private:
    std::shared_ptr<DialogHandler> m_scripted;
    QList<QPointer<QDialog>> m_answered;
};

// A button that ends the window or the program, or destroys or undoes a record.
bool endsOrDestroys(const QWidget* w)
{
    const auto* b = qobject_cast<const QAbstractButton*>(w);
    if (!b)
        return false;
    const QString t = b->text().remove('&').trimmed();
    static const QStringList ending = {"退出", "关闭", "返回", "取消", "退出系统", "注销"};
    static const QStringList destroying = {"删除", "作废", "终止", "报废", "撤销"};
    return ending.contains(t) || std::any_of(destroying.begin(), destroying.end(), [&t](const QString& d) { return t.contains(d); });
}

// A box the keys can do nothing in: its text is only shown.
bool onlyShows(const QWidget* w)
{
    const QWidget* box = w;
    if (qobject_cast<const QLineEdit*>(w) && qobject_cast<const QAbstractSpinBox*>(w->parentWidget()))
        box = w->parentWidget();
    if (const auto* e = qobject_cast<const QLineEdit*>(box))
        return e->isReadOnly() && !qobject_cast<const QComboBox*>(e->parentWidget());
    if (const auto* s = qobject_cast<const QAbstractSpinBox*>(box))
        return s->isReadOnly();
    if (const auto* p = qobject_cast<const QPlainTextEdit*>(box))
        return p->isReadOnly();
    if (const auto* t = qobject_cast<const QTextEdit*>(box))
        return t->isReadOnly();
    return false;
}

// Where the keys are in the window in front, once the main window is active again: empty when on
// a control to work with there, else what is wrong.
QString keysFault(MainWindow* w)
{
    if (!w->isActiveWindow())
        (void)QTest::qWaitForWindowActive(w, 2000);
    QApplication::processEvents();
    QMdiSubWindow* front = w->mdiArea->activeSubWindow();
    if (!front || !front->isVisible())
        return {};
    QWidget* at = QApplication::focusWidget();
    if (!at || !front->isAncestorOf(at))
        return "the keys are on " + nameOf(at) + ", outside the window in front";
    if (!at->isVisible() || !at->isEnabled())
        return "the keys are on " + nameOf(at) + ", hidden or grey";
    if (endsOrDestroys(at))
        return "the keys are on " + nameOf(at);
    // A read-only box is worked by what it drops down on F4: one that drops nothing only shows.
    if (onlyShows(at)) {
        const QSet<QWidget*> before = over::shownNow();
        QTest::keyClick(at, Qt::Key_F4);
        QApplication::processEvents();
        const bool dropped = !over::newlyShown(before, over::shownNow()).isEmpty();
        if (dropped && QApplication::focusWidget())
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        if (!dropped) {
            // Named by the caption beside it.
            QString caption;
            int gap = 1 << 20;
            for (QLabel* l : at->window()->findChildren<QLabel*>()) {
                const QRect r(l->mapToGlobal(QPoint(0, 0)), l->size());
                const QRect b(at->mapToGlobal(QPoint(0, 0)), at->size());
                if (l->isVisible() && std::abs(r.center().y() - b.center().y()) < b.height() && r.right() <= b.left() + 2
                    && b.left() - r.right() < gap) {
                    gap = b.left() - r.right();
                    caption = l->text();
                }
            }
            return "the keys are in " + nameOf(at) + (caption.isEmpty() ? QString() : " (" + caption + ")") + ", which only shows its text";
        }
    }
    return {};
}

// A reload of the window's list: after it the keys stay on a control to work with.
bool reloads(const QString& caption)
{
    return caption == "刷新" || caption == "查询" || caption == "查找" || caption == "确定";
}

}

// Every menu window of a post opened over another, the first opened after the login, takes the
// keys on a control to work with, also in a main window so narrow that the menu bar changes lines
// as the window buttons of the first maximised window come into it (a window that maximises itself
// then changes shape once it is the active one, which must not put the keys back where the toolkit
// put them as it came in).
TEST_F(KeyboardWalkTest, EveryMenuWindowOpenedOverAnotherTakesTheKeysOnAControlToWorkWith)
{
    struct Case {
        QString user;
        QSize screen;
    };
    const Case cases[] = {{"0106", {800, 600}}, {"0106", {1600, 1000}}, {"0101", {800, 600}}};
    const QString under = QStringLiteral("报修统计");
    const auto session = [this](const Case& c) {
        logIn(c.user, "123456");
        MainWindow* w = MainWindow::instance();
        if (w) {
            w->showNormal();
            w->setGeometry(QRect(QPoint(0, 0), c.screen));
        }
        return w;
    };
    const auto end = [](MainWindow* w) {
        day::closeAllWindows();
        delete w;
        setIdentity({});
    };
    QStringList faults;
    int opened = 0;
    for (const Case& c : cases) {
        QStringList items;
        MainWindow* w = session(c);
        ASSERT_NE(w, nullptr);
        for (QAction* item : day::windowItems(w))
            if (item->objectName() != under)
                items << item->objectName();
        end(w);
        for (const QString& item : items) {
            w = session(c);
            ASSERT_NE(w, nullptr);
            const QPointer<Form> below = day::openAfresh(w, w->menuItem(under));
            ASSERT_TRUE(below);
            QTest::qWait(20);
            ui::chooseMenuItem(w->menuItem(item));
            QTest::qWait(20);
            QMdiSubWindow* sub = w->mdiArea->activeSubWindow();
            if (sub && sub->widget() != below) {
                ++opened;
                if (const QString f = keysFault(w); !f.isEmpty())
                    faults << QString("%1 at %2×%3, %4 over %5: %6")
                                  .arg(c.user)
                                  .arg(c.screen.width())
                                  .arg(c.screen.height())
                                  .arg(item, under, f);
            }
            end(w);
        }
    }
    EXPECT_TRUE(faults.isEmpty()) << faults.join("\n").toStdString();
    EXPECT_GE(opened, 20);
}

namespace {

// The posts of the demo staff, found by logging in: a user with several chooses one at login.
struct Post {
    QString user;
    int choice = -1;   // the row of the login window's post list, -1 without one
};

class EveryPostKeysTest : public KeyboardWalkTest {
protected:
    // Logs in on the post; the main window in front (nullptr when none opened).
    MainWindow* logInAs(const Post& p)
    {
        LoginWindow* login = logIn(p.user, "123456");
        if (p.choice >= 0 && login && !login->postList->isHidden())
            ui::doubleClickRow(login->postList, p.choice);
        MainWindow* w = MainWindow::instance();
        if (w)
            day::bringToFront(w);
        return w;
    }
    void logOut()
    {
        Forms::unloadAll();
        delete MainWindow::instance();
        setIdentity({});
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    QList<Post> posts(const QStringList& users)
    {
        QList<Post> out;
        for (const QString& user : users) {
            LoginWindow* login = logIn(user, "123456");
            const int choices = login && !login->postList->isHidden() ? login->postList->count() : 0;
            if (choices == 0)
                out << Post{user, -1};
            for (int i = 0; i < choices; ++i)
                out << Post{user, i};
            if (Forms::instance<LoginWindow>())
                Forms::instance<LoginWindow>()->Unload();
            logOut();
        }
        return out;
    }
    PaintingOff unpainted;
};

// One step a clerk takes in a window: a button pressed by the keys (by its name and which of the
// buttons so named it is), or Enter on a cell of the row a grid shows marked.
struct Step {
    QString button;
    int nth = 0;
    int grid = -1, col = -1;
    QString name;
};

// The buttons a press may act with: in sight, not the window's end, not a drop-down's opener.
QList<QPointer<QAbstractButton>> actionButtons(QWidget* form)
{
    QList<QPointer<QAbstractButton>> out;
    for (const QPointer<QAbstractButton>& b : day::buttonsInSight(form))
        if (!day::endsOrCloses(b) && !day::looksLikeOpener(b) && b->text().remove('&').trimmed() != "取消")
            out << b;
    return out;
}

QList<FlexGrid*> gridsWithRows(QWidget* form)
{
    QList<FlexGrid*> out;
    for (FlexGrid* g : form->findChildren<FlexGrid*>())
        if (day::inSight(g) && g->Rows() > g->FixedRows())
            out << g;
    return out;
}

// What a state offers to do next: each action button, and Enter on each shown cell of each grid's
// marked row.
QList<Step> stepsFrom(QWidget* form)
{
    QList<Step> out;
    QHash<QString, int> seen;
    for (const QPointer<QAbstractButton>& b : actionButtons(form)) {
        const QString name = over::named(b);
        out << Step{name, seen[name]++, -1, -1, name};
    }
    const QList<FlexGrid*> grids = form->findChildren<FlexGrid*>();
    // A grid's first and last shown columns: a record opens from its row or its command cell.
    for (FlexGrid* g : gridsWithRows(form)) {
        QList<int> shown;
        for (int c = g->FixedCols(); c < g->Cols(); ++c)
            if (g->ColWidth(c) > 0 && g->Row() >= g->FixedRows() && g->cellRect(g->Row(), c).width() >= 4)
                shown << c;
        if (shown.isEmpty())
            continue;
        QList<int> ends = {shown.first()};
        if (shown.last() != shown.first())
            ends << shown.last();
        for (int c : ends)
            out << Step{{}, 0, int(grids.indexOf(g)), c, QString("Enter on %1 column %2").arg(over::named(g)).arg(c)};
    }
    return out;
}

// Takes the step: the control it was taken on, null when the window no longer offers it.
QPointer<QWidget> take(QWidget* form, const Step& s)
{
    if (s.grid >= 0) {
        const QList<FlexGrid*> grids = form->findChildren<FlexGrid*>();
        FlexGrid* g = grids.value(s.grid);
        if (!g || !day::inSight(g) || g->Rows() <= g->FixedRows() || g->Row() < g->FixedRows())
            return nullptr;
        QPointer<QWidget> on = g;
        g->setFocus(Qt::TabFocusReason);
        g->setCol(s.col);
        QTest::keyClick(g, Qt::Key_Return);
        QApplication::processEvents();
        return on;
    }
    int n = 0;
    for (const QPointer<QAbstractButton>& b : actionButtons(form))
        if (over::named(b) == s.button && n++ == s.nth) {
            QPointer<QWidget> on = b.data();
            day::pressByKeys(b);
            return on;
        }
    return nullptr;
}

// What the clerk sees of a state: the action buttons and the grids with rows.
QStringList sight(QWidget* form)
{
    QStringList out;
    for (const QPointer<QAbstractButton>& b : actionButtons(form))
        out << over::named(b);
    for (FlexGrid* g : gridsWithRows(form))
        out << over::named(g);
    return out;
}

}

// Every menu window of every post of the demo staff gives the keys to a control to work with, never
// to a button that closes it or ends, deletes or undoes something, nor to a box that only shows
// its text: as it opens, and wherever the program moves them after a step of the clerk's (a
// message answered in the program's own box, which holds the keys meanwhile, a reload, a panel
// put away). The steps are found in the windows: from the row the keys choose, each button in
// sight pressed by the keys and Enter on each cell of a grid's marked row, and from a step that
// brought up more (a panel, a sheet, a list), each step that offers, three steps deep.
TEST_F(EveryPostKeysTest, EveryMenuWindowOfEveryPostKeepsTheKeysOffItsExitAndDestructiveButtons)
{
    const QList<Post> staff = posts({"0101", "0102", "0103", "0104", "0105", "0106", "0118"});
    EXPECT_GE(staff.size(), 8);
    QStringList faults;
    int opened = 0, checked = 0, steps = 0;
    AnsweredBoxes boxes(dialogs);
    QSet<QString> explored;
    for (const Post& post : staff) {
        const QString who = post.user + (post.choice >= 0 ? QString("/%1").arg(post.choice + 1) : QString());
        MainWindow* w = logInAs(post);
        if (!w) {
            faults << who + ": no main window";
            continue;
        }
        for (QAction* item : day::windowItems(w)) {
            const QString where = who + " " + item->objectName();
            if (QPointer<Form> form = day::openAfresh(w, item)) {
                ++opened;
                if (const QString f = keysFault(w); !f.isEmpty())
                    faults << where + " as opened: " + f;
            }
            // The window afresh with the row the keys choose, then the steps of `path`; the last
            // one judged.
            const auto follow = [&](const QList<Step>& path) -> QPointer<Form> {
                QPointer<Form> form = day::openAfresh(w, item);
                if (!form)
                    return nullptr;
                day::chooseRowByKeys(form);
                for (qsizetype i = 0; form && i < path.size(); ++i) {
                    const bool last = i == path.size() - 1;
                    const int shownBefore = boxes.shown;
                    const qsizetype textsBefore = boxes.texts.size();
                    const QPointer<QWidget> on = take(form, path[i]);
                    if (!on)
                        return nullptr;
                    ++steps;
                    if (!last)
                        continue;
                    const QString caption = path[i].button.section('"', 1, 1);
                    // Where the program moved the keys: after a message, a reload, or off the
                    // control the step was taken on.
                    const QStringList told = boxes.texts.mid(textsBefore);
                    if (boxes.shown == shownBefore && !reloads(caption) && QApplication::focusWidget() == on)
                        continue;
                    ++checked;
                    const QString f = keysFault(w);
                    if (!f.isEmpty()) {
                        QStringList names;
                        for (const Step& s : path)
                            names << s.name;
                        faults << where + " after " + names.join(" → ")
                                      + (told.isEmpty() ? QString() : " (\"" + told.join("\", \"") + "\")") + ": " + f;
                    }
                }
                return form;
            };
            // Three steps deep for the first post that opens the window (up to six ways in), one for
            // the others.
            const int depth = explored.contains(item->objectName()) ? 1 : 3;
            explored << item->objectName();
            QList<QList<Step>> ways = {{}};
            QSet<QString> reached;
            for (qsizetype k = 0; k < ways.size(); ++k) {
                const QList<Step> way = ways[k];
                QPointer<Form> form = follow(way);
                if (!form)
                    continue;
                const QStringList was = sight(form);
                reached << was.join('|');
                for (const Step& s : stepsFrom(form)) {
                    // Enter on a cell only where the window shows its rows first, or a list it brought up.
                    if (s.grid >= 0 && way.size() > 1)
                        continue;
                    QList<Step> next = way;
                    next << s;
                    QPointer<Form> after = follow(next);
                    // A step that brought up more is a way further in.
                    if (!after || next.size() >= depth)
                        continue;
                    const QStringList now = sight(after);
                    if (std::any_of(now.begin(), now.end(), [&was](const QString& n) { return !was.contains(n); })
                        && !reached.contains(now.join('|')) && ways.size() < 6) {
                        reached << now.join('|');
                        ways << next;
                    }
                }
            }
            day::closeAllWindows();
        }
        logOut();
    }
    EXPECT_TRUE(faults.isEmpty()) << faults.join("\n").toStdString();
    EXPECT_GE(opened, 60);
    // The reach of the walk: a window or a step lost to it would go unchecked unseen.
    EXPECT_GE(steps, 600);
    EXPECT_GE(checked, 200);
}

namespace {

// A key where the keys are, as the keyboard sends it.
void keyHere(int k, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QWidget* at = QApplication::focusWidget() ? QApplication::focusWidget() : QApplication::activeWindow();
    ASSERT_NE(at, nullptr);
    QTest::keyClick(at, Qt::Key(k), mods);
    QApplication::processEvents();
}

bool tabOnTo(QWidget* target)
{
    for (int i = 0; i < 80; ++i) {
        QWidget* at = QApplication::focusWidget();
        if (at == target)
            return true;
        if (!at)
            return false;
        QTest::keyClick(at, Qt::Key_Tab);
    }
    return QApplication::focusWidget() == target;
}

}

// The steps of a day whose end greys or hides the control the keys were on, the program's own box
// answered meanwhile: the keys go on to a control to work with in the same window. 立项审批: every
// step waiting for the manager approved in turn by 同意, down to an empty list; 保养计划管理: a
// month's plan submitted by 提交审批, "提交成功".
TEST_F(EveryPostKeysTest, AfterAStepThatGreysItsControlTheKeysGoOnToTheNextThingToDo)
{
    MainWindow* w = logInAs({"0101", -1});
    ASSERT_NE(w, nullptr);
    AnsweredBoxes boxes(dialogs);
    {
        SCOPED_TRACE("立项审批");
        auto* approval = dynamic_cast<ProjectApprovalWindow*>(day::openAfresh(w, w->menuItem("立项审批")));
        ASSERT_NE(approval, nullptr);
        FlexGrid* pending = approval->pendingList->grid;
        int approved = 0;
        while (pending->Rows() > pending->FixedRows() && approved < 20) {
            ASSERT_TRUE(tabOnTo(pending)) << nameOf(QApplication::focusWidget()).toStdString();
            ASSERT_TRUE(day::arrowToCol(pending, 9));
            keyHere(Qt::Key_Return);
            ASSERT_TRUE(approval->sheet->isVisible());
            ASSERT_TRUE(tabOnTo(approval->sheet->agreeButton)) << nameOf(QApplication::focusWidget()).toStdString();
            keyHere(Qt::Key_Return);
            ++approved;
            const QString fault = keysFault(w);
            EXPECT_TRUE(fault.isEmpty()) << "after approval " << approved << ": " << fault.toStdString();
        }
        EXPECT_GE(approved, 1);
    }
    {
        SCOPED_TRACE("保养计划管理");
        const QString month = gConn.scalar("SELECT 年月 FROM 设备年度维护计划 WHERE Serial_number = 6").toString();
        auto* plans = dynamic_cast<PlanWindow*>(day::openAfresh(w, w->menuItem("保养计划管理")));
        ASSERT_NE(plans, nullptr);
        // 部门 from its list: F4, Down, Enter.
        ASSERT_TRUE(tabOnTo(plans->departmentBox));
        keyHere(Qt::Key_F4);
        keyHere(Qt::Key_Down);
        keyHere(Qt::Key_Return);
        if (plans->listPanel->isVisible())
            keyHere(Qt::Key_Escape);
        ASSERT_TRUE(tabOnTo(plans->yearlyOption)) << nameOf(QApplication::focusWidget()).toStdString();
        keyHere(Qt::Key_Right);
        ASSERT_TRUE(tabOnTo(plans->yearBox));
        keyHere(Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(plans->yearBox, month.section("年", 0, 0));
        ASSERT_TRUE(tabOnTo(plans->monthBox));
        const QString wanted = month.section("年", 1);
        for (int i = 0; i < 12 && plans->monthBox->currentText() != wanted; ++i)
            keyHere(plans->monthBox->currentIndex() < plans->monthBox->findText(wanted) ? Qt::Key_Down : Qt::Key_Up);
        ASSERT_TRUE(tabOnTo(plans->queryButton));
        keyHere(Qt::Key_Return);
        ASSERT_TRUE(tabOnTo(plans->submitButton));
        const qsizetype told = boxes.texts.size();
        keyHere(Qt::Key_Return);
        const QString fault = keysFault(w);
        EXPECT_TRUE(fault.isEmpty()) << fault.toStdString();
        EXPECT_EQ(boxes.texts.mid(told), QStringList{"提交成功"});
    }
}
