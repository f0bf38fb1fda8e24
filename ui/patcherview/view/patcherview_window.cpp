// SPDX-License-Identifier: GPL-3.0-or-later
/* The view's window, visibility and closing messages: showing ("vis", "makefrontmost",
   "makevisible") and hiding ("invis", "hidewindow"), both done in patcherview_show.cpp,
   closing ("close", "wclose", "okclose", "forbidclose", "refcountoverride"), activation, and
   the messages passed on to the window or the patcher. Main thread. */
#include <juce_gui_basics/juce_gui_basics.h>

#include "kernel/object/classes/method_cast.h"
#include "patcher/document/views/jpatcher_debuggerbusy.h"
#include "patcher/document/jpatcher_services.h"
#include "patcher/document/workspace_hooks.h"
#include "ui/patcherview/canvas/PatcherComponent.h"
#include "ui/patcherview/setup/PatcherviewEventContextListener.h"
#include "ui/patcherview/view/patcherview_object.h"
#include "ui/windows/frames/PatcherFrameComponent.h"
#include "zol_attr.h"
#include "zol_jbox.h"
#include "zol_patcher.h"
#include "zol_patcheraccess.h"

namespace {

namespace patcherview_window_local {
// Reads back an integer that travelled in a pointer-sized message argument: the bits of the
// pointer are the value, so a flag of 1 arrives as address 1 and must not be dereferenced.
t_ptr_int word(void *w)
{
    return reinterpret_cast<t_ptr_int>(w);
}
}  // namespace patcherview_window_local

// A view without a patcher counts 0 views, which also passes the callers' "< 2" tests, so a caller
// that goes on to use the patcher has to check it for null itself.
t_atom_long views_of(PatcherView *x, const char *which)
{
    return x->patcher ? object_attr_getlong(x->patcher, gensym(which)) : 0;
}

void *view_vis(PatcherView *x) noexcept
{
    patcherview_show(x, true);
    return nullptr;
}

void *view_makevisible(PatcherView *x) noexcept
{
    patcherview_show(x, false);
    return nullptr;
}

void *view_invis(PatcherView *x) noexcept
{
    patcherview_hide(x);
    return nullptr;
}

// Closing a patcher's last view frees the patcher with it; while another view remains, only this
// one is freed. For example, "numviews" 1 frees the patcher and 2 frees just the view.
void *view_close(PatcherView *x) noexcept
{
    // Set before hiding and freeing, because view_activate reads it: a deactivation that arrives
    // meanwhile then sends no 0 to the "active" objects.
    x->closing = 1;
    t_object *p = x->patcher;
    bool freepatcher = p && views_of(x, "numviews") < 2;
    // An abstraction being edited that a box or an associated object still holds outlives its last
    // view, so here only the view goes.
    const bool held = p && (jpatcher_get_box(p) || object_method(p, gensym("getassoc")));
    if (held && object_attr_getlong(p, gensym("editedabstraction"))) freepatcher = false;
    // Freeing a patcher may tell the workspace: it is there before the patcher goes.
    if (freepatcher) workspace_hooks.zolworkspace_get();
    // Hiding needs the view and its patcher alive, so it comes before either is freed. Whichever
    // branch follows, x is gone afterwards and must not be touched.
    patcherview_hide(x);
    if (freepatcher) object_free(p);  // takes its views, this one too
    else object_free(x);
    return nullptr;
}

// Unlike view_close, this keeps a sole view and its patcher: it is only hidden and can be shown
// again. With two or more views this one is freed, and a view that is already hidden is left
// alone.
void *view_hidewindow(PatcherView *x) noexcept
{
    if (!x->visible) return nullptr;
    if (views_of(x, "numviews") < 2) patcherview_hide(x);
    else object_free(x);
    return nullptr;
}

// Asks the window to close only when the window names no "assoc" or names this view, so a view
// nested in another view's window cannot close that window.
void *view_wclose(PatcherView *x) noexcept
{
    t_object *w = x->window;
    if (!w) return nullptr;
    t_object *assoc = static_cast<t_object *>(object_attr_getobj(w, gensym("assoc")));
    if ((!assoc || assoc == &x->ob) && zgetfn(w, gensym("close"))) object_method(w, gensym("close"));
    return nullptr;
}

// 0: the usual prompt for a dirty patcher; 3: close without asking.
void *view_okclose(PatcherView *x, char *prompt, int16_t *code) noexcept
{
    // Only the code the owner writes into owned counts, not what its method returns. A code of 0
    // falls through to the view's own decision below.
    if (patcherview_ownerhas(x, gensym("okclose"))) {
        int16_t owned = 0;
        object_method(x->owner, gensym("okclose"), prompt, &owned);
        if (owned) {
            if (code) *code = owned;
            return patcherview_answer(owned);
        }
    }
    // Counts the views in windows, not all views as view_close does. With 1 the code is 0 and the
    // answer 1; with 2 both are 3, since another window still shows the patcher.
    const t_atom_long windows = views_of(x, "numwindowviews");
    if (windows < 2) {
        if (code) *code = 0;
        return patcherview_answer(static_cast<t_ptr_int>(windows));
    }
    if (code) *code = 3;
    return patcherview_answer(3);
}

// Open text is finished first, whatever the answer will be. The debugger matters only for the last
// view, whose closing could free the patcher; with more views, or no patcher, the answer is 0.
void *view_forbidclose(PatcherView *x) noexcept
{
    if (x->canvas) x->canvas->finishBoxEditing();
    if (x->patcher && views_of(x, "numviews") < 2) return patcherview_answer(jpatcher_debuggerbusy(x->patcher));
    return nullptr;
}

// Answers 1 only for an abstraction being edited whose "vol" is negative, and 0 for everything
// else, including a view without a patcher.
void *view_refcountoverride(PatcherView *x) noexcept
{
    t_object *p = x->patcher;
    const bool edited = p && object_attr_getlong(p, gensym("editedabstraction"));
    return patcherview_answer(edited && object_attr_getlong(p, gensym("vol")) < 0 ? 1 : 0);
}

// "int" with the state to the patcher's "active" objects; sub-patchers are not entered.
void tell_active_objects(PatcherView *x, t_ptr_int state)
{
    if (!x->patcher) return;
    for (t_object *b = jpatcher_get_firstobject(x->patcher); b; b = jbox_get_nextobject(b)) {
        t_object *o = jbox_get_object(b);
        // Class names are compared as symbols, by pointer; a box without an object is passed over.
        if (!o || object_classname(o) != gensym("active")) continue;
        t_atom a;
        atom_setlong(&a, state);
        object_method_typed(o, gensym("int"), 1, &a, nullptr);
    }
}

// A repeated state returns at once, so "active" objects hear of changes only. On activation the
// window's previous target is switched off before this view takes its place, which keeps two views
// of one window from both being active.
void *view_activate(PatcherView *x, void *state) noexcept
{
    const bool on = patcherview_window_local::word(state) != 0;
    if ((x->active != 0) == on) return nullptr;
    t_object *w = x->window;
    if (on && w) {
        auto *target = static_cast<t_object *>(object_attr_getobj(w, gensym("commandtarget")));
        // The null argument reads as 0, so the other view runs this same method with on false;
        // that path leaves "commandtarget" alone, and the next line then replaces it.
        if (target && target != &x->ob && object_classname(target) == gensym("patcherview"))
            object_method(target, gensym("activate"), nullptr);
        object_attr_setobj(w, gensym("commandtarget"), &x->ob);
    }
    x->active = on ? 1 : 0;
    if (on && patcherview_findbarshown(x)) {
        patcherview_showfindbar(x);
        patcherview_schedulefind(x);
    }
    // A window "exec" seen by view_window uses up one state change: the first change after it, on
    // or off, only clears the mark, and the one after that reaches the objects again.
    if (x->windowexecpending) x->windowexecpending = 0;
    else if (!x->closing) tell_active_objects(x, on ? 1 : 0);
    PatcherView *root = patcherview_root(x);
    if (root != x && root->patcherframe && root->patcherframe->isDrawerOpen())
        patcherview_commandupdate(x);
    return nullptr;
}

// The window writes its peer through the out pointer. It stays null when the window lacks the
// method or has no peer, and then nothing is registered.
void register_peer(PatcherView *x)
{
    juce::ComponentPeer *peer = nullptr;
    if (x->window && zgetfn(x->window, gensym("getcomponentpeer")))
        object_method(x->window, gensym("getcomponentpeer"), &peer);
    if (peer) patcherview_seteventcontextparam(peer, x->window);
}

// The window may remake its native window: "active" objects wait for the next activation.
void *view_window(PatcherView *x, t_symbol *s, void *count, t_atom *a) noexcept
{
    if (!patcherview_window_local::word(count) || !a || !x->window) return nullptr;
    // Kept so that a mark already set before this call survives it: 1 goes back to 1, not to 0.
    const char before = x->noclosebang;
    // Both marks must stand before the message is passed on, as the window may act on "exec"
    // during that call.
    if (x->visible && atom_gettype(a) == atomtype_sym && atom_getsym(a) == gensym("exec")) {
        x->windowexecpending = 1;
        x->noclosebang = 1;
    }
    if (zgetfn(x->window, gensym("window"))) object_method(x->window, gensym("window"), s, count, a);
    if (x->noclosebang) {
        register_peer(x);
        x->noclosebang = before;
    }
    return nullptr;
}

// The peer is looked up again after the call, since the one registered earlier may no longer be
// the window's.
void *view_fullscreen(PatcherView *x, void *flag, void *option) noexcept
{
    if (!x->window || !zgetfn(x->window, gensym("fullscreen"))) return nullptr;
    void *a = object_method(x->window, gensym("fullscreen"), flag, option);
    register_peer(x);
    return a;
}

// Passes a message with two arguments to the window, or answers null when there is no window or it
// lacks the method. Each name makes a separate function, which is what class_addcodemethod needs,
// as the handler is not told the message's name.
template <const char *Name>
void *to_window(PatcherView *x, void *a, void *b) noexcept
{
    t_symbol *name = gensym(Name);
    if (!x->window || !zgetfn(x->window, name)) return nullptr;
    return object_method(x->window, name, a, b);
}

// Named arrays, because a string literal cannot be a template argument. Their text is the message
// looked up on the window.
constexpr char topmost[] = "topmost";
constexpr char savewindow[] = "savewindow";
constexpr char moveifoffdisplay[] = "moveifoffdisplay";

void *view_extension(PatcherView *x, t_symbol *s, void *n) noexcept
{
    if (!x->patcher || !zgetfn(x->patcher, gensym("extension"))) return nullptr;
    return object_method(x->patcher, gensym("extension"), s, n);
}

}  // namespace

void patcherview_addwindowmessages(t_class *c) noexcept
{
    class_addcodemethod(c, as_method(view_vis), "vis");
    class_addcodemethod(c, as_method(view_vis), "makefrontmost");
    class_addcodemethod(c, as_method(view_makevisible), "makevisible");
    class_addcodemethod(c, as_method(view_invis), "invis");
    class_addcodemethod(c, as_method(view_close), "close");
    class_addcodemethod(c, as_method(view_hidewindow), "hidewindow");
    class_addcodemethod(c, as_method(view_wclose), "wclose");
    class_addcodemethod(c, as_method(view_okclose), "okclose");
    class_addcodemethod(c, as_method(view_forbidclose), "forbidclose");
    class_addcodemethod(c, as_method(view_refcountoverride), "refcountoverride");
    class_addcodemethod(c, as_method(view_activate), "activate");
    class_addcodemethod(c, as_method(view_window), "window");
    class_addcodemethod(c, as_method(view_fullscreen), "fullscreen");
    class_addcodemethod(c, as_method(to_window<topmost>), "topmost");
    class_addcodemethod(c, as_method(to_window<savewindow>), "savewindow");
    class_addcodemethod(c, as_method(to_window<moveifoffdisplay>), "moveifoffdisplay");
    class_addcodemethod(c, as_method(view_extension), "extension");
}
