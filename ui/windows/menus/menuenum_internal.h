// SPDX-License-Identifier: GPL-3.0-or-later
/* Menus filled at run time: an enumerating command asks an object to fill the menus it is put
   in with items of its own; a menu can be filled from a callback or from a folder's listing,
   with a table that remembers what each item stands for; folder watchers fill a command's
   menus again when the folder changes. Main thread. */
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/internal_api.h"
#include "ui/windows/menus/menu_internal.h"
#include "zol_fileformat.h"
#include "zol_object.h"

/* Flag bits of a folder enumeration. */
#define JMENU_ENUM_SUBFOLDERS 1   /* each subfolder becomes a submenu filled the same way */
#define JMENU_ENUM_STRIPSUFFIX 2  /* cut the suffix of files of the listed types */
#define JMENU_ENUM_ELLIPSIS 4     /* "..." after every file item */
#define JMENU_ENUM_KEEP 8         /* keep the command's earlier items */

/* What an item of a folder or data menu stands for. */
struct jenum {
    t_symbol *name = nullptr;  /* the file name; null for a data item */
    int32_t path = 0;          /* its folder */
    t_fourcc type = 0;         /* 'fold' for a folder */
    void *extra = nullptr;     /* a data item's data; null for files */
};
typedef struct jenum t_jenum;

/* The caller's table from item identifier to what the item stands for, in the order added. */
struct jenum_table {
    std::unordered_map<int32_t, size_t> at;
    std::vector<std::pair<int32_t, t_jenum>> entries;
};
typedef struct jenum_table t_jenum_table;

/* Enumerates the command into the menu (the menu joins the command's enumeration list): a
   command with a submenu of its own fills "<menu>_<command>_submenu" held by its item, and the
   command's target object (or its owner's method) fills the menu; without either, the
   placeholder item "standin". An enumerated submenu gets nothing. */
ZOL_INTERNAL void jmenu_enumerate(t_jmenu *menu, t_jcommand *command) ZOL_NOEXCEPT;
/* Fills the command's menus again: with a menu, that one; without, its items leave every menu
   and it enumerates into every menu of its enumeration list. An object, for a command whose
   enumeration target is "owner", is bound to "owner" for the duration. 0; -1 for no such
   command. Nothing for a command that does not enumerate. */
ZOL_INTERNAL t_zol_err jmenu_command_invalidate_in(t_symbol *name, t_jmenu *menu,
                                                   t_object *object) ZOL_NOEXCEPT;
/* Removes the command's items from the menu, or from every menu when menu is null. */
ZOL_INTERNAL void jmenu_clearenums(t_jmenu *menu, t_jcommand *command) ZOL_NOEXCEPT;
/* Enumerates again, for object, every enumerating command that has items in the menu. */
ZOL_INTERNAL void jmenu_enumerate_refresh(t_jmenu *menu, t_object *object) ZOL_NOEXCEPT;

/* An item for the command with the text, enabled or greyed: its identifier; the item into
   *item when given. 0 without memory. */
ZOL_INTERNAL int32_t jmenu_addenum(t_jmenu *menu, t_jcommand *command, const char *text) ZOL_NOEXCEPT;
ZOL_INTERNAL int32_t jmenu_addenum_item(t_jmenu *menu, t_jcommand *command, const char *text,
                                        bool enabled, t_jmenuitem **item) ZOL_NOEXCEPT;

/* Called for index 0, 1, 2 ...: writes an item's text into text (512 bytes) and may set *data;
   0 ends the list. */
typedef long (*t_jmenu_enumdata)(long index, void *argument, char *text, void **data);
/* Removes the command's items (from every menu when menu is null), then appends an enabled
   item per text the callback gives; the table maps each identifier to the data the callback
   set. unused is not read. 0. */
ZOL_INTERNAL t_zol_err jmenu_enumerate_data(t_jmenu *menu, t_jcommand *command, void *unused,
                                            t_jmenu_enumdata callback, void *argument,
                                            t_jenum_table *table) ZOL_NOEXCEPT;

/* Filters of a folder enumeration: nonzero leaves the file (or subfolder) out. */
typedef long (*t_jmenu_filefilter)(t_fourcc type, const char *name, int16_t folder);
/* Appends an item per file of the folder (names beginning with '.' skipped; a nonzero type
   mask keeps the types of its typelist families) and, with JMENU_ENUM_SUBFOLDERS, a submenu
   per subfolder that received items. Removes nothing. 0. */
ZOL_INTERNAL int32_t jmenu_enumerate_folder(t_jmenu *menu, t_jcommand *command, int16_t folder,
                                            int32_t flags, t_jmenu_filefilter filefilter,
                                            t_jmenu_filefilter folderfilter, int32_t typemask,
                                            t_jenum_table *table, t_symbol *suffix) ZOL_NOEXCEPT;
/* Unless JMENU_ENUM_KEEP, removes the command's earlier items; then the folder enumeration
   without a folder filter. */
ZOL_INTERNAL int32_t jmenu_enumerate_path(t_jmenu *menu, t_jcommand *command, int16_t folder,
                                          int32_t flags, t_jmenu_filefilter filefilter,
                                          int32_t typemask, t_jenum_table *table,
                                          t_symbol *suffix) ZOL_NOEXCEPT;
/* What the item stands for: 0, or -1 for no table or no entry (outputs untouched). name gets
   the file name (ZOL_PATH_MAX bytes); any output may be null. */
ZOL_INTERNAL int32_t jmenu_enumerate_getfile(const t_jenum_table *table, int32_t id,
                                             t_fourcc *type, char *name, int16_t *path,
                                             void **extra) ZOL_NOEXCEPT;
/* The same for the first entry of that file name. */
ZOL_INTERNAL int32_t jmenu_enumerate_getfile_byname(const t_jenum_table *table, t_symbol *name,
                                                    t_fourcc *type, char *outname,
                                                    int16_t *path) ZOL_NOEXCEPT;

/* Watches the folder for the command: on a change, the command's menus are filled again on
   the main thread. The watcher (the command keeps it), or null. */
ZOL_INTERNAL t_object *jmenu_pathwatcher_add(t_jcommand *command, int16_t path) ZOL_NOEXCEPT;
/* The command's watcher of that folder, or null. */
ZOL_INTERNAL t_object *jmenu_pathwatcher_find(t_jcommand *command, int16_t path) ZOL_NOEXCEPT;

/* Frees the command's watchers, each with its folder watcher. */
ZOL_INTERNAL void jmenu_pathwatchers_free(t_jcommand *command) ZOL_NOEXCEPT;

/* Pops up a menu of the names for the object's window ("getwind") at the screen point: "-" a
   separator, "(name" a greyed name, others enabled. The position of the first name equal to
   the chosen one; -1 when nothing was chosen or the object has no window. */
ZOL_INTERNAL int32_t jmenu_proxy_popup(int32_t count, t_symbol **names, t_object *object,
                                       int32_t x, int32_t y) ZOL_NOEXCEPT;

/* Registers the enumeration classes; once. */
ZOL_INTERNAL void jmenu_enum_initclasses(void) ZOL_NOEXCEPT;
