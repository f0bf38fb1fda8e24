// SPDX-License-Identifier: GPL-3.0-or-later
/* A recording receiver class for the inlet, outlet and proxy tests: each method appends what it
   got to a probe_log, and may send on through the object's outlet so patches can feed back. */
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "zol_atom.h"
#include "zol_inout.h"
#include "zol_object.h"
#include "support/false_restrict.h"

namespace inout {

// Being inline, this is one vector for all source files that include the header. SetUp empties it,
// and tests clear it again between steps.
inline std::vector<std::string> probe_log;

// ob stays the first member, since a Probe's address also serves as its object's address, as when
// a test passes x to outlet_add.
struct Probe {
    t_object ob;
    // Only the pointer is stored, so the text must live as long as the object; string literals do.
    const char *name;  /* shown in the log */
    t_outlet *feed;    /* when set, "int" sends n + 1 out of it */
    int32_t location;  /* a proxy location */
    int32_t seen_inlet;
};

// %g drops trailing zeros and keeps six significant digits: 1.0 is logged as 1, 0.5 as 0.5 and
// 1234567 as 1.23457e+06.
inline std::string number(double f)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", f);
    return text;
}

inline void record(Probe *x, const std::string &what)
{
    probe_log.push_back(std::string(x->name ? x->name : "?") + " " + what);
}

inline void *probe_int(Probe *x, t_atom_long n)
{
    x->seen_inlet = proxy_getinlet(&x->ob);
    record(x, "int " + std::to_string(n) + " in " + std::to_string(x->seen_inlet) + " at " +
                  std::to_string(x->location));
    // Sent on only after logging, so a chain of probes appears in the order it was reached: int 1,
    // then the int 2 it fed.
    if (x->feed) outlet_int(x->feed, n + 1);
    return nullptr;
}
inline void *probe_float(Probe *x, double f) { record(x, "float " + number(f)); return nullptr; }
inline void *probe_bang(Probe *x) { record(x, "bang"); return nullptr; }
inline void *probe_in1(Probe *x, t_atom_long n) { record(x, "in1 " + std::to_string(n)); return nullptr; }
inline void *probe_in2(Probe *x, t_atom_long n) { record(x, "in2 " + std::to_string(n)); return nullptr; }
inline void *probe_ft1(Probe *x, double f) { record(x, "ft1 " + number(f)); return nullptr; }
inline void *probe_set(Probe *x, t_symbol *s, int32_t ac, t_atom *av)
{
    std::string text = std::string(s->s_name);
    ZOL_FALSE_RESTRICT_BEGIN
    for (int32_t i = 0; i < ac; ++i) text += " " + std::string(atom_string(av + i));
    ZOL_FALSE_RESTRICT_END
    record(x, text);
    return nullptr;
}
inline void *probe_userconnect(Probe *x, t_outlet *) { record(x, "userconnect"); return nullptr; }

// The cast drops the signature, so the argument types given to class_addmethod must match the
// function: probe_int takes a t_atom_long and is added with ZOL_ARG_LONG.
template <typename F> method as_method(F f) { return reinterpret_cast<method>(f); }

/* Class name and which of int/float/bang/set it answers. */
inline t_class *probe_class(const char *name, bool with_int, bool with_float)
{
    // The first call under a name settles which methods the class has; a later call with that name
    // gets the same class back, whatever its flags say.
    t_class *found = class_findbyname(gensym("nobox"), gensym(name));
    if (found) return found;
    t_class *c = class_new(name, nullptr, nullptr, sizeof(Probe), nullptr, 0);
    if (with_int) class_addmethod(c, as_method(probe_int), "int", ZOL_ARG_LONG, 0);
    if (with_float) class_addmethod(c, as_method(probe_float), "float", ZOL_ARG_FLOAT, 0);
    class_addmethod(c, as_method(probe_bang), "bang", 0);
    class_addmethod(c, as_method(probe_in1), "in1", ZOL_ARG_LONG, 0);
    class_addmethod(c, as_method(probe_in2), "in2", ZOL_ARG_LONG, 0);
    class_addmethod(c, as_method(probe_ft1), "ft1", ZOL_ARG_FLOAT, 0);
    class_addmethod(c, as_method(probe_set), "set", ZOL_ARG_GIMME, 0);
    class_addmethod(c, as_method(probe_userconnect), "userconnect", ZOL_ARG_CANT, 0);
    class_register(gensym("nobox"), c);
    return c;
}

class InOutTest : public ::testing::Test {
protected:
    void SetUp() override { probe_log.clear(); }
    void TearDown() override
    {
        // Newest first, so an object is freed before those made earlier in the test.
        for (auto it = made.rbegin(); it != made.rend(); ++it) object_free(*it);
        made.clear();
    }
    Probe *probe(const char *name, bool with_int = true, bool with_float = true)
    {
        // The name follows the flags because probe_class looks up by name alone: int without float
        // gives tst_probe_int.
        const char *classname = with_int ? (with_float ? "tst_probe" : "tst_probe_int")
                                         : "tst_probe_float";
        auto *x = static_cast<Probe *>(object_alloc(probe_class(classname, with_int, with_float)));
        x->name = name;
        made.push_back(x);
        return x;
    }
    // Hands x over to TearDown, which frees it; a test must not free it as well.
    template <typename T> T *keep(T *x)
    {
        made.push_back(x);
        return x;
    }
    std::vector<void *> made;
};

}  // namespace inout
