#pragma once
// The side a square QR label is printed at, one rule for every window that prints one.
#include <optional>

class Printer;
class QLineEdit;

// The side, in millimetres, of a square label printed from the top left of the page: the size
// `box` holds, when it is a size and the label fits the printer's printable area (the square,
// and `belowMm` more under it for what is printed beneath the symbol). Otherwise the user is told
// why, the box takes the focus with its text selected, and nothing is printed.
std::optional<double> labelSideMm(QLineEdit* box, Printer& printer, double belowMm = 0);
