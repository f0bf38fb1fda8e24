// SPDX-License-Identifier: GPL-3.0-or-later
/* A recording stand-in for the outside script runner "node.script" of "box": it keeps the
   attributes the search server sets ("running", "autostart", "args"), records each "script"
   message as text ("script start ...") and can report a port at its first outlet as a running
   script would. Starting marks it running. Filed for one test's life. Main thread. */
#pragma once

#include <string>
#include <vector>

#include "kernel/object/classes/method_cast.h"
#include "support/class_standin.h"
#include "support/message_fixture.h"
#include "zol_atom.h"
#include "zol_attr.h"
#include "zol_inout.h"

namespace script_standin {

struct Script {
    t_object ob;
    t_outlet *out;   // messages: "port N"
    t_outlet *dump;  // everything else
    t_atom_long running;
    t_atom_long autostart;
    t_atom args[8];
    long argcount;
};

inline std::vector<std::string> &heard()
{
    static std::vector<std::string> kept;
    return kept;
}

inline std::vector<Script *> &made()
{
    static std::vector<Script *> kept;
    return kept;
}

inline void *script_message(Script *x, t_symbol *s, int32_t ac, t_atom *av) noexcept
{
    heard().push_back(message_fixture::message_text(s, ac, av));
    if (ac > 0 && atom_getsym(av) == gensym("start")) x->running = 1;
    return nullptr;
}

inline void *script_new(t_symbol *, int32_t ac, t_atom *av) noexcept;

inline void script_free(Script *x) noexcept
{
    std::erase(made(), x);
}

inline t_class *script_class_new()
{
    t_class *c = class_new("node.script", as_method(script_new), as_method(script_free),
                           sizeof(Script), nullptr, ZOL_ARG_GIMME, 0);
    class_addmethod(c, as_method(script_message), "script", ZOL_ARG_GIMME, 0);
    class_addattr(c, attr_offset_new("running", gensym("long"), 0, nullptr, nullptr,
                                     offsetof(Script, running)));
    class_addattr(c, attr_offset_new("autostart", gensym("long"), 0, nullptr, nullptr,
                                     offsetof(Script, autostart)));
    class_addattr(c, attr_offset_array_new("args", gensym("atom"), 8, 0, nullptr, nullptr,
                                           offsetof(Script, argcount), offsetof(Script, args)));
    return c;
}

inline t_class *&current_class()
{
    static t_class *c = nullptr;
    return c;
}

inline void *script_new(t_symbol *, int32_t ac, t_atom *av) noexcept
{
    auto *x = static_cast<Script *>(object_alloc(current_class()));
    if (!x) return nullptr;
    x->dump = outlet_new(x, nullptr);
    x->out = outlet_new(x, nullptr);
    heard().push_back(message_fixture::message_text(gensym("new"), ac, av));
    made().push_back(x);
    return x;
}

// Reports a port at the first outlet, as the running script does once it listens.
inline void report_port(Script *x, t_atom_long port)
{
    t_atom a;
    atom_setlong(&a, port);
    outlet_anything(x->out, gensym("port"), 1, &a);
}

inline void report_dump(Script *x, const char *what)
{
    outlet_anything(x->dump, gensym(what), 0, nullptr);
}

/* Files the stand-in for the life of the object. */
class Filed {
public:
    Filed() : standin("box", (current_class() = script_class_new()))
    {
        heard().clear();
    }
    ~Filed() { current_class() = nullptr; }

private:
    ClassStandIn standin;
};

}  // namespace script_standin
