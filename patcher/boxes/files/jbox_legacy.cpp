// SPDX-License-Identifier: GPL-3.0-or-later
/* Defaults older files relied on without writing them: a box class names them in its
   "legacydefaults" table (attribute name -> entry key) and gives each such attribute its old
   value as "legacydefault". They are added to a box's creation dictionary only while a file
   without the modern mark is being loaded, and only when the entry already holds one of those
   attributes (or the caller forces it). Main thread. */
#include "zol_jbox.h"

#include "kernel/object/classes/class_internal.h"
#include "kernel/object/objects/object_dictionary_internal.h"
#include "zol_attr.h"
#include "zol_dictionary.h"
#include "zol_hashtab.h"
#include "zol_sysmem.h"

namespace {

// The dictionary of the file being loaded, bound while the loader reads it; null otherwise.
t_dictionary *file_being_loaded()
{
    static t_symbol *const binding = gensym("#PD");  // asked by every box made
    return reinterpret_cast<t_dictionary *>(binding->s_thing);
}

bool modern(t_dictionary *file)
{
    static t_symbol *const appversion = gensym("appversion");
    static t_symbol *const modernui = gensym("modernui");
    // The restore under way read it once for all its boxes.
    int32_t legacy = 0;
    if (object_dictionary_notedlegacy(file, &legacy)) return legacy == 0;
    t_object *version = nullptr;
    t_atom_long on = 0;
    return dictionary_getdictionary(file, appversion, &version) == ZOL_ERR_NONE && version &&
           dictionary_getlong(reinterpret_cast<t_dictionary *>(version), modernui, &on) ==
               ZOL_ERR_NONE &&
           on != 0;
}

bool holds_legacy_key(t_jbox *b, t_dictionary *d)
{
    t_symbol **keys = nullptr;
    int32_t count = 0;
    if (dictionary_getkeys_ordered(d, &count, &keys) != ZOL_ERR_NONE || !keys) return false;
    bool found = false;
    t_symbol *legacydefault = gensym("legacydefault");
    for (int32_t i = 0; i < count && !found; ++i) {
        t_object *attribute = object_attr_get(b, keys[i]);
        found = attribute && object_attr_get(attribute, legacydefault) &&
                object_attr_attr_getlong(b, keys[i], gensym("legacyexception")) == 0;
    }
    dictionary_freekeys(d, count, keys);
    return found;
}

}  // namespace

void jbox_processlegacydefaults(t_jbox *b, t_dictionary *d, int32_t flags) noexcept
{
    t_dictionary *file = file_being_loaded();
    if (!b || !d || !file) return;
    // A modern file noted by the restore under way needs no table: told without a look-up.
    int32_t legacy = 0;
    if (object_dictionary_notedlegacy(file, &legacy) && legacy == 0) return;
    // Without a table there is nothing to add: asked before the file's mark, which costs two
    // dictionary reads, and before the walk of the keys.
    static t_symbol *const legacydefaults = gensym("legacydefaults");
    t_class *c = object_class(b);
    auto *table = c ? static_cast<t_hashtab *>(class_extra_lookup(c, legacydefaults)) : nullptr;
    if (!table || modern(file)) return;
    if (!holds_legacy_key(b, d) && !(flags & 1)) return;
    t_atom_long count = 0;
    t_symbol **names = nullptr;
    if (hashtab_getkeys(table, &count, &names) != ZOL_ERR_NONE || !names) return;
    for (t_atom_long i = 0; i < count; ++i) {
        t_symbol *key = nullptr;
        if (hashtab_lookupsym(table, names[i], &key) != ZOL_ERR_NONE || !key) continue;
        if (dictionary_hasentry(d, names[i])) continue;
        int32_t ac = 0;
        t_atom *av = nullptr;
        if (object_attr_attr_getvalueof(b, names[i], gensym("legacydefault"), &ac, &av) ==
                ZOL_ERR_NONE &&
            ac > 0)
            dictionary_appendatoms(d, key, ac, av);
        sysmem_freeptr(av);
    }
    sysmem_freeptr(names);
}
