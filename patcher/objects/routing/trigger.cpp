// SPDX-License-Identifier: GPL-3.0-or-later
/* "trigger" ("t"): one message in, one message out of every outlet, right to left, each
   converted to the kind its argument names or replaced by its constant. An argument that is
   neither a number nor a symbol makes no entry and no outlet, so entries and outlets stay one
   for one. */
#include <cinttypes>
#include <cstdio>
#include <cstring>

#include "kernel/object/classes/method_cast.h"
#include "kernel/object/messages/outlet_internal.h"
#include "patcher/objects/routing/message_atoms.h"
#include "patcher/objects/routing/message_classes_internal.h"
#include "zol_inout.h"
#include "zol_sysmem.h"

namespace {

// Fans one message out through a fixed table of entries, one for each outlet. trigger_new turns
// arguments into entries with entry_of and makes the outlets with outlet_type; after that the
// table is only read. Each message handler walks it from the last entry to the first, which gives
// the right-to-left order. The handlers let send_constant deal with entries whose output does not
// depend on the input, and convert for the remaining kinds themselves. A new kind therefore needs
// a look at send_constant, outlet_type, kind_text and every handler.
enum EntryKind : int16_t {
    ENTRY_BANG = -1,
    ENTRY_ANYTHING = 0,  // an argument placeholder that was never replaced: passes anything on
    ENTRY_CONSTANT_INT = 1,
    ENTRY_CONSTANT_FLOAT = 2,
    ENTRY_CONSTANT_SYMBOL = 3,
    ENTRY_INT = 5,
    ENTRY_FLOAT = 6,
    ENTRY_SYMBOL = 7,
    ENTRY_LIST = 8,
};

typedef struct trigger_entry {
    int16_t kind;
    // kind says which member is live. The bang, int, float, symbol and list kinds set none, so
    // constant must not be read for them.
    union {
        t_atom_long i;
        double f;
        t_symbol *s;
    } constant;
    t_outlet *out;
} t_trigger_entry;

typedef struct trigger {
    t_object ob;
    int32_t count;
    int32_t bangs_only;        /* 1 when there are entries and all are "b": bang reads no kind */
    t_trigger_entry *entries;  /* count, sysmem; entry 0 feeds the leftmost outlet */
} t_trigger;

t_class *trigger_class = nullptr;
t_symbol *sym_empty, *sym_list;

// Needs '#' and one digit at the start; what follows is ignored, so "#1" and "#1-x" both count.
// Reading text[1] is fine after a '#', since it is at worst the terminator.
bool is_placeholder(const char *text)
{
    return text[0] == '#' && text[1] >= '0' && text[1] <= '9';
}

// The entry an argument makes; false for none.
bool entry_of(const t_atom *a, t_trigger_entry *e)
{
    switch (atom_gettype(a)) {
    case atomtype_long:
        e->kind = ENTRY_CONSTANT_INT;
        e->constant.i = message_long(a);
        return true;
    case atomtype_float:
        e->kind = ENTRY_CONSTANT_FLOAT;
        e->constant.f = message_float(a);
        return true;
    case atomtype_sym:
        break;
    default:
        return false;
    }
    t_symbol *s = atom_getsym(a);
    const char *text = s->s_name;
    // Just the five single letters name kinds. A longer word such as "int", or another letter such
    // as "x", becomes a constant symbol sent as it stands.
    if (text[0] && !text[1]) {
        switch (text[0]) {
        case 'b': e->kind = ENTRY_BANG; return true;
        case 'i': e->kind = ENTRY_INT; return true;
        case 'f': e->kind = ENTRY_FLOAT; return true;
        case 'l': e->kind = ENTRY_LIST; return true;
        case 's': e->kind = ENTRY_SYMBOL; return true;
        default: break;
        }
    }
    e->kind = is_placeholder(text) ? ENTRY_ANYTHING : ENTRY_CONSTANT_SYMBOL;
    e->constant.s = s;
    return true;
}

// The type of an entry's outlet; null for an untyped one.
const char *outlet_type(const t_trigger_entry *e)
{
    switch (e->kind) {
    case ENTRY_CONSTANT_INT:
    case ENTRY_INT: return "int";
    case ENTRY_CONSTANT_FLOAT:
    case ENTRY_FLOAT: return "float";
    case ENTRY_BANG: return "bang";
    case ENTRY_CONSTANT_SYMBOL:
        // A constant symbol's outlet takes the symbol's name as its type, so "set" makes an outlet
        // of type "set". Names beginning with "get" are left untyped.
        return std::strncmp(e->constant.s->s_name, "get", 3) != 0 ? e->constant.s->s_name
                                                                   : nullptr;
    default: return nullptr;
    }
}

// Allocates for every argument, then fills entries from the front. A refused argument does not
// advance count, so the next one reuses its place: three arguments with one refused give two
// entries and two outlets.
void *trigger_new(t_symbol *, int32_t ac, t_atom *av) noexcept
{
    auto *x = static_cast<t_trigger *>(object_alloc(trigger_class));
    if (!x) return nullptr;
    int32_t n = ac > 0 ? ac : 2;
    x->entries = reinterpret_cast<t_trigger_entry *>(
        sysmem_newptrclear(static_cast<t_ptr_size>(sizeof(t_trigger_entry)) * n));
    if (!x->entries) {
        object_free(x);
        return nullptr;
    }
    if (ac <= 0) {
        // As "i i", but both outlets untyped.
        x->entries[0].kind = x->entries[1].kind = ENTRY_INT;
        x->count = 2;
        for (int32_t k = 1; k >= 0; --k) x->entries[k].out = outlet_new(x, nullptr);
        return x;
    }
    for (int32_t i = 0; i < ac; ++i)
        if (entry_of(&av[i], &x->entries[x->count])) ++x->count;
    // Starts true and is cleared by the first entry that is not a bang. With no entries it must be
    // 0, because the fast path in trigger_bang reads the first entry without checking count.
    x->bangs_only = x->count > 0;
    for (int32_t k = x->count - 1; k >= 0; --k) {  // outlets are made right to left
        x->entries[k].out = outlet_new(x, outlet_type(&x->entries[k]));
        if (x->entries[k].kind != ENTRY_BANG) x->bangs_only = 0;
    }
    return x;
}

// Also runs for an object whose entries could not be allocated, hence the null check.
void *trigger_free(t_trigger *x) noexcept
{
    if (x->entries) sysmem_freeptr(x->entries);
    x->entries = nullptr;
    return nullptr;
}

// Returns true when the entry is finished with, which includes "b" since a bang ignores the input.
// False leaves the five converting kinds, ENTRY_ANYTHING among them, to the caller.
bool send_constant(const t_trigger_entry *e)
{
    switch (e->kind) {
    case ENTRY_CONSTANT_INT: outlet_int(e->out, e->constant.i); return true;
    case ENTRY_CONSTANT_FLOAT: outlet_float(e->out, e->constant.f); return true;
    case ENTRY_CONSTANT_SYMBOL: outlet_anything(e->out, e->constant.s, 0, nullptr); return true;
    case ENTRY_BANG: outlet_bang(e->out); return true;
    default: return false;
    }
}

void *trigger_bang(t_trigger *x) noexcept
{
    // The entries stay as made for the object's life, so the walk keeps its bounds in registers.
    const t_trigger_entry *first = x->entries;
    // The loop stops short of entry 0, whose bang goes through outlet_bang_last as the final act.
    // With one entry the loop body does not run at all.
    if (x->bangs_only) [[likely]] {
        for (const t_trigger_entry *e = first + x->count - 1; e != first; --e) outlet_bang(e->out);
        return outlet_bang_last(first->out);
    }
    // The test compares before stepping down, so entry 0 is included and an empty table sends
    // nothing. Int and float entries send zero; symbol, list and placeholder entries pass the bang
    // on.
    for (const t_trigger_entry *e = first + x->count; e-- != first;) {
        if (e->kind == ENTRY_BANG) outlet_bang(e->out);  // the common "b" first
        else if (send_constant(e)) continue;
        else if (e->kind == ENTRY_INT) outlet_int(e->out, 0);
        else if (e->kind == ENTRY_FLOAT) outlet_float(e->out, 0.0);
        else outlet_bang(e->out);
    }
    return nullptr;
}

// With "f s i" and input 5, the right outlet sends 5, the middle one sends sym_empty without
// arguments, and the left one sends 5.0. List and placeholder entries pass the integer unchanged.
void *trigger_int(t_trigger *x, t_atom_long n) noexcept
{
    for (int32_t k = x->count - 1; k >= 0; --k) {
        const t_trigger_entry *e = &x->entries[k];
        if (send_constant(e)) continue;
        if (e->kind == ENTRY_FLOAT) outlet_float(e->out, static_cast<double>(n));
        else if (e->kind == ENTRY_SYMBOL) outlet_anything(e->out, sym_empty, 0, nullptr);
        else outlet_int(e->out, n);
    }
    return nullptr;
}

// Mirrors trigger_int: int entries get the value through message_truncate, while list and
// placeholder entries keep the float.
void *trigger_float(t_trigger *x, double f) noexcept
{
    for (int32_t k = x->count - 1; k >= 0; --k) {
        const t_trigger_entry *e = &x->entries[k];
        if (send_constant(e)) continue;
        if (e->kind == ENTRY_INT) outlet_int(e->out, message_truncate(f));
        else if (e->kind == ENTRY_SYMBOL) outlet_anything(e->out, sym_empty, 0, nullptr);
        else outlet_float(e->out, f);
    }
    return nullptr;
}

// Int and float entries use the first element alone, so "3 4 5" gives 3 or 3.0. List entries send
// the whole list, and symbol entries send it under sym_empty as selector.
void *trigger_list(t_trigger *x, t_symbol *, int32_t ac, t_atom *av) noexcept
{
    // The conversions below read av[0], so an empty list has to stop here; even constants and
    // bangs are not sent for it.
    if (ac <= 0) return nullptr;
    auto n = static_cast<int16_t>(ac);
    for (int32_t k = x->count - 1; k >= 0; --k) {
        const t_trigger_entry *e = &x->entries[k];
        if (send_constant(e)) continue;
        switch (e->kind) {
        case ENTRY_INT: outlet_int(e->out, message_long(av)); break;  // a symbol reads as 0
        case ENTRY_FLOAT: outlet_float(e->out, message_float(av)); break;
        case ENTRY_SYMBOL: outlet_anything(e->out, sym_empty, n, av); break;
        case ENTRY_LIST: outlet_list(e->out, sym_list, n, av); break;
        default:
            // A placeholder entry goes by the type of the first element: "3 4 5" sends just the
            // integer 3, while a list starting with a symbol goes out whole under sym_empty.
            if (atom_gettype(av) == atomtype_long) outlet_int(e->out, message_long(av));
            else if (atom_gettype(av) == atomtype_float) outlet_float(e->out, message_float(av));
            else outlet_anything(e->out, sym_empty, n, av);
            break;
        }
    }
    return nullptr;
}

// The selector is not a number, so int and float entries send zero whatever the arguments are.
// Symbol and placeholder entries forward selector and arguments untouched.
void *trigger_anything(t_trigger *x, t_symbol *s, int32_t ac, t_atom *av) noexcept
{
    auto n = static_cast<int16_t>(ac);
    for (int32_t k = x->count - 1; k >= 0; --k) {
        const t_trigger_entry *e = &x->entries[k];
        if (send_constant(e)) continue;
        switch (e->kind) {
        case ENTRY_INT: outlet_int(e->out, 0); break;
        case ENTRY_FLOAT: outlet_float(e->out, 0.0); break;
        case ENTRY_LIST:
            // Undoes what a symbol entry does to a list: atoms arriving under sym_empty become a
            // plain list again. Any other selector is kept in front of its arguments.
            if (n > 0 && s == sym_empty) outlet_list(e->out, sym_list, n, av);
            else outlet_anything(e->out, s, n, av);
            break;
        default: outlet_anything(e->out, s, n, av); break;
        }
    }
    return nullptr;
}

// The result may point into scratch, so it must be used before scratch goes out of scope. Only the
// two numeric constants write there; a very large float, whose "%f" form runs to hundreds of
// digits, is cut to fit size.
const char *kind_text(const t_trigger_entry *e, char *scratch, size_t size)
{
    switch (e->kind) {
    case ENTRY_CONSTANT_INT:
        std::snprintf(scratch, size, "%" PRId64, static_cast<int64_t>(e->constant.i));
        return scratch;
    case ENTRY_CONSTANT_FLOAT:
        std::snprintf(scratch, size, "%f", e->constant.f);
        return scratch;
    case ENTRY_CONSTANT_SYMBOL: return e->constant.s->s_name;
    case ENTRY_ANYTHING: return "anything";
    case ENTRY_INT: return "int";
    case ENTRY_FLOAT: return "float";
    case ENTRY_SYMBOL: return "symbol";
    case ENTRY_LIST: return "list";
    case ENTRY_BANG: return "bang";
    default: return "";
    }
}

void *trigger_assist(t_trigger *x, void *, t_atom_long io, t_atom_long index, char *text) noexcept
{
    if (!text) return nullptr;
    text[0] = '\0';
    if (io == ZOL_ASSIST_INLET) {
        std::snprintf(text, ZOL_ASSIST_SIZE, "Message to be Fanned to Multiple Outputs");
    } else if (io == ZOL_ASSIST_OUTLET && index >= 0 && index < x->count) {
        char scratch[64];
        // Numbers outlets by firing order, not position: with three outlets, index 2 on the right
        // shows 1 and index 0 on the left shows 3.
        std::snprintf(text, ZOL_ASSIST_SIZE, "Output Order %ld (%s)",
                      static_cast<long>(x->count - index),
                      kind_text(&x->entries[index], scratch, sizeof scratch));
    }
    return nullptr;
}

}  // namespace

void trigger_setup(void) noexcept
{
    if (trigger_class) return;
    // Both symbols are set before the class can make objects, as the handlers send and compare
    // them without a check.
    sym_empty = gensym("");
    sym_list = gensym("list");
    t_class *c = class_new("trigger", as_method(trigger_new), as_method(trigger_free),
                           sizeof(t_trigger), nullptr, ZOL_ARG_GIMME, 0);
    class_addmethod(c, as_method(trigger_bang), "bang", 0);
    class_addmethod(c, as_method(trigger_int), "int", ZOL_ARG_LONG, 0);
    class_addmethod(c, as_method(trigger_float), "float", ZOL_ARG_FLOAT, 0);
    class_addmethod(c, as_method(trigger_list), "list", ZOL_ARG_GIMME, 0);
    class_addmethod(c, as_method(trigger_anything), "anything", ZOL_ARG_GIMME, 0);
    class_addmethod(c, as_method(trigger_assist), "assist", ZOL_ARG_CANT, 0);
    class_register(gensym("box"), c);
    // The alias makes "t" produce the same class, so both names share these methods.
    class_alias(c, gensym("t"));
    trigger_class = c;
}
