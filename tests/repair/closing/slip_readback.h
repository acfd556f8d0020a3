#pragma once
// Reading printed slips back as the warehouse would: the text (pdftotext) and the barcode
// (zbarimg on the page rendered at 300 dpi).
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// Runs a program and gives its standard output; fails the test when it does not end well.
inline QString runTool(const QString& program, const QStringList& args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        ADD_FAILURE() << program.toStdString() << " failed: " << p.readAllStandardError().toStdString();
        return {};
    }
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The page's text, folded back from the radical forms the CJK fonts give, blanks left out.
inline QString slipText(const QString& pdf)
{
    return runTool("pdftotext", {"-layout", pdf, "-"}).normalized(QString::NormalizationForm_KC).remove(QRegularExpression("\\s"));
}

// The Codabar symbol on the page, start and stop characters included.
inline QString slipBarcode(const QString& pdf)
{
    QTemporaryDir dir;
    runTool("pdftoppm", {"-r", "300", "-png", "-singlefile", pdf, dir.filePath("slip")});
    return runTool("zbarimg", {"--raw", "-q", "-Scodabar.enable", dir.filePath("slip.png")}).trimmed();
}
