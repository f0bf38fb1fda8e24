// SPDX-License-Identifier: GPL-3.0-or-later
/* User histories. The file holds one array per history, most recent entry first; dates are
   given again from the array's order when it is read, so a damaged date in the file cannot
   upset the ranking. A run that records nothing does not write the file. */
#include "app/prefs/userhistory_internal.h"

#include <algorithm>
#include <cstring>
#include <map>

#include "app/prefs/prefsfile_internal.h"

namespace {

const char *const history_file = "userhistory.zolpref";

struct History {
    std::vector<UserHistoryEntry> entries;  // most recent first
    t_atom_long counter = 0;
};

bool loaded = false;
bool changed = false;
std::map<t_symbol *, History> histories;

t_symbol *symbol_member(t_dictionary *entry, const char *key)
{
    t_symbol *value = nullptr;
    if (dictionary_getsym(entry, gensym(key), &value) == ZOL_ERR_NONE && value) return value;
    const char *text = nullptr;  // the reader may keep strings as string objects
    if (dictionary_entryisstring(entry, gensym(key)) &&
        dictionary_getstring(entry, gensym(key), &text) == ZOL_ERR_NONE && text)
        return gensym(text);
    return gensym("");
}

void load_history(t_dictionary *file, t_symbol *name)
{
    int32_t count = 0;
    t_atom *items = nullptr;
    if (dictionary_getatoms(file, name, &count, &items) != ZOL_ERR_NONE || count < 1) return;
    History &history = histories[name];
    for (int32_t i = 0; i < count; ++i) {
        if (atom_gettype(&items[i]) != atomtype_obj) continue;
        auto *entry = static_cast<t_object *>(atom_getobj(&items[i]));
        if (!entry || !object_classname_compare(entry, gensym("dictionary"))) continue;
        auto *d = reinterpret_cast<t_dictionary *>(entry);
        history.entries.push_back({symbol_member(d, "text"), symbol_member(d, "kind"),
                                   symbol_member(d, "othertext"), count - i});
    }
    history.counter = count;
}

void load()
{
    if (loaded) return;
    loaded = true;
    t_dictionary *file = nullptr;
    if (preferences_readdictionary(history_file, &file) != ZOL_ERR_NONE) return;
    int32_t count = 0;
    t_symbol **keys = nullptr;
    if (dictionary_getkeys_ordered(file, &count, &keys) == ZOL_ERR_NONE) {
        for (int32_t i = 0; i < count; ++i) load_history(file, keys[i]);
        dictionary_freekeys(file, count, keys);
    }
    object_free(file);
}

t_dictionary *entry_dictionary(const UserHistoryEntry &entry)
{
    t_dictionary *d = dictionary_new();
    if (!d) return nullptr;
    dictionary_appendsym(d, gensym("kind"), entry.kind);
    if (entry.othertext && *entry.othertext->s_name)
        dictionary_appendsym(d, gensym("othertext"), entry.othertext);
    dictionary_appendlong(d, gensym("date"), entry.date);
    dictionary_appendsym(d, gensym("text"), entry.text);
    return d;
}

}  // namespace

void userhistory_add(t_symbol *history, t_symbol *text, t_symbol *kind,
                     t_symbol *othertext) noexcept
{
    if (!history || !text) return;
    try {
        load();
        History &list = histories[history];
        auto same = std::find_if(list.entries.begin(), list.entries.end(),
                                 [text](const UserHistoryEntry &e) { return e.text == text; });
        if (same != list.entries.end()) list.entries.erase(same);
        list.entries.insert(list.entries.begin(),
                            {text, kind ? kind : gensym(""), othertext ? othertext : gensym(""),
                             ++list.counter});
        changed = true;
    } catch (...) {
        // Out of memory: the entry is not remembered.
    }
}

std::vector<UserHistoryEntry> userhistory_find(t_symbol *history, const char *pattern)
{
    load();
    std::vector<UserHistoryEntry> found;
    auto list = histories.find(history);
    if (list == histories.end() || !pattern) return found;
    for (const UserHistoryEntry &entry : list->second.entries) {
        if (std::strstr(entry.text->s_name, pattern)) found.push_back(entry);
    }
    return found;
}

void userhistory_write(void) noexcept
{
    if (!changed || histories.empty()) return;
    t_dictionary *file = dictionary_new();
    if (!file) return;
    for (const auto &[name, history] : histories) {
        std::vector<t_atom> items;
        try {
            items.reserve(history.entries.size());
            for (const UserHistoryEntry &entry : history.entries) {
                t_atom a;
                atom_setobj(&a, entry_dictionary(entry));
                if (atom_getobj(&a)) items.push_back(a);
            }
        } catch (...) {
            for (t_atom &a : items) object_free(atom_getobj(&a));
            continue;
        }
        // The array owns the entry dictionaries from here on.
        if (dictionary_appendatoms(file, name, static_cast<int32_t>(items.size()), items.data()) !=
            ZOL_ERR_NONE) {
            for (t_atom &a : items) object_free(atom_getobj(&a));
        }
    }
    if (preferences_writedictionary(file, history_file) == ZOL_ERR_NONE) changed = false;
    object_free(file);
}

void userhistory_forget(void) noexcept
{
    histories.clear();
    loaded = false;
    changed = false;
}
