// SPDX-License-Identifier: GPL-3.0-or-later
/* The window list and the z-order as the window objects see them. The runtime keeps no list of
   its own: the list is the toolkit's top-level windows, the z-order its desktop order (front
   last). An entry that is no window object's (an alert) counts but has no window object. The
   active window follows the toolkit's activation; cycling and sending back walk the z-order.
   Main thread. */
#include "ui/windows/frames/windowlist_internal.h"

#include "kernel/object/objects/liveobject_check.h"
#include "kernel/object/classes/method_cast.h"
#include "ui/windows/frames/ZolTopLevelWindow.h"
#include "ui/windows/frames/jwind_internal.h"
#include "ui/windows/menus/windowmenuindex_internal.h"
#include "zol_attr.h"
#include "zol_strutil.h"
#include "zol_windows.h"

namespace {

namespace windowlist_local {
bool live(t_object *x)
{
    return x && liveobject_check(x);
}

// The object bound to the symbol "zol" is looked up anew on every call and checked, so a caller
// gets null, never a freed object, and skips its "activewindow" work.
t_object *application()
{
    t_object *app = gensym("zol")->s_thing;
    return live(app) ? app : nullptr;
}

// The dynamic cast also takes null and components of other kinds, so callers may pass any desktop
// or list entry unchecked and get null for an alert.
t_object *window_of(juce::Component *c)
{
    auto *w = dynamic_cast<ZolTopLevelWindow *>(c);
    t_object *x = w ? w->getWindowObject() : nullptr;
    return live(x) ? x : nullptr;
}

// The class name is compared before the cast because reinterpret_cast checks nothing: an object of
// another class would be read as if it were a t_jwind.
ZolTopLevelWindow *component_of(t_object *window)
{
    if (!live(window) || object_classname(window) != gensym("jwind")) return nullptr;
    return reinterpret_cast<t_jwind *>(window)->component;
}
}  // namespace windowlist_local

void *handle_of(t_object *window)
{
    ZolTopLevelWindow *c = windowlist_local::component_of(window);
    juce::ComponentPeer *peer = c ? c->getPeer() : nullptr;
    return peer ? peer->getNativeHandle() : nullptr;
}

int desktop_index(juce::Component *c)
{
    juce::Desktop &desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (desktop.getComponent(i) == c) return i;
    return -1;
}

// The window's place in the z-order, -1 without a native window.
int z_index(t_object *window)
{
    ZolTopLevelWindow *c = windowlist_local::component_of(window);
    if (!c || !c->getPeer()) return -1;
    return desktop_index(c);
}

// The direction is 1 (towards the front) or -1. Entries without a window object are passed over
// and do not end the walk: in the order A, alert, B, a step of 1 from A finds nothing at index 1
// and returns B at index 2, while a step of -1 from A starts at index -1 and returns null.
t_object *step(t_object *window, int direction)
{
    int at = z_index(window);
    if (at < 0) return nullptr;
    juce::Desktop &desktop = juce::Desktop::getInstance();
    for (int i = at + direction; i >= 0 && i < desktop.getNumComponents(); i += direction)
        if (t_object *x = windowlist_local::window_of(desktop.getComponent(i))) return x;
    return nullptr;
}

// From the first entry's window as far as the z-order goes in one direction.
t_object *farthest(int direction)
{
    // If entry 0 belongs to no window object, the result is null. If its window has no native
    // window, step finds nothing and that window is itself the result.
    t_object *x = jwind_getat(0);
    for (int i = 0; i < jwind_getcount() && x; ++i) {  // the list bounds the walk
        t_object *next = step(x, direction);
        if (!next) break;
        x = next;
    }
    return x;
}

// A null or dead window is ignored, so callers pass on what a search returned without testing it.
void front_with_focus(t_object *window)
{
    if (ZolTopLevelWindow *c = windowlist_local::component_of(window)) c->toFront(true);
}

// The toolkit moves a native window behind another without changing its desktop order, which
// is the order every walk reads: the lowest window and everything above it, except the one
// sent back, come forward in their order instead.
void place_behind(juce::Component *c, juce::Component *lowest)
{
    juce::Desktop &desktop = juce::Desktop::getInstance();
    const int from = desktop_index(lowest);
    if (from < 0) return;
    // The components are gathered before any is moved, since toFront reorders the very list the
    // index runs over. With A, B, C, D from lowest to front and C sent behind A, the array holds
    // A, B, D; raising them in turn gives C, A, B, D.
    juce::Array<juce::Component *> forward;
    for (int i = from; i < desktop.getNumComponents(); ++i)
        if (desktop.getComponent(i) != c) forward.add(desktop.getComponent(i));
    for (juce::Component *f : forward) f->toFront(false);
}

void *list_close(t_jwind *x, t_symbol *, int32_t, t_atom *) noexcept
{
    jwind_close(&x->ob);
    return nullptr;
}

typedef t_atom_long (*t_iterator)(t_object *owner, void *argument, t_object *window);

// The callback may close the window it is given: walking from the last entry down, a removal
// shifts only entries already visited, and jwind_getat tests the index against the current count.
// The first nonzero result ends the walk and is returned as a pointer; zero asks for the next
// window.
void *list_iterate(t_jwind *, t_iterator function, void *argument) noexcept
{
    if (!function) return nullptr;
    for (int32_t i = jwind_getcount(); --i >= 0;) {
        t_object *w = jwind_getat(i);
        t_object *owner = w ? reinterpret_cast<t_jwind *>(w)->owner : nullptr;
        if (!windowlist_local::live(owner)) continue;
        if (t_atom_long result = function(owner, argument, w))
            return reinterpret_cast<void *>(static_cast<t_ptr_int>(result));
    }
    return nullptr;
}

// A null handle is refused first because a window without a native one also yields null and would
// match. An owner that answers "getnativewind" decides the handle for its window.
void *list_withnativehandle(t_jwind *, void *handle) noexcept
{
    if (!handle) return nullptr;
    t_symbol *ask = gensym("getnativewind");
    for (int32_t i = 0; i < jwind_getcount(); ++i) {
        t_object *w = jwind_getat(i);
        if (!w) continue;
        t_object *owner = reinterpret_cast<t_jwind *>(w)->owner;
        void *compared = handle_of(w);
        if (windowlist_local::live(owner) && zgetfn(owner, ask)) {
            // Cleared so that an owner which writes nothing compares as null, not as the handle
            // read from the component.
            compared = nullptr;
            object_method(owner, ask, &compared);
        }
        if (compared == handle) return w;
    }
    return nullptr;
}

// From the front window there is nothing above, so the walk wraps to the lowest: with A, B, C and
// C in front, A comes forward and the order becomes B, C, A.
void *list_previouswindow(t_jwind *x, t_symbol *, int32_t, t_atom *) noexcept
{
    t_object *found = jwind_getabove(&x->ob);
    if (!found) found = farthest(-1);
    front_with_focus(found);
    return nullptr;
}

void *list_sendwindowtoback(t_jwind *x, t_symbol *, int32_t ac, t_atom *av) noexcept
{
    // Found before the focus moves, because raising another window changes the order. With A, B, C
    // and C active, B is raised first (A, C, B), then A and B are brought above C, giving C, A, B.
    t_object *lowest = farthest(-1);
    t_object *app = windowlist_local::application();
    if (app && object_attr_getobj(app, gensym("activewindow")) == &x->ob)
        front_with_focus(jwind_getbelow(&x->ob));
    ZolTopLevelWindow *c = windowlist_local::component_of(&x->ob);
    ZolTopLevelWindow *back = windowlist_local::component_of(lowest);
    if (c && back && back != c) place_behind(c, back);
    menubar_windowmenuindex_fromargs(ac, av);
    return nullptr;
}

void *list_nextwindow(t_jwind *x, t_symbol *, int32_t, t_atom *) noexcept
{
    // Looked up before x is sent back, since afterwards x has no window below it. If x is already
    // the lowest, the front window is taken.
    t_object *found = jwind_getbelow(&x->ob);
    if (!found) found = farthest(1);
    list_sendwindowtoback(x, nullptr, 0, nullptr);
    front_with_focus(found);
    return nullptr;
}

}  // namespace

int32_t jwind_getcount(void) noexcept
{
    return juce::TopLevelWindow::getNumTopLevelWindows();
}

t_object *jwind_getat(int32_t index) noexcept
{
    if (index < 0 || index >= jwind_getcount()) return nullptr;
    return windowlist_local::window_of(juce::TopLevelWindow::getTopLevelWindow(index));
}

t_object *jwind_getactive(void) noexcept
{
    return windowlist_local::window_of(juce::TopLevelWindow::getActiveTopLevelWindow());
}

// The counter lives as long as the program and advances on every call, whether or not the name is
// used: "Untitled1", then "Untitled2".
t_symbol *jwind_nextuntitled(void) noexcept
{
    static int32_t counter = 1;
    char name[64];
    safe_format(name, sizeof name, "%s%d", "Untitled", counter++);
    return gensym(name);
}

t_object *jwind_fromsyswind(void *handle) noexcept
{
    if (!handle) return nullptr;
    for (int32_t i = jwind_getcount(); --i >= 0;)
        if (t_object *w = jwind_getat(i); w && handle_of(w) == handle) return w;
    return nullptr;
}

t_object *jwind_getabove(t_object *window) noexcept
{
    return step(window, 1);
}

t_object *jwind_getbelow(t_object *window) noexcept
{
    return step(window, -1);
}

// The comparison keeps a window that is going away from wiping the entry of another one that has
// since become active.
void jwind_clearactive(t_object *window) noexcept
{
    t_object *app = windowlist_local::application();
    if (app && window && object_attr_getobj(app, gensym("activewindow")) == window) {
        t_atom none;
        atom_setobj(&none, nullptr);
        object_attr_setvalueof(app, gensym("activewindow"), 1, &none);
    }
}

void jwind_activation(t_object *window, bool active) noexcept
{
    if (!windowlist_local::live(window) || object_classname(window) != gensym("jwind")) return;
    auto *x = reinterpret_cast<t_jwind *>(window);
    x->active = active ? 1 : 0;
    t_object *app = windowlist_local::application();
    // Set on activation only; a deactivated window stays the "activewindow" until another replaces
    // it or jwind_clearactive removes it.
    if (active && app) object_attr_setobj(app, gensym("activewindow"), window);
    if (windowlist_local::live(x->commandtarget))
        object_method(x->commandtarget, gensym("activate"),
                      reinterpret_cast<void *>(static_cast<t_ptr_int>(active ? -1 : 0)));
    // A floating window becomes "activewindow" but leaves this attribute alone, so it still names
    // the last ordinary window that was active.
    if (active && app && x->component && !x->component->isFloatingWindow())
        object_attr_setobj(app, gensym("activenonfloatingwindow"), window);
    if (x->component) x->component->repaint();
}

void windowlist_addmethods(t_class *c) noexcept
{
    class_addmethod(c, as_method(list_close), "close", ZOL_ARG_GIMME, 0);
    class_addcodemethod(c, as_method(list_iterate), "iterate");
    class_addcodemethod(c, as_method(list_withnativehandle), "withnativehandle");
    class_addmethod(c, as_method(list_previouswindow), "previouswindow", ZOL_ARG_GIMME, 0);
    class_addmethod(c, as_method(list_nextwindow), "nextwindow", ZOL_ARG_GIMME, 0);
    class_addmethod(c, as_method(list_sendwindowtoback), "sendwindowtoback", ZOL_ARG_GIMME, 0);
}
