// SPDX-License-Identifier: GPL-3.0-or-later
/* How a command reaches a patcher view. Menus, toolbars and keys send the command by name (a
   class command, "command" with the name first, or any unknown selector through "anything");
   one dispatcher takes them all: nothing while the patcher's edit controller has a transaction
   open, else the command moves to the view its redirection flags name, the view's owner may
   answer it, and only when the owner answers 0 does the view's own handler run; then one
   refresh of the toolbar states is asked for. "updatecommand" asks the owner first and takes
   its answer only when it says it handled the question, else the class's enabler answers.
   The redirection table is process-wide, filled as the class registers its commands.
   Main thread. */
#include <cstdio>

#include "kernel/object/objects/liveobject_check.h"
#include "kernel/object/classes/method_cast.h"
#include "patcher/document/editing/jpatchercontroller_calls.h"
#include "ui/patcherview/view/patcherview_commands.h"
#include "zol_atom.h"
#include "zol_attr.h"
#include "zol_hashtab.h"
#include "zol_patcheraccess.h"
#include "zol_post.h"

namespace {

t_hashtab *redirections = nullptr;  // command -> flag word; made on first use, never freed

bool transaction_open(PatcherView *x)
{
    t_object *controller = x->patcher ? jpatcher_get_controller(x->patcher) : nullptr;
    return controller && jpatchercontroller_getopenstep(controller);
}

// What the owner's result atom counts for; a symbol must read as a whole number.
t_atom_long counted(PatcherView *x, const t_atom &result)
{
    switch (atom_gettype(&result)) {
    case atomtype_long: return atom_getlong(&result);
    case atomtype_float: return static_cast<t_atom_long>(atom_getfloat(&result));
    case atomtype_sym: {
        t_symbol *s = atom_getsym(&result);
        long long value = 0;
        if (s && std::sscanf(s->s_name, "%lld", &value) == 1) return static_cast<t_atom_long>(value);
        object_warn(&x->ob, "%s: bad number", s ? s->s_name : "");
        return 0;
    }
    default: return 0;
    }
}

void dispatch(PatcherView *x, t_symbol *command, int32_t ac, t_atom *av)
{
    if (!command || transaction_open(x)) return;
    PatcherView *target = patcherview_commandtarget(x, command);
    t_atom result;
    atom_setlong(&result, 0);
    t_zol_err err = ZOL_ERR_GENERIC;
    t_atom_long answer = 0;
    if (patcherview_ownercommand(target, command, ac, av, &result, &err) && err == ZOL_ERR_NONE)
        answer = counted(target, result);
    // The owner may have closed the view while it worked.
    if (!liveobject_check(target)) return;
    if (answer == 0)
        object_handlecommand(target, command, reinterpret_cast<void *>(static_cast<t_ptr_int>(ac)),
                             av, nullptr);
    if (liveobject_check(target)) patcherview_commandupdate(target);
}

void *view_command(PatcherView *x, t_symbol *, int32_t ac, t_atom *av) noexcept
{
    if (ac < 1 || !av || atom_gettype(av) != atomtype_sym) return nullptr;
    dispatch(x, atom_getsym(av), ac - 1, av + 1);
    return nullptr;
}

// "anything" and every class command's message: the selector is the command.
void *view_anything(PatcherView *x, t_symbol *s, int32_t ac, t_atom *av) noexcept
{
    dispatch(x, s, ac, av);
    return nullptr;
}

void *view_updatecommand(PatcherView *x, t_symbol *command, void *) noexcept
{
    if (!command) return nullptr;
    PatcherView *target = patcherview_commandtarget(x, command);
    int32_t handled = 0;
    void *answer = nullptr;
    if (patcherview_ownerupdatecommand(target, command, &handled, &answer) && handled)
        return answer;
    return reinterpret_cast<void *>(static_cast<t_ptr_int>(object_commandenabled(target, command)));
}

}  // namespace

t_atom_long patcherview_commandflags(t_symbol *command) noexcept
{
    t_atom_long flags = 0;
    if (redirections && command) hashtab_lookuplong(redirections, command, &flags);
    return flags;
}

PatcherView *patcherview_commandtarget(PatcherView *x, t_symbol *command) noexcept
{
    const t_atom_long flags = patcherview_commandflags(command);
    PatcherView *target = x;
    if (flags & 1) target = patcherview_root(x);
    if (flags & 2)
        if (PatcherView *current = patcherview_cast(static_cast<t_object *>(
                object_method(&target->ob, gensym("currenttabpatcherview")))))
            target = current;
    return target;
}

void patcherview_addclasscommand(t_class *c, const char *name, method handler, method enabler,
                                 t_atom_long flags) noexcept
{
    if (!c || !name || !handler) return;
    class_addcommand(c, handler, enabler, as_method(view_anything), name);
    // Menus send commands without a result atom, which a message taking one never gets: the
    // message takes plain atoms instead.
    class_addmethod(c, as_method(view_anything), name, ZOL_ARG_GIMME, 0);
    if (!flags) return;
    if (!redirections) redirections = hashtab_new(0);
    if (redirections) hashtab_storelong(redirections, gensym(name), flags);
}

void patcherview_addcommandmessages(t_class *c) noexcept
{
    int count = 0;
    const PatcherViewCommand *commands = patcherview_classcommands(&count);
    for (int i = 0; i < count; ++i) {
        const PatcherViewCommand &k = commands[i];
        patcherview_addclasscommand(c, k.name, k.handler,
                                    patcherview_commandenabler(gensym(k.name)), k.flags);
    }
    const PatcherViewDocumentCommand *documents = patcherview_documentcommands(&count);
    for (int i = 0; i < count; ++i)
        patcherview_addclasscommand(c, documents[i].name, documents[i].handler,
                                    documents[i].enabler, 0);
    class_addmethod(c, as_method(view_command), "command", ZOL_ARG_GIMME, 0);
    class_addmethod(c, as_method(view_anything), "anything", ZOL_ARG_GIMME, 0);
    class_addcodemethod(c, as_method(view_updatecommand), "updatecommand");
    // "commandupdate" comes with the geometry messages, which the canvas sends it.
}
