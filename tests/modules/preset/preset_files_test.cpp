// SPDX-License-Identifier: GPL-3.0-or-later
/* The preset box's files, its link to a storage object and the slots of old patchers: "write"
   of one slot or all, "read" of a file found by name, files that are missing, of another kind
   or not JSON (no slot changes); store, recall, clear, read and write forwarded to a linked
   "pattrstorage", its used slots marked and its changes followed; and an old "vpreset" object's
   slots taken over and turned from box indices into the boxes. */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "kernel/files/search/pathlist_internal.h"
#include "support/path_ids.h"
#include "tests/modules/preset/preset_fixture.h"
#include "zol_atomarray.h"
#include "zol_dictionary.h"
#include "zol_loader.h"
#include "zol_path.h"
#include "zol_patcher.h"

namespace preset_files_test {

namespace {

using preset_fixture::PresetTest;
using Lines = std::vector<std::string>;

class PresetFiles : public PresetTest {
protected:
    // The slot numbers a preset file holds, in its order.
    std::vector<t_atom_long> slotsIn(const std::string &file)
    {
        int16_t path = 0;
        char name[ZOL_PATH_MAX] = "";
        std::vector<t_atom_long> out;
        if (path_frompathname(file.c_str(), &path, name) != 0) return out;
        t_dictionary *d = nullptr;
        if (dictionary_read(name, path, &d) != ZOL_ERR_NONE || !d) return out;
        int32_t count = 0;
        t_atom *atoms = nullptr;
        if (dictionary_getatoms(d, gensym("preset_data"), &count, &atoms) == ZOL_ERR_NONE)
            for (int32_t i = 0; i < count; ++i) {
                t_atom_long n = 0;
                dictionary_getlong(static_cast<t_dictionary *>(atom_getobj(&atoms[i])),
                                   gensym("number"), &n);
                out.push_back(n);
            }
        object_free(d);
        return out;
    }
    // The recall outlet's answers to int 1 to 6: which slots are stored.
    Lines storedSlots()
    {
        heard.take();
        for (int n = 1; n <= 6; ++n) say(b, std::to_string(n));
        Lines got;
        for (const std::string &line : heard.take())
            if (line.rfind("11:", 0) == 0) got.push_back(line.substr(4));
        return got;
    }
};

TEST_F(PresetFiles, WriteTakesOneSlotOrAll)
{
    setAll(1, 2, 3, 0.5);
    for (const char *m : {"store 1", "store 5", "store 6"}) say(b, m);
    const std::string one = fileNamed("one.zolpresets"), all = fileNamed("all.zolpresets");
    say(b, "write 5 " + one);
    say(b, "write " + all);
    EXPECT_EQ(std::vector<t_atom_long>{5}, slotsIn(one));
    EXPECT_EQ((std::vector<t_atom_long>{1, 5, 6}), slotsIn(all));
    // Read back into a fresh box: only the slots of the file, sending to the same boxes.
    say(b, "clearall");
    EXPECT_EQ(Lines{}, storedSlots());
    ConsoleCapture console;
    say(b, "read " + one);
    EXPECT_EQ("", console.joined());
    setAll(7, 8, 9, 0.25);
    EXPECT_EQ(Lines{"int 5"}, storedSlots());
    say(b, "5");
    EXPECT_EQ((Lines{"3: int 3", "2: int 2", "1: int 1", "11: int 5"}), heard.take());
}

TEST_F(PresetFiles, FilesThatCannotBeReadChangeNoSlot)
{
    say(b, "store 2");
    const std::string text = fileNamed("notes.txt"), broken = fileNamed("broken.json");
    std::ofstream(text) << "just words\n";
    std::ofstream(broken) << "{ \"preset_data\" : [ { \"number\" : 4, \"data\" : [ 5, ";
    struct Case {
        std::string message, posted;
    };
    const Case cases[] = {
        {"read " + fileNamed("missing.zolpresets"),
         "preset: file " + fileNamed("missing.zolpresets") + " not found"},
        {"read " + text, "importing old preset files not implemented"},
        {"read 3 " + broken, ""},  // the parser's own words, checked below
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message);
        ConsoleCapture console;
        say(b, c.message);
        if (!c.posted.empty()) {
            EXPECT_EQ(1u, console.count(c.posted)) << console.joined();
        } else {
            EXPECT_NE(std::string::npos, console.joined().find("broken.json: ")) << console.joined();
        }
        EXPECT_EQ(Lines{"int 2"}, storedSlots());
    }
}

class PresetLink : public PresetTest {
protected:
    void SetUp() override
    {
        PresetTest::SetUp();
        if (IsSkipped()) return;
        t_dictionary *d = dictionary_new();
        dictionary_appendsym(d, gensym("zolclass"), gensym("newobj"));
        dictionary_appendstring(d, gensym("text"), "pattrstorage");
        dictionary_appendsym(d, gensym("varname"), gensym("keeper"));
        storage_box = newobject_fromdictionary(p, d);
        object_free(d);
        ASSERT_NE(nullptr, storage_box);
        storage = jbox_get_object(storage_box);
        ASSERT_EQ(gensym("pattrstorage"), object_classname(storage));
    }
    std::vector<t_atom_long> used()
    {
        std::vector<t_atom_long> out;
        auto *list = static_cast<t_atomarray *>(object_method(storage, gensym("usedslotlist")));
        if (!list) return out;
        t_atom_long count = 0;
        t_atom *atoms = nullptr;
        atomarray_getatoms(list, &count, &atoms);
        for (t_atom_long i = 0; i < count; ++i) out.push_back(atom_getlong(&atoms[i]));
        object_free(list);
        return out;
    }
    t_object *storage_box = nullptr, *storage = nullptr;
};

TEST_F(PresetLink, TheStorageObjectKeepsTheSlots)
{
    say(storage_box, "store 2");  // used before the link: marked when it links
    say(b, "pattrstorage keeper");
    drain();
    EXPECT_EQ(gensym("keeper"), object_attr_getsym(jbox_get_object(b), gensym("pattrstorage")));
    EXPECT_EQ(Lines{"int 2"}, [&] {
        heard.take();
        Lines got;
        for (int n = 1; n <= 4; ++n) say(b, std::to_string(n));
        for (const std::string &line : heard.take()) got.push_back(line.substr(4));
        return got;
    }());
    say(b, "store 3");
    EXPECT_EQ((std::vector<t_atom_long>{2, 3}), used());
    heard.take();
    say(b, "3");  // stored through the link: recalled through it
    EXPECT_EQ(Lines{"11: int 3"}, heard.take());
    say(b, "clear 2");
    EXPECT_EQ(std::vector<t_atom_long>{3}, used());
    // Saved as the link alone.
    t_dictionary *d = dictionary_new();
    object_method(jbox_get_object(b), gensym("jsave"), d);
    t_symbol *name = nullptr;
    EXPECT_EQ(ZOL_ERR_NONE, dictionary_getsym(d, gensym("pattrstorage"), &name));
    EXPECT_EQ(gensym("keeper"), name);
    EXPECT_FALSE(dictionary_hasentry(d, gensym("preset_data")));
    object_free(d);
    // A file through the storage object, read back by it.
    const std::string file = fileNamed("kept.json");
    say(b, "write " + file);
    say(storage_box, "delete");
    EXPECT_EQ(std::vector<t_atom_long>{}, used());
    say(b, "read " + file);
    EXPECT_EQ(std::vector<t_atom_long>{3}, used());
    // Freed: the box forgets it and works on its own slots again.
    object_free(storage_box);
    storage_box = nullptr;
    setAll(1, 2, 3, 0.5);
    say(b, "store 1");
    say(b, "1");
    EXPECT_EQ((Lines{"3: int 3", "2: int 2", "1: int 1", "11: int 1"}), heard.take());
}

TEST_F(PresetLink, AnUnknownNameLeavesTheBoxUnlinked)
{
    say(b, "pattrstorage nobody");
    drain();
    EXPECT_EQ(gensym(""), object_attr_getsym(jbox_get_object(b), gensym("pattrstorage")));
    say(b, "store 1");
    EXPECT_EQ(std::vector<t_atom_long>{}, used());
}

TEST_F(PresetLink, ItsChangesRefreshTheStoredMarks)
{
    say(b, "pattrstorage keeper");
    drain();
    // Stored or deleted on the storage object itself: the box links again and follows.
    struct Case {
        const char *told;
        Lines stored;  // slots 1 to 4 that int recalls
    };
    const Case cases[] = {
        {"store 4", {"11: int 4"}},
        {"store 2", {"11: int 2", "11: int 4"}},
        {"delete 4", {"11: int 2"}},
        {"delete", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.told);
        say(storage_box, c.told);
        heard.take();
        for (int n = 1; n <= 4; ++n) say(b, std::to_string(n));
        EXPECT_EQ(c.stored, heard.take());
    }
}

TEST_F(PresetLink, ClearIsForwardedAsDelete)
{
    say(b, "pattrstorage keeper");
    drain();
    struct Case {
        const char *message;
        std::vector<t_atom_long> used;
    };
    const Case cases[] = {
        {"clear 0", {2, 3}},   // no current slot: slot 1
        {"3", {2, 3}},         // now current
        {"clear 0", {2}},      // the current slot
        {"clear -1", {}},      // "delete" with no number: all
    };
    for (const char *m : {"store 1", "store 2", "store 3"}) say(b, m);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message);
        say(b, c.message);
        EXPECT_EQ(c.used, used());
    }
}

TEST_F(PresetLink, AnEmptyNameUnlinksAndEmptiesTheSlots)
{
    say(b, "pattrstorage keeper");
    drain();
    say(b, "store 2");
    say(b, "2");
    heard.take();
    say(b, "pattrstorage");
    drain();
    EXPECT_EQ(gensym(""), object_attr_getsym(jbox_get_object(b), gensym("pattrstorage")));
    EXPECT_EQ(std::vector<t_atom_long>{2}, used());  // the storage object keeps its own
    for (const char *m : {"2", "bang"}) say(b, m);
    EXPECT_EQ(Lines{}, heard.take());
    // No current slot is left: store 0 takes slot 1, into the box's own slots.
    setAll(1, 2, 3, 0.5);
    say(b, "store 0");
    EXPECT_EQ(std::vector<t_atom_long>{2}, used());
    say(b, "1");
    EXPECT_EQ((Lines{"3: int 3", "2: int 2", "1: int 1", "11: int 1"}), heard.take());
}

TEST_F(PresetLink, AnObjectThatCannotAnswerIsWarnedAbout)
{
    // Linked by name to a number box: it has none of the storage object's messages.
    object_attr_setsym(numbers[2], gensym("varname"), gensym("plain"));
    say(b, "pattrstorage plain");
    drain();
    ASSERT_EQ(gensym("plain"), object_attr_getsym(jbox_get_object(b), gensym("pattrstorage")));
    struct Case {
        std::string message;
        const char *selector;
    };
    const Case cases[] = {
        {"store 1", "store"}, {"clear 1", "delete"},
        {"write " + fileNamed("never.json"), "write"}, {"read " + fileNamed("never.json"), "read"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message);
        ConsoleCapture console;
        say(b, c.message);
        EXPECT_EQ(1u, console.count(std::string("method ") + c.selector +
                                    " called on invalid object"))
            << console.joined();
    }
}

TEST_F(PresetLink, ASavedLinkComesBackWithThePatcher)
{
    say(b, "pattrstorage keeper");
    drain();
    const std::string file = fileNamed("linked.zolpat");
    int16_t path = 0;
    char name[ZOL_PATH_MAX] = "";
    ASSERT_EQ(0, path_frompotentialpathname(file.c_str(), &path, name));
    ASSERT_EQ(ZOL_ERR_NONE, jpatcher_saveto(p, nullptr, name, path));
    t_dictionary *d = nullptr;
    ASSERT_EQ(ZOL_ERR_NONE, dictionary_read(name, path, &d));
    t_object *again = keep(patcher_new_from(reinterpret_cast<t_object *>(d)));
    object_free(d);
    ASSERT_NE(nullptr, again);
    drain();
    t_object *reloaded = jpatcher_getboxfromid(again, jbox_get_id(b));
    t_object *keeper = jpatcher_getboxfromid(again, jbox_get_id(storage_box));
    ASSERT_NE(nullptr, reloaded);
    ASSERT_NE(nullptr, keeper);
    EXPECT_EQ(gensym("keeper"),
              object_attr_getsym(jbox_get_object(reloaded), gensym("pattrstorage")));
    say(reloaded, "store 2");
    EXPECT_EQ(std::vector<t_atom_long>{}, used());  // not the first patcher's
    storage = jbox_get_object(keeper);
    EXPECT_EQ(std::vector<t_atom_long>{2}, used());
}

TEST_F(PresetFiles, ReadFindsAPlainNameOfTheTypeSet)
{
    setAll(1, 2, 3, 0.5);
    say(b, "store 4");
    // In a folder of the search list, not the default folder.
    const std::string found = fileNamed("found");
    std::filesystem::create_directories(found);
    say(b, "write " + found + "/plain.zolpresets");
    say(b, "clearall");
    struct SearchedFolder {
        int16_t id;
        ~SearchedFolder() { path_removefromlist(pathlist_searchlist(), id); }
    } searched{id_of(found)};
    ASSERT_NE(0, searched.id);
    path_build(pathlist_searchlist(), searched.id, 0);
    {
        ConsoleCapture console;
        say(b, "read plain.zolpresets");
        EXPECT_EQ("", console.joined());
        EXPECT_EQ(Lines{"int 4"}, storedSlots());
    }
    // Another file type set: the JSON file is not among the files read.
    say(b, "clearall");
    say(b, "name abcd");
    ConsoleCapture console;
    say(b, "read plain.zolpresets");
    EXPECT_EQ(1u, console.count("preset: file plain.zolpresets not found")) << console.joined();
    EXPECT_EQ(Lines{}, storedSlots());
    say(b, "name JSON");
    say(b, "read plain.zolpresets");
    EXPECT_EQ(Lines{"int 4"}, storedSlots());
}

// Old documents number their boxes in the order they were made, from 0: index 1 is the
// second number box. A group of an old slot: index, three unused atoms, selector, value.
std::string oldGroup(int index, int value)
{
    return std::to_string(index) + " 0 0 0 int " + std::to_string(value) + " ;";
}

// A fresh old preset object, bound to "#X", given the "append" messages.
t_object *oldPreset(const std::vector<std::string> &appends)
{
    t_object *old = static_cast<t_object *>(object_new(gensym("box"), gensym("vpreset")));
    if (!old || gensym("#X")->s_thing != old) return nullptr;
    for (const std::string &m : appends) {
        t_atom atoms[64];
        int32_t ac = 64;
        atoms_fromtext(m.c_str(), &ac, atoms);
        for (int32_t k = 0; k < ac; ++k)  // the group ends are words here, not message ends
            if (atom_gettype(&atoms[k]) == atomtype_semi) atom_setsym(&atoms[k], gensym(";"));
        typedmess(old, atom_getsym(atoms), ac - 1, atoms + 1);
    }
    return old;
}

TEST_F(PresetFiles, OldSlotsAreTakenOverAndTurnedIntoBoxes)
{
    ConsoleCapture console;
    ASSERT_NE(nullptr, oldPreset({"append 1 7 " + oldGroup(1, 42) + " " + oldGroup(99, 1),
                                  "append 1 7 " + oldGroup(1, 43), "append 3000 0 " + oldGroup(1, 5),
                                  // Too short to hold a selector: kept, never sent.
                                  "append 2 0 1 0 0 ;"}));
    EXPECT_EQ(1u, console.count("slot 3000 out of range, skipped")) << console.joined();
    t_object *taker = boxAt(p, "preset", 200, 200, 100, 40);
    ASSERT_NE(nullptr, taker);
    EXPECT_EQ(nullptr, gensym("#X")->s_thing);
    message_fixture::Listener out;
    out.listen(taker, 1, 11);
    object_method(jbox_get_object(taker), gensym("loadbang"));
    say(taker, "1");
    EXPECT_EQ((Lines{"2: int 42", "2: int 43"}), heard.take());
    EXPECT_EQ(Lines{"11: int 1"}, out.take());
    say(taker, "2");
    EXPECT_EQ(Lines{}, heard.take());
    EXPECT_EQ(Lines{"11: int 2"}, out.take());
    const std::string id = jbox_get_id(numbers[1])->s_name;
    EXPECT_EQ((Lines{"1: 5 " + id + " number int 42 5 <invalid> <invalid> int 1 5 " + id +
                         " number int 43",
                     "2: 3 " + id + " number"}),
              savedSlots(taker));
}

TEST_F(PresetFiles, AnOldDocumentsSlotsAreConvertedWhenItLoads)
{
    // Two number boxes (indices 0 and 1), the old preset object and its box; the second
    // slot names a box the document does not have.
    const std::string file = fileNamed("old.zolpat");
    std::ofstream(file) << "#N vpatcher 20 20 320 220;\n"
                           "#P number 20 100 35 9 0 0 0 3 0 0 0 221 221 221 222 222 222 0 0 0;\n"
                           "#P number 80 100 35 9 0 0 0 3 0 0 0 221 221 221 222 222 222 0 0 0;\n"
                           "#N vpreset 10;\n"
                           "#X append 1 0 0 0 0 0 int 12 \\; 1 0 0 0 int 34 \\;;\n"
                           "#X append 2 0 5 0 0 0 int 56 \\;;\n"
                           "#P preset 20 20 100 40;\n"
                           "#P pop;\n";
    int16_t path = 0;
    char name[ZOL_PATH_MAX] = "";
    ASSERT_EQ(0, path_frompotentialpathname(file.c_str(), &path, name));
    t_object *loaded = keep(fileload(name, path));
    ASSERT_NE(nullptr, loaded);
    EXPECT_EQ(nullptr, gensym("#X")->s_thing);
    t_object *numbers_in[2] = {}, *preset = nullptr;
    int seen = 0;
    for (t_object *box = jpatcher_get_lastobject(loaded); box; box = jbox_get_prevobject(box)) {
        t_symbol *cls = object_classname(jbox_get_object(box));
        if (cls == gensym("number") && seen < 2) numbers_in[seen++] = box;
        else if (cls == gensym("preset")) preset = box;
    }
    ASSERT_EQ(2, seen);
    ASSERT_NE(nullptr, preset);
    message_fixture::Listener out;
    out.listen(numbers_in[0], 0, 1);
    out.listen(numbers_in[1], 0, 2);
    out.listen(preset, 1, 11);
    object_method(loaded, gensym("loadbang"));
    say(preset, "1");
    EXPECT_EQ((Lines{"1: int 12", "2: int 34", "11: int 1"}), out.take());
    say(preset, "2");
    EXPECT_EQ(Lines{"11: int 2"}, out.take());
}

TEST_F(PresetFiles, OldAndSavedSlotsWaitingTogetherAreEachTurnedBack)
{
    // Slot 3 written to a file by the fixture's box, for the "read" case.
    setAll(7, 8, 9, 0.5);
    say(b, "store 3");
    const std::string file = fileNamed("three.zolpresets");
    say(b, "write 3 " + file);
    const std::string id = jbox_get_id(numbers[2])->s_name;
    struct Case {
        const char *label;
        std::string give;  // JSON of "preset_data", or a message
        std::string recall;
        Lines heard;
    };
    const Case cases[] = {
        {"preset_data", "{ \"preset_data\" : [ { \"number\" : 2, \"data\" : [ 5, \"" + id +
                            "\", \"number\", \"int\", 6 ] } ] }",
         "2", {"3: int 6"}},
        {"read", "read " + file, "3", {"3: int 9", "2: int 8", "1: int 7"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        ASSERT_NE(nullptr, oldPreset({"append 1 0 " + oldGroup(1, 42)}));
        t_object *taker = boxAt(p, "preset", 200, 200, 100, 40);
        ASSERT_NE(nullptr, taker);
        if (c.give[0] == '{') loadData(c.give, taker);
        else say(taker, c.give);
        object_method(jbox_get_object(taker), gensym("loadbang"));
        setAll(1, 1, 1, 0.25);
        say(taker, "1");
        EXPECT_EQ(Lines{"2: int 42"}, heard.take());
        say(taker, c.recall);
        EXPECT_EQ(c.heard, heard.take());
        object_free(taker);
    }
}

}  // namespace

}  // namespace preset_files_test
