// SPDX-License-Identifier: GPL-3.0-or-later
/* The category records and catrefs. Records are kernel memory blocks held by a list that does
   not own them (its values are plain data), so quit frees them here, tables first. */
#include "browser/projects/projectcategories_internal.h"

#include "zol_strutil.h"
#include "zol_sysmem.h"

namespace {

// Sorts file kinds into project categories from one constant table. At set-up build turns each row
// into a record with a hash table of its kinds, and puts the same kinds into the excluded table of
// a last record, "other", so the two sides cannot drift apart. The finished list is published in
// catrefs in one step, and the lookups walk it in order. Until then, and again after
// projectcategories_free, they find nothing and return null.
struct Named {
    const char *name;
    const char *kinds[8];  // ends with null
};

// The row order is the order of the list. A new row also needs ZOL_PROJECT_CATEGORY_COUNT raised,
// which must stay the number of rows plus one for "other". A row holds at most seven kinds, as
// "code" does, because the eighth place is the null that ends the loop in build.
const Named named[] = {
    {"patchers", {"patcher", "helpfile", "clipping", "snippetfile", "zolforstage"}},
    {"media", {"audiofile", "moviefile", "imagefile", "vectorimagefile", "material", "model"}},
    {"code", {"javascript", "shader", "pass", "java", "lua", "qubvyx", "qubdsp"}},
    {"data", {"textfile", "xmlfile", "json", "zolsnapshot", "zoldatafile", "vyxeldatafile"}},
    {"externals", {"object"}},
};

t_linklist *catrefs = nullptr;

t_categoryref *record(const char *name)
{
    // The memory must come cleared: a null table means "no such restriction" to
    // categoryref_acceptskind and "nothing to free" to free_record.
    auto *c = reinterpret_cast<t_categoryref *>(sysmem_newptrclear(sizeof(t_categoryref)));
    if (c) c->name = gensym(name);
    return c;
}

// Adds the kind to the table, making the table on first use; false without memory.
bool add_kind(t_hashtab **table, t_symbol *kind)
{
    if (!*table) *table = hashtab_new(0);
    return *table && hashtab_storelong(*table, kind, 1) == ZOL_ERR_NONE;
}

void free_record(t_categoryref *c)
{
    if (!c) return;
    if (c->kinds) hashtab_chuck(c->kinds);
    if (c->excluded) hashtab_chuck(c->excluded);
    sysmem_freeptr(c);
}

// Only the presence of the key counts; the stored 1 is never looked at.
bool holds(t_hashtab *table, t_symbol *kind)
{
    t_atom_long found = 0;
    return hashtab_lookuplong(table, kind, &found) == ZOL_ERR_NONE;
}

bool build(t_linklist *list)
{
    t_categoryref *other = record("other");
    if (!other) return false;
    for (const Named &n : named) {
        t_categoryref *c = record(n.name);
        if (!c) {
            free_record(other);
            return false;
        }
        for (const char *const *kind = n.kinds; *kind; ++kind) {
            if (!add_kind(&c->kinds, gensym(*kind)) ||
                !add_kind(&other->excluded, gensym(*kind))) {
                // Only the records not yet in the list are freed here. Those already appended
                // belong to the list's cleanup in projectcategories_init, and freeing them here
                // too would free them twice.
                free_record(c);
                free_record(other);
                return false;
            }
        }
        linklist_append(list, c);
    }
    linklist_append(list, other);
    return true;
}

}  // namespace

void projectcategories_init(void) noexcept
{
    if (catrefs) return;
    t_linklist *list = linklist_new();
    if (list) linklist_flags(list, ZOL_OBJ_FLAG_DATA);
    if (!list || !build(list)) {
        debug_printf("could not initialize project catrefs. probably fatal.\n");
        if (list) {
            // Each record is freed and then unlinked, so the list holds no dangling pointer for
            // longer than one step.
            while (linklist_getsize(list) > 0) {
                free_record(static_cast<t_categoryref *>(linklist_getindex(list, 0)));
                linklist_deleteindex(list, 0);
            }
            linklist_chuck(list);
        }
        return;
    }
    // Locked only now, after build has appended its records, and published last, so no reader
    // meets a half-filled list.
    linklist_readonly(list, 1);
    catrefs = list;
}

void projectcategories_free(void) noexcept
{
    if (!catrefs) return;
    const t_atom_long count = linklist_getsize(catrefs);
    for (t_atom_long i = 0; i < count; ++i)
        free_record(static_cast<t_categoryref *>(linklist_getindex(catrefs, i)));
    linklist_chuck(catrefs);
    catrefs = nullptr;
}

t_linklist *project_catrefs(void) noexcept
{
    return catrefs;
}

t_categoryref *project_categoryat(t_atom_long index) noexcept
{
    if (!catrefs || index < 0 || index >= linklist_getsize(catrefs)) return nullptr;
    return static_cast<t_categoryref *>(linklist_getindex(catrefs, index));
}

t_categoryref *project_categorynamed(t_symbol *name) noexcept
{
    for (t_atom_long i = 0; i < ZOL_PROJECT_CATEGORY_COUNT; ++i) {
        t_categoryref *c = project_categoryat(i);
        // Symbols are unique for their text, so comparing pointers compares names.
        if (c && c->name == name) return c;
    }
    return nullptr;
}

int32_t categoryref_acceptskind(const t_categoryref *category, const char *kind) noexcept
{
    if (!category || !kind) return 0;
    t_symbol *k = gensym(kind);
    // For "lua", "patchers" and "media" refuse because their tables lack it, "code" takes it, and
    // "other" refuses because it is in excluded. A kind found in no row passes only "other", which
    // has no kinds table.
    if (category->kinds && !holds(category->kinds, k)) return 0;
    if (category->excluded && holds(category->excluded, k)) return 0;
    return 1;
}

t_categoryref *project_categoryforkind(const char *kind) noexcept
{
    for (t_atom_long i = 0; i < ZOL_PROJECT_CATEGORY_COUNT; ++i) {
        t_categoryref *c = project_categoryat(i);
        if (c && categoryref_acceptskind(c, kind ? kind : "")) return c;
    }
    return nullptr;
}
