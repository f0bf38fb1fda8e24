// SPDX-License-Identifier: GPL-3.0-or-later
/* The application receiver's content menus: the clippings menus (patcher fragments offered for
   pasting, by kind "box", "dsp.qub" and "vyx.qub"), the Examples menu, the application's and
   the packages' Extras menus, the recent files and projects, the Editors and Templates menus,
   and the colour items. Each fill records per menu item id the file the item stands for; the
   receiver's messages open an item by id or by file name. The receiver finds the handlers
   through its window messages. Main thread. */
#pragma once

#include <cstdint>

#include "platform/internal_api.h"
#include "ui/windows/menus/menuenum_internal.h"
#include "zol_object.h"

/* The handler of one of the content menu messages, or null for any other name. */
ZOL_INTERNAL method contentmenus_handler(const char *name) ZOL_NOEXCEPT;

/* The handlers of the clippings messages and of the Examples and Extras messages, or null. */
ZOL_INTERNAL method clippings_handler(const char *name) ZOL_NOEXCEPT;
ZOL_INTERNAL method extras_handler(const char *name) ZOL_NOEXCEPT;
/* The handlers of the recent files' and projects' menu messages, or null. */
ZOL_INTERNAL method recent_handler(const char *name) ZOL_NOEXCEPT;
/* The handlers of the Editors and Templates menu messages, or null. */
ZOL_INTERNAL method editors_handler(const char *name) ZOL_NOEXCEPT;
/* Forgets the editors folder found and both tables (tests). */
ZOL_INTERNAL void editors_forget(void) ZOL_NOEXCEPT;
/* Reads the recent lists the first time, removes the command's items from the menu and adds
   one per recent file (projects: recent project), labelled with its file name; each entry
   keeps its item's id. */
ZOL_INTERNAL void recent_fillmenu(t_jmenu *menu, t_jcommand *command,
                                  int32_t projects) ZOL_NOEXCEPT;
/* Forgets the clippings tables and marks (tests). */
ZOL_INTERNAL void clippings_forget(void) ZOL_NOEXCEPT;

/* Before the menu opens: a clippings context menu ("patchercontextmenu_" and the kind) whose
   kind's files changed since ("dbupdated") has its kind's paste menus made again, once. */
ZOL_INTERNAL void clippings_menu_refresh(t_jmenu *menu) ZOL_NOEXCEPT;
/* Fills the menu with the kind's clippings, each folder a submenu bound to command. */
ZOL_INTERNAL void clippings_fillmenu(t_symbol *kind, t_jmenu *menu,
                                     t_jcommand *command) ZOL_NOEXCEPT;
/* The kind's table of the last fill, or null for an unknown kind. */
ZOL_INTERNAL const t_jenum_table *clippings_table(t_symbol *kind) ZOL_NOEXCEPT;
/* The kinds' changed marks, in the order "box", "dsp.qub", "vyx.qub" (tests). */
ZOL_INTERNAL int32_t clippings_isdirty(t_symbol *kind) ZOL_NOEXCEPT;

/* What the receiver's content menu messages do, for the menu layer and code alike. Each fill
   first makes its menu's table anew; an item opens by the id of its last fill, or by its file
   name (the first in table order), through the document loader, which reuses an open window;
   unknown ids and names open nothing. */
/* The Examples menu: documents of the shared "Examples" folder (found once), without suffix,
   subfolders as submenus but "lib". */
ZOL_INTERNAL void examples_listmenu(t_jmenu *menu, t_jcommand *command) ZOL_NOEXCEPT;
ZOL_INTERNAL void examples_openbyid(int32_t id) ZOL_NOEXCEPT;
ZOL_INTERNAL void examples_openbyname(t_symbol *name) ZOL_NOEXCEPT;
/* The application's Extras menu (left alone without its folder) and the packages' one (left
   alone without package folders): the command's old items go, then the patchers are listed. */
ZOL_INTERNAL void extras_listmenu(t_jmenu *menu, t_jcommand *command) ZOL_NOEXCEPT;
ZOL_INTERNAL void extras_package_listmenu(t_jmenu *menu, t_jcommand *command) ZOL_NOEXCEPT;
ZOL_INTERNAL void extras_openbyid(int32_t id) ZOL_NOEXCEPT;
ZOL_INTERNAL void extras_package_openbyid(int32_t id) ZOL_NOEXCEPT;
/* The application's item of that file name, else the packages' one. */
ZOL_INTERNAL void extras_openbyname(t_symbol *name) ZOL_NOEXCEPT;
/* The Editors menu: the patchers of the "preference-editors" folder (found once along the
   search path) but "Audio Status"; opening posts the id and shows the editor's patcher. */
ZOL_INTERNAL void prefeditors_listmenu(t_jmenu *menu, t_jcommand *command) ZOL_NOEXCEPT;
ZOL_INTERNAL void prefeditors_openbyid(int32_t id) ZOL_NOEXCEPT;
/* The Templates menu: the documents of every package's "templates" folder, each watched. */
ZOL_INTERNAL void templates_listmenu(t_jmenu *menu, t_jcommand *command) ZOL_NOEXCEPT;

/* Fills the Examples menu from folder (the shared examples folder in the application). */
ZOL_INTERNAL void examples_fillfrom(t_jmenu *menu, t_jcommand *command,
                                    int16_t folder) ZOL_NOEXCEPT;
/* The application's "extras" folder for the interface translation of that name: only an
   English one ("(en)" in its name) has one, found among the system folders, else along the
   search path; 0 for none. */
ZOL_INTERNAL int16_t extras_findfolder(t_symbol *translation) ZOL_NOEXCEPT;
/* The packages' extras folders are looked for again and their menu made again. */
ZOL_INTERNAL void extras_refreshpackages(void) ZOL_NOEXCEPT;
/* Forgets the folders found and the tables (tests). */
ZOL_INTERNAL void contentmenus_forget(void) ZOL_NOEXCEPT;
