// SPDX-License-Identifier: GPL-3.0-or-later
/* The "universal" module: messages to every object of a class in the patcher, into
   sub-patchers only when descending, the class name "anything", "send", ignored messages and a
   message that comes back while the box sends. Two small recording box classes stand for the
   classes messages are sent to. */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/message_fixture.h"
#include "support/false_restrict.h"

namespace universal_test {

namespace {

using namespace message_fixture;
using Lines = std::vector<std::string>;

struct Probe {
    t_object ob;
    t_symbol *name;
};

Lines &heard()
{
    static Lines log;
    return log;
}

// What the probes heard, in name order: the order of the boxes is the patcher's business.
Lines heard_sorted()
{
    Lines sorted = heard();
    std::sort(sorted.begin(), sorted.end());
    return sorted;
}

// Sent once into bounce_target by the next probe that receives a message.
t_object *bounce_target = nullptr;
const char *bounce_text = nullptr;

void *probe_anything(Probe *x, t_symbol *s, int32_t ac, t_atom *av) noexcept
{
    ZOL_FALSE_RESTRICT_BEGIN
    heard().push_back(std::string(x->name->s_name) + ": " + message_text(s, ac, av));
    ZOL_FALSE_RESTRICT_END
    if (const char *text = bounce_text) {
        bounce_text = nullptr;
        send_text(bounce_target, text);
    }
    return nullptr;
}

void *probe_bang(Probe *x) noexcept
{
    return probe_anything(x, gensym("bang"), 0, nullptr);
}

void *probe_int(Probe *x, t_atom_long n) noexcept
{
    t_atom a;
    atom_setlong(&a, n);
    return probe_anything(x, gensym("int"), 1, &a);
}

void *probe_float(Probe *x, double f) noexcept
{
    t_atom a;
    atom_setfloat(&a, f);
    return probe_anything(x, gensym("float"), 1, &a);
}

template <int Which>
t_class *probe_class();

template <int Which>
void *probe_new(t_symbol *, int32_t ac, t_atom *av) noexcept
{
    auto *x = static_cast<Probe *>(object_alloc(probe_class<Which>()));
    if (x) x->name = ac > 0 && atom_gettype(av) == atomtype_sym ? atom_getsym(av) : gensym("?");
    return x;
}

template <int Which>
t_class *probe_class()
{
    static t_class *c = [] {
        t_class *made = class_new(Which == 1 ? "uprobe" : "uprobe2", as_method(probe_new<Which>),
                                  nullptr, sizeof(Probe), nullptr, ZOL_ARG_GIMME, 0);
        class_addmethod(made, as_method(probe_bang), "bang", 0);
        class_addmethod(made, as_method(probe_int), "int", ZOL_ARG_LONG, 0);
        class_addmethod(made, as_method(probe_float), "float", ZOL_ARG_FLOAT, 0);
        class_addmethod(made, as_method(probe_anything), "list", ZOL_ARG_GIMME, 0);
        class_addmethod(made, as_method(probe_anything), "anything", ZOL_ARG_GIMME, 0);
        class_register(gensym("box"), made);
        return made;
    }();
    return c;
}

class UniversalSend : public PatcherTest {
protected:
    void SetUp() override
    {
        PatcherTest::SetUp();
        probe_class<1>();
        probe_class<2>();
        heard().clear();
        bounce_text = nullptr;
    }
    void TearDown() override
    {
        bounce_text = nullptr;
        PatcherTest::TearDown();
    }
    // Probes a and b of one class and c of the other, and a sub-patcher holding probe inner.
    t_object *patcher_with_probes()
    {
        t_object *p = patcher();
        make_box(p, "uprobe a");
        make_box(p, "uprobe b");
        make_box(p, "uprobe2 c");
        t_object *sub = jbox_get_object(make_box(p, "zpsub"));
        if (sub) make_box(sub, "uprobe inner");
        return p;
    }
};

TEST_F(UniversalSend, ReachesTheNamedClass)
{
    struct Row {
        const char *text;
        std::vector<std::string> inputs;
        Lines out;
    };
    const Row rows[] = {
        {"universal", {"uprobe 64"}, {"a: int 64", "b: int 64"}},
        {"universal 1", {"uprobe 64"}, {"a: int 64", "b: int 64", "inner: int 64"}},
        {"universal @descend 1", {"uprobe 64"}, {"a: int 64", "b: int 64", "inner: int 64"}},
        {"universal 0", {"uprobe 64"}, {"a: int 64", "b: int 64"}},
        {"universal", {"uprobe2 foo 1 2"}, {"c: foo 1 2"}},
        {"universal", {"uprobe 1 2", "uprobe 2.5"},
         {"a: float 2.5", "a: list 1 2", "b: float 2.5", "b: list 1 2"}},
        {"universal", {"anything bang"}, {"a: bang", "b: bang", "c: bang"}},
        {"universal 1", {"anything bang"}, {"a: bang", "b: bang", "c: bang", "inner: bang"}},
        {"universal", {"send uprobe 0"}, {"a: int 0", "b: int 0"}},
        {"universal", {"send uprobe2 bar"}, {"c: bar"}},
        // Nothing is sent: no message, no class name, or a message the box ignores.
        {"universal", {"send uprobe", "send 5 uprobe 1", "send", "uprobe"}, {}},
        {"universal", {"bang", "5", "2.5", "uprobe2 4", "1 2"}, {"c: int 4"}},
        {"universal", {"nothing 1"}, {}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(std::string(row.text) + " <- " + ::testing::PrintToString(row.inputs));
        t_object *p = patcher_with_probes();
        t_object *x = object_from(p, row.text);
        ASSERT_NE(nullptr, x);
        heard().clear();
        feed(x, row.inputs);
        EXPECT_EQ(row.out, heard_sorted());
    }
}

TEST_F(UniversalSend, MessageComingBackWhileSendingReachesNoObject)
{
    t_object *p = patcher_with_probes();
    t_object *x = object_from(p, "universal");
    ASSERT_NE(nullptr, x);
    heard().clear();
    bounce_target = x;
    bounce_text = "uprobe 99";  // the first probe reached sends this back at once
    feed(x, {"uprobe 64"});
    EXPECT_EQ((Lines{"a: int 64", "b: int 64"}), heard_sorted());
    heard().clear();
    feed(x, {"uprobe 7"});  // afterwards it sends again
    EXPECT_EQ((Lines{"a: int 7", "b: int 7"}), heard_sorted());
}

TEST_F(UniversalSend, AssistText)
{
    t_object *x = object_from(patcher(), "universal");
    ASSERT_NE(nullptr, x);
    EXPECT_EQ("Class Name and Message", assist(x, 1, 0));
}

}  // namespace

}  // namespace universal_test
