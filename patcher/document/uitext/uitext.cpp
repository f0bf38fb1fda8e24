// SPDX-License-Identifier: GPL-3.0-or-later
/* The interface text table: categories by symbol, each a table of key symbols to translated
   text symbols. */
#include "patcher/document/uitext/uitext.h"

#include "zol_atom.h"
#include "zol_dictionary.h"
#include "zol_hashtab.h"
#include "zol_path.h"
#include "zol_translation.h"

namespace {

t_hashtab *table = nullptr;  // null: no "interfaces" folder, so no texts at all

// A string entry's text; any other value, or none, counts as the empty text.
t_symbol *string_entry(t_dictionary *d, const char *key)
{
    const char *text = nullptr;
    dictionary_getstring(d, gensym(key), &text);
    return gensym(text ? text : "");
}

// A later entry of the same key replaces the earlier; one without "label" has no text.
void add_entry(t_hashtab *category, t_dictionary *entry)
{
    t_symbol *key = string_entry(entry, "id");
    if (!dictionary_hasentry(entry, gensym("label"))) {
        hashtab_chuckkey(category, key);
        return;
    }
    t_symbol *text = symbol_tr(string_entry(entry, "label"));
    hashtab_store(category, key, reinterpret_cast<t_object *>(text));
}

// The dictionaries among the atoms of d's array entry key, in order.
template <typename Each>
void for_each_dictionary(t_dictionary *d, const char *key, Each each)
{
    int32_t count = 0;
    t_atom *atoms = nullptr;
    if (!dictionary_entryisatomarray(d, gensym(key))) return;
    if (dictionary_getatoms(d, gensym(key), &count, &atoms) != ZOL_ERR_NONE) return;
    for (int32_t i = 0; i < count; ++i)
        if (atomisdictionary(atoms + i))
            each(static_cast<t_dictionary *>(atom_getobj(atoms + i)));
}

// Replaces (and frees) an earlier category of the same name. An item without "class" names
// no category, so it is skipped rather than let its entries land in another.
void add_category(t_dictionary *item)
{
    if (!dictionary_hasentry(item, gensym("class"))) return;
    t_hashtab *category = hashtab_new(0);
    hashtab_flags(category, ZOL_OBJ_FLAG_DATA);  // values are symbols: never freed
    for_each_dictionary(item, "elements", [category](t_dictionary *entry) {
        if (dictionary_hasentry(entry, gensym("id"))) add_entry(category, entry);
    });
    hashtab_store(table, string_entry(item, "class"), reinterpret_cast<t_object *>(category));
}

}  // namespace

void uitext_load(int16_t folder) noexcept
{
    if (table) object_free(table);
    table = nullptr;
    if (!folder) return;
    table = hashtab_new(0);
    t_dictionary *file = nullptr;
    if (dictionary_read("zolelements.json", folder, &file) != ZOL_ERR_NONE || !file) return;
    for_each_dictionary(file, "zolelements", add_category);
    object_free(file);
}

void uitext_init(void) noexcept
{
    int16_t folder = 0;
    uitext_load(path_sysnameinpath("interfaces", &folder) == 0 ? folder : 0);
}

t_zol_err uitext_lookup(t_symbol *category, t_symbol *key, const char **text) noexcept
{
    t_object *found = nullptr;
    if (table && category && key && hashtab_lookup(table, category, &found) == ZOL_ERR_NONE &&
        found) {
        t_object *value = nullptr;
        if (hashtab_lookup(reinterpret_cast<t_hashtab *>(found), key, &value) == ZOL_ERR_NONE &&
            value) {
            if (text) *text = reinterpret_cast<t_symbol *>(value)->s_name;
            return ZOL_ERR_NONE;
        }
    }
    if (text) *text = key ? key->s_name : nullptr;
    return ZOL_ERR_GENERIC;
}
