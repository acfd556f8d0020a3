#pragma once
// The HTML of a document body in the one serialized form the office system and the freezing
// and row-insertion steps read: upper-case tag names, attribute values in double quotes
// (entities for &, <, >, "), "type" unquoted when it is a plain word, upper-case CSS property
// names in "style", a chosen option as bare "selected>" after its other attributes, one
// blank between a drop-down list's opening tag and its first "<OPTION", text-area lines
// separated by CR LF. Text between tags is kept as it came.
#include <QList>
#include <QString>
#include <QStringList>

namespace iehtml {

struct Attribute {
    QString name;    // lower case
    QString value;   // decoded
    bool bare = false;
};

struct Token {
    enum Kind { Text, Open, Close, Comment } kind = Text;
    QString name;    // lower-case tag name (Open, Close)
    QList<Attribute> attributes;
    QString text;    // Text and Comment: as written; raw content of script/style/textarea
    bool selfClosed = false;

    const Attribute* attribute(const QString& name) const;
    void setAttribute(const QString& name, const QString& value);
    void setBare(const QString& name, bool on);
    bool has(const QString& name) const { return attribute(name) != nullptr; }
};

// A tolerant tokenizer: never fails; a "<" that starts no tag is text.
QList<Token> tokenize(const QString& html);
QString serialize(const QList<Token>& tokens);
// tokenize + serialize.
QString normalize(const QString& html);

// The content of <body> when the text has one, else the whole text.
QString bodyOf(const QString& html);

QString escapeText(const QString& text);       // &, <, >
QString escapeAttribute(const QString& text);  // &, <, >, "
QString decodeEntities(const QString& text);
// "font-family: 宋体; color:red" -> "FONT-FAMILY: 宋体; COLOR: red".
QString upperCaseStyle(const QString& style);

// A page held as text with its form fields, the backend that needs no browser engine.
// Fields are numbered in the order they stand in the page.
class FormPage {
public:
    enum class FieldKind { Text, CheckBox, Radio, TextArea, Select, Other };

    void setHtml(const QString& html);
    int fieldCount() const { return m_fields.size(); }
    FieldKind fieldKind(int field) const;
    QString fieldName(int field) const;
    // Typed text of an input or text area.
    void setText(int field, const QString& text);
    void setTicked(int field, bool ticked);
    // A drop-down list's option by its number (0 = first).
    void chooseOption(int field, int option);
    // The body's HTML in the serialized form, live values in place.
    QString bodyHtml() const;

private:
    QList<Token> m_tokens;
    QList<int> m_fields;   // token index of each field's opening tag
};

}
