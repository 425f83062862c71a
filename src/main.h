#ifndef SORVEL_MAIN_H
#define SORVEL_MAIN_H

#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

#include "errorCodes.h"
#include "nodeList.h"
#include "rat.h"
#include "sparmat.h"

// Webs, foams and the chain complex, and the functions of homology, reports
// and the driver that work on them. The list container they are built of is
// nodeList (nodeList.h); the allocator behind operator new is in pool.h.
//
// Every object below is made on the heap, referred to by plain pointers and
// never moved; collections are linked lists, so joining webs moves whole lists
// and a walk over a list also reaches what is appended during it. No class has
// virtual functions: points and edges tell their two kinds apart by isInner.
//
// Scratch fields: copyTag, idFacet, idSingular, isBelow, isGlued, heir and
// toBeDeleted serve single operations. Between two operations:
//   - copyTag of every web edge and inner point is null (web::copy sets and
//     clears them; foam::copy relies on it);
//   - isBelow of every web edge is false (set only while horizontal
//     composition or the isomorphism test runs, on their bottom webs);
//   - heir of every facet is null;
//   - toBeDeleted of every web edge and seam is false (vertical gluing relies
//     on the last two and deletes what it marks before returning).
// The other scratch fields are reset by the operation that uses them before
// it uses them: foam::copy leaves the copyTag of the source's facets and seams
// pointing at their copies; web::copy leaves idFacet / idSingular naming the
// facets and seams of the identity foam it built (web simplification reads
// them right after the copy).

class point;
class oPoint;
class iPoint;
class edge;
class oEdge;
class iEdge;
class facet;
class web;
class foam;
class lcfoams;
class one;
class two;
class chainComplex;

typedef nodeList<edge*> boundary;          // one boundary cycle, read cyclically
typedef std::vector<std::vector<unsigned>> dimTable;  // [t-index][q-index]
typedef std::deque<std::vector<unsigned>> candidateQueue;  // (map, row, column)

class point {
public:
    bool isInner;  // false: oPoint, true: iPoint

    inline oPoint* asOPoint();
    inline iPoint* asIPoint();
};

// A boundary point of the diagram, shared by every web that ends there.
// Owned by the registry oPointIdx (the run driver empties it at the end);
// never copied, never owned by a web. number is the index in oPointIdx.
class oPoint : public point {
public:
    inline static std::vector<oPoint*> oPointIdx;
    inline static uint32_t oPointMax = 0;

    uint32_t number;
    bool hasAlreadyOccurred;  // girth count of the run driver
    bool isGlued;             // scratch of horizontal composition

    explicit oPoint(bool registered);
};

// An inner point of a web: a trivalent vertex (all three edges in: a sink, or
// all out: a source; slots in the planar cyclic order fixed by tensoring) or a
// bivalent transit point (slots 0 and 1, slot 2 null). Transit points made by
// joining webs hold the leaving edge in slot 0; those made by digon or square
// removal hold the entering edge in slot 0. Between steps the engine keeps
// none but one on each closed loop, which holds the loop's one edge in both
// slots (web::contractTransitPoints).
class iPoint : public point {
public:
    oEdge* edges[3];
    iEdge* idSingular;  // after web::copy: the identity seam over this vertex
    iPoint* copyTag;    // scratch of web::copy
    oEdge* oldEdges[3]; // saved slots, see saveEdges / restoreEdges

    iPoint();
    void saveEdges();
    void restoreEdges();
    inline bool isTransit() const;
    inline bool isIncoming() const;
    inline oEdge* otherEdge(const oEdge& e) const;
    void findGoals(iPoint** goals, std::vector<oEdge*>* paths) const;
};

// The two flags stand together so that a seam fills one 64-byte line and a
// web edge takes 48 bytes: every walk over a cycle reads isInner of each
// element.
class edge {
public:
    bool isInner;  // false: oEdge (web edge), true: iEdge (seam)
    bool toBeDeleted;
    edge* copyTag;

    inline oEdge* asOEdge();
    inline iEdge* asIEdge();
};

// An oriented web edge from points[0] to points[1]; both null for a closed
// circle edge. Owned by its web; foams between webs refer to it in their
// boundary cycles.
class oEdge : public edge {
public:
    point* points[2];
    facet* idFacet;  // after web::copy: the identity facet holding this edge
    bool isBelow;    // scratch: belongs to the bottom web of the running operation
    // Cache of the degree count: whether a strand starts with this edge, as
    // found while web::strandEpoch had the value in strandEpoch.
    mutable int8_t strandStart;
    mutable uint32_t strandEpoch;

    oEdge();
    iPoint* pointAsI(int i) { return points[i]->asIPoint(); }
    bool isCircle() const { return points[0] == nullptr && points[1] == nullptr; }
};

// A singular seam of a foam, owned by the foam. An end at a vertex of a
// boundary web is in points[0] when that vertex is a sink of the bottom web or
// a source of the top web, in points[1] otherwise; both null for a closed
// singular circle. The order of facets is part of the foam.
class iEdge : public edge {
public:
    iPoint* points[2];
    facet* facets[3];
    iEdge* heir;  // always null

    iEdge();
    bool isCircle() const { return points[0] == nullptr && points[1] == nullptr; }
};
static_assert(sizeof(iEdge) <= 64 && sizeof(oEdge) <= 48, "edges grew past their size classes");

// A facet of a foam, owned by the foam. Each boundary cycle runs over the
// bottom web's edges along their orientation, the top web's edges against it,
// and each seam from points[0] to points[1]. The web edges in a cycle are the
// webs' own objects; the seams are the foam's own.
class facet {
public:
    uint16_t dots;
    nodeList<boundary> boundaries;  // empty: a closed facet (a sphere)
    facet* copyTag;  // scratch of foam::copy
    facet* heir;     // scratch of composition and gluing

    facet();
    bool isSphere() const { return boundaries.empty(); }
    void eraseEdge(const iEdge& s);
    bool mayBePartOfIdentity() const;
    void sortOneBoundary(boundary& cycle);
    void sort();
    bool isEquivalentTo(const facet& g) const;
};

// A planar sl(3) web. Owns its inner points and edges, not the boundary points
// its edges end at. List order matters: operations walk the lists in order and
// settle ties by it. A web whose lists only borrow another web's objects is
// freed with the destructor alone.
class web {
public:
    // Counts the changes of web wiring that a foam's normal form depends on
    // (putting webs side by side); starts at 1.
    inline static uint32_t wiringEpoch = 1;
    // Counts every change of web wiring (also the passing rewiring of web
    // simplification and the wiring of fresh copies); starts at 1.
    inline static uint32_t strandEpoch = 1;
    // Advances an epoch. A counter that has run through its range stays at
    // its last value, and no mark is taken as current for that value: a mark
    // left from before the counter came round again can never pass for a
    // fresh one, the caches simply stop answering.
    static void advance(uint32_t& epoch) {
        if (epoch != UINT32_MAX) ++epoch;
    }
    static bool isCurrent(uint32_t mark, uint32_t epoch) { return mark == epoch && epoch != UINT32_MAX; }

    int16_t qShift;
    nodeList<iPoint*> points;
    nodeList<oEdge*> edges;

    web();
    void setEdgesToBelow() const;
    void setEdgesToAbove() const;
    void deleteContents();
    web* copy(foam* f) const;
    void composeWeb(web* w);
    // Joins each strand through transit points into its first edge, and each
    // closed loop into its first edge in list order through one transit
    // point. The edges taken up are marked toBeDeleted, leave the web and are
    // appended to absorbed: the caller drops them from every foam that holds
    // them (foam::dropAbsorbedEdges) and frees them (freeAbsorbedEdges),
    // which brings the toBeDeleted rule back. False when nothing changed.
    bool contractTransitPoints(std::vector<oEdge*>& absorbed);
    bool find0Gon(web** newWebs, std::vector<foam*>& toOld, std::vector<foam*>& fromOld) const;
    bool find2Gon(web** newWebs, std::vector<foam*>& toOld, std::vector<foam*>& fromOld) const;
    bool find4Gon(web** newWebs, std::vector<foam*>& toOld, std::vector<foam*>& fromOld) const;
    int findNGon(web** newWebs, std::vector<foam*>& toOld, std::vector<foam*>& fromOld) const;
};

// A dotted foam between two webs, times a coefficient. Owns its facets and
// seams; reaches its webs only through the edges of its cycles and the ends of
// its seams, so those webs must outlive it. Composition and gluing consume the
// foam given as argument.
class foam {
public:
    ratio coefficient;
    nodeList<facet*> facets;
    nodeList<iEdge*> singulars;
    // web::wiringEpoch when combination simplification last brought this foam
    // to a normal form that sorting again would keep; 0 otherwise. Every
    // change of the cycles or the facet list resets it.
    uint32_t normalEpoch = 0;
    // A hash of what isMultipleOf compares, taken by combination
    // simplification; 0: not taken since the foam last changed.
    uint32_t formHash = 0;

    foam();
    // Forgets the normal form and the hash: every change of an existing
    // foam's cycles, facets or dots calls it.
    void changed() {
        normalEpoch = 0;
        formHash = 0;
    }
    bool isInt() const { return facets.empty(); }
    void deleteContents();
    int degree() const;
    foam* dualize();
    foam* copy(bool dual);
    void composeFoam(foam* G, const web& w1, const web& w2);
    void glueFoam(foam* G);
    // Takes the web edges marked toBeDeleted out of the cycles: count of
    // them, the edges that web::contractTransitPoints took up from the
    // foam's two webs, each of which lies in one cycle.
    void dropAbsorbedEdges(size_t count);
    // glueFoam() that also follows facets of G: on return each facet in
    // track is replaced by the facet of the glued foam that holds it.
    void glueFoam(foam* G, std::vector<facet*>& track);
    void sort();
    bool isMultipleOf(const foam& g) const;
    bool dualEqualsInverse() const;
    // Whether combination simplification would drop this foam as zero by its
    // local relations (coefficient, dots, spheres, dots along seams) once
    // added[i] dots were put on facet at[i] for i < m; a facet may stand
    // more than once in at. Reads the foam only.
    bool vanishesWithDots(const facet* const* at, const int* added, size_t m) const;
};

// A linear combination of foams between the same two webs; owns its foams.
// The empty combination is zero. doGlueSS marks a map entry that still has to
// receive a crossing's saddle foam in the next composition with new webs.
class lcfoams {
public:
    nodeList<foam*> foams;
    bool doGlueSS;

    lcfoams();
    explicit lcfoams(foam* f);
    ratio sumOfCoefficients() const;
    bool isInt() const;
    bool isZero() const;
    void changeSign();
    void dualize();
    lcfoams* copyNoDualAndDeleteZero();
    // The moving counterpart of copyNoDualAndDeleteZero: this combination
    // itself, or null after freeing it when it is empty.
    lcfoams* takeAndDeleteZero();
    void deleteContents();
    void kill();
    lcfoams* copy(bool dual) const;
    void composeLcFoams(foam* f, const web& w1, const web& w2, bool del);
    void glueLcfoams(foam* f, bool dual, bool del);
    void glueLcfoams(lcfoams* o, bool dual, bool del);
    bool simplify();
    // Called right after simplify(): whether simplifying again would change
    // nothing (every term in a normal form that sorting keeps).
    bool simplifyKeeps() const;
    bool dualEqualsInverse(const web& w) const;
};

// Frees a foam, or a web, with everything it owns (lcfoams::kill does the
// same for a combination).
inline void deleteFoam(foam* f) {
    f->deleteContents();
    delete f;
}
inline void deleteWeb(web* w) {
    w->deleteContents();
    delete w;
}

bool compareBoundaries(const boundary& a, const boundary& b);
bool compareFacets(const facet* f, const facet* g);
bool areBoundariesEqual(const boundary& a, const boundary& b);

// Copy tags between a web and a web with lists of the same lengths, such as a
// copy that web::copy made (simplifyWebs.cpp). tagByPosition points the
// copyTag of each edge and inner point of w0 at the object in the same list
// position of w, which foam::copy then follows for web edges; clearCopyTags
// sets them back to null. followPointTags moves the ends of f's seams at
// tagged points to the points' tags.
void tagByPosition(const web& w0, const web& w);
void clearCopyTags(const web& w0);
void followPointTags(foam* f);

// Each term of x times each term of o, in that order, as glueLcfoams does
// without freeing o (geometry.cpp): the product with the last term of o is
// made on the term of x itself. With takeO, o is not needed afterwards: the
// products with the last term of x take o's terms themselves instead of
// copies, and o is left empty.
void glueTermByTerm(lcfoams& x, lcfoams& o, bool dual, bool takeO);

// Frees the edges that web::contractTransitPoints took up, once no foam holds
// them, and empties the list.
void freeAbsorbedEdges(std::vector<oEdge*>& absorbed);

// Whether the engine contracts the transit points of its webs after
// tensoring and after each digon or square removal. False keeps every
// transit point; tests compare the two and restore true.
inline bool contractStrands = true;

// Web simplification makes the products of a map entry with the foams of all
// new webs of a circle or a digon from the products with the first new web's
// foams (simplifyWebs.cpp). False makes every product by gluing; tests
// compare the two and restore true.
inline bool deriveSimplificationProducts = true;

// The torsion of one prime power mod: dim counts the summands Z/mod by
// bidegree, one row per space.
struct torstruct {
    dimTable dim;
    uint32_t mod;
};

// What web simplification found in a web (web::findNGon, one::oneSimplify).
constexpr int noFaceLeft = -1;  // oneSimplify: no web of the space has a face left
                                // (also the answer to a restart)
constexpr int faceNone = 0;     // findNGon: the web has no circle, digon or square
constexpr int faceCircle = 1;
constexpr int faceDigon = 2;
constexpr int faceSquare = 3;
// The number of sides of a face found, as the progress shows it: 0, 2 or 4.
constexpr int faceSides(int face) { return 2 * (face - 1); }

// One chain space. Slot i holds web i or null once it was removed; webs are
// only appended, so a web keeps its index (and its row/column in the maps).
class one {
public:
    std::vector<web*> webs;

    void eraseWeb(unsigned i);
    unsigned realSize() const;
    void deleteContents();
    int oneSimplify(two* prev, two* next, bool restart, candidateQueue* queue,
                    unsigned prevIndex, bool reducedLast);
};

// One map: row i is web i of the target space, column j web j of the source
// space; entry (i, j) holds foams from web j (bottom) to web i (top). Owns the
// lcfoams of its entries. No entry is ever left zero.
class two : public SparseMatrix<lcfoams> {
public:
    explicit two(foam* f);
    void deleteContents();
    void checkForZeroes();
    bool lcfSimplify(MatrixIterator<lcfoams>* it);
};

// The complex: map k runs from space k to space k+1; the t-degree of space k
// is k + tShift. Owns its spaces and maps. qShift stays 0: the q-degree of a
// web is its own qShift.
class chainComplex {
public:
    std::vector<one*> spaces;
    std::vector<two*> maps;
    int32_t tShift;
    int32_t qShift;

    chainComplex();
    ~chainComplex();
    void setToSmall();
    void getMinMaxQ(int& min, int& max) const;
    void deleteContents();
    void tensorPosCros(oPoint* a, oPoint* b, oPoint* c, oPoint* d);
    void tensorNegCros(oPoint* a, oPoint* b, oPoint* c, oPoint* d);
    void tensorLine(oPoint* a, oPoint* b);
    void tensor(web* X0, web* X1, foam* f);
    void composeEverything(web* W1, web* W2, foam* S);
    // Contracts the transit points of every web (web::contractTransitPoints)
    // and drops the edges taken up from every map entry.
    void contractTransitPoints();
    void composeEverything(web* w);  // declared only; never defined or called
    bool gauss(unsigned i, unsigned r, unsigned c, candidateQueue* queue, bool check);
    void computeHomology(bool rational, unsigned& QIdx, int& minQ, dimTable& homDims,
                         std::vector<torstruct>& torsion);
};

// Crossing data (the caller owns the three objects). A positive crossing: the
// arc web, the vertex web and the saddle foam from the one to the other.
void getPosTensorStuff(web** arc, web** vertex, foam** saddle, oPoint* a, oPoint* b, oPoint* c,
                       oPoint* d);
// A negative crossing: the vertex web at the bottom, the arc web at the top and
// the saddle foam between them.
void getNegTensorStuff(web** bottom, web** top, foam** saddle, oPoint* a, oPoint* b, oPoint* c,
                       oPoint* d);

// Homology and reports.
typedef long* GEN;  // PARI's own definition, repeated so PARI stays out of this header
GEN mpz2GEN(mpz_srcptr z);
void smithNormalForm(chainComplex* cc, std::vector<torstruct>& torsion, dimTable& ranks,
                     dimTable dims, dimTable idx, unsigned nSpaces, unsigned QIdx, unsigned minQ);
void printTitle();
void printHelp();
void printVVi(std::vector<std::vector<int>>& v);
unsigned printHomologyModN(unsigned nSpaces, int tShift, unsigned QIdx, int qMin, dimTable& dims);
bool isChiral(unsigned nSpaces, int tShift, unsigned QIdx, int qMin, const dimTable& dims,
              bool torsion);
void printHomology(unsigned nSpaces, int tShift, unsigned QIdx, int qMin, dimTable& homDims,
                   std::vector<torstruct> torsion, bool rational, bool reduced, bool addInfo);
void computeRasmussen(unsigned ccSpacesSize, int tShift, unsigned QIdx, dimTable homDims,
                      std::vector<unsigned>& rasCandidates, unsigned& page2RasCandidate);
int isDecomposable(unsigned ccSpacesSize, unsigned QIdx, dimTable homDims);
void printRasmussen(const std::vector<unsigned>& rasCandidates, unsigned page2RasCandidate,
                    int offset);

// Driver. mainAlgorithm runs one computation and returns its exit status
// (exitFinished, or exitRefused for a refused command line).
int mainAlgorithm(int argc, char** argv, long startTime, unsigned long& MemoryConsumption,
                  bool& displayTimeMemory);
void displayFloat(float f);
bool isIncoming(unsigned idx, unsigned type);
unsigned long getMemoryConsumption();
int minimizeWidthGreedily(std::vector<std::vector<int>>& v);
void simplifyIt(chainComplex& c, int verbosityLevel, bool markedReduced);

inline oPoint* point::asOPoint() { return static_cast<oPoint*>(this); }
inline iPoint* point::asIPoint() { return static_cast<iPoint*>(this); }
inline oEdge* edge::asOEdge() { return static_cast<oEdge*>(this); }

// Small predicates of inner points, inline for the hot walks over cycles.
inline bool iPoint::isTransit() const { return edges[0] != nullptr && edges[2] == nullptr; }
inline bool iPoint::isIncoming() const {
    return edges[0] != nullptr && edges[0]->points[1] == this;
}
inline oEdge* iPoint::otherEdge(const oEdge& e) const {
    return edges[0] == &e ? edges[1] : edges[0];
}
inline iEdge* edge::asIEdge() { return static_cast<iEdge*>(this); }

// Degree contributions, summed by foam::degree. A cycle node adds one for a
// web edge that starts at a boundary point or a vertex (each strand of the two
// boundary webs counts once, through its first edge), none for seams and
// circles; the edge keeps the answer until the wiring of any web changes.
// epoch is web::strandEpoch, read once by a walk over many cycles: the
// stores of the walk would otherwise make the compiler read it at every node.
inline int startsStrand(const edge* x, uint32_t epoch) {
    if (x->isInner) return 0;
    const oEdge* e = static_cast<const oEdge*>(x);
    if (web::isCurrent(e->strandEpoch, epoch)) return e->strandStart;
    const point* p = e->points[0];
    const int s =
        p != nullptr && (!p->isInner || !static_cast<const iPoint*>(p)->isTransit()) ? 1 : 0;
    e->strandStart = static_cast<int8_t>(s);
    e->strandEpoch = epoch;
    return s;
}

// A facet adds 2 per dot, 2 per boundary cycle, -4.
inline int facetDegree(const facet* f) {
    return 2 * static_cast<int>(f->dots) + 2 * static_cast<int>(f->boundaries.size()) - 4;
}

#endif
