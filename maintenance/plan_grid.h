#pragma once
// The plan grids shared by the plan window and the approval inbox: the yearly layout (a row per
// piece of equipment, a content and a cost column per month, the line IDs hidden behind), its
// fill, and the approval steps' grid.
#include "maintenance/plan_store.h"

class FlexGrid;

namespace maintenance {

inline constexpr int kYearlyIdCol0 = 25;     // the line ID of month m is in column 25 + m
inline constexpr int kYearlyCodeCol = 38;    // the equipment code

// An amount as the grids and labels show it: every digit stored, at least two decimals (the
// money text a line's cost shows in too), empty for a Null.
QString amountText(const QVariant& v);

void layOutYearlyGrid(FlexGrid* g);
// A row per piece of equipment in the lines' order; lines of no month of the grid are left out.
void fillYearlyGrid(FlexGrid* g, const QList<PlanLine>& lines);
// A row per line: 序, equipment, content, then (`withCost`) the cost, the line ID and the code.
void layOutMonthlyGrid(FlexGrid* g, bool withCost);
void fillMonthlyGrid(FlexGrid* g, const QList<PlanLine>& lines, bool withCost);
// The row grows to the text lines of the cell and never shrinks.
void growRowToText(FlexGrid* g, int row, int col);
// 序, 部门, 审批人, [结果,] 审批意见: an undecided step shows its department only.
void layOutApprovalGrid(FlexGrid* g, bool withVerdict);
void fillApprovalGrid(FlexGrid* g, const QList<ApprovalStep>& steps, bool withVerdict);

}
