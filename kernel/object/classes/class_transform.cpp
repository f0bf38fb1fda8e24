// SPDX-License-Identifier: GPL-3.0-or-later
/* Transforms of boxes: a class method, callable from code only, that answers the dictionary of
   a box to put in place of the one it is asked about. Its method object carries the label that
   menus show ("transformlabel"), the name of the method telling whether it applies
   ("transformenabler"), and, for the default transform, the dictionary text it builds its
   answer from ("transform"). Main thread, while the class is built. */
#include "kernel/object/classes/method_cast.h"
#include "zol_atom.h"
#include "zol_attr.h"
#include "zol_dictionary.h"
#include "zol_object.h"
#include "zol_style.h"
#include "zol_sysmem.h"

namespace {

void mark(t_object *method_object, const char *key, const char *text)
{
    t_atom a;
    atom_setsym(&a, gensym(text));
    t_object *attribute = attribute_new_atoms(key, gensym("symbol"), 0, 1, &a);
    if (attribute && object_addattr(method_object, attribute) != ZOL_ERR_NONE)
        object_free(attribute);
}

// The answer is the method's dictionary text read as attribute arguments ("@key values ...").
t_atom_long transform_fromdictionarytext(t_object *x, t_symbol *name, t_dictionary **out) noexcept
{
    if (!x || !name || !out) return 0;
    *out = nullptr;
    t_object *method_object = class_getmethod_object(object_class(x), name);
    t_symbol *text = method_object ? object_attr_getsym(method_object, gensym("transform"))
                                   : nullptr;
    if (!text || !*text->s_name) return 0;
    int32_t ac = 0;
    t_atom *av = nullptr;
    if (atom_setparse(&ac, &av, text->s_name) != ZOL_ERR_NONE) return 0;
    t_dictionary *d = dictionary_new();
    if (d) attr_args_dictionary(d, static_cast<int16_t>(ac > 32767 ? 32767 : ac), av);
    sysmem_freeptr(av);
    *out = d;
    return d ? 1 : 0;
}

}  // namespace

t_zol_err class_addtransform(t_class *c, method fn, const char *name, const char *enablername,
                             const char *label, const char *dictionarytext) noexcept
{
    if (!c || !name || !*name) return ZOL_ERR_INVALID_PTR;
    method routine = fn ? fn : as_method(transform_fromdictionarytext);
    t_zol_err err = class_addmethod(c, routine, name, ZOL_ARG_CANT, 0);
    if (err != ZOL_ERR_NONE) return err;
    t_object *method_object = class_getmethod_object(c, gensym(name));
    if (!method_object) return ZOL_ERR_GENERIC;
    if (dictionarytext) mark(method_object, "transform", dictionarytext);
    mark(method_object, "transformlabel", label ? label : "");
    if (enablername && *enablername) mark(method_object, "transformenabler", enablername);
    return ZOL_ERR_NONE;
}
