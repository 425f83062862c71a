#ifndef SORVEL_FUZZ_WHOLE_RUN_DIAGRAMS_H
#define SORVEL_FUZZ_WHOLE_RUN_DIAGRAMS_H

// Diagrams from a braid word: its closure, the planar diagram and
// Dowker-Thistlethwaite codes of the closure, the mirror image, and the
// Markov moves that give another word of the same link.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace wholeRun {

// ---------------------------------------------------------------- braid closures

// The closure of a braid word, numbered as the braid reader numbers it:
// crossings as [a, b, c, d, action] with 0-based points (a positive crossing
// [in1, out1, out0, in0, 1], a negative one [in0, in1, out1, out0, 2]),
// after joining the bottom of every strand position to its top.
struct BraidClosure {
    std::string word;
    std::vector<std::array<int, 5>> crossings;
    int points = 0;            // 2 x letters: the points 0 .. points - 1
    bool freeCircles = false;  // a strand position that no letter reaches
    std::vector<int> next;     // the point that follows each point along its strand
    std::vector<int> componentOf;
    std::vector<int> componentArcs;  // points on each component
};

inline BraidClosure closeBraid(const std::string& word) {
    BraidClosure b;
    b.word = word;
    std::vector<int> top, bottom;
    int nextPoint = 0;
    for (char ch : word) {
        bool positive = ch >= 'a' && ch <= 'z';
        int o = positive ? ch - 'a' : ch - 'A';
        if (top.size() < size_t(o) + 2) {
            top.resize(o + 2, -1);
            bottom.resize(o + 2, -1);
        }
        for (int i = o; i <= o + 1; ++i)
            if (top[i] == -1) top[i] = bottom[i] = nextPoint++;
        int in0 = bottom[o], in1 = bottom[o + 1];
        int out0 = nextPoint, out1 = nextPoint + 1;
        bottom[o] = out0;
        bottom[o + 1] = out1;
        nextPoint += 2;
        if (positive)
            b.crossings.push_back({in1, out1, out0, in0, 1});
        else
            b.crossings.push_back({in0, in1, out1, out0, 2});
    }
    // The bottom of each position joins its top; the gaps close.
    for (auto& c : b.crossings) {
        for (int k = 0; k < 4; ++k) {
            int w = c[k];
            for (size_t i = 0; i < bottom.size(); ++i)
                if (bottom[i] != -1 && w == bottom[i]) w = top[i];
            int lower = 0;
            for (size_t i = 0; i < bottom.size(); ++i)
                if (bottom[i] != -1 && bottom[i] < w) ++lower;
            c[k] = w - lower;
        }
    }
    for (int t : top)
        if (t == -1) b.freeCircles = true;
    b.points = 2 * static_cast<int>(word.size());
    // Both kinds of crossing take position 0 to 2; the other strand runs
    // 3 to 1 (positive) or 1 to 3 (negative).
    b.next.assign(b.points, -1);
    for (const auto& c : b.crossings) {
        b.next[c[0]] = c[2];
        if (c[4] == 1)
            b.next[c[3]] = c[1];
        else
            b.next[c[1]] = c[3];
    }
    b.componentOf.assign(b.points, -1);
    for (int p = 0; p < b.points; ++p) {
        if (b.componentOf[p] != -1) continue;
        int id = static_cast<int>(b.componentArcs.size());
        int n = 0;
        for (int q = p; b.componentOf[q] == -1; q = b.next[q]) {
            b.componentOf[q] = id;
            ++n;
        }
        b.componentArcs.push_back(n);
    }
    return b;
}

inline int componentCount(const BraidClosure& b) {
    return static_cast<int>(b.componentArcs.size()) + (b.freeCircles ? 1 : 0);
}

// The mirror image: every crossing changed.
inline std::string mirrorWord(std::string w) {
    for (char& c : w) c = (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : char(c - 'A' + 'a');
    return w;
}

// ---------------------------------------------------------------- Markov moves

// Moves on a braid word that keep the link type of its closure. Letter k
// ('a' + k or 'A' + k) crosses strand positions k and k + 1; a lower-case
// letter is positive. None applies to the empty word.
inline int letterIndex(char c) { return c >= 'a' && c <= 'z' ? c - 'a' : c - 'A'; }
inline bool letterPositive(char c) { return c >= 'a' && c <= 'z'; }
inline char letterOf(int k, bool positive) { return static_cast<char>((positive ? 'a' : 'A') + k); }

// The highest letter index of the word, -1 for the empty word.
inline int topIndex(const std::string& w) {
    int m = -1;
    for (char c : w) m = std::max(m, letterIndex(c));
    return m;
}

enum class MarkovMove { conjugation, stabilization, inversePair, farCommutation, braidRelation };

inline const char* markovMoveName(MarkovMove m) {
    switch (m) {
        case MarkovMove::conjugation: return "conjugation";
        case MarkovMove::stabilization: return "stabilization";
        case MarkovMove::inversePair: return "inverse pair";
        case MarkovMove::farCommutation: return "far commutation";
        case MarkovMove::braidRelation: return "braid relation";
    }
    return "";
}

// One move at place `at` of the word (taken modulo the places the move has),
// with `positive` the sign of a letter it adds and `index` (modulo the
// letters in use) the letter of an inverse pair. Conjugation turns the word
// by 1 to (length - 1) letters; stabilization puts a letter of a new top
// strand at a place (not past 'z'); an inverse pair xX or Xx goes in at a
// place; far commutation swaps two neighbouring letters at least two apart;
// the braid relation turns xyx into yxy for neighbouring x and y of one
// sign. False, with w left alone, when the move has no place in w.
inline bool applyMarkovMove(std::string& w, MarkovMove m, unsigned at, bool positive, unsigned index) {
    const int top = topIndex(w);
    if (top < 0) return false;
    const size_t n = w.size();
    switch (m) {
        case MarkovMove::conjugation: {
            if (n < 2) return false;
            size_t r = 1 + at % (n - 1);
            w = w.substr(r) + w.substr(0, r);
            return true;
        }
        case MarkovMove::stabilization:
            if (top + 1 > 'z' - 'a') return false;
            w.insert(w.begin() + static_cast<std::ptrdiff_t>(at % (n + 1)), letterOf(top + 1, positive));
            return true;
        case MarkovMove::inversePair: {
            int k = static_cast<int>(index % static_cast<unsigned>(top + 1));
            std::string pair{letterOf(k, positive), letterOf(k, !positive)};
            w.insert(at % (n + 1), pair);
            return true;
        }
        case MarkovMove::farCommutation:
        case MarkovMove::braidRelation: {
            std::vector<size_t> places;
            for (size_t p = 0; p + 1 < n; ++p) {
                int d = std::abs(letterIndex(w[p]) - letterIndex(w[p + 1]));
                if (m == MarkovMove::farCommutation ? d >= 2
                                                    : d == 1 && p + 2 < n && w[p + 2] == w[p] &&
                                                          letterPositive(w[p]) == letterPositive(w[p + 1]))
                    places.push_back(p);
            }
            if (places.empty()) return false;
            size_t p = places[at % places.size()];
            if (m == MarkovMove::farCommutation) {
                std::swap(w[p], w[p + 1]);
            } else {
                char x = w[p], y = w[p + 1];
                w[p] = y;
                w[p + 1] = x;
                w[p + 2] = y;
            }
            return true;
        }
    }
    return false;
}

// A planar diagram code with its labels 1 .. 2n consecutive along each
// component (the component of label l being the range lo[l] .. hi[l]).
struct PdCode {
    std::vector<std::vector<int>> crossings;
    std::vector<int> labelOf;  // point of the braid closure -> label
    std::vector<int> lo, hi;   // by label (index 0 unused)
};

inline std::string pdText(const std::vector<std::vector<int>>& crossings) {
    std::string s = "[";
    for (size_t i = 0; i < crossings.size(); ++i) {
        if (i > 0) s += ",";
        s += "[";
        for (size_t k = 0; k < crossings[i].size(); ++k) {
            if (k > 0) s += ",";
            s += std::to_string(crossings[i][k]);
        }
        s += "]";
    }
    return s + "]";
}

// The planar diagram code of a braid closure: the strands followed from the
// lowest unlabelled point, the points labelled 1 .. 2n in that order, every
// crossing written as the braid reader lists it (counterclockwise from the
// incoming end of the strand that passes under). Only for closures whose
// every component passes at least three crossings: the planar diagram
// reader takes the orientation of a component from its labels, which a
// component of one or two arcs does not fix.
inline bool braidToPd(const BraidClosure& b, PdCode& pd) {
    if (b.freeCircles || b.crossings.empty()) return false;
    for (int n : b.componentArcs)
        if (n < 3) return false;
    pd = PdCode();
    pd.labelOf.assign(b.points, 0);
    pd.lo.assign(b.points + 1, 0);
    pd.hi.assign(b.points + 1, 0);
    int label = 0;
    for (int p = 0; p < b.points; ++p) {
        if (pd.labelOf[p] != 0) continue;
        int first = label + 1;
        for (int q = p; pd.labelOf[q] == 0; q = b.next[q]) pd.labelOf[q] = ++label;
        for (int l = first; l <= label; ++l) {
            pd.lo[l] = first;
            pd.hi[l] = label;
        }
    }
    for (const auto& c : b.crossings)
        pd.crossings.push_back({pd.labelOf[c[0]], pd.labelOf[c[1]], pd.labelOf[c[2]], pd.labelOf[c[3]]});
    return true;
}

// Labels turned by k along every component (orientation and diagram stay).
inline int rotatedLabel(const PdCode& pd, int label, int k) {
    int lo = pd.lo[label], len = pd.hi[label] - lo + 1;
    return lo + ((label - lo + k) % len + len) % len;
}

// Whether a cyclic sequence of 2n visits, paired by partner, holds a proper
// interval of visits closed under the pairing: then the diagram is a
// connected sum or has a nugatory crossing, and its Dowker-Thistlethwaite
// code does not fix it up to mirror image.
inline bool hasClosedInterval(const std::vector<int>& partner) {
    int m = static_cast<int>(partner.size());
    for (int start = 0; start < m; ++start) {
        for (int len = 2; len <= m - 2; ++len) {
            bool closed = true;
            for (int k = 0; k < len && closed; ++k) {
                int p = partner[(start + k) % m];
                int off = ((p - start) % m + m) % m;
                if (off >= len) closed = false;
            }
            if (closed) return true;
        }
    }
    return false;
}

// The Dowker-Thistlethwaite code of the closure of a braid that is a knot.
// The walk goes along the labels of braidToPd; the arc with label l ends at
// the visit with label l. The entry of an odd label is its even partner,
// negative when the odd visit passes under. prime tells whether the code
// fixes the diagram up to mirror image.
inline bool braidToDt(const BraidClosure& b, std::string& dt, bool& prime) {
    if (b.freeCircles || b.crossings.empty() || b.componentArcs.size() != 1) return false;
    // Labels along the knot (one component: any start will do).
    std::vector<int> labelOf(b.points, 0);
    int label = 0;
    for (int q = 0; labelOf[q] == 0; q = b.next[q]) labelOf[q] = ++label;
    int n = static_cast<int>(b.crossings.size());
    std::vector<int> entry(n + 1, 0);
    std::vector<int> partner(2 * n, 0);
    for (const auto& c : b.crossings) {
        int under = labelOf[c[0]];
        int over = labelOf[c[4] == 1 ? c[3] : c[1]];
        if ((under + over) % 2 == 0) return false;  // not planar: cannot happen
        int odd = under % 2 == 1 ? under : over;
        int even = under + over - odd;
        entry[(odd + 1) / 2] = odd == under ? -even : even;
        partner[under - 1] = over - 1;
        partner[over - 1] = under - 1;
    }
    dt = "[";
    for (int i = 1; i <= n; ++i) dt += (i > 1 ? "," : "") + std::to_string(entry[i]);
    dt += "]";
    prime = !hasClosedInterval(partner);
    return true;
}

}  // namespace wholeRun

#endif
