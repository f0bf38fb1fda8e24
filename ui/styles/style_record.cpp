// SPDX-License-Identifier: GPL-3.0-or-later
/* The style side of attributes: a styleable class attribute carries the attribute-of-attribute
   "styleable" (and "stylemap" with the style key it reads), and an object's style record is a
   dictionary in its obex of the attribute names set on the object itself. The obex owns the
   record, so it is freed with the object. Main thread. */
#include "zol_style.h"

#include "kernel/data/containers/hashtab_kept.h"

#include "zol_attr.h"
#include "zol_dictionary.h"

namespace {

t_symbol *record_key()
{
    static t_symbol *const key = gensym("__stylerecord__");
    return key;
}

// A box's save asks this for each of its styleable attributes in turn: the kept look-up
// answers the repeats while the object's table stays as it was.
namespace style_record_local {
t_dictionary *record_of(t_object *x)
{
    t_hashtab *obex = x ? object_obex_get(x) : nullptr;
    return obex ? reinterpret_cast<t_dictionary *>(hashtab_lookup_kept(obex, record_key()))
                : nullptr;
}
}  // namespace style_record_local

}  // namespace

t_zol_err class_attr_setstyle(t_class *c, const char *name) noexcept
{
    if (!c || !name) return ZOL_ERR_INVALID_PTR;
    if (!class_attr_get(c, gensym(name))) return ZOL_ERR_GENERIC;
    return class_attr_addattr_parse(c, name, "styleable", gensym("long"), 0, "1");
}

t_zol_err class_attr_stylemap(t_class *c, const char *name, const char *key) noexcept
{
    if (!key) return ZOL_ERR_INVALID_PTR;
    t_zol_err err = class_attr_setstyle(c, name);
    if (err != ZOL_ERR_NONE) return err;
    t_atom value;
    atom_setsym(&value, gensym(key));
    return class_attr_addattr_atoms(c, name, "stylemap", gensym("symbol"), 0, 1, &value);
}

t_zol_err object_style_new(t_object *x) noexcept
{
    if (!x) return ZOL_ERR_INVALID_PTR;
    if (style_record_local::record_of(x)) return ZOL_ERR_NONE;
    t_dictionary *record = dictionary_new();
    if (!record) return ZOL_ERR_OUT_OF_MEMORY;
    return object_obex_store(x, record_key(), reinterpret_cast<t_object *>(record));
}

int32_t object_attr_isstylebound(t_object *x, t_symbol *name) noexcept
{
    if (!name || !style_record_local::record_of(x)) return 0;
    return object_attr_attr_getlong(x, name, gensym("styleable")) ? 1 : 0;
}

int32_t object_attr_islocal(t_object *x, t_symbol *name) noexcept
{
    t_dictionary *record = style_record_local::record_of(x);
    return record && name && dictionary_hasentry(record, name) ? 1 : 0;
}

void object_attr_markinherited(t_object *x, t_symbol *name, int32_t flag) noexcept
{
    t_dictionary *record = style_record_local::record_of(x);
    if (!record || !name) return;
    if (flag) {
        if (!dictionary_hasentry(record, name)) dictionary_appendlong(record, name, 1);
    } else {
        dictionary_deleteentry(record, name);
    }
}
