// SPDX-License-Identifier: GPL-3.0-or-later
/* The interface colour editor. Its body is a bare object: every attribute is computed, reading
   and writing the colour table or the default style. The theme colours are taken in name
   order (the table keeps none of its own), then the default style's colour keys in the order
   the style writes them. A theme colour set here is told to the colour table's clients; its
   second colour and the default style's colours are set silently. Main thread. */
#include "ui/colors/coloreditor.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/shell/receiver/interfacesfolder.h"
#include "app/shell/receiver/style_hooks.h"
#include "kernel/files/dialogs/dialogsuppress.h"
#include "kernel/files/hooks/dialog_hooks.h"
#include "kernel/object/classes/method_cast.h"
#include "ui/styles/style_sheet.h"
#include "zol_atom.h"
#include "zol_attr.h"
#include "zol_dictionary.h"
#include "zol_jcolor.h"
#include "zol_path.h"
#include "zol_post.h"
#include "zol_prefs.h"
#include "zol_string.h"
#include "zol_style.h"
#include "zol_sysmem.h"
#include "zol_translation.h"
#include "zol_windows.h"

namespace {
namespace coloreditor_local {

// Adds a computed attribute for each theme colour, a second one ending in "_off" where the colour
// has two states, and one for each colour key taken from the default style. names() records what
// was added: saving walks that list through the getters into a dictionary, and loading passes the
// file's values to the setters for the names on the list. The class is built once, from the colour
// table and style as they are then, so colours defined afterwards get no attribute.
constexpr const char *suffix = ".zolcolors";

t_class *editor_class = nullptr;
t_object *editor = nullptr;  // lives until quit

// `order` decides what is saved and which keys of a file are accepted; `off_to_id` leads from a
// second-colour attribute back to the colour it belongs to.
struct Names {
    std::vector<t_symbol *> order;                           // attribute names, as listed
    std::unordered_map<t_symbol *, t_symbol *> off_to_id;    // "id_off" -> id
};

Names &names()
{
    static Names *kept = new Names;  // for the process, as the class is
    return *kept;
}

// The flags are kept apart from the numbers because 0 stands for no folder, and
// coloreditor_setfolders can fix even that as the answer.
struct Folders {
    bool interfaces_found = false, customized_found = false;
    int16_t interfaces = 0, customized = 0;
};

Folders &folders()
{
    static Folders kept;
    return kept;
}

// Hands out four atoms in the attribute getters' convention. all_colours passes a null array and
// frees the one it gets back.
t_zol_err out_rgba(const double *rgba, int32_t *ac, t_atom **av)
{
    char alloc = 0;
    if (atom_alloc_array(4, ac, av, &alloc) != ZOL_ERR_NONE) return ZOL_ERR_OUT_OF_MEMORY;
    for (int i = 0; i < 4; ++i) atom_setfloat(*av + i, rgba[i]);
    *ac = 4;
    return ZOL_ERR_NONE;
}

// Missing numbers keep the colour's current components; none, or anything but numbers,
// changes nothing.
bool in_rgba(int32_t ac, t_atom *av, double *rgba)
{
    if (ac < 1 || !av) return false;
    // Each atom is checked before any is used, even those past the fourth, so a list with one
    // symbol in it leaves the colour wholly unchanged.
    for (int32_t i = 0; i < ac; ++i)
        if (atom_gettype(av + i) != atomtype_float && atom_gettype(av + i) != atomtype_long)
            return false;
    // A single 0.5 over the colour 0.1 0.2 0.3 1 gives 0.5 0.2 0.3 1; numbers after the fourth are
    // ignored.
    for (int32_t i = 0; i < 4 && i < ac; ++i) rgba[i] = atom_getfloat(av + i);
    return true;
}

// Goes by the recorded table and not by the ending of the name, so a theme colour whose own id
// ends in "_off" is still taken as a first colour unless that name was recorded as a second one.
t_symbol *colour_id(t_symbol *attribute_name, bool *off)
{
    auto found = names().off_to_id.find(attribute_name);
    *off = found != names().off_to_id.end();
    return *off ? found->second : attribute_name;
}

t_zol_err theme_get(t_object *, t_object *attribute, int32_t *ac, t_atom **av) noexcept
{
    bool off = false;
    t_symbol *id = colour_id(style_attributename(attribute), &off);
    double on[4], second[4];
    if (jcolor_getcolor(id, on, second) != ZOL_ERR_NONE) return ZOL_ERR_GENERIC;
    return out_rgba(off ? second : on, ac, av);
}

// Reads both current colours first, so that a short list can fill in from them. Input that is not
// numbers is dropped without an error; an id the table does not know is an error.
t_zol_err theme_set(t_object *, t_object *attribute, int32_t ac, t_atom *av) noexcept
{
    bool off = false;
    t_symbol *id = colour_id(style_attributename(attribute), &off);
    double on[4], second[4];
    if (jcolor_getcolor(id, on, second) != ZOL_ERR_NONE) return ZOL_ERR_GENERIC;
    if (!off) {
        if (!in_rgba(ac, av, on)) return ZOL_ERR_NONE;
        return jcolor_setoncolor(id, on);
    }
    const t_jcolor *c = jcolor_lookup(id);
    if (!c || c->single || !in_rgba(ac, av, second)) return ZOL_ERR_NONE;
    // The second colour is changed by defining the whole entry again, so the first colour, flags,
    // label and category are passed back as they were.
    jcolor_define(id, on, second, c->flags, c->label, c->category);
    return ZOL_ERR_NONE;
}

t_zol_err style_get(t_object *, t_object *attribute, int32_t *ac, t_atom **av) noexcept
{
    double rgba[4];
    if (!coloreditor_stylecolour(style_attributename(attribute), rgba)) return ZOL_ERR_GENERIC;
    return out_rgba(rgba, ac, av);
}

t_zol_err style_set(t_object *, t_object *attribute, int32_t ac, t_atom *av) noexcept
{
    t_symbol *key = style_attributename(attribute);
    // Opaque black stands in when the style has no value for the key, because
    // coloreditor_stylecolour leaves the array untouched on failure. The style then gets all four
    // components, however few were given.
    double rgba[4] = {0.0, 0.0, 0.0, 1.0};
    coloreditor_stylecolour(key, rgba);
    if (!in_rgba(ac, av, rgba)) return ZOL_ERR_NONE;
    t_atom values[4];
    for (int i = 0; i < 4; ++i) atom_setfloat(values + i, rgba[i]);
    return style_setvalue(style_default(), key, gensym("default"), 4, values);
}

void set_text(t_class *c, t_symbol *name, const char *property, t_symbol *text)
{
    t_atom a;
    atom_setsym(&a, text);
    class_attr_addattr_atoms(c, name->s_name, property, gensym("symbol"), 0, 1, &a);
}

void set_default(t_class *c, t_symbol *name, const double *rgba)
{
    // The default is stored as text with four decimals, so 1/3 is kept as 0.3333.
    char text[128];
    std::snprintf(text, sizeof text, "%.4f %.4f %.4f %.4f", rgba[0], rgba[1], rgba[2], rgba[3]);
    class_attr_addattr_parse(c, name->s_name, "default", gensym("float64"), 0, text);
}

void add_colour_attribute(t_class *c, t_symbol *name, method get, method set, t_symbol *label,
                          t_symbol *category, const double *rgba)
{
    // A name that could not be added is not recorded either, so saving and loading stay limited to
    // attributes the class has.
    if (class_addattr(c, attribute_new(name->s_name, gensym("atom"), 0, get, set)) !=
        ZOL_ERR_NONE)
        return;
    class_attr_addattr_parse(c, name->s_name, "style", gensym("symbol"), 0, "rgba");
    set_text(c, name, "label", label);
    if (category) set_text(c, name, "category", category);
    set_default(c, name, rgba);
    names().order.push_back(name);
}

void add_theme_colour(t_class *c, t_symbol *id)
{
    const t_jcolor *colour = jcolor_lookup(id);
    if (!colour) return;
    // A colour without a label shows its id instead.
    t_symbol *label = colour->label ? colour->label : id;
    t_symbol *category = colour->category ? symbol_tr(colour->category) : nullptr;
    add_colour_attribute(c, id, as_method(theme_get), as_method(theme_set), symbol_tr(label),
                         category, colour->oncolor);
    // A single colour has no second state and ends here; others get a further attribute under the
    // same category.
    if (colour->single) return;
    std::string off = std::string(id->s_name) + "_off";
    t_symbol *off_name = gensym(off.c_str());
    // Recorded before the attribute is added, so that the shared getter and setter can tell it
    // from a first colour.
    names().off_to_id[off_name] = id;
    std::string off_label = std::string(symbol_tr(label)->s_name) + " (off)";
    add_colour_attribute(c, off_name, as_method(theme_get), as_method(theme_set),
                         gensym(off_label.c_str()), category, colour->offcolor);
}

void add_theme_colours(t_class *c)
{
    t_atom_long count = 0;
    t_symbol **ids = nullptr;
    if (jcolor_getnames(&count, &ids) != ZOL_ERR_NONE || !ids) return;
    // The names are copied so that the returned array can be freed at once; the symbols themselves
    // live on.
    std::vector<t_symbol *> sorted(ids, ids + count);
    sysmem_freeptr(ids);
    // Sorts by the bytes of the names, which puts capitals before small letters. Sorting the
    // pointers would give an order that changes from run to run.
    std::sort(sorted.begin(), sorted.end(),
              [](t_symbol *a, t_symbol *b) { return std::strcmp(a->s_name, b->s_name) < 0; });
    for (t_symbol *id : sorted) add_theme_colour(c, id);
}

// Lets the style write its defaults into a temporary dictionary, just to learn the keys and their
// order. The values are then read through the style itself, as the getter does.
void add_style_colours(t_class *c)
{
    t_dictionary *d = dictionary_new();
    if (!d) return;
    style_hooks.style_defaults_todictionary(d);
    int32_t count = 0;
    t_symbol **keys = nullptr;
    if (dictionary_getkeys_ordered(d, &count, &keys) == ZOL_ERR_NONE) {
        for (int32_t i = 0; i < count; ++i) {
            // Keys with this text anywhere in them get no attribute, and so are neither saved nor
            // loaded.
            if (std::strstr(keys[i]->s_name, "bgfillcolor_")) continue;
            double rgba[4] = {0.0, 0.0, 0.0, 1.0};
            coloreditor_stylecolour(keys[i], rgba);
            add_colour_attribute(c, keys[i], as_method(style_get), as_method(style_set), keys[i],
                                 gensym_tr("Style"), rgba);
        }
        dictionary_freekeys(d, count, keys);
    }
    object_free(d);
}

// Answers true after posting an error on x, so callers simply stop.
bool refused(t_object *x, const char *name)
{
    if (coloreditor_isbarename(name)) return false;
    object_error(x, "refused colour file name \"%s\": give a file name without folders",
                 name ? name : "");
    return true;
}

/* Messages */

void *editor_title(t_object *, t_symbol **out) noexcept
{
    if (out) *out = gensym_tr("Interface Colors");
    return nullptr;
}

void *editor_customize(t_object *, t_object *inspector) noexcept
{
    if (inspector) object_attr_setlong(inspector, gensym("name_width"), 260);
    return nullptr;
}

void *editor_toolbarid(t_object *, t_symbol **out) noexcept
{
    if (out) *out = gensym("coloreditorwindow");
    return nullptr;
}

// Collects the current colours by way of the attribute getters. The caller owns the dictionary; a
// colour that cannot be read is left out, and the rest are still saved.
t_dictionary *all_colours(t_object *x)
{
    t_dictionary *d = dictionary_new();
    if (!d) return nullptr;
    for (t_symbol *name : names().order) {
        int32_t n = 0;
        // Starts null for each name so that the getter allocates a fresh array, which is freed
        // once its atoms have been appended.
        t_atom *av = nullptr;
        if (object_attr_getvalueof(x, name, &n, &av) != ZOL_ERR_NONE) continue;
        if (n > 0) dictionary_appendatoms(d, name, n, av);
        sysmem_freeptr(av);
    }
    return d;
}

void *editor_savecolors(t_object *x) noexcept
{
    const int16_t folder = coloreditor_customizedfolder();
    char full[ZOL_PATH_MAX] = "";
    if (folder) path_toabsolutesystempath(folder, "", full);
    // Posted before the checks below, so it appears even when there is no folder or dialogs are
    // suppressed.
    cpost("path is %s\n", full);
    if (!folder || dialog_getsuppressed()) return nullptr;
    char entered[ZOL_PATH_MAX] = "";
    if (dialog_hooks.jdialog_show("Color Filename", "untitled", entered, sizeof entered) != 1)
        return nullptr;
    // The name is checked as typed, before the suffix goes on: "untitled" becomes
    // "untitled.zolcolors".
    if (refused(x, entered)) return nullptr;
    std::string file = std::string(entered) + suffix;
    if (t_dictionary *d = all_colours(x)) {
        dictionary_write(d, file.c_str(), folder);
        object_free(d);
    }
    // The saved file may be a new choice for loading, so the state of that menu command is marked
    // out of date.
    jmenu_command_invalidate(gensym("loadcolorfile"));
    return nullptr;
}

// Gives null for folder 0 or a failed read, which lets the caller move on to the next folder. The
// caller frees the result.
t_dictionary *read_from(const char *name, int16_t folder)
{
    t_dictionary *d = nullptr;
    if (!folder || dictionary_read(name, folder, &d) != ZOL_ERR_NONE) return nullptr;
    return d;
}

// Sets the file's colours in the file's own order. The dictionary stays locked for the whole walk,
// and both ways out must unlock it.
void apply(t_object *x, t_dictionary *d)
{
    int32_t count = 0;
    t_symbol **keys = nullptr;
    dictionary_transaction_lock(d);
    if (dictionary_getkeys_ordered(d, &count, &keys) != ZOL_ERR_NONE) {
        dictionary_transaction_unlock(d);
        return;
    }
    for (int32_t i = 0; i < count; ++i) {
        // Keys that are not among the recorded names are skipped, so a file cannot reach the
        // object's other attributes.
        if (std::find(names().order.begin(), names().order.end(), keys[i]) ==
            names().order.end())
            continue;
        int32_t n = 0;
        t_atom *av = nullptr;
        if (dictionary_getatoms(d, keys[i], &n, &av) == ZOL_ERR_NONE)
            object_attr_setvalueof(x, keys[i], n, av);
    }
    dictionary_freekeys(d, count, keys);
    dictionary_transaction_unlock(d);
}

const char *name_of(int32_t ac, t_atom *av)
{
    if (ac < 1 || !av) return nullptr;
    if (atom_gettype(av) == atomtype_sym) return atom_getsym(av)->s_name;
    if (atom_gettype(av) != atomtype_obj || !atom_getobj(av)) return nullptr;
    t_object *o = static_cast<t_object *>(atom_getobj(av));
    if (object_classname(o) != gensym("string")) return nullptr;
    // Interning the text gives a pointer that stays valid after the string object is gone.
    return gensym(string_getptr(reinterpret_cast<t_string *>(o)))->s_name;
}

void *editor_loadcolorfile(t_object *x, t_symbol *, int32_t ac, t_atom *av) noexcept
{
    const char *name = name_of(ac, av);
    if (!name || refused(x, name)) return nullptr;
    // The name is used as given, without adding the suffix, so it must be the full file name. The
    // interfaces folder is tried first; a file there hides one of the same name in the customized
    // folder.
    t_dictionary *d = read_from(name, coloreditor_interfacesfolder());
    if (!d) d = read_from(name, coloreditor_customizedfolder());
    if (!d) return nullptr;
    apply(x, d);
    object_free(d);
    return nullptr;
}

void *editor_new() noexcept
{
    return object_alloc(editor_class);
}

}  // namespace coloreditor_local
}  // namespace

using namespace coloreditor_local;

void coloreditor_initclass(void) noexcept
{
    if (editor_class) return;
    t_class *c = class_new("coloreditor", as_method(editor_new), nullptr, sizeof(t_object),
                           nullptr, 0);
    if (!c) return;
    // Theme colours go in before style colours, and this order is also the order in which a saved
    // file is written.
    add_theme_colours(c);
    add_style_colours(c);
    class_addmethod(c, as_method(editor_title), "inspector_title", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(editor_customize), "inspector_customize", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(editor_toolbarid), "inspector_toolbarid", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(editor_savecolors), "savecolors", 0);
    class_addmethod(c, as_method(editor_loadcolorfile), "loadcolorfile", ZOL_ARG_GIMME, 0);
    class_register(gensym("nobox"), c);
    editor_class = c;
}

t_object *coloreditor_get(void) noexcept
{
    if (editor) return editor;
    if (!editor_class) coloreditor_initclass();
    if (!editor_class) return nullptr;
    editor = static_cast<t_object *>(object_alloc(editor_class));
    if (!editor) return nullptr;
    editor = static_cast<t_object *>(
        object_register(gensym("nobox"), gensym("__coloreditor__"), editor));
    // Binds the object to its name as well, so code holding the symbol can reach it through
    // s_thing.
    gensym("__coloreditor__")->s_thing = editor;
    return editor;
}

// Only a folder that was found is remembered; after a 0 the next call searches again.
int16_t coloreditor_interfacesfolder(void) noexcept
{
    Folders &f = folders();
    if (!f.interfaces_found) {
        f.interfaces = interface_findfolder();
        f.interfaces_found = f.interfaces != 0;
    }
    return f.interfaces;
}

int16_t coloreditor_customizedfolder(void) noexcept
{
    Folders &f = folders();
    if (!f.customized_found) {
        int16_t path = 0;
        // A failed request leaves the stored 0 in place and the flag unset, so it is made again on
        // the next call.
        if (preferences_path("customized-interfaces", 1, &path) == 0) {
            f.customized = path;
            f.customized_found = true;
        }
    }
    return f.customized;
}

// Accepts a name without slashes, backslashes or two dots in a row. "dark.zolcolors" and ".dark"
// pass; "a/b", "a..b", ".", an empty name and null do not.
int32_t coloreditor_isbarename(const char *name) noexcept
{
    if (!name || !*name) return 0;
    if (std::strchr(name, '/') || std::strchr(name, '\\') || std::strstr(name, "..")) return 0;
    return std::strcmp(name, ".") != 0 ? 1 : 0;
}

// Clears the flags along with the numbers, so the next question about either folder looks it up
// anew.
void coloreditor_forgetfolders(void) noexcept
{
    folders() = Folders();
}

// Marks both folders as found, so the given numbers are returned without a search until they are
// forgotten or replaced.
void coloreditor_setfolders(int16_t interfaces, int16_t customized) noexcept
{
    folders() = Folders{true, true, interfaces, customized};
}

int32_t coloreditor_stylecolour(t_symbol *key, double *rgba) noexcept
{
    t_atom buffer[4];
    // Goes in as the room in the buffer and comes back as the number of atoms. The values are read
    // through `out`, since the call is given its address and may point it elsewhere.
    int32_t n = 4;
    t_atom *out = buffer;
    if (!key || !rgba ||
        style_getvalue(style_default(), key, nullptr, nullptr, &n, &out, nullptr) !=
            ZOL_ERR_NONE ||
        n < 1)
        return 0;
    const double fallback[4] = {0.0, 0.0, 0.0, 1.0};
    // Fills in what the style left out: three numbers give an opaque colour, one number gives red
    // alone with green and blue at 0. On failure above, `rgba` is not touched, which callers use
    // to keep their own default.
    for (int32_t i = 0; i < 4; ++i) rgba[i] = i < n ? atom_getfloat(out + i) : fallback[i];
    return 1;
}
