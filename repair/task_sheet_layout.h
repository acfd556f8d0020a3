#pragma once
// What the print layout and the on-screen view of the task sheet share: the captions as the
// sheet was designed, its ruled lines, the value boxes' shape and the twips measures. Only the
// sheet's own files include this.
#include <QColor>
#include <QFont>
#include <QLineF>
#include <QMap>
#include <QString>
#include <span>

namespace tasksheet {

constexpr double kMargin = 90;         // twips a line must leave free
constexpr double kMinReceiptFont = 5;  // the receipt shrinks no further
constexpr double kCellPad = 15;        // twips a caption's ink keeps from its cell's lines
inline const QColor kValueColor{0, 0, 255};
inline const QColor kTickColor{255, 0, 0};

// Width of a text in twips in a font.
double measureTwips(const QString& text, const QFont& font);
// The page shows text at the widths it prints with: hinting at screen sizes would widen it.
QFont sheetFont(const QString& name, double size, bool bold);
// How far above its designed top a text's line is drawn in the installed font.
double baselineShift(const QFont& f);
inline QString repeat(const QString& s, int n) { return s.repeated(n); }

struct Caption {
    int index;
    double left, top, size;
    bool bold;
    const char* text;   // null: longCaption(index)
};
// Captions of the print layout (the view reuses those up to 66, 86 and 90-92).
std::span<const Caption> captionTable();
// The captions too long for the table: handwriting runs and blank brackets.
QString longCaption(int index);
// The ruled lines both layouts share.
void addPrintLines(QMap<int, QLineF>& lines);

// A value box: its place and size in twips (width -1: sized to its text) and its font.
struct Box {
    int index;
    double left, top, width, height, size;
    bool bold;
};

}
