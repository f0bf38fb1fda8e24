// SPDX-License-Identifier: GPL-3.0-or-later
/* What a cord shows of the data it carries: probe requests forwarded to the object producing
   it (looked up by names made from that object's outlet type and the request, trying each
   source through sub-patchers in turn), the number of channels, the probe phase that moves the
   dashes of a probed signal cord, and the event probe: the last message of the cord's outlet,
   reported only when it was sent after the cord was connected. The outlet's record is copied
   under the kernel's lock for these records, whatever thread sends. Main thread. */
#include "patcher/document/cords/jpatchline_record.h"

#include <cstdio>

#include "kernel/object/classes/method_cast.h"
#include "zol_sysmem.h"
#include "zol_trace.h"

namespace {

using t_probe_request = t_atom_long (*)(t_object *, t_atom_long);
using t_probe_value = void (*)(t_object *, t_atom_long, t_atom_long, t_atom_long *, double *,
                               void *);
using t_probe_channels = void (*)(t_object *, t_atom_long, t_atom_long *);
using t_multichannel = t_atom_long (*)(t_object *, t_atom_long);

// The method s of an object, or null when it has none: the look-up answers a method that
// does nothing for a missing one, which would stop the search at the first candidate.
method method_of(t_object *owner, t_symbol *s)
{
    method m = object_getmethod(owner, s);
    return m == reinterpret_cast<method>(method_false) ? nullptr : m;
}

// The method named type_request on a candidate, or null.
method candidate_method(const t_jpatchline_source &source, const char *request)
{
    if (!source.type || !source.owner) return nullptr;
    char name[256];
    std::snprintf(name, sizeof name, "%s_%s", source.type->s_name, request);
    return method_of(source.owner, gensym(name));
}

// The first candidate answering request, with its method; false when none does.
bool first_answering(t_jpatchline *x, const char *request, t_jpatchline_source *source,
                     method *m)
{
    for (int32_t i = 0; jpatchline_candidate(x, i, source); ++i)
        if ((*m = candidate_method(*source, request))) return true;
    return false;
}

t_atom_long request(t_jpatchline *x, const char *name)
{
    t_jpatchline_source source;
    method m = nullptr;
    if (!first_answering(x, name, &source, &m)) return 0;
    return reinterpret_cast<t_probe_request>(m)(source.owner, source.index);
}

bool painted_as_signal(t_jpatchline *x)
{
    t_symbol *routine = jpatchline_painttype(x);
    return routine == gensym("signal") || routine == gensym("multichannelsignal");
}

void *cord_startprobe(t_jpatchline *x, t_atom_long *result) noexcept
{
    x->probing = 1;
    const t_atom_long answer = request(x, "startprobe");
    if (result) *result = answer;
    return nullptr;
}

void *cord_endprobe(t_jpatchline *x) noexcept
{
    if (!x->probing) return nullptr;
    request(x, "endprobe");
    x->probing = 0;
    return nullptr;
}

void *cord_getprobevalue(t_jpatchline *x, double *value, void *argument) noexcept
{
    if (!value) return nullptr;
    t_jpatchline_source source;
    method m = nullptr;
    if (!first_answering(x, "probevalue", &source, &m)) {
        *value = 0.0;
        return nullptr;
    }
    t_atom_long error = -1;
    reinterpret_cast<t_probe_value>(m)(source.owner, -1, source.index, &error, value, argument);
    if (error != 0) *value = 0.0;
    return nullptr;
}

void *cord_showprobe(t_jpatchline *x, t_atom_long value, t_atom_long *redraw) noexcept
{
    if (redraw) *redraw = 0;
    if (!painted_as_signal(x)) return nullptr;
    if (value) {
        x->probephase = static_cast<char>(x->probephase >= 31 ? 0 : x->probephase + 1);
        if (redraw) *redraw = 1;
    } else if (redraw) {
        *redraw = x->probephase == 0 ? 1 : 0;
    }
    return nullptr;
}

void *cord_exitprobe(t_jpatchline *x, t_atom_long *redraw) noexcept
{
    if (!painted_as_signal(x)) {
        if (redraw) *redraw = 0;
        return nullptr;
    }
    x->probephase = 0;
    if (redraw) *redraw = 1;
    return nullptr;
}

void *cord_eventprobe_start(t_jpatchline *x) noexcept
{
    if (x->outlet) outlet_eventprobe_setlistener(x->outlet, &x->ob);
    return nullptr;
}

void *cord_eventprobe_stop(t_jpatchline *x) noexcept
{
    if (x->outlet) outlet_eventprobe_setlistener(x->outlet, nullptr);
    return nullptr;
}

// The outlet's last message when it passed after the connection: its flag of more than ten
// atoms; otherwise (or without an outlet) the outputs are cleared and the result is 0.
t_atom_long cord_eventprobe_getdata(t_jpatchline *x, t_symbol **selector, int32_t *ac,
                                    t_atom **av) noexcept
{
    auto cleared = [&] {
        if (selector) *selector = nullptr;
        if (ac) *ac = 0;
        return t_atom_long(0);
    };
    if (!x->outlet || !ac || !av) {
        if (av) *av = nullptr;
        return cleared();
    }
    const bool own = *ac == 0 || !*av;
    t_atom_long serial = 0;
    t_symbol *s = nullptr;
    const int32_t flags = outlet_eventprobe_get(x->outlet, &s, ac, av, &serial);
    if (serial <= x->serial) {
        if (own && *av) sysmem_freeptr(*av);
        if (own) *av = nullptr;
        return cleared();
    }
    if (selector) *selector = s;
    return (flags & ZOL_TRACE_TRUNCATED) ? 1 : 0;
}

void *cord_eventprobe_cleardata(t_jpatchline *x) noexcept
{
    if (x->outlet) outlet_eventprobe_clear(x->outlet);
    return nullptr;
}

void *cord_setdata(t_jpatchline *x) noexcept
{
    jpatchline_notify(x, "watchpoint_gotmessage");
    return nullptr;
}

}  // namespace

t_atom_long jpatchline_channels(t_jpatchline *x) noexcept
{
    if (!x->box1) return 1;
    t_jpatchline_source source;
    if (!jpatchline_candidate(x, 0, &source)) return 1;
    t_atom_long count = 1;
    if (method m = candidate_method(source, "probechannels"))
        reinterpret_cast<t_probe_channels>(m)(source.owner, source.index, &count);
    if (count == 0) {
        if (method m = method_of(source.owner, gensym("multichanneloutputs")))
            count = reinterpret_cast<t_multichannel>(m)(source.owner, source.index);
    }
    return count == 0 ? 1 : count;
}

void jpatchline_rememberserial(t_jpatchline *x) noexcept
{
    if (!x->outlet) return;
    t_atom_long serial = 0;
    int32_t ac = 0;
    t_atom *av = nullptr;
    outlet_eventprobe_get(x->outlet, nullptr, &ac, &av, &serial);
    if (av) sysmem_freeptr(av);
    x->serial = serial;
}

void jpatchline_addprobemethods(t_class *c) noexcept
{
    class_addmethod(c, as_method(cord_startprobe), "startprobe", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(cord_endprobe), "endprobe", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(cord_getprobevalue), "getprobevalue", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(cord_showprobe), "showprobe", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(cord_exitprobe), "exitprobe", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(cord_eventprobe_start), "eventprobe_start", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(cord_eventprobe_stop), "eventprobe_stop", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(cord_eventprobe_getdata), "eventprobe_getdata", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(cord_eventprobe_cleardata), "eventprobe_cleardata",
                    ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(cord_setdata), "setdata", ZOL_ARG_CANT, 0);
}
