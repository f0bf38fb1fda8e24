// SPDX-License-Identifier: GPL-3.0-or-later
/* The image and collections owners on the fixture file database and the test's collections:
   image tabs and rows with and without the built-in content, the loader check, the option box's
   change; the collections owner's tabs (no "All"), plain lists and saved searches, kind
   lookups with quotes, vanished collections, details and drag names. */
#include <algorithm>
#include <string>
#include <vector>

#include "support/console_capture.h"
#include "tests/browser/search/owner_support.h"
#include "zol_dictobj.h"
#include "zol_sysmem.h"

namespace {

// Loads collections from JSON and rebuilds the category index. Names not yet present are added to
// those loaded earlier: a test that passes 101 new ones after SetUp's two ends with 103. A failed
// parse returns from this helper only, so the calling test runs on with the old collections.
void image_collections(const char *json)
{
    t_dictionary *d = nullptr;
    ASSERT_EQ(0, dictobj_dictionaryfromstring(&d, json, 1, nullptr));
    EXPECT_EQ(0, collection_updatefromdictionary(d));
    object_free(d);
    // The index is dropped and built after the update, so that it is made from the new set of
    // collections.
    categoryowner_dropindex();
    categoryowner_buildindex();
}

// Keeps two process-wide settings in members, the built-in content flag and the object bound to
// the loader symbol, since tests change both and TearDown must put them back for later tests.
class ImageOwner : public OwnerTest {
protected:
    void SetUp() override
    {
        OwnerTest::SetUp();
        saved = categoryowner_factoryflag("imagesbrowser_factorycontent");
        saved_loader = gensym("qtimage_image_surface_create_from_qtfile")->s_thing;
        // Tests start with no loader bound. In that state notes.txt is left out of the image rows
        // although its row says imagefile.
        gensym("qtimage_image_surface_create_from_qtfile")->s_thing = nullptr;
        // Turning the built-in flag off hides brick.png, under Q58:, and wood.png, under
        // /data/examples, and leaves the two images in /data/tex. Changing a path here changes the
        // expected lists in the tests below.
        image("stone.png", "/data/tex", "imagefile");
        image("brick.png", "Q58:/media", "imagefile");
        image("wood.png", "/data/examples/wood", "imagefile");
        image("logo.svg", "/data/tex", "vectorimagefile");
        image("notes.txt", "/data/tex", "imagefile");  // a suffix the format table calls text
        // An audio row, which no image list may show. The collections tests use it as a match for
        // kind:audio.
        image("song.wav", "/data/tex", "audiofile");
        // Textures mixes an ordinary file with a built-in one, while Factory holds built-in files
        // only. With the flag off, Textures therefore shrinks to stone.png and Factory loses its
        // tab.
        image_collections(R"({"collections":[
            {"name":"Textures","type":"filelist","contents":["stone.png","brick.png"]},
            {"name":"Factory","type":"filelist","contents":["brick.png","wood.png"]}]})");
    }
    void TearDown() override
    {
        categoryowner_setfactoryflag("imagesbrowser_factorycontent", saved);
        gensym("qtimage_image_surface_create_from_qtfile")->s_thing = saved_loader;
        OwnerTest::TearDown();
    }
    void image(const char *name, const char *path, const char *kind)
    {
        row({{"_filename", name}, {"_kind", kind}, {"_status", ""}, {"_path", path}});
    }
    char saved = 1;
    t_object *saved_loader = nullptr;
};

TEST_F(ImageOwner, TheBuiltInOptionDecidesRowsAndTabs)
{
    const struct {
        char builtin;
        std::vector<std::string> tabs;
        std::vector<std::string> all;
        std::vector<std::string> textures;
    } cases[] = {
        {1, {"All", "Factory", "Textures"}, {"brick", "logo", "stone", "wood"}, {"brick", "stone"}},
        {0, {"All", "Textures"}, {"logo", "stone"}, {"stone"}},
    };
    for (const auto &c : cases) {
        categoryowner_setfactoryflag("imagesbrowser_factorycontent", c.builtin);
        // Each case gets a name space of its own, ending in _1 or _0, so the second owner and scan
        // do not share one with the first.
        t_symbol *name_space = gensym((std::string(space->s_name) + "_" +
                                       std::to_string(c.builtin)).c_str());
        t_object *o = owner("browser_images", name_space);
        scan("browser_images", name_space);
        EXPECT_EQ(c.tabs, tabs(o)) << int(c.builtin);
        EXPECT_EQ(c.all, shown(run("browser_images", "", nullptr, name_space))) << int(c.builtin);
        // The last tab is Textures in both cases: index 2 of three tabs, then index 1 of two.
        t_dictionary *tab = selection(o, static_cast<t_atom_long>(c.tabs.size() - 1));
        EXPECT_EQ(c.textures, shown(run("browser_images", "", tab, name_space)))
            << int(c.builtin);
        object_free(tab);
    }
    // The flag is still 0 from the last case. The row for stone.png survives that, and it is the
    // one name that "sto" matches.
    const std::vector<OwnerResult> r = run("browser_images", "sto");
    ASSERT_EQ(1u, r.size());
    EXPECT_EQ("stone.png", r[0].filename);
    EXPECT_EQ("imagefile", r[0].kind);
    EXPECT_EQ("/data/tex", r[0].meta("path"));
}

TEST_F(ImageOwner, AnInstalledLoaderTakesEverySuffix)
{
    EXPECT_EQ((std::vector<std::string>{"brick", "logo", "stone", "wood"}),
              shown(run("browser_images", "")));
    // The browser object is only borrowed as a non-null value for the symbol; TearDown replaces it
    // with the saved pointer.
    gensym("qtimage_image_surface_create_from_qtfile")->s_thing = &browser->ob;
    EXPECT_EQ((std::vector<std::string>{"brick", "logo", "notes", "stone", "wood"}),
              shown(run("browser_images", "")));
}

TEST_F(ImageOwner, TheCheckBoxSetsTheFlagAndThePreferenceAndAsksTheClientAgain)
{
    t_object *o = owner("browser_images");
    t_categoryowner_option *option = image_categoryowner_option(o);
    ASSERT_NE(nullptr, option);
    // An object of another class, here the model, has no option to give and yields null.
    EXPECT_EQ(nullptr, image_categoryowner_option(model));
    auto *box = static_cast<OwnerCheckBox *>(object_alloc(owner_checkbox_class()));
    // The box and client are put straight into the option, so the notifications below need no real
    // window. The sender must be this box for the change to count.
    option->box = &box->ob;
    option->client = &client->ob;
    // Ends on 0 so that the query after the loop runs without built-in content. Each of the three
    // notices must bring one update and one sent query, hence the counts of 3.
    for (t_atom_long value : {0, 1, 0}) {
        box->value = value;
        object_method(o, gensym("notify"), nullptr, gensym("modified"), box, nullptr);
        EXPECT_EQ(value, categoryowner_factoryflag("imagesbrowser_factorycontent"));
    }
    EXPECT_EQ(3, client->updates);
    EXPECT_EQ(3, client->sendqueries);
    EXPECT_EQ((std::vector<std::string>{"logo", "stone"}), shown(run("browser_images", "")));
    // Another sender changes nothing.
    object_method(o, gensym("notify"), nullptr, gensym("modified"), client, nullptr);
    EXPECT_EQ(3, client->updates);
    // Both pointers are cleared before the box is freed, so the owner is not left holding a dead
    // object.
    option->box = nullptr;
    option->client = nullptr;
    object_free(box);
    t_symbol *first = nullptr, *second = nullptr;
    object_method(o, gensym("viewcontrol"), &first, &second);
    EXPECT_STREQ("View by Image", first->s_name);
    EXPECT_STREQ("View by Name", second->s_name);
}

// Reuses the image rows and the Textures and Factory collections under a suite name of its own.
class CollectionsOwner : public ImageOwner {};

TEST_F(CollectionsOwner, EachCollectionIsATabAndTheFirstTabIsTheFirstCollection)
{
    t_object *o = owner("browsecollections");
    EXPECT_TRUE(tabs(o).empty());  // no "All", and none before the scan
    scan("browsecollections");
    const std::vector<std::string> labels = tabs(o);
    ASSERT_EQ(2u, labels.size());
    // The order of the two tabs is not fixed, so the test accepts either one first and requires
    // the other second.
    EXPECT_EQ(labels[0] == "Factory" ? "Textures" : "Factory", labels[1]);
    t_dictionary *first = selection(o, 0);
    EXPECT_STREQ(labels[0].c_str(), categoryowner_metatext(first, "category"));
    const std::vector<OwnerResult> r = run("browsecollections", "", first);
    object_free(first);
    // Files are compared unsorted, because a plain list must keep its stored order: Textures gives
    // stone.png before brick.png.
    std::vector<std::string> files;
    for (const OwnerResult &one : r) {
        files.push_back(one.filename);
        EXPECT_EQ("imagefile", one.kind);
        EXPECT_EQ("", one.meta("path"));  // a plain list knows no folders
    }
    const std::vector<std::string> factory{"brick.png", "wood.png"};
    const std::vector<std::string> textures{"stone.png", "brick.png"};
    EXPECT_EQ(labels[0] == "Factory" ? factory : textures, files);
}

TEST_F(CollectionsOwner, PlainListsAndSavedSearchesMatchTheTextAndLookUpKinds)
{
    // The apostrophe in the name must survive the kind lookup, which has to come back with
    // audiofile.
    row({{"_filename", "it's.wav"}, {"_kind", "audiofile"}, {"_status", ""}, {"_path", "/d"}});
    image_collections(R"({"collections":[
        {"name":"Mixed","type":"filelist","contents":["it's.wav","stone.png","absent.aif"]},
        {"name":"Sounds","type":"query","contents":["kind:audio"]}]})");
    owner("browsecollections");
    scan("browsecollections");
    // Selections are built by category name, not tab index, since the tab order may vary. They
    // serve several cases and are freed after the loop.
    t_dictionary *mixed = dictionary_new();
    dictionary_appendstring(mixed, gensym("category"), "Mixed");
    t_dictionary *sounds = dictionary_new();
    dictionary_appendstring(sounds, gensym("category"), "Sounds");
    t_dictionary *gone = dictionary_new();
    dictionary_appendstring(gone, gensym("category"), "Nowhere");
    // A listed file without a database row, absent.aif, still appears, with an empty kind. Text of
    // two characters matches only at the start of a name: "st" finds stone.png and "on" does not,
    // while "one" does. A missing collection or a null selection gives no rows.
    const struct {
        t_dictionary *extra;
        const char *text;
        std::vector<std::string> files, kinds;
    } cases[] = {
        {mixed, "", {"it's.wav", "stone.png", "absent.aif"}, {"audiofile", "imagefile", ""}},
        {mixed, "st", {"stone.png"}, {"imagefile"}},
        {mixed, "one", {"stone.png"}, {"imagefile"}},  // more than 2 characters: anywhere
        {mixed, "on", {}, {}},
        {sounds, "", {"it's.wav", "song.wav"}, {"audiofile", "audiofile"}},
        {sounds, "son", {"song.wav"}, {"audiofile"}},
        {gone, "", {}, {}},
        {nullptr, "", {}, {}},
    };
    for (const auto &c : cases) {
        std::vector<std::string> files, kinds;
        for (const OwnerResult &r : run("browsecollections", c.text, c.extra)) {
            files.push_back(r.filename);
            kinds.push_back(r.kind);
        }
        // Only the saved search is sorted, as its row order is not fixed. The kinds stay unsorted,
        // which is harmless because both are audiofile.
        if (c.extra == sounds) std::sort(files.begin(), files.end());
        EXPECT_EQ(c.files, files) << c.text;
        EXPECT_EQ(c.kinds, kinds) << c.text;
    }
    object_free(mixed);
    object_free(sounds);
    object_free(gone);
}

TEST_F(CollectionsOwner, DetailsNameTheKindAndDragsCarryTheFileName)
{
    t_object *o = owner("browsecollections");
    const struct {
        const char *filename;
        const char *expected;
    } cases[] = {{"a.zolpat", "<b>a.zolpat</b><br />patcher"},
                 // An unknown suffix is taken as a text file.
                 {"b.unknownsuffix", "<b>b.unknownsuffix</b><br />textfile"}};
    for (const auto &c : cases) {
        t_dictionary *d = result(c.filename, c.filename, {});
        // The kind is whatever follows the last '>' in this text, so "<b>a.zolpat</b><br
        // />patcher" gives patcher for the attribute check below.
        const std::string text = details(o, d);
        object_free(d);
        EXPECT_EQ(c.expected, text);
        // The owner's kind follows the last result described.
        EXPECT_EQ(text.substr(text.rfind('>') + 1), object_attr_getsym(o, gensym("kind"))->s_name);
    }
    // Index 0 has a path and yields its own file name. Index 1 has no path and index 5 is past the
    // end, so both leave the given name in place.
    browsed = {result("x.wav", "x.wav", {{"path", "/d"}}), result("y.wav", "y.wav", {})};
    for (t_atom_long i : {0, 1, 5}) {
        t_symbol *out = nullptr;
        object_method(o, gensym("getname"), browser, reinterpret_cast<void *>(i), gensym("given"),
                      &out);
        ASSERT_NE(nullptr, out);
        EXPECT_STREQ(i == 0 ? "x.wav" : "given", out->s_name) << i;
    }
}

TEST_F(CollectionsOwner, AHundredTabsAtMostAsTextWithTheOwnersOneWarning)
{
    std::string json = R"({"collections":[)";
    // With the fixture's two, 103 collections.
    for (int i = 0; i < 101; ++i) {
        char name[16];
        snprintf(name, sizeof name, "c%03d", i);
        json += std::string(i ? "," : "") + R"({"name":")" + name +
                R"(","type":"filelist","contents":["stone.png"]})";
    }
    image_collections((json + "]}").c_str());
    // Capture starts before the owner exists and scans, so a warning from any later step is seen.
    ConsoleCapture console;
    t_object *o = owner("browsecollections");
    scan("browsecollections");
    t_dictionary *d = nullptr;
    object_method(o, gensym("filtertab"), &d);
    ASSERT_NE(nullptr, d);
    int32_t ac = 0;
    t_atom *av = nullptr;
    dictionary_getatoms(d, gensym("tabs"), &ac, &av);
    ASSERT_EQ(100, ac);  // no "All": a hundred collections
    for (int32_t i = 0; i < ac; ++i)  // names as text
        EXPECT_TRUE(dictionary_entryisstring(static_cast<t_dictionary *>(atom_getobj(av + i)),
                                             gensym("label")))
            << i;
    // The tab dictionaries are reached through d, so it is freed only after the label checks.
    object_free(d);
    // This asks for the tabs again, and the warning count below must not grow from it.
    EXPECT_EQ(100u, tabs(o).size());
    size_t warnings = 0;
    for (const CapturedLine &line : console.lines())
        if (line.text == "3 categories beyond the first 100 are not shown") ++warnings;
    // Once per owner class in a process, however many instances and tab requests.
    static bool warned_before = false;
    // When the test is repeated in one process, the first run expects one warning and later runs
    // expect none.
    EXPECT_EQ(warned_before ? 0u : 1u, warnings) << console.joined();
    warned_before = true;
}

TEST_F(CollectionsOwner, ACollectionRemovedAfterTheScanListsNothingAndKeepsTheRest)
{
    t_object *o = owner("browsecollections");
    scan("browsecollections");
    ASSERT_EQ(2u, tabs(o).size());
    // Neither the index nor the owner's scan is renewed after this, so the query for Textures
    // meets a category whose collection is gone.
    ASSERT_EQ(0, collection_deletenamed("Textures"));
    t_dictionary *textures = dictionary_new();
    dictionary_appendstring(textures, gensym("category"), "Textures");
    t_dictionary *factory = dictionary_new();
    dictionary_appendstring(factory, gensym("category"), "Factory");
    std::vector<std::string> gone, kept;
    for (const OwnerResult &r : run("browsecollections", "", textures)) gone.push_back(r.filename);
    for (const OwnerResult &r : run("browsecollections", "", factory)) kept.push_back(r.filename);
    object_free(textures);
    object_free(factory);
    EXPECT_EQ(std::vector<std::string>{}, gone);
    EXPECT_EQ((std::vector<std::string>{"brick.png", "wood.png"}), kept);
}

}  // namespace
