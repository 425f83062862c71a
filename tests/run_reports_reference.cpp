// The result blocks and s_3 lines of real knots and links, computed by an
// independent program: each block is read back into tables, printed again,
// and its s_3 line found again from the free part.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "../fuzz/whole_run_output.h"
#include "main.h"
#include "run_reports_support.h"

namespace {

using namespace reportsTest;

struct Block {
    std::string name;
    std::vector<std::string> lines;
};

std::vector<Block> readBlocks() {
    std::ifstream in(std::string(SORVEL_TEST_DATA) + "/run_reports_blocks.txt");
    std::vector<Block> blocks;
    std::string line;
    Block b;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') {
            if (!b.name.empty()) blocks.push_back(b);
            b = Block();
        } else if (b.name.empty()) {
            b.name = line;
        } else {
            b.lines.push_back(line);
        }
    }
    if (!b.name.empty()) blocks.push_back(b);
    return blocks;
}

TEST(RunReportsReference, BlocksAndS3OfRealKnotsAndLinks) {
    const std::vector<Block> blocks = readBlocks();
    ASSERT_FALSE(blocks.empty()) << "no reference data at " << SORVEL_TEST_DATA;
    for (const Block& b : blocks) {
        SCOPED_TRACE(b.name);
        ASSERT_GE(b.lines.size(), 4u);
        // The free part, then each torsion section with its modulus.
        wholeRun::HomologyTerms free;
        ASSERT_TRUE(wholeRun::homologyTerms(b.lines[0], free));
        std::vector<std::pair<uint32_t, wholeRun::HomologyTerms>> sections;
        for (const std::string& l : b.lines) {
            if (l.find("-torsion: ") == std::string::npos) continue;
            sections.emplace_back(std::stoul(l), wholeRun::HomologyTerms());
            ASSERT_TRUE(wholeRun::homologyTerms(l, sections.back().second));
        }
        // A table that holds every term and t-degree 0.
        int tMin = 0, tMax = 0, qMin = 0, qMax = 0;
        bool anyQ = false;
        auto extend = [&](const wholeRun::HomologyTerms& ts) {
            for (const auto& x : ts) {
                const int t = x.first.first, q = x.first.second;
                tMin = std::min(tMin, t);
                tMax = std::max(tMax, t);
                qMin = anyQ ? std::min(qMin, q) : q;
                qMax = anyQ ? std::max(qMax, q) : q;
                anyQ = true;
            }
        };
        extend(free);
        for (auto& s : sections) extend(s.second);
        const unsigned nSpaces = tMax - tMin + 1, QIdx = (qMax - qMin) / 2 + 1;
        auto table = [&](const wholeRun::HomologyTerms& ts) {
            dimTable d(nSpaces, std::vector<unsigned>(QIdx, 0));
            for (const auto& x : ts)
                d[x.first.first - tMin][(x.first.second - qMin) / 2] = static_cast<unsigned>(x.second);
            return d;
        };
        dimTable homDims = table(free);
        std::vector<torstruct> torsion;
        for (auto& s : sections) torsion.push_back(torstruct{table(s.second), s.first});
        // The block again, all but its last line.
        std::string expected;
        for (size_t l = 0; l + 1 < b.lines.size(); ++l) expected += b.lines[l] + "\n";
        std::string block, s3;
        {
            StreamCapture cap(std::cout);
            printHomology(nSpaces, tMin, QIdx, qMin, homDims, torsion, false, false, true);
            block = cap.str();
        }
        EXPECT_EQ(block, expected);
        // The s_3 line from the free part.
        std::vector<unsigned> candidates;
        unsigned page2 = 0;
        computeRasmussen(nSpaces, tMin, QIdx, homDims, candidates, page2);
        {
            StreamCapture cap(std::cout);
            printRasmussen(candidates, page2, qMin);
            s3 = cap.str();
        }
        EXPECT_EQ(s3, b.lines.back() + "\n");
    }
}

}  // namespace
