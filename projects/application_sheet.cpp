/*
 * Builds the form for one project and moves its values between the widgets, the record editor and
 * the database. startNew() and showProject() load a record and set the mode, and updateActions()
 * derives titles, buttons and read-only states from that mode. save() checks the input, reads the
 * added files, writes through the store and emits the row as read back, so the window can refresh.
 * Attachments live in m_files, which drawFiles() copies to the grid row by row; the grid is never
 * read back as data. Submitting is left to the window through a signal.
 */
#include "projects/application_sheet.h"
#include "platform/keys.h"
#include "app/common.h"
#include "app/db_errors.h"
#include "app/globals.h"
#include "platform/apppath.h"
#include "platform/clock.h"
#include "platform/flexgrid.h"
#include "platform/msgbox.h"
#include "platform/refuse.h"
#include "projects/application_rules.h"
#include "projects/attachment_files.h"
#include "projects/project_look.h"
#include "projects/project_address_picker.h"
#include "projects/project_frame.h"
#include "widgets/picker_panel.h"
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace application {

namespace {
const char* const kTable = "零星工程立项记录";

using projects::dropButton;
using projects::sheetButton;
using projects::withButton;
}

// Creates the widgets, lays them out, binds the fields to Project members and then connects the
// actions. Binding needs the boxes to exist, and updateActions() runs last, so the sheet starts in
// Idle with nothing editable.
ApplicationSheet::ApplicationSheet(QWidget* parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("applicationSheet"));
    titleLabel = new QLabel(QStringLiteral("工程立项审批单"), this);
    styleSheetPane(this, titleLabel);
    numberLabel = new QLabel(QStringLiteral("项目编号 《保存时自动生成》"), this);
    numberLabel->setFont(QFont(QStringLiteral("微软雅黑"), 10));
    numberLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    officeBox = new QLineEdit(this);
    officeBox->setReadOnly(true);
    applicantBox = new QLineEdit(this);
    dateBox = new QLineEdit(this);
    dateBox->setPlaceholderText(QStringLiteral("yyyy-MM-dd"));
    addressBox = new QLineEdit(this);
    addressButton = dropButton(this);
    categoryBox = new QLineEdit(this);
    categoryBox->setReadOnly(true);
    categoryButton = dropButton(this);
    categoryList = new QListWidget(this);
    categoryList->hide();
    nameBox = new QLineEdit(this);
    periodBox = new QLineEdit(this);
    urgentBox = new QLineEdit(this);
    urgentButton = dropButton(this);
    urgentList = new QListWidget(this);
    urgentList->addItems({"电梯", "给排水", "消防", "屋面外墙渗漏", "屋面外墙脱落"});
    urgentList->setSelectionMode(QAbstractItemView::MultiSelection);
    urgentList->hide();
    introBox = new QPlainTextEdit(this);
    funderBox = new QPlainTextEdit(this);
    fileGrid = newFileGrid(1, this);
    addFileButton = new QPushButton(QStringLiteral("添加"), this);
    removeFileButton = new QPushButton(QStringLiteral("删除"), this);
    for (QPushButton* b : {addFileButton, removeFileButton})
        b->setStyleSheet(QStringLiteral("QPushButton { background: rgb(192,192,192); color: blue; border: none; padding: 2px 8px; }"
                                     "QPushButton:disabled { color: rgb(128,128,128); }"));
    saveButton = sheetButton(QStringLiteral("确定"), QStringLiteral("rgb(255,128,0)"), this);
    submitButton = sheetButton(QStringLiteral("提交"), QStringLiteral("rgb(255,128,0)"), this);
    voidButton = sheetButton(QStringLiteral("作废"), QStringLiteral("rgb(192,0,0)"), this);
    backButton = sheetButton(QStringLiteral("返回"), QStringLiteral("rgb(255,128,0)"), this);
    addressPicker = new ProjectAddressPicker(window() ? window() : this);

    auto* g = new QGridLayout;
    auto caption = [this](const char* t) { return new QLabel(QString::fromUtf8(t), this); };
    g->addWidget(caption("申报单位"), 0, 0);
    g->addWidget(officeBox, 0, 1);
    g->addWidget(caption("申报人"), 0, 2);
    g->addWidget(applicantBox, 0, 3);
    g->addWidget(caption("申报日期"), 0, 4);
    g->addWidget(dateBox, 0, 5);
    g->addWidget(caption("工程地址"), 1, 0);
    g->addLayout(withButton(addressBox, addressButton), 1, 1, 1, 3);
    g->addWidget(caption("工程类别"), 1, 4);
    g->addLayout(withButton(categoryBox, categoryButton), 1, 5);
    g->addWidget(caption("工程部位或项目(名称)"), 2, 0);
    g->addWidget(nameBox, 2, 1, 1, 5);
    g->addWidget(caption("工程期限"), 3, 0);
    g->addWidget(periodBox, 3, 1, 1, 2);
    g->addWidget(caption("急修项目"), 3, 3);
    g->addLayout(withButton(urgentBox, urgentButton), 3, 4, 1, 2);
    auto* v = new QVBoxLayout(this);
    auto* head = new QHBoxLayout;
    head->addWidget(titleLabel);
    head->addStretch(1);
    head->addWidget(numberLabel);
    v->addLayout(head);
    v->addLayout(g);
    v->addWidget(caption("情况概述"));
    v->addWidget(introBox, 2);
    v->addWidget(caption("出资方（业委会）要求"));
    v->addWidget(funderBox, 2);
    auto* files = new QHBoxLayout;
    files->addWidget(caption("附件"));
    files->addWidget(addFileButton);
    files->addWidget(removeFileButton);
    files->addStretch(1);
    v->addLayout(files);
    v->addWidget(fileGrid, 1);
    auto* commands = new QHBoxLayout;
    commands->addStretch(1);
    for (QPushButton* b : {saveButton, submitButton, voidButton, backButton})
        commands->addWidget(b);
    v->addLayout(commands);

    // The labels and column names given here tie each box to its Project member. The date has no
    // column to fit, as save() checks its form separately. Office and attachments are not bound,
    // so startNew(), showProject() and save() handle them by hand.
    m_editor.fields()
        .bind(nameBox, &Project::name, {.label = "工程部位或项目(名称)", .table = kTable, .column = "工程名称",
                                         .required = "请输入工程部位或项目(名称)", .trimmed = false})
        .bind(applicantBox, &Project::applicant, {.label = "申报人", .table = kTable, .column = "申报人",
                                                  .required = "请输入申报人", .trimmed = false})
        .bind(dateBox, &Project::applied, {.label = "申报日期", .required = "请输入申报日期"})
        .bind(categoryBox, &Project::category, {.label = "工程类别", .table = kTable, .column = "工程类别",
                                                .required = "请选择工程类别"})
        .bind(addressBox, &Project::address, {.label = "工程地址", .table = kTable, .column = "工程地址", .trimmed = false})
        .bind(periodBox, &Project::period, {.label = "工程期限", .table = kTable, .column = "工程期限", .trimmed = false})
        .bind(urgentBox, &Project::urgent, {.label = "急修项目", .table = kTable, .column = "急修项目", .trimmed = false})
        .bind(introBox, &Project::intro, {.label = "情况概述", .table = kTable, .column = "工程介绍", .trimmed = false})
        .bind(funderBox, &Project::funderAsk,
              {.label = "出资方（业委会）要求", .table = kTable, .column = "业委会要求", .trimmed = false});
    m_editor.onChange([this] { updateActions(); });

    connect(saveButton, &QPushButton::clicked, this, &ApplicationSheet::save);
    // Just the number is handed over, and submit() reads the category from the database. Text
    // typed but not yet saved therefore plays no part in the submission.
    connect(submitButton, &QPushButton::clicked, this, [this] {
        if (m_editor.mode() == Mode::Editing)
            emit submitRequested(m_editor.record().number);
    });
    // The drop-downs are closed before the sheet is hidden. A child left open would come back into
    // view the next time its parent is shown.
    connect(backButton, &QPushButton::clicked, this, [this] {
        categoryList->hide();
        urgentList->hide();
        addressPicker->hide();
        hide();
        emit closed();
    });
    connect(addFileButton, &QPushButton::clicked, this, &ApplicationSheet::addFile);
    dropDownOf(categoryList, categoryBox, categoryButton);
    // Its right edge under the button's.
    dropDownOf(urgentList, urgentBox, urgentButton, {}, [this] {
        // The button's right edge is taken to screen coordinates and back into those of the box.
        // If it lies 300 pixels right of the box's left edge, the list covers 40 to 300.
        const int right = urgentBox->mapFromGlobal(urgentButton->mapToGlobal(QPoint(urgentButton->width(), 0))).x();
        return DropDownPlace{.cell = QRect(right - 260, 0, 260, urgentBox->height()), .height = 110};
    });
    closeOnEscape(urgentList, [this] {
        urgentList->hide();
        urgentButton->setFocus(Qt::OtherFocusReason);
    });
    pickFromDropDown(categoryList, categoryButton, [this] {
        if (!categoryList->currentItem())
            return false;
        categoryChosen();
        return true;
    });
    // A click turns the clicked kind on or off and takes the kinds turned on; Enter does the
    // same for the kind the arrow keys reached (Space turns one on or off and leaves it open).
    connect(urgentList, &QListWidget::itemClicked, this, &ApplicationSheet::urgentChosen);
    pickOnEnter(urgentList, [this] {
        QListWidgetItem* item = urgentList->currentItem();
        if (!item)
            return false;
        // Enter does not change the selection by itself, so the current kind is toggled first;
        // urgentChosen() then collects what is selected.
        item->setSelected(!item->isSelected());
        urgentChosen();
        return true;
    });
    // The same button or key closes the picker when it is already open.
    opensByButtonAndKeys(addressBox, addressButton, [this] {
        if (addressPicker->isVisible())
            addressPicker->hide();
        else
            addressPicker->openUnder(addressButton);
    });
    // The picked address replaces the whole text of the box, including anything typed there
    // before.
    connect(addressPicker, &ProjectAddressPicker::picked, this, [this](const QString& a) { addressBox->setText(a); });
    // Row 0 is the heading, so one row means no attachments. A single click opens a file just from
    // the 查看 column, while a double click below works from any column.
    connect(fileGrid, &FlexGrid::Click, this, [this] {
        if (fileGrid->Rows() > 1 && fileGrid->Col() == 2)
            openFile(fileGrid->Row());
    });
    connect(fileGrid, &FlexGrid::DblClick, this, [this] {
        if (fileGrid->Rows() > 1)
            openFile(fileGrid->Row());
    });
    updateActions();
}

void ApplicationSheet::setCategories(const QList<projects::Category>& categories)
{
    // The whole categories are kept beside the list because save() needs the letters of the chosen
    // one, and the list holds names alone.
    m_categories = categories;
    categoryList->clear();
    for (const projects::Category& c : categories)
        categoryList->addItem(c.name);
}

bool ApplicationSheet::isNewApplication() const
{
    return m_editor.mode() == Mode::Adding || m_editor.mode() == Mode::Editing;
}

// Runs as the editor's change callback and again when m_numberGiven is set. It reads the mode and
// the record afresh and keeps no state, so it can be called at any time.
void ApplicationSheet::updateActions()
{
    const Mode mode = m_editor.mode();
    const Project& p = m_editor.record();
    const bool editable = mode == Mode::Adding || mode == Mode::Editing;
    if (editable)
        titleLabel->setText(QStringLiteral("新工程立项审批单"));
    else if (mode == Mode::Viewing)
        titleLabel->setText(p.state == State::InApproval ? QStringLiteral("审批中工程")
                            : p.state == State::Underway ? QStringLiteral("在建工程")
                            : p.state == State::Rejected ? QStringLiteral("未通过工程")
                                                         : QStringLiteral("已完成工程"));
    // Adding is tested first because the record has no number yet. This is also why startNew() can
    // leave m_numberGiven as it was.
    numberLabel->setText(mode == Mode::Adding ? QStringLiteral("项目编号 《保存时自动生成》")
                         : m_numberGiven      ? QStringLiteral("项目编号：") + p.number
                                              : QStringLiteral("工程编号【") + p.number + QStringLiteral("】"));
    for (QWidget* w : {static_cast<QWidget*>(saveButton), static_cast<QWidget*>(submitButton), static_cast<QWidget*>(voidButton),
                       static_cast<QWidget*>(addFileButton), static_cast<QWidget*>(removeFileButton),
                       static_cast<QWidget*>(addressButton), static_cast<QWidget*>(categoryButton), static_cast<QWidget*>(urgentButton)})
        w->setVisible(editable);
    // Submitting needs a stored row with a number, so the button is visible but disabled while a
    // new application has not been saved.
    submitButton->setEnabled(mode == Mode::Editing);
    voidButton->setEnabled(mode == Mode::Editing);
    removeFileButton->setEnabled(false);
    // The office and category boxes are left out on purpose of this list: they stay read-only in
    // every mode and are filled by code or from a list.
    for (QLineEdit* b : {applicantBox, dateBox, addressBox, nameBox, periodBox, urgentBox})
        b->setReadOnly(!editable);
    introBox->setReadOnly(!editable);
    funderBox->setReadOnly(!editable);
}

// Prepares an unsaved record from the office, applicant and date given. Nothing is written to the
// database until save(), and the project number is made there too.
void ApplicationSheet::startNew(const Office& office, const QString& applicant, const QDate& today)
{
    m_office = office;
    Project p;
    p.applicant = applicant;
    p.applied = today.toString(QStringLiteral("yyyy-MM-dd"));
    p.office = office.code;
    p.dept = office.dept;
    m_editor.showNew(Mode::Adding, p);
    // The office box is not bound to the editor, so it is filled here. With an empty code it stays
    // blank, and save() refuses until the sheet is started with an office.
    officeBox->setText(office.code.isEmpty() ? QString() : office.entry());
    urgentList->clearSelection();
    categoryList->hide();
    urgentList->hide();
    // Files added earlier but never saved still have id 0. Left in the list, they would be stored
    // with the new application.
    m_files.clear();
    drawFiles();
    Keys::showPanel(this, backButton);
    nameBox->setFocus();
}

// The state of the project decides the mode: State::New opens for editing, every other state for
// viewing. The record passed in becomes the "as read" version that save() later compares with the
// database.
void ApplicationSheet::showProject(const Project& p, const QString& officeEntry)
{
    // Cleared before show(), because updateActions() uses it to word the number label when the
    // editor reports a change.
    m_numberGiven = false;
    m_editor.show(p.state == State::New ? Mode::Editing : Mode::Viewing, p);
    officeBox->setText(officeEntry);
    categoryList->hide();
    urgentList->hide();
    // Replaces m_files with what is stored for this number, so files added to the previous project
    // without saving are dropped.
    listFiles(p.number);
    Keys::showPanel(this, backButton);
}

void ApplicationSheet::categoryChosen()
{
    // Without a current item the box keeps its text. The name put there is what save() later looks
    // up in m_categories.
    if (QListWidgetItem* item = categoryList->currentItem())
        categoryBox->setText(item->text());
    categoryList->hide();
}

// Rewrites the box from the selected kinds, replacing any typed text. The order is that of the
// list, not of the clicks: choosing 消防 and then 电梯 gives "电梯 消防". With nothing selected the box
// becomes empty.
void ApplicationSheet::urgentChosen()
{
    QStringList kinds;
    for (int i = 0; i < urgentList->count(); ++i)
        if (urgentList->item(i)->isSelected())
            kinds << urgentList->item(i)->text();
    urgentBox->setText(kinds.join(' '));
    // Focus moves before the list is hidden, as Qt would otherwise pass it on to the next widget
    // in the tab order.
    if (urgentList->hasFocus())
        urgentButton->setFocus(Qt::OtherFocusReason);
    urgentList->hide();
}

// Checks run from the cheapest to the most costly: fields, date, office, files, and then the
// database. A refusal before the try block leaves the database and the typed values untouched.
void ApplicationSheet::save()
{
    // Remembered at the start because a slot of saved() may load the stored project, which takes
    // the editor out of Adding.
    const Mode mode = m_editor.mode();
    if (mode != Mode::Adding && mode != Mode::Editing)
        return;
    if (!m_editor.accept())
        return;
    // edited() carries the typed values while m_editor.record() stays as read. The update needs
    // both to tell what this desk changed.
    Project p = m_editor.edited();
    // A date left as it was read (a time with it, shown as stored) is kept; a typed one is a day.
    if (!m_editor.fields().showsAsHeld(dateBox) && !QDate::fromString(p.applied, QStringLiteral("yyyy-MM-dd")).isValid()) {
        // A text such as 2026-02-30 gives no valid date. Without this stop, dateValue() would turn
        // it into Null and the update would erase the stored date.
        Refuse(dateBox, QStringLiteral("申报日期不是有效的日期，请按“年-月-日”输入，如 2026-12-13"));
        return;
    }
    // Checked for a new application alone: the update does not write the office.
    if (mode == Mode::Adding && p.office.isEmpty()) {
        MsgBox(QStringLiteral("请选择申报单位"));
        return;
    }
    // The contents are read in full before any transaction begins. One unreadable file ends the
    // save here, so neither the project nor the other files are stored.
    QList<NewFile> files;
    for (const FileLine& f : m_files) {
        // A non-zero id belongs to an attachment already in the database; inserting it again would
        // duplicate it.
        if (f.id != 0)
            continue;
        QString refusal;
        const std::optional<QByteArray> bytes =
            readAttachment(f.path, QStringLiteral("附件无法读取，工程立项未保存：") + f.path, &refusal);
        if (!bytes) {
            MsgBox(refusal);
            return;
        }
        // The stored name is the last part of the path after the naming rule of stagedName(), so
        // the local folder is not recorded.
        files.append({stagedName(QFileInfo(f.path).fileName()), *bytes});
    }
    try {
        if (mode == Mode::Adding) {
            // The first category with the chosen name supplies the letters. If none matches or its
            // letters are blank, the text stays empty and projectNumber() falls back to "LX".
            QString letters;
            for (const projects::Category& c : m_categories)
                if (c.name == p.category) {
                    letters = c.letters.trimmed();
                    break;
                }
            // The number does not exist before this call. It is copied into p so that the row can
            // be read back below.
            const Created made = insertApplication(gConn, p, letters, currentIdentity(), Clock::now(), files);
            p.number = made.number;
        } else if (const Update done = updateApplication(gConn, m_editor.record(), p, files); done == Update::NotNew) {
            MsgBox(QStringLiteral("这个工程立项已被提交或作废，不能再修改。"));
            return;
        } else if (done == Update::Gone) {
            MsgBox(QStringLiteral("这个工程立项已被其他用户删除，列表已刷新。"));
            // The sheet hides before gone() is emitted, so the window's slot already finds it
            // closed. There is no row left to read back, hence the return.
            hide();
            emit gone();
            return;
        } else if (done == Update::ChangedElsewhere) {
            // The sheet as now stored is shown; what was typed here is not merged into it.
            MsgBox(QStringLiteral("这个工程立项刚被其他用户保存过，已重新读入，请核对后再修改。"), vbInformation);
        }
        // Reached after an insert, an update and ChangedElsewhere alike, so listeners receive what
        // the database holds, not what was typed. If the application was submitted or voided in
        // between, nothing is found and no signal is sent.
        const std::optional<Project> stored = newApplication(gConn, p.number);
        if (!stored)
            return;
        // Directly connected slots run before emit returns and may reload the sheet or show
        // another project. That is why visibility and number are compared afterwards, before the
        // label is changed.
        emit saved(*stored, mode == Mode::Adding);
        // The number just given is shown as such until another project is opened.
        if (mode == Mode::Adding && isVisible() && m_editor.record().number == stored->number) {
            m_numberGiven = true;
            updateActions();
        }
    } catch (const DbError& e) {
        reportDbError(e, DbErrorStyle::NumberLines, QStringLiteral("工程立项未能保存。"));
    }
}

// Adds a line to m_files without storing anything. The content is read in save(), so the chosen
// file must still be in place then.
void ApplicationSheet::addFile()
{
    const QString path = GetOpenFileName(QString(), QString());
    // An empty path means that the dialog was cancelled.
    if (path.isEmpty())
        return;
    // The file is tested now so the user hears of a problem while choosing; save() still handles a
    // failed read, since the file can change in the meantime.
    if (const QString refusal = attachmentRefusal(path, QStringLiteral("附件无法读取：") + path); !refusal.isEmpty()) {
        MsgBox(refusal);
        return;
    }
    FileLine f;
    f.path = path;
    f.kind = QStringLiteral("立项申请");
    m_files.append(f);
    drawFiles();
    // The new file is in the last row. Selecting its 查看 cell lets the user open it straight away.
    fileGrid->setRow(fileGrid->Rows() - 1);
    fileGrid->setCol(2);
}

void ApplicationSheet::listFiles(const QString& number)
{
    m_files = storedFiles(number);
    drawFiles();
}

void ApplicationSheet::drawFiles()
{
    // One row more than there are files, for the heading: three files give four rows. Row r shows
    // m_files[r - 1], and openFile() relies on the same offset.
    fileGrid->setRows(int(m_files.size()) + 1);
    for (int i = 0; i < m_files.size(); ++i) {
        const FileLine& f = m_files[i];
        const int r = i + 1;
        // A stored file is shown by its name, an added one by its full local path. The ID column
        // stays empty for the latter.
        fileGrid->setTextMatrix(r, 0, f.id ? f.name : f.path);
        fileGrid->setTextMatrix(r, 1, f.kind);
        fileGrid->setTextMatrix(r, 2, QStringLiteral("查看"));
        fileGrid->setCellForeColor(r, 2, QColor(0, 0, 255));
        fileGrid->setTextMatrix(r, 3, f.id ? QString::number(f.id) : QString());
    }
}

void ApplicationSheet::openFile(int row)
{
    // Ignores the heading row and any row beyond the list. The list element itself is passed, not
    // a copy, so a staged mark set while opening is kept for the next time.
    if (row >= 1 && row <= m_files.size())
        openFileLine(m_files[row - 1]);
}

void openStaged(const QString& path)
{
    // No id is set, so the line is handled like a local file that is opened from its path.
    FileLine f;
    f.path = path;
    openFileLine(f);
}

void openStoredAttachment(qint64 id, const QString& name, bool* staged)
{
    FileLine f;
    f.id = id;
    f.name = name;
    // The flag travels in through the line and back out afterwards, so `staged` must point to a
    // valid bool. The caller keeps it between openings of the same attachment.
    f.staged = *staged;
    openFileLine(f);
    *staged = f.staged;
}

}
