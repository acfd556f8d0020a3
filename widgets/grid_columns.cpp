#include "widgets/grid_columns.h"
#include "platform/flexgrid.h"
#include <QAbstractItemModel>
#include <QEvent>
#include <QFontMetrics>
#include <QHash>
#include <QHeaderView>
#include <QPointer>
#include <algorithm>
#include <array>

namespace widgets {

namespace {
// Rows measured for a column's widest text: a list of many thousand rows is not measured whole.
constexpr int kRowsMeasured = 2000;
// What a cell keeps around its text, in pixels (the item's margins and the fitting's).
constexpr int kCellMargins = 14;

// Widths of texts as the sum of their characters' advances, each character measured once: a
// fill of thousands of rows is measured without laying out a string per cell.
class CharWidths {
public:
    explicit CharWidths(const QFont& font) : m_fm(font) { m_ascii.fill(-1); }
    // The widest line of a cell's UTF-8 text; `word` grows to its widest run that a line does
    // not break (a number, a code, a date: no blank, no Chinese character in it).
    int widest(QByteArrayView utf8, int* word)
    {
        int widest = 0, line = 0, run = 0;
        for (qsizetype i = 0; i < utf8.size();) {
            const uchar b = uchar(utf8[i]);
            char32_t cp;
            int n;
            if (b < 0x80) {
                cp = b;
                n = 1;
            } else if ((b >> 5) == 0x6) {
                cp = b & 0x1F;
                n = 2;
            } else if ((b >> 4) == 0xE) {
                cp = b & 0x0F;
                n = 3;
            } else {
                cp = b & 0x07;
                n = 4;
            }
            for (int k = 1; k < n && i + k < utf8.size(); ++k)
                cp = (cp << 6) | (uchar(utf8[i + k]) & 0x3F);
            i += n;
            if (cp == '\n') {
                widest = std::max(widest, line);
                line = 0;
                run = 0;
            } else if (cp != '\r') {
                const int a = advance(cp);
                line += a;
                // Lines break at blanks and around Chinese characters.
                run = cp == ' ' || cp == '\t' ? 0 : cp >= 0x2E80 ? a : run + a;
                *word = std::max(*word, run);
            }
        }
        return std::max(widest, line);
    }

private:
    int advance(char32_t cp)
    {
        if (cp < 128) {
            int& w = m_ascii[cp];
            if (w < 0)
                w = m_fm.horizontalAdvance(QChar(char16_t(cp)));
            return w;
        }
        auto it = m_other.constFind(cp);
        if (it == m_other.constEnd())
            it = m_other.insert(cp, m_fm.horizontalAdvance(QString::fromUcs4(&cp, 1)));
        return *it;
    }
    QFontMetrics m_fm;
    std::array<int, 128> m_ascii;
    QHash<char32_t, int> m_other;
};

// Room for each column's widest text, and for its widest run that does not break, in twips:
// a column never gives way below the second, so that no number is cut.
struct TextWidths {
    QList<int> need, words;
};

TextWidths textWidths(const FlexGrid* g, const QList<int>& designed)
{
    CharWidths widths(g->font());
    const qsizetype count = std::min<qsizetype>(designed.size(), g->Cols());
    TextWidths out{QList<int>(count, 0), QList<int>(count, 0)};
    const int rows = std::min(g->Rows(), g->FixedRows() + kRowsMeasured);
    for (int c = 0; c < count; ++c) {
        if (designed[c] <= 0)
            continue;
        int widest = 0, word = 0;
        // The heading wraps or gives way as it may.
        for (int r = g->FixedRows(); r < rows; ++r)
            widest = std::max(widest, widths.widest(g->TextMatrixUtf8(r, c), &word));
        int heading = 0;
        for (int r = 0; r < g->FixedRows(); ++r)
            widest = std::max(widest, widths.widest(g->TextMatrixUtf8(r, c), &heading));
        out.need[c] = g->pixelsToTwips(widest + kCellMargins);
        out.words[c] = word > 0 ? g->pixelsToTwips(word + kCellMargins) : 0;
    }
    return out;
}

void fitTo(FlexGrid* g, const QList<int>& designed, const TextWidths& texts, int stretch, int stretchLeast)
{
    const QList<int>& need = texts.need;
    const int count = int(std::min<qsizetype>(need.size(), g->Cols()));
    // The room beside the scroll bar, when there is one: the fixed columns' and the viewport's.
    const int fixed = g->verticalHeader()->isVisible() ? g->verticalHeader()->width() : 0;
    int room = g->pixelsToTwips(g->viewport()->width() + fixed);
    for (int c = count; c < g->Cols(); ++c)
        room -= g->ColWidth(c);
    QList<int> want(count, 0);
    int needed = 0, wanted = 0;
    const auto sum = [&](const QList<int>& texts) {
        needed = wanted = 0;
        for (int c = 0; c < count; ++c) {
            want[c] = designed[c] > 0 ? std::max(texts[c], designed[c]) : 0;
            needed += texts[c];
            wanted += want[c];
        }
    };
    sum(need);
    // Where the texts do not all fit, texts wider than the grid's share for one column give way
    // first, as far as that share: one long name leaves the columns after it in view.
    QList<int> shared = need;
    if (needed > room) {
        const int limit = g->textColumnLimit();
        qint64 beyond = 0;
        for (int n : need)
            beyond += std::max(0, n - limit);
        const qint64 over = needed - room;
        for (int c = 0; c < count; ++c)
            if (need[c] > limit)
                shared[c] = std::max(texts.words[c], over >= beyond ? limit : need[c] - int((need[c] - limit) * over / beyond));
        sum(shared);
    }
    const bool stretches = stretch >= 0 && stretch < count && designed[stretch] > 0;
    QList<int> width = want;
    if (wanted <= room) {
        if (stretches)
            width[stretch] += room - wanted;
    } else if (needed <= room) {
        // Each column gives up its designed room beyond its texts in proportion.
        const qint64 spare = wanted - needed, over = wanted - room;
        for (int c = 0; c < count; ++c)
            width[c] = want[c] - int((want[c] - shared[c]) * over / std::max<qint64>(spare, 1));
    } else {
        width = shared;
        if (stretches)
            width[stretch] = std::max({std::min(shared[stretch], stretchLeast), shared[stretch] - (needed - room),
                                       texts.words[stretch]});
    }
    for (int c = 0; c < count; ++c)
        if (g->ColWidth(c) != width[c])
            g->setColWidth(c, width[c]);
}
}

void fitColumns(FlexGrid* g, const QList<int>& designed, int stretch, int stretchLeast)
{
    fitTo(g, designed, textWidths(g, designed), stretch, stretchLeast);
}

namespace {
class ColumnFitter : public QObject {
public:
    explicit ColumnFitter(FlexGrid* grid) : QObject(grid), m_grid(grid)
    {
        setObjectName(QStringLiteral("columnFitter"));
        // The viewport narrows when a scroll bar comes with more rows.
        grid->viewport()->installEventFilter(this);
        // The texts are measured when the grid is filled, not at each step of a resize.
        connect(grid->model(), &QAbstractItemModel::modelReset, this, [this] {
            if (m_grid && m_grid->Redraw())
                m_need = textWidths(m_grid, m_designed);
            fit();
        });
    }
    void setColumns(const QList<int>& designed, int stretch, int stretchLeast)
    {
        m_designed = designed;
        m_stretch = stretch;
        m_least = stretchLeast;
        m_need = textWidths(m_grid, m_designed);
        fit();
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        // The type first: the viewport still sends events while the grid is torn down.
        if (e->type() == QEvent::Resize && m_grid && o == m_grid->viewport())
            fit();
        return false;
    }

private:
    void fit()
    {
        if (m_grid && m_grid->Redraw())
            fitTo(m_grid, m_designed, m_need, m_stretch, m_least);
    }
    QPointer<FlexGrid> m_grid;
    QList<int> m_designed;
    TextWidths m_need;
    int m_stretch = -1, m_least = 0;
};
}

void keepColumnsFitted(FlexGrid* grid, const QList<int>& designed, int stretch, int stretchLeast)
{
    auto* fitter = static_cast<ColumnFitter*>(grid->findChild<QObject*>(QStringLiteral("columnFitter"), Qt::FindDirectChildrenOnly));
    if (!fitter)
        fitter = new ColumnFitter(grid);
    fitter->setColumns(designed, stretch, stretchLeast);
}

}
