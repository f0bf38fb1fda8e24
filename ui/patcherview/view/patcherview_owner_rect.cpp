// SPDX-License-Identifier: GPL-3.0-or-later
/* The view's rectangles with their owner hooks: `rect` (the canvas on screen) and `windowrect`
   (the native window). An owner answering "getrect" / "setrect" / "getwindowrect" /
   "setwindowrect" non-zero decides; else the view reads its canvas or moves its window.
   Main thread. */
#include <cmath>

#include <juce_gui_basics/juce_gui_basics.h>

#include "graphics/desktop/drawable_range.h"
#include "ui/patcherview/canvas/PatcherComponent.h"
#include "ui/patcherview/view/patcherview_object.h"
#include "ui/windows/frames/PatcherFrameComponent.h"
#include "zol_attr.h"
#include "zol_sysmem.h"

namespace {

namespace patcherview_owner_rect_local {
constexpr t_zol_err refused = static_cast<t_zol_err>(-1);
}  // namespace patcherview_owner_rect_local

t_zol_err give_four(int32_t *ac, t_atom **av, const double r[4])
{
    if (!ac || !av) return patcherview_owner_rect_local::refused;
    if (*ac < 4 || !*av) {
        *av = reinterpret_cast<t_atom *>(sysmem_newptr(4 * sizeof(t_atom)));
        if (!*av) return ZOL_ERR_OUT_OF_MEMORY;
    }
    *ac = 4;
    for (int i = 0; i < 4; ++i) atom_setfloat(*av + i, r[i]);
    return ZOL_ERR_NONE;
}

// The owner's answer to hook (view, rectangle), when it has the hook and answers non-zero.
bool owner_rect(PatcherView *x, const char *hook, double r[4])
{
    t_symbol *name = gensym(hook);
    if (!patcherview_ownerhas(x, name)) return false;
    // What an owner writes while declining is not used.
    double asked[4] = {r[0], r[1], r[2], r[3]};
    if (!object_method(x->owner, name, x, asked)) return false;
    for (int i = 0; i < 4; ++i) r[i] = asked[i];
    return true;
}

void from_bounds(juce::Rectangle<int> b, double r[4])
{
    r[0] = b.getX(), r[1] = b.getY(), r[2] = b.getWidth(), r[3] = b.getHeight();
}

}  // namespace

t_zol_err patcherview_rect_get(PatcherView *x, t_object *, int32_t *ac, t_atom **av) noexcept
{
    double r[4] = {x->rect[0], x->rect[1], x->rect[2], x->rect[3]};
    if (owner_rect(x, "getrect", r)) return give_four(ac, av, r);
    // A view in a shown window is where its tab bar, else its canvas, is on screen; until
    // then it keeps what it was given.
    juce::Component *shown = x->patcherframe ? x->patcherframe->getTabbedComponent() : nullptr;
    if (!shown) shown = x->canvas;
    if (x->window && shown && shown->getPeer()) from_bounds(shown->getScreenBounds(), r);
    else if (!x->canvas && x->patcher)
        object_attr_getdouble_array(x->patcher, gensym("defrect"), 4, r);
    return give_four(ac, av, r);
}

t_zol_err patcherview_rect_set(PatcherView *x, t_object *, int32_t ac, t_atom *av) noexcept
{
    if (ac < 4 || !av) return patcherview_owner_rect_local::refused;
    double r[4];
    for (int i = 0; i < 4; ++i) r[i] = atom_getfloat(av + i);
    if (owner_rect(x, "setrect", r)) return ZOL_ERR_NONE;
    for (int i = 0; i < 4; ++i) x->rect[i] = r[i];
    if (!x->window || !zgetfn(x->window, gensym("setrect"))) return ZOL_ERR_NONE;
    if (x->patcherframe) {
        // The rectangle is the frame's content area: the window gets the whole frame.
        const juce::Rectangle<int> content = drawable_range::window_bounds(r);
        from_bounds(x->patcherframe->getFrameBoundsForContent(content), r);
    }
    object_method(x->window, gensym("setrect"), r);
    return ZOL_ERR_NONE;
}

t_zol_err patcherview_windowrect_get(PatcherView *x, t_object *, int32_t *ac, t_atom **av) noexcept
{
    double r[4] = {0, 0, 0, 0};
    if (owner_rect(x, "getwindowrect", r)) return give_four(ac, av, r);
    juce::Component *shown = x->patcherframe;
    if (!shown) shown = x->canvas;
    if (shown) {
        juce::ComponentPeer *peer = shown->getPeer();
        from_bounds(peer ? peer->getBounds() : shown->getScreenBounds(), r);
    }
    return give_four(ac, av, r);
}

t_zol_err patcherview_windowrect_set(PatcherView *x, t_object *, int32_t ac, t_atom *av) noexcept
{
    if (ac < 4 || !av) return patcherview_owner_rect_local::refused;
    double r[4];
    for (int i = 0; i < 4; ++i) r[i] = atom_getfloat(av + i);
    if (owner_rect(x, "setwindowrect", r)) return ZOL_ERR_NONE;
    t_object *w = x->window;
    if (w && zgetfn(w, gensym("willsetwindowrect"))) object_method(w, gensym("willsetwindowrect"));
    juce::Component *shown = x->patcherframe;
    if (!shown) shown = x->canvas;
    juce::ComponentPeer *peer = shown ? shown->getPeer() : nullptr;
    if (peer) peer->setBounds(drawable_range::window_bounds(r), false);
    else if (w && zgetfn(w, gensym("setrect"))) object_method(w, gensym("setrect"), r);
    if (w && zgetfn(w, gensym("didsetwindowrect"))) object_method(w, gensym("didsetwindowrect"));
    return ZOL_ERR_NONE;
}
