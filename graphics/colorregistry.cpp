// SPDX-License-Identifier: GPL-3.0-or-later
/* The colour registry and its themes. The named colours are a fixed table made on first use;
   a theme only changes colours the table has. A theme is checked whole before any colour
   changes, so a malformed file leaves every colour as it was. Clients attach to the registry
   object and hear "color_modified" with the colour's name. Main thread. */
#include "graphics/colorregistry_internal.h"

#include <array>
#include <cstring>
#include <optional>
#include <vector>

#include "graphics/defaultstyle_internal.h"
#include "zol_atom.h"

namespace {

struct BuiltIn {
    const char *name;
    double rgba[4];
    double second[4] = {0.0, 0.0, 0.0, 0.0};  /* alpha 0: a single colour */
};

// The colours code asks for by name, at their built-in values. A theme that lacks one leaves
// it here, so these are also what a box paints with under such a theme.
constexpr BuiltIn built_in[] = {
    {"inspector_background", {0.22, 0.22, 0.22, 1.0}},
    {"inspector_selectedrow", {0.35, 0.45, 0.6, 1.0}},
    {"inspector_header_background", {0.28, 0.28, 0.28, 1.0}},
    {"inspector_headerline", {0.4, 0.4, 0.4, 1.0}},
    {"refbar_stripe2", {0.25, 0.25, 0.25, 1.0}},
    {"zolwindow_posttext", {0.9, 0.9, 0.9, 1.0}},
    // A placeholder's fill, then its bars and hatching: a muted red that reads on light and
    // dark patchers alike.
    {"object_bogus_color", {0.84, 0.52, 0.52, 1.0}, {0.62, 0.18, 0.18, 1.0}},
    {"patcher_cool_inlet", {0.27, 0.56, 0.76, 1.0}},
};

void set_builtin(t_jcolor &c, const BuiltIn &b)
{
    c.single = b.second[3] == 0.0 ? 1 : 0;
    std::memcpy(c.oncolor, b.rgba, sizeof c.oncolor);
    std::memcpy(c.offcolor, c.single ? b.rgba : b.second, sizeof c.offcolor);
}

std::vector<t_jcolor> &colours()
{
    static std::vector<t_jcolor> table = [] {
        std::vector<t_jcolor> made;
        for (const BuiltIn &b : built_in) {
            t_jcolor c{gensym(b.name), {}, {}, 1};
            set_builtin(c, b);
            made.push_back(c);
        }
        return made;
    }();
    return table;
}

t_class *registry_class = nullptr;
t_object *registry = nullptr;  // kept for the process

void notify_modified(t_symbol *name)
{
    object_notify(jcolor_registry(), gensym("color_modified"), name);
}

// Four numbers of a colour value, or nothing.
std::optional<std::array<double, 4>> rgba_of(t_dictionary *d, const char *key)
{
    int32_t count = 0;
    t_atom *atoms = nullptr;
    if (dictionary_getatoms(d, gensym(key), &count, &atoms) != ZOL_ERR_NONE || count != 4)
        return std::nullopt;
    std::array<double, 4> rgba{};
    for (int32_t i = 0; i < 4; ++i) {
        short type = atom_gettype(atoms + i);
        if (type != atomtype_long && type != atomtype_float) return std::nullopt;
        rgba[i] = atom_getfloat(atoms + i);
    }
    return rgba;
}

struct ThemeColour {
    t_symbol *name;
    std::array<double, 4> on;
    std::optional<std::array<double, 4>> off;
};

// Every entry of the "colors" array, or nothing when one is malformed.
std::optional<std::vector<ThemeColour>> theme_colours(t_dictionary *theme)
{
    int32_t count = 0;
    t_atom *entries = nullptr;
    if (!dictionary_hasentry(theme, gensym("colors")) ||
        dictionary_getatoms(theme, gensym("colors"), &count, &entries) != ZOL_ERR_NONE)
        return std::nullopt;
    std::vector<ThemeColour> found;
    for (int32_t i = 0; i < count; ++i) {
        if (atom_gettype(entries + i) != atomtype_obj) return std::nullopt;
        auto *entry = static_cast<t_dictionary *>(atom_getobj(entries + i));
        if (!entry || object_classname(entry) != gensym("dictionary")) return std::nullopt;
        t_symbol *name = nullptr;
        if (dictionary_getsym(entry, gensym("id"), &name) != ZOL_ERR_NONE) return std::nullopt;
        auto on = rgba_of(entry, "oncolor");
        if (!on) return std::nullopt;
        std::optional<std::array<double, 4>> off;
        if (dictionary_hasentry(entry, gensym("offcolor"))) {
            off = rgba_of(entry, "offcolor");
            if (!off) return std::nullopt;
        }
        found.push_back({name, *on, off});
    }
    return found;
}

int32_t apply_theme(t_dictionary *theme)
{
    auto found = theme_colours(theme);
    if (!found) return -1;
    t_object *style = nullptr;
    bool has_style = dictionary_hasentry(theme, gensym("styledefaults"));
    if (has_style && (dictionary_getdictionary(theme, gensym("styledefaults"), &style) !=
                          ZOL_ERR_NONE ||
                      !style))
        return -1;
    for (const ThemeColour &entry : *found) {
        t_jcolor *c = jcolor_lookup(entry.name);
        if (!c) continue;
        std::memcpy(c->oncolor, entry.on.data(), sizeof c->oncolor);
        std::memcpy(c->offcolor, (entry.off ? *entry.off : entry.on).data(), sizeof c->offcolor);
        c->single = entry.off ? 0 : 1;
        notify_modified(c->name);
    }
    if (style) style_setdefaults(dictionary_clone(reinterpret_cast<t_dictionary *>(style)));
    return 0;
}

void append_rgba(t_dictionary *d, const char *key, const double *rgba)
{
    t_atom atoms[4];
    for (int i = 0; i < 4; ++i) atom_setfloat(atoms + i, rgba[i]);
    dictionary_appendatoms(d, gensym(key), 4, atoms);
}

}  // namespace

t_object *jcolor_registry(void) noexcept
{
    if (registry) return registry;
    if (!registry_class) {
        registry_class = class_new("jcolor_registry", nullptr, nullptr, sizeof(t_object),
                                   nullptr, 0);
        if (!registry_class) return nullptr;
        class_register(gensym("nobox"), registry_class);
    }
    registry = static_cast<t_object *>(object_alloc(registry_class));
    if (registry) object_register(gensym("nobox"), gensym("jcolor_registry"), registry);
    return registry;
}

t_jcolor *jcolor_lookup(t_symbol *name) noexcept
{
    if (!name) return nullptr;
    try {
        for (t_jcolor &c : colours()) {
            if (c.name == name) return &c;
        }
    } catch (...) {
    }
    return nullptr;
}

int32_t jcolor_setoncolor(t_symbol *name, const double *rgba) noexcept
{
    t_jcolor *c = jcolor_lookup(name);
    if (!c || !rgba) return -1;
    std::memcpy(c->oncolor, rgba, sizeof c->oncolor);
    if (c->single) std::memcpy(c->offcolor, rgba, sizeof c->offcolor);
    notify_modified(c->name);
    return 0;
}

int32_t jcolor_theme_read(const char *name, int16_t path) noexcept
{
    if (!name || !*name) return -1;
    t_dictionary *theme = nullptr;
    if (dictionary_read(name, path, &theme) != ZOL_ERR_NONE || !theme) return -1;
    int32_t result = -1;
    try {
        result = apply_theme(theme);
    } catch (...) {
        result = -1;
    }
    object_free(theme);
    return result;
}

t_dictionary *jcolor_theme_todictionary(void) noexcept
{
    t_dictionary *theme = dictionary_new();
    if (!theme) return nullptr;
    try {
        std::vector<t_atom> entries;
        for (const t_jcolor &c : colours()) {
            t_dictionary *entry = dictionary_new();
            if (!entry) continue;
            dictionary_appendsym(entry, gensym("id"), c.name);
            append_rgba(entry, "oncolor", c.oncolor);
            if (!c.single) append_rgba(entry, "offcolor", c.offcolor);
            t_atom a;
            atom_setobj(&a, entry);
            entries.push_back(a);
        }
        // The array owns the entry dictionaries from here on.
        dictionary_appendatoms(theme, gensym("colors"), static_cast<int32_t>(entries.size()),
                               entries.data());
    } catch (...) {
        object_free(theme);
        return nullptr;
    }
    if (t_dictionary *style = dictionary_clone(style_getdefaults()))
        dictionary_appenddictionary(theme, gensym("styledefaults"),
                                    reinterpret_cast<t_object *>(style));
    return theme;
}

void jcolor_reset(void) noexcept
{
    for (const BuiltIn &b : built_in) {
        t_jcolor *c = jcolor_lookup(gensym(b.name));
        if (c) set_builtin(*c, b);
    }
}
