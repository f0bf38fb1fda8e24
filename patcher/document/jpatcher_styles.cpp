// SPDX-License-Identifier: GPL-3.0-or-later
/* The styles a document brings with it ("styles"): each style dictionary is registered for the
   patcher under its "name", in a dictionary kept in the patcher's table. A style whose name is
   taken by a different style (a paste from another document) is registered under the first
   free name "name[1]", "name[2]" ..., and the boxes made by the same restore that use the old
   name are given the new one. Writing puts out one dictionary per style name the patcher's
   boxes use, in drawing order (hindmost box first), each led by its "name". Main thread. */
#include "patcher/document/jpatcher_internal.h"
#include "patcher/document/jpatcher_record.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "kernel/object/method_cast.h"
#include "patcher/boxes/jbox_internal.h"
#include "zol_atomarray.h"
#include "zol_attr.h"
#include "zol_json.h"
#include "zol_sysmem.h"

namespace {

t_symbol *table_key()
{
    static t_symbol *const key = gensym("##patcherstyles##");
    return key;
}

t_dictionary *styles_of(t_object *patcher, bool make)
{
    t_object *table = nullptr;
    if (object_obex_lookup(patcher, table_key(), &table) == ZOL_ERR_NONE && table)
        return reinterpret_cast<t_dictionary *>(table);
    if (!make) return nullptr;
    t_dictionary *made = dictionary_new();
    if (!made) return nullptr;
    if (object_obex_store(patcher, table_key(), reinterpret_cast<t_object *>(made)) !=
        ZOL_ERR_NONE) {
        object_free(made);
        return nullptr;
    }
    return made;
}

// The JSON text of a style without its "name", to tell two styles of one name apart.
std::string content_of(t_dictionary *style)
{
    t_dictionary *copy = dictionary_clone(style);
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

t_symbol *free_name(t_dictionary *table, t_symbol *name)
{
    for (int32_t n = 1; n < 100000; ++n) {
        char text[512];
        std::snprintf(text, sizeof text, "%s[%d]", name->s_name, n);
        t_symbol *candidate = gensym(text);
        if (!dictionary_hasentry(table, candidate)) return candidate;
    }
    return nullptr;
}

void store_style(t_dictionary *table, t_symbol *name, t_dictionary *style)
{
    t_dictionary *copy = dictionary_clone(style);
    if (!copy) return;
    dictionary_deleteentry(copy, gensym("name"));
    if (dictionary_appenddictionary(table, name, reinterpret_cast<t_object *>(copy)) !=
        ZOL_ERR_NONE)
        object_free(copy);
}

}  // namespace

t_dictionary *jpatcher_styles_fromdictionary(t_object *patcher, t_dictionary *p) noexcept
{
    if (!jpatcher_is(patcher) || !p) return nullptr;
    t_dictionary *renames = nullptr;
    try {
        jpatcher_each_dictionary(p, "styles", [&](t_dictionary *style) {
            t_symbol *name = nullptr;
            if (dictionary_getsym(style, gensym("name"), &name) != ZOL_ERR_NONE || !name)
                name = gensym("");
            t_dictionary *table = styles_of(patcher, true);
            if (!table) return true;
            t_object *known = nullptr;
            if (dictionary_getdictionary(table, name, &known) != ZOL_ERR_NONE || !known) {
                store_style(table, name, style);
                return false;
            }
            if (content_of(reinterpret_cast<t_dictionary *>(known)) == content_of(style))
                return false;
            t_symbol *renamed = free_name(table, name);
            if (!renamed) return false;
            store_style(table, renamed, style);
            if (!renames) renames = dictionary_new();
            if (renames) dictionary_appendsym(renames, name, renamed);
            return false;
        });
    } catch (...) {
        // out of memory: the styles taken so far stay
    }
    return renames;
}

void jpatcher_styles_remapbox(t_object *box, t_dictionary *renames) noexcept
{
    if (!box || !renames) return;
    t_symbol *style = jbox_get_style(box);
    t_symbol *renamed = nullptr;
    if (*style->s_name && dictionary_getsym(renames, style, &renamed) == ZOL_ERR_NONE && renamed)
        jbox_set_style(box, renamed);
}

int32_t jpatcher_styles_register(t_object *patcher, t_dictionary *style) noexcept
{
    t_symbol *name = nullptr;
    if (!jpatcher_is(patcher) || !style ||
        dictionary_getsym(style, gensym("name"), &name) != ZOL_ERR_NONE || !name)
        return 0;
    t_dictionary *table = styles_of(patcher, true);
    if (!table) return 0;
    t_object *known = nullptr;
    if (dictionary_getdictionary(table, name, &known) != ZOL_ERR_NONE || !known) {
        store_style(table, name, style);
        return 0;
    }
    try {
        return content_of(reinterpret_cast<t_dictionary *>(known)) == content_of(style) ? 0 : 1;
    } catch (...) {
        return 0;
    }
}

t_symbol *jpatcher_styles_registerrenamed(t_object *patcher, t_symbol *name,
                                          t_dictionary *style) noexcept
{
    t_dictionary *table = jpatcher_is(patcher) && name && style ? styles_of(patcher, true)
                                                                 : nullptr;
    if (!table) return nullptr;
    try {
        // A copy registered for an earlier box is used again.
        std::string wanted = content_of(style);
        for (int32_t n = 1; n < 100000; ++n) {
            char text[512];
            std::snprintf(text, sizeof text, "%s[%d]", name->s_name, n);
            t_symbol *candidate = gensym(text);
            t_object *known = nullptr;
            if (dictionary_getdictionary(table, candidate, &known) != ZOL_ERR_NONE || !known) {
                store_style(table, candidate, style);
                return candidate;
            }
            if (content_of(reinterpret_cast<t_dictionary *>(known)) == wanted) return candidate;
        }
    } catch (...) {
        // out of memory: the box keeps its style
    }
    return nullptr;
}

void jpatcher_styles_todictionary(t_object *patcher, t_dictionary *p) noexcept
{
    t_jpatcher *x = jpatcher_record(patcher);
    if (!x || !p) return;
    try {
        std::vector<t_symbol *> names;
        jpatcher_list_each(x->boxlist, [&](t_object *box) {
            t_symbol *style = jbox_get_style(box);
            if (!*style->s_name) return false;
            for (t_symbol *seen : names)
                if (seen == style) return false;
            names.push_back(style);
            return false;
        });
        if (names.empty()) return;
        t_dictionary *table = styles_of(patcher, false);
        t_atomarray *array = atomarray_new(0, nullptr);
        if (!array) return;
        atomarray_flags(array, ZOL_ATOMARRAY_OWNS_OBJECTS);
        for (t_symbol *name : names) {
            t_dictionary *entry = dictionary_new();
            if (!entry) break;
            dictionary_appendsym(entry, gensym("name"), name);
            t_object *style = nullptr;
            if (table && dictionary_getdictionary(table, name, &style) == ZOL_ERR_NONE && style)
                dictionary_copyunique(entry, reinterpret_cast<t_dictionary *>(style));
            t_atom a;
            atom_setobj(&a, entry);
            if (atomarray_appendatom(array, &a) != ZOL_ERR_NONE) object_free(entry);
        }
        dictionary_appendatomarray(p, gensym("styles"), reinterpret_cast<t_object *>(array));
    } catch (...) {
        // out of memory: no styles written
    }
}
