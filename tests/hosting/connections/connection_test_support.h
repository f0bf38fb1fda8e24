// SPDX-License-Identifier: GPL-3.0-or-later
/* Shared by the connection tests: a private runtime folder for the pipes' sockets, calls of the
   connections' C-call messages, a free TCP port, and a server object that records each
   connection a listener hands it and, as the test asks, answers a line, reads a block or keeps
   the connection for the test to use. */
#pragma once

#include <gtest/gtest.h>

#include <stdlib.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <type_traits>
#include <vector>

#include "hosting/connections/connections_internal.h"
#include "platform/localsocket_os.h"
#include "platform/tcpsocket_os.h"
#include "support/test_home.h"
#include "zol_atom.h"
#include "zol_sysmem.h"
#include "zol_systhread.h"

namespace connection_test {

constexpr auto hang_guard = std::chrono::seconds(20);

template <class T>
void *word(T value)
{
    if constexpr (std::is_pointer_v<T>)
        return const_cast<void *>(reinterpret_cast<const void *>(value));
    else
        return reinterpret_cast<void *>(static_cast<intptr_t>(value));
}

/* Sends a C-call message; its pointer-sized answer as an integer. */
template <class... A>
intptr_t call(void *x, const char *selector, A... arguments)
{
    return reinterpret_cast<intptr_t>(object_method(x, gensym(selector), word(arguments)...));
}

struct ObjectFree {
    void operator()(void *x) const { object_free(x); }
};
using ObjectPtr = std::unique_ptr<t_object, ObjectFree>;

inline ObjectPtr make(const char *classname)
{
    connections_initclasses();
    return ObjectPtr(static_cast<t_object *>(object_new(gensym("nobox"), gensym(classname))));
}

/* A port nobody listens on right now. */
inline int32_t free_port()
{
    int32_t listener = os_tcpsocket_listen(0);
    int32_t port = os_tcpsocket_port(listener);
    os_socket_close(listener);
    return port;
}

/* "startlistening" with an address atom and the server as an object atom. */
inline intptr_t start_listening(t_object *listener, const t_atom &address, t_object *server)
{
    t_atom av[2] = {address, {}};
    atom_setobj(av + 1, server);
    return call(listener, "startlistening", t_atom_long{2}, av);
}

struct Line {
    intptr_t result = -1;
    std::string text;
};

inline Line read_line(t_object *connection)
{
    char *line = nullptr;
    t_atom_long n = 0;
    Line got;
    got.result = call(connection, "readline", &line, &n);
    if (line) got.text.assign(line, static_cast<size_t>(n));
    sysmem_freeptr(line);
    return got;
}

inline intptr_t write_text(t_object *connection, const std::string &text)
{
    return call(connection, "write", text.data(), static_cast<t_atom_long>(text.size()));
}

enum class Mode { answer_line, read_block, keep };

struct Served {
    t_object *connection;  /* only kept in Mode::keep; freed by the test */
    t_systhread thread;
    Line line;             /* answer_line */
    intptr_t count;        /* read_block: the answer of "read" */
    std::string block;     /* read_block */
};

/* What a test server saw. Handlers run on the listener's threads. */
class ServerRecord {
public:
    Mode mode = Mode::answer_line;
    bool hold = false;  /* answer_line: wait for release() before answering */

    void add(Served served)
    {
        std::scoped_lock lock(guard);
        all.push_back(std::move(served));
        changed.notify_all();
    }
    /* Waits (hang guard only) until count connections were served; false if that never came. */
    bool wait_for(size_t count)
    {
        std::unique_lock lock(guard);
        return changed.wait_for(lock, hang_guard, [&] { return all.size() >= count; });
    }
    void wait_released()
    {
        std::unique_lock lock(guard);
        changed.wait_for(lock, hang_guard, [&] { return !hold; });
    }
    void release()
    {
        std::scoped_lock lock(guard);
        hold = false;
        changed.notify_all();
    }
    std::vector<Served> served()
    {
        std::scoped_lock lock(guard);
        return all;
    }
    /* Each handler's last step, so a test can wait until none of them still runs. */
    void finished()
    {
        std::scoped_lock lock(guard);
        ++ended;
        changed.notify_all();
    }
    bool wait_finished()
    {
        std::unique_lock lock(guard);
        return changed.wait_for(lock, hang_guard, [&] { return ended >= started; });
    }
    void begin()
    {
        std::scoped_lock lock(guard);
        ++started;
    }

private:
    std::mutex guard;
    std::condition_variable changed;
    std::vector<Served> all;
    size_t started = 0, ended = 0;
};

struct TestServer {
    t_object ob;
    ServerRecord *record; /* owned by the test */
};

inline void *server_handleconnection(TestServer *x, t_object *connection) noexcept
{
    ServerRecord &record = *x->record;
    record.begin();
    Served served{nullptr, systhread_self(), {}, 0, {}};
    switch (record.mode) {
    case Mode::keep:
        served.connection = connection;
        record.add(served);
        record.finished();
        return nullptr;
    case Mode::read_block: {
        char block[10] = {};
        served.count = call(connection, "read", block, t_atom_long{10});
        if (served.count > 0) served.block.assign(block, static_cast<size_t>(served.count));
        record.add(served);
        break;
    }
    case Mode::answer_line:
        served.line = read_line(connection);
        record.add(served);
        record.wait_released();
        if (served.line.result == 0) {
            write_text(connection, "got " + served.line.text + "\r\n");
            call(connection, "waitforclientdisconnect");
        }
        break;
    }
    object_free(connection);
    record.finished();
    return nullptr;
}

/* A server object for record; freed by the caller. */
inline ObjectPtr make_server(ServerRecord &record)
{
    static t_class *server_class = [] {
        t_class *c = class_new("connectiontestserver", nullptr, nullptr, sizeof(TestServer),
                               nullptr, ZOL_ARG_NOTHING);
        class_addmethod(c, reinterpret_cast<method>(reinterpret_cast<void (*)(void)>(
                               server_handleconnection)),
                        "handleconnection", ZOL_ARG_CANT, 0);
        class_register(gensym("nobox"), c);
        return c;
    }();
    auto *x = static_cast<TestServer *>(object_alloc(server_class));
    x->record = &record;
    return ObjectPtr(&x->ob);
}

/* Lines ending in CR LF and in LF alone, one holding a NUL, and a last one cut off by the
   sender's close: what a transport's "readline" must give back. */
inline const std::string sample_lines("one\r\ntwo\nthr\0ee\r\nlast", 21);

inline void expect_sample_lines(t_object *peer)
{
    struct Case {
        intptr_t result;
        std::string text;
    };
    const Case cases[] = {{0, "one"}, {0, "two"}, {0, std::string("thr\0ee", 6)}, {-1, "last"}};
    for (const Case &c : cases) {
        Line got = read_line(peer);
        EXPECT_EQ(c.result, got.result);
        EXPECT_EQ(c.text, got.text);
    }
}

}  // namespace connection_test
