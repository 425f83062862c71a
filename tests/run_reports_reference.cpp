// The result blocks and s_3 lines of real knots and links, computed by an
// independent program: each block is read back into tables, printed again,
// and its s_3 line found again from the free part.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "main.h"
#include "run_reports_support.h"

namespace {

using namespace reportsTest;

struct Term {
    int t, q;
    unsigned count;
};

// Reads a polynomial as printHomologyModN writes it, such as
// "t^-1(2q^4) + (q^-2 + 1 + q^2)", into its terms.
bool parsePolynomial(const std::string& s, std::vector<Term>& terms) {
    size_t p = 0;
    auto number = [&](int& v) {
        size_t used = 0;
        v = std::stoi(s.substr(p), &used);
        p += used;
    };
    while (p < s.size()) {
        if (!terms.empty() || p > 0) {
            if (s.compare(p, 3, " + ") != 0) return false;
            p += 3;
        }
        int t = 0;
        if (s[p] == 't') {
            ++p;
            t = 1;
            if (s[p] == '^') {
                ++p;
                number(t);
            }
        }
        if (s[p++] != '(') return false;
        for (bool first = true; s[p] != ')'; first = false) {
            if (!first) {
                if (s.compare(p, 3, " + ") != 0) return false;
                p += 3;
            }
            int count = 1, q = 0;
            if (isdigit(static_cast<unsigned char>(s[p]))) number(count);
            if (s[p] == 'q') {
                ++p;
                q = 1;
                if (s[p] == '^') {
                    ++p;
                    number(q);
                }
            }
            terms.push_back(Term{t, q, static_cast<unsigned>(count)});
        }
        ++p;
    }
    return true;
}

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

std::string after(const std::string& s, const std::string& marker) {
    size_t at = s.find(marker);
    return at == std::string::npos ? std::string("?") : s.substr(at + marker.size());
}

TEST(RunReportsReference, BlocksAndS3OfRealKnotsAndLinks) {
    const std::vector<Block> blocks = readBlocks();
    ASSERT_FALSE(blocks.empty()) << "no reference data at " << SORVEL_TEST_DATA;
    for (const Block& b : blocks) {
        SCOPED_TRACE(b.name);
        ASSERT_GE(b.lines.size(), 4u);
        // The free part, then each torsion section with its modulus.
        std::vector<Term> free;
        ASSERT_TRUE(parsePolynomial(after(b.lines[0], "homology: "), free));
        std::vector<std::pair<uint32_t, std::vector<Term>>> sections;
        for (const std::string& l : b.lines) {
            if (l.find("-torsion: ") == std::string::npos) continue;
            sections.emplace_back(std::stoul(l), std::vector<Term>());
            ASSERT_TRUE(parsePolynomial(after(l, "-torsion: "), sections.back().second));
        }
        // A table that holds every term and t-degree 0.
        int tMin = 0, tMax = 0, qMin = 0, qMax = 0;
        bool anyQ = false;
        auto extend = [&](const std::vector<Term>& ts) {
            for (const Term& x : ts) {
                tMin = std::min(tMin, x.t);
                tMax = std::max(tMax, x.t);
                qMin = anyQ ? std::min(qMin, x.q) : x.q;
                qMax = anyQ ? std::max(qMax, x.q) : x.q;
                anyQ = true;
            }
        };
        extend(free);
        for (auto& s : sections) extend(s.second);
        const unsigned nSpaces = tMax - tMin + 1, QIdx = (qMax - qMin) / 2 + 1;
        auto table = [&](const std::vector<Term>& ts) {
            dimTable d(nSpaces, std::vector<unsigned>(QIdx, 0));
            for (const Term& x : ts) d[x.t - tMin][(x.q - qMin) / 2] = x.count;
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
