// SPDX-License-Identifier: GPL-3.0-or-later
/* Menus and their items, in the process's own model of a native menu: a menu is an ordered
   list of items, each showing a command (with its identifier, text, check mark and enabled
   state) or a separator. Menus are found by name and items by identifier; a command's check
   mark, enabled state and text reach every item of it. Main thread. */
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/internal_api.h"
#include "ui/windows/command_internal.h"
#include "zol_atom.h"
#include "zol_object.h"

/* Kinds of item. */
#define JMENUITEM_COMMAND 1
#define JMENUITEM_SUBMENU 2
#define JMENUITEM_SEPARATOR 3

struct jmenu;

struct jmenuitem {
    int32_t kind = JMENUITEM_COMMAND;
    t_jcommand *command = nullptr;  /* not owned; commands live for the process; for a
                                       submenu entry, its submenu's enabler command */
    struct jmenu *submenu = nullptr; /* not owned: the menu table owns it */
    struct jmenu *owner = nullptr;  /* the menu whose list holds it */
    int32_t id = 0;                 /* command items only */
    int32_t position = 0;           /* 1-based place among its menu's entries */
    std::string text;               /* as shown: marker and shortcut included */
    bool checked = false;
    bool enabled = true;
    bool textchanged = false;       /* shows a text other than its command's label */
    t_ptr_int data = 0;             /* a value its menu's builder may set */
};

struct jmenu {
    t_symbol *name = nullptr;
    t_symbol *label = nullptr;
    t_symbol *defaultcommand = nullptr;  /* empty until the first command is appended */
    t_symbol *enabler = nullptr;         /* the command whose answer enables its entry */
    std::vector<jmenuitem *> items;      /* owned */
};
typedef struct jmenu t_jmenu;
typedef struct jmenuitem t_jmenuitem;

/* Makes a menu of the names in order ("-": a separator; a command's name: its item; a menu's
   name: an entry for it as a submenu, with its enabler's command when it names one; any other
   symbol: the console error "jmenu: %s: reference to undefined command or submenu", skipped;
   other atoms skipped) and enters it in the menu table, replacing an older one of the name
   (which is freed). Null without memory or name. */
ZOL_INTERNAL t_jmenu *jmenu_new(t_symbol *name, t_symbol *label, int32_t count,
                                const t_atom *names) ZOL_NOEXCEPT;
ZOL_INTERNAL t_jmenu *jmenu_lookup(t_symbol *name) ZOL_NOEXCEPT;
/* The command whose "updatecommand" answer enables the menu's entry in other menus. */
ZOL_INTERNAL void jmenu_setenabler(t_jmenu *menu, t_symbol *enabler) ZOL_NOEXCEPT;
/* Appends an enabled item of the command with a fresh identifier and the command's label;
   the first command appended becomes the menu's default command. The item, or null. */
ZOL_INTERNAL t_jmenuitem *jmenu_appendcommand(t_jmenu *menu, t_jcommand *command) ZOL_NOEXCEPT;
/* Removes the command's items from the menu and numbers the rest again. */
ZOL_INTERNAL void jmenu_removecommand(t_jmenu *menu, t_jcommand *command) ZOL_NOEXCEPT;
/* Before the menu shows: an item whose text was changed gets its command's label back, and
   each command item is enabled or greyed by its command's enabled-state answer for object
   (no answer leaves it). A submenu entry whose enabler command has the target "owner" follows
   object's "updatecommand" (an object without one greys it, with the kernel's complaint);
   a submenu without enabler has its own items refreshed; other entries are left. */
ZOL_INTERNAL void jmenu_update(t_jmenu *menu, t_object *object) ZOL_NOEXCEPT;
/* The item of an identifier, or null. */
ZOL_INTERNAL t_jmenuitem *jmenu_itembyid(int32_t id) ZOL_NOEXCEPT;
/* Calls step for every item of the command, in every menu. */
ZOL_INTERNAL void jmenu_eachitem(t_jcommand *command, void (*step)(t_jmenuitem *, void *),
                                 void *argument) ZOL_NOEXCEPT;
/* Calls step for every item of the identifier table whose command has a shortcut. */
ZOL_INTERNAL void jmenu_eachshortcut(void (*step)(t_jmenuitem *, void *),
                                     void *argument) ZOL_NOEXCEPT;
/* Enables (state nonzero) or greys every menu item whose command has that target. */
ZOL_INTERNAL void jmenu_command_enableall_fortarget(t_symbol *target, int32_t state) ZOL_NOEXCEPT;

/* A menu bar: its menus, in order, also go to the end of the application's bar, unless its
   key starts with '_'. Names that are not menus are skipped. Null without memory. */
struct jmenubar {
    t_symbol *key = nullptr;
    std::vector<t_jmenu *> menus;  /* not owned: the menu table owns them */
};
typedef struct jmenubar t_jmenubar;
ZOL_INTERNAL t_jmenubar *jmenubar_new(t_symbol *key, int32_t count,
                                      const t_atom *names) ZOL_NOEXCEPT;
ZOL_INTERNAL void jmenubar_free(t_jmenubar *bar) ZOL_NOEXCEPT;
/* The application's bar: the menus it shows, in order. */
ZOL_INTERNAL const std::vector<t_jmenu *> &jmenubar_application(void) ZOL_NOEXCEPT;
