// SPDX-License-Identifier: GPL-3.0-or-later
/* The parameter interface of objects and classes: a class's parameter attributes, the hints an
   object's constructor gives, its settings by information identifier, and the value of an
   object in parameter mode, set and read in the owner's units or normalised to 0..1. Main
   thread, except the value calls, which the scheduler thread makes too. */
#pragma once

#include "zol_dictionary.h"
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

/* Adds "parameter_enable" and "parameter_mappable" (category "Parameter") to a class being
   built, before it is registered. A class that also carries ZOL_CLASS_FLAG_PARAMETER counts as
   an automatic parameter class. 0, -2 for null. */
ZOL_API t_zol_err class_parameter_init(t_class *c) ZOL_NOEXCEPT;
/* Constructor hints, used when parameter mode first goes on: the type (-1 for none) and flags
   (bit 0: the type is fixed). 0 (nothing written once a parameter exists); -1 for an object
   without an obex. object_parameter_init is the form with flags 0. */
ZOL_API t_zol_err object_parameter_init_flags(t_object *x, t_atom_long type,
                                              t_atom_long flags) ZOL_NOEXCEPT;
ZOL_API t_zol_err object_parameter_init(t_object *x, t_atom_long type) ZOL_NOEXCEPT;
/* From the owner's free method: lets go of the parameter (which stays for a later mode) and
   deletes the owner's "valueof" attribute. 0, -2 for null. */
ZOL_API t_zol_err object_parameter_free(t_object *x) ZOL_NOEXCEPT;
/* Makes the object's current "valueof" its parameter's initial value. 0 (nothing changes
   without a value), -1 when parameter mode is off. */
ZOL_API t_zol_err object_parameter_current_to_initial(t_object *x) ZOL_NOEXCEPT;
/* Queries: mode on and registered; the order (0 without a parameter); asking the hub to focus
   the parameter (0, or -1 without mode or hub). */
ZOL_API int32_t object_parameter_is_initialized(t_object *x) ZOL_NOEXCEPT;
ZOL_API t_atom_long object_parameter_get_order(t_object *x) ZOL_NOEXCEPT;
ZOL_API t_zol_err object_parameter_wants_focus(t_object *x) ZOL_NOEXCEPT;
/* A setting by information identifier (0 to 39 name parameter attributes, 35 the hub's device
   state; getinfo also 40 the owner value, 41 the normalised and 42 the linear value). *av is
   allocated when null (the caller frees it). getinfo: 0, -1 for no such setting or parameter,
   -4. setinfo: the attribute set's result, 0 without change for a read-only setting, -1 for
   35, no atoms, mode off or no such setting. */
ZOL_API t_zol_err object_parameter_getinfo(t_object *x, t_atom_long index, int32_t *ac,
                                           t_atom **av) ZOL_NOEXCEPT;
ZOL_API t_zol_err object_parameter_setinfo(t_object *x, t_atom_long index, int32_t ac,
                                           t_atom *av) ZOL_NOEXCEPT;
/* Class-wide defaults in the class prototype's "##parameter_prototype##": -1 when the index
   names no setting (or, for getinfo, nothing is stored). */
ZOL_API t_zol_err class_parameter_getinfo(t_class *c, t_atom_long index, int32_t *ac,
                                          t_atom **av) ZOL_NOEXCEPT;
ZOL_API t_zol_err class_parameter_setinfo(t_class *c, t_atom_long index, int32_t ac,
                                          t_atom *av) ZOL_NOEXCEPT;

/* Registers message name on class c through the parameter system. flags 0x8000: m is the
   message's method, no hooks; else flags 4: the next argument is the dispatcher entered as the
   method and m the real handler; else the default handler for name ("bang", "int", "float",
   else parameter_default_anything) is entered, m is the real handler, and flags 1 and 2 read a
   filter run before it and a handler run after it (in parameter mode only). Then the argument
   type codes, ended by 0 (seven at most are used). A registered class keeps its message list.
   0, -2 for a null class or name. */
ZOL_API t_zol_err class_parameter_addmethod(t_class *c, method m, const char *name,
                                            t_atom_long flags, ...) ZOL_NOEXCEPT;
/* The default handlers: the real handler, with the filter and after-handler in parameter mode,
   where without an after-handler the value is stored into "valueof" ("list" as its atoms, any
   other selector followed by its atoms). 0. */
ZOL_API t_atom_long parameter_default_int(t_object *x, t_atom_long n) ZOL_NOEXCEPT;
ZOL_API t_atom_long parameter_default_float(t_object *x, double f) ZOL_NOEXCEPT;
ZOL_API t_atom_long parameter_default_anything(t_object *x, t_symbol *s, int32_t ac,
                                               t_atom *av) ZOL_NOEXCEPT;

/* A class's range for its parameters (class_parameter_mappable), read once. */
typedef int32_t (*t_param_range_getter)(t_object *x, double *low, double *high);
typedef void (*t_param_range_setter)(t_object *x, double low, double high);
typedef struct param_mappable {
    int32_t flags;         /* low 4 bits: style 0 to 6; 16: the range comes from an override */
    int32_t override_kind; /* 1 minimum and maximum attributes, 2 a size attribute, 3 a getter
                              and setter */
    void *a;               /* 1, 2: the (minimum or size) attribute's name symbol; 3: getter */
    void *b;               /* 1: the maximum attribute's name; 2: read-only request (first
                              byte); 3: setter */
    void *c;               /* 1: read-only request (first byte); 3: name of an attribute to watch */
    t_atom_long (*hasminmax_get)(t_object *x); /* object_parameter_hasminmax_true when null */
    void (*hasminmax_set)(t_object *x, t_atom_long v);
    t_zol_err (*enum_get)(t_object *x, int32_t *ac, t_atom **av);
    t_zol_err (*enum_set)(t_object *x, int32_t ac, t_atom *av);
} t_param_mappable;

/* Lets an automatic parameter class tell its range: styles 1 and 2 an Enum 0..1 (items 0 1,
   or "off" "on"), 3 the same from an override, 4 and 5 Int 0..127 and 0..255, 6 Int from an
   override. Adds the invisible "##parameter_hasminmax##" and "##parameter_minmax##"; nothing
   for another class or a second call. */
ZOL_API void class_parameter_mappable(t_class *c,
                                      const t_param_mappable *description) ZOL_NOEXCEPT;
ZOL_API t_atom_long object_parameter_hasminmax_true(t_object *x) ZOL_NOEXCEPT;
ZOL_API t_atom_long object_parameter_hasminmax_false(t_object *x) ZOL_NOEXCEPT;

/* What object_parameter_notify fills: an information identifier (-1 for none) and its value
   (a new block the caller frees). */
typedef struct param_notify_info {
    t_atom_long index;
    t_atom_long count;
    t_atom *atoms;
} t_param_notify_info;

/* From the owner's notify method: 1 when the notification came from its parameter and was
   translated into info ("attr_modified" of a setting, or 35 for "devicestatechanged"). */
ZOL_API int32_t object_parameter_notify(t_object *x, t_symbol *s, t_symbol *msg,
                                        t_object *sender, void *data,
                                        t_param_notify_info *info) ZOL_NOEXCEPT;
/* In place of the kernel's attribute processing of a box dictionary: the "_parameter_" keys
   go first. 0, -2 for null. */
ZOL_API t_zol_err object_parameter_dictionary_process(t_object *x,
                                                      t_dictionary *d) ZOL_NOEXCEPT;
/* Whether x's host device is the host application's ("stageowner", "qdr_device"), or the
   runtime's own ("zoltilde_plugdevice"). */
ZOL_API int32_t object_parameter_is_in_Stage(t_object *x) ZOL_NOEXCEPT;
ZOL_API int32_t object_parameter_is_in_zoltilde(t_object *x) ZOL_NOEXCEPT;
/* Whether x is in parameter mode with a numeric, indexed parameter automated and stored. */
ZOL_API int32_t object_parameter_is_automated(t_object *x) ZOL_NOEXCEPT;
/* The object's own value changed: pushed into its parameter (the nonotify form without the
   speed limit). flag marks the change for the next gather. */
ZOL_API void object_parameter_value_changed(t_object *x, t_atom_long flag) ZOL_NOEXCEPT;
ZOL_API void object_parameter_value_changed_nonotify(t_object *x, t_atom_long flag) ZOL_NOEXCEPT;
/* The parameter value from atoms (numeric types through object_parameter_value_set), and the
   "valueof" attribute's value (the caller frees *av). 0 without a parameter. */
ZOL_API t_zol_err object_parameter_value_setvalueof(t_object *x, int32_t ac, t_atom *av,
                                                    t_atom_long flag) ZOL_NOEXCEPT;
ZOL_API t_zol_err object_parameter_value_setvalueof_nonotify(t_object *x, int32_t ac,
                                                             t_atom *av,
                                                             t_atom_long flag) ZOL_NOEXCEPT;
ZOL_API t_zol_err object_parameter_value_getvalueof(t_object *x, int32_t *ac,
                                                    t_atom **av) ZOL_NOEXCEPT;
/* Text to value (text upper-cased in place) and value to text (kept by the parameter until
   its next conversion) by the parameter's unit style. 0; -1 when parameter mode is off. */
ZOL_API t_zol_err object_parameter_stringtovalue(t_object *x, double *value,
                                                 char *text) ZOL_NOEXCEPT;
ZOL_API t_zol_err object_parameter_string_get(t_object *x, double value,
                                              const char **text) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
