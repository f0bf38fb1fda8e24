// SPDX-License-Identifier: GPL-3.0-or-later
/* Connection domains, second half: one dependency graph per (patcher, domain), registered
   under the domain's name in a namespace that is the patcher object itself, made with its
   first node and freed with its last; the ready-made "patchlineupdate" that mirrors cords as
   edges (refusing an edge that would close a cycle, with an error naming it) and keeps an
   outlet's edges rightmost cord end first; and the connection test that refuses a cycle before
   the cord is made. A refused cycle leaves the cord in the patcher; only the graph lacks its
   edge. Main thread. */
#include "zol_patcherdomain.h"

#include <algorithm>
#include <vector>

#include "zol_attr.h"
#include "zol_post.h"

namespace {

constexpr t_atom_long side_outlet = 1;
constexpr t_atom_long side_inlet = 0;

t_object *patcher_of(t_object *object)
{
    t_object *patcher = nullptr;
    if (!object || object_obex_lookup(object, gensym("#P"), &patcher) != ZOL_ERR_NONE)
        return nullptr;
    return patcher;
}

// The patcher object stands for the namespace of its graphs.
t_symbol *space_of(t_object *patcher)
{
    return reinterpret_cast<t_symbol *>(patcher);
}

void *word(t_atom_long n)
{
    return reinterpret_cast<void *>(static_cast<t_ptr_int>(n));
}

t_symbol *domain_of(t_object *object, t_atom_long side, t_atom_long number)
{
    static t_symbol *const ask = gensym("patcherdomain_getdomain");
    if (!object || !zgetfn(object, ask)) return nullptr;
    return static_cast<t_symbol *>(object_method(object, ask, word(side), word(number)));
}

t_multigraph *graph_of(t_object *object, t_symbol *domain)
{
    static t_symbol *const ask = gensym("patcherdomain_getmultigraph");
    if (!object || !domain || !zgetfn(object, ask)) return nullptr;
    return static_cast<t_multigraph *>(object_method(object, ask, domain));
}

t_multinode *node_of(t_object *object, t_symbol *domain, t_atom_long side, t_atom_long number)
{
    static t_symbol *const ask = gensym("patcherdomain_getmultinode");
    if (!object || !domain || !zgetfn(object, ask)) return nullptr;
    return static_cast<t_multinode *>(object_method(object, ask, domain, word(side), word(number)));
}

void endpoint_of(t_multiedge *edge, double *point)
{
    point[0] = point[1] = 0.0;
    auto *cord = static_cast<t_object *>(edge ? edge->data : nullptr);
    if (cord) object_attr_getdouble_array(cord, gensym("endpoint"), 2, point);
}

// Rightmost end first; at the same x the lower end first.
void sort_edges(t_multinode *node, t_atom_long outlet)
{
    if (!node || outlet < 0 || outlet >= node->outletcount || !node->outlets) return;
    t_linklist *edges = node->outlets[outlet];
    if (!edges || linklist_getsize(edges) < 2) return;
    struct Entry {
        t_multiedge *edge;
        double point[2];
    };
    std::vector<Entry> entries;
    try {
        for (t_atom_long i = 0; i < linklist_getsize(edges); ++i) {
            Entry e{static_cast<t_multiedge *>(linklist_getindex(edges, i)), {0, 0}};
            endpoint_of(e.edge, e.point);
            entries.push_back(e);
        }
    } catch (...) {
        return;
    }
    std::stable_sort(entries.begin(), entries.end(), [](const Entry &a, const Entry &b) {
        if (a.point[0] != b.point[0]) return a.point[0] > b.point[0];
        return a.point[1] > b.point[1];
    });
    // The list does not own its edges: emptying and refilling it frees nothing.
    while (linklist_getsize(edges) > 0) linklist_chuckindex(edges, 0);
    for (const Entry &e : entries) linklist_append(edges, e.edge);
}

}  // namespace

t_multinode *patcherdomain_node_new(t_object *object, t_symbol *domain, int32_t inletcount,
                                    int32_t outletcount, t_multigraph **graph) noexcept
{
    if (graph) *graph = nullptr;
    t_object *patcher = patcher_of(object);
    if (!patcher || !domain) return nullptr;
    t_multinode *node = multinode_new(inletcount, outletcount, object, ZOL_MULTIGRAPH_DATA_REF);
    if (!node) return nullptr;
    auto *found = static_cast<t_multigraph *>(object_findregistered(space_of(patcher), domain));
    if (!found) {
        found = multigraph_new(patcher, 0);
        if (found)
            found = static_cast<t_multigraph *>(object_register(space_of(patcher), domain, found));
    }
    if (!found) {
        object_free(node);
        return nullptr;
    }
    multigraph_add(found, node);
    if (graph) *graph = found;
    return node;
}

t_zol_err patcherdomain_node_free(t_object *object, t_symbol *domain, t_multinode *node) noexcept
{
    t_object *patcher = patcher_of(object);
    auto *found = patcher && domain ? static_cast<t_multigraph *>(
                                          object_findregistered(space_of(patcher), domain))
                                    : nullptr;
    if (found && node) {
        multigraph_remove(found, node);
        if (linklist_getsize(found->nodes) == 0) {
            object_unregister(found);
            object_free(found);
        }
    }
    if (node) object_free(node);
    return ZOL_ERR_NONE;
}

t_atom_long patcherdomain_simple_patchlineupdate(t_object *x, t_object *cord, t_atom_long type,
                                                 t_object *source, t_atom_long outletnum,
                                                 t_object *destination,
                                                 t_atom_long inletnum) noexcept
{
    if (!x || x != source) return ZOL_ERR_NONE;
    t_symbol *domain = domain_of(source, side_outlet, outletnum);
    t_multigraph *graph = graph_of(source, domain);
    t_multinode *from = node_of(source, domain, side_outlet, outletnum);
    t_multinode *to = node_of(destination, domain, side_inlet, inletnum);
    bool complete = graph && from && to;
    if (type == 1 && complete) {
        if (inletnum == 0 && to->inletcount == 0) return ZOL_ERR_GENERIC;
        t_zol_err result = multigraph_connect(graph, from, static_cast<int32_t>(outletnum), to,
                                              static_cast<int32_t>(inletnum), cord,
                                              ZOL_MULTIGRAPH_DATA_REF);
        if (result != ZOL_ERR_NONE) {
            t_symbol *name = destination ? object_classname(destination) : nullptr;
            object_error(source, "infinite loop connecting outlet %ld to (%s) inlet %ld",
                         static_cast<long>(outletnum), name ? name->s_name : "",
                         static_cast<long>(inletnum));
            return result;
        }
    } else if (type == 0) {
        if (complete)
            multigraph_disconnect(graph, from, static_cast<int32_t>(outletnum), to,
                                  static_cast<int32_t>(inletnum));
        return ZOL_ERR_NONE;
    } else if (type != 2) {
        return ZOL_ERR_NONE;
    }
    sort_edges(from, outletnum);
    return ZOL_ERR_NONE;
}

t_atom_long patcherdomain_simple_connectionaccept(t_object *source, t_object *destination,
                                                  t_atom_long outletnum,
                                                  t_atom_long inletnum) noexcept
{
    t_symbol *domain = domain_of(source, side_outlet, outletnum);
    t_multinode *from = node_of(source, domain, side_outlet, outletnum);
    if (!from) return 0;
    t_multinode *to = node_of(destination, domain, side_inlet, inletnum);
    return to && !multinode_hasdescendant(to, from) ? 1 : 0;
}
