// SPDX-License-Identifier: GPL-3.0-or-later
/* Object identity: the class behind an object's header. An object's header points at entry 1 of
   its class's message list; entry 0 holds the class pointer in its selector field. */
#include "kernel/object/class_internal.h"

t_class *object_class(void *x) noexcept
{
    if (!x) return nullptr;
    const t_messlist *entry = static_cast<t_object *>(x)->o_messlist;
    if (!entry) return nullptr;
    return reinterpret_cast<t_class *>(entry[-1].m_sym);
}

t_symbol *object_classname(void *x) noexcept
{
    t_class *c = object_class(x);
    return c && c->c_sym ? c->c_sym : gensym("");
}
