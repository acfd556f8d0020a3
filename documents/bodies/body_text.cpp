/*
 * Works on the serialized HTML as plain text, finding tags and attributes by string search instead
 * of parsing, so most searches depend on the serializer's exact spelling, such as upper-case tag
 * names and lower-case attributes. Freezing runs three passes, over inputs, text areas and lists,
 * each taking the text the previous one returned. Placeholder filling is plain replacement with
 * escaped values. The row functions work as a pair: insertableRows records a marker and a ready
 * copy, and insertRow later looks for that marker in the page as it then stands.
 */
#include "documents/bodies/body_text.h"

#include "platform/ie_html.h"
#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace bodytext {

namespace {

const QString kQuote = QStringLiteral("\"");

// The style attribute of a field without its closing quote ("style=\"FONT-SIZE: 12pt"), or empty.
QString styleAttribute(const QString& tag)
{
    const int s = tag.indexOf(QStringLiteral("style=\""));
    if (s < 0)
        return {};
    // The search starts after the 7 characters of the attribute's opening. The closing quote is
    // left off so that opening() can add it once for both kinds of style text.
    int q = tag.indexOf(u'"', s + 7);
    if (q < 0)
        q = int(tag.size());
    return tag.mid(s, q - s);
}

// Returns the value as it is written in the tag, entities included, so it can go back into HTML
// without being escaped again. A quoted value ends at the same kind of quote, an unquoted one at
// the ">": both value="7"> and value=7> give 7.
QString inputValue(const QString& tag)
{
    const int v = tag.indexOf(QStringLiteral("value="));
    // Also keeps tag[v + 6] in range when the text stops right after "value=".
    if (v < 0 || v + 6 >= tag.size())
        return {};
    const QChar c = tag[v + 6];
    if (c == u'"' || c == u'\'') {
        const int end = tag.indexOf(c, v + 7);
        return tag.mid(v + 7, (end < 0 ? tag.size() : end) - (v + 7));
    }
    const int end = tag.indexOf(u'>', v + 6);
    return tag.mid(v + 6, (end < 0 ? tag.size() : end) - (v + 6));
}

// The value of one property in a text area's style: up to ";" or a quote, or the end.
QString styleValue(const QString& style, const QString& property)
{
    const int at = style.indexOf(property);
    if (at < 0)
        return {};
    const int from = at + int(property.size());
    int end = int(style.size());
    for (int k = from; k < style.size(); ++k)
        if (style[k] == u';' || style[k] == u'"') {
            end = k;
            break;
        }
    return style.mid(from, end - from);
}

// Builds a new style from fixed padding and width plus the area's own font family, size and
// colour, and drops the rest. The result has no closing quote, as opening() expects. An area
// without a style gives an empty string and so a bare P.
QString textAreaStyle(const QString& area)
{
    const QString r = styleAttribute(area);
    if (r.isEmpty())
        return {};
    QString s = QStringLiteral("style=\"PADDING-BOTTOM: 1.5mm; PADDING-TOP: 1.5mm; BORDER-RIGHT-WIDTH: 0px; "
                               "PADDING-LEFT: 1.5mm; PADDING-RIGHT: 1.5mm; WIDTH: 100%;");
    const QString family = styleValue(r, QStringLiteral("FONT-FAMILY:"));
    const QString size = styleValue(r, QStringLiteral("FONT-SIZE:"));
    const QString color = styleValue(r, QStringLiteral("COLOR:"));
    if (!family.isEmpty())
        s += QStringLiteral(" FONT-FAMILY:") + family + u';';
    if (!size.isEmpty())
        s += QStringLiteral(" FONT-SIZE:") + size + u';';
    if (!color.isEmpty())
        s += QStringLiteral(" COLOR:") + color + u';';
    return s;
}

QString opening(const QString& element, const QString& style)
{
    return u'<' + element + u' ' + (style.isEmpty() ? QString() : style + kQuote) + u'>';
}

// Turns <INPUT style="WIDTH: 50px" value=7> into <SPAN style="WIDTH: 50px">7</SPAN>. The search
// resumes at the same position after a replacement, because the new text starts with SPAN and the
// following tags have shifted.
QString frozenInputs(QString text)
{
    int p = text.indexOf(QStringLiteral("<INPUT"));
    while (p >= 0) {
        const int g = text.indexOf(u'>', p);
        const int c = text.indexOf(QStringLiteral("type=checkbox"), p);
        if (g < 0)
            break;   // an unclosed tag: left as it is
        // The check box search may hit a later tag, so a match counts only when it lies before
        // this tag's ">".
        if (c >= 0 && c <= g) {
            p = text.indexOf(QStringLiteral("<INPUT"), p + 1);
            continue;
        }
        const QString tag = text.mid(p, g - p + 1);
        const QString span = opening(QStringLiteral("SPAN"), styleAttribute(tag)) + inputValue(tag) + QStringLiteral("</SPAN>");
        text.replace(p, tag.size(), span);
        p = text.indexOf(QStringLiteral("<INPUT"), p);
    }
    return text;
}

QString frozenTextAreas(QString text)
{
    int p = text.indexOf(QStringLiteral("<TEXTAREA"));
    while (p >= 0) {
        const int e = text.indexOf(QStringLiteral("</"), p);
        // The first "</" after the opener must be the area's own closing tag, 11 characters in
        // either case; otherwise the area is skipped.
        if (e < 0 || text.mid(e, 11).toUpper() != u"</TEXTAREA>") {
            p = text.indexOf(QStringLiteral("<TEXTAREA"), p + 1);   // no closing tag: left as it is
            continue;
        }
        // Includes the "<" of the closing tag, which is why the content length below takes one
        // off.
        const QString area = text.mid(p, e - p + 1);
        const int gt = int(area.lastIndexOf(u'>'));
        const QString content = area.mid(gt + 1, area.size() - 1 - (gt + 1));
        QString out = opening(QStringLiteral("P"), textAreaStyle(area));
        // "a b" and "c" on two lines become a&nbsp;b<br />c<br />. Splitting an empty string still
        // yields one piece, so without this test an empty area would get a stray line break.
        if (!content.isEmpty())
            for (QString line : content.split(QStringLiteral("\r\n")))
                out += line.replace(u' ', QStringLiteral("&nbsp;")) + QStringLiteral("<br />");
        out += QStringLiteral("</P>");
        text.replace(p, e + 11 - p, out);
        p = text.indexOf(QStringLiteral("<TEXTAREA"), p);
    }
    return text;
}

// Takes the list without its closing tag and keeps the SELECT's attributes on the SPAN. For
// <SELECT> <OPTION>A</OPTION><OPTION selected>B</OPTION> the head is "<SELECT> ", the second piece
// holds "selected", and the result is <SPAN> B</SPAN>. With no option selected the SPAN has no
// text.
QString frozenList(const QString& list)
{
    const int k = list.indexOf(QStringLiteral("> <OPTION"));
    const int headEnd = k >= 0 ? k + 2 : list.indexOf(u'>') + 1;
    QString head = list.left(headEnd);
    head.replace(QStringLiteral("<SELECT"), QStringLiteral("<SPAN"));
    QString tail;
    if (k >= 0)
        for (const QString& piece : list.mid(k + 1).split(QStringLiteral("</OPTION"))) {
            const int at = piece.indexOf(QStringLiteral("selected"));
            if (at >= 0) {
                // Skips the 9 characters of "selected>", so this relies on selected being the last
                // attribute of the option.
                tail = piece.mid(at + 9);
                break;
            }
        }
    // Always closed: an open SPAN would swallow the rest of the document.
    return head + tail + QStringLiteral("</SPAN>");
}

QString frozenLists(QString text)
{
    int p = text.indexOf(QStringLiteral("<SELECT"));
    while (p >= 0) {
        const int e = text.indexOf(QStringLiteral("</SELECT>"), p);
        if (e < 0) {
            p = text.indexOf(QStringLiteral("<SELECT"), p + 1);
            continue;
        }
        // The 9 is the length of "</SELECT>", which frozenList does not receive but which has to
        // go from the text.
        text.replace(p, e + 9 - p, frozenList(text.mid(p, e - p)));
        p = text.indexOf(QStringLiteral("<SELECT"), p);
    }
    return text;
}

}   // namespace

QString fillNumber(const QString& body, const QString& number)
{
    QString out = body;
    return out.replace(QStringLiteral("《编号自动生成》"), iehtml::escapeAttribute(number));
}

QString fillSendPlaceholders(const QString& body, const SendValues& v)
{
    const std::pair<const char*, const QString*> order[] = {
        {"《标题》", &v.title}, {"《拟稿人》", &v.drafter}, {"《拟稿日期》", &v.draftDate},
        {"《发送日期》", &v.sendTime}, {"《拟稿人Eng》", &v.drafterEnglish}, {"《拟稿部门》", &v.department},
        {"《拟稿岗位》", &v.post}, {"《到期日期》", &v.dueDate}, {"《紧急程度》", &v.urgency},
        {"《附件数量》", &v.attachmentCount}, {"《审批部门》", &v.recipientDepartment},
        {"《审批岗位》", &v.recipientPost}, {"《审批人》", &v.recipient}, {"《审批人Eng》", &v.recipientEnglish}};
    QString out = body;
    // Each pass runs over the result of the one before, so the order matters when a value itself
    // contains a later placeholder. The closing 》 is part of each key, which keeps 《审批人》 from
    // matching inside 《审批人Eng》.
    for (const auto& [placeholder, value] : order)
        out.replace(QString::fromUtf8(placeholder), iehtml::escapeAttribute(*value));
    return out;
}

QString freeze(const QString& body)
{
    return frozenLists(frozenTextAreas(frozenInputs(body)));
}

// Names come back with their entities still encoded, for imageFile to decode, and repeated images
// are listed repeatedly.
QStringList imageSources(const QString& body)
{
    QStringList names;
    int p = body.indexOf(QStringLiteral("<IMG"));
    while (p >= 0) {
        const int end = body.indexOf(u'>', p);
        const int s = body.indexOf(QStringLiteral("src=\""), p);
        // An image without a src would otherwise pick up the one of a later tag.
        if (s >= 0 && (end < 0 || s < end)) {
            const int q = body.indexOf(u'"', s + 5);
            // a value without its closing quote ends with the text
            names.append(body.mid(s + 5, (q < 0 ? body.size() : q) - (s + 5)));
        }
        p = body.indexOf(QStringLiteral("<IMG"), p + 4);
    }
    return names;
}

QString imageFile(const QString& templateFolder, const QString& src)
{
    const QString name = iehtml::decodeEntities(src);
    // The colon test covers drive letters as well as schemes; the backslash test covers network
    // paths.
    if (name.isEmpty() || QDir::isAbsolutePath(name) || name.startsWith(u'\\') || name.contains(u':'))
        return {};
    const QString folder = QDir::cleanPath(QFileInfo(templateFolder).absoluteFilePath());
    const QString file = QDir::cleanPath(folder + u'/' + QString(name).replace(u'\\', u'/'));
    // cleanPath has already resolved "..", so with folder /t/a the name ../b.png becomes /t/b.png
    // and is refused. The added slash matters: without it a sibling folder /t/ab would pass.
    if (!file.startsWith(folder + u'/'))
        return {};
    const QString real = QFileInfo(file).canonicalFilePath();
    const QString realFolder = QFileInfo(folder).canonicalFilePath();
    // canonicalFilePath is empty for a file that does not exist, so such a path is still returned
    // and callers cannot take the result as proof that the file is there.
    if (!real.isEmpty() && !real.startsWith(realFolder + u'/'))
        return {};   // a link that leads out of the folder
    return file;
}

QList<InsertableRow> insertableRows(const QString& body)
{
    QList<InsertableRow> rows;
    const QString upper = body.toUpper();
    int p = upper.indexOf(QStringLiteral("<TR NAME"));
    while (p >= 0) {
        const int q1 = body.indexOf(u'"', p);
        const int q2 = q1 < 0 ? -1 : body.indexOf(u'"', q1 + 1);
        if (q2 < 0)
            break;
        const QString name = body.mid(q1 + 1, q2 - q1 - 1);
        // A quoted text with ">" in it is not taken as a name, and the search goes on behind it.
        if (!name.contains(u'>')) {
            InsertableRow row;
            row.name = iehtml::decodeEntities(name);
            row.marker = body.mid(p, q2 - p + 1);
            int e = body.indexOf(QStringLiteral("</TR>"), q2);
            if (e < 0)
                e = int(body.size());
            row.content = body.mid(p, e + 5 - p);
            // Without its NAME an inserted copy is not listed as insertable itself, and the marker
            // keeps pointing at the template's row.
            row.content.replace(row.marker, QStringLiteral("<TR "));
            rows.append(row);
        }
        p = upper.indexOf(QStringLiteral("<TR NAME"), q2 + 1);
    }
    return rows;
}

QString insertRow(const QString& body, const InsertableRow& row)
{
    // Searching for an empty marker would match at position 0 and put the row at the top of the
    // page, hence the explicit -1.
    const int p = row.marker.isEmpty() ? -1 : body.indexOf(row.marker);
    if (p < 0)
        return body;
    return body.left(p) + row.content + body.mid(p);
}

}
