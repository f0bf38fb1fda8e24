// SPDX-License-Identifier: GPL-3.0-or-later
/* Grid path search (A*). The open set is a binary heap ordered by total cost, among equal
   totals the newest first (a node reopened with a better cost counts as new), so the order in
   which cells are handled does not depend on the heap's layout. One open-addressing table keyed
   by cell, grown with the search, holds every node and says whether it is open or closed; the
   nodes live in blocks owned by the search. The budget is checked before each node is
   handled. */
#include "zol_astar.h"
#include "kernel/data/algorithms/gridpath_internal.h"

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "kernel/object/classes/method_cast.h"
#include "zol_sysmem.h"
#include "zol_systimer.h"

struct astarnode {
    t_astarnode *parent;
    int32_t direction;
    int32_t x, y;
    int32_t f, g, h;
    uint64_t serial;    // order of (re)opening: the newest wins a tie
    int32_t heapindex;  // -1 once closed
};

namespace {

struct Cells {
    std::vector<uint32_t> keys;
    std::vector<t_astarnode *> nodes;  // null: empty slot
    size_t used = 0;
};

struct Search {
    std::vector<t_astarnode *> heap;
    Cells cells;
    std::vector<std::unique_ptr<t_astarnode[]>> blocks;
    size_t blockused = 0;
    uint64_t serial = 0;
};

}  // namespace

struct astar {
    t_object ob;
    t_object *owner;
    Search *search;
    int32_t startx, starty, goalx, goaly;
    int32_t fourway;
    int32_t budget;
};

namespace {

// Owner methods are called with the search object first; astar_getowner leads back.
using MoveCost = int32_t (*)(t_astar *, t_astarnode *, int32_t, int32_t, int32_t);
using GuessCost = int32_t (*)(t_astar *, int32_t, int32_t);

constexpr size_t first_slots = 1024;
constexpr size_t block_nodes = 4096;
constexpr int dx[8] = {-1, 0, 1, 1, 1, 0, -1, -1};
constexpr int dy[8] = {-1, -1, -1, 0, 1, 1, 1, 0};

t_class *astar_class = nullptr;
t_class *node_class = nullptr;
std::atomic<double (*)(void)> search_clock{nullptr};

double now_ms()
{
    double (*clock)(void) = search_clock.load();
    return clock ? clock() : systimer_gettime();
}

// Coordinates are meant to fit in 16 bits; beyond that cells alias, as they always have.
uint32_t cell_key(int32_t x, int32_t y)
{
    return (static_cast<uint32_t>(y) << 16) + static_cast<uint16_t>(x);
}

size_t slot_of(uint32_t key, size_t mask)
{
    return (size_t(key) * 0x9E3779B97F4A7C15ull >> 20) & mask;
}

t_astarnode *find_cell(const Cells &c, int32_t x, int32_t y)
{
    if (c.nodes.empty()) return nullptr;
    uint32_t key = cell_key(x, y);
    size_t mask = c.nodes.size() - 1;
    for (size_t i = slot_of(key, mask);; i = (i + 1) & mask) {
        if (!c.nodes[i]) return nullptr;
        if (c.keys[i] == key) return c.nodes[i];
    }
}

void place(Cells &c, uint32_t key, t_astarnode *n)
{
    size_t mask = c.nodes.size() - 1;
    size_t i = slot_of(key, mask);
    while (c.nodes[i]) i = (i + 1) & mask;
    c.keys[i] = key;
    c.nodes[i] = n;
}

// Throws on no memory; the table is unchanged then.
void add_cell(Cells &c, t_astarnode *n)
{
    if ((c.used + 1) * 2 > c.nodes.size()) {
        size_t size = c.nodes.empty() ? first_slots : c.nodes.size() * 2;
        Cells grown;
        grown.keys.resize(size);
        grown.nodes.resize(size, nullptr);
        for (size_t i = 0; i < c.nodes.size(); ++i)
            if (c.nodes[i]) place(grown, c.keys[i], c.nodes[i]);
        grown.used = c.used;
        c = std::move(grown);
    }
    place(c, cell_key(n->x, n->y), n);
    ++c.used;
}

t_astarnode *new_node(Search *s)
{
    try {
        if (s->blocks.empty() || s->blockused == block_nodes) {
            s->blocks.emplace_back(new t_astarnode[block_nodes]);
            s->blockused = 0;
        }
    } catch (...) {
        return nullptr;
    }
    t_astarnode *n = &s->blocks.back()[s->blockused++];
    *n = t_astarnode{};
    n->heapindex = -1;
    return n;
}

bool handled_before(const t_astarnode *a, const t_astarnode *b)
{
    return a->f < b->f || (a->f == b->f && a->serial > b->serial);
}

void heap_set(Search *s, size_t i, t_astarnode *n)
{
    s->heap[i] = n;
    n->heapindex = int32_t(i);
}

void sift_up(Search *s, size_t i)
{
    t_astarnode *n = s->heap[i];
    while (i > 0) {
        size_t up = (i - 1) / 2;
        if (!handled_before(n, s->heap[up])) break;
        heap_set(s, i, s->heap[up]);
        i = up;
    }
    heap_set(s, i, n);
}

void sift_down(Search *s, size_t i)
{
    t_astarnode *n = s->heap[i];
    size_t size = s->heap.size();
    for (;;) {
        size_t child = 2 * i + 1;
        if (child >= size) break;
        if (child + 1 < size && handled_before(s->heap[child + 1], s->heap[child])) ++child;
        if (!handled_before(s->heap[child], n)) break;
        heap_set(s, i, s->heap[child]);
        i = child;
    }
    heap_set(s, i, n);
}

// Puts n in the open set as its newest member. False when there is no memory for it.
bool open_node(Search *s, t_astarnode *n)
{
    n->serial = ++s->serial;
    if (n->heapindex >= 0) {
        // Cheaper or newer than before: it can only move towards the top.
        sift_up(s, size_t(n->heapindex));
        return true;
    }
    try {
        s->heap.push_back(n);
    } catch (...) {
        return false;
    }
    sift_up(s, s->heap.size() - 1);
    return true;
}

t_astarnode *take_best(Search *s)
{
    if (s->heap.empty()) return nullptr;
    t_astarnode *n = s->heap.front();
    t_astarnode *last = s->heap.back();
    s->heap.pop_back();
    if (last != n) {
        heap_set(s, 0, last);
        sift_down(s, 0);
    }
    n->heapindex = -1;
    return n;
}

bool is_open(const t_astarnode *n)
{
    return n && n->heapindex >= 0;
}

void astar_free(t_astar *x) noexcept
{
    delete x->search;
}

void initclasses()
{
    if (astar_class) return;
    node_class = class_new("astarnode", nullptr, nullptr, sizeof(t_astarnode), nullptr,
                           ZOL_ARG_CANT, 0);
    astar_class = class_new("astar", as_method(astar_new), as_method(astar_free), sizeof(t_astar),
                            nullptr, ZOL_ARG_CANT, 0);
    if (node_class) class_register(gensym("nobox"), node_class);
    if (astar_class) class_register(gensym("nobox"), astar_class);
}

int32_t step_cost(t_astar *x, MoveCost m, t_astarnode *from, int32_t px, int32_t py, int32_t dir)
{
    if (m) return m(x, from, px, py, dir);
    int32_t ax = std::abs(px - from->x), ay = std::abs(py - from->y);
    return ax == ay ? 14 * ax : 10 * (ax + ay);
}

int32_t guess_cost(t_astar *x, GuessCost h, int32_t px, int32_t py)
{
    if (h) return h(x, px, py);
    return 10 * (std::abs(px - x->goalx) + std::abs(py - x->goaly));
}

/* Opens or improves the neighbour of current in direction dir. */
void visit(t_astar *x, t_astarnode *current, int dir, MoveCost m, GuessCost h)
{
    Search *s = x->search;
    int32_t px = current->x + dx[dir], py = current->y + dy[dir];
    t_astarnode *n = find_cell(s->cells, px, py);
    if (n && !is_open(n)) return;  // closed
    bool goal = px == x->goalx && py == x->goaly;
    int32_t g = goal ? current->g : current->g + step_cost(x, m, current, px, py, dir);
    if (n) {
        if (g >= n->g) return;
    } else {
        n = new_node(s);
        if (!n) return;  // no memory: the cell is left out of the search
        n->x = px;
        n->y = py;
        try {
            add_cell(s->cells, n);
        } catch (...) {
            return;
        }
    }
    n->g = g;
    n->h = guess_cost(x, h, px, py);
    n->parent = current;
    n->direction = dir;
    n->f = g + n->h;
    open_node(s, n);
}

method owner_method(t_object *owner, const char *name)
{
    if (!owner) return nullptr;
    method m = object_getmethod(owner, gensym(name));
    return m == reinterpret_cast<method>(method_false) ? nullptr : m;
}

}  // namespace

void astar_setclock(double (*clock)(void)) noexcept
{
    search_clock = clock;
}

t_astar *astar_new(t_object *owner, int32_t budget_ms) noexcept
{
    initclasses();
    auto *x = static_cast<t_astar *>(object_alloc(astar_class));
    if (!x) return nullptr;
    x->owner = owner;
    x->budget = budget_ms;
    x->search = new (std::nothrow) Search;
    if (!x->search) {
        object_free(x);
        return nullptr;
    }
    return x;
}

t_object *astar_getowner(t_astar *x) noexcept
{
    return x ? x->owner : nullptr;
}

void astar_setfourway(t_astar *x, int32_t fourway) noexcept
{
    if (x) x->fourway = fourway;
}

t_atom_long astar_search(t_astar *x, int32_t startx, int32_t starty, int32_t goalx,
                         int32_t goaly) noexcept
{
    if (!x) return -1;
    double started = now_ms();
    auto m = as_function<MoveCost>(owner_method(x->owner, "movementcost"));
    auto h = as_function<GuessCost>(owner_method(x->owner, "heuristiccost"));
    x->startx = startx;
    x->starty = starty;
    x->goalx = goalx;
    x->goaly = goaly;
    Search *s = x->search;
    if (!find_cell(s->cells, startx, starty)) {  // a start handled by an earlier search stays
        t_astarnode *start = new_node(s);
        if (!start) return -1;
        start->x = startx;
        start->y = starty;
        try {
            add_cell(s->cells, start);
        } catch (...) {
            return -1;
        }
        if (!open_node(s, start)) return -1;
    }
    for (t_astarnode *n = take_best(s); n; n = take_best(s)) {
        if (now_ms() - started > x->budget) {
            open_node(s, n);  // still open, as it was
            return -1;
        }
        if (n->x == goalx && n->y == goaly) return 0;
        for (int dir = x->fourway ? 1 : 0; dir < 8; dir += x->fourway ? 2 : 1) {
            visit(x, n, dir, m, h);
        }
    }
    return -1;
}

t_astarnode *astar_findclosed(t_astar *x, int32_t px, int32_t py) noexcept
{
    if (!x) return nullptr;
    t_astarnode *n = find_cell(x->search->cells, px, py);
    return n && !is_open(n) ? n : nullptr;
}

t_astarnode *astar_findopen(t_astar *x, int32_t px, int32_t py) noexcept
{
    if (!x) return nullptr;
    t_astarnode *n = find_cell(x->search->cells, px, py);
    return is_open(n) ? n : nullptr;
}

t_atom_long astar_getpath(t_astar *x, t_atom_long *count, int32_t **points) noexcept
{
    if (!x || !count || !points) return 0;
    t_astarnode *goal = astar_findclosed(x, x->goalx, x->goaly);
    t_atom_long n = 0;
    for (t_astarnode *p = goal; p; p = p->parent) ++n;
    *count = n;
    if (!n) return 0;
    auto *out = reinterpret_cast<int32_t *>(sysmem_newptr(sizeof(int32_t) * 2 * size_t(n)));
    if (!out) {
        *count = 0;
        return 0;
    }
    t_atom_long i = n;
    for (t_astarnode *p = goal; p; p = p->parent) {
        --i;
        out[2 * i] = p->x;
        out[2 * i + 1] = p->y;
    }
    *points = out;
    return n;
}

t_astarnode *astarnode_getparent(t_astarnode *n) noexcept
{
    return n ? n->parent : nullptr;
}

int32_t astarnode_getx(t_astarnode *n) noexcept
{
    return n ? n->x : 0;
}

int32_t astarnode_gety(t_astarnode *n) noexcept
{
    return n ? n->y : 0;
}

int32_t astarnode_getg(t_astarnode *n) noexcept
{
    return n ? n->g : 0;
}

int32_t astarnode_getdirection(t_astarnode *n) noexcept
{
    return n ? n->direction : 0;
}
