#include "platform/input_limits.h"
#include "platform/db.h"
#include <QAbstractSpinBox>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTextCursor>

namespace {
QString key(const QString& table, const QString& column)
{
    return table.toLower() + QChar(0x1f) + column.toLower();
}

// table/column → size, read once from the schema scripts compiled into the program.
const QHash<QString, int>& sizes()
{
    static const QHash<QString, int> map = [] {
        QHash<QString, int> m;
        static const QRegularExpression table(
            R"(CREATE\s+TABLE\s+(?:IF\s+NOT\s+EXISTS\s+)?([^\s(]+)\s*\((.*?)\n\)\s*;)",
            QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
        // Every column, sized ones with their size; a column without a size (TEXT, a number, a
        // date) is known with 0.
        static const QRegularExpression column(
            R"(^\s*([^\s,(]+)\s+(?:N?(?:VAR)?CHAR\s*\(\s*(\d+)\s*\))?)",
            QRegularExpression::CaseInsensitiveOption | QRegularExpression::MultilineOption);
        QDir dir(QStringLiteral(":/db/schema"));
        for (const QString& f : dir.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name)) {
            QFile file(dir.filePath(f));
            if (!file.open(QIODevice::ReadOnly))
                continue;
            const QString text = QString::fromUtf8(file.readAll());
            for (auto t = table.globalMatch(text); t.hasNext();) {
                const auto tm = t.next();
                for (auto c = column.globalMatch(tm.captured(2)); c.hasNext();) {
                    const auto cm = c.next();
                    m.insert(key(tm.captured(1), cm.captured(1)), cm.captured(2).toInt());
                }
            }
        }
        return m;
    }();
    return map;
}

bool isBadControl(QChar c)
{
    const ushort u = c.unicode();
    if (u == '\n' || u == '\r' || u == '\t')
        return false;
    return u < 0x20 || u == 0x7f;
}
}

int columnLength(const QString& table, const QString& column)
{
    return sizes().value(key(table, column), 0);
}

bool hasControlChars(const QString& text)
{
    return std::any_of(text.begin(), text.end(), isBadControl);
}

QString withoutControlChars(const QString& text)
{
    if (!hasControlChars(text))
        return text;
    QString out;
    out.reserve(text.size());
    for (QChar c : text)
        if (!isBadControl(c))
            out += c;
    return out;
}

namespace {
// Set on a box once its text is watched, so that a second rule does not watch it again.
const char* const kWatched = "veltraneDropsControlChars";
const char* const kLimit = "veltraneColumnLimit";
// Set on a box that is held to no column of its own.
const char* const kNoColumn = "veltraneNoColumn";
// Set on a box held to a column of the schema (whether or not the column has a size).
const char* const kHeld = "veltraneHeldToColumn";

bool isColumn(const QString& table, const QString& column) { return sizes().contains(key(table, column)); }
// A QLineEdit's maximum length until one is set.
constexpr int kUnlimited = 32767;

bool firstWatch(QObject* box)
{
    if (box->property(kWatched).toBool())
        return false;
    box->setProperty(kWatched, true);
    return true;
}

void watchLine(QLineEdit* box)
{
    if (!firstWatch(box))
        return;
    QObject::connect(box, &QLineEdit::textEdited, box, [box](const QString& t) {
        if (!hasControlChars(t))
            return;
        const int pos = box->cursorPosition();
        const QString clean = withoutControlChars(t);
        box->setText(clean);
        box->setCursorPosition(std::min<int>(pos, clean.size()));
    });
}

void watchText(QPlainTextEdit* box)
{
    if (!firstWatch(box))
        return;
    QObject::connect(box, &QPlainTextEdit::textChanged, box, [box] {
        const QString t = box->toPlainText();
        const int n = box->property(kLimit).toInt();
        QString clean = withoutControlChars(t);
        if (n > 0 && clean.size() > n)
            clean.truncate(n);
        if (clean == t)
            return;
        const int pos = box->textCursor().position();
        box->setPlainText(clean);
        QTextCursor c = box->textCursor();
        c.setPosition(std::min<int>(pos, clean.size()));
        box->setTextCursor(c);
    });
}
}

void limitToColumn(QLineEdit* box, const QString& table, const QString& column)
{
    if (const int n = columnLength(table, column); n > 0)
        box->setMaxLength(n);
    box->setProperty(kHeld, isColumn(table, column));
    watchLine(box);
}

void setColumnSize(QLineEdit* box, const QString& table, const QString& column)
{
    const int n = columnLength(table, column);
    box->setMaxLength(n > 0 ? n : kUnlimited);
}

void dropControlChars(QLineEdit* box)
{
    box->setProperty(kNoColumn, true);
    watchLine(box);
}

void limitToColumn(QPlainTextEdit* box, const QString& table, const QString& column)
{
    box->setProperty(kLimit, columnLength(table, column));
    box->setProperty(kHeld, isColumn(table, column));
    watchText(box);
}

void dropControlChars(QPlainTextEdit* box)
{
    box->setProperty(kNoColumn, true);
    watchText(box);
}

void dropControlCharsIn(QWidget* window)
{
    for (QLineEdit* box : window->findChildren<QLineEdit*>())
        if (!qobject_cast<QAbstractSpinBox*>(box->parentWidget()))   // dates and numbers keep their own rules
            watchLine(box);
    for (QPlainTextEdit* box : window->findChildren<QPlainTextEdit*>())
        watchText(box);
}

bool hasColumnLimit(const QWidget* box)
{
    if (box->property(kHeld).toBool())
        return true;
    auto* line = qobject_cast<const QLineEdit*>(box);
    return line && line->maxLength() < kUnlimited;
}

bool holdsNoColumn(const QWidget* box) { return box->property(kNoColumn).toBool(); }

QString fieldCheckMessage(const QList<FieldText>& fields, int* index)
{
    for (int i = 0; i < fields.size(); ++i) {
        const FieldText& f = fields[i];
        if (index)
            *index = i;
        if (hasControlChars(f.text))
            return QStringLiteral("“%1”含有不能保存的控制字符，请删除后再保存。").arg(f.label);
        const int n = columnLength(f.table, f.column);
        if (n > 0 && f.text.size() > n)
            return QStringLiteral("“%1”最多可输入 %2 个字，现有 %3 个。").arg(f.label).arg(n).arg(f.text.size());
    }
    if (index)
        *index = -1;
    return QString();
}

void requireFit(const QList<FieldText>& fields)
{
    if (const QString refused = fieldCheckMessage(fields); !refused.isEmpty())
        throw DbError(refused);
}

void requireFit(const QString& table, const QList<QPair<QString, QVariant>>& values, const QHash<QString, QString>& labels)
{
    QList<FieldText> fields;
    for (const auto& [column, value] : values)
        if (value.typeId() == QMetaType::QString)
            fields.append({labels.value(column, column), value.toString(), table, column});
    requireFit(fields);
}
