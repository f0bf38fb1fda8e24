// SPDX-License-Identifier: GPL-3.0-or-later
/* A box's assistance texts: the default text made from the box's description, scripting name,
   let number and type and the class's messages; an object's own "assist" text behind the
   description prefix (left out for a patcher that asks so); the cold flag from "inletinfo";
   bad arguments. */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "patcher/boxes/box_fixture.h"
#include "support/test_class.h"

namespace {
namespace jbox_assist_test {

using namespace box_fixture;

struct Speaker {
    t_object ob;
    char showname; /* "assistshowspatchername" of the stand-in patcher */
};

void *nothing_method(Speaker *) noexcept
{
    return nullptr;
}

// Writes "in <n>" or "out <n>", as a class with its own help texts does.
void *speaker_assist(Speaker *, void *, t_atom_long kind, t_atom_long index, char *text) noexcept
{
    std::snprintf(text, ZOL_ASSIST_SIZE, "%s %ld", kind == ZOL_ASSIST_INLET ? "in" : "out",
                  long(index));
    return nullptr;
}

// Many messages, some of them not for users: code-only, "preset", numbered-inlet ones.
t_class *many_class()
{
    static t_class *c = test_class_new("zbassistmany", sizeof(Speaker), [](t_class *made) {
        class_addmethod(made, as_method(nothing_method), "mousedown", ZOL_ARG_CANT, 0);
        for (const char *name : {"bang", "preset", "in1", "int", "ft2", "float", "list", "set"})
            class_addmethod(made, as_method(nothing_method), name, ZOL_ARG_NOTHING, 0);
    });
    return c;
}

t_class *few_class()
{
    static t_class *c = test_class_new("zbassistfew", sizeof(Speaker), [](t_class *made) {
        for (const char *name : {"in12", "bang", "ft1", "preset", "set"})
            class_addmethod(made, as_method(nothing_method), name, ZOL_ARG_NOTHING, 0);
    });
    return c;
}

t_class *mute_class()
{
    static t_class *c = test_class_new("zbassistmute", sizeof(Speaker), [](t_class *made) {
        class_addmethod(made, as_method(nothing_method), "paint", ZOL_ARG_CANT, 0);
    });
    return c;
}

t_class *speaker_class()
{
    static t_class *c = test_class_new("zbassistspeaker", sizeof(Speaker), [](t_class *made) {
        class_addmethod(made, as_method(speaker_assist), "assist", ZOL_ARG_CANT, 0);
        class_addmethod(made, as_method(stdinletinfo), "inletinfo", ZOL_ARG_CANT, 0);
    });
    return c;
}

t_class *speaker_hot_class()
{
    static t_class *c = test_class_new("zbassisthot", sizeof(Speaker), [](t_class *made) {
        class_addmethod(made, as_method(speaker_assist), "assist", ZOL_ARG_CANT, 0);
    });
    return c;
}

class Assist : public PatcherTest {
public:
    void SetUp() override
    {
        PatcherTest::SetUp();
        box_classes();
        p = patcher();
        box = make_box(p, "zptest a");
        ASSERT_NE(nullptr, box);
        held = jbox_get_object(box);
    }
    void TearDown() override
    {
        for (t_object *x : objects) object_free(x);
        objects.clear();
        PatcherTest::TearDown();
    }
    t_object *object_of_class(t_class *c)
    {
        auto *x = static_cast<t_object *>(object_alloc(c));
        objects.push_back(x);
        return x;
    }
    // The box's description is its class name ("zptest"); its scripting name is varname.
    void name(const char *varname) { object_attr_setsym(box, gensym("varname"), gensym(varname)); }
    std::string ask(int32_t kind, int32_t index, t_object *object, char *cold = nullptr)
    {
        char text[ZOL_ASSIST_SIZE];
        std::memset(text, 'x', sizeof text);
        EXPECT_EQ(ZOL_ERR_NONE, jbox_assist(box, kind, index, text, cold, object));
        return text;
    }
    t_object *p = nullptr;
    t_object *box = nullptr;
    t_object *held = nullptr;
    std::vector<t_object *> objects;
};

TEST_F(Assist, DefaultTextNamesTheLet)
{
    // The held object ("zptest": inlet 1 typed int, int outlets) has no "assist".
    struct Case {
        const char *varname;
        int32_t kind, index;
        t_class *(*messages)();  // class asked for the leftmost inlet's list; null: the held
        const char *want;
    };
    const Case cases[] = {
        {"", ZOL_ASSIST_INLET, 0, many_class, "zptest inlet 1 (bang,int,float,list...)"},
        {"", ZOL_ASSIST_INLET, 0, few_class, "zptest inlet 1 (bang,set)"},
        {"sum", ZOL_ASSIST_INLET, 0, mute_class, "zptest (sum) inlet 1"},
        {"", ZOL_ASSIST_INLET, 1, nullptr, "zptest inlet 2 (int)"},
        {"sum", ZOL_ASSIST_INLET, 1, nullptr, "zptest (sum) inlet 2 (int)"},
        {"", ZOL_ASSIST_INLET, 2, nullptr, "zptest inlet 3 "},
        {"", ZOL_ASSIST_OUTLET, 0, nullptr, "zptest outlet 1 (int)"},
        {"sum", ZOL_ASSIST_OUTLET, 1, nullptr, "zptest (sum) outlet 2 (int)"},
        {"", ZOL_ASSIST_OUTLET, 5, nullptr, "zptest outlet 6 "},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.want);
        name(c.varname);
        t_object *object = c.messages ? object_of_class(c.messages()) : held;
        char cold = 7;
        EXPECT_EQ(c.want, ask(c.kind, c.index, object, &cold));
        EXPECT_EQ(0, cold);
    }
}

TEST_F(Assist, ObjectTextBehindTheDescriptionAndColdFromInletinfo)
{
    struct Case {
        const char *varname;
        t_class *(*speaker)();
        int32_t kind, index;
        const char *want;
        char cold;
    };
    const Case cases[] = {
        {"", speaker_class, ZOL_ASSIST_INLET, 0, "zptest: in 0", 0},
        {"sum", speaker_class, ZOL_ASSIST_INLET, 1, "zptest (sum): in 1", 1},
        {"", speaker_class, ZOL_ASSIST_INLET, 2, "zptest: in 2", 1},
        {"", speaker_class, ZOL_ASSIST_OUTLET, 1, "zptest: out 1", 0},
        {"", speaker_hot_class, ZOL_ASSIST_INLET, 1, "zptest: in 1", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.want);
        name(c.varname);
        char cold = 7;
        EXPECT_EQ(c.want, ask(c.kind, c.index, object_of_class(c.speaker()), &cold));
        EXPECT_EQ(c.cold, cold);
    }
}

TEST_F(Assist, PatcherNameFollowsItsSwitch)
{
    name("");
    // A real patcher describes nothing itself: its text is the prefix, switch or not, and its
    // inlets are hot.
    t_object *inner = patcher();
    for (int on : {0, 1}) {
        SCOPED_TRACE(on);
        object_attr_setchar(inner, gensym("assistshowspatchername"), char(on));
        char cold = 7;
        EXPECT_EQ("zptest: ", ask(ZOL_ASSIST_INLET, 1, inner, &cold));
        EXPECT_EQ(0, cold);
    }
    // A patcher whose text is not empty keeps it bare while the switch is off.
    OwnedClass stand_in(class_new("jpatcher", nullptr, nullptr, sizeof(Speaker), nullptr, 0));
    class_addmethod(stand_in.get(), as_method(speaker_assist), "assist", ZOL_ARG_CANT, 0);
    class_addattr(stand_in.get(), attr_offset_new("assistshowspatchername", gensym("char"), 0,
                                                  nullptr, nullptr, offsetof(Speaker, showname)));
    {
        auto *speaker = static_cast<Speaker *>(object_alloc(stand_in.get()));
        ASSERT_NE(nullptr, speaker);
        speaker->showname = 0;
        EXPECT_EQ("in 1", ask(ZOL_ASSIST_INLET, 1, &speaker->ob));
        speaker->showname = 1;
        EXPECT_EQ("zptest: in 1", ask(ZOL_ASSIST_INLET, 1, &speaker->ob));
        object_free(speaker);
    }
}

TEST_F(Assist, BadArgumentsLeaveAnEmptyText)
{
    t_object *plain = object_of_class(speaker_class());
    struct Case {
        t_object *box;
        int32_t kind, index;
    };
    const Case cases[] = {
        {nullptr, ZOL_ASSIST_INLET, 0}, {plain, ZOL_ASSIST_INLET, 0}, {box, 0, 0},
        {box, 3, 0},                    {box, ZOL_ASSIST_INLET, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.kind * 100 + c.index);
        char text[ZOL_ASSIST_SIZE] = "stale";
        char cold = 7;
        EXPECT_EQ(ZOL_ERR_INVALID_PTR, jbox_assist(c.box, c.kind, c.index, text, &cold, held));
        EXPECT_STREQ("", text);
        EXPECT_EQ(0, cold);
    }
    char cold = 7;
    EXPECT_EQ(ZOL_ERR_INVALID_PTR, jbox_assist(box, ZOL_ASSIST_INLET, 0, nullptr, &cold, held));
    EXPECT_EQ(0, cold);
}

}  // namespace jbox_assist_test
}  // namespace
