// SPDX-License-Identifier: GPL-3.0-or-later
/* A box component paints its box in a real patcher view: the background and the frame through
   their layers, inlets and outlets by lock, highlight, zoom and mode, the selection outline by
   selection, autolock, hover and inspector button, and the drop, hover, annotation, overlay
   and presentation marks, read from snapshots at places in box units. */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "patcher/boxes/painting/jbox_drawing.h"
#include "patcher/boxes/jbox_letqueries.h"
#include "patcher/document/jpatcher_internal.h"
#include "tests/ui/patcherview/textedit/textfield_fixture.h"
#include "ui/patcherview/box/contrasting_colour.h"
#include "zol_attr.h"
#include "zol_jcolor.h"
#include "zol_patcherview.h"
#include "zol_style.h"

namespace {

using textfield_fixture::TextfieldTest;

// Gives a named colour its two looks. The fixture passes the ordinary colour first and the
// highlighted one second; names with a single look pass the same colour twice.
void define_paint_colour(const char *name, juce::Colour first, juce::Colour second)
{
    const double on[4] = {first.getFloatRed(), first.getFloatGreen(), first.getFloatBlue(),
                          first.getFloatAlpha()};
    const double off[4] = {second.getFloatRed(), second.getFloatGreen(), second.getFloatBlue(),
                           second.getFloatAlpha()};
    jcolor_define(gensym(name), on, off, 0, nullptr, nullptr);
}

// Equal but for the smoothing of edges.
bool paint_near(juce::Colour want, juce::Colour got, int tolerance = 12)
{
    // Each channel is compared by itself, alpha included, so a colour of the right hue but the
    // wrong transparency does not match. Pass a smaller tolerance for flat fills.
    auto close = [tolerance](int x, int y) { return std::abs(x - y) <= tolerance; };
    return close(want.getRed(), got.getRed()) && close(want.getGreen(), got.getGreen()) &&
           close(want.getBlue(), got.getBlue()) && close(want.getAlpha(), got.getAlpha());
}

// Hexadecimal with alpha, for failure messages, where a wrong transparency would otherwise be
// hidden.
std::string describe(juce::Colour c)
{
    return c.toDisplayString(true).toStdString();
}

// A box that paints nothing but its fill "bgfillcolor" over its whole rectangle.
struct FillBox {
    t_jbox box;
    double bgfill[4];  // never read: the fill lives in the box's style record
};

// Needed by fillbox_new, which is itself needed to build the class.
t_class *fillbox_class();

void *fillbox_new(t_symbol *, int32_t ac, t_atom *av) noexcept
{
    auto *x = static_cast<FillBox *>(object_alloc(fillbox_class()));
    if (!x) return nullptr;
    if (jbox_new(&x->box, ZOL_JBOX_NODRAWBOX, ac, av) != ZOL_ERR_NONE) return x;
    jbox_ready(&x->box);
    return x;
}

void fillbox_free(FillBox *x) noexcept
{
    jbox_free(&x->box);
}

void *fillbox_paint(FillBox *x, t_object *view) noexcept
{
    // Without a view or its graphics there is nothing to draw on, so painting ends quietly.
    t_jgraphics *g = view ? patcherview_get_jgraphics(view) : nullptr;
    if (!g) return nullptr;
    // Painting happens in the box's own coordinates, so the rectangle starts at 0, 0 and takes
    // just the width and height from the patching rectangle.
    const t_rect whole = {0, 0, x->box.b_patching_rect[2], x->box.b_patching_rect[3]};
    // The fill is looked up by attribute name, so the same call draws a plain colour or a
    // gradient, whichever the box's style holds.
    jgraphics_attr_fillrect(&x->box.b_ob, g, gensym("bgfillcolor"), &whole);
    return nullptr;
}

t_class *fillbox_class()
{
    // Built once on the first call. A test must call this before it makes a box by the name
    // "zpfillbox".
    static t_class *c = [] {
        t_class *made = class_new("zpfillbox", as_method(fillbox_new), as_method(fillbox_free),
                                  sizeof(FillBox), nullptr, ZOL_ARG_GIMME, 0);
        jbox_initclass(made, 0);
        class_addmethod(made, as_method(fillbox_paint), "paint", ZOL_ARG_CANT, 0);
        class_addattr(made, attr_offset_array_new("bgfillcolor", gensym("float64"), 4, 0, nullptr,
                                                  nullptr, 0,
                                                  static_cast<int32_t>(offsetof(FillBox, bgfill))));
        // Makes the colour part of the style, and the next line makes it a fill with entries of
        // its own. The gradient test sets these as bgfillcolor_type, bgfillcolor_color1 and so on.
        class_attr_setstyle(made, "bgfillcolor");
        class_attr_setfill(made, "bgfillcolor", 1);
        class_register_over("box", made);
        return made;
    }();
    return c;
}

// Gives the named patcher colours strong, distinct values, so that one pixel tells which part was
// painted there. Tests set up a box, take a picture with shot and read it with at.
class BoxPaint : public TextfieldTest {
protected:
    void SetUp() override
    {
        TextfieldTest::SetUp();
        // Defined again for each test, because a test may change them: the one on kept pictures
        // gives patcher_hot_inlet another colour.
        define_paint_colour("patcher_hot_inlet", inletColour, inletHighlight);
        define_paint_colour("patcher_outlet", outletColour, outletHighlight);
        define_paint_colour("toolbar_background_active", dotColour, dotColour);
        define_paint_colour("patcher_io_unconnected", unconnectedColour, unconnectedColour);
        define_paint_colour("patcher_box_selection", selectionColour, selectionColour);
        define_paint_colour("presentation_frame", presentationColour, presentationColour);
    }
    // Reaches fields of the box record directly. A plain write tells nobody, so tests that change
    // what a layer shows call invalidateLayers afterwards.
    static t_jbox *record(t_object *b) { return reinterpret_cast<t_jbox *>(b); }
    void zoomTo(double z)
    {
        object_attr_setfloat(view, gensym("zoomfactor"), z);
        // The components are brought to the new zoom at once, since a snapshot takes its size from
        // their bounds.
        for (BoxComponent *c : canvas->getBoxComponents()) c->updateBounds();
    }
    juce::Image shot(t_object *b)
    {
        BoxComponent *c = comp(b);
        // The picture covers the whole component with its margin, so marks drawn outside the box
        // are in it too.
        return c->createComponentSnapshot(c->getLocalBounds());
    }
    // The snapshot's pixel at a point in box units (the box's corner is 0, 0).
    juce::Colour at(t_object *b, const juce::Image &image, double x, double y)
    {
        const double z = object_attr_getfloat(view, gensym("zoomfactor"));
        const int m = comp(b)->marginPixels();
        // Floor keeps points in the margin on the right pixel: at zoom 2, x = -1.25 gives
        // floor(-2.5) = -3, three pixels left of the box's corner, where truncation would give -2.
        return image.getPixelAt(m + int(std::floor(x * z)), m + int(std::floor(y * z)));
    }
    // The middle of inlet (or outlet) n, in box units.
    static juce::Point<double> letMiddle(t_object *b, int n, bool outlet)
    {
        // Starts as zeros, so a failed query is reported and still yields a defined point.
        double r[4] = {};
        EXPECT_EQ(ZOL_ERR_NONE, jbox_letrect(b, n, outlet, r));
        return {r[0] + 3.5, r[1] + 4};
    }
    const juce::Colour inletColour{0xff00a000}, inletHighlight{0xffd00000};
    const juce::Colour outletColour{0xff00a0a0}, outletHighlight{0xffa000a0};
    const juce::Colour dotColour{0xffffff00}, unconnectedColour{0xff2080ff};
    const juce::Colour selectionColour{0xff0000ff}, presentationColour{0xffff00ff};
};

TEST_F(BoxPaint, TheBackgroundFillsTheBoxOnlyWhenAskedAtEveryZoom)
{
    // Zooms 1, 2 and 8 are tried with the background on. With it off, the same point must be fully
    // clear.
    struct Case {
        double zoom;
        char drawbackground;
    } cases[] = {{1, 1}, {1, 0}, {2, 1}, {8, 1}, {8, 0}};
    for (const Case &k : cases) {
        SCOPED_TRACE("zoom " + std::to_string(k.zoom) + " background " +
                     std::to_string(k.drawbackground));
        t_object *b = boxOf("zptextbox", "x", 20, 20);
        record(b)->b_drawbackground = k.drawbackground;
        zoomTo(k.zoom);
        // The flag was written straight into the record, so the kept layer has to be dropped for
        // the next snapshot to show it.
        comp(b)->invalidateLayers();
        t_jbox_frameparams params;
        // The expected fill is what the box itself reports for its frame, so the test does not
        // depend on the style's defaults.
        jbox_get_frameparams(b, &params);
        const juce::Colour fill = juce::Colour::fromFloatRGBA(
            float(params.fillcolor[0]), float(params.fillcolor[1]), float(params.fillcolor[2]),
            float(params.fillcolor[3]));
        const juce::Image image = shot(b);
        // Well to the right of the single letter, so the text does not touch the pixel.
        const juce::Colour got = at(b, image, 80, 10);
        if (k.drawbackground)
            EXPECT_TRUE(paint_near(fill, got)) << describe(got);
        else
            EXPECT_EQ(0, got.getAlpha()) << describe(got);
        EXPECT_EQ(0, at(b, image, -3, 10).getAlpha()) << "the margin stays clear";
        object_free(b);
        // Back to zoom 1, so that the next round makes its box in an ordinary view.
        zoomTo(1);
    }
}

TEST_F(BoxPaint, OnlyABorderedBoxKeepsAFrameLayer)
{
    for (char border : {char(1), char(0)}) {
        SCOPED_TRACE(border ? "border" : "no border");
        t_object *b = boxOf("zptextbox", "x", 20, 20);
        record(b)->b_border = border;
        comp(b)->invalidateLayers();
        const juce::Image image = shot(b);
        // Looked up after the snapshot, since painting is what makes the layer. The false asks for
        // an existing layer without creating one, so a box with no border yields null.
        t_object *layer = comp(b)->getLayer(gensym("#framelayer"), false);
        EXPECT_EQ(border != 0, layer != nullptr);
        // Half a unit in from the left edge is the outermost pixel column of the box, at half its
        // height, away from the corners.
        const juce::Colour edge = at(b, image, 0.5, 10);
        if (border)
            EXPECT_TRUE(paint_near(juce::Colour::fromFloatRGBA(0.3f, 0.3f, 0.3f, 1.0f), edge))
                << describe(edge);
        else
            EXPECT_EQ(0, edge.getAlpha()) << describe(edge);
        object_free(b);
    }
}

// Inlet 0 is highlighted where asked; inlet 1, without a cord, shows the plain look.
TEST_F(BoxPaint, LetsFollowLockHighlightZoomAndMode)
{
    struct Case {
        const char *name;
        bool locked, presentation;
        long highlight;
        double zoom;
        // ringAbove is the highlight seen at y = -1.25, above the box's edge, and ringInside is
        // the highlight at y = 0.6. At zoom 2 the ring is found inside, not above. plainInlet
        // tells whether inlet 1 can be seen at all.
        bool ringAbove, ringInside, plainInlet;
    } cases[] = {
        {"unlocked", false, false, -1, 1, false, false, true},
        {"locked", true, false, -1, 1, false, false, false},
        {"locked, highlighted", true, false, 0, 1, true, false, false},
        {"locked, highlighted, zoom 2", true, false, 0, 2, false, true, false},
        {"unlocked, highlighted, zoom 1.5", false, false, 0, 1.5, true, false, true},
        {"presentation, highlighted", false, true, 0, 1, false, false, false},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        t_object *b = patcher_fixture::make_box(p, "zptest", 40, 40);
        object_attr_setlong(b, gensym("presentation"), k.presentation ? 1 : 0);
        record(b)->b_drawiolocked = 0;  // lets hidden in a locked view
        // Adds a component just when the canvas has not already made one for this box.
        if (!comp(b)) canvas->addBoxComponent(b);
        lock(k.locked);
        object_attr_setlong(view, gensym("presentation"), k.presentation ? 1 : 0);
        zoomTo(k.zoom);
        // The first argument picks inlets (false) or outlets, and the index -1 takes the highlight
        // away.
        comp(b)->setHighlightedLet(false, k.highlight);
        const juce::Image image = shot(b);
        const juce::Point<double> in0 = letMiddle(b, 0, false), in1 = letMiddle(b, 1, false);
        const juce::Colour above = at(b, image, in0.x, -1.25);
        const juce::Colour inside = at(b, image, in0.x, 0.6);
        EXPECT_EQ(k.ringAbove, paint_near(inletHighlight, above)) << describe(above);
        // Checked in one direction: a row with false here makes no claim about this pixel.
        if (k.ringInside) {
            EXPECT_TRUE(paint_near(inletHighlight, inside)) << describe(inside);
        }
        double bg[4] = {0, 0, 0, 1};
        object_attr_getdouble_array(b, gensym("bgcolor"), 4, bg);
        // An unconnected let is normally a faint contrast to the box's background, so the expected
        // colour is worked out from that background.
        const juce::Colour faded = contrastingColour(
            juce::Colour::fromFloatRGBA(float(bg[0]), float(bg[1]), float(bg[2]), float(bg[3])),
            0.21f);
        // A highlight anywhere shows unconnected lets in their own colour.
        const juce::Colour plain = k.highlight >= 0 ? unconnectedColour : faded;
        // Taken in the lower part of inlet 1. The wider tolerance allows for smoothing, as the
        // shape is small.
        const juce::Colour lower = at(b, image, in1.x, in1.y + 2.5);
        EXPECT_EQ(k.plainInlet, paint_near(plain, lower, 20)) << describe(lower);
        // The highlight, lock, presentation mode and zoom all go back, so that no row inherits the
        // state of the one before.
        comp(b)->setHighlightedLet(false, -1);
        object_free(b);
        lock(false);
        object_attr_setlong(view, gensym("presentation"), 0);
        zoomTo(1);
    }
}

TEST_F(BoxPaint, AConnectedInletShowsItsColourAroundADot)
{
    t_object *from = patcher_fixture::make_box(p, "zptest", 40, 100);
    t_object *to = patcher_fixture::make_box(p, "zptest", 40, 40);
    // Joins outlet 0 of the first box to inlet 0 of the second. A failed connection stops the
    // test, as the inlet would then show its unconnected look.
    ASSERT_NE(nullptr, jpatcher_connectboxes(p, from, 0, to, 0));
    for (t_object *b : {from, to})
        if (!comp(b)) canvas->addBoxComponent(b);
    comp(to)->invalidateLayers();
    const juce::Image image = shot(to);
    const juce::Point<double> in0 = letMiddle(to, 0, false);
    // Two points below the middle of the same inlet: 3 units down is past the dot, 1 unit down is
    // still on it.
    EXPECT_TRUE(paint_near(inletColour, at(to, image, in0.x, in0.y + 3))) << "the half circle";
    EXPECT_TRUE(paint_near(dotColour, at(to, image, in0.x, in0.y + 1))) << "the dot";
}

// On the canvas's box layer, where each box is drawn through the picture it keeps, and its
// lets and background from the pictures kept of their looks: a let's colour, a new cord, the
// box's width and the zoom each show at once.
TEST_F(BoxPaint, KeptPicturesOnTheCanvasFollowColourCordsAndZoom)
{
    t_object *from = patcher_fixture::make_box(p, "zptest", 40, 100);
    t_object *to = patcher_fixture::make_box(p, "zptest", 40, 40);
    ASSERT_NE(nullptr, jpatcher_connectboxes(p, from, 0, to, 0));
    for (t_object *b : {from, to})
        if (!comp(b)) canvas->addBoxComponent(b);
    ASSERT_NE(nullptr, comp(to)->getCachedComponentImage()) << "drawn through its picture";
    // The box layer's pixel at a point of the box in box units (the cords are not drawn).
    auto onCanvas = [&](t_object *b, juce::Point<double> where) {
        juce::Component *layer = canvas->getLayer(1);
        const juce::Rectangle<int> area = layer->getLocalArea(comp(b), comp(b)->getLocalBounds());
        // The snapshot is taken of the layer, not of the box's component. A JUCE component uses
        // its cached picture when its parent draws it, while a snapshot of the component itself
        // paints it afresh.
        const juce::Image image = layer->createComponentSnapshot(area);
        const double z = object_attr_getfloat(view, gensym("zoomfactor"));
        const int m = comp(b)->marginPixels();
        // The same mapping as in the fixture's at: the margin, plus the point scaled by the zoom
        // and rounded down.
        return image.getPixelAt(m + int(std::floor(where.x * z)), m + int(std::floor(where.y * z)));
    };
    const juce::Point<double> in0 = letMiddle(to, 0, false) + juce::Point<double>(0, 3);
    const juce::Point<double> in1 = letMiddle(to, 1, false) + juce::Point<double>(0, 3);
    EXPECT_TRUE(paint_near(inletColour, onCanvas(to, in0))) << describe(onCanvas(to, in0));
    // A check beforehand, so that the same pixel turning the inlet colour later can be put down to
    // the new cord.
    EXPECT_FALSE(paint_near(inletColour, onCanvas(to, in1))) << "no cord yet";

    const juce::Colour other{0xff8040c0};
    define_paint_colour("patcher_hot_inlet", other, inletHighlight);
    comp(to)->invalidateLayers();  // as a change of theme repaints every box
    EXPECT_TRUE(paint_near(other, onCanvas(to, in0))) << describe(onCanvas(to, in0));

    ASSERT_NE(nullptr, jpatcher_connectboxes(p, from, 1, to, 1));
    // No layer was invalidated by hand after the cord was made. The connection itself must make
    // the box draw its inlet anew.
    EXPECT_TRUE(paint_near(other, onCanvas(to, in1))) << describe(onCanvas(to, in1));

    // The background, from the picture of a box of its size: a wider box is filled further.
    const juce::Point<double> side(46, 10), further(70, 10);
    // Whatever colour the background has here is the reference for the wider box, so no style
    // value is assumed.
    const juce::Colour ground = onCanvas(to, side);
    EXPECT_EQ(0, onCanvas(to, further).getAlpha()) << "past the box";
    double rect[4] = {};
    object_attr_getdouble_array(to, gensym("patching_rect"), 4, rect);
    // The third entry is the width. With 80 units, x = 70 now lies inside the box, where it was
    // clear before.
    rect[2] = 80;
    object_attr_setdouble_array(to, gensym("patching_rect"), 4, rect);
    EXPECT_TRUE(paint_near(ground, onCanvas(to, further))) << describe(onCanvas(to, further));
    // The two boxes began with the same look, so this checks that widening one does not alter what
    // is drawn for the other.
    EXPECT_TRUE(paint_near(ground, onCanvas(from, side))) << "the other box as it was";
    EXPECT_EQ(0, onCanvas(from, further).getAlpha()) << describe(onCanvas(from, further));

    zoomTo(2);
    EXPECT_TRUE(paint_near(other, onCanvas(to, in0))) << describe(onCanvas(to, in0));
    // Where the let's pixel was at zoom 1: inside the box, above the let.
    EXPECT_FALSE(paint_near(other, onCanvas(to, in0 * 0.5))) << describe(onCanvas(to, in0 * 0.5));
    zoomTo(1);
}

// Object classes whose right inlet "inletinfo" calls cold; only the one that also has "assist"
// is asked, so the other's inlets all stay hot.
struct ColdTest {
    // A plain object with no box record of its own, unlike FillBox; the patcher fixture makes the
    // box around it from the class name.
    t_object ob;
};

// Serves both inlets: "int" arrives at the left one, and "in1" at the right one that intin makes.
void *cold_int(ColdTest *, t_atom_long) noexcept
{
    return nullptr;
}

void *cold_assist(ColdTest *, void *, t_atom_long, t_atom_long, char *text) noexcept
{
    // The text itself is not checked. The class needs an "assist" method for its inlets to be
    // asked about.
    std::snprintf(text, ZOL_ASSIST_SIZE, "value");
    return nullptr;
}

// Each pair of arguments gets its own function, and with it its own static class pointer. The name
// has to be a named array, since a string literal cannot be a template argument.
template <const char *Name, bool Assisted>
t_class *cold_class()
{
    static t_class *c = [] {
        t_class *made = class_new(
            Name, as_method(+[](t_symbol *, int32_t, t_atom *) noexcept -> void * {
                // Calls the same function again for the class. That is fine at this point, because
                // an object can be made only after the class has been built and registered.
                auto *x = static_cast<ColdTest *>(object_alloc(cold_class<Name, Assisted>()));
                // Makes the right inlet, the one this test is about; the left one comes with the
                // object.
                if (x) intin(x, 1);
                if (x) intout(x);
                return x;
            }),
            nullptr, sizeof(ColdTest), nullptr, ZOL_ARG_GIMME, 0);
        class_addmethod(made, as_method(cold_int), "int", ZOL_ARG_LONG, 0);
        class_addmethod(made, as_method(cold_int), "in1", ZOL_ARG_LONG, 0);
        // The one difference between the two classes. Both answer "inletinfo" below.
        if (Assisted) class_addmethod(made, as_method(cold_assist), "assist", ZOL_ARG_CANT, 0);
        // The standard answer leaves the leftmost inlet hot and calls the others cold.
        class_addmethod(made, as_method(stdinletinfo), "inletinfo", ZOL_ARG_CANT, 0);
        class_register(gensym("box"), made);
        return made;
    }();
    return c;
}

// Arrays at namespace scope, so that each has an address fixed at compile time and can serve both
// as a template argument and as the box text in the table below.
constexpr char cold_assisted_name[] = "zbpaintcold";
constexpr char cold_unassisted_name[] = "zbpaintinfoonly";

TEST_F(BoxPaint, AColdInletShowsTheCoolColour)
{
    const juce::Colour coolColour{0xff8000ff}, coolHighlight{0xff00ffff};
    define_paint_colour("patcher_cool_inlet", coolColour, coolHighlight);
    // Both classes must be registered before make_box looks them up by name.
    cold_class<cold_assisted_name, true>();
    cold_class<cold_unassisted_name, false>();
    struct Case {
        const char *text;
        bool rightCold;
    } cases[] = {{cold_assisted_name, true}, {cold_unassisted_name, false}};
    for (const Case &k : cases) {
        SCOPED_TRACE(k.text);
        t_object *from = patcher_fixture::make_box(p, "zptest", 40, 100);
        t_object *to = patcher_fixture::make_box(p, k.text, 40, 40);
        ASSERT_NE(nullptr, to);
        ASSERT_NE(nullptr, jpatcher_connectboxes(p, from, 0, to, 0));
        // Both inlets get a cord, so that each shows its hot or cold colour and not the look of an
        // unconnected let.
        ASSERT_NE(nullptr, jpatcher_connectboxes(p, from, 1, to, 1));
        for (t_object *b : {from, to})
            if (!comp(b)) canvas->addBoxComponent(b);
        comp(to)->invalidateLayers();
        juce::Image image = shot(to);
        const juce::Point<double> in0 = letMiddle(to, 0, false), in1 = letMiddle(to, 1, false);
        const juce::Colour left = at(to, image, in0.x, in0.y + 3);
        const juce::Colour right = at(to, image, in1.x, in1.y + 3);
        EXPECT_TRUE(paint_near(inletColour, left)) << describe(left);
        EXPECT_TRUE(paint_near(k.rightCold ? coolColour : inletColour, right)) << describe(right);
        // Enlarged, a cold inlet takes the cool colour's second colour.
        comp(to)->setHighlightedLet(false, 1);
        // A second picture is needed, as the first was taken before the highlight.
        image = shot(to);
        const juce::Colour ring = at(to, image, in1.x, -1.25);
        EXPECT_TRUE(paint_near(k.rightCold ? coolHighlight : inletHighlight, ring))
            << describe(ring);
        comp(to)->setHighlightedLet(false, -1);
        object_free(to);
        object_free(from);
    }
}

TEST_F(BoxPaint, SelectionOutlineFollowsSelectionAutolockHoverAndInspector)
{
    struct Case {
        bool S, A, H, I;
        int width;  // 0: no outline
    } cases[] = {{false, false, false, false, 0}, {true, false, false, false, 2},
                 {false, true, true, false, 4},   {false, true, false, true, 2},
                 {true, true, true, true, 4},     {false, true, false, false, 0},
                 {true, true, false, false, 2},   {false, false, true, true, 0}};
    for (const Case &k : cases) {
        SCOPED_TRACE(std::string("S") + char('0' + k.S) + " A" + char('0' + k.A) + " H" +
                     char('0' + k.H) + " I" + char('0' + k.I));
        t_object *b = boxOf("zptextbox", "x", 20, 20);
        object_attr_setlong(view, gensym("autolockunselected"), k.A);
        // The mark is set straight on the component's property, without going through the canvas's
        // selection.
        comp(b)->getProperties().set("selected", k.S);
        comp(b)->setHovered(k.H);
        comp(b)->setInspectorButtonShown(k.I);
        const juce::Image image = shot(b);
        // At zoom 1 these points fall on the second and fourth pixels outside the box. An outline
        // 2 wide reaches the first of them; one 4 wide reaches both.
        const juce::Colour near = at(b, image, -1.2, 10), far = at(b, image, -3.2, 10);
        // The wide outline is fainter: 102 of 255 is an alpha of 0.4, and 204 is 0.8.
        const int alpha = k.width == 4 ? 102 : k.width == 2 ? 204 : 0;
        if (k.width) {
            EXPECT_TRUE(paint_near(selectionColour.withAlpha(juce::uint8(alpha)), near))
                << describe(near);
        } else {
            EXPECT_EQ(0, near.getAlpha()) << describe(near);
        }
        EXPECT_EQ(k.width == 4, far.getAlpha() > 0) << describe(far);
        object_attr_setlong(view, gensym("autolockunselected"), 0);
        object_free(b);
    }
}

// What a mark is set on: the box, its component, the view and the canvas.
struct MarkTarget {
    t_object *box;
    BoxComponent *component;
    t_object *view;
    // The setters in the table below are plain function pointers that capture nothing, so
    // everything they act on has to be passed to them in here.
    PatcherComponent *canvas;
};

TEST_F(BoxPaint, MarksOverTheBoxShowInTheirColours)
{
    struct Case {
        const char *name;
        void (*set)(const MarkTarget &);
        // Where the mark is looked for, in box units. Negative values lie in the margin, as for
        // the hover and presentation marks.
        double x, y;
        juce::Colour want;
    } cases[] = {
        {"drop highlight", [](const MarkTarget &t) { record(t.box)->b_hilitedragging = 1; }, 3,
         10, juce::Colour(juce::uint8(0), juce::uint8(0), juce::uint8(205), juce::uint8(63))},
        {"overlay",
         [](const MarkTarget &t) { t.component->setOverlayColour(juce::Colour(0x80ff0000)); }, 80,
         10, juce::Colour(0x80ff0000)},
        {"annotation",
         [](const MarkTarget &t) {
             object_attr_setsym(t.box, gensym("annotation"), gensym("a note"));
         },
         94, 6, juce::Colour(juce::uint8(238), juce::uint8(232), juce::uint8(170), juce::uint8(179))},
        {"hover in unlocked interaction",
         [](const MarkTarget &t) {
             // This mark depends on two things, the view's unlocked interaction and the canvas's
             // hover part, so both are set.
             object_attr_setlong(t.view, gensym("unlockedinteraction"), 1);
             t.canvas->setHoverPart(PatcherComponent::hoverBox, t.component, 0);
         },
         -2.5, 10, juce::Colour::fromFloatRGBA(0.03f, 0.86f, 0.24f, 0.15f)},
        {"presentation frame",
         [](const MarkTarget &t) { object_attr_setlong(t.box, gensym("presentation"), 1); }, -2,
         10, juce::Colour(0xffff00ff)},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        t_object *b = boxOf("zptextbox", "x", 20, 20);
        // The same pixel before the mark is set. It must differ from the wanted colour, or the
        // later match would prove nothing.
        const juce::Colour before = at(b, shot(b), k.x, k.y);
        k.set({b, comp(b), view, canvas});
        // Some setters write a field directly, so the layers are dropped for every row before the
        // second picture.
        comp(b)->invalidateLayers();
        const juce::Colour got = at(b, shot(b), k.x, k.y);
        EXPECT_TRUE(paint_near(k.want, got)) << describe(got) << " before: " << describe(before);
        EXPECT_FALSE(paint_near(k.want, before)) << describe(before);
        // The canvas lets go of the hovered component before the box is freed.
        canvas->setHoverPart(PatcherComponent::hoverNone, nullptr, 0);
        object_attr_setlong(view, gensym("unlockedinteraction"), 0);
        object_free(b);
    }
}

// The presentation frame marks an unselected box in an unlocked patching view only.
TEST_F(BoxPaint, PresentationFrameOnlyOnAnUnselectedBoxWhilePatching)
{
    // The box belongs to the presentation in each row. The frame shows when the other three
    // conditions are all false, and each later row turns on one of them to hide it.
    struct Case {
        bool locked, selected, presentationView;
        bool shown;
    } cases[] = {{false, false, false, true},
                 {true, false, false, false},
                 {false, true, false, false},
                 {false, false, true, false}};
    for (const Case &k : cases) {
        SCOPED_TRACE(std::to_string(k.locked) + std::to_string(k.selected) +
                     std::to_string(k.presentationView));
        t_object *b = boxOf("zptextbox", "x", 20, 20);
        object_attr_setlong(b, gensym("presentation"), 1);
        lock(k.locked);
        object_attr_setlong(view, gensym("presentation"), k.presentationView);
        // The view may have changed mode, so the component's bounds are refreshed before a point
        // is read against them.
        comp(b)->updateBounds();
        comp(b)->getProperties().set("selected", k.selected);
        // x = -1.5 rounds down to the second pixel outside the box, in the margin where the frame
        // is drawn.
        const juce::Colour got = at(b, shot(b), -1.5, 10);
        EXPECT_EQ(k.shown, paint_near(presentationColour, got)) << describe(got);
        lock(false);
        object_attr_setlong(view, gensym("presentation"), 0);
        object_free(b);
    }
}

// A box whose own fill is a gradient from red at the top to blue at the bottom (angle 270)
// shows it across the whole box in its component's snapshot: red near the top edge, blue near
// the bottom edge, mixed half way; then a plain fill set through the same entries shows one
// colour everywhere. The picture goes to <ZOL_BOXPAINT_SHOT>fill.png when that names a prefix.
TEST_F(BoxPaint, AGradientFillShowsFromTopToBottom)
{
    // Registers the class before boxOf makes a box by its name.
    fillbox_class();
    t_object *b = boxOf("zpfillbox", "", 20, 20);
    ASSERT_NE(nullptr, b);
    // 100 by 40, so the rows read below, 1, 20 and 38, lie near the top, half way and near the
    // bottom.
    double r[4] = {20, 20, 100, 40};
    object_attr_setdouble_array(b, gensym("patching_rect"), 4, r);
    comp(b)->updateBounds();
    t_atom gradient;
    atom_setsym(&gradient, gensym("gradient"));
    // The type decides which entries count: "gradient" uses color1, color2, the angle and the
    // proportion, and "color" uses the single colour set further down.
    object_attr_setvalueof(b, gensym("bgfillcolor_type"), 1, &gradient);
    double red[4] = {1, 0, 0, 1}, blue[4] = {0, 0, 1, 1}, green[4] = {0, 1, 0, 1};
    object_attr_setdouble_array(b, gensym("bgfillcolor_color1"), 4, red);
    object_attr_setdouble_array(b, gensym("bgfillcolor_color2"), 4, blue);
    object_attr_setfloat(b, gensym("bgfillcolor_angle"), 270);
    // The default style's gradient, which the box's own fill started from, moves its middle
    // colour to 0.39: back to the middle.
    object_attr_setfloat(b, gensym("bgfillcolor_proportion"), 0.5);
    comp(b)->invalidateLayers();
    const juce::Image image = shot(b);
    // The rows lie just inside the edges, so the colours are not quite pure. The centre of row 1
    // is 1.5 / 40 of the way down, which moves red and blue by about 10 of 255, within the
    // tolerance of 16. Row 20 is at 20.5 / 40, close to an even mix.
    const juce::Colour top = at(b, image, 50, 1), bottom = at(b, image, 50, 38),
                       middle = at(b, image, 50, 20);
    EXPECT_TRUE(paint_near(juce::Colour(0xFFFF0000u), top, 16)) << describe(top);
    EXPECT_TRUE(paint_near(juce::Colour(0xFF0000FFu), bottom, 16)) << describe(bottom);
    EXPECT_TRUE(paint_near(juce::Colour(0xFF800080u), middle, 8)) << describe(middle);
    // Near the left end of the same row, with a tight tolerance: at this angle the colour changes
    // down the box and not across it.
    EXPECT_TRUE(paint_near(top, at(b, image, 2, 1), 2)) << "one colour along a row";
    if (const char *prefix = std::getenv("ZOL_BOXPAINT_SHOT")) {
        juce::File file(juce::String::fromUTF8(prefix) + "fill.png");
        // A JUCE file stream appends to a file that exists, so an earlier picture is removed
        // first.
        file.deleteFile();
        juce::FileOutputStream out(file);
        ASSERT_TRUE(out.openedOk());
        juce::PNGImageFormat().writeImageToStream(image, out);
    }
    t_atom plain;
    atom_setsym(&plain, gensym("color"));
    // The red and blue gradient colours stay set. If the type were not followed, or an old layer
    // were kept, they would show in the rows read below.
    object_attr_setvalueof(b, gensym("bgfillcolor_type"), 1, &plain);
    object_attr_setdouble_array(b, gensym("bgfillcolor_color"), 4, green);
    comp(b)->invalidateLayers();
    const juce::Image again = shot(b);
    // The same three rows as before, now with a tolerance of 2, since a flat colour has no
    // gradient to allow for.
    for (double y : {1.0, 20.0, 38.0}) {
        SCOPED_TRACE(y);
        EXPECT_TRUE(paint_near(juce::Colour(0xFF00FF00u), at(b, again, 50, y), 2))
            << describe(at(b, again, 50, y));
    }
    object_free(b);
}

}  // namespace
