// SPDX-License-Identifier: GPL-3.0-or-later
/* The tables of the DSP object that audio status objects read: the current driver's channels,
   its option menus with their items, the rate and vector size choices, the routing of logical
   channels, and the list of drivers with their sub-devices; and the walk over the status
   objects that tells them the tables or the state changed. A driver's answers are copied with
   its counts clamped to the room the tables have. Main thread. */
#include <algorithm>
#include <cstring>

#include "outside/zolaudio/zolaudio_internal.h"
#include "zol_sysmem.h"

namespace zolaudio {

namespace {

// The driver classes the engine offers, in menu order.
constexpr const char *driver_classes[] = {"drv_null"};
constexpr int32_t most_options = 16;
constexpr int32_t most_subdevices = 64;
constexpr int32_t choice_room = 32;

template <class T>
T *cleared(size_t n)
{
    return n ? reinterpret_cast<T *>(sysmem_newptrclear(n * sizeof(T))) : nullptr;
}

void release(void *block)
{
    if (block) sysmem_freeptr(block);
}

void *word(t_atom_long n)
{
    return reinterpret_cast<void *>(static_cast<intptr_t>(n));
}

void free_tables(t_dspobject *x)
{
    release(x->d_channels);
    release(x->d_options);  // the items live in the same block
    release(x->d_inrouting);
    release(x->d_outrouting);
    x->d_channels = nullptr;
    x->d_options = nullptr;
    x->d_inrouting = x->d_outrouting = nullptr;
    x->d_numlogical = x->d_numoptions = 0;
    x->d_numsrchoices = x->d_numiovschoices = x->d_numsigvschoices = 0;
}

void fill_channels(t_dspobject *x, t_object *driver, const t_drv_header *h)
{
    int32_t inputs = std::max(h->d_numinputs, 0), outputs = std::max(h->d_numoutputs, 0);
    x->d_channels = cleared<t_drv_channel_desc>(static_cast<size_t>(inputs + outputs));
    if (!x->d_channels) return;
    for (int32_t i = 0; i < inputs; ++i)
        object_method(driver, gensym("defchan"), word(i), word(1), &x->d_channels[i]);
    for (int32_t i = 0; i < outputs; ++i)
        object_method(driver, gensym("defchan"), word(i), word(0), &x->d_channels[inputs + i]);
}

void fill_options(t_dspobject *x, t_object *driver)
{
    int32_t count = 0;
    object_method(driver, gensym("numoptions"), &count);
    count = std::clamp(count, 0, most_options);
    size_t n = static_cast<size_t>(count);
    size_t bytes = n * (sizeof(t_drv_option_desc) + ZOL_DRV_OPTION_ITEMS * sizeof(t_symbol *));
    x->d_options =
        reinterpret_cast<t_drv_option_desc *>(bytes ? sysmem_newptrclear(bytes) : nullptr);
    if (!x->d_options) return;
    auto *items = reinterpret_cast<t_symbol **>(x->d_options + n);
    for (int32_t i = 0; i < count; ++i) {
        t_drv_option_desc &option = x->d_options[i];
        option.o_items = items + static_cast<size_t>(i) * ZOL_DRV_OPTION_ITEMS;
        object_method(driver, gensym("defoption"), word(i), &option);
        option.o_items = items + static_cast<size_t>(i) * ZOL_DRV_OPTION_ITEMS;
        option.o_count = std::clamp(option.o_count, 0, ZOL_DRV_OPTION_ITEMS);
    }
    x->d_numoptions = count;
}

// A choice list of the driver into a table of 32; room for more than a driver should give.
int32_t fill_choices(t_object *driver, const char *selector, int32_t *table)
{
    int32_t answer[4 * choice_room] = {};
    int32_t count = 0;
    object_method(driver, gensym(selector), answer, &count);
    count = std::clamp(count, 0, choice_room);
    std::memcpy(table, answer, sizeof(int32_t) * static_cast<size_t>(count));
    return count;
}

// Logical channel i plays on (and records from) device channel i while there is one.
void fill_routing(t_dspobject *x, const t_drv_header *h)
{
    int32_t n = std::max({h->d_numinputs, h->d_numoutputs, 0});
    x->d_inrouting = cleared<int16_t>(static_cast<size_t>(n));
    x->d_outrouting = cleared<int16_t>(static_cast<size_t>(n));
    if (!x->d_inrouting || !x->d_outrouting) return;
    for (int32_t i = 0; i < n; ++i) {
        x->d_inrouting[i] = static_cast<int16_t>(i < h->d_numinputs ? i : -1);
        x->d_outrouting[i] = static_cast<int16_t>(i < h->d_numoutputs ? i : -1);
    }
    x->d_numlogical = n;
}

t_dspdriver *driver_node(t_symbol *name, int32_t *index)
{
    auto *info = static_cast<t_object *>(object_new_typed(gensym("box"), name, 0, nullptr));
    if (!info) return nullptr;
    t_symbol *own = name;
    int32_t count = 0;
    t_symbol *names[4 * most_subdevices] = {};
    object_method(info, gensym("driverinfo"), &own, &count, names);
    object_free(info);
    auto *node = cleared<t_dspdriver>(1);
    if (!node) return nullptr;
    node->d_name = name;
    t_dspsubdevice **tail = &node->d_subdevices;
    for (int32_t i = 0; i < std::min(count, most_subdevices); ++i) {
        auto *sub = cleared<t_dspsubdevice>(1);
        if (!sub) break;
        sub->s_name = names[i] ? names[i] : gensym("");
        sub->s_menuindex = (*index)++;
        *tail = sub;
        tail = &sub->s_next;
    }
    node->d_menuindex = node->d_subdevices ? node->d_subdevices->s_menuindex : (*index)++;
    return node;
}

}  // namespace

void status_driverlist_fill(t_dspobject *x)
{
    if (x->d_driverlist) return;  // the classes offered never change
    int32_t index = 1;
    t_dspdriver **tail = &x->d_driverlist;
    for (const char *name : driver_classes) {
        if (t_dspdriver *node = driver_node(gensym(name), &index)) {
            *tail = node;
            tail = &node->d_next;
        }
    }
}

void status_tables_fill(t_dspobject *x)
{
    free_tables(x);
    t_object *driver = x->d_driver;
    if (!driver) return;
    const auto *h = reinterpret_cast<const t_drv_header *>(driver);
    fill_channels(x, driver, h);
    fill_options(x, driver);
    x->d_numsrchoices = fill_choices(driver, "srchoices", x->d_srchoices);
    x->d_numiovschoices = fill_choices(driver, "vschoices", x->d_iovschoices);
    // The engine runs its signal vectors at the driver's size: the same choices.
    std::memcpy(x->d_sigvschoices, x->d_iovschoices, sizeof x->d_sigvschoices);
    x->d_numsigvschoices = x->d_numiovschoices;
    fill_routing(x, h);
}

void status_notify(const char *selector)
{
    t_object *head = gensym("##audiostatus_head##")->s_thing;
    if (!head) return;
    t_symbol *s = gensym(selector);
    t_object *x = *reinterpret_cast<t_object **>(head);
    for (int guard = 0; x && guard < 100000 && !object_isnogood(x); ++guard) {
        object_method(x, s);
        x = static_cast<t_object *>(object_method(x, gensym("next")));
    }
}

}  // namespace zolaudio
