// Whole runs of the binary against exact homology tables of real knots and
// links computed independently (tests/data/*.jsonl). Torsion sections (a
// "N-torsion: ..." line and its self-duality line) are compared as a set, all
// other lines in order. With SORVEL_REFERENCE_STRIDE=n only every n-th case
// runs (the sanitizer build uses a sample).

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "run_support.h"

namespace {

struct ReferenceCase {
    size_t index;
    std::string name;
    std::vector<std::string> args;
    std::vector<std::string> expect;
    std::vector<std::string> mirror;
};

// Minimal reader for the flat objects of the data files: string values and
// arrays of strings, no escapes.
class LineReader {
public:
    explicit LineReader(const std::string& s) : s_(s) {}

    bool readCase(ReferenceCase& c) {
        if (!expect('{')) return false;
        for (;;) {
            std::string key;
            if (!readString(key) || !expect(':')) return false;
            skipBlanks();
            if (pos_ < s_.size() && s_[pos_] == '[') {
                std::vector<std::string> list;
                if (!readList(list)) return false;
                if (key == "args") c.args = list;
                else if (key == "expect") c.expect = list;
                else if (key == "mirror") c.mirror = list;
            } else {
                std::string value;
                if (!readString(value)) return false;
                if (key == "name") c.name = value;
            }
            skipBlanks();
            if (pos_ < s_.size() && s_[pos_] == ',') {
                ++pos_;
                continue;
            }
            return expect('}');
        }
    }

private:
    const std::string& s_;
    size_t pos_ = 0;

    void skipBlanks() {
        while (pos_ < s_.size() && (s_[pos_] == ' ' || s_[pos_] == '\t')) ++pos_;
    }
    bool expect(char ch) {
        skipBlanks();
        if (pos_ >= s_.size() || s_[pos_] != ch) return false;
        ++pos_;
        return true;
    }
    bool readString(std::string& out) {
        if (!expect('"')) return false;
        size_t end = s_.find('"', pos_);
        if (end == std::string::npos) return false;
        out = s_.substr(pos_, end - pos_);
        pos_ = end + 1;
        return true;
    }
    bool readList(std::vector<std::string>& out) {
        if (!expect('[')) return false;
        skipBlanks();
        if (pos_ < s_.size() && s_[pos_] == ']') {
            ++pos_;
            return true;
        }
        for (;;) {
            std::string item;
            if (!readString(item)) return false;
            out.push_back(item);
            if (expect(',')) continue;
            return expect(']');
        }
    }
};

std::vector<ReferenceCase> loadCases() {
    std::vector<ReferenceCase> cases;
    for (const char* file : {"knots.jsonl", "links.jsonl"}) {
        std::ifstream in(std::string(SORVEL_TEST_DATA) + "/" + file);
        std::string line;
        while (std::getline(in, line)) {
            if (line.empty()) continue;
            ReferenceCase c;
            c.index = cases.size();
            LineReader reader(line);
            if (reader.readCase(c)) cases.push_back(c);
        }
    }
    return cases;
}

bool isTorsionLine(const std::string& l) {
    size_t dash = l.find("-torsion: ");
    return dash != std::string::npos && dash > 0 &&
           std::all_of(l.begin(), l.begin() + dash, [](char ch) { return ch >= '0' && ch <= '9'; });
}

// Splits a result block into its ordered lines and its torsion sections.
void splitBlock(const std::vector<std::string>& block, std::vector<std::string>& ordered,
                std::vector<std::string>& torsion) {
    for (size_t i = 0; i < block.size(); ++i) {
        if (isTorsionLine(block[i])) {
            std::string section = block[i];
            if (i + 1 < block.size() && block[i + 1].rfind("The ", 0) == 0 &&
                block[i + 1].find("-torsion part") != std::string::npos)
                section += "\n" + block[++i];
            torsion.push_back(section);
        } else {
            ordered.push_back(block[i]);
        }
    }
    std::sort(torsion.begin(), torsion.end());
}

bool sameBlock(const std::vector<std::string>& a, const std::vector<std::string>& b) {
    std::vector<std::string> ao, at, bo, bt;
    splitBlock(a, ao, at);
    splitBlock(b, bo, bt);
    return ao == bo && at == bt;
}

std::string joinLines(const std::vector<std::string>& lines) {
    std::string s;
    for (const std::string& l : lines) s += "  " + l + "\n";
    return s;
}

const std::vector<ReferenceCase>& allCases() {
    static const std::vector<ReferenceCase> cases = loadCases();
    return cases;
}

class RunReference : public ::testing::TestWithParam<size_t> {};

TEST_P(RunReference, ResultBlockMatches) {
    const ReferenceCase& c = allCases().at(GetParam());
    if (const char* stride = std::getenv("SORVEL_REFERENCE_STRIDE")) {
        long n = std::atol(stride);
        if (n > 1 && c.index % static_cast<size_t>(n) != 0) GTEST_SKIP() << "not in the sample";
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
                             const ReferenceCase& c = allCases().at(info.param);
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
