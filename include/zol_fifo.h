// SPDX-License-Identifier: GPL-3.0-or-later
/* Recency lists: bounded lists of recently used items, most recent first. A new item goes to
   the front; when the list grows past its capacity the oldest drops off the end. The list never
   owns its items (the inspector keeps symbols in them). Free a fifo with object_free. Main
   thread. */
#pragma once

#include "zol_atom.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

typedef struct fifo t_fifo;

/* Flags of fifo_addatoms. */
#define ZOL_FIFO_TOUCH 0x2   /* add each item with fifo_touch, not fifo_push */
#define ZOL_FIFO_FORWARD 0x4 /* visit the atoms first to last (else last to first) */

/* A new empty fifo holding at most capacity items; null when it cannot be made. */
ZOL_API t_fifo *fifo_new(int32_t capacity) ZOL_NOEXCEPT;
/* Puts item first; returns the item that then fell off the end, or null. */
ZOL_API void *fifo_push(t_fifo *x, void *item) ZOL_NOEXCEPT;
/* Moves item (or adds it) to the front; nothing when it is first already. Returns what fell
   off the end, or null. */
ZOL_API void *fifo_touch(t_fifo *x, void *item) ZOL_NOEXCEPT;
/* Adds the symbols an atom list names: a symbol atom its symbol, a string object its text,
   anything else the empty symbol. The atoms are visited last to first, so that a list written
   by fifo_getatoms reads back in its order. */
ZOL_API t_zol_err fifo_addatoms(t_fifo *x, int32_t ac, t_atom *av, int32_t flags) ZOL_NOEXCEPT;
/* The items as symbol atoms, most recent first: *av is a new block the caller frees with
   sysmem_freeptr. With an empty list nothing is written. */
ZOL_API t_zol_err fifo_getatoms(t_fifo *x, int32_t *ac, t_atom **av) ZOL_NOEXCEPT;
/* The item pointers, most recent first: *array is a new block the caller frees with
   sysmem_freeptr (null, and *count 0, for an empty list). Returns the number copied, or -1. */
ZOL_API t_atom_long fifo_getarray(t_fifo *x, t_atom_long *count, void ***array) ZOL_NOEXCEPT;
ZOL_API int32_t fifo_contains(t_fifo *x, void *item) ZOL_NOEXCEPT;
/* Unlinks the item at index (0 the most recent). */
ZOL_API void fifo_removeindex(t_fifo *x, t_atom_long index) ZOL_NOEXCEPT;
ZOL_API void fifo_clear(t_fifo *x) ZOL_NOEXCEPT;
/* The fifo's free routine: lets go of the list, never of its items. */
ZOL_API void fifo_free(t_fifo *x) ZOL_NOEXCEPT;
/* The number of items in the inspector's shared list; 0 when there is none. */
ZOL_API t_atom_long fifo_sharedcount(void) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
