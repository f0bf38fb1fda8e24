// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/module_box.h"

#include "zol_classflags.h"

t_jbox *module_box_new(t_class *c, int32_t flags, int32_t ac, t_atom *av,
                       t_dictionary **d) noexcept
{
    t_dictionary *made_from = object_dictionaryarg(ac, av);
    if (!made_from) return nullptr;
    auto *b = static_cast<t_jbox *>(object_alloc(c));
    if (!b) return nullptr;
    if (jbox_new(b, flags, ac, av) != ZOL_ERR_NONE) {
        object_free(b);
        return nullptr;
    }
    if (d) *d = made_from;
    return b;
}

t_class *module_box_class_new(const char *name, method make, method destroy, size_t size,
                              int32_t flags) noexcept
{
    t_class *c =
        class_new(name, make, destroy, static_cast<t_ptr_size>(size), nullptr, ZOL_ARG_GIMME, 0);
    if (!c) return nullptr;
    class_addflags(c, ZOL_CLASS_FLAG_NEWDICTIONARY);
    jbox_initclass(c, flags);
    return c;
}
