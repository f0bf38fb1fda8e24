// SPDX-License-Identifier: GPL-3.0-or-later
/* The parameter record's side of the hub: registering in the holder's name table, the
   automation and modulation ramps, the record's parameter event contexts and the value set
   and read by the box functions. Ramps run on the main thread and on host threads; the hub's
   lock is held around them there. */
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "params/param_hub_host.h"
#include "params/param_hub_internal.h"
#include "params/param_object_internal.h"
#include "params/param_object_rules.h"
#include "zol_attr.h"
#include "zol_eventcontext.h"
#include "zol_post.h"

namespace {

constexpr int32_t parameter_context = 9;
constexpr int32_t context_variant = 0x900;
constexpr int32_t notify_bit = 1 << 28;

bool live_record(t_hashtab *names, t_symbol *name, t_param_object *self)
{
    t_object *value = nullptr;
    if (hashtab_lookup(names, name, &value) != ZOL_ERR_NONE || !value ||
        value == &self->ob)
        return false;
    auto *other = reinterpret_cast<t_param_object *>(value);
    return other->parameter_bogus == 0 || other->parameter_bogus == 1;
}

// A name taken by another live record becomes "name[n]" with the first free n.
t_symbol *unique_name(t_hashtab *names, t_symbol *name, t_param_object *self)
{
    if (!live_record(names, name, self)) return name;
    std::string base = name->s_name;
    if (const auto cut = base.find('['); cut != std::string::npos) base.resize(cut);
    for (int32_t n = 1;; ++n) {
        t_symbol *candidate = gensym((base + "[" + std::to_string(n) + "]").c_str());
        if (!live_record(names, candidate, self)) return candidate;
    }
}

t_symbol *fallback_name(t_param_object *x)
{
    t_symbol *varname = x->owner ? object_attr_getsym(x->owner, gensym("varname")) : nullptr;
    return varname && *varname->s_name ? varname : symbol_unique();
}

t_object *holder_of(t_object *hub)
{
    return static_cast<t_object *>(object_method(hub, gensym("getowner")));
}

// A ramp's step to time: false while its target time is ahead or nothing runs.
bool ramp(double &value, double &rate, double &start, double &remaining, double time)
{
    if (rate == 0.0 || time < start) return false;
    if (remaining <= 0.0) {
        value += rate;
        rate = 0.0;
        remaining = 0.0;
        return true;
    }
    const double step = std::fmin(time - start, remaining);
    value += rate * step;
    remaining -= step;
    start = time;
    if (remaining <= 0.0) {
        rate = 0.0;
        remaining = 0.0;
    }
    return true;
}

t_eventcontext *innermost(t_param_object *x)
{
    for (t_eventcontext *e = eventcontext_get(); e; e = e->parent)
        if (e->kind == parameter_context && e->data == &x->ob) return e;
    return nullptr;
}

}  // namespace

t_object *param_object_gethub(t_param_object *x, int32_t create) noexcept
{
    if (x->hub_cached && x->hub) return x->hub;
    t_object *holder = x->hub_holder ? x->hub_holder : x->owner;
    t_object *hub = holder ? param_hub_get(holder, create) : nullptr;
    if (!hub) return nullptr;
    x->hub = hub;
    x->hub_cached = 1;
    // Kept by the hub, which forgets itself in the record when it goes: as its client the
    // record would hear every notification of the hub, once per record.
    param_hub_keeprecord(hub, &x->ob, 1);
    return hub;
}

t_zol_err param_object_loadfn(t_param_object *x) noexcept
{
    t_object *hub = param_object_gethub(x, 1);
    if (!hub) {
        cpost("missing phub in loadfn\n");
        return ZOL_ERR_GENERIC;
    }
    t_hashtab *names = param_hub_nametable(hub);
    if (!names) {
        cpost("missing htab in loadfn\n");
        return ZOL_ERR_GENERIC;
    }
    t_hashtab *reverse = param_hub_reversetable(holder_of(hub));
    if (!reverse) {
        cpost("missing rtab in loadfn\n");
        return ZOL_ERR_GENERIC;
    }
    param_object_unkey(x);
    t_symbol *name = x->parameter_longname;
    if (!name || !*name->s_name) name = fallback_name(x);
    name = unique_name(names, name, x);
    x->parameter_longname = name;
    t_object *found = nullptr;
    if (hashtab_lookup(names, name, &found) == ZOL_ERR_NONE && found && found != &x->ob)
        object_method(hub, gensym("substitute_curdata"), found, x);
    x->registry_key = name;
    x->registered = 1;
    hashtab_storesym(reverse, reinterpret_cast<t_symbol *>(x), name);
    hashtab_storeflags(names, name, &x->ob, ZOL_OBJ_FLAG_REF);
    return ZOL_ERR_NONE;
}

void param_object_unkey(t_param_object *x) noexcept
{
    t_symbol *key = x->registry_key;
    if (!key || !*key->s_name) return;
    x->registry_key = gensym("");
    if (!x->hub) return;
    if (t_hashtab *reverse = param_hub_reversetable(holder_of(x->hub)))
        hashtab_chuckkey(reverse, reinterpret_cast<t_symbol *>(x));
    t_hashtab *names = param_hub_nametable(x->hub);
    t_object *found = nullptr;
    if (names && hashtab_lookup(names, key, &found) == ZOL_ERR_NONE && found == &x->ob)
        hashtab_chuckkey(names, key);
}

double param_object_constrain(const t_param_object *x, double v) noexcept
{
    if (x->parameter_type > PARAM_TYPE_ENUM) return v;
    const double low = param_object_low(x), high = param_object_high(x);
    if (!(v > low)) v = low;
    if (v > high) v = high;
    if (x->parameter_type != PARAM_TYPE_ENUM && x->parameter_steps > 1 && high > low) {
        const double step = (high - low) / (x->parameter_steps - 1);
        v = low + std::round((v - low) / step) * step;
    }
    return v;
}

double param_object_currenttime(t_param_object *x) noexcept
{
    double now = 0;
    if (t_scheduler *s = scheduler_fromobject(&x->ob)) scheduler_gettime(s, &now);
    return now;
}

void param_object_deliver(t_param_object *x, double v) noexcept
{
    __atomic_add_fetch(&x->setting_counter, 1, __ATOMIC_ACQ_REL);
    param_object_push(x, v);
    __atomic_sub_fetch(&x->setting_counter, 1, __ATOMIC_ACQ_REL);
}

void param_object_advance(t_param_object *x, double time, int32_t force) noexcept
{
    const bool automated = ramp(x->parameter_automation_value, x->automation_rate,
                                x->automation_time, x->automation_remaining, time);
    ramp(x->parameter_modulation_value, x->modulation_rate, x->modulation_time,
         x->modulation_remaining, time);
    if (automated || force) param_object_deliver(x, x->parameter_automation_value);
}

void param_object_begincontext(t_param_object *x, int32_t kind, int32_t notify) noexcept
{
    const int32_t variant = context_variant + (kind >= 0 && kind <= 4 ? kind : 0);
    eventcontext_begin(parameter_context, variant | (notify ? notify_bit : 0), 0, &x->ob);
}

int32_t param_object_changekind(t_param_object *x) noexcept
{
    t_eventcontext *e = innermost(x);
    if (!e) return -1;
    const int32_t variant = e->variant & ~notify_bit;
    return variant >= context_variant && variant <= context_variant + 4
               ? variant - context_variant
               : -1;
}

int32_t param_object_notifyflag(t_param_object *x) noexcept
{
    t_eventcontext *e = innermost(x);
    return e ? (e->variant & notify_bit ? 1 : 0) : 1;
}

double param_object_valuetolinear(const t_param_object *x, double v) noexcept
{
    return param_object_uncurve(x, v);
}

double param_object_lineartovalue(const t_param_object *x, double v) noexcept
{
    return param_object_curve(x, v);
}

t_zol_err object_parameter_value_set(t_object *object, int32_t type, double *normal,
                                     double *value, int32_t byuser) noexcept
{
    t_object *found = nullptr;
    if (!object || object_obex_lookup(object, gensym("_parameter"), &found) != ZOL_ERR_NONE ||
        !found)
        return ZOL_ERR_GENERIC;
    auto *x = reinterpret_cast<t_param_object *>(found);
    if (param_object_changekind(x) == 3) return ZOL_ERR_GENERIC;
    if (byuser) x->set_by_user = 1;
    switch (type) {
    case 0:
    case 3:
        if (!normal || !std::isfinite(*normal)) return ZOL_ERR_GENERIC;
        param_object_push(x, param_object_denormalize(x, *normal));
        return ZOL_ERR_NONE;
    case 1:
    case 4:
        if (!value || !std::isfinite(*value)) return ZOL_ERR_GENERIC;
        param_object_push(x, *value);
        return ZOL_ERR_NONE;
    case 2:
        if (value) *value = x->parameter_liveval;
        if (normal) *normal = param_object_normalize(x, x->parameter_liveval);
        return ZOL_ERR_NONE;
    default:
        return ZOL_ERR_GENERIC;
    }
}

void param_object_filerefchanged(t_param_object *x) noexcept
{
    if (x->owner && x->hub) param_hub_filerefchanged(x->hub, &x->ob);
}

void param_object_setautomationvalue(t_param_object *x, double value) noexcept
{
    t_object *hub = x->hub;
    if (!hub || !std::isfinite(value)) return;
    if (param_hub_inrestore(hub) && x->parameter_invisible != 2) return;
    value = param_object_constrain(x, value);
    const double now = param_object_currenttime(x);
    if (x->parameter_index < 0) {
        x->parameter_automation_value = value;
        x->automation_rate = 0;
        x->automation_remaining = 0;
        param_object_advance(x, now, 1);
    } else {
        param_hub_setautomation(hub, x->parameter_index, value, now, 0, nullptr, 0);
        param_object_advance(x, now, 0);
    }
    param_hub_automationoutput(hub, &x->ob);
}
