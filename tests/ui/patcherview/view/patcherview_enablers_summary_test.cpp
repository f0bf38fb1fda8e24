// SPDX-License-Identifier: GPL-3.0-or-later
/* The view's selection summary is walked once per toolkit event however many enablers ask,
   and cleared without a canvas; the transform enabler wants boxes of one class; the class
   table hands out an enabler for each of the view's class commands and none for others. */
#include "enablers_fixture.h"

namespace {
namespace patcherview_enablers_summary_test {

using enablers_fixture::EnablersTest;
using enablers_fixture::ToolkitEvent;

using ViewSummary = EnablersTest;

TEST_F(ViewSummary, ManyEnablersInOneEventShareOneWalk)
{
    t_object *a = objectBox("zptest a", 20, 20);
    t_object *text = boxOf("zptextbox", "words", 20, 80);
    select({a});
    {
        ToolkitEvent event;
        EXPECT_EQ(1, ask("transform_object"));
        // Changed inside the event: every enabler still sees the summary of its first walk.
        canvas->getSelectedBoxes().addToSelection(comp(text));
        for (int i = 0; i < 300; ++i) ask(i % 2 ? "transform_object" : "enablemidimapping");
        EXPECT_EQ(1, ask("transform_object"));
        EXPECT_EQ(1, patcherview_selectionsummary(pv).boxCount);
    }
    ToolkitEvent next;
    EXPECT_EQ(0, ask("transform_object")) << "a new event walks the selection again";
    EXPECT_EQ(2, patcherview_selectionsummary(pv).boxCount);
}

TEST_F(ViewSummary, WithoutACanvasTheCopyIsCleared)
{
    t_object *a = objectBox("zptest a", 20, 20);
    select({a});
    {
        ToolkitEvent event;
        EXPECT_EQ(1, patcherview_selectionsummary(pv).boxCount);
    }
    PatcherComponent *kept = pv->canvas;
    pv->canvas = nullptr;  // as while the view is being freed
    {
        ToolkitEvent event;
        const SelectionSummary &s = patcherview_selectionsummary(pv);
        EXPECT_EQ(0, s.boxCount);
        EXPECT_EQ(0, s.sameClass);
        EXPECT_EQ(0, ask("transform_object"));
    }
    pv->canvas = kept;
}

TEST_F(ViewSummary, TransformWantsSelectedBoxesOfOneClass)
{
    t_object *a = objectBox("zptest a", 20, 20);
    t_object *b = objectBox("zptest b", 20, 60);
    t_object *text = boxOf("zptextbox", "words", 20, 100);
    menuFor("transform_object");
    struct Case {
        const char *name;
        std::vector<t_object *> boxes;
        t_atom_long want;
    };
    const Case cases[] = {
        {"one class", {a, b}, 1},
        {"two classes", {a, text}, 0},
        {"nothing selected", {}, 0},
        {"a lone box", {text}, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        canvas->getSelectedBoxes().deselectAll();
        for (t_object *o : c.boxes) canvas->getSelectedBoxes().addToSelection(comp(o));
        const int32_t rebuilds = jmenu_command_rebuilds(gensym("transform_object"));
        jmenu_command_enable(gensym("transform_object"), 1);
        ToolkitEvent event;
        EXPECT_EQ(c.want, ask("transform_object"));
        // Enabled, the menus listing the transforms are made again; disabled, the items grey.
        EXPECT_EQ(rebuilds + (c.want ? 1 : 0), jmenu_command_rebuilds(gensym("transform_object")));
        EXPECT_EQ(c.want ? 1 : 0, jmenu_command_isenabled(gensym("transform_object")));
    }
}

TEST_F(ViewSummary, TheTableHasAnEnablerForEachClassCommandOnly)
{
    for (const char *name :
         {"cut", "copy", "copycompressed", "paste", "clr", "dup", "transform_object",
          "showmappings", "enablemidimapping", "enablekeymapping", "midimap", "keymap",
          "enableformapping", "deletemapping", "showsidebarsearch"}) {
        SCOPED_TRACE(name);
        EXPECT_NE(nullptr, patcherview_commandenabler(gensym(name)));
    }
    EXPECT_EQ(nullptr, patcherview_commandenabler(gensym("reference")));
    EXPECT_EQ(nullptr, patcherview_commandenabler(gensym("zpnosuchcommand")));
    EXPECT_EQ(nullptr, patcherview_commandenabler(nullptr));
}

TEST_F(ViewSummary, DrawerTabsNeedAFramedWindowThatGrows)
{
    // This view has no window and no frame: neither tab can be opened, neither is checked.
    menuFor("showsidebarsearch");
    jmenu_command_setstate(gensym("showsidebarsearch"), 1);
    ToolkitEvent event;
    EXPECT_EQ(0, ask("showsidebarsearch"));
    EXPECT_EQ(0, checkState("showsidebarsearch"));
    EXPECT_EQ(0, ask("showmappings"));
}

}  // namespace patcherview_enablers_summary_test
}  // namespace
