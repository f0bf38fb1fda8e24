// SPDX-License-Identifier: GPL-3.0-or-later
/* "dial": a rotary control drawn over a background square. Every path that changes the
   position (numbers, the mouse, "setvalueof", a preset) goes through one clamp rule and sends
   one output, value x mult + min, as a float with float output and truncated to an integer
   otherwise. The position is a parameter whose range the class gives: 0..size - 1 in steps,
   or 0..size with float output. Main thread; "resize" is deferred to it. */
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <initializer_list>
#include <iterator>
#include <limits>

#include "common/module_attr.h"
#include "common/module_box.h"
#include "common/module_common.h"
#include "common/module_method.h"
#include "dial/dial.h"
#include "zol_attr.h"
#include "zol_classflags.h"
#include "zol_dictionary.h"
#include "zol_inout.h"
#include "zol_jgraphics.h"
#include "zol_oldclass.h"
#include "zol_parameter.h"
#include "zol_patcheraccess.h"
#include "zol_preset.h"
#include "zol_sched.h"
#include "zol_strutil.h"
#include "zol_style.h"
#include "zol_translation.h"

namespace {

// Registers a box class whose objects hold one numeric position, and handles the messages,
// attributes and old argument lists that set it up or change it. ext_main builds the class, adds
// methods and attributes, registers it and stores it here last, where dial_new reads it to
// allocate objects. The int, float and set messages meet in dial_set_position; setvalueof and a
// new size run the same clamp on their own paths. Whether size means a count of steps or the width
// of a range depends on floatoutput, so code that reads or sets size has to look at that flag.
t_class *dial_class = nullptr;
// The largest finite double. Used as the limits of min, it lets every finite number through and
// turns an infinity into a finite one.
constexpr double largest = std::numeric_limits<double>::max();

// The number an atom holds; any other atom counts as 0.
double number_of(const t_atom *a)
{
    const int32_t type = atom_gettype(a);
    return type == atomtype_long || type == atomtype_float ? atom_getfloat(a) : 0.0;
}

// Shared by int, float and set; only set passes send as false, to move the position silently. The
// clamped value is stored before dial_changed and dial_output run, so both work from the new
// position.
void dial_set_position(t_dial *x, double v, bool send) noexcept
{
    if (std::isnan(v)) return;  // no position: nothing changes
    x->value = dial_clamped(x, v);
    dial_changed(x);
    if (send) dial_output(x);
}

void dial_float(t_dial *x, double f) noexcept
{
    dial_set_position(x, f, true);
}

void dial_int(t_dial *x, t_atom_long n) noexcept
{
    dial_set_position(x, static_cast<double>(n), true);
}

void dial_set(t_dial *x, double f) noexcept
{
    dial_set_position(x, f, false);
}

// Sends the present position again; nothing is stored and dial_changed is not called.
void dial_bang(t_dial *x) noexcept
{
    dial_output(x);
}

// Two numbers, the ends of a float range in either order; the position is kept as it is.
void dial_setminmax(t_dial *x, t_symbol *, int32_t ac, t_atom *av) noexcept
{
    if (ac < 2 || !av) return;
    const double a = number_of(av), b = number_of(av + 1);
    if (!std::isfinite(a) || !std::isfinite(b)) return;
    // Equal ends would leave a range of no width, so they fall back to 0 with size 1. For example,
    // 10 and -5 give min -5 and size 15, while 3 and 3 give min 0 and size 1.
    const double min = a == b ? 0.0 : std::min(a, b), size = a == b ? 1.0 : std::fabs(a - b);
    const bool changed = min != x->min || size != x->size;
    x->min = min;
    x->size = size;
    // From here on size is read as the width of a range and no longer as a number of steps.
    x->floatoutput = 1;
    if (changed) jbox_redraw(&x->box);
}

t_atom_long dial_oksize(t_dial *, t_rect *rect) noexcept
{
    if (!rect) return 1;
    // Not-a-number is replaced first because it compares false with both limits and would pass
    // through std::clamp. The rectangle is changed in place: a width of 5 becomes 16, one of 2000
    // becomes 1024.
    rect->width = std::clamp(std::isnan(rect->width) ? 16.0 : rect->width, 16.0, 1024.0);
    rect->height = std::clamp(std::isnan(rect->height) ? 16.0 : rect->height, 16.0, 1024.0);
    return 1;
}

void dial_resize_now(t_dial *x, t_symbol *, int32_t ac, t_atom *av) noexcept
{
    if (ac < 1 || !av) return;
    const double n = atom_getfloat(av);
    // The one number serves as both width and height, so the box is asked to be square.
    t_size size{n, n};
    jbox_set_size(&x->box.b_ob, &size);
}

void dial_resize(t_dial *x, t_atom_long n) noexcept
{
    t_atom a;
    // Limited before it is queued, so dial_resize_now receives 1 to 16384: 0 arrives as 1 and
    // 20000 as 16384.
    atom_setlong(&a, std::clamp<t_atom_long>(n, 1, 16384));
    defer_medium(x, module_method(dial_resize_now), nullptr, 1, &a);
}

void dial_info(t_dial *x) noexcept
{
    inspector_open(x);
}

void dial_assist(t_dial *, void *, t_atom_long io, t_atom_long, char *text) noexcept
{
    if (!text) return;
    snprintf_zero(text, ZOL_ASSIST_SIZE, "%s",
                  io == ZOL_ASSIST_INLET ? "Dial Displays Value Received"
                                         : "Outputs Value Received or Entered");
}

void dial_preset(t_dial *x) noexcept
{
    // The four letters match the four arguments after them: the object, two symbols and a float.
    // The message stored is "float", so a recalled preset comes back through dial_float and is
    // clamped and sent like a typed number.
    preset_store("ossf", x, object_classname(x), gensym("float"), x->value);
}

t_zol_err dial_getvalueof(t_dial *x, int32_t *ac, t_atom **av) noexcept
{
    // Answers the bare position, without mult and min applied. A position of 3.7 is given as 3.7
    // with float output and as 3 without it.
    if (x->floatoutput) return module_valueof_float(ac, av, x->value);
    return module_valueof_long(ac, av, dial_trunc32(x->value));
}

// Sets without telling the clients (the value came from them), then sends and redraws.
t_zol_err dial_setvalueof(t_dial *x, int32_t ac, t_atom *av) noexcept
{
    if (ac < 1 || !av) return ZOL_ERR_NONE;
    const int32_t type = atom_gettype(av);
    // Only the store depends on this test. A symbol or not-a-number keeps the old position, and
    // the output and redraw below still follow.
    if ((type == atomtype_long || type == atomtype_float) && !std::isnan(atom_getfloat(av)))
        x->value = dial_clamped(x, atom_getfloat(av));
    dial_output(x);
    jbox_redraw(&x->box);
    return ZOL_ERR_NONE;
}

t_zol_err dial_setsize(t_dial *x, t_object *, int32_t ac, t_atom *av) noexcept
{
    if (ac < 1 || !av) return ZOL_ERR_NONE;
    double s = atom_getfloat(av);
    if (std::isnan(s)) return ZOL_ERR_NONE;
    // A float range may be as narrow as 1, while steps are whole and at least 2, so that the top
    // step, size - 1, is never below 1. Without float output 5.9 becomes 5 and 1 becomes 2.
    s = x->floatoutput ? std::max(s, 1.0) : std::max(static_cast<double>(dial_trunc32(s)), 2.0);
    x->size = s;
    // A smaller size can leave the position past the new end, so it is clamped again; no output is
    // sent.
    x->value = dial_clamped(x, x->value);
    return ZOL_ERR_NONE;
}

t_zol_err dial_setmode(t_dial *x, t_object *, int32_t ac, t_atom *av) noexcept
{
    if (ac < 1 || !av) return ZOL_ERR_NONE;
    // The upper limit is the index of the last name in the "mode" list of
    // add_appearance_attributes, and has to move with it when a style is added.
    x->mode = std::clamp(static_cast<int32_t>(atom_getlong(av)), 0, 6);
    // Passing the comparison itself also enables thickness again when the mode changes from pie to
    // another style.
    object_attr_setdisabled(x, gensym("thickness"), x->mode == dial_pie);
    return ZOL_ERR_NONE;
}

/* A finite number stored at the field, limited to low..high; not-a-number leaves it (the
   clip filters pass it through). */
template <double t_dial::*field, double low, double high>
t_zol_err dial_setnumber(t_dial *x, t_object *, int32_t ac, t_atom *av) noexcept
{
    // Field and limits are template arguments, so each use becomes a separate function that still
    // has the plain setter prototype an attribute needs.
    if (ac < 1 || !av) return ZOL_ERR_NONE;
    const double v = atom_getfloat(av);
    if (!std::isnan(v)) x->*field = std::clamp(v, low, high);
    return ZOL_ERR_NONE;
}

int32_t dial_range_get(t_object *o, double *low, double *high) noexcept
{
    auto *x = reinterpret_cast<t_dial *>(o);
    const double size = object_attr_getfloat(o, gensym("size"));
    if (low) *low = 0;
    // A count of steps starts at 0, so its last position is one less than size: a size of 128
    // gives 0 to 127, or 0 to 128 with float output.
    if (high) *high = x->floatoutput ? size : size - 1;
    return 0;
}

void dial_range_set(t_object *o, double low, double high) noexcept
{
    auto *x = reinterpret_cast<t_dial *>(o);
    // The reverse of dial_range_get: 0 to 127 in steps gives 127 - 0 + 1 = 128. Only the span
    // counts, as the low end is not stored. Setting the attribute, not the field, leaves the
    // minimum size and the new clamp to dial_setsize.
    object_attr_setfloat(o, gensym("size"), x->floatoutput ? high - low : high - low + 1);
}

// Colour bytes three at av into d under key, with the given alpha.
void stdargs_colour(t_dictionary *d, const char *key, const t_atom *av, double alpha)
{
    // Needs three readable atoms at av, which the caller checks by its argument count. Each is
    // limited to a byte and scaled to 0..1: 51 becomes 0.2, and 300 counts as 255 and becomes 1.
    t_atom rgba[4];
    for (int32_t k = 0; k < 3; ++k)
        atom_setfloat(&rgba[k], static_cast<double>(std::clamp<t_atom_long>(
                                    atom_getlong(av + k), 0, 255)) / 255.0);
    atom_setfloat(&rgba[3], alpha);
    dictionary_appendatoms(d, gensym(key), 4, rgba);
}

/* The old argument list: corners, size, multiplier, offset, an unused word, a flag byte, the
   degrees, then colour bytes. A colour is taken only when all three of its atoms are there:
   shorter lists keep the defaults of the colours they do not reach. */
t_atom_long dial_stdargs(t_dictionary *d, t_symbol *, t_atom_long ac, t_atom *av) noexcept
{
    // The four corners are the least a list can hold; with fewer, nothing is written to the
    // dictionary.
    if (!d || !av || ac < 4) return 0;
    module_stdargs_rect(d, av);
    // Reads an atom by position, or gives the fallback when the list ends before it, so every
    // later word is optional.
    auto long_at = [&](t_atom_long i, t_atom_long fallback) {
        return i < ac ? atom_getlong(av + i) : fallback;
    };
    dictionary_appendlong(d, gensym("size"), long_at(4, 128));
    dictionary_appendlong(d, gensym("mult"), long_at(5, 1));
    dictionary_appendlong(d, gensym("min"), long_at(6, 0));
    // The fallback 159 is binary 10011111: bit 7 is set, so clip is 1, and bit 6 is clear, so
    // vtracking is 0, which is circular. Bit 5 is used below for the background's alpha.
    const t_atom_long flags = long_at(8, 159) & 0xff;
    dictionary_appendlong(d, gensym("vtracking"), (flags >> 6) & 1);
    dictionary_appendlong(d, gensym("clip"), (flags >> 7) & 1);
    const t_atom_long degrees = long_at(9, 270);
    // A zero in the list counts as not given and becomes 270 as well.
    dictionary_appendlong(d, gensym("degrees"), degrees ? degrees : 270);
    // Each limit is the index of the colour's last atom plus one: the background takes 15 to 17
    // and needs 18 atoms, the outline 21 to 23 and needs 24, the needle 24 to 26 and needs 27.
    // With bit 5 of the flags set the background gets alpha 0 and is fully transparent.
    if (ac > 17) {
        stdargs_colour(d, "bgcolor", av + 15, (flags >> 5) & 1 ? 0.0 : 1.0);
        if (ac >= 24) stdargs_colour(d, "outlinecolor", av + 21, 1.0);
        if (ac >= 27) stdargs_colour(d, "needlecolor", av + 24, 1.0);
    }
    return 0;
}

void *dial_new(t_symbol *, int32_t ac, t_atom *av) noexcept
{
    t_dictionary *d = nullptr;
    auto *x = reinterpret_cast<t_dial *>(module_box_new(dial_class, 0x1102F, ac, av, &d));
    if (!x) return nullptr;
    x->value = 0;
    x->box.b_firstin = &x->box.b_ob;
    x->outlet = floatout(x);
    // These values stay in force for whatever the dictionary leaves out. They repeat the default
    // texts given to the attributes in add_attr and add_colours, so change both together.
    x->size = 128;
    x->mult = 1;
    x->degrees = 270;
    x->vtracking = 1;
    x->clip = 1;
    x->thickness = 50;
    x->bgcolor = {0.862, 0.862, 0.862, 1.};
    x->outlinecolor = {0.78, 0.78, 0.78, 1.};
    x->needlecolor = {0.662, 0.662, 0.662, 1.};
    // First, so the size and the range take the output kind they are given with.
    t_atom_long floatoutput = 0;
    // dial_setsize reads this flag: a size of 1.5 stays 1.5 with float output, but without it is
    // truncated to 1 and raised to 2.
    if (dictionary_getlong(d, gensym("floatoutput"), &floatoutput) == ZOL_ERR_NONE)
        x->floatoutput = floatoutput != 0;
    jbox_processlegacydefaults(&x->box, d, 0);
    attr_dictionary_process(x, d);
    jbox_ready(&x->box);
    return x;
}

void dial_free(t_dial *x) noexcept
{
    jbox_free(&x->box);
}

void add_attr(t_class *c, const char *name, t_object *a, const char *fallback, const char *label,
              const char *category, const char *order)
{
    // The attribute joins the class first, because the calls after it find it by name. The
    // fallback is text that is parsed as atoms, and a null order leaves that property out.
    class_addattr(c, a);
    class_attr_addattr_parse(c, name, "default", gensym("atom"), 0, fallback);
    class_attr_addattr_parse(c, name, "save", gensym("long"), 0, "1");
    module_attr_setsymbol(c, name, "label", gensym_tr(label));
    module_attr_setsymbol(c, name, "category", gensym_tr(category));
    if (order) class_attr_addattr_parse(c, name, "order", gensym("long"), 0, order);
}

void add_value_attributes(t_class *c)
{
    // With neither getter nor setter given, the value is read and written straight at the field's
    // offset, so the type named here has to agree with the field's type in t_dial.
    t_object *a = attr_offset_new("vtracking", gensym("long"), 0, nullptr, nullptr,
                                  offsetof(t_dial, vtracking));
    add_attr(c, "vtracking", a, "1", "Mouse Tracking", "Value", "2");
    // The stored number is the index into this list: 0 is circular, 1 vertical, the same meaning
    // as the bit dial_stdargs reads.
    module_attr_setenum(c, "vtracking", {"Circular", "Vertical"});
    a = attr_offset_new("clip", gensym("long"), 0, nullptr, nullptr, offsetof(t_dial, clip));
    add_attr(c, "clip", a, "1", "Clip Dial Values", "Value", "1");
    class_attr_addattr_parse(c, "clip", "style", gensym("symbol"), 0, "onoff");
    a = attr_offset_new("min", gensym("float64"), 0, nullptr,
                        module_method(dial_setnumber<&t_dial::min, -largest, largest>),
                        offsetof(t_dial, min));
    add_attr(c, "min", a, "0", "Minimum Value", "Value", "5");
    a = attr_offset_new("mult", gensym("float64"), 0, nullptr,
                        module_method(dial_setnumber<&t_dial::mult, -1024.0, 1024.0>),
                        offsetof(t_dial, mult));
    // The limits stand both here and in the setter's template arguments. The narrower pair would
    // decide, so keep them equal; the same goes for thickness.
    attr_addfilter_clip(a, -1024, 1024, 1, 1);
    add_attr(c, "mult", a, "1", "Step Mulitplier", "Value", "6");
    a = attr_offset_new("size", gensym("float64"), 0, nullptr, module_method(dial_setsize),
                        offsetof(t_dial, size));
    add_attr(c, "size", a, "128", "Number of Steps / Range", "Value", "4");
    a = attr_offset_new("floatoutput", gensym("atom_long"), 0, nullptr, nullptr,
                        offsetof(t_dial, floatoutput));
    add_attr(c, "floatoutput", a, "0", "Float Output", "Value", nullptr);
    class_attr_addattr_parse(c, "floatoutput", "style", gensym("symbol"), 0, "onoff");
}

void add_appearance_attributes(t_class *c)
{
    t_object *a = attr_offset_new("degrees", gensym("long"), 0, nullptr, nullptr,
                                  offsetof(t_dial, degrees));
    // degrees has no setter of its own, so this filter is what holds an attribute change to
    // 2..360.
    attr_addfilter_clip(a, 2, 360, 1, 1);
    add_attr(c, "degrees", a, "270", "Degrees Used in Circle", "Appearance", "3");
    a = attr_offset_new("thickness", gensym("float64"), 0, nullptr,
                        module_method(dial_setnumber<&t_dial::thickness, 1.0, 200.0>),
                        offsetof(t_dial, thickness));
    attr_addfilter_clip(a, 1, 200, 1, 1);
    add_attr(c, "thickness", a, "50", "Circle Width (Percent)", "Appearance", nullptr);
    a = attr_offset_new("mode", gensym("long"), 0, nullptr, module_method(dial_setmode),
                        offsetof(t_dial, mode));
    add_attr(c, "mode", a, "0", "Drawing Style", "Appearance", nullptr);
    module_attr_setenum(c, "mode",
                        {"Arc", "Indicator", "Pie Slice", "Classic", "Needle", "Stage", "Pan"});
}

void add_colours(t_class *c)
{
    const ModuleColour colours[] = {
        {"needlecolor", "Indicator Color", "circle_frame", nullptr, "rgb4",
         "0.662 0.662 0.662 1.", offsetof(t_dial, needlecolor)},
        {"bgcolor", "Background Color", "rect_fill", nullptr, "brgb", "0.862 0.862 0.862 1.",
         offsetof(t_dial, bgcolor)},
        {"outlinecolor", "Outline Color", "circle_frame", nullptr, "rgb3", "0.78 0.78 0.78 1.",
         offsetof(t_dial, outlinecolor)},
    };
    module_attr_addcolours(c, colours, std::size(colours));
    class_attr_setstyle(c, "bgcolor");
    // Ties these two colours to the names a style uses for them, which differ from the attribute
    // names.
    class_attr_stylemap(c, "needlecolor", "color");
    class_attr_stylemap(c, "outlinecolor", "elementcolor");
    class_attr_addattr_parse(c, "bgcolor", "basic", gensym("long"), 0, "1");
}

void add_attributes(t_class *c)
{
    // The groups are added first, as the loops below attach properties to attributes that must
    // already exist by name.
    add_value_attributes(c);
    add_appearance_attributes(c);
    add_colours(c);
    // After the colours: setting the first styled one added "style".
    for (const char *name : {"thickness", "mode", "style"})
        class_attr_addattr_parse(c, name, "introduced", gensym("symbol"), 0, "7.0.0");
    for (const char *name : {"min", "degrees"})
        class_attr_addattr_parse(c, name, "basic", gensym("long"), 0, "1");
    for (const char *name : {"size", "floatoutput", "degrees", "thickness", "mode"})
        class_attr_addattr_parse(c, name, "paint", gensym("long"), 0, "1");
    // Gives new boxes a default size of 40 by 40.
    class_attr_addattr_parse(c, "patching_rect", "default", gensym("atom"), 0, "0. 0. 40. 40.");
    module_attr_addobsolete(c, "fgcolor");
}

}  // namespace

void ext_main(void *) noexcept
{
    module_common_init();
    t_class *c = module_box_class_new("dial", module_method(dial_new), module_method(dial_free),
                                      sizeof(t_dial), 0x480000);
    class_addmethod(c, module_method(dial_int), "int", ZOL_ARG_LONG, 0);
    class_addmethod(c, module_method(dial_float), "float", ZOL_ARG_FLOAT, 0);
    class_addmethod(c, module_method(dial_bang), "bang", 0);
    class_addmethod(c, module_method(dial_set), "set", ZOL_ARG_FLOAT, 0);
    class_addmethod(c, module_method(dial_setminmax), "setminmax", ZOL_ARG_GIMME, 0);
    class_addmethod(c, module_method(dial_oksize), "oksize", ZOL_ARG_CANT, 0);
    class_addmethod(c, module_method(dial_resize), "resize", ZOL_ARG_LONG, 0);
    class_addmethod(c, module_method(dial_info), "info", ZOL_ARG_CANT, 0);
    class_addmethod(c, module_method(dial_preset), "preset", 0);
    class_addmethod(c, module_method(dial_assist), "assist", ZOL_ARG_CANT, 0);
    class_addmethod(c, module_method(dial_getvalueof), "getvalueof", ZOL_ARG_CANT, 0);
    class_addmethod(c, module_method(dial_setvalueof), "setvalueof", ZOL_ARG_CANT, 0);
    class_addmethod(c, module_method(jbox_notify), "notify", ZOL_ARG_CANT, 0);
    class_addmethod(c, module_method(dial_stdargs), "stdargs", ZOL_ARG_CANT, 0);
    dial_view_initclass(c);
    add_attributes(c);
    // Done once the methods and attributes are in place, and before the parameter range is
    // declared below.
    class_register(gensym("box"), c);
    // Registration made the class a parameter class (it answers getvalueof and setvalueof).
    t_param_mappable range{};
    range.flags = 0x10;
    range.override_kind = 3;
    // The cast to void * drops the prototype, so the compiler will not notice if dial_range_get or
    // dial_range_set changes its signature.
    range.a = reinterpret_cast<void *>(dial_range_get);
    range.b = reinterpret_cast<void *>(dial_range_set);
    range.c = gensym("size");
    class_parameter_mappable(c, &range);
    dial_class = c;
}
