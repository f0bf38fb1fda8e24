// SPDX-License-Identifier: GPL-3.0-or-later
/* The clue table: category -> name -> (headline, text), read from "zolclues.json" in the
   interfaces folder on first use and kept until quit. Main thread. */
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "app/shell/receiver/interfacesfolder.h"
#include "ui/windows/toolwindows/clue_internal.h"
#include "ui/windows/keys/interfacekeys_internal.h"
#include "zol_dictionary.h"
#include "zol_translation.h"

namespace {

struct Entry {
    std::string headline;
    std::string text;
};

using Category = std::map<t_symbol *, Entry>;

// Null until made; outlives every quit-time caller.
std::map<t_symbol *, Category> *table = nullptr;

std::map<t_symbol *, Category> &made()
{
    if (!table) table = new std::map<t_symbol *, Category>;
    return *table;
}

std::map<t_symbol *, Category> &loaded()
{
    if (!table) jclue_table_load(interface_findfolder());
    return made();
}

// A missing key is the empty text; a non-empty one (the headline only when translate_empty is
// off) goes through the translation table.
std::string key_text(t_dictionary *d, const char *key, bool translate_empty)
{
    t_symbol *s = interfacekey_symbol(d, key, nullptr);
    if (!s) return {};
    if (!s->s_name[0] && !translate_empty) return {};
    return symbol_tr(s)->s_name;
}

void read_category(t_dictionary *entry, std::map<t_symbol *, Category> &into)
{
    t_symbol *name = interfacekey_symbol(entry, "class", nullptr);
    if (!name || !name->s_name[0]) return;  // no category to file it under
    Category category;
    std::vector<t_atom> elements;
    interfacekey_atoms(entry, "elements", elements);
    for (const t_atom &a : elements) {
        t_dictionary *element = interfacekey_dictionary(&a);
        if (!element) continue;
        t_symbol *id = interfacekey_symbol(element, "id", nullptr);
        if (!id) continue;
        category[id] = Entry{key_text(element, "head", false), key_text(element, "text", true)};
    }
    into[name] = std::move(category);
}

}  // namespace

void jclue_table_load(int16_t folder) noexcept
{
    try {
        std::map<t_symbol *, Category> &into = made();
        into.clear();
        if (folder == 0) return;
        t_dictionary *root = nullptr;
        if (dictionary_read("zolclues.json", folder, &root) != ZOL_ERR_NONE || !root) return;
        std::vector<t_atom> clues;
        interfacekey_atoms(root, "clues", clues);
        for (const t_atom &a : clues)
            if (t_dictionary *entry = interfacekey_dictionary(&a)) read_category(entry, into);
        object_free(root);
    } catch (...) {
    }
}

void jclue_setclue(t_symbol *category, t_symbol *name, const char *headline,
                   const char *text) noexcept
{
    if (!category || !name) return;
    try {
        loaded()[category][name] = Entry{headline ? headline : "", text ? text : ""};
    } catch (...) {
    }
}

int32_t jclue_lookup(t_symbol *category, t_symbol *name, const char **headline,
                     const char **text) noexcept
{
    try {
        auto &all = loaded();
        auto found = all.find(category);
        if (found == all.end()) return 0;
        auto entry = found->second.find(name);
        if (entry == found->second.end()) return 0;
        if (headline) *headline = entry->second.headline.c_str();
        if (text) *text = entry->second.text.c_str();
        return 1;
    } catch (...) {
        return 0;
    }
}
