// SPDX-License-Identifier: GPL-3.0-or-later
/* "reference_enable": with one box selected the menu text names its reference page, or says
   "for Selected Object" without one; other class namespaces keep the label unless the command
   is "reference" itself; with no single box the state follows whether a box's text is open;
   without a canvas the label and 0. "reference": every selected box's object hears it, none
   while mapping, the application's browser with nothing selected. "help": each selected box
   opens its help, none while mapping or without a canvas. */
#include "enablers_fixture.h"

#include <algorithm>
#include <vector>

#include "support/console_capture.h"
#include "zol_jbox.h"

namespace {
namespace patcherview_reference_test {

using enablers_fixture::EnablersTest;
using enablers_fixture::ToolkitEvent;

std::vector<t_object *> &heard()  // who heard "reference" or "showunibrowser", in order
{
    static std::vector<t_object *> h;
    return h;
}

void *heard_message(t_object *x) noexcept
{
    heard().push_back(x);
    return nullptr;
}

// "zprefheard": hears "reference" and, bound to "zol", "showunibrowser".
t_class *heard_class()
{
    static t_class *c = [] {
        t_class *made = class_new(
            "zprefheard",
            as_method(+[](t_symbol *, int32_t, t_atom *) noexcept -> void * {
                return object_alloc(heard_class());
            }),
            nullptr, sizeof(t_object), nullptr, ZOL_ARG_GIMME, 0);
        class_addmethod(made, as_method(heard_message), "reference", ZOL_ARG_CANT, 0);
        class_addmethod(made, as_method(heard_message), "showunibrowser", ZOL_ARG_CANT, 0);
        class_register(gensym("box"), made);
        return made;
    }();
    return c;
}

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

TEST_F(Reference, TheMessageReachesEverySelectedBoxButNotWhileMapping)
{
    heard_class();
    t_object *one = objectBox("zprefheard", 20, 20);
    t_object *two = objectBox("zprefheard", 20, 60);
    objectBox("zprefheard", 20, 100);  // not selected
    auto *application =
        static_cast<t_object *>(object_new(gensym("box"), gensym("zprefheard")));
    ASSERT_NE(nullptr, application);
    t_object *kept = gensym("zol")->s_thing;
    gensym("zol")->s_thing = application;
    struct Case {
        const char *name;
        std::vector<t_object *> boxes;
        bool mapping;
        std::vector<t_object *> want;
    };
    const Case cases[] = {
        {"two boxes", {one, two}, false, {jbox_get_object(one), jbox_get_object(two)}},
        {"two boxes while mapping", {one, two}, true, {}},
        {"nothing selected", {}, false, {application}},
        {"nothing selected while mapping", {}, true, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        select({});
        for (t_object *o : c.boxes) canvas->getSelectedBoxes().addToSelection(comp(o));
        pv->ismappingenabled = c.mapping ? 1 : 0;
        pv->canvas->refreshMode();
        heard().clear();
        object_method(view, gensym("reference"));
        std::vector<t_object *> got = heard(), want = c.want;
        std::sort(got.begin(), got.end());
        std::sort(want.begin(), want.end());
        EXPECT_EQ(want, got);
    }
    pv->ismappingenabled = 0;
    pv->canvas->refreshMode();
    // Without a canvas, as while the view is freed, nobody hears it.
    select({one});
    PatcherComponent *canvasKept = pv->canvas;
    pv->canvas = nullptr;
    heard().clear();
    object_method(view, gensym("reference"));
    pv->canvas = canvasKept;
    EXPECT_TRUE(heard().empty());
    gensym("zol")->s_thing = kept;
    object_free(application);
}

TEST_F(Reference, HelpOpensTheHelpOfEachSelectedBoxButNotWhileMapping)
{
    heard_class();
    t_object *heardBox = objectBox("zprefheard", 20, 20);
    t_object *plain = objectBox("zptest plain", 20, 60);
    const std::string heardHelp = "no help file found for zprefheard";
    const std::string plainHelp = "no help file found for zptest";
    struct Case {
        const char *name;
        std::vector<t_object *> boxes;
        bool mapping;
        bool canvas;
        size_t heard, plain;  // help lookups of each box
    };
    const Case cases[] = {
        {"one box", {heardBox}, false, true, 1, 0},
        {"two boxes", {heardBox, plain}, false, true, 1, 1},
        {"nothing selected", {}, false, true, 0, 0},
        {"one box while mapping", {heardBox}, true, true, 0, 0},
        {"one box without a canvas", {heardBox}, false, false, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        select({});
        for (t_object *o : c.boxes) canvas->getSelectedBoxes().addToSelection(comp(o));
        pv->ismappingenabled = c.mapping ? 1 : 0;
        pv->canvas->refreshMode();
        PatcherComponent *kept = pv->canvas;
        if (!c.canvas) pv->canvas = nullptr;  // as while the view is being freed
        ConsoleCapture console;
        object_method_typed(view, gensym("help"), 0, nullptr, nullptr);
        pv->canvas = kept;
        EXPECT_EQ(c.heard, console.count(heardHelp)) << console.joined();
        EXPECT_EQ(c.plain, console.count(plainHelp)) << console.joined();
        EXPECT_EQ(c.heard + c.plain, console.lines().size()) << console.joined();
    }
    pv->ismappingenabled = 0;
    pv->canvas->refreshMode();
}

}  // namespace patcherview_reference_test
}  // namespace
