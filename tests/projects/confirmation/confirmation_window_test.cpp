// The confirmation window as the engineering department's confirmer uses it on the demo
// company: the lists by state, a sheet drawn up with its funding shares, printed from a template
// into a protected document that an outside word processor reads, its funds frozen against the
// budget, the funder's verdict with photos, and a cancellation.
#include "app/money.h"
#include "projects/confirmation/confirmation_window.h"
#include "app/connection.h"
#include "platform/apppath.h"
#include "platform/docx_template.h"
#include "platform/flexgrid.h"
#include "platform/settings.h"
#include "projects/application_lists.h"
#include "projects/application_sheet.h"
#include "projects/confirmation/confirmation_pane.h"
#include "projects/confirmation/confirmation_print.h"
#include "projects/confirmation/confirmation_shares.h"
#include "projects/confirmation/confirmation_sheet.h"
#include "platform/box_notice.h"
#include "support/db_fixture.h"
#include "support/drop_down_shown.h"
#include "support/menu_windows.h"
#include "support/office_convert.h"
#include "support/ui_actions.h"
#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStatusBar>
#include <sys/stat.h>

using namespace confirmation;

namespace {

std::string u8(const QString& s) { return s.toStdString(); }

struct ShareTyped {
    QString channel;
    QString ratio;    // a percentage share
    QString amount;   // a fixed share when not empty
};

class ConfirmationWindowTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // The company up to its confirmations: the later stages' demo projects are not this window's.
        loadDemo({"0", "1", "2", "3", "4", "5", "60_", "61_", "62_", "63_", "65_"});
    }
    ProjectConfirmationWindow* open(const QString& category = "公共设施维修")
    {
        auto* w = openMenuWindow<ProjectConfirmationWindow>("项目确认", 1500, 950);
        ui::press(w->categoryButton);
        ui::clickItem(w->categoryList, category);
        return w;
    }
    static FlexGrid* grid(ProjectConfirmationWindow* w, ListState s) { return w->lists[int(s)]->grid; }
    static QStringList column(FlexGrid* g, int c)
    {
        QStringList out;
        for (int r = 1; r < g->Rows(); ++r)
            out << g->TextMatrix(r, c);
        return out;
    }
    static int rowOf(ProjectConfirmationWindow* w, ListState s, const QString& number)
    {
        return int(column(grid(w, s), 2).indexOf(number)) + 1;
    }
    // Opens a project of a list by its first row command.
    void openFrom(ProjectConfirmationWindow* w, ListState s, const QString& number, int col = 9)
    {
        ui::press(w->navButtons[int(s)]);
        const int row = rowOf(w, s, number);
        ASSERT_GT(row, 0) << u8(number);
        ui::clickCell(grid(w, s), row, col);
    }
    // The funder's refusal of project 12 entered up to its reason: the date and the signer typed.
    ConfirmationPane* refuseProject12(ProjectConfirmationWindow* w)
    {
        openFrom(w, ListState::InConfirmation, "GG-01(2026)-00000012", 10);
        ConfirmationPane* pane = w->confirmPane;
        ui::press(pane->refuseButton);
        EXPECT_EQ(pane->choiceLabel->text(), "你选择的是：未确认");
        ui::replaceText(pane->dateBox, "2026-12-12");
        ui::replaceText(pane->signerBox, "业委会 陈主任");
        return pane;
    }
    // The window with a sheet of the waiting project `number` saved (a budget of 8000.12 all on
    // one share) and put away; nullptr when the save was not told done.
    ProjectConfirmationWindow* sheetSaved(const QString& number)
    {
        auto* w = open();
        openFrom(w, ListState::Waiting, number);
        typeSheet(w->sheet, "翠湖花园业主委员会", "8000.12", {{"专项维修资金", "100", {}}});
        ui::press(w->sheet->saveButton);
        if (dialogs->last() != "保存完成")
            return nullptr;
        ui::press(w->sheet->exitButton);
        return w;
    }
    // `pasted`: the budget, percentages and amounts are pasted, past the keys.
    void typeSheet(ConfirmationSheet* s, const QString& funder, const QString& budget, const QList<ShareTyped>& shares,
                   bool pasted = false)
    {
        auto enter = [pasted](QLineEdit* box, const QString& text) {
            if (!pasted) {
                ui::replaceText(box, text);
                return;
            }
            ui::replaceText(box, "");
            ui::paste(box, text);
        };
        ui::replaceText(s->funderBox, funder);
        enter(s->budgetBox, budget);
        for (const ShareTyped& t : shares) {
            ui::press(s->shares->addButton);
            FlexGrid* g = s->shares->grid;
            const int row = g->Rows() - 1;
            ui::press(s->shares->channelButton);
            ui::clickItem(s->shares->channelList, t.channel);
            if (t.amount.isEmpty()) {
                ui::clickCell(g, row, 3);
                enter(s->shares->cellBox, t.ratio);
            } else {
                ui::clickCell(g, row, 2);   // to a fixed amount; its editor opens
                enter(s->shares->cellBox, t.amount);
            }
            ui::pressEnter(s->shares->cellBox);
        }
    }
    // Opens the waiting project, enters the sheet and saves it: the refusal told, the sheet left.
    void expectRefused(ProjectConfirmationWindow* w, const QString& number, const QString& budget,
                       const QList<ShareTyped>& shares, const QString& refusal, bool pasted = false)
    {
        openFrom(w, ListState::Waiting, number);
        typeSheet(w->sheet, "翠湖花园业主委员会", budget, shares, pasted);
        dialogs->clear();
        ui::press(w->sheet->saveButton);
        EXPECT_EQ(dialogs->texts(), QStringList({refusal}));
        ui::press(w->sheet->exitButton);
    }
    static QStringList storedShares(const QString& sheet)
    {
        QStringList out;
        RecordSet rs = gConn.query("SELECT 资金, 按比例, 金额, 对应科目 FROM 零星工程资金 WHERE 确认单编号 = ? ORDER BY ID", {sheet});
        for (int i = 0; i < rs.count(); ++i)
            out << QString("%1 %2 %3 %4").arg(rs.text(i, "资金"), rs.text(i, "按比例"),
                                                QString::number(rs.toDouble(i, "金额"), 'f', 2), rs.text(i, "对应科目"));
        return out;
    }
    // The rows a grid shows highlighted.
    static QList<int> markedRows(FlexGrid* g)
    {
        QList<int> out;
        for (const QModelIndex& i : g->selectionModel()->selectedIndexes())
            if (!out.contains(i.row() + g->FixedRows()))
                out << i.row() + g->FixedRows();
        return out;
    }
    // Reaches a project's cell of a list by the keys (a click on its number, then Right) and
    // presses Enter there; the cell highlighted before Enter in *shown.
    void enterOn(ProjectConfirmationWindow* w, ListState s, const QString& number, int col, QModelIndexList* shown)
    {
        ui::press(w->navButtons[int(s)]);
        const int row = rowOf(w, s, number);
        ASSERT_GT(row, 0) << u8(number);
        FlexGrid* g = grid(w, s);
        ui::clickCell(g, row, 2);
        for (int i = 0; i < 12 && g->Col() < col; ++i)
            QTest::keyClick(g, Qt::Key_Right);
        ASSERT_EQ(g->Col(), col);
        *shown = g->selectionModel()->selectedIndexes();
        QTest::keyClick(g, Qt::Key_Return);
    }
    // A template as an editor saves it: placeholders split over runs of different formats.
    QString splitTemplate()
    {
        using docx::Paragraph;
        using R = docx::Run;
        docx::Builder b;
        b.paragraph(Paragraph{{R{"工程确认单", true, 36}}, true});
        b.paragraph(Paragraph{{R{"编号："}, R{"{确认", true}, R{"单编"}, R{"号}"}}});
        b.paragraph(Paragraph{{R{"出资方：{"}, R{"出资方"}, R{"}"}}});
        b.table(docx::Table{{{"工程编号", "{工程编号}"}, {"工程名称", "{工程名称}"}, {"工程地址", "{工程地址}"}}});
        b.paragraph(Paragraph{{R{"资金：{资金"}, R{"渠道}", true}}});
        b.paragraph("施工：{施工队伍}；主材：{主材选用}；人工：{人工单价}");
        b.paragraph("约定：{其他约定}");
        b.paragraph(Paragraph{{R{"预算：{预"}, R{"算}"}, R{"（{预算大写}）"}}});
        const QString path = dir->path() + "/分段模板.docx";
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(b.bytes());
        return path;
    }
};

}

TEST_F(ConfirmationWindowTest, ListsShowTheCategorysProjectsByConfirmationState)
{
    auto* w = open();
    const QStringList counts{w->countLabels[0]->text(), w->countLabels[1]->text(), w->countLabels[2]->text(),
                             w->countLabels[3]->text()};
    EXPECT_EQ(counts, QStringList({"3", "1", "2", "2"}));
    // Waiting by approval; confirmed and not confirmed latest verdict first, the cancelled one
    // (no verdict) last and not waiting any more.
    EXPECT_EQ(column(grid(w, ListState::Waiting), 2),
              QStringList({"GG-01(2026)-00000010", "GG-01(2026)-00000011", "GG-03(2026)-00000018"}));
    EXPECT_EQ(column(grid(w, ListState::InConfirmation), 2), QStringList({"GG-01(2026)-00000012"}));
    EXPECT_EQ(column(grid(w, ListState::Confirmed), 2), QStringList({"GG-01(2026)-00000013", "GG-01(2026)-00000005"}));
    EXPECT_EQ(column(grid(w, ListState::NotConfirmed), 2), QStringList({"GG-01(2026)-00000014", "GG-01(2026)-00000015"}));
    FlexGrid* waiting = grid(w, ListState::Waiting);
    EXPECT_EQ(waiting->TextMatrix(1, 1), "翠湖花园管理处");
    EXPECT_EQ(waiting->TextMatrix(1, 9), "打印确认单");
    EXPECT_EQ(waiting->CellForeColor(1, 10), QColor(255, 0, 0));

    // The search steps through the matching numbers and starts again after the last.
    ui::replaceText(w->searchBoxes[0], "01(2026)-0000001");
    ui::press(w->searchButtons[0]);
    EXPECT_EQ(waiting->Row(), 1);
    EXPECT_EQ(w->searchButtons[0]->text(), "下一个");
    ui::press(w->searchButtons[0]);
    EXPECT_EQ(waiting->Row(), 2);
    ui::press(w->searchButtons[0]);
    EXPECT_EQ(w->searchButtons[0]->text(), "查找");

    // Another category lists only its own.
    ui::press(w->categoryButton);
    ui::clickItem(w->categoryList, "房屋本体维修");
    EXPECT_EQ(column(grid(w, ListState::Waiting), 2), QStringList({"FW-01(2026)-00000016"}));
    EXPECT_EQ(w->countLabels[2]->text(), "0");
}

// The category list opens under its box with every entry whole, a long category too, inside the
// window; bringing another list to the front puts it away.
TEST_F(ConfirmationWindowTest, TheCategoryListShowsItsEntriesWholeAndGoesAwayWithAnotherList)
{
    const QString longCategory = QString("小区公共区域及地下车库设施设备").repeated(3) + "改造";
    gConn.execute("INSERT INTO 零星工程项目类别 (类别, 字, 平行) VALUES (?, 'GZ', 0)", {longCategory});
    auto* w = open();
    EXPECT_EQ(pageButtonPutsAwayFaults(w, w->categoryButton, w->categoryList, w->categoryBox, 4,
                                       w->navButtons[int(ListState::InConfirmation)]),
              QStringList());
}

TEST_F(ConfirmationWindowTest, SharesMustAddUpBeforeTheSheetIsStored)
{
    auto* w = open();
    const QString number = "GG-01(2026)-00000010";
    struct Case {
        QList<ShareTyped> shares;
        QString refusal;
    } refused[] = {
        {{{"公司自有资金", "30", {}}, {"专项维修资金", "60", {}}}, "各资金渠道出资比例合计为90%，请核对"},
        {{{"公司自有资金", "50", {}}, {"公司自有资金", "50", {}}}, "公司自有资金资金渠道重复"},
        {{{"公司自有资金", {}, "600"}, {"专项维修资金", {}, "500"}, {"业主共有资金", "100", {}}},
         "不按比例出资的出资额大于了预算报价，请核对"},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(u8(c.refusal));
        expectRefused(w, number, "1000", c.shares, c.refusal);
    }
    EXPECT_EQ(gConn.scalar("SELECT COUNT(*) FROM 零星工程确认单 WHERE 工程编号 = ?", {number}).toInt(), 0);

    // A split whose percentages round short of the budget: the last share takes the cent.
    openFrom(w, ListState::Waiting, number);
    EXPECT_EQ(w->sheet->numberLabel->text(), "编号:【保存时自动生成】");
    EXPECT_EQ(w->sheet->budgetWords->text(), "") << "no amount: nothing beside （大写）";
    typeSheet(w->sheet, "翠湖花园业主委员会", "100",
              {{"公司自有资金", "33.333", {}}, {"专项维修资金", "33.333", {}}, {"业主共有资金", "33.334", {}}});
    EXPECT_EQ(w->sheet->budgetWords->text(), "壹佰圆整");
    ui::press(w->sheet->saveButton);
    EXPECT_EQ(dialogs->last(), "保存完成");
    // The sheet continues the demo's running number; each share keeps its channel's account.
    const QString sheet = "QR-2026-00000007";
    EXPECT_EQ(w->sheet->numberLabel->text(), "编号：" + sheet);
    EXPECT_EQ(storedShares(sheet), QStringList({"公司自有资金 1 33.33 660202", "专项维修资金 1 33.33 660203",
                                                "业主共有资金 1 33.34 224102"}));
    // Printable once read back from the database.
    EXPECT_FALSE(w->sheet->printButton->isEnabled());
    ui::press(w->sheet->exitButton);
    openFrom(w, ListState::Waiting, number);
    EXPECT_TRUE(w->sheet->printButton->isEnabled());
    // A share deleted on the sheet leaves the table at once.
    ui::clickCell(w->sheet->shares->grid, 3, 1);
    dialogs->answers.enqueue(vbYes);
    ui::press(w->sheet->shares->deleteButton);
    EXPECT_EQ(storedShares(sheet).size(), 2);
    ui::clickCell(w->sheet->shares->grid, 2, 3);
    ui::replaceText(w->sheet->shares->cellBox, "66.667\n");
    ui::press(w->sheet->saveButton);
    EXPECT_EQ(storedShares(sheet), QStringList({"公司自有资金 1 33.33 660202", "专项维修资金 1 66.67 660203"}));
}

TEST_F(ConfirmationWindowTest, ABudgetOrShareThatIsNoPlainSumIsRefused)
{
    auto* w = open();
    const QString number = "GG-01(2026)-00000010";
    // Typed, a third decimal of the budget stops at its key and a minus at the percentage's, each
    // answered in a message.
    openFrom(w, ListState::Waiting, number);
    dialogs->clear();
    typeSheet(w->sheet, "翠湖花园业主委员会", "1000.005", {{"公司自有资金", "-20", {}}});
    EXPECT_EQ(w->sheet->budgetBox->text(), "1000.00");
    EXPECT_EQ(w->sheet->shares->grid->TextMatrix(1, 3), "20");
    EXPECT_EQ(dialogs->texts(), QStringList({"预算报价只能输入最多两位小数的金额", "只能输入数字和小数点"}));
    EXPECT_TRUE(dialogs->notices.isEmpty());
    ui::press(w->sheet->exitButton);
    // Pasted past the keys, the save refuses them, naming the field.
    struct Case {
        QString budget;
        QList<ShareTyped> shares;
        QString refusal;
    } refused[] = {
        {"1000.005", {{"公司自有资金", "100", {}}}, "预算报价只能输入最多两位小数的金额"},
        {"1000", {{"公司自有资金", {}, "300.005"}, {"业主共有资金", "100", {}}}, "金额只能输入最多两位小数的金额"},
        {"1000", {{"公司自有资金", {}, "-500"}, {"业主共有资金", "100", {}}}, "金额不能为负数"},
        {"10000000000000", {{"公司自有资金", "100", {}}}, "预算报价不能超过9999999999999.99"},
        {"12,345.67", {{"公司自有资金", "100", {}}}, "预算报价只能输入数字和小数点"},
        {"1000", {{"公司自有资金", "-20", {}}, {"业主共有资金", "120", {}}}, "出资比例只能输入0到100之间、最多四位小数的数"},
        {"1000", {{"公司自有资金", "33.33333", {}}, {"业主共有资金", "66.66667", {}}},
         "出资比例只能输入0到100之间、最多四位小数的数"},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(u8(c.budget + " " + c.shares.first().ratio + c.shares.first().amount));
        expectRefused(w, number, c.budget, c.shares, c.refusal, true);
    }
    EXPECT_EQ(gConn.scalar("SELECT COUNT(*) FROM 零星工程确认单 WHERE 工程编号 = ?", {number}).toInt(), 0);

    // A budget with its cent: the whole share is worked out from it, to the cent.
    openFrom(w, ListState::Waiting, number);
    typeSheet(w->sheet, "翠湖花园业主委员会", "1000.01", {{"公司自有资金", {}, "300.01"}, {"业主共有资金", "100", {}}});
    ui::press(w->sheet->saveButton);
    EXPECT_EQ(dialogs->last(), "保存完成");
    EXPECT_DOUBLE_EQ(gConn.scalar("SELECT 预算 FROM 零星工程确认单 WHERE 工程编号 = ?", {number}).toDouble(), 1000.01);
    EXPECT_EQ(storedShares("QR-2026-00000007"), QStringList({"公司自有资金 0 300.01 660202", "业主共有资金 1 700.00 224102"}));
}

// A paste that is no amount is told under the budget box; a valid paste after it takes the word
// away, and the capital figures follow what the box holds (none for 0.00, which the save takes
// as no budget: "请输入预算报价").
TEST_F(ConfirmationWindowTest, AValidPasteClearsTheNoticeOfARefusedOne)
{
    auto* w = open();
    openFrom(w, ListState::Waiting, "GG-01(2026)-00000010");
    QLineEdit* budget = w->sheet->budgetBox;
    const struct {
        const char* pasted;
        const char* notice;
        const char* capital;   // of an amount the box takes
    } steps[] = {
        {"1000.005", "预算报价只能输入最多两位小数的金额", nullptr},
        {"1000.50", "", "壹仟圆伍角"},
        {"12,345.67", "预算报价只能输入数字和小数点", nullptr},
        {"0.00", "", ""},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.pasted);
        budget->setFocus();
        budget->selectAll();
        ui::paste(budget, QString::fromUtf8(s.pasted));
        EXPECT_EQ(budget->text(), QString::fromUtf8(s.pasted));
        EXPECT_EQ(shownBoxNotice(), QString::fromUtf8(s.notice));
        EXPECT_EQ(boxNoticeTarget(), *s.notice ? budget : nullptr);
        if (s.capital) {
            EXPECT_EQ(w->sheet->budgetWords->text(), QString::fromUtf8(s.capital));
        }
    }
}

TEST_F(ConfirmationWindowTest, PrintFillsTheTemplateStoresTheDocumentAndFreezesTheFunds)
{
    SaveSetting(Store::App, "Documents", "ProtectionPassword", "测试口令");
    QMainWindow main;
    main.show();
    auto* w = open();
    const QString number = "GG-01(2026)-00000010";
    openFrom(w, ListState::Waiting, number);
    typeSheet(w->sheet, "翠湖花园业主委员会", "6000", {{"公司自有资金", {}, "2000"}, {"业主共有资金", "100", {}}});
    ui::replaceText(w->sheet->teamBox, "委托物业");
    ui::press(w->sheet->saveButton);
    ui::press(w->sheet->exitButton);
    openFrom(w, ListState::Waiting, number);
    ui::press(w->sheet->printButton);
    ASSERT_TRUE(w->printPane->isVisible());
    EXPECT_EQ(w->printPane->outputBox->text(), "翠湖花园业主委员会楼道照明改造");
    dialogs->openNames.enqueue(splitTemplate());
    ui::press(w->printPane->templateButton);
    ui::press(w->printPane->okButton);
    EXPECT_FALSE(w->printPane->isVisible()) << u8(dialogs->texts().join("|"));
    // The status bar names the document, then its path.
    auto* written = main.statusBar()->findChild<QLabel*>("writtenFileName");
    ASSERT_NE(written, nullptr);
    EXPECT_EQ(u8(written->text()),
              u8("工程确认单：" + QDir::toNativeSeparators(AppPath() + "/翠湖花园业主委员会楼道照明改造.docx")));

    // The document filled into the program folder, and the template and choice kept there, are
    // the user's alone.
    EXPECT_TRUE(QFileInfo::exists(AppPath() + "/翠湖花园业主委员会楼道照明改造.docx"));
    for (QDirIterator files(AppPath(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); files.hasNext();) {
        const QString file = files.next();
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &st), 0) << u8(file);
        EXPECT_EQ(st.st_mode & 0777, 0600u) << u8(file);
    }

    // The project moved on, its funds frozen on one voucher: two lines per share.
    EXPECT_EQ(column(grid(w, ListState::InConfirmation), 2), QStringList({"GG-01(2026)-00000012", number}));
    EXPECT_EQ(gConn.scalar("SELECT 资金冻结凭证编号 FROM 零星工程立项记录 WHERE 立项编号 = ?", {number}).toString(), "ZD-00000005");
    RecordSet lines = gConn.query("SELECT D.科目代号, D.借方金额, D.贷方金额 FROM 收入凭证明细 D INNER JOIN 收入凭证 V ON V.ID = D.凭证ID"
                                  " WHERE V.凭证编号 = ? ORDER BY D.ID", {"ZD-00000005"});
    QStringList booked;
    for (int i = 0; i < lines.count(); ++i)
        booked << QString("%1 %2 %3").arg(lines.text(i, "科目代号")).arg(lines.toDouble(i, "借方金额")).arg(lines.toDouble(i, "贷方金额"));
    EXPECT_EQ(booked, QStringList({"660202 2000 0", "66020202 0 2000", "224102 4000 0", "66020202 0 4000"}));
    EXPECT_EQ(gConn.scalar("SELECT 借方科目 FROM 收入凭证 WHERE 凭证编号 = ?", {"ZD-00000005"}).toString(), "维修费，代收代付款");

    // The stored document has every value in place, as this program and an outside word processor read it.
    const QByteArray doc = gConn.scalar("SELECT 文件 FROM 零星工程确认单 WHERE 工程编号 = ?", {number}).toByteArray();
    const QStringList values{"QR-2026-00000007", "翠湖花园业主委员会", number, "楼道照明改造", "翠湖花园3幢",
                             "公司自有资金  出资额 2000.00元；业主共有资金  出资比例 100% 计出资额 4000.00元", "委托物业",
                             "6000.00元", "陆仟圆整"};
    const QString text = docx::documentText(doc);
    for (const QString& v : values)
        EXPECT_TRUE(text.contains(v)) << u8(v) << "\n" << u8(text);
    EXPECT_FALSE(text.contains('{')) << u8(text);
    const QString file = dir->path() + "/确认单.docx";
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(doc);
    out.close();
    QString error;
    const QString pdf = officeConvert(file, "pdf", dir->path(), &error);
    ASSERT_FALSE(pdf.isEmpty()) << u8(error);
    QProcess pdftotext;
    pdftotext.start("pdftotext", {pdf, "-"});
    ASSERT_TRUE(pdftotext.waitForFinished(60000));
    const QString printed = QString::fromUtf8(pdftotext.readAllStandardOutput());
    // The converter sets blanks between scripts as it likes: words are compared without them.
    const QRegularExpression blanks("\\s+");
    for (const QString& v : values)
        EXPECT_TRUE(QString(printed).remove(blanks).contains(QString(v).remove(blanks))) << u8(v) << "\n" << u8(printed);

    // Read-only protection under the configured password, stored only as its hash.
    const docx::StoredProtection p = docx::storedProtection(doc);
    EXPECT_TRUE(p.readOnly);
    EXPECT_TRUE(p.enforced);
    EXPECT_EQ(p.hash, docx::protectionHash("测试口令", p.salt, p.spinCount));
    EXPECT_FALSE(doc.contains(QString("测试口令").toUtf8()));

    // 确认单打印 writes the stored document out for the desktop, byte for byte.
    openFrom(w, ListState::InConfirmation, number, 9);
    QFile staged(AppPath() + "/Temp/确认单/翠湖花园业主委员会楼道照明改造.docx");
    ASSERT_TRUE(staged.open(QIODevice::ReadOnly)) << u8(staged.fileName());
    EXPECT_EQ(staged.readAll(), doc);
}

TEST_F(ConfirmationWindowTest, FreezeIsRefusedBeyondTheBalanceAndNothingIsWritten)
{
    // 专项维修资金支出 this year to December: 12 × 1000 planned, 1500 frozen already.
    auto* w = open();
    const QString number = "GG-01(2026)-00000010";
    openFrom(w, ListState::Waiting, number);
    typeSheet(w->sheet, "翠湖花园业主委员会", "10500.01", {{"专项维修资金", "100", {}}});
    ui::press(w->sheet->saveButton);
    ui::press(w->sheet->exitButton);
    openFrom(w, ListState::Waiting, number);
    ui::press(w->sheet->printButton);
    ui::press(w->printPane->okButton);
    EXPECT_EQ(dialogs->last(), "零星工程费 的预算余额不足，暂不能打印《工程确认单》");
    EXPECT_TRUE(gConn.query("SELECT 确认单生成日期 FROM 零星工程立项记录 WHERE 立项编号 = ?", {number}).isNull(0, "确认单生成日期"));
    EXPECT_EQ(gConn.scalar("SELECT COUNT(*) FROM 收入凭证").toInt(), 4);
    // The document made on the way stays stored with the sheet.
    EXPECT_FALSE(gConn.query("SELECT 文件 FROM 零星工程确认单 WHERE 工程编号 = ?", {number}).isNull(0, "文件"));

    // The whole balance may be taken; a second print of the same file asks before writing anew.
    ui::press(w->printPane->exitButton);
    ui::replaceText(w->sheet->budgetBox, "10500");
    ui::press(w->sheet->printButton);
    dialogs->answers.enqueue(vbYes);
    ui::press(w->printPane->okButton);
    EXPECT_EQ(column(grid(w, ListState::InConfirmation), 2).last(), number);
    EXPECT_DOUBLE_EQ(balance(gConn, "YS-D01-01", "660203", "D01", QDate(2026, 12, 13)), 0);
    // No password is configured here: the document is protected without one.
    const docx::StoredProtection p =
        docx::storedProtection(gConn.scalar("SELECT 文件 FROM 零星工程确认单 WHERE 工程编号 = ?", {number}).toByteArray());
    EXPECT_TRUE(p.readOnly && p.enforced);
    EXPECT_TRUE(p.hash.isEmpty());

    // The customer-service department has no approved plan this year.
    openFrom(w, ListState::Waiting, "GG-03(2026)-00000018");
    typeSheet(w->sheet, "环球商务中心业主委员会", "100", {{"公司自有资金", "100", {}}});
    ui::press(w->sheet->saveButton);
    ui::press(w->sheet->exitButton);
    openFrom(w, ListState::Waiting, "GG-03(2026)-00000018");
    ui::press(w->sheet->printButton);
    ui::press(w->printPane->okButton);
    EXPECT_EQ(dialogs->last(), "2026年度预算未建立，暂不能打印《工程确认单》");
}

TEST_F(ConfirmationWindowTest, FunderConfirmsWithPhotosAndAWaitingProjectIsCancelled)
{
    auto* w = open();
    const QString number = "GG-01(2026)-00000012";
    openFrom(w, ListState::InConfirmation, number, 10);
    ConfirmationPane* pane = w->confirmPane;
    ASSERT_TRUE(pane->isVisible());
    EXPECT_EQ(pane->sheetLabel->text(), "QR-2026-00000004");
    EXPECT_EQ(pane->photoGrid->Cols(), 0);
    ui::replaceText(pane->dateBox, "2026-12-12");
    ui::replaceText(pane->signerBox, "业委会 陈主任");
    ui::press(pane->doneButton);
    EXPECT_EQ(dialogs->last(), "请添加确认单图片");

    // A wide picture is stored reduced as JPEG under its own name and shown in the strip.
    QImage picture(2000, 1000, QImage::Format_RGB32);
    picture.fill(QColor(200, 30, 30));
    const QString chosen = dir->path() + "/签字确认单.bmp";
    ASSERT_TRUE(picture.save(chosen, "BMP"));
    dialogs->openNames.enqueue(chosen);
    ui::press(pane->addPhotoButton);
    RecordSet photo = gConn.query("SELECT 附件名称, 附件内容 FROM 零星工程附件 WHERE 编号 = ? AND 性质 = ?", {number, "确认"});
    ASSERT_EQ(photo.count(), 1);
    EXPECT_EQ(photo.text(0, "附件名称"), "签字确认单.bmp");
    const QByteArray jpeg = photo.value(0, "附件内容").toByteArray();
    EXPECT_TRUE(jpeg.startsWith("\xFF\xD8"));
    EXPECT_EQ(QImage::fromData(jpeg).size(), QSize(979, 490));
    EXPECT_EQ(pane->photoGrid->Cols(), 1);
    EXPECT_FALSE(pane->photoGrid->CellPicture(0, 0).isNull());
    // Opened again, the stored photo is shown and the fields start empty.
    ui::press(pane->exitButton);
    openFrom(w, ListState::InConfirmation, number, 10);
    EXPECT_EQ(pane->photoGrid->Cols(), 1);
    EXPECT_EQ(pane->photoGrid->TextMatrix(1, 0), "签字确认单.bmp");
    EXPECT_TRUE(pane->signerBox->text().isEmpty());

    // The date is checked before the signer: none is asked for, one that is no day told as such;
    // then the verdict is written.
    struct {
        const char* typed;
        const char* told;
    } dates[] = {{"", "请输入确认处理日期"},
                 {"2026-02-30", "确认处理日期不是有效的日期，请按“年-月-日”输入，如 2026-12-13"},
                 {"2026-13-40", "确认处理日期不是有效的日期，请按“年-月-日”输入，如 2026-12-13"},
                 {"2028-0-229", "确认处理日期不是有效的日期，请按“年-月-日”输入，如 2026-12-13"}};
    for (const auto& d : dates) {
        ui::replaceText(pane->dateBox, d.typed);
        dialogs->clear();
        ui::press(pane->doneButton);
        EXPECT_EQ(dialogs->texts(), QStringList({d.told})) << d.typed;
        EXPECT_TRUE(pane->isVisible());
    }
    ui::replaceText(pane->dateBox, "2026-12-12");
    ui::replaceText(pane->signerBox, "业委会 陈主任");
    ui::press(pane->doneButton);
    EXPECT_FALSE(pane->isVisible());
    EXPECT_EQ(column(grid(w, ListState::Confirmed), 2).first(), number);
    RecordSet p = gConn.query("SELECT 确认, 进度, 签章人, 备注 FROM 零星工程立项记录 WHERE 立项编号 = ?", {number});
    EXPECT_EQ(p.text(0, "确认"), "1");
    EXPECT_EQ(p.text(0, "进度"), "出资方已确认");
    EXPECT_TRUE(p.isNull(0, "备注"));
    EXPECT_EQ(gConn.scalar("SELECT 签章人 FROM 零星工程确认单 WHERE 编号 = ?", {"QR-2026-00000004"}).toString(), "业委会 陈主任");

    // Cancelling a waiting project: asked, a reason required, then listed as not confirmed only.
    const QString waiting = "GG-01(2026)-00000010";
    openFrom(w, ListState::Waiting, waiting, 10);
    ASSERT_TRUE(w->cancelPane->isVisible());
    dialogs->answers.enqueue(vbYes);
    ui::press(w->cancelOkButton);
    EXPECT_EQ(dialogs->last(), "请输入工程撤销原因");
    ui::replaceText(w->reasonBox, "业主自行维修");
    dialogs->answers.enqueue(vbYes);
    ui::press(w->cancelOkButton);
    EXPECT_EQ(dialogs->last(), "工程撤销完成");
    EXPECT_EQ(rowOf(w, ListState::Waiting, waiting), 0);
    EXPECT_GT(rowOf(w, ListState::NotConfirmed, waiting), 0);
    // It never had a sheet: there is nothing to view.
    openFrom(w, ListState::NotConfirmed, waiting);
    EXPECT_EQ(dialogs->last(), "该工程没有确认单");
    EXPECT_FALSE(w->sheet->isVisible());
    EXPECT_EQ(gConn.scalar("SELECT 工程撤销人 FROM 零星工程立项记录 WHERE 立项编号 = ?", {waiting}).toString(), gUserCode);

    // A project printed on another workstation meanwhile is not cancelled from a stale list.
    const QString other = "GG-01(2026)-00000011";
    openFrom(w, ListState::Waiting, other, 10);
    secondConnection()->execute("UPDATE 零星工程立项记录 SET 确认单生成日期 = ? WHERE 立项编号 = ?",
                                {QDateTime(QDate(2026, 12, 13), QTime(9, 0)), other});
    ui::replaceText(w->reasonBox, "重复立项");
    dialogs->answers.enqueue(vbYes);
    ui::press(w->cancelOkButton);
    EXPECT_EQ(dialogs->last(), "该工程的确认单已打印或工程已撤销，不能撤销");
    EXPECT_TRUE(gConn.query("SELECT 工程撤销人 FROM 零星工程立项记录 WHERE 立项编号 = ?", {other}).isNull(0, "工程撤销人"));
}

TEST_F(ConfirmationWindowTest, AnOpinionOrReasonLongerThanItsColumnIsNamedAndNeverStoredCut)
{
    auto* w = open();
    const QString number = "GG-01(2026)-00000012";
    ConfirmationPane* pane = refuseProject12(w);
    // The opinion is stored as the project's 备注 (500) and the sheet's 出资方意见 (2000).
    const QString remark = gConn.scalar("SELECT 备注 FROM 零星工程立项记录 WHERE 立项编号 = ?", {number}).toString();
    ui::paste(pane->opinionBox, QString(600, QChar(0x610F)));
    EXPECT_EQ(pane->opinionBox->toPlainText(), QString(600, QChar(0x610F)));
    EXPECT_EQ(dialogs->notices.last(), "“出资方意见”最多可输入 500 个字，现有 600 个。");
    dialogs->clear();
    ui::press(pane->doneButton);
    EXPECT_TRUE(dialogs->texts().join('\n').contains("“出资方意见”最多可输入 500 个字，现有 600 个。"))
        << dialogs->texts().join('\n').toStdString();
    EXPECT_EQ(gConn.scalar("SELECT 备注 FROM 零星工程立项记录 WHERE 立项编号 = ?", {number}).toString(), remark);
    pane->opinionBox->selectAll();
    ui::paste(pane->opinionBox, QString(500, QChar(0x610F)));
    ui::press(pane->doneButton);
    EXPECT_EQ(gConn.scalar("SELECT 备注 FROM 零星工程立项记录 WHERE 立项编号 = ?", {number}).toString(), QString(500, QChar(0x610F)))
        << dialogs->last().toStdString();
    EXPECT_EQ(gConn.scalar("SELECT 出资方意见 FROM 零星工程确认单 WHERE 编号 = ?", {"QR-2026-00000004"}).toString(),
              QString(500, QChar(0x610F)));

    const QString waiting = "GG-01(2026)-00000010";
    openFrom(w, ListState::Waiting, waiting, 10);
    ui::paste(w->reasonBox, QString(501, QChar(0x56E0)));
    EXPECT_EQ(w->reasonBox->toPlainText(), QString(501, QChar(0x56E0)));
    dialogs->clear();
    dialogs->answers.enqueue(vbYes);
    ui::press(w->cancelOkButton);
    EXPECT_TRUE(dialogs->texts().join('\n').contains("最多可输入 500 个字，现有 501 个。")) << dialogs->texts().join('\n').toStdString();
    EXPECT_TRUE(gConn.query("SELECT 工程撤销人 FROM 零星工程立项记录 WHERE 立项编号 = ?", {waiting}).isNull(0, "工程撤销人"));
    dialogs->answers.clear();
    w->reasonBox->selectAll();
    ui::paste(w->reasonBox, QString(500, QChar(0x56E0)));
    dialogs->answers.enqueue(vbYes);
    ui::press(w->cancelOkButton);
    EXPECT_EQ(dialogs->last(), "工程撤销完成");
    EXPECT_EQ(gConn.scalar("SELECT 工程撤销原因 FROM 零星工程立项记录 WHERE 立项编号 = ?", {waiting}).toString(),
              QString(500, QChar(0x56E0)));
}

TEST_F(ConfirmationWindowTest, FunderRefusesWithAReasonAndNoPhoto)
{
    auto* w = open();
    const QString number = "GG-01(2026)-00000012";
    ConfirmationPane* pane = refuseProject12(w);
    ui::press(pane->doneButton);
    EXPECT_EQ(dialogs->last(), "请输入出资方不确认的原由");
    ui::replaceText(pane->opinionBox, "业主大会未通过");
    ui::press(pane->doneButton);
    EXPECT_FALSE(pane->isVisible());
    EXPECT_EQ(column(grid(w, ListState::NotConfirmed), 2).first(), number);
    EXPECT_EQ(w->countLabels[int(ListState::InConfirmation)]->text(), "0");
    RecordSet p = gConn.query("SELECT 确认, 备注, 进度, 资金冻结凭证编号 FROM 零星工程立项记录 WHERE 立项编号 = ?", {number});
    EXPECT_EQ(p.text(0, "确认"), "0");
    EXPECT_EQ(p.text(0, "备注"), "业主大会未通过");
    EXPECT_TRUE(p.isNull(0, "进度"));
    // The refused project keeps the funds frozen at its print.
    EXPECT_EQ(p.text(0, "资金冻结凭证编号"), "ZD-00000001");
    EXPECT_EQ(gConn.scalar("SELECT 出资方意见 FROM 零星工程确认单 WHERE 编号 = ?", {"QR-2026-00000004"}).toString(), "业主大会未通过");
}

// Two workstations opened the same waiting project before it had a sheet: the second save is
// refused and shows the sheet stored meanwhile, never merging its shares into it.
TEST_F(ConfirmationWindowTest, ASheetSavedElsewhereSinceTheProjectWasOpenedIsShownNotMerged)
{
    auto* w = open();
    const QString number = "GG-01(2026)-00000010";
    openFrom(w, ListState::Waiting, number);
    typeSheet(w->sheet, "翠湖花园业主委员会", "1000", {{"公司自有资金", "100", {}}});
    auto other = secondConnection();
    Sheet theirs;
    theirs.project = number;
    theirs.funder = "业委会";
    theirs.budget = "1000.00";
    QList<Share> theirShares{Share{.channel = "专项维修资金", .ratio = 100, .amountCents = 100000, .accountCode = "660203",
                                   .accountName = "专项维修资金支出"}};
    ASSERT_EQ(saveSheet(*other, {}, theirs, theirShares, QDate(2026, 12, 13)), SheetSave::Saved);

    dialogs->clear();
    ui::press(w->sheet->saveButton);
    EXPECT_EQ(dialogs->texts(), QStringList{"这个工程的确认单刚被其他用户保存过，已重新读入，请核对后再修改。"});
    EXPECT_EQ(gConn.scalar("SELECT COUNT(*) FROM 零星工程确认单 WHERE 工程编号 = ?", {number}).toInt(), 1);
    EXPECT_EQ(storedShares(theirs.number), QStringList({"专项维修资金 1 1000.00 660203"}));
    // The sheet now shows what is stored, and saving it again writes to that sheet.
    EXPECT_EQ(w->sheet->numberLabel->text(), "编号：" + theirs.number);
    EXPECT_EQ(w->sheet->funderBox->text(), "业委会");
    EXPECT_EQ(w->sheet->shares->grid->TextMatrix(1, 1), "专项维修资金");
    ui::replaceText(w->sheet->funderBox, "翠湖花园业主委员会");
    ui::press(w->sheet->saveButton);
    EXPECT_EQ(dialogs->last(), "保存完成");
    EXPECT_EQ(gConn.scalar("SELECT COUNT(*) FROM 零星工程确认单 WHERE 工程编号 = ?", {number}).toInt(), 1);
    EXPECT_EQ(gConn.scalar("SELECT 出资方 FROM 零星工程确认单 WHERE 工程编号 = ?", {number}).toString(), "翠湖花园业主委员会");
    EXPECT_EQ(storedShares(theirs.number), QStringList({"专项维修资金 1 1000.00 660203"}));
}

// The shares grid keeps what it read: a fixed share stored with parts of a cent (by another
// program) is shown with them and stays as stored when only 其他约定 is typed and saved; the percentage share is worked
// out to the cent from the budget as held.
TEST_F(ConfirmationWindowTest, AFixedShareNobodyTypedIsStoredAsItWas)
{
    auto* w = open();
    const QString number = "GG-01(2026)-00000010";
    openFrom(w, ListState::Waiting, number);
    typeSheet(w->sheet, "翠湖花园业主委员会", "8000.12", {{"公司自有资金", {}, "2000.12"}, {"专项维修资金", "100", {}}});
    ui::press(w->sheet->saveButton);
    ASSERT_EQ(dialogs->last(), "保存完成");
    ui::press(w->sheet->exitButton);
    const QString sheet = gConn.scalar("SELECT 编号 FROM 零星工程确认单 WHERE 工程编号 = ?", {number}).toString();
    exec("UPDATE 零星工程确认单 SET 预算 = 8000.1234;\n"
         "UPDATE 零星工程资金 SET 金额 = 2000.1234 WHERE 按比例 = 0;");

    for (int save = 0; save < 2; ++save) {
        SCOPED_TRACE(save);
        openFrom(w, ListState::Waiting, number);
        // Shown with every digit stored, the budget and the fixed share alike.
        EXPECT_EQ(w->sheet->budgetBox->text(), "8000.1234");
        EXPECT_EQ(w->sheet->shares->grid->TextMatrix(1, 4), "2000.1234");
        ui::replaceText(w->sheet->termsBox, save == 0 ? "按合同约定" : "按合同约定，分两期");
        dialogs->clear();
        ui::press(w->sheet->saveButton);
        EXPECT_EQ(dialogs->texts(), QStringList({"保存完成"}));
        ui::press(w->sheet->exitButton);
        const RecordSet rs = gConn.query("SELECT 按比例, 金额 FROM 零星工程资金 WHERE 确认单编号 = ? ORDER BY ID", {sheet});
        ASSERT_EQ(rs.count(), 2);
        EXPECT_NEAR(rs.toDouble(0, "金额"), 2000.1234, 1e-6) << "the fixed share as stored";
        EXPECT_NEAR(rs.toDouble(1, "金额"), 6000.00, 1e-6) << "the percentage share, to the cent";
        EXPECT_NEAR(gConn.scalar("SELECT 预算 FROM 零星工程确认单 WHERE 编号 = ?", {sheet}).toDouble(), 8000.1234, 1e-6);
    }
}

// A budget another program stored at the column's limit shows every digit and its capitals; a
// save of another field names why it cannot be split, and nothing is written.
TEST_F(ConfirmationWindowTest, ABudgetStoredAtTheColumnsLimitShowsEveryDigitAndIsNamedAtTheSave)
{
    const QString number = "GG-01(2026)-00000010";
    auto* w = sheetSaved(number);
    ASSERT_NE(w, nullptr);
    exec("UPDATE 零星工程确认单 SET 预算 = 999999999999999.9999");
    const QString stored = "SELECT CAST(预算 AS VARCHAR(40)) FROM 零星工程确认单";
    const QString before = gConn.scalar(stored).toString();
    const double beforeNumber = gConn.scalar("SELECT 预算 FROM 零星工程确认单").toDouble();
    // The embedded database holds the double nearest to it.
    const QString shown = testingOnPostgres() ? "999999999999999.9999" : "1000000000000000.00";

    openFrom(w, ListState::Waiting, number);
    EXPECT_EQ(w->sheet->budgetBox->text(), shown);
    EXPECT_EQ(w->sheet->budgetWords->text(), MoneyToChinese(shown).value_or(QString()));
    ui::replaceText(w->sheet->termsBox, "按合同约定");
    dialogs->clear();
    ui::press(w->sheet->saveButton);
    EXPECT_EQ(dialogs->texts(), QStringList({"预算报价不能超过9999999999999.99"}));
    EXPECT_EQ(w->sheet->budgetBox->text(), shown);
    EXPECT_EQ(gConn.scalar(stored).toString(), before);
    EXPECT_EQ(gConn.scalar("SELECT 预算 FROM 零星工程确认单").toDouble(), beforeNumber);
    EXPECT_TRUE(gConn.scalar("SELECT 约定 FROM 零星工程确认单").toString().isEmpty());
}

// A budget stored with every digit the column keeps, four decimals, or below zero is shown
// whole in its box, and its capitals read each digit to the 毫 without the sign; the print
// view's sheet reads the same.
TEST_F(ConfirmationWindowTest, AStoredBudgetIsShownWholeAndReadInCapitalsToEveryDigit)
{
    const QString number = "GG-01(2026)-00000010";
    auto* w = sheetSaved(number);
    ASSERT_NE(w, nullptr);
    const struct {
        const char* stored;
        const char* shown;   // the embedded database keeps the double nearest to it
        const char* capitals;
    } cases[] = {
        {"123456789012345.6789", testingOnPostgres() ? "123456789012345.6789" : "123456789012345.67",
         testingOnPostgres() ? "壹佰贰拾叁万肆仟伍佰陆拾柒亿捌仟玖佰零壹万贰仟叁佰肆拾伍圆陆角柒分捌厘玖毫"
                             : "壹佰贰拾叁万肆仟伍佰陆拾柒亿捌仟玖佰零壹万贰仟叁佰肆拾伍圆陆角柒分"},
        {"9999999999999.9999", testingOnPostgres() ? "9999999999999.9999" : "10000000000000.00",
         testingOnPostgres() ? "玖万玖仟玖佰玖拾玖亿玖仟玖佰玖拾玖万玖仟玖佰玖拾玖圆玖角玖分玖厘玖毫" : "壹拾万亿圆整"},
        {"8000.0005", "8000.0005", "捌仟圆零伍毫"},
        {"-0.01", "-0.01", "壹分"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        gConn.execute("UPDATE 零星工程确认单 SET 预算 = ?", {QString::fromUtf8(c.stored)});
        openFrom(w, ListState::Waiting, number);
        QLineEdit* box = w->sheet->budgetBox;
        EXPECT_EQ(box->text(), QString::fromUtf8(c.shown));
        // Every digit in sight, the last one too.
        EXPECT_LE(box->fontMetrics().horizontalAdvance(box->text()) + 8, box->width());
        EXPECT_EQ(w->sheet->budgetWords->text(), QString::fromUtf8(c.capitals));
        ui::press(w->sheet->exitButton);
    }
}

// A percentage left by Tab or by a click on another cell works the amounts out as Enter does.
TEST_F(ConfirmationWindowTest, APercentageLeftByTabOrAClickShowsItsAmount)
{
    auto* w = open();
    openFrom(w, ListState::Waiting, "GG-01(2026)-00000010");
    ConfirmationSheet* s = w->sheet;
    ui::replaceText(s->funderBox, "翠湖花园业主委员会");
    ui::replaceText(s->budgetBox, "1000");
    FlexGrid* g = s->shares->grid;
    const struct {
        QString channel, ratio;
        bool byTab;
        QString amount;
    } shares[] = {{"公司自有资金", "40", true, "400.00"}, {"专项维修资金", "60", false, "600.00"}};
    for (const auto& t : shares) {
        SCOPED_TRACE(u8(t.channel));
        ui::press(s->shares->addButton);
        const int row = g->Rows() - 1;
        ui::press(s->shares->channelButton);
        ui::clickItem(s->shares->channelList, t.channel);
        ui::clickCell(g, row, 3);
        ASSERT_TRUE(s->shares->cellBox->isVisible());
        ui::type(s->shares->cellBox, t.ratio);
        if (t.byTab)
            QTest::keyClick(s->shares->cellBox, Qt::Key_Tab);
        else
            ui::clickCell(g, row, 1);
        EXPECT_EQ(g->TextMatrix(row, 3), t.ratio);
        EXPECT_EQ(g->TextMatrix(row, 4), t.amount);
    }
    EXPECT_TRUE(dialogs->texts().isEmpty()) << u8(dialogs->texts().join('|'));
}

// The funding grid's channel list from the keys alone: Enter on the channel's ▼ opens it with
// the focus on an entry, Down moves, Esc puts it back on the ▼ with nothing picked, Enter takes
// the entry reached and closes the list; the category list of the window the same.
TEST_F(ConfirmationWindowTest, TheChannelAndCategoryListsTakeTheKeysAsTheyOpen)
{
    auto* w = open();
    openFrom(w, ListState::Waiting, "GG-01(2026)-00000010");
    auto* shares = w->sheet->shares;
    ui::press(shares->addButton);
    const int row = shares->grid->Rows() - 1;
    ASSERT_TRUE(shares->channelButton->isVisible());
    shares->channelButton->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(ui::keyOnFocus(Qt::Key_Return), shares->channelList);
    ASSERT_TRUE(shares->channelList->isVisible());
    ASSERT_NE(shares->channelList->currentItem(), nullptr);
    const int first = shares->channelList->currentRow();
    ui::keyOnFocus(Qt::Key_Down);
    EXPECT_EQ(shares->channelList->currentRow(), first + 1);
    EXPECT_EQ(ui::keyOnFocus(Qt::Key_Escape), shares->channelButton);
    EXPECT_FALSE(shares->channelList->isVisible());
    EXPECT_EQ(shares->grid->TextMatrix(row, 1), "");
    ui::keyOnFocus(Qt::Key_Return);
    ASSERT_EQ(QApplication::focusWidget(), shares->channelList);
    for (int i = 0; i < 10 && shares->channelList->currentItem()->text() != "专项维修资金"; ++i)
        ui::keyOnFocus(Qt::Key_Down);
    ui::keyOnFocus(Qt::Key_Return);
    EXPECT_FALSE(shares->channelList->isVisible());
    EXPECT_EQ(shares->grid->TextMatrix(row, 1), "专项维修资金");

    ui::press(w->sheet->exitButton);
    w->categoryButton->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(ui::keyOnFocus(Qt::Key_Return), w->categoryList);
    ASSERT_TRUE(w->categoryList->isVisible());
    EXPECT_NE(w->categoryList->currentItem(), nullptr);
    EXPECT_EQ(ui::keyOnFocus(Qt::Key_Escape), w->categoryButton);
    EXPECT_FALSE(w->categoryList->isVisible());
}

// Each panel laid over the window takes the focus on its first stop as it opens, holds Tab, and
// Esc presses its own exit, also from a box with text in it, the focus going back to what
// opened it. The list cell Enter opens it from is the one highlighted, alone.
TEST_F(ConfirmationWindowTest, APanelOverTheWindowHoldsTheKeysUntilEscPressesItsExit)
{
    auto* w = open();
    const QString waiting = "GG-01(2026)-00000010", printed = "GG-01(2026)-00000012";
    struct Case {
        const char* name;
        ListState list;
        QString number;
        int col;
        std::function<QWidget*()> panel;
        std::function<QWidget*()> escFrom;   // none: where the focus is
    };
    const Case cases[] = {
        {"工程撤销处理", ListState::Waiting, waiting, 10, [w] { return w->cancelPane; },
         [w] {
             ui::type(w->reasonBox, "业委会决定不做");
             return w->reasonBox;
         }},
        {"工程确认单", ListState::Waiting, waiting, 9, [w] { return w->sheet; }, {}},
        {"确认处理", ListState::InConfirmation, printed, 10, [w] { return w->confirmPane; }, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QModelIndexList shown;
        enterOn(w, c.list, c.number, c.col, &shown);
        FlexGrid* g = grid(w, c.list);
        EXPECT_EQ(shown.size(), 1) << "the cell Enter acts on is highlighted alone";
        EXPECT_TRUE(!shown.isEmpty() && shown.first().column() + g->FixedCols() == c.col);
        QWidget* panel = c.panel();
        ASSERT_TRUE(panel->isVisible());
        EXPECT_TRUE(panel->isAncestorOf(QApplication::focusWidget()));
        for (int i = 0; i < 40; ++i) {
            QWidget* at = ui::keyOnFocus(Qt::Key_Tab);
            ASSERT_TRUE(panel->isAncestorOf(at)) << "Tab " << i + 1 << " left the panel for "
                                                 << (at ? at->metaObject()->className() : "nothing");
        }
        QWidget* from = c.escFrom ? c.escFrom() : QApplication::focusWidget();
        from->setFocus();
        dialogs->clear();
        EXPECT_EQ(ui::keyOnFocus(Qt::Key_Escape), g);
        EXPECT_FALSE(panel->isVisible());
        EXPECT_TRUE(dialogs->texts().isEmpty()) << u8(dialogs->texts().join('|'));
    }
    // Its questions closed, the cancel pane's focus is on the reason (否, an empty reason), after
    // the cancellation on the list; never on 确定.
    QModelIndexList shown;
    enterOn(w, ListState::Waiting, waiting, 10, &shown);
    ASSERT_TRUE(w->cancelPane->isVisible());
    const struct {
        QString reason;
        int answer;
        QString told;
        bool open;
    } answers[] = {{"", vbYes, "请输入工程撤销原因", true}, {"业委会决定不做", vbNo, {}, true}, {"业委会决定不做", vbYes, "工程撤销完成", false}};
    for (const auto& a : answers) {
        SCOPED_TRACE(u8(a.reason) + " " + std::to_string(a.answer));
        ui::replaceText(w->reasonBox, a.reason);
        dialogs->clear();
        dialogs->answers.enqueue(a.answer);
        ui::press(w->cancelOkButton);
        ASSERT_EQ(dialogs->texts().size(), a.told.isEmpty() ? 1 : 2);
        EXPECT_EQ(dialogs->texts().first(), "确认要撤销工程“" + waiting + "”吗？");
        EXPECT_EQ(a.told.isEmpty() ? QString() : dialogs->last(), a.told);
        EXPECT_EQ(w->cancelPane->isVisible(), a.open);
        EXPECT_EQ(QApplication::focusWidget(), a.open ? static_cast<QWidget*>(w->reasonBox) : grid(w, ListState::Waiting));
    }
    EXPECT_EQ(rowOf(w, ListState::Waiting, waiting), 0);

    // Over the sheet, its application view goes back to the sheet's button.
    openFrom(w, ListState::Waiting, "GG-01(2026)-00000011");
    ui::press(w->sheet->applicationButton);
    ASSERT_TRUE(w->applicationSheet->isVisible());
    EXPECT_TRUE(w->applicationSheet->isAncestorOf(QApplication::focusWidget()));
    EXPECT_EQ(ui::keyOnFocus(Qt::Key_Escape), w->sheet->applicationButton);
    EXPECT_FALSE(w->applicationSheet->isVisible());
    EXPECT_TRUE(w->sheet->isVisible());
    // The print's pane over a stored sheet goes back to 打印输出.
    dialogs->clear();
    ui::press(w->sheet->printButton);
    ASSERT_TRUE(dialogs->texts().isEmpty()) << u8(dialogs->texts().join('|'));
    ASSERT_TRUE(w->printPane->isVisible());
    EXPECT_TRUE(w->printPane->isAncestorOf(QApplication::focusWidget()));
    EXPECT_EQ(ui::keyOnFocus(Qt::Key_Escape), w->sheet->printButton);
    EXPECT_FALSE(w->printPane->isVisible());
}

// The cancel pane is the row's it was opened for, by a click on its link or Enter on it: another
// row marked puts it away, and nothing is cancelled.
TEST_F(ConfirmationWindowTest, TheCancelPaneOfARowGoesWhenAnotherRowIsMarked)
{
    auto* w = open();
    FlexGrid* g = grid(w, ListState::Waiting);
    const QStringList waiting = column(g, 2);
    ASSERT_GE(waiting.size(), 3);
    const QString cancelled = "SELECT COUNT(*) FROM 零星工程立项记录 WHERE 工程撤销原因 IS NOT NULL";
    const int before = gConn.scalar(cancelled).toInt();
    for (const bool byKeys : {false, true}) {
        SCOPED_TRACE(byKeys ? "opened by Enter" : "opened by a click");
        if (byKeys) {
            QModelIndexList shown;
            enterOn(w, ListState::Waiting, waiting[2], 10, &shown);
        } else {
            openFrom(w, ListState::Waiting, waiting[2], 10);
        }
        ASSERT_TRUE(w->cancelPane->isVisible());
        ASSERT_EQ(w->cancelNumberLabel->text(), waiting[2]);
        ui::clickCell(g, 1, 2);
        EXPECT_EQ(g->Row(), 1);
        EXPECT_FALSE(w->cancelPane->isVisible());
        // Were it left open, its 确定 would cancel the third row's project under the first's mark.
        if (w->cancelPane->isVisible()) {
            ui::replaceText(w->reasonBox, "业委会决定不做");
            dialogs->answers.enqueue(vbYes);
            ui::press(w->cancelOkButton);
            w->cancelPane->hide();
        }
        EXPECT_EQ(gConn.scalar(cancelled).toInt(), before);
        EXPECT_EQ(column(g, 2), waiting);
    }
}

// The share the buttons act on is the one shown marked, as saved, as loaded again, clicked or
// reached by the keys: the question names it, 是 deletes that one and the grid keeps the focus.
TEST_F(ConfirmationWindowTest, DeleteTakesTheShareShownMarkedAndNamesIt)
{
    auto* w = open();
    const QString number = "GG-01(2026)-00000010";
    openFrom(w, ListState::Waiting, number);
    typeSheet(w->sheet, "翠湖花园业主委员会", "10000", {{"专项维修资金", {}, "3000"}, {"公司自有资金", "100", {}}});
    ui::press(w->sheet->saveButton);
    ASSERT_EQ(dialogs->last(), "保存完成");
    FlexGrid* g = w->sheet->shares->grid;
    struct Case {
        const char* how;
        bool reopen;
        int click;   // a row clicked (on its account), 0: none, -1: below the last row
        Qt::Key key; // then a key on the grid
        QString named, left;
    } cases[] = {
        {"as saved", false, 0, Qt::Key_unknown, "公司自有资金", "专项维修资金"},
        {"reopened by 打印确认单", true, 0, Qt::Key_unknown, "专项维修资金", "公司自有资金"},
        {"clicked", true, 2, Qt::Key_unknown, "公司自有资金", "专项维修资金"},
        {"clicked, then Up", true, 2, Qt::Key_Up, "专项维修资金", "公司自有资金"},
        {"clicked below the shares", true, -1, Qt::Key_unknown, "专项维修资金", "公司自有资金"},
    };
    const QString sheet = gConn.scalar("SELECT 编号 FROM 零星工程确认单 WHERE 工程编号 = ?", {number}).toString();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        if (c.reopen) {
            // Each deletion is stored at once: both shares are stored again, in their order.
            ui::press(w->sheet->exitButton);
            gConn.execute("DELETE FROM 零星工程资金 WHERE 确认单编号 = ?", {sheet});
            gConn.execute("INSERT INTO 零星工程资金 (确认单编号, 资金, 按比例, 比例, 金额, 对应科目, 科目名称)"
                          " VALUES (?, '专项维修资金', 0, NULL, 3000, '660203', '专项维修资金支出')", {sheet});
            gConn.execute("INSERT INTO 零星工程资金 (确认单编号, 资金, 按比例, 比例, 金额, 对应科目, 科目名称)"
                          " VALUES (?, '公司自有资金', 1, 100, 7000, '660202', '维修费')", {sheet});
            openFrom(w, ListState::Waiting, number);
        }
        if (c.click > 0)
            ui::clickCell(g, c.click, 5);
        else if (c.click < 0)
            ui::mouseClick(g->viewport(), g->cellRect(g->Rows() - 1, 5).center() + QPoint(0, 3 * g->cellRect(1, 5).height()));
        if (c.key != Qt::Key_unknown)
            QTest::keyClick(g, c.key);
        const QList<int> marked = markedRows(g);
        ASSERT_EQ(marked.size(), 1);
        EXPECT_EQ(g->TextMatrix(marked.first(), 1), c.named);
        dialogs->clear();
        dialogs->answers.enqueue(vbYes);
        ui::press(w->sheet->shares->deleteButton);
        EXPECT_EQ(dialogs->texts(), QStringList({"确定要删除资金渠道“" + c.named + "”吗？"}));
        EXPECT_EQ(column(g, 1), QStringList({c.left}));
        EXPECT_EQ(QApplication::focusWidget(), g) << "the focus stays off 删除渠道";
        EXPECT_EQ(markedRows(g), QList<int>({1}));
    }
    // Saved after the last deletion: the share left takes the budget.
    ui::press(w->sheet->saveButton);
    EXPECT_EQ(dialogs->last(), "保存完成");
    const QStringList stored = storedShares(sheet);
    ASSERT_EQ(stored.size(), 1);
    EXPECT_TRUE(stored.first().startsWith("公司自有资金 1 10000.00")) << u8(stored.first());
}

// 删除渠道 on a stored share deletes it from the table at once, so that the grid shows what is
// stored and 退出 leaves nothing pending; a share the other desk deleted first, or a project it
// cancelled meanwhile, is told, and the grid then shows what is stored (the sheet of a cancelled
// project closes: nothing of it can be stored any more).
TEST_F(ConfirmationWindowTest, ADeletedShareLeavesTheTableAtOnceOrIsToldWhyNot)
{
    auto* w = open();
    const QString number = "GG-01(2026)-00000011", sheet = "QR-2026-00000003";
    const QString question = "确定要删除资金渠道“业主共有资金”吗？";
    const QString fixed = "公司自有资金 0 2000.00 660202", owners = "业主共有资金 1 6000.00 224102";
    struct Case {
        const char* how;
        QString atOtherDesk;   // run on the other desk's connection before 是
        QStringList told;
        QStringList shown, stored;
        bool closes = false;
    } cases[] = {
        {"cancelled at the other desk",
         "UPDATE 零星工程立项记录 SET 工程撤销原因 = '业委会撤回', 工程撤销人 = '0102' WHERE 立项编号 = 'GG-01(2026)-00000011'",
         {question, "该工程的确认单已打印或工程已撤销，确认单不能再修改"}, {"公司自有资金", "业主共有资金"}, {fixed, owners}, true},
        {"deleted at the other desk",
         "DELETE FROM 零星工程资金 WHERE 资金 = '业主共有资金' AND 确认单编号 = 'QR-2026-00000003'",
         {question, "资金渠道“业主共有资金”已被其他用户删除。"}, {"公司自有资金"}, {fixed}},
        {"deleted here", {}, {question}, {"公司自有资金"}, {fixed}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        gConn.execute("UPDATE 零星工程立项记录 SET 工程撤销原因 = NULL, 工程撤销人 = NULL WHERE 立项编号 = ?", {number});
        if (storedShares(sheet).size() == 1)
            gConn.execute("INSERT INTO 零星工程资金 (确认单编号, 资金, 按比例, 比例, 金额, 对应科目, 科目名称)"
                          " VALUES (?, '业主共有资金', 1, 100, 6000, '224102', '代收代付款')", {sheet});
        // The lists read again, the project waiting once more.
        ui::press(w->categoryButton);
        ui::clickItem(w->categoryList, "公共设施维修");
        openFrom(w, ListState::Waiting, number);
        FlexGrid* g = w->sheet->shares->grid;
        ASSERT_EQ(column(g, 1), QStringList({"公司自有资金", "业主共有资金"}));
        ui::clickCell(g, 2, 5);
        if (!c.atOtherDesk.isEmpty())
            secondConnection()->execute(c.atOtherDesk);
        dialogs->clear();
        dialogs->answers.enqueue(vbYes);
        ui::press(w->sheet->shares->deleteButton);
        EXPECT_EQ(dialogs->texts(), c.told);
        EXPECT_EQ(storedShares(sheet), c.stored);
        if (c.closes) {
            EXPECT_FALSE(w->sheet->isVisible());
            EXPECT_EQ(rowOf(w, ListState::Waiting, number), 0) << "待确认 still lists the cancelled project";
            continue;
        }
        EXPECT_EQ(column(g, 1), c.shown);
        ui::press(w->sheet->exitButton);
    }
    // Left by 退出 without a save, the sheet opens again as the grid showed it.
    dialogs->clear();
    openFrom(w, ListState::Waiting, number);
    EXPECT_EQ(column(w->sheet->shares->grid, 1), QStringList({"公司自有资金"}));
    EXPECT_TRUE(dialogs->texts().isEmpty());
}

// A percentage that does not read, left by Tab, leaves no amount worked out from the one before
// it; the save names it with its cell opened and the focus in it. A paste that can be no number is
// refused as it comes, naming the column.
TEST_F(ConfirmationWindowTest, APercentageThatDoesNotReadShowsNoStaleAmountAndTheSaveOpensIt)
{
    auto* w = open();
    openFrom(w, ListState::Waiting, "GG-01(2026)-00000010");
    ConfirmationSheet* s = w->sheet;
    typeSheet(s, "翠湖花园业主委员会", "10000", {{"专项维修资金", {}, "4000"}, {"公司自有资金", "100", {}}});
    FlexGrid* g = s->shares->grid;
    ASSERT_EQ(g->TextMatrix(2, 4), "6000.00");
    ui::clickCell(g, 2, 3);
    ASSERT_TRUE(s->shares->cellBox->isVisible());
    ui::replaceText(s->shares->cellBox, "");
    dialogs->clear();
    ui::paste(s->shares->cellBox, "abc");
    ASSERT_EQ(dialogs->texts().size(), 1);
    EXPECT_TRUE(dialogs->texts().first().startsWith("出资比例")) << u8(dialogs->texts().first());
    EXPECT_EQ(s->shares->cellBox->text(), "");
    // A point alone: the start of a percentage, none yet.
    ui::type(s->shares->cellBox, ".");
    QTest::keyClick(s->shares->cellBox, Qt::Key_Tab);
    EXPECT_EQ(g->TextMatrix(2, 3), ".");
    EXPECT_EQ(g->TextMatrix(2, 4), "");
    dialogs->clear();
    ui::press(s->saveButton);
    ASSERT_EQ(dialogs->texts().size(), 1);
    EXPECT_TRUE(dialogs->texts().first().startsWith("出资比例")) << u8(dialogs->texts().first());
    EXPECT_EQ(QApplication::focusWidget(), s->shares->cellBox);
    EXPECT_EQ(g->Row(), 2);
    EXPECT_EQ(g->Col(), 3);
    EXPECT_EQ(s->shares->cellBox->text(), ".");
}

// The channel list closes as Tab leaves it; the category ▼ opens its list by F4 and Alt+Down,
// from the box or the ▼, the list taking the focus.
TEST_F(ConfirmationWindowTest, DropDownListsOpenByTheirKeysAndCloseOnTab)
{
    auto* w = open();
    openFrom(w, ListState::Waiting, "GG-01(2026)-00000010");
    auto* shares = w->sheet->shares;
    ui::press(shares->addButton);
    ui::press(shares->channelButton);
    ASSERT_TRUE(shares->channelList->isVisible());
    ASSERT_EQ(QApplication::focusWidget(), shares->channelList);
    ui::keyOnFocus(Qt::Key_Tab);
    EXPECT_FALSE(shares->channelList->isVisible());
    ui::press(w->sheet->exitButton);

    const struct {
        QWidget* from;
        Qt::Key key;
        Qt::KeyboardModifiers mods;
    } keys[] = {{w->categoryBox, Qt::Key_F4, Qt::NoModifier},
                {w->categoryBox, Qt::Key_Down, Qt::AltModifier},
                {w->categoryButton, Qt::Key_F4, Qt::NoModifier},
                {w->categoryButton, Qt::Key_Down, Qt::AltModifier}};
    for (const auto& k : keys) {
        SCOPED_TRACE(k.from->metaObject()->className() + std::string(" ") + QKeySequence(k.key | k.mods).toString().toStdString());
        k.from->setFocus(Qt::TabFocusReason);
        EXPECT_EQ(ui::keyOnFocus(k.key, k.mods), w->categoryList);
        EXPECT_TRUE(w->categoryList->isVisible());
        ui::keyOnFocus(Qt::Key_Escape);
        EXPECT_FALSE(w->categoryList->isVisible());
    }
}
