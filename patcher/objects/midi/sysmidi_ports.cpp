// SPDX-License-Identifier: GPL-3.0-or-later
/* The MIDI registry's port lists: one list of input ports and one of output ports, each a
   linked list with a reader/writer lock that owns its records as memory blocks. Drivers make
   ports on the main thread; the scheduler's thread and drivers' threads look them up, each
   lookup holding the list's lock for its walk. Walks that call out (iterate, the visible
   ports) take the lock only to fetch each next element, so a callback may call back in. A
   marked port stays in its list until its driver deletes it: lookups by name, id, letter and
   offset find it, index-based lookups and counts of visible ports skip it. */
#include "patcher/objects/midi/sysmidi_ports_internal.h"

#include <atomic>
#include <cstring>

#include "kernel/sched/sysmidi_internal.h"
#include "zol_post.h"
#include "zol_sysmem.h"

namespace {

t_linklist *inputs = nullptr;   // main thread makes and frees them, with the registry
t_linklist *outputs = nullptr;
std::atomic<int32_t> next_id{1};  // a counter: relaxed is enough

t_linklist *list_of(int32_t isinput)
{
    return isinput ? inputs : outputs;
}

t_linklist *make_list()
{
    t_linklist *list = linklist_new_withlock(ZOL_LINKLIST_LOCK_RWLOCK);
    if (list) linklist_flags(list, ZOL_OBJ_FLAG_MEMORY);
    return list;
}

// The first port of the list that passes test, marked ones included.
template <class Test>
t_sysmidi_port *first_port(int32_t isinput, Test test)
{
    t_linklist *list = list_of(isinput);
    if (!list) return nullptr;
    void *found = nullptr;
    linklist_findfirst(
        list, &found,
        [](void *port, void *argument) -> int32_t {
            return (*static_cast<Test *>(argument))(static_cast<t_sysmidi_port *>(port)) ? 1 : 0;
        },
        &test);
    return static_cast<t_sysmidi_port *>(found);
}

// The visible port number index, or the count of visible ports when index is negative.
t_sysmidi_port *visible(int32_t isinput, int32_t index, int32_t *count)
{
    t_linklist *list = list_of(isinput);
    int32_t seen = 0;
    if (list) {
        t_atom_long size = linklist_getsize(list);
        for (t_atom_long i = 0; i < size; ++i) {
            auto *port = static_cast<t_sysmidi_port *>(linklist_getindex(list, i));
            if (!port || port->marked) continue;
            if (seen == index) return port;
            ++seen;
        }
    }
    if (count) *count = seen;
    return nullptr;
}

void post_list(const char *title, int32_t isinput)
{
    post("%s", title);
    t_linklist *list = list_of(isinput);
    t_atom_long size = list ? linklist_getsize(list) : 0;
    for (t_atom_long i = 0; i < size; ++i) {
        auto *port = static_cast<t_sysmidi_port *>(linklist_getindex(list, i));
        if (!port) continue;
        auto *driver = reinterpret_cast<t_sysmidi_driverheader *>(port->driver);
        const char *driver_name = driver && driver->name ? driver->name->s_name : "";
        char letter = port->abbrev ? static_cast<char>(port->abbrev + 96) : '-';
        post(" %ld -- %s (%s) %c %ld %ld %ld", static_cast<long>(i + 1), port->name->s_name,
             driver_name, letter, static_cast<long>(port->drivervalue),
             static_cast<long>(port->id), static_cast<long>(port->offset));
    }
}

}  // namespace

void sysmidi_ports_reset(int32_t make) noexcept
{
    if (inputs) object_free(inputs);  // frees the records too
    if (outputs) object_free(outputs);
    inputs = make ? make_list() : nullptr;
    outputs = make ? make_list() : nullptr;
}

t_linklist *sysmidi_portlist(int32_t isinput) noexcept
{
    return list_of(isinput);
}

int32_t sysmidi_portcount(int32_t isinput) noexcept
{
    t_linklist *list = list_of(isinput);
    return list ? static_cast<int32_t>(linklist_getsize(list)) : 0;
}

int32_t sysmidi_uniqueid(void) noexcept
{
    return next_id.fetch_add(1, std::memory_order_relaxed);
}

t_sysmidi_port *sysmidi_createport(int32_t id, int32_t drivervalue, t_symbol *name,
                                   t_object *driver, int32_t isinput, uint32_t flags) noexcept
{
    t_linklist *list = list_of(isinput);
    if (!list) return nullptr;
    auto *port = reinterpret_cast<t_sysmidi_port *>(sysmem_newptrclear(sizeof(t_sysmidi_port)));
    if (!port) return nullptr;
    port->name = name ? name : gensym("");
    port->driver = driver;
    port->drivervalue = drivervalue;
    port->id = id;
    port->enabled = (flags & ZOL_SYSMIDI_ENABLED) ? 1 : 0;
    port->recreate = (flags & ZOL_SYSMIDI_RECREATE) ? 1 : 0;
    port->save = (flags & ZOL_SYSMIDI_SAVE) ? 1 : 0;
    port->mapping = isinput ? 1 : 0;
    if (linklist_append(list, port) < 0) {
        sysmem_freeptr(port);
        return nullptr;
    }
    return port;
}

t_sysmidi_port *sysmidi_nametoport(t_symbol *name, int32_t isinput) noexcept
{
    return first_port(isinput, [name](t_sysmidi_port *p) { return p->name == name; });
}

t_sysmidi_port *sysmidi_idtoport(int32_t id, int32_t isinput) noexcept
{
    return first_port(isinput, [id](t_sysmidi_port *p) { return p->id == id; });
}

t_sysmidi_port *sysmidi_data1toport(void *data1, int32_t isinput) noexcept
{
    return first_port(isinput, [data1](t_sysmidi_port *p) { return p->data1 == data1; });
}

t_symbol *sysmidi_indextoname(uint32_t index, int32_t isinput) noexcept
{
    t_linklist *list = list_of(isinput);
    auto *port = list ? static_cast<t_sysmidi_port *>(linklist_getindex(list, index)) : nullptr;
    return port ? port->name : nullptr;
}

int32_t sysmidi_numinports(void) noexcept
{
    int32_t n = sysmidi_portcount(1);
    return n > 0 ? n : 1;
}

int32_t sysmidi_numoutports(void) noexcept
{
    int32_t n = sysmidi_portcount(0);
    return n > 0 ? n : 1;
}

void sysmidi_iterate(void (*fn)(t_sysmidi_port *port, void *argument), void *argument,
                     int32_t isinput) noexcept
{
    t_linklist *list = list_of(isinput);
    if (!list || !fn) return;
    // The walk starts at the first record: a step from no record gives none.
    for (void *port = linklist_getindex(list, 0); port; linklist_next(list, port, &port)) {
        fn(static_cast<t_sysmidi_port *>(port), argument);
    }
}

void sysmidi_deletemarked(int32_t isinput) noexcept
{
    t_linklist *list = list_of(isinput);
    if (!list) return;
    for (;;) {
        t_sysmidi_port *port = first_port(isinput, [](t_sysmidi_port *p) { return p->marked; });
        if (!port) return;
        // Out of the list first, so no lookup finds it while the objects let go of it.
        linklist_chuckobject(list, port);
        if (t_object *registry = sysmidi_getinstance()) {
            object_method(registry, gensym("reassignobjects"), port,
                          reinterpret_cast<void *>(static_cast<t_ptr_int>(isinput)));
        }
        sysmem_freeptr(port);
    }
}

t_sysmidi_port *sysmidi_portbyindex(int32_t index, int32_t isinput) noexcept
{
    return index < 0 ? nullptr : visible(isinput, index, nullptr);
}

t_sysmidi_port *sysmidi_portbyletter(int32_t letter, int32_t isinput) noexcept
{
    return first_port(isinput, [letter](t_sysmidi_port *p) { return p->abbrev == letter; });
}

t_sysmidi_port *sysmidi_portbyoffset(int32_t offset, int32_t isinput) noexcept
{
    return first_port(isinput, [offset](t_sysmidi_port *p) { return p->offset == offset; });
}

int32_t sysmidi_idtooffset(int32_t id, int32_t isinput) noexcept
{
    t_sysmidi_port *port = sysmidi_idtoport(id, isinput);
    return port ? port->offset : 0;
}

t_sysmidi_port *sysmidi_findport(t_symbol *name, int32_t isinput, int32_t bysubstring) noexcept
{
    if (!name) return nullptr;
    if (!bysubstring) return sysmidi_nametoport(name, isinput);
    const char *text = name->s_name;
    return first_port(isinput, [text](t_sysmidi_port *p) {
        return !p->marked && std::strstr(p->name->s_name, text) != nullptr;
    });
}

int32_t sysmidi_maxinchannel(void) noexcept
{
    return 16 * sysmidi_numinports();
}

int32_t sysmidi_maxoutchannel(void) noexcept
{
    return 16 * sysmidi_numoutports();
}

int32_t sysmidi_visibleindex(t_sysmidi_port *port, int32_t isinput) noexcept
{
    int32_t count = 0;
    if (!port) {
        visible(isinput, -1, &count);
        return count;
    }
    for (int32_t i = 0;; ++i) {
        t_sysmidi_port *p = visible(isinput, i, nullptr);
        if (!p) return -1;
        if (p == port) return i;
    }
}

int32_t sysmidi_visibleoutports(t_sysmidi_port ***out, t_object *registry) noexcept
{
    if (!out) return 0;
    *out = nullptr;
    if (!registry || !outputs) return 0;
    int32_t total = sysmidi_portcount(0);
    auto **ports = reinterpret_cast<t_sysmidi_port **>(
        sysmem_newptrclear(static_cast<t_ptr_size>(total + 1) * sizeof(t_sysmidi_port *)));
    if (!ports) return 0;
    int32_t filled = 0;
    for (t_sysmidi_port *p; filled < total && (p = visible(0, filled, nullptr));) {
        ports[filled++] = p;
    }
    *out = ports;
    return filled;
}

int32_t sysmidi_parseport(t_symbol *name, int32_t isinput, int32_t *letter,
                          int32_t *found) noexcept
{
    int32_t ignored_letter = 0, ignored_found = 0;
    if (!letter) letter = &ignored_letter;
    if (!found) found = &ignored_found;
    *letter = 0;
    *found = 0;
    if (!name) return -1;
    if (name == gensym("none") || name == gensym("all")) return 0;
    if (t_sysmidi_port *port = sysmidi_nametoport(name, isinput)) {
        *letter = port->abbrev;
        *found = 1;
        return port->id;
    }
    const char *text = name->s_name;
    if (text[0] && !text[1]) {
        int32_t number = static_cast<unsigned char>(text[0]) - 96;
        if (t_sysmidi_port *port = sysmidi_portbyletter(number, isinput); port && number) {
            *letter = number;
            *found = 1;
            return port->id;
        }
    }
    t_linklist *list = list_of(isinput);
    auto *first = list ? static_cast<t_sysmidi_port *>(linklist_getindex(list, 0)) : nullptr;
    return first ? first->id : -1;
}

void sysmidi_sendbytes(t_sysmidi_port *port, int32_t count, int32_t status, int32_t data1,
                       int32_t data2) noexcept
{
    if (!port || !port->driver || !sysmidi_getinstance()) return;
    auto *driver = reinterpret_cast<t_sysmidi_driverheader *>(port->driver);
    if (driver->send) driver->send(port->driver, port, count, status, data1, data2);
}

void sysmidi_listports(void) noexcept
{
    post_list("input ports", 1);
    post_list("output ports", 0);
}
