// SPDX-License-Identifier: GPL-3.0-or-later
/* Dependency graphs: the dependency order of a 10,000-node chain (target: under 10 ms), and a
   parallel pass over a wide graph, for comparison. */
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/support/bench_target.h"
#include "zol_graph.h"

namespace {

void BM_DependencyChainOfLongChain(benchmark::State &state)
{
    const int count = static_cast<int>(state.range(0));
    t_multigraph *graph = multigraph_new(nullptr, 0);
    std::vector<t_multinode *> nodes;
    for (int i = 0; i < count; ++i) {
        nodes.push_back(multinode_new(1, 1, nullptr, 1));
        multigraph_add(graph, nodes.back());
    }
    // Starting at 1 gives every node but the first a cord from the one before it, so 10,000 nodes
    // get 9,999 connections and no cycle.
    for (int i = 1; i < count; ++i) multigraph_connect_relaxed(graph, nodes[i - 1], 0, nodes[i],
                                                               0, nullptr, 1);
    for (auto _ : state) {
        t_multinode *cycle = nullptr;
        t_linklist *chain = multigraph_dependency_chain(graph, &cycle);
        if (!chain) state.SkipWithError("no order");
        benchmark::DoNotOptimize(chain);
        // A new list comes back on every pass and is freed inside the timed loop, so its release
        // counts towards the target.
        object_free(chain);
    }
    object_free(graph);
}
ZOL_BENCH_TARGET(BM_DependencyChainOfLongChain, "< 10 ms");
BENCHMARK(BM_DependencyChainOfLongChain)->Arg(10000)->Unit(benchmark::kMillisecond);

// The empty body leaves only the cost of handing out the nodes and finishing the pass.
void run_node(t_sysparallel_worker *, t_multinode *, void *)
{
}

void BM_ParallelPassIndependentNodes(benchmark::State &state)
{
    t_multigraph *graph = multigraph_new(nullptr, 0);
    // Nothing is connected, so none of the 1,000 nodes has to wait for another.
    for (int i = 0; i < 1000; ++i) multigraph_add(graph, multinode_new(1, 1, nullptr, 1));
    t_multigraph_scheduler *scheduler = multigraph_scheduler_new(graph);
    t_multigraph_parallel_iterator *iterator =
        multigraph_parallel_iterator_new(scheduler, nullptr, run_node, 4, 0);
    for (auto _ : state) {
        // One scheduler and iterator serve all passes, and each execute is paired with a complete
        // before the next one starts.
        multigraph_parallel_iterator_execute(iterator);
        multigraph_scheduler_complete(scheduler);
    }
    // Teardown runs in reverse order of making, since the iterator was built on the scheduler and
    // the scheduler on the graph.
    multigraph_parallel_iterator_free(iterator);
    object_free(scheduler);
    object_free(graph);
}
// Real time is used because the default, the processor time of the benchmark's own thread, would
// miss work done on other threads.
BENCHMARK(BM_ParallelPassIndependentNodes)->UseRealTime()->Unit(benchmark::kMicrosecond);

}  // namespace
