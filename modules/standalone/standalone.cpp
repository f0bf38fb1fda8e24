// SPDX-License-Identifier: GPL-3.0-or-later
/* standalone: the settings a patcher carries for being built into an application of its own,
   all of them saved attributes. The newest object is bound to "#S", which is where the build
   looks for them; it clears the binding when it goes, so "#S" never names a freed object. */
#include <cstddef>
#include <cstdio>
#include <cstring>

#include "common/module_common.h"
#include "zol_attr.h"
#include "zol_fileformat.h"
#include "zol_inout.h"
#include "zol_path.h"
#include "zol_post.h"
#include "zol_translation.h"

namespace {

// Keeps a set of build options as plain fields and publishes each one as an attribute of a box
// class. One table drives both ends: ext_main walks it to add the attributes and the constructor
// walks it to fill in the defaults, so a row ties a field's offset, type and default together. The
// two icon fields stand outside the table because they need a setter that checks the file's
// suffix. ext_main has to run before an object is made, since the constructor and set_icon use the
// class and the symbols it stores.
struct t_standalone {
    t_object ob;
    // "long" attributes: 32-bit fields.
    int32_t statusvisible;
    int32_t noloadbangdefeating;
    t_symbol *preffilename;
    int32_t overdrive;
    int32_t allwindowsactive;
    int32_t searchformissingfiles;
    int32_t usesearchpath;
    int32_t cantclosetoplevelpatchers;
    int32_t audiosupport;
    int32_t midisupport;
    int32_t extensions;
    int32_t database;
    int32_t cefsupport;
    int32_t qubsupport;
    int32_t copysupport;
    t_symbol *bundleidentifier;
    t_symbol *appicon_mac;
    t_symbol *appicon_win;
};

t_class *standalone_class = nullptr;
t_symbol *sym_binding = nullptr;  // "#S"
t_symbol *sym_appicon_mac = nullptr;

template <typename F> method as_method(F f)
{
    return reinterpret_cast<method>(f);
}

// Bits that a table row may combine: onoff | basic is 3, and ext_main then adds both the style and
// the basic property. A new flag needs a bit of its own.
enum Extra : unsigned { none = 0, onoff = 1, basic = 2, invisible = 4 };

// One row per attribute. is_symbol decides how the bytes at offset are written, so it must agree
// with the field's real type: true for t_symbol *, false for int32_t. A symbol row must have a
// text, as the constructor hands it to gensym; a number row leaves it null.
struct Setting {
    const char *name;
    size_t offset;
    bool is_symbol;
    int32_t number;      // default of a number
    const char *text;    // default of a symbol
    const char *label;
    unsigned extra;
};

const Setting settings[] = {
    {"statusvisible", offsetof(t_standalone, statusvisible), false, 1, nullptr,
     "Status Window Visible at Startup", onoff},
    {"noloadbangdefeating", offsetof(t_standalone, noloadbangdefeating), false, 0, nullptr,
     "Disable Loadbang Defeating", onoff},
    {"preffilename", offsetof(t_standalone, preffilename), true, 0, "Zol 8 Preferences",
     "Preferences File Name", none},
    {"overdrive", offsetof(t_standalone, overdrive), false, 0, nullptr, "Enable Overdrive",
     onoff | basic},
    {"allwindowsactive", offsetof(t_standalone, allwindowsactive), false, 0, nullptr,
     "Enable All Windows Active", onoff | basic},
    {"searchformissingfiles", offsetof(t_standalone, searchformissingfiles), false, 1, nullptr,
     "Search for Missing Files", onoff | basic},
    {"usesearchpath", offsetof(t_standalone, usesearchpath), false, 0, nullptr,
     "Make Application Subfolder Search Path", onoff | basic},
    {"cantclosetoplevelpatchers", offsetof(t_standalone, cantclosetoplevelpatchers), false, 1,
     nullptr, "Can't Close Toplevel Patchers", onoff},
    {"audiosupport", offsetof(t_standalone, audiosupport), false, 1, nullptr, "Audio Support",
     onoff | invisible},
    {"midisupport", offsetof(t_standalone, midisupport), false, 1, nullptr, "MIDI Support",
     onoff | invisible},
    {"extensions", offsetof(t_standalone, extensions), false, 1, nullptr, "Extensions",
     onoff | invisible},
    {"database", offsetof(t_standalone, database), false, 0, nullptr, "Database", onoff},
    {"cefsupport", offsetof(t_standalone, cefsupport), false, 1, nullptr, "CEF Support", onoff},
    {"qubsupport", offsetof(t_standalone, qubsupport), false, 1, nullptr, "Qub Support", onoff},
    {"copysupport", offsetof(t_standalone, copysupport), false, 1, nullptr,
     "Include Q58 Resources", onoff},
    {"bundleidentifier", offsetof(t_standalone, bundleidentifier), true, 0,
     "org.zol.application", "Bundle Identifier", invisible},
};

// Shared by both icon attributes, which it tells apart by name; each needs its own suffix.
t_zol_err set_icon(t_standalone *x, t_object *attribute, int32_t ac, t_atom *av)
{
    // Only a symbol is taken. On this and the other refusal below, the icon set before stays.
    if (ac < 1 || !av || atom_gettype(av) != atomtype_sym) return ZOL_ERR_GENERIC;
    auto *name = static_cast<t_symbol *>(object_method(attribute, gensym("getname")));
    bool mac = name == sym_appicon_mac;
    t_symbol *value = atom_getsym(av);
    // An empty name skips the suffix check, so an icon can be cleared again.
    if (*value->s_name) {
        char folder[ZOL_PATH_MAX] = "";
        char file[ZOL_PATH_MAX] = "";
        path_splitnames(value->s_name, folder, file);
        char suffix[ZOL_SUFFIX_MAX] = "";
        // The suffix comes from the file part, or from the whole name when splitting leaves that
        // part empty. For appicon_mac, tool.icns passes and tool.ico ends in the error.
        fileformat_suffix(*file ? file : value->s_name, suffix);
        const char *wanted = mac ? ".icns" : ".ico";
        if (std::strcmp(suffix, wanted) != 0) {
            object_error(&x->ob, "bad icon file format, requires %s file for %s", wanted,
                         mac ? "MacOS" : "Windows");
            return ZOL_ERR_GENERIC;
        }
    }
    (mac ? x->appicon_mac : x->appicon_win) = value;
    return ZOL_ERR_NONE;
}

void *standalone_new(t_symbol *, int32_t ac, t_atom *av)
{
    auto *x = static_cast<t_standalone *>(object_alloc(standalone_class));
    if (!x) return nullptr;
    // The defaults go in through each row's offset before the arguments are read, so an attribute
    // given there wins over its default.
    for (const Setting &s : settings) {
        char *field = reinterpret_cast<char *>(x) + s.offset;
        if (s.is_symbol) {
            *reinterpret_cast<t_symbol **>(field) = gensym(s.text);
        } else {
            *reinterpret_cast<int32_t *>(field) = s.number;
        }
    }
    // The icons have no table row, so their fields are filled by hand.
    x->appicon_mac = gensym("");
    x->appicon_win = gensym("");
    // A later object takes the binding over from an earlier one without asking. The symbol does
    // not own the object, which is why the destructor has to look at it.
    sym_binding->s_thing = &x->ob;
    attr_args_process(x, static_cast<int16_t>(ac), av);
    return x;
}

void standalone_free(t_standalone *x)
{
    // Only the object that still holds the binding clears it. With A made and then B, freeing A
    // leaves the symbol on B; freeing B first leaves it null, and A is not bound again.
    if (sym_binding->s_thing == &x->ob) sym_binding->s_thing = nullptr;
}

void standalone_assist(t_standalone *, void *, t_atom_long, t_atom_long, char *text)
{
    std::snprintf(text, ZOL_ASSIST_SIZE, "%s", "Messages to Configure Standalone Application");
}

void standalone_ignore(t_standalone *, t_symbol *, int32_t, t_atom *) {}

void add_attr_attr(t_class *c, const char *name, const char *name2, t_symbol *type,
                   const t_atom &value)
{
    // A local copy, because the call takes a pointer to atoms it could write to, while value is
    // const.
    t_atom a = value;
    class_attr_addattr_atoms(c, name, name2, type, 0, 1, &a);
}

void add_long_property(t_class *c, const char *name, const char *name2, t_atom_long n)
{
    t_atom a;
    atom_setlong(&a, n);
    add_attr_attr(c, name, name2, gensym("long"), a);
}

void add_symbol_property(t_class *c, const char *name, const char *name2, t_symbol *s)
{
    t_atom a;
    atom_setsym(&a, s);
    add_attr_attr(c, name, name2, gensym("symbol"), a);
}

// The attribute is added first because its properties are then attached to it by name. Table rows
// pass a null setter; the icons pass set_icon.
void add_setting(t_class *c, const char *name, size_t offset, bool is_symbol, method setter,
                 const char *label)
{
    t_symbol *type = gensym(is_symbol ? "symbol" : "long");
    class_addattr(c, attr_offset_new(name, type, 0, nullptr, setter, static_cast<int32_t>(offset)));
    add_long_property(c, name, "save", 1);
    add_symbol_property(c, name, "label", gensym_tr(label));
}

void add_icon(t_class *c, const char *name, size_t offset, const char *label, t_atom_long order)
{
    add_setting(c, name, offset, true, as_method(set_icon), label);
    add_symbol_property(c, name, "style", gensym("file"));
    add_long_property(c, name, "order", order);
}

// Its method objects are marked undocumented: accepted, and nothing changes.
void add_ignored(t_class *c, const char *selector)
{
    class_addmethod(c, as_method(standalone_ignore), selector, ZOL_ARG_GIMME, 0);
    t_object *method_object = class_getmethod_object(c, gensym(selector));
    t_atom one;
    atom_setlong(&one, 1);
    // The mark is set only when the lookup gives a method object; the message is registered either
    // way.
    if (method_object)
        object_addattr(method_object,
                       attribute_new_atoms("undocumented", gensym("long"), 0, 1, &one));
}

}  // namespace

void ext_main(void *) noexcept
{
    module_common_init();
    // A second call leaves the registered class alone.
    if (standalone_class) return;
    // Both symbols must exist before the class can make an object: the constructor writes through
    // sym_binding, and set_icon compares with sym_appicon_mac to choose between the two fields.
    sym_binding = gensym("#S");
    sym_appicon_mac = gensym("appicon_mac");
    t_class *c = class_new("standalone", as_method(standalone_new), as_method(standalone_free),
                           sizeof(t_standalone), nullptr, ZOL_ARG_GIMME, 0);
    // standalone_class is still null on this way out, so a later call would try again.
    if (!c) return;
    class_addmethod(c, as_method(standalone_assist), "assist", ZOL_ARG_CANT, 0);
    add_ignored(c, "useownplist");
    add_ignored(c, "creator");
    for (const Setting &s : settings) {
        add_setting(c, s.name, s.offset, s.is_symbol, nullptr, s.label);
        if (s.extra & onoff) add_symbol_property(c, s.name, "style", gensym("onoff"));
        if (s.extra & basic) add_long_property(c, s.name, "basic", 1);
        if (s.extra & invisible) add_long_property(c, s.name, "invisible", 1);
        // No Extra bit stands for the text style, so this row is picked by name; renaming it in
        // the table means changing it here too.
        if (std::strcmp(s.name, "bundleidentifier") == 0)
            add_symbol_property(c, s.name, "style", gensym("text"));
    }
    add_icon(c, "appicon_mac", offsetof(t_standalone, appicon_mac),
             "MacOS Application Icon (.icns)", -1);
    add_icon(c, "appicon_win", offsetof(t_standalone, appicon_win),
             "Windows Application Icon (.ico)", -2);
    class_register(gensym("box"), c);
    // Stored last, so the test at the top sees a class only once it is complete.
    standalone_class = c;
}
