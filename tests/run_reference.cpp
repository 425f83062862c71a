// Whole runs of the binary against exact homology tables of real knots and
// links computed independently (tests/data/*.jsonl). Torsion sections (a
// "N-torsion: ..." line and its self-duality line) are compared as a set, all
// other lines in order. With SORVEL_REFERENCE_STRIDE=n only every n-th case
// runs (the sanitizer build uses a sample).

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "../fuzz/whole_run_output.h"
#include "../fuzz/whole_run_reference.h"
#include "run_support.h"

namespace {

using wholeRun::ReferenceEntry;
using wholeRun::sameBlock;

std::vector<ReferenceEntry> loadCases() {
    std::vector<ReferenceEntry> cases;
    for (const char* file : {"knots.jsonl", "links.jsonl"}) {
        std::vector<ReferenceEntry> more = wholeRun::loadReference(std::string(SORVEL_TEST_DATA) + "/" + file);
        cases.insert(cases.end(), more.begin(), more.end());
    }
    return cases;
}

const std::vector<ReferenceEntry>& allCases() {
    static const std::vector<ReferenceEntry> cases = loadCases();
    return cases;
}

class RunReference : public ::testing::TestWithParam<size_t> {};

TEST_P(RunReference, ResultBlockMatches) {
    const ReferenceEntry& c = allCases().at(GetParam());
    if (const char* stride = std::getenv("SORVEL_REFERENCE_STRIDE")) {
        long n = std::atol(stride);
        if (n > 1 && GetParam() % static_cast<size_t>(n) != 0) GTEST_SKIP() << "not in the sample";
    }
    RunResult r = runSorvel(c.args);
    std::string cmd;
    for (const std::string& a : c.args) cmd += " " + a;
    ASSERT_EQ(r.signal, 0) << "sorvel" << cmd << " died by signal " << r.signal << "\n" << r.err;
    ASSERT_EQ(r.status, 0) << "sorvel" << cmd << "\n" << r.err;
    EXPECT_EQ(r.err, "") << "sorvel" << cmd;
    std::vector<std::string> block = resultBlock(r.out);
    if (!c.mirror.empty() && !sameBlock(c.mirror, c.expect) && sameBlock(block, c.mirror))
        FAIL() << "sorvel" << cmd << " (" << c.name << ") printed the mirror image's block";
    EXPECT_TRUE(sameBlock(block, c.expect))
        << "sorvel" << cmd << " (" << c.name << ")\nexpected:\n"
        << joinLines(c.expect) << "got:\n"
        << joinLines(block);
}

std::vector<size_t> caseIndices() {
    std::vector<size_t> idx(allCases().size());
    for (size_t i = 0; i < idx.size(); ++i) idx[i] = i;
    return idx;
}

INSTANTIATE_TEST_SUITE_P(Reference, RunReference, ::testing::ValuesIn(caseIndices()),
                         [](const ::testing::TestParamInfo<size_t>& info) {
                             const ReferenceEntry& c = allCases().at(info.param);
                             std::string n = std::to_string(info.param) + "_" + c.name;
                             for (char& ch : n)
                                 if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return n;
                         });

TEST(RunReferenceData, AllCasesRead) {
    // The two files hold 1992 and 50 cases; a reader fault must not shrink
    // the set silently.
    EXPECT_EQ(allCases().size(), 2042u);
}

}  // namespace
