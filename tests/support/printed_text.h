#pragma once
// A printed PDF's text layer against what its pages show: the texts the printer drew, page by
// page in drawing order, and what pdftotext reads from the file in content-stream order. Blanks
// are left out on both sides (the extractor places them by distance); nothing else is folded,
// so a digit left out of a code or a radical read for an ideograph shows as a difference.
#include "platform/printer.h"
#include <QProcess>
#include <QRectF>
#include <QRegularExpression>
#include <QStringList>
#include <string>

namespace printedtext {

inline QString withoutBlanks(QString s)
{
    static const QRegularExpression blank("\\s", QRegularExpression::UseUnicodePropertiesOption);
    return s.remove(blank);
}

// Pages as one readable text, for comparing and for a failure's message.
inline std::string shown(const QStringList& pages) { return pages.join(QStringLiteral("\n<page>\n")).toStdString(); }

// The text layer of each page of a PDF.
inline QStringList textLayer(const QString& pdf)
{
    QProcess p;
    p.start("pdftotext", {"-raw", "-enc", "UTF-8", pdf, "-"});
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return {QStringLiteral("<pdftotext failed: %1>").arg(QString::fromUtf8(p.readAllStandardError()))};
    QStringList pages = QString::fromUtf8(p.readAllStandardOutput()).split('\f');
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    for (QString& page : pages)
        page = withoutBlanks(page);
    return pages;
}

// A word as pdftotext reads it from a page, with its box in points from the page's top left.
struct PrintedWord {
    int page = 1;
    QString text;
    QRectF box;
};

inline QList<PrintedWord> printedWords(const QString& pdf)
{
    QProcess p;
    p.start("pdftotext", {"-bbox", "-enc", "UTF-8", pdf, "-"});
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return {};
    static const QRegularExpression word(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re");
    QList<PrintedWord> out;
    const QStringList pages = QString::fromUtf8(p.readAllStandardOutput()).split(QStringLiteral("<page "));
    for (qsizetype n = 1; n < pages.size(); ++n)
        for (auto m = word.globalMatch(pages[n]); m.hasNext();) {
            const auto w = m.next();
            out.append({int(n), w.captured(5).normalized(QString::NormalizationForm_KC),
                        QRectF(QPointF(w.captured(1).toDouble(), w.captured(2).toDouble()),
                               QPointF(w.captured(3).toDouble(), w.captured(4).toDouble()))});
        }
    return out;
}

// The texts a job drew, each page's joined in drawing order (the last job when job is 0).
inline QStringList drawnTexts(const QList<PrintOp>& ops, int job = 0)
{
    if (job == 0)
        for (const PrintOp& op : ops)
            job = qMax(job, op.job);
    QStringList pages;
    for (const PrintOp& op : ops) {
        if (op.job != job)
            continue;
        while (pages.size() < op.page)
            pages << QString();
        if (op.kind == PrintOp::Text)
            pages[op.page - 1] += withoutBlanks(op.text);
    }
    return pages;
}

}
