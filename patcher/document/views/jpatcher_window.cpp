// SPDX-License-Identifier: GPL-3.0-or-later
/* The messages that reach a patcher's windows and views: showing it, window commands (kept as
   invocations until its first window when it has no view), messages to all views or one, the
   first view's window state, the background colour shortcuts and the title. Replies go out of
   the current forwarder's first outlet. Main thread. */
#include "patcher/document/views/jpatcher_window_internal.h"
#include "patcher/document/jpatcher_services.h"
#include "patcher/document/jpatcher_record.h"

#include <cmath>
#include <vector>

#include "app/shell/application.h"
#include "kernel/object/objects/liveobject.h"
#include "kernel/object/classes/method_cast.h"
#include "patcher/boxes/jbox_internal.h"
#include "patcher/document/jpatcher_internal.h"
#include "patcher/document/editing/undo_internal.h"
#include "patcher/document/workspace_hooks.h"
#include "zol_attr.h"
#include "zol_fontinfo.h"
#include "zol_inout.h"
#include "zol_post.h"
#include "zol_sched.h"

namespace {

// Each handler looks up the patcher's first view and passes the message on, or walks all views
// through each_view. Window commands that arrive before any view exists wait in visinvocations;
// jpatcher_show makes the window view first and then runs them, so they find something to act on.
// Front and select requests are deferred, while vis and its aliases show the patcher at once.
// Answers leave through current_forwarder, which is kept per thread and which the forwarding code
// sets and puts back with jpatcher_setforwarder.
thread_local t_object *current_forwarder = nullptr;

t_jpatcher *window_as_patcher(t_object *x)
{
    return jpatcher_record(x);
}

// Positions count from 0. Null stands for no list, a negative position or one past the end, so
// callers can use it as their "has no view" test.
t_object *nth_view(t_jpatcher *x, t_atom_long n)
{
    if (!x->viewlist || n < 0 || n >= linklist_getsize(x->viewlist)) return nullptr;
    return static_cast<t_object *>(linklist_getindex(x->viewlist, n));
}

// Over a copy: a view may leave the list while it is told something.
template <class Step>
void each_view(t_jpatcher *x, Step step)
{
    if (!x->viewlist) return;
    std::vector<t_object *> views;
    for (t_atom_long i = 0; i < linklist_getsize(x->viewlist); ++i)
        views.push_back(static_cast<t_object *>(linklist_getindex(x->viewlist, i)));
    // Liveness is tested just before each step, not while copying, so a view freed by an earlier
    // step is skipped. Views added during the walk are not visited.
    for (t_object *v : views)
        if (v && liveobject_check(v)) step(v);
}

void notify(t_jpatcher *x, const char *what)
{
    t_atom a;
    atom_setsym(&a, gensym(what));
    jpatcher_patchernotify(&x->ob, 1, &a);
}

// An answer is dropped silently when nothing is forwarding, when the forwarder has died or when it
// has no outlet.
void reply(t_symbol *selector, int16_t ac, t_atom *av)
{
    t_object *forwarder = current_forwarder;
    if (!forwarder || !liveobject_check(forwarder)) return;
    if (t_outlet *out = outlet_nth(forwarder, 0)) outlet_anything(out, selector, ac, av);
}

void run_pending(t_jpatcher *x)
{
    t_linklist *pending = x->visinvocations;
    if (!pending) return;
    // The list is detached before it runs. A command that finds no view again, as in a headless
    // run, is kept in a new list instead of growing the one being walked, and a nested show finds
    // nothing to run twice.
    x->visinvocations = nullptr;
    t_symbol *invoke = gensym("invoke");
    for (t_atom_long i = 0; i < linklist_getsize(pending); ++i)
        if (auto *inv = static_cast<t_object *>(linklist_getindex(pending, i)))
            object_method(inv, invoke);
    object_free(pending);
}

// "Sans Serif" is the patcher's own font; a name the font map knows is replaced and numbered
// -200; any other keeps its number, -100 when it has none.
void set_font(t_jpatcher *x, int32_t ac, t_atom *av)
{
    // av[0] is the word "setfont" itself, so the name is av[1] and the size av[2]. Without a
    // symbol for the name, the size is ignored too.
    if (ac < 2 || atom_gettype(&av[1]) != atomtype_sym || !x->oldfontrecord) return;
    t_symbol *name = atom_getsym(&av[1]);
    int32_t mapped = 0;
    // "Sans Serif" skips the font map, which leaves mapped at 0 and sends it to the branch that
    // uses the patcher's own font name.
    t_symbol *replacement = name == gensym("Sans Serif") ? nullptr
                                                          : fontmap_getmapping(name, &mapped);
    int16_t number = -200;
    if (mapped && replacement) {
        name = replacement;
    } else {
        if (name == gensym("Sans Serif")) name = x->fontname;
        number = fontinfo_getnumber(name);
        // Every negative number becomes -100 here, so -200 is left to mean only that the font map
        // replaced the name.
        if (number < 0) number = -100;
    }
    x->oldfontrecord->name = name;
    x->oldfontrecord->number = number;
    // The size stays as it was when the third atom is missing or is not a number.
    if (ac > 2 && (atom_gettype(&av[2]) == atomtype_float || atom_gettype(&av[2]) == atomtype_long))
        x->oldfontrecord->size = atom_getfloat(&av[2]);
}

// "window" "size" left top right bottom of the default rectangle, each edge truncated first.
void reply_size(t_jpatcher *x)
{
    // rect holds left, top, width and height. A rect of 10.7, 20.2, 300.9, 200.5 answers 10 20 310
    // 220; truncating the sum instead would put the right edge at 311.
    auto left = static_cast<t_atom_long>(std::trunc(x->rect[0]));
    auto top = static_cast<t_atom_long>(std::trunc(x->rect[1]));
    t_atom a[5];
    atom_setsym(&a[0], gensym("size"));
    atom_setlong(&a[1], left);
    atom_setlong(&a[2], top);
    atom_setlong(&a[3], left + static_cast<t_atom_long>(std::trunc(x->rect[2])));
    atom_setlong(&a[4], top + static_cast<t_atom_long>(std::trunc(x->rect[3])));
    reply(gensym("window"), 5, a);
}

// The command is stored as a call of the patcher's own "window" message, so running it later goes
// through patcher_window again, this time with a view to receive it.
void keep_for_window(t_jpatcher *x, int32_t ac, t_atom *av)
{
    if (!x->visinvocations) x->visinvocations = linklist_new();
    t_object *inv = x->visinvocations ? invocation_new(&x->ob, gensym("window"), ac, av) : nullptr;
    if (inv) linklist_append(x->visinvocations, inv);
    // In an old-format patcher "nogrow" also hides both bars right away, without waiting for the
    // window. The command itself stays queued as well.
    if (!x->oldformat) return;
    t_symbol *nogrow = gensym("nogrow");
    for (int32_t i = 0; i < ac; ++i) {
        if (atom_gettype(&av[i]) == atomtype_sym && atom_getsym(&av[i]) == nogrow) {
            x->statusbarvisible = 0;
            x->toolbarvisible = 0;
            return;
        }
    }
}

// The cases are tried in order: linecount and setfont change the patcher's own record and need no
// view, then the first view takes everything else, and only without a view is a command answered
// here or kept.
void *patcher_window(t_jpatcher *x, t_symbol *, int32_t ac, t_atom *av) noexcept
{
    if (ac < 1 || !av || atom_gettype(av) != atomtype_sym) {
        error("patcher: window: bad arguments");
        return nullptr;
    }
    t_symbol *command = atom_getsym(av);
    if (command == gensym("linecount")) {
        // Only an integer atom changes the count; a float or a missing value leaves it alone
        // without a message.
        if (ac > 1 && atom_gettype(&av[1]) == atomtype_long)
            x->linecount = static_cast<int32_t>(atom_getlong(&av[1]));
        return nullptr;
    }
    if (command == gensym("setfont")) {
        set_font(x, ac, av);
        return nullptr;
    }
    if (t_object *view = nth_view(x, 0)) {
        // The view reads the flags while it runs an "exec" it was made visible for.
        char saved = x->windowexecsaved;
        // The flags go up only when the view is already visible; an "exec" sent to a hidden view
        // runs without them.
        if (command == gensym("exec") && object_attr_getlong(view, gensym("visible"))) {
            x->windowexec = 1;
            x->windowexecsaved = 1;
        }
        // The atoms go on whole, with the command word still first.
        object_method(view, gensym("window"), x, static_cast<t_atom_long>(ac), av);
        if (jpatcher_record(&x->ob)) {  // the command may have freed the patcher
            // windowexecsaved returns to the value it had on entry, so an exec nested in another
            // leaves it at 1 for the outer one. windowexec goes to 0 after any command.
            x->windowexecsaved = saved;
            x->windowexec = 0;
        }
        return nullptr;
    }
    // The default rectangle is known without a window, so "getsize" can be answered now; queued,
    // its answer would come after the forwarder had been put back.
    if (command == gensym("getsize")) reply_size(x);
    else keep_for_window(x, ac, av);
    return nullptr;
}

// "view 1 zoom 2" sends zoom with the argument 2 to the second view only; "view zoom 2" sends it
// to all of them.
void *patcher_view(t_jpatcher *x, t_symbol *, int32_t ac, t_atom *av) noexcept
{
    if (ac < 1 || !av) return nullptr;
    // With an index only the view at that position hears the message, even when none is.
    bool indexed = atom_gettype(av) == atomtype_long;
    // The -1 is never compared, because the test for indexed comes first. A negative index given
    // by the sender matches no view.
    t_atom_long index = indexed ? atom_getlong(av) : -1;
    if (indexed) {
        ++av;
        --ac;
    }
    t_symbol *selector = ac > 0 && atom_gettype(av) == atomtype_sym ? atom_getsym(av) : gensym("");
    int32_t rest = ac > 0 ? ac - 1 : 0;
    t_atom *args = ac > 0 ? av + 1 : nullptr;
    // Counts the views that are still alive when the walk reaches them, as each_view skips dead
    // ones.
    t_atom_long position = 0;
    bool done = false;
    each_view(x, [&](t_object *v) {
        if (done) return;
        if (!indexed || position == index) {
            object_method_typed(v, selector, rest, args, nullptr);
            // each_view cannot be stopped early, so done turns the remaining steps into no-ops
            // after an indexed match. A message to all views leaves it false.
            done = indexed;
        }
        ++position;
    });
    return nullptr;
}

void *patcher_savewindow(t_jpatcher *x, void *a, void *b) noexcept
{
    // Unlike a window command, this is not kept for later: with no view the answer is null and
    // nothing happens. The same holds for topmost and fullscreen.
    t_object *view = nth_view(x, 0);
    return view ? object_method(view, gensym("savewindow"), a, b) : nullptr;
}

void *patcher_topmost(t_jpatcher *x, t_atom_long on) noexcept
{
    t_object *view = nth_view(x, 0);
    return view ? object_method(view, gensym("topmost"), x, on) : nullptr;
}

void *patcher_fullscreen(t_jpatcher *x, t_atom_long on) noexcept
{
    t_object *view = nth_view(x, 0);
    return view ? object_method(view, gensym("fullscreen"), x, on) : nullptr;
}

void front_routine(t_jpatcher *x, t_symbol *, int16_t, t_atom *) noexcept
{
    jpatcher_show(&x->ob, 1);
}

void frontnocheck_routine(t_jpatcher *x, t_symbol *, int16_t, t_atom *) noexcept
{
    jpatcher_show(&x->ob, 0);
}

// Returns null before the window is shown, since the work waits in the deferred queue. A caller
// that needs the view must use patcher_vis, which shows at once and answers the first view.
void *patcher_front(t_jpatcher *x) noexcept
{
    defer_low(x, as_method(front_routine), nullptr, 0, nullptr);
    return nullptr;
}

void *patcher_frontnocheck(t_jpatcher *x) noexcept
{
    defer_low(x, as_method(frontnocheck_routine), nullptr, 0, nullptr);
    return nullptr;
}

// The view of the application's active window is selected when it shows this patcher.
void select_routine(t_jpatcher *x, t_symbol *, int16_t, t_atom *) noexcept
{
    // The application object hangs on the symbol "zol". It is looked up when the deferred call
    // runs, so the window that is active at that moment counts, not the one at the time of the
    // message.
    t_object *app = gensym("zol")->s_thing;
    if (!app || !liveobject_check(app)) return;
    auto *window = static_cast<t_object *>(object_attr_getobj(app, gensym("activewindow")));
    if (!window || !liveobject_check(window) || !object_attr_getlong(window, gensym("active")))
        return;
    auto *view = static_cast<t_object *>(object_attr_getobj(window, gensym("assoc")));
    // When the active window shows another patcher the request ends here, without bringing this
    // one forward.
    if (!view || !liveobject_check(view) || object_attr_getobj(view, gensym("patcher")) != x)
        return;
    object_method(view, gensym("select"));
}

void *patcher_select(t_jpatcher *x) noexcept
{
    defer_low(x, as_method(select_routine), nullptr, 0, nullptr);
    return nullptr;
}

void *patcher_vis(t_jpatcher *x) noexcept
{
    return jpatcher_show(&x->ob, 1);
}

// The holding box edits its patcher its own way when it can; else the patcher is shown.
void *patcher_editobject(t_jpatcher *x) noexcept
{
    t_symbol *editobject = gensym("editobject");
    if (x->box && liveobject_check(x->box) && zgetfn(x->box, editobject))
        return object_method(x->box, editobject);
    return jpatcher_show(&x->ob, 1);
}

void *patcher_ownervis(t_jpatcher *x, t_object *owner) noexcept
{
    // A new view is made here because jpatcher_show would make one with a null owner. An existing
    // first view is kept and only changes owner.
    if (t_object *view = nth_view(x, 0)) object_attr_setobj(view, gensym("owner"), owner);
    else jpatcher_newview(&x->ob, owner);
    return jpatcher_show(&x->ob, 1);
}

// Nothing here runs the kept window commands or tells the views "vis"; that is left to
// jpatcher_show.
void *patcher_makeview(t_jpatcher *x, t_object *owner) noexcept
{
    return jpatcher_newview(&x->ob, owner);
}

void *patcher_wclose(t_jpatcher *x) noexcept
{
    // Closing can take views off the list, which is why this must go through each_view's copy.
    each_view(x, [](t_object *v) {
        if (zgetfn(v, gensym("wclose"))) object_method(v, gensym("wclose"));
    });
    return nullptr;
}

void *patcher_getnthview(t_jpatcher *x, t_atom_long n) noexcept
{
    return nth_view(x, n);
}

// Sets the colour through the attribute, not a field of the record. Components are fractions, with
// 1.0 as full.
void set_bgcolor(t_jpatcher *x, double r, double g, double b, double a)
{
    t_atom c[4];
    atom_setfloat(&c[0], r);
    atom_setfloat(&c[1], g);
    atom_setfloat(&c[2], b);
    atom_setfloat(&c[3], a);
    object_attr_setvalueof(x, gensym("locked_bgcolor"), 4, c);
}

void *patcher_brgb(t_jpatcher *x, t_symbol *, int32_t ac, t_atom *av) noexcept
{
    double v[3] = {0.0, 0.0, 0.0};
    // Whole numbers from 0 to 255 become fractions: 255 128 0 gives 1.0, about 0.502 and 0.0.
    // Missing components stay 0, further atoms are ignored and nothing is clamped here.
    for (int32_t i = 0; i < ac && i < 3; ++i) v[i] = atom_getlong(&av[i]) / 255.0;
    set_bgcolor(x, v[0], v[1], v[2], 1.0);
    return nullptr;
}

void *patcher_brgba(t_jpatcher *x, t_symbol *, int32_t ac, t_atom *av) noexcept
{
    // Components are already fractions and alpha starts opaque, so "brgba 0.5 0.5" gives 0.5, 0.5,
    // 0.0 and 1.0.
    double v[4] = {0.0, 0.0, 0.0, 1.0};
    for (int32_t i = 0; i < ac && i < 4; ++i) v[i] = atom_getfloat(&av[i]);
    set_bgcolor(x, v[0], v[1], v[2], v[3]);
    return nullptr;
}

// Views give the keyboard focus to the box.
void *patcher_grabfocus(t_jpatcher *x, t_symbol *, int32_t ac, t_atom *av) noexcept
{
    // The method's return type is a pointer, so the error code travels inside it; null is the
    // answer when the box was notified.
    if (ac < 1 || !av || atom_gettype(av) != atomtype_obj)
        return reinterpret_cast<void *>(static_cast<t_ptr_int>(ZOL_ERR_GENERIC));
    jpatcher_boxnotify(&x->ob, static_cast<t_object *>(atom_getobj(av)), gensym("grabfocus"));
    return nullptr;
}

// Accepts the message and ignores its position.
void *patcher_setundoredopos(t_jpatcher *, double) noexcept
{
    return nullptr;
}

void *patcher_settitle(t_jpatcher *x, t_symbol *title) noexcept
{
    // A null title is replaced so that the field never becomes null here, and it is stored before
    // the notice so that a listener reads the new one.
    x->title = title ? title : gensym("");
    notify(x, "title");
    return nullptr;
}

void *patcher_setname(t_jpatcher *x, t_symbol *name) noexcept
{
    x->name = name ? name : gensym("");
    // A new name is announced as "title" too; there is no separate notice for names.
    notify(x, "title");
    return nullptr;
}

void *patcher_getname(t_jpatcher *x, t_symbol **out) noexcept
{
    if (out) *out = x->name;
    return x->name;
}

}  // namespace

t_object *jpatcher_show(t_object *patcher, int32_t check) noexcept
{
    t_jpatcher *x = window_as_patcher(patcher);
    if (!x) return nullptr;
    bool windowed = false;
    t_symbol *owns = gensym("viewownswindow");
    // Once one view is found to own a window, the others are no longer asked.
    each_view(x, [&](t_object *v) { windowed = windowed || object_attr_getlong(v, owns) != 0; });
    // A headless run has no windows: a view there would only hold a component for every box.
    if (!windowed && !application_isheadless()) jpatcher_newview(&x->ob, nullptr);
    // Must follow the making of the view, or the commands would only be queued again. It precedes
    // the display check, so a window that a kept command moved off the display is still brought
    // back.
    run_pending(x);
    if (check) {
        t_symbol *move = gensym("moveifoffdisplay");
        each_view(x, [&](t_object *v) {
            if (zgetfn(v, move)) object_method(v, move);
        });
    }
    notify(x, "vis");
    // Only a top-level patcher reaches for the workspace. The call is made for its effect,
    // creating the workspace when missing, and its answer is not used.
    if (!x->workspacedisabled && jpatcher_outermost(&x->ob) == &x->ob) workspace_hooks.zolworkspace_get();
    return nth_view(x, 0);
}

// Commands still waiting are discarded, not run. Both fields are cleared, so a second call does
// nothing.
void jpatcher_window_free(t_object *patcher) noexcept
{
    t_jpatcher *x = window_as_patcher(patcher);
    if (!x) return;
    if (x->visinvocations) object_free(x->visinvocations);
    x->visinvocations = nullptr;
    if (x->mixerqelem) qelem_free(reinterpret_cast<t_qelem *>(x->mixerqelem));
    x->mixerqelem = nullptr;
}

// The caller must hand the returned object back when its forwarding ends; that lets one forwarding
// nest inside another without losing the outer one's replies.
t_object *jpatcher_setforwarder(t_object *forwarder) noexcept
{
    t_object *previous = current_forwarder;
    current_forwarder = forwarder;
    return previous;
}

t_object *jpatcher_getforwarder(void) noexcept
{
    return current_forwarder;
}

t_object *jpatcher_outermost(t_object *patcher) noexcept
{
    return jpatcher_get_toppatcher(patcher);
}

t_object *jpatcher_parentpatcher(t_object *patcher) noexcept
{
    return jpatcher_get_parentpatcher(patcher);
}

int32_t jpatcher_showninparentview(t_object *patcher) noexcept
{
    t_jpatcher *x = window_as_patcher(patcher);
    if (!x) return 0;
    t_object *view = nth_view(x, 0);
    // With no view of its own, having a parent is enough to count as shown there.
    if (!view) return jpatcher_parentpatcher(patcher) ? 1 : 0;
    if (x->showrootpatcherontab == 1) return 1;
    static t_symbol *const root = gensym("rootpatcherview");
    if (!zgetfn(view, root)) return 0;
    auto *shown_in = static_cast<t_object *>(object_method(view, root, nullptr));
    // The view names the view at the root of its window. Another view there means it is embedded;
    // itself or null means it is not.
    return shown_in && shown_in != view ? 1 : 0;
}

void jpatcher_flushboxtextinfo(t_object *patcher) noexcept
{
    // The list may be null for a patcher without boxes, and its size is read again on each pass.
    t_linklist *boxes = jpatcher_boxlist(patcher);
    for (t_atom_long i = 0; boxes && i < linklist_getsize(boxes); ++i)
        jbox_layoutdeferred(jbox_record(static_cast<t_object *>(linklist_getindex(boxes, i))));
}

void jpatcher_window_addmethods(t_class *c) noexcept
{
    // class_addmethod states the argument types of a message. class_addcodemethod states none, so
    // its callers must pass exactly the C arguments of the handler, such as a t_symbol ** for
    // getname.
    class_addmethod(c, as_method(patcher_window), "window", ZOL_ARG_GIMME, 0);
    class_addmethod(c, as_method(patcher_view), "view", ZOL_ARG_GIMME, 0);
    class_addcodemethod(c, as_method(patcher_savewindow), "savewindow");
    class_addmethod(c, as_method(patcher_topmost), "topmost", ZOL_ARG_LONG, 0);
    class_addmethod(c, as_method(patcher_fullscreen), "fullscreen", ZOL_ARG_LONG, 0);
    class_addmethod(c, as_method(patcher_front), "front", ZOL_ARG_NOTHING);
    class_addmethod(c, as_method(patcher_frontnocheck), "frontnocheck", ZOL_ARG_NOTHING);
    class_addmethod(c, as_method(patcher_select), "select", ZOL_ARG_NOTHING);
    class_addcodemethod(c, as_method(patcher_vis), "vis");
    class_addcodemethod(c, as_method(patcher_vis), "dblclick");
    class_addcodemethod(c, as_method(patcher_vis), "mousedoubleclick");
    class_addcodemethod(c, as_method(patcher_ownervis), "ownervis");
    class_addcodemethod(c, as_method(patcher_editobject), "editobject");
    class_addcodemethod(c, as_method(patcher_makeview), "makeview");
    class_addmethod(c, as_method(patcher_wclose), "wclose", ZOL_ARG_NOTHING);
    class_addcodemethod(c, as_method(patcher_getnthview), "getnthview");
    class_addmethod(c, as_method(patcher_brgb), "brgb", ZOL_ARG_GIMME, 0);
    class_addmethod(c, as_method(patcher_brgba), "brgba", ZOL_ARG_GIMME, 0);
    class_addmethod(c, as_method(patcher_grabfocus), "grabfocus", ZOL_ARG_GIMME, 0);
    class_addmethod(c, as_method(patcher_setundoredopos), "setundoredopos", ZOL_ARG_FLOAT, 0);
    class_addcodemethod(c, as_method(patcher_settitle), "settitle");
    class_addcodemethod(c, as_method(patcher_setname), "setname");
    class_addcodemethod(c, as_method(patcher_getname), "getname");
}
