// SPDX-License-Identifier: GPL-3.0-or-later
/* A coll's shared data as other code reaches it: the "coll_data" object bound to a coll's name,
   its entries by position (an integer or symbol index and a list of atoms) and its change count.
   Every call takes the data's own lock, which is recursive; a caller that reads several entries
   as one picture holds it around them with coll_data_lock and coll_data_unlock. Atoms handed
   out stay the data's own and are good only while the lock is held. */
#pragma once

#include "zol_atom.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* The live shared data bound to name and named so, else null (nothing bound, a freed object,
   or an object of another class). */
ZOL_API t_object *coll_data_find(t_symbol *name) ZOL_NOEXCEPT;
ZOL_API void coll_data_lock(t_object *data) ZOL_NOEXCEPT;
ZOL_API void coll_data_unlock(t_object *data) ZOL_NOEXCEPT;
/* Its entry count; 0 for anything that is not a coll's data. */
ZOL_API int32_t coll_data_count(t_object *data) ZOL_NOEXCEPT;
/* One entry's key (its symbol index, or its integer index as decimal text; key may be null when
   only the atoms are wanted) and atoms. ZOL_ERR_GENERIC past the end. */
ZOL_API t_zol_err coll_data_entry(t_object *data, int32_t position, t_symbol **key,
                                  int32_t *count, t_atom **atoms) ZOL_NOEXCEPT;
/* One entry's index as an integer or symbol atom. */
ZOL_API t_zol_err coll_data_index(t_object *data, int32_t position, t_atom *index) ZOL_NOEXCEPT;
/* Stores value as atom number atom (from 0) of the entry at position. An entry with fewer atoms
   is lengthened with empty symbols and moved to the end of the coll. The change count grows. */
ZOL_API t_zol_err coll_data_setatom(t_object *data, int32_t position, int32_t atom,
                                    const t_atom *value) ZOL_NOEXCEPT;
/* A count that grows with every change of the entries; 0 for anything that is not a coll's
   data. */
ZOL_API int32_t coll_data_changes(t_object *data) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
