// SPDX-License-Identifier: GPL-3.0-or-later
/* Dependency graphs: edges, roots and leaves, cycles, dependency order, the walks of
   multinode_iterfun, notifications, freeing nodes with edges, and parallel passes. */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "kernel/object/classes/method_cast.h"
#include "kernel/sched/thread_gates.h"
#include "support/test_class.h"
#include "zol_graph.h"
#include "zol_sysmem.h"

namespace {
namespace graph_test {

namespace {

// Node data is its name as a small number; nodes are looked up by it.
class GraphTest : public testing::Test {
protected:
    void SetUp() override { graph = multigraph_new(nullptr, 0); }
    void TearDown() override { object_free(graph); }

    t_multinode *add(int name, int32_t inlets = 1, int32_t outlets = 1)
    {
        t_multinode *node = multinode_new(inlets, outlets, as_data(name), 1);
        multigraph_add(graph, node);
        return node;
    }
    static void *as_data(int name) { return reinterpret_cast<void *>(intptr_t(name)); }
    static int name_of(void *node)
    {
        return static_cast<int>(reinterpret_cast<intptr_t>(static_cast<t_multinode *>(node)->data));
    }
    static std::vector<int> names(t_linklist *list)
    {
        std::vector<int> out;
        const t_atom_long n = list ? linklist_getsize(list) : 0;
        for (t_atom_long i = 0; i < n; ++i) out.push_back(name_of(linklist_getindex(list, i)));
        return out;
    }
    static std::vector<int> sorted(std::vector<int> v)
    {
        std::sort(v.begin(), v.end());
        return v;
    }
    t_zol_err connect(t_multinode *a, t_multinode *b)
    {
        return multigraph_connect(graph, a, 0, b, 0, nullptr, 1);
    }
    std::vector<int> order(t_multinode **cycle = nullptr)
    {
        t_multinode *unused = nullptr;
        t_linklist *chain = multigraph_dependency_chain(graph, cycle ? cycle : &unused);
        if (!chain) return {-1};
        std::vector<int> out = names(chain);
        object_free(chain);
        return out;
    }
    size_t position(const std::vector<int> &v, int name)
    {
        return static_cast<size_t>(std::find(v.begin(), v.end(), name) - v.begin());
    }

    t_multigraph *graph = nullptr;
};

TEST_F(GraphTest, CycleRefusedByConnectFoundAfterRelaxedConnect)
{
    t_multinode *a = add(1), *b = add(2), *c = add(3);
    EXPECT_EQ(ZOL_ERR_NONE, connect(a, b));
    EXPECT_EQ(ZOL_ERR_NONE, connect(b, c));
    EXPECT_EQ(ZOL_ERR_GENERIC, connect(c, a));
    EXPECT_EQ(ZOL_ERR_GENERIC, connect(b, a));
    EXPECT_EQ(ZOL_ERR_GENERIC, connect(a, a));
    EXPECT_EQ(ZOL_ERR_GENERIC, multigraph_connect(graph, nullptr, 0, a, 0, nullptr, 0));
    EXPECT_EQ(2, linklist_getsize(graph->edges));
    EXPECT_EQ((std::vector<int>{1, 2, 3}), order());

    EXPECT_EQ(ZOL_ERR_NONE, multigraph_connect_relaxed(graph, c, 0, a, 0, nullptr, 1));
    t_multinode *cycle = nullptr;
    EXPECT_EQ((std::vector<int>{-1}), order(&cycle));
    EXPECT_TRUE(cycle == a || cycle == b || cycle == c);
    EXPECT_EQ(ZOL_ERR_NONE, multigraph_connect_relaxed(graph, nullptr, 0, a, 0, nullptr, 1));
}

TEST_F(GraphTest, CycleBesideALeafIsFound)
{
    t_multinode *a = add(1), *b = add(2), *leaf = add(3);
    connect(a, leaf);
    multigraph_connect_relaxed(graph, a, 0, b, 0, nullptr, 1);
    multigraph_connect_relaxed(graph, b, 0, a, 0, nullptr, 1);  // reaches the leaf
    t_multinode *cycle = nullptr;
    EXPECT_EQ((std::vector<int>{-1}), order(&cycle));
    EXPECT_TRUE(cycle == a || cycle == b);

    // A cycle that reaches no leaf at all.
    t_multigraph *other = multigraph_new(nullptr, 0);
    t_multinode *x = multinode_new(1, 1, nullptr, 0), *y = multinode_new(1, 1, nullptr, 0);
    multigraph_add(other, x);
    multigraph_add(other, y);
    multigraph_connect_relaxed(other, x, 0, y, 0, nullptr, 0);
    multigraph_connect_relaxed(other, y, 0, x, 0, nullptr, 0);
    EXPECT_EQ(0, linklist_getsize(other->leaves));
    cycle = nullptr;
    EXPECT_EQ(nullptr, multigraph_dependency_chain(other, &cycle));
    EXPECT_TRUE(cycle == x || cycle == y);
    object_free(other);
}

TEST_F(GraphTest, ChainIsOrderedWhateverTheAddingOrder)
{
    const std::array<std::array<int, 3>, 6> orders = {{
        {1, 2, 3}, {1, 3, 2}, {2, 1, 3}, {2, 3, 1}, {3, 1, 2}, {3, 2, 1},
    }};
    for (const auto &adding : orders) {
        SCOPED_TRACE(adding[0] * 100 + adding[1] * 10 + adding[2]);
        object_free(graph);
        graph = multigraph_new(nullptr, 0);
        std::map<int, t_multinode *> nodes;
        for (int name : adding) nodes[name] = add(name);
        ASSERT_EQ(ZOL_ERR_NONE, connect(nodes[1], nodes[2]));
        ASSERT_EQ(ZOL_ERR_NONE, connect(nodes[2], nodes[3]));
        EXPECT_EQ((std::vector<int>{1, 2, 3}), order());
        t_multinode *cycle = nullptr;
        t_linklist *upstream = multinode_dependency_chain(nodes[2], &cycle);
        EXPECT_EQ((std::vector<int>{1, 2}), names(upstream));
        object_free(upstream);
    }
}

TEST_F(GraphTest, DiamondPutsTheSourceFirstAndTheSinkLast)
{
    t_multinode *d = add(4), *b = add(2), *a = add(1), *c = add(3);
    connect(a, b);
    connect(a, c);
    connect(b, d);
    connect(c, d);
    std::vector<int> got = order();
    ASSERT_EQ(4u, got.size());
    EXPECT_EQ(1, got.front());
    EXPECT_EQ(4, got.back());
    EXPECT_EQ((std::vector<int>{1}), names(graph->roots));
    EXPECT_EQ((std::vector<int>{4}), names(graph->leaves));
}

TEST_F(GraphTest, LongChainOrder)
{
    constexpr int count = 10000;
    std::vector<t_multinode *> nodes;
    for (int i = 0; i < count; ++i) nodes.push_back(add(count - i));  // added last first
    for (int i = count - 1; i > 0; --i) ASSERT_EQ(ZOL_ERR_NONE, connect(nodes[i], nodes[i - 1]));
    std::vector<int> got = order();
    ASSERT_EQ(size_t(count), got.size());
    for (int i = 0; i < count; ++i) ASSERT_EQ(i + 1, got[i]);
}

TEST_F(GraphTest, RootsAndLeavesFollowConnections)
{
    t_multinode *a = add(1), *b = add(2, 2, 1), *c = add(3);
    struct Step {
        const char *what;
        std::vector<int> roots;
        std::vector<int> leaves;
    };
    auto check = [&](const Step &step) {
        SCOPED_TRACE(step.what);
        EXPECT_EQ(step.roots, sorted(names(graph->roots)));
        EXPECT_EQ(step.leaves, sorted(names(graph->leaves)));
    };
    check({"alone", {1, 2, 3}, {1, 2, 3}});
    multigraph_connect(graph, a, 0, b, 0, nullptr, 1);
    check({"a-b", {1, 3}, {2, 3}});
    multigraph_connect(graph, c, 0, b, 1, nullptr, 1);
    check({"c-b", {1, 3}, {2}});
    EXPECT_EQ(ZOL_ERR_GENERIC, multigraph_disconnect(graph, c, 0, b, 0));  // wrong inlet
    EXPECT_EQ(ZOL_ERR_NONE, multigraph_disconnect(graph, c, 0, b, 1));
    check({"c-b cut", {1, 3}, {2, 3}});
    EXPECT_EQ(ZOL_ERR_NONE, multigraph_disconnect(graph, a, 0, b, 0));
    check({"only input of b cut", {1, 2, 3}, {1, 2, 3}});
    EXPECT_EQ(0, b->indegree);
    EXPECT_EQ(0, a->outdegree);
    EXPECT_EQ(0, linklist_getsize(graph->edges));
    multigraph_connect(graph, a, 0, b, 0, nullptr, 1);
    multigraph_connect(graph, b, 0, c, 0, nullptr, 1);
    EXPECT_EQ(2, multigraph_remove(graph, b));
    check({"b removed", {1, 3}, {1, 3}});
    EXPECT_EQ(nullptr, b->graph);
    EXPECT_EQ(0, linklist_getsize(graph->edges));
    object_free(b);
}

TEST_F(GraphTest, EdgeIndicesAreChecked)
{
    t_multinode *a = add(1, 1, 2), *b = add(2, 3, 1);
    struct Case { int32_t outlet; int32_t inlet; bool made; };
    const Case cases[] = {{0, 0, true}, {1, 2, true}, {2, 0, false}, {0, 3, false},
                          {-1, 0, false}, {0, -1, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.outlet * 10 + c.inlet);
        t_multiedge *edge = multiedge_new(a, c.outlet, b, c.inlet, nullptr, 0);
        EXPECT_EQ(c.made, edge != nullptr);
        if (!edge) continue;
        EXPECT_EQ(0, a->outdegree);  // multiedge_new leaves the degrees alone
        multiedge_disconnect(edge, nullptr);
        EXPECT_EQ(0, linklist_getsize(a->outlets[c.outlet]));
        EXPECT_EQ(0, linklist_getsize(b->inlets[c.inlet]));
        object_free(edge);
    }
    EXPECT_EQ(nullptr, multiedge_new(nullptr, 0, b, 0, nullptr, 0));
    t_multinode *empty = multinode_new(-2, -5, nullptr, 0);
    EXPECT_EQ(0, empty->inletcount);
    EXPECT_EQ(0, empty->outletcount);
    object_free(empty);
}

TEST_F(GraphTest, ResizeKeepsRemainingEdgesAndCutsDroppedOnes)
{
    t_multinode *a = add(1, 1, 3), *b = add(2, 2, 1);
    multigraph_connect(graph, a, 0, b, 0, nullptr, 1);
    multigraph_connect(graph, a, 2, b, 1, nullptr, 1);
    ASSERT_EQ(ZOL_ERR_NONE, multinode_resizeio(a, 1, 2));
    EXPECT_EQ(2, a->outletcount);
    EXPECT_EQ(1, linklist_getsize(graph->edges));
    EXPECT_EQ(1, linklist_getsize(a->outlets[0]));
    EXPECT_EQ(0, linklist_getsize(b->inlets[1]));
    EXPECT_EQ(1, b->indegree);
    ASSERT_EQ(ZOL_ERR_NONE, multinode_resizeio(b, 0, 1));
    EXPECT_EQ(0, linklist_getsize(graph->edges));
    EXPECT_EQ(0, a->outdegree);
    EXPECT_EQ((std::vector<int>{1, 2}), sorted(names(graph->leaves)));
}

TEST_F(GraphTest, FreeingANodeLeavesNoDanglingEdge)
{
    t_multinode *a = add(1), *b = add(2), *c = add(3);
    connect(a, b);
    connect(b, c);
    object_free(b);
    EXPECT_EQ(0, linklist_getsize(graph->edges));
    EXPECT_EQ(0, linklist_getsize(a->outlets[0]));
    EXPECT_EQ(0, linklist_getsize(c->inlets[0]));
    EXPECT_EQ((std::vector<int>{1, 3}), sorted(names(graph->nodes)));
    EXPECT_EQ((std::vector<int>{1, 3}), sorted(names(graph->leaves)));
    EXPECT_EQ((std::vector<int>{1, 3}), sorted(order()));

    // Outside any graph the caller keeps the edge, which lets go of the freed node.
    t_multinode *x = multinode_new(1, 1, nullptr, 0), *y = multinode_new(1, 1, nullptr, 0);
    t_multiedge *edge = multinode_connect(x, 0, y, 0, sysmem_newptr(16), 4);
    ASSERT_NE(nullptr, edge);
    object_free(x);
    EXPECT_EQ(nullptr, edge->source);
    EXPECT_EQ(y, edge->destination);
    EXPECT_EQ(0, linklist_getsize(y->inlets[0]));
    EXPECT_EQ(0, y->indegree);
    object_free(edge);  // frees its memory-block data
    object_free(y);
}

std::vector<int> walked;
std::vector<void *> walked_items;

int32_t walk_record(void *item, void *)
{
    walked.push_back(static_cast<int>(reinterpret_cast<intptr_t>(item)));
    walked_items.push_back(item);
    return 0;
}

int32_t walk_stop_at_two(void *item, void *)
{
    const int name = static_cast<int>(reinterpret_cast<intptr_t>(item));
    walked.push_back(name);
    return name == 2;
}

TEST_F(GraphTest, IterfunFlags)
{
    // a -> b -> d, a -> c -> d, d -> e
    t_multinode *a = add(1), *b = add(2), *c = add(3), *d = add(4), *e = add(5);
    connect(a, b);
    connect(a, c);
    connect(b, d);
    connect(c, d);
    connect(d, e);
    struct Case {
        const char *what;
        t_multinode *start;
        int32_t flags;
        t_multinode_iterfun function;
        std::vector<int> want;  // sorted names; edges give their count as -n
    };
    constexpr int32_t data = ZOL_MULTINODE_ITER_DATA;
    const Case cases[] = {
        {"upstream once", d, 0x01 | 0x08 | data, walk_record, {1, 2, 3}},
        {"upstream every path", d, 0x01 | data, walk_record, {1, 1, 2, 3}},
        {"direct sources", d, 0x01 | 0x20 | data, walk_record, {2, 3}},
        {"downstream once", a, 0x08 | data, walk_record, {2, 3, 4, 5}},
        {"downstream with self", a, 0x08 | 0x40 | data, walk_record, {1, 2, 3, 4, 5}},
        {"direct destinations", a, 0x20 | data, walk_record, {2, 3}},
        {"stop", a, 0x10 | 0x20 | data, walk_stop_at_two, {2}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        walked.clear();
        EXPECT_EQ(ZOL_ERR_NONE, multinode_iterfun(c.start, c.flags, c.function, nullptr));
        std::vector<int> got = c.what == std::string("stop") ? walked : sorted(walked);
        EXPECT_EQ(c.want, got);
    }
    // Edges: upstream of e once each, four of them on the way to a.
    walked.clear();
    multinode_iterfun(e, 0x01 | 0x02 | 0x08, walk_record, nullptr);
    EXPECT_EQ(5u, walked.size());
    // Nodes themselves without the data flag.
    walked_items.clear();
    multinode_iterfun(e, 0x01 | 0x20, walk_record, nullptr);
    EXPECT_EQ((std::vector<void *>{d}), walked_items);
    EXPECT_EQ(1, multinode_hasdescendant(a, e));
    EXPECT_EQ(0, multinode_hasdescendant(e, a));
    EXPECT_EQ(0, multinode_hasdescendant(b, c));
}

struct Listener {
    t_object ob;
};

std::vector<std::pair<std::string, void *>> heard;

void *listener_notify(Listener *, t_symbol *, t_symbol *message, void *, void *data)
{
    heard.emplace_back(message->s_name, data);
    return nullptr;
}

t_class *listener_class()
{
    static t_class *c = test_class_new("tst_graph_listener", sizeof(Listener), [](t_class *made) {
        class_addmethod(made, as_method(listener_notify), "notify", ZOL_ARG_CANT, 0);
    });
    return c;
}

TEST_F(GraphTest, ClientsHearEveryChange)
{
    auto *listener = static_cast<Listener *>(object_alloc(listener_class()));
    ASSERT_EQ(ZOL_ERR_NONE, object_attach_byptr_register(listener, graph, gensym("nobox")));
    heard.clear();
    t_multinode *a = add(1), *b = add(2);
    connect(a, b);
    t_multiedge *edge = static_cast<t_multiedge *>(linklist_getindex(graph->edges, 0));
    multigraph_disconnect(graph, a, 0, b, 0);
    multigraph_remove(graph, b);
    const std::vector<std::pair<std::string, void *>> want = {
        {"add", a}, {"add", b}, {"connect", edge}, {"disconnect", edge}, {"remove", b},
    };
    EXPECT_EQ(want, heard);
    object_detach_byptr(listener, graph);
    object_free(listener);
    object_free(b);
}

struct Pass {
    std::mutex lock;
    std::vector<int> ran;
    std::map<int, std::atomic<int>> running;
    std::atomic<int> overlaps{0};
};

void run_node(t_sysparallel_worker *, t_multinode *node, void *data)
{
    auto *pass = static_cast<Pass *>(data);
    std::scoped_lock guard(pass->lock);
    pass->ran.push_back(static_cast<int>(reinterpret_cast<intptr_t>(node->data)));
}

TEST_F(GraphTest, ParallelPassRunsIndependentNodesOnceEach)
{
    thread_gates::HangGuard guard("parallel pass");
    for (int i = 1; i <= 100; ++i) add(i);
    t_multigraph_scheduler *scheduler = multigraph_scheduler_new(graph);
    Pass pass;
    t_multigraph_parallel_iterator *iterator =
        multigraph_parallel_iterator_new(scheduler, &pass, run_node, 4, 0);
    ASSERT_NE(nullptr, iterator);
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        pass.ran.clear();
        ASSERT_EQ(ZOL_ERR_NONE, multigraph_parallel_iterator_execute(iterator));
        std::vector<int> want(100);
        for (int i = 0; i < 100; ++i) want[i] = i + 1;
        EXPECT_EQ(want, sorted(pass.ran));
        // Until completed, nothing is left to run.
        pass.ran.clear();
        EXPECT_EQ(ZOL_ERR_NONE, multigraph_parallel_iterator_execute(iterator));
        EXPECT_TRUE(pass.ran.empty());
        multigraph_scheduler_complete(scheduler);
    }
    multigraph_parallel_iterator_free(iterator);
    object_free(scheduler);
}

TEST_F(GraphTest, ParallelPassRespectsDependencies)
{
    thread_gates::HangGuard guard("diamond pass");
    t_multinode *a = add(1), *b = add(2), *c = add(3), *d = add(4);
    connect(a, b);
    connect(a, c);
    connect(b, d);
    connect(c, d);
    t_multigraph_scheduler *scheduler = multigraph_scheduler_new(graph);
    Pass pass;
    t_multigraph_parallel_iterator *iterator =
        multigraph_parallel_iterator_new(scheduler, &pass, run_node, 3, 0x20);
    for (int round = 0; round < 20; ++round) {
        pass.ran.clear();
        ASSERT_EQ(ZOL_ERR_NONE, multigraph_parallel_iterator_execute(iterator));
        ASSERT_EQ(4u, pass.ran.size());
        EXPECT_EQ(1, pass.ran.front());
        EXPECT_EQ(4, pass.ran.back());
        multigraph_scheduler_complete(scheduler);
    }
    multigraph_parallel_iterator_free(iterator);
    object_free(scheduler);
}

TEST_F(GraphTest, EmptyAndCyclicGraphsRunNothing)
{
    thread_gates::HangGuard guard("empty pass");
    Pass pass;
    t_multigraph_scheduler *scheduler = multigraph_scheduler_new(graph);
    t_multigraph_parallel_iterator *iterator =
        multigraph_parallel_iterator_new(scheduler, &pass, run_node, 4, 0);
    EXPECT_EQ(ZOL_ERR_NONE, multigraph_parallel_iterator_execute(iterator));
    object_free(scheduler);

    t_multinode *a = add(1), *b = add(2), *c = add(3);
    connect(c, a);
    multigraph_connect_relaxed(graph, a, 0, b, 0, nullptr, 1);
    multigraph_connect_relaxed(graph, b, 0, a, 0, nullptr, 1);
    scheduler = multigraph_scheduler_new(graph);
    multigraph_parallel_iterator_scheduler(iterator, scheduler);
    EXPECT_EQ(ZOL_ERR_NONE, multigraph_parallel_iterator_execute(iterator));
    EXPECT_TRUE(pass.ran.empty());
    multigraph_parallel_iterator_free(iterator);
    object_free(scheduler);
}

TEST_F(GraphTest, AcquireAndReleaseByHand)
{
    t_multinode *a = add(1), *b = add(2), *c = add(3);
    connect(a, c);
    connect(b, c);
    t_multigraph_scheduler *scheduler = multigraph_scheduler_new(graph);
    std::vector<int> taken;
    t_multinode *first = multigraph_scheduler_acquire(scheduler);
    t_multinode *second = multigraph_scheduler_acquire(scheduler);
    EXPECT_EQ((std::vector<int>{1, 2}), sorted({name_of(first), name_of(second)}));
    EXPECT_EQ(0, multigraph_scheduler_release(scheduler, first));
    EXPECT_EQ(1, multigraph_scheduler_release(scheduler, second));  // c is ready now
    EXPECT_EQ(c, multigraph_scheduler_acquire(scheduler));
    EXPECT_EQ(0, multigraph_scheduler_release(scheduler, c));
    EXPECT_EQ(nullptr, multigraph_scheduler_acquire(scheduler));  // the pass is over
    object_free(scheduler);
}

}  // namespace

}  // namespace graph_test
}  // namespace
