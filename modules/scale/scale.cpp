// SPDX-License-Identifier: GPL-3.0-or-later
/* The "scale" box: maps numbers from an input range to an output range, linearly or along a
   curve. The curve value (inlet 5) is an exponential base in the default "classic" mode and a
   power otherwise. Lists map element by element; "bang" maps the last input again. The last
   input is shared with "bang" from any thread, so it is read and written under the object's
   lock; the parameters are plain fields set from the cold inlets. */
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "common/module_attr.h"
#include "common/module_common.h"
#include "common/module_method.h"
#include "zol_atom.h"
#include "zol_attr.h"
#include "zol_dictionary.h"
#include "zol_inout.h"
#include "zol_post.h"
#include "zol_sysmem.h"
#include "zol_systhread.h"
#include "zol_translation.h"

namespace {

constexpr double smallest_step = 2.220446049250313e-16;  // 2^-52
constexpr double empty_range_reciprocal = 4503599627370496.0;  // 2^52
constexpr int32_t stack_atoms = 256;

struct t_scale {
    t_object ob;
    double inlow, inhigh, outlow, outhigh;
    double curvelog;     /* ln of the classic base; 0 when the base is at most 1 */
    double curve;        /* never below 2^-52 */
    double slope;        /* 0 for an empty input range */
    double classicscale; /* exp(-|input span| * curvelog) * output span */
    double inmin;        /* the smaller input bound */
    double inspan;       /* input high - input low */
    int32_t baseabove1;
    int32_t floatout;
    void *proxies[5];    /* inlets 1 to 5 */
    t_atom_long classic; /* the attribute */
    t_atom *last;        /* floats: the last input, under lock */
    int32_t lastcount;
    int32_t lastcapacity;
    t_systhread_mutex lock;
    char oldcurvesaved;  /* made by a patcher of a version whose curves differed */
};

t_class *scale_class = nullptr;

struct Lock {
    explicit Lock(t_systhread_mutex m) : mutex(m) { systhread_mutex_lock(mutex); }
    ~Lock() { systhread_mutex_unlock(mutex); }
    Lock(const Lock &) = delete;
    Lock &operator=(const Lock &) = delete;
    t_systhread_mutex mutex;
};

void recompute(t_scale *x) noexcept
{
    double d = x->inhigh - x->inlow;
    if (d == 0) {
        x->slope = 0;
        x->classicscale = 0;
        return;
    }
    x->inspan = d;
    x->slope = (x->outhigh - x->outlow) / d;
    x->inmin = std::fmin(x->inlow, x->inhigh);
    x->classicscale = std::exp(-std::fabs(d) * x->curvelog) * (x->outhigh - x->outlow);
}

double map_number(const t_scale *x, double v) noexcept
{
    double d = x->inhigh - x->inlow;
    double r = std::fabs(d) > smallest_step ? 1 / d : empty_range_reciprocal;
    double outspan = x->outhigh - x->outlow;
    if (x->curve == 1 || (x->classic && x->curve < 1))
        return (v - x->inlow) * r * outspan + x->outlow;
    if (!x->classic) {
        double t = (v - x->inlow) * r;
        // Mirrored below the low input, so the curve never takes a root of a negative number.
        if (t > 0) return std::pow(t, x->curve) * outspan + x->outlow;
        if (t < 0) return -std::pow(-t, x->curve) * outspan + x->outlow;
        return x->outlow;
    }
    double u = x->inmin < 0 ? v - x->inmin : v + x->inmin;
    if (x->inspan < 0) u = -x->inspan - u;
    if (u == 0) return x->outlow;
    return std::exp(u * x->curvelog) * x->classicscale + x->outlow;
}

// Truncated toward zero; out-of-range results stop at the integer limits instead of overflowing.
t_atom_long truncate_result(double v) noexcept
{
    if (std::isnan(v)) return 0;
    if (v >= 9223372036854775807.0) return INT64_MAX;
    if (v <= -9223372036854775808.0) return INT64_MIN;
    return static_cast<t_atom_long>(v);
}

void set_result(const t_scale *x, t_atom *a, double v) noexcept
{
    if (x->floatout)
        atom_setfloat(a, v);
    else
        atom_setlong(a, truncate_result(v));
}

void send_number(t_scale *x, double v) noexcept
{
    double result = map_number(x, v);
    if (x->floatout)
        outlet_float(x->ob.o_outlet, result);
    else
        outlet_int(x->ob.o_outlet, truncate_result(result));
}

// A list atom as input: numbers as themselves, anything else as 0.
double input_of(const t_atom *a) noexcept
{
    short type = atom_gettype(a);
    return type == atomtype_long || type == atomtype_float ? atom_getfloat(a) : 0;
}

// Maps the atoms into a stack buffer (or a block of their own past 256) and sends them.
void send_list(t_scale *x, t_symbol *s, int32_t ac, const t_atom *atoms) noexcept
{
    t_atom stack[stack_atoms];
    t_atom *out = ac <= stack_atoms
                      ? stack
                      : reinterpret_cast<t_atom *>(sysmem_newptr(sizeof(t_atom) * ac));
    if (!out) return;
    for (int32_t i = 0; i < ac; ++i)
        set_result(x, &out[i], map_number(x, input_of(&atoms[i])));
    outlet_list(x->ob.o_outlet, s, static_cast<int16_t>(ac), out);
    if (out != stack) sysmem_freeptr(out);
}

// Under the lock: makes room for count floats in the last input.
bool reserve_last(t_scale *x, int32_t count) noexcept
{
    if (count <= x->lastcapacity) return true;
    auto *grown = reinterpret_cast<t_atom *>(sysmem_newptr(sizeof(t_atom) * count));
    if (!grown) return false;
    sysmem_freeptr(x->last);
    x->last = grown;
    x->lastcapacity = count;
    return true;
}

void store_number(t_scale *x, double v) noexcept
{
    Lock held(x->lock);
    atom_setfloat(x->last, v);
    x->lastcount = 1;
}

void set_parameter(t_scale *x, int32_t inlet, double v) noexcept
{
    switch (inlet) {
    case 1: x->inlow = v; break;
    case 2: x->inhigh = v; break;
    case 3: x->outlow = v; break;
    case 4: x->outhigh = v; break;
    case 5:
        x->curve = std::fmax(v, smallest_step);
        x->baseabove1 = v > 1;
        x->curvelog = v > 1 ? std::log(v) : 0;
        break;
    default: return;
    }
    recompute(x);
}

void *scale_float(t_scale *x, double v) noexcept
{
    int32_t inlet = proxy_getinlet(&x->ob);
    if (inlet != 0) {
        set_parameter(x, inlet, v);
        return nullptr;
    }
    store_number(x, v);
    send_number(x, v);
    return nullptr;
}

void *scale_int(t_scale *x, t_atom_long n) noexcept
{
    return scale_float(x, static_cast<double>(n));
}

void *scale_list(t_scale *x, t_symbol *s, int32_t ac, t_atom *av) noexcept
{
    if (proxy_getinlet(&x->ob) != 0) {
        object_error(&x->ob, "accepts list only in the left inlet");
        return nullptr;
    }
    if (ac <= 0) return nullptr;
    if (ac > INT16_MAX) ac = INT16_MAX;  // the most one message carries
    {
        Lock held(x->lock);
        if (!reserve_last(x, ac)) return nullptr;
        for (int32_t i = 0; i < ac; ++i) atom_setfloat(&x->last[i], input_of(&av[i]));
        x->lastcount = ac;
    }
    send_list(x, s, ac, av);  // the stored copy is another thread's to change once unlocked
    return nullptr;
}

void *scale_bang(t_scale *x) noexcept
{
    if (proxy_getinlet(&x->ob) != 0) return nullptr;
    t_atom stack[stack_atoms];
    t_atom *copy = stack;
    int32_t count = 0;
    {
        Lock held(x->lock);
        count = x->lastcount;
        if (count > stack_atoms)
            copy = reinterpret_cast<t_atom *>(sysmem_newptr(sizeof(t_atom) * count));
        if (copy)
            for (int32_t i = 0; i < count; ++i) copy[i] = x->last[i];
    }
    if (!copy) return nullptr;
    if (count == 1)
        send_number(x, atom_getfloat(copy));
    else if (count > 1)
        send_list(x, gensym("list"), count, copy);
    if (copy != stack) sysmem_freeptr(copy);
    return nullptr;
}

void *scale_assist(t_scale *, void *, t_atom_long io, t_atom_long index, char *text) noexcept
{
    static const char *const inlets[] = {"Number to be scaled", "Low Input Value",
                                         "High Input Value", "Low Output Value",
                                         "High Output Value", "Exponential Base Value"};
    if (io == ZOL_ASSIST_INLET && index >= 0 && index < 6)
        std::snprintf(text, ZOL_ASSIST_SIZE, "%s", inlets[index]);
    else if (io == ZOL_ASSIST_OUTLET) std::snprintf(text, ZOL_ASSIST_SIZE, "Scaled Output Value");
    return nullptr;
}

// Patchers saved by 6.0.0 to 6.0.3 drew non-classic curves differently.
bool loading_patcher_had_old_curves() noexcept
{
    auto *patcher = reinterpret_cast<t_dictionary *>(gensym("#PD")->s_thing);
    t_object *version = nullptr;
    if (!patcher ||
        dictionary_getdictionary(patcher, gensym("appversion"), &version) != ZOL_ERR_NONE ||
        !version)
        return false;
    auto *v = reinterpret_cast<t_dictionary *>(version);
    t_atom_long major = 0, minor = 0, revision = 0;
    dictionary_getlong(v, gensym("major"), &major);
    dictionary_getlong(v, gensym("minor"), &minor);
    dictionary_getlong(v, gensym("revision"), &revision);
    return major == 6 && minor == 0 && revision < 4;
}

void *scale_new(t_symbol *, int32_t ac, t_atom *av) noexcept
{
    int32_t given = attr_args_offset(static_cast<int16_t>(ac), av);
    if (given > 5) given = 5;
    auto *x = static_cast<t_scale *>(object_alloc(scale_class));
    if (!x) return nullptr;
    x->curve = 1;
    x->classic = 1;
    x->oldcurvesaved = loading_patcher_had_old_curves();
    double parameters[5] = {0, 127, 0, 1, 1};
    x->floatout = given == 0;
    x->baseabove1 = given == 5;
    for (int32_t i = 0; i < given; ++i) {
        if (atom_gettype(&av[i]) == atomtype_long) {
            parameters[i] = static_cast<double>(atom_getlong(&av[i]));
        } else if (atom_gettype(&av[i]) == atomtype_float) {
            parameters[i] = atom_getfloat(&av[i]);
            x->floatout = 1;
        }
    }
    x->inlow = parameters[0];
    x->inhigh = parameters[1];
    x->outlow = parameters[2];
    x->outhigh = parameters[3];
    double base = parameters[4];
    for (int32_t i = 5; i >= 1; --i) x->proxies[i - 1] = proxy_new(x, i, nullptr);
    outlet_new(x, nullptr);
    x->curvelog = base;
    x->curve = std::fmax(base, smallest_step);
    systhread_mutex_new(&x->lock, 0);
    x->last = reinterpret_cast<t_atom *>(sysmem_newptr(sizeof(t_atom)));
    if (x->last) {
        atom_setfloat(x->last, 0);
        x->lastcount = 1;
        x->lastcapacity = 1;
    }
    if (given == 5) {
        if (base <= 1) {
            x->baseabove1 = 0;
            base = 1;
        }
        x->curvelog = std::log(base);
    }
    recompute(x);
    attr_args_process(x, static_cast<int16_t>(ac), av);
    if (x->oldcurvesaved && x->curve != 1 && x->classic == 0)
        object_warn(&x->ob,
                    "exponential behavior changed since patcher was saved, see help file for "
                    "details");
    return x;
}

void *scale_free(t_scale *x) noexcept
{
    for (void *proxy : x->proxies)
        if (proxy) object_free(proxy);
    {
        Lock held(x->lock);
        sysmem_freeptr(x->last);
        x->last = nullptr;
        x->lastcount = 0;
        x->lastcapacity = 0;
    }
    systhread_mutex_free(x->lock);
    return nullptr;
}

}  // namespace

void ext_main(void *) noexcept
{
    module_common_init();
    t_class *c = class_new("scale", module_method(scale_new), module_method(scale_free),
                           sizeof(t_scale), nullptr, ZOL_ARG_GIMME, 0);
    class_addmethod(c, module_method(scale_bang), "bang", 0);
    class_addmethod(c, module_method(scale_int), "int", ZOL_ARG_LONG, 0);
    class_addmethod(c, module_method(scale_float), "float", ZOL_ARG_FLOAT, 0);
    class_addmethod(c, module_method(scale_list), "list", ZOL_ARG_GIMME, 0);
    class_addmethod(c, module_method(scale_assist), "assist", ZOL_ARG_CANT, 0);
    class_addmethod(c, module_method(stdinletinfo), "inletinfo", ZOL_ARG_CANT, 0);
    class_addattr(c, attr_offset_new("classic", gensym("long"), 0, nullptr, nullptr,
                                     static_cast<int32_t>(offsetof(t_scale, classic))));
    module_attr_setsymbol(c, "classic", "label",
                          gensym_tr("Classic Exponential Compatibility Mode"));
    module_attr_setsymbol(c, "classic", "style", gensym("onoff"));
    module_attr_setsymbol(c, "classic", "category", gensym_tr("Value"));
    class_attr_addattr_parse(c, "classic", "basic", gensym("long"), 0, "1");
    class_register(gensym("box"), c);
    scale_class = c;
}
