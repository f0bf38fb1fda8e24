// SPDX-License-Identifier: GPL-3.0-or-later
/* Connection domains, driven by a small test domain: "zpdomain" boxes whose two outlets and
   two inlets belong to the domain "zptestdomain" and whose cords are mirrored in the domain's
   graph. Let arrays and their resizing, the graph's life with its nodes, the cycle test and
   its error, and the order of an outlet's edges. */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "patcher/document/boxes/jpatcher_classfactory_internal.h"
#include "patcher/document/cords/jpatchline_internal.h"
#include "patcher_fixture.h"
#include "support/console_capture.h"
#include "zol_patcherdomain.h"

namespace {
namespace patcherdomain_test {

using namespace patcher_fixture;

namespace {

// Drives the connection-domain helpers through a box object that keeps one graph node and a
// pointer to the graph shared by its patcher's boxes. The node is made on first request by
// node_of, whether a test asks or the library does through the class's code methods, and
// domain_free gives it back. Making a cord or moving a box then changes the graph, which the tests
// read through node degrees and edge lists. The class has to be registered before a "zpdomain" box
// is made, so the fixture's SetUp calls domain_class before any test body runs.
struct DomainObject {
    t_object ob;
    t_outlet **outlets;
    void **proxies;
    int32_t inletnumber;
    t_multinode *node;
    t_multigraph *graph;
};

t_symbol *domain()
{
    return gensym("zptestdomain");
}

// Makes the node on the first call and returns the same one afterwards, so a box that was never
// asked has no node. The call that makes the node also fills x->graph, so that pointer means
// something only after this has run.
t_multinode *node_of(DomainObject *x)
{
    if (!x->node) x->node = patcherdomain_node_new(&x->ob, domain(), 2, 2, &x->graph);
    return x->node;
}

// Gives the same symbol whatever the two numbers are, so no inlet or outlet of the box falls
// outside the domain.
void *getdomain(DomainObject *, t_ptr_int, t_ptr_int) noexcept
{
    return domain();
}

void *getmultigraph(DomainObject *x, t_symbol *) noexcept
{
    // The graph pointer is filled in while the node is made; without this call a box asked for its
    // graph before its node would have none to give.
    node_of(x);
    return x->graph;
}

void *getmultinode(DomainObject *x, t_symbol *, t_ptr_int, t_ptr_int) noexcept
{
    return node_of(x);
}

t_class *domain_class();

// Two inlets take one proxy, since the object itself is inlet 0, while two outlets fill two
// entries. The node is left null, which is what node_of tests to know it must make one.
void *domain_new(t_symbol *, int32_t, t_atom *) noexcept
{
    auto *x = static_cast<DomainObject *>(object_alloc(domain_class()));
    if (!x) return nullptr;
    patcherdomain_makeinlets(&x->ob, 2, &x->proxies, &x->inletnumber);
    patcherdomain_makeoutlets(&x->ob, 2, &x->outlets, nullptr);
    return x;
}

// The node goes back first, while the object still has its inlets and outlets, and only if node_of
// ever made one. The resize calls update x->proxies and x->outlets through their addresses, so the
// arrays released here are the current ones.
void domain_free(DomainObject *x) noexcept
{
    if (x->node) patcherdomain_node_free(&x->ob, domain(), x->node);
    x->node = nullptr;
    patcherdomain_freeinlets(&x->ob, x->proxies);
    patcherdomain_freeoutlets(&x->ob, x->outlets);
}

void *domain_anything(DomainObject *, t_symbol *, int32_t, t_atom *) noexcept
{
    return nullptr;
}

// The number of the inlet a message came in by.
void *domain_int(DomainObject *x, t_atom_long) noexcept
{
    events().push_back("inlet " + std::to_string(proxy_getinlet(&x->ob)));
    return nullptr;
}

// The static makes registration happen once per process, and later calls return the same class. It
// is declared ahead of domain_new because each needs the other: the class names the constructor,
// and the constructor allocates from the class.
t_class *domain_class()
{
    static t_class *c = [] {
        t_class *made = class_new("zpdomain", as_method(domain_new), as_method(domain_free),
                                  sizeof(DomainObject), nullptr, ZOL_ARG_GIMME, 0);
        class_addmethod(made, as_method(domain_anything), "anything", ZOL_ARG_GIMME, 0);
        class_addmethod(made, as_method(domain_int), "int", ZOL_ARG_LONG, 0);
        class_addcodemethod(made, as_method(getdomain), "patcherdomain_getdomain");
        class_addcodemethod(made, as_method(getmultigraph), "patcherdomain_getmultigraph");
        class_addcodemethod(made, as_method(getmultinode), "patcherdomain_getmultinode");
        class_addcodemethod(made, as_method(patcherdomain_simple_patchlineupdate),
                            "patchlineupdate");
        class_register(gensym("box"), made);
        return made;
    }();
    return c;
}

class Domain : public PatcherTest {
protected:
    void SetUp() override
    {
        PatcherTest::SetUp();
        domain_class();
        p = patcher();
    }
    DomainObject *object(t_object *box) { return reinterpret_cast<DomainObject *>(jbox_get_object(box)); }
    // The atoms go in the order patcher, source box, outlet, destination box, inlet, with outlets
    // and inlets counted from 0: cord(a, 1, b, 1) joins a's second outlet to b's second inlet.
    t_object *cord(t_object *from, t_atom_long out, t_object *to, t_atom_long in)
    {
        t_atom atoms[5] = {obj_atom(p), obj_atom(from), long_atom(out), obj_atom(to),
                           long_atom(in)};
        return static_cast<t_object *>(
            object_new_typed(gensym("nobox"), gensym("jpatchline"), 5, atoms));
    }
    // The patcher's own address, cast to a symbol, serves as the namespace and the domain as the
    // name, so two patchers never share a graph. Null means that no graph is registered for p.
    t_multigraph *registered() const
    {
        return static_cast<t_multigraph *>(
            object_findregistered(reinterpret_cast<t_symbol *>(p), domain()));
    }
    t_object *p = nullptr;
};

TEST(DomainLets, MakeInletsLeavesInletZeroToTheObject)
{
    t_object *owner = static_cast<t_object *>(object_alloc(domain_class()));
    struct Case {
        int32_t count;
        int32_t proxies;
    };
    // For count n above zero the array holds n - 1 proxies: 3 gives 2, and 1 gives none. Counts 0
    // and 1 both have to yield a null array, not an empty one.
    for (const Case &c : {Case{0, 0}, Case{1, 0}, Case{3, 2}}) {
        SCOPED_TRACE(c.count);
        // Starting from a non-null value shows that the null expected for counts 0 and 1 was
        // written by the call.
        void **proxies = reinterpret_cast<void **>(1);
        int32_t before = inlet_count(owner);
        EXPECT_EQ(ZOL_ERR_NONE, patcherdomain_makeinlets(owner, c.count, &proxies, nullptr));
        if (c.proxies == 0) {
            EXPECT_EQ(nullptr, proxies);
            continue;
        }
        ASSERT_NE(nullptr, proxies);
        int32_t n = 0;
        while (proxies[n]) ++n;
        EXPECT_EQ(c.proxies, n);
        EXPECT_EQ(before + c.proxies, inlet_count(owner));
        patcherdomain_freeinlets(owner, proxies);
        EXPECT_EQ(before, inlet_count(owner));
    }
    object_free(owner);
}

TEST(DomainLets, ResizedInletsKeepTheirNumbers)
{
    t_object *owner = static_cast<t_object *>(object_alloc(domain_class()));
    auto *x = reinterpret_cast<DomainObject *>(owner);
    int32_t before = inlet_count(owner);  // its own inlet and one proxy
    EXPECT_EQ(ZOL_ERR_NONE, patcherdomain_inlets_resize(owner, 4, &x->proxies, 2));
    EXPECT_EQ(before + 2, inlet_count(owner));
    // Four inlets need three proxies, at indexes 0 to 2, and entry 3 is the null that ends the
    // array.
    ASSERT_NE(nullptr, x->proxies[2]);
    EXPECT_EQ(nullptr, x->proxies[3]);
    events().clear();
    t_atom one;
    atom_setlong(&one, 1);
    // The new proxy answers as the rightmost inlet, inlet 3.
    object_method_typed(x->proxies[2], gensym("int"), 1, &one, nullptr);
    EXPECT_EQ((std::vector<std::string>{"inlet 3"}), events());
    // The counts are passed as new, then old, so this shrinks from 4 back to 2 and has to remove
    // just the two inlets added above.
    EXPECT_EQ(ZOL_ERR_NONE, patcherdomain_inlets_resize(owner, 2, &x->proxies, 4));
    EXPECT_EQ(before, inlet_count(owner));
    object_free(owner);
}

TEST_F(Domain, ResizingOutletsToZeroDeletesThemAndTheirCords)
{
    t_object *a = make_box(p, "zpdomain", 0, 0);
    t_object *b = make_box(p, "zpdomain", 0, 100);
    ASSERT_NE(nullptr, a);
    ASSERT_NE(nullptr, cord(a, 0, b, 0));
    ASSERT_NE(nullptr, cord(a, 1, b, 1));
    EXPECT_EQ(2, linklist_getsize(jpatcher_cordlist(p)));
    DomainObject *x = object(a);
    // Going from 2 outlets to 0 also has to remove both cords, since a cord cannot outlast the
    // outlet it starts from, and sets the array pointer to null.
    EXPECT_EQ(ZOL_ERR_NONE, patcherdomain_outlets_resize(&x->ob, 0, &x->outlets, 2, nullptr));
    EXPECT_EQ(nullptr, x->outlets);
    EXPECT_EQ(0, outlet_count(&x->ob));
    EXPECT_EQ(0, linklist_getsize(jpatcher_cordlist(p)));
    // And growing again appends at the right end.
    EXPECT_EQ(ZOL_ERR_NONE, patcherdomain_outlets_resize(&x->ob, 3, &x->outlets, 0, nullptr));
    EXPECT_EQ(3, outlet_count(&x->ob));
    // Array index and outlet position agree, so entry 2 is the last of three outlets and entry 3
    // the closing null.
    EXPECT_EQ(outlet_nth(&x->ob, 2), x->outlets[2]);
    EXPECT_EQ(nullptr, x->outlets[3]);
}

TEST_F(Domain, TheLastNodeTakesTheGraphWithIt)
{
    t_object *a = make_box(p, "zpdomain", 0, 0);
    t_object *b = make_box(p, "zpdomain", 0, 100);
    // Making boxes alone registers nothing; the graph appears with the first node, which node_of
    // makes just below.
    EXPECT_EQ(nullptr, registered());
    ASSERT_NE(nullptr, node_of(object(a)));
    ASSERT_NE(nullptr, node_of(object(b)));
    t_multigraph *graph = registered();
    ASSERT_NE(nullptr, graph);
    EXPECT_EQ(graph, object(b)->graph);
    object_free(b);  // the box and its object go
    // Freeing b gives back only its own node through domain_free; a's node still keeps the graph
    // alive.
    EXPECT_EQ(graph, registered());
    object_free(a);
    EXPECT_EQ(nullptr, registered());
    t_object *c = make_box(p, "zpdomain", 0, 0);
    ASSERT_NE(nullptr, node_of(object(c)));
    // Only presence is checked, since a new graph may well be given the address of the freed one.
    EXPECT_NE(nullptr, registered());
}

TEST_F(Domain, CycleFailsTheTestAndIsPostedWhenMadeAnyway)
{
    t_object *a = make_box(p, "zpdomain", 0, 0);
    t_object *b = make_box(p, "zpdomain", 0, 100);
    ASSERT_NE(nullptr, cord(a, 0, b, 0));
    DomainObject *x = object(a);
    DomainObject *y = object(b);
    // A second connection from a to b runs the same way as the first and closes no loop, so it is
    // accepted; the next line tries b to a, which would.
    EXPECT_EQ(1, patcherdomain_simple_connectionaccept(&x->ob, &y->ob, 1, 1));
    EXPECT_EQ(0, patcherdomain_simple_connectionaccept(&y->ob, &x->ob, 0, 0));
    ConsoleCapture console;
    t_object *back = cord(b, 1, a, 1);
    ASSERT_NE(nullptr, back);  // the cord stays; only the graph has no edge for it
    EXPECT_EQ(1u, console.count("infinite loop connecting outlet 1 to (zpdomain) inlet 1"));
    // No test code called node_of here: the nodes exist because cords were made. a keeps the
    // single edge of the first cord, and b has no outgoing edge because the one for back was
    // refused.
    EXPECT_EQ(1, x->node->outdegree);
    EXPECT_EQ(0, y->node->outdegree);
    // Freeing the cord that has no edge disturbs nothing.
    object_free(back);
    EXPECT_EQ(1, y->node->indegree);
}

TEST_F(Domain, EdgesOfAnOutletStayRightmostFirst)
{
    t_object *a = make_box(p, "zpdomain", 0, 0);
    t_object *left = make_box(p, "zpdomain", 10, 100);
    t_object *right = make_box(p, "zpdomain", 200, 100);
    t_object *to_left = cord(a, 0, left, 0);
    t_object *to_right = cord(a, 0, right, 0);
    t_multinode *node = object(a)->node;
    ASSERT_NE(nullptr, node);
    // Reads the list afresh on each call and turns every edge into the cord kept in its data, so
    // the orders before and after the move can be compared.
    auto order = [&]() {
        std::vector<t_object *> out;
        for (t_atom_long i = 0; i < linklist_getsize(node->outlets[0]); ++i)
            out.push_back(static_cast<t_object *>(
                static_cast<t_multiedge *>(linklist_getindex(node->outlets[0], i))->data));
        return out;
    };
    EXPECT_EQ((std::vector<t_object *>{to_right, to_left}), order());
    // Moves the left box from x 10 to x 400, past the other at 200. The edges must swap without
    // any cord being remade, so the order follows box positions and not the order of connection.
    const double far[4] = {400, 100, 50, 20};
    object_attr_setdouble_array(left, gensym("patching_rect"), 4, far);
    EXPECT_EQ((std::vector<t_object *>{to_left, to_right}), order());
}

// Namespaces no earlier run of the program asked for: what a run registers stays for the process.
std::string fresh_space(const char *stem)
{
    // One counter serves all stems and never goes back, so no two calls in a process give the same
    // name, even with the tests repeated.
    static int runs = 0;
    return std::string(stem) + std::to_string(runs++);
}

TEST(DomainNamespace, ClassesRegisterInTheDomainAndStayBoxClasses)
{
    const std::string space_name = fresh_space("zpregister");
    t_symbol *space = gensym(space_name.c_str());
    t_class *c = class_new("zpdomainthing", nullptr, nullptr, sizeof(t_object), nullptr, 0);
    ASSERT_NE(nullptr, c);
    ASSERT_FALSE(class_is_box(c));
    EXPECT_EQ(ZOL_ERR_NONE, patcherdomain_class_register(space, c));
    EXPECT_EQ(c, class_findbyname(space, gensym("zpdomainthing")));
    // Registering in the domain makes c a box class without putting it in "box", so a lookup there
    // must not return it.
    EXPECT_NE(c, class_findbyname(gensym("box"), gensym("zpdomainthing")));
    EXPECT_TRUE(class_is_box(c));
}

TEST_F(Domain, APreparedNamespaceHasItsObjectBoxesAndOneFactory)
{
    t_symbol *registry = gensym("jpatcher_classfactory");
    struct Case {
        const char *name;
        bool patcher_first;  // a patcher of the namespace asks for its factory before preparing
    };
    const Case cases[] = {{"prepared first", false}, {"a patcher asked first", true}};
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        const std::string space_name = fresh_space("zpprepared");
        t_symbol *space = gensym(space_name.c_str());
        t_object *q = patcher();
        object_method(q, gensym("setclassnamespace"), space);
        // This makes the patcher obtain a factory before the namespace is prepared; the checks
        // below then require that same object to stay in use.
        t_object *asked = k.patcher_first ? jpatcher_get_classfactory(q) : nullptr;
        patcherdomain_namespace_init(space, 1);
        t_class *newobj = class_findbyname(space, gensym("newobj"));
        ASSERT_NE(nullptr, newobj);  // the object box, copied from "box"
        // A repeated call is harmless: it returns the class already found in the namespace and
        // does not copy "box" again.
        EXPECT_EQ(newobj, patcherdomain_namespace_init(space, 1));  // its own "newobj" now
        t_object *factory = jpatcher_get_classfactory(q);
        ASSERT_NE(nullptr, factory);
        EXPECT_EQ(registry, object_classname(factory));
        if (k.patcher_first) {
            EXPECT_EQ(asked, factory);
            EXPECT_EQ(nullptr, object_findregistered(space, registry));  // no second one
        } else {
            // With no earlier request, the factory is the one registered under the namespace, and
            // the patcher finds that one.
            EXPECT_EQ(factory, object_findregistered(space, registry));
        }
        // Another patcher of the namespace shares it.
        t_object *other = patcher();
        object_method(other, gensym("setclassnamespace"), space);
        EXPECT_EQ(factory, jpatcher_get_classfactory(other));
    }
}

}  // namespace

}  // namespace patcherdomain_test
}  // namespace
