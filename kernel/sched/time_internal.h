// SPDX-License-Identifier: GPL-3.0-or-later
/* Time values inside the kernel: the note-value names and start-up. */
#pragma once

#include "platform/internal_api.h"
#include "zol_time.h"

ZOL_EXTERN_C_BEGIN

/* Ticks of a note-value name at 480 per quarter note; 0 for a name not known. */
ZOL_INTERNAL double time_notevalue_ticks(t_symbol *name) ZOL_NOEXCEPT;
/* The name of exactly these ticks, else of the next larger note value; null above 2880. */
ZOL_INTERNAL t_symbol *time_notevalue_name(double ticks) ZOL_NOEXCEPT;
/* Called by itm_initclass: the classes "time" and "itm_interface". */
ZOL_INTERNAL void time_initclass(void) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END

/* Between the value and its attribute accessors. */
ZOL_EXTERN_C_BEGIN
ZOL_INTERNAL t_itm *time_holder_keeper(t_object *owner) ZOL_NOEXCEPT;
/* References the new keeper, moves every value of the owner to it, dereferences the old. */
ZOL_INTERNAL void time_holder_switch(t_object *owner, t_itm *keeper) ZOL_NOEXCEPT;
ZOL_INTERNAL void time_attr_format(t_timeobject *x, int32_t *ac, t_atom **av) ZOL_NOEXCEPT;
ZOL_INTERNAL double *time_lookahead_field(t_timeobject *x) ZOL_NOEXCEPT;
ZOL_INTERNAL char *time_defer_field(t_timeobject *x) ZOL_NOEXCEPT;
ZOL_INTERNAL t_symbol **time_eventlist_field(t_timeobject *x) ZOL_NOEXCEPT;
ZOL_EXTERN_C_END

#ifdef __cplusplus
/* false when the atoms could not be read or fall below the minimum. */
ZOL_INTERNAL bool time_attr_setvalue(t_timeobject *x, int32_t ac, t_atom *av) noexcept;
#endif
