// SPDX-License-Identifier: GPL-3.0-or-later
/* Cords from a sub-patcher's outlet: the outlet relays what the objects inside send into its
   partner inlet, so the cord is painted by the type of the first outlet feeding it, its probe
   requests go to the objects inside (the first one having the request's method answers) and
   its type test looks at every one of them. */
#include "cord_paint_fixture.h"

#include <string>
#include <vector>

#include "kernel/object/messages/dll_internal.h"
#include "kernel/object/messages/inlet_internal.h"
#include "kernel/object/messages/outlet_internal.h"

namespace {
namespace jpatchline_subpatcher_test {

using namespace cord_paint_fixture;

std::vector<std::string> heard;

/* A sub-patcher stand-in: its outlet relays the outlets feeding its partner inlet. */
struct RelayBox {
    t_object ob;
    t_inlet *partner;
    t_outlet *out;
};

void *relay_anything(RelayBox *, t_symbol *, int32_t, t_atom *) noexcept
{
    return nullptr;
}

void *relay_new(t_symbol *, int32_t, t_atom *) noexcept;
void *nested_new(t_symbol *, int32_t, t_atom *) noexcept;

t_class *relay_class(const char *name, method maker, const char *space)
{
    t_class *made =
        class_new(name, maker, nullptr, sizeof(RelayBox), nullptr, ZOL_ARG_GIMME, 0);
    class_addmethod(made, as_method(relay_anything), "anything", ZOL_ARG_GIMME, 0);
    class_register(gensym(space), made);
    return made;
}

// The sub-patcher's box, and one inside another sub-patcher.
t_class *box_relay_class()
{
    static t_class *c = relay_class("zprelaybox", as_method(relay_new), "box");
    return c;
}

t_class *nested_relay_class()
{
    static t_class *c = relay_class("zprelaynested", as_method(nested_new), "nobox");
    return c;
}

RelayBox *relay_made(t_class *c)
{
    auto *x = static_cast<RelayBox *>(object_alloc(c));
    if (!x) return nullptr;
    x->partner = inlet_new(x, nullptr);
    x->out = outlet_new(x, nullptr);
    outlet_setrelay(x->out, x->partner);
    return x;
}

void *relay_new(t_symbol *, int32_t, t_atom *) noexcept
{
    return relay_made(box_relay_class());
}

void *nested_new(t_symbol *, int32_t, t_atom *) noexcept
{
    return relay_made(nested_relay_class());
}

/* An object inside: two outlets of the type given, feeding from its right one; it answers the
   probe requests of the type "signal" only, telling which object was asked. */
struct Inner {
    t_object ob;
    t_symbol *name;
    t_outlet *out[2];
};

t_atom_long signal_startprobe(Inner *x, t_atom_long index) noexcept
{
    heard.push_back(std::string("startprobe ") + x->name->s_name + " " + std::to_string(index));
    return 40 + static_cast<t_atom_long>(x->name->s_name[0] - 'A');
}

t_atom_long signal_endprobe(Inner *x, t_atom_long) noexcept
{
    heard.push_back(std::string("endprobe ") + x->name->s_name);
    return 0;
}

void signal_probevalue(Inner *x, t_atom_long, t_atom_long, t_atom_long *error, double *value,
                       void *) noexcept
{
    *error = 0;
    *value = x->name->s_name[0] - 'A' + 0.5;
}

void *inner_new(t_symbol *, int32_t ac, t_atom *av) noexcept;

t_class *inner_class()
{
    static t_class *c = [] {
        t_class *made = class_new("zpinner", as_method(inner_new), nullptr, sizeof(Inner),
                                  nullptr, ZOL_ARG_GIMME, 0);
        class_addmethod(made, as_method(signal_startprobe), "signal_startprobe", ZOL_ARG_CANT, 0);
        class_addmethod(made, as_method(signal_endprobe), "signal_endprobe", ZOL_ARG_CANT, 0);
        class_addmethod(made, as_method(signal_probevalue), "signal_probevalue", ZOL_ARG_CANT, 0);
        class_register(gensym("nobox"), made);
        return made;
    }();
    return c;
}

void *inner_new(t_symbol *, int32_t ac, t_atom *av) noexcept
{
    auto *x = static_cast<Inner *>(object_alloc(inner_class()));
    if (!x || ac < 2) return x;
    t_symbol *type = atom_getsym(av);
    x->name = atom_getsym(av + 1);
    const char *typed = type == gensym("-") ? nullptr : type->s_name;
    x->out[1] = outlet_new(x, typed);
    x->out[0] = outlet_new(x, typed);
    return x;
}

/* What feeds a partner inlet, in the order the cord tries them: an object inside with its
   outlets' type and name, or (nested) such an object inside a sub-patcher within this one. */
struct Feeder {
    const char *type;
    const char *name;
    bool nested;
};

class CordFromSubpatcher : public CordPaintTest {
public:
    void SetUp() override
    {
        CordPaintTest::SetUp();
        box_relay_class();
        nested_relay_class();
        inner_class();
        heard.clear();
    }
    void TearDown() override
    {
        for (t_object *cord : cords) object_free(cord);
        for (t_object *inside : made) object_free(inside);
        CordPaintTest::TearDown();
    }
    t_object *inner(const char *type, const char *name)
    {
        t_atom atoms[2] = {sym_atom(type), sym_atom(name)};
        auto *x = static_cast<t_object *>(
            object_new_typed(gensym("nobox"), gensym("zpinner"), 2, atoms));
        made.push_back(x);
        return x;
    }
    t_object *nested_relay()
    {
        auto *x = static_cast<t_object *>(
            object_new_typed(gensym("nobox"), gensym("zprelaynested"), 0, nullptr));
        made.push_back(x);
        return x;
    }
    // Connects the feeders to partner so that the cord tries them in the order listed: the
    // newest connection comes first, so they are connected last to first.
    void feed(t_inlet *partner, const std::vector<Feeder> &feeders)
    {
        for (auto it = feeders.rbegin(); it != feeders.rend(); ++it) {
            t_outlet *out = nullptr;
            if (it->nested) {
                auto *relay = reinterpret_cast<RelayBox *>(nested_relay());
                auto *x = reinterpret_cast<Inner *>(inner(it->type, it->name));
                ASSERT_EQ(0, outlet_add(x->out[1], relay->partner));
                out = relay->out;
            } else {
                out = reinterpret_cast<Inner *>(inner(it->type, it->name))->out[1];
            }
            ASSERT_EQ(0, outlet_add(out, partner));
        }
        // The premise: the partner's first source leads to the first feeder's object.
        t_dll *first = inlet_sources(partner);
        ASSERT_NE(nullptr, first);
        auto *out = reinterpret_cast<t_outlet *>(first->fun);
        for (t_inlet *inside = outlet_getrelay(out); inside; inside = outlet_getrelay(out)) {
            ASSERT_NE(nullptr, inlet_sources(inside));
            out = reinterpret_cast<t_outlet *>(inlet_sources(inside)->fun);
        }
        ASSERT_EQ(inner_class(), object_class(outlet_owner(out)));
        ASSERT_EQ(gensym(feeders.front().name), reinterpret_cast<Inner *>(outlet_owner(out))->name);
    }
    // A vertical cord from a sub-patcher box fed as given to a box below it.
    t_object *cord_from_subpatcher(const std::vector<Feeder> &feeders)
    {
        t_object *sub = box("zprelaybox", 100, 40);
        auto *relay = reinterpret_cast<RelayBox *>(jbox_get_object(sub));
        if (!relay) return nullptr;
        feed(relay->partner, feeders);
        if (HasFatalFailure()) return nullptr;
        t_object *below = box("zpcordsrc -", 100, 240);
        t_object *cord = connect(sub, 0, below);
        if (!cord) return nullptr;
        cords.push_back(cord);
        double start[2] = {}, end[2] = {}, rect[4] = {};
        object_attr_getdouble_array(cord, gensym("startpoint"), 2, start);
        object_attr_getdouble_array(cord, gensym("endpoint"), 2, end);
        object_attr_getdouble_array(below, gensym("patching_rect"), 4, rect);
        rect[0] += start[0] - end[0];
        object_attr_setdouble_array(below, gensym("patching_rect"), 4, rect);
        column = int(std::trunc(start[0]));
        top = int(start[1]) + 8;
        return cord;
    }
    t_jrgba patcher_colour(const char *name)
    {
        double v[4] = {};
        object_attr_getdouble_array(p, gensym(name), 4, v);
        return {v[0], v[1], v[2], v[3]};
    }
    // Pixels of the 16 down the cord's centre near the colour.
    int count_along(t_jrgba colour)
    {
        int n = 0;
        for (int y = top; y < top + 16; ++y) n += near(colour, pixel(column, y), 0.05);
        return n;
    }
    std::vector<t_object *> made;
    std::vector<t_object *> cords;
    int column = 0, top = 0;
};

TEST_F(CordFromSubpatcher, TheCordIsPaintedByTheTypeOfTheFirstFeedingOutlet)
{
    const t_jrgba sig = patcher_colour("default_sigplcolor");
    const t_jrgba sigdash = jgraphics_jrgba_contrasting(&sig, 0.75);
    const t_jrgba matrix = patcher_colour("default_matrixplcolor");
    const t_jrgba red = {1, 0, 0, 1};
    struct Case {
        const char *name;
        std::vector<Feeder> feeders;
        bool dashed;  // the signal routine: body in its colour, dashes in the contrast
        bool matrix;  // the matrix routine: dashes in the matrix colour
    };
    const Case cases[] = {
        {"a signal outlet inside", {{"signal", "A", false}}, true, false},
        {"an untyped outlet inside", {{"-", "A", false}}, false, false},
        {"signal first, matrix second", {{"signal", "A", false}, {"vyx_matrix", "B", false}},
         true, false},
        {"matrix first, signal second", {{"vyx_matrix", "A", false}, {"signal", "B", false}},
         false, true},
        {"untyped first, signal second", {{"-", "A", false}, {"signal", "B", false}}, false,
         false},
        {"a signal outlet two sub-patchers down", {{"signal", "A", true}}, true, false},
    };
    record()->cordoutline = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        t_object *cord = cord_from_subpatcher(c.feeders);
        ASSERT_NE(nullptr, cord);
        const double v[4] = {red.red, red.green, red.blue, red.alpha};
        object_attr_setdouble_array(p, gensym("patchlinecolor"), 4, v);
        clear();
        paint(cord);
        const int plain = count_along(red);
        if (c.dashed) {
            EXPECT_GE(count_along(sig), 6);
            EXPECT_GE(count_along(sigdash), 6);
        } else if (c.matrix) {
            EXPECT_GE(count_along(matrix), 8);
        } else {
            EXPECT_EQ(16, plain) << "the default painting in the patcher's cord colour";
        }
        if (c.dashed || c.matrix) {
            EXPECT_EQ(0, plain);
        }
    }
}

TEST_F(CordFromSubpatcher, AProbeReachesTheFirstObjectInsideHavingTheMethod)
{
    struct Case {
        const char *name;
        std::vector<Feeder> feeders;
        t_atom_long answer;            // of "startprobe": 40 for A, 41 for B, 0 for none
        double value;                  // of "getprobevalue": 0.5 for A, 1.5 for B, 0 for none
        std::vector<std::string> log;  // what the objects inside heard, "endprobe" included
    };
    const Case cases[] = {
        {"one object inside", {{"signal", "A", false}}, 40, 0.5, {"startprobe A 1", "endprobe A"}},
        {"the first without the method",
         {{"zpquiet", "A", false}, {"signal", "B", false}},
         41,
         1.5,
         {"startprobe B 1", "endprobe B"}},
        {"both with the method",
         {{"signal", "A", false}, {"signal", "B", false}},
         40,
         0.5,
         {"startprobe A 1", "endprobe A"}},
        {"none with the method", {{"zpquiet", "A", false}, {"-", "B", false}}, 0, 0.0, {}},
        {"inside a nested sub-patcher", {{"signal", "A", true}}, 40, 0.5,
         {"startprobe A 1", "endprobe A"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        heard.clear();
        t_object *cord = cord_from_subpatcher(c.feeders);
        ASSERT_NE(nullptr, cord);
        t_atom_long answer = -5;
        object_method(cord, gensym("startprobe"), &answer);
        EXPECT_EQ(c.answer, answer);
        double value = -9;
        object_method(cord, gensym("getprobevalue"), &value, nullptr);
        EXPECT_EQ(c.value, value);
        object_method(cord, gensym("endprobe"));
        EXPECT_EQ(c.log, heard);
    }
}

TEST_F(CordFromSubpatcher, TheTypeTestLooksAtEveryObjectInside)
{
    t_object *cord = cord_from_subpatcher(
        {{"zpquiet", "A", false}, {"signal", "B", false}, {"vyx_matrix", "C", true}});
    ASSERT_NE(nullptr, cord);
    const struct {
        const char *type;
        bool has;
    } cases[] = {{"zpquiet", true}, {"signal", true}, {"vyx_matrix", true},
                 {"multichannelsignal", false}, {"int", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(c.has, object_method(cord, gensym("hassource"), gensym(c.type)) != nullptr);
    }
}

}  // namespace jpatchline_subpatcher_test
}  // namespace
