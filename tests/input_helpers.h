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

// NUL-terminated copies of the arguments and the argv array over them (a
// null pointer last), as main receives them; argv stays valid while this lives.
class argvCopy {
public:
    explicit argvCopy(const std::vector<std::string>& args) {
        for (const std::string& a : args) {
            storage_.emplace_back(a.begin(), a.end());
            storage_.back().push_back('\0');
        }
        for (std::vector<char>& s : storage_) argv_.push_back(s.data());
        argv_.push_back(nullptr);
    }
    argvCopy(const argvCopy&) = delete;
    argvCopy& operator=(const argvCopy&) = delete;
    int argc() const { return static_cast<int>(storage_.size()); }
    char** argv() { return argv_.data(); }

private:
    std::vector<std::vector<char>> storage_;
    std::vector<char*> argv_;
};

struct commandResult {
    int code;
    std::string errors;
};

// parseCommandLine on "sorvel" followed by args, with standard error captured.
inline commandResult runCommandLine(const std::vector<std::string>& args, optionArray& opt) {
    std::vector<std::string> line{"sorvel"};
    line.insert(line.end(), args.begin(), args.end());
    argvCopy argv(line);
    cerrCapture capture;
    int code = parseCommandLine(argv.argc(), argv.argv(), opt);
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
