// SPDX-License-Identifier: GPL-3.0-or-later
/* The dict box: shared dictionaries by name, its inlets and outlets, key paths with their
   console texts, files, embedding with the patcher, and copying to and from a coll. */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "kernel/data/dict_support.h"
#include "kernel/object/objects/liveobject.h"
#include "patcher/objects/dict_box_internal.h"
#include "support/console_capture.h"
#include "support/filedialog_standin.h"
#include "support/patcher_new.h"
#include "support/temp_folder.h"
#include "zol_attr.h"
#include "zol_dictobj.h"

namespace {
namespace dict_box_test {

namespace {

using namespace dicttest;

// Symbols are unique per text, so the tests can compare the returned pointers directly instead of
// their strings.
t_symbol *sym(const char *text)
{
    return gensym(text);
}

using ObjectPtr = std::unique_ptr<t_object, ObjectFree>;

// Takes the atoms by value because object_new_typed wants a pointer it may write through. An empty
// list is allowed, and the dict then gets a generated name. The returned pointer owns the box and
// frees it at the end of the scope.
ObjectPtr make_dict(std::vector<t_atom> args)
{
    return ObjectPtr(static_cast<t_object *>(object_new_typed(
        sym("box"), sym("dict"), static_cast<int32_t>(args.size()), args.data())));
}

// Delivers a message as a patch cord would, with its atoms untyped. Nothing is returned: the
// effect shows in the outlet logs, the console or the dictionary.
void send(t_object *x, const char *selector, std::vector<t_atom> args = {})
{
    typedmess(x, sym(selector), static_cast<int32_t>(args.size()), args.data());
}

/* A dict with a receiver on each outlet; every receiver logs into its own list. */
struct Box {
    // The name decides which dictionary the box uses, so two Boxes built with the same name work
    // on the same contents.
    explicit Box(const char *name)
        : x(make_dict({sym_atom(name)}))
    {
        for (int i = 0; i < 4; ++i) {
            outs.push_back(make_receiver());
            // Connects receiver i to outlet i, which is what lets out(i) be read as the log of
            // that outlet.
            outlet_add(outlet_nth(x.get(), i), outs.back().get());
        }
    }
    // In these tests outlet 0 carries the "dictionary" message, 1 the answers to get, getsize and
    // gettype, 2 those to contains and getkeys, and 3 the name lists. A log keeps growing until
    // clear() is called.
    std::vector<std::string> &out(int i) { return *outs[static_cast<size_t>(i)]->log; }
    void clear()
    {
        for (auto &r : outs) r->log->clear();
    }
    // Asks the box afresh on each call, so the answer follows a change of the name attribute. The
    // pointer is borrowed: it stays valid only while some dict still holds the dictionary.
    t_dictionary *dictionary() const
    {
        int32_t ac = 0;
        t_atom *av = nullptr;
        object_method(x.get(), sym("getvalueof"), &ac, &av);
        auto *d = reinterpret_cast<t_dictionary *>(atom_getobj(av));
        // Frees just the atom array that getvalueof allocated; the dictionary the atom points to
        // is left alone.
        sysmem_freeptr(av);
        return d;
    }

    // Tests may reset this early to free the dict while its receivers and their logs live on.
    ObjectPtr x;
    std::vector<ReceiverPtr> outs;
};

TEST(DictBox, SameNameSharesOneDictionaryAndBothHearModified)
{
    Box a("dictbox_shared");
    Box b("dictbox_shared");
    ASSERT_NE(nullptr, a.x);
    EXPECT_EQ(a.dictionary(), b.dictionary());
    ReceiverPtr watch_a = make_receiver(), watch_b = make_receiver();
    // The watchers are attached to the two boxes and not to the dictionary, so each log shows what
    // its own box passes on.
    object_attach_byptr_register(watch_a.get(), a.x.get(), sym("nobox"));
    object_attach_byptr_register(watch_b.get(), b.x.get(), sym("nobox"));

    // The value goes in through one box and comes out of the other. A single "notify modified" per
    // watcher is expected afterwards, so the get must not count as a change.
    send(a.x.get(), "set", {sym_atom("k"), long_atom(7)});
    send(b.x.get(), "get", {sym_atom("k")});
    EXPECT_EQ(std::vector<std::string>{"k 7"}, b.out(1));
    EXPECT_EQ(std::vector<std::string>{"notify modified"}, *watch_a->log);
    EXPECT_EQ(std::vector<std::string>{"notify modified"}, *watch_b->log);

    object_detach_byptr(watch_a.get(), a.x.get());
    object_detach_byptr(watch_b.get(), b.x.get());
    // The dictionary lives as long as one dict holds it.
    t_dictionary *shared = a.dictionary();
    // The pointer was fetched beforehand because the first box can no longer be asked after this.
    // The second box still holds the dictionary, so it must survive until that one is freed too.
    a.x.reset();
    EXPECT_TRUE(liveobject_check(shared));
    b.x.reset();
    EXPECT_FALSE(liveobject_check(shared));
}

TEST(DictBox, DictionaryMessageByInlet)
{
    Box box("dictbox_target");
    t_dictionary *source = dictionary_new();
    dictionary_appendlong(source, sym("from"), 1);
    t_symbol *name = sym("dictbox_source");
    dictobj_register(source, &name);

    // The second inlet stores the contents without output, as a cold inlet does. The temporary
    // vector lives until the end of the full expression, so its data() stays valid throughout the
    // call.
    typedmess(static_cast<t_object *>(inlet_nth(box.x.get(), 1)), sym("dictionary"), 1,
              std::vector<t_atom>{sym_atom("dictbox_source")}.data());
    EXPECT_TRUE(box.out(0).empty());
    EXPECT_EQ("{from: i:1}", describe_dictionary(box.dictionary()));

    // Adding a key to the source makes the second transfer visible: the box's own dictionary has
    // to gain "again", and the left inlet then announces it under the box's name, not the
    // source's.
    dictionary_appendlong(source, sym("again"), 2);
    send(box.x.get(), "dictionary", {sym_atom("dictbox_source")});
    EXPECT_EQ(std::vector<std::string>{"dictionary dictbox_target"}, box.out(0));
    EXPECT_EQ("{from: i:1, again: i:2}", describe_dictionary(box.dictionary()));

    ConsoleCapture console;
    // The box is itself named "dictbox_target", so the name it is given leads back to its own
    // dictionary and is refused with a text.
    send(box.x.get(), "clone", {sym_atom("dictbox_target")});
    EXPECT_EQ(1u, console.count("cannot clone dictionary 'dictbox_target' to itself."));
    dictobj_release(source);

    box.clear();
    send(box.x.get(), "bang");
    EXPECT_EQ(std::vector<std::string>{"dictionary dictbox_target"}, box.out(0));
}

TEST(DictBox, GetOfANestedDictionaryRegistersIt)
{
    Box box("dictbox_nested");
    // Uses replace because it creates the missing level "outer"; set would refuse the path.
    send(box.x.get(), "replace", {sym_atom("outer::inner"), long_atom(4)});
    send(box.x.get(), "get", {sym_atom("outer")});
    ASSERT_EQ(1u, box.out(1).size());
    const std::string &line = box.out(1)[0];
    // rfind with position 0 tests only the start of the line. What follows the prefix is the name
    // under which the nested dictionary was registered for this answer.
    ASSERT_EQ(0u, line.rfind("outer dictionary ", 0)) << line;
    t_symbol *name = sym(line.substr(std::strlen("outer dictionary ")).c_str());
    // The lookup adds a reference, which the release below gives back.
    t_dictionary *nested = dictobj_findregistered_retain(name);
    ASSERT_NE(nullptr, nested);
    EXPECT_EQ("{inner: i:4}", describe_dictionary(nested));
    dictobj_release(nested);

    box.clear();
    // A path that ends in a plain value answers with the value itself, and the key is repeated as
    // the full path that was asked for.
    send(box.x.get(), "get", {sym_atom("outer::inner")});
    EXPECT_EQ(std::vector<std::string>{"outer::inner 4"}, box.out(1));
}

TEST(DictBox, KeyPathsAndTheirConsoleTexts)
{
    Box box("dictbox_paths");
    ConsoleCapture console;
    // set does not create parents: without a dictionary "a" it reports the missing level and
    // changes nothing. The replace below builds that level for the same path and value.
    send(box.x.get(), "set", {sym_atom("a::b"), long_atom(1)});
    EXPECT_EQ(1u, console.count("no dictionary named a, cannot access values"));
    EXPECT_EQ("{}", describe_dictionary(box.dictionary()));

    send(box.x.get(), "replace", {sym_atom("a::b"), long_atom(1)});
    EXPECT_EQ("{a: {b: i:1}}", describe_dictionary(box.dictionary()));

    send(box.x.get(), "set", {sym_atom("list"), long_atom(1), long_atom(2), long_atom(3)});
    // Indexes count from zero, so [1] is the middle of 1 2 3 and becomes "two" while its
    // neighbours stay.
    send(box.x.get(), "set", {sym_atom("list[1]"), sym_atom("two")});
    EXPECT_EQ("{a: {b: i:1}, list: [i:1 s:two i:3]}", describe_dictionary(box.dictionary()));
    // The array has three members, so 7 lies past its end, and the dictionary is left as it was.
    send(box.x.get(), "set", {sym_atom("list[7]"), long_atom(0)});
    EXPECT_EQ(1u, console.count("index out of range for key list[7]"));
    // One array member takes exactly one atom. Two values are refused, and the array is neither
    // widened nor nested.
    send(box.x.get(), "set", {sym_atom("list[0]"), long_atom(0), long_atom(1)});
    EXPECT_EQ(1u, console.count("wrong number of values for setting array member list[0]"));

    // A key that does not exist gives the same console text as an index past the end.
    send(box.x.get(), "get", {sym_atom("absent")});
    EXPECT_EQ(1u, console.count("index out of range for key absent"));

    // An index in the path does not limit the removal to one member: the whole key "list" goes,
    // and only "a" remains.
    send(box.x.get(), "remove", {sym_atom("list[1]")});
    EXPECT_EQ("{a: {b: i:1}}", describe_dictionary(box.dictionary()));
    send(box.x.get(), "remove", {sym_atom("gone")});
    EXPECT_EQ(1u, console.count("failed to remove key named 'gone'"));

    // Quiet: the same mistakes say nothing.
    console.clear();
    // The console was cleared first, so whatever is captured from here on was printed with quiet
    // switched on.
    object_attr_setlong(box.x.get(), sym("quiet"), 1);
    send(box.x.get(), "set", {sym_atom("x::y"), long_atom(1)});
    send(box.x.get(), "get", {sym_atom("absent")});
    EXPECT_TRUE(console.lines().empty()) << console.joined();
}

TEST(DictBox, AppendSetAndQueries)
{
    Box box("dictbox_append");
    send(box.x.get(), "set", {sym_atom("n"), long_atom(1)});
    // Appending to a single value turns it into an array: 1 becomes [1 2 3], and the next append
    // makes it [1 2 3 4]. A key that does not exist yet is created, and with one atom it holds a
    // plain value, not an array of one.
    send(box.x.get(), "append", {sym_atom("n"), long_atom(2), long_atom(3)});
    send(box.x.get(), "append", {sym_atom("n"), long_atom(4)});
    send(box.x.get(), "append", {sym_atom("fresh"), sym_atom("x")});
    // set with a key and no values stores an empty symbol, so the key exists afterwards.
    send(box.x.get(), "set", {sym_atom("empty")});
    EXPECT_EQ("{n: [i:1 i:2 i:3 i:4], fresh: s:x, empty: s:}",
              describe_dictionary(box.dictionary()));

    send(box.x.get(), "getsize", {sym_atom("n")});
    send(box.x.get(), "gettype", {sym_atom("n")});
    send(box.x.get(), "gettype", {sym_atom("fresh")});
    // An indexed path is asked about the member, not the array: "n" is an array while "n[1]" is an
    // int.
    send(box.x.get(), "gettype", {sym_atom("n[1]")});
    EXPECT_EQ((std::vector<std::string>{"n 4", "n array", "fresh symbol", "n[1] int"}),
              box.out(1));
    ConsoleCapture console;
    send(box.x.get(), "contains", {sym_atom("n")});
    // The missing parent "no" simply answers 0 here, where a set through a missing parent prints a
    // text.
    send(box.x.get(), "contains", {sym_atom("no::such")});
    EXPECT_TRUE(console.lines().empty()) << console.joined();  // contains always asks quietly
    // The argument 1 asks for sorted keys: they were added as n, fresh, empty and come out as
    // "empty fresh n".
    send(box.x.get(), "getkeys", {long_atom(1)});
    EXPECT_EQ((std::vector<std::string>{"int 1", "int 0", "empty fresh n"}), box.out(2));

    // A registered dictionary named after "dictionary" is stored as a copy.
    t_dictionary *other = dictionary_new();
    dictionary_appendlong(other, sym("o"), 9);
    t_symbol *name = sym("dictbox_other");
    dictobj_register(other, &name);
    send(box.x.get(), "set", {sym_atom("copy"), sym_atom("dictionary"),
                              sym_atom("dictbox_other")});
    dictobj_release(other);
    // The registered original has been released by now, so this answer can come only from the
    // box's own copy.
    send(box.x.get(), "get", {sym_atom("copy::o")});
    EXPECT_EQ("copy::o 9", box.out(1).back());

    // parse replaces the whole contents: every key from the steps above is gone and only "p" is
    // left.
    send(box.x.get(), "parse", {sym_atom("p"), sym_atom(":"), long_atom(5)});
    EXPECT_EQ("{p: i:5}", describe_dictionary(box.dictionary()));
    // setparse stores the parsed text under the key given first and keeps the rest: "q" is the key
    // and "r : 6" the text, so "p" stays beside it.
    send(box.x.get(), "setparse", {sym_atom("q"), sym_atom("r"), sym_atom(":"), long_atom(6)});
    EXPECT_EQ("{p: i:5, q: {r: i:6}}", describe_dictionary(box.dictionary()));
    send(box.x.get(), "clear");
    EXPECT_EQ("{}", describe_dictionary(box.dictionary()));
}

TEST(DictBox, GetnamesHidesGeneratedNames)
{
    Box named("dictbox_names_visible");
    ObjectPtr unnamed = make_dict({});
    ASSERT_NE(nullptr, unnamed);
    t_symbol *generated = object_attr_getsym(unnamed.get(), sym("name"));
    // A dict made without a name gets a generated one of ten characters, and the name attribute
    // reports it.
    ASSERT_EQ(10u, std::strlen(generated->s_name));
    // Without an argument the list leaves out generated names; with 1 it includes them. The
    // searches look for single names because other dictionaries may be registered at the same
    // time.
    send(named.x.get(), "getnames");
    send(named.x.get(), "getnames", {long_atom(1)});
    ASSERT_EQ(2u, named.out(3).size());
    EXPECT_NE(std::string::npos, named.out(3)[0].find("dictbox_names_visible"));
    EXPECT_EQ(std::string::npos, named.out(3)[0].find(generated->s_name));
    EXPECT_NE(std::string::npos, named.out(3)[1].find(generated->s_name));
}

TEST(DictBox, NameAttributeMovesToAnotherDictionary)
{
    Box box("dictbox_first");
    send(box.x.get(), "set", {sym_atom("k"), long_atom(1)});
    // Setting the attribute makes the box leave its old dictionary and take the one of the new
    // name, here a new and empty one. The old contents are not carried over.
    object_attr_setsym(box.x.get(), sym("name"), sym("dictbox_second"));
    EXPECT_EQ("{}", describe_dictionary(box.dictionary()));
    EXPECT_EQ(nullptr, dictobj_findregistered_retain(sym("dictbox_first")));  // freed with it
    EXPECT_EQ(sym("dictbox_second"), object_attr_getsym(box.x.get(), sym("name")));
}

// Each test gets its own folder through the fixture, so files of one test cannot be found by
// another.
class DictBoxFiles : public testing::Test {
protected:
    TempFolder folder;
    std::string at(const char *name) const { return folder.at(name); }
    std::vector<std::string> items() const
    {
        std::vector<std::string> names;
        for (const auto &entry : std::filesystem::directory_iterator(folder.path()))
            names.push_back(entry.path().filename().string());
        // directory_iterator gives its entries in no fixed order; sorting makes two listings
        // comparable.
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(DictBoxFiles, WriteAndReadWithTheExtensionRule)
{
    Box box("dictbox_files");
    send(box.x.get(), "set", {sym_atom("k"), sym_atom("v")});
    // A name without an extension gets ".json" added, while "bar.yml" below keeps its own and is
    // written as YAML.
    send(box.x.get(), "write", {sym_atom(at("foo").c_str())});
    ASSERT_TRUE(std::filesystem::exists(at("foo.json")));
    send(box.x.get(), "write", {sym_atom(at("bar.yml").c_str())});
    ASSERT_TRUE(std::filesystem::exists(at("bar.yml")));

    Box reader("dictbox_reader");
    send(reader.x.get(), "read", {sym_atom(at("foo").c_str())});
    // JSON text comes back as a string object and not as a symbol, so this looks for the key and
    // does not compare the whole description. The YAML file below does give the symbol back, and
    // there the full text is compared.
    EXPECT_EQ(std::string::npos, describe_dictionary(reader.dictionary()).find("{}"));
    EXPECT_NE(std::string::npos, describe_dictionary(reader.dictionary()).find("k: "));
    // Emptied first, so the next result can come only from the YAML file and not from the contents
    // read before.
    send(reader.x.get(), "clear");
    send(reader.x.get(), "read", {sym_atom(at("bar.yml").c_str())});
    EXPECT_EQ("{k: s:v}", describe_dictionary(reader.dictionary()));

    // readany takes the name as it is, and reads JSON.
    folder.addFile("plain.txt", "{ \"t\" : 1 }");
    send(reader.x.get(), "readany", {sym_atom(at("plain.txt").c_str())});
    EXPECT_EQ("{t: i:1}", describe_dictionary(reader.dictionary()));
}

// A file read or written is watched; its change reads it again, keeping the same watcher.
TEST_F(DictBoxFiles, TheFileInUseIsWatchedAndReadAgainWhenItChanges)
{
    Box box("dictbox_watched");
    // The object pointer is also the pointer to the box's record, which gives the test direct
    // sight of the watcher and of the remembered file.
    auto *record = reinterpret_cast<t_dict *>(box.x.get());
    EXPECT_EQ(nullptr, record->watcher);
    folder.addFile("w.json", "{ \"n\" : 1 }");
    send(box.x.get(), "read", {sym_atom(at("w.json").c_str())});
    EXPECT_EQ("{n: i:1}", describe_dictionary(box.dictionary()));
    t_object *watcher = record->watcher;
    ASSERT_NE(nullptr, watcher);
    EXPECT_TRUE(liveobject_check(watcher));

    folder.addFile("w.json", "{ \"n\" : 2 }");
    // The test sends the watcher's report itself and so does not depend on when a real change is
    // noticed. The arguments are the file name and the folder number, the latter passed as a
    // pointer-sized value.
    object_method(box.x.get(), sym("filechanged"), const_cast<char *>("w.json"),
                  reinterpret_cast<void *>(static_cast<intptr_t>(record->file_folder)));
    EXPECT_EQ("{n: i:2}", describe_dictionary(box.dictionary()));
    // Reading again must not replace the watcher, even though a read is what set it up in the
    // first place.
    EXPECT_EQ(watcher, record->watcher);

    // Writing elsewhere moves the watch to the written file.
    send(box.x.get(), "write", {sym_atom(at("other").c_str())});
    ASSERT_NE(nullptr, record->watcher);
    // The remembered name is the one really written, with the extension added, not the "other"
    // that was asked for.
    EXPECT_EQ(sym("other.json"), record->file_name);

    // A box that never read or wrote learns the file from the watcher's report.
    Box fresh("dictbox_fresh");
    // The first box now remembers other.json, but both files lie in the same folder, so its folder
    // number still fits w.json.
    object_method(fresh.x.get(), sym("filechanged"), const_cast<char *>("w.json"),
                  reinterpret_cast<void *>(static_cast<intptr_t>(record->file_folder)));
    EXPECT_EQ("{n: i:2}", describe_dictionary(fresh.dictionary()));
}

TEST_F(DictBoxFiles, BadFiles)
{
    Box box("dictbox_bad");
    send(box.x.get(), "set", {sym_atom("kept"), long_atom(1)});
    std::string missing = at("missing");
    ConsoleCapture console;
    send(box.x.get(), "read", {sym_atom(missing.c_str())});
    // The text names the path with ".json" added, since no file called just "missing" exists. The
    // failed read must leave the contents alone.
    EXPECT_EQ(1u, console.count("file not found: " + missing + ".json"));  // what was looked for
    EXPECT_EQ("{kept: i:1}", describe_dictionary(box.dictionary()));
}

// A file that is found but cannot be taken is named, with what is wrong with it; the contents
// stay as they were.
TEST_F(DictBoxFiles, AnUnreadableFileIsNamedWithTheReason)
{
    // reason is a piece of the text expected after the file name; the rest of the message is left
    // open.
    struct Case { const char *file; const char *text; const char *reason; };
    const Case cases[] = {
        {"array.json", "[1, 2, 3]", "holds no dictionary"},
        {"broken.json", "{ \"a\" : ", "line="},
        {"empty.json", "", "line="},
        {"bad.yaml", "a: [1, 2\n", "not a YAML dictionary"},
    };
    Box box("dictbox_unreadable");
    send(box.x.get(), "set", {sym_atom("kept"), long_atom(1)});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        folder.addFile(c.file, c.text);
        // Made anew for each file, so the single expected line belongs to this read alone.
        ConsoleCapture console;
        send(box.x.get(), "read", {sym_atom(at(c.file).c_str())});
        std::vector<CapturedLine> lines = console.lines();
        ASSERT_EQ(1u, lines.size());
        const std::string head = std::string("cannot read dictionary ") + c.file + ": ";
        EXPECT_EQ(0u, lines[0].text.find(head)) << lines[0].text;
        // The search starts behind the common head, so the reason cannot be matched by accident in
        // the file name or the fixed words.
        EXPECT_NE(std::string::npos, lines[0].text.find(c.reason, head.size())) << lines[0].text;
        EXPECT_EQ("{kept: i:1}", describe_dictionary(box.dictionary()));
    }
}

// A file that exists under the name given is read by that name, whatever its suffix; a UTF-8
// byte-order mark before the text is skipped.
TEST_F(DictBoxFiles, TheGivenNameIsReadWhenItExists)
{
    struct Case { const char *file; std::string text; const char *want; };
    const Case cases[] = {
        {"doc.zolpat", "{ \"patcher\" : 1 }", "{patcher: i:1}"},
        {"marked.json", "\xEF\xBB\xBF{ \"n\" : 2 }", "{n: i:2}"},
        {"plain", "{ \"n\" : 3 }", "{n: i:3}"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        // A new box per file starts without contents, since the one before was freed at the end of
        // its turn. The expected text therefore shows exactly what this file gave.
        Box box("dictbox_given");
        folder.addFile(c.file, c.text);
        ConsoleCapture console;
        send(box.x.get(), "read", {sym_atom(at(c.file).c_str())});
        EXPECT_TRUE(console.lines().empty()) << console.joined();
        EXPECT_EQ(c.want, describe_dictionary(box.dictionary()));
    }
}

// Without a name, the save dialog offers the three dictionary types and its type picks the
// extension; the open dialog offers every file. "readagain" and "writeagain" of a box that
// has no file yet ask the same way. A cancelled dialog leaves files and contents alone.
TEST_F(DictBoxFiles, WithoutANameTheDialogsChooseTheFile)
{
    const t_fourcc json = ZOL_FOURCC('J', 'S', 'O', 'N');
    folder.addFile("given.json", "{ \"g\" : 7 }");
    // One row is one message and the dialog's answer to it. A null file marks a cancelled dialog,
    // and a null back marks a row after which nothing is read back.
    struct Case {
        const char *message;
        const char *chosen;  // null: cancelled
        t_fourcc type;       // the save dialog's answer
        const char *file;    // the file written, or read
        const char *want;    // the contents afterwards
        const char *back;    // what the file written reads back as (JSON keeps text as text)
    };
    const Case cases[] = {
        // A name typed without a suffix has no type: the box's extension rule makes it JSON.
        {"write", "saved", json, "saved.json", "{k: s:v}", "{k: str:v}"},
        // Types without registered suffixes have no row in the dialog's type menu: the name
        // typed says the type.
        {"write", "saved.yaml", 0, "saved.yaml", "{k: s:v}", "{k: s:v}"},
        {"write", "kept.yml", 0, "kept.yml", "{k: s:v}", "{k: s:v}"},
        {"writeagain", "again", json, "again.json", "{k: s:v}", "{k: str:v}"},
        {"write", nullptr, json, nullptr, "{k: s:v}", nullptr},
        {"read", "given.json", 0, "given.json", "{g: i:7}", nullptr},
        {"readagain", "given.json", 0, "given.json", "{g: i:7}", nullptr},
        {"read", nullptr, 0, nullptr, "{k: s:v}", nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.message) + " " + (c.chosen ? c.chosen : "-"));
        // Built anew for each row, so the box has no file yet; that is why "readagain" and
        // "writeagain" must ask as well.
        Box box("dictbox_dialogs");
        send(box.x.get(), "clear");
        send(box.x.get(), "set", {sym_atom("k"), sym_atom("v")});
        // Listed before the message is sent, so that a cancelled dialog can be shown to have added
        // or removed no file.
        const std::vector<std::string> before = items();
        FileDialogStandIn dialog;
        if (c.chosen) dialog.chosen = at(c.chosen);
        dialog.chosen_type = c.type;
        send(box.x.get(), c.message);
        ASSERT_EQ(1u, dialog.asked.size());
        // The messages differ in their first letter: write and writeagain must open the save
        // dialog with its three types, read and readagain the open dialog without a filter.
        const bool writing = c.message[0] == 'w';
        if (writing) {
            EXPECT_EQ((std::vector<std::string>{"DICT", "JSON", "YAML"}), dialog.asked[0].types);
        } else {
            EXPECT_TRUE(dialog.asked[0].types.empty());
        }
        EXPECT_EQ(c.want, describe_dictionary(box.dictionary()));
        if (!c.file) {
            EXPECT_EQ(before, items());
            continue;
        }
        auto *record = reinterpret_cast<t_dict *>(box.x.get());
        EXPECT_EQ(sym(c.file), record->file_name);  // remembered, and watched
        EXPECT_NE(nullptr, record->watcher);
        // The read rows end here, which also keeps given.json in the folder for the next of them.
        if (!writing) continue;
        Box reader("dictbox_dialogs_reader");
        // readany takes the exact name, so this reads the very file that was written and no
        // extension rule comes in between. A second box is used so that the contents cannot be the
        // writer's own.
        send(reader.x.get(), "readany", {sym_atom(at(c.file).c_str())});
        EXPECT_EQ(c.back, describe_dictionary(reader.dictionary()));
        std::filesystem::remove(at(c.file));
    }
}

TEST(DictBox, EmbedMarksThePatcherDirtyAndRestores)
{
    Box box("dictbox_embed");
    ObjectPtr patcher(patcher_new_empty());
    ASSERT_NE(nullptr, patcher);
    // The box finds its patcher under the key "#P", so storing one there is enough to act as if
    // the box stood in it.
    object_obex_store(box.x.get(), sym("#P"), patcher.get());
    send(box.x.get(), "set", {sym_atom("k"), long_atom(1)});
    EXPECT_EQ(0, object_attr_getlong(patcher.get(), sym("dirty")));  // embed off
    object_attr_setlong(box.x.get(), sym("embed"), 1);
    send(box.x.get(), "set", {sym_atom("k"), long_atom(2)});
    EXPECT_EQ(1, object_attr_getlong(patcher.get(), sym("dirty")));
    // Reset by hand, so the flag seen after the removal was set by the removal and not left over
    // from the set before it.
    object_attr_setlong(patcher.get(), sym("dirty"), 0);
    send(box.x.get(), "remove", {sym_atom("k")});
    EXPECT_EQ(1, object_attr_getlong(patcher.get(), sym("dirty")));
    // The key was just removed; it is put back so that there is something to save.
    send(box.x.get(), "set", {sym_atom("k"), long_atom(2)});

    // Saved with the box, then restored into a new one.
    DictionaryPtr saved(dictionary_new());
    object_method(box.x.get(), sym("appendtodictionary"), saved.get());
    // The first box is freed before the new one is made, so the restored value can come only from
    // the saved dictionary.
    box.x.reset();
    t_symbol *loading = sym("#D");
    // While a box is being made, "#D" points to the dictionary it is loaded from. It is cleared
    // straight after the creation so that no later object reads the same data. The new box has
    // another name, so it does not share the old dictionary by name.
    loading->s_thing = reinterpret_cast<t_object *>(saved.get());
    ObjectPtr again = make_dict({sym_atom("dictbox_embed_again")});
    loading->s_thing = nullptr;
    int32_t ac = 0;
    t_atom *av = nullptr;
    object_method(again.get(), sym("getvalueof"), &ac, &av);
    EXPECT_EQ("{k: i:2}", describe_dictionary(reinterpret_cast<t_dictionary *>(atom_getobj(av))));
    sysmem_freeptr(av);
}

TEST(DictBox, CollTransfers)
{
    Box box("dictbox_coll");
    ConsoleCapture console;
    send(box.x.get(), "push_to_coll", {sym_atom("dictbox_unbound")});
    EXPECT_EQ(1u, console.count("dictbox_unbound is not an object reference"));

    // A name bound to something that is no coll is refused before anything is read from it.
    t_dictionary *impostor = dictionary_new();
    t_symbol *bound = sym("dictbox_impostor");
    // The symbol now points to a real object of another class, so being bound is not enough: the
    // class has to be checked too.
    bound->s_thing = reinterpret_cast<t_object *>(impostor);
    send(box.x.get(), "pull_from_coll", {sym_atom("dictbox_impostor")});
    EXPECT_EQ(1u, console.count("dictbox_impostor is not a valid coll reference"));
    // Unbound before the object is freed, so the symbol never points to freed memory.
    bound->s_thing = nullptr;
    object_free(impostor);

    ObjectPtr coll(static_cast<t_object *>(object_new_typed(
        sym("box"), sym("coll"), 1, std::vector<t_atom>{sym_atom("dictbox_c")}.data())));
    ASSERT_NE(nullptr, coll);
    send(box.x.get(), "set", {sym_atom("a"), long_atom(1), long_atom(2)});
    send(box.x.get(), "set", {sym_atom("b"), sym_atom("x")});
    send(box.x.get(), "push_to_coll", {sym_atom("dictbox_c")});

    Box other("dictbox_coll_other");
    send(other.x.get(), "set", {sym_atom("b"), sym_atom("old")});
    send(other.x.get(), "set", {sym_atom("c"), long_atom(0)});
    // Stored straight into the coll under a number, to show that an integer key becomes the text
    // key "5" in the dictionary.
    send(coll.get(), "store", {long_atom(5), float_atom(0.5)});
    // Pulling merges and does not replace everything: "c" stays. "b" is overwritten and now stands
    // after "a", and each value from the coll arrives as an array, even a single one such as
    // [s:x].
    send(other.x.get(), "pull_from_coll", {sym_atom("dictbox_c")});
    EXPECT_EQ("{c: i:0, a: [i:1 i:2], b: [s:x], 5: [f:0.5]}",
              describe_dictionary(other.dictionary()));
}

}  // namespace

namespace {

// Calls a method that answers in a result atom. The atom starts as -99, so an answer that was
// never written shows up as i:-99 and is not mistaken for a real 0. The error code goes out
// separately, because some calls are expected to fail.
t_atom call(t_object *x, const char *selector, std::vector<t_atom> args, t_zol_err *result)
{
    t_atom rv;
    atom_setlong(&rv, -99);
    *result = object_method_typed(x, sym(selector), static_cast<int32_t>(args.size()),
                                  args.data(), &rv);
    return rv;
}

TEST(DictWrap, MethodsAnswerInTheResultAtom)
{
    ObjectPtr wrap(static_cast<t_object *>(object_new_typed(
        sym("nobox"), sym("dictwrap"), 1, std::vector<t_atom>{sym_atom("dictwrap_t")}.data())));
    ASSERT_NE(nullptr, wrap);
    // With no outlets, each answer has to come back in the result atom.
    EXPECT_EQ(0, outlet_count(wrap.get()));
    Box box("dictwrap_t");  // the same dictionary, seen through a box
    t_zol_err err = ZOL_ERR_GENERIC;

    call(wrap.get(), "set", {sym_atom("n"), long_atom(1), long_atom(2)}, &err);
    EXPECT_EQ(ZOL_ERR_NONE, err);
    call(wrap.get(), "replace", {sym_atom("d::x"), sym_atom("y")}, &err);
    send(box.x.get(), "get", {sym_atom("n")});
    EXPECT_EQ(std::vector<std::string>{"n 1 2"}, box.out(1));

    // Several values come back as one array object that belongs to the caller, which is why it is
    // freed below. The indexed get after it returns a plain atom with nothing to free.
    t_atom got = call(wrap.get(), "get", {sym_atom("n")}, &err);
    ASSERT_EQ(ZOL_ERR_NONE, err);
    EXPECT_EQ("[i:1 i:2]", describe_value(got));
    object_free(atom_getobj(&got));
    got = call(wrap.get(), "get", {sym_atom("n[1]")}, &err);
    EXPECT_EQ("i:2", describe_value(got));
    // The array holds two members, so 2 is the first index past its end. It fails with the same
    // code as an absent key.
    call(wrap.get(), "get", {sym_atom("n[2]")}, &err);
    EXPECT_EQ(ZOL_ERR_GENERIC, err);
    call(wrap.get(), "get", {sym_atom("absent")}, &err);
    EXPECT_EQ(ZOL_ERR_GENERIC, err);

    // A dictionary comes back as a new dictwrap holding a copy.
    got = call(wrap.get(), "get", {sym_atom("d")}, &err);
    ASSERT_EQ(ZOL_ERR_NONE, err);
    auto *copy = static_cast<t_object *>(atom_getobj(&got));
    ASSERT_EQ(sym("dictwrap"), object_classname(copy));
    t_atom inner = call(copy, "get", {sym_atom("x")}, &err);
    EXPECT_EQ("s:y", describe_value(inner));
    // Changing the returned object and then reading "d::x" from the original shows that the two
    // share no data.
    call(copy, "set", {sym_atom("x"), sym_atom("changed")}, &err);
    inner = call(wrap.get(), "get", {sym_atom("d::x")}, &err);
    EXPECT_EQ("s:y", describe_value(inner));
    object_free(copy);

    struct Case {
        const char *selector;
        std::vector<t_atom> args;
        const char *want;
    };
    // Every row must succeed. Asking for the type of an absent key is no error and answers 0,
    // unlike get, which fails. Of the two keys "n" was added first, so [s:d s:n] also shows the
    // sorting.
    const std::vector<Case> cases = {
        {"contains", {sym_atom("d::x")}, "i:1"},
        {"contains", {sym_atom("nope")}, "i:0"},
        {"getsize", {sym_atom("n")}, "i:2"},
        {"gettype", {sym_atom("n")}, "s:array"},
        {"gettype", {sym_atom("d")}, "s:dictionary"},
        {"gettype", {sym_atom("absent")}, "i:0"},
        {"getkeys", {long_atom(1)}, "[s:d s:n]"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.selector);
        t_atom answer = call(wrap.get(), c.selector, c.args, &err);
        EXPECT_EQ(ZOL_ERR_NONE, err);
        EXPECT_EQ(c.want, describe_value(answer));
        // Of these answers the key list is the one that comes as an object, and the caller has to
        // free it; the others are plain numbers or symbols.
        if (answer.a_type == atomtype_obj) object_free(atom_getobj(&answer));
    }

    // The methods that take their atoms as values say so on their method objects.
    for (const char *selector : {"set", "replace", "append", "parse", "setparse", "get"}) {
        SCOPED_TRACE(selector);
        t_object *method_object = object_getmethod_object(wrap.get(), sym(selector));
        ASSERT_NE(nullptr, method_object);
        // All the selectors in the list except "get" must have the attribute set to 1.
        bool values = std::string(selector) != "get";
        EXPECT_EQ(values ? 1 : 0, object_attr_getlong(method_object, sym("atomex")));
    }

    // The JSON text stays the dictwrap's own, one string object replaced in place.
    t_atom first = call(wrap.get(), "stringify", {}, &err);
    ASSERT_EQ(ZOL_ERR_NONE, err);
    // The text is copied out at once, because the next stringify rewrites the same string object
    // and a kept pointer would then show the new text.
    std::string text = string_getptr(static_cast<t_string *>(atom_getobj(&first)));
    EXPECT_NE(std::string::npos, text.find("\"n\""));
    call(wrap.get(), "clear", {}, &err);
    t_atom second = call(wrap.get(), "stringify", {}, &err);
    // The same object must come back both times. It belongs to the dictwrap, so unlike the arrays
    // above it is not freed here.
    EXPECT_EQ(atom_getobj(&first), atom_getobj(&second));
    EXPECT_EQ(std::string::npos,
              std::string(string_getptr(static_cast<t_string *>(atom_getobj(&second))))
                  .find("\"n\""));
}

}  // namespace

}  // namespace dict_box_test
}  // namespace
