// SPDX-License-Identifier: GPL-3.0-or-later
/* "gate": the right inlet's messages go out of the one open outlet, or nowhere. The right inlet
   is a kernel inlet pointed at the open outlet itself, so passing a message runs no method of
   the gate; opening another outlet re-points it, closing points it at nothing. */
#include <cstdio>

#include "kernel/data/atoms/truncate_to_long.h"
#include "kernel/object/classes/method_cast.h"
#include "patcher/objects/routing/routing_classes_internal.h"
#include "zol_inout.h"
#include "zol_sysmem.h"

namespace {

// Routes messages by keeping one inlet aimed at one of several outlets. gate_new builds the outlet
// array, then the inlet, then sets the opening state. After that, numbers at the left inlet go
// through open_outlet, the one place that changes which outlet is open. It writes the open number
// and the inlet's target together, so the number that bang and the assist text report matches
// where messages go.
constexpr t_atom_long gate_most_outlets = 100;

typedef struct gate {
    t_object ob;
    int32_t count;
    t_outlet **outs;  /* count, sysmem; outlet 1 is outs[0], the leftmost */
    t_inlet *data;
    int32_t open;     /* 0 closed, else 1..count */
} t_gate;

t_class *gate_class = nullptr;

// Limits n, then moves the data inlet. With 3 outlets, -2 opens outlet 1, 7 opens outlet 3 and 0
// closes the gate. After the limits n is 0 to count, so n - 1 stays inside the array. Both outs
// and data must exist before the call.
void open_outlet(t_gate *x, t_atom_long n)
{
    if (n < 0) n = 1;
    if (n > x->count) n = x->count;
    x->open = static_cast<int32_t>(n);
    inlet_to(x->data, n ? x->outs[n - 1] : nullptr);
}

void *gate_new(t_atom_long outlets, t_atom_long initial) noexcept
{
    auto *x = static_cast<t_gate *>(object_alloc(gate_class));
    if (!x) return nullptr;
    // A count below 1 becomes 1, so outs[0], which gate_bang uses, is there in every finished
    // object.
    x->count = static_cast<int32_t>(outlets < 1                   ? 1
                                    : outlets > gate_most_outlets ? gate_most_outlets
                                                                  : outlets);
    x->outs = reinterpret_cast<t_outlet **>(
        sysmem_newptrclear(static_cast<t_ptr_size>(sizeof(t_outlet *)) * x->count));
    if (!x->outs) {
        object_free(x);
        return nullptr;
    }
    // Made from right to left, so that outs[0] ends up leftmost.
    for (int32_t k = x->count - 1; k >= 0; --k) x->outs[k] = outlet_new(x, nullptr);
    // The inlet starts with no target and gets one from the open_outlet call below.
    x->data = inlet_new_imp(x, nullptr, nullptr, nullptr);
    // A negative starting value means closed here, whereas a negative number sent later opens
    // outlet 1.
    open_outlet(x, initial > 0 ? initial : 0);
    return x;
}

void *gate_free(t_gate *x) noexcept
{
    // Null when the array could not be allocated and gate_new freed the object early.
    if (x->outs) sysmem_freeptr(x->outs);
    x->outs = nullptr;
    return nullptr;
}

void *gate_int(t_gate *x, t_atom_long n) noexcept
{
    open_outlet(x, n);
    return nullptr;
}

// The fraction is dropped first, so 0.9 closes the gate and 2.7 opens outlet 2.
void *gate_float(t_gate *x, double f) noexcept
{
    return gate_int(x, truncate_to_long(f));
}

// Reports the open number, 0 when closed, from the leftmost outlet, whichever outlet is open.
void *gate_bang(t_gate *x) noexcept
{
    outlet_int(x->outs[0], x->open);
    return nullptr;
}

void *gate_inletinfo(t_gate *, void *, t_atom_long index, char *cold) noexcept
{
    // The left inlet is marked cold because a number there only changes the state; the right one
    // passes messages straight on.
    if (cold) *cold = index == 0 ? 1 : 0;
    return nullptr;
}

void *gate_assist(t_gate *x, void *, t_atom_long io, t_atom_long index, char *text) noexcept
{
    if (!text) return nullptr;
    text[0] = '\0';
    if (io == ZOL_ASSIST_INLET && index == 0)
        std::snprintf(text, ZOL_ASSIST_SIZE, " 0 Closes gate, Non-zero Opens Gate Outlet");
    else if (io == ZOL_ASSIST_INLET && index == 1)
        std::snprintf(text, ZOL_ASSIST_SIZE, " Incoming Gated Messages");
    else if (io == ZOL_ASSIST_OUTLET && index >= 0 && index < x->count)
        std::snprintf(text, ZOL_ASSIST_SIZE, "Gate Output %d (Currently %s)",
                      static_cast<int>(index + 1), x->open == index + 1 ? "Open" : "Closed");
    return nullptr;
}

}  // namespace

void gate_setup(void) noexcept
{
    if (gate_class) return;
    t_class *c = class_new("gate", as_method(gate_new), as_method(gate_free), sizeof(t_gate),
                           nullptr, ZOL_ARG_DEFLONG, ZOL_ARG_DEFLONG, 0);
    class_addmethod(c, as_method(gate_int), "int", ZOL_ARG_LONG, 0);
    class_addmethod(c, as_method(gate_float), "float", ZOL_ARG_FLOAT, 0);
    class_addmethod(c, as_method(gate_bang), "bang", 0);
    class_addmethod(c, as_method(gate_assist), "assist", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(gate_inletinfo), "inletinfo", ZOL_ARG_CANT, 0);
    class_register(gensym("box"), c);
    gate_class = c;
}
