// SPDX-License-Identifier: GPL-3.0-or-later
/* Styles a document brings, by name. A saved style ("savedstyle", nobox) owns a dictionary of
   its values, never holding "name": the name is the key it is registered under. Each patcher
   keeps its styles in a hash table in its own table, made on first registration; freeing the
   patcher frees the table, which frees its styles. Two styles of one name are the same when their values write the same
   JSON text. Main thread. */
#include "zol_style.h"

#include <cstdio>
#include <string>

#include "kernel/object/classes/method_cast.h"
#include "patcher/document/jpatcher_services.h"
#include "zol_hashtab.h"
#include "zol_json.h"
#include "zol_sysmem.h"

namespace {

struct t_savedstyle {
    t_object ob;
    t_dictionary *values;
};

t_class *savedstyle_class = nullptr;

t_symbol *table_key()
{
    static t_symbol *const key = gensym("##patcherstyles##");
    return key;
}

void savedstyle_free(t_savedstyle *x) noexcept
{
    if (x->values) object_free(x->values);
}

// Keys already in d (its "name") stay: the writer puts the name first.
void *style_appendtodictionary(t_savedstyle *x, t_dictionary *d) noexcept
{
    if (d && x->values) dictionary_copyunique(d, x->values);
    return nullptr;
}

t_class *class_get()
{
    if (savedstyle_class) return savedstyle_class;
    t_class *c = class_new("savedstyle", nullptr, as_method(savedstyle_free), sizeof(t_savedstyle),
                           nullptr, ZOL_ARG_CANT, 0);
    if (!c) return nullptr;
    class_addcodemethod(c, as_method(style_appendtodictionary), "appendtodictionary");
    if (class_register(gensym("nobox"), c) == ZOL_ERR_NONE) savedstyle_class = c;
    return savedstyle_class;
}

// A style holding a copy of d without its "name".
t_savedstyle *savedstyle_new(t_dictionary *d)
{
    t_class *c = class_get();
    auto *x = c ? static_cast<t_savedstyle *>(object_alloc(c)) : nullptr;
    if (!x) return nullptr;
    x->values = dictionary_clone(d);
    if (!x->values) {
        object_free(x);
        return nullptr;
    }
    dictionary_deleteentry(x->values, gensym("name"));
    return x;
}

t_hashtab *styles_of(t_object *patcher, bool make)
{
    t_object *table = nullptr;
    if (object_obex_lookup(patcher, table_key(), &table) == ZOL_ERR_NONE && table)
        return reinterpret_cast<t_hashtab *>(table);
    if (!make) return nullptr;
    t_hashtab *made = hashtab_new(0);
    if (!made) return nullptr;
    if (object_obex_store(patcher, table_key(), reinterpret_cast<t_object *>(made)) !=
        ZOL_ERR_NONE) {
        object_free(made);
        return nullptr;
    }
    return made;
}

// The JSON text of a dictionary's values without "name".
std::string content_of(t_dictionary *d)
{
    t_dictionary *copy = dictionary_clone(d);
    if (!copy) return {};
    dictionary_deleteentry(copy, gensym("name"));
    std::string text;
    if (t_jsonwriter *writer = jsonwriter_new()) {
        object_method(writer, gensym("writedictionary"), copy);
        t_handle out = nullptr;
        object_method(writer, gensym("getoutput"), &out);
        if (out && *out) text = *out;
        object_free(writer);
    }
    object_free(copy);
    return text;
}

t_savedstyle *registered(t_hashtab *table, t_symbol *name)
{
    t_object *known = nullptr;
    if (!table || hashtab_lookup(table, name, &known) != ZOL_ERR_NONE) return nullptr;
    return reinterpret_cast<t_savedstyle *>(known);
}

namespace style_registry_local {
bool store(t_hashtab *table, t_symbol *name, t_dictionary *d)
{
    t_savedstyle *style = savedstyle_new(d);
    if (!style) return false;
    if (hashtab_store(table, name, &style->ob) == ZOL_ERR_NONE) return true;
    object_free(style);
    return false;
}
}  // namespace style_registry_local

}  // namespace

int32_t style_register(t_object *patcher, t_dictionary *d) noexcept
{
    if (!d || !jpatcher_is(patcher)) return -1;
    t_symbol *name = nullptr;
    if (dictionary_getsym(d, gensym("name"), &name) != ZOL_ERR_NONE || !name) name = gensym("");
    t_hashtab *table = styles_of(patcher, true);
    if (!table) return -1;
    t_savedstyle *known = registered(table, name);
    if (!known) return style_registry_local::store(table, name, d) ? 0 : -1;
    try {
        return content_of(known->values) == content_of(d) ? 0 : 1;
    } catch (...) {
        return -1;
    }
}

t_symbol *style_register_renamed(t_object *patcher, t_symbol *name, t_dictionary *d) noexcept
{
    if (!name || !d || !jpatcher_is(patcher)) return nullptr;
    t_hashtab *table = styles_of(patcher, true);
    if (!table) return nullptr;
    try {
        const std::string wanted = content_of(d);
        for (int32_t n = 1; n < 100000; ++n) {
            char text[512];
            std::snprintf(text, sizeof text, "%s[%d]", name->s_name, n);
            t_symbol *candidate = gensym(text);
            t_savedstyle *known = registered(table, candidate);
            if (!known)
                return style_registry_local::store(table, candidate, d) ? candidate : nullptr;
            if (content_of(known->values) == wanted) return candidate;
        }
    } catch (...) {
        // out of memory: no new name
    }
    return nullptr;
}

t_object *style_lookup(t_object *patcher, t_symbol *name) noexcept
{
    if (!name || !jpatcher_is(patcher)) return nullptr;
    t_savedstyle *style = registered(styles_of(patcher, false), name);
    return style ? &style->ob : nullptr;
}
