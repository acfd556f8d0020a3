/*
 * Checks the QR encoder from its parts up to the finished picture: tables and fixed patterns
 * first, then the bit stream, then whole symbols, and last the general picture builder. Expected
 * values are literal tables, hand-counted bits or conditions worked out again in the test. Small
 * helpers read format words, version words and stream bits back, those in the picture through
 * dark(), which skips the four-module margin. Several tests call EncodeSymbol for the codewords
 * and Encode with the same arguments for the picture, so both paths have to agree. The tests share
 * only constants and helpers and can run in any order.
 */
#include "services/fake_barcode.h"
#include "services/qr_code.h"

#include "qr_testing.h"

#include <gtest/gtest.h>

#include <array>
#include <numeric>

namespace {

// Format words of ISO/IEC 18004 (after the 0x5412 mask), by level L M Q H and mask 0..7.
constexpr int kFormatWords[4][8] = {
    {0x77C4, 0x72F3, 0x7DAA, 0x789D, 0x662F, 0x6318, 0x6C41, 0x6976},
    {0x5412, 0x5125, 0x5E7C, 0x5B4B, 0x45F9, 0x40CE, 0x4F97, 0x4AA0},
    {0x355F, 0x3068, 0x3F31, 0x3A06, 0x24B4, 0x2183, 0x2EDA, 0x2BED},
    {0x1689, 0x13BE, 0x1CE7, 0x19D0, 0x0762, 0x0255, 0x0D0C, 0x083B},
};

// Version words of ISO/IEC 18004 for versions 7..40.
constexpr int kVersionWords[34] = {
    0x07C94, 0x085BC, 0x09A99, 0x0A4D3, 0x0BBF6, 0x0C762, 0x0D847, 0x0E60D, 0x0F928, 0x10B78, 0x1145D, 0x12A17,
    0x13532, 0x149A6, 0x15683, 0x168C9, 0x177EC, 0x18EC4, 0x191E1, 0x1AFAB, 0x1B08E, 0x1CC1A, 0x1D33F, 0x1ED75,
    0x1F250, 0x209D5, 0x216F0, 0x228BA, 0x2379F, 0x24B0B, 0x2542E, 0x26A64, 0x27541, 0x28C69,
};

// Module (x, y) of a picture made by Encode.
bool dark(const QImage& picture, int x, int y) { return picture.pixelIndex(x + 4, y + 4) == 1; }

// Collects the 15 format bits from one of their two places: around the top left finder, or split
// between column 8 at the bottom and row 8 at the right. The loop reads bits 14 to 9 and 0 to 5;
// bits 8, 7 and 6 follow separately.
int readFormat(const QImage& picture, int s, bool second)
{
    int word = 0;
    // Bits are only ORed in, so each bit number has to be read exactly once per copy.
    auto bit = [&](int k, int x, int y) { word |= dark(picture, x, y) << k; };
    for (int i = 0; i <= 5; ++i) {
        if (second) {
            bit(14 - i, 8, s - 1 - i);
            bit(i, s - 1 - i, 8);
        } else {
            bit(14 - i, i, 8);
            bit(i, 8, i);
        }
    }
    // With s = 21 bit 8 is at (8, 14) and bit 7 at (13, 8). The module (8, 13) between the two
    // runs is the dark module and belongs to neither.
    if (second) {
        bit(8, 8, s - 7);
        bit(7, s - 8, 8);
        bit(6, s - 7, 8);
    } else {
        // These three positions step over row 6 and column 6, which carry the timing patterns.
        bit(8, 7, 8);
        bit(7, 8, 8);
        bit(6, 8, 7);
    }
    return word;
}

// Reads the 18 version bits, lowest first, from a block of 6 by 3 modules beside a finder; the
// second copy is the first with x and y swapped. In version 7, with s = 45, bit 0 is at (0, 34) or
// (34, 0).
int readVersion(const QImage& picture, int s, bool second)
{
    int word = 0;
    for (int k = 0; k < 18; ++k) {
        const int i = k / 3;
        const int j = k % 3;
        const bool b = second ? dark(picture, s - 11 + j, i) : dark(picture, i, s - 11 + j);
        word |= b << k;
    }
    return word;
}

// Reads n bits, highest first, starting at any bit offset. Bit 13, for example, is in byte 1 and
// is shifted down by 2. There is no range check, so from + n must stay within the bytes, and n
// within the 32 bits of the result.
uint32_t bitsAt(const std::vector<uint8_t>& bytes, int from, int n)
{
    uint32_t v = 0;
    for (int i = from; i < from + n; ++i)
        v = (v << 1) | ((bytes[i / 8] >> (7 - i % 8)) & 1);
    return v;
}

// Appending value by value keeps zero bytes, where a plain string literal would end at the first
// one.
QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray b;
    for (int v : values)
        b.append(static_cast<char>(v));
    return b;
}

// ------------------------------------------------------------------ symbol structure

TEST(QRStructure, SizesAndCapacities)
{
    struct Case
    {
        // raw counts modules and total counts codewords, while alignCount is the number of
        // alignment coordinates per axis. From 2 coordinates on, alignTotal is their square less
        // the three places taken by finders: 3 * 3 - 3 = 6 in version 7.
        int version, size, raw, total, alignCount, alignTotal;
    };
    // Versions 1 to 40 drop an incomplete codeword: 359 modules in version 2 give 44, with 7 left
    // over. The negative versions have the Micro QR sizes, and -1 and -3 round up: 36 modules give
    // 5. Outside both ranges the sizes are 0, but the coordinate count still comes back as 1 or 7.
    for (const Case c : {Case{1, 21, 208, 26, 1, 0}, Case{2, 25, 359, 44, 2, 1}, Case{6, 41, 1383, 172, 2, 1},
                         Case{7, 45, 1568, 196, 3, 6}, Case{40, 177, 29648, 3706, 7, 46},
                         Case{-1, 11, 36, 5, 1, 0}, Case{-2, 13, 80, 10, 1, 0}, Case{-3, 15, 132, 17, 1, 0},
                         Case{-4, 17, 192, 24, 1, 0}, Case{0, 0, 0, 0, 1, 0}, Case{41, 0, 0, 0, 7, 46},
                         Case{-5, 0, 0, 0, 1, 0}}) {
        SCOPED_TRACE(c.version);
        EXPECT_EQ(clsQRCode::SymbolSize(c.version), c.size);
        EXPECT_EQ(clsQRCode::RawDataModules(c.version), c.raw);
        EXPECT_EQ(clsQRCode::TotalCodewords(c.version), c.total);
        EXPECT_EQ(clsQRCode::AlignmentCount(c.version), c.alignCount);
        EXPECT_EQ(clsQRCode::AlignmentPatternTotal(c.version), c.alignTotal);
    }
}

TEST(QRStructure, BlockTables)
{
    struct Row
    {
        int version;
        // The arrays are in the order L, M, Q, H and so are indexed with level - 1.
        std::array<int, 4> blocks, ec, data;
    };
    // Data codewords per level from the standard's capacity table.
    for (const Row r : {Row{1, {1, 1, 1, 1}, {7, 10, 13, 17}, {19, 16, 13, 9}},
                        Row{5, {1, 2, 4, 4}, {26, 24, 18, 22}, {108, 86, 62, 46}},
                        Row{10, {4, 5, 8, 8}, {18, 26, 24, 28}, {274, 216, 154, 122}},
                        Row{27, {12, 25, 34, 40}, {30, 28, 30, 30}, {1468, 1128, 808, 628}},
                        Row{40, {25, 49, 68, 81}, {30, 28, 30, 30}, {2956, 2334, 1666, 1276}}}) {
        for (int level = 1; level <= 4; ++level) {
            SCOPED_TRACE(testing::Message() << r.version << "/" << level);
            EXPECT_EQ(clsQRCode::BlockCount(r.version, level), r.blocks[level - 1]);
            EXPECT_EQ(clsQRCode::BlockEcCodewords(r.version, level), r.ec[level - 1]);
            EXPECT_EQ(clsQRCode::DataCodewords(r.version, level), r.data[level - 1]);
        }
    }
    // Every row: capacity grows with the version and falls with the level,
    // and no block is longer than the coder's block array allows.
    for (int v = 1; v <= 40; ++v) {
        for (int level = 1; level <= 4; ++level) {
            SCOPED_TRACE(testing::Message() << v << "/" << level);
            const int b = clsQRCode::BlockCount(v, level);
            const int d = clsQRCode::DataCodewords(v, level);
            // An assertion that stops the test, because b is the divisor in the next check.
            ASSERT_GT(b, 0);
            // The division rounds up to the longest block of the symbol. Version 27 at level L
            // reaches the limit exactly: 1468 codewords in 12 blocks give 123, plus 30 for error
            // correction makes 153.
            EXPECT_LE((d + b - 1) / b + clsQRCode::BlockEcCodewords(v, level), 153);
            if (v > 1) {
                EXPECT_GT(d, clsQRCode::DataCodewords(v - 1, level));
            }
            // Level 0 has to be left out: its capacity is reported as 0, and no valid capacity is
            // less than that.
            if (level > 1) {
                EXPECT_LT(d, clsQRCode::DataCodewords(v, level - 1));
            }
        }
    }
    // Versions and levels outside the tables have to give 0.
    EXPECT_EQ(clsQRCode::BlockCount(0, 2), 0);
    EXPECT_EQ(clsQRCode::BlockCount(41, 2), 0);
    EXPECT_EQ(clsQRCode::DataCodewords(5, 0), 0);
}

TEST(QRStructure, FormatAndVersionWords)
{
    // The arguments are the value, the generator, its top bit and the number of steps. Shifting 1
    // by ten places gives 0x400, and one XOR with 0x537 leaves 0x137. With zero steps the value
    // comes back unchanged.
    EXPECT_EQ(clsQRCode::PolyRemainder(1, 0x537, 0x400, 10), 0x137);
    EXPECT_EQ(clsQRCode::PolyRemainder(7, 0x1F25, 0x1000, 12), 0xC94);
    EXPECT_EQ(clsQRCode::PolyRemainder(5, 0x537, 0x400, 0), 5);
    for (int level = 1; level <= 4; ++level)
        for (int mask = 0; mask < 8; ++mask)
            EXPECT_EQ(clsQRCode::FormatWord(level, mask), kFormatWords[level - 1][mask]) << level << "/" << mask;
    // The table starts at version 7. Its first entry, 0x07C94, is 7 shifted by 12 places plus the
    // remainder 0xC94 checked above.
    for (int v = 7; v <= 40; ++v)
        EXPECT_EQ(clsQRCode::VersionWord(v), kVersionWords[v - 7]) << v;
}

TEST(QRStructure, MasksFollowTheirConditions)
{
    const int s = 25;
    // Runs one step past both ends of the valid range, since -1 and 8 have to fall back to mask 0.
    for (int mask = -1; mask <= 8; ++mask) {
        // The matrix starts with all cells 0, meaning free, so after masking a cell is 1 exactly
        // where the mask condition holds. Its side is 3 larger than the symbol, which leaves room
        // to notice writes past the edge.
        QRMatrix m(s + 3);
        m.at(s + 1, 0) = 7;  // outside the symbol: untouched
        const int applied = clsQRCode::ApplyMask(m, s, mask);
        const int expected = (mask < 0 || mask > 7) ? 0 : mask;
        EXPECT_EQ(applied, expected);
        for (int y = 0; y < s; ++y)
            for (int x = 0; x < s; ++x)
                ASSERT_EQ(m.at(x, y), maskCondition(expected, x, y) ? 1 : 0) << mask << " at " << x << "," << y;
        EXPECT_EQ(m.at(s + 1, 0), 7);
    }
    QRMatrix small(10);
    // The mask number is still returned, although a symbol of 25 modules does not fit into 10 and
    // no cell may be written.
    EXPECT_EQ(clsQRCode::ApplyMask(small, 25, 3), 3);  // too small a matrix: nothing changes
    EXPECT_EQ(std::accumulate(small.cells.begin(), small.cells.end(), 0), 0);
}

// Centres of the 5 x 5 patterns with a dark centre inside a light ring.
std::vector<std::pair<int, int>> alignmentCentres(const QRMatrix& m, int s)
{
    std::vector<std::pair<int, int>> centres;
    // Starting at 2 and stopping before s - 2 keeps the 5 x 5 window inside the symbol.
    for (int y = 2; y < s - 2; ++y)
        for (int x = 2; x < s - 2; ++x) {
            bool match = true;
            // While function patterns are drawn, 1 is dark, 2 is light and 0 is free. The larger
            // of the two distances numbers the rings, and only ring 1 has to be light. A finder
            // centre has a dark ring 1 and so does not match.
            for (int dy = -2; dy <= 2 && match; ++dy)
                for (int dx = -2; dx <= 2 && match; ++dx)
                    match = m.at(x + dx, y + dy) == ((std::max(std::abs(dx), std::abs(dy)) == 1) ? 2 : 1);
            if (match)
                centres.emplace_back(x, y);
        }
    return centres;
}

TEST(QRStructure, FunctionPatterns)
{
    {
        QRMatrix m(28);
        clsQRCode::DrawFunctionPatterns(m, 2);
        EXPECT_EQ(alignmentCentres(m, 25), (std::vector<std::pair<int, int>>{{18, 18}}));
        // The dark module is at (8, s - 8), which is row 17 for s = 25.
        EXPECT_EQ(m.at(8, 17), 1);  // dark module
        EXPECT_EQ(m.at(3, 3), 1);   // finder centre
        EXPECT_EQ(m.at(1, 3), 2);   // finder ring
        EXPECT_EQ(m.at(7, 3), 2);   // separator
        // Timing modules alternate along row 6 and column 6: even coordinates are dark and odd
        // ones light.
        EXPECT_EQ(m.at(10, 6), 1);
        EXPECT_EQ(m.at(6, 11), 2);
    }
    {
        QRMatrix m(48);
        clsQRCode::DrawFunctionPatterns(m, 7);
        auto centres = alignmentCentres(m, 45);
        // The scan runs row by row while the expected list is ordered by x first, so the centres
        // must be sorted before comparing.
        std::sort(centres.begin(), centres.end());
        // The coordinates 6, 22 and 38 make nine pairs; (6, 6), (6, 38) and (38, 6) fall on the
        // finders and are missing here.
        EXPECT_EQ(centres, (std::vector<std::pair<int, int>>{{6, 22}, {22, 6}, {22, 22}, {22, 38}, {38, 22}, {38, 38}}));
        // Both cells hold bit 0 of the version word 0x07C94, which is 0 and therefore drawn light.
        EXPECT_EQ(m.at(0, 34), 2);  // version area
        EXPECT_EQ(m.at(34, 0), 2);
    }
    // The modules left free are exactly the data and error-correction modules.
    for (int v = 1; v <= 40; ++v) {
        const int s = clsQRCode::SymbolSize(v);
        QRMatrix m(s + 3);
        clsQRCode::DrawFunctionPatterns(m, v);
        // The format and version areas must already be marked at this stage, or they would be
        // counted as free. The count also includes modules left over after the last codeword, 7 in
        // version 2.
        int free = 0;
        for (int y = 0; y < s; ++y)
            for (int x = 0; x < s; ++x)
                free += m.at(x, y) == 0;
        EXPECT_EQ(free, clsQRCode::RawDataModules(v)) << v;
        EXPECT_EQ(static_cast<int>(alignmentCentres(m, s).size()), clsQRCode::AlignmentPatternTotal(v)) << v;
        // Covers the three spare columns on the right and the three spare rows at the bottom
        // together.
        for (int i = 0; i < s + 3; ++i)
            for (int k = s; k < s + 3; ++k)
                ASSERT_EQ(m.at(k, i) + m.at(i, k), 0) << "outside the symbol, version " << v;
    }
    // Version -1 has a size of its own, but no patterns are drawn for it.
    for (int v : {-1, 0, 41}) {
        QRMatrix m(60);
        clsQRCode::DrawFunctionPatterns(m, v);
        EXPECT_EQ(std::accumulate(m.cells.begin(), m.cells.end(), 0), 0) << v;
    }
    QRMatrix tooSmall(21);  // version 2 needs 25
    clsQRCode::DrawFunctionPatterns(tooSmall, 2);
    EXPECT_EQ(std::accumulate(tooSmall.cells.begin(), tooSmall.cells.end(), 0), 0);
}

// ------------------------------------------------------------------ data encoding

TEST(QRDataEncoding, CharacterClasses)
{
    // The position of a character in this string is its alphanumeric code value.
    const QByteArray alnum = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ $%*+-./:";
    for (int b = 0; b < 256; ++b) {
        const int i = alnum.indexOf(static_cast<char>(b));
        // AlnumValue gives 0 both for the digit 0 and for characters outside the set, so only the
        // class below tells them apart: 1 for digits, 2 for the other alphanumerics, 0 for the
        // rest.
        EXPECT_EQ(clsQRCode::AlnumValue(b), i < 0 ? 0 : i) << b;
        EXPECT_EQ(clsQRCode::CharClass(b), i < 0 ? 0 : i < 10 ? 1 : 2) << b;
    }
    // The calls test the edges of two ranges of byte pairs, 0x8140 to 0x9FFF and 0xE040 to 0xEBBF.
    // A first byte between them, such as 0xA0 or 0xDF, is refused.
    EXPECT_TRUE(clsQRCode::IsKanjiPair(0x81, 0x40));
    EXPECT_TRUE(clsQRCode::IsKanjiPair(0x9F, 0xFF));
    EXPECT_TRUE(clsQRCode::IsKanjiPair(0xE0, 0x40));
    EXPECT_TRUE(clsQRCode::IsKanjiPair(0xEA, 0xFC));
    EXPECT_TRUE(clsQRCode::IsKanjiPair(0xEB, 0xBF));
    EXPECT_FALSE(clsQRCode::IsKanjiPair(0xEB, 0xC0));
    EXPECT_FALSE(clsQRCode::IsKanjiPair(0x81, 0x3F));
    EXPECT_FALSE(clsQRCode::IsKanjiPair(0x80, 0x80));
    EXPECT_FALSE(clsQRCode::IsKanjiPair(0xA0, 0x80));
    EXPECT_FALSE(clsQRCode::IsKanjiPair(0xDF, 0x80));
    EXPECT_FALSE(clsQRCode::IsKanjiPair(0xEC, 0x80));
}

TEST(QRDataEncoding, BitCountsAndSegments)
{
    struct Case
    {
        const char* name;
        QByteArray data;
        bool shiftJis;
        int bits;
    };
    const QByteArray chinese = QByteArray("x") + QString::fromUtf8("设备标签").toUtf8();
    const QByteArray gbk = bytes({0xe3, 0xdc, 0xe5, 0xeb, 0xe0, 0xa7, 0xe0, 0xa6, 0xe0, 0xa1, 0xe0, 0xa2});
    const QByteArray sjis = bytes({0x93, 0x5F, 0x8A, 0xBF});
    // Each total is mode, count field and data per segment, plus 4 bits for the terminator. HELLO
    // WORLD gives 4 + 9 + 61 + 4 = 78. "a1234567890" is cheaper in two segments, 20 + 48 + 4 = 72,
    // than the 104 bits it would take as bytes.
    const std::vector<Case> cases = {
        {"empty", "", false, 4},
        {"alphanumeric", "HELLO WORLD", false, 78},
        {"numeric", "01234567", false, 45},
        {"byte then numeric", "a1234567890", false, 72},
        {"alphanumeric then numeric", "ABCDEF1234567890", false, 98},
        {"lower case", "abc", false, 4 + 8 + 24 + 4},
        {"Shift JIS declared", sjis, true, 42},
        {"Shift JIS not declared", sjis, false, 48},
        {"UTF-8 Chinese, scattered pairs", chinese, true, 120},
        {"UTF-8 Chinese", chinese, false, 120},
        // GBK bytes in the Kanji ranges would be cheaper as Kanji, but are
        // only coded so when the caller says they are Shift JIS.
        {"GBK, Kanji ranges", gbk, false, 112},
        {"GBK declared as Shift JIS", gbk, true, 94},
    };
    clsQRCode qr;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(qr.BuildBitStream(nullptr, c.data, c.data.size(), 1, true, c.shiftJis), c.bits);
        std::vector<uint8_t> stream;
        // Counting and writing must report the same length, because the count decides whether the
        // data fits. The stream is rounded up to whole bytes, so 78 bits give 10.
        EXPECT_EQ(qr.BuildBitStream(&stream, c.data, c.data.size(), 1, false, c.shiftJis), c.bits);
        EXPECT_EQ(static_cast<int>(stream.size()), (c.bits + 7) / 8);
    }

    std::vector<uint8_t> s;
    qr.BuildBitStream(&s, "HELLO WORLD", 11, 1, false);
    EXPECT_EQ(bitsAt(s, 0, 13), 0b0010000001011u);

    s.clear();
    qr.BuildBitStream(&s, sjis, 4, 1, false, true);
    EXPECT_EQ(bitsAt(s, 0, 4), 0b1000u);
    // The count is in characters of two bytes each, not in bytes.
    EXPECT_EQ(bitsAt(s, 4, 8), 2u);
    // Subtracting 0x8140 gives 0x121F, and 0x12 * 0xC0 + 0x1F = 0x0D9F is the 13-bit value.
    EXPECT_EQ(bitsAt(s, 12, 13), 0x0D9Fu);  // 0x935F
    EXPECT_EQ(bitsAt(s, 25, 13), 0x073Fu);  // 0x8ABF

    s.clear();
    qr.BuildBitStream(&s, "ABCDEF1234567890", 16, 1, false);
    EXPECT_EQ(bitsAt(s, 0, 13), (0b0010u << 9) | 6);           // alphanumeric, 6 characters
    EXPECT_EQ(bitsAt(s, 13, 11), 10u * 45 + 11);                // "AB"
    // The second segment starts at bit 46, after 4 mode bits, 9 count bits and three pairs of 11
    // bits.
    EXPECT_EQ(bitsAt(s, 46, 14), (0b0001u << 10) | 10);         // numeric, 10 digits
    EXPECT_EQ(bitsAt(s, 60, 10), 123u);
    // Three groups of 10 bits end at bit 90, and one remaining digit takes 4 bits.
    EXPECT_EQ(bitsAt(s, 90, 4), 0u);                            // single last digit "0"
}

TEST(QRDataEncoding, CountFieldsFollowTheVersionGroup)
{
    clsQRCode qr;
    const QByteArray digits(20, '7');
    // 20 digits: 6 groups of 10 bits and one pair of 7, count field 10/12/14.
    EXPECT_EQ(qr.BuildBitStream(nullptr, digits, 20, 9, true), 4 + 10 + 67 + 4);
    // The count field widens between versions 9 and 10 and again between 26 and 27, so a stream
    // has to be counted anew for each version group.
    EXPECT_EQ(qr.BuildBitStream(nullptr, digits, 20, 10, true), 4 + 12 + 67 + 4);
    EXPECT_EQ(qr.BuildBitStream(nullptr, digits, 20, 27, true), 4 + 14 + 67 + 4);
    const QByteArray text(20, 'z');
    EXPECT_EQ(qr.BuildBitStream(nullptr, text, 20, 26, true), 4 + 16 + 160 + 4);
    EXPECT_EQ(qr.BuildBitStream(nullptr, text, 5, 1, true), 4 + 8 + 40 + 4);  // only the first length bytes
    // Here a length of 50 is cut down to the 20 bytes present; EncodeSymbol and Encode refuse such
    // a length instead.
    EXPECT_EQ(qr.BuildBitStream(nullptr, text, 50, 1, true), 4 + 8 + 160 + 4);  // never beyond the data
}

TEST(QRDataEncoding, LongRunsSplitAtTheCountLimit)
{
    clsQRCode qr;
    const QByteArray run(300, 'q');
    std::vector<uint8_t> s;
    const int bits = qr.BuildBitStream(&s, run, 300, 1, false);
    // Version 1 has an 8-bit count for bytes, so a segment ends at 255 and the other 45 bytes need
    // a second 12-bit header. It starts at bit 12 + 255 * 8 = 2052.
    EXPECT_EQ(bits, 2 * 12 + 300 * 8 + 4);
    EXPECT_EQ(bitsAt(s, 0, 12), (0b0100u << 8) | 255);
    EXPECT_EQ(bitsAt(s, 12 + 255 * 8, 12), (0b0100u << 8) | 45);
    EXPECT_EQ(qr.BuildBitStream(nullptr, run, 300, 1, true), bits);
}

// ------------------------------------------------------------------ encoding

TEST(QREncode, HelloWorldAsTheCallersAskForIt)
{
    clsQRCode qr;
    const QByteArray text = "HELLO WORLD";
    const auto symbol = qr.EncodeSymbol(text, 11, 0, 2, -1);
    ASSERT_TRUE(symbol);
    EXPECT_EQ(symbol->version, 1);
    EXPECT_EQ(symbol->level, 2);
    EXPECT_EQ(symbol->mask, 0);
    // The first 16 values are data: ten codewords from the 78-bit stream, then the padding pair
    // 236 and 17 three times. The last 10 are error correction.
    const std::vector<uint8_t> expected = {32,  91,  11,  120, 209, 114, 220, 77,  67,  64,  236, 17,  236,
                                           17,  236, 17,  196, 35,  39,  119, 235, 215, 231, 226, 93,  23};
    EXPECT_EQ(symbol->codewords, expected);

    const QImage picture = qr.Encode(text, 11, 0, 2, -1);
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(picture.size(), QSize(29, 29));
    // Level M with mask 0 has five zero data bits, so nothing but the fixed XOR pattern 0x5412 is
    // left in the word.
    EXPECT_EQ(readFormat(picture, 21, false), 0x5412);
    EXPECT_EQ(readFormat(picture, 21, true), 0x5412);
}

TEST(QREncode, PictureGeometryAndPalette)
{
    clsQRCode qr;
    // Version 7 is the first with version information; 1 and 40 are the smallest and the largest
    // symbol.
    for (int v : {1, 7, 40}) {
        SCOPED_TRACE(v);
        const QImage picture = qr.Encode("0", 1, v, 2, -1);
        const int s = clsQRCode::SymbolSize(v);
        ASSERT_EQ(picture.size(), QSize(s + 8, s + 8));
        EXPECT_EQ(picture.format(), QImage::Format_Indexed8);
        EXPECT_EQ(picture.color(0), qRgb(255, 255, 255));
        EXPECT_EQ(picture.color(1), qRgb(0, 0, 0));
        EXPECT_EQ(picture.color(2), qRgb(128, 128, 128));
        for (int y = 0; y < s + 8; ++y)
            for (int x = 0; x < s + 8; ++x) {
                const int index = picture.pixelIndex(x, y);
                const bool quiet = x < 4 || y < 4 || x >= s + 4 || y >= s + 4;
                // Index 2, grey, is in the palette but must not appear, since the light function
                // modules marked 2 while drawing have to end up as 0.
                ASSERT_TRUE(quiet ? index == 0 : index <= 1) << x << "," << y;
            }
        // Finder patterns with their separators in three corners, the dark module.
        for (const auto& [ox, oy] : {std::pair{0, 0}, std::pair{s - 7, 0}, std::pair{0, s - 7}})
            for (int y = -1; y <= 7; ++y)
                for (int x = -1; x <= 7; ++x) {
                    // The separator lies outside the symbol on the sides where the finder touches
                    // the edge.
                    if (ox + x < 0 || oy + y < 0 || ox + x >= s || oy + y >= s)
                        continue;
                    // Rings 0, 1 and 3 around the finder centre are dark; ring 2 is light and ring
                    // 4 is the separator.
                    const int ring = std::max(std::abs(x - 3), std::abs(y - 3));
                    ASSERT_EQ(dark(picture, ox + x, oy + y), ring != 2 && ring != 4) << ox + x << "," << oy + y;
                }
        EXPECT_TRUE(dark(picture, 8, s - 8));
    }
}

TEST(QREncode, LevelAndMaskArguments)
{
    clsQRCode qr;
    struct Case
    {
        int level, mask, expectedLevel, expectedMask;
    };
    // A level outside 1 to 4 becomes 2, and a mask outside 0 to 7 becomes 0. "LEVEL" fits version
    // 1 even at level 4, which is why the size 21 holds for each format read below.
    for (const Case c : {Case{0, 3, 2, 3}, Case{5, 3, 2, 3}, Case{1, 8, 1, 0}, Case{4, -1, 4, 0}, Case{3, 7, 3, 7},
                         Case{2, -1, 2, 0}}) {
        SCOPED_TRACE(testing::Message() << c.level << "/" << c.mask);
        const auto symbol = qr.EncodeSymbol("LEVEL", 5, 0, c.level, c.mask);
        ASSERT_TRUE(symbol);
        EXPECT_EQ(symbol->level, c.expectedLevel);
        EXPECT_EQ(symbol->mask, c.expectedMask);
        const QImage picture = qr.Encode("LEVEL", 5, 0, c.level, c.mask);
        EXPECT_EQ(readFormat(picture, 21, false), kFormatWords[c.expectedLevel - 1][c.expectedMask]);
        EXPECT_EQ(readFormat(picture, 21, true), kFormatWords[c.expectedLevel - 1][c.expectedMask]);
    }
}

TEST(QREncode, VersionInformationFromVersionSeven)
{
    clsQRCode qr;
    for (int v : {7, 8, 21, 32, 40}) {
        const QImage picture = qr.Encode("12345", 5, v, 1, 0);
        const int s = clsQRCode::SymbolSize(v);
        // The words are compared as they stand in the picture, so the mask must not touch the
        // version area.
        EXPECT_EQ(readVersion(picture, s, false), kVersionWords[v - 7]) << v;
        EXPECT_EQ(readVersion(picture, s, true), kVersionWords[v - 7]) << v;
    }
}

TEST(QREncode, VersionChoiceAndCapacity)
{
    clsQRCode qr;
    struct Case
    {
        const char* name;
        QByteArray data;
        int version, level;
        int expected;  // 0: no picture
    };
    // Most entries come in pairs on either side of a limit. At 1-M, 14 letters take 4 + 8 + 112 =
    // 124 of 128 bits and 15 take 132. At 40-L, 7089 digits take 4 + 14 + 23630 = 23648 bits, the
    // whole capacity, with no terminator at all. A version above 40 means automatic choice, a
    // negative one gives nothing.
    const std::vector<Case> cases = {
        {"empty", "", 0, 2, 1},
        {"version 41 chooses", "HELLO", 41, 2, 1},
        {"negative version", "HELLO", -1, 2, 0},
        {"2331 letters at M", QByteArray(2331, 'a'), 0, 2, 40},
        {"2332 letters at M", QByteArray(2332, 'a'), 0, 2, 0},
        {"14 letters in version 1-M", QByteArray(14, 'a'), 1, 2, 1},
        {"15 letters in version 1-M", QByteArray(15, 'a'), 1, 2, 0},
        {"15 letters choose version 2", QByteArray(15, 'a'), 0, 2, 2},
        {"7089 digits at L", QByteArray(7089, '7'), 0, 1, 40},
        {"7090 digits at L", QByteArray(7090, '7'), 0, 1, 0},
        {"4296 alphanumerics at L", QByteArray(4296, 'Q'), 0, 1, 40},
        {"4297 alphanumerics at L", QByteArray(4297, 'Q'), 0, 1, 0},
        {"1273 bytes at H", QByteArray(1273, '\xff'), 0, 4, 40},
        {"1274 bytes at H", QByteArray(1274, '\xff'), 0, 4, 0},
        {"version 9 full at M", QByteArray(180, 'a'), 0, 2, 9},
        {"one more needs version 10", QByteArray(181, 'a'), 0, 2, 10},
        {"named larger than needed", "HELLO", 12, 2, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto symbol = qr.EncodeSymbol(c.data, c.data.size(), c.version, c.level, -1);
        EXPECT_EQ(symbol ? symbol->version : 0, c.expected);
        EXPECT_EQ(qr.Encode(c.data, c.data.size(), c.version, c.level, -1).isNull(), c.expected == 0);
    }
}

TEST(QREncode, EmptyDataHoldsTerminatorAndPadding)
{
    clsQRCode qr;
    const auto symbol = qr.EncodeSymbol("", 0, 0, 2, -1);
    ASSERT_TRUE(symbol);
    // The four terminator bits are filled up with zeros to a whole byte, then 0xEC and 0x11
    // alternate up to the 16 data codewords of 1-M.
    const std::vector<uint8_t> expected = {0x00, 0xEC, 0x11, 0xEC, 0x11, 0xEC, 0x11, 0xEC,
                                           0x11, 0xEC, 0x11, 0xEC, 0x11, 0xEC, 0x11, 0xEC};
    EXPECT_EQ(symbol->dataCodewords, expected);
    EXPECT_EQ(symbol->codewords.size(), 26u);
}

TEST(QREncode, TerminatorCutShortAtCapacity)
{
    // 41 digits take 4 + 10 + 137 = 151 of the 152 data bits of 1-L: one
    // terminator bit, no padding.
    clsQRCode qr;
    const QByteArray digits(41, '1');
    const auto symbol = qr.EncodeSymbol(digits, digits.size(), 1, 1, 0);
    ASSERT_TRUE(symbol);
    std::vector<uint8_t> stream;
    ASSERT_EQ(qr.BuildBitStream(&stream, digits, digits.size(), 1, false), 155);
    // The stream of 155 bits takes 20 bytes. Cutting it to 19 drops the three terminator bits for
    // which there is no room.
    stream.resize(19);
    EXPECT_EQ(symbol->dataCodewords, stream);
    // 42 digits need 4 + 10 + 140 = 154 bits without a terminator, two too many.
    EXPECT_FALSE(qr.EncodeSymbol(QByteArray(42, '1'), 42, 1, 1, 0));
}

TEST(QREncode, BlocksOfVersionFiveQ)
{
    clsQRCode qr;
    QByteArray data;
    // Steps of 37 modulo 256 give 58 different bytes, so codewords put in the wrong place are
    // likely to show.
    for (int i = 0; i < 58; ++i)
        data.append(static_cast<char>(i * 37 + 11));
    const auto symbol = qr.EncodeSymbol(data, data.size(), 5, 3, 0);
    ASSERT_TRUE(symbol);
    const auto& d = symbol->dataCodewords;
    const auto& w = symbol->codewords;
    ASSERT_EQ(d.size(), 62u);
    ASSERT_EQ(w.size(), 134u);
    // Blocks of 15, 15, 16, 16 start at 0, 15, 30, 46.
    const int starts[4] = {0, 15, 30, 46};
    // Interleaving takes the first codeword of each block, then the second of each, and so on
    // while all four blocks still have one.
    for (int j = 0; j < 15; ++j)
        for (int b = 0; b < 4; ++b)
            ASSERT_EQ(w[j * 4 + b], d[starts[b] + j]) << j << "/" << b;
    // The two longer blocks each have a 16th codeword, at 30 + 15 and 46 + 15, and these follow
    // the 60 interleaved ones.
    EXPECT_EQ(w[60], d[45]);
    EXPECT_EQ(w[61], d[61]);

    // Each block's error-correction codewords, de-interleaved.
    clsFiniteField f;
    // The field of 256 elements with polynomial 0x11D and generator 2 that QR codes use.
    ASSERT_TRUE(f.Init(256, 0x11D, 2));
    clsReedSolomon rs;
    for (int b = 0; b < 4; ++b) {
        const int len = b < 2 ? 15 : 16;
        ASSERT_TRUE(rs.Init(len, 18, &f, 0, 0));
        std::vector<int32_t> block(len + 18);
        // The block is stored back to front: the first data codeword has the highest index, and
        // the low 18 places receive the error correction. That is why the result is read from 17
        // downwards.
        for (int j = 0; j < len; ++j)
            block[len + 17 - j] = d[starts[b] + j];
        rs.Encode(block);
        for (int e = 0; e < 18; ++e)
            ASSERT_EQ(w[62 + e * 4 + b], block[17 - e]) << b << "/" << e;
    }
}

TEST(QREncode, NamedVersionTooSmallGivesNoPicture)
{
    clsQRCode qr;
    // Streams far beyond any symbol (and beyond a 32,768-bit buffer) are
    // counted first and never written.
    const QByteArray huge(10000, '\x81');
    for (int v : {1, 10, 40, 0}) {
        SCOPED_TRACE(v);
        EXPECT_TRUE(qr.Encode(huge, huge.size(), v, 2, -1).isNull());
        // Declared as Shift JIS, the 0x81 pairs count as Kanji and take about 65000 bits, which is
        // still far above the 23648 of 40-L.
        EXPECT_FALSE(qr.EncodeSymbol(huge, huge.size(), v, 1, -1, true));
    }
    // The object stays usable afterwards.
    EXPECT_EQ(qr.EncodeSymbol("HELLO WORLD", 11, 0, 2, -1)->codewords[16], 196);

    // A length beyond the data gives no picture instead of reading past it.
    EXPECT_TRUE(qr.Encode("ABC", 4, 0, 2, -1).isNull());
    // Only the first length bytes count.
    EXPECT_EQ(qr.EncodeSymbol("HELLO WORLD", 5, 0, 2, -1)->dataCodewords,
              qr.EncodeSymbol("HELLO", 5, 0, 2, -1)->dataCodewords);
}

TEST(QREncode, FinishedMatrixHoldsOnlyLightAndDark)
{
    clsQRCode qr;
    const QByteArray text = QString::fromUtf8("设备编号 SB-2024-00017 冷却塔").toUtf8();
    for (int mask = 0; mask < 8; ++mask) {
        const auto symbol = qr.EncodeSymbol(text, text.size(), 0, 2, mask);
        ASSERT_TRUE(symbol);
        const int s = symbol->size;
        ASSERT_EQ(s, clsQRCode::SymbolSize(symbol->version));
        // Inside the symbol a leftover 2 would be a function module not turned into light; in the
        // three spare rows and columns everything has to stay 0.
        for (int y = 0; y < s + 3; ++y)
            for (int x = 0; x < s + 3; ++x)
                ASSERT_LE(symbol->modules.at(x, y), (x < s && y < s) ? 1 : 0) << x << "," << y;
        // The dark module has to survive all eight masks, since masking applies to data modules
        // only.
        EXPECT_EQ(symbol->modules.at(8, s - 8), 1);
    }
}

// ------------------------------------------------------------------ picture builder

TEST(PixelsToPicture, MarginsAndPalette)
{
    const uint8_t pixels[8] = {0, 1, 2, 3, 1, 0, 255, 0};
    // After width and height come the left, top, right and bottom margins. All four differ, so a
    // mix-up changes the size or shifts the pixels: 3 + 4 + 2 = 9 wide and 1 + 2 + 5 = 8 high.
    const QImage picture = mdlFakeBarCode::PixelsToPicture(pixels, 4, 2, 3, 1, 2, 5);
    ASSERT_EQ(picture.size(), QSize(9, 8));
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 9; ++x) {
            const bool inside = x >= 3 && x < 7 && y >= 1 && y < 3;
            // Value 0 is white and 2 is grey; other values, here 1, 3 and 255, are drawn black.
            const QRgb expected = !inside ? qRgb(255, 255, 255)
                                  : pixels[(y - 1) * 4 + x - 3] == 0 ? qRgb(255, 255, 255)
                                  : pixels[(y - 1) * 4 + x - 3] == 2 ? qRgb(128, 128, 128)
                                                                     : qRgb(0, 0, 0);
            EXPECT_EQ(picture.pixel(x, y), expected) << x << "," << y;
        }
    // Missing pixels, a zero width and a negative margin each have to give a null picture.
    EXPECT_TRUE(mdlFakeBarCode::PixelsToPicture(nullptr, 4, 2, 0, 0, 0, 0).isNull());
    EXPECT_TRUE(mdlFakeBarCode::PixelsToPicture(pixels, 0, 2, 0, 0, 0, 0).isNull());
    EXPECT_TRUE(mdlFakeBarCode::PixelsToPicture(pixels, 4, 2, -1, 0, 0, 0).isNull());
}

} // namespace
