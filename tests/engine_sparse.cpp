// The sparse matrix: edge cases of every operation (deleted lines keep their
// numbers, the codes of bad indices, copies, walks and erasing through an
// iterator) and long random runs against a dense model.

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "sparmat.h"
#include "support.h"

namespace {

using support::sparseMatrixIsConsistent;
using support::thrownBy;

// A small value type for the matrix: copy() makes a new value from the
// payload, or returns null for payloads that drop out of copies; kill() frees.
// live counts the values in existence, so leaks and double frees show.
struct TV {
    // Runs from 0 to 999 in the random runs, so the model can use -1 for an empty cell.
    int payload;
    // Shared by every test in the process. The tests compare it with absolute counts such as 0 or
    // 3, so each test has to free all its values before it ends.
    static int live;

    explicit TV(int p) : payload(p) { ++live; }
    ~TV() { --live; }

    // Multiples of 4 drop out, 0 included: 4 and 8 give null, 1 and 5 are copied.
    static bool dropsOnCopy(int p) { return p % 4 == 0; }
    // Changes the payload so that a copy can be told from its source: 1 becomes 10, 5 becomes 38.
    // The modulus keeps copies of copies within 0 to 999.
    static int copiedPayload(int p) { return (p * 7 + 3) % 1000; }

    TV* copy() { return dropsOnCopy(payload) ? nullptr : new TV(copiedPayload(payload)); }
    // Drops every payload, for the tests in which a copied line must come out empty.
    TV* copyNull() { return nullptr; }
    // Requires a value made with new; the pointer is dead afterwards.
    void kill() { delete this; }
};
int TV::live = 0;

typedef SparseMatrix<TV> SM;

// Frees every value and empties the matrix.
void freeAll(SM& m) {
    // The entries still point at freed values while this loop runs, so the walk may use only the
    // indices and links of an entry, not its value. The resize below then drops the entries.
    for (MatrixIterator<TV> it = m.begin(false); it.matrix != nullptr; it.step(false))
        it.entryIt->value->kill();
    m.resize(0, 0);
}

// ---------------------------------------------------------------- edge cases

TEST(SparseMatrixEdges, DeletedRowKeepsNumbers) {
    SM m;
    m.resize(4, 3);
    // Fills (0,0), (1,1), (2,2) and (3,0): row 3 wraps round to column 0, so column 2 holds only
    // the entry of the row erased next.
    for (uint32_t r = 0; r < 4; ++r) m.set(r, r % 3, new TV(r), false);
    m.eraseRow(2, &TV::kill);
    EXPECT_EQ(m.rowsSize(), 4u);
    EXPECT_EQ(m.undeletedRows(), 3u);
    EXPECT_EQ(m.rowsSM(2), nullptr);
    // Row 3 is still addressed as 3 after row 2 is gone; later rows do not move up.
    ASSERT_NE(m.at(3, 0), nullptr);
    EXPECT_EQ(m.at(3, 0)->payload, 3);
    EXPECT_EQ(m.colsSM(2)->size(), 0u) << "column 2 lost its partner node";
    TV* v = new TV(9);
    // The row is within the size but deleted, so set answers with its own code, different from the
    // one at and erase give. The refused value is not taken over, which is why v is deleted here.
    EXPECT_EQ(thrownBy([&] { m.set(2, 1, v, false); }), errSetDeletedLine);
    EXPECT_EQ(thrownBy([&] { m.at(2, 1); }), errDeletedLine);
    EXPECT_EQ(thrownBy([&] { m.erase(2, 1, nullptr, nullptr); }), errDeletedLine);
    delete v;
    EXPECT_TRUE(sparseMatrixIsConsistent(m));
    // Four values were put in and the disposer freed the one in row 2; v is gone already.
    EXPECT_EQ(TV::live, 3);
    freeAll(m);
    EXPECT_EQ(TV::live, 0);
}

TEST(SparseMatrixEdges, EraseRowCodes) {
    SM m;
    m.resize(3, 2);
    m.set(1, 1, new TV(1), false);
    // Index 3 is the first one past three rows, the boundary case; 1000 is far beyond it and gets
    // the same code.
    EXPECT_EQ(thrownBy([&] { m.eraseRow(3, &TV::kill); }), errEraseLinePastEnd);
    EXPECT_EQ(thrownBy([&] { m.eraseRow(1000, &TV::kill); }), errEraseLinePastEnd);
    EXPECT_EQ(thrownBy([&] { m.eraseCol(2, &TV::kill); }), errEraseLinePastEnd);
    m.eraseRow(1, &TV::kill);
    EXPECT_EQ(TV::live, 0) << "the disposer frees the row's value";
    EXPECT_EQ(thrownBy([&] { m.eraseRow(1, &TV::kill); }), errEraseDeletedLine);
    // Column 0 holds no entry, so no disposer is needed to avoid a leak.
    m.eraseCol(0, nullptr);
    EXPECT_EQ(thrownBy([&] { m.eraseCol(0, nullptr); }), errEraseDeletedLine);
    EXPECT_EQ(m.undeletedCols(), 1u);
    freeAll(m);
}

TEST(SparseMatrixEdges, SetCodesAndReplacement) {
    SM m;
    m.resize(2, 2);
    TV* a = new TV(1);
    TV* b = new TV(2);
    m.set(0, 1, a, false);
    // A second set on the same cell replaces the value in both the row's and the column's view,
    // without freeing the first. The caller needs its own pointer to the former value to free it.
    m.set(0, 1, b, false);
    EXPECT_EQ(m.at(0, 1), b);
    EXPECT_EQ(m.colsSM(1)->front().value, b);
    EXPECT_EQ(a->payload, 1) << "the former value stays the caller's";
    EXPECT_EQ(thrownBy([&] { m.set(2, 0, a, false); }), errSetOutside);
    // The append flag makes no difference to the range check.
    EXPECT_EQ(thrownBy([&] { m.set(0, 2, a, true); }), errSetOutside);
    m.eraseCol(0, nullptr);
    // Here the row is live and only the column is deleted; one deleted line is enough for the
    // refusal.
    EXPECT_EQ(thrownBy([&] { m.set(1, 0, a, true); }), errSetDeletedLine);
    delete a;
    freeAll(m);
}

TEST(SparseMatrixEdges, OutOfRangeIndicesAreCodes) {
    SM m;
    m.resize(2, 2);
    m.set(1, 1, new TV(1), false);
    // For at, rowsSM, colsSM and erase an index past the end gives the same code as a deleted
    // line. Only set tells the two cases apart.
    EXPECT_EQ(thrownBy([&] { m.at(2, 0); }), errDeletedLine);
    EXPECT_EQ(thrownBy([&] { m.at(0, 7); }), errDeletedLine);
    EXPECT_EQ(thrownBy([&] { m.rowsSM(2); }), errDeletedLine);
    EXPECT_EQ(thrownBy([&] { m.colsSM(5); }), errDeletedLine);
    EXPECT_EQ(thrownBy([&] { m.erase(9, 9, nullptr, nullptr); }), errDeletedLine);
    EXPECT_EQ(thrownBy([&] { m.copyRows(2, 1, &TV::copy); }), errCopyDeletedLine);
    // The source index is checked even when zero copies are asked for.
    EXPECT_EQ(thrownBy([&] { m.copyCols(SM::minusOne - 1, 0, &TV::copy); }), errCopyDeletedLine);
    // The refused copies appended no line.
    EXPECT_EQ(m.rowsSize(), 2u);
    EXPECT_EQ(m.colsSize(), 2u);
    freeAll(m);
}

TEST(SparseMatrixEdges, EraseAbsentEntry) {
    SM m;
    m.resize(2, 2);
    m.set(0, 0, new TV(1), false);
    // Both lines are live and the cell is merely empty, so the answer is false and nothing is
    // thrown.
    EXPECT_FALSE(m.erase(0, 1, nullptr, nullptr));
    EXPECT_FALSE(m.erase(1, 0, nullptr, nullptr));
    EXPECT_TRUE(sparseMatrixIsConsistent(m));
    freeAll(m);
}

TEST(SparseMatrixEdges, CopyRowsZeroTimes) {
    SM m;
    m.resize(2, 2);
    m.set(0, 0, new TV(1), false);
    m.eraseRow(1, &TV::kill);
    // A deleted source is refused before the count matters: 0 and 2 copies give the same code.
    EXPECT_EQ(thrownBy([&] { m.copyRows(1, 0, &TV::copy); }), errCopyDeletedLine);
    EXPECT_EQ(thrownBy([&] { m.copyRows(1, 2, &TV::copy); }), errCopyDeletedLine);
    // From a live row, zero copies are allowed and change neither the size nor the number of
    // values.
    m.copyRows(0, 0, &TV::copy);
    EXPECT_EQ(m.rowsSize(), 2u);
    EXPECT_EQ(TV::live, 1);
    freeAll(m);
}

TEST(SparseMatrixEdges, CopyWithNullTransformAppendsEmptyLiveLines) {
    SM m;
    m.resize(2, 3);
    m.set(0, 0, new TV(1), false);
    m.set(0, 2, new TV(2), false);
    m.set(1, 2, new TV(3), false);
    // Every value drops out, yet the two new rows 2 and 3 exist and are live. An empty line is
    // thus different from a deleted one, for which rowsSM gives null.
    m.copyRows(0, 2, &TV::copyNull);
    EXPECT_EQ(m.rowsSize(), 4u);
    EXPECT_EQ(m.undeletedRows(), 4u);
    EXPECT_TRUE(m.rowsSM(2)->empty());
    EXPECT_TRUE(m.rowsSM(3)->empty());
    // The columns gain no entry from the dropped copies: column 0 keeps one, column 2 keeps its
    // two.
    EXPECT_EQ(m.colsSM(0)->size(), 1u);
    EXPECT_EQ(m.colsSM(2)->size(), 2u);
    // Column 2 has entries in rows 0 and 1. Its copy becomes column 3, and those rows keep their
    // old lengths.
    m.copyCols(2, 1, &TV::copyNull);
    EXPECT_TRUE(m.colsSM(3)->empty());
    EXPECT_EQ(m.rowsSM(0)->size(), 2u);
    EXPECT_EQ(TV::live, 3);
    EXPECT_TRUE(sparseMatrixIsConsistent(m));
    freeAll(m);
}

TEST(SparseMatrixEdges, CopyGivesEachNewRowItsOwnValues) {
    SM m;
    m.resize(1, 3);
    m.set(0, 0, new TV(1), false);
    m.set(0, 1, new TV(4), false);  // drops out of copies
    m.set(0, 2, new TV(5), false);
    // The source row holds 1, 4 and 5. Each new row gets 10 in column 0, nothing in column 1 and
    // 38 in column 2, hence two entries.
    m.copyRows(0, 2, &TV::copy);
    EXPECT_EQ(m.rowsSize(), 3u);
    for (uint32_t r = 1; r < 3; ++r) {
        ASSERT_EQ(m.rowsSM(r)->size(), 2u);
        EXPECT_EQ(m.at(r, 0)->payload, TV::copiedPayload(1));
        EXPECT_EQ(m.at(r, 1), nullptr);
        EXPECT_EQ(m.at(r, 2)->payload, TV::copiedPayload(5));
    }
    // The transform runs once per new row. If the copies shared a value, killing both rows would
    // free it twice.
    EXPECT_NE(m.at(1, 0), m.at(2, 0));
    EXPECT_EQ(m.at(0, 0)->payload, 1) << "the source keeps its values";
    EXPECT_TRUE(sparseMatrixIsConsistent(m));
    freeAll(m);
}

TEST(SparseMatrixEdges, AddAndResizeMakeLiveLines) {
    SM m;
    m.resize(2, 2);
    m.addCols(3);
    EXPECT_EQ(m.rowsSize(), 2u);
    EXPECT_EQ(m.colsSize(), 5u);
    EXPECT_EQ(m.undeletedCols(), 5u);
    for (uint32_t c = 2; c < 5; ++c) EXPECT_TRUE(m.colsSM(c) != nullptr && m.colsSM(c)->empty());
    SM n;
    // Columns can exist, and be deleted, in a matrix without rows.
    n.resize(0, 4);
    n.eraseCol(1, nullptr);
    EXPECT_EQ(n.undeletedCols(), 3u);
    EXPECT_EQ(n.colsSM(1), nullptr);
    // Neither matrix ever held a value, so there is nothing to kill before emptying them.
    m.resize(0, 0);
    n.resize(0, 0);
}

TEST(SparseMatrixEdges, CompressPositionsPastDeletedLines) {
    SM m;
    m.resize(6, 6);
    m.set(3, 4, new TV(1), false);
    m.set(3, 5, new TV(2), false);
    m.set(5, 0, new TV(3), false);
    m.eraseRow(0, nullptr);
    m.eraseRow(2, nullptr);
    m.eraseCol(1, nullptr);
    // Live rows 1, 3, 4, 5 (positions 0..3); live columns 0, 2, 3, 4, 5.
    struct Want {
        uint32_t row, col, uRow, uCol;
    } want[] = {{3, 4, 1, 3}, {3, 5, 1, 4}, {5, 0, 3, 0}};
    MatrixIterator<TV> it = m.begin(true);
    // Row 3 has position 1 because only row 1 is live before it, and column 4 has position 3
    // because column 1 is skipped. The entry in row 5 shows two more rules: the empty but live row
    // 4 is counted, and the column position starts again at 0 in a new row.
    for (const Want& w : want) {
        ASSERT_NE(it.matrix, nullptr);
        EXPECT_EQ(it.rowIdx, w.row);
        EXPECT_EQ(it.entryIt->index, w.col);
        EXPECT_EQ(it.undeletedRowIdx, w.uRow) << "row " << w.row;
        EXPECT_EQ(it.undeletedColIdx, w.uCol) << "column " << w.col;
        // The flag matches the one given to begin, so the positions are kept up through the whole
        // walk.
        it.step(true);
    }
    EXPECT_EQ(it.matrix, nullptr);
    freeAll(m);
}

TEST(SparseMatrixEdges, WalkOverEmptyMatrixEndsAtBegin) {
    SM m;
    // A null matrix pointer marks the end of a walk, so begin on a matrix without entries returns
    // an iterator that is already at its end.
    EXPECT_EQ(m.begin(false).matrix, nullptr);
    m.resize(3, 3);
    m.eraseRow(1, nullptr);
    EXPECT_EQ(m.begin(true).matrix, nullptr);
    m.resize(0, 0);
}

TEST(SparseMatrixEdges, EraseThroughIteratorAtEndOfRow) {
    SM m;
    m.resize(5, 3);
    m.set(0, 2, new TV(1), false);
    m.set(1, 0, new TV(2), false);  // row 1 is deleted below
    m.set(3, 1, new TV(3), false);
    m.eraseRow(1, &TV::kill);
    MatrixIterator<TV> it = m.begin(false);
    ASSERT_EQ(it.rowIdx, 0u);
    // Taken before the erase, which moves the iterator on to the next entry and leaves the value
    // to the caller.
    TV* v = it.entryIt->value;
    m.erase(&it, false);
    delete v;
    // Deleted row 1 and empty row 2 are passed over.
    ASSERT_NE(it.matrix, nullptr);
    EXPECT_EQ(it.rowIdx, 3u);
    EXPECT_EQ(it.entryIt->index, 1u);
    v = it.entryIt->value;
    // This was the last entry, so the erase leaves the iterator at the end.
    m.erase(&it, false);
    delete v;
    EXPECT_EQ(it.matrix, nullptr);
    // Nothing stands under an iterator at the end.
    EXPECT_EQ(thrownBy([&] { m.erase(&it, false); }), errIteratorOffEntry);
    EXPECT_EQ(thrownBy([&] { it.step(false); }), errIteratorOffEntry);
    EXPECT_TRUE(sparseMatrixIsConsistent(m));
    // The disposer freed the value of row 1, and the two deletes above freed the others.
    EXPECT_EQ(TV::live, 0);
    m.resize(0, 0);
}

TEST(SparseMatrixEdges, EraseThroughIteratorWithinRow) {
    SM m;
    m.resize(2, 4);
    m.set(0, 0, new TV(1), false);
    m.set(0, 3, new TV(2), false);
    m.eraseCol(1, nullptr);
    MatrixIterator<TV> it = m.begin(true);
    TV* v = it.entryIt->value;
    // The next entry is in the same row, so the iterator has to stay in row 0 and move its column
    // position past the deleted column: live columns 0, 2, 3 put column 3 at position 2.
    m.erase(&it, true);
    delete v;
    ASSERT_NE(it.matrix, nullptr);
    EXPECT_EQ(it.rowIdx, 0u);
    EXPECT_EQ(it.entryIt->index, 3u);
    EXPECT_EQ(it.undeletedColIdx, 2u) << "compress position past deleted column 1";
    // The result is true although this step ends the walk, so a loop has to test the matrix
    // pointer and not this result.
    EXPECT_TRUE(it.step(true));
    EXPECT_EQ(it.matrix, nullptr);
    freeAll(m);
}

// ---------------------------------------------------------------- randomized

// A dense model: payload per cell (-1: none), live flags per line.
struct Model {
    // Every row has full width, deleted ones too, so any index within the size can be read. The
    // cells of a deleted line must be set to -1, because entries() counts cells without looking at
    // the live flags.
    std::vector<std::vector<int>> cell;
    std::vector<bool> rowLive, colLive;

    size_t rows() const { return rowLive.size(); }
    size_t cols() const { return colLive.size(); }
    void addRow() {
        rowLive.push_back(true);
        cell.push_back(std::vector<int>(cols(), -1));
    }
    void addCol() {
        colLive.push_back(true);
        // Deleted rows are widened as well, which keeps the table rectangular.
        for (auto& r : cell) r.push_back(-1);
    }
    // Also the number of TV objects that should exist between two steps.
    size_t entries() const {
        size_t n = 0;
        for (auto& r : cell)
            for (int v : r)
                if (v >= 0) ++n;
        return n;
    }
};

// Compares contents, invariants and both walks with the model.
std::string compare(SM& m, const Model& md) {
    // Stays empty as long as everything agrees; the caller takes an empty string as success.
    std::ostringstream err;
    ::testing::AssertionResult rules = sparseMatrixIsConsistent(m);
    if (!rules) err << rules.message() << "; ";
    // Has to come before the loops below, which use the model's sizes to index the matrix; a
    // smaller matrix would throw there.
    if (m.rowsSize() != md.rows() || m.colsSize() != md.cols()) {
        err << "size " << m.rowsSize() << "x" << m.colsSize();
        return err.str();
    }
    for (uint32_t r = 0; r < md.rows(); ++r)
        if ((m.rowsSM(r) != nullptr) != md.rowLive[r]) err << "row " << r << " liveness; ";
    for (uint32_t c = 0; c < md.cols(); ++c)
        if ((m.colsSM(c) != nullptr) != md.colLive[c]) err << "column " << c << " liveness; ";
    // The walks are compared only when the lines agree, since a wrong live flag would shift the
    // expected positions and bury the real difference.
    if (!err.str().empty()) return err.str();
    // The expected walk, with compress positions.
    struct Pos {
        uint32_t r, c, ur, uc;
        int payload;
    };
    std::vector<Pos> want;
    // Counts live rows only, empty ones included. Its partner uc restarts in each row: with column
    // 1 deleted, an entry in column 3 is expected at position 2.
    uint32_t ur = 0;
    for (uint32_t r = 0; r < md.rows(); ++r) {
        if (!md.rowLive[r]) continue;
        uint32_t uc = 0;
        for (uint32_t c = 0; c < md.cols(); ++c) {
            if (!md.colLive[c]) continue;
            if (md.cell[r][c] >= 0) want.push_back({r, c, ur, uc, md.cell[r][c]});
            ++uc;
        }
        ++ur;
    }
    // The same entries are expected in both modes; the positions are checked only in the compress
    // walk.
    for (int mode = 0; mode < 2; ++mode) {
        bool compress = mode == 1;
        size_t k = 0;
        for (MatrixIterator<TV> it = m.begin(compress); it.matrix != nullptr; it.step(compress), ++k) {
            // Keeps want[k] within bounds and also ends a walk that would never stop.
            if (k >= want.size()) {
                err << "walk too long; ";
                break;
            }
            const Pos& p = want[k];
            if (it.rowIdx != p.r || it.entryIt->index != p.c || it.entryIt->value->payload != p.payload)
                err << "walk entry " << k << " at " << it.rowIdx << "," << it.entryIt->index << "; ";
            if (compress && (it.undeletedRowIdx != p.ur || it.undeletedColIdx != p.uc))
                err << "compress position of " << p.r << "," << p.c << ": " << it.undeletedRowIdx
                    << "," << it.undeletedColIdx << " want " << p.ur << "," << p.uc << "; ";
        }
        if (k < want.size()) err << "walk too short (" << k << " of " << want.size() << "); ";
    }
    // Holds only if m owns every TV in existence, so a caller must have freed replaced, refused
    // and erased values before it compares.
    if (static_cast<size_t>(TV::live) != md.entries()) err << "live values " << TV::live;
    return err.str();
}

void randomRun(uint32_t seed, int steps) {
    std::mt19937 rng(seed);
    // n must not be 0, as it is the divisor. The callers with a count that may be 0 test it first.
    auto rnd = [&](uint32_t n) { return static_cast<uint32_t>(rng() % n); };
    SM m;
    Model md;
    // Deleted lines count towards this limit because they keep their numbers. A request that would
    // pass it becomes a request for zero lines: 13 lines and 2 more give 0, 12 and 2 give 14.
    const uint32_t maxLines = 14;
    int nextPayload = 1;
    // A random index, sometimes deleted or out of range.
    auto pick = [&](size_t n) -> uint32_t { return n == 0 ? rnd(2) : rnd(static_cast<uint32_t>(n) + 1); };

    for (int step = 0; step < steps; ++step) {
        // Gives 0 to 10; 10 is the lookup in the default case. Two numbers lead to set, so it
        // comes up twice as often as a single erase.
        int op = rnd(11);
        std::ostringstream what;
        switch (op) {
        case 0:
        case 1: {  // set, appending where that is allowed
            uint32_t r = pick(md.rows()), c = pick(md.cols());
            TV* v = new TV(nextPayload++ % 1000);
            // The range is tested first, both because the live flags cannot be read past the end
            // and because set reports the outside code when one index is outside and the other
            // line is deleted.
            int want = 0;
            if (r >= md.rows() || c >= md.cols())
                want = errSetOutside;
            else if (!md.rowLive[r] || !md.colLive[c])
                want = errSetDeletedLine;
            bool append = false;
            if (want == 0) {
                // Appending is allowed only if the new entry comes last in both its row and its
                // column. With entries in columns 0 and 4 of the row, column 5 may be appended,
                // columns 2 and 4 may not. The loops start at the cell itself, so a replacement is
                // not an append.
                append = true;
                for (size_t k = c; k < md.cols(); ++k)
                    if (md.cell[r][k] >= 0) append = false;
                for (size_t k = r; k < md.rows(); ++k)
                    if (md.cell[k][c] >= 0) append = false;
            }
            what << "set " << r << "," << c << (append ? " append" : "");
            // Fetched before set, which would drop the pointer without freeing the value. The
            // lookup is skipped when a refusal is expected, as at would throw too.
            TV* old = want == 0 ? m.at(r, c) : nullptr;
            int got = thrownBy([&] { m.set(r, c, v, append); });
            ASSERT_EQ(got, want) << what.str();
            if (want) {
                delete v;
                // Leaves only the switch. The comparison after it still runs and shows that a
                // refused call changed nothing.
                break;
            }
            if (old) old->kill();
            md.cell[r][c] = v->payload;
            break;
        }
        case 2: {  // erase one entry
            uint32_t r = pick(md.rows()), c = pick(md.cols());
            what << "erase " << r << "," << c;
            bool ok = r < md.rows() && c < md.cols() && md.rowLive[r] && md.colLive[c];
            if (!ok) {
                ASSERT_EQ(thrownBy([&] { m.erase(r, c, nullptr, nullptr); }), errDeletedLine)
                    << what.str();
                break;
            }
            // Fetched first, since the cell no longer leads to the value once the entry is erased.
            // It is null for an empty cell, where erase must return false.
            TV* v = m.at(r, c);
            bool got = m.erase(r, c, nullptr, nullptr);
            ASSERT_EQ(got, md.cell[r][c] >= 0) << what.str();
            if (v) v->kill();
            md.cell[r][c] = -1;
            break;
        }
        case 3: {  // erase through an iterator at the k-th entry
            size_t n = md.entries();
            // rnd(0) would divide by zero, and there is no entry to stand on.
            if (n == 0) break;
            uint32_t k = rnd(static_cast<uint32_t>(n));
            bool compress = rnd(2) == 1;
            what << "erase through iterator at entry " << k << (compress ? " compress" : "");
            MatrixIterator<TV> it = m.begin(compress);
            // k is less than the number of entries, so this cannot step off the end.
            for (uint32_t i = 0; i < k; ++i) it.step(compress);
            // Noted now because the erase moves the iterator away from this cell.
            uint32_t r = it.rowIdx, c = it.entryIt->index;
            TV* v = it.entryIt->value;
            v->kill();  // freed first, as the callers do
            m.erase(&it, compress);
            md.cell[r][c] = -1;
            // The iterator stands on the entry after (r, c) in row-major order.
            bool found = false;
            // The search begins just after the erased cell in its own row, and at column 0 in
            // every later row.
            for (uint32_t rr = r; rr < md.rows() && !found; ++rr) {
                if (!md.rowLive[rr]) continue;
                for (uint32_t cc = rr == r ? c + 1 : 0; cc < md.cols(); ++cc) {
                    if (md.cell[rr][cc] < 0) continue;
                    found = true;
                    ASSERT_NE(it.matrix, nullptr) << what.str();
                    ASSERT_EQ(it.rowIdx, rr) << what.str();
                    ASSERT_EQ(it.entryIt->index, cc) << what.str();
                    if (compress) {
                        uint32_t ur = 0, uc = 0;
                        // Each live line before the entry adds 1 and each deleted one adds 0,
                        // which is the compress position worked out independently of the walk.
                        for (uint32_t x = 0; x < rr; ++x) ur += md.rowLive[x];
                        for (uint32_t x = 0; x < cc; ++x) uc += md.colLive[x];
                        ASSERT_EQ(it.undeletedRowIdx, ur) << what.str();
                        ASSERT_EQ(it.undeletedColIdx, uc) << what.str();
                    }
                    break;
                }
            }
            // The erased entry was the last one, so the iterator must have reached its end.
            if (!found) {
                ASSERT_EQ(it.matrix, nullptr) << what.str();
            }
            break;
        }
        case 4:
        case 5: {  // erase a row or a column, with or without the disposer
            bool isRow = op == 4;
            uint32_t i = pick(isRow ? md.rows() : md.cols());
            const std::vector<bool>& live = isRow ? md.rowLive : md.colLive;
            size_t len = live.size();
            what << (isRow ? "eraseRow " : "eraseCol ") << i;
            // The range comes first, as live[i] cannot be read at i equal to the length, which
            // pick can return.
            int want = i >= len ? errEraseLinePastEnd : !live[i] ? errEraseDeletedLine : 0;
            if (want) {
                int got = thrownBy([&] { isRow ? m.eraseRow(i, &TV::kill) : m.eraseCol(i, &TV::kill); });
                ASSERT_EQ(got, want) << what.str();
                break;
            }
            // With the disposer the matrix frees the values; without it they are gathered before
            // the line disappears and killed afterwards. Both ways must leave the same number of
            // live values.
            bool dispose = rnd(2) == 1;
            std::vector<TV*> values;
            if (!dispose)
                for (auto& e : *(isRow ? m.rowsSM(i) : m.colsSM(i))) values.push_back(e.value);
            if (isRow) m.eraseRow(i, dispose ? &TV::kill : nullptr);
            else m.eraseCol(i, dispose ? &TV::kill : nullptr);
            for (TV* v : values) v->kill();
            if (isRow) {
                md.rowLive[i] = false;
                for (auto& x : md.cell[i]) x = -1;
            } else {
                md.colLive[i] = false;
                // Clears the cell in every row, so that the deleted column adds nothing to the
                // entry count.
                for (auto& r : md.cell) r[i] = -1;
            }
            break;
        }
        case 6:
        case 7: {  // copy a row or a column n times
            bool isRow = op == 6;
            uint32_t from = pick(isRow ? md.rows() : md.cols());
            uint32_t n = rnd(3);
            size_t len = isRow ? md.rows() : md.cols();
            // The call is still made with zero copies, so a deleted or outside source is tested at
            // the size limit too.
            if (len + n > maxLines) n = 0;
            what << (isRow ? "copyRows " : "copyCols ") << from << " x" << n;
            bool live = from < len && (isRow ? md.rowLive[from] : md.colLive[from]);
            int got = thrownBy([&] {
                isRow ? m.copyRows(from, n, &TV::copy) : m.copyCols(from, n, &TV::copy);
            });
            ASSERT_EQ(got, live ? 0 : errCopyDeletedLine) << what.str();
            if (!live) break;
            // Each copy is worked out from the source line, not from the copy before it: payload 1
            // gives 10 in both new lines, never 73.
            for (uint32_t k = 0; k < n; ++k) {
                if (isRow) {
                    // May move the rows in memory, so the source is read by index below and not
                    // through a reference kept across this call.
                    md.addRow();
                    for (size_t c = 0; c < md.cols(); ++c) {
                        int p = md.cell[from][c];
                        md.cell.back()[c] = p < 0 || TV::dropsOnCopy(p) ? -1 : TV::copiedPayload(p);
                    }
                } else {
                    md.addCol();
                    for (size_t r = 0; r < md.rows(); ++r) {
                        int p = md.cell[r][from];
                        md.cell[r].back() = p < 0 || TV::dropsOnCopy(p) ? -1 : TV::copiedPayload(p);
                    }
                }
            }
            break;
        }
        case 8:
        case 9: {  // add empty rows or columns
            bool isRow = op == 8;
            uint32_t n = rnd(3);
            if ((isRow ? md.rows() : md.cols()) + n > maxLines) n = 0;
            what << (isRow ? "addRows " : "addCols ") << n;
            if (isRow) {
                m.addRows(n);
                for (uint32_t k = 0; k < n; ++k) md.addRow();
            } else {
                m.addCols(n);
                for (uint32_t k = 0; k < n; ++k) md.addCol();
            }
            break;
        }
        default: {  // look one entry up
            uint32_t r = pick(md.rows()), c = pick(md.cols());
            what << "at " << r << "," << c;
            bool ok = r < md.rows() && c < md.cols() && md.rowLive[r] && md.colLive[c];
            // Remains null if at throws.
            TV* v = nullptr;
            int got = thrownBy([&] { v = m.at(r, c); });
            ASSERT_EQ(got, ok ? 0 : errDeletedLine) << what.str();
            if (ok) {
                // A live but empty cell gives null, which corresponds to -1 in the model.
                ASSERT_EQ(v ? v->payload : -1, md.cell[r][c]) << what.str();
            }
            break;
        }
        }
        // Runs after every step, refused ones included, so a difference is reported at the step
        // that caused it.
        std::string diff = compare(m, md);
        ASSERT_EQ(diff, "") << "seed " << seed << ", step " << step << ": " << what.str();
    }
    freeAll(m);
    ASSERT_EQ(TV::live, 0);
}

TEST(SparseMatrixRandom, AgainstDenseModel) {
    for (uint32_t seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        randomRun(seed, 3000);
        // A failed ASSERT leaves only randomRun. Going on would mix up the seeds, because an
        // aborted run skips freeAll and the shared count of live values need not be back at 0.
        if (HasFatalFailure()) {
            ADD_FAILURE() << "reproduce with seed " << seed;
            return;
        }
    }
}

}  // namespace
