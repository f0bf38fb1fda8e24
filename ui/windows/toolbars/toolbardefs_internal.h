// SPDX-License-Identifier: GPL-3.0-or-later
/* The toolbar definitions of the interface: controls (toolbar widgets made by a box class),
   command groups (named sets of command names), toolbars (ordered names, each resolved to a
   command, a menu or a control when read) and toolbar groups (the toolbars of a window's four
   edges). Each kind has its own name table, where a later record of a name replaces the
   earlier one (which stays alive: toolbars already built may hold it). Main thread. */
#pragma once

#include <cstdint>
#include <vector>

#include "platform/internal_api.h"
#include "ui/windows/menus/menu_internal.h"
#include "zol_dictionary.h"
#include "zol_object.h"

struct jcontrol {
    t_symbol *name = nullptr;
    t_symbol *label = nullptr;          /* null: none */
    t_symbol *classname = nullptr;
    t_symbol *updatemessage = nullptr;
    t_symbol *target = nullptr;
    t_symbol *extra = nullptr;
    int32_t length = 100;
    int32_t minlength = 100;
    double initial = 0;
    double min = 0;
    double max = 1.0;
    t_symbol *enabler = nullptr;
    t_jcommand *enablercommand = nullptr;  /* looked up by the enabler's name on first use */
    bool enablerlooked = false;
    t_symbol *colorname = nullptr;      /* null: none */
    int32_t flags = 0;
};
typedef struct jcontrol t_jcontrol;

struct jcommandgroup {
    t_symbol *name = nullptr;
    std::vector<t_symbol *> commands;
};
typedef struct jcommandgroup t_jcommandgroup;

struct toolbaritem {
    t_symbol *name = nullptr;
    t_jcommand *command = nullptr;
    t_symbol *menu = nullptr;           /* the menu's name, null: none (menus may be replaced) */
    t_symbol *dragrole = nullptr;
    t_jcontrol *control = nullptr;
};
typedef struct toolbaritem t_toolbaritem;

struct toolbar {
    t_symbol *name = nullptr;
    std::vector<t_toolbaritem *> items;  /* owned */
    int32_t flags = 0;
    ~toolbar();
};
typedef struct toolbar t_toolbar;

struct toolbargroup {
    t_symbol *name = nullptr;
    t_symbol *toolbars[4] = {};  /* bottom, top, left, right; null: none */
};
typedef struct toolbargroup t_toolbargroup;

/* Records from interface definition entries; null when the entry is not made (or without
   memory). Each enters its name table. */
ZOL_INTERNAL t_jcontrol *jcontrol_fromdictionary(t_dictionary *entry) ZOL_NOEXCEPT;
ZOL_INTERNAL t_jcommandgroup *jcommandgroup_fromdictionary(t_dictionary *entry) ZOL_NOEXCEPT;
ZOL_INTERNAL t_toolbar *toolbar_fromdictionary(t_dictionary *entry) ZOL_NOEXCEPT;
ZOL_INTERNAL t_toolbargroup *toolbargroup_fromdictionary(t_dictionary *entry) ZOL_NOEXCEPT;

ZOL_INTERNAL t_jcontrol *jcontrol_lookup(t_symbol *name) ZOL_NOEXCEPT;
ZOL_INTERNAL t_jcommandgroup *jcommandgroup_lookup(t_symbol *name) ZOL_NOEXCEPT;
ZOL_INTERNAL t_toolbar *toolbar_lookup(t_symbol *name) ZOL_NOEXCEPT;
ZOL_INTERNAL t_toolbargroup *toolbargroup_lookup(t_symbol *name) ZOL_NOEXCEPT;
/* Whether the group of that name lists the command name. */
ZOL_INTERNAL bool jcommandgroup_contains(t_symbol *group, t_symbol *command) ZOL_NOEXCEPT;

/* An item of the name: a command of that name, else a menu (with the command its default
   command names), else a control. Null only without memory. The caller owns it (delete). */
ZOL_INTERNAL t_toolbaritem *toolbaritem_new(t_symbol *name) ZOL_NOEXCEPT;
/* Appends a new item of the name: 0, or -1 when no item was made. */
ZOL_INTERNAL int32_t toolbar_appenditem(t_toolbar *toolbar, t_symbol *name) ZOL_NOEXCEPT;
/* The menu's default command for a menu item, else the item's name. */
ZOL_INTERNAL void toolbaritem_getname(t_toolbaritem *item, t_symbol **name) ZOL_NOEXCEPT;
/* The label of the item's menu, else of its command, else of its control; else empty. */
ZOL_INTERNAL void toolbaritem_getlabel(t_toolbaritem *item, t_symbol **label) ZOL_NOEXCEPT;
/* The item's menu, looked up by its name; null for none. */
ZOL_INTERNAL t_jmenu *toolbaritem_menu(const t_toolbaritem *item) ZOL_NOEXCEPT;
/* The item's command (a control's enabler command) asked for object: its check state into
   *checked and, when the query answers, its enabled state into *enabled (either may be null);
   nothing written without a command. 0. */
ZOL_INTERNAL int32_t toolbaritem_getstate(t_toolbaritem *item, t_object *object, int32_t *checked,
                                          int32_t *enabled) ZOL_NOEXCEPT;
/* A click: a menu item with popup re-enumerates the menu for object and pops it up at (x, y)
   for the window (unless the menu does not pop up); otherwise the command runs for the window;
   with neither, the console hears "click, but no command object!". */
ZOL_INTERNAL void toolbaritem_click(t_toolbaritem *item, t_object *window, t_object *object,
                                    bool popup, int32_t x, int32_t y) ZOL_NOEXCEPT;
