// SPDX-License-Identifier: GPL-3.0-or-later
/* Key presses and releases handed to the application's listeners: the clients of the global
   event notifier hear "key" or "keyup" with the key's four values (a record of four 32-bit
   integers, valid during the notification), then the "key" or "keyup" objects send them, unless
   the press is the system's repeat. The exported zol_unicodekeydown and zol_unicodekeyup are
   the same calls. Main thread. */
#include "app/shell/keydispatch.h"

#include "patcher/objects/patcher_classes_internal.h"
#include "zol_atom.h"
#include "zol_keys.h"

namespace {

constexpr t_atom_long repeat_bit = 512;

void notify_listeners(t_symbol *message, t_atom_long key, t_atom_long code,
                      t_atom_long modifiers, t_atom_long character)
{
    t_object *notifier = gensym("##eventnotifier##")->s_thing;
    if (!notifier) return;
    int32_t values[4] = {static_cast<int32_t>(key), static_cast<int32_t>(code),
                         static_cast<int32_t>(modifiers), static_cast<int32_t>(character)};
    object_notify(notifier, message, values);
}

int32_t dispatch(int32_t released, t_atom_long key, t_atom_long code, t_atom_long modifiers,
                 t_atom_long character)
{
    if (keyobjects_count(released) == 0) return 0;
    if (!(modifiers & repeat_bit))
        keyobjects_dispatch(released, key, code, keyobjects_modifiers(modifiers), character);
    return 1;
}

}  // namespace

t_atom_long keyobjects_modifiers(t_atom_long modifiers) noexcept
{
    static constexpr struct {
        t_atom_long from, to;
    } bits[] = {{1, ZOL_KEYMASK_COMMAND}, {2, ZOL_KEYMASK_SHIFT}, {256, ZOL_KEYMASK_CAPSLOCK},
                {8, ZOL_KEYMASK_OPTION}, {4, ZOL_KEYMASK_CONTROL}};
    t_atom_long converted = 0;
    for (const auto &bit : bits)
        if (modifiers & bit.from) converted |= bit.to;
    return converted;
}

int32_t keydown_dispatch(t_atom_long key, t_atom_long code, t_atom_long modifiers,
                         t_atom_long character, int32_t flags) noexcept
{
    static t_symbol *const message = gensym("key");
    notify_listeners(message, key, code, modifiers, character);
    if (flags & 1) return 1;
    return dispatch(0, key, code, modifiers, character);
}

int32_t keyup_dispatch(t_atom_long key, t_atom_long code, t_atom_long modifiers,
                       t_atom_long character) noexcept
{
    static t_symbol *const message = gensym("keyup");
    notify_listeners(message, key, code, modifiers, character);
    return dispatch(1, key, code, modifiers, character);
}

int32_t zol_unicodekeydown(int32_t key, int32_t keycode, int32_t modifiers,
                           int32_t character) noexcept
{
    return keydown_dispatch(key, keycode, modifiers, character, 0);
}

int32_t zol_unicodekeyup(int32_t key, int32_t keycode, int32_t modifiers,
                         int32_t character) noexcept
{
    return keyup_dispatch(key, keycode, modifiers, character);
}
