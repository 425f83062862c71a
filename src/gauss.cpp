// The isomorphism test of foam combinations, and Gaussian elimination.

#include <iterator>
#include <list>
#include <vector>

#include "main.h"

// ---------------------------------------------------------------- isomorphism test

// Whether this facet looks like a facet of an identity foam: no dots, a strip
// or an annulus that reaches both webs. The bottom web is told apart by the
// isBelow marks as they stand.
bool facet::mayBePartOfIdentity() const {
    // 1. No dots.
    if (dots != 0) return false;
    // 2. One or two cycles.
    if (boundaries.empty() || boundaries.size() > 2) return false;
    // 3. Count seam occurrences and boundary ends; note which webs are reached.
    int seams = 0, boundaryEnds = 0;
    bool reachesBottom = false, reachesTop = false;
    for (const boundary& c : boundaries) {
        for (const edge* x : c) {
            if (x->isInner) {
                ++seams;
                continue;
            }
            const oEdge* e = static_cast<const oEdge*>(x);
            if (e->isBelow)
                reachesBottom = true;
            else
                reachesTop = true;
            if (e->points[0] == nullptr) continue;
            for (int i = 0; i < 2; ++i)
                if (e->points[i] != nullptr && !e->points[i]->isInner) ++boundaryEnds;
        }
    }
    // 4. Both webs must be reached.
    if (!reachesBottom || !reachesTop) return false;
    // 5. A strip: between two vertices, a vertex and the boundary, or two
    //    boundary points.
    if (boundaries.size() == 1) return seams + boundaryEnds / 2 == 2;
    // 6. An annulus between a closed loop and its counterpart.
    return seams == 0 && boundaryEnds == 0;
}

bool foam::dualEqualsInverse() const {
    if (!coefficient.isInvertible()) return false;
    for (const facet* f : facets)
        if (!f->mayBePartOfIdentity()) return false;
    return true;
}

bool lcfoams::dualEqualsInverse(const web& w) const {
    // 1. Mark the bottom web.
    w.setEdgesToBelow();
    // 2. One term, invertible, every facet identity-like.
    bool answer = foams.size() == 1 && foams.front()->dualEqualsInverse();
    // 3. Unmark, whatever the answer.
    w.setEdgesToAbove();
    return answer;
}

// ---------------------------------------------------------------- elimination

// Cancels web c of space i against web r of space i+1 along the isomorphism
// at (r, c) of map i: every entry (r2, c2) with an entry in column c and one
// in row r becomes M[r2,c2] - M[r2,c] M[r,c]^-1 M[r,c2]; the two webs go with
// their rows and columns in every map. Entries that become isomorphisms are
// queued as (i, r2, c2).
bool chainComplex::gauss(unsigned i, unsigned r, unsigned c, candidateQueue* queue, bool check) {
    two* M = maps[i];
    one* source = spaces[i];
    one* target = spaces[i + 1];

    // 1.-4. The pivot must be a live entry that passes the isomorphism test
    //       against its source web.
    if (check) {
        if (M->rowsSM(r) == nullptr) return false;
        if (M->colsSM(c) == nullptr) return false;
        lcfoams* pivot = M->at(r, c);
        if (pivot == nullptr) return false;
        if (source->webs[c] == nullptr || !pivot->dualEqualsInverse(*source->webs[c])) return false;
    }

    // 5. The inverse: the pivot's foam upside down, its coefficient inverted.
    foam* P = M->at(r, c)->foams.front()->copy(true);
    P->coefficient.inv();

    // 6. The corrections, for each entry (r2, c) of column c and (r, c2) of
    //    row r besides the pivot. Neither list changes during the walk, nor
    //    does any value in them (the entries changed are off row r and
    //    column c).
    const std::list<SparseEntry<lcfoams>>& column = *M->colsSM(c);
    const std::list<SparseEntry<lcfoams>>& row = *M->rowsSM(r);
    const SparseEntry<lcfoams>* lastDown = nullptr;
    for (const SparseEntry<lcfoams>& down : column)
        if (down.index != r) lastDown = &down;
    // Steps 6.1 and 6.2 do not depend on r2: they are done once per entry of
    // row r, and each correction starts from a copy of that result (the one
    // for the last r2 from the result itself).
    std::vector<lcfoams*> overPivot;
    if (lastDown != nullptr) {
        for (const SparseEntry<lcfoams>& across : row) {
            if (across.index == c) {
                overPivot.push_back(nullptr);
                continue;
            }
            // 6.1 A copy of M[r, c2], from web c2 to web r.
            lcfoams* y = across.value->copy(false);
            // 6.2 Then the inverse, to web c (each term glues its own copy).
            y->glueLcfoams(P, false, false);
            overPivot.push_back(y);
        }
    }
    // M[r2, c] goes with column c once its corrections are made: the last of
    // them takes its terms instead of copies.
    const SparseEntry<lcfoams>* lastAcross = nullptr;
    for (const SparseEntry<lcfoams>& across : row)
        if (across.index != c) lastAcross = &across;
    for (const SparseEntry<lcfoams>& down : column) {
        unsigned r2 = down.index;
        if (r2 == r) continue;
        auto y = overPivot.begin();
        for (const SparseEntry<lcfoams>& across : row) {
            unsigned c2 = across.index;
            lcfoams* over = *y++;
            if (c2 == c) continue;
            // The result of 6.1 and 6.2 for c2, from web c2 to web c: a copy,
            // but the last r2 takes the result itself.
            lcfoams* x = &down == lastDown ? over : over->copy(false);
            // 6.3 Then M[r2, c], to web r2: each product from its own copies,
            //     but the last correction of r2 takes M[r2, c]'s terms themselves.
            glueTermByTerm(*x, *down.value, false, &across == lastAcross);
            // 6.4 Subtracted.
            x->changeSign();
            // 6.5 A zero correction changes nothing.
            if (x->simplify()) {
                x->kill();
                continue;
            }
            bool candidate = false;
            lcfoams* E = M->at(r2, c2);
            if (E != nullptr) {
                // 6.6 Merged into the existing entry, which may vanish.
                E->foams.splice(E->foams.end(), x->foams);
                delete x;
                if (E->simplify()) {
                    M->erase(r2, c2, nullptr, nullptr);
                    E->kill();
                } else if (queue != nullptr) {
                    candidate = E->dualEqualsInverse(*source->webs[c2]);
                }
            } else {
                // 6.7 A new entry.
                M->set(r2, c2, x, false);
                if (queue != nullptr) candidate = x->dualEqualsInverse(*source->webs[c2]);
            }
            // 6.8 Queued for elimination.
            if (candidate) queue->push_back({i, r2, c2});
        }
    }

    // 7. The inverse is no longer needed.
    deleteFoam(P);

    // 8. Row r and column c of map i, with their values (the pivot among them).
    M->eraseRow(r, &lcfoams::kill);
    M->eraseCol(c, &lcfoams::kill);
    // 9. The two webs.
    target->eraseWeb(r);
    source->eraseWeb(c);
    // 10. The map into space i loses its row for web c.
    if (i > 0) maps[i - 1]->eraseRow(c, &lcfoams::kill);
    // 11. The map out of space i+1 loses its column for web r.
    if (i + 1 < maps.size()) maps[i + 1]->eraseCol(r, &lcfoams::kill);
    // 12. The two webs are cancelled.
    return true;
}
