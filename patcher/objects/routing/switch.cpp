// SPDX-License-Identifier: GPL-3.0-or-later
/* "switch": one of its data inlets passes everything to the outlet. Each data inlet is a kernel
   inlet; the open one points at the outlet itself, the others at nothing, so a message costs
   no method of the switch. The left inlet picks the open one (0 closes all). */
#include <cstdio>

#include "kernel/data/atoms/truncate_to_long.h"
#include "kernel/object/classes/method_cast.h"
#include "patcher/objects/routing/small_classes_internal.h"
#include "zol_inout.h"
#include "zol_sysmem.h"

namespace {

// Routes data by repointing kernel inlets instead of handling each message. switch_new builds the
// outlet and the data inlets, then open_inlet connects the chosen one. Later integers and floats
// at the left inlet reach the same open_inlet, which keeps the open field and the inlet
// connections in step. Other code should therefore change the selection through that function
// alone.
constexpr t_atom_long fewest_inlets = 2, most_inlets = 100;

typedef struct switch_object {
    t_object ob;
    t_outlet *out;
    int32_t count;
    int32_t open;       // 0 for none
    t_inlet **inlets;   // count, sysmem; data inlet i is inlets[i - 1]
} t_switch;

t_class *switch_class = nullptr;

// Brings any number into 0 to count: with four inlets, -2 opens inlet 2, 9 opens inlet 4 and 0
// closes the switch. The old inlet is disconnected before the new one is connected, so two are not
// open at once.
void open_inlet(t_switch *x, t_atom_long k)
{
    // INT64_MIN has no positive counterpart, so it goes directly to count instead of being
    // negated.
    if (k < 0) k = k == INT64_MIN ? x->count : -k;
    if (k > x->count) k = x->count;
    if (k == x->open) return;
    if (x->open) inlet_to(x->inlets[x->open - 1], nullptr);
    if (k >= 1) inlet_to(x->inlets[k - 1], x->out);
    x->open = static_cast<int32_t>(k);
}

// n is held between the two limits: 0 gives 2 inlets and 250 gives 100.
void *switch_new(t_atom_long n, t_atom_long initial) noexcept
{
    auto *x = static_cast<t_switch *>(object_alloc(switch_class));
    if (!x) return nullptr;
    x->count = static_cast<int32_t>(n <= fewest_inlets ? fewest_inlets
                                    : n >= most_inlets ? most_inlets
                                                       : n);
    x->inlets = reinterpret_cast<t_inlet **>(
        sysmem_newptrclear(static_cast<t_ptr_size>(sizeof(t_inlet *)) * x->count));
    if (!x->inlets) {
        object_free(x);
        return nullptr;
    }
    // The outlet must exist before open_inlet runs, as an open inlet is pointed at it. Data inlets
    // are made from the highest number down, so inlet 1 lands next to the left inlet.
    x->out = outlet_new(x, nullptr);
    for (int32_t i = x->count; i >= 1; --i)
        x->inlets[i - 1] = inlet_new_imp(x, nullptr, nullptr, nullptr);
    // A negative initial value means closed here, while a negative integer sent later selects by
    // its magnitude.
    open_inlet(x, initial < 0 ? 0 : initial);
    return x;
}

// Releases the pointer array, not the inlets it lists. Null is expected when the allocation in
// switch_new failed.
void *switch_free(t_switch *x) noexcept
{
    if (x->inlets) sysmem_freeptr(x->inlets);
    x->inlets = nullptr;
    return nullptr;
}

void *switch_int(t_switch *x, t_atom_long k) noexcept
{
    open_inlet(x, k);
    return nullptr;
}

void *switch_float(t_switch *x, double f) noexcept
{
    return switch_int(x, truncate_to_long(f));
}

// Reports the open inlet's number, or 0 when closed, through the same outlet the data uses.
void *switch_bang(t_switch *x) noexcept
{
    outlet_int(x->out, x->open);
    return nullptr;
}

// Marks the left inlet alone as cold: a number there changes the selection without output, while
// data inlets pass messages on.
void *switch_inletinfo(t_switch *, void *, t_atom_long index, char *cold) noexcept
{
    if (cold) *cold = index == 0 ? 1 : 0;
    return nullptr;
}

void *switch_assist(t_switch *x, void *, t_atom_long io, t_atom_long index, char *text) noexcept
{
    if (!text) return nullptr;
    text[0] = '\0';
    // Index 0 is the selector inlet, so data inlet numbers equal the index and can be compared
    // with open directly.
    if (io == ZOL_ASSIST_OUTLET)
        std::snprintf(text, ZOL_ASSIST_SIZE, "Output if Open Input Receives Anything");
    else if (index == 0)
        std::snprintf(text, ZOL_ASSIST_SIZE, "0 Turns switch Off, Non-zero Selects Input");
    else if (index <= x->count)
        std::snprintf(text, ZOL_ASSIST_SIZE, "Switch Input %d (Currently %s)",
                      static_cast<int>(index), index == x->open ? "Open" : "Closed");
    return nullptr;
}

}  // namespace

void switch_setup(void) noexcept
{
    if (switch_class) return;
    t_class *c = class_new("switch", as_method(switch_new), as_method(switch_free),
                           sizeof(t_switch), nullptr, ZOL_ARG_DEFLONG, ZOL_ARG_DEFLONG, 0);
    class_addmethod(c, as_method(switch_int), "int", ZOL_ARG_LONG, 0);
    class_addmethod(c, as_method(switch_float), "float", ZOL_ARG_FLOAT, 0);
    class_addmethod(c, as_method(switch_bang), "bang", 0);
    class_addmethod(c, as_method(switch_assist), "assist", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(switch_inletinfo), "inletinfo", ZOL_ARG_CANT, 0);
    class_register(gensym("box"), c);
    switch_class = c;
}
