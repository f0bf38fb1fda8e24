// SPDX-License-Identifier: GPL-3.0-or-later
/* The parameter record's side of the hub: finding its hub, the entry of the hub's ramps, the
   record's parameter event contexts and the automation value set from inside the system. Ramps run on the main thread and on host threads; the hub's
   lock is held around them there. */
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "params/param_hub_host.h"
#include "params/param_hub_internal.h"
#include "params/param_object_flow.h"
#include "params/param_object_internal.h"
#include "params/param_object_rules.h"
#include "zol_attr.h"
#include "zol_eventcontext.h"
#include "zol_post.h"

namespace {

// Links a parameter record to its hub and moves values both ways between them. Values going into
// the owner pass through param_object_deliver, which opens the hub's context and raises
// setting_counter around the push. A change coming from the owner's side reads the event context
// stack for its kind, and reports to the hub only while that counter is zero, so the hub does not
// hear its own value back.
constexpr int32_t parameter_context = 9;
constexpr int32_t context_variant = 0x900;
// Lies just past the kinds 0x900 to 0x904, so param_object_changekind answers -1 inside the hub's
// context.
constexpr int32_t hub_variant = 0x905;
constexpr int32_t notify_bit = 1 << 28;

t_eventcontext *innermost(t_param_object *x)
{
    for (t_eventcontext *e = eventcontext_get(); e; e = e->parent)
        if (e->kind == parameter_context && e->data == &x->ob) return e;
    return nullptr;
}

}  // namespace

t_object *param_object_gethub(t_param_object *x, int32_t create) noexcept
{
    // Only a hub that was found is kept; after a failed lookup the next call searches again.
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

double param_object_constrain(const t_param_object *x, double v) noexcept
{
    if (x->parameter_type > PARAM_TYPE_ENUM) return v;
    const double low = param_object_low(x), high = param_object_high(x);
    // Written as a negated comparison so that a NaN, which compares false with everything, also
    // takes the low end.
    if (!(v > low)) v = low;
    if (v > high) v = high;
    // The tests keep the step from being a division by zero or zero itself. With a range of 0 to
    // 10 and 5 steps the step is 2.5, and 6 becomes 5.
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
    if (!x->owner || !x->registered) return;
    param_object_beginhubcontext(x);
    // A count rather than a flag, so overlapping deliveries keep it above zero until the last one
    // ends.
    __atomic_add_fetch(&x->setting_counter, 1, __ATOMIC_ACQ_REL);
    param_object_pushvalue(x, v);
    __atomic_sub_fetch(&x->setting_counter, 1, __ATOMIC_ACQ_REL);
    eventcontext_end();
}

void param_object_applyvalue(t_param_object *x, double v) noexcept
{
    if (!x || !x->owner || x->parameter_bogus != 0 || x->parameter_type > PARAM_TYPE_ENUM) return;
    const int32_t kind = param_object_changekind(x);
    // Changes of kind 3 and 4 skip the push but still reach the hub report below.
    if (kind != 3 && kind != 4) param_object_deliver(x, v);
    // Read after param_object_deliver has lowered its own count, so it is above zero only when
    // another delivery is still running.
    if (__atomic_load_n(&x->setting_counter, __ATOMIC_ACQUIRE) == 0)
        if (t_object *hub = param_object_gethub(x, 0)) param_hub_valuemodified(hub, &x->ob);
}

void param_object_beginhubcontext(t_param_object *x) noexcept
{
    // Throttled, so that a push inside it passes the value on to the owner.
    eventcontext_begin(parameter_context, hub_variant | notify_bit, 0, &x->ob);
}

int32_t param_object_inhubcontext(t_param_object *x) noexcept
{
    // Searches the whole stack, not just the innermost context, so a change begun inside the hub's
    // context still counts as the hub's.
    for (t_eventcontext *e = eventcontext_get(); e; e = e->parent)
        if (e->kind == parameter_context && e->data == &x->ob && (e->variant & 0xffff) == hub_variant)
            return 1;
    return 0;
}

void param_object_advance(t_param_object *x, double time, int32_t force) noexcept
{
    param_object_ramp(x, time, force);
}

void param_object_begincontext(t_param_object *x, int32_t kind, int32_t notify) noexcept
{
    // The limit matters: a kind of 5 would give 0x905, the hub's own variant.
    const int32_t variant = context_variant + (kind >= 0 && kind <= 4 ? kind : 0);
    eventcontext_begin(parameter_context, variant | (notify ? notify_bit : 0), 0, &x->ob);
}

int32_t param_object_changekind(t_param_object *x) noexcept
{
    t_eventcontext *e = innermost(x);
    if (!e) return -1;
    // The notify bit is removed before the range test; kind 3 with notify is 0x10000903 and gives
    // 3.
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

void param_hub_fileref_changed(t_param_object *x) noexcept
{
    if (x->owner && x->hub) param_hub_filerefchanged(x->hub, &x->ob);
}

void param_object_setautomationvalue(t_param_object *x, double value) noexcept
{
    t_object *hub = x->hub;
    // Tested before the clamp, which would turn a NaN into the low end and an infinity into a
    // bound.
    if (!hub || !std::isfinite(value)) return;
    if (param_hub_inrestore(hub) && x->parameter_invisible != 2) return;
    value = param_object_constrain(x, value);
    const double now = param_object_currenttime(x);
    if (x->parameter_index < 0) {
        x->parameter_automation_value = value;
        // Rate and remainder are cleared so that a ramp in progress cannot move the new value on.
        x->automation_rate = 0;
        x->automation_remaining = 0;
        // Forced, because with the ramp cleared nothing moves and the value would not be delivered
        // otherwise.
        param_object_advance(x, now, 1);
    } else {
        // With an index the hub records the value, and the record then advances to the same time
        // without force.
        param_hub_setautomation(hub, x->parameter_index, value, now, 0, nullptr, 0);
        param_object_advance(x, now, 0);
    }
    param_hub_automationoutput(hub, &x->ob);
}
