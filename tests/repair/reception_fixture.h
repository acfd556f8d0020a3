#pragma once
#include "platform/flexgrid.h"
#include "platform/forms.h"
#include "platform/treeview.h"
#include "repair/reception_window.h"
#include "support/db_fixture.h"
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

// The reception desk over the demo company, logged in as the department manager.
class ReceptionTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // The reception desk's own demo; other windows' demo orders would change its lists.
        loadDemo({"01_", "02_", "2", "30_"});
    }
    frm报修接待* open()
    {
        w = Forms::load<frm报修接待>();
        return w;
    }
    int rowOf(const QString& number) const
    {
        for (int r = 1; r < w->MSFlexGrid1->Rows(); ++r)
            if (w->MSFlexGrid1->TextMatrix(r, 2) == number)
                return r;
        return -1;
    }
    QStringList listedNumbers() const
    {
        QStringList out;
        for (int r = 1; r < w->MSFlexGrid1->Rows(); ++r)
            out << w->MSFlexGrid1->TextMatrix(r, 2);
        return out;
    }
    // A click on the list row of an order.
    void click(const QString& number)
    {
        const int r = rowOf(number);
        ASSERT_GT(r, 0) << number.toStdString();
        w->MSFlexGrid1->setRow(r);
        w->MSFlexGrid1_Click();
    }
    RecordSet order(const QString& number) const
    {
        return gConn.query("SELECT * FROM PG派工单 WHERE 编号 = ?", {number});
    }
    void chooseStaff(const QString& startsWith)
    {
        for (int i = 0; i < w->List1->count(); ++i)
            if (w->List1->item(i)->text().startsWith(startsWith)) {
                w->List1->setCurrentRow(i);
                w->List1_Click();
                return;
            }
        ADD_FAILURE() << "no staff entry " << startsWith.toStdString();
    }
    frm报修接待* w = nullptr;
};
