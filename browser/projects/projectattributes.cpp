// SPDX-License-Identifier: GPL-3.0-or-later
/* The project class's attributes. */
#include "browser/projects/projectattributes_internal.h"

#include <cstddef>
#include <initializer_list>

#include "browser/projects/project_internal.h"
#include "browser/projects/projectfile_internal.h"
#include "browser/projects/projectsettings_internal.h"
#include "kernel/object/classes/method_cast.h"
#include "zol_atom.h"
#include "zol_attr.h"
#include "zol_path.h"
#include "zol_translation.h"

namespace {

// Fills the attribute table of the project class. project_addattributes runs through the settings
// in a fixed order: it adds an attribute to the class, then attaches properties such as category,
// style, label, default or the save mark to it by name through the small helpers above it. Adding
// therefore comes before describing throughout. The values live in t_project and are reached by
// offset, except for two attributes whose accessor methods work the value out. Changes to most of
// the writable settings run through setters defined elsewhere in the project code.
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

// The default is handed over as text in a symbol atom whatever the attribute's type, so a long
// attribute gets "0" and not the number 0.
void set_default(t_class *c, const char *name, const char *value)
{
    t_atom a;
    atom_setsym(&a, gensym(value));
    class_attr_addattr_atoms(c, name, "default", gensym("atom"), 0, 1, &a);
}

// Entries are translated as they are stored. The list may hold at most eight, the size of atoms;
// the longest one passed in here has four.
void set_enum(t_class *c, const char *name, std::initializer_list<const char *> values)
{
    t_atom atoms[8];
    long n = 0;
    for (const char *each : values) atom_setsym(atoms + n++, gensym_tr(each));
    class_attr_addattr_atoms(c, name, "enumvals", gensym("atom"), 0, static_cast<int32_t>(n),
                             atoms);
}

// Every attribute goes in "Project"; a shown one has a style and a label.
void declare(t_class *c, t_object *attribute, const char *name, const char *style,
             const char *label)
{
    // Null means that the caller has already added the attribute and wants only its properties
    // set, as invisible does.
    if (attribute) class_addattr(c, attribute);
    set_symbol(c, name, "category", "Project");
    if (style) set_symbol(c, name, "style", style);
    if (label) {
        t_atom a;
        atom_setsym(&a, gensym_tr(label));  // in the user's language
        class_attr_addattr_atoms(c, name, "label", gensym("symbol"), 0, 1, &a);
    }
}

// The attribute must be on the class before this call, since declare is given none to add. It gets
// the category but no style and no label.
void invisible(t_class *c, const char *name)
{
    declare(c, nullptr, name, nullptr, nullptr);
    set_long(c, name, "invisible", 1);
}

// The type name must match the member at offset, because the value is read and written there as
// raw memory: "char" for a char member, "symbol" for a symbol pointer. Without a setter a new
// value goes straight into the member and no project code hears of it.
t_object *field(const char *name, const char *type, size_t offset, method setter = nullptr,
                int32_t flags = 0)
{
    return attr_offset_new(name, gensym(type), flags, nullptr, setter,
                           static_cast<int32_t>(offset));
}

t_zol_err filepath_get(t_project *x, t_object *, int32_t *ac, t_atom **av) noexcept
{
    char alloc = 0;
    if (atom_alloc(ac, av, &alloc) != ZOL_ERR_NONE) return ZOL_ERR_OUT_OF_MEMORY;
    char full[ZOL_PATH_MAX];
    // The result is held back until the atom is filled, so the caller gets its one atom even when
    // an error is returned.
    const t_zol_err result = project_getfilepath(x, full);
    atom_setsym(*av, gensym(full));
    *ac = 1;
    // A device project is saved inside its device file: it has no file, and that is no fault.
    if (project_isdevice(x)) return ZOL_ERR_NONE;
    return result;
}

}  // namespace

void project_addattributes(t_class *c) noexcept
{
    // Both flags together close the attribute to messages and to the user alike; the project's own
    // code still writes the members directly.
    constexpr int32_t hidden = ZOL_ATTR_NOT_WRITABLE | ZOL_ATTR_USER_NOT_WRITABLE;
    declare(c, field("autoorganize", "char", offsetof(t_project, autoorganize),
                     as_method(project_autoorganize_set)),
            "autoorganize", "onoff", "Keep Project Folder Organized");
    declare(c, field("hideprojectwindow", "char", offsetof(t_project, hideprojectwindow),
                     as_method(project_hideprojectwindow_set)),
            "hideprojectwindow", "onoff", "Hide Project Window After Opening");
    declare(c, field("showdependencies", "char", offsetof(t_project, showdependencies),
                     as_method(project_showdependencies_set)),
            "showdependencies", "onoff", "Show Patcher Dependencies");
    declare(c, field("autolocalize", "char", offsetof(t_project, autolocalize),
                     as_method(project_autolocalize_set)), "autolocalize",
            "onoff", "Always Localize Project Items");
    declare(c, field("browsertext", "symbol", offsetof(t_project, browsertext),
                     as_method(project_browsertext_set)), "browsertext",
            "text_onesymbol", "Annotation");
    set_default(c, "browsertext", "");
    // The save mark is set one attribute at a time. The four on/off settings declared above do not
    // get it here.
    set_long(c, "browsertext", "save", 1);
    class_addattr(c, field("name", "symbol", offsetof(t_project, name), nullptr, hidden));
    invisible(c, "name");
    // The offset 0 names no member: filepath_get builds the path anew at each reading, so there is
    // no stored copy to go stale.
    class_addattr(c, attr_offset_new("filepath", gensym("symbol"), hidden,
                                     as_method(filepath_get), nullptr, 0));
    invisible(c, "filepath");
    declare(c,
            attr_offset_new("azodtype", gensym("long"), 0, as_method(project_azodtype_get),
                            as_method(project_azodtype_set), 0),
            "azodtype", "enumindex", "Zol for Stage Device Type");
    // With the style "enumindex" a value is a position in this list counted from 0, so
    // "Instrument" is 3. Moving or inserting an entry changes what numbers already saved mean; new
    // ones belong at the end.
    set_enum(c, "azodtype", {"None", "Audio", "MIDI", "Instrument"});
    set_long(c, "azodtype", "save", 1);
    class_addattr(c, field("pluginvol", "filepath", offsetof(t_project, pluginvol), nullptr,
                           hidden));
    invisible(c, "pluginvol");
    // There is no setter here, so a change only stores the char.
    declare(c, field("readonly", "char", offsetof(t_project, readonly)), "readonly", "onoff",
            "Zol for Stage Device is read only");
    set_long(c, "readonly", "save", 1);
    declare(c, field("devpathtype", "long", offsetof(t_project, devpathtype),
                     as_method(project_devpathtype_set)), "devpathtype",
            "enumindex", "Development Path Type");
    // Positions again: 0 is "disabled", which the default "0" below selects, and 2 is "absolute".
    set_enum(c, "devpathtype", {"disabled", "relative to device", "absolute"});
    set_default(c, "devpathtype", "0");
    set_long(c, "devpathtype", "save", 1);
    set_long(c, "devpathtype", "order", -1);
    declare(c, field("devpath", "symbol", offsetof(t_project, devpath),
                     as_method(project_devpath_set)), "devpath", "filefolder",
            "Development Path");
    set_default(c, "devpath", ".");
    set_long(c, "devpath", "save", 1);
    set_long(c, "devpath", "order", -2);
    declare(c, field("sortmode", "long", offsetof(t_project, sortmode),
                     as_method(project_sortmode_set)), "sortmode", "enumindex",
            "Project Items Sort Order");
    set_enum(c, "sortmode", {"Manual", "Ascending", "Descending"});
    set_long(c, "sortmode", "save", 1);
    set_long(c, "sortmode", "basic", 1);
    // Hidden from the inspector but, unlike the other invisible attributes, without the two write
    // flags, so it can still be set by message and its setter runs.
    class_addattr(c, field("viewmode", "char", offsetof(t_project, viewmode),
                           as_method(project_viewmode_set)));
    invisible(c, "viewmode");
    set_default(c, "viewmode", "0");
    set_long(c, "viewmode", "save", 1);
}
