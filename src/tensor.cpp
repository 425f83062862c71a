// Tensoring the complex with one crossing or one strand: the two resolution
// webs of a crossing and the saddle foam between them, the strand web, and
// the tensor product of the complex with a two-web complex.
//
// Slot order of trivalent vertices: every trivalent vertex of the system is
// made here or copied from one made here. The sink holds the edges from the
// crossing's first point, from its fourth point and from the source; the
// source holds the edges to the second point, to the third point and to the
// sink. With the four points given in one rotational sense around every
// crossing, the source's slots run in that sense and the sink's in the
// opposite one; square removal and the identity foams rely on it.

#include <initializer_list>
#include <utility>
#include <vector>

#include "main.h"

namespace {

oEdge* newEdge(point* from, point* to) {
    oEdge* e = new oEdge();
    e->points[0] = from;
    e->points[1] = to;
    return e;
}

void freeFoams(std::vector<foam*>& foams) {
    for (foam* f : foams) deleteFoam(f);
    foams.clear();
}

// A web and the copy that web::copy made of it: their edge and point lists
// correspond position by position.
typedef std::vector<std::pair<const web*, const web*>> webCopies;

// Tags every web of the lists with its copy (tagByPosition), and clears the
// tags again when it goes.
class copyTags {
public:
    explicit copyTags(std::initializer_list<const webCopies*> lists) : lists_(lists) {
        for (const webCopies* l : lists_)
            for (const auto& wc : *l) tagByPosition(*wc.first, *wc.second);
    }
    ~copyTags() {
        for (const webCopies* l : lists_)
            for (const auto& wc : *l) clearCopyTags(*wc.first);
    }
    copyTags(const copyTags&) = delete;
    copyTags& operator=(const copyTags&) = delete;

private:
    std::vector<const webCopies*> lists_;
};

// With copyTags in place: L carried over to the copies of its webs. Gluing
// the identity foams of the copies on both sides gives the same foams; the
// copy only follows the tags, for web edges in the cycles and then for the
// ends of seams.
lcfoams* copyToCopies(const lcfoams& L) {
    lcfoams* c = new lcfoams();
    for (foam* f : L.foams) {
        foam* g = f->copy(false);
        followPointTags(g);
        c->foams.push_back(g);
    }
    return c;
}

}  // namespace

// ---------------------------------------------------------------- crossing data

// The positive crossing with points a, b, c, d (incoming at a and d): the arc
// web (a -> b, d -> c, qShift -2), the vertex web (sink p, source q, qShift -3)
// and the saddle foam from the arc web up to the vertex web, of degree 1.
void getPosTensorStuff(web** arc, web** vertex, foam** saddle, oPoint* a, oPoint* b, oPoint* c,
                       oPoint* d) {
    // The arc web: e1 = a -> b, e2 = d -> c.
    web* A = new web();
    A->qShift = -2;
    oEdge* e1 = newEdge(a, b);
    oEdge* e2 = newEdge(d, c);
    A->edges.push_back(e1);
    A->edges.push_back(e2);

    // The vertex web: sink p, source q and the five edges.
    web* V = new web();
    V->qShift = -3;
    iPoint* p = new iPoint();
    iPoint* q = new iPoint();
    V->points.push_back(p);
    V->points.push_back(q);
    oEdge* E1 = newEdge(a, p);
    oEdge* E2 = newEdge(d, p);
    oEdge* E3 = newEdge(q, p);
    oEdge* E4 = newEdge(q, c);
    oEdge* E5 = newEdge(q, b);
    for (oEdge* e : {E1, E2, E3, E4, E5}) V->edges.push_back(e);
    // Sink: from a, from d, from the source. Source: to b, to c, to the sink.
    p->edges[0] = E1;
    p->edges[1] = E2;
    p->edges[2] = E3;
    q->edges[0] = E5;
    q->edges[1] = E4;
    q->edges[2] = E3;

    // The saddle: one seam from the source down to the sink of the top web,
    // between the sheet through a and b, the disc under the middle edge and
    // the sheet through d and c.
    foam* S = new foam();
    S->coefficient = ratio(1);
    iEdge* s = new iEdge();
    s->points[0] = q;
    s->points[1] = p;
    facet* F1 = new facet();
    facet* F2 = new facet();
    facet* F3 = new facet();
    F1->boundaries.push_back(boundary{e1, E5, s, E1});
    F2->boundaries.push_back(boundary{E3, s});
    F3->boundaries.push_back(boundary{e2, E4, s, E2});
    s->facets[0] = F1;
    s->facets[1] = F2;
    s->facets[2] = F3;
    S->singulars.push_back(s);
    S->facets.push_back(F1);
    S->facets.push_back(F2);
    S->facets.push_back(F3);

    *arc = A;
    *vertex = V;
    *saddle = S;
}

// The negative crossing with points a, b, c, d (incoming at a and b), as the
// two-web complex that tensoring takes: bottom is the vertex web (qShift +3),
// top the arc web (b -> c, a -> d, qShift +2), and the saddle foam turned
// upside down between them. It is the positive crossing data for b, c, d, a
// with the webs exchanged and both shifts negated.
void getNegTensorStuff(web** bottom, web** top, foam** saddle, oPoint* a, oPoint* b, oPoint* c,
                       oPoint* d) {
    // 1. The positive data for the points turned by one.
    web* arc;
    web* vertex;
    getPosTensorStuff(&arc, &vertex, saddle, b, c, d, a);
    // 2. The vertex web comes first; both shifts negated.
    vertex->qShift = -vertex->qShift;
    arc->qShift = -arc->qShift;
    *bottom = vertex;
    *top = arc;
    // 3. The saddle turned upside down, in place.
    (*saddle)->dualize();
}

// ---------------------------------------------------------------- crossings and strands

void chainComplex::tensorPosCros(oPoint* a, oPoint* b, oPoint* c, oPoint* d) {
    // 1. The crossing data.
    web* arc;
    web* vertex;
    foam* saddle;
    getPosTensorStuff(&arc, &vertex, &saddle, a, b, c, d);
    // 2. The tensor product with arc web -> vertex web.
    tensor(arc, vertex, saddle);
    // 3. The data was only copied.
    deleteWeb(arc);
    deleteWeb(vertex);
    deleteFoam(saddle);
}

void chainComplex::tensorNegCros(oPoint* a, oPoint* b, oPoint* c, oPoint* d) {
    // 1.-3. The crossing data: vertex web -> arc web with the dual saddle.
    web* vertex;
    web* arc;
    foam* saddle;
    getNegTensorStuff(&vertex, &arc, &saddle, a, b, c, d);
    // 4. The tensor product with vertex web -> arc web.
    tensor(vertex, arc, saddle);
    // 5. The vertex web sits in degree -1.
    tShift -= 1;
    // 6. The data was only copied.
    deleteWeb(vertex);
    deleteWeb(arc);
    deleteFoam(saddle);
}

void chainComplex::tensorLine(oPoint* a, oPoint* b) {
    // 1. The strand web: one edge a -> b.
    web* strand = new web();
    strand->edges.push_back(newEdge(a, b));
    // 2. Every web gets a copy of the strand, every entry its identity.
    composeEverything(strand, strand, nullptr);
    // 3. The strand was only copied.
    deleteWeb(strand);
}

// ---------------------------------------------------------------- tensor product

// The complex tensored with X0 -> X1 (foam f): space k keeps its webs (for
// web x X0) and gets a copy of every web of space k-1 appended (for x X1);
// map k keeps d x id, gains id x f from each web of space k to its copy
// (marked doGlueSS) and -(d x id) between the copies. composeEverything then
// puts X0 or X1 beside every web and glues f into the marked entries.
void chainComplex::tensor(web* X0, web* X1, foam* f) {
    // The foams made here live on through the whole simplification that
    // follows; taking free objects in address order keeps each one close
    // together in memory, which the many walks over it repay.
    sorvelPool::tidy();
    // 1. New map from the last space, with the columns of its null slots deleted.
    const unsigned s = spaces.size() - 1;
    two* last = new two(nullptr);
    maps.push_back(last);
    one* top = spaces[s];
    const unsigned n = top->webs.size();
    last->resize(0, n);
    for (unsigned i = 0; i < n; ++i)
        if (top->webs[i] == nullptr) last->eraseCol(i, nullptr);

    // 2. New, empty last space.
    spaces.push_back(new one());

    // 3. Passes from the top space down.
    // Identity foams of the previous pass (of the target's webs) and of this
    // pass (of the source's webs), in the order of the non-null slots.
    std::vector<foam*> prevFoams;
    std::vector<foam*> curFoams;
    // The same webs with their copies.
    webCopies prevCopies;
    webCopies curCopies;
    for (unsigned T = s + 1; T >= 1; --T) {
        one* target = spaces[T];
        one* source = spaces[T - 1];
        two* cur = maps[T - 1];
        two* next = T < maps.size() ? maps[T] : nullptr;
        // Foams from two passes back are no longer needed.
        freeFoams(prevFoams);
        prevFoams.swap(curFoams);
        prevCopies.swap(curCopies);
        curCopies.clear();

        // 3.1. Where the copies of the target's webs begin in space T+1.
        uint32_t R = 0;
        if (next != nullptr) R = next->rowsSize() - target->realSize();

        // 3.2. Copies of the source's webs, appended to the target.
        for (web* x : source->webs) {
            if (x == nullptr) continue;
            foam* id = new foam();
            curFoams.push_back(id);
            web* c = x->copy(id);
            target->webs.push_back(c);
            curCopies.emplace_back(x, c);
        }

        // 3.3. Where the new rows of cur begin, and the number of copies.
        const uint32_t K = cur->rowsSize();
        const uint32_t k = cur->undeletedCols();

        // 3.4. -(d x id) between the copies, in the new columns of next:
        //      each entry composed with the identity foams of the copies of
        //      its two webs, which is the entry carried over to the copies.
        if (next != nullptr) {
            const uint32_t C = next->colsSize();
            next->addCols(k);
            copyTags tags{&prevCopies, &curCopies};
            for (MatrixIterator<lcfoams> it = cur->begin(true); it.matrix != nullptr;
                 it.step(true)) {
                const uint32_t i = it.undeletedRowIdx;
                const uint32_t j = it.undeletedColIdx;
                // Positions past the webs would break the map's shape.
                if (i >= prevFoams.size() || j >= curFoams.size()) throw errTensorEntryOutside;
                lcfoams* L = copyToCopies(*it.entryIt->value);
                L->changeSign();
                next->set(R + i, C + j, L, true);
            }
        }

        // 3.5. id x f from each web of the source to its copy, marked for
        //      the saddle.
        cur->addRows(source->realSize());
        uint32_t m = 0;
        for (uint32_t col = 0; col < source->webs.size(); ++col) {
            if (source->webs[col] == nullptr) continue;
            lcfoams* L = new lcfoams(curFoams[m]->copy(false));
            L->doGlueSS = true;
            cur->set(K + m, col, L, true);
            ++m;
        }
    }

    // 4. The identity foams are no longer needed.
    freeFoams(prevFoams);
    freeFoams(curFoams);

    // 5. X0 beside the old slots, X1 beside the copies; f into the marked entries.
    composeEverything(X0, X1, f);
}
