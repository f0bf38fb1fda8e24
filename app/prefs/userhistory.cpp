// SPDX-License-Identifier: GPL-3.0-or-later
/* User histories. The file holds one array per history, most recent entry first; dates are
   given again from the array's order when it is read, so a damaged date in the file cannot
   upset the ranking. Entries are small objects owned by their history; a search copies
   pointers to them. Histories are loaded on first use and written at quit once loaded. */
#include "app/prefs/userhistory_internal.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "app/prefs/preferences_internal.h"
#include "app/prefs/prefsfile_internal.h"
#include "kernel/object/classes/method_cast.h"
#include "zol_dictionary.h"
#include "zol_sysmem.h"

namespace {

const char *const history_file = "userhistory.zolpref";

struct History {
    std::vector<t_historyentry *> entries;  // most recent first, owned
    // Grows by one for each entry added, so a new entry's date is above every date already in its
    // history.
    t_atom_long counter = 0;                 // the last date given
};

t_class *entry_class = nullptr;
bool loaded = false;
std::unordered_map<t_symbol *, History> histories;
std::vector<t_symbol *> history_order;  // names in the order they were first made

// Null when the object cannot be allocated. A null kind or othertext becomes the empty symbol, so
// later code can read either one's name without a null check; text is stored as given.
t_historyentry *entry_new(t_symbol *text, t_symbol *kind, t_symbol *othertext,
                          t_atom_long date)
{
    auto *entry = static_cast<t_historyentry *>(object_alloc(entry_class));
    if (!entry) return nullptr;
    entry->text = text;
    entry->kind = kind ? kind : gensym("");
    entry->othertext = othertext ? othertext : gensym("");
    entry->date = date;
    return entry;
}

// Makes the history on first use and records its name in history_order at the same moment, which
// keeps the map and the order list in step. The reference stays valid when other histories are
// added, since unordered_map does not move its elements.
History &history_named(t_symbol *name)
{
    auto found = histories.find(name);
    if (found != histories.end()) return found->second;
    history_order.push_back(name);
    return histories[name];
}

t_symbol *symbol_member(t_dictionary *entry, const char *key)
{
    t_symbol *value = nullptr;
    if (dictionary_getsym(entry, gensym(key), &value) == ZOL_ERR_NONE && value) return value;
    return gensym("");
}

// Dates count down from the array's length: three items get 3, 2 and 1, and the next entry added
// gets 4. A skipped item leaves a gap in the dates but does not disturb their order. A key whose
// value is not an atom array, or is an empty one, makes no history.
void load_history(t_dictionary *file, t_symbol *name)
{
    int32_t count = 0;
    t_atom *items = nullptr;
    if (!dictionary_entryisatomarray(file, name) ||
        dictionary_getatoms(file, name, &count, &items) != ZOL_ERR_NONE || count < 1)
        return;
    History &history = history_named(name);
    for (int32_t i = 0; i < count; ++i) {
        auto *element = static_cast<t_object *>(atom_getobj(&items[i]));
        // The class is checked before the cast below, because the array comes from a file and may
        // hold other things than dictionaries.
        if (!element || !object_classname_compare(element, gensym("dictionary"))) continue;
        auto *d = reinterpret_cast<t_dictionary *>(element);
        if (t_historyentry *entry = entry_new(symbol_member(d, "text"), symbol_member(d, "kind"),
                                              symbol_member(d, "othertext"), count - i))
            history.entries.push_back(entry);
    }
    history.counter = count;
}

void load()
{
    if (loaded) return;
    // Set before the file is read, so a failed read leaves the histories empty and is not tried
    // again until userhistory_forget.
    loaded = true;
    // The class is registered once and survives userhistory_forget, so a second load reuses it.
    if (!entry_class) {
        t_class *c = class_new("historyentry", nullptr, nullptr, sizeof(t_historyentry), nullptr,
                               ZOL_ARG_CANT, 0);
        if (c) class_register(gensym("nobox"), c);
        entry_class = c;
    }
    int16_t folder = 0;
    if (preferences_path("", 1, &folder) != 0) return;
    t_dictionary *file = nullptr;
    if (dictionary_read(history_file, folder, &file) != ZOL_ERR_NONE || !file) {
        prefsfile_keepunreadable(history_file, folder);
        return;
    }
    int32_t count = 0;
    t_symbol **keys = nullptr;
    if (dictionary_getkeys_ordered(file, &count, &keys) == ZOL_ERR_NONE) {
        for (int32_t i = 0; i < count; ++i) load_history(file, keys[i]);
        dictionary_freekeys(file, count, keys);
    }
    object_free(file);
}

t_dictionary *entry_dictionary(const t_historyentry *entry)
{
    t_dictionary *d = dictionary_new();
    if (!d) return nullptr;
    dictionary_appendsym(d, gensym("kind"), entry->kind);
    // An empty othertext is left out of the file; symbol_member gives the empty symbol back for
    // the absent key.
    if (entry->othertext && *entry->othertext->s_name)
        dictionary_appendsym(d, gensym("othertext"), entry->othertext);
    dictionary_appendlong(d, gensym("date"), entry->date);
    dictionary_appendsym(d, gensym("text"), entry->text);
    return d;
}

void append_history(t_dictionary *file, t_symbol *name, const History &history)
{
    std::vector<t_atom> items;
    items.reserve(history.entries.size());
    for (const t_historyentry *entry : history.entries) {
        t_atom a;
        atom_setobj(&a, entry_dictionary(entry));
        if (atom_getobj(&a)) items.push_back(a);
    }
    // The array owns the entry dictionaries from here on.
    if (dictionary_appendatoms(file, name, static_cast<int32_t>(items.size()), items.data()) !=
        ZOL_ERR_NONE) {
        // The array was not taken over, so the entry dictionaries still belong to this function.
        for (t_atom &a : items) object_free(atom_getobj(&a));
    }
}

}  // namespace

// Adding a known text moves it to the front with a new date. With B (2) and A (1) stored, adding A
// frees the old A and gives A (3), B (2). A pointer to the old entry from an earlier
// userhistory_find is then no longer valid.
void userhistory_add(t_symbol *history, t_symbol *text, t_symbol *kind,
                     t_symbol *othertext) noexcept
{
    if (!history || !text) return;
    try {
        load();
        History &list = history_named(history);
        // Comparing pointers is enough: equal texts share one symbol.
        auto same = std::find_if(list.entries.begin(), list.entries.end(),
                                 [text](const t_historyentry *e) { return e->text == text; });
        if (same != list.entries.end()) {
            object_free(*same);
            list.entries.erase(same);
        }
        t_historyentry *entry = entry_new(text, kind, othertext, list.counter + 1);
        if (!entry) return;
        list.entries.insert(list.entries.begin(), entry);
        ++list.counter;
    } catch (...) {
        // Out of memory: the entry is not remembered.
    }
}

// Matches are case-sensitive substrings, most recent first, and the empty pattern matches every
// entry. The caller frees the array with sysmem_freeptr but not the entries, which stay owned by
// the history. For an unknown history, count and entries keep what the caller put in them.
void userhistory_find(t_symbol *history, const char *pattern, t_atom_long *count,
                      t_historyentry ***entries) noexcept
{
    if (!count || !entries) return;
    try {
        load();
    } catch (...) {
        return;
    }
    auto list = histories.find(history);
    if (list == histories.end()) return;
    *count = 0;
    *entries = nullptr;
    const std::vector<t_historyentry *> &all = list->second.entries;
    if (all.empty() || !pattern) return;
    // Sized for the whole history, so the loop below needs no bounds check.
    auto *found = reinterpret_cast<t_historyentry **>(
        sysmem_newptr(static_cast<t_ptr_size>(all.size()) * sizeof(t_historyentry *)));
    if (!found) return;
    t_atom_long n = 0;
    for (t_historyentry *entry : all) {
        if (std::strstr(entry->text->s_name, pattern)) found[n++] = entry;
    }
    if (n == 0) {
        sysmem_freeptr(found);
        return;
    }
    *count = n;
    *entries = found;
}

void userhistory_write(void) noexcept
{
    // With no history in memory the existing file is left as it is.
    if (histories.empty()) return;
    t_dictionary *file = dictionary_new();
    if (!file) return;
    try {
        for (t_symbol *name : history_order) append_history(file, name, histories[name]);
    } catch (...) {
        // Out of memory: the histories written so far.
    }
    preferences_writedictionary(file, history_file);
    object_free(file);
}

// Entries are freed first because the vectors hold plain pointers. The next use reads the file
// again, so additions not yet written are lost.
void userhistory_forget(void) noexcept
{
    for (auto &[name, history] : histories) {
        for (t_historyentry *entry : history.entries) object_free(entry);
    }
    histories.clear();
    history_order.clear();
    loaded = false;
}
