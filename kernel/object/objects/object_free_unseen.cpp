// SPDX-License-Identifier: GPL-3.0-or-later
/* The short free of objects nobody else saw (object_free_unseen.h). The container freeing them
   is itself inside freeobject, whose count of frees in progress covers them too. */
#include "kernel/object/objects/object_free_unseen.h"

#include <atomic>

#include "kernel/object/classes/class_internal.h"
#include "kernel/object/objects/liveobject.h"
#include "kernel/object/objects/made_objects.h"
#include "kernel/object/objects/obex_internal.h"
#include "kernel/object/objects/object_heap.h"
#include "kernel/object/objects/object_internal.h"

namespace {

inline void free_unseen(t_object *x, bool destruct) noexcept
{
    if (!x) return;
    // Live by the container's word: only where its memory lies is asked, not the slot's state.
    const int32_t where = objectheap_contains(x) ? 1 : 2;
    t_class *c = object_class_of(x);
    const bool full_header = c && !c->c_tiny;
    if (!c || (c->c_flags & ZOL_CLASS_FLAG_BOX) || obex_word(x) ||
        (full_header && (x->o_inlet || x->o_outlet))) {
        freeobject(x);
        return;
    }
    if (destruct) {
        for (t_class *up = c; up; up = up->c_superclass) {
            if (up->c_freefun) up->c_freefun(x);
        }
        // A destructor may have made the table.
        if (t_hashtab *obex = obex_word(x)) obex_free_table(x, obex);
    }
    std::atomic_ref<t_ptr_int>(x->o_magic).store(0, std::memory_order_relaxed);
    MadeObjects::note_freed(x);
    liveobject_release_unseen(x, where);
}

}  // namespace

void object_free_unseen(t_object *x) noexcept
{
    free_unseen(x, true);
}

void object_free_unseen_spent(t_object *x) noexcept
{
    free_unseen(x, false);
}
