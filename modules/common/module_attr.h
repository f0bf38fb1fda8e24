// SPDX-License-Identifier: GPL-3.0-or-later
/* Attributes of a module class's attributes (label, style, category...) whose value is one
   symbol, set without parsing, so labels with spaces stay one symbol; and the old names of
   colours. */
#pragma once

#include <cstddef>
#include <initializer_list>

#include "zol_dictionary.h"
#include "zol_object.h"

/* Sets the attribute key of the class attribute named attribute to value. Main thread, while
   the module builds its class. */
void module_attr_setsymbol(t_class *c, const char *attribute, const char *key,
                           t_symbol *value) noexcept;

/* Sets the attribute key ("enumvals") of the class attribute named attribute to the texts, each
   one symbol through the translations (at most 16). Main thread, while the module builds its
   class. */
void module_attr_setsymbols(t_class *c, const char *attribute, const char *key,
                            std::initializer_list<const char *> texts) noexcept;

/* Adds the saved, repainting colour attribute name (four float64 at offset in the object),
   styled "rgba", in the category "Color" and labelled label (both translated), set through
   setter when one is given.
   Main thread, while the module builds its class. */
void module_attr_addcolour(t_class *c, const char *name, size_t offset, const char *label,
                           method setter = nullptr) noexcept;

/* One colour attribute of a module class: name, label, inspector preview, the style key it
   maps to (null: none), its old byte alias (null: none), its old default (null: none) and its
   offset in the object. */
struct ModuleColour {
    const char *name, *label, *preview, *style, *alias, *legacy;
    size_t offset;
};

/* Adds each colour as module_attr_addcolour does, set through the drawing layer's colour
   setter, with its preview, style key, alias and old default. Main thread, while the module
   builds its class. */
void module_attr_addcolours(t_class *c, const ModuleColour *colours, size_t count) noexcept;

/* Adds alias, an old name of the colour attribute target that takes red, green and blue from
   0 to 255: a style alias (read as target, no storage of its own) whose setter scales the bytes
   into target; hidden and repainting. Main thread, while the module builds its class. */
void module_attr_addrgbalias(t_class *c, const char *alias, const char *target) noexcept;

/* Styles the class attribute name "enumindex" with the (translated) names of its values, at most
   16. Main thread, while the module builds its class. */
void module_attr_setenum(t_class *c, const char *name,
                         std::initializer_list<const char *> values) noexcept;

/* Gives the class attribute name the old default value (parsed from text) and enters name in
   the class's "legacydefaults" table, so jbox_processlegacydefaults applies it to boxes of
   files from before the modern look. Main thread, while the module builds its class. */
void module_attr_legacydefault(t_class *c, const char *name, const char *value) noexcept;

/* Adds name, read and written as nothing (an attribute of older boxes), obsolete and hidden,
   unless the class has an attribute of that name already. Main thread, while the module builds
   its class. */
void module_attr_addobsolete(t_class *c, const char *name) noexcept;

/* Gives the class's method selector the attribute key with value (a symbol or an integer), as
   "undocumented" 1 or "introduced" "7.0.0". Main thread, while the module builds its class. */
void module_method_setattr(t_class *c, const char *selector, const char *key,
                           t_atom value) noexcept;

/* The "stdargs" of boxes whose old argument list starts with their rectangle as it stands
   (x, y, width, height): with at least four atoms, those four become "patching_rect". 0. */
t_atom_long module_stdargs_firstfour(t_dictionary *d, t_symbol *name, t_atom_long ac,
                                     t_atom *av) noexcept;

/* The first four numbers of an old argument list, a rectangle's corners, into d as the box's
   "patching_rect" (corner, width, height). av holds at least four atoms. */
void module_stdargs_rect(t_dictionary *d, const t_atom *av) noexcept;
