// SPDX-License-Identifier: GPL-3.0-or-later
/* The parameter hub, in the least form the patcher document needs: it keeps the parameter
   state a document was saved with and writes it back under "parameters" unchanged, so loading
   and saving a patcher never drops it. Gathering the parameters of the objects inside the
   patcher comes with the parameter objects; until then "quicksetup" only marks the hub set up.
   Main thread. */
#include "params/param_hub_internal.h"

#include "kernel/object/classes/method_cast.h"
#include "patcher/document/jpatcher_services.h"
#include "zol_atomarray.h"
#include "zol_dictionary.h"
#include "zol_linklist.h"

namespace {

typedef struct param_hub {
    t_object ob;
    t_object *holder;      /* the patcher whose table holds the hub; not owned */
    t_dictionary *saved;   /* the restored parameter state; owned, null when none */
    char gathered;         /* 1 once set up */
    t_linklist *banks;     /* parameter banks: atom arrays of a name and 8 parameter names */
    t_symbol *learn;       /* the mapping learn mode; null or the empty symbol: off */
} t_param_hub;

t_class *hub_class = nullptr;

void hub_free(t_param_hub *x) noexcept
{
    if (x->saved) object_free(x->saved);
    x->saved = nullptr;
    if (x->banks) object_free(x->banks);
    x->banks = nullptr;
}

/* Parameter banks, in the least form the edit controller needs: each a name and 8 parameter
   names, kept in order. A bank's atoms come and go as 9 atoms. */

void *bank_answer(t_zol_err err)
{
    return reinterpret_cast<void *>(static_cast<t_ptr_int>(err));
}

void *hub_bankcount(t_param_hub *x) noexcept
{
    return reinterpret_cast<void *>(
        static_cast<t_ptr_int>(x->banks ? linklist_getsize(x->banks) : 0));
}

void *hub_getbank(t_param_hub *x, t_ptr_int index, t_atom *out) noexcept
{
    auto *bank = x->banks && out ? static_cast<t_atomarray *>(linklist_getindex(x->banks, index))
                                 : nullptr;
    if (!bank) return bank_answer(ZOL_ERR_GENERIC);
    t_atom_long n = 0;
    t_atom *av = nullptr;
    atomarray_getatoms(bank, &n, &av);
    for (t_atom_long i = 0; i < 9; ++i) {
        if (i < n) out[i] = av[i];
        else atom_setsym(&out[i], gensym(""));
    }
    return bank_answer(ZOL_ERR_NONE);
}

// index -1 appends; a bank's missing parameter names are empty.
void *hub_newbank(t_param_hub *x, t_ptr_int index, t_ptr_int ac, t_atom *av) noexcept
{
    if (!x->banks) x->banks = linklist_new();
    if (!x->banks || ac < 1 || !av) return bank_answer(ZOL_ERR_GENERIC);
    t_atom nine[9];
    for (int i = 0; i < 9; ++i) {
        if (i < ac && atom_gettype(&av[i]) == atomtype_sym) nine[i] = av[i];
        else atom_setsym(&nine[i], gensym(""));
    }
    t_atomarray *bank = atomarray_new(9, nine);
    if (!bank) return bank_answer(ZOL_ERR_OUT_OF_MEMORY);
    if (index < 0 || index >= linklist_getsize(x->banks)) linklist_append(x->banks, bank);
    else linklist_insertindex(x->banks, bank, index);
    return bank_answer(ZOL_ERR_NONE);
}

void *hub_deletebank(t_param_hub *x, t_ptr_int index) noexcept
{
    if (!x->banks || index < 0 || index >= linklist_getsize(x->banks))
        return bank_answer(ZOL_ERR_GENERIC);
    linklist_deleteindex(x->banks, index);
    return bank_answer(ZOL_ERR_NONE);
}

void *hub_editbank(t_param_hub *x, t_ptr_int index, t_ptr_int ac, t_atom *av) noexcept
{
    if (hub_deletebank(x, index)) return bank_answer(ZOL_ERR_GENERIC);
    return hub_newbank(x, index, ac, av);
}

void *hub_restorefromdictionary(t_param_hub *x, t_dictionary *d) noexcept
{
    if (!d) return reinterpret_cast<void *>(static_cast<t_ptr_int>(ZOL_ERR_INVALID_PTR));
    t_dictionary *copy = dictionary_clone(d);
    if (!copy) return reinterpret_cast<void *>(static_cast<t_ptr_int>(ZOL_ERR_OUT_OF_MEMORY));
    if (x->saved) object_free(x->saved);
    x->saved = copy;
    return nullptr;
}

void *hub_appendtodictionary(t_param_hub *x, t_dictionary *d) noexcept
{
    if (!d) return reinterpret_cast<void *>(static_cast<t_ptr_int>(ZOL_ERR_INVALID_PTR));
    if (!x->saved) return nullptr;
    t_dictionary *copy = dictionary_clone(x->saved);
    if (!copy) return reinterpret_cast<void *>(static_cast<t_ptr_int>(ZOL_ERR_OUT_OF_MEMORY));
    dictionary_appenddictionary(d, gensym("parameters"), reinterpret_cast<t_object *>(copy));
    return nullptr;
}

/* Until the parameter objects register with the hub, the parameters it knows are the records
   of the state it was restored from: every saved key but the bank, override and naming keys. */
void *hub_hasparameters(t_param_hub *x) noexcept
{
    int32_t count = 0;
    t_symbol **keys = nullptr;
    if (!x->saved || dictionary_getkeys(x->saved, &count, &keys) != ZOL_ERR_NONE) return nullptr;
    t_ptr_int records = 0;
    for (int32_t i = 0; i < count; ++i)
        if (keys[i] != gensym("parameterbanks") && keys[i] != gensym("parameter_overrides") &&
            keys[i] != gensym("inherited_shortname"))
            ++records;
    dictionary_freekeys(x->saved, count, keys);
    return reinterpret_cast<void *>(static_cast<t_ptr_int>(records > 0 ? 1 : 0));
}

void *hub_has_gathered(t_param_hub *x) noexcept
{
    return reinterpret_cast<void *>(static_cast<t_ptr_int>(x->gathered));
}

void *hub_quicksetup(t_param_hub *x) noexcept
{
    x->gathered = 1;
    return nullptr;
}

t_class *hub_class_get()
{
    if (hub_class) return hub_class;
    t_class *c = class_new("param_hub", nullptr, as_method(hub_free), sizeof(t_param_hub),
                           nullptr, ZOL_ARG_CANT, 0);
    if (!c) return nullptr;
    class_addcodemethod(c, as_method(hub_restorefromdictionary), "restorefromdictionary");
    class_addcodemethod(c, as_method(hub_appendtodictionary), "appendtodictionary");
    class_addcodemethod(c, as_method(hub_has_gathered), "has_gathered");
    class_addcodemethod(c, as_method(hub_hasparameters), "hasparameters");
    class_addcodemethod(c, as_method(hub_quicksetup), "quicksetup");
    class_addcodemethod(c, as_method(hub_bankcount), "bankcount");
    class_addcodemethod(c, as_method(hub_getbank), "getbank");
    class_addcodemethod(c, as_method(hub_newbank), "newbank");
    class_addcodemethod(c, as_method(hub_deletebank), "deletebank");
    class_addcodemethod(c, as_method(hub_editbank), "editbank");
    class_register(gensym("nobox"), c);
    hub_class = c;
    return c;
}

}  // namespace

t_object *param_hub_get(t_object *patcher, int32_t create) noexcept
{
    t_object *holder = jpatcher_get_hubholder(patcher);
    if (!holder) return nullptr;
    t_symbol *key = gensym("_parameter_hub");
    t_object *hub = nullptr;
    if (object_obex_lookup(holder, key, &hub) == ZOL_ERR_NONE && hub) return hub;
    if (!create) return nullptr;
    t_class *c = hub_class_get();
    auto *x = c ? static_cast<t_param_hub *>(object_alloc(c)) : nullptr;
    if (!x) return nullptr;
    x->holder = holder;
    if (object_obex_store(holder, key, &x->ob) != ZOL_ERR_NONE) {  // the table owns it
        object_free(x);
        return nullptr;
    }
    return &x->ob;
}

void param_hub_setlearn(t_object *patcher, t_symbol *mode) noexcept
{
    if (auto *x = reinterpret_cast<t_param_hub *>(param_hub_get(patcher, 1))) x->learn = mode;
}

t_symbol *param_hub_getlearn(t_object *patcher) noexcept
{
    auto *x = reinterpret_cast<t_param_hub *>(param_hub_get(patcher, 0));
    return x && x->learn && x->learn != gensym("") ? x->learn : nullptr;
}
