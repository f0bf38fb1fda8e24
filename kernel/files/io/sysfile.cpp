// SPDX-License-Identifier: GPL-3.0-or-later
/* Open-file records: disk files, ranges of disk files, files held in a memory handle or in a
   caller's block, and ranges of those. Every call hides the kind: positions of memory files and
   ranges are kept relative to their base and clamped to their size, so no read or write ever
   leaves the memory or range it was given. A pointer-backed file keeps the caller's pointer in
   a one-pointer holder block that reads like a handle, and closing it frees only the holder.
   Every failure is also kept as the thread's last file error, which the messages of the file
   readers print. */
#include "kernel/files/io/sysfile_internal.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <string>

#include "platform/sysfile_os.h"
#include "zol_charset.h"

struct sysfile {
    t_ptr_int handle;   /* the system descriptor; used only when memory is null */
    uint32_t flags;     /* ZOL_SYSFILE_ kind and close behaviour; 0 for a plain disk file */
    int64_t base;       /* start of a range: offset in the disk file or in the memory */
    int64_t size;       /* length of a range or memory file; unused for a plain disk file */
    int64_t position;   /* memory files, relative to base; a disk file's is the system's */
    t_handle memory;    /* the memory, or the holder of a caller's pointer; null for disk */
    t_object *owner;    /* told "fclose" when the file closes; null for none */
};

namespace {

enum { READ_PAST_END = -39, CHUNK = 4096 };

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

bool in_memory(const t_sysfile *f)
{
    return f->memory != nullptr;
}

bool disk_range(const t_sysfile *f)
{
    return !f->memory && (f->flags & ZOL_SYSFILE_RANGE);
}

char *memory_data(const t_sysfile *f)
{
    return *f->memory + f->base;
}

/* Room the memory itself has for the file: a handle's size, a caller's block its length. */
int64_t memory_room(const t_sysfile *f)
{
    if (f->flags & ZOL_SYSFILE_HANDLE)
        return static_cast<int64_t>(sysmem_handlesize(f->memory)) - f->base;
    return f->size;
}

const char *sysfile_break_text(int32_t flags)
{
    if (flags & ZOL_TEXT_BREAK_NATIVE) return "\r\n";
    if (flags & ZOL_TEXT_BREAK_CR) return "\r";
    if (flags & ZOL_TEXT_BREAK_CRLF) return "\r\n";
    if (flags & ZOL_TEXT_BREAK_LF) return "\n";
    return "\r\n";
}

bool has_break(int32_t flags)
{
    return flags & (ZOL_TEXT_BREAK_NATIVE | ZOL_TEXT_BREAK_CR | ZOL_TEXT_BREAK_CRLF |
                    ZOL_TEXT_BREAK_LF);
}

t_sysfile *new_record(uint32_t flags)
{
    auto *f = reinterpret_cast<t_sysfile *>(sysmem_newptrclear(sizeof(t_sysfile)));
    if (f) f->flags = flags;
    return f;
}

/* Writes bytes, converting every CR, LF or CR LF to the break, through a 4096-byte buffer. */
t_zol_err write_with_breaks(t_sysfile *f, const char *text, t_ptr_size length, int32_t flags)
{
    const char *line_break = sysfile_break_text(flags);
    const size_t break_length = std::strlen(line_break);
    char buffer[CHUNK + 2];
    size_t held = 0;
    auto flush = [&]() -> t_zol_err {
        t_ptr_size count = held;
        held = 0;
        if (!count) return ZOL_ERR_NONE;
        if (disk_range(f)) return ZOL_ERR_GENERIC;
        return sysfile_write(f, &count, buffer) ? ZOL_ERR_GENERIC : ZOL_ERR_NONE;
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
        if (held >= CHUNK) {
            if (t_zol_err result = flush()) return result;
        }
    }
    return flush();
}

/* Reads the rest of the file into h as it is. 0, or -1 when the handle cannot grow (it keeps
   what was read). */
t_zol_err read_rest(t_sysfile *f, t_handle h, t_ptr_size *written)
{
    size_t out = 0;
    for (;;) {
        t_ptr_size needed = out + CHUNK + 1;
        if (sysmem_handlesize(h) < needed && sysmem_resizehandle(h, needed) != 0) {
            *written = out;
            return ZOL_ERR_GENERIC;
        }
        t_ptr_size got = CHUNK;
        if (sysfile_read(f, &got, *h + out) != 0 || got == 0) break;
        out += got;
    }
    *written = out;
    return ZOL_ERR_NONE;
}

/* Every CR, LF and CR LF of h's text becomes the break, and a terminator follows when
   terminate is set. 0, or -1 when there is no memory (h unchanged). */
t_zol_err convert_breaks(t_handle h, int32_t flags, bool terminate)
{
    const char *line_break = sysfile_break_text(flags);
    const t_ptr_size length = sysmem_handlesize(h);
    try {
        std::string out;
        out.reserve(length + length / 8 + 1);
        const char *text = *h;
        for (t_ptr_size i = 0; i < length; i++) {
            char c = text[i];
            if (c != '\r' && c != '\n') {
                out += c;
                continue;
            }
            if (c == '\r' && i + 1 < length && text[i + 1] == '\n') i++;
            out += line_break;
        }
        if (terminate) out += '\0';
        if (sysmem_resizehandle(h, out.size()) != 0) return ZOL_ERR_GENERIC;
        if (!out.empty()) std::memcpy(*h, out.data(), out.size());
        return ZOL_ERR_NONE;
    } catch (const std::bad_alloc &) {
        return ZOL_ERR_GENERIC;
    }
}

/* The text's encoding turned into UTF-8 in place; 0 or -1 (h keeps the bytes read). */
t_zol_err to_utf8(t_handle h)
{
    t_ptr_size length = sysmem_handlesize(h);
    t_symbol *encoding = charset_detect(*h, static_cast<int32_t>(
                                                std::min<t_ptr_size>(length, INT32_MAX)));
    if (encoding == gensym("binary")) return ZOL_ERR_GENERIC;
    if (encoding == gensym("utf-8")) {
        if (length >= 3 && std::memcmp(*h, "\xEF\xBB\xBF", 3) == 0) {
            std::memmove(*h, *h + 3, length - 3);
            sysmem_resizehandle(h, length - 3);
        }
        return ZOL_ERR_NONE;
    }
    char *converted = nullptr;
    t_atom_long converted_length = 0;
    if (charset_convert(encoding, *h, static_cast<t_atom_long>(length), gensym("utf-8"),
                        &converted, &converted_length) != 0 || !converted)
        return ZOL_ERR_GENERIC;
    const char *text = converted;
    t_ptr_size count = static_cast<t_ptr_size>(converted_length);
    if (count >= 3 && std::memcmp(text, "\xEF\xBB\xBF", 3) == 0) {
        text += 3;
        count -= 3;
    }
    // The text comes here without its terminator: the zero the converter ends with is not text.
    if (count && text[count - 1] == '\0') count--;
    t_zol_err result = sysmem_resizehandle(h, count) == 0 ? 0 : -1;
    if (!result && count) std::memcpy(*h, text, count);
    sysmem_freeptr(converted);
    return result;
}

t_zol_err append_terminator(t_handle h) noexcept
{
    const t_ptr_size length = sysmem_handlesize(h);
    if (sysmem_resizehandle(h, length + 1) != 0) return failed(ENOMEM);
    (*h)[length] = '\0';
    return ZOL_ERR_NONE;
}
}  // namespace

t_sysfile *sysfile_fromdescriptor(int32_t descriptor) noexcept
{
    t_sysfile *f = new_record(0);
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
    if (in_memory(f)) return ZOL_ERR_NONE;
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

t_zol_err sysfile_openhandle(t_handle h, uint32_t flags, t_sysfile **out) noexcept
{
    if (!out) return ZOL_ERR_GENERIC;
    *out = nullptr;
    uint32_t kind = (flags & ~ZOL_SYSFILE_POINTER) | ZOL_SYSFILE_HANDLE;
    bool made = !h;
    if (made) {
        // A file of nothing, grown by writes; no caller holds this handle, so closing frees it.
        h = sysmem_newhandle(0);
        kind = (kind | ZOL_SYSFILE_FREEHANDLE) & ~(ZOL_SYSFILE_NOFREE | ZOL_SYSFILE_KEEPMEMORY);
    }
    t_sysfile *f = h ? new_record(kind) : nullptr;
    if (!f) {
        if (made) sysmem_freehandle(h);
        return failed(ENOMEM);
    }
    f->memory = h;
    f->size = static_cast<int64_t>(sysmem_handlesize(h));
    *out = f;
    return ZOL_ERR_NONE;
}

t_zol_err sysfile_openptrsize(char *p, t_ptr_size length, uint32_t flags,
                              t_sysfile **out) noexcept
{
    if (!out) return ZOL_ERR_GENERIC;
    *out = nullptr;
    // The caller's block can't grow.
    if ((flags & ZOL_SYSFILE_GROW) || (!p && length)) return ZOL_ERR_GENERIC;
    auto holder = reinterpret_cast<t_handle>(sysmem_newptr(sizeof(char *)));
    t_sysfile *f = holder ? new_record((flags & ~ZOL_SYSFILE_HANDLE) | ZOL_SYSFILE_POINTER)
                          : nullptr;
    if (!f) {
        sysmem_freeptr(holder);
        return failed(ENOMEM);
    }
    *holder = p;
    f->memory = holder;
    f->size = static_cast<int64_t>(length);
    *out = f;
    return ZOL_ERR_NONE;
}

t_zol_err sysfile_close(t_sysfile *f) noexcept
{
    if (!f) return ZOL_ERR_GENERIC;
    t_zol_err result = ZOL_ERR_NONE;
    if (in_memory(f)) {
        const uint32_t flags = f->flags;
        if (!(flags & ZOL_SYSFILE_HANDLE)) {
            // The holder is the record's own whatever the flags say; the caller's bytes stay.
            sysmem_freeptr(f->memory);
        } else if (!(flags & ZOL_SYSFILE_KEEPMEMORY)) {
            if (flags & ZOL_SYSFILE_GROW)
                sysmem_resizehandle(f->memory, static_cast<t_ptr_size>(f->base + f->size));
            if (!(flags & ZOL_SYSFILE_NOFREE) && (flags & ZOL_SYSFILE_FREEHANDLE))
                sysmem_freehandle(f->memory);
        }
        f->memory = nullptr;
    } else {
        result = failed(os_sysfile_close(descriptor(f)));
    }
    t_object *owner = f->owner;
    sysmem_freeptr(f);
    if (owner) {
        method fclose = getfn(owner, gensym("fclose"));
        if (fclose) fclose(owner);
    }
    return result;
}

t_zol_err sysfile_read(t_sysfile *f, t_ptr_size *count, void *buffer) noexcept
{
    if (!f || !count || (*count && !buffer)) return failed(ZOL_ERR_GENERIC);
    if (in_memory(f)) {
        t_ptr_size left = static_cast<t_ptr_size>(std::max<int64_t>(f->size - f->position, 0));
        t_ptr_size n = std::min(*count, left);
        if (n) std::memcpy(buffer, memory_data(f) + f->position, n);
        f->position += static_cast<int64_t>(n);
        *count = n;
        return ZOL_ERR_NONE;
    }
    t_ptr_size wanted = std::min<t_ptr_size>(*count, 4294967295u);
    if (disk_range(f)) {
        int64_t at = 0;
        if (t_zol_err result = failed(os_sysfile_seek(descriptor(f), 0, 1, &at))) {
            *count = 0;
            return result;
        }
        int64_t end = f->base + f->size;
        if (at >= end) {
            *count = 0;
            return READ_PAST_END;
        }
        wanted = std::min<t_ptr_size>(wanted, static_cast<t_ptr_size>(end - at));
    }
    size_t got = 0;
    t_zol_err result = failed(os_sysfile_read(descriptor(f), buffer, wanted, &got));
    *count = got;
    return result;
}

t_zol_err sysfile_write(t_sysfile *f, t_ptr_size *count, const void *bytes) noexcept
{
    if (!f || !count || (*count && !bytes)) return failed(ZOL_ERR_GENERIC);
    if (in_memory(f)) {
        if (!(f->flags & ZOL_SYSFILE_WRITABLE)) return failed(ZOL_ERR_GENERIC);
        t_ptr_size n = *count;
        int64_t left = f->size - f->position;
        if (left < static_cast<int64_t>(n)) {
            if ((f->flags & ZOL_SYSFILE_GROW) && (f->flags & ZOL_SYSFILE_HANDLE)) {
                if (n > static_cast<t_ptr_size>(INT64_MAX / 4) - static_cast<t_ptr_size>(
                                                                   f->base + f->position))
                    return failed(ZOL_ERR_GENERIC);  // twice the end would not be a size
                int64_t end = f->position + static_cast<int64_t>(n);
                if (memory_room(f) < end &&
                    sysmem_resizehandle(f->memory, static_cast<t_ptr_size>(f->base + 2 * end)))
                    return failed(ZOL_ERR_GENERIC);
                f->size = end;
            } else {
                n = static_cast<t_ptr_size>(std::max<int64_t>(left, 0));
            }
        }
        if (n) std::memcpy(memory_data(f) + f->position, bytes, n);
        f->position += static_cast<int64_t>(n);
        *count = n;
        return ZOL_ERR_NONE;
    }
    if (disk_range(f)) return failed(ZOL_ERR_GENERIC);
    size_t done = 0;
    t_zol_err result = failed(os_sysfile_write(descriptor(f), bytes, *count, &done));
    *count = done;
    return result;
}

t_zol_err sysfile_rawwrite(t_sysfile *f, t_ptr_size *count, const void *bytes) noexcept
{
    if (!f || !count || (*count && !bytes) || in_memory(f)) return failed(ZOL_ERR_GENERIC);
    size_t done = 0;
    t_zol_err result = failed(os_sysfile_write(descriptor(f), bytes, *count, &done));
    *count = done;
    return result;
}

t_zol_err sysfile_getpos(t_sysfile *f, t_ptr_size *position) noexcept
{
    if (!f || !position) return failed(ZOL_ERR_GENERIC);
    if (in_memory(f)) {
        *position = static_cast<t_ptr_size>(f->position);
        return ZOL_ERR_NONE;
    }
    int64_t at = 0;
    t_zol_err result = failed(os_sysfile_seek(descriptor(f), 0, 1, &at));
    if (!result) *position = static_cast<t_ptr_size>(at - (disk_range(f) ? f->base : 0));
    return result;
}

t_zol_err sysfile_setpos(t_sysfile *f, int32_t mode, t_atom_long offset) noexcept
{
    if (!f) return failed(ZOL_ERR_GENERIC);
    if (!in_memory(f) && !disk_range(f)) {
        if (mode == 0) return ZOL_ERR_NONE;
        int32_t whence = mode == ZOL_SYSFILE_FROMEND ? 2 : mode == ZOL_SYSFILE_FROMMARK ? 1 : 0;
        return failed(os_sysfile_seek(descriptor(f), offset, whence, nullptr));
    }
    const int64_t base = f->base;
    const int64_t end = f->base + f->size;
    int64_t target = 0;
    switch (mode) {
    case ZOL_SYSFILE_FROMSTART:
        target = offset < 0 ? base : base + std::min<int64_t>(offset, f->size);
        break;
    case ZOL_SYSFILE_FROMEND:
        target = offset >= 0 ? end : end + std::max<int64_t>(offset, -f->size);
        break;
    case ZOL_SYSFILE_FROMMARK: {
        int64_t at = base + f->position;
        if (!in_memory(f)) {
            if (t_zol_err result = failed(os_sysfile_seek(descriptor(f), 0, 1, &at)))
                return result;
        }
        // Clamped before adding, so no offset can overflow the sum.
        int64_t room_back = base - at;
        int64_t room_on = end - at;
        target = at + std::clamp<int64_t>(offset, std::min<int64_t>(room_back, 0),
                                          std::max<int64_t>(room_on, 0));
        target = std::clamp(target, base, end);
        break;
    }
    default:
        return ZOL_ERR_NONE;
    }
    if (in_memory(f)) {
        f->position = target - base;
        return ZOL_ERR_NONE;
    }
    return failed(os_sysfile_seek(descriptor(f), target, 0, nullptr));
}

t_zol_err sysfile_setposition(t_sysfile *f, t_ptr_size start, t_ptr_size length) noexcept
{
    if (!f || start > static_cast<t_ptr_size>(INT64_MAX) ||
        length > static_cast<t_ptr_size>(INT64_MAX) - start)
        return failed(ZOL_ERR_GENERIC);
    if (in_memory(f)) {
        // A range of memory must lie inside the memory's own bytes.
        int64_t room = (f->flags & ZOL_SYSFILE_HANDLE)
                           ? static_cast<int64_t>(sysmem_handlesize(f->memory))
                           : f->base + f->size;
        if (static_cast<int64_t>(start + length) > room) return failed(ZOL_ERR_GENERIC);
    } else if (t_zol_err result = failed(os_sysfile_seek(descriptor(f),
                                                         static_cast<int64_t>(start), 0,
                                                         nullptr))) {
        return result;
    }
    f->flags |= ZOL_SYSFILE_RANGE;
    f->base = static_cast<int64_t>(start);
    f->size = static_cast<int64_t>(length);
    f->position = 0;
    return ZOL_ERR_NONE;
}

t_zol_err sysfile_geteof(t_sysfile *f, t_ptr_size *size) noexcept
{
    if (!size) return failed(ZOL_ERR_GENERIC);
    *size = 0;
    if (!f) return failed(ZOL_ERR_GENERIC);
    if (in_memory(f) || disk_range(f)) {
        *size = static_cast<t_ptr_size>(f->size);
        return ZOL_ERR_NONE;
    }
    int64_t bytes = 0;
    t_zol_err result = failed(os_sysfile_size(descriptor(f), &bytes));
    if (!result) *size = static_cast<t_ptr_size>(bytes);
    return result;
}

t_zol_err sysfile_seteof(t_sysfile *f, t_ptr_size size) noexcept
{
    if (!f || size > static_cast<t_ptr_size>(std::numeric_limits<int64_t>::max()))
        return failed(ZOL_ERR_GENERIC);
    if (in_memory(f)) {
        if (memory_room(f) < static_cast<int64_t>(size)) return failed(ZOL_ERR_GENERIC);
        f->size = static_cast<int64_t>(size);
        f->position = std::min(f->position, f->size);
        return ZOL_ERR_NONE;
    }
    if (disk_range(f)) return failed(ZOL_ERR_GENERIC);  // a range never changes its file
    int64_t end = static_cast<int64_t>(size);
    if (t_zol_err result = failed(os_sysfile_seek(descriptor(f), end, 0, nullptr))) return result;
    return failed(os_sysfile_truncate(descriptor(f), end));
}

t_zol_err sysfile_spoolcopy(t_sysfile *source, t_sysfile *destination, t_ptr_size count) noexcept
{
    if (!source || !destination) return failed(ZOL_ERR_GENERIC);
    if (count == 0) {
        if (t_zol_err result = sysfile_geteof(source, &count)) return result;
    }
    char buffer[CHUNK];
    while (count > 0) {
        t_ptr_size got = std::min<t_ptr_size>(count, sizeof buffer);
        sysfile_read(source, &got, buffer);
        if (got == 0) break;
        t_ptr_size put = got;
        sysfile_write(destination, &put, buffer);
        if (put == 0) break;
        count -= std::min(put, count);
    }
    t_ptr_size at = 0;
    if (sysfile_getpos(destination, &at) == 0) sysfile_seteof(destination, at);
    return ZOL_ERR_NONE;
}

t_zol_err sysfile_readtoptr(t_sysfile *f, char **out) noexcept
{
    if (!f || !out) return failed(ZOL_ERR_GENERIC);
    *out = nullptr;
    t_ptr_size size = 0;
    if (t_zol_err result = sysfile_geteof(f, &size)) return result;
    if (size == 0) return ZOL_ERR_GENERIC;
    char *block = sysmem_newptr(size);
    if (!block) return failed(ENOMEM);
    t_ptr_size count = size;
    if (t_zol_err result = sysfile_read(f, &count, block)) {
        sysmem_freeptr(block);
        return result;
    }
    if (count < size) std::memset(block + count, 0, size - count);  // read less: no stale bytes
    *out = block;
    return ZOL_ERR_NONE;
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

t_zol_err sysfile_readtextfile(t_sysfile *f, t_handle h, t_ptr_size maximum,
                               int32_t flags) noexcept
{
    if (!f || !h) return ZOL_ERR_NONE;
    t_ptr_size amount = 0;
    if (t_zol_err result = sysfile_geteof(f, &amount)) return result;
    if (maximum && maximum < amount) amount = maximum;
    const t_ptr_size terminator = (flags & ZOL_TEXT_TERMINATE) ? 1 : 0;
    if (sysmem_resizehandle(h, amount + terminator) != 0) return failed(ENOMEM);
    int32_t locked = sysmem_lockhandle(h, 1);
    t_zol_err result = ZOL_ERR_NONE;
    t_ptr_size written = 0;
    const bool decode = !(flags & ZOL_TEXT_KEEP_ENCODING);
    if (!has_break(flags)) {
        written = amount;
        result = amount ? sysfile_read(f, &written, *h) : 0;
    } else {
        result = read_rest(f, h, &written);  // with a break the maximum only sizes the handle
    }
    if (has_break(flags)) {
        // Breaks are turned once the text is UTF-8 (in UTF-16 a CR or LF byte is half a
        // character), and the terminator comes last, after both.
        sysmem_resizehandle(h, written);  // never larger than it is: cannot fail
        if (!result && decode) result = to_utf8(h);
        if (!result) result = convert_breaks(h, flags, terminator != 0);
    } else {
        // Decoded first: a terminator byte put after UTF-16 text would be half a character.
        sysmem_resizehandle(h, written);
        if (!result && decode) result = to_utf8(h);
        if (!result && terminator) result = append_terminator(h);
    }
    sysmem_lockhandle(h, locked);
    return result;
}

t_zol_err sysfile_writetextfile(t_sysfile *f, t_handle text, int32_t flags) noexcept
{
    if (!f || !text) return ZOL_ERR_NONE;
    int32_t locked = sysmem_lockhandle(text, 1);
    t_ptr_size length = sysmem_handlesize(text);
    if (length && (*text)[length - 1] == '\0') length--;
    t_zol_err result = ZOL_ERR_NONE;
    if (flags == 0) {
        t_ptr_size count = length;
        result = length && sysfile_write(f, &count, *text) ? -1 : 0;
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

t_zol_err sysfile_setobject(t_sysfile *f, t_object *owner) noexcept
{
    if (!f) return ZOL_ERR_GENERIC;
    f->owner = owner;
    return ZOL_ERR_NONE;
}
