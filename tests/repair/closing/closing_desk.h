#pragma once
// The closing desk over the demo company, its message boxes answered as scripted with one chance
// for another desk to act while a question is up.
#include "asked_dialogs.h"
#include "platform/forms.h"
#include "repair/closing/closing_window.h"
#include "support/db_fixture.h"
#include "../ui_driver.h"
#include <memory>

class ClosingDeskFixture : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        asked = std::make_shared<AskedDialogs>();
        dialogs = asked;
        setDialogHandler(asked);
        loadDemo({"01", "02", "20", "21", "22", "30", "33", "34", "40", "41"});
        w = Forms::show<ClosingWindow>();
        w->resize(1400, 900);
        w->show();
    }
    void TearDown() override
    {
        if (w)
            w->Unload();
        DbTest::TearDown();
    }
    void type(QWidget* box, const QString& text)
    {
        box->setFocus();
        ui::retype(box, text);
    }
    // Clicks the order's line of the work list.
    void open(const QString& number)
    {
        for (int r = 1; r < w->workList->Rows(); ++r)
            if (w->workList->TextMatrix(r, 1) == number) {
                ui::clickCell(w->workList, r, 1);
                return;
            }
        FAIL() << "order " << number.toStdString() << " not listed";
    }

    std::shared_ptr<AskedDialogs> asked;
    ClosingWindow* w = nullptr;
};
