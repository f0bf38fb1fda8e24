// SPDX-License-Identifier: GPL-3.0-or-later
/* What a class adds so its objects can serve as font targets: "fonttarget" (the object
   itself), "fontpanel_isclientwindow" (1), and the commands that show and hide the panel. */
#include "graphics/fontpanel_internal.h"
#include "kernel/object/method_cast.h"
#include "zol_atom.h"
#include "zol_attr.h"
#include "zol_sysmem.h"

namespace {

// Adds to a class two attributes that have getters but no setter, and two methods that open and
// close the shared font panel. Showing reads the object's fonttarget through the attribute and
// passes the answer to the panel, with the object to follow. The panel later reads both attributes
// itself when a window comes to the front.
constexpr int32_t opaque_to_users = 2;

t_zol_err get_self(t_object *x, t_object *, int32_t *ac, t_atom **av) noexcept
{
    // A caller that passes room for an atom gets it filled in place. Otherwise the atom is
    // allocated here and the caller frees it, as show_panel does.
    if (!*av || *ac < 1) {
        *av = reinterpret_cast<t_atom *>(sysmem_newptr(sizeof(t_atom)));
        if (!*av) return ZOL_ERR_OUT_OF_MEMORY;
    }
    *ac = 1;
    atom_setobj(*av, x);
    return ZOL_ERR_NONE;
}

t_zol_err get_one(t_object *, t_object *, int32_t *ac, t_atom **av) noexcept
{
    if (!*av || *ac < 1) {
        *av = reinterpret_cast<t_atom *>(sysmem_newptr(sizeof(t_atom)));
        if (!*av) return ZOL_ERR_OUT_OF_MEMORY;
    }
    *ac = 1;
    atom_setlong(*av, 1);
    return ZOL_ERR_NONE;
}

t_atom_long show_panel(t_object *x) noexcept
{
    int32_t ac = 0;
    t_atom *av = nullptr;
    object_attr_getvalueof(x, gensym("fonttarget"), &ac, &av);
    t_fontpanel *panel = fontpanel_get();
    // The panel copies the object pointers out of av while it handles set, so av can be freed
    // below. Set comes before show so the window opens on the new targets.
    object_method(panel, gensym("set"), static_cast<t_atom_long>(ac), av, x);
    object_method(panel, gensym("show"));
    if (av) sysmem_freeptr(av);
    return 1;
}

t_atom_long hide_panel(t_object *) noexcept
{
    object_method(fontpanel_get(), gensym("hide"));
    return 1;
}

}  // namespace

void fontpanel_class_addattributes(t_class *c) noexcept
{
    if (!c) return;
    class_addattr(c, attribute_new("fonttarget", gensym("object"), opaque_to_users,
                                   as_method(get_self), nullptr));
    class_addattr(c, attribute_new("fontpanel_isclientwindow", gensym("char"), opaque_to_users,
                                   as_method(get_one), nullptr));
    class_addmethod(c, as_method(show_panel), "showfontpanel", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(hide_panel), "hidefontpanel", ZOL_ARG_CANT, 0);
}
