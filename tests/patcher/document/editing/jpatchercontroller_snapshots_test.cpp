// SPDX-License-Identifier: GPL-3.0-or-later
/* Undoable edits of a sub-patcher's snapshot list, the top patcher's parameter banks, box
   groups and mappings: what undo and redo put back, the step names and categories the snapshot
   and mapping windows ask about, and the refusals. */
#include <gtest/gtest.h>

#include <string>

#include "params/host_doubles.h"
#include "params/mapping/parameter_map_internal.h"
#include "patcher/document/controller_fixture.h"
#include "patcher/document/editing/jpatchercontroller_calls.h"
#include "patcher/document/editing/jpatchercontroller_edits.h"
#include "patcher/document/attributes/given_attribute.h"
#include "support/false_restrict.h"
#include "support/owned_object.h"

namespace {
namespace jpatchercontroller_snapshots_test {

using namespace controller_fixture;

namespace {

// Drives undoable edits through the edit controller, either as messages sent with call or through
// the C functions, then reads the result back from the objects that hold the data. SetUp adds a
// sub-patcher box, obj-s, to the base fixture's patcher and keeps its snapshot list for the
// helpers that read names and ids. Most tests follow one path: edit, compare the state and the
// step count, undo, and compare again. The bank, group and mapping tests share the fixture but
// look at the parameter hub, the box groups and the mapping store instead.
class SnapshotEdits : public ControllerTest {
protected:
    void SetUp() override
    {
        ControllerTest::SetUp();
        sub_class();
        holder = make_box(p, "zpsub", 200, 10, "obj-s");
        ASSERT_NE(nullptr, holder);
        // Fetched once and read for the whole test, so edits, undo and redo all have to work on
        // this same list object.
        list = jpatcher_snapshotlist(jbox_get_object(holder), 1);
        ASSERT_NE(nullptr, list);
    }
    static t_dictionary *snapshot(const char *name)
    {
        // The caller owns the dictionary and frees it right after the edit. The names are read
        // later than that, so the list must not depend on this object staying alive.
        t_dictionary *d = dictionary_new();
        dictionary_appendsym(d, gensym("name"), gensym(name));
        return d;
    }
    // The names of the list's snapshots in order.
    std::vector<std::string> names()
    {
        std::vector<std::string> out;
        // Methods called by name return a pointer-sized value, so counts and positions come back
        // through a cast to an integer.
        auto n = reinterpret_cast<t_ptr_int>(object_method(list, gensym("getcontainercount")));
        for (t_ptr_int i = 0; i < n; ++i) {
            t_symbol *id = id_at(i);
            auto *d =
                static_cast<t_dictionary *>(object_method(list, gensym("getcontainerbyid"), id));
            t_symbol *name = nullptr;
            dictionary_getsym(d, gensym("name"), &name);
            // A snapshot without a name shows up as "?", which keeps the later names at their
            // places in the comparison.
            out.push_back(name ? name->s_name : "?");
        }
        return out;
    }
    t_symbol *id_at(t_ptr_int index)
    {
        // Finds the id by asking each candidate for its position. If snapshot-2 is deleted from a
        // list of three, id_at(1) passes over snapshot-1 at 0 and the absent snapshot-2, and
        // returns snapshot-3. A test that needs an id beyond snapshot-4 has to extend this list.
        for (const char *candidate : {"snapshot-1", "snapshot-2", "snapshot-3", "snapshot-4"}) {
            auto at = reinterpret_cast<t_ptr_int>(
                object_method(list, gensym("getcontainerposition"), gensym(candidate)));
            if (at == index) return gensym(candidate);
        }
        // Null means that none of the candidates stands at the index, which is why the tests
        // assert the id before they use it.
        return nullptr;
    }
    void add(const char *name, t_atom_long position)
    {
        t_dictionary *d = snapshot(name);
        // The box is named by its id and the position is where the snapshot goes in. Each add
        // counts as a step of its own, which the step totals in the tests include.
        EXPECT_EQ(0, call("addsnapshot", {sym_atom("obj-s"), obj_atom(d), long_atom(position)}));
        object_free(d);
        advance(1000);
    }
    t_object *holder = nullptr;
    t_object *list = nullptr;
};

TEST_F(SnapshotEdits, UndoOfDeleteBringsTheSnapshotBackInPlaceAndRedoDeletesIt)
{
    add("one", 0);
    add("two", 1);
    add("three", 2);
    ASSERT_EQ((std::vector<std::string>{"one", "two", "three"}), names());
    t_symbol *id = id_at(1);
    ASSERT_NE(nullptr, id);
    // The message takes the box id, the snapshot id and the position it holds. Deleting the middle
    // one of three shows that undo puts it back at index 1 and does not append it.
    EXPECT_EQ(0, call("deletesnapshot", {sym_atom("obj-s"), sym_atom(id->s_name), long_atom(1)}));
    EXPECT_EQ((std::vector<std::string>{"one", "three"}), names());
    EXPECT_EQ("deletesnapshot", ask_text("topundoname"));
    EXPECT_EQ("snapshotlist", ask_symbol("topundocategory"));
    ask("undo");
    EXPECT_EQ((std::vector<std::string>{"one", "two", "three"}), names());
    ask("redo");
    EXPECT_EQ((std::vector<std::string>{"one", "three"}), names());
}

TEST_F(SnapshotEdits, CallsOfCodeAddSnapshotsAsSteps)
{
    t_dictionary *d = snapshot("called");
    EXPECT_EQ(0, jpatchercontroller_addsnapshot(controller, holder, d, 0));
    object_free(d);
    EXPECT_EQ((std::vector<std::string>{"called"}), names());
    // A null dictionary or a null box is refused with an error, and the count stays at the one
    // step already made.
    EXPECT_EQ(ZOL_ERR_GENERIC, jpatchercontroller_addsnapshot(controller, holder, nullptr, 0));
    EXPECT_EQ(1, undos());
    EXPECT_EQ(ZOL_ERR_GENERIC, jpatchercontroller_autosavesnapshot(controller, nullptr, 1));
    EXPECT_EQ(1, undos());
    ask("undo");
    EXPECT_TRUE(names().empty());
}

TEST_F(SnapshotEdits, TheAutosaveSwitchIsSetAsOneStepThatUndoAndRedoTurn)
{
    // The switch as a box carries it: an attribute the controller sets by name.
    given_attribute::give(a, "autosavesnapshot", {long_atom(0)});
    // Reads the attribute afresh at each call, so the checks after undo and redo see the box
    // itself and not a remembered value.
    auto state = [&] { return object_attr_getlong(a, gensym("autosavesnapshot")); };
    ASSERT_EQ(0, state());
    EXPECT_EQ(ZOL_ERR_NONE, jpatchercontroller_autosavesnapshot(controller, a, 1));
    EXPECT_EQ(1, state());
    EXPECT_EQ(1, undos());
    EXPECT_EQ("autosavesnapshot", ask_text("topundoname"));
    EXPECT_EQ("snapshotlist", ask_symbol("topundocategory"));
    ask("undo");
    EXPECT_EQ(0, state());
    ask("redo");
    EXPECT_EQ(1, state());
    // The name window code uses is the same call.
    advance(1000);
    // The switch stands at 1 after the redo, so this call turns it off as a second step, and its
    // undo has to give 1 again, not the 0 the box began with.
    EXPECT_EQ(ZOL_ERR_NONE, jpatchercontroller_setautosavesnapshot(controller, a, 0));
    EXPECT_EQ(0, state());
    EXPECT_EQ(2, undos());
    ask("undo");
    EXPECT_EQ(1, state());
}

TEST_F(SnapshotEdits, CallsOfCodeReplaceMoveRenameAndDeleteAsSteps)
{
    add("one", 0);
    add("two", 1);
    // Taken once and used for all four edits: the id stays with the snapshot through the
    // replacement, the move and the rename, while its name and position change.
    t_symbol *id = id_at(0);
    ASSERT_NE(nullptr, id);
    t_dictionary *uno = snapshot("uno");
    EXPECT_EQ(0, jpatchercontroller_replacesnapshot(controller, holder, id, uno));
    object_free(uno);
    EXPECT_EQ((std::vector<std::string>{"uno", "two"}), names());
    advance(1000);
    EXPECT_EQ(0, jpatchercontroller_movesnapshot(controller, holder, id, 1));
    EXPECT_EQ((std::vector<std::string>{"two", "uno"}), names());
    advance(1000);
    // Takes the old name as well as the new one, and the old one has to be what the replacement
    // above left, "uno".
    EXPECT_EQ(0, jpatchercontroller_namesnapshot(controller, holder, id, gensym("uno"),
                                                 gensym("eins")));
    EXPECT_EQ((std::vector<std::string>{"two", "eins"}), names());
    advance(1000);
    // The position is 1 because the move above put the snapshot there.
    EXPECT_EQ(0, jpatchercontroller_deletesnapshot(controller, holder, id, 1));
    EXPECT_EQ((std::vector<std::string>{"two"}), names());
    // Two adds and four edits, each a step of its own.
    EXPECT_EQ(6, undos());
    // Four undos take back the delete, the rename, the move and the replacement, and stop short of
    // the two adds, so "one" and "two" stand in their first order.
    for (int i = 0; i < 4; ++i) ask("undo");
    EXPECT_EQ((std::vector<std::string>{"one", "two"}), names());
    // Each refusal has one null argument among valid ones: the dictionary, the box, or the
    // snapshot id.
    EXPECT_EQ(ZOL_ERR_GENERIC, jpatchercontroller_replacesnapshot(controller, holder, id, nullptr));
    EXPECT_EQ(ZOL_ERR_GENERIC, jpatchercontroller_movesnapshot(controller, nullptr, id, 0));
    EXPECT_EQ(ZOL_ERR_GENERIC, jpatchercontroller_namesnapshot(controller, holder, nullptr,
                                                              gensym("a"), gensym("b")));
    EXPECT_EQ(ZOL_ERR_GENERIC, jpatchercontroller_deletesnapshot(controller, holder, nullptr, 0));
}

TEST_F(SnapshotEdits, RenameUndoneRestoresTheOldNameUnderTheDeleteKey)
{
    add("first", 0);
    EXPECT_EQ(0, call("namesnapshot",
                      {sym_atom("obj-s"), sym_atom(id_at(0)->s_name), sym_atom("first"),
                       sym_atom("renamed")}));
    EXPECT_EQ((std::vector<std::string>{"renamed"}), names());
    // A rename is filed under the same step name as a deletion, so code that reads only the step
    // name cannot tell the two apart.
    EXPECT_EQ("deletesnapshot", ask_text("topundoname"));
    ask("undo");
    EXPECT_EQ((std::vector<std::string>{"first"}), names());
}

TEST_F(SnapshotEdits, SnapshotEditsOnABoxWithoutAListDoNothing)
{
    t_dictionary *d = snapshot("x");
    // As a message, the edit returns 0 even when the box has no list or does not exist. The return
    // value therefore does not prove an edit, and the step count is what shows that nothing
    // happened.
    EXPECT_EQ(0, call("addsnapshot", {sym_atom("obj-a"), obj_atom(d), long_atom(0)}));
    EXPECT_EQ(0, call("addsnapshot", {sym_atom("obj-missing"), obj_atom(d), long_atom(0)}));
    object_free(d);
    EXPECT_EQ(0, undos());
}

// Bank edits are undoable steps on the top patcher's device hub: undoing a deletion brings the
// name and the slots back at the index, undoing an edit the old name; a refused edit leaves no
// step.
TEST_F(SnapshotEdits, BankEditsUndoToTheNameAndSlotsTheyHad)
{
    // With an index of -1 the new bank goes to the end: after the automatic bank 0, "bank one"
    // lands at 1 and "bank two" at 2.
    std::vector<t_atom> first{sym_atom("obj-s"), long_atom(-1), sym_atom("bank one")};
    std::vector<t_atom> second{sym_atom("obj-s"), long_atom(-1), sym_atom("bank two")};
    EXPECT_EQ(-1, call("parameterbanks_newbank", first));  // no hub yet
    EXPECT_EQ(0, undos());
    owned_object::Owned<host_doubles::Interface> plug{
        static_cast<host_doubles::Interface *>(object_alloc(host_doubles::interface_class()))};
    owned_object::Owned<host_doubles::Host> device{
        static_cast<host_doubles::Host *>(object_alloc(host_doubles::stage_class()))};
    plug->plugcontext = 1;
    // The hub is asked for only after both doubles are stored on the patcher under these names.
    // The call above, made before that, was refused.
    object_obex_storeflags(p, gensym("##pluginterface##"), &plug->ob, ZOL_OBJ_FLAG_REF);
    object_obex_storeflags(p, gensym("##plugdevice##"), &device->ob, ZOL_OBJ_FLAG_REF);
    t_object *hub = jpatcher_paramhub(p, 1);
    ASSERT_NE(nullptr, hub);
    const auto bank_count = [&] {
        return reinterpret_cast<t_ptr_int>(object_method(hub, gensym("getbankcount")));
    };
    // The index travels as a pointer-sized argument and the name comes back as a symbol, so both
    // sides need a cast. Callers must pass an index that has a bank, since the result is read
    // without a null check.
    const auto bank_name = [&](t_ptr_int i) {
        return std::string(
            static_cast<t_symbol *>(object_method(hub, gensym("getbankname"), reinterpret_cast<void *>(i)))->s_name);
    };
    ASSERT_EQ(1, bank_count());  // the first bank, from the automapping
    EXPECT_EQ(0, call("parameterbanks_newbank", first));
    advance(1000);
    EXPECT_EQ(0, call("parameterbanks_newbank", second));
    advance(1000);
    // Removes "bank one", so "bank two" moves down from 2 to 1. Undo has to insert at 1 and push
    // it back to 2, not add the bank at the end.
    EXPECT_EQ(0, call("parameterbanks_deletebank", {sym_atom("obj-s"), long_atom(1)}));
    ASSERT_EQ(2, bank_count());
    EXPECT_EQ("bank two", bank_name(1));
    ask("undo");
    ASSERT_EQ(3, bank_count());
    EXPECT_EQ("bank one", bank_name(1));
    EXPECT_EQ("bank two", bank_name(2));
    t_atom eight[8];
    // Asks bank 1 for its eight slots. The bank was made without parameters, so each slot has to
    // read "-" again after the undo.
    object_method(hub, gensym("getbankparamnames"), reinterpret_cast<void *>(1), reinterpret_cast<void *>(8), eight);
    for (const t_atom &a : eight) EXPECT_EQ(gensym("-"), atom_getsym(&a));
    advance(1000);
    EXPECT_EQ(0, call("parameterbanks_editbank",
                      {sym_atom("obj-s"), long_atom(2), sym_atom("renamed")}));
    EXPECT_EQ("renamed", bank_name(2));
    ask("undo");
    EXPECT_EQ("bank two", bank_name(2));
    ask("redo");
    EXPECT_EQ("renamed", bank_name(2));
    const t_atom_long steps = undos();
    // There are three banks, so index 7 has none. The edit returns -1 and the count taken just
    // before must not move.
    EXPECT_EQ(-1, call("parameterbanks_editbank", {sym_atom("obj-s"), long_atom(7), sym_atom("x")}));
    EXPECT_EQ(steps, undos());
    EXPECT_EQ(-1, call("parameterbanks_deletebank", {}));
    // The patcher outlives this test body, while the two doubles are freed at its end, so their
    // entries are taken out first.
    object_obex_storeflags(p, gensym("##pluginterface##"), nullptr, ZOL_OBJ_FLAG_REF);
    object_obex_storeflags(p, gensym("##plugdevice##"), nullptr, ZOL_OBJ_FLAG_REF);
}

TEST_F(SnapshotEdits, GroupEditsNeedEnoughBoxesAndARefusedCreateLeavesNoStep)
{
    // Creating and appending are refused with a single box, deleting and removing with none at
    // all.
    EXPECT_EQ(-1, call("boxgroup_create", {sym_atom("obj-a")}));
    EXPECT_EQ(-1, call("boxgroup_delete", {}));
    EXPECT_EQ(-1, call("boxgroup_append", {sym_atom("obj-a")}));
    EXPECT_EQ(-1, call("boxgroup_remove", {}));
    EXPECT_EQ(0, undos());
    EXPECT_EQ(0, call("boxgroup_create", {sym_atom("obj-a"), sym_atom("obj-b")}));
    EXPECT_EQ(1, undos());
    advance(1000);
    // obj-b is grouped already: the registry refuses.
    EXPECT_EQ(-1, call("boxgroup_create", {sym_atom("obj-b"), sym_atom("obj-c")}));
    EXPECT_EQ(1, undos());
    // The group is named by one of its members, so obj-a alone is enough to delete the group it
    // shares with obj-b.
    EXPECT_EQ(0, call("boxgroup_delete", {sym_atom("obj-a")}));
    EXPECT_EQ(0, jpatcher_boxgroups_count(p));
    ask("undo");
    ASSERT_EQ(1, jpatcher_boxgroups_count(p));
    t_atom_long n = 0;
    t_object **members = nullptr;
    // Asked through obj-b, although the deletion named obj-a, to see that undo restored the
    // membership of both. The array handed back belongs to the caller and is freed below.
    ASSERT_EQ(ZOL_ERR_NONE, jbox_getboxgroup(b, &n, &members));
    EXPECT_EQ(2, n);
    sysmem_freeptr(members);
}

// A full mapping dictionary of controller 7 to the parameter name, from min.
t_dictionary *full_mapping(const char *name, double min)
{
    // The caller frees the result. Two dictionaries with the same name and different min values
    // describe the same mapping before and after an update.
    t_dictionary *m = dictionary_new();
    dictionary_appendsym(m, gensym("srctype"), gensym("midi"));
    dictionary_appendsym(m, gensym("dstname"), gensym(name));
    dictionary_appendsym(m, gensym("srcname"), gensym("7.ctrl.0.chan.midi"));
    dictionary_appendfloat(m, gensym("min"), min);
    dictionary_appendfloat(m, gensym("max"), 1);
    return m;
}

TEST_F(SnapshotEdits, MappingStepsCarryTheirCategoryAndUpdateNeedsTwo)
{
    t_dictionary *m = full_mapping("gain", 0);
    EXPECT_EQ(0, call("mapping_create", {obj_atom(m)}));
    EXPECT_EQ("parameter_map", ask_symbol("topundocategory"));
    // An update needs the new and the old mapping, so a single dictionary is refused just like
    // none, and the count stays at the one step of the create.
    EXPECT_EQ(-1, call("mapping_update", {obj_atom(m)}));
    EXPECT_EQ(-1, call("mapping_update", {}));
    EXPECT_EQ(-1, call("mapping_state", {}));
    EXPECT_EQ(1, undos());
    advance(1000);
    t_dictionary *nameless = dictionary_new();  // no type nor parameter: refused, nothing filed
    dictionary_appendsym(nameless, gensym("srcname"), gensym("7.ctrl.0.chan.midi"));
    EXPECT_EQ(-1, call("mapping_create", {obj_atom(nameless)}));
    EXPECT_EQ(1, undos());
    object_free(nameless);
    object_free(m);
    // These three are refused even when they are given an argument.
    for (const char *refused : {"adddependency", "setdependency", "removedependency"})
        EXPECT_EQ(-1, call(refused, {long_atom(0)})) << refused;
}

TEST_F(SnapshotEdits, MappingCallsRecordAlwaysAndChangeOnlyWhenAskedTo)
{
    auto mappings = [this]() { return parameter_map_countmappings(p, gensym("midi")); };
    t_dictionary *m = full_mapping("gain", 0);
    // The mapping calls take a plain object pointer, so the dictionary is cast once here and stays
    // owned by the test.
    auto *mapping = reinterpret_cast<t_object *>(m);
    // The mapping code made this one itself: only the step is recorded.
    EXPECT_EQ(0, jpatchercontroller_mapping_create(controller, mapping, 0));
    EXPECT_EQ(0, mappings());
    EXPECT_EQ(1, undos());
    advance(1000);
    // The last argument decides whether the call also changes the store: with 0 above the count
    // stayed at 0, with 1 it becomes 1. Both calls leave a step.
    EXPECT_EQ(0, jpatchercontroller_mapping_create(controller, mapping, 1));
    EXPECT_EQ(1, mappings());
    advance(1000);
    t_dictionary *louder = full_mapping("gain", 0.5);
    // The new mapping comes first and the one it replaces second. Both are for "gain", so the
    // store still holds one mapping, now with a min of 0.5.
    EXPECT_EQ(0, jpatchercontroller_mapping_update(controller, reinterpret_cast<t_object *>(louder),
                                                   mapping));
    t_object *store = parameter_map_get(p, 0);
    ASSERT_NE(nullptr, store);
    EXPECT_DOUBLE_EQ(0.5, parameter_map_find(store, gensym("midi"), gensym("gain"))->min);
    advance(1000);
    EXPECT_EQ(0, jpatchercontroller_mapping_delete(controller, reinterpret_cast<t_object *>(louder),
                                                   1));
    EXPECT_EQ(0, mappings());
    advance(1000);
    t_dictionary *state = dictionary_new();
    dictionary_appenddictionary(state, gensym("parameter_map"),
                                reinterpret_cast<t_object *>(dictionary_new()));
    EXPECT_EQ(0, jpatchercontroller_mapping_state(controller, state));
    // The five steps are the create that was only recorded, the create that was carried out, the
    // update, the delete and the state.
    EXPECT_EQ(5, undos());
    EXPECT_EQ("parameter_map", ask_symbol("topundocategory"));
    // The first undo takes back the state and the second the delete, so the mapping returns with
    // the min of 0.5 it had when it was deleted, not the 0 it was created with.
    ask("undo");
    ask("undo");
    EXPECT_EQ(1, mappings());
    EXPECT_DOUBLE_EQ(0.5, parameter_map_find(store, gensym("midi"), gensym("gain"))->min);
    ask("undo");  // the update back
    EXPECT_DOUBLE_EQ(0, parameter_map_find(store, gensym("midi"), gensym("gain"))->min);
    // Each call lacks one object it needs: the old mapping, the state or the new mapping. All
    // three return the error.
    EXPECT_EQ(ZOL_ERR_GENERIC, jpatchercontroller_mapping_update(controller, mapping, nullptr));
    EXPECT_EQ(ZOL_ERR_GENERIC, jpatchercontroller_mapping_state(controller, nullptr));
    EXPECT_EQ(ZOL_ERR_GENERIC, jpatchercontroller_mapping_create(controller, nullptr, 1));
    object_free(state);
    object_free(louder);
    object_free(m);
}

TEST_F(SnapshotEdits, DependencyCallsAreRefusedAndRecordNothing)
{
    // The C functions return the error code where the messages of the same names return -1. The
    // patcher is untouched before these calls, so the count has to be exactly 0.
    EXPECT_EQ(ZOL_ERR_GENERIC, jpatchercontroller_adddependency(controller));
    EXPECT_EQ(ZOL_ERR_GENERIC, jpatchercontroller_setdependency(controller, 0));
    EXPECT_EQ(ZOL_ERR_GENERIC, jpatchercontroller_removedependency(controller, 0));
    EXPECT_EQ(0, undos());
}

}  // namespace

}  // namespace jpatchercontroller_snapshots_test
}  // namespace
