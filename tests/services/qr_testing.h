#pragma once

// Test helpers for the QR encoder: reading a picture back with an independent
// decoder (zbarimg) and checking its codewords.

#include "services/qr_code.h"

#include <QByteArray>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <array>

struct ReadBack
{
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
    const QImage scaled = picture.convertToFormat(QImage::Format_Grayscale8)
                              .scaled(picture.size() * scale, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    if (!scaled.save(path, "PNG")) {
        result.error = "cannot write " + path;
        return result;
    }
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

// Mask conditions of ISO/IEC 18004 with x the column and y the row.
inline bool maskCondition(int mask, int x, int y)
{
    switch (mask) {
    case 0: return (x + y) % 2 == 0;
    case 1: return y % 2 == 0;
    case 2: return x % 3 == 0;
    case 3: return (x + y) % 3 == 0;
    case 4: return (y / 2 + x / 3) % 2 == 0;
    case 5: return (x * y) % 2 + (x * y) % 3 == 0;
    case 6: return ((x * y) % 2 + (x * y) % 3) % 2 == 0;
    default: return ((x + y) % 2 + (x * y) % 3) % 2 == 0;
    }
}

// The decoder corrects errors silently, so a picture is also read here: its
// codewords are taken out of the modules, split into blocks and every block
// must be a Reed-Solomon codeword without a single error. Returns what is
// wrong, or an empty text.
inline QString codewordErrors(const QImage& picture, int version, int level, int mask,
                              const std::vector<uint8_t>& dataCodewords)
{
    const int s = clsQRCode::SymbolSize(version);
    if (picture.width() != s + 8 || picture.height() != s + 8)
        return "picture size";
    QRMatrix function(s + 3);
    clsQRCode::DrawFunctionPatterns(function, version);
    const int total = clsQRCode::TotalCodewords(version);
    std::vector<uint8_t> words;
    int bits = 0;
    uint8_t current = 0;
    bool upward = true;
    for (int right = s - 1; right >= 1; right -= 2) {
        if (right == 6)
            right = 5;
        for (int k = 0; k < s; ++k) {
            const int y = upward ? s - 1 - k : k;
            for (int x : {right, right - 1}) {
                if (function.at(x, y) != 0 || static_cast<int>(words.size()) == total)
                    continue;
                const bool dark = picture.pixelIndex(x + 4, y + 4) == 1;
                current = static_cast<uint8_t>((current << 1) | (dark != maskCondition(mask, x, y)));
                if (++bits % 8 == 0)
                    words.push_back(current);
            }
        }
        upward = !upward;
    }
    if (static_cast<int>(words.size()) != total)
        return "codeword count";

    // Blocks in round-robin order; shorter blocks come first.
    const int blocks = clsQRCode::BlockCount(version, level);
    const int ec = clsQRCode::BlockEcCodewords(version, level);
    const int data = total - blocks * ec;
    std::vector<std::vector<int32_t>> dataParts(blocks), ecParts(blocks);
    const int shortLength = data / blocks;
    const int longBlocks = data % blocks;
    size_t next = 0;
    for (int j = 0; j <= shortLength; ++j)
        for (int b = 0; b < blocks; ++b)
            if (j < shortLength || b >= blocks - longBlocks)
                dataParts[b].push_back(words[next++]);
    for (int e = 0; e < ec; ++e)
        for (int b = 0; b < blocks; ++b)
            ecParts[b].push_back(words[next++]);

    std::vector<uint8_t> joined;
    for (const auto& part : dataParts)
        joined.insert(joined.end(), part.begin(), part.end());
    if (joined != dataCodewords)
        return "data codewords differ";

    clsFiniteField field;
    field.Init(256, 0x11D, 2);
    for (int b = 0; b < blocks; ++b) {
        std::vector<int32_t> codeword = dataParts[b];
        codeword.insert(codeword.end(), ecParts[b].begin(), ecParts[b].end());
        // Highest power first; every root 2^0 .. 2^(ec-1) must give 0.
        for (int r = 0; r < ec; ++r) {
            const int x = field.ExpOf(r);
            int value = 0;
            for (int32_t c : codeword)
                value = field.Add(field.Multiply(value, x), c);
            if (value != 0)
                return QString("block %1 has a non-zero syndrome at root %2").arg(b).arg(r);
        }
    }
    return {};
}
