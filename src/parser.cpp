// The command line, the bracket lists, the braid and planar diagram
// notations, the kink splitting and the check that a diagram is one of a link.

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <utility>

#include "optionArray.h"

namespace {

char emptyText[1] = {'\0'};

// argv[i], or an empty text where the vector holds a null pointer.
char* argument(char** argv, int i) { return argv[i] != nullptr ? argv[i] : emptyText; }

// The parse error of a text that gives no link diagram.
int diagramError() {
    std::cerr << "Error parsing the given diagram.\n";
    return parseFailed;
}

}  // namespace

// ---------------------------------------------------------------- command line

int parseCommandLine(int argc, char** argv, optionArray& opt) {
    // 1. Defaults.
    opt.verbosityLevel = 0;
    opt.displayTimeMemory = false;
    opt.reduced = false;
    opt.rational = false;
    opt.optimiseGirth = true;
    opt.addInfo = true;
    opt.redStrand = 0;

    // 2. No arguments: the title.
    if (argc <= 1 || argv == nullptr) return parseTitle;

    // 3. "-h" as the only argument: the help. Any other single argument is
    //    read below with the program's name as the keyword.
    if (argc == 2 && std::strcmp(argument(argv, 1), "-h") == 0) return parseHelp;

    // 4. Options: every argument before the keyword, left to right.
    for (int i = 1; i <= argc - 3; ++i) {
        const char* option = argument(argv, i);
        if (std::strcmp(option, "-v") == 0) {
            if (opt.verbosityLevel == 0) opt.verbosityLevel = 1;
        } else if (std::strcmp(option, "-vv") == 0) {
            opt.verbosityLevel = 2;
        } else if (std::strcmp(option, "-h") == 0) {
            std::cerr << "For help, give -h as only parameter.\n";
            return parseFailed;
        } else if (std::strcmp(option, "-t") == 0) {
            opt.displayTimeMemory = true;
        } else if (std::strcmp(option, "-q") == 0) {
            opt.rational = true;
        } else if (std::strcmp(option, "-r") == 0) {
            opt.reduced = true;
            if (i + 1 <= argc - 3) {
                opt.redStrand = segmentNumber(argument(argv, i + 1));
                if (opt.redStrand != 0) ++i;
            }
        } else if (std::strcmp(option, "-g") == 0) {
            opt.optimiseGirth = false;
        } else {
            std::cerr << "Unrecognised option \"" << option << "\".\n";
            return parseFailed;
        }
    }

    // 5. The keyword names the parser of the last argument.
    const char* keyword = argument(argv, argc - 2);
    char* cursor = argument(argv, argc - 1);
    bool parsed;
    if (std::strcmp(keyword, "braid") == 0) {
        parsed = braidNotationToVUiv(cursor, &opt.v);
    } else if (std::strcmp(keyword, "dt") == 0) {
        parsed = dtToVUiv(cursor, &opt.v);
    } else if (std::strcmp(keyword, "pd") == 0) {
        parsed = pdToVUiv(cursor, &opt.v);
    } else {
        std::cerr << "Next to last parameter has to be \"braid\", \"dt\" or \"pd\".\n";
        return parseFailed;
    }

    // 6. A text that is no diagram of the notation is a parse error.
    if (!parsed) return diagramError();

    // 7. Split the kinks; a numbering that leaves no room for the kink
    //    strands is a parse error too. Then every point must be the incoming
    //    end of one subtangle and the outgoing end of another, and the
    //    crossings must lie in the plane, or the computation would run on
    //    something that is no link diagram.
    if (!removeAllKinks(opt.v) || !isPlanarDiagram(opt.v)) return diagramError();
    return parseRun;
}

unsigned segmentNumber(const char* text) {
    // strtoll reads what atoi reads; its range is checked, so that a number
    // beyond int never wraps to a segment that exists.
    const int savedErrno = errno;
    errno = 0;
    const long long value = std::strtoll(text, nullptr, 10);
    const bool overflow = errno == ERANGE;
    errno = savedErrno;
    if (overflow || value < INT_MIN || value > INT_MAX) return noSegment;
    return static_cast<unsigned>(static_cast<int>(value));
}

// ---------------------------------------------------------------- bracket lists

bool strToUiv(char*& cursor, std::vector<int>* out, char sign) {
    // 1. An opening bracket; the cursor moves past whatever stands there.
    if (*cursor == '\0') return false;
    if (*cursor++ != '[') return false;

    // 2. An empty list.
    if (*cursor == ']') {
        ++cursor;
        return true;
    }

    // 3. Items up to the closing bracket. The magnitude is kept in 64 bits and
    //    bounded by 2^31, so that any int, and nothing else, can be appended.
    const int64_t limit = int64_t(1) << 31;
    int64_t value = 0;
    bool digitSeen = false;
    bool signSeen = false;
    auto append = [&]() {
        int64_t item = signSeen ? -value : value;
        if (item > INT_MAX) return false;
        out->push_back(static_cast<int>(item));
        return true;
    };
    while (*cursor != ']') {
        char c = *cursor;
        if (c == '\0') return false;
        if (c >= '0' && c <= '9') {
            value = value * 10 + (c - '0');
            if (value > limit) return false;
            digitSeen = true;
        } else if (c == ',' && digitSeen) {
            if (!append()) return false;
            value = 0;
            digitSeen = false;
            signSeen = false;
        } else if (sign != '\0' && c == sign && !signSeen) {
            signSeen = true;
        } else {
            return false;
        }
        ++cursor;
    }

    // 4. The closing bracket ends the last item, if it has a digit.
    if (digitSeen && !append()) return false;
    ++cursor;
    return true;
}

bool strToVUiv(char*& cursor, std::vector<std::vector<int>>* out, char sign) {
    // 1. An opening bracket.
    if (*cursor != '[') return false;
    ++cursor;

    // 2. An empty list.
    if (*cursor == ']') {
        ++cursor;
        return true;
    }

    // 3. Inner lists, separated by ",", up to the closing bracket.
    for (;;) {
        if (*cursor != '[') return false;
        out->emplace_back();
        if (!strToUiv(cursor, &out->back(), sign)) return false;
        if (*cursor == ']') {
            ++cursor;
            return true;
        }
        if (*cursor != ',' || cursor[1] != '[') return false;
        ++cursor;
    }
}

// ---------------------------------------------------------------- planar diagram

bool pdToVUiv(char*& cursor, std::vector<std::vector<int>>* out) {
    size_t first = out->size();
    if (!strToVUiv(cursor, out, '\0')) return false;

    // 1. Four labels or more, none 0.
    for (size_t k = first; k < out->size(); ++k) {
        const std::vector<int>& crossing = (*out)[k];
        if (crossing.size() < 4) return false;
        for (int label : crossing)
            if (label == 0) return false;
    }

    // 2. Labels 1-based to point numbers 0-based.
    for (size_t k = first; k < out->size(); ++k)
        for (int& label : (*out)[k]) --label;

    // 3. The action of each crossing: the strand through b and d is guessed
    //    to run one way, then corrected by where strands enter: the first
    //    number of any crossing is the incoming end of its under-strand.
    std::vector<int> entering;
    entering.reserve(out->size() - first);
    for (size_t k = first; k < out->size(); ++k) entering.push_back((*out)[k][0]);
    std::sort(entering.begin(), entering.end());
    auto entersSomewhere = [&](int p) {
        return std::binary_search(entering.begin(), entering.end(), p);
    };
    for (size_t k = first; k < out->size(); ++k) {
        std::vector<int>& crossing = (*out)[k];
        int b = crossing[1];
        int d = crossing[3];
        bool bToD = d == b + 1 || (d <= b && d != b - 1);
        int action;
        if (bToD)
            action = entersSomewhere(b) ? actionPositive : actionNegative;
        else
            action = entersSomewhere(d) ? actionNegative : actionPositive;
        crossing.push_back(action);
    }

    // 4. Every crossing has its action.
    return true;
}

// ---------------------------------------------------------------- braid word

bool braidNotationToVUiv(char*& cursor, std::vector<std::vector<int>>* out) {
    // 1. No strand position reached yet.
    std::vector<int> strandTop;
    std::vector<int> strandBottom;
    int nextPoint = 0;
    size_t first = out->size();

    // 2. One crossing per letter.
    for (; *cursor != '\0'; ++cursor) {
        char c = *cursor;
        int o;
        bool positive;
        if (c >= 'a' && c <= 'z') {
            o = c - 'a';
            positive = true;
        } else if (c >= 'A' && c <= 'Z') {
            o = c - 'A';
            positive = false;
        } else {
            return false;
        }
        if (strandTop.size() < size_t(o) + 2) {
            strandTop.resize(o + 2, -1);
            strandBottom.resize(o + 2, -1);
        }
        for (int pos = o; pos <= o + 1; ++pos) {
            if (strandTop[pos] == -1) {
                strandTop[pos] = strandBottom[pos] = nextPoint;
                ++nextPoint;
            }
        }
        int in0 = strandBottom[o];
        int in1 = strandBottom[o + 1];
        int out0 = nextPoint;
        int out1 = nextPoint + 1;
        strandBottom[o] = out0;
        strandBottom[o + 1] = out1;
        nextPoint += 2;
        if (positive)
            out->push_back({in1, out1, out0, in0, actionPositive});
        else
            out->push_back({in0, in1, out1, out0, actionNegative});
    }

    // 3. The closure, on the four points of every crossing of the word.
    int reached = 0;
    for (int bottom : strandBottom)
        if (bottom != -1) ++reached;
    for (size_t k = first; k < out->size(); ++k) {
        for (int pos = 0; pos < 4; ++pos) {
            int& w = (*out)[k][pos];
            // a. The end of each strand position is joined to its start.
            for (size_t i = 0; i < strandBottom.size(); ++i) {
                if (strandBottom[i] != -1 && strandBottom[i] == w) {
                    w = strandTop[i];
                    break;
                }
            }
            // b. Every number, joined or not, moves down over the bottom
            //    numbers below it, which no longer occur.
            int below = 0;
            for (int bottom : strandBottom)
                if (bottom != -1 && bottom < w) ++below;
            w -= below;
        }
    }
    // c. A circle for every position between that no letter reached.
    int b = nextPoint - reached;
    for (size_t i = 0; i < strandTop.size(); ++i) {
        if (strandTop[i] != -1) continue;
        out->push_back({b, b + 1, actionStrand});
        out->push_back({b + 1, b, actionStrand});
        b += 2;
    }

    // 4. The diagram is read; the cursor stands at the end of the text.
    return true;
}

// ---------------------------------------------------------------- kinks

void removeKink(std::vector<std::vector<int>>& v, int subtangleIdx, int pairStart, int& largest) {
    static const int newPosition[4] = {0, 1, 3, 0};
    int p = v[subtangleIdx][pairStart];
    ++largest;
    v.push_back({p, largest, actionStrand});
    v[subtangleIdx][newPosition[pairStart]] = largest;
}

bool removeAllKinks(std::vector<std::vector<int>>& v) {
    // 1. The largest number of the list, action codes included, at least 0.
    //    Each crossing can take four new points, which must stay
    //    diagramNumberingRoom below INT_MAX.
    int largest = 0;
    size_t crossings = 0;
    for (const std::vector<int>& s : v) {
        for (int x : s) largest = std::max(largest, x);
        if (s.size() >= 5 && isCrossingAction(s.back())) ++crossings;
    }
    if (int64_t(largest) + 4 * int64_t(crossings) > int64_t(INT_MAX) - diagramNumberingRoom)
        return false;

    // 2. The crossings present now, each pair of adjacent positions in turn.
    size_t count = v.size();
    for (size_t k = 0; k < count; ++k) {
        if (v[k].size() < 5 || !isCrossingAction(v[k].back())) continue;
        for (int pairStart = 0; pairStart < 4; ++pairStart) {
            if (v[k][pairStart] == v[k][(pairStart + 1) % 4])
                removeKink(v, static_cast<int>(k), pairStart, largest);
        }
    }

    // 3. Strands, and the strands just added, are left alone.
    return true;
}

// ---------------------------------------------------------------- consistency

bool isConsistentDiagram(const std::vector<std::vector<int>>& v) {
    std::vector<int> incoming;
    std::vector<int> outgoing;
    for (const std::vector<int>& s : v) {
        if (s.empty()) return false;
        int action = s.back();
        size_t points = s.size() - 1;
        if (isCrossingAction(action)) {
            if (points != 4) return false;
        } else if (action == actionStrand) {
            if (points != 2) return false;
        } else {
            return false;
        }
        for (size_t pos = 0; pos < points; ++pos)
            (isIncomingPosition(action, pos) ? incoming : outgoing).push_back(s[pos]);
    }
    std::sort(incoming.begin(), incoming.end());
    std::sort(outgoing.begin(), outgoing.end());
    if (std::adjacent_find(incoming.begin(), incoming.end()) != incoming.end()) return false;
    // Point numbers stay below twice the number of points: the tables that the
    // run indexes by point number (the boundary-point registry among them)
    // must not grow with the size of a label.
    if (!incoming.empty() && incoming.back() >= 0 &&
        static_cast<size_t>(incoming.back()) >= 2 * incoming.size())
        return false;
    return incoming == outgoing;
}

bool isPlanarDiagram(const std::vector<std::vector<int>>& v) {
    if (!isConsistentDiagram(v)) return false;

    // The point numbers, and where each one enters and leaves a subtangle.
    std::vector<int> points;
    for (const std::vector<int>& s : v)
        for (size_t k = 0; k + 1 < s.size(); ++k) points.push_back(s[k]);
    std::sort(points.begin(), points.end());
    points.erase(std::unique(points.begin(), points.end()), points.end());
    auto indexOf = [&](int p) {
        return static_cast<size_t>(std::lower_bound(points.begin(), points.end(), p) -
                                   points.begin());
    };
    std::vector<std::pair<size_t, size_t>> entersAt(points.size());
    std::vector<std::pair<size_t, size_t>> leavesAt(points.size());
    std::vector<size_t> crossingOf(v.size(), SIZE_MAX);
    size_t crossings = 0;
    for (size_t k = 0; k < v.size(); ++k) {
        const std::vector<int>& s = v[k];
        if (isCrossingAction(s.back())) crossingOf[k] = crossings++;
        for (size_t pos = 0; pos + 1 < s.size(); ++pos)
            (isIncomingPosition(s.back(), pos) ? entersAt : leavesAt)[indexOf(s[pos])] = {k, pos};
    }

    // The crossing end at the other end of the edge that leaves (or enters)
    // a crossing at pos, through any strands between.
    auto otherEnd = [&](size_t k, size_t pos) {
        std::pair<size_t, size_t> end{k, pos};
        bool forward = !isIncomingPosition(v[k].back(), pos);
        for (size_t steps = 0; steps <= v.size(); ++steps) {
            const std::vector<int>& s = v[end.first];
            int p = s[end.second];
            end = forward ? entersAt[indexOf(p)] : leavesAt[indexOf(p)];
            if (crossingOf[end.first] != SIZE_MAX) return end;
            end.second = forward ? 1 : 0;
        }
        return std::pair<size_t, size_t>{SIZE_MAX, 0};
    };

    // Faces: the orbits of "along the edge, then on to the next position";
    // parts: the connected groups of crossings.
    std::vector<size_t> part(crossings);
    for (size_t c = 0; c < crossings; ++c) part[c] = c;
    auto root = [&](size_t c) {
        while (part[c] != c) c = part[c] = part[part[c]];
        return c;
    };
    std::vector<bool> seen(4 * crossings, false);
    size_t faces = 0;
    for (size_t k = 0; k < v.size(); ++k) {
        if (crossingOf[k] == SIZE_MAX) continue;
        for (size_t pos = 0; pos < 4; ++pos) {
            if (seen[4 * crossingOf[k] + pos]) continue;
            ++faces;
            std::pair<size_t, size_t> dart{k, pos};
            while (!seen[4 * crossingOf[dart.first] + dart.second]) {
                seen[4 * crossingOf[dart.first] + dart.second] = true;
                std::pair<size_t, size_t> end = otherEnd(dart.first, dart.second);
                if (end.first == SIZE_MAX) return false;
                part[root(crossingOf[dart.first])] = root(crossingOf[end.first]);
                dart = {end.first, (end.second + 1) % 4};
            }
        }
    }
    size_t parts = 0;
    for (size_t c = 0; c < crossings; ++c)
        if (root(c) == c) ++parts;
    return faces == crossings + 2 * parts;
}
