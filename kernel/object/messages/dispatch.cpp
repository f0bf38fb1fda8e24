// SPDX-License-Identifier: GPL-3.0-or-later
/* Method lookup and message dispatch. Untyped calls pass machine words to a method found by
   selector; typed calls convert an atom list by the entry's type codes and report what they
   refuse. Lookups take no lock: class message lists and method tables are read-only once
   registered. Objects of the video engine (class marker "VYX!") are the engine's to answer once
   its hooks are bound.

   Methods are C functions with fixed prototypes mixing words and doubles. They are called through
   one prototype of 8 words then 8 doubles, which is exact on the platforms Zol runs on (x86-64
   and arm64 Linux): their calling conventions give integer and floating-point arguments separate
   registers in order, so any accepted mix lands where the callee reads it. */
#include "kernel/object/objects/object_internal.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "kernel/data/containers/kept_answers_internal.h"
#include "kernel/object/attributes/attr_internal.h"
#include "kernel/object/classes/class_internal.h"
#include "kernel/object/classes/creator_internal.h"
#include "kernel/object/objects/liveobject.h"
#include "kernel/object/objects/obex_internal.h"
#include "kernel/object/objects/object_internal.h"
#include "kernel/object/console/post_internal.h"
#include "kernel/object/registry/registry_internal.h"
#include "kernel/object/hooks/vyx_hooks_internal.h"
#include "zol_atom.h"
#include "zol_hashtab.h"
#include "zol_sysmem.h"

namespace {

using WordsAndDoubles = void *(*)(void *, void *, void *, void *, void *, void *, void *, void *,
                                  double, double, double, double, double, double, double,
                                  double);
using NineWords = void *(*)(void *, void *, void *, void *, void *, void *, void *, void *,
                            void *);

// Sizes the arrays of one converted argument list. convert reads at most seven type codes, so the
// receiver and seven words together just fill the eight word places of the WordsAndDoubles
// prototype.
constexpr int max_typed_arguments = 8;

// Selectors dispatch compares against on every call, interned once.
struct DispatchNames {
    t_symbol *free, *anything, *list, *decorator, *getvalueof, *empty;
};

const DispatchNames &dispatch_names()
{
    // A local static is filled on the first call and the language makes that safe between threads,
    // so no symbol is interned while other static initialisers are still running.
    static const DispatchNames all = {gensym("free"),       gensym("anything"),   gensym("list"),
                              gensym("decorator"), gensym("getvalueof"), gensym("")};
    return all;
}

bool has_marker(t_object *x, const char *marker)
{
    // The marker lies in the type bytes of the entry just before the message list, hence index -1.
    // x must therefore be a live object with a non-null o_messlist. Exactly four bytes are
    // compared, so no terminator is needed.
    return std::memcmp(x->o_messlist[-1].m_type, marker, 4) == 0;
}

bool is_obex_object(t_object *x)
{
    return has_marker(x, "obex");
}

bool per_object_methods(t_class *c)
{
    return c && (c->c_flags & ZOL_CLASS_FLAG_OBJECT_METHODS);
}

// A value kept in a nested table of the object's per-object table (its own methods, wrappers).
t_object *object_table_lookup(t_object *x, t_symbol *table_key, t_symbol *key)
{
    // Two look-ups in a row: table_key finds the nested table in the object's own table, then key
    // finds the value in it. The second runs only when the first gave a table.
    t_hashtab *obex = obex_find(x);  // a bare record holds no tables
    t_object *table = nullptr;
    t_object *value = nullptr;
    if (obex && hashtab_lookup(obex, table_key, &table) == ZOL_ERR_NONE && table)
        hashtab_lookup(reinterpret_cast<t_hashtab *>(table), key, &value);
    return value;
}

t_messlist *anything_entry(t_class *c)
{
    return class_findmess(c, dispatch_names().anything);
}

bool is_path_name(t_symbol *s)
{
    return s && std::strncmp(s->s_name, "obj:", 4) == 0;
}

// The static entry for a message naming an attribute the user may read ("get" + name) or set;
// *matched tells whether an attribute was named at all.
t_messlist *attribute_entry(t_object *x, t_symbol *selector, bool *matched)
{
    *matched = false;
    t_object *attribute = nullptr;
    int32_t isget = 0;
    // The accessor this returns is ignored: a typed call goes through one of two static entries,
    // and only the attribute and the get-or-set answer are needed to choose between them.
    object_attr_method(x, selector, &attribute, &isget);
    if (!attribute) return nullptr;
    *matched = true;
    const attr_symbol_table *k = attr_symbols();
    // The attribute itself is asked for permission. A refusal gives null with *matched left true,
    // which typedmess_lookup uses to tell a refused attribute from a name nobody knows.
    if (!object_method(attribute, isget ? k->usercanget : k->usercanset)) return nullptr;
    return isget ? attr_getdump_entry() : attr_setvalueof_entry();
}

// An untyped message naming an attribute calls its accessor with (target, attribute, words);
// a set is announced to the object's clients. False when no attribute is named.
bool attribute_call(t_object *x, t_symbol *selector, void *const words[OBJECT_CALL_WORDS],
                    void **result)
{
    t_object *attribute = nullptr;
    int32_t isget = 0;
    method accessor = object_attr_method(x, selector, &attribute, &isget);
    if (!accessor) return false;
    // The value lives in the target: writing through x could reach past a smaller object.
    t_object *target = object_attr_gettarget(x, attr_name(attribute));
    // words[0] is the receiver and gives way to target and attribute, so the caller's arguments
    // move up one place: a call with p1 and p2 reaches the accessor as (target, attribute, p1,
    // p2). The last word, words[8], has no place left and is dropped.
    void *const call[OBJECT_CALL_WORDS] = {target,   attribute, words[1], words[2], words[3],
                                           words[4], words[5],  words[6], words[7]};
    *result = object_call_words(accessor, call);
    // Sent after the accessor has run, so a client that reads the attribute in answer sees the
    // state after the set. The notice comes from x even when the value lives in another target.
    if (!isget) object_notify(x, attr_symbols()->attr_modified, attribute);
    return true;
}

// One converted argument list: words (integers, symbols, objects) and doubles, in order.
struct Arguments {
    // Both arrays start as zeros because call_converted passes all their places whether used or
    // not; a method then finds zero, not stale data, in a place that was not filled.
    void *words[max_typed_arguments] = {};
    double doubles[max_typed_arguments] = {};
    int nwords = 0;
    int ndoubles = 0;
    int count = 0;
    uint32_t signature = 0;  // hexadecimal digit i: 1 for a word, 2 for a double

    void word(void *w)
    {
        // The first argument takes the lowest digit. A word, a double and a word give 0x1 + 0x20 +
        // 0x100 = 0x121, which the error message in typedmess_call prints in decimal as 289.
        signature |= 1u << (4 * count++);
        words[nwords++] = w;
    }
    void real(double d)
    {
        signature |= 2u << (4 * count++);
        doubles[ndoubles++] = d;
    }
};

// missing means the atoms ran out at a code that has no default; bad means an atom was there but
// could not be turned into what its code asks for. typedmess_call words its error by this.
enum class Conversion { ok, missing, bad };

bool hash_symbol(const t_atom *a)
{
    // The type is tested first because w_sym holds a symbol only in a symbol atom. An empty name
    // is fine: its first character is the terminator, which is not '#'.
    return a->a_type == atomtype_sym && a->a_w.w_sym->s_name[0] == '#';
}

Conversion convert_one(char code, const t_atom *a, Arguments &out)
{
    switch (code) {
    case ZOL_ARG_LONG:
    case ZOL_ARG_DEFLONG:
        // Integers and floats are accepted for each other and converted. A symbol starting with
        // '#', such as "#1", counts as zero instead of failing the whole message; any other symbol
        // is bad.
        if (a->a_type == atomtype_long || a->a_type == atomtype_float) {
            out.word(reinterpret_cast<void *>(atom_getlong(a)));
        } else if (hash_symbol(a)) {
            out.word(nullptr);
        } else {
            return Conversion::bad;
        }
        return Conversion::ok;
    case ZOL_ARG_FLOAT:
    case ZOL_ARG_DEFFLOAT:
        if (a->a_type == atomtype_long || a->a_type == atomtype_float) {
            out.real(atom_getfloat(a));
        } else if (hash_symbol(a)) {
            out.real(0.0);
        } else {
            return Conversion::bad;
        }
        return Conversion::ok;
    case ZOL_ARG_SYM:
    case ZOL_ARG_DEFSYM:
        if (a->a_type != atomtype_sym) return Conversion::bad;
        out.word(a->a_w.w_sym);
        return Conversion::ok;
    case ZOL_ARG_OBJ:
        if (a->a_type == atomtype_obj) {
            out.word(a->a_w.w_obj);
            return Conversion::ok;
        }
        if (a->a_type != atomtype_sym) return Conversion::bad;
        // A symbol stands for the object bound to it. The binding may outlive its object, so the
        // pointer is checked against the live-object registry before it reaches a method; a dead
        // one is reported and the message refused.
        if (t_object *bound = a->a_w.w_sym->s_thing) {
            if (!liveobject_check(bound)) {
                post_bug_formatted("%s: garbage object", a->a_w.w_sym->s_name);
                return Conversion::bad;
            }
            out.word(bound);
            return Conversion::ok;
        }
        error("%s: no such object", a->a_w.w_sym->s_name);
        return Conversion::bad;
    default:
        post_bug_formatted("unknown message argument type");
        return Conversion::bad;
    }
}

// Converts atoms by codes; extra atoms are reported through *extra and dropped.
Conversion convert(const char *codes, int32_t ac, const t_atom *av, Arguments &out, bool *extra)
{
    *extra = false;
    int i = 0;
    for (; i < ac; ++i) {
        // Only the first seven codes count, and running past them reads as the end of the list.
        // With codes for a long and a float, the atoms 1 2.5 9 convert the first two and stop at 9
        // with *extra set, which is still ok.
        char code = i < 7 ? codes[i] : 0;
        if (code == 0) {
            *extra = true;
            return Conversion::ok;
        }
        Conversion result = convert_one(code, av + i, out);
        if (result != Conversion::ok) return result;
    }
    // The atoms are used up, so the remaining codes must be ones with a default: 0, 0.0 or the
    // empty symbol. The first code without a default makes the list missing, even if codes after
    // it have one.
    for (; i < 7 && codes[i]; ++i) {
        switch (codes[i]) {
        case ZOL_ARG_DEFLONG: out.word(nullptr); break;
        case ZOL_ARG_DEFFLOAT: out.real(0.0); break;
        case ZOL_ARG_DEFSYM: out.word(dispatch_names().empty); break;
        default: return Conversion::missing;
        }
    }
    return Conversion::ok;
}

// Up to four arguments in any mix; five to eight only as words.
bool accepted_signature(const Arguments &a)
{
    // Two words and two doubles pass, as count is 4; four words and one double do not, as count is
    // 5 and ndoubles is 1.
    if (a.count <= 4) return true;
    return a.ndoubles == 0 && a.count <= max_typed_arguments;
}

void *call_converted(method fun, void *receiver, const Arguments &a)
{
    void *words[max_typed_arguments + 1] = {};
    int n = 0;
    // A null receiver is left out, not passed as null: the arguments then start at the first word
    // place, as a constructor without an object parameter expects. With a receiver they start one
    // place later.
    if (receiver) words[n++] = receiver;
    for (int i = 0; i < a.nwords; ++i) words[n++] = a.words[i];
    auto call = reinterpret_cast<WordsAndDoubles>(fun);
    return call(words[0], words[1], words[2], words[3], words[4], words[5], words[6], words[7],
                a.doubles[0], a.doubles[1], a.doubles[2], a.doubles[3], a.doubles[4],
                a.doubles[5], a.doubles[6], a.doubles[7]);
}

void *call_whole_message(method fun, void *receiver, t_symbol *s, int32_t ac, t_atom *av,
                         t_atom *rv, bool with_result)
{
    void *words[OBJECT_CALL_WORDS] = {};
    int n = 0;
    if (receiver) words[n++] = receiver;
    words[n++] = s;
    // Widened through intptr_t so the count fills a whole machine word, as the call prototype
    // passes only pointers.
    words[n++] = reinterpret_cast<void *>(static_cast<intptr_t>(ac));
    words[n++] = av;
    if (with_result) words[n++] = rv;
    return object_call_words(fun, words);
}

const char *class_name_or_null(t_object *x)
{
    t_class *c = x ? object_class(x) : nullptr;
    return c && c->c_sym ? c->c_sym->s_name : "(null)";
}

// True, with a warning, for a null pointer or a live object without a message list. The live check
// comes first in the condition, so o_messlist is read only from memory known to hold an object.
bool invalid_receiver(void *x, t_symbol *selector)
{
    // A pointer that is not a live object is left to the corrupt-object checks, unread.
    if (x && (!liveobject_check(x) || static_cast<t_object *>(x)->o_messlist)) return false;
    post_warning_formatted("method %s called on invalid object",
                           selector ? selector->s_name : "(null)");
    return true;
}

}  // namespace

// Calls with nine words and no doubles, so a method reached this way must take only integers and
// pointers. One that takes fewer ignores the rest, since under these calling conventions the
// caller cleans up its own arguments.
void *object_call_words(method fun, void *const words[OBJECT_CALL_WORDS]) noexcept
{
    if (!fun) return nullptr;
    auto call = reinterpret_cast<NineWords>(fun);
    return call(words[0], words[1], words[2], words[3], words[4], words[5], words[6], words[7],
                words[8]);
}

// A harmless target that getfn and egetfn return in place of null, so their callers may call the
// result without testing it.
void *nullfn(void *) noexcept
{
    return nullptr;
}

void *object_method_obsolete(void *) noexcept
{
    return nullptr;
}

t_messlist *object_mess(t_object *x, t_symbol *selector) noexcept
{
    // A null object gets the class layer's entry for "no method" instead of null. Entries from
    // here may carry method_false, so callers judge them with found() and not by the pointer
    // alone.
    if (!x) return class_nonmethod_entry();
    t_class *c = object_class(x);
    // An object's own method hides the class's method of the same name. "free" is the exception:
    // it is always taken from the class, so an object cannot replace its own teardown.
    if (per_object_methods(c) && selector != dispatch_names().free) {
        if (t_object *own = obex_method_object(x, selector))
            return method_object_getmesslist(own);
    }
    return class_mess(c, selector);
}

t_object *object_getmethod_object(t_object *x, t_symbol *selector) noexcept
{
    if (!x || !selector) return nullptr;
    if (t_object *own = obex_method_object(x, selector)) return own;
    return class_getmethod_object(object_class(x), selector);
}

t_messlist *object_typedwrapper_get(t_object *x, t_symbol *selector) noexcept
{
    if (!x) return nullptr;
    t_class *c = object_class(x);
    if (per_object_methods(c)) {
        if (t_object *own = object_table_lookup(x, gensym("typedwrapper"), selector))
            return reinterpret_cast<t_messlist *>(own);
    }
    return class_typedwrapper_get(c, selector);
}

// The first match wins, in this order: the object's own or its class's method, an attribute the
// user may get or set, an "obj:" path, and last the "anything" method. With strict set, a selector
// that names neither a method nor an attribute fails before the last two are tried.
t_messlist *typedmess_lookup(t_object *x, t_symbol *selector, int32_t strict) noexcept
{
    if (!liveobject_check(x)) {
        post_bug_formatted("typedmess: %s: corrupt object", selector ? selector->s_name : "");
        return nullptr;
    }
    t_class *c = object_class(x);
    if (per_object_methods(c)) {
        if (t_object *method_object = object_getmethod_object(x, selector)) {
            t_messlist *entry = method_object_getmesslist(method_object);
            // A ZOL_ARG_CANT entry cannot be called with atoms, so its typed wrapper takes its
            // place. Without a wrapper the answer is null and the search ends here, with no try at
            // attributes or "anything".
            if (entry && entry->m_type[0] == ZOL_ARG_CANT)
                return object_typedwrapper_get(x, selector);
            return entry;
        }
    } else if (t_messlist *entry = class_findmess(c, selector)) {
        // For these classes an entry without a wrapper is returned as it is;
        // object_method_typedfun recognises the code and refuses the call.
        if (entry->m_type[0] == ZOL_ARG_CANT) {
            if (t_messlist *wrapper = class_typedwrapper_get(c, selector)) return wrapper;
        }
        return entry;
    }
    bool attribute_named = false;
    if (t_messlist *entry = attribute_entry(x, selector, &attribute_named)) return entry;
    if (strict && !attribute_named) {
        object_error(x, "doesn't understand \"%s\"", selector ? selector->s_name : "");
        return nullptr;
    }
    if (is_path_name(selector)) {
        t_symbol *name_space = nullptr;
        t_symbol *name = nullptr;
        if (reg_object_parsepath(selector, &name_space, &name) == ZOL_ERR_NONE) {
            auto *named = static_cast<t_object *>(object_findregistered(name_space, name));
            t_class *named_class = named ? object_class(named) : nullptr;
            if (named_class && named_class->c_sym) {
                // Looks for a method named after the class of the object the path leads to. A
                // nested search that ends at "anything" does not count, since that entry accepts
                // whatever comes and says nothing about this class; the code below then chooses it
                // for the original selector.
                t_messlist *entry = typedmess_lookup(x, named_class->c_sym, 0);
                if (entry && entry != anything_entry(c)) return entry;
            }
        }
    }
    if (t_messlist *anything = anything_entry(c)) return anything;
    object_error(x, "doesn't understand \"%s\"", selector ? selector->s_name : "");
    return nullptr;
}

void *typedmess_call(t_object *x, t_messlist *entry, t_symbol *selector, int32_t ac,
                     t_atom *av) noexcept
{
    if (!entry || !entry->m_fun) return nullptr;
    t_atom path_argument;
    // The counterpart of the path step in typedmess_lookup. If the path leads to an object
    // registered as "a" whose class is "b", the method "b" is called with the single symbol a. An
    // "anything" method instead gets the path unchanged as its selector, and a message with
    // arguments is not rewritten.
    if (ac == 0 && is_path_name(selector) && entry != anything_entry(object_class(x))) {
        t_symbol *name_space = nullptr;
        t_symbol *name = nullptr;
        if (reg_object_parsepath(selector, &name_space, &name) == ZOL_ERR_NONE) {
            atom_setsym(&path_argument, name);
            selector = entry->m_sym;
            ac = 1;
            av = &path_argument;
        }
    }
    // The creator object only stands in for a receiver: its entries are constructors, which are
    // called without an object, and what they return is recorded below as the newest object.
    bool creator = x == creator_object();
    void *receiver = creator ? nullptr : x;
    void *result = nullptr;
    // A gimme method gets the selector, the count and the atoms as they came, so nothing is
    // converted and no argument is refused here.
    if (entry->m_type[0] == ZOL_ARG_GIMME) {
        result = call_whole_message(entry->m_fun, receiver, selector, ac, av, nullptr, false);
    } else if (entry->m_type[0] == ZOL_ARG_GIMMEBACK) {
        // A message (a line of text, a message box) has no one to hand the result to: the
        // method gets a result atom of its own, and its error code is no object to return.
        t_atom unused;
        atom_setlong(&unused, 0);
        call_whole_message(entry->m_fun, receiver, selector, ac, av, &unused, true);
    } else {
        Arguments arguments;
        bool extra = false;
        // Missing or bad arguments end the call before the method runs, and null is returned.
        // Extra atoms only cause a warning, and the method runs with those that had a code.
        switch (convert(entry->m_type, ac, av, arguments, &extra)) {
        case Conversion::missing:
            object_error(x, "missing arguments for message \"%s\"", selector->s_name);
            return nullptr;
        case Conversion::bad:
            object_error(x, "bad arguments for message \"%s\"", selector->s_name);
            return nullptr;
        case Conversion::ok:
            break;
        }
        if (extra) {
            post_warning_formatted("%s: extra arguments for message \"%s\"",
                                   class_name_or_null(x), selector->s_name);
        }
        if (!accepted_signature(arguments)) {
            error("%s: %d: unknown argument combination", selector->s_name,
                  static_cast<int>(arguments.signature));
            return nullptr;
        }
        result = call_converted(entry->m_fun, receiver, arguments);
    }
    if (creator) creator_setnewest(static_cast<t_object *>(result));
    return result;
}

void *typedmess(t_object *x, t_symbol *selector, int32_t ac, t_atom *av) noexcept
{
    t_messlist *entry = typedmess_lookup(x, selector, 0);
    return entry ? typedmess_call(x, entry, selector, ac, av) : nullptr;
}

t_zol_err object_method_typedfun(void *x, t_messlist *entry, t_symbol *selector, int32_t ac,
                                 t_atom *av, t_atom *rv) noexcept
{
    // Cleared before anything can fail, so on each way out the caller reads either an empty atom
    // or what the method stored. Only a ZOL_ARG_GIMMEBACK method is handed rv; for other methods
    // it stays empty.
    if (rv) {
        rv->a_type = atomtype_nothing;
        rv->a_w.w_long = 0;
    }
    if (!entry) return ZOL_ERR_GENERIC;
    char code = entry->m_type[0];
    if (code == ZOL_ARG_GIMME || (code >= 65 && code <= 68)) {
        call_whole_message(entry->m_fun, x, selector, ac, av, nullptr, false);
        return ZOL_ERR_NONE;
    }
    if (code == ZOL_ARG_CANT) return ZOL_ERR_GENERIC;
    if (code == ZOL_ARG_GIMMEBACK) {
        if (!rv) return ZOL_ERR_GENERIC;
        // Such a method delivers its result through rv, so the word it returns is its error code
        // and is passed on as the answer.
        return reinterpret_cast<t_zol_err>(
            call_whole_message(entry->m_fun, x, selector, ac, av, rv, true));
    }
    typedmess_call(static_cast<t_object *>(x), entry, selector, ac, av);
    return ZOL_ERR_NONE;
}

t_zol_err object_method_typed(void *x, t_symbol *selector, int32_t ac, t_atom *av,
                              t_atom *rv) noexcept
{
    // -1, not -2, for a null object: the documented answer, with the warning.
    if (invalid_receiver(x, selector)) return ZOL_ERR_GENERIC;
    // Without a selector the atoms are read as a whole message: "set 5" becomes the selector set
    // with the one atom 5, while 1 2 3, or no atoms at all, become "list" with the atoms
    // unchanged.
    if (!selector) {
        if (ac > 0 && av[0].a_type == atomtype_sym) {
            selector = av[0].a_w.w_sym;
            ++av;
            --ac;
        } else {
            selector = dispatch_names().list;
        }
    }
    t_messlist *entry = typedmess_lookup(static_cast<t_object *>(x), selector, 0);
    return object_method_typedfun(x, entry, selector, ac, av, rv);
}

// Does not check that x is live, so callers do that first. Gives null when there is no such
// method, without a message.
method object_lookupfn(t_object *x, t_symbol *selector) noexcept
{
    t_class *c = object_class(x);
    if (per_object_methods(c)) {
        t_object *method_object = object_getmethod_object(x, selector);
        return method_object ? method_object_getmethod(method_object) : nullptr;
    }
    t_messlist *entry = class_findmess(c, selector);
    return entry ? entry->m_fun : nullptr;
}

namespace {

method checked_lookup(t_object *x, t_symbol *selector, const char *who)
{
    if (!liveobject_check(x)) {
        post_bug_formatted("%s (%s): corrupt object", who, selector ? selector->s_name : "");
        return nullptr;
    }
    return object_lookupfn(x, selector);
}

}  // namespace

// Of the three look-ups, getfn reports an unknown selector and returns nullfn, egetfn returns
// nullfn silently, and zgetfn returns null, so its result must be tested. Each posts a bug message
// for a pointer that is not a live object.
method getfn(t_object *x, t_symbol *selector) noexcept
{
    if (!liveobject_check(x)) {
        post_bug_formatted("getfn (%s): corrupt object", selector ? selector->s_name : "");
        return reinterpret_cast<method>(nullfn);
    }
    if (method fun = object_lookupfn(x, selector)) return fun;
    object_error(x, "doesn't understand \"%s\"", selector ? selector->s_name : "");
    return reinterpret_cast<method>(nullfn);
}

method egetfn(t_object *x, t_symbol *selector) noexcept
{
    method fun = checked_lookup(x, selector, "egetfn");
    return fun ? fun : reinterpret_cast<method>(nullfn);
}

method zgetfn(t_object *x, t_symbol *selector) noexcept
{
    return checked_lookup(x, selector, "zgetfn");
}

namespace {

// The object a "decorator" method delegates selector to, or null.
void *delegate_of(t_object *x, t_symbol *selector)
{
    method fun = nullptr;
    t_class *c = x ? object_class_of(x) : nullptr;
    // Where objects can have methods of their own, the decorator has to be looked up through the
    // object; otherwise the class's answer holds for each of its objects.
    if (c && !per_object_methods(c)) {
        fun = class_decorator(c);
    } else {
        t_messlist *decorator = object_mess(x, dispatch_names().decorator);
        if (decorator && decorator->m_fun != reinterpret_cast<method>(method_false))
            fun = decorator->m_fun;
    }
    if (!fun) return nullptr;
    void *const words[OBJECT_CALL_WORDS] = {x, selector};
    return object_call_words(fun, words);
}

// class_mess can answer with an entry whose function is method_false, which here means "no such
// method". Testing only for null would take that placeholder for a real one.
bool found(t_messlist *entry)
{
    return entry && entry->m_fun && entry->m_fun != reinterpret_cast<method>(method_false);
}

}  // namespace

void *object_method_imp(void *x, void *selector, void *p1, void *p2, void *p3, void *p4,
                        void *p5, void *p6, void *p7, void *p8) noexcept
{
    auto *s = static_cast<t_symbol *>(selector);
    if (!s) {
        post_warning_formatted("trying to call NULL method");
        return nullptr;
    }
    auto *object = static_cast<t_object *>(x);
    // The registry is asked before o_messlist is read, because a dead pointer must not be
    // dereferenced. Null skips this test and gets the milder warning below.
    if (object && !liveobject_check(object)) {
        post_bug_formatted("zgetfn (%s): corrupt object", s->s_name);
        return nullptr;
    }
    if (!object || !object->o_messlist) {
        post_warning_formatted("method %s called on invalid object", s->s_name);
        return nullptr;
    }
    void *const words[OBJECT_CALL_WORDS] = {x, p1, p2, p3, p4, p5, p6, p7, p8};
    if (!is_obex_object(object)) {
        // While the engine's hooks are not bound, its objects fall through and are handled like
        // other objects without the "obex" marker.
        if (has_marker(object, "VYX!")) {
            if (const t_vyx_hooks *engine = vyx_hooks_get())
                return engine->object_method(x, s, p1, p2, p3, p4, p5, p6, p7, p8);
        }
        if (s == dispatch_names().free) {
            freeobject(object);
            return nullptr;
        }
        method fun = object_lookupfn(object, s);
        return fun ? object_call_words(fun, words) : nullptr;
    }
    t_messlist *entry = object_mess(object, s);
    if (found(entry)) return object_call_words(entry->m_fun, words);
    if (void *result = nullptr; attribute_call(object, s, words, &result)) return result;
    if (void *delegate = delegate_of(object, s)) {
        // The delegate goes through the whole dispatch again, including the live check and a
        // decorator of its own. A decorator must not answer with its own object for a selector
        // that object lacks, or the calls would never end.
        return object_method_imp(delegate, s, p1, p2, p3, p4, p5, p6, p7, p8);
    }
    // An object without a getvalueof method still gives a value: for a class named "a", one symbol
    // reading "object (a)". p1 and p2 are the count and the atom list to fill, so both must be
    // non-null.
    if (s == dispatch_names().getvalueof && p1 && p2) {
        auto *count = static_cast<int32_t *>(p1);
        auto *atoms = static_cast<t_atom **>(p2);
        char alloc = 0;
        if (atom_alloc(count, atoms, &alloc) == ZOL_ERR_NONE) {
            char text[2048];
            std::snprintf(text, sizeof text, "object (%s)", class_name_or_null(object));
            atom_setsym(*atoms, gensym(text));
            *count = 1;
        }
    }
    return nullptr;
}

ZOL_READS_FIXED_VARARGS
void *object_method(void *x, t_symbol *selector, ...) noexcept
{
    void *words[OBJECT_CALL_ARGUMENTS];
    va_list args;
    va_start(args, selector);
    // All OBJECT_CALL_ARGUMENTS words are read however many the caller passed, because the
    // method's parameter count is not known here; a method that takes fewer ignores the others.
    for (void *&word : words) word = va_arg(args, void *);
    va_end(args);
    return object_method_imp(x, selector, words[0], words[1], words[2], words[3], words[4],
                             words[5], words[6], words[7]);
}

method object_getmethod(void *x, t_symbol *selector) noexcept
{
    auto *object = static_cast<t_object *>(x);
    if (!liveobject_check(object)) return reinterpret_cast<method>(method_false);
    if (!is_obex_object(object)) {
        if (has_marker(object, "VYX!")) {
            if (const t_vyx_hooks *engine = vyx_hooks_get())
                return engine->object_getmethod(x, selector);
        }
        if (selector == dispatch_names().free) return reinterpret_cast<method>(freeobject);
        return zgetfn(object, selector);
    }
    // "free" is answered before the method table is asked, so the caller gets the full object_free
    // and not just the class's own free method.
    if (selector == dispatch_names().free) return reinterpret_cast<method>(object_free);
    t_messlist *entry = object_mess(object, selector);
    if (found(entry)) return entry->m_fun;
    // The function belongs to the delegate, so it must be called with the delegate as its object.
    // object_method_direct_getobject gives that object for the same selector.
    if (void *delegate = delegate_of(object, selector))
        return egetfn(static_cast<t_object *>(delegate), selector);
    return reinterpret_cast<method>(method_false);
}

namespace {

// One table per thread, so neither reading nor filling it needs a lock. An answer counts only for
// the same class and selector and while the edition of the class methods is unchanged.
__attribute__((tls_model("initial-exec"))) thread_local constinit KeptAnswer<t_class, method>
    kept_methods[64] = {};

}  // namespace

method object_getmethod_kept(t_object *x, t_symbol *selector) noexcept
{
    t_class *c = object_class_of(x);
    // The table is keyed by class, so it cannot serve classes whose objects may each have methods
    // of their own; those take the full look-up each time.
    if (!c || per_object_methods(c)) return object_getmethod(x, selector);
    // Read before the look-up, so a change in between is caught next time.
    const uint64_t edition = class_methods_edition();
    if (const auto *kept = kept_answer_find(kept_methods, c, selector, edition)) {
        return kept->answer;
    }
    method m = object_getmethod(x, selector);
    // A decorator may choose a different delegate for each object, so an answer from such a class
    // is not kept for the others.
    if (!class_decorator(c)) kept_answer_keep(kept_methods, c, selector, edition, m);
    return m;
}

// Tells which object to pass to a method from object_method_direct_getmethod: x itself if it has
// the method, else its delegate. x also comes back when nothing is found, so the answer alone does
// not prove the method exists.
void *object_method_direct_getobject(t_object *x, t_symbol *selector) noexcept
{
    if (!liveobject_check(x) || !is_obex_object(x)) return x;
    if (found(object_mess(x, selector))) return x;
    void *delegate = delegate_of(x, selector);
    return delegate ? delegate : x;
}

method object_method_direct_getmethod(t_object *x, t_symbol *selector) noexcept
{
    if (!selector) {
        post_warning_formatted("trying to call NULL method");
        return reinterpret_cast<method>(nullfn);
    }
    if (!x || !x->o_messlist || !liveobject_check(x)) {
        post_warning_formatted("method %s called on invalid object", selector->s_name);
        return reinterpret_cast<method>(nullfn);
    }
    if (!is_obex_object(x)) return egetfn(x, selector);
    t_messlist *entry = object_mess(x, selector);
    if (found(entry)) return entry->m_fun;
    // An accessor expects the target and the attribute as its first two words. A caller holding
    // the bare function would pass the object and its own arguments instead, so the request is
    // refused with a warning.
    if (object_attr_method(x, selector, nullptr, nullptr)) {
        post_warning_formatted("not allowed to get attr method %s with object_method_get",
                               selector->s_name);
        return reinterpret_cast<method>(nullfn);
    }
    if (void *delegate = delegate_of(x, selector))
        return egetfn(static_cast<t_object *>(delegate), selector);
    if (selector == dispatch_names().getvalueof) {
        post_warning_formatted("not allowed to get getvalueof method %s with object_method_get",
                               selector->s_name);
    }
    return reinterpret_cast<method>(nullfn);
}

method class_attr_gettarget(t_class *c) noexcept
{
    // The field has three states: null for not looked up yet, -1 for looked up and absent, else
    // the method. The -1 saves a class without the method from a new search on each call; it must
    // never be called, so it is turned into null on return.
    if (!c->c_attr_gettarget) {
        t_messlist *entry = class_findmess(c, gensym("attr_gettarget"));
        c->c_attr_gettarget = entry && entry->m_fun ? entry->m_fun
                                                    : reinterpret_cast<method>(-1);
    }
    return c->c_attr_gettarget == reinterpret_cast<method>(-1) ? nullptr : c->c_attr_gettarget;
}

t_object *object_attr_gettarget(t_object *x, void *argument) noexcept
{
    t_class *c = object_class(x);
    const method gettarget = c ? class_attr_gettarget(c) : nullptr;
    // An object is its own target unless its class redirects it; a redirecting method that answers
    // null also leaves x as the target.
    if (!gettarget) return x;
    void *const words[OBJECT_CALL_WORDS] = {x, argument};
    auto *target = static_cast<t_object *>(object_call_words(gettarget, words));
    return target ? target : x;
}

// The class a this- or super-call climbs from: a per-thread stack of (object, class) pairs, so
// nested super calls go one class up per level and other threads are not disturbed.
namespace {

struct ClassStackEntry {
    t_object *object;
    t_class *c;
};
thread_local ClassStackEntry class_stack[64];
thread_local int class_stack_depth = 0;

t_class *current_class(t_object *x)
{
    // Searched from the top, so the innermost super call on this very object decides. Entries that
    // other objects pushed in between are passed over, and an object with no entry starts at its
    // real class.
    for (int i = class_stack_depth - 1; i >= 0; --i) {
        if (class_stack[i].object == x) return class_stack[i].c;
    }
    return object_class(x);
}

void *call_method_object(t_object *x, t_object *method_object,
                         void *const words[OBJECT_CALL_ARGUMENTS])
{
    method fun = method_object ? method_object_getmethod(method_object) : nullptr;
    if (!fun) return nullptr;
    void *const all[OBJECT_CALL_WORDS] = {x, words[0], words[1], words[2], words[3],
                                          words[4], words[5], words[6], words[7]};
    return object_call_words(fun, all);
}

}  // namespace

void *object_this_method_imp(void *x, void *selector, void *p1, void *p2, void *p3, void *p4,
                             void *p5, void *p6, void *p7, void *p8) noexcept
{
    auto *object = static_cast<t_object *>(x);
    auto *s = static_cast<t_symbol *>(selector);
    // The search starts at the class whose code is running: during a super call that is the
    // superclass, not the object's real class. Nothing is pushed, so a super call made by the
    // method found still climbs from the same place.
    t_class *c = liveobject_check(object) ? current_class(object) : nullptr;
    t_object *method_object = c ? class_getmethod_object(c, s) : nullptr;
    if (!method_object || !method_object_getmethod(method_object)) {
        error("object_this_method: no method for %s", s ? s->s_name : "");
        return nullptr;
    }
    void *const words[OBJECT_CALL_ARGUMENTS] = {p1, p2, p3, p4, p5, p6, p7, p8};
    return call_method_object(object, method_object, words);
}

void *object_super_method_imp(void *x, void *selector, void *p1, void *p2, void *p3, void *p4,
                              void *p5, void *p6, void *p7, void *p8) noexcept
{
    auto *object = static_cast<t_object *>(x);
    auto *s = static_cast<t_symbol *>(selector);
    t_class *start = liveobject_check(object) ? current_class(object) : nullptr;
    t_class *superclass = start ? start->c_superclass : nullptr;
    t_object *method_object = superclass ? class_getmethod_object(superclass, s) : nullptr;
    // The stack is tested for room before the push, so the call that would need entry 65 is
    // refused with an error and does not write past the array.
    if (!method_object || !method_object_getmethod(method_object) ||
        class_stack_depth == static_cast<int>(std::size(class_stack))) {
        error("object_super_method: no super class or method for %s", s ? s->s_name : "");
        return nullptr;
    }
    // Say x is of class A, derived from B, derived from C. A super call from A pushes (x, B) and
    // runs B's method; a super call made there finds B on the stack and goes on to C. Without the
    // entry it would start at A again and run B's method for ever.
    class_stack[class_stack_depth++] = {object, superclass};
    void *const words[OBJECT_CALL_ARGUMENTS] = {p1, p2, p3, p4, p5, p6, p7, p8};
    void *result = call_method_object(object, method_object, words);
    // Must match the push above on each path that reaches it; an entry left behind would make
    // later calls on the same object start from the wrong class.
    --class_stack_depth;
    return result;
}

ZOL_READS_FIXED_VARARGS
void *object_this_method(void *x, t_symbol *selector, ...) noexcept
{
    void *w[OBJECT_CALL_ARGUMENTS];
    va_list args;
    va_start(args, selector);
    for (void *&word : w) word = va_arg(args, void *);
    va_end(args);
    return object_this_method_imp(x, selector, w[0], w[1], w[2], w[3], w[4], w[5], w[6], w[7]);
}

ZOL_READS_FIXED_VARARGS
void *object_super_method(void *x, t_symbol *selector, ...) noexcept
{
    void *w[OBJECT_CALL_ARGUMENTS];
    va_list args;
    va_start(args, selector);
    for (void *&word : w) word = va_arg(args, void *);
    va_end(args);
    return object_super_method_imp(x, selector, w[0], w[1], w[2], w[3], w[4], w[5], w[6], w[7]);
}

void *object_new_typed(t_symbol *name_space, t_symbol *classname, int32_t ac,
                       t_atom *av) noexcept
{
    return object_new_typed_imp(name_space, classname, ac, av, 0);
}

void *object_new_typed_imp(t_symbol *name_space, t_symbol *classname, int32_t ac, t_atom *av,
                           int32_t flag) noexcept
{
    return object_new_ofclass(class_findbyname(name_space, classname), classname, ac, av, flag);
}

void *object_new_ofclass(t_class *c, t_symbol *classname, int32_t ac, t_atom *av,
                         int32_t flag) noexcept
{
    // Every object made by name comes through here: the names are interned once.
    static t_symbol *const new_selector = gensym("new");
    static t_symbol *const patcher_binding = gensym("#P");
    static t_symbol *const loading = gensym("#D");
    // Also catches the null class that object_new_typed_imp passes on when no class is found, so
    // an unknown name gives null here without a message.
    if (!c || !c->c_newmess || !c->c_newmess->m_fun) return nullptr;
    t_messlist *entry = c->c_newmess;
    if (entry->m_type[0] == ZOL_ARG_CANT) {
        if (t_messlist *wrapper = class_typedwrapper_get(c, new_selector)) entry = wrapper;
    }
    t_object *creator = creator_object();
    // Ordinary constructors get the atoms converted by their type codes, with the class name as
    // selector. The creator object is given as receiver so that typedmess_call leaves the receiver
    // out.
    if (!(c->c_flags & ZOL_CLASS_FLAG_NEWDICTIONARY)) {
        void *made = typedmess_call(creator, entry, classname, ac, av);
        if (!creator) creator_setnewest(static_cast<t_object *>(made));
        return made;
    }
    // The constructor of such a class gets its arguments as one creation dictionary.
    int32_t owned = 0;
    struct dictionary *d =
        object_dictionary_fromnewargs(patcher_binding->s_thing, c, ac, av, flag, &owned);
    if (!d) return nullptr;
    t_atom arg;
    atom_setobj(&arg, d);
    // Saved because a constructor can create further objects: an inner UI object binds its own
    // dictionary to "#D", and putting the old value back lets the outer constructor go on with its
    // own.
    t_object *was_loading = loading->s_thing;
    const bool ui = (c->c_flags & ZOL_CLASS_FLAG_UI) != 0;
    if (ui) loading->s_thing = reinterpret_cast<t_object *>(d);
    void *made = typedmess_call(creator, entry, classname, 1, &arg);
    if (ui) loading->s_thing = was_loading;
    if (!creator) creator_setnewest(static_cast<t_object *>(made));
    // Freed only when object_dictionary_fromnewargs marked it as owned here, and only after the
    // constructor has returned. A constructor must therefore copy what it wants to keep and not
    // hold on to the dictionary.
    if (owned) object_free(d);
    return made;
}
