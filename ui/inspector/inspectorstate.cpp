// SPDX-License-Identifier: GPL-3.0-or-later
/* The inspector family's process-wide state and preferences, and the displayable test. The
   state lives for the rest of the process: the classes and inspectors that use it are never
   freed before quit. Main thread. */
#include "ui/inspector/inspectorstate.h"

#include "zol_atom.h"
#include "zol_linklist.h"
#include "zol_sysmem.h"

namespace {

// Holds the values that outlive any one inspector: the preferences in one static struct, the
// tables and recent lists in another, each built at first use. The preference getters and setters
// pass through give_long and take_long except for the rectangle, which handles its four numbers
// itself. The displayable test stands apart and reads only the attribute it is asked about, though
// it decides what the recent lists accept.
struct Prefs {
    double rect[4] = {0, 0, 0, 0};
    t_atom_long tab = -1;
    t_atom_long showattrs = 0;
    t_atom_long showcolumnheader = 0;
};

Prefs &prefs()
{
    static Prefs values;
    return values;
}

t_hashtab *plain_table()
{
    t_hashtab *table = hashtab_new(0);
    // The values stored here are symbols, lists and other pointers that the table must not free as
    // objects, so it is flagged as plain data.
    if (table) hashtab_flags(table, ZOL_OBJ_FLAG_DATA);
    return table;
}

t_zol_err give_long(t_atom_long value, int32_t *ac, t_atom **av)
{
    char allocated = 0;
    // atom_alloc supplies the room for the answer, so *av may be written only once it has
    // succeeded.
    if (!ac || !av || atom_alloc(ac, av, &allocated) != ZOL_ERR_NONE)
        return ZOL_ERR_OUT_OF_MEMORY;
    atom_setlong(*av, value);
    *ac = 1;
    return ZOL_ERR_NONE;
}

t_zol_err take_long(t_atom_long *value, int32_t ac, t_atom *av)
{
    // An empty message is an error and leaves the old value in place.
    if (ac < 1 || !av) return ZOL_ERR_GENERIC;
    *value = atom_getlong(av);
    return ZOL_ERR_NONE;
}

bool nonzero_entry(t_object *attribute, t_symbol *name)
{
    // The entry is looked for first, so a missing one counts as zero.
    return object_attr_get(attribute, name) && object_attr_getlong(attribute, name) != 0;
}

bool is_alias(t_object *attribute)
{
    static t_symbol *const alias = gensym("alias");
    if (!object_attr_get(attribute, alias)) return false;
    int32_t ac = 0;
    t_atom *av = nullptr;
    // Fetches the value as atoms because only its type matters: an alias entry that holds no
    // symbol doesn't make the attribute an alias. The type is read before the atoms are freed.
    object_attr_getvalueof(attribute, alias, &ac, &av);
    const bool symbol = ac > 0 && av && atom_gettype(av) == atomtype_sym;
    sysmem_freeptr(av);
    return symbol;
}

}  // namespace

t_inspector_shared *inspector_shared(void) noexcept
{
    // The lambda runs once, at the first call. Nothing inside it may call inspector_shared()
    // again, as the static is still being set up. A table or list that couldn't be made stays
    // null, which is why users test several of these fields.
    static t_inspector_shared *const made = [] {
        static t_inspector_shared state{};
        state.singleinspectors = plain_table();
        state.symobj_class = class_new("symobj", nullptr, nullptr, sizeof(t_symobj), nullptr, 0);
        state.lastview_byclass = plain_table();
        state.holders = plain_table();
        state.recent_boxattrs = fifo_new(ZOL_INSPECTOR_RECENT_BOX);
        state.recent_byclass = plain_table();  // fifos, not objects: never freed as such
        return &state;
    }();
    return made;
}

t_fifo *inspector_recent_forclass(t_symbol *classname) noexcept
{
    t_inspector_shared *state = inspector_shared();
    if (!classname || !state->recent_byclass) return nullptr;
    t_object *found = nullptr;
    if (hashtab_lookup(state->recent_byclass, classname, &found) == ZOL_ERR_NONE && found)
        return reinterpret_cast<t_fifo *>(found);
    // Reached only when the class has no list yet. The table keeps the pointer, so the caller must
    // not free the result.
    t_fifo *made = fifo_new(ZOL_INSPECTOR_RECENT_CLASS);
    if (made) hashtab_store(state->recent_byclass, classname, reinterpret_cast<t_object *>(made));
    return made;
}

t_symobj *symobj_new(t_symbol *sym) noexcept
{
    t_class *c = inspector_shared()->symobj_class;
    // Gives null if the class or the object can't be made, and callers have to test for it.
    auto *x = c ? static_cast<t_symobj *>(object_alloc(c)) : nullptr;
    if (x) x->sym = sym;
    return x;
}

/* Preferences */

t_zol_err inspector_pref_getrect(void *, t_object *, int32_t *ac, t_atom **av) noexcept
{
    char allocated = 0;
    // Room for all four numbers is asked for at once, and nothing is written if that fails.
    if (!ac || !av || atom_alloc_array(4, ac, av, &allocated) != ZOL_ERR_NONE)
        return ZOL_ERR_OUT_OF_MEMORY;
    for (int i = 0; i < 4; ++i) atom_setfloat(&(*av)[i], prefs().rect[i]);
    *ac = 4;
    return ZOL_ERR_NONE;
}

t_zol_err inspector_pref_setrect(void *, t_object *, int32_t ac, t_atom *av) noexcept
{
    // Fewer than four numbers change nothing, so the rectangle is never half replaced; numbers
    // past the fourth are ignored.
    if (ac < 4 || !av) return ZOL_ERR_GENERIC;
    for (int i = 0; i < 4; ++i) prefs().rect[i] = atom_getfloat(&av[i]);
    return ZOL_ERR_NONE;
}

t_zol_err inspector_pref_gettab(void *, t_object *, int32_t *ac, t_atom **av) noexcept
{
    return give_long(prefs().tab, ac, av);
}

t_zol_err inspector_pref_settab(void *, t_object *, int32_t ac, t_atom *av) noexcept
{
    return take_long(&prefs().tab, ac, av);
}

t_zol_err inspector_pref_getshowattrs(void *, t_object *, int32_t *ac, t_atom **av) noexcept
{
    return give_long(prefs().showattrs, ac, av);
}

t_zol_err inspector_pref_setshowattrs(void *, t_object *, int32_t ac, t_atom *av) noexcept
{
    return take_long(&prefs().showattrs, ac, av);
}

t_zol_err inspector_pref_getshowcolumnheader(void *, t_object *, int32_t *ac,
                                             t_atom **av) noexcept
{
    return give_long(prefs().showcolumnheader, ac, av);
}

t_zol_err inspector_pref_setshowcolumnheader(void *, t_object *, int32_t ac,
                                             t_atom *av) noexcept
{
    return take_long(&prefs().showcolumnheader, ac, av);
}

/* The displayable test */

int32_t object_attr_isdisplayable(void *x, t_symbol *name) noexcept
{
    static t_symbol *const invisible = gensym("invisible");
    static t_symbol *const dynamicattr = gensym("dynamicattr");
    // A null object or name ends as a null attribute and so gives 0.
    t_object *attribute = x && name ? object_attr_get(x, name) : nullptr;
    if (!attribute || !object_attr_usercanget(x, name) || is_alias(attribute)) return 0;
    // The attribute must exist, be readable by the user and be no alias; after that, either entry
    // with a value other than zero hides it. An entry present with the value 0 hides nothing.
    return nonzero_entry(attribute, invisible) || nonzero_entry(attribute, dynamicattr) ? 0 : 1;
}
