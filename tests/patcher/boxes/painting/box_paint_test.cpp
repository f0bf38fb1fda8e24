// SPDX-License-Identifier: GPL-3.0-or-later
/* What the stock boxes paint: the object box's background and margin bars (a placeholder's in
   the theme's "object_bogus_color", a box without a colour of its own in the style's accent)
   and its text in the style chain's colour until one is set on it, the hatched frame and
   fitted label of a missing user-interface class, and the triangle and number of the inlet and
   outlet boxes. Boxes paint into an image through the recording view, and the test reads the
   pixels. */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "graphics/colors/defaultstyle_internal.h"
#include "kernel/object/hooks/view_hooks.h"
#include "patcher/boxes/box_fixture.h"
#include "patcher/boxes/painting/jbox_paint_internal.h"
#include "patcher/boxes/objectbox/newobj_internal.h"
#include "support/style_chain.h"
#include "zol_fontinfo.h"
#include "zol_jgraphics.h"
#include "zol_sysmem.h"

namespace {
namespace box_paint_test {

namespace {

using namespace box_fixture;

struct Rgba {
    double r, g, b, a;
};

bool near(const Rgba &got, const double *want, double alpha, double tolerance = 0.02)
{
    return std::abs(got.r - want[0]) < tolerance && std::abs(got.g - want[1]) < tolerance &&
           std::abs(got.b - want[2]) < tolerance && std::abs(got.a - alpha) < tolerance;
}

/* A surface the size of a box and a view that paints into it. */
class Canvas {
public:
    Canvas(t_object *patcher, int width, int height)
        : surface(jgraphics_image_surface_create(0, width, height)),
          graphics(jgraphics_create(surface)), view(patcher)
    {
        view.setGraphics(graphics);
    }
    ~Canvas()
    {
        view.setGraphics(nullptr);
        jgraphics_destroy(graphics);
        jgraphics_surface_destroy(surface);
    }
    Canvas(const Canvas &) = delete;
    Canvas &operator=(const Canvas &) = delete;
    void paint(t_object *box) { object_method(box, gensym("paint"), view.object()); }
    Rgba at(int x, int y) const
    {
        double rgba[4] = {-1, -1, -1, -1};
        jgraphics_image_surface_get_pixel(surface, x, y, rgba);
        return {rgba[0], rgba[1], rgba[2], rgba[3]};
    }
    int count(int x0, int y0, int x1, int y1, const std::function<bool(const Rgba &)> &match) const
    {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if (match(at(x, y))) ++n;
        return n;
    }
    t_jsurface *surface;
    t_jgraphics *graphics;
    RecordingView view;
};

class BoxPaint : public PatcherTest {
public:
    void SetUp() override
    {
        PatcherTest::SetUp();
        box_classes();
        p = patcher();
    }
    t_object *p = nullptr;
};

const double red[4] = {1.0, 0.0, 0.0, 1.0};
const double blue[4] = {0.0, 0.0, 1.0, 1.0};
const double green[4] = {0.0, 1.0, 0.0, 1.0};
const double white[4] = {1.0, 1.0, 1.0, 1.0};

TEST_F(BoxPaint, ObjectBoxFillsItsBackgroundAndMarginBars)
{
    struct Case {
        const char *text;
        t_atom_long tall;
        int bar;  // rows of each bar
    };
    const Case cases[] = {
        {"zptest a", 0, 4},
        {"zptest a", 1, 5},  // a margin of 6 paints a bar of 5
        {"zol_no_such_class_to_paint", 0, 4},
    };
    t_jcolor *bogus = jcolor_lookup(gensym("object_bogus_color"));
    ASSERT_NE(nullptr, bogus);
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.text) + " tall " + std::to_string(c.tall));
        object_attr_setlong(p, gensym("tallnewobj"), c.tall);
        t_object *box = make_box(p, c.text);
        ASSERT_NE(nullptr, box);
        set_numbers(box, "patching_rect", {0, 0, 60, 30});
        set_numbers(box, "color", {red[0], red[1], red[2], red[3]});
        set_numbers(box, "bgcolor", {blue[0], blue[1], blue[2], blue[3]});
        Canvas canvas(p, 60, 30);
        canvas.paint(box);
        const bool placeholder = reinterpret_cast<t_jbox *>(box)->b_placeholder != 0;
        const double *fill = placeholder ? bogus->oncolor : blue;
        const double *bars = placeholder ? bogus->offcolor : red;
        EXPECT_TRUE(near(canvas.at(30, 15), fill, 1.0));
        EXPECT_TRUE(near(canvas.at(30, c.bar - 1), bars, 1.0));
        EXPECT_TRUE(near(canvas.at(30, c.bar), fill, 1.0));
        EXPECT_TRUE(near(canvas.at(30, 30 - c.bar), bars, 1.0));
        EXPECT_TRUE(near(canvas.at(30, 29 - c.bar), fill, 1.0));
    }
}

TEST_F(BoxPaint, SingleColouredBogusThemeKeepsTheBoxsBars)
{
    t_jcolor *bogus = jcolor_lookup(gensym("object_bogus_color"));
    ASSERT_NE(nullptr, bogus);
    const t_jcolor kept = *bogus;
    bogus->single = 1;
    std::memcpy(bogus->offcolor, bogus->oncolor, sizeof bogus->offcolor);
    t_object *box = make_box(p, "zol_missing_single");
    set_numbers(box, "patching_rect", {0, 0, 60, 30});
    set_numbers(box, "color", {red[0], red[1], red[2], red[3]});
    Canvas canvas(p, 60, 30);
    canvas.paint(box);
    EXPECT_TRUE(near(canvas.at(30, 1), red, 1.0));
    EXPECT_TRUE(near(canvas.at(30, 15), bogus->oncolor, 1.0));
    *bogus = kept;
}

// A box that never had a colour of its own paints its bars in the style chain's accent (the
// theme's, or its patcher's own) and writes no colour; one set on the box is its own, kept
// and written. What the bars show is what "color" reads.
TEST_F(BoxPaint, BarsOfABoxWithoutAColourOfItsOwnFollowTheStyle)
{
    const double dark_accent[4] = {60 / 255.0, 62 / 255.0, 66 / 255.0, 1.0};
    const double patcher_accent[4] = {0.5, 0.25, 0.0, 1.0};
    struct Case {
        const char *name;
        const double *theme;       // the default style's accent, or null for the built-in one
        const double *of_patcher;  // the patcher's own accent, or null
        const double *of_box;      // the box's own colour, or null
        const double *bars;        // what the bars show; null: the built-in accent
    };
    const Case cases[] = {
        {"built-in style", nullptr, nullptr, nullptr, nullptr},
        {"dark theme", dark_accent, nullptr, nullptr, dark_accent},
        {"patcher's own accent", dark_accent, patcher_accent, nullptr, patcher_accent},
        {"box's own colour", dark_accent, patcher_accent, red, red},
        {"box's own white", dark_accent, nullptr, white, white},
    };
    const double built_in[4] = {125 / 255.0, 127 / 255.0, 132 / 255.0, 1.0};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<style_chain::ThemedKey> theme(
            c.theme ? new style_chain::ThemedKey("accentcolor", c.theme) : nullptr);
        t_object *q = patcher();
        if (c.of_patcher)
            set_numbers(q, "accentcolor",
                        {c.of_patcher[0], c.of_patcher[1], c.of_patcher[2], c.of_patcher[3]});
        t_object *box = make_box(q, "zptest bars");
        ASSERT_NE(nullptr, box);
        set_numbers(box, "patching_rect", {0, 0, 60, 30});
        if (c.of_box) set_numbers(box, "color", {c.of_box[0], c.of_box[1], c.of_box[2], 1.0});
        Canvas canvas(q, 60, 30);
        canvas.paint(box);
        const double *bars = c.bars ? c.bars : built_in;
        EXPECT_TRUE(near(canvas.at(30, 1), bars, 1.0));
        EXPECT_TRUE(near(canvas.at(30, 28), bars, 1.0));
        double color[4] = {-1, -1, -1, -1};
        ASSERT_EQ(4, object_attr_getdouble_array(box, gensym("color"), 4, color));
        EXPECT_TRUE(near({color[0], color[1], color[2], color[3]}, bars, 1.0))
            << color[0] << " " << color[1] << " " << color[2] << " " << color[3];
        EXPECT_EQ(c.of_box != nullptr,
                  dictionary_hasentry(saved_entry(box).get(), gensym("color")) != 0);
        EXPECT_EQ(c.of_box == nullptr, jbox_isdefaultattribute(box, gensym("color")) != 0);
    }
}

// A document saved when every box wrote its colour keeps that colour as the box's own: it
// looks as it did and is written back as it was read.
TEST_F(BoxPaint, AColourReadFromAFileStaysTheBoxsOwn)
{
    const double dark_accent[4] = {60 / 255.0, 62 / 255.0, 66 / 255.0, 1.0};
    style_chain::ThemedKey theme("accentcolor", dark_accent);
    t_object *loaded = from_text(R"({"patcher":{"appversion":{"modernui":1},"rect":[0,0,200,200],)"
                                 R"("boxes":[{"box":{"id":"obj-1","zolclass":"newobj",)"
                                 R"("text":"zptest old","patching_rect":[0,0,60,30],)"
                                 R"("color":[1.0,1.0,1.0,1.0]}}]}})");
    ASSERT_NE(nullptr, loaded);
    std::vector<t_object *> all = boxes_of(loaded);
    ASSERT_EQ(1u, all.size());
    Canvas canvas(loaded, 60, 30);
    canvas.paint(all[0]);
    EXPECT_TRUE(near(canvas.at(30, 1), white, 1.0));
    Dict d = saved_entry(all[0]);
    int32_t ac = 0;
    t_atom *av = nullptr;
    ASSERT_EQ(ZOL_ERR_NONE, dictionary_getatoms(d.get(), gensym("color"), &ac, &av));
    ASSERT_EQ(4, ac);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(1.0, atom_getfloat(&av[i]));
}

std::vector<double> textcolour_of(t_object *box)
{
    double rgba[4] = {-1, -1, -1, -1};
    object_attr_getdouble_array(box, gensym("textcolor"), 4, rgba);
    return {rgba[0], rgba[1], rgba[2], rgba[3]};
}

// An object box's text colour comes from the style chain under "textcolor_inverse", innermost
// first: the patcher's own value, the patcher's style, the theme's default style. One set on
// the box is its own from then on, even when it equals the chain's: only that one is saved.
// What the box reads is what its field draws once the box painted.
TEST_F(BoxPaint, TextColourFollowsTheStyleChainUntilSetOnTheBox)
{
    using style_chain::ThemedKey;
    const double theme[4] = {0.9, 0.8, 0.1, 1.0};
    const double of_patcher[4] = {0.1, 0.5, 0.9, 1.0};
    const double of_style[4] = {0.3, 0.7, 0.3, 1.0};
    const double own[4] = {0.6, 0.1, 0.1, 1.0};
    const double light[4] = {235 / 255.0, 234 / 255.0, 238 / 255.0, 1.0};
    struct Case {
        const char *name;
        const double *theme;       // the default style's value, or null for the built-in one
        const double *style;       // the patcher's style's value, or null for no style
        const double *of_patcher;  // the patcher's own value, or null
        const double *of_box;      // set on the box, or null
        const double *want;
    };
    const Case cases[] = {
        {"built-in style", nullptr, nullptr, nullptr, nullptr, light},
        {"theme", theme, nullptr, nullptr, nullptr, theme},
        {"patcher style", theme, of_style, nullptr, nullptr, of_style},
        {"patcher's own", theme, of_style, of_patcher, nullptr, of_patcher},
        {"its own", theme, of_style, of_patcher, own, own},
        {"its own, equal to the style's", nullptr, nullptr, nullptr, light, light},
    };
    const char *key = "textcolor_inverse";
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<ThemedKey> themed(c.theme ? new ThemedKey(key, c.theme) : nullptr);
        t_object *q = patcher();
        if (c.style) style_chain::give_patcher_style(q, "zppaper", key, c.style);
        if (c.of_patcher)
            set_numbers(q, key, {c.of_patcher[0], c.of_patcher[1], c.of_patcher[2], 1.0});
        t_object *box = make_box(q, "zptest ink");
        ASSERT_NE(nullptr, box);
        set_numbers(box, "patching_rect", {0, 0, 60, 30});
        if (c.of_box) set_numbers(box, "textcolor", {c.of_box[0], c.of_box[1], c.of_box[2], 1.0});
        const std::vector<double> got = textcolour_of(box);
        EXPECT_TRUE(near({got[0], got[1], got[2], got[3]}, c.want, 1.0, 1e-6))
            << got[0] << " " << got[1] << " " << got[2];
        Canvas canvas(q, 60, 30);
        canvas.paint(box);
        double drawn[4] = {-1, -1, -1, -1};
        object_attr_getdouble_array(jbox_get_textfield(box), gensym("textcolor"), 4, drawn);
        EXPECT_TRUE(near({drawn[0], drawn[1], drawn[2], drawn[3]}, c.want, 1.0, 1e-6))
            << drawn[0] << " " << drawn[1] << " " << drawn[2];
        EXPECT_EQ(c.of_box != nullptr,
                  dictionary_hasentry(saved_entry(box).get(), gensym("textcolor")) != 0);
        EXPECT_EQ(c.of_box == nullptr, jbox_isdefaultattribute(box, gensym("textcolor")) != 0);
    }
}

// A text colour a file gives an object box is the box's own: shown and written back as it was
// read, whatever the style says.
TEST_F(BoxPaint, ATextColourReadFromAFileIsWrittenBackAsRead)
{
    const double theme[4] = {0.9, 0.8, 0.1, 1.0};
    style_chain::ThemedKey inverse("textcolor_inverse", theme);
    t_object *loaded = from_text(R"({"patcher":{"appversion":{"modernui":1},"rect":[0,0,200,200],)"
                                 R"("boxes":[{"box":{"id":"obj-1","zolclass":"newobj",)"
                                 R"("text":"zptest old","patching_rect":[0,0,60,30],)"
                                 R"("textcolor":[0.2,0.4,0.6,0.8]}}]}})");
    ASSERT_NE(nullptr, loaded);
    std::vector<t_object *> all = boxes_of(loaded);
    ASSERT_EQ(1u, all.size());
    EXPECT_EQ((std::vector<double>{0.2, 0.4, 0.6, 0.8}), textcolour_of(all[0]));
    Dict d = saved_entry(all[0]);
    int32_t ac = 0;
    t_atom *av = nullptr;
    ASSERT_EQ(ZOL_ERR_NONE, dictionary_getatoms(d.get(), gensym("textcolor"), &ac, &av));
    ASSERT_EQ(4, ac);
    const double want[4] = {0.2, 0.4, 0.6, 0.8};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(want[i], atom_getfloat(&av[i]));
}

TEST_F(BoxPaint, NewBoxTakesTheDefaultBackground)
{
    t_object *box = make_box(p, "zptest d");
    double rgba[4] = {-1, -1, -1, -1};
    ASSERT_EQ(4, object_attr_getdouble_array(box, gensym("bgcolor"), 4, rgba));
    EXPECT_EQ(1.0, rgba[3]);
    // At its default the colour is not written.
    EXPECT_FALSE(dictionary_hasentry(saved_entry(box).get(), gensym("bgcolor")));
}

// The default is read once for many boxes: a changed default reaches the next box set to it.
TEST_F(BoxPaint, BoxSetUpAfterTheDefaultChangedTakesTheNewOne)
{
    t_object *attribute = class_attr_get(newobj_getclass(), gensym("bgcolor"));
    ASSERT_NE(nullptr, attribute);
    t_symbol *const default_value = gensym("default");
    int32_t kept_count = 0;
    t_atom *kept = nullptr;
    ASSERT_EQ(ZOL_ERR_NONE, object_attr_getvalueof(attribute, default_value, &kept_count, &kept));
    ASSERT_EQ(4, kept_count);
    t_object *box = make_box(p, "zptest default");  // the present default is known now
    const double changed[4] = {0.5, 0.25, 0.125, 1.0};
    t_atom atoms[4];
    for (int i = 0; i < 4; ++i) atom_setfloat(&atoms[i], changed[i]);
    ASSERT_EQ(ZOL_ERR_NONE, object_attr_setvalueof(attribute, default_value, 4, atoms));
    newobj_paint_init(reinterpret_cast<t_jbox *>(box));
    double rgba[4] = {-1, -1, -1, -1};
    ASSERT_EQ(4, object_attr_getdouble_array(box, gensym("bgcolor"), 4, rgba));
    ASSERT_EQ(ZOL_ERR_NONE, object_attr_setvalueof(attribute, default_value, kept_count, kept));
    for (int i = 0; i < 4; ++i) EXPECT_EQ(changed[i], rgba[i]);
    newobj_paint_init(reinterpret_cast<t_jbox *>(box));
    ASSERT_EQ(4, object_attr_getdouble_array(box, gensym("bgcolor"), 4, rgba));
    for (int i = 0; i < 4; ++i) EXPECT_EQ(atom_getfloat(&kept[i]), rgba[i]);
    sysmem_freeptr(kept);
}

TEST_F(BoxPaint, PresentationViewPaintsThePresentationRectangle)
{
    t_object *box = make_box(p, "zptest pr");
    set_numbers(box, "patching_rect", {0, 0, 60, 30});
    set_numbers(box, "presentation_rect", {0, 0, 20, 30});
    set_numbers(box, "bgcolor", {blue[0], blue[1], blue[2], blue[3]});
    Canvas canvas(p, 60, 30);
    canvas.view.setPresentation(true);
    canvas.paint(box);
    EXPECT_TRUE(near(canvas.at(10, 15), blue, 1.0));
    EXPECT_EQ(0.0, canvas.at(40, 15).a);
}

TEST_F(BoxPaint, ViewThatDrawsNothingGetsNothing)
{
    t_object *box = make_box(p, "zptest none");
    Canvas canvas(p, 50, 20);
    canvas.view.setGraphics(nullptr);
    canvas.paint(box);
    EXPECT_EQ(0, canvas.count(0, 0, 50, 20, [](const Rgba &c) { return c.a > 0.0; }));
}

bool label_fits(const char *text, double size, double width, double height)
{
    t_jfont *font = jfont_create(fontname_default()->s_name, 0, 1, size);
    double w = 0, h = 0;
    jfont_text_measure(font, text, &w, &h);
    jfont_destroy(font);
    return w < 0.9 * width && h < 0.9 * height;
}

TEST_F(BoxPaint, PlaceholderLabelTakesTheLargestSizeThatFits)
{
    const char *label = "(zol_missing_widget)";
    bool between = false;
    for (double width : {20.0, 60.0, 120.0, 180.0, 240.0, 400.0}) {
        SCOPED_TRACE(width);
        double size = juibogus_labelsize(label, width, 60.0);
        if (size == 0.0) {
            EXPECT_FALSE(label_fits(label, 10, width, 60.0));
            continue;
        }
        EXPECT_GE(size, 10.0);
        EXPECT_LE(size, 24.0);
        EXPECT_TRUE(label_fits(label, size, width, 60.0));
        if (size < 24.0) {
            EXPECT_FALSE(label_fits(label, size + 1, width, 60.0));
        }
        between = between || (size > 10.0 && size < 24.0);
    }
    EXPECT_TRUE(between);  // the search stopped inside the range at least once
    EXPECT_EQ(24.0, juibogus_labelsize(label, 1000.0, 100.0));
    EXPECT_EQ(0.0, juibogus_labelsize(label, 1000.0, 8.0));  // too low for size 10
    EXPECT_EQ(0.0, juibogus_labelsize(nullptr, 1000.0, 100.0));
}

t_object *missing_ui_box(t_object *patcher, double width, double height)
{
    t_dictionary *d = dictionary_fromjsontext(R"({"zolclass":"zol_missing_paint"})");
    dictionary_appendobject_flags(d, gensym("#P"), patcher, ZOL_DICTIONARY_FLAG_REF);
    put_numbers(d, "patching_rect", {0, 0, width, height});
    t_object *box = newobject_fromdictionary(patcher, d);
    object_free(d);
    return box;
}

TEST_F(BoxPaint, MissingUserInterfaceBoxIsHatchedAndLabelledWhenTheNameFits)
{
    t_jcolor *bogus = jcolor_lookup(gensym("object_bogus_color"));
    ASSERT_NE(nullptr, bogus);
    struct Case {
        int width, height;
        bool label;
    };
    for (const Case &c : {Case{300, 60, true}, Case{30, 30, false}}) {
        SCOPED_TRACE(c.width);
        t_object *box = missing_ui_box(p, c.width, c.height);
        ASSERT_NE(nullptr, box);
        ASSERT_EQ(gensym("juibogus"), object_classname(box));
        Canvas canvas(p, c.width, c.height);
        canvas.paint(box);
        int hatched = canvas.count(1, 1, c.width - 1, c.height - 1, [&](const Rgba &px) {
            return near(px, bogus->oncolor, 0.6, 0.03);
        });
        EXPECT_GT(hatched, 0);
        int grey_text = canvas.count(0, 0, c.width, c.height, [](const Rgba &px) {
            return px.a > 0.9 && std::abs(px.r - 0.4) < 0.06 && std::abs(px.g - 0.4) < 0.06 &&
                   std::abs(px.b - 0.4) < 0.06;
        });
        EXPECT_EQ(c.label, grey_text > 0);
        object_free(box);
    }
}

TEST_F(BoxPaint, MissingUserInterfaceBoxTakesMessagesSilently)
{
    t_object *box = missing_ui_box(p, 40, 40);
    ASSERT_NE(nullptr, box);
    t_atom a;
    atom_setlong(&a, 2);
    for (const char *selector : {"int", "float", "bang", "list", "whatever"})
        object_method_typed(box, gensym(selector), std::string(selector) == "bang" ? 0 : 1, &a,
                            nullptr);
    t_symbol *name = nullptr;
    object_method(box, gensym("postname"), &name);
    EXPECT_EQ(gensym("zol_missing_paint"), name);
    char help[256] = "";
    object_method(box, gensym("helpname"), help);
    EXPECT_STREQ("zol_missing_paint", help);
}

TEST_F(BoxPaint, InletAndOutletBoxesDrawTriangleAndNumber)
{
    struct Case {
        const char *kind;
        int width;
        bool cool;
        bool label;
    };
    const Case cases[] = {
        {"inlet", 30, false, true}, {"outlet", 30, false, true},
        {"inlet", 30, true, true},  {"inlet", 12, false, false},
    };
    set_numbers(p, "bgcolor", {white[0], white[1], white[2], white[3]});
    set_numbers(p, "textcolor_inverse", {0, 0, 0, 1});
    t_jcolor *cool = jcolor_lookup(gensym("patcher_cool_inlet"));
    ASSERT_NE(nullptr, cool);
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " " + std::to_string(c.width) +
                     (c.cool ? " cool" : ""));
        t_dictionary *d = box_dictionary(c.kind);
        put_numbers(d, "patching_rect", {0, 0, static_cast<double>(c.width), 30});
        t_object *box = reinterpret_cast<t_object *>(make_ui(p, d));
        ASSERT_NE(nullptr, box);
        set_numbers(box, "tricolor", {green[0], green[1], green[2], green[3]});
        if (c.cool) object_attr_setlong(box, gensym("cool"), 1);
        Canvas canvas(p, c.width, 30);
        canvas.paint(box);
        const bool outlet = std::string(c.kind) == "outlet";
        const double *triangle = c.cool ? cool->oncolor : green;
        // Inside the triangle, just off its wide edge; outside it in the other half.
        EXPECT_TRUE(near(canvas.at(c.width / 2, outlet ? 4 : 19), triangle, 1.0));
        EXPECT_TRUE(near(canvas.at(1, 15), white, 1.0));
        // The letter sits in the half the triangle leaves free, in black.
        int dark = canvas.count(0, outlet ? 13 : 1, c.width, outlet ? 29 : 17, [](const Rgba &px) {
            return px.a > 0.9 && px.r < 0.5 && px.g < 0.5 && px.b < 0.5;
        });
        EXPECT_EQ(c.label, dark > 0);
        object_free(box);
    }
}

void *reveal_target = nullptr;
int32_t reveal_show = -1;

void record_reveal(t_object *x, int32_t show) noexcept
{
    reveal_target = x;
    reveal_show = show;
}

TEST_F(BoxPaint, DoubleClickOnAnInletBoxShowsTheBoxHoldingItsPatcher)
{
    t_object *holder = make_box(p, "p inner");
    t_object *sub = jbox_get_object(holder);
    t_dictionary *d = box_dictionary("inlet");
    put_numbers(d, "patching_rect", {0, 0, 30, 30});
    t_object *inside = reinterpret_cast<t_object *>(make_ui(sub, d));
    t_dictionary *top_d = box_dictionary("outlet");
    t_object *top = reinterpret_cast<t_object *>(make_ui(p, top_d));
    auto *kept = view_hooks.object_reveal;
    view_hooks.object_reveal = record_reveal;
    reveal_target = nullptr;
    object_method(top, gensym("dblclick"));  // no box holds this patcher
    EXPECT_EQ(nullptr, reveal_target);
    object_method(inside, gensym("dblclick"));
    EXPECT_EQ(holder, reveal_target);
    EXPECT_EQ(1, reveal_show);
    view_hooks.object_reveal = kept;
}

}  // namespace

}  // namespace box_paint_test
}  // namespace
