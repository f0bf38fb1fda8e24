// SPDX-License-Identifier: GPL-3.0-or-later
/* Numbered proxies: ints and floats reach methods told the inlet number, every other message
   the owner's own methods inside a proxy delivery. Checked for every message kind, sent from a
   typed cord that leads past the inlet, from an untyped cord and as a message to the inlet,
   each outermost and nested; and for an owner or proxy freed by the numbered method, and a
   kept cord target (outlet_lone_target) that follows the inlet. */
#include "inout_fixture.h"
#include "relay.h"

#include <algorithm>
#include <functional>

#include "kernel/object/messages/outlet_internal.h"
#include "kernel/object/messages/proxy_internal.h"
#include "zol_inout.h"
#include "zol_object.h"

namespace {
namespace proxy_numbered_test {

using namespace inout;

namespace {

/* An owner that logs each message with the inlet it is told (numbered) or asks for. */
struct Owner {
    Probe probe;  /* first: the log shows its name */
    std::function<void(Owner *)> *action;  /* run once by the next numbered int, then null */
    void *proxies[2];  /* inlets 1 and 2 */
};

std::string asked(Owner *x)
{
    return " asks " + std::to_string(proxy_getinlet(&x->probe.ob));
}

void *owner_in_int(t_object *ob, int32_t k, t_atom_long n) noexcept
{
    auto *x = reinterpret_cast<Owner *>(ob);
    record(&x->probe, "int " + std::to_string(n) + " told " + std::to_string(k) + asked(x));
    if (auto *action = x->action) {
        x->action = nullptr;
        (*action)(x);
    }
    return nullptr;
}

void *owner_in_float(t_object *ob, int32_t k, double f) noexcept
{
    auto *x = reinterpret_cast<Owner *>(ob);
    record(&x->probe, "float " + number(f) + " told " + std::to_string(k) + asked(x));
    return nullptr;
}

void *owner_bang(Owner *x)
{
    record(&x->probe, "bang" + asked(x));
    return nullptr;
}

void *owner_int(Owner *x, t_atom_long n)
{
    record(&x->probe, "own int " + std::to_string(n) + asked(x));
    return nullptr;
}

void *owner_message(Owner *x, t_symbol *s, int32_t ac, t_atom *)
{
    record(&x->probe, std::string(s->s_name) + " of " + std::to_string(ac) + asked(x));
    return nullptr;
}

void *owner_symbol(Owner *x, t_symbol *s)
{
    record(&x->probe, std::string("symbol ") + s->s_name + asked(x));
    return nullptr;
}

t_class *owner_class()
{
    if (t_class *found = class_findbyname(gensym("nobox"), gensym("tst_proxy_numbered_owner")))
        return found;
    t_class *c = class_new("tst_proxy_numbered_owner", nullptr, nullptr, sizeof(Owner), nullptr,
                           0);
    class_addmethod(c, as_method(owner_bang), "bang", 0);
    class_addmethod(c, as_method(owner_int), "int", ZOL_ARG_LONG, 0);
    class_addmethod(c, as_method(owner_symbol), "symbol", ZOL_ARG_SYM, 0);
    class_addmethod(c, as_method(owner_message), "list", ZOL_ARG_GIMME, 0);
    class_addmethod(c, as_method(owner_message), "anything", ZOL_ARG_GIMME, 0);
    class_register(gensym("nobox"), c);
    return c;
}

class ProxyNumbered : public InOutTest {
protected:
    void TearDown() override
    {
        for (Owner *x : owners) {
            for (void *p : x->proxies)
                if (p) proxy_delete(p);
        }
        owners.clear();
        InOutTest::TearDown();
    }
    Owner *owner(const char *name = "x")
    {
        auto *x = keep(static_cast<Owner *>(object_alloc(owner_class())));
        x->probe.name = name;
        for (int32_t k = 2; k >= 1; --k) {
            x->proxies[k - 1] = proxy_new_numbered(x, k, as_method(owner_in_int),
                                                   as_method(owner_in_float));
        }
        owners.push_back(x);
        return x;
    }
    Relay *relay(const char *type)
    {
        auto *r = keep(static_cast<Relay *>(object_alloc(relay_class())));
        r->out = outlet_new(r, type);
        return r;
    }
    // Sends n (an int, or a float when real) out of a fresh outlet of type into x's inlet,
    // from outside any send or from inside one.
    void send(Owner *x, int32_t inlet, const char *type, bool nested, double value, bool real)
    {
        Relay *source = relay(type);
        ASSERT_EQ(0, outlet_add(source->out, inlet_nth(x, inlet)));
        t_outlet *start = source->out;
        if (nested) {
            Relay *front = relay(real ? "float" : "int");
            ASSERT_EQ(0, outlet_add(front->out, source));
            start = front->out;
        }
        if (real) EXPECT_EQ(1, outlet_float(start, value));
        else EXPECT_EQ(1, outlet_int(start, static_cast<t_atom_long>(value)));
    }
    std::vector<Owner *> owners;
};

TEST_F(ProxyNumbered, NumbersAreToldTheInletOtherMessagesAskForIt)
{
    Owner *x = owner();
    ASSERT_NE(nullptr, x->proxies[0]);
    ASSERT_NE(nullptr, x->proxies[1]);
    EXPECT_EQ(3, inlet_count(x));
    struct Case {
        const char *type;  /* the source outlet's; null: untyped */
        bool nested;
        bool real;
    };
    const Case cases[] = {
        {"int", false, false}, {"int", true, false},   {"float", false, true},
        {"float", true, true}, {nullptr, false, false}, {nullptr, true, false},
        {nullptr, false, true}, {nullptr, true, true},
    };
    for (const Case &c : cases) {
        for (int32_t inlet : {1, 2}) {
            SCOPED_TRACE(std::string(c.type ? c.type : "untyped") + (c.nested ? " nested" : "") +
                         " into " + std::to_string(inlet));
            probe_log.clear();
            send(x, inlet, c.type, c.nested, c.real ? 2.5 : 7, c.real);
            const std::string told = " told " + std::to_string(inlet) + " asks 0";
            EXPECT_EQ(std::vector<std::string>{c.real ? "x float 2.5" + told : "x int 7" + told},
                      probe_log);
        }
    }
    // Any other message takes the proxy's delivery, which names the inlet.
    probe_log.clear();
    auto *in = static_cast<t_object *>(inlet_nth(x, 2));
    t_atom two[2];
    atom_setlong(&two[0], 1);
    atom_setsym(&two[1], gensym("b"));
    typedmess(in, gensym("bang"), 0, nullptr);
    typedmess(in, gensym("list"), 2, two);
    typedmess(in, gensym("set"), 2, two);
    typedmess(in, gensym("symbol"), 1, &two[1]);
    typedmess(in, gensym("int"), 1, two);  // a message "int" is a number all the same
    EXPECT_EQ((std::vector<std::string>{"x bang asks 2", "x list of 2 asks 2", "x set of 2 asks 2",
                                        "x symbol b asks 2", "x int 1 told 2 asks 0"}),
              probe_log);
    // The leftmost inlet is the owner itself.
    probe_log.clear();
    typedmess(&x->probe.ob, gensym("int"), 1, two);
    EXPECT_EQ(std::vector<std::string>{"x own int 1 asks 0"}, probe_log);
}

// A number told its inlet inside a delivery of the same owner's other proxy: each keeps its own.
Relay *bang_out = nullptr;  // where the outer owner's bang sends 3

void *outer_bang(Owner *o)
{
    record(&o->probe, "bang" + asked(o));
    outlet_int(bang_out->out, 3);
    record(&o->probe, "after" + asked(o));
    return nullptr;
}

TEST_F(ProxyNumbered, InsideAnotherDeliveryTheOuterInletStays)
{
    Owner *x = owner();
    bang_out = relay("int");
    ASSERT_EQ(0, outlet_add(bang_out->out, inlet_nth(x, 2)));
    t_class *c = class_findbyname(gensym("nobox"), gensym("tst_proxy_numbered_outer"));
    if (!c) {
        c = class_new("tst_proxy_numbered_outer", nullptr, nullptr, sizeof(Owner), nullptr, 0);
        ASSERT_NE(nullptr, c);
        class_addmethod(c, as_method(outer_bang), "bang", 0);
        class_register(gensym("nobox"), c);
    }
    auto *y = keep(static_cast<Owner *>(object_alloc(c)));
    y->probe.name = "y";
    void *outer = proxy_new(y, 1, nullptr);
    ASSERT_NE(nullptr, outer);
    typedmess(static_cast<t_object *>(inlet_nth(y, 1)), gensym("bang"), 0, nullptr);
    EXPECT_EQ((std::vector<std::string>{"y bang asks 1", "x int 3 told 2 asks 0", "y after asks 1"}),
              probe_log);
    proxy_delete(outer);
}

// The numbered method frees its owner, or the proxy it came through: the cord is gone and the
// next send reaches nobody.
TEST_F(ProxyNumbered, FreedDuringTheNumberedCall)
{
    for (bool whole_owner : {false, true}) {
        for (const char *type : {"int", static_cast<const char *>(nullptr)}) {
            for (bool nested : {false, true}) {
                SCOPED_TRACE(std::string(whole_owner ? "owner" : "proxy") + " " +
                             (type ? type : "untyped") + (nested ? " nested" : ""));
                probe_log.clear();
                Owner *x = owner();
                Relay *source = relay(type);
                ASSERT_EQ(0, outlet_add(source->out, inlet_nth(x, 1)));
                std::function<void(Owner *)> action = [whole_owner](Owner *o) {
                    if (whole_owner) {
                        for (void *&p : o->proxies) {
                            proxy_delete(p);
                            p = nullptr;
                        }
                        object_free(o);
                    } else {
                        proxy_delete(o->proxies[0]);
                        o->proxies[0] = nullptr;
                    }
                };
                x->action = &action;
                if (whole_owner) {
                    owners.pop_back();
                    made.erase(std::find(made.begin(), made.end(), static_cast<void *>(x)));
                }
                t_outlet *start = source->out;
                if (nested) {
                    Relay *front = relay("int");
                    ASSERT_EQ(0, outlet_add(front->out, source));
                    start = front->out;
                }
                EXPECT_EQ(1, outlet_int(start, 1));
                EXPECT_EQ(1, outlet_int(start, 2));
                EXPECT_EQ(std::vector<std::string>{"x int 1 told 1 asks 0"}, probe_log);
            }
        }
    }
}

TEST_F(ProxyNumbered, RefusedWithoutBothMethods)
{
    Owner *x = owner();
    const int32_t inlets = inlet_count(x);
    EXPECT_EQ(nullptr, proxy_new_numbered(x, 3, nullptr, as_method(owner_in_float)));
    EXPECT_EQ(nullptr, proxy_new_numbered(x, 3, as_method(owner_in_int), nullptr));
    EXPECT_EQ(nullptr, proxy_new_numbered(nullptr, 3, as_method(owner_in_int),
                                          as_method(owner_in_float)));
    EXPECT_EQ(inlets, inlet_count(x));
}

// Where a typed outlet's lone cord leads, as a caller keeps it: called, it delivers as the
// outlet's send would; it follows the inlet's receiver; it is null without one cord.
TEST_F(ProxyNumbered, LoneTargetLeadsWhereTheSendGoes)
{
    Owner *x = owner();
    Probe *y = probe("y");
    Relay *source = relay("int");
    t_object *receiver = nullptr;
    EXPECT_EQ(nullptr, outlet_lone_target(source->out, &receiver));
    ASSERT_EQ(0, outlet_add(source->out, inlet_nth(x, 2)));
    using IntMethod = void *(*)(void *, t_atom_long);
    method fun = outlet_lone_target(source->out, &receiver);
    ASSERT_NE(nullptr, fun);
    reinterpret_cast<IntMethod>(fun)(receiver, 4);
    inlet_to(static_cast<t_inlet *>(inlet_nth(x, 2)), y);
    fun = outlet_lone_target(source->out, &receiver);
    ASSERT_NE(nullptr, fun);
    reinterpret_cast<IntMethod>(fun)(receiver, 5);
    ASSERT_EQ(0, outlet_add(source->out, y));
    EXPECT_EQ(nullptr, outlet_lone_target(source->out, &receiver));
    EXPECT_EQ(nullptr, receiver);
    Relay *untyped = relay(nullptr);
    ASSERT_EQ(0, outlet_add(untyped->out, y));
    EXPECT_EQ(nullptr, outlet_lone_target(untyped->out, &receiver));
    EXPECT_EQ((std::vector<std::string>{"x int 4 told 2 asks 0", "y int 5 in 0 at 0"}), probe_log);
}

}  // namespace

}  // namespace proxy_numbered_test
}  // namespace
