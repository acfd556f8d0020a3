#include "repair/order_list.h"
#include "platform/clock.h"
#include "platform/flexgrid.h"
#include "platform/msgbox.h"
#include "repair/dispatch_common.h"
#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <cmath>
#include <vector>

namespace {
// The widest a column grows to fit its texts (five inches).
constexpr int kMaxFitWidth = 7200;

QString yesNo(bool b) { return b ? QStringLiteral("是") : QStringLiteral("否"); }
}

QString orderListTime(const QDateTime& t)
{
    if (!t.isValid())
        return {};
    // Written by hand: a list formats several times for each of thousands of rows.
    const QDate d = t.date();
    const QTime h = t.time();
    char buf[17];
    auto two = [](char* p, int v) {
        p[0] = char('0' + v / 10);
        p[1] = char('0' + v % 10);
    };
    const int y = d.year();
    if (y < 0 || y > 9999)
        return t.toString("yyyy/MM/dd HH:mm");
    buf[0] = char('0' + y / 1000);
    buf[1] = char('0' + y / 100 % 10);
    buf[2] = char('0' + y / 10 % 10);
    buf[3] = char('0' + y % 10);
    buf[4] = '/';
    two(buf + 5, d.month());
    buf[7] = '/';
    two(buf + 8, d.day());
    buf[10] = ' ';
    two(buf + 11, h.hour());
    buf[13] = ':';
    two(buf + 14, h.minute());
    return QString::fromLatin1(buf, 16);
}

const OrderColumn kOrderColumns[OrderCol::Count] = {
    {"序", 1, nullptr},
    {"状态", 0, nullptr},
    {"任务单编号", 0, [](const OrderRow& r) { return r.number; }},
    {"报修来源", 2, [](const OrderRow& r) { return r.source; }},
    {"报修人", 3, [](const OrderRow& r) { return r.requester; }},
    {"地址", 26, [](const OrderRow& r) { return r.address; }},
    {"联系电话", 10, [](const OrderRow& r) { return r.phone; }},
    {"报修时间", 8, [](const OrderRow& r) { return orderListTime(r.requestTime); }},
    {"报修内容", 45, [](const OrderRow& r) { return r.content; }},
    {"报修部位", 3, [](const OrderRow& r) { return r.place; }},
    {"预约时间", 8, [](const OrderRow& r) { return orderListTime(r.appointment); }},
    {"接待", 4, [](const OrderRow& r) { return r.receptionist; }},
    {"派工时间", 8, [](const OrderRow& r) { return orderListTime(r.dispatchedAt); }},
    {"完成", 0, [](const OrderRow& r) { return yesNo(r.done); }},
    {"销单时间", 10, [](const OrderRow& r) { return orderListTime(r.closedAt); }},
    {"回访时间", 10, [](const OrderRow& r) { return orderListTime(r.visitedAt); }},
    {"确认时间", 10, [](const OrderRow& r) { return orderListTime(r.confirmedAt); }},
    {"派工人", 0, [](const OrderRow& r) { return r.dispatcher; }},
    {"维修人", 0, [](const OrderRow& r) { return r.repairmanText(); }},
    {"设备名称", 0, [](const OrderRow& r) { return r.equipmentName; }},
    {"维修单位", 0, [](const OrderRow& r) { return r.contractor; }},
    {"保修", 0, [](const OrderRow& r) { return yesNo(r.warranty); }},
    {"", 0, [](const OrderRow& r) { return yesNo(r.paid); }},
    {"", 0, [](const OrderRow& r) { return r.office; }},
    {"", 0, [](const OrderRow& r) { return r.equipmentId; }},
    {"", 0, [](const OrderRow& r) { return r.ownerId; }},
    {"", 0, [](const OrderRow& r) { return r.handedUp ? QStringLiteral("1") : QStringLiteral("0"); }},
    {"", 0, [](const OrderRow& r) { return QString::number(r.id); }},
};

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
    default: g.setPen(Qt::NoPen); g.setBrush(QColor(0, 162, 232)); break;
    }
    g.drawEllipse(QRectF(1, 0.5, 9, 9));
    g.end();
    return p;
}

// ---- filter bar ---------------------------------------------------------------------------

OrderFilterBar::OrderFilterBar(QWidget* parent) : QWidget(parent)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    caption = new QLabel(QStringLiteral("列表条件："), this);
    row->addWidget(caption);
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
    source = new QComboBox(this);
    source->addItems({QStringLiteral("业户报修"), QStringLiteral("内部报修")});
    source->setCurrentIndex(-1);
    requester = new QLineEdit(this);
    requester->setMinimumWidth(90);
    requester->setMaximumWidth(140);
    okButton = new QPushButton(QStringLiteral("确定"), this);
    row->addWidget(options(0));
    row->addSpacing(8);
    row->addWidget(options(1));
    row->addWidget(dates(0));
    row->addWidget(new QLabel(QStringLiteral("至"), this));
    row->addWidget(dates(1));
    row->addSpacing(8);
    row->addWidget(options(2));
    row->addWidget(source);
    row->addSpacing(8);
    row->addWidget(options(3));
    row->addWidget(requester);
    row->addWidget(okButton);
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

OrderGrid::OrderGrid(FlexGrid* grid, int lastShown, bool submittedPicture)
    : m_grid(grid), m_lastShown(lastShown), m_submittedPicture(submittedPicture)
{
    FlexGrid* g = m_grid;
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setWordWrap(true);
    g->setCols(OrderCol::Count);
    g->setFixedRows(1);
    g->setFixedCols(1);
    g->setRows(1);
    for (int c = 0; c < OrderCol::Count; ++c) {
        const QString h = QString::fromUtf8(kOrderColumns[c].header);
        g->setTextMatrix(0, c, h);
        g->setFixedAlignment(c, flexAlignLeftCenter);
        g->setColAlignment(c, flexAlignCenterCenter);
        g->setColWidth(c, c > lastShown ? 0 : g->textWidthTwips(h + QString(kOrderColumns[c].blanks, ' ')) + 120);
    }
    g->setColAlignment(OrderCol::Address, flexAlignLeftCenter);
    g->setColAlignment(OrderCol::Content, flexAlignLeftCenter);
}

int OrderGrid::pictureKind(const OrderRow& r) const
{
    if (r.voidedAt.isValid())
        return -1;
    if (!r.dispatchedAt.isValid())
        return m_submittedPicture && r.handedUp ? 3 : 0;
    return r.closedAt.isValid() ? 2 : 1;
}

void OrderGrid::put(int gridRow, const OrderRow& r)
{
    FlexGrid* g = m_grid;
    g->setTextMatrix(gridRow, OrderCol::No, QString::number(gridRow));
    for (int c = OrderCol::Number; c < OrderCol::Count; ++c)
        g->setTextMatrix(gridRow, c, kOrderColumns[c].text(r));
    // Reception sees a request waiting upstairs by when it was handed up.
    if (m_submittedPicture && r.handedUp && !r.dispatchedAt.isValid())
        g->setTextMatrix(gridRow, OrderCol::Dispatched, QStringLiteral("提交") + orderListTime(r.submittedAt));
    static const QPixmap pictures[4] = {stagePicture(0), stagePicture(1), stagePicture(2), stagePicture(3)};
    const int kind = pictureKind(r);
    if (kind >= 0) {
        g->setCellPicture(gridRow, OrderCol::State, pictures[kind]);
    } else {
        // A voided order keeps the picture of the stage it was voided in.
        OrderRow before = r;
        before.voidedAt = {};
        g->setCellPicture(gridRow, OrderCol::State, pictures[pictureKind(before)]);
    }
    g->setRowData(gridRow, kind);
    // A voided order shows greyed: nothing can be done with it any more.
    g->setRowBackColor(gridRow, kind < 0 ? g->palette().color(QPalette::Button) : QColor());
}

void OrderGrid::fill(const QList<OrderRow>& rows)
{
    FlexGrid* g = m_grid;
    m_rows = rows;
    // Painting stays off while the rows are filled.
    g->setRedraw(false);
    g->setRows(1);
    g->setRows(1 + m_rows.size());
    // Read-only access: the rows stay shared with the caller's list, never copied.
    const QList<OrderRow>& rowsShown = m_rows;
    for (int i = 0; i < rowsShown.size(); ++i) {
        put(i + 1, rowsShown[i]);
        fitRow(i + 1);
    }
    g->setRedraw(true);
}

int OrderGrid::append(const OrderRow& r)
{
    const int row = m_grid->Rows();
    m_grid->setRows(row + 1);
    while (m_rows.size() < row - 1)
        m_rows << OrderRow{};
    m_rows << r;
    put(row, r);
    fitRow(row);
    return row;
}

void OrderGrid::update(int gridRow, const OrderRow& r)
{
    if (gridRow < 1 || gridRow > m_rows.size())
        return;
    m_rows[gridRow - 1] = r;
    put(gridRow, r);
    fitRow(gridRow);
}

const OrderRow* OrderGrid::rowAt(int gridRow) const
{
    if (gridRow < 1 || gridRow > m_rows.size() || gridRow >= m_grid->Rows())
        return nullptr;
    return &m_rows[gridRow - 1];
}

int OrderGrid::rowOfId(qint64 id) const
{
    for (int i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].id == id)
            return i + 1;
    return -1;
}

std::optional<OrderRow> OrderGrid::reload(Connection& c, qint64 id)
{
    std::optional<OrderRow> r = OrderStore::byId(c, id);
    if (r) {
        const int row = rowOfId(id);
        if (row > 0)
            update(row, *r);
    }
    return r;
}

void OrderGrid::fitRow(int row)
{
    FlexGrid* g = m_grid;
    // Measures of the grid's font, worked out once: the height of "高" and the advance of
    // each character seen, whose sum bounds a text's width (so most texts need no layout).
    static QFont lastFont;
    static double H = 0;
    static std::vector<float> advance;   // twips by UTF-16 unit, negative until measured
    static QHash<QString, int> measured;  // exact widths of texts that needed them
    if (H == 0 || lastFont != g->font() || measured.size() > 200000) {
        lastFont = g->font();
        advance.assign(65536, -1.0f);
        measured.clear();
        // The height of "高" as drawn (CJK text takes its height from the font that draws it).
        H = repairview::lineHeightTwips(g, QStringLiteral("高"));
    }
    auto bound = [&](const QString& t) {
        double w = 0;
        for (const QChar ch : t) {
            float& a = advance[ch.unicode()];
            if (a < 0)
                a = float(QFontMetricsF(g->font()).horizontalAdvance(ch) * 1440.0 / g->logicalDpiX() + 1);
            w += a;
        }
        return w;
    };
    auto exact = [&](const QString& t) {
        auto it = measured.constFind(t);
        if (it == measured.constEnd())
            it = measured.insert(t, g->textWidthTwips(t));
        return *it;
    };
    // Rows wrap by the rule's 90 twips; columns widen by it plus the margins the view draws
    // inside a cell, so that a widened text shows whole.
    const int rule = 90;
    const int pad = 90 + g->pixelsToTwips(2 * (g->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, g) + 1) + 2);
    for (int c = 0; c <= m_lastShown; ++c) {
        const QString t = g->TextMatrix(row, c);
        if (t.isEmpty())
            continue;
        if (c == OrderCol::Content) {
            const int w8 = g->ColWidth(c);
            const bool multi = t.contains('\n');
            if (!multi && bound(t) + rule <= w8)
                continue;
            QString plain = t;
            plain.replace("\r\n", "\n");
            const QStringList lines = plain.split('\n');
            double height = g->RowHeight(row);
            if (lines.size() > 1) {
                height = std::round(H * (lines.size() - 1));
                height = std::round(H * 1.5 + height);
            }
            for (const QString& line : lines) {
                if (bound(line) + rule <= w8)
                    continue;
                const double lw = exact(line);
                if (lw + rule > w8 && w8 > 0)
                    height = std::round(height + (lw + rule) / w8 * H);
            }
            if (height != g->RowHeight(row))
                g->setRowHeight(row, int(height));
            continue;
        }
        const int w = g->ColWidth(c);
        if (w == 0 || bound(t) + pad <= w)
            continue;
        // One very long text must not push every later column off the screen.
        const int tw = qMin(exact(t) + pad, kMaxFitWidth);
        if (tw > w)
            g->setColWidth(c, tw);
    }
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
