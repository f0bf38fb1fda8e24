// SPDX-License-Identifier: GPL-3.0-or-later
/* The snapshot panel: the patcher it builds, the reference object it chooses from the tracked
   view's selection, its title, its commands on that object and their enablers, and its list. */
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include "support/gui/mouse_events.h"
#include "support/held_theme_colour.h"
#include "tests/ui/windows/toolbars/toolbarcontrol_fixture.h"

#include "tests/ui/windows/toolwindows/snapshot_keeper.h"
#include "ui/patcherview/view/patcherview_object.h"
#include "ui/windows/toolbars/snapshotmenu.h"
#include "ui/windows/toolwindows/snapshotwindow.h"
#include "zol_geometry.h"
#include "zol_jcolor.h"
#include "zol_patcher.h"
#include "zol_sysmem.h"
#include "zol_windows.h"

namespace {
namespace snapshotwindow_test {

using namespace toolbarcontrol_fixture;
using snapshot_keeper::Heard;

// The view a panel follows: its selection and its patcher; and the holder that hosts the panel.
struct Tracked {
    // In each of these structs the object header comes first, because the same pointer is used as
    // the t_object and as the whole struct.
    t_object ob;
    // Read by the panel through the "patcher" attribute, which is bound to this field by its
    // offset. Tests that point it at a local object set it back to null before that object goes.
    t_object *patcher;
    // Room for four boxes. The helpers that fill it do not check, so a test may select four at
    // most.
    t_atom selected[4];
    int32_t count;
    int closes;
};

// Hands out a new array on each call, which the reader has to free with sysmem_freeptr. Its size
// is four atoms whatever the count, so an empty selection still yields a real pointer, and only
// the first count atoms are set.
t_zol_err tracked_selection(Tracked *x, t_object *, int32_t *ac, t_atom **av) noexcept
{
    *ac = x->count;
    *av = reinterpret_cast<t_atom *>(sysmem_newptr(sizeof(t_atom) * 4));
    for (int32_t i = 0; i < x->count; ++i) (*av)[i] = x->selected[i];
    return ZOL_ERR_NONE;
}

void *tracked_close(Tracked *x) noexcept
{
    // Nothing is closed; the count lets a test see that the panel passed "closesidebar" on to the
    // view it tracks.
    ++x->closes;
    return nullptr;
}

t_class *tracked_class()
{
    // A static local, so the class is made on first use and shared by all later tests; the other
    // test classes here are made the same way.
    static t_class *c = test_class_new("zp_sn_tracked", sizeof(Tracked), [](t_class *k) {
        class_addattr(k, attr_offset_new("patcher", gensym("object"), 0, nullptr, nullptr,
                                         offsetof(Tracked, patcher)));
        class_addattr(k, attribute_new("selectedboxes", gensym("object"), 0,
                                       as_method(tracked_selection), nullptr));
        class_addcodemethod(k, as_method(tracked_close), "closesidebar");
    });
    return c;
}

struct Holder {
    t_object ob;
    t_object *window;   // answered to "getholder"
    t_object *current;  // answered to "currenttabpatcherview"
    t_object *shown;    // the last "setdocwindowview"
};

// The answer goes out through the pointer and the result stays null, unlike holder_current below,
// whose answer is the result itself.
void *holder_getholder(Holder *x, t_object **out) noexcept
{
    *out = x->window;
    return nullptr;
}
// As a patcher view does: the current tab's view is the answer.
void *holder_current(Holder *x) noexcept
{
    return x->current;
}
void *holder_show(Holder *x, t_object *view) noexcept
{
    // Kept so that a test can compare the view the panel asked to have shown with the panel's own
    // view.
    x->shown = view;
    return nullptr;
}

t_class *holder_class()
{
    static t_class *c = test_class_new("zp_sn_holder", sizeof(Holder), [](t_class *k) {
        class_addcodemethod(k, as_method(holder_getholder), "getholder");
        class_addcodemethod(k, as_method(holder_current), "currenttabpatcherview");
        class_addcodemethod(k, as_method(holder_show), "setdocwindowview");
    });
    return c;
}

// An object with a help name.
struct Helped {
    t_object ob;
};
void *helped_helpname(Helped *, char *out) noexcept
{
    // Writes up to 256 bytes, so the caller's buffer must be at least that large.
    std::snprintf(out, 256, "%s", "helped");
    return nullptr;
}
t_class *helped_class()
{
    static t_class *c = test_class_new("zp_sn_helped", sizeof(Helped), [](t_class *k) {
        class_addcodemethod(k, as_method(helped_helpname), "helpname");
    });
    return c;
}

// Hears one object's "free".
struct Listener {
    t_object ob;
    int frees;
};
void *listener_notify(Listener *x, t_symbol *, t_symbol *msg, void *, void *) noexcept
{
    // Symbols are unique per text, so comparing the pointers is enough. Other notices are ignored.
    if (msg == gensym("free")) ++x->frees;
    return nullptr;
}
t_class *listener_class()
{
    static t_class *c = test_class_new("zp_sn_listener", sizeof(Listener), [](t_class *k) {
        class_addcodemethod(k, as_method(listener_notify), "notify");
    });
    return c;
}

// A patcher with an edit controller that records what the panel asks of it.
struct Controller {
    t_object ob;
    // The four answers a test sets to decide whether undo and redo are offered, and for which kind
    // of step.
    t_atom_long canundo, canredo;
    t_symbol *topundo, *topredo;
    // Belongs to the test. It must be set before the first recorded message, since the handlers
    // write through it unchecked, and the vector must outlive the controller.
    std::vector<std::string> *heard;
};
// Writes the message and its arguments as one line, such as "autosavesnapshot obj 1". An object is
// written as "obj" because its address differs from run to run.
void *controller_typed(Controller *x, t_symbol *s, int32_t ac, t_atom *av) noexcept
{
    std::string line = s->s_name;
    for (int32_t i = 0; i < ac; ++i)
        line += " " + (atom_gettype(&av[i]) == atomtype_obj ? std::string("obj")
                                                            : snapshot_keeper::text_of(av[i]));
    x->heard->push_back(line);
    return nullptr;
}
void *controller_plain(Controller *x, t_symbol *s) noexcept
{
    x->heard->push_back(s->s_name);
    return nullptr;
}
// A code method receives only the object here and not the message's name, so undo and redo each
// name themselves for the record.
void *controller_undo(Controller *x) noexcept { return controller_plain(x, gensym("undo")); }
void *controller_redo(Controller *x) noexcept { return controller_plain(x, gensym("redo")); }
void *controller_canundo(Controller *x) noexcept { return snapshot_keeper::answer(x->canundo); }
void *controller_canredo(Controller *x) noexcept { return snapshot_keeper::answer(x->canredo); }
void *controller_topundo(Controller *x) noexcept { return x->topundo; }
void *controller_topredo(Controller *x) noexcept { return x->topredo; }
t_class *controller_class()
{
    static t_class *c = test_class_new("zp_sn_controller", sizeof(Controller), [](t_class *k) {
        // Registered as a typed message with a list of atoms, unlike the rest, because the test
        // checks the arguments it arrives with.
        class_addmethod(k, as_method(controller_typed), "autosavesnapshot", ZOL_ARG_GIMME, 0);
        class_addcodemethod(k, as_method(controller_undo), "undo");
        class_addcodemethod(k, as_method(controller_redo), "redo");
        class_addcodemethod(k, as_method(controller_canundo), "canundo");
        class_addcodemethod(k, as_method(controller_canredo), "canredo");
        class_addcodemethod(k, as_method(controller_topundo), "topundocategory");
        class_addcodemethod(k, as_method(controller_topredo), "topredocategory");
    });
    return c;
}
// Takes the place of the tracked patcher: the panel reaches the controller by asking it for its
// "controller" attribute.
struct EditedPatcher {
    t_object ob;
    t_object *controller;
};
t_class *edited_class()
{
    static t_class *c = test_class_new("zp_sn_edited", sizeof(EditedPatcher), [](t_class *k) {
        class_addattr(k, attr_offset_new("controller", gensym("object"), 0, nullptr, nullptr,
                                         offsetof(EditedPatcher, controller)));
    });
    return c;
}

// Builds what a panel needs around it: a holder that answers for a window, and a tracked view
// whose selection decides the reference object. Tests change the selection or the reference and
// then look at the panel's fields, its title or the messages recorded by the keeper.
class SnapshotPanel : public ControlTest {
protected:
    void SetUp() override
    {
        ControlTest::SetUp();
        // A skip in the base SetUp returns only from there, so this one has to stop by itself.
        // TearDown still runs after a skip, which is why it checks each pointer.
        if (IsSkipped()) return;
        tracked = static_cast<Tracked *>(object_alloc(tracked_class()));
        holder = static_cast<Holder *>(object_alloc(holder_class()));
        holder->window = &windowObject->ob;
        // The holder's current tab and the window's associated view name the same tracked view, so
        // the panel finds it by either way.
        holder->current = &tracked->ob;
        windowObject->assoc = &tracked->ob;
    }
    void TearDown() override
    {
        // The panel goes first, as it refers to the holder and to the tracked view.
        if (panel) object_free(panel);
        panel = nullptr;
        if (holder) object_free(holder);
        if (tracked) object_free(tracked);
        holder = nullptr;
        tracked = nullptr;
        // The option outlives the panel, so a test that stopped halfway could leave it off for the
        // next one, which expects it on.
        if (!snapshotwindow_showpatchersnapshots()) snapshotwindow_toggleshowpatcher();  // shared
        ControlTest::TearDown();
    }
    // A panel hosted by the holder, following the tracked view once its window is active; ref,
    // when given, is what the tracked view has selected.
    snapshotwindow *open(t_object *ref = nullptr)
    {
        tracked->count = 0;
        // The reference is put into the selection as well as passed to the panel. When the window
        // becomes active the panel chooses again from the selection, and an empty one would drop
        // the reference just given.
        if (ref) atom_setobj(&tracked->selected[tracked->count++], ref);
        panel = reinterpret_cast<snapshotwindow *>(snapshotwindow_new(ref, &holder->ob));
        if (!panel) return nullptr;
        // Shown as in the holder's drawer: its own window stays out of it.
        if (auto *view = reinterpret_cast<PatcherView *>(panel->view)) {
            // The view's window is taken out only while "makevisible" runs and is put back right
            // after.
            t_object *own = view->window;
            view->window = nullptr;
            object_method(panel->view, gensym("makevisible"));
            view->window = own;
        }
        // Making the holder's window active is what starts the tracking, so this comes after the
        // panel is complete.
        object_attr_setobj(&app->ob, gensym("activewindow"), &windowObject->ob);
        return panel;
    }
    // Replaces the whole selection and then tells of it as a view does. The notice is needed: the
    // panel reacts to it and does not notice a change of the array alone.
    void select(std::initializer_list<t_object *> boxes)
    {
        tracked->count = 0;
        for (t_object *b : boxes) atom_setobj(&tracked->selected[tracked->count++], b);
        object_notify(&tracked->ob, gensym("attr_modified"),
                      attr_of(&tracked->ob, "selectedboxes"));
    }
    static t_object *attr_of(t_object *o, const char *name)
    {
        return static_cast<t_object *>(object_attr_get(o, gensym(name)));
    }
    // Null when there is no panel or it has no patcher, so a comparison fails instead of crashing.
    t_symbol *title() const
    {
        return panel && panel->patcher ? object_attr_getsym(panel->patcher, gensym("title")) : nullptr;
    }
    // Goes the way of a command. Messages that are no commands, such as "doubleclicked", are sent
    // with object_method instead.
    void run(const char *command)
    {
        object_handlecommand(panel, gensym(command), nullptr, nullptr, nullptr);
    }
    void setSelection(t_atom_long v)
    {
        object_attr_setlong(panel->listBox, gensym("selectedsnapshot"), v);
    }

    Tracked *tracked = nullptr;
    Holder *holder = nullptr;
    snapshotwindow *panel = nullptr;
};

TEST_F(SnapshotPanel, BuildsItsPatcherWithTheListAndShowsItInTheHoldersDrawer)
{
    ASSERT_NE(nullptr, open());
    ASSERT_NE(nullptr, panel->patcher);
    double rect[4] = {};
    t_atom_long n = 0;
    int32_t ac = 0;
    t_atom *av = nullptr;
    // The values come in an array that this test owns and frees below. If fewer than four arrive,
    // the rest stay 0 and the expectations fail.
    ASSERT_EQ(ZOL_ERR_NONE, object_attr_getvalueof(panel->patcher, gensym("defrect"), &ac, &av));
    for (n = 0; n < ac && n < 4; ++n) rect[n] = atom_getfloat(&av[n]);
    sysmem_freeptr(av);
    EXPECT_EQ(600, rect[0]);
    EXPECT_EQ(100, rect[1]);
    EXPECT_EQ(250, rect[2]);
    EXPECT_EQ(600, rect[3]);
    EXPECT_EQ(gensym("snapshots"), title());
    EXPECT_EQ(gensym("snapshots"), object_attr_getsym(panel->patcher, gensym("toolbarid")));
    EXPECT_EQ(1, object_attr_getlong(panel->patcher, gensym("locked")));
    ASSERT_NE(nullptr, panel->listBox);
    EXPECT_EQ(gensym("snapshotlistview"), object_classname(panel->listBox));
    EXPECT_EQ(&panel->ob, object_attr_getobj(panel->listBox, gensym("owner")));
    ASSERT_NE(nullptr, panel->view);
    // The panel passed its view to the holder with "setdocwindowview"; the two checks after the
    // next one cover the holder's other answers, the window and the current tab's view.
    EXPECT_EQ(panel->view, holder->shown);
    EXPECT_EQ(panel->view, object_attr_getobj(&panel->ob, gensym("patcherview")));
    EXPECT_EQ(&windowObject->ob, panel->holderWindow);
    EXPECT_EQ(&tracked->ob, panel->trackedView);
}

TEST_F(SnapshotPanel, ClosingThePatcherFreesThePanel)
{
    ASSERT_NE(nullptr, open());
    auto *listener = static_cast<Listener *>(object_alloc(listener_class()));
    listener->frees = 0;
    // Attached before the patcher is freed, so that the panel's own "free" notice is heard.
    object_attach_byptr_register(listener, panel, gensym("nobox"));
    object_free(panel->patcher);
    EXPECT_EQ(1, listener->frees);
    // The panel went with its patcher. Without this TearDown would free it a second time.
    panel = nullptr;
    object_free(listener);
}

TEST_F(SnapshotPanel, ChoosesTheReferenceObjectFromTheSelection)
{
    snapshot_keeper::Made a(3, 0), b(2, 0), mute(1, 0);
    mute->cansnap = 0;
    ASSERT_NE(nullptr, open());
    struct Case {
        const char *name;
        std::vector<t_object *> selection;
        t_object *expected;
    };
    // The cases run on one panel, so each has to replace the result of the one before. Two
    // candidates give none instead of the first, and the following single one shows that the panel
    // recovers from that.
    const Case cases[] = {{"one that can snapshot", {a.object()}, a.object()},
                          {"two that both can", {a.object(), b.object()}, nullptr},
                          {"another one", {b.object()}, b.object()},
                          {"one that cannot", {mute.object()}, nullptr},
                          {"nothing, the patcher cannot", {}, nullptr}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        tracked->count = 0;
        for (t_object *o : c.selection) atom_setobj(&tracked->selected[tracked->count++], o);
        object_notify(&tracked->ob, gensym("attr_modified"), attr_of(&tracked->ob, "selectedboxes"));
        EXPECT_EQ(c.expected, panel->refObject);
        // The list must follow the panel, or it would go on showing the rows of the former object.
        EXPECT_EQ(c.expected, object_attr_getobj(panel->listBox, gensym("refobject")));
    }
}

TEST_F(SnapshotPanel, NothingSelectedShowsTheTrackedPatcherOnlyWithTheOptionOn)
{
    snapshot_keeper::Made patcherLike(2, 0);  // stands in for a patcher that can snapshot
    tracked->patcher = patcherLike.object();
    ASSERT_NE(nullptr, open());
    ASSERT_TRUE(snapshotwindow_showpatchersnapshots());
    select({});
    EXPECT_EQ(patcherLike.object(), panel->refObject);
    // Switching the option chooses again at once, with no new selection: the reference is dropped
    // here and comes back with the second switch.
    run("sidebarpatchersnapshots");
    EXPECT_FALSE(snapshotwindow_showpatchersnapshots());
    EXPECT_EQ(nullptr, panel->refObject);
    EXPECT_EQ(gensym("snapshots"), title());
    run("sidebarpatchersnapshots");
    EXPECT_EQ(patcherLike.object(), panel->refObject);
    tracked->patcher = nullptr;
}

TEST_F(SnapshotPanel, TitlesNameTheReferenceObject)
{
    ASSERT_NE(nullptr, open());
    snapshot_keeper::Made keeper;
    auto *helped = static_cast<Helped *>(object_alloc(helped_class()));
    // Qualified because the variable being declared already hides the fixture's function of the
    // same name.
    t_object *patcher = ControlTest::patcher();
    struct Case {
        t_object *ref;
        const char *title;
    };
    // Four sources of a title: the class name, the help name where the object answers with one,
    // the word "patcher", and no name at all. The second object's class is "zp_sn_helped", so
    // "helped" shows that the help name wins.
    for (const Case &c : {Case{keeper.object(), "zp_sn_keeper snapshots"},
                          Case{&helped->ob, "helped snapshots"},
                          Case{patcher, "patcher snapshots"}, Case{nullptr, "snapshots"}}) {
        SCOPED_TRACE(c.title);
        snapshotwindow_setreference(panel, c.ref);
        EXPECT_EQ(gensym(c.title), title());
    }
    // The last case set the reference to null, so the panel no longer holds this object.
    object_free(helped);
}

TEST_F(SnapshotPanel, ASelectionChangeWhileARowIsRenamedKeepsTheSameObject)
{
    snapshot_keeper::Made a(3, 0);
    ASSERT_NE(nullptr, open());
    select({a.object()});
    ASSERT_EQ(a.object(), panel->refObject);
    setSelection(1);
    run("snapshotwindoweditsnapshot");
    ASSERT_EQ(1, object_attr_getlong(panel->listBox, gensym("rowtoedit")));
    // The notice names the object already shown. Setting it again would end the edit, so the panel
    // must leave the row as it is.
    select({a.object()});
    EXPECT_EQ(1, object_attr_getlong(panel->listBox, gensym("rowtoedit")));
    EXPECT_EQ(a.object(), panel->refObject);
    select({});  // another object: replaced even while editing
    EXPECT_EQ(nullptr, panel->refObject);
}

TEST_F(SnapshotPanel, ARubberBandDuringADragChoosesOnceAtItsEnd)
{
    snapshot_keeper::Made a(3, 0), b(3, 0);
    ASSERT_NE(nullptr, open());
    // Between "startdrag" and "enddrag" the notices do not change the reference. At the end the
    // panel looks at the selection as it is then, so b is chosen and a never was.
    object_notify(&tracked->ob, gensym("startdrag"), nullptr);
    select({a.object()});
    EXPECT_EQ(nullptr, panel->refObject);
    select({b.object()});
    EXPECT_EQ(nullptr, panel->refObject);
    object_notify(&tracked->ob, gensym("enddrag"), nullptr);
    EXPECT_EQ(b.object(), panel->refObject);
}

TEST_F(SnapshotPanel, TheHolderWindowBecomingActiveTracksItsCurrentTab)
{
    snapshot_keeper::Made a(3, 0);
    ASSERT_NE(nullptr, open());
    auto *other = static_cast<Tracked *>(object_alloc(tracked_class()));
    other->count = 1;
    atom_setobj(&other->selected[0], a.object());
    holder->current = &other->ob;
    windowObject->assoc = &other->ob;
    // Set to null first so that the next line is a change; the window was already the active one
    // after open().
    object_attr_setobj(&app->ob, gensym("activewindow"), nullptr);
    object_attr_setobj(&app->ob, gensym("activewindow"), &windowObject->ob);
    EXPECT_EQ(&other->ob, panel->trackedView);
    EXPECT_EQ(a.object(), panel->refObject);
    // The panel must forget a tracked view that is freed and not keep its address.
    object_free(other);
    EXPECT_EQ(nullptr, panel->trackedView);
}

TEST_F(SnapshotPanel, ActionsActOnTheSelectedSnapshot)
{
    struct Case {
        const char *command;
        const char *message;
        std::vector<std::string> args;
        bool inContext;
    };
    // Snapshot 1 is selected, but the last selected row is 2. Adding uses the row: it sends 3, the
    // place after the existing 0 to 2, with the name proposed for 2. The embed toggle sends 1 as
    // the new state, since the keeper starts with nothing embedded.
    const Case cases[] = {{"snapshotwindowrestore", "restore", {"1"}, false},
                          {"doubleclicked", "restore", {"1"}, false},
                          {"snapshotwindowsnapshot", "snapshot", {"1"}, true},
                          {"snapshotwindowdeletesnapshot", "deletesnapshot", {"1"}, true},
                          {"deleteselectedsnapshot", "deletesnapshot", {"1"}, true},
                          {"snapshotwindowaddsnapshot", "addsnapshot", {"3", "proposed for 2"}, true},
                          {"exportsnapshot", "exportsnapshot", {"1"}, false},
                          {"exportallsnapshots", "exportallsnapshots", {}, false},
                          {"importsnapshots", "importsnapshots", {}, false},
                          {"snapshotwindowtoggleembedsnapshot", "setembedsnapshot", {"1", "1"}, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.command);
        snapshot_keeper::Made keeper(3, 0);
        ASSERT_NE(nullptr, open(keeper.object()));
        setSelection(1);
        object_attr_setlong(panel->listBox, gensym("lastselectedrow"), 2);
        // These two are messages the list sends to its owner and not commands, so they bypass the
        // command handler.
        if (std::string(c.command) == "doubleclicked" || std::string(c.command) == "deleteselectedsnapshot")
            object_method(panel, gensym(c.command));
        else
            run(c.command);
        std::vector<Heard> sent = keeper.of(c.message);
        ASSERT_EQ(1u, sent.size());
        EXPECT_EQ(c.args, sent[0].args);
        // Outside a context both sides become -1, so the event's kind is checked only for the
        // commands marked as sent in one.
        EXPECT_EQ(c.inContext ? ZOL_EVENT_UI : -1, c.inContext ? sent[0].kind : -1);
        if (c.inContext) {
            EXPECT_EQ(772, sent[0].variant);
            EXPECT_EQ(keeper.object(), sent[0].data);
        }
        // Freed in each round, because the keeper ends with it and open() would overwrite the
        // pointer.
        object_free(panel);
        panel = nullptr;
    }
}

TEST_F(SnapshotPanel, UpdateSetsTheCurrentSnapshotAndAddSelectsIt)
{
    snapshot_keeper::Made keeper(3, 0);
    ASSERT_NE(nullptr, open(keeper.object()));
    setSelection(2);
    run("snapshotwindowsnapshot");
    // The update comes first and making that snapshot the current one second; the order is checked
    // by position.
    ASSERT_EQ(2u, keeper.heard.size());
    EXPECT_EQ("snapshot", keeper.heard[0].message);
    EXPECT_EQ("setcurrentsnapshot", keeper.heard[1].message);
    EXPECT_EQ(std::vector<std::string>{"2"}, keeper.heard[1].args);
    // The keeper here does not add anything by itself, so the test gives it the state after an
    // addition. The panel then selects what the keeper calls current, 3, and not the row that was
    // selected before.
    keeper->count = 4;  // as a keeper is once it has added one
    keeper->current = 3;
    run("snapshotwindowaddsnapshot");
    EXPECT_EQ(3, object_attr_getlong(panel->listBox, gensym("selectedsnapshot")));
    EXPECT_EQ(2, keeper->proposedFor);  // the list's last selected row, however it was selected
}

TEST_F(SnapshotPanel, WithoutReferenceOrSelectionActionsDoNothing)
{
    snapshot_keeper::Made keeper(3, 0);
    ASSERT_NE(nullptr, open());
    // With no reference object there is nobody to send to, and none of these may fail on that.
    for (const char *command : {"snapshotwindowrestore", "snapshotwindowsnapshot",
                                "snapshotwindowaddsnapshot", "snapshotwindowdeletesnapshot",
                                "exportallsnapshots", "importsnapshots", "exportsnapshot"})
        run(command);
    object_method(panel, gensym("doubleclicked"));
    snapshotwindow_setreference(panel, keeper.object());
    // Now there is an object but no selected snapshot, so a double click must still send nothing.
    setSelection(-1);
    object_method(panel, gensym("doubleclicked"));
    EXPECT_TRUE(keeper.heard.empty());
}

TEST_F(SnapshotPanel, EnablersFollowTheReferenceAndTheSelection)
{
    struct Case {
        bool ref;
        t_atom_long count, selection, cansnap;
        int selected, add, exportall, import;
    };
    // The four results are for commands on a snapshot, for adding, for exporting all and for
    // importing. Importing needs only a reference object, so it stays enabled in the last case,
    // where the object has no snapshots and cannot make any.
    const Case cases[] = {{false, 3, 0, 1, 0, 0, 0, 0}, {true, 3, -1, 1, 0, 1, 1, 1},
                          {true, 3, 0, 1, 1, 1, 1, 1}, {true, 0, 0, 0, 0, 0, 0, 1}};
    // Without snapshots a selection lands on the "New..." row, which the list never keeps.
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.ref << c.count << c.selection << c.cansnap);
        snapshot_keeper::Made keeper(c.count, 0);
        keeper->cansnap = c.cansnap;
        ASSERT_NE(nullptr, open(c.ref ? keeper.object() : nullptr));
        setSelection(c.selection);
        for (const char *name : {"snapshotwindowrestore", "snapshotwindowsnapshot",
                                 "snapshotwindoweditsnapshot", "snapshotwindowtoggleembedsnapshot",
                                 "snapshotwindowdeletesnapshot", "exportsnapshot"})
            EXPECT_EQ(c.selected, object_commandenabled(panel, gensym(name))) << name;
        EXPECT_EQ(c.add, object_commandenabled(panel, gensym("snapshotwindowaddsnapshot")));
        EXPECT_EQ(c.exportall, object_commandenabled(panel, gensym("exportallsnapshots")));
        EXPECT_EQ(c.import, object_commandenabled(panel, gensym("importsnapshots")));
        EXPECT_EQ(c.import, object_commandenabled(panel, gensym("autosavesnapshotenabler")));
        EXPECT_EQ(1, object_commandenabled(panel, gensym("closesidebar")));
        int32_t out = 0;
        // The method's result is the enabled state, carried in a pointer. The number written
        // through the last argument is another matter: it is 1 in each case, also where the result
        // is 0.
        EXPECT_EQ(static_cast<t_ptr_int>(c.import),
                  reinterpret_cast<t_ptr_int>(object_method(panel, gensym("updatecommand"),
                                                            gensym("importsnapshots"), &out)));
        EXPECT_EQ(1, out);
        object_free(panel);
        panel = nullptr;
    }
}

TEST_F(SnapshotPanel, ThePatcherOptionIsHiddenForOtherObjects)
{
    snapshot_keeper::Made keeper;
    ASSERT_NE(nullptr, open());
    auto visible = [this](const char *command) {
        return reinterpret_cast<t_ptr_int>(
            object_method(panel, gensym("toolbarcommandvisible"), gensym(command)));
    };
    // Visible with no reference object and with a patcher, hidden for any other object; the
    // restore command stays visible meanwhile.
    EXPECT_EQ(1, visible("sidebarpatchersnapshots"));
    snapshotwindow_setreference(panel, keeper.object());
    EXPECT_EQ(0, visible("sidebarpatchersnapshots"));
    EXPECT_EQ(1, visible("snapshotwindowrestore"));
    snapshotwindow_setreference(panel, ControlTest::patcher());
    EXPECT_EQ(1, visible("sidebarpatchersnapshots"));
}

TEST_F(SnapshotPanel, TheAutosaveStateIsTheReferenceObjects)
{
    snapshot_keeper::Made keeper;
    ASSERT_NE(nullptr, open());
    // Without a reference the state reads as 0, which is a null pointer here, and setting it in
    // the next line has no effect.
    EXPECT_EQ(nullptr, object_method(panel, gensym("getautosavesnapshotstate")));
    object_method(panel, gensym("setautosavesnapshotstate"), reinterpret_cast<void *>(1));
    snapshotwindow_setreference(panel, keeper.object());
    object_method(panel, gensym("setautosavesnapshotstate"), reinterpret_cast<void *>(1));
    // No edit controller is involved in this test, so the value is set directly on the object.
    EXPECT_EQ(1, keeper->autosavesnapshot);
    EXPECT_EQ(reinterpret_cast<void *>(1), object_method(panel, gensym("getautosavesnapshotstate")));
}

TEST_F(SnapshotPanel, AutosaveGoesThroughTheEditControllerAndUndoIsForSnapshotSteps)
{
    std::vector<std::string> heard;
    auto *controller = static_cast<Controller *>(object_alloc(controller_class()));
    controller->heard = &heard;
    auto *edited = static_cast<EditedPatcher *>(object_alloc(edited_class()));
    edited->controller = &controller->ob;
    // The panel's way to the controller is the tracked view, its patcher and that patcher's
    // "controller" attribute. All of it is joined up before the panel opens.
    tracked->patcher = &edited->ob;
    snapshot_keeper::Made keeper;
    ASSERT_NE(nullptr, open(keeper.object()));
    object_method(panel, gensym("setautosavesnapshotstate"), reinterpret_cast<void *>(1));
    EXPECT_EQ((std::vector<std::string>{"autosavesnapshot obj 1"}), heard);
    EXPECT_EQ(0, keeper->autosavesnapshot);  // the controller sets it, as one undo step
    struct Case {
        t_atom_long can;
        const char *top;
        int enabled;
    };
    // Undo and redo are offered only if the controller can do them and the topmost step is of the
    // category "snapshotlist". A step that moved something is left to others, although it could be
    // undone.
    for (const Case &c : {Case{1, "snapshotlist", 1}, Case{1, "move", 0}, Case{0, "snapshotlist", 0},
                          Case{1, "", 0}}) {
        SCOPED_TRACE(testing::Message() << c.can << " " << c.top);
        controller->canundo = controller->canredo = c.can;
        controller->topundo = controller->topredo = gensym(c.top);
        EXPECT_EQ(c.enabled, object_commandenabled(panel, gensym("undo")));
        EXPECT_EQ(c.enabled, object_commandenabled(panel, gensym("redo")));
    }
    // Drops the autosave line recorded above, so that only the two commands are compared.
    heard.clear();
    run("undo");
    run("redo");
    EXPECT_EQ((std::vector<std::string>{"undo", "redo"}), heard);
    run("closesidebar");
    EXPECT_EQ(1, tracked->closes);
    // The panel goes first, while the objects it refers to still exist; then the tracked view lets
    // go of the patcher before that and the controller are freed.
    object_free(panel);
    panel = nullptr;
    tracked->patcher = nullptr;
    object_free(edited);
    object_free(controller);
}

TEST_F(SnapshotPanel, ItsAutosaveCheckBoxShowsTheNewReferenceObjectsState)
{
    folder.addFile("zolinterface_sn.json", snapshot_keeper::autosave_interface());
    ASSERT_EQ(0, jmenu_interface_fromfile("zolinterface_sn.json", path));
    snapshot_keeper::Made off(3, 0), on(3, 0);
    on->autosavesnapshot = 1;
    ASSERT_NE(nullptr, open(off.object()));
    View &view = newView("zp_sn_group");
    // The check box belongs to another view, and the owner is how it gets from there to the panel
    // whose state it shows.
    view->owner = &panel->ob;
    make(view);
    auto *c = control<ToolbarAutosavesnapshotComponent>(1, "zp_sn_autosave");
    ASSERT_NE(nullptr, c);
    EXPECT_FALSE(c->getButton().getToggleState());
    // Nothing asks the button to update: the change of reference alone has to reach it, in both
    // directions.
    select({on.object()});
    EXPECT_TRUE(c->getButton().getToggleState());
    select({off.object()});
    EXPECT_FALSE(c->getButton().getToggleState());
    // The frame shows a view whose owner is the panel, so it has to go before TearDown frees the
    // panel.
    frame.reset();
}

TEST_F(SnapshotPanel, ThePatcherOptionAndTheTitleShowTheirCheckStates)
{
    folder.addFile("zolinterface_sn.json", snapshot_keeper::autosave_interface());
    ASSERT_EQ(0, jmenu_interface_fromfile("zolinterface_sn.json", path));
    ASSERT_NE(nullptr, open());
    ASSERT_TRUE(snapshotwindow_showpatchersnapshots());
    // Each round switches the option after checking it, so the first sees it on and the second
    // off, and after two switches it is on again.
    for (int expected : {1, 0}) {
        SCOPED_TRACE(expected);
        // Starts at -1, so that a call that wrote no state could not pass for an unchecked 0.
        int32_t state = -1;
        EXPECT_EQ(1, object_commandenabled(panel, gensym("sidebarpatchersnapshots")));
        ASSERT_EQ(ZOL_ERR_NONE, jmenu_command_getstate(gensym("sidebarpatchersnapshots"), &state));
        EXPECT_EQ(expected, state);
        run("sidebarpatchersnapshots");
    }
    ASSERT_TRUE(snapshotwindow_showpatchersnapshots());
    int32_t state = -1;
    EXPECT_EQ(1, object_commandenabled(panel, gensym("titleenabler")));
    ASSERT_EQ(ZOL_ERR_NONE, jmenu_command_getstate(gensym("titleenabler"), &state));
    EXPECT_EQ(0, state);  // the panel's view has no focus
}

TEST_F(SnapshotPanel, TheListFillsTheViewAfterEveryRectChange)
{
    ASSERT_NE(nullptr, open());
    // First larger and then smaller than before, so the list has to grow and also shrink with the
    // view.
    for (double size : {300.0, 180.0}) {
        SCOPED_TRACE(size);
        t_atom av[4];
        atom_setfloat(&av[0], 40);
        atom_setfloat(&av[1], 50);
        atom_setfloat(&av[2], size);
        atom_setfloat(&av[3], size + 100);
        ASSERT_EQ(ZOL_ERR_NONE, object_attr_setvalueof(panel->view, gensym("rect"), 4, av));
        t_rect view = {}, list = {};
        ASSERT_EQ(ZOL_ERR_NONE, object_attr_get_rect(panel->view, gensym("rect"), &view));
        ASSERT_EQ(ZOL_ERR_NONE, object_attr_get_rect(panel->listBox, gensym("patching_rect"), &list));
        // The view's own position, 40 and 50, must not pass to the list, which lies at the view's
        // top left corner.
        EXPECT_EQ(0, list.x);
        EXPECT_EQ(0, list.y);
        EXPECT_EQ(view.width, list.width);
        EXPECT_EQ(view.height, list.height);
    }
}

TEST_F(SnapshotPanel, AFreedReferenceObjectIsDropped)
{
    ASSERT_NE(nullptr, open());
    {
        // The keeper is destroyed at the end of this block while the panel still refers to it.
        snapshot_keeper::Made keeper;
        snapshotwindow_setreference(panel, keeper.object());
    }
    EXPECT_EQ(nullptr, panel->refObject);
    EXPECT_EQ(nullptr, object_attr_getobj(panel->listBox, gensym("refobject")));
    // With the reference dropped the command finds nothing to act on; an address kept by mistake
    // would be used here.
    run("snapshotwindowrestore");
}

TEST_F(SnapshotPanel, TheListsSelectionIsAPositionBelowTheHeading)
{
    snapshot_keeper::Made keeper(3, 0);
    ASSERT_NE(nullptr, open(keeper.object()));
    auto *box = reinterpret_cast<snapshotlistview *>(panel->listBox);
    for (t_atom_long v : {0, 2, -1}) {
        setSelection(v);
        // The box stores the list row, one more than the attribute, because the heading is row 0:
        // 0 becomes 1 and 2 becomes 3. No selection, -1, is stored as 0, the heading's own row,
        // which cannot be selected.
        EXPECT_EQ(v + 1, box->selectedRow);
        EXPECT_EQ(v, object_attr_getlong(panel->listBox, gensym("selectedsnapshot")));
    }
    EXPECT_EQ(gensym(""), object_attr_getsym(panel->listBox, gensym("fontname")));
    // No drag has begun, so there is no place for a mark.
    EXPECT_EQ(-1, object_attr_getlong(panel->listBox, gensym("insertionindex")));
}

}  // namespace snapshotwindow_test
}  // namespace
