// SPDX-License-Identifier: GPL-3.0-or-later
/* What the hover feedback tests share: "zpassist" boxes (two inlets, two outlets) whose object
   describes each let as "in N" or "out N", calls inlet 1 cold and takes clicks; toolkit mouse moves on the
   real box components at a let's centre or on the body; a stepped millisecond counter for the
   assistance delays; the canvas's own assistance and box marking listeners; and the clue
   window's last texts. */
#pragma once

#include "tests/ui/patcherview/cord/cord_connect_fixture.h"

#include <cstdio>
#include <optional>
#include <string>

#include "graphics/desktop/ui_clock.h"
#include "support/gui/mouse_events.h"
#include "ui/patcherview/overlays/AssistancePatcherComponentListener.h"
#include "ui/patcherview/box/BoxIOComponentListener.h"
#include "ui/patcherview/box/BoxComponent.h"
#include "ui/windows/toolwindows/clue_internal.h"
#include "zol_inout.h"
#include "zol_jcolor.h"
#include "zol_prefs.h"
#include "zol_windows.h"

namespace hover_fixture {

using namespace cord_connect_fixture;

// Registers a box class with fixed, predictable answers and puts two of its boxes on a canvas,
// where mouse handlers are called directly on their components. SetUp installs a clock that stands
// still until a test writes to msNow(), and looks up the canvas's listeners for the tests to read.
// TearDown destroys the canvas while that clock is still in place, then puts the saved preference
// back.
inline void *assist_describe(t_object *, t_object *, t_ptr_int io, t_ptr_int index,
                             char *text) noexcept
{
    std::snprintf(text, ZOL_ASSIST_SIZE, "%s %d", io == ZOL_ASSIST_INLET ? "in" : "out",
                  int(index));
    return nullptr;
}

// Indices count from 0, so index 1 is the second inlet; index 0 writes 0 and is not cold.
inline void *assist_inletinfo(t_object *, void *, t_ptr_int index, char *cold) noexcept
{
    *cold = index == 1;
    return nullptr;
}

// It takes clicks, so that a view locking unselected boxes hovers its body as a box.
inline void *assist_takesclicks(t_object *) noexcept
{
    return nullptr;
}

// Declared ahead because assist_new allocates from this class, while the class's definition names
// assist_new as its constructor.
inline t_class *assist_class();

inline void *assist_new(t_symbol *, int32_t, t_atom *) noexcept
{
    auto *x = static_cast<t_object *>(object_alloc(assist_class()));
    if (x) {
        outlet_new(x, nullptr);
        outlet_new(x, nullptr);
        // One call is enough for two inlets, as the object already has its leftmost one.
        inlet_new(x, nullptr);
    }
    return x;
}

inline t_class *assist_class()
{
    static t_class *c = [] {
        t_class *made = class_new("zpassist", as_method(assist_new), nullptr, sizeof(t_object),
                                  nullptr, ZOL_ARG_GIMME, 0);
        class_addmethod(made, as_method(assist_describe), "assist", ZOL_ARG_CANT, 0);
        class_addmethod(made, as_method(assist_inletinfo), "inletinfo", ZOL_ARG_CANT, 0);
        class_addmethod(made, as_method(assist_takesclicks), "noautolockunselected", ZOL_ARG_CANT, 0);
        class_register(gensym("box"), made);
        return made;
    }();
    return c;
}

// Returned by reference, so a test moves time by writing to it: adding 500 to the initial 100000
// makes steppedMs() answer 100500.
inline juce::uint32 &msNow()
{
    static juce::uint32 now = 100000;
    return now;
}

inline juce::uint32 steppedMs()
{
    return msNow();
}

// Building a std::string from a null pointer is undefined, so null reads as empty text.
inline std::string text(const char *s)
{
    return s ? s : "";
}

// Passes the channels as fractions from 0 to 1 in the order red, green, blue, alpha; opaque red
// becomes {1, 0, 0, 1}. Without a second colour the off state is passed as null, not as four
// zeros.
inline void defineColour(const char *name, juce::Colour c, const juce::Colour *second = nullptr)
{
    const double on[4] = {c.getFloatRed(), c.getFloatGreen(), c.getFloatBlue(), c.getFloatAlpha()};
    double off[4] = {};
    if (second)
        for (int i = 0; i < 4; ++i)
            off[i] = i == 0 ? second->getFloatRed() : i == 1 ? second->getFloatGreen()
                                                  : i == 2   ? second->getFloatBlue()
                                                             : second->getFloatAlpha();
    jcolor_define(gensym(name), on, second ? off : nullptr, 0, nullptr, nullptr);
}

class HoverTest : public ConnectTest {
protected:
    void SetUp() override
    {
        ConnectTest::SetUp();
        // Registers the class before assistBox asks for "zpassist" by name.
        assist_class();
        uiClock.emplace(steppedMs);
        // Read before the next line overwrites it, so TearDown can restore the earlier value.
        savedAssistance = preferences_getchar("assistance");
        preferences_setchar("assistance", 1);
        // Either pointer stays null if the canvas has no listener of that type; with several, the
        // last one found is kept.
        for (int i = 0; i < canvas->listenerCount(); ++i) {
            if (auto *l = dynamic_cast<AssistancePatcherComponentListener *>(canvas->listenerAt(i)))
                assistance = l;
            if (auto *l = dynamic_cast<BoxIOComponentListener *>(canvas->listenerAt(i))) marks = l;
        }
        a = assistBox(40, 40);
        b = assistBox(200, 40);
        // Known text lets a test tell a clue window left alone from one that was emptied.
        jclue_settext(0, "before", "before");
    }
    void TearDown() override
    {
        // The canvas is checked for null here, and its cords are released while it still exists.
        if (canvas) canvas->releaseCords(true);
        canvas.reset();
        uiClock.reset();
        preferences_setchar("assistance", savedAssistance);
        jclue_settext(-1, "", "");
        ConnectTest::TearDown();
    }
    t_object *assistBox(double x, double y)
    {
        t_object *made = patcher_fixture::make_box(p, "zpassist", x, y);
        canvas->addBoxComponent(made);
        return made;
    }
    BoxComponent *comp(t_object *box) const { return canvas->findBoxComponent(box); }
    // Turns the point into a layer host position and then into the box component's own
    // coordinates, which the handlers expect. The box must already have a component, since the
    // result of comp() is used unchecked.
    juce::MouseEvent on(t_object *box, juce::Point<double> at, juce::ModifierKeys mods)
    {
        BoxComponent *bc = comp(box);
        const juce::Point<float> local = bc->getLocalPoint(canvas->getLayerHost(), host(at.x, at.y)).toFloat();
        return gui_events::still_event(bc, local, mods, 0.0f, clock, 0);
    }
    // The mouse moves onto a let's centre, or the middle of the box's body.
    void overLet(t_object *box, int n, bool outlet, juce::ModifierKeys mods = {})
    {
        comp(box)->mouseMove(on(box, let(box, n, outlet), mods));
    }
    // The rectangle holds x, y, width and height, so {40, 40, 60, 20} gives (70, 50).
    juce::Point<double> body(t_object *box) const
    {
        const auto r = rectOf(box);
        return {r[0] + r[2] / 2, r[1] + r[3] / 2};
    }
    void overBody(t_object *box, juce::ModifierKeys mods = {})
    {
        comp(box)->mouseMove(on(box, body(box), mods));
    }
    // The point (-50, -50) lies outside both boxes, which are placed at (40, 40) and (200, 40).
    void leave(t_object *box) { comp(box)->mouseExit(on(box, {-50, -50}, {})); }
    AssistancePatcherComponentListener *assistance = nullptr;
    BoxIOComponentListener *marks = nullptr;
    t_object *a = nullptr, *b = nullptr;
    // Optional so that the override can begin in SetUp and end at a chosen point in TearDown, not
    // when the fixture is destroyed.
    std::optional<ui_clock::ScopedOverride> uiClock;
    int8_t savedAssistance = 1;
};

}  // namespace hover_fixture
