// SPDX-License-Identifier: GPL-3.0-or-later
/* The panel box in a real patcher view: its default size and clicks, the solid rectangle's
   inset, bevel and border read at points its geometry fixes, a gradient fill without a bevel,
   the size limits, window dragging and the old gradient attributes written back on save. */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "tests/modules/interface_box_fixture.h"
#include "zol_attr.h"
#include "zol_dictionary.h"
#include "zol_jbox.h"
#include "zol_patcheraccess.h"

namespace panel_test {

using interface_box_fixture::lines;
using signal_view_fixture::describe;
using signal_view_fixture::near;

class PanelBox : public interface_box_fixture::InterfaceBoxTest {
protected:
    // A panel made from a dictionary holding only its class, as a new box is.
    t_object *fresh()
    {
        t_dictionary *d = dictionary_new();
        dictionary_appendsym(d, gensym("zolclass"), gensym("panel"));
        t_object *b = newobject_fromdictionary(p, d);
        object_free(d);
        return b;
    }
    static int brightness(juce::Colour c) { return c.getRed() + c.getGreen() + c.getBlue(); }
};

TEST_F(PanelBox, ANewPanelIsARoundedSquareThatIgnoresClicks)
{
    t_object *b = fresh();
    ASSERT_NE(nullptr, b);
    t_rect r{};
    ASSERT_EQ(ZOL_ERR_NONE, jbox_get_patching_rect(b, &r));
    EXPECT_EQ(128, r.width);
    EXPECT_EQ(128, r.height);
    EXPECT_EQ(1, jbox_get_ignoreclick(b));
    EXPECT_EQ(8, object_attr_getlong(object(b), gensym("rounded")));
    EXPECT_EQ(0, object_attr_getlong(object(b), gensym("border")));
    EXPECT_EQ(8, object_attr_getlong(object(b), gensym("cornersize")));
    EXPECT_EQ("Graphics commands", assist(b, ZOL_ASSIST_INLET, 0));
    // Corner 8: the very corner stays clear, the middle and the edge midpoints are filled.
    tell(b, "bgfillcolor 0 0 1 1");
    const juce::Image image = snapshot(b);
    EXPECT_TRUE(near(juce::Colours::blue, pixel(image, b, 64, 64))) << describe(pixel(image, b, 64, 64));
    EXPECT_TRUE(near(juce::Colours::blue, pixel(image, b, 64, 0.5)));
    EXPECT_FALSE(near(juce::Colours::blue, pixel(image, b, 0.5, 0.5), 60));
}

TEST_F(PanelBox, BorderAndShadowInsetTheInteriorAndDrawTheBevel)
{
    t_object *b = uiBox("panel", 60, 60,
                        "rounded 0;bgfillcolor 0.5 0.5 0.5 1;bordercolor 1 0 0 1;border 4;shadow 2");
    ASSERT_NE(nullptr, b);
    const juce::Image image = snapshot(b);
    // The border covers 0..4, the bevel (4 wide from 2) shows 4..6, the interior from 3 inward.
    EXPECT_TRUE(near(juce::Colours::red, pixel(image, b, 1.5, 30))) << describe(pixel(image, b, 1.5, 30));
    const juce::Colour fill = juce::Colour::fromFloatRGBA(0.5f, 0.5f, 0.5f, 1.f);
    EXPECT_TRUE(near(fill, pixel(image, b, 30, 30))) << describe(pixel(image, b, 30, 30));
    // Raised: the upper-left edge lighter, the lower-right darker than the fill.
    EXPECT_GT(brightness(pixel(image, b, 5, 30)), brightness(fill) + 40);
    EXPECT_LT(brightness(pixel(image, b, 55, 30)), brightness(fill) - 40);
    EXPECT_FALSE(object_attr_getdisabled(object(b), gensym("shadow")))
        << object_attr_getsym(object(b), gensym("bgfillcolor_type"))->s_name;
}

TEST_F(PanelBox, ASunkenBevelIsDarkAboveAndLightBelow)
{
    t_object *b = uiBox("panel", 60, 60, "rounded 0;bgfillcolor 0.5 0.5 0.5 1;shadow -3");
    ASSERT_NE(nullptr, b);
    const juce::Image image = snapshot(b);
    const int fill = brightness(juce::Colour::fromFloatRGBA(0.5f, 0.5f, 0.5f, 1.f));
    EXPECT_LT(brightness(pixel(image, b, 1.5, 30)), fill - 40);
    EXPECT_LT(brightness(pixel(image, b, 30, 1.5)), fill - 40);
    EXPECT_GT(brightness(pixel(image, b, 58.5, 30)), fill + 40);
    EXPECT_GT(brightness(pixel(image, b, 30, 58.5)), fill + 40);
}

TEST_F(PanelBox, AGradientFillHasNoBevelAndDisablesShadow)
{
    t_object *b = uiBox("panel", 60, 60,
                        "rounded 0;shadow 3;bgfillcolor_type gradient;bgfillcolor_color1 1 0 0 1;"
                        "bgfillcolor_color2 1 0 0 1");
    ASSERT_NE(nullptr, b);
    EXPECT_TRUE(object_attr_getdisabled(object(b), gensym("shadow")));
    const juce::Image image = snapshot(b);
    for (double at : {1.5, 30.0, 58.5}) {
        SCOPED_TRACE(at);
        EXPECT_TRUE(near(juce::Colours::red, pixel(image, b, at, 30))) << describe(pixel(image, b, at, 30));
    }
    tell(b, "bgfillcolor_type color");
    EXPECT_FALSE(object_attr_getdisabled(object(b), gensym("shadow")));
}

TEST_F(PanelBox, ShapesDrawWhereTheirOutlinesLie)
{
    struct Probe {
        double x, y;
        bool filled;
    };
    struct Case {
        const char *setup;
        std::vector<Probe> probes;
    };
    const Case cases[] = {
        {"shape 1", {{50, 50, true}, {3, 3, false}, {50, 3, true}}},
        {"shape 2", {{10, 90, true}, {90, 10, false}, {30, 60, true}}},
        {"shape 2;vertical_direction 1", {{20, 50, true}, {90, 50, true}, {90, 10, false}}},
        {"shape 2;vertical_direction 1;horizontal_direction 1",
         {{80, 50, true}, {10, 50, true}, {10, 10, false}}},
        {"shape 2;vertical_direction 2", {{10, 10, true}, {10, 70, true}, {90, 90, false}}},
        {"shape 3", {{20, 50, true}, {90, 50, true}, {20, 20, false}, {70, 10, true}}},
        {"shape 3;arrow_orientation 3", {{50, 10, true}, {50, 90, true}, {10, 80, false}}},
        // Out of range: ignored, the circle stays.
        {"shape 1;shape 7", {{50, 50, true}, {3, 3, false}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.setup);
        t_object *b = uiBox("panel", 100, 100, std::string("bgfillcolor 0 0 1 1;") + c.setup);
        ASSERT_NE(nullptr, b);
        const juce::Image image = snapshot(b);
        for (const Probe &probe : c.probes) {
            SCOPED_TRACE(std::to_string(probe.x) + ", " + std::to_string(probe.y));
            const juce::Colour got = pixel(image, b, probe.x, probe.y);
            EXPECT_EQ(probe.filled, near(juce::Colours::blue, got, 40)) << describe(got);
        }
    }
    t_object *b = uiBox("panel", 20, 20, "shape 2");
    EXPECT_TRUE(object_attr_getdisabled(object(b), gensym("rounded")));
    EXPECT_FALSE(object_attr_getdisabled(object(b), gensym("vertical_direction")));
    EXPECT_TRUE(object_attr_getdisabled(object(b), gensym("arrow_orientation")));
    EXPECT_EQ(0, object_attr_getlong(object(b), gensym("cornersize")));
}

TEST_F(PanelBox, SizeIsLimitedOnBothSides)
{
    t_object *b = uiBox("panel", 50, 50, "size 0 20000");
    ASSERT_NE(nullptr, b);
    t_rect r{};
    ASSERT_EQ(ZOL_ERR_NONE, jbox_get_patching_rect(b, &r));
    EXPECT_EQ(1, r.width);
    EXPECT_EQ(16384, r.height);
    EXPECT_EQ(20, r.x);
}

TEST_F(PanelBox, DragWindowTakesClicks)
{
    t_object *b = uiBox("panel", 50, 50, "drag_window 1");
    ASSERT_NE(nullptr, b);
    EXPECT_EQ(0, jbox_get_ignoreclick(b));
    tell(b, "drag_window 0");
    EXPECT_EQ(1, jbox_get_ignoreclick(b));
}

TEST_F(PanelBox, InADevicePatcherDraggingDoesNothing)
{
    t_object *device = reinterpret_cast<t_object *>(dictionary_new());
    ASSERT_NE(nullptr, device);
    object_obex_storeflags(p, gensym("##plugdevice##"), device, ZOL_OBJ_FLAG_REF);
    t_object *b = uiBox("panel", 50, 50, "drag_window 1");
    ASSERT_NE(nullptr, b);
    EXPECT_TRUE(object_attr_getdisabled(object(b), gensym("drag_window")));
    double before[4] = {}, after[4] = {};
    object_attr_getdouble_array(view, gensym("windowrect"), 4, before);
    press(b, 10, 10);
    drag(b, 30, 30);
    release(b);
    object_attr_getdouble_array(view, gensym("windowrect"), 4, after);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(before[i], after[i]);
    object_obex_storeflags(p, gensym("##plugdevice##"), nullptr, ZOL_OBJ_FLAG_REF);
    object_free(device);
}

TEST_F(PanelBox, OldGradientAttributesMapOntoTheFillAndAreSavedBack)
{
    t_object *b = uiBox("panel", 50, 50, "mode 1;grad1 1 0 0 1;grad2 0 0 1 1;angle 45");
    ASSERT_NE(nullptr, b);
    EXPECT_EQ(gensym("gradient"), object_attr_getsym(object(b), gensym("bgfillcolor_type")));
    t_dictionary *d = dictionary_new();
    object_method(object(b), gensym("jsave"), d);
    t_atom_long mode = -1;
    EXPECT_EQ(ZOL_ERR_NONE, dictionary_getlong(d, gensym("mode"), &mode));
    EXPECT_EQ(1, mode);
    int32_t ac = 0;
    t_atom *av = nullptr;
    ASSERT_EQ(ZOL_ERR_NONE, dictionary_getatoms(d, gensym("grad2"), &ac, &av));
    ASSERT_EQ(4, ac);
    EXPECT_DOUBLE_EQ(1.0, atom_getfloat(av + 2));
    EXPECT_NE(ZOL_ERR_NONE, dictionary_getatoms(d, gensym("bgcolor"), &ac, &av));
    object_free(d);
    // A plain colour again: "bgcolor" written, no gradient keys.
    tell(b, "bgcolor 0 1 0 1");
    d = dictionary_new();
    object_method(object(b), gensym("jsave"), d);
    EXPECT_EQ(ZOL_ERR_NONE, dictionary_getlong(d, gensym("mode"), &mode));
    EXPECT_EQ(0, mode);
    EXPECT_EQ(ZOL_ERR_NONE, dictionary_getatoms(d, gensym("bgcolor"), &ac, &av));
    EXPECT_NE(ZOL_ERR_NONE, dictionary_getatoms(d, gensym("grad1"), &ac, &av));
    object_free(d);
}

TEST_F(PanelBox, TheOldNameReachesOnlyALivePanel)
{
    t_object *b = uiBox("panel", 50, 50);
    ASSERT_NE(nullptr, b);
    EXPECT_EQ(object(b), gensym("#X")->s_thing);
    tell(b, "done");
    EXPECT_EQ(nullptr, gensym("#X")->s_thing);
    t_object *c = uiBox("panel", 50, 50);
    EXPECT_EQ(object(c), gensym("#X")->s_thing);
    object_free(c);
    EXPECT_EQ(nullptr, gensym("#X")->s_thing);
}

}  // namespace panel_test
namespace panel_test {

/* The same row with corner 8, the layers told apart by their opacity: a half-opaque white
   fill (the raised bevel's upper-left is white too) and an invisible border, so where only the
   bevel lies the box is half opaque and where the interior lies under it more. */
TEST_F(PanelBox, TheBevelAndTheInsetInteriorKeepTheirCorners)
{
    t_object *b = uiBox("panel", 60, 60,
                        "bgfillcolor 1 1 1 0.5;bordercolor 0 0 0 0;border 4;shadow 2");
    ASSERT_NE(nullptr, b);
    EXPECT_EQ(8, object_attr_getlong(object(b), gensym("rounded")));
    const juce::Image image = snapshot(b);
    auto alpha = [&](double x, double y) { return pixel(image, b, x, y).getFloatAlpha(); };
    const float bevel = alpha(2.5, 30), both = alpha(4.5, 30), inside = alpha(30, 30);
    EXPECT_LT(alpha(1.5, 30), 0.05f);               // the border covers 0..4, unseen
    EXPECT_NEAR(0.5f, bevel, 0.05f);                 // the bevel from 2
    EXPECT_GT(alpha(3.5, 30), bevel + 0.15f);        // the interior from 3
    EXPECT_NEAR(0.75f, both, 0.05f);
    EXPECT_NEAR(both, alpha(5.5, 30), 0.05f);        // the bevel 4 wide: up to 6
    EXPECT_NEAR(inside, alpha(6.5, 30), 0.05f);      // then the interior alone
    EXPECT_NEAR(0.5f, inside, 0.05f);
    // The interior's corner at (3, 3) rounds with 5 across: the pixel at (3, 4), wholly under
    // the bevel, is about half covered (a square corner would cover it, 8 across a fifth).
    const float covered = (alpha(3.5, 4.5) - bevel) / (both - bevel);
    EXPECT_GT(covered, 0.3f) << alpha(3.5, 4.5);
    EXPECT_LT(covered, 0.75f) << alpha(3.5, 4.5);
    EXPECT_LT(alpha(0.5, 0.5), 0.05f);  // the bevel is rounded too
}

/* Old gradient keys as a document's box entry gives them, applied while the box is made: a
   plain colour is ignored while a gradient loads, the gradient colours while none does, and a
   file without the modern mark fills in the old defaults of the keys it lacks. */
TEST_F(PanelBox, OldGradientKeysAreReadAsTheDocumentLoads)
{
    using rgba = std::array<double, 4>;
    const rgba green{0, 1, 0, 1}, red{1, 0, 0, 1};
    const rgba old_grad2{0.66, 0.66, 0.72, 1}, old_bgcolor{0.66, 0.66, 0.66, 1};
    struct Case {
        const char *name, *header, *entry;
        const char *type;
        std::vector<std::pair<const char *, rgba>> is, is_not;
    };
    const Case cases[] = {
        {"older, gradient", "", R"("mode":1,"grad1":[1,0,0,1],"bgcolor":[0,1,0,1],)", "gradient",
         {{"bgfillcolor_color1", red}, {"bgfillcolor_color2", old_grad2}},
         {{"bgfillcolor_color", green}}},
        {"older, plain", "", R"("grad1":[1,0,0,1],)", "color",
         {{"bgfillcolor_color", old_bgcolor}}, {{"bgfillcolor_color1", red}}},
        {"older, plain colour given", "", R"("mode":0,"bgcolor":[0,1,0,1],"grad2":[1,0,0,1],)",
         "color", {{"bgfillcolor_color", green}}, {{"bgfillcolor_color2", red}}},
        {"modern, gradient", R"("appversion":{"modernui":1},)", R"("mode":1,"grad1":[1,0,0,1],)",
         "gradient", {{"bgfillcolor_color1", red}}, {{"bgfillcolor_color2", old_grad2}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        t_object *patcher = openPatcher(
            std::string(R"({"patcher":{)") + c.header +
            R"("rect":[0,0,200,200],"boxes":[{"box":{"id":"obj-1","zolclass":"panel",)" +
            c.entry + R"("patching_rect":[10,10,40,40]}}]}})");
        ASSERT_NE(nullptr, patcher);
        t_object *b = jpatcher_getboxfromid(patcher, gensym("obj-1"));
        ASSERT_NE(nullptr, b);
        EXPECT_EQ(gensym(c.type), object_attr_getsym(object(b), gensym("bgfillcolor_type")));
        auto read = [&](const char *key) {
            rgba got{-1, -1, -1, -1};
            object_attr_getdouble_array(object(b), gensym(key), 4, got.data());
            return got;
        };
        auto close = [](const rgba &a, const rgba &b) {
            for (size_t i = 0; i < 4; ++i)
                if (std::abs(a[i] - b[i]) > 0.005) return false;
            return true;
        };
        for (const auto &[key, want] : c.is) {
            SCOPED_TRACE(key);
            const rgba got = read(key);
            EXPECT_TRUE(close(want, got)) << got[0] << " " << got[1] << " " << got[2] << " " << got[3];
        }
        for (const auto &[key, want] : c.is_not) {
            SCOPED_TRACE(key);
            EXPECT_FALSE(close(want, read(key)));
        }
    }
}

// The oldest documents give the plain colour as bytes: "brgb" reads them so, clipped.
TEST_F(PanelBox, TheOldByteColourSetsThePlainFill)
{
    struct Case {
        const char *message;
        double red, green, blue;
    };
    const Case cases[] = {{"brgb 255 0 0", 1, 0, 0}, {"brgb 300 -5 51", 1, 0, 0.2}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message);
        t_object *b = uiBox("panel", 40, 40, std::string("bgfillcolor 0 0 1 1;") + c.message);
        ASSERT_NE(nullptr, b);
        EXPECT_EQ(gensym("color"), object_attr_getsym(object(b), gensym("bgfillcolor_type")));
        double got[4] = {-1, -1, -1, -1};
        object_attr_getdouble_array(object(b), gensym("bgfillcolor_color"), 4, got);
        EXPECT_NEAR(c.red, got[0], 0.005);
        EXPECT_NEAR(c.green, got[1], 0.005);
        EXPECT_NEAR(c.blue, got[2], 0.005);
        EXPECT_EQ(1, got[3]);
        const juce::Colour want = juce::Colour::fromFloatRGBA(float(c.red), float(c.green), float(c.blue), 1.f);
        EXPECT_TRUE(near(want, pixel(snapshot(b), b, 20, 20))) << describe(pixel(snapshot(b), b, 20, 20));
    }
}

}  // namespace panel_test
