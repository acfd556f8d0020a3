/*
 * Keeps a draft's attachments as a list of rows and rebuilds the grid from it, so that grid row i
 * shows m_rows[i]. Rows come from the database, from a kind's templates or from local files;
 * opening a database row copies it to the staging folder and turns it into a local one. A save
 * takes the files from filesToStore and reports the new keys to markStored. Rows must not move
 * between the two calls, since they are matched by index. Deleting a stored row reaches the
 * database at once, using the document id given to setDocument.
 */
#include "documents/drafts/draft_attachment_panel.h"

#include "app/common.h"
#include "app/db_errors.h"
#include "platform/apppath.h"
#include "platform/flexgrid.h"
#include "platform/msgbox.h"
#include "platform/shell.h"
#include <QDir>
#include <algorithm>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const QString kFilter = QStringLiteral("所有文件 (*);;Word文件 (*.doc *.docx);;Excel文件 (*.xls *.xlsx);;"
                                       "图片文件 (*.jpg *.jpeg *.bmp);;多媒体文件 (*.avi *.mp3 *.mp4)");
const QColor kListedColour(0xA7, 0xE4, 0xFC);    // light blue of listed and added rows
const QColor kRequiredColour(0xC0, 0xC0, 0xFF);  // the kind's required rows

QString linkStyle()
{
    return QStringLiteral("QPushButton { border: none; color: black; padding: 2px 6px; }"
                          "QPushButton:hover { color: red; }"
                          "QPushButton:disabled { color: gray; }");
}
}

DraftAttachmentPanel::DraftAttachmentPanel(QWidget* parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("attachmentPanel"));
    auto* caption = new QLabel(QStringLiteral("附件"), this);
    countLabel = new QLabel(QStringLiteral("0件"), this);
    addOneButton = new QPushButton(QStringLiteral("+ 添加附件"), this);
    // Told apart from 添加附件 by what it does: the two read alike otherwise.
    addManyButton = new QPushButton(QStringLiteral("+ 批量添加附件"), this);
    deleteAllButton = new QPushButton(QStringLiteral("× 删除全部附件"), this);
    for (QPushButton* b : {addOneButton, addManyButton, deleteAllButton}) {
        b->setStyleSheet(linkStyle());
        b->setCursor(Qt::PointingHandCursor);
    }
    addManyButton->setToolTip(QStringLiteral("一次选择多个文件"));
    grid = new FlexGrid(this);
    grid->setObjectName(QStringLiteral("attachmentGrid"));
    grid->setCols(5);
    // Without a header row, grid row numbers are also indexes into m_rows, and the click handlers
    // below pass them on as such.
    grid->setFixedRows(0);
    grid->setFixedCols(0);
    grid->setRows(0);
    grid->setColWidth(0, 165);
    for (int c = 2; c <= 4; ++c) {
        grid->setColWidth(c, 600);
        grid->setColAlignment(c, 4);
    }
    grid->setColAlignment(1, 1);
    grid->setMaximumHeight(130);

    auto* bar = new QHBoxLayout;
    bar->addWidget(caption);
    bar->addWidget(countLabel);
    bar->addSpacing(20);
    bar->addWidget(addOneButton);
    bar->addWidget(addManyButton);
    bar->addWidget(deleteAllButton);
    bar->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(bar);
    layout->addWidget(grid, 1);

    connect(addOneButton, &QPushButton::clicked, this, &DraftAttachmentPanel::addOne);
    connect(addManyButton, &QPushButton::clicked, this, &DraftAttachmentPanel::addMany);
    connect(deleteAllButton, &QPushButton::clicked, this, &DraftAttachmentPanel::deleteAll);
    connect(grid, &FlexGrid::Click, this, [this] { actOnCell(grid->Row(), grid->Col()); });
    // A double click opens the row whatever its column, while a single click acts only in the
    // three link columns.
    connect(grid, &FlexGrid::DblClick, this, [this] { openRow(grid->Row()); });
    // There are no rows yet, so this leaves the delete-all button disabled from the start.
    updateActions();
}

// The file column takes what the three link columns leave.
void DraftAttachmentPanel::resizeEvent(QResizeEvent* e)
{
    QFrame::resizeEvent(e);
    // Widths are in twips. The other columns take 165 + 3 × 600 = 1965, and 2270 leaves 305 to
    // spare. A viewport of 6000 gives this column 3730; one of 3000 would give 730, so the minimum
    // of 1200 applies.
    grid->setColWidth(1, std::max(1200, grid->pixelsToTwips(grid->viewport()->width()) - 2270));
}

QString DraftAttachmentPanel::stagingFolder()
{
    return AppFolder(QStringLiteral("Temp/草稿箱"));
}

QString DraftAttachmentPanel::stagedPath(const QString& storedName)
{
    // canonicalPath resolves links and returns an empty string when the folder does not exist,
    // hence the isEmpty test below. The prefix is compared with its trailing slash, so a sibling
    // folder such as "草稿箱2" does not pass as the staging folder. Callers get an empty path when
    // the check fails.
    const QString folder = QDir(stagingFolder()).canonicalPath();
    const QString path = QDir::cleanPath(folder + '/' + SafeFileName(storedName));
    if (folder.isEmpty() || !path.startsWith(folder + '/'))
        return QString();
    return path;
}

void DraftAttachmentPanel::clear()
{
    m_rows.clear();
    showRows();
}

void DraftAttachmentPanel::listStored(Connection& c, qint64 documentId)
{
    m_rows.clear();
    for (const draftstore::StoredAttachment& a : draftstore::attachments(c, documentId)) {
        // localPath stays empty, which tells filesToStore that there is nothing to save and
        // openRow that a copy must be fetched first.
        Row r;
        r.shown = a.fileName();
        r.storedId = a.id;
        r.storedName = a.fileName();
        r.required = a.fromTemplate;
        m_rows.append(r);
    }
    showRows();
}

void DraftAttachmentPanel::listRequired(Connection& c, const QString& kindCode)
{
    // Handed-over rows are set aside before the list is cleared, then appended after the required
    // ones.
    QList<Row> kept;
    for (const Row& r : m_rows)
        if (r.handedOver)
            kept.append(r);
    m_rows.clear();
    for (const draftstore::AttachmentTemplate& t : draftstore::attachmentTemplates(c, kindCode)) {
        Row r;
        // A template titled "申请表" of type "doc" shows as "请编辑申请表.doc文件" and is staged as
        // "申请表.doc". uneditedTexts looks for the "请编辑" prefix, so the wording here and there must
        // change together.
        r.shown = QStringLiteral("请编辑") + t.title + '.' + t.type + QStringLiteral("文件");
        r.required = true;
        r.templateId = t.id;
        r.requiredPath = t.title + '.' + t.type;
        m_rows.append(r);
    }
    m_rows.append(kept);
    showRows();
}

void DraftAttachmentPanel::appendFiles(const QStringList& paths, bool handedOver)
{
    for (const QString& p : paths)
        if (!storedAlready(p))
            addLocalRow(p, handedOver);
}

// A stored row, unchanged since, holding the file's name and bytes.
bool DraftAttachmentPanel::storedAlready(const QString& path) const
{
    // The file is read once, and only when an unchanged stored row bears its name, so other files
    // cost no disk or database access. A false answer, also after a read or database error, lets
    // appendFiles go on to addLocalRow.
    const QString name = QFileInfo(path).fileName();
    QByteArray bytes;
    bool read = false;
    for (const Row& r : m_rows) {
        if (r.storedId == 0 || r.changed || r.storedName != name)
            continue;
        if (!read) {
            QFile f(path);
            if (!f.open(QIODevice::ReadOnly))
                return false;   // the save reports a file it cannot read
            bytes = f.readAll();
            read = true;
        }
        try {
            if (draftstore::attachmentBytes(gConn, m_documentId, r.storedId).value_or(QByteArray()) == bytes)
                return true;
        } catch (const DbError& e) {
            reportDbError(e);
            return false;
        }
    }
    return false;
}

void DraftAttachmentPanel::addLocalRow(const QString& path, bool handedOver)
{
    // An empty refusal means the file is acceptable. The check comes before the row is built, so a
    // refused file leaves the list as it was.
    if (const QString refusal = attachmentRefusal(path, QStringLiteral("附件文件无法读取：") + QDir::toNativeSeparators(path));
        !refusal.isEmpty()) {
        MsgBox(refusal);
        return;
    }
    Row r;
    r.shown = QFileInfo(path).fileName();
    r.localPath = path;
    r.handedOver = handedOver;
    m_rows.append(r);
    showRows();
    // Selects the new row, which the grid has only after showRows has raised its row count.
    grid->setRow(m_rows.size() - 1);
}

void DraftAttachmentPanel::showRows()
{
    // Painting is held back while the cells are refilled and switched on again once the rows are
    // complete.
    grid->setRedraw(false);
    grid->setRows(m_rows.size());
    for (int i = 0; i < m_rows.size(); ++i) {
        const Row& r = m_rows[i];
        // A row names its file; where a local file lies (the user's folder, or the program's own
        // for a copy taken out) shows on hover.
        grid->setTextMatrix(i, 1, r.shown);
        grid->setCellToolTip(i, 1, r.localPath.isEmpty() ? QString() : QDir::toNativeSeparators(r.localPath));
        grid->setTextMatrix(i, 2, r.required ? QStringLiteral("编辑") : QStringLiteral("浏览"));
        grid->setTextMatrix(i, 3, QStringLiteral("更新"));
        grid->setTextMatrix(i, 4, QStringLiteral("删除"));
        // Odd rows get an invalid QColor, that is, no colour of their own. On even rows, a
        // required attachment not yet stored gets the required colour and the others the listed
        // one. So a required, unstored row is marked at index 0 or 2 but not at index 1.
        const QColor back = i % 2 ? QColor() : (r.required && r.storedId == 0 ? kRequiredColour : kListedColour);
        grid->setCellBackColor(i, 1, back);
        for (int c = 2; c <= 4; ++c)
            grid->setCellForeColor(i, c, QColor(0, 0, 255));
    }
    grid->setRedraw(true);
    countLabel->setText(QString::number(m_rows.size()) + QStringLiteral("件"));
    updateActions();
}

void DraftAttachmentPanel::updateActions()
{
    const bool open = !m_sent;
    addOneButton->setEnabled(open);
    addManyButton->setEnabled(open);
    // Enabled only when there is a row that deleteAll would remove; a list of required rows alone
    // keeps it off.
    deleteAllButton->setEnabled(open && std::any_of(m_rows.begin(), m_rows.end(), [](const Row& r) { return !r.required; }));
}

// The displayed text is the marker: opening or replacing a required row overwrites it with a plain
// file name, and the row drops out of this list.
QStringList DraftAttachmentPanel::uneditedTexts() const
{
    QStringList texts;
    for (const Row& r : m_rows)
        if (r.shown.contains(QStringLiteral("请编辑")))
            texts.append(r.shown);
    return texts;
}

bool DraftAttachmentPanel::filesToStore(QList<draftstore::FileToStore>* files, QString* error) const
{
    // The index travels with each file as file.row and comes back through markStored. A stored row
    // with key 7 is skipped while unchanged; once changed it is read and sent with replaces = 7,
    // whereas a new file has replaces = 0. If a read fails, files already appended stay in the
    // list, so use it only when the result is true.
    for (int i = 0; i < m_rows.size(); ++i) {
        const Row& r = m_rows[i];
        // Stored and unchanged, or a required file nobody has edited yet: nothing to store.
        if (r.localPath.isEmpty() || (r.storedId != 0 && !r.changed))
            continue;
        const std::optional<QByteArray> bytes = readAttachment(
            r.localPath, QStringLiteral("附件文件无法读取：") + QDir::toNativeSeparators(r.localPath), error);
        if (!bytes)
            return false;
        draftstore::FileToStore file;
        file.row = i;
        file.name = QFileInfo(r.localPath).fileName();
        file.bytes = *bytes;
        file.fromTemplate = r.required;
        file.replaces = r.storedId;
        files->append(file);
    }
    return true;
}

void DraftAttachmentPanel::markStored(const QList<QPair<int, qint64>>& stored)
{
    // Pairs whose index is outside the list are ignored. The stored name is taken from the local
    // path, as filesToStore did, and clearing changed makes the next save skip the row.
    for (const auto& [row, key] : stored) {
        if (row < 0 || row >= m_rows.size())
            continue;
        m_rows[row].storedId = key;
        m_rows[row].storedName = QFileInfo(m_rows[row].localPath).fileName();
        m_rows[row].changed = false;
    }
    showRows();
}

void DraftAttachmentPanel::actOnCell(int row, int col)
{
    if (row < 0 || row >= m_rows.size())
        return;
    switch (col) {
    case 2: openRow(row); break;
    case 3: replaceRow(row); break;
    case 4: deleteRow(row); break;
    default: return;
    }
    // The rows shown again: the keys go on from the cell they pressed.
    if (!m_rows.isEmpty()) {
        // The row count may have shrunk: deleting row 2 of three leaves two rows, and min(2, 1)
        // selects the new last row.
        grid->setRow(std::min(row, int(m_rows.size()) - 1));
        grid->setCol(col);
    }
}

void DraftAttachmentPanel::addMany()
{
    const QStringList files = GetOpenFileNames(QStringLiteral("添加附件"), kFilter);
    appendFiles(files);
}

void DraftAttachmentPanel::addOne()
{
    const QString file = GetOpenFileName(QStringLiteral("添加附件"), kFilter);
    if (!file.isEmpty())
        addLocalRow(file);
}

void DraftAttachmentPanel::replaceRow(int row)
{
    // Sending disables only the buttons above the grid; the links in the cells still respond, so
    // the handlers have to check for themselves.
    if (m_sent)
        return;
    Row& r = m_rows[row];
    const QString ext = QFileInfo(r.shown).suffix();
    const QString chosen = GetOpenFileName(QStringLiteral("更新附件"),
                                           ext.isEmpty() ? QStringLiteral("所有文件 (*)")
                                                         : QStringLiteral("指定文件格式 (*.") + ext + ')');
    if (chosen.isEmpty())
        return;   // the row keeps its file
    if (const QString refusal = attachmentRefusal(chosen, QStringLiteral("附件文件无法读取：") + QDir::toNativeSeparators(chosen));
        !refusal.isEmpty()) {
        MsgBox(refusal);
        return;   // the row keeps its file
    }
    // From here the local file takes precedence. A templateId still set does no harm, because
    // openRow takes a copy out only while localPath is empty.
    r.localPath = chosen;
    r.shown = QFileInfo(chosen).fileName();
    // Only a stored row has something to replace. A row without a key is saved as a new attachment
    // because its storedId is 0.
    r.changed = r.storedId != 0;
    showRows();
}

void DraftAttachmentPanel::deleteRow(int row)
{
    if (m_sent)
        return;
    if (m_rows[row].required) {
        MsgBox(QStringLiteral("您所选要删除的附件是文件规定要有的附件，不能删除"));
        return;
    }
    // The database goes first and the row leaves the list only when that succeeded, so a refusal
    // or an error keeps both in step. A row without a key is just dropped from the list, and its
    // local file stays on disk.
    if (const qint64 key = m_rows[row].storedId) {
        try {
            if (!draftstore::deleteAttachments(gConn, m_documentId, {key})) {
                MsgBox(QStringLiteral("该文件已经发送，附件不能删除。"));
                return;
            }
        } catch (const DbError& e) {
            reportDbError(e);
            return;
        }
    }
    m_rows.removeAt(row);
    showRows();
}

void DraftAttachmentPanel::deleteAll()
{
    if (m_sent || m_rows.isEmpty())
        return;
    if (MsgBox(QStringLiteral("删除全部附件（文件规定要有的附件除外）？已保存的附件将立即删除。"), vbYesNo + vbQuestion) != vbYes)
        return;
    // The keys are collected and deleted in one call, and a refusal or an error returns before the
    // list is touched.
    QList<qint64> stored;
    for (const Row& r : m_rows)
        if (!r.required && r.storedId != 0)
            stored.append(r.storedId);
    try {
        if (!stored.isEmpty() && !draftstore::deleteAttachments(gConn, m_documentId, stored)) {
            MsgBox(QStringLiteral("该文件已经发送，附件不能删除。"));
            return;
        }
    } catch (const DbError& e) {
        reportDbError(e);
        return;
    }
    // Uses the same test as the collection above, plus the unsaved rows, so exactly the required
    // rows remain.
    m_rows.erase(std::remove_if(m_rows.begin(), m_rows.end(), [](const Row& r) { return !r.required; }), m_rows.end());
    showRows();
}

// Writes a template or a stored attachment into the staging folder; asks before replacing a
// copy already there, and a new name (kept inside the folder) when the user keeps it.
bool DraftAttachmentPanel::takeOut(Row& r, QString* path)
{
    const QString name = r.templateId ? r.requiredPath : (r.required && !r.requiredPath.isEmpty() ? r.requiredPath : r.shown);
    QString target = stagedPath(name);
    if (target.isEmpty()) {
        MsgBox(QStringLiteral("无法建立临时文件夹：") + QDir::toNativeSeparators(stagingFolder()), vbInformation);
        return false;
    }
    // Ends when the target is free or the user agrees to overwrite it. Only the file name of the
    // user's choice is used: picking "D:/x/报告.doc" stages "报告.doc" in the staging folder. A new
    // target is tested again in the next round, and an unchanged one brings the question back.
    while (QFile::exists(target)) {
        if (MsgBox(QDir::toNativeSeparators(target) + QStringLiteral("已经存在，是否要覆盖这个文件"), vbYesNo) == vbYes)
            break;
        const QString other = GetSaveFileName(QStringLiteral("另存为"), QStringLiteral("所有文件 (*)"), target);
        if (other.isEmpty())
            return false;
        const QString again = stagedPath(QFileInfo(other).fileName());
        if (again == target)
            MsgBox(QStringLiteral("请输入一个新的文件名"));
        else if (!again.isEmpty())
            target = again;
    }
    // The bytes are fetched before the file is opened, since opening truncates it and a failed
    // fetch would otherwise destroy an existing copy.
    std::optional<QByteArray> bytes;
    try {
        bytes = r.templateId ? draftstore::attachmentTemplateBytes(gConn, r.templateId)
                             : draftstore::attachmentBytes(gConn, m_documentId, r.storedId);
    } catch (const DbError& e) {
        reportDbError(e);
        return false;
    }
    if (!bytes) {
        if (r.templateId)
            MsgBox(QStringLiteral("范文内容为空，无法编辑，请选择更新文件"));
        else
            MsgBox(QStringLiteral("这个附件已不在数据库中。"));
        return false;
    }
    QFile out(target);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(*bytes) != bytes->size()) {
        MsgBox(QStringLiteral("附件无法写入临时文件夹：") + QDir::toNativeSeparators(target), vbInformation);
        return false;
    }
    // The copy must be complete on disk before its path goes back to openRow, which passes it on
    // to be opened.
    out.close();
    OwnerOnly(target);
    *path = target;
    return true;
}

void DraftAttachmentPanel::openRow(int row)
{
    if (row < 0 || row >= m_rows.size())
        return;
    Row& r = m_rows[row];
    QString path = r.localPath;
    QString storedName;   // the name of a copy just taken out of the database
    // A row that already has a local file is opened directly; only one without it is fetched from
    // its template or stored copy.
    if (path.isEmpty() && (r.templateId || r.storedId)) {
        // Taken before the row is rewritten. It stays empty for a template that was never stored
        // and for local files.
        storedName = r.storedName;
        if (!takeOut(r, &path))
            return;
        // The row now counts as a local file. Opening a template is therefore enough for the next
        // save to store it, edited or not, and the row no longer shows the "请编辑" text.
        r.templateId = 0;
        r.requiredPath = r.required ? QFileInfo(path).fileName() : QString();
        r.localPath = path;
        r.shown = QFileInfo(path).fileName();
        // An opened copy may be edited: the next save stores it in place of the stored one.
        r.changed = r.storedId != 0;
        showRows();
    }
    if (path.isEmpty())
        return;
    OpenStagedFile(path, storedName);
}
