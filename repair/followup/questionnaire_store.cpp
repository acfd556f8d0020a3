#include "repair/followup/questionnaire_store.h"
#include "platform/input_limits.h"

namespace questionnaire {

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
        if (!rs.isNull(i, "选项"))
            out.last().options.append({rs.value(i, "选项ID").toLongLong(), rs.text(i, "选项")});
    }
    return out;
}

QList<Option> optionsOf(Connection& c, qint64 questionId)
{
    const RecordSet rs = c.query("SELECT ID, 选项 FROM PG回访内容选项 WHERE 内容ID = ? ORDER BY ID", {questionId});
    QList<Option> out;
    for (int i = 0; i < rs.count(); ++i)
        out.append({rs.value(i, "ID").toLongLong(), rs.text(i, "选项")});
    return out;
}

Question save(Connection& c, const Question& q)
{
    Question saved = q;
    QList<FieldText> texts;
    for (const Option& o : q.options)
        texts << FieldText{QStringLiteral("选项"), o.text, QStringLiteral("PG回访内容选项"), QStringLiteral("选项")};
    requireFit(texts);
    const QVariant guide = q.guide.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(q.guide);
    Transaction t(c);
    if (saved.id == 0) {
        saved.id = c.insert("PG回访内容", {{"内容", q.text}, {"说明", guide}});
    } else if (c.execute("UPDATE PG回访内容 SET 内容 = ?, 说明 = ? WHERE ID = ?", {q.text, guide, q.id}) != 1) {
        throw DbError(QStringLiteral("这一个回访内容已被其他用户删除。"));
    }
    for (Option& o : saved.options) {
        if (o.id == 0)
            o.id = c.insert("PG回访内容选项", {{"内容ID", saved.id}, {"选项", o.text}});
        else
            c.execute("UPDATE PG回访内容选项 SET 选项 = ? WHERE ID = ? AND 内容ID = ?", {o.text, o.id, saved.id});
    }
    t.commit();
    return saved;
}

void remove(Connection& c, qint64 questionId)
{
    Transaction t(c);
    c.execute("DELETE FROM PG回访内容选项 WHERE 内容ID = ?", {questionId});
    c.execute("DELETE FROM PG回访内容 WHERE ID = ?", {questionId});
    t.commit();
}

void removeOption(Connection& c, qint64 optionId)
{
    c.execute("DELETE FROM PG回访内容选项 WHERE ID = ?", {optionId});
}

}
