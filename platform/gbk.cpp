/*
 * Converts text between UTF-8, GB18030 and named code pages through one iconv helper, which opens
 * and closes its own descriptor on each call. Encoding tries the whole text first and goes
 * character by character only when that fails. Decoding walks the bytes and converts each pair
 * separately, so a bad pair costs one U+FFFD and the rest survives.
 */
#include "platform/gbk.h"
#include <iconv.h>
#include <cerrno>
#include <vector>

namespace {
QByteArray convert(const char* to, const char* from, const QByteArray& in, bool& ok)
{
    ok = true;
    iconv_t cd = iconv_open(to, from);
    if (cd == (iconv_t)-1) {
        ok = false;
        return {};
    }
    QByteArray out;
    std::vector<char> buf(in.size() * 4 + 16);
    char* src = const_cast<char*>(in.constData());
    size_t srcLeft = in.size();
    while (srcLeft > 0) {
        char* dst = buf.data();
        size_t dstLeft = buf.size();
        size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
        // Appended before the error check, so output made ahead of a full buffer or a bad byte is
        // kept.
        out.append(buf.data(), int(buf.size() - dstLeft));
        if (r == (size_t)-1) {
            // iconv has already advanced src and srcLeft, so the next pass resumes there with an
            // emptied buffer.
            if (errno == E2BIG)
                continue;
            ok = false;
            break;
        }
    }
    iconv_close(cd);
    return out;
}
}

QByteArray Gbk::encode(const QString& text)
{
    QByteArray out;
    // Convert per character so an unmappable one becomes "?" instead of losing the rest.
    bool ok = false;
    QByteArray whole = convert("GB18030", "UTF-8", text.toUtf8(), ok);
    if (ok)
        return whole;
    for (const QChar& ch : text) {
        QByteArray one = convert("GB18030", "UTF-8", QString(ch).toUtf8(), ok);
        out.append(ok ? one : QByteArray("?"));
    }
    return out;
}

QString Gbk::decode(const QByteArray& bytes)
{
    QString out;
    int i = 0;
    while (i < bytes.size()) {
        unsigned char b = static_cast<unsigned char>(bytes[i]);
        if (b < 0x80) {
            out.append(QChar(b));
            ++i;
            continue;
        }
        // A lead byte at the very end has no trail.
        if (i + 1 >= bytes.size()) {
            out.append(QChar(0xFFFD));
            break;
        }
        out.append(decodePair(b, static_cast<unsigned char>(bytes[i + 1])));
        // 0x41 0xD6 0xD0 moves i from 0 to 1 to 3.
        i += 2;
    }
    return out;
}

QString Gbk::decodePair(unsigned char lead, unsigned char trail)
{
    bool ok = false;
    QByteArray pair;
    pair.append(char(lead));
    pair.append(char(trail));
    QByteArray u = convert("UTF-8", "GB18030", pair, ok);
    if (!ok || u.isEmpty())
        return QString(QChar(0xFFFD));
    return QString::fromUtf8(u);
}

QString decodeCodePage(const QByteArray& bytes, const char* codePage)
{
    bool ok = false;
    const QByteArray utf8 = convert("UTF-8", codePage, bytes, ok);
    // On failure utf8 may hold a converted beginning, which is dropped.
    return ok ? QString::fromUtf8(utf8) : QString();
}
