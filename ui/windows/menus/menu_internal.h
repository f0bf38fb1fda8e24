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
#include "ui/windows/keys/command_internal.h"
#include "zol_atom.h"
#include "zol_object.h"

/* Kinds of item. */
#define JMENUITEM_COMMAND 1
#define JMENUITEM_SUBMENU 2
#define JMENUITEM_SEPARATOR 3

/* Item flags. */
#define JMENUITEM_FLAG_HEADER 4  /* shown as a section header in a popup */

/* Menu flags. */
#define JMENU_FLAG_ENUMERATED 1  /* filled by enumeration: the refresh leaves its items */
#define JMENU_FLAG_NOPOPUP 8     /* a toolbar button does not pop it up */

struct jmenu;

struct jmenuitem {
    int32_t kind = JMENUITEM_COMMAND;
    t_jcommand *command = nullptr;  /* not owned; commands live for the process; for a
                                       submenu entry, its submenu's enabler command */
    struct jmenu *submenu = nullptr; /* not owned: the menu table owns it */
    struct jmenu *owner = nullptr;  /* the menu whose list holds it */
    int32_t id = 0;                 /* command items only */
    int32_t nativeid = 0;           /* what its native entry hands back when chosen */
    int32_t position = 0;           /* 1-based place among its menu's entries */
    std::string text;               /* as shown: marker and shortcut included */
    bool checked = false;
    bool enabled = true;
    bool textchanged = false;       /* shows a text other than its command's label */
    bool holder = false;            /* holds an enumeration submenu, or stands in for an empty
                                       enumeration */
    t_ptr_int data = 0;             /* a value its menu's builder may set */
    int32_t group = 0;              /* the group number a popup built from the menu gave it
                                       (0 none); popup item ids carry it, or else id */
    int32_t flags = 0;              /* JMENUITEM_FLAG_ */
};

struct jmenu {
    t_symbol *name = nullptr;
    t_symbol *label = nullptr;
    t_symbol *defaultcommand = nullptr;  /* empty until the first command is appended */
    t_symbol *enabler = nullptr;         /* the command whose answer enables its entry */
    int32_t flags = 0;                   /* JMENU_FLAG_ */
    int32_t mnemonic = 0;                /* marked in its title and its entries; 0 none */
    std::vector<jmenuitem *> items;      /* owned */
    t_symbol *icon = nullptr;            /* toolbar pictures and captions; null: none */
    t_symbol *downicon = nullptr;
    t_symbol *caption = nullptr;
    t_symbol *downcaption = nullptr;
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
/* Appends the entries of the names to the menu, as jmenu_new does. */
ZOL_INTERNAL void jmenu_appendnames(t_jmenu *menu, int32_t count, const t_atom *names) ZOL_NOEXCEPT;
/* Frees a menu, named or kept unnamed, with its items: it leaves the table, the bar and every
   entry that showed it. */
ZOL_INTERNAL void jmenu_free(t_jmenu *menu) ZOL_NOEXCEPT;
/* How many menus are kept out of the table (made again while a bar showed them, or dropped
   from the menu that held them). */
ZOL_INTERNAL size_t jmenu_keptcount() ZOL_NOEXCEPT;
/* The command whose "updatecommand" answer enables the menu's entry in other menus. */
ZOL_INTERNAL void jmenu_setenabler(t_jmenu *menu, t_symbol *enabler) ZOL_NOEXCEPT;
/* Appends a prepared item (its kind, command, submenu, identifier and enabled state set) with
   text, taking it from the menu that held it: the text gets the mnemonic (the submenu's for an
   entry) and the command's shortcut; a command item puts its check mark and enters its
   identifier in the tables. May throw std::bad_alloc. */
ZOL_INTERNAL void jmenu_appenditem(t_jmenu *menu, t_jmenuitem *item, const char *text);
/* Appends an enabled item of the command with a fresh identifier and the command's label;
   the first command appended becomes the menu's default command. The item, or null. An
   enumerating command makes no item: it enumerates into the menu instead (null). */
ZOL_INTERNAL t_jmenuitem *jmenu_appendcommand(t_jmenu *menu, t_jcommand *command) ZOL_NOEXCEPT;
ZOL_INTERNAL void jmenu_setflags(t_jmenu *menu, int32_t flags) ZOL_NOEXCEPT;
/* The character marked with '&' in the title and in entries made for the menu afterwards. */
ZOL_INTERNAL void jmenu_setmnemonic(t_jmenu *menu, int32_t mnemonic) ZOL_NOEXCEPT;
/* The title: the label with '&' before the first occurrence of the mnemonic. */
ZOL_INTERNAL std::string jmenu_title(const t_jmenu *menu);
/* Removes the command's items from the menu and numbers the rest again. An entry for a
   submenu whose enabler is the command goes too: the submenu leaves the menu table (it is kept,
   as other menus may still show it) and loses its own items of the command. A command item
   holding an enumeration submenu stays, its submenu freed; the holder item of a command that
   fills a submenu of its own stays too. */
ZOL_INTERNAL void jmenu_removecommand(t_jmenu *menu, t_jcommand *command) ZOL_NOEXCEPT;
/* Removes every item of the menu. */
ZOL_INTERNAL void jmenu_clear(t_jmenu *menu) ZOL_NOEXCEPT;
/* Before the menu shows (the items of an enumerated menu are left): an item whose text was
   changed gets its command's label back, and each command item is enabled or greyed by its
   command's enabled-state answer for object (no answer leaves it). A submenu entry whose
   enabler command has the target "owner" follows object's "updatecommand" (an object without
   one greys it, with the kernel's complaint); a submenu without enabler has its own items
   refreshed; other entries are left. */
ZOL_INTERNAL void jmenu_update(t_jmenu *menu, t_object *object) ZOL_NOEXCEPT;
/* Appends a separator. */
ZOL_INTERNAL t_jmenuitem *jmenu_addseparator(t_jmenu *menu) ZOL_NOEXCEPT;
/* Appends an entry for submenu, enabled by command (null: none). Null without memory. */
ZOL_INTERNAL t_jmenuitem *jmenu_addsubmenu(t_jmenu *menu, t_jmenu *submenu,
                                           t_jcommand *command) ZOL_NOEXCEPT;
/* Appends an item of the command with a fresh identifier, text and enabled state, without
   enumerating. Null without memory. */
ZOL_INTERNAL t_jmenuitem *jmenu_appendplain(t_jmenu *menu, t_jcommand *command, const char *text,
                                            bool enabled) ZOL_NOEXCEPT;
/* Gives the command a new shortcut from its text; its items show it once made again. */
ZOL_INTERNAL void jcommand_setshortcut(t_jcommand *command, t_symbol *text) ZOL_NOEXCEPT;

/* Items by 1-based position in their menu; a position with no item does nothing (answers 0,
   null or the empty text). */
ZOL_INTERNAL t_jmenuitem *jmenu_item_at(t_jmenu *menu, int32_t position) ZOL_NOEXCEPT;
ZOL_INTERNAL void jmenu_item_check(t_jmenu *menu, int32_t position, int32_t flag) ZOL_NOEXCEPT;
ZOL_INTERNAL int32_t jmenu_item_ischecked(t_jmenu *menu, int32_t position) ZOL_NOEXCEPT;
ZOL_INTERNAL void jmenu_item_enable(t_jmenu *menu, int32_t position, int32_t flag) ZOL_NOEXCEPT;
/* Runs the item's command for window, as a toolbar does (no event context of its own): 0 when
   it ran, -1 otherwise. */
ZOL_INTERNAL int32_t jmenu_item_run(t_jmenu *menu, int32_t position,
                                    t_object *window) ZOL_NOEXCEPT;
/* The position of the command's first item in the menu, 0 for none. */
ZOL_INTERNAL int32_t jmenu_item_find(t_jmenu *menu, t_jcommand *command) ZOL_NOEXCEPT;
/* The text as commands compare it: no '&' marker, no shortcut. */
ZOL_INTERNAL std::string jmenu_item_gettext(t_jmenu *menu, int32_t position);
/* Shows text with its command's mnemonic and shortcut added. */
ZOL_INTERNAL void jmenu_item_settext(t_jmenu *menu, int32_t position, const char *text);

/* The item of an identifier, or null. */
ZOL_INTERNAL t_jmenuitem *jmenu_itembyid(int32_t id) ZOL_NOEXCEPT;
/* The command of the item whose group number (as a popup item id carries it, the 0x4000 bit
   taken off) is id: an item a popup gave that group, else the item of that identifier. Null
   when none. */
ZOL_INTERNAL t_jcommand *jmenu_command_fromid(int32_t id) ZOL_NOEXCEPT;
/* The names of the menus of the table that hold an item of the command. */
ZOL_INTERNAL std::vector<t_symbol *> jmenu_names_holding(t_jcommand *command) ZOL_NOEXCEPT;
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
/* Puts bar in place of the application's bar and gives back the menus it showed; windows
   made afterwards copy the new one. */
ZOL_INTERNAL std::vector<t_jmenu *> jmenubar_swapapplication(std::vector<t_jmenu *> bar)
    ZOL_NOEXCEPT;
/* A command the windows' copies of the application's bar leave out of one of its menus, the
   menu itself keeping it (a custom bar's view of a shared menu); null: none. Windows copy
   the bar again when it changes. */
ZOL_INTERNAL void jmenubar_setleftout(const t_jmenu *menu, t_jcommand *command) ZOL_NOEXCEPT;
/* The command left out of the menu where the bar shows it, or null. */
ZOL_INTERNAL t_jcommand *jmenubar_leftout(const t_jmenu *menu) ZOL_NOEXCEPT;
