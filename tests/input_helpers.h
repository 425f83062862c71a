// Small helpers shared by the tests of the command line and the notations.
#ifndef SORVEL_TESTS_INPUT_HELPERS_H
#define SORVEL_TESTS_INPUT_HELPERS_H

#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "optionArray.h"

namespace inputTest {

typedef std::vector<std::vector<int>> diagram;

// Everything written to std::cerr while it lives.
class cerrCapture {
public:
    cerrCapture() : old_(std::cerr.rdbuf(buffer_.rdbuf())) {}
    ~cerrCapture() { std::cerr.rdbuf(old_); }
    std::string text() const { return buffer_.str(); }

private:
    std::ostringstream buffer_;
    std::streambuf* old_;
};

// Runs one notation reader on a copy of text; consumed receives how many
// characters the cursor moved.
template <class Reader>
bool readText(Reader reader, const std::string& text, diagram& out, size_t* consumed = nullptr) {
    std::vector<char> buffer(text.begin(), text.end());
    buffer.push_back('\0');
    char* cursor = buffer.data();
    bool ok = reader(cursor, &out);
    if (consumed != nullptr) *consumed = static_cast<size_t>(cursor - buffer.data());
    return ok;
}

inline bool readList(const std::string& text, std::vector<int>& out, char sign,
                     size_t* consumed = nullptr) {
    std::vector<char> buffer(text.begin(), text.end());
    buffer.push_back('\0');
    char* cursor = buffer.data();
    bool ok = strToUiv(cursor, &out, sign);
    if (consumed != nullptr) *consumed = static_cast<size_t>(cursor - buffer.data());
    return ok;
}

struct commandResult {
    int code;
    std::string errors;
};

// parseCommandLine on "sorvel" followed by args, with standard error captured.
inline commandResult runCommandLine(const std::vector<std::string>& args, optionArray& opt) {
    std::vector<std::vector<char>> storage;
    storage.emplace_back(std::vector<char>{'s', 'o', 'r', 'v', 'e', 'l', '\0'});
    for (const std::string& a : args) {
        storage.emplace_back(a.begin(), a.end());
        storage.back().push_back('\0');
    }
    std::vector<char*> argv;
    for (std::vector<char>& s : storage) argv.push_back(s.data());
    argv.push_back(nullptr);
    cerrCapture capture;
    int code = parseCommandLine(static_cast<int>(storage.size()), argv.data(), opt);
    return {code, capture.text()};
}

// No crossing holds one point at two adjacent positions.
inline bool hasNoKink(const diagram& v) {
    for (const std::vector<int>& s : v) {
        if (s.size() != 5) continue;
        for (int k = 0; k < 4; ++k)
            if (s[k] == s[(k + 1) % 4]) return false;
    }
    return true;
}

}  // namespace inputTest

#endif
