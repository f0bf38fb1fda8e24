// SPDX-License-Identifier: GPL-3.0-or-later
/* The tour holder over a window of the test's own: dimmed but for the guide's rectangles,
   clicks there working the toolbar control under them (found across the desktop's windows) or
   reaching the target's "toolbarmousedown", nothing elsewhere or without a guide; spanning the
   frame less an open drawer; sliding in from the right for a negative direction and out to
   the side the direction names, or hiding at once. */
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "kernel/object/classes/method_cast.h"
#include "support/gui/mouse_events.h"
#include "support/gui/wait_for.h"
#include "support/test_class.h"
#include "tests/ui/windows/frames/drawer_view.h"
#include "ui/windows/frames/PatcherFrameComponent.h"
#include "ui/windows/toolbars/toolbarcontrol.h"
#include "ui/windows/toolwindows/TourHolderComponent.h"
#include "ui/windows/tours/tourguide_internal.h"
#include "support/gui/window_manager_names.h"
#include "zol_atom.h"
#include "zol_attr.h"

namespace {
namespace TourHolderComponent_test {

// One log shared by the recording control and the target's hook, so a test sees in a single
// ordered list which of the two was reached. It outlives each test, which is why SetUp clears it.
std::vector<std::string> &heard()
{
    static std::vector<std::string> log;
    return log;
}

// A toolbar control that records the mouse events it is handed, in its own coordinates.
struct RecordingControl : ToolbarControlComponent {
    RecordingControl() : ToolbarControlComponent(nullptr, nullptr, nullptr) {}
    // The event's x and y are relative to the component it is meant for. The recorded numbers
    // therefore show whether the holder converted its own coordinates to the control's before
    // passing the event on.
    void note(const char *what, const juce::MouseEvent &e)
    {
        heard().push_back(std::string(what) + " " + std::to_string(e.x) + "," +
                          std::to_string(e.y));
    }
    void mouseDown(const juce::MouseEvent &e) override { note("down", e); }
    void mouseDrag(const juce::MouseEvent &e) override { note("drag", e); }
    void mouseUp(const juce::MouseEvent &e) override { note("up", e); }
};

// Used for two views: the tour's view fills canvas and patcher, while the owner's view fills only
// frame. The t_object must stay first for the casts between the two pointer types.
struct TourView {
    t_object ob;
    juce::Component *canvas;
    juce::Component *frame;
    t_object *patcher;
    t_atom_long visible;
};

// An object that a highlight rectangle can be tied to. Whether command names something decides, in
// the click test, if a toolbar control under the mouse is expected to get the event.
struct TourTarget {
    t_object ob;
    t_symbol *command;
};

void *view_patchercomponent(TourView *x) noexcept
{
    return x->canvas;
}

// The frame is handed back through out; the return value is null in every case and carries
// nothing.
void *view_getframecomponent(TourView *x, juce::Component **out) noexcept
{
    *out = x->frame;
    return nullptr;
}

// Writes the view's address as a number, so that a test can check which object was passed. The
// coordinates are cut to whole numbers, and a press at (205, 205) with no flags ends in "205,205
// 0".
void *target_toolbarmousedown(TourTarget *, t_object *view, double x, double y,
                              t_atom_long flags) noexcept
{
    heard().push_back("toolbarmousedown " + std::to_string(reinterpret_cast<uintptr_t>(view)) +
                      " " + std::to_string(int(x)) + "," + std::to_string(int(y)) + " " +
                      std::to_string(flags));
    return nullptr;
}

t_class *tour_view_class()
{
    // Registered once for the whole run through the static local; tests that follow reuse the
    // class. The holder reads patcher and sets visible as attributes, so both must be declared
    // here and not just exist as fields.
    static t_class *c = test_class_new("tst_tour_view", sizeof(TourView), [](t_class *k) {
        class_addmethod(k, as_method(view_patchercomponent), "patchercomponent", ZOL_ARG_CANT,
                        0);
        class_addmethod(k, as_method(view_getframecomponent), "getframecomponent",
                        ZOL_ARG_CANT, 0);
        class_addattr(k, attr_offset_new("patcher", gensym("object"), 0, nullptr, nullptr,
                                         offsetof(TourView, patcher)));
        class_addattr(k, attr_offset_new("visible", gensym("atom_long"), 0, nullptr, nullptr,
                                         offsetof(TourView, visible)));
    });
    return c;
}

t_class *tour_target_class()
{
    static t_class *c = test_class_new("tst_tour_target", sizeof(TourTarget), [](t_class *k) {
        class_addmethod(k, as_method(target_toolbarmousedown), "toolbarmousedown",
                        ZOL_ARG_CANT, 0);
        class_addattr(k, attr_offset_new("command", gensym("symbol"), 0, nullptr, nullptr,
                                         offsetof(TourTarget, command)));
    });
    return c;
}

// Builds the whole chain by hand: a real window with a control, a guide stored on an object, a
// tour view that names this object as its patcher, and an owner view that gives out the window.
// The holder itself is left to made(), so that a test can change the chain first.
class TourHolder : public testing::Test {
protected:
    void SetUp() override
    {
        // A skip returns from SetUp at once, so the object pointers keep their null defaults.
        // TearDown checks each one for that reason.
        if (const char *why = window_manager_names::start_on_display(toolkit)) GTEST_SKIP() << why;
        tourguide_initclass();
        tourholder_initclass();
        heard().clear();
        // The explained window: a frame on the desktop with a toolbar control at (40, 10).
        frame.setBounds(100, 100, 400, 300);
        // addChildComponent leaves the control hidden, and hidden components are not found by a
        // search at a point, so setVisible is needed as well.
        frame.addChildComponent(control);
        control.setBounds(40, 10, 30, 20);
        control.setVisible(true);
        // The frame becomes a window of its own at screen position (100, 100), which puts the
        // control's top left corner at (140, 110) on the screen.
        frame.addToDesktop(0);
        frame.setVisible(true);
        tourCanvas.setSize(120, 80);

        patcher = static_cast<t_object *>(object_alloc(tour_target_class()));  // any object
        guide = static_cast<t_object *>(
            object_new_typed(gensym("box"), gensym("tourguide"), 0, nullptr));
        ASSERT_NE(nullptr, guide);
        // The guide is found through this obex entry of the patcher, so a view whose patcher is
        // null has no guide.
        object_obex_store(patcher, gensym("__tourguide__"), guide);
        tourView = static_cast<TourView *>(object_alloc(tour_view_class()));
        tourView->canvas = &tourCanvas;
        tourView->patcher = patcher;
        ownerView = static_cast<TourView *>(object_alloc(tour_view_class()));
        ownerView->frame = &frame;
        target = static_cast<TourTarget *>(object_alloc(tour_target_class()));
        target->command = gensym("");
        // An alpha of 1 makes dimmed pixels opaque, so their colour can be compared exactly.
        setOverlay(0.0, 0.0, 0.5, 1.0);
    }
    void TearDown() override
    {
        // The holder is freed first, while the views and the guide it works with still exist.
        if (holder) object_free(holder);
        for (void *o : {static_cast<void *>(tourView), static_cast<void *>(ownerView),
                        static_cast<void *>(target), static_cast<void *>(guide),
                        static_cast<void *>(patcher)})
            if (o) object_free(o);
        // The animator belongs to the desktop and not to a test. A slide still running would go on
        // into the next test with components that are gone; true also moves the components to
        // where they were heading.
        juce::Desktop::getInstance().getAnimator().cancelAllAnimations(true);
    }
    // Makes the holder by class name, with the tour view as its one argument, as a t_object that
    // the fixture keeps and TearDown frees. The component returned belongs to that object and must
    // not be deleted by a test. Without a guide, the view's patcher is cleared before the holder
    // is built.
    TourHolderComponent *made(bool withGuide = true)
    {
        if (!withGuide) tourView->patcher = nullptr;
        t_atom arg;
        atom_setobj(&arg, tourView);
        holder = static_cast<t_object *>(
            object_new_typed(gensym("nobox"), gensym("tourholder"), 1, &arg));
        return tourholder_component(holder);
    }
    void setOverlay(double r, double g, double b, double a)
    {
        const double rgba[4] = {r, g, b, a};
        t_atom av[4];
        for (int i = 0; i < 4; ++i) atom_setfloat(av + i, rgba[i]);
        object_attr_setvalueof(guide, gensym("overlaycolor"), 4, av);
    }
    // The rectangles lie flat, four numbers each, and the target at index i belongs to the numbers
    // from 4 * i on. With three targets, the last one goes with numbers 8 to 11. Empty vectors set
    // both attributes to no values, which takes the highlights of an earlier case away.
    void highlight(std::vector<double> rects, std::vector<t_object *> targets)
    {
        std::vector<t_atom> r(rects.size()), t(targets.size());
        for (size_t i = 0; i < rects.size(); ++i) atom_setfloat(&r[i], rects[i]);
        for (size_t i = 0; i < targets.size(); ++i) atom_setobj(&t[i], targets[i]);
        object_attr_setvalueof(guide, gensym("highlightrects"), int32_t(r.size()), r.data());
        object_attr_setvalueof(guide, gensym("targets"), int32_t(t.size()), t.data());
    }
    // Makes an event in the holder's coordinates for a direct call to its mouse methods. No
    // display event is involved, so the result does not depend on where the real mouse is.
    juce::MouseEvent at(TourHolderComponent *h, int x, int y)
    {
        const juce::Point<float> p{static_cast<float>(x), static_cast<float>(y)};
        return gui_events::still_event(h, p, juce::ModifierKeys::leftButtonModifier, 0.0f,
                                       juce::Time(), 1);
    }
    // Asks whether anything on the desktop is animating, and not only the holder, because the
    // slide out moves a proxy component in the holder's place.
    bool settled()
    {
        return gui_wait::waitFor(
            [] { return !juce::Desktop::getInstance().getAnimator().isAnimating(); });
    }

    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> toolkit;  // last to go
    juce::Component frame;
    RecordingControl control;
    juce::Component tourCanvas;
    t_object *patcher = nullptr;
    t_object *guide = nullptr;
    TourView *tourView = nullptr;
    TourView *ownerView = nullptr;
    TourTarget *target = nullptr;
    t_object *holder = nullptr;
};

TEST_F(TourHolder, HoldsTheTourCanvasCentredAndFindsItsGuide)
{
    t_atom none;
    atom_setlong(&none, 0);
    // The argument is a number and not an object, so there is no view to hold and the creation has
    // to fail with null.
    EXPECT_EQ(nullptr, object_new_typed(gensym("nobox"), gensym("tourholder"), 1, &none));
    TourHolderComponent *h = made();
    ASSERT_NE(nullptr, h);
    EXPECT_EQ(guide, h->getGuide());
    EXPECT_EQ(&tourCanvas, h->getHeld());
    EXPECT_EQ(h, tourCanvas.getParentComponent());
    h->setBounds(0, 0, 400, 300);
    // The canvas keeps its size of 120 by 80 and is centred, so in 400 by 300 it lies at (140,
    // 110).
    EXPECT_EQ(juce::Point<int>(200, 150), tourCanvas.getBounds().getCentre());
}

TEST_F(TourHolder, DimsAllButTheHighlightedRectangles)
{
    TourHolderComponent *h = made();
    ASSERT_NE(nullptr, h);
    h->setBounds(0, 0, 200, 150);
    tourCanvas.setVisible(false);  // the overlay alone
    const juce::uint32 dim = 0xff000080u;  // 0.5 of 255 rounds up
    struct Probe {
        int x, y;
        bool dimmed;
    };
    struct Case {
        const char *name;
        std::vector<double> rects;
        std::vector<Probe> probes;
    };
    // The fractional case shows that a rectangle grows to the whole pixels it touches: 10.5 to
    // 30.5 becomes 10 up to but not including 31, so pixels 10 and 30 are clear while 9 and 31 are
    // dimmed. The last case runs from -1e12 to 1e12 across, far past what an int holds, and must
    // still clear the full width for y from 0 to 20.
    const std::vector<Case> cases = {
        {"none", {}, {{0, 0, true}, {100, 75, true}, {199, 149, true}, {10, 10, true}}},
        {"(10.5, 10.5, 20, 20)",
         {10.5, 10.5, 20, 20},
         {{10, 10, false}, {30, 30, false}, {20, 20, false}, {9, 20, true}, {31, 20, true},
          {20, 31, true}, {20, 9, true}}},
        {"two",
         {0, 0, 5, 5, 190, 140, 10, 10},
         {{2, 2, false}, {195, 145, false}, {100, 75, true}}},
        {"outside the integer range", {-1e12, 0, 2e12, 20}, {{100, 10, false}, {100, 30, true}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The guide gets one target for each rectangle, so eight numbers need two. The same target
        // can stand for several.
        std::vector<t_object *> targets(c.rects.size() / 4, &target->ob);
        highlight(c.rects, targets);
        juce::Image shot = h->createComponentSnapshot(h->getLocalBounds(), true, 1.0f);
        for (const Probe &p : c.probes) {
            SCOPED_TRACE(std::to_string(p.x) + "," + std::to_string(p.y));
            const juce::Colour px = shot.getPixelAt(p.x, p.y);
            if (p.dimmed) { EXPECT_EQ(dim, px.getARGB()); }
            else { EXPECT_EQ(0u, px.getAlpha()); }
        }
    }
}

TEST_F(TourHolder, AClickInAHighlightWorksTheControlUnderIt)
{
    TourHolderComponent *h = made();
    ASSERT_NE(nullptr, h);
    // Setting the owner view is what puts the holder into the frame and shows it. It may slide in,
    // so the bounds are checked only after the animation has ended.
    object_attr_setobj(holder, gensym("ownerview"), ownerView);
    ASSERT_TRUE(settled());
    ASSERT_EQ(&frame, h->getParentComponent());
    EXPECT_EQ(juce::Rectangle<int>(0, 0, 400, 300), h->getBounds());
    EXPECT_EQ(1, tourView->visible);
    target->command = gensym("audiopower");
    // A second target with another command, so that one guide can mix both kinds. It is a local of
    // this test, unknown to TearDown, and is therefore freed at the end.
    TourTarget *plain = static_cast<TourTarget *>(object_alloc(tour_target_class()));
    plain->command = gensym("");
    // Over the control; a command target away from any control; a plain target.
    highlight({35, 5, 40, 30, 200, 200, 20, 20, 300, 10, 20, 20},
              {&target->ob, &target->ob, &plain->ob});
    // The guide view is what the target's hook receives as its view argument. Its address is
    // turned to text in the same way as in the hook, so the two strings can be compared.
    t_object *guideView = &ownerView->ob;
    object_attr_setobj(guide, gensym("guideview"), guideView);
    const std::string viewName = std::to_string(reinterpret_cast<uintptr_t>(guideView));
    struct Case {
        const char *name;
        int x, y;
        std::vector<std::string> heard;
    };
    // The press at (45, 12) lies 5 and 2 inside the control at (40, 10), and the drag to (47, 13)
    // gives 7 and 3. A target reached through its hook hears the press alone: the drag and the
    // release add no entry.
    const std::vector<Case> cases = {
        {"the control", 45, 12, {"down 5,2", "drag 7,3", "up 7,3"}},
        {"a command but no control there", 205, 205,
         {"toolbarmousedown " + viewName + " 205,205 0"}},
        {"a plain target", 305, 15, {"toolbarmousedown " + viewName + " 305,15 0"}},
        {"outside every rectangle", 150, 150, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        heard().clear();
        // The press picks who gets the events, and the drag and release that follow go to the same
        // receiver. That is why the mouse target must be null after the release, and why a further
        // drag has to leave the log empty.
        h->mouseDown(at(h, c.x, c.y));
        h->mouseDrag(at(h, c.x + 2, c.y + 1));
        h->mouseUp(at(h, c.x + 2, c.y + 1));
        EXPECT_EQ(c.heard, heard());
        EXPECT_EQ(nullptr, h->getMouseTarget());  // the release ended it
        heard().clear();
        h->mouseDrag(at(h, c.x + 3, c.y + 3));  // after the release: nowhere
        EXPECT_TRUE(heard().empty());
    }
    object_free(plain);
}

TEST_F(TourHolder, WithoutAGuideClicksDoNothing)
{
    TourHolderComponent *h = made(false);
    ASSERT_NE(nullptr, h);
    EXPECT_EQ(nullptr, h->getGuide());
    object_attr_setobj(holder, gensym("ownerview"), ownerView);
    EXPECT_TRUE(h->isVisible());  // shown at once, without a slide
    // The same point reaches the control in the test with a guide. Here there are no rectangles to
    // hit, so the control under the mouse must stay silent.
    h->mouseDown(at(h, 45, 12));
    h->mouseUp(at(h, 45, 12));
    EXPECT_TRUE(heard().empty());
}

TEST_F(TourHolder, FindsTheControlAcrossTheDesktop)
{
    juce::Component cover;  // a window in front, elsewhere
    cover.setBounds(600, 100, 100, 100);
    cover.addToDesktop(0);
    cover.setVisible(true);
    struct Case {
        juce::Point<int> screen;
        juce::Component *found;
    };
    // The first point is the frame's (100, 100) plus the control's (40, 10) plus (5, 2). The
    // others lie on the frame beside the control, on the covering window, and on no window at all.
    // A plain component under the point counts as nothing found: only the toolbar control is
    // returned.
    for (const Case &c : {Case{{145, 112}, &control}, Case{{120, 150}, nullptr},
                          Case{{650, 150}, nullptr}, Case{{1000, 900}, nullptr}}) {
        SCOPED_TRACE(c.screen.toString());
        EXPECT_EQ(c.found, findDesktopComponentAt(c.screen));
    }
    control.setVisible(false);
    EXPECT_EQ(nullptr, findDesktopComponentAt({145, 112}));
}

TEST_F(TourHolder, SpansTheFrameLessAnOpenDrawer)
{
    drawer_view::View framedView;
    PatcherFrameComponent realFrame(framedView.object());
    realFrame.setBounds(50, 60, 500, 300);
    realFrame.addToDesktop(0);
    realFrame.setVisible(true);
    juce::Component drawerContent;
    realFrame.openDrawer(&drawerContent);
    // The drawer has to be fully open before the holder measures the frame, since the width it
    // leaves free is the frame's width less the drawer's.
    ASSERT_TRUE(settled());
    ASSERT_TRUE(realFrame.isDrawerOpen());
    ownerView->frame = &realFrame;
    TourHolderComponent *h = made();
    ASSERT_NE(nullptr, h);
    // Direction 0 means no slide, so the bounds can be checked right after the owner view is set.
    object_attr_setlong(guide, gensym("slidedirection"), 0);
    object_attr_setobj(holder, gensym("ownerview"), ownerView);
    const int drawer = realFrame.getDrawer()->getWidth();
    ASSERT_GT(drawer, 0);
    EXPECT_EQ(juce::Rectangle<int>(0, 0, realFrame.getWidth() - drawer, realFrame.getHeight()),
              h->getBounds());
    // The bounds are spoiled on purpose, so that the next call has to work them out from the frame
    // again.
    h->setBounds(0, 0, 5, 5);
    h->updateBounds();
    EXPECT_EQ(realFrame.getWidth() - drawer, h->getWidth());
    // realFrame is a local and goes at the end of this test, while the holder lives on until
    // TearDown, so the two are parted here.
    realFrame.removeChildComponent(h);
}

TEST_F(TourHolder, SlidesInAndOutByTheDirection)
{
    TourHolderComponent *h = made();
    ASSERT_NE(nullptr, h);
    struct Case {
        t_atom_long direction;
        juce::Rectangle<int> start;  // of a slide in to (0, 0, 400, 300)
    };
    // A slide in starts as a strip one pixel wide at the edge it comes from: the right edge, x =
    // 399, for -1 and the left edge, x = 0, for 1.
    for (const Case &c : {Case{-1, {399, 0, 1, 300}}, Case{1, {0, 0, 1, 300}}}) {
        SCOPED_TRACE(c.direction);
        object_attr_setlong(guide, gensym("slidedirection"), c.direction);
        // Taken out of the frame so that setting the same owner view attaches it anew and starts
        // another slide for this case.
        frame.removeChildComponent(h);
        object_attr_setobj(holder, gensym("ownerview"), ownerView);
        // The animator moves components from a timer, and no messages are handled between the two
        // statements, so the holder is still at its starting strip.
        EXPECT_EQ(c.start, h->getBounds());
        EXPECT_TRUE(h->isVisible());
        EXPECT_TRUE(juce::Desktop::getInstance().getAnimator().isAnimating(h));
        ASSERT_TRUE(settled());
        EXPECT_EQ(juce::Rectangle<int>(0, 0, 400, 300), h->getBounds());
        // The holder itself is hidden at once and a proxy slides out for it. The check below
        // therefore asks for any animation, not for one of h.
        object_method(holder, gensym("invis"));
        EXPECT_FALSE(h->isVisible());
        EXPECT_EQ(0, tourView->visible);
        EXPECT_TRUE(juce::Desktop::getInstance().getAnimator().isAnimating());  // the proxy
        // Hidden once the proxy has slid, and so it stays.
        ASSERT_TRUE(gui_wait::waitFor([h] {
            return !juce::Desktop::getInstance().getAnimator().isAnimating() && !h->isVisible();
        }));
        EXPECT_EQ(juce::Rectangle<int>(0, 0, 400, 300), h->getBounds());  // ready to come back
        object_method(holder, gensym("vis"));
        EXPECT_EQ(1, tourView->visible);
        EXPECT_EQ(c.start, h->getBounds());
        ASSERT_TRUE(settled());
        EXPECT_EQ(juce::Rectangle<int>(0, 0, 400, 300), h->getBounds());
        EXPECT_TRUE(h->isVisible());
    }
    // With this set, hiding uses no proxy, so nothing may be animating right after the call.
    object_attr_setlong(guide, gensym("hideimmediately"), 1);
    object_method(holder, gensym("invis"));
    EXPECT_FALSE(h->isVisible());
    EXPECT_FALSE(juce::Desktop::getInstance().getAnimator().isAnimating());
}

// A plain TEST without the fixture, as it is arithmetic on a rectangle and needs no display. The
// rectangle runs from x = 10 to 310, so its last pixel column is 309; y and height stay as they
// are.
TEST(TourHolderEdge, NarrowedToOnePixelAtEitherEdge)
{
    const juce::Rectangle<int> b(10, 20, 300, 200);
    EXPECT_EQ(juce::Rectangle<int>(309, 20, 1, 200), tourholder_edge(b, true));
    EXPECT_EQ(juce::Rectangle<int>(10, 20, 1, 200), tourholder_edge(b, false));
}

}  // namespace TourHolderComponent_test
}  // namespace
