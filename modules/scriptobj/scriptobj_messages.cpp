// SPDX-License-Identifier: GPL-3.0-or-later
/* Messages into scripts: the frame stack, the checks before a call, the selector fallbacks,
   the box's message methods and what the engine asks back of the box. */
#include <cstdio>
#include <cstring>

#include "common/module_attr.h"
#include "common/module_method.h"
#include "scriptobj.h"
#include "zol_atom.h"
#include "zol_post.h"
#include "zol_sched.h"
#include "zol_sysmem.h"
#include "zol_systhread.h"

namespace {

t_scriptframe *current_frame = nullptr;
/* "debug": the process-wide trace of the calls scripts make on wrapped runtime objects. */
bool scriptobj_trace = false;
uint32_t dispatch_counter = 0;

/* A message deferred with two atoms in front of its own: room for that many on the stack. */
constexpr int32_t stack_message_atoms = 258;

t_symbol *sym_of(const char *name)
{
    return gensym(name);
}

}  // namespace

t_scriptframe *scriptobj_currentframe() noexcept
{
    return current_frame;
}

t_scriptframe *scriptobj_makeframe(t_scriptobj *x, t_symbol *message, long inlet) noexcept
{
    auto *frame = reinterpret_cast<t_scriptframe *>(sysmem_newptr(sizeof(t_scriptframe)));
    if (!frame) return nullptr;
    *frame = t_scriptframe{message, inlet, x, nullptr};
    return frame;
}

void scriptobj_pushframe(t_scriptframe *frame) noexcept
{
    if (!frame) return;
    frame->prevframe = current_frame;
    current_frame = frame;
}

void scriptobj_leaveframe(t_scriptframe *frame) noexcept
{
    if (frame) current_frame = frame->prevframe;
}

void scriptobj_popframe(t_scriptframe *frame) noexcept
{
    if (!frame) return;
    scriptobj_leaveframe(frame);
    sysmem_freeptr(frame);
}

const char *scriptobj_filetext(t_scriptobj *x) noexcept
{
    return x && x->filename ? x->filename->s_name : "unknown file";
}

void scriptobj_countcall() noexcept
{
    // The 102nd call, and every 102nd after it, is followed by a full collection.
    if (dispatch_counter++ > 100) {
        dispatch_counter = 0;
        jsport_gc();
    }
}

bool scriptobj_hasfunction(t_scriptobj *x, t_symbol *name) noexcept
{
    return x && x->script && jsport_lookup(x->script, name) == jsport_function;
}

namespace {

/* The function a message calls: its own name's, else the fallback's; null when there is none
   (said unless quiet) or when reading a name threw (reported). */
t_symbol *scriptobj_callee(t_scriptobj *x, t_symbol *s, int32_t ac, const t_atom *av,
                             long flags, bool &truncate_first, bool &failed) noexcept
{
    jsport_property own = jsport_lookup(x->script, s);
    if (own == jsport_function) return s;
    if (own == jsport_failed) {
        failed = true;
        return nullptr;
    }
    if (flags & scriptobj_call_no_fallback) {
        if (!(flags & scriptobj_call_quiet))
            object_error(&x->ob, "no function %s [%s]", s->s_name, scriptobj_filetext(x));
        return nullptr;
    }
    // Defined: present and not undefined.
    auto look = [&](const char *name) {
        jsport_property p = failed ? jsport_failed : jsport_lookup(x->script, sym_of(name));
        if (p == jsport_failed) failed = true;
        return p;
    };
    const char *f = "anything";
    if (s == sym_of("msg_float")) {
        jsport_property as_int = look("msg_int");
        if (as_int == jsport_function) {
            f = "msg_int";
            truncate_first = true;
        } else if (as_int == jsport_absent && look("list") != jsport_absent) {
            f = "list";
        }
    } else if (s == sym_of("msg_int")) {
        jsport_property as_float = look("msg_float");
        if (as_float == jsport_function)
            f = "msg_float";
        else if (as_float == jsport_absent && look("list") != jsport_absent)
            f = "list";
    } else if (s == sym_of("list")) {
        if (look("anything") != jsport_absent)
            f = "anything";
        else if (ac > 0 && atom_gettype(av) == atomtype_long)
            f = "msg_int";
        else if (ac > 0 && atom_gettype(av) == atomtype_float)
            f = "msg_float";
    }
    if (!failed && look(f) == jsport_function) return sym_of(f);
    if (!failed && !(flags & scriptobj_call_quiet))
        object_error(&x->ob, "scriptobj: no function %s [%s]", s->s_name, scriptobj_filetext(x));
    return nullptr;
}

}  // namespace

bool scriptobj_callfunction(t_scriptobj *x, t_scriptframe *frame, t_symbol *s, int32_t ac,
                            t_atom *av, long flags) noexcept
{
    // The frame lives on the stack unless the caller brought one. It is current from the first
    // lookup on, so a getter that throws is reported for this box.
    t_scriptframe own{s, 0, x, nullptr};
    t_scriptframe *current = frame ? frame : &own;
    scriptobj_pushframe(current);
    bool truncate_first = false;
    bool failed = false;
    t_symbol *f = scriptobj_callee(x, s, ac, av, flags, truncate_first, failed);
    bool ok = !failed;
    if (f) {
        ok = jsport_call(x->script, f, ac, av, truncate_first);
        if (!ok && !(flags & scriptobj_call_quiet))
            object_error(&x->ob, "error calling function %s [%s]", s->s_name,
                         scriptobj_filetext(x));
    }
    scriptobj_leaveframe(current);
    scriptobj_countcall();
    return ok;
}

namespace {

/* An external message naming a private function (or arriving for a private "anything"). The
   table is rebuilt by compiles on the main thread, so it is read there only. */
bool scriptobj_refused(t_scriptobj *x, t_symbol *s) noexcept
{
    if (!x->privates) return false;
    if (!x->privates->count(s) && !x->privates->count(sym_of("anything"))) return false;
    object_error(&x->ob, "function %s is private [%s]", s->s_name, scriptobj_filetext(x));
    return true;
}

/* On the main thread: the inlet and whether the private table is still to be asked travel as
   the first two atoms. */
void scriptobj_deferredcall(t_scriptobj *x, t_symbol *s, int16_t ac, t_atom *av) noexcept
{
    if (!x->script || ac < 2) return;
    if (atom_getlong(av + 1) && scriptobj_refused(x, s)) return;
    t_scriptframe frame{s, static_cast<long>(atom_getlong(av)), x, nullptr};
    scriptobj_callfunction(x, &frame, s, ac - 2, av + 2, 0);
}

}  // namespace

void scriptobj_dispatch(t_scriptobj *x, t_symbol *s, int32_t ac, t_atom *av, bool internal) noexcept
{
    if (!x->script) return;
    // Refused before anything of the message is converted: here on the main thread, else
    // first thing once moved there.
    bool main_thread = systhread_ismainthread() != 0;
    if (!internal && main_thread && scriptobj_refused(x, s)) return;
    if (ac < 0) ac = 0;
    if (ac > 32765) ac = 32765;
    long inlet = x->proxies ? proxy_getinlet(&x->ob) : 0;
    t_atom stack[stack_message_atoms];
    t_atom *message = ac + 2 <= stack_message_atoms
                          ? stack
                          : reinterpret_cast<t_atom *>(sysmem_newptr(sizeof(t_atom) * (ac + 2)));
    if (!message) return;
    atom_setlong(message, inlet);
    atom_setlong(message + 1, !internal && !main_thread);
    if (ac) std::memcpy(message + 2, av, sizeof(t_atom) * ac);
    defer_medium(x, module_method(scriptobj_deferredcall), s, static_cast<int16_t>(ac + 2),
                 message);
    if (message != stack) sysmem_freeptr(message);
}

namespace {

void *scriptobj_bang(t_scriptobj *x) noexcept
{
    scriptobj_dispatch(x, sym_of("bang"), 0, nullptr, false);
    return nullptr;
}

void *scriptobj_int(t_scriptobj *x, t_atom_long n) noexcept
{
    t_atom a;
    atom_setlong(&a, n);
    scriptobj_dispatch(x, sym_of("msg_int"), 1, &a, false);
    return nullptr;
}

void *scriptobj_float(t_scriptobj *x, double f) noexcept
{
    t_atom a;
    atom_setfloat(&a, f);
    scriptobj_dispatch(x, sym_of("msg_float"), 1, &a, false);
    return nullptr;
}

void *scriptobj_anything(t_scriptobj *x, t_symbol *s, int32_t ac, t_atom *av) noexcept
{
    scriptobj_dispatch(x, s, ac, av, false);
    return nullptr;
}

void *scriptobj_loadbang(t_scriptobj *x) noexcept
{
    if (scriptobj_hasfunction(x, sym_of("loadbang")))
        scriptobj_dispatch(x, sym_of("loadbang"), 0, nullptr, true);
    return nullptr;
}

/* A stored message replayed: its selector and atoms, as the module's own. */
void *scriptobj_statemessage(t_scriptobj *x, t_symbol *, int32_t ac, t_atom *av) noexcept
{
    if (ac >= 1 && atom_gettype(av) == atomtype_sym)
        scriptobj_dispatch(x, atom_getsym(av), ac - 1, av + 1, true);
    return nullptr;
}

void *scriptobj_debug(t_scriptobj *, t_atom_long on) noexcept
{
    scriptobj_trace = on != 0;
    return nullptr;
}

void *scriptobj_pushcontextframe(t_scriptobj *, t_scriptobj *instance, void *, t_symbol *message,
                                 long inlet) noexcept
{
    t_scriptframe *frame = scriptobj_makeframe(instance, message, inlet);
    scriptobj_pushframe(frame);
    return frame;
}

void *scriptobj_popcontextframe(t_scriptobj *, t_scriptframe *frame) noexcept
{
    scriptobj_popframe(frame);
    return nullptr;
}

/* What the engine asks of the box. */

void scriptobj_errorreporter(const char *file, const char *message, long line, const char *source)
{
    t_scriptframe *frame = scriptobj_currentframe();
    t_object *from = frame && frame->zolobj ? &frame->zolobj->ob : nullptr;
    object_error(from, "%s: Javascript %s, line %ld", file, message, line);
    if (source && *source) object_error(from, " source line: %s", source);
    if (from) {
        char status[512];
        std::snprintf(status, sizeof status, "%s, line %ld", message, line);
        scriptobj_seterrorstatus(frame->zolobj, status);
    }
}

void hook_outlet(void *owner, long index, int16_t ac, t_atom *av)
{
    auto *x = static_cast<t_scriptobj *>(owner);
    if (index < 0 || index >= x->outletcount) {
        object_error(&x->ob, "bad outlet index %ld [%s]", index, scriptobj_filetext(x));
        return;
    }
    if (ac > 0) outlet_atoms(x->outlets[index], ac, av);
}

long hook_get_inlets(void *owner)
{
    return static_cast<t_scriptobj *>(owner)->requested_inlets;
}

void hook_set_inlets(void *owner, long n)
{
    static_cast<t_scriptobj *>(owner)->requested_inlets = static_cast<int32_t>(n);
}

long hook_get_outlets(void *owner)
{
    return static_cast<t_scriptobj *>(owner)->requested_outlets;
}

long hook_outlet_count(void *owner)
{
    return static_cast<t_scriptobj *>(owner)->outletcount;
}

void hook_set_outlets(void *owner, long n)
{
    static_cast<t_scriptobj *>(owner)->requested_outlets = static_cast<int32_t>(n);
}

t_symbol *hook_messagename(void *)
{
    t_scriptframe *frame = scriptobj_currentframe();
    return frame && frame->message ? frame->message : gensym("");
}

long hook_inlet(void *)
{
    t_scriptframe *frame = scriptobj_currentframe();
    return frame ? frame->inlet : 0;
}

void hook_post(const char *text, bool is_error)
{
    t_scriptframe *frame = scriptobj_currentframe();
    t_object *from = frame && frame->zolobj ? &frame->zolobj->ob : nullptr;
    if (is_error)
        object_error(from, "%s", text);
    else
        post("%s", text);
}

t_jsport_instance *hook_current()
{
    t_scriptframe *frame = scriptobj_currentframe();
    return frame && frame->zolobj ? frame->zolobj->script : nullptr;
}

}  // namespace

const t_jsport_hooks scriptobj_hooks = {
    scriptobj_errorreporter, hook_outlet,      hook_outlet_count, hook_get_inlets,
    hook_set_inlets,         hook_get_outlets, hook_set_outlets,  hook_messagename,
    hook_inlet,              hook_post,        hook_current};

void scriptobj_addmessages(t_class *c) noexcept
{
    class_addmethod(c, module_method(scriptobj_int), "int", ZOL_ARG_LONG, 0);
    class_addmethod(c, module_method(scriptobj_float), "float", ZOL_ARG_FLOAT, 0);
    class_addmethod(c, module_method(scriptobj_bang), "bang", 0);
    class_addmethod(c, module_method(scriptobj_anything), "list", ZOL_ARG_GIMME, 0);
    class_addmethod(c, module_method(scriptobj_anything), "anything", ZOL_ARG_GIMME, 0);
    class_addmethod(c, module_method(scriptobj_loadbang), "loadbang", 0);
    class_addmethod(c, module_method(scriptobj_statemessage), "statemessage", ZOL_ARG_GIMME, 0);
    class_addmethod(c, module_method(scriptobj_debug), "debug", ZOL_ARG_LONG, 0);
    t_atom one;
    atom_setlong(&one, 1);
    module_method_setattr(c, "debug", "undocumented", one);
    class_addmethod(c, module_method(scriptobj_pushcontextframe), "pushcontextframe",
                    ZOL_ARG_CANT, 0);
    class_addmethod(c, module_method(scriptobj_popcontextframe), "popcontextframe",
                    ZOL_ARG_CANT, 0);
}
