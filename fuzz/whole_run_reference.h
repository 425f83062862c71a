/*
 * Turns test data with one JSON object per line into entries and regroups them by knot name.
 * loadReference gives each line to its own JsonLine, which moves a single position forward through
 * the text and fills a ReferenceEntry; a line that does not read is dropped without notice.
 * referenceKnots then folds the entries that share a name into one ReferenceKnot, with options
 * taken from the leading arguments and notation and code from the last two. Only knots with both
 * codes reach the result, in order of first appearance.
 */
#ifndef SORVEL_FUZZ_WHOLE_RUN_REFERENCE_H
#define SORVEL_FUZZ_WHOLE_RUN_REFERENCE_H

// The reference data of tests/data/*.jsonl: a reader of its lines, and the
// knots of the table with both their codes and their expected blocks.

#include <algorithm>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace wholeRun {

struct ReferenceEntry {
    std::string name;
    std::vector<std::string> args;
    std::vector<std::string> expect;
    std::vector<std::string> mirror;
};

// Reader for the flat objects of tests/data/*.jsonl: string values and
// arrays of strings, no escapes.
class JsonLine {
public:
    explicit JsonLine(const std::string& s) : s_(s) {}
    // A key outside the four known ones is still parsed, then dropped. When this returns false, e
    // may already be partly filled. An empty object fails, because a key must follow the brace.
    bool read(ReferenceEntry& e) {
        if (!expect('{')) return false;
        for (;;) {
            std::string key;
            if (!readString(key) || !expect(':')) return false;
            blanks();
            if (pos_ < s_.size() && s_[pos_] == '[') {
                std::vector<std::string> list;
                if (!readList(list)) return false;
                if (key == "args")
                    e.args = list;
                else if (key == "expect")
                    e.expect = list;
                else if (key == "mirror")
                    e.mirror = list;
            } else {
                std::string value;
                if (!readString(value)) return false;
                if (key == "name") e.name = value;
            }
            if (expect(',')) continue;
            return expect('}');
        }
    }

private:
    // Held by reference, so the string given to the constructor must outlive the reader.
    const std::string& s_;
    size_t pos_ = 0;
    void blanks() {
        while (pos_ < s_.size() && (s_[pos_] == ' ' || s_[pos_] == '\t')) ++pos_;
    }
    // Moves past c only on a match, so after a failed test for a comma the same place can be
    // tested for the closing bracket.
    bool expect(char c) {
        blanks();
        if (pos_ >= s_.size() || s_[pos_] != c) return false;
        ++pos_;
        return true;
    }
    bool readString(std::string& out) {
        if (!expect('"')) return false;
        size_t end = s_.find('"', pos_);
        if (end == std::string::npos) return false;
        out = s_.substr(pos_, end - pos_);
        pos_ = end + 1;
        return true;
    }
    bool readList(std::vector<std::string>& out) {
        if (!expect('[')) return false;
        blanks();
        // The loop below demands a string first, so an empty list has to end here.
        if (pos_ < s_.size() && s_[pos_] == ']') {
            ++pos_;
            return true;
        }
        for (;;) {
            std::string item;
            if (!readString(item)) return false;
            out.push_back(item);
            if (expect(',')) continue;
            return expect(']');
        }
    }
};

inline std::vector<ReferenceEntry> loadReference(const std::string& file) {
    std::vector<ReferenceEntry> entries;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        ReferenceEntry e;
        JsonLine reader(line);
        if (!line.empty() && reader.read(e)) entries.push_back(e);
    }
    return entries;
}

// One knot of the table: its two codes and the expected block for each
// choice of -q and -r (index 2 x reduced + rational), by notation.
struct ReferenceKnot {
    std::string name;
    std::string pd, dt;
    int crossings = 0;
    std::vector<std::string> pdExpect[4], dtExpect[4];
};

inline std::vector<ReferenceKnot> referenceKnots(const std::vector<ReferenceEntry>& entries) {
    std::map<std::string, ReferenceKnot> byName;
    std::vector<std::string> order;
    for (const ReferenceEntry& e : entries) {
        // With fewer than two arguments the unsigned size() - 2 below would wrap around.
        if (e.args.size() < 2) continue;
        bool rational = false, reduced = false, other = false;
        for (size_t i = 0; i + 2 < e.args.size(); ++i) {
            if (e.args[i] == "-q")
                rational = true;
            else if (e.args[i] == "-r")
                reduced = true;
            else
                other = true;
        }
        const std::string& notation = e.args[e.args.size() - 2];
        if (other || (notation != "pd" && notation != "dt")) continue;
        if (!byName.count(e.name)) order.push_back(e.name);
        ReferenceKnot& k = byName[e.name];
        k.name = e.name;
        // The flags count as 0 or 1: neither gives 0, -q alone 1, -r alone 2, both 3.
        int idx = 2 * reduced + rational;
        if (notation == "pd") {
            k.pd = e.args.back();
            k.pdExpect[idx] = e.expect;
        } else {
            k.dt = e.args.back();
            k.dtExpect[idx] = e.expect;
        }
    }
    std::vector<ReferenceKnot> knots;
    for (const std::string& n : order) {
        ReferenceKnot& k = byName[n];
        // Entries are one more than commas unless the list is empty: "[4,6,2]" has 2 commas and
        // gives 3, "[]" gives 0.
        k.crossings = static_cast<int>(std::count(k.dt.begin(), k.dt.end(), ',') + (k.dt.size() > 2));
        if (!k.pd.empty() && !k.dt.empty()) knots.push_back(k);
    }
    return knots;
}

}  // namespace wholeRun

#endif
