// SPDX-License-Identifier: GPL-3.0-or-later
/* The value flow of a parameter record: quantising, the push of a linear value into the owner,
   the hub update, the ramp step with its speed limit and deferral, the modulation combination
   (Apply), stored values and the owner's own changes. Main thread and the hub's scheduler
   thread; pushes hold value_lock, the stored value is replaced under stored_lock and
   apply_depth changes atomically. */
#pragma once

#include "params/param_object_internal.h"

ZOL_EXTERN_C_BEGIN

/* Modulation modes. */
enum : int32_t {
    PARAM_MODMODE_NONE = 0,
    PARAM_MODMODE_UNIPOLAR = 1,
    PARAM_MODMODE_BIPOLAR = 2,
    PARAM_MODMODE_ADDITIVE = 3,
    PARAM_MODMODE_ABSOLUTE = 4
};

/* Clipped to the range (NaN gives the low end) and, with more than one step, moved to the
   nearest step; Enum only clipped; Blob and File unchanged. */
ZOL_INTERNAL double param_object_quantize(const t_param_object *x, double v) ZOL_NOEXCEPT;
/* Quantised, rounded half away from zero for Int and Enum, and stored as the linear value;
   Blob and File unchanged and nothing stored. */
ZOL_INTERNAL double param_object_quantize_store(t_param_object *x, double v) ZOL_NOEXCEPT;
/* Whether v changes the linear value: always, except for Int while the change comes from no
   source or from a ramp (1), where the rounded values are compared. */
ZOL_INTERNAL int32_t param_object_value_changed(t_param_object *x, double v) ZOL_NOEXCEPT;
/* Writes the linear value v into the owner when the type is numeric, an owner is set, the
   source is none, 0, 1 or 2, and v changes the value. 1 when it pushed. */
ZOL_INTERNAL int32_t param_object_pushvalue(t_param_object *x, double v) ZOL_NOEXCEPT;
/* Tells the hub the value changed, unless an apply is running. */
ZOL_INTERNAL void param_object_hubupdate(t_param_object *x) ZOL_NOEXCEPT;
/* The automation value a combined with the modulation value m by the modulation mode,
   limited to lmin..lmax except for Unipolar. */
ZOL_INTERNAL double param_object_combine(const t_param_object *x, double a,
                                         double m) ZOL_NOEXCEPT;
/* Apply at scheduler time t: the combined value is pushed into the owner while apply_depth is
   raised. */
ZOL_INTERNAL void param_object_apply(t_param_object *x, double t) ZOL_NOEXCEPT;
/* Request words: bit 0 of the low byte the throttle flag, of the high byte "from a ramp". */
ZOL_INTERNAL int16_t param_object_requestword(int32_t throttled, int32_t ramp) ZOL_NOEXCEPT;
/* Apply at the record's scheduler time inside the context the word describes. */
ZOL_INTERNAL void param_object_applynow(t_param_object *x, int16_t word) ZOL_NOEXCEPT;
/* Hands the word to the main thread; a later word replaces one that has not run. */
ZOL_INTERNAL void param_object_defer(t_param_object *x, int16_t word) ZOL_NOEXCEPT;
/* The old rate clock goes; a new one is made on the record's own scheduler when the speed
   limit first needs it. */
ZOL_INTERNAL void param_object_makerateclock(t_param_object *x) ZOL_NOEXCEPT;
/* The ramp step at time t with a force flag: the ramps move, then Apply runs now, after the
   speed limit on the rate clock, or on the main thread. Nothing unless registered and no apply
   is running. */
ZOL_INTERNAL void param_object_ramp(t_param_object *x, double t, int32_t force) ZOL_NOEXCEPT;
/* The hub's user-change entry: ignored during a restore unless the hub pass flag is set or the
   parameter is Hidden; quantises, sets the automation value (or lets the hub record it) and
   applies. */
ZOL_INTERNAL void param_user_value_set(t_param_object *x, double linear) ZOL_NOEXCEPT;
/* An atom as values are kept: a string object becomes the symbol of its text, a dictionary a
   new clone (the keeper frees it), any other object the empty symbol. */
ZOL_INTERNAL void param_stored_atom(t_atom *a) ZOL_NOEXCEPT;
/* The same from in to out (they may be one atom); with free set a string object is freed
   once read. */
ZOL_INTERNAL void param_atom_persist(const t_atom *in, t_atom *out, int32_t free) ZOL_NOEXCEPT;
/* Whether the record's initial value is enabled and holds atoms. */
ZOL_INTERNAL int32_t param_object_hasinitial(const t_param_object *x) ZOL_NOEXCEPT;
/* The owner told of its own value change ("modified", "setvalueof"). */
ZOL_INTERNAL void param_object_ownerchanged(t_param_object *x) ZOL_NOEXCEPT;
/* Asks the record's device host for the automation state of its index. */
ZOL_INTERNAL void param_object_refreshstate(t_param_object *x) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
