#pragma once
#include <QDateTime>
#include <QString>
#include <QVariant>
#include "repair/lookups.h"

class QWidget;
class Form;

// Small pieces the dispatch and confirmation windows share.
namespace repairview {

// Twips (1/1440 inch) of a designed layout to this screen's pixels and back.
int px(const QWidget* w, int twips);
int twips(const QWidget* w, int pixels);

// Height of one line of a text in the widget's font, twips (CJK text takes the height of the
// font that draws it, which is taller than the widget's own Latin font).
int lineHeightTwips(const QWidget* w, const QString& text);

// The window becomes maximised each time it is the active child window again.
void maximiseWhenActivated(Form* form);

// A number as plain text with only the decimals it needs (120.50 + 35 -> "155.5").
QString plainNumber(double v);
// A stored amount as plain text, "0" for a Null.
QString amountText(const QVariant& v);
// A flag column read as true/false (Null is false).
bool flagOf(const QVariant& v);
// The text before the first blank (all of it without one), and after it.
QString beforeBlank(const QString& s);
QString afterBlank(const QString& s);
// A date and time in the workstation's own text: short date, and the time when there is one.
QString defaultDateTimeText(const QDateTime& t);

// The entries of a repairman pick list: "维保单位", then "工号 姓名", a tab and the post after its
// first blank. A worker active in several offices names the office beside his name, so that
// his entries can be told apart.
QStringList repairmanPickList(const QList<RepairLookups::Repairman>& staff);

}
