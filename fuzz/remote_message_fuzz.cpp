// SPDX-License-Identifier: GPL-3.0-or-later
/* Fuzzes the remote-object protocol reader on what a peer may send: header lines of any form,
   flags and content lengths that are negative, huge or out of range, argument text, and
   content blocks that end early. The input is the whole byte stream of one connection, read
   message by message until the reader refuses or the bytes run out. */
#include <cstdint>
#include <cstring>

#include "fuzz/support/fuzz_start.h"
#include "hosting/connections/connection_readline.h"
#include "hosting/remote/zolremote_client_internal.h"
#include "hosting/remote/zolremote_internal.h"
#include "kernel/object/classes/method_cast.h"
#include "zol_sysmem.h"

namespace {

// Lines this long are enough to reach every path; the real limit only costs memory here.
constexpr t_atom_long max_line = 64 * 1024;

// A connection over bytes in memory, with the two reads the protocol reader uses.
struct MemoryConnection {
    t_object ob;
    const uint8_t *data;
    size_t size;
    size_t at;
};

int memory_readbyte(void *source, char *byte) noexcept
{
    auto *x = static_cast<MemoryConnection *>(source);
    if (x->at >= x->size) return -1;
    *byte = static_cast<char>(x->data[x->at++]);
    return 1;
}

t_atom_long memory_readline(MemoryConnection *x, char **line, t_atom_long *n) noexcept
{
    return connection_readline(memory_readbyte, x, 0, max_line, line, n);
}

t_atom_long memory_read(MemoryConnection *x, char *buffer, t_atom_long n) noexcept
{
    if (n < 0 || static_cast<size_t>(n) > x->size - x->at) return -1;
    std::memcpy(buffer, x->data + x->at, static_cast<size_t>(n));
    x->at += static_cast<size_t>(n);
    return n;
}

t_class *memory_class()
{
    static t_class *c = [] {
        t_class *made = class_new("fuzz_memoryconnection", nullptr, nullptr,
                                  sizeof(MemoryConnection), nullptr, ZOL_ARG_NOTHING);
        class_addcodemethod(made, as_method(answer_word<memory_readline, MemoryConnection *,
                                                        char **, t_atom_long *>),
                            "readline");
        class_addcodemethod(made, as_method(answer_word<memory_read, MemoryConnection *, char *,
                                                        t_atom_long>),
                            "read");
        class_register(gensym("nobox"), made);
        return made;
    }();
    return c;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz_start_kernel();
    auto *x = static_cast<MemoryConnection *>(object_alloc(memory_class()));
    if (!x) return 0;
    x->data = data;
    x->size = size;
    x->at = 0;
    for (;;) {
        t_symbol *s = nullptr;
        t_atom_long ac = 0;
        t_atom *av = nullptr;
        int32_t flags = 0;
        t_atom_long content_length = 0;
        char *content = nullptr;
        t_zol_err err = zolremote_readdirect(&x->ob, &s, &ac, &av, &flags, &content_length,
                                             &content);
        if (err == ZOL_ERR_NONE) {
            if (!s || ac < 0 || (ac > 0 && !av)) __builtin_trap();
            if (content_length < 0 || content_length > ZOLREMOTE_MAX_CONTENT) __builtin_trap();
            if (content && content[content_length] != '\0') __builtin_trap();
        } else if (av || content) {
            __builtin_trap();  // a refused message hands nothing back
        }
        if (av) sysmem_freeptr(av);
        if (content) sysmem_freeptr(content);
        if (err != ZOL_ERR_NONE || x->at >= x->size) break;
    }
    object_free(x);
    return 0;
}
