#pragma once
// The formatting of a rich-text selection the way a toolbar shows it: each property has one
// value, or none when the selected text does not share one ("mixed"). Without a selection
// the values are those the next typed text gets.
#include <QColor>
#include <QString>
#include <optional>

class QFont;
class QTextCursor;

struct SelectionFormat {
    std::optional<QString> fontName;
    std::optional<double> fontSize;   // points
    std::optional<QColor> color;
    std::optional<bool> bold, italic, underline, strike;
    std::optional<int> offset;        // twips, > 0 raised
    std::optional<int> alignment;     // 0 left, 1 right, 2 centre
    std::optional<int> indent, rightIndent, hanging;   // twips
};

SelectionFormat selectionFormat(const QTextCursor& cursor);

// Formats the selection, or the text typed next at the caret.
void setSelectionFontName(QTextCursor& cursor, const QString& name);
void setSelectionFontSize(QTextCursor& cursor, double points);
void setSelectionColor(QTextCursor& cursor, const QColor& color);
void setSelectionBold(QTextCursor& cursor, bool on);
void setSelectionItalic(QTextCursor& cursor, bool on);
void setSelectionUnderline(QTextCursor& cursor, bool on);
void setSelectionOffset(QTextCursor& cursor, int twips);
void setSelectionAlignment(QTextCursor& cursor, int alignment);
// Paragraph indents of every paragraph the selection touches (twips, see rtf::Indents).
void setSelectionIndents(QTextCursor& cursor, int indent, int rightIndent, int hanging);

// The width of "字" in twips in the given font, measured at 96 dots per inch whatever the
// screen, so that character counts do not depend on the display.
double characterWidthTwips(const QFont& font);
