/*
 * Reads and writes the questionnaire in its two tables, one row for each question and one for each
 * option that points to it. Reads turn the rows into Question values with nested options. Changes
 * and deletions of stored rows hand saveAsRead the value the caller once read, a function that
 * reads it again in the same shape, and the write itself. The caller therefore has to keep what it
 * read and pass it back unchanged.
 */
#include "repair/followup/questionnaire_store.h"
#include "platform/input_limits.h"

namespace questionnaire {

// The outer join gives one row per option, and a single row for a question without options. The
// sort keeps a question's rows together, so comparing with the last one appended is enough:
// question 1 with options 5 and 6 and question 2 with none come as three rows and make two
// questions.
QList<Question> load(Connection& c)
{
    const RecordSet rs = c.query(
        "SELECT PG回访内容.ID, PG回访内容.内容, PG回访内容.说明, PG回访内容选项.ID AS 选项ID, PG回访内容选项.选项"
        " FROM PG回访内容 LEFT OUTER JOIN PG回访内容选项 ON PG回访内容.ID = PG回访内容选项.内容ID"
        " ORDER BY PG回访内容.ID, PG回访内容选项.ID");
    QList<Question> out;
    for (int i = 0; i < rs.count(); ++i) {
        const qint64 id = rs.value(i, "ID").toLongLong();
        if (out.isEmpty() || out.last().id != id)
            out.append({id, rs.text(i, "内容"), rs.text(i, "说明"), {}});
        // For a question without options the join fills these columns with Null. Skipping them
        // leaves its list empty, which is what marks a free-text question.
        if (!rs.isNull(i, "选项"))
            out.last().options.append({rs.value(i, "选项ID").toLongLong(), rs.text(i, "选项")});
    }
    return out;
}

// Sorted by ID like load(), because two option lists are equal only when their options stand in
// the same order.
QList<Option> optionsOf(Connection& c, qint64 questionId)
{
    const RecordSet rs = c.query("SELECT ID, 选项 FROM PG回访内容选项 WHERE 内容ID = ? ORDER BY ID", {questionId});
    QList<Option> out;
    for (int i = 0; i < rs.count(); ++i)
        out.append({rs.value(i, "ID").toLongLong(), rs.text(i, "选项")});
    return out;
}

std::optional<Question> question(Connection& c, qint64 id)
{
    const RecordSet rs = c.query("SELECT ID, 内容, 说明 FROM PG回访内容 WHERE ID = ?", {id});
    if (rs.count() == 0)
        return std::nullopt;
    return Question{id, rs.text(0, "内容"), rs.text(0, "说明"), optionsOf(c, id)};
}

namespace {
std::optional<Option> optionNow(Connection& c, qint64 id)
{
    const RecordSet rs = c.query("SELECT ID, 选项 FROM PG回访内容选项 WHERE ID = ?", {id});
    if (rs.count() == 0)
        return std::nullopt;
    return Option{id, rs.text(0, "选项")};
}
}

// The option texts are checked before anything is written. Options absent from `q` stay stored,
// since removeOption() is what deletes a single one.
DeskSave save(Connection& c, const Question& read, Question& q)
{
    QList<FieldText> texts;
    for (const Option& o : q.options)
        texts << FieldText{QStringLiteral("选项"), o.text, QStringLiteral("PG回访内容选项"), QStringLiteral("选项")};
    requireFit(texts);
    const QVariant guide = q.guide.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(q.guide);
    // Needs q.id, so a new question must be inserted first. Options {5, "a"} and {0, "b"} give one
    // update and one insert, whose ID goes back into `q`. The question's ID in the update keeps an
    // option of another question from being changed.
    const auto writeOptions = [&] {
        for (Option& o : q.options) {
            if (o.id == 0)
                o.id = c.insert("PG回访内容选项", {{"内容ID", q.id}, {"选项", o.text}});
            else
                c.execute("UPDATE PG回访内容选项 SET 选项 = ? WHERE ID = ? AND 内容ID = ?", {o.text, o.id, q.id});
        }
        return true;
    };
    if (q.id == 0) {
        Transaction t(c);
        q.id = c.insert("PG回访内容", {{"内容", q.text}, {"说明", guide}});
        writeOptions();
        t.commit();
        return DeskSave::Saved;
    }
    // The comparison covers text, guide and options, so an option added at another desk also stops
    // this write.
    return saveAsRead<Question>(c, "PG回访内容", "ID", q.id, read, [&] { return question(c, q.id); }, [&] {
        c.execute("UPDATE PG回访内容 SET 内容 = ?, 说明 = ? WHERE ID = ?", {q.text, guide, q.id});
        return writeOptions();
    });
}

DeskSave remove(Connection& c, const Question& read)
{
    // The options go first, so none is left pointing to a question already deleted.
    return saveAsRead<Question>(c, "PG回访内容", "ID", read.id, read, [&] { return question(c, read.id); }, [&] {
        c.execute("DELETE FROM PG回访内容选项 WHERE 内容ID = ?", {read.id});
        c.execute("DELETE FROM PG回访内容 WHERE ID = ?", {read.id});
        return true;
    });
}

DeskSave removeOption(Connection& c, const Option& read)
{
    // Only this option is compared; a change to the question's text or to its other options
    // doesn't stop the deletion.
    return saveAsRead<Option>(c, "PG回访内容选项", "ID", read.id, read, [&] { return optionNow(c, read.id); }, [&] {
        c.execute("DELETE FROM PG回访内容选项 WHERE ID = ?", {read.id});
        return true;
    });
}

}
