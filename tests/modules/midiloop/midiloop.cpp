// SPDX-License-Identifier: GPL-3.0-or-later
/* A MIDI driver module for the tests: a loopback named "loop" whose output ports send back on
   the input port of the same name, from the driver's own thread, as a device would. It starts
   with two ports each way ("loop 1", "loop 2"), makes and deletes more on request, records
   every send call and each "portenable", "openports" and settings line it gets, and adds one
   line of its own to its settings file. Built three times: as it is, without
   "mididriverinfo" and calling itself unusable (ZOL_LOOP_MODE 1 and 2). */
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "zol_object.h"
#include "zol_sysmidi.h"
#include "zol_textprefs.h"

#ifndef ZOL_LOOP_MODE
#define ZOL_LOOP_MODE 0
#endif

namespace {

struct Packet {
    t_sysmidi_port *to;
    std::vector<unsigned char> bytes;
};

struct Loop {
    std::mutex lock;
    std::condition_variable changed;
    std::deque<Packet> queue;
    bool busy = false;
    bool stopping = false;
    std::string log;                  // every call the tests look at, one per line
    std::vector<unsigned char> sysex;  // bytes sent one at a time, until a message is whole
    size_t expected = 0;              // bytes the message being assembled needs; 0 sysex
    std::thread worker;
};

typedef struct midiloop {
    t_sysmidi_driverheader header;
    Loop *loop;
} t_midiloop;

t_class *loop_class = nullptr;

template <typename Function>
method as_method(Function function)
{
    return reinterpret_cast<method>(reinterpret_cast<void (*)(void)>(function));
}

void note(t_midiloop *x, const std::string &line)
{
    std::scoped_lock guard(x->loop->lock);
    x->loop->log += line + "\n";
}

void run(Loop *loop)
{
    std::unique_lock guard(loop->lock);
    for (;;) {
        loop->changed.wait(guard, [loop] { return loop->stopping || !loop->queue.empty(); });
        if (loop->queue.empty()) return;
        Packet p = std::move(loop->queue.front());
        loop->queue.pop_front();
        loop->busy = true;
        guard.unlock();
        sysmidi_enqbigpacket(p.to, p.bytes.data(), 0.0, static_cast<int32_t>(p.bytes.size()), 1);
        guard.lock();
        loop->busy = false;
        loop->changed.notify_all();
    }
}

void queue_packet(t_midiloop *x, t_sysmidi_port *from, std::vector<unsigned char> bytes)
{
    t_sysmidi_port *to = sysmidi_nametoport(from->name, 1);
    if (!to) return;
    {
        std::scoped_lock guard(x->loop->lock);
        x->loop->queue.push_back({to, std::move(bytes)});
    }
    x->loop->changed.notify_all();
}

size_t message_length(unsigned char status)
{
    if (status == 0xF0) return 0;
    if (status < 0xF0) return (status & 0xF0) == 0xC0 || (status & 0xF0) == 0xD0 ? 2 : 3;
    return status == 0xF2 ? 3 : status == 0xF1 || status == 0xF3 ? 2 : 1;
}

// Single bytes become whole messages: a status byte starts one, data bytes fill it.
void assemble(t_midiloop *x, t_sysmidi_port *port, unsigned char byte)
{
    Loop *loop = x->loop;
    std::vector<unsigned char> whole;
    {
        std::scoped_lock guard(loop->lock);
        if (byte >= 0x80 && byte != 0xF7) {
            loop->sysex.assign(1, byte);
            loop->expected = message_length(byte);
        } else if (!loop->sysex.empty()) {
            loop->sysex.push_back(byte);
        }
        bool done = !loop->sysex.empty() &&
                    (loop->expected ? loop->sysex.size() >= loop->expected : byte == 0xF7);
        if (!done) return;
        whole.swap(loop->sysex);
    }
    queue_packet(x, port, std::move(whole));
}

void loop_send(t_object *driver, t_sysmidi_port *port, int32_t count, int32_t status,
               int32_t data1, int32_t data2)
{
    auto *x = reinterpret_cast<t_midiloop *>(driver);
    char line[96];
    std::snprintf(line, sizeof line, "send %s %d %d %d %d", port->name->s_name, count, status,
                  data1, data2);
    note(x, line);
    if (count == 1 && status > 247) {
        queue_packet(x, port, {static_cast<unsigned char>(status)});
        return;
    }
    if (count == 1) {
        assemble(x, port, static_cast<unsigned char>(status));
        return;
    }
    std::vector<unsigned char> bytes = {static_cast<unsigned char>(status),
                                        static_cast<unsigned char>(data1 & 0x7F),
                                        static_cast<unsigned char>(data2 & 0x7F)};
    bytes.resize(count >= 3 ? 3 : 2);
    queue_packet(x, port, std::move(bytes));
}

void make_port(t_midiloop *x, t_symbol *name, int32_t isinput, uint32_t flags)
{
    if (t_sysmidi_port *port = sysmidi_nametoport(name, isinput)) {
        port->marked = 0;
        return;
    }
    sysmidi_createport(sysmidi_uniqueid(), isinput, name, &x->header.ob, isinput, flags);
}

void *loop_new(t_symbol *, int32_t, t_atom *) noexcept
{
    auto *x = static_cast<t_midiloop *>(object_alloc(loop_class));
    if (!x) return nullptr;
    x->loop = new (std::nothrow) Loop;
    if (!x->loop) return nullptr;
    x->loop->worker = std::thread(run, x->loop);
    return x;
}

void stop(t_midiloop *x)
{
    if (!x->loop || !x->loop->worker.joinable()) return;
    {
        std::scoped_lock guard(x->loop->lock);
        x->loop->stopping = true;
        x->loop->queue.clear();
    }
    x->loop->changed.notify_all();
    x->loop->worker.join();
}

void loop_free(t_midiloop *x) noexcept
{
    stop(x);
    delete x->loop;
}

#if ZOL_LOOP_MODE != 1
void *loop_info(t_midiloop *x) noexcept
{
    x->header.name = gensym("loop");
    x->header.usable = ZOL_LOOP_MODE == 2 ? 0 : 1;
    return nullptr;
}
#endif

void *loop_setup(t_midiloop *x, t_object *) noexcept
{
    x->header.send = loop_send;
    for (const char *name : {"loop 1", "loop 2"}) {
        make_port(x, gensym(name), 1, ZOL_SYSMIDI_ENABLED | ZOL_SYSMIDI_SAVE);
        make_port(x, gensym(name), 0, ZOL_SYSMIDI_ENABLED | ZOL_SYSMIDI_SAVE);
    }
    return nullptr;
}

void *loop_createport(t_midiloop *x, t_symbol *s, int32_t ac, t_atom *av) noexcept
{
    if (ac < 1 || atom_gettype(av) != atomtype_sym) return nullptr;
    make_port(x, atom_getsym(av), s == gensym("createinport") ? 1 : 0,
              ZOL_SYSMIDI_ENABLED | ZOL_SYSMIDI_RECREATE | ZOL_SYSMIDI_SAVE);
    note(x, std::string(s->s_name) + " " + atom_getsym(av)->s_name);
    return nullptr;
}

// Agrees to delete any port whose name does not start with "keep".
void *loop_deleteport(t_midiloop *x, t_sysmidi_port *port, t_atom_long, t_atom_long *agreed) noexcept
{
    std::string name = port->name->s_name;
    if (name.rfind("keep", 0) != 0) *agreed = 1;
    note(x, "delete " + name);
    return nullptr;
}

void *loop_portenable(t_midiloop *x, t_sysmidi_port *port, t_atom_long old) noexcept
{
    note(x, std::string("portenable ") + port->name->s_name + " " + std::to_string(old) + " " +
                std::to_string(port->enabled));
    return nullptr;
}

void *loop_openports(t_midiloop *x) noexcept
{
    note(x, "openports");
    return nullptr;
}

void *loop_saveprefs(t_midiloop *, t_symbol *to, t_binbuf *b) noexcept
{
    textpreferences_addraw(b, "ssl", to, gensym("loopsetting"), static_cast<int32_t>(7));
    return nullptr;
}

void *loop_setting(t_midiloop *x, t_atom_long n) noexcept
{
    note(x, "loopsetting " + std::to_string(n));
    return nullptr;
}

void *loop_stop(t_midiloop *x) noexcept
{
    note(x, "stop");
    return nullptr;
}

// Waits until every packet sent so far is queued for the scheduler.
void *loop_flush(t_midiloop *x) noexcept
{
    std::unique_lock guard(x->loop->lock);
    x->loop->changed.wait(guard, [x] { return x->loop->queue.empty() && !x->loop->busy; });
    return nullptr;
}

// The calls recorded since the last time, one per line, into text (size bytes); forgotten.
void *loop_takelog(t_midiloop *x, char *text, t_atom_long size) noexcept
{
    std::scoped_lock guard(x->loop->lock);
    std::snprintf(text, static_cast<size_t>(size), "%s", x->loop->log.c_str());
    x->loop->log.clear();
    return nullptr;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) void ext_main(void *)
{
    t_class *c = class_new(ZOL_LOOP_CLASS, as_method(loop_new), as_method(loop_free),
                           sizeof(t_midiloop), nullptr, ZOL_ARG_GIMME, 0);
#if ZOL_LOOP_MODE != 1
    class_addmethod(c, as_method(loop_info), "mididriverinfo", ZOL_ARG_CANT, 0);
#endif
    class_addmethod(c, as_method(loop_setup), "setup", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(loop_createport), "createinport", ZOL_ARG_GIMME, 0);
    class_addmethod(c, as_method(loop_createport), "createoutport", ZOL_ARG_GIMME, 0);
    class_addmethod(c, as_method(loop_deleteport), "deleteinport", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(loop_deleteport), "deleteoutport", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(loop_portenable), "portenable", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(loop_openports), "openports", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(loop_saveprefs), "saveprefs", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(loop_setting), "loopsetting", ZOL_ARG_LONG, 0);
    class_addmethod(c, as_method(loop_stop), "stop", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(loop_flush), "flush", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(loop_takelog), "takelog", ZOL_ARG_CANT, 0);
    class_register(gensym("box"), c);
    loop_class = c;
}
