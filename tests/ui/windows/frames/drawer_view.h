// SPDX-License-Identifier: GPL-3.0-or-later
/* What the drawer tests share: a stand-in patcher view that answers what the frame and the
   drawer controller ask of a view (its canvas, its patcher, its own "drawerwidth", its
   selected boxes, its current tab view, the "dialog" command) and records the drawer messages
   it gets; the view's real drawer controller; panels that record "close"; the theme colours
   the drawer paints with; and a fixture that starts the toolkit and skips without a display.
   Main thread. A file including this defines JUCE_GUI_BASICS_INCLUDE_XHEADERS first. */
#pragma once

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "support/gui/mouse_events.h"
#include "support/test_class.h"
#include "tests/ui/windows/view_attrs.h"
#include "tests/ui/windows/window_owner.h"
#include "ui/windows/frames/drawercontroller_internal.h"
#include "zol_atom.h"
#include "zol_attr.h"
#include "zol_jcolor.h"
#include "zol_sysmem.h"

namespace drawer_view {

struct ViewX {
    t_object ob;
    t_object *patcher;
    t_object *drawercontroller;
    t_atom_long drawerwidth;
    t_symbol *toolbarid;
    char toolbarvisible;
    char active;
    char dialogEnabled;
    char drawer_cantresize;
    t_object *selected;  // the one selected box, or null
    t_object *current;   // the current tab's view, or null for this one
    juce::Component *canvas;
    std::vector<std::string> *notes;
    t_object *opened;    // the last panel view shown
};

inline std::string name_of(const void *p)
{
    char text[32];
    std::snprintf(text, sizeof text, "%p", p);
    return text;
}

inline void *view_canvas(ViewX *x) noexcept
{
    return x->canvas;
}

inline void *view_open(ViewX *x, t_object *panel) noexcept
{
    x->opened = panel;
    x->notes->push_back("opendrawerwithpatcherview " + name_of(panel));
    return nullptr;
}

inline void *view_deactivate(ViewX *x, t_object *view) noexcept
{
    x->notes->push_back("deactivatedrawerview " + name_of(view));
    return nullptr;
}

inline void *view_current(ViewX *x) noexcept
{
    x->notes->push_back("currenttabpatcherview");
    return x->current ? x->current : &x->ob;
}

inline t_zol_err view_selected(ViewX *x, t_object *, int32_t *ac, t_atom **av) noexcept
{
    char alloc = 0;
    if (!x->selected) {
        *ac = 0;
        return ZOL_ERR_NONE;
    }
    if (atom_alloc(ac, av, &alloc) != ZOL_ERR_NONE) return ZOL_ERR_OUT_OF_MEMORY;
    atom_setobj(*av, x->selected);
    return ZOL_ERR_NONE;
}

inline void *view_command(ViewX *, t_symbol *, void *, void *, void *) noexcept
{
    return nullptr;
}

inline t_atom_long view_enabler(ViewX *x, t_symbol *) noexcept
{
    return x->dialogEnabled;
}

inline t_class *view_class()
{
    static t_class *c = test_class_new("drawer_standin_view", sizeof(ViewX), [](t_class *k) {
        class_addcodemethod(k, as_method(view_canvas), "patchercomponent");
        class_addcodemethod(k, as_method(view_open), "opendrawerwithpatcherview");
        class_addcodemethod(k, as_method(view_deactivate), "deactivatedrawerview");
        class_addcodemethod(k, as_method(view_current), "currenttabpatcherview");
        class_addcommand(k, as_method(view_command), as_method(view_enabler), nullptr, "dialog");
        add_field_attr(k, "patcher", "object", offsetof(ViewX, patcher));
        add_field_attr(k, "drawercontroller", "object", offsetof(ViewX, drawercontroller));
        add_field_attr(k, "drawerwidth", "long", offsetof(ViewX, drawerwidth));
        add_toolbar_attrs<ViewX>(k);
        add_field_attr(k, "active", "char", offsetof(ViewX, active));
        add_field_attr(k, "drawer_cantresize", "char", offsetof(ViewX, drawer_cantresize));
        class_addattr(k, attribute_new("selectedboxes", gensym("object"), 0,
                                       as_method(view_selected), nullptr));
    });
    return c;
}

// A stand-in view over a 400 x 300 canvas, with its own drawer controller.
struct View {
    explicit View(t_atom_long ownWidth = 0)
    {
        drawercontroller_initclass();
        canvas.setSize(400, 300);
        x = static_cast<ViewX *>(object_alloc(view_class()));
        x->patcher = nullptr;
        x->drawerwidth = ownWidth;
        x->toolbarid = gensym("other");
        x->toolbarvisible = 0;
        x->active = 0;
        x->dialogEnabled = 0;
        x->drawer_cantresize = 0;
        x->selected = nullptr;
        x->current = nullptr;
        x->canvas = &canvas;
        x->notes = &notes;
        x->opened = nullptr;
        controller = drawercontroller_new(&x->ob);
        x->drawercontroller = controller;
    }
    ~View()
    {
        if (controller) object_free(controller);
        object_free(x);
    }
    View(const View &) = delete;
    View &operator=(const View &) = delete;
    t_object *object() { return &x->ob; }
    bool got(const std::string &note) const
    {
        for (const std::string &n : notes)
            if (n == note) return true;
        return false;
    }

    juce::Component canvas;
    std::vector<std::string> notes;
    ViewX *x;
    t_object *controller;
};

// The default drawer width back at its first value: the one way to it is a view without a
// width of its own.
inline void reset_default_width()
{
    View plain;
    object_attr_setlong(plain.controller, gensym("drawerwidth"), 400);
}

inline juce::Colour define_colour(const char *name, int r, int g, int b)
{
    const double rgba[4] = {r / 255.0, g / 255.0, b / 255.0, 1.0};
    jcolor_define(gensym(name), rgba, nullptr, 0, nullptr, nullptr);
    return juce::Colour(static_cast<juce::uint8>(r), static_cast<juce::uint8>(g),
                        static_cast<juce::uint8>(b));
}

inline juce::Colour pixel(juce::Component &c, int x, int y)
{
    const juce::Image image = c.createComponentSnapshot(c.getLocalBounds(), true, 1.0f);
    return image.getPixelAt(x, y).withAlpha(static_cast<juce::uint8>(255));
}

class DrawerTest : public testing::Test {
protected:
    void SetUp() override
    {
        if (const char *why = window_manager_names::start_on_display(toolkit)) GTEST_SKIP() << why;
        reset_default_width();
    }
    void TearDown() override
    {
        juce::Desktop::getInstance().getAnimator().cancelAllAnimations(true);
        juce::ModifierKeys::currentModifiers = juce::ModifierKeys();
        reset_default_width();
    }

    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> toolkit;
};

// A mouse event on c at (x, y), pressed at press.
inline juce::MouseEvent mouse(juce::Component &c, juce::Point<float> at, juce::Point<float> press,
                              juce::ModifierKeys mods)
{
    const juce::Time now = juce::Time::getCurrentTime();
    return gui_events::mouse_event(&c, at, mods, 1.0f, now, press, now, 1, at != press);
}

// Drags c from its middle by dx pixels, through its own mouse handlers; release says whether
// the button comes up at the end.
inline void drag(juce::Component &c, int dx, bool release = true)
{
    const juce::ModifierKeys left(juce::ModifierKeys::leftButtonModifier);
    const juce::Point<float> press = c.getLocalBounds().getCentre().toFloat();
    const juce::Point<float> to = press + juce::Point<float>(static_cast<float>(dx), 0.0f);
    c.mouseDown(mouse(c, press, press, left));
    c.mouseDrag(mouse(c, to, press, left));
    if (release) c.mouseUp(mouse(c, to, press, juce::ModifierKeys()));
}

}  // namespace drawer_view
