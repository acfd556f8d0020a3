// The project stores hold every text to its column on both databases: a text one character too
// long is refused with a message naming the field, and nothing of the write is kept.
#include "projects/application_store.h"
#include "projects/confirmation/confirmation_store.h"
#include "projects/settings_store.h"
#include "projects/transactions/transaction_records_store.h"
#include "projects/transactions/transaction_store.h"
#include "support/store_answer.h"
#include "transaction_records_support.h"
#include <QDateTime>

namespace {

namespace records = projects::records;

// Repeats one character that is a single UTF-16 unit, so the argument is both the QString size and
// the character count the message must report: longText(201) has to be answered with 现有 201 个. In
// UTF-8 the same text is 603 bytes, so a limit counted in bytes would give another number.
QString longText(int n) { return QString(n, QChar(0x5EFA)); }   // 建建建…

class ProjectTextFitTest : public TransactionRecordsTest {
protected:
    void SetUp() override
    {
        // The base inserts project 00000101 and fills `project` and `user`; the inspection row
        // added below belongs to that project.
        TransactionRecordsTest::SetUp();
        // A project whose sheet was printed (in confirmation) and one still waiting for its sheet.
        exec("INSERT INTO 零星工程立项记录 (立项编号, 流水号, 工程名称, 对应管理处, 对应部门, 工程类别, 审批日期, 审批通过, "
             "确认单生成日期) VALUES ('GG-01(2026)-00000102', 102, '2幢屋面防水', '01', 'D01', '土建工程', '2026-11-05', 1, "
             "'2026-11-08');\n"
             "INSERT INTO 零星工程确认单 (编号, 工程编号, 预算) VALUES ('QR-2026-00000102', 'GG-01(2026)-00000102', 800);\n"
             "INSERT INTO 零星工程立项记录 (立项编号, 流水号, 工程名称, 对应管理处, 对应部门, 工程类别, 审批日期, 审批通过) "
             "VALUES ('GG-01(2026)-00000103', 103, '围墙修补', '01', 'D01', '土建工程', '2026-11-05', 1);\n"
             "INSERT INTO 检查记录 (分类标识, 类别标识, 内容名称, 检查情况) VALUES ('工程项目', 'GG-01(2026)-00000101', "
             "'脚手架', '未挂安全网')");
    }
};

TEST_F(ProjectTextFitTest, ATextLongerThanItsColumnIsRefusedByNameAndNothingIsWritten)
{
    const QString no = project.number;
    const QDate day(2026, 11, 20);
    // Positional initialisation: the order must follow the fields of records::Project.
    records::Project ledgerProject{project.id, no, project.name, project.address, project.builder, project.category,
                                   project.office, project.dept, {}};
    // Only the name is over its length; the other fields hold short ordinary values, so the
    // refusal can name no field but this one.
    application::Project applied;
    applied.name = longText(201);
    applied.office = "01";
    applied.dept = "D01";
    applied.applicant = "王建国";
    applied.applied = "2026-11-20";
    transactions::PlanSave plan;
    plan.key = no;
    plan.lines = {transactions::PlanLine{0, day, longText(501), 0}};

    // Each case gives a label, the write, the message expected and a query over what the write
    // would have changed: a row count where it inserts, the column itself where it updates. The
    // texts are one character over the limit, such as 201 for 200, so a limit off by one shows.
    // ORDER BY ID keeps the column reads in a fixed order.
    expectRefused({
        {"team", [&] { transactions::saveTeam(gConn, project, longText(201)); },
         "“施工单位”最多可输入 200 个字，现有 201 个。", "SELECT 施工单位 FROM 零星工程立项记录 ORDER BY ID"},
        {"payment plan", [&] { transactions::savePlan(gConn, project, plan); },
         "“支付条件”最多可输入 500 个字，现有 501 个。", "SELECT COUNT(*) FROM 零星工程付款计划表"},
        {"other record", [&] { records::addOtherRecord(gConn, no, day, longText(201), "王建国", "0101"); },
         "“记录名称”最多可输入 200 个字，现有 201 个。", "SELECT COUNT(*) FROM 零星工程其他记录"},
        {"ledger", [&] { records::saveReceivables(gConn, ledgerProject, {}, {records::Receivable{0, "业主分摊", longText(201)}}); },
         "“应收单位”最多可输入 200 个字，现有 201 个。", "SELECT COUNT(*) FROM 零星工程应收应分摊台账"},
        {"handling",
         [&] {
             // The ID is looked up because SetUp inserts the row without naming one. Only the id
             // of the inspection is set; the overlong text is the second value of the handling.
             const qint64 id = gConn.scalar("SELECT ID FROM 检查记录").toLongLong();
             records::recordHandling(gConn, no, {.id = id}, {"出具整改通知书", longText(4001), "王建国", "2026-11-20 09:00:00", "整改通知"},
                                     "0101", day, {});
         },
         "“内容”最多可输入 4000 个字，现有 4001 个。", "SELECT 异常处理方式 FROM 检查记录"},
        {"label", [&] { records::addLabel(gConn, no, "3幢外墙", longText(4001), day, "0101"); },
         "“巡查项目”最多可输入 4000 个字，现有 4001 个。", "SELECT COUNT(*) FROM 零星工程二维码标签"},
        {"verdict",
         [&] {
             // This needs the project whose sheet SetUp has already stored, while the cancellation
             // below uses the one without a sheet.
             confirmation::recordVerdict(gConn, {.project = "GG-01(2026)-00000102", .sheetNumber = "QR-2026-00000102"},
                                         {true, day, "陈立", longText(501)});
         },
         // The opinion is also the project's 备注, which takes 500.
         "“出资方意见”最多可输入 500 个字，现有 501 个。", "SELECT 确认日期 FROM 零星工程立项记录 ORDER BY ID"},
        {"cancellation", [&] { confirmation::cancelProject(gConn, "GG-01(2026)-00000103", longText(501), "0101"); },
         "“工程撤销原因”最多可输入 500 个字，现有 501 个。", "SELECT 工程撤销人 FROM 零星工程立项记录 ORDER BY ID"},
        {"application",
         [&] { application::insertApplication(gConn, applied, "GG", user, QDateTime(day, QTime(9, 0)), {}); },
         "“工程部位或项目(名称)”最多可输入 200 个字，现有 201 个。", "SELECT COUNT(*) FROM 零星工程立项记录"},
        {"channel", [&] { projects::insertChannel(gConn, longText(51)); },
         "“资金渠道名称”最多可输入 50 个字，现有 51 个。", "SELECT COUNT(*) FROM 零星工程资金渠道"},
    });
}

}
