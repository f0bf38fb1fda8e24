// SPDX-License-Identifier: GPL-3.0-or-later
/* "pack" and "unpack": slots that keep their kind, messages at every inlet, output of the whole
   pack and of one slot, sending the slots to a named object, the preset line, help texts. */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "kernel/object/messages/outlet_internal.h"
#include "patcher/objects/preset_buffer_internal.h"
#include "support/console_capture.h"
#include "support/message_fixture.h"
#include "zol_binbuf.h"

namespace {
namespace pack_test {

namespace {

using namespace message_fixture;
using Lines = std::vector<std::string>;

class PackTest : public PatcherTest {
protected:
    void SetUp() override
    {
        PatcherTest::SetUp();
        p = patcher();
    }
    t_object *p = nullptr;
};

/* One message into inlet of the object. */
struct Step {
    int inlet;
    const char *message;
};

void run(t_object *x, const std::vector<Step> &steps)
{
    for (const Step &s : steps) send_text(s.inlet == 0 ? x : inlet_nth(x, s.inlet), s.message);
}

TEST_F(PackTest, PackStoresConvertsAndSends)
{
    struct Case {
        const char *text;
        std::vector<Step> steps;
        Lines out;
    };
    const Case cases[] = {
        {"pack 0 0.5 s", {{0, "2.9"}}, {"list 2 0.5 s"}},
        {"pack foo 1 2", {{0, "bang"}}, {"foo 1 2"}},
        {"pack 0 0", {{0, "set 4 5"}}, {}},
        {"pack 0 0", {{0, "set 4 5"}, {0, "bang"}}, {"list 4 5"}},
        {"pack", {{1, "3"}, {0, "1"}}, {"list 1 3"}},  // as 0 0
        {"list 1 2", {{0, "bang"}}, {"list 1 2"}},
        {"pack i f", {{0, "bang"}}, {"list 0 0.0"}},
        // At a right inlet: stores only; list and set fill from there on.
        {"pack 0 0 0", {{1, "list 7 8 9"}, {0, "bang"}}, {"list 0 7 8"}},
        {"pack 0 0 0", {{1, "set 7"}, {2, "bang"}}, {}},
        {"pack 0 0 0", {{1, "foo 5 6"}, {0, "bang"}}, {"list 0 0 5"}},
        {"pack 0 s s", {{1, "foo bar"}, {0, "bang"}}, {"list 0 foo bar"}},
        {"pack 0 0", {{0, "foo 5"}}, {"list 0 5"}},  // a number slot takes a selector as 0
        {"pack s 0", {{0, "foo 5"}}, {"foo 5"}},
        {"pack s 0", {{0, "list bar 6"}}, {"bar 6"}},
        // Conversions into a slot's kind.
        {"pack 0 s", {{1, "3"}, {0, "symbol x"}}, {"list 0 ''"}},
        {"pack 0.5 0", {{1, "2.9"}, {0, "3"}}, {"list 3.0 2"}},
        {"pack 0 0", {{1, "symbol x"}, {0, "1"}}, {"list 1 0"}},
        {"pack s 0", {{0, "7"}}, {"'' 0"}},
        // One slot alone.
        {"pack 1 2.5 x", {{0, "nth 1"}, {0, "nth 2"}, {0, "nth 3"}},
         {"int 1", "float 2.5", "x"}},
        {"pack 1 2", {{0, "nth 0"}, {0, "nth 3"}, {0, "nth -1"}}, {}},
        {"pack 1 2", {{1, "bang"}}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        t_object *x = object_from(p, c.text);
        ASSERT_NE(nullptr, x);
        Listener heard;
        heard.listen(x, 0, -1);
        run(x, c.steps);
        EXPECT_EQ(c.out, heard.take());
    }
}

// Lists from a pack through unpack's typed outlets into another pack's inlets, all inside the
// one send of the first pack: the numbers reach the right inlets straight through their
// proxies and the left one through the outlet's kept target, each converted to its slot's kind
// as a message would be. A bang into the last pack then shows every slot it kept.
TEST_F(PackTest, PackThroughUnpackIntoPackConvertsEachNumber)
{
    struct Case {
        const char *source, *unpack, *pack;
        std::vector<std::pair<int, int>> cords;  // unpack outlet into pack inlet
        const char *list;
        Lines out;
    };
    const Case cases[] = {
        {"pack 0 0", "unpack 0 0", "pack 0 0", {{1, 1}, {0, 0}}, "3 4", {"list 3 4", "list 3 4"}},
        {"pack 0.5 0.5", "unpack 0.5 0.5", "pack 0 0", {{1, 1}, {0, 0}}, "3.7 -4.2",
         {"list 3 -4", "list 3 -4"}},
        {"pack 0 0", "unpack 0 0", "pack 0.5 0.5", {{1, 1}, {0, 0}}, "3 4",
         {"list 3.0 4.0", "list 3.0 4.0"}},
        {"pack 0 0", "unpack 0 0", "pack 0 s", {{1, 1}, {0, 0}}, "3 4", {"list 3 ''", "list 3 ''"}},
        {"pack 0 0 0", "unpack 0 0 0", "pack 0 0 0", {{2, 1}, {1, 2}, {0, 0}}, "1 2 3",
         {"list 1 3 2", "list 1 3 2"}},
        // Right to left: the int reaches the left inlet and sends before the float is stored.
        {"pack 0 0", "unpack 0.5 0", "pack 0 0.5", {{0, 1}, {1, 0}}, "7 8",
         {"list 8 0.5", "list 8 7.0"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.unpack) + " into " + c.pack + " <- " + c.list);
        t_object *source = object_from(p, c.source);
        t_object *u = object_from(p, c.unpack);
        t_object *x = object_from(p, c.pack);
        ASSERT_TRUE(source && u && x);
        ASSERT_EQ(0, outlet_add(outlet_nth(source, 0), u));
        for (auto [from, to] : c.cords)
            ASSERT_EQ(0, outlet_add(outlet_nth(u, from), to == 0 ? x : inlet_nth(x, to)));
        Listener heard;
        heard.listen(x, 0, -1);
        send_text(source, (std::string("list ") + c.list).c_str());
        send_text(x, "bang");
        EXPECT_EQ(c.out, heard.take());
    }
}

/* A receiver of pack's lists that logs them under its name; its first list also runs its
   action. */
struct ListHook {
    t_object ob;
    const char *name;
    std::function<void()> *action;
};

Lines list_hooks_heard;

void list_hook_note(ListHook *x, const std::string &how, int32_t ac, t_atom *av)
{
    std::string line = std::string(x->name) + " " + how;
    for (int32_t i = 0; i < ac; ++i) line += " " + atom_text(&av[i]);
    list_hooks_heard.push_back(line);
    if (auto *action = x->action) {
        x->action = nullptr;
        (*action)();
    }
}

void *list_hook_list(ListHook *x, t_symbol *, int32_t ac, t_atom *av) noexcept
{
    list_hook_note(x, "list", ac, av);
    return nullptr;
}

void *list_hook_own(ListHook *x, t_symbol *, int32_t ac, t_atom *av) noexcept
{
    list_hook_note(x, "own list", ac, av);
    return nullptr;
}

// Two lists out of one pack inside one send; the first one's receiver changes where the
// second goes: it moves the cord, or gives itself a "list" method of its own.
TEST_F(PackTest, ASecondListFollowsWhatTheFirstChanged)
{
    OwnedClass hooks(test_class_new("zol_test_pack_list_hook", sizeof(ListHook), [](t_class *c) {
        class_addmethod(c, as_method(list_hook_list), "list", ZOL_ARG_GIMME, 0);
    }));
    for (const char *what : {"moved", "own method", "nothing"}) {
        SCOPED_TRACE(what);
        list_hooks_heard.clear();
        t_object *twice = object_from(p, "t b b");
        t_object *x = object_from(p, "pack 1 2");
        ASSERT_TRUE(twice && x);
        auto *first = static_cast<ListHook *>(object_alloc(hooks.get()));
        auto *second = static_cast<ListHook *>(object_alloc(hooks.get()));
        first->name = "first";
        second->name = "second";
        ASSERT_EQ(0, outlet_add(outlet_nth(twice, 0), x));
        ASSERT_EQ(0, outlet_add(outlet_nth(twice, 1), x));
        ASSERT_EQ(0, outlet_add(outlet_nth(x, 0), first));
        std::string change = what;
        std::function<void()> action = [&] {
            if (change == "moved") {
                outlet_rm(outlet_nth(x, 0), first);
                outlet_add(outlet_nth(x, 0), second);
            } else if (change == "own method") {
                object_addmethod(first, as_method(list_hook_own), "list", ZOL_ARG_GIMME, 0);
            }
        };
        first->action = &action;
        send_text(twice, "bang");
        const Lines want = change == "moved"        ? Lines{"first list 1 2", "second list 1 2"}
                           : change == "own method" ? Lines{"first list 1 2", "first own list 1 2"}
                                                    : Lines{"first list 1 2", "first list 1 2"};
        EXPECT_EQ(want, list_hooks_heard);
        object_free(first);  // their cords go with them; the boxes stay in the patcher
        object_free(second);
    }
}

TEST_F(PackTest, PackInletsAndHelpTexts)
{
    t_object *x = object_from(p, "pack 0 0.5 s");
    ASSERT_NE(nullptr, x);
    EXPECT_EQ(3, inlet_count(x));
    EXPECT_EQ("int to be Element 1 In List, Causes Output", assist(x, 1, 0));
    EXPECT_EQ("float to be Element 2 In List", assist(x, 1, 1));
    EXPECT_EQ("symbol to be Element 3 In List", assist(x, 1, 2));
    EXPECT_EQ("Combined list from Inputs", assist(x, 2, 0));
    for (int i = 0; i < 3; ++i) {
        char cold = 0;
        object_method(x, gensym("inletinfo"), nullptr,
                      reinterpret_cast<void *>(static_cast<t_ptr_int>(i)), &cold);
        EXPECT_EQ(i == 0 ? 0 : 1, cold) << "inlet " << i;
    }
}

TEST_F(PackTest, SendGivesTheSlotsToTheBoundObject)
{
    Listener heard;
    Sink *target = heard.make();
    t_symbol *name = gensym("zol_test_pack_target");
    name->s_thing = &target->ob;
    struct Case {
        const char *text;
        int inlet;
        const char *message;
        Lines out;
        size_t errors;
    };
    const Case cases[] = {
        {"pack 1 2", 0, "send zol_test_pack_target", {"list 1 2"}, 0},
        {"pack foo 2", 0, "send zol_test_pack_target", {"foo 2"}, 0},
        {"pack 1 2", 1, "send zol_test_pack_target", {}, 0},  // left inlet only
        {"pack 1 2", 0, "send zol_test_pack_nobody", {}, 0},
        {"pack 1 2", 0, "send", {}, 1},
        {"pack 1 2", 0, "send 3", {}, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.text) + " " + c.message);
        t_object *x = object_from(p, c.text);
        ASSERT_NE(nullptr, x);
        ConsoleCapture console;
        send_text(c.inlet == 0 ? x : inlet_nth(x, c.inlet), c.message);
        EXPECT_EQ(c.out, heard.take());
        EXPECT_EQ(c.errors, console.count("missing or incorrect arguments to send"));
    }
    name->s_thing = nullptr;
}

TEST_F(PackTest, PresetAppendsTheSlotsOnlyWhileAPresetIsStored)
{
    t_object *x = object_from(p, "pack 3 foo");
    ASSERT_NE(nullptr, x);
    object_method(x, gensym("preset"));  // nothing is being stored: nothing happens
    t_binbuf *b = binbuf_new();
    t_binbuf *outer = preset_setbuffer(b);
    object_method(x, gensym("preset"));
    preset_setbuffer(outer);
    std::vector<t_atom> atoms;
    t_atom_long typepos = 0, valuepos = 0;
    t_atom a;
    while (binbuf_getatom(b, &typepos, &valuepos, &a) == 0) atoms.push_back(a);
    object_free(b);
    ASSERT_EQ(6u, atoms.size());
    EXPECT_EQ(x, atom_getobj(&atoms[0]));
    EXPECT_EQ("pack list 3 foo", atom_text(&atoms[1]) + " " + atom_text(&atoms[2]) + " " +
                                     atom_text(&atoms[3]) + " " + atom_text(&atoms[4]));
    EXPECT_EQ(atomtype_semi, atom_gettype(&atoms[5]));
}

TEST_F(PackTest, UnpackSendsEachSlotRightToLeft)
{
    struct Case {
        const char *text;
        std::vector<const char *> messages;
        Lines out;
    };
    const Case cases[] = {
        {"unpack 0 0.5 s", {"1.7 2 x y"}, {"2: x", "1: float 2.0", "0: int 1"}},
        {"unpack 0 s", {"1 2"}, {"0: int 1"}},  // a number into a symbol slot: nothing
        {"unpack s 0 0", {"foo 1"}, {"1: int 1", "0: foo"}},
        {"unpack 0 0", {"foo 1 2 3"}, {"1: int 1", "0: int 0"}},
        {"unpack 0 0", {"4"}, {"0: int 4"}},
        {"unpack 0 0", {"4.6"}, {"0: int 4"}},
        {"unpack f s", {"3"}, {"0: float 3.0"}},
        {"unpack i f", {"bang"}, {"1: float 0.0", "0: int 0"}},
        {"unpack", {"5 6 7"}, {"1: int 6", "0: int 5"}},
        {"unpack 0 0.5 s", {"bang"}, {"2: s", "1: float 0.5", "0: int 0"}},
        // A slot keeps the atom it got, whatever its kind, and resends it by its own rules.
        {"unpack 0 s", {"list 7 8", "bang"}, {"0: int 7", "0: int 7"}},
        {"unpack s 0", {"list x 2.5", "bang"}, {"1: int 2", "0: x", "1: int 2", "0: x"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        t_object *x = object_from(p, c.text);
        ASSERT_NE(nullptr, x);
        Listener heard;
        heard.listen(x);
        for (const char *m : c.messages) send_text(x, m);
        EXPECT_EQ(c.out, heard.take());
    }
}

// A symbol gives a number slot or entry 0 however it reads, silently; a float out of the
// integer range is clamped.
TEST_F(PackTest, NumbersFromSymbolsAndHugeFloats)
{
    struct Case {
        const char *text;
        std::vector<t_atom> list;
        Lines out;
    };
    const double huge = 1e300;
    const Case cases[] = {
        {"t i f", {sym_atom("12"), float_atom(3.5)}, {"1: float 0.0", "0: int 0"}},
        {"pack 5 5.5", {sym_atom("12"), sym_atom("2.5")}, {"0: list 0 0.0"}},
        {"unpack 5 5.5", {sym_atom("12"), sym_atom("7")}, {"1: float 0.0", "0: int 0"}},
        {"t i", {float_atom(huge)}, {"0: int 9223372036854775807"}},
        {"unpack 0", {float_atom(-huge)}, {"0: int -9223372036854775808"}},
        {"pack 0", {float_atom(std::nan(""))}, {"0: list 0"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        t_object *x = object_from(p, c.text);
        ASSERT_NE(nullptr, x);
        Listener heard;
        heard.listen(x);
        ConsoleCapture console;
        std::vector<t_atom> list = c.list;
        typedmess(x, gensym("list"), static_cast<int32_t>(list.size()), list.data());
        EXPECT_EQ(c.out, heard.take());
        EXPECT_TRUE(console.lines().empty()) << console.joined();
    }
}

TEST_F(PackTest, UnpackHelpTextsAndOutletTypes)
{
    t_object *x = object_from(p, "unpack 0 0.5 s");
    ASSERT_NE(nullptr, x);
    EXPECT_EQ("List to be Unpacked", assist(x, 1, 0));
    EXPECT_EQ("Element 1 of List", assist(x, 2, 0));
    EXPECT_EQ("Element 3 of List", assist(x, 2, 2));
    EXPECT_EQ(gensym("int"), outlet_gettype(outlet_nth(x, 0)));
    EXPECT_EQ(gensym("float"), outlet_gettype(outlet_nth(x, 1)));
    EXPECT_EQ(nullptr, outlet_gettype(outlet_nth(x, 2)));
}

}  // namespace

}  // namespace pack_test
}  // namespace
