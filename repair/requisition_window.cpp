/*
 * Shows the current department's material slips in a grid, lets the user tick those not yet handed
 * out, and prints them by way of a preview panel. 查询() refills the grid and resets m_ticks
 * together, so an index into m_ticks is also a grid row number. Command1_Click() puts the first
 * ticked slip in the preview and notes its row in m_previewRow; Command14_Click() prints from
 * there and goes on through the later ticked rows. Printing takes its data from SlipView, so a
 * slip has to be shown there first.
 */
#include "repair/requisition_window.h"
#include "app/db_errors.h"
#include "app/globals.h"
#include "platform/clock.h"
#include "platform/flexgrid.h"
#include "platform/input_limits.h"
#include "platform/msgbox.h"
#include "platform/vb.h"
#include "repair/requisition_slip.h"
#include "repair/row_grid.h"
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QVBoxLayout>
#include <bit>
#include <cmath>

REGISTER_MENU_WINDOW("维修材料领用单查询", frm维修材料领用单查询);

namespace {

// "yyyy-MM-dd", written directly: a department's list has a hundred thousand of them.
QString dayText(const QDate& d)
{
    // Years without exactly four digits go through Qt's formatter, because the code below writes
    // four and no more. An invalid date gives an empty cell.
    if (!d.isValid() || d.year() < 1000 || d.year() > 9999)
        return d.isValid() ? d.toString("yyyy-MM-dd") : QString();
    // Ten characters with no terminating zero, which is why the length is passed on at the end.
    char buf[10];
    const int y = d.year(), m = d.month(), day = d.day();
    buf[0] = char('0' + y / 1000);
    // Dividing drops the digits to the right and the remainder drops those to the left: for 2024,
    // 2024 / 100 is 20 and 20 % 10 is 0.
    buf[1] = char('0' + y / 100 % 10);
    buf[2] = char('0' + y / 10 % 10);
    buf[3] = char('0' + y % 10);
    buf[4] = '-';
    buf[5] = char('0' + m / 10);
    buf[6] = char('0' + m % 10);
    buf[7] = '-';
    buf[8] = char('0' + day / 10);
    buf[9] = char('0' + day % 10);
    return QString::fromLatin1(buf, 10);
}

// As QString::number(q, 'g', 12); a whole number below 10^12 is written directly.
QString quantityText(double q)
{
    // From 10^12 on, the 'g' format with 12 digits turns to an exponent, so the shortcut stops
    // there to give the same text. Negative zero is kept out as well, since qint64 would lose its
    // sign: 12.0 gives 12, but -0.0 gives -0.
    if (q == std::trunc(q) && std::abs(q) < 1e12 && !(q == 0 && std::signbit(q)))
        return QString::number(qint64(q));
    return QString::number(q, 'g', 12);
}

using Row = Requisitions::Row;

// The cells of a day column ("yyyy-MM-dd"; empty for none).
std::function<QString(const Row&)> dayColumn(QDate Row::*day)
{
    // A std::function may be copied; the shared pointer makes its copies use one LastCell. Each
    // call of dayColumn() creates another, so the two day columns do not overwrite each other's
    // last value.
    auto last = std::make_shared<LastCell<QDate>>();
    return [day, last](const Row& r) { return last->of(r.*day, [&] { return dayText(r.*day); }); };
}

// Each header is followed by blanks that set the column's first width.
const RowGrid<Row>::Columns kColumns = {
    {.header = "序", .align = flexAlignLeftCenter, .blanks = 1},
    {.header = "选择", .align = flexAlignCenterCenter},
    {.header = "维修任务单", .align = flexAlignLeftCenter, .blanks = 6, .field = &Row::order},
    {.header = "领料人",
     .text = [](const Row& r) {
         // The key names both texts the cell is built from. With the code alone as key, a changed
         // name under the same code could show the earlier text.
         static LastCell<SameTexts<2>> last;
         return last.of({{r.requester, r.requesterName}}, [&] { return r.requester + ' ' + r.requesterName; });
     },
     .align = flexAlignLeftCenter, .blanks = 7},
    {.header = "维修结束日期",
     .text = dayColumn(&Row::submitted),
     .align = flexAlignLeftCenter, .blanks = 5},
    {.header = "仓库",
     .text = [](const Row& r) {
         static LastCell<SameTexts<2>> last;
         return last.of({{r.warehouse, r.warehouseName}}, [&] { return r.warehouse + ' ' + r.warehouseName; });
     },
     .align = flexAlignLeftCenter, .blanks = 30},
    {.header = "领用单编号", .align = flexAlignLeftCenter, .blanks = 8, .field = &Row::number},
    {.header = "材料",
     .text = [](const Row& r) {
         static LastCell<SameTexts<3>> last;
         return last.of({{r.material, r.materialName, r.model}},
                        [&] { return r.material + ' ' + r.materialName + " [" + r.model + ']'; });
     },
     .align = flexAlignLeftCenter, .blanks = 53},
    {.header = "数量",
     .text = [](const Row& r) {
         // Keyed by the bits: -0 is written "-0", unlike 0.
         static LastCell<quint64> last;
         return last.of(std::bit_cast<quint64>(r.quantity), [&] { return quantityText(r.quantity); });
     },
     .align = flexAlignRightCenter, .blanks = 11},
    {.header = "领料确认日期",
     .text = dayColumn(&Row::issued),
     .align = flexAlignLeftCenter, .blanks = 10},
    {.hidden = true},
};

QPixmap tickPicture()
{
    QPixmap p(20, 14);
    p.fill(Qt::white);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(QPen(Qt::black, 2));
    g.drawLine(4, 7, 8, 11);
    g.drawLine(8, 11, 16, 2);
    return p;
}

}

SlipPreview::SlipPreview(QWidget* parent) : QWidget(parent)
{
    setMinimumSize(760, 330);
}

// Does not make the widget visible; it keeps the slip and its print date and asks for a repaint.
// The painting happens later from the kept values, so the caller's row need not live that long.
void SlipPreview::show(const Requisitions::Row& r, const QDate& printed)
{
    m_row = r;
    m_printed = printed;
    update();
}

// The slip is fitted to the widget's width; the height plays no part.
double SlipPreview::scale() const { return width() / Slip::kWidth; }

void SlipPreview::paintEvent(QPaintEvent*)
{
    QPainter g(this);
    Slip::paint(g, m_row, m_printed, scale());
}

frm维修材料领用单查询::frm维修材料领用单查询()
{
    setObjectName("frm维修材料领用单查询");
    setWindowTitle("维修材料领用单查询");
    auto* outer = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    auto* title = new QLabel("维修材料领用单", this);
    QFont f = title->font();
    f.setPointSize(15);
    f.setBold(true);
    title->setFont(f);
    title->setStyleSheet("color: #ff8000");
    top->addWidget(title);
    top->addStretch();
    Option1.set(0, new QRadioButton("未领用确认领用单（默认）", this));
    Option1.set(1, new QRadioButton("查询", this));
    // Decides what the window lists at first, since Form_Load() runs 查询() with this choice: the
    // slips not yet confirmed.
    Option1(0)->setChecked(true);
    Check1 = new QCheckBox("按领用人", this);
    Text1 = new QLineEdit(this);
    Check2 = new QCheckBox("按维修任务单编号", this);
    Text2 = new QLineEdit(this);
    dropControlChars(Text1);
    dropControlChars(Text2);
    for (QWidget* w : {static_cast<QWidget*>(Option1(0)), static_cast<QWidget*>(Option1(1)), static_cast<QWidget*>(Check1),
                       static_cast<QWidget*>(Text1), static_cast<QWidget*>(Check2), static_cast<QWidget*>(Text2)})
        top->addWidget(w);
    outer->addLayout(top);
    MSFlexGrid1 = new FlexGrid(this);
    // 4 and 9 are positions in kColumns counted from 0, 维修结束日期 and 领料确认日期. Adding or moving a
    // column before them means changing these numbers too.
    m_list = StoredTimeGrid<Row>(MSFlexGrid1, kColumns, {{4, "提交日期"}, {9, "领用日期"}}, {.wordWrap = false});
    outer->addWidget(MSFlexGrid1, 1);
    auto* bottom = new QHBoxLayout;
    Command3 = new QPushButton("查询", this);
    Command1 = new QPushButton("打印领用单", this);
    Command2 = new QPushButton("退出", this);
    bottom->addStretch();
    bottom->addWidget(Command3);
    bottom->addWidget(Command1);
    bottom->addStretch();
    bottom->addWidget(Command2);
    outer->addLayout(bottom);
    StatusBar1 = new QStatusBar(this);
    StatusBar1->addWidget(new QLabel(" " + gDeptName, StatusBar1));
    StatusPrinter = new QLabel(StatusBar1);
    StatusBar1->addWidget(StatusPrinter, 1);
    outer->addWidget(StatusBar1);

    // Kept out of the layouts so that it can float over the grid; Text1_Change() places it below
    // the text box.
    List1 = new QListWidget(this);
    List1->hide();

    Picture3 = new QFrame(this);
    static_cast<QFrame*>(Picture3)->setFrameShape(QFrame::Panel);
    // A child widget paints no background of its own by default, and the grid would show through
    // the panel.
    Picture3->setAutoFillBackground(true);
    auto* pv = new QVBoxLayout(Picture3);
    SlipView = new SlipPreview(Picture3);
    pv->addWidget(SlipView, 1);
    auto* pb = new QHBoxLayout;
    Label3 = new QLabel(Picture3);
    Command13 = new QPushButton("打印机", Picture3);
    Command14 = new QPushButton("打印确定", Picture3);
    Command15 = new QPushButton("关闭", Picture3);
    pb->addWidget(Label3, 1);
    pb->addWidget(Command13);
    pb->addWidget(Command14);
    pb->addWidget(Command15);
    pv->addLayout(pb);
    Picture3->resize(800, 400);
    Picture3->hide();

    connect(Command3, &QPushButton::clicked, this, [this] { 查询(); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Unload(); });
    connect(Command13, &QPushButton::clicked, this, [this] { Command13_Click(); });
    connect(Command14, &QPushButton::clicked, this, [this] { Command14_Click(); });
    connect(Command15, &QPushButton::clicked, this, [this] { Picture3->hide(); });
    connect(MSFlexGrid1, &FlexGrid::Click, this, [this] { MSFlexGrid1_Click(); });
    // textEdited reports typing but not setText(), so taking a name from List1 does not open the
    // list again.
    connect(Text1, &QLineEdit::textEdited, this, [this] { Text1_Change(); });
    connect(List1, &QListWidget::itemClicked, this, [this] { List1_Click(); });
    m_printer.JobName = QStringLiteral("物品领用单");
}

void frm维修材料领用单查询::Form_Load()
{
    try {
        // If the staff cannot be read, the error is reported and the slips are still listed; just
        // the name suggestions have nothing to offer.
        m_staff = Requisitions::staff(gConn, gDeptCode);
    } catch (const DbError& e) {
        reportDbError(e);
    }
    查询();
}

void frm维修材料领用单查询::查询()
{
    Requisitions::Filter f;
    f.dept = gDeptCode;
    f.unconfirmedOnly = Option1(0)->isChecked();
    if (!f.unconfirmedOnly) {
        if (Check1->isChecked()) {
            // A picked suggestion reads "code name", and the first part is the code the query
            // compares with. A code typed by itself works the same way; an empty or blank box
            // stops the search with a message.
            const QStringList parts = Text1->text().split(' ', Qt::SkipEmptyParts);
            if (parts.isEmpty()) {
                MsgBox("领用人信息不全", vbOKOnly);
                return;
            }
            f.requester = parts.first();
        }
        if (Check2->isChecked())
            f.order = Text2->text();
    }
    QList<Row> rows;
    try {
        rows = Requisitions::list(gConn, f);
    } catch (const DbError& e) {
        // Leaving here keeps the former list and its ticks, which still belong together.
        reportDbError(e);
        return;
    }
    // One more than the slips, because grid row 0 is the header: three slips give four entries, of
    // which 1 to 3 are used.
    m_ticks = QVector<bool>(rows.size() + 1, false);
    m_list.fill(rows);
}

// The header row and rows beyond the last result count as not ticked, so callers may pass any row
// number.
bool frm维修材料领用单查询::ticked(int row) const { return row > 0 && row < m_ticks.size() && m_ticks[row]; }

void frm维修材料领用单查询::MSFlexGrid1_Click()
{
    FlexGrid* g = MSFlexGrid1;
    const int r = g->Row();
    if (g->Rows() <= 1 || r < 1 || r >= m_ticks.size())
        return;
    // Handed out by the warehouse already: no slip to print.
    const Row* row = m_list.rowAt(r);
    if (!row || row->issued.isValid())
        return;
    // This flag is what printing goes by; the picture in the cell merely displays it.
    m_ticks[r] = !m_ticks[r];
    // An unticked line shows the plain picture: an empty cell.
    g->setCellPicture(r, ColTick, m_ticks[r] ? tickPicture() : QPixmap());
}

void frm维修材料领用单查询::Text1_Change()
{
    List1->hide();
    List1->clear();
    // Stars on both sides find the typed text anywhere in the name. An empty box makes the pattern
    // match every name, so clearing it offers the whole staff.
    const QString pattern = "*" + Text1->text() + "*";
    for (int i = 0; i < m_staff.size(); ++i)
        if (vb::Like(m_staff[i].name, pattern)) {
            auto* item = new QListWidgetItem(m_staff[i].code + " " + m_staff[i].name, List1);
            item->setData(Qt::UserRole, i);
        }
    if (List1->count() > 0) {
        // Both widgets are children of the window and share its coordinates: a box at y 10 with
        // height 24 puts the list at y 34.
        List1->setGeometry(Text1->x(), Text1->y() + Text1->height(), Text1->width(), 200);
        List1->show();
        // Brings the list in front of the grid, which covers the same area.
        List1->raise();
    }
}

void frm维修材料领用单查询::List1_Click()
{
    if (List1->currentItem())
        Text1->setText(List1->currentItem()->text());
    List1->hide();
}

void frm维修材料领用单查询::Command1_Click()
{
    m_count = 0;
    m_previewRow = 0;
    for (int r = 1; r < MSFlexGrid1->Rows(); ++r) {
        if (!ticked(r))
            continue;
        // A count of 0 marks the first ticked row, the one previewed; later ones are just counted.
        // Ticks on rows 2, 5 and 7 give m_previewRow 2 and m_count 3. With no tick the panel is
        // not opened and m_previewRow stays 0.
        if (m_count == 0) {
            m_previewRow = r;
            SlipView->show(*m_list.rowAt(r), Clock::today());
            // Centres the panel, but never at a negative position: a window 1000 wide puts the 800
            // wide panel at 100, and one 700 wide puts it at 0, so its left edge stays in view.
            Picture3->move(std::max(0, (width() - Picture3->width()) / 2), std::max(0, (height() - Picture3->height()) / 2));
            Picture3->show();
            Picture3->raise();
        }
        ++m_count;
    }
    Label3->setText(QString("第 1 份 共 %1 份").arg(m_count));
}

void frm维修材料领用单查询::printShown()
{
    try {
        Slip::print(m_printer, SlipView->slip(), SlipView->printed());
        // When the output goes to a file, its path is added to m_printed.
        if (!m_printer.outputFile().isEmpty())
            m_printed << m_printer.outputFile();
    } catch (const std::exception& e) {
        // The unfinished document is dropped before the message appears. As the exception ends
        // here, Command14_Click() can carry on with the next slip.
        m_printer.KillDoc();
        MsgBox(failureText(e), vbOKOnly);
    }
}

void frm维修材料领用单查询::Command14_Click()
{
    // The first slip is printed just as the preview shows it, without another read from the
    // database.
    if (m_previewRow > 0)
        printShown();
    // The other ticked slips follow, each read afresh.
    for (int r = m_previewRow + 1; m_previewRow > 0 && r < MSFlexGrid1->Rows(); ++r) {
        if (!ticked(r))
            continue;
        std::optional<Requisitions::Row> row;
        try {
            row = Requisitions::slip(gConn, m_list.rowAt(r)->number);
        } catch (const DbError& e) {
            reportDbError(e);
            // One slip that cannot be read does not hold up the others; one that no longer exists
            // is passed over without a message.
            continue;
        }
        if (!row)
            continue;
        // printShown() prints what the preview holds, so the slip just read must be put there
        // first.
        SlipView->show(*row, Clock::today());
        printShown();
    }
    // The ticks are left set, so the same slips can be printed again without choosing them anew.
    Picture3->hide();
}

void frm维修材料领用单查询::Command13_Click()
{
    // The orientation is handed to the Qt printer before the dialog opens and taken back
    // afterwards, because the user may change it there. The dialog's result is not looked at, so
    // the status bar is refreshed after a cancel too.
    m_printer.applyOrientation();
    dialogs().printerSetup(*m_printer.qprinter());
    m_printer.takeOrientationFromDevice();
    StatusPrinter->setText(m_printer.qprinter()->printerName());
}
