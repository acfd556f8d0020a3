// A multi-line box shows a stored CR LF as a line feed. A text typed on at its end and saved keeps
// the line ends it was stored with: only what was typed is new. One row per kind of window that
// saves such a box (an editor's save, a question on leaving).
#include "app/globals.h"
#include "operation/record_entry_panel.h"
#include "operation/running_record_window.h"
#include "platform/flexgrid.h"
#include "platform/forms.h"
#include "platform/msgbox.h"
#include "projects/application_lists.h"
#include "projects/approval/approval_sheet.h"
#include "projects/approval/approval_window.h"
#include "projects/transactions/transaction_panel.h"
#include "projects/transactions/transaction_window.h"
#include "support/db_fixture.h"
#include "support/menu_windows.h"
#include "support/row_names.h"
#include "support/ui_actions.h"
#include <QAbstractButton>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

// The running record as the two-desk rows open it.
namespace two_desks_equipment {
operation::RecordEntryPanel* openRunningRecord();
}

namespace {

class EditedLineEndsTest;

struct EditedBox {
    const char* name;
    // Stores the record.
    std::function<void(EditedLineEndsTest&)> arrange;
    // Opens it in its window: the box that shows the text.
    std::function<QPlainTextEdit*()> show;
    // Stores the text (bound as the one value) into the record, before it is opened.
    QString plant;
    // Reads the stored text back.
    QString read;
    // Saves what the box holds as the window saves it.
    std::function<void(EditedLineEndsTest&)> save;
    // What the save tells (whole messages, in order).
    QStringList told;
};

inline void PrintTo(const EditedBox& e, std::ostream* os) { *os << e.name; }

class EditedLineEndsTest : public DbTest, public testing::WithParamInterface<EditedBox> {
public:
    using DbTest::dialogs;
    using DbTest::exec;
    using DbTest::loadDemo;
};

const QString kApproved = QStringLiteral("LH-02(2026)-00000032");
const QString kContract = QStringLiteral("GG-01(2026)-00000022");

void demo(EditedLineEndsTest& t) { t.loadDemo(); }

QPlainTextEdit* showApproval()
{
    setIdentity({"0101", "王建国", "D01", "工程部", "P0101", "工程部经理", "C1", "职能部门", "G2", "操作岗"});
    auto* w = openMenuWindow<ProjectApprovalWindow>("立项审批", 1400, 860);
    if (!w)
        return nullptr;
    FlexGrid* g = w->pendingList->grid;
    for (int r = 1; r < g->Rows(); ++r)
        if (g->TextMatrix(r, 2) == kApproved) {
            ui::clickCell(g, r, 9);
            return w->sheet->opinionBox;
        }
    ADD_FAILURE() << "the step is not pending";
    return nullptr;
}

void arrangeRunningRecord(EditedLineEndsTest& t)
{
    t.exec("INSERT INTO 职能部门new (职能部门编号, 职能部门名称) VALUES ('D01', '工程部');\n"
           "INSERT INTO 设备 (部门编号, 类型, 编号, 名称) VALUES ('D01', '01', 'P1', '1号水泵');\n"
           "INSERT INTO 设备运行记录 (设备编号, 年, 月, 日, 时间, 状态) VALUES ('P1', 2026, 12, 5, '09:30', 3)");
}

QPlainTextEdit* showRunningRecord()
{
    operation::RecordEntryPanel* p = two_desks_equipment::openRunningRecord();
    return p ? p->noteBox : nullptr;
}

// 事务处理 from the menu, the project through its "事务处理" cell, and 施工队伍确定.
QWidget* contractPage()
{
    auto* w = dynamic_cast<TransactionWindow*>(Forms::find(typeid(TransactionWindow)));
    return w ? w->panel->page("施工队伍确定") : nullptr;
}

QPlainTextEdit* showContract()
{
    auto* w = openMenuWindow<TransactionWindow>("事务处理", 1600, 1000);
    if (!w)
        return nullptr;
    for (int r = 1; r < w->projectGrid->Rows(); ++r)
        if (w->projectGrid->TextMatrix(r, 2) == kContract) {
            ui::clickCell(w->projectGrid, r, 10);
            ui::press(w->panel->commandButton("施工队伍确定"));
            return contractPage()->findChild<QPlainTextEdit*>("contractTerms");
        }
    ADD_FAILURE() << "the project is not listed";
    return nullptr;
}

// The button of that caption on the contract's page.
QAbstractButton* contractButton(const QString& caption)
{
    for (QAbstractButton* b : contractPage()->findChildren<QAbstractButton*>())
        if (b->text() == caption && b->isVisible())
            return b;
    ADD_FAILURE() << "no button " << caption.toStdString();
    return nullptr;
}

const EditedBox kBoxes[] = {
    {"approval opinion, kept on leaving", demo, showApproval,
     "UPDATE 零星工程审批表 SET 审批意见 = ? WHERE 编号 = 'LH-02(2026)-00000032' AND 审批日期 IS NULL",
     "SELECT 审批意见 FROM 零星工程审批表 WHERE 编号 = 'LH-02(2026)-00000032' AND 审批日期 IS NULL",
     [](EditedLineEndsTest& t) {
         auto* w = dynamic_cast<ProjectApprovalWindow*>(Forms::find(typeid(ProjectApprovalWindow)));
         t.dialogs->answers.enqueue(vbYes);
         ui::press(w->sheet->backButton);
     },
     {"审批意见有修改，是否要保存"}},
    {"running record note", arrangeRunningRecord, showRunningRecord, "UPDATE 设备运行记录 SET 状态说明 = ?", "SELECT 状态说明 FROM 设备运行记录",
     [](EditedLineEndsTest&) {
         auto* w = dynamic_cast<RunningRecordWindow*>(Forms::find(typeid(RunningRecordWindow)));
         ui::press(w->entryPanel->saveButton);
     },
     {}},
    {"contract terms", demo, showContract, "UPDATE 合同信息 SET 主要条款 = ? WHERE 合同编号 = 'GCHT-00000001'",
     "SELECT 主要条款 FROM 合同信息 WHERE 合同编号 = 'GCHT-00000001'",
     [](EditedLineEndsTest&) {
         ui::press(contractButton("保存信息"));
     },
     {"合同信息保存完成"}},
};


}

TEST_P(EditedLineEndsTest, ATextTypedOnAtItsEndKeepsTheLineEndsItWasStoredWith)
{
    const EditedBox& e = GetParam();
    e.arrange(*this);
    const struct {
        QString stored, typed, saved;
    } texts[] = {
        {"甲行\r\n乙行", "Z", "甲行\r\n乙行Z"},
        {"甲行\r\n\r\n乙行  😀𠮷", "Z", "甲行\r\n\r\n乙行  😀𠮷Z"},
        // A text stored with line feeds keeps them too.
        {"甲行\n乙行", "Z", "甲行\n乙行Z"},
    };
    for (const auto& c : texts) {
        SCOPED_TRACE(c.stored.toStdString());
        Forms::unloadAll();
        gConn.execute(e.plant, {c.stored});
        QPlainTextEdit* box = e.show();
        ASSERT_NE(box, nullptr);
        ASSERT_EQ(box->toPlainText(), QString(c.stored).replace("\r\n", "\n"));
        box->setFocus();
        QTest::keyClick(box, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClicks(box, c.typed);
        dialogs->clear();
        e.save(*this);
        EXPECT_EQ(dialogs->texts(), e.told);
        EXPECT_EQ(gConn.scalar(e.read).toString(), c.saved);
    }
}

INSTANTIATE_TEST_SUITE_P(Boxes, EditedLineEndsTest, testing::ValuesIn(kBoxes), RowNamed<EditedBox>());
