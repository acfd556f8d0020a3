#pragma once
// Typing into the settings windows' boxes as a user would: key events through the widget's
// own event filters (number filter, cell editors).
#include "platform/flexgrid.h"
#include "platform/forms.h"
#include "support/db_fixture.h"
#include <QApplication>
#include <QStringList>
#include <ostream>
#include <QKeyEvent>
#include <QString>
#include <QWidget>

inline void typeKeys(QWidget* w, const QString& text)
{
    for (const QChar ch : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(w, &release);
    }
}

inline void pressEnter(QWidget* w)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QApplication::sendEvent(w, &press);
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
            f->Combo1->setCurrentIndex(f->Combo1->findText(office, Qt::MatchStartsWith));
            f->Combo1_Click();
        }
        return f;
    }
    static void click(F* f, int row, int col)
    {
        f->MSFlexGrid1->setRow(row);
        f->MSFlexGrid1->setCol(col);
        f->MSFlexGrid1_Click();
    }
    // One column of the grid's data rows.
    static QStringList column(F* f, int col)
    {
        QStringList out;
        for (int r = 1; r < f->MSFlexGrid1->Rows(); ++r)
            out << f->MSFlexGrid1->TextMatrix(r, col);
        return out;
    }
};
