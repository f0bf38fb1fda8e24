// SPDX-License-Identifier: GPL-3.0-or-later
/* Cords into an owner's proxied inlets. A typed outlet's lone cord leads past the inlet straight
   into the proxy's delivery, so these check that every change behind the inlet is seen: a new
   receiver, a proxy or owner freed, the cord cut, each also from inside the delivery. Each case
   runs for a typed and an untyped outlet, sent from outside any send and from inside one. */
#include "inout_fixture.h"
#include "relay.h"

#include <algorithm>

#include "zol_inout.h"
#include "zol_object.h"

namespace {
namespace proxy_cord_test {

using namespace inout;

namespace {

struct Way {
    const char *type;  /* the source outlet's type; null: untyped */
    bool nested;       /* sent from inside another send */
};
const Way ways[] = {{"int", false}, {"int", true}, {nullptr, false}, {nullptr, true}};

std::string name_of(const Way &way)
{
    return std::string(way.type ? way.type : "untyped") + (way.nested ? " nested" : " outermost");
}

/* An owner whose int method runs one action once, from inside its delivery, then logs. */
struct Owner {
    Probe probe;  /* first: the probe's methods take it as a Probe */
    void (*action)(Owner *);
    t_outlet *source;
    void *inlet;
    void *proxy;
    bool freed_itself;
};

void *owner_int(Owner *x, t_atom_long n)
{
    x->probe.seen_inlet = proxy_getinlet(&x->probe.ob);
    record(&x->probe, "int " + std::to_string(n) + " in " + std::to_string(x->probe.seen_inlet));
    if (auto action = x->action) {
        x->action = nullptr;
        action(x);
    }
    return nullptr;
}

t_class *owner_class()
{
    if (t_class *found = class_findbyname(gensym("nobox"), gensym("tst_proxy_cord_owner")))
        return found;
    t_class *c = class_new("tst_proxy_cord_owner", nullptr, nullptr, sizeof(Owner), nullptr, 0);
    class_addmethod(c, as_method(owner_int), "int", ZOL_ARG_LONG, 0);
    class_register(gensym("nobox"), c);
    return c;
}

class ProxyCord : public InOutTest {
protected:
    void TearDown() override
    {
        for (void *p : proxies) proxy_delete(p);
        proxies.clear();
        InOutTest::TearDown();
    }
    // An owner with proxies 1 and 2 (inlets 1 and 2) and a source outlet of the way's type.
    Owner *owner(const Way &way, const char *name = "x")
    {
        auto *x = keep(static_cast<Owner *>(object_alloc(owner_class())));
        x->probe.name = name;
        for (int32_t k = 2; k >= 1; --k) proxies.push_back(proxy_new(x, k, &x->probe.location));
        auto *src = keep(static_cast<Relay *>(object_alloc(relay_class())));
        x->source = outlet_new(src, way.type);
        return x;
    }
    void connect(Owner *x, int32_t inlet)
    {
        x->inlet = inlet_nth(x, inlet);
        x->proxy = proxies[proxies.size() - static_cast<size_t>(inlet)];
        ASSERT_EQ(0, outlet_add(x->source, x->inlet));
    }
    // Sends n down x's source, from outside any send or through a relay in front of it.
    void send(const Way &way, Owner *x, t_atom_long n)
    {
        if (!way.nested) {
            EXPECT_EQ(1, outlet_int(x->source, n));
            return;
        }
        auto *front = keep(static_cast<Relay *>(object_alloc(relay_class())));
        front->out = x->source;
        t_outlet *start = outlet_new(keep(static_cast<Relay *>(object_alloc(relay_class()))), "int");
        ASSERT_EQ(0, outlet_add(start, front));
        EXPECT_EQ(1, outlet_int(start, n));
    }
    std::vector<void *> proxies;
};

TEST_F(ProxyCord, ReachesTheOwnerNamingTheInlet)
{
    for (const Way &way : ways) {
        SCOPED_TRACE(name_of(way));
        probe_log.clear();
        Owner *x = owner(way);
        x->probe.location = 42;
        connect(x, 2);
        send(way, x, 5);
        send(way, x, 6);
        EXPECT_EQ((std::vector<std::string>{"x int 5 in 2", "x int 6 in 2"}), probe_log);
        EXPECT_EQ(42, x->probe.location);  // put back after each delivery
        EXPECT_EQ(0, proxy_getinlet(&x->probe.ob));
    }
}

TEST_F(ProxyCord, FollowsTheInletToEachNewReceiver)
{
    for (const Way &way : ways) {
        SCOPED_TRACE(name_of(way));
        probe_log.clear();
        Owner *x = owner(way);
        connect(x, 1);
        send(way, x, 1);
        void *other = proxy_alloc(x, 7, nullptr);  // takes over the inlet
        ASSERT_NE(nullptr, other);
        proxies.push_back(other);
        proxy_setinletptr(other, static_cast<t_inlet *>(x->inlet));
        send(way, x, 2);
        proxy_setinletptr(other, nullptr);  // the inlet now leads to the owner itself
        send(way, x, 3);
        Owner *y = owner(way, "y");
        inlet_to(static_cast<t_inlet *>(x->inlet), y);
        send(way, x, 4);
        EXPECT_EQ((std::vector<std::string>{"x int 1 in 1", "x int 2 in 7", "x int 3 in 0",
                                            "y int 4 in 0"}),
                  probe_log);
    }
}

// The receiver moves away during the delivery; the next send goes to the new one.
TEST_F(ProxyCord, AReceiverChangedDuringTheDeliveryIsFollowedNextTime)
{
    for (const Way &way : ways) {
        SCOPED_TRACE(name_of(way));
        probe_log.clear();
        Owner *x = owner(way);
        Owner *y = owner(way, "y");
        connect(x, 1);
        static Owner *moved_to;
        moved_to = y;
        x->action = [](Owner *o) { inlet_to(static_cast<t_inlet *>(o->inlet), moved_to); };
        send(way, x, 1);
        send(way, x, 2);
        EXPECT_EQ((std::vector<std::string>{"x int 1 in 1", "y int 2 in 0"}), probe_log);
    }
}

// A proxy freed without its inlet: the inlet has nobody to hand messages to and stays silent.
TEST_F(ProxyCord, AProxyFreedBehindItsInletLeavesItSilent)
{
    for (bool during : {false, true}) {
        for (const Way &way : ways) {
            SCOPED_TRACE(name_of(way) + (during ? ", during" : ", before"));
            probe_log.clear();
            Owner *x = owner(way);
            connect(x, 1);
            proxies.erase(std::find(proxies.begin(), proxies.end(), x->proxy));
            auto free_proxy = [](Owner *o) { object_free(o->proxy); };
            if (during) {
                x->action = free_proxy;
                send(way, x, 1);
            } else {
                free_proxy(x);
            }
            send(way, x, 2);
            std::vector<std::string> want;
            if (during) want.push_back("x int 1 in 1");
            EXPECT_EQ(want, probe_log);
        }
    }
}

// proxy_delete takes the inlet and its cord along, also from inside the delivery.
TEST_F(ProxyCord, AProxyDeletedWithItsInletCutsTheCord)
{
    for (const Way &way : ways) {
        SCOPED_TRACE(name_of(way));
        probe_log.clear();
        Owner *x = owner(way);
        x->probe.location = 9;
        connect(x, 2);
        proxies.erase(std::find(proxies.begin(), proxies.end(), x->proxy));
        x->action = [](Owner *o) { proxy_delete(o->proxy); };
        send(way, x, 1);
        send(way, x, 2);
        EXPECT_EQ(std::vector<std::string>{"x int 1 in 2"}, probe_log);
        EXPECT_EQ(9, x->probe.location);
        EXPECT_EQ(1, inlet_count(x) - 1);  // the other proxy's inlet is left
    }
}

TEST_F(ProxyCord, ACordCutDuringTheDeliveryIsNotFollowedAgain)
{
    for (const Way &way : ways) {
        SCOPED_TRACE(name_of(way));
        probe_log.clear();
        Owner *x = owner(way);
        connect(x, 1);
        x->action = [](Owner *o) {
            outlet_rm(o->source, o->inlet);
            EXPECT_EQ(1, outlet_int(o->source, 99));  // sent, to nobody
        };
        send(way, x, 1);
        send(way, x, 2);
        EXPECT_EQ(std::vector<std::string>{"x int 1 in 1"}, probe_log);
    }
}

// The owner frees itself during a delivery through one of its proxies: the location it held
// is not written after it, and the cord is gone with its inlets.
TEST_F(ProxyCord, AnOwnerFreedDuringTheDeliveryEndsItCleanly)
{
    for (const Way &way : ways) {
        SCOPED_TRACE(name_of(way));
        probe_log.clear();
        Owner *x = owner(way);
        connect(x, 2);
        // The owner's destructor does not know its proxies: they go with the fixture.
        made.erase(std::find(made.begin(), made.end(), static_cast<void *>(x)));
        x->action = [](Owner *o) { object_free(o); };
        t_outlet *source = x->source;
        send(way, x, 1);
        EXPECT_EQ(1, outlet_int(source, 2));
        EXPECT_EQ(std::vector<std::string>{"x int 1 in 2"}, probe_log);
    }
}

// A typed inlet behind a typed cord: its own method, on whatever receiver it has now.
TEST_F(ProxyCord, ATypedInletFollowsItsReceiver)
{
    for (const Way &way : ways) {
        SCOPED_TRACE(name_of(way));
        probe_log.clear();
        Owner *x = owner(way);
        Owner *y = owner(way, "y");
        t_inlet *in = inlet_new(x, "int");
        ASSERT_NE(nullptr, in);
        x->inlet = in;
        ASSERT_EQ(0, outlet_add(x->source, in));
        send(way, x, 1);
        inlet_to(in, y);
        send(way, x, 2);
        EXPECT_EQ((std::vector<std::string>{"x int 1 in 0", "y int 2 in 0"}), probe_log);
    }
}

}  // namespace

}  // namespace proxy_cord_test
}  // namespace
