// SPDX-License-Identifier: GPL-3.0-or-later
/* Recording and replaying edits: keyed additions to a step's do and undo lists, deep copies
   of invocations, serial numbers, undo and redo on the stacks, and transactions (nesting, the
   200 ms reopening of a same-named step, a step that recorded nothing). A test target records
   the sends it receives. */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kernel/object/classes/method_cast.h"
#include "patcher/document/jpatcher_record.h"
#include "kernel/sched/scheduler_internal.h"
#include "patcher/document/editing/undo_internal.h"
#include "patcher/document/jpatcher_dirty_internal.h"
#include "patcher/document/patcher_fixture.h"
#include "support/console_capture.h"
#include "support/path_ids.h"
#include "support/temp_folder.h"
#include "zol_patcher.h"
#include "zol_sysmem.h"
#include "support/false_restrict.h"

namespace {
namespace undo_test {

using namespace patcher_fixture;

namespace {

std::vector<std::string> &received()
{
    static std::vector<std::string> lines;
    return lines;
}

t_object *watched_manager = nullptr;

void *target_set(t_object *, t_symbol *s, int32_t ac, t_atom *av) noexcept
{
    std::string line = s->s_name;
    for (int32_t i = 0; i < ac; ++i) {
        ZOL_FALSE_RESTRICT_BEGIN
        if (atom_gettype(&av[i]) == atomtype_sym) line += std::string(" ") + atom_getsym(&av[i])->s_name;
        else if (atom_gettype(&av[i]) == atomtype_long) line += " " + std::to_string(atom_getlong(&av[i]));
        else line += " obj";
        ZOL_FALSE_RESTRICT_END
    }
    if (watched_manager && undomanager_isundoingorredoing(watched_manager)) line += " (replaying)";
    received().push_back(line);
    return nullptr;
}

t_class *target_class()
{
    static t_class *c = [] {
        t_class *made = class_new("zpundotarget", nullptr, nullptr, sizeof(t_object), nullptr, 0);
        class_addmethod(made, as_method(target_set), "set", ZOL_ARG_GIMME, 0);
        class_register(gensym("nobox"), made);
        return made;
    }();
    return c;
}

/* A class with no way to copy itself. */
t_class *plain_class()
{
    static t_class *c = [] {
        t_class *made = class_new("zpnoclone", nullptr, nullptr, sizeof(t_object), nullptr, 0);
        class_register(gensym("nobox"), made);
        return made;
    }();
    return c;
}

// An invocation "set <key> <value>" to target; keyed by its first argument.
t_object *set_send(t_object *target, const char *key, t_atom_long value)
{
    t_atom av[2];
    atom_setsym(&av[0], gensym(key));
    atom_setlong(&av[1], value);
    return invocation_new(target, gensym("set"), 2, av);
}

t_symbol *key_of(t_object *invocation)
{
    t_dictionary *form = invocation_todictionary(invocation);
    int32_t ac = 0;
    t_atom *av = nullptr;
    t_symbol *key = nullptr;
    if (form && dictionary_getatoms(form, gensym("arguments"), &ac, &av) == ZOL_ERR_NONE && ac > 0)
        key = atom_getsym(&av[0]);
    if (form) object_free(form);
    return key;
}

double fake_now = 0.0;
double fake_clock()
{
    return fake_now;
}

class Undo : public PatcherTest {
protected:
    void SetUp() override
    {
        PatcherTest::SetUp();
        target = static_cast<t_object *>(object_alloc(target_class()));
        received().clear();
        fake_now = 1000.0;
        systimer_settimesource(fake_clock);
        p = patcher();
        controller = static_cast<t_object *>(object_attr_getobj(p, gensym("controller")));
        manager = jpatchercontroller_getundomanager(controller);
    }
    void TearDown() override
    {
        systimer_settimesource(nullptr);
        PatcherTest::TearDown();
        object_free(target);
    }
    std::vector<std::string> replayed(t_object *step, int32_t undo)
    {
        received().clear();
        undoable_command_invoke(step, undo);
        return received();
    }
    // One transaction that records "set k v" and its reverse "set k old".
    void edit(const char *name, const char *key, t_atom_long value, t_atom_long old)
    {
        jpatchercontroller_begintransaction(controller, name);
        t_object *step = jpatchercontroller_getopenstep(controller);
        undoable_command_add(step, 0, set_send(target, key, value), UNDO_ADD_LAST, key_of,
                             nullptr);
        undoable_command_add(step, 1, set_send(target, key, old), UNDO_ADD_LAST, key_of,
                             nullptr);
        jpatchercontroller_endtransaction(controller);
    }
    t_object *target = nullptr, *p = nullptr, *controller = nullptr, *manager = nullptr;
};

TEST_F(Undo, KeyedAdditionsKeepLastDoAndFirstUndo)
{
    struct Case {
        const char *name;
        int32_t flags;
        std::vector<std::string> does;
        std::vector<std::string> undoes;
    };
    const Case cases[] = {
        {"replace", UNDO_ADD_REPLACE, {"set x 2", "set y 9"}, {"set y 8", "set x 1"}},
        {"last", UNDO_ADD_LAST, {"set x 2", "set y 9"}, {"set y 8", "set x 0"}},
        {"keep", UNDO_ADD_KEEP, {"set x 1", "set y 9"}, {"set y 8", "set x 0"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        t_object *step = undoable_command_new("Move");
        // x goes 0 -> 1 -> 2; y 8 -> 9. Each change records its do and its undo.
        undoable_command_add(step, 0, set_send(target, "x", 1), c.flags, key_of, nullptr);
        undoable_command_add(step, 1, set_send(target, "x", 0), c.flags, key_of, nullptr);
        undoable_command_add(step, 0, set_send(target, "y", 9), c.flags, key_of, nullptr);
        undoable_command_add(step, 1, set_send(target, "y", 8), c.flags, key_of, nullptr);
        undoable_command_add(step, 0, set_send(target, "x", 2), c.flags, key_of, nullptr);
        undoable_command_add(step, 1, set_send(target, "x", 1), c.flags, key_of, nullptr);
        EXPECT_EQ(c.does, replayed(step, 0));
        EXPECT_EQ(c.undoes, replayed(step, 1));
        object_free(step);
    }
}

TEST_F(Undo, UnkeyedAdditionsAppendDoAndPrependUndo)
{
    t_object *step = undoable_command_new("Two");
    undoable_command_add(step, 0, set_send(target, "a", 1), 0, nullptr, nullptr);
    undoable_command_add(step, 1, set_send(target, "a", 0), 0, nullptr, nullptr);
    undoable_command_add(step, 0, set_send(target, "a", 2), 0, nullptr, nullptr);
    undoable_command_add(step, 1, set_send(target, "a", 1), 0, nullptr, nullptr);
    EXPECT_EQ((std::vector<std::string>{"set a 1", "set a 2"}), replayed(step, 0));
    EXPECT_EQ((std::vector<std::string>{"set a 1", "set a 0"}), replayed(step, 1));
    // Another step's undo list, cloned in front and in its order.
    t_object *other = undoable_command_new("Other");
    undoable_command_copyundo(other, step);
    object_free(step);  // the copies are the other step's own
    EXPECT_EQ((std::vector<std::string>{"set a 1", "set a 0"}), replayed(other, 1));
    object_free(other);
}

TEST_F(Undo, CloneCopiesDeeplyOrSharesWithANote)
{
    t_dictionary *d = dictionary_new();
    dictionary_appendlong(d, gensym("k"), 7);
    t_object *odd = static_cast<t_object *>(object_alloc(plain_class()));
    t_atom av[2];
    atom_setobj(&av[0], d);
    atom_setobj(&av[1], odd);
    t_object *send = invocation_new(target, gensym("set"), 2, av);
    ConsoleCapture console;
    auto *copy = static_cast<t_object *>(object_method(send, gensym("object_clone")));
    ASSERT_NE(nullptr, copy);
    EXPECT_EQ(1u, console.debugCount("cloneatoms: non-clonable object; class is zpnoclone\n") +
                      console.debugCount("cloneatoms: non-clonable object; class is zpnoclone"));
    t_dictionary *form = invocation_todictionary(copy);
    int32_t ac = 0;
    t_atom *args = nullptr;
    ASSERT_EQ(ZOL_ERR_NONE, dictionary_getatoms(form, gensym("arguments"), &ac, &args));
    ASSERT_EQ(2, ac);
    EXPECT_NE(static_cast<void *>(d), atom_getobj(&args[0]));  // a copy of the dictionary
    object_free(form);
    // The shared object is freed once: by the invocation that owns it.
    object_free(copy);
    object_free(send);
}

TEST_F(Undo, SerialsFromOneAndAPushClearsRedo)
{
    EXPECT_EQ(ZOL_ERR_GENERIC, undomanager_undo(manager));
    EXPECT_EQ(ZOL_ERR_GENERIC, undomanager_redo(manager));
    edit("A", "x", 1, 0);
    fake_now += 1000;
    edit("B", "x", 2, 1);
    EXPECT_EQ(1, undoable_command_getserialnumber(undomanager_getstep(manager, 0, 1)));
    EXPECT_EQ(2, undomanager_topserialnumber(manager));
    received().clear();
    EXPECT_EQ(ZOL_ERR_NONE, undomanager_undo(manager));
    EXPECT_EQ((std::vector<std::string>{"set x 1"}), received());
    EXPECT_EQ(1, undomanager_topserialnumber(manager));
    EXPECT_STREQ("B", undomanager_topname(manager, 1));
    received().clear();
    EXPECT_EQ(ZOL_ERR_NONE, undomanager_redo(manager));
    EXPECT_EQ((std::vector<std::string>{"set x 2"}), received());
    EXPECT_EQ(ZOL_ERR_NONE, undomanager_undo(manager));
    fake_now += 1000;
    edit("C", "x", 5, 1);
    EXPECT_EQ(0, undomanager_count(manager, 1));  // B is gone
    EXPECT_EQ(3, undomanager_topserialnumber(manager));
}

TEST_F(Undo, SameNameWithin200msReopensTheTopStep)
{
    struct Case {
        const char *name;
        const char *second;
        double gap;
        t_atom_long steps;
    };
    const Case cases[] = {
        {"same name soon", "Drag", 199, 1},
        {"same name late", "Drag", 200, 2},
        {"other name soon", "Nudge", 50, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        t_atom_long before = undomanager_count(manager, 0);
        edit("Drag", "x", 1, 0);
        t_atom_long first = undomanager_topserialnumber(manager);
        fake_now += c.gap;
        edit(c.second, "x", 2, 1);
        EXPECT_EQ(before + c.steps, undomanager_count(manager, 0));
        EXPECT_EQ(first + 1, undomanager_topserialnumber(manager));  // a new serial at push
        if (c.steps == 1) {
            // One step holding both: redo ends at the last value, undo at the first. The key
            // tables went with the first transaction, so the second one's sends are added.
            t_object *top = undomanager_getstep(manager, 0, 0);
            EXPECT_EQ((std::vector<std::string>{"set x 1", "set x 2"}), replayed(top, 0));
            EXPECT_EQ((std::vector<std::string>{"set x 1", "set x 0"}), replayed(top, 1));
        }
        fake_now += 1000;
    }
}

// The 200 ms count from the end of the transaction before, even one that recorded nothing:
// a drag whose moves now and then change nothing stays one step.
TEST_F(Undo, AnEmptyTransactionBetweenKeepsTheStepOpen)
{
    struct Case {
        const char *name;
        double to_empty, after_empty;
        t_atom_long steps;
    };
    const Case cases[] = {
        {"soon after the empty one", 150, 150, 1},
        {"late after the empty one", 150, 250, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        t_atom_long before = undomanager_count(manager, 0);
        edit("Drag", "x", 1, 0);
        fake_now += c.to_empty;
        jpatchercontroller_begintransaction(controller, "Select");
        jpatchercontroller_endtransaction(controller);  // nothing recorded
        EXPECT_EQ(before + 1, undomanager_count(manager, 0));
        fake_now += c.after_empty;
        edit("Drag", "x", 2, 1);
        EXPECT_EQ(before + c.steps, undomanager_count(manager, 0));
        fake_now += 1000;
    }
}

// A save stands between the edits before it and after it, done or failed: an edit soon after
// it is a step of its own, so its undo leaves the earlier edit, and after a failed save the
// patcher then still counts as changed (the save question still comes at quit).
TEST_F(Undo, ASaveDoneOrFailedEndsTheJoiningOfSameNamedEdits)
{
    TempFolder folder;
    const int16_t root = id_of(folder.path());
    ASSERT_NE(0, root);
    struct Case {
        const char *name;
        const char *file;
        t_zol_err saved;   // ZOL_ERR_NONE or any error
        int32_t dirty;     // after the later edit's undo
    };
    const Case cases[] = {{"failed save", "no/such/folder.zolpat", ZOL_ERR_GENERIC, 1},
                          {"save", "saved.zolpat", ZOL_ERR_NONE, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        t_atom_long before = undomanager_count(manager, 0);
        edit("Move", "x", 1, 0);
        fake_now += 50;
        ConsoleCapture console;
        t_zol_err result = jpatcher_saveto(p, nullptr, c.file, root);
        if (c.saved == ZOL_ERR_NONE) EXPECT_EQ(ZOL_ERR_NONE, result);
        else EXPECT_NE(ZOL_ERR_NONE, result);
        fake_now += 50;
        edit("Move", "x", 2, 1);
        EXPECT_EQ(before + 2, undomanager_count(manager, 0));
        ASSERT_EQ(ZOL_ERR_NONE, undomanager_undo(manager));
        EXPECT_EQ(before + 1, undomanager_count(manager, 0));
        EXPECT_EQ(c.dirty, jpatcher_isdirty(p));
        fake_now += 1000;
    }
}

TEST_F(Undo, NestedAndEmptyTransactions)
{
    jpatchercontroller_begintransaction(controller, "Outer");
    jpatchercontroller_begintransaction(controller, "Inner");
    t_object *step = jpatchercontroller_getopenstep(controller);
    undoable_command_add(step, 0, set_send(target, "x", 1), 0, nullptr, nullptr);
    jpatchercontroller_endtransaction(controller);
    EXPECT_EQ(0, undomanager_count(manager, 0));  // still open
    jpatchercontroller_endtransaction(controller);
    EXPECT_EQ(1, undomanager_count(manager, 0));
    EXPECT_STREQ("Outer", undomanager_topname(manager, 0));

    // Nothing recorded: freed, the stacks as they were (and no reopening by name either).
    fake_now += 1000;
    ASSERT_EQ(ZOL_ERR_NONE, undomanager_undo(manager));
    jpatchercontroller_begintransaction(controller, "Empty");
    undoable_command_add(jpatchercontroller_getopenstep(controller), 1,
                         set_send(target, "x", 0), 0, nullptr, nullptr);
    jpatchercontroller_endtransaction(controller);
    EXPECT_EQ(0, undomanager_count(manager, 0));
    EXPECT_EQ(1, undomanager_count(manager, 1));
    EXPECT_EQ(nullptr, jpatchercontroller_getopenstep(controller));
}

TEST_F(Undo, CancelRunsTheUndoListAndFreesTheStep)
{
    jpatchercontroller_begintransaction(controller, "Typing");
    t_object *step = jpatchercontroller_getopenstep(controller);
    undoable_command_add(step, 0, set_send(target, "x", 1), 0, nullptr, nullptr);
    undoable_command_add(step, 1, set_send(target, "x", 0), 0, nullptr, nullptr);
    received().clear();
    watched_manager = manager;  // the controller records nothing while it replays
    jpatchercontroller_canceltransaction(controller, 1);
    watched_manager = nullptr;
    EXPECT_EQ((std::vector<std::string>{"set x 0 (replaying)"}), received());
    EXPECT_EQ(0, undomanager_count(manager, 0));
}

TEST_F(Undo, ControllerAnswersTheMenus)
{
    edit("Paste", "x", 1, 0);
    auto ask = [&](const char *question) {
        return reinterpret_cast<t_ptr_int>(object_method(controller, gensym(question)));
    };
    EXPECT_EQ(1, ask("canundo"));
    EXPECT_EQ(0, ask("canredo"));
    EXPECT_EQ(ZOL_ERR_NONE, ask("undo"));
    EXPECT_EQ(ZOL_ERR_GENERIC, ask("undo"));
    EXPECT_EQ(1, ask("canredo"));
    EXPECT_STREQ("Paste", static_cast<const char *>(object_method(controller, gensym("topredoname"))));
    EXPECT_EQ(gensym(""), static_cast<t_symbol *>(object_method(controller, gensym("topundocategory"))));
}

}  // namespace

}  // namespace undo_test
}  // namespace
