// SPDX-License-Identifier: GPL-3.0-or-later
/* The receiver's definition messages, sent by start-up message files and modules: the graphics
   and video engines the preferences offer, the box colour palette, file formats and their
   kinds, which file defines which class, substitutions for typed object names, and the MIDI
   set-up messages passed on to the MIDI system object. Wrong atom types and counts end a
   handler quietly. Main thread. */
#include <algorithm>
#include <vector>

#include "app/prefs/textprefs_internal.h"
#include "app/shell/receiver/receiver_handlers_internal.h"
#include "kernel/files/types/filekind_internal.h"
#include "kernel/files/hooks/userdb_hooks.h"
#include "kernel/object/objects/liveobject.h"
#include "kernel/object/classes/method_cast.h"
#include "kernel/object/console/post_internal.h"
#include "kernel/object/hooks/view_hooks.h"
#include "patcher/boxes/objectbox/substitution_internal.h"
#include "zol_atom.h"
#include "zol_attr.h"
#include "zol_fileformat.h"
#include "zol_sysmem.h"

namespace {

constexpr int32_t engine_limit = 32;  // values an engine list holds
constexpr int32_t kind_limit = 16;    // kinds one "fileformat" binds

// The platform atom an engine is installed for: only engines for this system are offered.
constexpr const char *this_platform = "linux";

// The object bound to name when it is a live one.
t_object *bound_to(t_symbol *name)
{
    t_object *to = name ? name->s_thing : nullptr;
    return to && liveobject_check(to) ? to : nullptr;
}

t_symbol *symbol_at(int16_t ac, const t_atom *av, int16_t index)
{
    return index < ac && atom_gettype(av + index) == atomtype_sym ? atom_getsym(av + index)
                                                                   : nullptr;
}

void set_symbol_attr(t_object *x, const char *name, int16_t ac, t_atom *av)
{
    if (ac < 1 || !av) return;
    object_attr_setsym(x, gensym(name), atom_getsym(av));
}

void receiver_glengine(t_object *x, t_symbol *, int16_t ac, t_atom *av) noexcept
{
    set_symbol_attr(x, "glengine", ac, av);
}

void receiver_defaultglcontext(t_object *x, t_symbol *, int16_t ac, t_atom *av) noexcept
{
    set_symbol_attr(x, "defaultglcontext", ac, av);
}

// The answer is the engine itself, as the selector of a message without arguments.
void receiver_getglengine(t_object *x, t_symbol *target) noexcept
{
    t_symbol *engine = object_attr_getsym(x, gensym("glengine"));
    if (!engine || engine == gensym("")) return;
    if (t_object *to = bound_to(target)) typedmess(to, engine, 0, nullptr);
}

// Adds the name to the "enumvals" of the receiver's attribute: once, at most engine_limit
// values; a second atom names the system the engine is for.
void engine_register(t_object *x, const char *attribute, int16_t ac, t_atom *av)
{
    if (ac < 1 || !av) return;
    if (ac >= 2 && symbol_at(ac, av, 1) != gensym(this_platform)) return;
    t_symbol *name = atom_getsym(av);
    t_symbol *attr = gensym(attribute);
    t_symbol *enumvals = gensym("enumvals");
    int32_t count = 0;
    t_atom *values = nullptr;
    if (object_attr_attr_getvalueof(x, attr, enumvals, &count, &values) != ZOL_ERR_NONE) {
        count = 0;
        values = nullptr;
    }
    bool known = false;
    for (int32_t i = 0; i < std::min(count, engine_limit - 1) && !known; ++i)
        known = atom_gettype(values + i) == atomtype_sym && atom_getsym(values + i) == name;
    if (!known && count < engine_limit) {
        std::vector<t_atom> longer(values, values + count);
        t_atom added;
        atom_setsym(&added, name);
        longer.push_back(added);
        object_attr_attr_setvalueof(x, attr, enumvals, static_cast<int32_t>(longer.size()),
                                    longer.data());
    }
    if (values) sysmem_freeptr(values);
}

void receiver_installglengine(t_object *x, t_symbol *, int16_t ac, t_atom *av) noexcept
{
    try {
        engine_register(x, "glengine", ac, av);
    } catch (...) {
    }
}

void receiver_installvideoengine(t_object *x, t_symbol *, int16_t ac, t_atom *av) noexcept
{
    try {
        engine_register(x, "videoengine", ac, av);
    } catch (...) {
    }
}

constexpr t_atom_long low_byte = 0xFF;

// Entry 0 is the colour of plain boxes and stays as it is; a component keeps its low 8 bits.
void receiver_boxcolor(t_object *, t_atom_long index, t_atom_long red, t_atom_long green,
                       t_atom_long blue, t_atom_long write) noexcept
{
    if (index < 1 || index >= BOXCOLOR_COUNT) return;
    boxcolor_set(static_cast<int32_t>(index), static_cast<int32_t>(red & low_byte),
                 static_cast<int32_t>(green & low_byte), static_cast<int32_t>(blue & low_byte));
    if (write != 0) boxcolor_writeprefs();
}

void receiver_getboxcolor(t_object *, t_atom_long index, t_symbol *target) noexcept
{
    t_boxcolor colour;
    if (index < 0 || index >= BOXCOLOR_COUNT) return;
    box_getcolor(nullptr, static_cast<int32_t>(index), &colour);  // reports the bug itself
    t_atom rgb[3];
    atom_setlong(rgb, colour.red >> 8);
    atom_setlong(rgb + 1, colour.green >> 8);
    atom_setlong(rgb + 2, colour.blue >> 8);
    if (t_object *to = bound_to(target)) typedmess(to, gensym("list"), 3, rgb);
}

void receiver_midi(t_object *, t_symbol *, int16_t ac, t_atom *av) noexcept
{
    t_symbol *selector = symbol_at(ac, av, 0);
    if (!selector) return;
    if (t_object *midi = bound_to(gensym("#SM"))) typedmess(midi, selector, ac - 1, av + 1);
}

void receiver_midisetup(t_object *, t_symbol *, int16_t, t_atom *) noexcept
{
    view_hooks.midisetup_open();
}

// suffix type [flags [description [kind...]]]: the first kind goes with the format, the rest
// are bound to it.
void receiver_fileformat(t_object *, t_symbol *, int16_t ac, t_atom *av) noexcept
{
    t_symbol *suffix = symbol_at(ac, av, 0);
    t_symbol *type = symbol_at(ac, av, 1);
    if (!suffix || !type) return;
    t_symbol *empty = gensym("");
    auto flags = static_cast<uint32_t>(ac > 2 ? atom_getlong(av + 2) : 0);
    t_symbol *description = ac > 3 ? atom_getsym(av + 3) : empty;
    int16_t kinds = std::min<int16_t>(ac > 4 ? ac - 4 : 0, kind_limit);
    fileformat_add(suffix, type, flags, description, kinds > 0 ? atom_getsym(av + 4) : empty);
    for (int16_t i = 1; i < kinds; ++i) filekind_bind(atom_getsym(av + 4 + i), suffix, type);
}

// The name table takes the help name as given: without one, the file's own name is used.
void receiver_objectfile(t_object *, t_symbol *classname, t_symbol *file, t_symbol *help,
                         t_symbol *extra) noexcept
{
    t_symbol *empty = gensym("");
    if (!classname || !file || classname == empty || file == empty) return;
    userdb_hooks.nametab_add(classname, file, help ? help : empty, extra ? extra : empty);
}

void receiver_definesubstitution(t_object *, t_symbol *, int16_t ac, t_atom *av) noexcept
{
    t_symbol *name = symbol_at(ac, av, 0);
    if (ac < 2 || !name) return;
    newobj_definesubstitution(name, ac - 1, av + 1);
}

const receiver_handler engines_handlers[] = {
    {"glengine", as_method(receiver_glengine)},
    {"defaultglcontext", as_method(receiver_defaultglcontext)},
    {"getglengine", as_method(receiver_getglengine)},
    {"installglengine", as_method(receiver_installglengine)},
    {"installvideoengine", as_method(receiver_installvideoengine)},
    {"boxcolor", as_method(receiver_boxcolor)},
    {"getboxcolor", as_method(receiver_getboxcolor)},
    {"midi", as_method(receiver_midi)},
    {"midisetup", as_method(receiver_midisetup)},
    {"fileformat", as_method(receiver_fileformat)},
    {"objectfile", as_method(receiver_objectfile)},
    {"definesubstitution", as_method(receiver_definesubstitution)},
};

}  // namespace

method receiver_engines_handler(const char *name) noexcept
{
    return receiver_handler_find(engines_handlers, name);
}
