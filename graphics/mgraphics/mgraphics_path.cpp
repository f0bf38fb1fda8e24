// SPDX-License-Identifier: GPL-3.0-or-later
/* The path object of the scriptable drawing object: owns a path copied out of a context, made
   empty and filled by the drawing object's "copy_path". No messages of its own. Main
   thread. */
#include "graphics/mgraphics/mgraphics_internal.h"
#include "kernel/object/classes/method_cast.h"

namespace {

t_class *path_class = nullptr;  // main thread; never freed

void *path_new(t_symbol *, int32_t, t_atom *) noexcept
{
    return path_class ? object_alloc(path_class) : nullptr;
}

void path_free(t_mgraphics_path *x) noexcept
{
    jgraphics_path_destroy(x->path);
    x->path = nullptr;
}

}  // namespace

void mgraphics_path_initclass(void) noexcept
{
    if (path_class) return;
    t_class *c = class_new("mgraphics_path", as_method(path_new), as_method(path_free),
                           sizeof(t_mgraphics_path), nullptr, ZOL_ARG_GIMME, 0);
    if (!c) return;
    class_register(gensym("nobox"), c);
    path_class = c;
}

t_mgraphics_path *mgraphics_path_make(t_jpath *taken) noexcept
{
    auto *x = static_cast<t_mgraphics_path *>(
        object_new_typed(gensym("nobox"), gensym("mgraphics_path"), 0, nullptr));
    if (!x) {
        jgraphics_path_destroy(taken);
        return nullptr;
    }
    x->path = taken;
    return x;
}

t_mgraphics_path *mgraphics_path_of(const t_atom *a) noexcept
{
    if (!a || a->a_type != atomtype_obj || !a->a_w.w_obj) return nullptr;
    if (object_classname(a->a_w.w_obj) != gensym("mgraphics_path")) return nullptr;
    return static_cast<t_mgraphics_path *>(atom_getobj(a));
}
