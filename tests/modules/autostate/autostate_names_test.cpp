// SPDX-License-Identifier: GPL-3.0-or-later
/* An autostate's own name, the announcement to state storages up the patcher tree, bad
   creation and the pattr_obex helper. */
#include "autostate_fixture.h"

using namespace autostate_fixture;

namespace {

using AutostateNames = AutostateTest;

TEST_F(AutostateNames, OwnNameFromArgumentsAndBoxName)
{
    struct Case {
        const char *label;
        const char *text;
        const char *varname;  // the box's before initialisation, or null
        const char *want;     // "u" stands for a unique name
    };
    const Case cases[] = {
        {"a requested name", "autostate volume", nullptr, "volume"},
        {"a type name is no name", "autostate float32", nullptr, "u"},
        {"no arguments", "autostate", nullptr, "u"},
        {"an attribute argument is no name", "autostate @greedy 1", nullptr, "u"},
        {"a numbered copy keeps its number", "autostate volume", "volume[2]", "volume[2]"},
        {"a different name replaces the box's", "autostate volume", "gain", "volume"},
        {"no request keeps the box's name", "autostate", "gain", "gain"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        t_object *p = build({box_json("a", c.text, c.varname)});
        t_object *x = object_with_id(p, "a");
        ASSERT_NE(nullptr, x);
        t_symbol *name = object_attr_getsym(x, gensym("name"));
        EXPECT_EQ(name, jbox_get_varname(box_with_id(p, "a")));
        if (std::string(c.want) == "u") {
            EXPECT_EQ('u', name->s_name[0]);
            EXPECT_EQ(10u, std::strlen(name->s_name));
        } else {
            EXPECT_STREQ(c.want, name->s_name);
        }
    }
}

TEST_F(AutostateNames, NameTheBoxCannotTakeIsRefused)
{
    t_object *p = build({box_json("a", "autostate mine"),
                         box_json("b", "zol_autostate_value", "taken")});
    t_object *x = object_with_id(p, "a");
    ASSERT_NE(nullptr, x);
    ConsoleCapture console;
    t_atom a;
    atom_setsym(&a, gensym("taken"));
    EXPECT_NE(ZOL_ERR_NONE, object_attr_setvalueof(x, gensym("name"), 1, &a));
    EXPECT_STREQ("mine", object_attr_getsym(x, gensym("name"))->s_name);
    EXPECT_STREQ("mine", jbox_get_varname(box_with_id(p, "a"))->s_name);
    bool found = false;
    for (const CapturedLine &line : console.lines())
        found = found || line.text.find("could not change name") != std::string::npos;
    EXPECT_TRUE(found);
}

TEST_F(AutostateNames, MadeOutsideABoxThereIsNoObject)
{
    t_atom a;
    atom_setsym(&a, gensym("x"));
    EXPECT_EQ(nullptr, object_new_typed(gensym("box"), gensym("autostate"), 1, &a));
}

std::vector<t_object *> taken_by(t_object *storage_box)
{
    t_ptr_int count = 0;
    t_object **taken = nullptr;
    object_method(jbox_get_object(storage_box), gensym("gettaken"), &count, &taken);
    return std::vector<t_object *>(taken, taken + count);
}

TEST_F(AutostateNames, AnnouncementReachesStoragesUpTheTree)
{
    t_object *outer = patcher();
    t_object *outer_storage = make_box(outer, "pattrstorage");
    t_object *sub_box = make_box(outer, "p");
    ASSERT_NE(nullptr, sub_box);
    t_object *inner = jbox_get_object(sub_box);
    ASSERT_NE(nullptr, inner);
    t_object *inner_storage = make_box(inner, "pattrstorage");
    t_object *beside = make_box(outer, "autostate beside");
    t_object *x = jbox_get_object(make_box(inner, "autostate me"));
    ASSERT_NE(nullptr, x);
    run_queue();
    // Each storage takes the autostates of its patcher and of the patchers inside it.
    EXPECT_EQ(std::vector<t_object *>{x}, taken_by(inner_storage));
    EXPECT_EQ((std::vector<t_object *>{jbox_get_object(beside), x}), taken_by(outer_storage));
    // The subpatcher's box had no name: it is given one.
    EXPECT_STREQ("patcher", jbox_get_varname(sub_box)->s_name);
}

TEST_F(AutostateNames, AnnouncementWaitsForInitialisation)
{
    t_object *p = patcher();
    t_object *storage = make_box(p, "pattrstorage");
    t_object *x = jbox_get_object(make_box(p, "autostate me"));
    ASSERT_NE(nullptr, x);
    // Not yet initialised: "bubble_now" announces nothing.
    object_method(x, gensym("bubble_now"));
    EXPECT_TRUE(taken_by(storage).empty());
    run_queue();
    EXPECT_EQ(std::vector<t_object *>{x}, taken_by(storage));
}

TEST_F(AutostateNames, PattrObexGivesUpAfterTenRetries)
{
    build({box_json("a", "autostate")});  // loads the module, which makes the class
    ASSERT_NE(nullptr, class_findbyname(gensym("nobox"), gensym("pattr_obex")));
    // An owner with no box known: every pass of the queue is one retry.
    t_object *stray = static_cast<t_object *>(object_alloc(value_class()));
    auto *helper = static_cast<t_object *>(object_new(gensym("nobox"), gensym("pattr_obex"),
                                                      stray, nullptr, nullptr, gensym("n")));
    ASSERT_NE(nullptr, helper);
    ConsoleCapture console;
    object_method(helper, gensym("setname"), gensym("n"));
    for (int i = 0; i < 10; ++i) sched_dequeue();
    EXPECT_EQ(0u, console.count("error resolving object to box. unable to link object to pattr "
                                "system"));
    sched_dequeue();
    bool found = false;
    for (const CapturedLine &line : console.lines())
        found = found || line.text.find("error resolving object to box. unable to link object "
                                        "to pattr system") != std::string::npos;
    EXPECT_TRUE(found);
    object_free(helper);
    object_free(stray);
}

}  // namespace
