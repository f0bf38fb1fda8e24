// SPDX-License-Identifier: GPL-3.0-or-later
/* A box's stamp: the edit controller's new-box stamp, which a creation with its stamp flag
   gives each box it made. 0 means none; a box's stamp goes with the box. Main thread. */
#pragma once

#include "platform/internal_api.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* Gives box the stamp (0 takes it away); anything that is no box is passed over. */
ZOL_INTERNAL void jbox_setstamp(t_object *box, t_atom_long stamp) ZOL_NOEXCEPT;
/* The stamp box was given, else 0. */
ZOL_INTERNAL t_atom_long jbox_getstamp(t_object *box) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
