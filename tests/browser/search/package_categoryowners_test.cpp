// SPDX-License-Identifier: GPL-3.0-or-later
/* The package, code and plug-in owners on the fixture file database: lorq and fennix clippings
   with their folders as tabs and descriptions from "##" marks, the qubdsp and qubvyx files, the
   operator owners over a class namespace and an operator dictionary (and without one), and the
   plug-ins with their full paths, type tabs and escaped details. */
#include <string>
#include <vector>

#include "support/console_capture.h"
#include "tests/browser/search/owner_support.h"
#include "zol_dictobj.h"

namespace {

// Drives the category owners over rows put into the fixture's database and compares the tabs, the
// listed rows and the details text they give. A test adds its rows, makes the owner by its key,
// scans, and then reads the tabs and runs searches, with or without a tab selected. The
// dictionaries made by selection and result belong to the test, which frees them after use. The
// operator tests read no rows: they hang a dictionary on the symbol of a class namespace, which
// the fixture puts back afterwards. The last test calls the two tab helpers directly.
class PackageOwners : public OwnerTest {
protected:
    // The kind and the empty status are fixed, so the rows of a test differ only in name, package,
    // path and text.
    void clipping(const char *name, const char *package, const char *path, const char *text)
    {
        row({{"_filename", name}, {"_kind", "clipping"}, {"_status", ""}, {"_package", package},
             {"_path", path}, {"_text", text}});
    }
    // _type is "VST3" in every row, even for kinds that are no plug-in, so the expected tabs can
    // only come from _typedesc.
    void plugin(const char *name, const char *path, const char *kind, const char *typedesc,
                const char *filename)
    {
        row({{"_name", name}, {"_path", path}, {"_kind", kind}, {"_type", "VST3"},
             {"_typedesc", typedesc}, {"_filename", filename}, {"_status", ""}});
    }
};

TEST_F(PackageOwners, LorqClippingsAreListedUnderTheirFolderTabs)
{
    // The description is what stands between the first two marks, with its outer blanks cut: "A
    // band-limited osc". The word after the second mark is not part of it.
    clipping("lq.osc.zolpat", "Lorq", "/pk/Lorq/Oscillators", "## A band-limited osc ## boxes");
    clipping("lq.lfo.zolpat", "Lorq", "/pk/Lorq/Modulators", "no marks here");
    clipping("lq.env.zolpat", "Lorq", "/pk/Lorq/Modulators", "");
    clipping("other.zolpat", "Lorq", "/pk/Lorq/Misc", "");  // no "lq." prefix: not scanned
    // The prefix alone is not enough: this row belongs to another package, so neither its name nor
    // its folder "Far" may appear.
    clipping("lq.far.zolpat", "fennix", "/pk/fennix/Far", "");
    clipping("lq.loose.zolpat", "Lorq", "Loose", "");  // a path without '/' makes no tab
    t_object *o = owner("browselorq");
    scan("browselorq");
    // Folders come sorted after "All", not in row order: the Oscillators row was added first. Two
    // rows lie in Modulators, which still makes one tab.
    EXPECT_EQ((std::vector<std::string>{"All", "Modulators", "Oscillators"}), tabs(o));
    EXPECT_EQ((std::vector<std::string>{"env", "lfo", "loose", "osc"}),
              shown(run("browselorq", "")));

    // Tab numbers count "All" as 0, so 2 is "Oscillators".
    t_dictionary *tab = selection(o, 2);
    const std::vector<OwnerResult> r = run("browselorq", "", tab);
    object_free(tab);
    // An assertion that stops the test, because r[0] is read next.
    ASSERT_EQ(1u, r.size());
    EXPECT_EQ("osc", r[0].displayname);
    EXPECT_EQ("clipping", r[0].kind);
    EXPECT_EQ("A band-limited osc", r[0].meta("description"));

    // Details: the description alone, else the bold name.
    t_dictionary *described = result("lq.osc.zolpat", "osc", {{"description", "A band"}});
    // Without a description the details fall back to the file name, suffix and prefix included,
    // not to the shown name "lfo".
    t_dictionary *plain = result("lq.lfo.zolpat", "lfo", {});
    EXPECT_EQ("A band", details(o, described));
    EXPECT_EQ("<b>lq.lfo.zolpat</b><br />", details(o, plain));
    object_free(described);
    object_free(plain);
    // The text matches the file name as stored: "lq.lf" finds the row that is shown as "lfo". That
    // row has no marks, so its description reads "(none)".
    const std::vector<OwnerResult> lfo = run("browselorq", "lq.lf");
    ASSERT_EQ(1u, lfo.size());
    EXPECT_EQ("(none)", lfo[0].meta("description"));
}

TEST_F(PackageOwners, FennixKeepsEveryRowAndJoinsNameAndDescription)
{
    clipping("Far Echo.zolpat", "fennix", "/pk/fennix/Delays", "## Long echo ##");
    clipping("Grain.zolpat", "fennix", "/pk/fennix/O'Brien", "");
    t_object *o = owner("browsefennix");
    scan("browsefennix");
    // The quote reaches the tab unchanged; neither doubling nor escaping may show in the name.
    EXPECT_EQ((std::vector<std::string>{"All", "Delays", "O'Brien"}), tabs(o));
    // A folder name with a quote selects through a value.
    t_dictionary *tab = selection(o, 2);
    EXPECT_EQ(std::vector<std::string>{"Grain"}, shown(run("browsefennix", "", tab)));
    object_free(tab);
    t_dictionary *described = result("Far Echo.zolpat", "Far Echo", {{"description", "Long"}});
    // Here the shown name goes before the description, while the Lorq owner gives the description
    // alone.
    EXPECT_EQ("<b>Far Echo</b> - Long", details(o, described));
    object_free(described);
}

TEST_F(PackageOwners, QubFilesAreListedByKindWithoutTabs)
{
    row({{"_filename", "filter.qubdsp"}, {"_kind", "qubdsp"}, {"_status", ""}});
    // Same kind as the row above, but not live: only "filter" may be listed.
    row({{"_filename", "gone.qubdsp"}, {"_kind", "qubdsp"}, {"_status", "deleted"}});
    row({{"_filename", "warp.qubvyx"}, {"_kind", "qubvyx"}, {"_status", ""}});
    // One pass per owner over the same three rows, so each owner must also leave out the other's
    // kind.
    const struct {
        const char *key;
        std::vector<std::string> shown;
        const char *kind;
    } cases[] = {{"browsequbdsp", {"filter"}, "qubdsp"}, {"browsequbvyx", {"warp"}, "qubvyx"}};
    for (const auto &c : cases) {
        t_object *o = owner(c.key);
        scan(c.key);
        EXPECT_EQ(std::vector<std::string>{"All"}, tabs(o));
        const std::vector<OwnerResult> r = run(c.key, "");
        EXPECT_EQ(c.shown, shown(r));
        // The comparison above does not stop the test when it fails, so an empty result must be
        // kept from r[0].
        if (!r.empty()) {
            EXPECT_EQ(c.kind, r[0].kind);
        }
    }
    t_dictionary *d = result("filter.qubdsp", "filter", {});
    EXPECT_EQ("<b>filter.qubdsp</b><br />", details(owner("browsequbdsp"), d));
    object_free(d);
}

// The "dsp.qub" class namespace's classes and its operator dictionary, both the test's own.
class OperatorOwner : public PackageOwners {
protected:
    // Registers the classes once, then notes what the symbol holds so that each test can replace
    // it.
    void SetUp() override
    {
        PackageOwners::SetUp();
        // A static's initializer runs once per process, so the later tests of this fixture do not
        // register the same names again.
        static const bool registered = [] {
            // Kept for the process, like every registered class.
            for (const char *name : {"abs", "absdiff", "cab", "slab", "abc", "newobj", "mix"})
                class_register(gensym("dsp.qub"),
                               class_new(name, nullptr, nullptr, sizeof(t_object), nullptr, 0));
            return true;
        }();
        (void)registered;
        saved = gensym("dsp.qub")->s_thing;
    }
    // The symbol gets its former value before the dictionary is freed, so it is not left pointing
    // at freed memory.
    void TearDown() override
    {
        gensym("dsp.qub")->s_thing = saved;
        if (operators) object_free(operators);
        PackageOwners::TearDown();
    }
    // The symbol only borrows the dictionary; the fixture keeps and frees it. Call this once per
    // test at most, since operators has room for one.
    void bindOperators(const char *json)
    {
        ASSERT_EQ(0, dictobj_dictionaryfromstring(&operators, json, 1, nullptr));
        gensym("dsp.qub")->s_thing = reinterpret_cast<t_object *>(operators);
    }
    // Stays null in a test that binds nothing, and TearDown then frees nothing.
    t_dictionary *operators = nullptr;
    // Borrowed: put back on the symbol, not freed.
    t_object *saved = nullptr;
};

TEST_F(OperatorOwner, CategoriesAndSearchTextChooseTheOperators)
{
    bindOperators(R"({"math":{"abs":1,"absdiff":1,"mix":1,"slab":1},"logic":{"and":1},
                      "odd":"not a dictionary"})");
    t_object *o = owner("browsequbop_dsp");
    scan("browsequbop_dsp");
    // Categories keep the order of the dictionary: sorted, "logic" would stand before "math".
    // "odd" gets a tab although its value is a text.
    EXPECT_EQ((std::vector<std::string>{"All", "math", "logic", "odd"}), tabs(o));
    t_dictionary *math = selection(o, 1);
    t_dictionary *odd = selection(o, 3);
    // A null extra means no category is selected, and the names then come from the registered
    // classes instead of the dictionary.
    const struct {
        const char *text;
        t_dictionary *extra;
        std::vector<std::string> shown;
    } cases[] = {
        {"ab", math, {"abs", "absdiff"}},          // two characters: prefix only
        {"abs", math, {"abs", "absdiff"}},         // three: also inside, none here
        {"lab", math, {"slab"}},                   // three: inside
        {"", math, {"abs", "absdiff", "mix", "slab"}},
        {"ab", nullptr, {"abc", "abs", "absdiff"}},  // the namespace's classes, no "newobj"
        {"abc", nullptr, {"abc"}},
        {"", odd, {}},                             // a category that is no dictionary
    };
    // The expected names are sorted: "abc" was registered after "abs" and is still listed first.
    for (const auto &c : cases) {
        const std::vector<OwnerResult> r = run("browsequbop_dsp", c.text, c.extra);
        EXPECT_EQ(c.shown, shown(r)) << c.text;
        for (const OwnerResult &one : r) EXPECT_EQ("object", one.kind);
    }
    object_free(math);
    object_free(odd);
}

TEST_F(OperatorOwner, WithoutAnOperatorDictionaryOnlyAllAndAnError)
{
    // The fixture saves only the symbol of "dsp.qub", so this one is kept here and put back after
    // the loop.
    t_object *const was_vyx = gensym("vyx.qub")->s_thing;
    const struct {
        const char *key, *binding, *error;
    } owners[] = {{"browsequbop_dsp", "dsp.qub", "qubop_dsp can't get operator dictionary"},
                  {"browsequbop_vyx", "vyx.qub", "qubop_vyx can't get operator dictionary"}};
    for (const auto &w : owners) {
        t_object *o = owner(w.key);
        scan(w.key);
        // The owner itself serves as an object that is bound but is no dictionary.
        const struct {
            const char *what;
            t_object *bound;
        } cases[] = {{"nothing bound", nullptr}, {"a non-dictionary", o}};
        for (const auto &c : cases) {
            gensym(w.binding)->s_thing = c.bound;
            // A new capture for each case, so that the two errors counted below are those of this
            // case alone.
            ConsoleCapture console;
            EXPECT_EQ(std::vector<std::string>{"All"}, tabs(o)) << w.key << " " << c.what;
            EXPECT_TRUE(run(w.key, "").empty()) << w.key << " " << c.what;
            // One from the tabs, one from the rows.
            EXPECT_EQ(2u, console.count(w.error)) << w.key << " " << c.what << "\n" << console.joined();
        }
    }
    gensym("vyx.qub")->s_thing = was_vyx;
}

TEST_F(PackageOwners, PlugInsGetTheirFullPathsTypeTabsAndEscapedDetails)
{
    plugin("Name", "Q58_VST3:/", "audioplugin", "VST3 Instrument", "Name.vst3");
    plugin("Other", "C:/Plugins/", "audioplugin", "VST Effect", "file.vst3");
    // This path has no slash at its end, so the full path must gain one; "C:/Plugins/" above must
    // not get a second.
    plugin("Stage", "/home/u/stage", "zolforstage", "Stage Device", "dev.zolstage");
    // A patcher is no plug-in, whatever its type text says: three rows remain of the four.
    plugin("Skip", "/x", "patcher", "VST Effect", "skip.zolpat");
    t_object *o = owner("browser_plugin");
    scan("browser_plugin");
    EXPECT_EQ((std::vector<std::string>{"All", "Stage Device", "VST Effect", "VST3 Instrument"}),
              tabs(o));
    const std::vector<OwnerResult> r = run("browser_plugin", "");
    ASSERT_EQ(3u, r.size());
    // In order of shown name. The first full path ends in the plug-in's name, "Q58_VST3:/Name",
    // while the other two end in the file name.
    const struct {
        const char *filename, *displayname, *kind, *category;
    } expected[] = {{"Q58_VST3:/Name", "Name", "audioplugin", "VST3 Instrument"},
                    {"C:/Plugins/file.vst3", "Other", "audioplugin", "VST Effect"},
                    {"/home/u/stage/dev.zolstage", "Stage", "zolforstage", "Stage Device"}};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(expected[i].filename, r[i].filename);
        EXPECT_EQ(expected[i].displayname, r[i].displayname);
        EXPECT_EQ(expected[i].kind, r[i].kind);
        EXPECT_EQ(expected[i].category, r[i].meta("category"));
    }
    // Tab 2 is "VST Effect", the type of one listed row.
    t_dictionary *tab = selection(o, 2);
    EXPECT_EQ(std::vector<std::string>{"Other"}, shown(run("browser_plugin", "", tab)));
    object_free(tab);
    // Name and category are both escaped, as character numbers 38, 60 and 62. The ampersands that
    // the escapes themselves bring in are not escaped again.
    t_dictionary *d = result("x", "A&B<1>", {{"category", "Fx <x>"}});
    EXPECT_EQ("<b>A&#0038;B&#0060;1&#0062;</b><br />Fx &#0060;x&#0062;", details(o, d));
    object_free(d);
}

TEST_F(PackageOwners, BeyondTheTabLimitTheRestIsDroppedWithOneWarning)
{
    // An owner class of this run's own: the warning is once per class and process.
    static int serial = 0;
    // The static counter gives a repeated run in the same process a new class name, which has not
    // warned yet.
    const std::string name = "tablimit_owner_" + std::to_string(++serial);
    OwnedClass probe(class_new(name.c_str(), nullptr, nullptr, sizeof(t_object), nullptr, 0));
    class_register(gensym("nobox"), probe.get());
    auto *o = static_cast<t_object *>(object_alloc(probe.get()));
    ASSERT_NE(nullptr, o);
    // The tab count includes "All": 99 names under a limit of 99 give 100 tabs, and 100 names give
    // 100 as well because the last is dropped.
    const struct {
        size_t names, limit, tabs;
    } cases[] = {{0, 99, 1}, {99, 99, 100}, {100, 99, 100}, {600, 499, 500}};
    ConsoleCapture console;
    for (const auto &c : cases) {
        std::vector<t_symbol *> names;
        for (size_t i = 0; i < c.names; ++i) names.push_back(gensym(("c" + std::to_string(i)).c_str()));
        t_dictionary *d = categoryowner_categorytabs(names, c.limit, false, o);
        int32_t ac = 0;
        t_atom *av = nullptr;
        dictionary_getatoms(d, gensym("tabs"), &ac, &av);
        EXPECT_EQ(c.tabs, static_cast<size_t>(ac)) << c.names;
        object_free(d);
        // Tab 0 is "All" and the names take 1 to c.names, so this number is one past the last of
        // them.
        t_dictionary *extra = categoryowner_categoryextra(names, static_cast<t_atom_long>(c.names) + 1);
        EXPECT_FALSE(dictionary_hasentry(extra, gensym("category")));  // past the end: all
        object_free(extra);
    }
    // One warning for the owner class, however often it overflows.
    size_t warnings = 0;
    // Two of the cases overflow, 100 names over 99 and 600 over 499, yet one line is expected.
    for (const CapturedLine &line : console.lines())
        if (line.text.find("categories beyond the first") != std::string::npos) ++warnings;
    EXPECT_EQ(1u, warnings);
    // Freed while probe still holds the class; probe goes only at the end of the test.
    object_free(o);
}

}  // namespace
