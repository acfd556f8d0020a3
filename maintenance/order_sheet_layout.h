#pragma once
// The order sheet "设备、设施养护任务单" as designed: one table of its ruled lines, captions and
// boxes in twips from the sheet's top-left corner (1440 to the inch). The screen lays its
// controls out from it and the printout draws from it, so the two cannot drift apart.
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <span>

namespace ordersheet {

constexpr double kWidth = 11415;
constexpr double kHeight = 7695;

struct Rule {
    double x1, y1, x2, y2;
};
struct Caption {
    int index;
    double left, top;
    const char* text;
    double size;   // points; 0: the sheet's default font
    bool bold;
};
// Boxes by their index 0..13 (the order's columns: 维保日期, 编号, 设备设施名称, 维保人(单位),
// 计划编号, 维保内容, 维保情况, 完成时间, 完成人, 验收人, 出单人, 出单日期, 销单人, 销单日期).
struct Box {
    int index;
    double left, top, width, height;
    bool multiLine;
};
enum BoxIndex {
    WorkDate, Number, EquipmentName, Worker, PlanNumber, Content, Result, DoneDate, DoneBy, AcceptedBy,
    IssuedBy, IssuedDate, ClosedBy, ClosedDate, BoxCount
};
constexpr int kCompanyCaption = 0;

std::span<const Rule> rules();
std::span<const Caption> captions();
std::span<const Box> boxes();

// The ruled cell of one line that holds a caption: the nearest rules around its top-left corner,
// as left, top, right and bottom in twips. None for a caption outside the ruled lines or in a
// cell higher than one line of text (the sheet's heading).
struct Cell {
    double left, top, right, bottom;
};
std::optional<Cell> lineCell(const Caption& c);

// The lines a several-line box prints: one paragraph per line break (CR LF or LF; an empty text
// has none, an empty paragraph is an empty line), each cut before the character that would
// make it wider than `width`; a line exactly `width` wide stays whole.
QStringList wrapLines(const QString& text, double width, const std::function<double(const QString&)>& measure);

}
