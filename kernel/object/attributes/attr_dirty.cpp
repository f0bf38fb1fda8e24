// SPDX-License-Identifier: GPL-3.0-or-later
/* Whether an attribute's value counts as changed from its default. Only attributes carrying the
   set mark are candidates; their values are compared with the defaults of
   "transform-defaults.json" (class name -> attribute name -> atoms), found along the search
   path on first use and kept for the rest of the process. Until the file is found every marked
   attribute with a value counts as changed. A search that found nothing is not repeated for
   every attribute asked about: it is tried again once the search path (its lists or the files
   cached for them) changed. Main thread. */
#include "kernel/object/attributes/attr_dirty_internal.h"

#include <cmath>
#include <cstring>

#include "kernel/files/search/pathlist_internal.h"
#include "kernel/object/attributes/attr_internal.h"
#include "zol_dictionary.h"
#include "zol_path.h"
#include "zol_string.h"
#include "zol_sysmem.h"

namespace {

constexpr double float_tolerance = 1e-7;
constexpr int uniqueid_digits = 9;

t_dictionary *defaults = nullptr;  // owned; loaded once, kept until forgotten
bool missed = false;               // the last search found no readable file
uint64_t missed_at = 0;            // the search path's change count after that search

t_symbol *uniqueid_symbol()
{
    static t_symbol *const made = gensym("##uniqueid##");
    return made;
}

t_dictionary *loaded_defaults()
{
    if (defaults) return defaults;
    if (missed && missed_at == pathlist_changecount()) return nullptr;
    char name[ZOL_PATH_MAX];
    int16_t path = 0;
    t_dictionary *read = nullptr;
    if (locate_transformdefaults(name, &path) == 0 &&
        dictionary_read(name, path, &read) == ZOL_ERR_NONE && read) {
        defaults = read;
        missed = false;
        return defaults;
    }
    if (read) object_free(read);
    missed = true;
    missed_at = pathlist_changecount();
    return nullptr;
}

// A string object reads as the symbol of its text. The atom itself is left alone: a default
// belongs to the loaded dictionary and is compared again on later calls.
t_symbol *symbol_of(const t_atom *a)
{
    if (atom_gettype(a) == atomtype_sym) return atom_getsym(a);
    if (atomisstring(a)) {
        const char *text = string_getptr(reinterpret_cast<t_string *>(atom_getobj(a)));
        return gensym(text ? text : "");
    }
    return nullptr;
}

bool is_generated_id(t_symbol *s)
{
    const char *text = s ? s->s_name : "";
    if (text[0] != 'u' || std::strlen(text) != 1 + uniqueid_digits) return false;
    for (int i = 1; i <= uniqueid_digits; ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
    }
    return true;
}

bool is_number(const t_atom *a)
{
    return atom_gettype(a) == atomtype_float || atom_gettype(a) == atomtype_long;
}

// The defaults for the attribute of x's class; false when there are none.
bool dirty_defaults_of(void *x, t_symbol *name, int32_t *ac, t_atom **av)
{
    t_dictionary *all = loaded_defaults();
    t_object *of_class = nullptr;
    if (!all || dictionary_getdictionary(all, object_classname(x), &of_class) != ZOL_ERR_NONE ||
        !of_class)
        return false;
    auto *entries = reinterpret_cast<t_dictionary *>(of_class);
    return dictionary_getatoms(entries, name, ac, av) == ZOL_ERR_NONE && *ac > 0 && *av;
}

}  // namespace

int32_t attr_atom_differs(const t_atom *current, const t_atom *def) noexcept
{
    if (!current || !def) return 1;
    t_atom plain = *def;
    if (atomisstring(def)) atom_setsym(&plain, symbol_of(def));
    if (atom_gettype(&plain) == atomtype_sym && atom_getsym(&plain) == uniqueid_symbol()) {
        t_symbol *s = symbol_of(current);
        return is_generated_id(s) ? 0 : 1;
    }
    if (atom_gettype(&plain) == atomtype_float) {
        // A number of another kind compares by value; anything else is a change.
        if (!is_number(current)) return 1;
        return std::fabs(atom_getfloat(current) - atom_getfloat(&plain)) > float_tolerance ? 1 : 0;
    }
    return atom_equal(current, &plain) ? 0 : 1;
}

int32_t object_attr_getdirty(void *x, t_symbol *name) noexcept
{
    uniqueid_symbol();
    t_object *attribute = x && name ? object_attr_get(x, name) : nullptr;
    if (!attribute || !(attr_flags(attribute) & ZOL_ATTR_SETMARK)) return 0;
    int32_t ac = 0;
    t_atom *av = nullptr;
    if (object_attr_getvalueof(x, name, &ac, &av) != ZOL_ERR_NONE || ac <= 0 || !av) {
        sysmem_freeptr(av);
        return 0;
    }
    int32_t dirty = 1;
    int32_t default_count = 0;
    t_atom *default_atoms = nullptr;
    if (!object_attr_isfrozen(x, name) &&
        dirty_defaults_of(x, name, &default_count, &default_atoms) && default_count == ac) {
        dirty = 0;
        for (int32_t i = 0; i < ac && !dirty; ++i)
            dirty = attr_atom_differs(&av[i], &default_atoms[i]);
    }
    sysmem_freeptr(av);
    return dirty;
}

void attr_dirty_forgetdefaults(void) noexcept
{
    if (defaults) object_free(defaults);
    defaults = nullptr;
    missed = false;
}
