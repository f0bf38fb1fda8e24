// SPDX-License-Identifier: GPL-3.0-or-later
/* What the "File Browser" menu item reaches: an object bound to "zolfilebrowser" that opens
   the panel for the audio files over the patcher view of the window in front, or closes the
   one open there. The command is named after the category, so the panel's own check-state
   calls mark the item. The opening waits for the queue: the menu is still giving the keyboard
   back to its window then, and the panel would take that for a change away from it. One
   browser model serves every panel the menu opens; it lives as long as the process. Main
   thread. */
#include "browser/results/panel/patcherbrowser_internal.h"

#include "browser/search/owners/categoryowner_internal.h"
#include "kernel/object/classes/method_cast.h"
#include "zol_attr.h"
#include "zol_post.h"
#include "zol_sched.h"
#include "zol_windows.h"

namespace {
namespace patcherbrowser_opener_local {

t_object *opener = nullptr;
t_object *shared_model = nullptr;

t_symbol *menu_category()
{
    return gensym("browser_audio");
}

// The patcher view of the active window, or null when a patcher window is not in front.
t_object *front_view()
{
    t_object *window = jwind_getactive();
    if (!window) return nullptr;
    auto *view = static_cast<t_object *>(object_attr_getobj(window, gensym("commandtarget")));
    return view && object_classname(view) == gensym("patcherview") ? view : nullptr;
}

void open_for(t_object *view, t_symbol *, int16_t, t_atom *) noexcept
{
    if (patcherbrowser_findbyview(view)) return;
    if (!shared_model) shared_model = browsermodel_new();
    t_patcherbrowser_setup setup{};
    setup.view = view;
    setup.category = menu_category();
    setup.name_space = gensym("box");
    setup.owner = categoryowner_lookup(setup.category, setup.name_space);
    setup.model = shared_model;
    // The owner's scan of the whole category (the audio owner keeps each file's length from
    // it); an owner runs it once.
    if (shared_model) object_method(shared_model, gensym("basequery"), setup.category,
                                    setup.name_space);
    double r[4] = {100, 100, 0, 0};
    t_object *window = nullptr;
    object_method(view, gensym("getwind"), &window);
    if (window && window != view) object_attr_getdouble_array(window, gensym("rect"), 4, r);
    setup.rect[0] = r[0] + 40;
    setup.rect[1] = r[1] + 60;
    setup.rect[2] = 480;
    setup.rect[3] = 360;
    if (!patcherbrowser_open(&setup)) object_error(nullptr, "the file browser could not open");
}

void *opener_command(t_object *, t_symbol *, int32_t, t_atom *) noexcept
{
    t_object *view = front_view();
    if (!view) return nullptr;
    if (t_object *panel = patcherbrowser_findbyview(view)) {
        object_free(panel);
        return nullptr;
    }
    // Queued on the view, so a view closed meanwhile drops the call.
    defer_low(view, reinterpret_cast<method>(open_for), nullptr, 0, nullptr);
    return nullptr;
}

}  // namespace patcherbrowser_opener_local
}  // namespace

void patcherbrowser_initopener(void) noexcept
{
    using namespace patcherbrowser_opener_local;
    if (opener) return;
    t_class *c = class_new("patcherbrowseropener", nullptr, nullptr, sizeof(t_object), nullptr, 0);
    if (!c) return;
    class_addmethod(c, as_method(opener_command), menu_category()->s_name, ZOL_ARG_GIMME, 0);
    if (class_register(gensym("nobox"), c) != ZOL_ERR_NONE) return;
    opener = static_cast<t_object *>(object_alloc(c));
    gensym("zolfilebrowser")->s_thing = opener;
}
