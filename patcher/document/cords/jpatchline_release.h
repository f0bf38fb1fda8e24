// SPDX-License-Identifier: GPL-3.0-or-later
/* Letting go of a cord being drawn, for the canvas. Main thread. */
#pragma once

#include "platform/internal_api.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* The cord's free end travels back over milliseconds and the cord is freed at the end (with
   0, at the animators' next tick). Nothing for anything but a live cord. */
ZOL_INTERNAL void jpatchline_release(t_object *cord, double milliseconds) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
