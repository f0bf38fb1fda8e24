// SPDX-License-Identifier: GPL-3.0-or-later
/* The watchpoint window's controller ("tapcontroller" of "nobox"): at most one, made by the
   first show. It makes the window (a locked patcher in "nobox" shown as a window, placed by the
   "tapwindow_rect" preference) with the viewer box in it, restores the table's column widths
   from "tapwindow.zolpref", saves them when the window's view goes, keeps the window's place
   when the patcher goes and then frees itself. Main thread. */
#include <cmath>
#include <cstdio>
#include <cstring>

#include "kernel/object/classes/method_cast.h"
#include "ui/console/watchpoints/tapwindow_internal.h"
#include "ui/windows/frames/windowpatcher.h"
#include "zol_atom.h"
#include "zol_attr.h"
#include "zol_dictionary.h"
#include "zol_geometry.h"
#include "zol_jdataview.h"
#include "zol_patcher.h"
#include "zol_patcheraccess.h"
#include "zol_post.h"
#include "zol_prefs.h"
#include "zol_strutil.h"
#include "zol_trace.h"
#include "zol_translation.h"

namespace {

constexpr const char *widths_file = "tapwindow.zolpref";

t_class *tapcontroller_class = nullptr;
tapcontroller *current_controller = nullptr;
double stored_rect[4] = {300, 100, 380, 400};  // x, y, width, height

t_object *first_view_of(tapcontroller *x)
{
    return x && x->window ? jpatcher_get_firstview(x->window) : nullptr;
}

// Reading answers the open window's place, else the one kept.
t_zol_err tapwindow_getrect(void *, t_object *, int32_t *ac, t_atom **av) noexcept
{
    char allocated = 0;
    if (!ac || !av || atom_alloc_array(4, ac, av, &allocated) != ZOL_ERR_NONE)
        return ZOL_ERR_OUT_OF_MEMORY;
    double r[4] = {stored_rect[0], stored_rect[1], stored_rect[2], stored_rect[3]};
    t_rect open = {};
    t_object *view = first_view_of(current_controller);
    if (view && object_attr_get_rect(view, gensym("rect"), &open) == ZOL_ERR_NONE) {
        r[0] = open.x;
        r[1] = open.y;
        r[2] = open.width;
        r[3] = open.height;
    }
    for (int i = 0; i < 4; ++i) atom_setfloat(&(*av)[i], r[i]);
    *ac = 4;
    return ZOL_ERR_NONE;
}

// The four numbers are stored as they come; a value that is not a finite number keeps the old.
t_zol_err tapwindow_setrect(void *, t_object *, int32_t ac, t_atom *av) noexcept
{
    if (ac < 4 || !av) return ZOL_ERR_GENERIC;
    for (int i = 0; i < 4; ++i) {
        const double v = atom_getfloat(&av[i]);
        if (std::isfinite(v)) stored_rect[i] = v;
    }
    return ZOL_ERR_NONE;
}

// Only a width in pixels counts: an entry of another kind or size is left out, so a damaged
// file leaves those columns at their default widths rather than hiding them.
t_dictionary *read_widths()
{
    constexpr double widest = 10000;
    t_dictionary *read = nullptr;
    if (preferences_readdictionary(widths_file, &read) != ZOL_ERR_NONE || !read) return nullptr;
    t_dictionary *kept = dictionary_new();
    int32_t count = 0;
    t_symbol **keys = nullptr;
    if (kept && dictionary_getkeys_ordered(read, &count, &keys) == ZOL_ERR_NONE && keys) {
        for (int32_t i = 0; i < count; ++i) {
            t_atom a;
            if (dictionary_getatom(read, keys[i], &a) != ZOL_ERR_NONE) continue;
            const long type = atom_gettype(&a);
            if (type != atomtype_long && type != atomtype_float) continue;
            const double width = atom_getfloat(&a);
            if (!std::isfinite(width) || width < 0 || width > widest) continue;
            dictionary_appendlong(kept, keys[i], static_cast<t_atom_long>(width));
        }
        dictionary_freekeys(read, count, keys);
    }
    object_free(read);
    return kept;
}

void make_window(tapcontroller *x)
{
    char text[512];
    std::snprintf(text, sizeof text,
                  "@defrect %.6f %.6f %.6f %.6f @bgcolor %.6f %.6f %.6f %.6f @noedit 1 "
                  "@presentation 0 @toolbarid \"\"",
                  stored_rect[0], stored_rect[1], stored_rect[2], stored_rect[3], 1.0, 1.0, 1.0,
                  1.0);
    t_object *patcher = windowpatcher_new(text, gensym_tr("Watchpoints"));
    if (!patcher) return;
    if (object_attach_byptr(x, patcher) != ZOL_ERR_NONE) {
        object_register(gensym("nobox"), symbol_unique(), patcher);
        object_attach_byptr(x, patcher);
    }
    x->window = patcher;
    x->columnwidths = read_widths();
    t_rect r = {0, 0, stored_rect[2], stored_rect[3]};
    object_attr_get_rect(patcher, gensym("rect"), &r);
    char font[256];
    std::snprintf(font, sizeof font, "%s", quotestring("Lato Regular"));
    x->viewer = newobject_strformat(patcher,
                                    "@zolclass tapviewer @patching_rect %.6f %.6f %.6f %.6f "
                                    "@fontname %s \t\t@fontsize 14. @rowheight 21. "
                                    "@frgba .97 .97 .89 1.0 @brgba 1.0 1.0 1.0 1.0",
                                    0.0, 0.0, r.width, r.height, font);
    if (x->viewer && object_classname(x->viewer) != gensym("tapviewer"))
        x->viewer = nullptr;  // a stand-in box: the patcher keeps it
    if (!x->viewer) {
        error("could not make tapviewer");
        return;
    }
    object_attach_byptr_register(x, x->viewer, gensym("box"));
}

void *tapcontroller_make(void) noexcept
{
    auto *x = static_cast<tapcontroller *>(object_alloc(tapcontroller_class));
    if (!x) return nullptr;
    current_controller = x;
    make_window(x);
    return x;
}

void tapcontroller_destroy(tapcontroller *x) noexcept
{
    t_object *patcher = x->window;
    if (x->viewer) object_detach_byptr(x, x->viewer);
    x->viewer = nullptr;
    if (patcher) {
        object_detach_byptr(x, patcher);
        x->window = nullptr;
        object_free(patcher);
    }
    if (x->columnwidths) object_free(x->columnwidths);
    x->columnwidths = nullptr;
    if (current_controller == x) current_controller = nullptr;
}

t_object *table_of(tapcontroller *x)
{
    return x->viewer ? reinterpret_cast<tapviewer *>(x->viewer)->dv : nullptr;
}

// The window's view goes: its column widths are written for the next window.
void *tapcontroller_invis(tapcontroller *x) noexcept
{
    t_object *dv = table_of(x);
    if (!dv) return nullptr;
    if (x->columnwidths) object_free(x->columnwidths);
    x->columnwidths = nullptr;
    jdataview_savecolumnwidths(dv, &x->columnwidths);
    if (x->columnwidths) preferences_writedictionary(x->columnwidths, widths_file);
    return nullptr;
}

void *tapcontroller_notify(tapcontroller *x, t_symbol *, t_symbol *msg, void *sender,
                           void *) noexcept
{
    if (msg != gensym("free") || !sender) return nullptr;
    if (sender == x->viewer) {
        object_detach_byptr(x, x->viewer);
        x->viewer = nullptr;
    } else if (sender == x->window) {
        tapcontroller_invis(x);  // the view may go after its patcher has told its clients
        t_rect r = {};
        t_object *view = first_view_of(x);
        if (view && object_attr_get_rect(view, gensym("rect"), &r) == ZOL_ERR_NONE) {
            const double kept[4] = {r.x, r.y, r.width, r.height};
            std::memcpy(stored_rect, kept, sizeof kept);
        }
        if (x->viewer) object_detach_byptr(x, x->viewer);
        object_detach_byptr(x, x->window);
        x->viewer = nullptr;
        x->window = nullptr;
        object_free(x);
    }
    return nullptr;
}

void *tapcontroller_updatecommand(tapcontroller *x, t_symbol *command, int32_t *handled) noexcept
{
    if (handled) *handled = 1;
    method enabler = nullptr;
    if (object_getenabler(x, command, &enabler) != ZOL_ERR_NONE || !enabler)
        return reinterpret_cast<void *>(t_ptr_int{0});
    return reinterpret_cast<void *>(static_cast<t_ptr_int>(object_commandenabled(x, command)));
}

}  // namespace

tapcontroller *tapcontroller_current(void) noexcept
{
    return current_controller;
}

void tapwindow_initclasses(void) noexcept
{
    if (tapcontroller_class) return;
    tapviewer_initclass();
    t_class *c = class_new("tapcontroller", as_method(tapcontroller_make),
                           as_method(tapcontroller_destroy), sizeof(tapcontroller), nullptr, 0);
    if (!c) return;
    class_addcodemethod(c, as_method(tapcontroller_notify), "notify");
    class_addcodemethod(c, as_method(tapcontroller_invis), "patcherview_invis");
    class_addcodemethod(c, as_method(tapcontroller_updatecommand), "updatecommand");
    if (class_register(gensym("nobox"), c) == ZOL_ERR_NONE) tapcontroller_class = c;
    // Kept in the preferences file, not listed in the preferences window.
    preferences_define("tapwindow_rect", "atom", "Wiretap Window Location", "rect", "Windows", 0,
                       as_method(tapwindow_getrect), as_method(tapwindow_setrect),
                       ZOL_PREFS_INVISIBLE);
}

void tapcontroller_show(void) noexcept
{
    tapwindow_initclasses();
    tapcontroller *x = current_controller;
    if (!x) x = static_cast<tapcontroller *>(object_new(gensym("nobox"), gensym("tapcontroller")));
    if (!x || !x->window) return;
    t_object *dv = table_of(x);
    if (!first_view_of(x) && x->columnwidths && dv) jdataview_restorecolumnwidths(dv, x->columnwidths);
    object_method(x->window, gensym("vis"));
    if (t_object *view = first_view_of(x)) object_attr_setobj(view, gensym("owner"), &x->ob);
}
