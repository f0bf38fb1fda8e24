// SPDX-License-Identifier: GPL-3.0-or-later
/* Stand-in for revealing an object in its patcher window: no patcher windows exist yet, so
   there is nothing to bring forward. Highlighting objects in a view is the view's "tinge".
   Main thread. */
#include "ui/console/reveal_internal.h"

#include <vector>

#include "kernel/object/objects/liveobject_check.h"
#include "zol_atom.h"

void object_reveal(t_object *, int32_t) noexcept
{
}

void *object_show_tinge(t_object *view, t_atom_long count, t_object **objects,
                        t_atom *value) noexcept
{
    static t_symbol *const selector = gensym("tinge");
    if (!view || !liveobject_check(view) || !zgetfn(view, selector) || count <= 0 || !objects)
        return nullptr;
    std::vector<t_atom> refs, data;
    try {
        refs.resize(static_cast<size_t>(count));
        if (value) data.assign(static_cast<size_t>(count), *value);
    } catch (...) {
        return nullptr;
    }
    for (t_atom_long i = 0; i < count; ++i) atom_setobj(&refs[size_t(i)], objects[i]);
    auto word = [](t_ptr_int n) { return reinterpret_cast<void *>(n); };
    return object_method(view, selector, word(t_ptr_int(count)), refs.data(),
                         value ? data.data() : nullptr, word(1), word(1), word(0));
}
