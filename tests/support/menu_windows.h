#pragma once
// Windows as the menu opens and closes them.
#include "platform/forms.h"
#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <functional>
#include <gtest/gtest.h>

// Closes a window for good, as the event loop would before the next opening.
inline void closeForm(Form* f)
{
    f->Unload();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Opens the menu item's window and hands it to `check`; opening the item again must bring the
// same window forward, and closing it must end it.
inline void expectMenuOpensOneWindow(const QString& item, const std::function<Form*()>& instance,
                                     const std::function<void(Form*)>& check)
{
    SCOPED_TRACE(item.toStdString());
    ASSERT_TRUE(Menu::open(item));
    Form* f = instance();
    ASSERT_NE(f, nullptr);
    check(f);
    ASSERT_TRUE(Menu::open(item));
    EXPECT_EQ(instance(), f);
    closeForm(f);
    EXPECT_EQ(instance(), nullptr);
}

// The menu item's window of class W, opened and shown at a working size (nullptr when it did
// not open).
template <class W>
W* openMenuWindow(const QString& item, const QSize& size = QSize(1300, 800))
{
    EXPECT_TRUE(Menu::open(item)) << item.toStdString();
    auto* w = dynamic_cast<W*>(Forms::find(typeid(W)));
    EXPECT_NE(w, nullptr) << item.toStdString();
    if (!w)
        return nullptr;
    w->resize(size);
    w->show();
    QApplication::processEvents();
    return w;
}

template <class W>
W* openMenuWindow(const QString& item, int width, int height)
{
    return openMenuWindow<W>(item, QSize(width, height));
}
