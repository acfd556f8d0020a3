/*
 * Holds the sheet's fixed geometry, in twips of 1440 to the inch: where each caption stands and
 * where the ruled lines run. A caption row with null text takes its wording from the function that
 * builds long captions, looked up by the same index. Once the lines are in a page's rules, the
 * page draws and prints them and TaskSheetForm::cellOf measures each caption's room from them, so
 * moving a line also changes how captions are fitted.
 */
#include "repair/task_sheet_layout.h"

namespace tasksheet {

namespace {
// Left and top are twips but size is in points of 20 twips, so a 10.5 caption is 210 twips high.
// Rows are not in index order: find one by its index field, not its position. Each null row (42,
// 43, 39, 53, 58) needs a case in longCaption, or its text comes back empty.
const Caption kCaptions[] = {
    {21, 9180, 60, 9, true, "Q/VRNT 2.2.2.7.1-2010"},
    {0, 5310, 450, 12, true, "维修服务任务单"},
    {1, 4725, 750, 9, false, "Maintenance (Service) Application"},
    {2, 600, 1200, 10.5, true, "项目名称"},
    {3, 600, 1440, 9, false, "Area Name:"},
    {4, 9420, 1350, 10.5, false, "No."},
    {5, 765, 1740, 10.5, true, "报修人"},
    {6, 630, 1920, 9, false, "Application"},
    {7, 3600, 1740, 10.5, true, "地址："},
    {8, 3600, 1920, 9, false, "Address:"},
    {9, 8040, 1740, 10.5, true, "联系电话"},
    {10, 7965, 1920, 9, false, "Phone number"},
    {11, 675, 2370, 10.5, false, "报修内容"},
    {12, 795, 2580, 9, false, "Content"},
    {13, 675, 3180, 10.5, false, "报修部位"},
    {14, 795, 3420, 9, false, "Items"},
    {15, 1830, 3060, 9, false, "□自用部位 Private Items"},
    {16, 1830, 3300, 9, false, "□公共部位 Public Items"},
    {17, 4410, 3180, 10.5, false, "报修日期/时间"},
    {18, 4680, 3420, 9, false, "Date/Time"},
    {19, 8655, 3180, 10.5, false, "接待/派工"},
    {20, 8715, 3420, 9, false, "Reception"},
    {22, 690, 3870, 10.5, false, "预约时间"},
    {23, 630, 4080, 9, false, "Appointment"},
    {24, 3555, 3870, 10.5, false, "到达时间"},
    {25, 3495, 4080, 9, false, "Start Time"},
    {26, 6135, 3870, 10.5, false, "完成时间"},
    {27, 6180, 4080, 9, false, "End Time"},
    {28, 8700, 3870, 10.5, false, "维修人员"},
    {29, 8670, 4080, 9, false, "ServiceMen"},
    {30, 600, 4320, 9, false, "完成情况概述（DetailDescription）"},
    {31, 945, 4590, 10.5, false, "现象及原因"},
    {32, 750, 4830, 9, false, "Phenomena/Reason"},
    {33, 1050, 5190, 10.5, false, "维修过程"},
    {90, 840, 5430, 9, false, "Repair Process"},
    {34, 1050, 5790, 10.5, false, "材料消耗"},
    {91, 660, 6030, 9, false, "Material Consuming"},
    {35, 690, 6690, 10.5, false, "完成情况"},
    {36, 660, 6960, 9, false, "Completion"},
    {38, 1875, 6510, 10.5, false, "□完成"},
    {41, 1800, 6810, 9, false, "Completed"},
    {37, 2760, 6450, 10.5, false, "□ 无偿服务"},
    {93, 3960, 6450, 9, false, "Free-charge Service"},
    {44, 2760, 6810, 10.5, false, "□有偿服务"},
    {45, 2760, 7050, 9, false, "Payable services"},
    {42, 4365, 6810, 9, false, nullptr},
    {43, 4380, 7110, 9, false, nullptr},
    {39, 1800, 7440, 10.5, false, nullptr},
    {49, 630, 8010, 10.5, false, "报修人签字"},
    {48, 750, 8280, 9, false, "Signature"},
    {47, 3660, 8010, 10.5, false, "报修人服务评价"},
    {46, 3990, 8280, 9, false, "Appraisal"},
    {50, 5370, 7860, 10.5, true, "□很满意Excellent    "},
    {51, 7860, 7860, 10.5, true, "□满意Good    "},
    {52, 9690, 7860, 10.5, true, "□不满意Poor"},
    {53, 5340, 8280, 10.5, false, nullptr},
    {57, 915, 8700, 10.5, false, "回访方式"},
    {54, 690, 8910, 9, false, "Recall method"},
    {60, 2145, 8790, 10.5, false, "□电话回访Recall  "},
    {59, 4125, 8790, 10.5, false, "□上门回访Visit   "},
    {58, 5970, 8790, 10.5, false, nullptr},
    {61, 900, 9270, 10.5, false, "回访记录"},
    {40, 675, 9510, 9, false, "Recall record"},
    {62, 2250, 9240, 10.5, false, "服务质量Quality： □很满意Excellent □满意Good    □不满意Poor"},
    {63, 2250, 9540, 10.5, false, "提供发票Invoice Offer：    □是Yes  □否No"},
    {64, 1005, 9900, 10.5, false, "回访人"},
    {55, 1140, 10140, 9, false, "C.S."},
    {65, 3405, 9900, 10.5, false, "回访时间"},
    {56, 3330, 10140, 9, false, "Recall Time"},
    {66, 6675, 9900, 10.5, false, "经理/设备主管"},
    {92, 6600, 10140, 9, false, "Manager/Executive"},
    {70, 6135, 10500, 10.5, true, ""},
    {86, 6165, 10800, 9, true, ""},
};
}

// The span views a constant static array, so it stays valid after the call.
std::span<const Caption> captionTable() { return kCaptions; }

QString longCaption(int index)
{
    const QString u = QStringLiteral("_");
    switch (index) {
    // fitCaptions trims only the last run of underscores, down to four: up to 14 of these 18 can
    // go, while the run of 16 before it keeps its length.
    case 42: return "人工费Labor fee：" + repeat(u, 16) + "； 材料费Material fee：" + repeat(u, 18);
    case 43: return "合计Total：" + repeat(u, 17) + " 发票号码 Invoice number：" + repeat(u, 20);
    // Blanks are not trimmed like underscores, so this caption can only fit by a smaller font. Two
    // or more blanks before the closing bracket also tell cellOf that a value may sit inside the
    // caption without ending its cell.
    case 39: return "□未完成Uncompleted （原因Reason：" + repeat(" ", 68) + "）";
    case 53: return "建议Suggestion：" + repeat(u, 39);
    case 58: return "□其他Other：" + repeat(u, 33);
    default: return QString();
    }
}

// Overwrites entries with the same numbers and leaves others in the map alone.
void addPrintLines(QMap<int, QLineF>& L)
{
    // Both ends get the same y, which cellOf compares exactly to recognise a horizontal line; v
    // does likewise with x. A slanted line would bound no cell.
    auto h = [&](int i, double y, double x1 = 570, double x2 = 11190) { L[i] = QLineF(x1, y, x2, y); };
    auto v = [&](int i, double x, double y1, double y2) { L[i] = QLineF(x, y1, x, y2); };
    h(0, 1680);
    v(2, 570, 1680, 10350);
    v(3, 11190, 1680, 10350);
    h(55, 10350);
    const std::pair<int, double> full[] = {{1, 2130}, {8, 2970}, {10, 3780}, {15, 3810}, {17, 4290}, {25, 4500},
                                           {26, 5070}, {28, 5670}, {16, 6330}, {31, 7710}, {30, 7740}, {47, 8580},
                                           {49, 8610}, {52, 9150}, {53, 9810}};
    for (auto [i, y] : full)
        h(i, y);
    // Starting at 2670 leaves the cell to its left undivided: caption 38 at x 1875 gets the height
    // from 6330 to 7320.
    h(29, 6690, 2670);
    h(33, 7320, 1710);
    for (auto [i, x] : {std::pair{4, 1680.0}, {5, 3540.0}, {6, 7890.0}, {7, 9120.0}})
        v(i, x, 1680, 2130);
    v(9, 1680, 2100, 3780);
    for (auto [i, x] : {std::pair{11, 4350.0}, {12, 5820.0}, {13, 8550.0}, {14, 9660.0}})
        v(i, x, 2970, 3780);
    v(18, 1680, 3810, 4260);
    for (auto [i, x] : {std::pair{19, 3450.0}, {20, 4440.0}, {22, 6060.0}, {21, 7050.0}, {24, 8550.0}})
        v(i, x, 3810, 4290);
    v(23, 9660, 3780, 4290);
    // Begins at 4500 so that caption 30, between 4290 and 4500, keeps the full width.
    v(27, 2370, 4500, 6330);
    v(32, 1710, 6330, 7710);
    v(34, 2670, 6330, 7320);
    // Begins at 6690, so it does not cut the row above, where caption 37 ends at caption 93
    // instead.
    v(37, 4290, 6690, 7320);
    for (auto [i, x] : {std::pair{44, 1710.0}, {43, 3570.0}, {42, 5190.0}})
        v(i, x, 7740, 8580);
    v(51, 2010, 8610, 10350);
    for (auto [i, x] : {std::pair{54, 3270.0}, {56, 4380.0}, {57, 6510.0}})
        v(i, x, 9810, 10350);
    v(58, 8250, 9810, 10380);
}

}
