// SPDX-License-Identifier: GPL-3.0-or-later
/* Graph nodes, edges and graphs. An edge sits in its source's outlet list and its
   destination's inlet list; those lists only refer to it, while a graph's edge list owns it.
   A node knows the graph it was added to, so that freeing or resizing a node goes through the
   graph and never leaves an edge pointing at a node that is gone: a node freed in a graph is
   removed first (which frees its edges); an edge made outside a graph loses its pointer to the
   freed node and leaves the other node's lists. Roots and leaves follow every change of a
   member node's degrees. */
#include <new>

#include "kernel/object/classes/method_cast.h"
#include "kernel/sched/graph_internal.h"
#include "zol_sysmem.h"

namespace {

// All three stay null until graph_initclass has run, and multinode_new, multiedge_new and
// multigraph_new answer null while their class is missing.
t_class *node_class = nullptr;
t_class *edge_class = nullptr;
t_class *graph_class = nullptr;

t_symbol *sym(const char *name)
{
    return gensym(name);
}

// Decides by flags who ends the data: REF or KEEP leaves it to the caller, MEMORY gives it back to
// sysmem, and with none of these it is freed as an object. REF and KEEP win when MEMORY is set as
// well.
void free_data(int32_t flags, void *data)
{
    if (!data || (flags & (ZOL_MULTIGRAPH_DATA_REF | ZOL_MULTIGRAPH_DATA_KEEP))) return;
    if (flags & ZOL_MULTIGRAPH_DATA_MEMORY) {
        sysmem_freeptr(data);
    } else {
        object_free(data);
    }
}

// The REF flag makes the list refer only: freeing or clearing it leaves its items alive. Roots and
// leaves are made here too, since they hold nodes that the graph's node list owns.
t_linklist *edge_list()
{
    t_linklist *list = linklist_new();
    if (list) linklist_flags(list, ZOL_OBJ_FLAG_REF);
    return list;
}

// Lists for [from, to) of a fresh array; false when one cannot be made.
bool fill_lists(t_linklist **lists, int32_t from, int32_t to)
{
    for (int32_t i = from; i < to; ++i) {
        // On failure the lists made so far stay in the array for the caller to free; slots not
        // reached are still null because the array was allocated cleared.
        if (!(lists[i] = edge_list())) return false;
    }
    return true;
}

// Copes with a null array and with null slots, so a node whose first resize failed can go through
// node_free.
void free_lists(t_linklist **lists, int32_t count)
{
    if (!lists) return;
    for (int32_t i = 0; i < count; ++i) {
        if (lists[i]) object_free(lists[i]);
    }
    sysmem_freeptr(lists);
}

// Degrees are lowered only where this finds the edge, which keeps a degree from dropping twice for
// one edge.
bool has(t_linklist *list, void *item)
{
    return list && linklist_objptr2index(list, item) >= 0;
}

// The range test guards the array: it has one slot beyond outletcount, and that slot never holds a
// list.
t_linklist *outlet_list(t_multinode *node, int32_t outlet)
{
    return node && outlet >= 0 && outlet < node->outletcount ? node->outlets[outlet] : nullptr;
}

t_linklist *inlet_list(t_multinode *node, int32_t inlet)
{
    return node && inlet >= 0 && inlet < node->inletcount ? node->inlets[inlet] : nullptr;
}

// The node's degrees changed from the old ones: roots and leaves follow, for member nodes.
void update_ends(t_multigraph *graph, t_multinode *node, int32_t old_in, int32_t old_out)
{
    // Call this after the change, with the degrees from before it. Only a crossing of zero moves
    // the node: indegree 0 to 1 takes it out of roots, 1 to 0 puts it back, 2 to 1 does nothing.
    // So a node is not listed twice.
    if (!node || node->graph != graph) return;
    if (old_in != 0 && node->indegree == 0) linklist_append(graph->roots, node);
    if (old_in == 0 && node->indegree != 0) linklist_chuckobject(graph->roots, node);
    if (old_out != 0 && node->outdegree == 0) linklist_append(graph->leaves, node);
    if (old_out == 0 && node->outdegree != 0) linklist_chuckobject(graph->leaves, node);
}

// Takes an edge made outside any graph off the node being freed; the other end forgets it.
void detach_from(t_multiedge *edge, t_multinode *node)
{
    // The freed node's own lists are not touched, as node_free frees them right after. An edge
    // from the node to itself passes through both halves: the first takes it off the inlet list
    // and clears source, so the second only clears destination.
    if (edge->source == node) {
        if (edge->destination && has(inlet_list(edge->destination, edge->inlet), edge)) {
            linklist_chuckobject(edge->destination->inlets[edge->inlet], edge);
            --edge->destination->indegree;
        }
        edge->source = nullptr;
    }
    if (edge->destination == node) {
        if (edge->source && has(outlet_list(edge->source, edge->outlet), edge)) {
            linklist_chuckobject(edge->source->outlets[edge->outlet], edge);
            --edge->source->outdegree;
        }
        edge->destination = nullptr;
    }
}

void node_free(t_multinode *node) noexcept
{
    // Must come first: it frees the node's edges in the graph, takes the node out of the graph's
    // lists and notifies "remove" while the node's lists and data still exist.
    if (node->graph) multigraph_remove(node->graph, node);
    try {
        for (t_linklist **lists : {node->inlets, node->outlets}) {
            const int32_t count = lists == node->inlets ? node->inletcount : node->outletcount;
            for (int32_t i = 0; lists && i < count; ++i) {
                // The edge is unlinked but not freed, because outside a graph no list owns it.
                for (t_multiedge *edge : graph_edges_of(lists[i])) detach_from(edge, node);
            }
        }
    } catch (const std::bad_alloc &) {
        // Out of memory: the edges keep a pointer to this node.
    }
    free_lists(node->inlets, node->inletcount);
    free_lists(node->outlets, node->outletcount);
    node->inlets = node->outlets = nullptr;
    free_data(node->flags, node->data);
}

// An edge freed while still in its nodes' lists leaves them, and their degrees drop.
void edge_free(t_multiedge *edge) noexcept
{
    // multigraph_disconnect has already unlinked the edge and lowered the degrees before freeing
    // it, so both tests then fail and nothing is counted twice.
    if (edge->source && has(outlet_list(edge->source, edge->outlet), edge)) {
        linklist_chuckobject(edge->source->outlets[edge->outlet], edge);
        --edge->source->outdegree;
    }
    if (edge->destination && has(inlet_list(edge->destination, edge->inlet), edge)) {
        linklist_chuckobject(edge->destination->inlets[edge->inlet], edge);
        --edge->destination->indegree;
    }
    free_data(edge->flags, edge->data);
}

void edge_disconnect_message(t_multiedge *edge, t_multinode *skip) noexcept
{
    multiedge_disconnect(edge, skip);
}

// Frees the nodes and edges: first every link between them is cut, so no destructor follows a
// pointer into something already freed.
void graph_free(t_multigraph *graph) noexcept
{
    try {
        if (graph->nodes) {
            t_atom_long count = linklist_getsize(graph->nodes);
            std::vector<void *> nodes(static_cast<size_t>(count));
            if (count > 0) linklist_makearray(graph->nodes, nodes.data(), count);
            for (void *item : nodes) {
                auto *node = static_cast<t_multinode *>(item);
                // With graph cleared, node_free does not call multigraph_remove on the graph that
                // is being torn down.
                node->graph = nullptr;
                // Clearing empties the list without freeing the edges, which the graph's edge list
                // still owns. The degrees are set to zero below to match the empty lists.
                for (int32_t i = 0; i < node->inletcount; ++i) linklist_clear(node->inlets[i]);
                for (int32_t i = 0; i < node->outletcount; ++i) linklist_clear(node->outlets[i]);
                node->indegree = node->outdegree = 0;
            }
        }
        if (graph->edges) {
            for (t_multiedge *edge : graph_edges_of(graph->edges)) {
                // With both ends null, edge_free skips the list lookups and only deals with the
                // edge's data.
                edge->source = edge->destination = nullptr;
            }
        }
    } catch (const std::bad_alloc &) {
        // Out of memory: fall through; the destructors still check before they follow a link.
    }
    // Edges go before nodes, so an edge whose ends were not cut still finds its nodes alive in
    // edge_free. A list can be null when multigraph_new gives up on a half-built graph.
    for (t_linklist *list : {graph->roots, graph->leaves, graph->edges, graph->nodes}) {
        if (list) object_free(list);
    }
}

void *graph_new(t_object *owner, int32_t flags) noexcept
{
    return multigraph_new(owner, flags);
}

}  // namespace

// Allocates, so it can throw std::bad_alloc; the noexcept functions that call it must catch that,
// or the program ends.
std::vector<t_multiedge *> graph_edges_of(t_linklist *list)
{
    std::vector<t_multiedge *> edges;
    const t_atom_long count = list ? linklist_getsize(list) : 0;
    if (count <= 0) return edges;
    edges.resize(static_cast<size_t>(count));
    const t_atom_long got =
        linklist_makearray(list, reinterpret_cast<void **>(edges.data()), count);
    // Keeps only the entries really written: if 5 were counted but 3 copied, the last two would be
    // null pointers that callers follow without a test.
    edges.resize(got > 0 ? static_cast<size_t>(got) : 0);
    return edges;
}

void graph_initclass(void) noexcept
{
    // graph_class is set last, so finding it set means the other classes have been dealt with too.
    if (graph_class) return;
    t_symbol *nobox = sym("nobox");
    // No constructor is given here or for "multiedge": multinode_new and multiedge_new allocate
    // the object and fill it in themselves.
    t_class *c = class_new("multinode", nullptr, as_method(node_free), sizeof(t_multinode),
                           nullptr, 0);
    class_register(nobox, c);
    node_class = c;

    c = class_new("multiedge", nullptr, as_method(edge_free), sizeof(t_multiedge), nullptr, 0);
    class_addcodemethod(c, as_method(edge_disconnect_message), "disconnect");
    class_register(nobox, c);
    edge_class = c;

    multigraph_scheduler_makeclass();

    c = class_new("graph", as_method(graph_new), as_method(graph_free), sizeof(t_multigraph),
                  nullptr, ZOL_ARG_CANT, 0);
    class_register(nobox, c);
    graph_class = c;
}

t_multinode *multinode_new(int32_t inletcount, int32_t outletcount, void *data,
                           int32_t flags) noexcept
{
    if (!node_class) return nullptr;
    auto *node = static_cast<t_multinode *>(object_alloc(node_class));
    if (!node) return nullptr;
    node->flags = flags;
    node->data = data;
    // The node starts with no inlets or outlets, so the resize builds every list: for 2 inlets,
    // kept_in is 0 and slots 0 and 1 get new lists.
    if (multinode_resizeio(node, inletcount, outletcount) != ZOL_ERR_NONE) {
        node->data = nullptr;  // refused: the caller keeps its data
        object_free(node);
        return nullptr;
    }
    return node;
}

// Works in three stages: disconnect edges at dropped positions, build the new arrays, then swap
// them in. Going from 4 inlets to 2 disconnects at 2 and 3, moves lists 0 and 1 across and frees
// the other two. If memory runs out, the node keeps its old arrays and counts, but edges already
// disconnected stay so.
t_zol_err multinode_resizeio(t_multinode *node, int32_t inletcount, int32_t outletcount) noexcept
{
    if (!node) return ZOL_ERR_INVALID_PTR;
    if (inletcount < 0) inletcount = 0;
    if (outletcount < 0) outletcount = 0;
    // Edges at dropped inlets or outlets are disconnected first: none may keep a dropped index.
    try {
        for (int32_t i = inletcount; i < node->inletcount; ++i) {
            for (t_multiedge *e : graph_edges_of(node->inlets[i])) {
                if (node->graph) {
                    // In a graph this frees the edge and brings roots and leaves up to date; the
                    // call for a node outside a graph only unlinks the edge.
                    multigraph_disconnect(node->graph, e->source, e->outlet, node, i);
                } else if (e->source) {
                    multinode_disconnect(e->source, e->outlet, node, i);
                }
            }
        }
        for (int32_t i = outletcount; i < node->outletcount; ++i) {
            for (t_multiedge *e : graph_edges_of(node->outlets[i])) {
                if (node->graph) {
                    multigraph_disconnect(node->graph, node, i, e->destination, e->inlet);
                } else if (e->destination) {
                    multinode_disconnect(node, i, e->destination, e->inlet);
                }
            }
        }
    } catch (const std::bad_alloc &) {
        return ZOL_ERR_OUT_OF_MEMORY;
    }
    // The extra slot keeps the request above zero bytes for a node with no inlets, and the cleared
    // memory lets the failure path below tell made lists from unmade ones.
    auto *inlets = reinterpret_cast<t_linklist **>(
        sysmem_newptrclear(sizeof(t_linklist *) * static_cast<size_t>(inletcount + 1)));
    auto *outlets = reinterpret_cast<t_linklist **>(
        sysmem_newptrclear(sizeof(t_linklist *) * static_cast<size_t>(outletcount + 1)));
    if (!inlets || !outlets) {
        sysmem_freeptr(inlets);
        sysmem_freeptr(outlets);
        return ZOL_ERR_OUT_OF_MEMORY;
    }
    const int32_t kept_in = inletcount < node->inletcount ? inletcount : node->inletcount;
    const int32_t kept_out = outletcount < node->outletcount ? outletcount : node->outletcount;
    if (!fill_lists(inlets, kept_in, inletcount) || !fill_lists(outlets, kept_out, outletcount)) {
        // Only slots from kept_in up hold new lists. The lists to be kept have not been moved yet,
        // so the node still owns them and is unchanged.
        for (int32_t i = kept_in; i < inletcount; ++i) {
            if (inlets[i]) object_free(inlets[i]);
        }
        for (int32_t i = kept_out; i < outletcount; ++i) {
            if (outlets[i]) object_free(outlets[i]);
        }
        sysmem_freeptr(inlets);
        sysmem_freeptr(outlets);
        return ZOL_ERR_OUT_OF_MEMORY;
    }
    // Kept lists move over as they are, so their edges keep their places and their inlet numbers
    // stay right.
    for (int32_t i = 0; i < kept_in; ++i) inlets[i] = node->inlets[i];
    for (int32_t i = 0; i < kept_out; ++i) outlets[i] = node->outlets[i];
    // These lists were emptied by the disconnecting above, and they only refer to edges in any
    // case.
    for (int32_t i = kept_in; i < node->inletcount; ++i) object_free(node->inlets[i]);
    for (int32_t i = kept_out; i < node->outletcount; ++i) object_free(node->outlets[i]);
    sysmem_freeptr(node->inlets);
    sysmem_freeptr(node->outlets);
    node->inlets = inlets;
    node->outlets = outlets;
    node->inletcount = inletcount;
    node->outletcount = outletcount;
    return ZOL_ERR_NONE;
}

t_multiedge *multiedge_new(t_multinode *source, int32_t outlet, t_multinode *destination,
                           int32_t inlet, void *data, int32_t flags) noexcept
{
    // Both ends are looked up before anything is made, so a bad index gives null and leaves data
    // with the caller.
    t_linklist *from = outlet_list(source, outlet);
    t_linklist *to = inlet_list(destination, inlet);
    if (!from || !to || !edge_class) return nullptr;
    auto *edge = static_cast<t_multiedge *>(object_alloc(edge_class));
    if (!edge) return nullptr;
    edge->flags = flags;
    edge->data = data;
    edge->source = source;
    edge->outlet = outlet;
    edge->destination = destination;
    edge->inlet = inlet;
    // Links the edge at both ends but leaves the degrees alone; multinode_connect raises them.
    linklist_append(from, edge);
    linklist_append(to, edge);
    return edge;
}

// Takes the edge off the lists of both ends except the one given as skip; a null skip spares
// neither node. Degrees are not changed and the edge is not freed: both are up to the caller.
void multiedge_disconnect(t_multiedge *edge, t_multinode *skip) noexcept
{
    if (!edge) return;
    if (edge->source != skip) {
        if (t_linklist *list = outlet_list(edge->source, edge->outlet)) {
            linklist_chuckobject(list, edge);
        }
    }
    if (edge->destination != skip) {
        if (t_linklist *list = inlet_list(edge->destination, edge->inlet)) {
            linklist_chuckobject(list, edge);
        }
    }
}

t_multiedge *multinode_connect(t_multinode *source, int32_t outlet, t_multinode *destination,
                               int32_t inlet, void *data, int32_t flags) noexcept
{
    t_multiedge *edge = multiedge_new(source, outlet, destination, inlet, data, flags);
    if (edge) {
        ++source->outdegree;
        ++destination->indegree;
    }
    return edge;
}

// Unlinks the first edge in outlet order that joins these two points and hands it back still
// allocated, so the caller decides whether to free it. Of two parallel edges one remains. Null
// means no match, a bad argument, or no memory for the copy of the list.
t_multiedge *multinode_disconnect(t_multinode *source, int32_t outlet,
                                  t_multinode *destination, int32_t inlet) noexcept
{
    t_linklist *list = outlet_list(source, outlet);
    if (!list || !destination) return nullptr;
    try {
        for (t_multiedge *edge : graph_edges_of(list)) {
            if (edge->destination != destination || edge->inlet != inlet) continue;
            // A caller that keeps roots and leaves must have read the degrees before this point.
            --source->outdegree;
            --destination->indegree;
            multiedge_disconnect(edge, nullptr);
            return edge;
        }
    } catch (const std::bad_alloc &) {
    }
    return nullptr;
}

t_multigraph *multigraph_new(t_object *owner, int32_t flags) noexcept
{
    if (!graph_class) return nullptr;
    auto *graph = static_cast<t_multigraph *>(object_alloc(graph_class));
    if (!graph) return nullptr;
    graph->owner = owner;
    graph->flags = flags;
    graph->nodes = linklist_new();  // owns the nodes
    graph->edges = linklist_new();  // owns the edges
    graph->roots = edge_list();
    graph->leaves = edge_list();
    if (!graph->nodes || !graph->edges || !graph->roots || !graph->leaves) {
        // graph_free runs on the partly built graph and skips the lists that are null.
        object_free(graph);
        return nullptr;
    }
    return graph;
}

t_atom_long multigraph_add(t_multigraph *graph, t_multinode *node) noexcept
{
    if (!graph) return 0;
    // A node that is already in a graph, this one or another, is left where it is; the answer is
    // still the current size.
    if (!node || node->graph) return linklist_getsize(graph->nodes);
    node->graph = graph;
    linklist_append(graph->nodes, node);
    // Membership goes by the degrees the node brings along: an unconnected node becomes both a
    // root and a leaf, while one joined earlier by multinode_connect may be neither.
    if (node->indegree == 0) linklist_append(graph->roots, node);
    if (node->outdegree == 0) linklist_append(graph->leaves, node);
    object_notify(graph, sym("add"), node);
    return linklist_getsize(graph->nodes);
}

// Takes the node out without freeing it, so afterwards the caller has it. The answer is the number
// of nodes left.
t_atom_long multigraph_remove(t_multigraph *graph, t_multinode *node) noexcept
{
    if (!graph) return 0;
    if (!node || node->graph != graph) return linklist_getsize(graph->nodes);
    // Has to run while node->graph is still set, because update_ends ignores other nodes. Once all
    // edges are gone both degrees are 0, so the node sits in roots and leaves and the lines below
    // take it out of both.
    multigraph_disconnectnode(graph, node);
    linklist_chuckobject(graph->nodes, node);
    if (node->indegree == 0) linklist_chuckobject(graph->roots, node);
    if (node->outdegree == 0) linklist_chuckobject(graph->leaves, node);
    node->graph = nullptr;
    object_notify(graph, sym("remove"), node);
    return linklist_getsize(graph->nodes);
}

// Adds an edge only if it closes no cycle. With A to B to C in place, connecting C to A asks
// whether A already leads to C; it does, so the call is refused and no edge is made.
t_zol_err multigraph_connect(t_multigraph *graph, t_multinode *source, int32_t outlet,
                             t_multinode *destination, int32_t inlet, void *data,
                             int32_t flags) noexcept
{
    // -1, not -2, for a null argument: the documented answer, as for a cycle.
    if (!graph || !source || !destination) return ZOL_ERR_GENERIC;
    // A node joined to itself is the shortest cycle.
    if (source == destination || multinode_hasdescendant(destination, source)) {
        return ZOL_ERR_GENERIC;
    }
    return multigraph_connect_relaxed(graph, source, outlet, destination, inlet, data, flags);
}

// Makes the edge without looking for cycles, so loops and a node joined to itself are accepted. An
// outlet or inlet out of range gives ZOL_ERR_GENERIC.
t_zol_err multigraph_connect_relaxed(t_multigraph *graph, t_multinode *source, int32_t outlet,
                                     t_multinode *destination, int32_t inlet, void *data,
                                     int32_t flags) noexcept
{
    // 0, not -2, for a null argument: documented as a call without effect, as for the
    // disconnecting calls below.
    if (!graph || !source || !destination) return ZOL_ERR_NONE;
    // The degrees are read first because multinode_connect changes them, and update_ends needs the
    // old values to see a crossing of zero.
    const int32_t source_out = source->outdegree;
    const int32_t source_in = source->indegree;
    const int32_t destination_in = destination->indegree;
    const int32_t destination_out = destination->outdegree;
    t_multiedge *edge = multinode_connect(source, outlet, destination, inlet, data, flags);
    if (!edge) return ZOL_ERR_GENERIC;
    // From here the graph owns the edge and frees it on disconnect or with itself.
    linklist_append(graph->edges, edge);
    update_ends(graph, source, source_in, source_out);
    // For a node joined to itself the first call has covered both degrees; a second would repeat
    // each list change.
    if (destination != source) update_ends(graph, destination, destination_in, destination_out);
    object_notify(graph, sym("connect"), edge);
    return ZOL_ERR_NONE;
}

t_zol_err multigraph_disconnect(t_multigraph *graph, t_multinode *source, int32_t outlet,
                                t_multinode *destination, int32_t inlet) noexcept
{
    if (!graph || !source || !destination) return ZOL_ERR_NONE;
    const int32_t source_out = source->outdegree;
    const int32_t source_in = source->indegree;
    const int32_t destination_in = destination->indegree;
    const int32_t destination_out = destination->outdegree;
    t_multiedge *edge = multinode_disconnect(source, outlet, destination, inlet);
    if (!edge) return ZOL_ERR_GENERIC;
    // Observers get the edge while it still exists, though it is already off its nodes' lists and
    // the degrees have dropped; roots and leaves follow only below.
    object_notify(graph, sym("disconnect"), edge);
    // The owning list must let go of the edge before it is freed, or it would keep a pointer to
    // freed memory and free it again later.
    linklist_chuckobject(graph->edges, edge);
    object_free(edge);
    update_ends(graph, source, source_in, source_out);
    // Without this test, a node losing its only edge, one to itself, would be appended to roots
    // and to leaves twice.
    if (destination != source) update_ends(graph, destination, destination_in, destination_out);
    return ZOL_ERR_NONE;
}

t_zol_err multigraph_disconnectnode(t_multigraph *graph, t_multinode *node) noexcept
{
    if (!graph || !node) return ZOL_ERR_NONE;
    try {
        for (int32_t i = 0; i < node->inletcount; ++i) {
            // Each disconnect shortens the list being walked, hence the copy. An edge from the
            // node to itself goes in this pass, so the outlet pass no longer meets it.
            for (t_multiedge *e : graph_edges_of(node->inlets[i])) {
                multigraph_disconnect(graph, e->source, e->outlet, node, i);
            }
        }
        for (int32_t i = 0; i < node->outletcount; ++i) {
            for (t_multiedge *e : graph_edges_of(node->outlets[i])) {
                multigraph_disconnect(graph, node, i, e->destination, e->inlet);
            }
        }
    } catch (const std::bad_alloc &) {
        // Edges disconnected before memory ran out stay disconnected; the rest are still in place.
        return ZOL_ERR_OUT_OF_MEMORY;
    }
    return ZOL_ERR_NONE;
}
