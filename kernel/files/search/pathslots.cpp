// SPDX-License-Identifier: GPL-3.0-or-later
/* The user's numbered search-path slots and the help path, as the file preferences show them,
   and the messages that set them. A slot holds the folder's conformed name or "<none>", a
   label and the caller's flags; the table is made with 16 empty slots on first use and only
   grows. Slots are not kept between runs. Main thread. */
#include "kernel/files/search/pathslots_internal.h"

#include <algorithm>
#include <vector>

#include "kernel/files/paths/path_internal.h"
#include "kernel/files/search/pathlist_internal.h"
#include "zol_path.h"
#include "zol_post.h"

namespace {

// Keeps a table of slots beside the path lists. A setter conforms the name, takes a slot number
// from pathslots_alloc and writes the whole slot; the list calls turn a name into a folder id for
// path_build. path_addpath and path_setsearchpath do both, list first, and removing a folder from
// the list leaves its slot as it was. Callers count slots from 1, the vector from 0.
enum { SLOTS_START = 16, SLOTS_GROWTH = 10 };

struct Slot {
    t_symbol *path;   // conformed full name, or "<none>"
    t_symbol *label;  // or "<none>"
    uint32_t flags;   // bit 0: added with subfolders
};

std::vector<Slot> slots;
t_symbol *help_path = nullptr;  // unset until a help path is given

// Tested by address throughout, which relies on gensym giving one symbol for one text.
t_symbol *pathslots_none()
{
    return gensym("<none>");
}

// A count at or below the present size changes nothing. Running out of memory throws, which
// pathslots_alloc catches.
void pathslots_grow(size_t count)
{
    if (count > slots.size()) slots.resize(count, Slot{pathslots_none(), pathslots_none(), 0});
}

// The name conformed to style 0, type 0; null when it cannot be.
t_symbol *conformed(t_symbol *name)
{
    char out[ZOL_PATH_MAX];
    if (!name || path_nameconform(name->s_name, out, 0, 0) != 0) return nullptr;
    return gensym(out);
}

t_pathlist_node **list_of(int32_t number)
{
    switch (number) {
    case PATHLIST_STARTUP:
    case 2: return pathlist_startuplist();
    case PATHLIST_SEARCH: return pathlist_searchlist();
    case PATHLIST_HELP: return pathlist_helplist();
    default: return nullptr;
    }
}

// The registered folder of an existing folder name in any style, else 0.
int16_t folder_of(t_symbol *name)
{
    t_pathrecord record;
    if (!name || pathrecord_fromsystemname(&record, name->s_name) != 0) return 0;
    return pathtable_getid(&record);
}

}  // namespace

int32_t pathslots_alloc(int32_t index, uint32_t) noexcept
{
    try {
        if (slots.empty()) {
            size_t wanted = static_cast<size_t>(std::max(index, 0));
            // Index -1 makes 16 slots and answers 1; index 40 makes 40 and answers 40.
            pathslots_grow(std::max(static_cast<size_t>(SLOTS_START), wanted));
            return index < 1 ? 1 : index;
        }
        int32_t count = static_cast<int32_t>(slots.size());
        if (index >= 1 && index <= count) return index;
        if (index > count) {
            pathslots_grow(static_cast<size_t>(index));
            return index;
        }
        for (int32_t i = 0; i < count; ++i) {
            if (slots[i].path == pathslots_none()) return i + 1;
        }
        // A full table of 16 becomes 26 and the answer is 26, the last slot; 17 to 25 stay free
        // for later calls.
        pathslots_grow(slots.size() + SLOTS_GROWTH);
        return static_cast<int32_t>(slots.size());
    } catch (...) {
        return 0;  // out of memory: no slot
    }
}

int32_t pathslots_count(void) noexcept
{
    return static_cast<int32_t>(slots.size());
}

int32_t pathslots_get(int32_t index, t_symbol **path, t_symbol **label, uint32_t *flags) noexcept
{
    if (index < 1 || index > pathslots_count()) return -1;
    const Slot &slot = slots[static_cast<size_t>(index - 1)];
    if (path) *path = slot.path;
    if (label) *label = slot.label;
    if (flags) *flags = slot.flags;
    return 0;
}

void pathslots_reset(void) noexcept
{
    slots.clear();
    slots.shrink_to_fit();
    help_path = nullptr;
}

void path_setprefstring(int32_t kind, int32_t index, t_symbol *path, uint32_t flags,
                        t_symbol *label, int32_t) noexcept
{
    if (!path) path = pathslots_none();
    if (!label) label = pathslots_none();
    if (path != pathslots_none()) {
        path = conformed(path);
        if (!path) return;  // a name that cannot be a folder's (too long, empty) is not kept
    }
    if (kind == PATHLIST_SEARCH) {
        int32_t slot = pathslots_alloc(index, flags);
        // pathslots_alloc answers 0 when out of memory, and 0 - 1 as a size_t would index far
        // outside the table.
        if (slot < 1 || slot > pathslots_count()) return;
        slots[static_cast<size_t>(slot - 1)] = Slot{path, label, flags};
    } else if (kind == PATHLIST_HELP) {
        help_path = path;
    }
}

int16_t path_getprefstring(int32_t kind, int32_t index, t_symbol **out) noexcept
{
    if (!out) return -1;
    t_symbol *value = pathslots_none();
    if (kind == PATHLIST_STARTUP) {
        value = gensym("zol-startup");
    } else if (kind == PATHLIST_SEARCH) {
        int32_t count = pathslots_count();
        if (count == 0) {
            *out = pathslots_none();
            return 0;
        }
        // Numbers outside the table go to the nearest end, where pathslots_get refuses them: of 16
        // slots, 0 reads slot 1 and 40 reads slot 16.
        if (index < 1) index = 1;
        if (index > count) index = count;
        value = slots[static_cast<size_t>(index - 1)].path;
        if (value == pathslots_none()) {
            *out = value;  // an empty slot answers as set
            return 0;
        }
    } else if (kind == PATHLIST_HELP) {
        if (help_path) value = help_path;
    }
    if (value != pathslots_none()) {
        t_symbol *conformed_value = conformed(value);
        if (!conformed_value) {
            error("path_getprefstring: path_nameconform");
            *out = value;
            return -1;
        }
        value = conformed_value;
    }
    *out = value;
    return value == pathslots_none() ? 1 : 0;
}

void path_addpath(int16_t path, int32_t recursive, int32_t slot) noexcept
{
    path_build(pathlist_searchlist(), path, recursive);
    // Slot 0 changes the list alone; a negative slot lets pathslots_alloc choose.
    if (!slot) return;
    char full[ZOL_PATH_MAX];
    if (path_topotentialname(path, "", full, 0) != 0) return;
    path_setprefstring(PATHLIST_SEARCH, slot, gensym(full), recursive ? 1 : 0, pathslots_none(), 1);
}

void path_removepath(int16_t path) noexcept
{
    path_removefromlist(pathlist_searchlist(), path);
}

int16_t path_addnamed(int32_t list, const char *fullname, int32_t recursive) noexcept
{
    t_pathlist_node **target = list == 2 ? nullptr : list_of(list);
    int16_t folder = 0;
    char item[ZOL_PATH_MAX];
    if (!target || !fullname || path_splitfullpath(fullname, &folder, item) != 0) return -1;
    path_build(target, folder, recursive);
    // Success is read from the list itself, so a folder that was there before also gives 0.
    return pathlist_find(target, folder) ? 0 : -1;
}

int16_t path_removenamed(const char *fullname) noexcept
{
    int16_t folder = 0;
    char item[ZOL_PATH_MAX];
    if (!fullname || path_splitfullpath(fullname, &folder, item) != 0) return -1;
    // 0 tells that the name could be split, not that the list held the folder.
    path_removefromlist(pathlist_searchlist(), folder);
    return 0;
}

int16_t path_buildfromname(int32_t list, t_symbol *name, int32_t recursive) noexcept
{
    t_pathlist_node **target = list_of(list);
    int16_t folder = folder_of(name);
    if (!target || !folder) return -1;
    path_build(target, folder, recursive);
    return 0;
}

void path_setpermanent(void) noexcept
{
}

void path_post_startupfolder(void) noexcept
{
    int16_t folder = 0;
    char full[ZOL_PATH_MAX];
    if (path_sysnameinpath("zol-startup", &folder) == 0 &&
        path_topotentialname(folder, "", full, 0) == 0)
        post(" %s", full);
    else
        post(" <no named path>");
}

void path_setsearchpath(int32_t ac, const t_atom *av, int32_t recursive) noexcept
{
    // Each part is optional but their order is fixed, as i moves on only past an atom of the
    // expected type. 3 "/a" "A" sets slot 3; "/a" alone leaves -1, so pathslots_alloc picks the
    // slot. The first symbol is the folder, so a label needs one before it, if only an empty one.
    int32_t slot = -1;
    t_symbol *folder = nullptr;
    t_symbol *label = nullptr;
    int32_t i = 0;
    if (av && i < ac && atom_gettype(&av[i]) == ZOL_ARG_LONG)
        slot = static_cast<int32_t>(atom_getlong(&av[i++]));
    if (av && i < ac && atom_gettype(&av[i]) == ZOL_ARG_SYM) folder = atom_getsym(&av[i++]);
    if (av && i < ac && atom_gettype(&av[i]) == ZOL_ARG_SYM) label = atom_getsym(&av[i++]);
    if (!folder || !folder->s_name[0]) folder = pathslots_none();
    if (!label || !label->s_name[0]) label = pathslots_none();
    // The result is not looked at: a folder that is not found stays off the list, yet its slot is
    // set if the name conforms.
    if (folder != pathslots_none()) path_buildfromname(PATHLIST_SEARCH, folder, recursive);
    path_setprefstring(PATHLIST_SEARCH, slot, folder, recursive ? 1 : 0, label, 1);
}

void path_sethelppath(t_symbol *folder) noexcept
{
    // Null or an empty name leaves the present help path alone.
    if (!folder || !folder->s_name[0]) return;
    if (folder != pathslots_none()) path_buildfromname(PATHLIST_HELP, folder, 1);
    path_setprefstring(PATHLIST_HELP, 0, folder, 1, pathslots_none(), 1);
}
