// Whole runs of the binary against exact homology tables of real knots and
// links computed independently (tests/data/*.jsonl). Torsion sections (a
// "N-torsion: ..." line and its self-duality line) are compared as a set, all
// other lines in order. With SORVEL_REFERENCE_STRIDE=n only every n-th case
// runs (the sanitizer build uses a sample).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../fuzz/whole_run_output.h"
#include "../fuzz/whole_run_reference.h"
#include "run_support.h"

namespace {

using wholeRun::ReferenceEntry;
using wholeRun::sameBlock;

const std::vector<ReferenceEntry>& allCases() { return referenceCases(); }

class RunReference : public ::testing::TestWithParam<size_t> {};

TEST_P(RunReference, ResultBlockMatches) {
    const ReferenceEntry& c = allCases().at(GetParam());
    if (!inReferenceSample(GetParam())) GTEST_SKIP() << "not in the sample";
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
                             return caseTestName(info.param, allCases().at(info.param).name);
                         });

TEST(RunReferenceData, AllCasesRead) {
    // The two files hold 1992 and 50 cases; a reader fault must not shrink
    // the set silently.
    EXPECT_EQ(allCases().size(), 2042u);
}

}  // namespace
