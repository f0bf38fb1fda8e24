// SPDX-License-Identifier: GPL-3.0-or-later
/* Which boxes an autostate binds: all named value boxes, automatic names, a second autostate
   sharing the patcher, include and exclude cords and the cords it refuses. */
#include "autostate_doubles.h"

namespace autostate_binding_test {

using namespace autostate_fixture;

namespace {

using AutostateBinding = AutostateTest;

// Full text expected from attributes() when s1 is the sole bound name. The expected strings in
// these tests list names alphabetically, not in box order: s1 made before p1 is still expected as
// "attributes p1 s1".
const char *const attributes_s1 = "attributes s1";

TEST_F(AutostateBinding, BindsNamedValueBoxesOnly)
{
    // The boxes are built into a fresh patcher for each case. The want field is the whole expected
    // list, so a name too many fails the case just as a missing one does.
    struct Case {
        const char *label;
        std::vector<std::string> boxes;
        std::vector<std::string> want;
    };
    const Case cases[] = {
        {"one named, one unnamed",
         {box_json("a", "autostate"), box_json("b", "zol_autostate_value", "s1"),
          box_json("c", "zol_autostate_value")},
         {attributes_s1}},
        {"a pattr is skipped, its name is claimed without a value",
         {box_json("a", "autostate"), box_json("b", "zol_autostate_value", "s1"),
          box_json("c", "pattr", "p1")},
         {"attributes p1 s1"}},
        {"a class without values or attributes is left out",
         {box_json("a", "autostate"), box_json("b", "zol_autostate_value", "s1"),
          box_json("c", "zol_autostate_bare", "bare")},
         {attributes_s1}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        t_object *p = build(c.boxes);
        ASSERT_NE(nullptr, p);
        t_object *x = object_with_id(p, "a");
        ASSERT_NE(nullptr, x);
        EXPECT_EQ(c.want, attributes(x));
        // Only a value box's name has a value attribute.
        EXPECT_NE(nullptr, object_attr_get(x, gensym("s1")));
        // Holds in all three cases for different reasons: two have no box called p1, while in the
        // pattr case p1 appears in the list but must still have no value behind it.
        EXPECT_EQ(nullptr, object_attr_get(x, gensym("p1")));
    }
}

TEST_F(AutostateBinding, AutonameNamesUnnamedValueBoxesAfterTheirClass)
{
    // Box d already carries the class name as its own, so automatic naming of c has to find a free
    // variant. That is why c is expected to become "zol_autostate_value[1]" and not the plain
    // class name.
    t_object *p = build({box_json("a", "autostate"), box_json("b", "zol_autostate_value", "s1"),
                         box_json("c", "zol_autostate_value"),
                         box_json("d", "zol_autostate_value", "zol_autostate_value")});
    t_object *x = object_with_id(p, "a");
    ASSERT_NE(nullptr, x);
    // With autoname still off, the unnamed box c is absent; the last name here belongs to d.
    EXPECT_EQ(std::vector<std::string>{"attributes s1 zol_autostate_value"}, attributes(x));
    object_attr_setlong(x, gensym("autoname"), 1);
    run_queue();  // the patcher announces new names from its queue
    EXPECT_STREQ("zol_autostate_value[1]", jbox_get_varname(box_with_id(p, "c"))->s_name);
    EXPECT_EQ(std::vector<std::string>{"attributes s1 zol_autostate_value zol_autostate_value[1]"},
              attributes(x));
    // Turning it off names nothing more.
    t_object *late = make_box(p, "zol_autostate_value");
    // The late box is made while autoname is still 1, and the queue is not run before the switch.
    // Its name is therefore expected to be empty still when the attribute goes back to 0.
    object_attr_setlong(x, gensym("autoname"), 0);
    EXPECT_STREQ("", jbox_get_varname(late)->s_name);
}

TEST_F(AutostateBinding, SecondAutostateTakesOverTheNamesOfADeletedFirst)
{
    // Autostates are bindable boxes too: each binds the other's name, never its own.
    t_object *p = build({box_json("a", "autostate first"), box_json("b", "zol_autostate_value", "s1"),
                         box_json("c", "zol_autostate_value", "s2")});
    t_object *first = object_with_id(p, "a");
    ASSERT_NE(nullptr, first);
    // Made after the first autostate has bound s1 and s2, so those names are already taken when
    // the second one looks for its own.
    t_object *second_box = make_box(p, "autostate second");
    run_queue();
    t_object *second = jbox_get_object(second_box);
    ASSERT_NE(nullptr, second);
    // A value name belongs to one autostate at a time: the first keeps s1 and s2 and adds
    // "second", which leaves the second with nothing but "first".
    EXPECT_EQ(std::vector<std::string>{"attributes s1 s2 second"}, attributes(first));
    EXPECT_EQ(std::vector<std::string>{"attributes first"}, attributes(second));
    // Listening starts before the deletion, so the list holds what the takeover causes and not the
    // earlier binding of "first".
    std::vector<std::string> *heard = listen_notifications(second);
    // The pointer in first must not be used after this; the checks below go through second.
    jpatcher_deleteobj(p, box_with_id(p, "a"));
    run_queue();
    EXPECT_EQ(std::vector<std::string>{"attributes s1 s2"}, attributes(second));
    // Sorted because the test does not fix the order in which the names are freed and bound.
    std::vector<std::string> sorted = *heard;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ((std::vector<std::string>{"free first", "new s1", "new s2"}), sorted);
}

TEST_F(AutostateBinding, IncludeCordBindsOnlyItsBoxUntilRemoved)
{
    // Cords from outlet 0 include a box and cords from outlet 1 exclude one. With one include cord
    // to b, s2 stays unbound although its box has a name.
    t_object *p = build({box_json("a", "autostate"), box_json("b", "zol_autostate_value", "s1"),
                         box_json("c", "zol_autostate_value", "s2")},
                        {line_json("a", 0, "b", 0)});
    t_object *x = object_with_id(p, "a");
    ASSERT_NE(nullptr, x);
    EXPECT_EQ(std::vector<std::string>{attributes_s1}, attributes(x));
    // Removing the last include cord does not leave the autostate empty: it returns to binding all
    // named value boxes.
    disconnect(p, box_with_id(p, "a"), 0, box_with_id(p, "b"), 0);
    run_queue();
    EXPECT_EQ(std::vector<std::string>{"attributes s1 s2"}, attributes(x));
    connect(p, box_with_id(p, "a"), 0, box_with_id(p, "c"), 0);
    run_queue();
    EXPECT_EQ(std::vector<std::string>{"attributes s2"}, attributes(x));
}

TEST_F(AutostateBinding, ExcludeCordKeepsItsBoxesOut)
{
    t_object *p = build({box_json("a", "autostate"), box_json("b", "zol_autostate_value", "s1"),
                         box_json("c", "zol_autostate_value", "s2"),
                         box_json("d", "zol_autostate_value")},
                        {line_json("a", 1, "b", 0), line_json("a", 1, "d", 0)});
    t_object *x = object_with_id(p, "a");
    ASSERT_NE(nullptr, x);
    EXPECT_EQ(std::vector<std::string>{"attributes s2"}, attributes(x));
    // An unnamed excluded box is named so it can be kept out by name.
    EXPECT_STREQ("zol_autostate_value", jbox_get_varname(box_with_id(p, "d"))->s_name);
    // Just the cord to b goes. Box d now has a name but keeps its exclude cord, so the next list
    // gains s1 and not zol_autostate_value.
    disconnect(p, box_with_id(p, "a"), 1, box_with_id(p, "b"), 0);
    run_queue();
    EXPECT_EQ(std::vector<std::string>{"attributes s1 s2"}, attributes(x));
}

TEST_F(AutostateBinding, RefusedCordsAreRemovedWithAnError)
{
    // The error text is matched as a part of a console line, so a case may give a fragment or
    // include the "autostate:" prefix.
    struct Case {
        const char *label;
        int outlet;
        const char *target;
        int inlet;
        const char *error;
        bool of_doubles;  // the target is a box of the doubles' namespace
    };
    const Case cases[] = {
        {"include to a second inlet", 0, "zptest", 1, "can only connect to a left inlet",
         false},
        {"include to an outlet object", 0, "outlet", 1, "does not support the outlet object",
         true},
        {"exclude to an outlet object", 1, "outlet", 1,
         "autostate: does not support the outlet object", true},
        {"exclude to a second inlet", 1, "zptest", 1, "can only connect to a left inlet",
         false},
        {"include to an unbindable object", 0, "zol_autostate_bare", 0,
         "does not support this object", false},
        {"exclude to an unbindable object", 1, "zol_autostate_bare", 0,
         "does not support this object", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        t_object *p = build({box_json("a", "autostate"),
                             box_json("b", "zol_autostate_value", "s1")});
        t_object *x = object_with_id(p, "a");
        ASSERT_NE(nullptr, x);
        std::string text = std::string(c.target) + " t";
        // The double named "outlet" has a second inlet, which the cases need in order to draw a
        // cord to inlet 1.
        t_object *target = c.of_doubles ? make_double_box(p, text) : make_box(p, text);
        ASSERT_NE(nullptr, target);
        // Confirms that the box really holds the class under test; otherwise a refusal could come
        // from some other object.
        ASSERT_EQ(gensym(c.target), object_classname(jbox_get_object(target)));
        ConsoleCapture console;
        connect(p, box_with_id(p, "a"), c.outlet, target, c.inlet);
        // The cord exists at first and is removed when the queue runs, so both counts are needed
        // to show that it was refused and not simply never made.
        ASSERT_EQ(1, cords(p));
        run_queue();
        EXPECT_EQ(0, cords(p));
        bool found = false;
        for (const CapturedLine &line : console.lines())
            found = found || line.text.find(c.error) != std::string::npos;
        EXPECT_TRUE(found);
        // A refused include cord must not narrow the binding either: s1 has no cord of its own and
        // is still bound.
        EXPECT_EQ(std::vector<std::string>{attributes_s1}, attributes(x));
    }
}

TEST_F(AutostateBinding, SeveralCordChangesReevaluateOnce)
{
    t_object *p = build({box_json("a", "autostate"), box_json("b", "zol_autostate_value", "s1"),
                         box_json("c", "zol_autostate_value", "s2")});
    t_object *x = object_with_id(p, "a");
    ASSERT_NE(nullptr, x);
    std::vector<std::string> *heard = listen_notifications(x);
    connect(p, box_with_id(p, "a"), 0, box_with_id(p, "b"), 0);
    connect(p, box_with_id(p, "a"), 0, box_with_id(p, "c"), 0);
    // Cord changes are held until the queue runs, which lets both be handled together.
    EXPECT_TRUE(heard->empty());
    run_queue();
    // With one pass per cord, the first would free s1 and s2 and bind s1, and the second would
    // free s1 and bind both: six lines instead of four.
    std::vector<std::string> sorted = *heard;
    std::sort(sorted.begin(), sorted.end());
    // One evaluation: each name is freed and bound once.
    EXPECT_EQ((std::vector<std::string>{"free s1", "free s2", "new s1", "new s2"}), sorted);
}

TEST_F(AutostateBinding, VarnameNotificationsBindAndUnbind)
{
    t_object *p = build({box_json("a", "autostate"), box_json("b", "zol_autostate_value")});
    t_object *x = object_with_id(p, "a");
    ASSERT_NE(nullptr, x);
    std::vector<std::string> *heard = listen_notifications(x);
    object_attr_setsym(box_with_id(p, "b"), gensym("varname"), gensym("knob"));
    run_queue();
    EXPECT_EQ(std::vector<std::string>{"attributes knob"}, attributes(x));
    // An empty name counts as no name, so the box is unbound and the list shrinks to the bare word
    // "attributes".
    object_attr_setsym(box_with_id(p, "b"), gensym("varname"), gensym(""));
    run_queue();
    EXPECT_EQ(std::vector<std::string>{"attributes"}, attributes(x));
    // Compared unsorted, since the two events come from separate queue runs and their order is
    // fixed.
    EXPECT_EQ((std::vector<std::string>{"new knob", "free knob"}), *heard);
}

TEST_F(AutostateBinding, GreedyExposesUserAttributesOfIncludedBoxes)
{
    t_object *p = build({box_json("a", "autostate"), box_json("b", "zol_autostate_value", "s1")},
                        {line_json("a", 0, "b", 0)});
    t_object *x = object_with_id(p, "a");
    ASSERT_NE(nullptr, x);
    // The wider list is expected straight after the attribute is set, without a queue run.
    object_attr_setlong(x, gensym("greedy"), 1);
    // A class that shows its value has the parameter switches as user attributes too; its
    // hidden parameter attributes are not bound.
    EXPECT_EQ(std::vector<std::string>{"attributes s1 s1::parameter_enable "
                                       "s1::parameter_mappable s1::size"},
              attributes(x));
    // The part before "::" picks the box and the part after it the attribute, so 7 must arrive in
    // the size field of the object named s1.
    send_text(x, "s1::size 7");
    EXPECT_EQ(7, value_of(p, "s1")->size);
    // Switching greedy off drops the "s1::" names but keeps s1 itself, which the include cord
    // still binds.
    object_attr_setlong(x, gensym("greedy"), 0);
    EXPECT_EQ(std::vector<std::string>{attributes_s1}, attributes(x));
}

}  // namespace

}  // namespace autostate_binding_test
