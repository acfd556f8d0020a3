/*
 * Builds the approval sheet and carries what the user does on it to the approval store. Showing a
 * row copies it into m_editor's record together with the office name and, for a step to decide,
 * the identity acted under; title, buttons and boxes follow from that record and the mode. A
 * verdict, an opinion kept on return and a new file go to the store by the record's stepId, and
 * the store's answer decides what the user is told and which signal goes out. m_opinionChanged and
 * m_files belong to the row shown and are set anew once a row has been filled in.
 */
#include "projects/approval/approval_sheet.h"
#include "app/common.h"
#include "app/db_errors.h"
#include "app/globals.h"
#include "platform/clock.h"
#include "platform/flexgrid.h"
#include "platform/keys.h"
#include "platform/msgbox.h"
#include "platform/refuse.h"
#include "projects/application_rules.h"
#include "projects/project_look.h"
#include "widgets/fields_area.h"
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace approval {

namespace {
// The opinion box is bound to 审批意见 of this table, the same pair the store passes to requireFit()
// before it writes an opinion.
const char* const kStepTable = "零星工程审批表";
}

ApprovalSheet::ApprovalSheet(QWidget* parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("approvalSheet"));
    titleLabel = new QLabel(QStringLiteral("工程立项审批单"), this);
    application::styleSheetPane(this, titleLabel);
    numberLabel = new QLabel(this);
    numberLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    identityLabel = new QLabel(this);
    identityLabel->setStyleSheet(QStringLiteral("color: rgb(192,0,0)"));

    // Caption, box, grid row, column and columns spanned.
    struct Place {
        const char* caption;
        // Address of the member pointer: the loop below creates the box and stores it through
        // this, so a box missing from the table stays null.
        QLineEdit** box;
        int row, col, span;
    };
    // The caption takes the column given and the box starts one to its right. 工程地址 at column 0
    // with span 3 puts its box in columns 1 to 3, which leaves column 4 free for the caption 工程类别.
    const Place places[] = {{"申报单位", &officeBox, 0, 0, 1},   {"申报人", &applicantBox, 0, 2, 1},
                            {"申报日期", &dateBox, 0, 4, 1},     {"工程地址", &addressBox, 1, 0, 3},
                            {"工程类别", &categoryBox, 1, 4, 1}, {"工程部位或项目(名称)", &nameBox, 2, 0, 5},
                            {"工程期限", &periodBox, 3, 0, 1},   {"急修项目", &urgentBox, 3, 2, 3}};
    auto* fields = new QGridLayout;
    for (const Place& p : places) {
        *p.box = new QLineEdit(this);
        (*p.box)->setReadOnly(true);
        fields->addWidget(new QLabel(QString::fromUtf8(p.caption), this), p.row, p.col);
        fields->addWidget(*p.box, p.row, p.col + 1, 1, p.span);
    }
    introBox = new QPlainTextEdit(this);
    funderBox = new QPlainTextEdit(this);
    for (QPlainTextEdit* b : {introBox, funderBox})
        b->setReadOnly(true);
    opinionCaption = new QLabel(QStringLiteral("审批意见"), this);
    opinionBox = new QPlainTextEdit(this);

    fileGrid = application::newFileGrid(2, this);
    fileGrid->setColAlignment(0, 1);

    addFileButton = new QPushButton(QStringLiteral("添加附件"), this);
    removeFileButton = new QPushButton(QStringLiteral("删除附件"), this);
    for (QPushButton* b : {addFileButton, removeFileButton})
        b->setStyleSheet(QStringLiteral("QPushButton { background: rgb(192,192,192); color: blue; border: none; padding: 2px 8px; }"
                                        "QPushButton:disabled { color: rgb(128,128,128); }"));
    agreeButton = application::sheetButton(QStringLiteral("同意"), QStringLiteral("rgb(255,128,0)"), this);
    rejectButton = application::sheetButton(QStringLiteral("不同意"), QStringLiteral("rgb(192,0,0)"), this);
    historyButton = application::sheetButton(QStringLiteral("其他人审批情况"), QStringLiteral("rgb(0,128,128)"), this);
    backButton = application::sheetButton(QStringLiteral("返回"), QStringLiteral("rgb(255,128,0)"), this);

    auto* v = new QVBoxLayout(this);
    auto* head = new QHBoxLayout;
    head->addWidget(titleLabel);
    head->addStretch(1);
    head->addWidget(numberLabel);
    v->addLayout(head);
    // Where the window is too short for them (a small or scaled screen) the boxes scroll between
    // the head and the buttons, which stay in sight; the keys bring the box they reach into view.
    auto* area = new widgets::FieldsArea(this);
    area->setObjectName(QStringLiteral("sheetFields"));
    auto* boxes = new QWidget(area);
    auto* b = new QVBoxLayout(boxes);
    b->setContentsMargins(0, 0, 0, 0);
    // The boxes were created as children of the sheet; laying them out inside `boxes` makes them
    // its children, so they scroll with the area.
    b->addWidget(identityLabel);
    b->addLayout(fields);
    b->addWidget(new QLabel(QStringLiteral("情况概述"), boxes));
    // Spare height is shared 2:1:1:1 between the summary, the funder's request, the opinion and
    // the file grid.
    b->addWidget(introBox, 2);
    b->addWidget(new QLabel(QStringLiteral("业委会要求"), boxes));
    b->addWidget(funderBox, 1);
    b->addWidget(opinionCaption);
    b->addWidget(opinionBox, 1);
    auto* files = new QHBoxLayout;
    files->addWidget(new QLabel(QStringLiteral("附件"), boxes));
    files->addWidget(addFileButton);
    files->addWidget(removeFileButton);
    files->addStretch(1);
    b->addLayout(files);
    b->addWidget(fileGrid, 1);
    area->setWidget(boxes);
    // One row is a line box plus the grid's gap, the distance from one row of fields to the next.
    area->setRowHeight(officeBox->sizeHint().height() + fields->verticalSpacing());
    v->addWidget(area, 1);
    auto* commands = new QHBoxLayout;
    commands->addWidget(historyButton);
    commands->addStretch(1);
    for (QPushButton* b : {agreeButton, rejectButton, backButton})
        commands->addWidget(b);
    v->addLayout(commands);

    // The fields of InboxRow and those Shown adds are bound alike. The opinion is bound untrimmed,
    // so decide() trims for itself when it tests for a blank one.
    m_editor.fields()
        .bind(officeBox, &Shown::officeName)
        .bind(applicantBox, &Shown::applicant)
        .bind(dateBox, &Shown::applied)
        .bind(addressBox, &Shown::address)
        .bind(categoryBox, &Shown::category)
        .bind(nameBox, &Shown::name)
        .bind(periodBox, &Shown::period)
        .bind(urgentBox, &Shown::urgent)
        .bind(introBox, &Shown::intro)
        .bind(funderBox, &Shown::funderAsk)
        .bind(opinionBox, &Shown::opinion, {.label = "审批意见", .table = kStepTable, .column = "审批意见", .trimmed = false});
    // show() and decide() do not call updateActions() themselves; they change the editor and rely
    // on this hook.
    m_editor.onChange([this] { updateActions(); });

    // The signal also fires when code fills the box, which is why show() clears the flag after the
    // fill.
    connect(opinionBox, &QPlainTextEdit::textChanged, this, [this] { m_opinionChanged = true; });
    connect(agreeButton, &QPushButton::clicked, this, [this] { decide(true); });
    connect(rejectButton, &QPushButton::clicked, this, [this] { decide(false); });
    connect(backButton, &QPushButton::clicked, this, &ApprovalSheet::goBack);
    connect(historyButton, &QPushButton::clicked, this, [this] { emit historyRequested(m_editor.record().number); });
    connect(addFileButton, &QPushButton::clicked, this, &ApprovalSheet::addFile);
    auto open = [this] {
        const int r = fileGrid->Row();
        // Row 0 is the heading, so row 1 is m_files[0]; the test keeps the heading and an empty
        // list from indexing outside m_files.
        if (r >= 1 && r <= m_files.size())
            openFileLine(m_files[r - 1]);
    };
    // A single click opens a file only from the 查看 column, a double click from any column of its
    // row.
    connect(fileGrid, &FlexGrid::Click, this, [this, open] {
        if (fileGrid->Col() == 2)
            open();
    });
    connect(fileGrid, &FlexGrid::DblClick, this, open);
    updateActions();
}

void ApprovalSheet::updateActions()
{
    const Mode mode = m_editor.mode();
    const Shown& s = m_editor.record();
    const bool deciding = mode == Mode::Deciding;
    QString title = QStringLiteral("工程立项审批单");
    // The suffix tells the state of the whole project, not the verdict of this step: a step that
    // was agreed to can still read 审批中 or 审批未通过.
    if (mode == Mode::Viewing)
        title += !s.ended ? QStringLiteral(" [审批中]") : s.passed ? QStringLiteral(" [审批通过]") : QStringLiteral(" [审批未通过]");
    titleLabel->setText(title);
    numberLabel->setText(QStringLiteral("工程编号【") + s.number + QStringLiteral("】"));
    identityLabel->setText(deciding ? s.acting.caption : QString());
    identityLabel->setVisible(deciding && !s.acting.own);
    for (QPushButton* b : {addFileButton, removeFileButton, agreeButton, rejectButton})
        b->setVisible(deciding);
    removeFileButton->setEnabled(false);
    opinionBox->setReadOnly(!deciding);
}

// The identity is looked up before the editor is touched, so after a DbError the sheet keeps its
// former record and is not brought up. A decided step needs no identity and skips the query.
void ApprovalSheet::show(Mode mode, const InboxRow& row, const QString& officeName)
{
    Shown s;
    // Copies only the InboxRow part of s; the office name and the identity are set separately.
    static_cast<InboxRow&>(s) = row;
    s.officeName = officeName;
    if (mode == Mode::Deciding) {
        try {
            s.acting = actingAs(gConn, row.post, gUserCode);
        } catch (const DbError& e) {
            reportDbError(e);
            return;
        }
    }
    m_editor.show(mode, s);
    // Must follow m_editor.show(): filling the opinion box can set the flag, and 返回 would then ask
    // about a text nobody typed.
    m_opinionChanged = false;
    // Reads the project number from the editor's record, so it too has to come after
    // m_editor.show().
    listFiles();
    Keys::showPanel(this, backButton);
}

void ApprovalSheet::showPending(const InboxRow& row, const QString& officeName)
{
    show(Mode::Deciding, row, officeName);
}

void ApprovalSheet::showDecided(const InboxRow& row, const QString& officeName)
{
    show(Mode::Viewing, row, officeName);
}

// A blank opinion on a disagreement or a DbError leaves the sheet open with its text. Every
// outcome the store returns, refusals included, closes the sheet and has the inbox read again.
void ApprovalSheet::decide(bool agree)
{
    if (m_editor.mode() != Mode::Deciding || !m_editor.accept())
        return;
    const Shown s = m_editor.edited();
    // Only a disagreement needs a reason; for an agreement without text the store writes 同意.
    if (!agree && s.opinion.trimmed().isEmpty()) {
        Refuse(opinionBox, QStringLiteral("请输入审批意见"));
        return;
    }
    Outcome outcome;
    try {
        // Qualified because the member decide() hides the namespace function of that name.
        outcome = approval::decide(gConn, {s.stepId, agree, s.opinion, gUserCode, gUserName, Clock::now()});
    } catch (const DbError& e) {
        reportDbError(e, DbErrorStyle::NumberLines, QStringLiteral("审批意见未能保存。"));
        return;
    }
    switch (outcome) {
    case Outcome::AlreadyDecided:
        MsgBox(QStringLiteral("这一审批环节已由他人审批，列表已重新读入。"));
        break;
    case Outcome::Ended:
        MsgBox(QStringLiteral("这个工程的审批已经结束，列表已重新读入。"));
        break;
    case Outcome::NotYours:
        MsgBox(QStringLiteral("你今天已不能审批这一环节的岗位（委托已结束），列表已重新读入。"));
        break;
    // The remaining outcomes mean the verdict was stored, which needs no message.
    default:
        break;
    }
    // Idle comes before the signal, so its receivers find the sheet closed and decide() and
    // addFile() do nothing until another row is shown.
    m_editor.showNew(Mode::Idle);
    hide();
    emit verdictGiven();
}

void ApprovalSheet::goBack()
{
    // The flag records typing, not a difference: a text changed and then typed back still brings
    // the question.
    if (m_editor.mode() == Mode::Deciding && m_opinionChanged &&
        MsgBox(QStringLiteral("审批意见有修改，是否要保存"), vbYesNo) == vbYes) {
        const Shown s = m_editor.edited();
        try {
            // False means the step was decided since it was shown; the signal goes out only for an
            // opinion really stored, so the list never shows one that was not.
            if (saveOpinion(gConn, s.stepId, s.opinion))
                emit opinionSaved(s.stepId, s.opinion);
            else
                MsgBox(QStringLiteral("这一审批环节已由他人审批，意见没有保存。"));
        } catch (const DbError& e) {
            reportDbError(e);
        }
    }
    hide();
}

void ApprovalSheet::listFiles()
{
    m_files = application::storedFiles(m_editor.record().number);
    drawFiles();
}

void ApprovalSheet::drawFiles()
{
    // One row more than there are files, for the heading: three files make four rows, and file i
    // goes to row i + 1.
    fileGrid->setRows(int(m_files.size()) + 1);
    for (int i = 0; i < m_files.size(); ++i) {
        const application::FileLine& f = m_files[i];
        const QString cells[5] = {f.name, f.kind, QStringLiteral("查看"), f.step, QString::number(f.id)};
        fileGrid->setRowTexts(i + 1, cells, 5);
        // Column 2 is 查看, the column the click handler tests; blue marks it as a link.
        fileGrid->setCellForeColor(i + 1, 2, QColor(0, 0, 255));
    }
}

// The file is stored at the step shown and staged at once, so that it opens without a read.
void ApprovalSheet::addFile()
{
    if (m_editor.mode() != Mode::Deciding)
        return;
    const QString path = GetOpenFileName(QString(), QString());
    if (path.isEmpty())
        return;
    QString refusal;
    const std::optional<QByteArray> read = readAttachment(path, QStringLiteral("附件无法读取：") + path, &refusal);
    if (!read) {
        MsgBox(refusal);
        return;
    }
    const QByteArray& bytes = *read;
    // The same name goes into the table and the staged copy, so both refer to the file alike.
    const QString name = application::stagedName(QFileInfo(path).fileName());
    qint64 id = 0;
    try {
        id = approval::addFile(gConn, m_editor.record().stepId, name, bytes);
    } catch (const DbError& e) {
        reportDbError(e, DbErrorStyle::NumberLines, QStringLiteral("附件未能保存。"));
        return;
    }
    // An id of 0 means the store found the step or the project's approval closed and wrote
    // nothing.
    if (id == 0) {
        MsgBox(QStringLiteral("这一审批环节已由他人审批，附件没有保存。"));
        return;
    }
    // Built from what was just stored instead of reading the list again; 审批 and the step number
    // match the row the store wrote.
    application::FileLine f{id, name, QStringLiteral("审批"), QString::number(m_editor.record().step), QString(), false};
    // A failed copy only leaves the line unstaged; the file itself is already in the database.
    f.staged = !application::stageCopy(id, name, bytes).isEmpty();
    m_files.append(f);
    drawFiles();
    // With the heading in row 0, the row of the last file equals the number of files.
    fileGrid->setRow(int(m_files.size()));
}

}
