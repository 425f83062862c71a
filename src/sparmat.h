#ifndef SORVEL_SPARMAT_H
#define SORVEL_SPARMAT_H

#include <algorithm>
#include <cstdint>
#include <deque>
#include <list>

#include "errorCodes.h"

// Sparse matrix of value pointers. Every entry (r, c) is stored twice: as a
// node {c, value} in the list of row r and as a node {r, value} in the list of
// column c, both lists sorted by strictly increasing index. A deleted row or
// column is a null slot and is never renumbered, so row i and column j keep
// standing for the same objects for the whole life of the matrix.
// The matrix owns its lists and nodes, never the values: values are freed only
// by the disposer given to eraseRow/eraseCol and copied only by the transform
// given to copyRows/copyCols. It has no constructor or destructor of its own:
// the owner empties it (resize(0, 0) after freeing the values) first.
// Broken invariants and bad indices are thrown as the sparse-matrix codes of
// errorCodes.h. Every index into rows_ and cols_ is range-tested: one past the
// end is the code of the operation (errDeletedLine for lookups,
// errCopyDeletedLine for copies, errIteratorOffEntry for iterators), never a
// read outside the queue.

typedef uint32_t length_t;

template <class E>
struct SparseEntry {
    uint32_t index;
    E* value;
};

template <class E>
class SparseMatrix;

template <class E>
class MatrixIterator {
public:
    SparseMatrix<E>* matrix;  // null once the walk has passed the last row
    std::deque<std::list<SparseEntry<E>>*>* colDeque;
    typename std::list<SparseEntry<E>>::iterator entryIt;
    uint32_t rowIdx;
    uint32_t undeletedRowIdx;
    uint32_t undeletedColIdx;

    // Moves from row rowIdx to the first entry of the first live, non-empty
    // row at or after it, or to the end.
    void setIdxIt(bool compress);
    // Moves to the next entry in row-major order; true when the row changed.
    bool step(bool compress);

private:
    uint32_t deletedColsBelow(uint32_t from, uint32_t to) const;
};

template <class E>
class SparseMatrix {
    friend class MatrixIterator<E>;
    typedef std::list<SparseEntry<E>> SparseVector;
    typedef typename SparseVector::iterator iter;
    typedef std::deque<SparseVector*> queue_t;

public:
    typedef E* (E::*transform_t)();
    typedef void (E::*disposer_t)();

    // The no-source marker of copyVector: append empty lists.
    static constexpr length_t minusOne = 0xFFFFFFFFu;

    length_t rowsSize() const { return rows_.size(); }
    length_t colsSize() const { return cols_.size(); }
    length_t undeletedRows() const { return undeletedEntries(rows_); }
    length_t undeletedCols() const { return undeletedEntries(cols_); }
    SparseVector* rowsSM(uint32_t i) const { return slot(rows_, i, errDeletedLine); }
    SparseVector* colsSM(uint32_t j) const { return slot(cols_, j, errDeletedLine); }

    E* at(uint32_t row, uint32_t col) const {
        iter itR, itC;
        if (!findElement(row, col, itR, itC)) return nullptr;
        return itR->value;
    }

    void set(uint32_t row, uint32_t col, E* value, bool append) {
        if (row >= rowsSize() || col >= colsSize()) throw errSetOutside;
        if (rows_[row] == nullptr || cols_[col] == nullptr) throw errSetDeletedLine;
        if (append) {
            rows_[row]->push_back(SparseEntry<E>{col, value});
            cols_[col]->push_back(SparseEntry<E>{row, value});
            return;
        }
        iter itR, itC;
        if (findElement(row, col, itR, itC)) {
            itR->value = value;
            itC->value = value;
        } else {
            rows_[row]->insert(itR, SparseEntry<E>{col, value});
            cols_[col]->insert(itC, SparseEntry<E>{row, value});
        }
    }

    // Unlinks entry (row, col); the value stays the caller's. itR and itC,
    // when given, receive the successors of the removed nodes.
    bool erase(uint32_t row, uint32_t col, iter* itR, iter* itC) {
        iter r, c;
        if (!findElement(row, col, r, c)) return false;
        iter nextR = rows_[row]->erase(r);
        iter nextC = cols_[col]->erase(c);
        if (itR) *itR = nextR;
        if (itC) *itC = nextC;
        return true;
    }

    // Removes the entry under the iterator and leaves the iterator on the
    // next entry. The iterator steps in plain mode, or in compress mode when
    // compress is true (for a walk in compress mode). The value stays the
    // caller's. An iterator at the end stands on no entry: errIteratorOffEntry.
    void erase(MatrixIterator<E>* it, bool compress) {
        if (it->matrix != this || slot(rows_, it->rowIdx, errIteratorOffEntry) == nullptr)
            throw errIteratorOffEntry;
        // 1. Note the current row and column.
        uint32_t row = it->rowIdx;
        uint32_t col = it->entryIt->index;
        // 2. Step the iterator.
        bool rowChanged = it->step(compress);
        // 3. Look the noted entry up.
        iter r, c;
        if (!findElement(row, col, r, c)) throw errIteratorOffEntry;
        // 4. Unlink and free both nodes.
        iter nextR = rows_[row]->erase(r);
        cols_[col]->erase(c);
        // 5. Within the row the iterator stands on the successor.
        if (!rowChanged) it->entryIt = nextR;
    }

    void resize(length_t rows, length_t cols) {
        resizeDeque(rows_, rows);
        resizeDeque(cols_, cols);
    }
    void addRows(length_t n) { copyVector(minusOne, n, rows_, cols_, nullptr); }
    void addCols(length_t n) { copyVector(minusOne, n, cols_, rows_, nullptr); }
    void copyRows(length_t from, length_t n, transform_t t) { copyVector(from, n, rows_, cols_, t); }
    void copyCols(length_t from, length_t n, transform_t t) { copyVector(from, n, cols_, rows_, t); }
    void eraseRow(uint32_t i, disposer_t d) { eraseRowOrCol(i, rows_, cols_, d); }
    void eraseCol(uint32_t j, disposer_t d) { eraseRowOrCol(j, cols_, rows_, d); }

    MatrixIterator<E> begin(bool compress) {
        MatrixIterator<E> it;
        it.matrix = this;
        it.colDeque = &cols_;
        it.entryIt = iter();
        it.rowIdx = 0;
        it.undeletedRowIdx = 0;
        it.undeletedColIdx = 0;
        it.setIdxIt(compress);
        return it;
    }

    bool isZero() const {
        for (SparseVector* r : rows_)
            if (r != nullptr && !r->empty()) return false;
        return true;
    }

private:
    queue_t rows_;
    queue_t cols_;

    // Range-tested slot access: an index past the end is thrown as code,
    // never read outside the queue.
    static SparseVector* slot(const queue_t& q, uint32_t i, int code) {
        if (i >= q.size()) throw code;
        return q[i];
    }

    static length_t undeletedEntries(const queue_t& q) {
        length_t n = 0;
        for (SparseVector* v : q)
            if (v != nullptr) ++n;
        return n;
    }

    // Positions it where a node with idx belongs; true when it is there.
    static bool findElementInVector(SparseVector* list, uint32_t idx, iter& it) {
        if (list == nullptr) throw errDeletedLine;
        it = list->begin();
        while (it != list->end() && it->index < idx) ++it;
        return it != list->end() && it->index == idx;
    }

    bool findElement(uint32_t row, uint32_t col, iter& itR, iter& itC) const {
        bool inRow = findElementInVector(slot(rows_, row, errDeletedLine), col, itR);
        bool inCol = findElementInVector(slot(cols_, col, errDeletedLine), row, itC);
        if (inRow != inCol) throw errEntryInOneList;
        if (inRow && itR->value != itC->value) throw errEntryValuesDiffer;
        return inRow;
    }

    static void resizeDeque(queue_t& q, length_t n) {
        while (q.size() > n) {
            delete q.back();
            q.pop_back();
        }
        while (q.size() < n) q.push_back(new SparseVector());
    }

    // Appends n lists to own: empty ones when from is minusOne, else copies of
    // list from whose values pass through the transform (a null result drops
    // the entry). Each copy takes the largest index, so its partner nodes go
    // to the end of their lists in other.
    static void copyVector(length_t from, length_t n, queue_t& own, queue_t& other,
                           transform_t transform) {
        // 1. The source must be live, also when nothing is copied.
        if (from != minusOne && slot(own, from, errCopyDeletedLine) == nullptr)
            throw errCopyDeletedLine;
        // 2. Nothing to copy.
        if (n == 0) return;
        // 3. n new lists.
        for (length_t rep = 0; rep < n; ++rep) {
            SparseVector* copy = new SparseVector();
            own.push_back(copy);
            if (from == minusOne) continue;
            uint32_t k = own.size() - 1;
            // Built node by node, so that the copy only ever holds transformed
            // values that are linked in both dimensions.
            for (const SparseEntry<E>& e : *own[from]) {
                SparseVector* partner = slot(other, e.index, errCopyDeletedLine);
                if (partner == nullptr) throw errCopyDeletedLine;
                E* v = (e.value->*transform)();
                if (v == nullptr) continue;
                copy->push_back(SparseEntry<E>{e.index, v});
                partner->push_back(SparseEntry<E>{k, v});
            }
        }
    }

    // Deletes slot idx of own; the disposer (when not null) gets each value.
    static void eraseRowOrCol(uint32_t idx, queue_t& own, queue_t& other, disposer_t disposer) {
        // 1. The index must name a line.
        if (idx >= own.size()) throw errEraseLinePastEnd;
        // 2. The line must be live.
        SparseVector* list = own[idx];
        if (list == nullptr) throw errEraseDeletedLine;
        // 3. Each partner node: dispose of its value, unlink it.
        for (SparseEntry<E>& e : *list) {
            SparseVector* partner = slot(other, e.index, errDeletedLine);
            iter p;
            if (partner == nullptr) throw errDeletedLine;
            if (!findElementInVector(partner, idx, p)) throw errPartnerMissing;
            if (disposer != nullptr) (p->value->*disposer)();
            partner->erase(p);
        }
        // 4. The line's own nodes and list go; the slot stays, null.
        delete list;
        own[idx] = nullptr;
    }
};

template <class E>
uint32_t MatrixIterator<E>::deletedColsBelow(uint32_t from, uint32_t to) const {
    // Through iterators of the queue, as setIdxIt passes rows.
    const uint32_t stop = std::min<uint32_t>(to, static_cast<uint32_t>(colDeque->size()));
    if (from >= stop) return 0;
    return static_cast<uint32_t>(
        std::count(colDeque->begin() + from, colDeque->begin() + stop, nullptr));
}

template <class E>
void MatrixIterator<E>::setIdxIt(bool compress) {
    if (matrix == nullptr) return;  // already at the end
    // The rows are passed with an iterator of the queue rather than by
    // index: each index into the queue is a call, and deleted rows pile up
    // over a run.
    auto slot = matrix->rows_.begin() + rowIdx;
    for (;; ++slot) {
        // 1. Past the last row: the end.
        if (rowIdx >= matrix->rowsSize()) {
            matrix = nullptr;
            return;
        }
        // 2. A deleted row is not counted.
        auto* row = *slot;
        if (row == nullptr) {
            ++rowIdx;
            continue;
        }
        // 3. A live, empty row is counted but has no entry.
        if (row->empty()) {
            ++rowIdx;
            ++undeletedRowIdx;
            continue;
        }
        // 4. The row's first entry; its column position skips deleted columns.
        entryIt = row->begin();
        undeletedColIdx = entryIt->index;
        if (compress) undeletedColIdx -= deletedColsBelow(0, entryIt->index);
        return;
    }
}

template <class E>
bool MatrixIterator<E>::step(bool compress) {
    // The iterator must stand on an entry of a live row.
    if (matrix == nullptr || rowIdx >= matrix->rowsSize() || matrix->rows_[rowIdx] == nullptr)
        throw errIteratorOffEntry;
    // 1. Remember the column and move to the next node of the row.
    uint32_t oldCol = entryIt->index;
    ++entryIt;
    // 2. At the end of the row: on to the next live, non-empty row.
    if (entryIt == matrix->rows_[rowIdx]->end()) {
        if (compress) ++undeletedRowIdx;
        ++rowIdx;
        setIdxIt(compress);
        return true;
    }
    // 3. Same row: advance the column position past deleted columns.
    if (compress) {
        uint32_t newCol = entryIt->index;
        undeletedColIdx += newCol - oldCol;
        undeletedColIdx -= deletedColsBelow(oldCol + 1, newCol);
    }
    return false;
}

#endif
