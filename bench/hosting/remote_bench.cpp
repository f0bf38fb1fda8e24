// SPDX-License-Identifier: GPL-3.0-or-later
/* Remote-object speed: 100,000 messages of ten atoms encode and decode in under 500 ms, and
   1,000 request/reply round trips to this process's own server on the loopback address take
   under 2 s (each opens a connection, as every proxy call does). */
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "bench/support/bench_target.h"
#include "hosting/remote/zolremote_client_internal.h"
#include "hosting/remote/zolremote_internal.h"
#include "hosting/remote/zolserver_internal.h"
#include "kernel/object/classes/method_cast.h"
#include "platform/localsocket_os.h"
#include "platform/tcpsocket_os.h"
#include "zol_remote.h"
#include "zol_sysmem.h"

namespace {

/* A connection that writes to and reads from memory: the protocol's cost without a socket. */
struct MemoryConnection {
    // The object header comes first, so a pointer to the struct is also a pointer to its object.
    t_object ob;
    // A pointer to the benchmark's own string, not a string member: object_alloc runs no C++
    // constructor. The string must outlive the connection.
    std::string *bytes;
    // Position of the next read. Writes append at the end and leave it alone.
    size_t at;
};

// The number of bytes written is returned in the pointer itself, as memory_read also does.
void *memory_write(MemoryConnection *x, const char *bytes, t_atom_long n) noexcept
{
    x->bytes->append(bytes, static_cast<size_t>(n));
    return reinterpret_cast<void *>(static_cast<intptr_t>(n));
}

// Gives what is left when fewer than n bytes remain, and 0 at the end: with 10 bytes held and at =
// 7, a request for 8 returns 3. The subtraction relies on at never passing the size.
void *memory_read(MemoryConnection *x, char *buffer, t_atom_long n) noexcept
{
    const size_t take = std::min(static_cast<size_t>(n), x->bytes->size() - x->at);
    std::memcpy(buffer, x->bytes->data() + x->at, take);
    x->at += take;
    return reinterpret_cast<void *>(static_cast<intptr_t>(take));
}

// Returns null on success and -1 when no newline is left, in which case the position does not
// move. The line is a new zero-ended block that the caller must free. For "abc\r\n" at position 0
// the newline is at 4, the length drops to 3 and the next read starts at 5.
void *memory_readline(MemoryConnection *x, char **line, t_atom_long *n) noexcept
{
    const size_t end = x->bytes->find('\n', x->at);
    if (end == std::string::npos) return reinterpret_cast<void *>(intptr_t{-1});
    size_t length = end - x->at;
    // The length test keeps an empty line from looking at the byte before it, which belongs to the
    // previous line.
    if (length > 0 && (*x->bytes)[end - 1] == '\r') --length;
    *line = sysmem_newptr(length + 1);
    std::memcpy(*line, x->bytes->data() + x->at, length);
    (*line)[length] = '\0';
    *n = static_cast<t_atom_long>(length);
    x->at = end + 1;
    return nullptr;
}

// The static makes the class once, on first use. It is not registered under a name, so objects are
// allocated from the returned pointer.
t_class *memory_class()
{
    static t_class *c = [] {
        t_class *made = class_new("remotebench_memory", nullptr, nullptr,
                                  sizeof(MemoryConnection), nullptr, 0);
        // These methods take raw C arguments, not atoms, so they are added as untyped.
        class_addmethod(made, as_method(memory_write), "write", ZOL_ARG_CANT, 0);
        class_addmethod(made, as_method(memory_read), "read", ZOL_ARG_CANT, 0);
        class_addmethod(made, as_method(memory_readline), "readline", ZOL_ARG_CANT, 0);
        return made;
    }();
    return c;
}

void BM_EncodeDecodeHundredThousandMessages(benchmark::State &state)
{
    t_atom atoms[10];
    // Gives four integers (0, 3, 6, 9), three floats (1, 4, 7) and three symbols (2, 5, 8). Symbol
    // 5 has a space in it, which the encoding must keep within one atom.
    for (int i = 0; i < 10; ++i) {
        if (i % 3 == 0) atom_setlong(atoms + i, 1000 + i);
        else if (i % 3 == 1) atom_setfloat(atoms + i, 0.25 * i);
        else atom_setsym(atoms + i, gensym(i == 5 ? "two words" : "gain"));
    }
    std::string bytes;
    auto *connection = static_cast<MemoryConnection *>(object_alloc(memory_class()));
    connection->bytes = &bytes;
    t_symbol *selector = gensym("object_method_typed");
    for (auto _ : state) {
        // The text and the read position are reset together: a position left beyond the emptied
        // string would make the remaining size in memory_read wrap round. Clearing a string
        // normally keeps its storage, so later rounds need not grow it again.
        bytes.clear();
        connection->at = 0;
        for (int i = 0; i < 100000; ++i)
            zolremote_sendmessage(&connection->ob, selector, 10, atoms, 0, 0, nullptr);
        for (int i = 0; i < 100000; ++i) {
            t_symbol *s = nullptr;
            t_atom_long ac = 0;
            t_atom *av = nullptr;
            if (zolremote_readdirect(&connection->ob, &s, &ac, &av, nullptr, nullptr, nullptr) !=
                    ZOL_ERR_NONE ||
                ac != 10) {
                // The break leaves only the inner loop; the error just set makes the benchmark
                // library end the outer one.
                state.SkipWithError("a message did not read back");
                break;
            }
            sysmem_freeptr(av);
        }
    }
    object_free(connection);
}
ZOL_BENCH_TARGET(BM_EncodeDecodeHundredThousandMessages, "< 500 ms");
BENCHMARK(BM_EncodeDecodeHundredThousandMessages)->Unit(benchmark::kMillisecond);

struct Adder {
    t_object ob;
};

// Missing arguments count as 0, so a single 40 gives 40. The result goes back through rv, and the
// returned code only says that the call worked.
t_zol_err adder_sum(Adder *, t_symbol *, int32_t ac, t_atom *av, t_atom *rv) noexcept
{
    atom_setlong(rv, (ac > 0 ? atom_getlong(av) : 0) + (ac > 1 ? atom_getlong(av + 1) : 0));
    return ZOL_ERR_NONE;
}

t_class *adder_class()
{
    static t_class *c = [] {
        t_class *made =
            class_new("remotebench_adder", nullptr, nullptr, sizeof(Adder), nullptr, 0);
        class_addmethod(made, as_method(adder_sum), "sum", ZOL_ARG_GIMMEBACK, 0);
        class_register(gensym("nobox"), made);
        return made;
    }();
    return c;
}

void BM_ThousandRoundTrips(benchmark::State &state)
{
    adder_class();
    // Listening on port 0 makes the system choose a free port. The probe is closed once its number
    // is known, because the server has to listen on that same port.
    const int32_t probe = os_tcpsocket_listen(0);
    const int32_t port = os_tcpsocket_port(probe);
    os_socket_close(probe);
    t_object *server = zolserver_new();
    t_atom where;
    atom_setlong(&where, port);
    if (zolserver_start(server, 1, &where) != ZOL_ERR_NONE) {
        state.SkipWithError("the server could not listen");
        object_free(server);
        return;
    }
    auto *adder = static_cast<t_object *>(object_alloc(adder_class()));
    // Ties the name to the object, so that the proxy asked for by this name reaches the adder.
    gensym("remotebench_adder_1")->s_thing = adder;
    const std::string url = "zolremote://127.0.0.1:" + std::to_string(port);
    t_remoteobject *proxy =
        remote_object_get(url.c_str(), gensym("remotebench_adder_1"), 0, nullptr);
    t_atom args[2];
    atom_setlong(args, 40);
    atom_setlong(args + 1, 2);
    for (auto _ : state) {
        for (int i = 0; proxy && i < 1000; ++i) {
            t_atom rv;
            // Each reply is checked against 40 + 2 = 42, so a call that returns without the right
            // sum is not counted as a round trip.
            if (remote_object_method_typed(proxy, gensym("sum"), 2, args, &rv, 0, nullptr) !=
                    ZOL_ERR_NONE ||
                atom_getlong(&rv) != 42) {
                state.SkipWithError("a call failed");
                break;
            }
        }
    }
    if (!proxy) state.SkipWithError("no proxy");
    object_free(proxy);  // forgets the id; the adder stays ours
    // The symbol outlives the benchmark, so its pointer is cleared before the adder it refers to
    // is freed. The server goes last, after the proxy that talks to it.
    gensym("remotebench_adder_1")->s_thing = nullptr;
    object_free(adder);
    object_free(server);
}
ZOL_BENCH_TARGET(BM_ThousandRoundTrips, "< 2 s");
BENCHMARK(BM_ThousandRoundTrips)->Unit(benchmark::kMillisecond);

}  // namespace
