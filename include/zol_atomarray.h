// SPDX-License-Identifier: GPL-3.0-or-later
/* Atom arrays: kernel objects of class "atomarray" that own a growable list of atoms, so atom
   lists can travel where an object is needed (dictionary values, attribute values, decoded
   data). Flag bit 0 makes the array own the objects in its object atoms: they are freed with
   the array, never when atoms are replaced, cleared or removed. Arrays take no lock; their
   owner serialises access. The operations are also the class's code-only messages. */
#pragma once

#include "zol_atom.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

typedef struct atomarray t_atomarray;

#define ZOL_ATOMARRAY_OWNS_OBJECTS 0x1 /* free live objects of object atoms with the array */

/* A new array holding copies of n atoms, flags 0; empty when n is 0, atoms is null or the
   block cannot be had. Null only when the object itself cannot be made. */
ZOL_API t_atomarray *atomarray_new(t_atom_long n, const t_atom *atoms) ZOL_NOEXCEPT;
ZOL_API void atomarray_flags(t_atomarray *x, int32_t flags) ZOL_NOEXCEPT;
ZOL_API int32_t atomarray_getflags(t_atomarray *x) ZOL_NOEXCEPT;
ZOL_API t_atom_long atomarray_getsize(t_atomarray *x) ZOL_NOEXCEPT;

/* The array's own atoms (no copy; valid until the array next changes). -1 for a null
   argument. */
ZOL_API t_zol_err atomarray_getatoms(t_atomarray *x, t_atom_long *count,
                                     t_atom **atoms) ZOL_NOEXCEPT;
/* A copy into the out pair (the caller's array when *count and *atoms are set, else a block
   the caller frees with sysmem_freeptr). -1 when x or count is null or nothing was copied. */
ZOL_API t_zol_err atomarray_copyatoms(t_atomarray *x, t_atom_long *count,
                                      t_atom **atoms) ZOL_NOEXCEPT;
/* Replaces the contents with copies of n atoms. -1, leaving the array empty, when n is 0 or
   the block cannot be had; -1 and unchanged when x is null or atoms is null. */
ZOL_API t_zol_err atomarray_setatoms(t_atomarray *x, t_atom_long n,
                                     const t_atom *atoms) ZOL_NOEXCEPT;
/* Copies the atom at index out; -1 for a null argument or an index outside 0..count-1. */
ZOL_API t_zol_err atomarray_getindex(t_atomarray *x, t_atom_long index,
                                     t_atom *atom) ZOL_NOEXCEPT;
/* Overwrites the atom at index; never frees the object it held. -1 as atomarray_getindex. */
ZOL_API t_zol_err atomarray_setindex(t_atomarray *x, t_atom_long index,
                                     const t_atom *atom) ZOL_NOEXCEPT;
/* Appending takes amortised constant time per atom. -1 for a null argument or when the
   block cannot be had (the array is then unchanged). */
ZOL_API t_zol_err atomarray_appendatom(t_atomarray *x, const t_atom *atom) ZOL_NOEXCEPT;
ZOL_API t_zol_err atomarray_appendatoms(t_atomarray *x, t_atom_long n,
                                        const t_atom *atoms) ZOL_NOEXCEPT;
/* Removes the atom at index, moving the later ones down; an index out of range does nothing.
   A removed object is not freed. */
ZOL_API void atomarray_chuckindex(t_atomarray *x, t_atom_long index) ZOL_NOEXCEPT;
/* Empties the array; owned objects are not freed. */
ZOL_API void atomarray_clear(t_atomarray *x) ZOL_NOEXCEPT;
/* A new array with copies of the atoms (the same object pointers) and flags 0; null for a
   null x. */
ZOL_API t_atomarray *atomarray_duplicate(t_atomarray *x) ZOL_NOEXCEPT;
/* A new array with the same flags whose object atoms hold clones ("object_clone") of the
   objects; an object that cannot be cloned leaves a null pointer. Null for a null x. */
ZOL_API t_atomarray *atomarray_clone(t_atomarray *x) ZOL_NOEXCEPT;
/* Calls fun(atom pointer, argument) for each atom in order. fun may change the array: each
   call sees the array as it then stands. */
ZOL_API void atomarray_funall(t_atomarray *x, method fun, void *argument) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
