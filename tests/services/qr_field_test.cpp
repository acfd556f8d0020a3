/*
 * Tests finite-field arithmetic and the Reed-Solomon encoder built on it. The field tests hold
 * table results against direct calculation and the field laws, in prime fields and powers of two,
 * and fix the cases where 0 stands for "no result". The encoder works through a pointer to a
 * field, so the field is set up first and has to stay alive while the coder is used. Blocks keep
 * the coefficient of x^k at index k, with error correction in the low indexes and data above it.
 */
#include "services/qr_code.h"

#include <gtest/gtest.h>

#include <random>
#include <set>

namespace {

clsFiniteField gf256()
{
    clsFiniteField f;
    // EXPECT and not ASSERT, because ASSERT returns without a value and would not compile in a
    // function that returns one.
    EXPECT_TRUE(f.Init(256, 0x11D, 2));
    return f;
}

// Every table operation must agree with its direct form and the field laws.
void expectConsistentField(const clsFiniteField& f)
{
    const int q = f.Size();
    // A primitive element runs through all q - 1 nonzero elements before it repeats, so a smaller
    // set gives it away: in GF(7) the powers of 2 are just 1, 2 and 4.
    std::set<int> powers;
    for (int k = 0; k < q - 1; ++k)
        powers.insert(f.ExpOf(k));
    EXPECT_EQ(static_cast<int>(powers.size()), q - 1) << "generator is not primitive";
    // Starts at 1, since 0 has neither a logarithm nor an inverse.
    for (int x = 1; x < q; ++x) {
        ASSERT_EQ(f.ExpOf(f.LogOf(x)), x);
        ASSERT_EQ(f.Multiply(x, f.Inverse(x)), 1) << x;
    }
    // The fixed seed makes a failing pair come up again on the next run.
    std::mt19937 rng(q);
    std::uniform_int_distribution<int> pick(0, q - 1);
    // Small fields are tested with every ordered pair, 65536 of them for GF(256), which i / q and
    // i % q walk through. GF(16384) would have over 268 million, so large fields get a random
    // sample.
    const int pairs = q <= 256 ? q * q : 20000;
    for (int i = 0; i < pairs; ++i) {
        const int a = q <= 256 ? i / q : pick(rng);
        const int b = q <= 256 ? i % q : pick(rng);
        ASSERT_EQ(f.Multiply(a, b), f.MultiplyDirect(a, b)) << a << " * " << b;
        ASSERT_EQ(f.Subtract(f.Add(a, b), b), a);
        ASSERT_EQ(f.Add(a, f.Negate(a)), 0);
        if (b != 0) {
            ASSERT_EQ(f.Multiply(f.Divide(a, b), b), a) << a << " / " << b;
        }
    }
}

TEST(FiniteField, Gf256TablesAndOperations)
{
    const clsFiniteField f = gf256();
    EXPECT_EQ(f.Size(), 256);
    EXPECT_EQ(f.Polynomial(), 0x11D);
    EXPECT_EQ(f.Generator(), 2);
    EXPECT_EQ(f.ExpOf(1), 2);
    // 2^8 is 0x100, which reduced by 0x11D leaves 0x1D. Powers repeat after 255 steps, so exponent
    // 255 gives 1 again and -1 means 254, the inverse of 2.
    EXPECT_EQ(f.ExpOf(8), 0x1D);
    EXPECT_EQ(f.ExpOf(255), 1);
    EXPECT_EQ(f.LogOf(2), 1);
    EXPECT_EQ(f.Multiply(0x80, 2), 0x1D);
    EXPECT_EQ(f.ExpOf(-1), f.Inverse(2));
    // Addition in GF(2^m) is XOR, which makes each element its own negative.
    EXPECT_EQ(f.Negate(3), 3);
    EXPECT_EQ(f.InverseDirect(3), 0);  // no direct inverse in GF(2^m)
    EXPECT_EQ(f.DivideDirect(6, 3), 0);
    expectConsistentField(f);
}

TEST(FiniteField, SearchesThePrimitiveElement)
{
    clsFiniteField f;
    // Generator 0 asks Init to search for one.
    ASSERT_TRUE(f.Init(256, 0x11D, 0));
    EXPECT_EQ(f.Generator(), 2);

    // 2 has order 3 in GF(7), so 3 is the first primitive element.
    ASSERT_TRUE(f.Init(7, 0, 0));
    // A prime field reports its size as the polynomial, although 0 was passed in.
    EXPECT_EQ(f.Polynomial(), 7);
    EXPECT_EQ(f.Generator(), 3);
}

TEST(FiniteField, PrimeFieldArithmetic)
{
    clsFiniteField f;
    ASSERT_TRUE(f.Init(7, 0, 0));
    // All modulo 7: -3 is 4, 2 - 5 is -3 and so 4 as well, 5 + 4 = 9 is 2, and 3 * 5 = 15 is 1,
    // which makes 5 the inverse of 3.
    EXPECT_EQ(f.Negate(3), 4);
    EXPECT_EQ(f.Subtract(2, 5), 4);
    EXPECT_EQ(f.Add(5, 4), 2);
    EXPECT_EQ(f.InverseDirect(3), 5);
    // Zero is included, so both forms must also agree on the inverse of 0 and on division by 0.
    for (int a = 0; a < 7; ++a) {
        EXPECT_EQ(f.Inverse(a), f.InverseDirect(a)) << a;
        for (int b = 0; b < 7; ++b)
            EXPECT_EQ(f.Divide(a, b), f.DivideDirect(a, b)) << a << " / " << b;
    }
    expectConsistentField(f);
}

TEST(FiniteField, LargestFields)
{
    clsFiniteField f;
    ASSERT_TRUE(f.Init(16381, 0, 0));  // prime
    expectConsistentField(f);
    // Set up again on the same object, so nothing of the prime field may remain in the tables.
    ASSERT_TRUE(f.Init(16384, 0x4443, 0));  // x^14 + x^10 + x^6 + x + 1
    expectConsistentField(f);
}

TEST(FiniteField, TwoElementField)
{
    clsFiniteField f;
    // With size 2 the polynomial 5 and the generator 9 are passed over, not refused: 1 is the sole
    // nonzero element and so the only possible generator.
    ASSERT_TRUE(f.Init(2, 5, 9));
    EXPECT_EQ(f.Generator(), 1);
    EXPECT_EQ(f.Polynomial(), 2);
    EXPECT_EQ(f.Multiply(1, 1), 1);
    EXPECT_EQ(f.Inverse(1), 1);
    EXPECT_EQ(f.InverseDirect(1), 1);
    EXPECT_EQ(f.Add(1, 1), 0);
}

TEST(FiniteField, RejectedSetUpLeavesTheFieldAsItWas)
{
    clsFiniteField f;
    ASSERT_TRUE(f.Init(256, 0x11D, 2));
    EXPECT_FALSE(f.Init(1, 0x11D, 2));
    EXPECT_FALSE(f.Init(16385, 0, 0));
    EXPECT_FALSE(f.Init(16384, 0, 2));      // power of two without polynomial
    EXPECT_FALSE(f.Init(256, 0x11D, 300));  // generator outside the field
    EXPECT_FALSE(f.Init(256, 0x11D, -2));
    EXPECT_EQ(f.Size(), 256);
    EXPECT_EQ(f.Polynomial(), 0x11D);
    EXPECT_EQ(f.Generator(), 2);
    EXPECT_EQ(f.Multiply(0x80, 2), 0x1D);
}

TEST(FiniteField, ZeroAndForeignOperands)
{
    const clsFiniteField f = gf256();
    EXPECT_EQ(f.Divide(5, 0), 0);
    EXPECT_EQ(f.Inverse(0), 0);
    EXPECT_EQ(f.LogOf(0), 0);
    EXPECT_EQ(f.Multiply(0, 7), 0);
    // Values that are not field elements never reach the tables.
    EXPECT_EQ(f.Multiply(300, 5), 0);
    EXPECT_EQ(f.Multiply(-1, 5), 0);
    EXPECT_EQ(f.Divide(5, 40000), 0);
    EXPECT_EQ(f.Inverse(70000), 0);
    EXPECT_EQ(f.LogOf(20000), 0);
    EXPECT_EQ(f.LogOf(-20000), 0);

    // Without Init even ExpOf gives 0, a value no power has in a field that is set up.
    const clsFiniteField fresh;
    EXPECT_EQ(fresh.Size(), 0);
    EXPECT_EQ(fresh.Multiply(1, 1), 0);
    EXPECT_EQ(fresh.ExpOf(3), 0);
}

// ------------------------------------------------------------------ Reed-Solomon

// Evaluates a block (index k = coefficient of x^k) at x.
int evaluate(const clsFiniteField& f, const std::vector<int32_t>& block, int x)
{
    // Horner's scheme from the highest coefficient down: {3, 0, 1} at x = 2 in GF(256) gives 1,
    // then 2, then 4 + 3 = 7.
    int value = 0;
    for (int k = static_cast<int>(block.size()) - 1; k >= 0; --k)
        value = f.Add(f.Multiply(value, x), block[k]);
    return value;
}

TEST(ReedSolomon, GeneratorPolynomialOfDegreeSeven)
{
    const clsFiniteField f = gf256();
    clsReedSolomon rs;
    ASSERT_TRUE(rs.Init(19, 7, &f, 0, 0));
    EXPECT_EQ(rs.Generator(), 2);
    // Lowest coefficient first. The polynomial is the product of (x - 2^i) for i from 0 to 6, so
    // its constant term is 2^21 = 0x75 and its leading coefficient 1.
    const std::vector<int> expected = {0x75, 0x44, 0x0B, 0xA4, 0x9A, 0x7A, 0x7F, 1};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(rs.GeneratorCoefficient(i), expected[i]) << i;
    EXPECT_EQ(rs.GeneratorCoefficient(8), 0);
    EXPECT_EQ(rs.GeneratorCoefficient(-1), 0);
    EXPECT_EQ(rs.GeneratorCoefficient(5000), 0);
}

TEST(ReedSolomon, SetUpLimits)
{
    const clsFiniteField f = gf256();
    clsReedSolomon rs;
    // Data and error correction together may reach 1024: 999 + 25 passes, 1000 + 25 does not.
    EXPECT_FALSE(rs.Init(1000, 25, &f, 0, 0));
    EXPECT_TRUE(rs.Init(999, 25, &f, 0, 0));
    EXPECT_FALSE(rs.Init(10, 5, &f, 0, -1));
    EXPECT_FALSE(rs.Init(0, 5, &f, 0, 0));
    EXPECT_FALSE(rs.Init(10, 0, &f, 0, 0));
    // The refused calls after the accepted one have not changed its counts.
    EXPECT_EQ(rs.DataCount(), 999);
    EXPECT_EQ(rs.EcCount(), 25);

    clsReedSolomon noField;
    EXPECT_FALSE(noField.Init(10, 5, nullptr, 0, 0));
    clsFiniteField uninitialised;
    EXPECT_FALSE(noField.Init(10, 5, &uninitialised, 0, 0));  // no generator anywhere
    // The field pointer is kept even though Init refused, so Field() being set does not mean the
    // coder is ready.
    EXPECT_EQ(noField.Field(), &uninitialised);
}

TEST(ReedSolomon, CodewordsVanishAtTheRoots)
{
    struct Case
    {
        int q, polynomial, dc, ec, firstRoot;
    };
    // GF(257) is there for the signs: adding and subtracting differ in a prime field, while in
    // GF(2^m) a mixed-up sign would go unnoticed.
    for (const Case c : {Case{256, 0x11D, 19, 7, 0}, Case{256, 0x11D, 100, 30, 1}, Case{257, 0, 40, 12, 1},
                         Case{257, 0, 20, 6, 3}, Case{16, 0x13, 9, 4, 2}}) {
        clsFiniteField f;
        ASSERT_TRUE(f.Init(c.q, c.polynomial, 0));
        clsReedSolomon rs;
        ASSERT_TRUE(rs.Init(c.dc, c.ec, &f, 0, c.firstRoot));
        EXPECT_EQ(rs.FirstRoot(), c.firstRoot);
        std::mt19937 rng(c.q + c.dc);
        std::vector<int32_t> block(c.dc + c.ec);
        for (int k = c.ec; k < c.dc + c.ec; ++k)
            block[k] = std::uniform_int_distribution<int>(0, c.q - 1)(rng);
        const std::vector<int32_t> data(block.begin() + c.ec, block.end());
        rs.Encode(block);
        EXPECT_TRUE(std::equal(data.begin(), data.end(), block.begin() + c.ec)) << "data part changed";
        // A codeword is a multiple of the generator polynomial and so is 0 at each of its roots;
        // first root 3 with 6 error-correction values means the powers 3 to 8.
        for (int r = c.firstRoot; r < c.firstRoot + c.ec; ++r)
            EXPECT_EQ(evaluate(f, block, f.ExpOf(r)), 0) << "q " << c.q << " root " << r;
        // The root below the first is no root.
        if (c.firstRoot > 0) {
            // Depends on the seeded data: a random block would be 0 here about once in q times, so
            // another seed may need another look.
            EXPECT_NE(evaluate(f, block, f.ExpOf(c.firstRoot - 1)), 0) << "q " << c.q;
        }
    }
}

TEST(ReedSolomon, HelloWorldBlock)
{
    const clsFiniteField f = gf256();
    clsReedSolomon rs;
    ASSERT_TRUE(rs.Init(16, 10, &f, 0, 0));
    const std::vector<int> data = {32, 91, 11, 120, 209, 114, 220, 77, 67, 64, 236, 17, 236, 17, 236, 17};
    std::vector<int32_t> block(26);
    // The first codeword is the highest coefficient: data[0] goes to index 25 and data[15] to 10,
    // which leaves 9 down to 0 for error correction.
    for (int j = 0; j < 16; ++j)
        block[25 - j] = data[j];
    rs.Encode(block);
    const std::vector<int> ec = {196, 35, 39, 119, 235, 215, 231, 226, 93, 23};
    for (int e = 0; e < 10; ++e)
        EXPECT_EQ(block[9 - e], ec[e]) << e;
}

TEST(ReedSolomon, ZeroDataAndShortBlocks)
{
    const clsFiniteField f = gf256();
    clsReedSolomon rs;
    ASSERT_TRUE(rs.Init(16, 18, &f, 0, 0));
    std::vector<int32_t> zero(34, 0);
    zero[3] = 99;  // stale error-correction value is overwritten
    rs.Encode(zero);
    // Zero data leaves remainder 0, so the whole block is 0 once the stale 99 is gone.
    EXPECT_EQ(std::count(zero.begin(), zero.end(), 0), 34);

    // A block one data codeword short (leading 0) gives the code of the
    // shorter length.
    std::vector<int32_t> padded(34, 0);
    std::vector<int32_t> shorter(33, 0);
    for (int j = 0; j < 15; ++j) {
        // Index 33 stays 0 as the leading data codeword; the other 15 sit at 32 down to 18 in both
        // blocks.
        padded[32 - j] = 7 * j + 3;
        shorter[32 - j] = 7 * j + 3;
    }
    rs.Encode(padded);
    clsReedSolomon rs15;
    ASSERT_TRUE(rs15.Init(15, 18, &f, 0, 0));
    rs15.Encode(shorter);
    EXPECT_TRUE(std::equal(shorter.begin(), shorter.begin() + 18, padded.begin()));
}

TEST(ReedSolomon, UnsetCoderAndTooShortBlockLeaveTheBlockAlone)
{
    std::vector<int32_t> block = {1, 2, 3, 4, 5};
    clsReedSolomon unset;
    unset.Encode(block);
    EXPECT_EQ(block, (std::vector<int32_t>{1, 2, 3, 4, 5}));

    const clsFiniteField f = gf256();
    clsReedSolomon rs;
    ASSERT_TRUE(rs.Init(4, 3, &f, 0, 0));
    rs.Encode(block);  // needs 7 elements
    EXPECT_EQ(block, (std::vector<int32_t>{1, 2, 3, 4, 5}));
}

} // namespace
