// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "app/prefs/collectives/collectives_internal.h"
#include "app/prefs/collectives/collectives_object_internal.h"
#include "app/shell/loading/loader.h"
#include "kernel/files/paths/specialfolders_internal.h"
#include "kernel/files/hooks/userdb_hooks.h"
#include "kernel/object/classes/class_internal.h"
#include "kernel/object/classes/classbuilder_internal.h"
#include "kernel/object/classes/creator_internal.h"
#include "kernel/object/classes/method_cast.h"
#include "kernel/sched/queue_internal.h"
#include "patcher/document/jpatcher_internal.h"
#include "support/box_classes_freed.h"
#include "support/console_capture.h"
#include "support/method_standin.h"
#include "support/patcher_new.h"
#include "support/patcher_text.h"
#include "support/temp_folder.h"
#include "zol_atom.h"
#include "zol_path.h"
#include "zol_post.h"
#include "zol_sysmem.h"

namespace {
namespace loader_test {

const std::string module_folder = ZOL_TEST_MODULE_DIR;

int16_t folder_id(const std::string &fullname)
{
    return path_folderid(fullname.c_str(), 0);
}

// How often a test module's entry point ran, read through its counter; 0 while it is not
// loaded.
int32_t module_entry_calls(const char *name, const char *counter)
{
    std::string file = module_folder + "/" + name + ".zxt64";
    void *module = dlopen(file.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (!module) return 0;
    auto calls = reinterpret_cast<int32_t (*)(void)>(dlsym(module, counter));
    int32_t n = calls ? calls() : -1;
    dlclose(module);  // gives back the reference RTLD_NOLOAD took
    return n;
}

// zol_loadtest's, in this process.
int32_t loadtest_entry_calls()
{
    return module_entry_calls("zol_loadtest", "zol_loadtest_entry_calls");
}

t_symbol *box()
{
    return gensym("box");
}

// The instance layout of zol_oldstyle.zxt64, which each of its messages fills.
struct OldStyle {
    t_object ob;
    t_atom_long value;
    t_atom_long bangs;
    double real;
    t_atom_long in3;
    double ft2;
    t_symbol *name;
    t_atom_long count;
};

// How many zol_oldstyle objects the module has freed; -1 while it is not loaded.
int32_t oldstyle_frees()
{
    std::string file = module_folder + "/zol_oldstyle.zxt64";
    void *module = dlopen(file.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (!module) return -1;
    auto frees = reinterpret_cast<int32_t (*)(void)>(dlsym(module, "zol_oldstyle_frees"));
    int32_t n = frees ? frees() : -1;
    dlclose(module);
    return n;
}

std::vector<std::string> selectors(t_class *c)
{
    std::vector<std::string> names;
    for (t_messlist *entry = c->c_messlist + 1; entry->m_sym; ++entry)
        names.push_back(entry->m_sym->s_name);
    return names;
}

// The module folder is on the search path during each test; nothing has failed before it.
class Loader : public testing::Test {
protected:
    void SetUp() override
    {
        module_path = folder_id(module_folder);
        ASSERT_LT(module_path, 0);
        path_addpath(module_path, 0, 0);
        loader_clearfailed();
    }
    void TearDown() override
    {
        path_removepath(module_path);
        loader_clearfailed();
    }
    int16_t module_path = 0;
};

TEST_F(Loader, LoadsTheModuleOfAMissingClassOnce)
{
    // zol_loadonce is loaded by this test alone, which frees its class at the end.
    BoxClassesFreed freed{"zol_loadonce"};
    ASSERT_EQ(nullptr, class_getifloaded(box(), gensym("zol_loadonce")));
    const int32_t before = module_entry_calls("zol_loadonce", "props_entry_calls");
    t_class *c = class_findbyname(box(), gensym("zol_loadonce"));
    ASSERT_NE(nullptr, c);
    EXPECT_EQ(before + 1, module_entry_calls("zol_loadonce", "props_entry_calls"));
    EXPECT_EQ(module_path, class_getpath(c));
    EXPECT_EQ(gensym("zol_loadonce"), c->c_filename);
    EXPECT_EQ(1, class_is_box(c));

    t_atom_long asked = loader_loadclass_count();
    EXPECT_EQ(c, class_findbyname(box(), gensym("zol_loadonce")));
    EXPECT_EQ(c, class_findbyname(box(), gensym("zol_loadonce.zxt64")));  // suffix removed
    EXPECT_EQ(asked, loader_loadclass_count());
    EXPECT_EQ(before + 1, module_entry_calls("zol_loadonce", "props_entry_calls"));
}

TEST_F(Loader, EveryBoxClassOfAModuleRecordsItsFile)
{
    ASSERT_NE(nullptr, class_findbyname(box(), gensym("zol_loadtest")));
    t_class *second = class_getifloaded(box(), gensym("zol_loadtest_second"));
    ASSERT_NE(nullptr, second);
    EXPECT_EQ(gensym("zol_loadtest"), second->c_filename);  // registered after a nested load
    EXPECT_EQ(module_path, class_getpath(second));
    t_class *nested = class_getifloaded(box(), gensym("zol_loadtest_main"));
    ASSERT_NE(nullptr, nested);
    EXPECT_EQ(gensym("zol_loadtest_main"), nested->c_filename);

    // Once the module is loaded, classes registered elsewhere are no longer its own.
    static int run = 0;  // a class name is registered once: a fresh one each run
    const std::string name = "zol_loader_test_local_" + std::to_string(++run);
    t_class *local = class_new(name.c_str(), nullptr, nullptr, sizeof(t_object), nullptr, 0);
    ASSERT_NE(nullptr, local);
    ASSERT_EQ(ZOL_ERR_NONE, class_register(box(), local));
    EXPECT_EQ(gensym(name.c_str()), local->c_filename);
}

TEST_F(Loader, EntryPointMainIsTheFallback)
{
    t_class *c = class_findbyname(box(), gensym("zol_loadtest_main"));
    ASSERT_NE(nullptr, c);
    EXPECT_EQ(module_path, class_getpath(c));
}

TEST_F(Loader, MissingClassGivesNullSilently)
{
    ConsoleCapture console;
    t_atom_long asked = loader_loadclass_count();
    EXPECT_EQ(nullptr, class_findbyname(box(), gensym("zol_loadtest_nowhere")));
    EXPECT_EQ(asked + 1, loader_loadclass_count());
    EXPECT_TRUE(console.lines().empty()) << console.joined();
}

TEST_F(Loader, PatchersNeverLoadAModule)
{
    struct Case { const char *name_space; const char *name; int loads; };
    const Case cases[] = {
        {"box", "patcher", 0},
        {"box", "p", 0},
        {nullptr, "patcher", 0},  // no namespace given: as for "box"
        {"nobox", "patcher", 1},  // in another namespace given by name it is only a name
        {"box", "zol_loadtest_nowhere", 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        t_atom_long asked = loader_loadclass_count();
        t_symbol *name_space = c.name_space ? gensym(c.name_space) : nullptr;
        EXPECT_EQ(nullptr, class_findbyname(name_space, gensym(c.name)));
        EXPECT_EQ(asked + c.loads, loader_loadclass_count());
    }
}

TEST_F(Loader, ModuleWithoutEntryPointFailsOncePerPass)
{
    const std::string message =
        "invalid external zol_loadtest_broken, undefined ext_main or main";
    struct Step { bool new_pass; size_t messages; };
    const Step steps[] = {{false, 1}, {false, 1}, {true, 2}, {false, 2}};
    ConsoleCapture console;
    int n = 0;
    for (const Step &step : steps) {
        SCOPED_TRACE(n++);
        if (step.new_pass) loader_clearfailed();
        EXPECT_EQ(nullptr, class_findbyname(box(), gensym("zol_loadtest_broken")));
        EXPECT_EQ(step.messages, console.count(message));
        EXPECT_EQ(step.messages, console.lines().size());
    }
    for (const CapturedLine &line : console.lines()) EXPECT_EQ(POST_KIND_ERROR, line.kind);
}

// Files that are no loadable library for this machine: the error names the class, and the
// system's own words follow on a second line so the user sees why.
TEST_F(Loader, UnloadableFileReportsTheSystemError)
{
    std::string pattern = (std::filesystem::temp_directory_path() / "zol-loader-XXXXXX");
    ASSERT_NE(nullptr, mkdtemp(pattern.data()));
    std::ifstream module(module_folder + "/zol_props_none.zxt64", std::ios::binary);
    const std::vector<char> good((std::istreambuf_iterator<char>(module)),
                                 std::istreambuf_iterator<char>());
    ASSERT_GT(good.size(), 64u);
    std::vector<char> foreign = good;
    foreign[18] = '\xb7';  // another machine's code (aarch64 on x86-64, else the reverse)
    foreign[19] = 0;
    if (good[18] == '\xb7') foreign[18] = 62;
    struct Case { const char *name; std::vector<char> bytes; };
    const Case cases[] = {
        {"zol_junk", std::vector<char>{'n', 'o', 't', ' ', 'a', ' ', 'l', 'i', 'b'}},
        {"zol_truncated", std::vector<char>(good.begin(), good.begin() + 200)},
        {"zol_foreign", foreign},
    };
    for (const Case &c : cases) {
        std::ofstream(pattern + "/" + c.name + ".zxt64", std::ios::binary)
            .write(c.bytes.data(), static_cast<std::streamsize>(c.bytes.size()));
    }
    int16_t junk_path = folder_id(pattern);
    path_addpath(junk_path, 0, 0);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ConsoleCapture console;
        EXPECT_EQ(nullptr, class_findbyname(box(), gensym(c.name)));
        std::string file = std::string(c.name) + ".zxt64";
        EXPECT_EQ(-1, loader_loadexternal(file.c_str(), junk_path, gensym(c.name)));
        auto lines = console.lines();
        ASSERT_EQ(2u, lines.size());  // the second try is refused in silence
        EXPECT_EQ(POST_KIND_ERROR, lines[0].kind);
        EXPECT_TRUE(std::regex_match(
            lines[0].text, std::regex(std::string("Error [1-9][0-9]* loading external ") +
                                      c.name)))
            << lines[0].text;
        EXPECT_EQ(POST_KIND_ERROR, lines[1].kind);
        EXPECT_NE(std::string::npos, lines[1].text.find(file)) << lines[1].text;
    }
    path_removepath(junk_path);
    std::filesystem::remove_all(pattern);
}

// A failed file is refused for the rest of the queue pass and tried again after it; boxes
// naming it in between get only the no-such-object line.
TEST_F(Loader, FailedModuleIsTriedAgainAfterTheQueuePass)
{
    std::string pattern = (std::filesystem::temp_directory_path() / "zol-loader-XXXXXX");
    ASSERT_NE(nullptr, mkdtemp(pattern.data()));
    std::ofstream(pattern + "/zol_retry.zxt64") << "not a library";
    int16_t folder = folder_id(pattern);
    path_addpath(folder, 0, 0);
    const std::string loading = "Error [1-9][0-9]* loading external zol_retry";
    const std::string none = "zol_retry: No such object";
    struct Step { bool pass_first; size_t load_errors; size_t none_lines; };
    const Step steps[] = {{false, 1, 1}, {false, 1, 2}, {true, 2, 3}, {false, 2, 4}};
    ConsoleCapture console;
    int n = 0;
    for (const Step &step : steps) {
        SCOPED_TRACE(n++);
        if (step.pass_first) sched_dequeue();
        EXPECT_EQ(nullptr, loader_newobject(gensym("zol_retry"), 0, nullptr));
        size_t load_errors = 0;
        for (const CapturedLine &line : console.lines())
            load_errors += std::regex_match(line.text, std::regex(loading)) ? 1 : 0;
        EXPECT_EQ(step.load_errors, load_errors);
        EXPECT_EQ(step.none_lines, console.count(none));
    }
    path_removepath(folder);
    std::filesystem::remove_all(pattern);
}

// Box text may spell a registered class in another letter case ("Metro" for "metro").
TEST_F(Loader, NewObjectFindsAClassInAnyLetterCase)
{
    ConsoleCapture console;
    auto *first = loader_newobject(gensym("zol_casetest"), 0, nullptr);  // loads the module
    ASSERT_NE(nullptr, first);
    t_atom_long asked = loader_loadclass_count();
    for (const char *spelling : {"ZOL_CaseTest", "Zol_Casetest", "zol_casetest"}) {
        SCOPED_TRACE(spelling);
        auto *x = loader_newobject(gensym(spelling), 0, nullptr);
        ASSERT_NE(nullptr, x);
        EXPECT_EQ(object_class(first), object_class(x));
        EXPECT_EQ(gensym("zol_casetest"), object_classname(x));
        object_free(x);
    }
    EXPECT_EQ(asked, loader_loadclass_count());  // found without another load
    for (const CapturedLine &line : console.lines()) ADD_FAILURE() << line.text;
    object_free(first);
}

TEST_F(Loader, NewObjectKeepsThePatcherBindingAndNamesTheBox)
{
    t_object *patcher_before = gensym("#P")->s_thing;
    // Any live object stands for the box being made: the error's source.
    auto *marker_box = patcher_new_empty();
    ASSERT_NE(nullptr, marker_box);
    t_object *box_before = gensym("#B")->s_thing;
    gensym("#B")->s_thing = marker_box;
    ConsoleCapture console;
    EXPECT_EQ(nullptr, loader_newobject(gensym("zol_nothing_named_so"), 0, nullptr));
    gensym("#B")->s_thing = box_before;
    auto lines = console.lines();
    ASSERT_EQ(1u, lines.size());
    EXPECT_EQ("zol_nothing_named_so: No such object", lines[0].text);
    EXPECT_EQ(POST_KIND_ERROR, lines[0].kind);
    EXPECT_EQ(marker_box, lines[0].source);
    EXPECT_EQ(patcher_before, gensym("#P")->s_thing);
    object_free(marker_box);
}

TEST_F(Loader, LoadExternalRefusesWhatItCannotOpen)
{
    struct Case { const char *file; bool in_module_folder; int16_t path; };
    const Case cases[] = {
        {"zol_loadtest.zxt64", false, 0},       // the default path names no folder
        {"zol_loadtest.zxt64", false, 5},       // a collective's volume
        {"zol_loadtest.zxt64", false, -32000},  // an unknown folder
        {"zol_loadtest_nowhere.zxt64", true, 0},
        {"", true, 0},
        {nullptr, true, 0},
    };
    ConsoleCapture console;
    int32_t calls = loadtest_entry_calls();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file ? c.file : "(null)");
        int16_t path = c.in_module_folder ? module_path : c.path;
        EXPECT_EQ(-1, loader_loadexternal(c.file, path, gensym("zol_loadtest")));
    }
    EXPECT_TRUE(console.lines().empty()) << console.joined();
    EXPECT_EQ(calls, loadtest_entry_calls());
}

TEST_F(Loader, LoadClassTakesOnlyModules)
{
    EXPECT_EQ(ZOL_ERR_GENERIC, loader_loadclass(nullptr));
    // A patcher file named like a class is the box layer's to load, not the loader's.
    std::string pattern = (std::filesystem::temp_directory_path() / "zol-loader-XXXXXX");
    ASSERT_NE(nullptr, mkdtemp(pattern.data()));
    std::ofstream(pattern + "/zol_patcher_class.zolpat") << "{}";
    int16_t folder = folder_id(pattern);
    path_addpath(folder, 0, 0);
    EXPECT_EQ(ZOL_ERR_GENERIC, loader_loadclass(gensym("zol_patcher_class")));
    path_removepath(folder);
    std::filesystem::remove_all(pattern);
}

TEST_F(Loader, OlderModuleIsMadeWhenItsEntryReturns)
{
    t_class *c = class_findbyname(box(), gensym("zol_oldstyle"));
    ASSERT_NE(nullptr, c);
    EXPECT_EQ(0, classbuilder_depth());
    EXPECT_EQ(ZOL_CLASS_FLAG_BOX | ZOL_CLASS_FLAG_NOATTRIBUTES, c->c_flags);
    EXPECT_EQ(module_path, class_getpath(c));
    EXPECT_EQ((std::vector<std::string>{"bang", "int", "float", "in3", "ft2", "name", "sendbox"}),
              selectors(c));
    t_messlist *made_by_creator = creator_findentry(gensym("zol_oldstyle"));
    ASSERT_NE(nullptr, made_by_creator);
    EXPECT_STREQ("\5", made_by_creator->m_type);
    EXPECT_EQ(made_by_creator->m_fun, c->c_newmess->m_fun);

    t_atom seven;
    atom_setlong(&seven, 7);
    auto *x = static_cast<OldStyle *>(object_new_typed(box(), gensym("zol_oldstyle"), 1, &seven));
    ASSERT_NE(nullptr, x);
    EXPECT_EQ(c, object_class(x));
    EXPECT_EQ(7, x->value);

    struct Case { const char *selector; t_atom_long n; double f; const char *s; };
    const Case messages[] = {
        {"bang", 0, 0, nullptr}, {"bang", 0, 0, nullptr}, {"int", 3, 0, nullptr},
        {"in3", 9, 0, nullptr},  {"float", 0, 2.5, nullptr}, {"ft2", 0, -1.25, nullptr},
        {"name", 4, 0, "first"},
    };
    for (const Case &k : messages) {
        SCOPED_TRACE(k.selector);
        t_atom atoms[2];
        int32_t ac = 0;
        if (k.s) atom_setsym(&atoms[ac++], gensym(k.s));
        if (k.n) atom_setlong(&atoms[ac++], k.n);
        if (k.f != 0) atom_setfloat(&atoms[ac++], k.f);
        typedmess(&x->ob, gensym(k.selector), ac, atoms);
    }
    EXPECT_EQ(2, x->bangs);
    EXPECT_EQ(3, x->value);
    EXPECT_EQ(9, x->in3);
    EXPECT_EQ(2.5, x->real);
    EXPECT_EQ(-1.25, x->ft2);
    EXPECT_EQ(gensym("first"), x->name);
    EXPECT_EQ(4, x->count);

    int32_t frees = oldstyle_frees();
    object_free(x);
    EXPECT_EQ(frees + 1, oldstyle_frees());
}

TEST_F(Loader, ModuleNamedOtherThanItsClassIsFoundByEitherName)
{
    // The name-table tests may have loaded this module already; then nothing loads here.
    const t_atom_long loads = class_getifloaded(box(), gensym("zol_oldnamed")) ? 0 : 1;
    t_atom_long asked = loader_loadclass_count();
    t_class *by_file = class_findbyname(box(), gensym("zol_oldfile"));
    ASSERT_NE(nullptr, by_file);
    EXPECT_EQ(asked + loads, loader_loadclass_count());
    t_class *c = class_findbyname(box(), gensym("zol_oldnamed"));
    ASSERT_NE(nullptr, c);
    EXPECT_EQ(asked + loads, loader_loadclass_count());  // found without another load
    EXPECT_EQ(gensym("zol_oldnamed"), c->c_sym);
    EXPECT_EQ(1, c->c_noinlet);
    EXPECT_EQ(module_path, class_getpath(c));
    EXPECT_EQ(gensym("zol_oldfile"), by_file->c_sym);  // the file name is an alias
    EXPECT_TRUE(by_file->c_flags & ZOL_CLASS_FLAG_ALIAS);
    EXPECT_NE(nullptr, creator_findentry(gensym("zol_oldnamed")));

    const char *names[] = {"zol_oldnamed", "zol_oldfile", "zol_oldnamed_alias"};
    for (const char *name : names) {
        SCOPED_TRACE(name);
        t_class *found = class_findbyname(box(), gensym(name));
        ASSERT_NE(nullptr, found);
        EXPECT_EQ(c->c_messlist, found->c_messlist);
        t_atom argument;
        atom_setsym(&argument, gensym(name));
        auto *x = static_cast<t_object *>(object_new_typed(box(), gensym(name), 1, &argument));
        ASSERT_NE(nullptr, x);
        EXPECT_EQ(c, object_class(x));
        object_free(x);
    }
    EXPECT_EQ(asked + loads, loader_loadclass_count());
}

TEST_F(Loader, FileNamedOtherThanItsRegisteredClassBecomesAnAlias)
{
    t_class *by_file = class_findbyname(box(), gensym("zol_aliasfile"));
    ASSERT_NE(nullptr, by_file);
    t_class *c = class_getifloaded(box(), gensym("zol_aliasbar"));
    ASSERT_NE(nullptr, c);
    EXPECT_TRUE(by_file->c_flags & ZOL_CLASS_FLAG_ALIAS);
    EXPECT_EQ(c->c_messlist, by_file->c_messlist);
    auto *x = static_cast<t_object *>(object_new_typed(box(), gensym("zol_aliasfile"), 0, nullptr));
    ASSERT_NE(nullptr, x);
    EXPECT_EQ(c, object_class(x));
    object_free(x);
    // a module whose class carries the file's name gets no alias
    ASSERT_NE(nullptr, class_findbyname(box(), gensym("zol_loadtest")));
    EXPECT_FALSE(class_getifloaded(box(), gensym("zol_loadtest"))->c_flags & ZOL_CLASS_FLAG_ALIAS);
}

// The class asked for in any case, else the class named like the module file.
TEST_F(Loader, LoadExternalClassMakesTheClassAskedForOrTheFilesOwn)
{
    struct Case { const char *file; const char *asked; const char *made; };
    const Case cases[] = {
        {"zol_loadtest.zxt64", "ZOL_LoadTest_Second", "zol_loadtest_second"},
        {"zol_aliasfile.zxt64", "zol_unasked", "zol_aliasbar"},
        {"zol_casetest.zxt64", "zol_casetest", "zol_casetest"},
        {"zol_nowhere.zxt64", "zol_nowhere", nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        t_object *x = loader_loadexternalclass(c.file, module_path, gensym(c.asked), 0, nullptr);
        if (!c.made) {
            EXPECT_EQ(nullptr, x);
            continue;
        }
        ASSERT_NE(nullptr, x);
        EXPECT_EQ(gensym(c.made), object_classname(x));
        object_free(x);
    }
    EXPECT_EQ(nullptr, loader_loadexternalclass(nullptr, module_path, gensym("x"), 0, nullptr));
    EXPECT_EQ(nullptr,
              loader_loadexternalclass("zol_loadtest.zxt64", module_path, nullptr, 0, nullptr));
}

TEST_F(Loader, NewObjectCasefreeMakesOnlyRegisteredClasses)
{
    ConsoleCapture console;
    // Not loaded yet: no other test loads this module, and this one frees its class.
    BoxClassesFreed freed{"zol_casefreetest"};
    EXPECT_EQ(nullptr, loader_newobject_casefree("zol_casefreetest", 0, nullptr));
    ASSERT_EQ(ZOL_ERR_NONE, loader_loadclass(gensym("zol_casefreetest")));
    for (const char *spelling : {"zol_casefreetest", "ZOL_CASEFREETEST", "Zol_CaseFreeTest"}) {
        SCOPED_TRACE(spelling);
        t_object *x = loader_newobject_casefree(spelling, 0, nullptr);
        ASSERT_NE(nullptr, x);
        EXPECT_EQ(gensym("zol_casefreetest"), object_classname(x));
        object_free(x);
    }
    EXPECT_EQ(nullptr, loader_newobject_casefree("zol_casefreetest2", 0, nullptr));
    EXPECT_EQ(nullptr, loader_newobject_casefree("", 0, nullptr));
    EXPECT_EQ(nullptr, loader_newobject_casefree(nullptr, 0, nullptr));
    EXPECT_TRUE(console.lines().empty()) << console.joined();
}

TEST_F(Loader, OlderUserInterfaceModuleIsRefused)
{
    ConsoleCapture console;
    EXPECT_EQ(nullptr, class_findbyname(box(), gensym("zol_oldstyle_ui")));
    auto lines = console.lines();
    ASSERT_EQ(1u, lines.size());
    EXPECT_EQ(POST_KIND_ERROR, lines[0].kind);
    EXPECT_EQ("zol_oldstyle_ui: old user interface objects not supported", lines[0].text);
    EXPECT_EQ(nullptr, creator_findentry(gensym("zol_oldstyle_ui")));
    EXPECT_EQ(nullptr, class_getifloaded(gensym("nobox"), gensym("zol_oldstyle_ui")));
    EXPECT_EQ(0, classbuilder_depth());
}

std::vector<t_object *> patchers_shown;

void patcher_vis(t_object *x) noexcept
{
    patchers_shown.push_back(x);
}

// What a user opens is answered by its type, read from the file itself: a missing file is not
// opened; a patcher is opened once and shown each time; a file named as a collective that
// is none is refused with the collective's own error.
TEST_F(Loader, OpenFileAnswersByTheTypeOfTheFileOnDisk)
{
    t_class *patcher_class = class_findbyname(gensym("nobox"), gensym("jpatcher"));
    ASSERT_NE(nullptr, patcher_class);
    MethodStandIn shown{patcher_class, "vis", as_method(patcher_vis), ZOL_ARG_NOTHING};
    TempFolder folder;
    folder.addFile("zol_opened.zolpat", patcher_with_boxes({}));
    folder.addFile("zol_bundle.zxc", "not a collective");
    folder.addFile("zol_notes.unknownsuffix", "text");
    int16_t path = folder_id(folder.path());
    ASSERT_LT(path, 0);
    struct Case {
        const char *file;
        int32_t answer;
        int32_t documents;  // open documents afterwards
        size_t shown;       // how many times a patcher was sent "vis" so far
        std::vector<std::string> errors;
        bool made_default;  // the file's folder became the default path
    };
    const Case cases[] = {
        {"zol_opened.zolpat", 1, 1, 1, {}, true},
        {"zol_opened.zolpat", 1, 1, 2, {}, false},  // the open copy, shown again
        {"zol_gone.zolpat", 0, 1, 2, {}, false},
        {"zol_notes.unknownsuffix", 0, 1, 2, {}, false},
        {"zol_bundle.zxc", 1, 1, 2, {"zol_bundle.zxc: error -1 making directory"}, true},
        {"", 0, 1, 2, {}, false},
    };
    patchers_shown.clear();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        path_setdefault(module_path, 0);
        ConsoleCapture console;
        EXPECT_EQ(c.answer, loader_openfile(c.file, path));
        EXPECT_EQ(c.documents, jpatcher_documentcount());
        EXPECT_EQ(c.shown, patchers_shown.size());
        std::vector<std::string> errors;
        for (const CapturedLine &line : console.lines()) {
            if (line.kind == POST_KIND_ERROR) errors.push_back(line.text);
        }
        EXPECT_EQ(c.errors, errors);
        EXPECT_EQ(c.made_default ? path : module_path, path_getdefault());
    }
    EXPECT_EQ(0, loader_openfile(nullptr, path));
    jpatcher_closedocuments();
}

// A module kept in a collective is written into the collectives' temporary folder and loaded
// from there; only module entries load, and only from a volume.
TEST_F(Loader, AModuleInACollectiveLoadsThroughTheTemporaryFolder)
{
    ASSERT_NE(0, xpcoll_init());
    TempFolder folder;
    int16_t path = folder_id(folder.path());
    t_xpcoll *writer = xpcoll_create("mods.zxc", path);
    ASSERT_NE(nullptr, writer);
    // A module no other test loads: its class comes from the collective's copy alone.
    BoxClassesFreed freed{"zol_collmodule"};
    std::string bytes = file_contents(module_folder + "/zol_collmodule.zxt64");
    ASSERT_FALSE(bytes.empty());
    for (const char *name : {"zol_collmodule.zxt64", "notes.txt"}) {
        t_handle h = sysmem_newhandle(bytes.size());
        std::memcpy(*h, bytes.data(), bytes.size());
        t_fourcc type = std::string(name) == "notes.txt" ? ZOL_FILETYPE_TEXT : ZOL_FILETYPE_MODULE;
        EXPECT_EQ(ZOL_ERR_NONE, xpcoll_addhandle(writer, h, name, type, 0, 0, 0, 0));
        sysmem_freehandle(h);
    }
    ASSERT_EQ(ZOL_ERR_NONE, xpcoll_finish(writer));
    t_xpcoll *x = xpcoll_open("mods.zxc", path, ZOL_FOURCC('z', 'x', '@', 'c'), 0, 0, nullptr);
    ASSERT_NE(nullptr, x);
    int16_t volume = xpcoll_getvol(x);
    EXPECT_EQ(-1, loader_loadexternal("notes.txt", volume, nullptr));
    EXPECT_EQ(-1, loader_loadexternal("missing.zxt64", volume, nullptr));
    EXPECT_EQ(nullptr, class_getifloaded(box(), gensym("zol_collmodule")));
    EXPECT_EQ(0, loader_loadexternal("zol_collmodule.zxt64", volume, nullptr));
    EXPECT_NE(nullptr, class_getifloaded(box(), gensym("zol_collmodule")));
    char written[ZOL_PATH_MAX];
    ASSERT_EQ(0, path_topathname(xpcoll_gettempfolder(), "zol_collmodule.zxt64", written));
    EXPECT_EQ(bytes.size(), std::filesystem::file_size(written));
    xpcoll_closeall();
}

// A maker's module in a collective that is older than the runtime gives way to a current one of
// its name in the folders searched; without one the older module loads, and says it is older.
TEST_F(Loader, AnOlderMakersModuleInACollectiveGivesWayToACurrentOne)
{
    ASSERT_NE(0, xpcoll_init());
    path_removepath(module_path);  // its own older copy is not the one looked for
    TempFolder folder;
    int16_t path = folder_id(folder.path());
    t_xpcoll *writer = xpcoll_create("older.zxc", path);
    ASSERT_NE(nullptr, writer);
    const std::string older = file_contents(module_folder + "/zol_collolder.zxt64");
    ASSERT_FALSE(older.empty());
    t_handle h = sysmem_newhandle(older.size());
    std::memcpy(*h, older.data(), older.size());
    EXPECT_EQ(ZOL_ERR_NONE,
              xpcoll_addhandle(writer, h, "zol_collolder.zxt64", ZOL_FILETYPE_MODULE, 0, 0, 0, 0));
    sysmem_freehandle(h);
    ASSERT_EQ(ZOL_ERR_NONE, xpcoll_finish(writer));
    t_xpcoll *x = xpcoll_open("older.zxc", path, ZOL_FOURCC('z', 'x', '@', 'c'), 0, 0, nullptr);
    ASSERT_NE(nullptr, x);
    const int16_t volume = xpcoll_getvol(x);

    TempFolder current;
    std::filesystem::copy_file(module_folder + "/zol_collcurrent.zxt64",
                               current.at("zol_collolder.zxt64"));
    const int16_t current_path = folder_id(current.path());
    struct Case {
        bool current_searched;
        int16_t want_folder;  // 0: the collectives' temporary folder
        size_t warnings;
    };
    const Case cases[] = {{false, 0, 1}, {true, current_path, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.current_searched);
        BoxClassesFreed freed{"zol_collolder"};
        if (c.current_searched) path_addpath(current_path, 0, 0);
        ConsoleCapture console;
        EXPECT_EQ(0, loader_loadexternal("zol_collolder.zxt64", volume, nullptr));
        if (c.current_searched) path_removepath(current_path);
        t_class *loaded = class_getifloaded(box(), gensym("zol_collolder"));
        ASSERT_NE(nullptr, loaded);
        EXPECT_EQ(c.want_folder ? c.want_folder : xpcoll_gettempfolder(), class_getpath(loaded));
        size_t said = 0;
        for (const CapturedLine &line : console.lines())
            said += line.text.find("an older version of 'zol_collolder'") != std::string::npos;
        EXPECT_EQ(c.warnings, said);
    }
    xpcoll_closeall();
    path_addpath(module_path, 0, 0);
}

// A collective opened by the user is loaded: the documents it marks to open open, and its
// folder becomes the default path.
TEST_F(Loader, OpenFileLoadsACollective)
{
    ASSERT_NE(0, xpcoll_init());
    TempFolder folder;
    int16_t path = folder_id(folder.path());
    t_xpcoll *writer = xpcoll_create("zol_app.zxc", path);
    ASSERT_NE(nullptr, writer);
    const std::string patcher = patcher_with_boxes({});
    for (const auto &[name, flags] : {std::pair{"Main.zolpat", XPCOLL_FLAG_MAIN | XPCOLL_FLAG_OPEN},
                                      std::pair{"Closed.zolpat", 0}}) {
        t_handle h = sysmem_newhandle(patcher.size());
        std::memcpy(*h, patcher.data(), patcher.size());
        EXPECT_EQ(ZOL_ERR_NONE, xpcoll_addhandle(writer, h, name, ZOL_FILETYPE_JSON, 0, 0,
                                                 static_cast<uint32_t>(flags), 0));
        sysmem_freehandle(h);
    }
    ASSERT_EQ(ZOL_ERR_NONE, xpcoll_finish(writer));
    int32_t documents = jpatcher_documentcount();
    int32_t opened = 0;
    ConsoleCapture console;
    EXPECT_EQ(1, loader_openfile_result("zol_app.zxc", path, &opened));
    EXPECT_EQ(1, opened);
    EXPECT_EQ(documents + 1, jpatcher_documentcount());
    EXPECT_EQ(path, path_getdefault());
    EXPECT_EQ(1, xpcoll_count());
    EXPECT_TRUE(console.lines().empty()) << console.joined();
    jpatcher_closedocuments();
    xpcoll_closeall();
}

// A module opened by the user is loaded: its entry point runs.
TEST_F(Loader, OpenFileLoadsAModule)
{
    int32_t before = loadtest_entry_calls();
    EXPECT_EQ(1, loader_openfile("zol_loadtest.zxt64", module_path));
    EXPECT_LT(before, loadtest_entry_calls());
}

}  // namespace loader_test
}  // namespace

namespace {
namespace loader_test {

// The name table as start-up files fill it: class name to the file that defines it.
const std::map<std::string, std::string> &table_entries()
{
    static const std::map<std::string, std::string> entries = {
        {"zol_bytable_first", "zol_oldstyle"},
        {"zol_bytable_second", "zol_oldstyle"},
        {"zol_bytable_suffixed", "zol_oldstyle.zxt64"},
        {"zol_bytable_missing", "zol_nosuchmodule"},
        {"zol_twice_first", "zol_mappedtwice"},
        {"zol_twice_second", "zol_mappedtwice"},
        {"zol_twice_text", "zol_mappedtwice"},
        {"zol_bytable_text", "zol_oldfile"},
        {"zol_bycreator_made", "loadertest_creator_made"},
        {"zol_bycreator_refused", "loadertest_creator_refused"},
        {"zol_bycreator_unknown", "loadertest_creator_unknown"},
    };
    return entries;
}

int32_t table_lookup(t_symbol *classname, t_symbol **file, t_symbol **, t_symbol **)
{
    auto found = table_entries().find(classname->s_name);
    if (found == table_entries().end()) return -1;
    if (file) *file = gensym(found->second.c_str());
    return 0;
}

class LoaderNameTable : public Loader {
protected:
    void SetUp() override
    {
        Loader::SetUp();
        saved = userdb_hooks.nametab_lookup;
        userdb_hooks.nametab_lookup = table_lookup;
    }
    void TearDown() override
    {
        userdb_hooks.nametab_lookup = saved;
        Loader::TearDown();
    }
    decltype(userdb_hooks.nametab_lookup) saved = nullptr;
};

// A name the table maps to a module's file loads that module, once, and becomes an alias of
// the class the file defines.
TEST_F(LoaderNameTable, NamesMappedToAFileLoadItsModule)
{
    struct Case {
        const char *name;
        bool found;
    };
    const Case cases[] = {
        {"zol_bytable_first", true},
        {"zol_bytable_second", true},  // the module is loaded by now
        {"zol_bytable_suffixed", true},
        {"zol_bytable_missing", false},
        {"zol_bytable_unlisted", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        t_class *found = class_findbyname(box(), gensym(c.name));
        if (!c.found) {
            EXPECT_EQ(nullptr, found);
            continue;
        }
        ASSERT_NE(nullptr, found);
        t_class *own = class_getifloaded(box(), gensym("zol_oldstyle"));
        ASSERT_NE(nullptr, own);
        EXPECT_EQ(gensym(c.name), found->c_sym);
        EXPECT_EQ(own->c_messlist, found->c_messlist);  // an alias shares the class's messages
    }
}

// What the object creator's constructors were called with.
std::vector<std::string> creator_calls;

struct Made {
    t_object ob;
};

void *creator_made(t_atom_long number, t_symbol *word)
{
    creator_calls.push_back(std::to_string(number) + " " + word->s_name);
    static t_class *c = [] {
        t_class *made = class_new("loadertest_creator_class", nullptr, nullptr, sizeof(Made),
                                  nullptr, 0);
        class_register(gensym("nobox"), made);
        return made;
    }();
    return object_alloc(c);
}

void *creator_refused(t_atom_long number, t_symbol *word)
{
    creator_calls.push_back("refused " + std::to_string(number) + " " + word->s_name);
    return nullptr;
}

// A name the table maps to a file that the object creator knows as a constructor (a built-in
// class under another name) is made by a typed call of that constructor: the arguments arrive
// converted to its types. Its answer stands, even none; a file the creator does not know is
// looked for as a file.
TEST_F(LoaderNameTable, NamesMappedToACreatorEntryAreMadeByIt)
{
    const t_messlist made = {gensym("loadertest_creator_made"), as_method(creator_made),
                             {ZOL_ARG_LONG, ZOL_ARG_SYM}};
    const t_messlist refused = {gensym("loadertest_creator_refused"),
                                as_method(creator_refused), {ZOL_ARG_LONG, ZOL_ARG_SYM}};
    ASSERT_NE(nullptr, creator_addentry(&made));
    ASSERT_NE(nullptr, creator_addentry(&refused));
    struct Case {
        const char *name;
        bool object;
        std::vector<std::string> calls;
        const char *error;
    };
    const Case cases[] = {
        {"zol_bycreator_made", true, {"7 seven"}, nullptr},
        {"zol_bycreator_refused", false, {"refused 7 seven"}, nullptr},
        {"zol_bycreator_unknown", false, {}, "zol_bycreator_unknown: No such object"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        creator_calls.clear();
        t_atom args[2];
        atom_setfloat(&args[0], 7.5);  // the constructor takes an integer
        atom_setsym(&args[1], gensym("seven"));
        ConsoleCapture console;
        t_object *x = loader_newobject(gensym(c.name), 2, args);
        EXPECT_EQ(c.object, x != nullptr);
        if (x) {
            EXPECT_EQ(gensym("loadertest_creator_class"), object_classname(x));
            object_free(x);
        }
        EXPECT_EQ(c.calls, creator_calls);
        EXPECT_EQ(c.error ? 1u : 0u, console.lines().size()) << console.joined();
        if (c.error) {
            EXPECT_EQ(1u, console.count(c.error));
        }
    }
}

// Box text goes the same way: the object is made by the class the table's file defines, and the
// name typed becomes its alias.
TEST_F(LoaderNameTable, BoxTextMappedToAFileMakesItsObject)
{
    t_atom argument;
    atom_setsym(&argument, gensym("zol_bytable_text"));
    t_object *x = loader_newobject(gensym("zol_bytable_text"), 1, &argument);
    ASSERT_NE(nullptr, x);
    t_class *own = class_getifloaded(box(), gensym("zol_oldnamed"));
    ASSERT_NE(nullptr, own);
    EXPECT_EQ(own, object_class(x));
    object_free(x);
    auto *again = static_cast<t_object *>(
        object_new_typed(box(), gensym("zol_bytable_text"), 1, &argument));
    ASSERT_NE(nullptr, again);
    EXPECT_EQ(own, object_class(again));
    object_free(again);
}

// A second name mapped to a module already loaded becomes an alias without entering the module
// again, which would register its classes a second time.
TEST_F(LoaderNameTable, ASecondMappedNameDoesNotEnterTheModuleAgain)
{
    BoxClassesFreed freed{"zol_twice_first", "zol_twice_second", "zol_twice_text",
                          "zol_mappedtwice"};
    ASSERT_EQ(nullptr, class_getifloaded(box(), gensym("zol_mappedtwice")));
    const int32_t once = module_entry_calls("zol_mappedtwice", "props_entry_calls") + 1;
    ASSERT_NE(nullptr, class_findbyname(box(), gensym("zol_twice_first")));
    EXPECT_EQ(once, module_entry_calls("zol_mappedtwice", "props_entry_calls"));
    t_class *second = class_findbyname(box(), gensym("zol_twice_second"));
    ASSERT_NE(nullptr, second);
    EXPECT_EQ(once, module_entry_calls("zol_mappedtwice", "props_entry_calls"));
    t_class *own = class_getifloaded(box(), gensym("zol_mappedtwice"));
    ASSERT_NE(nullptr, own);
    EXPECT_EQ(own->c_messlist, second->c_messlist);
    // Nor does box text naming a third.
    t_object *x = loader_newobject(gensym("zol_twice_text"), 0, nullptr);
    ASSERT_NE(nullptr, x);
    EXPECT_EQ(own, object_class(x));
    EXPECT_EQ(once, module_entry_calls("zol_mappedtwice", "props_entry_calls"));
    object_free(x);
}

}  // namespace loader_test
}  // namespace
