#include "services/print_engine.h"
#include "app/db_errors.h"
#include "app/money.h"
#include "platform/clock.h"
#include "platform/db.h"
#include "platform/printer.h"
#include "platform/vb.h"
#include "widgets/number_text.h"
#include <QColor>
#include <QRegularExpression>
#include <cmath>

namespace {

QString numberText(double v)
{
    if (v == 0)
        return QStringLiteral("0");
    return QString::number(v, 'g', 15);
}

// Column positions of names in a result; a name the query does not return is a format error.
QList<int> columnsOf(const RecordSet& rs, const QStringList& names)
{
    QList<int> cols;
    for (const QString& n : names) {
        const int c = rs.column(n);
        if (c < 0)
            throw PrintError(QStringLiteral("打印格式的查询结果中没有列“%1”。").arg(n));
        cols << c;
    }
    return cols;
}

// A stored query runs in a transaction that may only read. A query that tries to write (a function
// that writes, a setting that would make the transaction writable) is stopped there and not run:
// it is the format's query that is refused, not the database. So is a query the database cannot
// run as written (a syntax error, a table or function the read-only login may not use, the time
// limit reached): trying again never helps, the format and its query are named. A failure of the
// database itself (a lost connection, a lock) is told as such.
RecordSet runStoredQuery(const PrintFormat& format, const QString& which, const QString& sql, const QVariantList& params)
{
    const StoredQueryLimits limits;
    try {
        return gConn.queryReadOnly(sql, params, limits);
    } catch (const DbError& e) {
        const QString code = e.nativeCode();
        const QString lead = storedQueryLead(format.格式名称, which);
        // 25006: a write in a read-only transaction; 25001: its mode changed once it ran.
        if (code == QStringLiteral("25006") || code == QStringLiteral("25001"))
            throw PrintError(lead + QStringLiteral("（查询要写入数据库）：只允许只读的SELECT语句。"));
        // 57014: the server's statement time limit; 9: SQLite's stop at the time limit.
        const bool late = code == QStringLiteral("57014") || code == QStringLiteral("9");
        if (!late && (e.kind() != DbErrorKind::Other || e.hasProgramText()))
            throw;
        QString why = QStringLiteral("查询语句有错误");
        if (late)
            why = QStringLiteral("查询超过%1秒，已停止").arg(limits.seconds);
        else if (code == QStringLiteral("42501"))
            why = QStringLiteral("只读数据库用户不能使用查询中的表或函数");
        // The driver's text goes to the log; the user is told about the format.
        logDbFailure(e);
        throw PrintError(lead + "（" + why + QStringLiteral("）：请检查打印格式中的查询语句；问题仍在时请告诉系统管理员。"));
    }
}

double numericValue(const QVariant& v, const QString& column)
{
    if (v.isNull())
        return 0;
    if (v.typeId() == QMetaType::QString) {
        const QString s = v.toString().trimmed();
        if (s.isEmpty())
            return 0;
        bool ok = false;
        const double d = s.toDouble(&ok);
        if (!ok)
            throw PrintError(QStringLiteral("列“%1”的值“%2”不是数字，不能合计。").arg(column, s));
        return d;
    }
    bool ok = false;
    const double d = v.toDouble(&ok);
    if (!ok)
        throw PrintError(QStringLiteral("列“%1”的值不是数字，不能合计。").arg(column));
    return d;
}

template <class T> const T* lookup(const QStringList& names, const QList<T>& values, const QString& name)
{
    if (name.isEmpty())
        return nullptr;
    const int i = names.indexOf(name);
    return i < 0 ? nullptr : &values[i];
}

bool isBottom(const QString& kind) { return kind.contains(QStringLiteral("底部")); }

}

QString printValueText(const QVariant& v)
{
    if (v.isNull())
        return QString();
    switch (v.typeId()) {
    case QMetaType::QDateTime: {
        const QDateTime t = v.toDateTime();
        return t.time() == QTime(0, 0) ? t.toString("yyyy-MM-dd") : t.toString("yyyy-MM-dd HH:mm:ss");
    }
    case QMetaType::QDate:
        return v.toDate().toString("yyyy-MM-dd");
    case QMetaType::Double:
    case QMetaType::Float:
        // Every digit a stored amount holds (a large one too), never an exponent form.
        return std::isfinite(v.toDouble()) ? widgets::amountText(v) : numberText(v.toDouble());
    default:
        return v.toString();
    }
}

int listRowsPerPage(double pageHeight, double head, double row, double bottom)
{
    const int band = int(vb::RoundHalfEven(pageHeight - head - bottom));
    const int pitch = int(vb::RoundHalfEven(row));
    if (pitch <= 0)
        return 0;
    return band / pitch - 1;
}

QImage 显示图片(const QString& picture, double widthTwips, double heightTwips)
{
    const int w = int(std::lround(widthTwips / 15.0));
    const int h = int(std::lround(heightTwips / 15.0));
    if (w <= 0 || h <= 0)
        return QImage();
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(Qt::white);
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\n"));
    const QStringList rows = picture.split(lineBreak);
    for (int y = 0; y < rows.size() - 2 && y < h; ++y) {
        const QStringList cells = rows[y].split(' ');
        for (int x = 0; x < cells.size() - 1 && x < w; ++x) {
            const double v = vb::Val(cells[x]);
            if (v < 0)
                continue;
            const qint64 c = qint64(vb::RoundHalfEven(v));
            img.setPixel(x, y, qRgb(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)));
        }
    }
    return img;
}

PrintEngine::PrintEngine(Printer& printer, PrintFormat format, QList<PrintItem> items)
    : m_p(printer), m_f(std::move(format)), m_items(std::move(items))
{
}

void PrintEngine::applyFont(const PrintItem& it)
{
    double size = 9;
    const QString s = it.字号.trimmed();
    if (!s.isEmpty()) {
        bool ok = false;
        size = s.toDouble(&ok);
        if (!ok || size <= 0)
            throw PrintError(QStringLiteral("打印项目“%1”的字号“%2”不是数字。").arg(it.名称, it.字号));
    }
    m_p.FontName = it.字体;
    m_p.FontSize = size;
    m_p.FontBold = it.粗体;
    m_p.FontItalic = it.斜体;
    m_p.FontUnderline = it.下划线;
    m_p.FontStrikethru = it.删除线;
}

void PrintEngine::printAligned(const PrintItem& it, const QString& text, double y)
{
    if (text.isEmpty())
        return;
    const double w = m_p.TextWidth(text);
    m_p.CurrentX = it.对齐 == 1 ? it.L + it.W - w : it.对齐 == 2 ? it.L + (it.W - w) / 2 : it.L;
    m_p.CurrentY = y;
    m_p.Print(text);
}

void PrintEngine::printNumber(const PrintItem& it, double value, double y)
{
    // A number prints with the place of its sign in front; alignment measures the digits.
    const QString digits = numberText(value);
    const double w = m_p.TextWidth(digits);
    m_p.CurrentX = it.对齐 == 1 ? it.L + it.W - w : it.对齐 == 2 ? it.L + (it.W - w) / 2 : it.L;
    m_p.CurrentY = y;
    m_p.Print(value < 0 ? digits : " " + digits);
}

namespace {

// A text on one line: its line breaks as blanks.
QString oneLine(const QString& value)
{
    static const QRegularExpression lineBreaks(QStringLiteral("[\r\n]+"));
    QString text = value;
    return text.replace(lineBreaks, QStringLiteral(" "));
}

// The lines of a wrapped value: a piece goes out with the character that reached the width, as the
// stored formats were laid out for; a source line that ends with a full piece, and an empty
// source line, each leave a blank line (an empty text).
QStringList wrappedLines(Printer& p, const QString& value, double width)
{
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\n"));
    QStringList out;
    for (const QString& line : value.split(lineBreak)) {
        QString piece;
        for (const QChar ch : line) {
            piece += ch;
            if (p.TextWidth(piece) >= width) {
                out << piece;
                piece.clear();
            }
        }
        out << piece;
    }
    while (!out.isEmpty() && out.last().isEmpty())
        out.removeLast();
    return out;
}

// Horizontal extent and top of an item as it stands on the page.
struct Extent {
    double left, right, top;
};
Extent extentOf(const PrintItem& it, double dy)
{
    if (it.类别.endsWith(QStringLiteral("线段")))
        return {qMin(it.L, it.W), qMax(it.L, it.W), qMin(it.T, it.H) + dy};
    return {it.L, it.L + qMax(0.0, it.W), it.T + dy};
}


}

double PrintEngine::boxBottom(const PrintItem& it, double top) const
{
    const bool bottomBand = isBottom(it.类别);
    const double bandShift = m_pageHeight - m_f.底部;
    bool hasBottomBand = false;
    for (const PrintItem& o : m_items)
        hasBottomBand = hasBottomBand || isBottom(o.类别);
    double foot = bottomBand || !hasBottomBand ? m_pageHeight : bandShift;
    // The list band begins under the header.
    if (!bottomBand && !m_listFieldNames.isEmpty() && top < m_f.头部)
        foot = qMin(foot, m_f.头部);
    const double right = it.L + it.W;
    for (const PrintItem& o : m_items) {
        if (&o == &it || isBottom(o.类别) != bottomBand || o.类别.contains(QStringLiteral("列表"))
            || o.类别 == QStringLiteral("序号"))
            continue;
        const Extent e = extentOf(o, bottomBand ? bandShift : 0);
        const bool sharesWidth = e.left < right && it.L < qMax(e.right, e.left + 0.01);
        if (sharesWidth && e.top > top + 0.01)
            foot = qMin(foot, e.top);
    }
    return foot;
}

void PrintEngine::printWrapped(const PrintItem& it, const QString& value, double top, double bottom)
{
    if (value.isEmpty())
        return;
    const double designed = m_p.FontSize;
    const auto layOut = [&] { return wrappedLines(m_p, value, it.W); };
    const auto step = [&] {
        const double lineHeight = m_p.TextHeight(QStringLiteral("的"));
        return lineHeight + lineHeight * (it.行间距 - 1);
    };
    // Room is made by closing up the lines first, then by a smaller font.
    const FittedLines fitted = fitLines(m_p, bottom - top, it.W, layOut, step);
    const double pitch = fitted.pitch;
    double y = top;
    for (const QString& line : fitted.lines) {
        if (!line.isEmpty()) {
            m_p.CurrentX = it.L;
            m_p.CurrentY = y;
            m_p.Print(line);
        }
        y += pitch;
    }
    m_p.FontSize = designed;
}

void PrintEngine::drawLine(const QString& styleText, const QString& widthText, double x1, double y1, double x2, double y2)
{
    // Styles are stored counted from 1, widths as a factor of four printer pixels; an empty
    // or unknown style draws solid and a width below one pixel draws one pixel.
    const int style = int(vb::RoundHalfEven(vb::Val(styleText) - 1));
    const int width = int(vb::RoundHalfEven(vb::Val(widthText) * 4));
    m_p.DrawStyle = style >= 0 && style <= 6 ? style : 0;
    m_p.DrawWidth = width >= 1 ? width : 1;
    m_p.Line(x1, y1, x2, y2);
}

bool PrintEngine::打印(const PrintCondition& headerCond, const PrintCondition& listCond)
{
    m_pageHeight = m_p.ScaleHeight();
    QVariantList headerParams, listParams;
    for (const auto& [which, sql] : {std::pair{QStringLiteral("表头查询语句"), m_f.Sql}, std::pair{QStringLiteral("列表查询语句"), m_f.LSql}})
        if (const QString refused = storedQueryRefusal(m_f.格式名称, which, sql); !refused.isEmpty())
            throw PrintError(refused);
    const QString headerSql = m_f.Sql.trimmed().isEmpty() ? QString() : withCondition(m_f.Sql, headerCond, headerParams);
    const QString listSql = m_f.LSql.trimmed().isEmpty() ? QString() : withCondition(m_f.LSql, listCond, listParams);
    m_rowsPerPage = listSql.isEmpty() ? 0 : listRowsPerPage(m_pageHeight, m_f.头部, m_f.列表, m_f.底部);

    m_fieldNames.clear();
    m_bottomFieldNames.clear();
    m_fieldValues.clear();
    m_bottomFieldValues.clear();
    m_totalNames.clear();
    m_bottomTotalNames.clear();
    m_capitalNames.clear();
    m_bottomCapitalNames.clear();
    m_totals.clear();
    m_bottomTotals.clear();
    m_capitals.clear();
    m_bottomCapitals.clear();
    m_listItems.clear();
    m_vLines.clear();
    m_hLines.clear();
    m_listFieldNames.clear();
    m_listRows.clear();

    // Which columns the items need, and the list band's items and lines.
    const std::pair<const char*, QStringList*> namedKinds[] = {
        {"字段", &m_fieldNames},   {"底部字段", &m_bottomFieldNames}, {"合计", &m_totalNames},
        {"大写", &m_capitalNames}, {"底部合计", &m_bottomTotalNames}, {"底部大写", &m_bottomCapitalNames},
    };
    for (const PrintItem& it : m_items) {
        bool named = false;
        for (const auto& [kind, list] : namedKinds)
            if (it.类别 == QString::fromUtf8(kind)) {
                if (!it.内容.isEmpty())
                    *list << it.内容;
                named = true;
            }
        if (named)
            continue;
        if (it.类别 == QStringLiteral("列表线段")) {
            if (it.L == it.W)
                m_vLines << &it;
            else if (it.T == it.H)
                m_hLines << &it;
            // A slanted list line has no place in a row and is left out.
        } else if (it.类别.contains(QStringLiteral("列表")) || it.类别 == QStringLiteral("序号")) {
            m_listItems << &it;
            if (it.类别 == QStringLiteral("列表字段") && !it.内容.isEmpty())
                m_listFieldNames << it.内容;
        }
    }

    // Header values from the first row of the header query.
    if (!headerSql.isEmpty() && (!m_fieldNames.isEmpty() || !m_bottomFieldNames.isEmpty())) {
        const RecordSet rs = runStoredQuery(m_f, QStringLiteral("表头查询语句"), headerSql, headerParams);
        if (rs.isEmpty())
            return false;
        for (int c : columnsOf(rs, m_fieldNames))
            m_fieldValues << printValueText(rs.value(0, c));
        for (int c : columnsOf(rs, m_bottomFieldNames))
            m_bottomFieldValues << printValueText(rs.value(0, c));
    }

    // List rows and the totals over them, in one pass.
    const bool listRuns = !listSql.isEmpty()
        && (!m_listFieldNames.isEmpty() || !m_totalNames.isEmpty() || !m_capitalNames.isEmpty()
            || !m_bottomTotalNames.isEmpty() || !m_bottomCapitalNames.isEmpty());
    m_totals = QList<double>(m_totalNames.size(), 0.0);
    m_bottomTotals = QList<double>(m_bottomTotalNames.size(), 0.0);
    // Capitals read every digit: their amounts are added as the decimals stored, never as doubles.
    QList<QStringList> capitalAmounts(m_capitalNames.size()), bottomCapitalAmounts(m_bottomCapitalNames.size());
    if (listRuns) {
        const RecordSet rs = runStoredQuery(m_f, QStringLiteral("列表查询语句"), listSql, listParams);
        const QList<int> fieldCols = columnsOf(rs, m_listFieldNames);
        const std::tuple<const QStringList*, QList<double>*> sums[] = {
            {&m_totalNames, &m_totals},
            {&m_bottomTotalNames, &m_bottomTotals},
        };
        const std::tuple<const QStringList*, QList<QStringList>*> capitals[] = {
            {&m_capitalNames, &capitalAmounts},
            {&m_bottomCapitalNames, &bottomCapitalAmounts},
        };
        QList<QList<int>> sumCols, capitalCols;
        for (const auto& [names, values] : sums)
            sumCols << columnsOf(rs, *names);
        for (const auto& [names, amounts] : capitals)
            capitalCols << columnsOf(rs, *names);
        m_listRows.reserve(rs.count());
        for (int r = 0; r < rs.count(); ++r) {
            QStringList row;
            row.reserve(fieldCols.size());
            for (int c : fieldCols)
                row << printValueText(rs.value(r, c));
            m_listRows << row;
            for (int s = 0; s < 2; ++s) {
                const auto& [names, values] = sums[s];
                for (int k = 0; k < names->size(); ++k)
                    (*values)[k] += numericValue(rs.value(r, sumCols[s][k]), names->at(k));
            }
            for (int s = 0; s < 2; ++s) {
                const auto& [names, amounts] = capitals[s];
                for (int k = 0; k < names->size(); ++k) {
                    const QVariant v = rs.value(r, capitalCols[s][k]);
                    numericValue(v, names->at(k));   // what is no number is refused
                    (*amounts)[k] << widgets::amountText(v);
                }
            }
        }
    }
    // Capitals are written once from the summed amount. They have no sign: a total below zero
    // prints nothing rather than reading as a charge.
    const auto capitalsOf = [](const QStringList& amounts) {
        const QString sum = widgets::amountSum(amounts);
        return sum.startsWith(u'-') ? QString() : MoneyToChinese(sum).value_or(QString());
    };
    for (const QStringList& amounts : capitalAmounts)
        m_capitals << capitalsOf(amounts);
    for (const QStringList& amounts : bottomCapitalAmounts)
        m_bottomCapitals << capitalsOf(amounts);

    m_totalPages = 1;
    if (listRuns && !m_listFieldNames.isEmpty()) {
        const int perPage = qMax(1, m_rowsPerPage + 1);
        m_totalPages = qMax(1, int((m_listRows.size() + perPage - 1) / perPage));
    }

    m_rowIndex = 0;
    m_pageRow = 0;
    for (int pageNo = 1; pageNo <= m_totalPages; ++pageNo) {
        itemsPass(pageNo);
        listBand();
    }
    return true;
}

void PrintEngine::itemsPass(int pageNo)
{
    for (const PrintItem& it : m_items) {
        const QString& kind = it.类别;
        const bool bottom = isBottom(kind);
        const QString base = bottom && kind.startsWith(QStringLiteral("底部")) ? kind.mid(2) : kind;
        const double top = bottom ? m_pageHeight - m_f.底部 + it.T : it.T;
        const bool isText = base == QStringLiteral("文字") || base == QStringLiteral("时间") || base == QStringLiteral("页码")
            || base == QStringLiteral("页数") || base == QStringLiteral("字段") || base == QStringLiteral("合计")
            || base == QStringLiteral("大写");
        if (isText || kind.contains(QStringLiteral("列表")) || kind == QStringLiteral("序号"))
            applyFont(it);
        if (!isText && base != QStringLiteral("图片") && base != QStringLiteral("线段"))
            continue;
        const bool fs = !it.FormatString.isEmpty();
        if (base == QStringLiteral("文字")) {
            printAligned(it, it.内容, top);
        } else if (base == QStringLiteral("时间")) {
            const QDateTime now = Clock::now();
            printAligned(it, fs ? vb::Format(now, it.FormatString) : printValueText(now), top);
        } else if (base == QStringLiteral("页码") || base == QStringLiteral("页数")) {
            const int n = base == QStringLiteral("页码") ? pageNo : m_totalPages;
            if (fs)
                printAligned(it, vb::Format(n, it.FormatString), top);
            else
                printNumber(it, n, top);
        } else if (base == QStringLiteral("字段")) {
            const QString* v = bottom ? lookup(m_bottomFieldNames, m_bottomFieldValues, it.内容)
                                      : lookup(m_fieldNames, m_fieldValues, it.内容);
            if (!v)
                continue;
            // A field that does not wrap keeps to its line: its line breaks print as blanks (as a
            // list row's), and a text wider than its box is made to fit its line there, never
            // printed over what stands beside or below it.
            const QString text = oneLine(fs ? vb::Format(*v, it.FormatString) : *v);
            if (it.换行)
                printWrapped(it, *v, top, boxBottom(it, top));
            else if (it.W > 0 && m_p.TextWidth(text) > it.W)
                printInBox(m_p, text, it.L, top, it.W, 0);
            else
                printAligned(it, text, top);
        } else if (base == QStringLiteral("合计")) {
            const double* v = bottom ? lookup(m_bottomTotalNames, m_bottomTotals, it.内容) : lookup(m_totalNames, m_totals, it.内容);
            if (!v)
                continue;
            if (fs)
                printAligned(it, vb::Format(*v, it.FormatString), top);
            else
                printNumber(it, *v, top);
        } else if (base == QStringLiteral("大写")) {
            const QString* v = bottom ? lookup(m_bottomCapitalNames, m_bottomCapitals, it.内容)
                                      : lookup(m_capitalNames, m_capitals, it.内容);
            if (v)
                printAligned(it, *v, top);
        } else if (base == QStringLiteral("图片")) {
            m_p.PaintPicture(显示图片(it.内容, it.W, it.H), it.L, top);
        } else if (base == QStringLiteral("线段")) {
            const double dy = bottom ? m_pageHeight - m_f.底部 : 0;
            drawLine(it.字体, it.字号, it.L, it.T + dy, it.W, it.H + dy);
        }
    }
}

QString PrintEngine::rowText(const PrintItem& it, const QString& value)
{
    // A row is one line high.
    QString text = oneLine(value);
    if (it.对齐 == 1 || it.对齐 == 2)
        return text;
    // A text that would run into the next item of the row ends with "…" before it.
    double next = -1;
    for (const PrintItem* o : m_listItems)
        if (o != &it && o->L > it.L && std::abs(o->T - it.T) < m_p.TextHeight(QStringLiteral("的")) && (next < 0 || o->L < next))
            next = o->L;
    if (next < 0 || it.L + m_p.TextWidth(text) <= next)
        return text;
    const QString mark = QStringLiteral("…");
    while (!text.isEmpty() && it.L + m_p.TextWidth(text + mark) > next)
        text.chop(1);
    return text + mark;
}

void PrintEngine::listBand()
{
    if (m_listFieldNames.isEmpty())
        return;
    const double bandTop = m_f.头部;
    for (const PrintItem* line : m_vLines)
        drawLine(line->字体, line->字号, line->L, bandTop, line->L, m_pageHeight - m_f.底部);
    do {
        if (m_rowIndex >= m_listRows.size())
            return;
        const double rowTop = bandTop + m_pageRow * m_f.列表;
        for (const PrintItem* line : m_hLines)
            drawLine(line->字体, line->字号, line->L, rowTop + line->T, line->W, rowTop + line->T);
        const QStringList& row = m_listRows[m_rowIndex];
        for (const PrintItem* it : m_listItems) {
            const double y = rowTop + it->T;
            // Each list item prints in its own font.
            applyFont(*it);
            const bool fs = !it->FormatString.isEmpty();
            if (it->类别 == QStringLiteral("列表文字")) {
                printAligned(*it, it->内容, y);
            } else if (it->类别 == QStringLiteral("序号")) {
                const int n = m_rowIndex + 1;
                if (fs)
                    printAligned(*it, vb::Format(n, it->FormatString), y);
                else
                    printNumber(*it, n, y);
            } else if (it->类别 == QStringLiteral("列表字段")) {
                const QString* v = lookup(m_listFieldNames, row, it->内容);
                if (v)
                    printAligned(*it, rowText(*it, fs ? vb::Format(*v, it->FormatString) : *v), y);
            }
        }
        ++m_rowIndex;
        ++m_pageRow;
    } while (m_pageRow <= m_rowsPerPage);
    m_p.NewPage();
    m_pageRow = 0;
}
