// SPDX-License-Identifier: GPL-3.0-or-later
/* Which styled attributes an object set itself. An object that takes part in styles carries an
   inheritance table ("inheritab", nobox) in its obex under "inheritab": a dictionary of local
   flags (bit 0: set on the object) and a dictionary of the object's own fill dictionaries,
   which it owns. The obex owns the table, so it goes with the object. Class attributes become
   styled here: the class's own accessors are kept in "get"/"set" flags and the styled ones
   installed. Main thread. */
#include "zol_style.h"
#include "ui/styles/style_sheet.h"

#include "kernel/data/containers/hashtab_kept.h"
#include "kernel/object/classes/method_cast.h"

#include "zol_attr.h"
#include "zol_post.h"
#include "zol_dictionary.h"

namespace {

// Class side and object side meet in this table. class_attr_setstyle swaps an attribute's
// accessors for the styled ones, and class_attr_stylemap also ties it to a style key;
// object_style_new then hangs a table in an object's obex, where the other object functions reach
// it through table_of(). Having no table is an ordinary state: the flag functions turn to the
// object's own "defaultattr" answer or do nothing, and the fill functions fail. Both dictionaries
// stay null until something is stored in them.
struct t_inheritab {
    t_object ob;
    t_dictionary *flags;  /* attribute name -> long; made on first use */
    t_dictionary *fills;  /* attribute name -> the object's own fill; owned */
};

t_class *inheritab_class = nullptr;

t_symbol *inheritab_key()
{
    static t_symbol *const key = gensym("inheritab");
    return key;
}

// Either dictionary may still be null. Freeing fills takes the fill dictionaries in it along, so a
// pointer from inheritab_findfill ends here too.
void inheritab_free(t_inheritab *x) noexcept
{
    if (x->flags) object_free(x->flags);
    if (x->fills) object_free(x->fills);
}

t_class *inheritab_get_class()
{
    // The class is made on first need and remembered only once registered; after a failure the
    // next call tries again.
    if (inheritab_class) return inheritab_class;
    t_class *c = class_new("inheritab", nullptr, as_method(inheritab_free), sizeof(t_inheritab),
                           nullptr, ZOL_ARG_CANT, 0);
    if (c && class_register(gensym("nobox"), c) == ZOL_ERR_NONE) inheritab_class = c;
    return inheritab_class;
}

// A box's save asks this for each of its styleable attributes in turn: the kept look-up
// answers the repeats while the object's table stays as it was.
namespace style_record_local {
t_inheritab *table_of(t_object *x)
{
    t_hashtab *obex = x ? object_obex_get(x) : nullptr;
    // The obex holds &table->ob. As ob is the first member, that address is also the table's, so
    // ob must stay first.
    return obex ? reinterpret_cast<t_inheritab *>(hashtab_lookup_kept(obex, inheritab_key()))
                : nullptr;
}

t_dictionary *made(t_dictionary **slot)
{
    // When the allocation fails the slot stays null, so callers test the result before writing.
    if (!*slot) *slot = dictionary_new_sized(3);
    return *slot;
}
}  // namespace style_record_local

}  // namespace

t_zol_err class_attr_setstyle(t_class *c, const char *name) noexcept
{
    if (!c || !name) return ZOL_ERR_INVALID_PTR;
    t_object *attribute = class_attr_get(c, gensym(name));
    if (!attribute) return ZOL_ERR_GENERIC;
    // The class's own accessors are put aside before the styled ones go in; afterwards "getmethod"
    // and "setmethod" would no longer lead to them.
    class_attr_saveaccessor(c, name, "get");
    class_attr_saveaccessor(c, name, "set");
    object_method(attribute, gensym("setmethod"), gensym("get"), as_method(styleattr_get));
    object_method(attribute, gensym("setmethod"), gensym("set"), as_method(styleattr_set));
    class_attr_addattr_parse(c, name, "paint", gensym("long"), 0, "1");
    // A class that has already decided about "save" for this attribute keeps its decision.
    if (!class_attr_attr_get(c, gensym(name), gensym("save")))
        class_attr_addattr_parse(c, name, "save", gensym("long"), 0, "1");
    t_zol_err err = class_attr_addattr_parse(c, name, "styleable", gensym("long"), 0, "1");
    if (err != ZOL_ERR_NONE) return err;
    // The first attribute styled in a class brings the "style" attribute with it; later calls find
    // it there.
    if (!class_attr_get(c, gensym("style"))) return class_addstyleattr(c);
    return ZOL_ERR_NONE;
}

// Records the link both ways: the attribute gets "stylemap" naming the key, and the class's table
// leads from the key back to the attribute. With name "markcolor" and key "color", the attribute
// says "color" and the table answers "markcolor" for "color".
t_zol_err class_attr_stylemap(t_class *c, const char *name, const char *key) noexcept
{
    if (!key) return ZOL_ERR_INVALID_PTR;
    t_zol_err err = class_attr_setstyle(c, name);
    if (err != ZOL_ERR_NONE) return err;
    t_atom value;
    atom_setsym(&value, gensym(key));
    err = class_attr_addattr_atoms(c, name, "stylemap", gensym("symbol"), 0, 1, &value);
    if (err != ZOL_ERR_NONE) return err;
    static t_symbol *const tab = gensym("stylemaptab");
    auto *map = static_cast<t_hashtab *>(class_extra_lookup(c, tab));
    if (!map) {
        map = hashtab_new(0);
        if (!map) return ZOL_ERR_OUT_OF_MEMORY;
        class_extra_store(c, tab, reinterpret_cast<t_object *>(map));
    }
    // The table is kept read-only between calls, so it is opened for this one store and closed
    // again.
    hashtab_readonly(map, 0);
    hashtab_storesym(map, gensym(key), gensym(name));
    hashtab_readonly(map, 1);
    return ZOL_ERR_NONE;
}

void class_attr_saveaccessor(t_class *c, const char *name, const char *which) noexcept
{
    if (!c || !name || !which) return;
    t_object *attribute = class_attr_get(c, gensym(name));
    // An accessor already kept stays. A second class_attr_setstyle on the same attribute therefore
    // can't replace it.
    if (!attribute || class_attr_attr_get(c, gensym(name), gensym(which))) return;
    if (object_method(attribute, gensym("get_filterset"))) return;
    // The first letter of which decides: "get" keeps the getter, other text the setter.
    const bool get = which[0] == 'g';
    void *now = object_method(attribute, gensym("getmethod"), gensym(get ? "get" : "set"));
    void *plain = object_method(attribute, gensym(get ? "get_default" : "set_default"));
    // A default accessor needs no keeping; the missing flag stands for it.
    if (!now || now == plain) return;
    // The styled accessor must not be kept as the class's own, or the flag would lead back to it.
    if (get && now == reinterpret_cast<void *>(styleattr_get)) return;
    if (!get && now == reinterpret_cast<void *>(styleattr_set)) return;
    t_atom kept;
    atom_setobj(&kept, now);
    class_attr_addattr_atoms(c, name, which, gensym("pointer"), 0, 1, &kept);
}

t_zol_err object_style_new(t_object *x) noexcept
{
    if (!x) return ZOL_ERR_INVALID_PTR;
    // A second call leaves the existing table, with its flags and fills, in place.
    if (style_record_local::table_of(x)) return ZOL_ERR_NONE;
    t_class *c = inheritab_get_class();
    auto *table = c ? static_cast<t_inheritab *>(object_alloc(c)) : nullptr;
    if (!table) return ZOL_ERR_OUT_OF_MEMORY;
    // From a successful store on the obex owns the table; after a failed one it is still ours to
    // free.
    t_zol_err err = object_obex_store(x, inheritab_key(), &table->ob);
    if (err != ZOL_ERR_NONE) object_free(table);
    return err;
}

t_zol_err object_style_attachtable(t_object *x) noexcept
{
    if (!x) return ZOL_ERR_INVALID_PTR;
    if (!object_attr_get(x, gensym("style"))) return ZOL_ERR_GENERIC;
    return object_style_new(x);
}

int32_t object_attr_isstylebound(t_object *x, t_symbol *name) noexcept
{
    // Both conditions count: a styleable attribute on an object without a table is not bound.
    if (!name || !style_record_local::table_of(x)) return 0;
    return object_attr_attr_getlong(x, name, gensym("styleable")) ? 1 : 0;
}

namespace {

// An object without a table answers for an attribute flagged "defaultattr" itself.
bool answers_itself(t_object *x, t_symbol *name)
{
    static t_symbol *const flag = gensym("defaultattr");
    return x && name && object_attr_attr_get(x, name, flag);
}

}  // namespace

int32_t object_attr_islocal(t_object *x, t_symbol *name) noexcept
{
    // "defaultattr" answers whether the attribute is at its default, the opposite of local, hence
    // the swapped 0 and 1.
    t_inheritab *table = style_record_local::table_of(x);
    if (!table && answers_itself(x, name))
        return object_method(x, gensym("defaultattr"), name) ? 0 : 1;
    t_atom_long flags = 0;
    if (!table || !table->flags || !name) return 0;
    dictionary_getlong(table->flags, name, &flags);
    return (flags & 1) ? 1 : 0;
}

void object_attr_markinherited(t_object *x, t_symbol *name, int32_t flag) noexcept
{
    // A nonzero flag marks the attribute as set on the object itself, whatever the name suggests;
    // zero makes it inherited.
    t_inheritab *table = style_record_local::table_of(x);
    if (!table && answers_itself(x, name)) {
        object_method(x, gensym("setdefaultattr"), name,
                      reinterpret_cast<void *>(static_cast<t_ptr_int>(flag ? 0 : 1)), nullptr);
        return;
    }
    if (!table || !name) return;
    if (flag) {
        if (!object_attr_islocal(x, name)) {
            t_dictionary *flags = style_record_local::made(&table->flags);
            if (flags) {
                // An entry with bit 0 clear may exist, so it is removed before the new one is
                // appended.
                dictionary_deleteentry(flags, name);
                dictionary_appendlong(flags, name, 1);
            }
        }
    } else if (table->flags) {
        // No entry reads as 0 in object_attr_islocal, so removing it is enough.
        dictionary_deleteentry(table->flags, name);
    }
}

void object_attr_setinherited(t_object *x, t_symbol *name, int32_t inherited,
                              int32_t notify) noexcept
{
    if (!x || !name) return;
    // The argument is turned round: inherited 1 becomes flag 0, which clears the local mark.
    object_attr_markinherited(x, name, inherited ? 0 : 1);
    if (notify) object_notify(x, gensym("attr_modified"), object_attr_get(x, name));
}

int32_t object_attr_getinherited(t_object *x, t_symbol *name) noexcept
{
    // Without a table, and without a "defaultattr" answer, this gives 1.
    return object_attr_islocal(x, name) ? 0 : 1;
}

t_zol_err inheritab_storefill(t_object *x, t_symbol *name, t_dictionary *d,
                              int32_t clone) noexcept
{
    t_inheritab *table = style_record_local::table_of(x);
    if (!table || !name || !d) return ZOL_ERR_INVALID_PTR;
    t_dictionary *fills = style_record_local::made(&table->fills);
    // With clone set the caller keeps d; otherwise d itself passes to fills on success. The copy
    // is made before the old entry goes, so a cloned d may be the fill already held.
    t_dictionary *kept = clone ? dictionary_clone(d) : d;
    if (!fills || !kept) return ZOL_ERR_OUT_OF_MEMORY;
    dictionary_deleteentry(fills, name);
    return dictionary_appenddictionary(fills, name, reinterpret_cast<t_object *>(kept));
}

t_dictionary *inheritab_findfill(t_object *x, t_symbol *name) noexcept
{
    // The result is borrowed from the table and lasts until the entry is replaced or the object is
    // freed.
    t_inheritab *table = style_record_local::table_of(x);
    t_object *fill = nullptr;
    if (!table || !table->fills || !name ||
        dictionary_getdictionary(table->fills, name, &fill) != ZOL_ERR_NONE)
        return nullptr;
    return reinterpret_cast<t_dictionary *>(fill);
}

t_zol_err inheritab_getfill(t_object *x, t_symbol *name, int32_t *count, t_atom **atoms) noexcept
{
    if (!count || !atoms) return ZOL_ERR_INVALID_PTR;
    t_dictionary *fill = inheritab_findfill(x, name);
    if (!fill) {
        post("no fill dictionary\n");
        return ZOL_ERR_GENERIC;
    }
    // A count of 4 with a buffer means the caller wants a plain colour, so the fill's "color"
    // atoms are copied. Other callers get the dictionary as one object atom, still owned by the
    // table.
    if (*count == 4 && *atoms)
        return dictionary_copyatoms(reinterpret_cast<t_dictionary *>(fill), gensym("color"),
                                    count, atoms);
    t_atom one;
    atom_setobj(&one, fill);
    return atom_copytooutarray(1, &one, count, atoms);
}
