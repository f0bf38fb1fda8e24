// SPDX-License-Identifier: GPL-3.0-or-later
/* Dependency graphs: nodes with numbered inlets and outlets joined by edges. A graph keeps its
   nodes without inputs (roots) and without outputs (leaves), orders nodes so that each comes
   after everything upstream of it (finding cycles), and runs a callback once per node on
   several threads, each node only after all its upstream nodes are done. Nodes and edges carry
   a data pointer that they may own. Changes to a graph are not locked: one thread at a time,
   never during a parallel pass. */
#pragma once

#include "zol_linklist.h"
#include "zol_object.h"
#include "zol_workers.h"

ZOL_EXTERN_C_BEGIN

/* Ownership flags of node and edge data: with bit 0 or 1 the data is not freed; else with bit 2
   it is freed with sysmem_freeptr, otherwise with object_free. */
#define ZOL_MULTIGRAPH_DATA_REF 0x1
#define ZOL_MULTIGRAPH_DATA_KEEP 0x2
#define ZOL_MULTIGRAPH_DATA_MEMORY 0x4

/* Flags of multinode_iterfun */
#define ZOL_MULTINODE_ITER_UPSTREAM 0x01  /* through inlet edges to their sources */
#define ZOL_MULTINODE_ITER_EDGES 0x02     /* the function gets edges, not nodes */
#define ZOL_MULTINODE_ITER_DATA 0x04      /* the function gets the nodes' data */
#define ZOL_MULTINODE_ITER_ONCE 0x08      /* each item once */
#define ZOL_MULTINODE_ITER_BREAK 0x10     /* stop when the function answers nonzero */
#define ZOL_MULTINODE_ITER_NEIGHBOURS 0x20 /* only the direct neighbours */
#define ZOL_MULTINODE_ITER_SELF 0x40      /* the starting node first (not with EDGES) */

struct multigraph;

/* An object of class "multinode" ("nobox"). */
typedef struct multinode {
    t_object ob;
    int32_t flags;          /* ownership of data */
    void *data;
    int32_t inletcount;
    t_linklist **inlets;    /* per inlet, the edges ending there; the lists do not own them */
    int32_t indegree;       /* edges ending at the node */
    int32_t outletcount;
    t_linklist **outlets;   /* per outlet, the edges leaving it */
    int32_t outdegree;
    int32_t readycount;     /* upstream edges done in the current parallel pass */
    struct multigraph *graph; /* the graph it was added to, or null */
} t_multinode;

/* An object of class "multiedge" ("nobox"); a graph's edges belong to the graph. */
typedef struct multiedge {
    t_object ob;
    int32_t flags;          /* ownership of data */
    void *data;
    t_multinode *source;    /* null once its node is freed */
    int32_t outlet;
    t_multinode *destination;
    int32_t inlet;
} t_multiedge;

/* An object of class "graph" ("nobox"). It owns its nodes and edges; roots and leaves refer to
   nodes of the node list. */
typedef struct multigraph {
    t_object ob;
    int32_t flags;
    t_object *owner;
    t_linklist *nodes;
    t_linklist *edges;
    t_linklist *roots;      /* in-degree 0 */
    t_linklist *leaves;     /* out-degree 0 */
} t_multigraph;

typedef struct multigraph_scheduler t_multigraph_scheduler;          /* layout private */
typedef struct multigraph_parallel_iterator t_multigraph_parallel_iterator;
/* Runs on a worker thread of the iterator's task. */
typedef void (*t_multigraph_callback)(t_sysparallel_worker *worker, t_multinode *node,
                                      void *data);
typedef int32_t (*t_multinode_iterfun)(void *item, void *data);

/* Nodes and edges */
ZOL_API t_multinode *multinode_new(int32_t inletcount, int32_t outletcount, void *data,
                                   int32_t flags) ZOL_NOEXCEPT;
ZOL_API t_zol_err multinode_resizeio(t_multinode *node, int32_t inletcount,
                                     int32_t outletcount) ZOL_NOEXCEPT;
/* An edge in both nodes' lists, degrees unchanged; null for a bad node or index. */
ZOL_API t_multiedge *multiedge_new(t_multinode *source, int32_t outlet,
                                   t_multinode *destination, int32_t inlet, void *data,
                                   int32_t flags) ZOL_NOEXCEPT;
/* Takes the edge out of its nodes' lists, except those of skip (may be null). */
ZOL_API void multiedge_disconnect(t_multiedge *edge, t_multinode *skip) ZOL_NOEXCEPT;
ZOL_API t_multiedge *multinode_connect(t_multinode *source, int32_t outlet,
                                       t_multinode *destination, int32_t inlet, void *data,
                                       int32_t flags) ZOL_NOEXCEPT;
/* The edge taken out (not freed; the caller frees it), or null when there is none. */
ZOL_API t_multiedge *multinode_disconnect(t_multinode *source, int32_t outlet,
                                          t_multinode *destination,
                                          int32_t inlet) ZOL_NOEXCEPT;
ZOL_API int32_t multinode_hasdescendant(t_multinode *node, t_multinode *other) ZOL_NOEXCEPT;
ZOL_API t_zol_err multinode_iterfun(t_multinode *node, int32_t flags,
                                    t_multinode_iterfun function, void *data) ZOL_NOEXCEPT;
/* The nodes upstream of node, and node last, each after all nodes upstream of it: a list the
   caller frees with object_free (the nodes stay). Null with *cycle set when a cycle is met. */
ZOL_API t_linklist *multinode_dependency_chain(t_multinode *node,
                                               t_multinode **cycle) ZOL_NOEXCEPT;

/* Graphs. add, remove and the connections notify the graph's clients "add", "remove",
   "connect" and "disconnect" with the node or edge. */
ZOL_API t_multigraph *multigraph_new(t_object *owner, int32_t flags) ZOL_NOEXCEPT;
/* The node count. A node belongs to one graph at a time. */
ZOL_API t_atom_long multigraph_add(t_multigraph *graph, t_multinode *node) ZOL_NOEXCEPT;
/* Disconnects the node and takes it out (not freed); the node count. */
ZOL_API t_atom_long multigraph_remove(t_multigraph *graph, t_multinode *node) ZOL_NOEXCEPT;
/* -1 when an argument is null or the edge would close a cycle. */
ZOL_API t_zol_err multigraph_connect(t_multigraph *graph, t_multinode *source, int32_t outlet,
                                     t_multinode *destination, int32_t inlet, void *data,
                                     int32_t flags) ZOL_NOEXCEPT;
/* Without the cycle check; 0 for a null argument, -1 when the edge cannot be made. */
ZOL_API t_zol_err multigraph_connect_relaxed(t_multigraph *graph, t_multinode *source,
                                             int32_t outlet, t_multinode *destination,
                                             int32_t inlet, void *data,
                                             int32_t flags) ZOL_NOEXCEPT;
/* Frees the edge; -1 when there is none, 0 without effect for a null argument. */
ZOL_API t_zol_err multigraph_disconnect(t_multigraph *graph, t_multinode *source, int32_t outlet,
                                        t_multinode *destination, int32_t inlet) ZOL_NOEXCEPT;
ZOL_API t_zol_err multigraph_disconnectnode(t_multigraph *graph, t_multinode *node) ZOL_NOEXCEPT;
/* Every node of the graph in dependency order (as multinode_dependency_chain); null with *cycle
   set when the graph has a cycle. */
ZOL_API t_linklist *multigraph_dependency_chain(t_multigraph *graph,
                                                t_multinode **cycle) ZOL_NOEXCEPT;

/* Parallel passes. A scheduler takes the graph's order when made; complete readies the next
   pass. Free schedulers with object_free. */
ZOL_API t_multigraph_scheduler *multigraph_scheduler_new(t_multigraph *graph) ZOL_NOEXCEPT;
/* The next node that may run, waiting for one; null when the pass is over. */
ZOL_API t_multinode *multigraph_scheduler_acquire(t_multigraph_scheduler *scheduler) ZOL_NOEXCEPT;
/* Marks the node done; how many nodes became ready. */
ZOL_API int32_t multigraph_scheduler_release(t_multigraph_scheduler *scheduler,
                                             t_multinode *node) ZOL_NOEXCEPT;
ZOL_API t_zol_err multigraph_scheduler_complete(t_multigraph_scheduler *scheduler) ZOL_NOEXCEPT;

/* data null: the iterator itself is passed. */
ZOL_API t_multigraph_parallel_iterator *multigraph_parallel_iterator_new(
    t_multigraph_scheduler *scheduler, void *data, t_multigraph_callback callback,
    int32_t workercount, int32_t priority) ZOL_NOEXCEPT;
ZOL_API void multigraph_parallel_iterator_free(
    t_multigraph_parallel_iterator *iterator) ZOL_NOEXCEPT;
ZOL_API void multigraph_parallel_iterator_data(t_multigraph_parallel_iterator *iterator,
                                               void *data) ZOL_NOEXCEPT;
ZOL_API void multigraph_parallel_iterator_scheduler(t_multigraph_parallel_iterator *iterator,
                                                    t_multigraph_scheduler *scheduler) ZOL_NOEXCEPT;
/* One pass; 0 at once when nothing is ready, -1 when the worker pool is busy. */
ZOL_API t_zol_err multigraph_parallel_iterator_execute(
    t_multigraph_parallel_iterator *iterator) ZOL_NOEXCEPT;
ZOL_API void multigraph_parallel_iterator_workerproc(t_sysparallel_worker *worker) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
