// SPDX-License-Identifier: GPL-3.0-or-later
/* Tool files: byte-at-a-time reading and writing through a 512-byte buffer, so a file of n
   bytes costs about n/512 system calls. A reader of memory walks the handle's bytes directly;
   the handle stays the caller's, also the one toolfile_readall makes, and freeing the tool file
   only gives it back its lock mark. The class "toolfile" is registered in "box" with the
   built-in classes at start-up, or on first use where nothing started (tests); both on the
   main thread like every class. */
#include "kernel/files/io/toolfile_internal.h"

#include <cstring>
#include <mutex>

#include "kernel/object/classes/method_cast.h"
#include "zol_path.h"

enum { TOOLFILE_BUFFER = 512 };

struct toolfile {
    t_object ob;
    t_sysfile *file;         /* read or written; null once reading from memory */
    int16_t eof;             /* set when a read found no more data */
    int16_t writing;         /* set for a writer */
    int16_t path;            /* the folder the file was opened in */
    unsigned char *cursor;   /* next byte in buffer or memory */
    unsigned char *end;      /* past the last valid byte (reading) */
    unsigned char *limit;    /* past the buffer's last byte (writing); null reading memory */
    unsigned char buffer[TOOLFILE_BUFFER];
    int16_t error;           /* -1 after a buffer could not be written */
    int16_t readerror;       /* set when a refill read failed */
    t_handle memory;         /* the handle read from, or null */
    int16_t savedlock;       /* the handle's lock mark before this tool file locked it */
    int16_t nofile;          /* set when there is no file to close */
    int32_t format;          /* format version noted by the binary atom file reader */
};

namespace {

void toolfile_free(t_toolfile *t) noexcept;

/* The box constructor takes no arguments, so it never has a file name: a box typed "toolfile"
   makes no object. Tool files come only from the toolfile_new* calls. */
void *toolfile_boxnew() noexcept
{
    return toolfile_new(nullptr, 0, 0);
}

t_class *toolfile_class()
{
    static t_class *made = [] {
        t_class *c = class_new("toolfile", as_method(toolfile_boxnew), as_method(toolfile_free),
                               sizeof(t_toolfile), nullptr, 0);
        if (c) class_register(gensym("box"), c);
        return c;
    }();
    return made;
}

t_toolfile *make(t_sysfile *f, int16_t path, bool writing)
{
    t_class *c = toolfile_class();
    auto *t = c ? static_cast<t_toolfile *>(object_alloc(c)) : nullptr;
    if (!t) {
        if (f) sysfile_close(f);
        return nullptr;
    }
    t->file = f;
    t->path = path;
    t->writing = writing ? 1 : 0;
    t->cursor = t->buffer;
    t->end = t->buffer;
    t->limit = writing ? t->buffer + TOOLFILE_BUFFER : nullptr;
    return t;
}

void release_memory(t_toolfile *t)
{
    if (!t->memory) return;
    sysmem_lockhandle(t->memory, t->savedlock & 0x80);
    t->memory = nullptr;
}

void toolfile_free(t_toolfile *t) noexcept
{
    if (t->writing) toolfile_flush(t);
    release_memory(t);
    if (t->file) sysfile_close(t->file);
    t->file = nullptr;
}

/* Refills the read buffer; false at the end. */
bool refill(t_toolfile *t)
{
    if (t->memory || t->readerror || !t->file) {
        t->eof = 1;
        return false;
    }
    t_ptr_size count = TOOLFILE_BUFFER;
    if (sysfile_read(t->file, &count, t->buffer) != 0) t->readerror = 1;
    if (count == 0) {
        t->eof = 1;
        return false;
    }
    t->cursor = t->buffer;
    t->end = t->buffer + count;
    return true;
}

/* Writes the full buffer; false (error state set) when that fails. */
bool drain(t_toolfile *t)
{
    t_ptr_size count = static_cast<t_ptr_size>(t->cursor - t->buffer);
    t->cursor = t->buffer;
    if (!t->file || sysfile_write(t->file, &count, t->buffer) != 0) {
        t->error = -1;
        return false;
    }
    return true;
}

}  // namespace

t_toolfile *toolfile_newfromsysfile(t_sysfile *f, int16_t path, int32_t writing) noexcept
{
    if (!f) return nullptr;
    return make(f, path, writing != 0);
}

void toolfile_initclass(void) noexcept
{
    toolfile_class();
}

t_toolfile *toolfile_new(const char *name, int16_t path, t_fourcc type) noexcept
{
    if (!name || !*name) return nullptr;
    t_sysfile *f = nullptr;
    if (type == 0) {
        if (path_opensysfile(name, path, &f, 1) != 0) return nullptr;
        return make(f, path, false);
    }
    if (path_createsysfile(name, path, type, &f) != 0) return nullptr;
    if (sysfile_seteof(f, 0) != 0) {
        sysfile_close(f);
        return nullptr;
    }
    return make(f, path, true);
}

t_toolfile *toolfile_newfromhandle(t_handle h, t_ptr_size length) noexcept
{
    if (!h) return nullptr;
    t_toolfile *t = make(nullptr, 0, false);
    if (!t) return nullptr;
    t_ptr_size size = sysmem_handlesize(h);
    if (length > size) length = size;  // never read past the handle's bytes
    t->memory = h;
    t->savedlock = static_cast<int16_t>(sysmem_lockhandle(h, 1));
    t->cursor = reinterpret_cast<unsigned char *>(*h);
    t->end = t->cursor + length;
    t->nofile = 1;
    return t;
}

int32_t toolfile_getc(t_toolfile *t) noexcept
{
    // A writer keeps end at its buffer's start and a reader at its end has no byte left before
    // end, so a byte in hand is the whole test of the common case.
    if (t && t->cursor < t->end) return *t->cursor++;
    if (!t || t->writing || t->eof) return -1;
    if (!refill(t)) return -1;
    return *t->cursor++;
}

int32_t toolfile_fread(t_toolfile *t, void *buffer, int32_t n) noexcept
{
    if (!t || !buffer || n <= 0 || t->writing) return 0;
    auto *out = static_cast<unsigned char *>(buffer);
    int32_t copied = 0;
    while (copied < n && !t->eof) {
        if (t->cursor >= t->end && !refill(t)) break;
        auto run = static_cast<int32_t>(t->end - t->cursor);
        if (run > n - copied) run = n - copied;
        std::memcpy(out + copied, t->cursor, static_cast<size_t>(run));
        t->cursor += run;
        copied += run;
    }
    return copied;
}

int32_t toolfile_putc(t_toolfile *t, int32_t byte) noexcept
{
    if (!t || !t->writing) return -1;
    if (t->cursor >= t->limit && !drain(t)) return -1;
    *t->cursor++ = static_cast<unsigned char>(byte);
    return 0;
}

int32_t toolfile_fwrite(t_toolfile *t, const void *bytes, int32_t n) noexcept
{
    if (!t || !t->writing || !bytes || n <= 0) return 0;
    const auto *in = static_cast<const unsigned char *>(bytes);
    int32_t stored = 0;
    while (stored < n) {
        if (t->cursor >= t->limit && !drain(t)) break;
        auto run = static_cast<int32_t>(t->limit - t->cursor);
        if (run > n - stored) run = n - stored;
        std::memcpy(t->cursor, in + stored, static_cast<size_t>(run));
        t->cursor += run;
        stored += run;
    }
    return stored;
}

void toolfile_flush(t_toolfile *t) noexcept
{
    if (!t || !t->writing || t->cursor == t->buffer) return;
    t_ptr_size count = static_cast<t_ptr_size>(t->cursor - t->buffer);
    t->cursor = t->buffer;
    if (!t->file || sysfile_write(t->file, &count, t->buffer) != 0) t->error = -1;
}

void toolfile_rewind(t_toolfile *t) noexcept
{
    if (!t) return;
    if (t->writing) toolfile_flush(t);
    if (t->memory) {
        t->cursor = reinterpret_cast<unsigned char *>(*t->memory);
    } else {
        if (t->file) sysfile_setpos(t->file, ZOL_SYSFILE_FROMSTART, 0);
        if (!t->writing) {
            t->cursor = t->buffer;
            t->end = t->buffer;
        }
    }
    t->eof = 0;
    t->readerror = 0;
}

t_zol_err toolfile_readall(t_toolfile *t) noexcept
{
    if (!t || t->writing) return ZOL_ERR_INVALID_PTR;
    if (!t->file) return ZOL_ERR_NONE;  // already in memory
    // Bytes already in the buffer come first: the file's position is past them, and reading
    // only from there would lose them.
    const auto buffered = static_cast<t_ptr_size>(t->end - t->cursor);
    t_handle rest = nullptr;
    if (t_zol_err failed = sysfile_readtohandle(t->file, &rest)) return failed;
    t_ptr_size size = sysmem_handlesize(rest);
    if (buffered) {
        if (sysmem_resizehandle(rest, size + buffered) != ZOL_ERR_NONE) {
            sysmem_freehandle(rest);
            return ZOL_ERR_OUT_OF_MEMORY;
        }
        std::memmove(*rest + buffered, *rest, size);
        std::memcpy(*rest, t->cursor, buffered);
        size += buffered;
    }
    sysfile_close(t->file);
    t->file = nullptr;
    t->memory = rest;
    t->savedlock = static_cast<int16_t>(sysmem_lockhandle(rest, 1));
    t->cursor = reinterpret_cast<unsigned char *>(*rest);
    t->end = t->cursor + size;
    t->limit = nullptr;
    t->path = 0;
    t->eof = 0;
    t->error = 0;
    t->readerror = 0;
    t->nofile = 1;
    return ZOL_ERR_NONE;
}

int32_t toolfile_getsize(t_toolfile *t) noexcept
{
    if (!t) return 0;
    t_ptr_size size = 0;
    if (t->memory) {
        size = sysmem_handlesize(t->memory);
    } else if (t->file && sysfile_geteof(t->file, &size) != 0) {
        return 0;
    }
    return size > INT32_MAX ? INT32_MAX : static_cast<int32_t>(size);
}

t_handle toolfile_gethandle(t_toolfile *t) noexcept
{
    return t ? t->memory : nullptr;
}

int16_t toolfile_geterror(t_toolfile *t) noexcept
{
    return t ? t->error : 0;
}

void toolfile_setformat(t_toolfile *t, int32_t format) noexcept
{
    if (t) t->format = format;
}

int32_t toolfile_getformat(t_toolfile *t) noexcept
{
    return t ? t->format : 0;
}
