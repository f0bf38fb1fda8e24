// SPDX-License-Identifier: GPL-3.0-or-later
#include "inout_fixture.h"

#include "support/console_capture.h"

namespace {
namespace proxy_test {

using namespace inout;

namespace {

// Proxies pushed on the list are deleted in TearDown before the base fixture's own TearDown runs,
// so a test that pushes one must not delete it itself.
class Proxy : public InOutTest {
protected:
    void TearDown() override
    {
        for (void *p : proxies) proxy_delete(p);
        proxies.clear();
        InOutTest::TearDown();
    }
    std::vector<void *> proxies;
};

TEST_F(Proxy, InletNumbersLeftToRight)
{
    // Both ways of making inlets 1 to 3 must end in the same layout: proxy_new is called with 3,
    // 2, 1 and proxy_append with 1, 2, 3, and afterwards inlet_nth(x, n) has to lead to number n
    // in either case.
    for (bool appended : {false, true}) {
        SCOPED_TRACE(appended);
        Probe *x = probe("x");
        x->location = 99;
        const int32_t order[] = {3, 2, 1};
        for (int32_t i = 0; i < 3; ++i) {
            int32_t number = appended ? 1 + i : order[i];
            void *p = appended ? proxy_append(x, number, &x->location)
                               : proxy_new(x, number, &x->location);
            ASSERT_NE(nullptr, p);
            proxies.push_back(p);
        }
        // 42 is none of the inlet numbers, so a delivery that left its own number behind would
        // show in the check below.
        x->location = 42;
        Probe *src = probe("src");
        t_outlet *out = outlet_new(src, nullptr);
        for (int32_t n = 1; n <= 3; ++n) {
            SCOPED_TRACE(n);
            auto *in = inlet_nth(x, n);
            ASSERT_EQ(0, outlet_add(out, in));
            probe_log.clear();
            outlet_int(out, 5);
            std::string want = "x int 5 in " + std::to_string(n) + " at " + std::to_string(n);
            EXPECT_EQ(std::vector<std::string>{want}, probe_log);
            EXPECT_EQ(42, x->location);  // put back after the delivery
            EXPECT_EQ(0, proxy_getinlet(&x->ob));
            // Without this the cord to inlet 1 would still be there when n is 2, and the one int
            // would log two lines.
            outlet_rm(out, in);
        }
    }
}

TEST_F(Proxy, MissingMethodAndNoConversion)
{
    Probe *x = probe("x", false, true);  // float only
    void *p = proxy_new(x, 1, nullptr);
    proxies.push_back(p);
    ConsoleCapture console;
    // Two ints go in, the first without an atom and the second with one. The pair leaves a single
    // complaint of this text, and the float method never gets the int as a converted value.
    typedmess(static_cast<t_object *>(p), gensym("int"), 0, nullptr);
    t_atom one;
    atom_setlong(&one, 1);
    typedmess(static_cast<t_object *>(p), gensym("int"), 1, &one);
    EXPECT_EQ(1u, console.count("tst_probe_float doesn't understand \"int\""));
    EXPECT_TRUE(probe_log.empty());
}

TEST_F(Proxy, SenderInletNumberIsHiddenFromNestedReceivers)
{
    // x gets 5 through proxy 2 and sends on to y's leftmost inlet: y must see inlet 0.
    Probe *x = probe("x");
    proxies.push_back(proxy_new(x, 2, nullptr));
    Probe *y = probe("y");
    x->feed = outlet_new(x, nullptr);
    ASSERT_EQ(0, outlet_add(x->feed, y));
    t_outlet *out = outlet_new(probe("src"), nullptr);
    // The position and the number differ here: x's only proxy is its first inlet but carries
    // number 2, hence "in 2" in the log.
    ASSERT_EQ(0, outlet_add(out, inlet_nth(x, 1)));
    outlet_int(out, 5);
    // The probe passes on one more than it got, so 5 into x becomes 6 at y, sent while x's
    // delivery through proxy 2 is still under way.
    EXPECT_EQ((std::vector<std::string>{"x int 5 in 2 at 0", "y int 6 in 0 at 0"}), probe_log);
}

}  // namespace

namespace {

TEST_F(Proxy, InletPointerReadsBackWhatTheProxyReceivesThrough)
{
    Probe *x = probe("x");
    void *made = proxy_new(x, 1, nullptr);
    ASSERT_NE(nullptr, made);
    proxies.push_back(made);
    EXPECT_EQ(inlet_nth(x, 1), static_cast<void *>(proxy_getinletptr(made)));

    void *bare = proxy_alloc(x, 2, nullptr);  // made without an inlet
    ASSERT_NE(nullptr, bare);
    proxies.push_back(bare);
    EXPECT_EQ(nullptr, proxy_getinletptr(bare));
    auto *other = static_cast<t_inlet *>(inlet_nth(x, 1));
    // From here both proxies name the same inlet, until made's pointer is cleared below.
    proxy_setinletptr(bare, other);
    EXPECT_EQ(other, proxy_getinletptr(bare));
    proxy_setinletptr(made, nullptr);  // the inlet now belongs to bare alone
    EXPECT_EQ(nullptr, proxy_getinletptr(made));
    EXPECT_EQ(nullptr, proxy_getinletptr(x));  // not a proxy
}

}  // namespace

namespace {

TEST_F(Proxy, EachProxyKeepsTheOwnerMethodsOfWhenItWasMade)
{
    t_class *c = class_new("tst_proxy_late_int", nullptr, nullptr, sizeof(Probe), nullptr, 0);
    ASSERT_NE(nullptr, c);
    class_addmethod(c, as_method(probe_float), "float", ZOL_ARG_FLOAT, 0);
    auto *x = static_cast<Probe *>(object_alloc(c));
    ASSERT_NE(nullptr, x);
    x->name = "x";
    void *before = proxy_new(x, 1, nullptr);
    // The class gains its int method between the two proxies. The one made earlier goes on
    // refusing int, while the later one delivers 7 as inlet 2.
    class_addmethod(c, as_method(probe_int), "int", ZOL_ARG_LONG, 0);
    void *after = proxy_new(x, 2, nullptr);
    ASSERT_NE(nullptr, before);
    ASSERT_NE(nullptr, after);
    t_atom seven;
    atom_setlong(&seven, 7);
    ConsoleCapture console;
    typedmess(static_cast<t_object *>(before), gensym("int"), 1, &seven);
    typedmess(static_cast<t_object *>(after), gensym("int"), 1, &seven);
    EXPECT_EQ(1u, console.count("tst_proxy_late_int doesn't understand \"int\""));
    EXPECT_EQ(std::vector<std::string>{"x int 7 in 2 at 0"}, probe_log);
    // None of these are on the fixture's list, because the class is freed within the test: the
    // proxies go first, then their owner, then its class.
    proxy_delete(after);
    proxy_delete(before);
    object_free(x);
    class_free(c);
}

}  // namespace

}  // namespace proxy_test
}  // namespace
