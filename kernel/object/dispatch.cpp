// SPDX-License-Identifier: GPL-3.0-or-later
/* Calling methods. Untyped calls pass machine words; typed calls convert atoms by the entry's
   type codes. Methods are C functions with fixed prototypes mixing words and doubles; they are
   called through one prototype of 8 words then 8 doubles. That is exact on the platforms Zol runs
   on (x86-64 and arm64 Linux), whose calling conventions give integer and floating-point
   arguments separate registers in order, so any mix of up to 8 of each lands where the callee
   reads it. */
#include "kernel/object/object_internal.h"

#include <cstdarg>

#include "kernel/object/class_internal.h"
#include "kernel/object/liveobject.h"
#include "zol_atom.h"

namespace {

using WordsAndDoubles = void *(*)(void *, void *, void *, void *, void *, void *, void *, void *,
                                  double, double, double, double, double, double, double,
                                  double);
using NineWords = void *(*)(void *, void *, void *, void *, void *, void *, void *, void *,
                            void *);

}  // namespace

void *object_call_words(method fun, void *const words[9]) noexcept
{
    if (!fun) return nullptr;
    auto call = reinterpret_cast<NineWords>(fun);
    return call(words[0], words[1], words[2], words[3], words[4], words[5], words[6], words[7],
                words[8]);
}

void *object_call_typed(const t_messlist *entry, void *receiver, t_symbol *selector, int32_t ac,
                        t_atom *av, t_atom *result) noexcept
{
    if (!entry || !entry->m_fun) return nullptr;
    void *words[8] = {};
    double doubles[8] = {};
    int nwords = 0;
    int ndoubles = 0;
    if (receiver) words[nwords++] = receiver;
    const char *codes = entry->m_type;
    if (codes[0] == ZOL_ARG_GIMME || codes[0] == ZOL_ARG_GIMMEBACK) {
        words[nwords++] = selector;
        words[nwords++] = reinterpret_cast<void *>(static_cast<intptr_t>(ac));
        words[nwords++] = av;
        if (codes[0] == ZOL_ARG_GIMMEBACK) words[nwords++] = result;
    } else {
        for (int i = 0; i < 7 && codes[i]; ++i) {
            const t_atom *a = i < ac ? av + i : nullptr;
            switch (codes[i]) {
            case ZOL_ARG_LONG:
            case ZOL_ARG_DEFLONG:
                words[nwords++] = reinterpret_cast<void *>(atom_getlong(a));
                break;
            case ZOL_ARG_FLOAT:
            case ZOL_ARG_DEFFLOAT:
                doubles[ndoubles++] = atom_getfloat(a);
                break;
            case ZOL_ARG_SYM:
            case ZOL_ARG_DEFSYM:
                words[nwords++] = atom_getsym(a);
                break;
            case ZOL_ARG_OBJ:
                words[nwords++] = atom_getobj(a);
                break;
            default:
                return nullptr;  // code-only methods are not reached with atoms
            }
        }
    }
    auto call = reinterpret_cast<WordsAndDoubles>(entry->m_fun);
    return call(words[0], words[1], words[2], words[3], words[4], words[5], words[6], words[7],
                doubles[0], doubles[1], doubles[2], doubles[3], doubles[4], doubles[5],
                doubles[6], doubles[7]);
}

void *object_method_imp(void *x, void *selector, void *p1, void *p2, void *p3, void *p4,
                        void *p5, void *p6, void *p7, void *p8) noexcept
{
    if (!liveobject_check(x)) return nullptr;
    method fun = class_method(object_class(x), static_cast<t_symbol *>(selector));
    if (!fun || fun == reinterpret_cast<method>(method_false)) return nullptr;
    void *const words[9] = {x, p1, p2, p3, p4, p5, p6, p7, p8};
    return object_call_words(fun, words);
}

void *object_method(void *x, t_symbol *selector, ...) noexcept
{
    void *words[8];
    va_list args;
    va_start(args, selector);
    for (void *&word : words) word = va_arg(args, void *);
    va_end(args);
    return object_method_imp(x, selector, words[0], words[1], words[2], words[3], words[4],
                             words[5], words[6], words[7]);
}

void *object_new_typed(t_symbol *name_space, t_symbol *classname, int32_t ac,
                       t_atom *av) noexcept
{
    return object_new_typed_imp(name_space, classname, ac, av, 0);
}

void *object_new_typed_imp(t_symbol *name_space, t_symbol *classname, int32_t ac, t_atom *av,
                           int32_t) noexcept
{
    t_class *c = class_findbyname(name_space, classname);
    if (!c || !c->c_newmess || !c->c_newmess->m_fun) return nullptr;
    const t_messlist *entry = c->c_newmess;
    if (entry->m_type[0] == ZOL_ARG_CANT) {
        entry = class_typedwrapper_get(c, gensym("new"));
        if (!entry) return nullptr;
    }
    void *made = object_call_typed(entry, nullptr, classname, ac, av, nullptr);
    gensym("g_zol_newest")->s_thing = static_cast<t_object *>(made);
    return made;
}
