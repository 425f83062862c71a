// Homology from the simplified complex: rank and torsion of single blocks from
// their elementary divisors (and the overflow that ends the process), whole
// complexes by q-degree with removed slots, the map-degree error, rational
// mode without PARI, and the conversion of GMP integers for PARI.

#include <gtest/gtest.h>

#include <csignal>
#include <random>
#include <climits>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "main.h"
#include "run_reports_support.h"

// The few PARI functions the tests call themselves, as PARI declares them.
// PARI's header stays out of everything but the homology source.
extern "C" {
void pari_init(size_t parisize, unsigned long maxprime);
void pari_close(void);
GEN gp_read_str(const char* t);
int equalii(GEN x, GEN y);
}

namespace {

using namespace reportsTest;

// A slot that holds no web, as after a removal.
const int removed = INT_MIN;

// A complex of empty webs with given q-shifts, maps between consecutive
// spaces, and entries of single facet-free foams with given integers.
class ComplexBuilder {
public:
    chainComplex cc;

    explicit ComplexBuilder(const std::vector<std::vector<int>>& spaces) {
        for (const std::vector<int>& qs : spaces) {
            one* s = new one();
            for (int q : qs) {
                web* w = nullptr;
                if (q != removed) {
                    w = new web();
                    w->qShift = static_cast<int16_t>(q);
                }
                s->webs.push_back(w);
            }
            cc.spaces.push_back(s);
        }
        for (size_t k = 0; k + 1 < spaces.size(); ++k) {
            two* m = new two(nullptr);
            m->resize(spaces[k + 1].size(), spaces[k].size());
            for (size_t r = 0; r < spaces[k + 1].size(); ++r)
                if (spaces[k + 1][r] == removed) m->eraseRow(r, nullptr);
            for (size_t c = 0; c < spaces[k].size(); ++c)
                if (spaces[k][c] == removed) m->eraseCol(c, nullptr);
            cc.maps.push_back(m);
        }
    }
    ~ComplexBuilder() { cc.deleteContents(); }

    // Entry (r, c) of map k: one foam without facets whose coefficient is the
    // decimal integer value.
    void entry(unsigned k, unsigned r, unsigned c, const char* value) {
        foam* f = new foam();
        if (ratio::useRationals)
            mpq_set_str(static_cast<mpq_ptr>(f->coefficient.val), value, 10);
        else
            mpz_set_str(static_cast<mpz_ptr>(f->coefficient.val), value, 10);
        cc.maps[k]->set(r, c, new lcfoams(f), false);
    }
};

struct Homology {
    unsigned QIdx = 12345;
    int minQ = 12345;
    dimTable homDims;
    std::vector<torstruct> torsion;
};

Homology computeOf(chainComplex& cc, bool rational) {
    Homology h;
    cc.computeHomology(rational, h.QIdx, h.minQ, h.homDims, h.torsion);
    return h;
}

bool interruptHandlerIsDefault() {
    struct sigaction sa;
    sigaction(SIGINT, nullptr, &sa);
    return sa.sa_handler == SIG_DFL;
}

// ---------------------------------------------------------------- one block

// A single block: cols webs of q-shift 0 mapped to rows webs of q-shift 0.
struct BlockCase {
    const char* name;
    std::vector<std::vector<const char*>> matrix;  // rows of entries; "0" is no entry
    unsigned rank;
    std::vector<std::pair<uint32_t, unsigned>> torsion;  // (mod, summands) in order
};

class RunHomologyBlock : public ::testing::TestWithParam<BlockCase> {};

TEST_P(RunHomologyBlock, RankAndTorsionFromElementaryDivisors) {
    const BlockCase& c = GetParam();
    const unsigned rows = c.matrix.size(), cols = c.matrix[0].size();
    ComplexBuilder b({std::vector<int>(cols, 0), std::vector<int>(rows, 0)});
    for (unsigned r = 0; r < rows; ++r)
        for (unsigned col = 0; col < cols; ++col)
            if (std::string(c.matrix[r][col]) != "0") b.entry(0, r, col, c.matrix[r][col]);
    Homology h = computeOf(b.cc, false);
    EXPECT_TRUE(interruptHandlerIsDefault()) << "PARI left initialised";
    EXPECT_EQ(h.QIdx, 1u);
    EXPECT_EQ(h.minQ, 0);
    EXPECT_EQ(h.homDims, (dimTable{{cols - c.rank}, {rows - c.rank}}));
    std::vector<std::pair<uint32_t, unsigned>> torsion;
    for (const torstruct& t : h.torsion) {
        EXPECT_EQ(t.dim[0], std::vector<unsigned>{0}) << "torsion counted at the source";
        torsion.emplace_back(t.mod, t.dim[1][0]);
    }
    EXPECT_EQ(torsion, c.torsion);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RunHomologyBlock,
    ::testing::Values(
        BlockCase{"Three", {{"3"}}, 1, {{3, 1}}},
        BlockCase{"MinusThree", {{"-3"}}, 1, {{3, 1}}},
        BlockCase{"TwoTwo", {{"2", "0"}, {"0", "2"}}, 2, {{2, 2}}},
        // gcd 2, determinant -8: divisors 2 and 4.
        BlockCase{"TwoFour", {{"2", "4"}, {"6", "8"}}, 2, {{2, 1}, {4, 1}}},
        BlockCase{"FourEight", {{"4", "0"}, {"0", "8"}}, 2, {{4, 1}, {8, 1}}},
        BlockCase{"Six", {{"6"}}, 1, {{2, 1}, {3, 1}}},
        BlockCase{"FiveThirty", {{"5", "0"}, {"0", "30"}}, 2, {{5, 2}, {2, 1}, {3, 1}}},
        BlockCase{"OneOneThree", {{"1", "0", "0"}, {"0", "1", "0"}, {"0", "0", "3"}}, 3, {{3, 1}}},
        BlockCase{"RankOne", {{"2", "4"}, {"1", "2"}}, 1, {}},
        BlockCase{"Wide", {{"2", "0", "0"}, {"0", "0", "4"}}, 2, {{2, 1}, {4, 1}}},
        BlockCase{"Tall", {{"6"}, {"9"}, {"0"}}, 1, {{3, 1}}},
        // 2^40 beside 3: gcd 1 only if 2^40 arrives whole.
        BlockCase{"TwoToFortyBesideThree", {{"1099511627776", "3"}}, 1, {}},
        // 2^128 + 1 is odd: again gcd 1 with 2.
        BlockCase{"ManyWordsBesideTwo", {{"340282366920938463463374607431768211457", "-2"}}, 1, {}},
        // Divisors of 2^31 and more: 3 * 2^31, the primorial of 29, the
        // largest prime below 2^32.
        BlockCase{"ThreeTimesTwoToThirtyOne", {{"6442450944"}}, 1, {{2147483648u, 1}, {3, 1}}},
        BlockCase{"PrimorialOfTwentyNine",
                  {{"6469693230"}},
                  1,
                  {{2, 1}, {3, 1}, {5, 1}, {7, 1}, {11, 1}, {13, 1}, {17, 1}, {19, 1}, {23, 1},
                   {29, 1}}},
        BlockCase{"LargestPrimeBelowTwoToThirtyTwo", {{"4294967291"}}, 1, {{4294967291u, 1}}},
        // The largest prime below 2^16, squared: found twice by small division.
        BlockCase{"LargestSixteenBitPrimeSquared", {{"4293001441"}}, 1, {{4293001441u, 1}}},
        // 3 * 65537 * 65539: after the 3, a cofactor above 2^32 with no factor
        // below 2^16.
        BlockCase{"CofactorOfTwoPrimesAboveTwoToSixteen",
                  {{"12885688329"}},
                  1,
                  {{3, 1}, {65537, 1}, {65539, 1}}},
        // Above 2^64, with only small primes.
        BlockCase{"PrimorialOfFiftyThree",
                  {{"32589158477190044730"}},
                  1,
                  {{2, 1}, {3, 1}, {5, 1}, {7, 1}, {11, 1}, {13, 1}, {17, 1}, {19, 1}, {23, 1},
                   {29, 1}, {31, 1}, {37, 1}, {41, 1}, {43, 1}, {47, 1}, {53, 1}}},
        // Divisors 3 and 18: the primes of each divisor in increasing order.
        BlockCase{"NineBesideSix", {{"9", "0"}, {"0", "6"}}, 2, {{3, 1}, {2, 1}, {9, 1}}}),
    [](const ::testing::TestParamInfo<BlockCase>& info) { return std::string(info.param.name); });

// A prime power that the 32-bit modulus cannot hold ends the process through
// PARI's overflow error.
TEST(RunHomologyBlockDeathTest, PrimePowerAboveThirtyTwoBitsEndsTheProcess) {
    // 2^32; 65537^2; the prime 2^61 - 1; 3 times 2^64 + 1, whose prime factor
    // 274177 comes first and fits.
    for (const char* value : {"4294967296", "4295098369", "2305843009213693951",
                              "55340232221128654851"}) {
        EXPECT_EXIT(
            {
                ComplexBuilder b({{0}, {0}});
                b.entry(0, 0, 0, value);
                computeOf(b.cc, false);
            },
            ::testing::ExitedWithCode(1), "overflow")
            << value;
    }
}

// ---------------------------------------------------------------- whole complexes

TEST(RunHomologyComplex, OneSpaceWithoutMaps) {
    ComplexBuilder b({{-2, 0, 2}});
    Homology h = computeOf(b.cc, false);
    EXPECT_EQ(h.minQ, -2);
    EXPECT_EQ(h.QIdx, 3u);
    EXPECT_EQ(h.homDims, (dimTable{{1, 1, 1}}));
    EXPECT_TRUE(h.torsion.empty());
    EXPECT_TRUE(interruptHandlerIsDefault());
}

// Maps without entries reduce nothing: every web counts, and no torsion.
TEST(RunHomologyComplex, MapsWithoutEntries) {
    ComplexBuilder b({{0, 2}, {0, removed, 4}, {4}});
    Homology h = computeOf(b.cc, false);
    EXPECT_EQ(h.minQ, 0);
    EXPECT_EQ(h.QIdx, 3u);
    EXPECT_EQ(h.homDims, (dimTable{{1, 1, 0}, {1, 0, 1}, {0, 0, 1}}));
    EXPECT_TRUE(h.torsion.empty());
    EXPECT_TRUE(interruptHandlerIsDefault());
}

// Blocks by q-degree, removed slots skipped, positions counted per block.
TEST(RunHomologyComplex, BlocksByQDegreeWithRemovedSlots) {
    ComplexBuilder b({{0, 2, removed, 0}, {2, removed, 0}, {-2, 0}});
    b.entry(0, 0, 1, "3");  // q 2: [3]
    b.entry(0, 2, 0, "1");  // q 0: [1 2], rank 1 and no torsion, unless
    b.entry(0, 2, 3, "2");  //      both entries land in the same column
    Homology h = computeOf(b.cc, false);
    EXPECT_EQ(h.minQ, -2);
    EXPECT_EQ(h.QIdx, 3u);
    EXPECT_EQ(h.homDims, (dimTable{{0, 1, 0}, {0, 0, 0}, {1, 1, 0}}));
    ASSERT_EQ(h.torsion.size(), 1u);
    EXPECT_EQ(h.torsion[0].mod, 3u);
    EXPECT_EQ(h.torsion[0].dim, (dimTable{{0, 0, 0}, {0, 0, 1}, {0, 0, 0}}));
}

// Torsion is listed by first occurrence: maps in order, then q-indices upward.
TEST(RunHomologyComplex, TorsionOrderAcrossMapsAndQIndices) {
    ComplexBuilder b({{0, 2}, {0, 2, 4}, {4}});
    b.entry(0, 1, 1, "9");  // map 0, q 2
    b.entry(0, 0, 0, "4");  // map 0, q 0
    b.entry(1, 0, 2, "5");  // map 1, q 4
    Homology h = computeOf(b.cc, false);
    ASSERT_EQ(h.torsion.size(), 3u);
    EXPECT_EQ(h.torsion[0].mod, 4u);
    EXPECT_EQ(h.torsion[1].mod, 9u);
    EXPECT_EQ(h.torsion[2].mod, 5u);
    EXPECT_EQ(h.torsion[2].dim, (dimTable{{0, 0, 0}, {0, 0, 0}, {0, 0, 1}}));
    EXPECT_EQ(h.homDims, (dimTable{{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}));
}

TEST(RunHomologyComplex, EntryBetweenDifferentQDegreesIsError33) {
    ComplexBuilder b({{0, 2}, {0, 2}});
    b.entry(0, 0, 0, "1");
    b.entry(0, 1, 0, "1");
    int code = 0;
    std::string err;
    {
        StreamCapture cap(std::cerr);
        code = support::thrownBy([&] { computeOf(b.cc, false); });
        err = cap.str();
    }
    EXPECT_EQ(code, errMapDegree);
    EXPECT_EQ(err, "Error: Non-zero map between two spaces of non-equal degree, row 1, col 0.\n");
    EXPECT_TRUE(interruptHandlerIsDefault()) << "PARI left initialised after error 33";
}

// Keeps ratio::useRationals set for its life; declared before the complex so
// that the complex's coefficients are freed in the mode they were made in.
class RationalMode {
public:
    RationalMode() { ratio::useRationals = true; }
    ~RationalMode() { ratio::useRationals = false; }
};

TEST(RunHomologyComplex, RationalsCountWebsWithoutPari) {
    RationalMode mode;
    ComplexBuilder b({{0, 2}, {0, 2}});
    b.entry(0, 0, 0, "3");
    b.entry(0, 1, 0, "1");  // would be error 33 over the integers
    std::string err;
    Homology h;
    {
        StreamCapture cap(std::cerr);
        h = computeOf(b.cc, true);
        err = cap.str();
    }
    EXPECT_EQ(err, "");
    EXPECT_EQ(h.homDims, (dimTable{{1, 1}, {1, 1}}));
    EXPECT_TRUE(h.torsion.empty());
}

// A complex without any web has an empty table, and the reports read nothing
// outside it.
TEST(RunHomologyComplex, NoWebsGiveAnEmptyTable) {
    for (bool rational : {false, true}) {
        ComplexBuilder b({{removed}, {}});
        Homology h = computeOf(b.cc, rational);
        EXPECT_EQ(h.QIdx, 0u);
        EXPECT_EQ(h.minQ, 0);
        EXPECT_EQ(h.homDims, (dimTable{{}, {}}));
        EXPECT_TRUE(h.torsion.empty());
        std::vector<unsigned> candidates;
        unsigned page2 = 0;
        StreamCapture cap(std::cout);
        printHomology(2, 0, h.QIdx, h.minQ, h.homDims, h.torsion, rational, false, true);
        computeRasmussen(2, 0, h.QIdx, h.homDims, candidates, page2);
        printRasmussen(candidates, page2, h.minQ);
        EXPECT_EQ(cap.str(), std::string("Rational homology: \nTotal rank: 0\n"
                                         "Rational homology is self-dual.\n") +
                                 (rational ? "" : "The homology is torsion-free.\n") +
                                 "Cannot get the s3-concordance invariant of multi-component "
                                 "links.\n");
    }
    chainComplex none;
    Homology h = computeOf(none, false);
    EXPECT_EQ(h.QIdx, 0u);
    EXPECT_TRUE(h.homDims.empty());
}

// ---------------------------------------------------------------- GMP to PARI

class RunHomologyMpz2Gen : public ::testing::Test {
protected:
    void SetUp() override {
        pari_init(10000000, 0);
        mpz_init(z);
    }
    void TearDown() override {
        mpz_clear(z);
        pari_close();
    }

    // mpz2GEN of z equals PARI's own reading of z's decimal text.
    ::testing::AssertionResult matchesPari() {
        char* text = mpz_get_str(nullptr, 10, z);
        std::string s(text);
        void (*freeFunc)(void*, size_t);
        mp_get_memory_functions(nullptr, nullptr, &freeFunc);
        freeFunc(text, s.size() + 1);
        if (equalii(mpz2GEN(z), gp_read_str(s.c_str()))) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "mpz2GEN differs from PARI for " << s;
    }

    mpz_t z;
};

TEST_F(RunHomologyMpz2Gen, PariIsRunningInTheFixture) { EXPECT_FALSE(interruptHandlerIsDefault()); }

TEST_F(RunHomologyMpz2Gen, TableOfValues) {
    for (const char* v : {"0", "1", "-1", "3", "-3", "1099511627776", "-1099511627776",
                          "2147483648", "4294967296", "9223372036854775807", "9223372036854775808",
                          "-9223372036854775808", "18446744073709551615", "18446744073709551616",
                          "-18446744073709551617", "340282366920938463463374607431768211457",
                          "-340282366920938463463374607431768211456"}) {
        mpz_set_str(z, v, 10);
        EXPECT_TRUE(matchesPari());
    }
}

TEST_F(RunHomologyMpz2Gen, RandomValues) {
    const unsigned long seed = std::random_device{}();
    gmp_randstate_t state;
    gmp_randinit_default(state);
    gmp_randseed_ui(state, seed);
    for (int round = 0; round < 2000; ++round) {
        mpz_rrandomb(z, state, 1 + round % 700);
        if (round % 2) mpz_neg(z, z);
        EXPECT_TRUE(matchesPari()) << "seed " << seed << " round " << round;
    }
    gmp_randclear(state);
}

}  // namespace
