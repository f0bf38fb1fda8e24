// SPDX-License-Identifier: GPL-3.0-or-later
/* A project's search-path slots, its look-up cache and the slot messages the search-path
   editor sends, one slot at a time by slot number (from 1). Slots are edited and the cache is
   built on the main thread; the new cache is built aside and swapped in under the project
   lock, so a look-up on another thread sees the old cache or the new one, never a half-built
   or freed one. */
#include "browser/projects/projectsearchpaths_internal.h"

#include <pthread.h>

#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <unordered_set>
#include <vector>

#include "browser/projects/projectcontents_internal.h"
#include "browser/projects/projectcontext_internal.h"
#include "browser/projects/projectfolders_internal.h"
#include "browser/projects/projectignore_internal.h"
#include "browser/projects/projectinterface_internal.h"
#include "browser/projects/projectitem_internal.h"
#include "kernel/files/paths/relativepath.h"
#include "kernel/files/search/pathcache.h"
#include "kernel/object/classes/method_cast.h"
#include "zol_atom.h"
#include "zol_attr.h"
#include "zol_linklist.h"
#include "zol_path.h"
#include "zol_strutil.h"
#include "zol_sysmem.h"
#include "zol_translation.h"

namespace {

// Readers share it, and a waiting writer goes before readers that come after it: look-ups
// run back to back on worker threads, and a plain reader-first lock would starve the main
// thread's swap. A thread never takes it shared twice (see ProjectLookup), which such a lock
// would not allow.
class WriterFirstLock {
public:
    // The kind has to be in the attributes before pthread_rwlock_init reads them. glibc's default
    // kind prefers readers, and its plain writer-preferring kind behaves the same, so the
    // nonrecursive one is used.
    WriterFirstLock() noexcept
    {
        pthread_rwlockattr_t attributes;
        pthread_rwlockattr_init(&attributes);
        pthread_rwlockattr_setkind_np(&attributes, PTHREAD_RWLOCK_PREFER_WRITER_NONRECURSIVE_NP);
        pthread_rwlock_init(&lock_, &attributes);
        pthread_rwlockattr_destroy(&attributes);
    }
    ~WriterFirstLock() { pthread_rwlock_destroy(&lock_); }
    WriterFirstLock(const WriterFirstLock &) = delete;
    WriterFirstLock &operator=(const WriterFirstLock &) = delete;
    void lock() noexcept { pthread_rwlock_wrlock(&lock_); }
    void unlock() noexcept { pthread_rwlock_unlock(&lock_); }
    void lock_shared() noexcept { pthread_rwlock_rdlock(&lock_); }
    void unlock_shared() noexcept { pthread_rwlock_unlock(&lock_); }

private:
    pthread_rwlock_t lock_;
};

// One lock for all projects. It covers the slot lists, the pathcache pointers and the lookable
// set; cache_use is taken inside it, so taking the two in the other order could deadlock.
WriterFirstLock project_search_lock;
// A look-up also changes the cache (it forgets a file gone from disk): one at a time.
std::mutex cache_use;
thread_local int lookup_depth = 0;
// The projects a look-up may enter: one leaves before any of it is freed.
std::unordered_set<const t_project *> lookable;

constexpr int max_tree_depth = 64;  // deeper trees are not walked (and links cannot loop)
constexpr size_t slot_line_max = 2047;
constexpr size_t subfolder_line_max = 4095;

t_symbol *none_name()
{
    return gensym("<none>");
}

bool is_placeholder(t_symbol *path)
{
    return !path || !*path->s_name || path == none_name();
}

t_symbol *or_empty(t_symbol *s)
{
    return s ? s : gensym("");
}

bool full_name(int16_t folder, char *out)
{
    return folder && path_topathname(folder, "", out) == 0;
}

// The folder a name gives: a full name of an existing folder, else a folder found by name.
int16_t resolve_folder(const char *text)
{
    char name[ZOL_PATH_MAX];
    // The search below takes a writable name, so it gets a bounded copy and the caller's text
    // stays as it is.
    std::snprintf(name, sizeof name, "%.*s", static_cast<int>(slot_line_max), text);
    int16_t folder = 0;
    char leaf[ZOL_PATH_MAX];
    // A leaf left over means the text names something inside a folder rather than a folder, so the
    // answer is 0 and no search follows.
    if (path_frompathname(name, &folder, leaf) == 0) return *leaf ? 0 : folder;
    t_fourcc type = 0;
    if (locatefile_search(name, &folder, &type, nullptr, 0, ZOL_LOCATE_NO_CONTEXT) != 0 ||
        type != ZOL_FILETYPE_FOLDER)
        return 0;
    int16_t sub = 0;
    return *name && path_getpath(folder, name, &sub) == 0 ? sub : 0;
}

// Subfolder names of a folder that a project walk takes, in listing order.
std::vector<std::pair<std::string, int16_t>> walked_subfolders(int16_t folder)
{
    // The listing is read to the end and closed before walk_tree goes deeper, so a deep tree does
    // not keep one listing open per level.
    std::vector<std::pair<std::string, int16_t>> found;
    t_folderlist *listing = path_openfolder(folder);
    if (!listing) return found;
    char entry[ZOL_PATH_MAX];
    t_fourcc type = 0;
    while (path_foldernextfile(listing, &type, entry, 0)) {
        if (entry[0] == '.' || !path_isfolder(folder, entry, 0) ||
            project_isignoredfolder(folder, entry))
            continue;
        int16_t sub = 0;
        if (path_getpath(folder, entry, &sub) == 0) found.emplace_back(entry, sub);
    }
    path_closefolder(listing);
    return found;
}

// Calls visit for each subfolder before its children, and a false result leaves out that subtree.
// The starting folder itself is not visited, so callers handle it first. Starting at depth 0,
// folders are listed at depths 0 to 63, which reaches 64 levels below the start.
template <typename Visit>
void walk_tree(int16_t folder, int depth, const Visit &visit)
{
    if (depth >= max_tree_depth) return;
    for (const auto &[name, sub] : walked_subfolders(folder)) {
        if (visit(sub)) walk_tree(sub, depth + 1, visit);
    }
}

t_atom_long slot_count(t_project *x)
{
    return x->searchpaths ? linklist_getsize(x->searchpaths) : 0;
}

// Slot numbers count from 1; null for none.
t_pathslot *slot_numbered(t_project *x, t_atom_long slot)
{
    // Slot 1 is list index 0; 0 and negative numbers give null here, and project_getslot rejects
    // those past the end.
    return slot >= 1 ? project_getslot(x, static_cast<long>(slot - 1)) : nullptr;
}

// The slot must be out of the list already. It owns kept, which is freed with it, while its
// symbols are left alone.
void free_slot(t_pathslot *slot)
{
    if (slot->kept) object_free(slot->kept);
    slot->kept = nullptr;
    sysmem_freeptr(slot);
}

// Takes the slot out of the list without freeing it.
void unlink_slot(t_project *x, t_pathslot *slot)
{
    // Held alone for the list change and no longer. A thread inside a ProjectLookup must not get
    // here: it would wait for its own shared hold.
    std::unique_lock hold(project_search_lock);
    linklist_chuckobject(x->searchpaths, slot);
}

// Takes over the slot: when the list refuses it, the slot is freed here and the caller must not
// touch it again.
long link_slot(t_project *x, t_pathslot *slot, long index)
{
    std::unique_lock hold(project_search_lock);
    // With 3 slots, index 1 inserts before the second, while -1, 3 or 8 all append.
    const t_atom_long added = index < 0 || index >= linklist_getsize(x->searchpaths)
                                  ? linklist_append(x->searchpaths, slot)
                                  : linklist_insertindex(x->searchpaths, slot, index);
    if (added < 0) {
        free_slot(slot);
        return -1;
    }
    return static_cast<long>(linklist_objptr2index(x->searchpaths, slot));
}

// path must not be 0, which would match a placeholder or an unresolved slot.
t_pathslot *slot_with_path(t_project *x, int16_t path)
{
    for (t_atom_long i = 0; i < slot_count(x); ++i) {
        auto *slot = static_cast<t_pathslot *>(linklist_getindex(x->searchpaths, i));
        if (slot && slot->path == path) return slot;
    }
    return nullptr;
}

// Zeroed memory matters: set_slot leaves kept and projectfolder alone, so they start as null and
// 0.
t_pathslot *new_slot()
{
    return reinterpret_cast<t_pathslot *>(sysmem_newptrclear(sizeof(t_pathslot)));
}

// Flags are reduced to 0 or 1 because the fields are chars: 256 stored as it is would become 0.
void set_slot(t_pathslot *slot, t_project *x, t_symbol *pathname, int16_t path, long recursive,
              long enabled, long includeincollective, t_symbol *label)
{
    slot->owner = x;
    slot->pathname = pathname;
    slot->path = path;
    slot->recursive = recursive ? 1 : 0;
    slot->enabled = enabled ? 1 : 0;
    slot->includeincollective = includeincollective ? 1 : 0;
    slot->label = or_empty(label);
}

const char *kept_text(t_dictionary *kept, const char *key)
{
    const char *text = nullptr;
    return dictionary_getstring(kept, gensym(key), &text) == ZOL_ERR_NONE && text ? text : "";
}

// The folder a kept entry names now: its folder relative to the project's, else its "path",
// else its "bootpath".
int16_t kept_folder(t_project *x, t_dictionary *kept, char *full)
{
    // Tried first so that folders moved together with the project are still found. A result with a
    // leaf left over does not name a folder and is passed over.
    const char *relative = kept_text(kept, "projectrelativepath");
    if (*relative && project_has_path(x)) {
        char leaf[ZOL_PATH_MAX];
        int16_t folder = 0;
        if (project_resolverelativepath(static_cast<int16_t>(x->path), relative, leaf, &folder,
                                        0) == 0 &&
            !*leaf && full_name(folder, full))
            return folder;
    }
    const char *given = kept_text(kept, "path");
    // "bootpath" counts only when "path" is missing or empty; a "path" that does not resolve gives
    // 0.
    if (!*given) given = kept_text(kept, "bootpath");
    const int16_t folder = *given ? resolve_folder(given) : 0;
    return folder && full_name(folder, full) ? folder : 0;
}

// Once the folder is found the kept entry is freed and the slot becomes an ordinary one, so later
// rebuilds leave it alone.
void retry_kept(t_pathslot *slot)
{
    if (slot->path || !slot->kept) return;
    char full[ZOL_PATH_MAX];
    const int16_t folder = kept_folder(slot->owner, slot->kept, full);
    if (!folder) return;
    object_free(slot->kept);
    slot->kept = nullptr;
    slot->path = folder;
    slot->pathname = gensym(full);
}

// A folder the cache already has is not added twice, and the walk does not go below a subfolder
// that is present or cannot be added.
void add_to_cache(t_object *cache, int16_t folder, bool recursive)
{
    if (pathcache_hasfolder(cache, folder) || pathcache_addfolder(cache, folder) != 0) return;
    if (!recursive) return;
    walk_tree(folder, 0, [cache](int16_t sub) {
        return !pathcache_hasfolder(cache, sub) && pathcache_addfolder(cache, sub) == 0;
    });
}

// Slots inside the project folder are covered by the project folder's own recursive slot.
bool slot_used(const t_pathslot *slot, int16_t projectfolder)
{
    if (slot->projectfolder || !projectfolder) return true;
    // With a project in /work/piece, a slot for /work/piece/media is left out and one for
    // /work/samples is used; a slot without a folder passes here and is dropped by the caller.
    return !slot->path || !path_inpath(slot->path, projectfolder);
}

// Holding the lock alone means no look-up still uses the old cache. Afterwards new look-ups can
// reach only the new one, so the old is freed outside the lock without making them wait. Null is
// allowed for cache.
void swap_cache(t_project *x, t_object *cache)
{
    t_object *old = nullptr;
    {
        std::unique_lock hold(project_search_lock);
        old = x->pathcache;
        x->pathcache = cache;
    }
    if (old) object_free(old);
}

// At a limit of 2047 a name of 2046 bytes gets its line feed, while one of 2047 bytes is copied
// whole without it.
void append_line(std::string &text, const char *name, size_t limit)
{
    const size_t length = std::strlen(name);
    text.append(name, length < limit ? length : limit);
    if (length < limit) text += '\n';  // a longer name loses its line feed
}

// ---- messages ----

void *msg_getprefsize(t_project *x) noexcept
{
    return reinterpret_cast<void *>(static_cast<t_ptr_int>(slot_count(x)));
}

void msg_getpath(t_project *x, t_atom_long slot, t_symbol **out) noexcept
{
    if (!out) return;
    t_pathslot *found = slot_numbered(x, slot);
    *out = found ? found->pathname : gensym("");
}

void msg_setpath(t_project *x, t_atom_long slot, t_symbol *path) noexcept
{
    if (!x->searchpaths || slot < 1) return;
    t_pathslot *old = slot_numbered(x, slot);
    long recursive = 0, enabled = 1, collective = 0;
    t_symbol *label = nullptr;
    if (old) {
        recursive = old->recursive;
        enabled = old->enabled;
        collective = old->includeincollective;
        label = old->label;
        // The settings are copied out first because the slot is freed here. Removing it before the
        // add leaves its position open: slot 3 goes back in at index 2.
        unlink_slot(x, old);
        free_slot(old);
    }
    project_addsearchpath(x, path, recursive, static_cast<long>(slot - 1), enabled, collective,
                          label, nullptr);
    x->searchpathsdirty = 1;
}

void msg_getname(t_project *x, t_atom_long slot, t_symbol **out) noexcept
{
    if (!out) return;
    if (slot == 1) {
        *out = gensym("project default");
        return;
    }
    t_pathslot *found = slot_numbered(x, slot);
    if (found && found->label && *found->label->s_name) {
        *out = found->label;
        return;
    }
    // An unlabelled slot 3 becomes "project_searchpath_2": the number in the name is the list
    // index, one less than the slot number.
    char name[64];
    std::snprintf(name, sizeof name, "project_searchpath_%lld",
                  static_cast<long long>(slot - 1));
    *out = gensym(name);
}

void msg_setname(t_project *x, t_atom_long slot, t_symbol *label) noexcept
{
    if (t_pathslot *found = slot_numbered(x, slot)) found->label = or_empty(label);
}

// The editor reads the flags as 32 bits.
void msg_getflags(t_project *x, t_atom_long slot, uint32_t *out) noexcept
{
    if (!out) return;
    t_pathslot *found = slot_numbered(x, slot);
    if (!found) {
        *out = 0;
        return;
    }
    // Bit 1 is recursive and bit 256 the collective. Inclusion in the collective implies
    // subfolders, so a slot with just includeincollective set reads as 257.
    const bool collective = found->includeincollective && slot != 1;
    *out = (found->recursive || collective ? 1u : 0u) | (collective ? 256u : 0u);
}

void msg_setflags(t_project *x, t_atom_long slot, t_atom_long flags) noexcept
{
    t_pathslot *found = slot_numbered(x, slot);
    if (!found) return;
    // The two bits are stored apart: writing 256 leaves recursive at 0, although msg_getflags then
    // reports 257.
    found->recursive = (flags & 1) ? 1 : 0;
    found->includeincollective = (flags & 256) && slot != 1 ? 1 : 0;
    x->searchpathsdirty = 1;
}

void *msg_isreadonly(t_project *, t_atom_long slot) noexcept
{
    return reinterpret_cast<void *>(static_cast<t_ptr_int>(slot == 1 ? 1 : 0));
}

void msg_addslot(t_project *x, t_atom_long slot, t_symbol *path, t_atom_long flags,
                 t_symbol *label) noexcept
{
    if (!x->searchpaths) return;
    // Slot 0 becomes index -1 and so appends; slot 4 becomes index 3. The slot is asked for as
    // enabled whatever the flags say.
    project_addsearchpath(x, path, flags & 1, static_cast<long>(slot - 1), 1,
                          (flags & 256) && slot != 1 ? 1 : 0, label, nullptr);
    x->searchpathsdirty = 1;
}

void msg_removeslot(t_project *x, t_atom_long slot) noexcept
{
    t_pathslot *found = slot_numbered(x, slot);
    // The project folder's slot is recognised by its own mark, not by its number, and cannot be
    // removed.
    if (!found || found->projectfolder) return;
    unlink_slot(x, found);
    free_slot(found);
    x->searchpathsdirty = 1;
}

// Builds one text, each slot's folder followed by its subfolders when it is recursive, and returns
// it in a handle ending in a zero byte. An empty list or a failure gives null.
void *msg_listpaths(t_project *x) noexcept
{
    if (!slot_count(x)) return nullptr;
    std::string text;
    // The function is noexcept, so an allocation failure leaving it would end the process; it is
    // turned into null.
    try {
        for (t_atom_long i = 0; i < slot_count(x); ++i) {
            auto *slot = static_cast<t_pathslot *>(linklist_getindex(x->searchpaths, i));
            // A placeholder is left out, but an unresolved slot is listed under the name it was
            // given.
            if (!slot || slot->pathname == none_name()) continue;
            char full[ZOL_PATH_MAX];
            append_line(text, full_name(slot->path, full) ? full : slot->pathname->s_name,
                        slot_line_max);
            if (!slot->recursive || !slot->path) continue;
            walk_tree(slot->path, 0, [&text](int16_t sub) {
                char name[ZOL_PATH_MAX];
                if (full_name(sub, name)) append_line(text, name, subfolder_line_max);
                return true;
            });
        }
    } catch (...) {
        return nullptr;
    }
    t_handle handle = sysmem_newhandle(static_cast<t_ptr_size>(text.size() + 1));
    if (!handle) return nullptr;
    std::memcpy(*handle, text.c_str(), text.size() + 1);
    return handle;
}

// Keeps first-found order without repeats: adding 5, 0, 7, 5 leaves ids as 5, 7.
struct PathIds {
    std::vector<int16_t> ids;
    std::unordered_set<int16_t> taken;
    void add(int16_t id)
    {
        if (id && taken.insert(id).second) ids.push_back(id);
    }
};

int32_t gather_item_folder(t_project *x, t_projectitem *item, t_categoryref *, void *data)
{
    auto *gathered = static_cast<PathIds *>(data);
    if (item->missing || item->path == ZOL_PROJECT_DEVICE_PATH) return 0;
    char name[ZOL_PATH_MAX];
    int16_t folder = 0;
    if (projectitem_locate(x, item, name, &folder, nullptr) == 0) gathered->add(folder);
    return 0;
}

// Gathers the folders of the project's items first, then the enabled slots with the subfolders of
// recursive ones. On success the caller gets a new block and its length, and the length is also
// the result; otherwise the outputs stay 0 and null.
void *msg_getsearchpath(t_project *x, int32_t *count, int16_t **paths) noexcept
{
    if (count) *count = 0;
    if (paths) *paths = nullptr;
    PathIds gathered;
    try {
        gathered.ids.reserve(128);
        project_iterate(x, gather_item_folder, &gathered);
        for (t_atom_long i = 0; i < slot_count(x); ++i) {
            auto *slot = static_cast<t_pathslot *>(linklist_getindex(x->searchpaths, i));
            if (!slot || !slot->enabled || !slot->path) continue;
            gathered.add(slot->path);
            if (slot->recursive)
                walk_tree(slot->path, 0, [&gathered](int16_t sub) {
                    gathered.add(sub);
                    return true;
                });
        }
    } catch (...) {
        return nullptr;
    }
    if (gathered.ids.empty() || !count || !paths) return nullptr;
    auto *block = reinterpret_cast<int16_t *>(sysmem_newptr(
        static_cast<t_ptr_size>(gathered.ids.size() * sizeof(int16_t))));
    if (!block) return nullptr;
    std::memcpy(block, gathered.ids.data(), gathered.ids.size() * sizeof(int16_t));
    *count = static_cast<int32_t>(gathered.ids.size());
    *paths = block;
    return reinterpret_cast<void *>(static_cast<t_ptr_int>(*count));
}

// The search-path editor of the file preferences, pointed at this project.
void msg_projectsearchpaths(t_project *x, t_symbol *, void *, void *, void *) noexcept
{
    // The window is made at the first call and kept in x->searchpathswindow; later calls reuse it.
    // If creation fails, the next call tries again.
    if (!x->searchpathswindow) {
        t_atom owner;
        atom_setobj(&owner, x);
        x->searchpathswindow = static_cast<t_object *>(
            object_new_typed(gensym("nobox"), gensym("filepreferences"), 1, &owner));
        if (!x->searchpathswindow) return;
        object_attr_setlong(x->searchpathswindow, gensym("showincludeincollective"), 1);
    }
    object_attach_byptr_register(x, x->searchpathswindow, gensym("nobox"));
    object_attr_setsym(x->searchpathswindow, gensym("title"),
                       symbol_tr(gensym("Project Search Paths")));
    object_method(x->searchpathswindow, gensym("vis"));
}

}  // namespace

ProjectLookup::ProjectLookup() noexcept
{
    // Only the outermost look-up locks. A second shared request could wait behind a waiting
    // writer, which itself waits for the first to be released.
    if (lookup_depth++ == 0) project_search_lock.lock_shared();
}

ProjectLookup::~ProjectLookup()
{
    if (--lookup_depth == 0) project_search_lock.unlock_shared();
}

void project_initsearchpaths(t_project *x) noexcept
{
    if (x->searchpaths) return;
    x->searchpaths = linklist_new();
    if (x->searchpaths) linklist_flags(x->searchpaths, ZOL_OBJ_FLAG_MEMORY);
    try {
        std::unique_lock hold(project_search_lock);
        lookable.insert(x);
    } catch (...) {
        // Without an entry the project is never looked through: lookups go to the global path.
    }
}

void project_endlookups(t_project *x) noexcept
{
    // Waits for the look-ups inside it to end; a look-up on this very thread holds it already.
    if (lookup_depth > 0) {
        lookable.erase(x);
        return;
    }
    // Getting the lock alone proves that the running look-ups have ended; erasing x under it makes
    // project_canlookup answer 0 to later ones.
    std::unique_lock hold(project_search_lock);
    lookable.erase(x);
}

// Compares the address alone, so it can be asked about a project that may be gone. The caller
// holds the lock shared, because the set changes under it.
int32_t project_canlookup(const t_project *x) noexcept
{
    return x && lookable.count(x) ? 1 : 0;
}

t_pathslot *project_getslot(t_project *x, long index) noexcept
{
    if (!x || !x->searchpaths || index < 0 || index >= slot_count(x)) return nullptr;
    return static_cast<t_pathslot *>(linklist_getindex(x->searchpaths, index));
}

// Three cases: a placeholder, a folder that does not resolve but has a kept entry, and a folder
// that resolves. Only the last looks for an existing slot, so several placeholders can stand in
// one list.
long project_addsearchpath(t_project *x, t_symbol *path, long recursive, long index,
                           long enabled, long includeincollective, t_symbol *label,
                           t_dictionary *kept) noexcept
{
    if (!x || !x->searchpaths) return -1;
    if (is_placeholder(path)) {
        t_pathslot *slot = new_slot();
        if (!slot) return -1;
        set_slot(slot, x, none_name(), 0, recursive, enabled, includeincollective, label);
        if (kept) slot->kept = dictionary_clone(kept);
        return link_slot(x, slot, index);
    }
    const int16_t folder = resolve_folder(path->s_name);
    if (!folder) {
        if (!kept) return -1;
        t_pathslot *slot = new_slot();
        if (!slot) return -1;
        set_slot(slot, x, path, 0, recursive, enabled, includeincollective, label);
        slot->kept = dictionary_clone(kept);
        return link_slot(x, slot, index);
    }
    t_pathslot *slot = slot_with_path(x, folder);
    // A slot for the folder is reused, taken out first so that index applies to the shortened
    // list: moving the second of 4 slots to index 3 finds 3 left and appends it.
    if (slot) unlink_slot(x, slot);
    else slot = new_slot();
    if (!slot) return -1;
    char full[ZOL_PATH_MAX];
    set_slot(slot, x, full_name(folder, full) ? gensym(full) : path, folder, recursive, enabled,
             includeincollective, label);
    if (slot->kept) object_free(slot->kept);
    slot->kept = nullptr;
    slot->projectfolder = 0;
    // The project's own folder overrides what the caller asked: it lands at index 0, recursive and
    // enabled, even when passed index -1 or enabled 0.
    if (project_has_path(x) && folder == static_cast<int16_t>(x->path)) {
        slot->projectfolder = 1;
        slot->recursive = 1;
        slot->enabled = 1;
        slot->includeincollective = 0;
        index = 0;
    }
    return link_slot(x, slot, index);
}

void project_addfolderslot(t_project *x) noexcept
{
    if (!x || !x->searchpaths) return;
    // Runs from the end because unlinking moves later slots down by one, and a forward loop would
    // skip the next.
    for (t_atom_long i = slot_count(x) - 1; i >= 0; --i) {
        auto *slot = static_cast<t_pathslot *>(linklist_getindex(x->searchpaths, i));
        if (!slot || !slot->projectfolder) continue;
        unlink_slot(x, slot);
        free_slot(slot);
    }
    if (!project_has_path(x)) return;
    char full[ZOL_PATH_MAX];
    if (!full_name(static_cast<int16_t>(x->path), full)) return;
    project_addsearchpath(x, gensym(full), 1, -1, 1, 0, nullptr, nullptr);
}

void project_rebuildsearchpath(t_project *x) noexcept
{
    if (!x) return;
    // Built aside and swapped in: a look-up meanwhile uses the old cache, never none.
    t_object *cache = pathcache_new(0);
    if (!cache) return;
    const int16_t projectfolder = project_has_path(x) ? static_cast<int16_t>(x->path) : 0;
    for (t_atom_long i = 0; i < slot_count(x); ++i) {
        auto *slot = static_cast<t_pathslot *>(linklist_getindex(x->searchpaths, i));
        if (!slot) continue;
        // Comes before the tests so that a folder that has turned up since is in this very cache.
        retry_kept(slot);
        if (!slot_used(slot, projectfolder) || !slot->enabled || !slot->path) continue;
        add_to_cache(cache, slot->path, slot->recursive != 0);
    }
    swap_cache(x, cache);
}

void project_freesearchpath(t_project *x) noexcept
{
    if (x) swap_cache(x, nullptr);
}

void project_freesearchpaths(t_project *x) noexcept
{
    if (!x) return;
    project_freesearchpath(x);
    t_linklist *slots = nullptr;
    {
        // The list is detached under the lock and taken apart outside it, when look-ups can no
        // longer reach it through x.
        std::unique_lock hold(project_search_lock);
        slots = x->searchpaths;
        x->searchpaths = nullptr;
    }
    if (!slots) return;
    // The list frees the slot blocks but not their kept entries, so these go first.
    for (t_atom_long i = 0; i < linklist_getsize(slots); ++i) {
        auto *slot = static_cast<t_pathslot *>(linklist_getindex(slots, i));
        if (slot && slot->kept) object_free(slot->kept);
        if (slot) slot->kept = nullptr;
    }
    object_free(slots);  // frees the slots as memory blocks
}

int16_t project_cachelookup(t_project *x, char *name, int16_t *path, t_fourcc *type) noexcept
{
    if (!x || !x->pathcache || !name || !*name || !path) return -1;
    // Look-ups share project_search_lock, so it does not keep them apart; this mutex does while
    // the cache is changed.
    std::lock_guard hold(cache_use);
    t_fourcc found = 0;
    if (pathcache_lookup(x->pathcache, name, path, &found, nullptr, 0, nullptr) != 0) return -1;
    if (type) *type = found;
    return 0;
}

void project_declaresearchpathmethods(void) noexcept
{
    project_declaremethod("pathslot_getprefsize", as_method(msg_getprefsize), ZOL_ARG_CANT);
    project_declaremethod("pathslot_getpath", as_method(msg_getpath), ZOL_ARG_CANT);
    project_declaremethod("pathslot_setpath", as_method(msg_setpath), ZOL_ARG_CANT);
    project_declaremethod("pathslot_getname", as_method(msg_getname), ZOL_ARG_CANT);
    project_declaremethod("pathslot_setname", as_method(msg_setname), ZOL_ARG_CANT);
    project_declaremethod("pathslot_getflags", as_method(msg_getflags), ZOL_ARG_CANT);
    project_declaremethod("pathslot_setflags", as_method(msg_setflags), ZOL_ARG_CANT);
    project_declaremethod("pathslot_isreadonly", as_method(msg_isreadonly), ZOL_ARG_CANT);
    project_declaremethod("pathslot_isincludedincollective", as_method(msg_isreadonly),
                          ZOL_ARG_CANT);
    project_declaremethod("pathslot_addslot", as_method(msg_addslot), ZOL_ARG_CANT);
    project_declaremethod("pathslot_removeslot", as_method(msg_removeslot), ZOL_ARG_CANT);
    project_declaremethod("pathslot_listpaths", as_method(msg_listpaths), ZOL_ARG_CANT);
    project_declaremethod("getsearchpath", as_method(msg_getsearchpath), ZOL_ARG_CANT);
    // Declared as a command with an enabling function, unlike the messages above, which are for
    // code to send.
    project_declarecommand("projectsearchpaths", as_method(msg_projectsearchpaths),
                           as_method(project_alwaysenabled));
}
