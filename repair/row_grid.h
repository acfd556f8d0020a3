#pragma once
// A list of typed rows in a FlexGrid: a table of column definitions (header, width, alignment,
// cell text from the row, fitting, hidden), the typed rows kept behind the lines, one routine
// that fits a line to its texts, and reload/update by id.
//
//     struct SlipRow { qint64 id; QString number; double amount; };
//     const RowGrid<SlipRow>::Columns cols = {
//         {.header = "序", .align = flexAlignLeftCenter, .chars = 2},
//         {.header = "单号", .text = [](const SlipRow& r) { return r.number; }, .chars = 10},
//         {.header = "金额", .text = [](const SlipRow& r) { return QString::number(r.amount); },
//          .align = flexAlignRightCenter, .chars = 8},
//         {.header = "", .text = [](const SlipRow& r) { return QString::number(r.id); }, .hidden = true},
//     };
//     m_list = RowGrid<SlipRow>(MSFlexGrid1, cols, {.headerAlign = flexAlignCenterCenter});
//     m_list.fill(SlipStore::list(gConn, filter));
//     const SlipRow* shown = m_list.rowAt(MSFlexGrid1->Row());
//
// Column 0 holds the line's number (1, 2, 3 ...) unless the look says otherwise; it widens to
// the number, never cut. A window that
// needs pictures or colours per line derives and overrides decorate().
#include "platform/db_causes.h"
#include "platform/fill_wait.h"
#include "platform/flexgrid.h"
#include "platform/keys.h"
#include "platform/msgbox.h"
#include "platform/row_handoff.h"
#include "widgets/grid_cells.h"
#include <QList>
#include <QString>
#include <algorithm>
#include <utility>
#include <array>
#include <exception>
#include <functional>
#include <optional>
#include <thread>
#include <type_traits>
#include <vector>

// How a column follows its texts when a line is put in.
enum class ColumnFit {
    None,       // keeps its width; the text stays on one line in every line, tall or not, cut
                //   with "…" where it does not fit (whole on hover)
    Widen,      // widens to its texts (never narrows, never beyond five inches; shown no wider than
                //   the grid's textColumnLimit(); on one line, the cell elides)
    WrapLines,  // keeps its width; the line grows by the lines and wrapped width of the text
    WrapUnits,  // keeps its width; the line grows to (text width / column width + 1) header heights
};

// A column without its row type: what the grid needs to lay it out.
struct ListColumnLayout {
    QString header;
    int align = flexAlignCenterCenter;  // alignment code of the cells
    int blanks = 0;     // width: the header text with this many blanks after it, plus margins ...
    int chars = -1;     // ... or, when not negative, this many half-width characters plus margins
    ColumnFit fit = ColumnFit::None;
    bool hidden = false;  // width 0
};

// The grid as a whole.
struct ListLook {
    int headerAlign = flexAlignLeftCenter;  // alignment of every header cell
    bool numbered = true;                   // column 0 holds 1, 2, 3 ...
    bool wordWrap = true;
};

// The untyped part: set-up, putting a line's texts in, fitting, removing.
class ListGridBase {
public:
    FlexGrid* grid() const { return m_grid; }
    // Data lines (the grid's rows below the header).
    int lineCount() const;
    // Fits a line to the texts it holds now (after a caller changed a cell).
    void fitRow(int gridRow);
    const QList<ListColumnLayout>& layout() const { return m_layout; }

protected:
    ListGridBase() = default;
    ListGridBase(FlexGrid* grid, QList<ListColumnLayout> layout, const ListLook& look);
    virtual ~ListGridBase() = default;
    ListGridBase(const ListGridBase&) = default;
    ListGridBase& operator=(const ListGridBase&) = default;

    // Painting stays off while many lines are put in.
    void beginFill(int lines);
    void endFill();
    // Writes a line's cells (*cells[c] for column c; column 0 gets the number when numbered)
    // and fits the line.
    void putCells(int gridRow, std::vector<const QString*>& cells);
    // Takes a line out and numbers the lines below it anew.
    void removeLine(int gridRow);
    // A line put in again starts at the height a fill gives a new line, so that it is fitted to
    // its texts as a fill fits it, not grown from the height its former texts asked for.
    void startPlain(int gridRow);

    FlexGrid* m_grid = nullptr;
    QList<ListColumnLayout> m_layout;
    ListLook m_look;

private:
    static bool wraps(ColumnFit f) { return f == ColumnFit::WrapLines || f == ColumnFit::WrapUnits; }
    struct Fitted;
    struct Pads;
    enum class FitPart { Widths, Heights, Both };
    static void fitCells(FlexGrid* g, const std::vector<ColumnFit>& fits, Pads fillPads,
                         std::vector<Fitted>* fitted, int gridRow, const std::vector<const QString*>& cells,
                         FitPart part);
    // A line's heights fitted from the texts the grid holds (the grid asks as the line shows).
    static void fitHeights(FlexGrid* g, const std::vector<ColumnFit>& fits, int gridRow);
    bool m_wraps = false;   // some column grows its lines
    QString m_number;   // column 0's text of the line being put in
    // What a cell keeps around its text, in twips: a widened column adds `widen` to its text's
    // width (the rule and the margins of a cell), a wrapping one has its width less `wrap` for it.
    struct Pads {
        int widen = -1, wrap = -1;
    };
    static Pads pads(const FlexGrid* g);
    Pads m_fillPads;   // pads() during a fill
    std::vector<ColumnFit> m_fits;   // per column, as the layout says (read for every cell)
    // During a fill: per column, the last few texts seen to fit (a text shared with one of them
    // fits too: widths only grow while lines go in), and for a column that grows its lines by
    // units, the height each asked (its width stays). A list's names, places, sources, fees and
    // contents come in turns, each one string shared by its lines.
    struct Fitted {
        std::array<QString, 8> texts;
        std::array<int, 8> asks{};
        size_t next = 0;
        // A widened column: the ASCII texts up to this length fit it (-1 until its width is read).
        qsizetype asciiFits = -1;
        const int* find(const QString& t) const
        {
            for (size_t i = 0; i < texts.size(); ++i)
                if (texts[i].constData() == t.constData() && texts[i].size() == t.size())
                    return &asks[i];
            return nullptr;
        }
        bool holds(const QString& t) const { return find(t) != nullptr; }
        void keep(const QString& t, int ask = 0)
        {
            texts[next] = t;
            asks[next] = ask;
            next = (next + 1) % texts.size();
        }
    };
    std::vector<Fitted> m_fitted;
};

// The cell made last and what it was made of: a line made of the same reuses its text, so
// that a hundred thousand lines of one requester, repairman or day hold one string, not a
// hundred thousand.
template <class Key>
class LastCell {
public:
    template <class Make>
    QString of(Key key, Make make)
    {
        if (!m_set || !(key == m_key)) {
            m_key = std::move(key);
            m_text = make();
            m_set = true;
        }
        return m_text;
    }
private:
    Key m_key{};
    QString m_text;
    bool m_set = false;
};

// A row's texts compared as the very same strings: rows read through a cursor share a text
// that repeats a recent one in its column, and comparing two pointers reads no characters.
// The kept copies hold the strings, so an equal pointer is never a freed string's address reused.
template <size_t N>
struct SameTexts {
    std::array<QString, N> texts;
    bool operator==(const SameTexts& o) const
    {
        for (size_t i = 0; i < N; ++i)
            if (texts[i].constData() != o.texts[i].constData() || texts[i].size() != o.texts[i].size())
                return false;
        return true;
    }
};

// The last few cells made and what each was made of: a line made of the same as one of them
// reuses its text, so that lines whose values come in turns (fees, a day's few contents) share
// their strings, each made and fitted once.
template <class Key, size_t N = 16>
class RecentCells {
public:
    template <class Make>
    QString of(const Key& key, Make make)
    {
        for (size_t i = 0; i < m_count; ++i)
            if (m_keys[i] == key)
                return m_texts[i];
        const size_t at = m_next;
        m_next = (m_next + 1) % N;
        m_count = std::max(m_count, at + 1);
        m_keys[at] = key;
        m_texts[at] = make();
        return m_texts[at];
    }
private:
    std::array<Key, N> m_keys{};
    std::array<QString, N> m_texts;
    size_t m_count = 0, m_next = 0;
};

// A list's amount cells: a stored amount as widgets::amountText shows it, and a line's total of
// two amounts as shown (widgets::amountSum), each made once for the amounts that repeat. A stored
// value that is no number (widgets::noAmount) shows empty, and so does a total of it.
class AmountCells {
public:
    QString amount(const QVariant& stored);
    QString total(const QString& first, const QString& second);
    QString total(const QVariant& firstStored, const QVariant& secondStored, const QString& first, const QString& second);
private:
    // A number by its type and its very bits (-0 is not 0); other values are not kept.
    struct Key {
        int type = -1;
        quint64 bits = 0;
        bool operator==(const Key&) const = default;
    };
    RecentCells<Key> m_amounts;
    RecentCells<SameTexts<2>> m_totals;
};

template <class Row>
struct ListColumn {
    const char* header = "";
    // The cell of a row; none: empty (column 0 of a numbered list gets the line's number).
    std::function<QString(const Row&)> text;
    int align = flexAlignCenterCenter;
    int blanks = 0;
    int chars = -1;
    ColumnFit fit = ColumnFit::None;
    bool hidden = false;
    // Instead of `text`: a text member shown as it is (no copy made per line).
    QString Row::*field = nullptr;
    // Instead of `text`: writes the cell into a string kept from line to line (no string
    // allocated per line).
    void (*write)(const Row&, QString& into) = nullptr;
    // Instead of `text`: writes the cell from the texts of the cells before it in the line
    // (left[c] for column c), e.g. a sum of two amounts shown beside it, not formatted again.
    void (*fromCells)(const Row&, const QString* const* left, QString& into) = nullptr;
    // The hover text of a cell that cannot show what its row holds (empty: none), e.g.
    // widgets::unshownAmountTip() of a stored amount that is no number.
    QString (*tip)(const Row&) = nullptr;
};

template <class Row>
class RowGrid : public ListGridBase {
public:
    using Columns = QList<ListColumn<Row>>;

    RowGrid() = default;
    // Sets up the grid's columns, headers, widths and alignments; no data lines.
    RowGrid(FlexGrid* grid, const Columns& columns, const ListLook& look = {})
        : ListGridBase(grid, layoutOf(columns), look)
    {
        for (const ListColumn<Row>& c : columns) {
            m_text.push_back(c.text);
            m_field.push_back(c.field);
            m_write.push_back(c.write);
            m_fromCells.push_back(c.fromCells);
            m_tip.push_back(c.tip);
        }
    }

    // The lines become these rows, in their order.
    void fill(const QList<Row>& rows)
    {
        m_idsOnly = false;
        m_ids = {};
        m_rows = rows;
        beginFill(int(m_rows.size()));
        Line cells;
        // Read-only access: the rows stay shared with the caller's list, never copied.
        const QList<Row>& shown = m_rows;
        for (int i = 0; i < shown.size(); ++i)
            put(i + 1, shown[i], cells);
        endFill();
    }
    // The lines become the rows `read(list)` appends to the list it is handed: the rows shown
    // before, emptied, so that a refill writes into their room instead of growing a new list.
    // A read that fails shows the rows it read before the failure, none when it read none (its
    // failure then says how many it shows: ListReadCut).
    template <class Read>
    void refill(Read&& read)
    {
        const FillWait wait;   // the read too keeps the window busy
        QList<Row> rows = std::exchange(m_rows, {});
        rows.clear();   // keeps the room
        try {
            read(rows);
        } catch (const DbError& e) {
            fill(rows);
            throwListReadFailure(e, rows.size());
        } catch (...) {
            fill(rows);
            throw;
        }
        fill(rows);
    }
    // As refill(), `read(handoff)` appending the rows of `c` to a RowHandoff: where the connection
    // lets a read run on another thread (Connection::readsAlongside()) it runs on a thread of its
    // own and the lines go in as its rows come, so that a long list takes about the time of its
    // read. `read` must use nothing but the connection and what it captured; this thread leaves
    // the connection alone until it has ended.
    template <class Read>
    void refillAlongside(const Connection& c, Read&& read)
    {
        const FillWait wait;   // the read too keeps the window busy
        m_rows.clear();        // keeps the room
        m_idsOnly = false;
        m_ids = {};
        // The former lines go before the read starts: what the window hears of it (the row
        // left) may read the connection.
        beginFill(0);
        RowHandoff<Row> handoff;
        const auto readAll = [&] {
            try {
                read(handoff);
                handoff.finish();
            } catch (...) {
                handoff.finish(std::current_exception());
            }
        };
        std::jthread reader;
        if (c.readsAlongside())
            reader = std::jthread(readAll);
        else
            readAll();
        Line cells;
        for (QList<Row> batch = handoff.take(); !batch.isEmpty(); batch = handoff.take()) {
            const qsizetype from = m_rows.size();
            m_rows.append(std::move(batch));
            if (m_rows.size() >= m_grid->Rows())
                m_grid->setRows(int(std::max<qsizetype>(2 * qsizetype(m_grid->Rows()), m_rows.size() + 1024)));
            // Read-only access: the rows stay where they are.
            const QList<Row>& shown = m_rows;
            for (qsizetype i = from; i < shown.size(); ++i)
                put(int(i) + 1, shown[i], cells);
        }
        if (reader.joinable())
            reader.join();
        m_grid->setRows(1 + int(m_rows.size()));
        endFill();
        rethrowListReadFailure(handoff.failure(), m_rows.size());
    }
    // The lines become the rows `read` hands to its argument, put in as they come and none kept
    // behind them (rowAt() has none): a list of a hundred thousand whose window reads back what
    // it needs from the cells. The lines shown before go when the first row comes or `read`
    // returns; a read that fails shows the rows it handed before the failure, none when it
    // handed none (as refill() tells it). The number of lines.
    int stream(const std::function<void(const std::function<void(const Row&)>&)>& read)
    {
        return streamLines(read, false);
    }
    // The same, keeping behind each line only its row's id (idAt(), rowOfId(); rowAt() has none):
    // a list of a hundred thousand whose window reads a chosen row afresh by its id. update(),
    // append() and remove() keep the ids in step.
    int streamIds(const std::function<void(const std::function<void(const Row&)>&)>& read)
    {
        return streamLines(read, true);
    }
    // Adds a row as the last line; its grid row.
    int append(const Row& r)
    {
        const int gridRow = m_grid->Rows();
        m_grid->setRows(gridRow + 1);
        if (m_idsOnly) {
            m_ids.resize(size_t(gridRow - 1));
            m_ids.push_back(idOf(r));
        } else {
            while (m_rows.size() < gridRow - 1)
                m_rows << Row{};
            m_rows << r;
        }
        Line cells;
        put(gridRow, r, cells);
        return gridRow;
    }
    // Puts a row's current values into its line.
    void update(int gridRow, const Row& r)
    {
        if (gridRow < 1 || gridRow > keptLines())
            return;
        if (m_idsOnly)
            m_ids[size_t(gridRow - 1)] = idOf(r);
        else
            m_rows[gridRow - 1] = r;
        startPlain(gridRow);
        Line cells;
        put(gridRow, r, cells);
    }
    // Puts a row into the line of the same id; that line, -1 when it is not listed.
    int updateById(const Row& r)
    {
        const int gridRow = rowOfId(r.id);
        if (gridRow > 0)
            update(gridRow, r);
        return gridRow;
    }
    // Takes a line out; the lines below move up and are numbered anew.
    void remove(int gridRow)
    {
        if (gridRow < 1 || gridRow > keptLines())
            return;
        if (m_idsOnly)
            m_ids.erase(m_ids.begin() + (gridRow - 1));
        else
            m_rows.removeAt(gridRow - 1);
        removeLine(gridRow);
    }
    // The row behind a grid line (nullptr for the header, a line out of range, or a list that
    // keeps only ids).
    const Row* rowAt(int gridRow) const
    {
        if (!m_grid || gridRow < 1 || gridRow > m_rows.size() || gridRow >= m_grid->Rows())
            return nullptr;
        return &m_rows[gridRow - 1];
    }
    // The id of the row behind a grid line, 0 for none.
    qint64 idAt(int gridRow) const
    {
        if (!m_idsOnly) {
            const Row* r = rowAt(gridRow);
            return r ? r->id : 0;
        }
        if (!m_grid || gridRow < 1 || gridRow > keptLines() || gridRow >= m_grid->Rows())
            return 0;
        return m_ids[size_t(gridRow - 1)];
    }
    int rowOfId(qint64 id) const
    {
        if (m_idsOnly) {
            const auto it = std::find(m_ids.cbegin(), m_ids.cend(), id);
            return it == m_ids.cend() ? -1 : int(it - m_ids.cbegin()) + 1;
        }
        for (int i = 0; i < m_rows.size(); ++i)
            if (m_rows[i].id == id)
                return i + 1;
        return -1;
    }
    const QList<Row>& rows() const { return m_rows; }
    // After a refill, the line the window shows: the line of the record it showed (`shownId`)
    // where the list still has it, else the first; marked, and 0 for an empty list. The window
    // then shows that line's record, or none.
    int markShownOrFirst(qint64 shownId) { return markListedOrFirst(m_grid, shownId ? rowOfId(shownId) : -1); }

    // After a refill: the record the window showed (`shownId`, 0 for none) stays shown, its line
    // marked, where the list still has it; else the first line is marked and `showMarked` shows
    // its record (the window's click handler), or with no lines `showNone` shows none.
    template <class ShowMarked, class ShowNone>
    void followRefill(qint64 shownId, ShowMarked&& showMarked, ShowNone&& showNone)
    {
        const int row = markShownOrFirst(shownId);
        if (row == 0)
            showNone();
        else if (idAt(row) != shownId)
            showMarked();
    }

    // After another desk changed, deleted, closed or voided the record shown: the list is read
    // again as stored (`fill`, the window's own fill; one that returns false read nothing), the user is
    // told (`message`: a text, or what makes it from the list read), and the list marks the
    // record shown where it still has it, else the first line; `showMarked` shows the marked
    // line's record as stored now (never the copy shown before), or with no lines `showNone`
    // shows none. Every window that says so goes this way: no line is only taken out, no other
    // line left as it was read before, and no list left unmarked. The keys go on the list
    // (Keys::onList()), whichever control the press and the message left them on.
    template <class Message, class Fill, class ShowMarked, class ShowNone>
    void refillAfterMessage(const Message& message, qint64 shownId, Fill&& fill, ShowMarked&& showMarked,
                            ShowNone&& showNone)
    {
        const bool filled = filledBy(fill);
        if constexpr (std::is_invocable_v<const Message&>)
            MsgBox(message());
        else
            MsgBox(message);
        if (filled)
            showShownOrFirst(shownId, showMarked, showNone);
    }
    // The same where a panel of the window told the message already.
    template <class Fill, class ShowMarked, class ShowNone>
    void refillAfterTold(qint64 shownId, Fill&& fill, ShowMarked&& showMarked, ShowNone&& showNone)
    {
        if (filledBy(fill))
            showShownOrFirst(shownId, showMarked, showNone);
    }

private:
    // A fill that returns nothing always reads.
    template <class Fill>
    static bool filledBy(Fill& fill)
    {
        if constexpr (std::is_void_v<decltype(fill())>) {
            fill();
            return true;
        } else {
            return fill();
        }
    }
    template <class ShowMarked, class ShowNone>
    void showShownOrFirst(qint64 shownId, ShowMarked& showMarked, ShowNone& showNone)
    {
        if (markShownOrFirst(shownId) > 0)
            showMarked();
        else
            showNone();
        Keys::onList(m_grid);
    }

protected:
    // Pictures, colours and row data of a line, after its texts are in.
    virtual void decorate(int gridRow, const Row& r)
    {
        Q_UNUSED(gridRow);
        Q_UNUSED(r);
    }

private:
    static qint64 idOf(const Row& r)
    {
        if constexpr (requires { qint64(r.id); })
            return r.id;
        else
            return 0;
    }
    int keptLines() const { return m_idsOnly ? int(m_ids.size()) : int(m_rows.size()); }
    int streamLines(const std::function<void(const std::function<void(const Row&)>&)>& read, bool keepIds)
    {
        const FillWait wait;   // the read too keeps the window busy
        int lines = 0;
        bool started = false;
        Line cells;
        const auto start = [&] {
            m_rows.clear();
            m_ids.clear();
            m_idsOnly = keepIds;
            beginFill(0);
            started = true;
        };
        std::exception_ptr failure;
        try {
            read([&](const Row& r) {
                if (!started)
                    start();
                ++lines;
                if (lines >= m_grid->Rows())
                    m_grid->setRows(std::max(2 * m_grid->Rows(), 1024));
                if (keepIds)
                    m_ids.push_back(idOf(r));
                put(lines, r, cells);
            });
        } catch (...) {
            failure = std::current_exception();
        }
        if (!started)
            start();
        m_grid->setRows(1 + lines);
        endFill();
        rethrowListReadFailure(failure, lines);
        return lines;
    }
    static QList<ListColumnLayout> layoutOf(const Columns& columns)
    {
        QList<ListColumnLayout> out;
        for (const ListColumn<Row>& c : columns)
            out << ListColumnLayout{QString::fromUtf8(c.header), c.align, c.blanks, c.chars, c.fit, c.hidden};
        return out;
    }
    // A line's texts: made ones, and where each cell's text is.
    struct Line {
        std::vector<QString> made;
        std::vector<const QString*> at;
    };
    void put(int gridRow, const Row& r, Line& line)
    {
        const size_t n = m_text.size();
        line.made.resize(n);
        line.at.resize(n);
        for (size_t c = 0; c < n; ++c) {
            if (m_field[c]) {
                line.at[c] = &(r.*m_field[c]);
                continue;
            }
            if (m_fromCells[c])
                m_fromCells[c](r, line.at.data(), line.made[c]);
            else if (m_write[c])
                m_write[c](r, line.made[c]);
            else
                line.made[c] = m_text[c] ? m_text[c](r) : QString();
            line.at[c] = &line.made[c];
        }
        putCells(gridRow, line.at);
        for (size_t c = 0; c < n; ++c)
            if (m_tip[c]) {
                const QString tip = m_tip[c](r);
                // Nothing to do on a line without one while the grid has no tooltips at all.
                if (!tip.isEmpty() || m_grid->hasCellToolTips())
                    m_grid->setCellToolTip(gridRow, int(c), tip);
            }
        decorate(gridRow, r);
    }
    std::vector<std::function<QString(const Row&)>> m_text;
    std::vector<QString Row::*> m_field;
    std::vector<void (*)(const Row&, QString&)> m_write;
    std::vector<void (*)(const Row&, const QString* const*, QString&)> m_fromCells;
    std::vector<QString (*)(const Row&)> m_tip;
    QList<Row> m_rows;   // line 1 is m_rows[0]
    bool m_idsOnly = false;        // streamIds(): only m_ids kept
    std::vector<qint64> m_ids;     // line 1 is m_ids[0]
};
