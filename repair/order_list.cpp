#include "repair/order_list.h"
#include "app/text_values.h"
#include "platform/clock.h"
#include "platform/flexgrid.h"
#include "platform/input_limits.h"
#include "platform/msgbox.h"
#include "platform/vb.h"
#include "widgets/date_time_text.h"
#include <QEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTimer>
#include <QResizeEvent>
#include <QVBoxLayout>
#include <cmath>
#include <utility>

namespace {
QString yesNo(bool b) { return b ? QStringLiteral("是") : QStringLiteral("否"); }

// The texts of a request that can run long: they give way to keep the other columns in view.
const QList<int> kSharedTexts = {OrderCol::Requester, OrderCol::Address, OrderCol::Phone};
// Rows measured for a column's widest text after a fill: a list of many thousand is not measured whole.
constexpr int kRowsMeasured = 2000;

class TextColumnShare : public QObject {
public:
    TextColumnShare(FlexGrid* g, const QList<int>& shared, int lastInView)
        : QObject(g), m_grid(g), m_shared(shared), m_last(lastInView)
    {
        setObjectName(QStringLiteral("textColumnShare"));
        for (int c : m_shared) {
            m_laidOut << g->ColWidth(c);
            g->setColWidthLimited(c, false);
        }
        m_need.fill(0, m_shared.size());
        // The viewport narrows when a scroll bar comes with more rows.
        g->viewport()->installEventFilter(this);
        m_viewport = g->viewport();
        const QAbstractItemModel* m = g->model();
        connect(m, &QAbstractItemModel::modelReset, this, [this] { measureAll(); });
        connect(m, &QAbstractItemModel::rowsRemoved, this, [this] { measureAll(); });
        connect(m, &QAbstractItemModel::dataChanged, this, [this](const QModelIndex& from, const QModelIndex& to) {
            if (m_grid && measure(from.row() + m_grid->FixedRows(), to.row() + m_grid->FixedRows(),
                                  from.column() + m_grid->FixedCols(), to.column() + m_grid->FixedCols()))
                schedule();
        });
        // Another column widened to a text: less is left.
        connect(g->horizontalHeader(), &QHeaderView::sectionResized, this, [this](int section) {
            if (m_grid && !m_shared.contains(section + m_grid->FixedCols()))
                schedule();
        });
        measureAll();
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        // Compared as an object: the viewport still sends events while the grid is torn down,
        // when it is a FlexGrid no more.
        if (e->type() == QEvent::Resize && o == m_viewport)
            schedule();
        return false;
    }

private:
    // Pixels a text takes in a cell, the cell's margins included: the sum of its characters'
    // advances, each measured once, so that thousands of rows are measured without laying out
    // a text per cell.
    int need(QStringView text)
    {
        if (text.isEmpty())
            return 0;
        const FlexGrid* g = m_grid;
        if (m_margins < 0)
            m_margins = g->twipsToPixels(90) + 2 * (g->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, g) + 1) + 2;
        double widest = 0, line = 0;
        for (const QChar ch : text) {
            if (ch == u'\n') {
                widest = std::max(widest, line);
                line = 0;
            } else if (ch != u'\r') {
                auto it = m_advance.constFind(ch.unicode());
                if (it == m_advance.constEnd())
                    it = m_advance.insert(ch.unicode(), QFontMetricsF(g->font()).horizontalAdvance(ch));
                line += *it;
            }
        }
        return int(std::ceil(std::max(widest, line))) + m_margins;
    }
    // Measures the cells of the text columns in these rows and columns; true when one asks for more.
    bool measure(int firstRow, int lastRow, int firstCol, int lastCol)
    {
        bool grew = false;
        for (int i = 0; i < m_shared.size(); ++i) {
            const int c = m_shared[i];
            if (c < firstCol || c > lastCol)
                continue;
            for (int r = std::max(firstRow, m_grid->FixedRows()); r <= lastRow && r < m_grid->Rows(); ++r)
                if (const int n = need(m_grid->TextMatrix(r, c)); n > m_need[i]) {
                    m_need[i] = n;
                    grew = true;
                }
        }
        return grew;
    }
    // After a fill: its texts are measured when the grid has taken them in.
    void measureAll()
    {
        m_measureAll = true;
        schedule();
    }
    // Once the grid has laid out the change: a fill, a resize or a column widened come at once.
    void schedule()
    {
        if (m_pending)
            return;
        m_pending = true;
        QTimer::singleShot(0, this, [this] { share(); });
    }
    void share()
    {
        m_pending = false;
        FlexGrid* g = m_grid;
        if (!g || !g->Redraw())
            return;
        if (std::exchange(m_measureAll, false)) {
            m_advance.clear();
            m_margins = -1;
            // What the lists before asked for stays asked: a later fill widens a column, never
            // narrows it.
            measure(g->FixedRows(), std::min(g->Rows(), g->FixedRows() + kRowsMeasured) - 1, 0, g->Cols() - 1);
        }
        const int fixedCols = g->FixedCols();
        int others = 0;
        for (int c = fixedCols; c <= m_last && c < g->Cols(); ++c)
            if (!m_shared.contains(c) && !g->isColumnHidden(c - fixedCols))
                others += g->columnWidth(c - fixedCols);
        const int room = g->viewport()->width() - others;
        const int most = g->twipsToPixels(g->textColumnLimit());
        QList<int> least, want;
        for (int i = 0; i < m_shared.size(); ++i) {
            least << g->twipsToPixels(m_laidOut[i]);
            want << std::max(least[i], std::min(m_need[i], most));
        }
        // The largest equal part that leaves the room: a text column narrower than it keeps its width.
        const auto taken = [&](int part) {
            int sum = 0;
            for (int i = 0; i < want.size(); ++i)
                sum += std::max(least[i], std::min(want[i], part));
            return sum;
        };
        int lo = 0, hi = *std::max_element(want.cbegin(), want.cend());
        while (lo < hi) {
            const int mid = (lo + hi + 1) / 2;
            if (taken(mid) <= room)
                lo = mid;
            else
                hi = mid - 1;
        }
        for (int i = 0; i < m_shared.size(); ++i) {
            const int twips = g->pixelsToTwips(std::max(least[i], std::min(want[i], lo)));
            if (g->ColWidth(m_shared[i]) != twips)
                g->setColWidth(m_shared[i], twips);
        }
    }

    QPointer<FlexGrid> m_grid;
    const QObject* m_viewport = nullptr;
    QList<int> m_shared;
    int m_last;
    QList<int> m_laidOut;   // twips, per shared column
    QList<int> m_need;      // pixels, per shared column: its widest text measured
    QHash<char16_t, double> m_advance;   // pixels, per character seen
    int m_margins = -1;                  // pixels a cell keeps around its text
    bool m_measureAll = false;
    bool m_pending = false;
};

RowGrid<OrderRow>::Columns gridColumns(int lastShown, bool submittedPicture, int lastInView)
{
    RowGrid<OrderRow>::Columns columns = orderColumns(lastShown, submittedPicture);
    // Their widths are shared out by the grid's width, not widened line by line.
    if (lastInView >= 0)
        for (int c : kSharedTexts)
            columns[c].fit = ColumnFit::None;
    return columns;
}
}

void shareTextColumns(FlexGrid* grid, const QList<int>& shared, int lastInView)
{
    delete grid->findChild<TextColumnShare*>(QStringLiteral("textColumnShare"), Qt::FindDirectChildrenOnly);
    new TextColumnShare(grid, shared, lastInView);
}

bool writeMinuteTime(QString& into, const QDateTime& t, char16_t dateSeparator)
{
    into.resize(0);
    if (!t.isValid())
        return true;
    // Written by hand: a list formats several times for each of thousands of rows. Stored
    // times are tagged UTC: their calendar date follows from the milliseconds alone.
    int y = 0, month = 0, day = 0, hour = 0, minute = 0;
    if (t.timeSpec() == Qt::UTC) {
        const qint64 ms = t.toMSecsSinceEpoch();
        constexpr qint64 kDay = 86400000;
        qint64 days = ms / kDay, inDay = ms % kDay;
        if (inDay < 0) {
            inDay += kDay;
            --days;
        }
        widgets::civilFromDays(days, y, month, day);
        hour = int(inDay / 3600000);
        minute = int(inDay / 60000 % 60);
    } else {
        const QTime h = t.time();
        t.date().getDate(&y, &month, &day);   // one calendar conversion, not three
        hour = h.hour();
        minute = h.minute();
    }
    if (y < 1 || y > 9999)
        return false;
    into.resize(16);
    char16_t* p = reinterpret_cast<char16_t*>(into.data());
    auto two = [](char16_t* at, int v) {
        at[0] = char16_t('0' + v / 10);
        at[1] = char16_t('0' + v % 10);
    };
    two(p, y / 100);
    two(p + 2, y % 100);
    p[4] = dateSeparator;
    two(p + 5, month);
    p[7] = dateSeparator;
    two(p + 8, day);
    p[10] = u' ';
    two(p + 11, hour);
    p[13] = u':';
    two(p + 14, minute);
    return true;
}

void writeDashedListTime(QString& into, const QDateTime& t)
{
    if (!writeMinuteTime(into, t, u'-'))
        into = vb::FormatDate(t, QStringLiteral("yyyy-mm-dd hh:mm"));
}

void writeSecondListTime(QString& into, const QDateTime& t)
{
    const QTime time = t.time();
    if (!t.isValid() || time == QTime(0, 0) || !writeMinuteTime(into, t, u'-')) {
        widgets::writeDefaultDateTime(into, t.date(), time);
        return;
    }
    const int second = time.second();
    into += u':';
    into += QChar(u'0' + second / 10);
    into += QChar(u'0' + second % 10);
}

void writeOrderListTime(QString& into, const QDateTime& t)
{
    if (!writeMinuteTime(into, t, u'/'))
        into = t.toString("yyyy/MM/dd HH:mm");
}

QString orderListTime(const QDateTime& t)
{
    QString s;
    writeOrderListTime(s, t);
    return s;
}

QDateTime keptTime(const QString& boxText, const QDateTime& stored)
{
    const QString t = boxText.trimmed();
    if (stored.isValid() && t == orderListTime(stored))
        return stored;
    return parseRepairDateTime(t);
}

RowGrid<OrderRow>::Columns orderColumns(int lastShown, bool submittedPicture)
{
    using T = QString (*)(const OrderRow&);
    using F = QString OrderRow::*;
    using W = void (*)(const OrderRow&, QString&);
    struct Def {
        const char* header;
        int blanks;
        T text;
        F field = nullptr;   // shown as it is
        W write = nullptr;   // written into the line's own string
    };
    static const Def defs[OrderCol::Count] = {
        {"序", 1, nullptr},
        {"状态", 0, nullptr},
        {"任务单编号", 0, nullptr, &OrderRow::number},
        {"报修来源", 2, nullptr, &OrderRow::source},
        {"报修人", 3, nullptr, &OrderRow::requester},
        {"地址", 26, nullptr, &OrderRow::address},
        {"联系电话", 10, nullptr, &OrderRow::phone},
        {"报修时间", 8, nullptr, nullptr, [](const OrderRow& r, QString& s) { writeOrderListTime(s, r.requestTime); }},
        {"报修内容", 45, nullptr, &OrderRow::content},
        {"报修部位", 3, nullptr, &OrderRow::place},
        {"预约时间", 8, nullptr, nullptr, [](const OrderRow& r, QString& s) { writeOrderListTime(s, r.appointment); }},
        {"接待", 4, nullptr, &OrderRow::receptionist},
        {"派工时间", 8, nullptr, nullptr, [](const OrderRow& r, QString& s) { writeOrderListTime(s, r.dispatchedAt); }},
        {"完成", 0, [](const OrderRow& r) { return yesNo(r.done); }},
        {"销单时间", 10, nullptr, nullptr, [](const OrderRow& r, QString& s) { writeOrderListTime(s, r.closedAt); }},
        {"回访时间", 10, nullptr, nullptr, [](const OrderRow& r, QString& s) { writeOrderListTime(s, r.visitedAt); }},
        {"确认时间", 10, nullptr, nullptr, [](const OrderRow& r, QString& s) { writeOrderListTime(s, r.confirmedAt); }},
        {"派工人", 0, nullptr, &OrderRow::dispatcher},
        {"维修人", 0,
         [](const OrderRow& r) {
             static LastCell<SameTexts<2>> last;
             return last.of({{r.repairman, r.repairmanName}}, [&] { return r.repairmanText(); });
         }},
        {"设备名称", 0, nullptr, &OrderRow::equipmentName},
        {"维修单位", 0, nullptr, &OrderRow::contractor},
        {"保修", 0, [](const OrderRow& r) { return yesNo(r.warranty); }},
        {"", 0, [](const OrderRow& r) { return yesNo(r.paid); }},
        {"", 0, nullptr, &OrderRow::office},
        {"", 0, nullptr, &OrderRow::equipmentId},
        {"", 0, nullptr, &OrderRow::ownerId},
        {"", 0, [](const OrderRow& r) { return r.handedUp ? QStringLiteral("1") : QStringLiteral("0"); }},
        {"", 0, nullptr, nullptr, [](const OrderRow& r, QString& s) { writeNumber(s, r.id); }},
    };
    RowGrid<OrderRow>::Columns out;
    for (int c = 0; c < OrderCol::Count; ++c) {
        ListColumn<OrderRow> col;
        col.header = defs[c].header;
        if (defs[c].text)
            col.text = defs[c].text;
        col.field = defs[c].field;
        col.write = defs[c].write;
        col.blanks = defs[c].blanks;
        col.align = c == OrderCol::Address || c == OrderCol::Content ? flexAlignLeftCenter : flexAlignCenterCenter;
        col.fit = c == OrderCol::Content ? ColumnFit::WrapLines : c <= lastShown ? ColumnFit::Widen : ColumnFit::None;
        col.hidden = c > lastShown;
        out << col;
    }
    // Reception sees a request waiting upstairs by when it was handed up.
    if (submittedPicture)
        out[OrderCol::Dispatched].write = [](const OrderRow& r, QString& s) {
            if (r.isSubmitted() && !r.isDispatched()) {
                writeOrderListTime(s, r.submittedAt);
                s.prepend(QStringLiteral("提交"));
            } else {
                writeOrderListTime(s, r.dispatchedAt);
            }
        };
    return out;
}

QPixmap stagePicture(int kind)
{
    QPixmap p(11, 10);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    switch (kind) {
    case 0: g.setPen(QPen(Qt::black, 1)); g.setBrush(Qt::NoBrush); break;
    case 1: g.setPen(Qt::NoPen); g.setBrush(QColor(242, 143, 45)); break;
    case 2: g.setPen(Qt::NoPen); g.setBrush(QColor(0, 187, 0)); break;
    // Blue as the marked row's highlight: a white rim keeps it in sight there.
    default: g.setPen(QPen(Qt::white, 1.5)); g.setBrush(QColor(0, 162, 232)); break;
    }
    g.drawEllipse(QRectF(1, 0.5, 9, 9));
    g.end();
    return p;
}

// ---- filter bar ---------------------------------------------------------------------------

namespace {
constexpr int kFilterGap = 8;    // between an option's value and the next option
constexpr int kFilterLines = 4;  // between the two lines of a wrapped bar
}

OrderFilterBar::OrderFilterBar(QWidget* parent) : QWidget(parent)
{
    auto* lines = new QVBoxLayout(this);
    lines->setContentsMargins(0, 0, 0, 0);
    lines->setSpacing(kFilterLines);
    // The bar's sizes are its own (one line or two), not the current line's.
    lines->setSizeConstraint(QLayout::SetNoConstraint);
    m_first = new QHBoxLayout;
    m_second = new QHBoxLayout;
    for (QHBoxLayout* l : {m_first, m_second}) {
        l->setSpacing(6);
        lines->addLayout(l);
    }
    caption = new QLabel(QStringLiteral("列表条件："), this);
    const char* captions[] = {"默认（当月报修服务单）", "指定日期范围", "报修来源", "按报修人查询"};
    for (int i = 0; i < 4; ++i)
        options.set(i, new QRadioButton(QString::fromUtf8(captions[i]), this));
    options(0)->setChecked(true);
    for (int i = 0; i < 2; ++i) {
        auto* d = new QDateEdit(this);
        d->setCalendarPopup(true);
        d->setDisplayFormat("yyyy-MM-dd");
        d->setDate(Clock::today());
        dates.set(i, d);
    }
    m_to = new QLabel(QStringLiteral("至"), this);
    source = new QComboBox(this);
    source->addItems({QStringLiteral("业户报修"), QStringLiteral("内部报修")});
    source->setCurrentIndex(-1);
    requester = new QLineEdit(this);
    dropControlChars(requester);
    requester->setMinimumWidth(90);
    requester->setMaximumWidth(140);
    okButton = new QPushButton(QStringLiteral("确定"), this);
    // The focus follows the order the controls were made in, on one line or two.
    arrange(false);
}

QList<QWidget*> OrderFilterBar::firstLine() const { return {caption, options(0), options(1), dates(0), m_to, dates(1)}; }
QList<QWidget*> OrderFilterBar::secondLine() const { return {options(2), source, options(3), requester, okButton}; }

void OrderFilterBar::arrange(bool twoLines)
{
    m_twoLines = twoLines;
    for (QHBoxLayout* l : {m_first, m_second})
        while (QLayoutItem* item = l->takeAt(0))
            delete item;   // the widgets stay the bar's
    const auto put = [](QHBoxLayout* l, QWidget* w, int gapBefore = 0) {
        if (gapBefore)
            l->addSpacing(gapBefore);
        l->addWidget(w);
    };
    put(m_first, caption);
    put(m_first, options(0));
    put(m_first, options(1), kFilterGap);
    put(m_first, dates(0));
    put(m_first, m_to);
    put(m_first, dates(1));
    QHBoxLayout* on = twoLines ? m_second : m_first;
    // Under the first option, on a second line.
    put(on, options(2), twoLines ? caption->sizeHint().width() + m_first->spacing() : kFilterGap);
    put(on, source);
    put(on, options(3), kFilterGap);
    put(on, requester);
    put(on, okButton);
    if (m_wrapping)
        for (QHBoxLayout* l : {m_first, m_second})
            l->addStretch(1);
}

void OrderFilterBar::setWrapping(bool on)
{
    m_wrapping = on;
    arrange(false);
    updateGeometry();
}

namespace {
// The width of a line of these controls at their wanted sizes, with `gaps` added.
int lineWidth(const QList<QWidget*>& ws, int spacing, int gaps)
{
    int w = gaps + spacing * int(ws.size() - 1);
    for (const QWidget* c : ws)
        w += c->sizeHint().width();
    return w;
}
int lineHeight(const QList<QWidget*>& ws)
{
    int h = 0;
    for (const QWidget* c : ws)
        h = std::max(h, c->sizeHint().height());
    return h;
}
}

QSize OrderFilterBar::sizeHint() const
{
    if (!m_wrapping)
        return QWidget::sizeHint();
    const QList<QWidget*> all = firstLine() + secondLine();
    return {lineWidth(all, m_first->spacing(), 3 * kFilterGap), lineHeight(all)};
}

QSize OrderFilterBar::minimumSizeHint() const
{
    if (!m_wrapping)
        return QWidget::minimumSizeHint();
    // As narrow as two lines; as high as the lines shown now.
    const int indent = caption->sizeHint().width() + m_first->spacing();
    const int width = std::max(lineWidth(firstLine(), m_first->spacing(), kFilterGap),
                               lineWidth(secondLine(), m_first->spacing(), indent + kFilterGap));
    const int oneLine = lineHeight(firstLine() + secondLine());
    return {width, m_twoLines ? lineHeight(firstLine()) + kFilterLines + lineHeight(secondLine()) : oneLine};
}

void OrderFilterBar::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    const bool two = m_wrapping && e->size().width() < sizeHint().width();
    if (two != m_twoLines) {
        arrange(two);
        updateGeometry();
    }
}

bool OrderFilterBar::read(OrderFilter& f) const
{
    f.today = Clock::today();
    if (options(1)->isChecked()) {
        f.kind = OrderFilter::Months;
        f.from = dates(0)->date();
        f.to = dates(1)->date();
    } else if (options(2)->isChecked()) {
        if (source->currentIndex() < 0) {
            MsgBox(QStringLiteral("请选择报修来源"));
            return false;
        }
        f.kind = OrderFilter::Source;
        f.source = source->currentText();
    } else if (options(3)->isChecked()) {
        if (requester->text().isEmpty()) {
            MsgBox(QStringLiteral("请输入报修人"));
            return false;
        }
        f.kind = OrderFilter::Requester;
        f.requester = requester->text();
    } else {
        f.kind = OrderFilter::CurrentPeriod;
    }
    return true;
}

// ---- grid -------------------------------------------------------------------------------

namespace {
const QPixmap& stagePictureOf(int kind)
{
    static const QPixmap pictures[4] = {stagePicture(0), stagePicture(1), stagePicture(2), stagePicture(3)};
    return pictures[kind];
}
}

OrderGrid::OrderGrid(FlexGrid* grid, int lastShown, bool submittedPicture, int lastInView)
    : RowGrid<OrderRow>(grid, gridColumns(lastShown, submittedPicture, lastInView)),
      m_lastShown(lastShown), m_submittedPicture(submittedPicture)
{
    if (lastInView >= 0)
        shareTextColumns(grid, kSharedTexts, lastInView);
    // The stage pictures by the kind each line holds as its row data: a list of many thousand
    // lines stores no picture per line.
    grid->setCellLookSource([grid](int row, int col) {
        FlexGrid::CellLook look;
        if (col == OrderCol::State)
            if (const QVariant kind = grid->RowData(row); kind.isValid() && kind.toInt() >= 0)
                look.picture = stagePictureOf(kind.toInt());
        return look;
    });
}

int OrderGrid::pictureKind(const OrderRow& r) const
{
    if (r.isVoided())
        return -1;
    if (!r.isDispatched())
        return m_submittedPicture && r.isSubmitted() ? 3 : 0;
    return r.hasClosedTime() ? 2 : 1;
}

void OrderGrid::decorate(int gridRow, const OrderRow& r)
{
    FlexGrid* g = m_grid;
    const int kind = pictureKind(r);
    // A line's picture follows its kind (the grid's look source); only a voided order, which
    // keeps the picture of the stage it was voided in, holds one of its own.
    if (kind >= 0) {
        g->setCellPicture(gridRow, OrderCol::State, QPixmap());
    } else {
        OrderRow before = r;
        before.voidedAt = {};
        before.impossibleTimes.remove(QStringLiteral("撤消时间"));
        g->setCellPicture(gridRow, OrderCol::State, stagePictureOf(pictureKind(before)));
    }
    g->setRowData(gridRow, kind);
    // A time another program stored as no real date shows empty, the stored text on hover.
    static const QList<StoredTimeCell> times = {{OrderCol::Time, "报修时间"},   {OrderCol::Appointment, "预约时间"},
                                                {OrderCol::Dispatched, "派工日期"}, {OrderCol::Closed, "销单日期"},
                                                {OrderCol::Visited, "回访时间"},   {OrderCol::Confirmed, "确认时间"}};
    tipStoredTimes(g, gridRow, r.impossibleTimes, times);
    // A voided order shows greyed: nothing can be done with it any more.
    g->setRowBackColor(gridRow, kind < 0 ? g->palette().color(QPalette::Button) : QColor());
}

std::optional<OrderRow> OrderGrid::reload(Connection& c, qint64 id)
{
    std::optional<OrderRow> r = OrderStore::byId(c, id);
    if (r)
        updateById(*r);
    else
        remove(rowOfId(id));
    return r;
}

std::optional<OrderRow> OrderGrid::reloadListed(Connection& c, qint64 id)
{
    if (rowOfId(id) < 1)
        return std::nullopt;
    return reload(c, id);
}

// ---- task sheet ------------------------------------------------------------------------

TaskSheetRequest taskSheetRequest(const SheetTexts& t, const std::optional<RepairLookups::Office>& office,
                                  const QString& deptName)
{
    TaskSheetRequest r;
    r.number = t.number;
    r.requestTime = t.requestTime;
    r.requester = t.requester;
    r.address = t.address;
    r.phone = t.phone;
    r.content = t.content;
    r.appointment = t.appointment;
    r.receptionist = t.receptionist;
    r.placeOption = t.placeOption;
    r.otherPlace = t.otherPlace;
    if (!t.ownerRequest) {
        r.areaName = deptName;
    } else if (office) {
        r.hasOffice = true;
        r.areaName = office->name;
        r.officeName = office->name;
        r.officeAddress = office->address;
        r.officeTel = office->tel;
    }
    return r;
}
