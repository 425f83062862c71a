/*
 * Stores values in nodes strung into a ring that closes through a head held inside the list
 * object, so inserting, erasing and moving nodes need no special case at either end. Every
 * insertion goes through emplace, which makes the node first and then hooks it in, and every
 * removal unlinks a node before destroying it. Splicing, rotating, reversing, sorting and swapping
 * only relink existing nodes, so iterators to elements stay valid through them. Iterators are bare
 * node pointers, with the head standing for the end position. The size is kept beside the ring, so
 * each operation that moves nodes between lists has to adjust both counts.
 */
#ifndef SORVEL_NODELIST_H
#define SORVEL_NODELIST_H

#include <cstddef>
#include <initializer_list>
#include <iterator>
#include <new>
#include <type_traits>
#include <utility>

#include "pool.h"

// A doubly linked list with the behaviour of std::list for every operation
// used here (node addresses stay fixed, splicing relinks nodes, size is kept),
// written out in full so that linking and unlinking a node compile inline:
// std::list does both through functions of the C++ library that cannot be
// inlined, and foam gluing and copying do little else per node. Nodes come
// from operator new one at a time, as std::list's would; outside sanitizer
// builds a freed node waits in the cache of its size (pool.h) for the next
// node made.
template <class T>
class nodeList {
    struct link {
        link* next;
        link* prev;
    };
    // Deriving from link lets the head be a plain link without a T, so T needs no default
    // constructor. A link may be cast to node only when it is not the head.
    struct node : link {
        T value;
        template <class... A>
        explicit node(A&&... a) : link{nullptr, nullptr}, value(std::forward<A>(a)...) {}
    };

    // The ring's fixed point: next is the first element, prev the last, and both point at head_
    // itself when the list is empty. Because nodes hold its address, a list object can't be moved
    // bytewise; see swap.
    link head_;
    size_t size_;

    // Puts n before p.
    static void hook(link* n, link* p) noexcept {
        n->next = p;
        n->prev = p->prev;
        p->prev->next = n;
        p->prev = n;
    }
    // Leaves n's own links as they were, and n still has to be destroyed or hooked in elsewhere.
    static void unhook(link* n) noexcept {
        n->prev->next = n->next;
        n->next->prev = n->prev;
    }
    // Moves [first, last) before p; p is not in the range.
    static void transfer(link* p, link* first, link* last) noexcept {
        // An empty range must stop here: lastIn would be the node before first, and the relinking
        // below would break the ring. With p == last the range already stands in place.
        if (p == last || first == last) return;
        // Both ends are read before any link changes. In a ring head, A, B, C, moving [B, C)
        // before A gives before = A and lastIn = B; A is joined to C, then B goes between head and
        // A, giving B, A, C.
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
    // Frees nothing: nodes still linked would be lost, so clear destroys them first.
    void reset() noexcept {
        head_.next = head_.prev = &head_;
        size_ = 0;
    }
#ifdef SORVEL_NODE_CACHE
    // Make and destroy both test this one constant, so a node type either uses the cache on both
    // ways or on neither. The alignment test keeps out types that need more than ordinary heap
    // alignment.
    static constexpr bool cached =
        sorvelPool::cachedSize(sizeof(node)) && alignof(node) <= alignof(std::max_align_t);
#endif
    template <class... A>
    link* make(A&&... a) {
#ifdef SORVEL_NODE_CACHE
        if constexpr (cached) {
            // The cache is addressed by size in units of 8 bytes: a 24-byte node asks for 3. A
            // null answer falls through to operator new.
            if (void* p = sorvelPool::takeCached(sizeof(node) / 8)) {
                try {
                    return ::new (p) node(std::forward<A>(a)...);
                } catch (...) {
                    // Placement new does not release the memory when the constructor of T throws,
                    // so the block is handed back before the exception goes on.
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
            // The destructor is run by hand because the memory is kept for reuse and not deleted.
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
        // Enabled only from iterator to const_iterator, so a const_iterator can't turn back into
        // one that writes.
        template <class W,
                  class = typename std::enable_if<isConst && std::is_same<W, T>::value>::type>
        cursor(const cursor<W>& i) : n_(i.n_) {}
        V& operator*() const { return static_cast<nodeType*>(n_)->value; }
        V* operator->() const { return &static_cast<nodeType*>(n_)->value; }
        // Stepping past the last element reaches the head, which equals end(); one more step would
        // wrap round to the first. Likewise, decrementing end() gives the last element.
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
    // Delegating to the default constructor makes the list complete before the loop starts, so if
    // copying a value throws, the destructor runs and frees the nodes made so far.
    nodeList(std::initializer_list<T> values) : nodeList() {
        for (const T& v : values) push_back(v);
    }
    // The unnamed parameter removes this overload for types that are not iterators, such as two
    // integers.
    template <class It, class = typename std::iterator_traits<It>::iterator_category>
    nodeList(It first, It last) : nodeList() {
        for (; first != last; ++first) push_back(*first);
    }
    nodeList(const nodeList& o) : nodeList() {
        for (const T& v : o) push_back(v);
    }
    // Swapping with a fresh empty list takes over the nodes and leaves o empty and usable.
    nodeList(nodeList&& o) noexcept : nodeList() { swap(o); }
    // As std::list: existing nodes take the new values, the rest are added
    // or removed at the end.
    nodeList& operator=(const nodeList& o) {
        if (this != &o) assign(o.begin(), o.end());
        return *this;
    }
    nodeList& operator=(nodeList&& o) noexcept {
        // Without this test a self-assignment would clear the list's own elements.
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
    // The list must not be empty: the head would be read as a node, and it has no value. The same
    // holds for back, pop_front and pop_back.
    T& front() { return *begin(); }
    const T& front() const { return *begin(); }
    T& back() { return *iterator(head_.prev); }
    const T& back() const { return *const_iterator(head_.prev); }

    void clear() noexcept {
        link* n = head_.next;
        while (n != &head_) {
            // Must be read before destroy, which ends the node's life.
            link* next = n->next;
            destroy(n);
            n = next;
        }
        reset();
    }

    template <class... A>
    iterator emplace(const_iterator pos, A&&... a) {
        // The node is built before any link or the count changes, so a throwing constructor leaves
        // the list as it was, and the arguments may refer to elements of this list.
        link* n = make(std::forward<A>(a)...);
        hook(n, const_cast<link*>(pos.n_));
        ++size_;
        return iterator(n);
    }
    iterator insert(const_iterator pos, const T& v) { return emplace(pos, v); }
    iterator insert(const_iterator pos, T&& v) { return emplace(pos, std::move(v)); }
    template <class It, class = typename std::iterator_traits<It>::iterator_category>
    iterator insert(const_iterator pos, It first, It last) {
        // Returns the first new element, or pos when the range is empty. Each value goes in before
        // the same pos, so the range keeps its order.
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
        // Three elements given five values: three are overwritten and two appended. Given one
        // value: one is overwritten and the other two are erased.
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

    // Returns the element after pos, which lets a loop erase while it walks. pos must not be
    // end(), and only iterators to the erased element become invalid.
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
        // o must be another list, since its count is set to zero below. The transfer closes o's
        // ring on its own head, leaving it empty and ready for use.
        if (o.empty()) return;
        transfer(const_cast<link*>(pos.n_), o.head_.next, &o.head_);
        size_ += o.size_;
        o.size_ = 0;
    }
    void splice(const_iterator pos, nodeList& o, const_iterator it) noexcept {
        link* n = const_cast<link*>(it.n_);
        link* p = const_cast<link*>(pos.n_);
        // The element already stands directly before pos, so nothing moves. When o is this list,
        // the two count changes below cancel out.
        if (p == n || p == n->next) return;
        transfer(p, n, n->next);
        --o.size_;
        ++size_;
    }
    void splice(const_iterator pos, nodeList& o, const_iterator first, const_iterator last) noexcept {
        if (first == last) return;
        // Only a move between two lists changes the counts, and then the range has to be walked to
        // count it; within one list the splice takes constant time. pos must not lie inside the
        // range.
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
        // The old ends are joined first, while the head still names them. For A, B, C, D with
        // first = C, D is linked to A, then the head is set between B and C, giving C, D, A, B.
        // Passing end() changes nothing.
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
            // The head is swapped too, which exchanges front and back. After the swap prev holds
            // the old next, so the walk still goes forward through the old order; an empty list
            // ends after one round.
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
        // Cuts the ring so that runs end in null. Until the relinking at the end the prev links
        // are stale, so less must not touch this list.
        head_.prev->next = nullptr;
        // Each pass merges neighbouring runs of width elements. Five elements take three passes: 3
        // merges at width 1, 2 at width 2, and 1 at width 4, which ends the loop.
        for (size_t width = 1;; width *= 2) {
            link* merged = nullptr;
            // Points at the link to be filled next, so the first element of the merged chain needs
            // no special case.
            link** tail = &merged;
            link* p = first;
            size_t merges = 0;
            while (p != nullptr) {
                ++merges;
                link* q = p;
                size_t pSize = 0;
                // Moves q to the start of the second run and counts the first, which may be
                // shorter than width at the end of the list.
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
                        // Taken on ties as well, because less has to put q strictly before p.
                        // Equal elements so keep their order.
                        e = p;
                        p = p->next;
                        --pSize;
                    } else {
                        e = q;
                        q = q->next;
                        --qSize;
                    }
                    *tail = e;
                    // Overwriting e->next later does no harm, as p or q has already moved past e.
                    tail = &e->next;
                }
                p = q;
            }
            *tail = nullptr;
            first = merged;
            // One merge covered the whole list, so it is sorted.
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
        // This exchanges only the heads' pointers. An empty list's head would then point at the
        // other head, so it is closed on itself below; otherwise the first and last nodes are
        // pointed at their new head.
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
        // With equal sizes the loop needs to test only one iterator for the end.
        if (a.size() != b.size()) return false;
        for (const_iterator i = a.begin(), j = b.begin(); i != a.end(); ++i, ++j)
            if (!(*i == *j)) return false;
        return true;
    }
};

#endif
