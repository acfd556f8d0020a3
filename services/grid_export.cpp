/*
 * Writes chosen columns of a FlexGrid to an xlsx workbook and runs the window in which the user
 * sets file, title, sheet name and columns. setSource copies the grid's headers into columnGrid
 * and starts m_columns, which clicks then change and updateActions displays. The OK button leads
 * through exportAndClose to writeWorkbook, which checks the input and asks before replacing a
 * file, and then to writeGridWorkbook, which does the writing. Failure texts come back in
 * m_lastError; when it is empty after a failure, the user has already been told or has declined.
 */
#include "app/common.h"
#include "services/grid_export.h"
#include "platform/apppath.h"
#include "platform/clock.h"
#include "platform/flexgrid.h"
#include "platform/msgbox.h"
#include "platform/shell.h"
#include "platform/vb.h"
#include "platform/xlsx_writer.h"
#include <cmath>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// Turns a column counted from 0 and a row counted from 1 into a cell name. The letters have no
// zero digit, hence the c - 1 in each step: column 27 starts with c = 28, gives B, goes on with c
// = 1, gives A, and with row 5 the name is "AB5". A negative column gives an empty name.
QString RangeNom(int column, int row)
{
    if (column < 0)
        return QString();
    QString letters;
    for (int c = column + 1; c > 0; c = (c - 1) / 26)
        letters.prepend(QChar(u'A' + (c - 1) % 26));
    return letters + QString::number(row);
}

namespace {
const QString kMark = QStringLiteral("√");
// How often a long export tells how far it is: often enough to be seen moving, seldom enough
// to cost nothing.
constexpr int kProgressRows = 10000;
const QString kFileCaption = QStringLiteral("Excel文件路径和名称");

// A cell as the sheet holds it: a number where the column's format turns the text into one.
struct SheetValue {
    bool number = false;
    double value = 0;
    QString text;
    // Only the member in use is compared, and a number never equals a text, even if both read the
    // same.
    bool operator==(const SheetValue& o) const
    {
        return number == o.number && (number ? value == o.value : text == o.text);
    }
};

// A number column's cell that the sheet takes as a number. A code with leading zeros
// ("00001103") stays text: as a number it would lose its zeros and read as another code.
bool sheetNumber(QStringView text, double& value)
{
    const QStringView t = text.trimmed();
    // Only a zero followed by another digit marks a code: "0" and "0.5" go on to be parsed as
    // numbers.
    if (t.size() >= 2 && t[0] == u'0' && t[1].isDigit())
        return false;
    return parseSheetNumber(t, value);
}

// The list's row numbers: a column headed 序 or 序号. Its whole numbers go to the sheet as
// numbers, so that the sheet counts and sorts them as numbers.
bool rowNumberColumn(const QString& header)
{
    const QString h = header.trimmed();
    return h == QStringLiteral("序") || h == QStringLiteral("序号");
}

bool wholeNumber(QStringView text, double& value)
{
    // The parse has to come first, since value is tested only once it holds the parsed number.
    // "12" passes; "-1" and "2.5" do not.
    return sheetNumber(text, value) && value >= 0 && value == std::floor(value);
}

// Header cells are compared in this form, so in number columns it is the value that decides
// whether two of them are equal, not the spelling.
SheetValue sheetValue(const QString& text, bool numberColumn)
{
    SheetValue v;
    v.number = numberColumn && sheetNumber(text, v.value);
    if (!v.number)
        v.text = text;
    return v;
}

// Which header cells of a two-row header are merged (rows 4 and 5 of the sheet): equal
// neighbours of the first row join into one cell; a column whose two rows say the same
// joins vertically. A column already joined sideways is not joined downwards as well,
// which would make two merged areas overlap.
struct HeaderPlan {
    QVector<bool> clearTop, clearBottom;
    QVector<QPair<int, int>> across;   // first..last column, first header row
    QVector<int> down;                 // columns merged over both header rows
};

// Both rows must have the same length. Example: top A, A, B over bottom x, y, B. Columns 0 and 1
// form a run, so the top of column 1 is cleared and 0..1 is merged across; column 2 says B twice,
// so its bottom cell is cleared and it is merged downwards.
HeaderPlan planHeader(const QVector<SheetValue>& top, const QVector<SheetValue>& bottom)
{
    const int n = top.size();
    HeaderPlan p;
    p.clearTop.fill(false, n);
    p.clearBottom.fill(false, n);
    for (int c = 0; c < n; ++c) {
        int e = c;
        while (e + 1 < n && top[e + 1] == top[c])
            ++e;
        if (e > c) {
            for (int j = c + 1; j <= e; ++j)
                p.clearTop[j] = true;
            p.across.append({c, e});
            // Jumps to the end of the run; the loop's own step then goes to the first column after
            // it.
            c = e;
            continue;
        }
        if (top[c] == bottom[c]) {
            p.clearBottom[c] = true;
            p.down.append(c);
        }
    }
    return p;
}
}

// Checks everything that can be checked before the file is opened, then writes three title lines,
// the grid from sheet row 3 (counted from 0) and last the merged header areas. Any failure ends
// the work at once with false and puts its text in error, if the caller gave one.
bool writeGridWorkbook(const QString& path, const GridSheet& sheet, QString* error)
{
    auto failed = [&](const QString& text) {
        if (error)
            *error = text;
        return false;
    };
    if (!sheet.grid)
        return failed(QStringLiteral("要输出的表格已关闭"));
    const FlexGrid& grid = *sheet.grid;
    const int n = sheet.columns.size();
    const int rows = grid.Rows();
    if (n == 0)
        return failed(QStringLiteral("没有选择要输出的列"));
    for (int col : sheet.columns)
        if (col < 0 || col >= grid.Cols())
            return failed(QStringLiteral("要输出的列不存在"));
    if (n > XlsxWriter::maxCols)
        return failed(QStringLiteral("要输出的列超过了工作表的最大列数%1").arg(XlsxWriter::maxCols));
    // The three title lines stand above the grid, so a grid of 100 rows takes 103 rows of the
    // sheet.
    if (rows + 3 > XlsxWriter::maxRows)
        return failed(QStringLiteral("要输出的行超过了工作表的最大行数%1").arg(XlsxWriter::maxRows));

    XlsxWriter w;
    XlsxWriter::Options options;
    options.constantMemory = true;
    if (!w.open(path, options) || !w.addSheet(sheet.sheetName))
        return failed(w.errorText());

    XlsxCellStyle st;
    st.vAlign = XlsxCellStyle::VCenter;
    st.hAlign = XlsxCellStyle::HCenter;
    st.fontSize = 18;
    // One style object is altered step by step, and each format() call gets the settings made up
    // to that line. Moving an assignment changes every format after it: dateFormat, for instance,
    // still has the vertical centring set at the start.
    const XlsxWriter::Format titleFormat = w.format(st);
    st.fontSize = 12;
    const XlsxWriter::Format secondFormat = w.format(st);
    st.fontSize = 10;
    st.hAlign = XlsxCellStyle::HRight;
    const XlsxWriter::Format dateFormat = w.format(st);

    // The block: borders and 10.5 pt everywhere, the first row centred; a column shows
    // text ("@") when the grid aligns it left or centre, two decimals when right or general.
    XlsxCellStyle cell;
    cell.border = true;
    cell.fontSize = 10.5;
    cell.numberFormat = QStringLiteral("@");
    const XlsxWriter::Format bodyText = w.format(cell);
    cell.numberFormat = QStringLiteral("0.00_ ");
    const XlsxWriter::Format bodyNumber = w.format(cell);
    cell.hAlign = XlsxCellStyle::HCenter;
    cell.vAlign = XlsxCellStyle::VCenter;
    const XlsxWriter::Format headNumber = w.format(cell);
    cell.numberFormat = QStringLiteral("@");
    const XlsxWriter::Format headText = w.format(cell);
    // The horizontal centring, border and font size carry over from the header formats; only the
    // number format and the vertical alignment are set anew for row numbers.
    cell.numberFormat = QStringLiteral("0");
    cell.vAlign = XlsxCellStyle::VBottom;
    const XlsxWriter::Format bodyWhole = w.format(cell);

    QVector<bool> numberColumn(n), rowNumbers(n);
    QVector<int> source(n);
    for (int k = 0; k < n; ++k) {
        source[k] = sheet.columns[k];
        // Relies on the order of the alignment constants: left and centre lie below 6, right and
        // general from 6 upwards.
        numberColumn[k] = grid.ColAlignment(source[k]) >= 6;
        // A column is never both kinds, so a row number is written whole and not with the two
        // decimals of a number column.
        rowNumbers[k] = !numberColumn[k] && rowNumberColumn(grid.TextMatrix(0, source[k]));
        // A grid width of 1500 becomes a sheet width of 15.
        if (!w.setColumnWidth(k, grid.ColWidth(source[k]) / 100.0))
            return failed(w.errorText());
    }

    const QString* lines[3] = {&sheet.title, &sheet.secondLine, &sheet.dateLine};
    const XlsxWriter::Format lineFormats[3] = {titleFormat, secondFormat, dateFormat};
    for (int r = 0; r < 3; ++r) {
        if (r == 0 && !w.setRow(0, 24))
            return failed(w.errorText());
        // Each title line spans all exported columns; with a single column there is nothing to
        // merge.
        if (!w.writeText(r, 0, *lines[r], lineFormats[r]) || (n > 1 && !w.markMerged(r, 0, r, n - 1)))
            return failed(w.errorText());
    }

    HeaderPlan plan;
    // Only a header of exactly two rows is planned; otherwise the plan stays empty and no header
    // cell is cleared or merged.
    const bool twoHeaderRows = grid.FixedRows() == 2 && rows >= 2;
    if (twoHeaderRows) {
        QVector<SheetValue> top(n), bottom(n);
        for (int k = 0; k < n; ++k) {
            top[k] = sheetValue(grid.TextMatrix(0, source[k]), numberColumn[k]);
            bottom[k] = sheetValue(grid.TextMatrix(1, source[k]), numberColumn[k]);
        }
        plan = planHeader(top, bottom);
    }

    const int fixedRows = grid.FixedRows();
    for (int r = 0; r < rows; ++r) {
        // Header rows are left out of both figures. With 2 fixed rows the first report comes at r
        // = 10002, when 10000 data rows have been written.
        if (sheet.progress && r > fixedRows && (r - fixedRows) % kProgressRows == 0)
            sheet.progress(r - fixedRows, rows - fixedRows);
        const int sheetRow = r + 3;
        const bool head = r == 0;
        for (int k = 0; k < n; ++k) {
            const XlsxWriter::Format f = numberColumn[k] ? (head ? headNumber : bodyNumber) : (head ? headText : bodyText);
            // In a merged area only the first cell keeps its value. The others are still written
            // as blanks with their format, so the border runs round the whole area.
            const bool cleared = twoHeaderRows && ((r == 0 && plan.clearTop[k]) || (r == 1 && plan.clearBottom[k]));
            // The grid's own UTF-8 goes to the sheet without a copy.
            const QByteArrayView text = grid.TextMatrixUtf8(r, source[k]);
            bool ok;
            double number;
            // A stored value the list cannot show (a time that is no real date) shows empty with
            // its text on hover: the sheet holds that text, as the database stores it.
            const QString stored = text.isEmpty() && r >= fixedRows ? grid.CellStoredText(r, source[k]) : QString();
            // The order of the cases matters. A stored text comes before the blank case, because
            // its shown text is empty and would otherwise be lost. Numbers come before the text
            // cases, and a number column's cell that does not parse falls through to be written as
            // text. The length test counts UTF-8 bytes, which are never fewer than the UTF-16
            // units of the same text, so whatever passes to the direct write is within the limit.
            if (!stored.isEmpty())
                ok = w.writeText(sheetRow, k, stored, f);
            else if (cleared || text.isEmpty())
                ok = w.writeBlank(sheetRow, k, f);
            else if (numberColumn[k] && sheetNumber(QString::fromUtf8(text), number))
                ok = w.writeNumber(sheetRow, k, number, f);
            else if (rowNumbers[k] && r >= fixedRows && wholeNumber(QString::fromUtf8(text), number))
                ok = w.writeNumber(sheetRow, k, number, bodyWhole);
            else if (text.size() > XlsxWriter::maxTextLength)
                ok = w.writeText(sheetRow, k, QString::fromUtf8(text), f);   // cut to the sheet's limit
            else
                ok = w.writeUtf8(sheetRow, k, text.data(), f);
            if (!ok)
                return failed(w.errorText());
        }
    }
    // Sheet rows count from 0 here: 3 and 4 are the rows called 4 and 5 in the note on HeaderPlan.
    for (const auto& [first, last] : plan.across)
        if (!w.markMerged(3, first, 3, last))
            return failed(w.errorText());
    for (int k : plan.down)
        if (!w.markMerged(3, k, 4, k))
            return failed(w.errorText());

    // The export counts as done only when closing succeeds too, so its result is checked like any
    // other write.
    if (!w.close())
        return failed(w.errorText());
    return true;
}

// ---- window ---------------------------------------------------------------------

ExportWindow::ExportWindow()
{
    setObjectName("frmToExcel");
    setCaption(QStringLiteral("输出到Excel"));

    fileBox = new QLineEdit(this);
    titleBox = new QLineEdit(this);
    sheetNameBox = new QLineEdit(this);
    browseButton = new QPushButton(QStringLiteral("…"), this);
    browseButton->setFixedWidth(28);
    browseButton->setToolTip(QStringLiteral("选择文件"));
    auto* form = new QGridLayout;
    form->addWidget(new QLabel(kFileCaption, this), 0, 0);
    form->addWidget(fileBox, 0, 1);
    form->addWidget(browseButton, 0, 2);
    form->addWidget(new QLabel(QStringLiteral("文档标题"), this), 1, 0);
    form->addWidget(titleBox, 1, 1, 1, 2);
    form->addWidget(new QLabel(QStringLiteral("工作表名称"), this), 2, 0);
    form->addWidget(sheetNameBox, 2, 1, 1, 2);

    openAfterCheck = new QCheckBox(QStringLiteral("输出时启动Microsoft Excel程序"), this);

    columnGrid = new FlexGrid(this);
    columnGrid->setFixedCols(0);
    // Row 0 holds the headers of the source grid and row 1 the marks; each column stands for the
    // source column with the same index.
    columnGrid->setRows(2);
    columnGrid->setFixedRows(1);
    columnGrid->setCols(1);
    columnGrid->setMinimumHeight(80);
    columnGrid->setSelectionBehavior(QAbstractItemView::SelectItems);

    okButton = new QPushButton(QStringLiteral("确定"), this);
    exitButton = new QPushButton(QStringLiteral("退出"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(openAfterCheck);
    buttons->addStretch();
    buttons->addWidget(okButton);
    buttons->addWidget(exitButton);

    hintBar = new QLabel(QStringLiteral("提示: 打“√”表示要输出的列，双击可取消选择。"), this);
    hintBar->setFrameShape(QFrame::StyledPanel);

    auto* top = new QVBoxLayout(this);
    top->addLayout(form);
    top->addWidget(columnGrid, 1);
    top->addLayout(buttons);
    top->addWidget(hintBar);
    resize(620, 300);

    connect(browseButton, &QPushButton::clicked, this, [this] { chooseFile(); });
    connect(okButton, &QPushButton::clicked, this, [this] { exportAndClose(); });
    connect(exitButton, &QPushButton::clicked, this, [this] { closeAndReturn(); });
    connect(columnGrid, &FlexGrid::Click, this, [this] { chooseClickedColumn(); });
    connect(columnGrid, &FlexGrid::DblClick, this, [this] { dropClickedColumn(); });
}

void ExportWindow::Form_Load() { CenterForm(this); }

// Must run before an export, as it sets the grid, the column choices and the proposed names. Every
// column with a header starts out chosen. Calling it again discards earlier clicks, since
// m_columns is built afresh.
void ExportWindow::setSource(FlexGrid* grid, const QString& sheetName, const QString& title)
{
    m_source = grid;
    const int cols = grid ? grid->Cols() : 0;
    columnGrid->setRedraw(false);
    // Without a grid one empty column remains; having no header, it is not offered.
    columnGrid->setCols(qMax(cols, 1));
    for (int i = 0; i < columnGrid->Cols(); ++i) {
        const bool present = i < cols && grid->Rows() > 0;
        columnGrid->setTextMatrix(0, i, present ? grid->TextMatrix(0, i) : QString());
        columnGrid->setFixedAlignment(i, present ? grid->FixedAlignment(i) : flexAlignLeftCenter);
    }
    // Two header rows are shown as one: "金额" over "本月" becomes "金额(本月)", while equal texts appear
    // once. A column with only a lower header thus gets a text as well, and so is offered.
    if (grid && grid->FixedRows() == 2 && grid->Rows() >= 2) {
        for (int i = 0; i < cols; ++i) {
            const QString head = columnGrid->TextMatrix(0, i);
            const QString sub = grid->TextMatrix(1, i);
            if (sub.trimmed() != head.trimmed())
                columnGrid->setTextMatrix(0, i, head + "(" + sub + ")");
        }
    }
    // Sized with the marks in place, as the user first sees them.
    for (int i = 0; i < columnGrid->Cols(); ++i)
        columnGrid->setTextMatrix(1, i, kMark);
    AutoFitGridColumns(columnGrid, this);
    // A column without a header can be neither seen nor exported.
    m_columns = QVector<ColumnChoice>(columnGrid->Cols());
    for (int i = 0; i < columnGrid->Cols(); ++i) {
        // Tested on the joined header, so a column counts as missing one only when the text built
        // above is empty. The width is set to 0 after the automatic sizing, so that it is the last
        // one set.
        const bool offered = !columnGrid->TextMatrix(0, i).isEmpty();
        m_columns[i] = {.offered = offered, .chosen = offered};
        if (!offered)
            columnGrid->setColWidth(i, 0);
    }
    updateActions();
    columnGrid->setRedraw(true);
    titleBox->setText(title);
    sheetNameBox->setText(sheetName);
}

// Brings the mark row in line with m_columns, which holds the real choice; the marks in the grid
// are never read back. A column that was clicked shows its mark centred until setSource starts
// over.
void ExportWindow::updateActions()
{
    for (int i = 0; i < m_columns.size() && i < columnGrid->Cols(); ++i) {
        columnGrid->setTextMatrix(1, i, m_columns[i].chosen ? kMark : QString());
        columnGrid->setColAlignment(i, m_columns[i].clicked ? flexAlignCenterCenter : flexAlignGeneral);
    }
}

QVector<int> ExportWindow::chosenColumns() const
{
    QVector<int> cols;
    if (!m_source)
        return cols;
    // The source grid may have fewer columns now than when setSource read it; indices past its end
    // are left out.
    const int n = qMin(int(m_columns.size()), m_source->Cols());
    for (int i = 0; i < n; ++i)
        if (m_columns[i].chosen)
            cols.append(i);
    return cols;
}

// Makes the name end in an xlsx suffix: "a.xls" and "a.XLS" become "a.xlsx", "b.XLSX" stays as it
// is, and "report.v2" becomes "report.v2.xlsx", because an unknown suffix is taken as part of the
// name.
QString ExportWindow::workbookPath(const QString& typed)
{
    QString path = typed.trimmed();
    const QString suffix = QFileInfo(path).suffix();
    if (suffix.compare(QStringLiteral("xls"), Qt::CaseInsensitive) == 0)
        path = path.chopped(3) + QStringLiteral("xlsx");
    else if (suffix.compare(QStringLiteral("xlsx"), Qt::CaseInsensitive) != 0)
        path += QStringLiteral(".xlsx");
    return path;
}

void ExportWindow::chooseFile()
{
    const QString name = GetSaveFileName(kFileCaption, QStringLiteral("Excel Flie (*.xlsx *.xls);;All flie (*)"),
                                         AppPath());
    // An empty name means nothing was selected, and what was typed before stays.
    if (!name.isEmpty())
        fileBox->setText(QDir::toNativeSeparators(name));
}

// Returns true only once the workbook is written. There are two kinds of false: with m_lastError
// set, the caller has to show it; with it empty, a message or question has already been shown
// here. A new check must keep to one of the two.
bool ExportWindow::writeWorkbook(FlexGrid* grid, const QString& title, const QString& sheetName)
{
    m_lastError.clear();
    if (fileBox->text().trimmed().isEmpty()) {
        MsgBox(QStringLiteral("请确定输出的文件名"), vbOKOnly, AppTitle());
        return false;
    }
    // Tested before the columns, because a grid that is gone also yields no columns and would be
    // reported as a missing choice.
    if (!grid) {
        m_lastError = QStringLiteral("要输出的表格已关闭");
        return false;
    }
    const QVector<int> columns = chosenColumns();
    if (columns.isEmpty()) {
        MsgBox(QStringLiteral("请选择要输出的列：在列下打“√”"), vbInformation);
        return false;
    }
    const QString problem = XlsxWriter::sheetNameProblem(sheetName);
    if (!problem.isEmpty()) {
        m_lastError = problem;
        return false;
    }

    // A workbook is written new: it replaces an existing file, other sheets included,
    // so only with the user's consent. Relative names are taken in the program folder.
    QString path = workbookPath(QDir::fromNativeSeparators(fileBox->text()));
    if (QFileInfo(path).isRelative())
        path = QDir(AppPath()).absoluteFilePath(path);
    // The box shows the full path before the question is asked, so the user sees which file is
    // meant even after typing only "a".
    fileBox->setText(QDir::toNativeSeparators(path));
    const QFileInfo existing(path);
    if (existing.exists() && !existing.isDir()) {
        const QString question = QStringLiteral("文件“%1”已存在。\n替换后原文件的内容（包括其中所有工作表）将丢失，是否替换？")
                                     .arg(QDir::toNativeSeparators(path));
        // The second button, No, is the default, so pressing Enter without reading keeps the old
        // file.
        if (MsgBox(question, vbYesNo | vbQuestion | vbDefaultButton2) != vbYes)
            return false;
    }

    GridSheet sheet;
    sheet.grid = grid;
    sheet.columns = columns;
    sheet.title = title;
    // The second title line stays empty: no window hands one over.
    sheet.dateLine = QStringLiteral("打印日期：") + vb::FormatDate(QDateTime(Clock::today(), QTime(0, 0)), QStringLiteral("yyyy年mm月dd日"));
    sheet.sheetName = sheetName;
    sheet.progress = [](int written, int total) {
        ShowProgress(QStringLiteral("正在输出到Excel：已写 %1 行，共 %2 行").arg(written).arg(total));
    };
    {
        // The block limits the wait cursor to the writing; it ends before the messages about the
        // finished file.
        WaitCursor wait;
        const bool written = writeGridWorkbook(path, sheet, &m_lastError);
        // Clears the progress text before the result is looked at, so it also disappears after a
        // failure.
        ShowProgress(QString());
        if (!written)
            return false;
    }
    AnnounceFile(QStringLiteral("已输出到文件："), path, grid);
    // A file that cannot be opened is reported, but the export still counts as successful.
    if (openAfterCheck->isChecked() && !OpenWithDefaultProgram(path))
        ReportNotOpened(path);
    return true;
}

// Closes the window only after a successful export; otherwise it stays open with its entries for
// another try.
void ExportWindow::exportAndClose()
{
    if (titleBox->text().isEmpty() || sheetNameBox->text().isEmpty()) {
        MsgBox(QStringLiteral("请输入标题内容"));
        return;
    }
    if (writeWorkbook(m_source, titleBox->text(), sheetNameBox->text())) {
        closeAndReturn();
        return;
    }
    // An empty text means the user already got a message or refused to replace the file, so
    // nothing more is said.
    if (!m_lastError.isEmpty())
        MsgBox(QStringLiteral("输出到Execl失败: ") + m_lastError, vbInformation);
}

void ExportWindow::closeAndReturn()
{
    // The window whose grid this was comes back to the front, not whichever window the
    // workspace would activate next.
    const QPointer<Form> caller = callerWindow();
    // The caller is looked up before this, while the window still has its source grid, and is held
    // in a QPointer, which turns null if that window is destroyed meanwhile. If this window is
    // still the registered instance after unloading, the caller is not brought forward.
    Unload();
    if (caller && Forms::instance<ExportWindow>() != this)
        Forms::bringToFront(caller);
}

// Climbs from the source grid through its parents to the nearest Form; null when there is no grid
// or no Form above it.
Form* ExportWindow::callerWindow() const
{
    for (QWidget* w = m_source; w; w = w->parentWidget())
        if (auto* f = qobject_cast<Form*>(w))
            return f;
    return nullptr;
}

// A click only ever sets the mark, so repeating it changes nothing; removing it is left to the
// double click. Columns without a header are refused, which keeps them out of the export.
void ExportWindow::chooseClickedColumn()
{
    const int c = columnGrid->Col();
    if (c < 0 || c >= m_columns.size() || !m_columns[c].offered)
        return;
    m_columns[c].chosen = true;
    m_columns[c].clicked = true;
    updateActions();
}

void ExportWindow::dropClickedColumn()
{
    const int c = columnGrid->Col();
    if (c < 0 || c >= m_columns.size())
        return;
    // The clicked flag stays, so the column keeps its centred alignment if it is chosen again. No
    // test for offered is needed, since a column not offered is never chosen.
    m_columns[c].chosen = false;
    updateActions();
}
