// SPDX-License-Identifier: GPL-3.0-or-later
/* The collective object ("xpcoll") and its entries. An open collective keeps its file open,
   its directory in memory with an index by lower-case name, a reference count (entries opened
   from it, "fopen", loads) and an extraction folder inside the collectives' temporary folder,
   where entries that must be real files are written and which is deleted with it. One made
   from data in memory waits 60 s after its last "fclose" before it goes, so a document opened
   from it can be read again soon. Main thread. */
#include "app/prefs/collectives/collectives_object_internal.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <system_error>
#include <unordered_map>

#include "app/prefs/collectives/collectives_internal.h"
#include "app/prefs/collectives/collectives_state_internal.h"
#include "app/shell/appsettings_internal.h"
#include "kernel/files/paths/path_internal.h"
#include "kernel/files/paths/specialfolders_internal.h"
#include "kernel/object/classes/method_cast.h"
#include "zol_attr.h"
#include "zol_clock.h"
#include "zol_fileformat.h"
#include "zol_path.h"
#include "zol_post.h"
#include "zol_sched.h"

namespace {

// Counted in milliseconds by clock_delay. The wait starts over at each xpcoll_dereference of a
// collective that has a clock.
constexpr int32_t memory_grace_ms = 60000;

// The open collectives in the order they were made, so searches that walk it give the oldest
// match. xpcoll_new adds an object as its last step and xpcoll_free takes it out; the list itself
// holds no reference.
std::vector<t_xpcoll *> &open_list()
{
    static std::vector<t_xpcoll *> list;
    return list;
}

// Null until init_class has built the whole class; xpcoll_new gives up while it is null.
t_class *xpcoll_class = nullptr;

// Rebuilds the name index and the main entry's position from scratch. Both hold positions in
// entries, so this must run after entries are added or after a name or flag changes. With "A.js"
// at 0 and "a.js" at 1, both share one lower-case symbol and a lookup gives 0. SIZE_MAX in main
// means there is no main entry.
void index_entries(CollectiveState &state) noexcept
{
    state.by_name.clear();
    state.main = SIZE_MAX;
    try {
        state.by_name.reserve(state.entries.size());
        for (size_t i = 0; i < state.entries.size(); ++i) {
            const t_xpcentry &entry = state.entries[i];
            // Looked at before the hidden test, so a hidden main entry is still reached through
            // the empty name, though not by its own.
            if (state.main == SIZE_MAX && (entry.flags & XPCOLL_FLAG_MAIN)) state.main = i;
            if (entry.flags & XPCOLL_FLAG_HIDDEN) continue;
            state.by_name.emplace(entry.lower, i);  // the first of a name wins
        }
    } catch (...) {
        state.by_name.clear();  // out of memory: found by name no more
    }
}

// Names the folder after the collective without its last suffix, plus a unique symbol: "demo.x"
// gives "demo_coll_" and that symbol, so two open collectives of one name don't share a folder. A
// dot in first place is not taken for a suffix. extraction_name is set only once the folder has an
// id, and xpcoll_free deletes by that name.
void make_extraction_folder(CollectiveState &state)
{
    const t_pathrecord *temp = path_indexlookup(xpcoll_gettempfolder());
    if (!temp) return;
    std::string base = state.name->s_name;
    size_t dot = base.rfind('.');
    if (dot != std::string::npos && dot > 0) base.erase(dot);
    std::string folder = std::string(temp->name) + "/" + base + "_coll_" + symbol_unique()->s_name;
    state.extraction = path_folderid(folder.c_str(), 1);
    if (state.extraction) state.extraction_name = folder;
}

// Runs through object_free. It closes the file the state still holds, so a caller that wants to
// keep its file must set state->file to null first.
void xpcoll_free(t_xpcoll *x) noexcept
{
    // Out of the list before anything is torn down, so no search can return a collective that is
    // half gone.
    auto &list = open_list();
    list.erase(std::remove(list.begin(), list.end(), x), list.end());
    CollectiveState *state = x->state;
    x->state = nullptr;
    if (!state) return;
    if (state->free_clock) object_free(state->free_clock);
    if (state->file) sysfile_close(state->file);
    // The name is empty when no folder was made, and then there is nothing to delete.
    if (!state->extraction_name.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(state->extraction_name, ignored);
    }
    delete state;
}

void *xpcoll_construct(void) noexcept
{
    auto *x = static_cast<t_xpcoll *>(object_alloc(xpcoll_class));
    if (!x) return nullptr;
    try {
        x->state = new CollectiveState;
    } catch (...) {
        object_free(x);
        return nullptr;
    }
    return x;
}

// Tests the count again because the collective may have been taken up between the clock firing and
// this queued call: a count raised from 0 to 1 in that gap keeps it alive.
void free_unreferenced(t_xpcoll *x, t_symbol *, int16_t, t_atom *) noexcept
{
    if (x->state && x->state->references <= 0) object_free(x);
}

// The clock may run on the scheduler's thread; the collective is freed on the main thread, and
// the queued call is dropped should something free it first.
void free_by_clock(t_xpcoll *x) noexcept
{
    defer_low(x, as_method(free_unreferenced), nullptr, 0, nullptr);
}

void xpcoll_fopen(t_xpcoll *x) noexcept
{
    xpcoll_reference(x);
}

// May free x at once when it has no free clock, so the sender must not touch x afterwards unless
// it holds another reference.
void xpcoll_fclose(t_xpcoll *x) noexcept
{
    xpcoll_dereference(x);
}

t_atom_long xpcoll_haslowpriority(t_xpcoll *x) noexcept
{
    for (const t_xpcentry &entry : x->state->entries) {
        if (entry.flags & XPCOLL_FLAG_LOWPRIORITY) return 1;
    }
    return 0;
}

// Walks the entries instead of using by_name, so hidden entries are found too, which lets their
// flags be read and changed. Names match without regard to case, as the lower-case symbols are
// compared. The pointer holds only until entries grows or is replaced.
t_xpcentry *entry_named(t_xpcoll *x, const char *name)
{
    if (!name) return nullptr;
    t_symbol *lower = xpcoll_lowername(name);
    for (t_xpcentry &entry : x->state->entries) {
        if (entry.lower == lower) return &entry;
    }
    return nullptr;
}

// name and lower must change together, and the index, keyed by lower, must follow. If the new name
// is already taken, lookups give whichever entry that isn't hidden comes first in the directory.
void xpcoll_renameentry(t_xpcoll *x, const char *name, const char *newname) noexcept
{
    t_xpcentry *entry = entry_named(x, name);
    if (!entry || !newname) return;
    entry->name = newname;
    entry->lower = xpcoll_lowername(newname);
    index_entries(*x->state);
}

// An unknown name also gives 0, so the result can't tell a missing entry from one without flags.
t_atom_long xpcoll_getentryflags(t_xpcoll *x, const char *name) noexcept
{
    const t_xpcentry *entry = entry_named(x, name);
    return entry ? entry->flags : 0;
}

// Replaces the whole set of flags; to change one, read them with getentryflags first. The index is
// rebuilt because the hidden and main flags decide what it holds.
void xpcoll_setentryflags(t_xpcoll *x, const char *name, t_atom_long flags) noexcept
{
    if (t_xpcentry *entry = entry_named(x, name)) {
        entry->flags = static_cast<uint32_t>(flags);
        index_entries(*x->state);
    }
}

// "usecount" is the reference count under the name patchers that keep a collective use, so
// a patcher letting go frees it only when nobody else holds it; "freeclock" tells them that a
// collective of named data waits before it goes.
t_zol_err usecount_get(t_xpcoll *x, t_object *, int32_t *ac, t_atom **av) noexcept
{
    char alloc = 0;
    if (atom_alloc(ac, av, &alloc) != ZOL_ERR_NONE) return ZOL_ERR_OUT_OF_MEMORY;
    *ac = 1;
    atom_setlong(*av, x->state ? x->state->references : 0);
    return ZOL_ERR_NONE;
}

t_zol_err usecount_set(t_xpcoll *x, t_object *, int32_t ac, t_atom *av) noexcept
{
    if (ac < 1 || !av || !x->state) return ZOL_ERR_GENERIC;
    // Only the number is stored: setting 0 neither frees the collective nor starts its clock.
    x->state->references = static_cast<int32_t>(atom_getlong(av));
    return ZOL_ERR_NONE;
}

// Null for a collective without a clock, which is freed as soon as its count falls to 0 in
// xpcoll_dereference.
t_zol_err freeclock_get(t_xpcoll *x, t_object *, int32_t *ac, t_atom **av) noexcept
{
    char alloc = 0;
    if (atom_alloc(ac, av, &alloc) != ZOL_ERR_NONE) return ZOL_ERR_OUT_OF_MEMORY;
    *ac = 1;
    atom_setobj(*av, x->state ? x->state->free_clock : nullptr);
    return ZOL_ERR_NONE;
}

// Called by every xpcoll_new and does its work once. xpcoll_class is stored last, so after a
// failed class_new the next call tries again.
void init_class()
{
    if (xpcoll_class) return;
    t_class *c = class_new("xpcoll", as_method(xpcoll_construct), as_method(xpcoll_free),
                           sizeof(t_xpcoll), nullptr, 0);
    if (!c) return;
    class_addmethod(c, as_method(xpcoll_fopen), "fopen", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(xpcoll_fclose), "fclose", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(xpcoll_haslowpriority), "haslowpriority", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(xpcoll_renameentry), "renameentry", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(xpcoll_getentryflags), "getentryflags", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(xpcoll_setentryflags), "setentryflags", ZOL_ARG_CANT, 0);
    xpcoll_addmergemethods(c);
    class_addattr(c, attribute_new("usecount", gensym("long"), 0, as_method(usecount_get),
                                   as_method(usecount_set)));
    class_addattr(c, attribute_new("freeclock", gensym("object"), 0, as_method(freeclock_get),
                                   nullptr));
    class_register(gensym("nobox"), c);
    xpcoll_class = c;
}

}  // namespace

// Gives 0 on success, -1 when there is no file, otherwise the parser's error number. The index is
// built only on success, so after a failure the callers throw the object away.
int32_t xpcoll_readdirectory(t_xpcoll *x) noexcept
{
    if (!x || !x->state || !x->state->file) return -1;
    std::string reason;
    uint64_t offset = 0;
    int32_t result = xpcoll_parsedirectory(x->state->file, &x->state->entries, &reason, &offset);
    if (result == 0 && appsettings_getdumpcollectives())
        xpcoll_dumpdirectory(x, x->state->name->s_name, offset, x->state->entries);
    if (result != 0) {
        cpost("xpcoll %s: %s\n", x->state->name->s_name, reason.c_str());
        error("%s: error %d making directory", x->state->name->s_name, result);
        return result;
    }
    index_entries(*x->state);
    return 0;
}

namespace {

// Last step of both ways of opening a file; entries and index must be complete before it.
t_xpcoll *finish_open(t_xpcoll *x, int32_t load, int16_t loadpath, void *loadarg)
{
    if (load) {
        xpcoll_load(x, loadpath, loadarg);
    } else {
        xpcoll_index(x);
    }
    return x;
}

}  // namespace

// For code that changes entries through the shared state; until it runs, the stored positions and
// names may no longer fit them.
void xpcoll_reindex(t_xpcoll *x) noexcept
{
    if (x && x->state) index_entries(*x->state);
}

// Makes a collective with no entries yet; the caller fills and indexes them. It owns the file only
// if this succeeds: on null the caller must still close it. With volume 0 no extraction folder is
// made.
t_xpcoll *xpcoll_new(t_symbol *name, int16_t path, t_sysfile *file, int16_t volume) noexcept
{
    init_class();
    if (!xpcoll_class || !name) return nullptr;
    auto *x = static_cast<t_xpcoll *>(xpcoll_construct());
    if (!x) return nullptr;
    try {
        CollectiveState &state = *x->state;
        state.name = name;
        state.folder = path;
        state.file = file;
        state.volume = volume;
        if (volume) make_extraction_folder(state);
        open_list().push_back(x);
    } catch (...) {
        x->state->file = nullptr;  // stays the caller's
        object_free(x);
        return nullptr;
    }
    return x;
}

t_xpcoll *xpcoll_open(const char *name, int16_t path, t_fourcc type, int32_t load,
                      int16_t loadpath, void *loadarg) noexcept
{
    if (!name) return nullptr;
    t_sysfile *file = nullptr;
    // The type is tested first, so a file of another type is never opened; both failures give the
    // same message.
    if (type != ZOL_FOURCC('z', 'x', '@', 'c') || path_opensysfile(name, path, &file, 1) != 0) {
        error("%s: error opening file", name);
        return nullptr;
    }
    t_xpcoll *x = xpcoll_new(gensym(name), path, file, xpcoll_takevolume());
    if (!x) {
        // No collective took the file, so it is closed here. Further down object_free closes it,
        // and closing it there as well would close it twice.
        sysfile_close(file);
        return nullptr;
    }
    if (xpcoll_readdirectory(x) != 0) {
        object_free(x);
        return nullptr;
    }
    return finish_open(x, load, loadpath, loadarg);
}

// On success the collective owns the file; on null the caller still does, which is why the failure
// paths clear state->file before object_free. XPCOLL_MEMORY_PATH as the folder makes xpcentry_open
// copy entries out of this file rather than open one by name.
t_xpcoll *xpcoll_opensysfile(const char *name, t_fourcc type, t_sysfile *file, int32_t load,
                             int16_t loadpath, void *loadarg) noexcept
{
    if (!name || !file) return nullptr;
    t_xpcoll *x = xpcoll_new(gensym(name), XPCOLL_MEMORY_PATH, file, xpcoll_takevolume());
    if (!x) return nullptr;
    bool collective = type == ZOL_FOURCC('z', 'o', 'l', 'c') || type == ZOL_FOURCC('z', 'x', '@', 'c') || type == ZOL_FOURCC('z', 'x', 'c', 'r');
    if (collective) {
        if (xpcoll_readdirectory(x) != 0) {
            x->state->file = nullptr;  // the caller keeps the file it gave
            object_free(x);
            return nullptr;
        }
    } else {
        // Any other type has no directory to read, so the whole file becomes a single entry under
        // the given name, with the file's length as its size.
        t_ptr_size size = 0;
        sysfile_geteof(file, &size);
        t_xpcentry whole;
        whole.name = name;
        whole.lower = xpcoll_lowername(name);
        whole.size = static_cast<uint32_t>(size);
        whole.type = type;
        whole.flags = XPCOLL_FLAG_OPEN;
        try {
            x->state->entries.push_back(whole);
            index_entries(*x->state);
        } catch (...) {
            x->state->file = nullptr;
            object_free(x);
            return nullptr;
        }
    }
    return finish_open(x, load, loadpath, loadarg);
}

// Finds the open collective that knows this name, or makes one holding a copy of data as its
// single entry. With make 0 it only searches. No reference is taken on the result, found or new,
// and data stays the caller's.
t_xpcoll *xpcoll_fromnameddata(t_handle data, int32_t make, t_symbol *name) noexcept
{
    if (!name) return nullptr;
    for (t_xpcoll *x : open_list()) {
        if (xpcoll_getentry(x, name->s_name) || xpcoll_cacheknows(x, name->s_name, nullptr,
                                                                   nullptr))
            return x;
    }
    if (!data || !make) return nullptr;
    t_sysfile *file = nullptr;
    t_ptr_size size = sysmem_handlesize(data);
    if (sysfile_openhandle(nullptr, ZOL_SYSFILE_WRITABLE | ZOL_SYSFILE_GROW, &file) != 0)
        return nullptr;
    // sysfile_write takes the count by address and may change it, so size is kept apart for the
    // entry. Empty data skips the write and gives an entry of size 0.
    t_ptr_size written = size;
    if (size && sysfile_write(file, &written, *data) != ZOL_ERR_NONE) {
        sysfile_close(file);
        return nullptr;
    }
    // The collective itself gets a unique name; the given name belongs to its entry, which is what
    // the search above finds next time.
    t_xpcoll *x = xpcoll_new(symbol_unique(), XPCOLL_MEMORY_PATH, file, xpcoll_takevolume());
    if (!x) {
        sysfile_close(file);
        return nullptr;
    }
    t_fourcc type = 0;
    std::string suffix;
    // The suffix keeps its dot and is cut to 63 characters: "a.tar.gz" gives ".gz". Without a dot
    // the type stays 0.
    if (const char *dot = std::strrchr(name->s_name, '.')) suffix = std::string(dot).substr(0, 63);
    if (!suffix.empty()) fileformat_lookupsuffix(suffix.c_str(), &type);
    try {
        t_xpcentry entry;
        entry.name = name->s_name;
        entry.lower = xpcoll_lowername(name->s_name);
        entry.size = static_cast<uint32_t>(size);
        entry.type = type;
        x->state->entries.push_back(entry);
        index_entries(*x->state);
    } catch (...) {
        // The file is the collective's own here, unlike in xpcoll_opensysfile, so object_free may
        // close it.
        object_free(x);
        return nullptr;
    }
    // The clock is made but not started; xpcoll_dereference starts it. Having one is what makes
    // that function wait instead of freeing at once.
    x->state->free_clock = clock_new(x, as_method(free_by_clock));
    return x;
}

void xpcoll_reference(t_xpcoll *x) noexcept
{
    if (!x || !x->state) return;
    ++x->state->references;
    // Stops a running wait, so a collective taken up again within the 60 s is not freed under its
    // new user.
    if (x->state->free_clock) clock_unset(x->state->free_clock);
}

void xpcoll_dereference(t_xpcoll *x) noexcept
{
    if (!x || !x->state) return;
    --x->state->references;
    // The wait starts whatever the count is, and free_unreferenced decides later. Going from 2 to
    // 1 starts it too, but when it ends the count is still 1 and nothing is freed.
    if (x->state->free_clock) {
        clock_delay(x->state->free_clock, memory_grace_ms);
        return;
    }
    if (x->state->references <= 0) object_free(x);
}

int16_t xpcoll_getvol(t_xpcoll *x) noexcept
{
    return x && x->state ? x->state->volume : 0;
}

t_symbol *xpcoll_name(t_xpcoll *x) noexcept
{
    return x && x->state ? x->state->name : nullptr;
}

// A null or empty name means the main entry. Hidden entries are not found by name. The pointer
// leads into the entries, so it must not be kept across a change to them.
const t_xpcentry *xpcoll_getentry(t_xpcoll *x, const char *name) noexcept
{
    if (!x || !x->state) return nullptr;
    CollectiveState &state = *x->state;
    if (!name || !*name) return state.main == SIZE_MAX ? nullptr : &state.entries[state.main];
    auto found = state.by_name.find(xpcoll_lowername(name));
    return found == state.by_name.end() ? nullptr : &state.entries[found->second];
}

// The live list, not a copy; x must be an open collective, as nothing is checked here.
const std::vector<t_xpcentry> &xpcoll_entries(t_xpcoll *x)
{
    return x->state->entries;
}

t_xpcoll *collective_findbypath(int16_t volume) noexcept
{
    // 0 stands for no volume. Without this test it would match a collective that was given none.
    if (volume <= 0) return nullptr;
    for (t_xpcoll *x : open_list()) {
        if (x->state && x->state->volume == volume) return x;
    }
    return nullptr;
}

// name must have room for ZOL_PATH_MAX characters; it is left untouched when -1 is returned.
int32_t collective_namefrompath(int16_t volume, char *name) noexcept
{
    t_xpcoll *x = collective_findbypath(volume);
    if (!x || !name) return -1;
    snprintf(name, ZOL_PATH_MAX, "%s", x->state->name->s_name);
    return 0;
}

// A copy, so collectives may be opened or freed while the caller walks it; a pointer in it may
// then be stale.
std::vector<t_xpcoll *> xpcoll_openlist(void)
{
    return open_list();
}

// Frees the newest first, whatever their counts and without the grace time. The loop ends because
// xpcoll_free takes each one off the list.
void xpcoll_closeall(void) noexcept
{
    while (!open_list().empty()) object_free(open_list().back());
}

int32_t xpcoll_count(void) noexcept
{
    return static_cast<int32_t>(open_list().size());
}

int16_t xpcoll_extractionfolder(t_xpcoll *x) noexcept
{
    return x && x->state ? x->state->extraction : 0;
}

// Opens one entry as a stream with its own position. On success the stream holds a reference on x,
// let go when the stream is closed, which may free x; a caller that still needs x must hold its
// own. On failure the count is unchanged and *out is null.
int16_t xpcentry_open(t_xpcoll *x, const t_xpcentry *entry, t_sysfile **out) noexcept
{
    if (!x || !x->state || !entry || !out) return -1;
    *out = nullptr;
    if (!entry->decryptor.empty()) {
        // Decryptors are classes registered by modules; none is ever loaded by name.
        error("Unable to open entry %s", entry->name.c_str());
        return -1;
    }
    CollectiveState &state = *x->state;
    t_sysfile *stream = nullptr;
    if (state.folder == XPCOLL_MEMORY_PATH) {
        // A copy of the entry's bytes: the memory file stays positioned for others.
        t_handle bytes = sysmem_newhandle(entry->size);
        t_ptr_size count = entry->size;
        if (!bytes) return -1;
        if (!state.file ||
            sysfile_setpos(state.file, ZOL_SYSFILE_FROMSTART, entry->offset) != 0 ||
            (count && sysfile_read(state.file, &count, *bytes) != 0) || count != entry->size ||
            sysfile_openhandle(bytes, ZOL_SYSFILE_FREEHANDLE, &stream) != 0) {
            // Only a stream that was opened takes over the handle, so here it must be freed by
            // hand. A read that comes up short also ends here, as count then differs from the
            // entry's size.
            sysmem_freehandle(bytes);
            return -1;
        }
    } else {
        // Opens the collective's file afresh and narrows the stream to the entry, so state.file
        // keeps its place. For an entry of 200 bytes at offset 4096 the range set is 4096 and 200.
        if (path_opensysfile(state.name->s_name, state.folder, &stream, 1) != 0) return -1;
        if (sysfile_setposition(stream, entry->offset, entry->size) != 0) {
            sysfile_close(stream);
            return -1;
        }
    }
    xpcoll_reference(x);
    sysfile_setobject(stream, reinterpret_cast<t_object *>(x));
    *out = stream;
    return 0;
}

// A volume that belongs to no open collective means an ordinary file, searched for by name; only
// there does permission count. Otherwise the collective's resolved files on disk are tried before
// its entries, and a null name gives the main entry.
int16_t xpcoll_openfile(const char *name, int16_t volume, t_sysfile **out,
                        int16_t permission) noexcept
{
    if (!out) return -1;
    *out = nullptr;
    t_xpcoll *x = collective_findbypath(volume);
    if (!x) {
        if (!name) return -1;
        char found[ZOL_PATH_MAX];
        int16_t path = 0;
        t_fourcc type = 0;
        // The search gets a buffer of its own to write the found name into, so the caller's string
        // is not changed.
        snprintf(found, sizeof found, "%s", name);
        if (locatefile_extended(found, &path, &type, nullptr, 0) != 0) return -1;
        return path_opensysfile(found, path, out, permission) == 0 ? 0 : -1;
    }
    int16_t folder = 0;
    if (name && xpcoll_cacheknows(x, name, &folder, nullptr)) {
        if (path_opensysfile(name, folder, out, 1) != 0) return -1;
        // A file from disk also counts as a use of the collective, just as an entry's stream does.
        xpcoll_reference(x);
        sysfile_setobject(*out, reinterpret_cast<t_object *>(x));
        return 0;
    }
    const t_xpcentry *entry = xpcoll_getentry(x, name);
    return entry ? xpcentry_open(x, entry, out) : -1;
}
