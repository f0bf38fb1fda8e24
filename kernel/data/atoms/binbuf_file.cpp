// SPDX-License-Identifier: GPL-3.0-or-later
/* Reading and writing a binbuf as a file: message text, or a binary atom file. Text files are
   read whole into a handle and parsed; binary files are decoded atom by atom through the
   binary reader. Every save writes a new temporary file beside the target ("doc" is written as
   "doc1", or the next free number, never over someone else's file) and renames it over the
   target only when all of it reached the disk, so a failed save leaves the old file whole.
   Every message names the file. Main thread only. */
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "kernel/data/atoms/binbuf_internal.h"
#include "kernel/data/atoms/binfile_internal.h"
#include "kernel/files/io/file_holds.h"
#include "kernel/files/io/path_sysfile_internal.h"
#include "kernel/files/io/sysfile_internal.h"
#include "kernel/files/io/toolfile_internal.h"
#include "kernel/object/console/post_internal.h"
#include "zol_charset.h"
#include "zol_path.h"
#include "zol_post.h"

namespace {

enum { BINARY_STORAGE_START = 4096 };

int32_t file_error()
{
    int32_t code = sysfile_lasterror();
    return code ? code : EIO;
}

/* The whole file, at most INT32_MAX bytes, into *out. 0 or an error code. */
int32_t read_text_bytes(const char *name, t_sysfile *f, HandleHold &out)
{
    t_ptr_size size = 0;
    if (sysfile_geteof(f, &size) != 0) return file_error();
    if (size <= INT32_MAX) {
        t_handle h = nullptr;
        if (sysfile_readtohandle(f, &h) != 0) return file_error();
        out.reset(h);
        return 0;
    }
    post_warning_formatted("%s: too large for binbuf to handle, truncating", name);
    out.reset(sysmem_newhandle(INT32_MAX));
    if (!out) return ENOMEM;
    t_ptr_size count = INT32_MAX;
    if (sysfile_read(f, &count, *out) != 0) return file_error();
    sysmem_resizehandle(out.get(), count);
    return 0;
}

int32_t read_text(t_binbuf *b, const char *name, int16_t path)
{
    t_sysfile *opened = nullptr;
    if (int16_t failed = path_opensysfile(name, path, &opened, 1)) {
        error("%s: can't load, error %d", name, failed);
        return -1;
    }
    FileHold f(opened);
    HandleHold text;
    if (int32_t failed = read_text_bytes(name, f.get(), text)) {
        error("%s: can't load, error %d", name, failed);
        return -1;
    }
    f.reset();
    auto length = static_cast<t_atom_long>(sysmem_handlesize(text.get()));
    // The parse reads text that is no UTF-8 as Mac Roman: the characters may not be the ones
    // written, which is said once for the file. ASCII (with a NUL, say) reads the same.
    const auto *bytes = reinterpret_cast<const unsigned char *>(*text);
    if (!charset_isvalidutf8(*text, length, nullptr) &&
        std::any_of(bytes, bytes + length, [](unsigned char c) { return c >= 0x80; }))
        post_warning_formatted("%s: not UTF-8 text: read as macroman", name);
    if (binbuf_parsetext(b, *text, length, 1) != 0) {
        error("%s: can't load, out of memory", name);
        return -1;
    }
    return 0;
}

/* An old-format file is read whole, then refused. */
int32_t refuse_old_format(t_toolfile *t, const char *name)
{
    if (toolfile_readall(t) == ZOL_ERR_NONE) {
        error("%s: can't read old format files", name);
    } else if (sysfile_lasterror() == ENOMEM) {
        error("%s: can't load, out of memory", name);
    } else {
        error("%s: error reading file", name);
    }
    t_handle memory = toolfile_gethandle(t);  // readall's, so ours
    object_free(t);
    sysmem_freehandle(memory);
    return 1;
}

int32_t read_binary(t_binbuf *b, const char *name, int16_t path)
{
    int32_t binary = 0;
    t_toolfile *t = binfile_open(name, path, &binary);
    if (!t) return 1;
    if (!binary) return refuse_old_format(t, name);
    if (binfile_beginread(t, 1) != 0) {
        object_free(t);
        error("%s: bad magic number", name);
        return -1;
    }
    sysmem_resizehandle(b->b_storage, BINARY_STORAGE_START);
    std::vector<t_atom> batch(BINBUF_BATCH);
    bool more = true;
    bool stored = true;
    while (more && stored) {
        int32_t n = 0;
        while (n < BINBUF_BATCH && (more = binfile_readatom(&batch[static_cast<size_t>(n)]) == 0))
            n++;
        if (n > 0) stored = binbuf_addatoms(b, n, batch.data(), 1, 1) == ZOL_ERR_NONE;
    }
    e_atomfile_read state = binfile_readstate();
    binfile_endread();
    if (!stored) {
        binbuf_clear(b);
        return 1;
    }
    if (state == ATOMFILE_TRUNCATED) {
        error("%s: file ends inside an atom", name);
        binbuf_clear(b);
        return 1;
    }
    return 0;  // the end, or a bad byte: the atoms before it are kept
}

int32_t write_text(t_binbuf *b, const char *name, int16_t path)
{
    HandleHold text(sysmem_newhandle(0));
    t_ptr_size size = 0;
    if (!text || binbuf_totext(b, text.get(), &size) != 0) {
        error("%s: out of memory before writing file", name);
        return 1;
    }
    char tempname[ZOL_PATH_MAX];
    t_sysfile *created = nullptr;
    if (int16_t failed = path_createtempsysfile(name, path, tempname, &created)) {
        error("%s: error %d creating file", name, failed);
        return 1;
    }
    FileHold f(created);
    if (sysfile_writetextfile(f.get(), text.get(), ZOL_TEXT_BREAK_NATIVE) != 0 ||
        sysfile_sync(f.get()) != 0 || sysfile_close(f.release()) != 0) {
        error("%s: error %d creating file", name, file_error());
        f.reset();
        path_deletefile(tempname, path);
        return 1;
    }
    if (path_replacefile(name, path, tempname, ZOL_FILETYPE_TEXT) != 0) {
        path_deletefile(tempname, path);
        return 1;
    }
    return 0;
}

int32_t write_binary(t_binbuf *b, const char *name, int16_t path)
{
    if (binfile_create(name, path) != 0) return 1;
    t_atom_long typepos = 0;
    t_atom_long valuepos = 0;
    t_atom a;
    while (binbuf_getatom(b, &typepos, &valuepos, &a) == 0) bf_putatom(&a);
    if (t_zol_err failed = binfile_close(0)) {
        error("%s: error %d writing file", name, static_cast<int>(failed));
        return 1;
    }
    return 0;
}

}  // namespace

int32_t binbuf_read(t_binbuf *b, const char *name, int16_t path, int32_t binary) noexcept
{
    if (!b || !b->b_storage || !name) return -1;
    binbuf_clear(b);
    try {
        return binary ? read_binary(b, name, path) : read_text(b, name, path);
    } catch (const std::bad_alloc &) {
        binfile_endread();
        error("%s: can't load, out of memory", name);
        binbuf_clear(b);
        return binary ? 1 : -1;
    }
}

int32_t binbuf_write(t_binbuf *b, const char *name, int16_t path, int32_t binary) noexcept
{
    if (!b || !b->b_storage || !name) return 1;
    return binary ? write_binary(b, name, path) : write_text(b, name, path);
}
