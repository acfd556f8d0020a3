/*
 * Lets a desk record how an abnormal inspection result was dealt with, either by a notice made
 * from a template or by a drafted document handed to the superior. A mode number 0 to 2 drives it:
 * it picks the frame shown, the remembered template and the text stored with the handling. The
 * caller sets project and user first, then presets a result, then starts the panel. Both ways of
 * saving meet in one store step, which checks the result against its stored state, reports
 * refusals and tells listeners through signals what became of it.
 */
#include "projects/transactions/transaction_abnormal_panel.h"

#include "app/db_errors.h"
#include "app/draft_handover.h"
#include "app/globals.h"
#include "platform/apppath.h"
#include "platform/clock.h"
#include "platform/input_limits.h"
#include "platform/keys.h"
#include "platform/msgbox.h"
#include "projects/transactions/transaction_documents.h"

#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSaveFile>
#include <QVBoxLayout>
#include <stdexcept>

namespace transactions {

using namespace projects::records;
namespace docs = projects::documents;

namespace {
// Indexed by mode. The text itself is stored as the handling mode and matched again in preset, so
// a reworded entry would make rows stored earlier open as mode 0.
const QString kModes[3] = {QStringLiteral("出具整改通知书"), QStringLiteral("责令停工整顿"), QStringLiteral("提交上级处置")};
// Settings files for the two notice modes only; mode 2 has none, so every use must first make sure
// the mode is below 2.
const QString kModFiles[2] = {QStringLiteral("ZGTZ.Mod"), QStringLiteral("TGTZ.Mod")};

// The template last kept for a notice: the file's whole first line, without surrounding quotes.
QString keptTemplate(const QString& modFile)
{
    // A file that can't be opened gives an empty path, which later means a notice without a
    // document.
    QFile f(AppFile(modFile));
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QString line = QString::fromUtf8(f.readLine()).trimmed();
    // The size check keeps a line made of one lone quote from counting as both the opening and the
    // closing one.
    if (line.size() >= 2 && line.startsWith('"') && line.endsWith('"'))
        line = line.mid(1, line.size() - 2);
    return line;
}

// Carries a refusal to make the notice out through recordHandling to store, kept apart from
// DbError because the user gets its message and no database report.
struct NoticeRefused : std::runtime_error {
    explicit NoticeRefused(const QString& m) : std::runtime_error("notice"), message(m) {}
    QString message;
};
}

// Builds both frames once and leaves the panel hidden; updateActions later decides which frame
// shows. The buttons have no effect on the database until setProject has supplied a connection.
AbnormalPanel::AbnormalPanel(QWidget* parent) : QFrame(parent)
{
    setObjectName("abnormalPanel");
    setFrameShape(QFrame::Panel);
    setAutoFillBackground(true);
    auto* modes = new QHBoxLayout;
    modes->addWidget(new QLabel("处置方式："));
    for (int i = 0; i < 3; ++i) {
        modeButtons[i] = new QRadioButton(kModes[i]);
        modes->addWidget(modeButtons[i]);
        // Uses clicked rather than toggled: setChecked in updateActions doesn't emit clicked, so
        // showing a mode can't call modeChosen again.
        connect(modeButtons[i], &QRadioButton::clicked, this, [this, i] { modeChosen(i); });
    }
    modes->addStretch();

    noticeFrame = new QFrame;
    noticeTitle = new QLabel;
    templateBox = new QLineEdit;
    templateBox->setReadOnly(true);
    browseButton = new QPushButton("浏览");
    contentBox = new QPlainTextEdit;
    contentBox->setObjectName("handlingContent");
    limitToColumn(contentBox, "检查记录", "异常处理内容", "内容");
    saveNoticeButton = new QPushButton("保存/打印");
    cancelNoticeButton = new QPushButton("取消");
    auto* nv = new QVBoxLayout(noticeFrame);
    nv->addWidget(noticeTitle);
    auto* tr = new QHBoxLayout;
    tr->addWidget(new QLabel("模板文件"));
    tr->addWidget(templateBox);
    tr->addWidget(browseButton);
    nv->addLayout(tr);
    nv->addWidget(new QLabel("内容"));
    nv->addWidget(contentBox);
    auto* nb = new QHBoxLayout;
    nb->addStretch();
    nb->addWidget(saveNoticeButton);
    nb->addWidget(cancelNoticeButton);
    nv->addLayout(nb);

    submitFrame = new QFrame;
    attachAllBox = new QCheckBox("所有多媒体资料作为附件");
    draftButton = new QPushButton("起草提交文件");
    saveSubmitButton = new QPushButton("保存处理信息");
    cancelSubmitButton = new QPushButton("取消");
    statusLabel = new QLabel;
    statusLabel->setWordWrap(true);
    auto* sv = new QVBoxLayout(submitFrame);
    sv->addWidget(new QLabel("提交上级处置"));
    sv->addWidget(attachAllBox);
    sv->addWidget(statusLabel);
    auto* sb = new QHBoxLayout;
    sb->addWidget(draftButton);
    sb->addStretch();
    sb->addWidget(saveSubmitButton);
    sb->addWidget(cancelSubmitButton);
    sv->addLayout(sb);
    sv->addStretch();

    auto* v = new QVBoxLayout(this);
    v->addWidget(new QLabel("异常处理"));
    v->addLayout(modes);
    v->addWidget(noticeFrame);
    v->addWidget(submitFrame);

    connect(browseButton, &QPushButton::clicked, this, [this] { browseTemplate(); });
    connect(saveNoticeButton, &QPushButton::clicked, this, [this] { saveNotice(); });
    connect(cancelNoticeButton, &QPushButton::clicked, this, &QWidget::hide);
    connect(draftButton, &QPushButton::clicked, this, [this] { draft(); });
    // Closes only after a successful save; on a refusal store has already decided whether the
    // panel stays.
    connect(saveSubmitButton, &QPushButton::clicked, this, [this] {
        if (saveSubmission())
            hide();
    });
    connect(cancelSubmitButton, &QPushButton::clicked, this, [this] { cancelSubmission(); });
    hide();
}

// Keeps only the address of the connection, so it must stay alive as long as the panel may save or
// read. Must run before any save, since the pointer is used unchecked.
void AbnormalPanel::setProject(Connection& conn, const Project& p, const Identity& user)
{
    m_conn = &conn;
    m_project = p;
    m_userCode = user.userCode;
    m_userName = user.userName;
    m_deptName = user.deptName;
}

void AbnormalPanel::preset(const Inspection& result, const QList<Medium>& media)
{
    m_result = result;
    m_media = media;
    // Cleared before modeChosen, whose updateActions builds the status text from these two fields.
    m_documentNumber.clear();
    m_sent = false;
    // An empty or unknown stored mode falls back to the rectification notice; a stored 责令停工整顿
    // matches at index 1 and loads the template kept in the second settings file.
    int mode = 0;
    for (int i = 0; i < 3; ++i)
        if (kModes[i] == result.handlingMode)
            mode = i;
    modeChosen(mode);
    // Must follow modeChosen, which empties the box for a notice mode.
    contentBox->setPlainText(result.handlingContent);
    hide();
}

// Used after another desk's save won: reads the result again, so that the next save compares with
// the current row. If the read fails or finds no row, the panel stays as it was.
void AbnormalPanel::showStored()
{
    std::optional<Inspection> stored;
    try {
        stored = inspection(*m_conn, m_project.number, m_result.id);
    } catch (const DbError& e) {
        reportDbError(e);
        return;
    }
    if (!stored)
        return;
    preset(*stored, m_media);
    emit handled(*stored);
    // Needed because preset ends by hiding the panel.
    showOver();
}

void AbnormalPanel::start()
{
    m_documentNumber.clear();
    m_sent = false;
    modeChosen(0);
    attachAllBox->setChecked(true);
    showOver();
}

// Over the detail view; Esc presses the 取消 of the way chosen.
void AbnormalPanel::showOver() { Keys::showPanel(this, m_mode == 2 ? cancelSubmitButton : cancelNoticeButton); }

// Choosing a notice mode, even the one already chosen, empties the typed content and loads that
// mode's remembered template. Mode 2 leaves the content box alone and ticks the attachments again.
void AbnormalPanel::modeChosen(int mode)
{
    m_mode = mode;
    if (mode < 2) {
        contentBox->clear();
        templateBox->setText(keptTemplate(kModFiles[mode]));
    } else {
        attachAllBox->setChecked(true);
    }
    updateActions();
    // Open: Esc now presses the 取消 of this way.
    if (isVisible())
        showOver();
}

// Brings the widgets in line with m_mode, m_documentNumber and m_sent; call it after changing any
// of them.
void AbnormalPanel::updateActions()
{
    for (int i = 0; i < 3; ++i)
        modeButtons[i]->setChecked(i == m_mode);
    noticeFrame->setVisible(m_mode < 2);
    submitFrame->setVisible(m_mode == 2);
    noticeTitle->setText(m_mode == 1 ? "停工整顿通知书" : "整改通知书");
    if (m_documentNumber.isEmpty())
        statusLabel->clear();
    else
        statusLabel->setText(m_sent ? "文件起草完成，并已经上传。文件编号：" + m_documentNumber
                                    : "文件起草完成。文件编号：" + m_documentNumber + " 请及时提交上级");
}

void AbnormalPanel::browseTemplate()
{
    const QString path = GetOpenFileName("选择通知书模板", "Word模板文档 (*.docx *.Docx *.DOCX *.doc *.Doc *.DOC);;所有文档 (*)");
    if (path.isEmpty())
        return;
    // Set before the question, so the chosen file serves this notice even when the user declines
    // to remember it.
    templateBox->setText(path);
    // The mode check guards the index into the two-entry file list below.
    if (MsgBox("是否要保存 " + path + " 这个模板文件？", vbYesNo | vbQuestion) != vbYes || m_mode > 1)
        return;
    // QSaveFile replaces the old settings only on commit, so a failed write keeps the template
    // remembered before. The single line written is what keptTemplate reads back.
    QSaveFile out(AppFile(kModFiles[m_mode]));
    if (!out.open(QIODevice::WriteOnly) || out.write((path + "\n").toUtf8()) < 0 || !out.commit())
        MsgBox("无法保存模板设置 " + AppFile(kModFiles[m_mode]));
}

// Common end of both ways; true only when the handling was stored. An empty templ means no
// document is made.
bool AbnormalPanel::store(const Handling& h, const QString& templ)
{
    QString output;
    // Handed to recordHandling because the notice text needs the record number, which is known
    // only there. It writes the notice to output and returns the same notice's bytes for filing.
    const auto document = [&](const QString& recordNo) -> std::optional<StoredFile> {
        if (templ.isEmpty())
            return std::nullopt;
        output = docs::noticeFile(m_project.name, m_mode == 1 ? "停工整顿通知书" : "整改通知书", templ);
        QByteArray bytes;
        const QString refused =
            docs::makeNotice(templ, output,
                             docs::abnormalNoticeValues(m_project, recordNo, h.content, m_deptName, m_userName, Clock::today()),
                             &bytes);
        // Thrown, not returned, because an empty return already means that no document is wanted.
        if (!refused.isEmpty())
            throw NoticeRefused(refused);
        return StoredFile{QFileInfo(output).fileName(), bytes};
    };
    HandlingResult recorded;
    try {
        recorded = recordHandling(*m_conn, m_project.number, m_result, h, m_userCode, Clock::today(), document);
    } catch (const NoticeRefused& e) {
        MsgBox(e.message + "\n处理信息未保存。");
        return false;
    } catch (const DbError& e) {
        reportDbError(e, DbErrorStyle::NumberLines, "处理信息未能保存。");
        return false;
    }
    // The result can't be handled here any more, so the panel closes before listeners hear of it.
    if (recorded.outcome == HandlingOutcome::Gone || recorded.outcome == HandlingOutcome::Deleted) {
        MsgBox(recorded.outcome == HandlingOutcome::Deleted ? "这条巡检记录已被其他用户删除，处理信息未保存。"
                                                            : "这条巡检记录已不属于当前工程，处理信息未保存。");
        hide();
        emit gone();
        return false;
    }
    if (recorded.outcome == HandlingOutcome::ChangedElsewhere) {
        MsgBox("这条巡检记录的异常处理刚被其他用户保存过，已重新读入，请核对后再修改。");
        showStored();
        return false;
    }
    // A fallback: if the read below fails or finds nothing, listeners still get the handling just
    // saved.
    m_result.handlingMode = h.mode;
    m_result.handlingContent = h.content;
    m_result.handler = h.handler;
    m_result.handlingTime = h.time;
    // What a later save of this desk compares with is the result as stored.
    try {
        if (std::optional<Inspection> stored = inspection(*m_conn, m_project.number, m_result.id))
            m_result = *stored;
    } catch (const DbError& e) {
        reportDbError(e);
    }
    emit handled(m_result);
    // Filled only when a notice was made, so a submission or a notice without template opens
    // nothing.
    if (!output.isEmpty())
        docs::openStaged(output);
    return true;
}

void AbnormalPanel::saveNotice()
{
    const QString templ = templateBox->text();
    // With a template, mode 0 labels the document 整改通知 and mode 1 停工整顿通知; without one the label is
    // empty, matching the missing document.
    Handling h{kModes[m_mode], contentBox->toPlainText(), m_userName, Clock::now().toString("yyyy-MM-dd HH:mm:ss"),
               templ.isEmpty() ? QString() : m_mode == 0 ? QStringLiteral("整改通知") : QStringLiteral("停工整顿通知")};
    if (store(h, templ))
        hide();
}

// Writes the media out as files for the drafting program; a medium for which no path comes back is
// left out of the attachments.
QStringList AbnormalPanel::stagedMedia() const
{
    QStringList files;
    for (const Medium& m : m_media) {
        const QString path = docs::stageFile("App", m.id, m.fileName + "." + m.extension, m.bytes);
        if (!path.isEmpty())
            files << path;
    }
    return files;
}

void AbnormalPanel::draft()
{
    DraftHandover::Request request;
    if (!m_documentNumber.isEmpty()) {
        const QString question = m_sent ? "已经在行政办公系统中发送了一个编号为：" + m_documentNumber + " 的文件，是否要起草新的文件？"
                                         : "已经起草了一个文件，编号为：" + m_documentNumber + " 但尚未发送，是否要修改草稿？";
        if (MsgBox(question, vbYesNo | vbQuestion) != vbYes)
            return;
        // A sent document stays as it was sent: Yes drafts a new one.
        if (!m_sent)
            request.documentNumber = m_documentNumber;
    }
    if (attachAllBox->isChecked())
        request.attachmentFiles = stagedMedia();
    const qint64 resultId = m_result.id;
    // The answer may arrive after the panel is destroyed; the guarded pointer is then null and the
    // answer is dropped.
    QPointer<AbnormalPanel> self(this);
    const bool opened = DraftHandover::open(request, [self, resultId](const DraftHandover::Outcome& o) {
        // The answer belongs to the result the draft was started for.
        if (!self || o.documentNumber.isEmpty() || self->m_result.id != resultId)
            return;
        self->m_documentNumber = o.documentNumber;
        self->m_sent = o.sent;
        self->updateActions();
    });
    // The media were staged before the attempt to open, so the message can still point to them.
    if (!opened)
        MsgBox(request.attachmentFiles.isEmpty()
                   ? QStringLiteral("本程序未安装行政文件起草功能，无法起草提交文件。")
                   : "本程序未安装行政文件起草功能，无法起草提交文件。多媒体资料已保存在 " + AppFolder("App") + " 中。");
}

bool AbnormalPanel::saveSubmission()
{
    if (m_documentNumber.isEmpty()) {
        MsgBox("请先起草提交文件");
        return false;
    }
    // The document number is kept inside the texts: number 12 gives the content 行政文件编号：12.
    const Handling h{kModes[2], "行政文件编号：" + m_documentNumber, m_userName,
                     Clock::now().toString("yyyy-MM-dd HH:mm:ss"), "提交行政文件。编号：" + m_documentNumber};
    return store(h, QString());
}

void AbnormalPanel::cancelSubmission()
{
    // Nothing has been drafted, so there is no number to lose and the panel closes without asking.
    if (m_documentNumber.isEmpty()) {
        hide();
        return;
    }
    if (MsgBox("您还没有保存异常情况处置信息，是否要保存", vbYesNo | vbQuestion) != vbYes)
        return;
    if (saveSubmission())
        hide();
}

}
