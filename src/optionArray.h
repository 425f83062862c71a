#ifndef SORVEL_OPTIONARRAY_H
#define SORVEL_OPTIONARRAY_H

#include <climits>
#include <cstddef>
#include <vector>

// The command line and the three diagram notations.
//
// A diagram is a list of subtangles in "modified pd notation": each subtangle
// is the 0-based point numbers of one crossing or strand followed by its
// action code, always the last element:
//   [a, b, c, d, 1]  positive crossing, incoming at a and d (a to c, d to b)
//   [a, b, c, d, 2]  negative crossing, incoming at a and b (a to c, b to d)
//   [a, b, 3]        strand from a to b
//   [a, b, 6]        marked strand of reduced homology (added by the driver)
// A crossing lists its points counterclockwise, beginning with the incoming
// end of the strand that passes under; that strand leaves at position 2.

// The action codes.
constexpr int actionPositive = 1;  // positive crossing
constexpr int actionNegative = 2;  // negative crossing
constexpr int actionStrand = 3;    // strand
constexpr int actionMarked = 6;    // the marked strand of reduced homology

inline bool isCrossingAction(int action) {
    return action == actionPositive || action == actionNegative;
}

// Whether position pos of a crossing or strand with the given action is the
// incoming end of a strand: 0 and 3 of a positive crossing, 0 and 1 of a
// negative crossing, 0 of a strand.
inline bool isIncomingPosition(int action, size_t pos) {
    return pos == 0 || (action == actionPositive && pos == 3) ||
           (action == actionNegative && pos == 1);
}

// The parsed options and the diagram.
class optionArray {
public:
    unsigned int verbosityLevel;  // 0; "-v" 1, "-vv" 2
    bool displayTimeMemory;       // "-t"
    bool reduced;                 // "-r"
    bool rational;                // "-q"
    bool optimiseGirth;           // cleared by "-g"
    bool addInfo;                 // no option changes it
    unsigned int redStrand;       // 1-based segment after "-r"; 0: none given;
                                  // noSegment for a number beyond int
    std::vector<std::vector<int>> v;  // the subtangles

    // Only v is created here; parseCommandLine writes every other field
    // before it looks at any argument.
    optionArray() : v() {}
};

// The results of parseCommandLine.
constexpr int parseTitle = 0;   // no arguments: the title
constexpr int parseHelp = 1;    // "-h" alone: the help
constexpr int parseFailed = 2;  // an error, already written to standard error
constexpr int parseRun = 3;     // opt holds the options and the diagram, kinks split

// Reads the command line into opt and tells what the run is to do.
int parseCommandLine(int argc, char** argv, optionArray& opt);

// The number after "-r" as atoi reads it (leading blanks, an optional sign,
// the digits; the rest is ignored), a negative one held modulo 2^32. A value
// outside the range of int, for which atoi is undefined, gives noSegment.
unsigned segmentNumber(const char* text);

// redStrand for a number beyond the range of int: larger than the number of
// segments of any diagram, so that the run refuses it with the segment message.
constexpr unsigned noSegment = UINT_MAX;

// The exit statuses of the process.
constexpr int exitFinished = 0;  // a finished run, the title, the help
constexpr int exitFailed = 1;    // a thrown code, exhausted memory
constexpr int exitRefused = 2;   // a refused command line: an option or notation
                                 // error, or a segment that cannot be marked

// The exit status of a run that ends with the command line, for the results
// parseTitle, parseHelp and parseFailed.
inline int commandLineStatus(int parseResult) {
    return parseResult == parseFailed ? exitRefused : exitFinished;
}

// ---------------------------------------------------------------- notations
// Every reader advances the cursor over what it has read and appends to its
// output; on false the cursor stands where reading stopped and what was
// appended stays there.

// One bracketed list of numbers, e.g. "[1,-2,3]". sign is the character that
// marks a negative number anywhere in an item, or '\0' when none is allowed.
// A number outside the range of int fails.
bool strToUiv(char*& cursor, std::vector<int>* out, char sign);

// A bracketed list of bracketed lists, e.g. "[[1,2],[3]]", one vector each.
bool strToVUiv(char*& cursor, std::vector<std::vector<int>>* out, char sign);

// A planar diagram code "[[a,b,c,d],...]" (1-based labels) to crossings of
// action 1 or 2, with the orientation of the over-strand guessed and
// corrected. Labels beyond the fourth stay in front of the action code.
bool pdToVUiv(char*& cursor, std::vector<std::vector<int>>* out);

// A braid word (lower case: positive generator, upper case: its inverse) to
// the crossings of the braid and its closure.
bool braidNotationToVUiv(char*& cursor, std::vector<std::vector<int>>* out);

// A Dowker-Thistlethwaite code "[4,-6,2]" of a knot, realised as signed
// crossings by a walk over the regions of the plane.
bool dtToVUiv(char*& cursor, std::vector<std::vector<int>>* out);

// ---------------------------------------------------------------- kinks

// Splits the kink at positions (pairStart, pairStart + 1 mod 4) of crossing
// subtangleIdx: appends the strand [p, largest + 1, 3] and puts the new point
// at the pair's incoming position (0, 1, 3, 0 for pairStart 0, 1, 2, 3).
// largest must be below INT_MAX; it is raised by one.
void removeKink(std::vector<std::vector<int>>& v, int subtangleIdx, int pairStart, int& largest);

// Splits every kink of the crossings of v; new points are numbered upward
// from one above the largest element of v (action codes included). Returns
// false, leaving v unchanged, when the new numbers would come closer than
// diagramNumberingRoom to INT_MAX.
bool removeAllKinks(std::vector<std::vector<int>>& v);

// Point numbers stay at least this far below INT_MAX after the kink
// splitting, so that the driver's cut of a segment and its count of segments
// (each one more) stay within int.
const int diagramNumberingRoom = 4;

// Whether v is the diagram of a link: every crossing has four points and
// action 1 or 2, every strand two points and action 3, and every point number
// is the incoming end of exactly one subtangle and the outgoing end of exactly
// one other.
bool isConsistentDiagram(const std::vector<std::vector<int>>& v);

// Whether v is consistent and its crossings, read with their points in one
// rotational sense and joined along the strands, form a planar map: each
// connected part of n crossings bounds n + 2 faces. A code with crossings of
// both senses, or of a virtual knot, fails.
bool isPlanarDiagram(const std::vector<std::vector<int>>& v);

// ---------------------------------------------------------------- DT realisation

// Node of a singly linked list (or ring) of unsigned numbers. A failed
// allocation of a node writes "Error allocating memory for new
// UnsignedIntList.\n" to standard error and ends the process with status 1.
struct UnsignedIntList_ {
    unsigned value;
    UnsignedIntList_* next;
};

UnsignedIntList_* emptyUnsignedIntList();  // value 0, null link
UnsignedIntList_* newUnsignedIntList(unsigned value);  // null link
// Appends a node at the null link reached from *head (a null *head gets it).
void addToUnsignedIntList(UnsignedIntList_** head, unsigned value);
// Inserts a node directly after node and returns it.
UnsignedIntList_* insertAfterUnsignedIntList(UnsignedIntList_* node, unsigned value);
// Frees a list, or a ring from any of its nodes.
void deleteUnsignedIntList(UnsignedIntList_* list);

// The side argument of dtSigns for a call after a first visit.
const unsigned noSide = UINT_MAX;

// One handled position of the walk, as recorded for inspection: the sides
// (a, b) through which the crossing was closed (noSide for a first visit),
// whether this is the second try of an open choice, and the state afterwards.
struct dtWalkStep {
    unsigned position;
    unsigned a;
    unsigned b;
    bool isRetry;
    std::vector<unsigned> ring;  // the ring read from the cursor
    unsigned currentRegion;
    unsigned nextRegion;
};

// The walk from the visit at position on (first visits, closings, open
// choices with their backtracking), kept in a loop with an explicit stack of
// open choices. Takes over the ring at cursor and frees it, and every copy,
// before it returns; true when the walk reaches its end. sideRegion ends in
// the state of the last path. trace, when given, receives every handled
// position in the order of the search.
bool secondPart(UnsignedIntList_* cursor, unsigned* sideRegion, unsigned position,
                unsigned currentRegion, unsigned nextRegion, const unsigned* crossingOfPos,
                const std::vector<bool>& isNegativeEntry, std::vector<bool>& isNegativeCrossing,
                unsigned n, unsigned* partnerPos, std::vector<dtWalkStep>* trace = nullptr);

// Closes the crossing of position - 1 through sides a and b unless they are
// noSide, then goes on with the walk at position (true at position 2n).
// Takes over the ring like secondPart.
bool dtSigns(UnsignedIntList_* cursor, unsigned* sideRegion, unsigned position, unsigned a,
             unsigned b, unsigned currentRegion, unsigned nextRegion,
             const unsigned* crossingOfPos, const std::vector<bool>& isNegativeEntry,
             std::vector<bool>& isNegativeCrossing, unsigned n, unsigned* partnerPos,
             std::vector<dtWalkStep>* trace = nullptr);

// The bit of the crossing closed at position - 1 through side:
// ((side + position) mod 2) XOR isNegativeEntry of that crossing. The ring is
// not read. position 0 names no crossing and gives false.
bool signIt(UnsignedIntList_* ring, unsigned side, const unsigned* crossingOfPos,
            unsigned position, const std::vector<bool>& isNegativeEntry);

#endif
