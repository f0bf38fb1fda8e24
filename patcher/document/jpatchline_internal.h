// SPDX-License-Identifier: GPL-3.0-or-later
/* What the patcher reads and changes of its cords. Main thread. */
#pragma once

#include "platform/internal_api.h"
#include "zol_inout.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* Start-up: makes class "jpatchline" of "nobox". */
ZOL_INTERNAL void jpatchline_initclass(void) ZOL_NOEXCEPT;
/* 1 when x is a live cord. */
ZOL_INTERNAL int32_t jpatchline_is(t_object *x) ZOL_NOEXCEPT;
/* The two ends; null or -1 for a non-cord. */
ZOL_INTERNAL t_object *jpatchline_get_box1(t_object *cord) ZOL_NOEXCEPT;
ZOL_INTERNAL t_object *jpatchline_get_box2(t_object *cord) ZOL_NOEXCEPT;
ZOL_INTERNAL t_atom_long jpatchline_get_outletnum(t_object *cord) ZOL_NOEXCEPT;
ZOL_INTERNAL t_atom_long jpatchline_get_inletnum(t_object *cord) ZOL_NOEXCEPT;
ZOL_INTERNAL void jpatchline_set_outletnum(t_object *cord, t_atom_long n) ZOL_NOEXCEPT;
/* The kernel outlet and receiver of a connected cord, else null. */
ZOL_INTERNAL t_outlet *jpatchline_get_outlet(t_object *cord) ZOL_NOEXCEPT;
ZOL_INTERNAL void *jpatchline_get_receiver(t_object *cord) ZOL_NOEXCEPT;
/* The include mark of reference marking. */
ZOL_INTERNAL int32_t jpatchline_get_include(t_object *cord) ZOL_NOEXCEPT;
ZOL_INTERNAL void jpatchline_set_include(t_object *cord, int32_t on) ZOL_NOEXCEPT;
/* Number of midpoints (x, y pairs). */
ZOL_INTERNAL int32_t jpatchline_midpointcount(t_object *cord) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
