#pragma once
// The requisition slip the repairman takes to the warehouse: its fixed layout (texts and lines
// in twips from the slip's top left), the Codabar barcode of the slip's running number, and
// drawing it on the preview or printing it as one page.
#include "repair/closing/requisition_store.h"
#include <QDate>
#include <QList>
#include <QRectF>
#include <QString>

class Printer;
class QPainter;

namespace Slip {

// Codabar bars of "A" + text + "B", standing on the line y and reaching up 300 twips; the
// first bar's left edge is x + 33. Characters other than 0-9, A and B take no room.
QList<QRectF> codabarBars(const QString& text, double x, double y);
// The barcode as a picture, one pixel a tenth of a twip wide, one pixel high.
QImage codabarPicture(const QList<QRectF>& bars);

struct Text {
    QString text;
    double left, top;
    QString font;
    double size;
    bool bold;
    bool field;   // filled from the requisition (blue on the preview)
    double width = 0, height = 0;   // the field's box in twips, which it never passes; 0: none
};
struct Line {
    double x1, y1, x2, y2;
    int width;
};
// The texts (fields filled in) and lines of a slip printed on `printed`.
QList<Text> texts(const Requisitions::Row& r, const QDate& printed);
const QList<Line>& lines();
constexpr double kWidth = 11445, kHeight = 5805;
constexpr double kBarX = 7800, kBarY = 1320;

// One page: every text from its left edge, the lines, the barcode; ends the job.
void print(Printer& p, const Requisitions::Row& r, const QDate& printed);
// The same slip on a widget, `scale` pixels a twip.
void paint(QPainter& g, const Requisitions::Row& r, const QDate& printed, double scale);

}
