/*
 * Drives the start notice page of a transaction project through its widgets and then checks what
 * reached the database, the message boxes and the files on disk. The tests share the project of
 * the fixture, and the page, the SQL helpers and the direct inserts all meet on its number. The
 * order of steps carries meaning: answers and file names are queued before the button that asks
 * for them is pressed, and a notice goes from saved to issued, to receipted, to a confirmed start.
 * One test leaves the page out and calls the store from two connections.
 */
#include "app/numbering.h"
#include "platform/apppath.h"
#include "platform/docx_template.h"
#include "platform/shell.h"
#include "platform/treeview.h"
#include "projects/transactions/transaction_notice_page.h"
#include "projects/transactions/transaction_records_project.h"
#include "projects/transactions/transaction_records_store.h"
#include "support/office_convert.h"
#include "support/workstations.h"
#include "../transaction_records_support.h"
#include "widgets/date_picker.h"

#include <QCalendarWidget>
#include <QDir>
#include <QMainWindow>
#include <QStatusBar>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>

using transactions::StartNoticePage;

namespace {

// A notice template as an editor leaves it: one placeholder split over two runs.
QString writeTemplate(const QString& folder, const QString& name)
{
    // The placeholder {工程名称} is cut after 工程, so neither run holds it whole. Filling in the values
    // run by run would leave it standing; the first test therefore looks for 工程名称：3幢外墙修补 in the
    // issued text.
    docx::Paragraph split;
    split.runs = {{"工程名称：{工程", false, 0}, {"名称}", true, 0}};
    const QByteArray bytes = docx::Builder()
                                 .paragraph("开工通知书", true, 32)
                                 .paragraph("通知单编号：{通知单编号}")
                                 .paragraph("工程编号：{工程编号}")
                                 .paragraph(split)
                                 .paragraph("施工单位：{施工单位}  工程地址：{工程地址}")
                                 .paragraph("开工日期：{开工日期}  施工期限：{施工期限}")
                                 .paragraph("备注：{通知单备注}")
                                 .paragraph("签发部门：{签发部门}  签发人：{签发人}  签发日期：{签发日期}")
                                 .bytes();
    const QString path = folder + "/" + name;
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    return path;
}

// Gives each test the demo project and a folder of its own for templates. The folder is made anew
// in SetUp and is deleted with the fixture, so a template written by one test is not there for the
// next.
class NoticeTest : public TransactionRecordsTest {
protected:
    void SetUp() override
    {
        TransactionRecordsTest::SetUp();
        loadDemo({"01_"});
        templates = std::make_unique<QTemporaryDir>();
    }

    // The date buttons share one picker, so the button has to be pressed first: that press decides
    // which field the clicked day goes to.
    void pickDate(StartNoticePage* p, QPushButton* button, const QDate& day)
    {
        ui::press(button);
        ui::clickDate(p->datePicker->calendar, day);
    }

    // The column name is joined into the statement because a name cannot be bound as a parameter,
    // so pass literals here. One value is enough, since a project has at most one notice.
    QVariant noticeColumn(const QString& column)
    {
        return gConn.scalar("SELECT " + column + " FROM 零星工程开工通知 WHERE 工程编号 = ?", {project.number});
    }
    // Progress is kept on the project's own record, not on the notice, so this shows whether a
    // step on the page also moved the project on.
    QString progress()
    {
        return gConn.scalar("SELECT 进度 FROM 零星工程立项记录 WHERE 立项编号 = ?", {project.number}).toString();
    }

    std::unique_ptr<QTemporaryDir> templates;
};

TEST_F(NoticeTest, TheNoticeIsSavedIssuedFromTheTemplateReceiptedAndTheStartRecorded)
{
    StartNoticePage* p = openPage<StartNoticePage>("开工通知单");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->numberLabel->text(), "通知单编号：<保存时自动生成>");
    EXPECT_FALSE(p->receiptFrame->isVisible());
    EXPECT_FALSE(p->confirmStartButton->isVisible());

    pickDate(p, p->startDateButton, QDate(2026, 12, 16));
    pickDate(p, p->periodFromButton, QDate(2026, 12, 16));
    pickDate(p, p->periodToButton, QDate(2026, 12, 31));
    // Choosing the department brings down the list of its staff, so the signer can be picked
    // without pressing a further button.
    ui::press(p->deptButton);
    ui::clickNode(p->deptTree, "$D01");
    EXPECT_EQ(p->deptBox->text(), "D01 工程部");
    ASSERT_TRUE(p->issuerList->isVisible()) << "the department's staff drop down";
    ui::clickItem(p->issuerList, "王建国");
    EXPECT_EQ(p->issuerBox->text(), "王建国");
    ui::replaceText(p->remarkBox, "进场前请联系管理处");

    // The name has two dots on purpose. The issued document takes .docx from it; cutting at the
    // first dot would have given .第二版.docx.
    const QString templ = writeTemplate(templates->path(), "开工通知单.第二版.docx");
    dialogs->openNames.enqueue(templ);
    // This Yes answers the question asked after browsing and puts the template into the list file
    // read below. The refusal test answers No and expects no such file.
    dialogs->answers.enqueue(vbYes);
    ui::press(p->browseButton);
    EXPECT_EQ(p->templateBox->text(), templ);
    QFile list(AppFile("OpenObject.Mod"));
    ASSERT_TRUE(list.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(list.readAll()).trimmed(), templ);

    // A workbook exported before is named in the main window's status bar; the document issued
    // now takes its place there.
    QMainWindow main;
    main.show();
    AnnounceFile("已输出到文件：", AppPath() + "/报修统计.xlsx");
    ui::press(p->issueButton);
    const QLabel* named = main.statusBar()->findChild<QLabel*>("writtenFileName");
    ASSERT_NE(named, nullptr);
    EXPECT_EQ(named->text(), "已输出到文件：" + QDir::toNativeSeparators(AppPath() + "/3幢外墙修补开工通知书.docx"));
    // The number is built from the year and the serial padded to eight digits: serial 1 in 2026
    // gives KT-(2026)00000001. The serial is also stored by itself as a number.
    EXPECT_EQ(noticeColumn("编号").toString(), "KT-(2026)00000001");
    EXPECT_EQ(noticeColumn("流水号").toInt(), 1);
    // Both ends of the period share one column, joined by a bar. The document shows the same
    // period with " - " between the dates, as checked further down.
    EXPECT_EQ(noticeColumn("施工期限").toString(), "2026-12-16|2026-12-31");
    // The column keeps the code alone, while the box shows D01 工程部 and the document prints 工程部. A
    // change to one of these forms must leave the other two as they are.
    EXPECT_EQ(noticeColumn("签发部门").toString(), "D01");
    EXPECT_EQ(noticeColumn("名称").toString(), "3幢外墙修补开工通知书.docx") << "the extension after the last dot";
    EXPECT_EQ(progress(), "已签发开工通知书");
    EXPECT_EQ(p->numberLabel->text(), "通知单编号：KT-(2026)00000001");
    // No step above enters this date; issuing fills it in.
    EXPECT_EQ(p->issuedLabel->text(), "签发日期：2026-12-13");
    EXPECT_TRUE(p->receiptFrame->isVisible());
    // Once issued, the notice can no longer be saved from the page, and the receipt part takes
    // over.
    EXPECT_FALSE(p->saveButton->isVisible());

    // The stored document, read as a reader would, and through the office suite.
    const QByteArray stored = noticeColumn("内容").toByteArray();
    const QString text = docx::documentText(stored);
    for (const QString& line : QStringList{"通知单编号：KT-(2026)00000001", "工程编号：GG-01(2026)-00000101", "工程名称：3幢外墙修补",
                                "施工单位：宏达建筑工程公司  工程地址：锦江苑3幢",
                                "开工日期：2026-12-16  施工期限：2026-12-16 - 2026-12-31", "备注：进场前请联系管理处",
                                "签发部门：工程部  签发人：王建国  签发日期：2026-12-13"})
        EXPECT_TRUE(text.contains(line)) << line.toStdString() << "\n" << text.toStdString();
    EXPECT_TRUE(docx::storedProtection(stored).readOnly);
    QTemporaryDir out;
    QFile doc(out.filePath("notice.docx"));
    doc.open(QIODevice::WriteOnly);
    doc.write(stored);
    // Closing writes out what is still buffered; the converter opens the file by name and would
    // otherwise find it incomplete.
    doc.close();
    QString error;
    const QString converted = officeConvert(doc.fileName(), "txt:Text (encoded):UTF8", out.path(), &error);
    // Stops the test here, because without a converted file the checks below would compare against
    // nothing and hide the converter's own message.
    ASSERT_FALSE(converted.isEmpty()) << error.toStdString();
    QFile txt(converted);
    txt.open(QIODevice::ReadOnly);
    const QString read = QString::fromUtf8(txt.readAll());
    EXPECT_TRUE(read.contains("工程名称：3幢外墙修补")) << read.toStdString();
    EXPECT_TRUE(read.contains("签发部门：工程部")) << read.toStdString();

    // Pressed again, the stored document is opened, not issued a second time.
    ui::press(p->issueButton);
    EXPECT_EQ(gConn.scalar("SELECT COUNT(*) FROM 零星工程开工通知").toInt(), 1);
    // Comparing the bytes shows that the document was not even rebuilt with the same content.
    EXPECT_EQ(noticeColumn("内容").toByteArray(), stored);

    ui::replaceText(p->managerBox, "李工");
    ui::replaceText(p->contactBox, "13800001111");
    pickDate(p, p->receiptDateButton, QDate(2026, 12, 17));
    // Manager, contact and receipt date are filled in but the period is left out on purpose, so
    // the receipt can be saved with a gap.
    ui::press(p->saveReceiptButton);
    EXPECT_EQ(noticeColumn("负责人").toString(), "李工");
    EXPECT_TRUE(noticeColumn("期限").isNull()) << "a period nobody gave stays Null";

    pickDate(p, p->startConfirmDateButton, QDate(2026, 12, 18));
    dialogs->answers.enqueue(vbYes);
    ui::press(p->confirmStartButton);
    EXPECT_EQ(dialogs->last(), "确定在2026-12-18开始施工?");
    // The confirmed date becomes part of the progress text itself, replacing 已签发开工通知书.
    EXPECT_EQ(progress(), "2026-12-18 开始施工");
    EXPECT_FALSE(p->confirmStartButton->isVisible());
    EXPECT_EQ(p->startConfirmBox->text(), "2026-12-18");
}

// Two workstations saving the project's first notice at the same moment: one notice; the second,
// which read none, does not write over it. The database takes no second notice of a project.
// One drop-down at a time: a calendar opened closes the signer list and the department tree,
// and a list opened closes the calendar.
TEST_F(NoticeTest, OpeningACalendarOrAListClosesTheOthers)
{
    StartNoticePage* p = openPage<StartNoticePage>("开工通知单");
    ASSERT_NE(p, nullptr);
    ui::press(p->deptButton);
    ui::clickNode(p->deptTree, "$D01");
    ASSERT_TRUE(p->issuerList->isVisible());
    // Two date buttons take the same round, and each round ends with the calendar closed so the
    // next starts alike. In the first round the signer list is already down when its button is
    // pressed and must stay down: that button opens, whereas a date button pressed twice closes
    // its calendar.
    for (QPushButton* dates : {p->startDateButton, p->periodToButton}) {
        ui::press(p->issuerButton);
        ASSERT_TRUE(p->issuerList->isVisible());
        ui::press(dates);
        EXPECT_TRUE(p->datePicker->isVisible());
        EXPECT_FALSE(p->issuerList->isVisible());
        ui::press(p->issuerButton);
        EXPECT_TRUE(p->issuerList->isVisible());
        EXPECT_FALSE(p->datePicker->isVisible());
        ui::press(dates);
        ui::press(p->deptButton);
        EXPECT_TRUE(p->deptTree->isVisible());
        EXPECT_FALSE(p->datePicker->isVisible());
        EXPECT_FALSE(p->issuerList->isVisible());
        // This press opens the calendar again, which closes the tree; the one after it finds the
        // calendar open and closes it.
        ui::press(dates);
        EXPECT_FALSE(p->deptTree->isVisible());
        ui::press(dates);
        EXPECT_FALSE(p->datePicker->isVisible()) << "a second press closes the calendar";
    }
}

TEST_F(NoticeTest, TwoWorkstationsSavingTheFirstNoticeAtOnceMakeOne)
{
    auto blocker = secondConnection();
    QStringList problems;
    // The first function takes the numbering lock of the notice table, the second is the save that
    // both writers attempt. Each writer's result comes back as a string in the list.
    const QStringList numbers = writeTogetherBehindAHold(
        settings, *blocker, [](Connection& c) { Numbering::lockForNumbering(c, "零星工程开工通知"); },
        [&](Connection& c, const QString& who) {
            projects::records::Notice n;
            n.startDate = QDate(2026, 12, 16);
            n.periodFrom = "2026-12-16";
            n.periodTo = "2026-12-31";
            n.remark = who;
            // The empty braces stand for the notice the writer had read before, here none. That is
            // how the later writer can be told from someone editing the existing notice, and a
            // save without a result is turned into "refused" so it can be counted.
            const auto saved = projects::records::saveNotice(c, projects::records::projectOf(project), {}, n, "0101", 2026);
            return saved ? saved->number : QString("refused");
        },
        &problems);
    EXPECT_TRUE(problems.isEmpty()) << problems.join("; ").toStdString();
    ASSERT_EQ(numbers.size(), 2);
    // One refusal among two results means the other writer got a number, without fixing which of
    // them wins.
    EXPECT_EQ(QStringList(numbers).filter("refused").size(), 1) << numbers.join(", ").toStdString();
    EXPECT_EQ(gConn.scalar("SELECT COUNT(*) FROM 零星工程开工通知 WHERE 工程编号 = ?", {project.number}).toInt(), 1);
    // Goes past saveNotice straight to the table. Number and serial 99 are not in use, so the
    // project number is what clashes, and the rule of one notice per project holds in the database
    // as well.
    EXPECT_THROW(gConn.insert("零星工程开工通知", {{"编号", "KT-(2026)00000099"}, {"流水号", 99}, {"工程编号", project.number}}),
                 DbError);
}

TEST_F(NoticeTest, IssuingIsRefusedWithItsReasonAndLeavesTheProjectAsItWas)
{
    const QString good = writeTemplate(templates->path(), "模板.docx");
    const QString legacy = templates->path() + "/旧模板.doc";
    QFile old(legacy);
    old.open(QIODevice::WriteOnly);
    // Eight leading bytes and 504 zeros make a file of 512 bytes, for the case that is turned down
    // as the old Word format.
    old.write(QByteArray::fromHex("D0CF11E0A1B11AE1") + QByteArray(504, 0));
    old.close();
    // Each case breaks one condition and leaves those checked before it in order: the first has a
    // usable template but no company, the others have the company and fail on the template. An
    // empty templ means browsing is skipped and the template box is left alone.
    struct Case {
        QString company, templ, message;
    } cases[] = {
        {"", good, "施工单位尚未确定，无法输出开工通知书"},
        {"宏达建筑工程公司", "", "请选择通知单模板"},
        {"宏达建筑工程公司", templates->path() + "/无此文件.docx",
         "在您的电脑上未找到 " + templates->path() + "/无此文件.docx 这个开工通知单模板，请核对！"},
        {"宏达建筑工程公司", legacy, "模板 " + legacy + " 是旧的 Word 格式，请另存为 .docx 模板后再使用。"},
    };
    for (const Case& c : cases) {
        project.builder = c.company;
        StartNoticePage* p = openPage<StartNoticePage>("开工通知单");
        ASSERT_NE(p, nullptr);
        if (!c.templ.isEmpty()) {
            dialogs->openNames.enqueue(c.templ);
            dialogs->answers.enqueue(vbNo);
            ui::press(p->browseButton);
        }
        ui::press(p->issueButton);
        EXPECT_EQ(dialogs->last(), c.message);
        // Pressing issue saves the notice before the refusal, so a row exists with its issue date
        // still null. The count after the loop proves it: four refused presses leave one row, so
        // the later ones reuse the first.
        EXPECT_TRUE(noticeColumn("签发日期").isNull()) << "the notice is saved, not issued";
        EXPECT_EQ(progress(), "施工队伍确定，合同签署");
        EXPECT_FALSE(p->receiptFrame->isVisible());
    }
    EXPECT_EQ(gConn.scalar("SELECT COUNT(*) FROM 零星工程开工通知").toInt(), 1) << "one notice per project";
    EXPECT_FALSE(QFile::exists(AppFile("OpenObject.Mod"))) << "templates answered No are not listed";

    // The start needs a date, and a No leaves everything as it was.
    StartNoticePage* p = openPage<StartNoticePage>("开工通知单");
    // Pressed with the date box still empty, on a notice that is saved but was never issued.
    ui::press(p->confirmStartButton);
    EXPECT_EQ(dialogs->last(), "请输入确定日期");
    pickDate(p, p->startConfirmDateButton, QDate(2026, 12, 20));
    dialogs->answers.enqueue(vbNo);
    ui::press(p->confirmStartButton);
    // The date had been picked on the page, but after the No neither the notice nor the progress
    // has taken it.
    EXPECT_TRUE(noticeColumn("确认日期").isNull());
    EXPECT_EQ(progress(), "施工队伍确定，合同签署");
}

}

// Pressed again on an issued notice, the stored document is written to the staged file only
// while that file is as the program wrote it; a copy the user changed in the word processor is
// kept and the document goes beside it, which he is told. A notice issued without a stored
// document says so.
TEST_F(NoticeTest, AReopenedNoticeKeepsTheUsersChangesToItsCopy)
{
    // Plain bytes will do as the stored document, because this test compares file contents and
    // does not read them as a document.
    const QByteArray stored = "the issued notice";
    // The issue date and name are set, so the page treats the notice as issued and the issue
    // button opens the stored document.
    gConn.execute("INSERT INTO 零星工程开工通知 (编号, 流水号, 工程编号, 施工期限, 签发日期, 名称, 内容) VALUES"
                  " ('KT-(2026)00000001', 1, ?, '2026-12-16|2026-12-31', '2026-12-13 00:00:00', '3幢外墙修补开工通知书.docx', ?)",
                  {project.number, stored});
    // The staging folder is named after the row's ID, which the database gives out; it can
    // therefore be read only after the insert.
    const QString folder = AppFolder("Temp/" + noticeColumn("ID").toString());
    const QString copy = folder + "/3幢外墙修补开工通知书.docx", beside = folder + "/3幢外墙修补开工通知书(2).docx",
                  third = folder + "/3幢外墙修补开工通知书(3).docx";
    // A missing file reads as "(none)", which keeps it apart from a file that exists but is empty.
    const auto contents = [](const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(none)");
    };
    StartNoticePage* p = openPage<StartNoticePage>("开工通知单");
    ASSERT_NE(p, nullptr);
    // The cases build on one another: files are left in place from one to the next, so they cannot
    // be reordered or run singly. In the third the first copy has been edited and the document
    // goes to (2); in the sixth (2) has been edited as well, the message names (2), and the
    // document goes to (3).
    struct Case {
        const char* how;
        QByteArray userWrites;     // into the copy before the press; empty: nothing
        QByteArray besideWrites;   // into the copy beside it; empty: nothing
        QStringList told;
        QByteArray copyHolds, besideHolds, thirdHolds;
    } cases[] = {
        {"first opened", {}, {}, {}, stored, "(none)", "(none)"},
        {"opened again, the copy untouched", {}, {}, {}, stored, "(none)", "(none)"},
        {"opened again after the user changed the copy", "the user's edits", {},
         {"上次打开的“3幢外墙修补开工通知书.docx”已被修改，为保留您的修改，这次打开另存的“3幢外墙修补开工通知书(2).docx”。"},
         "the user's edits", stored, "(none)"},
        // The copy beside is the one he was told of: opening it again is no news.
        {"opened again, the copy beside untouched", {}, {}, {}, "the user's edits", stored, "(none)"},
        {"and again", {}, {}, {}, "the user's edits", stored, "(none)"},
        {"opened again after the user changed the copy beside too", {}, "more edits",
         {"上次打开的“3幢外墙修补开工通知书(2).docx”已被修改，为保留您的修改，这次打开另存的“3幢外墙修补开工通知书(3).docx”。"},
         "the user's edits", "more edits", stored},
        {"opened again after that", {}, {}, {}, "the user's edits", "more edits", stored},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        for (const auto& [path, bytes] : {std::pair{copy, c.userWrites}, std::pair{beside, c.besideWrites}}) {
            // Skipping matters because opening with Truncate would empty a copy that is meant to
            // stay untouched.
            if (bytes.isEmpty())
                continue;
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(bytes);
        }
        // Cleared before each press, so the texts compared below come from this press alone.
        dialogs->clear();
        ui::press(p->issueButton);
        EXPECT_EQ(dialogs->texts(), c.told);
        EXPECT_EQ(contents(copy), c.copyHolds);
        EXPECT_EQ(contents(beside), c.besideHolds);
        EXPECT_EQ(contents(third), c.thirdHolds);
    }

    // Issued without a stored document: said, nothing staged.
    gConn.execute("UPDATE 零星工程开工通知 SET 内容 = NULL WHERE 工程编号 = ?", {project.number});
    // The copy is still there from the cases above; unless it is removed, the last check could not
    // tell whether the press had staged anything.
    QFile::remove(copy);
    dialogs->clear();
    ui::press(p->issueButton);
    EXPECT_EQ(dialogs->texts(), QStringList{"这份开工通知书没有保存的文档，无法打开。"});
    EXPECT_FALSE(QFile::exists(copy));
}
