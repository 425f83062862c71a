// Whole runs of the binary on random diagrams and command lines (the cases
// of fuzz/whole_run.h, with a fixed seed): every run must end in one of the
// outcomes its command line allows, and the runs of one accepted diagram
// (with and without -g, over the integers and the rationals, as braid word,
// planar diagram code and Dowker-Thistlethwaite code, and as another braid
// word of the same link) must agree, and a braid closure's mirror image must
// give the mirror block. Before that, the braid-to-planar-diagram and
// braid-to-DT conversions, the Markov moves and the mirror comparison of the
// test code are checked against the reference tables and against runs of the
// binary.
//
// The number of random cases is fixed (the run is deterministic): 300 in a
// normal build, 60 in a sanitizer build; SORVEL_FUZZ_CASES=n runs n instead.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "../fuzz/whole_run.h"
#include "run_support.h"

namespace {

#if defined(__SANITIZE_ADDRESS__)
const bool sanitizerBuild = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
const bool sanitizerBuild = true;
#else
const bool sanitizerBuild = false;
#endif
#else
const bool sanitizerBuild = false;
#endif

wholeRun::RunLimits limits() {
    wholeRun::RunLimits l;
    l.wallSeconds = 60;
    (sanitizerBuild ? l.sanitizerRssMB : l.memoryMB) = 2048;
    return l;
}

wholeRun::RunOutcome runArgs(const std::vector<std::string>& args) {
    return wholeRun::runBinary(SORVEL_BINARY, args, limits());
}

// The block of a run that must finish.
std::vector<std::string> blockOf(const std::vector<std::string>& args) {
    wholeRun::RunOutcome r = runArgs(args);
    EXPECT_EQ(r.status, 0) << wholeRun::shellLine(args) << "\n" << r.err;
    EXPECT_EQ(r.err, "") << wholeRun::shellLine(args);
    std::vector<std::string> b = wholeRun::resultLines(r.out);
    EXPECT_FALSE(b.empty()) << wholeRun::shellLine(args) << "\n" << r.out;
    return b;
}

const std::vector<wholeRun::ReferenceEntry>& entries(const char* file) {
    static std::map<std::string, std::vector<wholeRun::ReferenceEntry>> cache;
    auto it = cache.find(file);
    if (it == cache.end())
        it = cache.emplace(file, wholeRun::loadReference(std::string(SORVEL_TEST_DATA) + "/" + file)).first;
    return it->second;
}

TEST(RunFuzzConverter, BraidClosureNumberedAsTheReader) {
    // The reader's numbering of aBaB and aaa, and the strands through them.
    wholeRun::BraidClosure b = wholeRun::closeBraid("aBaB");
    std::vector<std::array<int, 5>> expect = {
        {1, 3, 2, 0, 1}, {3, 4, 6, 5, 2}, {5, 7, 0, 2, 1}, {7, 6, 4, 1, 2}};
    EXPECT_EQ(b.crossings, expect);
    EXPECT_EQ(b.componentArcs, std::vector<int>{8});
    wholeRun::BraidClosure t = wholeRun::closeBraid("aaa");
    expect = {{1, 3, 2, 0, 1}, {3, 5, 4, 2, 1}, {5, 1, 0, 4, 1}};
    EXPECT_EQ(t.crossings, expect);
    // The braid c leaves two positions to free circles; aa is a link of two
    // components of two arcs each: neither has a planar diagram code here.
    wholeRun::PdCode pd;
    EXPECT_TRUE(wholeRun::closeBraid("c").freeCircles);
    EXPECT_FALSE(wholeRun::braidToPd(wholeRun::closeBraid("c"), pd));
    EXPECT_FALSE(wholeRun::braidToPd(wholeRun::closeBraid("aa"), pd));
    ASSERT_TRUE(wholeRun::braidToPd(wholeRun::closeBraid("aaaa"), pd));
    EXPECT_EQ(wholeRun::pdText(pd.crossings), "[[5,2,6,1],[2,7,3,6],[7,4,8,3],[4,5,1,8]]");
}

TEST(RunFuzzConverter, PdOfBraidGivesTheLinkTable) {
    // Every braid of the link table whose closure has a code here: the code
    // gives the table's block (on links, reduced only at a named segment,
    // since the default cut point depends on the numbering).
    int checked = 0;
    for (const wholeRun::ReferenceEntry& e : entries("links.jsonl")) {
        if (e.args.size() < 2 || e.args[e.args.size() - 2] != "braid") continue;
        wholeRun::BraidClosure b = wholeRun::closeBraid(e.args.back());
        wholeRun::PdCode pd;
        if (!wholeRun::braidToPd(b, pd)) continue;
        std::vector<std::string> args(e.args.begin(), e.args.end() - 2);
        bool reduced = std::find(args.begin(), args.end(), "-r") != args.end();
        if (reduced && b.componentArcs.size() > 1) continue;
        args.push_back("pd");
        args.push_back(wholeRun::pdText(pd.crossings));
        std::vector<std::string> block = blockOf(args);
        EXPECT_TRUE(wholeRun::sameBlock(block, e.expect))
            << e.name << ": " << wholeRun::shellLine(args) << "\nexpected:\n"
            << joinLines(e.expect) << "got:\n"
            << joinLines(block);
        ++checked;
    }
    EXPECT_GT(checked, 10);
}

TEST(RunFuzzConverter, BraidsOfKnotsAsPdAndDt) {
    // Braid words of knots of the table: as braid word and as planar diagram
    // code they give the same block, which the table holds for some planar
    // diagram code (as its own or its mirror image's); the DT code of the
    // closure gives the same knot or its mirror image.
    std::vector<const wholeRun::ReferenceEntry*> plainPd;
    for (const wholeRun::ReferenceEntry& e : entries("knots.jsonl"))
        if (e.args.size() == 2 && e.args[0] == "pd") plainPd.push_back(&e);
    ASSERT_EQ(plainPd.size(), 249u);
    for (const char* word : {"aaa", "aBaB", "aaaaa", "aaabAb", "aaaBaB", "aaBaBB", "aaaaaaa", "abababab",
                             "aBaBaBaBaB", "aabACbC"}) {
        wholeRun::BraidClosure b = wholeRun::closeBraid(word);
        ASSERT_EQ(b.componentArcs.size(), 1u) << word;
        wholeRun::PdCode pd;
        ASSERT_TRUE(wholeRun::braidToPd(b, pd)) << word;
        std::vector<std::string> braid = blockOf({"braid", word});
        std::vector<std::string> viaPd = blockOf({"pd", wholeRun::pdText(pd.crossings)});
        EXPECT_TRUE(wholeRun::sameBlock(braid, viaPd))
            << word << " as pd " << wholeRun::pdText(pd.crossings) << "\nbraid:\n"
            << joinLines(braid) << "pd:\n"
            << joinLines(viaPd);
        bool inTable = false;
        for (const wholeRun::ReferenceEntry* e : plainPd)
            if (wholeRun::sameBlock(braid, e->expect) ||
                (!e->mirror.empty() && wholeRun::sameBlock(braid, e->mirror)))
                inTable = true;
        EXPECT_TRUE(inTable) << word << ": no knot of the table has this block:\n" << joinLines(braid);
        std::string dt;
        bool prime = false;
        ASSERT_TRUE(wholeRun::braidToDt(b, dt, prime)) << word;
        if (!prime) continue;
        std::vector<std::string> viaDt = blockOf({"dt", dt});
        std::vector<std::string> mirror = blockOf({"braid", wholeRun::mirrorWord(word)});
        EXPECT_TRUE(wholeRun::sameBlock(viaDt, braid) || wholeRun::sameBlock(viaDt, mirror))
            << word << " as dt " << dt << "\nbraid:\n"
            << joinLines(braid) << "dt:\n"
            << joinLines(viaDt);
    }
}

TEST(RunFuzzConverter, MarkovMoves) {
    using wholeRun::MarkovMove;
    struct Case {
        std::string word;
        MarkovMove move;
        unsigned at;
        bool positive;
        unsigned index;
        std::string expect;  // empty: the move has no place in the word
    } cases[] = {
        {"aab", MarkovMove::conjugation, 0, true, 0, "aba"},
        {"aab", MarkovMove::conjugation, 1, true, 0, "baa"},
        {"aab", MarkovMove::conjugation, 2, true, 0, "aba"},  // turns modulo the word's length
        {"a", MarkovMove::conjugation, 0, true, 0, ""},
        {"aBaB", MarkovMove::stabilization, 4, true, 0, "aBaBc"},
        {"aBaB", MarkovMove::stabilization, 5, false, 0, "CaBaB"},
        {"c", MarkovMove::inversePair, 0, false, 1, "Bbc"},  // reaches a position no letter reached
        {"ab", MarkovMove::inversePair, 2, true, 2, "abaA"},
        {"ac", MarkovMove::farCommutation, 0, true, 0, "ca"},
        {"abd", MarkovMove::farCommutation, 7, true, 0, "adb"},
        {"ab", MarkovMove::farCommutation, 0, true, 0, ""},
        {"aba", MarkovMove::braidRelation, 0, true, 0, "bab"},
        {"cBCBa", MarkovMove::braidRelation, 0, true, 0, "cCBCa"},
        {"aBa", MarkovMove::braidRelation, 0, true, 0, ""},  // of mixed signs
        {"abA", MarkovMove::braidRelation, 0, true, 0, ""},
        {"", MarkovMove::stabilization, 0, true, 0, ""},
        {"z", MarkovMove::stabilization, 0, true, 0, ""},  // no letter past z
    };
    for (const Case& c : cases) {
        std::string w = c.word;
        bool applied = wholeRun::applyMarkovMove(w, c.move, c.at, c.positive, c.index);
        EXPECT_EQ(applied, !c.expect.empty()) << c.word << ", " << wholeRun::markovMoveName(c.move);
        EXPECT_EQ(w, applied ? c.expect : c.word) << c.word << ", " << wholeRun::markovMoveName(c.move);
    }
    // Every move keeps the blocks of a few knots and links (the reduced ones
    // on knots only), free circles included.
    const MarkovMove all[] = {MarkovMove::conjugation, MarkovMove::stabilization, MarkovMove::inversePair,
                              MarkovMove::farCommutation, MarkovMove::braidRelation};
    for (const char* word : {"aaa", "aBaB", "abab", "aaC", "aabAc"}) {
        bool knot = wholeRun::componentCount(wholeRun::closeBraid(word)) == 1;
        std::vector<std::vector<std::string>> optionSets = {{}, {"-q"}};
        if (knot) optionSets.push_back({"-r"});
        for (MarkovMove m : all) {
            std::string w = word;
            if (!wholeRun::applyMarkovMove(w, m, 1, m != MarkovMove::inversePair, 1)) continue;
            for (std::vector<std::string> args : optionSets) {
                std::vector<std::string> moved = args;
                args.insert(args.end(), {"braid", word});
                moved.insert(moved.end(), {"braid", w});
                std::vector<std::string> a = blockOf(args), b = blockOf(moved);
                EXPECT_TRUE(wholeRun::sameBlock(a, b)) << wholeRun::markovMoveName(m) << ": "
                                                       << wholeRun::shellLine(args) << " against "
                                                       << wholeRun::shellLine(moved) << "\n"
                                                       << joinLines(a) << "against\n"
                                                       << joinLines(b);
            }
        }
    }
}

TEST(RunFuzzConverter, MirrorBlocks) {
    // Reading a homology line.
    wholeRun::HomologyTerms terms;
    ASSERT_TRUE(wholeRun::homologyTerms("Rational homology: t^-1(q^2 + 2) + (1) + t(2q + q^-4)", terms));
    wholeRun::HomologyTerms expect = {{{-1, 2}, 1}, {{-1, 0}, 2}, {{0, 0}, 1}, {{1, 1}, 2}, {{1, -4}, 1}};
    EXPECT_EQ(terms, expect);
    terms.clear();
    EXPECT_TRUE(wholeRun::homologyTerms("Rational homology: ", terms));
    EXPECT_TRUE(terms.empty());
    for (const char* bad : {"Rational homology: t^(q)", "no colon", "3-torsion: (q^)", "3-torsion: (1) +",
                            "3-torsion: t^99999999999(1)", "3-torsion: (q + )"})
        EXPECT_FALSE(wholeRun::homologyTerms(bad, terms)) << bad;

    // Runs of braid words and of their mirror images: with torsion and the
    // s_3 invariant, reduced, rational, and a link.
    std::string why;
    for (std::vector<std::string> args : std::vector<std::vector<std::string>>{
             {}, {"-r"}, {"-q"}, {"-q", "-r"}}) {
        for (const char* word : {"CbCaaaBcBCa", "aaaBaB"}) {
            std::vector<std::string> mirror = args;
            args.insert(args.end(), {"braid", word});
            mirror.insert(mirror.end(), {"braid", wholeRun::mirrorWord(word)});
            std::vector<std::string> a = blockOf(args), b = blockOf(mirror);
            EXPECT_TRUE(wholeRun::mirrorBlocks(a, b, why)) << wholeRun::shellLine(args) << ": " << why << "\n"
                                                           << joinLines(a) << "against\n"
                                                           << joinLines(b);
            args.resize(args.size() - 2);
        }
    }
    EXPECT_TRUE(wholeRun::mirrorBlocks(blockOf({"braid", "aBaBcaB"}), blockOf({"braid", "AbAbCAb"}), why))
        << why;
    // A chiral knot is not its own mirror image; a changed verdict or an s_3
    // invariant that keeps its sign is found too.
    std::vector<std::string> trefoil = blockOf({"braid", "aaa"});
    EXPECT_FALSE(wholeRun::mirrorBlocks(trefoil, trefoil, why));
    EXPECT_EQ(why, "the homology is not the mirror image's");
    const std::vector<std::string> amphichiral = {"Rational homology: t^-1(q^2) + t(q^-2)", "Total rank: 2",
                                                  "Rational homology is self-dual.",
                                                  "s_3-concordance invariant: 2"};
    std::vector<std::string> other = amphichiral;
    other[3] = "s_3-concordance invariant: -2";
    EXPECT_TRUE(wholeRun::mirrorBlocks(amphichiral, other, why)) << why;
    EXPECT_FALSE(wholeRun::mirrorBlocks(amphichiral, amphichiral, why));
    EXPECT_EQ(why, "the s_3-concordance invariant does not change sign");
    other[2] = "Rational homology is not self-dual => the link is chiral.";
    EXPECT_FALSE(wholeRun::mirrorBlocks(amphichiral, other, why));
    EXPECT_EQ(why, "the rank or a self-duality verdict differs");
    // A torsion entry at (t, q) moves to (1 - t, -q).
    EXPECT_TRUE(wholeRun::mirrorBlocks({"Rational homology: ", "3-torsion: t^-2(q^4)"},
                                       {"Rational homology: ", "3-torsion: t^3(q^-4)"}, why))
        << why;
    EXPECT_FALSE(wholeRun::mirrorBlocks({"Rational homology: ", "3-torsion: t^-2(q^4)"},
                                        {"Rational homology: ", "3-torsion: t^2(q^-4)"}, why));
}

TEST(RunFuzzConverter, OutcomeRulesOfTheCommandLine) {
    // The model of the command line against a few runs of each outcome.
    struct Case {
        std::vector<std::string> args;
        std::string outcome;
        bool valid;  // a link diagram of at most 4 crossings
    } cases[] = {
        {{}, "title", true},
        {{"-h"}, "help", true},
        {{"-h", "braid", "a"}, "option-message", true},
        {{"-r", "0", "braid", "a"}, "option-message", true},
        {{"-r", "-q", "braid", "aBaB"}, "result", true},
        {{"braid", "aBaB", "-v"}, "option-message", true},
        {{"-r", "9", "braid", "aBaB"}, "segment", true},
        {{"-r", "-2", "-t", "braid", "aBaB"}, "segment", true},
        {{"-r", "braid", ""}, "empty-reduced", true},
        {{"-vv", "-t", "-g", "pd", "[[4,2,5,1],[8,6,1,5],[6,3,7,4],[2,7,3,8]]"}, "result", true},
        {{"pd", "[[1,2,3,4]]"}, "parse-error", false},
        {{"dt", "[4,10,8,2,6]"}, "parse-error", false},
        // Numbers beyond int are refused as segments.
        {{"-r", "4294967297", "braid", "aaa"}, "segment", true},
        {{"-t", "-r", "99999999999", "braid", "aBaB"}, "segment", true},
        {{"-r", "4294967296", "braid", "a"}, "segment", true},
    };
    for (const Case& c : cases) {
        wholeRun::RunOutcome r = runArgs(c.args);
        wholeRun::Verdict v = wholeRun::judge(wholeRun::predict(c.args), r, c.valid, 4);
        EXPECT_EQ(v.outcome, c.outcome) << wholeRun::shellLine(c.args) << "\n" << r.out << r.err;
        EXPECT_EQ(v.failure, "") << wholeRun::shellLine(c.args) << "\n" << r.out << r.err;
    }
}

TEST(RunFuzzConverter, EachOutcomeHasItsExitStatus) {
    // A run judged with any other exit status than its own fails: 0 for the
    // title, the help and a result, 2 for every refusal.
    struct Case {
        std::vector<std::string> args;
        std::string outcome;
        int status;
    } cases[] = {
        {{}, "title", 0},
        {{"-h"}, "help", 0},
        {{"braid", "aaa"}, "result", 0},
        {{"-x", "braid", "a"}, "option-message", 2},
        {{"pd", "[[1,2,3]]"}, "parse-error", 2},
        {{"-r", "9", "braid", "aBaB"}, "segment", 2},
        {{"-r", "braid", ""}, "empty-reduced", 2},
    };
    for (const Case& c : cases) {
        const std::string line = wholeRun::shellLine(c.args);
        wholeRun::RunOutcome r = runArgs(c.args);
        ASSERT_EQ(r.status, c.status) << line << "\n" << r.err;
        wholeRun::Verdict v = wholeRun::judge(wholeRun::predict(c.args), r, false, 4);
        EXPECT_EQ(v.outcome, c.outcome) << line;
        EXPECT_EQ(v.failure, "") << line;
        for (int other : {0, 1, 2, 3, 139}) {
            if (other == c.status) continue;
            wholeRun::RunOutcome changed = r;
            changed.status = other;
            EXPECT_NE(wholeRun::judge(wholeRun::predict(c.args), changed, false, 4).failure, "")
                << line << " with exit status " << other;
        }
        wholeRun::RunOutcome signalled = r;
        signalled.status = -1;
        signalled.signal = 6;
        EXPECT_EQ(wholeRun::judge(wholeRun::predict(c.args), signalled, false, 4).outcome, "signal") << line;
    }
    // The command line is read as the program reads it.
    EXPECT_EQ(wholeRun::segmentValue("3x"), 3u);
    EXPECT_EQ(wholeRun::segmentValue(" +7"), 7u);
    EXPECT_EQ(wholeRun::segmentValue("-q"), 0u);
    EXPECT_EQ(wholeRun::segmentValue("-2"), 4294967294u);
    EXPECT_EQ(wholeRun::segmentValue("2147483647"), 2147483647u);
    EXPECT_EQ(wholeRun::segmentValue("-2147483648"), 2147483648u);
    EXPECT_EQ(wholeRun::segmentValue("0002147483647"), 2147483647u);
    for (const char* beyond : {"2147483648", "-2147483649", "4294967297", "99999999999999999999"})
        EXPECT_EQ(wholeRun::segmentValue(beyond), 4294967295u) << beyond;
}

TEST(RunFuzzConverter, TimeoutsFailOnlyUpTo12Crossings) {
    // A run killed at the bound fails on a diagram of at most 12 crossings
    // and is only counted beyond, unless the sanitizers reported first;
    // other failures stay failures.
    const std::vector<std::string> args{"braid", "ccDBeCbCccADc"};
    wholeRun::RunOutcome killed;
    killed.args = args;
    killed.timedOut = true;
    wholeRun::RunOutcome signalled;
    signalled.args = args;
    signalled.signal = 11;
    wholeRun::RunOutcome reported = killed;
    reported.err = "==1==ERROR: AddressSanitizer: heap-use-after-free\n";
    struct Case {
        const wholeRun::RunOutcome& run;
        int crossings;
        std::string outcome;
        bool fails;
    } cases[] = {
        {killed, 12, "timeout", true},
        {killed, 13, "slow, more than 12 crossings", false},
        {signalled, 13, "signal", true},
        {reported, 13, "timeout", true},
    };
    for (const Case& c : cases) {
        wholeRun::Verdict v = wholeRun::judge(wholeRun::predict(args), c.run, true, c.crossings);
        EXPECT_EQ(v.outcome, c.outcome) << c.crossings;
        EXPECT_EQ(!v.failure.empty(), c.fails) << c.crossings;
    }
}

TEST(RunFuzz, SeededCases) {
    long cases = sanitizerBuild ? 60 : 300;
    if (const char* n = std::getenv("SORVEL_FUZZ_CASES")) cases = std::atol(n);
    const uint64_t seed = 20240601;
    std::vector<wholeRun::ReferenceKnot> knots =
        wholeRun::referenceKnots(wholeRun::loadReference(std::string(SORVEL_TEST_DATA) + "/knots.jsonl"));
    ASSERT_EQ(knots.size(), 249u);
    // Words of up to 8 letters keep every run short; labels far beyond the
    // diagram are left to the fuzz driver.
    wholeRun::FuzzSettings settings;
    settings.maxLetters = 8;
    settings.hugeLabels = false;
    std::vector<std::string> failures;
    wholeRun::Fuzzer fuzzer(SORVEL_BINARY, knots, seed, limits(), settings, [&](const wholeRun::Failure& f) {
        std::string text = f.kind + ": " + f.what + (f.source.empty() ? "" : " (" + f.source + ")") + "\n";
        for (const wholeRun::RunOutcome& r : f.runs)
            text += "  $ " + wholeRun::shellLine(r.args) + "\n  [status " + std::to_string(r.status) +
                    ", signal " + std::to_string(r.signal) + "]\n" + r.out + r.err;
        failures.push_back(text);
    });
    for (long i = 0; i < cases; ++i) fuzzer.oneCase();
    for (const std::string& f : failures) ADD_FAILURE() << "seed " << seed << ": " << f;
    std::cout << cases << " cases, " << fuzzer.runs() << " runs (seed " << seed << "):\n"
              << wholeRun::formatCounts(fuzzer.counts()) << "slowest runs:\n";
    for (size_t i = 0; i < 3 && i < fuzzer.slowest().size(); ++i)
        std::cout << "  " << fuzzer.slowest()[i].first << " s: " << fuzzer.slowest()[i].second << "\n";
}

}  // namespace
