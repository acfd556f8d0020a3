#pragma once
// A refusal at a save or a print: the message, then the focus on the control it names, so that
// what the user types next goes there.
#include "platform/msgbox.h"

class QWidget;

// Tells `text` (as MsgBox does), then puts the focus on `at`; a one-line box gets its text
// selected, so that typing replaces what was refused.
void Refuse(QWidget* at, const QString& text, int flags = vbOKOnly, const QString& title = QString());
