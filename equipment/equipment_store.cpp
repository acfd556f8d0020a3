/*
 * Reads and writes the equipment register and the tables around it: categories, contractors,
 * monitored items, spare parts, documents and statistics. Edits made at several desks are kept
 * apart by one pattern: open a transaction, hold the row, read it again, compare it with what the
 * desk had read, and only then write and commit. A return before the commit reports the row as
 * gone or changed and writes nothing. Values are checked against column limits and rules before
 * the transaction opens. Large listings go through a row cursor and reused buffers, and hand each
 * row to a callback.
 */
#include "equipment/equipment_store.h"
#include "app/staff_store.h"
#include "equipment/plain_utf8.h"
#include "equipment/spare_part_rules.h"
#include "platform/changed_columns.h"
#include "platform/db.h"
#include "platform/input_limits.h"
#include <QSet>
#include <vector>

namespace equipment {

namespace {
// Builds the marks of an IN list: 3 gives "?,?,?". The caller must bind exactly as many values, in
// the same order.
QString placeholders(int n)
{
    QStringList q;
    for (int i = 0; i < n; ++i)
        q << QStringLiteral("?");
    return q.join(QLatin1Char(','));
}

QVariantList values(const QStringList& texts)
{
    QVariantList out;
    for (const QString& t : texts)
        out << t;
    return out;
}

// The date of a stored time, read from its text where it is one (no date-time made).
QDate storedDate(const RowCursor& r, int c, const char* column, ImpossibleTimes& impossible)
{
    QDate date;
    QTime clock;
    // A readable time gives its date at once. Only text that is neither a time nor Null takes the
    // slower storedTime() path, which gets the column name and `impossible` to report it.
    if (r.storedDateTime(c, date, clock) || r.isNull(c))
        return date;
    return storedTime(r, c, column, impossible).date();
}

// The texts of a row decoded into one buffer kept from row to row: no string is made per text.
// Each reads as RowCursor::text() would hand it.
template <int N> class RowTexts {
public:
    // Decodes columns `cols` of the current row into `out`, valid until the next call.
    void read(const RowCursor& r, const int (&cols)[N], QStringView (&out)[N])
    {
        QByteArrayView bytes[N];
        bool isText[N];
        qsizetype total = 0;
        for (int k = 0; k < N; ++k) {
            isText[k] = r.utf8(cols[k], bytes[k]);
            total += isText[k] ? bytes[k].size() : 0;
        }
        // Grown before any view of this row is taken, because a resize afterwards would leave
        // earlier views pointing at freed memory. The buffer never shrinks, so later rows mostly
        // reuse it.
        if (qsizetype(m_units.size()) < total)
            m_units.resize(size_t(total));
        char16_t* at = m_units.data();
        for (int k = 0; k < N; ++k) {
            qsizetype n = 0;
            if (isText[k] && readPlainUtf8(bytes[k], [&](char16_t u) { at[n++] = u; })) {
                out[k] = QStringView(at, n);
                // Two Chinese characters take 6 bytes but 2 units, so the next text starts 6 units
                // on. The gap does no harm: `total` was counted in bytes as well, so the last text
                // still fits.
                at += bytes[k].size();   // UTF-16 never takes more units than UTF-8 bytes
                continue;
            }
            // Reached for a value that is not text, or text readPlainUtf8() refuses. `at` has not
            // moved, so units already written for the refused text are overwritten by the next
            // column.
            m_other[k] = isText[k] ? QString::fromUtf8(bytes[k]) : r.text(cols[k]);
            out[k] = m_other[k];
        }
    }

private:
    std::vector<char16_t> m_units;
    QString m_other[N];   // texts the buffer does not take
};

// The texts of a row as UTF-8 the way their strings write themselves (QString::toUtf8): the
// stored bytes where they already are that, else decoded and written again. Null reads empty.
template <int N> class RowUtf8 {
public:
    // Columns `cols` of the current row into `out`, valid until the next call.
    void read(const RowCursor& r, const int (&cols)[N], QByteArrayView (&out)[N])
    {
        for (int k = 0; k < N; ++k) {
            QByteArrayView bytes;
            const bool isText = r.utf8(cols[k], bytes);
            // The empty sink throws the decoded units away: only the verdict counts. When it is
            // good, the view points straight at the cursor's own bytes, so it must be used before
            // the cursor moves on.
            if (isText && readPlainUtf8(bytes, [](char16_t) {})) {
                out[k] = bytes;
            } else if (!isText && r.isNull(cols[k])) {
                out[k] = {};
            } else {
                // Each column has its own slot, so rewriting one text leaves the views of the
                // other columns in the same row intact.
                m_other[k] = (isText ? QString::fromUtf8(bytes) : r.text(cols[k])).toUtf8();
                out[k] = m_other[k];
            }
        }
    }

private:
    QByteArray m_other[N];   // texts written again
};

// An invalid date becomes a Null that still carries the date type, not an untyped empty variant.
QVariant nullable(const QDate& d) { return d.isValid() ? QVariant(d) : QVariant(QMetaType(QMetaType::QDate)); }

// Every row of a result, or its first row, as typed values.
template <class T> QList<T> rowsOf(const RecordSet& rs, T (*at)(const RecordSet&, int))
{
    QList<T> out;
    out.reserve(rs.count());
    for (int r = 0; r < rs.count(); ++r)
        out.append(at(rs, r));
    return out;
}
// For lookups by ID, where no row is an ordinary answer: the caller gets nullopt and can report
// the row as gone.
template <class T> std::optional<T> firstOf(const RecordSet& rs, T (*at)(const RecordSet&, int))
{
    return rs.isEmpty() ? std::nullopt : std::optional<T>(at(rs, 0));
}

// Runs `write` on the row of `table` with this ID while it is stored as `asRead` (`find` reads
// it as the desk's load did), the row held from the check to the write.
template <class Row, class Write>
SaveOutcome writeAsRead(Connection& c, const QString& table, const Row& asRead,
                        std::optional<Row> (*find)(Connection&, qint64), Write write)
{
    // The row is held before it is read again, so nobody can change it between the comparison and
    // `write`. Reading first would leave a gap in which another desk's save is overwritten unseen.
    Transaction t(c);
    if (!holdRow(c, table, QStringLiteral("ID"), asRead.id))
        return SaveOutcome::Gone;
    const std::optional<Row> now = find(c, asRead.id);
    if (!now)
        return SaveOutcome::Gone;
    // The whole row is compared, not just the columns about to be written, so a change elsewhere
    // to any field of Row that its comparison covers stops the write.
    if (!(*now == asRead))
        return SaveOutcome::ChangedElsewhere;
    write();
    t.commit();
    return SaveOutcome::Saved;
}
}

// ---- categories

QString categoriesSql(const Connection& c)
{
    // Length before code puts "2" ahead of "10", which plain text order would reverse. Sorting by
    // level first lists upper levels before the ones below. listCategories() reads these columns
    // by position, so their order must stay in step with it.
    return QStringLiteral("SELECT 编号, 名称, 上级编号, 级别, 说明 FROM 设备类别 ORDER BY 级别, ")
        + c.dialect().length(QStringLiteral("编号")) + QStringLiteral(", 编号");
}

QList<Category> listCategories(Connection& c)
{
    RowCursor r = c.rows(categoriesSql(c));
    QList<Category> out;
    while (r.next())
        out.append({r.text(0), r.text(1), r.text(2), int(r.toLongLong(3)), r.text(4)});
    return out;
}

std::optional<Category> findCategory(Connection& c, const QString& code)
{
    const RecordSet rs = c.query(QStringLiteral("SELECT 编号, 名称, 上级编号, 级别, 说明 FROM 设备类别 WHERE 编号 = ?"), {code});
    if (rs.isEmpty())
        return std::nullopt;
    return Category{rs.text(0, 0), rs.text(0, 1), rs.text(0, 2), rs.toInt(0, "级别"), rs.text(0, 4)};
}

namespace {
// Messages about these columns use the names given here, since 编号 and 名称 alone would not say that
// a category is meant.
const QHash<QString, QString>& categoryLabels()
{
    static const QHash<QString, QString> labels{{"编号", "类别编号"}, {"名称", "类别名称"}};
    return labels;
}
}

// An empty parent or remark is stored as Null, not as an empty string, so a top-level category has
// no parent value at all.
void insertCategory(Connection& c, const Category& cat)
{
    const Fields fields{{"编号", cat.code},
                        {"名称", cat.name},
                        {"上级编号", cat.parent.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(cat.parent)},
                        {"级别", cat.level},
                        {"说明", cat.remark.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(cat.remark)}};
    requireFit(QStringLiteral("设备类别"), fields, categoryLabels());
    c.insert(QStringLiteral("设备类别"), fields);
}

// Only name and remark are written; code, parent and level stay as stored. The comparison still
// covers the whole category, so one moved or renamed at another desk in the meantime is reported
// and not overwritten.
SaveOutcome renameCategory(Connection& c, const Category& asRead, const QString& name, const QVariant& remark)
{
    requireFit(QStringLiteral("设备类别"), {{"名称", name}, {"说明", remark}}, categoryLabels());
    Transaction t(c);
    if (!holdRow(c, QStringLiteral("设备类别"), QStringLiteral("编号"), asRead.code))
        return SaveOutcome::Gone;
    const std::optional<Category> now = findCategory(c, asRead.code);
    if (!now)
        return SaveOutcome::Gone;
    if (*now != asRead)
        return SaveOutcome::ChangedElsewhere;
    c.execute(QStringLiteral("UPDATE 设备类别 SET 名称 = ?, 说明 = ? WHERE 编号 = ?"), {name, remark, asRead.code});
    t.commit();
    return SaveOutcome::Saved;
}

int deleteCategory(Connection& c, const QString& code)
{
    return c.execute(QStringLiteral("DELETE FROM 设备类别 WHERE 编号 = ?"), {code});
}

// ---- equipment

const QStringList& cardColumns()
{
    // This list is both what equipmentCard() selects and what updateEquipment() accepts, so a
    // column left out can be neither read nor saved through them. 设备价格 must stay in it, because
    // equipmentCard() looks up its position to replace it.
    static const QStringList cols = {
        "ID", "部门编号", "类型", "编号", "名称", "型号", "规格", "品牌", "主要技术指标", "设备价格", "安放地点",
        "保修截止日期", "使用年限", "保养周期", "保养周期单位", "设备状态", "启用日期", "报废日期", "所属设备编号", "备注",
        "内部编号", "出厂编号", "图纸座标", "制造日期", "购买日期", "数量", "安装费", "使用情况", "建设单位", "安装单位",
        "使用单位", "设备供应商"};
    return cols;
}

QString departmentEquipmentSql(const QString& dept, const QDate& scrappedSince, QVariantList& values)
{
    QString sql = QStringLiteral("SELECT 编号, 名称, 类型, 所属设备编号, 报废日期 FROM 设备 WHERE 部门编号 = ?");
    values = {dept};
    if (scrappedSince.isValid()) {
        // The Null test is needed because a comparison with Null is never true in SQL, and pieces
        // still in use would drop out. The limit is midnight at the start of the day, so a piece
        // scrapped on that very day is still listed.
        sql += QStringLiteral(" AND (报废日期 IS NULL OR 报废日期 >= ?)");
        values << QDateTime(scrappedSince, QTime(0, 0));
    }
    return sql + QStringLiteral(" ORDER BY ID");
}

void readDepartmentEquipment(Connection& c, const QString& dept, const std::function<void(const PieceTexts&)>& each,
                             const QDate& scrappedSince)
{
    QVariantList params;
    const QString sql = departmentEquipmentSql(dept, scrappedSince, params);
    RowCursor r = c.rows(sql, params);
    RowTexts<4> texts;
    static constexpr int columns[4] = {0, 1, 2, 3};
    QStringView read[4];
    // One object is refilled for row after row, and the texts behind it are overwritten by the
    // next read. A callback that wants to keep a row must copy it before returning.
    PieceTexts piece;
    while (r.next()) {
        texts.read(r, columns, read);
        piece.code = read[0];
        piece.name = read[1];
        piece.category = read[2];
        piece.parent = read[3];
        piece.scrapped = !r.isNull(4);
        each(piece);
    }
}

namespace {
// An amount column read with every digit it holds, under its own name.
QString exactAmount(Connection& c, const QString& column)
{
    // The alias gives the expression the plain column name back, so callers can go on reading the
    // value by that name.
    return c.dialect().exactAmount(column) + QStringLiteral(" AS ") + column;
}
}

RecordSet equipmentCard(Connection& c, const QString& code)
{
    QStringList read = cardColumns();
    read.replace(read.indexOf(QStringLiteral("设备价格")), exactAmount(c, QStringLiteral("设备价格")));
    return c.query(QStringLiteral("SELECT ") + read.join(QStringLiteral(", ")) + QStringLiteral(" FROM 设备 WHERE 编号 = ?"), {code});
}

bool equipmentExists(Connection& c, const QString& code)
{
    return c.scalar(QStringLiteral("SELECT COUNT(*) FROM 设备 WHERE 编号 = ?"), {code}).toInt() > 0;
}

namespace {
// Pieces of the register read and held until the transaction ends: a part is added, a piece
// deleted or scrapped only while holding the rows it depends on, so that those writes follow
// one another. (The embedded database holds the whole file from the transaction's start.)
RecordSet lockedPieces(Connection& c, const QString& where, const QVariantList& params)
{
    QString table = QStringLiteral("设备");
    QString tail;
    // Each server has its own way to hold rows while reading: PostgreSQL takes a clause at the end
    // of the query, SQL Server a hint right after the table name. `where` is joined into the
    // statement as it stands, so it must be fixed text with its values in `params`.
    switch (c.dialect().driver()) {
    case DbDriver::Postgres: tail = QStringLiteral(" FOR UPDATE"); break;
    case DbDriver::Odbc: table += QStringLiteral(" WITH (UPDLOCK, ROWLOCK)"); break;
    case DbDriver::Sqlite: break;
    }
    return c.query(QStringLiteral("SELECT 编号, 名称, 类型, 所属设备编号, 设备状态, 报废日期, 部门编号 FROM ") + table
                       + QStringLiteral(" WHERE ") + where + QStringLiteral(" ORDER BY ID") + tail,
                   params);
}

TreeEquipment pieceAt(const RecordSet& rs, int r)
{
    return {rs.text(r, "编号"), rs.text(r, "名称"), rs.text(r, "类型"), rs.text(r, "所属设备编号"),
            !rs.isNull(r, "报废日期"), rs.text(r, "部门编号")};
}

bool isScrapped(const RecordSet& rs, int r)
{
    // Either sign is enough: a scrap date, or the state 报废 with surrounding blanks ignored. A
    // piece marked by its state alone therefore takes no new parts either.
    return !rs.isNull(r, "报废日期") || rs.text(r, "设备状态").trimmed() == QStringLiteral("报废");
}
}

namespace {
// 使用年限 and 保养周期 count years and maintenance periods: never below zero. A value as the
// desk read it (`asRead`) is written back as it was.
void requireNotBelowZero(const Fields& fields, const Fields& asRead = {})
{
    for (const auto& [col, v] : fields) {
        if ((col != QStringLiteral("使用年限") && col != QStringLiteral("保养周期")) || v.isNull() || v.toDouble() >= 0)
            continue;
        // An old negative value must not block a save of other fields: -3 read and -3 written
        // passes, while -3 changed to -2 is refused. On insert `asRead` is empty, so a negative
        // value there is always refused.
        bool asItWas = false;
        for (const auto& [readCol, read] : asRead)
            asItWas = asItWas || (readCol == col && !read.isNull() && read.toDouble() == v.toDouble());
        if (!asItWas)
            throw DbError(col + QStringLiteral("不能为负数"), QString(), DbErrorKind::InputRefused);
    }
}
}

PieceWrite insertEquipment(Connection& c, const Fields& fields)
{
    requireNotBelowZero(fields);
    // The parent is taken from the fields themselves; Null or empty means a top-level piece, which
    // needs no row held.
    QString parent;
    for (const auto& [col, v] : fields)
        if (col == QStringLiteral("所属设备编号") && !v.isNull())
            parent = v.toString();
    requireFit(QStringLiteral("设备"), fields);
    Transaction t(c);
    if (!parent.isEmpty()) {
        // Holding the parent until the commit makes this wait for a delete or scrap of the same
        // piece, or the other way round. Without it a part could be hung under a piece that
        // vanishes between check and insert.
        const RecordSet rs = lockedPieces(c, QStringLiteral("编号 = ?"), {parent});
        if (rs.isEmpty())
            return PieceWrite::ParentGone;
        if (isScrapped(rs, 0))
            return PieceWrite::ParentScrapped;
    }
    c.insert(QStringLiteral("设备"), fields);
    t.commit();
    return PieceWrite::Done;
}

SaveOutcome updateEquipment(Connection& c, const QString& code, const Fields& asRead, const Fields& fields)
{
    requireFit(QStringLiteral("设备"), fields);
    requireNotBelowZero(fields, asRead);
    QStringList sets;
    QVariantList params;
    for (const auto& [col, v] : fields) {
        // Column names come from the card's own list, never from input.
        if (!cardColumns().contains(col))
            throw DbError(QStringLiteral("unknown column ") + col);
        sets << col + QStringLiteral(" = ?");
        params << v;
    }
    // The code goes last because its mark stands in the WHERE clause, after those of the SET list.
    params << code;
    Transaction t(c);
    if (!holdRow(c, QStringLiteral("设备"), QStringLiteral("编号"), code))
        return SaveOutcome::Gone;
    // The row is read through equipmentCard() so that the price comes with the same exact digits
    // as on the card. Only the columns in `asRead` are compared; a change elsewhere to another
    // column does not stop the save.
    const RecordSet now = equipmentCard(c, code);
    if (now.isEmpty())
        return SaveOutcome::Gone;
    for (const auto& [col, v] : asRead)
        if (now.value(0, col) != v)
            return SaveOutcome::ChangedElsewhere;
    // With no fields to write the UPDATE would have an empty SET list, so it is skipped; the
    // checks above still ran, and the result is Saved.
    if (!sets.isEmpty())
        c.execute(QStringLiteral("UPDATE 设备 SET ") + sets.join(QStringLiteral(", ")) + QStringLiteral(" WHERE 编号 = ?"), params);
    t.commit();
    return SaveOutcome::Saved;
}

PieceWrite deleteEquipment(Connection& c, const QString& code, QList<TreeEquipment>* parts)
{
    Transaction t(c);
    // The piece first: a part added elsewhere waits for it, or is already there to be seen.
    if (lockedPieces(c, QStringLiteral("编号 = ?"), {code}).isEmpty())
        return PieceWrite::Gone;
    // A piece with parts is not deleted. The direct parts are appended to `parts`, if given, so
    // the caller can name them; deeper levels are not looked up.
    const RecordSet below = lockedPieces(c, QStringLiteral("所属设备编号 = ?"), {code});
    if (!below.isEmpty()) {
        if (parts)
            for (int r = 0; r < below.count(); ++r)
                parts->append(pieceAt(below, r));
        return PieceWrite::HasParts;
    }
    c.execute(QStringLiteral("DELETE FROM 设备 WHERE 编号 = ?"), {code});
    t.commit();
    return PieceWrite::Done;
}

QList<TreeEquipment> scrapEquipment(Connection& c, const QString& code, bool withParts, const QDate& day)
{
    Transaction t(c);
    const RecordSet self = lockedPieces(c, QStringLiteral("编号 = ?"), {code});
    if (self.isEmpty())
        return {};
    // The list is worklist and result in one. If A has parts B and C, and B has part D, it grows
    // from A to A, B, C, D while the loop walks it.
    QList<TreeEquipment> pieces{pieceAt(self, 0)};
    if (withParts) {
        // Level by level, each piece held before its parts are read; parts of the piece's own
        // department only, and each once however the stored parents run.
        const QString dept = pieces.first().department;
        QSet<QString> seen{code};
        // Walks by index because the body appends to the list, which would invalidate iterators.
        // `seen` starts with the piece's own code, so a chain of parents that leads back to it
        // ends instead of running forever.
        for (qsizetype i = 0; i < pieces.size(); ++i) {
            const RecordSet below =
                lockedPieces(c, QStringLiteral("所属设备编号 = ? AND 部门编号 = ?"), {pieces[i].code, dept});
            for (int r = 0; r < below.count(); ++r) {
                const TreeEquipment part = pieceAt(below, r);
                if (!seen.contains(part.code)) {
                    seen.insert(part.code);
                    pieces.append(part);
                }
            }
        }
    }
    // All updates share the transaction, so the piece and its parts are scrapped together or not
    // at all. The returned entries are marked as well, so they show the new state without another
    // read.
    for (TreeEquipment& p : pieces) {
        c.execute(QStringLiteral("UPDATE 设备 SET 报废日期 = ?, 设备状态 = '报废' WHERE 编号 = ?"),
                  {QDateTime(day, QTime(0, 0)), p.code});
        p.scrapped = true;
    }
    t.commit();
    return pieces;
}

int unscrapEquipment(Connection& c, const QString& code)
{
    // Date and state are reset together, because isScrapped() takes either one as a sign. Only
    // this piece is restored; its parts keep their own dates.
    return c.execute(QStringLiteral("UPDATE 设备 SET 报废日期 = NULL, 设备状态 = '正常' WHERE 编号 = ?"), {code});
}

bool hasSpecialRight(Connection& c, const QString& type, const QString& dept, const QString& post)
{
    return StaffStore::hasSpecialRight(c, type, dept, post);
}

// ---- contractors

namespace {
QString contractorSelect(Connection& c)
{
    return QStringLiteral("SELECT ID, 设备编号, 保养单位, 联系方法, 联系人, 开始日期, 结束日期, 合同编号, ")
           + exactAmount(c, QStringLiteral("保养费用")) + QStringLiteral(", 备注 FROM 设备保养单位");
}

Contractor contractorAt(const RecordSet& rs, int r)
{
    Contractor k;
    k.id = rs.value(r, "ID").toLongLong();
    k.equipment = rs.text(r, "设备编号");
    k.name = rs.text(r, "保养单位");
    // Each date is kept in three forms: the raw value for an unchanged write-back, the stored
    // time, and the bare day that the boxes edit. contractorFields() needs all three to tell
    // whether the day was changed.
    k.startAsRead = rs.value(r, "开始日期");
    k.endAsRead = rs.value(r, "结束日期");
    k.storedStart = storedTime(k.startAsRead, "开始日期", k.impossibleTimes);
    k.storedEnd = storedTime(k.endAsRead, "结束日期", k.impossibleTimes);
    k.start = k.storedStart.date();
    k.end = k.storedEnd.date();
    k.contact = rs.value(r, "联系方法");
    k.person = rs.value(r, "联系人");
    k.contract = rs.value(r, "合同编号");
    k.cost = rs.value(r, "保养费用");
    k.remark = rs.value(r, "备注");
    return k;
}

const QString kContractors = QStringLiteral("设备保养单位");

// The columns an engagement writes, in the order of the update, each held to its column.
Fields contractorFields(const Contractor& k)
{
    // A day left as it was is written as it was read: its time, and the text another program
    // wrote ("T", milliseconds, a zone).
    const auto day = [](const QDate& d, const QDateTime& stored, const QVariant& read) {
        // For a start stored on the 5th at 14:30, a box still showing the 5th writes the raw value
        // back and keeps 14:30; changed to the 6th, it writes the bare date. A new engagement has
        // no stored time, so its date is written as typed.
        return stored.isValid() && stored.date() == d ? read : nullable(d);
    };
    const Fields fields{{"保养单位", k.name},
                        {"开始日期", day(k.start, k.storedStart, k.startAsRead)},
                        {"结束日期", day(k.end, k.storedEnd, k.endAsRead)},
                        {"联系方法", k.contact}, {"联系人", k.person},           {"合同编号", k.contract},
                        {"保养费用", k.cost},    {"备注", k.remark}};
    requireFit(kContractors, fields);
    return fields;
}
}

QList<Contractor> listContractors(Connection& c, const QString& equipmentCode)
{
    return rowsOf(c.query(contractorSelect(c) + QStringLiteral(" WHERE 设备编号 = ? ORDER BY ID"), {equipmentCode}),
                  contractorAt);
}

std::optional<Contractor> findContractor(Connection& c, qint64 id)
{
    return firstOf(c.query(contractorSelect(c) + QStringLiteral(" WHERE ID = ?"), {id}), contractorAt);
}

qint64 insertContractor(Connection& c, const Contractor& k)
{
    // The piece's code is set on insert only. It is not among contractorFields(), so an update
    // cannot move an engagement to another piece.
    Fields fields{{"设备编号", k.equipment}};
    fields += contractorFields(k);
    return c.insert(kContractors, fields);
}

SaveOutcome updateContractor(Connection& c, const Contractor& asRead, const Contractor& k)
{
    QVariantList v;
    // The values are bound by position, so the order in contractorFields() must match the SET list
    // below, with the ID last. Building them here also runs the column checks before the
    // transaction opens.
    for (const auto& [column, value] : contractorFields(k))
        v << value;
    v << asRead.id;
    return writeAsRead(c, kContractors, asRead, findContractor, [&] {
        c.execute(QStringLiteral("UPDATE 设备保养单位 SET 保养单位 = ?, 开始日期 = ?, 结束日期 = ?, 联系方法 = ?, 联系人 = ?,"
                                 " 合同编号 = ?, 保养费用 = ?, 备注 = ? WHERE ID = ?"),
                  v);
    });
}

SaveOutcome deleteContractor(Connection& c, const Contractor& asRead)
{
    return writeAsRead(c, kContractors, asRead, findContractor,
                       [&] { c.execute(QStringLiteral("DELETE FROM 设备保养单位 WHERE ID = ?"), {asRead.id}); });
}

// ---- monitored items

namespace {
const QString kItemSelect = QStringLiteral("SELECT ID, 设备编号, 监控项目, 标准值, 说明, 数据类型 FROM 设备监控项目");

MonitoredItem itemAt(const RecordSet& rs, int r)
{
    // Name, standard value, remark and type stay variants so that Null remains distinct from an
    // empty text; labelText() depends on that for the name and the type.
    return {rs.value(r, "ID").toLongLong(), rs.text(r, "设备编号"), rs.value(r, "监控项目"), rs.value(r, "标准值"),
            rs.value(r, "说明"), rs.value(r, "数据类型")};
}
}

QList<MonitoredItem> listMonitoredItems(Connection& c, const QString& equipmentCode)
{
    return rowsOf(c.query(kItemSelect + QStringLiteral(" WHERE 设备编号 = ? ORDER BY ID"), {equipmentCode}), itemAt);
}

std::optional<MonitoredItem> findMonitoredItem(Connection& c, qint64 id)
{
    return firstOf(c.query(kItemSelect + QStringLiteral(" WHERE ID = ?"), {id}), itemAt);
}

namespace {
Fields itemFields(const MonitoredItem& m)
{
    return {{"设备编号", m.equipment}, {"监控项目", m.name}, {"标准值", m.standard}, {"说明", m.remark}, {"数据类型", m.type}};
}
}

qint64 insertMonitoredItem(Connection& c, const MonitoredItem& m)
{
    const Fields fields = itemFields(m);
    requireFit(QStringLiteral("设备监控项目"), fields);
    return c.insert(QStringLiteral("设备监控项目"), fields);
}

SaveOutcome updateMonitoredItem(Connection& c, const MonitoredItem& asRead, const MonitoredItem& m)
{
    // itemFields() serves only the check here; the UPDATE lists its columns and values itself. A
    // new column has to be added in both places and in the select.
    requireFit(QStringLiteral("设备监控项目"), itemFields(m));
    return writeAsRead(c, QStringLiteral("设备监控项目"), asRead, findMonitoredItem, [&] {
        c.execute(QStringLiteral("UPDATE 设备监控项目 SET 设备编号 = ?, 监控项目 = ?, 标准值 = ?, 说明 = ?, 数据类型 = ? WHERE ID = ?"),
                  {m.equipment, m.name, m.standard, m.remark, m.type, asRead.id});
    });
}

SaveOutcome deleteMonitoredItem(Connection& c, const MonitoredItem& asRead)
{
    return writeAsRead(c, QStringLiteral("设备监控项目"), asRead, findMonitoredItem,
                       [&] { c.execute(QStringLiteral("DELETE FROM 设备监控项目 WHERE ID = ?"), {asRead.id}); });
}

// ---- spare parts and documents

const Register& spareParts()
{
    static const Register r{QStringLiteral("设备备品备件"),
                            {"名称", "规格型号", "数量", "单价", "金额", "生产厂家", "存放地点", "保管人", "备注"},
                            [](const QStringList& values, const QStringList* asRead) {
                                return spareparts::refusal(values, asRead).message;
                            }};
    return r;
}

const Register& documents()
{
    // No rule is given, so requireRegisterRule() returns at once for documents and only the column
    // limits apply.
    static const Register r{QStringLiteral("设备资料档案"), {"名称", "数量", "单位", "存放地点", "保管人", "备注"}};
    return r;
}

namespace {
QString registerSelect(const Register& r)
{
    // ID comes after the register's own columns, so that positions 0 to n-1 match `columns`, which
    // holdRegisterRow() relies on when it compares by index.
    return QStringLiteral("SELECT ") + r.columns.join(QStringLiteral(", ")) + QStringLiteral(", ID FROM ") + r.table;
}

// Holds the department's row `id` and tells whether its columns read `asRead` as listRegister()
// hands them.
SaveOutcome holdRegisterRow(Connection& c, const Register& r, qint64 id, const QStringList& asRead, const QString& dept)
{
    if (!holdRow(c, r.table, QStringLiteral("ID"), id))
        return SaveOutcome::Gone;
    // The department is part of the lookup, so a row that belongs to another department counts as
    // Gone even though its ID exists.
    const RecordSet now = c.query(registerSelect(r) + QStringLiteral(" WHERE ID = ? AND 部门编号 = ?"), {id, dept});
    if (now.isEmpty())
        return SaveOutcome::Gone;
    for (int col = 0; col < r.columns.size(); ++col)
        if (now.text(0, col) != asRead.value(col))
            return SaveOutcome::ChangedElsewhere;
    // Saved means here only that the row is held and unchanged; the caller still has to write and
    // commit.
    return SaveOutcome::Saved;
}
}

namespace {
void requireRegisterRule(const Register& r, const QVariantList& values, const QStringList* asRead)
{
    if (!r.refusal)
        return;
    QStringList texts;
    // The rule works on texts, so each value is turned into its string and a Null arrives as an
    // empty one.
    for (const QVariant& v : values)
        texts << v.toString();
    if (const QString refused = r.refusal(texts, asRead); !refused.isEmpty())
        throw DbError(refused, QString(), DbErrorKind::InputRefused);
}
}

RecordSet listRegister(Connection& c, const Register& r, const QString& dept, const QString& equipmentCode)
{
    return c.query(registerSelect(r) + QStringLiteral(" WHERE 部门编号 = ? AND 设备编号 = ? ORDER BY ID"), {dept, equipmentCode});
}

qint64 insertRegisterRow(Connection& c, const Register& r, const QString& dept, const QString& equipmentCode,
                         const QVariantList& values)
{
    Fields f{{"部门编号", dept}, {"设备编号", equipmentCode}};
    // Values are matched to columns by position; value(i) keeps a list that is too short from
    // being read past its end.
    for (int i = 0; i < r.columns.size(); ++i)
        f.append({r.columns[i], values.value(i)});
    requireFit(r.table, f);
    requireRegisterRule(r, values, nullptr);
    return c.insert(r.table, f);
}

SaveOutcome updateRegisterRow(Connection& c, const Register& r, qint64 id, const QStringList& asRead, const QString& dept,
                              const QString& equipmentCode, const QVariantList& values)
{
    // A value as it was read is not written again: the column keeps what is stored (a Null, a
    // number in the form another program wrote it).
    ChangedColumns set;
    set.always(QStringLiteral("设备编号"), equipmentCode);
    Fields typed;
    for (int i = 0; i < r.columns.size(); ++i) {
        const QVariant v = values.value(i);
        // Old and new are compared as text, the form in which listRegister() results reach the
        // desk. All values still go into `typed`, so the checks below cover unchanged ones too.
        set.change(r.columns[i], asRead.value(i), v.toString(), v);
        typed.append({r.columns[i], v});
    }
    requireFit(r.table, typed);
    requireRegisterRule(r, values, &asRead);
    Transaction t(c);
    // Must come inside the transaction and before the UPDATE, since the row is held only until the
    // transaction ends.
    if (const SaveOutcome held = holdRegisterRow(c, r, id, asRead, dept); held != SaveOutcome::Saved)
        return held;
    c.execute(QStringLiteral("UPDATE ") + r.table + QStringLiteral(" SET ") + set.sql() + QStringLiteral(" WHERE ID = ? AND 部门编号 = ?"),
              set.values({id, dept}));
    t.commit();
    return SaveOutcome::Saved;
}

SaveOutcome deleteRegisterRow(Connection& c, const Register& r, qint64 id, const QStringList& asRead, const QString& dept)
{
    Transaction t(c);
    if (const SaveOutcome held = holdRegisterRow(c, r, id, asRead, dept); held != SaveOutcome::Saved)
        return held;
    c.execute(QStringLiteral("DELETE FROM ") + r.table + QStringLiteral(" WHERE ID = ? AND 部门编号 = ?"), {id, dept});
    t.commit();
    return SaveOutcome::Saved;
}

int storeDocumentFile(Connection& c, qint64 id, const QString& dept, const QString& fileName, const QByteArray& bytes)
{
    requireFit({{QStringLiteral("文件名"), fileName, QStringLiteral("设备资料档案"), QStringLiteral("文件名")}});
    // Name and content go in one statement, so a stored file never carries the name of another.
    // The department in the WHERE clause leaves rows of other departments untouched.
    return c.execute(QStringLiteral("UPDATE 设备资料档案 SET 文件名 = ?, 文件 = ? WHERE ID = ? AND 部门编号 = ?"),
                     {fileName, bytes, id, dept});
}

StoredFile fetchDocumentFile(Connection& c, qint64 id, const QString& dept)
{
    const RecordSet rs = c.query(QStringLiteral("SELECT 文件名, 文件 FROM 设备资料档案 WHERE ID = ? AND 部门编号 = ?"), {id, dept});
    // A row that is not there and a row without a file give the same empty result.
    if (rs.isEmpty() || rs.value(0, 1).isNull())
        return {};
    const QVariant v = rs.value(0, 1);
    // A file the demo script wrote as text comes back as text.
    const QByteArray bytes = v.typeId() == QMetaType::QString ? v.toString().toUtf8() : v.toByteArray();
    return {rs.text(0, 0), bytes, true};
}

// ---- label text

QString labelText(const QString& deptCode, const QString& equipmentCode, const QString& equipmentName,
                  const QList<MonitoredItem>& items)
{
    static const QString crlf = QStringLiteral("\r\n");
    // The label is read line by line, so a line break inside a name would split its entry in two;
    // it is removed from the codes and names passed through here.
    auto clean = [](QString s) { return s.remove(crlf); };
    QString t = QStringLiteral("设备巡检") + crlf + QStringLiteral("管理处编号:") + deptCode + crlf
                + QStringLiteral("设备编号:") + clean(equipmentCode) + crlf + QStringLiteral("设备名称:")
                + clean(equipmentName) + crlf + QStringLiteral("//") + crlf;
    for (const MonitoredItem& m : items) {
        // An item with a Null name gets no line. A Null type is written as String: an item 温度
        // without a type gives "温度|String".
        if (m.name.isNull())
            continue;
        const QString type = m.type.isNull() ? QStringLiteral("String") : m.type.toString();
        t += clean(m.name.toString()) + QLatin1Char('|') + type + crlf;
    }
    return t;
}

// ---- statistics

QStringList equipmentNames(Connection& c, const QString& contains)
{
    QString sql = QStringLiteral("SELECT 名称 FROM 设备 WHERE 名称 IS NOT NULL");
    QVariantList params;
    if (!contains.isEmpty()) {
        QString pattern = contains;
        // The backslash must be doubled first, or the ones added for % and _ would be doubled in
        // turn. The input 50%_a becomes %50\%\_a% and matches only names that contain exactly
        // those characters.
        pattern.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('%'), QStringLiteral("\\%"))
            .replace(QLatin1Char('_'), QStringLiteral("\\_"));
        sql += QStringLiteral(" AND 名称 LIKE ? ESCAPE '\\'");
        params << QStringLiteral("%") + pattern + QStringLiteral("%");
    }
    sql += QStringLiteral(" GROUP BY 名称 ORDER BY 名称");
    const RecordSet rs = c.query(sql, params);
    QStringList out;
    for (int r = 0; r < rs.count(); ++r)
        out << rs.text(r, 0);
    return out;
}

QStringList equipmentStates(Connection& c)
{
    const RecordSet rs = c.query(QStringLiteral("SELECT 设备状态 FROM 设备 WHERE 设备状态 IS NOT NULL GROUP BY 设备状态 ORDER BY 设备状态"));
    QStringList out;
    for (int r = 0; r < rs.count(); ++r)
        out << rs.text(r, 0);
    return out;
}

void statistics(Connection& c, const StatisticsFilter& f, const std::function<void(const StatisticsRow&)>& each)
{
    QString sql = QStringLiteral(
        "SELECT SL.名称 AS 设备类型, SB.编号, SB.名称, SB.型号, SB.规格, SB.品牌, SB.主要技术指标, SB.安放地点, SB.启用日期,"
        " SB.保修截止日期, SB.使用年限, SB.保养周期, SB.保养周期单位, SB.设备状态, SB.设备供应商"
        " FROM 设备 SB INNER JOIN 设备类别 SL ON SB.类型 = SL.编号 WHERE SB.部门编号 IN (");
    sql += placeholders(f.departments.size()) + QLatin1Char(')');
    QVariantList params = values(f.departments);
    // Adds marks and values in the same step, which keeps the bound values in the order of the
    // marks. A filter that is not set adds no condition. `column` is joined into the SQL, so it
    // must be a fixed name.
    auto condition = [&](const char* column, const std::optional<QStringList>& list) {
        if (!list)
            return;
        sql += QStringLiteral(" AND ") + QString::fromUtf8(column) + QStringLiteral(" IN (") + placeholders(list->size())
               + QLatin1Char(')');
        params << values(*list);
    };
    condition("SB.类型", f.categories);
    condition("SB.名称", f.names);
    condition("SB.设备状态", f.states);
    sql += QStringLiteral(" ORDER BY SB.ID");
    RowCursor r = c.rows(sql, params);
    // One row filled anew each time with the bytes of the row read.
    RowUtf8<13> texts;
    // Columns 8 and 9 are the two dates and are read separately, so the texts after them shift:
    // read[8] is column 10, the service life, and read[12] is column 14, the supplier.
    static constexpr int columns[13] = {0, 1, 2, 3, 4, 5, 6, 7, 10, 11, 12, 13, 14};
    QByteArrayView read[13];
    StatisticsRow row;
    while (r.next()) {
        texts.read(r, columns, read);
        row.category = read[0];
        row.code = read[1];
        row.name = read[2];
        row.model = read[3];
        row.spec = read[4];
        row.brand = read[5];
        row.indicators = read[6];
        row.location = read[7];
        // The row object is reused, so without this clear the impossible dates of earlier rows
        // would be reported for this one as well.
        row.impossibleTimes.clear();
        row.started = storedDate(r, 8, "启用日期", row.impossibleTimes);
        row.warranty = storedDate(r, 9, "保修截止日期", row.impossibleTimes);
        row.serviceLife = read[8];
        row.serviceCycle = read[9];
        row.cycleUnit = read[10];
        row.state = read[11];
        row.supplier = read[12];
        // The row's texts are valid only during this call; the next read replaces them.
        each(row);
    }
}

}
