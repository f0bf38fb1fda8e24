// SPDX-License-Identifier: GPL-3.0-or-later
/* Snapshot files: which dictionaries a reader takes, what a writer puts in a file and in memory,
   the identity of a file, which owners a snapshot fits, and a snapshot list writing its
   snapshots to files and reading them back (one, or the whole list), with the messages a bad
   index or an unreadable file posts, the save and open dialogs answered by a stand-in, and
   the steps queued to the main thread when sent from another. */
#include <gtest/gtest.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "kernel/sched/queue_internal.h"
#include "params/fake_owner.h"
#include "params/param_hub_internal.h"
#include "params/param_object_internal.h"
#include "params/snapshots/snapshot_format_internal.h"
#include "params/snapshots/snapshotlist_internal.h"
#include "support/console_capture.h"
#include "support/filedialog_standin.h"
#include "support/owned_object.h"
#include "support/patcher_new.h"
#include "support/temp_folder.h"
#include "kernel/files/hooks/project_hooks.h"
#include "kernel/object/classes/method_cast.h"
#include "zol_atom.h"
#include "zol_atomarray.h"
#include "zol_path.h"

namespace {
namespace w12file {

// The caller owns the dictionary that comes back and frees it with object_free. Tests that go on
// to build a reader or writer from it check it for null first, so text that does not parse fails
// there and not further down.
t_dictionary *parsed(const std::string &json)
{
    return dictionary_fromjsontext(json.c_str());
}

// A snapshot of a patcher as the list keeps one, carrying a payload that names it.
t_dictionary *patcher_snapshot(const char *name, const char *type = "patcher")
{
    // The payload is released as soon as it is added and the writer before the function returns,
    // so what is handed back has to stand without both of them. The caller frees it.
    t_snapshotwriter *w = snapshotwriter_new(gensym(name), gensym("here"), type, "Undefined", 1);
    t_dictionary *payload = dictionary_new();
    dictionary_appendsym(payload, gensym("valuedictionary"), gensym(name));
    snapshotwriter_addpayload(w, payload);
    object_free(payload);
    t_dictionary *out = nullptr;
    snapshotwriter_getdictionary(w, &out);
    object_free(w);
    return out;
}

// The first row is a smallest accepted dictionary. The refused rows spoil one thing in it: another
// version, a missing key, or a value of the wrong kind, such as 2.5 for the version or an array
// for the file type. The second row shows that the text of "filetype" is not compared and that a
// minor version of 7 is no obstacle.
TEST(SnapshotFileFormat, AReaderTakesOnlyDictionariesThatKeepTheRules)
{
    struct Case {
        const char *json;
        bool taken;
    } const cases[] = {
        {R"({"filetype":"Q58Snapshot","version":2,"name":"a","type":"patcher"})", true},
        {R"({"filetype":"anything","version":2,"minorversion":7,"name":"a","type":"patcher"})", true},
        {R"({"filetype":"Q58Snapshot","version":3,"name":"a","type":"patcher"})", false},
        {R"({"version":2,"name":"a","type":"patcher"})", false},
        {R"({"filetype":"Q58Snapshot","name":"a","type":"patcher"})", false},
        {R"({"filetype":"Q58Snapshot","version":2,"type":"patcher"})", false},
        {R"({"filetype":"Q58Snapshot","version":2,"name":"a"})", false},
        {R"({"filetype":"Q58Snapshot","version":2.5,"name":"a","type":"patcher"})", false},
        {R"({"filetype":"Q58Snapshot","version":2,"name":7,"type":"patcher"})", false},
        {R"({"filetype":["Q58Snapshot"],"version":2,"name":"a","type":"patcher"})", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.json);
        t_dictionary *d = parsed(c.json);
        // Keeps text that does not parse apart from a dictionary the reader refuses. Without this
        // check a typing mistake in a refused row could pass as a refusal.
        ASSERT_NE(nullptr, d);
        t_snapshotreader *r = snapshotreader_from_dictionary(d);
        EXPECT_EQ(c.taken, r != nullptr);
        if (r) {
            EXPECT_EQ(gensym("a"), snapshotreader_getname(r));
            EXPECT_EQ(gensym(""), snapshotreader_getorigin(r));  // absent: empty
            object_free(r);
        }
        object_free(d);
    }
}

// Follows one snapshot through both of its forms. The file must hold the fixed keys in their order
// and none of the bookkeeping keys, while the dictionary taken from the same writer afterwards
// must carry a file identity. The file is then read back to show that the payload survived.
TEST(SnapshotFileFormat, AWrittenFileHoldsTheKeysInOrderAndNoFileReference)
{
    TempFolder folder;
    int16_t path = 0;
    // snapshotreader_fromfile below takes a folder as this number and not as text, so the
    // temporary folder is resolved once here.
    ASSERT_EQ(0, path_frompathname(folder.path().c_str(), &path, nullptr));
    t_snapshotwriter *w = snapshotwriter_new(gensym("Snap"), gensym("p"), "patcher", "Undefined", 1);
    ASSERT_NE(nullptr, w);
    t_dictionary *payload = parsed(R"({"valuedictionary":{"x":1}})");
    snapshotwriter_addpayload(w, payload);
    object_free(payload);
    snapshotwriter_setfile(w, gensym("Snap"), gensym(folder.path().c_str()), -1);
    ASSERT_EQ(0, snapshotwriter_writefile(w));

    const std::string text = file_contents(folder.at("Snap.zolsnap"));  // the extension added
    // The search for a key starts where the one before it was found, so a key that stands too
    // early in the file counts as missing. The quotes belong to the pattern: without them "type"
    // would also match inside "filetype" and "subtype", and "version" inside "minorversion".
    size_t at = 0;
    for (const char *key : {"\"filetype\"", "\"version\"", "\"minorversion\"", "\"name\"",
                            "\"origin\"", "\"type\"", "\"subtype\"", "\"embed\"", "\"snapshot\""}) {
        SCOPED_TRACE(key);
        const size_t found = text.find(key, at);
        ASSERT_NE(std::string::npos, found) << text;
        at = found;
    }
    EXPECT_EQ(std::string::npos, text.find("fileref"));
    EXPECT_EQ(std::string::npos, text.find("snapshot_is_zipped"));
    EXPECT_EQ(std::string::npos, text.find("snapshotlist"));

    // In memory the same snapshot names its file, and a reader of the file takes it back.
    t_dictionary *d = nullptr;
    snapshotwriter_getdictionary(w, &d);
    ASSERT_NE(nullptr, d);
    // The identity is a digest written as text: 16 bytes give 32 lower-case hexadecimal digits.
    const std::string id = snapshot_getfileid(d)->s_name;
    EXPECT_EQ(32u, id.size());
    EXPECT_EQ(std::string::npos, id.find_first_not_of("0123456789abcdef"));
    object_free(d);
    t_snapshotreader *r = snapshotreader_fromfile("Snap.zolsnap", path);
    ASSERT_NE(nullptr, r);
    EXPECT_EQ(gensym("Snap"), snapshotreader_getname(r));
    t_dictionary *back = nullptr;
    snapshotreader_getpayload(r, &back);
    ASSERT_NE(nullptr, back);
    t_atom_long x = 0;
    // Borrowed from the payload: it is read before "back" is freed and is not freed by itself.
    t_object *values = nullptr;
    dictionary_getdictionary(back, gensym("valuedictionary"), &values);
    dictionary_getlong(reinterpret_cast<t_dictionary *>(values), gensym("x"), &x);
    EXPECT_EQ(1, x);
    object_free(back);
    object_free(r);
    object_free(w);
}

// A writer needs both a type and a subtype: a null for one of them gives no writer at all, so
// callers have to check the result.
TEST(SnapshotFileFormat, WritersNeedAKindAndIdentitiesFollowTheOrigin)
{
    EXPECT_EQ(nullptr, snapshotwriter_new(gensym("a"), gensym("o"), nullptr, "Undefined", 0));
    EXPECT_EQ(nullptr, snapshotwriter_new(gensym("a"), gensym("o"), "patcher", nullptr, 0));
    // gensym gives one symbol for one text, so comparing pointers here compares the identities
    // themselves. The same four arguments must give the same symbol twice, and a change of origin,
    // or of the last argument from -1 to 0, must give another.
    t_symbol *one = snapshot_makefileid("a.zolsnap", 0, gensym("first"), -1);
    EXPECT_EQ(one, snapshot_makefileid("a.zolsnap", 0, gensym("first"), -1));
    EXPECT_NE(one, snapshot_makefileid("a.zolsnap", 0, gensym("second"), -1));
    EXPECT_NE(one, snapshot_makefileid("a.zolsnap", 0, gensym("first"), 0));
}

// A list is judged by its entries and not by its own type. Against the single type "patcher", the
// entries {patcher, patcher} fit, {patcher, jit} do not because of the second one, and a list
// without entries has nothing that could fail.
TEST(SnapshotFileFormat, AListFitsWhenEveryEntryFits)
{
    t_symbol *types[1] = {gensym("patcher")};
    struct Case {
        const char *name;
        std::vector<const char *> entries;  // each entry's type; empty: no "entries" key
        bool fits;
    } const cases[] = {
        {"no entries", {}, true},
        {"patchers", {"patcher", "patcher"}, true},
        {"one foreign", {"patcher", "jit"}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        t_snapshotwriter *w = snapshotwriter_new(gensym("l"), gensym("o"), "list", "Undefined", 1);
        t_dictionary *list = dictionary_new();
        if (!c.entries.empty()) {
            t_atomarray *entries = atomarray_new(0, nullptr);
            // The snapshots made in the loop are handed to the array and not freed by this test,
            // so the array has to own them. Without the flag they would be left behind when it
            // goes.
            atomarray_flags(entries, ZOL_ATOMARRAY_OWNS_OBJECTS);
            for (const char *type : c.entries) {
                t_atom a;
                atom_setobj(&a, patcher_snapshot("e", type));
                atomarray_appendatom(entries, &a);
            }
            // From here the array belongs to the list dictionary, which is why only the list is
            // freed below.
            dictionary_appendatomarray(list, gensym("entries"), reinterpret_cast<t_object *>(entries));
        }
        snapshotwriter_addlist(w, list);
        object_free(list);
        t_dictionary *d = nullptr;
        snapshotwriter_getdictionary(w, &d);
        t_snapshotreader *r = snapshotreader_from_dictionary(d);
        ASSERT_NE(nullptr, r);
        // The last argument says whether lists are let in. With 1 the entries decide, with 0 the
        // same reader is refused in the three cases alike.
        EXPECT_EQ(c.fits, snapshotreader_fitstype(r, 1, types, 1) != 0);
        EXPECT_FALSE(snapshotreader_fitstype(r, 1, types, 0));  // "list" is no owner's type
        object_free(r);
        object_free(d);
        object_free(w);
    }
}

// A snapshot whose payload only its file holds, that file written into folder.
t_dictionary *payload_in_file(const std::string &folder, const char *file)
{
    // Writes the file while the payload is still in the writer, then takes the dictionary and cuts
    // the payload out of it. The order matters: removing it earlier would leave the file without a
    // payload too. The caller frees the result and removes the file.
    t_snapshotwriter *w = snapshotwriter_new(gensym("f"), gensym("o"), "patcher", "Undefined", 0);
    t_dictionary *payload = parsed(R"({"valuedictionary":"from file"})");
    snapshotwriter_addpayload(w, payload);
    object_free(payload);
    snapshotwriter_setfile(w, gensym(file), gensym(folder.c_str()), -1);
    // An EXPECT, since the ASSERT macros return without a value and so cannot be used in a
    // function that returns one.
    EXPECT_EQ(0, snapshotwriter_writefile(w));
    t_dictionary *d = nullptr;
    snapshotwriter_getdictionary(w, &d);
    object_free(w);
    dictionary_deleteentry(d, gensym("snapshot"));  // only the file holds it now
    return d;
}

// References come from documents and files: they are followed only into the Snapshots folders,
// and only so far.
TEST(SnapshotFileFormat, APayloadComesFromTheSnapshotElseFromItsFileElseNowhere)
{
    TempFolder elsewhere;
    const std::string snapshots = snapshot_folder()->s_name;
    // The paths below are made by adding "/self.zolsnap" and the like to this name. With an empty
    // name they would point at the root of the disk.
    ASSERT_FALSE(snapshots.empty());
    // A file without payload that names itself.
    t_dictionary *self = patcher_snapshot("self");
    // The payload goes out and the reference goes in before the file is written, so the file on
    // disk has no payload and only a reference that leads back to itself. A reader that kept
    // following it would not come to an end.
    dictionary_deleteentry(self, gensym("snapshot"));
    snapshot_appendfileref(self, gensym("self"), gensym("self.zolsnap"), gensym(snapshots.c_str()),
                           gensym("here"), -1);
    ASSERT_EQ(ZOL_ERR_NONE, dictionary_write(self, (snapshots + "/self.zolsnap").c_str(), 0));
    // The rows write their files while the table is built, before the first case runs. The first,
    // second and last leave files in the real Snapshots folder, which the last statement of the
    // test removes.
    struct Case {
        const char *name;
        t_dictionary *d;
        // False takes the reference out before reading. The file g.zolsnap then still exists, but
        // nothing in the snapshot leads to it.
        bool fileref;
        std::string want;
        // How often the message about a file that refers to itself is posted. The reference to a
        // folder elsewhere also yields no payload, but without this message.
        size_t posted;
    } const cases[] = {
        {"by its file", payload_in_file(snapshots, "f.zolsnap"), true, "from file", 0},
        {"no file", payload_in_file(snapshots, "g.zolsnap"), false, "<none>", 0},
        {"a file outside the Snapshots folders", payload_in_file(elsewhere.path(), "f.zolsnap"), true,
         "<none>", 0},
        {"a file naming itself", self, true, "<none>", 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ConsoleCapture console;
        if (!c.fileref) dictionary_deleteentry(c.d, gensym("fileref"));
        t_snapshotreader *r = snapshotreader_from_dictionary(c.d);
        ASSERT_NE(nullptr, r);
        // Tells only of a payload carried by the snapshot itself, so it is false even in the first
        // case, where the next call finds one through the file.
        EXPECT_FALSE(snapshotreader_haspayload(r));
        t_dictionary *got = nullptr;
        snapshotreader_getpayload(r, &got);
        t_symbol *s = nullptr;
        if (got) dictionary_getsym(got, gensym("valuedictionary"), &s);
        EXPECT_EQ(c.want, s ? s->s_name : "<none>");
        EXPECT_EQ(c.posted, console.count("snapshot file self.zolsnap refers to itself: not followed"))
            << console.joined();
        if (got) object_free(got);
        object_free(r);
        object_free(c.d);
    }
    // These lie in the Snapshots folder itself and not in a temporary one, so they would stay
    // there after the run.
    for (const char *f : {"/f.zolsnap", "/g.zolsnap", "/self.zolsnap"}) std::filesystem::remove(snapshots + f);
}

// "Snap" does not exist as given and is found as Snap.zolsnap. "Old.old" has a dot, so no
// extension is tried and nothing is found, although Old.old.zolsnap is there. "Gone" fails both
// ways.
TEST(SnapshotFileFormat, ANameIsTriedAsGivenThenWithTheExtensionUnlessItHasADot)
{
    TempFolder folder;
    t_dictionary *d = patcher_snapshot("Snap");
    ASSERT_EQ(ZOL_ERR_NONE, dictionary_write(d, folder.at("Snap.zolsnap").c_str(), 0));
    ASSERT_EQ(ZOL_ERR_NONE, dictionary_write(d, folder.at("Old.old.zolsnap").c_str(), 0));
    object_free(d);
    struct Case {
        const char *name;
        bool found;
    } const cases[] = {{"Snap", true}, {"Snap.zolsnap", true}, {"Old.old", false}, {"Gone", false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        t_snapshotreader *r = snapshotreader_from_userpath(gensym(folder.at(c.name).c_str()));
        EXPECT_EQ(c.found, r != nullptr);
        if (!r) continue;
        // The reader names the file it came from.
        t_dictionary *whole = nullptr;
        snapshotreader_getdictionary(r, &whole);
        // The snapshot was written without a reference, so a full identity here can only have been
        // put in by reading it from the file.
        EXPECT_EQ(32u, std::string(snapshot_getfileid(whole)->s_name).size());
        object_free(whole);
        object_free(r);
    }
}

// A patcher's snapshot list, its entries made as the edit controller makes them.
class SnapshotFileList : public testing::Test {
protected:
    // The list comes from the patcher and is not freed by the fixture: only the patcher is.
    void SetUp() override
    {
        patcher = patcher_new_empty();
        ASSERT_NE(nullptr, patcher);
        list = snapshotlist_get(patcher, 1);
        ASSERT_NE(nullptr, list);
    }
    void TearDown() override
    {
        // gtest runs TearDown even after an ASSERT in SetUp failed, so the patcher can be null
        // here.
        if (patcher) object_free(patcher);
    }
    // Index -1 puts the snapshot at the end, so the order of the add calls is the order of the
    // list. The dictionary is freed straight after, so the list must not depend on the caller's
    // hold on it.
    void add(const char *name, const char *type = "patcher")
    {
        t_dictionary *d = patcher_snapshot(name, type);
        object_method(list, gensym("insertcontainer"), d, reinterpret_cast<void *>(-1), nullptr);
        object_free(d);
    }
    // Methods answer through a pointer-sized result, so a number comes back as the pointer itself
    // and is cast and not dereferenced. Indexes travel to the list the same way.
    t_atom_long count() { return reinterpret_cast<t_ptr_int>(object_method(list, gensym("getnumsnapshots"))); }
    t_atom_long current() { return reinterpret_cast<t_ptr_int>(object_method(list, gensym("getcurrentsnapshot"))); }
    // Each test snapshot is named after its payload; the format tests check payloads themselves.
    std::vector<std::string> payloads()
    {
        std::vector<std::string> all;
        for (t_atom_long i = 0; i < count(); ++i)
            all.push_back(static_cast<t_symbol *>(object_method(list, gensym("getsnapshotname"),
                                                                reinterpret_cast<void *>(i)))->s_name);
        return all;
    }
    // Takes the atoms by value, since the call below needs a pointer to atoms that are not const.
    // An empty vector sends the message with no arguments, which is how the tests ask for the
    // dialogs or give no position.
    void send(const char *message, std::vector<t_atom> atoms)
    {
        object_method_typed(list, gensym(message), static_cast<int32_t>(atoms.size()), atoms.data(),
                            nullptr);
    }
    static t_atom number(t_atom_long v)
    {
        t_atom a;
        atom_setlong(&a, v);
        return a;
    }
    static t_atom word(const std::string &s)
    {
        t_atom a;
        atom_setsym(&a, gensym(s.c_str()));
        return a;
    }

    // gtest calls TearDown before it destroys the fixture, so the folder is still there while the
    // patcher is freed.
    TempFolder folder;
    t_object *patcher = nullptr;
    // What the helpers above work on. A test can point it at another patcher's list for a while,
    // but has to put it back.
    t_object *list = nullptr;
};

// Export writes a file but does not tie the entry to it, and only an entry that was itself
// imported counts as coming from that file. This is why the first import of the file adds an entry
// instead of replacing "b".
TEST_F(SnapshotFileList, AnExportedSnapshotComesBackInPlaceOfItsOwnFileOrAtTheIndexGiven)
{
    for (const char *n : {"a", "b", "c"}) add(n);
    const std::string file = folder.at("b.zolsnap");
    send("exportsnapshot", {number(1), word(file)});
    ASSERT_FALSE(file_contents(file).empty());
    EXPECT_EQ((std::vector<std::string>{"a", "b", "c"}), payloads());  // the entry is unchanged

    // The cases run on one list, one after the other, so a row starts from the result of the row
    // before and their order cannot be changed. The second row is told apart by its length: four
    // entries and not five. Index 0 replaces "a", and index 9 in a list of four appends a fifth
    // entry.
    struct Case {
        const char *name;
        std::vector<t_atom> args;
        std::vector<std::string> after;
    } const cases[] = {
        {"new file: appended", {word(file)}, {"a", "b", "c", "b"}},
        {"same file: in its place", {word(file)}, {"a", "b", "c", "b"}},
        {"at an index", {number(0), word(file)}, {"b", "b", "c", "b"}},
        {"index past the end", {number(9), word(file)}, {"b", "b", "c", "b", "b"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        send("importsnapshot", c.args);
        EXPECT_EQ(c.after, payloads());
    }
}

TEST_F(SnapshotFileList, AWholeListGoesToOneFileAndComesBackWithItsCurrentSnapshot)
{
    for (const char *n : {"a", "b", "c"}) add(n);
    // Positions count from 0, so this is "c". It is not the first entry, so a list that came back
    // with a default position would be noticed.
    object_method(list, gensym("setcurrentsnapshot"), reinterpret_cast<void *>(2));
    const std::string file = folder.at("all.zolsnap");
    send("exportallsnapshots", {word(file)});
    ASSERT_FALSE(file_contents(file).empty());

    t_object *other = patcher_new_empty();
    ASSERT_NE(nullptr, other);
    t_object *second = snapshotlist_get(other, 1);
    // The vector is a temporary that lives until the end of the whole statement, so its data stays
    // valid during the call and not after it.
    object_method_typed(second, gensym("importsnapshots"), 1, std::vector<t_atom>{word(file)}.data(),
                        nullptr);
    // payloads() and current() read the fixture's list, so the new one takes its place for two
    // checks. It is swapped back before "other" is freed, since "list" would otherwise point into
    // a freed patcher.
    std::swap(list, second);
    EXPECT_EQ((std::vector<std::string>{"a", "b", "c"}), payloads());
    EXPECT_EQ(2, current());
    std::swap(list, second);
    object_free(other);

    // An empty list writes nothing.
    t_object *empty = patcher_new_empty();
    const std::string none = folder.at("none.zolsnap");
    object_method_typed(snapshotlist_get(empty, 1), gensym("exportallsnapshots"), 1,
                        std::vector<t_atom>{word(none)}.data(), nullptr);
    EXPECT_FALSE(std::filesystem::exists(none));
    object_free(empty);
}

TEST_F(SnapshotFileList, BadPositionsAndUnreadableFilesArePostedAndChangeNothing)
{
    add("a");
    // insertcontainer takes a snapshot of a foreign type, which makes it possible to export one.
    // The file that results is well formed but of type "jit", so the patcher's list must refuse to
    // import it.
    add("j", "jit");
    const std::string foreign = folder.at("foreign.zolsnap");
    send("exportsnapshot", {number(1), word(foreign)});
    folder.addFile("broken.zolsnap", "{\"filetype\":");
    // The list holds two entries, so the valid positions are 0 and 1: -1 lies below them, 2 is the
    // first one past the end, and a word is no position at all. The other rows name a file that is
    // missing, foreign or broken.
    struct Case {
        const char *message;
        std::vector<t_atom> args;
        std::string posted;
    } const cases[] = {
        {"exportsnapshot", {}, "No valid snapshot position given."},
        {"exportsnapshot", {number(-1), word(folder.at("x"))}, "No valid snapshot position given."},
        {"exportsnapshot", {number(2), word(folder.at("x"))}, "No valid snapshot position given."},
        {"exportsnapshot", {word(folder.at("x"))}, "No valid snapshot position given."},
        {"importsnapshot", {word(folder.at("missing"))}, "could not read snapshot: " + folder.at("missing")},
        {"importsnapshots", {word(foreign)}, "could not read snapshot: " + foreign},
        {"importsnapshot", {number(0), word(folder.at("broken.zolsnap"))},
         "could not read snapshot: " + folder.at("broken.zolsnap")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.posted);
        // Made anew for each case, so a message counts for the case that caused it.
        ConsoleCapture console;
        send(c.message, c.args);
        EXPECT_EQ(1u, console.count(c.posted)) << console.joined();
        EXPECT_EQ((std::vector<std::string>{"a", "j"}), payloads());
        // Export adds the extension to a name without a dot, so a file written by mistake could
        // have either name.
        EXPECT_FALSE(std::filesystem::exists(folder.at("x.zolsnap")));
        EXPECT_FALSE(std::filesystem::exists(folder.at("x")));
    }
}

TEST_F(SnapshotFileList, WithoutAFileNameTheDialogsAsk)
{
    add("take.one");
    // Answers the dialogs with "chosen", where an empty text means cancelled, and keeps what was
    // asked in "asked".
    FileDialogStandIn dialogs;
    ConsoleCapture console;
    send("exportsnapshot", {number(0)});  // cancelled: nothing written
    ASSERT_EQ(1u, dialogs.asked.size());
    // The part of the name from the dot on gives way to the extension: "take.one" is proposed as
    // "take.zolsnap".
    EXPECT_EQ("take.zolsnap", dialogs.asked[0].proposed);
    EXPECT_EQ(std::vector<std::string>{"zx@s"}, dialogs.asked[0].types);

    EXPECT_EQ("Save Snapshot...", dialogs.asked[0].title);
    // The title is this dialog's only: the next save dialog shows its own.
    char other[ZOL_PATH_MAX] = "other.txt";
    int16_t other_path = 0;
    t_fourcc other_type = 0;
    saveasdialog_extended(other, &other_path, &other_type, nullptr, 0);
    ASSERT_EQ(2u, dialogs.asked.size());
    EXPECT_EQ("", dialogs.asked[1].title);
    dialogs.asked.clear();

    // One answer serves both dialogs: export writes to this path and import then reads the same
    // file.
    dialogs.chosen = folder.at("chosen.zolsnap");
    send("exportsnapshot", {number(0)});
    ASSERT_FALSE(file_contents(dialogs.chosen).empty());
    send("importsnapshot", {});
    // The second entry is called "take.one" and not "chosen": the name comes from the snapshot and
    // not from its file.
    EXPECT_EQ((std::vector<std::string>{"take.one", "take.one"}), payloads());
    EXPECT_TRUE(console.joined().empty()) << console.joined();

    // A cancelled import of a whole list posts one message, unlike the cancelled export above,
    // which posted nothing.
    dialogs.chosen.clear();
    send("importsnapshots", {});
    EXPECT_EQ(1u, console.count("could not read snapshot"));
    EXPECT_EQ(2, count());
}

TEST_F(SnapshotFileList, SentFromAnotherThreadTheStepsRunLaterOnTheMainThread)
{
    add("a");
    const std::string file = folder.at("later.zolsnap");
    // The import reads the file that the export makes, so both go from one thread and have to run
    // in the order they were sent.
    std::thread worker([&] {
        send("exportsnapshot", {number(0), word(file)});
        send("importsnapshot", {word(file)});
    });
    // Once the worker has ended both messages are sent, so the two checks below show that they
    // were queued and not carried out, and no other thread touches the list.
    worker.join();
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_EQ(1, count());
    // The number of passes the two steps take is left open. The limit of ten ends the loop if the
    // import does not come, and the checks below then fail instead of the test hanging.
    for (int pass = 0; pass < 10 && count() < 2; ++pass) sched_dequeue();
    EXPECT_FALSE(file_contents(file).empty());
    EXPECT_EQ((std::vector<std::string>{"a", "a"}), payloads());
}

using owned_object::Owned;

// A patcher can snapshot once a live parameter of its own hub registered: a restored saved
// state alone holds names for parameters still to come, no values.
TEST(SnapshotHub, APatcherCanSnapshotWhenItsOwnHubHoldsParameters)
{
    t_object *patcher = patcher_new_empty();
    ASSERT_NE(nullptr, patcher);
    EXPECT_EQ(nullptr, object_method(patcher, gensym("cansnapshot")));  // no hub
    t_object *hub = param_hub_get(patcher, 1);
    ASSERT_NE(nullptr, hub);
    // From an empty state to one that names a parameter for obj-1: restoring any of the three
    // registers no live parameter, so hub and patcher must both still answer no.
    for (const char *saved :
         {"{}", R"({"parameterbanks":{},"inherited_shortname":1})",
          R"({"obj-1":["level","lvl",0],"parameterbanks":{},"inherited_shortname":1})"}) {
        SCOPED_TRACE(saved);
        t_dictionary *d = parsed(saved);
        object_method(hub, gensym("restorefromdictionary"), d);
        object_free(d);
        EXPECT_EQ(nullptr, object_method(hub, gensym("hasparameters")));
        EXPECT_EQ(nullptr, object_method(patcher, gensym("cansnapshot")));
    }
    {
        // Inside its own block so that the record and then the owner are freed, in that order,
        // before the patcher and its hub.
        Owned<fake_owner::Owner> owner{fake_owner::owner_new()};
        // Ties the owner to this patcher before the parameter is loaded, so that it registers with
        // the hub being tested. It is stored as a reference, and the test frees the patcher itself
        // at the end.
        object_obex_storeflags(&owner->ob, gensym("#P"), patcher, ZOL_OBJ_FLAG_REF);
        Owned<t_param_object> record{param_object_new(&owner->ob)};
        ASSERT_NE(nullptr, record);
        record->parameter_longname = gensym("level");
        ASSERT_EQ(ZOL_ERR_NONE, param_object_loadfn(record.get()));
        EXPECT_EQ(1, reinterpret_cast<t_ptr_int>(object_method(hub, gensym("hasparameters"))));
        EXPECT_EQ(1, reinterpret_cast<t_ptr_int>(object_method(patcher, gensym("cansnapshot"))));
        record->parameter_bogus = 2;  // a placeholder is no parameter
        EXPECT_EQ(nullptr, object_method(hub, gensym("hasparameters")));
        record->parameter_bogus = 0;
    }
    object_free(patcher);
}

// Only the flag is dropped: the payload that came with it must still be in the new dictionary.
TEST(SnapshotFileFormat, AZippedFlagReadIsNotWrittenAgain)
{
    t_dictionary *d = parsed(R"({"filetype":"Q58Snapshot","version":2,"name":"z","type":"patcher",
                                 "snapshot_is_zipped":1,"snapshot":{"valuedictionary":{}}})");
    ASSERT_NE(nullptr, d);
    t_snapshotwriter *w = snapshotwriter_fromsnapshot(d);
    ASSERT_NE(nullptr, w);
    t_dictionary *again = nullptr;
    snapshotwriter_getdictionary(w, &again);
    ASSERT_NE(nullptr, again);
    EXPECT_FALSE(dictionary_hasentry(again, gensym("snapshot_is_zipped")));
    EXPECT_TRUE(dictionary_hasentry(again, gensym("snapshot")));
    object_free(again);
    object_free(w);
    object_free(d);
}

// The identity is the MD5 of the file's full name, the origin and the position.
TEST(SnapshotFileFormat, TheIdentityIsTheDigestOfNameOriginAndPosition)
{
    // The digest covers the full name of the file, so the root folder is used: its name is the
    // same on any machine with Unix paths, and the expected text can be fixed.
    int16_t root = 0;
    ASSERT_EQ(0, path_frompathname("/", &root, nullptr));
    // Fixed results, so a change in what goes into the digest or how the parts are joined shows
    // here, even if identities still agree with each other.
    EXPECT_STREQ("1f3c95a7f36ef76bbeaa6bbb9fdbfa6a", snapshot_makefileid("a", root, gensym("o"), -1)->s_name);
    EXPECT_STREQ("b2bc8c5680a48835b09529f1d54d82c3", snapshot_makefileid("a", root, gensym("p"), 3)->s_name);
}

// The date part of a proposed name, as the writer makes it today.
std::string today()
{
    // The C library counts years from 1900 and months from 0, so both are corrected, and %02d
    // keeps month and day at two digits: month 2 is written as 03.
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char date[40];
    std::snprintf(date, sizeof date, "%d%02d%02d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
    return date;
}

TEST(SnapshotFileFormat, AProposedFileNameIsOneNoFileHasYet)
{
    TempFolder folder;
    const std::string d = today();
    // The files stay in the folder from case to case, so the rows build on each other. First the
    // plain name is tried, then the name with the date, then the date with a number that starts at
    // 1 and goes up while the name is taken.
    struct Case {
        std::vector<std::string> present;
        std::string proposed;
    } const cases[] = {
        {{}, "Snap.zolsnap"},
        {{"Snap.zolsnap"}, "Snap_" + d + ".zolsnap"},
        {{"Snap.zolsnap", "Snap_" + d + ".zolsnap"}, "Snap_" + d + "_1.zolsnap"},
        {{"Snap.zolsnap", "Snap_" + d + ".zolsnap", "Snap_" + d + "_1.zolsnap"}, "Snap_" + d + "_2.zolsnap"},
    };
    t_snapshotwriter *w = snapshotwriter_new(gensym("Snap"), gensym("o"), "patcher", "Undefined", 1);
    // The empty file name leaves the choice to the writer, and the folder tells it where to look
    // for names already in use.
    snapshotwriter_setfile(w, gensym(""), gensym(folder.path().c_str()), -1);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.proposed);
        for (const std::string &f : c.present) folder.addFile(f, "{}");
        EXPECT_EQ(c.proposed, snapshotwriter_proposefilename(w)->s_name);
    }
    // Without a file name the writer takes the proposed one.
    ASSERT_EQ(0, snapshotwriter_writefile(w));
    // The three files of the last case are still there, so the proposed name is the one ending in
    // _2, and the write has to use just that.
    EXPECT_TRUE(std::filesystem::exists(folder.at("Snap_" + d + "_2.zolsnap")));
    // A folder that does not resolve proposes nothing.
    snapshotwriter_setfile(w, gensym(""), gensym("/nonexistent/folder"), -1);
    EXPECT_STREQ("", snapshotwriter_proposefilename(w)->s_name);
    // With no name given and none to propose there is nowhere to write, and the caller learns of
    // it from the result.
    EXPECT_EQ(-1, snapshotwriter_writefile(w));
    object_free(w);
}

TEST(SnapshotFileFormat, AWriteThatFailsIsReportedAsAFailure)
{
    TempFolder folder;
    std::filesystem::create_directory(folder.at("taken.zolsnap"));  // a folder where the file would go
    t_snapshotwriter *w = snapshotwriter_new(gensym("t"), gensym("o"), "patcher", "Undefined", 1);
    snapshotwriter_setfile(w, gensym("taken.zolsnap"), gensym(folder.path().c_str()), -1);
    EXPECT_EQ(-1, snapshotwriter_writefile(w));
    // The same writer given a free name succeeds, so the failure came from the target and does not
    // stay with the writer.
    snapshotwriter_setfile(w, gensym("free.zolsnap"), gensym(folder.path().c_str()), -1);
    EXPECT_EQ(0, snapshotwriter_writefile(w));
    object_free(w);
}

TEST(SnapshotFileFormat, ReferencesNameOnlyPlainFilesOfTheSnapshotsFolders)
{
    const std::string snapshots = snapshot_folder()->s_name;
    int16_t inside = 0, outside = 0;
    ASSERT_EQ(0, path_frompathname(snapshots.c_str(), &inside, nullptr));
    TempFolder elsewhere;
    ASSERT_EQ(0, path_frompathname(elsewhere.path().c_str(), &outside, nullptr));
    // Made before its path is asked for below, since the path has to resolve to a folder that
    // exists.
    std::filesystem::create_directory(snapshots + "/sub");
    int16_t sub = 0;
    ASSERT_EQ(0, path_frompathname((snapshots + "/sub").c_str(), &sub, nullptr));
    // The name and the folder are judged separately. a.zolsnap is allowed when the path is that of
    // "sub", but "sub/a.zolsnap" is refused from the folder above, although it means the same
    // file. A name may have 511 characters and not 512, and a path of 0 stands for no folder.
    struct Case {
        const char *name;
        std::string file;
        int16_t path;
        bool allowed;
    } const cases[] = {
        {"a file of the folder", "a.zolsnap", inside, true},
        {"a file of a folder inside it", "a.zolsnap", sub, true},
        {"a file elsewhere", "a.zolsnap", outside, false},
        {"up and out", "../a.zolsnap", inside, false},
        {"a folder in the name", "sub/a.zolsnap", inside, false},
        {"a name too long", std::string(512, 'n'), inside, false},
        {"the longest name", std::string(511, 'n'), inside, true},
        {"no name", "", inside, false},
        {"no folder", "a.zolsnap", 0, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.allowed, snapshot_fileallowed(c.file.c_str(), c.path) != 0);
    }
    std::filesystem::remove(snapshots + "/sub");
}

// Text in UTF-16 with its byte order mark reads as the same snapshot; bytes that are no JSON
// give no reader and no message (the caller says what failed).
TEST(SnapshotFileFormat, FilesAreReadAsTextInTheirOwnEncoding)
{
    TempFolder folder;
    // The name holds one character beyond ASCII: U+00E9.
    const std::u16string json =
        u"{\"filetype\":\"Q58Snapshot\",\"version\":2,\"name\":\"Sn\u00e9p\",\"type\":\"patcher\","
        u"\"snapshot\":{\"valuedictionary\":{\"a\":1}}}";
    // Puts the byte order mark first and then the two bytes of each character in the same order.
    // U+00E9 becomes E9 00 in the little-endian file and 00 E9 in the big-endian one.
    auto utf16 = [&](bool little) {
        std::string bytes = little ? std::string("\xff\xfe", 2) : std::string("\xfe\xff", 2);
        for (char16_t c : json) {
            const char lo = static_cast<char>(c & 0xff), hi = static_cast<char>(c >> 8);
            bytes += little ? std::string{lo, hi} : std::string{hi, lo};
        }
        return bytes;
    };
    struct Case {
        const char *file;
        // A std::string, since one row has a zero byte inside it. That row gives its length, 16,
        // so that the zero and the byte after it are kept.
        std::string bytes;
        bool read;
    } const cases[] = {
        {"le.zolsnap", utf16(true), true},
        {"be.zolsnap", utf16(false), true},
        {"utf8.zolsnap", "\xef\xbb\xbf{\"filetype\":\"Q58Snapshot\",\"version\":2,\"name\":\"Sn\xc3\xa9p\","
                         "\"type\":\"patcher\",\"snapshot\":{\"valuedictionary\":{\"a\":1}}}",
         true},
        {"garbage.zolsnap", std::string("\x01\x02{{ not json \x00\x7f", 16), false},
        {"unclosed.zolsnap", "{\"filetype\":\"Q58Snapshot\",", false},
        {"array.zolsnap", "[1,2,3]", false},
        {"empty.zolsnap", "", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        write_file(folder.at(c.file), c.bytes);
        ConsoleCapture console;
        t_snapshotreader *r = snapshotreader_from_userpath(gensym(folder.at(c.file).c_str()));
        EXPECT_TRUE(console.joined().empty()) << console.joined();
        // The array is valid JSON but no dictionary, so it gives no reader, just like text that
        // does not parse.
        EXPECT_EQ(c.read, r != nullptr);
        if (!r) continue;
        // Whatever the encoding of the file, the name arrives as UTF-8, where U+00E9 is the two
        // bytes C3 A9.
        EXPECT_STREQ("Sn\xc3\xa9p", snapshotreader_getname(r)->s_name);
        EXPECT_TRUE(snapshotreader_haspayload(r));
        object_free(r);
    }
}

// Inside a project, the project names the Snapshots folder.
struct FakeProject {
    // Has no data of its own: what the method answers and what it was asked are kept in the
    // variables below, where the test can set and read them.
    t_object ob;
};
int16_t fake_project_path = 0;
t_symbol *fake_project_asked = nullptr;
// The kind comes as a pointer to a symbol, and the folder's number goes back as the pointer
// itself. A 0 says that the project has no such folder.
void *fake_project_pathforkind(FakeProject *, t_symbol **kind) noexcept
{
    fake_project_asked = kind ? *kind : nullptr;
    return reinterpret_cast<void *>(static_cast<t_ptr_int>(fake_project_path));
}
t_object *fake_project_instance = nullptr;
t_object *fake_project_fromcontext() noexcept
{
    return fake_project_instance;
}

TEST(SnapshotFileFormat, InsideAProjectItsSnapshotsFolderServes)
{
    // Static, so the class is made and registered once even if the test is repeated in one
    // process.
    static t_class *c = [] {
        t_class *k = class_new("zp_snap_project", nullptr, nullptr, sizeof(FakeProject), nullptr, 0);
        class_addcodemethod(k, as_method(fake_project_pathforkind), "getpathforfilekind");
        class_register(gensym("nobox"), k);
        return k;
    }();
    TempFolder folder;
    char name[ZOL_PATH_MAX] = "";
    int16_t path = 0;
    // Used for the folder's number only: "x" is not created, and the call splits it off into
    // "name".
    ASSERT_EQ(0, path_frompotentialpathname(folder.at("x").c_str(), &path, name));
    ASSERT_NE(0, path);
    // Read before the hook is replaced, so it is the folder used outside a project, which the
    // second case must fall back to.
    const std::string own = snapshot_folder()->s_name;
    Owned<t_object> project{static_cast<t_object *>(object_alloc(c))};
    fake_project_instance = project.get();
    auto *kept = project_hooks.project_fromcontext;
    // From here until the hook is put back the test must not return early, so the loop uses
    // EXPECT: an ASSERT that failed would leave the hook in place for later tests, pointing to a
    // project already freed.
    project_hooks.project_fromcontext = fake_project_fromcontext;
    struct Case {
        const char *name;
        int16_t answer;
        bool project;
    } const cases[] = {{"the project's folder", path, true}, {"no folder in the project", 0, false}};
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        fake_project_path = k.answer;
        // Cleared for each case, so the check below proves that the project was asked this time
        // too.
        fake_project_asked = nullptr;
        const std::string got = snapshot_folder()->s_name;
        EXPECT_EQ(gensym("zolsnapshot"), fake_project_asked);
        // One folder can be written in more than one way, for instance through a symbolic link, so
        // the two paths are resolved before they are compared.
        if (k.project)
            EXPECT_EQ(std::filesystem::canonical(folder.path()), std::filesystem::canonical(got));
        else
            EXPECT_EQ(own, got);
    }
    project_hooks.project_fromcontext = kept;
    fake_project_instance = nullptr;
}

TEST(SnapshotFileFormat, WithoutAUserSnapshotsFolderTheDesktopServes)
{
    const std::string snapshots = snapshot_folder()->s_name;
    // The parent folder: the name up to its last slash.
    const std::string home = snapshots.substr(0, snapshots.rfind('/'));
    const std::string moved = home + "/Snapshots.kept";
    // The real folder is moved aside and a plain file takes its name. With the name merely free
    // the folder could just be created again; the file makes that fail, which leads to the message
    // and the fallback.
    std::filesystem::rename(snapshots, moved);
    { std::FILE *f = std::fopen(snapshots.c_str(), "w"); if (f) std::fclose(f); }  // a file in its place
    ConsoleCapture console;
    const std::string fallback = snapshot_folder()->s_name;
    EXPECT_EQ(1u, console.count("could not create 'Snapshots' folder in the Zol folder (-1)")) << console.joined();
    EXPECT_NE(snapshots, fallback);
    EXPECT_NE(std::string::npos, fallback.find("Desktop")) << fallback;
    // The file goes first, since a folder cannot be renamed onto a plain file. The checks above
    // are EXPECTs, so the Snapshots folder is put back even when one of them fails.
    std::filesystem::remove(snapshots);
    std::filesystem::rename(moved, snapshots);
}

}  // namespace w12file
}  // namespace
