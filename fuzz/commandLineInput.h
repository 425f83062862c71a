#ifndef SORVEL_FUZZ_COMMANDLINEINPUT_H
#define SORVEL_FUZZ_COMMANDLINEINPUT_H

// Turns arbitrary bytes into a command line, runs parseCommandLine on it and
// checks what it answers, the options read and the exit status that a run
// ending there gets. Shared by the fuzz target and the unit tests.
//
// Byte 0 chooses the form: a multiple of 4 splits the other bytes at NUL
// into free arguments; otherwise the keyword is braid, pd or dt, byte 1
// chooses options ("-v", "-vv", "-t", "-q", "-g", "-r", "-r" with the number
// byte 2 as a signed char, "-h"), and the bytes from 3 on are the diagram.

#include <climits>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "input_dtHelpers.h"
#include "input_helpers.h"
#include "optionArray.h"
#include "whole_run_oracle.h"

namespace commandLineFuzz {

inline std::vector<std::string> decode(const uint8_t* data, size_t size) {
    std::vector<std::string> args{"sorvel"};
    if (size == 0) return args;
    if (data[0] % 4 == 0) {
        std::string piece;
        for (size_t k = 1; k < size; ++k) {
            if (data[k] == 0) {
                args.push_back(piece);
                piece.clear();
            } else {
                piece.push_back(static_cast<char>(data[k]));
            }
        }
        if (size > 1) args.push_back(piece);
        return args;
    }
    static const char* const options[] = {"-v", "-vv", "-t", "-q", "-g", "-r"};
    uint8_t chosen = size > 1 ? data[1] : 0;
    for (int bit = 0; bit < 6; ++bit)
        if (chosen & (1u << bit)) args.push_back(options[bit]);
    if (chosen & 0x40) {
        args.push_back("-r");
        args.push_back(std::to_string(static_cast<int>(static_cast<int8_t>(size > 2 ? data[2] : 0))));
    }
    if (chosen & 0x80) args.push_back("-h");
    static const char* const keywords[] = {"braid", "pd", "dt"};
    args.push_back(keywords[data[0] % 4 - 1]);
    std::string text;
    for (size_t k = 3; k < size && data[k] != 0; ++k) text.push_back(static_cast<char>(data[k]));
    args.push_back(text);
    return args;
}

// Runs one command line; empty when every check holds, else what failed.
// diagrams, when given, counts the command lines read as diagrams.
inline std::string check(const std::vector<std::string>& args, int* diagrams = nullptr) {
    inputTest::argvCopy argv(args);
    int argc = argv.argc();

    optionArray opt;
    int code;
    std::string errors;
    {
        inputTest::cerrCapture capture;
        code = parseCommandLine(argc, argv.argv(), opt);
        errors = capture.text();
    }

    // A run that ends with its command line ends with status 0 after the
    // title or the help and with status 2 after a refusal.
    if (code == parseTitle || code == parseHelp || code == parseFailed) {
        const int status = commandLineStatus(code);
        if (status != (code == parseFailed ? 2 : 0))
            return "result " + std::to_string(code) + " with exit status " + std::to_string(status);
    }

    const std::string parseMessage = "Error parsing the given diagram.\n";
    if (code == 0) return argc == 1 && errors.empty() ? "" : "result 0";
    if (code == 1) return argc == 2 && args[1] == "-h" && errors.empty() ? "" : "result 1";
    if (code == 2) {
        bool known = errors == "For help, give -h as only parameter.\n" ||
                     errors == "Next to last parameter has to be \"braid\", \"dt\" or \"pd\".\n" ||
                     errors == parseMessage;
        const std::string prefix = "Unrecognised option \"";
        const std::string suffix = "\".\n";
        if (!known && errors.size() >= prefix.size() + suffix.size() &&
            errors.compare(0, prefix.size(), prefix) == 0 &&
            errors.compare(errors.size() - suffix.size(), suffix.size(), suffix) == 0)
            known = true;
        if (!known) return "unknown message: " + errors;
    } else if (code == 3) {
        if (diagrams != nullptr) ++*diagrams;
        if (!errors.empty()) return "result 3 with a message";
        if (!isConsistentDiagram(opt.v)) return "result 3 with no link diagram";
        if (!isPlanarDiagram(opt.v)) return "result 3 with a diagram that is not planar";
        if (!inputTest::hasNoKink(opt.v)) return "result 3 with a kink";
        // The segment number: the last one that "-r" took, read from its
        // digits; beyond the range of int no segment.
        unsigned segment = 0;
        for (int i = 1; i <= argc - 3; ++i) {
            if (args[i] != "-r" || i + 1 > argc - 3) continue;
            const unsigned value = wholeRun::segmentValue(args[i + 1]);
            if (value != 0) {
                segment = value;
                ++i;
            }
        }
        if (opt.redStrand != segment) return "segment number " + std::to_string(opt.redStrand);
        for (const std::vector<int>& s : opt.v)
            for (size_t k = 0; k + 1 < s.size(); ++k)
                if (s[k] < 0 || s[k] > INT_MAX - diagramNumberingRoom) return "point out of range";
    } else {
        return "result " + std::to_string(code);
    }

    // A braid word or a DT code that its reader accepts is always a link
    // diagram, and an accepted DT code is a planar one.
    const std::string& keyword = args[argc - 2];
    if (argc >= 3 && (keyword == "braid" || keyword == "dt")) {
        inputTest::diagram v;
        bool read = inputTest::readText(keyword == "braid" ? braidNotationToVUiv : dtToVUiv,
                                        args[argc - 1], v);
        if (read && errors == parseMessage) return "accepted " + keyword + " refused";
        if (read && keyword == "dt" && !v.empty() && inputTest::faceCount(v) != v.size() + 2)
            return "dt realisation not planar";
    }
    return "";
}

}  // namespace commandLineFuzz

#endif
