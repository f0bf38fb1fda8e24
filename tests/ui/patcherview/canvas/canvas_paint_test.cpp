// SPDX-License-Identifier: GPL-3.0-or-later
/* What the canvas paints, read from snapshots at named places: the background, grid and
   initial-window frame of an unlocked view, the plain colour of a locked one, the lasso, the
   drop highlight; the layer image cache; zoomable paint dispatch; the disable screen. */
#include "canvas_fixture.h"

#include "patcher/boxes/jbox_internal.h"
#include "support/held_theme_colour.h"
#include "zol_jbox.h"

#include <cmath>
#include <cstdlib>
#include <functional>

namespace {
namespace canvas_paint_test {

using namespace canvas_fixture;
using patcher_fixture::make_box;

// The same value goes into red, green and blue with full alpha, which is what lets grey_at()
// describe a pixel by its red channel alone.
void set_colour(t_object *p, const char *name, double grey)
{
    double c[4] = {grey, grey, grey, 1.0};
    object_attr_setdouble_array(p, gensym(name), 4, c);
}

void set_pair(t_object *p, const char *name, double x, double y)
{
    double v[2] = {x, y};
    object_attr_setdouble_array(p, gensym(name), 2, v);
}

// The rectangle starts at the patcher's origin, so w and h are also the coordinates of its right
// and bottom edges: at 200 by 100 the outline is looked for at x = 200.
void set_openrect(t_object *p, double w, double h)
{
    double r[4] = {0, 0, w, h};
    object_attr_setdouble_array(p, gensym("openrect"), 4, r);
}

// A grey level with black (bright) or white (dark) laid over at alpha, as 0..255.
int overlaid(double grey, double alpha)
{
    // Grounds of 0.5 and up take black, darker ones white. overlaid(0.9, 0.1) is 0.81 * 255,
    // rounded to 207; overlaid(0.1, 0.1) is (0.09 + 0.1) * 255, rounded to 48. With alpha 0 the
    // ground comes back unchanged, 0.9 as 230.
    const double over = grey >= 0.5 ? 0.0 : 1.0;
    return int(std::lround((grey * (1 - alpha) + over * alpha) * 255));
}

class Paint : public CanvasTest {
protected:
    void SetUp() override
    {
        // The base set-up has to run first, because p, which the following lines write to, is not
        // a member of this class.
        CanvasTest::SetUp();
        set_colour(p, "editing_bgcolor", 0.9);
        set_colour(p, "locked_bgcolor", 0.5);
        set_pair(p, "gridsize", 15, 15);
        object_attr_setlong(p, gensym("openinpresentation"), 0);
        object_attr_setfloat(p, gensym("devicewidth"), 0);
        object_attr_setfloat(p, gensym("deviceheight"), 0);
        set_openrect(p, 200, 100);
    }
    // Takes a new snapshot on each call, so a change to the view or patcher made just before is
    // part of what is read. Coordinates are pixels of the content component, not of the patcher.
    int grey_at(int x, int y)
    {
        const juce::Image image = canvas->getContent()->createComponentSnapshot(
            canvas->getContent()->getLocalBounds(), false);
        const juce::Colour c = image.getPixelAt(x, y);
        // A tinted pixel fails here, where comparing red alone could let it pass. EXPECT rather
        // than ASSERT, since an ASSERT can't return from a function that has a result.
        EXPECT_NEAR(c.getRed(), c.getBlue(), 1);
        return c.getRed();
    }
};

TEST_F(Paint, BackgroundGridAndFrame)
{
    struct Place {
        const char *name;
        int x, y, grey;
    };
    // The background, the three flags and gridX are written to the patcher and view before the
    // places are read; each place gives a pixel and the grey wanted there.
    struct Case {
        const char *name;
        double background;
        char locked, lines, presentation;
        double gridX;
        std::vector<Place> places;
    };
    const int light = overlaid(0.9, 0), dark = overlaid(0.1, 0);
    // At 0.9 the wanted greys are 230 for plain ground, 207 on a line, 184 on a dot, 218 outside
    // the window (5 % darker) and 69 on its outline. The frame is read at y = 52 and at x = 200 or
    // 301, none of them a multiple of 15, so no grid line mixes into those values.
    const Case cases[] = {
        {"lines on a light ground", 0.9, 0, 1, 0, 15,
         {{"inside, off the grid", 7, 7, light}, {"a vertical line", 15, 7, overlaid(0.9, 0.1)},
          {"a horizontal line", 7, 30, overlaid(0.9, 0.1)},
          {"outside the frame", 301, 52, overlaid(0.9 - 0.9 * 0.05, 0)},
          {"the frame outline", 200, 52, overlaid(0.9, 0.7)}}},
        {"lines on a dark ground are lighter", 0.1, 0, 1, 0, 15,
         {{"off the grid", 7, 7, dark}, {"a line", 15, 7, overlaid(0.1, 0.1)}}},
        {"dots", 0.9, 0, 0, 0, 15,
         {{"a grid point", 15, 15, overlaid(0.9, 0.2)}, {"beside it", 16, 15, light},
          {"between points on a row", 20, 15, light}}},
        {"no frame when the view shows the other mode", 0.9, 0, 1, 1, 15,
         {{"right of the window", 301, 52, light}, {"where the outline was", 200, 52, light}}},
        {"locked: the locked colour alone", 0.9, 1, 1, 0, 15,
         {{"where a line was", 15, 7, overlaid(0.5, 0)}, {"outside the frame", 301, 52, overlaid(0.5, 0)}}},
    };
    // The cases share one canvas and run in order, so each pass writes all the values that differ
    // between cases; a field left out here would carry over from the case before.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        set_colour(p, "editing_bgcolor", c.background);
        set_pair(p, "gridsize", c.gridX, 15);
        view->locked = c.locked;
        canvas->refreshMode();
        view->grid = c.lines;
        view->presentation = c.presentation;
        canvas->refreshMode();
        for (const Place &place : c.places) {
            SCOPED_TRACE(place.name);
            EXPECT_NEAR(place.grey, grey_at(place.x, place.y), 2);
        }
    }
}

// The patcher keeps its grid above 1, so a zero step comes from the zoom.
TEST_F(Paint, AGridStepOfZeroDrawsNothing)
{
    object_attr_setlong(p, gensym("openinpresentation"), 1);  // no frame
    // Patcher distances are scaled by the zoom, so a grid of 15 becomes a step of 15 * 0 = 0. A
    // loop that advances by such a step would never end.
    canvas->transform()->setZoom(0);
    // Lines and dots are both tried. The three places lie on the axes through the origin, where a
    // line would give 207 and a dot 184 instead of the plain 230.
    for (char lines : {char(1), char(0)}) {
        SCOPED_TRACE(int(lines));
        view->grid = lines;
        EXPECT_NEAR(overlaid(0.9, 0), grey_at(0, 7), 2);
        EXPECT_NEAR(overlaid(0.9, 0), grey_at(7, 0), 2);
        EXPECT_NEAR(overlaid(0.9, 0), grey_at(0, 0), 2);
    }
    // Puts the zoom back before the fixture is torn down.
    canvas->transform()->setZoom(1);
}

TEST_F(Paint, AnEmptyWindowShadesOnlyLeftOfAndAboveTheOrigin)
{
    // A window without width or height still has a corner at the origin, so the shading has to be
    // decided by side: left and above are outside, right and below are not.
    set_openrect(p, 0, 0);
    set_pair(p, "gridsize", 1000, 1000);  // no grid lines among the places
    view->grid = 1;
    // The patcher's origin 40 pixels right of and 30 below the content's corner.
    canvas->getLayerHost()->setTopLeftPosition(-32768 + 40, -32768 + 30);
    struct Place {
        const char *name;
        int x, y, grey;
    };
    // With the origin at (40, 30), the outline is expected at x = 39 and y = 29, the pixels just
    // outside the corner. That matches the first test, where a 200 wide window has its outline at
    // x = 200, one past its last column.
    const Place places[] = {
        {"left of the origin", 20, 100, overlaid(0.9 - 0.9 * 0.05, 0)},
        {"above the origin", 100, 10, overlaid(0.9 - 0.9 * 0.05, 0)},
        {"right of and below it", 100, 100, overlaid(0.9, 0)},
        {"far corner", 390, 290, overlaid(0.9, 0)},
        {"the outline on the left", 39, 100, overlaid(0.9, 0.7)},
        {"the outline on the top", 100, 29, overlaid(0.9, 0.7)},
    };
    for (const Place &place : places) {
        SCOPED_TRACE(place.name);
        EXPECT_NEAR(place.grey, grey_at(place.x, place.y), 2);
    }
}

// Everything is read from one snapshot with both marks switched on, then from a second one with
// both cleared, which must show bare ground again.
TEST_F(Paint, LassoAndDropHighlightOverTheBoxes)
{
    view->grid = 1;
    set_pair(p, "gridsize", 1000, 1000);
    object_attr_setlong(p, gensym("openinpresentation"), 1);  // no frame
    // 230 is the 0.9 editing background as a byte, so the canvas is expected to be in its unlocked
    // state here.
    const juce::Colour ground(juce::uint8(230), juce::uint8(230), juce::uint8(230));
    // The lasso is given in the layer's coordinates, in which the patcher's origin lies at 32768.
    // It therefore covers x 50 to 89 and y 50 to 79 of the snapshot.
    canvas->setLasso({32768 + 50, 32768 + 50, 40, 30});
    canvas->setDropHighlight(true);
    const juce::Image image = canvas->getContent()->createComponentSnapshot(
        canvas->getContent()->getLocalBounds(), false);
    const juce::Colour band = ground.overlaidWith(canvas->selectionBackground());
    // Alpha 63 is about a quarter, so over 230 the frame comes to roughly red 173 and blue 224.
    // Red and blue differ, which is why both channels are compared below.
    const juce::Colour frame = ground.overlaidWith(juce::Colour(0xFF0000CDu).withAlpha(juce::uint8(63)));
    struct Place {
        const char *name;
        int x, y;
        juce::Colour want;
    };
    // x = 2 is within the drop frame and x = 7 is not, so the frame may be 3 to 7 pixels wide on
    // the left before one of these places fails.
    const Place places[] = {
        {"inside the lasso", 70, 65, band},
        {"outside the lasso", 100, 65, ground},
        {"the drop frame's left", 2, 150, frame},
        {"the drop frame's bottom", 200, 296, frame},
        {"inside the drop frame", 7, 150, ground},
    };
    for (const Place &place : places) {
        SCOPED_TRACE(place.name);
        const juce::Colour got = image.getPixelAt(place.x, place.y);
        EXPECT_NEAR(place.want.getRed(), got.getRed(), 2);
        EXPECT_NEAR(place.want.getBlue(), got.getBlue(), 2);
    }
    // The outline is white wherever the band lets it show.
    const juce::Colour edge = image.getPixelAt(50, 60);
    // The selection colour is laid over white here, not white over the selection: the outline is
    // expected to lie beneath the band.
    const juce::Colour white = juce::Colours::white.overlaidWith(canvas->selectionBackground());
    EXPECT_NEAR(white.getRed(), edge.getRed(), 2);
    EXPECT_NEAR(white.getBlue(), edge.getBlue(), 2);
    // An empty rectangle takes the lasso away. The checks that follow are exact, so even a faint
    // remainder of either mark would fail.
    canvas->setLasso({});
    canvas->setDropHighlight(false);
    const juce::Image plain = canvas->getContent()->createComponentSnapshot(
        canvas->getContent()->getLocalBounds(), false);
    EXPECT_EQ(ground, plain.getPixelAt(50, 60));
    EXPECT_EQ(ground, plain.getPixelAt(2, 150));
}

// The lasso's outline and the drop frame are theme colours: each set in the table shows at its
// place on the next paint, through the same band and alpha.
TEST_F(Paint, TheLassoOutlineAndDropFrameFollowTheTheme)
{
    view->grid = 1;
    set_pair(p, "gridsize", 1000, 1000);
    object_attr_setlong(p, gensym("openinpresentation"), 1);  // no frame
    const juce::Colour ground(juce::uint8(230), juce::uint8(230), juce::uint8(230));
    canvas->setLasso({32768 + 50, 32768 + 50, 40, 30});
    canvas->setDropHighlight(true);
    // Pure green, so it can't be mistaken for the white outline or the blue frame of the previous
    // test. Green has to be compared as well, since red and blue are both zero in it.
    const juce::Colour themed(0xff00c000u);
    struct Case {
        const char *colour;
        juce::Point<int> at;
        juce::Colour want;
    };
    // The wanted colours repeat the blending of the previous test with only the base colour
    // swapped. Over the ground of 230, the drop frame becomes about 173, 221, 173.
    const Case cases[] = {
        {"patcher_lasso_frame", {50, 60}, themed.overlaidWith(canvas->selectionBackground())},
        {"patcher_drop_highlight", {2, 150},
         ground.overlaidWith(themed.withAlpha(juce::uint8(63)))},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.colour);
        // The holder lives for one pass of the loop, so it is gone before the next case creates
        // one for its own colour.
        HeldThemeColour held(c.colour);
        held.set(themed);
        const juce::Colour got = canvas->getContent()
                                     ->createComponentSnapshot(
                                         canvas->getContent()->getLocalBounds(), false)
                                     .getPixelAt(c.at.x, c.at.y);
        EXPECT_NEAR(c.want.getRed(), got.getRed(), 2);
        EXPECT_NEAR(c.want.getGreen(), got.getGreen(), 2);
        EXPECT_NEAR(c.want.getBlue(), got.getBlue(), 2);
    }
    canvas->setLasso({});
    canvas->setDropHighlight(false);
}

// A child that notes the clip of each paint.
struct ClipRecorder : juce::Component {
    void paint(juce::Graphics &g) override
    {
        // The clip is in the child's own coordinates. A stale area at (15, 25) of the layer is
        // therefore recorded as (5, 5) by a child placed at (10, 20).
        clips.push_back(g.getClipBounds());
        g.fillAll(juce::Colours::red);
    }
    std::vector<juce::Rectangle<int>> clips;
};

// Each case fills the cache with one snapshot, marks some areas stale, and takes a second snapshot
// to see which clips the child is asked to paint again.
TEST(LayerCache, StaleAreasRedrawAndManyRedrawEverything)
{
    // Components need JUCE's GUI set up for as long as they live. Declared first, this is
    // destroyed last, after the components of the test.
    juce::ScopedJuceInitialiser_GUI toolkit;
    struct Case {
        const char *name;
        int areas;
        std::vector<juce::Rectangle<int>> clips;
    };
    // Eleven small areas are expected to lead to one paint of the whole child, not eleven small
    // ones; a single area is repainted with just its own clip.
    const Case cases[] = {
        {"a valid cache paints nothing", 0, {}},
        {"one stale area", 1, {{5, 5, 4, 4}}},
        {"eleven stale areas", 11, {{0, 0, 200, 100}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        juce::Component parent;
        parent.setSize(300, 200);
        PatcherLayerComponent layer;
        parent.addAndMakeVisible(layer);
        layer.setBounds(parent.getLocalBounds());
        ClipRecorder child;
        layer.addAndMakeVisible(child);
        child.setBounds(10, 20, 200, 100);
        layer.setLayerCaching(true);
        // Switching the caching on is what installs the image object, so the cast comes after it.
        // The cast also checks the object's type, and the test stops if it fails because the
        // pointer is used below.
        auto *cache = dynamic_cast<PatcherLayerComponentImage *>(layer.getCachedComponentImage());
        ASSERT_NE(nullptr, cache);
        (void)parent.createComponentSnapshot(parent.getLocalBounds());
        ASSERT_EQ(1u, child.clips.size());
        // The cached area is the extent of the child, not the 300 by 200 of the layer.
        EXPECT_EQ(juce::Rectangle<int>(10, 20, 200, 100), cache->cachedArea());
        // Forgets the paint that filled the cache, leaving only those caused by the stale areas.
        child.clips.clear();
        // The areas start at x = 15, 30, 45 and so on up to 165, in steps wider than their 4
        // pixels, so they stay separate and all lie within the child.
        for (int i = 0; i < c.areas; ++i) cache->invalidate({15 + 15 * i, 25, 4, 4});
        const juce::Image image = parent.createComponentSnapshot(parent.getLocalBounds());
        EXPECT_EQ(c.clips, child.clips);
        EXPECT_EQ(juce::Colours::red, image.getPixelAt(100, 50));  // drawn from the cache
        // x = 250 is right of the child, which ends at 210. Neither the layer nor its cache may
        // put anything there.
        EXPECT_EQ(juce::Colour(), image.getPixelAt(250, 50));
        layer.setLayerCaching(false);
        EXPECT_EQ(nullptr, layer.getCachedComponentImage());
    }
}

// On screen, a child moved at the edge of the children's area moves the area's corner with it:
// the layer redraws where that child was and is, and the other children keep their pixels.
TEST(LayerCache, AChildMovedAtTheAreaEdgeRedrawsOnlyWhereItWasAndIs)
{
    juce::ScopedJuceInitialiser_GUI toolkit;
    juce::Component parent;
    parent.setSize(300, 200);
    // A component counts as showing only when its top parent is on the desktop. Without this the
    // moves below would not be handled as they are on screen, so the test stops if isShowing() is
    // false.
    parent.addToDesktop(0);
    parent.setVisible(true);
    ASSERT_TRUE(parent.isShowing());
    PatcherLayerComponent layer;
    parent.addAndMakeVisible(layer);
    layer.setBounds(parent.getLocalBounds());
    ClipRecorder edge, other;
    layer.addAndMakeVisible(edge);
    layer.addAndMakeVisible(other);
    // This child alone sets the top left corner of the area both children span, (20, 20) to (160,
    // 120), while the other sets the bottom right. Moving it by a pixel changes the corner but
    // leaves the other child where it was.
    edge.setBounds(20, 20, 30, 30);
    other.setBounds(100, 80, 60, 40);
    layer.setLayerCaching(true);
    (void)parent.createComponentSnapshot(parent.getLocalBounds());
    ASSERT_EQ(1u, other.clips.size());
    edge.clips.clear();
    other.clips.clear();
    // The corner goes from 20 to 19, back to 20 and to 19 again, so the area both grows and
    // shrinks.
    for (int step : {-1, 1, -1}) {
        edge.setTopLeftPosition(edge.getX() + step, edge.getY() + step);
        const juce::Image image = parent.createComponentSnapshot(parent.getLocalBounds());
        const juce::Rectangle<int> now = edge.getBounds();
        const juce::Rectangle<int> before = now - juce::Point<int>(step, step);
        SCOPED_TRACE(now.toString().toStdString());
        EXPECT_EQ(juce::Colours::red, image.getPixelAt(now.getX(), now.getY()));
        EXPECT_EQ(juce::Colours::red, image.getPixelAt(now.getRight() - 1, now.getBottom() - 1));
        // The corner the child left shows nothing any more.
        const juce::Point<int> left = step < 0 ? before.getBottomRight() - juce::Point<int>(1, 1)
                                               : before.getTopLeft();
        EXPECT_EQ(juce::Colour(), image.getPixelAt(left.x, left.y));
        EXPECT_EQ(juce::Colours::red, image.getPixelAt(130, 100));  // the other, from the cache
    }
    // One paint for each of the three steps: old and new place have to be redrawn together, not in
    // two passes.
    EXPECT_EQ(3u, edge.clips.size());
    EXPECT_TRUE(other.clips.empty());
}

// A ground under a layer of see-through children, each filling its bounds.
struct Ground : juce::Component {
    // An opaque ground makes the see-through children visible as a mix with blue, so wrong
    // blending changes the pixel.
    void paint(juce::Graphics &g) override { g.fillAll(juce::Colours::blue); }
};
// With a half transparent colour, painting twice differs from painting once. Half red over blue
// leaves about half the blue; a second layer of it leaves about a quarter.
struct SeeThrough : juce::Component {
    explicit SeeThrough(juce::Colour c) : colour(c) {}
    void paint(juce::Graphics &g) override { g.fillAll(colour); }
    juce::Colour colour;
};

// Whatever changed since the cache was filled, painting from it shows what the layer itself
// paints: overlapping children blend once, a moved, hidden or added child shows where it is.
TEST(LayerCache, TheCacheShowsWhatTheLayerPaints)
{
    juce::ScopedJuceInitialiser_GUI toolkit;
    struct Place {
        const char *name;
        int x, y;
    };
    // The first child covers x 10 to 59 and the second x 30 to 79, so x = 45 is in both. The
    // fourth and fifth places are empty until the second child moves to (150, 110) or a third is
    // added at (210, 150).
    const Place places[] = {{"first child alone", 15, 15}, {"the overlap", 45, 25},
                            {"second child alone", 75, 35}, {"where the second moves", 165, 125},
                            {"where a third comes", 225, 165}, {"empty ground", 280, 10}};
    struct Case {
        const char *name;
        // Runs after the cache has been filled. New children go into the array because a JUCE
        // parent does not own its children.
        std::function<void(juce::Component &layer, juce::Component &second,
                           juce::OwnedArray<juce::Component> &added)>
            change;
    };
    const Case cases[] = {
        {"nothing changed", [](auto &, auto &, auto &) {}},
        {"the second child moved",
         [](auto &, auto &second, auto &) { second.setTopLeftPosition(150, 110); }},
        {"the second child hidden", [](auto &, auto &second, auto &) { second.setVisible(false); }},
        {"a third child added",
         [](auto &layer, auto &, auto &added) {
             auto *third = added.add(new SeeThrough(juce::Colours::green.withAlpha(0.5f)));
             layer.addAndMakeVisible(third);
             third->setBounds(210, 150, 30, 30);
         }},
        {"the layer half transparent", [](auto &layer, auto &, auto &) { layer.setAlpha(0.5f); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Ground ground;
        ground.setSize(300, 200);
        PatcherLayerComponent layer;
        ground.addAndMakeVisible(layer);
        layer.setBounds(ground.getLocalBounds());
        const juce::Colour halfRed = juce::Colours::red.withAlpha(0.5f);
        SeeThrough first(halfRed), second(halfRed);
        layer.addAndMakeVisible(first);
        layer.addAndMakeVisible(second);
        first.setBounds(10, 10, 50, 30);
        second.setBounds(30, 20, 50, 30);
        juce::OwnedArray<juce::Component> added;
        layer.setLayerCaching(true);
        (void)ground.createComponentSnapshot(ground.getLocalBounds());  // fills the cache
        // The order matters: the cache must be full before the change, or there would be nothing
        // old to show. The snapshot after caching is switched off is the reference, painted
        // directly by the same components.
        c.change(layer, second, added);
        const juce::Image cached = ground.createComponentSnapshot(ground.getLocalBounds());
        layer.setLayerCaching(false);
        const juce::Image plain = ground.createComponentSnapshot(ground.getLocalBounds());
        for (const Place &at : places) {
            SCOPED_TRACE(at.name);
            const juce::Colour want = plain.getPixelAt(at.x, at.y);
            const juce::Colour got = cached.getPixelAt(at.x, at.y);
            // One step of tolerance, since going through an image in between can round a blend
            // differently from painting straight onto the ground.
            EXPECT_NEAR(want.getRed(), got.getRed(), 1);
            EXPECT_NEAR(want.getGreen(), got.getGreen(), 1);
            EXPECT_NEAR(want.getBlue(), got.getBlue(), 1);
        }
        // Detaches the children while they and the layer all still exist.
        layer.removeAllChildren();
    }
}

// The cache keeps its image relative to the corner of what it shows: when that corner moves
// with the same size (the layer scrolled inside its parent, the children's extent shifted),
// nothing kept may show at its old place.
TEST(LayerCache, KeptPixelsFollowAMovedArea)
{
    juce::ScopedJuceInitialiser_GUI toolkit;
    struct Case {
        const char *name;
        int rightX;  // past the ground's right edge, or inside it
        std::function<void(juce::Component &layer, juce::Component &left, juce::Component &right)>
            change;
    };
    // In both cases the size stays and only the corner moves. Scrolling by 50 shows the layer's x
    // 50 to 349 instead of 0 to 299. In the second case the children span 0 to 279, then 10 to
    // 289; an image reused as it was would show the middle child at 130 instead of 120.
    const Case cases[] = {
        {"the layer scrolled", 360,
         [](auto &layer, auto &, auto &) { layer.setTopLeftPosition(-50, 0); }},
        {"both outer children moved right", 260,
         [](auto &, auto &left, auto &right) {
             left.setTopLeftPosition(left.getX() + 10, left.getY());
             right.setTopLeftPosition(right.getX() + 10, right.getY());
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Ground ground;
        ground.setSize(300, 200);
        PatcherLayerComponent layer;
        ground.addAndMakeVisible(layer);
        // Wider than the ground, so that part of the layer lies outside it and can be scrolled.
        layer.setBounds(0, 0, 400, 200);
        SeeThrough left(juce::Colours::red), middle(juce::Colours::green),
            right(juce::Colours::yellow);
        for (juce::Component *child : {&left, &middle, &right}) layer.addAndMakeVisible(child);
        left.setBounds(0, 10, 20, 20);
        middle.setBounds(120, 10, 20, 20);
        right.setBounds(c.rightX, 10, 20, 20);
        layer.setLayerCaching(true);
        (void)ground.createComponentSnapshot(ground.getLocalBounds());  // fills the cache
        c.change(layer, left, right);
        const juce::Image cached = ground.createComponentSnapshot(ground.getLocalBounds());
        layer.setLayerCaching(false);
        const juce::Image plain = ground.createComponentSnapshot(ground.getLocalBounds());
        // Row 20 runs through all three children, and a step of 5 meets each 20 pixel wide child
        // several times. Their colours are opaque, so the comparison can be exact.
        for (int x = 0; x < 300; x += 5) {
            SCOPED_TRACE(x);
            EXPECT_EQ(plain.getPixelAt(x, 20), cached.getPixelAt(x, 20));
        }
        layer.removeAllChildren();
    }
}

// A zoomable component that notes which paint operation ran with which matrix.
struct Dispatch : ZoomableComponent {
    using ZoomableComponent::ZoomableComponent;
    void paintZoomed(juce::Graphics &, const juce::AffineTransform &m) override
    {
        // mat00 is the horizontal scale, so the text records both the order of the calls and the
        // zoom each one was given.
        calls.push_back("zoomed " + juce::String(m.mat00).toStdString());
    }
    void paintDecorations(juce::Graphics &, const juce::AffineTransform &m) override
    {
        calls.push_back("decorations " + juce::String(m.mat00).toStdString());
    }
    std::vector<std::string> calls;
};

TEST(Zoomable, PaintHandsOnTheForwardMatrix)
{
    juce::ScopedJuceInitialiser_GUI toolkit;
    juce::Component host;
    PatcherViewTransform t(&host);
    for (double zoom : {1.0, 2.0, 1.5}) {
        SCOPED_TRACE(zoom);
        t.setZoom(zoom);
        // A new component for each zoom, so that hasPainted() starts out false and calls starts
        // out empty. It keeps a pointer to t, which outlives it.
        Dispatch d(&t);
        d.setSize(20, 20);
        EXPECT_FALSE(d.hasPainted());
        EXPECT_TRUE(bool(d.getProperties()["ZoomableComponent"]));
        (void)d.createComponentSnapshot(d.getLocalBounds());
        // The matrix holds floats. Converting the zoom to float first gives the same text as the
        // one noted by the component.
        const std::string m = juce::String(float(zoom)).toStdString();
        // Each operation must run exactly once, the decorations after the zoomed content.
        EXPECT_EQ((std::vector<std::string>{"zoomed " + m, "decorations " + m}), d.calls);
        EXPECT_TRUE(d.hasPainted());
    }
}

TEST_F(Paint, TheDisableScreenCoversTheCanvas)
{
    PatcherComponentDisableScreen *screen = canvas->getDisableScreen();
    canvas->setVisible(true);
    canvas->setViewEnabled(false);
    ASSERT_TRUE(screen->isVisible());
    juce::Component later;  // a sibling added afterwards stays below it
    canvas->addAndMakeVisible(later);
    later.setBounds(canvas->getLocalBounds());
    // JUCE draws children in index order, so a lower index means further back.
    EXPECT_LT(canvas->getIndexOfChildComponent(&later), canvas->getIndexOfChildComponent(screen));
    struct Case {
        int w, h;
    };
    // Two sizes in turn, to see that the screen follows the canvas while it is already showing.
    for (const Case &c : {Case{250, 180}, Case{640, 480}}) {
        SCOPED_TRACE(c.w);
        canvas->setSize(c.w, c.h);
        EXPECT_EQ(juce::Rectangle<int>(0, 0, c.w, c.h), screen->getBounds());
        // Clicks anywhere on the canvas reach the screen, not what lies below.
        EXPECT_EQ(screen, canvas->getComponentAt(c.w / 2, c.h / 2));
        EXPECT_EQ(screen, canvas->getComponentAt(1, 1));
    }
    const juce::Image image = canvas->createComponentSnapshot(canvas->getLocalBounds());
    // The cover is a light grey of 245 at alpha 179, about 70 %, which brings the ground from 230
    // to about 240. The pixel at (5, 5) is clear of the grid lines.
    const juce::Colour covered = juce::Colour(juce::uint8(230), juce::uint8(230), juce::uint8(230))
                                     .overlaidWith(juce::Colour(0xB3F5F5F5u));
    EXPECT_NEAR(covered.getRed(), image.getPixelAt(5, 5).getRed(), 2);
    // The child is a local of this test, so it leaves the canvas before the final checks; after
    // that the screen must no longer receive clicks.
    canvas->removeChildComponent(&later);
    canvas->setViewEnabled(true);
    EXPECT_FALSE(screen->isVisible());
    EXPECT_NE(screen, canvas->getComponentAt(5, 5));
}

// The same canvas unlocked (grid lines, the initial window's frame) and locked, side by side.
TEST_F(Paint, UnlockedAndLockedSideBySide)
{
    set_openrect(p, 240, 160);
    view->grid = 1;
    // Room for two pictures of 400 by 300 with a gap of 20 between them, which is why the locked
    // one starts at x = 420.
    juce::Image both(juce::Image::RGB, 820, 300, true);
    for (char locked : {char(0), char(1)}) {
        view->locked = locked;
        canvas->refreshMode();
        const juce::Image image = canvas->getContent()->createComponentSnapshot(
            canvas->getContent()->getLocalBounds(), false);
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                both.setPixelAt(x + (locked ? 420 : 0), y, image.getPixelAt(x, y));
    }
    // Unlocked: a grid line inside the window and the frame outline; locked: neither.
    EXPECT_NEAR(overlaid(0.9, 0.1), both.getPixelAt(30, 7).getRed(), 2);
    EXPECT_NEAR(overlaid(0.9, 0.7), both.getPixelAt(240, 52).getRed(), 2);
    // The same two places as in the unlocked half, shifted by 420; both must now be the plain
    // locked colour, 128.
    EXPECT_NEAR(overlaid(0.5, 0), both.getPixelAt(420 + 30, 7).getRed(), 2);
    EXPECT_NEAR(overlaid(0.5, 0), both.getPixelAt(420 + 240, 52).getRed(), 2);
    // Without the variable nothing is written, and the checks above are the whole test.
    if (const char *name = std::getenv("ZOL_SNAPSHOT_FILE")) {  // to look at by hand
        juce::File file(name);
        // JUCE opens an existing file for appending, so an older picture has to go first or the
        // new one would land behind it.
        file.deleteFile();
        juce::FileOutputStream out(file);
        ASSERT_TRUE(out.openedOk());
        ASSERT_TRUE(juce::PNGImageFormat().writeImageToStream(both, out));
    }
}

// A locked view shown inside a box paints the colour its box's view settings choose; a view
// of a window keeps the patcher's locked colour, and only a window's canvas is made opaque.
TEST_F(Paint, ALockedViewInABoxTakesTheBoxBackground)
{
    t_object *top = patcher();
    jbox_initclasses();
    patcher_fixture::Dict d(dictionary_fromjsontext(
        "{ \"zolclass\" : \"bpatcher\", \"embed\" : 1, \"patching_rect\" : [ 0, 0, 120, 80 ] }"));
    t_object *box = newobject_fromdictionary(top, d.get());
    ASSERT_NE(nullptr, box);
    t_object *inner = jbox_get_object(box);
    ASSERT_TRUE(jpatcher_is(inner));
    // The inner patcher's grey and the box's red are far apart, so the pixel tells which of the
    // two was used.
    set_colour(inner, "locked_bgcolor", 0.5);
    t_jrgba red = {0.8, 0.2, 0.2, 1.0};
    ASSERT_EQ(ZOL_ERR_NONE, object_attr_setcolor(box, gensym("bgcolor"), &red));
    struct Case {
        const char *name;
        char ownswindow;
        t_atom_long mode;
        bool opaqueTop;
        juce::Colour want;
    };
    const juce::Colour grey = juce::Colour::fromFloatRGBA(0.5f, 0.5f, 0.5f, 1.0f);
    const juce::Colour boxColour = juce::Colour::fromFloatRGBA(0.8f, 0.2f, 0.2f, 1.0f);
    // Mode 0 means transparent, 1 the patcher's colour and 2 the box's colour, as long as the view
    // does not own a window. The last case asks for mode 2 again with a window of its own and must
    // get the patcher's grey.
    const Case cases[] = {
        {"patcher colour", 0, 1, false, grey},
        {"the box's colour", 0, 2, false, boxColour},
        {"transparent", 0, 0, false, juce::Colours::transparentBlack},
        {"transparent under an opaque window", 0, 0, true, juce::Colours::transparentBlack},
        {"a window's view ignores the box", 1, 2, false, grey},
    };
    TestView *shown = make_view();
    shown->locked = 1;
    {
        // The inner block ends the canvas's life before the view it points to is freed below.
        PatcherComponent inside(inner, &shown->ob);
        inside.setSize(120, 80);
        for (const Case &c : cases) {
            SCOPED_TRACE(c.name);
            shown->viewownswindow = c.ownswindow;
            object_attr_setlong(box, gensym("bgmode"), c.mode);
            // Even when the canvas itself is opaque, its content must still leave the pixel
            // transparent in mode 0.
            inside.setOpaque(c.opaqueTop);
            const juce::Image image = inside.getContent()->createComponentSnapshot(
                inside.getContent()->getLocalBounds(), false);
            const juce::Colour got = image.getPixelAt(10, 10);
            EXPECT_EQ(c.want.getAlpha(), got.getAlpha());
            // A fully transparent pixel has no colour worth comparing; the alpha check above has
            // already decided the case.
            if (c.want.getAlpha() == 0) continue;
            EXPECT_NEAR(c.want.getRed(), got.getRed(), 1);
            EXPECT_NEAR(c.want.getGreen(), got.getGreen(), 1);
            EXPECT_NEAR(c.want.getBlue(), got.getBlue(), 1);
        }
    }
    object_free(shown);
}

}  // namespace canvas_paint_test
}  // namespace
