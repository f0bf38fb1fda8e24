// SPDX-License-Identifier: GPL-3.0-or-later
/* Keys pressed and released in the application's views, handed to whoever listens for them:
   the clients of the global event notifier ("##eventnotifier##") and the "key" and "keyup"
   objects of every patcher. The four values of a key: its character (0 for none), the
   platform's code of the key (-1 for none), the modifiers in the runtime's bits
   (jkeyboard_convert_modifiers) and the runtime's key value (jkeyboard_convert_keycode).
   Main thread. */
#pragma once

#include "platform/internal_api.h"
#include "zol_atom.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* A key went down: the notifier's clients hear "key" with the four values as four long atoms;
   unless notifyonly, the "key" objects send them too. 1 with notifyonly or when any "key"
   object exists, else 0. */
ZOL_INTERNAL int32_t keydown_dispatch(t_atom_long character, t_atom_long code,
                                      t_atom_long modifiers, t_atom_long keyvalue,
                                      int32_t notifyonly) ZOL_NOEXCEPT;
/* A key came up: the notifier's clients hear "keyup" with the four values, and the "keyup"
   objects send them. 1 when any "keyup" object exists, else 0. */
ZOL_INTERNAL int32_t keyup_dispatch(t_atom_long character, t_atom_long code,
                                    t_atom_long modifiers, t_atom_long keyvalue) ZOL_NOEXCEPT;

/* The key commands the application object's "definecommand" stores: the atom block kept for
   key in context (argument count, 0, selector, arguments; owned by the table until that entry
   is replaced), or null. "lookupcommand" answers the same block. */
ZOL_INTERNAL t_atom *keycommand_lookup(t_symbol *context, t_symbol *key,
                                       int32_t *count) ZOL_NOEXCEPT;
/* The key "definecommand" gave the "insertobj" of classname, or null. */
ZOL_INTERNAL t_symbol *keycommand_keyforclass(t_symbol *classname) ZOL_NOEXCEPT;
/* Forgets every key command (tests start from an empty table). */
ZOL_INTERNAL void keycommand_clear(void) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
