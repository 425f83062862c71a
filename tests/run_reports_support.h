// Helpers of the report and homology tests: hand-made tables of dimensions,
// and the stream capture they read printed text with.
#ifndef SORVEL_TESTS_RUN_REPORTS_SUPPORT_H
#define SORVEL_TESTS_RUN_REPORTS_SUPPORT_H

#include <string>
#include <vector>

#include "main.h"
#include "support.h"

namespace reportsTest {

using support::StreamCapture;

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
