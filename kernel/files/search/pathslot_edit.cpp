// SPDX-License-Identifier: GPL-3.0-or-later
/* Editing the user's search-path slots as the file preferences window does when it has no
   owner: each edit of a slot's path or flags keeps the search list in step, taking the old
   folder off and putting the new one on. A folder searches its subfolders only while the
   slot's subfolders bit is set; other bits (embedding) never make the search recursive.
   Main thread. */
#include <cstdio>

#include "kernel/files/search/pathlist_internal.h"
#include "kernel/files/search/pathslots_internal.h"
#include "zol_path.h"

namespace {

enum { READONLY_SLOTS = 4, SUBFOLDERS = 0x1 };

t_symbol *none()
{
    return gensym("<none>");
}

// The stored slot for a number: below 1 the first, past the table the last.
bool stored(int32_t slot, t_symbol **path, t_symbol **label, uint32_t *flags)
{
    int32_t count = pathslots_count();
    *path = none();
    *label = none();
    *flags = 0;
    if (count == 0) return false;
    if (slot < 1) slot = 1;
    if (slot > count) slot = count;
    return pathslots_get(slot, path, label, flags) == 0;
}

int32_t clamped(int32_t slot)
{
    int32_t count = pathslots_count();
    if (slot < 1) return 1;
    return count > 0 && slot > count ? count : slot;
}

// Puts the folder of a full name on the search list; the lookup's failure code otherwise.
int16_t put_on(t_symbol *path, uint32_t flags)
{
    int16_t folder = 0;
    char item[ZOL_PATH_MAX];
    int16_t err = path_splitfullpath(path->s_name, &folder, item);
    if (err != 0) return err;
    if (folder == 0) return -1;
    path_build(pathlist_searchlist(), folder, (flags & SUBFOLDERS) ? 1 : 0);
    return 0;
}

}  // namespace

int32_t path_slotcount(void) noexcept
{
    for (int32_t slot = pathslots_count(); slot >= 1; --slot) {
        t_symbol *path = nullptr, *label = nullptr;
        if (pathslots_get(slot, &path, &label, nullptr) == 0 && (path != none() || label != none()))
            return slot;
    }
    return 1;
}

int32_t path_slotisreadonly(int32_t slot) noexcept
{
    return slot <= READONLY_SLOTS ? 1 : 0;
}

void path_slotget(int32_t slot, t_symbol **path, t_symbol **label, uint32_t *flags) noexcept
{
    t_symbol *stored_path, *stored_label;
    uint32_t stored_flags;
    bool present = stored(slot, &stored_path, &stored_label, &stored_flags);
    if (path) {
        *path = none();
        if (present) path_getprefstring(PATHLIST_SEARCH, slot, path);  // posts when it cannot
    }
    if (label) *label = stored_label;
    if (flags) *flags = stored_flags;
}

void path_slotsetlabel(int32_t slot, t_symbol *label) noexcept
{
    t_symbol *path, *old_label;
    uint32_t flags;
    stored(slot, &path, &old_label, &flags);
    path_setprefstring(PATHLIST_SEARCH, clamped(slot), path, flags, label, 0);
}

int16_t path_slotsetpath(int32_t slot, t_symbol *path) noexcept
{
    t_symbol *old_path, *label;
    uint32_t flags;
    stored(slot, &old_path, &label, &flags);
    slot = clamped(slot);
    path_setprefstring(PATHLIST_SEARCH, slot, path, flags, label, 0);
    t_symbol *new_path = none();
    stored(slot, &new_path, &label, &flags);
    if (new_path == old_path) return 0;
    if (old_path != none()) path_removenamed(old_path->s_name);
    if (new_path == none()) return 0;
    return put_on(new_path, flags);
}

int16_t path_slotsetflags(int32_t slot, uint32_t flags) noexcept
{
    t_symbol *path, *label;
    uint32_t old_flags;
    stored(slot, &path, &label, &old_flags);
    path_setprefstring(PATHLIST_SEARCH, clamped(slot), path, flags, label, 0);
    if (flags == old_flags || path == none()) return 0;
    path_removenamed(path->s_name);
    return put_on(path, flags);
}

void path_slotadd(int32_t slot) noexcept
{
    char label[64];
    std::snprintf(label, sizeof label, "userpath_%ld", static_cast<long>(slot));
    path_setprefstring(PATHLIST_SEARCH, slot, none(), SUBFOLDERS, gensym(label), 0);
}

int32_t path_slotremove(int32_t slot, int32_t count) noexcept
{
    t_symbol *path, *label;
    uint32_t flags;
    stored(slot, &path, &label, &flags);
    slot = clamped(slot);
    if (path != none()) path_removenamed(path->s_name);
    if (slot == count) {
        path_setprefstring(PATHLIST_SEARCH, slot, none(), 0, none(), 0);
        return 1;
    }
    path_setprefstring(PATHLIST_SEARCH, slot, none(), flags, label, 0);
    return 0;
}

t_handle path_slotlist(void) noexcept
{
    return pathlist_tohandle();
}
