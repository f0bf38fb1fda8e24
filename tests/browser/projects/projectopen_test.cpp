// SPDX-License-Identifier: GPL-3.0-or-later
/* Opening project files and the list of open projects: a second open of one file in one folder
   gives the project already open, a folder named unlike its project or one that cannot be a
   project folder is refused, a project without a name is none, the list is bound to its symbol
   while it holds a project and goes with the last one freed, and quit frees every open project.
   A project goes by itself when the last of its open documents closes, reloads from its file,
   and one unpacked from an archive opens its patchers only when the user says so. */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "browser/projects/openprojects_internal.h"
#include "browser/projects/project_internal.h"
#include "browser/projects/projectcontents_internal.h"
#include "browser/projects/projectfolders_internal.h"
#include "browser/projects/projectopen_internal.h"
#include "kernel/sched/queue_internal.h"
#include "outside/zolzlib_internal.h"
#include "support/console_capture.h"
#include "support/dialog_standin.h"
#include "support/path_ids.h"
#include "support/patcher_text.h"
#include "support/scoped_env.h"
#include "support/temp_folder.h"
#include "zol_attr.h"

namespace {
namespace projectopen_test {

// gensym gives one symbol per string, so this is the very symbol the list is bound to, and its
// s_thing can be compared directly.
t_symbol *binding()
{
    return gensym("##currently_open_projects##");
}

// No open project means no list at all, so a null list counts as 0.
t_atom_long open_count()
{
    return open_projects_list() ? linklist_getsize(open_projects_list()) : 0;
}

// Starts and ends each test with no open project. The folders are made without project files in
// them, so opening a project here does not need its file to exist.
class ProjectOpen : public testing::Test {
protected:
    void SetUp() override
    {
        project_initclass();
        open_projects_free();  // no project left open by another test
        // The two Demo folders have the same name under different parents, so the folder alone
        // sets their projects apart.
        for (const char *name : {"Demo", "Other/Demo", "foo 2", "Foo"}) folder.addFolder(name);
    }
    // Frees whatever a test left open, so tests that end with open projects need not clean up
    // themselves.
    void TearDown() override { open_projects_free(); }
    int16_t in(const std::string &relative) { return id_of(folder.at(relative)); }

    TempFolder folder;
};

// A project is known by its file name and its folder together. The rows take the count from 1 to
// 1, then 2, then 3: one finds the open project and two add their own.
TEST_F(ProjectOpen, TheSameFileInTheSameFolderGivesTheOpenProject)
{
    t_object *demo = project_open("Demo.zolproj", in("Demo"));
    ASSERT_NE(nullptr, demo);
    EXPECT_EQ(gensym("Demo"), object_attr_getsym(demo, gensym("name")));
    ASSERT_NE(nullptr, open_projects_list());
    EXPECT_EQ(reinterpret_cast<t_object *>(open_projects_list()), binding()->s_thing);

    struct Case {
        const char *label;
        const char *file;
        const char *folder;
        bool same;
    };
    const Case cases[] = {
        {"again", "Demo.zolproj", "Demo", true},
        {"another folder of that name", "Demo.zolproj", "Other/Demo", false},
        {"the name in other case", "demo.zolproj", "Demo", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        // Read anew for each row, because earlier rows leave their projects open.
        const t_atom_long before = open_count();
        t_object *opened = project_open(c.file, in(c.folder));
        ASSERT_NE(nullptr, opened);
        EXPECT_EQ(c.same, opened == demo);
        EXPECT_EQ(before + (c.same ? 0 : 1), open_count());
        EXPECT_EQ(opened, project_open(c.file, in(c.folder)));  // now open itself
    }
}

// The names need not be equal: it is enough that one begins with the other, whatever the case.
// "Foo" fits "foo 2", and "Foo Extended" fits "Foo", but "Bar" and "Foo" share no beginning.
TEST_F(ProjectOpen, AFolderNamedUnlikeItsProjectIsRefused)
{
    struct Case {
        const char *file;
        const char *folder;
        bool opens;
    };
    const Case cases[] = {
        {"Foo.zolproj", "foo 2", true},  // the folder's name begins with the project's
        {"Foo.zolproj", "Foo", true},
        {"Bar.zolproj", "Foo", false},
        {"Foo Extended.zolproj", "Foo", true},  // the project's begins with the folder's
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.file) + " in " + c.folder);
        // One capture per row, so the counts below take in the messages of this row alone.
        ConsoleCapture console;
        const t_atom_long before = open_count();
        t_object *project = project_open(c.file, in(c.folder));
        EXPECT_EQ(c.opens, project != nullptr);
        EXPECT_EQ(before + (c.opens ? 1 : 0), open_count());
        const std::string first = std::string("project '") + c.file +
                                  "' is probably not in its project folder (which should have "
                                  "the same name)";
        const std::string second = std::string("to avoid unwanted side effects, project '") +
                                   c.file + "' will not be loaded.";
        // A refusal prints each of the two messages exactly once; a project that opens prints
        // neither.
        EXPECT_EQ(c.opens ? 0u : 1u, console.count(first)) << console.joined();
        EXPECT_EQ(c.opens ? 0u : 1u, console.count(second)) << console.joined();
    }
}

TEST_F(ProjectOpen, TheListGoesWithItsLastProject)
{
    t_object *a = project_open("Demo.zolproj", in("Demo"));
    t_object *b = project_open("Demo.zolproj", in("Other/Demo"));
    ASSERT_NE(nullptr, a);
    ASSERT_NE(nullptr, b);
    EXPECT_EQ(2, open_count());
    object_free(a);
    // Asserted, because the next line reads index 0 of the list and needs it to exist.
    ASSERT_EQ(1, open_count());
    EXPECT_EQ(b, linklist_getindex(open_projects_list(), 0));
    // Freeing one project must take out the right entry: the other, with the same file name, is
    // still found and not opened twice.
    EXPECT_EQ(b, project_open("Demo.zolproj", in("Other/Demo")));
    object_free(b);
    // With the last project the list is freed and the symbol unbound, so code that reads the
    // symbol does not meet a dead list.
    EXPECT_EQ(nullptr, open_projects_list());
    EXPECT_EQ(nullptr, binding()->s_thing);
    // The next open makes the list again.
    t_object *again = project_open("Demo.zolproj", in("Demo"));
    ASSERT_NE(nullptr, again);
    EXPECT_EQ(reinterpret_cast<t_object *>(open_projects_list()), binding()->s_thing);
}

TEST_F(ProjectOpen, QuitFreesEveryOpenProject)
{
    ASSERT_NE(nullptr, project_open("Demo.zolproj", in("Demo")));
    ASSERT_NE(nullptr, project_open("Demo.zolproj", in("Other/Demo")));
    ASSERT_NE(nullptr, project_open("Foo.zolproj", in("Foo")));
    open_projects_free();  // the leak check sees any project left behind
    EXPECT_EQ(nullptr, open_projects_list());
    EXPECT_EQ(nullptr, binding()->s_thing);
    // Freeing the list at quit does not block later opens; the next one starts a new list with one
    // entry.
    EXPECT_NE(nullptr, project_open("Foo.zolproj", in("Foo")));
    EXPECT_EQ(1, open_count());
}

TEST_F(ProjectOpen, VisAndUnvisChangeNothing)
{
    t_object *demo = project_open("Demo.zolproj", in("Demo"));
    ASSERT_NE(nullptr, demo);
    ConsoleCapture console;
    object_method(demo, gensym("vis"));
    object_method(demo, gensym("unvis"));
    // An empty console shows that both messages ran without a complaint.
    EXPECT_TRUE(console.lines().empty()) << console.joined();
    EXPECT_EQ(1, open_count());
    // The method's result comes back as a pointer-sized word. It goes through t_ptr_int first
    // because a pointer cannot be cast straight to a 16-bit integer.
    EXPECT_EQ(in("Demo"), static_cast<int16_t>(reinterpret_cast<t_ptr_int>(
                              object_method(demo, gensym("getprojectpath")))));
}

TEST_F(ProjectOpen, AFolderThatCannotBeAProjectFolderIsRefused)
{
    folder.addFolder("home/Desktop");
    folder.addFolder("home/Song");
    folder.addFolder("Stuff/Desktop");
    // Makes the test's own folder the home folder, so the home rule can be tried without touching
    // the real one.
    ScopedEnv home("HOME", folder.at("home").c_str());
    struct Case {
        const char *label;
        const char *file;
        // Full names, because the root row lies outside the temporary folder.
        std::string where;  // full folder name
        bool opens;
    };
    // The home and Desktop rows use files named like their folders, so the rule about unlike names
    // cannot be what refuses them. Stuff/Desktop shows that a Desktop folder is refused outside
    // the home folder too, while home/Song shows that a folder inside home is fine.
    const Case cases[] = {
        {"the home folder", "home.zolproj", folder.at("home"), false},
        {"the root", "Song.zolproj", "/", false},
        {"a Desktop folder", "Desktop.zolproj", folder.at("home/Desktop"), false},
        {"another Desktop folder", "Desktop.zolproj", folder.at("Stuff/Desktop"), false},
        {"a folder of its own in the home folder", "Song.zolproj", folder.at("home/Song"), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        ConsoleCapture console;
        t_object *project = project_open(c.file, id_of(c.where));
        EXPECT_EQ(c.opens, project != nullptr) << console.joined();
        // The messages use the project's name without its extension: "home.zolproj" is cut at the
        // first dot to "home", and the second message adds the extension again.
        const std::string name = std::string(c.file).substr(0, std::string(c.file).find('.'));
        const std::string first = "The project '" + name +
                                  "' appears to have been moved to an inappropriate location (" +
                                  c.where + ").";
        const std::string second = "Please put the " + name +
                                   ".zolproj file back in its original enclosing folder and try "
                                   "again.";
        EXPECT_EQ(c.opens ? 0u : 1u, console.count(first)) << console.joined();
        EXPECT_EQ(c.opens ? 0u : 1u, console.count(second)) << console.joined();
    }
}

TEST_F(ProjectOpen, AProjectWithoutANameIsNone)
{
    const std::string warning = "a project without a name is like a day without sunshine. fatal.";
    ConsoleCapture console;
    EXPECT_EQ(nullptr, object_new(gensym("nobox"), gensym("project"), nullptr,
                                  reinterpret_cast<void *>(static_cast<t_ptr_int>(in("Demo"))),
                                  nullptr));
    EXPECT_EQ(nullptr, object_new(gensym("nobox"), gensym("project"), gensym(""),
                                  reinterpret_cast<void *>(static_cast<t_ptr_int>(in("Demo"))),
                                  nullptr));
    // A file name that is nothing but the extension leaves no name for the project.
    EXPECT_EQ(nullptr, project_open(".zolproj", in("Demo")));
    // One warning for each of the three attempts, whether the project is made directly or opened
    // from a file name.
    EXPECT_EQ(3u, console.count(warning)) << console.joined();
    EXPECT_EQ(0, open_count());
}

// Runs the queue passes that deferred work waits for.
void run_queue()
{
    // Several passes, to leave room for work that one pass puts off to a later one.
    for (int pass = 0; pass < 4; ++pass) sched_dequeue();
}

// Opens a project "Life" whose files are on disk but are not items until a test adds them. The
// project can free itself during a test, so life is a plain pointer that owns nothing, and the
// base TearDown works from the list of open projects instead.
class ProjectLife : public ProjectOpen {
protected:
    void SetUp() override
    {
        ProjectOpen::SetUp();
        folder.addFolder("Life");
        for (const char *name : {"a.zolpat", "b.zolpat"})
            folder.addFile(std::string("Life/") + name, patcher_with_boxes({}));
        folder.addFile("Life/notes.txt", "notes");
        // The cast gives null for anything that is not a project, so the one assertion below
        // covers both a failed open and a wrong object.
        life = project_cast(project_open("Life.zolproj", in("Life")));
        ASSERT_NE(nullptr, life);
    }
    t_projectitem *item(const char *name)
    {
        t_projectitem *made = projectitem_create(life, name, nullptr, 1, 0, 0);
        EXPECT_NE(nullptr, made);
        if (made) {
            EXPECT_EQ(0, project_additem(life, made));
        }
        return made;
    }
    // Asks about the address without reading through it, which is what allows the question after
    // the project may have been freed. Once this is false, life and its items must not be used.
    bool alive() { return project_cast(reinterpret_cast<t_object *>(life)) != nullptr; }

    t_project *life = nullptr;
};

// Opening a and b takes openitems to 2. Closing a leaves 1, and running the queue then changes
// nothing. Closing b leaves none open, and the project is freed on the next queue run, not inside
// the close.
TEST_F(ProjectLife, TheLastOpenDocumentClosingFreesTheProject)
{
    run_queue();
    EXPECT_TRUE(alive());  // no document was ever opened: the rule does not apply
    t_projectitem *a = item("a.zolpat");
    t_projectitem *b = item("b.zolpat");
    ASSERT_TRUE(a && b);
    ASSERT_EQ(1, projectitem_open(life, a, 0));
    ASSERT_EQ(1, projectitem_open(life, b, 0));
    ASSERT_EQ(2, life->openitems);
    // The count drops during the free itself, before the queue runs.
    object_free(a->document);
    EXPECT_EQ(1, life->openitems);
    run_queue();
    ASSERT_TRUE(alive());
    object_free(b->document);
    EXPECT_TRUE(alive());  // at low priority, once the closing document has finished
    run_queue();
    EXPECT_FALSE(alive());
    EXPECT_EQ(0, open_count());
    EXPECT_EQ(nullptr, binding()->s_thing);
}

// Counts the "modified" its project tells it.
struct Listener {
    // Must come first, so that the listener can be handed to the object calls as an object.
    t_object ob;
    int modified;
};
void *listener_notify(Listener *x, t_symbol *, t_symbol *message, void *, void *)
{
    // Symbols are unique, so comparing pointers is enough. Other notices are ignored and leave the
    // count alone.
    if (message == gensym("modified")) ++x->modified;
    return nullptr;
}
t_class *listener_class()
{
    // A static initializer runs once, so the class is registered a single time however often this
    // is called.
    static t_class *c = [] {
        t_class *k = class_new("zoltest_openlistener", nullptr, nullptr, sizeof(Listener),
                               nullptr, 0);
        class_addmethod(k, reinterpret_cast<method>(listener_notify), "notify", ZOL_ARG_CANT, 0);
        class_register(gensym("nobox"), k);
        return k;
    }();
    return c;
}

TEST_F(ProjectLife, AChangedFileIsModifiedOnlyWhenItIsAnItem)
{
    ASSERT_NE(nullptr, item("notes.txt"));
    auto *listener = static_cast<Listener *>(object_alloc(listener_class()));
    ASSERT_NE(nullptr, listener);
    // Attaching is what makes the project's notices reach the listener.
    ASSERT_EQ(ZOL_ERR_NONE, object_attach_byptr(listener, life));
    struct Case {
        const char *name;
        int modified;
    };
    // A changed file counts when its name matches an item, and case does not matter: "NOTES.TXT"
    // is the item notes.txt. A file that is no item gives no notice.
    const Case cases[] = {{"unknown.txt", 0}, {"notes.txt", 1}, {"NOTES.TXT", 1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Set back for each row, so that every row is checked on its own notices.
        listener->modified = 0;
        char name[64];
        std::snprintf(name, sizeof name, "%s", c.name);
        object_method(life, gensym("filechanged"), name, nullptr);
        EXPECT_EQ(c.modified, listener->modified);
        // 0 means found: the notice leaves the item in the project.
        EXPECT_EQ(0, project_finditembyname(life, "notes.txt", nullptr));
    }
    // Detached before it is freed, so the project does not go on notifying a listener that no
    // longer exists.
    object_detach_byptr(listener, life);
    object_free(listener);
}

TEST_F(ProjectLife, ReloadOpensTheFileAgain)
{
    // Written after the project was opened, so the open project does not know the item until it
    // reads the file again.
    write_file(folder.at("Life/Life.zolproj"),
               R"({"name":"Life","contents":{"data":{"notes.txt":{"kind":"textfile"}}}})");
    EXPECT_NE(0, project_finditembyname(life, "notes.txt", nullptr));
    EXPECT_EQ(1, object_commandenabled(life, gensym("reloadproject")));
    // The command only asks for the reload. The old project lives until the queue runs, since it
    // must not be freed while its own command is still being handled.
    object_handlecommand(life, gensym("reloadproject"), nullptr, nullptr, nullptr);
    EXPECT_TRUE(alive());  // at idle time
    run_queue();
    EXPECT_FALSE(alive());
    // Reloading makes a new project object, so it has to be fetched from the list; life points to
    // the freed one.
    t_project *again = project_cast(open_projects_find("Life.zolproj", in("Life")));
    ASSERT_NE(nullptr, again);
    EXPECT_EQ(0, project_finditembyname(again, "notes.txt", nullptr));
    // The old project has left the list, so a reload does not add to the count.
    EXPECT_EQ(1, open_count());
    EXPECT_EQ(0, again->noautoopen);
}

// Packs a small project into an archive and replaces the question to the user with a function that
// records the question and gives a set answer. Archives unpack into the Projects folder under
// ZOL_HOME, which must be set: a null from getenv cannot be made into a string.
class ProjectArchive : public ProjectOpen {
protected:
    void SetUp() override
    {
        ProjectOpen::SetUp();
        zolzlib_initclass();
        projects = std::string(std::getenv("ZOL_HOME")) + "/Projects";
        // Remembered before the folder is created, so that TearDown removes it only if this test
        // made it.
        made_projects = !std::filesystem::exists(projects);
        std::filesystem::create_directories(projects);
        // The process id keeps two test programs that run at once from using the same name in the
        // shared Projects folder.
        tag = "Pack" + std::to_string(getpid());
        folder.addFolder(tag + "/patchers");
        // The patcher is marked toplevel, so it is one that loading would open by itself; that is
        // what the user's answer decides.
        folder.addFile(tag + "/" + tag + ".zolproj",
                       R"({"contents":{"patchers":{"p.zolpat":{"kind":"patcher","toplevel":1}}}})");
        folder.addFile(tag + "/patchers/p.zolpat", patcher_with_boxes({}));
        zip = static_cast<t_object *>(object_new(gensym("nobox"), gensym("zolzlib")));
        ASSERT_NE(nullptr, zip);
        // A null result means success. The archive is made next to the folder, as tag.zolzip,
        // where open() looks for it.
        ASSERT_EQ(nullptr, object_method(zip, gensym("zipext"), folder.at(tag).c_str(),
                                         folder.at(tag).c_str(), ".zolzip"));
        // The function in place before is kept, so that the dialog test can still call it.
        saved = project_archiveconfirm;
        project_archiveconfirm = answer;
        asked().clear();
    }
    void TearDown() override
    {
        project_archiveconfirm = saved;
        if (zip) object_free(zip);
        // Open projects are freed first, before the folders they were unpacked into are deleted.
        ProjectOpen::TearDown();
        // With an error code, removing a folder that was not made does not throw.
        std::error_code ignored;
        std::filesystem::remove_all(projects + "/" + tag, ignored);
        if (made_projects) std::filesystem::remove_all(projects, ignored);  // left as found
        project_forgetdefaultfolders();
    }
    // answer() is passed as a plain function pointer and cannot reach the fixture, so the names
    // asked about and the answer to give are kept in static storage. They outlast one test, so the
    // names are cleared before use.
    static std::vector<std::string> &asked()
    {
        static std::vector<std::string> names;
        return names;
    }
    static int32_t &answered()
    {
        static int32_t yes = 0;
        return yes;
    }
    static int32_t answer(const char *name)
    {
        asked().emplace_back(name);
        return answered();
    }
    t_object *open() { return project_openarchive((tag + ".zolzip").c_str(), id_of(folder.path())); }

    std::string projects;
    bool made_projects = false;
    std::string tag;
    t_object *zip = nullptr;
    t_project_archiveconfirm saved = nullptr;
};

TEST_F(ProjectArchive, ItsPatchersOpenOnlyWhenTheUserSaysSo)
{
    for (int32_t yes : {0, 1}) {
        SCOPED_TRACE(yes);
        answered() = yes;
        asked().clear();
        t_project *x = project_cast(open());
        ASSERT_NE(nullptr, x);
        // Asked once, and about the project file inside the archive, not the archive itself.
        EXPECT_EQ(std::vector<std::string>{tag + ".zolproj"}, asked());
        // The flag is the reverse of the answer: yes 1 gives 0 and yes 0 gives 1.
        EXPECT_EQ(yes ? 0 : 1, x->noautoopen);
        // The answer holds back the opening alone; the patcher is an item of the project either
        // way.
        EXPECT_EQ(0, project_finditembyname(x, "p.zolpat", nullptr));
        if (!yes) {
            // The answer holds for a reload too. (Opened patchers would show windows, which
            // this program has none for: the other answer is not reloaded.)
            project_reload(x);
            run_queue();
            // The reload frees the old project, so x is replaced by the new one found by file and
            // folder.
            x = project_cast(open_projects_find((tag + ".zolproj").c_str(),
                                                id_of(projects + "/" + tag)));
            ASSERT_NE(nullptr, x);
            EXPECT_EQ(1, x->noautoopen);
        }
        object_free(x);
        // The unpacked folder has to go before the next round, because an archive is refused when
        // its folder already exists.
        std::filesystem::remove_all(projects + "/" + tag);
    }
}

TEST_F(ProjectArchive, TheUserIsAskedInADialog)
{
    struct Case {
        int32_t button;
        int32_t yes;
    };
    // Buttons count from 1: 1 is "Open Patchers" and 2 is "Don't Open". 3 matches neither, and the
    // result shows that anything but the first button counts as no.
    for (const Case c : {Case{1, 1}, Case{2, 0}, Case{3, 0}}) {
        SCOPED_TRACE(c.button);
        DialogStandIn dialog;
        dialog.button = c.button;
        // saved is the function that SetUp replaced, the one that shows the dialog.
        EXPECT_EQ(c.yes, saved("Pack.zolproj"));
        ASSERT_EQ(1u, dialog.asked.size());
        EXPECT_NE(std::string::npos, dialog.asked[0].message.find("Pack.zolproj"));
        EXPECT_EQ((std::vector<std::string>{"Open Patchers", "Don't Open"}),
                  dialog.asked[0].buttons);
    }
}

TEST_F(ProjectArchive, AnArchiveOverAnExistingProjectFolderIsRefusedAndWritesNothing)
{
    t_object *first = open();
    ASSERT_NE(nullptr, first);
    // Closing the project leaves its unpacked folder behind, which is the state this test needs.
    object_free(first);
    const std::string file = projects + "/" + tag + "/" + tag + ".zolproj";
    // One file is changed and another removed, so overwriting and filling in missing files would
    // both show.
    write_file(file, "the user's own changes");
    std::filesystem::remove(projects + "/" + tag + "/patchers/p.zolpat");
    // The first open asked its question too; without this the check for no question would fail.
    asked().clear();
    ConsoleCapture console;
    EXPECT_EQ(nullptr, open());
    EXPECT_EQ("the user's own changes", file_contents(file));
    EXPECT_FALSE(std::filesystem::exists(projects + "/" + tag + "/patchers/p.zolpat"));
    // The refusal comes before the question, so the user is not asked about an archive that will
    // not be unpacked.
    EXPECT_TRUE(asked().empty());
    EXPECT_EQ(1u, console.count("not unpacking " + folder.at(tag + ".zolzip") + ": " + tag +
                                " is already there"))
        << console.joined();
}

}  // namespace projectopen_test
}  // namespace
