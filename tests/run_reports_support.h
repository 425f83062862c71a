#ifndef SORVEL_TESTS_RUN_REPORTS_SUPPORT_H
#define SORVEL_TESTS_RUN_REPORTS_SUPPORT_H

#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "main.h"

// Helpers of the report and homology tests.
namespace reportsTest {

// Redirects a standard stream into a string buffer for the life of the object.
class StreamCapture {
public:
    explicit StreamCapture(std::ostream& s) : stream_(s), old_(s.rdbuf(&buf_)) {}
    ~StreamCapture() { stream_.rdbuf(old_); }
    StreamCapture(const StreamCapture&) = delete;
    StreamCapture& operator=(const StreamCapture&) = delete;
    std::string str() const { return buf_.str(); }

private:
    std::stringbuf buf_;
    std::ostream& stream_;
    std::streambuf* old_;
};

// One (t-index, q-index, count) entry of a table.
struct TableEntry {
    unsigned i, j, count;
};

// A table of nSpaces rows of QIdx zeros with the given entries.
inline dimTable makeTable(unsigned nSpaces, unsigned QIdx, const std::vector<TableEntry>& entries) {
    dimTable t(nSpaces, std::vector<unsigned>(QIdx, 0));
    for (const TableEntry& e : entries) t[e.i][e.j] = e.count;
    return t;
}

}  // namespace reportsTest

#endif
