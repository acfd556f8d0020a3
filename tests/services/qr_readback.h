/*
 * Saves a picture as an enlarged greyscale PNG in a temporary folder, runs zbarimg on it and
 * returns the decoded bytes or an error text.
 */
#pragma once

// Reads a picture back with an independent decoder (zbarimg).

#include <QByteArray>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

struct ReadBack
{
    // To be checked before data, which may hold output even when zbarimg ended with an error.
    bool ok = false;
    QByteArray data;
    QString error;
};

// binary: ask for the bytes exactly as stored, without any charset guess.
inline ReadBack readBack(const QImage& picture, bool binary, int scale = 4)
{
    ReadBack result;
    QTemporaryDir dir;
    const QString path = dir.filePath("symbol.png");
    // Scaling without smoothing keeps the edges sharp: at scale 4 each pixel becomes a plain 4 by
    // 4 block.
    const QImage scaled = picture.convertToFormat(QImage::Format_Grayscale8)
                              .scaled(picture.size() * scale, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    if (!scaled.save(path, "PNG")) {
        result.error = "cannot write " + path;
        return result;
    }
    // --raw leaves out the symbol type that zbarimg otherwise prints before the data.
    QStringList args{"--raw", "-q", "--oneshot"};
    if (binary)
        args << "-Sbinary";
    args << path;
    QProcess zbar;
    zbar.start("zbarimg", args);
    if (!zbar.waitForFinished(60000)) {
        result.error = "zbarimg did not finish";
        return result;
    }
    result.data = zbar.readAllStandardOutput();
    if (zbar.exitStatus() != QProcess::NormalExit || zbar.exitCode() != 0) {
        result.error = QString("zbarimg exit %1: %2").arg(zbar.exitCode()).arg(QString(zbar.readAllStandardError()));
        return result;
    }
    result.ok = true;
    return result;
}
