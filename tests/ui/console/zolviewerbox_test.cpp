// SPDX-License-Identifier: GPL-3.0-or-later
/* The console list box: a private one shows what its inlet posts and leaves the global console
   alone; its filters rebuild only on a change; its colours follow the theme and answer the row
   model by kind; its context menu offers what the line allows and does what is chosen; the
   hover highlight goes only to objects of the root view's patcher; a made box carries the
   attributes of its creation text. */
#include <juce_gui_basics/juce_gui_basics.h>

#include <string>
#include <vector>

#include "tests/ui/console/consolebox_fixture.h"
#include "support/recording_view.h"
#include "support/test_class.h"
#include "zol_dictionary.h"
#include "zol_jcolor.h"
#include "zol_jgraphics.h"
#include "zol_patcheraccess.h"

namespace {
namespace zolviewerbox_test {

using consolebox_fixture::ConsoleBoxTest;
using consolebox_fixture::menu_answer;

class ConsoleListBox : public ConsoleBoxTest {};

void send(t_object *b, const char *selector, const char *arguments)
{
    object_method_parse(b, gensym(selector), arguments, nullptr);
}

TEST_F(ConsoleListBox, APrivateBoxShowsWhatItsInletPostsAndNothingElse)
{
    t_object *b = box("@globalzolwindow 0");
    ASSERT_NE(nullptr, b);
    t_zolwindow *global = zolwindow_singleton();
    ASSERT_NE(global, zolviewerbox_console(b));
    const int32_t globalLines = zolwindow_linecount(global);
    const struct {
        const char *selector, *arguments, *shown;
    } cases[] = {{"int", "5", "5"},         {"float", "1.5", "1.5"},
                 {"list", "1 2", "1 2"},    {"foo", "1 2", "foo 1 2"},
                 {"bang", "", "bang"},      {"foo", "", "foo"}};
    size_t count = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.selector) + " " + c.arguments);
        send(b, c.selector, c.arguments);
        ASSERT_TRUE(shows(b, ++count));
        EXPECT_EQ(c.shown, texts(b).back());
        const t_zolwindow_line *line = zolviewerbox_lineat(b, int32_t(count - 1));
        EXPECT_EQ(nullptr, line->object);
        EXPECT_TRUE(!line->postname || !line->postname->s_name[0]);
        EXPECT_EQ(0, line->kind);
    }
    // The global console heard none of it; the private one goes with its box.
    settles([] { return true; });
    EXPECT_EQ(globalLines, zolwindow_linecount(global));
    EXPECT_NE(nullptr, zolviewerbox_component(b));
}

// A private box has an inlet a cord reaches: what the cord carries shows; the global
// console's box has none, so no cord can be made to it.
TEST_F(ConsoleListBox, APrivateBoxTakesACordIntoItsInletTheGlobalOneHasNoInlet)
{
    t_object *own = box("@globalzolwindow 0");
    t_object *global = box("@globalzolwindow 1");
    ASSERT_NE(nullptr, own);
    ASSERT_NE(nullptr, global);
    auto *ownbox = reinterpret_cast<t_jbox *>(own);
    EXPECT_EQ(1, jbox_countinlets(ownbox));
    EXPECT_EQ(own, jbox_getinlet(ownbox, 0));
    EXPECT_EQ(0, jbox_countinlets(reinterpret_cast<t_jbox *>(global)));
    t_object *source = patcher_fixture::make_box(home, "zptest source", 10, 240);
    boxes_made.push_back(source);
    ASSERT_NE(nullptr, source);
    auto connect = [this, source](t_object *to) {
        t_atom a[4];
        atom_setobj(&a[0], source);
        atom_setlong(&a[1], 0);
        atom_setobj(&a[2], to);
        atom_setlong(&a[3], 0);
        patcher_fixture::send_typed(home, "connect", {a[0], a[1], a[2], a[3]});
    };
    auto cords_to = [this](t_object *to) {
        int n = 0;
        for (t_object *line = jpatcher_get_firstline(home); line; line = jpatchline_get_nextline(line))
            if (jpatchline_get_box2(line) == to) ++n;
        return n;
    };
    connect(own);
    connect(global);
    EXPECT_EQ(1, cords_to(own));
    EXPECT_EQ(0, cords_to(global));
    outlet_int(patcher_fixture::object_of(source)->out[0], 7);
    ASSERT_TRUE(shows(own, 1));
    EXPECT_EQ("7", texts(own).back());
}

TEST_F(ConsoleListBox, FiltersRebuildTheRowsOnlyWhenTheyChange)
{
    t_object *b = box("@globalzolwindow 1");
    ASSERT_NE(nullptr, b);
    ZolWindowEventViewerModel *model = zolviewerbox_rowmodel(b);
    ASSERT_NE(nullptr, model);
    auto rebuilds = [model] { return model->getRebuildCount(); };
    auto word = [](t_ptr_int n) { return reinterpret_cast<void *>(n); };
    int64_t before = rebuilds();
    object_method(b, gensym("showonlyerrors"), word(1));
    object_method(b, gensym("showonlyerrors"), word(1));
    EXPECT_EQ(before + 1, rebuilds());
    EXPECT_EQ(1, model->getKindFilter());
    object_method(b, gensym("showonlyerrors"), word(0));
    EXPECT_EQ(-1, model->getKindFilter());
    before = rebuilds();
    object_method(b, gensym("textfilter"), "needle");
    object_method(b, gensym("textfilter"), "needle");
    EXPECT_EQ(before + 1, rebuilds());
    EXPECT_EQ(juce::String("needle"), model->getFilterText());
    // Class filters: appended, the empty symbol only clears; none of it rebuilds.
    before = rebuilds();
    object_method(b, gensym("classfilter"), gensym("print"), word(0));
    object_method(b, gensym("classfilter"), gensym("metro"), word(0));
    EXPECT_EQ((std::vector<t_symbol *>{gensym("print"), gensym("metro")}),
              model->getClassFilters());
    object_method(b, gensym("classfilter"), gensym(""), word(1));
    EXPECT_TRUE(model->getClassFilters().empty());
    // Patcher filters: added, the first of two removed, single set and cleared, all cleared.
    t_object *p = home, *q = view;
    object_method(b, gensym("patcherfilter"), p, word(1), word(0), word(0));
    object_method(b, gensym("patcherfilter"), q, word(1), word(0), word(0));
    object_method(b, gensym("patcherfilter"), p, word(1), word(0), word(0));
    object_method(b, gensym("patcherfilter"), p, word(0), word(0), word(0));
    EXPECT_EQ((std::vector<t_object *>{q, p}), model->getPatcherFilters());
    object_method(b, gensym("patcherfilter"), p, word(1), word(1), word(0));
    EXPECT_EQ(p, model->getSinglePatcher());
    object_method(b, gensym("patcherfilter"), p, word(0), word(1), word(0));
    EXPECT_EQ(nullptr, model->getSinglePatcher());
    object_method(b, gensym("patcherfilter"), nullptr, word(1), word(0), word(1));
    EXPECT_TRUE(model->getPatcherFilters().empty());
    EXPECT_EQ(before, rebuilds());
}

// The theme colours the box's colour attributes follow, by attribute.
const std::pair<const char *, const char *> linked_colours[] = {
    {"bgcolor", "inspector_background"},
    {"stripe2", "refbar_stripe2"},
    {"errorbg1", "zolwindow_errorbackground"},
    {"errorbg2", "zolwindow_errorbackground2"},
    {"errortext", "zolwindow_errortext"},
    {"warntext", "zolwindow_warningtext"},
    {"warnbg1", "zolwindow_warningbackground1"},
    {"warnbg2", "zolwindow_warningbackground2"},
    {"bugtext", "zolwindow_bugtext"},
    {"posttext", "zolwindow_posttext"},
    {"postobject", "zolwindow_postobject"},
    {"hilitetext", "zolwindow_postobject_hilite"},
    {"selectionbg", "zolwindow_selection_background"},
};

// Sets (defining when missing) a theme colour; the earlier value, when there was one, back at
// the end.
class ThemeColour {
public:
    ThemeColour(const char *colour, double shade) : name(gensym(colour))
    {
        had = jcolor_getcolor(name, saved, nullptr) == ZOL_ERR_NONE;
        const double rgba[4] = {shade, 1.0 - shade, 0.25, 1.0};
        if (!had) {
            t_dictionary *entry = dictionary_new();
            dictionary_appendsym(entry, gensym("id"), name);
            t_atom values[4];
            for (int i = 0; i < 4; ++i) atom_setfloat(&values[i], rgba[i]);
            dictionary_appendatoms(entry, gensym("oncolor"), 4, values);
            jcolor_fromdictionary(entry);
            object_free(entry);
        }
        jcolor_setoncolor(name, rgba);
    }
    ~ThemeColour()
    {
        if (had) jcolor_setoncolor(name, saved);
    }
    ThemeColour(const ThemeColour &) = delete;
    ThemeColour &operator=(const ThemeColour &) = delete;

private:
    t_symbol *name;
    double saved[4] = {0, 0, 0, 0};
    bool had = false;
};

TEST_F(ConsoleListBox, EveryColourFollowsItsThemeColourAndAnswersTheRowsByKind)
{
    std::vector<std::unique_ptr<ThemeColour>> held;
    for (const auto &[attribute, colour] : linked_colours)
        held.push_back(std::make_unique<ThemeColour>(colour, 0.1));
    t_object *b = box("@globalzolwindow 1");
    ASSERT_NE(nullptr, b);
    // A theme change: every attribute follows its colour.
    double shade = 0.0;
    for (const auto &[attribute, colour] : linked_colours) {
        shade += 0.05;
        const double rgba[4] = {shade, 0.5, 1.0 - shade, 1.0};
        jcolor_setoncolor(gensym(colour), rgba);
        SCOPED_TRACE(attribute);
        t_jrgba got{};
        object_attr_getjrgba(b, gensym(attribute), &got);
        EXPECT_DOUBLE_EQ(shade, got.red);
        EXPECT_DOUBLE_EQ(1.0 - shade, got.blue);
    }
    // The row model's colour questions, by kind: errors, warnings and bugs, posts.
    t_zolwindow *console = zolviewerbox_console(b);
    for (int kind : {1, 2, 3, 0}) {
        t_zolwindow_line *line = zolwindow_newline(nullptr, kind, 1, "x", 0, nullptr);
        zolwindow_addline(console, line);
        zolwindow_addline(console, zolwindow_newline(nullptr, kind, 1, "y", 0, nullptr));
    }
    zolviewerbox_rebuild(b);
    auto attr = [b](const char *name) {
        t_jrgba c{};
        object_attr_getjrgba(b, gensym(name), &c);
        return c;
    };
    auto ask = [b](const char *message, int row) {
        t_jrgba c{}, h{};
        object_method(b, gensym(message), reinterpret_cast<void *>(t_ptr_int(row)), &c, &h);
        return c;
    };
    auto same = [](t_jrgba a, t_jrgba b) {
        return a.red == b.red && a.green == b.green && a.blue == b.blue && a.alpha == b.alpha;
    };
    const struct {
        int row;
        const char *background, *text, *name;
    } rows[] = {{0, "errorbg1", "errortext", "errortext"}, {1, "errorbg2", "errortext", "errortext"},
                {2, "warnbg1", "warntext", "warntext"},    {3, "warnbg2", "warntext", "warntext"},
                {4, "warnbg1", "bugtext", "bugtext"},      {5, "warnbg2", "bugtext", "bugtext"},
                {6, "bgcolor", "posttext", "postobject"},  {7, "stripe2", "posttext", "postobject"},
                {99, "stripe2", "posttext", "postobject"}};
    for (const auto &r : rows) {
        SCOPED_TRACE(r.row);
        EXPECT_TRUE(same(attr(r.background), ask("background", r.row)));
        EXPECT_TRUE(same(attr(r.text), ask("textcolor", r.row)));
        EXPECT_TRUE(same(attr(r.name), ask("name_textcolor", r.row)));
    }
    // And the list's painted ground is the background colour.
    EventViewerComponent *c = zolviewerbox_component(b);
    ASSERT_NE(nullptr, c);
    c->eventviewer_refresh();
    const juce::Image shot = c->createComponentSnapshot(c->getLocalBounds(), true, 1.0f);
    const t_jrgba even = attr("errorbg1");
    const juce::Colour pixel = shot.getPixelAt(shot.getWidth() - 3, 2);
    EXPECT_NEAR(even.red * 255.0, pixel.getRed(), 1.5);
    EXPECT_NEAR(even.blue * 255.0, pixel.getBlue(), 1.5);
}

TEST_F(ConsoleListBox, TheContextMenuOffersWhatTheLineAllowsAndDoesWhatIsChosen)
{
    t_object *b = box("@globalzolwindow 1 @showcontextmenu 1");
    ASSERT_NE(nullptr, b);
    t_object *alpha = poster("alpha"), *beta = poster("beta");
    ASSERT_NE(nullptr, alpha);
    object_post(alpha, "one");
    object_post(beta, "two");
    object_post(alpha, "three");
    ASSERT_TRUE(shows(b, 3));
    t_zolwindow_line *first = zolviewerbox_lineat(b, 0);
    auto menu = [b](t_zolwindow_line *line, int32_t answer) {
        menu_answer() = consolebox_fixture::MenuAnswer();
        menu_answer().answer = answer;
        object_method(b, gensym("contextmenu"), line, reinterpret_cast<void *>(t_ptr_int(200)),
                      reinterpret_cast<void *>(t_ptr_int(200)));
        return menu_answer();
    };
    // Nothing selected: the object's five items; a null line offers nothing at all.
    EXPECT_EQ((std::vector<int32_t>{1, 2, 3, 4, 5}), menu(first, 0).ids);
    EXPECT_EQ((std::vector<std::string>{"Show This Object", "Select This Object",
                                        "Filter By This Object",
                                        "Copy All Output By This Object",
                                        "Delete All Output By This Object"}),
              menu(first, 0).offered);
    EXPECT_EQ(0, menu(nullptr, 0).shown);
    // With a selection, "Copy Selected Text" too; a null line offers only it.
    EventViewerComponent *c = zolviewerbox_component(b);
    ASSERT_NE(nullptr, c);
    c->getList().selectRow(1);
    EXPECT_EQ((std::vector<int32_t>{1, 2, 3, 4, 5, 10}), menu(first, 0).ids);
    EXPECT_EQ((std::vector<std::string>{"Copy Selected Text"}), menu(nullptr, 0).offered);
    menu(nullptr, 10);
    EXPECT_EQ(juce::String("zptest: two\n"), juce::SystemClipboard::getTextFromClipboard());
    // Copy all of one object's output, as "name: text" lines.
    menu(first, 4);
    EXPECT_EQ(juce::String("zptest: one\nzptest: three\n"),
              juce::SystemClipboard::getTextFromClipboard());
    // "Filter By This Object" without a controller does nothing; deleting takes its lines.
    menu(first, 3);
    EXPECT_TRUE(zolviewerbox_rowmodel(b)->getObjectFilters().empty());
    menu(first, 5);
    ASSERT_TRUE(shows(b, 1));
    EXPECT_EQ((std::vector<std::string>{"two"}), texts(b));
    // Off: no menu.
    object_attr_setlong(b, gensym("showcontextmenu"), 0);
    EXPECT_EQ(0, menu(zolviewerbox_lineat(b, 0), 0).shown);
}

// A stand-in controller: only the root view the highlight goes to and the "now" switch.
struct Controller {
    t_object ob;
    t_object *rootpatcherview;
    char now;
};

t_class *controller_class()
{
    static t_class *c = test_class_new("tst_zolviewer_controller", sizeof(Controller), [](t_class *k) {
        class_addattr(k, attr_offset_new("rootpatcherview", gensym("object"), 0, nullptr, nullptr,
                                         offsetof(Controller, rootpatcherview)));
        class_addattr(k, attr_offset_new("now", gensym("char"), 0, nullptr, nullptr,
                                         offsetof(Controller, now)));
    });
    return c;
}

TEST_F(ConsoleListBox, HoveringHighlightsOnlyObjectsOfTheRootViewsPatcher)
{
    t_object *b = box("@globalzolwindow 1");
    ASSERT_NE(nullptr, b);
    t_object *here = poster("here");
    t_object *other_patcher = keep(patcher_new_empty());
    t_object *elsewhere_box = patcher_fixture::make_box(other_patcher, "zptest there");
    t_object *elsewhere = jbox_get_object(elsewhere_box);
    RecordingView root(home);
    auto *controller = static_cast<Controller *>(object_alloc(controller_class()));
    ASSERT_NE(nullptr, controller);
    auto tinge = [b](t_object *o) { object_method(b, gensym("tinge"), o); };
    // No controller: nothing.
    tinge(here);
    EXPECT_TRUE(root.notes().empty());
    zolviewerbox_setcontroller(b, &controller->ob);
    controller->rootpatcherview = root.object();
    tinge(here);
    EXPECT_EQ(std::vector<std::string>{"1"}, root.kinds("tinge"));
    EXPECT_EQ(here, zolviewerbox_tinged(b));
    tinge(here);  // the same object: nothing new
    EXPECT_EQ(1u, root.kinds("tinge").size());
    // An object of another patcher: the last highlight fades, none is made.
    tinge(elsewhere);
    EXPECT_EQ(std::vector<std::string>{"7"}, root.kinds("fadetinge"));
    EXPECT_EQ(1u, root.kinds("tinge").size());
    EXPECT_EQ(nullptr, zolviewerbox_tinged(b));
    tinge(nullptr);
    EXPECT_EQ(1u, root.kinds("fadetinge").size());
    zolviewerbox_setcontroller(b, nullptr);
    object_free(controller);
}

TEST_F(ConsoleListBox, ShowingALinesObjectRevealsItOnlyWhileItLives)
{
    t_object *b = box("@globalzolwindow 1");
    ASSERT_NE(nullptr, b);
    // A patcher whose only view is the recording one.
    t_object *elsewhere = patcher();
    t_object *held = patcher_fixture::make_box(elsewhere, "zptest alpha");
    t_object *alpha = jbox_get_object(held);
    RecordingView shown(elsewhere);
    object_post(alpha, "look here");
    ASSERT_TRUE(shows(b, 1));
    t_zolwindow_line *line = zolviewerbox_lineat(b, 0);
    object_method(b, gensym("rowdoubleclicked"), reinterpret_cast<void *>(t_ptr_int(0)));
    EXPECT_EQ(std::vector<std::string>{"1 look here"}, shown.kinds("tinge"));
    shown.clear();
    zolwindow_selectline(line);
    ASSERT_EQ(1u, shown.selected().size());
    EXPECT_EQ(held, shown.selected()[0]);
    // Out of range, and a gone object: nothing.
    shown.clear();
    object_method(b, gensym("rowdoubleclicked"), reinterpret_cast<void *>(t_ptr_int(5)));
    object_free(held);
    zolwindow_showline(line);
    zolwindow_selectline(line);
    EXPECT_TRUE(shown.kinds("tinge").empty());
    EXPECT_TRUE(shown.kinds("vis").empty());
}

// New lines scroll the list to its end with autoscroll on, or with it off when the controller
// says "now"; with autoscroll off and no controller, or a controller not "now", the list stays.
TEST_F(ConsoleListBox, NewLinesScrollToTheEndOnlyWithAutoscrollOrTheControllersNow)
{
    t_object *b = box("@globalzolwindow 1");
    ASSERT_NE(nullptr, b);
    EventViewerComponent *c = zolviewerbox_component(b);
    ASSERT_NE(nullptr, c);
    t_object *poster_object = poster("scroll");
    size_t count = 0;
    auto add_lines = [&](int n) {
        for (int i = 0; i < n; ++i) object_post(poster_object, "line %d", int(count + size_t(i)));
        count += size_t(n);
        return shows(b, count);
    };
    auto top = [c] { return c->getList().getViewport().getViewPositionY(); };
    auto at_end = [c] {
        juce::Viewport &v = c->getList().getViewport();
        return v.getViewPositionY() > 0 &&
               v.getViewPositionY() + v.getViewHeight() >= v.getViewedComponent()->getHeight() - 1;
    };
    ASSERT_TRUE(add_lines(60));
    EXPECT_EQ(0, top());
    auto *controller = static_cast<Controller *>(object_alloc(controller_class()));
    ASSERT_NE(nullptr, controller);
    struct Case {
        const char *what;
        long autoscroll;
        bool controlled;
        char now;
        bool scrolls;
    };
    const Case cases[] = {
        {"autoscroll off, no controller", 0, false, 0, false},
        {"autoscroll on", 1, false, 0, true},
        {"controller now", 0, true, 1, true},
        {"controller not now", 0, true, 0, false},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        object_attr_setlong(b, gensym("autoscroll"), k.autoscroll);
        controller->now = k.now;
        zolviewerbox_setcontroller(b, k.controlled ? &controller->ob : nullptr);
        c->getList().getViewport().setViewPosition(0, 0);
        ASSERT_TRUE(add_lines(3));
        if (k.scrolls)
            EXPECT_TRUE(gui_wait::waitFor([&] { return at_end(); }));
        else
            EXPECT_EQ(0, top());
    }
    zolviewerbox_setcontroller(b, nullptr);
    object_free(controller);
}

// "clear" empties the rows and leaves no row selected.
TEST_F(ConsoleListBox, ClearingTheConsoleDeselectsEveryRow)
{
    t_object *b = box("@globalzolwindow 1");
    ASSERT_NE(nullptr, b);
    t_object *alpha = poster("alpha");
    object_post(alpha, "one");
    object_post(alpha, "two");
    ASSERT_TRUE(shows(b, 2));
    EventViewerComponent *c = zolviewerbox_component(b);
    ASSERT_NE(nullptr, c);
    zolviewerbox_selectall(b);
    EXPECT_EQ(2, c->getList().getNumSelectedRows());
    zolwindow_clearnow(zolwindow_singleton());
    ASSERT_TRUE(shows(b, 0));
    EXPECT_EQ(0, c->getList().getNumSelectedRows());
    EXPECT_EQ(0, zolviewerbox_selectedcount(b));
}

// Changing the box's font name or size gives the row model the new font and the list the row
// height that font needs.
TEST_F(ConsoleListBox, AFontChangeReachesTheRowsAndTheirHeight)
{
    t_object *b = box("@globalzolwindow 1 @fontsize 10.");
    ASSERT_NE(nullptr, b);
    EventViewerComponent *c = zolviewerbox_component(b);
    ASSERT_NE(nullptr, c);
    const int small = c->getList().getRowHeight();
    EXPECT_EQ(c->unitRowHeight(), small);
    object_attr_setfloat(b, gensym("fontsize"), 30.0);
    EXPECT_GT(c->getList().getRowHeight(), small);
    EXPECT_EQ(c->unitRowHeight(), c->getList().getRowHeight());
    EXPECT_EQ(int(30.0f * 1.5f), c->unitRowHeight());
    object_attr_setsym(b, gensym("fontname"), gensym("DejaVu Serif"));
    juce::Font font;
    zolviewerbox_rowmodel(b)->getFont(font);
    EXPECT_EQ(juce::String("DejaVu Serif"), font.getTypefaceName());
    EXPECT_NEAR(30.0f, font.getHeightInPoints(), 0.01f);
    EXPECT_EQ(c->unitRowHeight(), c->getList().getRowHeight());
}

// The menu's "Show This Object" and "Select This Object" reveal the line's object: the one
// highlighted with the line's text, the other its box selected in an unlocked view.
TEST_F(ConsoleListBox, TheMenusShowAndSelectItemsRevealTheLinesObject)
{
    t_object *b = box("@globalzolwindow 1 @showcontextmenu 1");
    ASSERT_NE(nullptr, b);
    t_object *elsewhere = patcher();
    t_object *held = patcher_fixture::make_box(elsewhere, "zptest alpha");
    RecordingView shown(elsewhere);
    shown.setLocked(true);
    object_post(jbox_get_object(held), "seen");
    ASSERT_TRUE(shows(b, 1));
    auto choose = [b](int32_t id) {
        menu_answer() = consolebox_fixture::MenuAnswer();
        menu_answer().answer = id;
        object_method(b, gensym("contextmenu"), zolviewerbox_lineat(b, 0),
                      reinterpret_cast<void *>(t_ptr_int(100)), reinterpret_cast<void *>(t_ptr_int(100)));
        return menu_answer().shown;
    };
    EXPECT_EQ(1, choose(1));
    EXPECT_EQ(std::vector<std::string>{"1 seen"}, shown.kinds("tinge"));
    EXPECT_TRUE(shown.selected().empty());
    shown.clear();
    EXPECT_EQ(1, choose(2));
    EXPECT_TRUE(shown.kinds("tinge").empty());
    ASSERT_EQ(1u, shown.selected().size());
    EXPECT_EQ(held, shown.selected()[0]);
    EXPECT_EQ(0, object_attr_getlong(shown.object(), gensym("locked")));
}

TEST_F(ConsoleListBox, NoDictionaryMakesNoBox)
{
    zolviewerbox_initclass();
    t_atom a;
    atom_setlong(&a, 3);
    EXPECT_EQ(nullptr, object_new_typed(gensym("box"), gensym("zolviewerbox"), 1, &a));
    EXPECT_EQ(nullptr, object_new_typed(gensym("box"), gensym("zolviewerbox"), 0, nullptr));
}

}  // namespace zolviewerbox_test
}  // namespace
