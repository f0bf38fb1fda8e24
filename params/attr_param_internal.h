// SPDX-License-Identifier: GPL-3.0-or-later
/* The parameter settings as attributes: class "attr_param" of "nobox" declares every setting
   once (type, label, inspector order, saving, default); the "valueof" attribute of an object in
   parameter mode carries a copy of each, read and written through the object's parameter
   record, so that a box saves its parameter settings as the attributes of its "valueof"
   attribute. A value-showing box class gets one hidden inspector attribute per shown or saved
   setting ("_parameter_longname" and so on), revealed while its object is in parameter mode.
   Main thread. */
#pragma once

#include "platform/internal_api.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* Registers the class once; later calls do nothing. */
ZOL_INTERNAL void attr_param_initclass(void) ZOL_NOEXCEPT;
/* Declares every setting on class c as the class above has them, the labels as translated
   now (the class above is declared at start-up). */
ZOL_INTERNAL void attr_param_declare(t_class *c) ZOL_NOEXCEPT;
/* The "valueof" attribute of owner (type float64, with the given accessors), carrying the
   settings; not yet added to owner. Null when it cannot be made. */
ZOL_INTERNAL t_object *attr_param_new(t_object *owner, method getter,
                                      method setter) ZOL_NOEXCEPT;
/* Adds the inspector attributes to a box class being built, and its "annotation_name": -1
   when the settings class is missing, else 0. */
ZOL_INTERNAL t_zol_err class_parameter_addproxies(t_class *c) ZOL_NOEXCEPT;
/* One inspector attribute ("_" and the setting's name) for the setting name when it is saved
   and shown, or marked for the inspector: hidden, in category "Parameter", not saved. 0 (also
   for a setting that gets none), -1 when the setting is missing or its copy fails. */
ZOL_INTERNAL t_zol_err class_parameter_addproxy(t_class *c, t_symbol *name) ZOL_NOEXCEPT;
/* Shows the inspector attributes that apply to the object's parameter type, and hides them
   all again. */
ZOL_INTERNAL void object_parameter_showattrs(t_object *x) ZOL_NOEXCEPT;
ZOL_INTERNAL void object_parameter_hideattrs(t_object *x) ZOL_NOEXCEPT;

/* An attribute of class c's attribute: a number, or a symbol. */
ZOL_INTERNAL void attr_param_classmark(t_class *c, const char *attribute, const char *name,
                                       t_atom_long value) ZOL_NOEXCEPT;
ZOL_INTERNAL void attr_param_classtext(t_class *c, const char *attribute, const char *name,
                                       t_symbol *value) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
