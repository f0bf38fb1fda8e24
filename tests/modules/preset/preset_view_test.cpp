// SPDX-License-Identifier: GPL-3.0-or-later
/* The preset box on screen in a real, locked patcher view: slot squares in the colours of
   their states, read at the squares' centres in snapshots; presses and releases with and
   without shift and alt through the box component's own handlers (store at release, recall,
   clear, nothing on an empty slot); and the hover highlight and number label beside the slot
   under the pointer, which a transparent text colour leaves out. */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/modules/preset/preset_fixture.h"
#include "modules/preset/grid.h"
#include "zol_jfont.h"
#include "zol_jgraphics.h"
#include "zol_jbox.h"

namespace preset_view_test {

namespace {

using signal_view_fixture::colour_of;
using signal_view_fixture::describe;
using signal_view_fixture::near;
using Lines = std::vector<std::string>;

class PresetView : public preset_fixture::PresetTest {
protected:
    juce::Colour attribute(const char *name)
    {
        double c[4] = {};
        object_attr_getdouble_array(jbox_get_object(b), gensym(name), 4, c);
        return colour_of(c);
    }
    // The clicked slot's colour: the active colour at brightness 0.4.
    juce::Colour clicked()
    {
        double c[4] = {};
        object_attr_getdouble_array(jbox_get_object(b), gensym("active1"), 4, c);
        t_jrgba rgba{c[0], c[1], c[2], c[3]};
        jgraphics_jrgba_set_brightness(&rgba, 0.4);
        const double dim[4] = {rgba.red, rgba.green, rgba.blue, rgba.alpha};
        return colour_of(dim);
    }
    // The centre of slot k of the 100 x 40 box: 8 columns of 8-pixel squares, 12 apart.
    static double cx(int k) { return 4 + ((k - 1) % 8) * 12 + 4; }
    static double cy(int k) { return 4 + ((k - 1) / 8) * 12 + 4; }
    juce::Colour slot(const juce::Image &image, int k) { return pixel(image, b, cx(k), cy(k)); }
    void expectSlots(const std::vector<std::pair<int, juce::Colour>> &want)
    {
        const juce::Image image = snapshot(b);
        for (const auto &[k, colour] : want) {
            SCOPED_TRACE(k);
            EXPECT_TRUE(near(colour, slot(image, k))) << describe(slot(image, k)) << " for "
                                                      << describe(colour);
        }
    }
    void hover(double bx, double by, juce::ModifierKeys mods = {})
    {
        comp(b)->mouseMove(gui_events::still_event(comp(b), local(b, bx, by), mods, 0.0f, clock, 0));
    }
    static juce::ModifierKeys shift() { return juce::ModifierKeys::shiftModifier; }
    static juce::ModifierKeys shiftAlt()
    {
        return juce::ModifierKeys(juce::ModifierKeys::shiftModifier |
                                  juce::ModifierKeys::altModifier);
    }
};

TEST_F(PresetView, SlotsShowTheirStates)
{
    say(b, "store 1");
    say(b, "store 2");
    say(b, "2");
    heard.take();
    expectSlots({{1, attribute("stored1")}, {2, attribute("active1")},
                 {3, attribute("emptycolor")}, {24, attribute("emptycolor")}});
    const juce::Image image = snapshot(b);
    EXPECT_TRUE(near(attribute("bgcolor"), pixel(image, b, 2, 2)));     // the margin
    EXPECT_TRUE(near(attribute("bgcolor"), pixel(image, b, 14, 8)));    // between squares
    EXPECT_TRUE(near(attribute("bgcolor"), pixel(image, b, 98, 38)));   // past the grid
}

TEST_F(PresetView, AShiftClickStoresAtTheRelease)
{
    press(b, cx(5), cy(5), shift());
    expectSlots({{5, clicked()}});
    EXPECT_EQ(Lines{}, heard.take());  // nothing stored yet
    dragTo = pressedAt;
    release(b, shift());
    EXPECT_EQ(Lines{"13: int 5"}, heard.take());  // the recall outlet stays silent
    expectSlots({{5, attribute("stored1")}});
    // A plain click on it now recalls it; released, it is the current slot.
    press(b, cx(5), cy(5));
    expectSlots({{5, clicked()}});
    dragTo = pressedAt;
    release(b);
    Lines got = heard.take();
    ASSERT_FALSE(got.empty());
    EXPECT_EQ("11: int 5", got.back());
    expectSlots({{5, attribute("active1")}});
}

TEST_F(PresetView, APlainClickOnAnEmptySlotDoesNothing)
{
    say(b, "store 1");
    click(b, cx(7), cy(7));
    EXPECT_EQ(Lines{}, heard.take());
    expectSlots({{7, attribute("emptycolor")}, {1, attribute("stored1")}});
}

TEST_F(PresetView, AShiftAltClickEmptiesTheSlot)
{
    say(b, "store 3");
    press(b, cx(3), cy(3), shiftAlt());
    dragTo = pressedAt;
    release(b, shiftAlt());
    expectSlots({{3, attribute("emptycolor")}});
    say(b, "3");
    EXPECT_EQ(Lines{}, heard.take());
}

TEST_F(PresetView, TheSlotUnderThePointerIsMarkedAndLabelled)
{
    say(b, "store 1");
    const juce::Image before = snapshot(b);
    hover(cx(1), cy(1));
    const juce::Image marked = snapshot(b);
    // The label sits right of the slot (over the next squares), not left or below it.
    int changedRight = 0, changedElsewhere = 0;
    for (int x = 14; x < 40; ++x)
        for (int y = 2; y < 20; ++y)
            if (pixel(before, b, x, y) != pixel(marked, b, x, y)) ++changedRight;
    for (int x = 50; x < 100; ++x)
        for (int y = 20; y < 40; ++y)
            if (pixel(before, b, x, y) != pixel(marked, b, x, y)) ++changedElsewhere;
    EXPECT_LT(20, changedRight);
    EXPECT_EQ(0, changedElsewhere);
    // The square's fill by the keys held, over the background, and its outline in the colour
    // contrasting with the slot's own.
    const juce::Colour back = attribute("bgcolor");
    struct Case {
        const char *label;
        juce::ModifierKeys keys;
        juce::Colour fill;
    };
    const Case cases[] = {
        {"no keys: its state colour", {}, attribute("stored1")},
        {"shift: the active colour at 0.4 of its alpha", shift(),
         back.overlaidWith(attribute("active1").withMultipliedAlpha(0.4f))},
        {"shift and alt: the empty colour at 0.4 of its alpha", shiftAlt(),
         back.overlaidWith(attribute("emptycolor").withMultipliedAlpha(0.4f))},
    };
    double stored[4] = {};
    object_attr_getdouble_array(jbox_get_object(b), gensym("stored1"), 4, stored);
    const t_jrgba state{stored[0], stored[1], stored[2], stored[3]};
    const t_jrgba edge = jgraphics_jrgba_contrasting(&state, 0.4);
    const double edge_rgba[4] = {edge.red, edge.green, edge.blue, edge.alpha};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        hover(cx(1), cy(1), c.keys);
        const juce::Image shown = snapshot(b);
        EXPECT_TRUE(near(c.fill, slot(shown, 1))) << describe(slot(shown, 1)) << " for "
                                                  << describe(c.fill);
        for (const auto &[ex, ey] : {std::pair{4, 8}, std::pair{11, 8}, std::pair{8, 4},
                                     std::pair{8, 11}})
            EXPECT_TRUE(near(colour_of(edge_rgba), pixel(shown, b, ex, ey)))
                << ex << "," << ey << ": " << describe(pixel(shown, b, ex, ey));
    }
    hover(cx(1), cy(1));
    // Gone when the pointer leaves.
    comp(b)->mouseExit(gui_events::still_event(comp(b), local(b, 200, 200), {}, 0.0f, clock, 0));
    const juce::Image left = snapshot(b);
    for (int x = 14; x < 40; ++x) EXPECT_EQ(pixel(before, b, x, 8), pixel(left, b, x, 8)) << x;
    // With a fully transparent text colour the square is marked but no label is drawn.
    say(b, "textcolor 0. 0. 0. 0.");
    const juce::Image plain = snapshot(b);
    hover(cx(1), cy(1));
    const juce::Image unlabelled = snapshot(b);
    for (int x = 14; x < 40; ++x) EXPECT_EQ(pixel(plain, b, x, 8), pixel(unlabelled, b, x, 8)) << x;
}

TEST_F(PresetView, TheLabelsBackHasRoundCornersOfRadiusFour)
{
    // Where the label of slot 1 goes, measured in the box's font as the box measures it.
    t_object *box = jbox_get_object(b);
    int32_t weight = 0, slant = 0;
    jbox_fontface_to_weight_slant(box, &weight, &slant);
    t_symbol *family = jbox_get_fontname(box);
    t_jfont *font = jfont_create(family ? family->s_name : "", slant, weight,
                                 jbox_get_fontsize(box));
    ASSERT_NE(nullptr, font);
    double w = 0, h = 0;
    jfont_text_measure(font, "1", &w, &h);
    jfont_destroy(font);
    const preset_grid g = preset_grid_make(100, 40, 8, 4, 4);
    const preset_label l = preset_grid_label(g, 1, 100, 40, w, h);
    ASSERT_EQ(3, l.flags) << "the font's text is taller than a square";
    const juce::Image before = snapshot(b);
    hover(cx(1), cy(1));
    const juce::Image shown = snapshot(b);
    // The back spans 2 pixels beyond the text's rectangle. One pixel in from its top-left
    // corner along the top edge lies outside a corner of radius 4 (but inside one of 2); two
    // pixels in along the diagonal lies inside.
    const int x0 = static_cast<int>(l.x) - 2, y0 = static_cast<int>(l.y) - 2;
    const juce::Colour plain = pixel(before, b, x0 + 1, y0), inside = pixel(shown, b, x0 + 2, y0 + 2);
    ASSERT_FALSE(near(plain, inside, 4)) << describe(inside);
    auto distance = [](juce::Colour a, juce::Colour c) {
        return std::abs(a.getRed() - c.getRed()) + std::abs(a.getGreen() - c.getGreen()) +
               std::abs(a.getBlue() - c.getBlue());
    };
    const juce::Colour corner = pixel(shown, b, x0 + 1, y0);
    EXPECT_LT(distance(corner, plain), distance(corner, inside))
        << describe(corner) << " between " << describe(plain) << " and " << describe(inside);
}

TEST_F(PresetView, ALinkedSlotsLabelCarriesItsName)
{
    t_dictionary *d = dictionary_new();
    dictionary_appendsym(d, gensym("zolclass"), gensym("newobj"));
    dictionary_appendstring(d, gensym("text"), "pattrstorage");
    dictionary_appendsym(d, gensym("varname"), gensym("keeper"));
    t_object *storage = newobject_fromdictionary(p, d);
    object_free(d);
    ASSERT_NE(nullptr, storage);
    say(b, "pattrstorage keeper");
    drain();
    say(b, "store 1");
    // The width of the label: changed columns right of the slot, with and without a name.
    auto labelWidth = [&] {
        const juce::Image still = snapshot(b);
        hover(cx(1), cy(1));
        const juce::Image marked = snapshot(b);
        comp(b)->mouseExit(gui_events::still_event(comp(b), local(b, 200, 200), {}, 0.0f, clock, 0));
        int widest = 0;
        for (int x = 13; x < 100; ++x)
            for (int y = 0; y < 40; ++y)
                if (pixel(still, b, x, y) != pixel(marked, b, x, y)) widest = x;
        return widest;
    };
    const int bare = labelWidth();
    say(storage, "slotname 1 verse");
    const int named = labelWidth();
    EXPECT_LT(bare + 15, named) << bare << " then " << named;  // "1: verse" is longer than "1"
}

}  // namespace

}  // namespace preset_view_test
