#pragma once
// Rich text read from and written as RTF over a QTextDocument (Qt reads and writes no RTF).
//
// The writer keeps the line shape the office programs read: line 0 the header with the font
// table (names outside ASCII as GBK byte escapes), line 1 the colour table when colours are
// used, the first paragraph's line opening with "\viewkind4\uc1\pard", each later paragraph's
// line beginning with "\par", one line per table row from "\trowd" to "\row", and the closing
// "\par }"; CR LF line ends. Text outside ASCII in a font named in Chinese is written as GBK
// byte escapes, characters GBK lacks and text in other fonts as "\uN?". A font is named for
// every kind of text ("\loch\fN\hich\afN\dbch\afN"), so that an office suite sets Chinese in
// it too. A group the reader does not know (pictures, lists, ...) is kept as it was read and
// written back byte for byte. A field (a link, a page number) shows its result as text; its
// instruction travels with that text and is written back around it.
//
// The reader takes what a word processor gives Chinese text through the associated properties:
// after \dbch, \af names its font and \afs, \ab, \ai its size, weight and slant (size, weight
// and slant shared with the Western text, as the office suites read them; those given for high
// ANSI or right-to-left text are left aside). Where Chinese and Western text have different fonts,
// the Chinese letters become runs of their own in their font. Font names are decoded in the code
// page of their \fcharset.
//
// Indents keep the editing control's meaning, in twips: `indent` is the first line's
// indent, `hanging` the offset of the following lines from the first, `right` the right
// indent; in RTF \li = indent + hanging, \fi = -hanging, \ri = right. Super- and subscript
// are a raised or lowered offset in twips (\upN and \dnN in half points).
#include <QColor>
#include <QString>
#include <QTextBlockFormat>
#include <QTextCharFormat>

class QTextDocument;

namespace rtf {

// Replaces the document's content with the RTF text. Text that is no RTF is taken as plain text.
void read(QTextDocument* doc, const QString& rtfText);
QString write(const QTextDocument* doc);

// Character offset in twips: > 0 raised, < 0 lowered.
int charOffset(const QTextCharFormat& f);
void setCharOffset(QTextCharFormat& f, int twips);

struct Indents {
    int indent = 0;    // first line, twips
    int hanging = 0;   // following lines relative to the first
    int right = 0;
};
Indents indents(const QTextBlockFormat& f);
void setIndents(QTextBlockFormat& f, const Indents& in);

// The raw text of an unknown group kept at an object character, empty elsewhere.
QString keptGroup(const QTextCharFormat& f);

// The document's default font: 宋体 10.5 points, black.
QString defaultFontName();

}
