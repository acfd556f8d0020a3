/*
 * Parses HTML into a flat list of tokens, lets form fields be changed in that list, and writes it
 * back in one fixed spelling with upper-case tag names. FormPage::setHtml cuts out the body,
 * tokenizes it and records where the field tokens stand; the setters edit those tokens and
 * bodyHtml serializes them. Text tokens hold raw markup with entities untouched, while attribute
 * values are decoded on reading and escaped again on writing. Field numbers are positions in
 * m_fields, which holds indexes into m_tokens, so an insertion into the token list must shift the
 * later indexes.
 */
#include "platform/ie_html.h"

#include <QRegularExpression>

namespace iehtml {

namespace {

bool isNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'-' || c == u'_' || c == u':' || c == u'.';
}

bool isRawTextElement(const QString& name)
{
    // Markup inside these is not parsed: tokenize takes everything up to the matching closing tag
    // as one text token.
    return name == u"script" || name == u"style" || name == u"textarea" || name == u"title";
}

bool isVoidElement(const QString& name)
{
    static const QStringList voids = {"area", "base", "br", "col", "embed", "hr", "img", "input",
                                      "link", "meta", "param", "source", "track", "wbr"};
    // These have no content, so serialize drops a closing tag for them, such as a stray </br>.
    return voids.contains(name);
}

// Reads one tag starting at html[i] == '<' followed by a letter; i ends after its '>'.
Token readOpenTag(const QString& html, int& i)
{
    Token t;
    t.kind = Token::Open;
    const int n = html.size();
    int p = i + 1;
    while (p < n && isNameChar(html[p]))
        t.name += html[p++].toLower();
    for (;;) {
        // A slash between attributes counts as a separator; only one directly before '>' marks the
        // tag as self-closed.
        while (p < n && (html[p].isSpace() || html[p] == u'/')) {
            if (html[p] == u'/' && p + 1 < n && html[p + 1] == u'>')
                t.selfClosed = true;
            ++p;
        }
        if (p >= n || html[p] == u'>')
            break;
        Attribute a;
        while (p < n && !html[p].isSpace() && html[p] != u'=' && html[p] != u'>' && html[p] != u'/')
            a.name += html[p++].toLower();
        while (p < n && html[p].isSpace())
            ++p;
        if (p < n && html[p] == u'=') {
            ++p;
            while (p < n && html[p].isSpace())
                ++p;
            if (p < n && (html[p] == u'"' || html[p] == u'\'')) {
                const QChar q = html[p++];
                const int end = html.indexOf(q, p);
                // Without a closing quote the value runs to the end of the input, and so does the
                // tag.
                const int stop = end < 0 ? n : end;
                a.value = decodeEntities(html.mid(p, stop - p));
                p = end < 0 ? n : end + 1;
            } else {
                const int start = p;
                // A slash does not end an unquoted value, so href=/a/b keeps its whole path. In
                // value=x/> the slash likewise joins the value, and the tag is not marked
                // self-closed.
                while (p < n && !html[p].isSpace() && html[p] != u'>')
                    ++p;
                a.value = decodeEntities(html.mid(start, p - start));
            }
        } else {
            a.bare = true;
        }
        if (!a.name.isEmpty())
            t.attributes.append(a);
        else if (p < n && html[p] != u'>')
            ++p;   // a stray character
    }
    i = p < n ? p + 1 : n;
    return t;
}

void appendAttribute(QString& out, const Attribute& a)
{
    out += u' ';
    static const QStringList flags = {"checked", "selected", "disabled", "readonly", "multiple"};
    // A flag is written as a bare name when it has no value, an empty one or its own name:
    // checked="checked" becomes CHECKED. With another value, as in disabled="true", it keeps name
    // and value.
    if (a.bare || (flags.contains(a.name) && (a.value.isEmpty() || a.value.compare(a.name, Qt::CaseInsensitive) == 0))) {
        out += a.name == u"checked" ? QStringLiteral("CHECKED") : a.name;
        return;
    }
    static const QRegularExpression plainWord(QStringLiteral("^[A-Za-z0-9_-]+$"));
    // A type made of plain word characters goes out unquoted and in lower case, so type="TEXT"
    // becomes type=text. Other values take the quoted form below.
    if (a.name == u"type" && plainWord.match(a.value).hasMatch()) {
        out += a.name + u'=' + a.value.toLower();
        return;
    }
    const QString value = a.name == u"style" ? upperCaseStyle(a.value) : a.value;
    out += a.name + QStringLiteral("=\"") + escapeAttribute(value) + u'"';
}

QString crlfLines(const QString& text)
{
    QString t = text;
    // Pairs are reduced to one \n first; otherwise the next step would turn each \r\n into two
    // line breaks. "a\r\nb\rc" becomes "a\nb\nc" and then "a\r\nb\r\nc".
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(u'\r', u'\n');
    t.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    return t;
}

}   // namespace

// Names are compared exactly and the parser stores them in lower case, so pass a lower-case name.
// The first match wins, and the pointer lasts only until the attribute list changes.
const Attribute* Token::attribute(const QString& n) const
{
    for (const Attribute& a : attributes)
        if (a.name == n)
            return &a;
    return nullptr;
}

// Takes plain, unescaped text, since serialize does the escaping. An existing attribute is changed
// in place and keeps its position; a new one goes last.
void Token::setAttribute(const QString& n, const QString& value)
{
    for (Attribute& a : attributes)
        if (a.name == n) {
            a.value = value;
            a.bare = false;
            return;
        }
    attributes.append({n, value, false});
}

void Token::setBare(const QString& n, bool on)
{
    // Removing first means that setting a flag twice leaves one copy, and that a flag which had a
    // value becomes bare.
    attributes.removeIf([&](const Attribute& a) { return a.name == n; });
    if (on)
        attributes.append({n, {}, true});
}

QList<Token> tokenize(const QString& html)
{
    QList<Token> tokens;
    const int n = html.size();
    int i = 0;
    QString text;
    // Plain characters gather in text; each branch that adds another kind of token calls this
    // first, or the text would land after the tag it precedes.
    auto flushText = [&] {
        if (!text.isEmpty())
            tokens.append({Token::Text, {}, {}, text});
        text.clear();
    };
    while (i < n) {
        const QChar c = html[i];
        // A '<' counts as markup only if a suitable character follows, so "a < b" stays a single
        // text token, and a '<' at the very end is text too.
        if (c != u'<' || i + 1 >= n) {
            text += c;
            ++i;
            continue;
        }
        const QChar next = html[i + 1];
        if (html.mid(i, 4) == u"<!--") {
            flushText();
            const int end = html.indexOf(QStringLiteral("-->"), i + 4);
            const int stop = end < 0 ? n : end + 3;
            tokens.append({Token::Comment, {}, {}, html.mid(i, stop - i)});
            // Doctypes and processing instructions are kept verbatim as comment tokens, up to the
            // first '>'.
            i = stop;
        } else if (next == u'!' || next == u'?') {
            flushText();
            const int end = html.indexOf(u'>', i);
            const int stop = end < 0 ? n : end + 1;
            tokens.append({Token::Comment, {}, {}, html.mid(i, stop - i)});
            i = stop;
        } else if (next == u'/' && i + 2 < n && html[i + 2].isLetter()) {
            flushText();
            Token t;
            t.kind = Token::Close;
            int p = i + 2;
            while (p < n && isNameChar(html[p]))
                t.name += html[p++].toLower();
            // Anything between the name and '>' in a closing tag is dropped.
            const int end = html.indexOf(u'>', p);
            i = end < 0 ? n : end + 1;
            tokens.append(t);
        } else if (next.isLetter()) {
            flushText();
            Token t = readOpenTag(html, i);
            const QString name = t.name;
            tokens.append(t);
            // For <script>if (a<b)</script> this adds the text "if (a<b)" whole and leaves i at
            // the closing tag, which the next pass reads. Empty content adds no text token, a case
            // setText has to handle.
            if (isRawTextElement(name) && !t.selfClosed) {
                const int end = html.indexOf(QStringLiteral("</") + name, i, Qt::CaseInsensitive);
                const int stop = end < 0 ? n : end;
                if (stop > i)
                    tokens.append({Token::Text, {}, {}, html.mid(i, stop - i)});
                i = stop;
            }
        } else {
            text += c;
            ++i;
        }
    }
    flushText();
    return tokens;
}

QString serialize(const QList<Token>& tokens)
{
    QString out;
    out.reserve(tokens.size() * 16);
    // These three flags carry the context from token to token. They let the list be written evenly
    // even if the source leaves out closing option tags: <select><option>A<option
    // selected>B</select> becomes <SELECT> <OPTION>A</OPTION><OPTION selected>B</OPTION></SELECT>.
    bool inSelect = false;
    bool optionOpen = false;
    bool inTextArea = false;
    for (const Token& t : tokens) {
        switch (t.kind) {
        case Token::Text:
            if (inSelect && t.text.trimmed().isEmpty())
                break;   // the blank after the opening tag is written by the list itself
            out += inTextArea ? crlfLines(t.text) : t.text;
            break;
        case Token::Comment:
            out += t.text;
            break;
        case Token::Open: {
            // A new option implicitly ends the one before it.
            if (inSelect && t.name == u"option" && optionOpen)
                out += QStringLiteral("</OPTION>");
            // The self-closing slash is not written back, so <br/> becomes <BR>.
            out += u'<' + t.name.toUpper();
            // Held back so that it comes out last and bare, whatever its place or value: <option
            // selected value=1> becomes <OPTION value="1" selected>.
            const Attribute* selected = nullptr;
            for (const Attribute& a : t.attributes) {
                if (t.name == u"option" && a.name == u"selected")
                    selected = &a;
                else
                    appendAttribute(out, a);
            }
            if (selected)
                out += QStringLiteral(" selected");
            out += u'>';
            if (t.name == u"select") {
                inSelect = true;
                out += u' ';
            } else if (t.name == u"option" && inSelect) {
                optionOpen = true;
            } else if (t.name == u"textarea") {
                inTextArea = true;
            }
            break;
        }
        case Token::Close:
            if (t.name == u"select" && optionOpen)
                out += QStringLiteral("</OPTION>");
            if (t.name == u"select")
                inSelect = optionOpen = false;
            if (t.name == u"option") {
                // The option was already closed, so a second closing tag is not written.
                if (!optionOpen)
                    break;
                optionOpen = false;
            }
            if (t.name == u"textarea")
                inTextArea = false;
            if (isVoidElement(t.name))
                break;
            out += QStringLiteral("</") + t.name.toUpper() + u'>';
            break;
        }
    }
    return out;
}

QString normalize(const QString& html)
{
    return serialize(tokenize(html));
}

QString bodyOf(const QString& html)
{
    static const QRegularExpression open(QStringLiteral("<body\\b[^>]*>"),
                                         QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = open.match(html);
    // A fragment without a body tag is taken whole.
    if (!m.hasMatch())
        return html;
    const int start = m.capturedEnd();
    // The last closing tag counts, so an earlier "</body" within the content does not cut the page
    // short. In <body>Hi</body> start is 6 and end is 8, which gives "Hi". With no closing tag end
    // is -1, below start, and the rest of the page is taken.
    const int end = html.lastIndexOf(QStringLiteral("</body"), -1, Qt::CaseInsensitive);
    return html.mid(start, (end < start ? html.size() : end) - start);
}

QString escapeText(const QString& text)
{
    QString out;
    out.reserve(text.size());
    // One pass over the characters keeps the '&' of an inserted entity from being escaped again.
    for (QChar c : text) {
        if (c == u'&')
            out += QStringLiteral("&amp;");
        else if (c == u'<')
            out += QStringLiteral("&lt;");
        else if (c == u'>')
            out += QStringLiteral("&gt;");
        else
            out += c;
    }
    return out;
}

QString escapeAttribute(const QString& text)
{
    QString out = escapeText(text);
    // Must follow escapeText, which would otherwise turn &quot; into &amp;quot;.
    out.replace(u'"', QStringLiteral("&quot;"));
    return out;
}

QString decodeEntities(const QString& text)
{
    if (!text.contains(u'&'))
        return text;
    QString out;
    const int n = text.size();
    for (int i = 0; i < n; ++i) {
        if (text[i] != u'&') {
            out += text[i];
            continue;
        }
        const int semi = text.indexOf(u';', i);
        // A semicolon more than ten characters on does not belong to an entity, so this '&' is
        // plain text.
        if (semi < 0 || semi - i > 10) {
            out += text[i];
            continue;
        }
        const QString name = text.mid(i + 1, semi - i - 1);
        QString decoded;
        if (name == u"amp") decoded = QStringLiteral("&");
        else if (name == u"lt") decoded = QStringLiteral("<");
        else if (name == u"gt") decoded = QStringLiteral(">");
        else if (name == u"quot") decoded = QStringLiteral("\"");
        else if (name == u"apos") decoded = QStringLiteral("'");
        else if (name == u"nbsp") decoded = QChar(0xA0);
        else if (name.startsWith(u'#')) {
            bool ok = false;
            const uint code = name.size() > 1 && (name[1] == u'x' || name[1] == u'X')
                                  ? name.mid(2).toUInt(&ok, 16)
                                  : name.mid(1).toUInt(&ok, 10);
            // Zero and values beyond the Unicode range stay undecoded. fromUcs4 is needed because
            // a code above 0xFFFF takes two QChars.
            if (ok && code > 0 && code <= 0x10FFFF)
                decoded = QString::fromUcs4(reinterpret_cast<const char32_t*>(&code), 1);
        }
        // Empty means not recognised: the '&' is copied and the following passes copy the rest
        // unchanged.
        if (decoded.isEmpty()) {
            out += text[i];
            continue;
        }
        out += decoded;
        // Jumping to the semicolon decodes each entity once: "&amp;lt;" gives "&lt;" and not "<".
        i = semi;
    }
    return out;
}

// Splits the style into declarations, upper-cases the property names and joins them with "; ".
// Semicolons inside quotes or parentheses do not split, so "background:url(data:a;b);color:red"
// becomes "BACKGROUND: url(data:a;b); COLOR: red".
QString upperCaseStyle(const QString& style)
{
    QStringList parts;
    QString current;
    QChar quote;
    int depth = 0;
    for (QChar c : style) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == u'"' || c == u'\'') {
            quote = c;
        } else if (c == u'(') {
            ++depth;
        } else if (c == u')' && depth > 0) {
            --depth;
        } else if (c == u';' && depth == 0) {
            parts.append(current);
            current.clear();
            continue;
        }
        current += c;
    }
    parts.append(current);
    QStringList out;
    for (const QString& part : parts) {
        // Only the first colon separates name from value; later ones, as in a URL, stay in the
        // value.
        const int colon = part.indexOf(u':');
        if (colon < 0) {
            // The empty part after a final semicolon is dropped here, so the result has no
            // trailing "; ".
            if (!part.trimmed().isEmpty())
                out.append(part.trimmed());
            continue;
        }
        out.append(part.left(colon).trimmed().toUpper() + QStringLiteral(": ") + part.mid(colon + 1).trimmed());
    }
    return out.join(QStringLiteral("; "));
}

// ---- FormPage

void FormPage::setHtml(const QString& html)
{
    m_tokens = tokenize(bodyOf(html));
    m_fields.clear();
    for (int i = 0; i < m_tokens.size(); ++i) {
        const Token& t = m_tokens[i];
        // Buttons and hidden inputs are recorded too, so they count when a caller numbers the
        // fields in page order.
        if (t.kind == Token::Open && (t.name == u"input" || t.name == u"textarea" || t.name == u"select"))
            m_fields.append(i);
    }
}

FormPage::FieldKind FormPage::fieldKind(int field) const
{
    const Token& t = m_tokens[m_fields.value(field)];
    if (t.name == u"textarea")
        return FieldKind::TextArea;
    if (t.name == u"select")
        return FieldKind::Select;
    const Attribute* type = t.attribute(QStringLiteral("type"));
    const QString kind = type ? type->value.toLower() : QString();
    if (kind == u"checkbox")
        return FieldKind::CheckBox;
    if (kind == u"radio")
        return FieldKind::Radio;
    // An input without a type is a text field. Types not named here, such as submit, come out as
    // Other.
    if (kind.isEmpty() || kind == u"text" || kind == u"hidden" || kind == u"password")
        return FieldKind::Text;
    return FieldKind::Other;
}

QString FormPage::fieldName(int field) const
{
    const Attribute* a = m_tokens[m_fields.value(field)].attribute(QStringLiteral("name"));
    return a ? a->value : QString();
}

void FormPage::setText(int field, const QString& text)
{
    const int at = m_fields.value(field, -1);
    if (at < 0)
        return;
    Token& t = m_tokens[at];
    if (t.name == u"input") {
        t.setAttribute(QStringLiteral("value"), text);
        return;
    }
    if (t.name != u"textarea")
        return;
    // Text tokens are written out as they stand, so the escaping happens here, unlike the input
    // value above.
    const Token content{Token::Text, {}, {}, escapeText(text)};
    if (at + 1 < m_tokens.size() && m_tokens[at + 1].kind == Token::Text) {
        m_tokens[at + 1] = content;
    } else {
        m_tokens.insert(at + 1, content);
        // The insertion moves every later token up by one. If an empty textarea is token 4 and the
        // next field token 6, the content becomes token 5 and that field's index must become 7.
        // The reference t is no longer valid after the insertion.
        for (int& f : m_fields)
            if (f > at)
                ++f;
    }
}

void FormPage::setTicked(int field, bool ticked)
{
    const int at = m_fields.value(field, -1);
    if (at < 0)
        return;
    Token& t = m_tokens[at];
    // Unticking a radio button leaves the rest of its group alone. setBare does not resize
    // m_tokens, so t stays valid through the loop.
    if (fieldKind(field) == FieldKind::Radio && ticked) {
        // one of a group: the others of the same name lose their tick
        const QString name = fieldName(field);
        for (int f = 0; f < m_fields.size(); ++f)
            if (f != field && fieldKind(f) == FieldKind::Radio && fieldName(f) == name)
                m_tokens[m_fields[f]].setBare(QStringLiteral("checked"), false);
    }
    t.setBare(QStringLiteral("checked"), ticked);
}

void FormPage::chooseOption(int field, int option)
{
    const int at = m_fields.value(field, -1);
    if (at < 0 || m_tokens[at].name != u"select")
        return;
    int k = 0;
    for (int i = at + 1; i < m_tokens.size(); ++i) {
        Token& t = m_tokens[i];
        if (t.kind == Token::Close && t.name == u"select")
            break;
        // Options count from zero and each one is set or cleared: for option 1 of three, k runs 0,
        // 1, 2 and only the second is selected. A number outside the range clears them all.
        if (t.kind == Token::Open && t.name == u"option")
            t.setBare(QStringLiteral("selected"), k++ == option);
    }
}

QString FormPage::bodyHtml() const
{
    return serialize(m_tokens);
}

}
