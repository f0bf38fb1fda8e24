// SPDX-License-Identifier: GPL-3.0-or-later
/* The graph family's start-up and the helpers its files share. */
#pragma once

#include <vector>

#include "platform/internal_api.h"
#include "zol_graph.h"

ZOL_EXTERN_C_BEGIN

/* Makes the classes "graph", "multinode", "multiedge" and "multigraph_scheduler" ("nobox").
   Main thread, at kernel start; a second call does nothing. */
ZOL_INTERNAL void graph_initclass(void) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END

/* The scheduler's class, made by graph_initclass; its file builds it. */
t_class *multigraph_scheduler_makeclass() noexcept;

/* The edges of one node list, copied so the list may change while they are used. */
std::vector<t_multiedge *> graph_edges_of(t_linklist *list);
