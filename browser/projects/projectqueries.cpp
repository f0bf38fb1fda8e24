// SPDX-License-Identifier: GPL-3.0-or-later
/* The category queries a project view reads the contents through, and the item messages of the
   class ("filewantsglobal", "setfilewantsglobal", "deleteitem"). All are callable from code
   only and answer a machine word. Atom arrays and the blocks of getimplicititemsforcategoryitem
   are kernel memory the caller frees. */
#include "browser/projects/projectcontents_internal.h"

#include "browser/projects/projectinterface_internal.h"
#include "kernel/object/classes/method_cast.h"
#include "zol_atom.h"
#include "zol_attr.h"
#include "zol_sysmem.h"

namespace {

// Packs counts, flags and error codes into the pointer-sized result; the caller reads the number
// back from the pointer's value and must not dereference it.
void *word(t_atom_long value)
{
    return reinterpret_cast<void *>(static_cast<t_ptr_int>(value));
}

// The items of a category in key order, as the queries see them.
struct Listing {
    t_dictionary *d = nullptr;
    int32_t count = 0;
    t_symbol **keys = nullptr;
    Listing(t_project *x, const t_categoryref *category)
    {
        d = project_getcategorydictionary(x, category);
        // A failed listing is reset to a count of 0, because the loops below trust count alone
        // before they index keys.
        if (d && dictionary_getkeys_ordered(d, &count, &keys) != ZOL_ERR_NONE) count = 0;
    }
    ~Listing()
    {
        // The key array goes with the listing on every return path, so an answer may keep the
        // symbols but not the array itself.
        if (d && keys) dictionary_freekeys(d, count, keys);
    }
    // Does no range check: i must lie in 0 to count - 1. The result can be null, which callers
    // test before reading the item.
    t_projectitem *at(int32_t i) const
    {
        t_object *value = nullptr;
        dictionary_getobject(d, keys[i], &value);
        return reinterpret_cast<t_projectitem *>(value);
    }
    // A copy would release the same key array twice.
    Listing(const Listing &) = delete;
    Listing &operator=(const Listing &) = delete;
};

t_atom *new_atoms(t_atom_long count)
{
    const auto size = sizeof(t_atom) * static_cast<size_t>(count);
    return reinterpret_cast<t_atom *>(sysmem_newptrclear(size));
}

void *getnumcategories(t_project *) noexcept
{
    return word(ZOL_PROJECT_CATEGORY_COUNT);
}

void *getcategoryreference(t_project *, t_ptr_int index) noexcept
{
    return project_categoryat(index);
}

void *getnumitemsforcategory(t_project *x, t_categoryref *category) noexcept
{
    t_dictionary *d = project_getcategorydictionary(x, category);
    return word(d ? dictionary_getentrycount(d) : 0);
}

void *getitemsforcategory(t_project *x, t_categoryref *category, t_atom_long *count,
                          t_atom **av) noexcept
{
    if (!count || !av) return word(ZOL_ERR_INVALID_PTR);
    *count = 0;
    *av = nullptr;
    Listing items(x, category);
    // An empty category is answered with ZOL_ERR_GENERIC, a count of 0 and no array to free.
    if (items.count == 0) return word(ZOL_ERR_GENERIC);
    *av = new_atoms(items.count);
    if (!*av) return word(ZOL_ERR_OUT_OF_MEMORY);
    for (int32_t i = 0; i < items.count; ++i) atom_setsym(*av + i, items.keys[i]);
    *count = items.count;
    return word(ZOL_ERR_NONE);
}

// The array has room for all items of the category, and the explicit ones are packed at its front:
// of 5 items with 2 explicit, count is 2 and the last 3 atoms stay zeroed. With none explicit the
// answer is still ZOL_ERR_NONE, with count 0 and an array to free.
void *getexplicititemsforcategory(t_project *x, t_categoryref *category, t_atom_long *count,
                                  t_atom **av) noexcept
{
    if (!count || !av) return word(ZOL_ERR_INVALID_PTR);
    *count = 0;
    *av = nullptr;
    Listing items(x, category);
    if (items.count == 0) return word(ZOL_ERR_GENERIC);
    *av = new_atoms(items.count);
    if (!*av) return word(ZOL_ERR_GENERIC);
    for (int32_t i = 0; i < items.count; ++i) {
        const t_projectitem *item = items.at(i);
        if (item && item->is_explicit) atom_setsym(*av + (*count)++, items.keys[i]);
    }
    return word(ZOL_ERR_NONE);
}

int32_t count_items(t_project *, t_projectitem *, t_categoryref *, void *data)
{
    ++*static_cast<t_atom_long *>(data);
    return 0;
}

// Visits in the order the answer lists them: categories in order, keys first to last.
void *getimplicititemsforcategoryitem(t_project *x, t_categoryref *category, t_symbol *name,
                                      t_atom_long *count, t_atom **av) noexcept
{
    if (!count || !av) return word(ZOL_ERR_INVALID_PTR);
    *count = 0;
    *av = nullptr;
    // Categories are compared by address, so the reference must be the very one
    // project_categoryat(0) returns; another category is refused.
    if (!category || category != project_categoryat(0) || !name) return word(ZOL_ERR_GENERIC);
    t_atom_long total = 0;
    // The count over the whole project is an upper bound for the answer, since an item contributes
    // at most one pair.
    project_iterate(x, count_items, &total);
    if (total == 0) return word(ZOL_ERR_GENERIC);
    t_atom *atoms = new_atoms(total);
    if (!atoms) return word(ZOL_ERR_OUT_OF_MEMORY);
    t_atom_long found = 0;
    for (t_atom_long c = 0; c < ZOL_PROJECT_CATEGORY_COUNT; ++c) {
        t_categoryref *each = project_categoryat(c);
        Listing items(x, each);
        // Stopping at total keeps the writes inside the array even if the listings hold more items
        // than were counted.
        for (int32_t i = 0; i < items.count && found < total; ++i) {
            const t_projectitem *item = items.at(i);
            t_object *parent = nullptr;
            // The item belongs to the answer when its parents table has an entry for name; the
            // value stored there is not used.
            if (!item || item->is_explicit || !item->parents ||
                hashtab_lookup(item->parents, name, &parent) != ZOL_ERR_NONE)
                continue;
            // A separate block of two pointers per item, category reference first and item name
            // second.
            auto **pair = reinterpret_cast<void **>(sysmem_newptr(2 * sizeof(void *)));
            if (!pair) continue;
            pair[0] = each;
            pair[1] = item->name;
            atom_setobj(atoms + found++, pair);
        }
    }
    // Without a match the array is freed here, and the outputs keep their 0 and null.
    if (found == 0) {
        sysmem_freeptr(atoms);
        return word(ZOL_ERR_GENERIC);
    }
    *count = found;
    *av = atoms;
    return word(ZOL_ERR_NONE);
}

// Each output may be null when not wanted. The names point into the symbols' own text, so the
// caller must not free or change them.
void *getitemincategory(t_project *x, t_categoryref *category, t_symbol *name,
                        const char **out_name, const char **out_kind,
                        t_atom_long *flags) noexcept
{
    const t_projectitem *item = project_finditem(x, category, name, 0);
    if (!item) return word(ZOL_ERR_GENERIC);
    if (out_name) *out_name = item->name->s_name;
    if (out_kind) *out_kind = item->kind->s_name;
    // The bits add up: an explicit top-level item that is missing gives 1 + 2 + 8 = 11.
    if (flags) {
        *flags = (item->toplevel ? 1 : 0) | (item->is_explicit ? 2 : 0) | (item->local ? 4 : 0) |
                 (item->missing ? 8 : 0) | (item->changed ? 16 : 0) |
                 (item->parentmark ? 32 : 0);
    }
    return word(ZOL_ERR_NONE);
}

// An item in the project decides by its local mark; the table of remembered names is asked only
// when no item has this name.
void *filewantsglobal(t_project *x, t_symbol *name) noexcept
{
    if (!name) return word(0);
    t_projectitem *item = nullptr;
    if (project_finditembyname(x, name->s_name, &item) == 0) return word(item->local ? 0 : 1);
    t_atom_long remembered = 0;
    // Being in the table is enough; the stored number is not looked at.
    const bool wants = x->wantsglobal &&
                       hashtab_lookuplong(x->wantsglobal, name, &remembered) == ZOL_ERR_NONE;
    return word(wants ? 1 : 0);
}

// For a file already in the project this clears the item's local mark; otherwise the name goes
// into x->wantsglobal, where filewantsglobal finds it.
void *setfilewantsglobal(t_project *x, t_symbol *name) noexcept
{
    if (!name) return nullptr;
    t_projectitem *item = nullptr;
    if (project_finditembyname(x, name->s_name, &item) == 0) {
        item->local = 0;
        return nullptr;
    }
    if (!x->wantsglobal) x->wantsglobal = hashtab_new(0);
    if (x->wantsglobal) hashtab_storelong(x->wantsglobal, name, 1);
    return nullptr;
}

void *deleteitem(t_project *x, t_categoryref *category, t_symbol *name) noexcept
{
    t_projectitem *item = project_finditem(x, category, name, 0);
    if (!item || !item->is_explicit) return word(ZOL_ERR_GENERIC);
    if (item->devicepatcher &&
        object_attr_getobj(item->devicepatcher, gensym("project")) == &x->ob)
        return word(ZOL_ERR_GENERIC);  // the device's own patcher stays
    project_removeitem(x, item, 0);
    if (x->refreshqelem) qelem_set(x->refreshqelem);
    return word(ZOL_ERR_NONE);
}

}  // namespace

void project_declarecontentmethods(void) noexcept
{
    struct Entry {
        method m;
        const char *name;
    };
    // The table keeps no parameter lists, so a changed signature above is not caught here: code
    // sending the message by name has to change with it.
    const Entry entries[] = {
        {as_method(getnumcategories), "getnumcategories"},
        {as_method(getcategoryreference), "getcategoryreference"},
        {as_method(getnumitemsforcategory), "getnumitemsforcategory"},
        {as_method(getitemsforcategory), "getitemsforcategory"},
        {as_method(getexplicititemsforcategory), "getexplicititemsforcategory"},
        {as_method(getimplicititemsforcategoryitem), "getimplicititemsforcategoryitem"},
        {as_method(getitemincategory), "getitemincategory"},
        {as_method(filewantsglobal), "filewantsglobal"},
        {as_method(setfilewantsglobal), "setfilewantsglobal"},
        {as_method(deleteitem), "deleteitem"},
    };
    for (const Entry &e : entries) project_declaremethod(e.name, e.m, ZOL_ARG_CANT);
}
