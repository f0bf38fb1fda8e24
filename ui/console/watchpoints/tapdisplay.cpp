// SPDX-License-Identifier: GPL-3.0-or-later
/* One row of the watchpoint window ("tapdisplay" of "nobox"): bound to one watchpoint, it keeps
   the title its patcher had when the row was made, redraws its row when the watchpoint's last
   message or mode changes and has the viewer drop the row when the watchpoint goes. The
   watchpoint's notices come on the main thread. */
#include "kernel/object/classes/method_cast.h"
#include "ui/console/wiretap_internal.h"
#include "ui/console/watchpoints/tapwindow_internal.h"
#include "zol_attr.h"
#include "zol_jdataview.h"
#include "zol_patcheraccess.h"

namespace {

t_class *tapdisplay_class = nullptr;

void *tapdisplay_make(t_object *wiretap, t_object *viewer) noexcept
{
    auto *x = static_cast<tapdisplay *>(object_alloc(tapdisplay_class));
    if (!x) return nullptr;
    x->viewer = viewer;
    object_register(gensym("nobox"), symbol_unique(), x);
    if (object_attach_byptr_register(x, wiretap, gensym("nobox")) == ZOL_ERR_NONE)
        x->wiretap = wiretap;
    t_object *patcher = wiretap_getpatcher(wiretap);
    t_symbol *title = patcher ? jpatcher_get_title(patcher) : nullptr;
    x->patchertitle = title ? title : gensym("");
    return x;
}

void tapdisplay_destroy(tapdisplay *x) noexcept
{
    if (x->wiretap) object_detach_byptr(x, x->wiretap);
    x->wiretap = nullptr;
}

void *tapdisplay_notify(tapdisplay *x, t_symbol *, t_symbol *message, void *sender,
                        void *data) noexcept
{
    static t_symbol *const free_ = gensym("free"), *const attr_modified = gensym("attr_modified"),
                           *const lastmessage = gensym("lastmessage"), *const flags = gensym("flags");
    if (!sender || sender != x->wiretap) return nullptr;
    if (message == free_) {
        object_detach_byptr(x, x->wiretap);
        x->wiretap = nullptr;
        if (x->viewer) tapviewer_droprow(reinterpret_cast<tapviewer *>(x->viewer), x);
        return nullptr;
    }
    if (message != attr_modified || !data) return nullptr;
    auto *name = static_cast<t_symbol *>(object_method(data, gensym("getname")));
    tapviewer *v = x->viewer ? reinterpret_cast<tapviewer *>(x->viewer) : nullptr;
    if ((name == lastmessage || name == flags) && v && v->dv) jdataview_redrawrow(v->dv, x);
    return nullptr;
}

}  // namespace

void tapdisplay_initclass(void) noexcept
{
    if (tapdisplay_class) return;
    t_class *c = class_new("tapdisplay", as_method(tapdisplay_make), as_method(tapdisplay_destroy),
                           sizeof(tapdisplay), nullptr, ZOL_ARG_CANT, 0);
    if (!c) return;
    class_addcodemethod(c, as_method(tapdisplay_notify), "notify");
    if (class_register(gensym("nobox"), c) == ZOL_ERR_NONE) tapdisplay_class = c;
}

tapdisplay *tapdisplay_new(t_object *wiretap, t_object *viewer) noexcept
{
    tapdisplay_initclass();
    if (!wiretap || !viewer) return nullptr;
    return static_cast<tapdisplay *>(
        object_new_imp(gensym("nobox"), gensym("tapdisplay"), wiretap, viewer, nullptr, nullptr,
                       nullptr, nullptr, nullptr, nullptr));
}
