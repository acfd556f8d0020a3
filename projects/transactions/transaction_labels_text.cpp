/*
 * Builds and reads back the text of a label: the item lines are written and parsed as a pair, and
 * the payload puts the title and project data in front of the same lines before encoding.
 */
#include "projects/transactions/transaction_labels_text.h"

#include "platform/gbk.h"

#include <algorithm>

namespace projects::labels {

QString itemLines(const QList<records::LabelItem>& items)
{
    QString text;
    for (const records::LabelItem& i : items)
        text += i.code + "|" + i.name + "\r\n";
    return text;
}

QList<records::LabelItem> parseItemLines(const QString& stored)
{
    QList<records::LabelItem> items;
    // Lines end with CR LF; a bare LF (rows written by hand) counts as well.
    QStringList lines = stored.split('\n');
    // The text "A|x" CR LF splits into "A|x" CR and an empty piece; only that last piece goes.
    lines.removeLast();   // the text after the final line end
    for (QString line : lines) {
        if (line.endsWith('\r'))
            line.chop(1);
        const int bar = line.indexOf('|');
        items.append(bar < 0 ? records::LabelItem{line, {}} : records::LabelItem{line.left(bar), line.mid(bar + 1)});
    }
    return items;
}

QString payload(const QString& title, const records::Project& p, const QList<records::LabelItem>& items)
{
    return title + "\r\n工程项目\r\n工程编号:" + p.number + "\r\n工程名称:" + p.name + "\r\n施工单位:" + p.company +
           "\r\n开工日期:" + p.startDate + "\r\n//\r\n" + itemLines(items);
}

QByteArray payloadBytes(const QString& payload) { return Gbk::encode(payload); }

int rowHolding(const QList<records::LabelItem>& items, const QString& code, int row)
{
    // An empty code matches no row, so several blank rows may stand together.
    for (int r = 0; r < items.size(); ++r)
        if (r != row && !code.isEmpty() && items[r].code == code)
            return r;
    return -1;
}

// Sizes of 60 and 70 both give 75; a size of 100 gives 105.
double titleTopMm(double sizeMm) { return std::max(75.0, sizeMm + kTitleGapMm); }

}
