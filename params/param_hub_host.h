// SPDX-License-Identifier: GPL-3.0-or-later
/* The host's calls of the parameter hub that carry 64-bit floats, called directly, and the
   automation event the hub hands the host's automation output. Any thread. */
#pragma once

#include <cstdint>

#include "platform/internal_api.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* 32 bytes: the scheduler time, the automation index (999999 marks a gesture), the value (a
   gesture: 1 at its start, 0 at its end), zeros. */
typedef struct param_automation_event {
    double time;
    int32_t index;
    float value;
    char zero[16];
} t_param_automation_event;

/* "setautomationvalue" and "setmodulationvalue": index, value, time and ramp time (ms), the
   caller's data; 0, or -1 for a stale index or a value, time or ramp time that is no number. */
ZOL_INTERNAL t_atom_long param_hub_setautomationvalue(t_object *hub, t_atom_long index,
                                                      double value, double time,
                                                      double ramptime, void *data) ZOL_NOEXCEPT;
ZOL_INTERNAL t_atom_long param_hub_setmodulationvalue(t_object *hub, t_atom_long index,
                                                      double value, double time,
                                                      double ramptime, void *data) ZOL_NOEXCEPT;
/* The same with the notify kind (1 from the host, 0 from inside the system). */
ZOL_INTERNAL t_atom_long param_hub_setautomation(t_object *hub, t_atom_long index, double value,
                                                 double time, double ramptime, void *data,
                                                 int32_t kind) ZOL_NOEXCEPT;
/* Whether a restore is under way or being applied. */
ZOL_INTERNAL int32_t param_hub_inrestore(t_object *hub) ZOL_NOEXCEPT;
/* "setsr": 0, or -1 (the rate kept) for a rate that is not above 0. */
ZOL_INTERNAL t_atom_long param_hub_setsr(t_object *hub, double rate) ZOL_NOEXCEPT;
/* The rate and the milliseconds per sample. */
ZOL_INTERNAL double param_hub_samplerate(t_object *hub, double *ms_per_sample) ZOL_NOEXCEPT;
ZOL_INTERNAL t_atom_long param_hub_setparamvaluebyname(t_object *hub, t_symbol *name,
                                                       double value) ZOL_NOEXCEPT;
ZOL_INTERNAL t_atom_long param_hub_getparamvaluebyname(t_object *hub, t_symbol *name,
                                                       double *out) ZOL_NOEXCEPT;
/* An automation event to the host's output: 0, or -1 without output or when it is full
   (then "create_param_automation: parambuffer is full!" on the debug output). */
ZOL_INTERNAL t_atom_long create_param_automation(t_object *hub, t_atom_long index,
                                                    float value) ZOL_NOEXCEPT;
/* "getparamvaluestring" (edit 0) and "getparamvalueeditstring" (edit 1): the text of a value
   of the parameter at index, kept in its record until its next conversion; "" and -1 for a
   stale index or a value that is no number. */
ZOL_INTERNAL t_atom_long param_hub_getparamvaluestring(t_object *hub, t_atom_long index,
                                                       double value, const char **out,
                                                       int32_t edit) ZOL_NOEXCEPT;
/* A File parameter's path changed: the device hears "fileref_changed" with its long name and
   path. */
ZOL_INTERNAL void param_hub_filerefchanged(t_object *hub, t_object *record) ZOL_NOEXCEPT;
/* Reports a record's automation value to the host when it has an index. */
ZOL_INTERNAL void param_hub_automationoutput(t_object *hub, t_object *record) ZOL_NOEXCEPT;

static_assert(sizeof(t_param_automation_event) == 32, "the host reads 32 bytes");

ZOL_EXTERN_C_END
