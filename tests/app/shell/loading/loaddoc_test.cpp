// SPDX-License-Identifier: GPL-3.0-or-later
/* The document loader on real files: the JSON route and its errors, patchers used as objects
   with their instance numbers and arguments, a patcher that contains itself, the loadbang of
   a top-level load, one parse per file however many instances, and one copy per document. */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/shell/loading/loaddoc_internal.h"
#include "app/shell/loading/loader.h"
#include "kernel/files/paths/specialfolders_internal.h"
#include "kernel/object/classes/creator_internal.h"
#include "kernel/object/classes/method_cast.h"
#include "kernel/object/hooks/view_hooks.h"
#include "patcher/document/jpatcher_internal.h"
#include "app/shell/receiver/receiver_standin.h"
#include "support/console_capture.h"
#include "support/filedialog_standin.h"
#include "support/method_standin.h"
#include "support/patcher_text.h"
#include "zol_attr.h"
#include "zol_binbuf.h"
#include "zol_jbox.h"
#include "zol_linklist.h"
#include "zol_string.h"
#include "zol_sysmem.h"
#include "zol_loader.h"
#include "zol_patcher.h"
#include "zol_patcheraccess.h"
#include "zol_path.h"
#include "zol_post.h"
#include "support/false_restrict.h"

namespace {
namespace loaddoc_test {

class DocumentLoader : public testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "zol-docs-XXXXXX");
        ASSERT_NE(nullptr, mkdtemp(pattern.data()));
        folder = pattern;
        write("zol_abs.zolpat", patcher_with_boxes({}));
        write("zol_outer.zolpat", patcher_with_boxes({"zol_abs 5 x", "zol_abs", "zol_abs 1 2 3"}));
        write("zol_self.zolpat", patcher_with_boxes({"zol_self", "zol_abs"}));
        write("zol_many.zolpat", patcher_with_boxes(std::vector<std::string>(500, "zol_abs")));
        write("zol_bad.zolpat", "{ \"patcher\" : { \"boxes\" : [ }");
        write("zol_nopatcher.zolpat", "{ \"other\" : \"patcher\" }");
        write("zol_notjson.zolpat", std::string(300, ' ') + "{ \"patcher\" : { } }");
        path = path_folderid(folder.c_str(), 0);
        ASSERT_NE(0, path);
        path_addpath(path, 0, 0);
    }
    void TearDown() override
    {
        jpatcher_closedocuments();
        path_removepath(path);
        std::filesystem::remove_all(folder);
    }
    void write(const std::string &name, const std::string &text)
    {
        std::ofstream(folder + "/" + name, std::ios::binary) << text;
    }
    std::string folder;
    int16_t path = 0;
};

std::vector<t_atom> arguments_of(t_object *patcher)
{
    std::vector<t_atom> out;
    if (!patcher || !object_attr_get(patcher, gensym("arguments"))) return out;
    int32_t count = 0;
    t_atom *atoms = nullptr;
    if (object_attr_getvalueof(patcher, gensym("arguments"), &count, &atoms) != ZOL_ERR_NONE)
        return out;
    out.assign(atoms, atoms + count);
    sysmem_freeptr(atoms);
    return out;
}

TEST_F(DocumentLoader, QuickTestLooksAtTheFirst256Bytes)
{
    struct Case { const char *file; int32_t want; };
    const Case cases[] = {
        {"zol_outer.zolpat", 1}, {"zol_nopatcher.zolpat", 1}, {"zol_notjson.zolpat", 0},
        {"zol_missing.zolpat", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        EXPECT_EQ(c.want, loader_quickjsontest(c.file, path));
    }
}

// Only a file that names "patcher" early is parsed as JSON; any other goes to the text reader,
// which finds no document in it here.
TEST_F(DocumentLoader, RouteIsChosenByTheQuickTest)
{
    struct Case { const char *file; t_fourcc type; t_atom_long parses; bool made; };
    const Case cases[] = {
        {"zol_abs.zolpat", ZOL_FILETYPE_JSON, 1, true},
        {"zol_notjson.zolpat", ZOL_FILETYPE_JSON, 0, false},
        {"zol_abs.zolpat", ZOL_FILETYPE_TEXT, 1, true},  // a text type whose suffix is JSON's
        {"zol_abs.zolpat", ZOL_FOURCC('z', 'P', 'r', 'j'), 0, false},  // not a patcher type
        {"zol_abs.zolpat", ZOL_FOURCC('m', 'S', 'n', 'p'), 1, true},   // a snippet is JSON
        {"zol_notjson.zolpat", ZOL_FOURCC('m', 'S', 'n', 'p'), 0, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        t_atom_long before = loader_parsecount();
        ConsoleCapture console;
        t_object *x = loader_loadpatcherfile(c.file, path, c.type, 0, nullptr, 0);
        EXPECT_EQ(c.made, x != nullptr);
        EXPECT_EQ(before + c.parses, loader_parsecount());
        if (x) object_free(x);
    }
}

TEST_F(DocumentLoader, InstancesGetNumbersAndArguments)
{
    ConsoleCapture console;
    int32_t first = loader_nextinstance();
    EXPECT_GE(first, 1000);
    t_object *outer = fileload("zol_outer.zolpat", path);
    ASSERT_NE(nullptr, outer);
    EXPECT_TRUE(console.lines().empty()) << console.joined();
    EXPECT_EQ(1, jpatcher_documentcount());
    ASSERT_EQ(3, jpatcher_boxcount(outer));
    const std::vector<std::vector<t_atom_long>> numbers = {
        {first, 5}, {first + 1}, {first + 2, 1, 2, 3}};
    for (int32_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        // The box list runs hindmost first: the document's last box is its head.
        t_object *instance = jpatcher_boxobject(outer, 2 - i);
        ASSERT_TRUE(jpatcher_is(instance));
        EXPECT_EQ(outer, jpatcher_get_parentpatcher(instance));
        std::vector<t_atom> args = arguments_of(instance);
        ASSERT_EQ(10u, args.size());
        EXPECT_EQ(numbers[static_cast<size_t>(i)][0], atom_getlong(&args[0]));
        if (i == 0) {
            EXPECT_EQ(5, atom_getlong(&args[1]));
            EXPECT_EQ(gensym("x"), atom_getsym(&args[2]));
        }
        for (size_t k = 1; k < 10; ++k) {
            size_t given = numbers[static_cast<size_t>(i)].size() - 1;
            if (i == 0 && k <= 2) continue;
            t_atom_long want = k <= given ? numbers[static_cast<size_t>(i)][k] : 0;
            EXPECT_EQ(atomtype_long, atom_gettype(&args[k]));
            EXPECT_EQ(want, atom_getlong(&args[k]));
        }
    }
    EXPECT_EQ(first + 3, loader_nextinstance());
    // The top-level document's own arguments are the placeholders.
    std::vector<t_atom> top = arguments_of(outer);
    ASSERT_EQ(10u, top.size());
    EXPECT_EQ(gensym("#0"), atom_getsym(&top[0]));
    EXPECT_EQ(gensym("#9"), atom_getsym(&top[9]));
}

TEST_F(DocumentLoader, PatcherContainingItselfIsRefusedAndTheLoadGoesOn)
{
    ConsoleCapture console;
    t_object *self = fileload("zol_self.zolpat", path);
    ASSERT_NE(nullptr, self);
    EXPECT_EQ(1u, console.count("patcher attempting to load itself: zol_self.zolpat"));
    EXPECT_EQ(1u, console.count("perhaps you have mistakenly named a patcher file the same "
                                "name as an object it contains. this is not permitted."));
    // The refused box stays as a placeholder; the box after it was still made.
    ASSERT_EQ(2, jpatcher_boxcount(self));
    int patchers = 0, placeholders = 0;
    for (int32_t i = 0; i < 2; ++i) {
        t_object *object = jpatcher_boxobject(self, i);
        patchers += jpatcher_is(object) ? 1 : 0;
        placeholders += object_classname(object) == gensym("jbogus") ? 1 : 0;
    }
    EXPECT_EQ(1, patchers);
    EXPECT_EQ(1, placeholders);
    // The guard is cleared: the same file loads again at top level.
    EXPECT_NE(nullptr, fileload("zol_self.zolpat", path));
}

TEST_F(DocumentLoader, LoadbangOnlyAtTheEndOfATopLevelLoad)
{
    t_atom_long before = loader_loadbangcount();
    ASSERT_NE(nullptr, fileload("zol_outer.zolpat", path));  // four patchers, one top-level
    EXPECT_EQ(before + 1, loader_loadbangcount());

    // Documents loaded while loadbangs are held wait; the last resume sends them.
    EXPECT_EQ(1, loadbang_suspend());
    EXPECT_EQ(2, loadbang_suspend());
    ASSERT_NE(nullptr, fileload("zol_outer.zolpat", path));
    loadbang_resume();
    ASSERT_NE(nullptr, fileload("zol_abs.zolpat", path));
    EXPECT_EQ(before + 1, loader_loadbangcount());
    loadbang_resume();
    EXPECT_EQ(before + 3, loader_loadbangcount());
    ASSERT_NE(nullptr, fileload("zol_abs.zolpat", path));
    EXPECT_EQ(before + 4, loader_loadbangcount());
    loadbang_resume();  // one too many changes nothing
    EXPECT_EQ(before + 4, loader_loadbangcount());
    EXPECT_EQ(1, loadbang_suspend());
    loadbang_resume();
}

TEST_F(DocumentLoader, APatcherFreedWhileHeldIsNeverSentItsLoadbang)
{
    EXPECT_EQ(1, loadbang_suspend());
    t_object *held = fileload("zol_abs.zolpat", path);
    ASSERT_NE(nullptr, held);
    t_atom_long before = loader_loadbangcount();
    // Freed while waiting: it leaves the queue and is never sent anything.
    object_free(held);
    loadbang_resume();
    EXPECT_EQ(before, loader_loadbangcount());

    EXPECT_EQ(1, loadbang_suspend());
    ASSERT_NE(nullptr, fileload("zol_abs.zolpat", path));
    loadbang_resume();
    EXPECT_EQ(before + 1, loader_loadbangcount());
}

TEST_F(DocumentLoader, ManyInstancesOfOneFileAreParsedOnce)
{
    t_atom_long before = loader_parsecount();
    t_object *many = fileload("zol_many.zolpat", path);
    ASSERT_NE(nullptr, many);
    EXPECT_EQ(500, jpatcher_boxcount(many));
    EXPECT_EQ(before + 2, loader_parsecount());  // the document and its abstraction

    // A bulk load keeps the parsed documents across loads.
    before = loader_parsecount();
    jpatcher_bulk_load_begin();
    t_object *first = jpatcher_load("zol_abs.zolpat", path, 0, nullptr);
    t_object *second = jpatcher_load("zol_abs.zolpat", path, 0, nullptr);
    jpatcher_bulk_load_end();
    EXPECT_NE(nullptr, first);
    EXPECT_NE(nullptr, second);
    EXPECT_NE(first, second);
    EXPECT_EQ(before + 1, loader_parsecount());
    if (first) object_free(first);
    if (second) object_free(second);
}

// A used file is read again by each load: a change on disk shows in the next one.
TEST_F(DocumentLoader, AUsedFileChangedOnDiskIsReadAgainByTheNextLoad)
{
    for (int boxes : {1, 3, 2}) {
        SCOPED_TRACE(boxes);
        write("zol_abs.zolpat", patcher_with_boxes(std::vector<std::string>(boxes, "+ 1")));
        const t_atom_long before = loader_parsecount();
        t_object *outer = fileload("zol_outer.zolpat", path);
        ASSERT_NE(nullptr, outer);
        EXPECT_EQ(before + 2, loader_parsecount());  // the document and the file it uses
        ASSERT_EQ(3, jpatcher_boxcount(outer));
        for (int32_t i = 0; i < 3; ++i) {
            t_object *instance = jpatcher_boxobject(outer, i);
            ASSERT_TRUE(jpatcher_is(instance));
            EXPECT_EQ(boxes, jpatcher_boxcount(instance));
        }
        jpatcher_closedocuments();
    }
}

// A used file that cannot be parsed says so at each use, as one used once does, and is no
// object; one that is missing is no object either; the rest of the document loads.
TEST_F(DocumentLoader, BrokenOrMissingUsedFilesSayWhyAtEachUse)
{
    write("zol_usesbad.zolpat", patcher_with_boxes({"zol_bad", "zol_bad", "zol_gone", "zol_abs"}));
    ConsoleCapture console;
    t_object *outer = fileload("zol_usesbad.zolpat", path);
    ASSERT_NE(nullptr, outer);
    const std::vector<CapturedLine> lines = console.lines();
    ASSERT_EQ(7u, lines.size()) << console.joined();
    for (size_t use : {0u, 3u}) {
        SCOPED_TRACE(use);
        EXPECT_EQ("error parsing patcher file zol_bad.zolpat", lines[use].text);
        EXPECT_EQ(POST_KIND_ERROR, lines[use].kind);
        EXPECT_EQ(lines[1].text, lines[use + 1].text);  // the reader's own words, each time
        EXPECT_EQ("zol_bad: No such object", lines[use + 2].text);
    }
    EXPECT_FALSE(lines[1].text.empty());
    EXPECT_EQ("zol_gone: No such object", lines[6].text);
    ASSERT_EQ(4, jpatcher_boxcount(outer));
    EXPECT_TRUE(jpatcher_is(jpatcher_boxobject(outer, 0)));  // the last box, zol_abs
}

// A chain of count "+ 1" boxes joined by count - 1 cords (more boxes may stand before them),
// with a megabyte of text besides: a document large enough to be parsed for one use.
std::string large_chain(const std::vector<std::string> &before, int count)
{
    std::string out = "{ \"patcher\" : { \"description\" : \"" + std::string(1100000, 'x') +
                      "\", \"boxes\" : [";
    for (size_t i = 0; i < before.size(); ++i)
        out += "{ \"box\" : { \"zolclass\" : \"newobj\", \"text\" : \"" + before[i] + "\" } }, ";
    for (int i = 1; i <= count; ++i) {
        if (i > 1) out += ", ";
        out += "{ \"box\" : { \"id\" : \"obj-" + std::to_string(i) +
               "\", \"zolclass\" : \"newobj\", \"text\" : \"+ 1\" } }";
    }
    out += "], \"lines\" : [";
    for (int i = 1; i < count; ++i) {
        if (i > 1) out += ", ";
        out += "{ \"patchline\" : { \"source\" : [ \"obj-" + std::to_string(i) +
               "\", 0 ], \"destination\" : [ \"obj-" + std::to_string(i + 1) + "\", 0 ] } }";
    }
    return out + "] } }\n";
}

int cord_count(t_object *patcher)
{
    int count = 0;
    for (t_object *cord = jpatcher_get_firstline(patcher); cord;
         cord = jpatchline_get_nextline(cord))
        ++count;
    return count;
}

// A document opened once is taken apart as its boxes and cords are made; one that the load
// keeps for more instances of the same file is left whole for them.
TEST_F(DocumentLoader, LargeDocumentsMakeEveryBoxAndCordForEachInstance)
{
    write("zol_bigabs.zolpat", large_chain({}, 30));
    write("zol_bigouter.zolpat", large_chain({"zol_bigabs", "zol_bigabs"}, 20));
    t_object *outer = fileload("zol_bigouter.zolpat", path);
    ASSERT_NE(nullptr, outer);
    EXPECT_EQ(22, jpatcher_boxcount(outer));
    EXPECT_EQ(19, cord_count(outer));
    int instances = 0;
    for (int i = 0; i < jpatcher_boxcount(outer); ++i) {
        t_object *instance = jpatcher_boxobject(outer, i);
        if (!jpatcher_is(instance)) continue;
        ++instances;
        EXPECT_EQ(30, jpatcher_boxcount(instance));
        EXPECT_EQ(29, cord_count(instance));
    }
    EXPECT_EQ(2, instances);

    jpatcher_bulk_load_begin();
    t_object *first = jpatcher_load("zol_bigabs.zolpat", path, 0, nullptr);
    t_object *second = jpatcher_load("zol_bigabs.zolpat", path, 0, nullptr);
    jpatcher_bulk_load_end();
    for (t_object *loaded : {first, second}) {
        ASSERT_NE(nullptr, loaded);
        EXPECT_EQ(30, jpatcher_boxcount(loaded));
        EXPECT_EQ(29, cord_count(loaded));
    }
    object_free(first);
    object_free(second);
}

// A large document is read as a small one is (see TextIsReadAsUtf8WhateverTheFileHolds):
// UTF-8 as it stands, without its byte order mark, another encoding turned into UTF-8.
TEST_F(DocumentLoader, LargeDocumentsAreReadAsUtf8WhateverTheFileHolds)
{
    std::string utf8 = large_chain({}, 3);
    for (size_t at = 0; (at = utf8.find("\"obj-1\"", at)) != std::string::npos;)
        utf8.replace(at, 7, "\"obj-\xC3\xA9\"");
    std::string roman = utf8;
    for (size_t at = 0; (at = roman.find("\xC3\xA9", at)) != std::string::npos;)
        roman.replace(at, 2, "\x8E");
    struct Case { const char *file; std::string text; std::vector<std::string> lines; };
    const Case cases[] = {
        {"zol_big_utf8.zolpat", utf8, {}},
        {"zol_big_bom.zolpat", "\xEF\xBB\xBF" + utf8, {}},
        {"zol_big_roman.zolpat", roman, {"zol_big_roman.zolpat: not UTF-8 text: read as macroman"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        ASSERT_GE(c.text.size(), size_t{1024 * 1024});
        write(c.file, c.text);
        ConsoleCapture console;
        t_object *loaded = jpatcher_load(c.file, path, 0, nullptr);
        ASSERT_NE(nullptr, loaded);
        std::vector<std::string> lines;
        for (const CapturedLine &line : console.lines()) lines.push_back(line.text);
        EXPECT_EQ(c.lines, lines);
        EXPECT_EQ(3, jpatcher_boxcount(loaded));
        EXPECT_EQ(2, cord_count(loaded));
        int accented = 0;
        for (t_object *box = jpatcher_get_firstobject(loaded); box; box = jbox_get_nextobject(box))
            accented += jbox_get_id(box) == gensym("obj-\xC3\xA9") ? 1 : 0;
        EXPECT_EQ(1, accented);
        object_free(loaded);
    }
}

TEST_F(DocumentLoader, BadDocumentsSayWhyAndMakeNothing)
{
    struct Case { const char *file; std::vector<std::string> first_lines; size_t lines; };
    const Case cases[] = {
        {"zol_bad.zolpat", {"error parsing patcher file zol_bad.zolpat"}, 2},
        {"zol_nopatcher.zolpat", {"patcher file zol_nopatcher.zolpat missing patcher!"}, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        ConsoleCapture console;
        EXPECT_EQ(nullptr, jpatcher_load(c.file, path, 0, nullptr));
        auto lines = console.lines();
        ASSERT_EQ(c.lines, lines.size());
        EXPECT_EQ(c.first_lines[0], lines[0].text);
        for (const CapturedLine &line : lines) EXPECT_EQ(POST_KIND_ERROR, line.kind);
        if (c.lines == 2) {
            EXPECT_FALSE(lines[1].text.empty());  // the reader's own words
        }
    }
}

// A file that is no document at all is refused with one error naming it and what is wrong.
TEST_F(DocumentLoader, FilesThatAreNoDocumentAreRefusedWithOneError)
{
    std::string random(512, '\0');
    for (size_t i = 0; i < random.size(); ++i) random[i] = static_cast<char>((i * 7919) % 251);
    struct Case { const char *file; std::string text; const char *why; };
    const Case cases[] = {
        {"zol_empty.zolpat", "", "the file is empty"},
        {"zol_blank.zolpat", " \n\t\r\n   ", "the file holds only blank space"},
        {"zol_marked_blank.zolpat", "\xEF\xBB\xBF  \n", "the file holds only blank space"},
        {"zol_array.zolpat", "  [ { \"patcher\" : {} } ]", "it holds a JSON array, not a patcher"},
        {"zol_random.zolpat", random, "the file is not text"},
        {"zol_words.zolpat", "just some words", "no patcher or message document in it"},
        {"zol_empty.txt", "", "the file is empty"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        write(c.file, c.text);
        ConsoleCapture console;
        EXPECT_EQ(nullptr, fileload(c.file, path));
        auto lines = console.lines();
        ASSERT_EQ(1u, lines.size());
        EXPECT_EQ(POST_KIND_ERROR, lines[0].kind);
        EXPECT_EQ(std::string(c.file) + ": not a patcher: " + c.why, lines[0].text);
    }
}

// Text that is no document opens in the text editor, once, when the load asks for one.
std::vector<std::string> *editor_files_opened = nullptr;

int32_t record_editor_file(const char *name, int16_t)
{
    if (editor_files_opened) editor_files_opened->push_back(name);
    return 0;
}

TEST_F(DocumentLoader, PlainTextOpensInTheTextEditor)
{
    write("zol_notes.txt", "just some words");
    write("zol_code.js", "var a = 1;\n");
    std::vector<std::string> opened;
    auto saved = view_hooks.jed_openfile;
    view_hooks.jed_openfile = record_editor_file;
    editor_files_opened = &opened;
    ConsoleCapture console;
    EXPECT_EQ(nullptr, fileload("zol_notes.txt", path));
    EXPECT_EQ(nullptr, fileload_type("zol_code.js", path, ZOL_FILETYPE_TEXT));
    EXPECT_EQ(nullptr, loader_loadpatcherfile("zol_notes.txt", path, ZOL_FILETYPE_TEXT, 0, nullptr, 0))
        << "no editor asked for";
    editor_files_opened = nullptr;
    view_hooks.jed_openfile = saved;
    EXPECT_EQ((std::vector<std::string>{"zol_notes.txt", "zol_code.js"}), opened);
    EXPECT_EQ(0u, console.lines().size()) << console.joined();
}

// Patcher text is read as UTF-8 whatever its file's encoding: a byte order mark goes, and
// text in the older Mac Roman encoding is converted, which is said once (the characters may
// not be the ones written); ASCII with a NUL byte in it is no other encoding.
TEST_F(DocumentLoader, TextIsReadAsUtf8WhateverTheFileHolds)
{
    write("zol_bom.zolpat", "\xEF\xBB\xBF{ \"patcher\" : { \"title\" : \"bom\" } }");
    write("zol_roman.zolpat", "{ \"patcher\" : { \"title\" : \"caf\x8E\" } }");
    write("zol_twice.zolpat", "{ \"patcher\" : { \"title\" : \"\x8E\x8E\", \"x\" : \"\xA5\" } }");
    write("zol_nul.zolpat", std::string("{ \"patcher\" : { \"title\" : \"n\" } }\0\n", 35));
    struct Case { const char *file; const char *title; std::vector<std::string> lines; };
    const Case cases[] = {
        {"zol_bom.zolpat", "bom", {}},
        {"zol_roman.zolpat", "caf\xC3\xA9",
         {"zol_roman.zolpat: not UTF-8 text: read as macroman"}},
        {"zol_twice.zolpat", "\xC3\xA9\xC3\xA9",
         {"zol_twice.zolpat: not UTF-8 text: read as macroman"}},
        {"zol_nul.zolpat", "n", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        ConsoleCapture console;
        t_object *patcher = jpatcher_load(c.file, path, 0, nullptr);
        ASSERT_NE(nullptr, patcher);
        std::vector<std::string> lines;
        for (const CapturedLine &line : console.lines()) lines.push_back(line.text);
        EXPECT_EQ(c.lines, lines);
        t_symbol *title = object_attr_getsym(patcher, gensym("title"));
        ASSERT_NE(nullptr, title);
        EXPECT_STREQ(c.title, title->s_name);
        object_free(patcher);
    }
}

TEST_F(DocumentLoader, TooBigATextIsRefusedUnread)
{
    const std::string big = folder + "/zol_big.zolpat";
    write("zol_big.zolpat", "{ \"patcher\" : { } }");
    if (truncate(big.c_str(), off_t{1} << 31) != 0) GTEST_SKIP() << "no sparse 2 GB file here";
    ConsoleCapture console;
    EXPECT_EQ(nullptr, jpatcher_load("zol_big.zolpat", path, 0, nullptr));
    auto lines = console.lines();
    ASSERT_EQ(1u, lines.size());
    EXPECT_EQ("jpatcher_load_namespace: patcher [zol_big.zolpat] is too big!", lines[0].text);
}

TEST_F(DocumentLoader, OneCopyReusesTheOpenDocument)
{
    t_atom_long parses = loader_parsecount();
    t_object *first = onecopy_fileload("zol_abs.zolpat", path);
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(first, onecopy_fileload("zol_abs.zolpat", path));
    EXPECT_EQ(1, jpatcher_documentcount());
    EXPECT_EQ(parses + 1, loader_parsecount());
    EXPECT_NE(first, fileload("zol_abs.zolpat", path));  // without reuse: a second copy
}

TEST_F(DocumentLoader, ByNameAlongTheSearchPath)
{
    int32_t next = loader_nextinstance();
    t_object *used = nameload("zol_abs", 0, nullptr, 0);  // as an object: numbered
    ASSERT_NE(nullptr, used);
    std::vector<t_atom> args = arguments_of(used);
    ASSERT_EQ(10u, args.size());
    EXPECT_EQ(next, atom_getlong(&args[0]));
    EXPECT_EQ(nullptr, nameload("zol_not_anywhere", 0, nullptr, 1));
    object_free(used);

    t_object *opened = stringload("zol_abs");  // at top level: placeholders
    ASSERT_NE(nullptr, opened);
    args = arguments_of(opened);
    ASSERT_EQ(10u, args.size());
    EXPECT_EQ(gensym("#0"), atom_getsym(&args[0]));
    EXPECT_EQ(1, jpatcher_documentcount());
    EXPECT_EQ(opened, nameload_unique("zol_abs", 0, nullptr, 0, 1));  // the open copy

    int16_t flag = 7;
    t_atom given;
    atom_setsym(&given, gensym("given"));
    t_object *extended = fileload_extended("zol_abs.zolpat", path, 0, 1, &given, &flag);
    ASSERT_NE(nullptr, extended);
    EXPECT_EQ(0, flag);
    args = arguments_of(extended);
    ASSERT_EQ(1u, args.size());
    EXPECT_EQ(gensym("given"), atom_getsym(&args[0]));
}

// A box's text names an object only in an object box; interface boxes whose classes are
// missing wait for them and say nothing, and a box that names no class makes nothing, which
// the document's one warning of what it skipped tells.
TEST_F(DocumentLoader, OnlyObjectBoxesMakeObjectsFromTheirText)
{
    const std::string text =
        "{ \"patcher\" : { \"boxes\" : ["
        "{ \"box\" : { \"zolclass\" : \"zpnosuchui\", \"text\" : \"zol_abs says hello\" } }, "
        "{ \"box\" : { \"zolclass\" : \"zpnosuchui2\", \"text\" : \"nosuchclass 1\" } }, "
        "{ \"box\" : { \"zolclass\" : \"newobj\", \"text\" : \"zol_abs 7\" } }, "
        "{ \"box\" : { \"text\" : \"zol_abs\" } } ] } }";
    ConsoleCapture console;
    t_object *patcher = lowload_jpatcher_frombuffer(text.c_str(), text.size());
    ASSERT_NE(nullptr, patcher);
    // Classes that are not there stand as placeholders; their texts make nothing.
    EXPECT_EQ(1u, console.count("zpnosuchui: no such object"));
    EXPECT_EQ(1u, console.count("zpnosuchui2: no such object"));
    EXPECT_EQ(1u,
              console.count("patcher: skipped 1 box and 0 cords (first: box 4 names no class)"));
    EXPECT_EQ(3u, console.lines().size());
    ASSERT_EQ(1, jpatcher_boxcount(patcher));
    std::vector<t_atom> args = arguments_of(jpatcher_boxobject(patcher, 0));
    ASSERT_EQ(10u, args.size());
    EXPECT_EQ(7, atom_getlong(&args[1]));
    EXPECT_EQ(nullptr, jpatcher_boxobject(patcher, 1));
    object_free(patcher);
}

// A comment and a message box are boxes of their own: their texts make no object either.
TEST_F(DocumentLoader, CommentAndMessageTextsMakeNoObjects)
{
    const std::string text =
        "{ \"patcher\" : { \"boxes\" : ["
        "{ \"box\" : { \"zolclass\" : \"comment\", \"text\" : \"zol_abs says hello\" } }, "
        "{ \"box\" : { \"zolclass\" : \"message\", \"text\" : \"zol_abs 1\" } } ] } }";
    ConsoleCapture console;
    t_object *patcher = lowload_jpatcher_frombuffer(text.c_str(), text.size());
    ASSERT_NE(nullptr, patcher);
    EXPECT_TRUE(console.lines().empty()) << console.joined();
    std::vector<std::string> classes;
    for (t_object *box = jpatcher_get_firstobject(patcher); box; box = jbox_get_nextobject(box))
        classes.push_back(object_classname(jbox_get_object(box))->s_name);
    std::sort(classes.begin(), classes.end());
    EXPECT_EQ((std::vector<std::string>{"comment", "message"}), classes);
    object_free(patcher);
}

TEST_F(DocumentLoader, TextInMemoryIsATopLevelLoad)
{
    const std::string text = patcher_with_boxes({"zol_abs"});
    t_atom_long loadbangs = loader_loadbangcount();
    t_object *patcher = lowload_jpatcher_frombuffer(text.c_str(), text.size());
    ASSERT_NE(nullptr, patcher);
    EXPECT_EQ(1, jpatcher_boxcount(patcher));
    EXPECT_EQ(loadbangs + 1, loader_loadbangcount());
    object_free(patcher);
    t_object *empty = lowload_jpatcher_frombuffer(nullptr, 0);
    ASSERT_NE(nullptr, empty);
    EXPECT_EQ(0, jpatcher_boxcount(empty));
    object_free(empty);
}

// A document made by the creator, which records the "filename" call the loader makes.
struct Named {
    t_object ob;
    t_atom_long kind;
};

t_atom_long named_kind = -1;

void named_filename(Named *, char *, t_ptr_int, t_ptr_int kind) noexcept
{
    named_kind = kind;
}

void *named_make(t_symbol *, int32_t, t_atom *) noexcept
{
    static t_class *c = [] {
        t_class *made = class_new("loaddoctest_named", nullptr, nullptr, sizeof(Named),
                                  nullptr, 0);
        class_addmethod(made, as_method(named_filename), "filename", ZOL_ARG_CANT, 0);
        class_register(gensym("nobox"), made);
        return made;
    }();
    return object_alloc(c);
}

// Each reader tells the document how it was read: 2 for a binary atom file, 0 for text.
TEST_F(DocumentLoader, BinaryAtomFilesLoadWithKindTwo)
{
    const t_messlist entry = {gensym("loaddoctest_named"), as_method(named_make),
                              {ZOL_ARG_GIMME}};
    ASSERT_NE(nullptr, creator_addentry(&entry));
    gensym("#loaddoctest")->s_thing = creator_object();
    t_binbuf *b = binbuf_new();
    std::string text = "zol v2; #loaddoctest loaddoctest_named;";
    char *words = text.data();
    ASSERT_EQ(0, binbuf_text(b, &words, static_cast<t_atom_long>(text.size())));
    ASSERT_EQ(0, binbuf_write(b, "zol_named.zolbin", path, 1));
    ASSERT_EQ(0, binbuf_write(b, "zol_named.txt", path, 0));
    object_free(b);
    struct Case { const char *file; t_fourcc type; t_atom_long kind; };
    const Case cases[] = {
        {"zol_named.zolbin", ZOL_FILETYPE_BINARY_PATCHER, 2},
        {"zol_named.txt", ZOL_FILETYPE_TEXT, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        named_kind = -1;
        t_object *x = loader_loadpatcherfile(c.file, path, c.type, 0, nullptr, 0);
        ASSERT_NE(nullptr, x);
        EXPECT_EQ(c.kind, named_kind);
        object_free(x);
    }
    gensym("#loaddoctest")->s_thing = nullptr;
}

std::vector<std::string> pages_shown;

void showdoc_standin(t_object *, t_symbol *, int16_t ac, t_atom *av) noexcept
{
    for (int16_t i = 0; i < ac; ++i)
        pages_shown.push_back(atom_gettype(&av[i]) == atomtype_sym ? atom_getsym(&av[i])->s_name
                                                                    : "(not a symbol)");
}

// Reference pages, tutorials and vignettes go to the documentation by their full name; other
// XML files and other suffixes do not. Either way the text route finds no document.
TEST_F(DocumentLoader, DocumentationPagesGoToTheDocumentation)
{
    ReceiverStandIn stand_in("showdoc", as_method(showdoc_standin), ZOL_ARG_GIMME);
    struct Case { const char *file; bool shown; };
    const Case cases[] = {
        {"page.zolref.xml", true},    {"lesson.zoltut.XML", true}, {"clip.zolvig.xml", true},
        {"a.b.zolref.xml", true},     {"plain.xml", false},        {"notes.zolref.txt", false},
        {"page.zolrefs.xml", false},  {"zolref.xml", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        pages_shown.clear();
        write(c.file, "<?xml version=\"1.0\"?>\n<page/>\n");
        ConsoleCapture console;
        EXPECT_EQ(nullptr,
                  loader_loadpatcherfile(c.file, path, ZOL_FILETYPE_TEXT, 0, nullptr, 1));
        std::vector<std::string> want;
        if (c.shown) want.push_back(folder + "/" + c.file);
        EXPECT_EQ(want, pages_shown);
    }
}

// Only a help file opened by name and shown is marked as one; the suffix is read in any case.
TEST_F(DocumentLoader, HelpFilesShownByNameAreMarked)
{
    write("zol_topic.zolhelp", patcher_with_boxes({}));
    write("zol_Upper.ZolHelp", patcher_with_boxes({}));
    struct Case { const char *file; int16_t show; t_atom_long want; };
    const Case cases[] = {
        {"zol_topic.zolhelp", 1, 1}, {"zol_Upper.ZolHelp", 1, 1},
        {"zol_topic.zolhelp", 0, 0}, {"zol_abs.zolpat", 1, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.file) + (c.show ? " shown" : " hidden"));
        t_object *x = nameload_unique_internal(c.file, path, ZOL_FILETYPE_JSON, 0, nullptr,
                                               c.show, 0);
        ASSERT_NE(nullptr, x);
        EXPECT_EQ(c.want, object_attr_getlong(x, gensym("ishelpfile")));
        object_free(x);
    }
}

// A load opened from outside makes every load inside it nested: only the bracket's end sends
// "loadbang", through what it was given.
TEST_F(DocumentLoader, BeginAndEndBracketNestedLoads)
{
    t_atom_long before = loader_loadbangcount();
    EXPECT_EQ(0, loader_beginload(path));
    EXPECT_EQ(1, loader_beginload(path));
    loader_endload(nullptr, 1);
    t_object *inner = loader_loadwithargs("zol_abs.zolpat", path, ZOL_FILETYPE_JSON, 0, nullptr);
    ASSERT_NE(nullptr, inner);
    EXPECT_EQ(before, loader_loadbangcount());
    loader_endload(inner, 0);
    EXPECT_EQ(before + 1, loader_loadbangcount());
    // The bracket is closed: the next load is top-level again.
    EXPECT_EQ(0, loader_beginload(path));
    loader_endload(nullptr, 0);
    EXPECT_EQ(before + 1, loader_loadbangcount());
    object_free(inner);
}

TEST_F(DocumentLoader, OpenByNameFindsPatchersOnlyAndCanReuse)
{
    write("zol_device.azod", "ampf");
    t_object *first = loader_openbyname("zol_abs", 1);
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(first, loader_openbyname("zol_abs.zolpat", 1));
    EXPECT_EQ(first, wind_findbyfilename("zol_abs.zolpat", path));
    t_object *second = loader_openbyname("zol_abs", 0);
    EXPECT_NE(nullptr, second);
    EXPECT_NE(first, second);
    ConsoleCapture console;
    EXPECT_EQ(nullptr, loader_openbyname("zol_device.azod", 0));  // not a patcher type
    EXPECT_EQ(nullptr, loader_openbyname("zol_not_anywhere", 1));
    EXPECT_EQ(nullptr, loader_openbyname(nullptr, 0));
    EXPECT_TRUE(console.lines().empty()) << console.joined();
}

TEST_F(DocumentLoader, OpenByTypeLeavesOtherLayersTheirTypes)
{
    struct Case { t_fourcc type; bool made; };
    const Case cases[] = {
        {ZOL_FILETYPE_JSON, true},     {ZOL_FILETYPE_LESSON, false},
        {ZOL_FILETYPE_PROJECT, false}, {ZOL_FOURCC('z', 'x', '@', 'c'), false},
        {ZOL_FOURCC('z', 'o', 'l', 'c'), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(static_cast<int>(&c - cases));
        t_atom_long parses = loader_parsecount();
        int32_t open = jpatcher_documentcount();
        t_object *x = loader_openbytype("zol_abs.zolpat", path, 0, c.type);
        EXPECT_EQ(c.made, x != nullptr);
        EXPECT_EQ(parses + (c.made ? 1 : 0), loader_parsecount());
        EXPECT_EQ(open + (c.made ? 1 : 0), jpatcher_documentcount());
    }
}

// The open dialog offers the documents a name may open; the chosen patcher opens and is
// shown, a cancel opens nothing.
TEST_F(DocumentLoader, OpenFromDialogOpensTheChosenFile)
{
    FileDialogStandIn dialog;
    for (bool chosen : {true, false}) {
        SCOPED_TRACE(chosen);
        dialog.chosen = chosen ? folder + "/zol_abs.zolpat" : "";
        dialog.asked.clear();
        int32_t open = jpatcher_documentcount();
        t_object *x = loader_openfromdialog();
        ASSERT_EQ(1u, dialog.asked.size());
        EXPECT_NE(std::string::npos, dialog.asked[0].patterns.find("*.zolpat"));
        EXPECT_EQ(chosen, x != nullptr);
        EXPECT_EQ(open + (chosen ? 1 : 0), jpatcher_documentcount());
        if (x) {
            EXPECT_EQ(x, wind_findbyfilename("zol_abs.zolpat", path));
        }
    }
}

TEST_F(DocumentLoader, OpenWindowIsFoundByFileAndFolder)
{
    EXPECT_EQ(nullptr, wind_findbyfilename("zol_abs.zolpat", path));
    t_object *open = fileload("zol_abs.zolpat", path);
    ASSERT_NE(nullptr, open);
    EXPECT_EQ(open, wind_findbyfilename("zol_abs.zolpat", path));
    EXPECT_EQ(nullptr, wind_findbyfilename("zol_abs.zolpat", 0));
    EXPECT_EQ(nullptr, wind_findbyfilename("zol_outer.zolpat", path));
    EXPECT_EQ(nullptr, wind_findbyfilename(nullptr, path));
}

// A patcher used as an object by file name: numbered like every instance, and only when the
// file is a patcher; a device file of the same folder is not loaded as one.
TEST_F(DocumentLoader, IntloadMakesInstancesOfPatcherFilesOnly)
{
    const std::string text = patcher_with_boxes({});
    std::string device = "ampf";
    device += std::string("\x04\0\0\0", 4) + "aaaa" + "ptch";
    for (int shift = 0; shift < 32; shift += 8)
        device += static_cast<char>((text.size() >> shift) & 0xff);
    write("zol_device.azod", device + text);
    struct Case { const char *file; bool made; };
    const Case cases[] = {
        {"zol_abs.zolpat", true}, {"zol_device.azod", false}, {"zol_missing.zolpat", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        int32_t next = loader_nextinstance();
        t_atom given;
        atom_setlong(&given, 42);
        ConsoleCapture console;
        t_object *x = intload(c.file, path, nullptr, 1, &given, 0);
        EXPECT_EQ(c.made, x != nullptr);
        EXPECT_TRUE(console.lines().empty()) << console.joined();
        if (!x) continue;
        std::vector<t_atom> args = arguments_of(x);
        ASSERT_EQ(10u, args.size());
        EXPECT_EQ(next, atom_getlong(&args[0]));
        EXPECT_EQ(42, atom_getlong(&args[1]));
        EXPECT_EQ(0, atom_getlong(&args[2]));
        object_free(x);
    }
}

std::vector<std::string> patcher_calls;

void patcher_front(t_object *) noexcept
{
    patcher_calls.push_back("front");
}

void patcher_vis(t_object *) noexcept
{
    patcher_calls.push_back("vis");
}

// While it lives, the patcher class is shown through the test, so it hears which of the two a
// patcher is sent; the class's own handlers come back after.
class HearPatcherShown {
public:
    HearPatcherShown()
    {
        patcher_calls.clear();
    }

private:
    t_class *c = class_findbyname(gensym("nobox"), gensym("jpatcher"));
    MethodStandIn front{c, "front", as_method(patcher_front), ZOL_ARG_NOTHING};
    MethodStandIn vis{c, "vis", as_method(patcher_vis), ZOL_ARG_NOTHING};
};

// Asked to show a file already open, the open patcher is brought to the front; a new one is
// made visible; nothing is shown unless asked.
TEST_F(DocumentLoader, ShownByNameANewPatcherIsMadeVisibleAnOpenOneComesForward)
{
    HearPatcherShown heard;
    t_object *open = fileload("zol_abs.zolpat", path);
    ASSERT_NE(nullptr, open);
    struct Case { int16_t show; int16_t reuse; bool same; std::vector<std::string> heard; };
    const Case cases[] = {
        {1, 1, true, {"front"}}, {0, 1, true, {}}, {1, 0, false, {"vis"}}, {0, 0, false, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.show) + " " + std::to_string(c.reuse));
        patcher_calls.clear();
        t_object *x = nameload_unique_internal("zol_abs.zolpat", path, ZOL_FILETYPE_JSON, 0,
                                               nullptr, c.show, c.reuse);
        ASSERT_NE(nullptr, x);
        EXPECT_EQ(c.same, x == open);
        EXPECT_EQ(c.heard, patcher_calls);
        if (x != open) object_free(x);
    }
}

TEST_F(DocumentLoader, CrosshatchFillsThePlaceholders)
{
    t_atom atoms[10];
    crosshatch(atoms);
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        ZOL_FALSE_RESTRICT_BEGIN
        EXPECT_EQ(gensym(("#" + std::to_string(i)).c_str()), atom_getsym(&atoms[i]));
        ZOL_FALSE_RESTRICT_END
    }
}

// The text atoms of the first box of a patcher whose text begins with word, as text.
std::string box_text(t_object *patcher, const char *word, t_object **box_out = nullptr)
{
    t_linklist *boxes = jpatcher_boxlist(patcher);
    for (t_atom_long i = 0; boxes && i < linklist_getsize(boxes); ++i) {
        auto *box = static_cast<t_jbox *>(linklist_getindex(boxes, i));
        if (!box || !box->b_binbuf || atombuf_count(box->b_binbuf) < 1) continue;
        t_atom *atoms = atombuf_atoms(box->b_binbuf);
        if (atom_getsym(&atoms[0]) != gensym(word)) continue;
        if (box_out) *box_out = &box->b_ob;
        t_atom_long size = 0;
        char *text = nullptr;
        atom_gettext(atombuf_count(box->b_binbuf), atoms, &size, &text, 0);
        std::string out = text ? text : "";
        sysmem_freeptr(text);
        return out;
    }
    return "<no box>";
}

// A patcher used as an object puts the box's arguments in place of "#1" to "#9" in the text of
// its boxes, also inside a sub-patcher it embeds, and keeps the text as written; opened on its
// own it keeps the "#N" items.
TEST_F(DocumentLoader, ArgumentsOfAPatcherUsedAsAnObjectFillItsBoxTexts)
{
    write("zol_argtext.zolpat",
          "{ \"patcher\" : { \"boxes\" : ["
          "{ \"box\" : { \"zolclass\" : \"newobj\", \"text\" : \"pack #1 #2 #3\" } },"
          "{ \"box\" : { \"zolclass\" : \"newobj\", \"text\" : \"p inner\", \"patcher\" : {"
          "  \"boxes\" : [ { \"box\" : { \"zolclass\" : \"newobj\", \"text\" : \"pack #2\" } } ]"
          "} } } ] } }");
    write("zol_argouter.zolpat", patcher_with_boxes({"zol_argtext 5 x"}));
    ConsoleCapture console;
    t_object *outer = fileload("zol_argouter.zolpat", path);
    ASSERT_NE(nullptr, outer);
    t_object *instance = jpatcher_boxobject(outer, 0);
    ASSERT_TRUE(jpatcher_is(instance));
    t_object *pack = nullptr;
    EXPECT_EQ("pack 5 x 0", box_text(instance, "pack", &pack));
    ASSERT_NE(nullptr, pack);
    auto *written = static_cast<t_object *>(object_attr_getobj(pack, gensym("frozen_text")));
    ASSERT_NE(nullptr, written);
    EXPECT_STREQ("pack #1 #2 #3", string_getptr(reinterpret_cast<t_string *>(written)));
    t_object *inner_box = nullptr;
    box_text(instance, "p", &inner_box);
    ASSERT_NE(nullptr, inner_box);
    t_object *inner = reinterpret_cast<t_jbox *>(inner_box)->b_firstin;
    ASSERT_TRUE(jpatcher_is(inner));
    EXPECT_EQ("pack x", box_text(inner, "pack"));

    t_object *alone = fileload("zol_argtext.zolpat", path);
    ASSERT_NE(nullptr, alone);
    t_object *plain = nullptr;
    EXPECT_EQ("pack #1 #2 #3", box_text(alone, "pack", &plain));
    EXPECT_EQ(nullptr, object_attr_getobj(plain, gensym("frozen_text")));
}

}  // namespace loaddoc_test
}  // namespace
