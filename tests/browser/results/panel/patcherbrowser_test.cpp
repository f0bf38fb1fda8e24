// SPDX-License-Identifier: GPL-3.0-or-later
/* The file browser panel over the fixture file database (audio, images and snippets), with the
   browser model on a scheduler of the test's own and a recording category owner, opened over
   a real patcher view: the query as typed and the rows it brings, the two list protocols, the
   layout by the owner's details height, the switch to the grid keeping the selection, the tab
   states kept per category, the subcategory menu, "openquery", the closing rules and the
   double-click that inserts a file, and owners or results that lack what the panel asks. */
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "browser/results/panel/patcherbrowser_internal.h"
#include "browser/results/grid/photogrid_box.h"
#include "browser/results/results_box.h"
#include "browser/results/ResultsComponent.h"
#include "kernel/object/classes/method_cast.h"
#include "patcher/document/drag/jdrag.h"
#include "support/class_standin.h"
#include "support/gui/shown_patcherview.h"
#include "support/temp_folder.h"
#include "support/gui/wait_for.h"
#include "support/patcher_new.h"
#include "support/test_class.h"
#include "tests/browser/search/model_fixture.h"
#include "ui/widgets/markup/markup.h"
#include "ui/windows/frames/PatcherFrameComponent.h"
#include "ui/windows/frames/jwind_internal.h"
#include "ui/windows/keys/command_internal.h"
#include "zol_atomarray.h"
#include "zol_attr.h"
#include "zol_jpopupmenu.h"
#include "zol_patcher.h"
#include "zol_patcheraccess.h"
#include "zol_string.h"
#include "zol_sysmem.h"
#include "zol_windows.h"

namespace {
namespace patcherbrowser_test {

// The category owner: rows of _things whose file name starts with the search text, tabs from
// a list, details of the file name, and every panel-facing message it hears.
struct Owner {
    // Has to come first: the code treats a pointer to the record and a pointer to its object as
    // the same address.
    t_object ob;
    // The record comes from object_alloc, which runs no C++ constructors, so strings and vectors
    // live in the fixture and the record holds pointers to them. They must outlive the record.
    std::vector<std::string> *heard;
    std::string *sql;
    t_ownervalues *values;
    // One buffer for both the row text and the details text, so each call of owner_filter or
    // owner_makedetails overwrites what the last one returned.
    std::string *display;
    // This field and those after it up to multiselect are read by the panel as attributes, by
    // offset, so a test can change an owner by assigning to the field.
    t_atom_long rowheight, detailsheight;
    t_symbol *label, *omnistring, *kind, *results_classname;
    char multiselect;
    char nokind;           // results get no kind
    t_dictionary *meta;    // every result's metadata when set; the owner's
};

// Does nothing for an owner without a list, such as the change source of the last test, which is
// allocated without makeOwner.
void note(Owner *x, const std::string &text)
{
    if (x->heard) x->heard->push_back(text);
}

// Turns the typed text into a prefix search: "dr" is bound as "dr%" and matches six of the seven
// fixture files. Null text counts as empty and matches all of them. The strings handed out live in
// the fixture, so they stay valid after the return.
void *owner_query(Owner *x, t_symbol *text, t_dictionary *, const char **sql,
                  t_ownervalues *values) noexcept
{
    // The tests count these entries to see how many queries a given text caused.
    note(x, std::string("query ") + (text ? text->s_name : ""));
    *x->sql = "SELECT _filename, _kind FROM _things WHERE _filename LIKE ? ORDER BY _filename";
    *x->values = {std::string(text ? text->s_name : "") + "%"};
    *sql = x->sql->c_str();
    *values = *x->values;
    return nullptr;
}

// Puts "~" before the file name, so a test can tell a text that came through the owner from the
// plain name in the row. The buffer is reused for the next row, so a caller has to copy the text
// before then.
void *owner_filter(Owner *x, t_atom_long, t_atom_long, char **row, t_dictionary *,
                   const char **display, char *, t_dictionary **metadata, t_symbol **kind) noexcept
{
    *x->display = std::string("~") + (row[0] ? row[0] : "");
    *display = x->display->c_str();
    // With nokind set the output is left untouched, which gives a result that has no kind.
    if (!x->nokind) *kind = gensym(row[1] ? row[1] : "");
    // Every row is given the same dictionary, and it stays the owner's.
    // MetadataAddedToARowJoinsWhatItHad depends on each result getting a copy.
    if (x->meta) *metadata = x->meta;
    return nullptr;
}

// Three tabs, each with the same three subcategories. Index 0 is the one that adds nothing to the
// tab's label, as TheSelectedTabShowsItsSubcategory expects.
void *owner_filtertab(Owner *, t_dictionary **out) noexcept
{
    std::vector<t_dictionary *> tabs;
    for (const char *label : {"All", "Drums", "Voices"}) {
        t_dictionary *tab = categoryowner_tab(gensym(label));
        t_atom subs[3];
        atom_setsym(&subs[0], gensym("any"));
        atom_setsym(&subs[1], gensym("short"));
        atom_setsym(&subs[2], gensym("long"));
        dictionary_appendatoms(tab, gensym("subcategories"), 3, subs);
        tabs.push_back(tab);
    }
    *out = categoryowner_tabs(tabs);
    return nullptr;
}

// Records the tab and subcategory numbers in that order. The dictionary is made anew for each call
// and not kept here, so it passes to the caller.
void *owner_oucdictionary(Owner *x, t_ptr_int tab, t_ptr_int sub, t_dictionary **out) noexcept
{
    note(x, "ouc_dictionary " + std::to_string(tab) + " " + std::to_string(sub));
    *out = dictionary_new();
    dictionary_appendlong(*out, gensym("tab"), tab);
    return nullptr;
}

// Builds a text that names the file, so a test can see which row the details are for. A result
// without a file name gives "about " alone.
void *owner_makedetails(Owner *x, t_dictionary *result, const char **text, char *flag) noexcept
{
    t_symbol *name = nullptr;
    dictionary_getsym(result, gensym("filename"), &name);
    *x->display = std::string("about ") + (name ? name->s_name : "");
    *text = x->display->c_str();
    *flag = 0;
    return nullptr;
}

// The same 3 as the number of subcategories owner_filtertab gives each tab.
void *owner_submenucount(Owner *, t_ptr_int, int32_t *count) noexcept
{
    *count = 3;
    return nullptr;
}

void *owner_close(Owner *x) noexcept
{
    note(x, "close");
    return nullptr;
}

// Writes down the message name followed by its arguments as whole numbers, so "zt_reveal" with 4
// and 7 is heard as "zt_reveal 4 7".
void *owner_action(Owner *x, t_symbol *s, int32_t ac, t_atom *av) noexcept
{
    std::string said = s->s_name;
    for (int32_t i = 0; i < ac; ++i) said += " " + std::to_string(atom_getlong(av + i));
    note(x, said);
    return nullptr;
}

// The class is made on the first call and shared by all tests after that. Anything that differs
// between tests belongs in the Owner record, not in the class.
t_class *owner_class()
{
    static t_class *c = test_class_new("zt_panel_owner", sizeof(Owner), [](t_class *k) {
        class_addcodemethod(k, as_method(owner_query), "query");
        class_addcodemethod(k, as_method(owner_filter), "filter");
        class_addcodemethod(k, as_method(owner_filtertab), "filtertab");
        class_addcodemethod(k, as_method(owner_oucdictionary), "ouc_dictionary");
        class_addcodemethod(k, as_method(owner_makedetails), "makedetails");
        class_addcodemethod(k, as_method(owner_submenucount), "submenucount");
        class_addcodemethod(k, as_method(owner_close), "close");
        // The one method taking a typed argument list, because the panel's "detailsaction" passes
        // its atoms on; the others are registered as code methods with fixed C signatures.
        class_addmethod(k, as_method(owner_action), "zt_reveal", ZOL_ARG_GIMME, 0);
        const struct {
            const char *name, *type;
            size_t offset;
        } fields[] = {
            {"rowheight", "long", offsetof(Owner, rowheight)},
            {"detailsheight", "long", offsetof(Owner, detailsheight)},
            {"label", "symbol", offsetof(Owner, label)},
            {"omnistring", "symbol", offsetof(Owner, omnistring)},
            {"kind", "symbol", offsetof(Owner, kind)},
            {"results_classname", "symbol", offsetof(Owner, results_classname)},
            {"multiselect", "char", offsetof(Owner, multiselect)},
        };
        // Registers each field by its offset in Owner, so the type named in the table has to match
        // the field's real width.
        for (const auto &f : fields)
            class_addattr(k, attr_offset_new(f.name, gensym(f.type), 0, nullptr, nullptr,
                                             long(f.offset)));
    });
    return c;
}

// An owner with none of the messages: only the query and filter the model needs.
t_class *bare_owner_class()
{
    // Uses the same Owner record, but no attribute exposes its fields: the heights, label and
    // classname that makeOwner fills in are out of the panel's reach here.
    static t_class *c = test_class_new("zt_panel_bareowner", sizeof(Owner), [](t_class *k) {
        class_addcodemethod(k, as_method(owner_query), "query");
        class_addcodemethod(k, as_method(owner_filter), "filter");
    });
    return c;
}

// An owner that places the option row and the tabs itself: the rectangles the panel offers,
// with the pointers that come with them; the option row is moved 6 down, which the lists
// below it follow.
struct Placed {
    t_object *panel, *patcher, *window;
    t_rect rect;
};
// Owner methods are plain functions without access to the fixture, so the offers are gathered in
// globals. A test has to clear them before it opens a panel.
std::vector<Placed> option_offers, tab_offers;
void *owner_optionlayout(Owner *, t_object *panel, t_object *patcher, t_object *window,
                         t_rect *option) noexcept
{
    // The rectangle is copied before the move below, so the record shows what the panel offered
    // and not what the owner made of it.
    option_offers.push_back({panel, patcher, window, *option});
    option->y += 6;
    return nullptr;
}
void *owner_filtertablayout(Owner *, t_object *panel, t_object *patcher, t_object *window,
                            t_rect *tabs) noexcept
{
    tab_offers.push_back({panel, patcher, window, *tabs});
    return nullptr;
}
t_class *placing_owner_class()
{
    // Only these two attributes are exposed: the details height takes part in the height of the
    // lists, and the results classname decides whether there is a switcher above the options.
    static t_class *c = test_class_new("zt_panel_placingowner", sizeof(Owner), [](t_class *k) {
        class_addcodemethod(k, as_method(owner_query), "query");
        class_addcodemethod(k, as_method(owner_filter), "filter");
        class_addcodemethod(k, as_method(owner_optionlayout), "option_layout");
        class_addcodemethod(k, as_method(owner_filtertablayout), "filtertab_layout");
        class_addattr(k, attr_offset_new("detailsheight", gensym("long"), 0, nullptr, nullptr,
                                         long(offsetof(Owner, detailsheight))));
        class_addattr(k, attr_offset_new("results_classname", gensym("symbol"), 0, nullptr,
                                         nullptr, long(offsetof(Owner, results_classname))));
    });
    return c;
}

// The factory receives nothing but symbols, so the owner reaches it through this global. makeOwner
// sets it, so the owner made last is the one handed out.
Owner *made_owner = nullptr;  // what the model's factory hands out for the test's key
t_object *owner_make(t_symbol *, t_symbol *)
{
    return &made_owner->ob;
}

// "unibrowser" while a test stands it in: the arguments of each construction.
std::vector<std::string> unibrowser_calls;
// Joins the arguments with spaces and writes "?" for one that is not a symbol. Returning null
// means no object is made, as the test needs the arguments alone.
void *unibrowser_record(t_symbol *, int32_t ac, t_atom *av) noexcept
{
    std::string said;
    for (int32_t i = 0; i < ac; ++i)
        said += std::string(i ? " " : "") +
                (atom_gettype(av + i) == atomtype_sym ? atom_getsym(av + i)->s_name : "?");
    unibrowser_calls.push_back(said);
    return nullptr;
}

// Opens the panel over a view of an empty patcher, with the base class supplying the model, its
// database and a scheduler that moves only when a test moves it. A test that frees the panel, or
// makes it close itself, must set panel to null, or TearDown frees it again.
class Panel : public ModelOnOwnScheduler {
protected:
    void SetUp() override
    {
        // Checked before anything is built. TearDown runs after a skip too, so it tests for null
        // what may never have been made.
        if (!std::getenv("DISPLAY") ||
            juce::Desktop::getInstance().getDisplays().displays.size() == 0)
            GTEST_SKIP() << "needs a display (run under xvfb-run)";
        ModelOnOwnScheduler::SetUp();
        // A fatal failure inside the base's SetUp returns from that function only, so it has to be
        // asked about here.
        if (HasFatalFailure()) return;
        jwind_initclass();
        markup_initclass();  // the details box
        patcherbrowser_initclass();
        // Six of the seven names start with "dr". In the query's order they are drab, dress,
        // drift, drone, drums and dry, rows 0 to 5, and the tests refer to rows by these numbers.
        add({{"drums.wav", "audiofile"},  {"drone.aif", "audiofile"}, {"dress.png", "imagefile"},
             {"dry.wav", "audiofile"},    {"drift.snippet", "snippetfile"},
             {"drab.png", "imagefile"},   {"beat.wav", "audiofile"}});
        // The panel keeps its tab and search text per category, and that outlives the panel. A
        // fresh key for each test keeps one test's search from turning up in the next.
        static int serial = 0;
        key = gensym(("zt_panel_category_" + std::to_string(++serial)).c_str());
        owner = makeOwner(owner_class());
        categoryowner_addfactory(key, owner_make);
        target = patcher_new_empty();
        shown = std::make_unique<ShownPatcherView>(target);
        ASSERT_NE(nullptr, shown->view);
    }
    void TearDown() override
    {
        // The panel goes first, since it uses the view, the patcher and the owners that are freed
        // after it.
        if (panel) object_free(panel);
        shown.reset();
        if (target) object_free(target);
        for (Owner *o : owners) {
            // The metadata is freed here because neither the panel nor the model takes it over
            // from the owner.
            if (o->meta) object_free(o->meta);
            object_free(o);
        }
        ModelOnOwnScheduler::TearDown();
    }
    // All owners of a test share the same record of messages and the same buffers. The fixture
    // keeps each one and frees it in TearDown, after the panel.
    Owner *makeOwner(t_class *c)
    {
        auto *o = static_cast<Owner *>(object_alloc(c));
        o->heard = &heard;
        o->sql = &sql;
        o->values = &values;
        o->display = &display;
        o->rowheight = 20;
        o->detailsheight = 60;
        o->label = gensym("Sounds");
        o->omnistring = gensym("kind:audio");
        o->kind = gensym("audiofile");
        // An empty classname gives a panel with no switch between list and grid. Tests that need
        // the switch set "results" before opening.
        o->results_classname = gensym("");
        owners.push_back(o);
        // From here on the factory hands out this owner, even if an earlier one is still in use.
        made_owner = o;
        return o;
    }
    // Without arguments this uses the fixture's owner and view and no change source. Anything an
    // owner should say at opening has to be set on it before this call.
    t_object *open(Owner *o = nullptr, t_object *changesource = nullptr, t_object *view = nullptr)
    {
        // Zeroed first, so fields not named below hold zero or null rather than leftovers.
        t_patcherbrowser_setup setup{};
        setup.changesource = changesource;
        setup.view = view ? view : shown->view;
        setup.category = key;
        setup.name_space = gensym("box");
        setup.owner = &(o ? o : owner)->ob;
        setup.model = model;
        setup.rect[0] = 200;
        setup.rect[1] = 150;
        // The panel's size. The numbers in the layout tests follow from this 480 by 360.
        setup.rect[2] = 480;
        setup.rect[3] = 360;
        t_object *made = patcherbrowser_open(&setup);
        // Lets the toolkit deliver what the opening posted, so tests find the window in place.
        settle();
        return made;
    }
    // Moves the model's scheduler on until the model has told the panel new results, running
    // the queue and the toolkit's messages. The model's clock counts from the scheduler's
    // estimate, which the wall clock moves on between passes, so the steps repeat until the
    // results come (a long bound only guards against a hang).
    void pass()
    {
        t_patcherbrowser *x = record();
        // New results arrive as a new dictionary, so a changed pointer is the sign to stop. The
        // address is all that is compared; the old dictionary is not read again.
        t_dictionary *before = x ? x->results : nullptr;
        // At most 200 steps of 50, or 10000 on the scheduler's clock.
        for (int i = 0; i < 200; ++i) {
            now += 50;
            scheduler_run(own, now);
            queue_fixture::drain();
            settle();
            // Looked up again in each step, because running the messages may have ended the panel.
            // In that case there is nothing left to wait for.
            x = record();
            if (!x || x->results != before) return;
        }
        ADD_FAILURE() << "no results came";
    }
    static void settle()
    {
        // Three short rounds and not one, so a message posted while another is handled gets its
        // turn too.
        for (int i = 0; i < 3; ++i) juce::MessageManager::getInstance()->runDispatchLoopUntil(5);
    }
    // Sends the notification the panel gets from its search field, without any key presses. The
    // query goes out later, when pass() moves the scheduler on.
    void type(const char *text)
    {
        object_notify(jbox_get_object(part(PATCHERBROWSER_FIELD)), gensym("searchtext"),
                      gensym(text));
    }
    t_object *part(enum patcherbrowser_part which) { return patcherbrowser_part(panel, which); }
    t_patcherbrowser *record() { return patcherbrowser_check(panel); }
    // Starts at -1, so a message that never answered can't be taken for an empty list.
    int32_t count()
    {
        int32_t n = -1;
        object_method(panel, gensym("results_count"), &n);
        return n;
    }
    // Asks either list protocol for a row's text: the prefix makes "results_getitem" or
    // "filtertab_getitem". A null text comes back as "(null)" to keep it apart from the empty text
    // that rows out of range give.
    std::string item(t_ptr_int row, const char *prefix = "results", t_ptr_int selected = 0,
                     char *mustFreeOut = nullptr)
    {
        char *text = nullptr;
        char mustFree = 0;
        object_method(panel, gensym((std::string(prefix) + "_getitem").c_str()), row, selected,
                      &text, nullptr, nullptr, &mustFree);
        std::string got = text ? text : "(null)";
        // The panel says through mustFree whether the text was allocated for this call. It is
        // freed only after being copied into the string returned.
        if (mustFree && text) sysmem_freeptr(text);
        if (mustFreeOut) *mustFreeOut = mustFree;
        return got;
    }
    t_rect rect(t_object *box)
    {
        t_rect r{};
        object_attr_get_rect(box, gensym("patching_rect"), &r);
        return r;
    }
    // Counts whole messages and not beginnings: "query dr" doesn't count "query drum".
    size_t heardCount(const std::string &text) const
    {
        return size_t(std::count(heard.begin(), heard.end(), text));
    }

    // Made before SetUp runs, which already asks the toolkit for its displays, and kept until
    // after TearDown has taken the last component down.
    juce::ScopedJuceInitialiser_GUI toolkit;
    t_symbol *key = nullptr;
    Owner *owner = nullptr;
    std::vector<Owner *> owners;
    t_object *target = nullptr;
    std::unique_ptr<ShownPatcherView> shown;
    t_object *panel = nullptr;
    std::vector<std::string> heard;
    // The buffers that every owner of the test points at, declared here so that they are still
    // there when TearDown frees the owners.
    std::string sql, display;
    t_ownervalues values;
};

// Compares exactly, with no tolerance, as the coordinates the tests expect are whole numbers.
bool same(const t_rect &a, const t_rect &b)
{
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

TEST_F(Panel, TypedTextIsOneQueryWhoseRowsTheListShows)
{
    panel = open();
    ASSERT_NE(nullptr, panel);
    EXPECT_EQ(panel, patcherbrowser_findbyview(shown->view));
    // Waits for the results of the query sent on opening, so that the count below covers the typed
    // text alone.
    pass();
    heard.clear();
    type("dr");
    pass();
    EXPECT_EQ(1u, heardCount("query dr"));

    ASSERT_EQ(6, count());
    EXPECT_EQ("~drab.png", item(0));
    EXPECT_EQ("~dry.wav", item(5));
    EXPECT_EQ("", item(6));   // beyond the rows: the empty text
    EXPECT_EQ("", item(-1));
    // The list component must agree with the panel's own count, since it takes its rows through
    // the same protocol.
    ResultsComponent *list = results_box_component(part(PATCHERBROWSER_RESULTS));
    ASSERT_NE(nullptr, list);
    EXPECT_EQ(6, list->getModel().getNumRows());
    // This message gives the file's own name, without the "~" the owner puts into the displayed
    // text.
    const char *name = nullptr;
    object_method(panel, gensym("results_rowfilename"), t_ptr_int(1), &name);
    EXPECT_STREQ("dress.png", name);
    object_method(panel, gensym("results_rowfilename"), t_ptr_int(9), &name);
    EXPECT_STREQ("", name);
}

TEST_F(Panel, TheLayoutFollowsTheDetailsHeight)
{
    struct Case {
        t_atom_long details;
        t_rect results, tabs, detailsBox, separator;
    };
    // With 60 for details the box starts at 360 - 60 = 300, the separator sits at 299, and the
    // lists end at 31 + 259 = 290, which leaves a gap of 10. With 0 the lists run to 31 + 329 =
    // 360, and the details box and separator are moved out of sight instead of being removed.
    const Case cases[] = {
        {60, {120, 31, 360, 259}, {5, 31, 115, 259}, {5, 300, 470, 60}, {5, 299, 470, 1}},
        {0, {120, 31, 360, 329}, {5, 31, 115, 329}, {-100, -100, 10, 10}, {-100, -100, 1, 1}},
    };
    panel = open();
    ASSERT_NE(nullptr, panel);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.details);
        // The panel is already open, so the new height takes effect only through the explicit
        // layout call that follows.
        owner->detailsheight = c.details;
        patcherbrowser_layout(record(), 480, 360);
        EXPECT_TRUE(same(c.results, rect(part(PATCHERBROWSER_RESULTS))));
        EXPECT_TRUE(same(c.tabs, rect(part(PATCHERBROWSER_TABS))));
            if (part(PATCHERBROWSER_DETAILS)) {
            EXPECT_TRUE(same(c.detailsBox, rect(part(PATCHERBROWSER_DETAILS))));
        }
        // The separator's box keeps a least size of its own: its place is the panel's.
        const t_rect separator = rect(part(PATCHERBROWSER_SEPARATOR));
        EXPECT_EQ(c.separator.x, separator.x);
        EXPECT_EQ(c.separator.y, separator.y);
        // Without details the separator is out of sight and its expected width of 1 is below the
        // box's least size, so the width is compared only when details show.
        if (c.details) {
            EXPECT_EQ(c.separator.width, separator.width);
        }
        // The same for both cases: the search field doesn't depend on the details height.
        EXPECT_TRUE(same({94, 3, 383, 22}, rect(part(PATCHERBROWSER_FIELD))));
    }
}

TEST_F(Panel, TheGridGetsTheListsSelectionOnceRefreshed)
{
    // Every row a picture in a folder of the test's own, so the grid makes a tile of each.
    TempFolder pictures;
    // Every file gets PNG data whatever its ending says, and the six names are those the search
    // for "d" finds.
    for (const char *name :
         {"drab.png", "dress.png", "drift.snippet", "drone.aif", "drums.wav", "dry.wav"}) {
        juce::Image image(juce::Image::RGB, 8, 8, true);
        juce::FileOutputStream out(juce::File(pictures.path() + "/" + name));
        ASSERT_TRUE(out.openedOk());
        juce::PNGImageFormat().writeImageToStream(image, out);
    }
    owner->meta = dictionary_new();
    dictionary_appendsym(owner->meta, gensym("path"), gensym(pictures.path().c_str()));
    // Must be set before opening, since it is what gives the panel the switch between list and
    // grid.
    owner->results_classname = gensym("results");
    // Without this the two rows selected below could not both be kept.
    owner->multiselect = 1;
    panel = open();
    ASSERT_NE(nullptr, panel);
    type("d");
    pass();
    ASSERT_EQ(6, count());
    t_atom rows[2];
    atom_setlong(&rows[0], 2);
    atom_setlong(&rows[1], 5);
    // Rows 2 and 5 are drift.snippet and dry.wav. They are neither first nor next to each other,
    // so a default selection can't pass for them.
    object_attr_setvalueof(part(PATCHERBROWSER_RESULTS), gensym("selected"), 2, rows);
    // Sends the message a click on the grid button would cause. The part is asked for by its role,
    // as the boxes may change when the panel is switched.
    object_method(panel, gensym("clickscreen_mousedown"), part(PATCHERBROWSER_GRIDCLICK));
    EXPECT_EQ(gensym("photogrid"), owner->results_classname);
    EXPECT_EQ(nullptr, part(PATCHERBROWSER_TABS));  // only a list has tabs
    // The grid has no tiles yet and can't take a selection, so the panel holds the rows here until
    // the grid reports its refresh.
    ASSERT_NE(nullptr, record()->saved);
    EXPECT_NE(nullptr, photogrid_check(part(PATCHERBROWSER_RESULTS)));
    // The grid starts at the left edge, where the list had its tabs, and ends at 55 + 235 = 290,
    // as the list does with 60 for details.
    EXPECT_TRUE(same({0, 55, 480, 235}, rect(part(PATCHERBROWSER_RESULTS))));
    pass();
    // The grid tells of its refresh once its tiles are loaded, a queue pass each.
    EXPECT_TRUE(gui_wait::waitFor([this] {
        // Each wait step has to run the queue itself, or the tiles would never finish loading.
        queue_fixture::drain();
        return record()->saved == nullptr;
    }));
    int32_t ac = 0;
    t_atom *av = nullptr;
    ASSERT_EQ(0, object_attr_getvalueof(part(PATCHERBROWSER_RESULTS), gensym("selected"), &ac, &av));
    ASSERT_EQ(2, ac);
    EXPECT_EQ(2, atom_getlong(&av[0]));
    EXPECT_EQ(5, atom_getlong(&av[1]));
    // The attribute's getter allocates the atoms for the caller, so the test frees them.
    sysmem_freeptr(av);
    // And back: the owner is told to close its grid's work.
    heard.clear();
    object_method(panel, gensym("clickscreen_mousedown"), part(PATCHERBROWSER_LISTCLICK));
    EXPECT_EQ(gensym("results"), owner->results_classname);
    EXPECT_EQ(1u, heardCount("close"));
    EXPECT_NE(nullptr, part(PATCHERBROWSER_TABS));
}

TEST_F(Panel, TheSelectedTabShowsItsSubcategory)
{
    panel = open();
    ASSERT_NE(nullptr, panel);
    int32_t tabs = 0;
    object_method(panel, gensym("filtertab_count"), &tabs);
    ASSERT_EQ(3, tabs);
    struct Case {
        t_atom_long subcategory;
        t_ptr_int selected;
        std::string text;
        char mustFree;
    };
    // The subcategory is added only for the selected tab and only when its index is not 0. A
    // joined text such as "Drums long" is allocated for the call and reports 1; the plain label
    // reports 0.
    const Case cases[] = {
        {2, 1, "Drums long", 1}, {0, 1, "Drums", 0}, {2, 0, "Drums", 0}, {1, 1, "Drums short", 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        record()->subcategory = c.subcategory;
        // Starts at a value the panel doesn't use, so the flag has to be written to match.
        char mustFree = -1;
        EXPECT_EQ(c.text, item(1, "filtertab", c.selected, &mustFree));
        EXPECT_EQ(c.mustFree, mustFree);
    }
    EXPECT_EQ("", item(7, "filtertab"));
    int32_t height = 0;
    object_method(panel, gensym("filtertab_getrowheight"), &height);
    EXPECT_EQ(20, height);
}

TEST_F(Panel, ATabAndSearchAreRestoredForTheCategory)
{
    panel = open();
    ASSERT_NE(nullptr, panel);
    type("dru");
    // A subcategory chosen from the menu before its tab is selected. Selecting tab 1 uses it for
    // that tab and resets it to -1, so it can't carry over to another tab.
    record()->pending = 2;
    object_method(panel, gensym("filtertab_itemselected"), t_ptr_int(1));
    EXPECT_EQ(1u, heardCount("ouc_dictionary 1 2"));
    EXPECT_EQ(-1, record()->pending);
    object_free(panel);
    // Nulled at once, as TearDown would free it a second time if opening again failed.
    panel = nullptr;
    heard.clear();
    // The same category key as before, which is what the saved state is found by. Nothing is typed
    // this time.
    panel = open();
    ASSERT_NE(nullptr, panel);
    EXPECT_EQ(gensym("dru"), record()->searchtext);
    EXPECT_EQ(1u, heardCount("ouc_dictionary 1 2"));  // the tab, with the pending subcategory
    EXPECT_EQ(2, record()->subcategory);
    int32_t ac = 0;
    t_atom *av = nullptr;
    ASSERT_EQ(0, object_attr_getvalueof(part(PATCHERBROWSER_TABS), gensym("selected"), &ac, &av));
    ASSERT_EQ(1, ac);
    EXPECT_EQ(1, atom_getlong(av));
    sysmem_freeptr(av);
    pass();
    EXPECT_EQ(1, count());  // only drums.wav starts so
}

TEST_F(Panel, AClickOutsideClosesItUnlessTheSubcategoryMenuIsOpen)
{
    panel = open();
    ASSERT_NE(nullptr, panel);
    // The click comes from a timer, which only the menu's own loop can run: at once, before
    // anything else on a shared display can take the menu away; a menu that went first is
    // opened again, up to five times.
    struct ClickWhileOpen : juce::Timer {
        std::function<void()> click;
        bool fired = false;
        void timerCallback() override
        {
            // Stopped before the click, so the click comes once even if handling it runs more
            // messages.
            stopTimer();
            fired = true;
            click();
        }
    };
    bool stayed = false;
    t_rect at{300, 300, 100, 20};
    for (int attempt = 0; attempt < 5; ++attempt) {
        ClickWhileOpen whileOpen;
        whileOpen.click = [this, &stayed] {
            object_method(panel, gensym("clickinscreen"));
            // Noted while the menu is still open. After the menu is gone, the same question would
            // no longer test the rule.
            stayed = patcherbrowser_findbyview(shown->view) == panel;
            // Ends the menu's own loop; until then the popup call below does not return.
            jpopupmenu_closeall();
        };
        whileOpen.startTimer(1);
        // Returns only when the menu has closed, with the timer's click made in between. The
        // rectangle is where the menu is to appear.
        object_method(panel, gensym("filtertab_itemsubmenupopup"), t_ptr_int(0), &at);
        // If the menu went before the timer fired, the timer must not click later, outside the
        // menu.
        whileOpen.stopTimer();
        if (whileOpen.fired) break;
    }
    EXPECT_TRUE(stayed);
    // Back to 0 once the menu is gone, or no later click outside could close the panel.
    EXPECT_EQ(0, record()->submenushowing);
    object_method(panel, gensym("clickinscreen"));
    // The click freed the panel, so the pointer is dropped before TearDown can use it.
    panel = nullptr;
    EXPECT_EQ(nullptr, patcherbrowser_findbyview(shown->view));
}

TEST_F(Panel, OpenQueryOpensTheBrowserLaterWithTheEncodedText)
{
    // Takes the place of the "unibrowser" class for the length of this test, so the construction
    // is recorded and no browser opens.
    ClassStandIn unibrowser("nobox", "unibrowser", as_method(unibrowser_record), ZOL_ARG_GIMME);
    unibrowser_calls.clear();
    panel = open();
    ASSERT_NE(nullptr, panel);
    type("dr ums");
    object_notify(jbox_get_object(part(PATCHERBROWSER_FIELD)), gensym("openquery"), nullptr);
    EXPECT_TRUE(unibrowser_calls.empty());  // deferred
    // The construction comes from the queue, so the wait has to drain it.
    EXPECT_TRUE(gui_wait::waitFor([] {
        queue_fixture::drain();
        return !unibrowser_calls.empty();
    }));
    // The owner's omnistring "kind:audio", a space and the typed "dr ums" are joined and then
    // encoded: the colon becomes %3A and both spaces %20. The one plain space left is the
    // recorder's, between the first argument and the second, "file".
    EXPECT_EQ(std::vector<std::string>{"#browse/kind%3Aaudio%20dr%20ums file"}, unibrowser_calls);
}

TEST_F(Panel, HidingAndFreeingClearTheCommandAndLeaveTheView)
{
    panel = open();
    ASSERT_NE(nullptr, panel);
    EXPECT_EQ(1, patcherbrowser_viewcount(shown->view));
    t_object *window = part(PATCHERBROWSER_WINDOW);
    ASSERT_NE(nullptr, window);
    // Hiding the window doesn't end the panel: it stays listed for its view until it is freed.
    object_attr_setlong(window, gensym("visible"), 0);
    settle();
    EXPECT_NE(nullptr, patcherbrowser_findbyview(shown->view));
    object_free(panel);
    panel = nullptr;
    EXPECT_EQ(nullptr, patcherbrowser_findbyview(shown->view));
    EXPECT_EQ(0, patcherbrowser_viewcount(shown->view));
}

TEST_F(Panel, TheCategoryCommandIsCheckedWhileThePanelShows)
{
    // The command is named by the category key, and it has to exist before the panel opens for its
    // checked state to be readable.
    ASSERT_NE(nullptr, jcommand_make(key, 0));
    auto state = [this] {
        // Neither on nor off, so an unanswered question fails both comparisons.
        int32_t on = -1;
        jmenu_command_getstate(key, &on);
        return on;
    };
    // How the panel goes away, whether it is still listed for the view after, and whether
    // the owner was told to close what it showed.
    enum class Way { Hidden, Freed, PatcherFreed, ClickedOutside };
    const struct {
        Way way;
        bool listed;
        size_t closes;
    } cases[] = {
        {Way::Hidden, true, 0},
        {Way::Freed, false, 1},
        {Way::PatcherFreed, true, 1},
        {Way::ClickedOutside, false, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.way));
        panel = open();
        ASSERT_NE(nullptr, panel);
        EXPECT_EQ(1, state());
        // Cleared after opening, so the counts cover what this one way of leaving caused.
        heard.clear();
        switch (c.way) {
        case Way::Hidden:
            object_attr_setlong(part(PATCHERBROWSER_WINDOW), gensym("visible"), 0);
            break;
        case Way::Freed:
            object_free(panel);
            panel = nullptr;
            break;
        case Way::PatcherFreed:
            object_free(part(PATCHERBROWSER_PATCHER));
            EXPECT_EQ(nullptr, part(PATCHERBROWSER_WINDOW));
            break;
        case Way::ClickedOutside:
            object_method(panel, gensym("clickinscreen"));
            // The click closed and freed the panel, so nothing below may touch it.
            panel = nullptr;
            break;
        }
        settle();
        EXPECT_EQ(0, state());
        EXPECT_EQ(c.listed, patcherbrowser_findbyview(shown->view) != nullptr);
        EXPECT_EQ(c.closes, heardCount("close"));
        // Still to be done for the hidden panel and the one without its patcher; the other two are
        // already gone.
        if (panel) object_free(panel);
        panel = nullptr;
        EXPECT_EQ(0, state());
        // For the hidden panel the one "close" comes with this last free, so 0 becomes 1. In the
        // other cases the count must stay at 1.
        EXPECT_EQ(c.closes == 0 ? 1u : c.closes, heardCount("close"));  // never a second close
        EXPECT_EQ(0, patcherbrowser_viewcount(shown->view));
    }
}

TEST_F(Panel, TheEndOfItsViewEndsThePanel)
{
    ASSERT_NE(nullptr, jcommand_make(key, 0));
    panel = open();
    ASSERT_NE(nullptr, panel);
    // Kept as an address to look up once the view is gone; the test itself never reads through it.
    t_object *view = shown->view;
    heard.clear();
    // Frees the view while the panel is open over it, which must end the panel as well.
    shown.reset();
    panel = nullptr;
    EXPECT_EQ(nullptr, patcherbrowser_findbyview(view));
    EXPECT_EQ(0, patcherbrowser_viewcount(view));
    int32_t on = -1;
    jmenu_command_getstate(key, &on);
    EXPECT_EQ(0, on);
    EXPECT_EQ(1u, heardCount("close"));
}

TEST_F(Panel, TheClickScreenOverItsViewFollowsTheFlagUnlessShrunk)
{
    // A view of its own window has the frame that shows the screen.
    t_atom a;
    atom_setobj(&a, target);
    t_object *framed =
        static_cast<t_object *>(object_new_typed(gensym("nobox"), gensym("patcherview"), 1, &a));
    // The fixture's view is passed over here because the click screen is asked of a window frame,
    // which this view has for itself.
    ASSERT_NE(nullptr, framed);
    PatcherFrameComponent *frame = reinterpret_cast<PatcherView *>(framed)->patcherframe;
    // Freed before the assertion below, which would leave the test without reaching the free at
    // the end.
    if (!frame) object_free(framed);
    ASSERT_NE(nullptr, frame);
    panel = open(nullptr, nullptr, framed);
    ASSERT_NE(nullptr, panel);
    const struct {
        bool shrink;
        t_ptr_int flag;
        // Setting the same flag twice must change nothing, so each value comes twice in a row.
        // Once the panel is shrunk, the screen stays away even for flag 1.
        bool shown;
    } steps[] = {{false, 1, true}, {false, 1, true}, {false, 0, false}, {false, 0, false},
                 {false, 1, true}, {true, 0, false}, {true, 1, false}};
    for (const auto &step : steps) {
        if (step.shrink) object_method(panel, gensym("shrink"));
        object_method(panel, gensym("enableclickscreen"), step.flag);
        EXPECT_EQ(step.shown, frame->getClickScreen() != nullptr)
            << "flag " << step.flag << (step.shrink ? " shrunk" : "");
    }
    // Freed while its screen shows, the panel takes the screen with it.
    object_free(panel);
    // A second panel over the same view, as the first one ended with its screen already off.
    panel = open(nullptr, nullptr, framed);
    ASSERT_NE(nullptr, panel);
    object_method(panel, gensym("enableclickscreen"), t_ptr_int(1));
    EXPECT_NE(nullptr, frame->getClickScreen());
    object_free(panel);
    panel = nullptr;
    EXPECT_EQ(nullptr, frame->getClickScreen());
    // Freed after the panel, which was opened over this view, and before TearDown frees the
    // patcher it shows.
    object_free(framed);
}

TEST_F(Panel, MetadataAddedToARowJoinsWhatItHad)
{
    owner->meta = dictionary_new();
    dictionary_appendlong(owner->meta, gensym("duration"), 1200);
    panel = open();
    ASSERT_NE(nullptr, panel);
    type("dr");
    pass();
    ASSERT_EQ(6, count());
    // Gives null for a row that has no metadata, since m is then never written.
    auto metadata = [this](t_ptr_int row) -> t_dictionary * {
        t_object *m = nullptr;
        dictionary_getdictionary(patcherbrowser_result(record(), row), gensym("metadata"), &m);
        return reinterpret_cast<t_dictionary *>(m);
    };
    // One new key and one that the row already has: "rating" is added, while "duration" goes from
    // 1200 to 900.
    t_dictionary *added = dictionary_new();
    dictionary_appendlong(added, gensym("rating"), 4);
    dictionary_appendlong(added, gensym("duration"), 900);
    object_method(panel, gensym("results_addmetadata"), t_ptr_int(2), added);
    t_atom_long rating = 0, duration = 0;
    ASSERT_NE(nullptr, metadata(2));
    EXPECT_EQ(ZOL_ERR_NONE, dictionary_getlong(metadata(2), gensym("rating"), &rating));
    EXPECT_EQ(4, rating);
    dictionary_getlong(metadata(2), gensym("duration"), &duration);
    EXPECT_EQ(900, duration);
    // The other rows keep their own copies.
    EXPECT_FALSE(dictionary_hasentry(metadata(1), gensym("rating")));
    // A row beyond the results, no dictionary, or the row's own: nothing changes.
    object_method(panel, gensym("results_addmetadata"), t_ptr_int(6), added);
    object_method(panel, gensym("results_addmetadata"), t_ptr_int(-1), added);
    object_method(panel, gensym("results_addmetadata"), t_ptr_int(1), nullptr);
    // Counted before the row's own dictionary is added to itself, which must neither lose nor
    // double an entry.
    const int32_t entries = dictionary_getentrycount(metadata(1));
    object_method(panel, gensym("results_addmetadata"), t_ptr_int(1), metadata(1));
    EXPECT_EQ(entries, dictionary_getentrycount(metadata(1)));
    // The entries were copied into the row, so the dictionary passed in is still the test's to
    // free.
    object_free(added);
    // A row without metadata takes none.
    t_dictionary *told = dictionary_new();
    t_atom row;
    t_dictionary *plain = dictionary_new();
    dictionary_appendsym(plain, gensym("filename"), gensym("plain.wav"));
    atom_setobj(&row, plain);
    dictionary_appendatoms(told, gensym("results"), 1, &row);
    // Speaks to the panel as the model would when results arrive, which allows rows that no query
    // of the fixture could produce.
    object_method(panel, gensym("notify"), gensym("model"), gensym("results"), model, told);
    object_free(told);
    added = dictionary_new();
    dictionary_appendlong(added, gensym("rating"), 1);
    object_method(panel, gensym("results_addmetadata"), t_ptr_int(0), added);
    object_free(added);
    EXPECT_EQ(nullptr, metadata(0));
}

TEST_F(Panel, AnOwnerThatPlacesItsOptionsAndTabsMovesTheListsBelow)
{
    const struct {
        const char *results_classname;
        // The switcher takes up 54 - 30 = 24, and that is the only difference between the two
        // cases.
        double offered_y;  // the option row's place: below the switcher when there is one
    } cases[] = {{"", 30}, {"results", 54}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.results_classname);
        // A new owner for each case, set up before opening because the classname is read for the
        // layout.
        Owner *placing = makeOwner(placing_owner_class());
        placing->results_classname = gensym(c.results_classname);
        option_offers.clear();
        tab_offers.clear();
        panel = open(placing);
        ASSERT_NE(nullptr, panel);
        double r[4] = {};
        object_attr_getdouble_array(part(PATCHERBROWSER_WINDOW), gensym("rect"), 4, r);
        // Read from the window and not taken from setup, so the heights below follow the size the
        // panel really got.
        const double W = r[2], H = r[3];
        ASSERT_FALSE(option_offers.empty());
        ASSERT_FALSE(tab_offers.empty());
        // The layout may run more than once while opening, so the last offer is the one that
        // matches what is on screen.
        const Placed option = option_offers.back(), tabs = tab_offers.back();
        EXPECT_EQ(panel, option.panel);
        EXPECT_EQ(part(PATCHERBROWSER_PATCHER), option.patcher);
        EXPECT_EQ(part(PATCHERBROWSER_WINDOW), option.window);
        EXPECT_TRUE(same(t_rect{0, c.offered_y, 240, 28}, option.rect));
        // The lists start a row below where the owner put the options.
        const double T = c.offered_y + 6 + 29;
        // The details height of 60 and the gap of 10 come off the bottom. For a height of 360 the
        // first case gives T = 30 + 6 + 29 = 65 and L = 225, the second T = 89 and L = 201.
        const double L = H - 60 - T - 10;
        EXPECT_EQ(panel, tabs.panel);
        EXPECT_EQ(part(PATCHERBROWSER_PATCHER), tabs.patcher);
        EXPECT_TRUE(same(t_rect{5, T, 115, L}, tabs.rect));
        EXPECT_EQ(nullptr, part(PATCHERBROWSER_TABS));  // the owner's tabs stand instead
        EXPECT_TRUE(same(t_rect{120, T, W - 120, L}, rect(part(PATCHERBROWSER_RESULTS))));
        object_free(panel);
        panel = nullptr;
    }
}

TEST_F(Panel, ADoubleClickInsertsOneDraggerIntoTheTargetPatcher)
{
    panel = open();
    ASSERT_NE(nullptr, panel);
    type("drum");
    pass();
    ASSERT_EQ(1, count());
    // A locked view takes no drop; unlocked, the drop inserts one box for the file.
    object_attr_setlong(shown->view, gensym("locked"), 1);
    // The drop is refused by the view, so the patcher must stay empty.
    object_method(panel, gensym("results_itemdblclick"), t_ptr_int(0));
    EXPECT_EQ(nullptr, jpatcher_get_firstobject(target));
    object_attr_setlong(shown->view, gensym("locked"), 0);
    object_method(panel, gensym("results_itemdblclick"), t_ptr_int(0));
    t_object *inserted = jpatcher_get_firstobject(target);
    ASSERT_NE(nullptr, inserted);
    // No second box: one double-click makes one object, and the locked attempt left nothing
    // waiting.
    EXPECT_EQ(nullptr, jbox_get_nextobject(inserted));
    t_atom_long n = 0;
    t_atom *names = nullptr;
    // The shared drag record still names what was dropped last. The names are allocated for the
    // caller.
    jdrag_getitemnames(jdrag_get(), &n, &names);
    ASSERT_EQ(1, n);
    EXPECT_EQ(gensym("drums.wav"), atom_getsym(names));
    sysmem_freeptr(names);
    t_object *drag = nullptr;
    // Each request makes a dragger that belongs to the caller, so the test frees it.
    object_method(panel, gensym("results_getdrag"), t_ptr_int(0), &drag);
    ASSERT_NE(nullptr, drag);
    EXPECT_EQ(gensym("browserdragger"), object_classname(drag));
    EXPECT_EQ(gensym("audiofile"), object_attr_getsym(drag, gensym("dragrole")));
    object_free(drag);
    // The details show what the owner makes of the row chosen; no row, no details.
    t_object *details = part(PATCHERBROWSER_DETAILS);
    ASSERT_NE(nullptr, details);
    // Reads the text from the details box's object. It stays "(none)" when no string object is
    // given, which differs from the empty text expected after the selection is cleared.
    auto shown_text = [details] {
        int32_t ac = 0;
        t_atom *av = nullptr;
        std::string text = "(none)";
        object_attr_getvalueof(jbox_get_object(details), gensym("text"), &ac, &av);
        if (ac == 1 && atom_gettype(av) == atomtype_obj) {
            text = string_getptr(reinterpret_cast<t_string *>(atom_getobj(av)));
            // The getter hands over a string object of the caller's own, so it is freed apart from
            // the atoms that held it.
            object_free(atom_getobj(av));
        }
        if (av) sysmem_freeptr(av);
        return text;
    };
    object_method(panel, gensym("results_itemselected"), t_ptr_int(0));
    EXPECT_EQ("about drums.wav", shown_text());
    object_method(panel, gensym("results_displayinfo"), t_ptr_int(0));
    EXPECT_EQ("about drums.wav", shown_text());  // made anew, not prepended to the old
    // Row -1 stands for no selection and empties the text.
    object_method(panel, gensym("results_itemselected"), t_ptr_int(-1));
    EXPECT_EQ("", shown_text());
}

TEST_F(Panel, WhatAnOwnerOrAResultLacksIsDoneWithout)
{
    Owner *bare = makeOwner(bare_owner_class());
    // Must be set before the query runs, since the kind is left out while the rows are filtered.
    bare->nokind = 1;
    panel = open(bare);
    ASSERT_NE(nullptr, panel);
    type("dr");
    pass();
    // Query and filter are enough for the rows to come, whatever else the owner lacks.
    ASSERT_EQ(6, count());
    int32_t tabs = -1;
    object_method(panel, gensym("filtertab_count"), &tabs);
    EXPECT_EQ(0, tabs);
    // Rows without a kind cannot be dragged or inserted; a row without a file name has an
    // empty one.
    t_dictionary *told = dictionary_new();
    t_atom rows[2];
    // Row 0 has a file name and no kind; row 1 has a kind and no file name. Both have a display
    // name that is a number, so neither has a text to show.
    for (int i = 0; i < 2; ++i) {
        t_dictionary *row = dictionary_new();
        if (i == 0) dictionary_appendsym(row, gensym("filename"), gensym("nokind.wav"));
        else dictionary_appendsym(row, gensym("kind"), gensym("audiofile"));
        dictionary_appendlong(row, gensym("displayname"), 12);  // not a symbol
        atom_setobj(&rows[i], row);
    }
    dictionary_appendatoms(told, gensym("results"), 2, rows);
    object_method(panel, gensym("notify"), gensym("model"), gensym("results"), model, told);
    object_free(told);  // the panel holds its own reference
    ASSERT_EQ(2, count());
    EXPECT_EQ("", item(0));
    t_object *drag = nullptr;
    object_method(panel, gensym("results_getdrag"), t_ptr_int(0), &drag);
    // A row without a kind gives no dragger, and the pointer stays null.
    EXPECT_EQ(nullptr, drag);
    // Empties the shared drag record first, so names left by an earlier drag can't be counted as
    // coming from this double-click.
    jdrag_reset(jdrag_get());
    object_method(panel, gensym("results_itemdblclick"), t_ptr_int(0));
    t_atom_long n = -1;
    t_atom *names = nullptr;
    jdrag_getitemnames(jdrag_get(), &n, &names);
    EXPECT_EQ(0, n);
    object_method(panel, gensym("results_getdrag"), t_ptr_int(1), &drag);
    ASSERT_NE(nullptr, drag);
    // Any symbol but null will do here, so that the null expected below must come from the
    // dragger.
    t_symbol *name = gensym("unset");
    object_method(drag, gensym("getname"), &name);
    EXPECT_EQ(nullptr, name);  // no file name to give
    object_free(drag);
    // Nothing is compared here: the point is that selecting a row works for an owner that has no
    // "makedetails".
    object_method(panel, gensym("results_itemselected"), t_ptr_int(0));
    void *preview = nullptr;
    object_method(panel, gensym("results_previewcomponent"), t_ptr_int(0), &preview);
    EXPECT_EQ(nullptr, preview);
    // A results dictionary without "results" is no rows.
    t_dictionary *empty = dictionary_new();
    // The row count must fall from 2 to 0, so the panel takes the new dictionary and doesn't keep
    // the old rows.
    object_method(panel, gensym("notify"), gensym("model"), gensym("results"), model, empty);
    object_free(empty);  // the panel holds its own reference
    EXPECT_EQ(0, count());
    EXPECT_EQ("", item(0));
}

TEST_F(Panel, MessagesOfItsOwnersAndItsChangeSource)
{
    // Allocated directly and not through makeOwner, so it has no message list, is not handed out
    // by the factory and is the test's own to free.
    t_object *source = static_cast<t_object *>(object_alloc(owner_class()));
    panel = open(nullptr, source);
    ASSERT_NE(nullptr, panel);
    // The text that the "update" below must send again, although nothing more is typed.
    type("drum");
    pass();
    // The n-th result, or null.
    auto *first = static_cast<t_dictionary *>(
        object_method(panel, gensym("getnthresult"), t_ptr_int(0)));
    ASSERT_NE(nullptr, first);
    t_symbol *name = nullptr;
    dictionary_getsym(first, gensym("filename"), &name);
    EXPECT_EQ(gensym("drums.wav"), name);
    EXPECT_EQ(nullptr, object_method(panel, gensym("getnthresult"), t_ptr_int(1)));
    // A details action goes to the owner typed; a first atom that names nothing does nothing.
    t_atom args[3];
    // The first atom names the message and the rest become its arguments.
    atom_setsym(&args[0], gensym("zt_reveal"));
    atom_setlong(&args[1], 4);
    atom_setlong(&args[2], 7);
    heard.clear();
    object_method_typed(panel, gensym("detailsaction"), 3, args, nullptr);
    // With a number in first place there is no message to send, so the list below must still hold
    // one entry.
    atom_setlong(&args[0], 3);
    object_method_typed(panel, gensym("detailsaction"), 3, args, nullptr);
    EXPECT_EQ(std::vector<std::string>{"zt_reveal 4 7"}, heard);
    // "update" from the change source sends the query again; once it goes, it is forgotten.
    heard.clear();
    object_notify(source, gensym("update"), nullptr);
    pass();
    EXPECT_EQ(1u, heardCount("query drum"));
    // Freed while the panel is open and still attached to it; the panel has to drop its pointer,
    // or closing would reach a freed object.
    object_free(source);
    EXPECT_EQ(nullptr, record()->changesource);
    // A release closes it only once it is shrunk.
    object_method(panel, gensym("mouseup"));
    EXPECT_EQ(panel, patcherbrowser_findbyview(shown->view));
    object_method(panel, gensym("shrink"));
    EXPECT_EQ(1, record()->shrunk);
    object_method(panel, gensym("mouseup"));
    // The release closed and freed the panel, so TearDown must not see it.
    panel = nullptr;
    EXPECT_EQ(nullptr, patcherbrowser_findbyview(shown->view));
}

}  // namespace patcherbrowser_test
}  // namespace
