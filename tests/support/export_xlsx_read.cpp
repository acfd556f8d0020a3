/*
 * Reads an .xlsx package back into plain structures: the needed XML parts are pulled out of the
 * zip into memory, the archive is closed, and only then are they parsed. Shared strings are
 * collected before the sheet's cells, which refer to them by index, while a cell keeps its style
 * as an index into the styles list. A failure returns early with the reason in error; ok turns
 * true only at the very end.
 */
#include "support/export_xlsx_read.h"
#include <QFile>
#include <pugixml.hpp>
#include <zip.h>

namespace {
// True only when the whole uncompressed entry arrived: the count read must equal the size the
// archive states, so a short read or the -1 of a failed one gives false.
bool readEntry(zip_t* z, const char* name, QByteArray& out)
{
    zip_stat_t st;
    if (zip_stat(z, name, 0, &st) != 0)
        return false;
    zip_file_t* f = zip_fopen(z, name, 0);
    if (!f)
        return false;
    out.resize(qsizetype(st.size));
    const zip_int64_t n = zip_fread(f, out.data(), st.size);
    zip_fclose(f);
    return n == zip_int64_t(st.size);
}

QString allText(const pugi::xml_node& n)
{
    // A shared or inline string: its <t>, or the <t> of every run.
    if (auto t = n.child("t"))
        return QString::fromUtf8(t.text().get());
    // Formatted text is split into runs, which are joined in order: runs "Net " and "total" give
    // "Net total".
    QString s;
    for (auto r : n.children("r"))
        s += QString::fromUtf8(r.child("t").text().get());
    return s;
}

// Names for formats a workbook may use by id without declaring them. An id not listed here shows
// as its number, so 14 becomes "#14".
QString builtinFormat(int id)
{
    switch (id) {
    case 0: return "General";
    case 1: return "0";
    case 2: return "0.00";
    case 49: return "@";
    default: return QString("#%1").arg(id);
    }
}
}

XlsxRead readXlsx(const QString& path)
{
    XlsxRead book;
    int err = 0;
    zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &err);
    if (!z) {
        book.error = "cannot open " + path;
        return book;
    }
    QByteArray workbook, sheet, shared, styles;
    const bool have = readEntry(z, "xl/workbook.xml", workbook) && readEntry(z, "xl/worksheets/sheet1.xml", sheet)
        && readEntry(z, "xl/styles.xml", styles);
    // Kept out of `have`, as a workbook with no shared strings may lack this part; `shared` then
    // stays empty and its parsing is skipped.
    readEntry(z, "xl/sharedStrings.xml", shared);
    zip_close(z);
    if (!have) {
        book.error = "parts missing";
        return book;
    }

    pugi::xml_document wb, ws, ss, st;
    if (!wb.load_buffer(workbook.constData(), workbook.size()) || !ws.load_buffer(sheet.constData(), sheet.size())
        || !st.load_buffer(styles.constData(), styles.size())) {
        book.error = "bad xml";
        return book;
    }
    for (auto s : wb.child("workbook").child("sheets").children("sheet"))
        book.sheetNames << QString::fromUtf8(s.attribute("name").value());

    QStringList sharedStrings;
    if (!shared.isEmpty() && ss.load_buffer(shared.constData(), shared.size()))
        for (auto si : ss.child("sst").children("si"))
            sharedStrings << allText(si);

    // Styles: number formats, fonts, borders, then the cell formats that combine them.
    QMap<int, QString> numFmts;
    auto ssRoot = st.child("styleSheet");
    for (auto f : ssRoot.child("numFmts").children("numFmt"))
        numFmts[f.attribute("numFmtId").as_int()] = QString::fromUtf8(f.attribute("formatCode").value());
    QVector<QPair<double, bool>> fonts;
    for (auto f : ssRoot.child("fonts").children("font"))
        fonts.append({f.child("sz").attribute("val").as_double(), bool(f.child("b"))});
    QVector<bool> borders;
    for (auto b : ssRoot.child("borders").children("border")) {
        bool all = true;
        for (const char* side : {"left", "right", "top", "bottom"})
            all = all && QString(b.child(side).attribute("style").value()) == "thin";
        borders.append(all);
    }
    for (auto xf : ssRoot.child("cellXfs").children("xf")) {
        XlsxStyleRead s;
        const int nf = xf.attribute("numFmtId").as_int();
        // A format code declared in the workbook wins over the built-in name for the same id.
        s.numberFormat = numFmts.contains(nf) ? numFmts[nf] : builtinFormat(nf);
        const int fi = xf.attribute("fontId").as_int();
        if (fi < fonts.size()) {
            s.fontSize = fonts[fi].first;
            s.bold = fonts[fi].second;
        }
        const int bi = xf.attribute("borderId").as_int();
        s.border = bi < borders.size() && borders[bi];
        s.hAlign = QString::fromUtf8(xf.child("alignment").attribute("horizontal").value());
        s.vAlign = QString::fromUtf8(xf.child("alignment").attribute("vertical").value());
        book.styles.append(s);
    }

    auto root = ws.child("worksheet");
    for (auto c : root.child("cols").children("col")) {
        // One col element covers a 1-based, inclusive span of columns: min 2 and max 4 fill the
        // 0-based keys 1, 2 and 3.
        for (int i = c.attribute("min").as_int(); i <= c.attribute("max").as_int(); ++i) {
            book.widths[i - 1] = c.attribute("width").as_double();
            book.hidden[i - 1] = c.attribute("hidden").as_bool();
        }
    }
    for (auto row : root.child("sheetData").children("row")) {
        // Rows without cells count too, so a row that only sets a height can be the last.
        book.lastRow = qMax(book.lastRow, row.attribute("r").as_int());
        for (auto c : row.children("c")) {
            XlsxCellRead cell;
            cell.style = c.attribute("s").as_int();
            // The type tells where the text lies: inside the cell, in the shared list by index (an
            // index past its end gives an empty text), or in the value itself.
            const QString t = c.attribute("t").value();
            if (t == "inlineStr")
                cell.text = allText(c.child("is"));
            else if (t == "s")
                cell.text = sharedStrings.value(c.child("v").text().as_int());
            else if (t == "str")
                cell.text = QString::fromUtf8(c.child("v").text().get());
            else if (c.child("v")) {
                // The text as stored is kept beside the number, so a test can compare either.
                cell.isNumber = true;
                cell.number = c.child("v").text().as_double();
                cell.text = QString::fromUtf8(c.child("v").text().get());
            }
            // A cell with a style but no value is stored too, so has() is true for it while its
            // text is empty.
            book.cells.insert(QString::fromUtf8(c.attribute("r").value()), cell);
        }
    }
    for (auto m : root.child("mergeCells").children("mergeCell"))
        book.merges << QString::fromUtf8(m.attribute("ref").value());
    book.ok = true;
    return book;
}
