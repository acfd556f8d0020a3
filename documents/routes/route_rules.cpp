/*
 * Changes a route's step list in place and turns posts and steps into text or back. insertAt,
 * moveTo, removeAt and addSaved end in renumber, so the order numbers fit the list again. Step
 * indexes count from 0 and positions from 1; an index outside the list leaves the route untouched
 * in moveTo, removeAt and setRecipientStep.
 */
#include "documents/routes/route_rules.h"
#include <algorithm>

namespace routes {

void renumber(Route& r)
{
    for (int i = 0; i < r.steps.size(); ++i)
        r.steps[i].order = r.sequential() ? i + 1 : 0;
}

void insertAt(Route& r, int position, RouteStep step)
{
    // With 3 steps, position 9 is clamped to 4 and gives index 3, the place after the last;
    // position 0 gives index 0.
    const int at = std::clamp(position, 1, int(r.steps.size()) + 1) - 1;
    r.steps.insert(at, std::move(step));
    renumber(r);
}

void moveTo(Route& r, int index, int position)
{
    if (index < 0 || index >= r.steps.size())
        return;
    // The index test above has ruled out an empty list, so the upper bound is at least 1;
    // std::clamp needs it not to lie below the lower one.
    const int to = std::clamp(position, 1, int(r.steps.size())) - 1;
    r.steps.move(index, to);
    renumber(r);
}

void removeAt(Route& r, int index)
{
    if (index < 0 || index >= r.steps.size())
        return;
    r.steps.removeAt(index);
    renumber(r);
}

void setRecipientStep(Route& r, int index, bool on)
{
    if (index < 0 || index >= r.steps.size())
        return;
    // Clearing the flag everywhere first keeps the mark on one step at most; switching it off
    // touches only this step.
    if (on)
        for (RouteStep& s : r.steps)
            s.recipient = false;
    r.steps[index].recipient = on;
}

void setAllReply(Route& r, bool reply)
{
    for (RouteStep& s : r.steps)
        s.reply = reply;
}

void addSaved(Route& r, const QList<SavedStep>& saved, bool overwrite)
{
    if (overwrite)
        r.steps.clear();
    for (const SavedStep& s : saved) {
        RouteStep step;
        step.dept = s.dept;
        step.deptName = s.deptName;
        step.post = s.post;
        step.postName = s.postName;
        step.holder = s.holder;
        step.reply = true;
        r.steps.append(step);
    }
    renumber(r);
}

int find(const Route& r, const QString& dept, const QString& post, const QString& holder)
{
    // An empty text matches any step, so three empty texts find step 0 unless the route is empty.
    for (int i = 0; i < r.steps.size(); ++i) {
        const RouteStep& s = r.steps[i];
        if ((dept.isEmpty() || s.deptName.contains(dept)) && (post.isEmpty() || s.postName.contains(post))
            && (holder.isEmpty() || s.holder.contains(holder)))
            return i;
    }
    return -1;
}

QString replyWording(bool approval, bool reply)
{
    if (approval)
        return reply ? QStringLiteral("审批环节") : QStringLiteral("非审批环节");
    return reply ? QStringLiteral("需回复") : QStringLiteral("不需回复");
}

QString cardText(const Route& r, int index)
{
    const RouteStep& s = r.steps.at(index);
    const QString indent = QStringLiteral("    ");
    QStringList lines;
    if (r.sequential())
        lines << indent + QStringLiteral("[ %1 ]").arg(index + 1);
    lines << indent + s.deptName << indent + s.postName << indent + s.holder
          << indent + replyWording(r.approval, s.reply);
    return lines.join(QStringLiteral("\r\n"));
}

CodeName splitCodeName(const QString& text)
{
    // Without a blank the whole text is the code and the name stays empty.
    const int blank = text.indexOf(QLatin1Char(' '));
    if (blank < 0)
        return {text, QString()};
    return {text.left(blank), text.mid(blank + 1).trimmed()};
}

PostText splitPostText(const QString& text)
{
    const int open = text.indexOf(QStringLiteral(" ["));
    const QString head = open < 0 ? text : text.left(open);
    const CodeName cn = splitCodeName(head.trimmed());
    QString holder;
    // The first " [" opens the holder and the last "]" closes it, so "P3 Clerk [A [B]]" gives the
    // holder "A [B]".
    if (open >= 0) {
        holder = text.mid(open + 2);
        const int close = holder.lastIndexOf(QLatin1Char(']'));
        if (close >= 0)
            holder.truncate(close);
    }
    return {cn.code, cn.name, holder};
}

QString postText(const QString& code, const QString& name, const QString& holder)
{
    return code + QLatin1Char(' ') + name + QStringLiteral(" [") + holder + QLatin1Char(']');
}

}
