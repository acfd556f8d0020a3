#pragma once
// A word to the user about what he is typing, told beside the box without taking the focus or
// a key: a refused key ("只能输入数字和小数点"), a text past its column's length ("“联系电话”最多可输入
// 100 个字，现有 101 个。"). The notice lies just below the box (above it near the screen's foot),
// stays a few seconds and gives way to the next one; the keys typed after it reach the box.
// Refusals at a save stay message boxes (MsgBox).
#include <QString>

class QWidget;

// Tells `text` at the box (through the dialog handler, platform/msgbox.h); nothing for an empty text.
void showBoxNotice(QWidget* box, const QString& text);
// Shows the notice at the box: what the handler does unless a test handler records it first.
void popBoxNotice(QWidget* box, const QString& text);
// Hides the notice, when it is `box`'s (any notice for nullptr).
void hideBoxNotice(QWidget* box = nullptr);
// The notice shown now and the box it is told at; empty / nullptr when none is shown.
QString shownBoxNotice();
QWidget* boxNoticeTarget();
