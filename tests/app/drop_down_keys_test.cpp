// Every list, tree or picker that a button or a ▼ opens in a window of the menu takes the keys
// as it opens: the focus is on one of its entries, Down moves, Enter picks and closes it, Esc
// closes it with the focus back on its button. The buttons are found in the windows themselves:
// the "…" and ▼ buttons shown at rest, and those a click on a cell of a grid's first line shows.
#include "day_states.h"
#include "support/ui_actions.h"
#include "app/admin_login.h"
#include "platform/forms.h"
#include "platform/msgbox.h"
#include <QAbstractItemView>
#include <QApplication>
#include <QCalendarWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {

class DropDownKeysTest : public AppTest {
protected:
    MainWindow* administrator() { return administratorInFront(); }
    // A question a press raises is answered 否, as a user leaving things as they are.
    void answerNo()
    {
        while (dialogs->answers.size() < 8)
            dialogs->answers.enqueue(vbNo);
    }
};

QList<QAbstractButton*> openersShown(QWidget* form)
{
    QList<QAbstractButton*> out;
    for (QAbstractButton* b : form->findChildren<QAbstractButton*>())
        if (b->isVisible() && b->isEnabled() && day::looksLikeOpener(b))
            out << b;
    return out;
}

// What can drop down in the window: picker panels, lists and trees of the window itself (not a
// combo box's own list, not a calendar's day table).
QList<QWidget*> dropDowns(QWidget* form)
{
    QList<QWidget*> out;
    for (QWidget* w : form->findChildren<QWidget*>()) {
        if (w->window() != form->window())
            continue;
        if (w->inherits("PickerPanel"))
            out << w;
        else if (qobject_cast<QAbstractItemView*>(w) && !qobject_cast<QCalendarWidget*>(w->parentWidget()))
            out << w;
    }
    return out;
}

// The one thing a press showed: a picker panel before a list inside it.
QWidget* shownBy(const QList<QWidget*>& before, const QList<QPointer<QWidget>>& hidden)
{
    QWidget* found = nullptr;
    for (const QPointer<QWidget>& w : hidden)
        if (w && w->isVisible() && (!found || w->isAncestorOf(found)))
            found = w;
    Q_UNUSED(before);
    return found;
}

// The list or tree to pick from in what opened (itself, or the first inside a picker).
QAbstractItemView* listIn(QWidget* opened)
{
    if (auto* v = qobject_cast<QAbstractItemView*>(opened))
        return v;
    for (QAbstractItemView* v : opened->findChildren<QAbstractItemView*>())
        if (v->isVisible() && !qobject_cast<QCalendarWidget*>(v->parentWidget()))
            return v;
    return nullptr;
}

QWidget* focused() { return QApplication::focusWidget(); }

void keyOnFocus(int key, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    if (QWidget* f = focused())
        QTest::keyClick(f, Qt::Key(key), mods);
    QApplication::processEvents();
}

// The faults of one opener: pressed, what opens must take the keys.
QStringList faultsOf(QAbstractButton* opener, QWidget* form, int& checked)
{
    QStringList faults;
    QList<QPointer<QWidget>> hidden;
    const QList<QWidget*> all = dropDowns(form);
    for (QWidget* w : all)
        if (!w->isVisible())
            hidden << w;
    const QString name = nameOf(opener);
    ui::press(opener);
    QApplication::processEvents();
    QWidget* opened = shownBy(all, hidden);
    if (!opened)
        return faults;   // not a drop-down's button (or nothing to show)
    ++checked;
    const QString what = name + " → " + nameOf(opened);
    QAbstractItemView* list = listIn(opened);
    // The focus is inside what opened, on an entry of its list.
    if (!focused() || (focused() != opened && !opened->isAncestorOf(focused()))) {
        faults << what + ": opened without the focus (it stays on " + nameOf(focused()) + ")";
    } else if (list && focused() == list && list->model() && list->model()->rowCount(list->rootIndex()) > 0) {
        if (!list->currentIndex().isValid())
            faults << what + ": the focus is on no entry";
        // Down moves the highlight.
        if (list->model()->rowCount(list->rootIndex()) > 1) {
            const QModelIndex before = list->currentIndex();
            keyOnFocus(Qt::Key_Down);
            if (opened->isVisible() && list->currentIndex() == before)
                faults << what + ": Down does not move";
            if (!opened->isVisible())
                faults << what + ": Down closed it";
        }
    }
    // Esc closes it, back to its button.
    if (opened->isVisible()) {
        keyOnFocus(Qt::Key_Escape);
        if (opened->isVisible())
            faults << what + ": Esc does not close it";
        else if (opener->isVisible() && focused() != opener && focused() != opener->focusProxy())
            faults << what + ": after Esc the focus is on " + nameOf(focused()) + ", not on its button";
    }
    // Opened again, Enter picks an entry and closes it (a group node opens on Enter: the keys
    // go on down to an entry that picks).
    if (list && opener->isVisible() && opener->isEnabled()) {
        if (opened->isVisible())
            opened->hide();
        ui::press(opener);
        QApplication::processEvents();
        if (opened->isVisible() && list->isVisible() && focused() == list && list->model()->rowCount(list->rootIndex()) > 0) {
            for (int i = 0; i < 40 && opened->isVisible() && focused() == list; ++i) {
                keyOnFocus(Qt::Key_Return);
                if (opened->isVisible() && focused() == list)
                    keyOnFocus(Qt::Key_Down);
            }
            if (opened->isVisible())
                faults << what + ": Enter picks nothing and does not close it";
        }
    }
    if (opened->isVisible())
        opened->hide();
    return faults;
}

}

TEST_F(DropDownKeysTest, EveryListATreeOrAPickerThatAButtonOpensTakesTheKeys)
{
    MainWindow* w = administrator();
    ASSERT_NE(w, nullptr);
    // A dialog a press opens is closed again; the press is counted as no drop-down.
    QTimer closeDialogs;
    QObject::connect(&closeDialogs, &QTimer::timeout, [] {
        if (QWidget* modal = QApplication::activeModalWidget())
            modal->close();
    });
    closeDialogs.start(200);
    int checked = 0;
    QStringList faults;
    forEachMenuWindow(w, [&](const QString& caption, Form* window) {
        QPointer<Form> form = window;
        QList<QPointer<QAbstractButton>> pressed;
        const auto pressAll = [&] {
            for (QAbstractButton* b : openersShown(form)) {
                if (!form || pressed.contains(b))
                    continue;
                pressed << b;
                answerNo();
                for (const QString& f : faultsOf(b, form, checked))
                    faults << caption + ": " + f;
            }
        };
        pressAll();
        // The pickers of a grid's cells show on the cell clicked.
        for (FlexGrid* g : form ? form->findChildren<FlexGrid*>() : QList<FlexGrid*>()) {
            if (!form || !g->isVisible() || !g->isEnabled() || g->Rows() <= g->FixedRows())
                continue;
            for (int c = g->FixedCols(); c < g->Cols() && form && g->isVisible(); ++c) {
                if (g->ColWidth(c) <= 0)
                    continue;
                answerNo();
                ui::clickCell(g, g->FixedRows(), c);
                QApplication::processEvents();
                pressAll();
            }
        }
        dialogs->clear();
    });
    EXPECT_TRUE(faults.isEmpty()) << faults.join("\n").toStdString();
    EXPECT_GE(checked, 10);
    std::cout << "drop-downs checked: " << checked << std::endl;
}
