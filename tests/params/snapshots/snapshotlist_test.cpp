// SPDX-License-Identifier: GPL-3.0-or-later
/* The snapshot list of an object: capturing the owner into new and existing entries (and into
   a file), restoring and applying snapshots, removing entries and what stays current, proposed
   names, the list in the owner's document, pruning entries that name one file, and the setup
   every patcher gets. */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "kernel/object/objects/liveobject.h"
#include "kernel/sched/queue_internal.h"
#include "params/snapshots/snapshot_owner.h"
#include "support/clock_fixture.h"
#include "support/console_capture.h"
#include "support/dialog_standin.h"
#include "support/owned_object.h"
#include "support/patcher_new.h"
#include "support/temp_folder.h"
#include "zol_eventcontext.h"
#include "zol_atomarray.h"
#include "zol_binbuf.h"
#include "zol_path.h"
#include "zol_sysmem.h"

namespace {
namespace snapshotlist_test {

using snapshot_owner::Owner;
using owned_object::Owned;

t_atom number(t_atom_long v)
{
    t_atom a;
    atom_setlong(&a, v);
    return a;
}

t_atom fraction(double v)
{
    t_atom a;
    atom_setfloat(&a, v);
    return a;
}

t_atom word(const std::string &s)
{
    t_atom a;
    atom_setsym(&a, gensym(s.c_str()));
    return a;
}

// Each test gets a new owner and list. Messages go to list, while x shows the same list's fields,
// so a test can check or set what no message reaches.
class SnapshotList : public testing::Test {
protected:
    void SetUp() override
    {
        owner.reset(snapshot_owner::owner_new());
        ASSERT_NE(nullptr, owner->list);
        list = owner->list;
        x = snapshot_owner::record_of(owner.get());
    }
    // Sends a message with one integer and returns an integer, both carried in pointer-sized
    // values. A message answering with a symbol can be asked this way too, if the caller casts the
    // result back.
    t_atom_long ask(const char *message, t_ptr_int arg = 0)
    {
        return reinterpret_cast<t_ptr_int>(object_method(list, gensym(message), reinterpret_cast<void *>(arg)));
    }
    // A missing name becomes "<null>", so that a comparison fails readably and no null pointer
    // goes into the string.
    std::string name(t_ptr_int i)
    {
        auto *s = static_cast<t_symbol *>(object_method(list, gensym("getsnapshotname"), reinterpret_cast<void *>(i)));
        return s ? s->s_name : "<null>";
    }
    void send(const char *message, std::vector<t_atom> atoms)
    {
        object_method_typed(list, gensym(message), static_cast<int32_t>(atoms.size()), atoms.data(), nullptr);
    }
    // Asks by message for both the count and the names, and so tests the list's public answers;
    // values() below looks into the entries directly.
    std::vector<std::string> names()
    {
        std::vector<std::string> all;
        for (t_atom_long i = 0; i < ask("getnumsnapshots"); ++i) all.push_back(name(i));
        return all;
    }
    // The captured values of the entries, in order.
    std::vector<double> values()
    {
        // An entry without a captured value yields -1. It keeps its place in the result, so the
        // positions still match those of names().
        std::vector<double> all;
        for (t_atom_long i = 0; i < snapshotlist_count(x); ++i) {
            t_object *payload = nullptr;
            double v = -1;
            if (dictionary_getdictionary(snapshotlist_at(x, i), gensym("snapshot"), &payload) == ZOL_ERR_NONE)
                dictionary_getfloat(reinterpret_cast<t_dictionary *>(payload), gensym("value"), &v);
            all.push_back(v);
        }
        return all;
    }
    // Captures value v with message and arguments.
    void take(double v, const char *message, std::vector<t_atom> atoms)
    {
        // The owner's value must be set before the message goes out, because the capture reads it
        // then. It stays at v afterwards.
        owner->value = v;
        send(message, std::move(atoms));
    }

    Owned<Owner> owner;
    t_object *list = nullptr;
    t_snapshotlist *x = nullptr;
};

TEST_F(SnapshotList, CapturesGoIntoTheCurrentEntryOrANewOne)
{
    // The cases run on one list and build on each other, so their order matters. Each captures the
    // next whole number, which makes after show which capture sits where. Case 4 puts 4 at place 0
    // and pushes 2, 3 back to give 4, 2, 3; case 5 writes 5 over the 3 at index 2 and leaves the
    // current entry at 0.
    struct Case {
        const char *name;
        const char *message;
        std::vector<t_atom> args;
        std::vector<double> after;
        std::vector<std::string> names;
        t_atom_long current;
    };
    const Case cases[] = {
        {"snapshot on an empty list adds", "snapshot", {}, {1}, {"Snap"}, 0},
        {"snapshot replaces the current, keeping its name", "snapshot", {}, {2}, {"Snap"}, 0},
        {"addsnapshot appends a named one and makes it current", "addsnapshot", {number(9), word("b")},
         {2, 3}, {"Snap", "b"}, 1},
        {"addsnapshot at a place", "addsnapshot", {number(0), word("c")}, {4, 2, 3}, {"c", "Snap", "b"}, 0},
        {"snapshot at an index replaces it", "snapshot", {number(2)}, {4, 2, 5}, {"c", "Snap", "b"}, 0},
        {"snapshot past the end appends", "snapshot", {number(7), word("d")}, {4, 2, 5, 6},
         {"c", "Snap", "b", "d"}, 3},
        {"addsnapshot without index appends", "addsnapshot", {}, {4, 2, 5, 6, 7},
         {"c", "Snap", "b", "d", "Snap"}, 4},
    };
    double v = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The count before the capture. The check only asks that it has grown, so more than one
        // notice for a capture is allowed.
        const int heard = owner->changes;
        take(++v, c.message, c.args);
        EXPECT_EQ(c.after, values());
        EXPECT_EQ(c.names, names());
        EXPECT_EQ(c.current, ask("getcurrentsnapshot"));
        EXPECT_LT(heard, owner->changes);
        EXPECT_EQ(1, x->valid);
    }
    // An owner that cannot be captured now changes nothing.
    owner->can = 0;
    // 99 is captured nowhere else, so it would stand out in the list if either message got
    // through.
    take(99, "addsnapshot", {});
    take(99, "snapshot", {});
    EXPECT_EQ((std::vector<double>{4, 2, 5, 6, 7}), values());
}

TEST_F(SnapshotList, ACaptureToAFileIsANewEntryWrittenThere)
{
    take(1, "snapshot", {});
    const std::string folder = snapshot_folder()->s_name;
    ASSERT_FALSE(folder.empty());
    const std::string file = folder + "/taken.zolsnap";
    // A file left by an earlier run would make the check for existence below pass without anything
    // being written.
    std::filesystem::remove(file);
    take(2, "snapshot", {word(file)});
    // Never in place of the current entry: a new one where it was.
    EXPECT_EQ((std::vector<double>{2, 1}), values());
    // The new entry takes its name from the file, without the extension.
    EXPECT_EQ((std::vector<std::string>{"taken", "Snap"}), names());
    EXPECT_EQ(0, ask("getembedsnapshot", 0));
    EXPECT_EQ(1, ask("getembedsnapshot", 1));
    ASSERT_TRUE(std::filesystem::exists(file));
    t_symbol *found = nullptr;
    int16_t path = 0;
    // Answers 0 on success and fills in the file's name and path number, which the reader below
    // needs together to open it.
    EXPECT_EQ(0, reinterpret_cast<t_ptr_int>(object_method(list, gensym("getfileinfo"), reinterpret_cast<void *>(0),
                                                            &found, &path)));
    EXPECT_STREQ("taken.zolsnap", found->s_name);
    // The file holds the snapshot as the entry does, without its reference.
    t_snapshotreader *r = snapshotreader_fromfile("taken.zolsnap", path);
    ASSERT_NE(nullptr, r);
    EXPECT_STREQ("taken", snapshotreader_getname(r)->s_name);
    object_free(r);
    std::filesystem::remove(file);
}

TEST_F(SnapshotList, RemovingKeepsTheCurrentEntryCurrent)
{
    // then is the index expected to be current afterwards. Since the entries shift, keeping an
    // entry current can mean a smaller index: with c current at 2, removing a leaves c at 1.
    struct Case {
        const char *name;
        t_atom_long current;
        std::vector<t_atom> args;
        std::vector<std::string> after;
        t_atom_long then;
    };
    // Removing the current entry itself makes entry 0 current. A second integer names the new
    // current entry, counted after the removal: 9 is bounded to 2, the last of the three left. An
    // index that is a float is refused, even 0.0, which would otherwise have removed a.
    const Case cases[] = {
        {"before the current", 2, {number(0)}, {"b", "c", "d"}, 1},
        {"after the current", 1, {number(3)}, {"a", "b", "c"}, 1},
        {"the current itself", 2, {number(2)}, {"a", "b", "d"}, 0},
        {"a second integer 0 sets nothing", 3, {number(0), number(0)}, {"b", "c", "d"}, 2},
        {"a second integer sets the current", 3, {number(0), number(1)}, {"b", "c", "d"}, 1},
        {"bounded by the last", 0, {number(0), number(9)}, {"b", "c", "d"}, 2},
        {"out of range", 1, {number(4)}, {"a", "b", "c", "d"}, 1},
        {"negative", 1, {number(-1)}, {"a", "b", "c", "d"}, 1},
        {"not a number", 1, {fraction(std::nan(""))}, {"a", "b", "c", "d"}, 1},
        {"a float", 1, {fraction(0.0)}, {"a", "b", "c", "d"}, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Empties the list by the internal call and not by message, so the setup does not lean on
        // the message under test. Index 9 below lies past the end, so the four entries are
        // appended in order.
        for (t_atom_long n = snapshotlist_count(x); n > 0; --n) snapshotlist_removeentry(x, 0);
        for (const char *n : {"a", "b", "c", "d"}) send("addsnapshot", {number(9), word(n)});
        // Adding made d current, so each case sets its own starting point afterwards.
        x->current = c.current;
        send("deletesnapshot", c.args);
        EXPECT_EQ(c.after, names());
        EXPECT_EQ(c.then, ask("getcurrentsnapshot"));
    }
    // The last entry gone, none is current and there is nothing to restore.
    while (snapshotlist_count(x) > 0) send("deletesnapshot", {number(0)});
    // -1 stands for no current entry, and restoring is then no longer on offer.
    EXPECT_EQ(-1, ask("getcurrentsnapshot"));
    EXPECT_EQ(0, ask("restoreenabled"));
}

TEST_F(SnapshotList, RestoringPutsTheOwnerBackAndMakesTheEntryCurrent)
{
    take(1, "addsnapshot", {});
    take(2, "addsnapshot", {});
    // 7 is in neither entry, so the 1 found below can only come from the restore.
    owner->value = 7;
    snapshotlist_devalidate_snapshot(list);
    EXPECT_EQ(0, x->valid);
    EXPECT_EQ(1, ask("restoreenabled"));
    send("restore", {number(0)});
    EXPECT_EQ(1.0, owner->value);
    EXPECT_EQ(0, ask("getcurrentsnapshot"));
    EXPECT_EQ(1, x->valid);
    // Without an index the current entry is restored again. It is entry 0 by now, hence the second
    // 1 in applied.
    send("restore", {});
    EXPECT_EQ((std::vector<double>{1, 1}), *owner->applied);
    // Out of range, or of a kind the owner does not take: nothing is restored.
    send("restore", {number(5)});
    // The third entry is captured under a kind the list does not take, so it sits in the list but
    // cannot be restored. applied still holds just the two restores from before.
    owner->type = gensym("other");
    take(3, "addsnapshot", {});
    send("restore", {number(2)});
    EXPECT_EQ((std::vector<double>{1, 1}), *owner->applied);
}

TEST_F(SnapshotList, ARestoreDuringItsOwnRestoreIsCancelled)
{
    take(1, "addsnapshot", {});
    take(2, "addsnapshot", {});
    // Makes the owner ask for a restore while it is being restored. The inner one must be turned
    // away with a message, while the outer one still completes.
    owner->reenter = 1;
    ConsoleCapture console;
    send("restore", {number(0)});
    EXPECT_EQ(1u, console.count("recursive snapshot restore - cancelled")) << console.joined();
    // One value means the snapshot was applied once: the inner restore reached the owner no second
    // time.
    EXPECT_EQ((std::vector<double>{1}), *owner->applied);
    EXPECT_EQ(0, ask("getcurrentsnapshot"));
    owner->reenter = 0;
    send("restore", {number(1)});  // the list is free again
    EXPECT_EQ((std::vector<double>{1, 2}), *owner->applied);
}

// A snapshot dictionary of kind type with value v.
t_dictionary *made_snapshot(const char *type, double v, const char *origin = "elsewhere")
{
    // The given name, origin and kind end up in the finished dictionary; a test picks the kind to
    // have the snapshot accepted or refused.
    t_snapshotwriter *w = snapshotwriter_new(gensym("given"), gensym(origin), type, "Undefined", 1);
    t_dictionary *payload = dictionary_new();
    dictionary_appendfloat(payload, gensym("value"), v);
    snapshotwriter_addpayload(w, payload);
    // The payload can go once it has been added, and the writer once the dictionary has been taken
    // out. The caller owns the result and frees it.
    object_free(payload);
    t_dictionary *d = nullptr;
    snapshotwriter_getdictionary(w, &d);
    object_free(w);
    return d;
}

// Both snapshots are answered with a notice and with valid at 1, so only applied and current tell
// them apart. The owner's kind reaches the owner and leaves -1 as current, since its state then
// comes from no entry of the list.
TEST_F(SnapshotList, ApplyingTakesSnapshotsOfTheOwnersKindOnly)
{
    take(1, "addsnapshot", {});
    struct Case {
        const char *name;
        const char *type;
        std::vector<double> applied;
        t_atom_long current;
    };
    const Case cases[] = {{"a foreign kind", "other", {}, 0}, {"the owner's kind", "thing", {5}, -1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        owner->applied->clear();
        // Clears valid first, so that the 1 expected below is the work of applysnapshot and not a
        // leftover of the capture.
        snapshotlist_devalidate_snapshot(list);
        const int heard = owner->changes;
        t_dictionary *d = made_snapshot(c.type, 5);
        object_method(list, gensym("applysnapshot"), d);
        object_free(d);
        EXPECT_EQ(c.applied, *owner->applied);
        EXPECT_EQ(c.current, x->current);
        EXPECT_EQ(1, x->valid);
        EXPECT_LT(heard, owner->changes);
    }
    object_method(list, gensym("applysnapshot"), nullptr);  // nothing
    EXPECT_EQ(1u, snapshotlist_count(x));
}

TEST_F(SnapshotList, ItsFilesAreSnapshotFiles)
{
    int32_t count = 0;
    t_fourcc *types = nullptr;
    char allocated = 0;
    // The list fills in all three. allocated at 1 tells the caller that the array is his to free.
    object_method(list, gensym("filetype"), &count, &types, &allocated);
    ASSERT_EQ(1, count);
    EXPECT_EQ(ZOL_SNAPSHOT_FILETYPE, types[0]);
    EXPECT_EQ(1, allocated);
    sysmem_freeptr(types);
}

TEST_F(SnapshotList, ProposedNamesCountOnInBrackets)
{
    // index names the entry whose name is counted on from; -1 starts from "Snap" instead.
    struct Case {
        std::vector<std::string> present;
        t_ptr_int index;
        std::string proposed;
    };
    // A number in the brackets is raised until the name is free: from "Snap[3]", with "Snap[4]"
    // taken, comes "Snap[5]". Brackets not wholly filled by digits, as in "Mix[2a]", belong to the
    // name, and "[1]" is added behind them. An index past the entries gives the empty symbol, not
    // null, so it can be read below.
    const Case cases[] = {
        {{}, -1, "Snap"},
        {{"Snap", "Snap[1]"}, -1, "Snap[2]"},
        {{"Snap[3]"}, 0, "Snap[4]"},
        {{"Snap[3]", "Snap[4]"}, 0, "Snap[5]"},
        {{"Take[x]"}, 0, "Take[x][1]"},
        {{"Mix[2a]"}, 0, "Mix[2a][1]"},
        {{"a"}, 5, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.proposed);
        while (snapshotlist_count(x) > 0) snapshotlist_removeentry(x, 0);
        for (const std::string &n : c.present) send("addsnapshot", {number(99), word(n)});
        // The answer is a symbol, which ask hands back as an integer; the cast restores the
        // pointer.
        auto *s = reinterpret_cast<t_symbol *>(ask("proposename", c.index));
        EXPECT_EQ(c.proposed, s->s_name);
    }
}

// The caller owns the dictionary and must free it. Tests feeding more complex text check for null
// first.
t_dictionary *document(const char *json)
{
    return dictionary_fromjsontext(json);
}

// Serializes a dictionary so that two can be compared as text or one put into a larger document.
// The handle's text is copied before the handle is freed. A null dictionary gives "".
std::string text(t_dictionary *d)
{
    t_handle out = nullptr;
    if (!d) return "";
    object_method(d, gensym("serializeblob"), &out);
    if (!out) return "";
    std::string s = *out;
    sysmem_freehandle(out);
    return s;
}

TEST_F(SnapshotList, TheListGoesIntoTheDocumentAndComesBack)
{
    take(1, "addsnapshot", {number(9), word("a")});
    take(2, "addsnapshot", {number(9), word("b")});
    // Adding b made entry 1 current. Restoring entry 0 makes the saved index differ from what
    // appending alone would give.
    send("restore", {number(0)});
    t_dictionary *saved = dictionary_new();
    object_method(list, gensym("appendtodictionary"), saved);
    t_object *snapshot = nullptr;
    ASSERT_EQ(ZOL_ERR_NONE, dictionary_getdictionary(saved, gensym("snapshot"), &snapshot));
    auto *s = reinterpret_cast<t_dictionary *>(snapshot);
    EXPECT_STREQ("list", snapshot_gettype(s)->s_name);
    EXPECT_STREQ("snapshotlist", snapshot_getname(s)->s_name);

    Owned<Owner> other{snapshot_owner::owner_new()};
    // Loaded before the saved document is changed below, so this list sees the index as it was
    // written.
    object_method(other->list, gensym("restorefromdictionary"), saved);
    // A saved current index past the entries names none of them: the first is current.
    t_object *inner = nullptr;
    // inner is part of saved and not a copy, so changing it changes the document the third list
    // loads. The old index is deleted first, which leaves one entry under that key.
    ASSERT_EQ(ZOL_ERR_NONE, dictionary_getdictionary(s, gensym("snapshotlist"), &inner));
    dictionary_deleteentry(reinterpret_cast<t_dictionary *>(inner), gensym("current_snapshot"));
    dictionary_appendlong(reinterpret_cast<t_dictionary *>(inner), gensym("current_snapshot"), 99);
    Owned<Owner> third{snapshot_owner::owner_new()};
    object_method(third->list, gensym("restorefromdictionary"), saved);
    EXPECT_EQ(0, snapshot_owner::record_of(third.get())->current);
    // The lists outlive the document: the names and entries of the other list are read below,
    // after it has been freed.
    object_free(saved);
    t_snapshotlist *y = snapshot_owner::record_of(other.get());
    ASSERT_EQ(2, snapshotlist_count(y));
    EXPECT_STREQ("b", snapshot_getname(snapshotlist_at(y, 1))->s_name);
    EXPECT_EQ(0, y->current);
    // Fails only if an entry carries both spellings of the key; one of them alone is allowed.
    EXPECT_FALSE(dictionary_hasentry(snapshotlist_at(y, 0), gensym("id")) &&
                 dictionary_hasentry(snapshotlist_at(y, 0), gensym("ID")));
}

TEST_F(SnapshotList, DocumentsTheListCannotTakeAreKeptAsTheyCame)
{
    // entries is how many the list took, kept whether the "snapshot" part must be written out
    // again. A document can be refused, with 0 entries, and still have to come back unchanged.
    struct Case {
        const char *name;
        std::string document;
        t_atom_long entries;
        std::string autosave;
        bool kept;
    };
    t_dictionary *foreign = made_snapshot("other", 1);
    // A well-formed list snapshot whose one entry is of kind "other". The list takes none of it,
    // not even as an empty list: the whole part is kept as it came.
    const std::string list_of_foreign =
        R"({"autosave":1,"snapshot":{"filetype":"Q58Snapshot","version":2,"name":"snapshotlist","type":"list",
            "snapshotlist":{"current_snapshot":0,"entries":[)" + text(foreign) + "]}}}";
    object_free(foreign);
    // autosave is read apart from the snapshot, so it counts even when the snapshot is refused.
    // When it is missing, this owner's default of 0 is written.
    const Case cases[] = {
        {"autosave missing: the owner's default", R"({"snapshot":{"name":"x"}})", 0, "0", true},
        {"an entry of a foreign kind", list_of_foreign, 0, "1", true},
        {"not a snapshot at all", R"({"autosave":0,"snapshot":{"entries":[1,2]}})", 0, "0", true},
        {"no snapshot", R"({"autosave":1})", 0, "1", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Owned<Owner> o{snapshot_owner::owner_new()};
        t_dictionary *d = document(c.document.c_str());
        ASSERT_NE(nullptr, d);
        object_method(o->list, gensym("restorefromdictionary"), d);
        EXPECT_EQ(c.entries, snapshotlist_count(snapshot_owner::record_of(o.get())));
        t_dictionary *out = dictionary_new();
        object_method(o->list, gensym("appendtodictionary"), out);
        // -1 is what remains if no autosave was written, and it matches none of the cases.
        t_atom_long autosave = -1;
        dictionary_getlong(out, gensym("autosave"), &autosave);
        EXPECT_EQ(c.autosave, std::to_string(autosave));
        EXPECT_EQ(c.kept, dictionary_hasentry(out, gensym("snapshot")) != 0);
        if (c.kept) {
            // Both are parts of d and out, so they are not freed here, and d has to live until the
            // texts have been compared.
            t_object *in = nullptr, *back = nullptr;
            dictionary_getdictionary(d, gensym("snapshot"), &in);
            dictionary_getdictionary(out, gensym("snapshot"), &back);
            EXPECT_EQ(text(reinterpret_cast<t_dictionary *>(in)), text(reinterpret_cast<t_dictionary *>(back)));
        }
        object_free(out);
        object_free(d);
    }
}

TEST_F(SnapshotList, AnEmptyListWritesOnlyItsAutosave)
{
    // Never given any state, it still writes its autosave.
    {
        Owned<Owner> fresh{snapshot_owner::owner_new()};
        t_dictionary *out = dictionary_new();
        object_method(fresh->list, gensym("appendtodictionary"), out);
        // A count of 1 shows there is no empty "snapshot" part beside the autosave.
        EXPECT_EQ(1, dictionary_getentrycount(out));
        // Starts at a value other than the expected 0, so the check cannot pass on an untouched
        // variable. The second half below does the same the other way round, starting at 0 and
        // expecting 1.
        t_atom_long autosave = -1;
        EXPECT_EQ(ZOL_ERR_NONE, dictionary_getlong(out, gensym("autosave"), &autosave));
        EXPECT_EQ(0, autosave);
        object_free(out);
    }
    t_dictionary *d = document(R"({"autosave":1})");
    object_method(list, gensym("restorefromdictionary"), d);
    object_free(d);
    t_dictionary *out = dictionary_new();
    object_method(list, gensym("appendtodictionary"), out);
    EXPECT_EQ(1, dictionary_getentrycount(out));
    t_atom_long autosave = 0;
    EXPECT_EQ(ZOL_ERR_NONE, dictionary_getlong(out, gensym("autosave"), &autosave));
    EXPECT_EQ(1, autosave);
    object_free(out);
}

// A document holding one snapshot of the owner's kind gives the list that entry, current.
TEST_F(SnapshotList, ADocumentsSingleSnapshotBecomesAnEntry)
{
    struct Case {
        const char *name;
        const char *type;
        t_atom_long entries;
        t_atom_long current;
    } const cases[] = {{"the owner's kind", "thing", 1, 0}, {"a foreign kind", "other", 0, -1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        t_dictionary *one = made_snapshot(c.type, 5);
        // Puts the snapshot itself where a document otherwise holds a list, with no list around
        // it.
        const std::string json = R"({"autosave":0,"snapshot":)" + text(one) + "}";
        object_free(one);
        Owned<Owner> o{snapshot_owner::owner_new()};
        t_dictionary *d = document(json.c_str());
        object_method(o->list, gensym("restorefromdictionary"), d);
        object_free(d);
        t_snapshotlist *y = snapshot_owner::record_of(o.get());
        EXPECT_EQ(c.entries, snapshotlist_count(y));
        EXPECT_EQ(c.current, y->current);
        // A refused snapshot leaves no entry to look at or restore.
        if (c.entries == 0) continue;
        EXPECT_STREQ("given", snapshot_getname(snapshotlist_at(y, 0))->s_name);
        // Restoring shows that the entry kept its payload and not only its name: the 5 reaches the
        // owner.
        EXPECT_TRUE(snapshotlist_initial_restore(o->list));
        EXPECT_EQ(5.0, o->value);
    }
}

// "embedsnapshot" of a document goes to the owner's attribute of that name, when it has one.
TEST_F(SnapshotList, ADocumentsEmbedSettingGoesToTheOwner)
{
    struct Case {
        const char *json;
        t_atom_long embed;
        t_atom_long autosave;
    } const cases[] = {
        {R"({"embedsnapshot":1,"autosave":1})", 1, 1},
        {R"({"embedsnapshot":0})", 0, 0},
        {R"({"autosave":1})", 7, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.json);
        Owned<Owner> o{snapshot_owner::owner_new()};
        // 7 marks the attribute as untouched. The case without "embedsnapshot" must leave it
        // there, while the others overwrite it with 1 or 0.
        o->embed = 7;
        t_dictionary *d = document(c.json);
        object_method(o->list, gensym("restorefromdictionary"), d);
        object_free(d);
        EXPECT_EQ(c.embed, o->embed);
        EXPECT_EQ(c.autosave, snapshot_owner::record_of(o.get())->autosave);
    }
    // A patcher has no such attribute: the setting does no harm.
    t_object *patcher = patcher_new_empty();
    ASSERT_NE(nullptr, patcher);
    t_dictionary *d = document(R"({"embedsnapshot":1,"autosave":1})");
    EXPECT_EQ(nullptr, object_method(snapshotlist_get(patcher, 1), gensym("restorefromdictionary"), d));
    object_free(d);
    object_free(patcher);
}

// Saving with autosave on (inside a save, event kind 13) captures the owner first: an empty
// list gets its first entry, a list with a current entry has it replaced.
TEST_F(SnapshotList, SavingWithAutosaveCapturesTheOwnerFirst)
{
    // Writes the list out, inside a save context or without one, and tells whether a "snapshot"
    // part was written. The context is ended before the result is looked at, so it does not reach
    // into later calls.
    auto save = [&](bool saving) {
        t_eventcontext *context = saving ? eventcontext_new(13, 0, 0, nullptr) : nullptr;
        if (context) eventcontext_set(context);
        t_dictionary *out = dictionary_new();
        object_method(list, gensym("appendtodictionary"), out);
        if (context) eventcontext_end();
        const bool has = dictionary_hasentry(out, gensym("snapshot")) != 0;
        object_free(out);
        return has;
    };
    owner->value = 1;
    // Both conditions are needed: here the save is on and autosave off, further down autosave is
    // on without a save. Neither captures, and the list stays empty.
    EXPECT_FALSE(save(true));  // autosave off
    EXPECT_EQ(0, snapshotlist_count(x));
    t_dictionary *d = document(R"({"autosave":1})");
    object_method(list, gensym("restorefromdictionary"), d);
    object_free(d);
    EXPECT_FALSE(save(false));  // not saving
    EXPECT_EQ(0, snapshotlist_count(x));
    EXPECT_TRUE(save(true));
    EXPECT_EQ((std::vector<double>{1}), values());
    EXPECT_EQ(0, x->current);
    owner->value = 2;
    // The list is now 1, 3 with entry 1 current. The save at value 4 overwrites the 3 and adds
    // nothing, which gives 1, 4.
    take(3, "addsnapshot", {});  // current: 1
    owner->value = 4;
    EXPECT_TRUE(save(true));
    EXPECT_EQ((std::vector<double>{1, 4}), values());
    x->current = -1;  // none current: the first entry takes it
    owner->value = 5;
    EXPECT_TRUE(save(true));
    EXPECT_EQ((std::vector<double>{5, 4}), values());
}

// "restore" with a file imports it first: at the index given, at the entry of the same file,
// else at the end; then restores what it imported. A file that cannot be read is posted.
TEST_F(SnapshotList, RestoringFromAFileImportsItFirst)
{
    TempFolder folder;
    // Writes a snapshot of the owner's kind into the folder and returns the full path, which is
    // what "restore" is given.
    auto file_of = [&](const char *name, double v) {
        t_dictionary *d = made_snapshot("thing", v);
        const std::string at = folder.at(name);
        write_file(at, text(d));
        object_free(d);
        return at;
    };
    const std::string seven = file_of("seven.zolsnap", 7), eight = file_of("eight.zolsnap", 8);
    take(1, "addsnapshot", {});
    take(2, "addsnapshot", {});
    // The cases build on each other. Starting from 1, 2, the first puts seven at index 0 for 7, 2,
    // and the second appends eight for 7, 2, 8. The last two import files that already have an
    // entry, so the list does not grow and only the current entry changes.
    struct Case {
        const char *name;
        std::vector<t_atom> args;
        std::vector<double> after;
        t_atom_long current;
        double value;
    } const cases[] = {
        {"at the index given", {number(0), word(seven)}, {7, 2}, 0, 7},
        {"a new file: at the end", {word(eight)}, {7, 2, 8}, 2, 8},
        {"the same file: at its entry", {word(seven)}, {7, 2, 8}, 0, 7},
        {"index -1: as without one", {number(-1), word(eight)}, {7, 2, 8}, 2, 8},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // 0 is in no entry and no file, so the expected value shows that the import was followed
        // by a restore.
        owner->value = 0;
        ConsoleCapture console;
        send("restore", c.args);
        EXPECT_TRUE(console.joined().empty()) << console.joined();
        EXPECT_EQ(c.after, values());
        EXPECT_EQ(c.current, x->current);
        EXPECT_EQ(c.value, owner->value);
        EXPECT_EQ(1, x->valid);
    }
    const std::string missing = folder.at("missing.zolsnap");
    owner->applied->clear();
    ConsoleCapture console;
    // Index 1 exists, yet with the file unreadable the entry is neither replaced nor restored, and
    // the current entry stays 2.
    send("restore", {number(1), word(missing)});
    EXPECT_EQ(1u, console.count("could not read snapshot: " + missing)) << console.joined();
    EXPECT_EQ((std::vector<double>{7, 2, 8}), values());
    EXPECT_EQ(2, x->current);
    EXPECT_TRUE(owner->applied->empty());
    // The failed import must clear this mark, or the next restore would be taken for a recursive
    // one and cancelled.
    EXPECT_EQ(0, x->restoring);
    send("restore", {number(1)});  // the list is free again
    EXPECT_EQ(2.0, owner->value);
}

// Applying a list snapshot loads its entries; its current entry is restored, or the momentary
// snapshot it carries, which leaves no entry current.
TEST_F(SnapshotList, ApplyingAListSnapshotLoadsItsEntries)
{
    t_dictionary *a = made_snapshot("thing", 3), *b = made_snapshot("thing", 4),
                 *m = made_snapshot("thing", 9);
    const std::string entries = "[" + text(a) + "," + text(b) + "]";
    // Left open by two braces on purpose: a case either closes it at once or first adds
    // "momentary_snapshot" inside the "snapshotlist" part.
    const std::string head =
        R"({"filetype":"Q58Snapshot","version":2,"name":"snapshotlist","type":"list","snapshotlist":{"current_snapshot":1,"entries":)" +
        entries;
    struct Case {
        const char *name;
        std::string json;
        double applied;
        t_atom_long current;
    } const cases[] = {
        {"its current entry", head + "}}", 4, 1},
        {"its momentary snapshot", head + R"(,"momentary_snapshot":)" + text(m) + "}}", 9, -1},
    };
    object_free(a);
    object_free(b);
    object_free(m);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Gives the list an entry of its own, which must be gone afterwards: the applied list
        // replaces the entries and is not added to them.
        take(1, "addsnapshot", {});
        owner->applied->clear();
        snapshotlist_devalidate_snapshot(list);
        t_dictionary *d = document(c.json.c_str());
        ASSERT_NE(nullptr, d);
        object_method(list, gensym("applysnapshot"), d);
        object_free(d);
        EXPECT_EQ((std::vector<double>{3, 4}), values());
        // A single value: the momentary 9 is applied in place of the current entry's 4, not after
        // it.
        EXPECT_EQ((std::vector<double>{c.applied}), *owner->applied);
        EXPECT_EQ(c.current, x->current);
        EXPECT_EQ(1, x->valid);
    }
}

TEST_F(SnapshotList, EntriesNamingOneFileArePrunedUnlessEmbedded)
{
    const std::string folder = snapshot_folder()->s_name;
    // Entries with a file reference of one identity; the file exists.
    t_dictionary *d = made_snapshot("thing", 1, "owner");
    // The reference names the owner as its origin, as the snapshot itself does, and the file is
    // then really written, so the entries count as naming one reachable file.
    snapshot_appendfileref(d, gensym("f"), gensym("pruned.zolsnap"), gensym(folder.c_str()), gensym("owner"), -1);
    ASSERT_EQ(ZOL_ERR_NONE, dictionary_write(d, (folder + "/pruned.zolsnap").c_str(), 0));
    struct Case {
        const char *name;
        std::vector<int> embeds;
        t_atom_long left;
    };
    // The first entry for a file stays, and later ones go unless embedded. With 1, 0, 1 the middle
    // one goes and 2 are left.
    const Case cases[] = {{"the second not embedded", {0, 0}, 1},
                          {"the second embedded", {0, 1}, 2},
                          {"three, the last embedded", {1, 0, 1}, 2}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        while (snapshotlist_count(x) > 0) snapshotlist_removeentry(x, 0);
        for (int embed : c.embeds) {
            // One dictionary serves for every entry, changed before each append. That works
            // because the list keeps the state it was given: were the entries shared, all three of
            // the last case would end up embedded and 3 would be left.
            dictionary_deleteentry(d, gensym("embed"));
            dictionary_appendlong(d, gensym("embed"), embed);
            object_method(list, gensym("appendcontainer"), d, nullptr);
        }
        snapshotlist_forceupdatefilesnapshots(x);
        EXPECT_EQ(c.left, snapshotlist_count(x));
    }
    // A file out of reach now (a disk not mounted) keeps its entry.
    while (snapshotlist_count(x) > 0) snapshotlist_removeentry(x, 0);
    // Refers to a folder that does not exist. This is a single entry, so it could go only for its
    // missing file, and it must not.
    t_dictionary *away = made_snapshot("thing", 2, "owner");
    snapshot_appendfileref(away, gensym("g"), gensym("away.zolsnap"), gensym("/nonexistent/volume"),
                           gensym("owner"), -1);
    dictionary_deleteentry(away, gensym("embed"));
    dictionary_appendlong(away, gensym("embed"), 0);
    object_method(list, gensym("appendcontainer"), away, nullptr);
    snapshotlist_forceupdatefilesnapshots(x);
    EXPECT_EQ(1, snapshotlist_count(x));
    object_free(away);
    object_free(d);
    std::filesystem::remove(folder + "/pruned.zolsnap");
}

TEST_F(SnapshotList, TheMomentarySnapshotIsKeptUntilTheOwnerChanges)
{
    owner->value = 1;
    t_dictionary *d = nullptr;
    // The caller receives a dictionary of his own and frees it after each call.
    ASSERT_EQ(ZOL_ERR_NONE, snapshotlist_momentary_snapshot(list, &d));
    auto value_in = [](t_dictionary *snapshot) {
        t_object *payload = nullptr;
        double v = -1;
        if (dictionary_getdictionary(snapshot, gensym("snapshot"), &payload) == ZOL_ERR_NONE)
            dictionary_getfloat(reinterpret_cast<t_dictionary *>(payload), gensym("value"), &v);
        return v;
    };
    EXPECT_EQ(1.0, value_in(d));
    EXPECT_EQ(1, snapshot_getembed(d));
    object_free(d);
    // Changing the owner alone does not renew the snapshot. The list goes on handing out the one
    // from value 1 until it is told by devalidate, after which the next request captures 2.
    owner->value = 2;
    ASSERT_EQ(ZOL_ERR_NONE, snapshotlist_momentary_snapshot(list, &d));
    EXPECT_EQ(1.0, value_in(d));  // the owner did not say it changed
    object_free(d);
    snapshotlist_devalidate_snapshot(list);
    int32_t ac = 0;
    t_atom *av = nullptr;
    // Gives one atom holding the snapshot. The caller has to free both the dictionary and the atom
    // memory, and only after setvalueof below has used them.
    snapshotlist_getvalueof(list, &ac, &av);
    ASSERT_EQ(1, ac);
    auto *given = static_cast<t_dictionary *>(atom_getobj(av));
    EXPECT_EQ(2.0, value_in(given));
    // Set back as a value, the snapshot is applied to the owner.
    owner->value = 5;
    snapshotlist_setvalueof(list, ac, av);
    EXPECT_EQ(2.0, owner->value);
    object_free(given);
    sysmem_freeptr(av);
    owner->can = 0;
    snapshotlist_devalidate_snapshot(list);
    EXPECT_NE(ZOL_ERR_NONE, snapshotlist_momentary_snapshot(list, &d));
    // d still held the address freed above, so null here means the failing call has set it.
    EXPECT_EQ(nullptr, d);
}

TEST_F(SnapshotList, AnInitialRestoreRestoresTheCurrentEntryWhenThereIsOne)
{
    EXPECT_FALSE(snapshotlist_will_restore(list));
    EXPECT_FALSE(snapshotlist_initial_restore(list));
    // Asking about no list at all is allowed and answers false.
    EXPECT_FALSE(snapshotlist_will_restore(nullptr));
    take(3, "addsnapshot", {});
    // Moves the owner away from the captured 3, so that the restore has something to bring back.
    owner->value = 0;
    EXPECT_TRUE(snapshotlist_will_restore(list));
    EXPECT_TRUE(snapshotlist_initial_restore(list));
    EXPECT_EQ(3.0, owner->value);
    EXPECT_EQ(0, x->filescurrent);
}

TEST_F(SnapshotList, DeletingAllTakesTheFilesAlongAndUsageNamesThem)
{
    const std::string folder = snapshot_folder()->s_name;
    const std::string file = folder + "/all.zolsnap";
    take(1, "addsnapshot", {});
    // One entry without a file and one with, so that deleting all meets both kinds.
    take(2, "addsnapshot", {word(file)});
    ASSERT_TRUE(std::filesystem::exists(file));
    t_binbuf *usage = binbuf_new();
    snapshotlist_fileusage(list, usage);
    t_handle text = sysmem_newhandle(0);
    t_ptr_size size = 0;
    binbuf_totext(usage, text, &size);
    // Built with the size reported and not up to a terminating zero, since the text is measured by
    // size.
    const std::string reported(*text, size);
    EXPECT_NE(std::string::npos, reported.find("all.zolsnap")) << reported;
    sysmem_freehandle(text);
    object_free(usage);
    snapshotlist_deleteall(list);
    EXPECT_EQ(0, snapshotlist_count(x));
    EXPECT_EQ(-1, x->current);
    // deleteall removes the file without the question that "deletesnapshot" asks in the next test.
    EXPECT_FALSE(std::filesystem::exists(file));
}

TEST_F(SnapshotList, DeletingAnEntryAsksBeforeItsFileGoes)
{
    const std::string folder = snapshot_folder()->s_name;
    const std::string file = folder + "/asked.zolsnap";
    struct Case {
        const char *name;
        int32_t answer;
        bool gone;
    } const cases[] = {{"delete the file", 1, true}, {"keep the file", 2, false}, {"closed", 3, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        take(1, "addsnapshot", {word(file)});
        ASSERT_TRUE(std::filesystem::exists(file));
        // Set up after the capture and just for this case, so asked counts the questions of this
        // one deletion.
        DialogStandIn dialogs;
        dialogs.button = c.answer;
        send("deletesnapshot", {number(0)});
        ASSERT_EQ(1u, dialogs.asked.size());
        EXPECT_EQ("Delete the snapshot file \"asked.zolsnap\" too?", dialogs.asked[0].message);
        EXPECT_EQ(0, snapshotlist_count(x));
        EXPECT_EQ(c.gone, !std::filesystem::exists(file));
        // Two of the cases leave the file behind, and the next one must show its own capture
        // writing it.
        std::filesystem::remove(file);
    }
    // An entry without a file asks nothing.
    take(1, "addsnapshot", {});
    DialogStandIn dialogs;
    send("deletesnapshot", {number(0)});
    EXPECT_TRUE(dialogs.asked.empty());
}

TEST_F(SnapshotList, EditsSentFromAnotherThreadRunOnTheMainThread)
{
    take(1, "addsnapshot", {});
    // Set before the thread starts. The captures read it later, on the main thread, so both find
    // 2.
    owner->value = 2;
    std::thread worker([&] {
        send("addsnapshot", {});
        send("snapshot", {number(0)});
        send("restore", {number(1)});
        send("deletesnapshot", {number(5)});
    });
    worker.join();
    // After the join all four messages have been sent and none has run: the list still has its one
    // entry.
    EXPECT_EQ(1, snapshotlist_count(x));
    // The loop stops once the restore has reached the owner. In order sent: 1 becomes 1, 2 by the
    // add, then 2, 2 by the capture at index 0, then entry 1 is restored and current. Index 5
    // names no entry, so the deletion changes nothing.
    for (int pass = 0; pass < 10 && owner->applied->empty(); ++pass) sched_dequeue();
    EXPECT_EQ((std::vector<double>{2, 2}), values());
    EXPECT_EQ((std::vector<double>{2}), *owner->applied);
    EXPECT_EQ(1, x->current);
}

// A source's "update" refreshes the file snapshots a second later, once however often it comes;
// its "free" lets it go. News from anyone else is ignored.
class SnapshotRefresh : public clock_fixture::ClockTest {};

TEST_F(SnapshotRefresh, AnUpdateOfTheSourceRefreshesASecondLater)
{
    Owned<Owner> o{snapshot_owner::owner_new()};
    t_snapshotlist *y = snapshot_owner::record_of(o.get());
    Owned<Owner> source{snapshot_owner::owner_new()};
    Owned<Owner> stranger{snapshot_owner::owner_new()};
    // The list is attached to both objects and hears both. That the stranger's news has no effect
    // therefore rests on the comparison with y->source, not on its never arriving.
    ASSERT_EQ(ZOL_ERR_NONE, object_attach_byptr_register(o->list, &source->ob, gensym("nobox")));
    ASSERT_EQ(ZOL_ERR_NONE, object_attach_byptr_register(o->list, &stranger->ob, gensym("nobox")));
    y->source = &source->ob;
    // Moves the clock and then serves the queue, since the refresh may pass through it. Without
    // the passes a refresh that is due could look as if it had not happened.
    auto settle = [&](double at) {
        tick(at);
        for (int pass = 0; pass < 10; ++pass) sched_dequeue();
    };
    // The refresh sets this back to 0, which makes its moment visible below.
    y->filescurrent = 1;
    object_notify(&stranger->ob, gensym("update"), nullptr);
    EXPECT_EQ(0, y->refreshpending);
    const int heard = o->changes;
    object_notify(&source->ob, gensym("update"), nullptr);
    EXPECT_EQ(1, y->refreshpending);
    settle(base + 500);
    // The first update, at base, makes the refresh due at base + 1000. This one, 500 later, must
    // not move it: nothing has happened at 999, and it is done at 1001.
    object_notify(&source->ob, gensym("update"), nullptr);  // pending: not set again
    settle(base + 999);
    EXPECT_EQ(1, y->filescurrent);
    settle(base + 1001);
    EXPECT_EQ(0, y->refreshpending);
    EXPECT_EQ(0, y->filescurrent);
    EXPECT_EQ(heard + 1, o->changes);
    // Had the second update started a wait of its own, it would have ended at base + 1500, and
    // changes would have grown once more by now.
    settle(base + 1600);  // the second update was not a new start
    EXPECT_EQ(heard + 1, o->changes);
    // Freed, the source is forgotten.
    object_notify(&source->ob, gensym("free"), nullptr);
    EXPECT_EQ(nullptr, y->source);
    // Really freed only now, after the list has let it go by the notice sent by hand above.
    source.reset();
    object_notify(&stranger->ob, gensym("free"), nullptr);
    EXPECT_EQ(nullptr, y->source);
}

// A patcher has its list from the moment it is made, in its table, the same one every asker
// gets; it goes with the patcher.
TEST(SnapshotListSetup, EveryPatcherHasItsListFromTheStart)
{
    t_object *patcher = patcher_new_empty();
    ASSERT_NE(nullptr, patcher);
    t_object *kept = nullptr;
    // The table is searched by this exact spelling, so the key here and the one the list is stored
    // under have to stay the same.
    ASSERT_EQ(ZOL_ERR_NONE, object_obex_lookup(patcher, gensym("jpatcher_snaphotlist"), &kept));
    ASSERT_NE(nullptr, kept);
    // gensym gives one pointer for each name, so the class can be compared by address.
    EXPECT_EQ(gensym("snapshotlist"), object_classname(kept));
    EXPECT_EQ(kept, snapshotlist_get(patcher, 0));
    EXPECT_EQ(kept, object_method(patcher, gensym("getsnapshotlist")));
    EXPECT_EQ(kept, object_method(patcher, gensym("snapshotlist")));
    object_free(patcher);
    // The address is stale by now. The test only hands it to the check and reads nothing through
    // it.
    EXPECT_FALSE(liveobject_check(kept));
}

TEST(SnapshotListSetup, MissingNamesMakeNoList)
{
    t_symbol *kinds[2] = {gensym("patcher"), gensym("list")};
    struct Case {
        const char *name;
        t_symbol *attrname, *classname;
        int32_t count;
        t_symbol **names;
        bool made;
    };
    // Kinds may be left out, provided the count is 0 as well. A count of 2 with a null array is
    // refused, as is a missing attribute or class name.
    const Case cases[] = {
        {"all given", gensym("snapshotlist"), gensym("jpatcher"), 2, kinds, true},
        {"no kinds", gensym("snapshotlist"), gensym("jpatcher"), 0, nullptr, true},
        {"no attribute name", nullptr, gensym("jpatcher"), 2, kinds, false},
        {"no class name", gensym("snapshotlist"), nullptr, 2, kinds, false},
        {"a count without names", gensym("snapshotlist"), gensym("jpatcher"), 2, nullptr, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        t_object *list = snapshotlist_setup(nullptr, c.attrname, c.classname, c.count, c.names, nullptr, 0);
        EXPECT_EQ(c.made, list != nullptr);
        // "patcher" and "list" are given and one kind is kept. A refused setup returns null, so
        // there is nothing to look at or free.
        if (list) {
            // "list" is never one of the owner's kinds.
            EXPECT_EQ(c.count > 0 ? 1 : 0, reinterpret_cast<t_snapshotlist *>(list)->kindcount);
            object_free(list);
        }
    }
}

}  // namespace snapshotlist_test
}  // namespace
