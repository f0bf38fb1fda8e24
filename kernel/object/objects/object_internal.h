// SPDX-License-Identifier: GPL-3.0-or-later
/* Object life-cycle state shared inside the kernel. */
#pragma once

#include "kernel/object/classes/getmethod_kept.h"
#include "platform/internal_api.h"
#include "zol_hashtab.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* obex_init's progress: started (objects may be made properly) and finished. */
ZOL_INTERNAL int32_t obex_started(void) ZOL_NOEXCEPT;
ZOL_INTERNAL int32_t obex_initialised(void) ZOL_NOEXCEPT;
/* The number of freeobject calls in progress, on all threads. */
ZOL_INTERNAL t_atom_long object_freeing_count(void) ZOL_NOEXCEPT;
/* The object's per-object table, or null when its class gives it none. */
ZOL_INTERNAL t_hashtab *object_obex(t_object *x) ZOL_NOEXCEPT;
/* Untyped calls pass machine words: a method gets its object and up to 8 arguments, a
   constructor its 8 arguments and an unused word. */
enum { OBJECT_CALL_ARGUMENTS = 8, OBJECT_CALL_WORDS = OBJECT_CALL_ARGUMENTS + 1 };
/* Calls a function with OBJECT_CALL_WORDS machine words. */
ZOL_INTERNAL void *object_call_words(method fun, void *const words[OBJECT_CALL_WORDS]) ZOL_NOEXCEPT;
/* object_alloc with extra bytes after the instance, for records that keep small contents in
   the same slot as the object (a short text, a few atoms). *room is set to the first extra byte
   (after the instance of the class actually made); the extra bytes are not cleared. */
ZOL_INTERNAL void *object_alloc_extra(t_class *c, size_t extra, void **room) ZOL_NOEXCEPT;
/* The retain count kept for a retained object; a count of 0 forgets it. */
ZOL_INTERNAL int32_t registry_release_absorbs(t_object *x) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END

/* object_class without the call, for the kernel's hottest paths (the per-object table, the
   attribute look-ups), which ask it of nearly every object they touch. */
inline t_class *object_class_of(const t_object *x) noexcept
{
    const t_messlist *entry = x ? x->o_messlist : nullptr;
    return entry ? reinterpret_cast<t_class *>(entry[-1].m_sym) : nullptr;
}
