// SPDX-License-Identifier: GPL-3.0-or-later
/* Reaching the canvas zoom as a person does, on a real patcher view on screen: the View menu's
   zoom in, zoom out and actual size commands step through the zoom stops and are greyed at
   their ends; Ctrl with the mouse wheel zooms within the stops' range as the wheel preference
   says; the sideways wheel scrolls sideways and the plain wheel down. Each is checked on the
   view's zoom factor and on the canvas's pixels. */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "support/gui/mouse_events.h"
#include "tests/ui/patcherview/textedit/textfield_fixture.h"
#include "ui/patcherview/canvas/PatcherViewport.h"

namespace {
namespace patcherview_zoom_test {

using textfield_fixture::HeldPreference;
using textfield_fixture::TextfieldTest;

class ViewZoom : public TextfieldTest {
protected:
    void SetUp() override
    {
        TextfieldTest::SetUp();
        object_attr_setlong(p, gensym("enablehscroll"), 1);
        object_attr_setlong(p, gensym("enablevscroll"), 1);
        box = boxOf("newobj", "zptest zoomed", 40, 40);
        ASSERT_NE(nullptr, box);
        // Far away, so the canvas is larger than the view both ways.
        ASSERT_NE(nullptr, boxOf("newobj", "zptest far", 1400, 1200));
        canvas->updateCanvasSize();
    }
    double zoom() const { return object_attr_getfloat(view, gensym("zoomfactor")); }
    void setZoom(double z) { object_attr_setfloat(view, gensym("zoomfactor"), z); }
    void command(const char *name) { object_method_typed(view, gensym(name), 0, nullptr, nullptr); }
    bool enabled(const char *name) { return object_commandenabled(view, gensym(name)) != 0; }
    // Opaque dark pixels of the visible canvas (scroll bars left out), whose ground the test
    // view leaves clear: the object boxes' bodies as drawn.
    int boxPixels(const char *name)
    {
        PatcherViewport *shown = canvas->getViewport();
        const juce::Image image = shown->createComponentSnapshot(
            {0, 0, shown->getMaximumVisibleWidth(), shown->getMaximumVisibleHeight()}, false);
        // The picture is kept for a person only where one asks for it.
        if (const char *folder = std::getenv("ZOL_SCREENSHOT_DIR")) {
            const juce::File out =
                juce::File(folder).getChildFile(std::string("zol_zoom_") + name + ".png");
            out.deleteFile();
            juce::FileOutputStream stream(out);
            if (stream.openedOk()) juce::PNGImageFormat().writeImageToStream(image, stream);
        }
        int n = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                n += image.getPixelAt(x, y).getAlpha() > 128 &&
                             image.getPixelAt(x, y).getBrightness() < 0.5f ? 1 : 0;
        return n;
    }
    void wheel(juce::Point<double> at, float dx, float dy, juce::ModifierKeys mods)
    {
        juce::ComponentPeer *peer = canvas->getPeer();
        ASSERT_NE(nullptr, peer);
        const juce::Point<float> local =
            peer->globalToLocal(canvas->canvasToScreenPoint(at.x, at.y).toFloat());
        time += 10;
        gui_events::send_mouse(*peer, local, {}, 0.0f, time);
        // The toolkit reads the keys held with the wheel from its current modifiers.
        const juce::ModifierKeys was = juce::ModifierKeys::currentModifiers;
        juce::ModifierKeys::currentModifiers = mods;
        time += 10;
        peer->handleMouseWheel(juce::MouseInputSource::InputSourceType::mouse, local, time,
                               juce::MouseWheelDetails{dx, dy, false, false, false});
        juce::ModifierKeys::currentModifiers = was;
    }
    t_object *box = nullptr;
    juce::int64 time = juce::Time::currentTimeMillis();
};

TEST_F(ViewZoom, TheZoomCommandsStepThroughTheStopsAndAreGreyedAtTheirEnds)
{
    struct Case {
        double from;
        const char *command;
        bool enabled;
        double want;
    };
    const Case cases[] = {
        {1.0, "zoomin", true, 1.25},      {1.5, "zoomin", true, 2.0},
        {3.0, "zoomin", true, 4.0},       {4.0, "zoomin", false, 4.0},
        {1.0, "zoomout", true, 0.75},     {0.5, "zoomout", true, 0.25},
        {0.25, "zoomout", false, 0.25},   {0.3, "zoomout", true, 0.25},
        {0.3, "zoomin", true, 0.5},       {2.0, "zoomnormal", true, 1.0},
        {0.75, "zoomnormal", true, 1.0},  {1.0, "zoomnormal", false, 1.0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.command) + " from " + std::to_string(c.from));
        setZoom(c.from);
        ASSERT_DOUBLE_EQ(c.from, zoom());
        EXPECT_EQ(c.enabled, enabled(c.command));
        command(c.command);
        EXPECT_DOUBLE_EQ(c.want, zoom());
        EXPECT_DOUBLE_EQ(c.want, canvas->transform()->getZoom());
    }
}

TEST_F(ViewZoom, ZoomingInAndOutScalesTheBoxesOnScreen)
{
    object_attr_setlong(view, gensym("grid"), 0);
    setZoom(1.0);
    BoxComponent *shown = comp(box);
    ASSERT_NE(nullptr, shown);
    // Zooming keeps the selection in view; the selection's marks stay out of the count.
    auto zoomBy = [&](std::initializer_list<const char *> commands) {
        canvas->getSelectedBoxes().addToSelection(shown);
        for (const char *c : commands) command(c);
        canvas->getSelectedBoxes().deselectAll();
    };
    const int width = shown->getWidth(), height = shown->getHeight();
    const int drawn = boxPixels("1");
    ASSERT_GT(drawn, 500) << "the box shows";
    zoomBy({"zoomin", "zoomin", "zoomin"});
    ASSERT_DOUBLE_EQ(2.0, zoom());
    EXPECT_NEAR(2 * width, shown->getWidth(), 3);
    EXPECT_NEAR(2 * height, shown->getHeight(), 3);
    const int zoomedIn = boxPixels("2");
    EXPECT_GT(zoomedIn, 3 * drawn) << drawn << " pixels at zoom 1";
    EXPECT_LT(zoomedIn, 5 * drawn) << drawn << " pixels at zoom 1";
    zoomBy({"zoomnormal"});
    ASSERT_DOUBLE_EQ(1.0, zoom());
    EXPECT_EQ(width, shown->getWidth());
    EXPECT_NEAR(drawn, boxPixels("1again"), drawn / 10);
    zoomBy({"zoomout", "zoomout"});
    ASSERT_DOUBLE_EQ(0.5, zoom());
    EXPECT_NEAR(width / 2, shown->getWidth(), 2);
    EXPECT_LT(boxPixels("0.5"), drawn / 2);
}

TEST_F(ViewZoom, CtrlWithTheWheelZoomsTheSidewaysWheelScrollsSideways)
{
    const float notch = 50.0f / 256.0f;  // one step of an X wheel, as the toolkit gives it
    const juce::ModifierKeys ctrl(juce::ModifierKeys::ctrlModifier), none;
    struct Case {
        const char *name;
        t_atom_long sensitivity;  // "wheelzoomfactor"
        juce::ModifierKeys mods;
        float dx, dy;
        int steps;
        double least, most;  // the zoom after the steps
        int moveX, moveY;    // -1: the view moved back, 0: stayed, 1: moved on that way
    };
    const Case cases[] = {
        {"Ctrl and the wheel up zoom in", 75, ctrl, 0, notch, 1, 1.1, 1.2, 0, 0},
        {"Ctrl and the wheel down zoom out", 75, ctrl, 0, -notch, 1, 0.83, 0.91, 0, 0},
        {"a higher sensitivity zooms more", 150, ctrl, 0, notch, 1, 1.25, 1.35, 0, 0},
        {"no sensitivity, no zoom", 0, ctrl, 0, notch, 1, 1.0, 1.0, 0, 0},
        {"the wheel zooms in no further than the last stop", 75, ctrl, 0, notch, 20, 4.0, 4.0, 0, 0},
        {"nor out past the first", 75, ctrl, 0, -notch, 20, 0.25, 0.25, 0, 0},
        {"the sideways wheel scrolls sideways", 75, none, -notch, 0, 1, 1.0, 1.0, 1, 0},
        {"the plain wheel scrolls down", 75, none, 0, -notch, 1, 1.0, 1.0, 0, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        HeldPreference sensitivity("wheelzoomfactor", c.sensitivity);
        setZoom(1.0);
        PatcherViewport *viewport = canvas->getViewport();
        viewport->setViewPosition(0, 0);
        const juce::Point<int> before = viewport->getViewPosition();
        for (int i = 0; i < c.steps; ++i) wheel({200, 150}, c.dx, c.dy, c.mods);
        EXPECT_GE(zoom(), c.least - 1e-9);
        EXPECT_LE(zoom(), c.most + 1e-9);
        EXPECT_DOUBLE_EQ(zoom(), canvas->transform()->getZoom());
        if (c.mods.isCtrlDown()) continue;  // zooming keeps its own anchor in view
        const juce::Point<int> after = viewport->getViewPosition();
        auto way = [](int from, int to) { return to > from ? 1 : to < from ? -1 : 0; };
        EXPECT_EQ(c.moveX, way(before.x, after.x)) << after.toString();
        EXPECT_EQ(c.moveY, way(before.y, after.y)) << after.toString();
    }
    // The box under the pointer grew with the zoom.
    setZoom(1.0);
    canvas->getViewport()->setViewPosition(0, 0);
    const int width = comp(box)->getWidth();
    wheel({60, 50}, 0, notch, ctrl);
    EXPECT_GT(comp(box)->getWidth(), width);
}

}  // namespace patcherview_zoom_test
}  // namespace
