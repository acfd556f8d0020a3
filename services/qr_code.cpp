/*
 * Turns bytes into a QR symbol: finite-field arithmetic feeds a Reed-Solomon coder, and clsQRCode
 * uses both to build the module matrix. EncodeSymbol drives the work: it counts the bits, settles
 * the version, writes and pads the stream, adds parity per block, interleaves, places the bits in
 * a zigzag, masks them and finally writes the version and format words. The constructor must have
 * filled the field tables before the coder uses them. BuildBitStream keeps its working tables in
 * members of the object, so one clsQRCode must not encode on two threads at once.
 */
#include "services/qr_code.h"

#include "services/fake_barcode.h"

#include <algorithm>
#include <cmath>

namespace qr_detail {

bool powerOfTwo(int q) { return q >= 2 && (q & (q - 1)) == 0; }

// Multiplies without the log tables, so it can be used while they are still being built. Powers of
// two are multiplied as polynomials over bits; other sizes use ordinary arithmetic modulo q, which
// needs a prime q to form a field.
int multiplyDirect(int q, int polynomial, int a, int b)
{
    if (a == 0 || b == 0)
        return 0;
    if (q == 2)
        return 1;
    if (powerOfTwo(q)) {
        int result = 0;
        int mask = 1;
        for (;;) {
            if (b & mask) {
                // Clearing the bits of b already handled lets the loop stop after its highest set
                // bit instead of running through the full width.
                b &= ~mask;
                result ^= a;
            }
            if (b == 0)
                break;
            mask <<= 1;
            a <<= 1;
            // Once a reaches degree q it is reduced by the polynomial, so it stays below q. With q
            // 256 and polynomial 0x11D, 0x80 times 2 shifts to 0x100 and reduces to 0x1D.
            if (a & q)
                a = (polynomial ^ a) & (q - 1);
        }
        return result;
    }
    // The product is formed in 64 bits because two elements of a large field could overflow an
    // int.
    return static_cast<int>((static_cast<int64_t>(a) * b) % q);
}

// Finds the smallest g whose powers run through all non-zero elements. It is enough to test g to
// the power (q - 1) / p for each prime p dividing q - 1: if one of these gives 1, the order of g
// is too small. Returns 0 when q is below 3 or no candidate passes.
int findPrimitiveElement(int q, int polynomial)
{
    if (q < 3)
        return 0;
    // Holds (q - 1) / p for each distinct prime p. For q = 256, q - 1 is 255 = 3 * 5 * 17, which
    // gives 85, 51 and 15.
    std::array<int, 8> cofactors{};
    int found = 0;
    int n = q - 1;
    if (n % 2 == 0) {
        cofactors[found++] = (q - 1) / 2;
        while (n % 2 == 0)
            n /= 2;
    }
    auto limit = [](int v) { return static_cast<int>(std::lround(std::sqrt(static_cast<double>(v)) + 2.0)); };
    for (int p = 3, top = limit(n); p <= top && n > 1; p += 2) {
        if (n % p == 0) {
            while (n % p == 0)
                n /= p;
            if (found < 8)
                cofactors[found++] = (q - 1) / p;
            // The bound shrinks with n after each factor is divided out, so the search ends early;
            // a prime left over above the bound is picked up after the loop.
            top = limit(n);
        }
    }
    if (n > 1 && found < 8)
        cofactors[found++] = (q - 1) / n;

    for (int g = 2; g < q; ++g) {
        // squares[k] is g to the power 2^k, so a cofactor is raised by multiplying the entries at
        // its set bits. Fourteen entries cover exponents up to 16383.
        std::array<int, 14> squares{};
        squares[0] = g;
        for (int k = 1; k < 14; ++k)
            squares[k] = multiplyDirect(q, polynomial, squares[k - 1], squares[k - 1]);
        bool rejected = false;
        for (int c = 0; c < found && !rejected; ++c) {
            int power = 1;
            for (int e = cofactors[c], bit = 0; e != 0; e >>= 1, ++bit)
                if (e & 1)
                    power = multiplyDirect(q, polynomial, power, squares[bit]);
            rejected = power == 1;
        }
        if (!rejected)
            return g;
    }
    return 0;
}

// Inverse modulo a prime by the extended Euclidean algorithm.
int inverseModulo(int q, int a)
{
    // Each pair keeps r equal to t * a modulo q, so when r0 reaches 1, t0 is the inverse. For q =
    // 7 and a = 3 the loop ends with t0 = -2, which is returned as 5, and 3 * 5 = 15 leaves 1. The
    // value a must not be a multiple of q.
    int r0 = q, r1 = a, t0 = 0, t1 = 1;
    while (r1 != 0) {
        const int quotient = r0 / r1;
        const int r = r0 - quotient * r1;
        r0 = r1;
        r1 = r;
        const int t = t0 - quotient * t1;
        t0 = t1;
        t1 = t;
    }
    int result = t0 % q;
    return result < 0 ? result + q : result;
}

} // namespace qr_detail

// ---------------------------------------------------------------- field

int clsFiniteField::FindPrimitiveElement() const
{
    return qr_detail::findPrimitiveElement(m_size, m_polynomial);
}

// Builds the log and antilog tables that the fast operations index. Arguments are checked before a
// member is written, so a refused call leaves the earlier field usable. A generator of 0 asks for
// a search; one passed in must be primitive, or the loop will not reach every non-zero element.
bool clsFiniteField::Init(int q, int polynomial, int generator)
{
    if (q < 2 || q > MaxSize)
        return false;
    if (q == 2) {
        m_size = 2;
        m_polynomial = 2;
        m_generator = 1;
        m_log[0] = m_log[1] = 0;
        m_exp[0] = m_exp[1] = 1;
        return true;
    }
    const bool binary = qr_detail::powerOfTwo(q);
    if (binary && polynomial == 0)
        return false;
    // Outside the binary fields the polynomial argument is ignored and replaced by q.
    if (!binary)
        polynomial = q;
    if (generator < 0 || generator >= q)
        return false;
    if (generator == 0)
        generator = qr_detail::findPrimitiveElement(q, polynomial);
    if (generator == 0)
        return false;

    m_size = q;
    m_polynomial = polynomial;
    m_generator = generator;
    // Zero has no logarithm. This entry is only a filler, so callers must deal with zero before
    // they look up a log.
    m_log[0] = 0;
    m_log[1] = 0;
    m_log[generator] = 1;
    m_exp[0] = 1;
    // Closes the cycle, since g to the power q - 1 is 1. Inverse needs this entry: for a = 1 the
    // log is 0 and it reads m_exp[q - 1].
    m_exp[q - 1] = 1;
    m_exp[1] = static_cast<int16_t>(generator);
    int x = generator;
    // Fills the powers 2 to q - 2, each from the one before. In the field of 256 with 0x11D and
    // generator 2, k = 8 turns 128 into 29, so m_exp[8] = 29 and m_log[29] = 8.
    for (int k = 2; k <= q - 2; ++k) {
        x = binary ? qr_detail::multiplyDirect(q, polynomial, x, generator)
                   : static_cast<int>((static_cast<int64_t>(x) * generator) % q);
        m_log[x] = static_cast<int16_t>(k);
        m_exp[k] = static_cast<int16_t>(x);
    }
    return true;
}

int clsFiniteField::Add(int a, int b) const
{
    if (IsBinary())
        return a ^ b;
    // Both operands must already be below m_size; then the sum is below twice that size and one
    // subtraction is enough.
    const int s = a + b;
    return s >= m_size ? s - m_size : s;
}

int clsFiniteField::Negate(int a) const
{
    if (IsBinary() || a == 0)
        return a;
    return m_size - a;
}

int clsFiniteField::Subtract(int a, int b) const
{
    if (IsBinary())
        return a ^ b;
    const int d = a - b;
    return d < 0 ? d + m_size : d;
}

int clsFiniteField::MultiplyDirect(int a, int b) const
{
    return qr_detail::multiplyDirect(m_size, m_polynomial, a, b);
}

// Uses that the inverse of g^k is g^(q-1-k). Zero has no inverse and gives 0, so a caller must not
// read 0 as an element found.
int clsFiniteField::Inverse(int a) const
{
    if (a == 0 || !element(a))
        return 0;
    return m_exp[(m_size - 1) - m_log[a]];
}

// Works without the tables. The result 0 means no answer: it is returned for zero and for binary
// fields of more than two elements.
int clsFiniteField::InverseDirect(int a) const
{
    if (a == 0)
        return 0;
    if (m_size == 2)
        return 1;
    if (IsBinary() || m_size < 2)
        return 0;
    return qr_detail::inverseModulo(m_size, a);
}

int clsFiniteField::Divide(int a, int b) const
{
    if (a == 0 || b == 0 || !element(a) || !element(b))
        return 0;
    // Division subtracts logarithms, and a negative difference wraps by the cycle length. In a
    // field of 256, logs 3 and 5 give -2, which becomes 253.
    int d = m_log[a] - m_log[b];
    if (d < 0)
        d += m_size - 1;
    return m_exp[d];
}

// Multiplies a by the Euclidean inverse of b, so like InverseDirect it gives 0 for binary fields
// of more than two elements and also when b is zero.
int clsFiniteField::DivideDirect(int a, int b) const
{
    if (a == 0 || b == 0)
        return 0;
    if (m_size == 2)
        return 1;
    if (IsBinary() || m_size < 2)
        return 0;
    const int64_t r = (static_cast<int64_t>(qr_detail::inverseModulo(m_size, b)) * a) % m_size;
    return static_cast<int>(r < 0 ? r + m_size : r);
}

// Accepts any exponent, negative ones included, because powers repeat every m_size - 1 steps. In a
// field of 256, -1 becomes 254, the inverse of the generator, and 255 becomes 0.
int clsFiniteField::ExpOf(int e) const
{
    if (m_size < 2)
        return 0;
    int r = e % (m_size - 1);
    if (r < 0)
        r += m_size - 1;
    return m_exp[r];
}

// ---------------------------------------------------------------- Reed-Solomon

int clsReedSolomon::GeneratorCoefficient(int index) const
{
    if (index < 0 || index >= MaxLength)
        return 0;
    return m_coefficients[index];
}

// Prepares the generator polynomial for blocks of this shape and must succeed before Encode. A
// null field keeps the field of an earlier call. A generator of 0 first falls back to the one used
// earlier, then to the field's own. The field is held by pointer and must outlive the coder's use
// of it.
bool clsReedSolomon::Init(int dataCount, int ecCount, const clsFiniteField* field, int generator, int firstRoot)
{
    // Requiring at least one data word also keeps ecCount, the index of the leading coefficient,
    // below MaxLength.
    if (dataCount + ecCount > MaxLength || dataCount < 1 || ecCount < 1 || firstRoot < 0)
        return false;
    if (field)
        m_field = field;
    if (!m_field)
        return false;
    if (generator == 0)
        generator = m_generator;
    if (generator == 0)
        generator = m_field->Generator();
    if (generator == 0)
        return false;

    m_dataCount = dataCount;
    m_ecCount = ecCount;
    m_generator = generator;
    m_firstRoot = firstRoot;

    const clsFiniteField& f = *m_field;
    // Square-and-multiply raises the generator to firstRoot, the first root of the polynomial. Bit
    // 0 of firstRoot is settled here and the loop takes the remaining bits.
    int a = (firstRoot & 1) ? generator : 1;
    int square = generator;
    for (int bits = firstRoot >> 1; bits != 0; bits >>= 1) {
        square = f.Multiply(square, square);
        if (bits & 1)
            a = f.Multiply(a, square);
    }

    m_coefficients.fill(0);
    int r = f.Negate(a);
    m_coefficients[0] = r;
    m_coefficients[1] = 1;
    // Multiplies the polynomial by one more factor (x - root) on each pass, with r the negated
    // root. In the field of 256 with generator 2, firstRoot 0 and ecCount 2, (x + 1)(x + 2) leaves
    // the coefficients 2, 3, 1 from the lowest degree up.
    for (int i = 2; i <= ecCount; ++i) {
        r = f.Multiply(r, generator);
        m_coefficients[i] = 1;
        // Runs downwards because each new coefficient needs the old value of the one below it.
        for (int j = i - 1; j >= 1; --j)
            m_coefficients[j] = f.Add(m_coefficients[j - 1], f.Multiply(m_coefficients[j], r));
        m_coefficients[0] = f.Multiply(m_coefficients[0], r);
    }
    return true;
}

// Expects the data in block[ec] onwards with the highest degree last, and writes the parity into
// the first ec cells; the data cells stay as they were. Parity is the negated remainder of a long
// division by the generator polynomial, which makes the whole block divisible by it. A block that
// is too short, or a coder that is not set up, leaves the block unchanged.
void clsReedSolomon::Encode(std::span<int32_t> block) const
{
    const int dc = m_dataCount;
    const int ec = m_ecCount;
    if (!m_field || ec < 1 || block.size() < static_cast<size_t>(dc + ec))
        return;
    const clsFiniteField& f = *m_field;
    std::array<int32_t, MaxLength> scratch;
    std::fill(scratch.begin(), scratch.begin() + ec, 0);
    std::copy(block.begin() + ec, block.begin() + ec + dc, scratch.begin() + ec);

    if (f.IsBinary()) {
        // Characteristic 2: subtraction and negation are XOR and identity. Products through
        // the logarithms, taken once per coefficient rather than per product.
        const int order = f.Size() - 1;
        std::array<int32_t, MaxLength> coefLog;
        for (int j = 0; j < ec; ++j) {
            const int g = m_coefficients[j];
            // The value -1 marks a coefficient without a logarithm, so the inner loop can skip it.
            coefLog[j] = g > 0 && g < f.Size() ? f.LogOf(g) : -1;
        }
        // Divides from the highest degree down. The leading term of each step is not cleared,
        // because the loop never reads that cell again.
        for (int i = dc - 1; i >= 0; --i) {
            const int c = scratch[ec + i];
            if (c <= 0 || c >= f.Size())
                continue;
            const int lc = f.LogOf(c);
            int32_t* row = scratch.data() + i;
            for (int j = 0; j < ec; ++j) {
                if (coefLog[j] < 0)
                    continue;
                // Both logs are below order, so their sum is below twice order and a single
                // subtraction brings it back into the table.
                int e = lc + coefLog[j];
                if (e >= order)
                    e -= order;
                row[j] ^= f.Antilog(e);
            }
        }
        std::copy(scratch.begin(), scratch.begin() + ec, block.begin());
        return;
    }
    for (int i = dc - 1; i >= 0; --i) {
        const int c = scratch[ec + i];
        for (int j = 0; j < ec; ++j)
            scratch[i + j] = f.Subtract(scratch[i + j], f.Multiply(c, m_coefficients[j]));
    }
    for (int j = 0; j < ec; ++j)
        block[j] = f.Negate(scratch[j]);
}

// ---------------------------------------------------------------- symbol structure

namespace qr_detail {

// Error-correction blocks and codewords per block, versions 1..40, levels L M Q H.
constexpr uint8_t kBlocks[40][4] = {
    {1, 1, 1, 1},     {1, 1, 1, 1},     {1, 1, 2, 2},     {1, 2, 2, 4},     {1, 2, 4, 4},
    {2, 4, 4, 4},     {2, 4, 6, 5},     {2, 4, 6, 6},     {2, 5, 8, 8},     {4, 5, 8, 8},
    {4, 5, 8, 11},    {4, 8, 10, 11},   {4, 9, 12, 16},   {4, 9, 16, 16},   {6, 10, 12, 18},
    {6, 10, 17, 16},  {6, 11, 16, 19},  {6, 13, 18, 21},  {7, 14, 21, 25},  {8, 16, 20, 25},
    {8, 17, 23, 25},  {9, 17, 23, 34},  {9, 18, 25, 30},  {10, 20, 27, 32}, {12, 21, 29, 35},
    {12, 23, 34, 37}, {12, 25, 34, 40}, {13, 26, 35, 42}, {14, 28, 38, 45}, {15, 29, 40, 48},
    {16, 31, 43, 51}, {17, 33, 45, 54}, {18, 35, 48, 57}, {19, 37, 51, 60}, {19, 38, 53, 63},
    {20, 40, 56, 66}, {21, 43, 59, 70}, {22, 45, 62, 74}, {24, 47, 65, 77}, {25, 49, 68, 81},
};
// Parity codewords in each block, indexed like kBlocks by version - 1 and level - 1. Version 5 at
// level 3 reads 18 here and 4 blocks there, so 72 of its 134 codewords are parity.
constexpr uint8_t kBlockEc[40][4] = {
    {7, 10, 13, 17},  {10, 16, 22, 28}, {15, 26, 18, 22}, {20, 18, 26, 16}, {26, 24, 18, 22},
    {18, 16, 24, 28}, {20, 18, 18, 26}, {24, 22, 22, 26}, {30, 22, 20, 24}, {18, 26, 24, 28},
    {20, 30, 28, 24}, {24, 22, 26, 28}, {26, 22, 24, 22}, {30, 24, 20, 24}, {22, 24, 30, 24},
    {24, 28, 24, 30}, {28, 28, 28, 28}, {30, 26, 28, 28}, {28, 26, 26, 26}, {28, 26, 30, 28},
    {28, 26, 28, 30}, {28, 28, 30, 24}, {30, 28, 30, 30}, {30, 28, 30, 30}, {26, 28, 30, 30},
    {28, 28, 28, 30}, {30, 28, 30, 30}, {30, 28, 30, 30}, {30, 28, 30, 30}, {30, 28, 30, 30},
    {30, 28, 30, 30}, {30, 28, 30, 30}, {30, 28, 30, 30}, {30, 28, 30, 30}, {30, 28, 30, 30},
    {30, 28, 30, 30}, {30, 28, 30, 30}, {30, 28, 30, 30}, {30, 28, 30, 30}, {30, 28, 30, 30},
};

// Distance between alignment centres, counted back from s - 7. The irregular gap falls next to
// coordinate 6: version 32 has step 26 and centres 138, 112, 86, 60, 34, then 6. Up to version 6
// the step of 255 ends the walk after one centre.
int alignmentStep(int v)
{
    if (v <= 6)
        return 255;
    if (v <= 13)
        return 2 * v + 2;
    if (v <= 20)
        return 2 * ((2 * v + 4) / 3);
    if (v <= 27)
        return (v + 2) & ~1;
    if (v <= 34)
        return 2 * (v / 3) + 6;
    return 2 * (v / 3) + 2;
}

bool validLevel(int version, int level) { return version >= 1 && version <= 40 && level >= 1 && level <= 4; }

} // namespace qr_detail

// One state of the search in BuildBitStream: the cheapest way to encode the input up to a byte
// with that byte in a given mode. Holds the cost in bits, the characters in the open segment, and
// the mode before it, or -1 at the start.
struct clsQRCode::Cell
{
    int cost;
    int count;
    int8_t previous;
};

clsQRCode::clsQRCode()
{
    // The QR standard fixes this field: 256 elements, polynomial 0x11D, generator 2.
    m_field.Init(256, 0x11D, 2);
}

// Defined here because Cell is a complete type only in this file, and destroying a container of
// cells needs the full type.
clsQRCode::~clsQRCode() = default;

// Side length in modules. Versions -1 to -4 stand for the Micro QR sizes 11, 13, 15 and 17; 0
// means there is no such version.
int clsQRCode::SymbolSize(int version)
{
    if (version >= 1 && version <= 40)
        return 4 * version + 17;
    if (version >= -4 && version <= -1)
        return 9 - 2 * version;
    return 0;
}

int clsQRCode::AlignmentCount(int version)
{
    return version < 2 ? 1 : version / 7 + 2;
}

// The grid has a * a crossings, less the three corners taken by finder patterns. Version 7 has
// three coordinates and so 6 patterns.
int clsQRCode::AlignmentPatternTotal(int version)
{
    const int a = AlignmentCount(version);
    return a < 2 ? 0 : a * a - 3;
}

// Counts the modules left for data and parity by subtracting the function patterns from the
// square. Version 1 gives 19 * 21 - 191 = 208 modules, or 26 codewords.
int clsQRCode::RawDataModules(int version)
{
    const int s = SymbolSize(version);
    if (version >= -4 && version <= -1)
        return s * s - 81 + 4 * version;
    if (version < 1 || version > 40)
        return 0;
    int result = (s - 2) * s - 191;
    const int a = AlignmentCount(version);
    // Takes off 25 modules per alignment pattern, then gives back the 5 that each pattern on a
    // timing line shares with it, as these were already subtracted.
    if (a >= 2)
        result += (10 - 25 * a) * a + 55;
    // More than two coordinates means version 7 or above, where two version blocks of 18 modules
    // are reserved.
    if (a > 2)
        result -= 36;
    return result;
}

int clsQRCode::TotalCodewords(int version)
{
    // Integer division drops the modules that do not fill a codeword: version 2 has 359 modules,
    // giving 44 codewords and 7 spare modules.
    if (version >= 1 && version <= 40)
        return RawDataModules(version) / 8;
    // Adding 4 rounds up, so that the half codeword of some Micro sizes counts as one: 36 modules
    // give 5.
    if (version >= -4 && version <= -1)
        return (RawDataModules(version) + 4) / 8;
    return 0;
}

int clsQRCode::BlockCount(int version, int level)
{
    return qr_detail::validLevel(version, level) ? qr_detail::kBlocks[version - 1][level - 1] : 0;
}

int clsQRCode::BlockEcCodewords(int version, int level)
{
    return qr_detail::validLevel(version, level) ? qr_detail::kBlockEc[version - 1][level - 1] : 0;
}

int clsQRCode::DataCodewords(int version, int level)
{
    if (!qr_detail::validLevel(version, level))
        return 0;
    return TotalCodewords(version) - BlockCount(version, level) * BlockEcCodewords(version, level);
}

// Long division over bits: returns value * 2^steps modulo the polynomial, always below top when
// steps is at least 1. top must be the polynomial's highest bit.
int clsQRCode::PolyRemainder(int value, int polynomial, int top, int steps)
{
    // Unsigned so that a value at or above top shifts without overflow.
    auto v = static_cast<uint32_t>(value);
    const auto t = static_cast<uint32_t>(top);
    for (int i = 0; i < steps; ++i) {
        v <<= 1;
        if (v & t)
            v = (v ^ static_cast<uint32_t>(polynomial)) & (t - 1);
    }
    return static_cast<int>(v);
}

int clsQRCode::FormatWord(int level, int mask)
{
    if (level < 1 || level > 4)
        level = 2;
    if (mask < 0 || mask > 7)
        mask = 0;
    // The standard numbers the levels L, M, Q, H as 1, 0, 3, 2, which flipping the low bit of
    // level - 1 yields. Level 1 with mask 0 gives data 8.
    const int data = (((level - 1) ^ 1) << 3) | mask;
    // The final XOR keeps the word from being all zero: level 2 with mask 0 has data 0 and would
    // otherwise show no dark module.
    return ((data << 10) | PolyRemainder(data, 0x537, 0x400, 10)) ^ 0x5412;
}

int clsQRCode::VersionWord(int version)
{
    if (version < 7 || version > 40)
        return 0;
    return (version << 12) | PolyRemainder(version, 0x1F25, 0x1000, 12);
}

// Flips the cells of the chosen pattern over the whole square, function areas included. It must
// therefore run on the data matrix before the function patterns are merged in. Returns the mask
// actually used, since a value out of range becomes 0.
int clsQRCode::ApplyMask(QRMatrix& matrix, int size, int mask)
{
    if (mask < 0 || mask > 7)
        mask = 0;
    if (!matrix.holds(size))
        return mask;
    for (int y = 0; y < size; ++y) {
        uint8_t* row = &matrix.at(0, y);
        switch (mask) {
        case 0:
            for (int x = y & 1; x < size; x += 2)
                row[x] ^= 1;
            break;
        case 1:
            if ((y & 1) == 0)
                for (int x = 0; x < size; ++x)
                    row[x] ^= 1;
            break;
        case 2:
            for (int x = 0; x < size; x += 3)
                row[x] ^= 1;
            break;
        case 3:
            // Starts at the first x for which x + y is a multiple of 3; for y = 1 that is x = 2.
            for (int x = (3 - y % 3) % 3; x < size; x += 3)
                row[x] ^= 1;
            break;
        case 4:
            for (int x = 0; x < size; ++x)
                if (((y / 2 + x / 3) & 1) == 0)
                    row[x] ^= 1;
            break;
        case 5:
            for (int x = 0; x < size; ++x)
                if ((x * y) % 2 + (x * y) % 3 == 0)
                    row[x] ^= 1;
            break;
        case 6:
            for (int x = 0; x < size; ++x)
                if ((((x * y) % 2 + (x * y) % 3) & 1) == 0)
                    row[x] ^= 1;
            break;
        default:
            for (int x = 0; x < size; ++x)
                if ((((x + y) % 2 + (x * y) % 3) & 1) == 0)
                    row[x] ^= 1;
            break;
        }
    }
    return mask;
}

// Draws fixed modules as 1 for dark and 2 for light, leaving 0 for cells free to take data. The
// distinct light value lets EncodeSymbol see that a light cell is occupied; taking the low bit
// later turns 2 into 0.
void clsQRCode::DrawFunctionPatterns(QRMatrix& matrix, int version)
{
    if (version < 1 || version > 40)
        return;
    const int s = SymbolSize(version);
    if (!matrix.holds(s))
        return;

    for (int y = 0; y <= 7; ++y) {
        for (int x = 0; x <= 7; ++x) {
            uint8_t v = 1;
            if (x == 7 || y == 7)
                v = 2;
            else if ((x == 1 || x == 5) && y >= 1 && y <= 5)
                v = 2;
            else if ((y == 1 || y == 5) && x >= 1 && x <= 5)
                v = 2;
            matrix.at(x, y) = v;
            matrix.at(s - 1 - x, y) = v;
            matrix.at(x, s - 1 - y) = v;
        }
    }
    // Reserves the cells of both format copies as light, so that no data lands there; EncodeSymbol
    // writes the real bits after masking.
    for (int i = 0; i <= 7; ++i) {
        matrix.at(i, 8) = 2;
        matrix.at(8, i) = 2;
        matrix.at(s - 1 - i, 8) = 2;
        matrix.at(8, s - 1 - i) = 2;
    }
    matrix.at(8, 8) = 2;
    // This module is dark in every symbol and must be set after the loop above, which has just
    // marked it light.
    matrix.at(8, s - 8) = 1;
    if (version >= 7) {
        for (int y = s - 11; y <= s - 9; ++y)
            for (int x = 0; x <= 6; ++x) {
                matrix.at(x, y) = 2;
                matrix.at(y, x) = 2;
            }
    }
    // Timing lines come after the version areas, because those also cover column 6 and row 6, and
    // the dashes have to win there.
    for (int i = 8; i <= s - 9; ++i) {
        const uint8_t v = (i & 1) ? 2 : 1;
        matrix.at(i, 6) = v;
        matrix.at(6, i) = v;
    }
    if (version < 2)
        return;

    std::array<int, 7> coords{};
    int count = 0;
    const int step = qr_detail::alignmentStep(version);
    for (int p = s - 7; p >= 18 && count < 7; p -= step)
        coords[count++] = p;
    auto pattern = [&](int cx, int cy) {
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx)
                matrix.at(cx + dx, cy + dy) = (std::max(std::abs(dx), std::abs(dy)) == 1) ? 2 : 1;
    };
    for (int j = 0; j < count; ++j)
        for (int i = 0; i < count; ++i)
            pattern(coords[i], coords[j]);
    // Patterns centred on row or column 6. The loop starts at 1 because coords[0], next to the far
    // edge, would fall on a finder pattern.
    for (int i = 1; i < count; ++i) {
        pattern(coords[i], 6);
        pattern(6, coords[i]);
    }
}

// ---------------------------------------------------------------- data encoding

int clsQRCode::CharClass(uint8_t b)
{
    if (b >= '0' && b <= '9')
        return 1;
    if (b >= 'A' && b <= 'Z')
        return 2;
    switch (b) {
    case ' ': case '$': case '%': case '*': case '+': case '-': case '.': case '/': case ':':
        return 2;
    default:
        return 0;
    }
}

int clsQRCode::AlnumValue(uint8_t b)
{
    if (b >= '0' && b <= '9')
        return b - '0';
    if (b >= 'A' && b <= 'Z')
        return b - 'A' + 10;
    switch (b) {
    case ' ': return 36;
    case '$': return 37;
    case '%': return 38;
    case '*': return 39;
    case '+': return 40;
    case '-': return 41;
    case '.': return 42;
    case '/': return 43;
    case ':': return 44;
    default: return 0;
    }
}

// Accepts only pairs whose packed value fits 13 bits. The last one, 0xEB 0xBF, packs to 42 * 192 +
// 127 = 8191, the largest 13-bit number.
bool clsQRCode::IsKanjiPair(uint8_t first, uint8_t second)
{
    if (second < 0x40)
        return false;
    if ((first >= 0x81 && first <= 0x9F) || (first >= 0xE0 && first <= 0xEA))
        return true;
    return first == 0xEB && second < 0xC0;
}

namespace qr_detail {

// Appends bits most significant first to a packed byte buffer; counts only
// when there is no buffer.
class BitSink
{
public:
    explicit BitSink(std::vector<uint8_t>* out) : m_out(out) {}
    void put(uint32_t value, int n)
    {
        m_bits += n;
        if (!m_out)
            return;
        // Fewer than 8 bits are pending between calls, and older bits simply move up out of use.
        // The mask keeps stray high bits of value from spoiling bits already stored; n must stay
        // below 32.
        m_acc = (m_acc << n) | (value & ((1u << n) - 1));
        m_pending += n;
        while (m_pending >= 8) {
            m_pending -= 8;
            m_out->push_back(static_cast<uint8_t>(m_acc >> m_pending));
        }
    }
    int finish()
    {
        // Fills the last byte with zeros on the right, but the returned count leaves this filling
        // out.
        if (m_out && m_pending > 0)
            m_out->push_back(static_cast<uint8_t>(m_acc << (8 - m_pending)));
        m_pending = 0;
        return m_bits;
    }

private:
    std::vector<uint8_t>* m_out;
    uint64_t m_acc = 0;
    int m_pending = 0;
    int m_bits = 0;
};

// A cost larger than any real one, yet low enough that adding a step and a header does not
// overflow an int.
constexpr int kImpossible = 0x70000000;

} // namespace qr_detail

// Finds the cheapest mix of byte, numeric, alphanumeric and kanji segments by dynamic programming,
// then writes it. Returns the bit count including the 4-bit terminator. With countOnly the output
// buffer is not touched. The version matters only through the width of the count fields, so the
// count holds for a whole version group.
int clsQRCode::BuildBitStream(std::vector<uint8_t>* bits, QByteArrayView data, int length, int version,
                              bool countOnly, bool shiftJisInput)
{
    using qr_detail::kImpossible;
    const int n = static_cast<int>(std::min<qsizetype>(std::max(length, 0), data.size()));
    qr_detail::BitSink sink(countOnly ? nullptr : bits);
    if (n <= 0) {
        sink.put(0, 4);
        return sink.finish();
    }
    const auto* d = reinterpret_cast<const uint8_t*>(data.data());
    // Count fields are built from g: numeric 8 + g, alphanumeric 7 + g, kanji 6 + g bits. Byte
    // mode has 8 bits for g = 2 and 16 for the other two.
    const int g = version <= 9 ? 2 : version <= 26 ? 4 : 6;
    const int byteCountBits = 8 + 2 * (g & 4);
    // Most characters one segment can hold, by mode in the order byte, numeric, alphanumeric,
    // kanji; kanji counts pairs.
    const std::array<int, 4> limit = {(1 << byteCountBits) - 1, (1 << (8 + g)) - 1, (1 << (7 + g)) - 1,
                                      (1 << (6 + g)) - 1};

    m_cells.resize(static_cast<size_t>(n) * 4);
    Cell* cells = m_cells.data();
    auto cell = [cells](int i, int m) -> Cell& { return cells[i * 4 + m]; };

    // Cheapest predecessor among the four cells of position p; `own` continues
    // its segment when that cell has room, the others pay a new header.
    auto best = [&](Cell& out, int p, int own, int step, int header, auto extra) {
        int bestCost = kImpossible;
        int bestMode = 0;
        int bestCount = 1;
        for (int m = 0; m < 4; ++m) {
            const Cell& prev = cell(p, m);
            int c;
            int count;
            if (m == own && prev.count < limit[own]) {
                c = prev.cost + step + extra(prev.count);
                count = prev.count + 1;
            } else {
                c = prev.cost + step + header;
                count = 1;
            }
            // The strict comparison gives ties to the lower mode number, so the result is the same
            // on each run.
            if (c < bestCost) {
                bestCost = c;
                bestMode = m;
                bestCount = count;
            }
        }
        out.cost = bestCost;
        out.previous = static_cast<int8_t>(bestMode);
        out.count = bestCount;
    };
    auto none = [](int) { return 0; };
    auto impossible = [](Cell& c) {
        c.cost = kImpossible;
        c.count = 0;
        c.previous = -1;
    };

    for (int i = 0; i < n; ++i) {
        const int cls = CharClass(d[i]);
        const bool kanji = shiftJisInput && i >= 1 && IsKanjiPair(d[i - 1], d[i]);
        Cell& byteCell = cell(i, 0);
        Cell& numCell = cell(i, 1);
        Cell& alnumCell = cell(i, 2);
        Cell& kanjiCell = cell(i, 3);
        if (i == 0) {
            // Opening costs are 4 mode bits, the count field and the first character. Numeric in
            // version 1 costs 4 + 10 + 4 = 18 bits.
            byteCell = {20 + 2 * (g & 4), 1, -1};
            if (cls == 1)
                numCell = {16 + g, 1, -1};
            else
                impossible(numCell);
            if (cls != 0)
                alnumCell = {17 + g, 1, -1};
            else
                impossible(alnumCell);
            impossible(kanjiCell);
            continue;
        }
        best(byteCell, i - 1, 0, 8, 12 + 2 * (g & 4), none);
        // Digits cost 4, 3 and 3 bits, making 10 per group of three; the extra bit is due when the
        // previous count is a multiple of 3. Thus "12" in version 1 costs 18 + 3 = 21.
        if (cls == 1)
            best(numCell, i - 1, 1, 3, 13 + g, [](int c) { return c % 3 == 0 ? 1 : 0; });
        else
            impossible(numCell);
        if (cls != 0)
            best(alnumCell, i - 1, 2, 5, 12 + g, [](int c) { return c % 2 == 0 ? 1 : 0; });
        else
            impossible(alnumCell);
        if (kanji && i == 1)
            kanjiCell = {23 + g, 1, -1};
        else if (kanji)
            best(kanjiCell, i - 2, 3, 13, 10 + g, none);
        else
            impossible(kanjiCell);
    }

    int finalMode = 0;
    for (int m = 1; m < 4; ++m)
        if (cell(n - 1, m).cost < cell(n - 1, finalMode).cost)
            finalMode = m;
    if (countOnly)
        return cell(n - 1, finalMode).cost + 4;

    m_marks.resize(n);
    // Walks the stored predecessors backwards to give each byte its mode. A kanji step marks both
    // of its bytes and moves back by two, matching the way the cell was reached.
    for (int i = n - 1, mode = finalMode; i >= 0;) {
        const Cell& c = cell(i, mode);
        m_marks[i] = static_cast<uint8_t>(mode);
        if (mode == 3) {
            m_marks[i - 1] = 3;
            i -= 2;
        } else {
            i -= 1;
        }
        mode = c.previous;
    }

    static constexpr std::array<uint32_t, 4> indicator = {0b0100, 0b0001, 0b0010, 0b1000};
    for (int start = 0; start < n;) {
        const int mode = m_marks[start];
        // Splits a run at the same limit the search used, so the written length agrees with the
        // counted one. Kanji limits are doubled because the run is measured in bytes.
        const int maxBytes = mode == 3 ? 2 * limit[3] : limit[mode];
        int end = start + 1;
        while (end < n && m_marks[end] == mode && end - start < maxBytes)
            ++end;
        const int len = end - start;
        sink.put(indicator[mode], 4);
        switch (mode) {
        case 0:
            sink.put(len, byteCountBits);
            for (int i = start; i < end; ++i)
                sink.put(d[i], 8);
            break;
        case 1: {
            sink.put(len, 8 + g);
            int i = start;
            // The low four bits of an ASCII digit are its value. Full groups take 10 bits; a
            // remainder of two takes 7 and of one takes 4.
            for (; i + 3 <= end; i += 3)
                sink.put((d[i] & 15) * 100 + (d[i + 1] & 15) * 10 + (d[i + 2] & 15), 10);
            if (end - i == 2)
                sink.put((d[i] & 15) * 10 + (d[i + 1] & 15), 7);
            else if (end - i == 1)
                sink.put(d[i] & 15, 4);
            break;
        }
        case 2: {
            sink.put(len, 7 + g);
            int i = start;
            for (; i + 2 <= end; i += 2)
                sink.put(AlnumValue(d[i]) * 45 + AlnumValue(d[i + 1]), 11);
            if (i < end)
                sink.put(AlnumValue(d[i]), 6);
            break;
        }
        default:
            sink.put(len / 2, 6 + g);
            for (int i = start; i + 1 < end; i += 2) {
                const int b1 = d[i];
                const int b2 = d[i + 1];
                // Closes the gap between the two lead-byte ranges: 0x9F gives 30 and 0xE0 gives
                // 31.
                const int high = (b1 >= 0x81 && b1 <= 0x9F) ? b1 - 0x81 : b1 - 0xC1;
                sink.put(high * 0xC0 + (b2 - 0x40), 13);
            }
            break;
        }
        start = end;
    }
    sink.put(0, 4);
    return sink.finish();
}

// ---------------------------------------------------------------- encoding

std::optional<QRSymbol> clsQRCode::EncodeSymbol(QByteArrayView data, int length, int version, int level, int mask,
                                                bool shiftJisInput)
{
    // A length beyond the data is refused here, while a negative one is treated as empty further
    // down.
    if (version < 0 || length > data.size())
        return std::nullopt;
    if (level < 1 || level > 4)
        level = 2;
    if (mask < 0 || mask > 7)
        mask = 0;

    // The stream is always counted before it is written, so a named version
    // that is too small ends here rather than in an oversized buffer.
    int bitCount = 0;
    if (version == 0 || version > 40) {
        version = 0;
        // Each row holds a version that stands for its group, then the group's first and last
        // version. One count serves the whole row because the count-field widths are equal within
        // it.
        static constexpr int groups[3][3] = {{1, 1, 9}, {10, 10, 26}, {27, 27, 40}};
        for (const auto& group : groups) {
            bitCount = BuildBitStream(nullptr, data, length, group[0], true, shiftJisInput);
            for (int v = group[1]; v <= group[2]; ++v) {
                // The 4 terminator bits are left out of the comparison, as the terminator may be
                // cut short when the data fills the symbol.
                if (bitCount - 4 <= 8 * DataCodewords(v, level)) {
                    version = v;
                    break;
                }
            }
            if (version)
                break;
        }
        if (!version)
            return std::nullopt;
    } else {
        bitCount = BuildBitStream(nullptr, data, length, version, true, shiftJisInput);
    }

    const int dataWords = DataCodewords(version, level);
    if (bitCount - 4 > 8 * dataWords)
        return std::nullopt;

    QRSymbol symbol;
    symbol.version = version;
    symbol.level = level;
    std::vector<uint8_t>& stream = symbol.dataCodewords;
    // The terminator can spill into one byte past the capacity, hence the extra place.
    stream.reserve(dataWords + 1);
    BuildBitStream(&stream, data, length, version, false, shiftJisInput);
    // Bits past the capacity can only be terminator zeros.
    if (static_cast<int>(stream.size()) > dataWords)
        stream.resize(dataWords);
    // Fills the free codewords with 0xEC and 0x11 in turn, starting with 0xEC.
    for (uint8_t pad = 0xEC; static_cast<int>(stream.size()) < dataWords; pad ^= 0xEC ^ 0x11)
        stream.push_back(pad);

    const int blocks = BlockCount(version, level);
    const int ecWords = BlockEcCodewords(version, level);
    // Short blocks come first and hold one data codeword less. Version 5 at level 3 has 62 data
    // codewords in 4 blocks: longLen is 16 and shortBlocks is 64 - 62 = 2, so the lengths are 15,
    // 15, 16, 16.
    const int longLen = (dataWords + blocks - 1) / blocks;
    const int shortBlocks = blocks * longLen - dataWords;
    const int total = TotalCodewords(version);

    if (!m_coder)
        m_coder = std::make_unique<clsReedSolomon>();
    // One setup for the longer length serves both kinds of block: in a short one the top data cell
    // stays zero and adds nothing to the remainder.
    m_coder->Init(longLen, ecWords, &m_field, 0, 0);

    std::vector<uint8_t>& words = symbol.codewords;
    words.assign(total, 0);
    std::array<int32_t, 256> block{};
    for (int b = 0, offset = 0; b < blocks; ++b) {
        const int len = b < shortBlocks ? longLen - 1 : longLen;
        block.fill(0);
        for (int j = 0; j < len; ++j) {
            const uint8_t cw = stream[offset + j];
            // The first codeword goes to the highest degree, the reverse of stream order, as the
            // coder expects; the parity is read back reversed for the same reason.
            block[ecWords + len - 1 - j] = cw;
            // Interleaves by taking one codeword from each block in turn. The last column exists
            // only in the long blocks, so the short ones are subtracted: with lengths 15, 15, 16,
            // 16, block 2 puts its last word at 60 and block 3 at 61.
            const int pos = j < longLen - 1 ? j * blocks + b : (longLen - 1) * blocks + (b - shortBlocks);
            words[pos] = cw;
        }
        offset += len;
        m_coder->Encode(block);
        for (int e = 0; e < ecWords; ++e)
            words[dataWords + e * blocks + b] = static_cast<uint8_t>(block[ecWords - 1 - e]);
    }

    const int s = SymbolSize(version);
    symbol.size = s;
    QRMatrix& fm = symbol.modules;
    fm = QRMatrix(s + 3);
    DrawFunctionPatterns(fm, version);
    QRMatrix dm(s + 3);

    const int bitsToPlace = total * 8;
    int bitIndex = 0;
    bool upward = true;
    // Fills column pairs from the right edge, alternately upwards and downwards, right cell before
    // left. Modules left over after the last codeword stay 0 and are masked like data.
    for (int right = s - 1; right >= 1 && bitIndex < bitsToPlace; right -= 2) {
        // Column 6 is the vertical timing line, so the pairs shift left by one from here on.
        if (right == 6)
            right = 5;
        for (int k = 0; k < s && bitIndex < bitsToPlace; ++k) {
            const int y = upward ? s - 1 - k : k;
            for (int x = right; x >= right - 1 && bitIndex < bitsToPlace; --x) {
                if (fm.at(x, y) != 0)
                    continue;
                dm.at(x, y) = (words[bitIndex >> 3] >> (7 - (bitIndex & 7))) & 1;
                ++bitIndex;
            }
        }
        upward = !upward;
    }

    // Masks the data matrix while it is still separate, so that the function patterns merged in
    // next are not flipped.
    symbol.mask = ApplyMask(dm, s, mask);
    for (int y = 0; y < s; ++y) {
        uint8_t* f = &fm.at(0, y);
        const uint8_t* m = &dm.at(0, y);
        for (int x = 0; x < s; ++x)
            f[x] = (f[x] != 0 ? f[x] : m[x]) & 1;
    }

    if (version >= 7) {
        const int word = VersionWord(version);
        // Writes the 18 bits into both version blocks, one the transpose of the other, starting
        // from the lowest bit.
        for (int k = 0; k < 18; ++k) {
            const uint8_t bit = (word >> k) & 1;
            const int i = k / 3;
            const int j = k % 3;
            fm.at(i, s - 11 + j) = bit;
            fm.at(s - 11 + j, i) = bit;
        }
    }
    const int format = FormatWord(level, symbol.mask);
    auto formatBit = [format](int k) -> uint8_t { return (format >> k) & 1; };
    // Writes the 15 format bits twice, once around the upper left finder and once split between
    // the other two. The single assignments after the loop step over the timing line at index 6.
    for (int i = 0; i <= 5; ++i) {
        fm.at(i, 8) = formatBit(14 - i);
        fm.at(8, s - 1 - i) = formatBit(14 - i);
        fm.at(8, i) = formatBit(i);
        fm.at(s - 1 - i, 8) = formatBit(i);
    }
    fm.at(7, 8) = formatBit(8);
    fm.at(8, s - 7) = formatBit(8);
    fm.at(8, 8) = formatBit(7);
    fm.at(s - 8, 8) = formatBit(7);
    fm.at(8, 7) = formatBit(6);
    fm.at(s - 7, 8) = formatBit(6);
    fm.at(8, s - 8) = 1;
    return symbol;
}

// Draws the symbol as a picture; a null QImage means that EncodeSymbol refused the input or it did
// not fit.
QImage clsQRCode::Encode(QByteArrayView data, int length, int version, int level, int mask, bool shiftJisInput)
{
    const std::optional<QRSymbol> symbol = EncodeSymbol(data, length, version, level, mask, shiftJisInput);
    if (!symbol)
        return {};
    const int w = symbol->modules.side;
    return mdlFakeBarCode::PixelsToPicture(symbol->modules.cells.data(), w, w, 4, 4, 1, 1);
}
