// SPDX-License-Identifier: GPL-3.0-or-later
/* "keyshift": a root note and a mode (a named seven-note scale, or its seven intervals) give
   the eight scale degrees from the root up to its octave, sent out of eight integer outlets left
   to right and then as one list; the panel shows root, mode, intervals and the mode's place in
   its scale family. Degrees are not reduced modulo 12: the eighth is always the root + 12.
   Nothing is sent until both root and mode are set, and bad input changes nothing. The name
   tables are built once, when the class is, and live until the runtime quits. Main thread only. */
#include <dlfcn.h>

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "common/module_attr.h"
#include "common/module_box.h"
#include "common/module_common.h"
#include "common/module_method.h"
#include "zol_attr.h"
#include "zol_classflags.h"
#include "zol_dictionary.h"
#include "zol_hashtab.h"
#include "zol_inout.h"
#include "zol_jbox.h"
#include "zol_jfont.h"
#include "zol_jgraphics.h"
#include "zol_patcheraccess.h"
#include "zol_patcherview.h"
#include "zol_post.h"
#include "zol_strutil.h"
#include "zol_translation.h"

// Turns two pieces of state, a root name and a mode name, into eight notes. Messages come in
// through keyshift_int or keyshift_anything, which check them against lookup tables shared by the
// objects of the class, store a symbol and call keyshift_output; that looks both symbols up again
// and sends the degrees. Painting reads the same two symbols, so panel and outlets agree on one
// state. keyshift_setup has to build the tables and set the class pointer before an object can be
// made, since construction and the lookups rely on them.
extern "C" void keyshift_setup(void *module) noexcept;

namespace {

// The root plus one note for each of the seven intervals, so the loops over degrees read steps[k -
// 1] for k from 1 to 7.
constexpr int keyshift_degrees = 8;
constexpr size_t keyshift_name_size = 256;  // longer selectors are cut to this, zero included

// The box comes first because the same address serves as t_jbox and as t_keyshift: keyshift_new
// casts the pointer it gets from module_box_new.
struct t_keyshift {
    t_jbox box;
    // Symbols are unique per string, so names are compared and looked up by pointer. A name stored
    // here has already been found in keyshift_notes, or is the unset mark.
    t_symbol *rootname;                        /* "=====" while none is set */
    t_symbol *modename;                        /* "=====" while none is set */
    int32_t inletnum;                          /* kept by the proxy: the inlet of the message */
    void *modeinlet;                           /* the proxy of the second inlet */
    t_outlet *degreeoutlets[keyshift_degrees]; /* degree 1 (leftmost) to 8 */
    t_outlet *listoutlet;                      /* rightmost */
    // keyshift_paint fills each of these as an array of four doubles starting at red, so the
    // members must stay red, green, blue, alpha, without gaps.
    t_jrgba topcolor, bottomcolor, fontcolor;
};

// Steps are semitones between neighbouring degrees. The first name is the one chosen when a mode
// is given by its intervals; the second is an optional synonym, null when there is none.
struct ModeRow {
    const char *names[2];
    int32_t steps[7];
};

// Each row adds up to 12, which is what makes the eighth degree the octave. No two rows have the
// same steps, so a list of intervals names at most one row. Names are in lower case because
// keyshift_mode lower-cases what it is given before the lookup; a capital here would make the name
// unreachable.
const ModeRow keyshift_modes[] = {
    {{"ionian", "major"}, {2, 2, 1, 2, 2, 2, 1}},
    {{"dorian", nullptr}, {2, 1, 2, 2, 2, 1, 2}},
    {{"phrygian", nullptr}, {1, 2, 2, 2, 1, 2, 2}},
    {{"lydian", nullptr}, {2, 2, 2, 1, 2, 2, 1}},
    {{"mixolydian", nullptr}, {2, 2, 1, 2, 2, 1, 2}},
    {{"minor", "aeolian"}, {2, 1, 2, 2, 1, 2, 2}},
    {{"locrian", nullptr}, {1, 2, 2, 1, 2, 2, 2}},
    {{"harmonic_major", nullptr}, {2, 2, 1, 2, 1, 3, 1}},
    {{"dorian_b5", nullptr}, {2, 1, 2, 1, 3, 1, 2}},
    {{"phrygian_b4", nullptr}, {1, 2, 1, 3, 1, 2, 2}},
    {{"lydian_b3", nullptr}, {2, 1, 3, 1, 2, 2, 1}},
    {{"mixolydian_b2", nullptr}, {1, 3, 1, 2, 2, 1, 2}},
    {{"aeolian_b1", nullptr}, {3, 1, 2, 2, 1, 2, 1}},
    {{"locrian_b7", nullptr}, {1, 2, 2, 1, 2, 1, 3}},
    {{"harmonic_minor", nullptr}, {2, 1, 2, 2, 1, 3, 1}},
    {{"locrian_#6", nullptr}, {1, 2, 2, 1, 3, 1, 2}},
    {{"ionian_#5", nullptr}, {2, 2, 1, 3, 1, 2, 1}},
    {{"dorian_#4", nullptr}, {2, 1, 3, 1, 2, 1, 2}},
    {{"phrygian_#3", nullptr}, {1, 3, 1, 2, 1, 2, 2}},
    {{"lydian_#2", nullptr}, {3, 1, 2, 1, 2, 2, 1}},
    {{"mixolydian_#1", nullptr}, {1, 2, 1, 2, 2, 1, 3}},
    {{"melodic_minor", nullptr}, {2, 1, 2, 2, 2, 2, 1}},
    {{"dorian_b2", nullptr}, {1, 2, 2, 2, 2, 1, 2}},
    {{"lydian_#5", nullptr}, {2, 2, 2, 2, 1, 2, 1}},
    {{"lydian_b7", nullptr}, {2, 2, 2, 1, 2, 1, 2}},
    {{"mixolydian_b6", nullptr}, {2, 2, 1, 2, 1, 2, 2}},
    {{"locrian_#2", nullptr}, {2, 1, 2, 1, 2, 2, 2}},
    {{"locrian_b4", nullptr}, {1, 2, 1, 2, 2, 2, 2}},
};

// The text is a printf format with a single %d, and a name's place in the array plus one is the
// number printed there.
struct Family {
    const char *text;
    const char *names[7];
};

// Within a family each mode is the previous one started a step later: ionian 2 2 1 2 2 2 1 gives
// dorian 2 1 2 2 2 1 2. The order of the names therefore carries meaning and must not be changed.
const Family keyshift_families[] = {
    {"mode %d of the major scale",
     {"ionian", "dorian", "phrygian", "lydian", "mixolydian", "aeolian", "locrian"}},
    {"mode %d of the harmonic major scale",
     {"harmonic_major", "dorian_b5", "phrygian_b4", "lydian_b3", "mixolydian_b2",
      "aeolian_b1", "locrian_b7"}},
    {"mode %d of the harmonic minor scale",
     {"harmonic_minor", "locrian_#6", "ionian_#5", "dorian_#4", "phrygian_#3", "lydian_#2",
      "mixolydian_#1"}},
    {"mode %d of the melodic minor scale",
     {"melodic_minor", "dorian_b2", "lydian_#5", "lydian_b7", "mixolydian_b6", "locrian_#2",
      "locrian_b4"}},
};

// Indexed by pitch class. Each spelling must also appear, letter for letter, in the notes of
// keyshift_tables, because keyshift_int stores it as the root and keyshift_output looks it up
// again.
const char *const keyshift_pitch_names[12] = {"c", "C#/Db", "d", "D#/Eb", "e", "f",
                                              "F#/Gb", "g", "G#/Ab", "a", "A#/Bb", "b"};

// Set at the end of keyshift_setup and read by keyshift_new.
t_class *keyshift_class = nullptr;
// Both tables are keyed by symbol and are not written after keyshift_tables has filled them, so
// the objects can share them.
t_hashtab *keyshift_notes = nullptr;  // name -> pitch class
t_hashtab *keyshift_rows = nullptr;   // mode name -> row of keyshift_modes

// The mark for "not set" is an ordinary symbol that is in neither table, so a lookup with it fails
// like one with an unknown name, and the panel can print it as it is.
t_symbol *keyshift_unset()
{
    return gensym("=====");
}

// At quit: the tables go with the process, so a leak check at exit finds none.
void keyshift_tables_free(void *) noexcept
{
    // Each table is tested by itself because one may have been made without the other. Clearing
    // the pointers afterwards lets a late lookup fail its null test instead of reaching freed
    // memory.
    if (keyshift_notes) hashtab_chuck(keyshift_notes);
    if (keyshift_rows) hashtab_chuck(keyshift_rows);
    keyshift_notes = keyshift_rows = nullptr;
}

void keyshift_tables()
{
    // A second call leaves the existing tables alone, and so does not install the quit task twice.
    if (keyshift_notes) return;
    struct Note {
        const char *name;
        int32_t pitch;
    };
    // Black keys have three spellings: sharp, flat, and the mixed-case pair that keyshift_int
    // stores. Pitch 1, for example, is reached from "c#", "db" and "C#/Db".
    const Note notes[] = {{"c", 0},      {"c#", 1},  {"C#/Db", 1}, {"db", 1},  {"d", 2},
                          {"d#", 3},     {"D#/Eb", 3}, {"eb", 3},  {"e", 4},   {"f", 5},
                          {"f#", 6},     {"F#/Gb", 6}, {"gb", 6},  {"g", 7},   {"g#", 8},
                          {"G#/Ab", 8},  {"ab", 8},  {"a", 9},     {"a#", 10}, {"A#/Bb", 10},
                          {"bb", 10},    {"b", 11}};
    keyshift_notes = hashtab_new(12);
    keyshift_rows = hashtab_new(28);
    // Installed ahead of the null test, so that if just one of the two tables could be made it is
    // still released at quit.
    quittask_install(module_method(keyshift_tables_free), nullptr);
    if (!keyshift_notes || !keyshift_rows) return;
    for (const Note &n : notes) hashtab_storelong(keyshift_notes, gensym(n.name), n.pitch);
    // The value stored is the row's index, and synonyms share it: "ionian" and "major" both give
    // 0, "minor" and "aeolian" both give 5.
    for (size_t row = 0; row < sizeof keyshift_modes / sizeof keyshift_modes[0]; ++row)
        for (const char *name : keyshift_modes[row].names)
            if (name) hashtab_storelong(keyshift_rows, gensym(name), t_atom_long(row));
}

// The row of a mode name, or -1.
t_atom_long row_of(t_symbol *mode)
{
    // A missing table, an unknown name and the unset mark all come out as -1, so callers need a
    // single test before they index keyshift_modes.
    t_atom_long row = -1;
    if (!keyshift_rows || hashtab_lookuplong(keyshift_rows, mode, &row) != ZOL_ERR_NONE) return -1;
    return row;
}

// The selector lower-cased into name (keyshift_name_size bytes), cut when longer.
void lowered(const t_symbol *s, char *name)
{
    // A null symbol gives an empty name. The test on i + 1 keeps the last byte free for the
    // closing zero, so at most 255 characters are copied. The cast to unsigned char is needed
    // because tolower is undefined for negative values, which bytes above 127 can be where char is
    // signed.
    size_t i = 0;
    for (const char *c = s && s->s_name ? s->s_name : ""; *c && i + 1 < keyshift_name_size; ++c)
        name[i++] = static_cast<char>(std::tolower(static_cast<unsigned char>(*c)));
    name[i] = 0;
}

// The common end of each accepted message. Root "d" (2) with dorian, steps 2 1 2 2 2 1 2, sends 2
// 4 5 7 9 11 12 14.
void keyshift_output(t_keyshift *x)
{
    t_atom_long pitch = 0;
    const t_atom_long row = row_of(x->modename);
    // A missing half is the normal state of a new object, so this returns without an error
    // message. The test on row also guards the index into keyshift_modes below.
    if (x->rootname == keyshift_unset() || row < 0 || !keyshift_notes ||
        hashtab_lookuplong(keyshift_notes, x->rootname, &pitch) != ZOL_ERR_NONE)
        return;
    // All eight values are worked out before the first is sent. Sending can lead back into this
    // object with a new root or mode, and the rest of this run must still belong to the old one.
    t_atom degrees[keyshift_degrees];
    t_atom_long v = pitch;
    for (int k = 0; k < keyshift_degrees; ++k) {
        if (k > 0) v += keyshift_modes[row].steps[k - 1];
        atom_setlong(&degrees[k], v);
    }
    // Left to right, the list last; the atoms are this call's own, whatever comes back.
    for (int k = 0; k < keyshift_degrees; ++k)
        outlet_int(x->degreeoutlets[k], atom_getlong(&degrees[k]));
    outlet_list(x->listoutlet, nullptr, keyshift_degrees, degrees);
    jbox_redraw(&x->box);
}

// Numbers count as roots on the left inlet; on the mode inlet they are dropped without a message.
void keyshift_int(t_keyshift *x, t_atom_long n) noexcept
{
    if (proxy_getinlet(&x->box.b_ob) != 0) return;
    // Refused rather than wrapped: 12 does not become 0. This is also the bounds check for the
    // index into keyshift_pitch_names.
    if (n < 0 || n > 11) {
        error("keyshift: bad note ignored (%d)\n", static_cast<int>(n));
        return;
    }
    // The number is kept as its display name, not as a number, so roots from numbers and from
    // symbols follow the same path from here on.
    x->rootname = gensym(keyshift_pitch_names[n]);
    keyshift_output(x);
}

// Works on a lower-cased copy: "Eb" becomes "eb" and is found as pitch 3, and display_name
// restores the capital for the panel. The root is replaced after the lookup has succeeded, so a
// refused name leaves the earlier one in force.
void keyshift_root(t_keyshift *x, t_symbol *s)
{
    char name[keyshift_name_size];
    lowered(s, name);
    t_atom_long pitch = 0;
    if (!keyshift_notes || hashtab_lookuplong(keyshift_notes, gensym(name), &pitch) != ZOL_ERR_NONE) {
        error("keyshift: bad note ignored (%s)\n", name);
        return;
    }
    x->rootname = gensym(name);
    keyshift_output(x);
}

// The number of atoms decides the form. Without atoms the selector itself is the mode name; with
// atoms the selector is ignored and they are read as intervals.
void keyshift_mode(t_keyshift *x, t_symbol *s, int32_t ac, const t_atom *av)
{
    if (ac == 0) {
        char name[keyshift_name_size];
        lowered(s, name);
        if (row_of(gensym(name)) < 0) {
            error("keyshift: bad mode ignored (%s)\n", name);
            return;
        }
        x->modename = gensym(name);
        keyshift_output(x);
        return;
    }
    // One to six atoms are too few. A longer list is accepted, and what follows the seventh atom
    // is not looked at.
    if (ac < 7 || !av) {
        error("keyshift: insufficient intervals\n");
        return;
    }
    // Types are checked before any value is compared, so a float such as 2.0 is refused instead of
    // being converted to an integer that might match.
    for (int32_t i = 0; i < 7; ++i) {
        if (atom_gettype(av + i) != atomtype_long) {
            error("keyshift: bad interval sequence ignored\n");
            return;
        }
    }
    for (const ModeRow &row : keyshift_modes) {
        bool same = true;
        for (int32_t i = 0; i < 7 && same; ++i) same = atom_getlong(av + i) == row.steps[i];
        if (same) {
            // Intervals lead back to a name, since the object stores the mode as a symbol. 2 1 2 2
            // 1 2 2 selects "minor", the first name of its row, and not "aeolian".
            x->modename = gensym(row.names[0]);
            keyshift_output(x);
            return;
        }
    }
    error("keyshift: bad interval sequence ignored\n");
}

// The inlet decides the meaning of a symbol: on the left it is a root and its atoms are ignored,
// on the proxy's inlet it is a mode.
void keyshift_anything(t_keyshift *x, t_symbol *s, int32_t ac, t_atom *av) noexcept
{
    if (proxy_getinlet(&x->box.b_ob) == 0) keyshift_root(x, s);
    else keyshift_mode(x, s, ac, av);
}

// Outlets are counted from the left, so indices 0 to 7 are the degrees and index 8, equal to
// keyshift_degrees, is the list outlet.
void keyshift_assist(t_keyshift *, void *, t_atom_long io, t_atom_long index,
                     char *text) noexcept
{
    if (!text) return;
    if (io == ZOL_ASSIST_INLET)
        snprintf_zero(text, ZOL_ASSIST_SIZE, "%s",
                      index == 0 ? "Root - note name (symbol) or pitch class value (int)"
                                 : "Mode - mode name (symbol) or pitch intervals (list)");
    else if (index == 0)
        snprintf_zero(text, ZOL_ASSIST_SIZE, "%s", "Scale degree 1 (tonic)");
    else if (index == keyshift_degrees)
        snprintf_zero(text, ZOL_ASSIST_SIZE, "%s", "Interval list");
    else
        snprintf_zero(text, ZOL_ASSIST_SIZE, "Scale degree %ld", static_cast<long>(index + 1));
}

// The name with its first letter in upper case and, for modes, blanks for "_".
void display_name(const t_symbol *s, bool blanks, char *out, size_t size)
{
    // Works on a copy because the symbol's text is shared by the whole program. "dorian_b5"
    // becomes "Dorian b5", while "=====" passes unchanged, having neither a letter nor an
    // underscore.
    snprintf_zero(out, size, "%s", s ? s->s_name : "");
    if (out[0]) out[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(out[0])));
    for (char *c = out; blanks && *c; ++c)
        if (*c == '_') *c = ' ';
}

// "mode n of the ... scale" for a name of the families, else empty.
void description(const t_symbol *mode, char *out, size_t size)
{
    // Emptied first, so a mode without a family leaves an empty string, which keyshift_paint takes
    // as nothing to draw.
    out[0] = 0;
    const char *name = mode ? mode->s_name : "";
    // The families list one name per mode, so the two synonyms are translated first. Without this
    // "major" and "minor" would get no description.
    if (!std::strcmp(name, "major")) name = "ionian";
    if (!std::strcmp(name, "minor")) name = "aeolian";
    for (const Family &f : keyshift_families)
        for (int i = 0; i < 7; ++i)
            if (!std::strcmp(f.names[i], name)) {
                // The place counts from one: "dorian_b2" is at index 1 of the last family and
                // gives "mode 2 of the melodic minor scale".
                snprintf_zero(out, size, f.text, i + 1);
                return;
            }
}

// One band: two rectangles in one path, corners rounded, filled with the vertical gradient.
void keyshift_band(t_keyshift *x, t_jgraphics *g, double top, double height, double split,
                   double W, double radius)
{
    // The gradient runs from the top to the bottom of this band, so each band shows the full
    // change of colour whatever its height.
    t_jpattern *gradient = jgraphics_pattern_create_linear(0, top, 0, top + height);
    if (!gradient) return;
    const t_jrgba &a = x->topcolor, &b = x->bottomcolor;
    jgraphics_pattern_add_color_stop_rgba(gradient, 0, a.red, a.green, a.blue, a.alpha);
    jgraphics_pattern_add_color_stop_rgba(gradient, 1, b.red, b.green, b.blue, b.alpha);
    jgraphics_rectangle(g, 0, top, split, height);
    jgraphics_rectangle(g, split, top, W - split, height);
    jgraphics_path_roundcorners(g, radius);
    jgraphics_set_source(g, gradient);
    jgraphics_fill(g);
    // The pattern belongs to this function and is released once the fill has used it.
    jgraphics_pattern_destroy(gradient);
}

// The caller gives the top of the text; the measured height is added to reach the position the
// text is drawn from. The font must therefore be chosen before the call, or the measure would be
// that of another size.
void keyshift_text(t_jgraphics *g, const char *text, double x, double y_above)
{
    double width = 0, height = 0;
    jgraphics_text_measure(g, text, &width, &height);
    jgraphics_move_to(g, x, y_above + height);
    jgraphics_show_text(g, text);
}

void *keyshift_paint(t_keyshift *x, t_object *view) noexcept
{
    t_jgraphics *g = patcherview_get_jgraphics(view);
    t_rect r{};
    if (!g || !view || jbox_get_rect_for_view(&x->box.b_ob, view, &r) != ZOL_ERR_NONE)
        return nullptr;
    t_object *o = &x->box.b_ob;
    // The colours are asked for through the attributes at each paint, and the answer is written
    // over all four members starting at red.
    object_attr_getdouble_array(o, gensym("topcolor"), 4, &x->topcolor.red);
    object_attr_getdouble_array(o, gensym("bottomcolor"), 4, &x->bottomcolor.red);
    object_attr_getdouble_array(o, gensym("fontcolor"), 4, &x->fontcolor.red);
    const double W = static_cast<float>(r.width), H = static_cast<float>(r.height);
    // The layout is a 681 by 67 drawing scaled to the box. At that size the upper band is 46 high
    // and the lower 21, together the full 67, with corners of 8 and a margin of 6.
    const double band = 46.0 / 67 * H, radius = 8 * H / 67, margin = 6.0 / 681 * W;
    keyshift_band(x, g, 0, band, 134.0 / 681 * W, W, radius);
    keyshift_band(x, g, band, 21.0 / 67 * H, 254.0 / 681 * W, W, radius);
    // Set after the bands are drawn, because they leave their gradient as the current source.
    jgraphics_set_source_jrgba(g, &x->fontcolor);
    jgraphics_select_font_face(g, "Arial", 0, 0);
    jgraphics_set_font_size(g, 36 * H / 67);
    char text[keyshift_name_size + 64];
    display_name(x->rootname, false, text, sizeof text);
    keyshift_text(g, text, margin, -4 * H / 67);
    display_name(x->modename, true, text, sizeof text);
    keyshift_text(g, text, 134.0 / 681 * W + margin, -4 * H / 67);
    jgraphics_set_font_size(g, 14 * H / 67);
    const t_atom_long row = row_of(x->modename);
    size_t used = static_cast<size_t>(snprintf_zero(text, sizeof text, "Degree_distances: "));
    if (row < 0) snprintf_zero(text + used, sizeof text - used, "=====");
    // The test on used comes before each write because sizeof text - used is unsigned and would
    // wrap to a huge size if used went past the end.
    for (int i = 0; row >= 0 && i < 7 && used < sizeof text; ++i)
        used += static_cast<size_t>(snprintf_zero(text + used, sizeof text - used, "%d ",
                                                  static_cast<int>(keyshift_modes[row].steps[i])));
    keyshift_text(g, text, margin, band);
    description(x->modename, text, sizeof text);
    if (text[0]) keyshift_text(g, text, 254.0 / 681 * W + margin, band);
    return nullptr;
}

void *keyshift_new(t_symbol *, int32_t ac, t_atom *av) noexcept
{
    t_dictionary *d = nullptr;
    auto *x = reinterpret_cast<t_keyshift *>(module_box_new(keyshift_class, 0x1004F, ac, av, &d));
    if (!x) return nullptr;
    x->modeinlet = proxy_new(x, 1, &x->inletnum);
    x->box.b_firstin = &x->box.b_ob;
    // Outlets are made from right to left, so the list outlet has to come before the degree loop
    // to end up rightmost.
    x->listoutlet = listout(x);
    // Each outlet goes left of the ones before it: degree 8 first, so degree 1 is leftmost.
    for (int k = keyshift_degrees - 1; k >= 0; --k) x->degreeoutlets[k] = intout(x);
    // Both names get the unset mark before jbox_ready, so the first paint already has symbols to
    // show.
    x->rootname = keyshift_unset();
    x->modename = keyshift_unset();
    jbox_ready(&x->box);
    attr_dictionary_process(x, d);
    return x;
}

// The proxy was made by proxy_new in keyshift_new and is released here, before the box it belongs
// to.
void keyshift_free(t_keyshift *x) noexcept
{
    if (x->modeinlet) object_free(x->modeinlet);
    x->modeinlet = nullptr;
    jbox_free(&x->box);
}

void add_colours(t_class *c)
{
    struct Colour {
        const char *name, *label;
        double rgba[4];
        size_t offset;
    };
    const Colour colours[] = {
        {"topcolor", "Gradient color 1", {0.76, 0.71, 0.81, 1}, offsetof(t_keyshift, topcolor)},
        {"bottomcolor", "Gradient color 2", {0.608, 0.568, 0.648, 1},
         offsetof(t_keyshift, bottomcolor)},
        {"fontcolor", "Font color", {0, 0, 0, 1}, offsetof(t_keyshift, fontcolor)},
    };
    for (const Colour &k : colours) {
        module_attr_addcolour(c, k.name, k.offset, k.label, module_method(jgraphics_attr_setrgba));
        char text[128];
        snprintf_zero(text, sizeof text, "%f %f %f %f", k.rgba[0], k.rgba[1], k.rgba[2],
                      k.rgba[3]);
        class_attr_addattr_parse(c, k.name, "default", gensym("atom"), 0, text);
    }
    char rect[64];
    snprintf_zero(rect, sizeof rect, "0. 0. %d. %d.", 682, 68);
    class_attr_addattr_parse(c, "patching_rect", "default", gensym("atom"), 0, rect);
}

// Written when the library is attached, before its entry point runs: which file it came from.
__attribute__((constructor)) void keyshift_attached()
{
    // dladdr is given the address of this very function, which lies inside the library, and so
    // reports the file that was loaded. If it fails, an empty name is printed.
    Dl_info info{};
    const char *file = dladdr(reinterpret_cast<void *>(&keyshift_attached), &info) && info.dli_fname
                           ? info.dli_fname
                           : "";
    cpost("DLL_PROCESS_ATTACH: %s\n", file);
}

}  // namespace

// Methods, attributes and tables are all in place before class_register makes the name available.
void keyshift_setup(void *) noexcept
{
    module_common_init();
    t_class *c = module_box_class_new("keyshift", module_method(keyshift_new),
                                      module_method(keyshift_free), sizeof(t_keyshift), 0);
    class_addmethod(c, module_method(keyshift_paint), "paint", ZOL_ARG_CANT, 0);
    class_addmethod(c, module_method(keyshift_assist), "assist", ZOL_ARG_CANT, 0);
    class_addmethod(c, module_method(keyshift_int), "int", ZOL_ARG_LONG, 0);
    class_addmethod(c, module_method(keyshift_anything), "anything", ZOL_ARG_GIMME, 0);
    add_colours(c);
    keyshift_tables();
    class_register(gensym("box"), c);
    keyshift_class = c;
}
