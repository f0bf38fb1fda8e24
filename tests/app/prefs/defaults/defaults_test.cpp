// SPDX-License-Identifier: GPL-3.0-or-later
/* Object defaults: a class declaring defaultable attributes, objects that follow a changed
   default only while they still hold the old one, update transactions, definitions files,
   the user's defaults file, settings files and the name asked for them, the lookups boxes
   use, prototypes with a store's values over them, and per-patcher values. A recording
   client stands in for the patchers that follow changes. */
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/prefs/defaults/defaults_internal.h"
#include "app/prefs/defaults/defaults_messages_internal.h"
#include "app/prefs/preferences_internal.h"
#include "kernel/files/folder_fixtures.h"
#include "kernel/files/dialogs/dialogsettings_internal.h"
#include "support/atoms.h"
#include "tests/support/console_capture.h"
#include "tests/support/dialog_standin.h"
#include "tests/support/test_class.h"
#include "ui/windows/keys/command_internal.h"
#include "zol_attr.h"
#include "zol_dictionary.h"
#include "zol_linklist.h"
#include "zol_patcherdefaults.h"
#include "zol_sysmem.h"

namespace {
namespace defaults_test {

namespace {

// An object with attributes stored straight in its fields; ob comes first because the same pointer
// is used both as a t_object and as a Thing. Tests also let a Thing play a patcher, linked to the
// next one up by parentpatcher.
struct Thing {
    t_object ob;
    t_atom_long size;
    double textcolor[4];
    t_atom_long secret;
    t_object *parentpatcher;
};

// Gives each attribute its place in Thing by offset, then hangs the default on it as text to be
// parsed. The factory values that the tests count on are size 10 and textcolor 0 0 0 1;
// parentpatcher gets no default at all.
void thing_setup(t_class *c)
{
    class_addattr(c, attr_offset_new("size", gensym("long"), 0, nullptr, nullptr,
                                     offsetof(Thing, size)));
    class_attr_addattr_parse(c, "size", "defaultname", gensym("long"), 0, "10");
    class_attr_addattr_parse(c, "size", "label", gensym("symbol"), 0, "Size");
    class_addattr(c, attr_offset_array_new("textcolor", gensym("float64"), 4, 0, nullptr,
                                           nullptr, 0, offsetof(Thing, textcolor)));
    class_attr_addattr_parse(c, "textcolor", "defaultname", gensym("float64"), 0, "0. 0. 0. 1.");
    class_attr_addattr_parse(c, "textcolor", "style", gensym("symbol"), 0, "rgba");
    class_addattr(c, attr_offset_new("secret", gensym("long"), 0, nullptr, nullptr,
                                     offsetof(Thing, secret)));
    // Both marks are set on purpose: secret has a default value, yet nodefaultname must win and
    // keep it out of the store.
    class_attr_addattr_parse(c, "secret", "defaultname", gensym("long"), 0, "1");
    class_attr_addattr_parse(c, "secret", "nodefaultname", gensym("long"), 0, "1");
    class_addattr(c, attr_offset_new("parentpatcher", gensym("object"), 0, nullptr, nullptr,
                                     offsetof(Thing, parentpatcher)));
}

// The class is registered once for the whole run and shared by the tests. What a test declares
// goes into the store, which is fresh each time, so the class itself carries nothing from one test
// to the next.
t_class *thing_class()
{
    static t_class *c = test_class_new("p05thing", sizeof(Thing), thing_setup);
    return c;
}

// Writes size straight into the field, past any setter, so a test can pick whether the object
// holds the default or something else. The caller frees the object, unless it came from
// follower().
Thing *new_thing(t_atom_long size)
{
    auto *x = static_cast<Thing *>(object_alloc(thing_class()));
    x->size = size;
    return x;
}

// A client that records what the store tells it and, as a patcher would, lets its objects
// follow.
struct Recorder {
    t_object ob;
};

// One notification as it arrived. Both value lists stay empty for messages other than
// defaultvaluechanged, as the others are recorded by name alone.
struct Heard {
    std::string message;
    std::vector<t_atom_long> old_value;
    std::vector<t_atom_long> new_value;
};

// Kept at namespace level because recorder_notify is a plain function that gets no pointer to the
// fixture. SetUp empties both lists, so no test sees the messages of the one before.
std::vector<Heard> heard;
// The objects here belong to the fixture: TearDown frees them, so a test must not free one itself.
std::vector<t_object *> followers;

// Plays the patcher's part in both ways a change can arrive. A single change comes with its old
// and new atoms and is offered to each follower; the end of an update brings no values, so each
// follower is sent back to the store to pick up what is pending.
void recorder_notify(Recorder *, t_symbol *, t_symbol *message, t_object *sender,
                     void *data) noexcept
{
    Heard h{message->s_name, {}, {}};
    if (message == gensym("defaultvaluechanged")) {
        // The data pointer is read as a t_defaults_change under this message only; the transaction
        // branch leaves it alone.
        auto *change = static_cast<t_defaults_change *>(data);
        for (int32_t i = 0; i < change->oldcount; ++i)
            h.old_value.push_back(atom_getlong(&change->oldatoms[i]));
        for (int32_t i = 0; i < change->newcount; ++i)
            h.new_value.push_back(atom_getlong(&change->newatoms[i]));
        // The old value inside the change decides who follows. For a change from 10 to 20, a
        // follower holding 10 becomes 20 and one holding 5 stays at 5.
        for (t_object *x : followers) defaults_attr_setifunchanged(x, change);
    } else if (message == gensym("defaultupdatetransaction")) {
        // The sender is the store that ran the update, and it is the one that knows the pending
        // changes.
        for (t_object *x : followers) defaults_applypending(sender, x);
    }
    heard.push_back(h);
}

// notify takes raw pointers instead of atoms, hence ZOL_ARG_CANT as its argument type.
void recorder_setup(t_class *c)
{
    class_addmethod(c, reinterpret_cast<method>(recorder_notify), "notify", ZOL_ARG_CANT, 0);
}

t_object *new_recorder()
{
    static t_class *c = test_class_new("p05recorder", sizeof(Recorder), recorder_setup);
    return static_cast<t_object *>(object_alloc(c));
}

// Runs each test in a temporary home folder with a newly made global store and a recorder
// listening to it. The store and the two folder settings are process-wide, so they are reset here
// instead of in the tests.
class Defaults : public TempHomeTest {
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        // Drops whatever global store is still around, so that defaults_store() below makes a new
        // one, with the temporary home already in place.
        defaults_free();
        heard.clear();
        followers.clear();
        store = defaults_store();
        ASSERT_NE(nullptr, store);
        recorder = new_recorder();
        // Attaching is what makes the store's notifications reach recorder_notify; without it
        // heard stays empty and no follower moves.
        object_attach_byptr(recorder, store);
    }
    void TearDown() override
    {
        // Followers and recorder go before the store they listen to, so that the recorder is not
        // left attached to a freed store.
        for (t_object *x : followers) object_free(x);
        followers.clear();
        object_free(recorder);
        defaults_free();
        // The folder numbers point at a TempFolder that was local to the test and is gone by now;
        // 0 clears them for the next test.
        defaults_setsettingsfolder(0);
        defaults_setdefinitionsfolder(0);
        TempHomeTest::TearDown();
    }
    // Enters one attribute of p05thing in the global store. The name must be one that thing_setup
    // added, since the attribute is fetched from the class.
    void declare(const char *attrname)
    {
        defaults_addclassattr(gensym("p05thing"), class_attr_get(thing_class(), gensym(attrname)));
    }
    // Changes the default through the store's setter, so the recorder is told. The key is the
    // class name, an underscore and the attribute name. A failed ASSERT leaves only this helper,
    // not the test that called it.
    void set_size_default(t_atom_long value)
    {
        t_atom a = long_atom(value);
        ASSERT_EQ(ZOL_ERR_NONE, defaults_setvalue(store, gensym("p05thing_size"), 1, &a));
    }
    // Makes a Thing that reacts to notifications from now on and hands its ownership to followers;
    // the pointer stays good until TearDown.
    Thing *follower(t_atom_long size)
    {
        Thing *x = new_thing(size);
        followers.push_back(&x->ob);
        return x;
    }
    t_object *store = nullptr;
    t_object *recorder = nullptr;
};

// With the factory default at 10, plain (10) matches the old value and moves to 20, while changed
// (5) counts as set by the user and is left alone.
TEST_F(Defaults, AUserChangedObjectKeepsItsValueAndOneOnTheOldDefaultFollows)
{
    declare("size");
    ASSERT_EQ(gensym("p05thing_size"), defaults_lookup(store, gensym("p05thing"), gensym("size")));
    Thing *plain = follower(10);
    Thing *changed = follower(5);
    set_size_default(20);
    EXPECT_EQ(20, plain->size);
    EXPECT_EQ(5, changed->size);
    ASSERT_EQ(1u, heard.size());
    EXPECT_EQ("defaultvaluechanged", heard[0].message);
    EXPECT_EQ(std::vector<t_atom_long>{10}, heard[0].old_value);
    EXPECT_EQ(std::vector<t_atom_long>{20}, heard[0].new_value);
    EXPECT_EQ(1, defaults_changed());
    // The question is asked against the current default, not the factory one: plain holds 20 and
    // the default is now 20, so it answers 1; changed holds 5 and answers 0.
    EXPECT_EQ(1, defaults_attr_isdefault(&plain->ob, gensym("size")));
    EXPECT_EQ(0, defaults_attr_isdefault(&changed->ob, gensym("size")));
}

// Inside an update nothing is announced, so objects keep their values until the end. The two steps
// 10 to 20 and 20 to 30 then count as one change from 10 to 30: plain moves from 10 to 30, and an
// object at 20 matches no old value.
TEST_F(Defaults, TwoChangesInAnUpdateArriveAsOneFromFirstOldToLastNew)
{
    declare("size");
    Thing *plain = follower(10);
    Thing *between = follower(20);  // holds the middle value, which no one was told of
    defaults_beginupdate(store);
    set_size_default(20);
    set_size_default(30);
    EXPECT_TRUE(heard.empty());
    EXPECT_EQ(10, plain->size);
    defaults_endupdate(store);
    ASSERT_EQ(1u, heard.size());
    EXPECT_EQ("defaultupdatetransaction", heard[0].message);
    EXPECT_EQ(30, plain->size);
    EXPECT_EQ(20, between->size);
    set_size_default(40);  // after the transaction: told at once again
    ASSERT_EQ(2u, heard.size());
    // The old value is 30, the last one set in the update, which shows that the transaction left
    // the store at its final value.
    EXPECT_EQ(std::vector<t_atom_long>{30}, heard[1].old_value);
}

// The first write proves that 99 does reach the file; without it, an empty object at the end could
// also mean that values are never written.
TEST_F(Defaults, DefaultDefaultsThenQuitWritesAnEmptyDefaultsObject)
{
    declare("size");
    set_size_default(99);
    defaults_write();
    EXPECT_NE(std::string::npos, file_contents(home.at("defaults.zoldefaults")).find("99"));
    object_method(store, gensym("defaultdefaults"));
    defaults_write();
    t_dictionary *file = nullptr;
    // The dictionary read back belongs to the test. values is a part inside it, so only file is
    // freed.
    ASSERT_EQ(ZOL_ERR_NONE, preferences_readdictionary("defaults.zoldefaults", &file));
    t_object *values = nullptr;
    ASSERT_EQ(ZOL_ERR_NONE, dictionary_getdictionary(file, gensym("defaults"), &values));
    EXPECT_EQ(0, dictionary_getentrycount(reinterpret_cast<t_dictionary *>(values)));
    object_free(file);
}

// Follows one file through a run: 42 is read as the current value, a default set back to 10 drops
// out of the file, and the key of a class that nobody declared is carried over unchanged.
TEST_F(Defaults, TheFileKeepsNonFactoryValuesAndUnknownKeysAcrossARun)
{
    declare("size");
    home.addFile("defaults.zoldefaults",
                 "{\"defaults\": {\"p05thing_size\": 42, \"p05other_gone\": [1, 2]}}");
    defaults_read();
    EXPECT_EQ(0, defaults_changed());  // reading is no change
    // The object holds 0, so the 42 found below can only come from the store.
    Thing *x = new_thing(0);
    int32_t count = 0;
    t_atom *atoms = nullptr;
    char allocated = 0;
    ASSERT_EQ(ZOL_ERR_NONE, defaults_attr_getdefault(&x->ob, gensym("size"), &count, &atoms,
                                                     &allocated));
    EXPECT_EQ(42, atom_getlong(atoms));
    if (allocated) sysmem_freeptr(atoms);
    object_free(x);

    set_size_default(10);  // back to the factory value: not written
    defaults_write();
    std::string text = file_contents(home.at("defaults.zoldefaults"));
    EXPECT_EQ(std::string::npos, text.find("p05thing_size"));
    EXPECT_NE(std::string::npos, text.find("p05other_gone"));
    EXPECT_EQ(0, defaults_changed());
    // Taking the file away makes a needless write visible: if the next call wrote anything, the
    // file would be there again.
    std::filesystem::remove(home.at("defaults.zoldefaults"));
    defaults_write();  // nothing changed since: nothing written
    EXPECT_FALSE(std::filesystem::exists(home.at("defaults.zoldefaults")));
}

TEST_F(Defaults, DefinitionsListPatcherFirstAndTakeTheClassLabelAndSize)
{
    TempFolder definitions;
    // Six entries, of which three are usable: one lacks a class, one lacks an attribute and one is
    // a bare number. These are passed over without stopping the rest, hence the count of 3 below.
    definitions.addFile("a.json",
                        "{\"definitions\": [{\"class\": \"p05thing\", \"attr\": \"size\", "
                        "\"default\": 7}, {\"class\": \"p05thing\", \"attr\": \"textcolor\", "
                        "\"default\": [1, 2]}, {\"class\": \"jpatcher\", \"attr\": \"bgcolor\", "
                        "\"label\": \"Background\", \"default\": [1, 1, 1, 1]}, "
                        "{\"attr\": \"noclass\"}, {\"class\": \"noattr\"}, 5]}");
    definitions.addFile("b.json", "{\"definitions\": ");     // unreadable: skipped
    definitions.addFile("c.json", "{\"other\": []}");         // no definitions: skipped
    int16_t folder = 0;
    ASSERT_EQ(0, path_frompathname(definitions.path().c_str(), &folder, nullptr));
    ConsoleCapture console;
    defaults_loaddefinitionsfrom(folder);
    // The whole list is compared, so it also shows that neither the unusable entries in a.json nor
    // the missing key in c.json prints a line.
    EXPECT_EQ((std::vector<std::string>{"dictionary_read error in b.json:\n",
                                        "value expected for key 'definitions': line=1, char=17, "
                                        "text='...{\"definitions\": '",
                                        "\n"}),
              console.debugTexts());

    int32_t count = 0;
    t_symbol **names = nullptr;
    ASSERT_EQ(ZOL_ERR_NONE, defaults_getnames(store, &count, &names));
    ASSERT_EQ(3, count);
    // The jpatcher entry stands third in a.json but is listed first.
    EXPECT_EQ(gensym("jpatcher_bgcolor"), names[0]);
    EXPECT_EQ(gensym("p05thing_size"), names[1]);
    EXPECT_EQ(gensym("p05thing_textcolor"), names[2]);
    // The array of names is allocated for the caller and must be freed; the symbols in it are
    // shared and are not.
    sysmem_freeptr(names);
    t_defaults_info info{};
    ASSERT_EQ(ZOL_ERR_NONE, defaults_getinfo(store, gensym("jpatcher_bgcolor"), &info));
    EXPECT_EQ(gensym("Patcher"), info.category);
    EXPECT_EQ(1, info.category_first);
    EXPECT_EQ(gensym("Background"), info.label);

    // Declaring comes after loading, so the class attributes meet definitions that already exist.
    // What the file left open is filled in from the class, and the default is kept only if it has
    // as many atoms as the class's.
    declare("size");
    declare("textcolor");
    ASSERT_EQ(ZOL_ERR_NONE, defaults_getinfo(store, gensym("p05thing_size"), &info));
    EXPECT_EQ(gensym("Size (p05thing)"), info.label);  // unlabelled: the class's label
    EXPECT_EQ(gensym("p05thing"), info.category);
    EXPECT_EQ(0, info.category_first);
    t_atom *atoms = nullptr;
    ASSERT_EQ(ZOL_ERR_NONE, defaults_getvalue(store, gensym("p05thing_size"), &count, &atoms));
    EXPECT_EQ(7, atom_getlong(atoms));  // the definition's value stays: same size
    sysmem_freeptr(atoms);
    ASSERT_EQ(ZOL_ERR_NONE,
              defaults_getvalue(store, gensym("p05thing_textcolor"), &count, &atoms));
    ASSERT_EQ(4, count);  // sized unlike the class's: the class's list
    // The file gave two atoms, 1 and 2, where the class has four. The last atom of the class's 0 0
    // 0 1 shows that the list was replaced whole, not padded.
    EXPECT_EQ(1.0, atom_getfloat(&atoms[3]));
    sysmem_freeptr(atoms);
    ASSERT_EQ(ZOL_ERR_NONE, defaults_getinfo(store, gensym("p05thing_textcolor"), &info));
    EXPECT_EQ(gensym("rgba"), info.style);
}

// textcolor is declared the same way but without nodefaultname; it gets in, which shows that the
// mark is what keeps secret out and not a failing declare().
TEST_F(Defaults, NoDefaultNameKeepsAnUndefinedAttributeOut)
{
    declare("secret");
    EXPECT_EQ(nullptr, defaults_lookup(store, gensym("p05thing"), gensym("secret")));
    declare("textcolor");
    EXPECT_EQ(gensym("p05thing_textcolor"),
              defaults_lookup(store, gensym("p05thing"), gensym("textcolor")));
}

// Each place holds a different size, 1 in the object's own store, 2 in the patcher's and 10 in the
// global one, so the number that comes back tells which store answered.
TEST_F(Defaults, LookupsAskTheObjectsStoreThenItsPatchersThenTheGlobalOne)
{
    declare("size");
    declare("textcolor");
    Thing *x = new_thing(0);
    // Any object will do as the patcher here, because the lookup finds it through the object's #P
    // entry and its store through its defaults entry.
    t_object *patcher = &new_thing(0)->ob;
    t_object *own = defaults_new();
    t_object *patchers = defaults_new();
    // The vector lives only until this call ends, yet the lookups below still find its value: the
    // store keeps a copy of the atoms.
    defaults_define(own, gensym("p05thing"), gensym("size"), nullptr, nullptr, 0, nullptr, 1,
                    std::vector<t_atom>{long_atom(1)}.data(), 0);
    defaults_define(patchers, gensym("p05thing"), gensym("size"), nullptr, nullptr, 0, nullptr,
                    1, std::vector<t_atom>{long_atom(2)}.data(), 0);
    struct Case {
        bool own_store;
        bool patcher_store;
        t_atom_long want;
    };
    // The stores are taken away from the nearest outwards. With both present the object's own wins
    // with 1, without it the patcher's gives 2, and with neither the factory value 10 is left.
    const Case cases[] = {{true, true, 1}, {false, true, 2}, {false, false, 10}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.want);
        // Stored as a reference, so clearing or replacing the entry does not free the store; the
        // test uses the same two stores in every round and frees them at the end.
        object_obex_storeflags(x, gensym("defaults"), c.own_store ? own : nullptr, ZOL_OBJ_FLAG_REF);
        object_obex_storeflags(patcher, gensym("defaults"), c.patcher_store ? patchers : nullptr,
                               ZOL_OBJ_FLAG_REF);
        object_obex_store(x, gensym("#P"), patcher);
        int32_t count = 0;
        t_atom *atoms = nullptr;
        char allocated = 0;
        ASSERT_EQ(ZOL_ERR_NONE,
                  defaults_attr_getdefault(&x->ob, gensym("size"), &count, &atoms, &allocated));
        EXPECT_EQ(1, allocated);  // a plain value: a new array
        EXPECT_EQ(c.want, atom_getlong(atoms));
        sysmem_freeptr(atoms);
    }
    // The textcolor is in no store but the global one; a list answers its own atoms.
    int32_t count = 0;
    t_atom *first = nullptr;
    t_atom *second = nullptr;
    // Starts at 1 so that the 0 checked below must have been written by the call.
    char allocated = 1;
    ASSERT_EQ(ZOL_ERR_NONE,
              defaults_attr_getdefault(&x->ob, gensym("textcolor"), &count, &first, &allocated));
    EXPECT_EQ(0, allocated);
    EXPECT_EQ(4, count);
    defaults_attr_getdefault(&x->ob, gensym("textcolor"), &count, &second, &allocated);
    // The same address twice means that the atoms belong to the store. A caller must look at
    // allocated before freeing, as 0 means hands off.
    EXPECT_EQ(first, second);
    EXPECT_EQ(ZOL_ERR_GENERIC,
              defaults_attr_getdefault(&x->ob, gensym("nosuch"), &count, &first, &allocated));
    // The references are cleared before the stores and the patcher are freed, so that neither
    // object still points at freed memory when its own turn comes.
    object_obex_storeflags(x, gensym("defaults"), nullptr, ZOL_OBJ_FLAG_REF);
    object_obex_storeflags(patcher, gensym("defaults"), nullptr, ZOL_OBJ_FLAG_REF);
    object_obex_store(x, gensym("#P"), nullptr);
    object_free(own);
    object_free(patchers);
    object_free(patcher);
    object_free(x);
}

// Saves 33 as a settings file, goes back to 10 and loads the file again, then checks that a name
// leading out of the folder is turned down for saving and for loading alike.
TEST_F(Defaults, SettingsFilesLoadSaveAndRefuseNamesOutsideTheirFolder)
{
    declare("size");
    TempFolder settings;
    int16_t folder = 0;
    ASSERT_EQ(0, path_frompathname(settings.path().c_str(), &folder, nullptr));
    defaults_setsettingsfolder(folder);
    t_atom name;
    atom_setsym(&name, gensym("missing"));
    object_method_typed(store, gensym("loadskin"), 1, &name, nullptr);  // no file: no change
    EXPECT_TRUE(heard.empty());

    set_size_default(33);
    ASSERT_EQ(ZOL_ERR_NONE, defaults_saveskin(store, "mine"));
    EXPECT_NE(std::string::npos, file_contents(settings.at("mine.zoldefaults")).find("33"));
    // The default must differ from the saved 33, or loading would change nothing. The follower is
    // made afterwards with the same 10, so it counts as unchanged and can move to 33.
    set_size_default(10);
    Thing *x = follower(10);
    atom_setsym(&name, gensym("mine"));
    object_method_typed(store, gensym("loadskin"), 1, &name, nullptr);
    EXPECT_EQ(33, x->size);  // through the setter: followers follow

    ConsoleCapture console;
    EXPECT_EQ(ZOL_ERR_GENERIC, defaults_saveskin(store, "../escape"));
    atom_setsym(&name, gensym("../mine"));
    object_method_typed(store, gensym("loadskin"), 1, &name, nullptr);
    EXPECT_EQ(1u, console.count("../escape: not a file name"));
    EXPECT_EQ(1u, console.count("../mine: not a file name"));
    EXPECT_FALSE(std::filesystem::exists(settings.path() + "/../escape.zoldefaults"));
}

// Runs saveskin through each way the question for a name can end. The answers come from the
// DialogStandIn, and each row gives what should be asked, written and posted.
TEST_F(Defaults, SaveSkinAsksForTheNameItSavesUnder)
{
    declare("size");
    set_size_default(33);
    TempFolder settings;
    settings.addFolder("taken.zoldefaults");  // a folder: the file cannot be put there
    int16_t folder = 0;
    ASSERT_EQ(0, path_frompathname(settings.path().c_str(), &folder, nullptr));
    defaults_setsettingsfolder(folder);
    // The rebuild count is read for the loadskin command, so that command has to exist even when
    // this test runs alone.
    if (!jcommand_lookup(gensym("loadskin"))) jcommand_make(gensym("loadskin"), 0);
    struct Case {
        const char *why;
        int32_t answer;      // 1: OK
        const char *typed;
        int32_t suppressed;
        size_t asked;
        const char *written; // the file that holds the defaults after, or null
        const char *error;   // the end of an error line posted, or null
    };
    const Case cases[] = {
        {"ok", 1, "mine", 0, 1, "mine.zoldefaults", nullptr},
        {"cancel", 0, "other", 0, 1, nullptr, nullptr},
        {"suppressed", 1, "quiet", 1, 0, nullptr, nullptr},
        {"outside", 1, "../out", 0, 1, nullptr, "../out: not a file name"},
        {"unwritable", 1, "taken", 0, 1, nullptr, " writing taken.zoldefaults"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        DialogStandIn person;
        person.entered = c.answer;
        person.text = c.typed;
        ConsoleCapture console;
        // The count runs on across the rows, so each row compares with its own starting value.
        int32_t rebuilds = jmenu_command_rebuilds(gensym("loadskin"));
        dialog_setsuppressed(c.suppressed);
        object_method(store, gensym("saveskin"));
        // Suppression is a global switch; it is turned off before the first check, so a failing
        // ASSERT cannot leave it on for later tests.
        dialog_setsuppressed(0);
        // The settings menu lists the files anew after every save that was asked for.
        EXPECT_EQ(rebuilds + (c.answer == 1 && c.asked ? 1 : 0),
                  jmenu_command_rebuilds(gensym("loadskin")));
        ASSERT_EQ(c.asked, person.asked.size());
        if (c.asked) {
            EXPECT_EQ("Settings Filename", person.asked[0].title);
            EXPECT_EQ("untitled", person.asked[0].message);
        }
        std::string file = settings.at(std::string(c.typed) + ".zoldefaults");
        if (c.written) {
            EXPECT_NE(std::string::npos, file_contents(settings.at(c.written)).find("33"));
        } else if (std::string(c.typed) != "taken") {
            // Not checked for taken, because a folder of that very name is there from the start.
            // For ../out the path leads out of the settings folder, which is where a wrongly
            // accepted name would land.
            EXPECT_FALSE(std::filesystem::exists(file));
        }
        size_t errors = 0;
        for (const CapturedLine &line : console.lines()) {
            const std::string &text = line.text;
            // Only the end of the line is compared, as what comes before it may vary. The size is
            // tested first because the subtraction below is unsigned and would wrap for a line
            // shorter than the expected ending.
            if (c.error && text.size() >= std::strlen(c.error) &&
                text.compare(text.size() - std::strlen(c.error), std::string::npos, c.error) == 0)
                ++errors;
        }
        EXPECT_EQ(c.error ? 1u : 0u, errors);
    }
    EXPECT_FALSE(std::filesystem::exists(settings.path() + "/../out.zoldefaults"));
    // The failed save must leave what already had the name in place, not replace it.
    EXPECT_TRUE(std::filesystem::is_directory(settings.at("taken.zoldefaults")));
}

// A second class for the prototype test. It differs from Thing in giving its values as default,
// which feed the class's prototype, and not as defaultname, which feeds the store.
struct Shaped {
    t_object ob;
    t_atom_long size;
    t_atom_long width;
    double textcolor[4];
};

void shaped_setup(t_class *c)
{
    class_addattr(c, attr_offset_new("size", gensym("long"), 0, nullptr, nullptr,
                                     offsetof(Shaped, size)));
    class_attr_addattr_parse(c, "size", "default", gensym("long"), 0, "3");
    class_addattr(c, attr_offset_new("width", gensym("long"), 0, nullptr, nullptr,
                                     offsetof(Shaped, width)));
    class_attr_addattr_parse(c, "width", "default", gensym("long"), 0, "4");
    // No default here, so a textcolor found in a prototype must come from a store.
    class_addattr(c, attr_offset_array_new("textcolor", gensym("float64"), 4, 0, nullptr,
                                           nullptr, 0, offsetof(Shaped, textcolor)));
}

t_class *shaped_class()
{
    static t_class *c = test_class_new("p05shaped", sizeof(Shaped), shaped_setup);
    return c;
}

// Starts from -1, which is none of the values the tests expect, so a lookup that writes nothing
// fails the comparison.
t_atom_long entry_long(t_dictionary *d, const char *key)
{
    t_atom_long value = -1;
    dictionary_getlong(d, gensym(key), &value);
    return value;
}

// Traces three sources into one dictionary. The class gives size 3 and width 4; the store lays its
// size over the 3 and adds a textcolor the class has no default for. The result has exactly three
// entries: size 9, width 4 and textcolor.
TEST_F(Defaults, AnOverriddenPrototypeIsTheClassesWithTheStoresValuesOverIt)
{
    t_class *c = shaped_class();
    t_object *own = defaults_new();
    t_atom size = long_atom(8);
    std::vector<t_atom> colour = float_atoms({1.0, 0.5, 0.5, 0.5});
    defaults_define(own, gensym("p05shaped"), gensym("size"), nullptr, nullptr, 0, nullptr, 1,
                    &size, 0);
    defaults_define(own, gensym("p05shaped"), gensym("textcolor"), nullptr, nullptr, 0, nullptr,
                    4, colour.data(), 1);
    defaults_define(own, gensym("p05thing"), gensym("width"), nullptr, nullptr, 0, nullptr, 1,
                    &size, 0);  // another class's: stays out
    // Set after defining with 8, so that the defined value and the current value differ and the
    // check for 9 can tell them apart.
    t_atom nine = long_atom(9);
    ASSERT_EQ(ZOL_ERR_NONE, defaults_setvalue(own, gensym("p05shaped_size"), 1, &nine));

    auto *first = static_cast<t_dictionary *>(
        object_method(own, gensym("createoverriddenprototype"), c));
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(9, entry_long(first, "size"));   // the store's current value
    EXPECT_EQ(4, entry_long(first, "width"));  // the class's own
    int32_t count = 0;
    t_atom *atoms = nullptr;
    ASSERT_EQ(ZOL_ERR_NONE, dictionary_getatoms(first, gensym("textcolor"), &count, &atoms));
    ASSERT_EQ(4, count);
    EXPECT_EQ(1.0, atom_getfloat(&atoms[0]));
    EXPECT_EQ(0.5, atom_getfloat(&atoms[3]));
    // Also catches anything extra: had the store's entry for p05thing been taken for this class's,
    // width would have read 8 above.
    EXPECT_EQ(3, dictionary_getentrycount(first));

    dictionary_appendlong(first, gensym("width"), 40);  // a copy: the class keeps its own
    // Asked again after the first result was altered. A width of 4 here, not 40, shows that each
    // call builds its own dictionary, which the caller has to free.
    auto *second = static_cast<t_dictionary *>(
        object_method(own, gensym("createoverriddenprototype"), c));
    ASSERT_NE(nullptr, second);
    EXPECT_NE(first, second);
    EXPECT_EQ(4, entry_long(second, "width"));
    // The class's prototype still says 3, so the store's 9 was laid over a copy and not over the
    // class itself.
    EXPECT_EQ(3, entry_long(dictionary_prototypefromclass(c), "size"));
    EXPECT_EQ(nullptr, object_method(own, gensym("createoverriddenprototype"), nullptr));
    object_free(second);
    object_free(first);
    object_free(own);
}

TEST_F(Defaults, DumpClassWritesTheDefinitionsOrNamesTheUnknownClass)
{
    // Called only to register the class; dumpclass looks it up by name and would not know it if
    // this test ran first.
    thing_class();
    TempFolder definitions;
    int16_t folder = 0;
    ASSERT_EQ(0, path_frompathname(definitions.path().c_str(), &folder, nullptr));
    defaults_setdefinitionsfolder(folder);
    ConsoleCapture console;
    t_atom args[2];
    atom_setsym(&args[0], gensym("p05nosuchclass"));
    // The count of 1 matters: args[1] is not filled in yet.
    object_method_typed(store, gensym("dumpclass"), 1, args, nullptr);
    EXPECT_EQ(1u, console.count("defaults dump: unknown class p05nosuchclass"));

    atom_setsym(&args[0], gensym("p05thing"));
    atom_setsym(&args[1], gensym("nobox"));
    object_method_typed(store, gensym("dumpclass"), 2, args, nullptr);
    std::string text = file_contents(definitions.at("p05thing.zoldefines"));
    EXPECT_NE(std::string::npos, text.find("\"definitions\""));
    EXPECT_NE(std::string::npos, text.find("textcolor"));
    EXPECT_NE(std::string::npos, text.find("Size"));

    defaults_loaddefinitionsfrom(folder);  // what was written reads back
    // This test never calls declare(), so the name can only have come from the file that dumpclass
    // wrote.
    EXPECT_EQ(gensym("p05thing_size"), defaults_lookup(store, gensym("p05thing"), gensym("size")));

    // A class name that would leave the folder names no file.
    static t_class *escaping = test_class_new("../p05escape", sizeof(Thing), thing_setup);
    ASSERT_NE(nullptr, escaping);
    atom_setsym(&args[0], gensym("../p05escape"));
    // The class does exist, so the refusal is about the file name made from it and not about an
    // unknown class.
    object_method_typed(store, gensym("dumpclass"), 2, args, nullptr);
    EXPECT_EQ(1u, console.count("../p05escape: not a file name"));
    EXPECT_FALSE(std::filesystem::exists(definitions.path() + "/../p05escape.zoldefines"));
}

// Setting the folder alone loads nothing, as the first lookup shows. Dumping p05thing then brings
// in p.json, seen by p05listed turning up although it is not the class being dumped and was never
// registered.
TEST_F(Defaults, DumpClassLoadsTheDefinitionsFirstWhenNoneWereLoaded)
{
    thing_class();
    TempFolder definitions;
    definitions.addFile("p.json", "{\"definitions\": [{\"class\": \"p05listed\", "
                                  "\"attr\": \"width\", \"default\": 3}]}");
    int16_t folder = 0;
    ASSERT_EQ(0, path_frompathname(definitions.path().c_str(), &folder, nullptr));
    defaults_setdefinitionsfolder(folder);
    ASSERT_EQ(nullptr, defaults_lookup(store, gensym("p05listed"), gensym("width")));
    t_atom args[2];
    atom_setsym(&args[0], gensym("p05thing"));
    atom_setsym(&args[1], gensym("nobox"));
    object_method_typed(store, gensym("dumpclass"), 2, args, nullptr);
    EXPECT_EQ(gensym("p05listed_width"),
              defaults_lookup(store, gensym("p05listed"), gensym("width")));
}

// Goes through what a window asks of the store. Most answers are written through the pointer
// passed along, so each variable must have the type that the method writes.
TEST_F(Defaults, TheWindowsQuestionsAndTheCommonTabFilter)
{
    TempFolder definitions;
    definitions.addFile("p.json", "{\"definitions\": [{\"class\": \"jpatcher\", "
                                  "\"attr\": \"bgcolor\", \"default\": [1, 1, 1, 1]}]}");
    int16_t folder = 0;
    ASSERT_EQ(0, path_frompathname(definitions.path().c_str(), &folder, nullptr));
    defaults_loaddefinitionsfrom(folder);
    declare("size");
    t_symbol *text = nullptr;
    object_method(store, gensym("inspector_title"), &text);
    EXPECT_EQ(gensym("Object Defaults"), text);
    object_method(store, gensym("inspector_getcommontabname"), &text);
    EXPECT_EQ(gensym("Patcher"), text);
    object_method(store, gensym("inspector_toolbarid"), &text);
    EXPECT_EQ(gensym("defaultswindow"), text);
    double rect[4] = {};
    object_method(store, gensym("inspector_rect"), rect);
    EXPECT_EQ(500.0, rect[2]);
    EXPECT_EQ(400.0, rect[3]);
    t_atom_long height = 0;
    object_method(store, gensym("inspector_tabheight"), &height);
    EXPECT_EQ(30, height);
    t_defaults_filter filter = nullptr;
    object_method(store, gensym("inspector_getcommontabfiltermethod"), &filter);
    // Checked before the calls below, which go through the pointer directly.
    ASSERT_NE(nullptr, filter);
    EXPECT_EQ(1, filter(store, gensym("jpatcher_bgcolor")));
    // Only names of the Patcher category pass the filter, so the common tab leaves out
    // p05thing_size even though the store knows it.
    EXPECT_EQ(0, filter(store, gensym("p05thing_size")));
    EXPECT_NE(nullptr, object_method(store, gensym("command_enable"), gensym("anything")));
    double rgba[4] = {};
    object_method(store, gensym("inspector_color"), rgba);
    EXPECT_EQ((std::vector<double>{0.9, 0.9, 0.9, 1.0}), std::vector<double>(rgba, rgba + 4));
    object_method(store, gensym("inspector_clueclass"), &text);
    EXPECT_EQ(gensym("defaults"), text);
    object_method(store, gensym("inspector_tabextras"), &text);
    EXPECT_EQ(gensym("@scrollmode 1 @tabcolor 0.9 0.9 0.9 1."), text);
    auto *inspector = reinterpret_cast<t_object *>(dictionary_new());  // takes added attributes
    ASSERT_NE(nullptr, inspector);
    // inspector_customize sets an attribute by name, so it has to be added to this plain object
    // first.
    object_addattr(inspector, attribute_new("name_width", gensym("long"), 0, nullptr, nullptr));
    object_method(store, gensym("inspector_customize"), inspector);
    EXPECT_EQ(240, object_attr_getlong(inspector, gensym("name_width")));
    object_free(inspector);
}

// A store of its own takes one default over from the global store, with its current value, and
// keeps what it has already.
TEST_F(Defaults, ANamedDefaultIsCopiedFromTheGlobalStoreOnlyWhenMissing)
{
    declare("size");
    // Moves the global default away from the factory 10, so that a copy of 12 can be told from a
    // copy of the factory value.
    set_size_default(12);
    t_object *own = defaults_new();
    t_object *kept = defaults_new();
    defaults_define(kept, gensym("p05thing"), gensym("size"), nullptr, nullptr, 0, nullptr, 1,
                    std::vector<t_atom>{long_atom(3)}.data(), 0);
    for (t_object *x : {own, kept})
        object_method(x, gensym("initnameddefault"), gensym("p05thing"), gensym("size"));
    EXPECT_EQ(gensym("p05thing_size"), defaults_lookup(own, gensym("p05thing"), gensym("size")));
    for (const auto &[x, want] : {std::pair<t_object *, t_atom_long>{own, 12}, {kept, 3}}) {
        int32_t count = 0;
        t_atom *value = nullptr;
        ASSERT_EQ(ZOL_ERR_NONE, defaults_getvalue(x, gensym("p05thing_size"), &count, &value));
        ASSERT_EQ(1, count);
        EXPECT_EQ(want, atom_getlong(value));
        sysmem_freeptr(value);
    }
    // A name the global store does not have either adds nothing, not even an empty entry.
    object_method(own, gensym("initnameddefault"), gensym("p05thing"), gensym("nosuch"));
    EXPECT_EQ(nullptr, defaults_lookup(own, gensym("p05thing"), gensym("nosuch")));
    object_free(own);
    object_free(kept);
}

// The chain is subsub to sub to top, and only top gets a value, so 5 must be found two levels up.
// These values do not live in a defaults store, which is why the Defaults fixture is not used; the
// test removes what it sets.
TEST(PatcherDefaults, ASubpatcherFindsItsTopPatchersValueThenTheProgramsOne)
{
    Thing *top = new_thing(0);
    Thing *sub = new_thing(0);
    Thing *subsub = new_thing(0);
    sub->parentpatcher = &top->ob;
    subsub->parentpatcher = &sub->ob;
    t_symbol *name = gensym("p05_patcherdefault");
    t_atom value = long_atom(5);
    // Must have room for ZOL_PATCHERDEFAULT_MAX atoms, as patcher_getdefault is not told the size
    // and may fill that many.
    t_atom got[ZOL_PATCHERDEFAULT_MAX];
    int32_t count = 0;
    EXPECT_EQ(ZOL_ERR_GENERIC, patcher_getdefault(&subsub->ob, name, &count, got));
    ASSERT_EQ(ZOL_ERR_NONE, patcher_setdefault(&top->ob, name, 1, &value));
    ASSERT_EQ(ZOL_ERR_NONE, patcher_getdefault(&subsub->ob, name, &count, got));
    EXPECT_EQ(1, count);
    EXPECT_EQ(5, atom_getlong(&got[0]));

    value = long_atom(9);
    ASSERT_EQ(ZOL_ERR_NONE, patcher_setdefault(ZOL_PATCHERDEFAULT_ALL, name, 1, &value));
    ASSERT_EQ(ZOL_ERR_NONE, patcher_removedefault(&top->ob, name));
    // The second removal fails although a value for all patchers exists: removing touches only the
    // level it is given and does not fall through as reading does.
    EXPECT_EQ(ZOL_ERR_GENERIC, patcher_removedefault(&top->ob, name));
    ASSERT_EQ(ZOL_ERR_NONE, patcher_getdefault(&subsub->ob, name, &count, got));
    EXPECT_EQ(9, atom_getlong(&got[0]));
    ASSERT_EQ(ZOL_ERR_NONE, patcher_removedefault(ZOL_PATCHERDEFAULT_ALL, name));
    EXPECT_EQ(ZOL_ERR_GENERIC, patcher_getdefault(&subsub->ob, name, &count, got));
    // Freed from the bottom up, so that no parentpatcher points at a freed object.
    object_free(subsub);
    object_free(sub);
    object_free(top);
}

TEST(PatcherDefaults, AtMostTheBoundIsCopiedWhileTheCountTellsTheStoredSize)
{
    std::vector<t_atom> many(300, long_atom(7));
    t_symbol *name = gensym("p05_manydefaults");
    ASSERT_EQ(ZOL_ERR_NONE, patcher_setdefault(ZOL_PATCHERDEFAULT_ALL, name, 300, many.data()));
    // Four atoms longer than the bound and filled with -1, so a copy that runs on shows up as a
    // changed value instead of writing past the array.
    std::vector<t_atom> got(ZOL_PATCHERDEFAULT_MAX + 4, long_atom(-1));
    int32_t count = 0;
    ASSERT_EQ(ZOL_ERR_NONE, patcher_getdefault(ZOL_PATCHERDEFAULT_ALL, name, &count, got.data()));
    // The count is the stored 300, more than was copied. A caller looping over the result must
    // stop at ZOL_PATCHERDEFAULT_MAX, not at the count.
    EXPECT_EQ(300, count);
    EXPECT_EQ(7, atom_getlong(&got[ZOL_PATCHERDEFAULT_MAX - 1]));
    EXPECT_EQ(-1, atom_getlong(&got[ZOL_PATCHERDEFAULT_MAX]));
    // A null patcher is an error and does not mean all patchers; that takes
    // ZOL_PATCHERDEFAULT_ALL.
    EXPECT_EQ(ZOL_ERR_GENERIC, patcher_setdefault(nullptr, name, 1, many.data()));
    patcher_removedefault(ZOL_PATCHERDEFAULT_ALL, name);
}

}  // namespace

}  // namespace defaults_test
}  // namespace
