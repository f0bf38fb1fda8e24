// SPDX-License-Identifier: GPL-3.0-or-later
/* The guide's window and what it hears: "bang" opens the tour, buttons ask for actions (run
   after their mouse event, from the deferred queue), masks send their command to the window's
   view, and while the tour runs only the current stop's commands stay enabled. Tours that did
   not come with the program or a package run no actions: their buttons send messages to the
   window's view. Main thread. */
#include <cstdio>
#include <cstring>

#include "kernel/object/classes/method_cast.h"
#include "patcher/document/jpatcher_untitled.h"
#include "ui/windows/frames/windowpatcher.h"
#include "ui/windows/toolwindows/TourHolderComponent.h"
#include "ui/windows/tours/tourguide_internal.h"
#include "zol_atom.h"
#include "zol_attr.h"
#include "zol_jbox.h"
#include "zol_patcher.h"
#include "zol_patcheraccess.h"
#include "zol_post.h"
#include "zol_prefs.h"
#include "zol_sched.h"

namespace {

// A message without arguments to target; the warning when the target is gone.
void tell_target(t_object *target, t_symbol *message)
{
    if (!target) {
        object_warn(nullptr, "method %s called on invalid object", message->s_name);
        return;
    }
    object_method_typed(target, message, 0, nullptr, nullptr);
}

// The atom is the button's symbol, as tourguide_notify packed it. An action can swap the stop or
// free the whole window, and with it the button that asked, so it must not run inside the button's
// own mouse event.
void run_deferred_action(t_tourguide *x, t_symbol *, int16_t ac, t_atom *av) noexcept
{
    if (ac > 0 && atom_gettype(av) == atomtype_sym) tourguide_action(x, atom_getsym(av));
}

// Queued by tourguide_notify when the view's "rect" changes. The holder takes its new bounds
// first, then the masks are refreshed against them; without a holder only the masks are.
void after_window_resize(t_tourguide *x, t_symbol *, int16_t, t_atom *) noexcept
{
    if (TourHolderComponent *c = tourholder_component(x->holder)) c->updateBounds();
    tourguide_refreshmasks(x);
}

// Both callers, window_gone and guide_bang, run inside a message to the guide itself, so freeing
// it there would pull the object from under the code still using it. The queue lets that call
// return first.
void free_guide_later(t_tourguide *x, t_symbol *, int16_t, t_atom *) noexcept
{
    object_free(x);
}

// Closing is set before the stop is cleared, so the holder already reads "hideimmediately" as 1
// while it is taken down. The window pointers become null because tourguide_free runs later from
// the queue and would otherwise detach from objects that no longer exist. On this path
// tourguide_clearstop runs twice, here and in tourguide_free.
void window_gone(t_tourguide *x)
{
    // The stop's holder lies in the window's frame: it goes before the frame does.
    x->closing = 1;
    tourguide_clearstop(x);
    x->windowpatcher = nullptr;
    x->windowview = nullptr;
    defer_low(x, as_method(free_guide_later), nullptr, 0, nullptr);
}

// Passes on the two boxes a patch line joins. A line with an end missing is not reported. The list
// size is read again on each turn, so the loop stays within the list if a listener's answer
// shortens it.
void tell_listeners(t_tourguide *x, t_symbol *message, t_object *line)
{
    t_object *from = line ? jpatchline_get_box1(line) : nullptr;
    t_object *to = line ? jpatchline_get_box2(line) : nullptr;
    if (!from || !to || !x->listeners) return;
    for (long i = 0; i < linklist_getsize(x->listeners); ++i)
        if (auto *listener = static_cast<t_object *>(linklist_getindex(x->listeners, i)))
            object_method(listener, message, from, to);
}

// What data holds depends on the message: a symbol from buttons and masks, the attribute object
// for "attr_modified", the patch line for the two line messages. Cast it only after the message is
// known.
void *tourguide_notify(t_tourguide *x, t_symbol *, t_symbol *message, t_object *sender,
                   void *data) noexcept
{
    if (message == gensym("tour_mouseup")) {
        t_atom a;
        atom_setsym(&a, static_cast<t_symbol *>(data));
        if (data) defer_low(x, as_method(run_deferred_action), nullptr, 1, &a);
    } else if (message == gensym("tourmask_mousedown")) {
        // Unlike a button's action, a mask's command goes out at once, and only for a trusted
        // tour.
        if (x->trusted && data) tell_target(x->windowview, static_cast<t_symbol *>(data));
    } else if (message == gensym("free") && sender && sender == x->windowpatcher) {
        window_gone(x);
    } else if (message == gensym("attr_modified") && sender && sender == x->windowview) {
        t_symbol *attr =
            data ? static_cast<t_symbol *>(object_method(data, gensym("getname"))) : nullptr;
        if (attr == gensym("rect")) defer_low(x, as_method(after_window_resize), nullptr, 0, nullptr);
        // The stop's patcher follows the lock state of the window's view, whoever changed it.
        if (attr == gensym("locked") && x->stoppatcher)
            object_attr_setlong(x->stoppatcher, gensym("locked"),
                                object_attr_getlong(x->windowview, gensym("locked")) ? 1 : 0);
    } else if (message == gensym("lineconnected") || message == gensym("linedisconnected")) {
        tell_listeners(x, message, static_cast<t_object *>(data));
    }
    return nullptr;
}

// A command found in either table belongs to the current stop and is reported as not handled, so
// it is left for others to enable. With "copy" in maskcommands and "paste" in neither table,
// "copy" gives 0 and "paste" gives 1. With no tables at all, each command gives 1.
void *tourguide_updatecommand(t_tourguide *x, t_symbol *command, int32_t *handled) noexcept
{
    t_object *found = nullptr;
    const bool stops =
        (x->buttoncommands && hashtab_lookup(x->buttoncommands, command, &found) == 0) ||
        (x->maskcommands && hashtab_lookup(x->maskcommands, command, &found) == 0);
    if (handled) *handled = stops ? 0 : 1;
    return nullptr;  // no enabler of the guide's own: a handled command is disabled
}

void *guide_bang(t_tourguide *x) noexcept
{
    // A guide without a name was typed into a box and belongs to its patcher, so it is not freed
    // here.
    if (x->stopcount < 1) {
        // Nothing to show: a guide "showtour" made would stay behind with no way to reach it.
        if (x->name && !x->windowpatcher)
            defer_low(x, as_method(free_guide_later), nullptr, 0, nullptr);
        return nullptr;
    }
    // The window must exist before a stop is shown in it. On a second bang this call returns early
    // and the tour starts again at its first stop in the same window.
    tourguide_openwindow(x);
    tourguide_gotostop(x, x->stops[0].id);
    preferences_setchar("startuptour", 0);
    return nullptr;
}

// A test hook: the fixture stop laid over whatever is shown. What was shown goes first.
void *guide_dblclick(t_tourguide *x) noexcept
{
    if (!x->windowpatcher) return nullptr;
    x->windowview = jpatcher_get_firstview(x->windowpatcher);
    tourguide_clearstop(x);
    tourguide_buildstop(x, gensym("tourtester.zolpat"), gensym(""), 0, 0);
    return nullptr;
}

}  // namespace

// The guide has one window at a time, and windowpatcher being set is the sign that it is open.
// With the default sides the text reads "@defrect 0. 0. 800 600 @presentation 0".
void tourguide_openwindow(t_tourguide *x) noexcept
{
    if (!x || x->windowpatcher) return;
    char text[128];
    std::snprintf(text, sizeof text, "@defrect 0. 0. %ld %ld @presentation 0",
                  static_cast<long>(x->width), static_cast<long>(x->height));
    t_object *patcher = windowpatcher_new(text, x->title);
    if (!patcher) return;
    object_attr_setlong(patcher, gensym("enablehscroll"), 1);
    object_attr_setlong(patcher, gensym("enablevscroll"), 1);
    object_attr_setlong(patcher, gensym("locked"), x->locked ? 1 : 0);
    // Sends "window flags nogrow" with two atoms, then "window exec" with one, which puts the flag
    // into effect.
    for (const char *word : {"flags", "exec"}) {
        t_atom a[2];
        atom_setsym(a, gensym(word));
        atom_setsym(a + 1, gensym("nogrow"));
        object_method_typed(patcher, gensym("window"), word[0] == 'f' ? 2 : 1, a, nullptr);
    }
    // The attachment is what brings the patcher's "free" to tourguide_notify, and so to
    // window_gone.
    object_attach_byptr_register(x, patcher, gensym("nobox"));
    x->windowpatcher = patcher;
    object_method(patcher, gensym("vis"));
    // The view is asked for after "vis" has shown the window. If there is none, the guide keeps
    // its window and the other methods test windowview for null.
    x->windowview = jpatcher_get_firstview(patcher);
    if (!x->windowview) return;
    object_attr_setobj(x->windowview, gensym("owner"), &x->ob);
    object_attr_setlong(x->windowview, gensym("drawer_cantresize"), 1);
    // Needed for the view's "attr_modified" messages, on which the resize and lock handling
    // depend.
    object_attach_byptr(x, x->windowview);
}

// Fixed words are tried first and anything left over is taken as a stop's id, so a stop named
// "next" or "lock" cannot be reached from a button. Moving between stops works in any tour; the
// other fixed words and the "localvar_" ones need a trusted one.
void tourguide_action(t_tourguide *x, t_symbol *what) noexcept
{
    if (!x || !what) return;
    static const char prefix[] = "localvar_";
    const bool moves = what == gensym("prev") || what == gensym("next") || what == gensym("end");
    if (what == gensym("prev")) tourguide_prev(x);
    if (what == gensym("next")) tourguide_next(x);
    if (what == gensym("end")) {
        if (x->windowview) object_attr_setobj(x->windowview, gensym("owner"), nullptr);
        // Freeing the patcher comes back as "free" through tourguide_notify, where window_gone
        // clears the stop and queues the guide's own end. The guide must not be freed here as
        // well.
        if (t_object *window = x->windowpatcher) object_free(window);
    }
    if (moves) return;
    const bool acts = what == gensym("unlock") || what == gensym("lock") ||
                      what == gensym("presentation") || what == gensym("patching") ||
                      what == gensym("meta_lessons") || what == gensym("meta_docs") ||
                      std::strncmp(what->s_name, prefix, sizeof prefix - 1) == 0;
    if (acts && !x->trusted) {
        object_warn(&x->ob, "tour %s: \"%s\" not run: the tour was not installed",
                    x->name ? x->name->s_name : "", what->s_name);
        return;
    }
    if (what == gensym("unlock") || what == gensym("lock")) {
        if (x->windowview) object_attr_setlong(x->windowview, gensym("locked"), what == gensym("lock"));
    } else if (what == gensym("presentation") || what == gensym("patching")) {
        if (x->windowview)
            object_attr_setlong(x->windowview, gensym("presentation"), what == gensym("presentation"));
    } else if (what == gensym("meta_lessons")) {
        t_object *patcher = jpatcher_newuntitled();
        // If no patcher or view could be made, tell_target gets null and warns.
        tell_target(patcher ? jpatcher_get_firstview(patcher) : nullptr, gensym("lessonbrowser"));
    } else if (what == gensym("meta_docs")) {
        tell_target(gensym("zol")->s_thing, gensym("showunibrowser"));
    } else if (std::strncmp(what->s_name, prefix, sizeof prefix - 1) == 0) {
        // The prefix counts 9 characters without its closing zero, so "localvar_play" sends "play"
        // to the view.
        tell_target(x->windowview, gensym(what->s_name + sizeof prefix - 1));
    } else {
        tourguide_gotostop(x, what);
    }
}

void tourguide_addmessages(t_class *c) noexcept
{
    class_addmethod(c, as_method(guide_bang), "bang", 0);
    // These two take raw pointers instead of atoms, so ZOL_ARG_CANT keeps them from being called
    // by a typed message.
    class_addmethod(c, as_method(tourguide_notify), "notify", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(tourguide_updatecommand), "updatecommand", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(guide_dblclick), "dblclick", 0);
}
