// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/module_box.h"

#include "zol_atom.h"
#include "zol_classflags.h"

// Builds interface boxes for modules and packs single values as atom answers. The constructor
// helper looks for the creation dictionary before it allocates, and frees the object again when
// jbox_new fails, so a null result leaves nothing half made. The three module_valueof functions
// share one helper that finds room for an atom, and they write the value only when it returns a
// pointer.
t_jbox *module_box_new(t_class *c, int32_t flags, int32_t ac, t_atom *av,
                       t_dictionary **d) noexcept
{
    t_dictionary *made_from = object_dictionaryarg(ac, av);
    if (!made_from) return nullptr;
    auto *b = static_cast<t_jbox *>(object_alloc(c));
    if (!b) return nullptr;
    if (jbox_new(b, flags, ac, av) != ZOL_ERR_NONE) {
        object_free(b);
        return nullptr;
    }
    // Written only on success, so a caller must test the returned box before it reads the
    // dictionary.
    if (d) *d = made_from;
    return b;
}

t_class *module_box_class_new(const char *name, method make, method destroy, size_t size,
                              int32_t flags) noexcept
{
    t_class *c =
        class_new(name, make, destroy, static_cast<t_ptr_size>(size), nullptr, ZOL_ARG_GIMME, 0);
    if (!c) return nullptr;
    class_addflags(c, ZOL_CLASS_FLAG_NEWDICTIONARY);
    jbox_initclass(c, flags);
    return c;
}

namespace {

// The error is set ahead of each test, so an early return already carries the right code.
t_atom *module_valueof_room(int32_t *ac, t_atom **av, t_zol_err *err) noexcept
{
    *err = ZOL_ERR_INVALID_PTR;
    if (!ac || !av) return nullptr;
    char alloc = 0;
    *err = ZOL_ERR_OUT_OF_MEMORY;
    if (atom_alloc(ac, av, &alloc) != ZOL_ERR_NONE) return nullptr;
    *err = ZOL_ERR_NONE;
    *ac = 1;
    return *av;
}

}  // namespace

t_zol_err module_valueof_long(int32_t *ac, t_atom **av, t_atom_long v) noexcept
{
    t_zol_err err = ZOL_ERR_NONE;
    if (t_atom *a = module_valueof_room(ac, av, &err)) atom_setlong(a, v);
    return err;
}

t_zol_err module_valueof_float(int32_t *ac, t_atom **av, double v) noexcept
{
    t_zol_err err = ZOL_ERR_NONE;
    if (t_atom *a = module_valueof_room(ac, av, &err)) atom_setfloat(a, v);
    return err;
}

t_zol_err module_valueof_sym(int32_t *ac, t_atom **av, t_symbol *v) noexcept
{
    t_zol_err err = ZOL_ERR_NONE;
    if (t_atom *a = module_valueof_room(ac, av, &err)) atom_setsym(a, v);
    return err;
}
