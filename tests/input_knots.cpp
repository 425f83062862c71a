// The planar diagram and Dowker-Thistlethwaite codes of the reference knots:
// both are read as link diagrams, and the realisation of each DT code is the
// knot's planar diagram or its mirror image, as the reference results say.

#include <gtest/gtest.h>

#include <fstream>
#include <map>

#include "input_dtHelpers.h"

using inputTest::diagram;
using inputTest::readText;

namespace {

// The strings of the JSON array that follows "key": in line.
std::vector<std::string> stringArray(const std::string& line, const std::string& key) {
    std::vector<std::string> out;
    size_t k = line.find("\"" + key + "\": [");
    if (k == std::string::npos) return out;
    k = line.find('[', k) + 1;
    // String by string: the strings hold brackets of their own.
    for (;;) {
        while (k < line.size() && (line[k] == ' ' || line[k] == ',')) ++k;
        if (k >= line.size() || line[k] != '"') break;
        size_t close = line.find('"', k + 1);
        out.push_back(line.substr(k + 1, close - k - 1));
        k = close + 1;
    }
    return out;
}

std::string stringField(const std::string& line, const std::string& key) {
    size_t at = line.find("\"" + key + "\": \"");
    if (at == std::string::npos) return "";
    at += key.size() + 5;
    return line.substr(at, line.find('"', at) - at);
}

struct knotCodes {
    std::string pd, dt;
    std::vector<std::string> pdExpect, dtExpect, dtMirror;
};

std::map<std::string, knotCodes> readKnots() {
    std::map<std::string, knotCodes> knots;
    std::ifstream in(std::string(SORVEL_TEST_DATA) + "/knots.jsonl");
    std::string line;
    while (std::getline(in, line)) {
        std::vector<std::string> args = stringArray(line, "args");
        if (args.size() != 2) continue;  // the runs with options
        knotCodes& k = knots[stringField(line, "name")];
        if (args[0] == "pd") {
            k.pd = args[1];
            k.pdExpect = stringArray(line, "expect");
        } else if (args[0] == "dt") {
            k.dt = args[1];
            k.dtExpect = stringArray(line, "expect");
            k.dtMirror = stringArray(line, "mirror");
        }
    }
    return knots;
}

TEST(InputReferenceKnots, BothCodesAreLinkDiagrams) {
    std::map<std::string, knotCodes> knots = readKnots();
    ASSERT_EQ(knots.size(), 249u);
    for (const auto& entry : knots) {
        for (const std::string& keyword : {std::string("pd"), std::string("dt")}) {
            const std::string& code = keyword == "pd" ? entry.second.pd : entry.second.dt;
            optionArray opt;
            inputTest::commandResult r = inputTest::runCommandLine({keyword, code}, opt);
            EXPECT_EQ(r.code, parseRun) << entry.first << " " << keyword << " " << code;
            EXPECT_EQ(r.errors, "") << entry.first;
            EXPECT_TRUE(inputTest::hasNoKink(opt.v)) << entry.first;
        }
    }
}

// The DT realisation of each knot has the crossings of its planar diagram,
// each with the same strand under; either all with the same rotational order
// and sign, or all mirrored. Which of the two it is follows the independent
// prediction of the reference results.
TEST(InputReferenceKnots, DtRealisationIsThePlanarDiagramOrItsMirror) {
    std::map<std::string, knotCodes> knots = readKnots();
    int predicted = 0;
    for (const auto& entry : knots) {
        const knotCodes& k = entry.second;
        diagram pd, dt;
        ASSERT_TRUE(readText(pdToVUiv, k.pd, pd)) << entry.first;
        ASSERT_TRUE(readText(dtToVUiv, k.dt, dt)) << entry.first;
        ASSERT_EQ(pd.size(), dt.size()) << entry.first;
        EXPECT_EQ(inputTest::faceCount(dt), dt.size() + 2) << entry.first;
        int same = 0, mirrored = 0;
        for (const std::vector<int>& d : dt) {
            const std::vector<int>* match = nullptr;
            for (const std::vector<int>& p : pd)
                if (p[0] == d[0] && p[2] == d[2]) match = &p;
            ASSERT_NE(match, nullptr) << entry.first;
            const std::vector<int>& p = *match;
            if (p[1] == d[1] && p[3] == d[3] && p[4] == d[4])
                ++same;
            else if (p[1] == d[3] && p[3] == d[1] && p[4] == 3 - d[4])
                ++mirrored;
        }
        EXPECT_TRUE(same == int(dt.size()) || mirrored == int(dt.size()))
            << entry.first << ": " << same << " same, " << mirrored << " mirrored";
        bool asExpected = k.dtExpect == k.pdExpect;
        bool asMirror = k.dtMirror == k.pdExpect;
        if (asExpected != asMirror) {
            ++predicted;
            EXPECT_EQ(mirrored == int(dt.size()), asMirror) << entry.first;
        }
    }
    EXPECT_GT(predicted, 100);
}

}  // namespace
