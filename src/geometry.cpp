// Copying, turning upside down and grading foams; copying and composing webs;
// horizontal composition and vertical gluing of foams; composing the complex
// with new webs.

#include <iostream>

#include "main.h"

// ---------------------------------------------------------------- q-degree

int foam::degree() const {
    int d = 0;
    for (const facet* f : facets) {
        // 2 per dot, 2 per boundary cycle, -4 per facet.
        d += 2 * static_cast<int>(f->dots) + 2 * static_cast<int>(f->boundaries.size()) - 4;
        // One per web edge that starts at a boundary point or a vertex: each
        // strand of the two boundary webs counts once, through its first edge.
        for (const boundary& c : f->boundaries) {
            for (const edge* x : c) {
                if (x->isInner) continue;
                const point* p = static_cast<const oEdge*>(x)->points[0];
                if (p == nullptr) continue;
                if (!p->isInner || !static_cast<const iPoint*>(p)->isTransit()) ++d;
            }
        }
    }
    return d;
}

// ---------------------------------------------------------------- upside down

foam* foam::dualize() {
    for (iEdge* s : singulars) {
        std::swap(s->points[0], s->points[1]);
        std::swap(s->facets[0], s->facets[1]);
    }
    for (facet* f : facets)
        for (boundary& c : f->boundaries) c.reverse();
    return this;
}

// ---------------------------------------------------------------- deep copy

foam* foam::copy(bool dual) {
    // 1. Clear the maps from source to copy.
    for (iEdge* s : singulars) s->copyTag = nullptr;
    for (facet* f : facets) f->copyTag = nullptr;

    // 2. The copy with the same coefficient.
    foam* G = new foam();
    G->coefficient = coefficient;

    // 3. Seams, field by field; facets still name the source's facets.
    for (iEdge* s : singulars) {
        iEdge* t = new iEdge(*s);
        if (dual) std::swap(t->points[0], t->points[1]);
        G->singulars.push_back(t);
        s->copyTag = t;
    }

    // 4. Facets with their cycles; reversed when turning upside down.
    for (facet* f : facets) {
        facet* g = new facet(*f);
        f->copyTag = g;
        if (dual)
            for (boundary& c : g->boundaries) c.reverse();
        G->facets.push_back(g);
    }

    // 5. Every source facet must have its copy.
    for (facet* f : facets)
        if (f->copyTag == nullptr) throw 29;

    // 6. Seam facets point at the copies, slot order kept (also when dual).
    for (iEdge* t : G->singulars)
        for (int k = 0; k < 3; ++k) t->facets[k] = t->facets[k]->copyTag;

    // 7. Seams in the cycles become G's own; web edges have a null copyTag.
    for (facet* g : G->facets)
        for (boundary& c : g->boundaries)
            for (edge*& x : c)
                if (x->copyTag != nullptr) x = x->copyTag;

    // 8. A copy has its source's degree.
    if (degree() != G->degree()) {
        std::cerr << "degree error while copying foam.\n";
        throw 30;
    }
    return G;
}

lcfoams* lcfoams::copy(bool dual) const {
    lcfoams* c = new lcfoams();
    for (foam* f : foams) c->foams.push_back(f->copy(dual));
    return c;
}

// ---------------------------------------------------------------- web copy
// A copy of a web together with the identity foam from the web to the copy;
// putting a second web beside a web and joining them at shared points.

// ---------------------------------------------------------------- goals
// Following the strands that leave a trivalent vertex through transit points.

// ---------------------------------------------------------------- side by side
// Horizontal composition: two foams glued along the vertical lines over the
// boundary points that their webs share.

// ---------------------------------------------------------------- stacking
// Vertical gluing: two foams glued along the web they share.

// ---------------------------------------------------------------- the complex
// Composing every web and map entry of the complex with new webs.
