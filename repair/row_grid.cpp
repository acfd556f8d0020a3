#include "repair/row_grid.h"
#include "app/text_values.h"
#include "widgets/number_text.h"
#include "widgets/twips.h"
#include <QFontMetricsF>
#include <QHash>
#include <QHeaderView>
#include <QStyle>
#include <bit>
#include <cmath>

namespace {
// The widest a column grows to fit its texts (five inches).
constexpr int kMaxFitWidth = 7200;
}

ListGridBase::ListGridBase(FlexGrid* grid, QList<ListColumnLayout> layout, const ListLook& look)
    : m_grid(grid), m_layout(std::move(layout)), m_look(look)
{
    FlexGrid* g = m_grid;
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setWordWrap(look.wordWrap);
    g->setCols(int(m_layout.size()));
    g->setFixedRows(1);
    g->setFixedCols(1);
    g->setRows(1);
    const int halfWidth = g->textWidthTwips(QStringLiteral("0"));
    // The line numbers the grid writes show whole past two digits, as any widened text does.
    if (look.numbered && !m_layout.isEmpty() && m_layout[0].fit == ColumnFit::None && !m_layout[0].hidden)
        m_layout[0].fit = ColumnFit::Widen;
    for (int c = 0; c < m_layout.size(); ++c) {
        const ListColumnLayout& col = m_layout[c];
        m_fits.push_back(col.fit);
        g->setTextMatrix(0, c, col.header);
        g->setFixedAlignment(c, look.headerAlign);
        g->setColAlignment(c, col.align);
        int width = 0;
        if (!col.hidden)
            width = col.chars >= 0 ? col.chars * halfWidth + 120
                                   : g->textWidthTwips(col.header + QString(col.blanks, ' ')) + 120;
        g->setColWidth(c, width);
        // A column that widens to its texts still leaves the others in view; it keeps the width
        // it was laid out with.
        g->setColWidthLimited(c, col.fit == ColumnFit::Widen, width);
        // Only the columns that grow their lines wrap: a text cut in a line one high is cut alike
        // in a line grown for another column (whole on hover).
        g->setColOneLine(c, col.fit == ColumnFit::None || col.fit == ColumnFit::Widen);
    }
    m_wraps = std::any_of(m_fits.begin(), m_fits.end(), wraps);
    if (m_wraps)
        g->setHeightFitter([g, fits = m_fits](int row) { fitHeights(g, fits, row); });
}

int ListGridBase::lineCount() const { return m_grid ? m_grid->Rows() - m_grid->FixedRows() : 0; }

ListGridBase::Pads ListGridBase::pads(const FlexGrid* g)
{
    // The wrapping room is what the cell draws its text in, a pixel spared for the rounding of
    // the column's twips.
    return {90 + g->pixelsToTwips(2 * (g->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, g) + 1) + 2),
            g->pixelsToTwips(g->cellTextMargins() + 1)};
}

void ListGridBase::beginFill(int lines)
{
    // Measured once for all the lines of the fill.
    m_fillPads = pads(m_grid);
    m_fitted.assign(m_layout.size(), Fitted{});
    // The former lines go while the view still hears of it, so that it forgets their heights:
    // a line of the new fill starts at the default height, not at the one a former line left at
    // its place.
    m_grid->setRows(1);
    // A new list starts at its top, not where the former one was scrolled to.
    m_grid->scrollToTop();
    m_grid->setRedraw(false);
    m_grid->setRows(1 + lines);
}

void ListGridBase::endFill()
{
    m_fillPads = {};
    m_fitted.clear();
    m_grid->setRedraw(true);
}

void ListGridBase::putCells(int gridRow, std::vector<const QString*>& cells)
{
    if (m_look.numbered && !cells.empty()) {
        writeNumber(m_number, gridRow);
        cells[0] = &m_number;
    }
    m_grid->setRowTexts(gridRow, cells.data(), int(cells.size()));
    // A fill leaves the heights to be fitted as its lines come into view.
    const bool filling = m_fillPads.wrap >= 0;
    fitCells(m_grid, m_fits, m_fillPads, &m_fitted, gridRow, cells,
             filling && m_wraps ? FitPart::Widths : FitPart::Both);
    if (filling && m_wraps)
        m_grid->setHeightDue(gridRow);
}

void ListGridBase::removeLine(int gridRow)
{
    FlexGrid* g = m_grid;
    if (gridRow < g->FixedRows() || gridRow >= g->Rows())
        return;
    if (g->Rows() - g->FixedRows() > 1)
        g->RemoveItem(gridRow);
    else
        g->setRows(g->FixedRows());
    if (m_look.numbered)
        for (int r = qMax(gridRow, g->FixedRows()); r < g->Rows(); ++r)
            g->setTextMatrix(r, 0, QString::number(r));
}

void ListGridBase::startPlain(int gridRow)
{
    FlexGrid* g = m_grid;
    const int plain = g->pixelsToTwips(g->verticalHeader()->defaultSectionSize());
    if (g->RowHeight(gridRow) != plain)
        g->setRowHeight(gridRow, plain);
}

void ListGridBase::fitRow(int gridRow)
{
    startPlain(gridRow);
    std::vector<QString> texts(size_t(m_grid->Cols()));
    std::vector<const QString*> cells(texts.size());
    for (int c = 0; c < m_grid->Cols(); ++c) {
        texts[size_t(c)] = m_grid->TextMatrix(gridRow, c);
        cells[size_t(c)] = &texts[size_t(c)];
    }
    fitCells(m_grid, m_fits, {}, &m_fitted, gridRow, cells, FitPart::Both);
}

void ListGridBase::fitHeights(FlexGrid* g, const std::vector<ColumnFit>& fits, int row)
{
    std::vector<QString> texts(fits.size());
    std::vector<const QString*> cells(fits.size());
    for (size_t c = 0; c < fits.size(); ++c) {
        if (wraps(fits[c]) && int(c) < g->Cols())
            texts[c] = g->TextMatrix(row, int(c));
        cells[c] = &texts[c];
    }
    fitCells(g, fits, {}, nullptr, row, cells, FitPart::Heights);
}

void ListGridBase::fitCells(FlexGrid* g, const std::vector<ColumnFit>& fits, Pads fillPads,
                            std::vector<Fitted>* fittedLines, int row, const std::vector<const QString*>& cells,
                            FitPart part)
{
    // Measures of the grid's font, worked out once: the height of "高" and the advance of
    // each character seen, whose sum bounds a text's width (so most texts need no layout).
    static QFont lastFont;
    static double H = 0;
    static std::vector<int> advance;   // whole twips (rounded up) by UTF-16 unit, negative until measured
    static int asciiMost = 0;          // the widest advance of the ASCII characters
    static QHash<QString, int> measured;  // exact widths of texts that needed them
    if (H == 0 || lastFont != g->font() || measured.size() > 200000) {
        lastFont = g->font();
        advance.assign(65536, -1);
        measured.clear();
        // The height of "高" as drawn (CJK text takes its height from the font that draws it).
        H = widgets::lineHeightTwips(g, QStringLiteral("高"));
        const QFontMetricsF fm(g->font());
        asciiMost = 0;
        for (char16_t ch = 0; ch < 128; ++ch) {
            advance[ch] = int(std::ceil(fm.horizontalAdvance(QChar(ch)) * 1440.0 / g->logicalDpiX())) + 1;
            asciiMost = std::max(asciiMost, advance[ch]);
        }
    }
    int* const adv = advance.data();
    auto bound = [&](QStringView t) {
        int w = 0;
        for (const QChar ch : t) {
            int& a = adv[ch.unicode()];
            if (a < 0)
                a = int(std::ceil(QFontMetricsF(g->font()).horizontalAdvance(ch) * 1440.0 / g->logicalDpiX())) + 1;
            w += a;
        }
        return w;
    };
    // Whether a text's bound is within `room`: an ASCII text (a time, a number, a code) short
    // enough for the widest ASCII character in each place is, without adding up its characters.
    auto within = [&](QStringView t, int room) {
        if (qint64(t.size()) * asciiMost <= room && QtPrivate::isAscii(t))
            return true;
        return bound(t) <= room;
    };
    auto exact = [&](const QString& t) {
        auto it = measured.constFind(t);
        if (it == measured.constEnd())
            it = measured.insert(t, g->textWidthTwips(t));
        return *it;
    };
    // A line grows by the rule's 90 twips for each wrapped text line; columns widen by it plus
    // the margins the view draws inside a cell, so that a widened text shows whole. A text wraps
    // where it does not fit the room the cell draws it in.
    const int rule = 90;
    Pads pad = fillPads;
    auto wrapPad = [&] {
        if (pad.wrap < 0)
            pad = pads(g);
        return pad.wrap;
    };
    int height = -1;   // the line's height, read when first needed
    auto rowHeight = [&] {
        if (height < 0)
            height = g->RowHeight(row);
        return height;
    };
    int lineBase = -1;      // the line's height before the lines columns were fitted
    int linesHeight = -1;   // the tallest the lines columns ask for
    int unitHeight = -1;    // the tallest the units columns ask for
    // The height a text asks of its line in a column `w` wide that grows it by units; 0 for one
    // line.
    auto unitsHeight = [&](const QString& t, int w) {
        const int room = w - wrapPad();
        const bool multi = t.contains(u'\n');
        if (room <= 0 || (!multi && within(t, room)))
            return 0;
        // The text's lines wrapped in the room the cell draws them in, and its widest line.
        int lines = 0, tw = 0;
        for (QStringView line : QStringView(t).tokenize(u'\n')) {
            if (line.endsWith(u'\r'))
                line.chop(1);
            // A single line was bounded already (it is beyond the room).
            const int lw = multi && bound(line) <= room ? 0 : exact(line.toString());
            lines += qMax(1, (lw + room - 1) / room);
            tw = qMax(tw, lw);
        }
        if (lines <= 1)
            return 0;
        // Units of the header's height by the widest line, and at least as many as the lines
        // take (and the rule below them).
        const int unit = qMax(1, g->RowHeight(0));
        const int units = qMax(tw / w + 1, (lines * int(std::ceil(H)) + g->pixelsToTwips(1) + unit - 1) / unit);
        return units * unit;
    };
    const int n = qMin(int(cells.size()), int(fits.size()));
    for (int c = 0; c < n; ++c) {
        const ColumnFit fit = fits[size_t(c)];
        if (fit == ColumnFit::None || (part == FitPart::Widths && wraps(fit))
            || (part == FitPart::Heights && !wraps(fit)))
            continue;
        const QString& t = *cells[size_t(c)];
        if (t.isEmpty())
            continue;
        // What a fill saw of this column so far (none outside a fill).
        Fitted* const seen = fittedLines && size_t(c) < fittedLines->size() ? &(*fittedLines)[size_t(c)] : nullptr;
        // Only a text held elsewhere too (a row's shared value) can come again as the same string.
        auto remember = [&](int ask = 0) {
            if (seen && !t.isDetached())
                seen->keep(t, ask);
        };
        // Times, numbers and codes of a fill: a short ASCII text fits without reading the width.
        if (fit == ColumnFit::Widen && seen && t.size() <= seen->asciiFits && QtPrivate::isAscii(t))
            continue;
        if (fit != ColumnFit::WrapUnits && seen && seen->holds(t))
            continue;
        const int w = g->ColWidth(c);
        if (w == 0)
            continue;
        switch (fit) {
        case ColumnFit::None:
            break;
        case ColumnFit::Widen: {
            if (pad.widen < 0)
                pad = pads(g);
            // Widths only grow during a fill, and only here.
            auto widthIs = [&](int width) {
                if (seen)
                    seen->asciiFits = qMax(width - pad.widen, 0) / qMax(asciiMost, 1);
            };
            if (within(t, w - pad.widen)) {
                widthIs(w);
                remember();
                break;
            }
            // Widened to the bound as well, so that the texts like this one that follow (dates,
            // numbers) are seen to fit without measuring each. One very long text must not push
            // every later column off the screen.
            const int b = bound(t);
            const int tw = qMin(qMax(exact(t), b) + pad.widen, kMaxFitWidth);
            if (tw > w)
                g->setColWidth(c, tw);
            widthIs(g->ColWidth(c));
            remember();
            break;
        }
        case ColumnFit::WrapLines: {
            const bool multi = t.contains(u'\n');
            if (!multi && within(t, w - wrapPad())) {
                remember();
                break;
            }
            const qsizetype lines = multi ? t.count(u'\n') + 1 : 1;
            // From the line's height before any column of it was fitted.
            if (lineBase < 0)
                lineBase = rowHeight();
            double fitted = lineBase;
            if (lines > 1) {
                fitted = std::round(H * double(lines - 1));
                fitted = std::round(H * 1.5 + fitted);
            }
            for (QStringView line : QStringView(t).tokenize(u'\n')) {
                if (line.endsWith(u'\r'))
                    line.chop(1);
                if (multi && bound(line) + wrapPad() <= w)
                    continue;
                const double lw = exact(line.toString());
                if (lw + wrapPad() > w)
                    fitted = std::round(fitted + (lw + rule) / w * H);
            }
            // At least as high as the lines word wrap makes of it as the cell draws them: a word
            // that does not fit goes whole to the next line, which the width alone does not see.
            fitted = std::max(fitted, double(g->wrappedHeightTwips(row, c)));
            linesHeight = qMax(linesHeight, int(fitted));
            break;
        }
        case ColumnFit::WrapUnits: {
            if (const int* asked = seen ? seen->find(t) : nullptr) {
                unitHeight = qMax(unitHeight, *asked);
                break;
            }
            int ask = unitsHeight(t, w);
            // Units enough for the lines word wrap makes of it as the cell draws them.
            if (const int drawn = g->wrappedHeightTwips(row, c); drawn > ask) {
                const int unit = qMax(1, g->RowHeight(0));
                ask = (drawn + unit - 1) / unit * unit;
            }
            unitHeight = qMax(unitHeight, ask);
            remember(ask);
            break;
        }
        }
    }
    if (linesHeight >= 0 && linesHeight != rowHeight()) {
        height = linesHeight;
        g->setRowHeight(row, height);
    }
    if (unitHeight > 0 && unitHeight > rowHeight())
        g->setRowHeight(row, unitHeight);
}

QString AmountCells::amount(const QVariant& stored)
{
    Key key;
    if (stored.isNull() || !stored.isValid()) {
        key.type = QMetaType::UnknownType;
    } else {
        switch (stored.typeId()) {
        case QMetaType::Double: key = {QMetaType::Double, std::bit_cast<quint64>(stored.toDouble())}; break;
        case QMetaType::Int:
        case QMetaType::LongLong: key = {QMetaType::LongLong, quint64(stored.toLongLong())}; break;
        default: return widgets::noAmount(stored) ? QString() : widgets::amountText(stored);   // a decimal's text: as it comes
        }
    }
    return m_amounts.of(key, [&] { return widgets::noAmount(stored) ? QString() : widgets::amountText(stored); });
}

QString AmountCells::total(const QString& first, const QString& second)
{
    return m_totals.of(SameTexts<2>{{first, second}}, [&] { return widgets::amountSum(first, second); });
}

QString AmountCells::total(const QVariant& firstStored, const QVariant& secondStored, const QString& first,
                           const QString& second)
{
    return widgets::noAmount(firstStored) || widgets::noAmount(secondStored) ? QString() : total(first, second);
}
