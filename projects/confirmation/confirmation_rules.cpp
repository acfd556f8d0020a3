/*
 * Divides a budget among funding shares, decides whether the division may be stored, and prepares
 * the texts, names and sizes the window and the printed document need. Amounts are whole cents and
 * percentages whole ten-thousandths, so totals are compared exactly. computeShares() and
 * shareRefusal() both work in the caller's list, the second starting from the first and then
 * settling the rounding. fundingText() feeds documentValues(), whose keys must match the names in
 * braces in sheetTemplate().
 */
#include "projects/confirmation/confirmation_rules.h"
#include "projects/application_rules.h"
#include "app/money.h"
#include "platform/gbk.h"
#include "platform/vb.h"
#include <QStringDecoder>
#include <cmath>

namespace confirmation {

namespace {
// Percentage shares are left out because their amounts are themselves derived from this total.
qint64 fixedTotal(const QList<Share>& lines)
{
    qint64 fixed = 0;
    for (const Share& l : lines)
        if (!l.byRatio)
            fixed += l.amountCents;
    return fixed;
}
// A percentage as typed (four decimals at most), in ten-thousandths.
qint64 percentUnits(const Share& l) { return std::llround(l.ratio * 10000); }
QString rowMessage(const char* before, int row, const char* after)
{
    return QString::fromUtf8(before) + QString::number(row) + QString::fromUtf8(after);
}
}

// With a budget of 10000.00 and a fixed share of 4000.00, a 50% share gets 3000.00, half of the
// remaining 6000.00. Each part is worked out on its own, so the parts may not add up to the
// remainder; shareRefusal() evens that out.
void computeShares(qint64 budgetCents, QList<Share>& lines)
{
    const qint64 remainder = budgetCents - fixedTotal(lines);
    for (Share& l : lines)
        if (l.byRatio)
            l.amountCents = Money::share(remainder, percentUnits(l));
}

// The order of the checks decides which message the user sees first. The list may already be
// changed when a refusal comes back, with amounts recomputed or the last row gone.
QString shareRefusal(const QString& funder, std::optional<qint64> budgetCents, QList<Share>& lines)
{
    if (funder.trimmed().isEmpty())
        return QStringLiteral("请输入出资方");
    // A missing budget and one of zero get the same refusal.
    const qint64 budget = budgetCents.value_or(0);
    if (budget == 0)
        return QStringLiteral("请输入预算报价");
    if (lines.isEmpty())
        return QStringLiteral("请确定资金渠道");
    // Two rows with an empty channel also count as a repeat and stop here.
    for (int i = 0; i < lines.size(); ++i)
        for (int j = 0; j < lines.size(); ++j)
            if (i != j && lines[i].channel == lines[j].channel)
                return lines[i].channel + QStringLiteral("资金渠道重复");
    // The amounts must be current before the blank rows are judged: a row without a channel but
    // with 20% typed then has an amount and is refused instead of dropped.
    computeShares(budget, lines);
    for (int i = 0; i < lines.size(); ++i) {
        if (!lines[i].channel.trimmed().isEmpty())
            continue;
        if (lines[i].amountCents != 0)
            return rowMessage("请确定第", i + 1, "行的资金渠道");
        // A row added and left untouched at the end is dropped; as the only row it is refused.
        if (i == lines.size() - 1) {
            if (lines.size() == 1)
                return QStringLiteral("请确定资金渠道");
            lines.removeLast();
        }
    }
    // Only percentages are summed, so a list of fixed shares alone comes to 0 and is refused.
    // Three shares of 33.3333 give 999999 units, told as 99.9999%.
    qint64 sum = 0;
    for (int i = 0; i < lines.size(); ++i) {
        const Share& l = lines[i];
        // A percentage is one from 0 to 100; a fixed share an amount above nothing.
        if (l.byRatio && (!l.ratioGiven || !Money::exactPercent(l.ratio)))
            return rowMessage("请确定第", i + 1, "行的资金渠道出资比例");
        if (!l.byRatio && l.amountCents <= 0)
            return rowMessage("请确定第", i + 1, "行的资金渠道出资额度");
        if (l.byRatio)
            sum += percentUnits(l);
    }
    // Percentages are added exactly, as the decimals typed.
    if (sum != Money::kWholePercent)
        return QStringLiteral("各资金渠道出资比例合计为") + QString::number(double(sum) / 10000, 'g', 15) + QStringLiteral("%，请核对");
    // A remainder of exactly zero passes, and the percentage shares then get nothing.
    const qint64 remainder = budget - fixedTotal(lines);
    if (remainder < 0)
        return QStringLiteral("不按比例出资的出资额大于了预算报价，请核对");
    // For 100.00 split into 33.3333, 33.3333 and 33.3334 percent, each part is 3333 cents and 9999
    // are allocated; the missing cent goes to the last percentage share, which ends at 3334.
    qint64 allocated = 0;
    int last = -1;
    for (int i = 0; i < lines.size(); ++i) {
        if (!lines[i].byRatio)
            continue;
        lines[i].amountCents = Money::share(remainder, percentUnits(lines[i]));
        allocated += lines[i].amountCents;
        last = i;
    }
    if (last >= 0)
        lines[last].amountCents += remainder - allocated;
    // This is another function, its name one letter longer. It has to see the final amounts, so it
    // comes after the rounding is settled.
    return sharesRefusal(budget, lines);
}

QString fundingText(const QList<Share>& lines)
{
    QString out;
    for (const Share& l : lines) {
        if (!out.isEmpty())
            out += QStringLiteral("；");
        out += l.channel + QStringLiteral("  ");
        // Up to 15 significant digits without trailing zeros show the percentage as typed: 60
        // gives "60", not "60.0000".
        if (l.byRatio)
            out += QStringLiteral("出资比例 ") + QString::number(l.ratio, 'g', 15) + QStringLiteral("% 计");
        out += QStringLiteral("出资额 ") + vb::centsText(l.amountCents) + QStringLiteral("元");
    }
    return out;
}

QList<docx::Value> documentValues(const SheetText& s, const QList<Share>& lines)
{
    return {{"确认单编号", s.sheetNumber}, {"出资方", s.funder},          {"工程编号", s.project},
            {"工程地址", s.address},       {"工程名称", s.name},          {"资金渠道", fundingText(lines)},
            {"施工队伍", s.team},          {"主材选用", s.materials},     {"人工单价", s.labour},
            {"其他约定", s.terms},         {"预算", s.budget + "元"},     {"预算大写", s.budgetInWords}};
}

// A placeholder added here needs its value in documentValues() under the same name without the
// braces.
QByteArray sheetTemplate()
{
    docx::Builder b;
    docx::Paragraph title;
    title.centered = true;
    title.runs << docx::Run{QStringLiteral("工 程 确 认 单"), true, 36};
    b.paragraph(title);
    b.paragraph(QStringLiteral("编号：{确认单编号}"));
    b.paragraph(QStringLiteral("出资方（业委会）：{出资方}"));
    b.table({{{QStringLiteral("工程编号"), QStringLiteral("{工程编号}")},
              {QStringLiteral("工程名称"), QStringLiteral("{工程名称}")},
              {QStringLiteral("工程地址"), QStringLiteral("{工程地址}")}}});
    b.paragraph(QStringLiteral("1、资金渠道：{资金渠道}"));
    b.paragraph(QStringLiteral("2、施工队伍确定方式：{施工队伍}"));
    b.paragraph(QStringLiteral("3、主材选用：{主材选用}"));
    b.paragraph(QStringLiteral("4、定额内费率及人工单价约定：{人工单价}"));
    b.paragraph(QStringLiteral("5、其他约定："));
    b.paragraph(QStringLiteral("{其他约定}"));
    b.paragraph(QStringLiteral("预算报价 RMB：{预算}（大写）{预算大写}"), true);
    b.paragraph(QString());
    b.paragraph(QStringLiteral("出资方（业委会）签章：                    日期："));
    b.paragraph(QStringLiteral("物业服务企业签章：                        日期："));
    return b.bytes();
}

QString outputFileName(const QString& typed)
{
    QString name = typed;
    name.remove(QStringLiteral("\r\n"));
    // Both kinds of slash end a folder, so "D:/a\b.docx" leaves "b.docx", and a text ending in a
    // slash leaves nothing. One typed extension is then taken off in any case of letters, so that
    // it is not doubled.
    name = name.section('/', -1).section('\\', -1).trimmed();
    if (name.endsWith(QStringLiteral(".docx"), Qt::CaseInsensitive))
        name.chop(5);
    if (name.isEmpty())
        return QString();
    return application::fittedStagedName(name, QStringLiteral(".docx"));
}

QString offeredFileName(const QString& funder, const QString& projectName)
{
    static const QString extension = QStringLiteral(".docx");
    const QString project = application::fittedStagedName(QString(projectName).remove(QStringLiteral("\r\n")), extension);
    // The fitted project name with its extension serves as the ending the funder is fitted to,
    // which is why the funder is shortened first. The extension comes off at the end because the
    // pane shows it beside the box.
    return application::fittedStagedName(QString(funder).remove(QStringLiteral("\r\n")), project).chopped(extension.size());
}

QString agreementText(const QByteArray& file)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    // The decoding happens in this conversion to QString, so hasError() means something only after
    // it. One invalid sequence has the whole file read again as GBK.
    QString text = utf8(file);
    if (utf8.hasError())
        text = Gbk::decode(file);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QString out;
    const QStringList lines = text.split('\n');
    // The empty piece after a final line break is not a line, so a file gives the same text with
    // or without that break, and an empty file gives an empty text. Blank lines elsewhere are
    // kept.
    for (int i = 0; i < lines.size(); ++i) {
        if (i == lines.size() - 1 && lines[i].isEmpty())
            break;
        out += lines[i] + QStringLiteral("\r\n");
    }
    return out;
}

QSize reducedPhotoSize(const QSize& picture)
{
    const int w = picture.width(), h = picture.height();
    if (w <= 0 || h <= 0)
        return {};
    // These come to 979 and 734 pixels. A 4000x3000 picture becomes 979x734 and a 3000x4000 one
    // 551x734; a smaller picture is enlarged to the same measure.
    constexpr int kWide = 14685 / 15, kHigh = 11010 / 15;
    if (w <= h)
        return {int(std::lround(double(kHigh) * w / h)), kHigh};
    return {kWide, int(std::lround(double(kWide) * h / w))};
}

}
