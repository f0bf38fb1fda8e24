// SPDX-License-Identifier: GPL-3.0-or-later
/* The parameter interface of objects: the value of an object in parameter mode, set and read
   in the owner's units or normalised to 0..1. Main thread and the scheduler thread. */
#pragma once

#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* Kinds of object_parameter_value_set: 0 from *normalized, 1 from *value, 2 only reads both,
   3 and 4 as 0 and 1 without the speed limit. On success *value gets the owner's value and
   *normalized the linear value over the range. 0, also for an object without a parameter;
   -1 while the parameter writes its value into its owner, for kinds 0 and 3 on Blob and File
   parameters, and inside a nested update (the outputs then only convert). edit marks the
   change as the user's. */
ZOL_API t_zol_err object_parameter_value_set(t_object *x, int32_t kind, double *normalized,
                                             double *value, int32_t edit) ZOL_NOEXCEPT;
/* Kind 1 the automation value (rounded for Int), 2 nothing (out untouched), others the linear
   value; scale 0 normalises it, 2 takes it through the exponent curve. Always 0; writes 0
   for an object without a parameter. */
ZOL_API t_zol_err object_parameter_value_get(t_object *x, int32_t kind, int32_t scale,
                                             double *out) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
