// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/module_attr.h"

#include "common/module_method.h"

#include "zol_atom.h"
#include "zol_attr.h"
#include "zol_hashtab.h"
#include "zol_jgraphics.h"
#include "zol_style.h"
#include "zol_translation.h"

// Builds up a class's attributes while the class is being made, and turns old argument lists into
// a box's "patching_rect". The attribute helpers find their target by class and name, so an
// attribute has to be added before anything is attached to it. A colour table passes through one
// loop, which adds each colour and then hangs its optional style key, byte alias and old default
// on it. The old defaults of a class share one table stored on the class itself.
void module_attr_setsymbol(t_class *c, const char *attribute, const char *key,
                           t_symbol *value) noexcept
{
    t_atom a;
    atom_setsym(&a, value);
    class_attr_addattr_atoms(c, attribute, key, gensym("symbol"), 0, 1, &a);
}

void module_attr_setsymbols(t_class *c, const char *attribute, const char *key,
                            std::initializer_list<const char *> texts) noexcept
{
    t_atom atoms[16];
    int32_t n = 0;
    for (const char *text : texts) {
        // The array holds 16 atoms, so a 17th text ends the loop and the first 16 are still set.
        if (n == 16) break;
        atom_setsym(&atoms[n++], gensym_tr(text));
    }
    class_attr_addattr_atoms(c, attribute, key, gensym("atom"), 0, n, atoms);
}

void module_attr_addcolour(t_class *c, const char *name, size_t offset, const char *label,
                           method setter) noexcept
{
    class_addattr(c, attr_offset_array_new(name, gensym("float64"), 4, 0, nullptr, setter, 0,
                                           static_cast<int32_t>(offset)));
    class_attr_addattr_parse(c, name, "style", gensym("symbol"), 0, "rgba");
    module_attr_setsymbol(c, name, "category", gensym_tr("Color"));
    class_attr_addattr_parse(c, name, "save", gensym("long"), 0, "1");
    class_attr_addattr_parse(c, name, "paint", gensym("long"), 0, "1");
    // The label goes in as a ready symbol because it may hold spaces, which parsing would split
    // into several atoms; "rgba" and "1" are single words and can be parsed.
    module_attr_setsymbol(c, name, "label", gensym_tr(label));
}

void module_attr_addrgbalias(t_class *c, const char *alias, const char *target) noexcept
{
    // The alias must exist before its setter can be replaced below; if it can't be made, nothing
    // further is touched.
    if (class_attr_style_alias(c, target, alias, 0) != ZOL_ERR_NONE) return;
    // The style alias hands the atoms on as they are; these are bytes, scaled on the way.
    object_method(class_attr_get(c, gensym(alias)), gensym("setmethod"), gensym("set"),
                  module_method(jgraphics_attr_setrgb_alias));
    class_attr_addattr_parse(c, alias, "invisible", gensym("long"), 0, "1");
    class_attr_addattr_parse(c, alias, "paint", gensym("long"), 0, "1");
    class_attr_addattr_parse(c, alias, "alias", gensym("symbol"), 0, target);
}

void module_attr_setenum(t_class *c, const char *name,
                         std::initializer_list<const char *> values) noexcept
{
    t_atom atoms[16];
    int32_t n = 0;
    // Order matters: the style is an index, so the first text names value 0, the second value 1.
    for (const char *text : values)
        if (n < 16) atom_setsym(&atoms[n++], gensym_tr(text));
    class_attr_addattr_parse(c, name, "style", gensym("symbol"), 0, "enumindex");
    class_attr_addattr_atoms(c, name, "enumvals", gensym("atom"), 0, n, atoms);
}

void module_attr_addcolours(t_class *c, const ModuleColour *colours, size_t count) noexcept
{
    for (size_t i = 0; i < count; ++i) {
        const ModuleColour &k = colours[i];
        // This comes first in the loop body, since the later calls look the attribute up by
        // k.name.
        module_attr_addcolour(c, k.name, k.offset, k.label, module_method(jgraphics_attr_setrgba));
        class_attr_addattr_parse(c, k.name, "preview", gensym("symbol"), 0, k.preview);
        if (k.style) class_attr_stylemap(c, k.name, k.style);
        if (k.alias) module_attr_addrgbalias(c, k.alias, k.name);
        if (k.legacy) module_attr_legacydefault(c, k.name, k.legacy);
    }
}

void module_attr_legacydefault(t_class *c, const char *name, const char *value) noexcept
{
    class_attr_addattr_parse(c, name, "legacydefault", gensym("atom"), 0, value);
    auto *legacy = static_cast<t_hashtab *>(class_extra_lookup(c, gensym("legacydefaults")));
    // The first old default of a class creates the table and later ones reuse it. If creation
    // fails, the "legacydefault" value set above stays, but the name is not entered.
    if (!legacy) {
        legacy = hashtab_new(0);
        if (!legacy) return;
        hashtab_flags(legacy, 2);
        class_extra_store(c, gensym("legacydefaults"), reinterpret_cast<t_object *>(legacy));
    }
    hashtab_storesym(legacy, gensym(name), gensym(name));
}

void module_attr_addobsolete(t_class *c, const char *name) noexcept
{
    // An existing attribute wins, so call this after the real attributes are added.
    if (class_attr_get(c, gensym(name))) return;
    class_addattr(c, attribute_new(name, gensym("atom"), 0,
                                   module_method(object_attr_obsolete_getter),
                                   module_method(object_attr_obsolete_setter)));
    class_attr_addattr_parse(c, name, "obsolete", gensym("long"), 0, "1");
    class_attr_addattr_parse(c, name, "invisible", gensym("long"), 0, "1");
}

void module_method_setattr(t_class *c, const char *selector, const char *key,
                           t_atom value) noexcept
{
    t_object *m = class_getmethod_object(c, gensym(selector));
    if (!m) return;
    // The atom's own type picks the attribute's type: the symbol "7.0.0" gives "symbol", the
    // integer 1 gives "long".
    t_symbol *type = atom_gettype(&value) == atomtype_sym ? gensym("symbol") : gensym("long");
    object_addattr(m, attribute_new_atoms(key, type, 0, 1, &value));
}

void module_stdargs_rect(t_dictionary *d, const t_atom *av) noexcept
{
    const double x1 = atom_getfloat(av), y1 = atom_getfloat(av + 1);
    t_atom rect[4];
    atom_setfloat(&rect[0], x1);
    atom_setfloat(&rect[1], y1);
    // Width and height are differences of corners: 10 20 110 70 becomes 10 20 100 50.
    atom_setfloat(&rect[2], atom_getfloat(av + 2) - x1);
    atom_setfloat(&rect[3], atom_getfloat(av + 3) - y1);
    dictionary_appendatoms(d, gensym("patching_rect"), 4, rect);
}

t_atom_long module_stdargs_firstfour(t_dictionary *d, t_symbol *, t_atom_long ac,
                                     t_atom *av) noexcept
{
    // Atoms after the fourth are ignored; with fewer than four, d is left unchanged.
    if (d && av && ac >= 4) dictionary_appendatoms(d, gensym("patching_rect"), 4, av);
    return 0;
}
