// SPDX-License-Identifier: GPL-3.0-or-later
/* Writing a collective: a header whose directory offset is filled in at the end, the entries'
   bytes back to back from offset 16, then the directory. A collective being written has
   volume 0, so no lookup ever serves from it. Offsets and sizes are 32-bit in the directory:
   an entry that would not fit is refused rather than written with a wrapped number. The bytes
   go to a temporary file beside the target, which replaces it only once whole: a failed or
   abandoned write leaves the old collective as it was. Main thread. */
#include "app/prefs/collectives/collectives_object_internal.h"

#include <cstring>
#include <limits>

#include "app/prefs/collectives/collectives_state_internal.h"
#include "kernel/files/io/path_sysfile_internal.h"
#include "zol_path.h"
#include "zol_post.h"
#include "zol_sysmem.h"

namespace {

// The count goes in and comes back through the same pointer, so a write that reports no error but
// stored fewer bytes still counts as a failure.
bool write_all(t_sysfile *file, const void *bytes, t_ptr_size count)
{
    t_ptr_size written = count;
    return sysfile_write(file, &written, bytes) == ZOL_ERR_NONE && written == count;
}

// Volume 0 is what tells a writer from an open collective. Adding, finishing and closing all pass
// through this test, so none of them can alter or free a collective that is already serving
// lookups.
bool writable(t_xpcoll *x)
{
    return x && x->state && x->state->file && x->state->volume == 0;
}

// The bytes go out first, and the entry and write_position follow only when they are whole. After
// a failed write both are unchanged, and the next append overwrites the partial bytes from the
// same offset. Copying the name or growing the vector may throw; the callers turn that into an
// out-of-memory result.
t_zol_err append(t_xpcoll *x, const char *name, const void *bytes, uint64_t size,
                 t_fourcc type, uint32_t flags, uint32_t date)
{
    CollectiveState &state = *x->state;
    constexpr uint64_t limit = std::numeric_limits<uint32_t>::max();
    // The sum is made in 64 bits, so it can exceed the limit instead of wrapping. From position 16
    // an entry of 4294967279 bytes just fits, ending at 4294967295; one byte more is refused.
    if (state.write_position + size > limit) return ZOL_ERR_GENERIC;
    if (sysfile_setpos(state.file, ZOL_SYSFILE_FROMSTART,
                       static_cast<t_atom_long>(state.write_position)) != ZOL_ERR_NONE ||
        (size && !write_all(state.file, bytes, size)))
        return ZOL_ERR_GENERIC;
    t_xpcentry entry;
    entry.name = name;
    entry.lower = xpcoll_lowername(name);
    // Entries of 100, 0 and 50 bytes in a new file get offsets 16, 116 and 116 and leave
    // write_position at 166: an empty entry shares its offset with the next one.
    entry.offset = static_cast<uint32_t>(state.write_position);
    entry.size = static_cast<uint32_t>(size);
    entry.type = type;
    entry.flags = flags;
    entry.date = date;
    state.entries.push_back(std::move(entry));
    state.write_position += size;
    return ZOL_ERR_NONE;
}

}  // namespace

// It neither seeks nor moves write_position: xpcoll_new_writer rewinds the file before calling it
// and sets the position afterwards.
t_zol_err xpcoll_writeheader(t_xpcoll *x, uint64_t offset) noexcept
{
    if (!x || !x->state || !x->state->file) return ZOL_ERR_INVALID_PTR;
    try {
        std::string header = xpcoll_encodeheader(offset);
        return write_all(x->state->file, header.data(), header.size()) ? ZOL_ERR_NONE
                                                                        : ZOL_ERR_GENERIC;
    } catch (...) {
        return ZOL_ERR_OUT_OF_MEMORY;
    }
}

// Volume 0 goes to xpcoll_new, which makes the result a writer. The temporary name stays empty
// here, and xpcoll_finish takes that as the sign to leave the file in place without renaming.
t_xpcoll *xpcoll_new_writer(const char *name, int16_t path, t_sysfile *file) noexcept
{
    if (!name || !file || sysfile_setpos(file, ZOL_SYSFILE_FROMSTART, 0) != ZOL_ERR_NONE)
        return nullptr;
    t_xpcoll *x = xpcoll_new(gensym(name), path, file, 0);
    if (!x) return nullptr;
    if (xpcoll_writeheader(x, 0) != ZOL_ERR_NONE) {
        // Freeing the object closes the file it holds. Detaching it first keeps the handle valid
        // for the caller, who still has to close it.
        x->state->file = nullptr;  // stays the caller's
        object_free(x);
        return nullptr;
    }
    x->state->write_position = XPCOLL_HEADER_SIZE;
    return x;
}

t_xpcoll *xpcoll_create(const char *name, int16_t path) noexcept
{
    if (!name) return nullptr;
    t_sysfile *file = nullptr;
    char temporary[ZOL_PATH_MAX];
    int16_t result = path_createtempsysfile(name, path, temporary, &file);
    if (result != 0) {
        error("%s: can't create file error %d", name, result);
        return nullptr;
    }
    t_xpcoll *x = xpcoll_new_writer(name, path, file);
    // On null the file is still owned here, so it is closed and then deleted.
    if (!x) {
        sysfile_close(file);
        path_deletefile(temporary, path);
        return nullptr;
    }
    // Copying the name can throw. The state then holds no temporary name, so xpcoll_closewriter
    // closes the file but deletes nothing, and the delete after it is needed.
    try {
        x->state->temporary = temporary;
        return x;
    } catch (...) {
    }
    xpcoll_closewriter(x);
    path_deletefile(temporary, path);
    return nullptr;
}

// The source is read whole into memory and stays open, its position moved; closing it is up to the
// caller.
t_zol_err xpcoll_addfile(t_xpcoll *x, const char *name, t_sysfile *file, t_fourcc type,
                         uint32_t date, uint32_t flags) noexcept
{
    if (!writable(x) || !name || !*name || !file) return ZOL_ERR_INVALID_PTR;
    t_ptr_size size = 0;
    if (sysfile_geteof(file, &size) != ZOL_ERR_NONE) return ZOL_ERR_GENERIC;
    char *bytes = nullptr;
    // An empty file skips the seek and the read: bytes stays null and append records an entry of
    // size 0.
    if (size && (sysfile_setpos(file, ZOL_SYSFILE_FROMSTART, 0) != ZOL_ERR_NONE ||
                 sysfile_readtoptr(file, &bytes) != ZOL_ERR_NONE))
        return ZOL_ERR_GENERIC;
    try {
        t_zol_err result = append(x, name, bytes, size, type, flags, date);
        sysmem_freeptr(bytes);
        return result;
    } catch (...) {
        sysmem_freeptr(bytes);
        return ZOL_ERR_OUT_OF_MEMORY;
    }
}

t_zol_err xpcoll_addhandle(t_xpcoll *x, t_handle data, const char *name, t_fourcc type,
                           t_fourcc resource_type, int32_t resource_id, uint32_t flags,
                           uint32_t date) noexcept
{
    if (!writable(x) || !data || !name || !*name) return ZOL_ERR_INVALID_PTR;
    try {
        // Resource entries are kept out of lookups by name whatever the caller passed: flags 0x8
        // become 0xA.
        if (resource_type) flags |= XPCOLL_FLAG_HIDDEN;
        t_zol_err result =
            append(x, name, *data, sysmem_handlesize(data), type, flags, date);
        // append knows nothing of resources, so the two fields are set on the entry it just
        // pushed. After a failure back() would be an earlier entry, or none at all.
        if (result == ZOL_ERR_NONE && resource_type) {
            x->state->entries.back().resource_type = resource_type;
            x->state->entries.back().resource_id = resource_id;
        }
        return result;
    } catch (...) {
        return ZOL_ERR_OUT_OF_MEMORY;
    }
}

t_zol_err xpcoll_copyentry(t_xpcoll *source, const t_xpcentry *entry, t_xpcoll *target) noexcept
{
    if (!source || !source->state || !entry || !writable(target)) return ZOL_ERR_INVALID_PTR;
    t_sysfile *stream = nullptr;
    // Held while the stream is open: its close must not free an unreferenced collective.
    ++source->state->references;
    if (xpcentry_open(source, entry, &stream) != 0) {
        --source->state->references;
        return ZOL_ERR_GENERIC;
    }
    t_zol_err result = ZOL_ERR_GENERIC;
    // Only xpcoll_addhandle carries a resource type and id, so such entries go through a handle.
    // The author, versions, creator and resource name are not carried over by either route.
    if (entry->resource_type) {
        t_handle bytes = nullptr;
        if (sysfile_readtohandle(stream, &bytes) == ZOL_ERR_NONE) {
            result = xpcoll_addhandle(target, bytes, entry->name.c_str(), entry->type,
                                      entry->resource_type, entry->resource_id, entry->flags,
                                      entry->date);
            sysmem_freehandle(bytes);
        }
    } else {
        result = xpcoll_addfile(target, entry->name.c_str(), stream, entry->type, entry->date,
                                entry->flags);
    }
    sysfile_close(stream);
    // Lowered directly, not through xpcoll_dereference, so reaching 0 here frees nothing. A source
    // nobody holds goes from 0 to 1, to 2 with the stream open, to 1 at its close and back to 0.
    --source->state->references;
    return result;
}

// Once past the first test the writer is freed whatever the result, so x must not be used again,
// even after an error.
t_zol_err xpcoll_finish(t_xpcoll *x) noexcept
{
    if (!writable(x)) return ZOL_ERR_INVALID_PTR;
    CollectiveState &state = *x->state;
    t_zol_err result = ZOL_ERR_GENERIC;
    try {
        // The end of the entry data is where the directory starts: with data ending at 166 the
        // header names 166. Both chunks are built before anything is written, so running out of
        // memory here leaves the file untouched.
        std::string header = xpcoll_encodeheader(state.write_position);
        std::string directory = xpcoll_encodedirectory(state.entries);
        // Setting the end of file last cuts off what lies beyond the directory, such as older
        // content of a caller's file or the rest of a failed append.
        if (sysfile_setpos(state.file, ZOL_SYSFILE_FROMSTART, 0) == ZOL_ERR_NONE &&
            write_all(state.file, header.data(), header.size()) &&
            sysfile_setpos(state.file, ZOL_SYSFILE_FROMSTART,
                           static_cast<t_atom_long>(state.write_position)) == ZOL_ERR_NONE &&
            write_all(state.file, directory.data(), directory.size()) &&
            sysfile_seteof(state.file, state.write_position + directory.size()) ==
                ZOL_ERR_NONE)
            result = ZOL_ERR_NONE;
    } catch (...) {
        result = ZOL_ERR_OUT_OF_MEMORY;
    }
    // Taken out before object_free deletes the state. The name points into the symbol, not into
    // the state, so it stays valid too.
    std::string temporary = std::move(state.temporary);
    const char *name = state.name->s_name;
    int16_t folder = state.folder;
    object_free(x);  // closes the file
    if (temporary.empty()) return result;  // a writer on the caller's file wrote in place
    if (result == ZOL_ERR_NONE && path_replacefile(name, folder, temporary.c_str(), 0) != 0)
        result = ZOL_ERR_GENERIC;
    // Reached with an error from either the writing or the replacing; in both cases the temporary
    // file would otherwise stay beside the target.
    if (result != ZOL_ERR_NONE) path_deletefile(temporary.c_str(), folder);
    return result;
}

// Also the way to abandon a writer after a failed append. A collective with a volume is left
// alone, neither closed nor freed.
void xpcoll_closewriter(t_xpcoll *x) noexcept
{
    if (!writable(x)) return;
    std::string temporary = std::move(x->state->temporary);
    int16_t folder = x->state->folder;
    object_free(x);
    if (!temporary.empty()) path_deletefile(temporary.c_str(), folder);
}
