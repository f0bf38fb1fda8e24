// SPDX-License-Identifier: GPL-3.0-or-later
/* The native menu calls, on the process's own model of a native menu (Linux has no native
   menus of its own): a native menu is a t_jmenu, its items numbered from 1. Menus made here
   carry a data record (identifier, title, reference to their owner). The global bar is the
   application's bar; every runtime window shows a copy of it whose entries open the same
   menus. Main thread. */
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/internal_api.h"
#include "ui/windows/menus/menu_internal.h"

/* What a menu made by sysmenu_new carries. */
typedef struct sysmenudata {
    int16_t id;
    const char *title;  /* owned by the menu; never null */
    void *reference;    /* not owned; null at first */
} t_sysmenudata;

/* Item texts are set through this many bytes (the last one a zero) after every '&' is
   doubled; longer texts are cut at a character's start. */
#define SYSMENU_TEXT_SIZE 512

/* Menus and their data record. */
ZOL_INTERNAL t_jmenu *sysmenu_new(int16_t id, const char *title) ZOL_NOEXCEPT;
/* Frees the menu made by sysmenu_new with its record: it leaves the global bar (the windows'
   bars are refreshed then) and every item that opened it. Null does nothing. */
ZOL_INTERNAL void sysmenu_dispose(t_jmenu *menu) ZOL_NOEXCEPT;
ZOL_INTERNAL void sysmenu_setreference(t_jmenu *menu, int32_t unused, void *reference) ZOL_NOEXCEPT;
ZOL_INTERNAL void *sysmenu_getreference(t_jmenu *menu) ZOL_NOEXCEPT;
ZOL_INTERNAL int16_t sysmenu_getid(t_jmenu *menu) ZOL_NOEXCEPT;
/* Copies the title into out (size bytes, cut at a character's start); the title, null when the
   menu has no record (out then holds ""). */
ZOL_INTERNAL const char *sysmenu_gettitle(t_jmenu *menu, char *out, size_t size) ZOL_NOEXCEPT;
/* 0 and the record in out; -1 when the menu has none. */
ZOL_INTERNAL int32_t sysmenu_getdata(t_jmenu *menu, t_sysmenudata *out) ZOL_NOEXCEPT;

/* Item texts. The one setter: every '&' doubled (shown as one, never read as a marker), cut to
   SYSMENU_TEXT_SIZE - 1 bytes. An item that does not exist is refused with the error
   "sysmenu_processitemtext: error %d from SetMenuItemInfo" (-1): ZOL_ERR_GENERIC. */
ZOL_INTERNAL t_zol_err sysmenu_settext(t_jmenu *menu, int32_t item, const char *text) ZOL_NOEXCEPT;
/* The older name of sysmenu_settext. */
ZOL_INTERNAL t_zol_err sysmenu_processitemtext(t_jmenu *menu, int32_t item,
                                               const char *text) ZOL_NOEXCEPT;
/* Writes the text of item of menu, as stored (ampersands doubled), into out (size bytes, cut
   at a character's start and ending in a zero byte); "" when there is no such item. The number
   of bytes written before the zero. */
ZOL_INTERNAL int32_t sysmenu_gettext(t_jmenu *menu, int32_t item, char *out,
                                     size_t size) ZOL_NOEXCEPT;

/* Items. */
/* A text of 2 bytes or more whose next-to-last character is '/' and whose first is not a digit
   ("Copy/C") goes in raw; any other through sysmenu_settext. */
ZOL_INTERNAL void sysmenu_appenditem(t_jmenu *menu, const char *text) ZOL_NOEXCEPT;
/* Appends the text unchanged, command identifier 0. */
ZOL_INTERNAL void sysmenu_appendrawitem(t_jmenu *menu, const char *text) ZOL_NOEXCEPT;
ZOL_INTERNAL void sysmenu_appendseparator(t_jmenu *menu) ZOL_NOEXCEPT;
/* Inserts a new item after item number after (0: at the top; past the end: at the end). */
ZOL_INTERNAL void sysmenu_insertitem(t_jmenu *menu, int32_t after, const char *text) ZOL_NOEXCEPT;
/* Copies the texts of items first .. first + count - 1 of source (fewer when it ends sooner,
   none when first is past its last) into new items of destination after item number after, one
   after another; a copy shows what its source item shows. A whole copy is (source, 1, sysmenu_itemcount(source), destination, 0). */
ZOL_INTERNAL void sysmenu_copyitems(t_jmenu *source, int32_t first, int32_t count,
                                    t_jmenu *destination, int32_t after) ZOL_NOEXCEPT;
/* Removes the item (items of the interface's commands stay: their menus own them). */
ZOL_INTERNAL void sysmenu_deleteitem(t_jmenu *menu, int32_t item) ZOL_NOEXCEPT;
ZOL_INTERNAL void sysmenu_deleteallitems(t_jmenu *menu) ZOL_NOEXCEPT;
ZOL_INTERNAL int32_t sysmenu_itemcount(t_jmenu *menu) ZOL_NOEXCEPT;
ZOL_INTERNAL void sysmenu_checkitem(t_jmenu *menu, int32_t item, int32_t flag) ZOL_NOEXCEPT;
/* *out 1 when the item is checked, else 0. */
ZOL_INTERNAL void sysmenu_getcheck(t_jmenu *menu, int32_t item, int16_t *out) ZOL_NOEXCEPT;
/* Enables (flag not 0) or greys the item. */
ZOL_INTERNAL void sysmenu_setitem(t_jmenu *menu, int32_t item, int32_t flag) ZOL_NOEXCEPT;
/* Sets the command identifier that item hands back when chosen. Identifiers above 65535 do not
   fit a native menu: the error "sysmenu_cmdid_set: id out of range" is posted and nothing
   changes. ZOL_ERR_GENERIC then, or when the menu has no such item. */
ZOL_INTERNAL t_zol_err sysmenu_cmdid_set(t_jmenu *menu, int32_t item, int32_t id) ZOL_NOEXCEPT;
/* Between a hold and its release, refused identifiers are counted, not posted one by one: the
   release of the outermost hold posts the error once, with the count when more than one. */
ZOL_INTERNAL void sysmenu_holdidrefusals(void) ZOL_NOEXCEPT;
ZOL_INTERNAL void sysmenu_releaseidrefusals(void) ZOL_NOEXCEPT;
/* The item opens submenu (null: none). */
ZOL_INTERNAL void sysmenu_assignsubmenu(t_jmenu *menu, int32_t item, t_jmenu *submenu) ZOL_NOEXCEPT;
/* Accepted; nothing to do. */
ZOL_INTERNAL void sysmenu_setshortcut(t_jmenu *menu, int32_t item, int32_t key) ZOL_NOEXCEPT;
ZOL_INTERNAL void sysmenu_insertsubmenu(t_jmenu *menu, int32_t item, t_jmenu *submenu) ZOL_NOEXCEPT;
/* Removes every item and frees the menu (sysmenu_dispose). */
ZOL_INTERNAL void sysmenu_destroy(t_jmenu *menu) ZOL_NOEXCEPT;

/* Shows the menu as a popup at the screen point (logical points) and waits: the chosen item's
   command identifier, 0 when dismissed. An Alt key-down closes the popup, unless Alt was held
   when it opened and has not been released since: the held key's repeats are swallowed. */
ZOL_INTERNAL int32_t sysmenu_cmdid_popup(t_jmenu *menu, int16_t v, int16_t h) ZOL_NOEXCEPT;

/* The global bar. */
/* A negative position leaves the menu out of the bar (nothing happens); 0 appends it, another
   value puts it before the bar's menu of that identifier (appends when none has it). Every
   window's bar is refreshed then. */
ZOL_INTERNAL void sysmenu_insert(t_jmenu *menu, int16_t position) ZOL_NOEXCEPT;
/* 0 and the menu of "helpmenu" in *out; 65535 when there is none. */
ZOL_INTERNAL int32_t sysmenu_gethelp(t_jmenu **out) ZOL_NOEXCEPT;
/* Every runtime window with its window object takes a fresh copy of the global bar, fitted and
   redrawn; a window without a bar gets one when it should show one, a window with one keeps
   it, emptied or not. */
ZOL_INTERNAL void sysmenu_refresh_windowmenubars(void) ZOL_NOEXCEPT;
/* The global bar takes the menus of menubar_savedbar's items in their order (nothing when it is
   null: the bar is emptied), then every window's bar is refreshed. */
ZOL_INTERNAL void sysmenu_restorebar(void) ZOL_NOEXCEPT;
/* The global bar exists with the process: this notes that start-up asked for it. */
ZOL_INTERNAL void sysmenu_createbar(void) ZOL_NOEXCEPT;
/* A new menu (sysmenu_new, identifier 0) with an item per menu of the global bar: its title as
   text and the menu as submenu. Null without memory. */
ZOL_INTERNAL t_jmenu *sysmenu_copybar(void) ZOL_NOEXCEPT;
/* Empties the global bar and refreshes every window's bar. */
ZOL_INTERNAL void sysmenu_clearbar(void) ZOL_NOEXCEPT;

/* The menu the custom menu bar keeps copies of the global bar's items in while its own menus
   replace them (sysmenu_copybar); null when none is kept. Its keeper frees it. */
ZOL_INTERNAL extern t_jmenu *menubar_savedbar;
