// SPDX-License-Identifier: GPL-3.0-or-later
/* The workspace record of a document and the restore after a crash: a document reopened from
   its record with its unsaved edits replayed from its log and one notice, the untitled counter
   raised past restored names, records naming files that are gone or projects that fail, views,
   sub-patcher keys and states, the discard of a record's logs, a closed device's record taken
   when the device is made, and what is left out while quitting or for an untitled, unchanged
   patcher. */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

#include "app/shell/loading/loaddoc_internal.h"
#include "patcher/document/jpatcher_services.h"
#include "patcher/document/controller_fixture.h"
#include "hosting/workspace/zolworkspace_internal.h"
#include "kernel/files/paths/specialfolders_internal.h"
#include "patcher/document/queries/jpatcher_boxpath_internal.h"
#include "patcher/document/jpatcher_dirty_internal.h"
#include "patcher/document/jpatcher_record.h"
#include "patcher/document/files/jpatcher_workspace_internal.h"
#include "support/console_capture.h"
#include "support/temp_folder.h"
#include "support/test_class.h"
#include "zol_hashtab.h"
#include "zol_path.h"
#include "zol_prefs.h"

namespace {
namespace jpatcher_workspace_test {

using namespace controller_fixture;

namespace {

std::string recovery_folder()
{
    // Called for its effect, not its result: some tests write a log by hand before any undo step
    // has been logged, and the folder has to be there by then.
    undolog_folder();  // made on first use
    return std::string(path_userdataname()) + "/recovery";
}

// True for a folder as well as a file. Any failure of stat counts as not existing, not just a
// missing name.
bool exists(const std::string &name)
{
    struct stat status;
    return stat(name.c_str(), &status) == 0;
}

// Answers null for a null dictionary and for a missing key, so it can be wrapped around another
// lookup, as in entry(inner(subs, key), "logfilename"), and the caller asserts once on the result.
t_symbol *entry(t_dictionary *d, const char *key)
{
    t_symbol *s = nullptr;
    if (!d || !dictionary_hasentry(d, gensym(key))) return nullptr;
    dictionary_getsym(d, gensym(key), &s);
    return s;
}

t_object *first_view(t_object *patcher)
{
    return static_cast<t_object *>(object_attr_getobj(patcher, gensym("firstview")));
}

t_object *add_view(t_object *patcher)
{
    return jpatcher_newview(patcher, nullptr);
}

// A patcher without a view list counts as having no views, so callers need not tell a null list
// from an empty one.
t_atom_long view_count(t_object *patcher)
{
    t_linklist *views = jpatcher_record(patcher)->viewlist;
    return views ? linklist_getsize(views) : 0;
}

// An owner of one patcher that numbers it: "getindex" answers 2, "subpatcher" hands it out.
struct IndexedOwner {
    // Has to stay the first field, because the object pointer handed out by object_alloc is used
    // as a pointer to this struct.
    t_object ob;
    // The class is told the offset of this field in owner_class, and object_obex_free clears it in
    // owner_free.
    t_hashtab *obex;
    t_object *patcher; /* owned */
};

// Declared ahead because owner_new allocates from the class, while the class is built with a
// pointer to owner_new.
t_class *owner_class();

void *owner_new(t_symbol *, int32_t, t_atom *) noexcept
{
    auto *x = static_cast<IndexedOwner *>(object_alloc(owner_class()));
    if (!x) return nullptr;
    x->patcher = patcher_new_empty();
    // Tells the patcher which object owns it, so that code starting from the patcher can reach the
    // "getindex" method of this owner. If no patcher could be made, the object is still returned
    // and owner_subpatcher answers null.
    if (x->patcher) object_method(x->patcher, gensym("setassoc"), x);
    return x;
}

// The owned patcher goes first, while its owner is still whole. The field is cleared before the
// obex is released, so nothing running during that step finds a freed patcher through it.
void owner_free(IndexedOwner *x) noexcept
{
    if (x->patcher) object_free(x->patcher);
    x->patcher = nullptr;
    object_obex_free(x);
}

// Gives 2 for whatever patcher is asked about. The number travels as a pointer because the method
// returns void *. It ends up as the suffix in the key "obj-own.2" that SubpatcherKeys looks for.
void *owner_getindex(IndexedOwner *, t_object *) noexcept
{
    return reinterpret_cast<void *>(static_cast<t_ptr_int>(2));
}

// Index 0 gives the one patcher and every other index gives null, which tells a caller counting
// upwards that there are no more.
void *owner_subpatcher(IndexedOwner *x, t_atom_long index, void *) noexcept
{
    return index == 0 ? x->patcher : nullptr;
}

t_class *owner_class()
{
    // The static is filled by its initializer on the first call, so the class is made and
    // registered once and later calls return the same pointer. Registering it under "box" is what
    // lets make_box create it from the text "zpindexowner".
    static t_class *c = [] {
        t_class *made = class_new("zpindexowner", as_method(owner_new), as_method(owner_free),
                                  sizeof(IndexedOwner), nullptr, ZOL_ARG_GIMME, 0);
        class_obexoffset_set(made, offsetof(IndexedOwner, obex));
        class_addcodemethod(made, as_method(owner_getindex), "getindex");
        class_addcodemethod(made, as_method(owner_subpatcher), "subpatcher");
        class_register(gensym("box"), made);
        return made;
    }();
    return c;
}

// Saves the crash recovery choice and the untitled counter, which outlive a single test, and puts
// them back afterwards. Tests add the paths they create to files and TearDown removes them. The
// helpers below open documents, make logged edits, take workspace records and restore from them.
class Workspace : public ControllerTest {
protected:
    void SetUp() override
    {
        // The base fixture is set up first and torn down last, so everything in between can rely
        // on it.
        ControllerTest::SetUp();
        owner_class();
        saved_choice = preferences_getsym("crashrecovery");
        // Set for the whole test so that recovery does not depend on the preference found on the
        // machine or left by another test.
        preferences_setsym("crashrecovery", gensym("Always"));
        saved_counter = jpatcher_getuntitledcounter();
        folder = std::string(path_userdataname()) + "/workspace_docs";
        // The result is ignored on purpose: TearDown removes the files but leaves the folder, so
        // from the second test on it usually exists already.
        mkdir(folder.c_str(), 0700);
    }
    void TearDown() override
    {
        // Documents are closed before their files are removed, so that none is still open on a
        // file that has gone. A file a test has already deleted makes remove fail, which does no
        // harm here.
        jpatcher_closedocuments();
        for (const std::string &f : files) std::remove(f.c_str());
        jpatcher_setuntitledcounter(saved_counter);
        // With no earlier choice to put back, "Ask" is stored in place of a null symbol.
        preferences_setsym("crashrecovery", saved_choice ? saved_choice : gensym("Ask"));
        ControllerTest::TearDown();
    }
    // A document file holding one box "obj-a" at 10, 10 and, with sub, a "zpsub" box "obj-s".
    std::string document(const char *name, bool sub = false)
    {
        std::string boxes =
            R"({"box":{"id":"obj-a","zolclass":"newobj","text":"zptest a",)"
            R"("patching_rect":[10.0,10.0,50.0,20.0]}})";
        if (sub)
            boxes += R"(,{"box":{"id":"obj-s","zolclass":"newobj","text":"zpsub inner",)"
                     R"("patching_rect":[10.0,60.0,50.0,20.0]}})";
        std::string file = folder + "/" + name;
        write_file(file, R"({"patcher":{"fileversion":1,"rect":[0,0,400,300],"boxes":[)" +
                             boxes + "],\"lines\":[]}}");
        files.push_back(file);
        return file;
    }
    static t_object *open_file(const std::string &file)
    {
        int16_t path = 0;
        char name[ZOL_PATH_MAX];
        // A nonzero result means the path could not be resolved. The null returned then is what
        // the callers assert on.
        if (path_frompathname(file.c_str(), &path, name) != 0) return nullptr;
        return loader_openbypath(name, path, 0, 1);
    }
    static t_object *box_of(t_object *patcher, const char *id)
    {
        return jpatcher_getboxfromid(patcher, gensym(id));
    }
    // Moves one box through its controller, as an undoable edit, and returns that controller. Only
    // x varies: y, width and height are sent as 10, 50 and 20, so a box that started elsewhere is
    // also placed at y 10.
    t_object *move_in(t_object *patcher, const char *id, double x)
    {
        t_object *ctl = controller_of(patcher);
        // Without the time step two quick moves could join into one undo step, and a test that
        // undoes twice to get from 200 back to 10 would fail.
        advance(1000.0);  // each move its own step
        send_typed(ctl, "setboxrect",
                   {sym_atom("patching_rect"), long_atom(1), obj_atom(box_of(patcher, id)),
                    float_atom(x), float_atom(10),
                    float_atom(50), float_atom(20)});
        return ctl;
    }
    Dict record_of(t_object *patcher)
    {
        Dict d(dictionary_new());
        object_method(patcher, gensym("getzolworkspacedata"), d.get());
        return d;
    }
    // The log of patcher flushed, its text kept to stand in for the file a crash leaves.
    std::string flushed_log(t_object *patcher)
    {
        t_object *ctl = controller_of(patcher);
        // Flushed before the name is asked for and the file read, so that steps still held in
        // memory are in the text. A controller without a log gives an empty string, which the
        // tests catch with ASSERT_FALSE.
        undomanager_flushlog(jpatchercontroller_getundomanager(ctl));
        std::string name = jpatchercontroller_getlogname(ctl);
        return name.empty() ? std::string() : file_contents(recovery_folder() + "/" + name);
    }
    t_object *restore(t_dictionary *record)
    {
        // The begin and end calls frame the restore, and notices about recovered edits depend on
        // being inside that frame. There is no return between them, so the depth is balanced also
        // when the restore fails and gives null.
        zolworkspace_beginrestore(1);
        t_object *restored = jpatcher_restorefromworkspace(record, 1);
        zolworkspace_endrestore();
        return restored;
    }
    std::string folder;
    // Paths removed by TearDown. A test that writes a file by hand adds it here itself, while
    // document() does so for its own.
    std::vector<std::string> files;
    t_symbol *saved_choice = nullptr;
    int32_t saved_counter = 1;
};

TEST_F(Workspace, UnsavedStepsComeBackAfterACrash)
{
    std::string file = document("crash.zolpat");
    t_object *doc = open_file(file);
    ASSERT_NE(nullptr, doc);
    // The record of a patcher shown in no view is empty, so without this line there would be no
    // log name to restore from.
    add_view(doc);
    move_in(doc, "obj-a", 100);
    move_in(doc, "obj-a", 200);
    // The log text is read before the documents are closed and written back under the same name
    // afterwards. The restore then finds the file a crash would have left, whatever the close did
    // with it.
    std::string log = flushed_log(doc);
    ASSERT_FALSE(log.empty());
    Dict record = record_of(doc);
    t_symbol *logname = entry(record.get(), "logfilename");
    ASSERT_NE(nullptr, logname);
    EXPECT_EQ(gensym(file.c_str()), entry(record.get(), "filepath"));
    // The crash: the document is gone, its log stays behind.
    jpatcher_closedocuments();
    std::string logfile = recovery_folder() + "/" + logname->s_name;
    write_file(logfile, log);
    files.push_back(logfile);

    ConsoleCapture console;
    t_object *back = restore(record.get());
    ASSERT_NE(nullptr, back);
    t_object *ctl = controller_of(back);
    EXPECT_EQ(200.0, rect_of(box_of(back, "obj-a"))[0]);
    EXPECT_EQ(1, reinterpret_cast<t_ptr_int>(object_method(ctl, gensym("canundo"))));
    // One notice for the document, although two steps were replayed.
    EXPECT_EQ(1, jpatcher_obtrusive_error_count(back));
    EXPECT_EQ(1, jpatcher_wasrestored(back));
    EXPECT_EQ(1, jpatcher_isdirty(back));
    t_object *manager = jpatchercontroller_getundomanager(ctl);
    // The replayed steps can be undone one at a time: x goes from 200 to 100 and then to 10, the
    // place in the file. With both undone the document matches its file again and is no longer
    // dirty.
    ASSERT_EQ(ZOL_ERR_NONE, undomanager_undo(manager));
    ASSERT_EQ(ZOL_ERR_NONE, undomanager_undo(manager));
    EXPECT_EQ(10.0, rect_of(box_of(back, "obj-a"))[0]);
    EXPECT_EQ(0, jpatcher_isdirty(back));
}

TEST_F(Workspace, NoNoticeOutsideARestoreOrWithoutUnsavedSteps)
{
    std::string file = document("quiet.zolpat");
    t_object *doc = open_file(file);
    ASSERT_NE(nullptr, doc);
    Dict record(dictionary_new());
    dictionary_appendsym(record.get(), gensym("filepath"), gensym(file.c_str()));
    // Reused and restored with nothing unsaved: nothing to tell.
    EXPECT_EQ(doc, restore(record.get()));
    EXPECT_EQ(0, jpatcher_obtrusive_error_count(doc));
    // Edited, but no restore is running.
    move_in(doc, "obj-a", 50);
    // Called directly, outside the begin and end pair of restore(). The document does have an
    // unsaved step now, so the missing frame is what keeps the count at 0.
    jpatchercontroller_noticerestoredchanges_all(controller_of(doc));
    EXPECT_EQ(0, jpatcher_obtrusive_error_count(doc));
    // Restored once already: the record opens a second copy.
    t_object *second = restore(record.get());
    ASSERT_NE(nullptr, second);
    EXPECT_NE(doc, second);
}

TEST_F(Workspace, ASaveDeletesTheLog)
{
    move(a, 40, 10);
    std::string log = flushed_log(p);
    ASSERT_FALSE(log.empty());
    // The path is built before the save, because the save also clears the log name and it could
    // not be asked for afterwards.
    std::string name = recovery_folder() + "/" + jpatchercontroller_getlogname(controller);
    ASSERT_TRUE(exists(name));
    EXPECT_EQ(1, jpatcher_isdirty(p));
    // Marking the patcher as saved must do three things together: delete the log file, forget its
    // name and clear the dirty state. A log left behind would hold steps that are already part of
    // the saved document.
    jpatchercontroller_marksaved(p);
    EXPECT_FALSE(exists(name));
    EXPECT_STREQ("", jpatchercontroller_getlogname(controller));
    EXPECT_EQ(0, jpatcher_isdirty(p));
}

TEST_F(Workspace, RestoredUntitledNamesRaiseTheCounter)
{
    struct Case {
        int32_t counter;
        const char *name;
        int32_t after;
    };
    // The counter becomes one more than the restored number unless it is already past it. At 3,
    // "Untitled7" gives 8. At 7 it also gives 8, since 7 is now taken. At 9 it stays 9. A name
    // without a number, with "-4", or with another stem leaves it alone.
    const Case cases[] = {
        {3, "Untitled7", 8}, {9, "Untitled7", 9}, {7, "Untitled7", 8},
        {3, "Untitled", 3},  {3, "Untitled-4", 3}, {3, "Sketch12", 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(c.counter));
        jpatcher_setuntitledcounter(c.counter);
        Dict record(dictionary_new());
        dictionary_appendsym(record.get(), gensym("name"), gensym(c.name));
        t_object *q = patcher();
        jpatcher_applyworkspacestate(q, record.get());
        EXPECT_EQ(c.after, jpatcher_getuntitledcounter());
        // The name is applied in every case, also where it has no effect on the counter.
        EXPECT_EQ(gensym(c.name), object_attr_getsym(q, gensym("name")));
    }
}

TEST_F(Workspace, RecordsThatCannotBeRestored)
{
    struct Case {
        const char *name;
        const char *filepath;
        const char *projectfilepath;
        const char *posted;
    };
    // These strings are held in variables because the cases below keep bare pointers into them.
    // Temporaries would be gone before the loop runs.
    const std::string missing = folder + "/gone.zolpat";
    const std::string project = folder + "/absent.zolproj";
    const std::string project_posted =
        "crash recovery: unable to load project from path [" + project + "]";
    const std::string missing_posted =
        "crash recovery: patcher no longer exists at path [" + missing + "]";
    const Case cases[] = {
        {"file gone", missing.c_str(), nullptr, missing_posted.c_str()},
        {"project fails, file gone", missing.c_str(), project.c_str(), project_posted.c_str()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Dict record(dictionary_new());
        dictionary_appendsym(record.get(), gensym("filepath"), gensym(c.filepath));
        if (c.projectfilepath)
            dictionary_appendsym(record.get(), gensym("projectfilepath"),
                                 gensym(c.projectfilepath));
        // The count is compared again after the restore, so a document that was half opened and
        // then left behind would be noticed even though the result is null.
        int32_t before = jpatcher_documentcount();
        ConsoleCapture console;
        EXPECT_EQ(nullptr, restore(record.get()));
        // Each case looks for its own message. In the second one the project is tried and
        // reported, and the result is still null because the document file is missing too.
        EXPECT_EQ(1u, console.count(c.posted));
        EXPECT_EQ(before, jpatcher_documentcount());
    }
}

TEST_F(Workspace, AFailedProjectStillOpensTheDocument)
{
    std::string file = document("noproject.zolpat");
    const std::string project = folder + "/broken.zolproj";
    // The file exists but holds no project, so this takes the path where loading fails, not the
    // one where the file is missing. The document must open all the same, with no project
    // attached.
    write_file(project, "not a project");
    files.push_back(project);
    Dict record(dictionary_new());
    dictionary_appendsym(record.get(), gensym("filepath"), gensym(file.c_str()));
    dictionary_appendsym(record.get(), gensym("projectfilepath"), gensym(project.c_str()));
    ConsoleCapture console;
    t_object *back = restore(record.get());
    ASSERT_NE(nullptr, back);
    EXPECT_EQ(1u, console.count("crash recovery: unable to load project from path [" + project +
                                "]"));
    EXPECT_EQ(nullptr, object_attr_getobj(back, gensym("project")));
    EXPECT_NE(nullptr, box_of(back, "obj-a"));
}

TEST_F(Workspace, TwoViewsGiveOneNewView)
{
    t_object *q = patcher();
    t_object *view = add_view(q);
    // One view exists before the record is applied. The first recorded view is laid on it and the
    // second needs a new one, so the total becomes 2, not 3.
    ASSERT_EQ(1, view_count(q));
    Dict record(dictionary_fromjsontext(
        R"({"views":[{"visible":1,"rect":[5.0,6.0,300.0,200.0],"presentation":1},)"
        R"({"visible":0,"rect":[50.0,60.0,310.0,210.0]}]})"));
    jpatcher_applyworkspacestate(q, record.get());
    ASSERT_EQ(2, view_count(q));
    // The existing view is changed in place and stays the first one. Its rect now starts at 5, and
    // the added view at index 1 starts at 50.
    EXPECT_EQ(view, first_view(q));
    double rect[4] = {0, 0, 0, 0};
    object_attr_getdouble_array(view, gensym("rect"), 4, rect);
    EXPECT_EQ(5.0, rect[0]);
    EXPECT_EQ(1, object_attr_getlong(view, gensym("presentation")));
    auto *second = static_cast<t_object *>(linklist_getindex(jpatcher_record(q)->viewlist, 1));
    object_attr_getdouble_array(second, gensym("rect"), 4, rect);
    EXPECT_EQ(50.0, rect[0]);
}

TEST_F(Workspace, RecordContentsByCase)
{
    struct Case {
        const char *name;
        bool edited;
        bool quitting;
        bool has_name, has_log, has_serial;
    };
    // Without edits an untitled patcher records neither name nor log, as there is nothing to bring
    // back. An edit adds both. While quitting, the same edited patcher leaves them out again,
    // along with the serial number, but its views are still written.
    const Case cases[] = {
        {"untitled, unchanged", false, false, false, false, true},
        {"untitled, edited", true, false, true, true, true},
        {"untitled, edited, quitting", true, true, false, false, false},
    };
    // The application object is reached through the symbol it is bound to. The quitting flag below
    // is set on it.
    t_object *app = gensym("zol")->s_thing;
    ASSERT_NE(nullptr, app);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        t_object *q = patcher();
        object_attr_setsym(q, gensym("name"), gensym("Untitled5"));
        add_view(q);
        make_box(q, "zptest a", 10, 10, "obj-a");
        if (c.edited) {
            move_in(q, "obj-a", 30);
        }
        // Flushed so that an edited patcher has its log by the time the record is taken. For the
        // unchanged one there is no step to write.
        undomanager_flushlog(jpatchercontroller_getundomanager(controller_of(q)));
        // The flag is raised just around the call that writes the record and lowered at once,
        // before any check, because the application object is shared with the other cases and
        // tests.
        object_attr_setlong(app, gensym("quitting"), c.quitting ? 1 : 0);
        Dict record = record_of(q);
        object_attr_setlong(app, gensym("quitting"), 0);
        EXPECT_FALSE(dictionary_hasentry(record.get(), gensym("filepath")));
        EXPECT_EQ(c.has_name, dictionary_hasentry(record.get(), gensym("name")) != 0);
        EXPECT_EQ(c.has_log, dictionary_hasentry(record.get(), gensym("logfilename")) != 0);
        EXPECT_EQ(c.has_serial,
                  dictionary_hasentry(record.get(), gensym("savedserialnumber")) != 0);
        EXPECT_FALSE(dictionary_hasentry(record.get(), gensym("subpatchers")));
        EXPECT_TRUE(dictionary_hasentry(record.get(), gensym("views")));  // none of them a window
    }
}

TEST_F(Workspace, AnUntitledPatcherNamesItsTemplate)
{
    add_view(p);
    // The path is stored under the "##" name in the patcher's obex and comes out in the record
    // under the plain key. It is compared as a symbol, so no such file has to exist.
    object_obex_storesym(p, gensym("##template_file_pathname##"), gensym("/t/grid.zolpat"));
    Dict record = record_of(p);
    EXPECT_EQ(gensym("/t/grid.zolpat"), entry(record.get(), "template_file_pathname"));
    EXPECT_FALSE(dictionary_hasentry(record.get(), gensym("filepath")));
}

TEST_F(Workspace, NoViewNoRecord)
{
    Dict record = record_of(p);
    t_symbol **keys = nullptr;
    // Starts at -1 so that the 0 expected below must have been set by the call and cannot be a
    // leftover starting value.
    int32_t count = -1;
    dictionary_getkeys_ordered(record.get(), &count, &keys);
    if (keys) dictionary_freekeys(record.get(), count, keys);
    EXPECT_EQ(0, count);
}

TEST_F(Workspace, SubpatcherKeys)
{
    add_view(p);
    make_box(p, "zpsub inner", 10, 130, "obj-s");
    make_box(p, "zpindexowner", 10, 170, "obj-own");
    // The text "zpsub sub:deep" makes a sub-patcher that holds another one, which gives the two
    // levels needed for the joined key further down.
    t_object *nest = make_box(p, "zpsub sub:deep", 10, 210, "obj-n");
    Dict record = record_of(p);
    t_dictionary *subs = inner(record.get(), "subpatchers");
    ASSERT_NE(nullptr, subs);
    EXPECT_TRUE(dictionary_hasentry(subs, gensym("obj-s")));
    // A box whose owner numbers its patchers gets the index added to its id: "obj-own" and the
    // answer 2 give "obj-own.2". A plain sub-patcher box uses its id alone.
    EXPECT_TRUE(dictionary_hasentry(subs, gensym("obj-own.2")));
    EXPECT_TRUE(dictionary_hasentry(subs, gensym("obj-n")));
    // Two levels down: the enclosing box's id, then the inner box's.
    t_object *middle = jpatcher_boxsubpatcher(nest);
    ASSERT_NE(nullptr, middle);
    t_object *deep = boxes_of(middle).at(0);
    std::string key = std::string("obj-n::") + id_of(deep)->s_name;
    EXPECT_EQ(gensym(key.c_str()), jbox_get_boxpath(deep));
    EXPECT_TRUE(dictionary_hasentry(subs, gensym(key.c_str())));
    // A null box has the empty path, not a null symbol, so the result can be used as a symbol
    // without a check.
    EXPECT_EQ(gensym(""), jbox_get_boxpath(nullptr));
}

TEST_F(Workspace, AGarbageLogLeavesTheDocumentAsLoaded)
{
    std::string file = document("garbage.zolpat");
    const std::string logfile = recovery_folder() + "/stack-garbage.log";
    // The name follows the "stack-" pattern and the file exists, so it is accepted as a log and
    // the failure comes from its content. The text breaks off in the middle of an array.
    write_file(logfile, "{\"undo\": [garbage");
    files.push_back(logfile);
    Dict record(dictionary_new());
    dictionary_appendsym(record.get(), gensym("filepath"), gensym(file.c_str()));
    dictionary_appendsym(record.get(), gensym("logfilename"), gensym("stack-garbage.log"));
    dictionary_appendlong(record.get(), gensym("savedserialnumber"), 0);
    t_object *back = restore(record.get());
    ASSERT_NE(nullptr, back);
    // Nothing of the broken log may show: the box is where the file puts it, there is no undo step
    // and no notice, but the document itself still opens.
    EXPECT_EQ(10.0, rect_of(box_of(back, "obj-a"))[0]);
    EXPECT_EQ(0, reinterpret_cast<t_ptr_int>(object_method(controller_of(back),
                                                           gensym("canundo"))));
    EXPECT_EQ(0, jpatcher_obtrusive_error_count(back));
}

TEST_F(Workspace, AClosedDeviceWaitsInTheWorkspace)
{
    std::string file = document("device.zolpat");
    Dict record(dictionary_new());
    dictionary_appendsym(record.get(), gensym("filepath"), gensym(file.c_str()));
    // This entry is what marks the record as one of a device. The file exists and could be opened,
    // yet the restore gives null, opens nothing and keeps the record under the file path until the
    // device is made.
    dictionary_appendlong(record.get(), gensym("stageowner"), 1);
    int32_t before = jpatcher_documentcount();
    ConsoleCapture console;
    EXPECT_EQ(nullptr, restore(record.get()));
    EXPECT_EQ(1u, console.count("Edits to QDR device will be recovered when edited (device is at " +
                                file + ")"));
    EXPECT_EQ(before, jpatcher_documentcount());
    t_dictionary *kept = zolworkspace_lookup(gensym(file.c_str()));
    ASSERT_NE(nullptr, kept);
    // The workspace holds a dictionary of its own, so the kept record does not depend on the one
    // this test frees when it ends.
    EXPECT_NE(record.get(), kept);
    EXPECT_EQ(gensym(file.c_str()), entry(kept, "filepath"));
}

// Stand-in windows: "iterate" calls the step with each open window's patcher until it stops.
std::vector<t_object *> window_patchers;
// The step arrives as a generic method pointer and has to be cast back to this signature before it
// is called.
typedef int32_t (*t_window_step)(t_object *, void *);

void *windows_iterate(void *, method step, void *data) noexcept
{
    // A nonzero answer from the step ends the walk, so a search can stop at the first match.
    for (t_object *patcher : window_patchers)
        if (as_function<t_window_step>(step)(patcher, data) != 0) break;
    return nullptr;
}

// Made afresh for one test and gone after it.
OwnedClass window_class()
{
    // There is no constructor, as the class is used for its "iterate" method and not to make
    // windows. It is registered under "nobox" with the name "jwind", by which the search for open
    // windows finds it.
    OwnedClass made(class_new("jwind", nullptr, nullptr, sizeof(t_object), nullptr, 0));
    if (!made) return made;
    class_addmethod(made.get(), as_method(windows_iterate), "iterate", ZOL_ARG_CANT, 0);
    class_register(gensym("nobox"), made.get());
    return made;
}

TEST_F(Workspace, AnUntitledDeviceIsFoundOpenByItsWindowTitle)
{
    // Held for the whole test, because the class goes away with this variable and the restore
    // below has to find it.
    OwnedClass windows = window_class();
    ASSERT_NE(nullptr, windows);
    t_object *other = keep(patcher_new_empty());
    t_object *device = keep(patcher_new_empty());
    ASSERT_NE(nullptr, device);
    object_attr_setsym(other, gensym("title"), gensym("Drums"));
    object_attr_setsym(device, gensym("title"), gensym("Mixer"));
    // The wrong title comes first, so the search has to pass over "Drums" and go on to "Mixer".
    // Taking the first window would fail the test.
    window_patchers = {other, device};
    Dict record(dictionary_new());
    // The record has no file path. The title is all there is to match the device by.
    dictionary_appendlong(record.get(), gensym("stageowner"), 1);
    dictionary_appendsym(record.get(), gensym("title"), gensym("Mixer"));
    ConsoleCapture console;
    t_object *restored = restore(record.get());
    // Emptied as soon as the restore is over, since this list outlives the test and would
    // otherwise keep pointers to patchers that are gone.
    window_patchers.clear();
    EXPECT_EQ(device, restored);
    EXPECT_EQ(1, jpatcher_wasrestored(device));
    EXPECT_EQ(0, jpatcher_wasrestored(other));
    EXPECT_EQ(0u, console.count("Edits to QDR device will be recovered when edited (device is at "
                                "Mixer)"));
    // The device was found open and restored on the spot, so no record is left waiting under its
    // title and no message about a later recovery was posted.
    EXPECT_EQ(nullptr, zolworkspace_lookup(gensym("Mixer")));
}

// A patcher made from its dictionary with key, when given, as its "zolworkspace_restore_key".
t_object *made_with_key(t_symbol *key)
{
    // With a null key the table is still installed but stays empty, so the "no key" case takes the
    // same route as the others.
    t_hashtab *keyed = hashtab_new(0);
    if (key) hashtab_storesym(keyed, gensym("zolworkspace_restore_key"), key);
    t_object *previous = jpatcher_setnextobexprototype(reinterpret_cast<t_object *>(keyed));
    Dict d(dictionary_fromjsontext(R"({"rect":[0.0,0.0,400.0,300.0],"boxes":[],"lines":[]})"));
    t_object *made = patcher_new_from(reinterpret_cast<t_object *>(d.get()));
    // The earlier prototype is put back before the table is freed, so the setting does not go on
    // pointing at freed memory when the next patcher is made.
    jpatcher_setnextobexprototype(previous);
    object_free(keyed);
    return made;
}

TEST_F(Workspace, AnOpenedDeviceTakesItsKeptRecord)
{
    t_symbol *device = gensym("/devices/kept.zolpat");
    t_dictionary *kept = dictionary_fromjsontext(
        R"({"name":"Recovered","savedserialnumber":4,"views":[{"visible":0,)"
        R"("rect":[7.0,8.0,300.0,200.0]}]})");
    ASSERT_EQ(ZOL_ERR_NONE, zolworkspace_remember(device, kept));
    // A restore with notices is running: the device's restore nests in it and leaves its flag.
    zolworkspace_beginrestore(1);
    t_object *made = keep(made_with_key(device));
    // The outer restore put the depth at 1. Making the device raises and lowers it again, so it
    // must be back at 1 here with the restoring state still on. A nested restore that ended the
    // outer one would give 0.
    EXPECT_EQ(1, zolworkspace_restoredepth());
    EXPECT_NE(nullptr, object_method(zolworkspace_get(), gensym("isrestoring")));
    zolworkspace_endrestore();
    ASSERT_NE(nullptr, made);
    EXPECT_EQ(1, jpatcher_wasrestored(made));
    EXPECT_EQ(gensym("Recovered"), object_attr_getsym(made, gensym("name")));
    // The serial number is taken from the record along with the name and the view, so the restored
    // patcher carries on from 4.
    EXPECT_EQ(4, jpatcher_record(made)->savedserialnumber);
    ASSERT_EQ(1, view_count(made));
    double rect[4] = {0, 0, 0, 0};
    object_attr_getdouble_array(first_view(made), gensym("rect"), 4, rect);
    EXPECT_EQ(7.0, rect[0]);
    // Used once: a second copy of the device opens as saved.
    EXPECT_EQ(nullptr, zolworkspace_lookup(device));
    // The same key once more, with the record already used up: the patcher is made normally and is
    // not marked as restored.
    t_object *again = keep(made_with_key(device));
    ASSERT_NE(nullptr, again);
    EXPECT_EQ(0, jpatcher_wasrestored(again));
}

TEST_F(Workspace, NoKeptRecordLeavesANewPatcherAsMade)
{
    t_symbol *device = gensym("/devices/other.zolpat");
    ASSERT_EQ(ZOL_ERR_NONE,
              zolworkspace_remember(device, dictionary_fromjsontext(R"({"name":"Other"})")));
    struct Case {
        const char *name;
        t_symbol *key;
    };
    // A record for another device is waiting during all three cases, so each shows that a null, an
    // empty or an unmatched key does not pick up whatever happens to be kept.
    const Case cases[] = {
        {"no key", nullptr},
        {"empty key", gensym("")},
        {"unknown key", gensym("/devices/unknown.zolpat")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        int32_t depth = zolworkspace_restoredepth();
        t_object *made = keep(made_with_key(c.key));
        ASSERT_NE(nullptr, made);
        EXPECT_EQ(0, jpatcher_wasrestored(made));
        EXPECT_NE(gensym("Other"), object_attr_getsym(made, gensym("name")));
        // The depth is the same before and after, so a key without a record does not leave a
        // restore open.
        EXPECT_EQ(depth, zolworkspace_restoredepth());
        EXPECT_NE(nullptr, zolworkspace_lookup(device));
    }
    // The unused record is dropped here, since the workspace outlasts the test and a later one
    // could find it.
    zolworkspace_forget(device);
    EXPECT_EQ(nullptr, zolworkspace_lookup(device));
}

TEST_F(Workspace, SubpatchersTakeTheirStateWhileTheDocumentLoads)
{
    std::string file = document("nested.zolpat", true);
    // The sub-patcher's own log, as a crash left it: one step moving its box to 77.
    t_object *doc = open_file(file);
    ASSERT_NE(nullptr, doc);
    t_object *sub = jpatcher_boxsubpatcher(box_of(doc, "obj-s"));
    ASSERT_NE(nullptr, sub);
    t_object *inner_box = jpatcher_record(sub)->boxlist
                              ? static_cast<t_object *>(
                                    linklist_getindex(jpatcher_record(sub)->boxlist, 0))
                              : nullptr;
    ASSERT_NE(nullptr, inner_box);
    t_symbol *inner_id = object_attr_getsym(inner_box, gensym("id"));
    // The move goes through the sub-patcher's own controller, so the step is logged in the
    // sub-patcher's log and not in that of the document.
    move_in(sub, inner_id->s_name, 77);
    add_view(doc);
    add_view(sub);
    std::string log = flushed_log(sub);
    ASSERT_FALSE(log.empty());
    Dict record = record_of(doc);
    // The state of a sub-patcher lies under "subpatchers" in the record of the document, keyed by
    // the id of the box that holds it.
    t_dictionary *state = inner(inner(record.get(), "subpatchers"), "obj-s");
    ASSERT_NE(nullptr, state);
    t_symbol *logname = entry(state, "logfilename");
    ASSERT_NE(nullptr, logname);
    // Two views recorded for it, though none is a window yet.
    t_atom views[2];
    for (t_atom &v : views)
        atom_setobj(&v, dictionary_fromjsontext(R"({"rect":[1.0,2.0,3.0,4.0],"visible":0})"));
    dictionary_appendatoms(state, gensym("views"), 2, views);
    jpatcher_closedocuments();
    std::string logfile = recovery_folder() + "/" + logname->s_name;
    write_file(logfile, log);
    files.push_back(logfile);

    t_object *back = restore(record.get());
    ASSERT_NE(nullptr, back);
    t_object *sub_back = jpatcher_boxsubpatcher(box_of(back, "obj-s"));
    ASSERT_NE(nullptr, sub_back);
    // The two views in the edited state must both arrive, which shows that the state is applied to
    // the sub-patcher and not just its log replayed.
    EXPECT_EQ(2, view_count(sub_back));
    t_object *moved = static_cast<t_object *>(
        linklist_getindex(jpatcher_record(sub_back)->boxlist, 0));
    EXPECT_EQ(77.0, rect_of(moved)[0]);
    // The notice is counted on the sub-patcher, because that is where the unsaved step was
    // recovered.
    EXPECT_EQ(1, jpatcher_obtrusive_error_count(sub_back));
    EXPECT_EQ(0, jpatcher_wasrestored(box_of(back, "obj-a")));
}

// Every level of nesting takes the state recorded under the whole path of boxes around it,
// and none takes the state of another box whose id it shares on the way: three levels of
// sub-patchers below the document, each inner box with the id of the document's first box.
TEST_F(Workspace, NestedSubpatchersTakeTheirOwnState)
{
    std::string file = folder + "/deep.zolpat";
    write_file(file, R"({"patcher":{"fileversion":1,"rect":[0,0,400,300],"boxes":[)"
                     R"({"box":{"id":"obj-1","zolclass":"newobj","text":"zpsub top",)"
                     R"("patching_rect":[10.0,10.0,50.0,20.0]}},)"
                     R"({"box":{"id":"obj-n","zolclass":"newobj","text":"zpsub sub:sub:deep",)"
                     R"("patching_rect":[10.0,60.0,50.0,20.0]}}],"lines":[]}})");
    files.push_back(file);
    // The key of each level, the document's first box first, then obj-n and the two below it.
    std::vector<std::string> keys = {"obj-1", "obj-n"};
    t_object *doc = open_file(file);
    ASSERT_NE(nullptr, doc);
    t_object *level = jpatcher_boxsubpatcher(box_of(doc, "obj-n"));
    // Each round adds the id of the first inner box to the last key and goes down into it. From
    // "obj-n" this gives "obj-n::obj-1" and then "obj-n::obj-1::obj-1", four keys in all with
    // "obj-1".
    for (int depth = 2; depth <= 3; ++depth) {
        ASSERT_NE(nullptr, level);
        t_object *inner_box = boxes_of(level).at(0);
        keys.push_back(keys.back() + "::" + id_of(inner_box)->s_name);
        level = jpatcher_boxsubpatcher(inner_box);
    }
    ASSERT_NE(nullptr, level);
    EXPECT_EQ("obj-n::obj-1::obj-1", keys.back());  // shares the top box's id at every level
    // The document was opened just to learn the keys. It is closed so that the restore loads it
    // anew, and the states are taken while loading.
    jpatcher_closedocuments();

    // A state of n hidden views for the key of level n.
    auto state = [](size_t n) {
        std::string views;
        for (size_t i = 0; i < n; ++i) views += std::string(i ? "," : "") + R"({"visible":0})";
        return R"({"views":[)" + views + "]}";
    };
    std::string subs;
    for (size_t i = 0; i < keys.size(); ++i)
        subs += std::string(i ? "," : "") + "\"" + keys[i] + "\":" + state(i + 1);
    Dict record(dictionary_fromjsontext(
        (R"({"filepath":")" + file + R"(","subpatchers":{)" + subs + "}}").c_str()));
    ASSERT_NE(nullptr, record.get());
    t_object *back = restore(record.get());
    ASSERT_NE(nullptr, back);
    std::vector<t_object *> levels = {jpatcher_boxsubpatcher(box_of(back, "obj-1")),
                                      jpatcher_boxsubpatcher(box_of(back, "obj-n"))};
    // The walk down follows the order of the keys, so the same index means the same level in both
    // lists. It stops at a null level, and the size check or the null check below then reports it.
    while (levels.size() < keys.size() && levels.back())
        levels.push_back(jpatcher_boxsubpatcher(boxes_of(levels.back()).at(0)));
    ASSERT_EQ(keys.size(), levels.size());
    for (size_t i = 0; i < keys.size(); ++i) {
        SCOPED_TRACE(keys[i]);
        ASSERT_NE(nullptr, levels[i]);
        EXPECT_EQ(static_cast<t_atom_long>(i + 1), view_count(levels[i]));
    }
}

// The edits a crash left unsaved at every depth come back in their own sub-patchers, the
// record written by the document itself: three levels below the document, each first box moved
// to its own place, and the sub-patcher whose inner box shares the ids on the way left alone.
TEST_F(Workspace, NestedEditsComeBackAtEveryDepth)
{
    std::string file = folder + "/deepedits.zolpat";
    write_file(file, R"({"patcher":{"fileversion":1,"rect":[0,0,400,300],"boxes":[)"
                     R"({"box":{"id":"obj-1","zolclass":"newobj","text":"zpsub top",)"
                     R"("patching_rect":[10.0,10.0,50.0,20.0]}},)"
                     R"({"box":{"id":"obj-n","zolclass":"newobj","text":"zpsub sub:sub:deep",)"
                     R"("patching_rect":[10.0,60.0,50.0,20.0]}}],"lines":[]}})");
    files.push_back(file);
    t_object *doc = open_file(file);
    ASSERT_NE(nullptr, doc);
    // Holds the sub-patcher of "obj-n" and the two below it, outermost first. The loops further
    // down rely on this order.
    std::vector<t_object *> levels = {jpatcher_boxsubpatcher(box_of(doc, "obj-n"))};
    for (int depth = 2; depth <= 3 && levels.back(); ++depth)
        levels.push_back(jpatcher_boxsubpatcher(boxes_of(levels.back()).at(0)));
    ASSERT_EQ(3u, levels.size());
    std::vector<std::string> logs;
    for (size_t i = 0; i < levels.size(); ++i) {
        ASSERT_NE(nullptr, levels[i]);
        // Each level gets a different x, 70, 71 and 72 from the outside in, so edits replayed at
        // the wrong depth would show as a wrong number.
        move_in(levels[i], id_of(boxes_of(levels[i]).at(0))->s_name, 70.0 + double(i));
        logs.push_back(flushed_log(levels[i]));
        ASSERT_FALSE(logs.back().empty());
    }
    add_view(doc);  // a document shown in no view has no record
    Dict record = record_of(doc);
    t_dictionary *subs = inner(record.get(), "subpatchers");
    ASSERT_NE(nullptr, subs);
    std::vector<std::string> lognames;
    // The keys run in the same order as levels, so lognames[i] belongs to logs[i] when the files
    // are written back below.
    for (const char *key : {"obj-n", "obj-n::obj-1", "obj-n::obj-1::obj-1"}) {
        SCOPED_TRACE(key);
        t_symbol *logname = entry(inner(subs, key), "logfilename");
        ASSERT_NE(nullptr, logname);
        lognames.push_back(logname->s_name);
    }
    jpatcher_closedocuments();
    for (size_t i = 0; i < logs.size(); ++i) {
        std::string logfile = recovery_folder() + "/" + lognames[i];
        write_file(logfile, logs[i]);
        files.push_back(logfile);
    }

    t_object *back = restore(record.get());
    ASSERT_NE(nullptr, back);
    std::vector<t_object *> back_levels = {jpatcher_boxsubpatcher(box_of(back, "obj-n"))};
    // Stops at a null level, so a missing sub-patcher is reported by the checks below and is not
    // used to go deeper.
    while (back_levels.size() < levels.size() && back_levels.back())
        back_levels.push_back(jpatcher_boxsubpatcher(boxes_of(back_levels.back()).at(0)));
    ASSERT_EQ(levels.size(), back_levels.size());
    for (size_t i = 0; i < back_levels.size(); ++i) {
        SCOPED_TRACE(i + 1);
        ASSERT_NE(nullptr, back_levels[i]);
        EXPECT_EQ(70.0 + double(i), rect_of(boxes_of(back_levels[i]).at(0))[0]);
    }
    t_object *top_sub = jpatcher_boxsubpatcher(box_of(back, "obj-1"));
    ASSERT_NE(nullptr, top_sub);
    // The sub-patcher of "obj-1" was not edited. Its inner box has the same id as the one moved to
    // 70 inside "obj-n", so matching by that id alone would have moved it too.
    EXPECT_NE(70.0, rect_of(boxes_of(top_sub).at(0))[0]);
}

TEST_F(Workspace, DiscardDeletesEveryLogTheRecordNames)
{
    const std::string dir = recovery_folder();
    const std::string outside = std::string(path_userdataname()) + "/stack-outside.log";
    write_file(dir + "/stack-top.log", "{}");
    write_file(dir + "/stack-sub.log", "{}");
    write_file(dir + "/stack-keep.log", "{}");
    write_file(outside, "{}");
    // Only the two files expected to survive are listed for removal. The other two should be
    // deleted by the discard itself.
    files.insert(files.end(), {dir + "/stack-keep.log", outside});
    // The record names one log at the top and one in a sub-patcher, and both must go. The name
    // under "obj-2" climbs out of the recovery folder with "../" and is left alone, and the empty
    // state of "obj-3" has nothing to delete.
    Dict record(dictionary_fromjsontext(
        R"({"logfilename":"stack-top.log","subpatchers":{"obj-1":{"logfilename":"stack-sub.log"},)"
        R"("obj-2":{"logfilename":"../stack-outside.log"},"obj-3":{}}})"));
    // The last argument 0 asks for the record to be discarded, not restored.
    object_method(p, gensym("restorefromzolworkspace"), record.get(), 0);
    EXPECT_FALSE(exists(dir + "/stack-top.log"));
    EXPECT_FALSE(exists(dir + "/stack-sub.log"));
    // This file lies in the same folder and has the same prefix, but the record does not name it.
    // The discard goes by the record and does not sweep the folder.
    EXPECT_TRUE(exists(dir + "/stack-keep.log"));
    EXPECT_TRUE(exists(outside));
}

TEST_F(Workspace, LogFileNamesFromRecords)
{
    const std::string dir = recovery_folder();
    write_file(dir + "/stack-known.log", "{}");
    write_file(dir + "/other.log", "{}");
    files.insert(files.end(), {dir + "/stack-known.log", dir + "/other.log"});
    struct Case {
        const char *name;
        const char *taken;
    };
    // One name is taken: it begins with "stack-" and its file is in the recovery folder.
    // "stack-missing.log" has no file, "other.log" exists but lacks the prefix, two names contain
    // a slash and the last is empty. A refused name leaves the log name empty.
    const Case cases[] = {
        {"stack-known.log", "stack-known.log"}, {"stack-missing.log", ""},
        {"other.log", ""},                      {"stack-../other.log", ""},
        {"stack-a/b.log", ""},                  {"", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own patcher, so an empty log name means this name was refused and not
        // that an earlier one was cleared.
        t_object *q = patcher();
        jpatchercontroller_setlogfile(controller_of(q), c.name);
        EXPECT_STREQ(c.taken, jpatchercontroller_getlogname(controller_of(q)));
        if (*c.taken) {
            jpatchercontroller_setlogname(controller_of(q), nullptr);  // keep the file
        }
    }
}

}  // namespace

namespace {

TEST_F(Workspace, OnlyOpenDocumentsAnswerTheWorkspace)
{
    std::string file = document("answer.zolpat");
    t_object *doc = open_file(file);
    ASSERT_NE(nullptr, doc);
    t_object *sub_owner = make_box(doc, "zpsub inner", 10, 130, "obj-s");
    t_object *sub = jpatcher_boxsubpatcher(sub_owner);
    ASSERT_NE(nullptr, sub);
    t_object *workspace = zolworkspace_get();
    // The method answers with a pointer, so a refusal comes back as an error code cast to one. It
    // is built the same way here for the comparison.
    auto *refused = reinterpret_cast<void *>(static_cast<t_ptr_int>(ZOL_ERR_GENERIC));
    EXPECT_EQ(workspace, object_method(doc, gensym("notifyzolworkspacechange")));
    // The sub-patcher gets the same answer as the document it sits in, although it is not a
    // document opened from a file itself.
    EXPECT_EQ(workspace, object_method(sub, gensym("notifyzolworkspacechange")));
    // The fixture's patcher was not opened through the loader as a document, so its changes are
    // refused.
    EXPECT_EQ(refused, object_method(p, gensym("notifyzolworkspacechange")));
    // The attribute turns the answer round for a document accepted a moment ago, with nothing else
    // changed.
    object_attr_setlong(doc, gensym("workspacedisabled"), 1);
    EXPECT_EQ(refused, object_method(doc, gensym("notifyzolworkspacechange")));
}

}  // namespace

}  // namespace jpatcher_workspace_test
}  // namespace
