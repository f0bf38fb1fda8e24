// SPDX-License-Identifier: GPL-3.0-or-later
/* The swatch boxes of the colour popup. One record serves the four classes; each class adds
   the attributes it reads. Colours taken in are limited to 0..1 (NaN to 0) before they are
   shown, so a hostile list draws as some colour and nothing else. The grid's palette is the
   palette store's dictionary, which lives until quit. Main thread. */
#include "ui/styles/swatchboxes.h"

#include <juce_graphics/juce_graphics.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

#include "kernel/object/classes/method_cast.h"
#include "zol_atom.h"
#include "zol_attr.h"
#include "zol_classflags.h"
#include "zol_dictionary.h"
#include "zol_inout.h"
#include "zol_jbox.h"
#include "zol_jgraphics.h"
#include "zol_patcheraccess.h"
#include "zol_patcherview.h"
#include "zol_sysmem.h"

namespace {
namespace swatchboxes_local {

constexpr int32_t swatch_box_flags = ZOL_JBOX_DRAWFIRSTIN | ZOL_JBOX_NODRAWBOX | ZOL_JBOX_GROWBOTH;
// The layout runs through the whole code: atoms 0 to 3 hold the base colour, 4 to 7 the resulting
// colour, 8 the transform's name, 9 the step and 10 the amount.
constexpr int32_t info_size = 11;
constexpr long shift_key = 2, alt_key = 8;
constexpr int32_t steps_across = 32;
const char *const transforms[] = {"mix with black", "mix with white", "mix with grey"};

// The values index the classes table below, so its entries 0 and 1 stay null. A new kind above 5
// needs a larger table.
enum Kind { brightness_field = 2, colour_field = 3, shade_strip = 4, palette_grid = 5 };

typedef struct swatchbox {
    t_jbox box;
    // The two fields have no out[1] and leave it null. The strip sends its picked shade there, the
    // grid its opacity as a whole percent.
    t_outlet *out[2];
    int32_t kind;
    t_atom info[info_size];
    // Until this is set, the info atoms must not be read; base_colour supplies a grey in their
    // place.
    char hasinfo;
    double brightness;
    double linewidth;
    t_atom_long count;
    double max, min;
    t_symbol *transform;
    t_atom_long rows, columns;
    t_dictionary *palette;  // the palette store's
    double opacity;         // percent
    char clearing;          // the press clears its slot
} t_swatchbox;

t_class *classes[6] = {};

t_symbol *sym(const char *name)
{
    return gensym(name);
}

// The test is negated because every comparison with NaN is false: NaN fails v > 0 and returns 0,
// where v <= 0 would let it through. Positive infinity gives 1.
double limited(double v)
{
    if (!(v > 0.0)) return 0.0;
    return v < 1.0 ? v : 1.0;
}

// Reads four atoms without checking length or type, so the caller must have made sure that four
// are there.
void colour_of(const t_atom *at, double *rgba)
{
    for (int i = 0; i < 4; ++i) rgba[i] = limited(atom_getfloat(at + i));
}

bool numeric(const t_atom *a)
{
    return atom_gettype(a) == atomtype_long || atom_gettype(a) == atomtype_float;
}

// The patching rectangle serves when there is no view; with a view, the rectangle for that view is
// asked for on top of it.
t_rect rect_of(t_swatchbox *x, t_object *view)
{
    t_rect r = {0.0, 0.0, 0.0, 0.0};
    jbox_get_patching_rect(&x->box.b_ob, &r);
    if (view) jbox_get_rect_for_view(&x->box.b_ob, view, &r);
    return r;
}

void base_colour(const t_swatchbox *x, double *rgba)
{
    if (x->hasinfo) {
        colour_of(x->info, rgba);
    } else {
        rgba[0] = rgba[1] = rgba[2] = 0.5;
        rgba[3] = 1.0;
    }
}

// The colour of a palette slot: fixed colours four numbers each, else a slot's "colorinfo".
bool slot_colour(const t_swatchbox *x, t_atom_long slot, double *rgba)
{
    // Slots count from 0. Each false return means an empty slot, which paint_grid draws in grey
    // and pick ignores.
    if (!x->palette || slot < 0) return false;
    t_atom_long count = 0;
    t_atom *av = nullptr;
    int32_t ac = 0;
    // Both keys must be present for the fixed form. Once they are, a slot out of range is empty,
    // with no second try among the user colours.
    if (dictionary_getlong(x->palette, sym("count"), &count) == ZOL_ERR_NONE &&
        dictionary_getatoms(x->palette, sym("colors"), &ac, &av) == ZOL_ERR_NONE) {
        // The slot must lie within the stated count and within the atoms really there: slot 2
        // reads atoms 8 to 11, so ac must be at least 12.
        if (slot >= count || (slot + 1) * 4 > ac) return false;
        colour_of(av + slot * 4, rgba);
        return true;
    }
    // Here a slot is a single atom, and one that holds no dictionary is an empty slot.
    if (dictionary_getatoms(x->palette, sym("usercolors"), &ac, &av) != ZOL_ERR_NONE ||
        slot >= ac || !atomisdictionary(&av[slot]))
        return false;
    auto *d = static_cast<t_dictionary *>(atom_getobj(&av[slot]));
    // This call reuses ac and av, so the slot's dictionary has to be taken out of the old array
    // first.
    if (dictionary_getatoms(d, sym("colorinfo"), &ac, &av) != ZOL_ERR_NONE) return false;
    return colorinfo_result(ac, av, rgba) != 0;
}

void fill_rect(t_jgraphics *g, const double *rgba, double x, double y, double w, double h)
{
    jgraphics_set_source_rgba(g, rgba[0], rgba[1], rgba[2], rgba[3]);
    jgraphics_rectangle(g, x, y, w, h);
    jgraphics_fill(g);
}

// Alpha goes around the JUCE colour, which keeps 8 bits per channel, so it comes back exact while
// red, green and blue are rounded to steps of 1/255.
void hsv(double h, double s, double v, double alpha, double *rgba)
{
    const juce::Colour c = juce::Colour::fromHSV(float(h), float(s), float(v), 1.0f);
    rgba[0] = c.getFloatRed();
    rgba[1] = c.getFloatGreen();
    rgba[2] = c.getFloatBlue();
    rgba[3] = alpha;
}

// Black lies at t = 0, the base at 0.5 and white at 1. With a base channel of 0.8, t = 0.25 gives
// a mix of 0.5 towards black and so 0.4; t = 0.75 gives a mix of 0.5 towards white and so 0.9.
// Both halves meet at the base, so there is no jump in the middle.
void field_colour(const double *base, double t, double *out)
{
    t = std::clamp(t, 0.0, 1.0);
    const double *end = nullptr;
    static const double black[4] = {0, 0, 0, 1}, white[4] = {1, 1, 1, 1};
    double mix = 0.0;
    if (t < 0.5) {
        end = black;
        mix = 1.0 - t * 2.0;
    } else {
        end = white;
        mix = (t - 0.5) * 2.0;
    }
    for (int i = 0; i < 3; ++i) out[i] = base[i] + (end[i] - base[i]) * mix;
    out[3] = base[3];
}

double shade_amount(const t_swatchbox *x, t_atom_long step)
{
    // A single step would divide by zero below. Otherwise the ends are both reached: min 0, max
    // 0.6 and count 5 give 0, 0.15, 0.3, 0.45 and 0.6. The value is not limited here; swatch_shade
    // does that.
    if (x->count <= 1) return x->min;
    return x->min + (x->max - x->min) * double(step) / double(x->count - 1);
}

// The colour under a point, for the three boxes that make colours; false when there is none.
bool colour_at(t_swatchbox *x, double px, double py, double w, double h, double *rgba,
               t_atom_long *step)
{
    double base[4];
    base_colour(x, base);
    *step = 0;
    // Clamping makes a drag beyond the box stick to its nearest edge. A box without width or
    // height gives 0 instead of a division by zero.
    const double u = w > 0 ? std::clamp(px / w, 0.0, 1.0) : 0.0;
    const double v = h > 0 ? std::clamp(py / h, 0.0, 1.0) : 0.0;
    switch (x->kind) {
    // Hue runs from left to right and saturation from full at the top to none at the bottom. The
    // alpha of the colour held so far is kept.
    case brightness_field: hsv(u, 1.0 - v, limited(x->brightness), base[3], rgba); return true;
    case colour_field: field_colour(base, u, rgba); return true;
    case shade_strip: {
        const t_atom_long n = std::max<t_atom_long>(1, x->count);
        *step = std::min<t_atom_long>(n - 1, t_atom_long(u * double(n)));
        swatch_shade(base, x->transform, shade_amount(x, *step), rgba);
        return true;
    }
    default: return false;
    }
}

t_atom_long slot_at(const t_swatchbox *x, double px, double py, double w, double h)
{
    const t_atom_long rows = std::max<t_atom_long>(1, x->rows);
    const t_atom_long columns = std::max<t_atom_long>(1, x->columns);
    // Unlike colour_at, a point outside picks nothing. The test also catches a width or height of
    // zero before the divisions below.
    if (px < 0 || py < 0 || px >= w || py >= h) return -1;
    const auto column = t_atom_long(px / (w / double(columns)));
    const auto row = t_atom_long(py / (h / double(rows)));
    // Slots run row by row. In a 198 by 32 box with 3 rows and 10 columns, the point 50, 12 falls
    // in column 2 of row 1, which is slot 12. The minimums catch a quotient that rounds up to the
    // number of rows or columns.
    return std::min(row, rows - 1) * columns + std::min(column, columns - 1);
}

void send_info(t_swatchbox *x, int32_t outlet)
{
    if (x->out[outlet]) outlet_anything(x->out[outlet], sym("colorinfo"), info_size, x->info);
}

void pick(t_swatchbox *x, t_object *view, t_pt at, bool pressed, long modifiers)
{
    const t_rect r = rect_of(x, view);
    if (x->kind == palette_grid) {
        const t_atom_long slot = slot_at(x, at.x, at.y, r.width, r.height);
        if (slot < 0) return;
        // Storing belongs to the press alone, so a drag with shift held does not notify a store
        // for each slot it crosses.
        if (pressed && (modifiers & shift_key)) {
            // The flag stands only during the notification. A getcolorinfo call made from inside
            // it gets no atoms when alt is held too, and the current colour otherwise, if there is
            // one.
            x->clearing = (modifiers & alt_key) ? 1 : 0;
            // The slot number itself travels in the pointer argument. A receiver must cast it back
            // and never dereference it; slot 0 arrives as a null pointer.
            object_notify(x, sym("colorstored"), reinterpret_cast<void *>(slot));
            x->clearing = 0;
            jbox_redraw(&x->box);
            return;
        }
        double rgba[4];
        // An empty slot leaves the held colour, the opacity and both outlets untouched.
        if (!slot_colour(x, slot, rgba)) return;
        colorinfo_make(x->info, rgba, sym("mix with black"), 0, 0.0);
        x->hasinfo = 1;
        // The grid's opacity follows the picked colour: an alpha of 0.5 becomes 50 percent,
        // replacing what was set before.
        x->opacity = rgba[3] * 100.0;
        send_info(x, 0);
        if (x->out[1]) outlet_int(x->out[1], t_atom_long(std::lround(x->opacity)));
        // No redraw is needed here, since the grid's painting depends on the palette, rows and
        // columns and not on the held colour.
        object_notify(x, sym(pressed ? "colorchosen" : "coloredited"), x->info);
        return;
    }
    double rgba[4];
    t_atom_long step = 0;
    if (!colour_at(x, at.x, at.y, r.width, r.height, rgba, &step)) return;
    if (x->kind == shade_strip) {
        double base[4];
        base_colour(x, base);
        // The strip keeps its base and puts the shade only in the result atoms, so picking again
        // mixes from the same base and shades do not pile up. The local copy of the base is taken
        // first because x->info is both source and target.
        colorinfo_make(x->info, base, x->transform, step, shade_amount(x, step));
        for (int i = 0; i < 4; ++i) atom_setfloat(&x->info[4 + i], rgba[i]);
    } else {
        colorinfo_make(x->info, rgba, sym("mix with black"), 0, 0.0);
    }
    x->hasinfo = 1;
    jbox_redraw(&x->box);
    send_info(x, x->kind == shade_strip ? 1 : 0);
    object_notify(x, sym("coloredited"), x->info);
}

void *swatch_mousedown(t_swatchbox *x, t_object *view, t_pt at, long modifiers) noexcept
{
    // Sent ahead of the pick, so that listeners see the start before any colour notification of
    // the same press.
    object_notify(x, sym("drag_start"), nullptr);
    pick(x, view, at, true, modifiers);
    return nullptr;
}

void *swatch_mousedrag(t_swatchbox *x, t_object *view, t_pt at, long modifiers) noexcept
{
    pick(x, view, at, false, modifiers);
    return nullptr;
}

void *swatch_mouseup(t_swatchbox *x, t_object *, t_pt, long) noexcept
{
    object_notify(x, sym("drag_end"), nullptr);
    return nullptr;
}

// Shown, never sent on: the cords between the swatch boxes form a ring.
void swatch_colorinfo(t_swatchbox *x, t_symbol *, int32_t ac, t_atom *av) noexcept
{
    // The eight colour numbers are all checked before anything is written, so a bad list leaves
    // the old colour whole. The last three atoms are optional and fall back to a mix with black,
    // step 0 and amount 0.
    if (ac < 8 || !av) return;
    for (int32_t i = 0; i < 8; ++i)
        if (!numeric(&av[i])) return;
    double base[4], result[4];
    colour_of(av, base);
    colour_of(av + 4, result);
    t_symbol *name = ac > 8 && atom_gettype(&av[8]) == atomtype_sym ? atom_getsym(&av[8])
                                                                      : sym("mix with black");
    const t_atom_long step = ac > 9 && numeric(&av[9]) ? atom_getlong(&av[9]) : 0;
    const double amount = ac > 10 && numeric(&av[10]) ? limited(atom_getfloat(&av[10])) : 0.0;
    // This fills base and result alike, so the result must be written after it.
    colorinfo_make(x->info, base, name, step, amount);
    for (int i = 0; i < 4; ++i) atom_setfloat(&x->info[4 + i], result[i]);
    x->hasinfo = 1;
    jbox_redraw(&x->box);
}

// The grid's opacity: its colour at that opacity is reported, not sent on.
void grid_opacity(t_swatchbox *x, double percent)
{
    // NaN would pass through std::clamp unchanged, hence the test; infinities are ignored as well.
    if (!std::isfinite(percent)) return;
    x->opacity = std::clamp(percent, 0.0, 100.0);
    if (!x->hasinfo) return;
    // Only the result's alpha changes, 50 percent giving 0.5; the base alpha in atom 3 stays.
    atom_setfloat(&x->info[7], x->opacity / 100.0);
    object_notify(x, sym("coloredited"), x->info);
}

void swatch_float(t_swatchbox *x, double f) noexcept
{
    if (x->kind == palette_grid) grid_opacity(x, f);
}

void swatch_int(t_swatchbox *x, t_atom_long n) noexcept
{
    if (x->kind == palette_grid) grid_opacity(x, double(n));
}

void swatch_palette(t_swatchbox *x, t_dictionary *d) noexcept
{
    // The pointer is borrowed and swatch_free does not release it. Null is accepted and draws
    // every slot as empty. Colours are looked up anew at each paint and pick, so no copy can go
    // stale.
    x->palette = d;
    jbox_redraw(&x->box);
}

// The return value is null in every case; the caller judges by the count and the atoms, which are
// cleared before anything can fail. The block is a fresh copy that the box does not keep, so
// freeing it falls to the caller.
void *swatch_getcolorinfo(t_swatchbox *x, t_atom_long, int32_t *count, t_atom **atoms) noexcept
{
    if (!count || !atoms) return nullptr;
    *count = 0;
    *atoms = nullptr;
    if (!x->hasinfo || x->clearing) return nullptr;
    auto *copy = reinterpret_cast<t_atom *>(sysmem_newptr(sizeof(t_atom) * info_size));
    if (!copy) return nullptr;
    std::memcpy(copy, x->info, sizeof(t_atom) * info_size);
    *count = info_size;
    *atoms = copy;
    return nullptr;
}

// The array passes to the caller, but the symbols in it do not. The count is set only once the
// array exists, so a failed allocation reports zero names.
void *swatch_gettransforms(t_swatchbox *, t_atom_long *count, t_symbol ***names) noexcept
{
    if (!count || !names) return nullptr;
    constexpr size_t n = sizeof transforms / sizeof transforms[0];
    *count = 0;
    *names = reinterpret_cast<t_symbol **>(sysmem_newptr(sizeof(t_symbol *) * n));
    if (!*names) return nullptr;
    for (size_t i = 0; i < n; ++i) (*names)[i] = sym(transforms[i]);
    *count = t_atom_long(n);
    return nullptr;
}

void paint_grid(t_swatchbox *x, t_jgraphics *g, double w, double h)
{
    const t_atom_long rows = std::max<t_atom_long>(1, x->rows);
    const t_atom_long columns = std::max<t_atom_long>(1, x->columns);
    const double cw = w / double(columns), ch = h / double(rows);
    static const double empty[4] = {0.82, 0.82, 0.82, 1.0};
    for (t_atom_long r = 0; r < rows; ++r)
        for (t_atom_long c = 0; c < columns; ++c) {
            double rgba[4];
            if (!slot_colour(x, r * columns + c, rgba)) std::memcpy(rgba, empty, sizeof rgba);
            // A margin of one unit on each side leaves gaps of two between cells: a cell 19.8 wide
            // is filled over 17.8. slot_at ignores the gaps, so a click there still hits a slot.
            fill_rect(g, rgba, c * cw + 1.0, r * ch + 1.0, cw - 2.0, ch - 2.0);
        }
}

void *swatch_paint(t_swatchbox *x, t_object *view) noexcept
{
    t_jgraphics *g = view ? patcherview_get_jgraphics(view) : nullptr;
    if (!g) return nullptr;
    const t_rect r = rect_of(x, view);
    const double w = r.width, h = r.height;
    double base[4], rgba[4];
    base_colour(x, base);
    if (x->kind == palette_grid) {
        paint_grid(x, g, w, h);
    } else if (x->kind == shade_strip) {
        const t_atom_long n = std::max<t_atom_long>(1, x->count);
        const double cw = w / double(n);
        for (t_atom_long k = 0; k < n; ++k) {
            // The same two functions serve colour_at, so a click yields the shade that is drawn
            // under it.
            swatch_shade(base, x->transform, shade_amount(x, k), rgba);
            fill_rect(g, rgba, k * cw, 0.0, cw, h);
        }
    } else if (x->kind == colour_field) {
        const double cw = w / steps_across;
        for (int k = 0; k < steps_across; ++k) {
            // Each column takes the colour at its centre, the first at 0.5/32, so pure black and
            // white are not drawn although a pick at the edges gives them.
            field_colour(base, (k + 0.5) / steps_across, rgba);
            // The extra half unit overlaps the next column and hides seams where column edges fall
            // between pixels.
            fill_rect(g, rgba, k * cw, 0.0, cw + 0.5, h);
        }
    } else {
        const double cw = w / steps_across, ch = h / 4.0;
        for (int k = 0; k < steps_across; ++k)
            for (int j = 0; j < 4; ++j) {
                // Four bands are drawn, with saturation 0.875 at the top down to 0.125. They are
                // painted opaque, while a pick keeps the held alpha.
                hsv((k + 0.5) / steps_across, 1.0 - (j + 0.5) / 4.0, limited(x->brightness),
                    1.0, rgba);
                fill_rect(g, rgba, k * cw, j * ch, cw + 0.5, ch + 0.5);
            }
    }
    return nullptr;
}

void *swatch_new(int32_t kind, int32_t ac, t_atom *av)
{
    // A box is made only from a single atom that yields a dictionary; other arguments give no
    // object.
    t_dictionary *d = ac == 1 ? object_dictionaryarg(ac, av) : nullptr;
    if (!d || !classes[kind]) return nullptr;
    auto *x = static_cast<t_swatchbox *>(object_alloc(classes[kind]));
    if (!x) return nullptr;
    if (jbox_new(&x->box, swatch_box_flags, ac, av) != ZOL_ERR_NONE) {
        object_free(x);
        return nullptr;
    }
    x->box.b_firstin = &x->box.b_ob;
    x->kind = kind;
    // These defaults must come before attr_dictionary_process, which would otherwise have its
    // saved values overwritten. jbox_ready follows once the attributes stand.
    x->brightness = 0.9;
    x->linewidth = 1.0;
    x->count = 5;
    x->max = 0.6;
    x->transform = sym("mix with black");
    x->rows = 3;
    x->columns = 10;
    x->opacity = 100.0;
    x->out[1] = kind == shade_strip || kind == palette_grid ? outlet_new(x, nullptr) : nullptr;
    x->out[0] = outlet_new(x, nullptr);
    attr_dictionary_process(x, d);
    jbox_ready(&x->box);
    return x;
}

// The constructor's signature has no room for a kind, so each class registers its own instance
// with the kind fixed at compile time.
template <int32_t kind>
void *swatch_new_of(t_symbol *, int32_t ac, t_atom *av) noexcept
{
    return swatch_new(kind, ac, av);
}

void swatch_free(t_swatchbox *x) noexcept
{
    jbox_free(&x->box);
}

// The attribute works on the record by offset, so the type name must match the field: long for
// t_atom_long, float64 for double, symbol for t_symbol pointers.
void add(t_class *c, const char *name, const char *type, size_t offset)
{
    class_addattr(c, attr_offset_new(name, sym(type), 0, nullptr, nullptr, offset));
    class_attr_addattr_parse(c, name, "paint", sym("long"), 0, "1");
}

void make_class(int32_t kind, const char *name, method constructor)
{
    t_class *c = class_new(name, constructor, as_method(swatch_free),
                           sizeof(t_swatchbox), nullptr, ZOL_ARG_GIMME, 0);
    if (!c) return;
    class_addflags(c, ZOL_CLASS_FLAG_NEWDICTIONARY);
    jbox_initclass(c, 0);
    class_addcodemethod(c, as_method(swatch_paint), "paint");
    class_addcodemethod(c, as_method(swatch_mousedown), "mousedown");
    class_addcodemethod(c, as_method(swatch_mousedrag), "mousedrag");
    class_addcodemethod(c, as_method(swatch_mouseup), "mouseup");
    class_addmethod(c, as_method(swatch_colorinfo), "colorinfo", ZOL_ARG_GIMME, 0);
    if (kind == brightness_field) add(c, "brightness", "float64", offsetof(t_swatchbox, brightness));
    if (kind == colour_field) add(c, "linewidth", "float64", offsetof(t_swatchbox, linewidth));
    if (kind == shade_strip) {
        add(c, "count", "long", offsetof(t_swatchbox, count));
        add(c, "max", "float64", offsetof(t_swatchbox, max));
        add(c, "min", "float64", offsetof(t_swatchbox, min));
        add(c, "transform", "symbol", offsetof(t_swatchbox, transform));
        class_addcodemethod(c, as_method(swatch_gettransforms), "gettransforms");
    }
    if (kind == palette_grid) {
        add(c, "rows", "long", offsetof(t_swatchbox, rows));
        add(c, "columns", "long", offsetof(t_swatchbox, columns));
        class_addmethod(c, as_method(swatch_float), "float", ZOL_ARG_FLOAT, 0);
        class_addmethod(c, as_method(swatch_int), "int", ZOL_ARG_LONG, 0);
        class_addcodemethod(c, as_method(swatch_palette), "palette");
        class_addcodemethod(c, as_method(swatch_getcolorinfo), "getcolorinfo");
    }
    class_attr_addattr_parse(c, "patching_rect", "default", sym("atom"), 0, "0. 0. 198. 32.");
    class_register(sym("box"), c);
    // Set last, after registration. If class_new fails the entry stays null, and swatch_new
    // refuses that kind.
    classes[kind] = c;
}

}  // namespace swatchboxes_local
}  // namespace

using namespace swatchboxes_local;

// Needs room for 11 atoms. The colour goes into both halves, and callers with a different result
// overwrite atoms 4 to 7 afterwards. Numbers are stored as given, so limiting is up to the caller.
void colorinfo_make(t_atom *info, const double *rgba, t_symbol *transform, t_atom_long step,
                    double amount) noexcept
{
    if (!info || !rgba) return;
    for (int i = 0; i < 4; ++i) {
        atom_setfloat(&info[i], rgba[i]);
        atom_setfloat(&info[4 + i], rgba[i]);
    }
    atom_setsym(&info[8], transform ? transform : gensym("mix with black"));
    atom_setlong(&info[9], step);
    atom_setfloat(&info[10], amount);
}

// Only the result half is checked and read, and rgba is left untouched when 0 is returned.
int32_t colorinfo_result(int32_t ac, const t_atom *av, double *rgba) noexcept
{
    if (!av || !rgba || ac < 8) return 0;
    for (int32_t i = 4; i < 8; ++i)
        if (!numeric(&av[i])) return 0;
    colour_of(av + 4, rgba);
    return 1;
}

void swatch_shade(const double *rgba, t_symbol *transform, double amount, double *out) noexcept
{
    if (!rgba || !out) return;
    // Black is the end for any name not matched below, null included. Symbols are compared by
    // pointer, which works because gensym returns one symbol per name. A channel of 0.8 mixed with
    // grey by 0.5 gives 0.8 - 0.3 * 0.5 = 0.65; alpha is not mixed.
    double end = 0.0;
    if (transform == gensym("mix with white")) end = 1.0;
    if (transform == gensym("mix with grey")) end = 0.5;
    const double a = limited(amount);
    for (int i = 0; i < 3; ++i) out[i] = limited(rgba[i]) + (end - limited(rgba[i])) * a;
    out[3] = limited(rgba[3]);
}

void swatchboxes_initclass(void) noexcept
{
    // The grid is made last, so its entry shows that the run below was already gone through and a
    // repeated call does nothing.
    if (classes[palette_grid]) return;
    make_class(brightness_field, "sw2", as_method(swatch_new_of<brightness_field>));
    make_class(colour_field, "sw3", as_method(swatch_new_of<colour_field>));
    make_class(shade_strip, "sw4", as_method(swatch_new_of<shade_strip>));
    make_class(palette_grid, "sw5", as_method(swatch_new_of<palette_grid>));
}
