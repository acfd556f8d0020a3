#pragma once

// QR Code (model 2) encoder: a small finite-field class, a systematic
// Reed-Solomon coder over it, and the symbol builder that turns label bytes
// into a picture with one pixel per module and a quiet zone of four modules.

#include <QByteArrayView>
#include <QImage>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

// Arithmetic in GF(q), q a prime or a power of two, through log and
// antilog tables built from one primitive element.
class clsFiniteField
{
public:
    static constexpr int MaxSize = 16384;

    int Size() const { return m_size; }
    int Polynomial() const { return m_polynomial; }
    int Generator() const { return m_generator; }

    int FindPrimitiveElement() const;
    // False for q outside 2..16384, a power of two without polynomial, a
    // generator that is not a field element, or when no primitive element
    // can be found; the object is then left as it was.
    bool Init(int q, int polynomial, int generator);

    int Add(int a, int b) const;
    int Negate(int a) const;
    int Subtract(int a, int b) const;
    int Multiply(int a, int b) const
    {
        if (a == 0 || b == 0 || !element(a) || !element(b))
            return 0;
        int s = m_log[a] + m_log[b];
        if (s >= m_size - 1)
            s -= m_size - 1;
        return m_exp[s];
    }
    int MultiplyDirect(int a, int b) const;
    int Inverse(int a) const;
    int InverseDirect(int a) const;
    int Divide(int a, int b) const;
    int DivideDirect(int a, int b) const;
    int LogOf(int a) const { return element(a) ? m_log[index(a)] : 0; }
    // The power e of the generator for e already in 0..q-2 (no reduction, no check).
    int Antilog(int e) const { return m_exp[e]; }
    int ExpOf(int e) const;

    bool IsBinary() const { return m_size >= 2 && (m_size & (m_size - 1)) == 0; }

private:
    // Values outside 0..q-1 never index a table.
    bool element(int a) const { return static_cast<unsigned>(a) < static_cast<unsigned>(m_size); }
    // A checked element as a table index; the mask changes nothing for an element (m_size is at
    // most MaxSize, a power of two) but shows the compiler that no index leaves the table.
    static size_t index(int a) { return static_cast<size_t>(a) & (MaxSize - 1); }

    int m_size = 0;
    int m_polynomial = 0;
    int m_generator = 0;
    std::array<int16_t, MaxSize> m_log{};
    std::array<int16_t, MaxSize> m_exp{};
};

// Systematic Reed-Solomon coder. A block holds the coefficient of x^k at
// index k: error-correction symbols at 0..ec-1, data at ec..ec+dc-1 with the
// first data symbol at the highest index.
class clsReedSolomon
{
public:
    static constexpr int MaxLength = 1024;

    const clsFiniteField* Field() const { return m_field; }
    void SetField(const clsFiniteField* field) { m_field = field; }
    int Generator() const { return m_generator; }
    void SetGenerator(int generator) { m_generator = generator; }
    int DataCount() const { return m_dataCount; }
    int EcCount() const { return m_ecCount; }
    int FirstRoot() const { return m_firstRoot; }
    int GeneratorCoefficient(int index) const;

    bool Init(int dataCount, int ecCount, const clsFiniteField* field, int generator, int firstRoot);
    // Fills block[0..ec-1]; a block shorter than dc + ec is left alone.
    void Encode(std::span<int32_t> block) const;

private:
    const clsFiniteField* m_field = nullptr;
    int m_dataCount = 0;
    int m_ecCount = 0;
    int m_generator = 0;
    int m_firstRoot = 0;
    std::array<int32_t, MaxLength> m_coefficients{};
};

// A square module matrix addressed as (x = column, y = row); `side` is the
// row length, which may exceed the symbol size.
struct QRMatrix
{
    int side = 0;
    std::vector<uint8_t> cells;

    QRMatrix() = default;
    explicit QRMatrix(int n) : side(n), cells(static_cast<size_t>(n) * n, 0) {}
    uint8_t& at(int x, int y) { return cells[static_cast<size_t>(y) * side + x]; }
    uint8_t at(int x, int y) const { return cells[static_cast<size_t>(y) * side + x]; }
    bool holds(int size) const { return size > 0 && size <= side && cells.size() >= static_cast<size_t>(side) * side; }
};

// A finished symbol before it becomes a picture.
struct QRSymbol
{
    int version = 0;
    int level = 0;  // 1 = L, 2 = M, 3 = Q, 4 = H
    int mask = 0;
    int size = 0;   // modules per side
    QRMatrix modules;                    // (size + 3)^2, 0 light, 1 dark
    std::vector<uint8_t> dataCodewords;  // before interleaving, pads included
    std::vector<uint8_t> codewords;      // interleaved data then error correction

    bool dark(int x, int y) const { return modules.at(x, y) != 0; }
};

class clsQRCode
{
public:
    clsQRCode();
    ~clsQRCode();
    clsQRCode(const clsQRCode&) = delete;
    clsQRCode& operator=(const clsQRCode&) = delete;

    // Versions 1..40; -1..-4 are Micro QR M1..M4 (sizes and capacities only).
    static int RawDataModules(int version);
    static int TotalCodewords(int version);
    static int SymbolSize(int version);
    static int AlignmentCount(int version);
    static int AlignmentPatternTotal(int version);
    // Error-correction blocks, codewords per block and data codewords of a
    // version 1..40 and level 1..4; 0 for anything else.
    static int BlockCount(int version, int level);
    static int BlockEcCodewords(int version, int level);
    static int DataCodewords(int version, int level);

    // data: only the first `length` bytes are used; a length beyond the data
    // gives no picture. version 1..40 names one, 0 or above 40 chooses the
    // smallest that fits, negative gives no picture. level 1..4 (L, M, Q, H),
    // anything else is M. mask 0..7, anything else is mask 0. Kanji mode is
    // used only when the caller declares the bytes to be Shift JIS.
    // Returns a null image when there is no picture.
    QImage Encode(QByteArrayView data, int length, int version, int level, int mask,
                  bool shiftJisInput = false);
    std::optional<QRSymbol> EncodeSymbol(QByteArrayView data, int length, int version, int level,
                                         int mask, bool shiftJisInput = false);

    static int PolyRemainder(int value, int polynomial, int top, int steps);
    static int ApplyMask(QRMatrix& matrix, int size, int mask);
    static void DrawFunctionPatterns(QRMatrix& matrix, int version);
    static int FormatWord(int level, int mask);
    static int VersionWord(int version);

    static int AlnumValue(uint8_t byte);
    static int CharClass(uint8_t byte);
    static bool IsKanjiPair(uint8_t first, uint8_t second);
    // Number of bits of the data stream for the version's group, terminator
    // included. Unless countOnly, the stream is appended to `bits` packed
    // most significant bit first (the last byte zero-filled).
    int BuildBitStream(std::vector<uint8_t>* bits, QByteArrayView data, int length, int version,
                       bool countOnly, bool shiftJisInput = false);

    const clsFiniteField& Field() const { return m_field; }

private:
    struct Cell;

    clsFiniteField m_field;
    std::unique_ptr<clsReedSolomon> m_coder;
    std::vector<Cell> m_cells;        // segmentation scratch, kept to avoid reallocating
    std::vector<uint8_t> m_marks;
};
