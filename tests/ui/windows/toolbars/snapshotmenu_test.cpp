// SPDX-License-Identifier: GPL-3.0-or-later
/* The snapshot menu box: made from its saved form, it lists a snapshot object's snapshots in a
   component the view hosts, ticks the current one and ends with "New..."; choices restore or
   add, and a changed list rebuilds it while it is shown. */
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include "tests/ui/windows/toolbars/toolbarcontrol_fixture.h"

#include "support/patcher_new.h"
#include "tests/ui/windows/toolwindows/snapshot_keeper.h"
#include "ui/windows/toolbars/snapshotmenu.h"
#include "zol_dictionary.h"
#include "zol_geometry.h"
#include "zol_patcher.h"

namespace {
namespace snapshotmenu_test {

using namespace toolbarcontrol_fixture;
using snapshot_keeper::Heard;

// A view that hosts contained components in a parent component of its own.
struct Host {
    // The object header comes first, so that a Host pointer and a pointer to ob are the same
    // address: the tests pass &host->ob to the boxes as the view, and the methods below get it
    // back as a Host.
    t_object ob;
    juce::Component *parent;
    t_object *lastBox;
};

void *host_getcomponent(Host *x, juce::Component **out) noexcept
{
    if (out) *out = x->parent;
    return nullptr;
}

void *host_setcontained(Host *x, t_object *box, juce::Component *c) noexcept
{
    x->lastBox = box;
    // addChildComponent leaves the component's visibility as it is, so a visible menu is the work
    // of the box and not of this host.
    if (c) x->parent->addChildComponent(c);
    return nullptr;
}

t_class *host_class()
{
    // The static keeps the class for the whole run: the first call registers it, later tests get
    // the same one.
    static t_class *c = test_class_new("zp_sn_host", sizeof(Host), [](t_class *k) {
        class_addcodemethod(k, as_method(host_getcomponent), "getcomponent");
        class_addcodemethod(k, as_method(host_setcontained), "setcontainedcomponent");
    });
    return c;
}

class SnapshotMenuBox : public ControlTest {
protected:
    void SetUp() override
    {
        ControlTest::SetUp();
        if (IsSkipped()) return;
        host = static_cast<Host *>(object_alloc(host_class()));
        host->parent = &parent;
        host->lastBox = nullptr;
        parent.setSize(300, 300);
    }
    // Order matters: boxes go first, while the host and their components still exist; the
    // components outlive their boxes and are deleted next, then the host. After a skipped SetUp
    // host is still null and nothing is freed here.
    void TearDown() override
    {
        for (t_object *b : boxes) object_free(b);
        boxes.clear();
        parent.deleteAllChildren();  // the view owns what it hosts
        if (host) object_free(host);
        host = nullptr;
        ControlTest::TearDown();
    }
    // A box from its saved form, optionally with a "patching_rect".
    t_object *box(const char *rect = nullptr)
    {
        t_dictionary *d = dictionary_new();
        dictionary_appendsym(d, gensym("zolclass"), gensym("toolbarsnapshotmenu"));
        if (rect) {
            t_atom av[4];
            double v[4] = {};
            std::sscanf(rect, "%lf %lf %lf %lf", &v[0], &v[1], &v[2], &v[3]);
            for (int i = 0; i < 4; ++i) atom_setfloat(&av[i], v[i]);
            dictionary_appendatoms(d, gensym("patching_rect"), 4, av);
        }
        t_object *made = newobject_fromdictionary(patcher(), d);
        // The dictionary stays with this function and goes once the box has been made from it.
        object_free(d);
        if (made) boxes.push_back(made);
        return made;
    }
    // A box listing keeper's snapshots, shown in the host view.
    t_object *shown(t_object *keeper)
    {
        t_object *b = box();
        if (!b) return nullptr;
        // The object is set before the view, so the list can be filled as soon as there is a
        // component. newpatcherview makes the component; patcherview_vis then marks the box as
        // shown, which later list changes depend on.
        object_attr_setobj(b, gensym("snapshotobject"), keeper);
        object_method(b, gensym("newpatcherview"), &host->ob);
        object_method(b, gensym("patcherview_vis"), &host->ob);
        return b;
    }
    ToolbarSnapshotMenuComponent *menu() const
    {
        // Returns the first match, so a loop that makes several boxes has to delete the old
        // components before it asks again.
        for (juce::Component *c : parent.getChildren())
            if (auto *m = dynamic_cast<ToolbarSnapshotMenuComponent *>(c)) return m;
        return nullptr;
    }
    // Sends the value of an entry, not its index, straight to the box without a popup: -99 for
    // "New...", otherwise the snapshot's number.
    static void choose(t_object *b, t_atom_long v)
    {
        t_atom a;
        atom_setlong(&a, v);
        object_method_typed(b, gensym("itemselected"), 1, &a, nullptr);
    }

    juce::Component parent;
    Host *host = nullptr;
    // Boxes that TearDown still has to free. A test that frees one itself takes it out first, or
    // it would be freed twice.
    std::vector<t_object *> boxes;
};

TEST_F(SnapshotMenuBox, ListsTheSnapshotsTicksTheCurrentOneAndEndsWithNew)
{
    // The rows cover the edges: no snapshots leave "New..." alone, a current index 5 among 2
    // snapshots selects nothing (-1), and 10001 snapshots are cut to 10000, which with "New..."
    // makes 10001 entries.
    struct Case {
        t_atom_long count, current;
        size_t entries;
        int selected;
    };
    for (const Case &c : {Case{3, 1, 4, 1}, Case{0, -1, 1, -1}, Case{2, 5, 3, -1},
                          Case{10001, 0, 10001, 0}}) {
        SCOPED_TRACE(testing::Message() << c.count << " snapshots, current " << c.current);
        snapshot_keeper::Made keeper(c.count, c.current);
        ASSERT_NE(nullptr, shown(keeper.object()));
        ToolbarSnapshotMenuComponent *m = menu();
        ASSERT_NE(nullptr, m);
        ASSERT_EQ(c.entries, m->items.size());
        EXPECT_EQ(c.selected, m->selectedIndex);
        EXPECT_EQ("New...", m->items.back().text);
        EXPECT_EQ(-99.0, m->items.back().value);
        if (c.count > 0) {
            EXPECT_EQ("snap 0", m->items.front().text);
            EXPECT_EQ(0.0, m->items.front().value);
            // The last snapshot sits just before "New...": with 3 snapshots there are 4 entries,
            // and items[2] has the value 2.
            EXPECT_EQ(static_cast<double>(c.entries - 2), m->items[c.entries - 2].value);
        }
        EXPECT_GE(keeper->fileUpdates, 1);
        EXPECT_EQ(2, m->arrowStyle);
        EXPECT_EQ(1, m->textLeft);
        EXPECT_EQ(m, m->owner);
        EXPECT_EQ(&host->ob, m->view);
        // keeper dies at the end of the pass and menu takes the first component it finds, so the
        // box and its component are cleared here.
        for (t_object *b : boxes) object_free(b);
        boxes.clear();
        parent.deleteAllChildren();
    }
}

TEST_F(SnapshotMenuBox, AChoiceRestoresOrAddsInAUserEventContext)
{
    // An add carries the count 3 as the new index and a name proposed for the current 1. A restore
    // carries its value unchecked against the 3 snapshots: 9999 is still sent, while 10000 is past
    // the fixed limit and sends nothing.
    struct Case {
        t_atom_long value;
        const char *message;  // null: nothing sent
        std::vector<std::string> args;
    };
    const Case cases[] = {{-99, "addsnapshot", {"3", "proposed for 1"}},
                          {2, "restore", {"2"}},
                          {0, "restore", {"0"}},
                          {9999, "restore", {"9999"}},
                          {10000, nullptr, {}},
                          {123456, nullptr, {}}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value);
        snapshot_keeper::Made keeper(3, 1);
        t_object *b = shown(keeper.object());
        ASSERT_NE(nullptr, b);
        keeper.heard.clear();
        choose(b, c.value);
        if (!c.message) {
            EXPECT_TRUE(keeper.of("restore").empty());
            EXPECT_TRUE(keeper.of("addsnapshot").empty());
            continue;
        }
        std::vector<Heard> sent = keeper.of(c.message);
        ASSERT_EQ(1u, sent.size());
        EXPECT_EQ(c.args, sent[0].args);
        if (c.value == -99) {
            EXPECT_EQ(1, keeper->proposedFor);
            EXPECT_EQ(ZOL_EVENT_UI, sent[0].kind);
            EXPECT_EQ(772, sent[0].variant);
            EXPECT_EQ(keeper.object(), sent[0].data);
        }
    }
    // The context is in force for the length of the message: afterwards there is either none or
    // one without data.
    EXPECT_EQ(nullptr, eventcontext_get() ? eventcontext_get()->data : nullptr);
}

TEST_F(SnapshotMenuBox, ThePopupOffersTheEntriesAndChoosingNewAdds)
{
    snapshot_keeper::Made keeper(3, 1);
    ASSERT_NE(nullptr, shown(keeper.object()));
    ToolbarSnapshotMenuComponent *m = menu();
    ASSERT_NE(nullptr, m);
    m->setBounds(0, 0, 200, 20);
    std::vector<Heard> before = keeper.of("addsnapshot");
    // Unqualified Heard is the snapshot_keeper type because of the using declaration above, so the
    // fixture's own needs its full name. Three snapshots and "New..." make 4 entries, and Return
    // takes the last.
    std::vector<toolbarcontrol_fixture::Heard> walked =
        walkPopup([m] { m->mouseDown(mouseEventOn(*m)); }, 4, juce::KeyPress::returnKey);
    ASSERT_FALSE(walked.empty());
    EXPECT_EQ("New...", walked.back().text);
    std::vector<Heard> added = keeper.of("addsnapshot");
    ASSERT_EQ(before.size() + 1, added.size());
    EXPECT_EQ((std::vector<std::string>{"3", "proposed for 1"}), added.back().args);
}

TEST_F(SnapshotMenuBox, AChangedListRebuildsOnlyWhileShown)
{
    snapshot_keeper::Made keeper(3, 1);
    t_object *b = shown(keeper.object());
    ASSERT_NE(nullptr, b);
    keeper->count = 5;
    keeper->current = 4;
    object_notify(keeper.object(), gensym("snapshotlistchanged"), nullptr);
    ASSERT_EQ(6u, menu()->items.size());
    EXPECT_EQ(4, menu()->selectedIndex);
    // Once the view is hidden a change is ignored: a rebuild with count 1 would leave 2 entries,
    // not 6.
    object_method(b, gensym("patcherview_invis"), &host->ob);
    keeper->count = 1;
    object_notify(keeper.object(), gensym("snapshotlistchanged"), nullptr);
    EXPECT_EQ(6u, menu()->items.size());
    object_notify(keeper.object(), gensym("somethingelse"), nullptr);
    EXPECT_EQ(6u, menu()->items.size());
}

TEST_F(SnapshotMenuBox, IsMadeOnlyFromItsSavedFormWithADefaultRectangle)
{
    // Without a dictionary there is no saved form, and creation gives null.
    EXPECT_EQ(nullptr, object_new_typed(gensym("box"), gensym("toolbarsnapshotmenu"), 0, nullptr));
    struct Case {
        const char *given;
        t_rect expected;
    };
    for (const Case &c : {Case{nullptr, {0, 0, 200, 200}}, Case{"10 20 30 40", {10, 20, 30, 40}}}) {
        SCOPED_TRACE(c.given ? c.given : "none");
        t_object *b = box(c.given);
        ASSERT_NE(nullptr, b);
        t_rect r = {};
        ASSERT_EQ(ZOL_ERR_NONE, object_attr_get_rect(b, gensym("patching_rect"), &r));
        EXPECT_EQ(c.expected.x, r.x);
        EXPECT_EQ(c.expected.y, r.y);
        EXPECT_EQ(c.expected.width, r.width);
        EXPECT_EQ(c.expected.height, r.height);
    }
}

TEST_F(SnapshotMenuBox, VisibleShowsAndHidesTheComponentOnlyWhileShownInAView)
{
    snapshot_keeper::Made keeper(3, 1);
    t_object *b = shown(keeper.object());
    ASSERT_NE(nullptr, b);
    ASSERT_NE(nullptr, menu());
    EXPECT_TRUE(menu()->isVisible());
    EXPECT_TRUE(menu()->isAlwaysOnTop());
    EXPECT_EQ(b, host->lastBox);
    object_attr_setlong(b, gensym("visible"), 0);
    EXPECT_FALSE(menu()->isVisible());
    object_attr_setlong(b, gensym("visible"), 1);
    EXPECT_TRUE(menu()->isVisible());
    object_method(b, gensym("patcherview_invis"), &host->ob);
    object_attr_setlong(b, gensym("visible"), 0);
    EXPECT_TRUE(menu()->isVisible());  // stored only
    EXPECT_EQ(0, object_attr_getlong(b, gensym("visible")));
}

TEST_F(SnapshotMenuBox, WithoutASnapshotObjectTheMenuStaysEmptyAndChoicesDoNothing)
{
    t_object *b = box();
    ASSERT_NE(nullptr, b);
    object_method(b, gensym("newpatcherview"), &host->ob);
    ASSERT_NE(nullptr, menu());
    // With no object there isn't even a "New..." entry.
    EXPECT_TRUE(menu()->items.empty());
    choose(b, -99);
    choose(b, 1);
    {
        snapshot_keeper::Made keeper(2, 0);
        // Setting the object fills the list at once, although patcherview_vis wasn't sent: 2
        // snapshots and "New...".
        object_attr_setobj(b, gensym("snapshotobject"), keeper.object());
        EXPECT_EQ(3u, menu()->items.size());
    }  // freed while listed: the box drops it
    choose(b, -99);
    choose(b, 1);
    EXPECT_EQ(nullptr, object_attr_getobj(b, gensym("snapshotobject")));
}

TEST_F(SnapshotMenuBox, AComponentOutlivedByItsBoxReportsNothing)
{
    snapshot_keeper::Made keeper(3, 1);
    t_object *b = shown(keeper.object());
    ASSERT_NE(nullptr, b);
    // The component stays in parent after its box is gone, so this pointer remains valid below.
    ToolbarSnapshotMenuComponent *m = menu();
    boxes.clear();
    object_free(b);
    keeper.heard.clear();
    // Entry 0 exists in the list, so the silence comes from the missing box and not from an empty
    // choice.
    m->setSelectedIndex(0);
    m->itemChosen();
    EXPECT_TRUE(keeper.heard.empty());
}

}  // namespace snapshotmenu_test
}  // namespace
