// SPDX-License-Identifier: GPL-3.0-or-later
/* The "packages" class of the "nobox" namespace, through which scripts and other code ask for
   the folders of one name inside the enabled packages ("getsubpaths"), as full names. Main
   thread. */
#include "app/prefs/packages/packages_internal.h"

#include <string>

#include "app/prefs/packages/packages_roots_internal.h"
#include "kernel/object/classes/method_cast.h"
#include "zol_atomarray.h"

namespace {

struct t_packages {
    t_object ob;
};

t_class *packages_class = nullptr;

void *packages_new(void) noexcept
{
    return object_alloc(packages_class);
}

void packages_free(t_packages *) noexcept {}

// getsubpaths name [first]: an atom array of the folders' full names; no value when empty.
t_zol_err packages_getsubpaths(t_packages *, t_symbol *, int32_t ac, t_atom *av,
                               t_atom *rv) noexcept
{
    if (ac < 1 || !av || atom_gettype(&av[0]) != atomtype_sym) return ZOL_ERR_GENERIC;
    int16_t first = 0;
    if (ac > 1 && atom_gettype(&av[1]) == atomtype_long)
        first = static_cast<int16_t>(atom_getlong(&av[1]));
    try {
        std::vector<t_atom> names;
        for (int16_t folder : packages_createsubpathlist(atom_getsym(&av[0])->s_name, first)) {
            std::string name = packages_foldername(folder);
            if (name.empty()) continue;
            t_atom a;
            atom_setsym(&a, gensym(name.c_str()));
            names.push_back(a);
        }
        if (names.empty()) return ZOL_ERR_NONE;
        t_atomarray *array = atomarray_new(static_cast<t_atom_long>(names.size()), names.data());
        if (!array) return ZOL_ERR_OUT_OF_MEMORY;
        if (rv) {
            atom_setobj(rv, array);
        } else {
            object_free(array);
        }
        return ZOL_ERR_NONE;
    } catch (...) {
        return ZOL_ERR_OUT_OF_MEMORY;
    }
}

}  // namespace

void packages_initclass(void) noexcept
{
    if (packages_class) return;
    t_class *c = class_new("packages", as_method(packages_new), as_method(packages_free),
                           sizeof(t_packages), nullptr, 0);
    if (!c) return;
    class_addmethod(c, as_method(packages_getsubpaths), "getsubpaths", ZOL_ARG_GIMMEBACK, 0);
    class_register(gensym("nobox"), c);
    packages_class = c;
}
