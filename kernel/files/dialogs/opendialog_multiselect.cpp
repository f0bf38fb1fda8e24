// SPDX-License-Identifier: GPL-3.0-or-later
/* The open dialog for several files or one folder. The user interface shows it through its
   hook and hands back full names; each becomes an item of a folder id, a file name and a type,
   in the order chosen. A name that cannot be made a path of ours is kept as an empty item, so
   the caller still sees how many were chosen. Main thread. */
#include <cstring>

#include "kernel/files/dialogs/dialogsuppress.h"
#include "kernel/files/hooks/dialog_hooks.h"
#include "zol_linklist.h"
#include "zol_path.h"
#include "zol_strutil.h"
#include "zol_sysmem.h"

namespace {

constexpr int32_t pick_folder = 0x20;
constexpr int32_t pick_several = 0x2;

// The item for one chosen full name; all zero when it does not convert.
void fill_item(t_opendialog_item *item, const char *fullname)
{
    char conformed[ZOL_PATH_MAX] = "";
    if (path_nameconform(fullname, conformed, 0, 1) != 0 || !*conformed) return;
    int16_t path = 0;
    char name[ZOL_PATH_MAX] = "";
    if (path_splitfullpath(conformed, &path, name) != 0) return;
    item->path = path;
    strncpy_zero(item->name, name, static_cast<int32_t>(sizeof item->name));
    t_extfileinfo info{};
    if (path && path_extendedfileinfo(name, path, &info, nullptr, 0, 0) == 0)
        item->type = info.type;
}

}  // namespace

int32_t open_dialog_multiselect(void *, void *, t_linklist **items, void *, void *, void *,
                                int32_t flags) noexcept
{
    if (!items || dialog_getsuppressed() != 0) return -1;
    char *names = nullptr;
    if (dialog_hooks.filedialog_choosemany((flags & pick_folder) != 0 ? 1 : 0,
                                           (flags & pick_several) != 0 ? 1 : 0, &names) != 0 ||
        !names)
        return -1;
    t_linklist *list = linklist_new();
    if (!list) {
        sysmem_freeptr(names);
        return -1;
    }
    linklist_flags(list, ZOL_OBJ_FLAG_MEMORY);
    for (const char *name = names; *name; name += std::strlen(name) + 1) {
        auto *item = reinterpret_cast<t_opendialog_item *>(
            sysmem_newptrclear(static_cast<t_ptr_size>(sizeof(t_opendialog_item))));
        if (!item) {
            object_free(list);
            sysmem_freeptr(names);
            return -1;
        }
        fill_item(item, name);
        linklist_append(list, item);
    }
    sysmem_freeptr(names);
    if (linklist_getsize(list) == 0) {
        object_free(list);
        return -1;
    }
    *items = list;
    return 0;
}
