// SPDX-License-Identifier: GPL-3.0-or-later
/* Looking a patcher view up from outside its messages: the view whose canvas lies under a
   screen point, and the context of the view's paint pass in progress, which the box, cord and
   text components set around their painting. Main thread. */
#include "ui/patcherview/canvas/PatcherComponent.h"
#include "ui/patcherview/view/patcherview_object.h"
#include "zol_patcherview.h"

t_object *patcherview_findpatcherview(int32_t x, int32_t y) noexcept
{
    juce::Component *c = juce::Desktop::getInstance().findComponentAt({x, y});
    for (; c; c = c->getParentComponent())
        if (auto *canvas = dynamic_cast<PatcherComponent *>(c)) return canvas->getView();
    return nullptr;
}

namespace {
// Other objects stand in for views in places (a box's view argument): only a patcher view has
// a context slot.
bool is_patcherview(t_object *view)
{
    static t_symbol *const name = gensym("patcherview");
    return view && object_classname(view) == name;
}
}  // namespace

t_jgraphics *patcherview_get_jgraphics(t_object *view) noexcept
{
    return is_patcherview(view) ? reinterpret_cast<PatcherView *>(view)->jgraphics : nullptr;
}

t_zol_err patcherview_set_jgraphics(t_object *view, t_jgraphics *g) noexcept
{
    if (!is_patcherview(view)) return static_cast<t_zol_err>(-1);
    reinterpret_cast<PatcherView *>(view)->jgraphics = g;
    return ZOL_ERR_NONE;
}
