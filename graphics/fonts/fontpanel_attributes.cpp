// SPDX-License-Identifier: GPL-3.0-or-later
/* What a class adds so its objects can serve as font targets: "fonttarget" (the object
   itself), "fontpanel_isclientwindow" (1), the font values each object keeps, and the
   commands that show and hide the panel. */
#include <algorithm>
#include <cstring>

#include "graphics/fonts/fontpanel_internal.h"
#include "kernel/object/classes/method_cast.h"
#include "zol_atom.h"
#include "zol_attr.h"
#include "zol_dictionary.h"
#include "zol_sysmem.h"

namespace {

constexpr int32_t opaque_to_users = 2;

/* The font values an object keeps: the classes that take these attributes have no room for
   them in their own records, so each object holds them in a dictionary of its own table,
   freed with the object. */
enum class Kind { symbol, byte, number };

struct Stored {
    const char *name;
    const char *type;
    Kind kind;
    int32_t most;  // atoms kept; a colour has four parts
};

constexpr Stored stored_values[] = {
    {"fontname", "symbol", Kind::symbol, 1},
    {"fontface", "char", Kind::byte, 1},
    {"fontsize", "float64", Kind::number, 1},
    {"fontcolor", "float64", Kind::number, 4},
    {"fontpanel_isfixedwidth", "char", Kind::byte, 1},
};

t_symbol *store_key()
{
    return gensym("fontpanel_font");
}

const Stored *stored_of(t_object *attribute)
{
    auto *name = attribute ? static_cast<t_symbol *>(object_method(attribute, gensym("getname")))
                           : nullptr;
    if (!name) return nullptr;
    for (const Stored &s : stored_values)
        if (std::strcmp(s.name, name->s_name) == 0) return &s;
    return nullptr;
}

t_dictionary *store_of(t_object *x, bool make)
{
    t_object *d = nullptr;
    object_obex_lookup(x, store_key(), &d);
    if (d || !make) return reinterpret_cast<t_dictionary *>(d);
    t_dictionary *made = dictionary_new();
    if (!made) return nullptr;
    if (object_obex_store(x, store_key(), reinterpret_cast<t_object *>(made)) != ZOL_ERR_NONE) {
        object_free(made);
        return nullptr;
    }
    return made;
}

// Never set: no value, so readers take their own defaults.
t_zol_err get_stored(t_object *x, t_object *attribute, int32_t *ac, t_atom **av) noexcept
{
    const Stored *s = stored_of(attribute);
    t_dictionary *d = store_of(x, false);
    int32_t n = 0;
    t_atom *kept = nullptr;
    if (!s || !d || dictionary_getatoms(d, gensym(s->name), &n, &kept) != ZOL_ERR_NONE || !kept)
        n = 0;
    if (n == 0) {
        *ac = 0;
        return ZOL_ERR_NONE;
    }
    if (!*av || *ac < n) {  // the caller's array is the caller's: a block of our own
        *av = reinterpret_cast<t_atom *>(sysmem_newptr(sizeof(t_atom) * n));
        if (!*av) {
            *ac = 0;
            return ZOL_ERR_OUT_OF_MEMORY;
        }
    }
    std::copy(kept, kept + n, *av);
    *ac = n;
    return ZOL_ERR_NONE;
}

t_zol_err set_stored(t_object *x, t_object *attribute, int32_t ac, t_atom *av) noexcept
{
    const Stored *s = stored_of(attribute);
    if (!s || ac < 1 || !av) return ZOL_ERR_GENERIC;
    t_dictionary *d = store_of(x, true);
    if (!d) return ZOL_ERR_OUT_OF_MEMORY;
    const int32_t n = std::min(ac, s->most);
    t_atom values[4];
    for (int32_t i = 0; i < n; ++i) {
        switch (s->kind) {
        case Kind::symbol: atom_setsym(&values[i], atom_getsym(&av[i])); break;
        case Kind::byte: atom_setlong(&values[i], atom_getlong(&av[i]) & 0xff); break;
        case Kind::number: atom_setfloat(&values[i], atom_getfloat(&av[i])); break;
        }
    }
    return n == 1 ? dictionary_appendatom(d, gensym(s->name), values)
                  : dictionary_appendatoms(d, gensym(s->name), n, values);
}

t_zol_err get_self(t_object *x, t_object *, int32_t *ac, t_atom **av) noexcept
{
    if (!*av || *ac < 1) {
        *av = reinterpret_cast<t_atom *>(sysmem_newptr(sizeof(t_atom)));
        if (!*av) return ZOL_ERR_OUT_OF_MEMORY;
    }
    *ac = 1;
    atom_setobj(*av, x);
    return ZOL_ERR_NONE;
}

t_zol_err get_one(t_object *, t_object *, int32_t *ac, t_atom **av) noexcept
{
    if (!*av || *ac < 1) {
        *av = reinterpret_cast<t_atom *>(sysmem_newptr(sizeof(t_atom)));
        if (!*av) return ZOL_ERR_OUT_OF_MEMORY;
    }
    *ac = 1;
    atom_setlong(*av, 1);
    return ZOL_ERR_NONE;
}

// The commands take the command's name and three words they do not need.
t_atom_long show_panel(t_object *x, t_symbol *, void *, void *, void *) noexcept
{
    int32_t ac = 0;
    t_atom *av = nullptr;
    object_attr_getvalueof(x, gensym("fonttarget"), &ac, &av);
    t_fontpanel *panel = fontpanel_get();
    object_method(panel, gensym("set"), static_cast<t_atom_long>(ac), av, x);
    object_method(panel, gensym("show"));
    if (av) sysmem_freeptr(av);
    return 1;
}

t_atom_long hide_panel(t_object *, t_symbol *, void *, void *, void *) noexcept
{
    object_method(fontpanel_get(), gensym("hide"));
    return 1;
}

t_atom_long always_enabled(t_object *, t_symbol *) noexcept
{
    return 1;
}

}  // namespace

void fontpanel_class_addattributes(t_class *c) noexcept
{
    if (!c) return;
    class_addattr(c, attribute_new("fonttarget", gensym("object"), opaque_to_users,
                                   as_method(get_self), nullptr));
    class_addattr(c, attribute_new("fontpanel_isclientwindow", gensym("char"), opaque_to_users,
                                   as_method(get_one), nullptr));
    // A class that keeps a font value of its own keeps it.
    for (const Stored &s : stored_values)
        if (!class_attr_get(c, gensym(s.name)))
            class_addattr(c, attribute_new(s.name, gensym(s.type), 0, as_method(get_stored),
                                           as_method(set_stored)));
    class_addcommand(c, as_method(show_panel), as_method(always_enabled), nullptr,
                     "showfontpanel");
    class_addcommand(c, as_method(hide_panel), as_method(always_enabled), nullptr,
                     "hidefontpanel");
}
