// SPDX-License-Identifier: GPL-3.0-or-later
/* "stepper": a box with an up arrow in its upper half and a down arrow in its lower half. A
   click steps a stored number by the increment and sends it; holding the mouse repeats the step
   from a clock, first after 600 ms and then ever sooner (x 0.9 while the interval is at least
   180 ms, x 0.95 below, never under 20 ms). The clock may fire on the scheduler thread while
   the main thread paints or takes the mouse, so the number, the interval and the pressed flags
   are read and written only under the box's own critical region; nothing is sent, notified or
   redrawn while it is held. */
#include <algorithm>
#include <cmath>
#include <cstddef>

#include "common/module_attr.h"
#include "common/module_box.h"
#include "common/module_common.h"
#include "common/module_method.h"
#include "zol_attr.h"
#include "zol_classflags.h"
#include "zol_clock.h"
#include "zol_dictionary.h"
#include "zol_inout.h"
#include "zol_jbox.h"
#include "zol_jgraphics.h"
#include "zol_oldclass.h"
#include "zol_patcheraccess.h"
#include "zol_patcherview.h"
#include "zol_preset.h"
#include "zol_strutil.h"
#include "zol_style.h"
#include "zol_systhread.h"
#include "zol_translation.h"

namespace {

// Steps a stored number by an increment, from messages, from clicks, or from a clock that repeats
// a held click. Mouse down makes the first step, marks which arrow is held and starts the clock; a
// tick steps again, shortens the interval and sets the clock anew, until mouse up clears the
// marks. The step paths copy the new number out under the lock and send it once the lock is
// released. The constructor makes the lock before it applies the attributes, because the
// increment's setter takes it.
struct t_stepper {
    t_jbox box;
    double value;
    double increment;      /* the step */
    int16_t up_pressed;    /* 1 while the mouse holds the up arrow */
    int16_t down_pressed;  /* 1 while the mouse holds the down arrow */
    t_clock *repeat_clock; /* made in the constructor, freed in the destructor */
    double repeat_interval; /* ms until the next repeat */
    t_jrgba bgcolor, fgcolor, elementcolor;
    t_outlet *outlet;
    t_critical lock;       /* guards value, increment, the pressed flags and the interval */
};

t_class *stepper_class = nullptr;

// Holds the box's region from construction to the end of the enclosing block, so an early return
// leaves it too. Copying is ruled out because a second object would leave the region once more
// than it was entered.
class StepperLock {
public:
    explicit StepperLock(t_stepper *x) : region(x->lock) { critical_enter(region); }
    ~StepperLock() { critical_exit(region); }
    StepperLock(const StepperLock &) = delete;
    StepperLock &operator=(const StepperLock &) = delete;

private:
    // The handle as it was on entry, so the exit goes to the same region.
    t_critical region;
};

double stepper_read(t_stepper *x)
{
    StepperLock guard(x);
    return x->value;
}

// Stores without sending or redrawing; int, float, set and setvalueof all come through here.
// Infinities pass, only NaN is refused.
void stepper_write(t_stepper *x, double v)
{
    if (std::isnan(v)) return;  // not a number: the value is kept
    StepperLock guard(x);
    x->value = v;
}

// One step up or down; the new value.
double stepper_step(t_stepper *x, bool up)
{
    StepperLock guard(x);
    // The addition and the read of the result share one hold of the lock. With two separate holds
    // a clock tick could fall between them, and a step would be lost or the wrong number returned.
    x->value += up ? x->increment : -x->increment;
    return x->value;
}

// Follows a step made by the mouse or the clock. Call it with the lock released, since a listener
// may read the number back through stepper_getvalueof, which takes the lock itself.
void stepper_changed(t_stepper *x)
{
    object_notify(x, gensym("modified"), nullptr);
    jbox_redraw(&x->box);
}

void stepper_bang(t_stepper *x) noexcept
{
    outlet_float(x->outlet, stepper_read(x));
}

void stepper_int(t_stepper *x, t_atom_long n) noexcept
{
    // The whole number is kept as a double, which is exact up to 2^53 in size.
    stepper_write(x, static_cast<double>(n));
}

void stepper_float(t_stepper *x, double f) noexcept
{
    stepper_write(x, f);
}

void stepper_inc(t_stepper *x) noexcept
{
    // inc and dec set no pressed flag and start no clock, so one message gives one step.
    outlet_float(x->outlet, stepper_step(x, true));
}

void stepper_dec(t_stepper *x) noexcept
{
    outlet_float(x->outlet, stepper_step(x, false));
}

// The clock: one more step, then the next sooner.
void stepper_repeat(t_stepper *x) noexcept
{
    double value = 0, interval = 0;
    {
        StepperLock guard(x);
        if (!x->up_pressed && !x->down_pressed) return;  // released while the clock was due
        x->value += x->up_pressed ? x->increment : -x->increment;
        value = x->value;
        // The stored interval keeps its fraction: 600, 540, 486, 437.4 and so on down to about
        // 169.5, where the smaller cut takes over and gives about 161. At 20 the product is 19,
        // and the floor puts it back to 20.
        const double next = x->repeat_interval * (x->repeat_interval >= 180 ? 0.9 : 0.95);
        x->repeat_interval = std::max(next, 20.0);
        interval = x->repeat_interval;
    }
    outlet_float(x->outlet, value);
    stepper_changed(x);
    // The cast drops the fraction, so 437.4 waits 437 ms. If the mouse is released after the check
    // above, this may still set the clock once more; the next tick then finds both flags clear and
    // the chain ends.
    clock_delay(x->repeat_clock, static_cast<int32_t>(interval));
}

bool stepper_rect(t_stepper *x, t_object *view, t_rect *r)
{
    // False without a view, or when the view gives no rectangle for this box; the callers then do
    // nothing.
    return view && jbox_get_rect_for_view(&x->box.b_ob, view, r) == ZOL_ERR_NONE;
}

void *stepper_mousedown(t_stepper *x, t_object *view, t_pt pt, long) noexcept
{
    t_rect r{};
    if (!stepper_rect(x, view, &r)) return nullptr;
    // The middle line counts as up: in a box 24 high, y = 12 steps up and y = 13 steps down.
    const bool up = pt.y <= r.height / 2;
    double value = 0;
    {
        StepperLock guard(x);
        x->value += up ? x->increment : -x->increment;
        // Exactly one flag is set, and stepper_repeat relies on that to choose its direction.
        x->up_pressed = up ? 1 : 0;
        x->down_pressed = up ? 0 : 1;
        // A press starts again from the slow interval, whatever speed the last hold had reached.
        // It is the same number as the clock's first delay below.
        x->repeat_interval = 600;
        value = x->value;
    }
    outlet_float(x->outlet, value);
    stepper_changed(x);
    clock_delay(x->repeat_clock, 600);
    return nullptr;
}

void *stepper_mouseup(t_stepper *x, t_object *, t_pt, long) noexcept
{
    {
        StepperLock guard(x);
        // The flags are cleared before the clock is stopped, so a tick that fires between the two
        // finds them clear and makes no step.
        x->up_pressed = x->down_pressed = 0;
    }
    clock_unset(x->repeat_clock);
    jbox_redraw(&x->box);
    return nullptr;
}

// A triangle with its apex at (cx, apex) and its base at y = base between left and right.
void stepper_triangle(t_jgraphics *g, const t_jrgba *colour, double cx, double apex,
                      double base, double left, double right)
{
    jgraphics_set_source_jrgba(g, colour);
    jgraphics_move_to(g, cx, apex);
    jgraphics_line_to(g, right, base);
    jgraphics_line_to(g, left, base);
    jgraphics_close_path(g);
    jgraphics_fill(g);
}

void *stepper_paint(t_stepper *x, t_object *view) noexcept
{
    t_jgraphics *g = patcherview_get_jgraphics(view);
    t_rect r{};
    if (!g || !stepper_rect(x, view, &r)) return nullptr;
    // Styled colours come from the box's style until set on the box: asked, not read.
    t_object *o = &x->box.b_ob;
    t_jrgba bg{}, fg{}, element{};
    // These calls fill four doubles starting at red, so t_jrgba has to hold its four parts in a
    // row as doubles.
    object_attr_getdouble_array(o, gensym("bgcolor"), 4, &bg.red);
    object_attr_getdouble_array(o, gensym("fgcolor"), 4, &fg.red);
    object_attr_getdouble_array(o, gensym("elementcolor"), 4, &element.red);
    bool up = false, down = false;
    {
        // The flags are copied so that the drawing below runs without the lock.
        StepperLock guard(x);
        up = x->up_pressed != 0;
        down = x->down_pressed != 0;
    }
    const double w = r.width, cx = w / 2, half = r.height / 2;
    jgraphics_set_source_jrgba(g, &bg);
    jgraphics_rectangle(g, 0, 0, w, r.height);
    jgraphics_fill(g);
    // Half the arrow's width is the smaller of 0.26 of the box width and 0.64 of the half height,
    // so a wide box does not stretch it. At 20 by 24 the sides are 4.8 and 15.2, set by the width;
    // at 100 by 24 they are 42.32 and 57.68, set by the height.
    const double left = std::max(0.24 * w, cx - 0.64 * half);
    const double right = std::min(0.76 * w, cx + 0.64 * half);
    stepper_triangle(g, up ? &fg : &element, cx, 0.18 * half, 0.82 * half, left, right);
    // Moves the origin to the middle, so the lower arrow uses the upper one's numbers upside down:
    // with half = 12 its base is at 2.16 and its apex at 9.84, which is 14.16 and 21.84 in the
    // box. Anything drawn after this line is shifted too.
    jgraphics_translate(g, 0, half);
    stepper_triangle(g, down ? &fg : &element, cx, (1 - 0.18) * half, (1 - 0.82) * half, left,
                     right);
    return nullptr;
}

void stepper_assist(t_stepper *, void *, t_atom_long io, t_atom_long, char *text) noexcept
{
    if (!text) return;
    snprintf_zero(text, ZOL_ASSIST_SIZE, "%s",
                  io == ZOL_ASSIST_INLET ? "Number to Inc/Dec" : "Changed Number");
}

void stepper_preset(t_stepper *x) noexcept
{
    // Stored as a float message, the one that stepper_float answers by keeping the number without
    // sending it.
    preset_store("ossf", x, object_classname(x), gensym("float"), stepper_read(x));
}

t_zol_err stepper_getvalueof(t_stepper *x, int32_t *ac, t_atom **av) noexcept
{
    return module_valueof_float(ac, av, stepper_read(x));
}

t_zol_err stepper_setvalueof(t_stepper *x, int32_t ac, t_atom *av) noexcept
{
    // An empty list keeps the number and still counts as success.
    if (ac < 1 || !av) return ZOL_ERR_NONE;
    stepper_write(x, atom_getfloat(av));
    return ZOL_ERR_NONE;
}

// A setter of its own rather than plain storage, because the clock may be adding the increment on
// another thread. NaN is dropped, as a single step with it would turn the number into NaN. Zero
// and negative steps are taken: with -1 the up arrow counts down.
t_zol_err stepper_setincrement(t_stepper *x, t_object *, int32_t ac, t_atom *av) noexcept
{
    if (ac < 1 || !av || std::isnan(atom_getfloat(av))) return ZOL_ERR_NONE;
    StepperLock guard(x);
    x->increment = atom_getfloat(av);
    return ZOL_ERR_NONE;
}

void stepper_bfont(t_stepper *) noexcept {}

t_atom_long stepper_stdargs(t_dictionary *d, t_symbol *, t_atom_long ac, t_atom *av) noexcept
{
    // An old argument list must bring at least the four numbers of the rectangle; a shorter one
    // leaves the dictionary as it is.
    if (!d || !av || ac < 4) return 0;
    module_stdargs_rect(d, av);
    return 0;
}

void *stepper_new(t_symbol *, int32_t ac, t_atom *av) noexcept
{
    t_dictionary *d = nullptr;
    auto *x = reinterpret_cast<t_stepper *>(module_box_new(stepper_class, 0x10047, ac, av, &d));
    if (!x) return nullptr;
    critical_new(&x->lock);
    // The defaults are set here so that the dictionary can replace them below.
    x->value = 0;
    x->increment = 1;
    x->up_pressed = x->down_pressed = 0;
    x->repeat_clock = clock_new(x, module_method(stepper_repeat));
    x->box.b_firstin = &x->box.b_ob;
    x->outlet = floatout(x);
    x->bgcolor = {0.866667, 0.866667, 0.866667, 1.};
    x->fgcolor = {0.133333, 0.133333, 0.133333, 1.};
    x->elementcolor = {0.7, 0.7, 0.7, 1.};
    // Older defaults go in before the dictionary's attributes, so that a colour saved in the
    // document wins.
    jbox_processlegacydefaults(&x->box, d, 0);
    attr_dictionary_process(x, d);
    jbox_ready(&x->box);
    return x;
}

void stepper_free(t_stepper *x) noexcept
{
    // The clock goes first, so that no new tick starts on a box being taken apart. The lock goes
    // last, because a tick and the value methods need it.
    if (x->repeat_clock) object_free(x->repeat_clock);
    x->repeat_clock = nullptr;
    jbox_free(&x->box);
    if (x->lock) critical_free(x->lock);
}

void add_attributes(t_class *c)
{
    class_addattr(c, attr_offset_new("increment", gensym("float64"), 0, nullptr,
                                     module_method(stepper_setincrement),
                                     offsetof(t_stepper, increment)));
    class_attr_addattr_parse(c, "increment", "default", gensym("atom"), 0, "1");
    class_attr_addattr_parse(c, "increment", "save", gensym("long"), 0, "1");
    module_attr_setsymbol(c, "increment", "label", gensym_tr("Step Size"));
    module_attr_setsymbol(c, "increment", "category", gensym_tr("Value"));
    struct Colour {
        const char *name, *label, *preview;
        size_t offset;
    };
    const Colour colours[] = {
        {"bgcolor", "Background Color", "rect_fill", offsetof(t_stepper, bgcolor)},
        {"fgcolor", "Highlighted Arrow", "triangle_fill_270", offsetof(t_stepper, fgcolor)},
        {"elementcolor", "Arrow Color", "triangle_fill_270", offsetof(t_stepper, elementcolor)},
    };
    for (const Colour &k : colours) {
        module_attr_addcolour(c, k.name, k.offset, k.label, module_method(jgraphics_attr_setrgba));
        class_attr_addattr_parse(c, k.name, "preview", gensym("symbol"), 0, k.preview);
    }
    // Two colours take part in the style under their own names, while fgcolor is mapped to the
    // style's "color".
    class_attr_setstyle(c, "bgcolor");
    class_attr_stylemap(c, "fgcolor", "color");
    class_attr_setstyle(c, "elementcolor");
    // These strings repeat the numbers set in stepper_new; change both together.
    module_attr_legacydefault(c, "bgcolor", "0.866667 0.866667 0.866667 1.");
    module_attr_legacydefault(c, "fgcolor", "0.133333 0.133333 0.133333 1.");
    for (const char *name : {"increment", "bgcolor", "elementcolor"})
        class_attr_addattr_parse(c, name, "basic", gensym("long"), 0, "1");
    for (const char *name : {"elementcolor", "style"})
        class_attr_addattr_parse(c, name, "introduced", gensym("symbol"), 0, "7.0.0");
    class_attr_addattr_parse(c, "patching_rect", "default", gensym("atom"), 0, "0. 0. 20. 24.");
    module_attr_addobsolete(c, "bordercolor");
}

}  // namespace

void ext_main(void *) noexcept
{
    module_common_init();
    t_class *c = module_box_class_new("stepper", module_method(stepper_new),
                                      module_method(stepper_free), sizeof(t_stepper), 0);
    class_addmethod(c, module_method(stepper_paint), "paint", ZOL_ARG_CANT, 0);
    class_addmethod(c, module_method(stepper_bang), "bang", 0);
    class_addmethod(c, module_method(stepper_int), "int", ZOL_ARG_LONG, 0);
    class_addmethod(c, module_method(stepper_float), "float", ZOL_ARG_FLOAT, 0);
    // set can share the float method because a float sends nothing either.
    class_addmethod(c, module_method(stepper_float), "set", ZOL_ARG_FLOAT, 0);
    class_addmethod(c, module_method(stepper_inc), "inc", 0);
    class_addmethod(c, module_method(stepper_dec), "dec", 0);
    class_addmethod(c, module_method(stepper_assist), "assist", ZOL_ARG_CANT, 0);
    class_addmethod(c, module_method(stepper_preset), "preset", 0);
    class_addmethod(c, module_method(stepper_getvalueof), "getvalueof", ZOL_ARG_CANT, 0);
    class_addmethod(c, module_method(stepper_setvalueof), "setvalueof", ZOL_ARG_CANT, 0);
    class_addmethod(c, module_method(stepper_bfont), "bfont", ZOL_ARG_CANT, 0);
    class_addmethod(c, module_method(stepper_mousedown), "mousedown", ZOL_ARG_CANT, 0);
    class_addmethod(c, module_method(stepper_mouseup), "mouseup", ZOL_ARG_CANT, 0);
    class_addmethod(c, module_method(jbox_notify), "notify", ZOL_ARG_CANT, 0);
    class_addmethod(c, module_method(stepper_stdargs), "stdargs", ZOL_ARG_CANT, 0);
    add_attributes(c);
    class_register(gensym("box"), c);
    // The constructor allocates from this pointer, so it is stored once the class is complete.
    stepper_class = c;
}
