// SPDX-License-Identifier: GPL-3.0-or-later
/* The remote-object wire format: one text line "remote [flags F ][content-length N ]message
   <selector>[ <arguments>\0]\r\n", then N content bytes and a line end. The same encoder and
   decoder serve both transports and both directions, through the connection's "write",
   "readline" and "read" messages. Argument text is built with atom_gettext and read back with
   atom_setparse, never used as a format. Sizes from the peer are checked before anything is
   allocated. Any thread; on the main thread the read is handed to the client's wait. */
#include "hosting/remote/zolremote_internal.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "hosting/remote/zolremote_client_internal.h"
#include "zol_sysmem.h"
#include "zol_systhread.h"

namespace {

constexpr size_t header_size = 2048;                           // header text and its NUL
constexpr size_t max_selector = header_size - 1;
constexpr t_atom_long max_line = t_atom_long{64} * 1024 * 1024;  // what a peer's reader takes

std::atomic<int32_t> read_count{0};  // relaxed: numbers the trace lines only

t_atom_long write_bytes(t_object *connection, const char *bytes, t_atom_long n)
{
    return reinterpret_cast<intptr_t>(object_method(connection, gensym("write"),
                                                    const_cast<char *>(bytes),
                                                    reinterpret_cast<void *>(intptr_t{n})));
}

/* The header up to the selector, or false when it does not fit the header buffer. */
bool compose_header(char *header, t_symbol *s, int32_t flags, t_atom_long content_length,
                    const char *content)
{
    int used = std::snprintf(header, header_size, "remote ");
    if (flags != 0) {
        used += std::snprintf(header + used, header_size - used, "flags %ld ",
                              static_cast<long>(flags));
    }
    if (content_length > 0 && content) {
        used += std::snprintf(header + used, header_size - used, "content-length %ld ",
                              static_cast<long>(content_length));
    }
    size_t name_length = std::strlen(s->s_name);
    if (static_cast<size_t>(used) + 8 + name_length + 1 > header_size - 1) return false;
    std::snprintf(header + used, header_size - used, "message %s", s->s_name);
    return true;
}

t_zol_err send_parts(t_object *connection, const char *header, const char *text,
                     t_atom_long text_size, t_atom_long content_length, const char *content)
{
    auto header_length = static_cast<t_atom_long>(std::strlen(header));
    if (write_bytes(connection, header, header_length) != header_length) return ZOL_ERR_GENERIC;
    if (text && write_bytes(connection, text, text_size) != text_size) return ZOL_ERR_GENERIC;
    if (write_bytes(connection, "\r\n", 2) != 2) return ZOL_ERR_GENERIC;
    if (content_length > 0 && content) {
        if (write_bytes(connection, content, content_length) != content_length) {
            return ZOL_ERR_GENERIC;
        }
        if (write_bytes(connection, "\r\n", 2) != 2) return ZOL_ERR_GENERIC;
    }
    return ZOL_ERR_NONE;
}

/* The next non-empty line, copied so that it ends with a NUL whatever the transport left. */
t_zol_err read_line(t_object *connection, std::string &out)
{
    for (;;) {
        char *line = nullptr;
        t_atom_long length = 0;
        auto err = static_cast<t_zol_err>(reinterpret_cast<intptr_t>(
            object_method(connection, gensym("readline"), &line, &length)));
        if (err == ZOL_ERR_NONE && line && length > 0) {
            try {
                out.assign(line, static_cast<size_t>(length));
            } catch (const std::bad_alloc &) {
                err = ZOL_ERR_OUT_OF_MEMORY;
            }
        }
        if (line) sysmem_freeptr(line);
        if (err != ZOL_ERR_NONE) return err;
        if (length > 0) return ZOL_ERR_NONE;
    }
}

/* Reads a declared content block of n bytes; -1 for a size out of bounds (nothing is read)
   or a short read. The block gets a NUL past its end for readers that take it as text. */
t_zol_err read_content(t_object *connection, t_atom_long n, char **out)
{
    if (n < 0 || n > ZOLREMOTE_MAX_CONTENT) return ZOL_ERR_GENERIC;
    char *block = sysmem_newptr(static_cast<t_ptr_size>(n) + 1);
    if (!block) return ZOL_ERR_OUT_OF_MEMORY;
    auto got = reinterpret_cast<intptr_t>(
        object_method(connection, gensym("read"), block, reinterpret_cast<void *>(intptr_t{n})));
    if (got != n) {
        sysmem_freeptr(block);
        return ZOL_ERR_GENERIC;
    }
    block[n] = '\0';
    *out = block;
    return ZOL_ERR_NONE;
}

struct Parsed {
    t_zol_err err = ZOL_ERR_NONE;
    int32_t flags = 0;
    t_atom_long content_length = 0;
    const char *selector = nullptr;  // into the line; ends at a blank or the end
    size_t selector_length = 0;
    const char *arguments = nullptr; // into the line; ends at its first NUL
};

Parsed parse_line(const char *line)
{
    Parsed parsed;
    const char *at = std::strstr(line, "remote ");
    if (!at) {
        parsed.err = ZOL_ERR_GENERIC;
        return parsed;
    }
    at += 7;
    if (std::strncmp(at, "flags ", 6) == 0) {
        parsed.flags = static_cast<int32_t>(std::strtol(at + 6, nullptr, 10));
        const char *blank = std::strchr(at + 6, ' ');
        if (!blank) {
            parsed.err = ZOL_ERR_GENERIC;
            return parsed;
        }
        at = blank + 1;
    }
    if (std::strncmp(at, "content-length ", 15) == 0) {
        at += 15;
        errno = 0;
        long long n = std::strtoll(at, nullptr, 10);
        // An out-of-range number is refused by the content reader, never cut into range.
        parsed.content_length = errno == ERANGE ? -1 : static_cast<t_atom_long>(n);
    }
    const char *message = std::strstr(at, "message ");
    if (!message) {
        parsed.err = ZOL_ERR_GENERIC;
        return parsed;
    }
    parsed.selector = message + 8;
    const char *blank = std::strchr(parsed.selector, ' ');
    parsed.selector_length = blank ? static_cast<size_t>(blank - parsed.selector)
                                   : std::strlen(parsed.selector);
    if (blank) parsed.arguments = blank + 1;
    return parsed;
}

t_zol_err read_and_parse(t_object *connection, t_symbol **s, t_atom_long *ac, t_atom **av,
                         int32_t *flags, t_atom_long *content_length, char **content)
{
    std::string line;
    t_zol_err err = read_line(connection, line);
    if (err != ZOL_ERR_NONE) return err;
    Parsed parsed = parse_line(line.c_str());
    if (parsed.selector) {
        std::string name(parsed.selector, std::min(parsed.selector_length, max_selector));
        *s = gensym(name.c_str());
        if (flags) *flags = parsed.flags;
        if (ac && av && parsed.arguments && *parsed.arguments) {
            int32_t count = 0;
            t_atom *atoms = nullptr;
            if (atom_setparse(&count, &atoms, parsed.arguments) == ZOL_ERR_NONE) {
                *ac = count;
                *av = atoms;
            } else if (atoms) {
                sysmem_freeptr(atoms);
            }
        }
    }
    if (parsed.content_length != 0) {
        char *block = nullptr;
        t_zol_err content_err = read_content(connection, parsed.content_length, &block);
        if (content_err != ZOL_ERR_NONE) return content_err;
        if (content && content_length) {
            *content = block;
            *content_length = parsed.content_length;
        } else {
            sysmem_freeptr(block);
        }
    }
    return parsed.err;
}

void clear_outputs(t_symbol **s, t_atom_long *ac, t_atom **av, int32_t *flags,
                   t_atom_long *content_length, char **content)
{
    *s = nullptr;
    if (ac) *ac = 0;
    if (av) *av = nullptr;
    if (flags) *flags = 0;
    if (content_length) *content_length = 0;
    if (content) *content = nullptr;
}

/* A failed read hands back nothing: what was allocated for it goes. */
void drop_outputs(t_symbol **s, t_atom_long *ac, t_atom **av, int32_t *flags,
                  t_atom_long *content_length, char **content)
{
    if (av && *av) sysmem_freeptr(*av);
    if (content && *content) sysmem_freeptr(*content);
    clear_outputs(s, ac, av, flags, content_length, content);
}

}  // namespace

t_zol_err zolremote_sendmessage(t_object *connection, t_symbol *s, t_atom_long ac,
                                const t_atom *av, int32_t flags, t_atom_long content_length,
                                const char *content) noexcept
{
    if (!connection || !s || ac < 0 || (ac > 0 && !av)) return ZOL_ERR_GENERIC;
    if (content && content_length > ZOLREMOTE_MAX_CONTENT) return ZOL_ERR_GENERIC;
    char header[header_size];
    if (!compose_header(header, s, flags, content_length, content)) return ZOL_ERR_GENERIC;
    char *text = nullptr;
    t_atom_long text_size = 0;
    if (ac > 0) {
        if (atom_gettext(static_cast<int32_t>(ac), av, &text_size, &text, 4) != ZOL_ERR_NONE ||
            text_size <= 0) {
            if (text) sysmem_freeptr(text);
            text = nullptr;
            text_size = 0;
        }
    }
    if (text && text_size + static_cast<t_atom_long>(header_size) > max_line) {
        sysmem_freeptr(text);  // a peer would refuse the line
        return ZOL_ERR_GENERIC;
    }
    if (text) std::strcat(header, " ");  // room is kept by compose_header
    zolremote_trace("zolremote_sendmessage: (%s thread) [%s%s]\n",
                    systhread_ismainthread() ? "main" : "secondary", header, text ? text : "");
    t_zol_err err = send_parts(connection, header, text, text_size, content_length, content);
    if (text) sysmem_freeptr(text);
    zolremote_trace("zolremote_sendmessage: out err=%d\n", static_cast<int>(err));
    return err;
}

t_zol_err zolremote_readdirect(t_object *connection, t_symbol **s, t_atom_long *ac, t_atom **av,
                               int32_t *flags, t_atom_long *content_length,
                               char **content) noexcept
{
    if (!connection || !s) return ZOL_ERR_GENERIC;
    clear_outputs(s, ac, av, flags, content_length, content);
    t_zol_err err = read_and_parse(connection, s, ac, av, flags, content_length, content);
    if (err != ZOL_ERR_NONE) drop_outputs(s, ac, av, flags, content_length, content);
    return err;
}

t_zol_err zolremote_readmessage(t_object *connection, t_symbol **s, t_atom_long *ac, t_atom **av,
                                int32_t *flags, t_atom_long *content_length,
                                char **content) noexcept
{
    if (!connection || !s) return ZOL_ERR_GENERIC;
    clear_outputs(s, ac, av, flags, content_length, content);
    int32_t n = read_count.fetch_add(1, std::memory_order_relaxed) + 1;
    t_zol_err err;
    if (systhread_ismainthread()) {
        zolremote_trace("zolremote_readmessage in(%d): called on main thread\n", n);
        err = zolremote_readwhileserving(connection, s, ac, av, flags, content_length, content);
    } else {
        zolremote_trace("zolremote_readmessage in(%d): called on secondary thread\n", n);
        err = zolremote_readdirect(connection, s, ac, av, flags, content_length, content);
    }
    zolremote_trace("zolremote_readmessage out(%d): err=%d s=%s argc=%d flags=%d "
                    "contentlength=%d\n",
                    n, static_cast<int>(err), *s ? (*s)->s_name : "(null)",
                    ac ? static_cast<int>(*ac) : 0, flags ? static_cast<int>(*flags) : 0,
                    content_length ? static_cast<int>(*content_length) : 0);
    return err;
}
