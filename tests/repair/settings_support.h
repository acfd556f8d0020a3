#pragma once
// Settings windows under test: the shared fixture and the grid reads their tests share.
#include "platform/flexgrid.h"
#include "platform/forms.h"
#include "platform/treeview.h"
#include "support/db_fixture.h"
#include "support/ui_actions.h"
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

// The settings tests call the user's actions unqualified.
using ui::choose;
using ui::clickCell;
using ui::clickItem;
using ui::clickNode;
using ui::mouseClick;
using ui::press;
using ui::pressEnter;
using ui::pressKey;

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
