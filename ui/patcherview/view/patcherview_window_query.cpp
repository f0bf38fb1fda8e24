// SPDX-License-Identifier: GPL-3.0-or-later
/* Questions about the view's window and holder ("getwind", "getholder", "getsyswind",
   "nativewindow", "getassoc", "rootpatcherview"), the rectangle saved with the document, the
   keyboard focus and the display's scale, the boxes' "recreate" notices and the temporary
   windows that follow the view's activity. Main thread. */
#include <cmath>

#include <juce_gui_basics/juce_gui_basics.h>

#include "kernel/object/classes/method_cast.h"
#include "ui/patcherview/canvas/PatcherComponent.h"
#include "ui/patcherview/setup/PatcherviewEventContextListener.h"
#include "ui/patcherview/view/patcherview_object.h"
#include "ui/windows/frames/PatcherFrameComponent.h"
#include "zol_attr.h"
#include "zol_geometry.h"
#include "zol_linklist.h"
#include "zol_patcheraccess.h"

namespace {

// Gives the answer both as the return value and through the out pointer when there is one. A null
// value is written too, so the caller's variable does not keep an old value.
template <class T>
void *fill(T **out, T *value)
{
    if (out) *out = value;
    return value;
}

namespace patcherview_window_query_local {
t_ptr_int word(void *w)
{
    return reinterpret_cast<t_ptr_int>(w);
}
}  // namespace patcherview_window_query_local

// The answer is only cast, not checked to be an object: for "getsyswind" it is a native handle, so
// callers must know what their message returns.
t_object *window_answer(PatcherView *x, const char *message)
{
    t_symbol *name = gensym(message);
    if (!x->window || !zgetfn(x->window, name)) return nullptr;
    return static_cast<t_object *>(object_method(x->window, name));
}

// Without a window the view answers itself, which view_getsaverect uses to tell that there is no
// window to ask. A window that lacks "getwind" gives null instead.
void *view_getwind(PatcherView *x, t_object **out) noexcept
{
    return fill(out, x->window ? window_answer(x, "getwind") : &x->ob);
}

void *view_getholder(PatcherView *x, t_object **out) noexcept
{
    return fill(out, x->window);
}

void *view_getsyswind(PatcherView *x) noexcept
{
    return window_answer(x, "getsyswind");
}

// The window's own handle comes first. Failing that, the canvas's peer supplies one, which works
// when the canvas sits on the desktop through some other component; otherwise the answer is null.
void *view_nativewindow(PatcherView *x, void **out) noexcept
{
    void *native = window_answer(x, "getsyswind");
    if (!native && x->canvas)
        if (juce::ComponentPeer *peer = x->canvas->getPeer()) native = peer->getNativeHandle();
    return fill(out, native);
}

}  // namespace

// Null for a null object or one of another class, so callers can pass an unchecked "assoc". The
// cast relies on ob being at the start of PatcherView.
PatcherView *patcherview_cast(t_object *o) noexcept
{
    static t_symbol *const patcherview = gensym("patcherview");
    return o && object_classname(o) == patcherview ? reinterpret_cast<PatcherView *>(o) : nullptr;
}

// Falls back to x when there is no window, no "assoc", or an "assoc" that is not a patcher view,
// so the result is null only when x is null.
PatcherView *patcherview_root(PatcherView *x) noexcept
{
    PatcherView *root = x && x->window ? patcherview_cast(static_cast<t_object *>(
                                             object_attr_getobj(x->window, gensym("assoc"))))
                                       : nullptr;
    return root ? root : x;
}

namespace {

void *view_getassoc(PatcherView *x) noexcept
{
    return x;
}

// The view at the root of its window: the window's "assoc" when set, else this one.
void *view_rootpatcherview(PatcherView *x, t_object **out) noexcept
{
    // Unlike patcherview_root, this hands out the window's "assoc" whatever its class.
    t_object *root = x->window ? static_cast<t_object *>(object_attr_getobj(x->window, gensym("assoc")))
                               : nullptr;
    return fill(out, root ? root : &x->ob);
}

// Only index 0 has an answer, the view's patcher; any other index gives null, which ends a
// caller's count.
void *view_subpatcher(PatcherView *x, void *index) noexcept
{
    return patcherview_window_query_local::word(index) == 0 ? x->patcher : nullptr;
}

// The view plays no part: the object passed in is asked for its peer and becomes the context
// registered for it. Without the method or a peer nothing changes.
void *view_seteventcontextparam(PatcherView *, t_object *o) noexcept
{
    if (!o || !zgetfn(o, gensym("getcomponentpeer"))) return nullptr;
    juce::ComponentPeer *peer = nullptr;
    object_method(o, gensym("getcomponentpeer"), &peer);
    if (peer) patcherview_seteventcontextparam(peer, o);
    return nullptr;
}

// The rectangle kept with the document: a fullscreen window keeps the patcher's; a frame's bars
// above the content count in.
void *view_getsaverect(PatcherView *x, t_rect *out) noexcept
{
    if (!out) return nullptr;
    double r[4] = {0, 0, 0, 0};
    t_object *wind = nullptr;
    view_getwind(x, &wind);
    // The view itself as wind means there is no window, so "fullscreen" is not asked of it. A
    // fullscreen window's own size would otherwise replace the patcher's normal one in the
    // document.
    if (wind && wind != &x->ob && object_attr_getlong(wind, gensym("fullscreen")) && x->patcher)
        object_attr_getdouble_array(x->patcher, gensym("defrect"), 4, r);
    else
        object_attr_getdouble_array(&x->ob, gensym("rect"), 4, r);
    if (x->patcherframe) {
        // Rounds to the nearest integer, as the frame works in whole pixels; 99.6 becomes 100,
        // where a plain cast would give 99.
        auto whole = [](double v) { return static_cast<int>(std::lround(v)); };
        const juce::Rectangle<int> content(whole(r[0]), whole(r[1]), whole(r[2]), whole(r[3]));
        // The top moves up and the height grows by the same amount, so the bottom edge stays. With
        // content at y 100, height 400, and a frame starting at y 60, above is 40 and the result
        // is y 60, height 440, bottom still 500. Bars at the other edges are not counted.
        const int above = content.getY() - x->patcherframe->getFrameBoundsForContent(content).getY();
        r[1] -= above;
        r[3] += above;
    }
    *out = {r[0], r[1], r[2], r[3]};
    return nullptr;
}

// Tells each box that has the method, with this view as argument. The next box is read after the
// handler returns, so a handler must leave its own box in the patcher.
template <bool Vis>
void *view_recreate(PatcherView *x) noexcept
{
    t_symbol *message = gensym(Vis ? "recreate_vis" : "recreate_invis");
    if (!x->patcher) return nullptr;
    for (t_object *b = jpatcher_get_firstobject(x->patcher); b; b = jbox_get_nextobject(b))
        if (zgetfn(b, message)) object_method(b, message, x);
    return nullptr;
}

void *view_addtempwindow(PatcherView *x, t_object *w) noexcept
{
    if (!w) return nullptr;
    // The list is made with the first window, so it is null for a view that never had one; the
    // other two methods check for that. Duplicates are not filtered: a window added twice is told
    // twice.
    if (!x->tempwindows) x->tempwindows = reinterpret_cast<t_object *>(linklist_new());
    if (x->tempwindows) linklist_append(reinterpret_cast<t_linklist *>(x->tempwindows), w);
    return nullptr;
}

void *view_removetempwindow(PatcherView *x, t_object *w) noexcept
{
    auto *list = reinterpret_cast<t_linklist *>(x->tempwindows);
    if (!list || !w) return nullptr;
    // A negative index means the window is not listed. One entry goes per call, so a window added
    // twice needs two removals.
    const t_atom_long at = linklist_objptr2index(list, w);
    if (at >= 0) linklist_chuckindex(list, at);
    return nullptr;
}

void *view_processactive(PatcherView *x, void *flag) noexcept
{
    auto *list = reinterpret_cast<t_linklist *>(x->tempwindows);
    if (!list) return nullptr;
    t_symbol *message = gensym(patcherview_window_query_local::word(flag) ? "vis" : "invis");
    // The size is read again on each round, because a window's handler may take entries out of the
    // list, and the index must not run past its new end.
    for (t_atom_long i = 0; i < linklist_getsize(list); ++i) {
        auto *w = static_cast<t_object *>(linklist_getindex(list, i));
        if (w && zgetfn(w, message)) object_method(w, message, x);
    }
    return nullptr;
}

// The peer's factor is preferred, as it belongs to the native window in use. A canvas without a
// peer takes the scale of the display under its screen bounds, and 1.0 remains when there is no
// canvas or no display.
void *view_getdevicescalefactor(PatcherView *x, double *out) noexcept
{
    double scale = 1.0;
    if (x->canvas) {
        if (juce::ComponentPeer *peer = x->canvas->getPeer()) {
            scale = peer->getPlatformScaleFactor();
        } else if (const juce::Displays::Display *d =
                       juce::Desktop::getInstance().getDisplays().getDisplayForRect(
                           x->canvas->getScreenBounds())) {
            scale = d->scale;
        }
    }
    if (out) *out = scale;
    return nullptr;
}

void *view_hasfocus(PatcherView *x) noexcept
{
    // With true, focus in a child of the canvas counts as well, such as a text editor open inside
    // it.
    const bool focus = x->canvas && x->canvas->hasKeyboardFocus(true);
    return reinterpret_cast<void *>(static_cast<t_ptr_int>(focus ? 1 : 0));
}

void *view_select(PatcherView *x) noexcept
{
    if (x->canvas) x->canvas->grabFocus();
    return nullptr;
}

}  // namespace

void patcherview_addwindowquerymessages(t_class *c) noexcept
{
    class_addcodemethod(c, as_method(view_getwind), "getwind");
    class_addcodemethod(c, as_method(view_getholder), "getholder");
    class_addcodemethod(c, as_method(view_getsyswind), "getsyswind");
    class_addcodemethod(c, as_method(view_nativewindow), "nativewindow");
    class_addcodemethod(c, as_method(view_getassoc), "getassoc");
    class_addcodemethod(c, as_method(view_rootpatcherview), "rootpatcherview");
    class_addcodemethod(c, as_method(view_subpatcher), "subpatcher");
    class_addcodemethod(c, as_method(view_seteventcontextparam), "seteventcontextparam");
    class_addcodemethod(c, as_method(view_getsaverect), "getsaverect");
    // Two instances of one template; the flag picks which message goes to the boxes.
    class_addcodemethod(c, as_method(view_recreate<true>), "recreate_vis");
    class_addcodemethod(c, as_method(view_recreate<false>), "recreate_invis");
    class_addcodemethod(c, as_method(view_addtempwindow), "addtempwindow");
    class_addcodemethod(c, as_method(view_removetempwindow), "removetempwindow");
    class_addcodemethod(c, as_method(view_processactive), "processactive");
    class_addcodemethod(c, as_method(view_getdevicescalefactor), "getdevicescalefactor");
    class_addcodemethod(c, as_method(view_hasfocus), "hasfocus");
    class_addcodemethod(c, as_method(view_select), "select");
}
