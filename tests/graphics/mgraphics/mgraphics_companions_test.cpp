// SPDX-License-Identifier: GPL-3.0-or-later
/* The pattern, path and SVG objects of the scriptable drawing object: loading SVG drawings from
   text or files and what failures post and leave, colour remaps and the drawings they draw,
   pattern types, extend modes and matrices, and empty objects. */
#include "graphics/svg/jsvg_internal.h"
#include "tests/graphics/mgraphics/mgraphics_files.h"
#include "tests/graphics/mgraphics/mgraphics_fixture.h"

namespace {
namespace mgraphics_companions_test {

using namespace mgraphics_fixture;
using namespace mgraphics_files;

// Makes SVG, pattern and path objects by class name, sends them messages, and checks the outcome
// in answers, object fields, console lines and rendered pixels. Objects come from two places: svg
// and pattern create them directly, while made takes a pattern answered by a drawing object. Both
// routes end in the fixture's keep, which frees them in reverse order at the end of the test. The
// folder member points the default search path at a temporary directory, so a drawing loaded by
// file name has to be written there first.
class MgraphicsCompanions : public MgraphicsTest {
protected:
    // With no atoms this gives an empty object, loaded 0. The vector is taken by value because the
    // constructor call needs a pointer to modifiable atoms that stays valid while it runs.
    t_mgraphics_svg *svg(std::vector<t_atom> atoms = {})
    {
        return reinterpret_cast<t_mgraphics_svg *>(keep(object_new_typed(
            gensym("nobox"), gensym("mgraphics_svg"), static_cast<int32_t>(atoms.size()),
            atoms.data())));
    }
    // Created without a drawing object, so its inner pattern stays null; made is the way to get a
    // usable one.
    t_mgraphics_pattern *pattern()
    {
        return reinterpret_cast<t_mgraphics_pattern *>(
            keep(object_new_typed(gensym("nobox"), gensym("mgraphics_pattern"), 0, nullptr)));
    }
    // A pattern answered by the drawing object x.
    t_object *made(t_mgraphics *x, const char *selector, std::vector<t_atom> atoms)
    {
        // ask has already passed an answered object to keep. Keeping it here again would free it
        // twice in TearDown.
        const Answer a = ask(x, selector, atoms);
        // Null when the answer is not an object, so callers assert on the pointer before relying
        // on it.
        return a.atom.a_type == atomtype_obj ? static_cast<t_object *>(atom_getobj(&a.atom))
                                             : nullptr;
    }
    // Built after the fixture base but before SetUp, and anew for each test, so files written by
    // one test are not found by the next.
    SearchFolder folder;
};

// The alpha bound matters for dark colours: a transparent pixel reads 0, 0, 0, 0 and would
// otherwise pass as black.
bool near_colour(const Rgba &p, double r, double g, double b)
{
    return std::abs(p.r - r) < 0.05 && std::abs(p.g - g) < 0.05 && std::abs(p.b - b) < 0.05 &&
           p.a > 0.9;
}

TEST_F(MgraphicsCompanions, SetsvgFromTextOrFile)
{
    folder.write("mgraphics-icon.svg", square_svg("#ff0000"));
    // A file whose name looks like SVG text is never looked for.
    folder.write("<svg>.svg", square_svg("#ff0000"));
    struct Case {
        t_atom atom;
        t_atom_long answer;
        const char *error;  // null: none
    };
    // The three failing rows with a "<" end in the XML error, even "a</b", where it is not the
    // first character. The number 3 ends in the file error instead.
    const Case cases[] = {
        {sym_atom(square_svg("#00ff00")), 1, nullptr},
        {sym_atom("mgraphics-icon.svg"), 1, nullptr},
        {sym_atom("mgraphics-absent.svg"), 0, "could not locate svg file: mgraphics-absent.svg"},
        {sym_atom("<svg>.svg"), 0, "could not create svg object from XML string"},
        {sym_atom("<svg broken"), 0, "could not create svg object from XML string"},
        {sym_atom("a</b"), 0, "could not create svg object from XML string"},
        {long_atom(3), 0, "could not locate svg file: "},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(typed_text(c.atom));
        // Every row starts from a loaded drawing, so a null svg after a failure shows that the old
        // drawing was dropped, not merely that none was set.
        t_mgraphics_svg *x = svg(atom_list({square_svg("#0000ff").c_str()}));
        ASSERT_EQ(1, x->loaded);
        // Leaves just the lines posted by setsvg for the counts below.
        console.clear();
        const Answer a = ask(x, "setsvg", {c.atom});
        EXPECT_EQ(c.answer, integer(a));
        // Failure is reported twice: as the answered 0 and as the call's own result of -1.
        EXPECT_EQ(c.answer ? 0 : -1, a.result);
        EXPECT_EQ(c.answer, object_attr_getlong(x, gensym("loaded")));
        EXPECT_EQ(c.answer != 0, x->svg != nullptr);
        if (c.error) {
            EXPECT_EQ(1u, console.count(c.error)) << console.joined();
            ASSERT_EQ(1u, console.lines().size());
            // The error is posted without naming an object as its source.
            EXPECT_EQ(nullptr, console.lines()[0].source);
        } else {
            EXPECT_EQ(0u, console.lines().size()) << console.joined();
        }
    }
    t_mgraphics_svg *x = svg(atom_list({"mgraphics-icon.svg"}));
    // A missing argument differs from a bad one: the call fails with -1, but the loaded drawing
    // survives.
    const Answer none = ask(x, "setsvg");
    EXPECT_EQ(-1, none.result);
    EXPECT_EQ(0, integer(none));
    EXPECT_EQ(1, x->loaded);  // nothing changed
    t_object *method_object = object_getmethod_object(&x->ob, gensym("setsvg"));
    ASSERT_NE(nullptr, method_object);
    EXPECT_EQ(1, object_attr_getlong(method_object, gensym("atomex")));
}

TEST_F(MgraphicsCompanions, SizeIsTheDrawingsAndReadOnly)
{
    t_mgraphics_svg *x = svg(atom_list({square_svg("#ff0000").c_str()}));
    double size[2] = {0, 0};
    object_attr_getdouble_array(x, gensym("size"), 2, size);
    EXPECT_EQ(20, size[0]);
    EXPECT_EQ(20, size[1]);
    t_mgraphics_svg *empty = svg();
    EXPECT_EQ(0, empty->loaded);
    // Starting from -1 proves that the getter writes both zeros for an empty object; leftover
    // zeros would prove nothing.
    size[0] = size[1] = -1;
    object_attr_getdouble_array(empty, gensym("size"), 2, size);
    EXPECT_EQ(0, size[0]);
    EXPECT_EQ(0, size[1]);
    EXPECT_EQ(0, object_attr_usercanset(x, gensym("size")));
}

TEST_F(MgraphicsCompanions, RemapDrawsOtherColoursAndLeavesTheDrawing)
{
    t_mgraphics_svg *x = svg(atom_list({square_svg("#ff0000").c_str()}));
    // mapcolor takes eight numbers, the colour to replace and then its replacement, each as red,
    // green, blue, alpha. The next call maps 1, 0, 0, 1 to 0, 0, 1, 1, opaque red to opaque blue.
    send(x, "mapcolor", atom_list({1, 0, 0, 1, 0, 0, 1}));  // seven: nothing
    EXPECT_EQ(nullptr, x->remap);
    send(x, "mapcolor", atom_list({1, 0, 0, 1, 0, 0, 1, 1}));
    EXPECT_NE(nullptr, x->remap);
    t_mgraphics *canvas = make(atom_list({20}));
    send(canvas, "svg_render", {obj_atom(x)});
    EXPECT_TRUE(near_colour(pixel(canvas, 10, 10), 0, 0, 1));
    // The held drawing is still red.
    t_mgraphics *plain = make(atom_list({20}));
    // Rendering the inner drawing directly bypasses the object's remap, which shows that the remap
    // is applied while drawing and not written into the drawing.
    jsvg_render(x->svg, plain->jgraphics);
    EXPECT_TRUE(near_colour(pixel(plain, 10, 10), 1, 0, 0));
    // A failed load keeps the remap, which a later drawing is drawn with.
    ask(x, "setsvg", atom_list({"mgraphics-absent.svg"}));
    EXPECT_EQ(0, x->loaded);
    t_mgraphics *blank = make(atom_list({20}));
    send(blank, "svg_render", {obj_atom(x)});
    EXPECT_TRUE(clear(blank, 10, 10));
    // No mapcolor is sent again, so blue from this red square can only come from the remap kept
    // across the failed load.
    ask(x, "setsvg", atom_list({square_svg("#ff0000").c_str()}));
    t_mgraphics *again = make(atom_list({20}));
    send(again, "svg_render", atom_list({obj_atom(x), 0, 0, 20, 20, 1.0}));
    EXPECT_TRUE(near_colour(pixel(again, 10, 10), 0, 0, 1));
    send(x, "mapreset");
    EXPECT_EQ(nullptr, x->remap);
    t_mgraphics *reset = make(atom_list({20}));
    send(reset, "svg_render", {obj_atom(x)});
    EXPECT_TRUE(near_colour(pixel(reset, 10, 10), 1, 0, 0));
}

TEST_F(MgraphicsCompanions, SvgRenderOpacityAndEmptyObjects)
{
    t_mgraphics_svg *x = svg(atom_list({square_svg("#ff0000").c_str()}));
    t_mgraphics *canvas = make(atom_list({20}));
    // The last number is the opacity: an opaque square at 0.5 leaves alpha near 0.5. The four
    // before it place the drawing over the whole canvas.
    send(canvas, "svg_render", atom_list({obj_atom(x), 0, 0, 20, 20, 0.5}));
    EXPECT_NEAR(0.5, pixel(canvas, 10, 10).a, 0.02);
    t_mgraphics *none = make(atom_list({20}));
    send(none, "svg_render", {obj_atom(svg())});
    EXPECT_TRUE(clear(none, 10, 10));
}

TEST_F(MgraphicsCompanions, ExtendModesByName)
{
    t_mgraphics *x = make(atom_list({4}));
    const std::pair<const char *, const char *> cases[] = {
        {"none", "none"}, {"repeat", "repeat"}, {"reflect", "reflect"},
        {"pad", "pad"},   {"foo", "none"},
    };
    for (auto [given, answer] : cases) {
        SCOPED_TRACE(given);
        t_object *p = made(x, "pattern_create_linear", atom_list({0, 0, 4, 0}));
        ASSERT_NE(nullptr, p);
        // Setting pad first makes the "foo" row meaningful: an unknown name switches the mode to
        // none instead of keeping pad.
        send(p, "set_extend", atom_list({"pad"}));
        send(p, "set_extend", atom_list({given}));
        EXPECT_EQ(answer, symbol(ask(p, "get_extend")));
    }
    t_object *p = made(x, "pattern_create_linear", atom_list({0, 0, 4, 0}));
    send(p, "set_extend", atom_list({"reflect"}));
    send(p, "set_extend");  // nothing without an argument
    EXPECT_EQ("reflect", symbol(ask(p, "get_extend")));
}

TEST_F(MgraphicsCompanions, PatternMatrixMessages)
{
    t_mgraphics *x = make(atom_list({4}));
    t_object *p = made(x, "pattern_create_rgba", atom_list({1, 0, 0}));
    ASSERT_NE(nullptr, p);
    struct Case {
        const char *selector;
        std::vector<t_atom> atoms;
        std::vector<double> want;
    };
    // Missing numbers come from the identity: set_matrix with 2 changes just the first entry. A
    // lone scale factor applies to x and leaves y at 1, and a lone translate offset leaves y at 0.
    const Case cases[] = {
        {"set_matrix", atom_list({2}), {2, 0, 0, 1, 0, 0}},
        {"set_matrix", atom_list({2, 0, 0, 3, 4, 5}), {2, 0, 0, 3, 4, 5}},
        {"translate", atom_list({3}), {1, 0, 0, 1, 3, 0}},
        {"translate", atom_list({3, 4}), {1, 0, 0, 1, 3, 4}},
        {"scale", atom_list({2}), {2, 0, 0, 1, 0, 0}},
        {"scale", {}, {1, 0, 0, 1, 0, 0}},
        {"rotate", {}, {1, 0, 0, 1, 0, 0}},
        {"identity_matrix", {}, {1, 0, 0, 1, 0, 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.selector + std::string(" ") + typed_text(c.atoms));
        // The rows share one pattern, so each has to start from the identity or it would depend on
        // the row before.
        send(p, "identity_matrix");
        send(p, c.selector, c.atoms);
        EXPECT_EQ(c.want, numbers(ask(p, "get_matrix")));
    }
    send(p, "identity_matrix");
    // A quarter turn in radians: the cosine entry becomes 0 and the sine entry 1 in size. Taking
    // the absolute value leaves the direction of the turn open.
    send(p, "rotate", atom_list({1.5707963267948966}));
    const std::vector<double> turned = numbers(ask(p, "get_matrix"));
    // numbers gives an empty vector for an answer that is not an atomarray, so the size is
    // asserted before indexing.
    ASSERT_EQ(6u, turned.size());
    EXPECT_NEAR(0, turned[0], 1e-6);
    EXPECT_NEAR(1, std::abs(turned[1]), 1e-6);
}

TEST_F(MgraphicsCompanions, EmptyPatternsAnswerDefaultsAndIgnoreTheRest)
{
    t_mgraphics_pattern *p = pattern();
    EXPECT_EQ(nullptr, p->pattern);
    EXPECT_EQ("solid", symbol(ask(p, "get_type")));
    EXPECT_EQ("none", symbol(ask(p, "get_extend")));
    EXPECT_EQ((std::vector<double>{1, 0, 0, 1, 0, 0}), numbers(ask(p, "get_matrix")));
    // None of these messages may create an inner pattern as a side effect; the null check after
    // the loop covers them all.
    for (const char *selector : {"add_color_stop_rgba", "set_extend", "set_matrix", "translate",
                                 "scale", "rotate", "identity_matrix"})
        send(p, selector, atom_list({1, 2}));
    EXPECT_EQ(nullptr, p->pattern);
    EXPECT_EQ(nullptr, object_method(p, gensym("get_surface_private")));
    // The temporary atom list lives until the whole expression ends, so its data is valid during
    // construction. The argument has no effect and the path stays null.
    auto *path = keep(object_new_typed(gensym("nobox"), gensym("mgraphics_path"), 1,
                                       atom_list({"ignored"}).data()));
    ASSERT_NE(nullptr, path);
    EXPECT_EQ(nullptr, reinterpret_cast<t_mgraphics_path *>(path)->path);
}

TEST_F(MgraphicsCompanions, ColourStopsAndTheSurfaceOfASurfacePattern)
{
    t_mgraphics *x = make(atom_list({20}));
    t_object *g = made(x, "pattern_create_linear", atom_list({0, 0, 20, 0}));
    send(g, "add_color_stop_rgba", atom_list({0, 1, 0, 0}));  // alpha missing: 1
    send(g, "add_color_stop_rgba", atom_list({1, 0, 0, 1, 1}));
    send(g, "add_color_stop_rgba");  // nothing
    send(x, "set_source", {obj_atom(g)});
    send(x, "paint");
    // The gradient runs over 20 pixels, so the centre of pixel 0 lies at 0.5 / 20 = 0.025 and that
    // of pixel 19 at 0.975. Both are within the 0.05 tolerance of the end colours.
    EXPECT_TRUE(near_colour(pixel(x, 0, 10), 1, 0, 0));
    EXPECT_TRUE(near_colour(pixel(x, 19, 10), 0, 0, 1));
    t_object *sketch = keep(object_new_typed(gensym("nobox"), gensym("sketch_image"), 1,
                                             atom_list({3}).data()));
    t_object *s = made(x, "pattern_create_for_surface", {obj_atom(sketch)});
    ASSERT_NE(nullptr, s);
    // Equal pointers mean that the pattern hands out the image's own surface and not a copy. A
    // gradient has no surface and answers null.
    EXPECT_EQ(object_method(sketch, gensym("get_image_surface")),
              object_method(s, gensym("get_surface_private")));
    EXPECT_EQ(nullptr, object_method(g, gensym("get_surface_private")));
}

}  // namespace mgraphics_companions_test
}  // namespace
