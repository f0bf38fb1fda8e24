// SPDX-License-Identifier: GPL-3.0-or-later
/* The cache folder and its index. The index is written at once on each use, and once more from
   the queue after the scheduler's next pass, so a burst of uses ends with one more save on the
   main thread. Writes go through a temporary file renamed over the old one: a failed save
   leaves the last whole index. Main thread. */
#include <cstring>
#include <ctime>

#include "browser/database/zolcache_internal.h"
#include "zol_clock.h"
#include "zol_dictionary.h"
#include "zol_path.h"
#include "zol_prefs.h"
#include "zol_sched.h"

#include "kernel/object/classes/method_cast.h"

namespace {

// Keeps a JSON index in the cache folder that tells, for each item, when it was last used and
// which source file it came from. Getting the path, using a file and checking a file all begin
// with zolcache_get, which finds the folder and loads the index into entries once. Using a file
// changes entries and saves it; checking compares the record with the source as it is now. While
// folder is 0 or entries is null, nothing is saved or found.
constexpr char index_name[] = "cacheinfo.json";
// From 1904 to 1970 there are 66 years with 17 leap days: 24107 days of 86400 seconds.
constexpr t_atom_long unix_from_1904 = 2082844800;

struct t_zolcache {
    t_object ob;
    t_clock *clock;
    t_qelem *save;
};

t_zolcache *cache = nullptr;
int16_t folder = 0;
t_dictionary *entries = nullptr;
bool made = false;

void save_now()
{
    if (folder && entries) dictionary_write_unsynced(entries, index_name, folder);
}

void cache_save(t_zolcache *)
{
    save_now();
}

void cache_tick(t_zolcache *x)
{
    qelem_set(x->save);
}

void *cache_new()
{
    t_class *c = class_findbyname(gensym("nobox"), gensym("zolcache"));
    auto *x = c ? static_cast<t_zolcache *>(object_alloc(c)) : nullptr;
    if (!x) return nullptr;
    x->clock = clock_new(x, as_method(cache_tick));
    x->save = qelem_new(x, as_method(cache_save));
    return x;
}

void cache_free(t_zolcache *x)
{
    if (x->clock) object_free(x->clock);
    if (x->save) qelem_free(x->save);
}

// The class stays registered after zolcache_forget clears made, so the next zolcache_get comes
// here again and must not register it twice.
void make_class()
{
    if (class_findbyname(gensym("nobox"), gensym("zolcache"))) return;
    t_class *c = class_new("zolcache", as_method(cache_new), as_method(cache_free),
                           sizeof(t_zolcache), nullptr, 0);
    class_register(gensym("nobox"), c);
}

// Seconds since 1904 in local wall-clock time.
t_atom_long now_1904()
{
    const time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // tm_gmtoff counts seconds east of UTC, so at UTC+1 a Unix time of 0 gives 2082848400.
    return static_cast<t_atom_long>(now) + local.tm_gmtoff + unix_from_1904;
}

// Null for an unknown item or with no index loaded. The entry remains part of entries: callers
// read or change it in place and don't free it.
t_dictionary *entry_of(const char *item)
{
    t_object *found = nullptr;
    if (!entries || dictionary_getdictionary(entries, gensym(item), &found) != 0) return nullptr;
    return reinterpret_cast<t_dictionary *>(found);
}

bool source_of(int16_t path, const char *filename, char (&full)[ZOL_PATH_MAX], uint64_t *date)
{
    full[0] = '\0';
    *date = 0;
    if (path_topotentialname(path, filename, full, 1) != 0 || !full[0]) return false;
    return true;
}

}  // namespace

void zolcache_get(void) noexcept
{
    if (made) return;
    // Set before the work, so a failed attempt is not repeated on each call but only after
    // zolcache_forget.
    made = true;
    make_class();
    cache = static_cast<t_zolcache *>(cache_new());
    int16_t prefs = 0;
    if (preferences_path("", 1, &prefs) != 0 || !prefs) return;
    if (path_getpath(prefs, "Cache", &folder) != 0 || !folder) {
        folder = 0;
        if (path_createfolder_flags(prefs, "Cache", &folder, 0) != 0) folder = 0;
    }
    if (!folder) return;
    // A missing or unreadable index becomes an empty one, which the next use of a file writes out.
    if (dictionary_read(index_name, folder, &entries) != 0 || !entries) entries = dictionary_new();
}

int16_t zolcache_getpath(void) noexcept
{
    zolcache_get();
    return folder;
}

void zolcache_usefile(const char *item, int16_t path, const char *filename) noexcept
{
    zolcache_get();
    if (!entries || !item) return;
    t_dictionary *entry = entry_of(item);
    const bool fresh = entry == nullptr;
    if (fresh) entry = dictionary_new();
    if (!entry) return;
    dictionary_appendlong(entry, gensym("last_accessed"), now_1904());
    // Without a source only the access time changes; a path and date recorded earlier stay.
    if (path && filename) {
        char full[ZOL_PATH_MAX];
        uint64_t date = 0;
        if (source_of(path, filename, full, &date)) dictionary_appendsym(entry, gensym("path"), gensym(full));
        if (path_filesizedate(filename, path, nullptr, &date, nullptr, nullptr) == 0)
            dictionary_appendlong(entry, gensym("modified"), static_cast<t_atom_long>(date));
    }
    // Only a new entry is added, once it is filled; from then on it is freed with entries.
    if (fresh) dictionary_appenddictionary(entries, gensym(item), reinterpret_cast<t_object *>(entry));
    save_now();
    if (cache && cache->clock) clock_delay(cache->clock, 0);
}

// With path 0 it is enough that the item is recorded. Otherwise the source's date and full path
// must both equal the recorded ones, so an entry made without a source gives 0.
int32_t zolcache_checkfile(const char *item, int16_t path, const char *filename) noexcept
{
    zolcache_get();
    if (!item) return 0;
    t_dictionary *entry = entry_of(item);
    if (!entry) return 0;
    if (!path) return 1;
    if (!filename) return 0;
    t_atom_long modified = 0;
    const char *recorded = nullptr;
    if (!dictionary_hasentry(entry, gensym("modified")) || !dictionary_hasentry(entry, gensym("path")) ||
        dictionary_getlong(entry, gensym("modified"), &modified) != 0 ||
        dictionary_getstring(entry, gensym("path"), &recorded) != 0 || !recorded)
        return 0;
    uint64_t date = 0;
    if (path_filesizedate(filename, path, nullptr, &date, nullptr, nullptr) != 0) return 0;
    // Any difference counts, not only a newer date: recorded 100 against 90 or 110 now both give
    // 0.
    if (static_cast<t_atom_long>(date) != modified) return 0;
    char full[ZOL_PATH_MAX];
    uint64_t unused = 0;
    if (!source_of(path, filename, full, &unused)) return 0;
    return std::strcmp(recorded, full) == 0 ? 1 : 0;
}

void zolcache_forget(void) noexcept
{
    if (entries) object_free(entries);
    entries = nullptr;
    folder = 0;
    if (cache) object_free(cache);
    cache = nullptr;
    made = false;
}
