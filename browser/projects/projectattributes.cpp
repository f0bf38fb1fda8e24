// SPDX-License-Identifier: GPL-3.0-or-later
/* The project class's attributes. */
#include "browser/projects/projectattributes_internal.h"

#include <cstddef>
#include <initializer_list>

#include "browser/projects/project_internal.h"
#include "browser/projects/projectorganize_internal.h"
#include "kernel/object/classes/method_cast.h"
#include "zol_atom.h"
#include "zol_attr.h"

namespace {

constexpr t_atom_long fourcc(const char (&code)[5])
{
    return (static_cast<t_atom_long>(static_cast<unsigned char>(code[0])) << 24) |
           (static_cast<t_atom_long>(static_cast<unsigned char>(code[1])) << 16) |
           (static_cast<t_atom_long>(static_cast<unsigned char>(code[2])) << 8) |
           static_cast<t_atom_long>(static_cast<unsigned char>(code[3]));
}

// The device types in the order of the "azodtype" menu: none, audio, MIDI, instrument.
const t_atom_long device_codes[] = {0, fourcc("aaaa"), fourcc("mmmm"), fourcc("iiii")};

void set_symbol(t_class *c, const char *name, const char *key, const char *value)
{
    t_atom a;
    atom_setsym(&a, gensym(value));
    class_attr_addattr_atoms(c, name, key, gensym("symbol"), 0, 1, &a);
}

void set_long(t_class *c, const char *name, const char *key, t_atom_long value)
{
    t_atom a;
    atom_setlong(&a, value);
    class_attr_addattr_atoms(c, name, key, gensym("long"), 0, 1, &a);
}

void set_default(t_class *c, const char *name, const char *value)
{
    t_atom a;
    atom_setsym(&a, gensym(value));
    class_attr_addattr_atoms(c, name, "default", gensym("atom"), 0, 1, &a);
}

void set_enum(t_class *c, const char *name, std::initializer_list<const char *> values)
{
    t_atom atoms[8];
    long n = 0;
    for (const char *each : values) atom_setsym(atoms + n++, gensym(each));
    class_attr_addattr_atoms(c, name, "enumvals", gensym("atom"), 0, static_cast<int32_t>(n),
                             atoms);
}

// Every attribute goes in "Project"; a shown one has a style and a label.
void declare(t_class *c, t_object *attribute, const char *name, const char *style,
             const char *label)
{
    if (attribute) class_addattr(c, attribute);
    set_symbol(c, name, "category", "Project");
    if (style) set_symbol(c, name, "style", style);
    if (label) set_symbol(c, name, "label", label);
}

void invisible(t_class *c, const char *name)
{
    declare(c, nullptr, name, nullptr, nullptr);
    set_long(c, name, "invisible", 1);
}

t_object *field(const char *name, const char *type, size_t offset, method setter = nullptr,
                int32_t flags = 0)
{
    return attr_offset_new(name, gensym(type), flags, nullptr, setter,
                           static_cast<int32_t>(offset));
}

t_zol_err autoorganize_set(t_project *x, t_object *, int32_t ac, t_atom *av) noexcept
{
    if (ac <= 0 || !av) return ZOL_ERR_NONE;
    x->autoorganize = atom_getlong(av) ? 1 : 0;
    project_applyautoorganize(x, 0);
    return ZOL_ERR_NONE;
}

t_zol_err azodtype_get(t_project *x, t_object *, int32_t *ac, t_atom **av) noexcept
{
    char alloc = 0;
    if (atom_alloc(ac, av, &alloc) != ZOL_ERR_NONE) return ZOL_ERR_OUT_OF_MEMORY;
    t_atom_long index = 0;
    for (t_atom_long i = 0; i < 4; ++i) {
        if (device_codes[i] == x->azodtype) index = i;
    }
    atom_setlong(*av, index);
    *ac = 1;
    return ZOL_ERR_NONE;
}

t_zol_err azodtype_set(t_project *x, t_object *, int32_t ac, t_atom *av) noexcept
{
    if (ac <= 0 || !av) return ZOL_ERR_NONE;
    const t_atom_long index = atom_getlong(av);
    if (index >= 0 && index < 4) x->azodtype = device_codes[index];
    return ZOL_ERR_NONE;
}

}  // namespace

void project_addattributes(t_class *c) noexcept
{
    constexpr int32_t hidden = ZOL_ATTR_NOT_WRITABLE | ZOL_ATTR_USER_NOT_WRITABLE;
    declare(c, field("autoorganize", "char", offsetof(t_project, autoorganize),
                     as_method(autoorganize_set)),
            "autoorganize", "onoff", "Keep Project Folder Organized");
    declare(c, field("hideprojectwindow", "char", offsetof(t_project, hideprojectwindow)),
            "hideprojectwindow", "onoff", "Hide Project Window After Opening");
    declare(c, field("showdependencies", "char", offsetof(t_project, showdependencies)),
            "showdependencies", "onoff", "Show Patcher Dependencies");
    declare(c, field("autolocalize", "char", offsetof(t_project, autolocalize)), "autolocalize",
            "onoff", "Always Localize Project Items");
    declare(c, field("browsertext", "symbol", offsetof(t_project, browsertext)), "browsertext",
            "text_onesymbol", "Annotation");
    set_default(c, "browsertext", "");
    set_long(c, "browsertext", "save", 1);
    class_addattr(c, field("name", "symbol", offsetof(t_project, name), nullptr, hidden));
    invisible(c, "name");
    invisible(c, "filepath");  // declared with its getter by the project file
    declare(c,
            attr_offset_new("azodtype", gensym("long"), 0, as_method(azodtype_get),
                            as_method(azodtype_set), 0),
            "azodtype", "enumindex", "Zol for Stage Device Type");
    set_enum(c, "azodtype", {"None", "Audio", "MIDI", "Instrument"});
    set_long(c, "azodtype", "save", 1);
    class_addattr(c, field("pluginvol", "filepath", offsetof(t_project, pluginvol), nullptr,
                           hidden));
    invisible(c, "pluginvol");
    declare(c, field("readonly", "char", offsetof(t_project, readonly)), "readonly", "onoff",
            "Zol for Stage Device is read only");
    set_long(c, "readonly", "save", 1);
    declare(c, field("devpathtype", "long", offsetof(t_project, devpathtype)), "devpathtype",
            "enumindex", "Development Path Type");
    set_enum(c, "devpathtype", {"disabled", "relative to device", "absolute"});
    set_default(c, "devpathtype", "0");
    set_long(c, "devpathtype", "save", 1);
    set_long(c, "devpathtype", "order", -1);
    declare(c, field("devpath", "symbol", offsetof(t_project, devpath)), "devpath", "filefolder",
            "Development Path");
    set_default(c, "devpath", ".");
    set_long(c, "devpath", "save", 1);
    set_long(c, "devpath", "order", -2);
    declare(c, field("sortmode", "long", offsetof(t_project, sortmode)), "sortmode", "enumindex",
            "Project Items Sort Order");
    set_enum(c, "sortmode", {"Manual", "Ascending", "Descending"});
    set_long(c, "sortmode", "save", 1);
    set_long(c, "sortmode", "basic", 1);
    class_addattr(c, field("viewmode", "char", offsetof(t_project, viewmode)));
    invisible(c, "viewmode");
    set_default(c, "viewmode", "0");
    set_long(c, "viewmode", "save", 1);
}
