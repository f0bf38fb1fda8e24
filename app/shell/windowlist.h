// SPDX-License-Identifier: GPL-3.0-or-later
/* The window list the Window menu is filled from: one window item (class "windowitem" in
   "nobox") for each top-level window whose "listwindow" and "visible" attributes are both
   non-zero, sorted by title in unsigned byte order (equal titles keep the windows' order), and
   the operation that marks every window's patcher as saved. Windows are walked through the
   class method "iterate" of "jwind"; without it the list is empty and nothing is marked.
   Main thread. */
#pragma once

#include "platform/internal_api.h"
#include "zol_linklist.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* The size of a title buffer; longer titles are cut between characters. */
#define WINDOWITEM_TITLE_SIZE 512

/* A new item standing for window, carrying data (not owned); null when it cannot be made.
   Freed with object_free (or with the list holding it). */
ZOL_INTERNAL t_object *windowitem_new(t_object *window, void *data) ZOL_NOEXCEPT;
/* The item's window and data; null for none. */
ZOL_INTERNAL t_object *windowitem_getwindow(t_object *item) ZOL_NOEXCEPT;
ZOL_INTERNAL void *windowitem_getdata(t_object *item) ZOL_NOEXCEPT;
/* Copies the window's "title" into title (WINDOWITEM_TITLE_SIZE bytes), or "<untitled>" when
   the item has no window or the window's title is empty. */
ZOL_INTERNAL void windowitem_gettitle(t_object *item, char *title) ZOL_NOEXCEPT;
/* -1, 0 or 1 as a's title sorts before, with or after b's (bytes compared unsigned). */
ZOL_INTERNAL int32_t windowitem_comparetitles(t_object *a, t_object *b) ZOL_NOEXCEPT;

/* Frees the previous list and makes the new one, sorted; the list (owning its items) stays
   valid until the next call or the quit. Null when it cannot be made. */
ZOL_INTERNAL t_linklist *windowlist_collect(void) ZOL_NOEXCEPT;
/* Sets "dirty" 0 on every top-level window's patcher (its "patcher" attribute). */
ZOL_INTERNAL void windowlist_markallclean(void) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
