// SPDX-License-Identifier: GPL-3.0-or-later
/* The mapping store: replacing a mapping is one undo step, one source drives several
   parameters through one source entry, the saved form writes only what differs from the
   defaults and reads old and hostile entries, documents keep mappings of absent parameters
   while mapping states drop them, and the store follows range changes, renames and removed
   parameters. */
#include <atomic>
#include <latch>
#include <string>
#include <thread>
#include <vector>

#include "params/mapping/map_fixture.h"
#include "patcher/document/jpatcher_services.h"
#include "kernel/object/classes/method_cast.h"
#include "support/console_capture.h"
#include "zol_sysmem.h"
#include "zol_dictionary.h"

namespace {
namespace parameter_map_store_test {

using map_fixture::mapping;
using map_fixture::MapTest;

using StoreTest = MapTest;

// Copies the names into strings before the key array is freed, so the result outlives the
// dictionary. A dictionary that hands back no array gives an empty vector, and the free call is
// skipped.
std::vector<std::string> keys_of(t_dictionary *d)
{
    std::vector<std::string> out;
    int32_t n = 0;
    t_symbol **keys = nullptr;
    dictionary_getkeys_ordered(d, &n, &keys);
    for (int32_t i = 0; i < n; ++i) out.push_back(keys[i]->s_name);
    if (keys) dictionary_freekeys(d, n, keys);
    return out;
}

TEST_F(StoreTest, ReplacingAMappingOfTheSameTypeIsOneUndoStep)
{
    ASSERT_NE(nullptr, dial("gain"));
    ASSERT_EQ(ZOL_ERR_NONE, add(mapping(p, "7.ctrl.0.chan.midi", "gain", 0, 127)));
    EXPECT_EQ(1, undos());
    advance(1000);
    ASSERT_EQ(ZOL_ERR_NONE, add(mapping(p, "9.ctrl.0.chan.midi", "gain", 0, 64)));
    EXPECT_EQ(2, undos());
    // The count stays at one because a parameter holds one mapping per source type: the second add
    // with type midi takes the place of the first.
    EXPECT_EQ(1, parameter_map_countmappings(p, gensym("midi")));
    EXPECT_EQ(gensym("9.ctrl.0.chan.midi"), find("gain")->srcname);
    ask("undo");
    ASSERT_NE(nullptr, find("gain"));
    EXPECT_EQ(gensym("7.ctrl.0.chan.midi"), find("gain")->srcname);
    EXPECT_DOUBLE_EQ(127, find("gain")->max);
    // The second undo goes back before the first add, so the parameter has no mapping at all. The
    // two redos then replay both adds in order and end on controller 9.
    ask("undo");
    EXPECT_EQ(nullptr, find("gain"));
    ask("redo");
    ask("redo");
    EXPECT_EQ(gensym("9.ctrl.0.chan.midi"), find("gain")->srcname);
}

TEST_F(StoreTest, OneSourceOnThreeParametersIsOneSourceEntryUntilTheLastGoes)
{
    const char *names[] = {"a", "b", "c"};
    for (const char *n : names) {
        ASSERT_NE(nullptr, dial(n));
        ASSERT_EQ(ZOL_ERR_NONE, add(mapping(p, "7.ctrl.0.chan.midi", n, 0, 1)));
    }
    // The lookup hands out a pointer to the store's own record array, so it runs between lock and
    // unlock. Only the count leaves the lambda; the pointer must not be used once the lock is
    // given back.
    auto records = [this] {
        parameter_map_readlock(store, 1);
        t_parameter_mapping *const *r = nullptr;
        const int32_t n = parameter_map_sourcerecords(store, gensym("midi"),
                                                      gensym("7.ctrl.0.chan.midi"), &r);
        parameter_map_readlock(store, 0);
        return n;
    };
    EXPECT_EQ(3, records());
    // The type "all" gathers the mappings of every source type. The caller frees the list, and the
    // records must survive that, since the removals below still find them.
    t_linklist *all = parameter_map_getmappings(store, gensym("all"));
    ASSERT_NE(nullptr, all);
    EXPECT_EQ(3, linklist_getsize(all));
    object_free(all);
    EXPECT_EQ(0, parameter_map_removemapping(p, gensym("midi"), gensym("a")));
    EXPECT_EQ(0, parameter_map_removemapping(p, gensym("midi"), gensym("b")));
    EXPECT_EQ(1, records());
    // The mapping for "a" went three lines earlier, so removing it again gives 255 instead of 0
    // and leaves the count for the shared source alone.
    EXPECT_EQ(255, parameter_map_removemapping(p, gensym("midi"), gensym("a")));
    EXPECT_EQ(0, parameter_map_removemapping(p, gensym("midi"), gensym("c")));
    EXPECT_EQ(0, records());
    // A type with no mappings left gives a null list, not an empty one, so callers have to test
    // the pointer before asking for a size.
    EXPECT_EQ(nullptr, parameter_map_getmappings(store, gensym("midi")));
    t_dictionary *saved = dictionary_new();
    EXPECT_EQ(ZOL_ERR_GENERIC, parameter_map_appendtodictionary(p, saved));  // no type left
    EXPECT_FALSE(dictionary_hasentry(saved, gensym("parameter_map")));
    object_free(saved);
}

// A MIDI input thread and a key thread look up their own sources at once, each refilling the
// lookup cache the other just filled: neither may ever get the other's records.
TEST_F(StoreTest, TwoThreadsLookingUpTheirOwnSourcesEachGetTheirOwnRecords)
{
    ASSERT_NE(nullptr, dial("a"));
    ASSERT_NE(nullptr, dial("b"));
    ASSERT_NE(nullptr, dial("c"));
    // Source 7.ctrl has two records and 97.code has one, so a thread served the other's cached
    // result sees a wrong count as well as wrong names.
    ASSERT_EQ(0, add(mapping(p, "7.ctrl.0.chan.midi", "a", 0, 1)));
    ASSERT_EQ(0, add(mapping(p, "7.ctrl.0.chan.midi", "b", 0, 1)));
    ASSERT_EQ(0, add(mapping(p, "97.code.key", "c", 0, 1, "key")));
    // The latch counts both threads in and releases them together, so that neither runs through
    // its loop before the other has started.
    std::latch start(2);
    std::atomic<int> wrong{0};
    auto hammer = [&](const char *type, const char *src, int32_t expected) {
        // The symbols are made before the latch, which keeps the timed part down to locking and
        // looking up.
        t_symbol *t = gensym(type), *s = gensym(src);
        start.arrive_and_wait();
        for (int i = 0; i < 50000; ++i) {
            parameter_map_readlock(store, 1);
            t_parameter_mapping *const *r = nullptr;
            const int32_t n = parameter_map_sourcerecords(store, t, s, &r);
            bool ok = n == expected && r;
            // The records are compared while the read lock is still held, as the array belongs to
            // the store. Symbols are unique per name, so comparing pointers is enough.
            for (int32_t k = 0; ok && k < n; ++k) ok = r[k]->srcname == s && r[k]->srctype == t;
            parameter_map_readlock(store, 0);
            if (!ok) wrong.fetch_add(1);
        }
    };
    std::thread midi(hammer, "midi", "7.ctrl.0.chan.midi", 2);
    std::thread key(hammer, "key", "97.code.key", 1);
    // Both threads must have ended before the counter is read and before the locals that the
    // lambda captured by reference go out of scope.
    midi.join();
    key.join();
    EXPECT_EQ(0, wrong.load());
}

TEST_F(StoreTest, TheSavedFormWritesOnlyWhatDiffersFromTheDefaults)
{
    t_parameter_mapping plain = mapping(p, "7.ctrl.0.chan.midi", "gain", 0, 1);
    // With flags cleared, each optional field is at its default and is left out. The range is
    // written even so, here as min 0 and max 1.
    plain.flags = 0;
    // The 0 leaves out the source type and the parameter name. In a whole saved map these are the
    // keys around the entry, so writing them inside would be redundant.
    t_dictionary *d = parameter_map_mappingtodictionary(&plain, 0);
    EXPECT_EQ((std::vector<std::string>{"srcname", "min", "max"}), keys_of(d));
    object_free(d);
    // Each optional field gets a value other than its default. For active that is 0, since a
    // mapping is active unless told otherwise.
    t_parameter_mapping busy = plain;
    busy.scale = 2;
    busy.steps = 4;
    busy.flags = 3;
    busy.active = 0;
    busy.relative = 2;
    busy.trigger = 1;
    busy.pickup = 1;
    d = parameter_map_mappingtodictionary(&busy, 1);
    EXPECT_EQ((std::vector<std::string>{"srctype", "dstname", "srcname", "min", "max", "scale",
                                        "steps", "flags", "active", "relative", "trigger",
                                        "pickup"}),
              keys_of(d));
    // Passing null for type and name makes the reader take both from the dictionary, which works
    // only because the entry was written with 1 above.
    t_parameter_mapping *back = parameter_map_mappingfromdictionary(p, nullptr, nullptr, d);
    ASSERT_NE(nullptr, back);
    EXPECT_EQ(gensym("midi"), back->srctype);
    EXPECT_EQ(gensym("gain"), back->dstname);
    EXPECT_DOUBLE_EQ(2, back->scale);
    EXPECT_EQ(4, back->steps);
    EXPECT_EQ(3, back->flags);
    EXPECT_EQ(0, back->active);
    EXPECT_EQ(2, back->relative);
    EXPECT_EQ(1, back->trigger);
    EXPECT_EQ(1, back->pickup);
    // The record made from a dictionary belongs to the caller and is not in the store, so it is
    // freed here by hand.
    sysmem_freeptr(back);
    object_free(d);
}

TEST_F(StoreTest, OldAndHostileEntriesLoadAsTheyCan)
{
    struct Case {
        // A row gives the entry text, whether a record comes of it, the trigger and min expected
        // in that record, and a console text to be seen exactly once. A null warning means that
        // the console is not checked.
        const char *json;
        bool made;
        int32_t trigger;
        double min;
        const char *warning;
    };
    // The older key "toggle" fills trigger, but an explicit "trigger" wins: toggle 2 with trigger
    // 1 gives 1. A min that is no usable number falls back to 0 with a warning, while the string
    // "12.5" is read as a number. Integers beyond 32 bits stop at the limit, so trigger 1e20
    // becomes 2147483647. Without a srcname that is a string there is no record.
    const Case cases[] = {
        {R"({"srcname":"7.ctrl.0.chan.midi","toggle":2})", true, 2, 0, nullptr},
        {R"({"srcname":"7.ctrl.0.chan.midi","toggle":2,"trigger":1})", true, 1, 0, nullptr},
        {R"({"srcname":"7.ctrl.0.chan.midi","min":"abc"})", true, 0, 0, "abc: bad number"},
        {R"({"srcname":"7.ctrl.0.chan.midi","min":"12.5"})", true, 0, 12.5, nullptr},
        {R"({"srcname":"s","min":1e400,"steps":1e300,"flags":-1e30,"trigger":1e20})", true,
         2147483647, 0, "min: bad number"},
        {R"({"min":3})", false, 0, 0, nullptr},
        {R"({"srcname":5})", false, 0, 0, nullptr},
    };
    for (const Case &c : cases) {
        // A fresh capture for each row keeps the count of one tied to this entry and not to an
        // earlier one.
        ConsoleCapture console;
        t_dictionary *d = dictionary_fromjsontext(c.json);
        ASSERT_NE(nullptr, d) << c.json;
        t_parameter_mapping *m =
            parameter_map_mappingfromdictionary(p, gensym("midi"), gensym("gain"), d);
        EXPECT_EQ(c.made, m != nullptr) << c.json;
        if (m) {
            EXPECT_EQ(c.trigger, m->trigger) << c.json;
            // Only the row with the huge numbers sets steps and flags, so it is picked out by its
            // text.
            if (std::string(c.json).find("1e300") != std::string::npos) {
                EXPECT_EQ(2147483647, m->steps);  // kept in range
                // The lowest 32-bit value is written as a subtraction because the literal
                // 2147483648 does not fit an int before the minus sign is applied.
                EXPECT_EQ(-2147483647 - 1, m->flags);
            }
            EXPECT_DOUBLE_EQ(c.min, m->min) << c.json;
            sysmem_freeptr(m);
        }
        if (c.warning) {
            EXPECT_EQ(1u, console.count(c.warning)) << console.joined();
        }
        object_free(d);
    }
}

TEST_F(StoreTest, DocumentsKeepMappingsOfAbsentParametersAndStatesDropThem)
{
    ASSERT_NE(nullptr, dial("here"));
    // Four kinds of entry in one text: "here" has a dial, "gone" has none, "nameless" lacks its
    // srcname, and "light" is a source type that is not registered.
    const char *text = R"({"parameter_map":{"midi":{
        "here":{"srcname":"7.ctrl.0.chan.midi","min":0,"max":1},
        "gone":{"srcname":"8.ctrl.0.chan.midi","min":0,"max":1},
        "nameless":{"min":0}},
        "light":{"x":{"srcname":"y"}}}})";
    t_dictionary *d = dictionary_fromjsontext(text);
    ASSERT_NE(nullptr, d);
    ASSERT_EQ(ZOL_ERR_NONE, parameter_map_fromdictionary(p, d, 0));
    EXPECT_EQ(2, parameter_map_countmappings(p, gensym("midi")));  // the nameless one skipped
    EXPECT_NE(nullptr, find("gone"));
    EXPECT_EQ(0, parameter_map_countmappings(p, gensym("light")));  // no such source type
    EXPECT_EQ(0, undos());  // loading a document is no edit
    // The same dictionary is now applied as a state. This drops "gone", whose parameter does not
    // exist, and counts as an edit, so it files an undo step where the document load filed none.
    ASSERT_EQ(ZOL_ERR_NONE, parameter_map_setstate(store, d));
    EXPECT_EQ(1, parameter_map_countmappings(p, gensym("midi")));
    EXPECT_EQ(nullptr, find("gone"));
    EXPECT_EQ(1, undos());
    ask("undo");  // back to the document's two
    EXPECT_EQ(1, parameter_map_countmappings(p, gensym("midi")));  // undo keeps existing ones
    object_free(d);
}

TEST_F(StoreTest, SavingWritesEveryTypeThenEveryParameterInStoredOrder)
{
    // The dials and mappings are made in the order b, a, so that the key order expected below
    // can't be met by sorting the names.
    ASSERT_NE(nullptr, dial("b"));
    ASSERT_NE(nullptr, dial("a"));
    ASSERT_EQ(0, add(mapping(p, "7.ctrl.0.chan.midi", "b", 0, 1)));
    ASSERT_EQ(0, add(mapping(p, "8.ctrl.0.chan.midi", "a", 0.5, 1)));
    ASSERT_EQ(0, add(mapping(p, "97.char.key", "a", 0, 1, "key")));
    t_dictionary *saved = dictionary_new();
    ASSERT_EQ(ZOL_ERR_NONE, parameter_map_appendtodictionary(p, saved));
    t_dictionary *all = patcher_fixture::inner(saved, "parameter_map");
    ASSERT_NE(nullptr, all);
    EXPECT_EQ((std::vector<std::string>{"midi", "key"}), keys_of(all));
    EXPECT_EQ((std::vector<std::string>{"b", "a"}), keys_of(patcher_fixture::inner(all, "midi")));
    // Loaded again into a fresh patcher, the same mappings come back.
    t_object *other = patcher();
    // The second patcher has no dials, so this also relies on the document load keeping mappings
    // of absent parameters.
    ASSERT_EQ(ZOL_ERR_NONE, parameter_map_fromdictionary(other, saved, 0));
    t_object *again = parameter_map_get(other, 0);
    ASSERT_NE(nullptr, again);
    t_parameter_mapping *a = parameter_map_find(again, gensym("midi"), gensym("a"));
    ASSERT_NE(nullptr, a);
    EXPECT_DOUBLE_EQ(0.5, a->min);
    // The loaded record points to the patcher it was loaded into, not to the one that saved it.
    EXPECT_EQ(other, a->patcher);
    object_free(saved);
}

TEST_F(StoreTest, APatcherDocumentCarriesItsMappings)
{
    t_object *box = dial("gain");
    ASSERT_NE(nullptr, box);
    ASSERT_EQ(0, add(mapping(p, "7.ctrl.0.chan.midi", "gain", 3, 9)));
    t_dictionary *d = dictionary_new();
    object_method(p, gensym("appendtodictionary"), d);
    t_dictionary *written = patcher_fixture::inner(d, "patcher");
    ASSERT_NE(nullptr, written);
    ASSERT_TRUE(dictionary_hasentry(written, gensym("parameter_map")));
    // Loaded without the dial: the document keeps the mapping of the absent parameter.
    t_dictionary *boxless = dictionary_clone(d);
    // The boxes are taken out of a clone, so the mapping is the only trace of "gain" left and must
    // come from the document itself, not from a dial being made.
    dictionary_deleteentry(patcher_fixture::inner(boxless, "patcher"), gensym("boxes"));
    t_object *again = keep(patcher_new_from(reinterpret_cast<t_object *>(boxless)));
    ASSERT_NE(nullptr, again);
    t_object *loaded = parameter_map_get(again, 0);
    ASSERT_NE(nullptr, loaded);
    t_parameter_mapping *m = parameter_map_find(loaded, gensym("midi"), gensym("gain"));
    ASSERT_NE(nullptr, m);
    EXPECT_DOUBLE_EQ(3, m->min);
    EXPECT_DOUBLE_EQ(9, m->max);
    object_free(boxless);
    object_free(d);
}

TEST_F(StoreTest, MappingsLoadedBeforeTheirParametersFollowThemOnceMade)
{
    const char *text = R"({"parameter_map":{"midi":{
        "late":{"srcname":"7.ctrl.0.chan.midi","min":0,"max":127}}}})";
    t_dictionary *d = dictionary_fromjsontext(text);
    ASSERT_EQ(ZOL_ERR_NONE, parameter_map_fromdictionary(p, d, 0));
    object_free(d);
    t_object *box = dial("late", 0, 127);  // its parameter comes after, as a document's boxes do
    ASSERT_NE(nullptr, box);
    // Runs the queued work left from making the dial before the range is changed, so that the
    // store hears the change.
    queue_fixture::drain();
    t_atom range[2];
    atom_setfloat(range, 0);
    atom_setfloat(range + 1, 10);
    // The range is set on the parameter's record, not on the box. It shrinks from 0..127 to 0..10,
    // and the mapping's max of 127 must come down to 10, which shows that the store follows a
    // parameter made after the mapping was loaded.
    object_attr_setvalueof(record_of(box), gensym("parameter_range"), 2, range);
    EXPECT_DOUBLE_EQ(10, find("late")->max);
    object_free(box);
    EXPECT_EQ(nullptr, find("late"));
}

TEST_F(StoreTest, ARangeChangeFitsMappingsThatNoLongerFit)
{
    struct Case {
        double min, max, lo, hi, wantmin, wantmax;
    };
    // A mapping that no longer fits takes the whole new range and is not clamped end by end. With
    // 10..5 and a new range of 0..8, clamping would give 8..5, but 8..0 is expected: the full
    // range with its inverted direction kept. A mapping inside the new range, such as 2..5, stays
    // as it is.
    const Case cases[] = {
        {0, 127, 0, 10, 0, 10},
        {10, 5, 0, 8, 8, 0},
        {2, 5, 0, 8, 2, 5},  // fits: kept
    };
    int i = 0;
    for (const Case &c : cases) {
        // A name of its own for each row, r0 to r2, so that the dials and mappings of earlier
        // rows, which are still there, don't get in the way.
        const std::string name = "r" + std::to_string(i++);
        t_object *box = dial(name.c_str(), 0, 127);
        ASSERT_NE(nullptr, box);
        ASSERT_EQ(0, add(mapping(p, "7.ctrl.0.chan.midi", name.c_str(), c.min, c.max)));
        t_atom range[2];
        atom_setfloat(range, c.lo);
        atom_setfloat(range + 1, c.hi);
        object_attr_setvalueof(record_of(box), gensym("parameter_range"), 2, range);
        t_parameter_mapping *m = find(name.c_str());
        ASSERT_NE(nullptr, m);
        EXPECT_DOUBLE_EQ(c.wantmin, m->min) << name;
        EXPECT_DOUBLE_EQ(c.wantmax, m->max) << name;
    }
}

TEST_F(StoreTest, ARenameKeepsTheMappingsAndADeletedBoxTakesThemAlong)
{
    t_object *box = dial("old");
    ASSERT_NE(nullptr, box);
    ASSERT_EQ(0, add(mapping(p, "7.ctrl.0.chan.midi", "old", 0, 1)));
    ASSERT_EQ(0, add(mapping(p, "97.char.key", "old", 0, 1, "key")));
    // As the parameter tells its clients once its new long name is registered.
    const t_atom_long steps = undos();
    t_param_object *r = record_of(box);
    // The new name is written to the record first, because the notification carries only the old
    // one; the store has to read the new name from the sender.
    r->parameter_longname = gensym("new");
    object_notify(r, gensym("rename"), gensym(""));  // no old name: ignored
    EXPECT_NE(nullptr, find("old"));
    object_notify(r, gensym("rename"), gensym("old"));
    EXPECT_EQ(nullptr, find("old"));
    EXPECT_NE(nullptr, find("new"));
    // The rename has to move the mappings of every source type, so both the midi and the key
    // mapping are looked up under the new name.
    EXPECT_NE(nullptr, find("new", "key"));
    EXPECT_EQ(steps, undos());  // not undoable
    object_free(box);
    EXPECT_EQ(nullptr, find("new"));
    EXPECT_EQ(nullptr, find("new", "key"));
}

TEST_F(StoreTest, RemovingAllFilesAStateStepEvenWhenEmpty)
{
    // A null list means all mappings. This call files an undo step though the store is empty,
    // whereas a list from which nothing can be removed is refused and files none.
    ASSERT_EQ(ZOL_ERR_NONE, parameter_map_removemappings(p, nullptr));
    EXPECT_EQ(1, undos());
    EXPECT_EQ("parameter_map", ask_symbol("topundocategory"));
    advance(1000);
    ASSERT_NE(nullptr, dial("gain"));
    ASSERT_EQ(0, add(mapping(p, "7.ctrl.0.chan.midi", "gain", 0, 1)));
    advance(1000);
    ASSERT_EQ(ZOL_ERR_NONE, parameter_map_removemappings(p, nullptr));
    EXPECT_EQ(0, parameter_map_countmappings(p, gensym("midi")));
    ask("undo");
    EXPECT_EQ(1, parameter_map_countmappings(p, gensym("midi")));
}

TEST_F(StoreTest, EditsAreUndoableAndRefusedWhenNothingChanges)
{
    ASSERT_NE(nullptr, dial("gain", 0, 100));
    ASSERT_NE(nullptr, dial("other", 0, 100));
    ASSERT_EQ(0, add(mapping(p, "7.ctrl.0.chan.midi", "gain", 0, 100)));
    t_parameter_mapping *m = find("gain");
    // A copy of the stored record, equal in each field. An update that changes nothing is refused,
    // so it can't file an empty undo step.
    t_parameter_mapping same = *m;
    EXPECT_EQ(ZOL_ERR_GENERIC, parameter_map_updatemapping(p, m, &same));
    t_parameter_mapping edited = *m;
    edited.max = 500;  // beyond the parameter's range: clamped
    edited.steps = 3;
    advance(1000);
    ASSERT_EQ(ZOL_ERR_NONE, parameter_map_updatemapping(p, m, &edited));
    // The max of 500 was cut to the dial's upper limit of 100. The record is looked up again after
    // each edit instead of going on with the old pointer.
    EXPECT_DOUBLE_EQ(100, find("gain")->max);
    EXPECT_EQ(3, find("gain")->steps);
    ask("undo");
    EXPECT_EQ(0, find("gain")->steps);
    advance(1000);
    t_parameter_mapping *out = nullptr;
    // With 0 as the fourth argument the symbol names a new source in display form. Controller
    // numbers end at 127, so 128 is refused and the mapping stays.
    EXPECT_EQ(ZOL_ERR_GENERIC,
              parameter_map_replacemapping(p, find("gain"), gensym("CC#128/1"), 0, &out));
    ASSERT_EQ(ZOL_ERR_NONE,
              parameter_map_replacemapping(p, find("gain"), gensym("CC#9/2"), 0, &out));
    ASSERT_NE(nullptr, out);
    // The display form counts channels from 1 and the stored name from 0, so "CC#9/2" becomes
    // controller 9 on channel 1.
    EXPECT_EQ(gensym("9.ctrl.1.chan.midi"), out->srcname);
    advance(1000);
    // With 1 as the fourth argument the symbol names another target parameter. It has to exist, so
    // "nobody" is refused.
    EXPECT_EQ(ZOL_ERR_GENERIC,
              parameter_map_replacemapping(p, find("gain"), gensym("nobody"), 1, &out));
    ASSERT_EQ(ZOL_ERR_NONE,
              parameter_map_replacemapping(p, find("gain"), gensym("other"), 1, &out));
    EXPECT_EQ(nullptr, find("gain"));
    // The pointer handed back is the stored record itself, not a copy, so it equals what a lookup
    // finds.
    EXPECT_EQ(out, find("other"));
    // Moving a mapping to another parameter is a single step: one undo both brings back "gain" and
    // clears "other".
    ask("undo");
    EXPECT_NE(nullptr, find("gain"));
    EXPECT_EQ(nullptr, find("other"));
    EXPECT_EQ(ZOL_ERR_NONE, parameter_map_setactive(p, find("gain"), 0));
    EXPECT_EQ(0, find("gain")->active);
}

// What the store is told by a parameter it hears: a bogus state other than 0 and 3 takes the
// mappings away, 0 and 3 keep them.
TEST_F(StoreTest, ABogusStateOtherThanNoneOrReplacedRemovesTheMappings)
{
    const struct {
        const char *name;
        int32_t bogus;
        bool kept;
    } cases[] = {{"zero", 0, true}, {"one", 1, false}, {"two", 2, false}, {"three", 3, true},
                 {"four", 4, false}};
    for (const auto &c : cases) {
        t_object *box = dial(c.name);
        ASSERT_NE(nullptr, box);
        ASSERT_EQ(0, add(mapping(p, "7.ctrl.0.chan.midi", c.name, 0, 1)));
        // A second mapping under another source type, since a removal has to take those of all
        // types for the parameter.
        ASSERT_EQ(0, add(mapping(p, "97.code.key", c.name, 0, 1, "key")));
        t_param_object *r = record_of(box);
        const int32_t before = r->parameter_bogus;
        r->parameter_bogus = c.bogus;
        // The field was written directly, which tells nobody; touching the attribute is what makes
        // the store hear of the new value.
        object_attr_touch(r, gensym("parameter_bogus"));
        EXPECT_EQ(c.kept, find(c.name) != nullptr) << c.name;
        EXPECT_EQ(c.kept, find(c.name, "key") != nullptr) << c.name;
        r->parameter_bogus = before;
    }
}

// Calls the store's notify method directly, with no data, so a test can play "free" or "getfreed"
// from a sender that is in fact still alive and can be looked at afterwards.
void *store_notify(t_object *store, const char *message, t_object *sender)
{
    return object_method(store, gensym("notify"), gensym("nobox"), gensym(message), sender,
                         nullptr);
}

// A record replaced by an edit (bogus 3) that goes while the hub holds another parameter of its
// name hands the mappings over to that one; without another they go with it.
TEST_F(StoreTest, AReplacedParameterThatGoesHandsItsMappingsToItsSuccessor)
{
    t_object *box = dial("gain");
    ASSERT_NE(nullptr, box);
    ASSERT_EQ(0, add(mapping(p, "7.ctrl.0.chan.midi", "gain", 0, 1)));
    // The record the edit replaced: same name, no longer the hub's.
    t_object *owner = static_cast<t_object *>(object_alloc(map_fixture::dial_class()));
    ASSERT_NE(nullptr, owner);
    t_param_object *old = param_object_new(owner);
    ASSERT_NE(nullptr, old);
    old->parameter_longname = gensym("gain");
    old->parameter_bogus = 3;
    t_param_object *successor = record_of(box);
    // The handover depends on this: under the shared name the hub must find the successor and not
    // the record that is going.
    ASSERT_EQ(&successor->ob, param_hub_findparameter(p, gensym("gain")));
    store_notify(store, "free", &old->ob);
    ASSERT_NE(nullptr, find("gain"));
    // The store hears the successor: its bogus change takes the mapping away.
    successor->parameter_bogus = 2;
    object_attr_touch(successor, gensym("parameter_bogus"));
    EXPECT_EQ(nullptr, find("gain"));
    // Both records get their normal state back before anything is freed, and the record goes
    // before the object that owns it.
    successor->parameter_bogus = 0;
    old->parameter_bogus = 0;
    object_free(old);
    object_free(owner);
    // A replaced record that goes while the hub holds only that very record takes its mappings
    // along.
    t_object *lone = dial("lone");
    ASSERT_NE(nullptr, lone);
    ASSERT_EQ(0, add(mapping(p, "8.ctrl.0.chan.midi", "lone", 0, 1)));
    t_param_object *r = record_of(lone);
    r->parameter_bogus = 3;
    // Here the hub's lookup for "lone" gives the sender itself, so there is no successor and the
    // mapping goes even though the state is 3.
    store_notify(store, "free", &r->ob);
    EXPECT_EQ(nullptr, find("lone"));
    r->parameter_bogus = 0;
}

// The top patcher going ("getfreed") only detaches the store: the mappings stay, and the
// sender is no longer heard.
TEST_F(StoreTest, GetFreedOnlyDetaches)
{
    t_object *box = dial("gain");
    ASSERT_NE(nullptr, box);
    ASSERT_EQ(0, add(mapping(p, "7.ctrl.0.chan.midi", "gain", 0, 1)));
    t_param_object *r = record_of(box);
    store_notify(store, "getfreed", &r->ob);
    EXPECT_NE(nullptr, find("gain"));
    // A state of 2 removes the mappings when the store is listening, so their survival shows that
    // the sender was detached.
    r->parameter_bogus = 2;
    object_attr_touch(r, gensym("parameter_bogus"));
    EXPECT_NE(nullptr, find("gain"));  // not heard any more
    r->parameter_bogus = 0;
}

TEST_F(StoreTest, RemovingAListTakesOnlyItsRecordsInOneUndoStep)
{
    for (const char *n : {"a", "b", "c"}) {
        ASSERT_NE(nullptr, dial(n));
        ASSERT_EQ(0, add(mapping(p, "7.ctrl.0.chan.midi", n, 0, 1)));
    }
    advance(1000);
    const t_atom_long steps = undos();
    t_linklist *list = linklist_new();
    // The flag makes the list hold references only. Without it, freeing the list would also free
    // its elements, which are records of the store here and a local variable further down.
    linklist_flags(list, ZOL_OBJ_FLAG_REF);
    linklist_append(list, find("a"));
    linklist_append(list, find("c"));
    ASSERT_EQ(ZOL_ERR_NONE, parameter_map_removemappings(p, list));
    object_free(list);
    EXPECT_EQ(nullptr, find("a"));
    EXPECT_NE(nullptr, find("b"));
    EXPECT_EQ(nullptr, find("c"));
    EXPECT_EQ(steps + 1, undos());
    ask("undo");
    EXPECT_NE(nullptr, find("a"));
    EXPECT_NE(nullptr, find("c"));
    EXPECT_EQ(3, parameter_map_countmappings(p, gensym("midi")));
    // A list of records of an unregistered type removes nothing and files nothing.
    t_parameter_mapping stray = mapping(p, "x", "b", 0, 1, "light");
    list = linklist_new();
    linklist_flags(list, ZOL_OBJ_FLAG_REF);
    linklist_append(list, &stray);
    advance(1000);
    const t_atom_long now = undos();
    EXPECT_EQ(ZOL_ERR_GENERIC, parameter_map_removemappings(p, list));
    object_free(list);
    EXPECT_EQ(now, undos());
    EXPECT_EQ(3, parameter_map_countmappings(p, gensym("midi")));
}

TEST_F(StoreTest, SwitchingAMappingOffRefusesAParameterTheHubDoesNotKnow)
{
    ASSERT_NE(nullptr, dial("gain"));
    ASSERT_EQ(0, add(mapping(p, "7.ctrl.0.chan.midi", "gain", 0, 1)));
    // This record is a local that was never added, and its parameter does not exist. The refusal
    // must come before the field is written, so active stays 1.
    t_parameter_mapping stray = mapping(p, "7.ctrl.0.chan.midi", "nobody", 0, 1);
    EXPECT_EQ(ZOL_ERR_GENERIC, parameter_map_setactive(p, &stray, 0));
    EXPECT_EQ(1, stray.active);
    EXPECT_EQ(ZOL_ERR_NONE, parameter_map_setactive(p, find("gain"), 0));
    EXPECT_EQ(0, find("gain")->active);
    // Any value other than 0 is stored as 1, so 5 does not end up in the record.
    EXPECT_EQ(ZOL_ERR_NONE, parameter_map_setactive(p, find("gain"), 5));
    EXPECT_EQ(1, find("gain")->active);
}

// A window stand-in and a client of the store, noting what they are told.
struct Heard {
    // The object header has to be the first member, as the object system treats a pointer to the
    // struct as a pointer to it.
    t_object ob;
    // A pointer to the test's own vector and not a vector member: the class is registered by size
    // alone, with no constructor to build one. The test must set it before the first message
    // arrives.
    std::vector<std::string> *notes;
    t_atom_long rows;
};

void *heard_clear(Heard *x) noexcept
{
    x->notes->push_back("clear");
    return nullptr;
}

void *heard_rows(Heard *x, t_linklist *rows) noexcept
{
    x->notes->push_back("addsomerows");
    // A missing list is noted as -1, which keeps it apart from an empty one with 0 rows.
    x->rows = rows ? linklist_getsize(rows) : -1;
    return nullptr;
}

void *heard_notify(Heard *x, t_symbol *, t_symbol *message, t_object *, void *data) noexcept
{
    std::string note = message->s_name;
    // Only for this message is the data read as a symbol, and its name is added to the note. For
    // other messages the data is left alone, as its type depends on the message.
    if (message == gensym("updatefilter"))
        note += std::string(" ") + (data ? static_cast<t_symbol *>(data)->s_name : "");
    x->notes->push_back(note);
    return nullptr;
}

t_class *heard_class()
{
    // The static makes and registers the class on the first call; later calls give back the same
    // one, so the name is never registered twice.
    static t_class *c = [] {
        t_class *made = class_new("zpmapheard", nullptr, nullptr, sizeof(Heard), nullptr, 0, 0);
        class_addmethod(made, as_method(heard_clear), "clear", 0);
        class_addmethod(made, as_method(heard_rows), "addsomerows", ZOL_ARG_CANT, 0);
        class_addmethod(made, as_method(heard_notify), "notify", ZOL_ARG_CANT, 0);
        class_register(gensym("nobox"), made);
        return made;
    }();
    return c;
}

TEST_F(StoreTest, TheWindowGetsEveryRecordAndClientsHearUpdatesAndTheLearnFilter)
{
    std::vector<std::string> notes;
    auto *h = static_cast<Heard *>(object_alloc(heard_class()));
    ASSERT_NE(nullptr, h);
    h->notes = &notes;
    h->rows = 0;
    ASSERT_NE(nullptr, dial("a"));
    ASSERT_NE(nullptr, dial("b"));
    ASSERT_EQ(0, add(mapping(p, "7.ctrl.0.chan.midi", "a", 0, 1)));
    ASSERT_EQ(0, add(mapping(p, "97.code.key", "b", 0, 1, "key")));
    object_method(store, gensym("updatewindow"), h);
    EXPECT_EQ((std::vector<std::string>{"clear", "addsomerows"}), notes);
    // The two mappings have different source types and still arrive in one call, after the old
    // rows were cleared.
    EXPECT_EQ(2, h->rows);
    // The two adds queued updates of their own. They are run off before the client attaches, so
    // that the notes below hold only what the next add causes.
    queue_fixture::drain();
    notes.clear();
    ASSERT_EQ(ZOL_ERR_NONE, object_attach_byptr_register(h, store, gensym("nobox")));
    ASSERT_EQ(0, add(mapping(p, "8.ctrl.0.chan.midi", "a", 0, 1)));
    EXPECT_TRUE(notes.empty());  // the update element runs later, on the main thread
    queue_fixture::drain();
    EXPECT_EQ((std::vector<std::string>{"updatewindow"}), notes);
    notes.clear();
    ASSERT_EQ(ZOL_ERR_NONE, parameter_map_learn(p, gensym("key"), 1));
    ASSERT_EQ(ZOL_ERR_NONE, parameter_map_learn(p, gensym(""), 0));
    // Switching learning on tells clients the type to filter by; switching it off adds no second
    // note.
    EXPECT_EQ((std::vector<std::string>{"updatefilter key"}), notes);
    // The client leaves the store before it is freed, so that the store does not keep notifying a
    // dead object.
    object_detach_byptr(h, store);
    object_free(h);
}

TEST_F(StoreTest, OperationsOnAnUnregisteredTypeAreRefused)
{
    ASSERT_NE(nullptr, dial("gain"));
    EXPECT_EQ(ZOL_ERR_GENERIC, add(mapping(p, "x", "gain", 0, 1, "light")));
    EXPECT_EQ(ZOL_ERR_GENERIC, parameter_map_removemapping(p, gensym("light"), gensym("gain")));
    t_atom raw;
    atom_setlong(&raw, 1);
    // Dispatching a value for an unregistered type gives 2, a code of its own beside the general
    // error that add and remove return.
    EXPECT_EQ(2, parameter_map_dispatch(gensym("light"), gensym("x"), nullptr, &raw, 1));
    // None of the refused calls may leave an undo step behind.
    EXPECT_EQ(0, undos());
}

}  // namespace parameter_map_store_test
}  // namespace
