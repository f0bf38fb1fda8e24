// SPDX-License-Identifier: GPL-3.0-or-later
/* What the message-object tests share: objects made the way a user makes them, by typing text
   into an object box of a patcher, a listener that records every message coming out of an
   object's outlets (tagged with the outlet's number from 0 at the left) in the order they
   come, messages sent from text, and the "assist" text of an inlet or outlet. */
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "kernel/object/classes/method_cast.h"
#include "patcher/document/patcher_fixture.h"
#include "support/test_class.h"
#include "zol_binbuf.h"
#include "zol_inout.h"
#include "zol_jbox.h"
#include "support/false_restrict.h"

namespace message_fixture {

using namespace patcher_fixture;

inline std::string atom_text(const t_atom *a)
{
    char text[64];
    switch (atom_gettype(a)) {
    case atomtype_long:
        std::snprintf(text, sizeof text, "%lld", static_cast<long long>(atom_getlong(a)));
        return text;
    case atomtype_float: {
        // Floats keep a point, so "2.0" never reads as the integer 2.
        double f = atom_getfloat(a);
        if (std::isnan(f)) return "nan";
        if (std::isinf(f)) return f > 0 ? "inf" : "-inf";
        std::snprintf(text, sizeof text, "%g", f);
        std::string s = text;
        if (s.find_first_of(".e") == std::string::npos) s += ".0";
        return s;
    }
    case atomtype_sym: {
        const char *name = atom_getsym(a)->s_name;
        return *name ? name : "''";
    }
    case atomtype_obj: return "<object>";
    default: return "?";
    }
}

/* The message as one line: selector, then the atoms; the empty symbol reads ''. */
inline std::string message_text(t_symbol *s, int32_t ac, const t_atom *av)
{
    std::string line = *s->s_name ? s->s_name : "''";
    ZOL_FALSE_RESTRICT_BEGIN
    for (int32_t i = 0; i < ac; ++i) line += " " + atom_text(&av[i]);
    ZOL_FALSE_RESTRICT_END
    return line;
}

struct Sink {
    t_object ob;
    std::vector<std::string> *log;  /* the test's */
    int32_t outlet;                 /* the outlet it listens to; -1 prints no number */
};

inline void note(Sink *x, const std::string &what)
{
    if (!x->log) return;  // retired: its listener is gone
    x->log->push_back(x->outlet < 0 ? what : std::to_string(x->outlet) + ": " + what);
}

inline void *sink_bang(Sink *x) noexcept { note(x, "bang"); return nullptr; }
inline void *sink_int(Sink *x, t_atom_long n) noexcept
{
    t_atom a;
    atom_setlong(&a, n);
    note(x, message_text(gensym("int"), 1, &a));
    return nullptr;
}
inline void *sink_float(Sink *x, double f) noexcept
{
    t_atom a;
    atom_setfloat(&a, f);
    note(x, message_text(gensym("float"), 1, &a));
    return nullptr;
}
inline void *sink_anything(Sink *x, t_symbol *s, int32_t ac, t_atom *av) noexcept
{
    ZOL_FALSE_RESTRICT_BEGIN
    note(x, message_text(s, ac, av));
    ZOL_FALSE_RESTRICT_END
    return nullptr;
}

inline t_class *sink_class()
{
    static t_class *c = test_class_new("zol_test_message_sink", sizeof(Sink), [](t_class *made) {
        class_addmethod(made, as_method(sink_bang), "bang", 0);
        class_addmethod(made, as_method(sink_int), "int", ZOL_ARG_LONG, 0);
        class_addmethod(made, as_method(sink_float), "float", ZOL_ARG_FLOAT, 0);
        class_addmethod(made, as_method(sink_anything), "list", ZOL_ARG_GIMME, 0);
        class_addmethod(made, as_method(sink_anything), "anything", ZOL_ARG_GIMME, 0);
    });
    return c;
}

/* Sinks of listeners that are gone. They are never freed: an object listened to may outlive
   its listener with the cords still in its outlets, and a freed sink's memory would soon hold
   the next listener's sink, which those cords would then reach too. */
inline std::vector<Sink *> &retired_sinks()
{
    static auto *retired = new std::vector<Sink *>;  // never destroyed: still held at exit
    return *retired;
}

/* Records what comes out of the outlets of objects into one log; when it goes, its sinks fall
   silent and are kept (see retired_sinks). */
class Listener {
public:
    Listener() = default;
    Listener(const Listener &) = delete;
    Listener &operator=(const Listener &) = delete;
    ~Listener()
    {
        for (Sink *s : sinks) {
            s->log = nullptr;
            retired_sinks().push_back(s);
        }
    }
    /* Listens to every outlet of x, each tagged with its number. */
    void listen(t_object *x)
    {
        for (int32_t i = 0; i < outlet_count(x); ++i) listen(x, i, i);
    }
    void listen(t_object *x, int32_t outlet, int32_t tag)
    {
        outlet_add(outlet_nth(x, outlet), make(tag));
    }
    /* A sink to subscribe by hand (to a hub, say); tagless. */
    Sink *make(int32_t tag = -1)
    {
        auto *s = static_cast<Sink *>(object_alloc(sink_class()));
        s->log = &log;
        s->outlet = tag;
        sinks.push_back(s);
        return s;
    }
    std::vector<std::string> take()
    {
        std::vector<std::string> got;
        got.swap(log);
        return got;
    }
    std::vector<std::string> log;

private:
    std::vector<Sink *> sinks;
};

/* Sends the message that text reads as: a number alone is "int" or "float", a list of atoms
   led by a number is "list", a leading symbol is the selector. target is the object, or an
   inlet object of it. */
inline void send_text(void *target, const char *text)
{
    t_atom atoms[64];
    int32_t ac = 64;
    atoms_fromtext(text, &ac, atoms);
    auto *x = static_cast<t_object *>(target);
    if (ac == 0) return;
    if (atom_gettype(atoms) == atomtype_sym) {
        typedmess(x, atom_getsym(atoms), ac - 1, atoms + 1);
        return;
    }
    t_symbol *s = ac > 1 ? gensym("list")
                         : gensym(atom_gettype(atoms) == atomtype_long ? "int" : "float");
    typedmess(x, s, ac, atoms);
}

/* Sends each text in turn; a text that starts "k> " goes to inlet k (0 is the object). */
inline void feed(t_object *x, const std::vector<std::string> &texts)
{
    for (const std::string &text : texts) {
        size_t mark = text.find("> ");
        if (mark == std::string::npos) {
            send_text(x, text.c_str());
            continue;
        }
        int inlet = std::stoi(text.substr(0, mark));
        send_text(inlet_nth(x, inlet), text.substr(mark + 2).c_str());
    }
}

/* The "assist" text of inlet (io ZOL_ASSIST_INLET) or outlet (io ZOL_ASSIST_OUTLET) index. */
inline std::string assist(t_object *x, int io, int index)
{
    char text[ZOL_ASSIST_SIZE] = "unset";
    object_method(x, gensym("assist"), nullptr,
                  reinterpret_cast<void *>(static_cast<t_ptr_int>(io)),
                  reinterpret_cast<void *>(static_cast<t_ptr_int>(index)), text);
    return text;
}

/* The object a box made from text holds, or null when the box holds a placeholder; the box
   stays in the patcher. */
inline t_object *object_from(t_object *patcher, const std::string &text)
{
    t_object *box = make_box(patcher, text);
    t_object *held = box ? jbox_get_object(box) : nullptr;
    return held && object_classname(held) != gensym("jbogus") ? held : nullptr;
}

// A patcher to make objects in, and a table runner: each case makes its object from its text,
// feeds it the inputs in order and checks what leaves its outlets.
class ObjectTableTest : public PatcherTest {
protected:
    void SetUp() override
    {
        PatcherTest::SetUp();
        p = patcher();
    }
    struct Case {
        const char *text;
        std::vector<std::string> inputs;
        std::vector<std::string> out;
    };
    template <size_t N>
    void run(const Case (&cases)[N])
    {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.text) + " <- " + ::testing::PrintToString(c.inputs));
            t_object *x = object_from(p, c.text);
            ASSERT_NE(nullptr, x);
            Listener heard;
            heard.listen(x);
            feed(x, c.inputs);
            EXPECT_EQ(c.out, heard.take());
        }
    }
    t_object *p = nullptr;
};

}  // namespace message_fixture
