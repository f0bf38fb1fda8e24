// SPDX-License-Identifier: GPL-3.0-or-later
/* A patcher shown in a bpatcher box's view asks the box for its background; a patcher run as
   a project's device tells the project its volume, and only a collective's patcher under a
   project unfreezes its device, which the top patcher of a device file asks for once its load
   is over. */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/prefs/collectives/collectives_internal.h"
#include "app/prefs/collectives/collectives_object_internal.h"
#include "patcher/boxes/jbox_internal.h"
#include "patcher/document/files/jpatcher_filewatch_internal.h"
#include "patcher/document/files/filewatch_doubles.h"
#include "patcher/document/jpatcher_internal.h"
#include "patcher/document/jpatcher_record.h"
#include "patcher/document/patcher_fixture.h"
#include "support/console_capture.h"
#include "support/patcher_new.h"
#include "support/queue_fixture.h"
#include "support/temp_folder.h"
#include "support/test_class.h"
#include "zol_attr.h"
#include "zol_eventcontext.h"
#include "zol_fileformat.h"
#include "zol_jbox.h"
#include "zol_path.h"

namespace {
namespace boxdevice {

using namespace patcher_fixture;

struct Project {
    t_object ob;
};
std::vector<std::string> &told()
{
    static std::vector<std::string> list;
    return list;
}
// Whether the event under way names the project.
bool in_context_of(Project *x)
{
    // Contexts nest, so the search goes from the innermost outwards through the parents; the
    // project may be named by an outer one.
    for (t_eventcontext *c = eventcontext_get(); c; c = c->parent)
        if (c->data == &x->ob) return true;
    return false;
}
void *project_changed(Project *x, t_object *patcher) noexcept
{
    // The text records both facts at once: a call with a patcher inside the context gives
    // "parentpatcher_changed patcher in its context", and outside it the ending is missing.
    told().push_back(std::string("parentpatcher_changed ") + (patcher ? "patcher" : "null") +
                     (in_context_of(x) ? " in its context" : ""));
    return nullptr;
}
t_class *project_class()
{
    static t_class *c = test_class_new("bdproject", sizeof(Project), [](t_class *made) {
        // ZOL_ARG_CANT marks the method as untyped, so it receives the patcher pointer directly
        // and not as atoms.
        class_addmethod(made, as_method(project_changed), "parentpatcher_changed", ZOL_ARG_CANT,
                        0);
    });
    return c;
}

class BoxDeviceTest : public PatcherTest {
protected:
    void SetUp() override
    {
        PatcherTest::SetUp();
        jbox_initclasses();
        told().clear();
    }
    // An embedded bpatcher box of a new parent and the patcher it shows.
    t_object *shown_patcher(t_object **box)
    {
        t_object *parent = patcher();
        Dict d(dictionary_fromjsontext(
            "{ \"zolclass\" : \"bpatcher\", \"embed\" : 1, \"bgcolor\" : [ 0.2, 0.4, 0.6, 1.0 ],"
            " \"patching_rect\" : [ 0, 0, 100, 100 ] }"));
        *box = newobject_fromdictionary(parent, d.get());
        return *box ? jbox_get_object(*box) : nullptr;
    }
};

TEST_F(BoxDeviceTest, TheBoxViewBackgroundFollowsTheBoxMode)
{
    struct Case {
        const char *label;
        t_atom_long visible, mode;
        t_jrgba expected;
    };
    const t_jrgba given = {0.9, 0.8, 0.7, 1.0};
    // The call starts from the colour passed in: mode 0 keeps its red, green and blue and only
    // sets alpha to 0, mode 2 replaces it with the box's "bgcolor", and a hidden view leaves it
    // alone even in mode 2.
    const Case cases[] = {
        {"patcher colour", 1, 1, given},
        {"box colour", 1, 2, {0.2, 0.4, 0.6, 1.0}},
        {"transparent", 1, 0, {0.9, 0.8, 0.7, 0.0}},
        {"view hidden", 0, 2, given},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        t_object *box = nullptr;
        t_object *p = shown_patcher(&box);
        ASSERT_NE(nullptr, p);
        object_attr_setlong(box, gensym("bgmode"), c.mode);
        object_attr_setlong(box, gensym("viewvisibility"), c.visible);
        t_jrgba color = given;
        EXPECT_EQ(ZOL_ERR_NONE, jpatcher_get_boxview_bgcolor(p, &color));
        EXPECT_DOUBLE_EQ(c.expected.red, color.red);
        EXPECT_DOUBLE_EQ(c.expected.green, color.green);
        EXPECT_DOUBLE_EQ(c.expected.blue, color.blue);
        EXPECT_DOUBLE_EQ(c.expected.alpha, color.alpha);
    }
    // A patcher in no box keeps its colour.
    t_jrgba color = given;
    EXPECT_EQ(ZOL_ERR_NONE, jpatcher_get_boxview_bgcolor(patcher(), &color));
    EXPECT_DOUBLE_EQ(1.0, color.alpha);
    EXPECT_EQ(0, jpatcher_shownin_visibleboxview(patcher()));
}

// A patcher not yet in its box (its box binds "#B" while it loads it) answers for the box
// under construction, and for no other kind of box.
TEST_F(BoxDeviceTest, APatcherInNoBoxYetAnswersForTheBoxUnderConstruction)
{
    t_object *bpatcher = nullptr;
    ASSERT_NE(nullptr, shown_patcher(&bpatcher));
    t_object *objectbox = make_box(patcher(), "zptest a");
    ASSERT_NE(nullptr, objectbox);
    struct Case {
        const char *label;
        t_object *building;  // "#B"
        t_atom_long visible;
        int32_t answer;
    };
    const Case cases[] = {
        {"a bpatcher showing its view", bpatcher, 1, 1},
        {"a bpatcher hiding its view", bpatcher, 0, 0},
        {"an object box", objectbox, 1, 0},
        {"no box", nullptr, 1, 0},
    };
    t_symbol *building = gensym("#B");
    // The binding of "#B" belongs to the symbol and is seen by the whole process, so each case
    // puts the old value back. Only EXPECT checks stand between binding and restoring, so a failed
    // one cannot skip the restore.
    t_object *was = building->s_thing;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        object_attr_setlong(bpatcher, gensym("viewvisibility"), c.visible);
        // Mode 2 makes the answer visible in the colour too: the box's red is 0.2, the caller's
        // 0.9.
        object_attr_setlong(bpatcher, gensym("bgmode"), 2);
        building->s_thing = c.building;
        // This patcher is made while "#B" is bound and is put in no box, so the binding is its
        // only link to one.
        t_object *p = patcher();
        EXPECT_EQ(c.answer, jpatcher_shownin_visibleboxview(p));
        t_jrgba color = {0.9, 0.8, 0.7, 1.0};
        EXPECT_EQ(ZOL_ERR_NONE, jpatcher_get_boxview_bgcolor(p, &color));
        EXPECT_DOUBLE_EQ(c.answer ? 0.2 : 0.9, color.red);
        building->s_thing = was;
    }
}

TEST_F(BoxDeviceTest, TheProjectLearnsTheVolumeOfThePatcherFolder)
{
    t_object *p = patcher();
    const int16_t folder = path_getdefault();
    jpatcher_setfilename(p, "device.zolpat", folder);
    auto *project = static_cast<t_object *>(object_alloc(project_class()));
    jpatcher_setprojectvolume(p, project);
    t_atom_long vol = -1;
    EXPECT_EQ(ZOL_ERR_NONE, object_obex_lookuplong(p, gensym("vol"), &vol));
    EXPECT_EQ(folder, vol);
    // The call was made outside any event context, so the line lacks the "in its context" ending.
    EXPECT_EQ(std::vector<std::string>{"parentpatcher_changed patcher"}, told());
    object_free(project);
}

TEST_F(BoxDeviceTest, OnlyACollectivePatcherUnderAProjectUnfreezes)
{
    auto *project = static_cast<t_object *>(object_alloc(project_class()));
    TempFolder folder;
    const int16_t path = filewatch_doubles::folder_id(folder.path());
    t_xpcoll *writer = xpcoll_create("device.zxc", path);
    ASSERT_NE(nullptr, writer);
    // The collective is finished without adding files; the cases only need one that can be opened.
    ASSERT_EQ(ZOL_ERR_NONE, xpcoll_finish(writer));
    struct Case {
        const char *label;
        bool collective, project, unfrozen;
        std::vector<std::string> told;
    };
    // Each condition is tried alone as well as together, so a step that looked at only one of them
    // would fail a row.
    const Case cases[] = {
        {"neither", false, false, false, {}},
        {"no project", true, false, false, {}},
        {"no collective", false, true, false, {}},
        {"both", true, true, true, {"parentpatcher_changed patcher in its context"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        told().clear();
        ConsoleCapture capture;
        t_object *p = patcher();
        if (c.collective) {
            t_xpcoll *x = xpcoll_open("device.zxc", path, ZOL_FOURCC('z', 'x', '@', 'c'), 0, 0,
                                      nullptr);
            ASSERT_NE(nullptr, x);
            t_atom a;
            atom_setobj(&a, x);
            object_attr_setvalueof(p, gensym("collective"), 1, &a);  // the patcher holds it
        }
        // The record is set directly, so giving the patcher its project sends no message that
        // would end up in the list.
        if (c.project) jpatcher_record(p)->project = project;
        t_eventcontext *before = eventcontext_get();
        jpatcher_unfreezedevice(p);
        // The same pointer before and after shows that the context begun for the project was also
        // ended.
        EXPECT_EQ(before, eventcontext_get());  // the context ends with the step
        EXPECT_EQ(c.unfrozen ? 1u : 0u, capture.count("unfreezing device..."));
        EXPECT_EQ(c.told, told());
        // One project serves all the cases and is freed by the test itself, so no patcher's record
        // may keep pointing to it.
        jpatcher_record(p)->project = nullptr;
    }
    xpcoll_closeall();
    object_free(project);
}

TEST_F(BoxDeviceTest, SavingAPatcherWithItsOwnProjectTellsTheProjectTheNewVolume)
{
    TempFolder folder;
    const int16_t saved_to = filewatch_doubles::folder_id(folder.path());
    t_object *p = patcher();
    auto *project = static_cast<t_object *>(object_alloc(project_class()));
    object_method(p, gensym("embedproject"), project);  // owned: freed with the patcher
    // Only the save is of interest, so anything the project was told while being embedded is
    // dropped first.
    told().clear();
    // The patcher had no folder set by this test, so the volume read below has to come from the
    // folder saved to.
    ASSERT_EQ(ZOL_ERR_NONE, jpatcher_saveto(p, nullptr, "device.zolpat", saved_to));
    t_atom_long vol = 0;
    EXPECT_EQ(ZOL_ERR_NONE, object_obex_lookuplong(p, gensym("vol"), &vol));
    EXPECT_EQ(saved_to, vol);
    EXPECT_EQ(std::vector<std::string>{"parentpatcher_changed patcher"}, told());
}

TEST_F(BoxDeviceTest, ADeviceFilesTopPatcherUnfreezesOnceItsLoadIsOver)
{
    auto *project = static_cast<t_object *>(object_alloc(project_class()));
    TempFolder folder;
    const int16_t path = filewatch_doubles::folder_id(folder.path());
    t_xpcoll *writer = xpcoll_create("device.zxc", path);
    ASSERT_NE(nullptr, writer);
    ASSERT_EQ(ZOL_ERR_NONE, xpcoll_finish(writer));
    struct Case {
        const char *label;
        bool device_load, freed_first;
        size_t unfrozen;
        std::vector<std::string> told;
    };
    // Only the first row runs the step. The plain load has both collective and project but was not
    // created in a device load, and in the last row the patcher is gone before its queued step is
    // due.
    const Case cases[] = {
        {"device file", true, false, 1, {"parentpatcher_changed patcher in its context"}},
        {"plain load", false, false, 0, {}},
        {"freed before the queue runs", true, true, 0, {}},
    };
    // The project pointer is cleared before the free because the project is shared by the cases
    // and must outlive each patcher.
    auto release = [](t_object *p) {
        jpatcher_record(p)->project = nullptr;
        object_free(p);
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        // Work still queued from earlier is run before the list is cleared and the capture starts,
        // so it cannot count for this case.
        queue_fixture::drain();
        told().clear();
        ConsoleCapture capture;
        t_dictionary *load = dictionary_new();
        if (c.device_load) {
            // The context has to be open while the patcher is created, as that is the only thing
            // that sets a device load apart from a plain one here.
            ASSERT_NE(nullptr, eventcontext_begin(ZOL_EVENT_LOADING, ZOL_EVENT_VARIANT_AZOD, 0,
                                                  reinterpret_cast<t_object *>(load)));
        }
        t_object *p = patcher_new_empty();
        if (c.device_load) eventcontext_end();
        // The dictionary is the data of the loading context, so it is freed only after that
        // context has ended.
        object_free(load);
        ASSERT_NE(nullptr, p);
        // The rest of a device load gives the patcher its collective and project.
        t_xpcoll *x =
            xpcoll_open("device.zxc", path, ZOL_FOURCC('z', 'x', '@', 'c'), 0, 0, nullptr);
        ASSERT_NE(nullptr, x);
        t_atom a;
        atom_setobj(&a, x);
        object_attr_setvalueof(p, gensym("collective"), 1, &a);  // the patcher holds it
        jpatcher_record(p)->project = project;
        // Nothing may be told yet: the step waits for the queue, which is what leaves time to
        // attach the collective and the project after creation.
        EXPECT_TRUE(told().empty());
        // Freeing here leaves the queue to run without the patcher; the step must then neither
        // post its line nor call the project.
        if (c.freed_first) release(p);
        queue_fixture::drain();
        EXPECT_EQ(c.unfrozen, capture.count("unfreezing device..."));
        EXPECT_EQ(c.told, told());
        // In the freed_first case the patcher is already gone, and a second release would touch
        // freed memory.
        if (!c.freed_first) release(p);
    }
    xpcoll_closeall();
    object_free(project);
}

}  // namespace boxdevice
}  // namespace
