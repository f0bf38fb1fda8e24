// SPDX-License-Identifier: GPL-3.0-or-later
/* The records of the menu bar box, shared by its files. Main thread. */
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/internal_api.h"
#include "ui/windows/menus/menu_internal.h"
#include "zol_binbuf.h"
#include "zol_inout.h"
#include "zol_linklist.h"
#include "zol_object.h"

#define MENUBAR_MAXMENUS 64

struct mbitem {
    t_object ob;
    int32_t menu;       /* entry index, from 0 */
    int32_t number;
    t_symbol *text;
    int32_t shortcut;   /* 0: none */
    char enabled;
    char transient;     /* added by "append" */
    char pending;       /* transient, added while the menus were not installed */
    t_jcommand *command; /* made with the item; commands live for the process */
};
typedef struct mbitem t_mbitem;

struct t_menubarentry_ {
    bool defined = false;
    t_symbol *title = nullptr;
    t_linklist *items = nullptr;        /* of t_mbitem; owns them */
    t_symbol *prefix = nullptr;
    std::vector<t_jcommand *> commands; /* installed in its menu */
    t_symbol *menuname = nullptr;
    t_outlet *outlet = nullptr;
};

struct menubarbox {
    t_object ob;
    int32_t count;
    t_atom_long second;
    t_symbol *about;
    t_atom_long open, newitem, saveas;
    char closeitem;
    char reading;
    char complete;
    char inedit;
    char active;
    char attached;
    t_menubarentry_ *entries;                          /* MENUBAR_MAXMENUS of them */
    std::unordered_map<int32_t, t_mbitem *> *itemtable; /* installed item identifier -> item */
    t_jmenubar *bar;                                   /* from the interface's "menubar" */
    t_object *patcher;
};
typedef struct menubarbox t_menubarbox;

/* Item text: decoding words into text, disabled flag and shortcut; encoding back. */
ZOL_INTERNAL std::string menubar_wordstext(int32_t ac, const t_atom *av);
ZOL_INTERNAL void menubar_decodetext(const std::string &words, std::string &text, bool &enabled,
                                     int32_t &shortcut);
ZOL_INTERNAL std::string menubar_encodetext(const t_mbitem *item);

/* Installing and removing (main thread). */
ZOL_INTERNAL void menubar_install(t_menubarbox *x) noexcept;
ZOL_INTERNAL void menubar_remove(t_menubarbox *x) noexcept;
/* Makes the command of an item. */
ZOL_INTERNAL t_jcommand *menubar_makecommand(t_mbitem *item) noexcept;
/* Adds an item's command to its installed menu, greyed when disabled, in the item table. */
ZOL_INTERNAL void menubar_additem(t_menubarbox *x, t_jmenu *menu, t_mbitem *item) noexcept;
/* The menu-layer menu of entry index e, made when missing. */
ZOL_INTERNAL t_jmenu *menubar_menuof(t_menubarbox *x, int32_t e) noexcept;
/* Writes the script into b (the "#N" line only when not editing). */
ZOL_INTERNAL void menubar_writescript(t_menubarbox *x, t_binbuf *b) noexcept;
/* Whether the application's standard bar is saved away (some box installed). */
ZOL_INTERNAL bool menubar_standardsaved(void) noexcept;
