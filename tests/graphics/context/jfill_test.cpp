// SPDX-License-Identifier: GPL-3.0-or-later
/* Fill descriptions: as a context's source (plain colour, or a gradient over a rectangle's
   size from end points or an angle, with autogradient and a moved middle colour), as a toolkit
   fill placed in a rectangle, decoded from and encoded into a fill dictionary, and an object's
   fill attribute painted into image surfaces, read back pixel by pixel. */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "graphics/context/jfill.h"
#include "graphics/context/jgraphics_internal.h"
#include "graphics/context/jgraphics_toolkit.h"
#include "graphics/context/jpattern_internal.h"
#include "graphics/surfaces/jsurface_internal.h"
#include "support/dictionary_keys.h"
#include "support/owned_object.h"
#include "support/test_class.h"
#include "zol_atom.h"
#include "zol_attr.h"
#include "zol_dictionary.h"
#include "zol_jgraphics.h"
#include "zol_object.h"
#include "zol_style.h"

namespace {
namespace jfill_test {

// Follows a fill from its description to the colours it paints. The early tests start from
// gradient_fill(), whose plain colour is green and whose ramp runs from red to blue, so a result
// shows which of the two was used. Others build a dictionary with put() and decode it, or hang it
// on a Holder object inside Painted and read pixels back after painting through the attribute. The
// expected ramp colours come from the toolkit's own interpolatedWith, compared exactly where only
// stops are read and mostly through near() where pixels are.
t_jfill gradient_fill()
{
    t_jfill fill{};
    fill.gradient = 1;
    fill.proportion = 0.5;
    fill.color1 = {1, 0, 0, 1};
    fill.color2 = {0, 0, 1, 1};
    fill.color = {0, 1, 0, 1};
    return fill;
}

TEST(Jfill, APlainFillSetsTheColourAndAnswersNull)
{
    t_jfill fill = gradient_fill();
    fill.gradient = 0;
    t_jgraphics *g = jgraphics_create(nullptr);
    EXPECT_EQ(nullptr, jgraphics_set_source_fill(g, &fill, {0, 0, 10, 10}));
    EXPECT_EQ(0xFF00FF00u, g->state->source_colour);
    EXPECT_EQ(0, jgraphics_pattern_get_type(g->state->source_pattern));
    jgraphics_destroy(g);
}

// The x1 to y2 columns are worked out from the size alone: 100 wide and 40 high. With end points,
// 0.25 * 100 is 25 and 0.5 * 40 is 20. The origin 7, 9 must show up nowhere, because adding it
// would move each point by far more than the 1e-4 allowed.
TEST(Jfill, AGradientSpansTheRectanglesSizeWithoutItsOrigin)
{
    struct Case {
        const char *name;
        uint8_t points;
        double angle;
        t_pt pt1, pt2;
        float x1, y1, x2, y2;  // want, for a 100 by 40 rectangle at (7, 9)
    };
    // Angles turn anticlockwise while y grows downwards, so 90 starts at the bottom edge, y = 40,
    // and ends at the top, y = 0. -270 and 450 are the same direction a full turn away. The 33 in
    // the last row must be ignored, since points is 1 there.
    const Case cases[] = {
        {"angle 0", 0, 0, {}, {}, 0, 20, 100, 20},
        {"angle 90", 0, 90, {}, {}, 50, 40, 50, 0},
        {"angle -270 keeps its sign", 0, -270, {}, {}, 50, 40, 50, 0},
        {"angle 450", 0, 450, {}, {}, 50, 40, 50, 0},
        {"end points", 1, 33, {0.25, 0.5}, {1, 0}, 25, 20, 100, 0},
    };
    for (const Case &c : cases) {
        t_jfill fill = gradient_fill();
        fill.points = c.points;
        fill.angle = c.angle;
        fill.pt1 = c.pt1;
        fill.pt2 = c.pt2;
        t_jgraphics *g = jgraphics_create(nullptr);
        t_jpattern *pattern = jgraphics_set_source_fill(g, &fill, {7, 9, 100, 40});
        ASSERT_NE(nullptr, pattern) << c.name;
        EXPECT_EQ(pattern, g->state->source_pattern) << c.name;
        EXPECT_EQ(2, pattern->references) << c.name;  // the state's and the caller's
        const juce::ColourGradient &gr = *jpattern_gradient_of(pattern);
        EXPECT_NEAR(c.x1, gr.point1.x, 1e-4) << c.name;
        EXPECT_NEAR(c.y1, gr.point1.y, 1e-4) << c.name;
        EXPECT_NEAR(c.x2, gr.point2.x, 1e-4) << c.name;
        EXPECT_NEAR(c.y2, gr.point2.y, 1e-4) << c.name;
        EXPECT_EQ(0xFFFF0000u, gr.getColour(0).getARGB()) << c.name;
        EXPECT_EQ(0xFF0000FFu, gr.getColour(gr.getNumColours() - 1).getARGB()) << c.name;
        // Gives back the caller's reference; the state still holds its own until the context goes.
        jgraphics_pattern_destroy(pattern);
        jgraphics_destroy(g);
    }
}

// A proportion of 0.5 leaves two stops, and other values add a third in the half-way colour of
// color1 and color2. Autogradient puts a darkened color1 in place of color2: 0.5 * 255 is 127.5,
// which becomes 0x80, so the end is 0xFF800000.
TEST(Jfill, AutogradientAndProportionShapeTheStops)
{
    struct Case {
        const char *name;
        double autogradient, proportion;
        int stops;
        juce::uint32 last;
        double middle_at;
    };
    // A middle_at of -1 marks a row that expects no middle stop; last is compared in those rows
    // only.
    const Case cases[] = {
        {"plain", 0, 0.5, 2, 0xFF0000FFu, -1},
        {"autogradient darkens color1", 0.5, 0.5, 2, 0xFF800000u, -1},
        {"proportion a quarter", 0, 0.25, 3, 0xFF0000FFu, 0.25},
        {"proportion clamped", 0, 1.5, 3, 0xFF0000FFu, 1.0},
    };
    for (const Case &c : cases) {
        t_jfill fill = gradient_fill();
        fill.autogradient = c.autogradient;
        fill.proportion = c.proportion;
        t_jgraphics *g = jgraphics_create(nullptr);
        t_jpattern *pattern = jgraphics_set_source_fill(g, &fill, {0, 0, 10, 10});
        const juce::ColourGradient &gr = *jpattern_gradient_of(pattern);
        EXPECT_EQ(c.stops, gr.getNumColours()) << c.name;
        if (c.middle_at >= 0) {
            juce::Colour middle = juce::Colour(0xFFFF0000u).interpolatedWith(
                juce::Colour(0xFF0000FFu), 0.5f);
            bool found = false;
            // The search leaves out stop 0, so the start of the ramp cannot be taken for the added
            // stop.
            for (int i = 0; i < gr.getNumColours(); ++i)
                if (std::abs(gr.getColourPosition(i) - c.middle_at) < 1e-9 && i > 0 &&
                    gr.getColour(i) == middle)
                    found = true;
            EXPECT_TRUE(found) << c.name;
        } else {
            EXPECT_EQ(c.last, gr.getColour(gr.getNumColours() - 1).getARGB()) << c.name;
        }
        jgraphics_pattern_destroy(pattern);
        jgraphics_destroy(g);
    }
}

// The fill a surface's Graphics (100 by 20) is left with, read back by filling the surface.
juce::Image filled_by(const std::function<void(juce::Graphics &)> &set_fill)
{
    t_jsurface *s = jgraphics_image_surface_create(0, 100, 20);
    juce::Graphics &graphics = *jsurface_graphics(s);
    set_fill(graphics);
    // The surface is filled to its edges with no shape of its own, so the gradient's colours
    // outside its two end points can be read as well.
    graphics.fillAll();
    // A juce::Image is a handle on shared pixels, so the test takes a copy of its own before the
    // surface is destroyed.
    juce::Image image = s->image.createCopy();
    jgraphics_surface_destroy(s);
    return image;
}

TEST(Jfill, ToolkitFillsUseTheEndPointsInTheRectangle)
{
    t_jfill fill = gradient_fill();
    // The points are fractions of the rectangle at 50, 0 of size 40 by 20: they land at 50 + 0 *
    // 40 = 50 and 50 + 1 * 40 = 90, both at y = 10. An angle of 90 would have made the ramp
    // vertical, and autogradient would have left the far end dark red instead of blue.
    fill.pt1 = {0, 0.5};
    fill.pt2 = {1, 0.5};
    fill.angle = 90;          // not used
    fill.autogradient = 0.5;  // not used
    juce::Image image =
        filled_by([&](juce::Graphics &gr) { jfill_togradient(&fill, 50, 0, 40, 20, gr); });
    EXPECT_EQ(0xFFFF0000u, image.getPixelAt(20, 10).getARGB());  // before x = 50: color1
    EXPECT_EQ(0xFF0000FFu, image.getPixelAt(95, 10).getARGB());  // past x = 90: color2
    fill.gradient = 0;
    juce::Image plain =
        filled_by([&](juce::Graphics &gr) { jfill_togradient(&fill, 50, 0, 40, 20, gr); });
    EXPECT_EQ(0xFF00FF00u, plain.getPixelAt(20, 10).getARGB());
}

TEST(Jfill, TheDictionaryFormTakesItsSizeFromWidthAndHeight)
{
    t_dictionary *d = dictionary_new();
    dictionary_appendsym(d, gensym("type"), gensym("gradient"));
    t_atom c1[4], c2[4], p1[2], p2[2];
    atom_setdouble_array(4, c1, 4, std::array<double, 4>{1, 0, 0, 1}.data());
    atom_setdouble_array(4, c2, 4, std::array<double, 4>{0, 0, 1, 1}.data());
    atom_setdouble_array(2, p1, 2, std::array<double, 2>{0, 0.5}.data());
    atom_setdouble_array(2, p2, 2, std::array<double, 2>{1, 0.5}.data());
    dictionary_appendatoms(d, gensym("color1"), 4, c1);
    dictionary_appendatoms(d, gensym("color2"), 4, c2);
    dictionary_appendatoms(d, gensym("pt1"), 2, p1);
    dictionary_appendatoms(d, gensym("pt2"), 2, p2);
    // With both points present the decoder sets points to 1 and works the angle out from them: 0,
    // 0.5 to 1, 0.5 runs level to the right, which is 0. The proportion is not in the dictionary
    // and comes out as 0.5.
    t_jfill decoded;
    object_fill_fromdictionary(d, &decoded);
    EXPECT_EQ(1, decoded.gradient);
    EXPECT_EQ(1, decoded.points);
    EXPECT_NEAR(0.0, decoded.angle, 1e-9);
    EXPECT_EQ(0.5, decoded.proportion);
    juce::Image given =
        filled_by([&](juce::Graphics &gr) { jfill_dictionary_togradient(d, 0, 0, 100, 20, gr); });
    // Without a width entry the ramp takes the 100 passed in, so column 50 is half red, about 128
    // of 255.
    EXPECT_NEAR(128, given.getPixelAt(50, 10).getRed(), 4);
    dictionary_appendfloat(d, gensym("width"), 20);
    juce::Image sized =
        filled_by([&](juce::Graphics &gr) { jfill_dictionary_togradient(d, 0, 0, 100, 20, gr); });
    EXPECT_EQ(0xFF0000FFu, sized.getPixelAt(50, 10).getARGB());  // the ramp ends at x = 20
    object_free(d);
}

TEST(Jfill, DecodingDefaults)
{
    // No values are given here, so what is read below has to come from the decoder, for a null
    // dictionary too.
    t_jfill fill;
    object_fill_fromdictionary(nullptr, &fill);
    EXPECT_EQ(0, fill.gradient);
    EXPECT_EQ(0, fill.points);
    EXPECT_EQ(1.0, fill.color.alpha);
    t_dictionary *d = dictionary_new();
    dictionary_appendsym(d, gensym("type"), gensym("color"));
    object_fill_fromdictionary(d, &fill);
    EXPECT_EQ(0, fill.gradient);
    // 270 runs from top to bottom. The default points lie on that line, each 5 % inside its edge,
    // at 0.05 and 0.95.
    EXPECT_EQ(270.0, fill.angle);
    EXPECT_NEAR(0.5, fill.pt1.x, 1e-9);
    EXPECT_NEAR(0.05, fill.pt1.y, 1e-9);
    EXPECT_NEAR(0.95, fill.pt2.y, 1e-9);
    EXPECT_EQ(0.5, fill.proportion);
    object_free(d);
}


using Dict = owned_object::Owned<t_dictionary>;

std::vector<t_atom> floats(std::initializer_list<double> values)
{
    std::vector<t_atom> out(values.size());
    size_t i = 0;
    for (double v : values) atom_setfloat(&out[i++], v);
    return out;
}

// The list's length becomes the atom count, which lets the tests write colours and points that are
// too short. A key already present is replaced, as
// FillrectPaintsAtTheRectanglesPlaceAndTranslatesBack relies on.
void put(t_dictionary *d, const char *key, std::initializer_list<double> values)
{
    std::vector<t_atom> atoms = floats(values);
    dictionary_appendatoms(d, gensym(key), static_cast<int32_t>(atoms.size()), atoms.data());
}

// Each row gives what a sparse or odd dictionary decodes to. A missing type, or type 0, is plain,
// while an unknown word such as foo still means a gradient. Short values are completed: a point of
// one number sets x and keeps the y that the angle gave, and a colour of one number, 0.5, becomes
// 0.5, 0, 0 with alpha 1.
TEST(Jfill, DecodingATableOfDictionaries)
{
    struct Case {
        const char *name;
        std::function<void(t_dictionary *)> fill;  // null: no dictionary
        uint8_t gradient, points;
        double angle;
        t_pt pt1, pt2;
        t_jrgba color1;
    };
    const t_jrgba black = {0, 0, 0, 1};
    const Case cases[] = {
        {"no dictionary", nullptr, 0, 0, 270, {0.5, 0.05}, {0.5, 0.95}, black},
        {"only a gradient type",
         [](t_dictionary *d) { dictionary_appendsym(d, gensym("type"), gensym("gradient")); }, 1,
         0, 270, {0.5, 0.05}, {0.5, 0.95}, black},
        {"type foo is a gradient",
         [](t_dictionary *d) { dictionary_appendsym(d, gensym("type"), gensym("foo")); }, 1, 0,
         270, {0.5, 0.05}, {0.5, 0.95}, black},
        {"type as a string",
         [](t_dictionary *d) { dictionary_appendstring(d, gensym("type"), "gradient"); }, 1, 0,
         270, {0.5, 0.05}, {0.5, 0.95}, black},
        {"type 0 is plain", [](t_dictionary *d) { dictionary_appendlong(d, gensym("type"), 0); },
         0, 0, 270, {0.5, 0.05}, {0.5, 0.95}, black},
        {"points to the lower right: 315",
         [](t_dictionary *d) {
             // From 0, 0 to 1, 1 goes right and down. With y growing downwards that is 45 degrees
             // clockwise, and 360 - 45 gives 315.
             put(d, "pt1", {0, 0});
             put(d, "pt2", {1, 1});
         },
         0, 1, 315, {0, 0}, {1, 1}, black},
        {"points to the right: 0",
         [](t_dictionary *d) {
             put(d, "pt1", {0, 0});
             put(d, "pt2", {1, 0});
         },
         0, 1, 0, {0, 0}, {1, 0}, black},
        {"angle 0 runs left to right", [](t_dictionary *d) { put(d, "angle", {0}); }, 0, 0, 0,
         {0.05, 0.5}, {0.95, 0.5}, black},
        // Left open by design: the angle fill stands and the point found replaces its own.
        {"pt1 without pt2", [](t_dictionary *d) { put(d, "pt1", {0.25, 0.75}); }, 0, 0, 270,
         {0.25, 0.75}, {0.5, 0.95}, black},
        {"pt1 of no atoms",
         [](t_dictionary *d) {
             // A point with no atoms counts as absent: points stays 0 and pt1 keeps the 0.05, 0.5
             // that angle 0 gives.
             dictionary_appendatoms(d, gensym("pt1"), 0, nullptr);
             put(d, "angle", {0});
         },
         0, 0, 0, {0.05, 0.5}, {0.95, 0.5}, black},
        {"pt1 of one number", [](t_dictionary *d) { put(d, "pt1", {0.2}); }, 0, 0, 270,
         {0.2, 0.05}, {0.5, 0.95}, black},
        {"a colour of three numbers", [](t_dictionary *d) { put(d, "color1", {1, 0.5, 0.25}); },
         0, 0, 270, {0.5, 0.05}, {0.5, 0.95}, {1, 0.5, 0.25, 1}},
        {"a colour of one number", [](t_dictionary *d) { put(d, "color1", {0.5}); }, 0, 0, 270,
         {0.5, 0.05}, {0.5, 0.95}, {0.5, 0, 0, 1}},
        {"a colour of no numbers",
         [](t_dictionary *d) { dictionary_appendatoms(d, gensym("color1"), 0, nullptr); }, 0, 0,
         270, {0.5, 0.05}, {0.5, 0.95}, {0, 0, 0, 1}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A row without a function passes null to the decoder, which must still fill in the
        // defaults.
        Dict d(c.fill ? dictionary_new() : nullptr);
        if (c.fill) c.fill(d.get());
        t_jfill fill;
        object_fill_fromdictionary(d.get(), &fill);
        EXPECT_EQ(c.gradient, fill.gradient);
        EXPECT_EQ(c.points, fill.points);
        EXPECT_NEAR(c.angle, fill.angle, 1e-9);
        EXPECT_NEAR(c.pt1.x, fill.pt1.x, 1e-9);
        EXPECT_NEAR(c.pt1.y, fill.pt1.y, 1e-9);
        EXPECT_NEAR(c.pt2.x, fill.pt2.x, 1e-9);
        EXPECT_NEAR(c.pt2.y, fill.pt2.y, 1e-9);
        EXPECT_EQ(c.color1.red, fill.color1.red);
        EXPECT_EQ(c.color1.green, fill.color1.green);
        EXPECT_EQ(c.color1.blue, fill.color1.blue);
        EXPECT_EQ(c.color1.alpha, fill.color1.alpha);
        EXPECT_EQ(1.0, fill.color.alpha);
        EXPECT_EQ(1.0, fill.color2.alpha);
        EXPECT_EQ(0.5, fill.proportion);
        EXPECT_EQ(0.0, fill.autogradient);
    }
}


// The key order is part of what is checked. Keys already in the dictionary keep their places, so
// extra and angle come first, and new keys follow in the encoder's own order. The angle is written
// even when points are given, and pt1 and pt2 only when points is set.
TEST(Jfill, EncodingWritesFloatsInOrderAndPointsOnlyWhenGiven)
{
    t_jfill fill = gradient_fill();
    fill.angle = 45;
    fill.proportion = 0.25;
    fill.autogradient = 0.5;
    Dict angled(dictionary_new());
    dictionary_appendlong(angled.get(), gensym("extra"), 7);
    dictionary_appendlong(angled.get(), gensym("angle"), 1);  // replaced in its place
    ASSERT_EQ(ZOL_ERR_NONE, object_fill_todictionary(&fill, angled.get()));
    EXPECT_EQ((std::vector<std::string>{"extra", "angle", "type", "color", "color1", "color2",
                                        "proportion", "autogradient"}),
              dictionary_keys_of(angled.get()));
    t_atom a;
    dictionary_getatom(angled.get(), gensym("angle"), &a);
    // The entry was the integer 1 before, so this shows that its type is replaced along with its
    // value.
    EXPECT_EQ(atomtype_float, atom_gettype(&a));
    EXPECT_EQ(45.0, atom_getfloat(&a));
    fill.points = 1;
    fill.pt1 = {0.1, 0.2};
    fill.pt2 = {0.9, 0.8};
    Dict pointed(dictionary_new());
    object_fill_todictionary(&fill, pointed.get());
    EXPECT_EQ((std::vector<std::string>{"type", "color", "color1", "color2", "angle", "proportion",
                                        "autogradient", "pt1", "pt2"}),
              dictionary_keys_of(pointed.get()));
    t_jfill back;
    object_fill_fromdictionary(pointed.get(), &back);
    EXPECT_EQ(1, back.gradient);
    EXPECT_EQ(1, back.points);
    EXPECT_NEAR(0.9, back.pt2.x, 1e-12);
    EXPECT_EQ(0.25, back.proportion);
    EXPECT_EQ(0.5, back.autogradient);
    EXPECT_EQ(fill.color2.blue, back.color2.blue);
    EXPECT_EQ(ZOL_ERR_INVALID_PTR, object_fill_todictionary(nullptr, pointed.get()));
}

// An object whose attribute "fill" holds a dictionary (or nothing), painted into a surface.
struct Holder {
    // The object header comes first, because object_alloc's result is cast to Holder and this
    // member's address is what the attribute calls receive.
    t_object ob;
    // Borrowed: in Painted the dictionary belongs to the Dict beside the holder. The attribute
    // reads this pointer through its offset, so setting it to null is how a test takes the fill
    // away.
    t_object *fill;
};

t_class *holder_class()
{
    // The static makes the class once, on the first call, and later holders share it.
    static t_class *c = test_class_new("jfill_test_holder", sizeof(Holder), [](t_class *k) {
        class_addattr(k, attr_offset_new("fill", gensym("object"), 0, nullptr, nullptr,
                                         static_cast<int32_t>(offsetof(Holder, fill))));
    });
    return c;
}

// Everything needed to paint one fill attribute: the object, its dictionary, an image surface and
// a context on it. Tests write to the dictionary after construction, and since the holder points
// at that same dictionary, later edits reach the next paint.
struct Painted {
    Holder *holder = nullptr;
    Dict fill{dictionary_new()};
    t_jsurface *surface = nullptr;
    t_jgraphics *g = nullptr;
    Painted(int32_t width, int32_t height)
    {
        holder = static_cast<Holder *>(object_alloc(holder_class()));
        holder->fill = reinterpret_cast<t_object *>(fill.get());
        surface = jgraphics_image_surface_create(0, width, height);
        g = jgraphics_create(surface);
    }
    ~Painted()
    {
        // The context goes before the surface it draws on. The holder is freed here too, while its
        // dictionary is still alive, because the fill member is released only after this body has
        // run.
        jgraphics_destroy(g);
        jgraphics_surface_destroy(surface);
        object_free(holder);
    }
    // A copy would hold the same raw pointers and free them a second time.
    Painted(const Painted &) = delete;
    Painted &operator=(const Painted &) = delete;
    void fillrect(double x, double y, double w, double h)
    {
        const t_rect r = {x, y, w, h};
        jgraphics_attr_fillrect(&holder->ob, g, gensym("fill"), &r);
    }
    juce::Colour at(int x, int y)
    {
        // Reads the pixel as four components and packs them, so that tests compare toolkit colours
        // at 8 bits each.
        double rgba[4] = {};
        jgraphics_image_surface_get_pixel(surface, x, y, rgba);
        return juce::Colour(jrgba_to_pixel(rgba[0], rgba[1], rgba[2], rgba[3]));
    }
};

void red_to_blue(t_dictionary *d, double angle)
{
    dictionary_appendsym(d, gensym("type"), gensym("gradient"));
    put(d, "color1", {1, 0, 0, 1});
    put(d, "color2", {0, 0, 1, 1});
    dictionary_appendfloat(d, gensym("angle"), angle);
}

// Within a step or two of 8-bit rounding.
::testing::AssertionResult near(juce::Colour want, juce::Colour got, int tolerance = 2)
{
    // The byte values are promoted to int before subtracting, so a difference can be negative and
    // abs works as meant. A tolerance of 0 asks for an exact match.
    const int diffs[] = {want.getRed() - got.getRed(), want.getGreen() - got.getGreen(),
                         want.getBlue() - got.getBlue(), want.getAlpha() - got.getAlpha()};
    for (int d : diffs)
        if (std::abs(d) > tolerance)
            return ::testing::AssertionFailure() << "want " << want.toDisplayString(true)
                                                 << ", got " << got.toDisplayString(true);
    return ::testing::AssertionSuccess();
}

// The stop is seen here through pixels. Column 25 of 101 is about a quarter along and column 50
// the middle. For proportion 0.25, column 63 is about 0.63 along, and (0.63 - 0.25) / 0.75 is
// about 0.5, half way from the middle colour to blue. At 1.7 the stop sits at the very end, behind
// blue, so the ramp before it keeps its colours.
TEST(Jfill, ProportionMovesTheMiddleColourOnThePaintedRamp)
{
    const juce::Colour red(0xFFFF0000u), blue(0xFF0000FFu);
    const juce::Colour middle = red.interpolatedWith(blue, 0.5f);
    struct Case {
        const char *name;
        double proportion;
        int x;              // a column of the 101-pixel ramp (angle 0: left to right)
        juce::Colour want;
    };
    const Case cases[] = {
        {"0.5: the middle in the middle", 0.5, 50, middle},
        {"0.5 adds no stop: a quarter is a quarter", 0.5, 25, red.interpolatedWith(blue, 0.25f)},
        {"0.25: the middle at a quarter", 0.25, 25, middle},
        {"0.25: beyond it towards blue", 0.25, 63, middle.interpolatedWith(blue, 0.5f)},
        {"1.7 clamps to the end: a quarter as without", 1.7, 25,
         red.interpolatedWith(blue, 0.25f)},
        {"-1 clamps to the start: the middle replaces red", -1, 0, middle},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Painted p(101, 4);
        red_to_blue(p.fill.get(), 0);
        dictionary_appendfloat(p.fill.get(), gensym("proportion"), c.proportion);
        p.fillrect(0, 0, 101, 4);
        EXPECT_TRUE(near(c.want, p.at(c.x, 2)));
    }
}

// The far end is color1 with red, green and blue times 0.8: 1, 0.5, 0 becomes 0.8, 0.4, 0, and
// alpha stays 1. The second color2 is transparent white, so any use of its colour or its alpha
// would show in column 100.
TEST(Jfill, AutogradientDarkensColor1WhateverColor2Holds)
{
    for (const std::initializer_list<double> &second :
         {std::initializer_list<double>{0, 1, 0, 1}, std::initializer_list<double>{1, 1, 1, 0}}) {
        Painted p(101, 4);
        dictionary_appendsym(p.fill.get(), gensym("type"), gensym("gradient"));
        put(p.fill.get(), "color1", {1, 0.5, 0, 1});
        put(p.fill.get(), "color2", second);
        dictionary_appendfloat(p.fill.get(), gensym("angle"), 0);
        dictionary_appendfloat(p.fill.get(), gensym("autogradient"), 0.8);
        p.fillrect(0, 0, 101, 4);
        EXPECT_TRUE(near(juce::Colour::fromFloatRGBA(0.8f, 0.4f, 0.0f, 1.0f), p.at(100, 2)));
        EXPECT_TRUE(near(juce::Colour::fromFloatRGBA(1.0f, 0.5f, 0.0f, 1.0f), p.at(0, 2)));
    }
}

TEST(Jfill, AnAngleFillReachesTheEdgesWhereItsDecodedPointsDoNot)
{
    // Angle 270 paints from the top edge to the bottom one; the same fill given by its decoded
    // points (5 % inside) stays pure red over its top rows.
    Painted angled(4, 100), pointed(4, 100);
    red_to_blue(angled.fill.get(), 270);
    red_to_blue(pointed.fill.get(), 270);
    t_jfill decoded;
    object_fill_fromdictionary(angled.fill.get(), &decoded);
    // Giving both points switches this fill from its angle to its points, although the angle entry
    // is still there.
    put(pointed.fill.get(), "pt1", {decoded.pt1.x, decoded.pt1.y});
    put(pointed.fill.get(), "pt2", {decoded.pt2.x, decoded.pt2.y});
    angled.fillrect(0, 0, 4, 100);
    pointed.fillrect(0, 0, 4, 100);
    const juce::Colour red(0xFFFF0000u), blue(0xFF0000FFu);
    // Row 3 has its centre at 3.5 of 100, hence 0.035, and row 96 is as far from the other end.
    // The pointed ramp runs only from y = 5 to y = 95, so both rows lie outside it and must match
    // exactly.
    EXPECT_TRUE(near(red.interpolatedWith(blue, 0.035f), angled.at(2, 3), 3));
    EXPECT_TRUE(near(red, pointed.at(2, 3), 0));
    EXPECT_TRUE(near(blue.interpolatedWith(red, 0.035f), angled.at(2, 96), 3));
    EXPECT_TRUE(near(blue, pointed.at(2, 96), 0));
    EXPECT_TRUE(near(red.interpolatedWith(blue, 0.5f), angled.at(2, 50), 3));
}

TEST(Jfill, FillrectPaintsAtTheRectanglesPlaceAndTranslatesBack)
{
    Painted p(100, 60);
    red_to_blue(p.fill.get(), 0);
    // 41 columns from x = 20 cover 20 to 60. One column is 1/41 of the ramp, about 6 steps of 255,
    // which is why the end columns get wider tolerances than usual.
    p.fillrect(20, 30, 41, 10);
    EXPECT_TRUE(near(juce::Colour(0xFFFF0000u), p.at(20, 35), 4));
    EXPECT_TRUE(near(juce::Colour(0xFF0000FFu), p.at(60, 35), 8));  // its last column
    EXPECT_EQ(0, p.at(19, 35).getAlpha());  // left of it: untouched
    EXPECT_EQ(0, p.at(40, 29).getAlpha());  // above it
    // The path is left empty and the origin where it was: a fill now paints nothing, and a
    // fast rectangle at 0, 0 lands at 0, 0.
    jgraphics_fill(p.g);
    EXPECT_EQ(0, p.at(40, 50).getAlpha());
    jgraphics_set_source_rgba(p.g, 0, 1, 0, 1);
    jgraphics_rectangle_fill_fast(p.g, 0, 0, 2, 2);
    EXPECT_TRUE(near(juce::Colour(0xFF00FF00u), p.at(1, 1), 0));
    // A plain fill leaves the path as it was.
    dictionary_appendsym(p.fill.get(), gensym("type"), gensym("color"));
    put(p.fill.get(), "color", {0, 1, 0, 1});
    // This rectangle is still waiting in the path while the plain fill paints elsewhere. Were the
    // path cleared by that, the jgraphics_fill below would leave 85, 5 untouched.
    jgraphics_rectangle(p.g, 80, 0, 10, 10);
    p.fillrect(0, 45, 10, 10);
    EXPECT_TRUE(near(juce::Colour(0xFF00FF00u), p.at(5, 50), 0));
    jgraphics_fill(p.g);
    EXPECT_TRUE(near(juce::Colour(0xFF00FF00u), p.at(85, 5), 0));
}

TEST(Jfill, SetfillUsesOnlyTheRectanglesSize)
{
    // The rectangle's x and y are not added: the ramp starts at the context's origin.
    Painted p(100, 4);
    red_to_blue(p.fill.get(), 0);
    // Only the width of 50 counts, so the ramp runs from x = 0 to 50 and column 60 is past its
    // end. Had x = 50 been added, the ramp would run from 50 to 100 and column 60 would still be
    // mostly red.
    const t_rect r = {50, 0, 50, 4};
    t_jpattern *pattern = jgraphics_attr_setfill(&p.holder->ob, p.g, gensym("fill"), &r);
    ASSERT_NE(nullptr, pattern);
    jgraphics_rectangle(p.g, 0, 0, 100, 4);
    jgraphics_fill(p.g);
    jgraphics_pattern_destroy(pattern);
    EXPECT_TRUE(near(juce::Colour(0xFFFF0000u), p.at(0, 2)));
    EXPECT_TRUE(near(juce::Colour(0xFF0000FFu), p.at(60, 2)));  // past x = 50: the end colour
}

TEST(Jfill, AnAttributeWithoutAFillPaintsOpaqueBlack)
{
    Painted p(10, 10);
    p.holder->fill = nullptr;
    // Green is set first so that the black found below can only come from the fill call, not from
    // the source colour left in the context.
    jgraphics_set_source_rgba(p.g, 0, 1, 0, 1);
    p.fillrect(0, 0, 10, 10);
    EXPECT_TRUE(near(juce::Colour(0xFF000000u), p.at(5, 5), 0));
    // A name the object has no attribute for changes nothing.
    jgraphics_set_source_rgba(p.g, 0, 1, 0, 1);
    // The black is still there from the paint before. Had the unknown name painted with the
    // current source, the pixel would be green.
    const t_rect r = {0, 0, 10, 10};
    jgraphics_attr_fillrect(&p.holder->ob, p.g, gensym("nosuchfill"), &r);
    EXPECT_TRUE(near(juce::Colour(0xFF000000u), p.at(5, 5), 0));
}

// The order in which transforms apply is fixed and does not follow the dictionary: withalpha is
// put in first in two rows, yet the wanted alpha is the one it names, so it applies last.
TEST(Jfill, TransformsApplyInTheirOrderAndLeaveTheStoredFill)
{
    struct Case {
        const char *name;
        std::function<void(t_dictionary *)> transforms;
        t_jrgba want;
    };
    const t_jrgba red = {1, 0, 0, 1};
    // The wanted colours come from the exported colour functions, so the test pins which
    // transforms run and in what order, not their arithmetic.
    const t_jrgba darker = jgraphics_jrgba_darker(&red, 1.0);
    const t_jrgba grey = {0.5, 0.5, 0.5, 1};
    const t_jrgba overlaid = [&] {
        t_jrgba over = {0, 0, 1, 0.5};
        return jgraphics_jrgba_overlay(&red, &over);
    }();
    const Case cases[] = {
        {"darker, then alpha",
         [](t_dictionary *t) {
             dictionary_appendfloat(t, gensym("withalpha"), 0.5);
             dictionary_appendfloat(t, gensym("darker"), 1.0);
         },
         {darker.red, darker.green, darker.blue, 0.5}},
        {"overlay, then alpha (the overlay's own alpha does not stay)",
         [](t_dictionary *t) {
             dictionary_appendfloat(t, gensym("withalpha"), 0.25);
             put(t, "overlay", {0, 0, 1, 0.5});
         },
         {overlaid.red, overlaid.green, overlaid.blue, 0.25}},
        {"interpolated by the proportion",
         [](t_dictionary *t) {
             put(t, "interpolated", {0, 0, 0});  // alpha completes as 1
             dictionary_appendfloat(t, gensym("proportion"), 0.5);
         },
         [] {
             t_jrgba from = {1, 0, 0, 1}, to = {0, 0, 0, 1};
             return jgraphics_jrgba_interpolate(&from, &to, 0.5);
         }()},
        {"contrastwith a colour of one number",
         [](t_dictionary *t) { put(t, "contrastwith", {0.5}); },
         [] {
             // The single number 0.5 is expected to complete to 0.5, 0, 0 with alpha 1, as short
             // colours do in a fill dictionary.
             t_jrgba from = {1, 0, 0, 1}, with = {0.5, 0, 0, 1};
             return jgraphics_jrgba_contrastwith(&from, &with);
         }()},
        {"none", [](t_dictionary *) {}, red},
    };
    (void)grey;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Painted p(4, 4);
        dictionary_appendsym(p.fill.get(), gensym("type"), gensym("color"));
        put(p.fill.get(), "color", {1, 0, 0, 1});
        Dict transforms(dictionary_new());
        c.transforms(transforms.get());
        const t_rect r = {0, 0, 4, 4};
        EXPECT_EQ(nullptr, jgraphics_attr_setfill_transformed(&p.holder->ob, p.g, gensym("fill"),
                                                              &r, transforms.get()));
        EXPECT_EQ(jrgba_to_pixel(c.want.red, c.want.green, c.want.blue, c.want.alpha),
                  p.g->state->source_colour);
        // Decoding the object's dictionary again shows that the transforms worked on a copy: red
        // and alpha are both still 1.
        t_jfill stored;
        object_fill_fromdictionary(p.fill.get(), &stored);
        EXPECT_EQ(1.0, stored.color.red);
        EXPECT_EQ(1.0, stored.color.alpha);
    }
    // A gradient's two colours both change.
    Painted p(101, 4);
    red_to_blue(p.fill.get(), 0);
    Dict transforms(dictionary_new());
    dictionary_appendfloat(transforms.get(), gensym("withalpha"), 0.5);
    const t_rect r = {0, 0, 101, 4};
    t_jpattern *pattern = jgraphics_attr_setfill_transformed(&p.holder->ob, p.g, gensym("fill"),
                                                             &r, transforms.get());
    ASSERT_NE(nullptr, pattern);
    const juce::ColourGradient &gr = *jpattern_gradient_of(pattern);
    // 0.5 * 255 is 127.5, which goes up to 0x80. The fill has the default proportion of 0.5, which
    // adds no stop, so indices 0 and 1 are the two ends.
    EXPECT_EQ(0x80u, gr.getColour(0).getAlpha());
    EXPECT_EQ(0x80u, gr.getColour(1).getAlpha());
    jgraphics_pattern_destroy(pattern);
}

TEST(Jfill, TheColourAtAPositionIsTheTwoStopRampAtEightBits)
{
    t_jfill fill = gradient_fill();
    fill.proportion = 0.1;     // plays no part
    fill.autogradient = 0.5;   // nor this
    struct Case {
        double position;
        uint32_t want;
    };
    const juce::Colour red(0xFFFF0000u), blue(0xFF0000FFu);
    // Positions outside 0 to 1 take the nearer end. If the proportion of 0.1 counted, 0.25 would
    // already be past the middle colour, and with autogradient the far end would be dark red
    // instead of blue.
    const Case cases[] = {
        {-1, 0xFFFF0000u},
        {0, 0xFFFF0000u},
        {0.25, red.interpolatedWith(blue, 0.25f).getARGB()},
        {0.5, red.interpolatedWith(blue, 0.5f).getARGB()},
        {1, 0xFF0000FFu},
        {2, 0xFF0000FFu},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.position);
        t_jrgba got{};
        jfill_getcolor_atposition(&fill, c.position, &got);
        EXPECT_EQ(c.want, jrgba_to_pixel(got.red, got.green, got.blue, got.alpha));
    }
}

}  // namespace jfill_test
}  // namespace
