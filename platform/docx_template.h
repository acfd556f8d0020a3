#pragma once
#include <QByteArray>
#include <QList>
#include <QString>

// Word documents from templates: a .docx whose main text holds placeholders "{key}" is filled
// with values and may be protected for reading only. Word splits a typed placeholder over several
// runs (spelling marks, edit ids), so placeholders are found in a paragraph's whole text and the
// value goes into the run where the placeholder starts, keeping that run's format.
namespace docx {

struct Value
{
    QString key;     // without the braces
    QString value;   // CR LF, CR or LF become line breaks
};

// Read-only protection as the document's settings record it. An empty password enforces the
// protection without one; a password is stored only as a salted, iterated SHA-512 hash.
struct Protection
{
    bool readOnly = false;
    QString password;
};

enum class Failure { None, NoTemplate, LegacyFormat, NotADocument, CannotWrite };

struct Result
{
    Failure failure = Failure::None;
    QString detail;   // the file or the part concerned
    bool ok() const { return failure == Failure::None; }
};

// Fills the template's bytes; every occurrence of each key is replaced, in the order given (a
// later key also meets the text an earlier value brought in). Keys the template lacks are
// skipped. Headers and footers are left alone.
Result fill(const QByteArray& templateBytes, const QList<Value>& values, const Protection& protection,
            QByteArray* document);
// The same from a template file to an output file (written anew, replacing one that exists; owner-only
// whatever mode a replaced file had).
Result fillFile(const QString& templatePath, const QString& outputPath, const QList<Value>& values,
                const Protection& protection);

// The main text as a reader sees it: paragraphs (and table cells' paragraphs) separated by "\n",
// line breaks as "\n", tabs as "\t". Empty when the bytes are no .docx.
QString documentText(const QByteArray& document);
// The protection the document's settings carry (readOnly false when there is none).
struct StoredProtection
{
    bool readOnly = false;
    bool enforced = false;
    QString algorithm;
    QByteArray hash, salt;   // decoded
    int spinCount = 0;
};
StoredProtection storedProtection(const QByteArray& document);
// The protection hash: H0 = SHA-512(salt + password as UTF-16LE), then spinCount rounds of
// H = SHA-512(H + round number as 32-bit little-endian).
QByteArray protectionHash(const QString& password, const QByteArray& salt, int spinCount);

// A plain document built from paragraphs; a run list per paragraph lets a template hold a
// placeholder split over runs as an editor writes it. Used for the program's own templates.
struct Run
{
    QString text;
    bool bold = false;
    int halfPoints = 0;   // font size in half points; 0 keeps the default
};
struct Paragraph
{
    QList<Run> runs;
    bool centered = false;
    bool pageBreakBefore = false;
};
struct Table
{
    QList<QStringList> rows;
};
class Builder
{
public:
    Builder& paragraph(const QString& text, bool bold = false, int halfPoints = 0);
    Builder& paragraph(const Paragraph& p);
    Builder& table(const Table& t);
    QByteArray bytes() const;

private:
    QString m_body;
};

}
