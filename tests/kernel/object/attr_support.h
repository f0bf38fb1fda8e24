// SPDX-License-Identifier: GPL-3.0-or-later
/* What the attribute tests share: a holder class with a field of every value type, each
   declared as an offset attribute, a way to watch notifications (a listener attached to the
   holder), and an attribute read into a vector of atoms. The class is made once per test
   program; atoms are made and read back with support/atoms.h. */
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "listener.h"
#include "support/atoms.h"
#include "zol_atom.h"
#include "zol_attr.h"
#include "zol_sysmem.h"

namespace attrtest {

struct Holder {
    t_object ob;
    struct hashtab *obex;
    char c;
    int32_t l;
    t_atom_long al;
    float f32;
    double f64;
    t_symbol *sym;
    t_object *obj;
    t_atom atom;
    int16_t path;
    int32_t longs[4];
    int32_t longs_count;
    int32_t fixed[4];
    t_atom atoms[3];
    float floats[8];
    int32_t floats_count;
};

inline void add_offset(t_class *c, const char *name, const char *type, size_t offset,
                       int32_t flags = 0)
{
    class_addattr(c, attr_offset_new(name, gensym(type), flags, nullptr, nullptr,
                                     static_cast<int32_t>(offset)));
}

inline void add_array(t_class *c, const char *name, const char *type, int32_t size,
                      size_t offset, size_t offsetcount)
{
    class_addattr(c, attr_offset_array_new(name, gensym(type), size, 0, nullptr, nullptr,
                                           static_cast<int32_t>(offsetcount),
                                           static_cast<int32_t>(offset)));
}

/* Class "attrtest_holder" ("nobox"): every offset attribute; "hidden" may not be set by users,
   "secret" not read by them. */
inline t_class *holder_class()
{
    static t_class *made = [] {
        t_class *c = class_new("attrtest_holder", nullptr, nullptr, sizeof(Holder), nullptr, 0);
        class_obexoffset_set(c, static_cast<int32_t>(offsetof(Holder, obex)));
        add_offset(c, "c", "char", offsetof(Holder, c));
        add_offset(c, "l", "long", offsetof(Holder, l));
        add_offset(c, "i32", "int32", offsetof(Holder, l));
        add_offset(c, "al", "atom_long", offsetof(Holder, al));
        add_offset(c, "f32", "float32", offsetof(Holder, f32));
        add_offset(c, "f64", "float64", offsetof(Holder, f64));
        add_offset(c, "sym", "symbol", offsetof(Holder, sym));
        add_offset(c, "obj", "object", offsetof(Holder, obj));
        add_offset(c, "ptr", "pointer", offsetof(Holder, obj));
        add_offset(c, "atom", "atom", offsetof(Holder, atom));
        add_offset(c, "path", "filepath", offsetof(Holder, path));
        add_offset(c, "hidden", "long", offsetof(Holder, l), ZOL_ATTR_USER_NOT_WRITABLE);
        add_offset(c, "secret", "long", offsetof(Holder, l), ZOL_ATTR_USER_NOT_READABLE);
        add_array(c, "longs", "long", 4, offsetof(Holder, longs), offsetof(Holder, longs_count));
        add_array(c, "fixed", "long", 4, offsetof(Holder, fixed), 0);
        add_array(c, "atoms", "atom", 3, offsetof(Holder, atoms), 0);
        add_array(c, "floats", "float32", 8, offsetof(Holder, floats),
                  offsetof(Holder, floats_count));
        class_register(gensym("nobox"), c);
        return c;
    }();
    return made;
}

struct ObjectFree {
    void operator()(void *x) const { object_free(x); }
};
template <class T>
using Owned = std::unique_ptr<T, ObjectFree>;

inline Owned<Holder> make_holder()
{
    return Owned<Holder>(static_cast<Holder *>(object_alloc(holder_class())));
}

inline t_class *watcher_class()
{
    static t_class *made = [] {
        t_class *c = listener::make_class("attrtest_watcher");
        class_register(gensym("nobox"), c);
        return c;
    }();
    return made;
}

/* A listener attached to x (registered under a unique name on the way); detached and freed
   when it goes. */
class Watcher {
public:
    explicit Watcher(t_object *x)
        : subject(x), client(listener::make(watcher_class()))
    {
        listener::clear();
        object_attach_byptr_register(client, x, gensym("nobox"));
    }
    ~Watcher()
    {
        object_detach_byptr(client, subject);
        object_free(client);
    }
    Watcher(const Watcher &) = delete;
    Watcher &operator=(const Watcher &) = delete;

    /* The messages this watcher heard, in order, with their data. */
    std::vector<std::pair<std::string, void *>> heard() const
    {
        std::vector<std::pair<std::string, void *>> all;
        for (const listener::Heard &h : listener::heard()) {
            if (h.receiver == client) all.emplace_back(h.message->s_name, h.data);
        }
        return all;
    }
    size_t count(const char *message) const
    {
        size_t n = 0;
        for (const auto &h : heard()) n += h.first == message ? 1 : 0;
        return n;
    }

private:
    t_object *subject;
    t_object *client;
};

/* Reads an attribute into a vector (empty when nothing was read). */
inline std::vector<t_atom> read_value(void *x, const char *name, t_zol_err *result = nullptr)
{
    int32_t ac = 0;
    t_atom *av = nullptr;
    t_zol_err err = object_attr_getvalueof(x, gensym(name), &ac, &av);
    if (result) *result = err;
    std::vector<t_atom> atoms(av, av + (av ? ac : 0));
    sysmem_freeptr(av);
    return atoms;
}

}  // namespace attrtest
