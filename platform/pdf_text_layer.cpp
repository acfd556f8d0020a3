#include "platform/pdf_text_layer.h"
#include <QFile>
#include <QFontDatabase>
#include <QHash>
#include <QRawFont>

namespace pdftext {
namespace {

// A character the PDF writer may name a glyph by → the character the page shows with it.
using CharacterReadings = QHash<char16_t, char16_t>;

// Radicals: the CJK Radicals Supplement and the Kangxi radicals.
constexpr char16_t kFirstRadical = 0x2E80, kLastRadical = 0x2FDF;
// Unified ideographs (extension A and the main block).
constexpr char16_t kFirstIdeograph = 0x3400, kLastIdeograph = 0x9FFF;

QList<quint32> glyphsOf(const QRawFont& font, char16_t first, char16_t last)
{
    QString chars;
    chars.reserve(last - first + 1);
    for (char32_t c = first; c <= last; ++c)
        chars += QChar(char16_t(c));
    return font.glyphIndexesForString(chars);
}

// In the font Qt draws Chinese with for this one: each radical drawn with an ideograph's
// glyph, and each control character drawn with the blank's.
CharacterReadings readingsOf(const QFont& font)
{
    static QHash<QString, CharacterReadings> known;
    const QRawFont raw = QRawFont::fromFont(font, QFontDatabase::SimplifiedChinese);
    if (!raw.isValid())
        return {};
    const QString key = raw.familyName() + QLatin1Char('/') + raw.styleName();
    if (const auto found = known.constFind(key); found != known.cend())
        return *found;

    CharacterReadings readings;
    const QList<quint32> radicals = glyphsOf(raw, kFirstRadical, kLastRadical);
    QHash<quint32, char16_t> ideographOfGlyph;
    for (const quint32 g : radicals)
        if (g != 0)
            ideographOfGlyph.insert(g, 0);
    const QList<quint32> ideographs = glyphsOf(raw, kFirstIdeograph, kLastIdeograph);
    for (qsizetype i = 0; i < ideographs.size(); ++i) {
        const auto shared = ideographOfGlyph.find(ideographs[i]);
        if (shared != ideographOfGlyph.end() && *shared == 0)
            *shared = char16_t(kFirstIdeograph + i);
    }
    for (qsizetype i = 0; i < radicals.size(); ++i)
        if (const char16_t ideograph = ideographOfGlyph.value(radicals[i], 0))
            readings.insert(char16_t(kFirstRadical + i), ideograph);

    const QList<quint32> controls = glyphsOf(raw, 0x01, 0x20);
    for (qsizetype i = 0; i + 1 < controls.size(); ++i)
        if (controls[i] != 0 && controls[i] == controls.last())
            readings.insert(char16_t(0x01 + i), u' ');
    known.insert(key, readings);
    return readings;
}

// The job's fonts, read for what they share only when a map names such a character.
class Readings {
public:
    explicit Readings(const QList<QFont>& fonts) : m_fonts(fonts) {}
    char16_t value(char16_t c)
    {
        if (!m_read) {
            for (const QFont& font : m_fonts)
                m_readings.insert(readingsOf(font));
            m_read = true;
        }
        return m_readings.value(c, c);
    }

private:
    QList<QFont> m_fonts;
    CharacterReadings m_readings;
    bool m_read = false;
};

// The character a map entry should read as: the one the job's fonts draw with its glyph, else
// for a Kangxi radical the ideograph it stands for.
char16_t readableCharacter(char16_t c, Readings& readings)
{
    const bool control = c >= 0x01 && c < 0x20;
    const bool radical = c >= kFirstRadical && c <= kLastRadical;
    if (!control && !radical)
        return c;
    if (const char16_t r = readings.value(c); r != c)
        return r;
    const QChar ch(c);
    if (!radical || ch.decompositionTag() != QChar::Compat)
        return c;
    const QString d = ch.decomposition();
    return d.size() == 1 && d[0].script() == QChar::Script_Han ? d[0].unicode() : c;
}

QByteArray code(uint c) { return '<' + QByteArray::number(c, 16).toUpper().rightJustified(4, '0') + '>'; }

// The "<XXXX>" codes of a map line; false when the line holds a code of another width.
bool codesOf(QByteArrayView line, QList<uint>& codes)
{
    for (qsizetype i = line.indexOf('<'); i >= 0; i = line.indexOf('<', i + 1)) {
        const qsizetype close = line.indexOf('>', i);
        bool ok = false;
        if (close == i + 5)
            codes << QByteArrayView(line.sliced(i + 1, 4)).toUInt(&ok, 16);
        if (!ok)
            return false;
    }
    return true;
}

// One line of a "bfchar" section ("<glyph> <character>") or a "bfrange" section (a list
// "<first> <last> [<character> ...]", or a run of characters "<first> <last> <character>",
// which becomes a list when one of them changes).
QByteArray readableLine(QByteArrayView line, bool range, Readings& readings)
{
    QList<uint> codes;
    if (!codesOf(line, codes) || codes.size() < (range ? 3 : 2))
        return line.toByteArray();
    const auto readable = [&](uint c) { return uint(readableCharacter(char16_t(c), readings)); };
    if (!range) {
        const uint c = readable(codes[1]);
        return c == codes[1] || codes.size() != 2 ? line.toByteArray() : code(codes[0]) + ' ' + code(c);
    }
    QList<uint> chars;
    if (line.contains('[')) {
        chars = codes.mid(2);
    } else {
        if (codes.size() != 3 || codes[1] < codes[0])
            return line.toByteArray();
        for (uint g = codes[0]; g <= codes[1]; ++g)
            chars << codes[2] + (g - codes[0]);
    }
    bool changed = false;
    for (uint& c : chars) {
        const uint better = readable(c);
        changed |= better != c;
        c = better;
    }
    if (!changed)
        return line.toByteArray();
    QByteArray out = code(codes[0]) + ' ' + code(codes[1]) + ' ';
    if (chars.size() == 1)
        return out + code(chars[0]);
    out += '[';
    for (const uint c : chars)
        out += code(c) + ' ';
    return out + ']';
}

// A character map's text with each entry readable.
QByteArray readableMap(const QByteArray& map, Readings& readings)
{
    QByteArray out;
    enum { Other, Chars, Ranges } section = Other;
    for (qsizetype at = 0; at < map.size();) {
        qsizetype end = map.indexOf('\n', at);
        end = end < 0 ? map.size() : end;
        QByteArrayView line = QByteArrayView(map).sliced(at, end - at);
        const QByteArrayView word = line.trimmed();
        if (word.endsWith("beginbfchar") || word.endsWith("beginbfrange"))
            section = word.endsWith("beginbfchar") ? Chars : Ranges;
        else if (word == "endbfchar" || word == "endbfrange")
            section = Other;
        else if (section != Other) {
            out += readableLine(line, section == Ranges, readings);
            line = {};
        }
        out += line;
        out += map.mid(end, 1);
        at = end + 1;
    }
    return out;
}

struct Edit {
    qsizetype at;
    qsizetype length;
    QByteArray text;
    bool moves = false;   // part of a map that changes size
};

// The number written at a position, and where its digits end.
qint64 numberAt(const QByteArray& pdf, qsizetype at, qsizetype* end)
{
    qsizetype e = at;
    while (e < pdf.size() && pdf[e] >= '0' && pdf[e] <= '9')
        ++e;
    *end = e;
    bool ok = false;
    const qint64 n = pdf.mid(at, e - at).toLongLong(&ok);
    return ok ? n : -1;
}

// The edits a map that changed needs: the map, and for a map that changed size its stream's
// direct /Length. Nothing when the length is not found so.
QList<Edit> mapEdits(const QByteArray& pdf, qsizetype from, qsizetype to, const QByteArray& better)
{
    const qsizetype length = to - from;
    if (better.size() == length)
        return {{from, length, better}};
    const qsizetype stream = from - 7;   // "stream\n"
    const qsizetype object = pdf.lastIndexOf(" obj", stream);
    const qsizetype key = pdf.indexOf("/Length ", object);
    if (object < 0 || key < 0 || key > stream)
        return {};
    qsizetype digitsEnd = 0;
    const qint64 stated = numberAt(pdf, key + 8, &digitsEnd);
    qsizetype next = digitsEnd;
    while (next < stream && pdf[next] == ' ')
        ++next;
    // "/Length 21 0 R" names another object: left as it is.
    if (stated < 0 || (pdf[next] >= '0' && pdf[next] <= '9'))
        return {};
    return {{key + 8, digitsEnd - key - 8, QByteArray::number(stated + better.size() - length), true},
            {from, length, better, true}};
}

QByteArray applied(const QByteArray& pdf, const QList<Edit>& edits)
{
    QByteArray out;
    qsizetype at = 0;
    for (const Edit& e : edits) {
        out += pdf.mid(at, e.at - at);
        out += e.text;
        at = e.at + e.length;
    }
    return out + pdf.mid(at);
}

// Moves the offsets of the cross-reference table and startxref by the edits before them.
// False when the file has no table of the usual form.
bool moveOffsets(const QByteArray& pdf, const QList<Edit>& edits, QByteArray& out)
{
    const auto moved = [&](qint64 offset) {
        for (const Edit& e : edits)
            if (e.at < offset)
                offset += e.text.size() - e.length;
        return offset;
    };
    const qsizetype start = pdf.lastIndexOf("startxref");
    qsizetype end = 0;
    const qsizetype digits = start < 0 ? -1 : pdf.indexOf('\n', start) + 1;
    const qint64 table = digits <= 0 ? -1 : numberAt(pdf, digits, &end);
    if (table < 0 || !pdf.mid(table).startsWith("xref\n"))
        return false;
    qsizetype at = table + 5;
    for (;;) {   // subsections: "<first> <count>" and count entries of 20 bytes
        qsizetype e = 0;
        const qint64 first = numberAt(pdf, at, &e);
        if (first < 0 || e == at || e >= pdf.size() || pdf[e] != ' ')
            break;
        const qint64 count = numberAt(pdf, e + 1, &e);
        at = pdf.indexOf('\n', e) + 1;
        if (count < 0 || at <= 0 || at + count * 20 > pdf.size())
            return false;
        for (qint64 i = 0; i < count; ++i, at += 20) {
            if (pdf[at + 17] != 'n')
                continue;
            qsizetype digitsEnd = 0;
            const qint64 offset = numberAt(pdf, at, &digitsEnd);
            if (offset < 0 || digitsEnd != at + 10)
                return false;
            out.replace(moved(at), 10, QByteArray::number(moved(offset)).rightJustified(10, '0'));
        }
    }
    out.replace(moved(digits), end - digits, QByteArray::number(moved(table)));
    return true;
}

QByteArray withReadableText(const QByteArray& pdf, Readings& readings)
{
    QList<Edit> edits;
    for (qsizetype at = pdf.indexOf("begincmap"); at >= 0; at = pdf.indexOf("begincmap", at + 1)) {
        const qsizetype stream = pdf.lastIndexOf("stream\n", at);
        const qsizetype to = pdf.indexOf("endstream", at);
        if (stream < 0 || to < 0)
            continue;
        const QByteArray map = pdf.mid(stream + 7, to - stream - 7);
        const QByteArray better = readableMap(map, readings);
        if (better != map)
            edits += mapEdits(pdf, stream + 7, to, better);
    }
    QByteArray out = applied(pdf, edits);
    if (out.size() != pdf.size() && !moveOffsets(pdf, edits, out)) {
        // Without a table to follow, only what keeps every offset.
        edits.removeIf([](const Edit& e) { return e.moves; });
        out = applied(pdf, edits);
    }
    return out;
}

}

void repairFile(const QString& file, const QList<QFont>& fonts)
{
    Readings readings(fonts);
    QFile f(file);
    if (!f.open(QIODevice::ReadWrite))
        return;
    const QByteArray pdf = f.readAll();
    const QByteArray better = withReadableText(pdf, readings);
    if (better != pdf && f.seek(0) && f.write(better) == better.size())
        f.resize(better.size());
}

}
