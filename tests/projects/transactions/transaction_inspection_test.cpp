/*
 * Drives the inspection page of a project with simulated clicks and checks both the widgets and
 * the rows stored. The fixture seeds inspection results with media; a test opens a result from the
 * grid, presses the handling button, picks a mode and saves, which writes the handling into 检查记录
 * and, for a notice made from a template or a submission, a numbered row into 零星工程其他记录.
 * Submissions go through the opener registered with DraftHandover, which is shared beyond one
 * test, so the fixture puts the former one back. Answers to dialogs must be queued before the
 * click that raises them.
 */
#include "app/draft_handover.h"
#include "platform/apppath.h"
#include "platform/docx_template.h"
#include "projects/transactions/transaction_abnormal_panel.h"
#include "projects/transactions/transaction_inspection_page.h"
#include "projects/transactions/transaction_notice_page.h"
#include "projects/transactions/transaction_other_records_panel.h"
#include "../transaction_records_support.h"

#include <QBuffer>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

using transactions::InspectionPage;

namespace {

// Encodes a small plain image in memory. It has to be a real PNG, since a thumbnail is made from
// it, and repeated calls must give the same bytes, since an exported attachment is compared with a
// fresh call.
QByteArray pngBytes()
{
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(Qt::green);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

class InspectionTest : public TransactionRecordsTest {
protected:
    void SetUp() override
    {
        TransactionRecordsTest::SetUp();
        // Kept before the test body can register an opener of its own.
        keptOpener = DraftHandover::registeredOpener();
        templates = std::make_unique<QTemporaryDir>();
        // The column list is left open without its bracket so that the handled row can append its
        // four handling columns; the other rows close it at once.
        const QString head = "INSERT INTO 检查记录 (分类标识, 类别标识, 内容编号, 内容名称, 检查情况, 检查人, 检查时间";
        // The times are deliberately out of insertion order: newest first must give AQ001 (12-12),
        // JD001 (12-10), ZL001 (12-08) as grid rows 1 to 3, and the tests rely on these row
        // numbers. The last row belongs to another project and is the latest of all, so a listing
        // that failed to filter by project would show it on top.
        exec(head + ") VALUES ('工程项目', 'GG-01(2026)-00000101', 'JD001', '进度', '按计划推进', '张伟', '2026-12-10 09:00:00');\n" +
             head + ") VALUES ('工程项目', 'GG-01(2026)-00000101', 'AQ001', '施工围挡', '北侧围挡缺失约五米', '李娜', '2026-12-12 15:00:00');\n" +
             head + ", 异常处理方式, 异常处理人, 异常处理时间, 异常处理内容) VALUES ('工程项目', 'GG-01(2026)-00000101', 'ZL001', "
                    "'墙面', '空鼓', '张伟', '2026-12-08 10:00:00', '责令停工整顿', '王建国', '2026-12-08 16:00:00', '停工三日');\n" +
             head + ") VALUES ('工程项目', 'GG-01(2026)-00000999', 'AQ001', '施工围挡', '别的工程', '李娜', '2026-12-12 16:00:00')");
        // Looked up by its findings because the other project's row has the same item code, AQ001.
        newest = gConn.scalar("SELECT ID FROM 检查记录 WHERE 检查情况 = '北侧围挡缺失约五米'").toLongLong();
        const QString media = "INSERT INTO 检查记录附件 (记录ID, 类别, 文件名, 后缀名, 内容) VALUES (?, ?, ?, ?, ?)";
        // The insertion order matters: picture, video, other, sound are expected in media cells 0
        // to 3, and the picture, having the lowest ID, is expected as the first exported file.
        gConn.execute(media, {newest, "图片", "围挡", "png", pngBytes()});
        gConn.execute(media, {newest, "视频", "巡查", "mp4", QByteArray("video")});
        gConn.execute(media, {newest, "其他", "说明", "txt", QByteArray("note")});
        gConn.execute(media, {newest, "音频", "口述", "amr", QByteArray("sound")});
    }
    void TearDown() override
    {
        // The drafts window's own opener serves the tests that follow.
        DraftHandover::registerOpener(keptOpener);
        TransactionRecordsTest::TearDown();
    }
    DraftHandover::Opener keptOpener;

    // Writes a template whose braced fields are filled in when a notice is made. A field the
    // notice does not supply stays as it is written, which the long-name test uses to recognise
    // the start notice.
    QString writeTemplate()
    {
        const QString path = templates->filePath("整改通知书模板.docx");
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(docx::Builder()
                    .paragraph("整改通知书 {记录编号}")
                    .paragraph("{工程名称}（{工程编号}）施工单位：{施工单位}")
                    .paragraph("{内容}")
                    .paragraph("{签发部门} {签发人} {签发日期}")
                    .bytes());
        // The file object closes on return, so the template is complete on disk before the caller
        // passes its path on.
        return path;
    }
    // The handling columns of a result: mode|content|handler, and whether a time is stored.
    QString handling(qint64 id)
    {
        // An unhandled result reads as "||", since its empty columns give empty texts and no time
        // is stored; a saved one reads like "责令停工整顿|停工|王建国|timed".
        const RecordSet rs = gConn.query("SELECT 异常处理方式, 异常处理内容, 异常处理人, 异常处理时间 FROM 检查记录 WHERE ID = ?", {id});
        return rs.text(0, "异常处理方式") + "|" + rs.text(0, "异常处理内容") + "|" + rs.text(0, "异常处理人") +
               (rs.isNull(0, "异常处理时间") ? "" : "|timed");
    }
    QStringList recordNames()
    {
        // Each entry is number and name, such as "GJ-00000001 整改通知", so comparing the whole list
        // also catches an extra record.
        QStringList out;
        const RecordSet rs = gConn.query("SELECT 记录编号, 记录名称 FROM 零星工程其他记录 WHERE 工程编号 = ? ORDER BY 记录编号", {project.number});
        for (int i = 0; i < rs.count(); ++i)
            out << rs.text(i, "记录编号") + " " + rs.text(i, "记录名称");
        return out;
    }

    std::unique_ptr<QTemporaryDir> templates;
    qint64 newest = 0;
};

TEST_F(InspectionTest, ResultsAreListedNewestFirstAndOpenWithTheirMedia)
{
    InspectionPage* p = openPage<InspectionPage>("施工管理记录");
    ASSERT_NE(p, nullptr);
    FlexGrid* g = p->resultGrid;
    // One heading row plus the project's three results.
    ASSERT_EQ(g->Rows(), 4) << "the other project's result is not listed";
    EXPECT_EQ(g->TextMatrix(1, 2), "AQ001 施工围挡");
    EXPECT_EQ(g->TextMatrix(1, 6), QString::number(newest));
    EXPECT_EQ(g->TextMatrix(3, 4), "有处理");
    EXPECT_EQ(g->TextMatrix(1, 4), "");

    ui::clickCell(g, 1, 2);
    EXPECT_FALSE(p->detailFrame->isVisible()) << "only 查看 opens a result on a single click";
    // Column 5 is the 查看 column; column 2 in the click before is plain text.
    ui::clickCell(g, 1, 5);
    ASSERT_TRUE(p->detailFrame->isVisible());
    EXPECT_EQ(p->itemLabel->text(), "AQ001 施工围挡");
    EXPECT_EQ(p->findingsBox->toPlainText(), "北侧围挡缺失约五米");
    // Picture, video and sound get a thumbnail in their place; the other kind keeps its place empty.
    EXPECT_FALSE(p->mediaGrid->CellPicture(0, 0).isNull());
    EXPECT_FALSE(p->mediaGrid->CellPicture(0, 1).isNull());
    EXPECT_TRUE(p->mediaGrid->CellPicture(0, 2).isNull());
    EXPECT_FALSE(p->mediaGrid->CellPicture(0, 3).isNull());

    // A handled result opens with its handling preset; 异常处置 starts again from the first mode.
    ui::doubleClickCell(g, 3, 1);
    EXPECT_TRUE(p->abnormal->modeButtons[1]->isChecked());
    EXPECT_EQ(p->abnormal->contentBox->toPlainText(), "停工三日");
    EXPECT_FALSE(p->abnormal->isVisible());
    ui::press(p->handleButton);
    EXPECT_TRUE(p->abnormal->modeButtons[0]->isChecked());
    EXPECT_TRUE(p->abnormal->contentBox->toPlainText().isEmpty());
}

TEST_F(InspectionTest, ARectificationNoticeIsStoredFiledAsARecordAndMadeFromTheTemplate)
{
    InspectionPage* p = openPage<InspectionPage>("施工管理记录");
    ASSERT_NE(p, nullptr);
    ui::clickCell(p->resultGrid, 1, 5);
    ui::press(p->handleButton);
    transactions::AbnormalPanel* a = p->abnormal;
    ASSERT_TRUE(a->noticeFrame->isVisible());
    EXPECT_TRUE(a->templateBox->text().isEmpty());
    const QString templ = writeTemplate();
    // Both answers are queued first because the one click uses them in turn: the file name for the
    // open dialog, then Yes to the question after it. With Yes the chosen path is expected in
    // ZGTZ.Mod.
    dialogs->openNames.enqueue(templ);
    dialogs->answers.enqueue(vbYes);
    ui::press(a->browseButton);
    QFile mod(AppFile("ZGTZ.Mod"));
    ASSERT_TRUE(mod.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(mod.readAll()).trimmed(), templ);
    // The quotes in the text would end an SQL literal, so reading it back unchanged shows that
    // they pass through the save intact.
    ui::replaceText(a->contentBox, "北侧围挡限三日内补齐，'当日'复查。");
    ui::press(a->saveNoticeButton);

    EXPECT_EQ(handling(newest), "出具整改通知书|北侧围挡限三日内补齐，'当日'复查。|王建国|timed");
    EXPECT_EQ(recordNames(), QStringList{"GJ-00000001 整改通知"});
    const RecordSet rs = gConn.query("SELECT 记录文件名, 记录内容 FROM 零星工程其他记录 WHERE 记录编号 = 'GJ-00000001'");
    EXPECT_EQ(rs.text(0, "记录文件名"), "3幢外墙修补整改通知书.docx");
    // The record's number appears inside the stored document, so it must be fixed before the
    // document is generated.
    const QString text = docx::documentText(rs.value(0, "记录内容").toByteArray());
    EXPECT_TRUE(text.contains("整改通知书 GJ-00000001")) << text.toStdString();
    EXPECT_TRUE(text.contains("3幢外墙修补（GG-01(2026)-00000101）施工单位：宏达建筑工程公司")) << text.toStdString();
    EXPECT_TRUE(text.contains("工程部 王建国 2026-12-13")) << text.toStdString();
    EXPECT_FALSE(a->isVisible());
    EXPECT_EQ(p->resultGrid->TextMatrix(1, 4), "有处理");
    EXPECT_EQ(p->otherRecords->recordGrid->TextMatrix(1, 1), "GJ-00000001");

    // A stop-work order without a template stores only the handling.
    ui::clickCell(p->resultGrid, 2, 5);
    ui::press(p->handleButton);
    // A mouse click on the button, not a direct change of its state, takes the path a user takes;
    // the title checked next has to follow the mode.
    ui::mouseClick(a->modeButtons[1], a->modeButtons[1]->rect().center());
    EXPECT_EQ(a->noticeTitle->text(), "停工整顿通知书");
    ui::replaceText(a->contentBox, "停工");
    ui::press(a->saveNoticeButton);
    EXPECT_EQ(handling(gConn.scalar("SELECT ID FROM 检查记录 WHERE 内容编号 = 'JD001'").toLongLong()), "责令停工整顿|停工|王建国|timed");
    // Still the single record of the first notice.
    EXPECT_EQ(recordNames(), QStringList{"GJ-00000001 整改通知"});
}

TEST_F(InspectionTest, ASubmissionHandsTheMediaToTheDraftAndRecordsTheDocumentNumber)
{
    QList<DraftHandover::Request> requests;
    DraftHandover::Reply reply;
    // Stands in for the drafts window: it notes each request and keeps the reply callback, so the
    // test decides when, and how often, a draft is answered. It refers to locals of this test and
    // is replaced again in TearDown.
    DraftHandover::registerOpener([&](const DraftHandover::Request& r, DraftHandover::Reply answer) {
        requests << r;
        reply = answer;
    });
    InspectionPage* p = openPage<InspectionPage>("施工管理记录");
    ASSERT_NE(p, nullptr);
    ui::clickCell(p->resultGrid, 1, 5);
    ui::press(p->handleButton);
    transactions::AbnormalPanel* a = p->abnormal;
    ui::mouseClick(a->modeButtons[2], a->modeButtons[2]->rect().center());
    ASSERT_TRUE(a->submitFrame->isVisible());
    // Saving before any draft exists must be refused and leave the result unhandled.
    ui::press(a->saveSubmitButton);
    EXPECT_EQ(dialogs->last(), "请先起草提交文件");
    EXPECT_EQ(handling(newest), "||");

    ui::press(a->draftButton);
    ASSERT_EQ(requests.size(), 1);
    EXPECT_TRUE(requests[0].documentNumber.isEmpty());
    ASSERT_EQ(requests[0].attachmentFiles.size(), 4) << "every medium, as its stored bytes";
    // Both sides are made absolute, so the comparison does not depend on how the application
    // folder is written.
    for (const QString& f : requests[0].attachmentFiles)
        EXPECT_TRUE(QFileInfo(f).absoluteFilePath().startsWith(QFileInfo(AppFolder("App")).absoluteFilePath())) << f.toStdString();
    QFile picture(requests[0].attachmentFiles[0]);
    ASSERT_TRUE(picture.open(QIODevice::ReadOnly));
    EXPECT_EQ(picture.readAll(), pngBytes());
    EXPECT_EQ(QFileInfo(picture).fileName(), "围挡.png");

    // The reply carries the document number and whether the document has been sent. The flag
    // decides what the next press of the draft button offers: false reopens the same number, true
    // starts a new document with an empty number.
    reply({"XZ-2026-0007", false});
    EXPECT_EQ(a->statusLabel->text(), "文件起草完成。文件编号：XZ-2026-0007 请及时提交上级");
    dialogs->answers.enqueue(vbYes);
    ui::press(a->draftButton);
    EXPECT_EQ(dialogs->last(), "已经起草了一个文件，编号为：XZ-2026-0007 但尚未发送，是否要修改草稿？");
    ASSERT_EQ(requests.size(), 2);
    EXPECT_EQ(requests[1].documentNumber, "XZ-2026-0007") << "the draft is reopened";
    reply({"XZ-2026-0007", true});
    EXPECT_EQ(a->statusLabel->text(), "文件起草完成，并已经上传。文件编号：XZ-2026-0007");
    dialogs->answers.enqueue(vbYes);
    ui::press(a->draftButton);
    EXPECT_EQ(dialogs->last(), "已经在行政办公系统中发送了一个编号为：XZ-2026-0007 的文件，是否要起草新的文件？");
    EXPECT_TRUE(requests[2].documentNumber.isEmpty()) << "a sent document is not drafted again";
    // This number replaces 0007 as the one to be saved, as the stored handling shows further down.
    reply({"XZ-2026-0009", false});

    // Cancelling with a draft in hand asks first. No leaves everything as it is; Yes saves the
    // handling with the drafted number and only then closes the panel.
    dialogs->answers.enqueue(vbNo);
    ui::press(a->cancelSubmitButton);
    EXPECT_TRUE(a->isVisible()) << "No keeps the panel open and saves nothing";
    EXPECT_EQ(handling(newest), "||");
    dialogs->answers.enqueue(vbYes);
    ui::press(a->cancelSubmitButton);
    EXPECT_FALSE(a->isVisible());
    EXPECT_EQ(handling(newest), "提交上级处置|行政文件编号：XZ-2026-0009|王建国|timed");
    EXPECT_EQ(recordNames(), QStringList{"GJ-00000001 提交行政文件。编号：XZ-2026-0009"});

    // An answer that comes back after another result was opened does not land on that one.
    ui::clickCell(p->resultGrid, 2, 5);
    // `reply` still belongs to the request made for the first result, while row 2 is now open.
    reply({"XZ-2026-0010", false});
    ui::press(p->handleButton);
    EXPECT_TRUE(a->statusLabel->text().isEmpty());
}

TEST_F(InspectionTest, WithoutTheDraftsWindowTheUserIsToldAndTheMediaAreKept)
{
    // A program built without the drafts window: its opener taken away.
    DraftHandover::registerOpener({});
    InspectionPage* p = openPage<InspectionPage>("施工管理记录");
    ASSERT_NE(p, nullptr);
    ui::clickCell(p->resultGrid, 1, 5);
    ui::press(p->handleButton);
    ui::mouseClick(p->abnormal->modeButtons[2], p->abnormal->modeButtons[2]->rect().center());
    ui::press(p->abnormal->draftButton);
    EXPECT_EQ(dialogs->last(), "本程序未安装行政文件起草功能，无法起草提交文件。多媒体资料已保存在 " + AppFolder("App") + " 中。");
    // The exported file lies in a folder named after its attachment ID, so equal file names from
    // different attachments do not collide. MIN(ID) is the picture, the first attachment inserted.
    EXPECT_TRUE(QFile::exists(AppFolder("App") + "/" +
                              gConn.scalar("SELECT MIN(ID) FROM 检查记录附件").toString() + "/围挡.png"));
}


// Two desks each draft a submission for the same result: the one that saves second is told, and
// the first desk's handling stays with its one record.
TEST_F(InspectionTest, ASecondDesksHandlingDoesNotReplaceTheFirst)
{
    DraftHandover::Reply reply;
    DraftHandover::registerOpener([&](const DraftHandover::Request&, DraftHandover::Reply answer) { reply = answer; });
    InspectionPage* p = openPage<InspectionPage>("施工管理记录");
    ASSERT_NE(p, nullptr);
    ui::clickCell(p->resultGrid, 1, 5);
    ui::press(p->handleButton);
    transactions::AbnormalPanel* a = p->abnormal;
    ui::mouseClick(a->modeButtons[2], a->modeButtons[2]->rect().center());
    ui::press(a->draftButton);
    reply({"XZ-2026-0021", false});

    // The other desk had read the same unhandled result, drafted its own document and saves first.
    {
        // A connection of its own plays the other desk, and it is gone before this desk saves. The
        // result is read before it is handled, as the page did, so both desks start from the same
        // unhandled state.
        std::unique_ptr<Connection> other = secondConnection();
        const auto read = projects::records::inspection(*other, project.number, newest);
        ASSERT_TRUE(read.has_value());
        const auto first = projects::records::recordHandling(
            *other, project.number, *read,
            {"提交上级处置", "行政文件编号：XZ-2026-0020", "李娜", "2026-12-13 09:00:00", "提交行政文件。编号：XZ-2026-0020"},
            "0103", QDate(2026, 12, 13), {});
        ASSERT_EQ(first.outcome, projects::records::HandlingOutcome::Saved);
        // The inspection client wrote its findings again meanwhile.
        other->execute("UPDATE 检查记录 SET 检查情况 = ? WHERE ID = ?", {"北侧围挡缺失约八米，已设临时警戒", newest});
    }
    // The page has not reread anything yet; this makes the changed findings further down proof
    // that the refused save reloaded the result.
    EXPECT_EQ(p->findingsBox->toPlainText(), "北侧围挡缺失约五米");
    // Emptied so that the message checked next can only come from this save.
    dialogs->clear();
    ui::press(a->saveSubmitButton);
    EXPECT_EQ(dialogs->last(), "这条巡检记录的异常处理刚被其他用户保存过，已重新读入，请核对后再修改。");
    EXPECT_EQ(handling(newest), "提交上级处置|行政文件编号：XZ-2026-0020|李娜|timed");
    EXPECT_EQ(recordNames(), QStringList{"GJ-00000001 提交行政文件。编号：XZ-2026-0020"}) << "the refused save adds no record";
    // The result shows as it is stored now.
    EXPECT_TRUE(a->isVisible());
    EXPECT_TRUE(a->modeButtons[2]->isChecked());
    EXPECT_EQ(p->resultGrid->TextMatrix(1, 4), "有处理");
    EXPECT_EQ(p->findingsBox->toPlainText(), "北侧围挡缺失约八米，已设临时警戒");
    EXPECT_EQ(p->itemLabel->text(), "AQ001 施工围挡");
}

}

// A project named as long as its column holds: the start notice and a rectification notice are each
// written to a file of its own that keeps its notice word (cut in the project's name, on a whole
// character, within what a file name holds), neither replacing the other, and both read back.
TEST_F(InspectionTest, ALongNamedProjectsNoticesAreWrittenToFilesOfTheirOwn)
{
    // 7 + 191 + 1 + 1 = 200 characters, the most the column holds. 𠮷 takes two UTF-16 units, so
    // size() would give 201 and the check counts code points instead.
    const QString name = "锦江苑3幢外墙" + QString(191, QChar(0x4FEE)) + "𠮷补";
    ASSERT_EQ(name.toUcs4().size(), 200);
    gConn.execute("UPDATE 零星工程立项记录 SET 工程名称 = ? WHERE 立项编号 = ?", {name, "GG-01(2026)-00000101"});
    // The stored row and the fixture's copy must agree, because openPage hands this copy to the
    // page.
    project.name = name;
    const QString templ = writeTemplate();

    auto* n = openPage<transactions::StartNoticePage>("开工通知单");
    ASSERT_NE(n, nullptr);
    dialogs->openNames.enqueue(templ);
    // The question after the pick is answered No here, and each notice below picks the template
    // again.
    dialogs->answers.enqueue(vbNo);
    ui::press(n->browseButton);
    ui::press(n->issueButton);
    const QString startName = gConn.scalar("SELECT 名称 FROM 零星工程开工通知 WHERE 工程编号 = ?", {project.number}).toString();

    // openPage replaces the page it holds, so `n` must not be used from here on.
    InspectionPage* p = openPage<InspectionPage>("施工管理记录");
    ASSERT_NE(p, nullptr);
    ui::clickCell(p->resultGrid, 1, 5);
    ui::press(p->handleButton);
    dialogs->openNames.enqueue(templ);
    dialogs->answers.enqueue(vbNo);
    ui::press(p->abnormal->browseButton);
    ui::replaceText(p->abnormal->contentBox, "北侧围挡限三日内补齐。");
    ui::press(p->abnormal->saveNoticeButton);
    const QString noticeName = gConn.scalar("SELECT 记录文件名 FROM 零星工程其他记录 WHERE 工程编号 = ?", {project.number}).toString();

    const struct {
        QString stored, word, text;
    } files[] = {{startName, "开工通知书", "整改通知书 {记录编号}"}, {noticeName, "整改通知书", "北侧围挡限三日内补齐。"}};
    for (const auto& f : files) {
        SCOPED_TRACE(f.word.toStdString());
        EXPECT_TRUE(f.stored.startsWith("锦江苑3幢外墙修修")) << f.stored.toStdString();
        EXPECT_TRUE(f.stored.endsWith(f.word + ".docx")) << f.stored.toStdString();
        // The limit is in bytes, not characters. In UTF-8 the ending 整改通知书.docx takes 20 bytes,
        // which leaves at most 235 for a project name that needs 599 in full.
        EXPECT_LE(QFile::encodeName(f.stored).size(), 255);
        // U+FFFD is what decoding puts in place of a character cut in the middle.
        EXPECT_FALSE(f.stored.contains(QChar(0xFFFD)));
        QFile file(QDir(AppPath()).filePath(f.stored));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << "no file " << f.stored.toStdString();
        const QString text = docx::documentText(file.readAll());
        // Only the file name is shortened; the document itself must carry the whole project name.
        EXPECT_TRUE(text.contains(name)) << "not its own document";
        EXPECT_TRUE(text.contains(f.text)) << text.toStdString();
    }
    EXPECT_NE(startName, noticeName);

    // Another rectification of the same project takes a name of its own, the first one kept.
    ui::clickCell(p->resultGrid, 2, 5);
    ui::press(p->handleButton);
    dialogs->openNames.enqueue(templ);
    dialogs->answers.enqueue(vbNo);
    ui::press(p->abnormal->browseButton);
    ui::replaceText(p->abnormal->contentBox, "南侧围挡限五日内补齐。");
    ui::press(p->abnormal->saveNoticeButton);
    const RecordSet rs = gConn.query("SELECT 记录文件名 FROM 零星工程其他记录 WHERE 工程编号 = ? ORDER BY ID", {project.number});
    ASSERT_EQ(rs.count(), 2);
    // Rows come in ID order, so index 1 is the later notice. Its plain name is already taken by
    // the first, hence the (2) before the extension.
    const QString second = rs.text(1, "记录文件名");
    EXPECT_TRUE(second.endsWith("整改通知书(2).docx")) << second.toStdString();
    // The first file is read again as well, to show that the second notice did not overwrite it.
    for (const auto& [stored, content] : {std::pair{noticeName, "北侧围挡限三日内补齐。"}, std::pair{second, "南侧围挡限五日内补齐。"}}) {
        QFile file(QDir(AppPath()).filePath(stored));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_TRUE(docx::documentText(file.readAll()).contains(QString::fromUtf8(content))) << stored.toStdString();
    }
}
