// SPDX-License-Identifier: GPL-3.0-or-later
/* Keys pressed and released in the application's views, handed to whoever listens for them:
   the clients of the global event notifier ("##eventnotifier##") and the "key" and "keyup"
   objects of every patcher; and the one-key commands the application object keeps. The four
   values of a key, in the order the key objects' outlets 1 to 4 send them: the key (the
   character jkeyboard_keycode_to_char gives; 0 for none), the platform's code of the key (-1
   for none), the modifiers (jkeyboard_convert_modifiers bits) and the character (the
   runtime's key value, jkeyboard_convert_keycode). zol_unicodekeydown and zol_unicodekeyup
   (zol_keys.h) are these calls for others. Main thread. */
#pragma once

#include "platform/internal_api.h"
#include "zol_atom.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* A key went down: the notifier's clients hear "key" with the four values as four long atoms
   (valid during the notification). With bit 0 of flags set that is all, and the answer is 1.
   Otherwise the answer is 0 when no "key" object exists, else 1, and unless the modifiers
   hold the repeat bit (512) the "key" objects send the character, the modifiers as
   keyobjects_modifiers gives them, the code (unless -1) and the key (unless 0). */
ZOL_INTERNAL int32_t keydown_dispatch(t_atom_long key, t_atom_long code, t_atom_long modifiers,
                                      t_atom_long character, int32_t flags) ZOL_NOEXCEPT;
/* A key came up: as keydown_dispatch, with "keyup" and the "keyup" objects. */
ZOL_INTERNAL int32_t keyup_dispatch(t_atom_long key, t_atom_long code, t_atom_long modifiers,
                                    t_atom_long character) ZOL_NOEXCEPT;
/* The modifiers the key objects send: 256 for bit 0 (command), 512 for bit 1 (shift), 1024
   for bit 8 (caps lock), 2048 for bit 3 (alt), 4096 for bit 2 (control); other bits go. */
ZOL_INTERNAL t_atom_long keyobjects_modifiers(t_atom_long modifiers) ZOL_NOEXCEPT;

/* The key commands the application object's "definecommand" stores: the record kept for key
   in context (argument count n, 0, selector, n arguments; never freed), with n + 3 in *count,
   or null. "lookupcommand" answers the same record. */
ZOL_INTERNAL t_atom *keycommand_lookup(t_symbol *context, t_symbol *key,
                                       int32_t *count) ZOL_NOEXCEPT;
/* The key "definecommand" gave the "insertobj" of classname (shown beside the class's name),
   or null. */
ZOL_INTERNAL t_symbol *keycommand_getshortcuttext(t_symbol *classname) ZOL_NOEXCEPT;
/* 1 when the command of record may run in a patcher of class namespace name_space: always for
   "keycommandmenu" and "zoomkey" and in "box"; elsewhere only an "insertobj" whose class
   exists in that namespace (it may be loaded to find out). Else 0. */
ZOL_INTERNAL int32_t keycommand_applies(const t_atom *record,
                                        t_symbol *name_space) ZOL_NOEXCEPT;
/* Forgets every key command (tests start from an empty table). */
ZOL_INTERNAL void keycommand_clear(void) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
