// SPDX-License-Identifier: GPL-3.0-or-later
/* The value flow of a parameter record. A change runs inside a value-change context (an event
   context of kind 9 naming the record, variant 0x900 plus the source, bit 28 for throttle),
   which tells every step below where the change came from: the user or a caller (0), a ramp
   (1), the owner's value set from code (2), the record's own push into the owner (3, whose
   echoes are ignored) and a nested update (4, which only converts). Ramps run on the hub's
   scheduler; the speed limit folds the updates between two applies into one firing of the
   rate clock, and deferral moves an apply from another thread to the main thread. */
#include "params/param_object_flow.h"

#include <cmath>
#include <cstring>

#include "params/param_hub_host.h"
#include "params/param_hub_internal.h"
#include "params/param_object_rules.h"
#include "params/param_symbols_internal.h"
#include "zol_attr.h"
#include "zol_classflags.h"
#include "zol_eventcontext.h"
#include "zol_post.h"
#include "zol_sysmem.h"
#include "zol_systhread.h"

namespace {

// Carries a parameter's value between the owner, the record and the hub. A new value enters
// through param_user_value_set, reached from param_object_ownerchanged or
// object_parameter_value_set, and becomes the automation value, directly or by way of the hub.
// param_object_ramp moves both ramps up to the present and then applies, waits for the rate clock
// or defers. param_object_apply combines automation with modulation and pushes the result to the
// owner. The record works in linear values and the owner in curved ones, so a value is converted
// each time it crosses between them. While apply_depth is above 0, nested ramps and hub updates
// are turned away.
const t_param_symbols &S()
{
    return *param_symbols();
}

double round_away(double v)
{
    return std::round(v);  // halves away from zero
}

// Rests on the order of the type constants: the types from FLOAT to ENUM have a range and can be
// quantized, while the others pass through the arithmetic below untouched.
bool numeric(const t_param_object *x)
{
    return x->parameter_type >= PARAM_TYPE_FLOAT && x->parameter_type <= PARAM_TYPE_ENUM;
}

// The acquire load pairs with the atomic updates in param_object_apply, since the asking thread
// need not be the one applying.
int32_t apply_depth(const t_param_object *x)
{
    return __atomic_load_n(&x->apply_depth, __ATOMIC_ACQUIRE);
}

t_object *value_attribute(t_param_object *x)
{
    if (!x->owner) return nullptr;
    // Only a found attribute is cached. An owner without "valueof" is asked again on each call, so
    // an attribute that appears later is picked up.
    if (!x->value_attr_cached) {
        x->value_attr = object_attr_get(x->owner, S().valueof);
        x->value_attr_cached = x->value_attr ? 1 : 0;
    }
    return x->value_attr;
}

// The owner's value: through its "valueof" attribute when it has one, else its own.
bool owner_value(t_param_object *x, double *out)
{
    int32_t ac = 0;
    t_atom *av = nullptr;
    const t_zol_err err = value_attribute(x)
                              ? object_attr_getvalueof(x->owner, S().valueof, &ac, &av)
                              : object_getvalueof(x->owner, &ac, &av);
    // Only the first atom counts, and only if it is a number. Otherwise the result is false and
    // *out keeps what it held.
    const bool have = err == ZOL_ERR_NONE && ac > 0 && av &&
                      (atom_gettype(av) == atomtype_float || atom_gettype(av) == atomtype_long);
    if (have) *out = atom_getfloat(av);
    if (av) sysmem_freeptr(av);
    return have;
}

void write_owner(t_param_object *x, double owner_value)
{
    t_atom a;
    atom_setfloat(&a, owner_value);
    // Recorded before the write, because setting the owner can send a notification back into the
    // record before the call returns. The parameter is in the owner's curved scale and hides the
    // function of the same name.
    x->held_value = owner_value;
    if (value_attribute(x)) object_attr_setvalueof(x->owner, S().valueof, 1, &a);
    else object_setvalueof(x->owner, 1, &a);
}

void rate_callback(t_object *owner, int16_t *word) noexcept
{
    auto *x = reinterpret_cast<t_param_object *>(owner);
    // Whether to defer is read when the clock fires, not when it was armed, so a change of
    // parameter_defer in between takes effect.
    if (x->parameter_defer) param_object_defer(x, *word);
    else param_object_applynow(x, *word);
}

void deferred_callback(t_object *owner, int16_t *word) noexcept
{
    param_object_applynow(reinterpret_cast<t_param_object *>(owner), *word);
}

bool limit(double &v, double low, double high)
{
    // Written as a negated comparison so that NaN, for which every comparison is false, lands on
    // low.
    if (!(v > low)) v = low;
    else if (!(v < high)) v = high;
    return true;
}

// A ramp's step to time: false while its start is ahead or nothing runs. A ramp without a
// length moves by its whole rate.
bool ramp_step(double &value, double &rate, double &start, double &remaining, double time)
{
    // A rate of 0 marks an idle ramp, which is why a finished ramp has its rate cleared.
    if (rate == 0.0 || time < start) return false;
    if (remaining <= 0.0) {
        value += rate;
        rate = 0.0;
        remaining = 0.0;
        return true;
    }
    // With value 10, rate 0.5, start 100 and remaining 40, time 120 gives a step of 20: value 20,
    // remaining 20, start 120. At time 200 the step is held to the remaining 20, so the value ends
    // at 30 however late the call comes.
    const double step = std::fmin(time - start, remaining);
    value += rate * step;
    remaining -= step;
    // Moving the start along keeps the next call from counting the same stretch twice.
    start = time;
    if (remaining <= 0.0) {
        rate = 0.0;
        remaining = 0.0;
    }
    return true;
}

bool in_stage(t_param_object *x)
{
    t_object *device = param_object_getdevice(x);
    if (!device) return false;
    t_symbol *name = object_classname(device);
    return name == gensym("stageowner") || name == gensym("qdr_device");
}

void begin_gesture(t_param_object *x)
{
    // in_stage has to be asked before x->device is used, because its lookup is what fills that
    // field.
    if (!x->registered || !in_stage(x)) return;
    if (systhread_ismainthread()) object_method(x->device, gensym("begingesture"));
    else if (x->gesture_qelem) qelem_set(x->gesture_qelem);
}

// Opens the context of a value set: source 0 when none is open, else the same source again.
int32_t open_set_context(t_param_object *x, int32_t throttled)
{
    int32_t source = param_object_changekind(x);
    // A negative kind means no context is open, so this is the outermost set and the only one that
    // begins a gesture.
    if (source < 0) {
        begin_gesture(x);
        source = 0;
    }
    // Each caller must close this context with eventcontext_end on every way out. The source
    // returned is the one found on entry, which tells the caller whether it is inside a nested
    // update.
    param_object_begincontext(x, source, throttled);
    return source;
}

bool stored_only(t_param_object *x)
{
    const int32_t t = x->parameter_type;
    // Numeric types are stored only when parameter_invisible is 1. Beyond them, 2 rules storing
    // out, a blob is otherwise stored, and a file is stored only outside a stage device.
    if (t <= PARAM_TYPE_ENUM) return x->parameter_invisible == 1;
    if (x->parameter_invisible == 2) return false;
    return t == PARAM_TYPE_BLOB || (t == PARAM_TYPE_FILE && !in_stage(x));
}

}  // namespace

double param_object_quantize(const t_param_object *x, double v) noexcept
{
    if (!numeric(x)) return v;
    const double low = param_object_low(x), high = param_object_high(x);
    // NaN ends up at the low end here too.
    if (!(v > low)) v = low;
    else if (!(v < high)) v = high;
    // An enum is only held within its range; parameter_steps does not apply to it.
    if (x->parameter_type == PARAM_TYPE_ENUM) return v;
    if (x->parameter_steps > 1 && high > low) {
        // The steps count both ends, hence one interval fewer. With range 0 to 1 and 5 steps the
        // interval is 0.25, so 0.6 lies at 2.4 intervals, rounds to 2 and gives 0.5.
        const double step = (high - low) / (x->parameter_steps - 1);
        v = round_away((v - low) / step) * step + low;
    }
    return v;
}

double param_object_quantize_store(t_param_object *x, double v) noexcept
{
    if (!numeric(x)) return v;
    v = param_object_quantize(x, v);
    // Whole numbers come after the steps: an integer of range 0 to 10 with 4 steps takes 4 to 3.33
    // and then to 3.
    if (x->parameter_type != PARAM_TYPE_FLOAT) v = round_away(v);
    // The value kept is linear, before the curve, and it is what later changes are compared with.
    x->parameter_liveval = v;
    return v;
}

int32_t param_object_value_changed(t_param_object *x, double v) noexcept
{
    if (x->parameter_type != PARAM_TYPE_INT) return 1;
    const int32_t source = param_object_changekind(x);
    // Only a ramp, or a change outside any context, is checked for being the same integer again; a
    // value set by the user or from code goes through even if equal.
    if (source != -1 && source != 1) return 1;
    // With a live value of 3, a ramp at 3.4 still rounds to 3 and is not pushed, while 3.6 rounds
    // to 4 and is.
    return round_away(param_object_quantize(x, v)) != round_away(x->parameter_liveval);
}

int32_t param_object_pushvalue(t_param_object *x, double v) noexcept
{
    if (!numeric(x) || !x->owner) return 0;
    const int32_t source = param_object_changekind(x);
    // Sources 3 and 4 are refused, which stops a push from starting another push. The comparison
    // has to come before param_object_quantize_store, which overwrites the live value it compares
    // with.
    if (source > 2 || !param_object_value_changed(x, v)) return 0;
    v = param_object_quantize_store(x, v);
    const int32_t throttled = param_object_notifyflag(x);
    critical_enter(x->value_lock);
    // Source 3 marks what the owner sends back during the write as an echo, so
    // param_object_ownerchanged does not set it again. The lock covers the context and the write
    // together.
    param_object_begincontext(x, 3, throttled);
    write_owner(x, param_object_curve(x, v));
    eventcontext_end();
    critical_exit(x->value_lock);
    return 1;
}

void param_hub_value_changed(t_object *hub, t_param_object *x) noexcept
{
    if (hub && x) param_hub_valuemodified(hub, &x->ob);
}

void param_object_hubupdate(t_param_object *x) noexcept
{
    if (apply_depth(x) > 0 || !x->hub) return;
    param_hub_value_changed(x->hub, x);
}

double param_object_combine(const t_param_object *x, double a, double m) noexcept
{
    const double low = x->parameter_lmin, high = x->parameter_lmax;
    double v = a;
    switch (x->parameter_modmode) {
    case PARAM_MODMODE_UNIPOLAR:
        // At m = 1 the result is a, at m = -1 it is low, and at m = 0 it lies halfway: low 0 and a
        // 0.8 give 0.4.
        return (0.5 - 0.5 * m) * low + (0.5 + 0.5 * m) * a;
    case PARAM_MODMODE_BIPOLAR:
        // The swing is the distance to the nearer end, so m from -1 to 1 stays in range. In 0 to
        // 1, a = 0.75 with m = 0.5 gives 0.875, and with m = -1 gives 0.5.
        v = a > (low + high) * 0.5 ? a + (high - a) * m : a + (a - low) * m;
        break;
    case PARAM_MODMODE_ADDITIVE:
        // Here m counts in half ranges: in 0 to 100, a = 50 with m = 0.5 gives 75.
        v = a + (high - low) * 0.5 * m;
        break;
    case PARAM_MODMODE_ABSOLUTE:
        v = a + m;
        break;
    default:
        return a;
    }
    // The additive and absolute modes can overshoot the range, so the sum is cut back to it.
    limit(v, low, high);
    return v;
}

void param_object_apply(t_param_object *x, double t) noexcept
{
    // Noted before the push, as this is the time from which param_object_ramp measures the speed
    // limit.
    x->last_apply_time = t;
    const double v =
        param_object_combine(x, x->parameter_automation_value, x->parameter_modulation_value);
    // Raised around the push so that a ramp or an owner notification it sets off does not start an
    // apply inside this one.
    __atomic_add_fetch(&x->apply_depth, 1, __ATOMIC_ACQ_REL);
    __atomic_add_fetch(&x->setting_counter, 1, __ATOMIC_ACQ_REL);
    if (x->owner && x->registered && !param_object_pushvalue(x, v)) param_object_hubupdate(x);
    __atomic_sub_fetch(&x->setting_counter, 1, __ATOMIC_ACQ_REL);
    __atomic_sub_fetch(&x->apply_depth, 1, __ATOMIC_ACQ_REL);
    x->ramp_changed = 0;
}

// The context is closed by the time a clock or queue element fires, so what must survive is packed
// into one word: bit 0 for throttle, bit 8 for ramp. A throttled ramp gives 0x101.
int16_t param_object_requestword(int32_t throttled, int32_t ramp) noexcept
{
    return static_cast<int16_t>((throttled ? 1 : 0) | (ramp ? 0x100 : 0));
}

void param_object_applynow(t_param_object *x, int16_t word) noexcept
{
    // The time is read when the request runs, not when it was made. Any source other than a ramp
    // comes back as 0.
    const double t = param_object_currenttime(x);
    param_object_begincontext(x, (word & 0x100) ? 1 : 0, word & 1);
    param_object_apply(x, t);
    eventcontext_end();
}

void param_object_defer(t_param_object *x, int16_t word) noexcept
{
    if (!x->defer_qelem) x->defer_qelem = dataqelem_new(&x->ob, deferred_callback);
    if (x->defer_qelem) dataqelem_set(x->defer_qelem, &word);
}

void param_object_makerateclock(t_param_object *x) noexcept
{
    // The new clock is made when the speed limit first needs it: most records never do.
    t_dataclock *old = x->rate_clock;
    x->rate_clock = nullptr;
    if (old) object_free(old);
}

void param_object_ramp(t_param_object *x, double t, int32_t force) noexcept
{
    // An unregistered record applies nothing, and a call from within a running apply is dropped.
    if (!x->registered || apply_depth(x) != 0) return;
    const double diff = t - x->last_apply_time;
    if (static_cast<t_atom_long>(diff) < 0) x->last_apply_time = 0;
    if (x->rate_clock) dataclock_unset(x->rate_clock);
    if (ramp_step(x->parameter_automation_value, x->automation_rate, x->automation_time,
                  x->automation_remaining, t))
        x->ramp_changed = 1;
    const bool modulated = ramp_step(x->parameter_modulation_value, x->modulation_rate,
                                     x->modulation_time, x->modulation_remaining, t);
    if (modulated) x->ramp_changed = 1;
    // ramp_changed stays set until param_object_apply clears it, so a ramp step held back earlier
    // still counts at the next unforced call.
    if (!force && !x->ramp_changed) return;
    // Without the throttle flag the change skips both the speed limit and the deferral and is
    // applied on the calling thread.
    if (param_object_notifyflag(x)) {
        const int16_t word =
            param_object_requestword(1, param_object_changekind(x) == 1 ? 1 : 0);
        // An update at the very time of the last apply is not held back. With a limit of 10, a
        // last apply at 100 and a call at 104, the clock is set for the remaining 6 and fires at
        // 110.
        if (diff != 0 && diff < x->parameter_ratelimit) {
            // On the record's own scheduler, whose time Apply reads: a stale record can outlive
            // the patcher whose scheduler its hub answers.
            if (!x->rate_clock)
                x->rate_clock = dataclock_new_withscheduler(&x->ob, rate_callback,
                                                            scheduler_fromobject(&x->ob));
            // Should no clock come into being, the value goes on to the deferral or the direct
            // apply below instead of being lost.
            if (x->rate_clock) {
                dataclock_delay(x->rate_clock, x->parameter_ratelimit - diff, &word);
                return;
            }
        }
        if (diff != 0 && x->parameter_defer && !systhread_ismainthread()) {
            param_object_defer(x, word);
            return;
        }
    }
    param_object_apply(x, t);
}

void param_user_value_set(t_param_object *x, double linear) noexcept
{
    t_object *hub = x->hub;
    // Infinity and NaN are replaced by the low end before anything is stored.
    if (!std::isfinite(linear)) linear = param_object_low(x);
    // While the hub restores, a value is taken only during the record's own hub_pass or when
    // parameter_invisible is 2.
    if (hub && param_hub_inrestore(hub) && !x->hub_pass && x->parameter_invisible != 2) return;
    const double value = param_object_quantize(x, linear);
    const double now = param_object_currenttime(x);
    // Without a hub or an automation index the record keeps the automation value itself. Rate and
    // remaining are cleared so that a running ramp does not move the new value on, and the apply
    // is forced because no ramp step will report a change.
    if (x->parameter_index < 0 || !hub) {
        x->parameter_automation_value = value;
        x->automation_rate = 0;
        x->automation_remaining = 0;
        param_object_ramp(x, now, 1);
    } else {
        param_hub_setautomation(hub, x->parameter_index, value, now, 0, nullptr, 0);
        param_object_ramp(x, now, 0);
    }
    if (hub) param_hub_automationoutput(hub, &x->ob);
}

void param_atom_persist(const t_atom *in, t_atom *out, int32_t free) noexcept
{
    if (!in || !out) return;
    // Copied first because in and out may be the same atom, as they are in param_stored_atom.
    const t_atom a = *in;
    *out = a;
    if (atom_gettype(&a) != atomtype_obj) return;
    auto *o = static_cast<t_object *>(atom_getobj(&a));
    // A null object has no class and falls through to the last branch, which leaves the empty
    // symbol.
    t_symbol *cls = o ? object_classname(o) : nullptr;
    if (cls == gensym("string")) {
        auto *text = static_cast<const char *>(object_method(o, gensym("getptr")));
        atom_setsym(out, gensym(text ? text : ""));
        // The text is already held by the symbol at this point, so the string object is no longer
        // needed. The free flag concerns strings only.
        if (free) object_free(o);
    } else if (cls == gensym("dictionary")) {
        // The receiver owns the clone and has to free it, as free_saved and the owning atom array
        // do.
        atom_setobj(out, dictionary_clone(reinterpret_cast<t_dictionary *>(o)));
    } else {
        atom_setsym(out, gensym(""));
    }
}

void param_stored_atom(t_atom *a) noexcept
{
    // Passes 0, so a string object stays with whoever holds it and only the atom changes.
    param_atom_persist(a, a, 0);
}

int32_t param_object_hasinitial(const t_param_object *x) noexcept
{
    return x && x->parameter_initial_enable && x->parameter_initial &&
                   atomarray_getsize(x->parameter_initial) > 0
               ? 1
               : 0;
}

void param_object_cacheblob(t_param_object *x, int32_t ac, const t_atom *av) noexcept
{
    if (!stored_only(x)) return;
    // The new array is built before the lock is taken, so a reader under stored_lock sees the old
    // value or the complete new one.
    t_atomarray *made = atomarray_new(0, nullptr);
    if (!made) return;
    // Every object atom left is a dictionary clone of its own.
    atomarray_flags(made, ZOL_ATOMARRAY_OWNS_OBJECTS);
    // A null av skips the loop, and an empty array becomes the stored value.
    for (int32_t i = 0; av && i < ac; ++i) {
        t_atom a = av[i];
        param_stored_atom(&a);
        atomarray_appendatom(made, &a);
    }
    critical_enter(x->stored_lock);
    t_atomarray *old = x->stored_value;
    x->stored_value = made;
    critical_exit(x->stored_lock);
    // Freed outside the lock to keep it short; the owned dictionary clones go with the array.
    if (old) object_free(old);
}

void param_object_ownerchanged(t_param_object *x) noexcept
{
    // During a restore the owner's changes are not read back at all.
    if (!x->owner || (x->hub && param_hub_inrestore(x->hub))) return;
    if (stored_only(x)) {
        int32_t ac = 0;
        t_atom *av = nullptr;
        // The record caches converted copies, so the array received here is freed afterwards in
        // any case.
        if (object_getvalueof_ext(x->owner, &ac, &av, &x->ob) == ZOL_ERR_NONE)
            param_object_cacheblob(x, ac, av);
        if (av) sysmem_freeptr(av);
        param_object_hubupdate(x);
        return;
    }
    // A change heard during an apply is the record's own doing and is not read back as a new
    // value.
    if (numeric(x) && apply_depth(x) == 0 &&
        (class_getflags(object_class(x->owner)) & ZOL_CLASS_FLAG_PARAMETER)) {
        double v = 0;
        // The echo of a push into the owner sets nothing, but the hub still hears of it.
        if (owner_value(x, &v) && param_object_changekind(x) != 3) {
            // Read before the new context opens. Under source 4 the context is still opened and
            // closed, but no value is set.
            const int32_t source = param_object_changekind(x);
            open_set_context(x, 0);
            x->gather_on_change = 0;
            if (source != 4) param_user_value_set(x, param_object_uncurve(x, v));
            eventcontext_end();
        }
    }
    param_object_hubupdate(x);
}

t_zol_err object_parameter_value_set(t_object *object, int32_t kind, double *normalized,
                                     double *value, int32_t edit) noexcept
{
    t_object *found = nullptr;
    // An object without a "valueof" attribute or a record is no error: the call returns with both
    // outputs untouched.
    if (!object || !object_attr_get(object, S().valueof) ||
        object_obex_lookup(object, S().ui_parameter, &found) != ZOL_ERR_NONE || !found)
        return ZOL_ERR_NONE;
    auto *x = reinterpret_cast<t_param_object *>(found);
    // The owner is being written by the record's own push at this moment, so a set from inside it
    // is refused.
    if (param_object_changekind(x) == 3) return ZOL_ERR_GENERIC;
    // Kinds 0 and 3 take a normalized value, 1 and 4 a value in the owner's scale, and 2 only
    // reads. Kinds 3 and 4 are the ones that run unthrottled.
    const int32_t source = open_set_context(x, kind != 3 && kind != 4);
    x->gather_on_change = edit ? 1 : 0;
    t_zol_err result = ZOL_ERR_NONE;
    double e = 0;
    // These types have no range to normalize against: a normalized input is an error, and a
    // normalized output is given as 0.
    if (!numeric(x)) {
        if (kind == 0 || kind == 3) result = ZOL_ERR_GENERIC;
        else if (kind == 1 || kind == 4) {
            // The value goes straight to the attribute, past the quantizing and the ramps. In a
            // nested update nothing is written.
            if (source != 4 && value) {
                t_atom a;
                atom_setfloat(&a, *value);
                object_attr_setvalueof(object, S().valueof, 1, &a);
            }
            if (normalized) *normalized = 0;
        } else if (kind == 2) {
            double v = 0;
            if (value && owner_value(x, &v)) *value = v;
            if (normalized) *normalized = 0;
        }
        eventcontext_end();
        return result;
    }
    switch (kind) {
    case 0:
    case 3:
        if (!normalized) {
            eventcontext_end();
            return ZOL_ERR_NONE;
        }
        e = param_object_denormalize(x, *normalized);
        // A nested update gets its conversion through *value; the error code then keeps the set
        // below from running.
        if (source == 4) {
            if (value) *value = e;
            result = ZOL_ERR_GENERIC;
        }
        break;
    case 1:
    case 4:
        if (!value) {
            eventcontext_end();
            return ZOL_ERR_NONE;
        }
        e = *value;
        if (source == 4) {
            if (normalized) *normalized = normalize_uncurved(x, e);
            result = ZOL_ERR_GENERIC;
        }
        break;
    case 2: {
        double v = 0;
        // When the owner has no numeric value, both outputs stay as they were.
        if (owner_value(x, &v)) {
            if (value) *value = v;
            if (normalized) *normalized = normalize_uncurved(x, v);
        }
        eventcontext_end();
        return ZOL_ERR_NONE;
    }
    default:
        eventcontext_end();
        return ZOL_ERR_NONE;
    }
    if (result == ZOL_ERR_NONE) {
        // e is in the owner's curved scale whichever kind supplied it, so it is turned back to
        // linear here.
        param_user_value_set(x, param_object_uncurve(x, e));
        double v = 0;
        // Read back from the owner because range, steps and rounding may have altered what was
        // asked for.
        if (value && owner_value(x, &v)) *value = v;
        if (normalized) {
            // Taken from the linear live value: in a range of 0 to 10, 2.5 gives 0.25. A range
            // without width gives 0 instead of a division by zero.
            const double low = param_object_low(x), high = param_object_high(x);
            *normalized = high == low ? 0 : (x->parameter_liveval - low) / (high - low);
        }
    }
    eventcontext_end();
    return result;
}

t_zol_err object_parameter_value_get(t_object *object, int32_t kind, int32_t scale,
                                     double *out) noexcept
{
    t_object *found = nullptr;
    if (!object || object_obex_lookup(object, S().ui_parameter, &found) != ZOL_ERR_NONE ||
        !found) {
        // A missing record reads as 0 without an error, while kind 2 further down leaves *out
        // alone.
        if (out) *out = 0;
        return ZOL_ERR_NONE;
    }
    auto *x = reinterpret_cast<t_param_object *>(found);
    if (kind == 2) return ZOL_ERR_NONE;
    double v = 0;
    if (kind == 1) {
        // The automation value is the one before modulation. It can hold fractions while a ramp
        // runs, so an integer parameter rounds it for the reader.
        v = x->parameter_automation_value;
        if (x->parameter_type == PARAM_TYPE_INT) v = round_away(v);
    } else {
        v = x->parameter_liveval;
    }
    const double low = param_object_low(x), high = param_object_high(x);
    // Scale 0 normalizes, 2 gives the owner's curved scale, and any other leaves the value linear.
    // In a range of 20 to 120, 45 normalizes to 0.25.
    if (scale == 0) v = high == low ? 0 : (v - low) / (high - low);
    else if (scale == 2) v = param_object_curve(x, v);
    if (out) *out = v;
    return ZOL_ERR_NONE;
}
