#ifndef SORVEL_MAIN_H
#define SORVEL_MAIN_H

#include <cstddef>
#include <cstdint>
#include <deque>
#include <initializer_list>
#include <iterator>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

#include "errorCodes.h"
#include "rat.h"
#include "sparmat.h"

// Webs, foams and the chain complex.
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

#if !defined(__SANITIZE_ADDRESS__) && !defined(SORVEL_PLAIN_NEW)
#define SORVEL_NODE_CACHE 1
#endif

namespace sorvelPool {
// Freed list nodes, kept per size (in steps of 8 bytes) for the next node of
// that size: a node is taken and given back in a few inline instructions,
// where operator new and delete look up its size class. Other objects of up
// to 64 bytes that are freed with their size (sized delete, GMP's cells) wait
// in the same caches. A cache is an array of addresses, the one freed last on
// top: taking an object does not read it, so a burst of requests never waits
// on one cold object for the address of the next. The array grows as needed.
// tidy() and liveObjects() hand every cached object back to the allocator
// first, so tidying orders them with the rest.
// The first slot of every cache before its array is made: the null that
// tells an empty cache, and no room.
extern void* noRoom[1];
struct nodeCache {
    void** top = noRoom + 1;    // above the last object given back
    void** base = noRoom;       // the array, whose first slot holds null
    void** limit = noRoom + 1;  // its end
};
constexpr size_t nodeCacheSizes = 9;  // cache k holds objects of 8k bytes, k from 1 to 8
constexpr size_t largestCached = 8 * (nodeCacheSizes - 1);
// Whether an object of n bytes has a cache: a multiple of 8 up to largestCached.
constexpr bool cachedSize(size_t n) { return n != 0 && n <= largestCached && n % 8 == 0; }
#ifdef SORVEL_NODE_CACHE
extern nodeCache nodeCaches[nodeCacheSizes];
// Puts p on the full cache k after growing it, or gives p to the allocator
// when the cache cannot grow.
void giveCachedGrowing(void* p, size_t k) noexcept;
// The object freed last into cache k (of 8k bytes), or null.
inline void* takeCached(size_t k) {
    nodeCache& c = nodeCaches[k];
    // The null in the first slot ends an empty cache.
    void* p = c.top[-1];
    if (p != nullptr) --c.top;
    return p;
}
// Puts the freed object p on cache k.
inline void giveCached(void* p, size_t k) noexcept {
    nodeCache& c = nodeCaches[k];
    if (__builtin_expect(c.top == c.limit, 0)) {
        giveCachedGrowing(p, k);
        return;
    }
    *c.top++ = p;
}
#endif
}  // namespace sorvelPool

// A doubly linked list with the behaviour of std::list for every operation
// used here (node addresses stay fixed, splicing relinks nodes, size is kept),
// written out in full so that linking and unlinking a node compile inline:
// std::list does both through functions of the C++ library that cannot be
// inlined, and foam gluing and copying do little else per node. Nodes come
// from operator new one at a time, as std::list's would; outside sanitizer
// builds a freed node waits in its size's cache for the next node made.
template <class T>
class nodeList {
    struct link {
        link* next;
        link* prev;
    };
    struct node : link {
        T value;
        template <class... A>
        explicit node(A&&... a) : link{nullptr, nullptr}, value(std::forward<A>(a)...) {}
    };

    link head_;
    size_t size_;

    // Puts n before p.
    static void hook(link* n, link* p) noexcept {
        n->next = p;
        n->prev = p->prev;
        p->prev->next = n;
        p->prev = n;
    }
    static void unhook(link* n) noexcept {
        n->prev->next = n->next;
        n->next->prev = n->prev;
    }
    // Moves [first, last) before p; p is not in the range.
    static void transfer(link* p, link* first, link* last) noexcept {
        if (p == last || first == last) return;
        link* before = first->prev;
        link* lastIn = last->prev;
        before->next = last;
        last->prev = before;
        link* pPrev = p->prev;
        pPrev->next = first;
        first->prev = pPrev;
        lastIn->next = p;
        p->prev = lastIn;
    }
    void reset() noexcept {
        head_.next = head_.prev = &head_;
        size_ = 0;
    }
#ifdef SORVEL_NODE_CACHE
    static constexpr bool cached =
        sorvelPool::cachedSize(sizeof(node)) && alignof(node) <= alignof(std::max_align_t);
#endif
    template <class... A>
    link* make(A&&... a) {
#ifdef SORVEL_NODE_CACHE
        if constexpr (cached) {
            if (void* p = sorvelPool::takeCached(sizeof(node) / 8)) {
                try {
                    return ::new (p) node(std::forward<A>(a)...);
                } catch (...) {
                    sorvelPool::giveCached(p, sizeof(node) / 8);
                    throw;
                }
            }
        }
#endif
        return new node(std::forward<A>(a)...);
    }
    static void destroy(link* n) noexcept {
#ifdef SORVEL_NODE_CACHE
        if constexpr (cached) {
            static_cast<node*>(n)->~node();
            sorvelPool::giveCached(n, sizeof(node) / 8);
            return;
        }
#endif
        delete static_cast<node*>(n);
    }

public:
    typedef T value_type;
    typedef T& reference;
    typedef const T& const_reference;
    typedef size_t size_type;
    typedef std::ptrdiff_t difference_type;

    // One iterator for both kinds: V is T, or const T for const_iterator,
    // which an iterator converts to.
    template <class V>
    class cursor {
        friend class nodeList;
        template <class>
        friend class cursor;
        static constexpr bool isConst = std::is_const<V>::value;
        typedef typename std::conditional<isConst, const link, link>::type linkType;
        typedef typename std::conditional<isConst, const node, node>::type nodeType;
        linkType* n_ = nullptr;
        explicit cursor(linkType* n) : n_(n) {}

    public:
        typedef std::bidirectional_iterator_tag iterator_category;
        typedef T value_type;
        typedef std::ptrdiff_t difference_type;
        typedef V* pointer;
        typedef V& reference;
        cursor() = default;
        template <class W,
                  class = typename std::enable_if<isConst && std::is_same<W, T>::value>::type>
        cursor(const cursor<W>& i) : n_(i.n_) {}
        V& operator*() const { return static_cast<nodeType*>(n_)->value; }
        V* operator->() const { return &static_cast<nodeType*>(n_)->value; }
        cursor& operator++() {
            n_ = n_->next;
            return *this;
        }
        cursor operator++(int) {
            cursor t = *this;
            n_ = n_->next;
            return t;
        }
        cursor& operator--() {
            n_ = n_->prev;
            return *this;
        }
        cursor operator--(int) {
            cursor t = *this;
            n_ = n_->prev;
            return t;
        }
        friend bool operator==(const cursor& a, const cursor& b) { return a.n_ == b.n_; }
        friend bool operator!=(const cursor& a, const cursor& b) { return a.n_ != b.n_; }
    };
    typedef cursor<T> iterator;
    typedef cursor<const T> const_iterator;
    typedef std::reverse_iterator<iterator> reverse_iterator;
    typedef std::reverse_iterator<const_iterator> const_reverse_iterator;

    nodeList() noexcept { reset(); }
    nodeList(std::initializer_list<T> values) : nodeList() {
        for (const T& v : values) push_back(v);
    }
    template <class It, class = typename std::iterator_traits<It>::iterator_category>
    nodeList(It first, It last) : nodeList() {
        for (; first != last; ++first) push_back(*first);
    }
    nodeList(const nodeList& o) : nodeList() {
        for (const T& v : o) push_back(v);
    }
    nodeList(nodeList&& o) noexcept : nodeList() { swap(o); }
    // As std::list: existing nodes take the new values, the rest are added
    // or removed at the end.
    nodeList& operator=(const nodeList& o) {
        if (this != &o) assign(o.begin(), o.end());
        return *this;
    }
    nodeList& operator=(nodeList&& o) noexcept {
        if (this != &o) {
            clear();
            swap(o);
        }
        return *this;
    }
    ~nodeList() { clear(); }

    iterator begin() noexcept { return iterator(head_.next); }
    iterator end() noexcept { return iterator(&head_); }
    const_iterator begin() const noexcept { return const_iterator(head_.next); }
    const_iterator end() const noexcept { return const_iterator(&head_); }
    reverse_iterator rbegin() noexcept { return reverse_iterator(end()); }
    reverse_iterator rend() noexcept { return reverse_iterator(begin()); }
    const_reverse_iterator rbegin() const noexcept { return const_reverse_iterator(end()); }
    const_reverse_iterator rend() const noexcept { return const_reverse_iterator(begin()); }

    size_t size() const noexcept { return size_; }
    bool empty() const noexcept { return size_ == 0; }
    T& front() { return *begin(); }
    const T& front() const { return *begin(); }
    T& back() { return *iterator(head_.prev); }
    const T& back() const { return *const_iterator(head_.prev); }

    void clear() noexcept {
        link* n = head_.next;
        while (n != &head_) {
            link* next = n->next;
            destroy(n);
            n = next;
        }
        reset();
    }

    template <class... A>
    iterator emplace(const_iterator pos, A&&... a) {
        link* n = make(std::forward<A>(a)...);
        hook(n, const_cast<link*>(pos.n_));
        ++size_;
        return iterator(n);
    }
    iterator insert(const_iterator pos, const T& v) { return emplace(pos, v); }
    iterator insert(const_iterator pos, T&& v) { return emplace(pos, std::move(v)); }
    template <class It, class = typename std::iterator_traits<It>::iterator_category>
    iterator insert(const_iterator pos, It first, It last) {
        iterator r(const_cast<link*>(pos.n_));
        bool any = false;
        for (; first != last; ++first) {
            iterator i = emplace(pos, *first);
            if (!any) r = i;
            any = true;
        }
        return r;
    }
    template <class... A>
    T& emplace_back(A&&... a) {
        return *emplace(end(), std::forward<A>(a)...);
    }
    void push_back(const T& v) { emplace(end(), v); }
    void push_back(T&& v) { emplace(end(), std::move(v)); }
    void push_front(const T& v) { emplace(begin(), v); }
    void push_front(T&& v) { emplace(begin(), std::move(v)); }
    // Existing nodes take the new values, the rest are added or removed at
    // the end, as with std::list.
    template <class It, class = typename std::iterator_traits<It>::iterator_category>
    void assign(It first, It last) {
        iterator a = begin();
        for (; a != end() && first != last; ++a, ++first) *a = *first;
        if (first == last)
            erase(a, end());
        else
            for (; first != last; ++first) push_back(*first);
    }
    void assign(std::initializer_list<T> values) { assign(values.begin(), values.end()); }
    // Removes every element equal to v.
    void remove(const T& v) {
        for (iterator i = begin(); i != end();)
            if (*i == v)
                i = erase(i);
            else
                ++i;
    }
    void pop_back() { erase(iterator(head_.prev)); }
    void pop_front() { erase(begin()); }

    iterator erase(const_iterator pos) {
        link* n = const_cast<link*>(pos.n_);
        link* next = n->next;
        unhook(n);
        --size_;
        destroy(n);
        return iterator(next);
    }
    iterator erase(const_iterator first, const_iterator last) {
        while (first != last) first = erase(first);
        return iterator(const_cast<link*>(last.n_));
    }

    // Splicing: the nodes move, none is made or freed.
    void splice(const_iterator pos, nodeList& o) noexcept {
        if (o.empty()) return;
        transfer(const_cast<link*>(pos.n_), o.head_.next, &o.head_);
        size_ += o.size_;
        o.size_ = 0;
    }
    void splice(const_iterator pos, nodeList& o, const_iterator it) noexcept {
        link* n = const_cast<link*>(it.n_);
        link* p = const_cast<link*>(pos.n_);
        if (p == n || p == n->next) return;
        transfer(p, n, n->next);
        --o.size_;
        ++size_;
    }
    void splice(const_iterator pos, nodeList& o, const_iterator first, const_iterator last) noexcept {
        if (first == last) return;
        if (&o != this) {
            size_t k = 0;
            for (const_iterator i = first; i != last; ++i) ++k;
            o.size_ -= k;
            size_ += k;
        }
        transfer(const_cast<link*>(pos.n_), const_cast<link*>(first.n_), const_cast<link*>(last.n_));
    }

    // Makes first the front element, keeping the cyclic order: the elements
    // from first to the end, then those before first. Relinks only the head.
    void rotate(const_iterator first) noexcept {
        link* f = const_cast<link*>(first.n_);
        if (f == head_.next || f == &head_) return;
        head_.prev->next = head_.next;
        head_.next->prev = head_.prev;
        head_.prev = f->prev;
        head_.next = f;
        f->prev->next = &head_;
        f->prev = &head_;
    }

    void reverse() noexcept {
        link* n = &head_;
        do {
            std::swap(n->next, n->prev);
            n = n->prev;
        } while (n != &head_);
    }

    // A stable merge sort that relinks the nodes, as std::list::sort.
    template <class Less>
    void sort(Less less) {
        if (size_ < 2) return;
        // Singly linked runs through next, merged bottom-up.
        link* first = head_.next;
        head_.prev->next = nullptr;
        for (size_t width = 1;; width *= 2) {
            link* merged = nullptr;
            link** tail = &merged;
            link* p = first;
            size_t merges = 0;
            while (p != nullptr) {
                ++merges;
                link* q = p;
                size_t pSize = 0;
                while (pSize < width && q != nullptr) {
                    ++pSize;
                    q = q->next;
                }
                size_t qSize = width;
                while (pSize > 0 || (qSize > 0 && q != nullptr)) {
                    link* e;
                    if (pSize == 0) {
                        e = q;
                        q = q->next;
                        --qSize;
                    } else if (qSize == 0 || q == nullptr ||
                               !less(static_cast<node*>(q)->value, static_cast<node*>(p)->value)) {
                        e = p;
                        p = p->next;
                        --pSize;
                    } else {
                        e = q;
                        q = q->next;
                        --qSize;
                    }
                    *tail = e;
                    tail = &e->next;
                }
                p = q;
            }
            *tail = nullptr;
            first = merged;
            if (merges <= 1) break;
        }
        // Back to a ring through the head, with the prev links.
        link* prev = &head_;
        for (link* n = first; n != nullptr; n = n->next) {
            prev->next = n;
            n->prev = prev;
            prev = n;
        }
        prev->next = &head_;
        head_.prev = prev;
    }

    void swap(nodeList& o) noexcept {
        std::swap(head_, o.head_);
        std::swap(size_, o.size_);
        // The neighbours of each head still name the other head.
        if (size_ == 0)
            head_.next = head_.prev = &head_;
        else
            head_.next->prev = head_.prev->next = &head_;
        if (o.size_ == 0)
            o.head_.next = o.head_.prev = &o.head_;
        else
            o.head_.next->prev = o.head_.prev->next = &o.head_;
    }

    friend bool operator==(const nodeList& a, const nodeList& b) {
        if (a.size() != b.size()) return false;
        for (const_iterator i = a.begin(), j = b.begin(); i != a.end(); ++i, ++j)
            if (!(*i == *j)) return false;
        return true;
    }
};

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
// removal hold the entering edge in slot 0.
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
    bool isInt() const { return facets.empty(); }
    void deleteContents();
    int degree() const;
    foam* dualize();
    foam* copy(bool dual);
    void composeFoam(foam* G, const web& w1, const web& w2);
    void glueFoam(foam* G);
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
    bool dualEqualsInverse(web& w) const;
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

// Driver.
void mainAlgorithm(int argc, char** argv, long startTime, unsigned long& MemoryConsumption,
                   bool& displayTimeMemory);
void displayFloat(float f);
bool isIncoming(unsigned idx, unsigned type);
unsigned long getMemoryConsumption();
int minimizeWidthGreedily(std::vector<std::vector<int>>& v);
void simplifyIt(chainComplex& c, int verbosityLevel, bool markedReduced);

// The small-object allocator behind the global operator new (bookkeeping.cpp).
// In sanitizer builds it is absent and every query answers as if no object
// came from it.
namespace sorvelPool {

// Whether the allocator has its address range (after the first small request).
bool active();
// Whether p lies in a page of the allocator.
bool owns(const void* p);
// Small objects handed out and not yet freed.
size_t liveObjects();
// Orders the free objects of each size class by address, so that a burst of
// requests gets neighbouring objects.
void tidy();

}  // namespace sorvelPool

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
