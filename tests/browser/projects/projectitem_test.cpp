// SPDX-License-Identifier: GPL-3.0-or-later
/* The life of project items in a small project folder: an item finds its file and kind, is
   found again after its file moves, stays as an implicit item while a patcher uses it, goes
   with the last patcher that used it, and opens as a document through the patcher loader (or
   the text editor for other types) with the project current while it loads. */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/prefs/collectives/collectives_object_internal.h"
#include "browser/projects/projectcontents_internal.h"
#include "browser/projects/projectcontext_internal.h"
#include "support/path_ids.h"
#include "support/patcher_new.h"
#include "support/patcher_text.h"
#include "support/temp_folder.h"
#include "support/test_class.h"
#include "zol_attr.h"
#include "zol_patcheraccess.h"
#include "zol_sysmem.h"

namespace {
namespace projectitem_test {

namespace fs = std::filesystem;

// Builds a project over a temporary "Song" folder and takes items through lookup, linking,
// deletion and opening. Items come from projectitem_create, which looks for the file, or from
// filed(), which sets name and kind directly; project_additem then puts them into the project, and
// tests free by hand only items they did not add. Two static recorders show what opening did:
// project_seen holds the project that was current when a probe box was made, and edited holds the
// names sent to the text editor. Both outlive a test, so SetUp resets them.
t_atom_long as_long(void *answer)
{
    return static_cast<t_atom_long>(reinterpret_cast<t_ptr_int>(answer));
}

// A box whose making records the project current while it is made.
struct Probe {
    t_object ob;
};
// Returned by reference so that the probe's constructor can store into it and a test can set it
// back to null. The pointer is only compared, never owned.
t_object *&project_seen()
{
    static t_object *seen = nullptr;
    return seen;
}
// Declared ahead because the two functions need each other: the class is registered with this
// constructor, and the constructor allocates from the class.
void *probe_new(t_symbol *, long, t_atom *);
t_class *probe_class()
{
    // The static initialiser registers the class once per process, however many tests call this.
    // SetUp calls it before any patcher is loaded, since the box name in the test files must
    // already be known by then.
    static t_class *c = [] {
        t_class *k = class_new("zoltest_projectprobe", reinterpret_cast<method>(probe_new), nullptr,
                               sizeof(Probe), nullptr, ZOL_ARG_GIMME, 0);
        class_register(gensym("box"), k);
        return k;
    }();
    return c;
}
void *probe_new(t_symbol *, long, t_atom *)
{
    // The context is read here, in the constructor, because it is set only while the loader runs;
    // afterwards it would be null again.
    project_seen() = project_fromcontext();
    return object_alloc(probe_class());
}

// Files of other types go to the text editor; this one records what it was asked.
std::vector<std::string> &edited()
{
    static std::vector<std::string> names;
    return names;
}
// The 1 stands for success and becomes the answer of projectitem_open. The folder argument is not
// recorded.
int32_t record_edit(const char *name, int16_t)
{
    edited().push_back(name);
    return 1;
}

class Items : public testing::Test {
protected:
    void SetUp() override
    {
        project_initclass();
        probe_class();
        folder.addFolder("Song/patchers");
        folder.addFolder("Song/media");
        folder.addFolder("Song/data");
        folder.addFolder("Elsewhere");
        // The probe box inside is what makes a load visible: opening this file runs probe_new.
        folder.addFile("Song/patchers/main.zolpat", patcher_with_boxes({"zoltest_projectprobe"}));
        // The ending says text but the content is a patcher in the older text form, again with a
        // probe box, so the loader can turn it into a document.
        folder.addFile("Song/data/notes.txt",
                       "#N vpatcher 20 20 320 220;\n"
                       "#P newex 10 10 60 196617 zoltest_projectprobe;\n#P pop;\n");
        folder.addFile("Song/media/hit.xyz", "noise");
        // The id can be taken only once the folder exists on disk, so this comes after the files
        // are laid out.
        song = id_of(folder.at("Song"));
        x = static_cast<t_project *>(object_new(
            gensym("nobox"), gensym("project"), gensym("Song"),
            reinterpret_cast<void *>(static_cast<t_ptr_int>(song)), nullptr));
        ASSERT_NE(nullptr, x);
        saved_editor = projectitem_texteditor;
        // The editor is a global function pointer. TearDown has to put the saved one back, or
        // later tests would still call the recorder.
        projectitem_texteditor = record_edit;
        edited().clear();
        project_seen() = nullptr;
    }
    void TearDown() override
    {
        projectitem_texteditor = saved_editor;
        // The pointer is null when a test has freed the project itself.
        if (x) object_free(x);
    }
    // No file has to exist for these items: "first.zolpat" and "hit.aif" are nowhere in the
    // folder. That suits tests of links and deletion, which depend on names, kinds and the
    // explicit flag alone.
    t_projectitem *filed(const char *name, const char *kind, int32_t is_explicit = 1)
    {
        t_projectitem *item = projectitem_new(x, name, kind, 1, 0, 0);
        if (!item) return nullptr;
        item->is_explicit = is_explicit;
        EXPECT_EQ(0, project_additem(x, item));
        return item;
    }
    // Goes through the project's "deleteitem" message rather than a direct call. The message
    // answers with a pointer-sized value, which as_long turns back into the error number.
    t_atom_long deleteitem(const char *category, const char *name)
    {
        return as_long(object_method(&x->ob, gensym("deleteitem"),
                                     project_categorynamed(gensym(category)), gensym(name)));
    }
    bool present(const char *name) { return project_finditembyname(x, name, nullptr) == 0; }

    TempFolder folder;
    int16_t song = 0;
    t_project *x = nullptr;
    t_projectitem_texteditor saved_editor = nullptr;
};

TEST_F(Items, AnItemFindsItsFileItsKindAndItsStoredName)
{
    struct Case {
        const char *name;
        const char *kind;  // asked for, may be null
        const char *want_name;
        const char *want_kind;
        const char *want_folder;  // relative to the project folder; null: missing
    };
    // The kind follows from the file when one is found, so "notes.txt" is a "textfile" while the
    // equally named type "absent.txt" falls back to "file". "absent.zolpat" is a "patcher" only
    // because that kind was asked for.
    const Case cases[] = {
        {"main.zolpat", nullptr, "main.zolpat", "patcher", "patchers"},
        {"MAIN.ZOLPAT", nullptr, "main.zolpat", "patcher", "patchers"},  // as stored on disk
        {"notes.txt", nullptr, "notes.txt", "textfile", "data"},
        {"hit.xyz", nullptr, "hit.xyz", "file", "media"},
        {"absent.txt", nullptr, "absent.txt", "file", nullptr},
        {"absent.zolpat", "patcher", "absent.zolpat", "patcher", nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        t_projectitem *item = projectitem_create(x, c.name, c.kind, 1, 0, 0);
        ASSERT_NE(nullptr, item);
        EXPECT_STREQ(c.want_name, item->name->s_name);
        EXPECT_STREQ(c.want_kind, item->kind->s_name);
        EXPECT_EQ(c.want_folder ? 0 : 1, item->missing);
        EXPECT_EQ(1, item->is_explicit);
        // No folder is stored in the item, so its place is worked out by the project on each
        // lookup.
        EXPECT_EQ(0, item->path);
        int16_t path = 0;
        char found[ZOL_PATH_MAX] = "";
        const int16_t located = projectitem_locate(x, item, found, &path, nullptr);
        EXPECT_EQ(c.want_folder ? 0 : 1, located != 0);
        if (c.want_folder) {
            EXPECT_EQ(id_of(folder.at(std::string("Song/") + c.want_folder)), path);
        }
        projectitem_free(x, item);
    }
}

// A file that lies only inside an open collective: a device project may hold it, no other.
TEST_F(Items, AFileOnlyInsideACollectiveIsRefusedUnlessTheProjectIsADevice)
{
    // "Elsewhere" lies beside "Song", not in it, so the collective is outside the project's own
    // folder.
    const int16_t store = id_of(folder.at("Elsewhere"));
    t_xpcoll *writer = xpcoll_create("device.zxc", store);
    ASSERT_NE(nullptr, writer);
    t_handle h = sysmem_newhandle(3);
    std::memcpy(*h, "abc", 3);
    EXPECT_EQ(ZOL_ERR_NONE, xpcoll_addhandle(writer, h, "inside.txt", ZOL_FILETYPE_TEXT, 0, 0,
                                             0, 0));
    // The handle still belongs to the test after being added, and is released before the
    // collective is finished.
    sysmem_freehandle(h);
    ASSERT_EQ(ZOL_ERR_NONE, xpcoll_finish(writer));
    t_xpcoll *collective =
        xpcoll_open("device.zxc", store, ZOL_FOURCC('z', 'x', '@', 'c'), 0, 0, nullptr);
    ASSERT_NE(nullptr, collective);
    xpcoll_reference(collective);

    // Refusal gives null and no item at all, unlike a file that is found nowhere, which gives an
    // item marked missing.
    EXPECT_EQ(nullptr, projectitem_create(x, "inside.txt", nullptr, 1, 0, 0));
    t_object *device = patcher_new_empty();  // the device patcher, as the patcher layer marks it
    ASSERT_NE(nullptr, device);
    object_obex_storelong(device, gensym("##azod##"), 1);
    x->devicepatcher = device;
    t_projectitem *item = projectitem_create(x, "inside.txt", nullptr, 1, 0, 0);
    ASSERT_NE(nullptr, item);
    EXPECT_EQ(0, item->missing);
    int16_t path = 0;
    EXPECT_EQ(0, projectitem_locate(x, item, nullptr, &path, nullptr));
    EXPECT_GT(path, 0);  // a collective's volume
    projectitem_free(x, item);
    // Cleared before the patcher is freed, so that the project does not hold a dead pointer when
    // TearDown frees it.
    x->devicepatcher = nullptr;
    object_free(device);
    xpcoll_closeall();
}

TEST_F(Items, AnItemMadeInAFolderTakesThatFilesKindWithoutALookup)
{
    const int16_t data = id_of(folder.at("Song/data"));
    t_projectitem *item = projectitem_createinpath(x, "notes.txt", data, 0, 1, data);
    ASSERT_NE(nullptr, item);
    EXPECT_STREQ("textfile", item->kind->s_name);
    // The given folder stays recorded here, whereas projectitem_create leaves 0 for a file the
    // project can find.
    EXPECT_EQ(data, item->path);
    EXPECT_EQ(1, item->toplevel);
    projectitem_free(x, item);
    // With a fixed folder there is no missing item: an absent file gives null.
    EXPECT_EQ(nullptr, projectitem_createinpath(x, "absent.txt", data, 0, 0, 0));
    EXPECT_EQ(nullptr, projectitem_createinpath(x, "notes.txt", 5, 0, 0, 0));  // a collective
}

TEST_F(Items, AnItemWhoseRecordedFolderLostTheFileIsFoundAgain)
{
    const int16_t elsewhere = id_of(folder.at("Elsewhere"));
    // "Elsewhere" is recorded as the folder but does not hold the file; the copy in
    // "Song/patchers" is found instead, so the wrong folder is dropped.
    t_projectitem *item = projectitem_create(x, "main.zolpat", nullptr, 1, 0, elsewhere);
    ASSERT_NE(nullptr, item);
    EXPECT_EQ(0, item->missing);
    EXPECT_EQ(0, item->path);  // cleared: the project finds it itself
    ASSERT_EQ(0, project_additem(x, item));

    char found[ZOL_PATH_MAX];
    t_projectiteminfo info = {};
    ASSERT_EQ(0, projectitem_getinfo(x, item, &info, found));
    EXPECT_EQ(id_of(folder.at("Song/patchers")), info.path);
    fs::rename(folder.at("Song/patchers/main.zolpat"), folder.at("Song/data/main.zolpat"));
    // The file was moved behind the project's back. The item is told to look again before its
    // place is asked for.
    projectitem_relocate(x, item);
    ASSERT_EQ(0, projectitem_getinfo(x, item, &info, found));
    EXPECT_EQ(id_of(folder.at("Song/data")), info.path);
    EXPECT_STREQ("main.zolpat", info.name);
    EXPECT_EQ(-1, projectitem_getinfo(x, item, nullptr, found));
}

TEST_F(Items, ItemsAPatcherUsesStayAsImplicitItemsUntilTheLastUserGoes)
{
    t_projectitem *first = filed("first.zolpat", "patcher");
    t_projectitem *second = filed("second.zolpat", "patcher");
    t_projectitem *sound = filed("hit.aif", "audiofile");
    t_projectitem *table = filed("table.txt", "textfile", 0);
    // Implicit from the start and given two users below, so it has to outlast the first of them.
    projectitem_addparent(sound, first);
    projectitem_addparent(table, first);
    projectitem_addparent(table, second);

    struct Step {
        const char *category;
        const char *name;
        t_atom_long result;
        std::vector<const char *> present, absent;
    };
    // The steps share one project and build on each other, so their order matters. Step one
    // answers success although "hit.aif" stays: only its explicit flag goes, and the same call
    // then fails. In step five "hit.aif" drops from one user to none and disappears, while
    // "table.txt" drops from two to one; step six takes its last.
    const Step steps[] = {
        // Explicit but used: it stays, now implicit.
        {"media", "hit.aif", ZOL_ERR_NONE, {"hit.aif", "first.zolpat"}, {}},
        {"media", "hit.aif", ZOL_ERR_GENERIC, {"hit.aif"}, {}},     // implicit: not deleted
        {"data", "table.txt", ZOL_ERR_GENERIC, {"table.txt"}, {}},  // implicit from the start
        {"media", "HIT.AIF", ZOL_ERR_GENERIC, {"hit.aif"}, {}},     // exact names only
        // The last user of hit.aif goes, and it with it; table.txt keeps its other user.
        {"patchers", "first.zolpat", ZOL_ERR_NONE, {"table.txt"}, {"first.zolpat", "hit.aif"}},
        {"patchers", "second.zolpat", ZOL_ERR_NONE, {}, {"second.zolpat", "table.txt"}},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(std::string(s.category) + " " + s.name);
        EXPECT_EQ(s.result, deleteitem(s.category, s.name));
        for (const char *name : s.present) EXPECT_TRUE(present(name)) << name;
        for (const char *name : s.absent) EXPECT_FALSE(present(name)) << name;
    }
    (void)sound;
}

TEST_F(Items, ForgettingAnItemDropsItsDependantsThatHaveNoOtherUser)
{
    t_projectitem *patcher = filed("main.zolpat", "patcher");
    t_projectitem *kept = filed("kept.txt", "textfile");
    t_projectitem *used = filed("used.txt", "textfile", 0);
    projectitem_addparent(kept, patcher);
    projectitem_addparent(used, patcher);
    // Both dependants lose their only user. The explicit one stays with an empty parent list,
    // while the implicit one has nothing left to keep it and is removed.
    project_forgetitem(x, patcher);
    EXPECT_TRUE(present("main.zolpat"));  // forgetting only drops the links
    EXPECT_TRUE(present("kept.txt"));
    EXPECT_FALSE(present("used.txt"));
    EXPECT_EQ(nullptr, kept->parents);
}

TEST_F(Items, OpeningLoadsOnceWithTheProjectCurrentAndAnOpenItemComesToTheFront)
{
    t_projectitem *item = projectitem_create(x, "main.zolpat", nullptr, 1, 0, 0);
    ASSERT_NE(nullptr, item);
    ASSERT_EQ(0, project_additem(x, item));
    // Establishes that no project is current beforehand, so the value seen by the probe must come
    // from the opening itself.
    EXPECT_EQ(nullptr, project_fromcontext());
    ASSERT_EQ(1, projectitem_open(x, item, 0));
    t_object *document = item->document;
    ASSERT_NE(nullptr, document);
    EXPECT_EQ(&x->ob, project_seen());  // lookups made while it loaded went through the project
    EXPECT_EQ(&x->ob, object_attr_getobj(document, gensym("project")));
    EXPECT_EQ(1, x->openitems);
    EXPECT_EQ(nullptr, project_fromcontext());  // only while it loads

    // Reset so that a second load would show: the probe would store the project here again.
    project_seen() = nullptr;
    EXPECT_EQ(1, projectitem_open(x, item, 0));
    EXPECT_EQ(document, item->document);
    EXPECT_EQ(nullptr, project_seen());  // not loaded again
    EXPECT_EQ(1, x->openitems);

    // Freed elsewhere: the item is closed, not left pointing at it.
    object_free(document);
    // The document was freed directly, not through the item, so the item must have learned of it
    // by itself; the open count falls from 1 to 0 with it.
    EXPECT_EQ(nullptr, item->document);
    EXPECT_EQ(0, x->openitems);
}

TEST_F(Items, TheDevicePatchersOwnItemIsOpenAndIsNeverDeleted)
{
    t_object *device = patcher_new_empty();
    ASSERT_NE(nullptr, device);
    object_attr_setobj(device, gensym("project"), &x->ob);
    t_projectitem *item = projectitem_newfordevice(x, device);
    ASSERT_NE(nullptr, item);
    ASSERT_EQ(0, project_additem(x, item));
    // This item stands for the patcher held in memory, so it takes the project's name rather than
    // that of a file.
    EXPECT_STREQ("Song", item->name->s_name);
    EXPECT_STREQ("patcher", item->kind->s_name);
    EXPECT_EQ(1, x->openitems);
    int16_t path = 0;
    EXPECT_EQ(0, projectitem_locate(x, item, nullptr, &path, nullptr));
    // A special value takes the place of a folder id, as there is no file to locate.
    EXPECT_EQ(ZOL_PROJECT_DEVICE_PATH, path);
    EXPECT_EQ(1, projectitem_open(x, item, 0));  // already open: brought to the front
    EXPECT_EQ(ZOL_ERR_GENERIC, deleteitem("patchers", "Song"));
    EXPECT_TRUE(present("Song"));
    // The project goes first; the device patcher stays its owner's to free.
    object_free(x);
    // Keeps TearDown from freeing the project a second time.
    x = nullptr;
    object_free(device);
}

TEST_F(Items, APatcherItemIsOpenedByNameWithoutBeingShown)
{
    for (const char *name : {"main.zolpat", "notes.txt"}) {
        t_projectitem *item = projectitem_create(x, name, nullptr, 1, 0, 0);
        ASSERT_NE(nullptr, item);
        ASSERT_EQ(0, project_additem(x, item));
    }
    // The lookup by name ignores case, unlike "deleteitem", which wants the exact name.
    t_object *document = project_openpatcherbyname(&x->ob, "MAIN.zolpat");
    ASSERT_NE(nullptr, document);
    EXPECT_EQ(nullptr, jpatcher_get_firstview(document));
    // A second request returns the document that is already open, and so the open count stays at
    // 1.
    EXPECT_EQ(document, project_openpatcheritem(x, "main.zolpat"));
    EXPECT_EQ(1, x->openitems);
    EXPECT_EQ(nullptr, project_openpatcheritem(x, "notes.txt"));  // not a patcher item
    EXPECT_EQ(nullptr, project_openpatcheritem(x, "absent.zolpat"));
    // The function takes any object, so it has to check the class; a linklist is refused with null
    // instead of being read as a project.
    auto *not_a_project =
        static_cast<t_object *>(object_new(gensym("nobox"), gensym("linklist")));
    EXPECT_EQ(nullptr, project_openpatcherbyname(not_a_project, "main.zolpat"));
    object_free(not_a_project);
}

TEST_F(Items, TextFilesGoToThePatcherLoaderAndOtherTypesToTheTextEditor)
{
    t_projectitem *notes = projectitem_create(x, "notes.txt", nullptr, 1, 0, 0);
    t_projectitem *noise = projectitem_create(x, "hit.xyz", nullptr, 1, 0, 0);
    t_projectitem *gone = projectitem_create(x, "gone.zolpat", nullptr, 1, 0, 0);
    for (t_projectitem *item : {notes, noise, gone}) {
        ASSERT_NE(nullptr, item);
        ASSERT_EQ(0, project_additem(x, item));
    }
    EXPECT_EQ(1, projectitem_open(x, notes, 0));
    EXPECT_NE(nullptr, notes->document);
    EXPECT_EQ(&x->ob, project_seen());
    EXPECT_EQ(1, projectitem_open(x, noise, 0));
    EXPECT_EQ(nullptr, noise->document);
    EXPECT_EQ(std::vector<std::string>{"hit.xyz"}, edited());
    EXPECT_EQ(0, projectitem_open(x, gone, 0));
    // Only "notes.txt" counts as open. A file handed to the editor leaves no document in its item,
    // and the missing one was never opened.
    EXPECT_EQ(1, x->openitems);
    // An editor that answers 0 makes the opening fail too, so its result is passed on and not
    // assumed.
    projectitem_texteditor = [](const char *, int16_t) { return 0; };
    EXPECT_EQ(0, projectitem_open(x, noise, 0));
}

}  // namespace projectitem_test
}  // namespace
