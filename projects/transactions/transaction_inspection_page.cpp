/*
 * Lists a project's inspection results and lays over the list the detail of one of them, with its
 * findings, media and handling. showProject() sets connection and project, hands them to the two
 * panels and has loadResults() read the list; openResult() then fills the detail from a row and
 * prepares the handling panel. Grid row i + 1 shows m_results[i], and m_shown is an index into the
 * same list, so a reload resets it. When the handling panel reports a result as handled, its row
 * and, if open, its detail are refreshed without reading the list again.
 */
#include "projects/transactions/transaction_inspection_page.h"

#include "app/db_errors.h"
#include "app/globals.h"
#include "platform/flexgrid.h"
#include "platform/keys.h"
#include "platform/msgbox.h"
#include "projects/transactions/transaction_abnormal_panel.h"
#include "projects/transactions/transaction_documents.h"
#include "projects/transactions/transaction_layout_pages.h"
#include "projects/transactions/transaction_other_records_panel.h"
#include "projects/transactions/transaction_records_project.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace transactions {

using namespace projects::records;
namespace docs = projects::documents;

namespace {
// The order is that of the headings and widths given in the constructor and of the cells in
// fillRow(), so the three change together. ColId has width 0 and stays out of sight.
enum Col { ColNo, ColTime, ColItem, ColInspector, ColHandled, ColDetail, ColId, ColCount };
constexpr int kThumbColumns = 8;
// At 15 twips to the pixel, 1155 / 15 = 77 and 855 / 15 = 57.
const QSize kThumb(77, 57);   // 1155 x 855 twips

// A thumbnail: the picture stretched, or the mark of a video or a recording.
QPixmap thumbnail(const Medium& m)
{
    QPixmap p(kThumb);
    p.fill(Qt::white);
    QPainter painter(&p);
    if (m.kind == "图片") {
        QImage image;
        // A null pixmap stands for a medium that cannot be shown, here a picture that does not
        // decode, below an unknown kind. openResult() leaves its cell without a picture and
        // openMedium() does not open it.
        if (!image.loadFromData(m.bytes))
            return {};
        painter.drawImage(QRect(QPoint(0, 0), kThumb), image);
    } else if (m.kind == "视频") {
        painter.setBrush(Qt::darkGray);
        painter.drawPolygon(QPolygon({QPoint(28, 14), QPoint(28, 43), QPoint(52, 28)}));
    } else if (m.kind == "音频") {
        painter.setBrush(Qt::darkBlue);
        painter.drawEllipse(QRect(26, 34, 12, 10));
        painter.drawLine(38, 39, 38, 12);
        painter.drawLine(38, 12, 50, 18);
    } else {
        return {};
    }
    return p;
}
}

InspectionPage::InspectionPage(QWidget* parent) : TransactionPage(parent)
{
    setObjectName("inspectionPage");
    tabs = new QTabWidget;
    auto* results = new QWidget;
    refreshButton = new QPushButton("刷新");
    resultGrid = new FlexGrid;
    resultGrid->setObjectName("inspectionResults");
    setColumns(resultGrid, {"序", "日期", "巡检项目", "检查人", "异常处理", "详细", ""}, {450, 2000, 3500, 1100, 1000, 700, 0});
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel("巡检情况"));
    top->addStretch();
    top->addWidget(refreshButton);
    auto* rv = new QVBoxLayout(results);
    rv->addLayout(top);
    rv->addWidget(resultGrid);

    // A child of the results tab but in no layout, so it floats over the grid; openResult() gives
    // it its place each time.
    detailFrame = new QFrame(results);
    detailFrame->setObjectName("inspectionDetail");
    detailFrame->setFrameShape(QFrame::Panel);
    detailFrame->setAutoFillBackground(true);
    itemLabel = new QLabel;
    timeLabel = new QLabel;
    inspectorLabel = new QLabel;
    findingsBox = new QPlainTextEdit;
    findingsBox->setReadOnly(true);
    findingsBox->setMaximumHeight(80);
    mediaGrid = new FlexGrid;
    mediaGrid->setObjectName("inspectionMedia");
    // Without heading rows and columns the first thumbnail sits in cell 0, 0, which the index sum
    // in openMedium() relies on.
    mediaGrid->setFixedRows(0);
    mediaGrid->setFixedCols(0);
    mediaGrid->setCols(kThumbColumns);
    mediaGrid->setRows(1);
    for (int c = 0; c < kThumbColumns; ++c)
        mediaGrid->setColWidth(c, 1200);
    closeDetailButton = new QPushButton("关闭");
    handleButton = new QPushButton("异常处置");
    auto* dv = new QVBoxLayout(detailFrame);
    auto* facts = new QHBoxLayout;
    facts->addWidget(new QLabel("检查项目"));
    facts->addWidget(itemLabel, 1);
    facts->addWidget(new QLabel("检查日期"));
    facts->addWidget(timeLabel);
    facts->addWidget(new QLabel("检查人"));
    facts->addWidget(inspectorLabel);
    dv->addLayout(facts);
    dv->addWidget(new QLabel("检查情况"));
    dv->addWidget(findingsBox);
    dv->addWidget(new QLabel("多媒体资料"));
    dv->addWidget(mediaGrid);
    auto* db = new QHBoxLayout;
    db->addStretch();
    db->addWidget(handleButton);
    db->addWidget(closeDetailButton);
    dv->addLayout(db);
    // As a child of the detail frame the handling panel disappears with it. It is in no layout
    // either and is placed when 异常处置 is clicked.
    abnormal = new AbnormalPanel(detailFrame);
    detailFrame->hide();

    otherRecords = new OtherRecordsPanel;
    tabs->addTab(results, "巡检情况");
    tabs->addTab(LaidOutRecordsTab::budgetAdjustment(), "预算调整");
    tabs->addTab(LaidOutRecordsTab::acceptance(), "工程验收");
    tabs->addTab(otherRecords, "其他记录");
    auto* v = new QVBoxLayout(this);
    v->addWidget(tabs);

    connect(refreshButton, &QPushButton::clicked, this, [this] {
        // The detail closes first, since after the reload m_shown no longer points at the result
        // it shows.
        detailFrame->hide();
        loadResults();
    });
    connect(resultGrid, &FlexGrid::Click, this, [this] {
        // Row 0 is the heading, so a grid of one row has nothing to open. A single click opens
        // only from the 详细 column, a double click from any.
        if (resultGrid->Rows() > 1 && resultGrid->Col() == ColDetail)
            openResult(resultGrid->Row());
    });
    connect(resultGrid, &FlexGrid::DblClick, this, [this] {
        if (resultGrid->Rows() > 1)
            openResult(resultGrid->Row());
    });
    connect(mediaGrid, &FlexGrid::DblClick, this, [this] { openMedium(); });
    connect(closeDetailButton, &QPushButton::clicked, detailFrame, &QWidget::hide);
    connect(handleButton, &QPushButton::clicked, this, [this] {
        abnormal->setGeometry(detailFrame->rect().adjusted(20, 40, -20, -20));
        abnormal->start();
    });
    connect(abnormal, &AbnormalPanel::handled, this, [this](const Inspection& r) { resultHandled(r); });
    // A result gone meanwhile leaves the list, and its detail view closes.
    connect(abnormal, &AbnormalPanel::gone, this, [this] {
        detailFrame->hide();
        loadResults();
    });
}

// Runs again after a write to the project as well, so the page then returns to its first tab with
// the detail closed. Connection and project must be set before loadResults(), which reads through
// them.
void InspectionPage::showProject(const CommandContext& context)
{
    m_conn = &context.conn;
    m_project = projectOf(context.project);
    abnormal->setProject(context.conn, m_project, context.user);
    otherRecords->showProject(context.conn, m_project, context.user.userCode);
    detailFrame->hide();
    tabs->setCurrentIndex(0);
    loadResults();
}

// Results are recorded by another client in the meantime, so choosing the command reads them
// afresh.
void InspectionPage::commandChosen(const CommandContext& context) { showProject(context); }

bool InspectionPage::mayLeave() { return otherRecords->mayLeave(); }

void InspectionPage::loadResults()
{
    try {
        m_results = inspections(*m_conn, m_project.number);
    } catch (const DbError& e) {
        // After a failed read the list is empty rather than left with the rows of the project
        // shown before.
        m_results.clear();
        reportDbError(e);
    }
    m_shown = -1;
    resultGrid->setRows(1 + m_results.size());
    for (int i = 0; i < m_results.size(); ++i) {
        fillRow(i);
        // The colours are set here, once for each load, because fillRow() writes texts only.
        resultGrid->setCellForeColor(i + 1, ColHandled, Qt::red);
        resultGrid->setCellForeColor(i + 1, ColDetail, Qt::blue);
    }
}

// Expects the grid to have row i + 1 already; loadResults() sets the number of rows before it
// calls this.
void InspectionPage::fillRow(int i)
{
    const Inspection& r = m_results[i];
    const QString cells[ColCount] = {QString::number(i + 1), r.time, r.itemCode + " " + r.itemName, r.inspector,
                                     r.handled() ? "有处理" : "", "查看", QString::number(r.id)};
    resultGrid->setRowTexts(i + 1, cells, ColCount);
}

void InspectionPage::openResult(int row)
{
    // Turns away the heading row and rows past the end of the list.
    if (row < 1 || row > m_results.size())
        return;
    m_shown = row - 1;
    const Inspection& r = m_results[m_shown];
    showFacts(r);
    try {
        m_media = media(*m_conn, r.id);
    } catch (const DbError& e) {
        // When the media cannot be read the detail still opens, with the facts and no thumbnails.
        m_media.clear();
        reportDbError(e);
    }
    // Taken down to no rows first, so that thumbnails of the result shown before do not stay
    // behind in cells used again.
    mediaGrid->setRows(0);
    // Rounded up to whole rows: 8 media give 15 / 8 = 1 row, 9 give 16 / 8 = 2, and the ninth, n =
    // 8, lands in row 1, column 0. With no media one empty row remains.
    mediaGrid->setRows(std::max<qsizetype>(1, (m_media.size() + kThumbColumns - 1) / kThumbColumns));
    for (int n = 0; n < m_media.size(); ++n) {
        mediaGrid->setRowHeight(n / kThumbColumns, 900);
        const QPixmap p = thumbnail(m_media[n]);
        if (!p.isNull())
            mediaGrid->setCellPicture(n / kThumbColumns, n % kThumbColumns, p);
    }
    abnormal->preset(r, m_media);
    // Frame and grid have the same parent, so the grid's geometry can be used directly; the frame
    // starts 30 pixels below the grid's top and ends with it.
    detailFrame->setGeometry(resultGrid->geometry().adjusted(0, 30, 0, 0));
    Keys::showPanel(detailFrame, closeDetailButton);
}

void InspectionPage::showFacts(const Inspection& r)
{
    itemLabel->setText(r.itemCode + " " + r.itemName);
    timeLabel->setText(r.time);
    inspectorLabel->setText(r.inspector);
    findingsBox->setPlainText(r.findings);
}

void InspectionPage::openMedium()
{
    // The reverse of the placing in openResult(): row 1, column 2 is medium 10. Unused cells at
    // the end of the last row give an index past the list and are turned away.
    const int n = mediaGrid->Row() * kThumbColumns + mediaGrid->Col();
    if (n < 0 || n >= m_media.size() || thumbnail(m_media[n]).isNull())
        return;
    const Medium& m = m_media[n];
    // The fixed name "Tp" is enough, because stageFile() gives each id a folder of its own.
    const QString path = docs::stageFile("tu", m.id, "Tp." + m.extension, m.bytes);
    if (path.isEmpty()) {
        MsgBox("无法写入临时文件夹。");
        return;
    }
    docs::openStaged(path);
}

void InspectionPage::resultHandled(const Inspection& result)
{
    // Found by id, not by m_shown, so the right row is updated even if another result is open by
    // now.
    for (int i = 0; i < m_results.size(); ++i)
        if (m_results[i].id == result.id) {
            m_results[i] = result;
            fillRow(i);
            // The result open in the detail view shows what is stored now, another desk's change too.
            if (i == m_shown)
                showFacts(result);
        }
    otherRecords->reload();
}

}

// The registration stores only a factory; the page itself is made when the factory is called.
REGISTER_TRANSACTION_COMMAND("施工管理记录", transactions::order::kRecords, transactions::InspectionPage);
