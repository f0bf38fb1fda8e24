// SPDX-License-Identifier: GPL-3.0-or-later
/* The live-object check, on its own for the layers above the runtime core: they ask whether a
   pointer they hold is still a live object, and nothing else of the registry (liveobject.h,
   which includes this one). The check stays inline, reading this thread's remembered answers
   first, as it runs on paint and mouse paths. Any thread. */
#pragma once

#include <cstddef>
#include <cstdint>

#include "kernel/object/objects/object_heap.h"
#include "platform/internal_api.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN
/* liveobject_check for an x this thread does not remember: the full look-up. */
ZOL_INTERNAL int32_t liveobject_check_unknown(const void *x) ZOL_NOEXCEPT;
ZOL_EXTERN_C_END

/* Heap slots this thread checked or made last, each with its slot's state byte. A slot never
   moves, so its state byte and magic answer as the full look-up would, however many objects were
   freed or made since. Checks come in runs on the same few objects (a box, its patcher, its
   text field and their records), so the remembered answer is read where it is asked. Listed
   objects are not kept: their blocks go back to the system when freed. */
struct LiveObjectKnown {
    const void *object;
    const uint8_t *state;
};
constexpr size_t liveobject_known_count = 128;
ZOL_INTERNAL extern __attribute__((tls_model("initial-exec"))) thread_local constinit
    LiveObjectKnown liveobject_known[liveobject_known_count];

inline LiveObjectKnown &liveobject_known_slot(const void *x) noexcept
{
    static_assert(liveobject_known_count == 128);  // the top 7 bits of the product pick the entry
    const auto bits = reinterpret_cast<uintptr_t>(x) * 0x9E3779B97F4A7C15ull;
    return liveobject_known[bits >> 57];
}

/* Nonzero when x was made by object_alloc, is not freed and still carries the object magic. */
inline int32_t liveobject_check(const void *x) noexcept
{
    if (!x) return 0;
    const LiveObjectKnown &known = liveobject_known_slot(x);
    if (known.object != x) return liveobject_check_unknown(x);
    return objectheap_still_live(known.state, x, ZOL_OBJECT_MAGIC) ? 1 : 0;
}
