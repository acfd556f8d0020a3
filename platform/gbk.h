#pragma once
#include <QByteArray>
#include <QString>

// The legacy "system code page" of the shared database's clients is GBK.
namespace Gbk {
QByteArray encode(const QString& text);
// Undecodable sequences become U+FFFD.
QString decode(const QByteArray& bytes);
// One double-byte code (lead * 256 + trail); an invalid pair gives U+FFFD.
QString decodePair(unsigned char lead, unsigned char trail);
}

// Bytes of another legacy code page as iconv names it ("CP932", "CP950", ...); empty when the
// code page is unknown or the bytes are none of its.
QString decodeCodePage(const QByteArray& bytes, const char* codePage);
