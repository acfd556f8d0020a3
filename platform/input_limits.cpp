#include "platform/input_limits.h"
#include "platform/box_notice.h"
#include "platform/db.h"
#include <QAbstractSpinBox>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <memory>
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
// `part` of a one-line box's text as one line: each run of line breaks and tabs becomes a blank,
// but at the start or the end of the whole text (nothing `before` or `after` it) it goes.
QString partAsOneLine(const QString& part, bool before, bool after)
{
    if (!part.contains(QChar('\n')) && !part.contains(QChar('\r')) && !part.contains(QChar('\t')))
        return part;
    // A tab (a pasted row of a sheet) parts words as a line break does.
    static const QRegularExpression lead(QStringLiteral("^[\\r\\n\\t]+"));
    static const QRegularExpression trail(QStringLiteral("[\\r\\n\\t]+$"));
    static const QRegularExpression inner(QStringLiteral("[\\r\\n\\t]+"));
    QString out = part;
    if (!before)
        out.remove(lead);
    if (!after)
        out.remove(trail);
    out.replace(inner, QStringLiteral(" "));
    return out;
}
}

QString asOneLine(const QString& text) { return partAsOneLine(text, false, false); }

bool columnHoldsLines(const QString& table, const QString& column)
{
    // The columns a box of several lines fills; the check of every window's boxes fails on a
    // multi-line box held to a column missing here.
    static const QSet<QString> lines = [] {
        QSet<QString> s;
        for (const auto& [t, c] : std::initializer_list<std::pair<const char*, const char*>>{
                 {"PG派工单", "报修内容"},
                 {"PG派工单", "故障现象"},
                 {"PG派工单", "维修情况"},
                 {"PG派工单", "材料消耗"},
                 {"PG派工单", "建议"},
                 {"PG派工单", "确认情况"},
                 {"PG维修回访记录", "意见"},
                 {"PG回访内容", "说明"},
                 {"维修项目类别", "说明"},
                 {"零星工程立项记录", "备注"},
                 {"零星工程立项记录", "工程撤销原因"},
                 {"零星工程立项记录", "工程介绍"},
                 {"零星工程立项记录", "出资方要求"},
                 {"检查记录", "异常处理内容"},
                 {"零星工程开工通知", "备注"},
                 {"零星工程开工通知", "回执备注"},
                 {"合同信息", "主要条款"},
                 {"零星工程检查内容", "作业指导"},
                 {"零星工程检查内容", "指标参数"},
                 {"设备年度养护计划详细", "内容"},
                 {"设备养护计划审批", "审批意见"},
                 {"设备运行记录", "状态说明"},
                 {"设备类别", "说明"},
                 {"零星工程二维码标签", "项目"},
                 {"零星工程立项记录", "业委会要求"},
                 {"零星工程确认单", "约定"},
                 {"零星工程审批表", "审批意见"},
                 {"设备", "主要技术指标"},
                 {"设备", "备注"},
             })
            s.insert(key(QString::fromUtf8(t), QString::fromUtf8(c)));
        return s;
    }();
    return lines.contains(key(table, column));
}

namespace {
int characters(const QString& text)
{
    int n = 0;
    for (qsizetype i = 0; i < text.size(); ++i, ++n)
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
    return n;
}
}

int storedLength(const QString& text, DbDriver driver) { return driver == DbDriver::Odbc ? int(text.size()) : characters(text); }
int storedLength(const QString& text) { return storedLength(text, gConn.dialect().driver()); }

QString lengthMessage(const QString& label, int limit, int length)
{
    return QStringLiteral("“%1”最多可输入 %2 个字，现有 %3 个。").arg(label.trimmed()).arg(limit).arg(length);
}

QString tooLongMessage(const QString& label, int limit, const QString& text, DbDriver driver)
{
    if (limit <= 0 || storedLength(text, driver) <= limit)
        return {};
    const int shown = characters(text), doubled = int(text.size()) - shown;
    if (driver != DbDriver::Odbc || doubled == 0)
        return lengthMessage(label, limit, shown);
    return QStringLiteral("“%1”最多可输入 %2 个字，现有 %3 个（其中 %4 个字各占两个字的位置）。")
        .arg(label.trimmed())
        .arg(limit)
        .arg(shown)
        .arg(doubled);
}

QString tooLongMessage(const QString& label, int limit, const QString& text)
{
    return tooLongMessage(label, limit, text, gConn.dialect().driver());
}

namespace {
// Set on a box once its text is watched, so that a second rule does not watch it again.
const char* const kWatched = "veltraneDropsControlChars";
const char* const kLimit = "veltraneColumnLimit";
// The field's name in the box's messages, and the column it is held to.
const char* const kLabel = "veltraneFieldName";
const char* const kColumn = "veltraneColumn";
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

// A user's edit left the box with more than its column takes: told beside the box (never a
// message box, which would take the keys typed next) at every edit that leaves it too long, a
// paste or drop of the same text again included; the text stays whole for the user to shorten,
// and the save refuses it until then.
void tellIfTooLong(QWidget* box, const QString& text)
{
    if (const QString m = tooLongMessage(box->property(kLabel).toString(), box->property(kLimit).toInt(), text); !m.isEmpty())
        showBoxNotice(box, m);
}

// What a one-line box keeps of an edit that turned `before` into `now`, `cursor` (in `now`) moved
// to its place in it. Only the part the edit put in is made one line: a line break or tab that was
// there already (a stored CR LF the box shows as a blank) is written back as it was read. Control
// characters go wherever they stand, as no column takes them.
QString keptOfEdit(const QString& before, const QString& now, int& cursor)
{
    const qsizetype n = now.size(), b = before.size();
    // A key or a paste leaves the cursor behind what it put in: what follows was there before.
    // Another edit (an undo) is told by the longest end the two texts share.
    qsizetype tail = std::clamp<qsizetype>(n - cursor, 0, n);
    if (tail > b || QStringView(now).right(tail) != QStringView(before).right(tail))
        for (tail = 0; tail < std::min(n, b) && now[n - 1 - tail] == before[b - 1 - tail];)
            ++tail;
    qsizetype head = 0;
    while (head < std::min(n, b) - tail && now[head] == before[head])
        ++head;
    const QString put = now.mid(head, n - tail - head);
    const QString line = partAsOneLine(put, head > 0, tail > 0);
    qsizetype at = cursor;
    if (at >= n - tail)
        at -= put.size() - line.size();
    else if (at > head)
        at = head + std::min(at - head, line.size());
    const QString kept = now.left(head) + line + now.right(tail);
    at -= std::count_if(kept.begin(), kept.begin() + std::clamp<qsizetype>(at, 0, kept.size()), isBadControl);
    cursor = int(at);
    return withoutControlChars(kept);
}

void watchLine(QLineEdit* box)
{
    if (!firstWatch(box))
        return;
    // The text as it stood before each edit: textEdited comes before textChanged.
    auto before = std::make_shared<QString>(box->text());
    QObject::connect(box, &QLineEdit::textChanged, box, [box, before] { *before = box->text(); });
    QObject::connect(box, &QLineEdit::textEdited, box, [box, before](const QString& t) {
        int pos = box->cursorPosition();
        const QString kept = keptOfEdit(*before, t, pos);
        if (kept != t) {
            box->setText(kept);
            box->setCursorPosition(std::clamp<int>(pos, 0, kept.size()));
        }
        tellIfTooLong(box, kept);
    });
}

void watchText(QPlainTextEdit* box)
{
    if (!firstWatch(box))
        return;
    QObject::connect(box, &QPlainTextEdit::textChanged, box, [box] {
        const QString t = box->toPlainText();
        // Filling a box clears its undo steps; a user's edit leaves one.
        const bool typed = box->document()->isUndoAvailable();
        const QString clean = withoutControlChars(t);
        if (clean != t) {
            const int pos = box->textCursor().position() - int(t.size() - clean.size());
            box->setPlainText(clean);
            QTextCursor c = box->textCursor();
            c.setPosition(std::clamp<int>(pos, 0, clean.size()));
            box->setTextCursor(c);
        }
        if (typed)
            tellIfTooLong(box, clean);
    });
}

void holdTo(QWidget* box, const QString& table, const QString& column, const QString& label)
{
    box->setProperty(kLimit, columnLength(table, column));
    box->setProperty(kLabel, label);
    box->setProperty(kHeld, isColumn(table, column));
    box->setProperty(kColumn, isColumn(table, column) ? table + '.' + column : QString());
}
}

void limitToColumn(QLineEdit* box, const QString& table, const QString& column, const QString& label)
{
    holdTo(box, table, column, label);
    watchLine(box);
}

void limitToLength(QLineEdit* box, int length, const QString& label)
{
    box->setProperty(kLimit, length);
    box->setProperty(kLabel, label);
    box->setProperty(kHeld, true);
    watchLine(box);
}

void setColumnSize(QLineEdit* box, const QString& table, const QString& column, const QString& label)
{
    box->setProperty(kLimit, columnLength(table, column));
    box->setProperty(kLabel, label);
}

int boxLimit(const QWidget* box) { return box->property(kLimit).toInt(); }
QString boxFieldName(const QWidget* box) { return box->property(kLabel).toString(); }
QString boxColumn(const QWidget* box) { return box->property(kColumn).toString(); }

void dropControlChars(QLineEdit* box)
{
    box->setProperty(kNoColumn, true);
    watchLine(box);
}

void limitToColumn(QPlainTextEdit* box, const QString& table, const QString& column, const QString& label)
{
    holdTo(box, table, column, label);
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
            return QStringLiteral("“%1”含有不能保存的控制字符，请删除后再保存。").arg(f.label.trimmed());
        if (const QString m = tooLongMessage(f.label, columnLength(f.table, f.column), f.text); !m.isEmpty())
            return m;
    }
    if (index)
        *index = -1;
    return QString();
}

void requireFit(const QList<FieldText>& fields)
{
    if (const QString refused = fieldCheckMessage(fields); !refused.isEmpty())
        throw DbError(refused, QString(), DbErrorKind::InputRefused);
}

void requireFit(const QString& table, const QList<QPair<QString, QVariant>>& values, const QHash<QString, QString>& labels)
{
    QList<FieldText> fields;
    for (const auto& [column, value] : values)
        if (value.typeId() == QMetaType::QString)
            fields.append({labels.value(column, column), value.toString(), table, column});
    requireFit(fields);
}
