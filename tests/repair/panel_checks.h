#pragma once
// Finding from outside what a button lays over its window and checking that it works as a dialog
// while open, as the keys meet it: it takes the focus, Tab and Shift+Tab stay in it and reach each
// of its live buttons, Esc closes it through its own exit back to the button.
#include "support/ui_actions.h"
#include <QApplication>
#include <QPushButton>
#include <QSet>
#include <gtest/gtest.h>

namespace panelchecks {

// The widgets laid on `over` (its direct children) that show now.
inline QList<QWidget*> shownOn(QWidget* over)
{
    QList<QWidget*> out;
    for (QWidget* c : over->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (c->isVisible() && !c->isWindow())
            out << c;
    return out;
}
// Presses a button from the keys: the focus on it, Enter.
inline void pressByKeys(QPushButton* b)
{
    ASSERT_TRUE(b->isVisible() && b->isEnabled()) << b->text().toStdString();
    ui::activateWindowOf(b);
    b->setFocus(Qt::TabFocusReason);
    ui::keyOnFocus(Qt::Key_Return);
}
// Presses `opener` by the keys and checks what it laid over `host` as a panel: it has the
// focus, Tab and Shift+Tab never leave it and reach each of its buttons live, and Esc closes it
// back to `opener`. Returns the panel (nullptr when none or more than one showed).
inline QWidget* expectPanel(QWidget* host, QPushButton* opener)
{
    const QList<QWidget*> before = shownOn(host);
    pressByKeys(opener);
    QList<QWidget*> over = shownOn(host);
    over.removeIf([&](QWidget* c) { return before.contains(c); });
    EXPECT_EQ(over.size(), 1) << opener->text().toStdString() << " shows one panel over its window";
    if (over.size() != 1)
        return nullptr;
    QWidget* panel = over[0];
    EXPECT_TRUE(panel->isAncestorOf(QApplication::focusWidget())) << opener->text().toStdString() << " panel takes the focus";
    QSet<QWidget*> reached;
    for (Qt::Key key : {Qt::Key_Tab, Qt::Key_Backtab})
        for (int i = 0; i < 60; ++i) {
            QWidget* at = ui::keyOnFocus(key, key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
            EXPECT_TRUE(panel->isAncestorOf(at)) << opener->text().toStdString() << ": Tab " << i << " left the panel for "
                                                 << (at ? at->metaObject()->className() : "nothing");
            if (!panel->isAncestorOf(at))
                return panel;
            reached << at;
        }
    for (QPushButton* b : panel->findChildren<QPushButton*>())
        if (b->isVisible() && b->isEnabled()) {
            EXPECT_TRUE(reached.contains(b)) << opener->text().toStdString() << ": Tab never reached " << b->text().toStdString();
        }
    ui::keyOnFocus(Qt::Key_Escape);
    EXPECT_FALSE(panel->isVisible()) << opener->text().toStdString() << " panel closes on Esc";
    EXPECT_EQ(QApplication::focusWidget(), opener) << opener->text().toStdString() << ": the focus goes back to the button";
    return panel;
}

}
