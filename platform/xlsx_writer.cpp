/*
 * Writes an xlsx workbook through libxlsxwriter into a temporary file beside the target, and
 * renames it over the target once the library has closed it without error. The calls run in the
 * order open(), addSheet(), cell writes, close(); writes go to the sheet added last. Failures
 * return false, or a null format, and leave a text in m_error. A workbook that is still open when
 * the writer is destroyed or opened again is thrown away together with its temporary file. Rows
 * and columns count from 0.
 */
#include "platform/xlsx_writer.h"
#include "platform/db_files.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>
#include <xlsxwriter.h>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace {
QString rangeText()
{
    return QStringLiteral("超出工作表的范围（最多%1行、%2列）").arg(XlsxWriter::maxRows).arg(XlsxWriter::maxCols);
}

// HGeneral ends in the default branch, which sets no alignment.
uint8_t hAlignCode(XlsxCellStyle::HAlign a)
{
    switch (a) {
    case XlsxCellStyle::HLeft: return LXW_ALIGN_LEFT;
    case XlsxCellStyle::HCenter: return LXW_ALIGN_CENTER;
    case XlsxCellStyle::HRight: return LXW_ALIGN_RIGHT;
    default: return LXW_ALIGN_NONE;
    }
}

uint8_t vAlignCode(XlsxCellStyle::VAlign a)
{
    switch (a) {
    case XlsxCellStyle::VTop: return LXW_ALIGN_VERTICAL_TOP;
    case XlsxCellStyle::VCenter: return LXW_ALIGN_VERTICAL_CENTER;
    default: return LXW_ALIGN_NONE;
    }
}
}

// Reads a text that is a number as a whole, independent of the locale: " +12.5 " gives 12.5, while
// "1,234", "12abc" and a blank text give false. `value` is written on success alone, so a caller's
// earlier value survives a failure.
bool parseSheetNumber(QStringView text, double& value)
{
    // Trim, then copy to a small ASCII buffer: anything else is no number anyway.
    qsizetype b = 0, e = text.size();
    while (b < e && text[b].isSpace())
        ++b;
    while (e > b && text[e - 1].isSpace())
        --e;
    // The limit of 64 characters matches the buffer, which keeps one byte more for the terminator.
    if (b == e || e - b > 64)
        return false;
    char buf[65] = {};
    qsizetype n = 0;
    for (qsizetype i = b; i < e; ++i) {
        const char16_t u = text[i].unicode();
        if (u > 0x7f)
            return false;
        buf[n++] = char(u);
    }
    const char* first = buf;
    const char* last = buf + n;
    // std::from_chars takes a leading minus but no plus, so the plus is stepped over; a lone "+"
    // then leaves nothing to read.
    if (*first == '+')
        ++first;
    if (first == last)
        return false;
    double v = 0;
    const auto [ptr, ec] = std::from_chars(first, last, v, std::chars_format::general);
    // The conversion stops at the first character it cannot use, so ptr must have reached the end.
    // It also reads "inf" and "nan", which a cell cannot hold as a number, hence the finite test;
    // "1e999" fails through ec.
    if (ec != std::errc() || ptr != last || !std::isfinite(v))
        return false;
    value = v;
    return true;
}

XlsxWriter::XlsxWriter() = default;

// After a successful close() no workbook is held, so discard() does nothing and the finished file
// stays.
XlsxWriter::~XlsxWriter() { discard(); }

// Gives the first rule the name breaks, as a text for the user, or an empty string when it breaks
// none of them. Whether the name is already taken in the workbook is not looked at here.
QString XlsxWriter::sheetNameProblem(const QString& name)
{
    if (name.trimmed().isEmpty())
        return QStringLiteral("工作表名称不能为空");
    // size() counts UTF-16 units, so a character outside the basic plane, such as an emoji, counts
    // as two.
    if (name.size() > 31)
        return QStringLiteral("工作表名称不能超过31个字符");
    for (const QChar c : name)
        if (QStringLiteral("[]:*?/\\").contains(c))
            return QStringLiteral("工作表名称不能包含以下字符：[ ] : * ? / \\");
    if (name.startsWith('\'') || name.endsWith('\''))
        return QStringLiteral("工作表名称不能以单引号开头或结尾");
    // Excel reserves this name, in upper or lower case.
    if (name.compare(QStringLiteral("History"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("工作表名称不能为History");
    return {};
}

// Returns false so that callers can write `return fail(...)`. A later success does not clear the
// text; open() does.
bool XlsxWriter::fail(const QString& text)
{
    m_error = text;
    return false;
}

// Turns a library result into true, or false with a text. `row` and `col` are the position tried,
// since the library reports a position outside the sheet and a row already streamed out by the
// same error code.
bool XlsxWriter::check(int err, int row, int col)
{
    if (err == LXW_NO_ERROR)
        return true;
    if (err == LXW_ERROR_WORKSHEET_INDEX_OUT_OF_RANGE) {
        // A position inside the limits leaves the streamed row as the cause. Users count rows from
        // 1, so row 0 is named as 1 in the message.
        if (row >= maxRows || col >= maxCols || row < 0 || col < 0)
            return fail(rangeText());
        // Constant-memory mode: the row was already streamed out.
        return fail(QStringLiteral("第%1行已写出，不能再写入").arg(row + 1));
    }
    return fail(QString::fromUtf8(lxw_strerror(lxw_error(err))));
}

// The target is examined before anything is created, and a file already there is left alone until
// close() renames over it. Workbooks still open from an earlier call are dropped first.
bool XlsxWriter::open(const QString& path, const Options& options)
{
    discard();
    m_error.clear();
    const QFileInfo target(path);
    const QFileInfo dir(target.absolutePath());
    if (target.fileName().isEmpty())
        return fail(QStringLiteral("没有文件名"));
    if (!dir.isDir())
        return fail(QStringLiteral("文件夹不存在：%1").arg(QDir::toNativeSeparators(dir.filePath())));
    // The folder itself must be writable, because the temporary file is created in it and renamed
    // within it.
    if (!dir.isWritable())
        return fail(QStringLiteral("没有写入权限：%1").arg(QDir::toNativeSeparators(dir.filePath())));
    if (target.isDir())
        return fail(QStringLiteral("同名的文件夹已存在：%1").arg(QDir::toNativeSeparators(target.absoluteFilePath())));

    // Replacing it would overwrite the database and cut its locks.
    if (DatabaseFiles::isDatabaseFile(target.absoluteFilePath()))
        return fail(QStringLiteral("“%1”是本程序的数据库文件，不能写入").arg(QDir::toNativeSeparators(target.absoluteFilePath())));

    m_path = target.absoluteFilePath();
    // The same folder keeps the rename inside one file system. "report.xlsx" becomes something
    // like ".report.xlsx.1a2b3c4d.part", with a fresh random part at each open().
    m_tempPath = dir.absoluteFilePath() + "/." + target.fileName() + "."
        + QUuid::createUuid().toString(QUuid::Id128).left(8) + ".part";
    const QByteArray file = QFile::encodeName(m_tempPath);
    // The workbook is the user's alone from its first byte: the library writes into this file
    // and keeps its mode, and the rename keeps it for the target.
    const int fd = ::open(file.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    // O_EXCL makes this fail if the name already exists, so no other file is taken over.
    if (fd < 0)
        return fail(QStringLiteral("无法写入文件：%1").arg(QDir::toNativeSeparators(m_path)));
    ::close(fd);
    lxw_workbook_options o = {};
    // In constant-memory mode a row is streamed out once a later one is begun, so rows have to be
    // written from top to bottom.
    o.constant_memory = options.constantMemory ? LXW_TRUE : LXW_FALSE;
    m_book = workbook_new_opt(file.constData(), &o);
    if (!m_book) {
        QFile::remove(m_tempPath);
        return fail(QStringLiteral("无法创建工作簿"));
    }
    return true;
}

bool XlsxWriter::addSheet(const QString& name)
{
    if (!m_book)
        return fail(QStringLiteral("工作簿未打开"));
    const QString problem = sheetNameProblem(name);
    if (!problem.isEmpty())
        return fail(problem);
    const QByteArray n = name.toUtf8();
    // The library makes its own checks as well and returns null, for example for a name already
    // used in this workbook.
    m_sheet = workbook_add_worksheet(m_book, n.constData());
    if (!m_sheet)
        return fail(QStringLiteral("无法添加工作表：%1").arg(name));
    return true;
}

// Equal styles share one library format, found by a linear search, so a workbook holds no
// duplicates of it. The pointer belongs to the workbook and must not be used after close() or
// discard(). Null means that no workbook is open.
XlsxWriter::Format XlsxWriter::format(const XlsxCellStyle& style)
{
    for (const auto& [s, f] : m_formats)
        if (s == style)
            return f;
    if (!m_book) {
        fail(QStringLiteral("工作簿未打开"));
        return nullptr;
    }
    lxw_format* f = workbook_add_format(m_book);
    if (!style.numberFormat.isEmpty())
        format_set_num_format(f, style.numberFormat.toUtf8().constData());
    if (!style.fontName.isEmpty())
        format_set_font_name(f, style.fontName.toUtf8().constData());
    // A size of 0 or less, like an empty font name or number format, keeps the library's default.
    if (style.fontSize > 0)
        format_set_font_size(f, style.fontSize);
    if (style.bold)
        format_set_bold(f);
    if (style.hAlign != XlsxCellStyle::HGeneral)
        format_set_align(f, hAlignCode(style.hAlign));
    if (style.vAlign != XlsxCellStyle::VBottom)
        format_set_align(f, vAlignCode(style.vAlign));
    if (style.border)
        format_set_border(f, LXW_BORDER_THIN);
    m_formats.emplace_back(style, f);
    return f;
}

bool XlsxWriter::setColumnWidth(int col, double width)
{
    if (!m_sheet)
        return fail(QStringLiteral("没有工作表"));
    if (col < 0 || col >= maxCols)
        return fail(rangeText());
    // Row 0 is a placeholder for check(), as a column width has no row.
    return check(worksheet_set_column(m_sheet, lxw_col_t(col), lxw_col_t(col), width, nullptr), 0, col);
}

bool XlsxWriter::setRow(int row, double height, Format f)
{
    if (!m_sheet)
        return fail(QStringLiteral("没有工作表"));
    if (row < 0 || row >= maxRows)
        return fail(rangeText());
    return check(worksheet_set_row(m_sheet, lxw_row_t(row), height, f), row, 0);
}

// Converts to a zero-terminated text in m_buffer. The pointer holds until the next call, which
// overwrites the buffer or may move it by growing. Text beyond maxTextLength is cut without an
// error.
const char* XlsxWriter::utf8(QStringView text)
{
    if (text.size() > maxTextLength)
        text = text.first(maxTextLength);
    // One buffer for the life of the writer: it only grows, so writing a cell allocates
    // nothing of ours.
    const size_t need = size_t(m_encoder.requiredSpace(text.size())) + 1;
    // requiredSpace() is an upper bound for the encoded length, so appendToBuffer() cannot run
    // past the end; the extra byte counted in `need` is for the terminator.
    if (m_buffer.size() < need)
        m_buffer.resize(std::max(need, size_t(256)));
    char* end = m_encoder.appendToBuffer(m_buffer.data(), text);
    *end = '\0';
    return m_buffer.data();
}

bool XlsxWriter::writeText(int row, int col, QStringView text, Format f)
{
    return writeUtf8(row, col, utf8(text), f);
}

bool XlsxWriter::writeUtf8(int row, int col, const char* text, Format f)
{
    if (!m_sheet)
        return fail(QStringLiteral("没有工作表"));
    // Negative values are caught before the casts below, which would turn them into large unsigned
    // ones.
    if (row < 0 || col < 0)
        return fail(rangeText());
    // An empty text has nothing to store, but a format such as a border must still show, so a
    // formatted blank is written. Without a format the cell is left out and the call succeeds.
    if (!*text)
        return f ? writeBlank(row, col, f) : true;
    return check(worksheet_write_string(m_sheet, lxw_row_t(row), lxw_col_t(col), text, f), row, col);
}

bool XlsxWriter::writeNumber(int row, int col, double value, Format f)
{
    if (!m_sheet)
        return fail(QStringLiteral("没有工作表"));
    if (row < 0 || col < 0)
        return fail(rangeText());
    return check(worksheet_write_number(m_sheet, lxw_row_t(row), lxw_col_t(col), value, f), row, col);
}

bool XlsxWriter::writeBlank(int row, int col, Format f)
{
    if (!m_sheet)
        return fail(QStringLiteral("没有工作表"));
    if (row < 0 || col < 0)
        return fail(rangeText());
    // The library skips a blank that has no format, so `f` is what makes this call leave a cell
    // behind.
    return check(worksheet_write_blank(m_sheet, lxw_row_t(row), lxw_col_t(col), f), row, col);
}

// Records a merge without touching the cells; their contents and formats come from separate
// writes. All four bounds are inclusive, and the area must not share a cell with one already
// marked on the current sheet.
bool XlsxWriter::markMerged(int firstRow, int firstCol, int lastRow, int lastCol)
{
    if (!m_sheet)
        return fail(QStringLiteral("没有工作表"));
    if (firstRow > lastRow || firstCol > lastCol)
        return fail(QStringLiteral("合并区域无效"));
    if (firstRow < 0 || firstCol < 0 || lastRow >= maxRows || lastCol >= maxCols)
        return fail(rangeText());
    if (firstRow == lastRow && firstCol == lastCol)
        return fail(QStringLiteral("合并区域只有一个单元格"));
    // The library's counter has 16 bits; one more would wrap it to 0.
    if (m_sheet->merged_range_count == UINT16_MAX)
        return fail(QStringLiteral("合并区域过多"));
    lxw_merged_range* r = nullptr;
    STAILQ_FOREACH(r, m_sheet->merged_ranges, list_pointers)
    {
        // Two areas overlap when both their rows and their columns do. Rows 0-1, columns 0-2
        // against a new area of rows 1-3, columns 2-4: 0 <= 3, 1 <= 1, 0 <= 4 and 2 <= 2 hold, so
        // they share the cell at row 1, column 2.
        if (int(r->first_row) <= lastRow && firstRow <= int(r->last_row) && int(r->first_col) <= lastCol
            && firstCol <= int(r->last_col))
            return fail(QStringLiteral("合并区域重叠"));
    }
    // libxlsxwriter's merge call also writes every cell of the area and therefore refuses
    // areas reaching back over streamed rows; the merge itself is only this list entry,
    // which the library writes out and frees with the sheet.
    auto* range = static_cast<lxw_merged_range*>(calloc(1, sizeof(lxw_merged_range)));
    // The entry comes from calloc() and not `new`, because the library releases it with free().
    if (!range)
        return fail(QStringLiteral("内存不足"));
    range->first_row = lxw_row_t(firstRow);
    range->last_row = lxw_row_t(lastRow);
    range->first_col = lxw_col_t(firstCol);
    range->last_col = lxw_col_t(lastCol);
    STAILQ_INSERT_TAIL(m_sheet->merged_ranges, range, list_pointers);
    // The count has to stay in step with the list, and the limit test above relies on it.
    ++m_sheet->merged_range_count;
    return true;
}

// Forgets the pointers and frees nothing: workbook_close() has already freed the workbook with its
// sheets and formats. Cached formats must go too, or format() would hand out dangling pointers for
// the next workbook.
void XlsxWriter::release()
{
    m_book = nullptr;
    m_sheet = nullptr;
    m_formats.clear();
}

bool XlsxWriter::close()
{
    if (!m_book)
        return fail(QStringLiteral("工作簿未打开"));
    // A workbook needs at least one sheet, so an empty one gets a default.
    if (!m_sheet && !addSheet(QStringLiteral("Sheet1"))) {
        discard();
        return false;
    }
    const lxw_error err = workbook_close(m_book);
    // workbook_close() frees the workbook even when it fails, so the pointers are dropped before
    // the error is looked at.
    release();
    if (err != LXW_NO_ERROR) {
        QFile::remove(m_tempPath);
        if (err == LXW_ERROR_CREATING_XLSX_FILE || err == LXW_ERROR_CREATING_TMPFILE)
            return fail(QStringLiteral("无法写入文件：%1").arg(QDir::toNativeSeparators(m_path)));
        return fail(QString::fromUtf8(lxw_strerror(err)));
    }
    // rename() replaces an existing target in one step.
    if (std::rename(QFile::encodeName(m_tempPath).constData(), QFile::encodeName(m_path).constData()) != 0) {
        // The former target is still in place after a failed rename; the temporary file alone is
        // removed.
        QFile::remove(m_tempPath);
        return fail(QStringLiteral("无法替换文件：%1").arg(QDir::toNativeSeparators(m_path)));
    }
    return true;
}

// Ends an unfinished workbook without touching the target. With none open it does nothing, so it
// can be called repeatedly.
void XlsxWriter::discard()
{
    if (!m_book)
        return;
    // The library has no way to drop a workbook: close it into the temporary file and
    // remove that.
    workbook_close(m_book);
    release();
    QFile::remove(m_tempPath);
}
