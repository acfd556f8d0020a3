/*
 * Turns RTF into HTML in stages. Raw bytes first become a string whose high bytes are written as
 * \'xx escapes; a line or table row of that string is then split at its backslashes into tokens,
 * and each token changes the current formatting, adds a styled span, or both. The paragraph path
 * gathers spans in m_runs and wraps them when the paragraph closes, while the table path writes
 * them straight into m_out between td tags. Formatting lives in the converter and carries over
 * from one conversion to the next, so text must be converted in document order and beginDocument
 * called before another document.
 */
#include "services/rtf_html.h"
#include "platform/gbk.h"
#include <QRegularExpression>

// ---- gbk: hex digits and GBK byte escapes ---------------------------------------

int gbk::HexDigitValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    // Negative, so that callers can test for a digit with >= 0.
    return -1;
}

// Only 10..15 have a letter; other values give an empty string.
QString gbk::HexLetter(int n)
{
    return n >= 10 && n <= 15 ? QString(QChar(u'A' + n - 10)) : QString();
}

QString gbk::ToHex(int n)
{
    // Clamping keeps the result at exactly two digits: 10 gives 0A, 300 gives FF.
    n = qBound(0, n, 255);
    auto digit = [](int d) { return d > 9 ? HexLetter(d) : QString::number(d); };
    return digit(n / 16) + digit(n % 16);
}

// A component the entry lacks counts as 0, so the result has six digits, the form isHexColour
// accepts: \red255\green128\blue0 gives FF8000.
QString gbk::ParseRtfColor(const QString& entry)
{
    auto part = [&](const char* name) {
        static const QString pattern = QStringLiteral("\\\\%1(\\d+)");
        const auto m = QRegularExpression(pattern.arg(QLatin1String(name))).match(entry);
        return m.hasMatch() ? m.captured(1).toInt() : 0;
    };
    return ToHex(part("red")) + ToHex(part("green")) + ToHex(part("blue"));
}

namespace {
// Whether a byte starts a character of two bytes in the code page, and so takes the next byte
// with it.
bool isLeadByte(unsigned char b, int codePage)
{
    switch (codePage) {
    // The gap between the two ranges holds the single-byte half-width katakana, which must not
    // swallow the byte after them.
    case 932: return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
    case 936:
    case 949:
    case 950: return b >= 0x81 && b <= 0xFE;
    // Other code pages are taken as single-byte.
    default: return false;
    }
}
}

// Apart from \bin data the result is pure ASCII. The trail byte of a two-byte character is escaped
// even when it is ASCII itself, because it may be a backslash or a brace that tokenize would read
// as syntax: the bytes 81 5C become \'81\'5c.
QString gbk::RtfTextOfBytes(const QByteArray& rtf)
{
    static const QRegularExpression declared(QStringLiteral("\\\\ansicpg(\\d+)"));
    const QRegularExpressionMatch m = declared.match(QString::fromLatin1(rtf.left(512)));
    // Without a declaration in the first 512 bytes, the text is read as code page 936.
    const int codePage = m.hasMatch() ? m.captured(1).toInt() : 936;
    static const QRegularExpression binary(QStringLiteral("^\\\\bin(\\d+) ?"));
    QString out;
    out.reserve(rtf.size());
    const auto escape = [&out](unsigned char b) { out += QLatin1String("\\'") + ToHex(b).toLower(); };
    for (qsizetype i = 0; i < rtf.size(); ++i) {
        const auto b = static_cast<unsigned char>(rtf[i]);
        if (b == '\\' && rtf.mid(i, 4) == "\\bin") {
            // \binN and N bytes of data: none of it is text.
            const QRegularExpressionMatch bin = binary.match(QString::fromLatin1(rtf.mid(i, 24)));
            // No match means a longer word that merely starts with bin; its backslash is then
            // copied like other ASCII.
            if (bin.hasMatch()) {
                // The match length covers the word, its digits and the optional blank; the end is
                // capped at the input size when N promises more bytes than there are.
                const qsizetype end = std::min(rtf.size(), i + bin.capturedLength() + bin.captured(1).toLongLong());
                // Latin-1 maps each byte to one character, so the count N still holds in the text.
                out += QString::fromLatin1(rtf.mid(i, end - i));
                // One short of the end, because the loop adds one.
                i = end - 1;
                continue;
            }
        }
        if (b < 0x80) {
            out += QChar(b);
            continue;
        }
        escape(b);
        // A lead byte at the very end of the input has no partner and is escaped alone.
        if (isLeadByte(b, codePage) && i + 1 < rtf.size())
            escape(static_cast<unsigned char>(rtf[++i]));
    }
    return out;
}

namespace {
// True when the bytes end in a double-byte lead still waiting for its trail byte.
bool waitingForTrail(const QByteArray& bytes)
{
    // Walks from the start, since whether a byte is a lead or a trail depends on those before it:
    // C4 E3 is complete, C4 E3 BA ends in a waiting lead.
    int i = 0;
    while (i < bytes.size()) {
        if (static_cast<unsigned char>(bytes[i]) < 0x80)
            ++i;
        else if (i + 1 < bytes.size())
            i += 2;
        else
            return true;
    }
    return false;
}

// Expects the token without its backslash: an apostrophe, two hex digits, then perhaps ordinary
// text.
bool isEscapeText(const QString& t)
{
    return t.size() >= 3 && t[0] == '\'' && gbk::HexDigitValue(t[1]) >= 0 && gbk::HexDigitValue(t[2]) >= 0;
}
}

// The two bytes of a character usually arrive in separate escapes, so bytes are collected across
// tokens and decoded only once plain text or the end of the list interrupts them.
QString gbk::DecodeGbkEscapes(const QStringList& tokens)
{
    QString out;
    QByteArray bytes;
    auto flush = [&] {
        out += Gbk::decode(bytes);
        bytes.clear();
    };
    for (const QString& t : tokens) {
        if (!isEscapeText(t)) {
            flush();
            out += t;
            continue;
        }
        bytes.append(char(HexDigitValue(t[1]) * 16 + HexDigitValue(t[2])));
        QString rest = t.mid(3);
        // Nothing follows the digits, so the bytes stay pending and the next token may supply the
        // trail byte.
        if (rest.isEmpty())
            continue;
        // A trail byte in the ASCII range is written as the character itself.
        const char16_t first = rest[0].unicode();
        // For the token '81@A the byte 81 is waiting, @ (0x40) becomes its trail byte and A stays
        // text. Without a waiting lead the character is text as it stands.
        if (first >= 0x40 && first <= 0x7e && waitingForTrail(bytes)) {
            bytes.append(char(first));
            rest.remove(0, 1);
        }
        flush();
        out += rest;
    }
    flush();
    return out;
}

// ---- RtfHtmlConverter --------------------------------------------------------------

namespace {
struct Word {
    QString name;
    // Tells a bare word from one with an explicit 0, which often mean opposite things: \b switches
    // bold on, \b0 switches it off.
    bool hasParam = false;
    int param = 0;
    QString rest;   // what follows the word and its delimiter
};

// A control word: letters, an optional signed number, then one blank that belongs to the
// word, or any other character that already belongs to the text.
Word parseWord(const QString& token)
{
    // Example: "fs24  Hi" with two blanks gives the name fs, the parameter 24 and the rest " Hi",
    // one blank being used up as delimiter.
    Word w;
    int i = 0;
    while (i < token.size() && token[i].unicode() < 128 && token[i].isLetter())
        ++i;
    w.name = token.left(i);
    int j = i;
    if (j < token.size() && token[j] == '-')
        ++j;
    int k = j;
    while (k < token.size() && token[k].unicode() < 128 && token[k].isDigit())
        ++k;
    // A minus sign without digits is not a parameter; i has not moved, so the sign stays in the
    // rest.
    if (k > j) {
        w.hasParam = true;
        w.param = token.mid(i, k - i).toInt();
        i = k;
    }
    if (i < token.size() && token[i] == ' ')
        ++i;
    w.rest = token.mid(i);
    return w;
}

QString escapeHtml(const QString& text)
{
    QString s = text;
    // The ampersand must go first, or the entities written by the next two lines would be escaped
    // again.
    s.replace('&', QLatin1String("&amp;"));
    s.replace('<', QLatin1String("&lt;"));
    s.replace('>', QLatin1String("&gt;"));
    return s;
}

// Letters, digits, blanks, hyphens and underscores survive, so a name from the font table cannot
// close the style attribute or start another declaration.
QString safeFontName(const QString& name)
{
    QString s;
    for (QChar c : name)
        if (c.isLetterOrNumber() || c == ' ' || c == '-' || c == '_')
            s += c;
    return s.trimmed();
}

// An empty string fails too, which is how an unset colour stays out of the span style.
bool isHexColour(const QString& c)
{
    static const QRegularExpression re(QStringLiteral("^[0-9A-Fa-f]{6}$"));
    return re.match(c).hasMatch();
}
}

RtfHtmlConverter::RtfHtmlConverter(const QStringList& fontTable, const QStringList& colorTable)
{
    beginDocument(fontTable, colorTable);
}

// The conversions reset only their output buffers, not fonts, colours or cell widths, so this is
// what keeps one document's formatting out of the next.
void RtfHtmlConverter::beginDocument(const QStringList& fontTable, const QStringList& colorTable)
{
    gRtfFontTable = fontTable;
    gRtfColorTable = colorTable;
    gRtfFontFamily.clear();
    gRtfFontSize.clear();
    gRtfColor.clear();
    gRtfFontWeight.clear();
    gRtfFontStyle.clear();
    gRtfDecoration.clear();
    gRtfParagraph.clear();
    gRtfParagraphStart.clear();
    gRtfAlignment.clear();
    gRtfLeadingBlanks = 0;
    gRtfCellWidths.clear();
    m_inTable = false;
    m_underline = false;
    m_strike = false;
    m_unicodeSkip = 1;
    m_openTag.clear();
    m_runs.clear();
    m_hasRuns = false;
    m_out.clear();
}

QString RtfHtmlConverter::defaultParagraphTag()
{
    return QStringLiteral("<p style=\"margin-top:5px; margin-bottom:5px;\">");
}

QString RtfHtmlConverter::alignedParagraphTag(const QString& align)
{
    return QStringLiteral("<p align=\"%1\" style=\"margin-top:5px; margin-bottom:5px;\">").arg(align);
}

// Reads the formatting at the moment of the call, so a control word must be applied before the run
// it governs is appended. Unset properties are left out.
QString RtfHtmlConverter::BuildSpanStyle() const
{
    QString s = QStringLiteral("<span style=\"");
    const QString family = safeFontName(gRtfFontFamily);
    if (!family.isEmpty())
        s += "font-family:" + family + ";";
    if (!gRtfFontSize.isEmpty())
        s += "font-size:" + gRtfFontSize + ";";
    if (isHexColour(gRtfColor))
        s += "color:#" + gRtfColor + ";";
    if (!gRtfFontWeight.isEmpty())
        s += "font-weight:" + gRtfFontWeight + ";";
    if (!gRtfFontStyle.isEmpty())
        s += "font-style:" + gRtfFontStyle + ";";
    s += gRtfDecoration;
    return s + "\">";
}

// Both flags go into a single declaration, because a second text-decoration in the same style
// would override the first.
void RtfHtmlConverter::refreshDecoration()
{
    if (m_underline && m_strike)
        gRtfDecoration = QStringLiteral("text-decoration: underline line-through;");
    else if (m_underline)
        gRtfDecoration = QStringLiteral("text-decoration: underline;");
    else if (m_strike)
        gRtfDecoration = QStringLiteral("text-decoration: line-through;");
    else
        gRtfDecoration.clear();
}

void RtfHtmlConverter::setParagraphTag(const QString& tag)
{
    // Kept for later paragraphs as well; inside a table row this is the only effect, and the next
    // paragraph picks it up.
    gRtfParagraphStart = tag;
    // Paragraph properties hold for the whole paragraph, runs already built included.
    if (!m_inTable)
        m_openTag = tag;
}

void RtfHtmlConverter::ApplyRtfControlWord(const QString& word)
{
    const Word w = parseWord(word.trimmed());
    const QString& n = w.name;
    // \b and \b1 switch on, \b0 switches off.
    const bool on = !w.hasParam || w.param != 0;
    if (n == QLatin1String("pard")) {
        setParagraphTag(defaultParagraphTag());
    } else if (n == QLatin1String("qc") || n == QLatin1String("qr") || n == QLatin1String("ql")) {
        const bool c = n == QLatin1String("qc"), r = n == QLatin1String("qr");
        setParagraphTag(alignedParagraphTag(c ? "center" : r ? "right" : "left"));
        gRtfAlignment = c ? QStringLiteral("居中") : r ? QStringLiteral("右对齐") : QStringLiteral("左对齐");
    } else if (n == QLatin1String("par")) {
        // Inside a table row \par is ignored, as the runs there belong to a cell and not to a
        // paragraph.
        if (!m_inTable)
            closeParagraph();
    } else if (n == QLatin1String("ul")) {
        m_underline = on;
    } else if (n == QLatin1String("ulnone")) {
        m_underline = false;
    } else if (n == QLatin1String("strike")) {
        m_strike = on;
    } else if (n == QLatin1String("b")) {
        gRtfFontWeight = on ? QStringLiteral("bold") : QString();
    } else if (n == QLatin1String("i")) {
        gRtfFontStyle = on ? QStringLiteral("italic") : QString();
    } else if (n == QLatin1String("plain")) {
        gRtfFontWeight.clear();
        gRtfFontStyle.clear();
        gRtfFontSize.clear();
        gRtfFontFamily.clear();
        gRtfColor.clear();
        m_underline = m_strike = false;
    } else if (n == QLatin1String("cf") && w.hasParam) {
        // Colour 0 means the default colour and has no list entry, so \cf1 reads index 0. An index
        // past the end gives an empty string and therefore no colour.
        const QString c = w.param > 0 ? gRtfColorTable.value(w.param - 1) : QString();
        gRtfColor = isHexColour(c) ? c.toUpper() : QString();
    } else if (n == QLatin1String("fs") && w.hasParam) {
        // The parameter counts half-points: \fs24 gives 24 / 1.5 = 16. Sizes below \fs18 are
        // raised to 12.
        const double size = w.param / 1.5;
        gRtfFontSize = size < 12 ? QStringLiteral("12") : QString::number(size, 'g', 15);
    } else if (n == QLatin1String("f") && w.hasParam) {
        // The font number is used as the position in the list; a number without an entry clears
        // the family.
        gRtfFontFamily = w.param >= 0 ? gRtfFontTable.value(w.param) : QString();
    } else if (n == QLatin1String("uc") && w.hasParam) {
        m_unicodeSkip = qMax(0, w.param);
    }
    refreshDecoration();
}

// Tokens come without their backslash, and the first is the text before any backslash, possibly
// empty, so the list has at least one entry: "Hi\b x" gives "Hi" and "b x".
QList<RtfHtmlConverter::Token> RtfHtmlConverter::tokenize(const QString& line)
{
    QList<Token> out;
    Token cur;
    const int n = line.size();
    for (int i = 0; i < n; ++i) {
        const QChar c = line[i];
        if (c == '\\') {
            const QChar d = i + 1 < n ? line[i + 1] : QChar();
            // Escaped literals join the current token instead of starting one, so they are never
            // mistaken for control words.
            if (d == '\\' || d == '{' || d == '}') {   // literal characters
                cur.text += d;
                ++i;
                continue;
            }
            if (d == '~') {   // non-breaking space
                cur.text += QChar(0xa0);
                ++i;
                continue;
            }
            if (d == '-') {   // optional hyphen
                ++i;
                continue;
            }
            if (d == '_') {   // non-breaking hyphen
                cur.text += '-';
                ++i;
                continue;
            }
            out.append(cur);
            cur = Token();
            // The digits are only checked here; the loop then adds the apostrophe, the digits and
            // any text behind them to the token.
            cur.escape = d == '\'' && i + 3 < n && gbk::HexDigitValue(line[i + 2]) >= 0
                && gbk::HexDigitValue(line[i + 3]) >= 0;
            continue;
        }
        // Group braces and line breaks are structure, not text.
        if (c == '{' || c == '}' || c == '\r' || c == '\n')
            continue;
        cur.text += c;
    }
    out.append(cur);
    return out;
}

void RtfHtmlConverter::appendRun(const QString& text, int leadingBlanks)
{
    // Control words without text produce no empty span.
    if (text.isEmpty() && leadingBlanks == 0)
        return;
    gRtfLeadingBlanks = leadingBlanks;
    QString run = BuildSpanStyle();
    // HTML collapses ordinary blanks, so leading ones are written as non-breaking spaces.
    for (int i = 0; i < leadingBlanks; ++i)
        run += QLatin1String("&nbsp;");
    run += escapeHtml(text) + QLatin1String("</span>");
    if (m_inTable) {
        m_out += run;
    } else {
        m_runs += run;
        m_hasRuns = true;
    }
}

void RtfHtmlConverter::closeParagraph()
{
    // With no runs and no earlier output the \par is dropped, so a line that starts with \par does
    // not open with an empty paragraph.
    if (!m_hasRuns) {
        // A second "par" in a row stands for an empty paragraph.
        if (m_out.isEmpty())
            return;
        m_runs = BuildSpanStyle() + QLatin1String("&nbsp;</span>");
    }
    m_out += m_openTag + m_runs + QLatin1String("</p>");
    m_runs.clear();
    m_hasRuns = false;
    // The next paragraph inherits the last alignment until another paragraph word changes it.
    m_openTag = gRtfParagraphStart.isEmpty() ? defaultParagraphTag() : gRtfParagraphStart;
}

// On return i is past everything consumed, at least one token, so the callers' loops move forward
// without stepping i themselves.
void RtfHtmlConverter::handleToken(const QList<Token>& tokens, int& i)
{
    // Takes the whole row of adjacent escapes at once, so that a two-byte character is not cut in
    // half.
    auto escapesFrom = [&](int& j) {
        QStringList esc;
        while (j < tokens.size() && tokens[j].escape)
            esc << tokens[j++].text;
        return gbk::DecodeGbkEscapes(esc);
    };
    const Token& t = tokens[i];
    if (t.escape) {
        appendRun(escapesFrom(i), 0);
        return;
    }
    const Word w = parseWord(t.text);
    ++i;
    if (w.name.isEmpty()) {
        // "\*" marks a destination we do not know; anything else is text.
        if (!t.text.startsWith('*'))
            appendRun(t.text, 0);
        return;
    }
    if (w.name == QLatin1String("u") && w.hasParam) {
        // A character outside the code page, followed by its stand-in for old readers.
        QString text(QChar(char16_t(w.param < 0 ? w.param + 65536 : w.param)));
        int skip = m_unicodeSkip;
        QString rest = w.rest;
        const int inText = qMin(skip, int(rest.size()));
        rest.remove(0, inText);
        skip -= inText;
        while (skip > 0 && i < tokens.size() && tokens[i].escape && tokens[i].text.size() == 3) {
            ++i;
            --skip;
        }
        text += rest;
        text += escapesFrom(i);
        appendRun(text, 0);
        return;
    }
    // Applied before the rest is appended, so the text gets the new formatting, and after \par it
    // lands in the new paragraph.
    ApplyRtfControlWord(w.name + (w.hasParam ? QString::number(w.param) : QString()));
    if (w.rest.isEmpty())
        return;
    int blanks = 0;
    while (blanks < w.rest.size() && w.rest[blanks] == ' ')
        ++blanks;
    QString text = w.rest.mid(blanks);
    // Escapes right behind the text join its run, sharing one span.
    text += escapesFrom(i);
    appendRun(text, blanks);
}

QString RtfHtmlConverter::ConvertRtfParagraph(const QString& line)
{
    m_inTable = false;
    m_out.clear();
    m_runs.clear();
    m_hasRuns = false;
    // Set before the tokens are read, since \pard or an alignment word in the line may replace it.
    m_openTag = gRtfParagraphStart.isEmpty() ? defaultParagraphTag() : gRtfParagraphStart;
    const QList<Token> tokens = tokenize(line);
    // The text before the first backslash is the paragraph's first run.
    int blanks = 0;
    while (blanks < tokens[0].text.size() && tokens[0].text[blanks] == ' ')
        ++blanks;
    appendRun(tokens[0].text.mid(blanks), blanks);
    for (int i = 1; i < tokens.size();)
        handleToken(tokens, i);
    // Text after the last \par still needs its paragraph, and a line that produced nothing yields
    // one blank paragraph. "Hi\par" is already closed and adds nothing more.
    if (m_hasRuns || m_out.isEmpty()) {
        if (!m_hasRuns)
            m_runs = BuildSpanStyle() + QLatin1String("&nbsp;</span>");
        m_out += m_openTag + m_runs + QLatin1String("</p>");
    }
    m_runs.clear();
    m_hasRuns = false;
    gRtfParagraph = m_out;
    return gRtfParagraph;
}

// Returns only td cells; no tr is written here. Widths are measured on the first row of a table
// and reused for the following ones.
QString RtfHtmlConverter::ConvertRtfTableRow(const QString& row, bool newTable)
{
    m_inTable = true;
    m_out.clear();
    const QList<Token> tokens = tokenize(row);
    if (newTable || gRtfCellWidths.isEmpty()) {
        QVector<int> widths;
        int previous = 0;
        for (const Token& t : tokens) {
            const Word w = t.escape ? Word() : parseWord(t.text.trimmed());
            if (w.name == QLatin1String("cellx") && w.hasParam) {
                // \cellx gives a cell's right edge, so the width is the distance from the previous
                // edge: 1400 and 4200 give 1400 and 2800.
                widths << w.param - previous;
                previous = w.param;
            }
        }
        // A new table replaces the widths even when its row defines none, so it does not inherit
        // those of the table before.
        if (newTable || !widths.isEmpty())
            gRtfCellWidths = widths;
    }
    // Skips the row definition up to the first \intbl; a row without one gives an empty result.
    int i = 1;
    while (i < tokens.size() && (tokens[i].escape || !tokens[i].text.trimmed().contains(QLatin1String("intbl"))))
        ++i;
    int cell = 0;
    bool open = false;
    while (i < tokens.size()) {
        const Word w = tokens[i].escape ? Word() : parseWord(tokens[i].text);
        if (w.name == QLatin1String("row"))
            break;
        if (w.name != QLatin1String("intbl") && w.name != QLatin1String("cell")) {
            handleToken(tokens, i);
            continue;
        }
        // \cell ends one cell and, unless it is the last, opens the next below. In \intbl A\cell
        // B\cell\row the \intbl opens the cell of A, the first \cell closes it and opens that of
        // B, and the second closes B and stops.
        if (w.name == QLatin1String("cell") && open) {
            m_out += QLatin1String("</td>");
            open = false;
            const bool last = i + 1 >= tokens.size()
                || (!tokens[i + 1].escape && tokens[i + 1].text.trimmed() == QLatin1String("row"));
            if (last)
                break;
        }
        if (!open) {
            // -1 means no known width and leaves the style out; edges that run backwards count as
            // 0. A width of 1400 is written as 100px.
            const int width = cell < gRtfCellWidths.size() ? qMax(0, gRtfCellWidths[cell]) : -1;
            m_out += QLatin1String("<td style=\"") + (width >= 0 ? QStringLiteral("width:%1px;").arg(width / 14) : QString())
                + QLatin1String("overflow: auto; border-width: 1px;  border-left-style: solid;\"> &nbsp;");
            ++cell;
            open = true;
        }
        ++i;
        int blanks = 0;
        while (blanks < w.rest.size() && w.rest[blanks] == ' ')
            ++blanks;
        // Text directly behind \intbl or \cell is added here, because these two words do not pass
        // through handleToken.
        if (blanks < w.rest.size()) {
            QStringList esc;
            while (i < tokens.size() && tokens[i].escape)
                esc << tokens[i++].text;
            appendRun(w.rest.mid(blanks) + gbk::DecodeGbkEscapes(esc), blanks);
        }
    }
    // Closes the cell of a row that ends without its final \cell.
    if (open)
        m_out += QLatin1String("</td>");
    m_inTable = false;
    gRtfParagraph = m_out;
    return gRtfParagraph;
}
