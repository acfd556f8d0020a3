#pragma once
// What a panel laid over its window owes the keys, checked as a user meets it: opened, it has
// the focus on its first stop; Tab and Shift+Tab, pressed round it and once more, never leave it;
// Esc closes it and the focus goes back to what opened it.
#include "platform/keys.h"
#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

namespace panelkeys {

inline void expectHoldsTheKeys(QWidget* panel)
{
    ASSERT_TRUE(panel->isVisible());
    const QList<QWidget*> stops = Keys::tabStops(panel);
    ASSERT_FALSE(stops.isEmpty());
    EXPECT_EQ(QApplication::focusWidget(), stops.first()) << "the panel takes the focus on its first stop";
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
