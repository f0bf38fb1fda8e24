// SPDX-License-Identifier: GPL-3.0-or-later
/* Registration of the built-in message classes at start-up: the steps in their order, with the
   routines of the classes built so far in their places, then the application's steps; the
   classes and aliases that come out of them; the "Show Others" label; the object maker's
   "picture" while there is no such class. */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "browser/database/nametab_internal.h"
#include "kernel/files/io/toolfile_internal.h"
#include "kernel/object/classes/creator_internal.h"
#include "patcher/objects/builtin_classes_internal.h"
#include "patcher/objects/console_classes_internal.h"
#include "patcher/objects/expressions/expr_internal.h"
#include "patcher/objects/routing/message_classes_internal.h"
#include "patcher/objects/midi/midi_classes_internal.h"
#include "patcher/objects/named_internal.h"
#include "patcher/objects/expressions/number_classes_internal.h"
#include "patcher/objects/patcher_classes_internal.h"
#include "patcher/objects/midi/seq_internal.h"
#include "patcher/objects/expressions/operator_family.h"
#include "patcher/objects/routing/routing_classes_internal.h"
#include "patcher/objects/routing/small_classes_internal.h"
#include "support/console_capture.h"
#include "support/test_class.h"
#include "zol_attr.h"
#include "zol_path.h"
#include "zol_sysmem.h"

namespace {
namespace builtin_classes_test {

namespace {

using Lines = std::vector<std::string>;

// Labels of the first phase, in the order the run must log them. They name steps, not classes, so
// one entry can cover several classes, as "MIDI objects" does. A step added, moved or renamed in
// the program has to be changed here as well, since the whole list is compared.
const Lines builtin_order = {
    "abs", "accum", "active", "bag", "bangbang", "change", "closebang", "error", "freebang",
    "gate", "grab", "int", "arithmetic and comparison operators", "pack", "print", "random",
    "receive", "route and messfilt", "send", "savebang", "select", "stripnote", "switch",
    "through", "trigger", "unpack", "value", "MIDI objects"};

// The second phase, expected right after the last entry of builtin_order. Its last three entries
// return to classes whose own steps, "send", "receive" and "through", stand in the first list.
const Lines late_order = {
    "menubar", "loadbang", "expr", "follow", "if", "key", "keyup", "MIDI port menus", "pcontrol",
    "pvar", "thispatcher", "toolfile", "seq", "send menus", "receive menus",
    "through double-click"};

TEST(BuiltinClasses, StartUpRanEveryStepInOrderOnce)
{
    int32_t count = 0;
    // The log is read as it stands after start-up; this test runs no step itself. Copying it into
    // strings makes the comparison go by text and not by pointer.
    const char *const *log = builtin_classes_steplog(&count);
    Lines ran(log, log + count);
    Lines expected = builtin_order;
    expected.insert(expected.end(), late_order.begin(), late_order.end());
    // Comparing whole vectors covers order, omissions and repeats together: a step logged twice
    // would make the list longer than the expected one.
    EXPECT_EQ(expected, ran);
}

// Walks the steps of both phases and looks up each label in the table below. The routine found
// there must be the very function the step points to.
TEST(BuiltinClasses, EachBuiltRoutineStandsInItsStep)
{
    struct Case {
        const char *step;
        void (*run)(void);
    };
    const Case cases[] = {
        {"pack", pack_setup},           {"receive", receive_setup},
        {"send", send_setup},           {"through", through_initclass},
        {"trigger", trigger_setup},     {"unpack", unpack_setup},
        {"value", value_setup},         {"toolfile", toolfile_initclass},
        {"send menus", send_addmenumethods},
        {"receive menus", receive_addmenumethods},
        {"through double-click", through_addmenumethods},
        {"arithmetic and comparison operators", operators_setup},
        {"route and messfilt", route_setup},
        {"select", select_setup},
        {"gate", gate_setup},
        {"grab", grab_setup},
        {"abs", abs_setup},
        {"accum", accum_setup},
        {"bag", bag_setup},
        {"bangbang", bangbang_setup},
        {"change", change_setup},
        {"stripnote", stripnote_setup},
        {"switch", switch_setup},
        {"active", active_setup},
        {"closebang", closebang_setup},
        {"error", error_setup},
        {"print", print_setup},
        {"MIDI objects", midi_classes_init},
        {"int", int_setup},
        {"random", random_setup},
        {"expr", expr_setup},
        {"if", if_setup},
        {"freebang", freebang_setup},
        {"savebang", savebang_setup},
        {"loadbang", loadbang_setup},
        {"key", key_setup},
        {"keyup", keyup_setup},
        {"pvar", pvar_setup},
        {"pcontrol", pcontrol_setup},
        {"thispatcher", thispatcher_setup},
        {"seq", seq_setup},
        {"follow", follow_setup},
    };
    int32_t early = 0, late = 0;
    const t_builtin_step *steps = builtin_classes_steps(&early);
    const t_builtin_step *after = builtin_classes_latesteps(&late);
    // The two phases come as separate arrays, each with its length written through the pointer
    // argument. Joined, they go through one loop, and a label is looked up the same way in either
    // phase.
    std::vector<t_builtin_step> all(steps, steps + early);
    all.insert(all.end(), after, after + late);
    for (const t_builtin_step &step : all) {
        SCOPED_TRACE(step.name);
        // Stays null when no row carries the step's label, and the step must then have a null
        // routine. "menubar" and "MIDI port menus" are such steps, so giving one of them a routine
        // calls for a new row above.
        void (*expected)(void) = nullptr;
        for (const Case &c : cases)
            if (std::string(c.step) == step.name) expected = c.run;
        EXPECT_EQ(expected, step.run);
    }
}

TEST(BuiltinClasses, ClassesAndAliasesAreRegistered)
{
    // classname is the name the created object must report. It differs from name just in the alias
    // rows, for instance "s" for "send" or "list" for "pack".
    struct Case {
        const char *name_space;
        const char *name;
        const char *classname;
    };
    const Case cases[] = {
        {"box", "send", "send"},       {"box", "s", "send"},
        {"box", "receive", "receive"}, {"box", "r", "receive"},
        {"box", "value", "value"},     {"box", "v", "value"},
        {"box", "trigger", "trigger"}, {"box", "t", "trigger"},
        {"box", "pack", "pack"},       {"box", "list", "pack"},
        {"box", "unpack", "unpack"},   {"nobox", "through", "through"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(nullptr, class_getifloaded(gensym(c.name_space), gensym(c.name)));
        // Rows outside the "box" name space end here: "through" is checked for its registration
        // alone, and no object of it is made.
        if (std::string(c.name_space) != "box") continue;
        // An alias makes an object of its class.
        t_atom name;
        // The same single symbol serves as the argument list for every class in the table, so no
        // row needs arguments of its own.
        atom_setsym(&name, gensym("zol_b_alias"));
        auto *x = static_cast<t_object *>(
            object_new_typed(gensym("box"), gensym(c.name), 1, &name));
        ASSERT_NE(nullptr, x);
        EXPECT_EQ(gensym(c.classname), object_classname(x));
        object_free(x);
    }
    // "through" must be found under "nobox" alone; an entry under "box" as well would fail here.
    EXPECT_EQ(nullptr, class_getifloaded(gensym("box"), gensym("through")));
}

// Start-up enters each box class into the object name table under its own name, leaving out
// aliases and the classes an "objectfile" line named first.
TEST(BuiltinClasses, BoxClassesAreInTheNameTable)
{
    // A static initialised by a lambda runs once per process, so the class is registered a single
    // time even when the test is repeated in the same run.
    static t_class *late = [] {
        t_class *c = class_new("zbclate", nullptr, nullptr, sizeof(t_object), nullptr, 0);
        class_register(gensym("box"), c);
        class_alias(c, gensym("zbclatealias"));
        return c;
    }();
    static t_class *filed = [] {
        t_class *c = class_new("zbcfiled", nullptr, nullptr, sizeof(t_object), nullptr, 0);
        class_register(gensym("box"), c);
        return c;
    }();
    ASSERT_TRUE(late && filed);
    // This entry must exist before the pass below. In the other order the pass would meet
    // "zbcfiled" unlisted and enter it under its own name, and the last row could not show that an
    // earlier entry wins.
    nametab_add(gensym("zbcfiled"), gensym("zbcfiled.zx64"), gensym("zbchelp"), gensym(""));
    // Both classes were registered after start-up, so the pass is run again by hand. "send" is
    // already listed by then and must still come out as one entry under its own name.
    builtin_classes_addnames();
    struct Case {
        const char *name;
        int32_t listed;
        const char *file;
    };
    const Case cases[] = {
        {"send", 1, "send"},             // compiled in: its own name
        {"zbclatealias", 0, "zbclatealias"},  // an alias is not a class of its own
        {"zbclate", 1, "zbclate"},       // registered after start-up, entered on the next pass
        {"zbcfiled", 1, "zbcfiled.zx64"},  // named by a line first: kept
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Emptied for each row, so the text compared comes from this lookup. An unlisted name
        // returns 0 and still leaves the name itself in the buffer, as the "zbclatealias" row
        // expects.
        char file[ZOL_PATH_MAX] = "";
        EXPECT_EQ(c.listed, nametab_filename(file, gensym(c.name)));
        EXPECT_STREQ(c.file, file);
    }
    // The help name was given together with the file name, so finding it unchanged shows that the
    // pass kept the rest of the entry too.
    t_symbol *help = nullptr;
    ASSERT_EQ(0, nametab_lookup(gensym("zbcfiled"), nullptr, &help, nullptr));
    EXPECT_EQ(gensym("zbchelp"), help);
}

TEST(BuiltinClasses, DoubleClickOfSendAndReceiveIsLabelledWithOneSymbol)
{
    for (const char *name : {"send", "receive"}) {
        SCOPED_TRACE(name);
        t_class *c = class_getifloaded(gensym("box"), gensym(name));
        ASSERT_NE(nullptr, c);
        t_object *entry = class_getmethod_object(c, gensym("dblclick"));
        ASSERT_NE(nullptr, entry);
        t_atom *av = nullptr;
        int32_t count = 0;
        // With a zero count and a null pointer passed in, the call allocates the atoms itself.
        // They belong to the caller, hence the sysmem_freeptr at the end of the loop.
        ASSERT_EQ(ZOL_ERR_NONE, object_attr_getvalueof(entry, gensym("label"), &count, &av));
        ASSERT_EQ(1, count);
        // gensym gives one pointer per text, so comparing pointers is enough to show that both
        // classes carry the same label.
        EXPECT_EQ(gensym("Show Others"), atom_getsym(av));
        sysmem_freeptr(av);
    }
}

TEST(BuiltinClasses, MenuMethodsReplacedThePlaceholders)
{
    struct Case {
        const char *name_space;
        const char *classname;
        const char *selector;
    };
    const Case cases[] = {
        {"box", "send", "objectspecific_enumerate"},
        {"box", "send", "objectspecific_itemchosen"},
        {"box", "receive", "objectspecific_enumerate"},
        {"box", "receive", "objectspecific_itemchosen"},
        {"nobox", "through", "dblclick"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.classname) + " " + c.selector);
        t_class *found = class_getifloaded(gensym(c.name_space), gensym(c.classname));
        ASSERT_NE(nullptr, found);
        method m = class_method(found, gensym(c.selector));
        // Two checks are needed: null would mean that the class has no such method, while
        // method_false would mean that the placeholder is still in place and the late menu step
        // did not replace it.
        EXPECT_NE(nullptr, m);
        EXPECT_NE(reinterpret_cast<method>(method_false), m);
    }
}

TEST(BuiltinClasses, PictureIsNothingWhileThereIsNoSuchClass)
{
    // A precondition of the test: once a "picture" class is registered under "nobox", the
    // expectations below no longer apply and the test stops here.
    ASSERT_EQ(nullptr, class_getifloaded(gensym("nobox"), gensym("picture")));
    // The object maker is reached through the symbol "#N", whose s_thing points to it.
    t_object *maker = gensym("#N")->s_thing;
    ASSERT_NE(nullptr, maker);
    ConsoleCapture console;
    creator_setnewest(maker);  // a stale value the entry must overwrite
    typedmess(maker, gensym("picture"), 0, nullptr);
    // The outcome of the message is read from the newest-object slot. Null here means that the
    // entry reset the slot and did not merely leave it alone, because it held the maker just
    // before.
    EXPECT_EQ(nullptr, creator_newest());
    EXPECT_EQ(nullptr, builtin_picture_new());
    EXPECT_TRUE(console.lines().empty()) << console.joined();
}

}  // namespace

}  // namespace builtin_classes_test
}  // namespace
