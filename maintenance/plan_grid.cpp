#include "maintenance/plan_grid.h"
#include "platform/flexgrid.h"
#include "widgets/grid_columns.h"
#include "widgets/number_text.h"

namespace maintenance {

QString amountText(const QVariant& v) { return widgets::exactAmountText(v); }

void layOutYearlyGrid(FlexGrid* g)
{
    // The months scroll sideways at their own widths: the monthly layout's fitting stops.
    widgets::keepColumnsFitted(g, {}, -1);
    g->setRedraw(false);
    g->setMergeCells(true);
    g->setRows(3);
    g->setCols(39);
    g->setFixedRows(2);
    // 序 and the equipment stay in view while the months scroll.
    g->setFixedCols(0);
    g->setFrozenCols(2);
    for (int c = kYearlyIdCol0 + 1; c <= kYearlyCodeCol; ++c)
        g->setColWidth(c, 0);
    for (int r = 0; r < 2; ++r) {
        g->setTextMatrix(r, 0, "序");
        g->setTextMatrix(r, 1, "设备名称");
    }
    g->setColWidth(0, g->textWidthTwips("序") + 300);
    g->setColWidth(1, 2000);
    g->setFixedAlignment(1, flexAlignCenterCenter);
    for (int m = 1; m <= 12; ++m) {
        g->setTextMatrix(0, 2 * m, QString("%1月").arg(m));
        g->setTextMatrix(0, 2 * m + 1, QString("%1月").arg(m));
        g->setTextMatrix(1, 2 * m, "维保内容");
        g->setTextMatrix(1, 2 * m + 1, "预算");
        g->setColWidth(2 * m, 2500);
        g->setColWidth(2 * m + 1, 1000);
        g->setColWidensToTexts(2 * m + 1, true);
        g->setFixedAlignment(2 * m, flexAlignCenterCenter);
        g->setFixedAlignment(2 * m + 1, flexAlignCenterCenter);
    }
    g->setMergeRow(0, true);
    g->setMergeCol(0, true);
    g->setMergeCol(1, true);
    g->setRows(2);
    g->setRedraw(true);
}

void fillYearlyGrid(FlexGrid* g, const QList<PlanLine>& lines)
{
    g->setRedraw(false);
    g->setRows(2);
    QString current;
    for (const PlanLine& l : lines) {
        const int m = monthOfText(l.month);
        if (m == 0)
            continue;
        if (l.equipment != current) {
            const int row = g->Rows();
            g->setRows(row + 1);
            g->setTextMatrix(row, 0, QString::number(row - 1));
            g->setTextMatrix(row, 1, l.equipment + " " + l.equipmentName);
            g->setTextMatrix(row, kYearlyCodeCol, l.equipment);
            current = l.equipment;
        }
        const int row = g->Rows() - 1;
        g->setTextMatrix(row, 2 * m, l.content);
        g->setTextMatrix(row, 2 * m + 1, costText(l));
        g->setTextMatrix(row, kYearlyIdCol0 + m, QString::number(l.id));
    }
    g->setRedraw(true);
    // Heights are set on the drawn grid, so that the frozen columns follow them.
    for (int row = 2; row < g->Rows(); ++row)
        for (int m = 1; m <= 12; ++m)
            growRowToText(g, row, 2 * m);
}

void layOutMonthlyGrid(FlexGrid* g, bool withCost)
{
    g->setRedraw(false);
    g->setMergeCells(false);
    g->setMergeRow(0, false);
    g->setMergeCol(0, false);
    g->setMergeCol(1, false);
    // The header row first: the yearly layout's second header row must not stay behind as a line.
    g->setFixedRows(1);
    g->setRows(1);
    g->setCols(withCost ? 6 : 3);
    for (int c = 0; c < g->Cols(); ++c)
        g->setTextMatrix(0, c, QString());
    // 序 and the equipment stay in view while the months scroll.
    g->setFixedCols(0);
    g->setFrozenCols(2);
    const char* heads[4] = {"序", "设备名称", "维保内容", "费用"};
    for (int c = 0; c < g->Cols() && c < 4; ++c)
        g->setTextMatrix(0, c, heads[c]);
    // A cost shows whole whatever room the content leaves (the yearly layout's costs lay elsewhere).
    for (int c = 0; c < g->Cols(); ++c)
        g->setColWidensToTexts(c, withCost && c == 3);
    g->setRedraw(true);
    // The content takes the width the others leave.
    QList<int> widths{400, 2000, 2500};
    if (withCost)
        widths << 1000 << 0 << 0;
    widgets::keepColumnsFitted(g, widths, 2, 2500);
}

void fillMonthlyGrid(FlexGrid* g, const QList<PlanLine>& lines, bool withCost)
{
    g->setRedraw(false);
    g->setRows(1);
    for (const PlanLine& l : lines) {
        const int row = g->Rows();
        g->setRows(row + 1);
        const QString cells[6] = {QString::number(row), l.equipment + " " + l.equipmentName, l.content,
                                  l.cost.isNull() ? "0.00" : costText(l), QString::number(l.id), l.equipment};
        g->setRowTexts(row, cells, withCost ? 6 : 3);
    }
    g->setRedraw(true);
    for (int row = 1; row < g->Rows(); ++row)
        growRowToText(g, row, 2);
}

void growRowToText(FlexGrid* g, int row, int col)
{
    const QString text = g->TextMatrix(row, col).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    if (text.isEmpty())
        return;
    // Laid out in the room the cell draws its text in, as the cell wraps it: the grown row shows
    // the whole text.
    const int room = std::max(1, g->twipsToPixels(g->ColWidth(col)) - g->cellTextMargins());
    const QRect laid = g->fontMetrics().boundingRect(QRect(0, 0, room, 1 << 20), Qt::AlignLeft | Qt::TextWordWrap, text);
    const int wanted = g->pixelsToTwips(laid.height() + 2) + 90;
    if (wanted > g->RowHeight(row))
        g->setRowHeight(row, wanted);
}

void layOutApprovalGrid(FlexGrid* g, bool withVerdict)
{
    QStringList heads{"序", "部门", "审批人", "审批意见"};
    QList<int> widths{400, 1500, 900, 3000};
    if (withVerdict) {
        heads.insert(3, "结果");
        widths.insert(3, 500);
    }
    g->setCols(heads.size());
    g->setRows(1);
    g->setFixedRows(1);
    g->setFixedCols(0);
    for (int c = 0; c < heads.size(); ++c) {
        g->setTextMatrix(0, c, heads[c]);
        g->setColAlignment(c, flexAlignCenterCenter);
    }
    // The opinions take the width the others leave.
    widgets::keepColumnsFitted(g, widths, int(heads.size()) - 1);
}

void fillApprovalGrid(FlexGrid* g, const QList<ApprovalStep>& steps, bool withVerdict)
{
    g->setRedraw(false);
    g->setRows(1);
    for (int i = 0; i < steps.size(); ++i) {
        const ApprovalStep& s = steps[i];
        QStringList cells{QString::number(i + 1), s.deptName, s.name};
        if (withVerdict)
            cells << (s.pending() ? QString() : s.agreed.toInt() == 1 ? "√" : "×");
        cells << (s.pending() ? QString() : s.opinion);
        const int row = g->Rows();
        g->setRows(row + 1);
        for (int c = 0; c < cells.size(); ++c)
            g->setTextMatrix(row, c, cells[c]);
    }
    g->setRedraw(true);
    for (int row = 1; row < g->Rows(); ++row)
        growRowToText(g, row, g->Cols() - 1);
}

}
