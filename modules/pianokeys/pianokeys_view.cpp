// SPDX-License-Identifier: GPL-3.0-or-later
/* The keyboard slider's layout, sizes, drawing and mouse. Keys are laid out by white-key index:
   a white key is W pixels wide, a black one B = (5W - 5) / 7 and starts R = W - (B + 1) / 2 into
   the white key on its left, so the black keys' height, 4/7 of the box, is cut out of the white
   keys as notches. All key arithmetic is integer, as the sizes are: k-pixel keys make a box
   (k + 2) x 19 / 5 high. A point picks the key drawn under it: over the black keys' height the
   black segments of the octave are tried first, elsewhere the white key at that place; a point
   on no key of the keyboard is a miss and plays nothing. Main thread. */
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "common/module_method.h"
#include "pianokeys/pianokeys.h"
#include "zol_attr.h"
#include "zol_jgraphics.h"
#include "zol_patcheraccess.h"
#include "zol_patcherview.h"

namespace {

bool pianokeys_drag_on = true;  // the last press turned its key on: shared by every keyboard

constexpr int32_t pianokeys_max_key = 32767;  // key widths and heights are 16-bit

bool is_black(int32_t semitone)
{
    return semitone == 1 || semitone == 3 || semitone == 6 || semitone == 8 || semitone == 10;
}

// Truncated toward zero into 0..limit (not-a-number gives 0).
int32_t pianokeys_trunc(double v, int32_t limit)
{
    if (!(v > 0)) return 0;
    return v >= limit ? limit : static_cast<int32_t>(v);
}

int32_t key_height(int32_t k)
{
    return (k + 2) * 19 / 5;
}

struct Keys {
    int32_t W, B, R, C;
};

Keys keys_for(const t_pianokeys *x, double width)
{
    Keys k{};
    k.W = pianokeys_trunc(std::fabs(width / std::max(x->white_count, 1)), pianokeys_max_key);
    k.B = (5 * k.W - 5) / 7;
    k.R = k.W - (k.B + 1) / 2;
    k.C = k.B - (k.B + 1) / 2;
    return k;
}

enum Outline { black, plain, right_notch, left_notch, both_notches };

Outline outline_of(int32_t semitone, bool first, bool last)
{
    if (is_black(semitone)) return black;
    switch (semitone) {
    case 0:
    case 5:  // C, F
        return last && !first ? plain : right_notch;
    case 4:
    case 11:  // E, B
        return first ? plain : left_notch;
    default:  // D, G, A
        return first ? right_notch : last ? left_notch : both_notches;
    }
}

// The key's outline at x0 in the current path, every corner shifted by half a pixel.
void add_outline(t_jgraphics *g, Outline o, double x0, const Keys &k, double H, double L)
{
    const double W = k.W, B = k.B, R = k.R, C = k.C;
    auto at = [&](double px, double py) { return std::pair<double, double>{x0 + px + 0.5, py + 0.5}; };
    std::pair<double, double> points[8];
    int n = 0;
    auto add = [&](double px, double py) { points[n++] = at(px, py); };
    switch (o) {
    case black:
        add(0, 0), add(0, L), add(B, L), add(B, 0);
        break;
    case plain:
        add(0, 0), add(0, H), add(W, H), add(W, 0);
        break;
    case right_notch:
        add(0, 0), add(0, H), add(W, H), add(W, L), add(R, L), add(R, 0);
        break;
    case left_notch:
        add(C, 0), add(C, L), add(0, L), add(0, H), add(W, H), add(W, 0);
        break;
    case both_notches:
        add(C, 0), add(C, L), add(0, L), add(0, H), add(W, H), add(W, L), add(R, L), add(R, 0);
        break;
    }
    jgraphics_move_to(g, points[0].first, points[0].second);
    for (int i = 1; i < n; ++i) jgraphics_line_to(g, points[i].first, points[i].second);
    jgraphics_close_path(g);
}

bool pianokeys_rect(t_pianokeys *x, t_object *view, t_rect *r)
{
    return view && jbox_get_rect_for_view(&x->box.b_ob, view, r) == ZOL_ERR_NONE;
}

// Styled colours come from the box's style until set on the box: asked, not read.
void pianokeys_styled_colours(t_pianokeys *x)
{
    t_object *o = &x->box.b_ob;
    object_attr_getdouble_array(o, gensym("blackkeycolor"), 4, &x->blackkeycolor.red);
    object_attr_getdouble_array(o, gensym("whitekeycolor"), 4, &x->whitekeycolor.red);
    object_attr_getdouble_array(o, gensym("hkeycolor"), 4, &x->hkeycolor.red);
    object_attr_getdouble_array(o, gensym("selectioncolor"), 4, &x->selectioncolor.red);
}

const t_jrgba &key_colour(const t_pianokeys *x, int32_t n, bool black_key)
{
    const t_jrgba &plain = black_key ? x->blackkeycolor : x->whitekeycolor;
    if (x->mode == pianokeys_mono) {
        if (n != x->note) return plain;
        return x->pressed < 0 ? x->hkeycolor : x->selectioncolor;
    }
    if (n == x->pressed) return x->selectioncolor;
    if (!pianokeys_in_notes(n)) return plain;
    const bool held = x->mode == pianokeys_poly ? x->held[n] != 0 : x->touches[n] != 0;
    return held ? x->hkeycolor : plain;
}

/* Keys never overlap (the notches leave the black keys' room), so filling them colour by
   colour and stroking every outline once at the end draws what key-by-key filling and stroking
   draws, in five paths rather than two per key. */
void *pianokeys_paint(t_pianokeys *x, t_object *view) noexcept
{
    t_jgraphics *g = patcherview_get_jgraphics(view);
    t_rect r{};
    if (!g || !pianokeys_rect(x, view, &r)) return nullptr;
    pianokeys_styled_colours(x);
    const Keys k = keys_for(x, r.width);
    const int32_t H = pianokeys_trunc(r.height, pianokeys_max_key), L = 4 * H / 7;
    const int32_t low = pianokeys_low(x), top = pianokeys_top(x);
    auto outline = [&](int32_t n) {
        const int32_t semitone = n % 12;
        double x0 = double(k.W) * (pianokeys_white_index(n, false) - x->lowest_white);
        if (is_black(semitone)) x0 += k.R;
        add_outline(g, outline_of(semitone, n == low, n == top), x0, k, H, L);
    };
    const t_jrgba *colours[] = {&x->whitekeycolor, &x->blackkeycolor, &x->hkeycolor,
                                &x->selectioncolor};
    for (const t_jrgba *colour : colours) {
        bool any = false;
        for (int32_t n = low; n <= top; ++n) {
            if (&key_colour(x, n, is_black(n % 12)) != colour) continue;
            outline(n);
            any = true;
        }
        if (!any) continue;
        jgraphics_set_source_jrgba(g, colour);
        jgraphics_fill(g);
    }
    for (int32_t n = low; n <= top; ++n) outline(n);
    jgraphics_set_source_jrgba(g, &x->blackkeycolor);
    jgraphics_stroke(g);
    jgraphics_set_line_width(g, 1);
    jgraphics_rectangle(g, 0, 0, r.width + 1, r.height + 1);
    jgraphics_stroke(g);
    return nullptr;
}

// Proposed rectangle rect (x, y, width, height) of the rectangle which: whole keys of at least
// 7 pixels, and the height they give.
t_atom_long pianokeys_oksize(t_pianokeys *x, double *rect, t_symbol *which) noexcept
{
    if (!rect || x->range == 0 || !x->ready) return 1;
    const int32_t count = std::max(x->white_count, 1);
    const int32_t k = std::clamp(pianokeys_trunc(rect[2], INT32_MAX) / count, 7,
                                 pianokeys_max_key);
    if (which != gensym("presentation_rect")) x->patching_key_width = k;
    if (which != gensym("patching_rect")) x->presentation_key_width = k;
    rect[2] = double(count) * k;
    rect[3] = key_height(k);
    return 1;
}

// The rectangle which keeps its place and takes width by height, through "oksize".
void pianokeys_resize(t_pianokeys *x, const char *which, double width, double height)
{
    t_rect r{};
    t_object *box = &x->box.b_ob;
    if (jbox_get_rect_for_sym(box, gensym(which), &r) != ZOL_ERR_NONE) return;
    r.width = width;
    r.height = height;
    jbox_set_rect_for_sym(box, gensym(which), &r);
}

void pianokeys_size_one(t_pianokeys *x, const char *which, int32_t *key_width, int32_t e,
                        double height)
{
    double width = e;
    if (x->range != 0 && x->ready) {
        const int32_t k = std::max(e / std::max(x->white_count, 1), 7);
        *key_width = k;
        width = double(x->white_count) * k;
        height = key_height(k);
    }
    pianokeys_resize(x, which, width, height);
}

/* Where a press lands on the keyboard, in whole pixels: the octave it falls in and the place
   inside it, counted from the C of the first key's octave. */
struct Place {
    int32_t note;
    bool black_key;
};

bool pianokeys_upper(const t_pianokeys *x, const Keys &k, int32_t X, Place *out)
{
    const int32_t W = k.W, B = k.B, R = k.R, octave = 7 * W;
    const int32_t s0 = pianokeys_low(x) % 12, a = W * (x->lowest_white % 7);
    const int32_t A = X % octave + a;
    // Each segment [start, end) of the octave, C to B.
    const int32_t ends[12] = {R,         R + B,         W + R,         W + R + B,
                              3 * W,     3 * W + R,     3 * W + R + B, 4 * W + R,
                              4 * W + R + B, 5 * W + R, 5 * W + R + B, 7 * W};
    int32_t start = 0;
    for (int32_t i = 0; i < s0 + 12; ++i) {
        const int32_t shift = i < 12 ? 0 : octave, end = ends[i % 12] + shift;
        if (A >= start && A < end) {
            out->note = pianokeys_low(x) + 12 * (X / octave) + i - s0;
            out->black_key = is_black(i % 12);
            return true;
        }
        start = end;
    }
    return false;
}

Place pianokeys_lower(const t_pianokeys *x, const Keys &k, int32_t X)
{
    static const int32_t semitones[7] = {0, 2, 4, 5, 7, 9, 11};
    const int32_t W = k.W, octave = 7 * W;
    const int32_t s0 = pianokeys_low(x) % 12, a = W * (x->lowest_white % 7);
    const int32_t j = semitones[std::min(((X + a) % octave) / W, 6)];
    return {pianokeys_low(x) + (j < s0 ? j + 12 : j) + 12 * (X / octave) - s0, false};
}

int32_t pianokeys_velocity(double h, double y)
{
    if (h <= 0) return 0;
    return std::clamp(pianokeys_trunc((h - y) / h * 127, 127), 0, 127);
}

void pianokeys_play_out(t_pianokeys *x)
{
    object_notify(x, gensym("modified"), nullptr);
    pianokeys_send(x, x->velocity, x->note);
    jbox_redraw(&x->box);
}

void *pianokeys_mousedown(t_pianokeys *x, t_object *view, t_pt pt, long) noexcept
{
    t_rect r{};
    if (!pianokeys_rect(x, view, &r)) return nullptr;
    int32_t velocity = 0;
    const int32_t note = pianokeys_hit(x, r.width, pt.x, pt.y, &velocity);
    if (note < 0) return nullptr;
    x->note = note;
    x->pressed = note;
    x->velocity = velocity;
    if (x->mode != pianokeys_mono) {
        // A key above 127 sounds but is never held: a drag from it turns the keys it reaches on.
        const bool in_notes = pianokeys_in_notes(note);
        pianokeys_drag_on = !in_notes || x->held[note] == 0;
        if (in_notes) {
            x->held[note] = pianokeys_drag_on ? velocity : 0;
            if (!pianokeys_drag_on) x->velocity = 0;
            if (x->mode == pianokeys_touch) ++x->touches[note];
        }
    }
    pianokeys_play_out(x);
    return nullptr;
}

void *pianokeys_mousedrag(t_pianokeys *x, t_object *view, t_pt pt, long) noexcept
{
    t_rect r{};
    if (!pianokeys_rect(x, view, &r)) return nullptr;
    if (!(pt.x >= 0 && pt.y >= 0 && pt.x <= r.width && pt.y <= r.height)) return nullptr;
    int32_t velocity = 0;
    const int32_t c = pianokeys_hit(x, r.width, pt.x, pt.y, &velocity);
    if (c < 0 || c == x->note) return nullptr;
    // Keys above 127 play as 127 while dragged, so a touch always lands on a note it can hold
    // and the release finds it.
    const int32_t k = std::clamp(c, 0, pianokeys_notes - 1);
    if (x->mode == pianokeys_poly) {
        x->held[k] = pianokeys_drag_on ? velocity : 0;
    } else if (x->mode == pianokeys_touch) {
        const int32_t left = x->note;
        if (pianokeys_in_notes(left) && --x->touches[left] <= 0) {
            // The key that was left is released before the next one sounds.
            x->touches[left] = 0;
            x->held[left] = 0;
            x->velocity = 0;
            pianokeys_send(x, 0, left);
        }
        x->held[k] = velocity;
        ++x->touches[k];
    }
    x->note = k;
    if (x->mode != pianokeys_mono) x->pressed = k;
    x->velocity = x->mode == pianokeys_poly ? x->held[k] : velocity;
    pianokeys_play_out(x);
    return nullptr;
}

void *pianokeys_mouseup(t_pianokeys *x, t_object *, t_pt, long) noexcept
{
    // A press that missed every key held nothing, so its release lets go of nothing.
    if (x->mode == pianokeys_touch && x->pressed >= 0) {
        if (pianokeys_in_notes(x->note)) {
            x->touches[x->note] = std::max(x->touches[x->note] - 1, 0);
            x->held[x->note] = 0;
        }
        x->velocity = 0;
        object_notify(x, gensym("modified"), nullptr);
        pianokeys_send(x, 0, x->note);
    }
    x->pressed = -1;
    jbox_redraw(&x->box);
    return nullptr;
}

}  // namespace

int32_t pianokeys_white_index(int32_t n, bool up) noexcept
{
    static const int32_t downs[12] = {0, 0, 1, 1, 2, 3, 3, 4, 4, 5, 5, 6};
    const int32_t s = n % 12;
    const int32_t u = up ? 1 : 0;
    const int32_t within = s <= 0 ? 0 : downs[s] + (is_black(s) ? u : 0);
    return 7 * (n / 12) + within;
}

int32_t pianokeys_white_note(int32_t w) noexcept
{
    static const int32_t notes[7] = {0, 2, 4, 5, 7, 9, 11};
    const int32_t s = w % 7;
    return 12 * (w / 7) + (s <= 0 ? 0 : notes[s]);
}

int32_t pianokeys_low(const t_pianokeys *x) noexcept
{
    return pianokeys_white_note(x->lowest_white);
}

int32_t pianokeys_top(const t_pianokeys *x) noexcept
{
    return pianokeys_white_note(x->lowest_white + std::max(x->white_count, 1) - 1);
}

int32_t pianokeys_hit(const t_pianokeys *x, double w, double px, double py,
                      int32_t *velocity) noexcept
{
    const Keys k = keys_for(x, w);
    if (velocity) *velocity = 0;
    if (k.W <= 0 || !(px >= 0) || !(py >= 0) || px >= double(k.W) * x->white_count) return -1;
    const int32_t X = static_cast<int32_t>(px);
    const int32_t f = key_height(k.W), g = 4 * f / 7;
    const int32_t low = pianokeys_low(x), top = pianokeys_top(x);
    Place place{-1, false};
    // Above the black keys' lower edge a black segment outside the keyboard (the one before
    // a first E or after a last C) lies under a key drawn white: that white key is taken.
    if (!(py < g && pianokeys_upper(x, k, X, &place) && place.note >= low && place.note <= top))
        place = pianokeys_lower(x, k, X);
    if (place.note < low || place.note > top) return -1;
    if (velocity) *velocity = pianokeys_velocity(place.black_key ? g : f, py);
    return place.note;
}

void pianokeys_size(t_pianokeys *x, t_atom_long n) noexcept
{
    const auto e = static_cast<int16_t>((n != 0 ? 49 : 84) * (x->range / 12));
    const double height = n != 0 ? 35 : 54;
    pianokeys_size_one(x, "patching_rect", &x->patching_key_width, e, height);
    pianokeys_size_one(x, "presentation_rect", &x->presentation_key_width, e, height);
}

void pianokeys_fit(t_pianokeys *x) noexcept
{
    pianokeys_resize(x, "patching_rect", double(x->patching_key_width) * x->white_count, 7);
    pianokeys_resize(x, "presentation_rect",
                     double(x->presentation_key_width) * x->white_count, 7);
}

void pianokeys_view_initclass(t_class *c) noexcept
{
    class_addmethod(c, module_method(pianokeys_paint), "paint", ZOL_ARG_CANT, 0);
    class_addmethod(c, module_method(pianokeys_oksize), "oksize", ZOL_ARG_CANT, 0);
    class_addmethod(c, module_method(pianokeys_mousedown), "mousedown", ZOL_ARG_CANT, 0);
    class_addmethod(c, module_method(pianokeys_mousedrag), "mousedrag", ZOL_ARG_CANT, 0);
    class_addmethod(c, module_method(pianokeys_mouseup), "mouseup", ZOL_ARG_CANT, 0);
}
