// SPDX-License-Identifier: GPL-3.0-or-later
/* The console's search rows: none shows everything; a new row is Class "Any"; a kind change
   resets the value; rows filter by their values; row i lies at y 30 i with the list below;
   the minus icon's delete waits until its handler has returned; filtering by one object
   leaves one Object row; the window's Patcher menu has no "this patcher" item. */
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "patcher/document/jpatcher_services.h"
#include "support/test_class.h"
#include "tests/ui/console/consolebox_fixture.h"
#include "ui/windows/frames/PatcherFrameComponent.h"
#include "ui/windows/frames/jwind_internal.h"
#include "zol_jbox.h"
#include "zol_string.h"

namespace {
namespace searchrow_test {

using consolebox_fixture::ConsoleBoxTest;
using consolebox_fixture::menu_answer;

t_class *other_class()
{
    static t_class *c = test_class_new("tst_searchrow_other", sizeof(t_object));
    return c;
}

class SearchRows : public ConsoleBoxTest {
protected:
    void SetUp() override
    {
        ConsoleBoxTest::SetUp();
        controller = zolwindowcontroller_new(1);
        ASSERT_NE(nullptr, controller);
        listView = zolwindowcontroller_getlistwindow(controller, 1);
        ASSERT_NE(nullptr, listView);
        juce::Component *shown = nullptr;
        object_method(listView, gensym("getcomponent"), &shown);
        ASSERT_NE(nullptr, shown);
        shown->setBounds(0, 0, 400, 300);
        zolwindowcontroller_layout(controller);
        viewer = zolwindowcontroller_viewer(controller);
        ASSERT_NE(nullptr, viewer);
        other = static_cast<t_object *>(object_alloc(other_class()));
    }
    void TearDown() override
    {
        if (other) object_free(other);
        if (listView) object_free(listView);
        if (controller) object_free(controller);
        ConsoleBoxTest::TearDown();
    }
    // Lines of two classes: zptest "alpha" and "beta", and the other class.
    void post_lines()
    {
        alpha = poster("alpha");
        beta = poster("beta");
        object_post(alpha, "a");
        object_post(beta, "b");
        object_post(other, "o");
        ASSERT_TRUE(shows(viewer, 3));
    }
    // A click on the row's kind (which 1) or value (4) catcher, answered with the id.
    std::vector<std::string> click(int32_t row, int32_t which, int32_t answer)
    {
        return consolebox_fixture::click_row(controller, listView, row, which, answer);
    }
    void release(int32_t row, int32_t which)
    {
        t_object *catcher = zolwindowcontroller_rowbox(controller, row, which);
        auto *listener = static_cast<t_object *>(object_attr_getobj(catcher, gensym("listener")));
        auto fn = reinterpret_cast<t_clickscreen_fn>(zgetfn(listener, gensym("clickscreen_mouseup")));
        if (fn) fn(listener, catcher, listView, 5.0, 5.0, 0);
    }
    int32_t kind(int32_t row, t_atom *value = nullptr)
    {
        t_atom ignored;
        return zolwindowcontroller_rowkind(controller, row, value ? value : &ignored);
    }
    void command(const char *name) { consolebox_fixture::run_command(controller, name); }
    // The menu's index of text (its id is one more), or 0.
    static int32_t id_of(const std::vector<std::string> &offered, const std::string &text)
    {
        for (size_t i = 0; i < offered.size(); ++i)
            if (offered[i] == text) return int32_t(i + 1);
        return 0;
    }

    t_object *controller = nullptr;
    t_object *listView = nullptr;
    t_object *viewer = nullptr;
    t_object *other = nullptr;
    t_object *alpha = nullptr;
    t_object *beta = nullptr;
};

TEST_F(SearchRows, ANewRowIsClassAnyAndShowsEverything)
{
    ASSERT_NO_FATAL_FAILURE(post_lines());
    EXPECT_EQ(0, zolwindowcontroller_rowcount(controller));
    command("addsearchrow");
    ASSERT_EQ(1, zolwindowcontroller_rowcount(controller));
    t_atom value;
    EXPECT_EQ(1, kind(0, &value));
    EXPECT_EQ(-1, atom_getlong(&value));
    EXPECT_EQ(3u, texts(viewer).size());
}

TEST_F(SearchRows, ClassRowsPutTheirNamesInTheFilterAndAKindChangeResetsTheValue)
{
    ASSERT_NO_FATAL_FAILURE(post_lines());
    command("addsearchrow");
    command("addsearchrow");
    // The value menu lists "Any" and the posting classes.
    const std::vector<std::string> offered = click(0, 4, 0);
    ASSERT_FALSE(offered.empty());
    EXPECT_EQ("Any", offered[0]);
    const int32_t zptest = id_of(offered, "zptest"), others = id_of(offered, "tst_searchrow_other");
    ASSERT_NE(0, zptest);
    ASSERT_NE(0, others);
    click(0, 4, zptest);
    EXPECT_EQ((std::vector<std::string>{"a", "b"}), texts(viewer));
    click(1, 4, others);
    ZolWindowEventViewerModel *model = zolviewerbox_rowmodel(viewer);
    EXPECT_EQ((std::vector<t_symbol *>{gensym("zptest"), gensym("tst_searchrow_other")}),
              model->getClassFilters());
    EXPECT_EQ(3u, texts(viewer).size());
    // The same kind again changes nothing; another resets the value to "Any".
    click(0, 1, 1);
    t_atom value;
    EXPECT_EQ(gensym("zptest"), (kind(0, &value), atom_getsym(&value)));
    click(0, 1, 3);
    EXPECT_EQ(3, kind(0, &value));
    EXPECT_EQ(-1, atom_getlong(&value));
    EXPECT_EQ((std::vector<t_symbol *>{gensym("tst_searchrow_other")}), model->getClassFilters());
    EXPECT_EQ((std::vector<std::string>{"o"}), texts(viewer));
    // Dismissing a menu changes nothing.
    click(1, 4, 0);
    EXPECT_EQ((std::vector<std::string>{"o"}), texts(viewer));
}

TEST_F(SearchRows, RowsLieInBandsOfThirtyWithTheListBelow)
{
    for (int i = 0; i < 3; ++i) command("addsearchrow");
    for (int32_t row = 0; row < 3; ++row) {
        SCOPED_TRACE(row);
        t_rect r{};
        jbox_get_patching_rect(zolwindowcontroller_rowbox(controller, row, 1), &r);
        EXPECT_DOUBLE_EQ(30.0 * row + 4.0, r.y);
        EXPECT_DOUBLE_EQ(5.0, r.x);
        EXPECT_GE(r.width, 100.0);
    }
    t_rect list{};
    jbox_get_patching_rect(viewer, &list);
    EXPECT_DOUBLE_EQ(90.0, list.y);
    // The minus icon's delete waits for its handler to return; then the list moves up.
    release(1, 6);
    EXPECT_EQ(3, zolwindowcontroller_rowcount(controller));
    ASSERT_TRUE(settles([this] { return zolwindowcontroller_rowcount(controller) == 2; }));
    jbox_get_patching_rect(viewer, &list);
    EXPECT_DOUBLE_EQ(60.0, list.y);
    // Plus inserts below its own row.
    release(0, 8);
    EXPECT_EQ(3, zolwindowcontroller_rowcount(controller));
    // A second click before the first delete ran deletes the same row: one goes.
    release(0, 6);
    release(0, 6);
    ASSERT_TRUE(settles([this] { return zolwindowcontroller_rowcount(controller) == 2; }));
    settles([] { return true; });
    EXPECT_EQ(2, zolwindowcontroller_rowcount(controller));
    for (int32_t left = 1; left >= 0; --left) {
        release(0, 6);
        ASSERT_TRUE(settles([this, left] { return zolwindowcontroller_rowcount(controller) == left; }));
    }
    jbox_get_patching_rect(viewer, &list);
    EXPECT_DOUBLE_EQ(0.0, list.y);
}

// Inside a host whose version is above 10 the kind label is 150 wide at the least; elsewhere
// a narrow window shrinks it to 100.
TEST_F(SearchRows, TheKindLabelIsWiderInsideAHostAboveVersionTen)
{
    command("addsearchrow");
    double narrow[4] = {0.0, 0.0, 250.0, 300.0};
    object_attr_setdouble_array(listView, gensym("rect"), 4, narrow);
    object_attr_getdouble_array(listView, gensym("rect"), 4, narrow);
    ASSERT_DOUBLE_EQ(250.0, narrow[2]);
    t_symbol *version = gensym("##StageVersionString##");
    t_object *was = version->s_thing;
    const struct {
        const char *text;  // null: outside a host
        double width;
    } cases[] = {{nullptr, 100.0}, {"11.2.0", 150.0}, {"10.9", 100.0}, {"12", 150.0},
                 {"x1", 100.0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text ? c.text : "(none)");
        t_string *text = c.text ? string_new(c.text) : nullptr;
        version->s_thing = reinterpret_cast<t_object *>(text);
        zolwindowcontroller_layout(controller);
        t_rect r{};
        jbox_get_patching_rect(zolwindowcontroller_rowbox(controller, 0, 0), &r);
        EXPECT_DOUBLE_EQ(c.width, r.width);
        jbox_get_patching_rect(zolwindowcontroller_rowbox(controller, 0, 1), &r);
        EXPECT_DOUBLE_EQ(c.width, r.width);
        version->s_thing = was;
        if (text) object_free(text);
    }
    zolwindowcontroller_layout(controller);
}

// A Class row whose value is a string object filters by the string's text, and shows it.
TEST_F(SearchRows, AStringObjectAsAClassValueReadsAsItsText)
{
    ASSERT_NO_FATAL_FAILURE(post_lines());
    command("addsearchrow");
    t_string *name = string_new("zptest");
    ASSERT_NE(nullptr, name);
    t_atom value;
    atom_setobj(&value, name);
    zolwindowcontroller_setrow(controller, 0, 1, &value);
    ZolWindowEventViewerModel *model = zolviewerbox_rowmodel(viewer);
    EXPECT_EQ((std::vector<t_symbol *>{gensym("zptest")}), model->getClassFilters());
    EXPECT_EQ((std::vector<std::string>{"a", "b"}), texts(viewer));
    EXPECT_STREQ("zptest", string_getptr(name));  // still the caller's, untouched
    // Any other object names no class: no filter, every line shown.
    atom_setobj(&value, other);
    zolwindowcontroller_setrow(controller, 0, 1, &value);
    EXPECT_TRUE(model->getClassFilters().empty());
    EXPECT_EQ(3u, texts(viewer).size());
    object_free(name);  // the row holds the other object now
}

// A row's line is made before its panel: the patcher's list, newest first, has the panel
// nearer its head.
TEST_F(SearchRows, ARowsSeparatorComesBeforeItsBackground)
{
    command("addsearchrow");
    t_object *background = zolwindowcontroller_rowbox(controller, 0, 9);
    t_object *separator = zolwindowcontroller_rowbox(controller, 0, 10);
    ASSERT_NE(nullptr, background);
    ASSERT_NE(nullptr, separator);
    const std::vector<t_object *> order = patcher_fixture::boxes_of(jbox_get_patcher(background));
    auto at = [&order](t_object *box) {
        return std::find(order.begin(), order.end(), box) - order.begin();
    };
    ASSERT_LT(at(separator), ptrdiff_t(order.size()));
    EXPECT_LT(at(background), at(separator));
    EXPECT_LT(at(separator), at(zolwindowcontroller_rowbox(controller, 0, 7)));
}

TEST_F(SearchRows, FilteringByAnObjectLeavesOneObjectRow)
{
    ASSERT_NO_FATAL_FAILURE(post_lines());
    for (int i = 0; i < 2; ++i) command("addsearchrow");
    zolwindowcontroller_filterbyobject(controller, beta);
    ASSERT_EQ(1, zolwindowcontroller_rowcount(controller));
    t_atom value;
    EXPECT_EQ(3, kind(0, &value));
    EXPECT_EQ(beta, atom_getobj(&value));
    EXPECT_EQ((std::vector<std::string>{"b"}), texts(viewer));
    // The Object menu names each live posting object with its patcher.
    const std::vector<std::string> offered = click(0, 4, 1);
    EXPECT_NE(0, id_of(offered, "zptest (in )"));
    EXPECT_EQ(3u, texts(viewer).size());  // "Any" again
}

TEST_F(SearchRows, TheWindowsPatcherMenuHasNoThisPatcherItem)
{
    ASSERT_NO_FATAL_FAILURE(post_lines());
    command("addsearchrow");
    click(0, 1, 2);
    EXPECT_EQ(2, kind(0));
    for (const std::string &item : click(0, 4, 0))
        EXPECT_EQ(std::string::npos, item.find("(this patcher)")) << item;
}

// A patcher shown in a window of its own, whose drawer holds the console sidebar.
class DrawerConsole : public ConsoleBoxTest {
protected:
    void SetUp() override
    {
        ConsoleBoxTest::SetUp();
        jwind_initclass();
        root = patcher();
        ASSERT_NE(nullptr, root);
        gamma = poster_in(root, "gamma");
        rootView = jpatcher_newview(root, nullptr);
        ASSERT_NE(nullptr, rootView);
        ASSERT_NE(nullptr, reinterpret_cast<PatcherView *>(rootView)->patcherframe);
        object_method(reinterpret_cast<PatcherView *>(rootView)->window, gensym("vis"));
    }
    void TearDown() override
    {
        for (t_object *v : views) object_free(v);
        // The drawer closes the console's view with the window.
        if (rootView) object_free(rootView);
        ConsoleBoxTest::TearDown();
    }
    t_object *poster_in(t_object *p, const std::string &name)
    {
        t_object *b = patcher_fixture::make_box(p, "zptest " + name);
        return b ? jbox_get_object(b) : nullptr;
    }
    t_object *sidebar_controller(t_object *sidebar)
    {
        auto *owner = sidebar ? static_cast<t_object *>(object_attr_getobj(sidebar, gensym("owner")))
                              : nullptr;
        return zolwindowcontroller_check(owner);
    }
    t_object *root = nullptr, *rootView = nullptr, *gamma = nullptr;
    std::vector<t_object *> views;
};

// Showing an object's lines opens the console in the drawer of the window that shows its
// patcher and leaves one Object row there; asked again, the window keeps the same console.
TEST_F(DrawerConsole, ShowingAnObjectOpensTheWindowsSidebarFilteredByIt)
{
    t_object *alpha = poster("alpha");
    object_post(alpha, "elsewhere");
    object_post(gamma, "from gamma");
    zolwindowcontroller_showobject(gamma);
    auto *sidebar = static_cast<t_object *>(object_method(rootView, gensym("keepopenzolsidebar")));
    t_object *c = sidebar_controller(sidebar);
    ASSERT_NE(nullptr, c);
    EXPECT_TRUE(reinterpret_cast<PatcherView *>(rootView)->patcherframe->isDrawerOpen());
    EXPECT_EQ(rootView, object_attr_getobj(c, gensym("rootpatcherview")));
    EXPECT_EQ(root, object_attr_getobj(c, gensym("rootpatcher")));
    ASSERT_EQ(1, zolwindowcontroller_rowcount(c));
    t_atom value;
    EXPECT_EQ(3, zolwindowcontroller_rowkind(c, 0, &value));
    EXPECT_EQ(gamma, atom_getobj(&value));
    t_object *viewer = zolwindowcontroller_viewer(c);
    ASSERT_TRUE(shows(viewer, 1));
    EXPECT_EQ((std::vector<std::string>{"from gamma"}), texts(viewer));
    EXPECT_EQ(sidebar, object_method(rootView, gensym("keepopenzolsidebar")));
    // A print box's "Show Output" asks the same of its own lines.
    t_object *printer = patcher_fixture::make_box(root, "print shown");
    ASSERT_NE(nullptr, printer);
    object_post(jbox_get_object(printer), "printed");
    object_method(jbox_get_object(printer), gensym("objectspecific_itemchosen"),
                  reinterpret_cast<void *>(t_ptr_int(1)));
    EXPECT_EQ(jbox_get_object(printer), (zolwindowcontroller_rowkind(c, 0, &value),
                                         atom_getobj(&value)));
    ASSERT_TRUE(shows(viewer, 1));
    EXPECT_EQ((std::vector<std::string>{"printed"}), texts(viewer));
    // A view without a drawer answers nothing, and nothing opens.
    EXPECT_EQ(nullptr, object_method(view, gensym("keepopenzolsidebar")));
}

// The pixels of r in the shot whose brightness differs from its corner's.
int marked(const juce::Image &shot, const juce::Rectangle<int> &r)
{
    const float ground = shot.getPixelAt(r.getX(), r.getY()).getBrightness();
    int count = 0;
    for (int y = r.getY(); y < r.getBottom(); ++y)
        for (int x = r.getX(); x < r.getRight(); ++x)
            count += std::abs(shot.getPixelAt(x, y).getBrightness() - ground) > 0.2f;
    return count;
}

// A row as the sidebar draws it: the minus and plus pictures show, their white gone clear,
// and both labels end in a small downward triangle, wider at its top than at its point (the
// font's empty box for a missing character is as wide at both). With ZOL_SEARCHROW_SHOT naming
// a PNG file the sidebar is written there.
TEST_F(DrawerConsole, TheRowsArrowsAndPicturesShow)
{
    auto *sidebar = static_cast<t_object *>(object_method(rootView, gensym("keepopenzolsidebar")));
    t_object *c = sidebar_controller(sidebar);
    ASSERT_NE(nullptr, c);
    consolebox_fixture::run_command(c, "addsearchrow");
    PatcherComponent *canvas = reinterpret_cast<PatcherView *>(sidebar)->canvas;
    ASSERT_NE(nullptr, canvas);
    settles([] { return true; });
    const juce::Image shot = canvas->createComponentSnapshot(canvas->getLocalBounds(), true, 1.0f);
    if (const char *file = std::getenv("ZOL_SEARCHROW_SHOT")) {
        juce::File out(file);
        out.deleteFile();
        juce::FileOutputStream stream(out);
        juce::PNGImageFormat().writeImageToStream(shot, stream);
    }
    auto rect_of = [c](int32_t which) {
        t_rect r{};
        jbox_get_patching_rect(zolwindowcontroller_rowbox(c, 0, which), &r);
        return juce::Rectangle<int>(int(r.x), int(r.y), int(r.width), int(r.height));
    };
    // The line under the row shows over its panel, across the row's width.
    const juce::Rectangle<int> line = rect_of(10);
    ASSERT_EQ(29, line.getY());
    for (int x : {2, line.getWidth() / 2, line.getWidth() - 3}) {
        SCOPED_TRACE(x);
        EXPECT_GT(shot.getPixelAt(x, 29).getBrightness(),
                  shot.getPixelAt(x, 27).getBrightness() + 0.15f);
    }
    for (int32_t icon : {5, 7}) {
        SCOPED_TRACE(icon);
        const juce::Rectangle<int> r = rect_of(icon);
        ASSERT_LE(r.getRight(), shot.getWidth());
        EXPECT_GT(marked(shot, r), 12);
        // No white square behind the picture.
        EXPECT_LT(shot.getPixelAt(r.getX(), r.getY()).getBrightness(), 0.8f);
    }
    for (int32_t label : {0, 3}) {
        SCOPED_TRACE(label);
        const juce::Rectangle<int> r = rect_of(label);
        const float ground = shot.getPixelAt(r.getX(), r.getY()).getBrightness();
        auto on = [&](int x, int y) {
            return std::abs(shot.getPixelAt(x, y).getBrightness() - ground) > 0.3f;
        };
        auto column_marked = [&](int x) {
            for (int y = r.getY(); y < r.getBottom(); ++y)
                if (on(x, y)) return true;
            return false;
        };
        // The arrow: the last group of marked columns, apart from the text before it.
        int right = r.getRight() - 1;
        while (right > r.getX() && !column_marked(right)) --right;
        int left = right;
        while (left > r.getX() && column_marked(left - 1)) --left;
        ASSERT_GT(right, r.getX());
        EXPECT_LT(right - left, 12);
        std::vector<int> widths;
        for (int y = r.getY(); y < r.getBottom(); ++y) {
            int n = 0;
            for (int x = left; x <= right; ++x) n += on(x, y);
            if (n > 0) widths.push_back(n);
        }
        ASSERT_GE(widths.size(), 3u);
        EXPECT_GT(widths.front(), widths.back() + 1) << ::testing::PrintToString(widths);
    }
}

// "This patcher" follows the window's tabs: a row chosen so and the command's single patcher
// take the new tab's patcher and the list filters again.
TEST_F(DrawerConsole, ThisPatcherFollowsTheWindowsTabs)
{
    auto *sidebar = static_cast<t_object *>(object_method(rootView, gensym("keepopenzolsidebar")));
    t_object *c = sidebar_controller(sidebar);
    ASSERT_NE(nullptr, c);
    t_object *other = patcher();
    t_object *delta = poster_in(other, "delta");
    object_post(gamma, "from gamma");
    object_post(delta, "from delta");
    t_object *viewer = zolwindowcontroller_viewer(c);
    ASSERT_TRUE(shows(viewer, 2));
    consolebox_fixture::run_command(c, "addsearchrow");
    consolebox_fixture::click_row(c, sidebar, 0, 1, 2);  // Patcher
    const std::vector<std::string> offered = consolebox_fixture::click_row(c, sidebar, 0, 4, 2);
    ASSERT_GE(offered.size(), 2u);
    EXPECT_NE(std::string::npos, offered[1].find("(this patcher)")) << offered[1];
    t_atom value;
    EXPECT_EQ(2, zolwindowcontroller_rowkind(c, 0, &value));
    EXPECT_EQ(root, atom_getobj(&value));
    EXPECT_EQ((std::vector<std::string>{"from gamma"}), texts(viewer));
    consolebox_fixture::run_command(c, "sidebarpatcherzolwindow");
    EXPECT_EQ(root, zolviewerbox_rowmodel(viewer)->getSinglePatcher());

    t_object *tab = jpatcher_newview(other, nullptr, gensym(""));
    ASSERT_NE(nullptr, tab);
    views.push_back(tab);
    object_notify(rootView, gensym("activetabviewchanged"), tab);
    EXPECT_EQ(2, zolwindowcontroller_rowkind(c, 0, &value));
    EXPECT_EQ(other, atom_getobj(&value));
    EXPECT_EQ(other, zolviewerbox_rowmodel(viewer)->getSinglePatcher());
    EXPECT_EQ((std::vector<std::string>{"from delta"}), texts(viewer));
    // A row given its patcher otherwise stays.
    zolwindowcontroller_setrow(c, 0, 2, &value);
    object_notify(rootView, gensym("activetabviewchanged"), rootView);
    EXPECT_EQ(other, (zolwindowcontroller_rowkind(c, 0, &value), atom_getobj(&value)));
}

}  // namespace searchrow_test
}  // namespace
