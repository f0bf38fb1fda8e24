// SPDX-License-Identifier: GPL-3.0-or-later
/* A stand-in patcher view for the window tests (frames, toolbars, the strips under them): a
   kernel object that answers what they ask of a view, with the few knobs a test sets: its
   patcher, toolbar set and visibility, active state, caption owner and owner, the canvas it
   gives as its patcher component, the window it answers to "getwind", the toolbar entries it
   reports hidden, and notes of "activate", "tinge" and "clickinscreen". A test that needs a
   message of its own makes its class with it on top (view_class with extra). Main thread. */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstddef>
#include <string>
#include <vector>

#include "kernel/object/classes/method_cast.h"
#include "support/test_class.h"
#include "tests/ui/windows/view_attrs.h"
#include "zol_atom.h"
#include "zol_object.h"

namespace standin_view {

struct StandInView {
    t_object ob;
    t_object *patcher;
    t_symbol *toolbarid;
    char toolbarvisible;
    char active;
    t_object *captionowner;
    t_object *owner;
    t_object *window;                  // answered to "getwind"
    juce::Component *canvas;           // answered to "patchercomponent"
    std::vector<std::string> *hidden;  // toolbar entries reported not visible; null: none
    std::vector<std::string> *notes;   // the messages heard that a test checks; null: none kept
    t_object *tinged;                  // the box of the last "tinge", or null
};

inline void *view_canvas(StandInView *x) noexcept
{
    return x->canvas;
}

inline void *view_getwind(StandInView *x) noexcept
{
    return x->window;
}

inline void *view_visible(StandInView *x, t_symbol *name, t_ptr_int withExclusions) noexcept
{
    if (x->hidden)
        for (const std::string &h : *x->hidden)
            if (withExclusions && h == name->s_name) return nullptr;
    return reinterpret_cast<void *>(1);
}

inline void *view_activate(StandInView *x, t_ptr_int on) noexcept
{
    if (x->notes) x->notes->push_back("activate " + std::to_string(on));
    return nullptr;
}

inline void *view_tinge(StandInView *x, t_ptr_int ac, t_atom *av, t_ptr_int) noexcept
{
    x->tinged = ac > 0 ? static_cast<t_object *>(atom_getobj(av)) : nullptr;
    if (x->notes) x->notes->push_back("tinge");
    return nullptr;
}

inline void *view_clickinscreen(StandInView *x) noexcept
{
    if (x->notes) x->notes->push_back("clickinscreen");
    return nullptr;
}

// The view's messages and attributes; without toolbarCommands it says nothing of which toolbar
// commands it shows, so its toolbars show every entry.
inline void add_view_messages(t_class *k, bool toolbarCommands)
{
    class_addcodemethod(k, as_method(view_canvas), "patchercomponent");
    class_addcodemethod(k, as_method(view_getwind), "getwind");
    if (toolbarCommands) class_addcodemethod(k, as_method(view_visible), "toolbarcommandvisible");
    class_addcodemethod(k, as_method(view_activate), "activate");
    class_addcodemethod(k, as_method(view_tinge), "tinge");
    class_addcodemethod(k, as_method(view_clickinscreen), "clickinscreen");
    add_field_attr(k, "patcher", "object", offsetof(StandInView, patcher));
    add_toolbar_attrs<StandInView>(k);
    add_field_attr(k, "active", "char", offsetof(StandInView, active));
    add_field_attr(k, "captionowner", "object", offsetof(StandInView, captionowner));
    add_field_attr(k, "owner", "object", offsetof(StandInView, owner));
}

// The class that answers every question above.
inline t_class *view_class()
{
    static t_class *c = test_class_new("standin_view", sizeof(StandInView),
                                       [](t_class *k) { add_view_messages(k, true); });
    return c;
}

// The view over a 400 x 300 canvas, in toolbar set `set`; freed with it.
struct View {
    explicit View(const char *set = "patchereditor", bool toolbars = true,
                  t_class *kind = view_class())
    {
        canvas.setSize(400, 300);
        x = static_cast<StandInView *>(object_alloc(kind));
        x->patcher = nullptr;
        x->toolbarid = gensym(set);
        x->toolbarvisible = toolbars ? 1 : 0;
        x->active = 0;
        x->captionowner = nullptr;
        x->owner = nullptr;
        x->window = nullptr;
        x->canvas = &canvas;
        x->hidden = &hidden;
        x->notes = &notes;
        x->tinged = nullptr;
    }
    ~View() { object_free(x); }
    View(const View &) = delete;
    View &operator=(const View &) = delete;
    t_object *object() { return &x->ob; }

    juce::Component canvas;
    std::vector<std::string> hidden;
    std::vector<std::string> notes;
    StandInView *x;
};

}  // namespace standin_view
