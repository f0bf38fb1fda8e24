// SPDX-License-Identifier: GPL-3.0-or-later
/* An autostate's own name, the announcement to state storages up the patcher tree, bad
   creation and the pattr_obex helper. */
#include "autostate_fixture.h"

namespace autostate_names_test {

using namespace autostate_fixture;

namespace {

using AutostateNames = AutostateTest;

// Checks how an autostate and its box come to share one name, what is left when a name cannot be
// had, and which storages hear of the autostate. Patchers from build() have already had their
// "loadbang" and a run of the queue; the announcement tests make boxes in a live patcher instead
// and run the queue themselves, so they can look before and after. A refusal is judged by the
// console line and also by the names left behind, so the capture has to start before the step that
// fails.
TEST_F(AutostateNames, OwnNameFromArgumentsAndBoxName)
{
    struct Case {
        const char *label;
        const char *text;
        const char *varname;  // the box's before initialisation, or null
        const char *want;     // "u" stands for a unique name
    };
    // Where the box already has a name, "volume[2]" counts as a numbered form of the requested
    // "volume" and stays, while "gain" gives way to it. Each row builds its own patcher, so names
    // repeated between rows do not clash.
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
        // Compares symbol pointers: the object's attribute and the box's scripting name have to be
        // the same symbol, whichever of them supplied it.
        EXPECT_EQ(name, jbox_get_varname(box_with_id(p, "a")));
        // A unique name cannot be known beforehand, so only its shape is checked: a 'u' and nine
        // more characters.
        if (std::string(c.want) == "u") {
            EXPECT_EQ('u', name->s_name[0]);
            EXPECT_EQ(10u, std::strlen(name->s_name));
        } else {
            EXPECT_STREQ(c.want, name->s_name);
        }
    }
}

// The change has to fail as a whole: the setter returns an error, and both the attribute and the
// box keep "mine", so the two still agree.
TEST_F(AutostateNames, NameTheBoxCannotTakeIsRefused)
{
    t_object *p = build({box_json("a", "autostate mine"),
                         box_json("b", "zol_autostate_value", "taken")});
    t_object *x = object_with_id(p, "a");
    ASSERT_NE(nullptr, x);
    // Starts after the load, so lines written while building do not count.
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

// Counts lines, not hits: a line holding the text twice counts once. The text may stand anywhere
// in the line.
size_t lines_containing(const ConsoleCapture &console, const std::string &text)
{
    size_t n = 0;
    for (const CapturedLine &line : console.lines())
        n += line.text.find(text) != std::string::npos ? 1 : 0;
    return n;
}

// Initialisation cannot give the box the requested name when another box holds it.
TEST_F(AutostateNames, RequestedNameHeldElsewhereFailsInstantiation)
{
    struct Case {
        const char *label;
        std::vector<std::string> boxes;
        const char *holder_id;  // a box that must keep the name "one", or null
    };
    // In the second row the test does not say which autostate gets the name, so there is no holder
    // id and only the number of boxes named "one" is checked.
    const Case cases[] = {
        {"held by a value box",
         {box_json("v", "zol_autostate_value", "one"), box_json("a", "autostate one")},
         "v"},
        {"two autostates asking for one name",
         {box_json("a", "autostate one"), box_json("b", "autostate one")},
         nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        // The failure comes during the load, so the capture has to be in place before build().
        ConsoleCapture console;
        t_object *p = build(c.boxes);
        ASSERT_NE(nullptr, p);
        EXPECT_EQ(1u, lines_containing(console, "error instantiating object"));
        t_object *holder = box(p, "one");
        ASSERT_NE(nullptr, holder);
        if (c.holder_id) {
            EXPECT_EQ(box_with_id(p, c.holder_id), holder);
        }
        // The refused box keeps no copy of the name.
        size_t named_one = 0;
        // Walks all boxes instead of asking by name, because "getnamedbox" returns a single box
        // and would hide a second holder.
        for (auto *b = static_cast<t_object *>(object_attr_getobj(p, gensym("firstobject"))); b;
             b = static_cast<t_object *>(object_attr_getobj(b, gensym("nextobject"))))
            named_one += jbox_get_varname(b) == gensym("one") ? 1 : 0;
        EXPECT_EQ(1u, named_one);
    }
}

// A value class whose name leaves no room for a "[n]" suffix in a scripting name.
t_class *long_named_class();
void *long_named_new(t_symbol *, int32_t, t_atom *)
{
    return object_alloc(long_named_class());
}

// Shares value_get and value_set with the ordinary value class, which makes its boxes bindable.
// Its objects must therefore have the size and layout of Value.
t_class *long_named_class()
{
    static t_class *c = [] {
        // Static, so the characters handed to class_new stay in place for the rest of the program.
        static const std::string name(509, 'w');
        t_class *made = class_new(name.c_str(), as_method(long_named_new), nullptr, sizeof(Value),
                                  nullptr, ZOL_ARG_GIMME, 0);
        class_addmethod(made, as_method(value_get), "getvalueof", ZOL_ARG_CANT, 0);
        class_addmethod(made, as_method(value_set), "setvalueof", ZOL_ARG_CANT, 0);
        class_register(gensym("box"), made);
        return made;
    }();
    return c;
}

// Tries both ways of naming a box and expects the same from each: one console line, a box still
// without a name, and "n" as the only bound box.
TEST_F(AutostateNames, ABoxThatCannotBeNamedStaysUnnamedAndUnbound)
{
    std::string long_name = long_named_class()->c_sym->s_name;
    struct Case {
        const char *label;
        bool by_cord;  // named by an include cord, else by "autoname" 1
    };
    const Case cases[] = {{"autoname", false}, {"include cord", true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        // The first box holds the class name, so the second would need a suffix.
        t_object *p = build({box_json("a", "autostate"),
                             box_json("n", long_name.c_str(), long_name.c_str()),
                             box_json("u", long_name.c_str())});
        t_object *x = object_with_id(p, "a");
        ASSERT_NE(nullptr, x);
        // The 509 characters must be accepted as a name by themselves; otherwise the refusal below
        // would not be about the suffix.
        ASSERT_EQ(gensym(long_name.c_str()), jbox_get_varname(box_with_id(p, "n")));
        ConsoleCapture console;
        if (c.by_cord) {
            connect(p, box_with_id(p, "a"), 0, box_with_id(p, "u"), 0);
            run_queue();
            // The cord goes as well; left in place, it would show a binding that does not exist.
            EXPECT_EQ(0, cords(p));
        } else {
            send_typed(x, "autoname", {long_atom(1)});
        }
        EXPECT_EQ(1u, console.count("autostate: could not name box"));
        t_symbol *left = jbox_get_varname(box_with_id(p, "u"));
        // A box without a name may give a null symbol or an empty one, so both are accepted.
        EXPECT_TRUE(!left || !*left->s_name);
        EXPECT_EQ(std::vector<std::string>{"attributes " + long_name}, attributes(x));
    }
}

// The scripting name is stored with the box in the patcher's JSON, so giving one changes what
// would be saved and has to set "dirty".
TEST_F(AutostateNames, NamingABoxMarksThePatcherModified)
{
    struct Case {
        const char *label;
        bool by_cord;  // named by an include cord, else by "autoname" 1
    };
    const Case cases[] = {{"autoname", false}, {"include cord", true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        t_object *p = build({box_json("a", "autostate"), box_json("u", "zol_autostate_value")});
        t_object *x = object_with_id(p, "a");
        ASSERT_NE(nullptr, x);
        // Loading may have set the flag, for instance when the autostate's own box got its name,
        // so it is cleared and the clearing is checked.
        object_attr_setlong(p, gensym("dirty"), 0);
        ASSERT_EQ(0, object_attr_getlong(p, gensym("dirty")));
        if (c.by_cord) {
            connect(p, box_with_id(p, "a"), 0, box_with_id(p, "u"), 0);
            run_queue();
        } else {
            send_typed(x, "autoname", {long_atom(1)});
        }
        t_symbol *given = jbox_get_varname(box_with_id(p, "u"));
        // Makes sure that a name was really given, so the flag is not tested after a step that did
        // nothing.
        ASSERT_TRUE(given && *given->s_name);
        EXPECT_EQ(1, object_attr_getlong(p, gensym("dirty")));
    }
}

// An autostate takes its name together with its box. Created directly, with no box around it, it
// comes back as null although "x" would do as a name.
TEST_F(AutostateNames, MadeOutsideABoxThereIsNoObject)
{
    t_atom a;
    atom_setsym(&a, gensym("x"));
    EXPECT_EQ(nullptr, object_new_typed(gensym("box"), gensym("autostate"), 1, &a));
}

// The storage answers through two out parameters. The array is copied, so the result does not
// change when the storage's list does. Starting from 0 and null gives an empty vector when nothing
// is filled in.
std::vector<t_object *> taken_by(t_object *storage_box)
{
    t_ptr_int count = 0;
    t_object **taken = nullptr;
    object_method(jbox_get_object(storage_box), gensym("gettaken"), &count, &taken);
    return std::vector<t_object *>(taken, taken + count);
}

// Two levels are built: the outer patcher holds a storage, "beside" and a subpatcher, which holds
// its own storage and "me". Announcements travel upward, so "me" reaches both storages and
// "beside" only the outer one.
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
    // Comparing vectors checks the order too: "beside" first, then "me".
    EXPECT_EQ((std::vector<t_object *>{jbox_get_object(beside), x}), taken_by(outer_storage));
    // The subpatcher's box had no name: it is given one.
    EXPECT_STREQ("patcher", jbox_get_varname(sub_box)->s_name);
}

// In a live patcher initialisation is left to the queue, which gives the test a gap between
// creating the autostate and the first pass.
TEST_F(AutostateNames, AnnouncementWaitsForInitialisation)
{
    t_object *p = patcher();
    t_object *storage = make_box(p, "pattrstorage");
    t_object *x = jbox_get_object(make_box(p, "autostate me"));
    ASSERT_NE(nullptr, x);
    // Not yet initialised: "bubble_now" announces nothing.
    object_method(x, gensym("bubble_now"));
    EXPECT_TRUE(taken_by(storage).empty());
    // Initialisation now runs and announces by itself; "bubble_now" is not sent again.
    run_queue();
    EXPECT_EQ(std::vector<t_object *>{x}, taken_by(storage));
}

// The limit is counted exactly: ten passes stay silent and the eleventh reports the error.
// run_queue would not do here, since its twenty passes go beyond that point.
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
    // Starts the attempt that the queue then repeats, so the capture above has to be in place
    // already.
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
    // The helper was given stray as its owner, so it is freed first, while that pointer is still
    // good.
    object_free(helper);
    object_free(stray);
}

}  // namespace

}  // namespace autostate_names_test
