// SPDX-License-Identifier: GPL-3.0-or-later
/* The number boxes: "number" holds an integer, "flonum" a floating-point number. Each shows its
   value, sends it when a number or "bang" comes in, and stores it silently on "set". In a
   locked view a vertical drag changes it (up raises it: 1 a point for "number", 0.01 for
   "flonum") and sends each new value; a click also takes the keyboard, where digits, "-" and
   "." are typed into the box and Return sends the typed number (Escape or a new click drops
   it). The value is state, not a setting: it is not saved, but a preset box keeps it (its
   "preset" answer brings it back as "int" or "float", so a recall also sends it). A change
   of value notifies attached clients "modified"; "getvalueof" answers it. Main thread. */
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "kernel/object/classes/method_cast.h"
#include "outside/boxes/uibox_internal.h"
#include "patcher/boxes/painting/jbox_paint_internal.h"
#include "zol_atom.h"
#include "zol_geometry.h"
#include "zol_inout.h"
#include "zol_preset.h"

namespace {

constexpr int32_t number_new_flags = ZOL_JBOX_DRAWFIRSTIN | ZOL_JBOX_NODRAWBOX | ZOL_JBOX_HILITE;
constexpr int32_t number_class_flags = ZOL_JBOX_COLOR | ZOL_JBOX_FONTATTR;
constexpr double float_step = 0.01;        // per point dragged
constexpr t_atom_long key_return = -4;     // the runtime's key values
constexpr t_atom_long key_escape = -3;
constexpr t_atom_long key_backspace = -7;
constexpr size_t typed_room = 32;

typedef struct number_box {
    t_jbox box;
    t_outlet *out;
    double value;            /* an integer's value is whole */
    double bgcolor[4];       /* red, green, blue, alpha */
    double textcolor[4];
    double press_y;          /* of the press a drag starts from, box units */
    double press_value;
    char isfloat;            /* 1 for "flonum" */
    char typed[typed_room];  /* digits typed and not yet sent; empty when none */
} t_number_box;

t_class *int_class = nullptr;
t_class *float_class = nullptr;

const double ground[4] = {0.3, 0.3, 0.3, 1.0};
const double light_text[4] = {235.0 / 255.0, 234.0 / 255.0, 238.0 / 255.0, 1.0};

double kept(const t_number_box *x, double value)
{
    if (!std::isfinite(value)) return x->value;
    return x->isfloat ? value : std::trunc(value);
}

// The value changes before it is sent: a cord back to the box reads the new one.
void store(t_number_box *x, double value)
{
    const double was = x->value;
    x->value = kept(x, value);
    if (x->value == was) return;
    jbox_redraw(&x->box);
    // Attached clients (a preview following a player's position) read the value on "modified".
    object_notify(x, gensym("modified"), nullptr);
}

void send(t_number_box *x)
{
    if (x->isfloat) outlet_float(x->out, x->value);
    else outlet_int(x->out, static_cast<t_atom_long>(x->value));
}

void store_and_send(t_number_box *x, double value)
{
    store(x, value);
    send(x);
}

// What the box shows: the typed text while typing, else the value (a flonum with a point).
void shown_text(const t_number_box *x, char *text, size_t size)
{
    if (x->typed[0]) {
        std::snprintf(text, size, "%s", x->typed);
    } else if (!x->isfloat) {
        std::snprintf(text, size, "%lld", static_cast<long long>(x->value));
    } else {
        std::snprintf(text, size, "%.3f", x->value);
        char *end = text + std::strlen(text);  // 2.500 shows as 2.5, 3.000 as 3.
        while (end > text && end[-1] == '0') *--end = '\0';
    }
}

t_number_box *number_alloc(t_class *c, t_dictionary *d, char isfloat)
{
    auto *x = static_cast<t_number_box *>(object_alloc(c));
    if (!x) return nullptr;
    if (uibox_start(&x->box, number_new_flags, d) != ZOL_ERR_NONE) {
        object_free(x);
        return nullptr;
    }
    x->isfloat = isfloat;
    x->out = outlet_new(x, nullptr);
    std::copy(ground, ground + 4, x->bgcolor);
    std::copy(light_text, light_text + 4, x->textcolor);
    uibox_finish(&x->box, d);
    return x;
}

void *int_new(t_dictionary *d) noexcept
{
    return number_alloc(int_class, d, 0);
}

void *float_new(t_dictionary *d) noexcept
{
    return number_alloc(float_class, d, 1);
}

void number_free(t_number_box *x) noexcept
{
    jbox_free(&x->box);
}

void number_int(t_number_box *x, t_atom_long n) noexcept
{
    store_and_send(x, static_cast<double>(n));
}

void number_float(t_number_box *x, double f) noexcept
{
    store_and_send(x, f);
}

void number_bang(t_number_box *x) noexcept
{
    send(x);
}

void number_set(t_number_box *x, double f) noexcept
{
    store(x, f);
}

// The value as one atom; a block is made when the caller gives none.
t_zol_err number_getvalueof(t_number_box *x, int32_t *ac, t_atom **av) noexcept
{
    if (const t_zol_err err = atom_alloc(ac, av, nullptr); err != ZOL_ERR_NONE) return err;
    *ac = 1;
    if (x->isfloat) atom_setfloat(*av, x->value);
    else atom_setlong(*av, static_cast<t_atom_long>(x->value));
    return ZOL_ERR_NONE;
}

void number_preset(t_number_box *x) noexcept
{
    t_object *self = &x->box.b_ob;
    if (x->isfloat)
        preset_store("ossf", self, object_classname(self), gensym("float"), x->value);
    else preset_int(self, static_cast<t_atom_long>(x->value));
}

void *number_mousedown(t_number_box *x, t_object *, t_pt pt, long) noexcept
{
    x->press_y = pt.y;
    x->press_value = x->value;
    x->typed[0] = '\0';
    jbox_grabfocus(&x->box);
    jbox_redraw(&x->box);
    return nullptr;
}

void *number_mousedrag(t_number_box *x, t_object *, t_pt pt, long) noexcept
{
    const double points = std::round(x->press_y - pt.y);
    const double value = x->press_value + points * (x->isfloat ? float_step : 1.0);
    if (kept(x, value) != x->value) store_and_send(x, value);
    return nullptr;
}

void end_typing(t_number_box *x)
{
    x->typed[0] = '\0';
    jbox_redraw(&x->box);
}

// Digits, one leading "-" and (for a flonum) one "."; Return sends what was typed.
void *number_key(t_number_box *x, t_object *, t_atom_long keycode, t_atom_long,
                 t_atom_long character) noexcept
{
    const size_t length = std::strlen(x->typed);
    if (keycode == key_return || character == '\r' || character == '\n') {
        if (length == 0) return nullptr;
        const double value = std::strtod(x->typed, nullptr);
        end_typing(x);
        store_and_send(x, value);
        return reinterpret_cast<void *>(1);
    }
    if (keycode == key_escape) {
        if (length == 0) return nullptr;
        end_typing(x);
        return reinterpret_cast<void *>(1);
    }
    if (keycode == key_backspace) {
        if (length == 0) return nullptr;
        x->typed[length - 1] = '\0';
        jbox_redraw(&x->box);
        return reinterpret_cast<void *>(1);
    }
    const bool digit = character >= '0' && character <= '9';
    const bool minus = character == '-' && length == 0;
    const bool point = character == '.' && x->isfloat && !std::strchr(x->typed, '.');
    if ((!digit && !minus && !point) || length + 1 >= typed_room) return nullptr;
    x->typed[length] = static_cast<char>(character);
    x->typed[length + 1] = '\0';
    jbox_redraw(&x->box);
    return reinterpret_cast<void *>(1);
}

void *number_focuslost(t_number_box *x, t_object *) noexcept
{
    if (x->typed[0]) end_typing(x);
    return nullptr;
}

void *number_paint(t_number_box *x, t_object *view) noexcept
{
    double rect[4];
    t_jgraphics *g = jbox_paint_context(&x->box, view, rect);
    if (!g) return nullptr;
    const double w = rect[2], h = rect[3];
    uibox_fill(g, x->bgcolor, w, h);
    // A small triangle at the left marks a number box, as the drag handle.
    const double mark = std::min(h * 0.5, 8.0);
    jgraphics_set_source_rgba(g, x->textcolor[0], x->textcolor[1], x->textcolor[2], 0.6);
    jgraphics_move_to(g, 3.0, (h - mark) / 2.0);
    jgraphics_line_to(g, 3.0 + mark * 0.6, h / 2.0);
    jgraphics_line_to(g, 3.0, (h + mark) / 2.0);
    jgraphics_fill(g);
    char text[64];
    shown_text(x, text, sizeof text);
    const double left = 5.0 + mark * 0.6;
    uibox_text(&x->box, g, text, x->textcolor, left, 0.0, std::max(0.0, w - left - 2.0), h, 0);
    return nullptr;
}

void *number_assist(t_number_box *x, void *, t_atom_long kind, t_atom_long, char *text) noexcept
{
    if (text)
        std::snprintf(text, ZOL_ASSIST_SIZE, "%s",
                      kind == 1 ? "Number: Set, Show and Send" : x->isfloat ? "float" : "int");
    return nullptr;
}

t_class *make_class(const char *name, method constructor)
{
    t_class *c = uibox_class_new(name, constructor, as_method(number_free),
                                 sizeof(t_number_box), number_class_flags, 50.0, 22.0);
    if (!c) return nullptr;
    class_addmethod(c, as_method(number_int), "int", ZOL_ARG_LONG, 0);
    class_addmethod(c, as_method(number_float), "float", ZOL_ARG_FLOAT, 0);
    class_addmethod(c, as_method(number_bang), "bang", 0);
    class_addmethod(c, as_method(number_set), "set", ZOL_ARG_FLOAT, 0);
    class_addmethod(c, as_method(number_preset), "preset", 0);
    class_addmethod(c, as_method(number_getvalueof), "getvalueof", ZOL_ARG_CANT, 0);
    class_addcodemethod(c, as_method(number_mousedown), "mousedown");
    class_addcodemethod(c, as_method(number_mousedrag), "mousedrag");
    class_addcodemethod(c, as_method(number_key), "key");
    class_addcodemethod(c, as_method(number_focuslost), "focuslost");
    class_addcodemethod(c, as_method(number_paint), "paint");
    class_addcodemethod(c, as_method(number_assist), "assist");
    uibox_addcolor(c, "bgcolor", "\"Background Color\"", offsetof(t_number_box, bgcolor));
    // Its own, in place of the font attributes' one, which lives in a text field it lacks.
    uibox_addcolor(c, "textcolor", "\"Text Color\"", offsetof(t_number_box, textcolor));
    class_register(gensym("box"), c);
    return c;
}

}  // namespace

void number_box_initclasses(void) noexcept
{
    if (int_class) return;
    int_class = make_class("number", as_method(int_new));
    float_class = make_class("flonum", as_method(float_new));
}
