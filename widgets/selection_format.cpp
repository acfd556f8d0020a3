/*
 * Reads a selection's formatting into one optional value per property and writes single properties
 * back. Reading feeds the text fragments into CharSamples and the paragraphs into separate Agreed
 * samples, so a value survives only where the samples match. The merging setters put one kind of
 * property into an otherwise empty format, which leaves the rest of the formatting alone; the
 * character offset is rewritten fragment by fragment instead.
 */
#include "widgets/selection_format.h"

#include "widgets/rtf_document.h"
#include <QFont>
#include <QFontMetricsF>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace {

// Keeps a value while every sample agrees, drops it at the first disagreement.
template <typename T>
struct Agreed {
    std::optional<T> value;
    // Stays true after a disagreement, which tells "mixed" from "not sampled yet": bold, normal,
    // bold ends empty, because the third sample may not refill the value.
    bool started = false;
    void add(const T& v)
    {
        if (!started) {
            value = v;
            started = true;
        } else if (value && *value != v) {
            value.reset();
        }
    }
};

struct CharSamples {
    Agreed<QString> font;
    Agreed<double> size;
    Agreed<QColor> color;
    Agreed<bool> bold, italic, underline, strike;
    Agreed<int> offset;

    // A property the format leaves unset is sampled as its default (the base font's family and
    // size, black), so unset text and text set explicitly to the same value still agree.
    void add(const QTextCharFormat& f, const QFont& base)
    {
        const QStringList families = f.fontFamilies().toStringList();
        font.add(families.isEmpty() ? base.family() : families.first());
        size.add(f.fontPointSize() > 0 ? f.fontPointSize() : base.pointSizeF());
        color.add(f.foreground().style() == Qt::NoBrush ? QColor(Qt::black) : f.foreground().color());
        bold.add(f.fontWeight() >= QFont::DemiBold);
        italic.add(f.fontItalic());
        underline.add(f.fontUnderline());
        strike.add(f.fontStrikeOut());
        offset.add(rtf::charOffset(f));
    }
};

int alignmentCode(const QTextBlockFormat& f)
{
    // Left and justified text both end up as 0, since only right and centre are singled out.
    const Qt::Alignment a = f.alignment() & Qt::AlignHorizontal_Mask;
    if (a & Qt::AlignRight)
        return 1;
    if (a & Qt::AlignHCenter)
        return 2;
    return 0;
}

template <typename Fn>
void mergeChar(QTextCursor& cursor, Fn change)
{
    QTextCharFormat f;
    change(f);
    cursor.mergeCharFormat(f);
}

}

SelectionFormat selectionFormat(const QTextCursor& cursor)
{
    const QTextDocument* doc = cursor.document();
    const QFont base = doc->defaultFont();
    CharSamples c;
    const int start = cursor.selectionStart();
    const int end = cursor.selectionEnd();
    if (!cursor.hasSelection()) {
        c.add(cursor.charFormat(), base);
    } else {
        // The end is exclusive: for a selection from 5 to 10, a fragment covering 0 to 5 and one
        // starting at 10 are both skipped. A selection holding only empty paragraphs has no
        // fragments, so its character properties stay empty.
        for (QTextBlock b = doc->findBlock(start); b.isValid() && b.position() < end; b = b.next()) {
            for (auto it = b.begin(); !it.atEnd(); ++it) {
                const QTextFragment frag = it.fragment();
                if (frag.position() + frag.length() <= start || frag.position() >= end)
                    continue;
                c.add(frag.charFormat(), base);
            }
        }
    }
    // Paragraph values are sampled with or without a selection. The paragraph containing the end
    // position counts too, even when the selection stops right at its start.
    Agreed<int> align, indent, right, hanging;
    for (QTextBlock b = doc->findBlock(start); b.isValid(); b = b.next()) {
        const rtf::Indents in = rtf::indents(b.blockFormat());
        align.add(alignmentCode(b.blockFormat()));
        indent.add(in.indent);
        right.add(in.right);
        hanging.add(in.hanging);
        if (b.contains(end) || b.position() > end)
            break;
    }
    SelectionFormat s;
    s.fontName = c.font.value;
    s.fontSize = c.size.value;
    s.color = c.color.value;
    s.bold = c.bold.value;
    s.italic = c.italic.value;
    s.underline = c.underline.value;
    s.strike = c.strike.value;
    s.offset = c.offset.value;
    s.alignment = align.value;
    s.indent = indent.value;
    s.rightIndent = right.value;
    s.hanging = hanging.value;
    return s;
}

void setSelectionFontName(QTextCursor& cursor, const QString& name)
{
    mergeChar(cursor, [&](QTextCharFormat& f) { f.setFontFamilies({name}); });
}

void setSelectionFontSize(QTextCursor& cursor, double points)
{
    mergeChar(cursor, [&](QTextCharFormat& f) { f.setFontPointSize(points); });
}

void setSelectionColor(QTextCursor& cursor, const QColor& color)
{
    mergeChar(cursor, [&](QTextCharFormat& f) { f.setForeground(color); });
}

void setSelectionBold(QTextCursor& cursor, bool on)
{
    mergeChar(cursor, [&](QTextCharFormat& f) { f.setFontWeight(on ? QFont::Bold : QFont::Normal); });
}

void setSelectionItalic(QTextCursor& cursor, bool on)
{
    mergeChar(cursor, [&](QTextCharFormat& f) { f.setFontItalic(on); });
}

void setSelectionUnderline(QTextCursor& cursor, bool on)
{
    mergeChar(cursor, [&](QTextCharFormat& f) { f.setFontUnderline(on); });
}

void setSelectionOffset(QTextCursor& cursor, int twips)
{
    // A zero offset must replace a stored one, which a merge of an absent property would not.
    const int start = cursor.selectionStart(), end = cursor.selectionEnd();
    // At a bare caret the new format is held by the cursor itself for the text typed next, so the
    // change reaches the caller through the reference.
    if (!cursor.hasSelection()) {
        QTextCharFormat f = cursor.charFormat();
        rtf::setCharOffset(f, twips);
        cursor.setCharFormat(f);
        return;
    }
    QTextDocument* doc = cursor.document();
    for (QTextBlock b = doc->findBlock(start); b.isValid() && b.position() < end; b = b.next()) {
        // The fragment bounds are listed before anything changes, because setCharFormat can split
        // or join fragments under a running iterator.
        QList<QPair<int, int>> pieces;
        for (auto it = b.begin(); !it.atEnd(); ++it)
            pieces.append({it.fragment().position(), it.fragment().length()});
        for (const auto& [pos, len] : pieces) {
            // Clips the fragment to the selection: with 3 to 8 selected, fragments 0 to 5 and 5 to
            // 12 give the pieces 3 to 5 and 5 to 8.
            const int a = std::max(pos, start), z = std::min(pos + len, end);
            if (a >= z)
                continue;
            QTextCursor piece(doc);
            // charFormat reports the character before the cursor's position, so the cursor stands
            // at a + 1 to read the one at a. setCharFormat then replaces the whole format, which
            // is why it starts from the piece's own.
            piece.setPosition(a);
            piece.setPosition(a + 1, QTextCursor::KeepAnchor);
            QTextCharFormat f = piece.charFormat();
            rtf::setCharOffset(f, twips);
            piece.setPosition(a);
            piece.setPosition(z, QTextCursor::KeepAnchor);
            piece.setCharFormat(f);
        }
    }
}

void setSelectionAlignment(QTextCursor& cursor, int alignment)
{
    QTextBlockFormat f;
    f.setAlignment(alignment == 1 ? Qt::AlignRight : alignment == 2 ? Qt::AlignHCenter : Qt::AlignLeft);
    cursor.mergeBlockFormat(f);
}

void setSelectionIndents(QTextCursor& cursor, int indent, int rightIndent, int hanging)
{
    QTextBlockFormat f;
    // The fields of Indents run indent, hanging, right, unlike this function's parameters; all are
    // int, so a swap would compile unnoticed.
    rtf::setIndents(f, {indent, hanging, rightIndent});
    cursor.mergeBlockFormat(f);
}

double characterWidthTwips(const QFont& font)
{
    QFont f(font);
    // A pixel size makes the result independent of the screen: 10.5 points give 14 pixels, and at
    // 15 twips a pixel (1440 / 96) a character 14 pixels wide measures 210 twips.
    f.setPixelSize(qMax(1, qRound(font.pointSizeF() * 96.0 / 72.0)));
    return QFontMetricsF(f).horizontalAdvance(QStringLiteral("字")) * 15.0;
}
