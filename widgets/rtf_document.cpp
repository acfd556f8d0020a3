/*
 * Turns RTF text into a QTextDocument and such a document back into RTF. Reading goes in two
 * stages: Reader scans the text once, collecting finished paragraphs and table rows in a list, and
 * then builds the document from that list. Writing goes the other way: Writer walks the document's
 * frames and emits text, with the font and colour tables put together from what the text used.
 * What Qt's formats cannot express exactly, such as indents in twips, cell edges, field
 * instructions and groups kept as raw text, travels in custom format properties, which both
 * directions share.
 */
#include "widgets/rtf_document.h"

#include "platform/gbk.h"
#include "platform/twips_round.h"
#include <QHash>
#include <QRegularExpression>
#include <algorithm>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>
#include <variant>

namespace rtf {

namespace {

// Custom format properties: the control's own numbers, kept so that they read back unchanged.
constexpr int kOffsetTwips = QTextFormat::UserProperty + 1;
constexpr int kIndent = QTextFormat::UserProperty + 2;
constexpr int kHanging = QTextFormat::UserProperty + 3;
constexpr int kRight = QTextFormat::UserProperty + 4;
constexpr int kKeptGroup = QTextFormat::UserProperty + 5;
constexpr int kCellEdges = QTextFormat::UserProperty + 6;
// An object type, not a property number: it marks the single character that stands in the text for
// a group kept whole.
constexpr int kKeptObject = QTextFormat::UserObject + 7;
// The instruction group of the field a run is the shown result of ("{\\*\\fldinst{HYPERLINK ...}}"),
// and which field of the document it belongs to.
constexpr int kFieldInstruction = QTextFormat::UserProperty + 8;
// Two neighbouring links to the same target have equal instructions; the differing number keeps
// them two fields when written.
constexpr int kFieldId = QTextFormat::UserProperty + 9;
// A twip is 1/1440 inch, so at 96 pixels to the inch a pixel is 15 twips.
constexpr double kTwipsPerPixel = 15.0;

// Byte pairs and characters of the legacy code page, looked up once each.
QString gbkPair(unsigned char lead, unsigned char trail)
{
    static QHash<quint16, QString> cache;
    const quint16 key = quint16(lead << 8 | trail);
    auto it = cache.constFind(key);
    if (it != cache.constEnd())
        return *it;
    return *cache.insert(key, Gbk::decodePair(lead, trail));
}

// Bytes below 0x80 stand for themselves; a higher one takes the next byte as its partner, whatever
// that is. 41 B0 A1 gives two characters. A high byte with nothing after it becomes U+FFFD.
QString decodeBytes(const QByteArray& bytes)
{
    QString out;
    for (int i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (b < 0x80)
            out += QChar(b);
        else if (i + 1 < bytes.size())
            out += gbkPair(b, static_cast<unsigned char>(bytes[++i]));
        else
            out += QChar(0xFFFD);
    }
    return out;
}

// "\'xx\'yy" for a character GBK holds in two bytes, else empty.
QByteArray gbkEscape(char16_t c)
{
    static QHash<char16_t, QByteArray> cache;
    auto it = cache.constFind(c);
    if (it != cache.constEnd())
        return *it;
    // Two bytes alone prove nothing, as an encoder may substitute; the pair has to decode back to
    // the same character. The empty answer is cached too, so characters outside GBK are tried
    // once.
    const QByteArray bytes = Gbk::encode(QString(QChar(c)));
    QByteArray esc;
    if (bytes.size() == 2 && gbkPair(uchar(bytes[0]), uchar(bytes[1])) == QString(QChar(c)))
        esc = "\\'" + bytes.mid(0, 1).toHex() + "\\'" + bytes.mid(1, 1).toHex();
    return *cache.insert(c, esc);
}

// Used on both sides: in Reader what is in force in a group, in Writer what the last words written
// left in force. The defaults are those of \plain, 24 half points being 12 points.
struct CharState {
    int font = 0;
    int eastAsianFont = -1;   // \dbch\af: the font of Chinese, Japanese and Korean text; -1 the same
    int halfPoints = 24;
    int color = 0;
    bool bold = false, italic = false, underline = false, strike = false;
    // Positive raises the text, negative lowers it. A half point is 10 twips, the unit of the
    // stored format property.
    int offsetHalfPoints = 0;
    QString fieldInstruction;   // within a field's result: its instruction group
    int fieldId = 0;
};

// Twips as RTF counts them: fi is relative to li, so a hanging paragraph has a negative fi.
struct ParaState {
    Qt::Alignment align = Qt::AlignLeft;
    int li = 0, ri = 0, fi = 0;
    bool inTable = false;
};

struct Run {
    QString text;
    QTextCharFormat format;
};
struct Para {
    QTextBlockFormat format;
    QList<Run> runs;
};
// edges holds the right edge of each cell as \cellx gives it, measured from the left of the table
// and not from the cell before. It may be shorter or longer than cells; build() evens that out.
struct Row {
    QList<int> edges;
    QList<QList<Para>> cells;
};
using Item = std::variant<Para, Row>;

// Which text the associated properties (\af, \afs, \ab, \ai) describe: \loch low ANSI, \hich
// high ANSI, \dbch double-byte (East Asian) text, \rtlch right-to-left. As the office suites
// read them, the size, weight and slant of low ANSI and double-byte text are one, and those
// given for high ANSI and right-to-left text go to scripts this editor does not set apart.
enum class RunType { None, Low, High, DoubleByte, RightToLeft };

// Characters the office programs set in the East Asian font: CJK letters and symbols, kana,
// hangul, full-width forms.
bool isEastAsian(char32_t u)
{
    // Dashes such as U+2014 and curly quotes lie outside these ranges, so appendText leaves them
    // in the font of the letters before them, while U+3002 lies inside and brings in the East
    // Asian font.
    return (u >= 0x1100 && u <= 0x11FF) || (u >= 0x2E80 && u <= 0x303F) || (u >= 0x3040 && u <= 0x9FFF)
        || (u >= 0xA000 && u <= 0xA4CF) || (u >= 0xAC00 && u <= 0xD7AF) || (u >= 0xF900 && u <= 0xFAFF)
        || (u >= 0xFE30 && u <= 0xFE4F) || (u >= 0xFF00 && u <= 0xFFEF) || (u >= 0x20000 && u <= 0x3FFFF);
}

// The code page of a font's \fcharset for its name's bytes; GBK (the document's) for the rest.
const char* codePageOf(int charset)
{
    switch (charset) {
    case 128: return "CP932";
    case 129: return "CP949";
    case 136: return "CP950";
    default: return nullptr;
    }
}

// Groups recognised by their first word even without "\*". Their content is not body text: parsed
// like an ordinary group, a stylesheet would spill its style names into the document.
const QStringList& destinations()
{
    static const QStringList words = {
        "pict", "object", "stylesheet", "info", "listtable",
        "listoverridetable", "header", "headerl", "headerr", "headerf", "footer", "footerl",
        "footerr", "footerf", "footnote", "shp", "shppict", "nonshppict", "themedata",
        "colorschememapping", "latentstyles", "datastore", "rsidtbl", "generator", "xmlnstbl",
        "mmathPr", "pgdsctbl", "filetbl", "revtbl", "userprops", "bkmkstart", "bkmkend", "annotation"};
    return words;
}

// Good for one run(): the position, the group stack and the collected items are not reset
// afterwards.
class Reader {
public:
    Reader(const QString& text) : s(text), n(int(text.size())) {}

    void run(QTextDocument* doc)
    {
        parse();
        // Text after the last \par still becomes a paragraph. Where the text ends in \par, as
        // Writer's does, nothing is left and no empty paragraph is added.
        finishPara(false);
        build(doc);
    }

private:
    // A reference, so the text handed in must outlive the Reader.
    const QString& s;
    const int n;
    int i = 0;
    QStringList fontNames{QString()};
    QList<QColor> colors;   // entry k is colour k + 1
    QStringList headerGroups;
    // Decides what happens to a group kept as raw text: before the body it goes to headerGroups,
    // afterwards it is held at its place in the paragraph. Text, \pard and \trowd turn it on.
    bool bodyStarted = false;
    // What a brace saves: '{' pushes a copy, so the inner group inherits everything, and '}' drops
    // it, which restores the outer formatting.
    struct Group {
        CharState c;
        ParaState p;
        RunType run = RunType::None;
        int skipCount = 1;   // \ucN
    };
    // The bottom entry stands for what lies outside the document's group and is not popped, so
    // last() is valid even with surplus closing braces.
    QList<Group> stack{Group{}};
    // Bytes from \'xx escapes, held back because a GBK character comes as two of them. They must
    // be flushed before the formatting, the group or the paragraph changes, or their text would
    // take on the later state.
    QByteArray pendingBytes;
    int toSkip = 0;
    Para para;
    bool inEastAsian = false;   // the paragraph's last letter was East Asian
    Row row;
    // Cleared by \trowd, not at the row's end, so a row that gives no definition of its own has
    // the edges of the one before.
    QList<int> rowEdges;
    QList<Para> cellParas;
    QList<Item> items;
    int fields = 0;

    // The innermost open group. The reference must not be held across a push or pop of the stack.
    Group& g() { return stack.last(); }

    // The part of a field group from its result on ("{\\fldrslt ...}}"); empty without one.
    static QString fieldResult(const QString& field)
    {
        const int at = int(field.indexOf(QLatin1String("\\fldrslt")));
        return at < 0 ? QString() : field.mid(at + 8);
    }

    // Whether RTF text holds anything shown: more than control words, groups and line ends.
    static bool showsText(const QString& rtf)
    {
        // An escape such as \'b0 does not match the pattern, so it stays behind and counts as
        // text.
        static const QRegularExpression controls(QStringLiteral("\\\\[A-Za-z]+-?\\d* ?|[{}\\r\\n]"));
        return !QString(rtf).remove(controls).isEmpty();
    }

    QString fontName(int index) const { return fontNames.value(index, defaultFontName()); }

    // The East Asian font where it differs from the other text's, else empty.
    QString separateEastAsianFont() const
    {
        const CharState& c = stack.last().c;
        // A font number the table lacks or leaves unnamed means no separate font; going on to
        // fontName() could bring in the default font for it.
        if (c.eastAsianFont < 0 || c.eastAsianFont >= fontNames.size() || fontNames[c.eastAsianFont].isEmpty())
            return {};
        const QString name = fontName(c.eastAsianFont);
        return name == fontName(c.font) ? QString() : name;
    }

    // The format of the current group's state; a family given replaces the font's name and nothing
    // else, which is how appendText gets its East Asian variant.
    QTextCharFormat charFormat(const QString& family = QString()) const
    {
        const CharState& c = stack.last().c;
        QTextCharFormat f;
        f.setFontFamilies({family.isEmpty() ? fontName(c.font) : family});
        f.setFontPointSize(c.halfPoints / 2.0);
        // Colour 0 or a number past the table leaves the foreground unset, which Writer turns into
        // \cf0 again.
        if (c.color > 0 && c.color <= colors.size())
            f.setForeground(colors[c.color - 1]);
        f.setFontWeight(c.bold ? QFont::Bold : QFont::Normal);
        f.setFontItalic(c.italic);
        f.setFontUnderline(c.underline);
        f.setFontStrikeOut(c.strike);
        setCharOffset(f, c.offsetHalfPoints * 10);
        if (!c.fieldInstruction.isEmpty()) {
            f.setProperty(kFieldInstruction, c.fieldInstruction);
            f.setProperty(kFieldId, c.fieldId);
        }
        return f;
    }

    QTextBlockFormat blockFormat() const
    {
        const ParaState& p = stack.last().p;
        QTextBlockFormat f;
        f.setAlignment(p.align);
        // RTF measures the first line from li; the stored indent is the first line's own position,
        // and hanging is how much farther right the other lines begin. \li720\fi-360 gives indent
        // 360 and hanging 360.
        setIndents(f, {p.li + p.fi, -p.fi, p.ri});
        return f;
    }

    // Decodes the bytes in one go, so that pairs stay together, and adds them in the formatting in
    // force now.
    void flushBytes()
    {
        if (pendingBytes.isEmpty())
            return;
        appendText(decodeBytes(pendingBytes));
        pendingBytes.clear();
    }

    // Cuts the text into runs by script. With a separate East Asian font, "中文 12 abc" becomes "中文
    // 12 " in that font and "abc" in the other. inEastAsian outlasts the call, so digits arriving
    // in the next piece still follow the letters before them.
    void appendText(const QString& t)
    {
        bodyStarted = true;
        const QTextCharFormat other = charFormat();
        const QString eastAsianFont = separateEastAsianFont();
        const QTextCharFormat eastAsian = eastAsianFont.isEmpty() ? other : charFormat(eastAsianFont);
        // East Asian letters in their font; blanks, digits and punctuation go with the letters before them.
        qsizetype start = 0;
        for (qsizetype k = 0; k < t.size(); ++k) {
            char32_t u = t[k].unicode();
            if (t[k].isHighSurrogate() && k + 1 < t.size() && t[k + 1].isLowSurrogate())
                u = QChar::surrogateToUcs4(t[k], t[k + 1]);
            const bool east = isEastAsian(u);
            if (east != inEastAsian && (east || QChar::isLetter(u))) {
                appendRun(t.mid(start, k - start), inEastAsian ? eastAsian : other);
                start = k;
                inEastAsian = east;
            }
            // The character took two UTF-16 units; the low surrogate must not be judged by itself.
            if (u > 0xFFFF)
                ++k;
        }
        appendRun(t.mid(start), inEastAsian ? eastAsian : other);
    }

    void appendRun(const QString& t, const QTextCharFormat& f)
    {
        if (t.isEmpty())
            return;
        // Text arrives in small pieces, as escapes, symbols and plain stretches come separately;
        // joining equal formats makes one run of them.
        if (!para.runs.isEmpty() && para.runs.last().format == f)
            para.runs.last().text += t;
        else
            para.runs.append({t, f});
    }

    // Puts one object replacement character in the text with the raw group as its property, so the
    // group moves and disappears with that character and Writer can put it back word for word.
    void appendKept(const QString& raw)
    {
        QTextCharFormat f = charFormat();
        f.setObjectType(kKeptObject);
        f.setProperty(kKeptGroup, raw);
        para.runs.append({QString(QChar::ObjectReplacementCharacter), f});
    }

    // Ends the current paragraph with the paragraph formatting in force at its end. An explicit
    // end stores even an empty paragraph; otherwise one without runs is dropped. The bytes are
    // flushed first because they may be its only text.
    void finishPara(bool explicitEnd)
    {
        flushBytes();
        if (!explicitEnd && para.runs.isEmpty())
            return;
        para.format = blockFormat();
        // Within a table the paragraph waits in cellParas until \cell collects it.
        if (g().p.inTable)
            cellParas.append(para);
        else
            items.append(para);
        para = Para{};
        inEastAsian = false;
    }

    void finishCell()
    {
        // The explicit end gives an empty table cell a paragraph too, which carries its alignment
        // and indents.
        finishPara(true);
        row.cells.append(cellParas);
        cellParas.clear();
    }

    void finishRow()
    {
        flushBytes();
        // Text after the last \cell still makes a cell when \row comes without closing it.
        if (!para.runs.isEmpty() || !cellParas.isEmpty())
            finishCell();
        row.edges = rowEdges;
        if (!row.cells.isEmpty())
            items.append(row);
        row = Row{};
        // Paragraphs after the row belong to the body until \intbl is met again.
        g().p.inTable = false;
    }

    // From s[i] == '{' to its matching '}', inclusive.
    QString rawGroup()
    {
        const int start = i;
        int depth = 0;
        for (; i < n; ++i) {
            const QChar c = s[i];
            // The character after a backslash is passed over, so "\{" and "\}" do not count as
            // braces. A group that is not closed reaches to the end of the text.
            if (c == u'\\') {
                ++i;
                continue;
            }
            if (c == u'{')
                ++depth;
            else if (c == u'}' && --depth == 0) {
                ++i;
                break;
            }
        }
        return s.mid(start, i - start);
    }

    // The first control word after a '{' at i, and whether it is "\*".
    QString groupWord(bool* starred) const
    {
        // Looks ahead with its own index and leaves i alone. "{\*\bkmkstart x}" gives "bkmkstart"
        // with starred set; a group that begins with text gives an empty word.
        int p = i + 1;
        while (p < n && (s[p] == u'\r' || s[p] == u'\n'))
            ++p;
        *starred = p + 1 < n && s[p] == u'\\' && s[p + 1] == u'*';
        if (*starred) {   // the word that follows "\*"
            p += 2;
            while (p < n && (s[p] == u' ' || s[p] == u'\r' || s[p] == u'\n'))
                ++p;
        }
        if (p >= n || s[p] != u'\\')
            return {};
        QString word;
        for (++p; p < n && s[p].isLetter(); ++p)
            word += s[p];
        return word;
    }

    void parseFontTable(const QString& raw)
    {
        // {\fonttbl{\f0\fnil\fcharset134 name;}{\f1 ...}}
        int p = raw.indexOf(u'{', 1);
        while (p >= 0) {
            // Finds the brace that closes this font's entry, counting nested groups, so q also
            // marks where the search for the next entry resumes.
            int depth = 0, q = p;
            for (; q < raw.size(); ++q) {
                if (raw[q] == u'\\') { ++q; continue; }
                if (raw[q] == u'{') ++depth;
                else if (raw[q] == u'}' && --depth == 0) break;
            }
            const QString entry = raw.mid(p + 1, q - p - 1);
            // Stays -1 for an entry that does not begin with \f, which is then not stored.
            int number = -1;
            if (entry.startsWith(QStringLiteral("\\f"))) {
                int d = 2;
                while (d < entry.size() && entry[d].isDigit())
                    ++d;
                number = entry.mid(2, d - 2).toInt();
            }
            // A Japanese, Korean or traditional Chinese font's name is in its own code page.
            int charset = -1;
            if (const int at = int(entry.indexOf(QLatin1String("\\fcharset"))); at >= 0) {
                int d = at + 9;
                while (d < entry.size() && entry[d].isDigit())
                    ++d;
                charset = entry.mid(at + 9, d - at - 9).toInt();
            }
            // Falls back to GBK when the character set has no code page of its own here, or when
            // decoding in it yields nothing.
            const auto decodeName = [charset](const QByteArray& bytes) {
                const char* codePage = codePageOf(charset);
                const QString decoded = codePage ? decodeCodePage(bytes, codePage) : QString();
                return decoded.isEmpty() ? decodeBytes(bytes) : decoded;
            };
            // the name: the text after the control words, up to ';'
            QByteArray bytes;
            QString name;
            for (int k = 0; k < entry.size(); ++k) {
                const QChar c = entry[k];
                if (c == u';')
                    break;
                if (c == u'{') {   // a nested group (alternative name, panose): skipped
                    int depth2 = 0;
                    for (; k < entry.size(); ++k) {
                        if (entry[k] == u'{') ++depth2;
                        else if (entry[k] == u'}' && --depth2 == 0) break;
                    }
                    continue;
                }
                if (c == u'\\') {
                    // k stands on the backslash and the two hex digits are at k + 2 and k + 3; the
                    // loop's own step moves past the last one.
                    if (k + 3 < entry.size() && entry[k + 1] == u'\'') {
                        bytes += char(entry.mid(k + 2, 2).toInt(nullptr, 16));
                        k += 3;
                        continue;
                    }
                    ++k;
                    while (k < entry.size() && (entry[k].isLetterOrNumber() || entry[k] == u'-'))
                        ++k;
                    // A space that ends a control word belongs to it and is swallowed. Whatever
                    // else ended it is stepped back to, so that the loop sees it again: in
                    // "\fnil\fcharset134 name" that is the second backslash.
                    if (k < entry.size() && entry[k] != u' ')
                        --k;
                    continue;
                }
                if (!bytes.isEmpty()) {
                    name += decodeName(bytes);
                    bytes.clear();
                }
                name += c;
            }
            name += decodeName(bytes);
            if (number >= 0) {
                // Font numbers may have gaps. The list is filled with empty names so that the
                // number itself is the index: after \f0 and \f3, entries 1 and 2 are empty.
                while (fontNames.size() <= number)
                    fontNames.append(QString());
                fontNames[number] = name.trimmed();
            }
            p = raw.indexOf(u'{', q);
        }
    }

    void parseColorTable(const QString& raw)
    {
        // "{\colortbl" is 10 characters long, and the closing brace is the eleventh taken off.
        const QString body = raw.mid(10, raw.size() - 11);
        const QStringList entries = body.split(u';');
        bool first = true;
        // The piece after the last ';' is no entry. "{\colortbl ;\red255\green0\blue0;}" splits
        // into three pieces, of which the middle one becomes colour 1.
        for (const QString& e : entries.mid(0, entries.size() - 1)) {
            if (first) {   // the default colour's empty entry
                first = false;
                continue;
            }
            // A component that is not given counts as 0. A later empty entry therefore becomes
            // black instead of being left out, which would shift the numbers of the colours after
            // it.
            auto part = [&](const char* w) {
                const int at = e.indexOf(QLatin1String(w));
                if (at < 0)
                    return 0;
                int d = at + int(strlen(w)), start = d;
                while (d < e.size() && e[d].isDigit())
                    ++d;
                return e.mid(start, d - start).toInt();
            };
            colors.append(QColor(part("\\red"), part("\\green"), part("\\blue")));
        }
    }

    // Applies one control word to the current group, the paragraph or the row. A word not listed
    // here has no effect.
    void word(const QString& w, bool hasArg, int arg)
    {
        CharState& c = g().c;
        ParaState& p = g().p;
        if (w == u"par") { finishPara(true); return; }
        // This also takes the paragraph out of the table, so \intbl has to follow \pard, not
        // precede it.
        if (w == u"pard") { flushBytes(); p = ParaState{}; bodyStarted = true; return; }
        if (w == u"plain") {   // the character formatting only: a field's result stays in its field
            CharState plain;
            plain.fieldInstruction = c.fieldInstruction;
            plain.fieldId = c.fieldId;
            c = plain;
            return;
        }
        RunType& run = g().run;
        // Associated properties that describe text this editor sets as the rest.
        const bool associated = run == RunType::None || run == RunType::Low || run == RunType::DoubleByte;
        // The kind of text stays in force until another of these words or the end of the group.
        if (w == u"loch") run = RunType::Low;
        else if (w == u"hich") run = RunType::High;
        else if (w == u"dbch") run = RunType::DoubleByte;
        else if (w == u"rtlch") run = RunType::RightToLeft;
        else if (w == u"ltrch") run = RunType::None;
        else if (w == u"f" || w == u"af") {
            // Writer's "\loch\f2\hich\af2\dbch\af2" sets font to 2, passes over the \hich part and
            // sets eastAsianFont to 2. With both the same, appendText does not split the text by
            // script.
            if (run == RunType::DoubleByte)
                c.eastAsianFont = arg;
            else if (w == u"f" || associated)
                c.font = arg;
        }
        else if (w == u"afs") { if (associated) c.halfPoints = hasArg ? arg : 24; }
        else if (w == u"ab") { if (associated) c.bold = !hasArg || arg != 0; }
        else if (w == u"ai") { if (associated) c.italic = !hasArg || arg != 0; }
        else if (w == u"fs") c.halfPoints = hasArg ? arg : 24;
        else if (w == u"cf") c.color = arg;
        else if (w == u"b") c.bold = !hasArg || arg != 0;
        else if (w == u"i") c.italic = !hasArg || arg != 0;
        else if (w == u"ul") c.underline = !hasArg || arg != 0;
        else if (w == u"ulnone") c.underline = false;
        else if (w == u"strike") c.strike = !hasArg || arg != 0;
        else if (w == u"up") c.offsetHalfPoints = hasArg ? arg : 6;
        else if (w == u"dn") c.offsetHalfPoints = -(hasArg ? arg : 6);
        else if (w == u"super") c.offsetHalfPoints = 6;
        else if (w == u"sub") c.offsetHalfPoints = -6;
        else if (w == u"nosupersub") c.offsetHalfPoints = 0;
        else if (w == u"ql") p.align = Qt::AlignLeft;
        else if (w == u"qc") p.align = Qt::AlignHCenter;
        else if (w == u"qr") p.align = Qt::AlignRight;
        else if (w == u"qj") p.align = Qt::AlignJustify;
        else if (w == u"li") p.li = arg;
        else if (w == u"ri") p.ri = arg;
        else if (w == u"fi") p.fi = arg;
        else if (w == u"intbl") p.inTable = true;
        else if (w == u"trowd") { flushBytes(); rowEdges.clear(); bodyStarted = true; }
        else if (w == u"cellx") rowEdges.append(arg);
        else if (w == u"cell") finishCell();
        else if (w == u"row") finishRow();
        else if (w == u"uc") g().skipCount = arg;
        else if (w == u"u") {
            // Bytes still pending stand before this character in the text, so they go in first.
            flushBytes();
            // The number is a signed 16-bit value: -244 stands for 65292, U+FF0C.
            appendText(QString(QChar(char16_t(arg < 0 ? arg + 65536 : arg))));
            toSkip = g().skipCount;
        } else if (w == u"tab") { flushBytes(); appendText(QStringLiteral("\t")); }
        else if (w == u"line") { flushBytes(); appendText(QString(QChar::LineSeparator)); }
        else if (w == u"emdash") { flushBytes(); appendText(QString(QChar(0x2014))); }
        else if (w == u"endash") { flushBytes(); appendText(QString(QChar(0x2013))); }
    }

    // Handles one token per turn: a group's start or end, a line end, plain text, a symbol or a
    // control word. Whatever branch takes it must move i forward, or the loop would not end.
    void parse()
    {
        while (i < n) {
            const QChar c = s[i];
            if (c == u'{') {
                bool starred = false;
                const QString w = groupWord(&starred);
                // These two tables are taken apart rather than kept as header groups, because
                // Writer makes its own from the fonts and colours in use.
                if (w == u"fonttbl") { parseFontTable(rawGroup()); continue; }
                if (w == u"colortbl") { parseColorTable(rawGroup()); continue; }
                // A field shows its result as text of the body, which carries the instruction
                // (a link's target, a page number's) along; a field showing nothing is kept whole.
                if (w == u"field") {
                    const int start = i;
                    const bool shown = showsText(fieldResult(rawGroup()));
                    // rawGroup() moved past the field just to look at its result; the field is now
                    // parsed from its start, or taken whole further down.
                    i = start;
                    if (shown) {
                        flushBytes();
                        stack.append(stack.last());
                        ++i;
                        continue;
                    }
                }
                if (w == u"fldinst" && stack.size() > 1) {
                    flushBytes();
                    // Set on the field's own group, not on the instruction's, so the result group
                    // that follows inherits it through the copy made at its '{', and the field's
                    // closing brace ends it.
                    g().c.fieldInstruction = rawGroup();
                    g().c.fieldId = ++fields;
                    continue;
                }
                if (starred || destinations().contains(w) || w == u"field") {
                    // The bytes may be the first text of the body. Flushing them turns bodyStarted
                    // on, which settles below where this group goes.
                    flushBytes();
                    const QString raw = rawGroup();
                    if (!bodyStarted)
                        headerGroups.append(raw);
                    else
                        appendKept(raw);
                    continue;
                }
                flushBytes();
                stack.append(stack.last());
                ++i;
                continue;
            }
            if (c == u'}') {
                // Before the pop, while the closing group's formatting is still in force.
                flushBytes();
                if (stack.size() > 1)
                    stack.removeLast();
                ++i;
                continue;
            }
            // Line ends in RTF are not text. The pending bytes are not flushed here, so a
            // character whose two escapes stand on different lines still decodes as one.
            if (c == u'\r' || c == u'\n') {
                ++i;
                continue;
            }
            if (c != u'\\') {
                // One character at a time, because the text after the substitute has to be kept.
                if (toSkip > 0) {
                    --toSkip;
                    ++i;
                    continue;
                }
                flushBytes();
                const int start = i;
                while (i < n && s[i] != u'\\' && s[i] != u'{' && s[i] != u'}' && s[i] != u'\r' && s[i] != u'\n')
                    ++i;
                if (stack.size() > 1)   // nothing stands outside the document's group
                    appendText(s.mid(start, i - start));
                continue;
            }
            // control symbol or word
            if (i + 1 >= n) {
                ++i;
                continue;
            }
            const QChar d = s[i + 1];
            if (d == u'\'') {
                const int byte = s.mid(i + 2, 2).toInt(nullptr, 16);
                i += 4;
                if (toSkip > 0) {
                    --toSkip;
                    continue;
                }
                pendingBytes += char(byte);
                continue;
            }
            if (!d.isLetter()) {
                i += 2;
                if (d == u'\\' || d == u'{' || d == u'}') {
                    flushBytes();
                    appendText(QString(d));
                } else if (d == u'~') {
                    flushBytes();
                    appendText(QString(QChar(0xA0)));
                } else if (d == u'\r' || d == u'\n') {
                    // A backslash before a line end means the same as \par. With CR LF the LF is
                    // then skipped as an ordinary line end.
                    finishPara(true);
                }
                continue;
            }
            int p = i + 1;
            while (p < n && s[p].isLetter())
                ++p;
            const QString w = s.mid(i + 1, p - i - 1);
            int q = p;
            if (q < n && (s[q] == u'-' || s[q].isDigit())) {
                ++q;
                while (q < n && s[q].isDigit())
                    ++q;
            }
            // The number is optional: \b without one switches bold on and \b0 switches it off,
            // which is why hasArg is passed along with the value 0.
            const bool hasArg = q > p;
            const int arg = hasArg ? s.mid(p, q - p).toInt() : 0;
            // One space ends the word and belongs to it; a second one is text.
            if (q < n && s[q] == u' ')
                ++q;
            i = q;
            if (w != u"u")
                flushBytes();
            word(w, hasArg, arg);
        }
        flushBytes();
    }

    void build(QTextDocument* doc)
    {
        doc->clear();
        // Kept on the document itself, where write() finds them later.
        doc->setProperty("rtfHeaderGroups", headerGroups);
        QTextCursor cur(doc);
        bool fresh = true;   // the cursor's block is empty and unused
        // A new document and a new table cell already hold one empty block. The first paragraph
        // takes it over; inserting a block there too would leave an empty line on top.
        auto putPara = [&](QTextCursor& c, const Para& p, bool& unused) {
            if (unused)
                c.setBlockFormat(p.format);
            else
                c.insertBlock(p.format);
            unused = false;
            // Before the text: set after it, the block's format leaves a document an editor
            // shows with its text not laid out, and nothing painted.
            if (!p.runs.isEmpty())
                c.setBlockCharFormat(p.runs.first().format);
            for (const Run& r : p.runs)
                c.insertText(r.text, r.format);
        };
        for (int k = 0; k < items.size(); ++k) {
            if (const Para* p = std::get_if<Para>(&items[k])) {
                putPara(cur, *p, fresh);
                continue;
            }
            // consecutive rows of the same cell count make one table
            const Row& first = std::get<Row>(items[k]);
            // A QTextTable here gets a fixed number of columns, so a row with another cell count
            // begins a new table. The first row's edges serve for the whole table.
            int end = k + 1;
            while (end < items.size() && std::holds_alternative<Row>(items[end])
                   && std::get<Row>(items[end]).cells.size() == first.cells.size())
                ++end;
            const int cols = int(first.cells.size());
            QTextTableFormat tf;
            tf.setCellSpacing(0);
            tf.setCellPadding(2);
            tf.setBorder(1);
            tf.setBorderCollapse(true);
            QList<QTextLength> widths;
            QVariantList edges;
            int previous = 0;
            for (int e : first.edges) {
                // Edges are positions and widths are differences: 1500 and 4500 twips give columns
                // of 100 and 200 pixels.
                widths.append(QTextLength(QTextLength::FixedLength, (e - previous) / kTwipsPerPixel));
                edges.append(e);
                previous = e;
            }
            // Cells without an edge share the remaining width; edges beyond the cell count are cut
            // off below.
            while (widths.size() < cols)
                widths.append(QTextLength(QTextLength::VariableLength, 0));
            tf.setColumnWidthConstraints(widths.mid(0, cols));
            // The exact twips, so that an unchanged table is written with the numbers it came
            // with.
            tf.setProperty(kCellEdges, edges);
            QTextTable* table = cur.insertTable(end - k, cols, tf);
            for (int r = k; r < end; ++r) {
                const Row& row = std::get<Row>(items[r]);
                for (int c = 0; c < cols; ++c) {
                    QTextCursor cc = table->cellAt(r - k, c).firstCursorPosition();
                    bool unused = true;
                    for (const Para& p : row.cells.value(c))
                        putPara(cc, p, unused);
                }
            }
            // Steps out of the last cell into the block that follows the table. It is empty, so
            // the next paragraph takes it over.
            cur = table->lastCursorPosition();
            cur.movePosition(QTextCursor::NextBlock);
            fresh = true;
            // One less than end, because the loop adds one.
            k = end - 1;
        }
    }
};

// ---- writer

struct FontEntry {
    QString name;
};

// ASCII stays as it is and GBK characters become escapes: 宋体 gives \'cb\'ce\'cc\'e5. A character
// GBK lacks becomes "?".
QString escapeName(const QString& name)
{
    QString out;
    for (QChar c : name) {
        if (c.unicode() < 0x80) {
            out += c;
            continue;
        }
        const QByteArray esc = gbkEscape(c.unicode());
        out += esc.isEmpty() ? QStringLiteral("?") : QString::fromLatin1(esc);
    }
    return out;
}

// Writes character words only where they differ from state, which must match what a reader of the
// output has in force at that point. Good for one run(), as the tables and the state are not
// reset.
class Writer {
public:
    explicit Writer(const QTextDocument* d) : doc(d) {}

    QString run()
    {
        QString body;
        // The body comes first although it stands last in the output: writing it fills fonts and
        // colors, and the header needs them complete.
        walk(doc->rootFrame(), body);
        QString out = QStringLiteral("{\\rtf1\\ansi\\ansicpg936\\deff0\\deflang1033\\deflangfe2052{\\fonttbl");
        for (int k = 0; k < fonts.size(); ++k)
            out += QStringLiteral("{\\f%1\\fnil\\fcharset%2 %3;}").arg(k).arg(isChineseFont(k) ? 134 : 0).arg(escapeName(fonts[k]));
        out += u'}';
        for (const QString& g : doc->property("rtfHeaderGroups").toStringList())
            out += g;
        out += QStringLiteral("\r\n");
        if (!colors.isEmpty()) {
            out += QStringLiteral("{\\colortbl ;");
            for (const QColor& c : colors)
                out += QStringLiteral("\\red%1\\green%2\\blue%3;").arg(c.red()).arg(c.green()).arg(c.blue());
            out += QStringLiteral("}\r\n");
        }
        out += body;
        // paragraph() writes \par ahead of a paragraph to close the one before, so the last one is
        // closed here.
        out += QStringLiteral("\\par }\r\n");
        return out;
    }

private:
    const QTextDocument* doc;
    // The default font is entry 0, the one \deff0 in the header names.
    QStringList fonts{defaultFontName()};
    QList<QColor> colors;
    enum class Last { Nothing, Paragraph, Row } last = Last::Nothing;
    bool stateKnown = false;
    CharState state;
    // The field whose result is being written (none: empty), and the state before its group.
    QString fieldInstruction;
    int fieldId = 0;
    CharState beforeField;
    bool stateKnownBeforeField = false;
    // While these words stay the same, a bare \par is enough, as paragraph formatting carries over
    // to the next paragraph.
    QString lastParaWords;

    int fontIndex(const QString& name)
    {
        const QString n = name.isEmpty() ? defaultFontName() : name;
        int k = int(fonts.indexOf(n));
        if (k < 0) {
            fonts.append(n);
            k = int(fonts.size() - 1);
        }
        return k;
    }

    int colorIndex(const QTextCharFormat& f)
    {
        if (f.foreground().style() == Qt::NoBrush)
            return 0;
        const QColor c = f.foreground().color();
        int k = int(colors.indexOf(c));
        if (k < 0) {
            colors.append(c);
            k = int(colors.size() - 1);
        }
        // The written table opens with an empty entry for the default colour, so the first real
        // one is colour 1.
        return k + 1;
    }

    // Left alignment and zero values write nothing. That relies on the caller putting \pard before
    // changed words, which resets the rest.
    static QString paraWords(const QTextBlockFormat& f)
    {
        QString w;
        const Qt::Alignment a = f.alignment() & Qt::AlignHorizontal_Mask;
        if (a & Qt::AlignHCenter) w += QStringLiteral("\\qc");
        else if (a & Qt::AlignRight) w += QStringLiteral("\\qr");
        else if (a & Qt::AlignJustify) w += QStringLiteral("\\qj");
        const Indents in = indents(f);
        // The reverse of blockFormat(): indent 300 with hanging 420 becomes \li720\fi-420, and
        // reading gives 720 - 420 = 300 again.
        if (in.indent + in.hanging != 0) w += QStringLiteral("\\li%1").arg(in.indent + in.hanging);
        if (in.right != 0) w += QStringLiteral("\\ri%1").arg(in.right);
        if (in.hanging != 0) w += QStringLiteral("\\fi%1").arg(-in.hanging);
        return w;
    }

    // Gives the words that lead from state to this format, and moves state on. The result
    // therefore has to be written out, and font and colour enter their tables as a side effect.
    QString charWords(const QTextCharFormat& f)
    {
        CharState c;
        const QStringList families = f.fontFamilies().toStringList();
        c.font = fontIndex(families.value(0));
        // Text without a size of its own is shown in the document's default size: it is
        // stored in that size, not in this format's 10.5 points.
        const double shownSize = f.fontPointSize() > 0 ? f.fontPointSize() : doc->defaultFont().pointSizeF();
        c.halfPoints = shownSize > 0 ? roundedToInt(shownSize * 2) : 21;
        c.color = colorIndex(f);
        c.bold = f.fontWeight() >= QFont::DemiBold;
        c.italic = f.fontItalic();
        c.underline = f.fontUnderline();
        c.strike = f.fontStrikeOut();
        c.offsetHalfPoints = charOffset(f) / 10;
        QString w;
        // Before the first run nothing is known to be in force, so the full set of words is
        // written.
        const bool all = !stateKnown;
        if (all || c.color != state.color) w += QStringLiteral("\\cf%1").arg(c.color);
        if (all || c.bold != state.bold) w += c.bold ? QStringLiteral("\\b") : QStringLiteral("\\b0");
        if (all || c.italic != state.italic) w += c.italic ? QStringLiteral("\\i") : QStringLiteral("\\i0");
        if (all || c.underline != state.underline) w += c.underline ? QStringLiteral("\\ul") : QStringLiteral("\\ulnone");
        if (all || c.strike != state.strike) w += c.strike ? QStringLiteral("\\strike") : QStringLiteral("\\strike0");
        if (all || c.offsetHalfPoints != state.offsetHalfPoints) {
            if (c.offsetHalfPoints > 0) w += QStringLiteral("\\up%1").arg(c.offsetHalfPoints);
            else if (c.offsetHalfPoints < 0) w += QStringLiteral("\\dn%1").arg(-c.offsetHalfPoints);
            else w += QStringLiteral("\\up0");
        }
        // The font for every kind of text: an office suite reads \f as the font of Western
        // text only, and sets Chinese in a default font of its own unless \dbch\af names one.
        if (all || c.font != state.font) w += QStringLiteral("\\loch\\f%1\\hich\\af%1\\dbch\\af%1").arg(c.font);
        if (all || c.halfPoints != state.halfPoints) w += QStringLiteral("\\fs%1").arg(c.halfPoints);
        state = c;
        stateKnown = true;
        return w;
    }

    // A font named in Chinese takes the GBK character set (134); the others the Western one.
    bool isChineseFont(int k) const
    {
        return std::any_of(fonts[k].begin(), fonts[k].end(), [](QChar c) { return c.unicode() >= 0x80; });
    }

    // Bytes are read in the code page of the font's character set: text in a Western font
    // goes beyond ASCII as "\uN?".
    static void text(QString& out, const QString& t, bool gbkBytes)
    {
        for (int k = 0; k < t.size(); ++k) {
            const char16_t c = t[k].unicode();
            // These three would otherwise be read as markup. The words below end in a space, which
            // keeps a following letter from being read as part of them.
            if (c == u'\\' || c == u'{' || c == u'}') { out += u'\\'; out += QChar(c); }
            else if (c == u'\t') out += QStringLiteral("\\tab ");
            else if (c == QChar::LineSeparator) out += QStringLiteral("\\line ");
            else if (c == 0xA0) out += QStringLiteral("\\~");
            else if (c < 0x80) out += QChar(c);
            else {
                const QByteArray esc = gbkBytes ? gbkEscape(c) : QByteArray();
                if (!esc.isEmpty())
                    out += QLatin1String(esc);
                else
                    out += QStringLiteral("\\u%1?").arg(int(qint16(c)));
            }
        }
    }

    // Runs that show a field's result are written inside that field's group, its instruction
    // before them; the character state outside the group is what it was before it.
    void enterField(QString& out, const QTextCharFormat& f)
    {
        const QString instruction = f.stringProperty(kFieldInstruction);
        const int id = f.intProperty(kFieldId);
        // Runs of differing format within one field stay in the one group.
        if (!instruction.isEmpty() && instruction == fieldInstruction && id == fieldId)
            return;
        leaveField(out);
        if (instruction.isEmpty())
            return;
        fieldInstruction = instruction;
        fieldId = id;
        // The closing brace will bring a reader back to this state, so leaveField() has to do the
        // same here. Otherwise words needed after the field would be left out as already in force.
        beforeField = state;
        stateKnownBeforeField = stateKnown;
        out += QStringLiteral("{\\field") + instruction + QStringLiteral("{\\fldrslt ");
    }
    void leaveField(QString& out)
    {
        // With no field open there is nothing to close, so callers need not check.
        if (fieldInstruction.isEmpty())
            return;
        out += QStringLiteral("}}");
        fieldInstruction.clear();
        state = beforeField;
        stateKnown = stateKnownBeforeField;
    }

    void runs(QString& out, const QTextBlock& b)
    {
        bool any = false;
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment frag = it.fragment();
            const QTextCharFormat f = frag.charFormat();
            enterField(out, f);
            const QString kept = keptGroup(f);
            if (!kept.isEmpty()) {
                // Neighbouring characters with equal formats form one fragment, so two identical
                // groups side by side show up as a length of 2 and are written twice.
                for (int k = 0; k < frag.length(); ++k)
                    out += kept;
                any = true;
                continue;
            }
            const QString w = charWords(f);
            if (!w.isEmpty()) {
                out += w;
                out += u' ';
            }
            // state.font is this run's font because charWords() has just run; it decides whether
            // GBK bytes may be used.
            text(out, frag.text(), isChineseFont(state.font));
            any = true;
        }
        // A field's group is closed within its paragraph; a field that runs over two paragraphs is
        // written as two groups with the same instruction.
        leaveField(out);
        if (!any) {   // an empty paragraph still carries its font
            const QString w = charWords(b.charFormat());
            if (!w.isEmpty())
                out += w + u' ';
        }
    }

    void paragraph(QString& out, const QTextBlock& b, bool beforeTable)
    {
        const QString words = paraWords(b.blockFormat());
        // What comes before decides the opening. After a paragraph, \par closes it first; after a
        // row, \row has done so already and only \pard is needed.
        if (last == Last::Nothing)
            out += QStringLiteral("\\viewkind4\\uc1\\pard") + words;
        else if (last == Last::Row)
            out += QStringLiteral("\\pard") + words;
        else if (words != lastParaWords)
            out += QStringLiteral("\\par\\pard") + words;
        else
            out += QStringLiteral("\\par");
        // Ends the last control word. Without it, a text "a" after \par would be read as the word
        // \para.
        if (!out.endsWith(u' '))
            out += u' ';
        runs(out, b);
        // A row does not begin with \par, so the paragraph before a table is closed here.
        if (beforeTable)
            out += QStringLiteral("\\par");
        out += QStringLiteral("\r\n");
        lastParaWords = words;
        last = Last::Paragraph;
    }

    void table(QString& out, QTextTable* t)
    {
        const QTextTableFormat tf = t->format();
        QVariantList edges = tf.property(kCellEdges).toList();
        // The stored edges are good while their number fits the columns. Otherwise they are added
        // up from the widths: a fixed column of 100 pixels and a variable one give 1500 and 3300.
        if (edges.size() != t->columns()) {
            edges.clear();
            int x = 0;
            const QList<QTextLength> widths = tf.columnWidthConstraints();
            for (int c = 0; c < t->columns(); ++c) {
                const QTextLength l = widths.value(c);
                x += l.type() == QTextLength::FixedLength ? roundedToInt(l.rawValue() * kTwipsPerPixel) : 1800;
                edges.append(x);
            }
        }
        for (int r = 0; r < t->rows(); ++r) {
            if (last == Last::Nothing)
                out += QStringLiteral("\\viewkind4\\uc1");
            out += QStringLiteral("\\trowd\\trgaph108\\trleft0");
            for (const QVariant& e : edges)
                out += QStringLiteral("\\cellx%1").arg(e.toInt());
            for (int c = 0; c < t->columns(); ++c) {
                const QTextTableCell cell = t->cellAt(r, c);
                bool firstPara = true;
                for (QTextFrame::iterator it = cell.begin(); !it.atEnd(); ++it) {
                    const QTextBlock b = it.currentBlock();
                    if (!b.isValid())
                        continue;
                    // \cell closes the cell's last paragraph, so \par stands only between
                    // paragraphs. \intbl is repeated because \pard has just cleared it.
                    out += (firstPara ? QStringLiteral("\\pard\\intbl") : QStringLiteral("\\par\\pard\\intbl"))
                           + paraWords(b.blockFormat()) + u' ';
                    runs(out, b);
                    firstPara = false;
                }
                out += QStringLiteral("\\cell ");
            }
            out += QStringLiteral("\\row\r\n");
            // Tells the next paragraph not to write a \par of its own before it.
            last = Last::Row;
        }
    }

    void walk(QTextFrame* frame, QString& out)
    {
        // A part is a table, or else a block (a plain pair: the optimiser warned of a variant's copy).
        struct Part {
            QTextBlock block;
            QTextTable* table = nullptr;
        };
        // Gathered first, because writing a block depends on whether a table follows it.
        QList<Part> parts;
        for (QTextFrame::iterator it = frame->begin(); !it.atEnd(); ++it) {
            if (QTextFrame* child = it.currentFrame()) {
                if (auto* t = qobject_cast<QTextTable*>(child))
                    parts.append(Part{QTextBlock(), t});
            } else if (it.currentBlock().isValid()) {
                parts.append(Part{it.currentBlock(), nullptr});
            }
        }
        for (int k = 0; k < parts.size(); ++k) {
            if (!parts[k].table) {
                const QTextBlock& b = parts[k].block;
                // An empty block further down is written even before a table: between two tables
                // with equal column counts it keeps read() from joining their rows into one.
                const bool beforeTable = k + 1 < parts.size() && parts[k + 1].table;
                // the empty block the editor keeps before a table is not a paragraph of the text
                if (beforeTable && b.length() <= 1 && k == 0)
                    continue;
                paragraph(out, b, beforeTable);
            } else {
                table(out, parts[k].table);
            }
        }
    }
};

}   // namespace

void read(QTextDocument* doc, const QString& rtfText)
{
    // Text without the RTF signature, leading blanks aside, is shown as plain text.
    if (!rtfText.trimmed().startsWith(QStringLiteral("{\\rtf"))) {
        doc->setPlainText(rtfText);
        return;
    }
    QFont base(defaultFontName());
    base.setPointSizeF(10.5);
    doc->setDefaultFont(base);
    Reader(rtfText).run(doc);
}

QString write(const QTextDocument* doc)
{
    return Writer(doc).run();
}

int charOffset(const QTextCharFormat& f)
{
    return f.intProperty(kOffsetTwips);
}

void setCharOffset(QTextCharFormat& f, int twips)
{
    if (twips == 0) {
        // With the property gone, charOffset() reads 0.
        f.clearProperty(kOffsetTwips);
        f.setVerticalAlignment(QTextCharFormat::AlignNormal);
        return;
    }
    f.setProperty(kOffsetTwips, twips);
    // Qt shows just raised or lowered text; the exact distance lives in the property.
    f.setVerticalAlignment(twips > 0 ? QTextCharFormat::AlignSuperScript : QTextCharFormat::AlignSubScript);
}

// A property that was not set reads as 0, so a block without stored indents gives three zeros.
Indents indents(const QTextBlockFormat& f)
{
    return {f.intProperty(kIndent), f.intProperty(kHanging), f.intProperty(kRight)};
}

// The properties keep the numbers as given, even negative ones, while the margins shown are held
// at zero or above. Writer reads the properties, so that limit does not reach the RTF.
void setIndents(QTextBlockFormat& f, const Indents& in)
{
    f.setProperty(kIndent, in.indent);
    f.setProperty(kHanging, in.hanging);
    f.setProperty(kRight, in.right);
    // Shown: the first line at `indent`, the others at indent + hanging, never left of the margin.
    const double rest = std::max(0, in.indent + in.hanging) / kTwipsPerPixel;
    // Qt counts the first line from the left margin: indent 360 and hanging 360 give a margin of
    // 48 pixels and a text indent of 24 - 48 = -24.
    f.setLeftMargin(rest);
    f.setTextIndent(in.indent / kTwipsPerPixel - rest);
    f.setRightMargin(std::max(0, in.right) / kTwipsPerPixel);
}

// Empty for ordinary text, which is how Writer tells it from a kept group.
QString keptGroup(const QTextCharFormat& f)
{
    return f.stringProperty(kKeptGroup);
}

// Also stands in for a font number beyond the font table and, in writing, for text that names no
// font.
QString defaultFontName()
{
    return QStringLiteral("宋体");
}

}
