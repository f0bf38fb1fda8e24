// SPDX-License-Identifier: GPL-3.0-or-later
/* Walking graphs: reachability, the flag-driven walk of multinode_iterfun and the dependency
   order. Every walk keeps its own stack, so a chain of any length costs no call depth. The
   dependency order is a depth-first walk upstream that emits a node once everything upstream
   of it has been emitted; meeting a node that is still being walked means a cycle. Nodes that
   no walk from a leaf reaches only lead into cycles, so they are reported as a cycle too. */
#include <new>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "kernel/sched/graph_internal.h"

namespace {

enum class Mark { unseen, walking, done };

// The sources of the node's inlet edges, inlet by inlet, in list order.
void upstream_of(t_multinode *node, std::vector<t_multinode *> &out)
{
    out.clear();
    for (int32_t i = 0; i < node->inletcount; ++i) {
        for (t_multiedge *edge : graph_edges_of(node->inlets[i])) {
            if (edge->source) out.push_back(edge->source);
        }
    }
}

struct Frame {
    t_multinode *node;
    std::vector<t_multinode *> sources;
    size_t next;
};

// Appends to order every node upstream of start not yet done, then start. False with *cycle
// set when a cycle is met.
bool walk_upstream(t_multinode *start, std::unordered_map<t_multinode *, Mark> &marks,
                   std::vector<t_multinode *> &order, t_multinode **cycle)
{
    if (marks[start] == Mark::done) return true;
    std::vector<Frame> stack;
    stack.push_back({start, {}, 0});
    upstream_of(start, stack.back().sources);
    marks[start] = Mark::walking;
    while (!stack.empty()) {
        Frame &top = stack.back();
        if (top.next == top.sources.size()) {
            marks[top.node] = Mark::done;
            order.push_back(top.node);
            stack.pop_back();
            continue;
        }
        t_multinode *source = top.sources[top.next++];
        Mark &mark = marks[source];
        if (mark == Mark::done) continue;
        if (mark == Mark::walking) {
            *cycle = source;
            return false;
        }
        mark = Mark::walking;
        stack.push_back({source, {}, 0});
        upstream_of(source, stack.back().sources);
    }
    return true;
}

// A node on a cycle, found downstream of a node that reaches no leaf: every node it leads to
// reaches none either, so following any outlet edge must come back round.
t_multinode *cycle_downstream(t_multinode *node)
{
    std::unordered_set<t_multinode *> seen;
    while (node && seen.insert(node).second) {
        t_multinode *next = nullptr;
        for (int32_t i = 0; i < node->outletcount && !next; ++i) {
            for (t_multiedge *edge : graph_edges_of(node->outlets[i])) {
                if (edge->destination) {
                    next = edge->destination;
                    break;
                }
            }
        }
        if (!next) return node;
        node = next;
    }
    return node;
}

t_linklist *as_list(const std::vector<t_multinode *> &order)
{
    t_linklist *list = linklist_new();
    if (!list) return nullptr;
    linklist_flags(list, ZOL_OBJ_FLAG_REF);  // the nodes belong to their graph
    for (t_multinode *node : order) linklist_append(list, node);
    return list;
}

std::vector<void *> items_of(t_linklist *list)
{
    std::vector<void *> items;
    const t_atom_long count = list ? linklist_getsize(list) : 0;
    if (count <= 0) return items;
    items.resize(static_cast<size_t>(count));
    const t_atom_long got = linklist_makearray(list, items.data(), count);
    items.resize(got > 0 ? static_cast<size_t>(got) : 0);
    return items;
}

struct IterFrame {
    t_multinode *node;
    std::vector<t_multiedge *> edges;
    size_t next;
};

class Walker {
public:
    Walker(int32_t flags, t_multinode_iterfun function, void *data)
        : flags(flags), function(function), data(data)
    {
    }

    // False when the function asked to stop.
    bool run(t_multinode *start)
    {
        if ((flags & ZOL_MULTINODE_ITER_SELF) && !(flags & ZOL_MULTINODE_ITER_EDGES)) {
            void *item = item_of_node(start);
            if (flags & ZOL_MULTINODE_ITER_ONCE) visited.insert(item);
            if (!offer(item)) return false;
        }
        push(start);
        while (!stack.empty()) {
            IterFrame &top = stack.back();
            if (top.next == top.edges.size()) {
                on_path.erase(top.node);
                stack.pop_back();
                continue;
            }
            t_multiedge *edge = top.edges[top.next++];
            t_multinode *next = upstream() ? edge->source : edge->destination;
            if (!next) continue;
            void *item = (flags & ZOL_MULTINODE_ITER_EDGES) ? edge : item_of_node(next);
            const bool once = (flags & ZOL_MULTINODE_ITER_ONCE) != 0;
            if (once && !visited.insert(item).second) continue;
            if (!offer(item)) return false;
            if (flags & ZOL_MULTINODE_ITER_NEIGHBOURS) continue;
            // Along one path a node is entered once, so a cycle cannot make the walk endless.
            if (once ? expanded.insert(next).second : !on_path.count(next)) push(next);
        }
        return true;
    }

private:
    bool upstream() const { return (flags & ZOL_MULTINODE_ITER_UPSTREAM) != 0; }

    void *item_of_node(t_multinode *node) const
    {
        return (flags & ZOL_MULTINODE_ITER_DATA) ? node->data : node;
    }

    bool offer(void *item)
    {
        const int32_t answer = function(item, data);
        return !(answer && (flags & ZOL_MULTINODE_ITER_BREAK));
    }

    void push(t_multinode *node)
    {
        IterFrame frame{node, {}, 0};
        const int32_t count = upstream() ? node->inletcount : node->outletcount;
        t_linklist **lists = upstream() ? node->inlets : node->outlets;
        for (int32_t i = 0; i < count; ++i) {
            for (t_multiedge *edge : graph_edges_of(lists[i])) frame.edges.push_back(edge);
        }
        on_path.insert(node);
        expanded.insert(node);
        stack.push_back(std::move(frame));
    }

    const int32_t flags;
    const t_multinode_iterfun function;
    void *const data;
    std::vector<IterFrame> stack;
    std::unordered_set<void *> visited;
    std::unordered_set<t_multinode *> expanded;
    std::unordered_set<t_multinode *> on_path;
};

}  // namespace

int32_t multinode_hasdescendant(t_multinode *node, t_multinode *other) noexcept
{
    if (!node || !other) return 0;
    try {
        std::unordered_set<t_multinode *> seen{node};
        std::vector<t_multinode *> stack{node};
        while (!stack.empty()) {
            t_multinode *n = stack.back();
            stack.pop_back();
            for (int32_t i = 0; i < n->outletcount; ++i) {
                for (t_multiedge *edge : graph_edges_of(n->outlets[i])) {
                    t_multinode *next = edge->destination;
                    if (!next) continue;
                    if (next == other) return 1;
                    if (seen.insert(next).second) stack.push_back(next);
                }
            }
        }
    } catch (const std::bad_alloc &) {
    }
    return 0;
}

t_zol_err multinode_iterfun(t_multinode *node, int32_t flags, t_multinode_iterfun function,
                            void *data) noexcept
{
    if (!node || !function) return ZOL_ERR_INVALID_PTR;
    try {
        Walker(flags, function, data).run(node);
    } catch (const std::bad_alloc &) {
        return ZOL_ERR_OUT_OF_MEMORY;
    }
    return ZOL_ERR_NONE;
}

t_linklist *multinode_dependency_chain(t_multinode *node, t_multinode **cycle) noexcept
{
    if (cycle) *cycle = nullptr;
    if (!node) return nullptr;
    try {
        std::unordered_map<t_multinode *, Mark> marks;
        std::vector<t_multinode *> order;
        t_multinode *found = nullptr;
        if (!walk_upstream(node, marks, order, &found)) {
            if (cycle) *cycle = found;
            return nullptr;
        }
        return as_list(order);
    } catch (const std::bad_alloc &) {
        return nullptr;
    }
}

t_linklist *multigraph_dependency_chain(t_multigraph *graph, t_multinode **cycle) noexcept
{
    if (cycle) *cycle = nullptr;
    if (!graph) return nullptr;
    try {
        std::vector<void *> nodes = items_of(graph->nodes);
        std::unordered_map<t_multinode *, Mark> marks;
        marks.reserve(nodes.size() * 2);
        std::vector<t_multinode *> order;
        order.reserve(nodes.size());
        t_multinode *found = nullptr;
        for (void *leaf : items_of(graph->leaves)) {
            if (!walk_upstream(static_cast<t_multinode *>(leaf), marks, order, &found)) {
                if (cycle) *cycle = found;
                return nullptr;
            }
        }
        for (void *item : nodes) {
            auto *node = static_cast<t_multinode *>(item);
            auto where = marks.find(node);
            if (where == marks.end() || where->second != Mark::done) {
                if (cycle) *cycle = cycle_downstream(node);
                return nullptr;
            }
        }
        return as_list(order);
    } catch (const std::bad_alloc &) {
        return nullptr;
    }
}
