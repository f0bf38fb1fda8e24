// SPDX-License-Identifier: GPL-3.0-or-later
/* The least "coll": named stores of indexed entries, read by the dict box. Main thread. */
#pragma once

#include "platform/internal_api.h"
#include "zol_atom.h"

ZOL_EXTERN_C_BEGIN

/* Makes "coll" (in "box") and its shared data class "coll_data" (in "nobox"). */
ZOL_INTERNAL void coll_initclass(void) ZOL_NOEXCEPT;
/* A coll's shared data (an object of class "coll_data"): its entry count, and one entry's key
   (its symbol index, or its integer index as decimal text; null for neither) and atoms, which
   stay the data's own. -1 past the end. */
ZOL_INTERNAL int32_t coll_data_count(t_object *data) ZOL_NOEXCEPT;
ZOL_INTERNAL t_zol_err coll_data_entry(t_object *data, int32_t index, t_symbol **key,
                                       int32_t *count, t_atom **atoms) ZOL_NOEXCEPT;
ZOL_EXTERN_C_END
