// SPDX-License-Identifier: GPL-3.0-or-later
/* "reference_enable": with one box selected the menu text names its reference page, or says
   "for Selected Object" without one; other class namespaces keep the label unless the command
   is "reference" itself; with no single box the state follows whether a box's text is open;
   without a canvas the label and 0. */
#include "enablers_fixture.h"

namespace {
namespace patcherview_reference_test {

using enablers_fixture::EnablersTest;
using enablers_fixture::ToolkitEvent;

class Reference : public EnablersTest {
protected:
    void SetUp() override
    {
        EnablersTest::SetUp();
        menuFor("reference");
    }
    void TearDown() override
    {
        object_attr_setsym(p, gensym("classnamespace"), gensym("box"));
        EnablersTest::TearDown();
    }
    t_atom_long enable(const char *command)
    {
        jmenu_command_settext(gensym("reference"), "before");
        ToolkitEvent event;
        return reinterpret_cast<t_ptr_int>(
            object_method(view, gensym("reference_enable"), gensym(command)));
    }
};

TEST_F(Reference, TheTextAndStateFollowTheSelection)
{
    t_object *paged = objectBox("zprefpage", 20, 20);
    t_object *plain = objectBox("zptest plain", 20, 60);
    t_object *text = objectBox("zptest words", 20, 100);
    struct Case {
        const char *name;
        const char *space;    // the patcher's class namespace
        const char *command;  // the menu's command, whose items get the text
        std::vector<t_object *> boxes;
        const char *page;     // what the box's class answers for its page
        bool editing;
        const char *text;
        t_atom_long want;
    };
    const Case cases[] = {
        {"a box with its page", "box", "reference", {paged}, "levels", false,
         "Open levels Reference", 1},
        {"a box of a class without a page method", "box", "reference", {plain}, "", false,
         "Open zptest Reference", 1},
        {"a box whose page is empty", "box", "reference", {paged}, "", false,
         "Reference for Selected Object", 1},
        {"the empty namespace", "", "reference", {paged}, "levels", false,
         "Open levels Reference", 1},
        {"another namespace, the reference command", "dsp", "reference", {paged}, "levels", false,
         "Open levels Reference", 1},
        {"another namespace, another command", "dsp", "zpreference", {paged}, "levels", false,
         "Reference", 0},
        {"two boxes", "box", "reference", {paged, plain}, "levels", false, "before", 1},
        {"nothing selected", "box", "reference", {}, "levels", false, "before", 1},
        {"nothing selected, a box's text open", "box", "reference", {}, "levels", true,
         "Reference", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        object_attr_setsym(p, gensym("classnamespace"), gensym(c.space));
        enablers_fixture::refpage() = c.page;
        if (c.editing) {
            ASSERT_TRUE(comp(text)->beginEditingText(nullptr));
        }
        select({});
        for (t_object *o : c.boxes) canvas->getSelectedBoxes().addToSelection(comp(o));
        // The text goes to the items of the command named; this menu shows "reference".
        jmenu_command_settext(gensym("reference"), "before");
        t_atom_long got;
        {
            ToolkitEvent event;
            got = reinterpret_cast<t_ptr_int>(
                object_method(view, gensym("reference_enable"), gensym(c.command)));
        }
        EXPECT_EQ(c.want, got);
        if (!std::strcmp(c.command, "reference")) {
            EXPECT_EQ(c.text, itemText());
        }
        if (canvas->getEditingBox()) canvas->finishBoxEditing();
    }
}

TEST_F(Reference, AnotherCommandGetsItsOwnText)
{
    t_object *paged = objectBox("zprefpage", 20, 20);
    enablers_fixture::refpage() = "levels";
    object_attr_setsym(p, gensym("classnamespace"), gensym("dsp"));
    menuFor("zpreference");
    select({paged});
    jmenu_command_settext(gensym("zpreference"), "before");
    EXPECT_EQ(0, enable("zpreference"));
    EXPECT_EQ("Reference", itemText());
}

TEST_F(Reference, WithoutACanvasTheLabelAndZero)
{
    t_object *paged = objectBox("zprefpage", 20, 20);
    enablers_fixture::refpage() = "levels";
    select({paged});
    PatcherComponent *kept = pv->canvas;
    pv->canvas = nullptr;  // as while the view is being freed
    const t_atom_long got = enable("reference");
    pv->canvas = kept;
    EXPECT_EQ(0, got);
    EXPECT_EQ("Reference", itemText());
}

}  // namespace patcherview_reference_test
}  // namespace
