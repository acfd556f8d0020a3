#pragma once
// Typing into the settings windows' boxes as a user would: key events through the widget's
// own event filters (number filter, cell editors).
#include "platform/flexgrid.h"
#include "platform/forms.h"
#include "platform/treeview.h"
#include "support/db_fixture.h"
#include <QApplication>
#include <QStringList>
#include <ostream>
#include <QAbstractButton>
#include <QComboBox>
#include <QKeyEvent>
#include <QListWidget>
#include <QMouseEvent>
#include <QString>
#include <QWidget>
#include <gtest/gtest.h>

inline void typeKeys(QWidget* w, const QString& text)
{
    for (const QChar ch : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(w, &release);
    }
}

// A key without text (arrows, Home…) pressed on a widget.
inline void pressKey(QWidget* w, Qt::Key key)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(w, &release);
}

inline void pressEnter(QWidget* w)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QApplication::sendEvent(w, &press);
}

// Presses a button as a user does: it must be enabled, then it is clicked.
inline void press(QAbstractButton* b)
{
    ASSERT_TRUE(b->isEnabled()) << "\"" << b->text().toStdString() << "\" is disabled";
    ASSERT_TRUE(b->isVisible()) << "\"" << b->text().toStdString() << "\" is hidden";
    b->click();
}

// A left click of the mouse at `pos` of the widget.
inline void mouseClick(QWidget* w, const QPoint& pos)
{
    const QPointF local(pos);
    const QPointF global(w->mapToGlobal(pos));
    QMouseEvent press(QEvent::MouseButtonPress, local, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, local, local, global, Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(w, &release);
}

// Clicks a grid cell with the mouse, scrolled into view first.
inline void clickCell(FlexGrid* g, int row, int col)
{
    g->scrollTo(g->model()->index(row - g->FixedRows(), col - g->FixedCols()));
    const QRect cell = g->cellRect(row, col);
    ASSERT_TRUE(cell.isValid() && cell.width() > 0) << "cell " << row << "," << col << " is not shown";
    mouseClick(g->viewport(), cell.center());
}

// Clicks the list entry with this text.
inline void clickItem(QListWidget* list, const QString& text)
{
    QListWidgetItem* item = list->findItems(text, Qt::MatchExactly).value(0);
    ASSERT_NE(item, nullptr) << text.toStdString();
    list->scrollToItem(item);
    mouseClick(list->viewport(), list->visualItemRect(item).center());
}

// Clicks a tree node with the mouse, its parents expanded first.
inline void clickNode(TreeView* tree, const QString& key)
{
    QTreeWidgetItem* node = tree->node(key);
    ASSERT_NE(node, nullptr) << key.toStdString();
    for (QTreeWidgetItem* p = node->parent(); p; p = p->parent())
        p->setExpanded(true);
    tree->scrollToItem(node);
    mouseClick(tree->viewport(), tree->visualItemRect(node).center());
}

// Chooses an entry of a drop-down list as a user does (the list reports it as activated).
inline void choose(QComboBox* box, int index)
{
    ASSERT_TRUE(box->isEnabled());
    ASSERT_GE(index, 0);
    box->setCurrentIndex(index);
    emit box->activated(index);
}

// Readable failure output.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QStringList& l, std::ostream* os) { *os << '[' << l.join(" | ").toStdString() << ']'; }

// Closes a window for good, as the event loop would before the next opening.
inline void closeForm(Form* f)
{
    f->Unload();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A settings window of type F over the demo data, with the grid clicks its tests share.
template <class F>
class SettingsTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        loadDemo();
    }
    // Shown on the office whose "code name" starts with `office` in Combo1 (none chosen when
    // empty); windows that list their offices in a tree declare their own.
    F* openOn(const QString& office)
    {
        auto* f = Forms::show<F>();
        if (!office.isEmpty()) {
            choose(f->Combo1, f->Combo1->findText(office, Qt::MatchStartsWith));
        }
        return f;
    }
    static void click(F* f, int row, int col) { clickCell(f->MSFlexGrid1, row, col); }
    // One column of the grid's data rows.
    static QStringList column(F* f, int col)
    {
        QStringList out;
        for (int r = 1; r < f->MSFlexGrid1->Rows(); ++r)
            out << f->MSFlexGrid1->TextMatrix(r, col);
        return out;
    }
};
