// Random command lines, made of the tokens of the options and notations and
// of stray bytes, checked as the fuzz target checks them.

#include <gtest/gtest.h>

#include <random>

#include "../fuzz/commandLineInput.h"

namespace {

// Runs 300000 command lines through commandLineFuzz::check, taking an empty return as success and
// a text as the failure to report. Even trials build the argument vector directly; odd trials
// build bytes and let commandLineFuzz::decode turn them into arguments. One generator drives every
// choice, so a seed and a trial number identify a case. The first failure ends the test.
std::string randomText(std::mt19937& rng) {
    static const char* const tokens[] = {"[", "]", ",", "-", "[[", "]]", "],[", "1", "2", "4",
                                         "6", "8", "10", "0", "12", "2147483648", "a", "B",
                                         "z", " ", "x", "[2]", "[4,6,2]", "[[1,1,2,2]]"};
    std::string text;
    // Counts pieces, 0 to 23, not characters; 0 gives an empty text.
    int length = static_cast<int>(rng() % 24);
    for (int k = 0; k < length; ++k) {
        // About one piece in 16 is a raw byte from 1 to 255, so the text never holds a zero byte.
        if (rng() % 16 == 0)
            text.push_back(static_cast<char>(1 + rng() % 255));
        else
            text += tokens[rng() % (sizeof(tokens) / sizeof(tokens[0]))];
    }
    return text;
}

TEST(InputRandomCommandLines, ChecksHold) {
    // Differs on each run; to replay a reported failure, put the printed seed here.
    unsigned seed = std::random_device{}();
    std::mt19937 rng(seed);
    static const char* const words[] = {"-v", "-vv", "-t", "-q", "-g", "-r", "-h", "0", "3",
                                        "-2", "braid", "pd", "dt", "x"};
    int diagrams = 0;
    for (int trial = 0; trial < 300000; ++trial) {
        std::vector<std::string> args{"sorvel"};
        if (trial % 2 == 0) {
            // A free argument vector.
            int count = static_cast<int>(rng() % 6);
            for (int k = 0; k < count; ++k) {
                if (rng() % 3 == 0)
                    args.push_back(randomText(rng));
                else
                    args.push_back(words[rng() % (sizeof(words) / sizeof(words[0]))]);
            }
        } else {
            // Bytes as the fuzz target reads them.
            std::vector<uint8_t> bytes{static_cast<uint8_t>(1 + rng() % 3),
                                       static_cast<uint8_t>(rng() % 4 == 0 ? rng() : 0),
                                       static_cast<uint8_t>(rng())};
            // The text follows three leading bytes, the second of which is forced to 0 about three
            // times in four.
            for (char c : randomText(rng)) bytes.push_back(static_cast<uint8_t>(c));
            args = commandLineFuzz::decode(bytes.data(), bytes.size());
        }
        std::string failure = commandLineFuzz::check(args, &diagrams);
        if (!failure.empty()) {
            std::string line;
            for (const std::string& a : args) line += " '" + a + "'";
            FAIL() << "seed " << seed << " trial " << trial << ": " << failure << " for" << line;
        }
    }
    // Keeps the test from passing when check hardly ever raises this counter.
    EXPECT_GT(diagrams, 1000) << "seed " << seed;
}

}  // namespace
