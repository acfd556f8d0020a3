#pragma once
// A box that takes a number or an amount is typed over whole, and never turns what is typed into
// another amount without a word the user answers.
//
// A double click selects its whole text (the toolkit's selects a word: the "0" of "0.00" alone),
// and so do the keys arriving otherwise than by a click (Tab, the program putting them there)
// while the box still shows what the program put in it, so that an amount typed replaces the one
// shown rather than joining it. The keys coming back to a box the user was typing in (its window
// active again) leave the cursor where it was.
#include <QString>
#include <functional>

class QLineEdit;

// `active`, when given, says whether the box takes a number now (one cell editor serves number
// and text cells).
void selectWholeAmount(QLineEdit* box, std::function<bool()> active = {});

// Whether a character is part of an amount as the user means it: a digit of any script, a point
// or a minus of any form. Leaving such a key out changes the amount typed (123.45 would become
// 12345), where a letter or a blank left out leaves it as meant.
bool meansPartOfAmount(QChar ch);
// Refuses such a key: the message is answered before anything more is typed, and the box then
// holds its text selected, so that the amount typed next replaces it (a Refuse()).
void refuseAmountKey(QLineEdit* box, const QString& text);

// A box for a whole number (a year, an hour, a count): digits only. A point, a minus or a
// full-width digit left out would join the digits around it into another number ("7.5" typed
// into "2026" would make "202756"): such a key is refused by refuseAmountKey(); any other key that
// is no digit (a letter, a blank) is told beside the box and left out. Pasted text is kept as it
// is and told beside the box when it is no whole number, for the box's own reading to refuse.
// The whole number is selected as the keys arrive (selectWholeAmount).
void holdToWholeNumber(QLineEdit* box);
// Whether a text (the blanks around it aside) holds digits only: "" and " 2026 " do, "7.5" does not.
bool isWholeNumberText(const QString& text);
