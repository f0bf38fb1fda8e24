// SPDX-License-Identifier: GPL-3.0-or-later
/* The scriptable drawing object bound to a box: drawing into the view's context lent for one
   paint (relative coordinates, shapes, a gradient, text and an SVG, read from the component's
   snapshot), nothing kept from one paint to the next, the owner's own paint inside a script,
   the owner's text field, fills from the owner's attributes, redraws, and an object freed in
   the middle of a paint. */
#include <juce_graphics/juce_graphics.h>

#include <cstddef>
#include <filesystem>

#include "support/attr_room.h"
#include "support/test_class.h"
#include "tests/graphics/mgraphics/mgraphics_fixture.h"
#include "tests/graphics/mgraphics/mgraphics_painter.h"
#include "tests/graphics/tester/jgraphics_tester_fixture.h"
#include "zol_dictionary.h"
#include "zol_jbox.h"
#include "zol_patcheraccess.h"

namespace {
namespace mgraphics_owner_test {

using namespace mgraphics_fixture;
using namespace mgraphics_painter;
using jgraphics_tester_fixture::near;
using jgraphics_tester_fixture::Rgb;
using jgraphics_tester_fixture::rgb_of;

// White is what the view shows where no script has drawn, so checks against it find untouched
// pixels.
const Rgb white = {1, 1, 1}, red = {1, 0, 0}, blue = {0, 0, 1}, green = {0, 1, 0},
          black = {0, 0, 0};

// Adds to the base fixture a patcher with one box in it and a drawing object bound to that box.
// The object has no context of its own: scripts draw with it through paint, which lends it one.
class MgraphicsOwner : public MgraphicsTest {
protected:
    void SetUp() override
    {
        // The base comes first, because make and the console used further on belong to it.
        MgraphicsTest::SetUp();
        jgraphics_tester_initclass();
        patcher = patcher_new_empty();
        ASSERT_NE(nullptr, patcher);
        // The box is built from a dictionary that names its class and rectangle. 200 by 100
        // matches the default size in paint, so one pixel in the image is one pixel in the box.
        t_dictionary *d = dictionary_new();
        dictionary_appendsym(d, gensym("zolclass"), gensym("jgraphics_tester"));
        std::vector<t_atom> rect = float_atoms({0, 0, 200, 100});
        dictionary_appendatoms(d, gensym("patching_rect"), 4, rect.data());
        box = newobject_fromdictionary(patcher, d);
        // The dictionary is only needed to create the box and is freed here, before the assertion,
        // so a failed creation does not leak it.
        object_free(d);
        ASSERT_NE(nullptr, box);
        x = make({obj_atom(box)});
        ASSERT_NE(nullptr, x);
    }
    void TearDown() override
    {
        // The base frees the objects made during the test, x among them, before the patcher and
        // its box go, so x never outlives its owner.
        MgraphicsTest::TearDown();
        // GoogleTest runs TearDown even after a fatal failure in SetUp, so the patcher may be null
        // here.
        if (patcher) object_free(patcher);
        jgraphics_tester_shared_reset();
    }
    // Runs the script inside one paint of a component that lives only for this call, and returns
    // what was drawn. Two calls are therefore two separate paints. The script gets the object's
    // pointer by reference, so a script that frees the object can also clear the pointer.
    juce::Image paint(const Script &script, int w = 200, int h = 100)
    {
        ScriptComponent component(patcher, x, w, h, script);
        juce::Image image = component.shot();
        // Copied out now, because the component is gone when this method returns.
        references_after = component.references_after;
        return image;
    }
    static Rgb at(const juce::Image &image, int px, int py)
    {
        return rgb_of(image.getPixelAt(px, py));
    }
    t_object *patcher = nullptr;
    t_object *box = nullptr;
    t_mgraphics *x = nullptr;
    int32_t references_after = 0;
};

TEST_F(MgraphicsOwner, AScriptDrawsIntoTheViewInRelativeCoordinates)
{
    // With 200 by 100 pixels one unit is 50 pixels: x becomes 100 + 50x and y becomes 50 - 50y.
    object_attr_setlong(x, gensym("relative_coords"), 1);
    const std::string svg =
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"20\" height=\"20\">"
        "<circle cx=\"10\" cy=\"10\" r=\"10\" fill=\"#00ff00\"/></svg>";
    const juce::Image image = paint([&](t_mgraphics *&m) {
        send(m, "set_source_rgba", atom_list({1, 0, 0, 1}));
        // -1.9 gives 5 and 0.9 gives 5, with sides of 0.6 times 50. The square covers 5 to 35 both
        // ways, and 20 20 is its middle.
        send(m, "rectangle", float_atoms({-1.9, 0.9, 0.6, 0.6}));  // top left, 30 by 30
        send(m, "fill");
        send(m, "set_source_rgb", atom_list({0, 0, 1}));
        // The box around the ellipse runs from 45 to 75 across and 5 to 35 down. 65 20 is inside
        // the ellipse, while 47 7 is inside the box but outside the curve.
        send(m, "ellipse", float_atoms({-1.1, 0.9, 0.6, 0.6}));
        send(m, "fill");
        // These points are given in pixels even though relative coordinates are on. 100 to 180 is
        // exactly the width of the rectangle filled below, which starts at 0 and is 1.6 units
        // wide.
        const Answer gradient = ask(m, "pattern_create_linear", atom_list({100, 0, 180, 0}));
        t_object *g = static_cast<t_object *>(atom_getobj(&gradient.atom));
        // The stops go to the pattern, not to the drawing object: an offset, then red, green, blue
        // and alpha. Yellow at 0 and magenta at 1.
        send(g, "add_color_stop_rgba", atom_list({0, 1, 1, 0, 1}));
        send(g, "add_color_stop_rgba", atom_list({1, 1, 0, 1, 1}));
        send(m, "set_source", {gradient.atom});
        send(m, "rectangle", float_atoms({0, 0.9, 1.6, 0.6}));
        send(m, "fill");
        send(m, "set_source_rgb", atom_list({0, 0, 0}));
        send(m, "select_font_face", atom_list({"Arial", "bold"}));
        send(m, "set_font_size", atom_list({18}));
        // The text's baseline starts at pixel 5 85, which puts the letters inside the area scanned
        // below.
        send(m, "move_to", float_atoms({-1.9, -0.7}));
        send(m, "show_text", atom_list({"mgraphics"}));
        // This rectangle is in pixels too. The circle is scaled from 20 to 40 pixels, so its
        // centre lies at 170 75.
        send(m, "svg_render", atom_list({svg.c_str(), 150, 55, 40, 40}));
    });
    jgraphics_tester_fixture::Rgb got = at(image, 20, 20);
    EXPECT_TRUE(near(got, red, 0.02)) << jgraphics_tester_fixture::text(got);
    EXPECT_TRUE(near(at(image, 65, 20), blue, 0.02));
    EXPECT_TRUE(near(at(image, 47, 7), white, 0.02));  // the ellipse leaves its corner
    // Two and a half pixels into 80 the colour has already moved about 3 percent towards magenta,
    // hence the wider tolerance here and at the other end.
    EXPECT_TRUE(near(at(image, 102, 20), {1, 1, 0}, 0.06));
    EXPECT_TRUE(near(at(image, 178, 20), {1, 0, 1}, 0.06));
    got = at(image, 170, 75);
    EXPECT_TRUE(near(got, green, 0.02)) << jgraphics_tester_fixture::text(got);
    EXPECT_TRUE(near(at(image, 100, 95), white, 0.02));
    int inked = 0;
    // Letter shapes depend on the font, so dark pixels are counted over the text's area and no
    // single one is named.
    for (int py = 60; py < 90; ++py)
        for (int px = 5; px < 100; ++px) inked += near(at(image, px, py), black, 0.2) ? 1 : 0;
    EXPECT_GT(inked, 40);
    // The picture is kept for looking at only where this directory exists. Elsewhere the step is
    // skipped and no check depends on it.
    if (std::filesystem::is_directory("/work/notes")) {
        juce::File shot("/work/notes/g08-mgraphics-owner.png");
        // A juce::FileOutputStream continues at the end of an existing file, so an old picture has
        // to go first.
        shot.deleteFile();
        juce::FileOutputStream out(shot);
        if (out.openedOk()) juce::PNGImageFormat().writeImageToStream(image, out);
    }
    // The context went back to the view and the object keeps none.
    EXPECT_EQ(nullptr, x->jgraphics);
    EXPECT_EQ(nullptr, x->view);
    // The size stays after the paint although context and view are gone, so it still tells how
    // large the last view was.
    EXPECT_EQ(200, x->size[0]);
    EXPECT_EQ(100, x->size[1]);
    console.clear();
    send(x, "line_to", atom_list({1, 2}));
    EXPECT_EQ(1u, console.count("mgraphics: no jgraphics context"));
}

TEST_F(MgraphicsOwner, NothingASceneSetsLastsToTheNextPaint)
{
    // Leaves a colour, a shifted origin and a line width behind, and its image is not looked at.
    paint([&](t_mgraphics *&m) {
        send(m, "set_source_rgb", atom_list({1, 0, 0}));
        send(m, "translate", atom_list({100, 0}));
        send(m, "set_line_width", atom_list({9}));
    });
    const juce::Image image = paint([&](t_mgraphics *&m) {
        EXPECT_EQ(1.0, real(ask(m, "get_line_width")));
        send(m, "rectangle", atom_list({0, 0, 10, 10}));
        send(m, "fill");
    });
    // Black at 5 5 rules out both leftovers: a kept colour would be red, and a kept translation
    // would have moved the square to 100, where the next check finds white.
    EXPECT_TRUE(near(at(image, 5, 5), black, 0.02));
    EXPECT_TRUE(near(at(image, 105, 5), white, 0.02));
}

TEST_F(MgraphicsOwner, ParentpaintRunsTheOwnersPaintBetweenSaveAndRestore)
{
    send(box, "setpattern", atom_list({1.0, 0, 0}));  // the box paints itself red
    const juce::Image image = paint([&](t_mgraphics *&m) {
        send(m, "set_source_rgb", atom_list({0, 0, 1}));
        // The owner fills the whole box in red, using the same context. The source must be saved
        // around that, or the square below would not come out blue.
        send(m, "parentpaint");
        send(m, "rectangle", atom_list({10, 10, 20, 20}));
        send(m, "fill");  // with the source from before the owner's paint
    });
    EXPECT_TRUE(near(at(image, 5, 5), red, 0.02));
    EXPECT_TRUE(near(at(image, 150, 80), red, 0.02));
    EXPECT_TRUE(near(at(image, 20, 20), blue, 0.02));
}

// An owner that draws nothing and only notes how often, and with which view, it was asked to
// paint.
struct PaintedOwner {
    t_object ob;
    int32_t painted;
    t_object *view;
};

void *record_paint(PaintedOwner *x, t_object *view)
{
    ++x->painted;
    x->view = view;
    return nullptr;
}

// Gives a class a "newpatcherview" method. What it answers does not matter here, since the test
// turns on the class having the method.
void *answer_nothing(PaintedOwner *)
{
    return nullptr;
}

// Accepts a function of any signature. The cast drops the type, so the compiler no longer checks
// that the arguments passed later match the function.
template <class F>
method as_any_method(F *f)
{
    return reinterpret_cast<method>(reinterpret_cast<void (*)(void)>(f));
}

TEST_F(MgraphicsOwner, ParentpaintNeedsAContextAViewAndNoViewOfItsOwn)
{
    // The two classes are alike except for "newpatcherview", so a different outcome can only come
    // from that method.
    static t_class *plain = test_class_new("mgraphics_test_painted", sizeof(PaintedOwner),
                                           [](t_class *c) {
        class_addmethod(c, as_any_method(record_paint), "paint", ZOL_ARG_CANT, 0);
    });
    static t_class *viewing = test_class_new("mgraphics_test_viewing", sizeof(PaintedOwner),
                                             [](t_class *c) {
        class_addmethod(c, as_any_method(record_paint), "paint", ZOL_ARG_CANT, 0);
        class_addmethod(c, as_any_method(answer_nothing), "newpatcherview", ZOL_ARG_CANT, 0);
    });
    auto *owner = keep<PaintedOwner>(object_alloc(plain));
    auto *other = keep<PaintedOwner>(object_alloc(viewing));
    t_mgraphics *bound = make({obj_atom(owner)});
    t_mgraphics *bound_other = make({obj_atom(other)});
    t_mgraphics *canvas = make(atom_list({8}));
    t_object *view = &canvas->ob;  // any object stands for the view here
    send(bound, "parentpaint");  // no context, no view
    // Lends the canvas's context by hand, as a paint would, without taking a reference.
    bound->jgraphics = canvas->jgraphics;
    send(bound, "parentpaint");  // no view
    // Covers both sends so far: neither a bare object nor one with a context but no view reaches
    // the owner's paint.
    EXPECT_EQ(0, owner->painted);
    bound->view = view;
    send(bound, "parentpaint");
    EXPECT_EQ(1, owner->painted);
    EXPECT_EQ(view, owner->view);
    // The same context and view that were enough for the first owner.
    bound_other->jgraphics = canvas->jgraphics;
    bound_other->view = view;
    send(bound_other, "parentpaint");
    EXPECT_EQ(0, other->painted);
    send(canvas, "parentpaint");  // standalone: nothing
    // Takes back what was lent by hand, so that neither object still points at the canvas's
    // context when the objects are freed.
    bound->jgraphics = nullptr;
    bound->view = nullptr;
    bound_other->jgraphics = nullptr;
    bound_other->view = nullptr;
}

// An owner with a text field and two fill attributes: a plain colour and a fill dictionary.
struct FieldOwner {
    t_object ob;
    t_object *textfield;
    double colour[4];
    t_object *gradient;
};

// Stands in for the text field and has just the attribute that "textfieldvisible" reads and
// writes.
struct Field {
    t_object ob;
    int32_t visible;
};

t_class *field_class()
{
    static t_class *c = test_class_new("mgraphics_test_field", sizeof(Field), [](t_class *k) {
        // The attribute works on the struct member at this offset, so the tests can set the member
        // directly and read it through the attribute, or the other way round.
        class_addattr(k, attr_offset_new("visible", gensym("long"), 0, nullptr, nullptr,
                                         static_cast<int32_t>(offsetof(Field, visible))));
    });
    return c;
}

t_class *field_owner_class()
{
    static t_class *c =
        test_class_new("mgraphics_test_field_owner", sizeof(FieldOwner), [](t_class *k) {
            // Three members, three attributes, whose names differ for the fills: "bgcolour" is the
            // member colour and "bgfill" the member gradient.
            const auto field = static_cast<int32_t>(offsetof(FieldOwner, textfield));
            const auto colour = static_cast<int32_t>(offsetof(FieldOwner, colour));
            class_addattr(k, attr_offset_new("textfield", gensym("object"), 0, nullptr, nullptr,
                                             field));
            class_addattr(k, attr_offset_array_new("bgcolour", gensym("float64"), 4, 0, nullptr,
                                                   nullptr, 0, colour));
            class_addattr(k, attr_offset_new("bgfill", gensym("object"), 0, nullptr, nullptr,
                                             static_cast<int32_t>(offsetof(FieldOwner, gradient))));
        });
    return c;
}

TEST_F(MgraphicsOwner, TextfieldvisibleIsTheOwnersTextField)
{
    auto *owner = keep<FieldOwner>(object_alloc(field_owner_class()));
    t_mgraphics *bound = make({obj_atom(owner)});
    // The owner's member is still null here: reading answers 0, and setting on the next line has
    // to do nothing and not fail.
    EXPECT_EQ(0, object_attr_getlong(bound, gensym("textfieldvisible")));  // no field
    object_attr_setlong(bound, gensym("textfieldvisible"), 1);               // nothing to set
    auto *field = keep<Field>(object_alloc(field_class()));
    // Set on the field itself. Reading 1 through the bound object shows that the value lives in
    // the field and is not a copy.
    field->visible = 1;
    owner->textfield = &field->ob;
    EXPECT_EQ(1, object_attr_getlong(bound, gensym("textfieldvisible")));
    EXPECT_EQ(1, attr_count_in_room(bound, "textfieldvisible"));  // lent room, counted
    object_attr_setlong(bound, gensym("textfieldvisible"), 0);
    EXPECT_EQ(0, field->visible);
    EXPECT_EQ(0, object_attr_getlong(bound, gensym("textfieldvisible")));
    // No atom sets 0; a value beyond one byte is kept as one.
    object_attr_setlong(bound, gensym("textfieldvisible"), 257);
    EXPECT_EQ(1, field->visible);
    // A count of 0 with a null pointer is a valid call here and must not read any atom.
    object_attr_setvalueof(bound, gensym("textfieldvisible"), 0, nullptr);
    EXPECT_EQ(0, field->visible);
    // A standalone object has no owner and so no field.
    t_mgraphics *standalone = make(atom_list({4}));
    EXPECT_EQ(0, object_attr_getlong(standalone, gensym("textfieldvisible")));
}

TEST_F(MgraphicsOwner, RedrawAsksTheOwnersViewsOnlyWhenBound)
{
    // The box is looked at as its t_jbox record, to reach the redraw mark and the text field
    // member directly.
    auto *record = reinterpret_cast<t_jbox *>(box);
    record->b_redraw = 0;
    t_mgraphics *standalone = make(atom_list({4}));
    send(standalone, "redraw");
    // The standalone object has no owner, so the box's mark stays as it was set.
    EXPECT_EQ(0, record->b_redraw);
    send(x, "redraw");
    EXPECT_EQ(2, record->b_redraw);
    // Changing the text field's visibility redraws the box; setting what it is does not.
    auto *field = keep<Field>(object_alloc(field_class()));
    field->visible = 1;
    // Remembered so that it can be put back below. The replacement belongs to the fixture, and the
    // box must not still hold it when both are taken down.
    t_object *own_field = jbox_get_textfield(&record->b_ob);
    record->b_textfield = &field->ob;
    record->b_redraw = 0;
    // The field is visible already, so nothing changes and no redraw is asked for.
    object_attr_setlong(x, gensym("textfieldvisible"), 1);
    EXPECT_EQ(0, record->b_redraw);
    object_attr_setlong(x, gensym("textfieldvisible"), 0);
    EXPECT_EQ(2, record->b_redraw);
    EXPECT_EQ(0, field->visible);
    record->b_textfield = own_field;
}

TEST_F(MgraphicsOwner, AttrSetfillTakesTheOwnersFill)
{
    auto *owner = keep<FieldOwner>(object_alloc(field_owner_class()));
    const double green_fill[4] = {0, 1, 0, 1};
    std::copy(green_fill, green_fill + 4, owner->colour);
    t_dictionary *d = dictionary_new();
    dictionary_appendsym(d, gensym("type"), gensym("gradient"));
    std::vector<t_atom> c1 = float_atoms({1, 0, 0, 1}), c2 = float_atoms({0, 0, 1, 1});
    dictionary_appendatoms(d, gensym("color1"), 4, c1.data());
    dictionary_appendatoms(d, gensym("color2"), 4, c2.data());
    dictionary_appendfloat(d, gensym("angle"), 0);
    // The owner only points at the dictionary. The fixture keeps it and frees it afterwards.
    owner->gradient = keep(d);
    t_mgraphics *bound = make({obj_atom(owner)});
    t_mgraphics *canvas = make(atom_list({40, 20}));
    // bound draws into the canvas's context, so the results are read from the canvas. The size is
    // set by hand because no paint has set it, and a fill without a rectangle spans the owner's
    // area.
    bound->jgraphics = canvas->jgraphics;
    bound->size[0] = 40;
    bound->size[1] = 20;
    send(bound, "attr_setfill", atom_list({"bgcolour"}));
    send(bound, "paint");
    EXPECT_TRUE(near(Rgb{pixel(canvas, 20, 10).r, pixel(canvas, 20, 10).g, pixel(canvas, 20, 10).b},
                     green, 0.02));
    send(bound, "attr_setfill", atom_list({"bgfill"}));
    send(bound, "paint");
    // Red at the left and blue at the right: an angle of 0 runs color1 to color2 from left to
    // right.
    const Rgba left = pixel(canvas, 0, 10), right = pixel(canvas, 39, 10);
    EXPECT_GT(left.r, 0.8);
    EXPECT_GT(right.b, 0.8);
    // Five arguments give the rectangle: the gradient now spans 0 to 10.
    send(bound, "attr_setfill", atom_list({"bgfill", 0, 0, 10, 20}));
    send(bound, "paint");
    // Over the full 40 pixels x 15 would still be mostly red, about 0.6. With the gradient ending
    // at 10 it lies past the end and takes the last colour, blue.
    EXPECT_GT(pixel(canvas, 15, 10).b, 0.8);
    // An empty name, an unknown one and a standalone object change nothing.
    send(bound, "set_source_rgb", atom_list({0, 1, 0}));
    send(bound, "attr_setfill", atom_list({""}));
    send(bound, "attr_setfill", atom_list({"nofill"}));
    // The canvas shares the context with bound, so a fill taken here would replace the green as
    // well and show in the same pixel.
    send(canvas, "attr_setfill", atom_list({"bgfill"}));
    send(bound, "paint");
    EXPECT_GT(pixel(canvas, 0, 10).g, 0.8);
    // Ends the loan, so bound holds no pointer to the canvas's context when the two are freed.
    bound->jgraphics = nullptr;
}

TEST_F(MgraphicsOwner, FreedDuringAPaintItReleasesNeitherContextNorOwner)
{
    t_mgraphics *held = x;
    // The script frees the object itself, so it leaves the fixture's list first, or TearDown would
    // free it again. It was made in SetUp, so the search finds it.
    made.erase(std::find(made.begin(), made.end(), &held->ob));
    paint([&](t_mgraphics *&m) {
        send(m, "rectangle", atom_list({0, 0, 10, 10}));
        send(m, "fill");
        // Freed while the context is still lent to it and with a filled shape already drawn. The
        // context belongs to the view, which goes on using it after the script returns.
        object_free(m);
        // Clears the caller's pointer through the reference, so the freed object is not used again
        // once the script ends.
        m = nullptr;
    });
    EXPECT_EQ(1, references_after);  // the view's own reference, untouched
    // The owner must outlive the object bound to it, and the patcher still has to free the box in
    // TearDown.
    EXPECT_EQ(1, jbox_is(box));
}

}  // namespace mgraphics_owner_test
}  // namespace
