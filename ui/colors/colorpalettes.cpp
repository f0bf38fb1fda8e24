// SPDX-License-Identifier: GPL-3.0-or-later
/* The palette store. The user palettes dictionary owns its palettes (they are also entries of
   the list); the store owns every other palette. Palette files and patchers are outside data:
   a file that cannot be read is skipped without a word, and a palette file's "usercolors" is
   checked slot by slot before the palette joins the list, so the grid never sees half of a
   bad one. Main thread. */
#include "ui/colors/colorpalettes.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "app/prefs/packages/packages_subpaths.h"
#include "app/shell/receiver/style_hooks.h"
#include "graphics/context/jfill.h"
#include "ui/colors/coloreditor.h"
#include "zol_atom.h"
#include "zol_parametercolors.h"
#include "zol_path.h"
#include "zol_prefs.h"
#include "zol_style.h"
#include "zol_translation.h"

namespace {
namespace colorpalettes_local {

// Both the number of slots a new palette gets and the most that colorpalettes_validusercolors
// accepts, so lowering it would turn away kept palettes and files that hold 30 slots.
constexpr int32_t slot_count = 30;
constexpr int32_t colorinfo_size = 11;
// The host colours are split into two consecutive index runs: 0 to 29 for the first palette and 30
// to 52 for the second.
constexpr int32_t host_first = 30, host_second = 23;
constexpr t_fourcc palette_type = 0x7A78504C;  // 'zxPL'

// Each palette in list is released through exactly one other member: through owned, or as part of
// user. A palette put in list alone would leak, and one reachable through both would be freed
// twice.
struct Store {
    std::vector<t_dictionary *> list;   // in order; user palettes are not owned here
    std::vector<t_dictionary *> owned;
    t_dictionary *user = nullptr;        // "palettes": the user palettes, owned
    int32_t current = 0;
    // The label as it was when the current palette was set; null after a build or a free, although
    // current is then already 0.
    t_symbol *current_label = nullptr;
    bool built = false;
};

// The object is allocated once and not deleted, so no static destructor runs on it at exit.
// Palettes are released only by colorpalettes_free.
Store &store()
{
    static Store *kept = new Store;  // for the process: quit leaves it
    return *kept;
}

t_symbol *key(const char *name)
{
    return gensym(name);
}

// Makes a palette of 30 empty slot dictionaries. A slot without "colorinfo" counts as valid and
// means no colour, so the result can be stored into slot by slot straight away.
t_dictionary *slots_palette(const char *label)
{
    t_dictionary *p = dictionary_new();
    if (!p) return nullptr;
    dictionary_appendsym(p, key("label"), key(label));
    t_atom slots[slot_count];
    for (t_atom &slot : slots) atom_setobj(&slot, dictionary_new());
    dictionary_appendatoms(p, key("usercolors"), slot_count, slots);
    return p;
}

// Used when the preferences hold no usable user palettes. Labels count from 1: i = 0 gives "user
// palette 1", i = 2 gives "user palette 3".
t_dictionary *default_user_palettes()
{
    t_dictionary *user = dictionary_new();
    if (!user) return nullptr;
    t_atom palettes[3];
    for (int32_t i = 0; i < 3; ++i) {
        char label[64];
        std::snprintf(label, sizeof label, "user palette %ld", static_cast<long>(i + 1));
        atom_setobj(&palettes[i], slots_palette(label));
    }
    dictionary_appendatoms(user, key("palettes"), 3, palettes);
    return user;
}

bool all_dictionaries(int32_t n, t_atom *av)
{
    for (int32_t i = 0; i < n; ++i)
        if (!dictionary_of(av + i)) return false;
    return true;
}

// The kept "userpalettes", copied, when it is a "palettes" array of palettes whose slots are
// all well formed; else none (the three new palettes are made).
t_dictionary *kept_user_palettes()
{
    // The preferences keep their own dictionary and the store works on a clone, so edits reach the
    // preferences only through colorpalettes_saveuser, and colorpalettes_free can release the
    // clone without touching them.
    t_dictionary *prefs = simpleprefs_dictionary();
    t_object *kept = nullptr;
    if (!prefs || dictionary_getdictionary(prefs, key("userpalettes"), &kept) != ZOL_ERR_NONE ||
        !kept)
        return nullptr;
    auto *d = reinterpret_cast<t_dictionary *>(kept);
    int32_t n = 0;
    t_atom *av = nullptr;
    if (dictionary_getatoms(d, key("palettes"), &n, &av) != ZOL_ERR_NONE || n < 1 ||
        !all_dictionaries(n, av))
        return nullptr;
    // One bad palette rejects the whole kept set, and the caller then falls back to new palettes.
    // The number of palettes is not held to three: one or more will do.
    for (int32_t i = 0; i < n; ++i)
        if (!colorpalettes_validusercolors(dictionary_of(av + i))) return nullptr;
    return dictionary_clone(d);
}

// Takes ownership of p. Null is accepted, so the makers and readers of palettes can be passed in
// directly and a failed one adds nothing.
void append_owned(t_dictionary *p)
{
    if (!p) return;
    store().list.push_back(p);
    store().owned.push_back(p);
}

// These go in first, so user palettes take the lowest indices. Only list gets the pointers: they
// belong to the user dictionary and are freed with it, and an edit through the list changes that
// dictionary too.
void add_user_palettes()
{
    Store &s = store();
    s.user = kept_user_palettes();
    if (!s.user) s.user = default_user_palettes();
    int32_t n = 0;
    t_atom *av = nullptr;
    if (!s.user || dictionary_getatoms(s.user, key("palettes"), &n, &av) != ZOL_ERR_NONE) return;
    for (int32_t i = 0; i < n; ++i)
        if (t_dictionary *p = dictionary_of(av + i)) s.list.push_back(p);
}

bool is_number(const t_atom *a)
{
    return atom_gettype(a) == atomtype_float || atom_gettype(a) == atomtype_long;
}

// Layout of the 11 atoms: 0 to 7 are two colours of four numbers each, 8 is a symbol, 9 must be an
// integer (a float is refused) and 10 may be either kind of number. A slot with no "colorinfo"
// passes as empty.
bool valid_colorinfo(t_dictionary *slot)
{
    if (!dictionary_hasentry(slot, key("colorinfo"))) return true;
    int32_t n = 0;
    t_atom *av = nullptr;
    if (dictionary_getatoms(slot, key("colorinfo"), &n, &av) != ZOL_ERR_NONE ||
        n != colorinfo_size || !av)
        return false;
    for (int32_t i = 0; i < 8; ++i)
        if (!is_number(av + i)) return false;
    return atom_gettype(av + 8) == atomtype_sym && atom_gettype(av + 9) == atomtype_long &&
           is_number(av + 10);
}

// The palette file's dictionary when it can be read and its "usercolors" is valid.
t_dictionary *read_palette(const char *name, int16_t folder)
{
    t_dictionary *d = nullptr;
    if (dictionary_read(name, folder, &d) != ZOL_ERR_NONE || !d) return nullptr;
    // A palette file must carry "usercolors"; one that has only "colors" is dropped here. The
    // dictionary is freed on refusal, so the caller gets either a checked palette it must own or
    // null.
    if (!colorpalettes_validusercolors(d)) {
        object_free(d);
        return nullptr;
    }
    return d;
}

// Folder 0 and a folder that cannot be opened add nothing. Palettes join in the order the listing
// gives the files.
void add_folder(int16_t folder)
{
    t_folderlist *listing = folder ? path_openfolder(folder) : nullptr;
    if (!listing) return;
    char name[ZOL_PATH_MAX];
    t_fourcc type = 0;
    while (path_foldernextfile(listing, &type, name, 0)) {
        // The marks are looked for anywhere in the name. ".zolpalette" does not contain ".zolpat"
        // (they part at the seventh character), so the order of the tests matters only for a name
        // that holds both.
        if (std::strstr(name, ".zolpat")) {
            append_owned(colorpalettes_frompatcher(name, folder));
        } else if (std::strstr(name, ".zolpalette")) {
            append_owned(read_palette(name, folder));
        }
    }
    path_closefolder(listing);
}

// Pushes exactly four atoms for each colour; colorpalettes_frompatcher relies on this when it
// divides the size by 4 to get "count".
void append_colour(std::vector<t_atom> &colours, const double *rgba)
{
    for (int32_t i = 0; i < 4; ++i) {
        t_atom a;
        atom_setfloat(&a, rgba[i]);
        colours.push_back(a);
    }
}

// Covers indices first to first + count - 1. With first 30 and count 23 it reads 30 to 52 and
// stores 92 numbers under "colors".
t_dictionary *host_palette(const char *label, int32_t first, int32_t count)
{
    t_dictionary *p = dictionary_new();
    if (!p) return nullptr;
    dictionary_appendsym(p, key("label"), gensym_tr(label));
    dictionary_appendlong(p, key("count"), count);
    std::vector<t_atom> colours;
    for (int32_t i = first; i < first + count; ++i) {
        // Starts as opaque black, which is what remains for a colour the lookup does not fill in.
        double rgba[4] = {0.0, 0.0, 0.0, 1.0};
        object_parameter_color_get(nullptr, live_default_color_symbol(i), rgba);
        append_colour(colours, rgba);
    }
    dictionary_appendatoms(p, key("colors"), static_cast<int32_t>(colours.size()),
                           colours.data());
    dictionary_appendlong(p, key("readonly"), 1);
    return p;
}

// Fills the palette's slots in place, following the order of the style's keys. The colours
// dictionary serves only as the list of keys; the values come from coloreditor_stylecolour.
void fill_style_slots(t_dictionary *palette)
{
    int32_t slots_n = 0;
    t_atom *slots = nullptr;
    if (dictionary_getatoms(palette, key("usercolors"), &slots_n, &slots) != ZOL_ERR_NONE) return;
    t_dictionary *colours = dictionary_new();
    if (!colours) return;
    style_hooks.style_defaults_todictionary(colours);
    int32_t count = 0;
    t_symbol **keys = nullptr;
    int32_t next = 0;
    if (dictionary_getkeys_ordered(colours, &count, &keys) == ZOL_ERR_NONE) {
        // next moves on only for an accepted key, so skipped keys leave no gaps. With 35 usable
        // keys and 30 slots, the first 30 are stored and the last 5 left out.
        for (int32_t i = 0; i < count && next < slots_n; ++i) {
            double rgba[4];
            if (std::strstr(keys[i]->s_name, "bgfillcolor_") ||
                !coloreditor_stylecolour(keys[i], rgba))
                continue;
            // The same 11-atom layout that valid_colorinfo checks: the style colour fills both
            // groups of four, then come the symbol, the integer 0 and the number 0.0.
            t_atom info[colorinfo_size];
            for (int32_t k = 0; k < 4; ++k) {
                atom_setfloat(info + k, rgba[k]);
                atom_setfloat(info + 4 + k, rgba[k]);
            }
            atom_setsym(info + 8, key("mix with black"));
            atom_setlong(info + 9, 0);
            atom_setfloat(info + 10, 0.0);
            if (t_dictionary *slot = dictionary_of(slots + next++))
                dictionary_appendatoms(slot, key("colorinfo"), colorinfo_size, info);
        }
        dictionary_freekeys(colours, count, keys);
    }
    object_free(colours);
}

void add_builtin_palettes()
{
    append_owned(host_palette("Stage Colors 1", 0, host_first));
    append_owned(host_palette("Stage Colors 2", host_first, host_second));
    t_dictionary *style = slots_palette("Style Colors");
    if (!style) return;
    // Marking the palette read-only does not hinder the filling below, which writes to the slots
    // directly; it makes colorpalettes_storecolorinfo and the export refuse it later.
    dictionary_appendlong(style, key("readonly"), 1);
    fill_style_slots(style);
    append_owned(style);
}

t_dictionary *current_palette()
{
    return colorpalettes_get(store().current);
}

// A missing "readonly" entry means the palette can be changed. A palette read from a file can
// carry the entry too, and is then treated as read-only like the built-in ones.
bool readonly(t_dictionary *p)
{
    t_atom_long flag = 0;
    return dictionary_getlong(p, key("readonly"), &flag) == ZOL_ERR_NONE && flag != 0;
}

// One colour of a box's "bgcolor": missing red, green, blue 0 and alpha 1; unreadable white.
void box_colour(t_dictionary *box, std::vector<t_atom> &colours)
{
    int32_t n = 0;
    t_atom *av = nullptr;
    double rgba[4] = {0.0, 0.0, 0.0, 1.0};
    bool numbers = dictionary_getatoms(box, key("bgcolor"), &n, &av) == ZOL_ERR_NONE && av;
    // A single atom that is not a number, even past the fourth, makes the whole colour white.
    // Otherwise 0.2 0.4 0.6 becomes 0.2 0.4 0.6 1.0, and numbers after the fourth are ignored.
    for (int32_t i = 0; numbers && i < n; ++i) numbers = is_number(av + i);
    if (!numbers) {
        for (double &c : rgba) c = 1.0;
    } else {
        for (int32_t i = 0; i < 4 && i < n; ++i) rgba[i] = atom_getfloat(av + i);
    }
    append_colour(colours, rgba);
}

void read_boxes(t_dictionary *patcher, t_dictionary *palette, std::vector<t_atom> &colours)
{
    int32_t n = 0;
    t_atom *av = nullptr;
    if (!patcher || dictionary_getatoms(patcher, key("boxes"), &n, &av) != ZOL_ERR_NONE) return;
    for (int32_t i = 0; i < n; ++i) {
        t_dictionary *entry = dictionary_of(av + i);
        t_object *inner = nullptr;
        if (!entry || dictionary_getdictionary(entry, key("box"), &inner) != ZOL_ERR_NONE ||
            !inner)
            continue;
        auto *box = reinterpret_cast<t_dictionary *>(inner);
        // A box with "bgcolor" gives a colour and nothing else, so it cannot also name the
        // palette, even when its "varname" is "label".
        if (dictionary_hasentry(box, key("bgcolor"))) {
            box_colour(box, colours);
            continue;
        }
        t_symbol *varname = nullptr;
        if (dictionary_getsym(box, key("varname"), &varname) != ZOL_ERR_NONE ||
            varname != key("label"))
            continue;
        t_symbol *text = nullptr;
        if (dictionary_getsym(box, key("text"), &text) != ZOL_ERR_NONE || !text) text = nullptr;
        // A label box without readable text still gives the palette a label, a unique symbol, so
        // colorpalettes_label does not fall back to the file name.
        dictionary_appendsym(palette, key("label"), text ? text : symbol_unique());
    }
}

}  // namespace colorpalettes_local
}  // namespace

using namespace colorpalettes_local;

t_dictionary *colorpalettes_frompatcher(const char *name, int16_t folder) noexcept
{
    t_dictionary *file = nullptr;
    if (!name || dictionary_read(name, folder, &file) != ZOL_ERR_NONE || !file) return nullptr;
    t_dictionary *palette = dictionary_new();
    if (!palette) {
        object_free(file);
        return nullptr;
    }
    t_object *patcher = nullptr;
    // Without a "patcher" entry read_boxes returns at once, and the result is a palette with
    // "count" 0 rather than null.
    if (dictionary_getdictionary(file, key("patcher"), &patcher) != ZOL_ERR_NONE) patcher = nullptr;
    std::vector<t_atom> colours;
    read_boxes(reinterpret_cast<t_dictionary *>(patcher), palette, colours);
    dictionary_appendatoms(palette, key("colors"), static_cast<int32_t>(colours.size()),
                           colours.data());
    dictionary_appendlong(palette, key("count"), static_cast<t_atom_long>(colours.size() / 4));
    dictionary_appendsym(palette, key("filename"), gensym(name));
    dictionary_appendlong(palette, key("readonly"), 1);
    // The file's dictionary can go now: the palette holds numbers copied out of it and interned
    // symbols, which outlive it.
    object_free(file);
    return palette;
}

int32_t colorpalettes_validusercolors(t_dictionary *d) noexcept
{
    int32_t n = 0;
    t_atom *av = nullptr;
    if (!d || dictionary_getatoms(d, key("usercolors"), &n, &av) != ZOL_ERR_NONE || n < 1 ||
        n > slot_count || !av)
        return 0;
    // Stops at the first slot that is not a dictionary or has a malformed "colorinfo", and so
    // refuses the palette as a whole.
    for (int32_t i = 0; i < n; ++i) {
        t_dictionary *slot = dictionary_of(av + i);
        if (!slot || !valid_colorinfo(slot)) return 0;
    }
    return 1;
}

void colorpalettes_build(const std::vector<int16_t> &folders) noexcept
{
    // Everything held is released first, so palette pointers taken before a rebuild are dead after
    // it, and the current index and label start afresh.
    colorpalettes_free();
    try {
        add_user_palettes();
        for (int16_t folder : folders) add_folder(folder);
        add_builtin_palettes();
    } catch (const std::bad_alloc &) {
        // What was made stays; the rest is not offered.
    }
    // Set even when memory ran out on the way, so a later colorpalettes_init keeps the partial
    // store instead of trying again.
    store().built = true;
}

void colorpalettes_init(void) noexcept
{
    if (store().built) return;
    std::vector<int16_t> folders;
    try {
        folders = packages_createsubpathlist("palettes", 1);
    } catch (const std::bad_alloc &) {
        // With no folder list the build still goes ahead, giving the user and built-in palettes.
        folders.clear();
    }
    colorpalettes_build(folders);
}

void colorpalettes_free(void) noexcept
{
    Store &s = store();
    for (t_dictionary *p : s.owned) object_free(p);
    if (s.user) object_free(s.user);
    // Clears the lists, the user pointer and the built flag together, so no freed palette can be
    // reached and colorpalettes_init will build anew.
    s = Store();
}

int32_t colorpalettes_count(void) noexcept
{
    return static_cast<int32_t>(store().list.size());
}

t_dictionary *colorpalettes_get(int32_t index) noexcept
{
    const auto &list = store().list;
    return index >= 0 && index < static_cast<int32_t>(list.size()) ? list[index] : nullptr;
}

t_symbol *colorpalettes_label(int32_t index) noexcept
{
    t_dictionary *p = colorpalettes_get(index);
    t_symbol *label = nullptr;
    if (p && dictionary_getsym(p, key("label"), &label) == ZOL_ERR_NONE) return label;
    if (p && dictionary_getsym(p, key("filename"), &label) == ZOL_ERR_NONE) return label;
    return key("");
}

void colorpalettes_setcurrent(int32_t index) noexcept
{
    // An index outside the list leaves the earlier choice and its label as they were.
    if (!colorpalettes_get(index)) return;
    store().current = index;
    store().current_label = colorpalettes_label(index);
}

int32_t colorpalettes_current(void) noexcept
{
    return store().current;
}

t_symbol *colorpalettes_currentlabel(void) noexcept
{
    return store().current_label;
}

int32_t colorpalettes_storecolorinfo(int32_t slot, int32_t count, t_atom *atoms) noexcept
{
    t_dictionary *p = current_palette();
    int32_t n = 0;
    t_atom *slots = nullptr;
    // slot counts from 0, so with 30 slots 29 is the last one taken. A palette with only "colors"
    // fails at the "usercolors" lookup.
    if (!p || readonly(p) || slot < 0 ||
        dictionary_getatoms(p, key("usercolors"), &n, &slots) != ZOL_ERR_NONE || slot >= n)
        return 0;
    t_dictionary *entry = dictionary_of(slots + slot);
    if (!entry) return 0;
    // The entry is the palette's own slot dictionary, so the change shows at once through
    // colorpalettes_get. The atoms are not checked here: the caller must pass the 11-atom layout,
    // or kept_user_palettes will refuse the saved set at the next build.
    if (count > 0 && atoms) {
        dictionary_appendatoms(entry, key("colorinfo"), count, atoms);
    } else {
        dictionary_deleteentry(entry, key("colorinfo"));
    }
    return 1;
}

void colorpalettes_saveuser(int32_t changed) noexcept
{
    t_dictionary *prefs = simpleprefs_dictionary();
    if (!changed || !prefs || !store().user) return;
    // A clone is handed over because the store goes on editing its own dictionary and frees it
    // itself.
    if (t_dictionary *copy = dictionary_clone(store().user))
        dictionary_appenddictionary(prefs, key("userpalettes"), reinterpret_cast<t_object *>(copy));
}

t_zol_err colorpalettes_importfile(const char *name, int16_t folder) noexcept
{
    t_dictionary *d = name ? read_palette(name, folder) : nullptr;
    if (!d) return ZOL_ERR_GENERIC;
    try {
        // Added at the end, so the indices of the palettes already there, the current one
        // included, stay valid. Importing the same file twice gives two entries.
        append_owned(d);
    } catch (const std::bad_alloc &) {
        object_free(d);
        return ZOL_ERR_OUT_OF_MEMORY;
    }
    return ZOL_ERR_NONE;
}

void colorpalettes_import(void) noexcept
{
    char name[ZOL_PATH_MAX] = "";
    int16_t folder = 0;
    t_fourcc type = 0;
    t_fourcc types[] = {palette_type};
    if (open_dialog(name, &folder, &type, types, 1) != 0) return;
    colorpalettes_importfile(name, folder);
}

t_zol_err colorpalettes_exportfile(const char *name, int16_t folder) noexcept
{
    t_dictionary *p = current_palette();
    if (!p || !name || !*name || readonly(p)) return ZOL_ERR_GENERIC;
    // The new label goes on a copy, so the palette in the store keeps its own label after an
    // export.
    t_dictionary *copy = dictionary_clone(p);
    if (!copy) return ZOL_ERR_OUT_OF_MEMORY;
    std::string label = name;
    // Only the part from the last dot on is cut: "warm.tones.zolpalette" gives the label
    // "warm.tones", and a name without a dot is used whole.
    const size_t dot = label.rfind('.');
    if (dot != std::string::npos) label.erase(dot);
    dictionary_appendsym(copy, key("label"), gensym(label.c_str()));
    const t_zol_err err = dictionary_write(copy, name, folder);
    object_free(copy);
    return err;
}

void colorpalettes_export(void) noexcept
{
    t_dictionary *p = current_palette();
    // Checked before the dialog opens, so nobody is asked for a file name that could not be used;
    // colorpalettes_exportfile checks again because it can be called on its own.
    if (!p || readonly(p)) return;
    char name[ZOL_PATH_MAX] = "";
    strformat_tr(name, "untitled");
    int16_t folder = 0;
    t_fourcc type = palette_type;
    t_fourcc types[] = {palette_type};
    if (saveasdialog_extended(name, &folder, &type, types, 1) != 0) return;
    colorpalettes_exportfile(name, folder);
}
