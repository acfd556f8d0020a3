// The drafts window as the project transactions side opens it: drafting, numbering, the save and
// send checks, reopening, sending as the office system reads it, and attachments.
#include "app/draft_handover.h"
#include "app/main_window.h"
#include "documents/document_body.h"
#include "documents/drafts/draft_attachment_panel.h"
#include "documents/drafts/draft_header_panel.h"
#include "documents/drafts/draft_store.h"
#include "documents/drafts/draft_window.h"
#include "documents/drafts/drafter_choice.h"
#include "documents/bodies/html_body_panel.h"
#include "documents/rich_text_panel.h"
#include "documents/route_panel.h"
#include "widgets/date_picker.h"
#include "widgets/rtf_document.h"
#include "platform/apppath.h"
#include "platform/flexgrid.h"
#include "platform/html_body.h"
#include "platform/ie_html.h"
#include "platform/printer.h"
#include "platform/treeview.h"
#include "support/db_error_log.h"
#include "support/db_fixture.h"
#include "support/page_state.h"
#include "support/printed_text.h"
#include "support/scripted_dialogs.h"
#include "support/stored_rows.h"
#include "support/ui_actions.h"
#include "support/workstations.h"
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QKeySequence>
#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QMimeData>
#include <QTest>
#include <QTimer>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QStatusBar>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPrinter>
#include <QImage>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSet>
#include <QTextBlock>
#include <QTextEdit>
#include <QToolTip>
#include <QWebEngineView>

namespace {

QByteArray bytesOf(const QVariant& v)
{
    return v.typeId() == QMetaType::QString ? v.toString().toUtf8() : v.toByteArray();
}

QString utf16(const QVariant& v)
{
    const QByteArray b = bytesOf(v);
    return QString::fromUtf16(reinterpret_cast<const char16_t*>(b.constData()), b.size() / 2);
}

QString thisMonth()
{
    return QDate::currentDate().toString("yyyyMM");
}

class DraftWindowTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        loadDemo();
        setWindowHtmlBackend(HtmlBackend::TextModel);
    }
    void TearDown() override
    {
        setWindowHtmlBackend(HtmlBackend::Engine);
        DbTest::TearDown();
    }

    DraftWindow* open(const QString& number = {}, const QStringList& files = {})
    {
        replied = false;
        EXPECT_TRUE(DraftHandover::open({number, files}, [this](const DraftHandover::Outcome& o) {
            outcome = o;
            replied = true;
        }));
        DraftWindow* w = Forms::instance<DraftWindow>();
        EXPECT_NE(w, nullptr);
        if (w)
            w->resize(1400, 900);
        return w;
    }

    QTreeWidgetItem* kindNode(DraftWindow* w, const QString& text)
    {
        const QList<QTreeWidgetItem*> found = w->kindTree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
        return found.isEmpty() ? nullptr : found.first();
    }
    void chooseKind(DraftWindow* w, const QString& text)
    {
        QTreeWidgetItem* node = kindNode(w, text);
        ASSERT_NE(node, nullptr) << text.toStdString();
        if (node->parent())
            node->parent()->setExpanded(true);
        ui::clickNode(w->kindTree, node);
    }
    // The body's editor of a new 请示 draft, emptied, with the keys in it.
    QTextEdit* emptyBody(DraftWindow* w)
    {
        chooseKind(w, "请示(多级)");
        QTextEdit* editor = w->body->richTextPanel->editor;
        editor->setFocus();
        editor->selectAll();
        ui::key(editor, Qt::Key_Delete);
        return editor;
    }
    int documents() { return gConn.scalar("SELECT COUNT(*) FROM XZ文件记录").toInt(); }
    RecordSet document(const QString& number)
    {
        return gConn.query("SELECT * FROM XZ文件记录 WHERE 编号 = ?", {number});
    }
    // The kind's required attachment taken out of its template, as the user's "编辑" does.
    void editRequired(DraftWindow* w, int row)
    {
        ui::clickCell(w->header->attachments->grid, row, 2);
    }
    // A file of the test's folder, written with these bytes; its path.
    QString writeFile(const QString& name, const QByteArray& bytes)
    {
        const QString path = dir->path() + "/" + name;
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }

    DraftHandover::Outcome outcome;
    bool replied = false;
};

}

TEST_F(DraftWindowTest, ANewDraftIsNumberedFromItsKindAndASecondSaveKeepsTheNumber)
{
    DraftWindow* w = open();
    chooseKind(w, "请示(多级)");
    EXPECT_EQ(w->header->kindNameLabel->text(), "请示(多级)");
    EXPECT_EQ(w->kindCodeLabel->text(), "文件编号：QS");
    EXPECT_EQ(w->body->formatLabel->text(), "模板格式：RTF格式");
    ASSERT_EQ(w->header->attachments->rowCount(), 1);
    EXPECT_EQ(w->header->attachments->grid->TextMatrix(0, 1), "请编辑费用预算表.csv文件");
    ASSERT_EQ(w->routePanel->route().steps.size(), 2);
    EXPECT_TRUE(w->routePanel->route().steps[0].deptHead);
    EXPECT_TRUE(w->header->approvalBox->isChecked());

    ui::replaceText(w->header->titleBox, "关于购置检测仪表的请示");
    // The due date from the drop-down calendar; the drafting date stays today.
    ui::press(w->header->dueDateButton);
    ui::clickDate(w->header->calendar->calendar, QDate(2026, 12, 20));
    EXPECT_EQ(w->header->dueDateBox->text(), "2026-12-20");
    EXPECT_EQ(w->header->draftDateBox->text(), "2026-12-13");
    EXPECT_FALSE(w->header->calendar->isVisible());
    ui::press(w->saveButton);
    // The unedited required attachment is only a warning; the save goes on without it.
    EXPECT_EQ(dialogs->texts(), QStringList{"请编辑费用预算表.csv文件"});
    const QString number = "QS工程" + QDate::currentDate().toString("yyyy") + "-0002";
    EXPECT_EQ(w->numberLabel->text(), "文号：" + number);
    RecordSet row = document(number);
    ASSERT_EQ(row.count(), 1);
    EXPECT_EQ(row.text(0, "文头"), "QS");
    EXPECT_EQ(row.toInt(0, "流水号"), 2);
    EXPECT_EQ(row.text(0, "文件类型"), "QS");
    EXPECT_EQ(row.text(0, "文件标题"), "关于购置检测仪表的请示");
    EXPECT_EQ(row.text(0, "部门"), "D01");
    EXPECT_EQ(row.text(0, "岗位"), "P0101");
    EXPECT_EQ(row.text(0, "拟稿人"), "0101");
    EXPECT_EQ(row.text(0, "流转类型"), "多级");
    EXPECT_EQ(row.toInt(0, "审批文件"), 1);
    EXPECT_EQ(row.toInt(0, "是否发送"), 0);
    EXPECT_EQ(row.dateTime(0, "到期日期").date(), QDate(2026, 12, 20));
    EXPECT_EQ(row.text(0, "模板类型"), "RTF");
    EXPECT_TRUE(utf16(row.value(0, "文件内容")).startsWith("{\\rtf1"));
    const qint64 id = row.value(0, "UniqueID").toLongLong();
    EXPECT_EQ(gConn.scalar("SELECT COUNT(*) FROM XZ文件流转路径 WHERE 文件ID = ?", {id}).toInt(), 2);
    EXPECT_EQ(gConn.scalar("SELECT COUNT(*) FROM XZ文件附件 WHERE 行政文件ID = ?", {id}).toInt(), 0);

    dialogs->clear();
    ui::replaceText(w->header->titleBox, "关于购置检测仪表的请示（修改）");
    ui::press(w->saveButton);
    EXPECT_EQ(w->numberLabel->text(), "文号：" + number);
    EXPECT_EQ(gConn.scalar("SELECT COUNT(*) FROM XZ文件记录 WHERE 文头 = ?", {QString("QS")}).toInt(), 2);
    EXPECT_EQ(document(number).text(0, "文件标题"), "关于购置检测仪表的请示（修改）");

    // The project side hears the number, not yet sent.
    ui::press(w->exitButton);
    ASSERT_TRUE(replied);
    EXPECT_EQ(outcome.documentNumber, number);
    EXPECT_FALSE(outcome.sent);
}

TEST_F(DraftWindowTest, ATitleLongerThanItsColumnIsNamedAndNeverStoredCut)
{
    DraftWindow* w = open();
    chooseKind(w, "请示(多级)");
    ui::paste(w->header->titleBox, QString(320, QChar(0x9898)));
    EXPECT_EQ(w->header->titleBox->text(), QString(320, QChar(0x9898)));
    EXPECT_EQ(dialogs->notices.last(), "“文件标题”最多可输入 300 个字，现有 320 个。");
    dialogs->clear();
    ui::press(w->saveButton);
    // The field's refusal alone, at the window's check: no database failure, none logged.
    EXPECT_EQ(dialogs->texts(), QStringList{"“文件标题”最多可输入 300 个字，现有 320 个。"});
    EXPECT_TRUE(w->header->titleBox->hasFocus());
    EXPECT_EQ(dbErrorLogLines(), QStringList());
    const QString number = "QS工程" + QDate::currentDate().toString("yyyy") + "-0002";
    EXPECT_EQ(document(number).count(), 0);
    EXPECT_EQ(documents(), 3);
    w->header->titleBox->selectAll();
    ui::paste(w->header->titleBox, QString(300, QChar(0x9898)));
    ui::press(w->saveButton);
    EXPECT_EQ(document(number).text(0, "文件标题"), QString(300, QChar(0x9898))) << dialogs->last().toStdString();
}

// A title's length is what the user sees: characters, each of 😀 and 𠀀 one (as PostgreSQL's
// VARCHAR counts them), not the two halves each takes in memory.
TEST_F(DraftWindowTest, ATitlesLengthCountsItsCharacters)
{
    DraftWindow* w = open();
    chooseKind(w, "请示(多级)");
    const QString pair = QString::fromUtf8("😀𠀀");
    ui::paste(w->header->titleBox, QString(299, QChar(0x9898)) + pair);
    EXPECT_EQ(dialogs->notices.last(), "“文件标题”最多可输入 300 个字，现有 301 个。");
    dialogs->clear();
    ui::press(w->saveButton);
    EXPECT_EQ(dialogs->texts(), QStringList{"“文件标题”最多可输入 300 个字，现有 301 个。"});
    const QString number = "QS工程" + QDate::currentDate().toString("yyyy") + "-0002";
    EXPECT_EQ(document(number).count(), 0);
    w->header->titleBox->selectAll();
    dialogs->clear();
    ui::paste(w->header->titleBox, QString(298, QChar(0x9898)) + pair);
    EXPECT_TRUE(dialogs->notices.isEmpty()) << dialogs->notices.join('\n').toStdString();
    ui::press(w->saveButton);
    EXPECT_EQ(document(number).text(0, "文件标题"), QString(298, QChar(0x9898)) + pair) << dialogs->last().toStdString();
}

// The date calendars close as the window's lists do: at a click in 文件标题 or in the body, which
// takes the click; the date stays as it was.
TEST_F(DraftWindowTest, TheDateCalendarsCloseAtAClickElsewhereInTheWindow)
{
    DraftWindow* w = open();
    chooseKind(w, "请示(多级)");
    QTextEdit* editor = w->body->richTextPanel->editor;
    ASSERT_TRUE(editor->isVisible());
    struct Case {
        QPushButton* button;
        QLineEdit* box;
        QWidget* clicked;
        QWidget* focused;
    };
    const Case cases[] = {
        {w->header->dueDateButton, w->header->dueDateBox, w->header->titleBox, w->header->titleBox},
        {w->header->draftDateButton, w->header->draftDateBox, editor->viewport(), editor},
        {w->header->dueDateButton, w->header->dueDateBox, editor->viewport(), editor},
        {w->header->draftDateButton, w->header->draftDateBox, w->header->titleBox, w->header->titleBox},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.box->objectName().toStdString() + " " + c.clicked->metaObject()->className());
        const QString date = c.box->text();
        ui::press(c.button);
        ASSERT_TRUE(w->header->calendar->isVisible());
        ASSERT_EQ(w->header->calendar->box(), c.box);
        ui::mouseClick(c.clicked, c.clicked->rect().center());
        EXPECT_FALSE(w->header->calendar->isVisible());
        EXPECT_TRUE(c.focused->hasFocus());
        EXPECT_EQ(c.box->text(), date);
    }
}

TEST_F(DraftWindowTest, LeavingBeforeTheFirstSaveReportsNoNumber)
{
    DraftWindow* w = open();
    chooseKind(w, "请示(多级)");
    ui::replaceText(w->header->titleBox, "未保存的请示");
    ui::press(w->exitButton);
    ASSERT_TRUE(replied);
    EXPECT_TRUE(outcome.documentNumber.isEmpty());
    EXPECT_FALSE(outcome.sent);
    EXPECT_EQ(documents(), 3);
}

TEST(DraftNumbers, PrefixFollowsTheRuleAndTheSerialItsWidth)
{
    draftstore::Kind k;
    k.head = "HT";
    k.withDeptAbbreviation = k.withYear = k.withMonth = true;
    const struct {
        bool abbr, year, month;
        qint64 serial;
        int width;
        const char* number;
    } cases[] = {
        {true, true, true, 8, 4, "HTZB202403-0008"},
        {false, true, false, 1, 6, "HT2024-000001"},
        {false, false, false, 1000, 3, "HT-1000"},
    };
    for (const auto& c : cases) {
        k.withDeptAbbreviation = c.abbr;
        k.withYear = c.year;
        k.withMonth = c.month;
        EXPECT_EQ(draftstore::formatNumber(draftstore::numberPrefix(k, "ZB", QDate(2024, 3, 15)), c.serial, c.width), c.number);
    }
}

TEST_F(DraftWindowTest, TwoWorkstationsNumberingAtOnceNeverShareANumber)
{
    draftstore::Kind notice;
    notice.code = "TZ";
    notice.head = "TZ";
    notice.withDeptAbbreviation = notice.withYear = notice.withMonth = true;
    notice.width = 3;
    QStringList problems;
    const QStringList numbers = writeFromTwoWorkstations(settings, 8, [&](Connection& c, const QString& who) {
        draftstore::SaveRequest r;
        r.deptAbbreviation = "工程";
        r.fields.kind = notice;
        r.fields.title = who;
        r.fields.drafter = "0101";
        r.body = [](const QString& number) { return qMakePair(QString("RTF"), number); };
        return draftstore::saveDraft(c, r, {"D01"}).number;
    }, &problems);
    EXPECT_TRUE(problems.isEmpty()) << problems.join("; ").toStdString();
    ASSERT_EQ(numbers.size(), 16);
    EXPECT_EQ(QSet<QString>(numbers.begin(), numbers.end()).size(), 16);
    // The demo's notice holds serial 1: the serials run on from it.
    EXPECT_EQ(gConn.scalar("SELECT MAX(流水号) FROM XZ文件记录 WHERE 文头 = ?", {QString("TZ")}).toInt(), 17);
    EXPECT_TRUE(numbers.contains("TZ工程" + thisMonth() + "-017"));
}

TEST_F(DraftWindowTest, EachRefusedSaveOrSendWritesNothing)
{
    struct Case {
        const char* what;
        std::function<void(DraftWindow*)> arrange;
        bool send;
        QList<int> answers;
        QString message;
    };
    const QString yesterday = QDate(2026, 12, 12).toString("yyyy-MM-dd");
    const QList<Case> cases = {
        {"no title", [](DraftWindow* w) { ui::replaceText(w->header->titleBox, "  "); }, false, {}, "请填写文件标题！"},
        {"drafting date", [](DraftWindow* w) { ui::replaceText(w->header->draftDateBox, "2026-13-40"); }, false, {}, "拟稿日期非法"},
        {"due date", [](DraftWindow* w) { ui::replaceText(w->header->dueDateBox, "下周"); }, true, {}, "到期日期非法"},
        {"past due", [&](DraftWindow* w) { ui::replaceText(w->header->dueDateBox, yesterday); }, false, {}, "到期日期不能小于当前日期！"},
        {"empty body", [](DraftWindow* w) { ui::replaceText(w->body->richTextPanel->editor, ""); }, false, {}, "请填写文件内容！"},
        {"group", [this](DraftWindow* w) { ui::clickNode(w->kindTree, kindNode(w, "行政公文")); }, false, {}, "请选择文件类型！"},
        {"unedited attachment", [](DraftWindow*) {}, true, {}, "请编辑费用预算表.csv文件"},
        {"empty route", [](DraftWindow* w) { ui::press(w->newButton); }, true, {}, "您没有确定发送对象，请定义流转路径"},
        {"no route, not saved", [](DraftWindow* w) { ui::press(w->newButton); }, false, {vbNo}, "没有设置文件流转路径，是否继续保存？"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DraftWindow* w = open();
        chooseKind(w, "请示(多级)");
        ui::replaceText(w->header->titleBox, "关于购置检测仪表的请示");
        c.arrange(w);
        dialogs->clear();
        for (int a : c.answers)
            dialogs->answers.enqueue(a);
        ui::press(c.send ? w->sendButton : w->saveButton);
        ASSERT_FALSE(dialogs->messages.isEmpty());
        EXPECT_EQ(dialogs->last(), c.message);
        EXPECT_EQ(documents(), 3);
        EXPECT_EQ(w->numberLabel->text(), "文号：保存时自动获得");
        Forms::unloadAll();
    }

    // A notice needs a due date.
    DraftWindow* w = open();
    chooseKind(w, "通知(单级)");
    ui::replaceText(w->header->titleBox, "关于年底安全检查的通知");
    dialogs->clear();
    ui::press(w->saveButton);
    EXPECT_EQ(dialogs->last(), "必须输入到期日期");
    EXPECT_EQ(documents(), 3);

    // A draft of its own (not for the project side) asks about a seal other than the kind's;
    // "新草稿" left it without a route, which the user accepts.
    ui::press(w->newButton);
    ui::replaceText(w->header->titleBox, "关于年底安全检查的通知");
    ui::replaceText(w->header->dueDateBox, "2026-12-20");
    ui::press(w->sealButton);
    ui::clickNode(w->sealTree, "Z2");
    EXPECT_EQ(w->sealBox->text(), "工程部业务章");
    dialogs->clear();
    dialogs->answers.enqueue(vbYes);
    dialogs->answers.enqueue(vbNo);
    ui::press(w->saveButton);
    EXPECT_EQ(dialogs->texts().first(), "没有设置文件流转路径，是否继续保存？");
    EXPECT_EQ(dialogs->last(), "你选择加盖工程部业务章这个印章？(设置为公司行政章印章)");
    EXPECT_EQ(documents(), 3);
}

// After its own save a desk compares its next save with the document as that save left it: saved
// again and again it is never refused, and a change another desk stores between its saves is
// never overwritten (it is told, and shown the document as stored).
TEST_F(DraftWindowTest, ADeskSavingAgainComparesWithWhatItsOwnSaveStored)
{
    DraftWindow* w = open("YC工程202612-001");
    for (const char* title : {"翠湖花园3栋屋面防水复查", " 翠湖花园3栋屋面防水复查（二） ", "翠湖花园3栋屋面防水复查（二）"}) {
        ui::replaceText(w->header->titleBox, title);
        ui::press(w->saveButton);
        EXPECT_TRUE(dialogs->messages.isEmpty()) << dialogs->last().toStdString();
        EXPECT_EQ(document("YC工程202612-001").text(0, "文件标题"), QString(title).trimmed());
    }
    auto other = secondConnection();
    other->execute("UPDATE XZ文件记录 SET 紧急程度 = '一般' WHERE 编号 = 'YC工程202612-001'");
    ui::replaceText(w->header->dueDateBox, "2026-12-31");
    ui::press(w->saveButton);
    EXPECT_EQ(dialogs->texts(), QStringList{"这份文件的草稿刚被其他用户保存过，已重新读入，请核对后再修改。"});
    EXPECT_EQ(w->header->drafter->urgency(), "一般");
    const RecordSet stored = document("YC工程202612-001");
    EXPECT_EQ(stored.text(0, "紧急程度"), "一般");
    EXPECT_TRUE(stored.isNull(0, "到期日期"));
}

TEST_F(DraftWindowTest, ReopeningRestoresTheDocumentAndSavingItAgainKeepsItsAttachments)
{
    const qint64 id = gConn.scalar("SELECT UniqueID FROM XZ文件记录 WHERE 编号 = ?", {QString("YC工程202612-001")}).toLongLong();
    const qint64 attachment = gConn.scalar("SELECT UniqueID FROM XZ文件附件 WHERE 行政文件ID = ?", {id}).toLongLong();
    DraftWindow* w = open("YC工程202612-001");
    EXPECT_TRUE(dialogs->messages.isEmpty()) << dialogs->last().toStdString();
    EXPECT_EQ(w->numberLabel->text(), "文号：YC工程202612-001");
    EXPECT_EQ(w->kindCodeLabel->text(), "文件编号：YCBG");
    EXPECT_EQ(w->header->kindNameLabel->text(), "工程检查异常报告(多级)");
    EXPECT_FALSE(w->kindTree->isEnabled());
    EXPECT_EQ(w->header->titleBox->text(), "翠湖花园3栋屋面防水检查不合格");
    EXPECT_EQ(w->header->draftDateBox->text(), "2026-12-10");
    EXPECT_EQ(w->header->dueDateBox->text(), "");   // none stored: none shown
    EXPECT_EQ(w->header->drafter->urgency(), "紧急");
    EXPECT_EQ(w->header->drafter->deptCode(), "D01");
    EXPECT_EQ(w->sealBox->text(), "工程部业务章");
    EXPECT_TRUE(w->header->approvalBox->isChecked());
    EXPECT_FALSE(w->header->mayEditBox->isChecked());
    EXPECT_EQ(w->body->formatLabel->text(), "模板格式：RTF格式");
    EXPECT_TRUE(w->body->richPlainText().contains("3栋东侧女儿墙根部渗水"));
    EXPECT_EQ(w->recipientPanel->postCode(), "P0101");
    FlexGrid* grid = w->header->attachments->grid;
    ASSERT_EQ(grid->Rows(), 1);
    EXPECT_EQ(grid->TextMatrix(0, 1), "现场照片说明.txt");
    EXPECT_EQ(grid->TextMatrix(0, 2), "编辑");
    EXPECT_EQ(w->header->attachments->countLabel->text(), "1件");
    const routes::Route& route = w->routePanel->route();
    ASSERT_EQ(route.steps.size(), 2);
    EXPECT_EQ(route.steps[0].post, "P0103");
    EXPECT_EQ(route.steps[1].post, "P0101");
    EXPECT_TRUE(route.steps[1].recipient);
    EXPECT_TRUE(route.sequential());

    ui::press(w->saveButton);
    EXPECT_TRUE(dialogs->messages.isEmpty()) << dialogs->last().toStdString();
    EXPECT_EQ(documents(), 3);
    // The stored attachment is left alone: the office system's links to it stay good.
    EXPECT_EQ(gConn.scalar("SELECT UniqueID FROM XZ文件附件 WHERE 行政文件ID = ?", {id}).toLongLong(), attachment);
    EXPECT_EQ(gConn.scalar("SELECT COUNT(*) FROM XZ文件流转路径 WHERE 文件ID = ? AND 显示收件人 = 1 AND 岗位 = ?",
                           {id, QString("P0101")}).toInt(), 1);
    ui::press(w->exitButton);
    EXPECT_EQ(outcome.documentNumber, "YC工程202612-001");
    w = open("YC工程202612-001");
    EXPECT_TRUE(w->body->richPlainText().contains("3栋东侧女儿墙根部渗水"));
    ui::press(w->exitButton);

    // A document that went out opens as it was sent and is not written again.
    w = open("TZ工程202612-001");
    EXPECT_EQ(w->body->formatLabel->text(), "模板格式：HTML格式");
    EXPECT_FALSE(w->saveButton->isEnabled());
    EXPECT_FALSE(w->sendButton->isEnabled());
    EXPECT_FALSE(w->header->attachments->addOneButton->isEnabled());
}

TEST_F(DraftWindowTest, SendingWritesTheFrozenBodyAndTheFirstDeliveries)
{
    // A notice with a seal goes to the seal's keeper first.
    DraftWindow* w = open();
    chooseKind(w, "通知(单级)");
    EXPECT_EQ(w->body->formatLabel->text(), "模板格式：HTML格式");
    EXPECT_TRUE(QFile::exists(AppPath() + "/HTMLTemplate/notice_logo.png"));
    ui::replaceText(w->header->titleBox, "关于年底安全检查的通知");
    ui::replaceText(w->header->dueDateBox, "2026-12-20");
    iehtml::FormPage* page = w->body->htmlPanel->body()->form();
    ASSERT_NE(page, nullptr);
    page->setText(0, "年底安全检查");
    page->setText(1, "请于12月20日前完成<消防>设施检查。");
    ui::press(w->sendButton);
    EXPECT_EQ(dialogs->last(), "发送成功！");
    ASSERT_TRUE(replied);
    EXPECT_TRUE(outcome.sent);
    const QString number = outcome.documentNumber;
    EXPECT_EQ(number, "TZ工程" + thisMonth() + "-002");
    RecordSet doc = document(number);
    ASSERT_EQ(doc.count(), 1);
    EXPECT_EQ(doc.toInt(0, "是否发送"), 1);
    EXPECT_EQ(doc.dateTime(0, "发送日期"), QDateTime(QDate(2026, 12, 13), QTime(10, 0)));
    const QString sent = utf16(doc.value(0, "文件修改内容"));
    const QString stored = utf16(doc.value(0, "文件内容"));
    EXPECT_TRUE(sent.contains(number));
    EXPECT_TRUE(sent.contains("拟稿：王建国（工程部）　2026-12-13 10:00:00"));
    EXPECT_TRUE(sent.contains("<INPUT"));
    EXPECT_FALSE(stored.contains("<INPUT"));
    EXPECT_FALSE(stored.contains("<TEXTAREA"));
    EXPECT_TRUE(stored.contains("&lt;消防&gt;"));
    const qint64 id = doc.value(0, "UniqueID").toLongLong();
    RecordSet deliveries = gConn.query("SELECT * FROM XZ文件流转情况 WHERE 文件ID = ?", {id});
    ASSERT_EQ(deliveries.count(), 1);
    EXPECT_EQ(deliveries.text(0, "部门"), "D02");
    EXPECT_EQ(deliveries.text(0, "岗位"), "P0202");
    EXPECT_EQ(deliveries.toInt(0, "顺序"), -1);
    EXPECT_EQ(deliveries.toInt(0, "是否主送"), 1);
    EXPECT_EQ(deliveries.toInt(0, "盖章环节"), 1);
    EXPECT_TRUE(deliveries.isNull(0, "CzyDH"));
    EXPECT_EQ(gConn.scalar("SELECT COUNT(*) FROM XZ文件记录图片 WHERE FileID = ?", {id}).toInt(), 2);

    // Without a seal the notice goes to every post of its parallel route at once.
    w = open();
    chooseKind(w, "通知(单级)");
    ui::replaceText(w->header->titleBox, "关于停水的通知");
    ui::replaceText(w->header->dueDateBox, "2026-12-13");
    ui::press(w->sealButton);
    ui::clickNode(w->sealTree, "W");
    ui::press(w->sendButton);
    EXPECT_EQ(dialogs->last(), "发送成功！");
    deliveries = gConn.query("SELECT d.* FROM XZ文件流转情况 d JOIN XZ文件记录 f ON f.UniqueID = d.文件ID"
                             " WHERE f.编号 = ? ORDER BY d.岗位", {outcome.documentNumber});
    ASSERT_EQ(deliveries.count(), 2);
    for (int r = 0; r < 2; ++r) {
        EXPECT_EQ(deliveries.toInt(r, "顺序"), 0);
        EXPECT_EQ(deliveries.text(r, "CzyDH"), "0101");
    }

    // A request goes to the first step of its sequential route; its rich text is copied as sent.
    w = open();
    chooseKind(w, "请示(多级)");
    ui::replaceText(w->header->titleBox, "关于购置检测仪表的请示");
    editRequired(w, 0);
    EXPECT_TRUE(w->header->attachments->grid->TextMatrix(0, 1).endsWith("费用预算表.csv"));
    ui::press(w->sendButton);
    EXPECT_EQ(dialogs->last(), "发送成功！");
    doc = document(outcome.documentNumber);
    EXPECT_EQ(bytesOf(doc.value(0, "文件修改内容")), bytesOf(doc.value(0, "文件内容")));
    deliveries = gConn.query("SELECT * FROM XZ文件流转情况 WHERE 文件ID = ?", {doc.value(0, "UniqueID")});
    ASSERT_EQ(deliveries.count(), 1);
    EXPECT_EQ(deliveries.text(0, "岗位"), "P0101");
    EXPECT_EQ(deliveries.toInt(0, "顺序"), 1);
    EXPECT_EQ(gConn.scalar("SELECT 模板附件 FROM XZ文件附件 WHERE 行政文件ID = ?", {doc.value(0, "UniqueID")}).toInt(), 1);
}

TEST_F(DraftWindowTest, LargeAttachmentsComeBackByteForByteAndHostileNamesStayInTheStagingFolder)
{
    QByteArray big(3 * 1024 * 1024 + 17, Qt::Uninitialized);
    QRandomGenerator rng(7);
    for (char& ch : big)
        ch = char(rng.bounded(256));
    const QString path = dir->path() + "/检测报告.final.bin";
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(big);
    f.close();

    DraftWindow* w = open(QString(), {path});
    // A file not stored yet is named by its name, where it lies on hover.
    FlexGrid* files = w->header->attachments->grid;
    EXPECT_EQ(files->TextMatrix(0, 1), "检测报告.final.bin");
    ui::hover(files->viewport(), files->cellRect(0, 1).center());
    EXPECT_EQ(QToolTip::text(), QDir::toNativeSeparators(path));
    chooseKind(w, "工程检查异常报告(多级)");   // the kind's own attachment first, the file handed over kept
    EXPECT_EQ(w->header->attachments->rowCount(), 2);
    editRequired(w, 0);
    ui::replaceText(w->header->titleBox, "水泵房检查异常");
    ui::press(w->saveButton);
    EXPECT_TRUE(dialogs->messages.isEmpty()) << dialogs->last().toStdString();
    const QString number = w->documentNumber();
    const qint64 id = w->documentId();
    const RecordSet rows = gConn.query("SELECT 附件标题, 扩展名 FROM XZ文件附件 WHERE 行政文件ID = ? ORDER BY UniqueID", {id});
    ASSERT_EQ(rows.count(), 2);
    EXPECT_EQ(rows.text(1, "附件标题"), "检测报告.final");
    EXPECT_EQ(rows.text(1, "扩展名"), "bin");
    ui::press(w->exitButton);

    // Hostile stored names, as another program might have written them.
    for (const QString& title : {QString("../x"), QString("a:b"), QString(300, QChar(0x6863))})
        gConn.insert("XZ文件附件", {{"行政文件ID", id}, {"附件标题", title}, {"扩展名", "txt"}, {"附件内容", QByteArray("abc")}},
                     "UniqueID");
    w = open(number);
    FlexGrid* grid = w->header->attachments->grid;
    ASSERT_EQ(grid->Rows(), 5);
    const QString staging = QDir(DraftAttachmentPanel::stagingFolder()).canonicalPath();
    for (int r = 1; r < 5; ++r) {
        ui::clickCell(grid, r, 2);
        ui::hover(grid->viewport(), grid->cellRect(r, 1).center());
        const QString local = QDir::fromNativeSeparators(QToolTip::text());
        // A local copy of a stored file, to be stored again, is named by its name; where it
        // lies, in the program's staging folder, shows on hover.
        EXPECT_EQ(grid->TextMatrix(r, 1), QFileInfo(local).fileName());
        EXPECT_TRUE(local.startsWith(staging + "/")) << local.toStdString();
        EXPECT_LE(QFileInfo(local).fileName().toUtf8().size(), 200);
        QFile back(local);
        ASSERT_TRUE(back.open(QIODevice::ReadOnly)) << local.toStdString();
        EXPECT_EQ(back.readAll(), r == 1 ? big : QByteArray("abc"));
    }
    EXPECT_TRUE(QFile::exists(staging + "/x.txt"));
    EXPECT_TRUE(QFile::exists(staging + "/a_b.txt"));
    EXPECT_FALSE(QFile::exists(QFileInfo(staging).path() + "/x.txt"));
}

// The attachment bar's two ways to add read apart, and a row names its file: a kind's required
// file taken out for editing into the program's own folder, and a file handed over from there,
// show their names, where they lie on hover only.
TEST_F(DraftWindowTest, TheAttachmentRowsNameTheirFilesAndTheTwoAddButtonsReadApart)
{
    const QString handed = AppFolder("App") + "/检查照片.jpg";
    QFile photo(handed);
    ASSERT_TRUE(photo.open(QIODevice::WriteOnly));
    photo.write("jpeg bytes");
    photo.close();
    DraftWindow* w = open(QString(), {handed});
    DraftAttachmentPanel* files = w->header->attachments;
    EXPECT_NE(files->addOneButton->text().simplified(), files->addManyButton->text().simplified());
    chooseKind(w, "请示(多级)");
    editRequired(w, 0);
    FlexGrid* grid = files->grid;
    ASSERT_EQ(files->rowCount(), 2);
    const struct {
        int row;
        const char* name;
        QString folder;
    } rows[] = {{0, "费用预算表.csv", QDir(DraftAttachmentPanel::stagingFolder()).canonicalPath()},
                {1, "检查照片.jpg", QFileInfo(handed).absolutePath()}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(grid->TextMatrix(r.row, 1), r.name);
        ui::hover(grid->viewport(), grid->cellRect(r.row, 1).center());
        EXPECT_EQ(QDir::fromNativeSeparators(QToolTip::text()), r.folder + "/" + r.name);
    }
}

TEST_F(DraftWindowTest, AttachmentsAreAddedReplacedAndRemovedOnTheDocumentShown)
{
    auto write = [this](const QString& name, const QByteArray& bytes) {
        const QString path = dir->path() + "/" + name;
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    };
    const QString a = write("a.txt", "first"), b = write("b.doc", "second"), c = write("c", "third");
    const qint64 id = gConn.scalar("SELECT UniqueID FROM XZ文件记录 WHERE 编号 = ?", {QString("YC工程202612-001")}).toLongLong();
    auto stored = [&] {
        QStringList out;
        const RecordSet rs = gConn.query("SELECT 附件标题, 扩展名 FROM XZ文件附件 WHERE 行政文件ID = ? ORDER BY UniqueID", {id});
        for (int r = 0; r < rs.count(); ++r)
            out << rs.text(r, "附件标题") + "|" + rs.text(r, "扩展名");
        return out;
    };
    DraftWindow* w = open("YC工程202612-001");
    DraftAttachmentPanel* files = w->header->attachments;

    // The kind's own attachment stays.
    ui::clickCell(files->grid, 0, 4);
    EXPECT_EQ(dialogs->last(), "您所选要删除的附件是文件规定要有的附件，不能删除");

    // Three files at once, in the order chosen; stored by the save, a name without a dot whole.
    dialogs->openNameLists.enqueue({a, b, c});
    ui::press(files->addManyButton);
    EXPECT_EQ(files->countLabel->text(), "4件");
    // A file added from the workstation is named by its name, stored or not.
    const auto column1 = [files] {
        QStringList out;
        for (int r = 1; r < files->grid->Rows(); ++r)
            out << files->grid->TextMatrix(r, 1);
        return out;
    };
    EXPECT_EQ(column1(), (QStringList{"a.txt", "b.doc", "c"}));
    ui::press(w->saveButton);
    EXPECT_EQ(stored(), (QStringList{"现场照片说明|txt", "a|txt", "b|doc", "|c"}));
    EXPECT_EQ(column1(), (QStringList{"a.txt", "b.doc", "c"}));

    // Replacing a stored file stores the new one in its place at the next save.
    dialogs->openNames.enqueue(c);
    ui::clickCell(files->grid, 1, 3);
    ui::press(w->saveButton);
    EXPECT_EQ(stored(), (QStringList{"现场照片说明|txt", "b|doc", "|c", "|c"}));

    // Removing a stored row removes it at once, without a save.
    ui::clickCell(files->grid, 2, 4);
    EXPECT_EQ(stored(), (QStringList{"现场照片说明|txt", "|c", "|c"}));
    EXPECT_EQ(files->countLabel->text(), "3件");
}

// The project side's round trip: a draft saved and left, reopened with the same files handed
// over again, and saved at once; nothing the first save stored changes or shows twice.
TEST_F(DraftWindowTest, AReopenedDraftShowsItsStoredBodyAndFilesOnceAndASaveKeepsThem)
{
    auto write = [this](const QString& name, const QByteArray& bytes) {
        const QString path = dir->path() + "/" + name;
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        return path;
    };
    auto storedBody = [](const QString& number) {
        return bytesOf(gConn.scalar("SELECT 文件内容 FROM XZ文件记录 WHERE 编号 = ?", {number}));
    };
    auto storedFiles = [](qint64 id) {
        return gConn.scalar("SELECT COUNT(*) FROM XZ文件附件 WHERE 行政文件ID = ?", {id}).toInt();
    };
    const QString photo = write("现场照片.jpg", "photo of the roof");
    DraftWindow* w = open(QString(), {photo});
    ui::replaceText(w->header->titleBox, "3栋屋面渗水处置");
    ui::replaceText(w->body->richTextPanel->editor, "屋面防水层破损，\n请批准返修。");
    dialogs->answers.enqueue(vbYes);   // no route yet: saved all the same
    ui::press(w->saveButton);
    const QString number = w->documentNumber();
    const qint64 id = w->documentId();
    ASSERT_FALSE(number.isEmpty()) << dialogs->last().toStdString();
    const QByteArray body = storedBody(number);
    ASSERT_TRUE(body.size() > 0);
    EXPECT_EQ(storedFiles(id), 1);
    ui::press(w->exitButton);

    w = open(number, {photo});
    EXPECT_EQ(w->header->titleBox->text(), "3栋屋面渗水处置");
    EXPECT_EQ(w->body->richPlainText(), "屋面防水层破损，\n请批准返修。");
    ASSERT_EQ(w->header->attachments->rowCount(), 1);
    EXPECT_EQ(w->header->attachments->grid->TextMatrix(0, 1), "现场照片.jpg");
    dialogs->clear();
    dialogs->answers.enqueue(vbYes);
    ui::press(w->saveButton);
    EXPECT_EQ(storedBody(number), body);
    EXPECT_EQ(storedFiles(id), 1);
    ui::press(w->exitButton);

    // A file of the same name with other bytes is a new one: it is added.
    write("现场照片.jpg", "another photo");
    w = open(number, {photo});
    EXPECT_EQ(w->header->attachments->rowCount(), 2);
    ui::press(w->exitButton);

    // A body stored in another program's shape is saved back as it was, not rewritten.
    const QByteArray report = storedBody("YC工程202612-001");
    w = open("YC工程202612-001");
    EXPECT_TRUE(w->body->richPlainText().contains("3栋东侧女儿墙根部渗水"));
    ui::press(w->saveButton);
    EXPECT_EQ(storedBody("YC工程202612-001"), report);
    // An edit is written anew.
    QTextEdit* editor = w->body->richTextPanel->editor;
    editor->setFocus();
    editor->moveCursor(QTextCursor::End);
    ui::type(editor, "已复查。");
    ui::press(w->saveButton);
    EXPECT_NE(storedBody("YC工程202612-001"), report);
    ui::press(w->exitButton);
    w = open("YC工程202612-001");
    EXPECT_TRUE(w->body->richPlainText().endsWith("已复查。"));
}

namespace {
// A window of the work area that has a document drafted for it and reopens the draft, as the
// project transactions window does, and one opened before it.
class DraftingWindow : public Form {
public:
    DraftingWindow()
    {
        draftButton = new QPushButton(QStringLiteral("起草提交文件"), this);
        connect(draftButton, &QPushButton::clicked, this, [this] {
            DraftHandover::open({number, {}}, [self = QPointer<DraftingWindow>(this)](const DraftHandover::Outcome& o) {
                if (self && !o.sent)
                    self->number = o.documentNumber;
            });
        });
    }
    QPushButton* draftButton;
    QString number;   // the unsent draft, reopened by the next press
};
class EarlierWindow : public Form {};
}

// Whether the draft is left or sent, the window that asked for it is in front again, not the
// work area's first window.
TEST_F(DraftWindowTest, TheWindowThatAskedForTheDraftComesBackToTheFront)
{
    MainWindow main;
    main.resize(1600, 1000);
    main.show();
    QMdiArea& area = *main.mdiArea;
    Forms::show<EarlierWindow>();
    DraftingWindow* opener = Forms::show<DraftingWindow>();
    const QList<std::function<void(DraftWindow*)>> leave = {
        [](DraftWindow* w) { ui::press(w->exitButton); },
        [this](DraftWindow* w) {
            chooseKind(w, "请示(多级)");
            ui::replaceText(w->header->titleBox, "关于购置检测仪表的请示");
            editRequired(w, 0);
            ui::press(w->sendButton);
            EXPECT_EQ(dialogs->last(), "发送成功！");
        },
    };
    for (const auto& how : leave) {
        ui::press(opener->draftButton);
        QCoreApplication::processEvents();
        DraftWindow* w = Forms::instance<DraftWindow>();
        ASSERT_NE(w, nullptr);
        ASSERT_EQ(area.activeSubWindow(), w->parentWidget());
        how(w);
        QCoreApplication::processEvents();
        ASSERT_NE(area.activeSubWindow(), nullptr);
        EXPECT_EQ(area.activeSubWindow()->widget(), opener);
    }
    Forms::unloadAll();
}

// A one-line body reopened in front of the maximised window that asked for it is painted: the
// editor does not stay blank until the user types. A draft is titled 新建文件 until it is stored,
// then by its own name, in its frame too, when opened again; 新草稿 makes it new again.
TEST_F(DraftWindowTest, AReopenedBodyIsShownInTheEditor)
{
    MainWindow main;
    main.resize(1600, 1000);
    main.show();
    DraftingWindow* opener = Forms::show<DraftingWindow>();
    opener->parentWidget()->showMaximized();
    QCoreApplication::processEvents();
    ui::press(opener->draftButton);
    DraftWindow* w = Forms::instance<DraftWindow>();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "新建文件");
    ui::replaceText(w->header->titleBox, "屋面处置");
    ui::replaceText(w->body->richTextPanel->editor, "北侧围挡缺失");
    dialogs->answers.enqueue(vbYes);   // no route yet: saved all the same
    ui::press(w->saveButton);
    EXPECT_EQ(w->windowTitle(), "屋面处置");
    ui::press(w->exitButton);
    ASSERT_FALSE(opener->number.isEmpty());

    ui::press(opener->draftButton);
    w = Forms::instance<DraftWindow>();
    ASSERT_NE(w, nullptr);
    QCoreApplication::processEvents();
    EXPECT_EQ(w->windowTitle(), "屋面处置");
    EXPECT_EQ(w->parentWidget()->windowTitle(), "屋面处置");
    QTextEdit* editor = w->body->richTextPanel->editor;
    EXPECT_EQ(editor->toPlainText(), "北侧围挡缺失");
    // Dark pixels of the text where the editor paints it.
    const QImage painted = editor->viewport()->grab().toImage();
    int dark = 0;
    for (int y = 0; y < qMin(painted.height(), 60); ++y)
        for (int x = 0; x < qMin(painted.width(), 300); ++x)
            dark += qGray(painted.pixel(x, y)) < 128;
    EXPECT_GT(dark, 20);
    ui::press(w->newButton);
    EXPECT_EQ(w->windowTitle(), "新建文件");
    Forms::unloadAll();
}

// A body typed at the editor's 12 points with no due date, saved and left, comes back through
// the asking window at 12 points with the due date empty; saved at once, nothing stored changes.
TEST_F(DraftWindowTest, AReopenedDraftShowsTheBodySizeAsTypedAndNoDueDate)
{
    MainWindow main;
    main.resize(1600, 1000);
    main.show();
    DraftingWindow* opener = Forms::show<DraftingWindow>();
    ui::press(opener->draftButton);
    DraftWindow* w = Forms::instance<DraftWindow>();
    ASSERT_NE(w, nullptr);
    RichTextPanel* panel = w->body->richTextPanel;
    ASSERT_EQ(panel->fontSizeBox->text(), "12");
    ui::replaceText(w->header->titleBox, "屋面处置");
    EXPECT_EQ(w->header->dueDateBox->text(), "");
    panel->editor->setFocus();
    ui::type(panel->editor, "north wall");
    dialogs->answers.enqueue(vbYes);   // no route yet: saved all the same
    ui::press(w->saveButton);
    ui::press(w->exitButton);
    ASSERT_FALSE(opener->number.isEmpty()) << dialogs->last().toStdString();
    const QString sql = "SELECT * FROM XZ文件记录 WHERE 编号 = ?";
    const QStringList before = storedRows(sql, {opener->number});

    ui::press(opener->draftButton);
    w = Forms::instance<DraftWindow>();
    ASSERT_NE(w, nullptr);
    panel = w->body->richTextPanel;
    EXPECT_EQ(panel->plainText(), "north wall");
    const QTextCharFormat shown = panel->editor->document()->begin().begin().fragment().charFormat();
    EXPECT_EQ(shown.fontPointSize(), 12);
    panel->editor->setFocus();
    ui::key(panel->editor, Qt::Key_End);
    EXPECT_EQ(panel->fontSizeBox->text(), "12");
    EXPECT_EQ(w->header->dueDateBox->text(), "");
    dialogs->clear();
    dialogs->answers.enqueue(vbYes);
    ui::press(w->saveButton);
    EXPECT_EQ(storedRows(sql, {opener->number}), before);
    Forms::unloadAll();
}

// A rich-text body in its template's 宋体, printed to a PDF: the text layer reads the body as
// the page shows it, codes with their digits, ideographs rather than radicals.
TEST_F(DraftWindowTest, APrintedBodyReadsAsThePageShows)
{
    DraftWindow* w = open();
    chooseKind(w, "请示(多级)");
    QTextEdit* editor = w->body->richTextPanel->editor;
    editor->setFocus();
    ui::key(editor, Qt::Key_End);
    ui::key(editor, Qt::Key_Return, "\r");
    ui::type(editor, "LY-202612-000042号 B2车库门厅 DN15铜管");
    const QString pdf = QDir(dir->path()).filePath("body.pdf");
    dialogs->printerChoice = [pdf](QPrinter& p) {
        p.setOutputFormat(QPrinter::PdfFormat);
        p.setOutputFileName(pdf);
    };
    ui::press(w->printButton);
    const QString shown = printedtext::withoutBlanks(editor->toPlainText());
    EXPECT_TRUE(shown.contains("LY-202612-000042号B2车库门厅DN15铜管"));
    // The body, then the page's number at its foot.
    EXPECT_EQ(printedtext::shown(printedtext::textLayer(pdf)), printedtext::shown({shown + "1"}));
}

namespace {
// The file the main window's status bar names as written (empty: none).
QString fileNamedIn(QMainWindow& main)
{
    auto* notice = main.statusBar()->findChild<QWidget*>("printedFile");
    return notice ? notice->findChild<QLabel*>()->text() : QString();
}
}

// Each print of the body is a job of its own: the set-up offers a new name in Print that does not
// exist yet, the job writes it, and the main window's status bar names it; a name the user typed
// is where the job goes.
TEST_F(DraftWindowTest, EveryPrintGoesToANewFileInPrintAndIsNamed)
{
    QMainWindow main;
    main.show();
    DraftWindow* w = open();
    chooseKind(w, "请示(多级)");
    ui::replaceText(w->header->titleBox, "水泵检修请示");
    QTextEdit* editor = w->body->richTextPanel->editor;
    editor->setFocus();
    ui::key(editor, Qt::Key_End);
    ui::type(editor, "B2车库水泵");
    const auto named = [&main] { return fileNamedIn(main); };
    QStringList written;
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        QString offered;
        dialogs->printerChoice = [&offered](QPrinter& p) { offered = p.outputFileName(); };
        ui::press(w->printButton);
        EXPECT_EQ(QFileInfo(offered).absolutePath(), QDir(printOutputDir()).absolutePath());
        EXPECT_TRUE(QFileInfo(offered).fileName().startsWith("水泵检修请示-")) << offered.toStdString();
        ASSERT_TRUE(QFile::exists(offered)) << offered.toStdString();
        EXPECT_TRUE(printedtext::withoutBlanks(printedtext::textLayer(offered).join("")).contains("B2车库水泵"));
        EXPECT_EQ(named(), "已打印到文件：" + QDir::toNativeSeparators(offered));
        written << offered;
    }
    EXPECT_NE(written[0], written[1]);
    EXPECT_TRUE(dialogs->texts().isEmpty()) << dialogs->last().toStdString();

    // A name the user typed in the set-up is the job's.
    const QString typed = QDir(dir->path()).filePath("我的请示.pdf");
    dialogs->printerChoice = [typed](QPrinter& p) { p.setOutputFileName(typed); };
    ui::press(w->printButton);
    EXPECT_TRUE(QFile::exists(typed));
    EXPECT_EQ(named(), "已打印到文件：" + QDir::toNativeSeparators(typed));
}

// A long title of wide characters gives a name the file system takes: cut by its bytes on a
// character's boundary, and written. A name the system refuses prints nothing, is told, and is
// never named as printed.
TEST_F(DraftWindowTest, ALongTitlePrintsUnderANameTheFileSystemTakes)
{
    QMainWindow main;
    main.show();
    DraftWindow* w = open();
    chooseKind(w, "请示(多级)");
    ui::replaceText(w->header->titleBox, "");
    ui::paste(w->header->titleBox, QString("围挡𠮷😀").repeated(25));
    ASSERT_EQ(w->header->titleBox->text(), QString("围挡𠮷😀").repeated(25));
    const auto named = [&main] { return fileNamedIn(main); };
    QString offered;
    dialogs->printerChoice = [&offered](QPrinter& p) { offered = p.outputFileName(); };
    ui::press(w->printButton);
    const QString name = QFileInfo(offered).fileName();
    EXPECT_LE(QFile::encodeName(name).size(), 255) << name.toStdString();
    EXPECT_GT(QFile::encodeName(name).size(), 240) << "cut no shorter than it must be";
    EXPECT_TRUE(name.startsWith(QString("围挡𠮷😀").repeated(10))) << name.toStdString();
    EXPECT_FALSE(name.contains(QChar(0xFFFD))) << "no character cut in half";
    ASSERT_TRUE(QFile::exists(offered)) << offered.toStdString();
    EXPECT_EQ(named(), "已打印到文件：" + QDir::toNativeSeparators(offered));
    EXPECT_TRUE(dialogs->texts().isEmpty()) << dialogs->last().toStdString();

    // Typed too long: nothing printed, said so, the status bar still names the file written.
    const QString refused = QDir(dir->path()).filePath(QString("围挡𠮷😀").repeated(25) + ".pdf");
    dialogs->printerChoice = [refused](QPrinter& p) { p.setOutputFileName(refused); };
    ui::press(w->printButton);
    EXPECT_FALSE(QFile::exists(refused));
    EXPECT_EQ(dialogs->texts(), QStringList{"无法写入文件：" + QDir::toNativeSeparators(refused) + "\n没有打印。"});
    EXPECT_EQ(named(), "已打印到文件：" + QDir::toNativeSeparators(offered));
}

// An empty file is never stored as an attachment: refused when chosen, and when it was emptied
// after it was listed, the save is refused and writes nothing.
TEST_F(DraftWindowTest, AnEmptyFileIsNeverStoredAsAnAttachment)
{
    const QString a = writeFile("a.txt", "first"), empty = writeFile("空白.txt", "");
    const qint64 id = gConn.scalar("SELECT UniqueID FROM XZ文件记录 WHERE 编号 = ?", {QString("YC工程202612-001")}).toLongLong();
    const int before = gConn.scalar("SELECT COUNT(*) FROM XZ文件附件 WHERE 行政文件ID = ?", {id}).toInt();
    DraftWindow* w = open("YC工程202612-001");
    DraftAttachmentPanel* files = w->header->attachments;

    dialogs->openNameLists.enqueue({a, empty});
    ui::press(files->addManyButton);
    EXPECT_EQ(dialogs->texts(), QStringList{"这个文件是空的，没有作为附件保存：" + empty});
    EXPECT_EQ(files->countLabel->text(), "2件");
    dialogs->clear();
    dialogs->openNames.enqueue(empty);
    ui::press(files->addOneButton);
    EXPECT_EQ(dialogs->texts(), QStringList{"这个文件是空的，没有作为附件保存：" + empty});
    EXPECT_EQ(files->countLabel->text(), "2件");

    writeFile("a.txt", "");
    dialogs->clear();
    ui::press(w->saveButton);
    EXPECT_EQ(dialogs->last(), "这个文件是空的，没有作为附件保存：" + a);
    EXPECT_EQ(gConn.scalar("SELECT COUNT(*) FROM XZ文件附件 WHERE 行政文件ID = ?", {id}).toInt(), before);
}


namespace {
// The program's own file dialog, worked by `user` once it shows; the rest scripted.
class ProgramFileDialogs : public ScriptedDialogs {
public:
    std::function<void(QFileDialog*)> user;
    QString openFileName(const QString& title, const QString& filter, const QString& initial) override
    {
        const std::unique_ptr<QFileDialog> dlg = newFileDialog(nullptr, title, filter, initial, QFileDialog::AcceptOpen);
        QTimer::singleShot(0, dlg.get(), [this, d = dlg.get()] { user(d); });
        return dlg->exec() == QDialog::Accepted ? dlg->selectedFiles().value(0) : QString();
    }
};
}

// "+ 添加附件" adds one file: two names typed into its dialog are refused with a word and the
// dialog stays open until one is given; that one is added.
TEST_F(DraftWindowTest, TheSingleFileDialogTakesOneFile)
{
    const QString a = writeFile("a.txt", "first");
    writeFile("b.txt", "second");
    auto files = std::make_shared<ProgramFileDialogs>();
    dialogs = files;
    setDialogHandler(dialogs);
    bool stayedOpen = false;
    files->user = [&](QFileDialog* d) {
        d->setDirectory(dir->path());
        auto* name = d->findChild<QLineEdit*>("fileNameEdit");
        ASSERT_NE(name, nullptr);
        QPushButton* open = d->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Open);
        name->setFocus();
        name->selectAll();
        ui::paste(name, "\"a.txt\" \"b.txt\"");
        EXPECT_TRUE(QTest::qWaitFor([open] { return open->isEnabled(); }, 3000)) << "Open stayed disabled";
        QTest::keyClick(name, Qt::Key_Return);
        stayedOpen = d->isVisible();
        name->selectAll();
        ui::paste(name, "a.txt");
        EXPECT_TRUE(QTest::qWaitFor([open] { return open->isEnabled(); }, 3000)) << "Open stayed disabled";
        QTest::keyClick(name, Qt::Key_Return);
        if (d->isVisible())
            d->reject();   // never left open, whatever went wrong
    };
    DraftWindow* w = open("YC工程202612-001");
    DraftAttachmentPanel* panel = w->header->attachments;
    const int before = panel->rowCount();
    ui::press(panel->addOneButton);
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(dialogs->texts(), QStringList{"这里只能选择一个文件，请只输入或选择一个文件名。"});
    ASSERT_EQ(panel->rowCount(), before + 1);
    EXPECT_EQ(panel->grid->TextMatrix(before, 1), QFileInfo(a).fileName());
}

namespace {
// The format of the first run of the body holding `text`.
QTextCharFormat formatOf(QTextEdit* editor, const QString& text)
{
    for (QTextBlock b = editor->document()->begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (it.fragment().text().contains(text))
                return it.fragment().charFormat();
    ADD_FAILURE() << "no run holds " << text.toStdString();
    return {};
}
Qt::Alignment alignmentOf(QTextEdit* editor, const QString& text)
{
    const QTextCursor found = editor->document()->find(text);
    return found.isNull() ? Qt::Alignment() : found.blockFormat().alignment() & Qt::AlignHorizontal_Mask;
}
bool pasteOffered(QTextEdit* editor)
{
    const std::unique_ptr<QMenu> menu(editor->createStandardContextMenu());
    for (QAction* a : menu->actions())
        if (a->objectName() == "edit-paste")
            return a->isEnabled();
    ADD_FAILURE() << "no paste in the menu";
    return false;
}
}

// A formatted paste keeps what the body's RTF stores (bold, italic, underline, colour, size,
// alignment, a table's text) and the rest as its text; a clipboard holding only HTML or only RTF
// is offered (粘贴) and pasted; a picture, which the body cannot hold, is told as left out.
TEST_F(DraftWindowTest, AFormattedPasteKeepsWhatTheBodyStores)
{
    DraftWindow* w = open();
    QTextEdit* editor = emptyBody(w);

    auto* html = new QMimeData;
    html->setHtml("<p><b>粗体</b><i>斜体</i><u>下划</u><span style=\"color:#ff0000; font-size:16pt\">红字</span></p>"
                  "<p align=\"center\">居中<img src=\"x.png\"></p><table><tr><td>甲格</td><td>乙格</td></tr></table>");
    QApplication::clipboard()->setMimeData(html);
    EXPECT_TRUE(pasteOffered(editor));
    dialogs->clear();
    QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
    const QString text = editor->toPlainText();
    for (const char* part : {"粗体斜体下划红字", "居中", "甲格", "乙格"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(part))) << part << " in " << text.toStdString();
    EXPECT_FALSE(text.contains(QChar::ObjectReplacementCharacter));
    EXPECT_GE(formatOf(editor, "粗体").fontWeight(), QFont::Bold);
    EXPECT_TRUE(formatOf(editor, "斜体").fontItalic());
    EXPECT_TRUE(formatOf(editor, "下划").fontUnderline());
    EXPECT_EQ(formatOf(editor, "红字").foreground().color(), QColor(255, 0, 0));
    EXPECT_EQ(formatOf(editor, "红字").fontPointSize(), 16);
    EXPECT_EQ(alignmentOf(editor, "居中"), Qt::AlignHCenter);
    EXPECT_EQ(dialogs->notices,
              QStringList{"粘贴的内容中有图片或其它对象，正文不能保存它们，只粘贴了其中的文字和格式。"});
    // Stored as the body's RTF and read back, the formats stay.
    const QString stored = w->body->rtfText();
    for (const char* word : {"\\\\b(?![a-z0-9])", "\\\\i(?![a-z0-9])", "\\\\ul(?![a-z])", "\\\\red255\\\\green0\\\\blue0",
                             "\\\\fs32", "\\\\qc", "\\\\trowd"})
        EXPECT_TRUE(stored.contains(QRegularExpression(word))) << word;

    auto* rtf = new QMimeData;
    rtf->setData("text/rtf", "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red0\\green0\\blue255;}"
                             "\\pard\\qr\\b Bold\\b0 \\cf1 Blue\\par}");
    QApplication::clipboard()->setMimeData(rtf);
    EXPECT_TRUE(pasteOffered(editor));
    editor->moveCursor(QTextCursor::End);
    ui::key(editor, Qt::Key_Return, "\r");
    QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
    EXPECT_TRUE(editor->toPlainText().contains("BoldBlue"));
    EXPECT_GE(formatOf(editor, "Bold").fontWeight(), QFont::Bold);
    EXPECT_EQ(formatOf(editor, "Blue").foreground().color(), QColor(0, 0, 255));
    EXPECT_EQ(alignmentOf(editor, "Blue"), Qt::AlignRight);

    // Plain text pastes as before, in the format at the cursor.
    QApplication::clipboard()->setText("plain");
    QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
    EXPECT_TRUE(editor->toPlainText().contains("Blueplain"));
}

// RTF that declares its code page and carries the characters as plain bytes (not escaped) pastes
// as the characters those bytes are in that code page, a trail byte that reads as "@" or "\\" too.
TEST_F(DraftWindowTest, APastedRtfsPlainBytesAreReadInItsCodePage)
{
    QTextEdit* editor = emptyBody(open());
    const struct {
        QByteArray rtf;
        const char* want;
    } cases[] = {
        {"{\\rtf1\\ansi\\ansicpg936\\deff0{\\fonttbl{\\f0\\fnil\\fcharset134 \xcb\xce\xcc\xe5;}}"
         "\\f0 \xd4\xca\xd0\xed GBK \x81\x40\x81\x5c\\par}",
         "允许 GBK 丂乗"},
        // Escaped and plain bytes alike.
        {"{\\rtf1\\ansi\\ansicpg936{\\fonttbl{\\f0 Arial;}}\\f0 \\'b9\\'a4\xb3\xcc\\par}", "工程"},
    };
    for (const auto& c : cases) {
        editor->selectAll();
        ui::key(editor, Qt::Key_Delete);
        auto* rtf = new QMimeData;
        rtf->setData("text/rtf", c.rtf);
        QApplication::clipboard()->setMimeData(rtf);
        QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(editor->toPlainText().trimmed(), QString::fromUtf8(c.want));
    }
}

// A kind replaces the body, the route and the kind's attachments: the arrows only move the kind
// tree's highlight, Enter or a click chooses; the files the project window handed over stay
// whatever kind is chosen. The seal tree follows the arrows.
TEST_F(DraftWindowTest, TheArrowsMoveTheKindHighlightAndEnterChoosesKeepingHandedOverFiles)
{
    const QString inspection = writeFile("检查照片.jpg", "jpeg bytes");
    DraftWindow* w = open(QString(), {inspection});
    DraftAttachmentPanel* files = w->header->attachments;
    const auto handedOverListed = [&] {
        const int last = files->rowCount() - 1;
        return last >= 0 && files->grid->TextMatrix(last, 1) == QFileInfo(inspection).fileName();
    };
    ASSERT_TRUE(handedOverListed());
    chooseKind(w, "请示(多级)");
    ASSERT_EQ(w->kindCodeLabel->text(), "文件编号：QS");
    EXPECT_EQ(files->rowCount(), 2) << "the kind's required file, then the one handed over";
    EXPECT_TRUE(handedOverListed());
    QTextEdit* editor = w->body->richTextPanel->editor;
    editor->setFocus();
    ui::type(editor, "正文已写");

    w->kindTree->setFocus();
    for (Qt::Key k : {Qt::Key_Down, Qt::Key_Down, Qt::Key_Up, Qt::Key_Down}) {
        QTest::keyClick(w->kindTree, k);
        EXPECT_EQ(w->kindCodeLabel->text(), "文件编号：QS");
        EXPECT_EQ(w->header->kindNameLabel->text(), "请示(多级)");
        EXPECT_TRUE(w->body->richPlainText().contains("正文已写"));
        EXPECT_EQ(files->rowCount(), 2);
    }
    QTreeWidgetItem* at = w->kindTree->currentItem();
    ASSERT_NE(at, nullptr);
    if (at->childCount() > 0) {
        at->setExpanded(true);
        QTest::keyClick(w->kindTree, Qt::Key_Down);
        at = w->kindTree->currentItem();
    }
    ASSERT_EQ(at->childCount(), 0) << at->text(0).toStdString();
    ASSERT_NE(at->text(0), "请示(多级)");
    QTest::keyClick(w->kindTree, Qt::Key_Return);
    EXPECT_EQ(w->header->kindNameLabel->text(), at->text(0));
    EXPECT_NE(w->kindCodeLabel->text(), "文件编号：QS");
    EXPECT_FALSE(w->body->richPlainText().contains("正文已写"));
    EXPECT_TRUE(handedOverListed());

    // Chosen by a click again. A highlight moved away from it goes back at Esc, and when the tree
    // is left, as a closed drop-down shows its choice; the save takes the kind chosen.
    chooseKind(w, "请示(多级)");
    EXPECT_EQ(files->rowCount(), 2);
    EXPECT_TRUE(handedOverListed());
    QTest::keyClick(w->kindTree, Qt::Key_Up);
    ASSERT_NE(w->kindTree->currentItem()->text(0), "请示(多级)");
    QTest::keyClick(w->kindTree, Qt::Key_Escape);
    EXPECT_EQ(w->kindTree->currentItem()->text(0), "请示(多级)");
    QTest::keyClick(w->kindTree, Qt::Key_Up);
    ASSERT_NE(w->kindTree->currentItem()->text(0), "请示(多级)");
    QTest::keyClick(w->kindTree, Qt::Key_Tab);
    EXPECT_FALSE(w->kindTree->hasFocus());
    EXPECT_EQ(w->kindTree->currentItem()->text(0), "请示(多级)");
    EXPECT_EQ(w->kindCodeLabel->text(), "文件编号：QS");
    QTest::keyClick(w->kindTree, Qt::Key_Up);
    ui::replaceText(w->header->titleBox, "关于水泵房检查的请示");
    ui::press(w->saveButton);
    const RecordSet row = document(w->documentNumber());
    ASSERT_EQ(row.count(), 1);
    EXPECT_EQ(row.text(0, "文件类型"), "QS");
    EXPECT_EQ(gConn.scalar("SELECT COUNT(*) FROM XZ文件附件 WHERE 行政文件ID = ? AND 附件标题 = ?",
                           {w->documentId(), QString("检查照片")}).toInt(), 1);

    ui::press(w->sealButton);
    ui::clickNode(w->sealTree, "Z2");
    ASSERT_EQ(w->sealBox->text(), "工程部业务章");
    QTest::keyClick(w->sealTree, Qt::Key_Up);
    QTreeWidgetItem* seal = w->sealTree->currentItem();
    ASSERT_NE(TreeView::key(seal), "Z2");
    EXPECT_EQ(w->sealBox->text(), TreeView::key(seal) == "W" ? QString() : seal->text(0));
}

// The attachments worked by the keys: both "+ 添加附件" are reached by Tab and pressed by Enter;
// on the grid, Enter or Space on 浏览/编辑, 更新 and 删除 does what a click on it does.
TEST_F(DraftWindowTest, AttachmentsAreAddedReplacedAndRemovedByTheKeys)
{
    const QString a = writeFile("a.txt", "first"), b = writeFile("b.txt", "second"), c = writeFile("c.txt", "third");
    DraftWindow* w = open();
    chooseKind(w, "请示(多级)");
    w->show();
    QApplication::processEvents();
    DraftAttachmentPanel* files = w->header->attachments;
    ASSERT_EQ(files->rowCount(), 1);
    const auto column1 = [files] {
        QStringList out;
        for (int r = 0; r < files->grid->Rows(); ++r)
            out << QFileInfo(QDir::fromNativeSeparators(files->grid->TextMatrix(r, 1))).fileName();
        return out;
    };
    const auto tabTo = [](QWidget* from, QWidget* target) {
        QWidget* at = from;
        for (int i = 0; i < 40 && at != target; ++i) {
            QTest::keyClick(at, Qt::Key_Tab);
            at = QApplication::focusWidget();
        }
        return at == target;
    };

    w->header->titleBox->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(tabTo(w->header->titleBox, files->addOneButton));
    dialogs->openNames.enqueue(a);
    QTest::keyClick(files->addOneButton, Qt::Key_Return);
    QTest::keyClick(files->addOneButton, Qt::Key_Tab);
    ASSERT_TRUE(files->addManyButton->hasFocus());
    dialogs->openNameLists.enqueue({b});
    QTest::keyClick(files->addManyButton, Qt::Key_Return);
    ASSERT_EQ(column1(), (QStringList{"请编辑费用预算表.csv文件", "a.txt", "b.txt"}));

    // From the file's own cell of a.txt, the keys move along its links.
    FlexGrid* grid = files->grid;
    ui::clickCell(grid, 1, 1);
    ASSERT_TRUE(grid->hasFocus());
    QTest::keyClick(grid, Qt::Key_Right);
    QTest::keyClick(grid, Qt::Key_Right);
    ASSERT_EQ(grid->Col(), 3);
    dialogs->openNames.enqueue(c);
    QTest::keyClick(grid, Qt::Key_Return);   // 更新
    EXPECT_EQ(column1(), (QStringList{"请编辑费用预算表.csv文件", "c.txt", "b.txt"}));
    QTest::keyClick(grid, Qt::Key_Down);
    QTest::keyClick(grid, Qt::Key_Right);
    ASSERT_EQ(grid->Col(), 4);
    ASSERT_EQ(grid->Row(), 2);
    QTest::keyClick(grid, Qt::Key_Space);   // 删除
    EXPECT_EQ(column1(), (QStringList{"请编辑费用预算表.csv文件", "c.txt"}));
    // The kind's own file: 删除 refused, 编辑 takes it out of its template.
    QTest::keyClick(grid, Qt::Key_Up);
    QTest::keyClick(grid, Qt::Key_Up);
    ASSERT_EQ(grid->Row(), 0);
    QTest::keyClick(grid, Qt::Key_Return);
    EXPECT_EQ(dialogs->last(), "您所选要删除的附件是文件规定要有的附件，不能删除");
    QTest::keyClick(grid, Qt::Key_Left);
    QTest::keyClick(grid, Qt::Key_Left);
    ASSERT_EQ(grid->Col(), 2);
    QTest::keyClick(grid, Qt::Key_Return);   // 编辑
    EXPECT_EQ(column1(), (QStringList{"费用预算表.csv", "c.txt"}));
    EXPECT_TRUE(files->uneditedTexts().isEmpty());
}

// The ▼ beside each date is a Tab stop after its box, and F4 (or Alt+Down) in the box or on the ▼
// opens the calendar with the focus in it; Enter takes the day shown, Esc leaves the box as it was.
TEST_F(DraftWindowTest, TheDateCalendarsOpenOnF4AndTheirButtonsAreTabStops)
{
    DraftWindow* w = open();
    chooseKind(w, "请示(多级)");
    w->show();
    QApplication::processEvents();
    DraftHeaderPanel* h = w->header;
    DatePicker* picker = h->calendar;
    struct Case {
        QLineEdit* box;
        QPushButton* button;
        QWidget* keyOn;   // where the key is pressed
        Qt::Key key;
        Qt::KeyboardModifiers mods;
    };
    const Case cases[] = {
        {h->draftDateBox, h->draftDateButton, h->draftDateBox, Qt::Key_F4, Qt::NoModifier},
        {h->dueDateBox, h->dueDateButton, h->dueDateBox, Qt::Key_Down, Qt::AltModifier},
        {h->dueDateBox, h->dueDateButton, h->dueDateButton, Qt::Key_F4, Qt::NoModifier},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.box == h->draftDateBox ? "拟稿日期" : "到期日期");
        c.box->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(c.box, Qt::Key_Tab);
        EXPECT_TRUE(c.button->hasFocus());
        c.keyOn->setFocus(Qt::OtherFocusReason);
        ui::replaceText(c.box, "2026-12-24");
        c.keyOn->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(c.keyOn, c.key, c.mods);
        ASSERT_TRUE(picker->isVisible());
        ASSERT_EQ(picker->box(), c.box);
        QWidget* in = QApplication::focusWidget();
        ASSERT_TRUE(in && picker->isAncestorOf(in));
        QTest::keyClick(in, Qt::Key_Escape);
        EXPECT_FALSE(picker->isVisible());
        EXPECT_EQ(c.box->text(), "2026-12-24");
        QTest::keyClick(QApplication::focusWidget(), c.key, c.mods);
        ASSERT_TRUE(picker->isVisible());
        in = QApplication::focusWidget();
        QTest::keyClick(in, Qt::Key_Right);
        QTest::keyClick(in, Qt::Key_Return);
        EXPECT_FALSE(picker->isVisible());
        EXPECT_EQ(c.box->text(), "2026-12-25");
    }
}

// A kind with an HTML body: Tab from the attachments enters the page at its first field, which
// takes what is typed; Tab past its last field goes on to what follows the page.
TEST_F(DraftWindowTest, TabEntersAnHtmlBodyAndItsFirstFieldTakesWhatIsTyped)
{
    setWindowHtmlBackend(HtmlBackend::Engine);
    DraftWindow* w = open();
    ASSERT_NE(w, nullptr);
    w->show();
    ui::activateWindowOf(w);
    chooseKind(w, "通知(单级)");
    ASSERT_EQ(w->body->formatLabel->text(), "模板格式：HTML格式");
    auto* view = qobject_cast<QWebEngineView*>(w->body->htmlPanel->body()->widget());
    ASSERT_NE(view, nullptr) << "the engine is not in use";
    ASSERT_TRUE(page_state::comesTo(view, "document.querySelector('input, textarea, select') !== null")) << "the kind's page is not shown";
    ASSERT_FALSE(w->body->htmlPanel->body()->bodyHtml().contains("Safety"));

    FlexGrid* files = w->header->attachments->grid;
    files->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(files, Qt::Key_Tab);
    QWidget* in = QApplication::focusWidget();
    ASSERT_TRUE(in && (in == view || view->isAncestorOf(in))) << "Tab went to " << (in ? in->metaObject()->className() : "nothing");
    ASSERT_TRUE(page_state::comesTo(view, "document.activeElement !== null && document.activeElement.matches('input, textarea, select')"))
        << "no field of the page holds the keys";
    QTest::keyClicks(in, "Safety");
    // The page takes what is typed as its own process gets to it.
    EXPECT_TRUE(QTest::qWaitFor([&] { return w->body->htmlPanel->body()->bodyHtml().contains("Safety"); }, 10000));
    // Tab walks the page's fields, then leaves it for what follows it.
    QWidget* after = nullptr;
    const auto outside = [view] {
        QWidget* now = QApplication::focusWidget();
        return now && now != view && !view->isAncestorOf(now) ? now : nullptr;
    };
    for (int i = 0; i < 40 && !after; ++i) {
        page_state::says(view, "window.tabbedFrom = document.activeElement, true");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        // Taken once the page's next field holds the keys or the keys have left the page.
        EXPECT_TRUE(QTest::qWaitFor([&] {
            return outside() || page_state::says(view, "document.activeElement !== window.tabbedFrom && document.activeElement !== document.body");
        }, page_state::kPatienceMs)) << "Tab was not taken";
        after = outside();
    }
    EXPECT_EQ(after, w->body->htmlPanel->portraitOption);
    // Shift+Tab from what follows the page goes back into it.
    w->body->htmlPanel->portraitOption->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(w->body->htmlPanel->portraitOption, Qt::Key_Backtab, Qt::ShiftModifier);
    in = QApplication::focusWidget();
    EXPECT_TRUE(in && (in == view || view->isAncestorOf(in)));
}


// A field a word processor pastes (a link, a page number) shows its result as text of the body:
// the words stay, the field's instruction (the link's target) goes into the stored RTF with them,
// and only what was really left out is told.
TEST_F(DraftWindowTest, APastedFieldKeepsTheTextItShowsAndItsInstruction)
{
    DraftWindow* w = open();
    chooseKind(w, "请示(多级)");
    QTextEdit* editor = w->body->richTextPanel->editor;
    const QString pictureLeftOut = "粘贴的内容中有图片或其它对象，正文不能保存它们，只粘贴了其中的文字和格式。";
    const struct {
        const char* what;
        QByteArray body;
        QString shown;
        QString stored;   // in the body's RTF
        QStringList told;
    } cases[] = {
        {"a link", "before-link {\\field{\\*\\fldinst{HYPERLINK \"http://example.com/\"}}{\\fldrslt{\\ul visible-link-text}}} after-link",
         "before-link visible-link-text after-link", "HYPERLINK \"http://example.com/\"", {}},
        {"a page number", "page {\\field{\\*\\fldinst PAGE}{\\fldrslt 7}} end", "page 7 end", "\\fldinst PAGE", {}},
        {"a link beside a picture", "see {\\field{\\*\\fldinst{HYPERLINK \"http://example.com/\"}}{\\fldrslt here}}"
                                    "{\\pict\\pngblip 89504e47} now",
         "see here now", "HYPERLINK \"http://example.com/\"", {pictureLeftOut}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        editor->setFocus();
        editor->selectAll();
        ui::key(editor, Qt::Key_Delete);
        auto* rtf = new QMimeData;
        rtf->setData("text/rtf", "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\pard " + c.body + "\\par}");
        QApplication::clipboard()->setMimeData(rtf);
        dialogs->clear();
        QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(editor->toPlainText().trimmed(), c.shown);
        EXPECT_EQ(dialogs->notices, c.told);
        const QString stored = w->body->rtfText();
        EXPECT_TRUE(stored.contains(c.stored)) << stored.toStdString();
        // Read back, the body shows the same text.
        QTextDocument again;
        rtf::read(&again, stored);
        EXPECT_EQ(again.toPlainText().trimmed(), c.shown);
    }
}
