// SPDX-License-Identifier: GPL-3.0-or-later
/* What the patcher document tests share: a fixture that frees the patchers a test made, an
   owning dictionary pointer, box making from a small dictionary, and two box classes of "box":
   "zptest" (two inlets, two outlets; it records the ints it receives and its "freebang") and
   "zpsub" (a sub-patcher holding one "zptest" box per argument, or a nested "zpsub" for an
   argument "sub:name"). */
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "kernel/object/classes/method_cast.h"
#include "patcher/document/jpatcher_internal.h"
#include "support/atoms.h"
#include "support/patcher_new.h"
#include "zol_atom.h"
#include "zol_attr.h"
#include "zol_dictionary.h"
#include "zol_inout.h"
#include "zol_jbox.h"
#include "zol_patcher.h"

namespace patcher_fixture {

struct TestObject {
    t_object ob;
    t_symbol *name;     /* its first argument, or null */
    t_outlet *out[2];
};

inline std::vector<std::string> &events()
{
    static std::vector<std::string> recorded;
    return recorded;
}

inline std::string name_of(TestObject *x)
{
    return x->name ? x->name->s_name : "?";
}

inline void *test_int(TestObject *x, t_atom_long n) noexcept
{
    events().push_back(name_of(x) + " int " + std::to_string(n));
    return nullptr;
}

inline void *test_in1(TestObject *x, t_atom_long n) noexcept
{
    events().push_back(name_of(x) + " in1 " + std::to_string(n));
    return nullptr;
}

inline void *test_freebang(TestObject *x) noexcept
{
    events().push_back(name_of(x) + " freebang");
    return nullptr;
}

inline t_class *test_class();

inline void *test_new(t_symbol *, int32_t ac, t_atom *av) noexcept
{
    auto *x = static_cast<TestObject *>(object_alloc(test_class()));
    if (!x) return nullptr;
    x->name = ac > 0 && atom_gettype(av) == atomtype_sym ? atom_getsym(av) : nullptr;
    intin(x, 1);
    x->out[1] = intout(x);
    x->out[0] = intout(x);
    return x;
}

inline t_class *test_class()
{
    static t_class *c = [] {
        t_class *made = class_new("zptest", as_method(test_new), nullptr, sizeof(TestObject),
                                  nullptr, ZOL_ARG_GIMME, 0);
        class_addmethod(made, as_method(test_int), "int", ZOL_ARG_LONG, 0);
        class_addmethod(made, as_method(test_in1), "in1", ZOL_ARG_LONG, 0);
        class_addmethod(made, as_method(test_freebang), "freebang", ZOL_ARG_NOTHING);
        class_register(gensym("box"), made);
        return made;
    }();
    return c;
}

inline t_object *make_box(t_object *patcher, const std::string &text, double x = 0.0,
                          double y = 0.0, const char *id = nullptr,
                          const char *zolclass = "newobj")
{
    t_dictionary *d = dictionary_new();
    dictionary_appendsym(d, gensym("zolclass"), gensym(zolclass));
    if (!text.empty()) dictionary_appendstring(d, gensym("text"), text.c_str());
    t_atom rect[4];
    atom_setfloat(&rect[0], x);
    atom_setfloat(&rect[1], y);
    atom_setfloat(&rect[2], 50.0);
    atom_setfloat(&rect[3], 20.0);
    dictionary_appendatoms(d, gensym("patching_rect"), 4, rect);
    if (id) dictionary_appendsym(d, gensym("id"), gensym(id));
    t_object *box = newobject_fromdictionary(patcher, d);
    object_free(d);
    return box;
}

inline t_class *sub_class();

// A sub-patcher made like an abstraction: the box's object is the patcher itself.
inline void *sub_new(t_symbol *, int32_t ac, t_atom *av) noexcept
{
    t_object *patcher = patcher_new_empty();
    if (!patcher) return nullptr;
    for (int32_t i = 0; i < ac; ++i) {
        if (atom_gettype(&av[i]) != atomtype_sym) continue;
        std::string name = atom_getsym(&av[i])->s_name;
        if (name.rfind("sub:", 0) == 0) make_box(patcher, "zpsub " + name.substr(4));
        else make_box(patcher, "zptest " + name);
    }
    return patcher;
}

inline t_class *sub_class()
{
    static t_class *c = [] {
        t_class *made = class_new("zpsub", as_method(sub_new), nullptr, sizeof(t_object), nullptr,
                                  ZOL_ARG_GIMME, 0);
        class_register(gensym("box"), made);
        return made;
    }();
    return c;
}

inline TestObject *object_of(t_object *box)
{
    return reinterpret_cast<TestObject *>(jbox_get_object(box));
}

inline std::vector<t_object *> boxes_of(t_object *patcher)
{
    std::vector<t_object *> out;
    t_linklist *list = jpatcher_boxlist(patcher);
    for (t_atom_long i = 0; list && i < linklist_getsize(list); ++i)
        out.push_back(static_cast<t_object *>(linklist_getindex(list, i)));
    return out;
}

inline t_atom_long send_typed(t_object *patcher, const char *selector, std::vector<t_atom> atoms)
{
    t_atom result;
    atom_setlong(&result, 0);
    return object_method_typed(patcher, gensym(selector), static_cast<int32_t>(atoms.size()),
                               atoms.data(), &result);
}

struct DictFree {
    void operator()(t_dictionary *d) const
    {
        if (d) object_free(d);
    }
};
using Dict = std::unique_ptr<t_dictionary, DictFree>;

// The dictionary under key of d, still d's; null when there is none.
inline t_dictionary *inner(t_dictionary *d, const char *key)
{
    t_object *o = nullptr;
    if (d) dictionary_getdictionary(d, gensym(key), &o);
    return reinterpret_cast<t_dictionary *>(o);
}

inline t_symbol *id_of(t_object *box)
{
    return object_attr_getsym(box, gensym("id"));
}

// Frees what a test made, newest first, and clears the recorded events.
class PatcherTest : public testing::Test {
protected:
    void SetUp() override
    {
        test_class();
        sub_class();
        events().clear();
    }
    void TearDown() override
    {
        for (auto it = made.rbegin(); it != made.rend(); ++it)
            if (jpatcher_is(*it)) object_free(*it);
        made.clear();
        events().clear();
    }
    t_object *keep(t_object *patcher)
    {
        if (patcher) made.push_back(patcher);
        return patcher;
    }
    t_object *patcher() { return keep(patcher_new_empty()); }
    // A patcher made from the JSON text of its dictionary; null when the text does not parse.
    t_object *from_text(const std::string &text)
    {
        Dict d(dictionary_fromjsontext(text.c_str()));
        return d ? keep(patcher_new_from(reinterpret_cast<t_object *>(d.get()))) : nullptr;
    }
    std::vector<t_object *> made;
};

}  // namespace patcher_fixture
