// SPDX-License-Identifier: GPL-3.0-or-later
/* Running a command: its target names the receiver ("window": the window it runs for,
   "owner": what that window's "getassoc" answers, any other name: the object bound to it),
   and what it sends depends on its kind (toggle, enumerating, plain with an inverse). While a
   command runs, the window it runs for is the current window; a nested command clears it when
   it ends. A command found by identifier runs with its item; without one a
   toggle has no check mark to invert and sends nothing, and the item text is empty. Main thread. */
#include "ui/windows/keys/command_internal.h"
#include "ui/windows/menus/menu_internal.h"

#include <vector>

#include "kernel/object/objects/liveobject_check.h"
#include "zol_atom.h"
#include "zol_eventcontext.h"
#include "zol_post.h"

namespace {

t_object *current_window = nullptr;  // not owned; only while a command runs

namespace command_dispatch_local {
bool live(t_object *x)
{
    return x && liveobject_check(x);
}
}  // namespace command_dispatch_local

bool empty(t_symbol *s)
{
    return !s || !*s->s_name;
}

t_object *receiver_of(t_jcommand *command, t_object *window)
{
    if (command->target == gensym("window")) return window;
    if (command->target == gensym("owner") && window)
        return command_dispatch_local::live(window)
                   ? static_cast<t_object *>(object_method(window, gensym("getassoc")))
                   : nullptr;
    return static_cast<t_object *>(command->target->s_thing);
}

// The text of the item chosen as commands compare it; empty without an item.
namespace command_dispatch_local {
t_symbol *item_text(t_jmenuitem *item)
{
    if (!item || !item->owner) return gensym("");
    return gensym(jmenu_plaintext(item->text.c_str()).c_str());
}
}  // namespace command_dispatch_local

}  // namespace

int32_t jcommand_dispatch(t_jcommand *command, int32_t id, t_object *window) noexcept
{
    if (!command) return -1;
    t_object *receiver = receiver_of(command, window);
    if (!receiver) return -1;
    current_window = window;
    t_jmenuitem *item = jmenu_itembyid(id);
    if (item && item->command != command) item = nullptr;
    t_symbol *text = command_dispatch_local::item_text(item);
    t_symbol *selector = command->name;
    std::vector<t_atom> atoms;
    bool send = true;
    if (command->flags & JCOMMAND_FLAG_TOGGLE) {
        send = item != nullptr;  // no item, no check mark to invert
        atoms.resize(1);
        atom_setlong(&atoms[0], item && !item->checked ? 1 : 0);
    } else if (!empty(command->enummsg)) {
        atoms.resize(3);
        atom_setsym(&atoms[0], text);
        atom_setlong(&atoms[1], id);
        atom_setlong(&atoms[2], item ? item->data : 0);
    } else {
        if (!empty(command->invmsg) && text == command->invlabel) selector = command->invmsg;
        atoms.resize(1);
        atom_setlong(&atoms[0], id);
    }
    if (empty(selector)) {
        selector = gensym("list");
        if (!empty(command->enummsg) && atom_gettype(&atoms[0]) == atomtype_sym &&
            !empty(atom_getsym(&atoms[0]))) {
            selector = atom_getsym(&atoms[0]);
            atoms.erase(atoms.begin());
        }
    }
    if (send) {
        if (command_dispatch_local::live(receiver)) {
            // Given a place for an answer: a receiver's message that answers (the Window
            // menu's "window") is refused without one. Nobody reads it.
            t_atom answer;
            atom_setlong(&answer, 0);
            object_method_typed(receiver, selector, static_cast<int32_t>(atoms.size()),
                                atoms.data(), &answer);
            // A toggle marks the preferences changed, unless it is a quiet one; a program
            // without the application object has nobody to tell.
            t_object *app = gensym("zol")->s_thing;
            if ((command->flags & JCOMMAND_FLAG_TOGGLE) &&
                !(command->flags & JCOMMAND_FLAG_QUIETTOGGLE) &&
                command_dispatch_local::live(app) && zgetfn(app, gensym("optionsdirty")))
                object_method_typed(app, gensym("optionsdirty"), 0, nullptr, nullptr);
        } else {
            object_warn(nullptr, "method %s called on invalid object", selector->s_name);
        }
    }
    current_window = nullptr;
    return 0;
}

int32_t jmenu_process(int32_t id, t_object *window) noexcept
{
    t_jcommand *command = jcommand_byid(id);
    if (!command) return -1;
    // Begun on the chain, so the context around this one is current again afterwards.
    t_eventcontext *context =
        eventcontext_begin(ZOL_EVENT_UI, ZOL_EVENT_VARIANT_COMMAND, 0, window);
    int32_t result = jcommand_dispatch(command, id, window);
    if (context) eventcontext_end();
    return result;
}

int32_t jcommand_enabled(t_jcommand *command, t_object *object) noexcept
{
    if (!command) return -1;
    t_object *receiver = command->target == gensym("owner")
                             ? object
                             : static_cast<t_object *>(command->target->s_thing);
    t_symbol *update = gensym("updatecommand");
    if (!command_dispatch_local::live(receiver) || !zgetfn(receiver, update)) return -1;
    int32_t answer = 0;  // the receiver's to fill; not read
    return static_cast<int32_t>(
        reinterpret_cast<t_ptr_int>(object_method(receiver, update, command->name, &answer)));
}

t_object *jmenu_getcurrentwindow(void) noexcept
{
    return current_window;
}

void jmenu_clearcurrentwindow(t_object *window) noexcept
{
    if (current_window == window) current_window = nullptr;
}
