// Tables of a Dowker-Thistlethwaite code for driving the walk directly, DT
// codes of braid closures, and the face count of a diagram.
#ifndef SORVEL_TESTS_INPUT_DTHELPERS_H
#define SORVEL_TESTS_INPUT_DTHELPERS_H

#include <string>
#include <vector>

#include "input_helpers.h"

namespace inputTest {

struct dtTables {
    unsigned n;
    std::vector<unsigned> partnerPos;
    std::vector<unsigned> crossingOfPos;
    std::vector<bool> isNegativeEntry;
    std::vector<unsigned> sideRegion;
};

// The tables of a valid code, with every side still without a region.
inline dtTables dtTablesOf(const std::vector<int>& code) {
    dtTables t;
    t.n = static_cast<unsigned>(code.size());
    t.partnerPos.assign(2 * t.n, 0);
    t.crossingOfPos.assign(2 * t.n, 0);
    t.isNegativeEntry.assign(t.n, false);
    t.sideRegion.assign(4 * t.n, 0);
    for (unsigned i = 0; i < t.n; ++i) {
        unsigned w = static_cast<unsigned>(code[i] < 0 ? -code[i] : code[i]) - 1;
        t.partnerPos[2 * i] = w;
        t.partnerPos[w] = 2 * i;
        t.crossingOfPos[2 * i] = t.crossingOfPos[w] = i;
        t.isNegativeEntry[i] = code[i] < 0;
    }
    return t;
}

// The whole walk from position 0, as dtToVUiv starts it.
inline bool walk(dtTables& t, std::vector<bool>& isNegativeCrossing,
                 std::vector<dtWalkStep>* trace) {
    UnsignedIntList_* ring = newUnsignedIntList(0);
    ring->next = ring;
    return dtSigns(ring, t.sideRegion.data(), 0, noSide, noSide, 1, 2, t.crossingOfPos.data(),
                   t.isNegativeEntry, isNegativeCrossing, t.n, t.partnerPos.data(), trace);
}

inline std::string codeText(const std::vector<int>& code) {
    std::string text = "[";
    for (size_t k = 0; k < code.size(); ++k) {
        if (k > 0) text += ",";
        text += std::to_string(code[k]);
    }
    return text + "]";
}

// The DT code of the closure of a braid word, read along the knot from
// point 0; empty when the closure has more than one component.
inline std::vector<int> dtCodeOfBraid(const std::string& word) {
    diagram v;
    if (!readText(braidNotationToVUiv, word, v)) return {};
    for (const std::vector<int>& s : v)
        if (s.size() != 5) return {};
    size_t n = v.size();
    // Where each point enters a crossing.
    std::vector<std::pair<size_t, int>> entry(2 * n, {n, -1});
    for (size_t c = 0; c < n; ++c) {
        const std::vector<int>& s = v[c];
        entry[s[0]] = {c, 0};
        if (s[4] == 1)
            entry[s[3]] = {c, 3};
        else
            entry[s[1]] = {c, 1};
    }
    // The visits along the knot: label, and whether the strand passes under.
    std::vector<std::vector<std::pair<int, bool>>> visits(n);
    int point = 0;
    for (int label = 1; label <= static_cast<int>(2 * n); ++label) {
        size_t c = entry[point].first;
        int in = entry[point].second;
        if (label > 1 && point == 0) return {};
        visits[c].push_back({label, in == 0});
        int outPos = in == 0 ? 2 : (in == 3 ? 1 : 3);
        point = v[c][outPos];
    }
    if (point != 0) return {};
    std::vector<int> code(n, 0);
    for (size_t c = 0; c < n; ++c) {
        std::pair<int, bool> odd = visits[c][0];
        std::pair<int, bool> even = visits[c][1];
        if (odd.first % 2 == 0) std::swap(odd, even);
        code[(odd.first - 1) / 2] = even.second ? even.first : -even.first;
    }
    return code;
}

// The number of faces of the crossings of v, read in the rotational order of
// their points: n + 2 for a connected planar diagram of n crossings.
inline size_t faceCount(const diagram& v) {
    std::vector<std::vector<std::pair<size_t, int>>> ends;
    std::vector<size_t> crossings;
    for (size_t c = 0; c < v.size(); ++c) {
        if (v[c].size() != 5) continue;
        for (int k = 0; k < 4; ++k) {
            size_t p = static_cast<size_t>(v[c][k]);
            if (ends.size() <= p) ends.resize(p + 1);
            ends[p].push_back({c, k});
        }
    }
    std::vector<std::vector<bool>> seen(v.size(), std::vector<bool>(4, false));
    size_t faces = 0;
    for (size_t c = 0; c < v.size(); ++c) {
        if (v[c].size() != 5) continue;
        for (int k = 0; k < 4; ++k) {
            if (seen[c][k]) continue;
            ++faces;
            size_t dc = c;
            int dk = k;
            while (!seen[dc][dk]) {
                seen[dc][dk] = true;
                const std::vector<std::pair<size_t, int>>& e = ends[v[dc][dk]];
                if (e.size() != 2) return 0;
                std::pair<size_t, int> other = e[0] == std::make_pair(dc, dk) ? e[1] : e[0];
                dc = other.first;
                dk = (other.second + 1) % 4;
            }
        }
    }
    return faces;
}

}  // namespace inputTest

#endif
