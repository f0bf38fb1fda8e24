// SPDX-License-Identifier: GPL-3.0-or-later
/* The atom array's class set-up, run once by the kernel's start. */
#pragma once

#include <cstddef>

#include "platform/internal_api.h"
#include "zol_atomarray.h"

ZOL_EXTERN_C_BEGIN

/* Makes and registers the class "atomarray" in "nobox"; the class namespace table exists. */
ZOL_INTERNAL void atomarray_initclass(void) ZOL_NOEXCEPT;

/* The array (which owns its objects) holds held texts among its atoms (dictionary_heldtext.h):
   they become string objects before anyone reads or changes its atoms, and are freed with it
   when nobody did. For the JSON reader, on an array nobody else has yet. */
ZOL_INTERNAL void atomarray_holdtexts(t_atomarray *x) ZOL_NOEXCEPT;

/* For the JSON reader, on an array that owns its objects and that it made every object of and
   showed to nobody: until anything reads or changes its atoms, freeing it frees those objects
   the short way (object_free_unseen.h). */
ZOL_INTERNAL void atomarray_seal(t_atomarray *x) ZOL_NOEXCEPT;

/* For the JSON reader's top array, sealed: the count containers it made inside it, in the order
   made, as dictionary_adoptnodes takes them. While the array stays sealed, its free frees them
   from this list without reading their atoms; once unsealed they go the general way. Nothing
   happens when memory is short. */
ZOL_INTERNAL void atomarray_adoptnodes(t_atomarray *x, t_object *const *nodes,
                                       size_t count) ZOL_NOEXCEPT;

/* For the JSON reader: an empty array whose own block has room for n atoms (which
   atomarray_setatoms of n atoms then uses) and texts bytes more at *text_room (8-byte
   aligned), where it lends its held texts room. Null, *text_room null, when n does not fit
   the block's room or memory is short. */
ZOL_INTERNAL t_atomarray *atomarray_new_lending(t_atom_long n, size_t texts,
                                                void **text_room) ZOL_NOEXCEPT;

/* The atoms as they lie, held texts among them left as they are (*held_texts says whether
   there may be any): for a converting reader that turns them into symbols itself, so a parsed
   array read that way never makes string objects. */
ZOL_INTERNAL t_atom *atomarray_heldatoms(t_atomarray *x, t_atom_long *count,
                                         bool *held_texts) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
