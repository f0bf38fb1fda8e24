// SPDX-License-Identifier: GPL-3.0-or-later
/* The radio group box: the integer, list and flag rules heard at its outlet, its size limits,
   clicks on items (enabled or not), the value given to callers, presets, the state saved by
   the box itself and read back, and the items painted where the offset puts them. */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "kernel/sched/queue_internal.h"
#include "tests/modules/interface_box_fixture.h"
#include "zol_attr.h"
#include "zol_dictionary.h"
#include "zol_jbox.h"
#include "zol_patcheraccess.h"
#include "zol_sysmem.h"

namespace choicegroup_test {

using interface_box_fixture::lines;
using signal_view_fixture::describe;
using signal_view_fixture::near;

// Exercises the radio group box from outside: a box is made with semicolon-separated setup
// messages, driven by messages or clicks, then judged by the lines heard at its outlet, its
// attributes, its notices to clients and its painted pixels. heard(b).take() and notices(b) empty
// what has gathered so far, so a call whose result is dropped marks the point from which a test
// counts. A size change is deferred, so heightOf runs the queue before it reads the rectangle.
// Painting tests take a fresh snapshot after each change of look.
class ChoiceGroup : public interface_box_fixture::InterfaceBoxTest {
protected:
    // The height the deferred resize gave the box.
    double heightOf(t_object *b)
    {
        // Without running the queue here the rectangle would still have the height from before the
        // last message.
        sched_dequeue();
        t_rect r{};
        jbox_get_patching_rect(b, &r);
        return r.height;
    }
};

// One message per fresh box, so no selection is carried from one row to the next.
TEST_F(ChoiceGroup, IntegersFollowTheRuleOfTheItemType)
{
    // setup is applied when the box is made and message afterwards; want is the answer to message
    // alone.
    struct Case {
        const char *setup, *message;
        lines want;
    };
    // For a radio group of 4, 5 stops at 4 and -3 at -1, so the range runs from -1 up to the size
    // itself. For check boxes the number is read as bits, so 1 turns on the first item and goes
    // out as a list, though a group of one sends an int. In a list, 2.5 counts as on and goes out
    // as 1, while a word counts as 0.
    const Case cases[] = {
        {"size 4", "int 5", {"0: int 4"}},
        {"size 4", "int -3", {"0: int -1"}},
        {"size 4", "int 2", {"0: int 2"}},
        {"size 40;itemtype 1;flagmode 1", "int 1", {"0: int 1"}},
        {"size 3;itemtype 1", "int 1", {"0: list 1 0 0"}},
        {"size 1;itemtype 1", "int 7", {"0: int 1"}},
        {"size 3;itemtype 1", "list 0 1 2.5", {"0: list 0 1 1"}},
        {"size 3;itemtype 1", "list 1 foo", {"0: list 1 0 0"}},
        {"size 3", "list 1 1", {}},  // a radio group ignores lists
        {"size 4", "set 2;bang", {"0: int 2"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.setup) + " / " + c.message);
        t_object *b = uiBox("choicegroup", 18, 80, c.setup);
        ASSERT_NE(nullptr, b);
        // Drops whatever the setup messages sent, or it would be counted as part of the answer.
        heard(b).take();
        tell(b, c.message);
        EXPECT_EQ(c.want, heard(b).take());
    }
}

// Item i uses bit i mod 32, so with 40 items the eight from 32 on repeat the bits of items 0 to 7.
TEST_F(ChoiceGroup, FlagModeSharesBitsBetweenItemsThirtyTwoApart)
{
    t_object *b = uiBox("choicegroup", 18, 80, "size 40;itemtype 1;flagmode 1;int 1");
    ASSERT_NE(nullptr, b);
    // A zero count and a null pointer ask getvalueof to allocate the array, which the caller then
    // frees.
    int32_t ac = 0;
    t_atom *av = nullptr;
    object_method(object(b), gensym("getvalueof"), &ac, &av);
    ASSERT_EQ(40, ac);
    EXPECT_EQ(1, atom_getlong(av));
    // 32 mod 32 is 0, so the single bit of "int 1" turns on item 32 together with item 0.
    EXPECT_EQ(1, atom_getlong(av + 32));
    EXPECT_EQ(0, atom_getlong(av + 1));
    sysmem_freeptr(av);
    // Item 31 alone is the sign bit, and back.
    heard(b).take();
    // The leading "int 0" turns the items off, so the second number can come from the list alone:
    // bit 31 of a signed 32-bit number is -2147483648.
    tell(b, "int 0;list 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 1");
    EXPECT_EQ((lines{"0: int 0", "0: int -2147483648"}), heard(b).take());
    tell(b, "int 0;int -2147483648");
    EXPECT_EQ((lines{"0: int 0", "0: int -2147483648"}), heard(b).take());
    // Both are reset because the earlier array has been freed; a stale pointer with a count of 40
    // would be taken as room to write into.
    ac = 0;
    av = nullptr;
    object_method(object(b), gensym("getvalueof"), &ac, &av);
    ASSERT_EQ(40, ac);
    EXPECT_EQ(1, atom_getlong(av + 31));
    // The neighbour stays off, which shows that the negative number is read bit by bit and its
    // sign does not spread.
    EXPECT_EQ(0, atom_getlong(av + 30));
    sysmem_freeptr(av);
}

// The rows run in order on one box and build on each other: the offset rows expect the size of 3
// set before them.
TEST_F(ChoiceGroup, SizeAndOffsetAreLimitedAndTheBoxFollows)
{
    t_object *b = uiBox("choicegroup", 18, 60);
    ASSERT_NE(nullptr, b);
    EXPECT_EQ(34, heightOf(b));  // 16 x 2 + 2
    struct Case {
        const char *message, *attribute;
        t_atom_long want;
        double height;
    };
    // The height is size x offset + 2. With 3 items an offset of 10 is raised to 14, giving 3 x 14
    // + 2 = 44, and 20 gives 62. The item type is limited to 1 and leaves the height alone.
    const Case cases[] = {
        {"size 0", "size", 1, 18},       {"size 300", "size", 256, 16 * 256 + 2},
        {"size 3", "size", 3, 50},       {"offset 10", "offset", 14, 44},
        {"offset 20", "offset", 20, 62}, {"itemtype 5", "itemtype", 1, 62},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message);
        tell(b, c.message);
        EXPECT_EQ(c.want, object_attr_getlong(object(b), gensym(c.attribute)));
        EXPECT_EQ(c.height, heightOf(b));
    }
    // oksize corrects the proposed rectangle in place: the width of 5 is raised to 18, and the
    // height of 500 gives way to the 62 that three items at offset 20 need.
    t_rect proposed{0, 0, 5, 500};
    object_method(object(b), gensym("oksize"), &proposed);
    EXPECT_EQ(18, proposed.width);
    EXPECT_EQ(62, proposed.height);
}

TEST_F(ChoiceGroup, ClicksSelectOrSwitchEnabledItemsAndAlwaysOutput)
{
    // Of the four arguments just 2 names an item of this group. The word is not taken as item 0
    // either, since the last click below still switches that item on.
    t_object *b = uiBox("choicegroup", 18, 66, "size 4;disableitem 2 9 -1 foo");
    ASSERT_NE(nullptr, b);
    heard(b).take();
    // Item i spans y from 2 + 16 i - 1 to 2 + 16 (i + 1) - 1.
    click(b, 9, 2 + 16 * 1 + 8);
    // The click is at y = 26, inside the span of item 1, which runs from 17 to 33.
    EXPECT_EQ(lines{"0: int 1"}, heard(b).take());
    click(b, 9, 2 + 16 * 2 + 8);  // disabled: no change, still output
    EXPECT_EQ(lines{"0: int 1"}, heard(b).take());
    tell(b, "enableitem 2");
    click(b, 9, 2 + 16 * 2 + 8);
    EXPECT_EQ(lines{"0: int 2"}, heard(b).take());
    // An inactive group sends nothing on a click, unlike a disabled item, which leaves the
    // selection alone but still sends it.
    tell(b, "inactive 1");
    click(b, 9, 2 + 16 * 0 + 8);
    EXPECT_EQ(lines{}, heard(b).take());
    // As check boxes the items switch one by one: item 3 stays on when item 0 is clicked, and the
    // radio selection of 2 does not turn into a flag.
    tell(b, "inactive 0;itemtype 1");
    click(b, 9, 2 + 16 * 3 + 8);
    click(b, 9, 2 + 16 * 0 + 8);
    EXPECT_EQ((lines{"0: list 0 0 0 1", "0: list 1 0 0 1"}), heard(b).take());
}

TEST_F(ChoiceGroup, TheValueGoesOnlyWhereItFits)
{
    t_object *b = uiBox("choicegroup", 18, 66, "size 3;itemtype 1;list 1 0 1");
    ASSERT_NE(nullptr, b);
    // Room for two atoms where the value needs three: the call has to report an error instead of
    // writing past the end.
    t_atom room[2];
    t_atom *av = room;
    int32_t ac = 2;
    // object_method hands the method's error code back as a pointer, hence the cast to an integer
    // before comparing.
    EXPECT_NE(ZOL_ERR_NONE, reinterpret_cast<t_atom_long>(object_method(
                                object(b), gensym("getvalueof"), &ac, &av)));
    t_atom big[8];
    av = big;
    // On the way in ac is the capacity, 8, and on the way out the number of atoms written, 3. The
    // array is the caller's own, so nothing is freed.
    ac = 8;
    EXPECT_EQ(ZOL_ERR_NONE, reinterpret_cast<t_atom_long>(object_method(
                                object(b), gensym("getvalueof"), &ac, &av)));
    ASSERT_EQ(3, ac);
    EXPECT_EQ(1, atom_getlong(big + 2));
    // setvalueof sends without notifying.
    notices(b);
    heard(b).take();
    // One atom for three items replaces the first and leaves the others: 1 0 1 becomes 0 0 1.
    t_atom one;
    atom_setlong(&one, 0);
    object_method(object(b), gensym("setvalueof"), 1, &one);
    EXPECT_EQ(lines{"0: list 0 0 1"}, heard(b).take());
    EXPECT_EQ(lines{}, notices(b));
    // "set" is the reverse of setvalueof: the clients are told and the outlet stays silent.
    tell(b, "set 1 1 1");
    EXPECT_EQ(lines{"modified"}, notices(b));
    EXPECT_EQ(lines{}, heard(b).take());
}

TEST_F(ChoiceGroup, PresetsStoreTheStateAndWithoutABufferSayNoPb)
{
    t_object *b = uiBox("choicegroup", 18, 66, "size 3;itemtype 1;list 0 1 1");
    ASSERT_NE(nullptr, b);
    const auto slot = presetStore(b);
    // Moves the state away from what was stored, so the recall has something to bring back.
    tell(b, "list 0 0 0");
    heard(b).take();
    presetRecall(slot);
    EXPECT_EQ(lines{"0: list 0 1 1"}, heard(b).take());
    console.clear();
    object_method(object(b), gensym("preset"));
    EXPECT_EQ(1u, console.count("no pb"));
    // The same round trip for a radio group, whose state is one item number and not a list of
    // flags.
    t_object *r = uiBox("choicegroup", 18, 66, "size 3;int 2");
    const auto radio = presetStore(r);
    tell(r, "int 0");
    heard(r).take();
    presetRecall(radio);
    EXPECT_EQ(lines{"0: int 2"}, heard(r).take());
}

TEST_F(ChoiceGroup, TheSavedStateComesBack)
{
    t_object *b = uiBox("choicegroup", 18, 66, "size 3;itemtype 1;list 1 0 1;disableitem 1");
    ASSERT_NE(nullptr, b);
    t_dictionary *d = dictionary_new();
    object_method(object(b), gensym("jsave"), d);
    // newobject_fromdictionary chooses the class by this entry, so it has to be there before the
    // call.
    dictionary_appendsym(d, gensym("zolclass"), gensym("choicegroup"));
    t_object *again = newobject_fromdictionary(p, d);
    // The dictionary goes before the new box is questioned, so the answers below must come from
    // state the box holds itself.
    object_free(d);
    ASSERT_NE(nullptr, again);
    heard(again);
    tell(again, "bang");
    EXPECT_EQ(lines{"0: list 1 0 1"}, heard(again).take());
    EXPECT_EQ(3, object_attr_getlong(object(again), gensym("size")));
    int32_t ac = 0;
    t_atom *av = nullptr;
    // "enabled" gives one flag per item. Item 1 was disabled before saving, so its 0 has to come
    // back with the selection.
    object_attr_getvalueof(object(again), gensym("enabled"), &ac, &av);
    ASSERT_EQ(3, ac);
    EXPECT_EQ(0, atom_getlong(av + 1));
    EXPECT_EQ(1, atom_getlong(av + 2));
    sysmem_freeptr(av);
}

TEST_F(ChoiceGroup, ItemsArePaintedWhereTheOffsetPutsThem)
{
    // Item 1 is selected, so it is painted red and items 0 and 2 blue, at centres y = 9, 25 and
    // 41.
    t_object *b = uiBox("choicegroup", 18, 50,
                        "size 3;bgcolor 1 1 1 1;activecolor 1 0 0 1;elementcolor 0 0 1 1;shape 1;int 1");
    ASSERT_NE(nullptr, b);
    const juce::Image image = snapshot(b);
    // Square: (1, 1, 10, 10) after a move of (3, 3), one item every 16 px.
    EXPECT_TRUE(near(juce::Colours::blue, pixel(image, b, 9, 9))) << describe(pixel(image, b, 9, 9));
    EXPECT_TRUE(near(juce::Colours::red, pixel(image, b, 9, 25))) << describe(pixel(image, b, 9, 25));
    EXPECT_TRUE(near(juce::Colours::blue, pixel(image, b, 9, 41)));
    // The moved square ends at x = 1 + 3 + 10 = 14, so x = 16 shows the background.
    EXPECT_TRUE(near(juce::Colours::white, pixel(image, b, 16, 9)));
    // Classic radio: the mark (radius 3 around (9, 9 + 16 i)) only on the selection.
    tell(b, "shape 0;activecolor 0 0 0 1");
    const juce::Image classic = snapshot(b);
    EXPECT_TRUE(near(juce::Colours::black, pixel(classic, b, 9, 25), 60));
    EXPECT_TRUE(near(juce::Colours::white, pixel(classic, b, 9, 9), 60));
    // Disabled items are dimmed.
    tell(b, "shape 1;disableitem 1");
    const juce::Image dimmed = snapshot(b);
    EXPECT_FALSE(near(juce::Colours::red, pixel(dimmed, b, 9, 25), 40));
    // A clear background leaves the items whole.
    tell(b, "enableitem 1;bgcolor 0 1 0 0.2");
    const juce::Image clear = snapshot(b);
    // The selected item is black here because activecolor was changed for the classic look; the
    // unselected one keeps its blue elementcolor.
    EXPECT_TRUE(near(juce::Colours::black, pixel(clear, b, 9, 25))) << describe(pixel(clear, b, 9, 25));
    EXPECT_TRUE(near(juce::Colours::blue, pixel(clear, b, 9, 9))) << describe(pixel(clear, b, 9, 9));
}

TEST_F(ChoiceGroup, TheOldNameReachesOnlyALiveGroup)
{
    t_object *b = signalBox("choicegroup", 18, 50);
    ASSERT_NE(nullptr, b);
    EXPECT_EQ(object(b), gensym("#X")->s_thing);
    // Freeing the box must clear the symbol's binding, or "#X" would point at freed memory.
    object_free(b);
    EXPECT_EQ(nullptr, gensym("#X")->s_thing);
    EXPECT_EQ("Flags and Commands", assist(uiBox("choicegroup", 18, 50), ZOL_ASSIST_INLET));
}

}  // namespace choicegroup_test

namespace choicegroup_test {

/* The looks not covered above, read at points their geometry fixes: the Classic check box (a
   square outline from (3, 3) and a cross on the items that are on), the Circle (radius 5
   around (9, 9) in each item's 16 px), and a whole group drawn dimmed while inactive. */
TEST_F(ChoiceGroup, ClassicCheckBoxesCirclesAndADimmedGroup)
{
    const juce::Colour white = juce::Colours::white, red = juce::Colours::red, blue = juce::Colours::blue;
    // White sums to 765 and black to 0. The limit of 600 also counts a pixel as drawn when a line
    // covers just part of it.
    auto dark = [](juce::Colour c) { return c.getRed() + c.getGreen() + c.getBlue() < 600; };
    t_object *b = uiBox("choicegroup", 18, 34,
                        "bgcolor 1 1 1 1;activecolor 0 0 0 1;itemtype 1;shape 0;list 1 0");
    ASSERT_NE(nullptr, b);
    const juce::Image classic = snapshot(b);
    struct Probe {
        const char *where;
        double x, y;
        bool drawn;
    };
    // Item 1 repeats the geometry of item 0 sixteen pixels lower, so the cross arm at 6.5 is
    // looked for at 22.5 and the outline's top at 3 + 16 = 19.
    const Probe probes[] = {
        {"cross centre, on", 9, 9, true},     {"cross arm, on", 6.5, 6.5, true},
        {"cross centre, off", 9, 25, false},  {"cross arm, off", 6.5, 22.5, false},
        {"outline left, off", 3, 25, true},   {"outline top, off", 9, 19, true},
        {"inside the outline, off", 5, 28, false},
        {"outside the outline", 1, 25, false},
    };
    for (const Probe &probe : probes) {
        SCOPED_TRACE(probe.where);
        const juce::Colour got = pixel(classic, b, probe.x, probe.y);
        EXPECT_EQ(probe.drawn, dark(got)) << describe(got);
    }
    // The Circle: filled within radius 5 of (9, 9); the square's corner at (4, 4) stays clear.
    t_object *c = uiBox("choicegroup", 18, 34,
                        "bgcolor 1 1 1 1;activecolor 1 0 0 1;elementcolor 0 0 1 1;shape 2;int 1");
    ASSERT_NE(nullptr, c);
    const juce::Image circles = snapshot(c);
    EXPECT_TRUE(near(blue, pixel(circles, c, 9, 9))) << describe(pixel(circles, c, 9, 9));
    EXPECT_TRUE(near(blue, pixel(circles, c, 12.5, 9)));
    EXPECT_TRUE(near(red, pixel(circles, c, 9, 25))) << describe(pixel(circles, c, 9, 25));
    // This point is about 6.4 from the centre (4.5 across and 4.5 down), outside the radius of 5.
    EXPECT_TRUE(near(white, pixel(circles, c, 4.5, 4.5), 30)) << describe(pixel(circles, c, 4.5, 4.5));
    EXPECT_TRUE(near(white, pixel(circles, c, 4.5, 20.5), 30));
    tell(c, "shape 1");
    EXPECT_TRUE(near(blue, pixel(snapshot(c), c, 4.5, 4.5)));  // the square reaches it
    // Inactive: every item at 0.4 of its colour over the background, and clicks ignored.
    tell(c, "shape 2;inactive 1");
    const juce::Image dimmed = snapshot(c);
    // White moved 0.4 of the way to red keeps red at 255 and brings green and blue down to 153.
    const juce::Colour faint_red = white.interpolatedWith(red, 0.4f);
    const juce::Colour faint_blue = white.interpolatedWith(blue, 0.4f);
    EXPECT_TRUE(near(faint_red, pixel(dimmed, c, 9, 25), 15)) << describe(pixel(dimmed, c, 9, 25));
    EXPECT_TRUE(near(faint_blue, pixel(dimmed, c, 9, 9), 15)) << describe(pixel(dimmed, c, 9, 9));
    heard(c).take();
    click(c, 9, 9);
    EXPECT_EQ(lines{}, heard(c).take());
    EXPECT_EQ(1, valueOf(c));
}

// A radio group's selection saved by the box and read back; a dictionary without one gives 0.
TEST_F(ChoiceGroup, ARadioSelectionComesBackFromTheDocument)
{
    t_object *b = uiBox("choicegroup", 18, 66, "size 4;int 2");
    ASSERT_NE(nullptr, b);
    t_dictionary *saved = dictionary_new();
    object_method(object(b), gensym("jsave"), saved);
    // Starts at a number that cannot pass for the expected 2, should the entry be absent.
    t_atom_long value = -1;
    EXPECT_EQ(ZOL_ERR_NONE, dictionary_getlong(saved, gensym("value"), &value));
    EXPECT_EQ(2, value);
    // Holds the type and size but no "value", so the new box has to fall back on item 0.
    t_dictionary *bare = dictionary_new();
    dictionary_appendlong(bare, gensym("itemtype"), 0);
    dictionary_appendlong(bare, gensym("size"), 4);
    struct Case {
        const char *name;
        t_dictionary *d;
        lines want;
    };
    const Case cases[] = {{"saved", saved, {"0: int 2"}}, {"without a value", bare, {"0: int 0"}}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        dictionary_appendsym(c.d, gensym("zolclass"), gensym("choicegroup"));
        t_object *again = newobject_fromdictionary(p, c.d);
        object_free(c.d);
        ASSERT_NE(nullptr, again);
        heard(again);
        tell(again, "bang");
        EXPECT_EQ(c.want, heard(again).take());
        EXPECT_EQ(4, object_attr_getlong(object(again), gensym("size")));
    }
}

// "selection" sets by the "set" rule: no output, the clients told, the getter in step.
TEST_F(ChoiceGroup, TheSelectionAttributeSetsWithoutSending)
{
    struct Case {
        const char *setup, *selection;
        lines after_bang;
        std::vector<t_atom_long> got;
    };
    // The numbers follow the "int" rule, so 9 stops at 4. In flag mode 6 is binary 110: items 1
    // and 2 are on, the getter still gives one flag per item, and the outlet sends the number.
    const Case cases[] = {
        {"size 4", "selection 2", {"0: int 2"}, {2}},
        {"size 4", "selection 9", {"0: int 4"}, {4}},
        {"size 3;itemtype 1", "selection 1 0 1", {"0: list 1 0 1"}, {1, 0, 1}},
        {"size 3;itemtype 1;flagmode 1", "selection 6", {"0: int 6"}, {0, 1, 1}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.setup) + " / " + c.selection);
        t_object *b = uiBox("choicegroup", 18, 66, c.setup);
        ASSERT_NE(nullptr, b);
        heard(b).take();
        notices(b);
        tell(b, c.selection);
        EXPECT_EQ(lines{}, heard(b).take());
        const lines told = notices(b);
        // Counts just "modified", since other notices may come along with an attribute change.
        EXPECT_EQ(1, std::count(told.begin(), told.end(), "modified"));
        int32_t ac = 0;
        t_atom *av = nullptr;
        ASSERT_EQ(ZOL_ERR_NONE, object_attr_getvalueof(object(b), gensym("selection"), &ac, &av));
        std::vector<t_atom_long> got;
        for (int32_t i = 0; i < ac; ++i) got.push_back(atom_getlong(av + i));
        sysmem_freeptr(av);
        EXPECT_EQ(c.got, got);
        // The set itself sent nothing, so a bang is needed to hear the new state at the outlet.
        tell(b, "bang");
        EXPECT_EQ(c.after_bang, heard(b).take());
    }
}

TEST_F(ChoiceGroup, DoneEndsTheOldName)
{
    t_object *b = uiBox("choicegroup", 18, 50);
    ASSERT_NE(nullptr, b);
    ASSERT_EQ(object(b), gensym("#X")->s_thing);
    tell(b, "done");
    EXPECT_EQ(nullptr, gensym("#X")->s_thing);
    // Making a second group takes over the binding, which the first one's "done" must then leave
    // alone.
    t_object *other = uiBox("choicegroup", 18, 50);
    tell(b, "done");  // no longer its binding: the newer group keeps it
    EXPECT_EQ(object(other), gensym("#X")->s_thing);
}

}  // namespace choicegroup_test
