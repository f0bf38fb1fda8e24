// SPDX-License-Identifier: GPL-3.0-or-later
/* A real patcher view following its document: the patcher's notices (its freeing, the title
   announced again), its boxes' (moves, new and freed boxes told to the view's clients with the
   find refreshed at idle, a view-showing box's component made again keeping the selection),
   its cords' (connections told to the clients), the kernel's notifications to the view (the
   explorer target freed, selection changes, the console badge) and notices too short or of
   the wrong types, which change nothing. */
#include "tests/ui/patcherview/textedit/textfield_fixture.h"

#include <algorithm>
#include <string>
#include <vector>

#include "kernel/object/objects/liveobject.h"
#include "kernel/sched/queue_internal.h"
#include "patcher/document/jpatcher_services.h"
#include "patcher/document/views/jpatcher_tabs.h"
#include "tests/ui/windows/frames/tab_records.h"
#include "ui/windows/frames/PatcherFrameComponent.h"
#include "zol_jbox.h"
#include "zol_sched.h"

namespace {
namespace patcherview_notify_test {

using textfield_fixture::TextfieldTest;

// One recorded call. The pointers are borrowed and may outlive what they point to: the test of
// freed boxes compares data with a box's address after the box has gone.
struct Heard {
    std::string message;
    void *sender;
    void *data;
};

// What the clients heard and what the recording boxes were sent, in order.
struct Record {
    std::vector<Heard> clients;
    std::vector<Heard> boxes;  // message, box, the view word passed
    long displaying = 0;       // the boxes' answer to "displaycontainingview"
    long candisplay = 0;       // and to "candisplayview"
    long updates = 0;          // "set" sent to the command updater
    long finds = 0;            // runs of the find's queue element
};

// The handlers below are plain functions that get no fixture pointer, so they reach the record
// through this single instance. The fixture clears it around each test.
Record &record()
{
    static Record r;
    return r;
}

struct Client {
    t_object ob;
};

// A null message symbol is recorded as an empty string, since a std::string cannot be built from a
// null pointer.
t_zol_err client_notify(Client *, t_symbol *, t_symbol *msg, void *sender, void *data) noexcept
{
    record().clients.push_back({msg ? msg->s_name : "", sender, data});
    return ZOL_ERR_NONE;
}

void *updater_set(Client *) noexcept
{
    ++record().updates;
    return nullptr;
}

t_class *client_class()
{
    // The static initialiser registers the class once per process, and later calls return the same
    // pointer, so every fixture can call this freely.
    static t_class *c = [] {
        t_class *made = class_new("zpnotifyclient", nullptr, nullptr, sizeof(Client), nullptr, 0);
        class_addmethod(made, as_method(client_notify), "notify", ZOL_ARG_CANT, 0);
        class_addmethod(made, as_method(updater_set), "set", ZOL_ARG_CANT, 0);
        class_register(gensym("nobox"), made);
        return made;
    }();
    return c;
}

// The box header must be the first member, because the kernel and the box functions treat a
// NotifyBox pointer as a t_jbox pointer.
struct NotifyBox {
    t_jbox box;
};

// One handler body serves three messages. Which picks the recorded name, so the index given at
// registration must match the order of the names: box_heard<1> has to be registered as
// "freepatcherview".
template <int Which>
void *box_heard(NotifyBox *x, void *view) noexcept
{
    static const char *const names[] = {"moved_or_resized", "freepatcherview",
                                        "internalnewpatcherview"};
    record().boxes.push_back({names[Which], x, view});
    return nullptr;
}

// The number is returned as a pointer-sized word. A test sets the record's field before it sends a
// notice, and so chooses how the box answers without making another class.
void *box_displaycontainingview(NotifyBox *) noexcept
{
    return reinterpret_cast<void *>(t_ptr_int(record().displaying));
}

void *box_candisplayview(NotifyBox *) noexcept
{
    return reinterpret_cast<void *>(t_ptr_int(record().candisplay));
}

void box_free(NotifyBox *x) noexcept
{
    jbox_free(&x->box);
}

// Declared ahead because box_new allocates from the class, while box_class needs box_new as its
// constructor.
t_class *box_class();

void *box_new(t_symbol *, int32_t ac, t_atom *av) noexcept
{
    auto *x = static_cast<NotifyBox *>(object_alloc(box_class()));
    if (!x) return nullptr;
    if (jbox_new(&x->box, 0, ac, av) != ZOL_ERR_NONE) return x;
    // Called last, once the box header is filled in, since it announces the box as ready for use.
    jbox_ready(&x->box);
    return x;
}

t_class *box_class()
{
    static t_class *c = [] {
        t_class *made = class_new("zpnotifybox", as_method(box_new), as_method(box_free),
                                  sizeof(NotifyBox), nullptr, ZOL_ARG_GIMME, 0);
        // Adds the standard box behaviour and attributes to the class, which has to happen before
        // the class is registered.
        jbox_initclass(made, 0);
        class_addmethod(made, as_method(box_heard<0>), "moved_or_resized", ZOL_ARG_CANT, 0);
        class_addmethod(made, as_method(box_heard<1>), "freepatcherview", ZOL_ARG_CANT, 0);
        class_addmethod(made, as_method(box_heard<2>), "internalnewpatcherview", ZOL_ARG_CANT, 0);
        class_addmethod(made, as_method(box_displaycontainingview), "displaycontainingview",
                        ZOL_ARG_CANT, 0);
        class_addmethod(made, as_method(box_candisplayview), "candisplayview", ZOL_ARG_CANT, 0);
        class_register(gensym("box"), made);
        return made;
    }();
    return c;
}

// Runs only when the queue is served, so the count tells a find that is merely scheduled from one
// that has run.
void count_find(void *) noexcept
{
    ++record().finds;
}

// Puts a listening client on the view and swaps two of the view's working parts for counting ones.
// Tests then send notices straight to the view, or change the patcher, and read the results from
// the record.
class ViewNotify : public TextfieldTest {
protected:
    void SetUp() override
    {
        TextfieldTest::SetUp();
        // Both classes are made before anything is allocated, as a box can be created by its class
        // name only once that class is registered.
        client_class();
        box_class();
        record() = {};
        pv = reinterpret_cast<PatcherView *>(view);
        client = static_cast<t_object *>(object_alloc(client_class()));
        // From here on the client's notify method hears what the view announces.
        object_attach_byptr(client, view);
        // The view's own queue element and command updater are put back before it goes.
        findqelem = reinterpret_cast<t_object *>(qelem_new(nullptr, as_method(count_find)));
        updater = static_cast<t_object *>(object_alloc(client_class()));
        // After the two swaps the view holds the counting objects and the fixture's members hold
        // the view's own, so a second swap restores both.
        std::swap(pv->findqelem, findqelem);
        std::swap(pv->commandupdater, updater);
        // Work queued while the view was set up is run off first, and the record is then cleared
        // again, so each test counts from zero.
        runQueue();
        record() = {};
    }
    void TearDown() override
    {
        // A null view means that the test has freed it and has already done the swap back itself.
        // Either way the members now hold the counting objects, which are freed just below.
        if (view) {
            std::swap(pv->findqelem, findqelem);
            std::swap(pv->commandupdater, updater);
        }
        qelem_free(reinterpret_cast<t_qelem *>(findqelem));
        object_free(updater);
        object_free(client);
        TextfieldTest::TearDown();
        // Cleared last, so that calls heard while the base fixture tears down do not reach the
        // next test.
        record() = {};
    }
    static void runQueue()
    {
        // The number of passes is fixed, so the loop ends even if a queued task keeps scheduling
        // itself again.
        for (int pass = 0; pass < 100; ++pass) sched_dequeue();
    }
    // The atoms are passed by value, so a caller can write them in place. An empty list sends the
    // message with a count of zero.
    void *send(const char *selector, std::vector<t_atom> atoms)
    {
        return typedmess(view, gensym(selector), int32_t(atoms.size()), atoms.data());
    }
    static t_atom sym(const char *s)
    {
        t_atom a;
        atom_setsym(&a, gensym(s));
        return a;
    }
    static t_atom obj(void *o)
    {
        t_atom a;
        atom_setobj(&a, o);
        return a;
    }
    static t_atom num(t_atom_long n)
    {
        t_atom a;
        atom_setlong(&a, n);
        return a;
    }
    // Returns copies, so the result stays usable after the record is cleared or grows. Calls keep
    // the order in which they were heard.
    std::vector<Heard> clientHeard(const std::string &message) const
    {
        std::vector<Heard> found;
        for (const Heard &h : record().clients)
            if (h.message == message) found.push_back(h);
        return found;
    }
    long titleAnnouncements() const
    {
        long n = 0;
        // The data of "attr_modified" is the attribute object, which is asked for its name.
        // Symbols are unique, so comparing pointers is enough.
        for (const Heard &h : clientHeard("attr_modified"))
            if (object_method(h.data, gensym("getname")) == gensym("title")) ++n;
        return n;
    }
    t_object *notifyBox(double x, double y) { return boxOf("zpnotifybox", "", x, y); }

    PatcherView *pv = nullptr;
    t_object *client = nullptr;
    t_object *findqelem = nullptr;
    t_object *updater = nullptr;
};

TEST_F(ViewNotify, ThePatchersFreeNoticeFreesTheView)
{
    ASSERT_EQ(1, object_attr_getlong(p, gensym("numviews")));
    // Undoes the swap from SetUp before the view goes, so that the view is freed with its own
    // parts and the counting ones are left for TearDown.
    std::swap(pv->findqelem, findqelem);
    std::swap(pv->commandupdater, updater);
    // Keeps the address for the liveness check, because the member is set to null to stop TearDown
    // from touching a freed view.
    t_object *gone = view;
    send("patchernotify", {sym("free"), obj(p)});
    view = nullptr;
    top = nullptr;  // the canvas went with the view
    EXPECT_FALSE(liveobject_check(gone));
    EXPECT_EQ(0, object_attr_getlong(p, gensym("numviews")));
}

TEST_F(ViewNotify, TheTitleIsAnnouncedAgainOnlyForTitleAndImbed)
{
    struct Case {
        const char *kind;
        long announced;
    };
    const Case cases[] = {{"title", 1}, {"imbed", 1}, {"filepath", 0}, {"rect", 0},
                          {"redraw", 0}, {"snaptogrid", 0}, {"nosuchnotice", 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.kind);
        record().clients.clear();
        // Only the notice is sent and no attribute is changed, so an announcement can come only
        // from the view's handling of the notice.
        send("patchernotify", {sym(c.kind), obj(p)});
        EXPECT_EQ(c.announced, titleAnnouncements());
    }
}

TEST_F(ViewNotify, ABoxsNewRectangleMovesItsComponentInTheViewsModeAndTellsTheBox)
{
    struct Case {
        const char *name;
        bool presentation;
        const char *rect;
        bool moves;
    };
    const Case cases[] = {
        {"patching rect, patching view", false, "patching_rect", true},
        {"presentation rect, patching view", false, "presentation_rect", false},
        {"presentation rect, presentation view", true, "presentation_rect", true},
        {"patching rect, presentation view", true, "patching_rect", false},
    };
    t_object *box = notifyBox(20, 20);
    // The box has to belong to the presentation too, or it would have no component to check in the
    // presentation cases.
    object_attr_setlong(box, gensym("presentation"), 1);
    double at = 40;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        object_attr_setlong(view, gensym("presentation"), c.presentation);
        // A running animation could still move the component between reading its bounds and
        // comparing them.
        juce::Desktop::getInstance().getAnimator().cancelAllAnimations(false);
        // Looked up in each case, after the mode is set, so that no component pointer is kept
        // across a mode change.
        BoxComponent *comp = canvas->findBoxComponent(box);
        ASSERT_NE(nullptr, comp);
        comp->updateBounds();
        const juce::Rectangle<int> before = comp->getBounds();
        record().boxes.clear();
        // The position grows by 30 per case, giving 70, 100, 130 and 160, so each rectangle
        // written is a new one.
        at += 30;
        double r[4] = {at, at + 5, 60, 25};
        object_attr_setdouble_array(box, gensym(c.rect), 4, r);
        // The expected bounds are worked out from the two mapped corners. In the first case the
        // rectangle is 70, 75, 60, 25, so the corners are (70, 75) and (130, 100), and the
        // component's margin is then added on each side.
        const juce::Rectangle<int> placed =
            juce::Rectangle<int>(canvas->mapFromPatcher({at, at + 5}),
                                 canvas->mapFromPatcher({at + 60, at + 30}))
                .expanded(comp->marginPixels());
        const juce::Rectangle<int> expected = c.moves ? placed : before;
        // If the two were equal, a component that moved could not be told from one that stayed.
        EXPECT_NE(placed, before);
        EXPECT_EQ(expected, comp->getBounds());
        // The box hears of the change exactly once in every case, even when the rectangle belongs
        // to the other mode and the component stays put.
        ASSERT_EQ(1u, record().boxes.size());
        EXPECT_EQ("moved_or_resized", record().boxes[0].message);
        EXPECT_EQ(view, record().boxes[0].data);
    }
}

TEST_F(ViewNotify, NewAndFreedBoxesReachTheClientsAndRefreshTheFindAtIdle)
{
    t_object *box = patcher_fixture::make_box(p, "zptest fresh", 30, 30);
    ASSERT_NE(nullptr, box);
    EXPECT_NE(nullptr, canvas->findBoxComponent(box));
    auto made = clientHeard("boxnotify_newobject");
    ASSERT_EQ(1u, made.size());
    EXPECT_EQ(box, made[0].data);
    EXPECT_EQ(view, made[0].sender);
    EXPECT_EQ(1, record().updates);
    EXPECT_EQ(0, record().finds) << "the find waits for the queue";
    runQueue();
    EXPECT_EQ(1, record().finds);

    object_free(box);
    // The box is freed by now, so its pointer serves only as a key for the lookup.
    EXPECT_EQ(nullptr, canvas->findBoxComponent(box));
    auto freed = clientHeard("boxnotify_freeobject");
    ASSERT_EQ(1u, freed.size());
    EXPECT_EQ(box, freed[0].data);
    // Still 1: the freeing has only scheduled the second run, which happens when the queue is
    // served below.
    EXPECT_EQ(1, record().finds);
    runQueue();
    EXPECT_EQ(2, record().finds);
}

TEST_F(ViewNotify, ARestackedBoxIsToldToTheClients)
{
    t_object *box = notifyBox(20, 20);
    // Drops what the clients heard while the box was being made, leaving only the answer to the
    // notice sent next.
    record().clients.clear();
    send("boxnotify", {sym("zorder"), obj(box)});
    auto heard = clientHeard("boxnotify_zorder");
    ASSERT_EQ(1u, heard.size());
    EXPECT_EQ(box, heard[0].data);
}

TEST_F(ViewNotify, AViewShowingBoxIsMadeAgainKeepingTheSelection)
{
    t_object *shower = notifyBox(20, 20);
    t_object *other = notifyBox(200, 20);
    for (long can : {0L, 1L}) {
        SCOPED_TRACE(can ? "can show a view" : "cannot show a view");
        record().candisplay = can;
        canvas->getSelectedBoxes().deselectAll();
        canvas->getSelectedBoxes().addToSelection(canvas->findBoxComponent(shower));
        // A second box is selected as well, to show that making one component again leaves the
        // rest of the selection alone.
        canvas->getSelectedBoxes().addToSelection(canvas->findBoxComponent(other));
        // The mark sits on the component and not on the box, so a component made afresh lacks it.
        // Comparing addresses would be weaker, as a new component may be given the old one's
        // memory.
        canvas->findBoxComponent(shower)->getProperties().set("marked", true);
        send("boxnotify", {sym("viewvisibilitychanged"), obj(shower)});
        BoxComponent *now = canvas->findBoxComponent(shower);
        ASSERT_NE(nullptr, now);
        // With an answer of 0 the old component stays and keeps its mark; with 1 it is replaced
        // and the mark is gone.
        EXPECT_EQ(can == 0, now->getProperties().contains("marked"));
        EXPECT_TRUE(now->isSelected());
        EXPECT_EQ(2, canvas->getSelectedBoxes().getNumSelected());
        EXPECT_TRUE(canvas->findBoxComponent(other)->isSelected());
    }
}

// The box is the receiver; its one argument is the view.
TEST_F(ViewNotify, ABoxShownOnTheCanvasHearsOfTheViewItShowsIn)
{
    // Cleared before the box is made, because the message arrives during its creation. Other
    // messages may be recorded too, so the test searches for this one.
    record().boxes.clear();
    t_object *box = notifyBox(20, 20);
    auto told = std::find_if(record().boxes.begin(), record().boxes.end(),
                             [](const Heard &h) { return h.message == "internalnewpatcherview"; });
    ASSERT_NE(record().boxes.end(), told);
    EXPECT_EQ(static_cast<void *>(box), told->sender);
    EXPECT_EQ(static_cast<void *>(view), told->data);
}

TEST_F(ViewNotify, ContainedViewsGoAndComeOnlyForBoxesThatDisplayThem)
{
    t_object *box = notifyBox(20, 20);
    struct Case {
        const char *kind;
        long displaying;
        std::vector<std::string> sent;
    };
    const Case cases[] = {
        {"freecontainedview", 1, {"freepatcherview"}},
        {"freecontainedview", 0, {}},
        {"rebuildcontainedview", 1, {"internalnewpatcherview"}},
        {"rebuildcontainedview", 0, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.kind << " displaying " << c.displaying);
        record().displaying = c.displaying;
        record().boxes.clear();
        // A fresh component per case, handed to the view as the box's contained one. Whether it
        // still has a parent afterwards shows if the view let it go.
        juce::Component native;
        object_method(view, gensym("setcontainedcomponent"), box, &native);
        send("boxnotify", {sym(c.kind), obj(box)});
        std::vector<std::string> sent;
        for (const Heard &h : record().boxes) {
            sent.push_back(h.message);
            EXPECT_EQ(view, h.data);
        }
        EXPECT_EQ(c.sent, sent);
        // Only one of the four cases detaches the component: freeing, with a box that says it
        // displays the view. Rebuilding sends the box its message but leaves the component
        // attached.
        const bool forgotten = c.displaying && std::string(c.kind) == "freecontainedview";
        EXPECT_EQ(forgotten, native.getParentComponent() == nullptr);
        // Sent in every case, so the view has given up the component before it goes out of scope
        // at the end of the round.
        object_method(view, gensym("forgetcontainedcomponent"), box);
    }
}

TEST_F(ViewNotify, ConnectionsReachTheClientsAndLeaveTheCordsComponent)
{
    t_object *a = patcher_fixture::make_box(p, "zptest a", 20, 20);
    t_object *b = patcher_fixture::make_box(p, "zptest b", 20, 120);
    t_object *cord = jpatcher_connectboxes(p, a, 0, b, 0);
    ASSERT_NE(nullptr, cord);
    ASSERT_NE(nullptr, canvas->findCordComponent(cord));
    for (const char *kind : {"lineconnected", "linedisconnected"}) {
        SCOPED_TRACE(kind);
        record().clients.clear();
        send("linenotify", {sym(kind), obj(cord)});
        auto heard = clientHeard(kind);
        ASSERT_EQ(1u, heard.size());
        EXPECT_EQ(cord, heard[0].data);
        EXPECT_EQ(view, heard[0].sender);
        // Even "linedisconnected" leaves the component in place: the notice is passed on to the
        // clients and does not itself remove the cord.
        EXPECT_NE(nullptr, canvas->findCordComponent(cord));
    }
}

TEST_F(ViewNotify, ShortOrMistypedNoticesChangeNothing)
{
    // Real boxes and a real cord are on the canvas, so a notice wrongly acted on would have
    // something to remove.
    t_object *a = patcher_fixture::make_box(p, "zptest a", 20, 20);
    t_object *b = patcher_fixture::make_box(p, "zptest b", 20, 120);
    t_object *cord = jpatcher_connectboxes(p, a, 0, b, 0);
    ASSERT_NE(nullptr, cord);
    struct Case {
        const char *name;
        const char *selector;
        std::vector<t_atom> atoms;
    };
    // Each row breaks one condition: too few atoms, a second atom that is no object, a first atom
    // that is no symbol, or a null object.
    const Case cases[] = {
        {"linenotify, one atom", "linenotify", {sym("free")}},
        {"linenotify, no object", "linenotify", {sym("free"), num(3)}},
        {"linenotify, no name", "linenotify", {num(1), obj(cord)}},
        {"linenotify, null cord", "linenotify", {sym("free"), obj(nullptr)}},
        {"boxnotify, one atom", "boxnotify", {sym("free")}},
        {"boxnotify, no object", "boxnotify", {sym("free"), num(3)}},
        {"boxnotify, no name", "boxnotify", {num(1), obj(a)}},
        {"boxnotify, null box", "boxnotify", {sym("newobject"), obj(nullptr)}},
        {"patchernotify, nothing", "patchernotify", {}},
        {"patchernotify, no name", "patchernotify", {num(1)}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        record().clients.clear();
        // The counts are taken anew for each case, so one failure does not make the later cases
        // fail with it.
        const size_t boxes = canvas->getBoxComponents().size();
        const size_t cords = canvas->getCordComponents().size();
        send(c.selector, c.atoms);
        EXPECT_TRUE(liveobject_check(view));
        EXPECT_EQ(boxes, canvas->getBoxComponents().size());
        EXPECT_EQ(cords, canvas->getCordComponents().size());
        EXPECT_NE(nullptr, canvas->findCordComponent(cord));
        EXPECT_TRUE(record().clients.empty());
    }
}

TEST_F(ViewNotify, TheConsoleBadgeKeepsNewErrorsUntilTheMessagesAreRead)
{
    // The notice's data word carries the meaning: -1 stands for an error, null for messages read,
    // and another pointer for an ordinary message. The address of a static variable serves as that
    // other pointer.
    void *const errors = reinterpret_cast<void *>(-1);
    static int other;
    void *const message = &other;
    struct Case {
        const char *name;
        std::vector<void *> data;
        char messages, newerrors;
        long updates;
    };
    // The updater is called only when a flag changes. A message and then an error gives two
    // updates, as the first sets newmessages and the second newerrors. In the reverse order the
    // error sets both at once, and the message changes nothing.
    const Case cases[] = {
        {"an error", {errors}, 1, 1, 1},
        {"an error, then a message", {errors, message}, 1, 1, 1},
        {"a message, then an error", {message, errors}, 1, 1, 2},
        {"an error, then read", {errors, nullptr}, 0, 0, 2},
        {"a message", {message}, 1, 0, 1},
        {"a message twice", {message, message}, 1, 0, 1},
        {"read with nothing new", {nullptr}, 0, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The flags are reset directly, since the same view is used for all the cases.
        pv->newmessages = pv->newerrors = 0;
        record().updates = 0;
        for (void *data : c.data)
            object_method(view, gensym("notify"), gensym("zol"), gensym("zolwindow_updated"),
                          client, data);
        EXPECT_EQ(c.messages, pv->newmessages);
        EXPECT_EQ(c.newerrors, pv->newerrors);
        EXPECT_EQ(c.updates, record().updates);
    }
}

TEST_F(ViewNotify, SelectionChangesScheduleACommandUpdate)
{
    t_object *box = notifyBox(20, 20);
    // Making the box may have called the updater already, so the count starts again from zero just
    // before the selection changes.
    record().updates = 0;
    canvas->getSelectedBoxes().addToSelection(canvas->findBoxComponent(box));
    EXPECT_EQ(1, record().updates) << "the view hears its own selectedboxes change";
    record().updates = 0;
    object_attr_setlong(view, gensym("gridsnap"), 1);
    EXPECT_EQ(0, record().updates) << "other attributes schedule nothing";
    // Here the sender is the client and not the view, and the end of a transaction still schedules
    // an update.
    object_method(view, gensym("notify"), gensym("x"), gensym("endtransaction"), client, nullptr);
    EXPECT_EQ(1, record().updates);
}

TEST_F(ViewNotify, TheExplorerTargetIsClearedWhenItGoes)
{
    t_object *target = static_cast<t_object *>(object_alloc(client_class()));
    t_object *stranger = static_cast<t_object *>(object_alloc(client_class()));
    // Both objects are registered under unique names, as only a registered object can be attached
    // to and announce its freeing.
    object_register(gensym("nobox"), symbol_unique(), target);
    object_register(gensym("nobox"), symbol_unique(), stranger);
    // The roles are the reverse of those in SetUp: here the view is the listener and hears when
    // either object goes.
    object_attach_byptr(view, target);
    object_attach_byptr(view, stranger);
    pv->explorertarget = target;
    // The stranger goes first, while the target is still set, to show that the view compares the
    // freed object with its target before clearing it.
    object_free(stranger);
    EXPECT_EQ(target, pv->explorertarget) << "another object's going leaves the target";
    object_free(target);
    EXPECT_EQ(nullptr, pv->explorertarget);
}

// A framed view: the tab bar stands in the canvas's place while the patcher lists tabs.
class FramedViewNotify : public patcher_fixture::PatcherTest {
protected:
    void TearDown() override
    {
        if (view) object_free(view);
        // The fixture owns the tab records. They are freed after the view that shows them and
        // before the base class tears down.
        for (t_object *r : records) object_free(r);
        PatcherTest::TearDown();
    }
    // Keeps the toolkit running for the whole test. As a member it is destroyed only after
    // TearDown has freed the view.
    juce::ScopedJuceInitialiser_GUI toolkit;
    t_object *view = nullptr;
    std::vector<t_object *> records;
};

TEST_F(FramedViewNotify, TabsChangedAddsAndRemovesTheTabBar)
{
    t_object *p = patcher();
    t_atom a;
    atom_setobj(&a, p);
    // The view is made from a single atom holding its patcher, and comes with its own frame.
    view = static_cast<t_object *>(object_new_typed(gensym("nobox"), gensym("patcherview"), 1, &a));
    ASSERT_NE(nullptr, view);
    PatcherFrameComponent *frame = reinterpret_cast<PatcherView *>(view)->patcherframe;
    ASSERT_NE(nullptr, frame);
    ASSERT_EQ(nullptr, frame->getTabbedComponent());
    t_object *record = tab_records::new_record("main", p);
    records.push_back(record);
    tab_records::add_to(p, record);  // tells the views "tabschanged"
    EXPECT_NE(nullptr, frame->getTabbedComponent());
    // The tab bar is now the frame's content, where the canvas was before.
    EXPECT_EQ(frame->getTabbedComponent(), frame->getContentComponent());
    jpatcher_tab_remove(p, record);
    EXPECT_EQ(nullptr, frame->getTabbedComponent());
    // With the last tab removed, the same canvas is the frame's content again. The record is not
    // freed here but in TearDown.
    EXPECT_EQ(reinterpret_cast<PatcherView *>(view)->canvas, frame->getContentComponent());
}

}  // namespace patcherview_notify_test
}  // namespace
