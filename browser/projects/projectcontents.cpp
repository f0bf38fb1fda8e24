// SPDX-License-Identifier: GPL-3.0-or-later
/* Finding, filing, walking and removing a project's items. Items are stored as object atoms
   marked as plain data, so no dictionary ever frees or messages one: projectitem_free does. A
   walk takes its keys first and looks each up again, so a visitor may remove items. Beside
   each category's dictionary a count of its names folded to lower case says whether a lookup
   ignoring case can find anything there, so a miss costs a hash look-up rather than a walk
   over every key; every entry put in or taken out of a dictionary goes through this file. */
#include "browser/projects/projectcontents_internal.h"

#include "zol_path.h"
#include "zol_strutil.h"

namespace {

bool same_ignoring_case(const char *a, const char *b)
{
    for (; *a && *b; ++a, ++b) {
        unsigned char ca = static_cast<unsigned char>(*a), cb = static_cast<unsigned char>(*b);
        if (ca >= 'A' && ca <= 'Z') ca = static_cast<unsigned char>(ca + 32);
        if (cb >= 'A' && cb <= 'Z') cb = static_cast<unsigned char>(cb + 32);
        if (ca != cb) return false;
    }
    return *a == *b;
}

t_symbol *folded_name(const char *name)
{
    char lower[ZOL_PATH_MAX];
    size_t i = 0;
    for (; name[i] && i < ZOL_PATH_MAX - 1; ++i) {
        const char c = name[i];
        lower[i] = c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
    }
    lower[i] = '\0';
    return gensym(lower);
}

t_atom_long category_index(const t_categoryref *category)
{
    for (t_atom_long i = 0; i < ZOL_PROJECT_CATEGORY_COUNT; ++i) {
        if (project_categoryat(i) == category) return i;
    }
    return -1;
}

// Counts a name in or out of its category's folded index.
void count_name(t_project *x, const t_categoryref *category, t_symbol *name, t_atom_long delta)
{
    const t_atom_long index = category_index(category);
    if (index < 0) return;
    t_hashtab *&table = x->folded[index];
    if (!table) table = hashtab_new(0);
    if (!table) return;
    t_symbol *key = folded_name(name->s_name);
    t_atom_long count = 0;
    hashtab_lookuplong(table, key, &count);
    count += delta;
    if (count > 0) hashtab_storelong(table, key, count);
    else hashtab_chuckkey(table, key);
}

// False only when no name of the category equals name ignoring case.
bool may_hold_folded(t_project *x, const t_categoryref *category, t_symbol *name)
{
    const t_atom_long index = category_index(category);
    if (index < 0 || !x->folded[index]) return index < 0;
    t_atom_long count = 0;
    return hashtab_lookuplong(x->folded[index], folded_name(name->s_name), &count) ==
           ZOL_ERR_NONE;
}

// Takes the entry out of the category's dictionary (the item stays alive).
void take_out(t_project *x, const t_categoryref *category, t_dictionary *d, t_symbol *key)
{
    if (dictionary_chuckentry(d, key) == ZOL_ERR_NONE) count_name(x, category, key, -1);
}

t_projectitem *stored(t_dictionary *d, t_symbol *key)
{
    t_object *value = nullptr;
    if (!d || dictionary_getobject(d, key, &value) != ZOL_ERR_NONE) return nullptr;
    return reinterpret_cast<t_projectitem *>(value);
}

// Drops name from the item's parents; true when that left the table empty (and freed it).
bool lose_parent(t_projectitem *item, t_symbol *name)
{
    if (!item->parents) return false;
    hashtab_chuckkey(item->parents, name);
    if (hashtab_getsize(item->parents) > 0) return false;
    hashtab_chuck(item->parents);
    item->parents = nullptr;
    return true;
}

// Also removes an implicit item whose last parent this was.
int32_t drop_parent(t_project *, t_projectitem *each, t_categoryref *, void *data)
{
    auto *gone = static_cast<t_projectitem *>(data);
    if (each == gone) return 0;
    return lose_parent(each, gone->name) && !each->is_explicit ? 1 : 0;
}

int32_t forget_parent(t_project *, t_projectitem *each, t_categoryref *, void *data)
{
    lose_parent(each, static_cast<t_projectitem *>(data)->name);
    return 0;
}

int32_t remove_orphan(t_project *, t_projectitem *each, t_categoryref *, void *)
{
    return !each->is_explicit && !each->parents ? 1 : 0;
}

int32_t free_any(t_project *, t_projectitem *, t_categoryref *, void *)
{
    return 1;
}

}  // namespace

void project_initcategories(t_project *x) noexcept
{
    if (!x) return;
    if (!x->contents) x->contents = dictionary_new();
    if (!x->contents) return;
    for (t_atom_long i = 0; i < ZOL_PROJECT_CATEGORY_COUNT; ++i) {
        t_categoryref *c = project_categoryat(i);
        if (!c || dictionary_hasentry(x->contents, c->name)) continue;
        if (t_dictionary *items = dictionary_new())
            dictionary_appenddictionary(x->contents, c->name, reinterpret_cast<t_object *>(items));
    }
}

t_dictionary *project_getcategorydictionary(t_project *x, const t_categoryref *category) noexcept
{
    if (!x || !category || !x->contents) return nullptr;
    t_object *d = nullptr;
    if (dictionary_getdictionary(x->contents, category->name, &d) != ZOL_ERR_NONE || !d) {
        debug_printf("dictionary: bad catagory requested (%s)\n", category->name->s_name);
        return nullptr;
    }
    return reinterpret_cast<t_dictionary *>(d);
}

t_projectitem *project_finditem(t_project *x, const t_categoryref *category, t_symbol *name,
                                int32_t ignorecase) noexcept
{
    if (!name) return nullptr;
    t_dictionary *d = project_getcategorydictionary(x, category);
    if (!d) return nullptr;
    if (t_projectitem *exact = stored(d, name)) return exact;
    if (!ignorecase || !may_hold_folded(x, category, name)) return nullptr;
    int32_t count = 0;
    t_symbol **keys = nullptr;
    if (dictionary_getkeys_ordered(d, &count, &keys) != ZOL_ERR_NONE) return nullptr;
    t_projectitem *found = nullptr;
    for (int32_t i = 0; i < count && !found; ++i) {
        if (same_ignoring_case(keys[i]->s_name, name->s_name)) found = stored(d, keys[i]);
    }
    dictionary_freekeys(d, count, keys);
    return found;
}

int32_t project_finditembyname(t_project *x, const char *name, t_projectitem **item) noexcept
{
    if (item) *item = nullptr;
    if (!x || !name) return 1;
    t_symbol *key = gensym(name);
    for (t_atom_long i = 0; i < ZOL_PROJECT_CATEGORY_COUNT; ++i) {
        if (t_projectitem *found = project_finditem(x, project_categoryat(i), key, 1)) {
            if (item) *item = found;
            return 0;
        }
    }
    return 1;
}

int32_t project_iterate(t_project *x, t_project_visitor visitor, void *data) noexcept
{
    if (!x || !visitor) return 0;
    for (t_atom_long i = 0; i < ZOL_PROJECT_CATEGORY_COUNT; ++i) {
        t_categoryref *category = project_categoryat(i);
        t_dictionary *d = project_getcategorydictionary(x, category);
        if (!d) continue;
        int32_t count = 0;
        t_symbol **keys = nullptr;
        if (dictionary_getkeys_ordered(d, &count, &keys) != ZOL_ERR_NONE) continue;
        int32_t answer = 0;
        for (int32_t k = count - 1; k >= 0 && answer != 2; --k) {
            t_projectitem *item = stored(d, keys[k]);
            if (!item) continue;
            answer = visitor(x, item, category, data);
            if (answer == 1) {
                take_out(x, category, d, keys[k]);
                projectitem_free(x, item);
            }
        }
        dictionary_freekeys(d, count, keys);
        if (answer == 2) return -1;
    }
    return 0;
}

t_categoryref *project_categoryofitem(t_project *x, const t_projectitem *item) noexcept
{
    if (!x || !item) return nullptr;
    t_categoryref *likely = project_categoryforkind(item->kind ? item->kind->s_name : "file");
    if (stored(project_getcategorydictionary(x, likely), item->name) == item) return likely;
    for (t_atom_long i = 0; i < ZOL_PROJECT_CATEGORY_COUNT; ++i) {
        t_categoryref *c = project_categoryat(i);
        if (stored(project_getcategorydictionary(x, c), item->name) == item) return c;
    }
    return nullptr;
}

int32_t project_additem(t_project *x, t_projectitem *item) noexcept
{
    if (!x || !item) return -1;
    t_categoryref *category = project_categoryforkind(item->kind ? item->kind->s_name : "file");
    t_dictionary *d = project_getcategorydictionary(x, category);
    if (!d) return -1;
    char found[ZOL_PATH_MAX];
    t_projectiteminfo info = {};
    projectitem_getinfo(x, item, &info, found);
    // Stored under its name; an item already there is replaced, never freed by the dictionary.
    const bool counted = dictionary_hasentry(d, item->name);
    if (dictionary_appendobject_flags(d, item->name, reinterpret_cast<t_object *>(item),
                                      ZOL_DICTIONARY_FLAG_DATA) != ZOL_ERR_NONE)
        return -1;
    if (!counted) count_name(x, category, item->name, 1);
    projectitem_watch(x, item, info.path);
    object_notify(x, gensym("add"), &info);
    return 0;
}

void project_removeitem(t_project *x, t_projectitem *item, int32_t force) noexcept
{
    if (!x || !item) return;
    const bool taken = force || !item->parents;
    if (taken) {
        if (t_categoryref *category = project_categoryofitem(x, item))
            take_out(x, category, project_getcategorydictionary(x, category), item->name);
    } else {
        item->is_explicit = 0;  // patchers still use it
    }
    project_iterate(x, drop_parent, item);
    if (taken) projectitem_free(x, item);
}

void project_forgetitem(t_project *x, t_projectitem *item) noexcept
{
    if (!x || !item) return;
    project_iterate(x, forget_parent, item);
    project_iterate(x, remove_orphan, nullptr);
}

void project_freecontents(t_project *x) noexcept
{
    if (!x || !x->contents) return;
    project_iterate(x, free_any, nullptr);
    object_free(x->contents);
    x->contents = nullptr;
    for (t_hashtab *&table : x->folded) {
        if (table) hashtab_chuck(table);
        table = nullptr;
    }
}
