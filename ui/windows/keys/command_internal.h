// SPDX-License-Identifier: GPL-3.0-or-later
/* Interface commands inside the runtime: the command record, making one (what the interface
   definition reader does for each command it reads), the enabled state its menu items share,
   finding one by its menu item's identifier, and running one for a window. Main thread. */
#pragma once

#include "platform/internal_api.h"
#include "ui/windows/menus/menutext_internal.h"
#include "zol_atom.h"
#include "zol_windows.h"

ZOL_EXTERN_C_BEGIN

/* Flag bits of a command. */
#define JCOMMAND_FLAG_TOGGLE 1      /* sends the inverted state of its item's check mark */
#define JCOMMAND_FLAG_QUIETTOGGLE 2 /* a toggle that leaves the preferences unchanged */
#define JCOMMAND_FLAG_OWNSUBMENU 8  /* an enumerating command fills a submenu of its own */
#define JCOMMAND_FLAG_CHECKED 16    /* its check state starts at 1 */

struct jcommand {
    t_symbol *name;        /* the message; the key of the name table */
    t_symbol *label;       /* menu item text */
    t_symbol *target;      /* "window", "owner" or the name its receiver is bound to */
    t_symbol *invmsg;      /* empty: none */
    t_symbol *invlabel;
    t_symbol *enummsg;     /* empty: not enumerating */
    t_symbol *enumtarget;
    t_symbol *shortcut;    /* the shortcut as written */
    t_jkeyrecord key;      /* the shortcut parsed */
    t_symbol *icon;
    t_symbol *downicon;
    t_symbol *caption;
    t_symbol *downcaption;
    t_symbol *cluename;
    t_symbol *colorname;
    int32_t flags;         /* JCOMMAND_FLAG_ */
    int32_t mnemonic;      /* first character of its navigation key, 0 for none */
    int32_t itemid;        /* its latest menu item's identifier, or the one set; 0 none */
    int32_t state;         /* the check mark of its items */
    int32_t enabled;       /* its items: 1 enabled, 0 greyed */
    int32_t rebuilds;      /* times its items were asked to be made again */
};

/* What a command is made from; a null symbol reads as empty, a null or empty target as
   "zol". */
typedef struct jcommand_fields {
    t_symbol *name;
    t_symbol *label;
    t_symbol *target;
    t_symbol *enumtarget;
    t_symbol *enummsg;
    t_symbol *invmsg;
    t_symbol *invlabel;
    t_symbol *shortcut;
    int32_t flags;
    int32_t mnemonic;
    t_symbol *icon;
    t_symbol *downicon;
    t_symbol *caption;
    t_symbol *downcaption;
    t_symbol *cluename;
    t_symbol *colorname;
} t_jcommand_fields;

/* Makes a command and enters it in the name table, replacing (not freeing) one of the same
   name with a note to the debugger output. Null for a null name or without memory. */
ZOL_INTERNAL t_jcommand *jcommand_new(const t_jcommand_fields *fields) ZOL_NOEXCEPT;

/* Makes the command name with its items enabled and the check state of flags; a command of
   the same name is replaced in the table (and stays alive: holders keep their pointer). Null
   for a null name or without memory. */
ZOL_INTERNAL t_jcommand *jcommand_make(t_symbol *name, int32_t flags) ZOL_NOEXCEPT;
/* 1 when the command's items are enabled, 0 when greyed, -1 when there is no such command. */
ZOL_INTERNAL int32_t jmenu_command_isenabled(t_symbol *name) ZOL_NOEXCEPT;
/* How often the command's items were asked to be made again (jmenu_command_invalidate): a
   menu compares it with what it last saw before showing them; -1 when there is no such
   command. */
ZOL_INTERNAL int32_t jmenu_command_rebuilds(t_symbol *name) ZOL_NOEXCEPT;

/* When no command holds the identifier yet, it becomes the named command's and the
   identifier table maps it there; otherwise (or for no such command) nothing changes. */
ZOL_INTERNAL void jmenu_command_setid(t_symbol *name, int32_t id) ZOL_NOEXCEPT;
/* Items appended and removed keep the identifier table: the newest item's command holds an
   identifier; a removed item's identifier leaves it when it still names that command. */
ZOL_INTERNAL void jcommand_setid_entry(int32_t id, t_jcommand *command) ZOL_NOEXCEPT;
ZOL_INTERNAL void jcommand_forget_id(int32_t id, t_jcommand *command) ZOL_NOEXCEPT;
/* Every item of the command shows text (marker and shortcut added) or, for invert, its
   inverse label (state nonzero) or label, marked as changed until the menu next refreshes:
   0, or -1 when there is no such command. */
ZOL_INTERNAL t_zol_err jmenu_command_settext(t_symbol *name, const char *text) ZOL_NOEXCEPT;
ZOL_INTERNAL t_zol_err jmenu_command_invert(t_symbol *name, int32_t state) ZOL_NOEXCEPT;
/* A command's own attributes, one atom each, starting as the integer 0. Setting one moves
   the check mark among the command's items by its type: "name" from the item whose text is
   the old value to the one whose text is the new value, "number" the same with the text read
   as a decimal integer, "index" by the item's 0-based place in its menu; other types move
   nothing. Unknown command or attribute: -1. */
ZOL_INTERNAL t_zol_err jcommand_addattribute(t_jcommand *command, t_symbol *name,
                                             t_symbol *type) ZOL_NOEXCEPT;
ZOL_INTERNAL t_zol_err jcommand_setattribute(t_jcommand *command, t_symbol *name,
                                             const t_atom *value) ZOL_NOEXCEPT;
ZOL_INTERNAL t_zol_err jcommand_getattribute(t_jcommand *command, t_symbol *name,
                                             t_atom *value) ZOL_NOEXCEPT;
/* The command of a menu item identifier, or null. */
ZOL_INTERNAL t_jcommand *jcommand_byid(int32_t id) ZOL_NOEXCEPT;

/* Runs the command of the identifier for window (may be null) inside a user-interface event
   context of the command variant with the window as its data: 0 when it ran, -1 when no
   command has the identifier or its receiver does not exist. */
ZOL_INTERNAL int32_t jmenu_process(int32_t id, t_object *window) ZOL_NOEXCEPT;
/* The same without an event context of its own (toolbar buttons). */
ZOL_INTERNAL int32_t jcommand_dispatch(t_jcommand *command, int32_t id,
                                       t_object *window) ZOL_NOEXCEPT;
/* Whether object (the window's associate for an "owner" target) enables the command: its
   "updatecommand" answer, or -1 when there is no receiver or no such method. */
ZOL_INTERNAL int32_t jcommand_enabled(t_jcommand *command, t_object *object) ZOL_NOEXCEPT;
/* The window a command runs for, while it runs; null otherwise. */
ZOL_INTERNAL t_object *jmenu_getcurrentwindow(void) ZOL_NOEXCEPT;
/* Forgets the current window when it is this one. */
ZOL_INTERNAL void jmenu_clearcurrentwindow(t_object *window) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
