#pragma once
// What a panel laid over its window owes the keys, checked as a user meets it: opened, it has
// the focus on its first stop; Tab and Shift+Tab, pressed round it and once more, never leave it;
// Esc closes it and the focus goes back to what opened it.
#include "platform/keys.h"
#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <algorithm>
#include <QTest>
#include <gtest/gtest.h>

namespace panelkeys {

// A box that only shows its text: read-only, with no button in it or right beside it to drop
// something down.
inline bool onlyShows(const QWidget* w)
{
    const auto* line = qobject_cast<const QLineEdit*>(w);
    const auto* text = qobject_cast<const QPlainTextEdit*>(w);
    if (!(line && line->isReadOnly()) && !(text && text->isReadOnly()))
        return false;
    const QRect box(w->mapToGlobal(QPoint(0, 0)), w->size());
    for (const QAbstractButton* b : w->window()->findChildren<QAbstractButton*>()) {
        const QRect r(b->mapToGlobal(QPoint(0, 0)), b->size());
        if (b->isVisible() && b->isEnabled()
            && (w->isAncestorOf(b) || (r.left() >= box.right() - 2 && r.left() - box.right() < 13 && r.top() < box.bottom() && r.bottom() > box.top())))
            return false;
    }
    return true;
}

inline void expectHoldsTheKeys(QWidget* panel)
{
    ASSERT_TRUE(panel->isVisible());
    const QList<QWidget*> stops = Keys::tabStops(panel);
    ASSERT_FALSE(stops.isEmpty());
    // The first stop to work in: a box that only shows what the panel is for is passed over.
    const auto first = std::find_if(stops.begin(), stops.end(), [](QWidget* w) { return !onlyShows(w); });
    EXPECT_EQ(QApplication::focusWidget(), first != stops.end() ? *first : stops.first())
        << "the panel takes the focus on its first stop to work in";
    for (const Qt::Key key : {Qt::Key_Tab, Qt::Key_Backtab})
        for (qsizetype i = 0; i <= stops.size(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), key);
            ASSERT_TRUE(panel->isAncestorOf(QApplication::focusWidget()))
                << (key == Qt::Key_Tab ? "Tab " : "Shift+Tab ") << i + 1 << " left the panel for "
                << qPrintable(QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "nothing");
        }
}

// Esc where the focus is (inside the panel) closes it, back on `opener`.
inline void expectEscCloses(QWidget* panel, QWidget* opener)
{
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(panel->isVisible()) << "Esc closes the panel";
    EXPECT_EQ(QApplication::focusWidget(), opener) << "the focus goes back to what opened it";
}

// Presses a button by the keys: the focus put on it, then Enter.
inline void enterOn(QWidget* button)
{
    button->setFocus(Qt::TabFocusReason);
    QTest::keyClick(button, Qt::Key_Return);
}

}
