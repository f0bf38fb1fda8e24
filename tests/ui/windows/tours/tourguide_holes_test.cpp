// SPDX-License-Identifier: GPL-3.0-or-later
/* The holes a stop's masks make in the tour window's dimmed overlay, on a real window: a mask
   around a toolbar item holes the item and keeps its command enabled, and the hole follows the
   item when the window is resized; the overlay is painted everywhere but in the holes, where the
   window shows through; a press in a hole goes to the toolbar control under it, and with no
   control there it reaches the mask. */
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include "tests/ui/windows/tours/tour_fixture.h"

#include "support/gui/mouse_events.h"
#include "zol_patcher.h"

namespace {
namespace tourguide_holes_test {

// Hears what the stop's masks tell those attached to them.
struct MaskEar {
    t_object ob;
    std::vector<std::string> *heard;
};

void *ear_notify(MaskEar *x, t_symbol *, t_symbol *msg, void *, void *data) noexcept
{
    if (msg == gensym("tourmask_mousedown") && x->heard)
        x->heard->push_back(data ? static_cast<t_symbol *>(data)->s_name : "<null>");
    return nullptr;
}

t_class *ear_class()
{
    static t_class *c = [] {
        t_class *k = class_new("tst_tourmaskear", nullptr, nullptr, sizeof(MaskEar), nullptr, 0);
        class_addmethod(k, as_method(ear_notify), "notify", ZOL_ARG_CANT, 0);
        class_register(gensym("nobox"), k);
        return k;
    }();
    return c;
}

// Keeps the snapshot as a picture in the folder ZOL_BOX_SHOTS names, when it names one.
void keep(const juce::Image &image, const char *name)
{
    const char *shots = std::getenv("ZOL_BOX_SHOTS");
    if (!shots || !*shots) return;
    juce::File file = juce::File(shots).getChildFile(juce::String(name) + ".png");
    file.deleteFile();
    juce::FileOutputStream out(file);
    juce::PNGImageFormat().writeImageToStream(image, out);
}

class TourHoles : public tour_fixture::TourTest {
protected:
    // The tour of two holes, opened with the toolbar shown and the stop built after it.
    t_tourguide *openWithToolbar() { return TourTest::openWithToolbar("zol_tour_holes.zoltour", "holes"); }
    // The hole of the stop's mask of that id, in the holder.
    static double *holeOf(t_tourguide *g, const char *id)
    {
        t_object *mask = boxObject(g, id);
        for (long i = 0; mask && i < linklist_getsize(g->masks); ++i)
            if (linklist_getindex(g->masks, i) == mask)
                return static_cast<double *>(linklist_getindex(g->holes, i));
        return nullptr;
    }
    static juce::Rectangle<int> hole(t_tourguide *g, const char *id)
    {
        const double *h = holeOf(g, id);
        if (!h) return {};
        return {int(h[0]), int(h[1]), int(h[2]), int(h[3])};
    }
    static juce::Rectangle<int> inFrame(t_tourguide *g, juce::Component *item)
    {
        return frameOf(g)->getLocalArea(item, item->getLocalBounds());
    }
    // A press and release at a point of the frame, through the window's peer as the display
    // sends them, once the stop has slid in.
    static void clickInFrame(t_tourguide *g, juce::Point<int> at)
    {
        ASSERT_TRUE(pumped([] { return !juce::Desktop::getInstance().getAnimator().isAnimating(); }));
        PatcherFrameComponent *frame = frameOf(g);
        ASSERT_NE(nullptr, frame);
        juce::ComponentPeer *peer = frame->getPeer();
        ASSERT_NE(nullptr, peer);
        const juce::Point<float> inPeer =
            peer->globalToLocal(frame->localPointToGlobal(at).toFloat());
        gui_events::send_click(*peer, inPeer, juce::ModifierKeys::leftButtonModifier,
                               juce::Time::currentTimeMillis());
    }
};

TEST_F(TourHoles, AToolbarItemsMaskHolesItAndKeepsItsCommandEnabled)
{
    t_tourguide *g = openWithToolbar();
    ASSERT_NE(nullptr, g);
    juce::Component *item = frameOf(g)->findToolbarItem(gensym("zp_tour_menu"));
    ASSERT_NE(nullptr, item);
    ASSERT_EQ(3, linklist_getsize(g->holes));
    EXPECT_EQ(juce::Rectangle<int>(20 + int(g->originx), 30 + int(g->originy), 40, 50), hole(g, "obj-1"));
    EXPECT_EQ(inFrame(g, item), hole(g, "obj-2"));
    EXPECT_EQ(0, handled(g, "zp_tour_menu"));  // the mask's command stays enabled
    EXPECT_EQ(0, handled(g, "zp_tour_item"));  // and so does the menu's default
    EXPECT_EQ(1, handled(g, "copy"));
}

TEST_F(TourHoles, AControlsMaskKeepsItsEnablerEnabled)
{
    t_tourguide *g = TourTest::openWithToolbar("zol_tour_control.zoltour", "control");
    ASSERT_NE(nullptr, g);
    EXPECT_EQ(0, handled(g, "zp_tour_control"));
    EXPECT_EQ(0, handled(g, "zp_tour_control_on"));
    EXPECT_EQ(1, handled(g, "zp_tour_item"));  // no mask names the menu here
}

TEST_F(TourHoles, InPresentationAMasksHoleIsItsPresentationPlace)
{
    t_tourguide *g = openWithToolbar();
    ASSERT_NE(nullptr, g);
    t_object *mask = boxObject(g, "obj-1");
    ASSERT_NE(nullptr, mask);
    t_object *box = jbox_get_object(mask) ? nullptr : mask;
    for (t_object *b = jpatcher_get_firstobject(g->stoppatcher); b && !box; b = jbox_get_nextobject(b))
        if (jbox_get_object(b) == mask) box = b;
    ASSERT_NE(nullptr, box);
    // A box in presentation, with a place of its own there.
    object_attr_setlong(box, gensym("presentation"), 1);
    t_rect place = {70, 80, 30, 20};
    ASSERT_EQ(0, object_attr_set_rect(box, gensym("presentation_rect"), &place));
    struct Row {
        t_atom_long presentation;
        juce::Rectangle<int> hole;
    } rows[] = {{1, {70, 80, 30, 20}}, {0, {20, 30, 40, 50}}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.presentation);
        object_attr_setlong(g->stopview, gensym("presentation"), row.presentation);
        tourguide_scanmasks(g);
        EXPECT_EQ(row.hole + juce::Point<int>(int(g->originx), int(g->originy)), hole(g, "obj-1"));
        EXPECT_EQ(inFrame(g, frameOf(g)->findToolbarItem(gensym("zp_tour_menu"))), hole(g, "obj-2"));
    }
}

TEST_F(TourHoles, AResizeReplacesTheHolderAndTheToolbarHole)
{
    t_tourguide *g = openWithToolbar();
    ASSERT_NE(nullptr, g);
    PatcherFrameComponent *frame = frameOf(g);
    juce::Component *item = frame->findToolbarItem(gensym("zp_tour_menu"));
    ASSERT_NE(nullptr, item);
    TourHolderComponent *holder = tourholder_component(g->holder);
    ASSERT_NE(nullptr, holder);
    // A stale hole shows whether the resize placed it again.
    double *stale = holeOf(g, "obj-2");
    ASSERT_NE(nullptr, stale);
    stale[0] = stale[1] = 0;
    t_rect r = {};
    object_attr_get_rect(g->windowview, gensym("rect"), &r);
    r.width += 120;
    r.height += 60;
    object_attr_set_rect(g->windowview, gensym("rect"), &r);
    ASSERT_TRUE(pumped([&] { return hole(g, "obj-2") == inFrame(g, item); }));
    EXPECT_TRUE(pumped([&] { return holder->getWidth() > 640; })) << holder->getWidth();
}

TEST_F(TourHoles, TheOverlayIsPaintedButInTheHoles)
{
    t_tourguide *g = openWithToolbar();
    ASSERT_NE(nullptr, g);
    const double magenta[4] = {1, 0, 1, 1};
    object_attr_setdouble_array(g, gensym("overlaycolor"), 4, const_cast<double *>(magenta));
    PatcherFrameComponent *frame = frameOf(g);
    TourHolderComponent *holder = tourholder_component(g->holder);
    ASSERT_NE(nullptr, holder);
    ASSERT_TRUE(pumped([&] { return !juce::Desktop::getInstance().getAnimator().isAnimating(); }));
    const juce::Image shot = frame->createComponentSnapshot(frame->getLocalBounds(), true, 1.0f);
    keep(shot, "tour_stop_two_holes");
    // The window's own background shows through a hole: the stop's light grey.
    EXPECT_EQ(juce::Colour(230, 230, 230), shot.getPixelAt(hole(g, "obj-3").getCentreX(),
                                                           hole(g, "obj-3").getCentreY()));
    const juce::Rectangle<int> inHolder = frame->getLocalArea(holder, holder->getLocalBounds());
    struct Point {
        const char *where;
        juce::Point<int> at;
        bool overlay;
    } points[] = {
        {"the mask's own hole", hole(g, "obj-1").getCentre(), false},
        {"the other mask's hole", hole(g, "obj-3").getCentre(), false},
        {"between the holes", {hole(g, "obj-1").getRight() + 10, hole(g, "obj-1").getCentreY()}, true},
        {"the far corner", inHolder.getBottomRight() - juce::Point<int>(5, 5), true},
    };
    const juce::Colour overlay(255, 0, 255);
    for (const Point &p : points) {
        SCOPED_TRACE(p.where);
        const juce::Colour c = shot.getPixelAt(p.at.x, p.at.y);
        EXPECT_EQ(p.overlay, c == overlay) << c.toDisplayString(true).toStdString();
    }
}

TEST_F(TourHoles, APressInAHoleWithNoControlUnderItReachesTheMask)
{
    t_tourguide *g = openWithToolbar();
    ASSERT_NE(nullptr, g);
    TourHolderComponent *holder = tourholder_component(g->holder);
    ASSERT_NE(nullptr, holder);
    ASSERT_TRUE(pumped([&] { return !juce::Desktop::getInstance().getAnimator().isAnimating(); }));
    std::vector<std::string> heard;
    auto *ear = reinterpret_cast<MaskEar *>(object_alloc(ear_class()));
    ear->heard = &heard;
    t_object *plain = boxObject(g, "obj-1");
    ASSERT_NE(nullptr, plain);
    object_attach_byptr(ear, plain);
    const juce::Point<int> frameInHolder = holder->getLocalPoint(frameOf(g), juce::Point<int>());
    auto press = [&](juce::Point<int> inFrame) {
        const juce::Point<float> at = (inFrame + frameInHolder).toFloat();
        const juce::Time now = juce::Time::getCurrentTime();
        holder->mouseDown(
            gui_events::still_event(holder, at, juce::ModifierKeys::leftButtonModifier, 1.0f, now, 1));
        holder->mouseUp(gui_events::still_event(holder, at, juce::ModifierKeys(), 1.0f, now, 1));
    };
    // No control lies under the plain mask: the mask is told, with its command (none).
    press(hole(g, "obj-1").getCentre());
    EXPECT_EQ(std::vector<std::string>({""}), heard);
    // Outside every hole the overlay takes the press.
    heard.clear();
    press({hole(g, "obj-1").getRight() + 10, hole(g, "obj-1").getCentreY()});
    EXPECT_TRUE(heard.empty());
    object_detach_byptr(ear, plain);
    object_free(ear);
}

TEST_F(TourHoles, APressInAControlsHoleGoesToTheControlAndNotToTheMask)
{
    t_tourguide *g = TourTest::openWithToolbar("zol_tour_control.zoltour", "control");
    ASSERT_NE(nullptr, g);
    juce::Component *item = frameOf(g)->findToolbarItem(gensym("zp_tour_control"));
    ASSERT_NE(nullptr, item);
    const juce::Rectangle<int> place = hole(g, "obj-1");
    ASSERT_EQ(inFrame(g, item), place);
    std::vector<std::string> heard;
    auto *ear = reinterpret_cast<MaskEar *>(object_alloc(ear_class()));
    ear->heard = &heard;
    t_object *mask = boxObject(g, "obj-1");
    ASSERT_NE(nullptr, mask);
    object_attach_byptr(ear, mask);
    clickInFrame(g, place.getCentre());
    // The control's own coordinates: the item's, less where the control sits in it.
    juce::Component *control = item->getNumChildComponents() ? item->getChildComponent(0) : nullptr;
    ASSERT_NE(nullptr, control);
    const juce::Point<int> at = control->getLocalPoint(frameOf(g), place.getCentre());
    EXPECT_EQ(std::vector<std::string>({"down " + std::to_string(at.x) + " " + std::to_string(at.y),
                                        "up"}),
              tour_fixture::control_heard());
    EXPECT_TRUE(heard.empty());
    object_detach_byptr(ear, mask);
    object_free(ear);
}

TEST_F(TourHoles, APressInTheLockItemsHoleLocksThroughTheMask)
{
    // The view's "lock" is a plain command item, no control: the press reaches the mask, which
    // sends its command to the window's view.
    t_tourguide *g = TourTest::openWithToolbar("zol_tour_control.zoltour", "quietlock");
    ASSERT_NE(nullptr, g);
    juce::Component *item = frameOf(g)->findToolbarItem(gensym("lock"));
    ASSERT_NE(nullptr, item);
    ASSERT_EQ(inFrame(g, item), hole(g, "obj-1"));
    const t_atom_long locked = object_attr_getlong(g->windowview, gensym("locked"));
    clickInFrame(g, hole(g, "obj-1").getCentre());
    EXPECT_TRUE(pumped([&] { return object_attr_getlong(g->windowview, gensym("locked")) != locked; }));
    EXPECT_TRUE(tour_fixture::control_heard().empty());
}

}  // namespace tourguide_holes_test
}  // namespace
