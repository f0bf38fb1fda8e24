// SPDX-License-Identifier: GPL-3.0-or-later
/* Dictionaries as JSON and YAML files: round trips, saves that replace a file in one step and
   leave it whole when they fail, and files that are missing, broken, too deep or hold no
   mapping at the top. */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "kernel/data/dictionaries/dictionary_internal.h"
#include "kernel/data/dictionary_support.h"
#include "kernel/files/folder_fixtures.h"
#include "kernel/object/objects/liveobject.h"
#include "support/console_capture.h"
#include "zol_atomarray.h"
#include "zol_path.h"

namespace {
namespace dictionary_file_test {

namespace {

// Saves one sample dictionary as JSON and as YAML, reads each file back and compares the two
// dictionaries through their text descriptions. Small hand-written files then drive the readers
// through odd input, and the expected results, error codes and console lines are spelled out in
// the tests. The tests share the fixture's folder and path, which name the same place: files are
// put in through one and opened by the dictionary calls through the other. A dictionary that comes
// back is given to a DictionaryPtr, except in the last test, which frees it by hand to see what
// goes with it.
t_symbol *sym(const char *text)
{
    return gensym(text);
}

// Lists the names directly inside the folder, without going into subfolders. A temporary file left
// beside a saved one shows up as an extra name.
std::vector<std::string> folder_items(const std::string &folder)
{
    std::vector<std::string> out;
    for (const auto &entry : std::filesystem::directory_iterator(folder))
        out.push_back(entry.path().filename().string());
    // The directory iterator promises no order, so the names are sorted before they are compared
    // with a fixed list.
    std::sort(out.begin(), out.end());
    return out;
}

/* {name: s:box, count: i:3, ratio: f:0.5, list: [i:1 f:2.5 s:three], inner: {deep: {x: i:-4}}} */
DictionaryPtr sample()
{
    DictionaryPtr d(dictionary_new());
    dictionary_appendsym(d.get(), sym("name"), sym("box"));
    dictionary_appendlong(d.get(), sym("count"), 3);
    dictionary_appendfloat(d.get(), sym("ratio"), 0.5);
    t_atom list[3];
    atom_setlong(&list[0], 1);
    atom_setfloat(&list[1], 2.5);
    atom_setsym(&list[2], sym("three"));
    dictionary_appendatoms(d.get(), sym("list"), 3, list);
    // The two nested dictionaries are plain pointers that are not freed here: deep goes into inner
    // and inner into d, so only the outermost needs an owner.
    t_dictionary *deep = dictionary_new();
    dictionary_appendlong(deep, sym("x"), -4);
    t_dictionary *inner = dictionary_new();
    dictionary_appenddictionary(inner, sym("deep"), reinterpret_cast<t_object *>(deep));
    dictionary_appenddictionary(d.get(), sym("inner"), reinterpret_cast<t_object *>(inner));
    return d;
}

/* Texts read from files come back as string objects (JSON) or symbols (YAML): compare the
   words, not the kind of text. */
std::string words(std::string text)
{
    // Both spellings become "t:", so "str:box" and "s:box" compare equal. The search resumes where
    // it replaced, and the new "t:" matches neither kind, so the loop ends. A key ending in s
    // would be changed too, but in the same way on both sides.
    for (const char *kind : {"str:", "s:"}) {
        for (size_t at = text.find(kind); at != std::string::npos; at = text.find(kind, at)) {
            text.replace(at, std::strlen(kind), "t:");
        }
    }
    return text;
}

class DictionaryFile : public TempFolderTest {};

TEST_F(DictionaryFile, JsonRoundTripReplacesTheFileWhole)
{
    using Write = t_zol_err (*)(t_dictionary *, const char *, int16_t);
    struct Case {
        const char *label;
        Write write;
    };
    const Case cases[] = {{"synced", dictionary_write}, {"unsynced", dictionary_write_unsynced}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        // If the old bytes were overwritten in place without cutting the file, its tail of '#'
        // would remain. The sample holds no '#', so finding one later means old content survived.
        folder.addFile("doc.json", std::string(10000, '#'));  // longer than the new text
        DictionaryPtr d = sample();
        ASSERT_EQ(ZOL_ERR_NONE, c.write(d.get(), "doc.json", path));
        EXPECT_EQ(std::vector<std::string>{"doc.json"}, folder_items(folder.path()));
        std::string text = file_contents(folder.at("doc.json"));
        EXPECT_EQ('{', text.front());
        EXPECT_EQ(std::string::npos, text.find('#'));

        t_dictionary *read = nullptr;
        ASSERT_EQ(ZOL_ERR_NONE, dictionary_read("doc.json", path, &read));
        DictionaryPtr back(read);
        EXPECT_EQ(words(describe_dictionary(d.get())), words(describe_dictionary(back.get())));
        EXPECT_EQ(ordered_keys(d.get()), ordered_keys(back.get()));
    }
}

TEST_F(DictionaryFile, JsonWithAByteOrderMarkIsRead)
{
    // The three bytes are the UTF-8 byte order mark. The brace can follow directly because it is
    // not a hex digit and so ends the escape.
    folder.addFile("marked.json", "\xEF\xBB\xBF{ \"a\" : 1 }");
    t_dictionary *read = nullptr;
    ASSERT_EQ(ZOL_ERR_NONE, dictionary_read("marked.json", path, &read));
    DictionaryPtr back(read);
    EXPECT_EQ("{a: i:1}", describe_dictionary(back.get()));
}

TEST_F(DictionaryFile, JsonFilesThatGiveNoDictionary)
{
    // Valid JSON, but its top level is an array, so there is no dictionary to give back.
    folder.addFile("array.json", "[1, 2, 3]");
    folder.addFile("broken.json", "{\"a\" : }");
    // The brackets balance, so this is well-formed text nested 5000 levels deep: the reader has to
    // return an error instead of running out of stack.
    folder.addFile("deep.json", std::string(5000, '[') + std::string(5000, ']'));
    struct Case {
        const char *name;
        bool fails;
    };
    const Case cases[] = {{"array.json", true}, {"broken.json", true}, {"deep.json", true},
                          {"missing.json", true}};
    ConsoleCapture capture;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Starting from a non-null pointer shows that the reader itself writes null on failure;
        // starting from null would pass even if it left the pointer alone.
        t_dictionary *d = reinterpret_cast<t_dictionary *>(&capture);  // must be cleared
        EXPECT_NE(ZOL_ERR_NONE, dictionary_read(c.name, path, &d));
        EXPECT_EQ(nullptr, d);
    }
    EXPECT_EQ(1u, capture.debugCount("dictionary_read error in broken.json:\n"));
    EXPECT_EQ(ZOL_ERR_GENERIC, dictionary_read("array.json", path, nullptr));
}

TEST_F(DictionaryFile, FailedSavesLeaveTheOldFileWhole)
{
    DictionaryPtr d = sample();
    ConsoleCapture capture;
    // The parent folders do not exist, so the save cannot put a file there.
    const std::string nowhere = folder.at("no/such/folder/out.json");
    EXPECT_NE(ZOL_ERR_NONE, dictionary_write(d.get(), nowhere.c_str(), 0));
    // Asserted, not just expected, because the next checks index the first line.
    ASSERT_EQ(1u, capture.lines().size());
    // Position 0 means the line starts with "error ". What stands between that and " writing " is
    // left open.
    EXPECT_EQ(0u, capture.lines()[0].text.find("error "));
    EXPECT_NE(std::string::npos, capture.lines()[0].text.find(" writing " + nowhere));

    // A target that cannot be replaced: the folder stays as it was and no temporary is left.
    folder.addFolder("taken");
    folder.addFile("taken/keep.txt", "kept");
    EXPECT_NE(ZOL_ERR_NONE, dictionary_write(d.get(), "taken", path));
    EXPECT_NE(ZOL_ERR_NONE, dictionary_write_unsynced(d.get(), "taken", path));
    EXPECT_EQ("kept", file_contents(folder.at("taken/keep.txt")));
    EXPECT_EQ(std::vector<std::string>{"taken"}, folder_items(folder.path()));
}

TEST_F(DictionaryFile, YamlRoundTrip)
{
    DictionaryPtr d = sample();
    // Written without quotes, 12 would read back as a number and be described as i:12 instead of
    // s:12.
    dictionary_appendsym(d.get(), sym("number text"), sym("12"));  // must stay a text
    dictionary_appendsym(d.get(), sym("empty"), sym(""));
    ASSERT_EQ(ZOL_ERR_NONE, dictionary_write_yaml(d.get(), "doc.yaml", path));
    EXPECT_EQ(std::vector<std::string>{"doc.yaml"}, folder_items(folder.path()));
    t_dictionary *read = nullptr;
    ASSERT_EQ(ZOL_ERR_NONE, dictionary_read_yaml("doc.yaml", path, &read));
    DictionaryPtr back(read);
    // Compared without words(): the sample's texts are symbols and YAML gives symbols back, so the
    // kinds must match as well.
    EXPECT_EQ(describe_dictionary(d.get()), describe_dictionary(back.get()));
}

TEST_F(DictionaryFile, YamlReading)
{
    // Numbers a double cannot hold stay texts: 1e999 is too large and gives s:1e999, and nan(1)
    // gives s:nan(1). 1e-999 is too small and becomes f:0. The quoted "7" stays a text while the
    // bare -3 is an integer.
    folder.addFile("hand.yml", "a: 1\nb: [2.5, two words, 1e999, nan(1), 1e-999]\nc:\n  d: \"7\"\n"
                               "  e: -3\n");
    folder.addFile("list.yml", "- 1\n- 2\n");
    folder.addFile("alias.yml", "a: &x 1\nb: *x\n");
    std::string deep;
    // The brackets are never closed, yet the expected message is about depth, so the limit must be
    // met before the end of the text.
    for (int i = 0; i < 2000; ++i) deep += "[";
    folder.addFile("deep.yml", "a: " + deep);
    folder.addFile("bad.yml", "a: [1, 2\n");
    folder.addFile("two.yml", "a: 1\n---\nb: 2\n");

    t_dictionary *read = nullptr;
    ASSERT_EQ(ZOL_ERR_NONE, dictionary_read_yaml("hand.yml", path, &read));
    DictionaryPtr hand(read);
    EXPECT_EQ("{a: i:1, b: [f:2.5 s:two words s:1e999 s:nan(1) f:0], c: {d: s:7, e: i:-3}}",
              describe_dictionary(hand.get()));
    struct Case {
        const char *name;
        const char *said;  // the reader's line, "" for none
    };
    const Case cases[] = {
        {"list.yml", "yaml: error in list.yml: the top level is not a mapping\n"},
        {"alias.yml", "yaml: error in alias.yml: aliases are not read\n"},
        {"deep.yml", "yaml: error in deep.yml: nesting too deep\n"},
        {"bad.yml", "yaml: error in bad.yml: did not find expected ',' or ']' at line 2\n"},
        {"two.yml", "yaml: error in two.yml: more than one document\n"},
        {"missing.yml", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new capture for each case keeps one file's lines out of the next one's check.
        ConsoleCapture capture;
        read = reinterpret_cast<t_dictionary *>(this);
        EXPECT_NE(ZOL_ERR_NONE, dictionary_read_yaml(c.name, path, &read));
        EXPECT_EQ(nullptr, read);
        const std::vector<std::string> said = capture.debugTexts();
        // A case with a message expects exactly that one line; the missing file must fail without
        // a word on the console.
        EXPECT_EQ(c.said[0] ? std::vector<std::string>{c.said} : std::vector<std::string>{},
                  said);
    }
}

// What a sequence holds goes with it: nested sequences and the mappings in them.
TEST_F(DictionaryFile, YamlSequencesOwnWhatTheyHold)
{
    // Describes as [[i:1 {b: i:2}]]: an outer sequence of one item, which is a sequence holding a
    // number and a mapping.
    folder.addFile("nested.yml", "a:\n  - - 1\n    - {b: 2}\n");
    t_dictionary *read = nullptr;
    ASSERT_EQ(ZOL_ERR_NONE, dictionary_read_yaml("nested.yml", path, &read));
    ASSERT_EQ("{a: [[i:1 {b: i:2}]]}", describe_dictionary(read));
    t_object *outer = nullptr;
    ASSERT_EQ(ZOL_ERR_NONE, dictionary_getatomarray(read, gensym("a"), &outer));
    t_atom_long count = 0;
    t_atom *atoms = nullptr;
    atomarray_getatoms(reinterpret_cast<t_atomarray *>(outer), &count, &atoms);
    ASSERT_EQ(1, count);
    // Taken before the next call, which overwrites count and atoms with those of the inner
    // sequence.
    auto *inner = static_cast<t_object *>(atom_getobj(&atoms[0]));
    atomarray_getatoms(reinterpret_cast<t_atomarray *>(inner), &count, &atoms);
    ASSERT_EQ(2, count);
    auto *mapping = static_cast<t_object *>(atom_getobj(&atoms[1]));
    // Only the dictionary is freed. The three pointers were collected beforehand and from here on
    // are only looked up, not read through.
    object_free(read);
    EXPECT_FALSE(liveobject_check(outer));
    EXPECT_FALSE(liveobject_check(inner));
    EXPECT_FALSE(liveobject_check(mapping));
}

}  // namespace

}  // namespace dictionary_file_test
}  // namespace
