// SPDX-License-Identifier: GPL-3.0-or-later
/* Menu item texts and numbers: a shortcut parsed from the interface file's words ("shift n",
   "alt F10", "del") into a key record and shown as text ("\tCtrl+Shift+n"), an item's text
   with its '&' mnemonic marker and shortcut, the plain text read back from an item, and fresh
   item identifiers. Main thread. */
#pragma once

#include <cstdint>
#include <string>

#include "platform/internal_api.h"
#include "zol_object.h"

/* Kinds of key and modifier bits of a key record. */
#define JKEY_KIND_NONE 0
#define JKEY_KIND_CHARACTER 1
#define JKEY_KIND_FUNCTION 2
#define JKEY_SHIFT 1
#define JKEY_ALT 2
#define JKEY_CONTROL 4
/* The key of a character shortcut that stands for the Delete key. */
#define JKEY_DELETE 9
/* Item texts, with marker and shortcut, fit this many bytes with their terminator. */
#define JMENU_ITEMTEXT_SIZE 512

typedef struct jkeyrecord {
    int32_t key;        /* the character; 16 for a function key; 0 none */
    int16_t kind;       /* JKEY_KIND_ */
    int16_t function;   /* the function key's number */
    int16_t modifiers;  /* JKEY_SHIFT, JKEY_ALT, JKEY_CONTROL */
    int16_t unused;     /* 0 */
} t_jkeyrecord;

/* Parses a shortcut text: "shift" and "alt" or "opt" anywhere add modifiers; an upper-case F
   followed by a number n is function key n (F0: none); else the key is the last character,
   or Delete when the text holds "del". A null or empty text is no shortcut. */
ZOL_INTERNAL void jmenu_parseshortcut(t_symbol *text, t_jkeyrecord *out) ZOL_NOEXCEPT;
/* A tab and the shortcut as a menu shows it; a character key always shows with Ctrl. Empty
   for no shortcut. */
ZOL_INTERNAL std::string jmenu_shortcuttext(const t_jkeyrecord &key);
/* The item text: label with '&' before the first character equal to mnemonic (0: none),
   then the shortcut text of key (null: none); at most JMENU_ITEMTEXT_SIZE - 1 bytes, the label
   cut at a character boundary when it must be. */
ZOL_INTERNAL std::string jmenu_itemtext(const char *label, int32_t mnemonic,
                                        const t_jkeyrecord *key);
/* An item text as commands compare it: "&&" as one "&", without each other '&' that has a
   character after it, and cut at the first tab. */
ZOL_INTERNAL std::string jmenu_plaintext(const char *itemtext);
/* The identifier of a new item of the command: the fixed one of cut, copy, paste,
   selectall, undo and redo, else the next of a counter that starts at 4353. */
ZOL_INTERNAL int32_t jmenu_newitemid(t_symbol *command) ZOL_NOEXCEPT;
