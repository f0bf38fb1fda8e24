// SPDX-License-Identifier: GPL-3.0-or-later
/* What one store does with a mapping event: in learn mode it makes, replaces or removes the
   mapping of the box with the learning focus; otherwise it drives the active mappings of the
   event's source through pickup, relative decoding and the source's conversion, then sets the
   parameters. The targets are collected under the read lock and set after it is released:
   setting a parameter may run patcher code that renames it or changes its range, which takes
   the write lock on this same thread. Events come on the MIDI thread and the main thread. */
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "params/mapping/parameter_map_internal.h"
#include "params/param_api_internal.h"
#include "params/param_object_internal.h"
#include "zol_attr.h"
#include "zol_jbox.h"
#include "zol_patcher.h"
#include "zol_sysmem.h"
#include "zol_sysmidi.h"

namespace {
namespace parameter_map_events_local {

// Absolute tolerance for the near-zero and near-equal tests below; it equals the machine epsilon
// of a double.
constexpr double eps = 2.220446049250313e-16;

// Equal strings give the same symbol pointer, which is why names are compared with == throughout.
t_symbol *sym(const char *s)
{
    return gensym(s);
}

// Gives false, not a number, when the parameter can't be read, has no atoms or holds NaN or
// infinity, so callers can compute with the result unchecked.
bool read_value(t_object *patcher, t_symbol *name, bool normalized, double *out)
{
    t_atom a;
    // Offers one stack atom as the buffer; the call may point av at memory of its own instead,
    // which then has to be freed here.
    t_atom *av = &a;
    int32_t ac = 1;
    if (param_box_getvalue(patcher, name, &ac, &av, normalized ? 1 : 0) != ZOL_ERR_NONE || ac < 1)
        return false;
    *out = atom_getfloat(av);
    if (av != &a) sysmem_freeptr(av);
    return std::isfinite(*out);
}

// Rounds halves away from zero on both sides: 2.5 gives 3 and -2.5 gives -3.
double round_half_away(double v)
{
    return v < 0 ? -std::floor(-v + 0.5) : std::floor(v + 0.5);
}

// Gives null when no box holds the learning focus.
t_symbol *focus_name(t_object *store)
{
    t_object *top = parameter_map_patcher(store);
    auto *box = static_cast<t_object *>(
        parameter_map_eachview(top, sym("getlearningfocusbox"), nullptr, nullptr, nullptr, 1));
    return box ? param_box_getlongname(top, box) : nullptr;
}

// Holds the mapping by value, because the stored record may change or go once the read lock is
// released.
struct Target {
    t_parameter_mapping copy;
    double value;
};

}  // namespace parameter_map_events_local
}  // namespace

using namespace parameter_map_events_local;

double parameter_map_scale(const t_parameter_mapping *m, double x) noexcept
{
    if (std::fabs(x) <= eps) x = 0;
    if (m->steps > 0) {
        // A single step makes a switch: anything above zero counts as full travel.
        if (m->steps == 1) {
            x = x > 0 ? 1 : 0;
        } else if (x != 0) {
            const double step = 1.0 / static_cast<double>(m->steps);
            // With 4 steps an x of 0.3 becomes 1.2 steps, rounds to 1 and yields 0.25.
            x = round_half_away(x / step) * step;
        }
    }
    // Zero has to leave here, since the logarithm below has no finite value for it.
    if (x == 0) return m->min;
    // Same as x to the power of scale: 0.25 with scale 2 becomes 0.0625, or 6.25 on a range of 0
    // to 100.
    if (std::fabs(m->scale - 1) > eps) x = std::exp(std::log(x) * m->scale);
    return m->min + x * (m->max - m->min);
}

// Treats the source as a button. An error means there is nothing to set, which is the normal
// outcome of a release in every mode but 1.
t_zol_err parameter_map_trigger(t_parameter_mapping *m, double x, double *out) noexcept
{
    const bool pressed = std::fabs(x) > eps;
    double v = 0;
    // Jumps to whichever end is farther from the present value, and a tie goes to min. With 0 to
    // 127, a value of 30 goes to 127 and a value of 100 goes to 0.
    auto toggle = [&]() {
        if (!pressed || !read_value(m->patcher, m->dstname, false, &v)) return ZOL_ERR_GENERIC;
        *out = std::fabs(v - m->max) > std::fabs(v - m->min) ? m->max : m->min;
        return ZOL_ERR_NONE;
    };
    switch (m->trigger) {
    case 0:
        return toggle();
    // Held-button mode, the one case where the release sets a value too.
    case 1:
        *out = pressed ? m->max : m->min;
        return ZOL_ERR_NONE;
    case 2: {
        t_param_info info{};
        if (!pressed || param_api_getinfo(m->patcher, m->dstname, &info) != ZOL_ERR_NONE ||
            !read_value(m->patcher, m->dstname, false, &v))
            return ZOL_ERR_GENERIC;
        // Stepping by one suits only parameters that aren't floats; a float toggles between the
        // ends instead.
        if (info.type == PARAM_TYPE_FLOAT) return toggle();
        // Each press moves one unit towards max and wraps to min after it: 0 to 3 runs 0, 1, 2, 3,
        // 0. A reversed range counts down in the same way.
        if (parameter_map_equal(m->min, m->max)) *out = v;
        else if (m->min < m->max) *out = v + 1 > m->max ? m->min : v + 1;
        else *out = v - 1 < m->max ? m->min : v - 1;
        return ZOL_ERR_NONE;
    }
    // Sends the present value again unchanged.
    case 3:
        if (!pressed || !read_value(m->patcher, m->dstname, false, &v)) return ZOL_ERR_GENERIC;
        *out = v;
        return ZOL_ERR_NONE;
    default:
        return ZOL_ERR_GENERIC;
    }
}

// Keeps a parameter from jumping when the control stands elsewhere. Mode 1 holds input back until
// the control reaches or passes the value; mode 2 lets it through but rewrites it to close the gap
// gradually. Success means the caller may use *in.
t_zol_err parameter_map_pickup(t_parameter_mapping *m, double *in) noexcept
{
    const double x = *in;
    const double L = m->lastinput;
    if (m->pickup != 1 && m->pickup != 2) return ZOL_ERR_NONE;
    double b = 0;
    t_param_info info{};
    if (!read_value(m->patcher, m->dstname, true, &b) ||
        param_api_getinfo(m->patcher, m->dstname, &info) != ZOL_ERR_NONE) {
        // The input is remembered even when it is refused, so that the next event is compared with
        // where the control really was.
        m->lastinput = x;
        return ZOL_ERR_GENERIC;
    }
    const double span = info.max - info.min;
    // A parameter or a control without travel cannot be picked up: leave it as it is.
    if (!(std::fabs(span) > eps)) {
        m->lastinput = x;
        return ZOL_ERR_GENERIC;
    }
    // f and g are the mapping's ends as fractions of the parameter's full range. For a parameter
    // of 0 to 100 mapped to 20 to 60 they are 0.2 and 0.6.
    const double f = std::clamp((m->min - info.min) / span, 0.0, 1.0);
    const double g = std::clamp((m->max - info.min) / span, 0.0, 1.0);
    // Guards the division below; written as a negated comparison so that NaN is refused as well.
    if (!(std::fabs(g - f) > eps)) {
        m->lastinput = x;
        return ZOL_ERR_GENERIC;
    }
    // The control position that would produce the present value. With the ends 0.2 and 0.6, a
    // normalized value of 0.3 gives 0.25.
    const double h = std::clamp((b - f) / (g - f), 0.0, 1.0);
    // Caught when the previous or the new input sits on h, or when the two lie on opposite sides
    // of it. A fast move from 0.2 to 0.3 thus catches 0.25 without ever landing on it.
    if (std::fabs(L - h) <= eps || std::fabs(x - h) <= eps || ((L - h) < 0) != ((x - h) < 0)) {
        m->lastinput = x;
        return ZOL_ERR_NONE;
    }
    if (m->pickup == 1) {
        m->lastinput = x;
        return ZOL_ERR_GENERIC;
    }
    const double d = x - L;
    // Weight of the present value in the blend, from 0.81 when the control is close to 0.9 when it
    // is a full travel away.
    const double v = (std::fabs(x - h) * 0.1 + 0.9) * 0.9;
    double out;
    // The result follows the direction of the hand. Moving up while below the value nudges it by
    // 0.002; moving up while above it blends. With x 0.5 and h 0.2, v is 0.837 and the result
    // about 0.249.
    if (std::fabs(d) <= eps) out = 0.09999999999999998 * x + 0.9 * h;
    else if (d > 0) out = h > x ? h + 0.002 : (1 - v) * x + v * h;
    else if (d < 0) out = x > h ? h - 0.002 : (1 - v) * x + v * h;
    else out = x;
    m->lastinput = x;
    *in = out;
    return ZOL_ERR_NONE;
}

// Turns an encoder's tick into an absolute position by stepping from the parameter's present
// value. It works on the raw event value, not on *in.
t_zol_err parameter_map_decoderelative(t_parameter_map_event *e, t_parameter_mapping *m,
                                       double *in) noexcept
{
    if (m->relative == 0) return ZOL_ERR_NONE;
    const long d = static_cast<long>(atom_getlong(&e->raw));
    long c = 0;
    // Three encodings give the same signed count of 1 to 6 ticks. In mode 1, 127 means -1; mode 2
    // is centred on 64, so 66 means 2; mode 3 is centred on 16, so 15 means -1. Other raw values,
    // the centres included, are refused.
    if (m->relative == 1 && d >= 1 && d <= 6) c = d;
    else if (m->relative == 1 && d >= 122 && d <= 127) c = d - 128;
    else if (m->relative == 2 && ((d >= 58 && d <= 63) || (d >= 65 && d <= 70))) c = d - 64;
    else if (m->relative == 3 && ((d >= 10 && d <= 15) || (d >= 17 && d <= 22))) c = d - 16;
    else return ZOL_ERR_GENERIC;
    double g = 0;
    if (!read_value(m->patcher, m->dstname, false, &g)) return ZOL_ERR_NONE;
    const double lo = std::min(m->min, m->max), hi = std::max(m->min, m->max);
    const double range = hi - lo;
    // A mapping without travel has nowhere to step to.
    if (!(range > eps)) return ZOL_ERR_GENERIC;
    g = std::clamp(g, lo, hi);
    // Faster turns accelerate: counts of 1, 2, 3 and 6 give steps of 1, 4, 8 and 20.
    double step = (std::labs(c) - 1) * 4.0;
    if (step == 0) step = 1;
    if (c < 0) step = -step;
    // Small ranges need finer steps. Over 0 to 100 at 50, two ticks give 0.54; over 0 to 1 at 0.5,
    // one tick back gives 0.49.
    if (range <= 20) step *= range > 1 ? 0.1 : 0.01;
    *in = std::clamp((g - lo + step) / range, 0.0, 1.0);
    return ZOL_ERR_NONE;
}

// Must run without the read lock, as setting may run patcher code. The echo follows only a
// successful set.
t_zol_err parameter_map_setparameter(t_object *store, t_parameter_map_event *e,
                                     t_parameter_mapping *m, double value) noexcept
{
    t_atom a;
    atom_setfloat(&a, value);
    if (param_box_setvalue(m->patcher, m->dstname, 1, &a) != ZOL_ERR_NONE) return ZOL_ERR_GENERIC;
    parameter_map_echo(store, e, m);
    return ZOL_ERR_NONE;
}

t_zol_err parameter_map_learnmapping(t_object *store, t_symbol *type, t_symbol *srcname,
                                     t_symbol *name, int32_t flags) noexcept
{
    t_object *top = parameter_map_patcher(store);
    t_param_info info{};
    if (!top || !parameter_map_isregistered(parameter_map_global(), type) || !srcname ||
        srcname == sym("") || !name || name == sym("") || !param_api_verify_paramname(top, name) ||
        param_api_getinfo(top, name, &info) != ZOL_ERR_NONE)
        return ZOL_ERR_GENERIC;
    // A new mapping starts out covering the parameter's whole range.
    t_parameter_mapping m = {top, type, srcname, name, info.min, info.max, 1, 0, flags, 1,
                             0,   0,    0,       0};
    return parameter_map_add_undoable(store, &m);
}

void parameter_map_handleevent(t_object *store, t_parameter_map_event *e) noexcept
{
    t_object *top = parameter_map_patcher(store);
    if (!top || !e) return;
    // The method is looked up first, so patchers that don't have it carry on as usual.
    if (object_getmethod(top, sym("isinzoltilde")) && object_method(top, sym("isinzoltilde")))
        return;
    t_symbol *learntype = nullptr;
    if (parameter_map_learning(store, &learntype)) {
        bool deletion = false;
        if (e->srctype == sym("key")) {
            long modifiers = 0, code = 0;
            // Only a name such as 0.modifiers.-7.code.key asks for deletion; with a modifier held
            // it is an ordinary key event.
            deletion = std::sscanf(e->srcname->s_name, "%ld.modifiers.%ld.code.key", &modifiers,
                                   &code) == 2 &&
                       code == -7 && modifiers == 0;
        }
        // The deletion key works whichever source type is being learned; other events must be of
        // that type. Without a focused box the event falls through to the normal path.
        t_symbol *name = deletion || e->srctype == learntype ? focus_name(store) : nullptr;
        if (name) {
            if (deletion) {
                if (parameter_map_removemapping(top, learntype, name) == ZOL_ERR_NONE)
                    e->handled |= 1;
                // Returns even if nothing was removed, so the deletion key never drives a mapping
                // while a box has the focus.
                return;
            }
            t_parameter_mapping existing{};
            bool has = false;
            parameter_map_readlock(store, 1);
            if (t_parameter_mapping *m = parameter_map_find(store, e->srctype, name)) {
                // Copied under the lock, so the comparison and the change below can run after it
                // is released.
                existing = *m;
                has = true;
            }
            parameter_map_readlock(store, 0);
            if (!has) {
                parameter_map_learnmapping(store, e->srctype, e->srcname, name, e->flags);
                e->handled |= 1;
                return;
            }
            // A different control takes over the mapping, which keeps its range and other
            // settings. The same control falls through, so it moves the parameter even during
            // learning.
            if (!parameter_map_sourceequal(e->source, existing.srcname, e->srcname)) {
                existing.srcname = e->srcname;
                existing.flags = e->flags;
                parameter_map_add_undoable(store, &existing);
                e->handled |= 1;
                return;
            }
        }
    }
    std::vector<Target> targets;
    parameter_map_readlock(store, 1);
    t_parameter_mapping *const *records = nullptr;
    // The record pointers are used only while the read lock is held; what must outlast it is
    // copied into targets.
    const int32_t n = parameter_map_sourcerecords(store, e->srctype, e->srcname, &records);
    for (int32_t i = 0; i < n; ++i) {
        t_parameter_mapping *m = records[i];
        if (!m->active) continue;
        double x = e->value;
        // Without pickup the input is still remembered, so pickup has a true last position if it
        // is turned on later.
        if (m->pickup == 0) m->lastinput = x;
        else if (parameter_map_pickup(m, &x) != ZOL_ERR_NONE) break;
        if ((m->flags & 2) && parameter_map_decoderelative(e, m, &x) != ZOL_ERR_NONE) break;
        double value = 0;
        // A conversion that yields no value skips just this mapping.
        if (parameter_map_custommap(e->source, m, x, &value) != 0) continue;
        try {
            targets.push_back({*m, value});
        } catch (...) {
            // The vector may fail to allocate. An exception leaving this noexcept function would
            // end the program; stopping here still releases the lock and sets the targets gathered
            // so far.
            break;
        }
    }
    parameter_map_readlock(store, 0);
    for (Target &t : targets)
        if (parameter_map_setparameter(store, e, &t.copy, t.value) == ZOL_ERR_NONE) e->handled |= 1;
}

t_zol_err parameter_map_learn(t_object *patcher, t_symbol *type, int32_t flag) noexcept
{
    t_object *store = parameter_map_get(patcher, 1);
    t_object *top = parameter_map_patcher(store);
    if (!store || !top) return ZOL_ERR_GENERIC;
    parameter_map_setlearnstate(store, flag ? 1 : 0, nullptr, 0);
    if (flag) {
        if (!parameter_map_isregistered(parameter_map_global(), type)) return ZOL_ERR_GENERIC;
        parameter_map_setlearnstate(store, 1, type, 1);
    } else {
        parameter_map_setlearnstate(store, 0, nullptr, 1);
        // Clearing the type keeps the steps below from opening ports or asking for a source colour
        // when learning ends.
        type = nullptr;
    }
    if (type == sym("midi"))
        if (t_object *registry = sysmidi_getinstance())
            if (object_getmethod(registry, sym("openports"))) object_method(registry, sym("openports"));
    // Opaque red stands unless the source supplies its own colour.
    double rgba[4] = {1, 0, 0, 1};
    if (type) parameter_map_sourcecolor(parameter_map_getsource(parameter_map_global(), type), rgba);
    parameter_map_eachview(top, sym("mappingenabled"),
                           reinterpret_cast<void *>(static_cast<t_ptr_int>(flag ? 1 : 0)),
                           type ? type : sym(""), rgba, 0);
    if (flag) object_notify(store, sym("updatefilter"), type);
    return ZOL_ERR_NONE;
}

// Does nothing outside learn mode. A null name passes a null box, which clears the focus.
void parameter_map_focus(t_object *store, t_symbol *name) noexcept
{
    t_object *top = parameter_map_patcher(store);
    if (!top || !parameter_map_learning(store, nullptr)) return;
    t_object *box = name ? param_api_box_fromparamname(top, name) : nullptr;
    parameter_map_eachview(top, sym("setlearningfocusbox"), box, nullptr, nullptr, 0);
}

void parameter_map_setfocusparameter(t_object *patcher, t_symbol *name) noexcept
{
    parameter_map_focus(parameter_map_get(patcher, 0), name);
}

t_zol_err parameter_map_setlearntarget(t_object *patcher, t_symbol *type, t_symbol *name) noexcept
{
    // Learn mode itself stays on.
    if (!name) {  // no target: the learning focus goes
        parameter_map_focus(parameter_map_get(patcher, 0), nullptr);
        return ZOL_ERR_NONE;
    }
    t_object *store = parameter_map_get(patcher, 1);
    if (!store || !param_api_verify_paramname(parameter_map_patcher(store), name))
        return ZOL_ERR_GENERIC;
    t_symbol *now = nullptr;
    // Learning is started only if it is off or set to another type, and it has to be on before the
    // focus call below, which otherwise does nothing.
    if (!parameter_map_learning(store, &now) || now != type)
        if (parameter_map_learn(patcher, type, 1) != ZOL_ERR_NONE) return ZOL_ERR_GENERIC;
    parameter_map_focus(store, name);
    return ZOL_ERR_NONE;
}

// By the long name the box's object shows, parameter mode on or not.
int32_t parameter_map_hasbox(t_object *patcher, t_symbol *type, t_object *box) noexcept
{
    t_object *object = box ? jbox_get_object(box) : nullptr;
    t_symbol *name = patcher && object ? object_attr_getsym(object, sym("parameter_longname"))
                                       : nullptr;
    // A box without an object or with an empty name counts as having no mapping.
    return name && name != sym("") ? parameter_map_hasmapping(patcher, type, name) : 0;
}

t_zol_err parameter_map_removebox(t_object *patcher, t_symbol *type, t_object *box) noexcept
{
    t_symbol *name = patcher && box ? param_box_getlongname(patcher, box) : nullptr;
    return name ? parameter_map_removemapping(patcher, type, name) : t_zol_err(ZOL_ERR_GENERIC);
}
