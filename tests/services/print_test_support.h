/*
 * Carries a print test from database rows to the finished PDF. The tables and formats are written
 * through the global connection, so that has to be open first, and a format goes in before its
 * items because they refer to its id. After printing, a job can be checked from two sides: through
 * the operations the printer recorded, or through the PDF itself, read with the command-line tools
 * pdftotext and pdfinfo, which must be installed.
 */
#pragma once
// Shared pieces of the print tests: fixture tables, formats in the database, reading jobs back.
#include "platform/db.h"
#include "platform/printer.h"
#include "platform/schema.h"
#include "services/print_format.h"
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>

namespace printtest {

// A header table and a list table to print from.
inline void createDocumentTables()
{
    applyScript(gConn,
                "CREATE TABLE 测试单 (ID AUTOID, 编号 VARCHAR(20), 名称 VARCHAR(50), 说明 TEXT, 日期 DATETIME);\n"
                "CREATE TABLE 测试明细 (ID AUTOID, 单号 VARCHAR(20), 品名 VARCHAR(50), 金额 MONEY, 备注 VARCHAR(50));\n",
                true);
}

// The number ties the rows together: 编号 of the header equals 单号 of its list rows. Name 甲单 with 2
// lines gives 甲单第1项 and 甲单第2项; 0 lines gives a header alone.
inline void addDocument(const QString& no, const QString& name, int lines, double amount = 10)
{
    gConn.insert("测试单", {{"编号", no}, {"名称", name}, {"说明", "说明" + no}, {"日期", QDateTime(QDate(2026, 12, 1), QTime(8, 30))}});
    for (int i = 1; i <= lines; ++i)
        gConn.insert("测试明细", {{"单号", no}, {"品名", QString("%1第%2项").arg(name).arg(i)}, {"金额", amount}});
}

inline PrintItem item(const QString& kind, double T, double L, double W = 0, double H = 0, const QString& content = {},
                      const QString& fs = {}, int align = 0)
{
    PrintItem it;
    it.类别 = kind;
    it.名称 = kind;
    it.T = T;
    it.L = L;
    it.W = W;
    it.H = H;
    it.内容 = content;
    it.FormatString = fs;
    it.对齐 = align;
    it.字体 = "宋体";
    return it;
}

// The second point goes into W and H as it is, not as an extent: (10, 20) to (60, 20) gives L 10,
// T 20, W 60, H 20. Style and width replace the font name and size.
inline PrintItem line(const QString& kind, double x1, double y1, double x2, double y2, const QString& style = "1",
                      const QString& width = "1")
{
    PrintItem it = item(kind, y1, x1, x2, y2);
    it.字体 = style;
    it.字号 = width;
    return it;
}

// The returned id is what insertItem() takes as formatId. The paper size is constant here and not
// read from f.
inline qint64 insertFormat(const PrintFormat& f)
{
    return gConn.insert("自定义打印格式", {{"格式名称", f.格式名称}, {"使用部门", f.使用部门}, {"窗体名称", f.窗体名称},
                                           {"Sql", f.Sql}, {"LSql", f.LSql}, {"头部", f.头部}, {"列表", f.列表},
                                           {"底部", f.底部}, {"PaperHeight", 297.0}, {"PaperWidth", 210.0}});
}

inline void insertItem(qint64 formatId, const PrintItem& it)
{
    gConn.insert("自定义打印格式详细",
                 {{"格式ID", int(formatId)}, {"类别", it.类别}, {"名称", it.名称}, {"T", it.T}, {"L", it.L}, {"W", it.W},
                  {"H", it.H}, {"字体", it.字体}, {"字号", it.字号}, {"粗体", int(it.粗体)}, {"斜体", int(it.斜体)},
                  {"下划线", int(it.下划线)}, {"删除线", int(it.删除线)}, {"换行", int(it.换行)}, {"行间距", it.行间距},
                  {"FormatString", it.FormatString}, {"对齐", it.对齐}, {"内容", it.内容}});
}

inline QList<PrintOp> opsOfJob(const Printer& p, int job)
{
    QList<PrintOp> out;
    for (const PrintOp& op : p.ops())
        if (op.job == job)
            out << op;
    return out;
}

// Matches the whole text; a value printed inside a longer string is not found.
inline QList<PrintOp> textsWith(const QList<PrintOp>& ops, const QString& text)
{
    QList<PrintOp> out;
    for (const PrintOp& op : ops)
        if (op.kind == PrintOp::Text && op.text == text)
            out << op;
    return out;
}

// A program that cannot be started gives an empty string, so callers see missing output and no
// separate error.
inline QString run(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The text of a PDF as laid out, page by page. The CJK fonts map some characters to their
// radical forms (⼈ for 人): compatibility forms are folded back.
inline QStringList pdfPages(const QString& file)
{
    // Folding also turns full-width signs such as ： into plain ones, so expected texts need the
    // folded form.
    QStringList pages = run("pdftotext", {"-layout", file, "-"}).normalized(QString::NormalizationForm_KC).split('\f');
    // pdftotext ends each page with a form feed, so two pages split into three pieces, the last
    // one empty.
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

// Gives -1 when pdfinfo reports no page count, which no real count can equal.
inline int pdfPageCount(const QString& file)
{
    const auto m = QRegularExpression("Pages:\\s+(\\d+)").match(run("pdfinfo", {file}));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

inline QString pdfPageSize(const QString& file)
{
    const auto m = QRegularExpression("Page size:\\s+([0-9.]+ x [0-9.]+)").match(run("pdfinfo", {file}));
    return m.hasMatch() ? m.captured(1) : QString();
}

}
