// SPDX-License-Identifier: GPL-3.0-or-later
/* The parameter hub's host side: the queries a host asks by automation index, automation and
   modulation values ramped over scheduler time, the changed-parameter buffers worked off by
   "tick", the automation events sent back to the host, gestures and the device state. The host
   calls "setautomationvalue", "setmodulationvalue" and "tick" from its own threads: they, and
   every change of the collections, hold the hub's lock, so a swap never frees the automation
   array under a host thread. Messages taking 64-bit floats are called directly (their typed
   entry points below), since message words cannot carry them. */
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "kernel/object/classes/method_cast.h"
#include "params/mapping/parameter_map_internal.h"
#include "params/param_hub_internal.h"
#include "params/param_hub_record.h"
#include "params/param_hub_host.h"
#include "zol_atom.h"
#include "zol_attr.h"
#include "zol_eventcontext.h"
#include "zol_post.h"
#include "zol_sysmem.h"

namespace {

// Gesture starts and ends travel as automation events under this index instead of a parameter's,
// so it has to stay above the indices that real parameters can get.
constexpr t_atom_long gesture_index = 999999;

// The failure answer of the message methods that return a word: -1, while nullptr (0) means
// success. param_hub_setsr relies on this when it turns setsr's answer into 0 or -1.
void *refused()
{
    return param_hub_word(-1);
}

// Marks record in the filling buffer; the caller holds the lock.
void mark_locked(t_param_hub *x, t_param_object *record) noexcept;

// ---- queries by index ----

void *getparamcount(t_param_hub *x, t_atom_long *out) noexcept
{
    // The first query may come before a collection exists, so one is gathered and swapped in here;
    // otherwise the host would be told there are no parameters.
    if (!x->state->current) {
        param_hub_gather(x, 0);
        param_hub_swap(x);
    }
    ParamCollection *c = x->state->current;
    // automation_count can be negative as well as 0; both are reported as 0, so the host never
    // sees a negative count.
    if (out) *out = c && c->automation_count > 0 ? c->automation_count : 0;
    return nullptr;
}

// The out value is preset before the lookup, a pattern the other index queries share, so a host
// that ignores the refusal still reads something defined. The text handed out is the symbol's own
// and is not the caller's to free.
void *getparamname(t_param_hub *x, t_atom_long index, const char **out) noexcept
{
    if (out) *out = nullptr;
    t_param_object *p = param_hub_slot(x, index);
    if (!p || !out) return refused();
    *out = p->parameter_longname->s_name;
    return nullptr;
}

void *getparamshortname(t_param_hub *x, t_atom_long index, const char **out) noexcept
{
    if (out) *out = nullptr;
    t_param_object *p = param_hub_slot(x, index);
    if (!p || !out) return refused();
    *out = p->parameter_shortname->s_name;
    return nullptr;
}

void *getparamtype(t_param_hub *x, t_atom_long index, t_atom_long *out) noexcept
{
    // -1 rather than 0 stands for "no such parameter" here, since the answer is a type code.
    if (out) *out = -1;
    t_param_object *p = param_hub_slot(x, index);
    if (!p || !out) return refused();
    *out = p->parameter_type;
    return nullptr;
}

void *getparamvaluerange(t_param_hub *x, t_atom_long index, float *low, float *high) noexcept
{
    if (low) *low = 0;
    if (high) *high = 0;
    t_param_object *p = param_hub_slot(x, index);
    if (!p || !low || !high) return refused();
    *low = static_cast<float>(param_object_low(p));
    *high = static_cast<float>(param_object_high(p));
    return nullptr;
}

void *getparammodmode(t_param_hub *x, t_atom_long index, t_atom_long *out) noexcept
{
    if (out) *out = 0;
    t_param_object *p = param_hub_slot(x, index);
    if (!p || !out) return refused();
    // A float parameter reports its modulation mode as it is, an int parameter only when that mode
    // is 4. In the remaining cases out keeps the preset 0 and the call still succeeds: an int
    // parameter with mode 2 answers 0, with mode 4 it answers 4.
    if (p->parameter_type == PARAM_TYPE_FLOAT) *out = p->parameter_modmode;
    else if (p->parameter_type == PARAM_TYPE_INT && p->parameter_modmode == 4) *out = 4;
    return nullptr;
}

void *getparammodrange(t_param_hub *x, t_atom_long index, float *low, float *high) noexcept
{
    if (low) *low = 0;
    if (high) *high = 0;
    t_param_object *p = param_hub_slot(x, index);
    if (!p || !low || !high) return refused();
    *low = static_cast<float>(p->parameter_modmin);
    *high = static_cast<float>(p->parameter_modmax);
    return nullptr;
}

void *getparamdefault(t_param_hub *x, t_atom_long index, float *value, int32_t *has) noexcept
{
    if (value) *value = 0;
    if (has) *has = 0;
    t_param_object *p = param_hub_slot(x, index);
    if (!p || !value || !has) return refused();
    *has = 1;
    *value = static_cast<float>(param_object_valuetolinear(p, p->parameter_liveval));
    return nullptr;
}

void *getparamcurrentvalue(t_param_hub *x, t_atom_long index, double *value) noexcept
{
    if (value) *value = 0;
    t_param_object *p = param_hub_slot(x, index);
    if (!p || !value) return refused();
    *value = param_object_valuetolinear(p, p->parameter_liveval);
    return nullptr;
}

// Gives the stored automation value, not the live value that getparamcurrentvalue converts. A
// record without an owner answers 0 and still counts as success.
void *getparamvalue(t_param_hub *x, t_atom_long index, float *value) noexcept
{
    if (value) *value = 0;
    t_param_object *p = param_hub_slot(x, index);
    if (!p || !value) return refused();
    *value = p->owner ? static_cast<float>(p->parameter_automation_value) : 0.0f;
    return nullptr;
}

// The returned array is the hub's own vector, refilled on every successful call: it holds until
// the next getparamenumnames on this hub, for whichever index, and the caller must not free it.
// Parameters that are not enums are refused.
void *getparamenumnames(t_param_hub *x, t_atom_long index, char ***out,
                        t_atom_long *count) noexcept
{
    if (out) *out = nullptr;
    if (count) *count = 0;
    t_param_object *p = param_hub_slot(x, index);
    if (!p || !out || !count || p->parameter_type != PARAM_TYPE_ENUM) return refused();
    auto &pointers = x->state->enum_names;
    pointers.clear();
    for (int32_t i = 0; i < p->enum_count; ++i)
        pointers.push_back(const_cast<char *>(atom_getsym(&p->parameter_enum[i])->s_name));
    *out = pointers.data();
    *count = static_cast<t_atom_long>(pointers.size());
    return nullptr;
}

void *getparamenumicons(t_param_hub *x, t_atom_long index, char ***out,
                        t_atom_long *count) noexcept
{
    if (out) *out = nullptr;
    if (count) *count = 0;
    t_param_object *p = param_hub_slot(x, index);
    if (!p || !out || !count || p->parameter_type != PARAM_TYPE_ENUM) return refused();
    // Icons have a vector of their own, so a host can hold the names and the icons of one
    // parameter at the same time. The icon count is separate from enum_count and may differ from
    // it.
    auto &pointers = x->state->enum_icons;
    pointers.clear();
    for (int32_t i = 0; i < p->enum_icon_count; ++i)
        pointers.push_back(const_cast<char *>(atom_getsym(&p->parameter_enum_icons[i])->s_name));
    *out = pointers.data();
    *count = static_cast<t_atom_long>(pointers.size());
    return nullptr;
}

void *paramautomationstate(t_param_hub *x, t_atom_long index, t_atom_long bits,
                           t_atom_long flag) noexcept
{
    t_param_object *p = param_hub_slot(x, index);
    if (!p) return nullptr;
    // Sets or clears just the given bits and leaves the others alone. With state 5, bits 2 and a
    // flag the result is 7; with state 5, bits 4 and no flag it is 1.
    const auto b = static_cast<int32_t>(bits);
    p->parameter_automation_state = flag ? (p->parameter_automation_state | b)
                                         : (p->parameter_automation_state & ~b);
    return nullptr;
}

// The value of which picks the text to replace: 1 for midi, 2 for key, 3 for macro; other values
// change nothing. A null text is stored as the empty symbol, so the field never becomes null here.
void *assignment_changed(t_param_hub *x, t_atom_long index, t_atom_long which,
                         const char *text) noexcept
{
    t_param_object *p = param_hub_slot(x, index);
    if (!p) return nullptr;
    t_symbol *s = gensym(text ? text : "");
    if (which == 1) p->parameter_assignment_text_midi = s;
    else if (which == 2) p->parameter_assignment_text_key = s;
    else if (which == 3) p->parameter_assignment_text_macro = s;
    return nullptr;
}

// ---- device state ----

void *devicestate(t_param_hub *x, t_atom_long bits, t_atom_long flag) noexcept
{
    const auto b = static_cast<int32_t>(bits);
    const int32_t state = flag ? (x->device_state | b) : (x->device_state & ~b);
    // An unchanged state ends here, so a host that repeats the same state causes no notifications.
    if (state == x->device_state) return nullptr;
    x->device_state = state;
    // The new state is stored before the records are notified, so a listener that asks the hub
    // back during its notification reads the new value. The walk covers the collection's whole
    // list, not just its automation array.
    if (ParamCollection *c = x->state->current)
        for (t_param_object *p : c->list.items)
            if (param_hub_live(p))
                object_notify(p, gensym("devicestatechanged"), param_hub_word(state));
    return nullptr;
}

// Reads a whole number out of an atom of type long, float or symbol; whatever cannot be read
// becomes 0. A float loses its fraction: 3.7 gives 3 and -3.7 gives -3.
t_atom_long number_of(const t_atom &a)
{
    if (atom_gettype(&a) == atomtype_long) return atom_getlong(&a);
    if (atom_gettype(&a) == atomtype_float) {
        const double f = atom_getfloat(&a);
        // Converting a double that does not fit a 64-bit integer is undefined in C++. The bound
        // lies just below 2^63, about 9.223e18; larger values, infinities and NaN give 0.
        return std::isfinite(f) && std::fabs(f) < 9.2e18 ? static_cast<t_atom_long>(f) : 0;
    }
    if (atom_gettype(&a) != atomtype_sym) return 0;
    const char *text = atom_getsym(&a)->s_name;
    char *end = nullptr;
    // strtoll sets errno on overflow but does not clear it on success, so an old error would
    // otherwise make a good number look bad.
    errno = 0;
    const long long v = std::strtoll(text, &end, 10);
    // The whole text must be one decimal number: "12" gives 12, while an empty text, "12a" or a
    // number too large for 64 bits warns and gives 0.
    if (!*text || *end || errno) {
        object_warn(nullptr, "%s: bad number", text);
        return 0;
    }
    return static_cast<t_atom_long>(v);
}

// Without a plug device the hub's own device_state is the answer. With one, the device is asked
// each time and its answer overwrites device_state, which is also what devicestate compares new
// states against.
void *getdevicestate(t_param_hub *x) noexcept
{
    if (!x->plug_device) return param_hub_word(x->device_state);
    if (!param_hub_live(x->plug_device)) {
        object_warn(nullptr, "method %s called on invalid object", "getdevicestate");
        x->device_state = 0;
        return param_hub_word(0);
    }
    t_atom answer;
    // Preset so that a device that leaves the answer untouched yields 0 instead of an
    // uninitialised atom.
    atom_setlong(&answer, 0);
    object_method_typed(x->plug_device, gensym("getdevicestate"), 0, nullptr, &answer);
    x->device_state = static_cast<int32_t>(number_of(answer));
    return param_hub_word(x->device_state);
}

// ---- automation ----

bool host_device_mode(t_param_hub *x)
{
    return x->plug_interface && param_hub_live(x->plug_interface);
}

void *setsr(t_param_hub *x, double rate) noexcept
{
    // A rate of 0 or none would divide by zero: the rate in use stays.
    if (!std::isfinite(rate) || rate <= 0) return refused();
    x->samplerate = rate;
    // Samples per millisecond, inverted: a rate of 48000 is 48 samples per millisecond, so one
    // sample lasts about 0.02083 ms. Both fields are set together and must stay in step, since
    // param_hub_samplerate hands them out as a pair.
    x->ms_per_sample = 1.0 / (rate / 1000.0);
    return nullptr;
}

// The start of a gesture is an event with value 1 and its end one with value 0. Without a live
// plug interface nothing is sent, and nullptr is returned either way.
void *begingesture(t_param_hub *x) noexcept
{
    if (host_device_mode(x)) create_param_automation(&x->ob, gesture_index, 1.0f);
    return nullptr;
}

void *endgesture(t_param_hub *x) noexcept
{
    if (host_device_mode(x)) create_param_automation(&x->ob, gesture_index, 0.0f);
    return nullptr;
}

// The host's values: refused when they are no numbers, so a NaN never reaches a record.
bool sound(double value, double time, double ramptime)
{
    // An infinite time is let through, a NaN time is not: minus infinity simply counts as already
    // due, whereas comparisons with NaN are false. The ramp length must be finite and not
    // negative, because it is used as a divisor when it is not 0.
    return std::isfinite(value) && !std::isnan(time) && std::isfinite(ramptime) &&
           ramptime >= 0;
}

// Payload of the "param_automate" and "param_modulate" notifications, passed as an untyped
// pointer. It lives on the sender's stack, so a receiver must read it during the notification.
// Receivers cannot name this type, so its field order and types are part of the contract with
// them.
struct Notified {
    double time;
    int32_t index;
    float value;
    double ramptime;
    void *data;
};

// Starts or applies a change of the automation value. The target is constrained first, then turned
// into a rate, a remaining length and a start time on the record; param_object_advance uses the
// record from here or from tick. Returns 0 when the value was taken and -1 for an unusable value
// or unknown index.
t_atom_long set_automation(t_param_hub *x, t_atom_long index, double value, double time,
                           double ramptime, void *data, int32_t kind)
{
    if (!sound(value, time, ramptime)) return -1;
    ParamHubLock lock(x);
    t_param_object *p = param_hub_slot(x, index);
    if (!p) return -1;
    value = param_object_constrain(p, value);
    // During a restore the value is only collected, as a one-atom array under the parameter's long
    // name. The record, its listeners and the change buffer stay untouched.
    if (x->restore_table) {
        t_atom a;
        atom_setfloat(&a, value);
        hashtab_store(x->restore_table, p->parameter_longname,
                      reinterpret_cast<t_object *>(atomarray_new(1, &a)));
        return 0;
    }
    const double now = param_object_currenttime(p);
    const double difference = value - p->parameter_automation_value;
    // The rate is the change per unit of time. Going from 0.2 to 0.8 with a ramptime of 300 gives
    // 0.6 / 300 = 0.002. Without a ramp there is nothing to divide by, so the rate holds the whole
    // step, 0.6. It is 0 only when the value is already there, and tick reads a nonzero rate as
    // work left to do.
    p->automation_rate = difference == 0 ? 0 : ramptime != 0 ? difference / ramptime : difference;
    p->automation_remaining = ramptime;
    p->automation_time = time;
    // A jump that is already due is applied at once instead of waiting for the next tick. A ramp,
    // or a jump whose time still lies ahead, is left to tick through the mark below.
    if (ramptime == 0 && time <= now) {
        // Two contexts are opened around the advance, so two must be ended; an unmatched one would
        // stay open for later events. A kind of 1 opens the inner context as 1, other kinds as 0.
        param_object_beginhubcontext(p);
        param_object_begincontext(p, kind == 1 ? 1 : 0, param_object_notifyflag(p));
        param_object_advance(p, time, 0);
        eventcontext_end();
        eventcontext_end();
    }
    // Listeners hear the target value and the ramp, not the steps in between, and the notification
    // goes out even when the change still lies ahead.
    if (p->autoclient_count > 0) {
        Notified n{time, static_cast<int32_t>(index), static_cast<float>(value), ramptime, data};
        object_notify(p, gensym("param_automate"), &n);
    }
    mark_locked(x, p);
    return 0;
}

// The counterpart of set_automation for the modulation fields. It measures the step from
// parameter_modulation_value and opens just the hub context when it advances at once, so
// automation and modulation can ramp on the same record independently.
t_atom_long set_modulation(t_param_hub *x, t_atom_long index, double value, double time,
                           double ramptime, void *data)
{
    if (!sound(value, time, ramptime)) return -1;
    ParamHubLock lock(x);
    t_param_object *p = param_hub_slot(x, index);
    // Modulation is not collected during a restore: a known index answers 0 with nothing stored,
    // an unknown one -1.
    if (!p || x->restore_table) return p ? 0 : -1;
    const double now = param_object_currenttime(p);
    const double difference = value - p->parameter_modulation_value;
    p->modulation_rate = difference == 0 ? 0 : ramptime != 0 ? difference / ramptime : difference;
    p->modulation_remaining = ramptime;
    p->modulation_time = time;
    if (ramptime == 0 && time <= now) {
        param_object_beginhubcontext(p);
        param_object_advance(p, time, 0);
        eventcontext_end();
    }
    if (p->autoclient_count > 0) {
        Notified n{time, static_cast<int32_t>(index), static_cast<float>(value), ramptime, data};
        object_notify(p, gensym("param_modulate"), &n);
    }
    mark_locked(x, p);
    return 0;
}

// Works off the records marked since the last pass and advances each live one to the current
// scheduler time. Records still moving are marked again, so a ramp continues from tick to tick
// without new calls from the host.
void *tick(t_param_hub *x) noexcept
{
    ParamHubLock lock(x);
    ParamCollection *c = x->state->current;
    t_param_changebuffer *full = x->filling;
    if (!c || c->automation_count <= 0 || !full || full->count == 0) return nullptr;
    // The buffers change places before the walk, so marks made during it land in the other buffer.
    // Otherwise a ramping record would mark itself in the buffer being emptied, and the mark would
    // be lost when the count is reset.
    x->filling = full == x->buffer_one ? x->buffer_two : x->buffer_one;
    bool timed = false;
    double time = 0;
    // Slots are placed by list position, so the filled ones can be scattered; the walk has to
    // cover the capacity, not the first count slots.
    for (int32_t i = 0; i < full->capacity; ++i) {
        ParamChangeSlot &slot = full->slots[i];
        t_param_object *p = slot.record;
        // Cleared even for a dead record: mark_locked skips an occupied slot, so a leftover
        // pointer would block that position once this buffer fills again.
        slot.record = nullptr;
        if (!p || !param_hub_live(p)) continue;
        // The time is read once, from the first live record, so that all parameters of this pass
        // advance to the same moment.
        if (!timed) {
            time = param_object_currenttime(p);
            timed = true;
        }
        param_object_beginhubcontext(p);
        // Uses the notify flag kept from the moment of marking, not the one the record would give
        // now.
        param_object_begincontext(p, 1, static_cast<int32_t>(slot.notify));
        param_object_advance(p, time, 0);
        // Checked after the advance, which is what moves the record on; a ramp in either
        // automation or modulation is enough to keep it in the buffers.
        if (p->automation_rate != 0 || p->modulation_rate != 0) mark_locked(x, p);
        eventcontext_end();
        eventcontext_end();
    }
    full->count = 0;
    return nullptr;
}

// ---- value texts ----

void *getstringparamvalue(t_param_hub *x, t_atom_long index, float *value,
                          const char *text) noexcept
{
    if (value) *value = 0;
    t_param_object *p = param_hub_slot(x, index);
    if (!p || !value || !text) return refused();
    *value = static_cast<float>(param_object_stringtovalue(p, text));
    return nullptr;
}

void *geteditstringparamvalue(t_param_hub *x, t_atom_long index, float *value,
                              const char *text) noexcept
{
    if (value) *value = 0;
    t_param_object *p = param_hub_slot(x, index);
    if (!p || !value || !text) return refused();
    *value = static_cast<float>(param_object_editstringtovalue(p, text));
    return nullptr;
}

// ---- file references ----

t_param_object *fileref(t_param_hub *x, const char *name)
{
    ParamCollection *c = x->state->current;
    if (!c || !name) return nullptr;
    auto found = c->fileref_table.find(gensym(name));
    if (found == c->fileref_table.end() || !param_hub_live(found->second) || !found->second->owner)
        return nullptr;
    return found->second;
}

// During a restore the path waits in the restore table; else it is the object's value.
void give_path(t_param_hub *x, t_param_object *p)
{
    t_atom a;
    atom_setsym(&a, p->parameter_fileref_path);
    {
        // The lock covers just the look at the restore table and the store into it. The block ends
        // before the owner's setter runs, so host threads in tick do not wait for whatever that
        // setter does.
        ParamHubLock lock(x);
        if (x->restore_table) {
            hashtab_store(x->restore_table, p->parameter_longname,
                          reinterpret_cast<t_object *>(atomarray_new(1, &a)));
            return;
        }
    }
    param_object_begincontext(p, 6, 1);
    object_attr_setvalueof(p->owner, gensym("valueof"), 1, &a);
    eventcontext_end();
}

// Unknown names are ignored. Null texts become empty symbols, and the three fields must be set
// before give_path, which reads the path back from the record.
void *openfileref(t_param_hub *x, const char *name, const char *displayname,
                  const char *displaypath, const char *path) noexcept
{
    t_param_object *p = fileref(x, name);
    if (!p) return nullptr;
    p->parameter_fileref_path = gensym(path ? path : "");
    p->parameter_fileref_displayname = gensym(displayname ? displayname : "");
    p->parameter_fileref_displaypath = gensym(displaypath ? displaypath : "");
    give_path(x, p);
    return nullptr;
}

// Clearing is opening with empty texts, so it takes the same way, including the restore table
// while a restore runs.
void *clearfileref(t_param_hub *x, const char *name) noexcept
{
    return openfileref(x, name, "", "", "");
}

void *filerefprogress(t_param_hub *x, const char *name, t_atom_long progress) noexcept
{
    if (t_param_object *p = fileref(x, name))
        object_attr_setlong(p->owner, gensym("filerefprogress"), progress);
    return nullptr;
}

void *filerefdecodemode(t_param_hub *x, const char *name, t_atom_long *out) noexcept
{
    t_param_object *p = fileref(x, name);
    if (p && out) *out = object_attr_getlong(p->owner, gensym("decodemode"));
    return nullptr;
}

// Keeps a mark on the record for as long as decoding lasts; filerefdecode_end stores null under
// the same name. The stored 1 is a plain value and no object address, hence the data flag.
void *filerefdecode_begin(t_param_hub *x, const char *name) noexcept
{
    if (t_param_object *p = fileref(x, name))
        object_obex_storeflags(p, gensym("fileref_indecode"), reinterpret_cast<t_object *>(1),
                               ZOL_OBJ_FLAG_DATA);
    return nullptr;
}

void *filerefdecode_end(t_param_hub *x, const char *name) noexcept
{
    if (t_param_object *p = fileref(x, name))
        object_obex_storeflags(p, gensym("fileref_indecode"), nullptr, ZOL_OBJ_FLAG_DATA);
    return nullptr;
}

// ---- by name ----

t_param_object *named(t_param_hub *x, t_symbol *name)
{
    t_param_object *p = nullptr;
    object_method(x, gensym("getnamedparameter"), name, &p);
    return p;
}

t_atom_long setparamvaluebyname(t_param_hub *x, t_symbol *name, double value)
{
    ParamCollection *c = x->state->current;
    // A missing collection or a negative count leads to a fresh gather before the name is looked
    // up; a count of 0 is accepted as it is.
    if (!c || c->automation_count < 0) {
        param_hub_gather(x, 0);
        param_hub_swap(x);
    }
    t_param_object *p = named(x, name);
    if (!p || !p->owner) return -1;
    return object_parameter_value_set(p->owner, 1, nullptr, &value, 1) == ZOL_ERR_NONE ? 0 : -1;
}

t_atom_long getparamvaluebyname(t_param_hub *x, t_symbol *name, double *out)
{
    t_param_object *p = out ? named(x, name) : nullptr;
    if (!p || !p->owner) return -1;
    *out = param_object_lineartovalue(p, p->parameter_liveval);
    return 0;
}

// Fills six atoms, three names each followed by its value: "min", low, "max", high, "units", the
// unit symbol. The return is nullptr in every case, so success shows in ac and av. An array
// allocated here is passed on through av and not freed here.
void *getparaminfobyname(t_param_hub *x, t_symbol *name, int32_t *ac, t_atom **av) noexcept
{
    t_param_object *p = named(x, name);
    if (!p || !p->owner || !ac || !av) return nullptr;
    char alloc = 0;
    if (atom_alloc_array(6, ac, av, &alloc) != ZOL_ERR_NONE || *ac < 6) return nullptr;
    atom_setsym(*av + 0, gensym("min"));
    atom_setfloat(*av + 1, param_object_low(p));
    atom_setsym(*av + 2, gensym("max"));
    atom_setfloat(*av + 3, param_object_high(p));
    atom_setsym(*av + 4, gensym("units"));
    atom_setsym(*av + 5, p->parameter_units ? p->parameter_units : gensym(""));
    *ac = 6;
    return nullptr;
}

// Puts a record into the filling buffer at its list position. A second mark before the next tick
// is dropped, so a record is advanced once per pass and keeps the notify flag of its first mark.
// The count rises only for a newly filled slot, which lets tick leave early when it is 0.
void mark_locked(t_param_hub *x, t_param_object *record) noexcept
{
    t_param_changebuffer *b = x->filling;
    const int32_t at = record->list_position;
    // A record from an earlier, larger gather has no slot here.
    if (!b || at < 0 || at >= b->capacity || b->slots[at].record) return;
    b->slots[at].record = record;
    b->slots[at].notify = param_object_notifyflag(record);
    ++b->count;
}

// Turns the object given to a typed entry point into a hub, or null when it is null, no longer
// live or of another class. The entry points below go through this before they touch a hub field.
// Symbols are unique, so comparing the class name by pointer is enough.
t_param_hub *as_hub(t_object *hub)
{
    return hub && param_hub_live(hub) && object_classname(hub) == gensym("param_hub")
               ? reinterpret_cast<t_param_hub *>(hub)
               : nullptr;
}

}  // namespace

// For callers that do not hold the hub's lock; code in here that already holds it calls
// mark_locked directly.
void param_hub_markchanged(t_param_hub *x, t_param_object *record) noexcept
{
    ParamHubLock lock(x);
    mark_locked(x, record);
}

void param_hub_valuechanged_task(t_param_hub *x) noexcept
{
    // Taken and cleared before the notification, so a change made by a listener sets the flag anew
    // instead of being wiped out afterwards. Listeners get 0 when only parameters with
    // parameter_invisible 2 have changed.
    const char pending = x->valuechanged_pending;
    x->valuechanged_pending = 0;
    object_notify(x, gensym("param_valuechanged"), param_hub_word(pending));
}

// Asks the plug device for the automation state of every record in the automation array, using the
// position in the array as the index. An answer that is not a long counts as 0.
void param_hub_refreshautomationstate(t_param_hub *x) noexcept
{
    ParamCollection *c = x->state->current;
    if (!c || !param_hub_live(x->plug_device)) return;
    for (size_t i = 0; i < c->automation.size(); ++i) {
        t_param_object *p = c->automation[i];
        if (!param_hub_live(p) || !param_hub_live(x->plug_device)) return;
        t_atom index, answer;
        atom_setlong(&index, static_cast<t_atom_long>(i));
        atom_setlong(&answer, 0);
        object_method_typed(x->plug_device, gensym("getparameterstate"), 1, &index, &answer);
        // The call into the device may have run code that freed the record, so it is checked once
        // more before it is written to.
        if (!param_hub_live(p)) return;
        p->parameter_automation_state =
            atom_gettype(&answer) == atomtype_long ? static_cast<int32_t>(atom_getlong(&answer))
                                                   : 0;
    }
}

// Registers the messages whose arguments fit into message words. A method taking a double by value
// does not belong in this table; it needs a typed entry point like those below.
void param_hub_addhostmethods(t_class *c) noexcept
{
    const struct {
        method fn;
        const char *name;
    } messages[] = {
        {as_method(getparamcount), "getparamcount"},
        {as_method(getparamname), "getparamname"},
        {as_method(getparamshortname), "getparamshortname"},
        {as_method(getparamtype), "getparamtype"},
        {as_method(getparamvaluerange), "getparamvaluerange"},
        {as_method(getparammodmode), "getparammodmode"},
        {as_method(getparammodrange), "getparammodrange"},
        {as_method(getparamdefault), "getparamdefault"},
        {as_method(getparamcurrentvalue), "getparamcurrentvalue"},
        {as_method(getparamvalue), "getparamvalue"},
        {as_method(getparamenumnames), "getparamenumnames"},
        {as_method(getparamenumicons), "getparamenumicons"},
        {as_method(paramautomationstate), "paramautomationstate"},
        {as_method(assignment_changed), "assignment_changed"},
        {as_method(devicestate), "devicestate"},
        {as_method(getdevicestate), "getdevicestate"},
        {as_method(tick), "tick"},
        {as_method(begingesture), "begingesture"},
        {as_method(endgesture), "endgesture"},
        {as_method(getparaminfobyname), "getparaminfobyname"},
        {as_method(getstringparamvalue), "getstringparamvalue"},
        {as_method(geteditstringparamvalue), "geteditstringparamvalue"},
        {as_method(openfileref), "openfileref"},
        {as_method(clearfileref), "clearfileref"},
        {as_method(filerefprogress), "filerefprogress"},
        {as_method(filerefdecodemode), "filerefdecodemode"},
        {as_method(filerefdecode_begin), "filerefdecode_begin"},
        {as_method(filerefdecode_end), "filerefdecode_end"},
    };
    for (const auto &m : messages) class_addcodemethod(c, m.fn, m.name);
}

t_atom_long param_hub_setautomationvalue(t_object *hub, t_atom_long index, double value,
                                         double time, double ramptime, void *data) noexcept
{
    t_param_hub *x = as_hub(hub);
    return x ? set_automation(x, index, value, time, ramptime, data, 1) : -1;
}

t_atom_long param_hub_setmodulationvalue(t_object *hub, t_atom_long index, double value,
                                         double time, double ramptime, void *data) noexcept
{
    t_param_hub *x = as_hub(hub);
    return x ? set_modulation(x, index, value, time, ramptime, data) : -1;
}

t_atom_long param_hub_setsr(t_object *hub, double rate) noexcept
{
    t_param_hub *x = as_hub(hub);
    return x && !setsr(x, rate) ? 0 : -1;
}

t_atom_long param_hub_setparamvaluebyname(t_object *hub, t_symbol *name, double value) noexcept
{
    t_param_hub *x = as_hub(hub);
    return x ? setparamvaluebyname(x, name, value) : -1;
}

t_atom_long param_hub_getparamvaluebyname(t_object *hub, t_symbol *name, double *out) noexcept
{
    t_param_hub *x = as_hub(hub);
    return x ? getparamvaluebyname(x, name, out) : -1;
}

double param_hub_samplerate(t_object *hub, double *ms_per_sample) noexcept
{
    t_param_hub *x = as_hub(hub);
    if (ms_per_sample) *ms_per_sample = x ? x->ms_per_sample : 0;
    return x ? x->samplerate : 0;
}

// Builds one event and writes it to the plug interface's automation output. Returns -1 when the
// hub, the interface or the output is missing, or when the output has no room, in which case the
// event is dropped and not tried again.
t_atom_long create_param_automation(t_object *hub, t_atom_long index, float value) noexcept
{
    t_param_hub *x = as_hub(hub);
    if (!x || !host_device_mode(x)) return -1;
    auto *output =
        static_cast<t_object *>(object_method(x->plug_interface, gensym("automationoutput")));
    if (!output || !param_hub_live(output)) return -1;
    // Zeroed first, so the event carries time 0 when there is no live audio buffer to ask for the
    // scheduler time.
    t_param_automation_event event{};
    if (auto *buffer =
            static_cast<t_object *>(object_method(x->plug_interface, gensym("audiobuffer"))))
        if (param_hub_live(buffer))
            object_method(buffer, gensym("server_getschedtime"), &event.time);
    event.index = static_cast<int32_t>(index);
    event.value = value;
    if (!object_method(output, gensym("write"), param_hub_word(1), param_hub_word(1), &event)) {
        cpost("create_param_automation: parambuffer is full!\n");
        return -1;
    }
    return 0;
}

// Sends a record's automation value to the host, unless inrestore_table is set, no plug interface
// exists or the record's index lies outside the current automation range. With an automation_count
// of 8, indices 0 to 7 pass.
void param_hub_automationoutput(t_object *hub, t_object *record) noexcept
{
    t_param_hub *x = as_hub(hub);
    auto *p = reinterpret_cast<t_param_object *>(record);
    if (!x || !param_hub_live(p) || p->parameter_index < 0 || x->inrestore_table ||
        !x->state->current || p->parameter_index >= x->state->current->automation_count ||
        !x->plug_interface)
        return;
    create_param_automation(hub, p->parameter_index,
                               static_cast<float>(p->parameter_automation_value));
}

void param_hub_valuemodified(t_object *hub, t_object *record) noexcept
{
    t_param_hub *x = as_hub(hub);
    auto *p = reinterpret_cast<t_param_object *>(record);
    if (!x || !param_hub_live(p)) return;
    // A nonzero counter holds back the event to the host, while the notifications below still go
    // out. The atomic read is needed because other threads may change the counter.
    if (__atomic_load_n(&p->setting_counter, __ATOMIC_ACQUIRE) == 0)
        param_hub_automationoutput(hub, record);
    object_notify(x, gensym("parameter_valuemodified"), p->parameter_longname);
    parameter_map_parameterchanged(x->holder, p->parameter_longname);
    if (p->parameter_invisible != 2) x->valuechanged_pending = 1;
    // Setting a qelem that is already waiting does not queue it twice, so a burst of changes leads
    // to one deferred call.
    if (x->valuechanged_qelem) qelem_set(x->valuechanged_qelem);
}

// Turns a value into display text, or into edit text when edit is not 0. The empty text is set
// first, so out points to a valid string even when the index or the value is refused.
t_atom_long param_hub_getparamvaluestring(t_object *hub, t_atom_long index, double value,
                                          const char **out, int32_t edit) noexcept
{
    t_param_hub *x = as_hub(hub);
    if (out) *out = "";
    t_param_object *p = x ? param_hub_slot(x, index) : nullptr;
    if (!p || !out || !std::isfinite(value)) return -1;
    *out = edit ? param_object_valuetoeditstring(p, value)
                : param_object_valuetostring(p, value, 0);
    return 0;
}

// Tells the plug device the long name and path of a changed file reference. The name is the key of
// fileref_table, so the device can pass it back to openfileref and reach the same record.
void param_hub_filerefchanged(t_object *hub, t_object *record) noexcept
{
    t_param_hub *x = as_hub(hub);
    auto *p = reinterpret_cast<t_param_object *>(record);
    if (!x || !param_hub_live(p) || !x->state->current || !param_hub_live(x->plug_device)) return;
    const auto &table = x->state->current->fileref_table;
    if (!table.count(p->parameter_longname)) return;
    t_atom names[2];
    atom_setsym(&names[0], p->parameter_longname);
    atom_setsym(&names[1], p->parameter_fileref_path);
    object_method_typed(x->plug_device, gensym("fileref_changed"), 2, names, nullptr);
}

// The variant that lets the caller choose the kind; param_hub_setautomationvalue is the same call
// with kind fixed at 1.
t_atom_long param_hub_setautomation(t_object *hub, t_atom_long index, double value, double time,
                                    double ramptime, void *data, int32_t kind) noexcept
{
    t_param_hub *x = as_hub(hub);
    return x ? set_automation(x, index, value, time, ramptime, data, kind) : -1;
}

// Either table counts as a restore: restore_table collects incoming values, while inrestore_table
// keeps changes from being sent to the host.
int32_t param_hub_inrestore(t_object *hub) noexcept
{
    t_param_hub *x = as_hub(hub);
    return x && (x->restore_table || x->inrestore_table) ? 1 : 0;
}
