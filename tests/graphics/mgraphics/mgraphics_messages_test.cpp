// SPDX-License-Identifier: GPL-3.0-or-later
/* The drawing messages of the scriptable drawing object: line style and dashes, font faces,
   sources from patterns and images, images by object, by file name and by a registered name
   after "vyx_matrix", SVG drawings by file name, paths copied and appended, and the queries'
   answers with and without a context. */
#include <cstdio>

#include "graphics/context/jgraphics_internal.h"
#include "graphics/surfaces/jsurface_internal.h"
#include "support/test_class.h"
#include "tests/graphics/mgraphics/mgraphics_files.h"
#include "tests/graphics/mgraphics/mgraphics_fixture.h"

namespace {
namespace mgraphics_messages_test {

using namespace mgraphics_fixture;
using namespace mgraphics_files;

using MgraphicsMessages = MgraphicsTest;

// An object registered under a name in "vyxel" that answers its surface with one reference for
// the caller, as the registered images do.
struct VyxelDouble {
    // Stays the first member, because the object calls below take a VyxelDouble pointer where they
    // expect a t_object.
    t_object ob;
    // Holds the reference that filled_surface created. The test gives it back with
    // jgraphics_surface_destroy while the double still exists.
    t_jsurface *surface;
    // Counts the runs of vyxel_surface. The tests never set it, so the expected count of 1 relies
    // on object_alloc handing out zeroed memory.
    int32_t asked;
};

void *vyxel_surface(VyxelDouble *x)
{
    ++x->asked;
    // Adds a reference for the caller, who must release it. A surface created with one reference
    // stands at two until then, which is what the reference checks after drawing look for.
    return jgraphics_surface_reference(x->surface);
}

t_class *vyxel_double_class()
{
    // The static local registers the class on the first call, and later calls get the same class
    // back, so several tests can allocate doubles without registering the name twice.
    static t_class *c =
        test_class_new("mgraphics_vyxel_double", sizeof(VyxelDouble), [](t_class *k) {
            // The cast goes through void (*)(void) because compilers warn about a direct cast
            // between unlike function types, and accept this one as a neutral step.
            method answer = reinterpret_cast<method>(
                reinterpret_cast<void (*)(void)>(vyxel_surface));
            class_addmethod(k, answer, "get_image_surface", ZOL_ARG_CANT, 0);
        });
    return c;
}

// Gives back a surface with one reference that belongs to the caller. Each pixel is written, so
// the result does not depend on what a new surface contains.
t_jsurface *filled_surface(int w, int h, t_jrgba colour)
{
    t_jsurface *s = jgraphics_image_surface_create(0, w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) jgraphics_image_surface_set_pixel(s, x, y, colour);
    return s;
}

// Each colour channel may be off by less than 0.05, about 12 steps of 255, which leaves room for
// rounding and blending. The alpha test keeps an untouched pixel from passing as black: 0 0 0 0
// matches black in its colours but fails on alpha.
bool near_colour(const Rgba &p, double r, double g, double b)
{
    return std::abs(p.r - r) < 0.05 && std::abs(p.g - g) < 0.05 && std::abs(p.b - b) < 0.05 &&
           p.a > 0.9;
}

TEST_F(MgraphicsMessages, LineCapAndJoinByName)
{
    struct Case {
        const char *selector, *query;
        t_atom given;
        const char *answer;
    };
    // The names "hairline" and "sharp" and the number 2 are no known styles. They end in butt and
    // miter, so an unknown value selects the default and raises no error here.
    const Case cases[] = {
        {"set_line_cap", "get_line_cap", sym_atom("round"), "round"},
        {"set_line_cap", "get_line_cap", sym_atom("square"), "square"},
        {"set_line_cap", "get_line_cap", sym_atom("butt"), "butt"},
        {"set_line_cap", "get_line_cap", sym_atom("hairline"), "butt"},
        {"set_line_cap", "get_line_cap", long_atom(2), "butt"},
        {"set_line_join", "get_line_join", sym_atom("round"), "round"},
        {"set_line_join", "get_line_join", sym_atom("bevel"), "bevel"},
        {"set_line_join", "get_line_join", sym_atom("sharp"), "miter"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.selector) + " " + typed_text(c.given));
        // A new object for each row, so that no style carries over from the row before.
        t_mgraphics *x = make(atom_list({4}));
        // In a cap row this leaves square behind. When "hairline" then answers butt, the unknown
        // name must have reset the cap and not just been skipped, which would have answered
        // square.
        send(x, c.selector, atom_list({"square"}));  // something other than the default first
        send(x, c.selector, {c.given});
        EXPECT_EQ(c.answer, symbol(ask(x, c.query)));
    }
}

TEST_F(MgraphicsMessages, DashesOnAndOff)
{
    t_mgraphics *x = make(atom_list({40, 10}));
    // 4 on and 4 off from x 0 inks 0 to 4 and 8 to 12 and leaves 4 to 8 and 12 to 16 empty. So
    // pixels 2 and 10 are inked and 6 falls in a gap.
    send(x, "set_dash", atom_list({4, 4}));
    // The state counts lengths, not pairs: one on and one off make 2.
    EXPECT_EQ(2, x->jgraphics->state->dash_count);
    send(x, "move_to", atom_list({0, 5}));
    send(x, "line_to", atom_list({40, 5}));
    // Two pixels wide around y 5 covers rows 4 and 5 entirely. A width of 1 would cover half of
    // each row, and pixels in row 5 would not be opaque.
    send(x, "set_line_width", atom_list({2}));
    send(x, "stroke");
    EXPECT_TRUE(opaque(x, 2, 5));
    EXPECT_TRUE(clear(x, 6, 5));  // a gap
    EXPECT_TRUE(opaque(x, 10, 5));
    send(x, "set_dash", atom_list({4}));  // refused: dashing stays
    EXPECT_EQ(1u, console.count("mgraphics: not enough arguments for set_dash"));
    EXPECT_EQ(2, x->jgraphics->state->dash_count);
    // A pair of zeros switches dashing off, which the state shows as a count of 0.
    send(x, "set_dash", atom_list({0, 0}));
    EXPECT_EQ(0, x->jgraphics->state->dash_count);
    // The dashes drawn before are still on the surface and would make pixels 2 and 10 opaque
    // whatever the second stroke did.
    send(x, "clear_surface");
    send(x, "move_to", atom_list({0, 5}));
    send(x, "line_to", atom_list({40, 5}));
    send(x, "stroke");
    // 6 and 14 lay in the gaps of the old pattern, so they show that the line is now solid.
    for (int px : {2, 6, 10, 14}) EXPECT_TRUE(opaque(x, px, 5)) << px;
}

TEST_F(MgraphicsMessages, FontFacesFromTheStyleWords)
{
    struct Case {
        std::vector<t_atom> atoms;
        bool italic, bold;
    };
    // After the family two style words are read, in either order. A word that is missing or
    // "normal" leaves its flag off.
    const Case cases[] = {
        {atom_list({"Arial", "italic", "bold"}), true, true},
        {atom_list({"Arial", "bold", "italic"}), true, true},
        {atom_list({"Arial", "normal"}), false, false},
        {atom_list({"Arial"}), false, false},
        {atom_list({"Arial", "bold"}), false, true},
        {atom_list({"Arial", "normal", "italic"}), true, false},
        {atom_list({"Arial", "normal", "normal", "bold"}), false, false},  // a fourth is ignored
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(typed_text(c.atoms));
        t_mgraphics *x = make(atom_list({4}));
        // Turns both flags on first, so a row that expects false shows that the second message
        // cleared them and did not merely leave a new font's defaults.
        send(x, "select_font_face", atom_list({"Arial", "bold", "italic"}));
        send(x, "select_font_face", c.atoms);
        // Read from the context's state directly, after the message has been handled.
        const juce::Font &font = x->jgraphics->state->font.font;
        EXPECT_EQ(c.italic, font.isItalic());
        EXPECT_EQ(c.bold, font.isBold());
    }
    t_mgraphics *x = make(atom_list({4}));
    send(x, "select_font_face", atom_list({"Arial", "bold"}));
    // Without atoms the message must leave the font alone, so the bold set just before survives.
    send(x, "select_font_face");  // nothing without a family
    EXPECT_TRUE(x->jgraphics->state->font.font.isBold());
}

TEST_F(MgraphicsMessages, ARegisteredImageAfterVyxMatrixTakesFourNumbersAsSource)
{
    // The double stands in for a registered image: it only has to be found by name and answer
    // get_image_surface.
    VyxelDouble *image = static_cast<VyxelDouble *>(object_alloc(vyxel_double_class()));
    image->surface = filled_surface(20, 20, {1, 0, 0, 1});
    // Registering under "vyxel" is what lets the messages below find the object by its name alone.
    object_register(gensym("vyxel"), gensym("mgraphics_test_matrix"), image);
    t_mgraphics *x = make(atom_list({40}));
    send(x, "image_surface_draw", atom_list({"vyx_matrix", "mgraphics_test_matrix", 0, 0, 10, 10}));
    // One draw asks the object for its surface once.
    EXPECT_EQ(1, image->asked);
    EXPECT_TRUE(near_colour(pixel(x, 5, 5), 1, 0, 0));
    // The image is 20 by 20, so drawing all of it would have reached 15 15.
    EXPECT_TRUE(clear(x, 15, 15));  // drawn into 0 0 10 10 only
    // Its answer's reference went back: only the double holds the surface now.
    EXPECT_EQ(1, image->surface->references);
    // The whole image without numbers, and as a source.
    send(x, "image_surface_draw", atom_list({"mgraphics_test_matrix"}));
    // This pixel was clear after the first draw. It is red now because the name alone, without
    // "vyx_matrix" or numbers, draws the full 20 by 20 image.
    EXPECT_TRUE(near_colour(pixel(x, 15, 15), 1, 0, 0));
    // The two numbers place the image's corner at 20 20, so the rectangle from 20 to 30 shows the
    // image's pixels 0 to 10. With the corner at 0 0 the image would end at 20 and miss the
    // rectangle.
    send(x, "set_source_surface", atom_list({"vyx_matrix", "mgraphics_test_matrix", 20, 20}));
    send(x, "rectangle", atom_list({20, 20, 10, 10}));
    send(x, "fill");
    EXPECT_TRUE(near_colour(pixel(x, 25, 25), 1, 0, 0));
    // While the image is the source the context may hold a reference to it, so the count is
    // checked after a plain colour has replaced it.
    send(x, "set_source_rgb", atom_list({0, 0, 0}));  // the context lets go of the image
    EXPECT_EQ(1, image->surface->references);
    // The name goes first, so nothing can look the object up while it is taken apart. The surface
    // goes before the object because its pointer is read from the object.
    object_unregister(image);
    jgraphics_surface_destroy(image->surface);
    object_free(image);
}

TEST_F(MgraphicsMessages, ImagesAsObjectsAndFileNames)
{
    SearchFolder folder;
    folder.png("mgraphics-green.png", 8, 8, {0, 1, 0, 1});
    t_mgraphics *x = make(atom_list({30}));
    // Eight numbers are the source x y w h followed by the destination x y w h. The 8 by 8 image
    // becomes 16 by 16 at 10 10 and covers 10 to 26. Unscaled it would end at 18, so pixel 20 20
    // proves the scaling.
    send(x, "image_surface_draw", atom_list({"mgraphics-green.png", 0, 0, 8, 8, 10, 10, 16, 16}));
    EXPECT_TRUE(near_colour(pixel(x, 20, 20), 0, 1, 0));  // scaled into the destination
    EXPECT_TRUE(clear(x, 5, 5));
    // A 4 by 4 image object, passed to the drawing message as an object atom and not as a name.
    t_object *sketch = keep(object_new_typed(gensym("nobox"), gensym("sketch_image"), 2,
                                             atom_list({4, 4}).data()));
    ASSERT_NE(nullptr, sketch);
    send(x, "image_surface_draw_fast", {obj_atom(sketch)});
    EXPECT_TRUE(near_colour(pixel(x, 2, 2), 0, 0, 0));  // a blank image is opaque black
    // The image is 4 wide and drawn at the origin, so x 6 lies beyond its right edge.
    EXPECT_TRUE(clear(x, 6, 2));
    // Names of nothing, other atoms and no atoms draw nothing.
    console.clear();
    // A second canvas, because the first already carries ink that would defeat the checks for
    // clear pixels.
    t_mgraphics *y = make(atom_list({30}));
    // In turn: a file that does not exist, a number, the "vyx_matrix" word with no name after it,
    // and no atoms.
    for (const std::vector<t_atom> &atoms :
         {atom_list({"mgraphics-no-such.png"}), atom_list({3}), atom_list({"vyx_matrix"}),
          std::vector<t_atom>{}}) {
        send(y, "image_surface_draw", atoms);
        send(y, "image_surface_draw_fast", atoms);
    }
    for (int px : {1, 15, 28}) EXPECT_TRUE(clear(y, px, px)) << px;
}

TEST_F(MgraphicsMessages, RelativeImageDrawingMapsTheDestinationOnly)
{
    VyxelDouble *image = static_cast<VyxelDouble *>(object_alloc(vyxel_double_class()));
    image->surface = filled_surface(20, 20, {0, 0, 1, 1});
    object_register(gensym("vyxel"), gensym("mgraphics_test_blue"), image);
    t_mgraphics *x = make(atom_list({200, 100}));
    // At 200 by 100 one unit is half the height, 50 pixels: x runs from -2 to 2 and y from 1 at
    // the top to -1 at the bottom.
    object_attr_setlong(x, gensym("relative_coords"), 1);
    // Source 0 0 20 20 (not mapped); destination corner -2 1 (top left), 0.4 by 0.4 = 20 pixels.
    send(x, "image_surface_draw",
         atom_list({"mgraphics_test_blue", 0, 0, 20, 20, -2, 1, 0.4, 0.4}));
    EXPECT_TRUE(near_colour(pixel(x, 10, 10), 0, 0, 1));
    // This and the next check lie 5 pixels beyond the 20 pixel square, one to its right and one
    // below it.
    EXPECT_TRUE(clear(x, 25, 10));
    EXPECT_TRUE(clear(x, 10, 25));
    object_unregister(image);
    jgraphics_surface_destroy(image->surface);
    object_free(image);
}

TEST_F(MgraphicsMessages, SvgByFileNameIsReadAfreshEachTime)
{
    SearchFolder folder;
    folder.write("mgraphics-square.svg", square_svg("#ff0000"));
    t_mgraphics *x = make(atom_list({20}));
    send(x, "svg_render", atom_list({"mgraphics-square.svg"}));
    EXPECT_TRUE(near_colour(pixel(x, 10, 10), 1, 0, 0));
    // The same name now holds other contents. A drawing kept from the first read would come out
    // red again.
    folder.write("mgraphics-square.svg", square_svg("#0000ff"));
    send(x, "svg_render", atom_list({"mgraphics-square.svg", 0, 0, 10, 10}));
    EXPECT_TRUE(near_colour(pixel(x, 5, 5), 0, 0, 1));   // fitted into the rectangle
    EXPECT_TRUE(near_colour(pixel(x, 15, 15), 1, 0, 0));  // the first drawing stays
    console.clear();
    send(x, "svg_render", atom_list({"mgraphics-missing.svg"}));
    // The console was cleared just before, so the count of 1 belongs to this one message.
    EXPECT_EQ(1u, console.count("could not locate svg file: mgraphics-missing.svg"));
    // Scripts hand this method its atoms as they are.
    t_object *method_object = object_getmethod_object(&x->ob, gensym("svg_render"));
    ASSERT_NE(nullptr, method_object);
    EXPECT_EQ(1, object_attr_getlong(method_object, gensym("atomex")));
}

TEST_F(MgraphicsMessages, PatternsAsSourcesAndWrongKindsIgnored)
{
    t_mgraphics *x = make(atom_list({10}));
    // Three numbers and no alpha. The check at the end needs an alpha above 0.9, so the missing
    // one counts as opaque.
    const Answer green = ask(x, "pattern_create_rgba", atom_list({0, 1, 0}));
    EXPECT_EQ(gensym("mgraphics_pattern"), class_of(green));
    const Answer path = ask(x, "copy_path");
    EXPECT_EQ(gensym("mgraphics_path"), class_of(path));
    send(x, "set_source", {green.atom});
    // This is an object, but of another class, while the next line sends a bare symbol. Had either
    // replaced the source, the paint below would not come out green.
    send(x, "set_source", {path.atom});  // not a pattern: ignored
    send(x, "set_source", atom_list({"green"}));
    send(x, "paint");
    EXPECT_TRUE(near_colour(pixel(x, 5, 5), 0, 1, 0));
}

TEST_F(MgraphicsMessages, CopiedPathsAppendUnderTheCurrentTransform)
{
    t_mgraphics *x = make(atom_list({40}));
    send(x, "rectangle", atom_list({0, 0, 10, 10}));
    const Answer copied = ask(x, "copy_path");
    ASSERT_EQ(gensym("mgraphics_path"), class_of(copied));
    // Empties the current path, so the ink at 5 5 can only come from the appended copy.
    send(x, "new_path");
    send(x, "append_path", {copied.atom});
    const Answer pattern = ask(x, "pattern_create_rgba", atom_list({1}));
    send(x, "append_path", {pattern.atom});  // not a path: ignored
    send(x, "fill");
    EXPECT_TRUE(opaque(x, 5, 5));
    // Shows that 25 25 is still empty before the translated copy is filled there.
    EXPECT_TRUE(clear(x, 25, 25));
    // The copy was taken before this translation. Appending applies the transform of the moment,
    // so the rectangle 0 to 10 lands on 20 to 30.
    send(x, "translate", atom_list({20, 20}));
    send(x, "append_path", {copied.atom});
    send(x, "fill");
    EXPECT_TRUE(opaque(x, 25, 25));
}

TEST_F(MgraphicsMessages, TextIsDrawnAndMeasuredInTheCurrentFont)
{
    t_mgraphics *x = make(atom_list({80, 30}));
    send(x, "set_font_size", atom_list({20}));
    const std::vector<double> small = numbers(ask(x, "text_measure", atom_list({"Wide"})));
    ASSERT_EQ(2u, small.size());
    send(x, "set_font_size", atom_list({40}));
    const std::vector<double> large = numbers(ask(x, "text_measure", atom_list({"Wide"})));
    ASSERT_EQ(2u, large.size());
    // Twice the size should be about twice as wide. The factor 1.5 leaves room for rounding and
    // for the font the system offers.
    EXPECT_GT(large[0], small[0] * 1.5);
    EXPECT_EQ(3u, numbers(ask(x, "font_extents")).size());
    // Measuring without a text is an error and answers -1, unlike an append or a source of the
    // wrong kind, which is ignored.
    EXPECT_EQ(-1, ask(x, "text_measure").result);
    send(x, "set_font_size", atom_list({20}));
    // The y is the baseline: 25 leaves the capitals room above it on a canvas 30 high.
    send(x, "move_to", atom_list({2, 25}));
    send(x, "show_text", atom_list({"WWW"}));
    bool inked = false;
    // Glyph shapes differ between fonts, so no fixed pixel can be named. The scan stops at the
    // first opaque one.
    for (int px = 0; px < 80 && !inked; ++px)
        for (int py = 0; py < 30 && !inked; ++py) inked = opaque(x, px, py);
    EXPECT_TRUE(inked);
    send(x, "text_path", atom_list({"W"}));
    EXPECT_GT(path_elements(x), 0);
}

TEST_F(MgraphicsMessages, QueriesAnswerArraysAndObjects)
{
    t_mgraphics *x = make(atom_list({20}));
    EXPECT_EQ((std::vector<double>{0, 0}), numbers(ask(x, "user_to_device", atom_list({0, 0}))));
    EXPECT_EQ((std::vector<double>{1, 0, 0, 1, 0, 0}), numbers(ask(x, "get_matrix")));
    console.clear();
    // One number where two are needed: the query fails with -1 and also posts its complaint once.
    const Answer lone = ask(x, "in_fill", atom_list({1}));
    EXPECT_EQ(-1, lone.result);
    EXPECT_EQ(1u, console.count("mgraphics: in_fill needs x and y args"));
    send(x, "push_group");
    const Answer group = ask(x, "pop_group");
    EXPECT_EQ(0, group.result);
    EXPECT_EQ(gensym("mgraphics_pattern"), class_of(group));
    struct Case {
        const char *selector;
        std::vector<t_atom> atoms;
        const char *type;  // null: no answer
    };
    t_object *sketch = keep(object_new_typed(gensym("nobox"), gensym("sketch_image"), 1,
                                             atom_list({4}).data()));
    const Case cases[] = {
        {"pattern_create_rgba", atom_list({1, 0, 0}), "solid"},
        {"pattern_create_linear", atom_list({0, 0, 10, 0}), "linear"},
        {"pattern_create_radial", atom_list({5, 5, 0, 5, 5, 5}), "radial"},
        {"pattern_create_for_surface", {obj_atom(sketch)}, "surface"},
        {"pattern_create_rgba", {}, nullptr},
        {"pattern_create_radial", {}, nullptr},
        {"pattern_create_for_surface", atom_list({7}), nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.selector) + " " + typed_text(c.atoms));
        const Answer made = ask(x, c.selector, c.atoms);
        // A pattern that could not be made still answers 0. The caller has to look at the atom's
        // type to tell, as the branch below does.
        EXPECT_EQ(0, made.result);
        if (!c.type) {
            EXPECT_EQ(atomtype_nothing, made.atom.a_type);
            continue;
        }
        // Asserted, not just expected, because the next line sends a message to the object in this
        // atom.
        ASSERT_EQ(gensym("mgraphics_pattern"), class_of(made));
        EXPECT_EQ(c.type, symbol(ask(atom_getobj(&made.atom), "get_type")));
    }
}

TEST_F(MgraphicsMessages, WithoutAContextQueriesAnswerAsListed)
{
    t_mgraphics *standalone = make();
    // Bound to another object, x has no surface of its own and gets a context only while a paint
    // lends it one. None happens here.
    t_mgraphics *x = make({obj_atom(standalone)});
    struct Case {
        const char *selector;
        std::vector<t_atom> atoms;
        t_zol_err result;
        std::string answer;  // symbol, numbers joined, or "" for nothing
    };
    // Three groups: queries that fail with -1, queries that succeed but answer nothing, and
    // queries that fall back on a default. The last group gives butt, miter and 0 0, or hands the
    // given point back unchanged.
    const Case cases[] = {
        {"get_matrix", {}, -1, ""},
        {"fill_extents", {}, -1, ""},
        {"get_line_width", {}, -1, ""},
        {"font_extents", {}, -1, ""},
        {"text_measure", atom_list({"a"}), -1, ""},
        {"in_fill", atom_list({1, 2}), -1, ""},
        {"copy_path", {}, 0, ""},
        {"pop_group", {}, 0, ""},
        {"get_line_cap", {}, 0, "butt"},
        {"get_line_join", {}, 0, "miter"},
        {"user_to_device", atom_list({3, 4}), 0, "3 4"},
        {"device_to_user", atom_list({3, 4}), 0, "3 4"},
        {"get_current_point", {}, 0, "0 0"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.selector);
        const Answer a = ask(x, c.selector, c.atoms);
        EXPECT_EQ(c.result, a.result);
        std::string got = symbol(a);
        // An answer that is no symbol is joined from its numbers: 3 and 4 become "3", then "3 4".
        // Fractions are cut off, which does no harm to the whole numbers listed.
        if (got.empty())
            for (double v : numbers(a)) got += (got.empty() ? "" : " ") + std::to_string(int(v));
        EXPECT_EQ(c.answer, got);
        // An empty text could also come from an atom of another kind, so the type is checked as
        // well.
        if (c.answer.empty()) {
            EXPECT_EQ(atomtype_nothing, a.atom.a_type);
        }
    }
    // Neither do the direct messages draw or complain.
    console.clear();
    send(x, "select_font_face", atom_list({"Arial"}));
    send(x, "svg_render", atom_list({"<svg/>"}));
    EXPECT_EQ(0u, console.lines().size()) << console.joined();
}

TEST_F(MgraphicsMessages, TheFontListNeedsNoContext)
{
    t_mgraphics *standalone = make();
    t_mgraphics *x = make({obj_atom(standalone)});
    const Answer fonts = ask(x, "getfontlist");
    ASSERT_EQ(0, fonts.result);
    auto *array = static_cast<t_atomarray *>(atom_getobj(&fonts.atom));
    // The class is confirmed before the pointer is used as an atom array, since the cast itself
    // checks nothing.
    ASSERT_EQ(gensym("atomarray"), object_classname(array));
    t_atom_long n = 0;
    t_atom *atoms = nullptr;
    atomarray_getatoms(array, &n, &atoms);
    // With an empty list the loop below would pass without checking anything.
    ASSERT_GT(n, 0);
    for (t_atom_long i = 0; i < n; ++i) EXPECT_EQ(atomtype_sym, atoms[i].a_type);
    EXPECT_EQ(0u, console.count("no fonts available"));
}

}  // namespace mgraphics_messages_test
}  // namespace
