// SPDX-License-Identifier: GPL-3.0-or-later
/* The drawer controller: its tabs, the associated object that may take a tab's click, the
   panels each tab opens and the messages that show them, the reference panel's page, the
   mapping editor kept with its view, the links to the view and the active panel that a "free"
   clears, and the "close" each panel gets when the controller goes. Panels, the reference
   window and the mapping editor are recording stand-ins. */
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "kernel/object/registry/registry_internal.h"
#include "support/attr_room.h"
#include "support/console_capture.h"
#include "tests/ui/windows/frames/drawer_view.h"

#include "zol_patcher.h"

namespace {
namespace drawercontroller_test {

using drawer_view::name_of;
using drawer_view::View;

// Lines appear in call order and carry object addresses through name_of, so a test can check both
// the sequence and which object was told. SetUp empties it; tests also clear it midway so that
// later checks see only what follows.
std::vector<std::string> heard;       // what the stand-ins below were told, in order
// Holding closed panels here until TearDown keeps their addresses from being reused, so comparing
// an old panel's pointer with a new one's is meaningful.
std::vector<t_object *> made;         // freed at the end of each test
bool refusing = false;                // the reference window cannot be made

struct PanelX {
    t_object ob;
};

// Records the message and nothing else. The panel stays allocated after its "close", because the
// fixture frees it through made.
void *panel_close(PanelX *x) noexcept
{
    heard.push_back("close " + name_of(x));
    return nullptr;
}

t_class *panel_class()
{
    static t_class *c = test_class_new("drawer_standin_panel", sizeof(PanelX), [](t_class *k) {
        class_addcodemethod(k, as_method(panel_close), "close");
    });
    return c;
}

t_object *new_panel()
{
    // Every panel goes into made before it is handed out, so made.back() is the newest panel until
    // something else is pushed.
    made.push_back(static_cast<t_object *>(object_alloc(panel_class())));
    return made.back();
}

// A maker of panels: "makepatcherview" answers a new panel for 1, nothing otherwise.
void *maker_makeview(t_object *x, t_ptr_int one) noexcept
{
    // Shared by the reference window and the editor. The line holds the argument and then the
    // maker's own address, as in "makepatcherview 1 0x...", and is recorded even when the answer
    // is null.
    heard.push_back("makepatcherview " + std::to_string(one) + " " + name_of(x));
    return one == 1 ? new_panel() : nullptr;
}

std::string atom_text(const t_atom *a)
{
    // Symbols are quoted and a null object is spelled out, so an empty symbol ('') and a null
    // object (null) can't be mistaken for one another. For example, the symbol song, a null object
    // and the long 0 give "'song'", "null" and "0".
    switch (atom_gettype(a)) {
    case atomtype_sym: return "'" + std::string(atom_getsym(a)->s_name) + "'";
    case atomtype_long: return std::to_string(atom_getlong(a));
    case atomtype_obj: return atom_getobj(a) ? "obj " + name_of(atom_getobj(a)) : "null";
    default: return "?";
    }
}

void *refbarwindow_new(t_symbol *, int32_t ac, t_atom *av) noexcept;

t_class *refbarwindow_class()
{
    static t_class *c = [] {
        t_class *k = class_new("refbarwindow", as_method(refbarwindow_new), nullptr,
                               sizeof(PanelX), nullptr, ZOL_ARG_GIMME, 0);
        class_addcodemethod(k, as_method(maker_makeview), "makepatcherview");
        class_register(gensym("nobox"), k);
        return k;
    }();
    return c;
}

void *refbarwindow_new(t_symbol *, int32_t ac, t_atom *av) noexcept
{
    // Fails before anything is recorded, so a refused window leaves no "refbarwindow" line in
    // heard and nothing in made.
    if (refusing) return nullptr;
    std::string text = "refbarwindow";
    for (int32_t i = 0; i < ac; ++i) text += " " + atom_text(av + i);
    heard.push_back(text);
    // The window is pushed here and its panel later by maker_makeview, so after a successful
    // opening made ends with the window followed by the panel.
    made.push_back(static_cast<t_object *>(object_alloc(refbarwindow_class())));
    return made.back();
}

t_class *editor_class()
{
    // Instances are not put in made: the test holds them in editor until a panel's view takes them
    // over.
    static t_class *c = test_class_new("drawer_standin_editor", sizeof(PanelX), [](t_class *k) {
        class_addcodemethod(k, as_method(maker_makeview), "makepatcherview");
    });
    return c;
}

// The associated object of a patcher: its own tabs, and a click it may take.
struct AssocX {
    t_object ob;
    // Passed back through the click's out parameter: 1 takes the click, 0 lets the tab open its
    // panel as usual.
    char handles;
};

// The decision travels through *handled; the return value carries nothing. The click is recorded
// whether or not it is taken.
void *assoc_clicked(AssocX *x, t_object *view, t_symbol *tab, t_atom_long *handled) noexcept
{
    heard.push_back("drawertabclicked " + name_of(view) + " " + tab->s_name);
    *handled = x->handles;
    return nullptr;
}

// Both classes answer the click, and only the tabbed one has "drawertabs". Both statics are set up
// on the first call, whichever class is asked for.
t_class *assoc_class(bool withTabs)
{
    static t_class *plain = test_class_new("drawer_standin_assoc", sizeof(AssocX), [](t_class *k) {
        class_addcodemethod(k, as_method(assoc_clicked), "drawertabclicked");
    });
    static t_class *tabbed = test_class_new("drawer_standin_assoc_tabs", sizeof(AssocX), [](t_class *k) {
        class_addcodemethod(k, as_method(assoc_clicked), "drawertabclicked");
        t_atom tabs[2];
        atom_setsym(tabs, gensym("Mine"));
        atom_setsym(tabs + 1, gensym("Yours"));
        class_addattr_atoms(k, "drawertabs", gensym("symbol"), 0, 2, tabs);
    });
    return withTabs ? tabbed : plain;
}

// A box and the object inside it, which names its reference page.
struct InnerX {
    t_object ob;
};

// Writes into the caller's buffer, which must hold at least 512 bytes; snprintf keeps the text and
// its terminator within that. The page name shows up as 'counter' in the reference window's
// arguments.
void *inner_refpagename(InnerX *, char *page) noexcept
{
    std::snprintf(page, 512, "%s", "counter");
    return nullptr;
}

t_class *inner_class()
{
    static t_class *c = test_class_new("drawer_standin_inner", sizeof(InnerX), [](t_class *k) {
        class_addcodemethod(k, as_method(inner_refpagename), "refpagename");
    });
    return c;
}

// Second link in the chain from a selection to its page: the view's "selectedboxes" gives the box,
// "getobject" gives inside, and "refpagename" on that gives the page. The box does not own inside,
// so tests free both.
struct BoxX {
    t_object ob;
    t_object *inside;
};

void *box_getobject(BoxX *x) noexcept
{
    return x->inside;
}

t_class *box_class()
{
    static t_class *c = test_class_new("drawer_standin_box", sizeof(BoxX), [](t_class *k) {
        class_addcodemethod(k, as_method(box_getobject), "getobject");
    });
    return c;
}

// Makers the tests fill the controller's table with.
t_object *inspector_for = nullptr;
// Answers null, so an Inspector click records a "follow" line with the view it was given but puts
// no panel in the drawer.
t_object *follow(t_object *view, long check)
{
    heard.push_back("follow " + name_of(view) + " " + std::to_string(check));
    inspector_for = view;
    return nullptr;
}
// Makes a new panel on every call. Reuse must therefore come from the controller, and the number
// of "console" lines in heard tells how often it asked.
t_object *console_view()
{
    heard.push_back("console");
    return new_panel();
}
t_object *search_view()
{
    heard.push_back("search");
    return new_panel();
}
// Null stands for an editor that can't be had. Once a panel's view has taken the editor over, the
// test must set this back to null, or TearDown would free it a second time.
t_object *editor = nullptr;
t_object *mappings_editor(t_object *top)
{
    // Recorded before answering, so a request shows in heard even when there is no editor to give.
    heard.push_back("mappingseditor " + name_of(top));
    return editor;
}

class ControllerTest : public drawer_view::DrawerTest {
protected:
    void SetUp() override
    {
        drawer_view::DrawerTest::SetUp();
        // GTEST_SKIP in the base SetUp returns from that function alone, so the skip has to be
        // checked again before going on without a toolkit.
        if (IsSkipped()) return;
        heard.clear();
        refusing = false;
        // Registers the class up front so that it can be found by name when a reference panel is
        // opened.
        refbarwindow_class();
        *drawercontroller_makers() = {follow, console_view, search_view, mappings_editor};
    }
    // Views are locals of the test bodies, so their controllers are gone by now and have sent
    // "close" to panels that were still allocated. The makers are emptied before the base class
    // builds its plain View, and the panels in made go after that.
    void TearDown() override
    {
        *drawercontroller_makers() = {};
        for (t_object *p : patchers) object_free(p);
        patchers.clear();
        drawer_view::DrawerTest::TearDown();
        for (t_object *o : made) object_free(o);
        made.clear();
        if (editor) object_free(editor);
        editor = nullptr;
    }
    // Makes a real patcher and links it to the view. A null filename leaves the attribute
    // untouched. The fixture owns the patcher, which thus outlives the view using it.
    t_object *patcherFor(View &view, const char *filename)
    {
        patchers.push_back(static_cast<t_object *>(
            object_new_typed(gensym("nobox"), gensym("jpatcher"), 0, nullptr)));
        t_object *p = patchers.back();
        if (filename) object_attr_setsym(p, gensym("filename"), gensym(filename));
        view.x->patcher = p;
        return p;
    }
    std::vector<t_object *> patchers;
};

std::vector<std::string> tabs_of(t_object *controller)
{
    // A zero count with a null pointer asks the getter to allocate the atoms. The names are copied
    // into strings before that memory is given back.
    int32_t ac = 0;
    t_atom *av = nullptr;
    std::vector<std::string> out;
    if (object_attr_getvalueof(controller, gensym("tabs"), &ac, &av) == ZOL_ERR_NONE)
        for (int32_t i = 0; i < ac; ++i) out.push_back(atom_getsym(av + i)->s_name);
    sysmem_freeptr(av);
    return out;
}

TEST_F(ControllerTest, TheTabsAreTheSevenNamesUnlessTheAssociatedObjectHasItsOwn)
{
    View view;
    const std::vector<std::string> seven = {"Inspector", "Reference", "Zol", "Lessons",
                                            "Snapshots", "Mappings", "Search"};
    EXPECT_EQ(seven, tabs_of(view.controller));
    t_object *patcher = patcherFor(view, nullptr);
    // An associated object without "drawertabs" changes nothing; the seven names still hold.
    AssocX *plain = static_cast<AssocX *>(object_alloc(assoc_class(false)));
    object_method(patcher, gensym("setassoc"), plain);
    EXPECT_EQ(seven, tabs_of(view.controller));
    AssocX *tabbed = static_cast<AssocX *>(object_alloc(assoc_class(true)));
    object_method(patcher, gensym("setassoc"), tabbed);
    EXPECT_EQ((std::vector<std::string>{"Mine", "Yours"}), tabs_of(view.controller));
    // The patcher lives until TearDown, so it must let go of the associated object before that is
    // freed here.
    object_method(patcher, gensym("setassoc"), nullptr);
    object_free(plain);
    object_free(tabbed);
    object_attr_setsym(view.controller, gensym("tabs"), gensym("x"));  // read only
    EXPECT_EQ(seven, tabs_of(view.controller));
}

TEST_F(ControllerTest, EachTabOpensItsPanelOrNothingAndTheAssociatedObjectMayTakeTheClick)
{
    struct Case {
        const char *tab;
        int assoc;  // 0 none, 1 one that lets the click through, 2 one that takes it
        std::vector<std::string> heard;
        const char *activeName;  // null: unchanged
        bool shown;
    };
    const std::string prefix = "drawertabclicked ";
    // VIEW is a placeholder for an address known only at run time. With no associated object, a
    // tab that opens nothing leaves the active name alone; with one, the clicked tab becomes the
    // active name even if no panel follows, as in the Lessons rows. Mappings hears nothing in its
    // row although its maker records every request, so this click never gets as far as the maker.
    const Case cases[] = {
        {"Inspector", 0, {"follow VIEW 0"}, "Inspector", false},
        {"Zol", 0, {"console"}, "Zol", true},
        {"Lessons", 0, {}, nullptr, false},
        {"Snapshots", 0, {}, nullptr, false},
        {"Mappings", 0, {}, nullptr, false},
        {"Lessons", 1, {"drawertabclicked VIEW Lessons"}, "Lessons", false},
        {"Zol", 1, {"drawertabclicked VIEW Zol", "console"}, "Zol", true},
        {"Zol", 2, {"drawertabclicked VIEW Zol"}, "Zol", false},
        {"Snapshots", 2, {"drawertabclicked VIEW Snapshots"}, "Snapshots", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.tab) + " assoc " + std::to_string(c.assoc));
        heard.clear();
        View view;
        // A second view, so the test can tell the two apart: "follow" must get the current tab's
        // view, while "drawertabclicked" must carry the controller's own.
        View current;  // the current tab's view
        view.x->current = current.object();
        t_object *patcher = patcherFor(view, nullptr);
        AssocX *assoc = nullptr;
        if (c.assoc) {
            assoc = static_cast<AssocX *>(object_alloc(assoc_class(false)));
            assoc->handles = c.assoc == 2 ? 1 : 0;
            object_method(patcher, gensym("setassoc"), assoc);
        }
        drawercontroller_tabclicked(view.controller, gensym(c.tab));
        std::vector<std::string> want;
        // Taken by value because the placeholder is replaced in the copy. A line beginning with
        // "follow" gets the current view's address, and other lines get the owning view's.
        for (std::string line : c.heard) {
            const size_t at = line.find("VIEW");
            if (at != std::string::npos)
                line.replace(at, 4, name_of(line.rfind("follow", 0) == 0 ? current.object() : view.object()));
            want.push_back(line);
        }
        EXPECT_EQ(want, heard);
        t_symbol *name = object_attr_getsym(view.controller, gensym("activeviewname"));
        if (c.activeName) {
            EXPECT_EQ(gensym(c.activeName), name);
        } else {
            // A name that was never set may read as null or as the empty symbol; either counts as
            // unchanged.
            EXPECT_TRUE(!name || name == gensym(""));
        }
        EXPECT_EQ(c.shown, view.x->opened != nullptr);
        if (assoc) object_method(patcher, gensym("setassoc"), nullptr);
        if (assoc) object_free(assoc);
    }
}

TEST_F(ControllerTest, TheDefaultTabIsTheInspectorWhenTheDialogCommandIsEnabled)
{
    View view;
    EXPECT_EQ(gensym("Zol"), drawercontroller_defaulttab(view.controller));
    view.x->dialogEnabled = 1;
    EXPECT_EQ(gensym("Inspector"), drawercontroller_defaulttab(view.controller));
    EXPECT_EQ(gensym("Zol"), drawercontroller_defaulttab(nullptr));
    EXPECT_EQ(gensym("Zol"), drawercontroller_defaulttab(view.object()));  // not a controller
}

TEST_F(ControllerTest, TheReferencePageIsThePatchersNameOrTheSelectedObjectsPage)
{
    struct Case {
        const char *name;
        const char *filename;
        bool selection;
        const char *args;  // after "refbarwindow "
    };
    // The atoms are the name, the selected object's page, a 0 and the view. "song.zolpat" loses
    // its extension and becomes 'song', while "song.zolhelp" and "picture.png" keep theirs. With a
    // selection the name is empty and the page is filled in, even though the patcher has a
    // filename.
    const Case cases[] = {
        {"patcher file", "song.zolpat", false, "'song' null 0 obj VIEW"},
        {"help file, not stripped unforced", "song.zolhelp", false, "'song.zolhelp' null 0 obj VIEW"},
        {"other file", "picture.png", false, "'picture.png' null 0 obj VIEW"},
        {"selection", "song.zolpat", true, "'' 'counter' 0 obj VIEW"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        heard.clear();
        View view;
        patcherFor(view, c.filename);
        InnerX *inner = static_cast<InnerX *>(object_alloc(inner_class()));
        BoxX *box = static_cast<BoxX *>(object_alloc(box_class()));
        box->inside = &inner->ob;
        if (c.selection) view.x->selected = &box->ob;
        drawercontroller_openreference(view.controller);
        std::string args = c.args;
        args.replace(args.find("VIEW"), 4, name_of(view.object()));
        // Exactly two steps are expected: the window is made, then asked for its view. The second
        // is compared by prefix because the window's address follows it.
        ASSERT_EQ(2u, heard.size());
        EXPECT_EQ("refbarwindow " + args, heard[0]);
        EXPECT_EQ(0u, heard[1].rfind("makepatcherview 1 ", 0));
        ASSERT_NE(nullptr, view.x->opened);
        EXPECT_EQ(gensym("Reference"), object_attr_getsym(view.controller, gensym("activeviewname")));
        // The panel was pushed after its window, so the last entry in made is what the drawer must
        // show.
        EXPECT_EQ(made.back(), view.x->opened);
        object_free(box);
        object_free(inner);
    }
}

TEST_F(ControllerTest, TheReferenceViewIsMadeAgainOnlyForAPageName)
{
    View view;
    patcherFor(view, "song.zolpat");
    drawercontroller_openreference(view.controller);
    t_object *first = view.x->opened;
    ASSERT_NE(nullptr, first);
    // A page name: the old view closes and a new one is made.
    drawercontroller_openreference(view.controller);
    // The first panel is closed but still allocated in made, so a different address proves that a
    // new one was made.
    t_object *second = view.x->opened;
    EXPECT_NE(first, second);
    EXPECT_NE(heard.end(), std::find(heard.begin(), heard.end(), "close " + name_of(first)));
    // A selection gives no page name: the view there is shown again.
    InnerX *inner = static_cast<InnerX *>(object_alloc(inner_class()));
    BoxX *box = static_cast<BoxX *>(object_alloc(box_class()));
    box->inside = &inner->ob;
    view.x->selected = &box->ob;
    // Cleared so that an empty list at the end shows there was neither a "close" nor a new window.
    heard.clear();
    drawercontroller_openreference(view.controller);
    EXPECT_EQ(second, view.x->opened);
    EXPECT_TRUE(heard.empty());
    object_free(box);
    object_free(inner);
}

TEST_F(ControllerTest, AReferenceViewThatCannotBeMadeDeactivatesTheDrawer)
{
    View view;
    patcherFor(view, "song.zolpat");
    drawercontroller_openreference(view.controller);
    t_object *first = view.x->opened;
    refusing = true;
    // Drops the note from the first opening; otherwise the last check would find that one and
    // fail.
    view.notes.clear();
    drawercontroller_openreference(view.controller);
    // The old panel is closed even though its replacement can't be made, so the drawer must be
    // deactivated rather than go back to showing it.
    EXPECT_NE(heard.end(), std::find(heard.begin(), heard.end(), "close " + name_of(first)));
    EXPECT_TRUE(view.got("deactivatedrawerview " + name_of(view.object())));
    EXPECT_FALSE(view.got("opendrawerwithpatcherview " + name_of(first)));
}

TEST_F(ControllerTest, TheMappingsEditorIsKeptWithItsViewAndAMissingOneLeavesTheDrawer)
{
    View view;
    t_object *patcher = patcherFor(view, nullptr);
    // Gives the active name a known value, so the failed opening can be seen to leave it alone.
    object_attr_setsym(view.controller, gensym("activeviewname"), gensym("Zol"));
    drawercontroller_openmappings(view.controller);  // no editor to be had
    EXPECT_EQ(nullptr, view.x->opened);
    EXPECT_EQ(gensym("Zol"), object_attr_getsym(view.controller, gensym("activeviewname")));
    EXPECT_EQ((std::vector<std::string>{"mappingseditor " + name_of(patcher)}), heard);

    editor = static_cast<t_object *>(object_alloc(editor_class()));
    drawercontroller_openmappings(view.controller);
    ASSERT_NE(nullptr, view.x->opened);
    t_object *kept = nullptr;
    // The editor hangs on the panel's view under this symbol, which ties its lifetime to the view
    // and lets a second opening reuse what is there.
    ASSERT_EQ(ZOL_ERR_NONE, object_obex_lookup(view.x->opened, gensym("##mappingswindow##"), &kept));
    EXPECT_EQ(editor, kept);
    EXPECT_EQ(gensym("Mappings"), object_attr_getsym(view.controller, gensym("activeviewname")));
    // Made once.
    t_object *shown = view.x->opened;
    heard.clear();
    drawercontroller_openmappings(view.controller);
    EXPECT_EQ(shown, view.x->opened);
    EXPECT_TRUE(heard.empty());
    editor = nullptr;  // the panel's view keeps it and frees it with itself
}

TEST_F(ControllerTest, SearchAndConsoleAreMadeOnceAndFreeingTheControllerClosesEveryPanel)
{
    // Declared outside the block so that the addresses survive the view and can be checked after
    // the controller has gone.
    std::vector<t_object *> panels;
    {
        View view;
        patcherFor(view, "song.zolpat");
        drawercontroller_opensearch(view.controller);
        EXPECT_EQ(gensym("Search"), object_attr_getsym(view.controller, gensym("activeviewname")));
        panels.push_back(view.x->opened);
        drawercontroller_opensearch(view.controller);
        EXPECT_EQ(panels.back(), view.x->opened);
        drawercontroller_openconsole(view.controller);
        panels.push_back(view.x->opened);
        drawercontroller_openconsole(view.controller);
        EXPECT_EQ(panels.back(), view.x->opened);
        drawercontroller_openreference(view.controller);
        panels.push_back(view.x->opened);
        EXPECT_EQ(1, std::count(heard.begin(), heard.end(), "search"));
        EXPECT_EQ(1, std::count(heard.begin(), heard.end(), "console"));
        // From here on, the only lines recorded come from tearing down the view and its
        // controller.
        heard.clear();
    }  // the view frees its controller
    // Three lines in all and a matching one for each of three distinct panels means that each was
    // closed exactly once.
    ASSERT_EQ(3u, heard.size());
    for (t_object *panel : panels) {
        EXPECT_NE(heard.end(), std::find(heard.begin(), heard.end(), "close " + name_of(panel)));
    }
}

TEST_F(ControllerTest, AControllerWithoutViewOpensNothing)
{
    // Made by name with no arguments, so it has no view. The class is already registered, because
    // the fixture's SetUp builds a View, whose constructor calls drawercontroller_initclass.
    t_object *orphan = static_cast<t_object *>(
        object_new_typed(gensym("nobox"), gensym("drawercontroller"), 0, nullptr));
    ASSERT_NE(nullptr, orphan);
    drawercontroller_openreference(orphan);
    drawercontroller_openconsole(orphan);
    drawercontroller_opensearch(orphan);
    drawercontroller_openmappings(orphan);
    for (const char *tab : {"Inspector", "Reference", "Zol"})
        drawercontroller_tabclicked(orphan, gensym(tab));
    EXPECT_TRUE(heard.empty());
    // Without a view the width read is the shared default, which SetUp has put back to 400.
    EXPECT_EQ(400, object_attr_getlong(orphan, gensym("drawerwidth")));
    EXPECT_EQ(1, attr_count_in_room(orphan, "drawerwidth"));  // one atom in lent room, counted
    object_free(orphan);
}

TEST_F(ControllerTest, AFreeFromTheViewOrTheActivePanelClearsThatLink)
{
    View view;
    // Setting b after a must detach the controller from a. A "free" sent from a then changes
    // nothing, while one from b clears the link.
    t_object *a = new_panel(), *b = new_panel();
    object_attr_setobj(view.controller, gensym("activeview"), a);
    object_attr_setobj(view.controller, gensym("activeview"), b);
    EXPECT_EQ(b, object_attr_getobj(view.controller, gensym("activeview")));
    object_notify(a, gensym("free"), nullptr);  // detached: the controller no longer hears it
    EXPECT_EQ(b, object_attr_getobj(view.controller, gensym("activeview")));
    object_notify(b, gensym("free"), nullptr);
    EXPECT_EQ(nullptr, object_attr_getobj(view.controller, gensym("activeview")));

    // Only the notice is sent; the view itself stays allocated, so its opened field can still be
    // read to show that nothing reached it.
    object_notify(view.object(), gensym("free"), nullptr);
    heard.clear();
    drawercontroller_openconsole(view.controller);
    EXPECT_TRUE(heard.empty());
    EXPECT_EQ(nullptr, view.x->opened);
}

TEST_F(ControllerTest, SettingTheActiveViewMovesTheControllersAttachmentToTheNewOne)
{
    View view;
    t_object *a = new_panel(), *b = new_panel();
    // Whether the controller is among an object's clients: with registry debugging on,
    // detaching a client that is not there says so; a client found is attached again.
    auto attached = [&](t_object *panel) {
        t_symbol *ns = nullptr, *name = nullptr;
        // Supplies the namespace and name that object_detach needs. A panel that isn't registered
        // can have no clients and counts as not attached.
        if (object_findregisteredbyptr(&ns, &name, panel) != ZOL_ERR_NONE) return false;
        ConsoleCapture console;
        // The earlier debug setting is put back right after the probe, so other tests see the
        // registry as it was.
        const int32_t was = registry_getdebug();
        registry_setdebug(1);
        object_detach(ns, name, view.controller);
        registry_setdebug(was);
        if (console.joined().find("wasn't attached") != std::string::npos) return false;
        // The probe has really detached the controller, so it is attached again and the question
        // leaves the link as it found it.
        object_attach_byptr(view.controller, panel);
        return true;
    };
    object_attr_setobj(view.controller, gensym("activeview"), a);
    EXPECT_TRUE(attached(a));
    object_attr_setobj(view.controller, gensym("activeview"), b);
    EXPECT_FALSE(attached(a)) << "the old panel is left";
    EXPECT_TRUE(attached(b));
    // Setting null must detach from b as well as empty the attribute, so both are checked.
    object_attr_setobj(view.controller, gensym("activeview"), nullptr);
    EXPECT_FALSE(attached(b));
    EXPECT_EQ(nullptr, object_attr_getobj(view.controller, gensym("activeview")));
}

}  // namespace drawercontroller_test
}  // namespace
