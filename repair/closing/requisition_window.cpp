/*
 * Lists a department's material requisitions in a grid, lets lines be ticked, and previews and
 * prints the ticked slips. search() streams database rows straight into the grid and resets
 * m_ticks, which is indexed by grid row; since no rows are kept, a slip is read again by the
 * number in its cell. The preview shows the first ticked slip that can be read, and m_previewRow
 * remembers its line. Confirming prints what the preview holds, then walks on from that line,
 * passing each later slip through the same preview widget.
 */
#include "repair/closing/requisition_window.h"
#include "app/db_errors.h"
#include "app/globals.h"
#include "platform/clock.h"
#include "platform/flexgrid.h"
#include "platform/input_limits.h"
#include "platform/keys.h"
#include "repair/closing/closing_parts.h"
#include "platform/msgbox.h"
#include "platform/vb.h"
#include "repair/closing/requisition_slip.h"
#include "repair/row_grid.h"
#include "widgets/date_time_text.h"
#include "widgets/picker_panel.h"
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
#include <cmath>
#include <cstring>

REGISTER_MENU_WINDOW("维修材料领用单查询", RequisitionWindow);

namespace {

// "yyyy-MM-dd" written into the line's own string; empty for none.
void writeDay(QString& into, const QDate& d)
{
    widgets::writeDefaultDateTime(into, d, QTime());
}

// As QString::number(q, 'g', 12); a whole number below 10^12 is written directly.
void writeQuantity(QString& into, double q)
{
    // The direct path must give the same text as 'g' with 12 digits: 3.0 becomes "3", while 2.5
    // takes the other branch. From 10^12 on, 'g' changes to exponent form ("1e+12"), and negative
    // zero keeps its sign there ("-0"), which a qint64 would lose; hence the two extra conditions.
    if (q == std::trunc(q) && std::abs(q) < 1e12 && !(q == 0 && std::signbit(q)))
        writeNumber(into, qint64(q));
    else
        into = QString::number(q, 'g', 12);
}

// Texts and separators joined in the line's own string, which keeps its room from line to line.
void writeJoined(QString& into, std::initializer_list<QStringView> parts)
{
    qsizetype size = 0;
    for (QStringView p : parts)
        size += p.size();
    // Sized once for all parts, and before data() is taken, because a resize can move the
    // characters. The parts must not be views into this same string, as it is overwritten while
    // they are copied.
    into.resize(size);
    QChar* at = into.data();
    for (QStringView p : parts) {
        if (p.isEmpty())
            continue;   // an empty text may have no characters at all to copy from
        std::memcpy(static_cast<void*>(at), p.data(), size_t(p.size()) * sizeof(QChar));
        at += p.size();
    }
}

using Row = Requisitions::Row;

// Each header is followed by blanks that set the column's first width.
const RowGrid<Row>::Columns kColumns = {
    {.header = "序", .align = flexAlignLeftCenter, .blanks = 1},
    {.header = "选择", .align = flexAlignCenterCenter},
    {.header = "维修任务单", .align = flexAlignLeftCenter, .blanks = 6, .field = &Row::order},
    {.header = "领料人", .align = flexAlignLeftCenter, .blanks = 7,
     .write = [](const Row& r, QString& s) { writeJoined(s, {r.requester, u" ", r.requesterName}); }},
    {.header = "维修结束日期", .align = flexAlignLeftCenter, .blanks = 5,
     .write = [](const Row& r, QString& s) { writeDay(s, r.submitted); }},
    {.header = "仓库", .align = flexAlignLeftCenter, .blanks = 30,
     .write = [](const Row& r, QString& s) { writeJoined(s, {r.warehouse, u" ", r.warehouseName}); }},
    // Numbers differ in length with the numbering rule: the column widens to show them whole.
    {.header = "领用单编号", .align = flexAlignLeftCenter, .blanks = 8, .fit = ColumnFit::Widen, .field = &Row::number},
    {.header = "材料", .align = flexAlignLeftCenter, .blanks = 53,
     .write = [](const Row& r, QString& s) { writeJoined(s, {r.material, u" ", r.materialName, u" [", r.model, u"]"}); }},
    {.header = "数量", .align = flexAlignRightCenter, .blanks = 11,
     .write = [](const Row& r, QString& s) { writeQuantity(s, r.quantity); }},
    {.header = "领料确认日期", .align = flexAlignLeftCenter, .blanks = 10,
     .write = [](const Row& r, QString& s) { writeDay(s, r.issued); }},
    {.hidden = true},
};

// Drawn on a filled white ground, so that no uninitialized pixels show around the two strokes of
// the tick.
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

// Has the name of QWidget::show() and hides it for callers holding a SlipPreview, but does not
// make the widget visible: it keeps copies of the slip and its print date and asks for a repaint.
// printShown() later prints from these same copies, so paper and preview carry the same data.
void SlipPreview::show(const Requisitions::Row& r, const QDate& printed)
{
    m_row = r;
    m_printed = printed;
    update();
}

// Pixels per twip, taken from the width alone: a widget 2289 pixels wide gives 2289 / 11445 = 0.2,
// and the slip's 5805 twips of height then need 1161 pixels.
double SlipPreview::scale() const { return width() / Slip::kWidth; }

void SlipPreview::paintEvent(QPaintEvent*)
{
    QPainter g(this);
    Slip::paint(g, m_row, m_printed, scale());
}

RequisitionWindow::RequisitionWindow()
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
    unconfirmedOption = new QRadioButton("未领用确认领用单（默认）", this);
    searchOption = new QRadioButton("查询", this);
    unconfirmedOption->setChecked(true);
    byRequesterCheck = new QCheckBox("按领用人", this);
    requesterBox = new QLineEdit(this);
    byOrderCheck = new QCheckBox("按维修任务单编号", this);
    orderBox = new QLineEdit(this);
    dropControlChars(requesterBox);
    dropControlChars(orderBox);
    // The casts give the braced list one element type; without them the mixed pointer types could
    // not be deduced.
    for (QWidget* w : {static_cast<QWidget*>(unconfirmedOption), static_cast<QWidget*>(searchOption), static_cast<QWidget*>(byRequesterCheck),
                       static_cast<QWidget*>(requesterBox), static_cast<QWidget*>(byOrderCheck), static_cast<QWidget*>(orderBox)})
        top->addWidget(w);
    outer->addLayout(top);
    requisitionGrid = new FlexGrid(this);
    // 4 and 9 are ColSubmitted and ColIssued, paired with the stored names under which storedDay()
    // notes an impossible date. Moving a column means changing kColumns, the Col enum and these
    // numbers together.
    m_list = StoredTimeGrid<Row>(requisitionGrid, kColumns, {{4, "提交日期"}, {9, "领用日期"}}, {.wordWrap = false});
    closingparts::arrowsStartAtFirstLine(requisitionGrid);
    outer->addWidget(requisitionGrid, 1);
    auto* bottom = new QHBoxLayout;
    searchButton = new QPushButton("查询", this);
    printButton = new QPushButton("打印领用单", this);
    exitButton = new QPushButton("退出", this);
    bottom->addStretch();
    bottom->addWidget(searchButton);
    bottom->addWidget(printButton);
    bottom->addStretch();
    bottom->addWidget(exitButton);
    outer->addLayout(bottom);
    statusBar = new QStatusBar(this);
    statusBar->addWidget(new QLabel(" " + gDeptName, statusBar));
    printerLabel = new QLabel(statusBar);
    statusBar->addWidget(printerLabel, 1);
    outer->addWidget(statusBar);

    // Put in no layout, so it can lie over the other widgets; showDropDown() brings it up at the
    // requester box.
    requesterList = new QListWidget(this);
    requesterList->hide();

    // Also outside the layouts: it floats over the grid, which is why it gets a fixed size below
    // and is centred by hand in previewTickedSlips().
    previewPanel = new QFrame(this);
    // The member is declared as a plain QWidget, so the frame shape is reached through a cast; the
    // object made just above is a QFrame.
    static_cast<QFrame*>(previewPanel)->setFrameShape(QFrame::Panel);
    previewPanel->setAutoFillBackground(true);
    auto* pv = new QVBoxLayout(previewPanel);
    slipView = new SlipPreview(previewPanel);
    pv->addWidget(slipView, 1);
    auto* pb = new QHBoxLayout;
    slipCountLabel = new QLabel(previewPanel);
    printerButton = new QPushButton("打印机", previewPanel);
    printConfirmButton = new QPushButton("打印确定", previewPanel);
    closePreviewButton = new QPushButton("关闭", previewPanel);
    pb->addWidget(slipCountLabel, 1);
    pb->addWidget(printerButton);
    pb->addWidget(printConfirmButton);
    pb->addWidget(closePreviewButton);
    pv->addLayout(pb);
    previewPanel->resize(800, 400);
    previewPanel->hide();

    connect(searchButton, &QPushButton::clicked, this, [this] { search(); });
    connect(printButton, &QPushButton::clicked, this, [this] { previewTickedSlips(); });
    connect(exitButton, &QPushButton::clicked, this, [this] { Unload(); });
    connect(printerButton, &QPushButton::clicked, this, [this] { choosePrinter(); });
    connect(printConfirmButton, &QPushButton::clicked, this, [this] { printTickedSlips(); });
    connect(closePreviewButton, &QPushButton::clicked, this, [this] { previewPanel->hide(); });
    connect(requisitionGrid, &FlexGrid::Click, this, [this] { toggleTick(); });
    // textEdited, not textChanged: it is silent when takeRequester() calls setText(), so taking a
    // suggestion does not open the list again.
    connect(requesterBox, &QLineEdit::textEdited, this, [this] { suggestRequesters(); });
    pickFromDropDown(requesterList, requesterBox, [this] { return takeRequester(); });
    m_printer.JobName = QStringLiteral("物品领用单");
}

void RequisitionWindow::Form_Load()
{
    // A failed staff read is reported and leaves the suggestions empty, but the first search still
    // runs.
    try {
        m_staff = Requisitions::staff(gConn, gDeptCode);
    } catch (const DbError& e) {
        reportDbError(e);
    }
    search();
}

// Turns the options into a Filter and refills the grid. Leaving early on a missing requester keeps
// the old lines and their ticks; a completed read clears all ticks.
void RequisitionWindow::search()
{
    Requisitions::Filter f;
    f.dept = gDeptCode;
    f.unconfirmedOnly = unconfirmedOption->isChecked();
    if (!f.unconfirmedOnly) {
        if (byRequesterCheck->isChecked()) {
            // The box holds "工号 姓名", of which the first word is the employee number: "1024 张三"
            // filters by "1024". Blanks alone give no parts and are refused, as an empty requester
            // would mean anyone to listSql().
            const QStringList parts = requesterBox->text().split(' ', Qt::SkipEmptyParts);
            if (parts.isEmpty()) {
                MsgBox("领用人信息不全", vbOKOnly);
                return;
            }
            f.requester = parts.first();
        }
        // Unlike the requester, an empty order number is let through; listSql() then adds no
        // condition for it.
        if (byOrderCheck->isChecked())
            f.order = orderBox->text();
    }
    int lines = 0;
    try {
        // The lines are written as the requisitions are read; none is kept beside the grid.
        lines = m_list.stream([&](const std::function<void(const Row&)>& put) { Requisitions::list(gConn, f, put); });
    } catch (const DbError& e) {
        // A read that failed part way leaves no lines, and no ticks.
        if (requisitionGrid->Rows() <= 1)
            m_ticks = QVector<bool>(1, false);
        reportDbError(e);
        return;
    }
    m_ticks = QVector<bool>(lines + 1, false);
}

// The bounds check makes a row beyond the flags count as unticked, which is the case for each line
// when only the header's flag is left after a failed read.
bool RequisitionWindow::ticked(int row) const { return row > 0 && row < m_ticks.size() && m_ticks[row]; }

void RequisitionWindow::toggleTick()
{
    FlexGrid* g = requisitionGrid;
    const int r = g->Row();
    // Rejects the header row, an empty grid and a row without a flag before m_ticks is indexed.
    if (g->Rows() <= 1 || r < 1 || r >= m_ticks.size())
        return;
    // Handed out by the warehouse already (its day shows): no slip to print.
    if (!g->TextMatrix(r, ColIssued).isEmpty())
        return;
    m_ticks[r] = !m_ticks[r];
    // An unticked line shows the plain picture: an empty cell.
    g->setCellPicture(r, ColTick, m_ticks[r] ? tickPicture() : QPixmap());
}

void RequisitionWindow::suggestRequesters()
{
    requesterList->hide();
    requesterList->clear();
    // An empty box gives "**", which matches every name, so clearing the text offers the whole
    // staff.
    const QString pattern = "*" + requesterBox->text() + "*";
    for (int i = 0; i < m_staff.size(); ++i)
        if (vb::Like(m_staff[i].name, pattern)) {
            auto* item = new QListWidgetItem(m_staff[i].code + " " + m_staff[i].name, requesterList);
            item->setData(Qt::UserRole, i);
        }
    if (requesterList->count() > 0)
        showDropDown(requesterList, requesterBox, {.height = 200});
}

bool RequisitionWindow::takeRequester()
{
    if (!requesterList->currentItem())
        return false;
    // The item's text is already "code name", the form search() splits again.
    requesterBox->setText(requesterList->currentItem()->text());
    requesterList->hide();
    return true;
}

void RequisitionWindow::previewTickedSlips()
{
    m_count = 0;
    // Zero is the header's row and so stands for "nothing previewed"; printTickedSlips() relies on
    // that.
    m_previewRow = 0;
    for (int r = 1; r < requisitionGrid->Rows(); ++r) {
        if (!ticked(r))
            continue;
        if (m_count == 0) {
            const std::optional<Row> slip = slipOfLine(r);
            if (!slip)
                continue;
            m_previewRow = r;
            slipView->show(*slip, Clock::today());
            previewPanel->move(std::max(0, (width() - previewPanel->width()) / 2), std::max(0, (height() - previewPanel->height()) / 2));
            Keys::showPanel(previewPanel, closePreviewButton);
        }
        ++m_count;
    }
    slipCountLabel->setText(QString("第 1 份 共 %1 份").arg(m_count));
}

// A database error is reported here, so callers need only skip a nullopt and go on with the next
// line.
std::optional<Requisitions::Row> RequisitionWindow::slipOfLine(int line)
{
    try {
        return Requisitions::slip(gConn, requisitionGrid->TextMatrix(line, ColNumber));
    } catch (const DbError& e) {
        reportDbError(e);
        return std::nullopt;
    }
}

// Prints the copies held by the preview, so the slip must have been put there first. A failure
// drops the job and is shown, but not passed on, so a run over several slips continues with the
// next one.
void RequisitionWindow::printShown()
{
    try {
        Slip::print(m_printer, slipView->slip(), slipView->printed());
        // Jobs with an output file are remembered by its name; this m_printed is a list of files,
        // not the print date that SlipPreview keeps under the same name.
        if (!m_printer.outputFile().isEmpty())
            m_printed << m_printer.outputFile();
    } catch (const std::exception& e) {
        m_printer.KillDoc();
        MsgBox(failureText(e), vbOKOnly);
    }
}

void RequisitionWindow::printTickedSlips()
{
    // The previewed slip is printed as it was shown, without another read. With no previewed line
    // nothing is printed and the panel is just closed.
    if (m_previewRow > 0)
        printShown();
    // The other ticked slips follow, each read afresh.
    for (int r = m_previewRow + 1; m_previewRow > 0 && r < requisitionGrid->Rows(); ++r) {
        if (!ticked(r))
            continue;
        const std::optional<Row> row = slipOfLine(r);
        if (!row)
            continue;
        // The preview doubles as the hand-over to printShown(), which takes no slip of its own;
        // leaving this out would print the previous slip again.
        slipView->show(*row, Clock::today());
        printShown();
    }
    previewPanel->hide();
}

void RequisitionWindow::choosePrinter()
{
    // The orientation is handed to the device before the dialog and taken back after it, so the
    // dialog opens with the current setting and the user's choice reaches m_printer.
    m_printer.applyOrientation();
    dialogs().printerSetup(*m_printer.qprinter());
    m_printer.takeOrientationFromDevice();
    printerLabel->setText(m_printer.qprinter()->printerName());
}
