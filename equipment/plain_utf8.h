#pragma once
// Stored UTF-8 read without the library's decoder, where it is as QString writes it.
#include <QByteArrayView>

namespace equipment {

// Hands each UTF-16 unit of `bytes` to `put` and returns true when the bytes are as
// QString::toUtf8 writes them: well-formed, shortest forms, no halves of surrogate pairs and no
// leading byte-order mark (QString::fromUtf8 drops one). On false the units handed out so far
// are no text: read the bytes with QString::fromUtf8 instead.
template <class Put> bool readPlainUtf8(QByteArrayView bytes, Put&& put)
{
    const qsizetype n = bytes.size();
    const auto* s = reinterpret_cast<const unsigned char*>(bytes.data());
    auto follows = [&](qsizetype at) { return at < n && (s[at] & 0xc0) == 0x80; };
    for (qsizetype i = 0; i < n;) {
        const unsigned b = s[i];
        if (b < 0x80) {
            put(char16_t(b));
            i += 1;
        } else if (b >= 0xc2 && b < 0xe0 && follows(i + 1)) {
            put(char16_t(((b & 0x1f) << 6) | (s[i + 1] & 0x3f)));
            i += 2;
        } else if (b >= 0xe0 && b < 0xf0 && follows(i + 1) && follows(i + 2)) {
            const unsigned ch = ((b & 0x0f) << 12) | ((s[i + 1] & 0x3f) << 6) | (s[i + 2] & 0x3f);
            if (ch < 0x800 || (ch >= 0xd800 && ch < 0xe000) || (ch == 0xfeff && i == 0))
                return false;
            put(char16_t(ch));
            i += 3;
        } else if (b >= 0xf0 && b < 0xf5 && follows(i + 1) && follows(i + 2) && follows(i + 3)) {
            const unsigned ch = ((b & 0x07) << 18) | ((s[i + 1] & 0x3f) << 12) | ((s[i + 2] & 0x3f) << 6) | (s[i + 3] & 0x3f);
            if (ch < 0x10000 || ch > 0x10ffff)
                return false;
            put(char16_t(0xd800 + ((ch - 0x10000) >> 10)));
            put(char16_t(0xdc00 + ((ch - 0x10000) & 0x3ff)));
            i += 4;
        } else {
            return false;
        }
    }
    return true;
}

}
