// SPDX-License-Identifier: GPL-3.0-or-later
/* Windows: so far whether a window can enter full screen, the clue window, the small
   floating window that explains whatever the mouse points at, the patcher magnifier, and the
   interface commands that menu items and toolbar buttons stand for, with their check marks and
   enabled states. Main thread. */
#pragma once

#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* Shows the clue window, made on first use. */
ZOL_API void jclue_show(void) ZOL_NOEXCEPT;
/* Sets the clue window's headline and text (null: empty); kind -1 is an explanatory text that
   stays until the next one. */
ZOL_API void jclue_settext(int32_t kind, const char *headline, const char *text) ZOL_NOEXCEPT;

/* Shows the patcher magnifier, made on first use, or hides it when it shows. */
ZOL_API void magnifier_toggle(void) ZOL_NOEXCEPT;

/* An interface command, named by the interface definitions; opaque. */
typedef struct jcommand t_jcommand;

/* The command of that name, or null. */
ZOL_API t_jcommand *jcommand_lookup(t_symbol *name) ZOL_NOEXCEPT;
/* The command's check state in *state: 0, or -1 when there is no such command (or a null
   argument). */
ZOL_API t_zol_err jmenu_command_getstate(t_symbol *name, int32_t *state) ZOL_NOEXCEPT;
/* Sets the check mark of every item of the command (state nonzero: checked): 0, or -1 when
   there is no such command. */
ZOL_API t_zol_err jmenu_command_setstate(t_symbol *name, int32_t state) ZOL_NOEXCEPT;
/* Enables (state nonzero) or greys every item of the command: 0, or -1 when there is no such
   command. */
ZOL_API t_zol_err jmenu_command_enable(t_symbol *name, int32_t state) ZOL_NOEXCEPT;
/* Makes the command's menu items again (a menu that lists a folder's files, after one was
   written there): an enumerating command's items leave every menu and it fills each menu it
   was put in again. 0, or -1 when there is no such command. */
ZOL_API t_zol_err jmenu_command_invalidate(t_symbol *name) ZOL_NOEXCEPT;

/* 1: every window can enter full screen. */
ZOL_API int32_t jwind_canfullscreen(void) ZOL_NOEXCEPT;

/* The number of top-level windows (every one, with or without a window object). */
ZOL_API int32_t jwind_getcount(void) ZOL_NOEXCEPT;
/* The window object of the entry at index; null out of range or for an entry without one. */
ZOL_API t_object *jwind_getat(int32_t index) ZOL_NOEXCEPT;
/* The window object of the toolkit's active top-level window, or null. */
ZOL_API t_object *jwind_getactive(void) ZOL_NOEXCEPT;
/* "Untitled1", then "Untitled2", and so on for the life of the process. */
ZOL_API t_symbol *jwind_nextuntitled(void) ZOL_NOEXCEPT;

/* Message box flags of jdialog_showtext. */
#define JDIALOG_FLAG_MASKED 2      /* the text field masks what is typed */
#define JDIALOG_FLAG_NOTEXT 4      /* no text field; with both texts, the first is the title */
#define JDIALOG_FLAG_OK 8          /* one button, "OK" */
#define JDIALOG_FLAG_YESNO 16      /* "Cancel", "No" and "Yes" (wins over JDIALOG_FLAG_OK) */
/* A modal message box showing message, with a text field holding text unless flags say none.
   1 for "OK" or "Yes", 2 for "No", 0 for "Cancel", closing, or while dialogs are suppressed
   (then nothing is shown). *out is set to null first and, after "OK" or "Yes" with a text
   field, to the entered text (UTF-8), valid until the next call. Main thread. */
ZOL_API int32_t jdialog_showtext(const char *message, const char *text, uint32_t flags,
                                 const char **out) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
