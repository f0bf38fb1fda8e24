// SPDX-License-Identifier: GPL-3.0-or-later
/* The "midisetup" object: made by midisetup_open when there is none, it builds the window (a
   locked patcher from attribute text, without scroll bars) with its deviceviewer box, and
   follows the registry ("sysmidi_changed" rebuilds the rows) and the window (when its patcher
   goes, the first view's rectangle is kept for the next opening and this object goes too).
   Main thread. */
#include <cstdio>

#include "kernel/object/classes/method_cast.h"
#include "kernel/object/hooks/view_hooks.h"
#include "ui/windows/frames/windowpatcher.h"
#include "ui/windows/midisetup/midisetup_internal.h"
#include "zol_attr.h"
#include "zol_geometry.h"
#include "zol_patcher.h"
#include "zol_post.h"
#include "zol_strutil.h"
#include "zol_sysmidi.h"
#include "zol_translation.h"

namespace {
namespace midisetup_local {

// Opening makes one object, whose constructor builds the patcher, attaches to it, to the registry
// and to the box, and so receives their notices in setup_notify. Two paths end it: freeing the
// object frees the window, and freeing the window frees the object. Both go through forget, which
// detaches and clears the pointers, so that neither path runs into the other. The window's
// rectangle outlives the object in a static array, from which the next build starts.
struct t_midisetup {
    t_object ob;
    t_object *window;  // the window's patcher; owned, attached
    t_object *viewer;  // the deviceviewer box in it; the window's, attached
    t_object *registry;
};

t_class *setup_class = nullptr;
// Set by midisetup_open only after the constructor has returned, so the accessors at the end still
// answer null while the window is being built. setup_free clears it.
t_midisetup *current = nullptr;
// Left, top, width and height, in the order of the "@defrect" values in build; keep_rect
// overwrites them.
double remembered[4] = {300.0, 100.0, 386.0, 400.0};  // for the rest of the run

// Fills the object step by step and stops at the first failure, leaving the later pointers null.
// The other methods test each pointer before using it.
void build(t_midisetup *x)
{
    char text[512];
    std::snprintf(text, sizeof text,
                  "@defrect %.6f %.6f %.6f %.6f @bgcolor %.6f %.6f %.6f %.6f @presentation 0 "
                  "@noedit 1 @toolbarid \"\"",
                  remembered[0], remembered[1], remembered[2], remembered[3], 1.0, 1.0, 1.0,
                  1.0);
    t_object *patcher = windowpatcher_new(text, gensym_tr("MIDI Setup"));
    if (!patcher) return;
    object_attr_setlong(patcher, gensym("locked"), 1);
    object_attr_setchar(patcher, gensym("enablehscroll"), 0);
    object_attr_setchar(patcher, gensym("enablevscroll"), 0);
    object_attach_byptr_register(x, patcher, gensym("nobox"));
    x->window = patcher;
    x->registry = sysmidi_getinstance();
    if (x->registry) object_attach_byptr_register(x, x->registry, gensym("nobox"));
    // The box is sized to the patcher's actual rectangle, with the remembered size as the starting
    // value. It is placed at 0, 0, because its position is relative to the patcher and not to the
    // screen.
    t_rect r = {0, 0, remembered[2], remembered[3]};
    object_attr_get_rect(patcher, gensym("rect"), &r);
    char font[256];
    std::snprintf(font, sizeof font, "%s", quotestring("Lato Regular"));
    deviceviewer_initclasses();
    t_object *box = newobject_strformat(
        patcher,
        "@zolclass deviceviewer @patching_rect %.6f %.6f %.6f %.6f @fontname %s \t\t@fontsize "
        "14. @rowheight 21. @frgba .87 .97 .89 1.0 @brgba 1.0 1.0 1.0 1.0",
        0.0, 0.0, r.width, r.height, font);
    // The result is checked by class name as well, so only a real deviceviewer is kept in
    // x->viewer. Otherwise the window stays open without one and "sysmidi_changed" has nothing to
    // rebuild.
    if (!box || object_classname(box) != gensym("deviceviewer")) {
        error("could not make deviceviewer");
        return;
    }
    x->viewer = box;
    object_attach_byptr_register(x, box, gensym("nobox"));
}

void *setup_new() noexcept
{
    auto *x = static_cast<t_midisetup *>(object_alloc(setup_class));
    if (!x) return nullptr;
    build(x);
    return x;
}

// Ends all three attachments and clears the pointers without freeing anything. After it, a notice
// from one of these objects no longer matches a stored sender.
void forget(t_midisetup *x)
{
    if (x->viewer) object_detach_byptr(x, x->viewer);
    if (x->window) object_detach_byptr(x, x->window);
    if (x->registry) object_detach_byptr(x, x->registry);
    x->viewer = x->window = x->registry = nullptr;
}

void setup_free(t_midisetup *x) noexcept
{
    // The pointer is saved because forget clears it, and forget has to come before object_free:
    // otherwise the window's "free" notice would come back to this object while it is being freed.
    t_object *window = x->window;
    forget(x);
    if (window) object_free(window);  // its box goes with it
    if (current == x) current = nullptr;
}

// Needs x->window, so it runs before forget. A missing view, a failed read or an empty rectangle
// leaves the earlier values in place, so the next window cannot open with no size.
void keep_rect(t_midisetup *x)
{
    auto *view = static_cast<t_object *>(object_attr_getobj(x->window, gensym("firstview")));
    t_rect r = {};
    if (view && object_attr_get_rect(view, gensym("rect"), &r) == ZOL_ERR_NONE && r.width > 0 &&
        r.height > 0) {
        remembered[0] = r.x;
        remembered[1] = r.y;
        remembered[2] = r.width;
        remembered[3] = r.height;
    }
}

void *setup_notify(t_midisetup *x, t_symbol *, t_symbol *msg, void *sender, void *) noexcept
{
    if (msg == gensym("sysmidi_changed") && sender == x->registry) {
        if (x->viewer) deviceviewer_rebuild(x->viewer);
    } else if (msg == gensym("free") && sender && sender == x->window) {
        // Read the rectangle, forget, then free, in that order. As x->window is null by then,
        // setup_free does not free the window a second time. x is gone after object_free, and
        // nothing below may touch it.
        keep_rect(x);
        forget(x);
        object_free(x);
    } else if (msg == gensym("free") && sender && sender == x->viewer) {
        // The box can go while its window stays open; clearing the pointer keeps a later
        // "sysmidi_changed" from reaching it.
        object_detach_byptr(x, x->viewer);
        x->viewer = nullptr;
    } else if (msg == gensym("free") && sender && sender == x->registry) {
        x->registry = nullptr;
    }
    return nullptr;
}

void initclass()
{
    if (setup_class) return;
    t_class *c = class_new("midisetup", as_method(setup_new), as_method(setup_free),
                           sizeof(t_midisetup), nullptr, 0);
    if (!c) return;
    class_addcodemethod(c, as_method(setup_notify), "notify");
    class_register(gensym("nobox"), c);
    setup_class = c;
}

}  // namespace midisetup_local
}  // namespace

// A second call finds the current object and only brings its window to the front. Once the window
// has been closed, current is null again and a new one is made.
void midisetup_open(void) noexcept
{
    using namespace midisetup_local;
    initclass();
    deviceviewer_initclasses();
    if (!current && setup_class)
        current = static_cast<t_midisetup *>(object_new(gensym("nobox"), gensym("midisetup")));
    if (current && current->window) object_method(current->window, gensym("front"));
}

t_object *midisetup_current(void) noexcept
{
    return midisetup_local::current ? &midisetup_local::current->ob : nullptr;
}

t_object *midisetup_window(void) noexcept
{
    return midisetup_local::current ? midisetup_local::current->window : nullptr;
}

t_object *midisetup_viewer(void) noexcept
{
    return midisetup_local::current ? midisetup_local::current->viewer : nullptr;
}
