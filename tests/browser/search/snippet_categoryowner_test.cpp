// SPDX-License-Identifier: GPL-3.0-or-later
/* The snippet owner on the fixture file database: the snippets each class namespace sees, the
   runtime's own snippet folder left out, collection tabs from the base scan, the full path a
   drag carries, the details, the grid's look and the "Remove" menu item, which deletes only
   files of the user's own snippet folder. */
#include <filesystem>
#include <string>
#include <vector>

#include "kernel/files/paths/specialfolders.h"
#include "support/console_capture.h"
#include "support/temp_folder.h"
#include "tests/browser/search/owner_support.h"
#include "zol_attr.h"
#include "zol_dictobj.h"
#include "zol_path.h"
#include "zol_post.h"
#include "zol_sysmem.h"

namespace {

// Checks the browser's snippet owner against rows put into a file database by hand, then sends the
// owner the messages a browser would send. The fixture's set-up adds the rows, and the first two
// tests search them through run, the second after a scan has built the collection tabs. The last
// two tests skip the search: they fill the inherited browsed list themselves, so that the index in
// a message picks a known result. Removal works on real files on disk, and its clicks run in an
// order that lets the same file first survive and then vanish.
const char *const snippet_key = "browser_snippet";

// Loads the collections from JSON, then drops and rebuilds the owner's index, so that what was
// indexed before the update is not used after it. The parsed dictionary is freed here once the
// update has read it. A parse failure ends the helper early, with the old index still in place.
void snippet_collections(const char *json)
{
    t_dictionary *d = nullptr;
    ASSERT_EQ(0, dictobj_dictionaryfromstring(&d, json, 1, nullptr));
    EXPECT_EQ(0, collection_updatefromdictionary(d));
    object_free(d);
    categoryowner_dropindex();
    categoryowner_buildindex();
}

// A results view stand-in with the attributes the owner sets.
struct SnippetView {
    // The object header has to come first, because a pointer to the struct is passed where a
    // t_object pointer is expected.
    t_object ob;
    int32_t itemsize, centeringmode, scalingmode;  // "long" attributes are 32 bits
    // Backs an attribute registered with a count of four, so the array's length and that count
    // have to stay equal.
    double imagebgcolor[4];
};
t_class *snippet_view_class()
{
    // The static makes the class on the first call and hands the same one to later callers.
    static t_class *c = test_class_new("snippetgridview", sizeof(SnippetView), [](t_class *k) {
        const struct {
            const char *name;
            const char *type;
            long offset;
            long size;
        } attrs[] = {{"itemsize", "long", offsetof(SnippetView, itemsize), 1},
                     {"centeringmode", "long", offsetof(SnippetView, centeringmode), 1},
                     {"scalingmode", "long", offsetof(SnippetView, scalingmode), 1}};
        // Each attribute is tied to a byte offset in SnippetView, so setting it by name writes
        // straight into the field, which the test then reads without a getter.
        for (const auto &a : attrs)
            class_addattr(k, attr_offset_new(a.name, gensym(a.type), 0, nullptr, nullptr,
                                             static_cast<int32_t>(a.offset)));
        class_addattr(k, attr_offset_array_new("imagebgcolor", gensym("float64"), 4, 0, nullptr,
                                               nullptr, 0,
                                               static_cast<int32_t>(offsetof(SnippetView,
                                                                             imagebgcolor))));
    });
    return c;
}

// Gives every test in the file the same rows: one snippet for each kind of metadata, one in the
// runtime's folder, one with unreadable metadata and one file that is no snippet. Adding a row
// here changes the exact lists the tests expect.
class SnippetOwner : public OwnerTest {
protected:
    void SetUp() override
    {
        OwnerTest::SetUp();
        snippet("Pad.zolsnip", "/data/snips", nullptr, "a soft pad");
        snippet("Lead.zolsnip", "/data/snips", "{\"snippettype\": \"qubaudio\"}");
        snippet("Blur.zolsnip", "/data/snips", "{\"snippettype\": \"qubvyxel\"}");
        snippet("Page.zolsnip", "/data/snips", "{\"snippettype\": \"wexo\"}");
        // Like Pad, this row has no metadata, so an ordinary patcher would list it too if its
        // folder were not left out. The expected list holding Pad alone is what proves the
        // exclusion.
        snippet("Own.zolsnip", "Q58:/snippets/misc", nullptr);
        // Metadata that does not parse is not the same as no metadata: this name is missing from
        // the expected list of every namespace, the ordinary patcher's included.
        snippet("Broken.zolsnip", "/data/snips", "not json {");
        // Shares the display name Pad but is of another kind. If the kind were not part of the
        // query, the ordinary patcher's search would return two results instead of one.
        row({{"_filename", "Pad.zolpat"}, {"_kind", "patcher"}, {"_status", ""},
             {"_path", "/data"}});
    }
    // A null meta stands for a file without metadata, which is what makes a snippet one for
    // ordinary patchers. The kind and the empty status are the same for each snippet added here.
    void snippet(const char *name, const char *path, const char *meta, const char *desc = "")
    {
        row({{"_filename", name}, {"_kind", "snippetfile"}, {"_status", ""}, {"_path", path},
             {"_meta", meta}, {"_desc", desc}, {"_text", "boxes"}});
    }
};

TEST_F(SnippetOwner, EachClassNamespaceSeesItsOwnSnippetsAndNeverTheRuntimesFolder)
{
    const struct {
        const char *name_space;
        std::vector<std::string> shown;
    } cases[] = {
        {"dsp.qub", {"Lead"}},
        {"vyx.qub", {"Blur"}},
        {"wexo", {"Page"}},
        {nullptr, {"Pad"}},  // an ordinary patcher: only snippets without metadata
    };
    for (const auto &c : cases) {
        // A null name falls back to the inherited space symbol, the namespace of an ordinary
        // patcher.
        t_symbol *name_space = c.name_space ? gensym(c.name_space) : space;
        EXPECT_EQ(c.shown, shown(run(snippet_key, "", nullptr, name_space)))
            << name_space->s_name;
    }
    const std::vector<OwnerResult> r = run(snippet_key, "");
    ASSERT_EQ(1u, r.size());
    EXPECT_EQ("Pad.zolsnip", r[0].filename);
    EXPECT_EQ("snippetfile", r[0].kind);
    EXPECT_EQ("/data/snips", r[0].meta("path"));
    EXPECT_EQ("a soft pad", r[0].meta("description"));
    // The search text narrows by file name; a quote is a value, not SQL.
    EXPECT_EQ(std::vector<std::string>{"Pad"}, shown(run(snippet_key, "pa")));
    // Lead.zolsnip begins with these letters, but its type is qubaudio, so the namespace still
    // hides it from an ordinary patcher. The text narrows the visible snippets and never widens
    // them.
    EXPECT_TRUE(run(snippet_key, "le").empty());
    EXPECT_TRUE(run(snippet_key, "x' OR 1=1 --").empty());
}

TEST_F(SnippetOwner, CollectionsHoldingSnippetsBecomeSortedTabsThatSelectTheirFiles)
{
    TempFolder folder;
    folder.addFile("Pad.zolsnip");
    folder.addFile("Bass.zolsnip");
    row({{"_filename", "Bass.zolsnip"}, {"_kind", "snippetfile"}, {"_status", ""},
         {"_path", folder.path().c_str()}});
    // A second row named Pad.zolsnip, in another folder than the fixture's, so that one file name
    // in a collection stands for two files.
    row({{"_filename", "Pad.zolsnip"}, {"_kind", "snippetfile"}, {"_status", ""},
         {"_path", folder.path().c_str()}});
    snippet_collections(R"({"collections":[
        {"name":"Keys","type":"filelist","contents":["Pad.zolsnip"]},
        {"name":"Basses","type":"filelist","contents":["Bass.zolsnip"]},
        {"name":"Audio","type":"filelist","contents":["kick.wav"]}]})");
    t_object *o = owner(snippet_key);
    EXPECT_EQ(std::vector<std::string>{"All"}, tabs(o));  // before the scan
    scan(snippet_key);
    // The JSON lists Keys before Basses, so this order shows the sorting. Audio holds a sound file
    // and no snippet, and therefore gets no tab.
    EXPECT_EQ((std::vector<std::string>{"All", "Basses", "Keys"}), tabs(o));
    t_dictionary *all = selection(o, 0);
    // The first tab, All, selects by leaving the category out, not by naming a special one.
    EXPECT_FALSE(dictionary_hasentry(all, gensym("category")));
    object_free(all);
    // Index 2 counts in the sorted tabs, All, Basses, Keys, and not in the order of the JSON.
    t_dictionary *keys = selection(o, 2);
    t_symbol *category = nullptr;
    dictionary_getsym(keys, gensym("category"), &category);
    // gensym gives one symbol for one name, so comparing the pointers compares the names.
    EXPECT_EQ(gensym("Keys"), category);
    const std::vector<OwnerResult> r = run(snippet_key, "", keys);
    // The selection is freed only after the search that filters by it.
    object_free(keys);
    ASSERT_EQ(2u, r.size());  // the fixture's Pad and this folder's Pad: both in "Keys"
    EXPECT_EQ("Pad", r[0].displayname);
    EXPECT_EQ("Pad", r[1].displayname);
}

TEST_F(SnippetOwner, ADragCarriesTheFullPathAndTheDetailsShowIt)
{
    t_object *o = owner(snippet_key);
    // Index 0 has a folder, index 1 has none, and 7 in the cases below lies past the end of the
    // list.
    browsed = {result("Pad.zolsnip", "Pad", {{"path", "/data/snips"}}),
               result("Loose.zolsnip", "Loose", {})};
    const struct {
        t_atom_long index;
        const char *expected;
    } cases[] = {{0, "/data/snips/Pad.zolsnip"}, {1, "given"}, {7, "given"}};
    for (const auto &c : cases) {
        t_symbol *out = nullptr;
        // The index travels in a pointer-sized argument. Without a folder, or without a result at
        // that index, the name passed in comes back unchanged: index 0 gives the joined path, 1
        // and 7 give the given name.
        object_method(o, gensym("getname"), browser, reinterpret_cast<void *>(c.index),
                      gensym("given"), &out);
        ASSERT_NE(nullptr, out);
        EXPECT_STREQ(c.expected, out->s_name) << c.index;
    }
    EXPECT_EQ("<b>Pad.zolsnip</b> <br />/data/snips", details(o, browsed[0]));
    t_dictionary *sized = result("Pad.zolsnip", "Pad", {{"path", "/p"}});
    // The dimensions are added to the metadata of the result itself, so the same result then shows
    // its size in the details. It is not in browsed, and this test frees it.
    t_dictionary *meta = categoryowner_metadata(sized);
    t_atom wh[2];
    atom_setlong(wh, 640);
    atom_setlong(wh + 1, 480);
    dictionary_appendatoms(meta, gensym("dimensions"), 2, wh);
    EXPECT_EQ("<b>Pad.zolsnip</b> (640 x 480)<br />/p", details(o, sized));
    object_free(sized);
    // Starts at a value other than the expected 0, so a method that left it untouched would fail
    // the check.
    t_atom_long info = 5;
    object_method(o, gensym("getresultinfo"), nullptr, nullptr, &info);
    EXPECT_EQ(0, info);

    auto *view = static_cast<SnippetView *>(object_alloc(snippet_view_class()));
    object_method(o, gensym("results_customize"), view);
    EXPECT_EQ(120, view->itemsize);
    EXPECT_EQ(0, view->centeringmode);
    EXPECT_EQ(1, view->scalingmode);
    for (double c : view->imagebgcolor) EXPECT_EQ(1.0, c);
    object_free(view);
    t_symbol *first = nullptr, *second = nullptr;
    object_method(o, gensym("viewcontrol"), &first, &second);
    EXPECT_STREQ("View by Preview", first->s_name);
    EXPECT_STREQ("View by Name", second->s_name);
}

TEST_F(SnippetOwner, RemoveDeletesOnlyASnippetOfTheUsersOwnFolder)
{
    char home[ZOL_PATH_MAX] = {};
    ASSERT_EQ(0, path_topathname(path_userzolfolder(), "", home));
    // The user's own folder is worked out from the runtime's path, as removal is allowed there and
    // nowhere else.
    const std::string mine = std::string(home) + "/snippets";
    std::filesystem::create_directories(mine);
    write_file(mine + "/Pad.zolsnip", "{}");
    TempFolder elsewhere;
    elsewhere.addFile("Factory.zolsnip", "{}");
    // The clicks below use these indexes: 0 is a real file in the user's folder, 1 a real file
    // elsewhere, 2 a name that has no file, and 3 the same file as 0 reached through a parent step
    // in its path.
    browsed = {result("Pad.zolsnip", "Pad", {{"path", mine.c_str()}}),
               result("Factory.zolsnip", "Factory", {{"path", elsewhere.path().c_str()}}),
               result("Gone.zolsnip", "Gone", {{"path", mine.c_str()}}),
               result("Pad.zolsnip", "Pad", {{"path", (mine + "/../snippets").c_str()}})};
    t_object *o = owner(snippet_key);

    t_atom_long count = 0;
    t_symbol **labels = nullptr;
    object_method(o, gensym("getcontextmenu"), browser, reinterpret_cast<void *>(0), &count,
                  &labels);
    ASSERT_EQ(1, count);
    EXPECT_STREQ("Remove Pad", labels[0]->s_name);
    // The array of labels is handed to the caller, who frees it after each request; the symbols in
    // it are not freed.
    sysmem_freeptr(labels);
    object_method(o, gensym("getcontextmenu"), browser, reinterpret_cast<void *>(9), &count,
                  &labels);
    ASSERT_EQ(1, count);
    EXPECT_STREQ("Remove ", labels[0]->s_name);  // no result: the empty name
    sysmem_freeptr(labels);

    // Each click's console errors, as texts.
    auto click = [&](t_atom_long index) {
        // The capture lives for one click, so errors of an earlier click are not counted again.
        ConsoleCapture console;
        object_method(o, gensym("contextmenu"), browser, reinterpret_cast<void *>(index),
                      reinterpret_cast<void *>(0));
        std::vector<std::string> errors;
        for (const CapturedLine &line : console.lines())
            if (line.kind == POST_KIND_ERROR) errors.push_back(line.text);
        return errors;
    };
    auto says = [](const std::vector<std::string> &errors, const std::string &text) {
        // Asks for exactly one error, so a second message beside the right one also fails.
        return errors.size() == 1 && errors[0].find(text) != std::string::npos;
    };
    // A path with ".." is refused even when it would lead back inside.
    std::vector<std::string> errors = click(3);
    EXPECT_TRUE(says(errors, "can't find the snippet " + mine + "/../snippets")) << errors.size();
    // This click has to come before the one on index 0, which deletes the same file; afterwards
    // its survival could no longer be shown.
    EXPECT_TRUE(std::filesystem::exists(mine + "/Pad.zolsnip"));
    EXPECT_TRUE(click(0).empty());
    EXPECT_FALSE(std::filesystem::exists(mine + "/Pad.zolsnip"));
    // Another folder's snippet stays, with the refusal on the console.
    errors = click(1);
    EXPECT_TRUE(says(errors, "Factory.zolsnip is not in your snippets folder: not removed"))
        << (errors.empty() ? "(none)" : errors[0]);
    EXPECT_TRUE(std::filesystem::exists(elsewhere.at("Factory.zolsnip")));
    // A vanished file is told; a missing result is harmless and silent.
    errors = click(2);
    EXPECT_EQ(1u, errors.size());
    EXPECT_TRUE(click(9).empty());
    std::error_code ignored;
    // The overload with an error code does not throw, so a failed clean-up does not fail the test.
    std::filesystem::remove_all(mine, ignored);
}

}  // namespace
