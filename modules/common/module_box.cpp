// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/module_box.h"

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
