// SPDX-License-Identifier: GPL-3.0-or-later
/* Grid path search (A*). The open list stays sorted by total cost on insertion (among equal
   totals the newest first), so the best node is the head; two 997-slot tables keyed by cell
   answer open and closed membership without scanning. The budget is checked before each node
   is handled. */
#include "zol_astar.h"
#include "kernel/data/gridpath_internal.h"

#include <atomic>
#include <cstdlib>

#include "kernel/object/method_cast.h"
#include "zol_hashtab.h"
#include "zol_linklist.h"
#include "zol_sysmem.h"
#include "zol_systimer.h"

// One cell reached by the search. Nodes come from object_alloc and change hands as the search
// runs: the open list holds a node until take_best unlinks it, astar_search then gives it to the
// closed table, and astar_free releases both sets.
struct astarnode {
    t_object ob;
    // Not owned. It points at a closed node and is null for the start, which ends the walk in
    // astar_getpath.
    t_astarnode *parent;
    // Index into dx and dy of the step that led from the parent to this cell.
    int32_t direction;
    int32_t x, y;
    // f = g + h orders the open list; g is the cost from the start, h the guess for the rest.
    int32_t f, g, h;
};

struct astar {
    t_object ob;
    // Supplies the optional movementcost and heuristiccost methods; astar_free leaves it alone.
    t_object *owner;
    t_linklist *open;      // owns the open nodes
    t_hashtab *opentable;  // cell -> open node; owns nothing
    t_hashtab *closed;     // cell -> closed node; owns them
    int32_t startx, starty, goalx, goaly;
    int32_t fourway;
    int32_t budget;
};

namespace {

// Owner methods are called with the search object first; astar_getowner leads back.
using MoveCost = int32_t (*)(t_astar *, t_astarnode *, int32_t, int32_t, int32_t);
using GuessCost = int32_t (*)(t_astar *, int32_t, int32_t);

constexpr int32_t slots = 997;
// Even indices are diagonal steps, odd ones straight: 0 is (-1, -1), 3 is (1, 0). The four-way
// loop in astar_search depends on this order.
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

// The key is a number in pointer form, not a real symbol, so it must not be dereferenced. Cell (3,
// 2) gives 2 * 65536 + 3 = 131075. The uint16_t cast keeps a negative x out of y's half: -1
// becomes 65535. Coordinates 65536 apart share a key.
t_symbol *cell_key(int32_t x, int32_t y)
{
    uint32_t key = (static_cast<uint32_t>(y) << 16) + static_cast<uint16_t>(x);
    return reinterpret_cast<t_symbol *>(static_cast<uintptr_t>(key));
}

template <class T>
T *lookup(t_hashtab *table, int32_t x, int32_t y)
{
    t_object *value = nullptr;
    if (hashtab_lookup(table, cell_key(x, y), &value) != ZOL_ERR_NONE) return nullptr;
    return reinterpret_cast<T *>(value);
}

// The null checks matter when astar_new gives up on an object whose list or tables could not all
// be made.
void astar_free(t_astar *x) noexcept
{
    if (x->opentable) object_free(x->opentable);
    if (x->closed) object_free(x->closed);
    if (x->open) object_free(x->open);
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

int32_t costs_at_least(t_astarnode *listed, t_astarnode *n)
{
    return listed->f >= n->f;
}

t_cmpfn as_cmp(int32_t (*f)(t_astarnode *, t_astarnode *))
{
    return reinterpret_cast<t_cmpfn>(reinterpret_cast<void (*)(void)>(f));
}

bool is_closed(t_astar *x, int32_t px, int32_t py)
{
    return lookup<t_astarnode>(x->closed, px, py) != nullptr;
}

// Takes n over, and frees it when its cell is already closed, so callers must not use n
// afterwards. Otherwise n goes before the first node that costs at least as much: with totals 10,
// 20, 30 listed, a new 20 lands at index 1.
void open_node(t_astar *x, t_astarnode *n)
{
    if (is_closed(x, n->x, n->y)) {
        object_free(n);
        return;
    }
    void *found = nullptr;
    t_atom_long index = linklist_findfirst(x->open, &found, as_cmp(costs_at_least), n);
    if (index < 0) linklist_append(x->open, n);
    else linklist_insertindex(x->open, n, index);
    // The reference flag keeps the table from owning the node, which the open list already does.
    hashtab_storeflags(x->opentable, cell_key(n->x, n->y), &n->ob, ZOL_OBJ_FLAG_REF);
}

// The caller owns the returned node, which is now in neither the list nor the table.
t_astarnode *take_best(t_astar *x)
{
    auto *n = static_cast<t_astarnode *>(linklist_getindex(x->open, 0));
    if (!n) return nullptr;
    linklist_chuckindex(x->open, 0);
    hashtab_chuckkey(x->opentable, cell_key(n->x, n->y));
    return n;
}

// Without an owner method a straight step costs 10 and a diagonal one 14, about 10 times the
// square root of 2.
int32_t step_cost(t_astar *x, MoveCost m, t_astarnode *from, int32_t px, int32_t py, int32_t dir)
{
    if (m) return m(x, from, px, py, dir);
    int32_t ax = std::abs(px - from->x), ay = std::abs(py - from->y);
    return ax == ay ? 14 * ax : 10 * (ax + ay);
}

// The default is 10 per row and column still to cross: 3 across and 2 down give 50.
int32_t guess_cost(t_astar *x, GuessCost h, int32_t px, int32_t py)
{
    if (h) return h(x, px, py);
    return 10 * (std::abs(px - x->goalx) + std::abs(py - x->goaly));
}

/* Opens or improves the neighbour of current in direction dir. */
void visit(t_astar *x, t_astarnode *current, int dir, MoveCost m, GuessCost h)
{
    int32_t px = current->x + dx[dir], py = current->y + dy[dir];
    if (is_closed(x, px, py)) return;
    bool goal = px == x->goalx && py == x->goaly;
    // The step into the goal adds nothing, and movementcost is not asked about it. Elsewhere its
    // result is simply added; no value marks a cell as blocked.
    int32_t g = goal ? current->g : current->g + step_cost(x, m, current, px, py, dir);
    t_astarnode *n = lookup<t_astarnode>(x->opentable, px, py);
    if (n) {
        if (g >= n->g) return;
        // The node has to leave the list before its total changes, because its place there depends
        // on f; open_node then files it again.
        linklist_chuckobject(x->open, n);
        hashtab_chuckkey(x->opentable, cell_key(px, py));
    } else {
        n = static_cast<t_astarnode *>(object_alloc(node_class));
        if (!n) return;  // no memory: the cell is left out of the search
    }
    n->g = g;
    n->h = guess_cost(x, h, px, py);
    n->parent = current;
    n->direction = dir;
    n->f = g + n->h;
    n->x = px;
    n->y = py;
    open_node(x, n);
}

// object_getmethod may answer with method_false instead of null; both become null here, so the
// built-in costs apply.
method owner_method(t_object *owner, const char *name)
{
    if (!owner) return nullptr;
    method m = object_getmethod(owner, gensym(name));
    return m == reinterpret_cast<method>(method_false) ? nullptr : m;
}

}  // namespace

// The clock must count milliseconds, as the budget does; null brings back systimer_gettime.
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
    x->open = linklist_new_withlock(ZOL_LINKLIST_LOCK_CRITICAL);
    x->opentable = hashtab_new(slots);
    x->closed = hashtab_new(slots);
    if (!x->open || !x->opentable || !x->closed) {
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

// Returns 0 once the goal is closed, and -1 when time, memory or open nodes run out. Nodes left by
// an earlier call stay in the list and tables and take part in the next one.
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
    // Parent and costs are not set below; the code counts on object_alloc handing them out as
    // zero.
    auto *start = static_cast<t_astarnode *>(object_alloc(node_class));
    if (!start) return -1;
    start->x = startx;
    start->y = starty;
    open_node(x, start);
    for (t_astarnode *n = take_best(x); n; n = take_best(x)) {
        if (now_ms() - started > x->budget) {
            // Back in the open list, so the object still frees it.
            open_node(x, n);
            return -1;
        }
        t_symbol *key = cell_key(n->x, n->y);
        // Two listed nodes can share a cell, for instance when a later call starts on one that is
        // still open. The second to come out is dropped.
        if (is_closed(x, n->x, n->y)) {
            object_free(n);
            continue;
        }
        // Stored before the goal test because astar_getpath looks for the goal among the closed
        // nodes.
        hashtab_store(x->closed, key, &n->ob);
        if (n->x == goalx && n->y == goaly) return 0;
        for (int dir = x->fourway ? 1 : 0; dir < 8; dir += x->fourway ? 2 : 1) {
            visit(x, n, dir, m, h);
        }
    }
    return -1;
}

// The node still belongs to the search object and must not be freed by the caller.
t_astarnode *astar_findclosed(t_astar *x, int32_t px, int32_t py) noexcept
{
    return x ? lookup<t_astarnode>(x->closed, px, py) : nullptr;
}

t_astarnode *astar_findopen(t_astar *x, int32_t px, int32_t py) noexcept
{
    return x ? lookup<t_astarnode>(x->opentable, px, py) : nullptr;
}

// Fills points with x, y pairs from start to goal, in a sysmem_newptr block left to the caller.
// When it returns 0, points is not written.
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
    // Parents lead from goal to start, so the block is filled from its end: with n = 3 the goal
    // goes to out[4] and out[5].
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
