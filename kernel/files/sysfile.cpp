// SPDX-License-Identifier: GPL-3.0-or-later
/* Open-file records of disk files: byte reads and writes, positions and ends, the whole-file
   read into a handle and the text write with line-break conversion. The record is a zeroed
   kernel block that keeps the system descriptor; later kinds (memory files, ranges) add their
   fields after it. Every failure is also kept as the thread's last file error, which the
   messages of the file readers print. */
#include "kernel/files/sysfile_internal.h"

#include <cerrno>
#include <cstring>
#include <limits>

#include "platform/sysfile_os.h"

struct sysfile {
    t_ptr_int handle;   /* the system descriptor */
    uint32_t flags;     /* kind and close behaviour; 0 for a plain disk file */
    int64_t base;       /* start of a range; 0 for a plain disk file */
    int64_t size;       /* length of a range or memory file; unused for a disk file */
    int64_t position;   /* position of a memory file; a disk file's is the system's */
    t_handle memory;    /* a memory file's bytes; null for disk files */
    t_object *owner;    /* told "fclose" when the file closes; null for none */
};

namespace {

thread_local int32_t last_error = 0;

/* Keeps a failure as the last file error and gives it back. */
t_zol_err failed(int32_t code)
{
    if (code) last_error = code;
    return code;
}

int32_t descriptor(const t_sysfile *f)
{
    return static_cast<int32_t>(f->handle);
}

const char *break_text(int32_t flags)
{
    if (flags & ZOL_TEXT_BREAK_NATIVE) return "\r\n";
    if (flags & ZOL_TEXT_BREAK_CR) return "\r";
    if (flags & ZOL_TEXT_BREAK_CRLF) return "\r\n";
    if (flags & ZOL_TEXT_BREAK_LF) return "\n";
    return "\r\n";
}

/* Writes bytes, converting every CR, LF or CR LF to the break, through a 4096-byte buffer. */
t_zol_err write_with_breaks(t_sysfile *f, const char *text, t_ptr_size length, int32_t flags)
{
    const char *line_break = break_text(flags);
    const size_t break_length = std::strlen(line_break);
    char buffer[4096 + 2];
    size_t held = 0;
    auto flush = [&]() -> t_zol_err {
        t_ptr_size count = held;
        held = 0;
        return count ? sysfile_write(f, &count, buffer) : 0;
    };
    for (t_ptr_size i = 0; i < length; i++) {
        char c = text[i];
        if (c == '\r' || c == '\n') {
            if (c == '\r' && i + 1 < length && text[i + 1] == '\n') i++;
            std::memcpy(buffer + held, line_break, break_length);
            held += break_length;
        } else {
            buffer[held++] = c;
        }
        if (held >= 4096) {
            if (t_zol_err result = flush()) return result;
        }
    }
    return flush();
}

}  // namespace

t_sysfile *sysfile_fromdescriptor(int32_t descriptor) noexcept
{
    auto *f = reinterpret_cast<t_sysfile *>(sysmem_newptrclear(sizeof(t_sysfile)));
    if (!f) {
        os_sysfile_close(descriptor);
        last_error = ENOMEM;
        return nullptr;
    }
    f->handle = descriptor;
    return f;
}

t_zol_err sysfile_sync(t_sysfile *f) noexcept
{
    if (!f) return ZOL_ERR_GENERIC;
    return failed(os_sysfile_sync(descriptor(f)));
}

int32_t sysfile_lasterror(void) noexcept
{
    return last_error;
}

void sysfile_setlasterror(int32_t code) noexcept
{
    last_error = code;
}

t_zol_err sysfile_close(t_sysfile *f) noexcept
{
    if (!f) return ZOL_ERR_GENERIC;
    t_zol_err result = failed(os_sysfile_close(descriptor(f)));
    sysmem_freeptr(f);
    return result;
}

t_zol_err sysfile_read(t_sysfile *f, t_ptr_size *count, void *buffer) noexcept
{
    if (!f || !count || (*count && !buffer)) return failed(ZOL_ERR_GENERIC);
    size_t got = 0;
    t_zol_err result = failed(os_sysfile_read(descriptor(f), buffer, *count, &got));
    *count = got;
    return result;
}

t_zol_err sysfile_write(t_sysfile *f, t_ptr_size *count, const void *bytes) noexcept
{
    if (!f || !count || (*count && !bytes)) return failed(ZOL_ERR_GENERIC);
    size_t done = 0;
    t_zol_err result = failed(os_sysfile_write(descriptor(f), bytes, *count, &done));
    *count = done;
    return result;
}

t_zol_err sysfile_getpos(t_sysfile *f, t_ptr_size *position) noexcept
{
    if (!f || !position) return failed(ZOL_ERR_GENERIC);
    int64_t at = 0;
    t_zol_err result = failed(os_sysfile_seek(descriptor(f), 0, 1, &at));
    if (!result) *position = static_cast<t_ptr_size>(at);
    return result;
}

t_zol_err sysfile_setpos(t_sysfile *f, int32_t mode, t_atom_long offset) noexcept
{
    if (!f) return failed(ZOL_ERR_GENERIC);
    if (mode == 0) return ZOL_ERR_NONE;
    int32_t whence = mode == ZOL_SYSFILE_FROMEND ? 2 : mode == ZOL_SYSFILE_FROMMARK ? 1 : 0;
    return failed(os_sysfile_seek(descriptor(f), offset, whence, nullptr));
}

t_zol_err sysfile_geteof(t_sysfile *f, t_ptr_size *size) noexcept
{
    if (!size) return failed(ZOL_ERR_GENERIC);
    *size = 0;
    if (!f) return failed(ZOL_ERR_GENERIC);
    int64_t bytes = 0;
    t_zol_err result = failed(os_sysfile_size(descriptor(f), &bytes));
    if (!result) *size = static_cast<t_ptr_size>(bytes);
    return result;
}

t_zol_err sysfile_seteof(t_sysfile *f, t_ptr_size size) noexcept
{
    if (!f || size > static_cast<t_ptr_size>(std::numeric_limits<int64_t>::max()))
        return failed(ZOL_ERR_GENERIC);
    return failed(os_sysfile_truncate(descriptor(f), static_cast<int64_t>(size)));
}

t_zol_err sysfile_readtohandle(t_sysfile *f, t_handle *out) noexcept
{
    if (!f || !out) return failed(ZOL_ERR_GENERIC);
    *out = nullptr;
    t_ptr_size size = 0;
    t_ptr_size position = 0;
    if (t_zol_err result = sysfile_geteof(f, &size)) return result;
    if (t_zol_err result = sysfile_getpos(f, &position)) return result;
    t_ptr_size amount = size > position ? size - position : 0;
    t_handle h = sysmem_newhandle(amount);
    if (!h) return failed(ENOMEM);
    int32_t locked = sysmem_lockhandle(h, 1);
    t_ptr_size count = amount;
    t_zol_err result = amount ? sysfile_read(f, &count, *h) : 0;
    sysmem_lockhandle(h, locked);
    if (result) {
        sysmem_freehandle(h);
        return result;
    }
    if (count < amount) sysmem_resizehandle(h, count);  // the file shrank meanwhile
    *out = h;
    return ZOL_ERR_NONE;
}

t_zol_err sysfile_writetextfile(t_sysfile *f, t_handle text, int32_t flags) noexcept
{
    if (!f || !text) return ZOL_ERR_NONE;
    int32_t locked = sysmem_lockhandle(text, 1);
    t_ptr_size length = sysmem_handlesize(text);
    if (length && (*text)[length - 1] == '\0') length--;
    t_zol_err result = 0;
    if (flags == 0) {
        t_ptr_size count = length;
        result = length ? sysfile_write(f, &count, *text) : 0;
    } else {
        result = write_with_breaks(f, *text, length, flags);
    }
    if (!result) {
        t_ptr_size end = 0;
        result = sysfile_getpos(f, &end);
        if (!result) result = sysfile_seteof(f, end);
    }
    sysmem_lockhandle(text, locked);
    return result;
}
