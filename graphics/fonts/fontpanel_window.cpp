// SPDX-License-Identifier: GPL-3.0-or-later
/* The font panel's window in its least form (see fontpanel_window.h). */
#include "graphics/fonts/fontpanel_window.h"

#include "kernel/object/classes/method_cast.h"

namespace {

// Keeps a visibility flag and a record of the last font shown, without drawing anything. The
// messages "vis" and "invis" set the flag, while the plain functions below cast the object pointer
// back to this struct, which works because ob is its first member. Class and window are each made
// once, on first use.
struct t_jucefontpanel {
    t_object ob;
    int32_t visible;
    t_jucefontpanel_shown shown;
};

void *window_vis(t_jucefontpanel *x) noexcept
{
    x->visible = 1;
    return nullptr;
}

void *window_invis(t_jucefontpanel *x) noexcept
{
    x->visible = 0;
    return nullptr;
}

t_class *window_class()
{
    // The static initialiser runs once, so the class is registered a single time however often
    // this is called.
    static t_class *c = [] {
        t_class *k = class_new("jucefontpanel", nullptr, nullptr, sizeof(t_jucefontpanel),
                               nullptr, 0);
        class_addmethod(k, as_method(window_vis), "vis", 0);
        class_addmethod(k, as_method(window_invis), "invis", 0);
        class_register(gensym("nobox"), k);
        return k;
    }();
    return c;
}

}  // namespace

t_object *jucefontpanel_get(void) noexcept
{
    // The result is kept for good, including null if the allocation failed: later calls do not try
    // again.
    static t_object *window = [] {
        auto *x = static_cast<t_jucefontpanel *>(object_alloc(window_class()));
        if (x) x->shown = {gensym(""), gensym(""), 0.0, 0, 0};
        return x ? &x->ob : nullptr;
    }();
    return window;
}

int32_t jucefontpanel_isvisible(t_object *window) noexcept
{
    return window ? reinterpret_cast<t_jucefontpanel *>(window)->visible : 0;
}

void jucefontpanel_showfont(t_object *window, t_symbol *family, t_symbol *style, double size,
                            int32_t fixedwidth) noexcept
{
    if (!window) return;
    t_jucefontpanel_shown &s = reinterpret_cast<t_jucefontpanel *>(window)->shown;
    // The braces are evaluated before the assignment, so s.count is still the old count here, and
    // showing the same font twice counts twice.
    s = {family ? family : gensym(""), style ? style : gensym(""), size, fixedwidth,
         s.count + 1};
}

t_jucefontpanel_shown jucefontpanel_lastshown(t_object *window) noexcept
{
    // A null window gives null symbols, unlike a window that has shown nothing yet, which gives
    // empty ones.
    if (!window) return {nullptr, nullptr, 0.0, 0, 0};
    return reinterpret_cast<t_jucefontpanel *>(window)->shown;
}
