// The coefficient type: zero, units and inverses, independent copies,
// self-assignment and multiplication in place, in integer and rational mode.

#include <gtest/gtest.h>

#include "main.h"

namespace {

// Runs the body in integer mode and then in rational mode.
class RatioBothModes : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override { ratio::useRationals = GetParam(); }
    void TearDown() override { ratio::useRationals = false; }
};

TEST_P(RatioBothModes, ZeroIsNeitherNonZeroNorInvertible) {
    ratio a, b(0);
    EXPECT_FALSE(a.isNonZero());
    EXPECT_FALSE(a.isInvertible());
    EXPECT_FALSE(b.isNonZero());
    EXPECT_FALSE(b.isInvertible());
}

TEST_P(RatioBothModes, MinusOneInvertibleTwoOnlyOverRationals) {
    ratio m(-1), two(2);
    EXPECT_TRUE(m.isInvertible());
    // The parameter is true exactly in rational mode, so it doubles as the expected answer: 2 has
    // an inverse 1/2 there and none among the integers.
    EXPECT_EQ(two.isInvertible(), GetParam());
    m.inv();
    ratio sum(m);
    sum += ratio(1);
    EXPECT_FALSE(sum.isNonZero()) << "-1 inverted is still -1";
}

// Units are +1 and -1 in both modes; 1/2 and 2 are not, though 2 is
// invertible over the rationals.
TEST_P(RatioBothModes, UnitsAreOneAndMinusOne) {
    struct Case {
        int value, divisor;  // the ratio value / divisor
        bool unit;
        int sign;
    };
    const Case cases[] = {{1, 1, true, 1},   {-1, 1, true, -1}, {0, 1, false, 7},
                          {2, 1, false, 7},  {-3, 1, false, 7}, {2, 2, true, 1},
                          {-2, 2, true, -1}, {1, 2, false, 7}};
    for (const Case& c : cases) {
        if (c.divisor != 1 && !GetParam()) continue;
        ratio r(c.value);
        if (c.divisor != 1) {
            ratio d(c.divisor);
            d.inv();
            r *= d;
        }
        int sign = 7;
        EXPECT_EQ(r.isUnit(sign), c.unit) << c.value << "/" << c.divisor;
        EXPECT_EQ(sign, c.sign) << c.value << "/" << c.divisor;
    }
}

TEST_P(RatioBothModes, MultiplyReturnsIndependentCopy) {
    ratio* three = new ratio(3);
    // The product is written into three itself, so the copy is built from -3 and adding 3 below
    // must give zero.
    ratio* copy = new ratio(*three *= ratio(-1));
    delete three;  // the copy must survive
    ratio check(*copy);
    check += ratio(3);
    EXPECT_FALSE(check.isNonZero());
    delete copy;
}

TEST_P(RatioBothModes, SelfAssignmentKeepsValue) {
    ratio a(5);
    a = a;
    a += ratio(-5);
    EXPECT_FALSE(a.isNonZero());
}

// Multiplying by a small integer in place gives what multiplying by its
// ratio gives, down to the canonical form of a rational (denominators that
// the factor cancels, zero, signs).
TEST_P(RatioBothModes, MulByAgreesWithMultiplication) {
    // 1 << 30 times -3 is -3221225472, which no longer fits in a 32-bit int.
    const int values[] = {0, 1, -1, 2, -6, 9, 1 << 30};
    const int factors[] = {-3, -1, 1, 3, 0};
    for (int v : values)
        for (int den : {1, 3, 9})
            for (int n : factors) {
                ratio a(v), b(v);
                // Integers cannot hold 1/3 or 1/9, so in integer mode each denominator just
                // repeats the whole-number case.
                if (GetParam() && den != 1) {
                    ratio d(den);
                    d.inv();
                    a *= d;
                    b *= d;
                }
                a.mulBy(n);
                b *= ratio(n);
                if (GetParam()) {
                    // mpq_equal presumes canonical operands, so the denominators are compared too:
                    // 1/3 times 3 must be stored as 1/1, not 3/3.
                    mpq_srcptr x = static_cast<mpq_srcptr>(a.val);
                    mpq_srcptr y = static_cast<mpq_srcptr>(b.val);
                    // Equal, and in the same (canonical) form.
                    EXPECT_TRUE(mpq_equal(x, y) && mpz_cmp(mpq_denref(x), mpq_denref(y)) == 0)
                        << v << "/" << den << " times " << n;
                } else {
                    mpz_srcptr x = static_cast<mpz_srcptr>(a.val);
                    mpz_srcptr y = static_cast<mpz_srcptr>(b.val);
                    EXPECT_EQ(mpz_cmp(x, y), 0) << v << " times " << n;
                }
            }
}

INSTANTIATE_TEST_SUITE_P(Modes, RatioBothModes, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& i) {
                             return i.param ? "rational" : "integer";
                         });

TEST(RatioRational, InverseAndCancellation) {
    // The inner block destroys both ratios before the flag changes back, so neither outlives the
    // mode it was created in.
    ratio::useRationals = true;
    {
        ratio two(2);
        two.inv();
        EXPECT_EQ(mpq_cmp_si(static_cast<mpq_srcptr>(two.val), 1, 2), 0);
        ratio m2(-2);
        m2 += ratio(1);
        m2 += ratio(1);
        EXPECT_FALSE(m2.isNonZero());
    }
    ratio::useRationals = false;
}

TEST(RatioInteger, InvOfTwoIsNoOp) {
    ratio two(2);
    two.inv();
    EXPECT_EQ(mpz_cmp_si(static_cast<mpz_srcptr>(two.val), 2), 0);
}

}  // namespace
