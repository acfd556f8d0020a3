#pragma once
// The record pages of the transactions panel under test: a project of the test's own, the page
// made as the panel makes it.
#include "app/globals.h"
#include "platform/flexgrid.h"
#include "projects/transactions/transaction_commands.h"
#include "support/db_fixture.h"
#include "support/ui_actions.h"
#include <QCoreApplication>
#include <QStringList>
#include <memory>
#include <ostream>

#include "support/qt_print.h"

// The row of a grid whose column `col` reads `text`; -1 when none.
inline int gridRowOf(const FlexGrid* g, int col, const QString& text)
{
    for (int r = g->FixedRows(); r < g->Rows(); ++r)
        if (g->TextMatrix(r, col) == text)
            return r;
    return -1;
}

class TransactionRecordsTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        user = currentIdentity();
        project.id = 1;
        project.number = "GG-01(2026)-00000101";
        project.name = "3幢外墙修补";
        project.address = "锦江苑3幢";
        project.builder = "宏达建筑工程公司";
        project.category = "土建工程";
        project.office = "01";
        project.dept = "D01";
        exec("INSERT INTO 零星工程立项记录 (立项编号, 流水号, 工程名称, 对应管理处, 对应部门, 申报人, 申报日期, 工程类别, "
             "工程地址, 施工单位, 审批日期, 审批通过, 确认日期, 确认, 进度) VALUES ('GG-01(2026)-00000101', 101, "
             "'3幢外墙修补', '01', 'D01', '王建国', '2026-11-01', '土建工程', '锦江苑3幢', '宏达建筑工程公司', "
             "'2026-11-05', 1, '2026-11-10', 1, '施工队伍确定，合同签署')");
    }
    void TearDown() override
    {
        page.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        DbTest::TearDown();
    }

    // The page of the command, made as the panel makes it and shown for the project.
    template <class Page>
    Page* openPage(const QString& caption)
    {
        for (const transactions::Command& c : transactions::commands())
            if (c.caption == caption) {
                page.reset(c.make(nullptr));
                page->resize(1100, 700);
                page->show();
                context = std::make_unique<transactions::CommandContext>(transactions::CommandContext{
                    gConn, project, user, page.get(), [] {}, [] {}});
                page->showProject(*context);
                return qobject_cast<Page*>(page.get());
            }
        ADD_FAILURE() << "no command " << caption.toStdString();
        return nullptr;
    }

    transactions::ProjectRecord project;
    Identity user;
    std::unique_ptr<transactions::TransactionPage> page;
    std::unique_ptr<transactions::CommandContext> context;
};
