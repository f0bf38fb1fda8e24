// SPDX-License-Identifier: GPL-3.0-or-later
/* What the on-screen tests of the signal boxes share: a real framed patcher view, locked,
   holding boxes of the modules' classes at chosen sizes; snapshots of a box's component read
   at points of the box; and presses, drags, releases and keys sent to the box's component
   through the toolkit's own handlers. */
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "kernel/files/hooks/userdb_hooks.h"
#include "support/gui/mouse_events.h"
#include "support/message_fixture.h"
#include "tests/ui/patcherview/view/commands_fixture.h"
#include "ui/patcherview/box/BoxComponent.h"
#include "zol_attr.h"
#include "zol_dictionary.h"
#include "zol_patcher.h"

namespace signal_view_fixture {

inline juce::Colour colour_of(const double *rgba)
{
    return juce::Colour::fromFloatRGBA(float(rgba[0]), float(rgba[1]), float(rgba[2]),
                                       float(rgba[3]));
}

// Equal but for the smoothing of edges and rounding.
inline bool near(juce::Colour want, juce::Colour got, int tolerance = 12)
{
    auto close = [tolerance](int a, int b) { return std::abs(a - b) <= tolerance; };
    return close(want.getRed(), got.getRed()) && close(want.getGreen(), got.getGreen()) &&
           close(want.getBlue(), got.getBlue());
}

inline std::string describe(juce::Colour c)
{
    return c.toDisplayString(false).toStdString();
}

class SignalViewTest : public commands_fixture::CommandsTest {
protected:
    void SetUp() override
    {
        CommandsTest::SetUp();
        if (IsSkipped()) return;
        userdb_hooks.nametab_add(gensym("kx.sigvalue~"), gensym("sigvalue~"),
                                 gensym("kx.sigvalue~"), nullptr);
        object_attr_setlong(view, gensym("locked"), 1);
    }
    // A box of zolclass at (20, 20) of width by height, with the extra attributes as text.
    t_object *signalBox(const char *zolclass, double width, double height,
                        const std::string &attributes = "")
    {
        t_dictionary *d = dictionary_new();
        dictionary_appendsym(d, gensym("zolclass"), gensym(zolclass));
        t_atom rect[4];
        atom_setfloat(&rect[0], left);
        atom_setfloat(&rect[1], top);
        atom_setfloat(&rect[2], width);
        atom_setfloat(&rect[3], height);
        dictionary_appendatoms(d, gensym("patching_rect"), 4, rect);
        t_object *b = newobject_fromdictionary(p, d);
        object_free(d);
        if (!b) return nullptr;
        for (size_t at = 0; at < attributes.size();) {
            size_t end = attributes.find(';', at);
            if (end == std::string::npos) end = attributes.size();
            message_fixture::send_text(jbox_get_object(b), attributes.substr(at, end - at).c_str());
            at = end + 1;
        }
        return b;
    }
    BoxComponent *comp(t_object *b) const { return x->canvas->findBoxComponent(b); }
    // The box painted now, its pixels in box units (zoom 1).
    juce::Image snapshot(t_object *b)
    {
        BoxComponent *c = comp(b);
        if (!c) return {};
        c->repaint();
        return c->createComponentSnapshot(c->getLocalBounds(), false, 1.0f);
    }
    juce::Colour pixel(const juce::Image &image, t_object *b, double bx, double by)
    {
        const double m = comp(b)->marginPixels();
        return image.getPixelAt(int(std::floor(m + bx)), int(std::floor(m + by)));
    }
    juce::Point<float> local(t_object *b, double bx, double by)
    {
        const double m = comp(b)->marginPixels();
        return {float(m + bx), float(m + by)};
    }
    // A press at (bx, by) of the box, then a drag of dy pixels and the release there.
    void press(t_object *b, double bx, double by, juce::ModifierKeys mods = {})
    {
        clock = clock + juce::RelativeTime::seconds(1.0);
        pressedAt = local(b, bx, by);
        comp(b)->mouseDown(gui_events::still_event(
            comp(b), pressedAt, mods.withFlags(juce::ModifierKeys::leftButtonModifier), 1.0f,
            clock, 1));
    }
    void drag(t_object *b, double dx, double dy, juce::ModifierKeys mods = {})
    {
        const juce::Point<float> at = pressedAt + juce::Point<float>(float(dx), float(dy));
        comp(b)->mouseDrag(gui_events::mouse_event(
            comp(b), at, mods.withFlags(juce::ModifierKeys::leftButtonModifier), 1.0f, clock,
            pressedAt, clock, 1, true));
        dragTo = at;
    }
    void release(t_object *b, juce::ModifierKeys mods = {})
    {
        comp(b)->mouseUp(gui_events::mouse_event(comp(b), dragTo, mods, 0.0f, clock, pressedAt,
                                                 clock, 1, dragTo != pressedAt));
    }
    void click(t_object *b, double bx, double by)
    {
        press(b, bx, by);
        dragTo = pressedAt;
        release(b);
    }
    bool key(t_object *b, int code, juce::juce_wchar character)
    {
        return comp(b)->keyPressed(juce::KeyPress(code, {}, character));
    }
    static constexpr double left = 20, top = 20;
    juce::Time clock = juce::Time(1000000);
    juce::Point<float> pressedAt, dragTo;
};

}  // namespace signal_view_fixture
