// SPDX-License-Identifier: GPL-3.0-or-later
/* themecolor: reporting and setting theme colours by its own name or by selector, following
   changes of its colour (or, without a name, of the active toolbar background) with a bang and
   the new value, its name given as an argument or through the "color" attribute, and its
   assistance texts. */
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "graphics/colors/colorregistry_internal.h"
#include "kernel/files/paths/specialfolders_internal.h"
#include "patcher/objects/themecolor.h"
#include "support/message_fixture.h"
#include "support/temp_folder.h"
#include "zol_attr.h"
#include "zol_jcolor.h"
#include "zol_sysmem.h"

namespace {
namespace themecolor_test {

using namespace message_fixture;
using Lines = std::vector<std::string>;

// The array starts at -1, which no colour in these tests uses, so a lookup that writes nothing
// cannot pass for a real result.
std::array<double, 4> on_of(const char *name)
{
    std::array<double, 4> got{-1, -1, -1, -1};
    jcolor_getcolor(gensym(name), got.data(), nullptr);
    return got;
}

// Besides preparing colours, this is the trigger in later tests: boxes that follow the named
// colour react to the call.
void set(const char *name, double r, double g, double b, double a)
{
    const double rgba[4] = {r, g, b, a};
    jcolor_setoncolor(gensym(name), rgba);
}

// Colours are shared state that boxes change, so they are reset and seeded before each test and
// reset again afterwards.
class Themecolor : public ObjectTableTest {
protected:
    void SetUp() override
    {
        ObjectTableTest::SetUp();
        // The class has to be registered before a test can make a themecolor box from text.
        themecolor_setup();
        fresh_colours();
    }
    void fresh_colours()
    {
        // The reset comes first, as it would otherwise wipe the two seeded colours. Their values
        // are exact binary fractions and differ from each other, so the printed lists are exact
        // and show which colour was read.
        jcolor_reset();
        set("toolbar_background_active", 0.5, 0.25, 0.75, 1);
        set("refbar_stripe2", 0.125, 0.25, 0.5, 1);
    }
    void TearDown() override
    {
        jcolor_reset();
        ObjectTableTest::TearDown();
    }
};

TEST_F(Themecolor, ReportsAndSetsColoursByNameAndSelector)
{
    // A colour name used as the message reports that colour when alone and sets it when four
    // numbers follow; bang and list do the same for the box's own colour. Setting another colour
    // gives no output, because the box follows only its own. Unknown names and a box without a
    // name stay silent.
    const Case cases[] = {
        {"themecolor toolbar_background_active", {"bang"}, {"0: list 0.5 0.25 0.75 1.0"}},
        {"themecolor toolbar_background_active", {"refbar_stripe2"},
         {"0: list 0.125 0.25 0.5 1.0"}},
        {"themecolor toolbar_background_active",
         {"tst_no_such_colour", "tst_no_such_colour 1 1 1 1"}, {}},
        {"themecolor", {"bang", "list 1 1 1 1"}, {}},
        {"themecolor tst_no_such_colour", {"bang", "list 1 1 1 1"}, {}},
        // Three numbers change nothing; four set the colour, and the box hears its own change.
        {"themecolor toolbar_background_active", {"list 0.1 0.2 0.3", "bang"},
         {"0: list 0.5 0.25 0.75 1.0"}},
        {"themecolor toolbar_background_active", {"list 0.25 0.5 1 0.5"},
         {"1: bang", "0: list 0.25 0.5 1.0 0.5"}},
        {"themecolor toolbar_background_active", {"refbar_stripe2 1 0 0 1", "refbar_stripe2"},
         {"0: list 1.0 0.0 0.0 1.0"}},
        {"themecolor @color refbar_stripe2", {"bang"}, {"0: list 0.125 0.25 0.5 1.0"}},
        {"themecolor refbar_stripe2 @color toolbar_background_active", {"bang"},
         {"0: list 0.5 0.25 0.75 1.0"}},
    };
    for (const Case &c : cases) {
        // Cases change the shared colours, so each starts from the seeds. Otherwise the red
        // written to refbar_stripe2 would still be there when the "@color refbar_stripe2" case
        // expects 0.125 0.25 0.5.
        fresh_colours();
        run({c});
    }
}

TEST_F(Themecolor, SettingChangesOnlyWithFourNumbers)
{
    t_object *x = object_from(p, "themecolor refbar_stripe2");
    ASSERT_NE(nullptr, x);
    struct Row {
        const char *input;
        std::array<double, 4> want;
    };
    // The rows build on each other: the third stores 0.1 to 0.4, and the fourth, one number short,
    // must leave exactly that in place. Five numbers are refused just like three.
    const Row rows[] = {
        {"list 0.1 0.2 0.3", {0.125, 0.25, 0.5, 1}},
        {"list 0.1 0.2 0.3 0.4 0.5", {0.125, 0.25, 0.5, 1}},
        {"list 0.1 0.2 0.3 0.4", {0.1, 0.2, 0.3, 0.4}},
        {"refbar_stripe2 0 0 1", {0.1, 0.2, 0.3, 0.4}},
        {"refbar_stripe2 0 0 1 1", {0, 0, 1, 1}},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.input);
        feed(x, {r.input});
        // The comparison is exact, so the components must be kept as doubles; 0.1 passed through a
        // float would no longer match.
        EXPECT_EQ(r.want, on_of("refbar_stripe2"));
    }
}

TEST_F(Themecolor, FollowsItsColourOrWithoutANameTheToolbarBackground)
{
    TempFolder folder;
    // The theme gives components from 0 to 255 and no alpha, so [0, 0, 255] is expected as 0.0 0.0
    // 1.0 1.0.
    folder.addFile("dark.zoltheme", R"({"colors": [
        {"id": "toolbar_background_active", "oncolor": [0, 0, 255]}], "styledefaults": {}})");
    int16_t themes = path_folderid(folder.path().c_str(), 0);
    ASSERT_NE(0, themes);
    struct Row {
        const char *what;
        std::function<void()> change;
        Lines named, unnamed, other;
    };
    // The unnamed box follows the same colour as the named one but has no colour of its own to
    // report, so it sends only the bang. The last row changes a colour that none of the three
    // boxes follows.
    const Row rows[] = {
        {"a theme redefines it", [&] { jcolor_theme_read("dark.zoltheme", themes); },
         {"1: bang", "0: list 0.0 0.0 1.0 1.0"}, {"1: bang"}, {}},
        {"it is set", [] { set("toolbar_background_active", 1, 0, 0, 1); },
         {"1: bang", "0: list 1.0 0.0 0.0 1.0"}, {"1: bang"}, {}},
        {"another colour is set", [] { set("zolwindow_posttext", 1, 0, 0, 1); }, {}, {}, {}},
    };
    t_object *named = object_from(p, "themecolor toolbar_background_active");
    t_object *unnamed = object_from(p, "themecolor");
    t_object *other = object_from(p, "themecolor refbar_stripe2");
    ASSERT_TRUE(named && unnamed && other);
    for (const Row &r : rows) {
        SCOPED_TRACE(r.what);
        // The boxes live through all the rows, but the listeners are new in each, so only the
        // output of the current change is compared.
        Listener named_heard, unnamed_heard, other_heard;
        named_heard.listen(named);
        unnamed_heard.listen(unnamed);
        other_heard.listen(other);
        r.change();
        EXPECT_EQ(r.named, named_heard.take());
        EXPECT_EQ(r.unnamed, unnamed_heard.take());
        EXPECT_EQ(r.other, other_heard.take());
    }
}

TEST_F(Themecolor, TheNameIsTheColorAttribute)
{
    struct Row {
        const char *text;
        const char *name;
    };
    // When both are given, the attribute overrides the argument. The name is kept even if no such
    // colour exists, as with foo.
    const Row rows[] = {
        {"themecolor", ""},
        {"themecolor refbar_stripe2", "refbar_stripe2"},
        {"themecolor @color foo", "foo"},
        {"themecolor refbar_stripe2 @color foo", "foo"},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.text);
        t_object *x = object_from(p, r.text);
        ASSERT_NE(nullptr, x);
        EXPECT_EQ(gensym(r.name), object_attr_getsym(x, gensym("color")));
    }
    t_object *x = object_from(p, "themecolor");
    ASSERT_NE(nullptr, x);
    int32_t count = 0;
    // Starting from null with a count of 0 leaves the allocation to the call, which is why the
    // label is freed here after use.
    t_atom *label = nullptr;
    ASSERT_EQ(ZOL_ERR_NONE, class_attr_attr_getvalueof(object_class(x), gensym("color"),
                                                        gensym("label"), &count, &label));
    ASSERT_EQ(1, count);
    EXPECT_EQ(gensym("Color Name"), atom_getsym(label));
    sysmem_freeptr(label);
    // The name is changed before the listener is attached, so only the answer to the bang is
    // heard; it shows that a box made without a name takes up the new colour.
    object_attr_setsym(x, gensym("color"), gensym("refbar_stripe2"));
    Listener heard;
    heard.listen(x);
    feed(x, {"bang"});
    EXPECT_EQ(Lines{"0: list 0.125 0.25 0.5 1.0"}, heard.take());
}

TEST_F(Themecolor, AFreedBoxHearsNothing)
{
    // The second round makes a new box for the same colour after an earlier one has already been
    // deleted.
    for (int round = 0; round < 2; ++round) {
        t_object *box = make_box(p, "themecolor toolbar_background_active");
        ASSERT_NE(nullptr, box);
        Listener heard;
        heard.listen(jbox_get_object(box));
        // The box is deleted through its patcher while its colour still exists. It must stop
        // following the colour by then, or the change below would notify a freed object.
        object_method(p, gensym("deleteobj"), box);
        set("toolbar_background_active", 0, 1, 0, 1);
        EXPECT_EQ(Lines{}, heard.take());
    }
}

TEST_F(Themecolor, AssistTexts)
{
    // The texts do not depend on a colour name, so a box without one is enough.
    t_object *x = object_from(p, "themecolor");
    ASSERT_NE(nullptr, x);
    EXPECT_EQ("list Sets Color, bang Reports Color", assist(x, ZOL_ASSIST_INLET, 0));
    EXPECT_EQ("(list) Color Value", assist(x, ZOL_ASSIST_OUTLET, 0));
    EXPECT_EQ("bang When Color Changes", assist(x, ZOL_ASSIST_OUTLET, 1));
}

}  // namespace themecolor_test
}  // namespace
