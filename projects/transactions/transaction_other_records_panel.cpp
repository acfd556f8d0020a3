/*
 * Shows one project's records in a grid and lets a single new record be typed into an extra last
 * row. showProject has to come first, because it sets the connection that reload, fileOk and save
 * use. Stored rows live in m_records and the unsaved one in m_pending; fill rebuilds the grid from
 * both. Typed text goes from the cell editor into m_pending, and save checks it, reads the
 * attachment and inserts the record. The file button opens a small panel that picks a path for the
 * new row or opens the stored file of an older one.
 */
#include "projects/transactions/transaction_other_records_panel.h"

#include "app/common.h"
#include "app/db_errors.h"
#include "platform/clock.h"
#include "platform/flexgrid.h"
#include "platform/input_limits.h"
#include "platform/grid_edit.h"
#include "platform/keys.h"
#include "platform/msgbox.h"
#include "projects/transactions/transaction_documents.h"
#include "projects/transactions/transaction_records_project.h"
#include "widgets/picker_panel.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace transactions {

using namespace projects::records;
namespace docs = projects::documents;

namespace {
// The order matches the headings in the constructor and the cell arrays in fill and save. ColId is
// a zero-width column carrying the record id that fileOk reads back. cellClicked's range test
// relies on ColDate to ColFile being contiguous.
enum Col { ColNo, ColNumber, ColDate, ColName, ColAuthor, ColFile, ColId, ColCount };
const QString kUnsaved = QStringLiteral("<保存时自动获得>");
// The stored column of a typed cell; the editor takes its size where it opens.
QString storedColumn(int col) { return col == ColName ? "记录名称" : col == ColAuthor ? "记录人" : QString(); }
// Handles both separators: for "C:\docs\a.pdf" the last '/' is at -1 and the last '\' at 7, so
// mid(8) gives "a.pdf". Without a separator both are -1 and the whole text is kept.
QString baseName(const QString& path) { return path.mid(std::max(path.lastIndexOf('/'), path.lastIndexOf('\\')) + 1); }
}

OtherRecordsPanel::OtherRecordsPanel(QWidget* parent) : QFrame(parent)
{
    setObjectName("otherRecordsPanel");
    newButton = new QPushButton("新记录");
    saveButton = new QPushButton("保存");
    recordGrid = new FlexGrid;
    recordGrid->setObjectName("otherRecords");
    projects::records::setColumns(recordGrid, {"序", "记录编号", "日期", "记录名称", "记录人", "记录原始件", ""},
                                  {450, 1600, 1400, 3600, 1000, 2800, 0});
    // A number, the new row's "<保存时自动获得>" and a date show whole.
    recordGrid->setColWidensToTexts(ColNumber, true);
    recordGrid->setColWidensToTexts(ColDate, true);
    // The editor and the file button are children of the viewport, so they lie over the cells.
    cellEditor = new QLineEdit(recordGrid->viewport());
    dropControlChars(cellEditor);
    m_cell = new GridCellEditor(recordGrid, cellEditor);
    fileButton = new QPushButton(recordGrid->viewport());
    fileButton->hide();
    // Esc on the file cell (its editor or its button) puts the button away, back on the cell.
    closeOnEscape(
        fileButton,
        [this] {
            fileButton->hide();
            m_cell->cancel();
            recordGrid->setFocus(Qt::OtherFocusReason);
        },
        [this] { return cellEditor; });
    // Kept out of the layouts so that it can float over the grid; openFilePanel positions it. The
    // filled background keeps the grid from showing through.
    filePanel = new QFrame(this);
    filePanel->setObjectName("recordFilePanel");
    filePanel->setFrameShape(QFrame::Panel);
    filePanel->setAutoFillBackground(true);
    pathBox = new QLineEdit;
    pathBox->setReadOnly(true);
    browseButton = new QPushButton("浏览");
    okButton = new QPushButton("确定");
    cancelButton = new QPushButton("取消");
    auto* fp = new QVBoxLayout(filePanel);
    fp->addWidget(new QLabel("记录原始件"));
    auto* row = new QHBoxLayout;
    row->addWidget(pathBox);
    row->addWidget(browseButton);
    fp->addLayout(row);
    auto* fb = new QHBoxLayout;
    fb->addStretch();
    fb->addWidget(okButton);
    fb->addWidget(cancelButton);
    fp->addLayout(fb);
    filePanel->resize(460, 110);
    filePanel->hide();

    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel("其他记录"));
    top->addStretch();
    top->addWidget(newButton);
    top->addWidget(saveButton);
    auto* v = new QVBoxLayout(this);
    v->addLayout(top);
    v->addWidget(recordGrid);

    connect(newButton, &QPushButton::clicked, this, [this] { addRecord(); });
    connect(saveButton, &QPushButton::clicked, this, [this] { save(); });
    connect(recordGrid, &FlexGrid::Click, this, [this] { cellClicked(); });
    // The cell shows what is typed at once; Enter, Tab or leaving the cell puts it into the new
    // record, Esc gives it up.
    new TypingInCell(m_cell, cellEditor, [this](int row, int col) { return pendingText(row, col); });
    // Commits from a stored row are dropped here. The file column has no case because fileOk sets
    // the path.
    connect(m_cell, &GridCellEditor::committed, this, [this](int row, int col, const QString& t) {
        if (!pendingRow(row))
            return;
        switch (col) {
        case ColDate: m_pending->date = t; break;
        case ColName: m_pending->name = t; break;
        case ColAuthor: m_pending->author = t; break;
        default: break;
        }
    });
    // Enter goes on to the next cell of the new record.
    connect(m_cell, &GridCellEditor::returnPressed, this, [this](int row, int col) {
        // The row and column are set first because cellClicked reads them from the grid. From the
        // author cell Enter moves to the file cell, and there it stops.
        if (pendingRow(row) && col < ColFile) {
            recordGrid->setRow(row);
            recordGrid->setCol(col + 1);
            cellClicked();
        }
    });
    connect(fileButton, &QPushButton::clicked, this, [this] { openFilePanel(); });
    connect(browseButton, &QPushButton::clicked, this, [this] {
        const QString path = GetOpenFileName("选择记录原始件",
                                             "Office 文档 (*.doc *.docx *.xls *.xlsx *.ppt *.pptx *.DOC *.DOCX *.XLS *.XLSX *.PPT *.PPTX);;"
                                             "PDF 文档 (*.pdf *.PDF);;图片 (*.jpg *.jpeg *.bmp *.JPG *.JPEG *.BMP);;所有文档 (*)",
                                             pathBox->text());
        // An empty path means the dialog was cancelled, so the earlier choice stays.
        if (!path.isEmpty())
            pathBox->setText(path);
    });
    connect(okButton, &QPushButton::clicked, this, [this] { fileOk(); });
    connect(cancelButton, &QPushButton::clicked, filePanel, &QWidget::hide);
    updateActions();
}

// Keeps a pointer to the connection, which must therefore outlive its use here. An unsaved new row
// is dropped without a question, so a caller that wants to ask calls mayLeave before this.
void OtherRecordsPanel::showProject(Connection& conn, const Project& p, const QString& userCode)
{
    m_conn = &conn;
    m_project = p;
    m_userCode = userCode;
    reload();
}

bool OtherRecordsPanel::mayLeave()
{
    // Commits first, so that text still in the editor is part of the new record if the user
    // decides to keep it.
    m_cell->commit();
    if (!m_pending)
        return true;
    if (MsgBox("新记录还没有保存，放弃它吗？", vbYesNo | vbQuestion) != vbYes)
        return false;
    m_pending.reset();
    fill();
    return true;
}

void OtherRecordsPanel::reload()
{
    m_pending.reset();
    try {
        m_records = otherRecords(*m_conn, m_project.number);
    } catch (const DbError& e) {
        // After a failed read the list is emptied, so rows of a previously shown project do not
        // stay under the new one.
        m_records.clear();
        reportDbError(e);
    }
    fill();
}

// The new row is the last one: with three stored records Rows() is 1 + 3 + 1 = 5 and row 4 is
// pending. The row > 0 test keeps the heading row out.
bool OtherRecordsPanel::pendingRow(int row) const { return m_pending && row == recordGrid->Rows() - 1 && row > 0; }

void OtherRecordsPanel::fill()
{
    // The open cell is cancelled, not committed, because its row may stand for something else
    // after the rebuild. Callers that need the text commit beforehand, as mayLeave does.
    m_cell->cancel();
    fileButton->hide();
    filePanel->hide();
    m_editRow = -1;
    recordGrid->setRows(1 + m_records.size() + (m_pending ? 1 : 0));
    for (int i = 0; i < m_records.size(); ++i) {
        const OtherRecord& r = m_records[i];
        const QString cells[ColCount] = {QString::number(i + 1), r.number, r.date, r.name, r.author, r.fileName,
                                         QString::number(r.id)};
        recordGrid->setRowTexts(i + 1, cells, ColCount);
    }
    if (m_pending) {
        const QString cells[ColCount] = {"", kUnsaved, m_pending->date, m_pending->name, m_pending->author, m_pending->path, ""};
        recordGrid->setRowTexts(recordGrid->Rows() - 1, cells, ColCount);
    }
    updateActions();
}

void OtherRecordsPanel::addRecord()
{
    // A new row not saved yet is used again, its date reset.
    Pending p = m_pending.value_or(Pending{});
    p.date = Clock::today().toString("yyyy-MM-dd");
    m_pending = p;
    // The grid must be rebuilt before the row is selected, since only then is Rows() - 1 the new
    // row.
    fill();
    recordGrid->setRow(recordGrid->Rows() - 1);
    recordGrid->setCol(ColDate);
    cellClicked();
}

void OtherRecordsPanel::cellClicked()
{
    const int row = recordGrid->Row(), col = recordGrid->Col();
    // Puts the text of the cell being left into the new record before another cell is opened.
    m_cell->commit();
    fileButton->hide();
    filePanel->hide();
    m_editRow = -1;
    if (recordGrid->Rows() <= 1 || row < 1 || col < ColDate || col > ColFile)
        return;
    m_editRow = row;
    const bool pending = pendingRow(row);
    setColumnSize(cellEditor, "零星工程其他记录", storedColumn(col), recordGrid->TextMatrix(0, col));
    // Stored rows open read-only. So does the file cell of the new row, whose path comes from the
    // file panel.
    cellEditor->setReadOnly(!pending || col == ColFile);
    m_cell->begin(row, col);
    if (col == ColFile) {
        // The file is chosen through the cell's button: 添加 / 修改 for the new record, 查看 for a stored one.
        fileButton->setText(!pending ? "查看" : m_pending->path.isEmpty() ? "添加" : "修改");
        const QRect cell = recordGrid->cellRect(row, col);
        // QRect::right() is the last pixel inside, so 45 pixels starting at right - 44 end flush
        // with the cell. A cell from 100 to 299 gets its button at 255 to 299.
        fileButton->setGeometry(cell.right() - 44, cell.top(), 45, cell.height());
        fileButton->show();
        fileButton->raise();
    }
}

// The new row is answered from m_pending, which the commit handler and fileOk fill. Its number
// column falls back to the grid text.
QString OtherRecordsPanel::pendingText(int row, int col) const
{
    if (!pendingRow(row))
        return recordGrid->TextMatrix(row, col);
    switch (col) {
    case ColDate: return m_pending->date;
    case ColName: return m_pending->name;
    case ColAuthor: return m_pending->author;
    case ColFile: return m_pending->path;
    default: return recordGrid->TextMatrix(row, col);
    }
}

void OtherRecordsPanel::openFilePanel()
{
    // The button's caption decides the mode, so these texts must stay the same as those set in
    // cellClicked and fileOk. 添加 starts with an empty path, 修改 shows the chosen one and 查看 the
    // stored file name.
    m_viewing = fileButton->text() == "查看";
    browseButton->setVisible(!m_viewing);
    okButton->setText(m_viewing ? "打开" : "确定");
    pathBox->setText(fileButton->text() == "添加" ? QString() : recordGrid->TextMatrix(m_editRow, ColFile));
    // Aligns the panel's right edge with the grid's: a grid 900 wide and a panel 460 wide give an
    // offset of 440. mapTo is needed because the panel is a child of this frame, not of the grid.
    filePanel->move(recordGrid->mapTo(this, QPoint(recordGrid->width() - filePanel->width(), 0)));
    Keys::showPanel(filePanel, cancelButton);
}

void OtherRecordsPanel::fileOk()
{
    if (!m_viewing) {
        if (!pendingRow(m_editRow))
            return;
        // Just the path is kept now; the file itself is read in save. The grid cell, the editor
        // lying over it and the button caption are updated together so that they agree.
        m_pending->path = pathBox->text();
        recordGrid->setTextMatrix(m_editRow, ColFile, m_pending->path);
        cellEditor->setText(m_pending->path);
        fileButton->setText("修改");
        filePanel->hide();
        return;
    }
    const qint64 id = recordGrid->TextMatrix(m_editRow, ColId).toLongLong();
    std::optional<StoredFile> file;
    bool gone = false;
    try {
        // gone tells a deleted record from an empty result: the first refreshes the list, the
        // second ends without opening anything.
        file = otherRecordFile(*m_conn, m_project.number, id, &gone);
    } catch (const DbError& e) {
        reportDbError(e);
        return;
    }
    if (gone) {
        // The number is taken from the row before reload rebuilds the grid.
        MsgBox("记录 " + recordGrid->TextMatrix(m_editRow, ColNumber) + " 已被其他用户删除，列表已刷新。");
        reload();
        return;
    }
    if (!file)
        return;
    const QString staged = docs::stageFile("Temp", id, file->name, file->bytes);
    if (staged.isEmpty()) {
        MsgBox("无法写入临时文件夹。");
        return;
    }
    docs::openStaged(staged, file->name);
}

// Works only while the new row is the selected one. The checks run before anything is written, and
// each refusal leaves m_pending as it was, so the user can correct it and save again.
void OtherRecordsPanel::save()
{
    m_cell->commit();
    const int row = recordGrid->Row();
    if (row != recordGrid->Rows() - 1 || !pendingRow(row))
        return;
    const Pending p = *m_pending;
    const QDate day = gridedit::parseDate(p.date.trimmed());
    if (!day.isValid()) {
        MsgBox("请输入记录生成日期\n日期格式：YYYY-MM-DD");
        return;
    }
    if (p.name.trimmed().isEmpty()) {
        MsgBox("请输入记录名称");
        return;
    }
    if (p.author.trimmed().isEmpty()) {
        MsgBox("请输入记录上传人姓名");
        return;
    }
    // The cells share one editor, which tells an over-long text as it is typed; the save refuses it.
    if (const QString tooLong = fieldCheckMessage({{"记录名称", p.name.trimmed(), "零星工程其他记录", storedColumn(ColName)},
                                                   {"记录人", p.author.trimmed(), "零星工程其他记录", storedColumn(ColAuthor)}});
        !tooLong.isEmpty()) {
        MsgBox(tooLong);
        return;
    }
    std::optional<StoredFile> file;
    if (!p.path.isEmpty()) {
        QString refusal;
        // The file is read before the insert, so one that was moved or deleted since it was chosen
        // stops the save with nothing stored. A record without a path is saved without a file.
        const std::optional<QByteArray> bytes = readAttachment(p.path, p.path + " 文件未找到，请检查文件是否存在", &refusal);
        if (!bytes) {
            MsgBox(refusal);
            return;
        }
        file = StoredFile{baseName(p.path), *bytes};
    }
    OtherRecord r;
    try {
        r = addOtherRecord(*m_conn, m_project.number, day, p.name.trimmed(), p.author.trimmed(), m_userCode, file);
    } catch (const DbError& e) {
        reportDbError(e, DbErrorStyle::NumberLines, "记录未能保存。");
        return;
    }
    // The saved row stays where it stands until the list is read again.
    m_pending.reset();
    // The saved row's index now equals its place in m_records plus one, as fill would set it. Its
    // 序 cell stays blank until the next fill: a fourth record then gets 4.
    m_records.append(r);
    const QString cells[ColCount] = {"", r.number, r.date, r.name, r.author, r.fileName, QString::number(r.id)};
    recordGrid->setRowTexts(row, cells, ColCount);
    m_cell->cancel();
    fileButton->hide();
    filePanel->hide();
    updateActions();
}

// Saving is possible only while a new row exists, so this has to run after each change of
// m_pending between empty and set.
void OtherRecordsPanel::updateActions() { saveButton->setEnabled(m_pending.has_value()); }

}
