// SPDX-License-Identifier: GPL-3.0-or-later
/* Box drawing layers through the exported calls in real patcher views: a layer is redrawn only
   when invalid or when its pixel size changes, its picture is capped at zoom 4, it is reached
   per view, and every call fails softly without a box component, a layer, a drawing under way
   or a paint. */
#include <gtest/gtest.h>

#include <string>

#include "graphics/context/jgraphics_toolkit.h"
#include "tests/ui/patcherview/textedit/textfield_fixture.h"
#include "zol_jgraphics.h"
#include "zol_patcherview.h"

namespace {

using textfield_fixture::TextfieldTest;

// Drives the layer calls on boxes in a live view and reads the outcome from their return values,
// from the size of the layer's surface and from painted pixels. Starting a layer returns a context
// when it has to be redrawn and null when its picture is still valid, and nearly every check rests
// on that. A started layer must be ended before its picture can be used. The fixture supplies the
// patcher, the first view and its canvas, and a second view on the same patcher is made where
// layers per view are compared.
class BoxLayers : public TextfieldTest {
protected:
    void TearDown() override
    {
        // The second view was made on the fixture's patcher, so it is freed before the base class
        // takes its own things down.
        if (second) object_free(second);
        second = nullptr;
        TextfieldTest::TearDown();
    }
    void zoomTo(double z)
    {
        object_attr_setfloat(view, gensym("zoomfactor"), z);
        // The components of the fixture's canvas are brought to the new zoom at once. Those of a
        // second view are not touched here.
        for (BoxComponent *c : canvas->getBoxComponents()) c->updateBounds();
    }
    // Starts and ends the layer; whether a context was given.
    bool redraws(t_object *b, t_object *v, double w = 0, double h = 0)
    {
        // A width or height of 0 stands for the box's own. A null context means that nothing was
        // started, so the layer is ended only when a context came back.
        t_jgraphics *g = jbox_start_layer(b, v, name, w, h);
        if (g) {
            EXPECT_EQ(0, jbox_end_layer(b, v, name));
        }
        return g != nullptr;
    }
    juce::Point<int> surfaceSize(t_object *b, t_object *v)
    {
        // The size is read from the layer's surface, which the view gives by box and name, so it
        // can be checked without painting.
        auto *layer = static_cast<t_object *>(object_method(v, gensym("getboxlayer"), b, name));
        auto *s = layer ? static_cast<t_jsurface *>(object_method(layer, gensym("getsurface"))) : nullptr;
        return {jgraphics_image_surface_get_width(s), jgraphics_image_surface_get_height(s)};
    }
    t_object *secondView()
    {
        t_atom a[2];
        atom_setobj(&a[0], p);
        atom_setsym(&a[1], gensym(""));
        second = static_cast<t_object *>(object_new_typed(gensym("nobox"), gensym("patcherview"), 2, a));
        return second;
    }
    t_symbol *name = gensym("zplayer");
    t_object *second = nullptr;
};

TEST_F(BoxLayers, AValidLayerIsRedrawnOnlyWhenItsPixelSizeChanges)
{
    t_object *b = boxOf("zptextbox", "x", 20, 20);  // 100 by 20
    // The box is 100 by 20, so zoom 2 gives 200 by 40. Zoom 8 is held at 4 and gives 400 by 80,
    // which is still a new size after 200 by 40 and so a redraw. Going back to 1 changes the size
    // again. Each repeated step keeps the size and must give no context.
    struct Step {
        double zoom;
        bool redraws;
        juce::Point<int> size;
    } steps[] = {{1, true, {100, 20}}, {1, false, {100, 20}}, {2, true, {200, 40}},
                 {2, false, {200, 40}}, {8, true, {400, 80}}, {8, false, {400, 80}},
                 {1, true, {100, 20}}};
    for (const Step &s : steps) {
        SCOPED_TRACE("zoom " + std::to_string(s.zoom));
        zoomTo(s.zoom);
        EXPECT_EQ(s.redraws, redraws(b, view));
        EXPECT_EQ(s.size, surfaceSize(b, view));
    }
    EXPECT_EQ(0, t_ptr_int(jbox_invalidate_layer(b, view, name)));
    EXPECT_TRUE(redraws(b, view)) << "invalidated";
    // The steps ended at zoom 1, so a width of 30 with height 0 makes a picture of 30 by 20.
    // Asking for 30 by 20 outright afterwards is the same size, and the layer stays valid.
    EXPECT_TRUE(redraws(b, view, 30, 0)) << "a new width";
    EXPECT_EQ(juce::Point<int>(30, 20), surfaceSize(b, view)) << "the height is the box's";
    EXPECT_FALSE(redraws(b, view, 30, 20));
}

// Past zoom 4 the picture keeps its pixel size, so only the zoom's invalidation redraws it.
TEST_F(BoxLayers, AZoomInvalidatesEveryLayerOfEveryBox)
{
    t_object *b = boxOf("zptextbox", "x", 20, 20);
    t_object *other = boxOf("zptextbox", "y", 20, 80);
    t_symbol *extra = gensym("zplayer2");
    // Zoom 4 already gives the largest picture, 400 by 80. Going on to 8 therefore changes no
    // pixel size, and a redraw there can only come from invalidation.
    zoomTo(4);
    auto draw = [&](t_object *box, t_symbol *layer) {
        t_jgraphics *g = jbox_start_layer(box, view, layer, 0, 0);
        if (g) {
            EXPECT_EQ(0, jbox_end_layer(box, view, layer));
        }
        return g != nullptr;
    };
    for (t_object *box : {b, other})
        for (t_symbol *layer : {name, extra}) {
            EXPECT_TRUE(draw(box, layer));
            EXPECT_FALSE(draw(box, layer)) << "valid until invalidated";
        }
    zoomTo(8);
    EXPECT_EQ(juce::Point<int>(400, 80), surfaceSize(b, view)) << "the same pixels";
    for (t_object *box : {b, other})
        for (t_symbol *layer : {name, extra}) EXPECT_TRUE(draw(box, layer));
    zoomTo(8);
    EXPECT_FALSE(draw(b, name)) << "the same zoom again is no zoom";
}

TEST_F(BoxLayers, ANullViewReachesEveryViewAndANullNameEveryLayer)
{
    t_object *b = boxOf("zptextbox", "x", 20, 20);
    t_object *other = secondView();
    ASSERT_NE(nullptr, other);
    auto *otherCanvas = reinterpret_cast<PatcherView *>(other)->canvas;
    // The new view may already have a component for the box, and one is added only if it has none.
    if (!otherCanvas->findBoxComponent(b)) otherCanvas->addBoxComponent(b);
    ASSERT_NE(comp(b), otherCanvas->findBoxComponent(b)) << "one component per view";
    t_symbol *extra = gensym("zpextra");
    for (t_object *v : {view, other}) {
        EXPECT_TRUE(redraws(b, v));
        // A second name is drawn in both views, so that the calls below can tell one named layer
        // from all of them.
        ASSERT_NE(nullptr, jbox_start_layer(b, v, extra, 0, 0));
        jbox_end_layer(b, v, extra);
    }
    EXPECT_NE(object_method(view, gensym("getboxlayer"), b, name),
              object_method(other, gensym("getboxlayer"), b, name))
        << "each view keeps its own layers";
    EXPECT_EQ(0, t_ptr_int(jbox_invalidate_layer(b, nullptr, name)));
    for (t_object *v : {view, other}) {
        EXPECT_TRUE(redraws(b, v)) << "invalidated in every view";
        // A null context means that no drawing was started, so there is nothing to end here,
        // unlike in the loop below.
        EXPECT_EQ(nullptr, jbox_start_layer(b, v, extra, 0, 0)) << "other names stay valid";
    }
    EXPECT_EQ(0, t_ptr_int(jbox_invalidate_layer(b, nullptr, nullptr)));
    for (t_object *v : {view, other}) {
        EXPECT_TRUE(redraws(b, v));
        EXPECT_NE(nullptr, jbox_start_layer(b, v, extra, 0, 0));
        jbox_end_layer(b, v, extra);
    }
    EXPECT_EQ(0, t_ptr_int(jbox_remove_layer(b, nullptr, name)));
    for (t_object *v : {view, other})
        EXPECT_EQ(-1, jbox_paint_layer(b, v, name, 0, 0)) << "made afresh, it has no picture";
}

TEST_F(BoxLayers, CallsFailSoftlyWithoutWhatTheyNeed)
{
    t_object *b = boxOf("zptextbox", "x", 20, 20);
    t_object *stranger = patcher_fixture::make_box(p, "zptest s", 300, 300);
    // The box stays in the patcher but loses its component in this view, which separates that case
    // from a null box.
    canvas->removeBoxComponent(stranger);
    EXPECT_EQ(-1, jbox_end_layer(b, view, name)) << "end without start";
    EXPECT_TRUE(redraws(b, view));
    // The layer has just been drawn and is valid, so the missing paint is what makes this fail.
    EXPECT_EQ(-1, jbox_paint_layer(b, view, name, 0, 0)) << "outside a paint";
    EXPECT_EQ(0, t_ptr_int(jbox_remove_layer(b, view, name)));
    EXPECT_EQ(-1, t_ptr_int(jbox_remove_layer(b, view, name))) << "no such layer left";
    EXPECT_EQ(-1, t_ptr_int(jbox_invalidate_layer(b, view, gensym("zpnever"))));

    EXPECT_EQ(nullptr, jbox_start_layer(stranger, view, name, 0, 0));
    EXPECT_EQ(-1, jbox_end_layer(stranger, view, name));
    EXPECT_EQ(-1, jbox_paint_layer(stranger, view, name, 0, 0));
    EXPECT_EQ(-1, t_ptr_int(jbox_invalidate_layer(stranger, view, name)));
    EXPECT_EQ(-1, t_ptr_int(jbox_remove_layer(stranger, view, name)));

    EXPECT_EQ(nullptr, jbox_start_layer(nullptr, view, name, 0, 0));
    EXPECT_EQ(nullptr, jbox_start_layer(b, nullptr, name, 0, 0));
    EXPECT_EQ(nullptr, jbox_start_layer(b, view, nullptr, 0, 0));
    EXPECT_EQ(-1, jbox_end_layer(b, view, nullptr));
    EXPECT_EQ(-1, jbox_paint_layer(nullptr, view, name, 0, 0));
    // For a null box the result is a null pointer, which reads as 0 and not as the -1 given for a
    // missing layer.
    EXPECT_EQ(nullptr, jbox_invalidate_layer(nullptr, nullptr, name));
    EXPECT_EQ(nullptr, jbox_start_layer(b, view, name, -5, 10)) << "no picture of no pixels";
    EXPECT_EQ(-1, jbox_paint_layer(b, view, name, 0, 0));
}

// A painter draws its layer once; later paints copy the picture, scaled past zoom 4.
struct LayerPainter : juce::Component {
    LayerPainter(t_object *b, t_object *v) : box(b), view(v) {}
    void paint(juce::Graphics &g) override
    {
        const double z = object_attr_getfloat(view, gensym("zoomfactor"));
        const juce::AffineTransform m = juce::AffineTransform::scale(float(z));
        t_jgraphics *context = jgraphics_create_for_graphics(g, &m, 100, 20);
        // The view has to hold the context before the layer is painted, since painting goes to the
        // view's current one. It is taken back before the context is destroyed, so the view is not
        // left with a dead pointer.
        patcherview_set_jgraphics(view, context);
        t_symbol *name = gensym("zppainted");
        if (t_jgraphics *layer = jbox_start_layer(box, view, name, 0, 0)) {
            ++draws;
            // Only the left half of the 100 by 20 box is filled. That gives the test one point
            // that must be red, at x 25, and one that must stay transparent, at x 75.
            jgraphics_rectangle(layer, 0, 0, 50, 20);
            jgraphics_set_source_rgba(layer, 1, 0, 0, 1);
            jgraphics_fill(layer);
            jbox_end_layer(box, view, name);
        }
        result = jbox_paint_layer(box, view, name, 0, 0);
        patcherview_set_jgraphics(view, nullptr);
        jgraphics_destroy(context);
    }
    t_object *box, *view;
    int draws = 0;
    // This value is neither the 0 of success nor the -1 of failure, so a paint that did not run
    // shows up as such.
    t_zol_err result = -2;
};

TEST_F(BoxLayers, APaintedLayerIsCopiedAndScaledPastZoomFour)
{
    t_object *b = boxOf("zptextbox", "x", 20, 20);
    for (double zoom : {1.0, 8.0}) {
        SCOPED_TRACE("zoom " + std::to_string(zoom));
        zoomTo(zoom);
        LayerPainter painter(b, view);
        painter.setSize(int(100 * zoom), int(20 * zoom));
        // Each snapshot runs paint once. Two of them with draws at 1 show that the second found
        // the layer valid and still painted it.
        juce::Image first = painter.createComponentSnapshot(painter.getLocalBounds());
        juce::Image again = painter.createComponentSnapshot(painter.getLocalBounds());
        EXPECT_EQ(0, painter.result);
        EXPECT_EQ(1, painter.draws) << "drawn once, copied after";
        for (const juce::Image &image : {first, again}) {
            // At zoom 8 the component is 800 by 160 and the points are (200, 80) and (600, 80).
            // The picture has only 400 by 80 pixels, so hitting both shows that it was scaled by
            // 2.
            EXPECT_EQ(juce::Colour(0xffff0000), image.getPixelAt(int(25 * zoom), int(10 * zoom)));
            EXPECT_EQ(0, image.getPixelAt(int(75 * zoom), int(10 * zoom)).getAlpha());
        }
        // The next pass brings a new painter that counts from 0, and it must find no layer left
        // under this name.
        jbox_remove_layer(b, view, gensym("zppainted"));
    }
}

}  // namespace
