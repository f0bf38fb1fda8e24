// SPDX-License-Identifier: GPL-3.0-or-later
/* Key presses and releases handed to the application's listeners: the clients of the global
   event notifier hear "key" or "keyup" with the key's four values (a block of four long
   atoms, valid during the notification), then the "key" or "keyup" objects send them. Main
   thread. */
#include "app/shell/keydispatch.h"

#include "patcher/objects/patcher_classes_internal.h"
#include "zol_atom.h"

namespace {

void notify_listeners(const char *message, t_atom_long character, t_atom_long code,
                      t_atom_long modifiers, t_atom_long keyvalue)
{
    t_object *notifier = gensym("##eventnotifier##")->s_thing;
    if (!notifier) return;
    t_atom values[4];
    atom_setlong(&values[0], character);
    atom_setlong(&values[1], code);
    atom_setlong(&values[2], modifiers);
    atom_setlong(&values[3], keyvalue);
    object_notify(notifier, gensym(message), values);
}

}  // namespace

int32_t keydown_dispatch(t_atom_long character, t_atom_long code, t_atom_long modifiers,
                         t_atom_long keyvalue, int32_t notifyonly) noexcept
{
    notify_listeners("key", character, code, modifiers, keyvalue);
    if (notifyonly) return 1;
    if (keyobjects_count(0) == 0) return 0;
    keyobjects_dispatch(0, character, code, modifiers, keyvalue);
    return 1;
}

int32_t keyup_dispatch(t_atom_long character, t_atom_long code, t_atom_long modifiers,
                       t_atom_long keyvalue) noexcept
{
    notify_listeners("keyup", character, code, modifiers, keyvalue);
    if (keyobjects_count(1) == 0) return 0;
    keyobjects_dispatch(1, character, code, modifiers, keyvalue);
    return 1;
}
