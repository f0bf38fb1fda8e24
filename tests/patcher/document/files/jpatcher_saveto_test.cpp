// SPDX-License-Identifier: GPL-3.0-or-later
/* Saving a patcher to a file: a plain patcher as its JSON document, counted as saved; over its
   own file the other patchers using the file reload it and the saver does not; to another file
   the patcher takes the name (an embedded sub-patcher does not, an edited abstraction does)
   and its snapshot origins follow; snippets stay out of the search-path cache; a frozen device
   is written as exactly the bytes its project built and registered only once written; and
   failed saves leave the old file, the name and the watch as they were. */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <csignal>
#include <cstring>

#include <sys/resource.h>
#include <unistd.h>

#include "patcher/document/files/filewatch_doubles.h"
#include "kernel/files/search/pathcache_internal.h"
#include "kernel/files/paths/specialfolders_internal.h"
#include "patcher/document/jpatcher_dirty_internal.h"
#include "patcher/document/files/jpatcher_filewatch_internal.h"
#include "patcher/document/editing/undo_internal.h"
#include "patcher/document/patcher_fixture.h"
#include "patcher/document/style_definitions.h"
#include "support/console_capture.h"
#include "patcher/boxes/jbox_style.h"
#include "zol_attr.h"
#include "zol_loader.h"
#include "zol_style.h"
#include "zol_sysmem.h"
#include "support/path_ids.h"

namespace {
namespace jpatcher_saveto_test {

using namespace patcher_fixture;
using namespace filewatch_doubles;

namespace {

// Directory iteration has no defined order, so the names are sorted here and callers can compare
// the result with a sorted list. Every entry counts, which is how the tests notice a temporary
// file left beside the saved one.
std::vector<std::string> items_of(const std::string &folder)
{
    std::vector<std::string> names;
    for (const auto &entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// A project double: builds a device of fixed bytes (or fails), and answers its device type.
struct Project {
    // The object header has to come first, since the tests cast between Project and t_object
    // pointers.
    t_object ob;
    t_zol_err build_error;
    t_atom_long azodtype;
    t_symbol *browsertext;
};

// The length is given because the bytes hold a zero, at which a plain C string would stop: 1 + 3 +
// 1 + 1 + 1 + 3 = 10. The literal is split after \x7f and \xff because a hex escape takes in all
// hex digits that follow, and D, E and e are such digits.
const std::string device_bytes("\x7f" "DEV\0\x01\xff" "end", 10);

void *project_buildtohandle(Project *x, t_handle *out, t_atom_long, t_atom_long) noexcept
{
    // The error travels as the returned pointer's value, and null means success. On failure the
    // handle is left untouched, so the caller gets no bytes to write.
    if (x->build_error != ZOL_ERR_NONE) return reinterpret_cast<void *>(
        static_cast<t_ptr_int>(x->build_error));
    *out = sysmem_newhandle(static_cast<t_ptr_size>(device_bytes.size()));
    // A handle is a pointer to a pointer, so **out is the first byte of the block. The copy goes
    // by length and keeps the zero byte.
    std::copy(device_bytes.begin(), device_bytes.end(), **out);
    return nullptr;
}

void *project_getazodtype(Project *x) noexcept
{
    // The number itself is carried in the pointer-sized return value; the result points at
    // nothing.
    return reinterpret_cast<void *>(static_cast<t_ptr_int>(x->azodtype));
}

t_class *project_class()
{
    // The class is made on the first call and kept for the whole process, so every later call gets
    // the same one.
    static t_class *c = test_class_new("zpsaveproject", sizeof(Project), [](t_class *made) {
        class_addcodemethod(made, as_method(project_buildtohandle), "buildtohandle");
        class_addcodemethod(made, as_method(project_getazodtype), "getazodtype");
        class_addattr(made, attr_offset_new("browsertext", gensym("symbol"), 0, nullptr,
                                            nullptr, offsetof(Project, browsertext)));
    });
    return c;
}

// Stands in for the application object: records the "makeazod" it is sent.
struct Application {
    t_object ob;
};
// Holds one line for each message received. It outlives a single test, so SetUp and each row of
// the freezing test empty it first.
std::vector<std::string> devices_made;

void *application_makeazod(Application *, t_symbol *, int32_t ac, t_atom *av) noexcept
{
    std::string line;
    // Joins the arguments with single spaces into one comparable line, with symbols as their text
    // and everything else as an integer. For a folder id of -5 the built device gives "instrument
    // dev.zold -5 Keys".
    for (int32_t i = 0; i < ac; ++i) {
        if (i) line += " ";
        line += atom_gettype(&av[i]) == atomtype_sym ? atom_getsym(&av[i])->s_name
                                                     : std::to_string(atom_getlong(&av[i]));
    }
    devices_made.push_back(line);
    return nullptr;
}

t_class *application_class()
{
    static t_class *c = test_class_new("zpsaveapplication", sizeof(Application),
                                       [](t_class *made) {
        // The method takes a symbol, a count and an atom array, so one function receives however
        // many arguments the save sends.
        class_addmethod(made, as_method(application_makeazod), "makeazod", ZOL_ARG_GIMME, 0);
    });
    return c;
}

class SaveTo : public PatcherTest {
protected:
    void SetUp() override
    {
        PatcherTest::SetUp();
        root = folder_id(folder.path());
        // The id must not be zero: the cache test expects 0 for a file that isn't cached and this
        // id for one that is, and could not tell them apart otherwise.
        ASSERT_LT(root, 0);
        // The reload records are shared by the whole process, so a count from an earlier test
        // would add to this one.
        reloads().clear();
        devices_made.clear();
    }
    void TearDown() override
    {
        PatcherTest::TearDown();  // patchers first: they hold the holders
        for (t_object *x : objects) object_free(x);
        objects.clear();
        // The search-path cache outlives the test, so each name still in the folder is taken out
        // of it. This has to happen before the TempFolder member is destroyed, because the names
        // are read from the folder itself.
        for (const std::string &name : items_of(folder.path()))
            pathcache_removefile(folder.at(name).c_str());
        reloads().clear();
    }
    // Puts an object in the fixture's care: TearDown frees it after the patchers are gone. Objects
    // are freed in the order they were held.
    t_object *hold(void *x)
    {
        objects.push_back(static_cast<t_object *>(x));
        return objects.back();
    }
    Holder *holder() { return reinterpret_cast<Holder *>(hold(holder_new())); }
    // A patcher following file name of the folder, owned by a holder of its own.
    t_object *follower(const char *name)
    {
        t_object *p = patcher();
        // Name and folder id together pick the watched file. Followers of the same pair share one
        // manager, so three of them give a client count of 3.
        jpatcher_setfilename(p, name, root);
        own_by(p, holder());
        return p;
    }

    TempFolder folder;
    int16_t root = 0;
    std::vector<t_object *> objects;
};

t_dictionary *read_back(const std::string &fullname)
{
    return dictionary_fromjsontext(file_contents(fullname).c_str());
}

TEST_F(SaveTo, PlainPatcherWritesItsDocumentAsJsonAndCountsAsSaved)
{
    t_object *p = patcher();
    make_box(p, "zptest one");
    make_box(p, "zptest two", 80.0);
    jpatcher_markedited(p);
    // Proves that the patcher was dirty before the save, so the 0 checked at the end can only come
    // from the save.
    ASSERT_EQ(1, jpatcher_isdirty(p));

    ASSERT_EQ(ZOL_ERR_NONE, jpatcher_saveto(p, nullptr, "plain.zolpat", root));

    EXPECT_EQ(std::vector<std::string>{"plain.zolpat"}, items_of(folder.path()));  // no leftovers
    // The file is parsed again rather than compared as text, so the check rests on the document's
    // structure and not on its layout.
    Dict d(read_back(folder.at("plain.zolpat")));
    ASSERT_TRUE(d);
    t_object *boxes = nullptr;
    ASSERT_EQ(ZOL_ERR_NONE,
              dictionary_getatomarray(inner(d.get(), "patcher"), gensym("boxes"), &boxes));
    EXPECT_EQ(2, atomarray_getsize(reinterpret_cast<t_atomarray *>(boxes)));
    EXPECT_STREQ("plain.zolpat", object_attr_getsym(p, gensym("filename"))->s_name);
    // The patcher's name is the file name without its extension, whereas the filename attribute
    // keeps it.
    EXPECT_STREQ("plain", object_attr_getsym(p, gensym("name"))->s_name);
    EXPECT_EQ(root, jpatcher_record(p)->pathid);
    EXPECT_EQ(0, jpatcher_isdirty(p));
}

TEST_F(SaveTo, OverItsOwnFileTheOtherInstancesReloadAndTheSaverDoesNot)
{
    folder.addFile("shared.zolpat", "{}");
    t_object *saver = follower("shared.zolpat");
    t_object *other = follower("shared.zolpat");
    t_object *third = follower("shared.zolpat");
    t_object *manager = filewatchermanager_find(root, "shared.zolpat");
    ASSERT_NE(nullptr, manager);
    EXPECT_EQ(3, filewatchermanager_clientcount(manager));
    // Gives the saver content that the file's initial "{}" lacks, so finding "changed" afterwards
    // proves the file was rewritten.
    make_box(saver, "zptest changed");

    ASSERT_EQ(ZOL_ERR_NONE, jpatcher_saveto(saver, nullptr, "shared.zolpat", root));

    EXPECT_EQ(0u, reloads_of(saver));
    EXPECT_EQ(1u, reloads_of(other));
    EXPECT_EQ(1u, reloads_of(third));
    // The same manager must survive the save, because the other two patchers are still its
    // clients.
    EXPECT_EQ(manager, filewatchermanager_find(root, "shared.zolpat"));
    EXPECT_EQ(1, filewatchermanager_iswatching(manager));  // running again after the write
    EXPECT_NE(std::string::npos, file_contents(folder.at("shared.zolpat")).find("changed"));
}

TEST_F(SaveTo, ToAnotherFileThePatcherTakesTheNameUnlessEmbedded)
{
    struct Case {
        const char *name;
        bool sub;               // a sub-patcher inside a patcher box
        bool edited;            // opened for modification
        const char *filename;   // what it is named after the save
    };
    // The second and third rows differ only in the edited flag, so that flag alone decides whether
    // an embedded patcher takes the name "edited.zolpat" or stays unnamed.
    const Case cases[] = {
        {"top", false, false, "top.zolpat"},
        {"embedded", true, false, ""},
        {"edited", true, true, "edited.zolpat"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        t_object *p = patcher();
        t_object *saved = p;
        // For the embedded rows the patcher saved is the one inside the box, not the outer patcher
        // that owns the box.
        if (c.sub) saved = jbox_get_object(make_box(p, "zpsub inner"));
        ASSERT_NE(nullptr, saved);
        jpatcher_record(saved)->editedabstraction = c.edited ? 1 : 0;
        // Set beforehand so that the 0 checked below shows the save cleared it. That holds for the
        // embedded row too, which writes its file but takes no name.
        jpatcher_record(saved)->oldformat = 1;
        const std::string file = std::string(c.name) + ".zolpat";

        ASSERT_EQ(ZOL_ERR_NONE, jpatcher_saveto(saved, nullptr, file.c_str(), root));

        EXPECT_TRUE(std::filesystem::exists(folder.at(file)));
        EXPECT_STREQ(c.filename, object_attr_getsym(saved, gensym("filename"))->s_name);
        EXPECT_EQ(0, jpatcher_record(saved)->oldformat);
    }
}

TEST_F(SaveTo, SnapshotOriginsFollowASaveToAnotherFileOnly)
{
    struct Case {
        const char *name;
        bool own;
        const char *origin;    // of the embedded snapshot afterwards
        bool fileref;          // whether it still names the old snapshot file
    };
    // "renamed" starts without a file name, so its save counts as one to another file: the origin
    // becomes "renamed" and the file reference goes. "kept" already has the name it saves to, so
    // both stay.
    const Case cases[] = {{"renamed", false, "renamed", false}, {"kept", true, "old", true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = std::string(c.name) + ".zolpat";
        // The target exists in both rows. What separates them is therefore whether the patcher
        // already had that name, not whether the file was there.
        folder.addFile(file, "{}");
        t_object *p = patcher();
        if (c.own) jpatcher_setfilename(p, file.c_str(), root);
        t_object *list = jpatcher_snapshotlist(p, 1);
        ASSERT_NE(nullptr, list);
        Dict snapshot(dictionary_fromjsontext(
            R"({"name":"s","origin":"old","embed":1,"fileref":{"filename":"old.json"}})"));
        object_method(list, gensym("insertcontainer"), snapshot.get(), nullptr, nullptr);

        ASSERT_EQ(ZOL_ERR_NONE, jpatcher_saveto(p, nullptr, file.c_str(), root));

        // The only entry, whatever id it has now.
        t_dictionary *entry = nullptr;
        t_atom_long count =
            reinterpret_cast<t_ptr_int>(object_method(list, gensym("getcontainercount")));
        // With exactly one entry in the list, whichever id answers below must be the snapshot
        // inserted above.
        ASSERT_EQ(1, count);
        t_symbol *origin = nullptr;
        // Tries snapshot-1 to snapshot-9 and stops at the first that answers, so the test doesn't
        // depend on how the list numbers its entries.
        for (int n = 1; n < 10 && !entry; ++n) {
            std::string id = "snapshot-" + std::to_string(n);
            entry = static_cast<t_dictionary *>(
                object_method(list, gensym("getcontainerbyid"), gensym(id.c_str())));
        }
        ASSERT_NE(nullptr, entry);
        ASSERT_EQ(ZOL_ERR_NONE, dictionary_getsym(entry, gensym("origin"), &origin));
        EXPECT_STREQ(c.origin, origin->s_name);
        EXPECT_EQ(c.fileref, dictionary_hasentry(entry, gensym("fileref")) != 0);
    }
}

TEST_F(SaveTo, SnippetsNeverEnterTheSearchPathCache)
{
    struct Case {
        const char *file;
        bool snippet;
        bool cached;
    };
    const Case cases[] = {{"zol_saveto_single.zolpat", false, true},
                          {"zol_saveto_snippet.zolsnip", true, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        t_object *p = patcher();
        // A record with snippetinfo set is what makes this patcher a snippet; an empty dictionary
        // is enough.
        if (c.snippet)
            jpatcher_record(p)->snippetinfo = reinterpret_cast<t_object *>(dictionary_new());
        ASSERT_EQ(ZOL_ERR_NONE, jpatcher_saveto(p, nullptr, c.file, root));
        // The plain file must be found under this folder's id, and the snippet must give 0
        // although its save succeeded just the same.
        EXPECT_EQ(c.cached ? root : 0, cached_in(c.file));
    }
}

TEST_F(SaveTo, FrozenDeviceWritesExactlyTheBuiltBytesAndRegistersOnlyWhenWritten)
{
    struct Case {
        const char *name;
        t_zol_err build;
        const char *file;          // "no/such" folders cannot be written
        bool fails;
        std::vector<std::string> posts;
        bool written;
        const char *made;          // the application's "makeazod", or null
    };
    // The rows stop the save at different points: after everything, at the build, and at the
    // write. In the third the build succeeds, so "freeze complete" is still posted, yet no device
    // may be registered.
    const Case cases[] = {
        {"built", ZOL_ERR_NONE, "dev.zold", false, {"freezing device...", "freeze complete"},
         true, "instrument dev.zold %d Keys"},
        {"freeze fails", ZOL_ERR_GENERIC, "dev2.zold", true, {"freezing device..."}, false,
         nullptr},
        {"write fails", ZOL_ERR_NONE, "no/such/dev3.zold", true,
         {"freezing device...", "freeze complete"}, false, nullptr},
    };
    // The object bound to this symbol receives "makeazod". The double takes its place for the
    // loop, and the earlier binding is put back at the end.
    t_symbol *zol = gensym("zol");
    t_object *was = zol->s_thing;
    zol->s_thing = hold(object_alloc(application_class()));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        devices_made.clear();
        auto *project = reinterpret_cast<Project *>(hold(object_alloc(project_class())));
        project->build_error = c.build;
        project->azodtype = 0x69696969;  // 'iiii'
        project->browsertext = gensym("Keys");
        t_object *p = patcher();
        jpatcher_record(p)->project = &project->ob;
        // Stored by reference only: the project stays in the fixture's list, which frees it.
        object_obex_storeflags(p, gensym("##azod##"), &project->ob, ZOL_OBJ_FLAG_REF);
        object_obex_storeflags(p, gensym("frozen"), &project->ob, ZOL_OBJ_FLAG_REF);
        // Checks the setup: unless the patcher counts as a device, the save would not take the
        // freezing path at all.
        ASSERT_STREQ("azod", jpatcher_filetype(p)->s_name);
        // Made anew for each row, so the counts of 1 below cover this row's save alone.
        ConsoleCapture console;

        t_zol_err result = jpatcher_saveto(p, nullptr, c.file, root);

        if (c.fails) EXPECT_NE(ZOL_ERR_NONE, result);
        else EXPECT_EQ(ZOL_ERR_NONE, result);
        // A build error must come back unchanged. For the failed write only "not ZOL_ERR_NONE" is
        // required.
        if (c.build != ZOL_ERR_NONE) {
            EXPECT_EQ(c.build, result);
            EXPECT_EQ(0u, console.count("freeze complete"));
        }
        for (const std::string &text : c.posts) EXPECT_EQ(1u, console.count(text)) << text;
        if (c.written) {
            // Both sides are std::string, so the comparison covers all 10 bytes, including those
            // after the zero.
            EXPECT_EQ(device_bytes, file_contents(folder.at(c.file)));
        } else {
            EXPECT_FALSE(std::filesystem::exists(folder.at(c.file)));
        }
        if (c.made) {
            char line[256];
            // The folder id is known only at run time, so the expected line is a format with %d in
            // its place.
            std::snprintf(line, sizeof line, c.made, static_cast<int>(root));
            EXPECT_EQ(std::vector<std::string>{line}, devices_made);
        } else {
            EXPECT_TRUE(devices_made.empty());
        }
        // The record lets go of the project here, as the project is freed through the fixture's
        // list and not through the patcher.
        jpatcher_record(p)->project = nullptr;
    }
    zol->s_thing = was;
}

// The old file, the name and the watch stay as they were when the write fails.
TEST_F(SaveTo, FailedWriteOverItsOwnFileChangesNothing)
{
    struct Case {
        const char *name;
        std::string file;
        bool read_only;
    };
    // A name at the file system's length limit leaves no room for the temporary file's number.
    const Case cases[] = {{"read-only folder", "locked.zolpat", true},
                          {"no room for the temporary", std::string(251, 'n') + ".zol", false}};
    // Remembered rather than skipped at once, because GTEST_SKIP returns from the test and the
    // second row would then not run.
    bool row_left_out = false;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Permission bits don't hold root back, so the write would succeed and the row would prove
        // nothing.
        if (c.read_only && geteuid() == 0) {
            row_left_out = true;
            continue;
        }
        folder.addFile(c.file, "old contents");
        t_object *p = follower(c.file.c_str());
        t_object *manager = filewatchermanager_find(root, c.file.c_str());
        ASSERT_NE(nullptr, manager);
        ASSERT_EQ(1, filewatchermanager_iswatching(manager));
        jpatcher_markedited(p);
        // Without write permission no entry can be created or renamed in the folder, while
        // existing files can still be opened and read.
        if (c.read_only)
            std::filesystem::permissions(folder.path(), std::filesystem::perms::owner_read |
                                                            std::filesystem::perms::owner_exec);
        ConsoleCapture console;

        t_zol_err result = jpatcher_saveto(p, nullptr, c.file.c_str(), root);

        // Comes before the checks because a failing ASSERT returns from the test, and the folder
        // must be writable again for its files to be removed.
        std::filesystem::permissions(folder.path(), std::filesystem::perms::owner_all);
        EXPECT_NE(ZOL_ERR_NONE, result);
        ASSERT_EQ(1u, console.lines().size());
        const std::string text = console.lines()[0].text;
        // Position 0 means the message starts with this text. What follows the file name is left
        // open, since the two rows fail for different reasons.
        EXPECT_EQ(0u, text.find("jpatcher_saveto: error " + std::to_string(result) + " writing "));
        EXPECT_NE(std::string::npos, text.find(" writing " + c.file));
        EXPECT_EQ("old contents", file_contents(folder.at(c.file)));
        EXPECT_EQ(c.file, object_attr_getsym(p, gensym("filename"))->s_name);
        EXPECT_EQ(root, jpatcher_record(p)->pathid);
        // The edit is still unsaved, so the patcher must stay dirty after a failed save.
        EXPECT_EQ(1, jpatcher_isdirty(p));
        EXPECT_EQ(1, filewatchermanager_iswatching(manager));
        std::filesystem::remove(folder.at(c.file));
    }
    if (row_left_out)
        GTEST_SKIP() << "root writes into read-only folders, so the read-only row was left out "
                        "(CTest runs it as an ordinary user)";
}

// A write cut short by the file system (here the process's file size limit, as a full disk
// would) is said in the system's words; the old file stays and no temporary is left.
TEST_F(SaveTo, AFailedWriteIsSaidInWordsAndKeepsTheOldFile)
{
    folder.addFile("full.zolpat", "old contents");
    t_object *p = patcher();
    // Twenty boxes make a document much longer than the 64 bytes allowed below, so the write is
    // certain to hit the limit.
    for (int i = 0; i < 20; ++i) make_box(p, "t b b b b b b b b");  // far past the limit
    ConsoleCapture console;
    rlimit before{};
    ASSERT_EQ(0, getrlimit(RLIMIT_FSIZE, &before));
    // By default this signal ends the process. Once it is ignored, the write that passes the limit
    // fails with EFBIG, which the save can report.
    void (*old_handler)(int) = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = before;
    // Only the soft limit is lowered. The hard limit stays, so an ordinary user can raise the soft
    // one again afterwards.
    small.rlim_cur = 64;
    ASSERT_EQ(0, setrlimit(RLIMIT_FSIZE, &small));

    t_zol_err result = jpatcher_saveto(p, nullptr, "full.zolpat", root);

    // Limit and handler are restored before any check, because they apply to the whole process and
    // would also cut short files the test program writes itself.
    setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, old_handler);
    // The system's error number is itself the result, and the message below repeats it with its
    // text.
    EXPECT_EQ(EFBIG, result);
    ASSERT_EQ(1u, console.lines().size());
    EXPECT_EQ("jpatcher_saveto: error " + std::to_string(EFBIG) + " writing full.zolpat: " +
                  std::strerror(EFBIG),
              console.lines()[0].text);
    EXPECT_EQ("old contents", file_contents(folder.at("full.zolpat")));
    EXPECT_EQ(std::vector<std::string>{"full.zolpat"}, items_of(folder.path()));
}

// A save killed before its rename leaves its temporary file; the next save of that file
// removes it when the process that wrote it no longer runs (or is this one, saving nothing
// now), and leaves the temporaries of running processes, of other files and other names.
TEST_F(SaveTo, TheNextSaveRemovesWhatAKilledSaveLeft)
{
    // Used when the file under /proc can't be opened: the read then fails and leaves the variable
    // as it is.
    long pid_max = 4194304;
    std::ifstream("/proc/sys/kernel/pid_max") >> pid_max;
    const std::string gone = std::to_string(pid_max + 1);  // no process has this id
    const std::string self = std::to_string(getpid());
    // The parent process is alive while the test runs, so its id stands for another process that
    // may still be saving.
    const std::string running = std::to_string(getppid());
    struct Case { std::string name; bool kept; };
    // A temporary is named after its target, then ".zolsave-", a process id and a number. The last
    // three rows each miss on one point: another target, no process id, and a name that merely
    // starts with the same letters.
    const Case cases[] = {
        {"doc.zolpat.zolsave-" + gone + "-4", false},
        {"doc.zolpat.zolsave-" + self + "-9", false},
        {"doc.zolpat.zolsave-" + running + "-2", true},
        {"other.zolpat.zolsave-" + gone + "-1", true},
        {"doc.zolpat.zolsave-notes", true},
        {"doc.zolpat7", true},
    };
    for (const Case &c : cases) folder.addFile(c.name, "partial");
    t_object *p = patcher();

    ASSERT_EQ(ZOL_ERR_NONE, jpatcher_saveto(p, nullptr, "doc.zolpat", root));

    // The folder must hold the new file and the kept rows, nothing else. A leftover of this save
    // or a file removed by mistake would both break the equality.
    std::vector<std::string> want = {"doc.zolpat"};
    for (const Case &c : cases)
        if (c.kept) want.push_back(c.name);
    std::sort(want.begin(), want.end());
    EXPECT_EQ(want, items_of(folder.path()));
}

// Once saved, no step is unsaved: the patcher's crash log goes.
TEST_F(SaveTo, SavingDeletesTheCrashLog)
{
    t_object *p = patcher();
    t_object *controller = jpatcher_record(p)->controller;
    ASSERT_NE(nullptr, controller);
    const std::string log = std::string(path_userdataname()) + "/recovery/stack-saveto.log";
    jpatchercontroller_setlogname(controller, "stack-saveto.log");
    // Makes sure the controller has a log path before the save, so that the empty name afterwards
    // is a change.
    ASSERT_NE(0, jpatchercontroller_getlogpath(controller));
    {
        // The stream is a temporary and closes at the end of the statement, so the log is on disk
        // before the save looks for it.
        std::ofstream(log) << "{}";
    }
    jpatcher_markedited(p);

    ASSERT_EQ(ZOL_ERR_NONE, jpatcher_saveto(p, nullptr, "logged.zolpat", root));

    EXPECT_FALSE(std::filesystem::exists(log));
    EXPECT_STREQ("", jpatchercontroller_getlogname(controller));
    // Cleans up if the check above failed, since this log lies outside the test's folder. Removing
    // a file that doesn't exist is not an error.
    std::filesystem::remove(log);
}

struct Saver {
    t_object ob;
};

// Setting done tells jpatcher_saveto that the saver has dealt with the save. The call then ends
// with success, writes no file and leaves the patcher unnamed.
void *saver_goandsave(Saver *, t_object *, t_handle, char *done) noexcept
{
    *done = 1;
    return nullptr;
}

TEST_F(SaveTo, SaverThatSavesEndsTheCallAndRefusedArguments)
{
    static t_class *saver_class = test_class_new("zpsaver", sizeof(Saver), [](t_class *made) {
        class_addcodemethod(made, as_method(saver_goandsave), "goandsave");
    });
    t_object *saved = patcher();
    jpatcher_record(saved)->saver = hold(object_alloc(saver_class));
    EXPECT_EQ(ZOL_ERR_NONE, jpatcher_saveto(saved, nullptr, "x.zolpat", root));
    EXPECT_STREQ("", object_attr_getsym(saved, gensym("filename"))->s_name);
    // A null patcher, a null name and an empty name are each refused with the generic error.
    EXPECT_EQ(ZOL_ERR_GENERIC, jpatcher_saveto(nullptr, nullptr, "x.zolpat", root));
    EXPECT_EQ(ZOL_ERR_GENERIC, jpatcher_saveto(patcher(), nullptr, nullptr, root));
    EXPECT_EQ(ZOL_ERR_GENERIC, jpatcher_saveto(patcher(), nullptr, "", root));
    // Covers all four calls above: neither the one the saver ended nor the three refused ones may
    // leave a file.
    EXPECT_TRUE(items_of(folder.path()).empty());
    EXPECT_EQ(nullptr, object_method(patcher(), gensym("savetohandle")));
}

TEST_F(SaveTo, AStyledPatcherLoadsWithItsStylesAndSavesTheSameBytes)
{
    // One box uses each style and one uses none, so the round trip covers styled and unstyled
    // boxes side by side.
    t_object *made = from_text(
        R"({"patcher":{"styles":[{"name":"zswarm","default":{"fontsize":14.0,"color":[1,0,0,1]}},)"
        R"({"name":"zscold","default":{"fontsize":9.0}}],"boxes":[)"
        R"({"box":{"id":"a","zolclass":"newobj","text":"zptest a","style":"zswarm"}},)"
        R"({"box":{"id":"b","zolclass":"newobj","text":"zptest b"}},)"
        R"({"box":{"id":"c","zolclass":"newobj","text":"zptest c","style":"zscold"}}]}})");
    ASSERT_NE(nullptr, made);
    ASSERT_EQ(ZOL_ERR_NONE, jpatcher_saveto(made, nullptr, "first.zolpat", root));

    t_object *loaded = keep(jpatcher_load("first.zolpat", root, 0, nullptr));
    ASSERT_NE(nullptr, loaded);
    EXPECT_EQ(14, style_definitions::style_size(loaded, gensym("zswarm")));
    EXPECT_EQ(9, style_definitions::style_size(loaded, gensym("zscold")));
    t_object *box = jpatcher_getboxfromid(loaded, gensym("a"));
    ASSERT_NE(nullptr, box);
    // Goes through the box: the style it names after loading must resolve to the loaded
    // definition, size 14, and not just exist in the patcher.
    EXPECT_EQ(14, style_definitions::style_size(loaded, jbox_get_style(box)));
    ASSERT_EQ(ZOL_ERR_NONE, jpatcher_saveto(loaded, nullptr, "second.zolpat", root));

    const std::string first = file_contents(folder.at("first.zolpat"));
    // Guards the comparison below, which would also hold if both saves had dropped the styles.
    EXPECT_NE(std::string::npos, first.find("\"zswarm\""));
    // Compares two saved files rather than a file with the text above, so only what loading and
    // saving again changes can make them differ.
    EXPECT_EQ(first, file_contents(folder.at("second.zolpat")));
}

}  // namespace

}  // namespace jpatcher_saveto_test
}  // namespace
