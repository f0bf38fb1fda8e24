// SPDX-License-Identifier: GPL-3.0-or-later
/* A patcher's own view of class prototypes. A patcher that carries its own object defaults
   (its obex entry "defaults") answers, for each class, an overridden prototype that its
   defaults object makes once; the answers are kept in the obex table "overriddenprototypes"
   under the class name and go with the patcher. Also the hand-over of an obex prototype to
   the next patcher made. Main thread. */
#include "patcher/document/jpatcher_record.h"

#include "kernel/data/containers/hashtab_internal.h"
#include "kernel/object/objects/liveobject.h"
#include "kernel/object/classes/method_cast.h"
#include "kernel/object/objects/obex_internal.h"
#include "zol_dictionary.h"
#include "zol_hashtab.h"
#include "zol_patcher.h"

namespace {

struct PrototypesNames {
    t_symbol *defaults = gensym("defaults");
    t_symbol *overridden = gensym("overriddenprototypes");
    t_symbol *create = gensym("createoverriddenprototype");
    t_symbol *patcher = gensym("#P");
    t_symbol *dictionary = gensym("dictionary");
    t_symbol *next = gensym("##nextobexprototype##");
};

const PrototypesNames &prototypes_names()
{
    static const PrototypesNames made;
    return made;
}

t_hashtab *overridden_table(t_jpatcher *x)
{
    t_object *found = nullptr;
    if (object_obex_lookup(&x->ob, prototypes_names().overridden, &found) == ZOL_ERR_NONE && found)
        return reinterpret_cast<t_hashtab *>(found);
    t_hashtab *made = hashtab_new(0);
    if (made && object_obex_store(&x->ob, prototypes_names().overridden,
                                  reinterpret_cast<t_object *>(made)) != ZOL_ERR_NONE) {
        object_free(made);
        return nullptr;
    }
    return made;
}

void *patcher_getoverriddenprototype(t_jpatcher *x, t_class *c) noexcept
{
    if (!c) return nullptr;
    const PrototypesNames &k = prototypes_names();
    // Most patchers carry no defaults of their own: while the table that lacked them is
    // unchanged (its edition moves with every store), the answer stands without a look-up.
    // Read first, so a store during the look-up is seen next time.
    const uint64_t edition = hashtab_edition(obex_find(&x->ob));
    if (edition != 0 && edition == x->nodefaults_edition) return nullptr;
    t_object *defaults = nullptr;
    if (object_obex_lookup(&x->ob, k.defaults, &defaults) != ZOL_ERR_NONE || !defaults) {
        x->nodefaults_edition = edition;
        return nullptr;
    }
    if (!liveobject_check(defaults)) return nullptr;
    t_hashtab *table = overridden_table(x);
    if (!table) return nullptr;
    t_symbol *classname = class_nameget(c);
    t_object *kept = nullptr;
    if (hashtab_lookup(table, classname, &kept) == ZOL_ERR_NONE && kept) return kept;
    auto *made = static_cast<t_object *>(object_method(defaults, k.create, c));
    if (!made || !liveobject_check(made) || !object_classname_compare(made, k.dictionary))
        return nullptr;
    auto *prototype = reinterpret_cast<t_dictionary *>(made);
    dictionary_appendobject_flags(prototype, k.patcher, &x->ob, ZOL_DICTIONARY_FLAG_REF);
    if (hashtab_store(table, classname, made) != ZOL_ERR_NONE) {
        object_free(made);
        return nullptr;
    }
    return made;
}

}  // namespace

t_object *jpatcher_setnextobexprototype(t_object *x) noexcept
{
    t_symbol *next = prototypes_names().next;
    t_object *previous = next->s_thing;
    next->s_thing = x;
    return previous;
}

void jpatcher_prototypes_addmethods(t_class *c) noexcept
{
    class_addcodemethod(c, as_method(patcher_getoverriddenprototype), "getoverriddenprototype");
}
