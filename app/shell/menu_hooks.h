// SPDX-License-Identifier: GPL-3.0-or-later
/* What the application receiver and the message loop reach up to the menus for: the menus'
   current shortcut table, the receiver's window messages (among them the refresh of a menu
   before it opens) and the re-enumeration of a command's menus. The shell never includes the
   user interface; it calls through this table. Every entry starts as the plain thing (no menu,
   no table), is set once by the user interface when the library loads, before start-up runs,
   and is read without a lock afterwards. */
#pragma once

#include <stdint.h>

#include "platform/internal_api.h"
#include "zol_object.h"

typedef struct menu_hooks {
    /* The first entry of the menus' current shortcut table, in the menus' own entry form;
       null when there is none. */
    const void *(*accelerators_table)(void);
    /* Start-up, once the interfaces folder is found: the interface definitions' classes, then
       the interface definition file name of folder path read and built, or the program's own
       definitions when it cannot serve (0, or an error). */
    void (*jmenu_init)(void);
    t_zol_err (*jmenu_interface_load)(const char *name, int16_t path);
    /* The handler of one of the receiver's window messages; null for a name it does not
       handle (the receiver keeps its least form). */
    method (*receiver_window_handler)(const char *name);
    /* Fills the command's menus again, unless the user is browsing the menu bar. */
    void (*command_reenumerate)(t_symbol *name);
    /* The packages changed: the packages' Extras menu finds its folders again. */
    void (*extras_refreshpackages)(void);
} t_menu_hooks;

ZOL_INTERNAL extern t_menu_hooks menu_hooks;
