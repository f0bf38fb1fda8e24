// SPDX-License-Identifier: GPL-3.0-or-later
/* Cords that go while messages travel: freeing a receiver cuts every cord into it, and a
   delivery that cuts cords of the outlet serving it leaves that outlet's walk sound. */
#include "inout_fixture.h"

#include "support/console_capture.h"

namespace {
namespace outlet_cut_test {

using namespace inout;

namespace {

class OutletCut : public InOutTest {};

using Send = int32_t (*)(t_outlet *);

struct OutletKind {
    const char *type;  // null: untyped
    Send send;
    const char *heard;
};

const OutletKind outlet_kinds[] = {
    {"int", [](t_outlet *o) { return outlet_int(o, 3); }, "int 3 in 0 at 0"},
    {nullptr, [](t_outlet *o) { return outlet_int(o, 3); }, "int 3 in 0 at 0"},
    {"bang", [](t_outlet *o) { return outlet_bang(o); }, "bang"},
    {"float", [](t_outlet *o) { return outlet_float(o, 0.5); }, "float 0.5"},
    {nullptr, [](t_outlet *o) { return outlet_anything(o, gensym("set"), 0, nullptr); },
     "set"},
};

t_class *probe_class_of(const char *name)
{
    return probe_class(name, true, true);
}

// A receiver freed by whoever made it takes every cord into it along: the outlets feeding it
// neither call it nor keep a node for it, whatever their type and however many feed it.
TEST_F(OutletCut, FreeingAReceiverCutsTheCordsIntoIt)
{
    for (const OutletKind &kind : outlet_kinds) {
        SCOPED_TRACE(kind.type ? kind.type : "untyped");
        for (int lone : {1, 0}) {  // one cord per outlet, or a fan-out
            SCOPED_TRACE(lone ? "lone" : "fan-out");
            t_outlet *first = outlet_new(probe("src1"), kind.type);
            t_outlet *second = outlet_new(probe("src2"), kind.type);
            Probe *other = probe("other");
            auto *r = static_cast<Probe *>(object_alloc(probe_class_of("tst_probe")));
            ASSERT_NE(nullptr, r);
            r->name = "R";
            ASSERT_EQ(0, outlet_add(first, r));
            ASSERT_EQ(0, outlet_add(second, r));
            if (!lone) {
                ASSERT_EQ(0, outlet_add(first, other));
            }
            object_free(r);
            // Checked before any send: a cord left in place would call freed memory.
            ASSERT_EQ(-1, outlet_connectionindex(first, r));
            ASSERT_EQ(-1, outlet_connectionindex(second, r));
            ASSERT_EQ(nullptr, outlet_firstreceiver(second));
            ASSERT_EQ(lone ? nullptr : static_cast<void *>(other), outlet_firstreceiver(first));
            probe_log.clear();
            ConsoleCapture console;
            EXPECT_EQ(1, kind.send(first));
            EXPECT_EQ(1, kind.send(second));
            const std::vector<std::string> want =
                lone ? std::vector<std::string>{} : std::vector<std::string>{
                                                        std::string("other ") + kind.heard};
            EXPECT_EQ(want, probe_log);
            EXPECT_EQ(0u, console.count("bad receiver"));
        }
    }
}

// An outlet can receive too: freeing it cuts the cords into it as well as its own.
TEST_F(OutletCut, FreeingAnOutletCutsTheCordsIntoIt)
{
    Probe *source = probe("src");
    t_outlet *into = outlet_new(source, nullptr);
    Probe *holder = probe("holder");
    t_outlet *relaying = outlet_new(holder, nullptr);
    Probe *end = probe("end");
    ASSERT_EQ(0, outlet_add(into, relaying));
    ASSERT_EQ(0, outlet_add(relaying, end));
    outlet_int(into, 4);
    EXPECT_EQ(std::vector<std::string>{"end int 4 in 0 at 0"}, probe_log);
    outlet_delete(relaying);
    ASSERT_EQ(nullptr, outlet_firstreceiver(into));
    probe_log.clear();
    EXPECT_EQ(1, outlet_int(into, 5));
    EXPECT_TRUE(probe_log.empty());
}

/* A receiver that, when it hears a number, cuts cords of the outlet that brought it: the cord
   into victim, and its own when cut_own is set, or frees victim outright. */
struct Cutter {
    t_object ob;
    const char *name;
    t_outlet *from;
    t_object *victim;
    bool cut_own;
    bool free_victim;
};

void *cutter_int(Cutter *x, t_atom_long n)
{
    probe_log.push_back(std::string(x->name) + " " + std::to_string(n));
    if (x->victim) {
        if (x->free_victim) {
            object_free(x->victim);
        } else {
            outlet_rm(x->from, x->victim);
        }
        x->victim = nullptr;
    }
    if (x->cut_own) outlet_rm(x->from, x);
    return nullptr;
}

t_class *cutter_class()
{
    static t_class *made = [] {
        t_class *c = class_new("tst_cutter", nullptr, nullptr, sizeof(Cutter), nullptr, 0);
        class_addmethod(c, reinterpret_cast<method>(cutter_int), "int", ZOL_ARG_LONG, 0);
        class_register(gensym("nobox"), c);
        return c;
    }();
    return made;
}

// The cords are served newest first: C, then B, then A. C cuts (or frees) B while it is the
// next to be served: B hears nothing, A is still served, and nothing stale is read.
TEST_F(OutletCut, ADeliveryThatCutsTheNextCordSkipsIt)
{
    struct Case {
        const char *name;
        const char *type;
        bool cut_own;
        bool free_victim;
    };
    const Case cases[] = {
        {"typed cut", "int", false, false},
        {"untyped cut", nullptr, false, false},
        {"typed cut of its own cord too", "int", true, false},
        {"untyped cut of its own cord too", nullptr, true, false},
        {"typed free", "int", false, true},
        {"untyped free", nullptr, true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        probe_log.clear();
        t_outlet *out = outlet_new(probe("src"), c.type);
        Probe *a = probe("A");
        auto *b = static_cast<Probe *>(object_alloc(probe_class_of("tst_probe")));
        ASSERT_NE(nullptr, b);
        b->name = "B";
        auto *cutter = keep(static_cast<Cutter *>(object_alloc(cutter_class())));
        cutter->name = "C";
        cutter->from = out;
        cutter->victim = &b->ob;
        cutter->cut_own = c.cut_own;
        cutter->free_victim = c.free_victim;
        ASSERT_EQ(0, outlet_add(out, a));
        ASSERT_EQ(0, outlet_add(out, b));
        ASSERT_EQ(0, outlet_add(out, cutter));
        EXPECT_EQ(1, outlet_int(out, 7));
        EXPECT_EQ((std::vector<std::string>{"C 7", "A int 7 in 0 at 0"}), probe_log);
        EXPECT_EQ(-1, outlet_connectionindex(out, b));
        EXPECT_EQ(c.cut_own ? -1 : 0, outlet_connectionindex(out, cutter));
        probe_log.clear();
        EXPECT_EQ(1, outlet_int(out, 8));
        const std::vector<std::string> again =
            c.cut_own ? std::vector<std::string>{"A int 8 in 0 at 0"}
                      : std::vector<std::string>{"C 8", "A int 8 in 0 at 0"};
        EXPECT_EQ(again, probe_log);
        if (!c.free_victim) object_free(b);
    }
}

}  // namespace

}  // namespace outlet_cut_test
}  // namespace
