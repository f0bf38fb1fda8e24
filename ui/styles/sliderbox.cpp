// SPDX-License-Identifier: GPL-3.0-or-later
/* The slider box. Values from messages are outside data: NaN and values out of range are
   limited before they are kept. Main thread. */
#include "ui/styles/sliderbox.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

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
namespace sliderbox_local {

constexpr int32_t slider_box_flags = ZOL_JBOX_DRAWFIRSTIN | ZOL_JBOX_NODRAWBOX | ZOL_JBOX_GROWBOTH;
// Drawing and mouse mapping both subtract this width, so the knob's left edge travels from 0 to
// the box's width less 6 and the knob stays inside the box.
constexpr double knob_width = 6.0;

// The box must stay the first member, since a pointer to the slider also serves as a pointer to
// its object header. Between messages, value lies in 0 to size - 1: each write to it goes through
// limited(), and size_set limits it again when the range shrinks.
typedef struct sliderbox {
    t_jbox box;
    t_outlet *out;
    t_atom_long value;
    t_atom_long size;
    t_atom_long thickness;
    t_atom_long knobshape;
    double bgcolor[4];
    double knobcolor[4];
} t_sliderbox;

t_class *slider_class = nullptr;

t_atom_long top(const t_sliderbox *x)
{
    return std::max<t_atom_long>(0, x->size - 1);
}

// Gives 0 for NaN, either infinity and negatives, the top for anything above it, and otherwise
// drops the fraction, so 5.9 becomes 5. The tests come before the cast because converting a NaN or
// an out-of-range double to an integer is undefined.
t_atom_long limited(const t_sliderbox *x, double v)
{
    if (!std::isfinite(v) || v < 0.0) return 0;
    const double high = double(top(x));
    return v > high ? top(x) : t_atom_long(v);
}

// The patching rectangle is the answer without a view; with one, the view's own rectangle replaces
// it.
t_rect rect_of(t_sliderbox *x, t_object *view)
{
    t_rect r = {0.0, 0.0, 0.0, 0.0};
    jbox_get_patching_rect(&x->box.b_ob, &r);
    if (view) jbox_get_rect_for_view(&x->box.b_ob, view, &r);
    return r;
}

// Maps the pointer so that the knob's centre lands under it. With a width of 140 and size 128, x =
// 70 gives 67 / 134 * 127 = 63.5, rounded to 64. A pointer dragged past either edge is held to the
// end value by limited().
void from_mouse(t_sliderbox *x, t_object *view, t_pt at)
{
    const t_rect r = rect_of(x, view);
    const double span = std::max(1.0, r.width - knob_width);
    const double v = std::round((at.x - knob_width * 0.5) / span * double(top(x)));
    const t_atom_long value = limited(x, v);
    // A drag within the same step ends here, so listeners and the outlet hear real changes only.
    if (value == x->value) return;
    // Stored before anyone is told, so a listener that answers "modified" by asking for the value
    // reads the new one.
    x->value = value;
    jbox_redraw(&x->box);
    object_notify(x, gensym("modified"), nullptr);
    if (x->out) outlet_int(x->out, x->value);
}

void *slider_mousedown(t_sliderbox *x, t_object *view, t_pt at, long) noexcept
{
    object_notify(x, gensym("slider_mousedown"), nullptr);
    from_mouse(x, view, at);
    return nullptr;
}

void *slider_mousedrag(t_sliderbox *x, t_object *view, t_pt at, long) noexcept
{
    from_mouse(x, view, at);
    return nullptr;
}

void *slider_mouseup(t_sliderbox *x, t_object *, t_pt, long) noexcept
{
    object_notify(x, gensym("slider_mouseup"), nullptr);
    return nullptr;
}

// The path for values that arrive as messages: it redraws but neither notifies nor uses the
// outlet, so sliders wired in a ring do not set each other off.
void store(t_sliderbox *x, double v)
{
    const t_atom_long value = limited(x, v);
    if (value == x->value) return;
    x->value = value;
    jbox_redraw(&x->box);
}

void slider_set(t_sliderbox *x, double v) noexcept
{
    store(x, v);
}

void slider_int(t_sliderbox *x, t_atom_long n) noexcept
{
    // A double is exact up to 2^53; size is capped at 1e9, so any integer that loses digits here
    // is far above the top and is limited anyway.
    store(x, double(n));
}

void slider_float(t_sliderbox *x, double f) noexcept
{
    store(x, f);
}

t_zol_err slider_getvalueof(t_sliderbox *x, int32_t *ac, t_atom **av) noexcept
{
    if (!ac || !av) return ZOL_ERR_GENERIC;
    // The caller may pass its own atom; otherwise one is allocated here and left to the caller to
    // free.
    if (!*av || *ac < 1) *av = reinterpret_cast<t_atom *>(sysmem_newptr(sizeof(t_atom)));
    if (!*av) return ZOL_ERR_OUT_OF_MEMORY;
    *ac = 1;
    atom_setlong(*av, x->value);
    return ZOL_ERR_NONE;
}

void *slider_paint(t_sliderbox *x, t_object *view) noexcept
{
    t_jgraphics *g = view ? patcherview_get_jgraphics(view) : nullptr;
    if (!g) return nullptr;
    const t_rect r = rect_of(x, view);
    jgraphics_set_source_rgba(g, x->bgcolor[0], x->bgcolor[1], x->bgcolor[2], x->bgcolor[3]);
    jgraphics_rectangle(g, 0.0, 0.0, r.width, r.height);
    jgraphics_fill(g);
    // A quarter of the height but at least 2: a box 20 high gets a track of 5, starting at y =
    // 7.5.
    const double track = std::max(2.0, r.height * 0.25);
    jgraphics_set_source_rgba(g, 0.7, 0.7, 0.7, 1.0);
    jgraphics_rectangle(g, 0.0, (r.height - track) * 0.5, r.width, track);
    jgraphics_fill(g);
    const double span = std::max(1.0, r.width - knob_width);
    // The inverse of the mapping in from_mouse: value 64 of 127 over a span of 134 puts the left
    // edge near 67.5. With size 1 the top is 0, and the test avoids dividing by it.
    const double at = top(x) > 0 ? span * double(x->value) / double(top(x)) : 0.0;
    jgraphics_set_source_rgba(g, x->knobcolor[0], x->knobcolor[1], x->knobcolor[2],
                              x->knobcolor[3]);
    jgraphics_rectangle(g, at, 0.0, knob_width, r.height);
    jgraphics_fill(g);
    return nullptr;
}

void *slider_new(t_symbol *, int32_t ac, t_atom *av) noexcept
{
    // Creation needs exactly one argument holding a dictionary; anything else makes no object.
    t_dictionary *d = ac == 1 ? object_dictionaryarg(ac, av) : nullptr;
    if (!d) return nullptr;
    auto *x = static_cast<t_sliderbox *>(object_alloc(slider_class));
    if (!x) return nullptr;
    if (jbox_new(&x->box, slider_box_flags, ac, av) != ZOL_ERR_NONE) {
        object_free(x);
        return nullptr;
    }
    x->box.b_firstin = &x->box.b_ob;
    // Defaults go in before attr_dictionary_process, so that entries in the dictionary override
    // them; set afterwards, they would wipe out saved settings.
    x->size = 128;
    x->thickness = 25;
    x->knobshape = 3;
    x->bgcolor[0] = x->bgcolor[1] = x->bgcolor[2] = 0.9;
    x->bgcolor[3] = 1.0;
    x->knobcolor[0] = x->knobcolor[1] = x->knobcolor[2] = 0.6;
    x->knobcolor[3] = 1.0;
    x->out = outlet_new(x, nullptr);
    attr_dictionary_process(x, d);
    jbox_ready(&x->box);
    return x;
}

void slider_free(t_sliderbox *x) noexcept
{
    jbox_free(&x->box);
}

t_zol_err size_set(t_sliderbox *x, t_object *, int32_t ac, t_atom *av) noexcept
{
    if (ac < 1 || !av) return ZOL_ERR_NONE;
    const double v = atom_getfloat(av);
    // Size stays within 1 to 1e9, and anything not finite or below 1 becomes 1. The cap is applied
    // before the cast so that the number fits.
    x->size = std::isfinite(v) && v >= 1.0 ? t_atom_long(std::min(v, 1e9)) : 1;
    // A smaller size can leave the value above the new top: value 100 with size cut to 50 becomes
    // 49.
    x->value = limited(x, double(x->value));
    return ZOL_ERR_NONE;
}

}  // namespace sliderbox_local
}  // namespace

using namespace sliderbox_local;

void sliderbox_initclass(void) noexcept
{
    if (slider_class) return;
    t_class *c = class_new("slider", as_method(slider_new), as_method(slider_free),
                           sizeof(t_sliderbox), nullptr, ZOL_ARG_GIMME, 0);
    if (!c) return;
    class_addflags(c, ZOL_CLASS_FLAG_NEWDICTIONARY);
    jbox_initclass(c, 0);
    class_addcodemethod(c, as_method(slider_paint), "paint");
    class_addcodemethod(c, as_method(slider_mousedown), "mousedown");
    class_addcodemethod(c, as_method(slider_mousedrag), "mousedrag");
    class_addcodemethod(c, as_method(slider_mouseup), "mouseup");
    class_addmethod(c, as_method(slider_set), "set", ZOL_ARG_FLOAT, 0);
    class_addmethod(c, as_method(slider_int), "int", ZOL_ARG_LONG, 0);
    class_addmethod(c, as_method(slider_float), "float", ZOL_ARG_FLOAT, 0);
    class_addmethod(c, as_method(slider_getvalueof), "getvalueof", ZOL_ARG_CANT, 0);
    class_addattr(c, attr_offset_new("size", gensym("long"), 0, nullptr, as_method(size_set),
                                     offsetof(t_sliderbox, size)));
    class_addattr(c, attr_offset_new("thickness", gensym("long"), 0, nullptr, nullptr,
                                     offsetof(t_sliderbox, thickness)));
    class_addattr(c, attr_offset_new("knobshape", gensym("long"), 0, nullptr, nullptr,
                                     offsetof(t_sliderbox, knobshape)));
    for (const char *name : {"bgcolor", "knobcolor"}) {
        // The first letter picks the field, so another colour in this list needs its own case or
        // it would share knobcolor's storage.
        const size_t offset = name[0] == 'b' ? offsetof(t_sliderbox, bgcolor)
                                             : offsetof(t_sliderbox, knobcolor);
        class_addattr(c, attr_offset_array_new(name, gensym("float64"), 4, 0, nullptr,
                                               as_method(jgraphics_attr_setrgba), 0, offset));
        class_attr_addattr_parse(c, name, "paint", gensym("long"), 0, "1");
    }
    class_attr_addattr_parse(c, "patching_rect", "default", gensym("atom"), 0, "0. 0. 140. 20.");
    class_register(gensym("box"), c);
    // Set last, once the class is registered: it is both the guard against a second registration
    // and what slider_new allocates from.
    slider_class = c;
}
