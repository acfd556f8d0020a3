#pragma once
#include "app/connection.h"
#include "app/main_window.h"
#include "app/program.h"
#include "support/db_fixture.h"

// A user's first start in the test's own folders, with no settings yet: what the case opened (the
// main window, the database, the program's end hook) is closed after it.
class FirstStartTest : public UiTest {
protected:
    void TearDown() override
    {
        delete MainWindow::instance();
        gConn.close();
        Program::reset();
        UiTest::TearDown();
    }
};
