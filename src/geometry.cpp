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

namespace {

typedef boundary::iterator nodeIt;
typedef std::list<boundary>::iterator cycleIt;
typedef std::list<facet*>::iterator facetIt;

// Scans the nodes [n, stop) of one cycle for the partner of a line over p: a
// web edge at the given level whose end `end` is p. On success m is the
// partner and passed tells whether a web edge of the other level came before
// it in the scan.
bool findInCycle(nodeIt n, nodeIt stop, bool level, int end, const point* p, nodeIt& m,
                 bool& passed) {
    passed = false;
    for (; n != stop; ++n) {
        const edge* x = *n;
        if (x->isInner) continue;
        const oEdge* e = static_cast<const oEdge*>(x);
        if (e->isBelow != level) {
            passed = true;
        } else if (e->points[end] == p) {
            m = n;
            return true;
        }
    }
    return false;
}

}  // namespace

void foam::composeFoam(foam* G, const web& w1, const web& w2) {
    // Preparation
    // 1. Both degrees, before anything changes.
    const int dF = degree();
    const int dG = G->degree();

    // 2. A foam cannot be composed with itself.
    if (G == this) throw 25;

    // 3. Take over G's seams and facets, multiply the coefficients, free G.
    singulars.splice(singulars.end(), G->singulars);
    facets.splice(facets.end(), G->facets);
    coefficient *= G->coefficient;
    delete G;

    // 4. Reset heir on the facets, isBelow on the web edges of the cycles and
    //    isGlued on their boundary points.
    for (facet* f : facets) {
        f->heir = nullptr;
        for (boundary& c : f->boundaries) {
            for (edge* x : c) {
                if (x->isInner) continue;
                oEdge* e = x->asOEdge();
                e->isBelow = false;
                for (point* p : e->points)
                    if (p != nullptr && !p->isInner) p->asOPoint()->isGlued = false;
            }
        }
    }

    // 5. Each glued line adds 2 to the degree.
    int expected = dF + dG;

    // 6. Mark both bottom webs.
    w1.setEdgesToBelow();
    w2.setEdgesToBelow();

    // The walk
    // 7. Facets in order (merged ones leave the list), their cycles in order
    //    (appended ones included), the nodes of each cycle from the first.
    //    Merged facets wait here until the seams have been redirected.
    std::list<facet*> merged;
    for (facetIt fi = facets.begin(); fi != facets.end(); ++fi) {
        facet* f = *fi;
        for (cycleIt ki = f->boundaries.begin(); ki != f->boundaries.end(); ++ki) {
            boundary& K = *ki;
            nodeIt n = K.begin();
            while (n != K.end()) {
                // 8. Seams have no lines; a web edge has its two ends examined.
                if ((*n)->isInner) {
                    ++n;
                    continue;
                }
                bool glued = false;
                for (int i = 0; i < 2; ++i) {
                    // A rotation kept from end 0 may have brought a seam here.
                    if ((*n)->isInner) break;
                    const oEdge* e = (*n)->asOEdge();
                    point* p = e->points[i];
                    if (p == nullptr || p->isInner || p->asOPoint()->isGlued) continue;
                    bool level = e->isBelow;
                    bool rotated = false;
                    nodeIt a;
                    if (level == (i == 1)) {
                        // The line lies after N.
                        a = n;
                    } else if (n != K.begin()) {
                        continue;
                    } else {
                        // The line lies between the last node and the first:
                        // bring the last node to the front.
                        K.splice(K.begin(), K, std::prev(K.end()));
                        n = a = K.begin();
                        level = !level;
                        rotated = true;
                    }

                    // 9. Search for the partner: the rest of K, then (unless an
                    //    end of N is already glued) the later cycles of f and
                    //    the cycles of the later facets.
                    nodeIt m;
                    bool passed = false;
                    cycleIt k2 = ki;
                    facetIt g = fi;
                    bool found = findInCycle(std::next(a), K.end(), level, 1 - i, p, m, passed);
                    if (!found && !glued) {
                        for (k2 = std::next(ki); k2 != f->boundaries.end(); ++k2)
                            if ((found = findInCycle(k2->begin(), k2->end(), level, 1 - i, p, m,
                                                     passed)))
                                break;
                        if (!found) {
                            for (g = std::next(fi); g != facets.end(); ++g) {
                                for (k2 = (*g)->boundaries.begin(); k2 != (*g)->boundaries.end();
                                     ++k2)
                                    if ((found = findInCycle(k2->begin(), k2->end(), level, 1 - i,
                                                             p, m, passed)))
                                        break;
                                if (found) break;
                            }
                        }
                    }
                    if (!found) {
                        // Without a partner a rotation is undone, except after
                        // a glue at the other end of N.
                        if (rotated && !glued) {
                            K.splice(K.end(), K, K.begin());
                            n = K.begin();
                        }
                        continue;
                    }

                    // 10. Glue at p; B is the node after A.
                    p->asOPoint()->isGlued = true;
                    if (!passed && m != k2->begin()) {
                        // The cycles do not run as they must. Give the merged
                        // facets back to the foam so that it can still be freed.
                        for (facet* h : merged) h->heir = nullptr;
                        facets.splice(facets.end(), merged);
                        w1.setEdgesToAbove();
                        w2.setEdgesToAbove();
                        throw 26;
                    }
                    nodeIt b = std::next(a);
                    if (k2 == ki) {
                        // Same cycle: the nodes between A and M become a new
                        // cycle of f.
                        f->boundaries.emplace_back();
                        boundary& split = f->boundaries.back();
                        split.splice(split.end(), K, b, m);
                    } else {
                        // Another cycle: insert it after A, starting at M.
                        K.splice(b, *k2, m, k2->end());
                        K.splice(b, *k2);
                        facet* h = *g;
                        h->boundaries.erase(k2);
                        if (h == f) {
                            // A handle.
                            f->dots += 2;
                            coefficient *= ratio(-3);
                        } else {
                            // Another facet: merge it into f.
                            f->dots += h->dots;
                            f->boundaries.splice(f->boundaries.end(), h->boundaries);
                            h->heir = f;
                            merged.splice(merged.end(), facets, g);
                        }
                    }
                    expected += 2;
                    glued = true;
                }

                // 11. Next node; after a glue N is visited again, unless it is
                //     the last node of K.
                if (std::next(n) == K.end()) break;
                if (!glued) ++n;
            }
        }
    }

    // Completion
    // 12. Seams name the facets that absorbed theirs; merged facets go.
    for (iEdge* s : singulars)
        for (facet*& h : s->facets)
            while (h != nullptr && h->heir != nullptr) h = h->heir;
    for (facet* h : merged) delete h;

    // 13. Unmark the bottom webs.
    w1.setEdgesToAbove();
    w2.setEdgesToAbove();

    // 14. The degree grows by 2 per glued line.
    const int d = degree();
    if (d != expected) {
        std::cerr << "Degree error while composing: degree should be " << expected << ", but is "
                  << d << "\n";
        throw 28000;
    }
}

// ---------------------------------------------------------------- stacking
// Vertical gluing: two foams glued along the web they share.

// ---------------------------------------------------------------- the complex
// Composing every web and map entry of the complex with new webs.
