// SPDX-License-Identifier: GPL-3.0-or-later
/* Finding, filing, walking and removing a project's items. Items are stored as object atoms
   marked as plain data, so no dictionary ever frees or messages one: projectitem_free does. A
   walk reads a category's entries first and, once a visitor has taken another entry out, looks
   each remaining key up again, so a visitor may remove items. One index counts, per name
   folded to lower case, the names of each category that fold to it: a lookup by name asks it
   once and visits only the categories that can answer, and walks a category's keys only when
   an exact look-up there misses. Every entry put in or taken out of a dictionary goes through
   this file, which keeps the index true. */
#include "browser/projects/projectcontents_internal.h"

#include <new>
#include <unordered_map>
#include <vector>

#include "zol_atom.h"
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

// The folded index packs, per folded name, six counts of 10 bits: how many names of each
// category fold to it. A count that reaches its top stays there (it only means "look").
constexpr int count_bits = 10;
constexpr t_atom_long count_top = (1 << count_bits) - 1;

t_atom_long count_of(t_atom_long packed, t_atom_long index)
{
    return (packed >> (count_bits * index)) & count_top;
}

}  // namespace

// A kernel hash table has a fixed slot count; a project may hold tens of thousands of names.
struct projectfolded {
    std::unordered_map<t_symbol *, t_atom_long> counts;
    bool unknown = false;  // a store failed: every category may hold any name
};

namespace {

// Counts a name in or out of the folded index of its category.
void count_name(t_project *x, const t_categoryref *category, t_symbol *name, t_atom_long delta)
{
    const t_atom_long index = category_index(category);
    if (index < 0) return;
    if (!x->folded) x->folded = new (std::nothrow) projectfolded;
    if (!x->folded) return;
    try {
        auto &counts = x->folded->counts;
        t_symbol *key = folded_name(name->s_name);
        t_atom_long &packed = counts[key];
        const t_atom_long count = count_of(packed, index);
        if (count == count_top) return;
        const t_atom_long next = count + delta < 0 ? 0 : count + delta;
        packed += (next - count) << (count_bits * index);
        if (!packed) counts.erase(key);
    } catch (...) {
        // Without room the index can no longer tell: look in every category from now on.
        x->folded->counts.clear();
        x->folded->unknown = true;
    }
}

// The packed counts of the categories holding a name that folds to folded (0: none).
t_atom_long holders(t_project *x, t_symbol *folded)
{
    if (!x->folded) return 0;
    if (x->folded->unknown) return -1;  // every count set
    const auto found = x->folded->counts.find(folded);
    return found == x->folded->counts.end() ? 0 : found->second;
}

// Takes the entry out of the category's dictionary (the item stays alive).
void take_out(t_project *x, const t_categoryref *category, t_dictionary *d, t_symbol *key)
{
    if (dictionary_chuckentry(d, key) != ZOL_ERR_NONE) return;
    count_name(x, category, key, -1);
    ++x->removals;
}

// A category's entries in key order, read in one pass under the dictionary's lock.
struct Entries {
    struct Pair {
        t_symbol *key;
        t_projectitem *item;
    };
    std::vector<Pair> pairs;
    bool read(t_dictionary *d)
    {
        try {
            pairs.reserve(static_cast<size_t>(dictionary_getentrycount(d)));
        } catch (...) {
            return false;
        }
        return dictionary_funall(d, reinterpret_cast<method>(add), this) == ZOL_ERR_NONE;
    }
    static void add(t_dictionary_entry *entry, Entries *self)
    {
        t_atom value;
        dictionary_entry_getvalue(entry, &value);
        if (atom_gettype(&value) != atomtype_obj) return;
        try {
            self->pairs.push_back({dictionary_entry_getkey(entry),
                                   static_cast<t_projectitem *>(atom_getobj(&value))});
        } catch (...) {
            // reserved above: cannot grow past the count read
        }
    }
};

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

namespace {

// The exact name, then, when asked, the first key equal to it ignoring case.
t_projectitem *find_in(t_project *x, const t_categoryref *category, t_symbol *name,
                       bool ignorecase)
{
    t_dictionary *d = project_getcategorydictionary(x, category);
    if (!d) return nullptr;
    if (t_projectitem *exact = stored(d, name)) return exact;
    if (!ignorecase) return nullptr;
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

}  // namespace

t_projectitem *project_finditem(t_project *x, const t_categoryref *category, t_symbol *name,
                                int32_t ignorecase) noexcept
{
    if (!x || !name) return nullptr;
    if (ignorecase) {
        const t_atom_long index = category_index(category);
        const bool may_hold = index < 0 || count_of(holders(x, folded_name(name->s_name)), index);
        return find_in(x, category, name, may_hold);
    }
    return find_in(x, category, name, false);
}

int32_t project_finditembyname(t_project *x, const char *name, t_projectitem **item) noexcept
{
    if (item) *item = nullptr;
    if (!x || !name) return 1;
    t_symbol *key = gensym(name);
    // An exact match folds to the same name too, so only the categories the index names can
    // hold either kind of match, and the first of them that still does answers.
    const t_atom_long packed = holders(x, folded_name(name));
    for (t_atom_long i = 0; i < ZOL_PROJECT_CATEGORY_COUNT && packed; ++i) {
        if (!count_of(packed, i)) continue;
        if (t_projectitem *found = find_in(x, project_categoryat(i), key, true)) {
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
        Entries entries;
        if (!entries.read(d)) continue;
        // The pairs read stay true until a visitor takes another entry out; from then on each
        // key is looked up again, since its item may be gone.
        bool stale = false;
        int32_t answer = 0;
        for (size_t k = entries.pairs.size(); k-- > 0 && answer != 2;) {
            t_symbol *key = entries.pairs[k].key;
            t_projectitem *item = stale ? stored(d, key) : entries.pairs[k].item;
            if (!item) continue;
            const t_atom_long before = x->removals;
            answer = visitor(x, item, category, data);
            if (x->removals != before) stale = true;
            if (answer == 1) {
                take_out(x, category, d, key);
                projectitem_free(x, item);
            }
        }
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
    delete x->folded;
    x->folded = nullptr;
}
