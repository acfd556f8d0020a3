/*
 * Edits, issues and confirms a project's start notice. The project's notice is read into m_editor,
 * whose mode (no notice, saved, issued) decides which buttons and frames show. Fields bound to the
 * editor are checked and collected by it; the department and the confirmed start date are handled
 * by hand. Issuing saves first, then makes the Word document, stores it and opens it. Writes pass
 * the record as last read or its number, and when another user got there first the page reads the
 * data again.
 */
#include "projects/transactions/transaction_notice_page.h"

#include "app/db_errors.h"
#include "app/department_tree.h"
#include "app/globals.h"
#include "platform/apppath.h"
#include "platform/clock.h"
#include "platform/grid_edit.h"
#include "platform/msgbox.h"
#include "platform/shell.h"
#include "platform/treeview.h"
#include "projects/project_frame.h"
#include "projects/transactions/transaction_documents.h"
#include "projects/transactions/transaction_records_project.h"
#include "widgets/box_look.h"
#include "widgets/date_picker.h"
#include "widgets/picker_panel.h"

#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QVBoxLayout>

namespace transactions {

using namespace projects::records;
namespace docs = projects::documents;

namespace {
const QString kTemplateList = QStringLiteral("OpenObject.Mod");

// Filled by the pane's calendars, lists and loader only.
QLineEdit* readOnlyBox()
{
    auto* b = new QLineEdit;
    lookReadOnly(b);
    return b;
}
QPushButton* dotsButton()
{
    auto* b = new QPushButton("…");
    b->setFixedWidth(28);
    return b;
}
// Puts box and button into one widget so that a form row can take them as a single field. The
// layout makes both children of that widget, which then owns them.
QWidget* withButton(QLineEdit* box, QPushButton* button)
{
    auto* w = new QWidget;
    auto* h = new QHBoxLayout(w);
    h->setContentsMargins(0, 0, 0, 0);
    h->addWidget(box);
    h->addWidget(button);
    return w;
}
// An unset date becomes an empty text instead of an invalid one, so the boxes and labels can show
// it directly.
QString dayText(const QDate& d) { return d.isValid() ? d.toString("yyyy-MM-dd") : QString(); }
}

StartNoticePage::StartNoticePage(QWidget* parent) : TransactionPage(parent)
{
    setObjectName("startNoticePage");
    projectNoBox = readOnlyBox();
    projectNameBox = readOnlyBox();
    numberLabel = new QLabel;
    issuedLabel = new QLabel;
    companyLabel = new QLabel;
    startDateBox = readOnlyBox();
    periodFromBox = readOnlyBox();
    periodToBox = readOnlyBox();
    deptBox = readOnlyBox();
    issuerBox = readOnlyBox();
    templateBox = readOnlyBox();
    startDateButton = dotsButton();
    periodFromButton = dotsButton();
    periodToButton = dotsButton();
    deptButton = dotsButton();
    issuerButton = dotsButton();
    browseButton = new QPushButton("浏览");
    remarkBox = new QPlainTextEdit;
    remarkBox->setObjectName("noticeRemark");
    remarkBox->setMaximumHeight(70);
    templateList = new QListWidget;
    templateList->setMaximumHeight(80);
    saveButton = new QPushButton("保存开工通知单信息");
    issueButton = new QPushButton("签发打印开工通知单");
    startConfirmBox = readOnlyBox();
    startConfirmDateButton = dotsButton();
    confirmStartButton = new QPushButton("开工确认");

    auto* form = new QFormLayout;
    form->addRow("工程编号", projectNoBox);
    form->addRow("工程名称", projectNameBox);
    form->addRow("通知开工日期", withButton(startDateBox, startDateButton));
    auto* period = new QWidget;
    auto* ph = new QHBoxLayout(period);
    ph->setContentsMargins(0, 0, 0, 0);
    ph->addWidget(withButton(periodFromBox, periodFromButton));
    ph->addWidget(new QLabel("至"));
    ph->addWidget(withButton(periodToBox, periodToButton));
    form->addRow("通知施工期限", period);
    form->addRow("通知签发部门", withButton(deptBox, deptButton));
    form->addRow("通知签发人", withButton(issuerBox, issuerButton));
    form->addRow("备注", remarkBox);
    auto* templ = new QWidget;
    auto* th = new QHBoxLayout(templ);
    th->setContentsMargins(0, 0, 0, 0);
    th->addWidget(templateBox);
    th->addWidget(browseButton);
    form->addRow("通知单模板", templ);
    form->addRow("通知单模板列表", templateList);

    auto* heads = new QHBoxLayout;
    heads->addWidget(numberLabel);
    heads->addWidget(issuedLabel);
    heads->addWidget(companyLabel);
    heads->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(saveButton);
    buttons->addWidget(issueButton);
    buttons->addStretch();
    buttons->addWidget(new QLabel("开工确认日期"));
    buttons->addWidget(withButton(startConfirmBox, startConfirmDateButton));
    buttons->addWidget(confirmStartButton);

    // Must come before the list of dates below and before bindFields, since both use the receipt's
    // boxes and buttons.
    buildReceipt();
    auto* body = new QHBoxLayout;
    body->addLayout(form, 3);
    body->addWidget(receiptFrame, 2);
    auto* v = new QVBoxLayout(this);
    v->addLayout(heads);
    v->addLayout(body);
    v->addLayout(buttons);
    v->addStretch();

    // The drop-downs are children of the page but in no layout, so they can be laid over the form
    // where they are needed.
    issuerList = new QListWidget(this);
    issuerList->setObjectName("issuerList");
    issuerList->hide();
    deptTree = new TreeView(this);
    deptTree->setObjectName("deptTree");
    deptTree->setHeaderHidden(true);
    deptTree->hide();
    m_departments = std::make_unique<DepartmentTree>(deptTree);
    datePicker = new DatePicker(this);

    // Seven pairs share the one calendar; a new date box needs only its pair here.
    const QList<QPair<QPushButton*, QLineEdit*>> dates = {
        {startDateButton, startDateBox},     {periodFromButton, periodFromBox}, {periodToButton, periodToBox},
        {receiptDateButton, receiptDateBox}, {receiptFromButton, receiptFromBox}, {receiptToButton, receiptToBox},
        {startConfirmDateButton, startConfirmBox}};
    // One drop-down at a time: opening a calendar or a list closes the others.
    for (const auto& [button, box] : dates)
        opensByButtonAndKeys(box, button, [this, button = button, box = box] {
            issuerList->hide();
            deptTree->hide();
            datePicker->openUnder(button, box);
        });
    opensByButtonAndKeys(deptBox, deptButton, [this] { openDepartments(); });
    pickFromDropDown(deptTree, deptButton, [this] {
        QTreeWidgetItem* node = deptTree->currentItem();
        if (!node)
            return false;
        // The tree is hidden before the pick is handled, because departmentPicked may open the
        // list of issuers at once.
        deptTree->hide();
        departmentPicked(DepartmentTree::code(node));
        return true;
    });
    opensByButtonAndKeys(issuerBox, issuerButton, [this] { openIssuers(); });
    pickFromDropDown(issuerList, issuerButton, [this] {
        QListWidgetItem* item = issuerList->currentItem();
        if (!item)
            return false;
        issuerBox->setText(item->text());
        issuerList->hide();
        return true;
    });
    connect(templateList, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) { templateBox->setText(item->text()); });
    // Enter does the same as a click; the result tells whether there was an entry to take.
    pickOnEnter(templateList, [this] {
        QListWidgetItem* item = templateList->currentItem();
        if (item)
            templateBox->setText(item->text());
        return item != nullptr;
    });
    connect(browseButton, &QPushButton::clicked, this, [this] { browseTemplate(); });
    connect(saveButton, &QPushButton::clicked, this, [this] { save(); });
    connect(issueButton, &QPushButton::clicked, this, [this] { issue(); });
    connect(saveReceiptButton, &QPushButton::clicked, this, [this] { saveReceipt(); });
    connect(confirmStartButton, &QPushButton::clicked, this, [this] { confirmStart(); });
    // The boxes have to exist before they are bound, and the change handler is set before the
    // first updateActions call.
    bindFields();
    m_editor.onChange([this] { updateActions(); });
    loadTemplates();
    updateActions();
}

// Defined here, where DepartmentTree is a complete type, as the unique_ptr holding it needs to
// delete it.
StartNoticePage::~StartNoticePage() = default;

void StartNoticePage::buildReceipt()
{
    receiptFrame = new QFrame;
    receiptFrame->setObjectName("receiptFrame");
    receiptFrame->setFrameShape(QFrame::StyledPanel);
    receiptDateBox = readOnlyBox();
    receiptFromBox = readOnlyBox();
    receiptToBox = readOnlyBox();
    managerBox = new QLineEdit;
    contactBox = new QLineEdit;
    contactBox->setObjectName("receiptContact");
    receiptRemarkBox = new QPlainTextEdit;
    receiptRemarkBox->setMaximumHeight(70);
    receiptDateButton = dotsButton();
    receiptFromButton = dotsButton();
    receiptToButton = dotsButton();
    saveReceiptButton = new QPushButton("保存回执信息");
    auto* f = new QFormLayout(receiptFrame);
    f->addRow(new QLabel("回执（回复）信息"));
    f->addRow("确定开工日期", withButton(receiptDateBox, receiptDateButton));
    f->addRow("确定施工期限", withButton(receiptFromBox, receiptFromButton));
    f->addRow("至", withButton(receiptToBox, receiptToButton));
    f->addRow("现场负责人", managerBox);
    f->addRow("联系方式", contactBox);
    f->addRow("备注", receiptRemarkBox);
    f->addRow(saveReceiptButton);
}

// Ties the boxes to the members of Notice, so loading and collecting need no code per field. The
// department box is left out because it shows code and name while the notice keeps the code;
// startConfirmBox is left out because confirmStart writes that date separately.
void StartNoticePage::bindFields()
{
    // Makes a getter and a setter for a date member: the getter formats it as yyyy-MM-dd, for
    // example 2024-03-05, and the setter parses that text back.
    const auto date = [](QDate Notice::*m) {
        return std::make_pair([m](const Notice& n) { return dayText(n.*m); },
                              [m](Notice& n, const QString& t) { n.*m = gridedit::parseDate(t); });
    };
    const QString table = "零星工程开工通知";
    auto& f = m_editor.fields();
    const auto [getStart, setStart] = date(&Notice::startDate);
    const auto [getReceipt, setReceipt] = date(&Notice::receiptDate);
    // The period boxes are bound straight to their members without the date conversion used for
    // the start and receipt dates. The two remarks are bound with trimmed off, so spaces and line
    // breaks at their ends are kept.
    f.bind(startDateBox, getStart, setStart)
        .bind(periodFromBox, &Notice::periodFrom)
        .bind(periodToBox, &Notice::periodTo)
        .bind(issuerBox, &Notice::issuer, {.label = "通知签发人", .table = table, .column = "签发人"})
        .bind(remarkBox, &Notice::remark, {.label = "备注", .table = table, .column = "备注", .trimmed = false})
        .bind(receiptDateBox, getReceipt, setReceipt)
        .bind(receiptFromBox, &Notice::receiptFrom)
        .bind(receiptToBox, &Notice::receiptTo)
        .bind(managerBox, &Notice::manager, {.label = "现场负责人", .table = table, .column = "负责人"})
        .bind(contactBox, &Notice::contact, {.label = "联系方式", .table = table, .column = "联系方式"})
        .bind(receiptRemarkBox, &Notice::receiptRemark,
              {.label = "备注", .table = table, .column = "回执备注", .trimmed = false});
}

void StartNoticePage::showProject(const CommandContext& context)
{
    // The context is kept by address and used by later clicks, so it must stay alive while the
    // page is in use.
    m_context = &context;
    m_project = projectOf(context.project);
    // The departments are read once and reused for later projects; after a failed read the list is
    // still empty and the next project tries again.
    if (m_departments->departments().isEmpty()) {
        try {
            m_departments->load(context.conn);
        } catch (const DbError& e) {
            reportDbError(e);
        }
    }
    load();
}

void StartNoticePage::load()
{
    projectNoBox->setText(m_project.number);
    projectNameBox->setText(m_project.name);
    companyLabel->setText("施工单位：" + m_project.company);
    // A list left open belongs to the project shown before.
    issuerList->hide();
    deptTree->hide();
    std::optional<Notice> n;
    try {
        n = noticeOf(m_context->conn, m_project.number);
    } catch (const DbError& e) {
        reportDbError(e);
    }
    if (!n) {
        // showNew deals with the bound fields; the two unbound boxes are cleared by hand, or they
        // would keep the values of the previous project.
        m_editor.showNew(Mode::NoNotice);
        deptBox->clear();
        startConfirmBox->clear();
        return;
    }
    // A valid issue date is what makes a notice issued; there is no separate flag to keep in step.
    m_editor.show(n->issued.isValid() ? Mode::Issued : Mode::Saved, *n);
    deptBox->setText(deptText(n->issuerDept));
    startConfirmBox->setText(dayText(n->confirmed));
}

// Gives "code name" for the box, for example "12 Office". save() cuts at the first space to get
// the code back, so the separator must stay the same in both places. An empty or unknown code
// gives an empty text.
QString StartNoticePage::deptText(const QString& code) const
{
    for (const DepartmentRow& d : m_departments->departments())
        if (!code.isEmpty() && d.code == code)
            return d.code + " " + d.name;
    return {};
}

// Sets everything that depends on the mode or the stored record. It works from record(), not from
// the typed fields, so the number and the issue date shown are the stored ones.
void StartNoticePage::updateActions()
{
    const Mode mode = m_editor.mode();
    const Notice& n = m_editor.record();
    setEnabled(mode != Mode::NoProject);
    numberLabel->setText("通知单编号：" + (n.number.isEmpty() ? QStringLiteral("<保存时自动生成>") : n.number));
    issuedLabel->setText("签发日期：" + dayText(n.issued));
    // Once the notice is issued its save button gives way to the receipt frame; the issue button
    // stays, since it then opens the stored document.
    saveButton->setVisible(mode != Mode::Issued);
    receiptFrame->setVisible(mode == Mode::Issued);
    // Confirming needs a notice but not an issued one, and is offered only until a confirmed date
    // is recorded.
    const bool mayConfirm = (mode == Mode::Saved || mode == Mode::Issued) && !n.confirmed.isValid();
    startConfirmDateButton->setVisible(mayConfirm);
    confirmStartButton->setVisible(mayConfirm);
}

void StartNoticePage::loadTemplates()
{
    templateList->clear();
    QFile f(AppFile(kTemplateList));
    // A list that can't be opened leaves the page without suggestions; a template can still be
    // picked with 浏览.
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return;
    // Blank lines are skipped, which also drops the empty piece after the final line end.
    for (const QString& line : QString::fromUtf8(f.readAll()).split('\n'))
        if (!line.trimmed().isEmpty())
            templateList->addItem(line.trimmed());
}

void StartNoticePage::browseTemplate()
{
    const QString path = GetOpenFileName("选择开工通知单模板", "Word模板文档 (*.docx *.Docx *.DOCX *.doc *.Doc *.DOC);;所有文档 (*)");
    if (path.isEmpty())
        return;
    // The choice counts at once: answering No to the question below only keeps the path out of the
    // list.
    templateBox->setText(path);
    // A path that is in the list already, compared with its exact case, is neither asked about nor
    // added again.
    if (!templateList->findItems(path, Qt::MatchExactly | Qt::MatchCaseSensitive).isEmpty())
        return;
    if (MsgBox("是否要保存 " + path + " 这个模板文件？", vbYesNo | vbQuestion) != vbYes)
        return;
    templateList->addItem(path);
    QStringList lines;
    for (int i = 0; i < templateList->count(); ++i)
        lines << templateList->item(i)->text();
    // QSaveFile replaces the old list only on commit, so a failed write leaves the earlier file as
    // it was. The new path stays in the list on the screen either way.
    QSaveFile out(AppFile(kTemplateList));
    if (!out.open(QIODevice::WriteOnly) || out.write((lines.join('\n') + '\n').toUtf8()) < 0 || !out.commit())
        MsgBox("无法保存模板列表 " + AppFile(kTemplateList));
}

void StartNoticePage::openDepartments()
{
    datePicker->hide();
    issuerList->hide();
    deptTree->expandAll();
    // The tree is at least as wide as the box and its button together.
    showDropDown(deptTree, deptBox, {.height = 240, .minWidth = deptBox->width() + deptButton->width()});
}

void StartNoticePage::departmentPicked(const QString& code)
{
    deptBox->setText(deptText(code));
    // The issuer is chosen from the staff of a department, so a name from the former department is
    // dropped with its list.
    issuerBox->clear();
    issuerList->clear();
    try {
        issuerList->addItems(staffOfDepartment(m_context->conn, code));
    } catch (const DbError& e) {
        reportDbError(e);
    }
    // Leads the user straight on to the next choice; with no staff, or after a failed read,
    // nothing opens.
    if (issuerList->count() > 0)
        openIssuers();
}

void StartNoticePage::openIssuers()
{
    datePicker->hide();
    deptTree->hide();
    showDropDown(issuerList, issuerBox);
}

// Returns true only when the notice is stored. issue() relies on this to stop after a refused
// field, an error or a conflict.
bool StartNoticePage::save()
{
    if (!m_editor.accept())
        return false;
    Notice n = m_editor.edited();
    const QString dept = deptBox->text();
    // "12 Office" gives "12". Without a space indexOf gives -1 and left(-1) returns the whole
    // text, so an empty box gives an empty code.
    n.issuerDept = dept.left(dept.indexOf(' '));
    std::optional<Notice> stored;
    bool gone = false;
    try {
        // Passes the record as read beside the edited one, so a change by another user can be
        // noticed; an empty result means nothing was saved, and gone tells a deleted notice from a
        // changed one.
        stored = saveNotice(m_context->conn, m_project, m_editor.record(), n, m_context->user.userCode, Clock::today().year(), &gone);
    } catch (const DbError& e) {
        reportDbError(e, DbErrorStyle::NumberLines, "开工通知单未能保存。");
        return false;
    }
    if (!stored) {
        changedElsewhere(gone);
        return false;
    }
    // The fields keep what was typed (the receipt's too); the record is the notice as stored.
    m_editor.setState(m_editor.mode() == Mode::NoNotice ? Mode::Saved : m_editor.mode(), *stored);
    return true;
}

void StartNoticePage::issue()
{
    // Saving comes first so that the document is made from stored data and the notice has its
    // number, which is generated on the first save.
    if (!save())
        return;
    // An issued notice is not made a second time: the stored document is opened instead. Its edits
    // have been saved by then.
    if (m_editor.mode() == Mode::Issued) {
        reopenIssued();
        return;
    }
    // These checks stop the issue but not the save above, so the typed fields are kept in the
    // database even when the company or template is missing.
    if (m_project.company.trimmed().isEmpty()) {
        MsgBox("施工单位尚未确定，无法输出开工通知书");
        return;
    }
    const QString templ = templateBox->text();
    if (templ.isEmpty()) {
        MsgBox("请选择通知单模板");
        return;
    }
    if (!QFileInfo(templ).isFile()) {
        MsgBox("在您的电脑上未找到 " + templ + " 这个开工通知单模板，请核对！");
        return;
    }
    const QDate today = Clock::today();
    // Taken after save(), so it carries the number and the values as stored.
    Notice n = m_editor.record();
    const QString output = docs::noticeFile(m_project.name, "开工通知书", templ);
    QByteArray bytes;
    // The document is made before the notice is marked as issued. A refusal comes back as the text
    // to show, and the notice then stays unissued and can be issued again.
    const QString refused = docs::makeNotice(templ, output, docs::startNoticeValues(m_project, n, deptBox->text(), today), &bytes);
    if (!refused.isEmpty()) {
        MsgBox(refused);
        return;
    }
    bool issued = false;
    try {
        // The file's bytes are stored together with its bare name and the date, which lets
        // reopenIssued show the document later without the local file.
        issued = issueNotice(m_context->conn, m_project, n.number, QFileInfo(output).fileName(), bytes, today);
    } catch (const DbError& e) {
        reportDbError(e, DbErrorStyle::NumberLines, "开工通知书未能保存。");
        return;
    }
    // Someone else issued it in the meantime: load() brings in the issued state instead of
    // overwriting it.
    if (!issued) {
        MsgBox("这份开工通知书已经签发。");
        load();
        return;
    }
    // The record in memory gets the same date and file name as the database, so the page turns to
    // the issued mode without reading the notice again.
    n.issued = today;
    n.fileName = QFileInfo(output).fileName();
    m_editor.setState(Mode::Issued, n);
    if (m_context->reloadProject)
        m_context->reloadProject();
    // The status bar names the document written now, not a file written before.
    AnnounceFile(QStringLiteral("已输出到文件："), output, this);
    docs::openStaged(output);
}

// Opens the stored document through a copy in the "Temp" folder. The bytes come from the database,
// so it also works where the notice was not issued.
void StartNoticePage::reopenIssued()
{
    std::optional<StoredFile> doc;
    try {
        doc = noticeDocument(m_context->conn, m_project.number, m_editor.record().number);
    } catch (const DbError& e) {
        reportDbError(e);
        return;
    }
    if (!doc) {
        MsgBox("这份开工通知书没有保存的文档，无法打开。", vbInformation);
        return;
    }
    QString kept;
    // An empty path means the copy could not be written. kept is filled when an earlier copy had
    // been edited; the new copy then gets another name.
    const QString path = docs::stageFile("Temp", m_editor.record().id, doc->name, doc->bytes, &kept);
    if (path.isEmpty()) {
        MsgBox("无法写入临时文件夹。");
        return;
    }
    // The user's edits of the copy opened before stay; he is told which file opens now.
    if (!kept.isEmpty())
        MsgBox("上次打开的“" + kept + "”已被修改，为保留您的修改，这次打开另存的“"
                   + QFileInfo(path).fileName() + "”。",
               vbInformation);
    docs::openStaged(path, doc->name);
}

void StartNoticePage::saveReceipt()
{
    if (!m_editor.accept())
        return;
    const Notice n = m_editor.edited();
    std::optional<Notice> saved;
    bool gone = false;
    try {
        // Qualified because the method has the same name and would hide the function. It gets the
        // record as read and the edited one, as save() does.
        saved = projects::records::saveReceipt(m_context->conn, m_project.number, m_editor.record(), n, &gone);
    } catch (const DbError& e) {
        reportDbError(e, DbErrorStyle::NumberLines, "回执信息未能保存。");
        return;
    }
    if (!saved) {
        changedElsewhere(gone);
        return;
    }
    // Storing the receipt doesn't change the mode, so the current one is passed on with the stored
    // record.
    m_editor.setState(m_editor.mode(), *saved);
}

// Common end of the conflicts in save, saveReceipt and confirmStart. What was typed gives way to
// the stored state, so callers must return right after it.
void StartNoticePage::changedElsewhere(bool gone)
{
    MsgBox(gone ? "这个工程的开工通知单已被其他用户删除，已重新读入。"
                : "这个工程的开工通知单刚被其他用户保存过，已重新读入，请核对后再修改。");
    // The project is read again with its notice: its 进度 goes with what the other desk did.
    if (m_context->reloadProject)
        m_context->reloadProject();
    else
        load();
}

void StartNoticePage::confirmStart()
{
    // The date comes from the box, not from m_editor, since that box is not bound; an empty one is
    // refused here.
    const QDate day = gridedit::parseDate(startConfirmBox->text());
    if (!day.isValid()) {
        MsgBox("请输入确定日期");
        return;
    }
    if (MsgBox("确定在" + dayText(day) + "开始施工?", vbYesNo | vbQuestion) != vbYes)
        return;
    using projects::records::StartOutcome;
    StartOutcome outcome = StartOutcome::Confirmed;
    try {
        // Three results are told apart: confirmed, notice deleted by another user, and start
        // confirmed already. The last two lead to a fresh read instead of a change to the record.
        outcome = projects::records::confirmStart(m_context->conn, m_project, m_editor.record().number, day);
    } catch (const DbError& e) {
        reportDbError(e, DbErrorStyle::NumberLines, "开工确认未能保存。");
        return;
    }
    if (outcome == StartOutcome::NoticeGone) {
        changedElsewhere(true);
        return;
    }
    if (outcome == StartOutcome::AlreadyConfirmed) {
        MsgBox("这项工程的开工已经确认。");
        load();
        return;
    }
    // The date goes into the record as well, which takes the confirm button away through
    // updateActions. Text typed in other fields is not saved by this step.
    Notice n = m_editor.record();
    n.confirmed = day;
    m_editor.setState(m_editor.mode(), n);
    // The callback may be unset, hence the test; unlike in changedElsewhere no load() is needed
    // then, because the record is up to date.
    if (m_context->reloadProject)
        m_context->reloadProject();
}

}

REGISTER_TRANSACTION_COMMAND("开工通知单", transactions::order::kStartNotice, transactions::StartNoticePage);
