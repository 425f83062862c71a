// The Dowker-Thistlethwaite code: reading and checking it, realising it in
// the plane by a walk that keeps track of regions, and emitting its crossings
// with their signs.
//
// Position p (0 to 2n - 1) is the visit with the label p + 1; crossing i is
// visited at position 2i and at position |a_i| - 1. The strand through
// position p enters its crossing as point p and leaves it as point p + 1
// (mod 2n). Position p has the sides 2p and 2p + 1. The walk keeps a ring of
// the sides of the strands drawn so far that are still open (first visit
// made, second not yet), in their order along the boundary of the current
// region, with a cursor at the place where the walk stands.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <new>

#include "optionArray.h"

// ---------------------------------------------------------------- list nodes

namespace {

UnsignedIntList_* makeNode(unsigned value, UnsignedIntList_* next) {
    UnsignedIntList_* node = new (std::nothrow) UnsignedIntList_;
    if (node == nullptr) {
        std::cerr << "Error allocating memory for new UnsignedIntList.\n";
        std::exit(1);
    }
    node->value = value;
    node->next = next;
    return node;
}

}  // namespace

UnsignedIntList_* emptyUnsignedIntList() { return makeNode(0, nullptr); }

UnsignedIntList_* newUnsignedIntList(unsigned value) { return makeNode(value, nullptr); }

void addToUnsignedIntList(UnsignedIntList_** head, unsigned value) {
    while (*head != nullptr) head = &(*head)->next;
    *head = makeNode(value, nullptr);
}

UnsignedIntList_* insertAfterUnsignedIntList(UnsignedIntList_* node, unsigned value) {
    node->next = makeNode(value, node->next);
    return node->next;
}

void deleteUnsignedIntList(UnsignedIntList_* list) {
    UnsignedIntList_* node = list;
    while (node != nullptr) {
        UnsignedIntList_* next = node->next;
        delete node;
        node = next == list ? nullptr : next;
    }
}

bool signIt(UnsignedIntList_* ring, unsigned side, const unsigned* crossingOfPos,
            unsigned position, const std::vector<bool>& isNegativeEntry) {
    (void)ring;
    if (position == 0) return false;
    return (((side + position) % 2) != 0) != isNegativeEntry[crossingOfPos[position - 1]];
}

// ---------------------------------------------------------------- the walk

namespace {

// The state at an open choice, taken before its first try.
struct openChoice {
    unsigned position;
    std::vector<unsigned> sideRegion;
    UnsignedIntList_* ring;  // a copy, beginning at the cursor
    unsigned currentRegion;
    unsigned nextRegion;
};

// The ring in use and the open choices of one walk; whatever is left of them
// is freed when the walk ends, also when a table allocation throws.
struct walkState {
    UnsignedIntList_* cursor;
    std::vector<openChoice> choices;

    ~walkState() {
        deleteUnsignedIntList(cursor);
        for (openChoice& c : choices) deleteUnsignedIntList(c.ring);
    }
};

// A copy of the ring, closed into a ring, beginning at the cursor's copy.
UnsignedIntList_* copyRing(const UnsignedIntList_* cursor) {
    UnsignedIntList_* head = makeNode(cursor->value, nullptr);
    UnsignedIntList_* tail = head;
    for (const UnsignedIntList_* node = cursor->next; node != cursor; node = node->next) {
        tail->next = makeNode(node->value, nullptr);
        tail = tail->next;
    }
    tail->next = head;
    return head;
}

void recordStep(std::vector<dtWalkStep>* trace, unsigned position, unsigned a, unsigned b,
                bool isRetry, const UnsignedIntList_* cursor, unsigned currentRegion,
                unsigned nextRegion) {
    if (trace == nullptr) return;
    dtWalkStep step{position, a, b, isRetry, {}, currentRegion, nextRegion};
    const UnsignedIntList_* node = cursor;
    do {
        step.ring.push_back(node->value);
        node = node->next;
    } while (node != cursor);
    trace->push_back(std::move(step));
}

// A first visit at q: the partner's two sides go into the ring after the
// cursor, and the four sides of the crossing into the current region.
void firstVisit(UnsignedIntList_*& cursor, unsigned* sideRegion, unsigned q,
                unsigned currentRegion, const unsigned* partnerPos) {
    unsigned p = partnerPos[q];
    UnsignedIntList_* even = insertAfterUnsignedIntList(cursor, 2 * p);
    insertAfterUnsignedIntList(even, 2 * p + 1);
    sideRegion[2 * q] = sideRegion[2 * q + 1] = currentRegion;
    sideRegion[2 * p] = sideRegion[2 * p + 1] = currentRegion;
    cursor = even;
}

// A second visit at q, crossing the strand of the first visit from side a in
// the current region to side b. False if a side is missing from the ring,
// which a consistent walk never meets.
bool closeCrossing(UnsignedIntList_*& cursor, unsigned* sideRegion, unsigned q, unsigned a,
                   unsigned b, unsigned& currentRegion, unsigned& nextRegion,
                   const unsigned* crossingOfPos, const std::vector<bool>& isNegativeEntry,
                   std::vector<bool>& isNegativeCrossing) {
    unsigned crossing = crossingOfPos[q];
    // 1. The crossing's sign.
    isNegativeCrossing[crossing] = (((q + 1 + a) % 2) != 0) != isNegativeEntry[crossing];

    // 2. The sides passed on the way from the cursor to a, in the current
    //    region, go to a new region (every other node when a is the cursor).
    UnsignedIntList_* beforeA = cursor;
    UnsignedIntList_* nodeA = cursor->next;
    while (nodeA->value != a) {
        if (nodeA == cursor) return false;
        if (sideRegion[nodeA->value] == currentRegion) sideRegion[nodeA->value] = nextRegion;
        beforeA = nodeA;
        nodeA = nodeA->next;
    }

    // 3. The walk goes on in the region of b.
    currentRegion = sideRegion[b];
    ++nextRegion;

    // 4. a and then b leave the ring; the node before b becomes the cursor.
    UnsignedIntList_* start = nodeA->next;
    beforeA->next = start;
    delete nodeA;
    UnsignedIntList_* beforeB = beforeA;
    UnsignedIntList_* nodeB = start;
    while (nodeB->value != b) {
        beforeB = nodeB;
        nodeB = nodeB->next;
        if (nodeB == start) {
            cursor = beforeB;
            return false;
        }
    }
    beforeB->next = nodeB->next;
    delete nodeB;
    cursor = beforeB;
    return true;
}

}  // namespace

bool secondPart(UnsignedIntList_* cursor, unsigned* sideRegion, unsigned position,
                unsigned currentRegion, unsigned nextRegion, const unsigned* crossingOfPos,
                const std::vector<bool>& isNegativeEntry, std::vector<bool>& isNegativeCrossing,
                unsigned n, unsigned* partnerPos, std::vector<dtWalkStep>* trace) {
    walkState state{cursor, {}};
    const size_t sides = 4 * size_t(n);
    unsigned q = position;
    while (q < 2 * n) {
        unsigned a;
        unsigned b;
        bool isRetry = false;
        if (sideRegion[2 * q] == 0) {
            // A. First visit.
            firstVisit(state.cursor, sideRegion, q, currentRegion, partnerPos);
            recordStep(trace, q, noSide, noSide, false, state.cursor, currentRegion, nextRegion);
            ++q;
            continue;
        }
        // B. Second visit: from the side in the current region to the other.
        bool evenIn = sideRegion[2 * q] == currentRegion;
        bool oddIn = sideRegion[2 * q + 1] == currentRegion;
        if (evenIn && oddIn) {
            // C. Open choice: first the sides that give the crossing the bit
            //    of its entry's sign, with the state kept for the other try.
            a = q % 2 == 0 ? 2 * q + 1 : 2 * q;
            b = a ^ 1u;
            state.choices.push_back(
                {q, std::vector<unsigned>(sideRegion, sideRegion + sides), nullptr,
                 currentRegion, nextRegion});
            state.choices.back().ring = copyRing(state.cursor);
        } else if (evenIn) {
            a = 2 * q;
            b = 2 * q + 1;
        } else if (oddIn) {
            a = 2 * q + 1;
            b = 2 * q;
        } else {
            // This continuation fails: back to the latest open choice, whose
            // second try decides that position.
            if (state.choices.empty()) return false;
            openChoice& back = state.choices.back();
            deleteUnsignedIntList(state.cursor);
            state.cursor = back.ring;
            back.ring = nullptr;
            std::copy(back.sideRegion.begin(), back.sideRegion.end(), sideRegion);
            currentRegion = back.currentRegion;
            nextRegion = back.nextRegion;
            q = back.position;
            state.choices.pop_back();
            b = q % 2 == 0 ? 2 * q + 1 : 2 * q;
            a = b ^ 1u;
            isRetry = true;
        }
        if (!closeCrossing(state.cursor, sideRegion, q, a, b, currentRegion, nextRegion,
                           crossingOfPos, isNegativeEntry, isNegativeCrossing)) {
            // Not reachable from a consistent state; ends the walk as failed.
            return false;
        }
        recordStep(trace, q, a, b, isRetry, state.cursor, currentRegion, nextRegion);
        ++q;
    }
    // D. Every position handled.
    return true;
}

bool dtSigns(UnsignedIntList_* cursor, unsigned* sideRegion, unsigned position, unsigned a,
             unsigned b, unsigned currentRegion, unsigned nextRegion,
             const unsigned* crossingOfPos, const std::vector<bool>& isNegativeEntry,
             std::vector<bool>& isNegativeCrossing, unsigned n, unsigned* partnerPos,
             std::vector<dtWalkStep>* trace) {
    if (a != noSide && b != noSide && position > 0) {
        if (!closeCrossing(cursor, sideRegion, position - 1, a, b, currentRegion, nextRegion,
                           crossingOfPos, isNegativeEntry, isNegativeCrossing)) {
            deleteUnsignedIntList(cursor);
            return false;
        }
        recordStep(trace, position - 1, a, b, false, cursor, currentRegion, nextRegion);
    }
    if (position >= 2 * n) {
        deleteUnsignedIntList(cursor);
        return true;
    }
    return secondPart(cursor, sideRegion, position, currentRegion, nextRegion, crossingOfPos,
                      isNegativeEntry, isNegativeCrossing, n, partnerPos, trace);
}

// ---------------------------------------------------------------- reading and emission

bool dtToVUiv(char*& cursor, std::vector<std::vector<int>>* out) {
    // 1. The entries, with "-" as the sign.
    if (*cursor != '[') return false;
    std::vector<int> code;
    if (!strToUiv(cursor, &code, '-')) return false;
    if (code.size() > UINT_MAX / 4) return false;
    const unsigned n = static_cast<unsigned>(code.size());
    if (n == 0) return true;

    // 2. Every |a_i| an even number from 2 to 2n, each once; the two
    //    positions of each crossing.
    std::vector<unsigned> partnerPos(2 * size_t(n));
    std::vector<unsigned> crossingOfPos(2 * size_t(n));
    std::vector<bool> isNegativeEntry(n);
    std::vector<bool> isUsed(n + 1, false);
    for (unsigned i = 0; i < n; ++i) {
        int64_t entry = code[i];
        int64_t label = entry < 0 ? -entry : entry;
        if (label % 2 != 0 || label < 2 || label > 2 * int64_t(n) || isUsed[label / 2])
            return false;
        isUsed[label / 2] = true;
        unsigned w = static_cast<unsigned>(label) - 1;
        partnerPos[2 * i] = w;
        partnerPos[w] = 2 * i;
        crossingOfPos[2 * i] = crossingOfPos[w] = i;
        isNegativeEntry[i] = entry < 0;
    }

    // 3. The walk, from position 0 in region 1.
    std::vector<unsigned> sideRegion(4 * size_t(n), 0);
    std::vector<bool> isNegativeCrossing(n, false);
    UnsignedIntList_* ring = newUnsignedIntList(0);
    ring->next = ring;
    if (!dtSigns(ring, sideRegion.data(), 0, noSide, noSide, 1, 2, crossingOfPos.data(),
                 isNegativeEntry, isNegativeCrossing, n, partnerPos.data()))
        return false;

    // 4. One crossing per odd label, the strand of the even label under for a
    //    positive entry, that of the odd label for a negative one.
    for (unsigned i = 0; i < n; ++i) {
        int o = static_cast<int>(2 * i);
        int o1 = o + 1;
        int label = code[i] < 0 ? -code[i] : code[i];
        int e = label - 1;
        int e1 = static_cast<int>(unsigned(label) % (2 * n));
        if (!isNegativeEntry[i]) {
            if (!isNegativeCrossing[i])
                out->push_back({e, o1, e1, o, actionPositive});
            else
                out->push_back({e, o, e1, o1, actionNegative});
        } else {
            if (!isNegativeCrossing[i])
                out->push_back({o, e1, o1, e, actionPositive});
            else
                out->push_back({o, e, o1, e1, actionNegative});
        }
    }

    // 5. Every crossing is realised.
    return true;
}
