// SPDX-License-Identifier: GPL-3.0-or-later
/* The colour swatch table (see swatches.h). A file is trusted for nothing: each entry that is
   not a dictionary with four numbers under "color" leaves its swatch as it was. */
#include "graphics/colors/swatches_internal.h"

#include <array>
#include <cerrno>
#include <cstdlib>

#include "zol_atom.h"
#include "zol_dictionary.h"
#include "zol_jgraphics.h"
#include "zol_prefs.h"

namespace {

using Swatch = std::array<double, 4>;
using Table = std::array<Swatch, SWATCHES_COUNT>;

// Position identifies a swatch: entry i of a swatch file replaces row i, so reordering rows
// changes which built-in colour a short or partly unreadable file leaves in place. Rows hold red,
// green and blue; builtin() adds an alpha of 1. With a row too few this would still compile, and
// the last swatch would be black.
constexpr double builtin_rgb[SWATCHES_COUNT][3] = {
    {0, 0, 0}, {1, 1, 1}, {0.858824, 0.858824, 0.858824}, {0.827451, 0.827451, 0.827451},
    {0.694118, 0.694118, 0.694118}, {0.537255, 0.537255, 0.537255},
    {0.360784, 0.360784, 0.360784}, {0.258824, 0.258824, 0.258824},
    {0.811765, 0.372549, 0.372549}, {0.827451, 0.364706, 0.541176},
    {0.592157, 0.278431, 0.486275}, {0.87451, 0.25098, 0.717647},
    {0.929412, 0.360784, 0.866667}, {0.756863, 0.329412, 0.843137},
    {0.145098, 0.07451, 0.376471}, {0.615686, 0.552941, 0.827451},
    {0.403922, 0.109804, 0.701961}, {0.321569, 0.184314, 0.454902},
    {0.082353, 0.25098, 0.431373}, {0.082353, 0.431373, 0.411765},
    {0.501961, 0.717647, 0.764706}, {0.047059, 0.913725, 0.913725},
    {0.239216, 0.643137, 0.709804}, {0.678431, 0.819608, 0.819608},
    {0.533333, 0.74902, 0.533333}, {0.545098, 0.85098, 0.592157},
    {0.317647, 0.709804, 0.321569}, {0.478431, 0.709804, 0.317647},
    {0.67451, 0.819608, 0.572549}, {0.764706, 0.819608, 0.572549},
    {0.835294, 0.858824, 0.541176}, {0.917647, 0.937255, 0.670588},
    {0.843137, 0.741176, 0.431373}, {0.501961, 0.360784, 0.262745},
    {0.415686, 0.239216, 0.109804}, {0.407843, 0.360784, 0.043137},
    {0.470588, 0.113725, 0.545098}, {0.392157, 0.278431, 0.376471},
    {0.584314, 0.403922, 0.533333}, {0.513726, 0.435294, 0.490196},
    {0.419608, 0.435294, 0.521569}, {0.419608, 0.521569, 0.521569},
    {0.372549, 0.439216, 0.352941}, {0.141176, 0.25098, 0.109804},
    {0.494118, 0.423529, 0.505882}, {0.929412, 0.584314, 1},
    {0.352941, 0.337255, 0.521569}, {0.945098, 0.913725, 0.407843},
    {1, 0.337255, 0.619608}, {0.211765, 0.066667, 0.12549},
    {0.192157, 0.282353, 0.098039}, {0.211765, 0.133333, 0.066667},
    {0.96, 0.44, 0.48}, {0.28, 0.92, 0.64},
    {0.827451, 0.737255, 0.835294}, {0.741176, 0.184314, 0.756863},
};

Table builtin()
{
    Table t{};
    for (int i = 0; i < SWATCHES_COUNT; ++i)
        t[i] = {builtin_rgb[i][0], builtin_rgb[i][1], builtin_rgb[i][2], 1.0};
    return t;
}

Table table = builtin();
// Reading a file doesn't set this, so a session that only loads its swatches writes nothing at
// quit.
bool changed = false;
bool loaded = false;

// Saving uses the first name only; the second is just a fallback for reading.
constexpr char saved_name[] = "swatches.zolswatches";
constexpr char older_name[] = "swatches.zolpref";

// A number, or a symbol that is all one number; false for anything else.
bool number_of(const t_atom *a, double *out)
{
    switch (atom_gettype(a)) {
    case atomtype_long:
    case atomtype_float:
        *out = atom_getfloat(a);
        return true;
    case atomtype_sym: {
        const char *text = atom_getsym(a)->s_name;
        char *end = nullptr;
        // strtod sets errno on a range error but doesn't clear it on success, so a stale value
        // would reject good text.
        errno = 0;
        const double value = std::strtod(text, &end);
        // Rejects text with no number, trailing characters ("0.5x") and values out of range
        // ("1e999").
        if (end == text || *end || errno) return false;
        *out = static_cast<float>(value);  // read as floats, as numbers are
        return true;
    }
    default:
        return false;
    }
}

// The colour an entry describes well: a dictionary whose "color" has four numbers first.
bool colour_of(const t_atom *entry, Swatch *out)
{
    if (!atomisdictionary(entry)) return false;
    auto *d = reinterpret_cast<t_dictionary *>(atom_getobj(entry));
    int32_t count = 0;
    t_atom *atoms = nullptr;
    if (dictionary_getatoms_ext(d, gensym("color"), 1, &count, &atoms) || count < 4 || !atoms)
        return false;
    // Filled apart from out, so a bad third or fourth number can't leave a half-changed colour
    // behind. Atoms after the fourth are ignored.
    Swatch got{};
    for (int i = 0; i < 4; ++i)
        if (!number_of(&atoms[i], &got[i])) return false;
    *out = got;
    return true;
}

// Returns -1 only when there is no usable array. An array whose entries are all unreadable still
// returns 0 and changes nothing.
int32_t read_entries(t_dictionary *d)
{
    int32_t count = 0;
    t_atom *atoms = nullptr;
    if (dictionary_getatoms_ext(d, gensym("swatches"), 1, &count, &atoms) || count < 1 || !atoms)
        return -1;
    // With 10 entries, swatches 10 to 55 keep their colours; entries past the 56th are ignored.
    const int32_t used = count < SWATCHES_COUNT ? count : SWATCHES_COUNT;
    for (int32_t i = 0; i < used; ++i) {
        Swatch colour;
        if (colour_of(&atoms[i], &colour)) table[i] = colour;
    }
    return 0;
}

// Builds the dictionary that read_entries takes apart, or null if any part can't be made, so a
// partial table is never written. The caller frees the result.
t_dictionary *table_dictionary()
{
    t_dictionary *top = dictionary_new();
    if (!top) return nullptr;
    t_atom entries[SWATCHES_COUNT];
    int32_t made = 0;
    for (const Swatch &s : table) {
        t_dictionary *entry = dictionary_new();
        if (!entry) break;
        t_atom rgba[4];
        for (int i = 0; i < 4; ++i) atom_setfloat(&rgba[i], s[i]);
        dictionary_appendatoms(entry, gensym("color"), 4, rgba);
        atom_setobj(&entries[made++], reinterpret_cast<t_object *>(entry));
    }
    if (made == SWATCHES_COUNT) {
        dictionary_appendatoms(top, gensym("swatches"), made, entries);  // owns them now
    } else {
        // These entries haven't been appended to top yet, so freeing top alone would leak them.
        for (int32_t i = 0; i < made; ++i) object_free(atom_getobj(&entries[i]));
        object_free(top);
        return nullptr;
    }
    return top;
}

}  // namespace

uint32_t swatches_get(int32_t index) noexcept
{
    if (index < 0 || index >= SWATCHES_COUNT) return 0xFF000000u;
    const Swatch &s = table[index];
    // Packing clamps and rounds, so file values outside 0..1 are limited here rather than when
    // read. Built-in swatch 2, at 0.858824 a channel, gives 0xFFDBDBDB.
    return jrgba_to_pixel(s[0], s[1], s[2], s[3]);
}

void swatches_set(int32_t index, uint32_t argb) noexcept
{
    if (index < 0 || index >= SWATCHES_COUNT) return;
    // For 0x80FF4000 this stores red 1, green 64/255, blue 0 and alpha 128/255. swatches_get
    // rounds these back to the same value.
    auto channel = [argb](int shift) { return ((argb >> shift) & 0xFFu) / 255.0; };
    table[index] = {channel(16), channel(8), channel(0), channel(24)};
    changed = true;
}

int32_t swatches_read(const char *name, int16_t path) noexcept
{
    t_dictionary *d = nullptr;
    if (dictionary_read(name, path, &d) || !d) return -1;
    // Colours are copied into the table by value, so d can be freed straight after.
    const int32_t result = read_entries(d);
    object_free(d);
    return result;
}

t_zol_err swatches_writefile(const char *name, int16_t path) noexcept
{
    t_dictionary *d = table_dictionary();
    if (!d) return ZOL_ERR_OUT_OF_MEMORY;
    const t_zol_err result = dictionary_write(d, name, path);
    object_free(d);
    return result;
}

void swatches_loadsaved(void) noexcept
{
    if (loaded) return;
    // Set before the attempt, so a missing folder or file isn't tried again until swatches_reset.
    loaded = true;
    int16_t path = 0;
    if (preferences_path("", 1, &path)) return;
    // The older file is tried when the first can't be read or has no usable "swatches" array, not
    // when single entries in it are bad.
    if (swatches_read(saved_name, path)) swatches_read(older_name, path);
}

void swatches_markchanged(void) noexcept
{
    changed = true;
}

int32_t swatches_changed(void) noexcept
{
    return changed ? 1 : 0;
}

// The flags go back with the colours: a changed left set would let swatches_write save the
// built-in colours over the user's, and a loaded left set would stop swatches_loadsaved from
// reading them again.
void swatches_reset(void) noexcept
{
    table = builtin();
    changed = false;
    loaded = false;
}

// A failed write also returns 0, the same as having nothing to write.
int32_t swatches_write(void) noexcept
{
    if (!changed) return 0;
    int16_t path = 0;
    if (preferences_path("", 1, &path)) return 0;
    return swatches_writefile(saved_name, path) == ZOL_ERR_NONE ? 1 : 0;
}
