// SPDX-License-Identifier: GPL-3.0-or-later
/* The object that really produces what a cord carries. A cord from a sub-patcher's outlet is
   fed by whatever is connected to the outlet object inside; candidates are numbered, and
   candidate i is the i-th outlet feeding the relay (then the i-th inside that one, while it
   relays again), so that a probe can try each source in turn. Main thread. */
#include "patcher/document/cords/jpatchline_record.h"

#include "kernel/object/messages/dll_internal.h"
#include "kernel/object/messages/inlet_internal.h"
#include "kernel/object/messages/outlet_internal.h"
#include "patcher/boxes/jbox_internal.h"

namespace {

constexpr int relay_depth_max = 32;  // relays of relays, beyond any real patch

t_outlet *nth_source(t_inlet *relay, int32_t i)
{
    for (t_dll *node = inlet_sources(relay); node; node = node->next)
        if (i-- == 0) return reinterpret_cast<t_outlet *>(node->fun);
    return nullptr;
}

}  // namespace

bool jpatchline_candidate(t_jpatchline *x, int32_t i, t_jpatchline_source *out) noexcept
{
    if (!x || !x->outlet || !out || i < 0) return false;
    t_outlet *outlet = x->outlet;
    t_inlet *relay = outlet_getrelay(outlet);
    if (!relay) {
        if (i != 0) return false;
        t_object *held = x->box1 ? jbox_get_object(x->box1) : nullptr;
        out->owner = held ? held : x->box1;
        out->type = outlet_gettype(outlet);
        out->index = outlet_index(outlet);
        out->outlet = outlet;
        return out->owner != nullptr;
    }
    for (int depth = 0; relay && depth < relay_depth_max; ++depth) {
        outlet = nth_source(relay, i);
        if (!outlet) return false;
        relay = outlet_getrelay(outlet);
    }
    if (relay) return false;
    out->owner = outlet_owner(outlet);
    out->type = outlet_gettype(outlet);
    out->index = outlet_index(outlet);
    out->outlet = outlet;
    return out->owner != nullptr;
}

t_symbol *jpatchline_sourcetype(t_jpatchline *x) noexcept
{
    t_jpatchline_source source;
    return jpatchline_candidate(x, 0, &source) ? source.type : nullptr;
}
