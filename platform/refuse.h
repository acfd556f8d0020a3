#pragma once
// A refusal at a save or a print: the message, then the focus on the control it names, so that
// what the user types next goes there.
#include "platform/msgbox.h"

class QWidget;

// Tells `text` (as MsgBox does), then puts the focus on `at`; a box that is typed into (a line
// box, a date or number box, an editable combo box's line) gets its text selected, so that
// typing replaces what was refused rather than adding to it.
void Refuse(QWidget* at, const QString& text, int flags = vbOKOnly, const QString& title = QString());
// Selects the text of such a box, for a refusal a window tells in a way of its own.
void selectForRetyping(QWidget* box);
