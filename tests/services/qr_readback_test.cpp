// Symbols of every version and level are read back with an independent
// decoder and must give the bytes that went in.

#include "qr_testing.h"
#include "services/qr_code.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// The index is the level number itself, 1 to 4, so the first character only fills index 0 and the
// order must match the encoder's level numbering.
const char* const kLevelNames = "?LMQH";

// fullCases() casts a remainder modulo 6 to this type, so the enumerators must keep the values 0
// to 5; adding one means changing that divisor too.
enum class Content { Label, Digits, Alphanumeric, Chinese, Binary, Mixed };

const char* contentName(Content c)
{
    switch (c) {
    case Content::Label: return "Label";
    case Content::Digits: return "Digits";
    case Content::Alphanumeric: return "Alphanumeric";
    case Content::Chinese: return "Chinese";
    case Content::Binary: return "Binary";
    case Content::Mixed: return "Mixed";
    }
    return "?";
}

// At least n bytes of a kind of content (deterministic).
QByteArray content(Content kind, int n)
{
    QByteArray out;
    // The fixed seed gives the same pseudo-random bytes in every run, so a failing case can be
    // repeated.
    uint32_t seed = 12345;
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) & 0xFF;
    };
    const QByteArray chinese =
        QString::fromUtf8("设备名称：冷却塔循环水泵；编号：SB-2024-00017；位置：3号楼地下二层机房；责任人：王工。").toUtf8();
    // Label, Digits, Alphanumeric and Mixed put the current length into the text, so their rounds
    // differ and misplaced data shows. Digits starts with 1000003 and then, at length 7, adds 7 *
    // 7919 + 1000003 = 1055436.
    while (out.size() < n) {
        switch (kind) {
        case Content::Label:
            out += "Asset tag #" + QByteArray::number(out.size()) + ", pump room b2; checked ok. ";
            break;
        case Content::Digits:
            out += QByteArray::number(static_cast<qulonglong>(out.size()) * 7919u + 1000003u);
            break;
        case Content::Alphanumeric:
            out += "SB-" + QByteArray::number(out.size()) + " $%*+./:QR ";
            break;
        case Content::Chinese:
            out += chinese;
            break;
        case Content::Binary:
            out += '\0';
            out += '\xff';
            for (int i = 0; i < 14; ++i)
                out += static_cast<char>(next());
            break;
        case Content::Mixed:
            // 21 bytes are seven UTF-8 characters of three bytes each, so this cut falls between
            // characters.
            out += "0551-62345678 " + chinese.left(21) + "ROOM 12A/B " + QByteArray::number(out.size()) + "x";
            break;
        }
    }
    // Trims the overshoot to exactly n bytes. The cut can split a UTF-8 character, so Chinese and
    // Mixed content is compared as bytes.
    return out.left(n);
}

// The longest prefix of the content that a version holds at a level.
int capacity(clsQRCode& qr, const QByteArray& all, int version, int level)
{
    const int limit = 8 * clsQRCode::DataCodewords(version, level);
    int lo = 0;
    int hi = all.size();
    // Binary search: lo bytes fit, and more than hi bytes do not fit or do not exist. Rounding mid
    // up makes lo advance when hi is lo + 1; rounding down would loop forever. The bit count must
    // not fall as the prefix grows.
    while (lo < hi) {
        const int mid = (lo + hi + 1) / 2;
        // The count includes a 4-bit terminator that a full symbol may cut short, so it is taken
        // off first. 41 digits in version 1 at level L count 155 bits, and the remaining 151 fit
        // into 152.
        if (qr.BuildBitStream(nullptr, all, mid, version, true) - 4 <= limit)
            lo = mid;
        else
            hi = mid - 1;
    }
    return lo;
}

struct FullCase
{
    int version;
    int level;
    int mask;
    Content kind;
};

// Levels 1 to 4 get masks 5, 6, 7, 0 in odd versions and 1, 2, 3, 4 in even ones, so two
// neighbouring versions cover all eight masks.
std::vector<FullCase> fullCases()
{
    std::vector<FullCase> cases;
    for (int v = 1; v <= 40; ++v)
        for (int level = 1; level <= 4; ++level)
            cases.push_back({v, level, (v * 4 + level) % 8, static_cast<Content>((v + level) % 6)});
    return cases;
}

class QRFullSymbol : public testing::TestWithParam<FullCase>
{
};

// Each version filled to its last byte, with every mask in turn.
TEST_P(QRFullSymbol, ReadsBackByteForByte)
{
    const FullCase c = GetParam();
    clsQRCode qr;
    // 8000 bytes exceed the largest capacity, 7089 digits in version 40 at level L, so the n + 1
    // check below has a real extra byte to offer.
    const QByteArray all = content(c.kind, 8000);
    const int n = capacity(qr, all, c.version, c.level);
    ASSERT_GT(n, 0);
    const QByteArray data = all.left(n);

    const auto symbol = qr.EncodeSymbol(data, n, c.version, c.level, c.mask);
    ASSERT_TRUE(symbol);
    EXPECT_EQ(symbol->mask, c.mask);
    EXPECT_FALSE(qr.EncodeSymbol(all, n + 1, c.version, c.level, c.mask)) << "one byte more still fits";
    EXPECT_EQ(qr.EncodeSymbol(data, n, 0, c.level, c.mask)->version, c.version) << "automatic choice differs";

    const QImage picture = qr.Encode(data, n, c.version, c.level, c.mask);
    ASSERT_EQ(picture.width(), clsQRCode::SymbolSize(c.version) + 8);
    // Error correction in a decoder can hide a few wrong modules, so a successful read-back alone
    // would not prove the picture right.
    EXPECT_EQ(codewordErrors(picture, c.version, c.level, c.mask, symbol->dataCodewords), QString());
    const ReadBack back = readBack(picture, true);
    ASSERT_TRUE(back.ok) << qPrintable(back.error);
    EXPECT_EQ(back.data.size(), data.size());
    EXPECT_TRUE(back.data == data) << "first difference at "
                                   << std::mismatch(data.begin(), data.end(), back.data.begin()).first - data.begin();
}

INSTANTIATE_TEST_SUITE_P(AllVersionsAndLevels, QRFullSymbol, testing::ValuesIn(fullCases()),
                         [](const testing::TestParamInfo<FullCase>& info) {
                             // GoogleTest needs unique names without spaces or punctuation; the
                             // first case becomes V1L_Alphanumeric_Mask5.
                             return "V" + std::to_string(info.param.version) + kLevelNames[info.param.level] + "_" +
                                    contentName(info.param.kind) + "_Mask" + std::to_string(info.param.mask);
                         });

struct AutoCase
{
    const char* name;
    // A function, so the bytes are built when the test runs and not when the cases are registered.
    std::function<QByteArray()> data;
    int level;
    bool text;      // also read back as text (ASCII or UTF-8)
    bool shiftJis;  // caller declares Shift JIS
    int version;    // expected automatic choice, 0 = not checked
};

QByteArray allBytes()
{
    QByteArray b;
    for (int i = 0; i < 256; ++i)
        b += static_cast<char>(i);
    return b;
}

QByteArray utf8(const char* s) { return QString::fromUtf8(s).toUtf8(); }

const char* const kEquipmentLabel =
    "设备编号：SB-2024-00017\n设备名称：冷却塔循环水泵\n安装位置：3号楼地下二层机房\n管理处：滨江花园";

std::vector<AutoCase> autoCases()
{
    auto label = [] { return utf8(kEquipmentLabel); };
    // Two expected versions rest on exact counts. ShiftJisKanji takes 4 + 8 + 9 * 13 = 129 bits,
    // one more than 1-M holds. LargestAtM takes 4 + 16 + 2331 * 8 = 18668 bits, leaving just the
    // terminator in the 18672 of 40-M.
    return {
        {"HelloWorld", [] { return QByteArray("HELLO WORLD"); }, 2, true, false, 1},
        {"EquipmentLabelL", label, 1, true, false, 0},
        {"EquipmentLabelM", label, 2, true, false, 0},
        {"EquipmentLabelQ", label, 3, true, false, 0},
        {"EquipmentLabelH", label, 4, true, false, 0},
        {"ShortChinese", [] { return utf8("冷却塔"); }, 2, true, false, 1},
        {"Url", [] { return QByteArray("https://example.org/equipment/view?id=SB-2024-00017&dept=12"); }, 2, true,
         false, 0},
        // Not read as text: the decoder guesses the character set of each byte
        // segment on its own and takes a short Chinese one for Shift JIS.
        {"DigitsAndText", [] { return QByteArray("2024-05-17 08:30 3号楼 ROOM 1203 TEL 13800138000"); }, 2, false,
         false, 0},
        {"SingleZeroByte", [] { return QByteArray(1, '\0'); }, 2, false, false, 1},
        {"SingleFFByte", [] { return QByteArray(1, '\xff'); }, 4, false, false, 1},
        {"AllByteValues", allBytes, 2, false, false, 0},
        {"AllByteValuesTwiceH", [] { return allBytes() + allBytes(); }, 4, false, false, 0},
        {"LongChinese", [] { return content(Content::Chinese, 1500); }, 2, false, false, 0},
        {"ManyDigits", [] { return content(Content::Digits, 3000); }, 1, true, false, 0},
        {"LargestAtM", [] { return QByteArray(2331, 'a'); }, 2, true, false, 40},
        // Kanji mode, only for input declared as Shift JIS.
        {"ShiftJisKanji",
         [] { return QByteArray("\x93\x5f\x8a\xbf\x88\xea\x93\xf1\x8e\x4f\x81\x40\x9f\x40\xe0\x40\xea\xa4", 18); },
         2, false, true, 2},
        {"ShiftJisMixed", [] { return QByteArray("No.\x88\xea 12345 \x93\x5f\x8c\x9f", 16); }, 3, false, true, 0},
        // GBK label bytes in the Kanji ranges stay bytes.
        {"GbkUndeclared", [] { return QByteArray("\xe3\xdc\xe5\xeb\xe0\xa7\xe0\xa6\xe0\xa1\xe0\xa2", 12); }, 2,
         false, false, 1},
    };
}

class QRAutomatic : public testing::TestWithParam<AutoCase>
{
};

TEST_P(QRAutomatic, ReadsBack)
{
    const AutoCase& c = GetParam();
    const QByteArray data = c.data();
    clsQRCode qr;
    const auto symbol = qr.EncodeSymbol(data, data.size(), 0, c.level, -1, c.shiftJis);
    ASSERT_TRUE(symbol);
    // Mask -1 was passed, and the encoder settles on mask 0 for it; codewordErrors below is given
    // that same 0.
    EXPECT_EQ(symbol->mask, 0);
    if (c.version) {
        EXPECT_EQ(symbol->version, c.version);
    }
    // Never a larger symbol than needed.
    if (symbol->version > 1) {
        EXPECT_FALSE(qr.EncodeSymbol(data, data.size(), symbol->version - 1, c.level, -1, c.shiftJis));
    }

    const QImage picture = qr.Encode(data, data.size(), 0, c.level, -1, c.shiftJis);
    EXPECT_EQ(codewordErrors(picture, symbol->version, symbol->level, 0, symbol->dataCodewords), QString());
    const ReadBack binary = readBack(picture, true);
    ASSERT_TRUE(binary.ok) << qPrintable(binary.error);
    // Compared as hex so that a failure message shows zero and unprintable bytes.
    EXPECT_EQ(binary.data.toHex(), data.toHex());
    if (c.text) {
        const ReadBack text = readBack(picture, false);
        ASSERT_TRUE(text.ok) << qPrintable(text.error);
        EXPECT_EQ(QString::fromUtf8(text.data), QString::fromUtf8(data));
    }
}

INSTANTIATE_TEST_SUITE_P(Contents, QRAutomatic, testing::ValuesIn(autoCases()),
                         [](const testing::TestParamInfo<AutoCase>& info) { return std::string(info.param.name); });

} // namespace
