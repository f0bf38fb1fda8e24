// SPDX-License-Identifier: GPL-3.0-or-later
/* The radio group box: the integer, list and flag rules heard at its outlet, its size limits,
   clicks on items (enabled or not), the value given to callers, presets, the state saved by
   the box itself and read back, and the items painted where the offset puts them. */
#include <gtest/gtest.h>

#include <string>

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

class ChoiceGroup : public interface_box_fixture::InterfaceBoxTest {
protected:
    // The height the deferred resize gave the box.
    double heightOf(t_object *b)
    {
        sched_dequeue();
        t_rect r{};
        jbox_get_patching_rect(b, &r);
        return r.height;
    }
};

TEST_F(ChoiceGroup, IntegersFollowTheRuleOfTheItemType)
{
    struct Case {
        const char *setup, *message;
        lines want;
    };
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
        heard(b).take();
        tell(b, c.message);
        EXPECT_EQ(c.want, heard(b).take());
    }
}

TEST_F(ChoiceGroup, FlagModeSharesBitsBetweenItemsThirtyTwoApart)
{
    t_object *b = uiBox("choicegroup", 18, 80, "size 40;itemtype 1;flagmode 1;int 1");
    ASSERT_NE(nullptr, b);
    int32_t ac = 0;
    t_atom *av = nullptr;
    object_method(object(b), gensym("getvalueof"), &ac, &av);
    ASSERT_EQ(40, ac);
    EXPECT_EQ(1, atom_getlong(av));
    EXPECT_EQ(1, atom_getlong(av + 32));
    EXPECT_EQ(0, atom_getlong(av + 1));
    sysmem_freeptr(av);
    // Item 31 alone is the sign bit, and back.
    heard(b).take();
    tell(b, "int 0;list 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 1");
    EXPECT_EQ((lines{"0: int 0", "0: int -2147483648"}), heard(b).take());
    tell(b, "int 0;int -2147483648");
    EXPECT_EQ((lines{"0: int 0", "0: int -2147483648"}), heard(b).take());
    ac = 0;
    av = nullptr;
    object_method(object(b), gensym("getvalueof"), &ac, &av);
    ASSERT_EQ(40, ac);
    EXPECT_EQ(1, atom_getlong(av + 31));
    EXPECT_EQ(0, atom_getlong(av + 30));
    sysmem_freeptr(av);
}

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
    t_rect proposed{0, 0, 5, 500};
    object_method(object(b), gensym("oksize"), &proposed);
    EXPECT_EQ(18, proposed.width);
    EXPECT_EQ(62, proposed.height);
}

TEST_F(ChoiceGroup, ClicksSelectOrSwitchEnabledItemsAndAlwaysOutput)
{
    t_object *b = uiBox("choicegroup", 18, 66, "size 4;disableitem 2 9 -1 foo");
    ASSERT_NE(nullptr, b);
    heard(b).take();
    // Item i spans y from 2 + 16 i - 1 to 2 + 16 (i + 1) - 1.
    click(b, 9, 2 + 16 * 1 + 8);
    EXPECT_EQ(lines{"0: int 1"}, heard(b).take());
    click(b, 9, 2 + 16 * 2 + 8);  // disabled: no change, still output
    EXPECT_EQ(lines{"0: int 1"}, heard(b).take());
    tell(b, "enableitem 2");
    click(b, 9, 2 + 16 * 2 + 8);
    EXPECT_EQ(lines{"0: int 2"}, heard(b).take());
    tell(b, "inactive 1");
    click(b, 9, 2 + 16 * 0 + 8);
    EXPECT_EQ(lines{}, heard(b).take());
    tell(b, "inactive 0;itemtype 1");
    click(b, 9, 2 + 16 * 3 + 8);
    click(b, 9, 2 + 16 * 0 + 8);
    EXPECT_EQ((lines{"0: list 0 0 0 1", "0: list 1 0 0 1"}), heard(b).take());
}

TEST_F(ChoiceGroup, TheValueGoesOnlyWhereItFits)
{
    t_object *b = uiBox("choicegroup", 18, 66, "size 3;itemtype 1;list 1 0 1");
    ASSERT_NE(nullptr, b);
    t_atom room[2];
    t_atom *av = room;
    int32_t ac = 2;
    EXPECT_NE(ZOL_ERR_NONE, reinterpret_cast<t_atom_long>(object_method(
                                object(b), gensym("getvalueof"), &ac, &av)));
    t_atom big[8];
    av = big;
    ac = 8;
    EXPECT_EQ(ZOL_ERR_NONE, reinterpret_cast<t_atom_long>(object_method(
                                object(b), gensym("getvalueof"), &ac, &av)));
    ASSERT_EQ(3, ac);
    EXPECT_EQ(1, atom_getlong(big + 2));
    // setvalueof sends without notifying.
    notices(b);
    heard(b).take();
    t_atom one;
    atom_setlong(&one, 0);
    object_method(object(b), gensym("setvalueof"), 1, &one);
    EXPECT_EQ(lines{"0: list 0 0 1"}, heard(b).take());
    EXPECT_EQ(lines{}, notices(b));
    tell(b, "set 1 1 1");
    EXPECT_EQ(lines{"modified"}, notices(b));
    EXPECT_EQ(lines{}, heard(b).take());
}

TEST_F(ChoiceGroup, PresetsStoreTheStateAndWithoutABufferSayNoPb)
{
    t_object *b = uiBox("choicegroup", 18, 66, "size 3;itemtype 1;list 0 1 1");
    ASSERT_NE(nullptr, b);
    const auto slot = presetStore(b);
    tell(b, "list 0 0 0");
    heard(b).take();
    presetRecall(slot);
    EXPECT_EQ(lines{"0: list 0 1 1"}, heard(b).take());
    console.clear();
    object_method(object(b), gensym("preset"));
    EXPECT_EQ(1u, console.count("no pb"));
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
    dictionary_appendsym(d, gensym("zolclass"), gensym("choicegroup"));
    t_object *again = newobject_fromdictionary(p, d);
    object_free(d);
    ASSERT_NE(nullptr, again);
    heard(again);
    tell(again, "bang");
    EXPECT_EQ(lines{"0: list 1 0 1"}, heard(again).take());
    EXPECT_EQ(3, object_attr_getlong(object(again), gensym("size")));
    int32_t ac = 0;
    t_atom *av = nullptr;
    object_attr_getvalueof(object(again), gensym("enabled"), &ac, &av);
    ASSERT_EQ(3, ac);
    EXPECT_EQ(0, atom_getlong(av + 1));
    EXPECT_EQ(1, atom_getlong(av + 2));
    sysmem_freeptr(av);
}

TEST_F(ChoiceGroup, ItemsArePaintedWhereTheOffsetPutsThem)
{
    t_object *b = uiBox("choicegroup", 18, 50,
                        "size 3;bgcolor 1 1 1 1;activecolor 1 0 0 1;elementcolor 0 0 1 1;shape 1;int 1");
    ASSERT_NE(nullptr, b);
    const juce::Image image = snapshot(b);
    // Square: (1, 1, 10, 10) after a move of (3, 3), one item every 16 px.
    EXPECT_TRUE(near(juce::Colours::blue, pixel(image, b, 9, 9))) << describe(pixel(image, b, 9, 9));
    EXPECT_TRUE(near(juce::Colours::red, pixel(image, b, 9, 25))) << describe(pixel(image, b, 9, 25));
    EXPECT_TRUE(near(juce::Colours::blue, pixel(image, b, 9, 41)));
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
    EXPECT_TRUE(near(juce::Colours::black, pixel(clear, b, 9, 25))) << describe(pixel(clear, b, 9, 25));
    EXPECT_TRUE(near(juce::Colours::blue, pixel(clear, b, 9, 9))) << describe(pixel(clear, b, 9, 9));
}

TEST_F(ChoiceGroup, TheOldNameReachesOnlyALiveGroup)
{
    t_object *b = signalBox("choicegroup", 18, 50);
    ASSERT_NE(nullptr, b);
    EXPECT_EQ(object(b), gensym("#X")->s_thing);
    object_free(b);
    EXPECT_EQ(nullptr, gensym("#X")->s_thing);
    EXPECT_EQ("Flags and Commands", assist(uiBox("choicegroup", 18, 50), ZOL_ASSIST_INLET));
}

}  // namespace choicegroup_test
