// SPDX-License-Identifier: GPL-3.0-or-later
/* The patcher's window, view and document messages: showing it, window commands with and
   without a view (kept until the first window), messages to one view or all, replies through
   the forwarder, freeing later, putting a patcher into a box, opening an abstraction for
   editing, announcing the modified state, and the patchers that hold one. */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "forwarder_double.h"
#include "graphics/fonts/fontmap_internal.h"
#include "kernel/object/hooks/view_hooks.h"
#include "kernel/sched/queue_internal.h"
#include "patcher/document/jpatcher_record.h"
#include "patcher/document/views/jpatcher_window_internal.h"
#include "patcher/document/workspace_hooks.h"
#include "patcher/document/patcher_fixture.h"
#include "support/console_capture.h"
#include "support/recording_view.h"
#include "zol_fontinfo.h"
#include "zol_path.h"
#include "zol_post.h"

namespace {
namespace jpatcher_window_test {

using namespace patcher_fixture;
using forwarder_double::Forwarder;
using forwarder_double::View;

namespace {

// Adds the one thing these tests need beyond the base fixture: a way to serve work that the
// patcher has put off to the queue.
class PatcherWindow : public PatcherTest {
protected:
    // Drains the scheduler queue in ten passes, so that a queued call which queues another one
    // still gets served before the test goes on. Tests that expect something to happen later check
    // the state once before this call and once after it.
    static void run_deferred()
    {
        for (int pass = 0; pass < 10; ++pass) sched_dequeue();
    }
};

// Reads one of the patcher's view counts by attribute name: "numviews" counts all its views,
// "numwindowviews" just those that own a window.
t_atom_long views_of(t_object *p, const char *which)
{
    return object_attr_getlong(p, gensym(which));
}

// The recording view counts towards numviews but not numwindowviews, so the first "vis" still has
// to make a window view, giving 2 and 1. The second "vis" finds that window and adds no view, yet
// it is announced again, which is why the recording view hears "vis" twice.
TEST_F(PatcherWindow, VisMakesAWindowViewOnlyWhenNoneOwnsOne)
{
    t_object *p = patcher();
    RecordingView inbox(p);  // a view inside a box owns no window
    object_method(p, gensym("vis"));
    EXPECT_EQ(views_of(p, "numviews"), 2);
    EXPECT_EQ(views_of(p, "numwindowviews"), 1);
    object_method(p, gensym("vis"));
    EXPECT_EQ(views_of(p, "numviews"), 2);
    EXPECT_EQ(inbox.kinds("patchernotify"), (std::vector<std::string>{"vis", "vis"}));
}

// With no box to hand the request on to, "editobject" must end in the same state as "vis": one
// window view.
TEST_F(PatcherWindow, EditobjectOutsideABoxShowsThePatcher)
{
    t_object *p = patcher();
    object_method(p, gensym("editobject"));
    EXPECT_EQ(views_of(p, "numwindowviews"), 1);
}

// Covers two attributes that the patcher passes through to its views, first with no view at all
// and then with one made through "makeview".
TEST_F(PatcherWindow, ViewHeldValuesFollowTheViews)
{
    t_object *alone = patcher();
    object_attr_setlong(alone, gensym("presentation"), 5);
    object_attr_setfloat(alone, gensym("zoomfactor"), 2.0);
    // With no view, presentation reads -1 whatever was set, while zoomfactor gives back the value
    // that was stored.
    EXPECT_EQ(object_attr_getlong(alone, gensym("presentation")), -1);
    EXPECT_EQ(object_attr_getfloat(alone, gensym("zoomfactor")), 2.0);
    t_object *p = patcher();
    auto *view = static_cast<t_object *>(object_method(p, gensym("makeview"), nullptr));
    ASSERT_NE(view, nullptr);
    object_attr_setfloat(p, gensym("zoomfactor"), 3.0);
    object_attr_setlong(p, gensym("presentation"), 5);
    EXPECT_EQ(object_attr_getfloat(view, gensym("zoomfactor")), 3.0);
    // Presentation is an on/off value in the view: the 5 set on the patcher arrives as 1, and the
    // patcher then reads that 1 back instead of its own -1.
    EXPECT_EQ(object_attr_getlong(view, gensym("presentation")), 1);
    EXPECT_EQ(object_attr_getfloat(p, gensym("zoomfactor")), 3.0);
    EXPECT_EQ(object_attr_getlong(p, gensym("presentation")), 1);
    EXPECT_EQ(object_method(p, gensym("getnthview"), 0), view);
}

// The index comes with the call: a typed message has none to give, so it is refused.
TEST_F(PatcherWindow, GetnthviewTakesTheIndexFromCodeOnly)
{
    t_object *p = patcher();
    RecordingView first(p), second(p);
    // Views are numbered from 0 in the order they joined. With two views, index 2 is just past the
    // end and -1 just before the start, and both must give null.
    const struct {
        t_ptr_int index;
        t_object *want;
    } rows[] = {{0, first.object()}, {1, second.object()}, {2, nullptr}, {-1, nullptr}};
    for (const auto &r : rows) {
        SCOPED_TRACE(r.index);
        // An untyped method call passes pointer-sized arguments, so the index travels as a pointer
        // value and is not an address to be read.
        EXPECT_EQ(r.want, object_method(p, gensym("getnthview"), reinterpret_cast<void *>(r.index)));
    }
    EXPECT_EQ(ZOL_ERR_GENERIC, send_typed(p, "getnthview", {long_atom(1)}));
    EXPECT_EQ(ZOL_ERR_GENERIC, send_typed(p, "getnthview", {}));
}

// Both commands are sent while the patcher has no view, so they must be held. The two shows that
// follow prove that the held list is played in sending order and then emptied: a list left in
// place would make the view hear the commands again on the second show.
TEST_F(PatcherWindow, PendingWindowCommandsRunOnceAtTheFirstWindow)
{
    t_object *p = patcher();
    send_typed(p, "window", {sym_atom("flags"), sym_atom("float")});
    send_typed(p, "window", {sym_atom("exec")});
    View window(p, true);
    jpatcher_show(p, 0);
    jpatcher_show(p, 0);
    EXPECT_EQ(window.heard, (std::vector<std::string>{"window flags float", "window exec"}));
}

// In the first row the name "Sans Serif" is not stored; the patcher's own font, set to Courier
// here, takes its place. In the second row a name that no font has is stored as it came.
TEST_F(PatcherWindow, SetfontStoresTheOldFontRecord)
{
    struct Case {
        const char *name;
        bool patchers_font;
    };
    const Case cases[] = {{"Sans Serif", true}, {"NoSuchFontAnywhere", false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        t_object *p = patcher();
        object_attr_setsym(p, gensym("fontname"), gensym("Courier"));
        send_typed(p, "window", {sym_atom("setfont"), sym_atom(c.name), long_atom(12)});
        t_jpatcher_oldfont *font = jpatcher_record(p)->oldfontrecord;
        ASSERT_NE(font, nullptr);
        t_symbol *want = c.patchers_font ? gensym("Courier") : gensym(c.name);
        EXPECT_EQ(font->name, want);
        int16_t number = fontinfo_getnumber(want);
        // Any negative number from the font lookup is stored as -100, so the record does not carry
        // the lookup's own failure value.
        EXPECT_EQ(font->number, number < 0 ? -100 : number);
        EXPECT_EQ(font->size, 12.0);
    }
}

// The stored rectangle is left, top, width and height, but the reply gives left, top, right and
// bottom in whole numbers: 10.7 is cut to 10, the right edge is 10 + 300 = 310 and the bottom edge
// is 20 + 200 = 220.
TEST_F(PatcherWindow, GetsizeRepliesThroughTheForwarder)
{
    t_object *p = patcher();
    std::vector<t_atom> rect = {float_atom(10.7), long_atom(20), long_atom(300), long_atom(200)};
    object_attr_setvalueof(p, gensym("defrect"), 4, rect.data());
    Forwarder forwarder;
    forwarder.send(p, "window", {sym_atom("getsize")});
    EXPECT_EQ(forwarder.replies, std::vector<std::string>{"window size 10 20 310 220"});
    send_typed(p, "window", {sym_atom("getsize")});  // no forwarder: no reply, nothing kept
    EXPECT_EQ(forwarder.replies.size(), 1u);
    // A query must not join the held commands: played at the first window, it would answer long
    // after the asker had gone.
    EXPECT_EQ(jpatcher_record(p)->visinvocations, nullptr);
}

// The bars change at once, without waiting for a window, and only when oldformat is set: both go
// to 0, where a current patcher keeps 2 and 1.
TEST_F(PatcherWindow, NogrowHidesBarsOnlyForOldText)
{
    for (char old : {0, 1}) {
        SCOPED_TRACE(int(old));
        t_object *p = patcher();
        t_jpatcher *x = jpatcher_record(p);
        x->oldformat = old;
        send_typed(p, "window", {sym_atom("flags"), sym_atom("nogrow")});
        EXPECT_EQ(x->statusbarvisible, old ? 0 : 2);
        EXPECT_EQ(x->toolbarvisible, old ? 0 : 1);
        ASSERT_NE(x->visinvocations, nullptr);
        // Acting on the bars does not use the command up: with no view yet it is still held for
        // the first window, once, in both formats.
        EXPECT_EQ(linklist_getsize(x->visinvocations), 1);
    }
}

// Separates commands that are reported from those dropped in silence. A message must begin with a
// symbol, so an empty one and one led by a number each print the error, while "linecount" without
// its number prints nothing more.
TEST_F(PatcherWindow, BadWindowCommandsAreIgnored)
{
    t_object *p = patcher();
    ConsoleCapture console;
    send_typed(p, "window", {});
    send_typed(p, "window", {long_atom(3), sym_atom("exec")});
    EXPECT_EQ(2u, console.count("patcher: window: bad arguments")) << console.joined();
    send_typed(p, "window", {sym_atom("linecount")});
    // None of the three bad messages may be held, or the first window would be sent them later.
    EXPECT_EQ(jpatcher_record(p)->visinvocations, nullptr);
    send_typed(p, "window", {sym_atom("linecount"), long_atom(7)});
    EXPECT_EQ(jpatcher_record(p)->linecount, 7);
    for (const char *message : {"topmost", "fullscreen"})
        EXPECT_EQ(object_method(p, gensym(message), 1), nullptr);
    // The window messages called from code on a patcher without a view must simply return null.
    EXPECT_EQ(object_method(p, gensym("savewindow"), nullptr, nullptr), nullptr);
}

// A leading integer picks one view by index and is taken off before delivery: {1, zoom, 2} reaches
// the second view as "zoom 2". Without it the whole message goes to both views. An index out of
// range or an empty message reaches neither.
TEST_F(PatcherWindow, ViewMessagesReachOneViewOrAll)
{
    struct Case {
        std::vector<t_atom> atoms;
        std::vector<std::string> first, second;
    };
    const Case cases[] = {
        {{long_atom(1), sym_atom("zoom"), long_atom(2)}, {}, {"zoom 2"}},
        {{sym_atom("zoom"), long_atom(2)}, {"zoom 2"}, {"zoom 2"}},
        {{long_atom(0), sym_atom("zoom")}, {"zoom"}, {}},
        {{long_atom(-1), sym_atom("zoom")}, {}, {}},  // an index no view has
        {{long_atom(2), sym_atom("zoom")}, {}, {}},
        {{}, {}, {}},
    };
    for (const Case &c : cases) {
        t_object *p = patcher();
        View first(p, true);
        View second(p, false);
        send_typed(p, "view", c.atoms);
        EXPECT_EQ(first.heard, c.first);
        EXPECT_EQ(second.heard, c.second);
    }
}

// The subpatcher has no file of its own, so the folder in the reply must come from the patcher at
// the top of the chain. The reply is a folder path that ends in a slash.
TEST_F(PatcherWindow, PathRepliesTheTopFolder)
{
    int16_t folder = 0;
    char name[ZOL_PATH_MAX] = {};
    ASSERT_EQ(path_frompathname("/tmp", &folder, name), 0);
    t_object *top = patcher();
    jpatcher_setfilename(top, "top.zolpat", folder);
    t_object *box = make_box(top, "zpsub a");
    ASSERT_NE(box, nullptr);
    t_object *sub = jbox_get_object(box);
    Forwarder forwarder;
    forwarder.send(sub, "path", {});
    ASSERT_EQ(forwarder.replies.size(), 1u);
    EXPECT_EQ(forwarder.replies[0].back(), '/');
    // Looks only for "tmp" inside the reply, because the system may report the folder with a
    // longer path in front of it.
    EXPECT_NE(forwarder.replies[0].find("tmp"), std::string::npos);
    Forwarder unsaved;
    // A patcher that was never given a file has no folder to name, so it sends no reply at all
    // rather than an empty one.
    unsaved.send(patcher(), "path", {});
    EXPECT_TRUE(unsaved.replies.empty());
}

// The message is sent to the very patcher that is to go, so the box must stay in its parent until
// the queue runs. After that neither box nor sub may be used here, and the test looks only at the
// parent's box list.
TEST_F(PatcherWindow, DisposeFreesTheBoxLater)
{
    t_object *top = patcher();
    t_object *box = make_box(top, "zpsub a");
    ASSERT_NE(box, nullptr);
    t_object *sub = jbox_get_object(box);
    ASSERT_EQ(object_attr_getobj(sub, gensym("box")), box);
    send_typed(sub, "dispose", {});
    EXPECT_EQ(boxes_of(top).size(), 1u);
    run_deferred();
    EXPECT_TRUE(boxes_of(top).empty());
}

// No window may exist straight after the message; it appears once the queue has been served.
TEST_F(PatcherWindow, FrontBringsTheWindowUpLater)
{
    t_object *p = patcher();
    send_typed(p, "front", {});
    EXPECT_EQ(views_of(p, "numwindowviews"), 0);
    run_deferred();
    EXPECT_EQ(views_of(p, "numwindowviews"), 1);
}

// Follows one patcher through three calls: a first box is taken, a second is refused, and a
// further one is taken once editedabstraction is set.
TEST_F(PatcherWindow, ImbedAttachesInheritsAndRefusesASecondBox)
{
    t_object *outer = patcher();
    t_object *holder = make_box(outer, "zptest h");
    ASSERT_NE(holder, nullptr);
    t_jpatcher *o = jpatcher_record(outer);
    // Set on the outer patcher so that the test can see them copied down: the patcher put into the
    // box must end with both at 1, although its own record was not given them.
    o->noedit = 1;
    o->abstraction = 1;
    t_object *p = patcher();
    t_jpatcher *x = jpatcher_record(p);
    x->editedabstraction = 0;
    RecordingView view(p);
    object_method(p, gensym("imbed"), holder);
    EXPECT_EQ(view.kinds("patchernotify"), std::vector<std::string>{"imbed"});
    EXPECT_EQ(x->box, holder);
    EXPECT_EQ(x->noedit, 1);
    EXPECT_EQ(x->abstraction, 1);
    // Taking over abstraction from the outer patcher must not mark the inner one as being edited.
    EXPECT_EQ(x->editedabstraction, 0);
    {
        // The capture has a scope of its own, so the later one starts from nothing and its count
        // of 0 concerns the last call alone.
        ConsoleCapture console;
        object_method(p, gensym("imbed"), nullptr);
        EXPECT_EQ(console.count("patcher: already in a box"), 1u);
        EXPECT_EQ(x->box, holder);
    }
    // With this flag set the patcher may be given a box although it already has one, so the same
    // call now passes without the message.
    x->editedabstraction = 1;
    ConsoleCapture console;
    object_method(p, gensym("imbed"), holder);
    EXPECT_EQ(console.count("patcher: already in a box"), 0u);
    x->box = nullptr;  // the holder box belongs to outer
}

// Three levels are nested, top, middle and inner, and only the middle one looks like a file. The
// search starts at inner, marks it on the way up, and stops after marking middle, so top stays at
// 0.
TEST_F(PatcherWindow, AllowmodOpensTheNearestFiledAncestor)
{
    t_object *top = patcher();
    t_object *box = make_box(top, "zpsub sub:x");
    ASSERT_NE(box, nullptr);
    t_object *middle = jbox_get_object(box);
    t_object *inner = jbox_get_object(boxes_of(middle).at(0));
    jpatcher_record(middle)->pathid = -5;  // as if loaded from a file of its own
    object_method(inner, gensym("allowmod"));
    EXPECT_EQ(jpatcher_record(middle)->editedabstraction, 1);
    EXPECT_EQ(jpatcher_record(inner)->editedabstraction, 1);
    EXPECT_EQ(jpatcher_record(top)->editedabstraction, 0);
    // Puts back the made-up path number before the fixture takes the patchers down.
    jpatcher_record(middle)->pathid = 0;
}

// Kept outside the test because the notify method below is a plain function with no other place to
// put what it hears.
std::vector<std::string> heard;

void *listener_notify(t_object *, t_symbol *, t_symbol *msg, void *, void *) noexcept
{
    heard.push_back(msg->s_name);
    return nullptr;
}

// The patcher's own "dirty" attribute still reads 0 after the message, yet each of the two
// messages sends "attr_modified" to attached objects. A client must therefore listen for the
// notice and not wait for this attribute to change.
TEST_F(PatcherWindow, DirtyAndCleanTellTheClients)
{
    // Class names are registered for the whole process, so the class is made once and kept in a
    // static; the other classes made in these tests follow the same pattern.
    static t_class *c = [] {
        t_class *made = class_new("zpdirtylistener", nullptr, nullptr, sizeof(t_object),
                                  nullptr, 0);
        class_addcodemethod(made, as_method(listener_notify), "notify");
        class_register(gensym("nobox"), made);
        return made;
    }();
    heard.clear();
    t_object *p = patcher();
    auto *listener = static_cast<t_object *>(object_alloc(c));
    object_attach_byptr_register(listener, p, gensym("nobox"));
    send_typed(p, "dirty", {});
    EXPECT_EQ(object_attr_getlong(p, gensym("dirty")), 0);
    send_typed(p, "clean", {});
    // Detached before it is freed, so that the patcher, which lives longer, has no freed listener
    // to notify.
    object_detach_byptr(listener, p);
    object_free(listener);
    EXPECT_EQ(heard, (std::vector<std::string>{"attr_modified", "attr_modified"}));
}

TEST_F(PatcherWindow, WriteAndWriteasDoNothing)
{
    t_object *p = patcher();
    ConsoleCapture console;
    for (const char *message : {"write", "writeas"}) {
        send_typed(p, message, {});
        send_typed(p, message, {sym_atom("x.zolpat")});
    }
    // The kernel may warn of the extra argument; nothing reports an error.
    for (const CapturedLine &line : console.lines()) EXPECT_NE(line.kind, POST_KIND_ERROR);
}

// The three colour values run from 0 to 255 and are stored from 0 to 1, with a full alpha added:
// 255 0 0 becomes 1 0 0 1.
TEST_F(PatcherWindow, BrgbAndNameMessages)
{
    t_object *p = patcher();
    send_typed(p, "brgb", {long_atom(255), long_atom(0), long_atom(0)});
    double c[4] = {};
    object_attr_getdouble_array(p, gensym("locked_bgcolor"), 4, c);
    EXPECT_EQ(std::vector<double>(c, c + 4), (std::vector<double>{1, 0, 0, 1}));
    // Joins only after the colour message, so the notice it records comes from the name message
    // alone.
    RecordingView view(p);
    send_typed(p, "patcher", {sym_atom("mine")});
    EXPECT_EQ(object_attr_getsym(p, gensym("name")), gensym("mine"));
    EXPECT_EQ(view.kinds("patchernotify"), std::vector<std::string>{"title"});
}

// Only an argument that is the box object itself is announced. An empty message and one that gives
// a symbol are ignored, so the single notice at the end must carry that box.
TEST_F(PatcherWindow, GrabfocusAnnouncesTheBox)
{
    t_object *p = patcher();
    t_object *box = make_box(p, "zptest f");
    RecordingView view(p);
    send_typed(p, "grabfocus", {});
    send_typed(p, "grabfocus", {sym_atom("obj-1")});
    EXPECT_TRUE(view.kinds("boxnotify").empty());
    send_typed(p, "grabfocus", {obj_atom(box)});
    ASSERT_EQ(view.kinds("boxnotify"), std::vector<std::string>{"grabfocus"});
    EXPECT_EQ(view.notes().back().item, box);
}

// With no device stored anywhere, the hub holder is the outermost patcher. Otherwise it is the
// outermost patcher that has a device: with one on both middle and inner the answer is middle, not
// inner itself, and adding one on top moves it to top.
TEST_F(PatcherWindow, HubHolderAndOutermost)
{
    t_object *top = patcher();
    t_object *box = make_box(top, "zpsub sub:x");
    t_object *middle = jbox_get_object(box);
    t_object *inner = jbox_get_object(boxes_of(middle).at(0));
    EXPECT_EQ(jpatcher_get_hubholder(inner), top);
    EXPECT_EQ(jpatcher_outermost(inner), top);
    t_object *device = patcher();
    object_obex_storeflags(middle, gensym("##plugdevice##"), device, ZOL_OBJ_FLAG_REF);
    object_obex_storeflags(inner, gensym("##plugdevice##"), device, ZOL_OBJ_FLAG_REF);
    EXPECT_EQ(jpatcher_get_hubholder(inner), middle);
    object_obex_storeflags(top, gensym("##plugdevice##"), device, ZOL_OBJ_FLAG_REF);
    EXPECT_EQ(jpatcher_get_hubholder(inner), top);
}

TEST_F(PatcherWindow, AStaleLoadParentIsNeverFollowed)
{
    // Made without the fixture's helper because the test has to free it halfway through.
    t_object *gone = patcher_new_empty();
    t_object *p = patcher();
    jpatcher_record(p)->loadparent = gone;
    EXPECT_EQ(jpatcher_outermost(p), gone);
    object_free(gone);
    // The record still holds the old pointer here. It has to be checked before use, and a dead one
    // counts as no parent, so the patcher becomes its own outermost.
    EXPECT_EQ(jpatcher_outermost(p), p);
    EXPECT_EQ(object_attr_getobj(p, gensym("parentpatcher")), nullptr);
    jpatcher_record(p)->loadparent = nullptr;
}

// Unlike the outermost lookup this climbs a single level. Null means there is no level above, and
// a null patcher is accepted and gives null too.
TEST_F(PatcherWindow, ParentPatcherIsTheLevelAbove)
{
    t_object *top = patcher();
    t_object *box = make_box(top, "zpsub sub:x");
    t_object *middle = jbox_get_object(box);
    t_object *inner = jbox_get_object(boxes_of(middle).at(0));
    EXPECT_EQ(jpatcher_parentpatcher(inner), middle);
    EXPECT_EQ(jpatcher_parentpatcher(middle), top);
    EXPECT_EQ(jpatcher_parentpatcher(top), nullptr);
    EXPECT_EQ(jpatcher_parentpatcher(nullptr), nullptr);
}

// An object that owns a patcher and, when asked, names the patcher it sits in.
struct AssocOwner {
    // Has to stay the first member, since the struct is passed around as a plain t_object pointer.
    t_object ob;
    t_object *parent;
};

// The answer goes out through the pointer argument; the return value is null either way and tells
// the caller nothing. A null out pointer is allowed.
void *owner_parentpatcher(AssocOwner *x, t_object **out) noexcept
{
    if (out) *out = x->parent;
    return nullptr;
}

// Gives one of two classes that differ only in having the "parentpatcher" method. An owner of the
// silent class holds a parent in its struct but has no way to tell anyone.
t_class *assoc_class(bool answers)
{
    static t_class *const answering = [] {
        t_class *c = class_new("zpwinowner", nullptr, nullptr, sizeof(AssocOwner), nullptr, 0);
        class_addmethod(c, as_method(owner_parentpatcher), "parentpatcher", ZOL_ARG_CANT, 0);
        class_register(gensym("nobox"), c);
        return c;
    }();
    static t_class *const silent = [] {
        t_class *c = class_new("zpwinmute", nullptr, nullptr, sizeof(AssocOwner), nullptr, 0);
        class_register(gensym("nobox"), c);
        return c;
    }();
    return answers ? answering : silent;
}

// The associated object alone names the parent: the patcher it was loaded from counts only
// when nothing owns the patcher.
TEST_F(PatcherWindow, TheOwnerNamesTheParentOverTheLoadParent)
{
    t_object *top = patcher();
    t_object *loaded_from = patcher();
    struct Case {
        const char *name;
        bool owned;
        bool answers;
        t_object *want;
    };
    const Case cases[] = {
        {"no owner: the load parent", false, false, loaded_from},
        {"an owner that names its patcher", true, true, top},
        {"an owner that cannot say", true, false, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        t_object *p = patcher();
        // Set in each row, so the last row shows that an owner unable to answer does not bring the
        // load parent back: the result there is null.
        jpatcher_record(p)->loadparent = loaded_from;
        auto *owner = static_cast<AssocOwner *>(object_alloc(assoc_class(c.answers)));
        ASSERT_NE(nullptr, owner);
        owner->parent = top;
        if (c.owned) object_method(p, gensym("setassoc"), owner);
        EXPECT_EQ(c.want, jpatcher_parentpatcher(p));
        // Neither possible parent has one of its own, so the climb ends there after one step; with
        // no parent found the patcher itself is the outermost.
        EXPECT_EQ(c.want ? c.want : p, jpatcher_outermost(p));
        EXPECT_EQ(c.want, object_attr_getobj(p, gensym("parentpatcher")));
        // The owner is freed below while the patcher lives on, so the link to it has to be undone
        // first.
        object_method(p, gensym("setassoc"), nullptr);
        jpatcher_record(p)->loadparent = nullptr;
        object_free(owner);
    }
}

// A view that answers which view it lives in.
struct TabView {
    t_object ob;
    // What the view reports as its root: itself, another view or null, changed by the test for
    // each row.
    t_object *root;
};

void *tabview_root(TabView *x) noexcept
{
    return x->root;
}

// Once a patcher has a view, that view decides. A root that is another view means it is shown
// inside a parent, while its own address or null means it is not. With showrootpatcherontab set,
// even a view that is its own root counts as inside, as the first row shows.
TEST_F(PatcherWindow, ShownInParentViewFollowsTheFirstView)
{
    static t_class *tab_class = [] {
        t_class *made = class_new("zptabview", nullptr, nullptr, sizeof(TabView), nullptr, 0);
        class_addmethod(made, as_method(tabview_root), "rootpatcherview", ZOL_ARG_CANT, 0);
        class_register(gensym("nobox"), made);
        return made;
    }();
    t_object *top = patcher();
    t_object *sub = jbox_get_object(make_box(top, "zpsub x"));
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(jpatcher_showninparentview(sub), 1);  // no view: it has a parent
    EXPECT_EQ(jpatcher_showninparentview(top), 0);
    auto *view = static_cast<TabView *>(object_alloc(tab_class));
    auto *other = static_cast<TabView *>(object_alloc(tab_class));
    struct Case {
        const char *name;
        char showroot;
        t_object *root;
        int32_t want;
    };
    const Case cases[] = {
        {"root asked on the tab", 1, &view->ob, 1},
        {"its own root", 0, &view->ob, 0},
        {"inside another view", 0, &other->ob, 1},
        {"no root", 0, nullptr, 0},
    };
    // This double is a bare object that does not join the patcher by itself, so the test adds it
    // here and must remove it again before freeing it.
    jpatcher_addview(top, &view->ob);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        jpatcher_record(top)->showrootpatcherontab = c.showroot;
        view->root = c.root;
        EXPECT_EQ(jpatcher_showninparentview(top), c.want);
    }
    jpatcher_removeview(top, &view->ob);
    object_free(view);
    object_free(other);
}

}  // namespace

namespace {

struct Made {
    t_object ob;
};
std::vector<std::pair<t_object *, t_object *>> owners_made;  // engine, top patcher
// Keeps the made owners so that the test can free them; the top patcher is given them by reference
// only.
std::vector<t_object *> owners;
t_class *owner_class = nullptr;

// Stands in for the audio engine's owner class: records what it was made with.
void *owner_new(t_object *engine, t_object *top) noexcept
{
    owners_made.push_back({engine, top});
    auto *made = static_cast<t_object *>(object_alloc(owner_class));
    object_obex_storeflags(top, gensym("##mixerpatcherowner##"), made, ZOL_OBJ_FLAG_REF);
    owners.push_back(made);
    return made;
}

// Requests come from the subpatcher twice before the queue runs and then from the top patcher
// itself. All of them must come down to one owner, made with the top patcher and not with the one
// that asked.
TEST_F(PatcherWindow, MixerOwnerIsMadeOncePerTopPatcher)
{
    if (!owner_class) {
        owner_class = class_new("mixerpatcherowner", as_method(owner_new), nullptr, sizeof(Made),
                                nullptr, ZOL_ARG_CANT, 0);
        class_register(gensym("nobox"), owner_class);
    }
    owners_made.clear();
    t_object *top = patcher();
    t_object *box = make_box(top, "zpsub a");
    t_object *sub = jbox_get_object(box);
    object_method(sub, gensym("makemixerpatcherowner"));
    run_deferred();
    EXPECT_TRUE(owners_made.empty());  // no engine yet
    t_object *engine = patcher();
    // The engine is found through the object bound to this symbol, so binding any object is enough
    // to make it seem present.
    gensym("##mixerengineinstance##")->s_thing = engine;
    object_method(sub, gensym("makemixerpatcherowner"));
    object_method(sub, gensym("makemixerpatcherowner"));
    run_deferred();
    object_method(top, gensym("makemixerpatcherowner"));
    run_deferred();
    // The symbol outlives the test, so the binding is cleared before the patcher behind it goes
    // away. This and the freeing come before the ASSERT, which would leave the test at once on
    // failure.
    gensym("##mixerengineinstance##")->s_thing = nullptr;
    for (t_object *made : owners) object_free(made);
    owners.clear();
    ASSERT_EQ(owners_made.size(), 1u);
    EXPECT_EQ(owners_made[0].first, engine);
    EXPECT_EQ(owners_made[0].second, top);
}

// Having a device is not enough: the answer depends on the class of that device. A plain patcher
// stored under the key gives null, and only an object of the "zoltilde_plugdevice" class gives 1,
// returned as a pointer value.
TEST_F(PatcherWindow, InsideTheDeviceHostOnlyWithItsDevice)
{
    static t_class *host = [] {
        // Other tests of this program may have made the host's class already.
        t_class *known = class_findbyname(gensym("nobox"), gensym("zoltilde_plugdevice"));
        if (known) return known;
        t_class *made = class_new("zoltilde_plugdevice", nullptr, nullptr, sizeof(Made), nullptr,
                                  0);
        class_register(gensym("nobox"), made);
        return made;
    }();
    struct Case {
        bool device, host;
        void *inside;
    };
    const Case cases[] = {{false, false, nullptr}, {true, false, nullptr},
                          {true, true, reinterpret_cast<void *>(1)}};
    for (const Case &c : cases) {
        t_object *p = patcher();
        t_object *device = c.device ? (c.host ? static_cast<t_object *>(object_alloc(host))
                                              : patcher())
                                    : nullptr;
        if (device)
            object_obex_storeflags(p, gensym("##plugdevice##"), device, ZOL_OBJ_FLAG_REF);
        EXPECT_EQ(object_method(p, gensym("isinzoltilde")), c.inside);
        // Only the host object was allocated here; the patcher used as the wrong kind of device is
        // left to the fixture.
        if (c.host) object_free(device);
    }
}

// Stands in for a window, with the two attributes the test gives it: whether it is active and
// which view it shows.
struct WindowDouble {
    t_object ob;
    char active;
    t_object *assoc;
};

// Three things must hold before "select" is passed on: the application names a window, that window
// is active, and its view shows this very patcher. The second row breaks the active part and the
// third gives the window a view of another patcher.
TEST_F(PatcherWindow, SelectReachesTheActiveWindowsViewOfThisPatcher)
{
    static t_class *window_class = [] {
        t_class *made = class_new("zptestwindow", nullptr, nullptr, sizeof(WindowDouble),
                                  nullptr, 0);
        class_addattr(made, attr_offset_new("active", gensym("char"), 0, nullptr, nullptr,
                                            offsetof(WindowDouble, active)));
        class_addattr(made, attr_offset_new("assoc", gensym("object"), 0, nullptr, nullptr,
                                            offsetof(WindowDouble, assoc)));
        class_register(gensym("nobox"), made);
        return made;
    }();
    t_object *app = gensym("zol")->s_thing;
    ASSERT_NE(app, nullptr);
    t_object *was = static_cast<t_object *>(object_attr_getobj(app, gensym("activewindow")));
    struct Case {
        bool active, ours;
        std::vector<std::string> heard;
    };
    const Case cases[] = {{true, true, {"select"}}, {false, true, {}}, {true, false, {}}};
    for (const Case &c : cases) {
        t_object *p = patcher();
        t_object *other = patcher();
        View view(c.ours ? p : other, true);
        auto *window = static_cast<WindowDouble *>(object_alloc(window_class));
        window->active = c.active;
        window->assoc = view.object();
        object_attr_setobj(app, gensym("activewindow"), window);
        send_typed(p, "select", {});
        run_deferred();
        object_attr_setobj(app, gensym("activewindow"), was);
        object_free(window);
        EXPECT_EQ(view.heard, c.heard);
    }
}

TEST_F(PatcherWindow, ClassNamespaceMessage)
{
    t_object *p = patcher();
    send_typed(p, "setclassnamespace", {sym_atom("dsp")});
    EXPECT_EQ(jpatcher_record(p)->classnamespace, gensym("dsp"));
}

}  // namespace

namespace {

using patcher_fixture::PatcherTest;

class PatcherWindowMore : public PatcherTest {};

// The font map is asked before the record is written, so the name stored is the replacement and
// not the one in the message. The size keeps its fraction.
TEST_F(PatcherWindowMore, SetfontTakesTheFontMapsReplacement)
{
    fontmap_set(gensym("ZpMappedFont"), gensym("Verdana"), 0);
    t_object *p = patcher();
    send_typed(p, "window", {sym_atom("setfont"), sym_atom("ZpMappedFont"), float_atom(9.5)});
    t_jpatcher_oldfont *font = jpatcher_record(p)->oldfontrecord;
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->name, gensym("Verdana"));
    EXPECT_EQ(font->number, -200);
    EXPECT_EQ(font->size, 9.5);
}

// A view double that records the patcher's two window-command flags as it runs a command.
struct FlagView {
    t_object ob;
    t_object *patcher;
    char visible;
};

// One entry for each command run, as two digits: windowexec first, then windowexecsaved, so "01"
// means that only the second was set.
std::vector<std::string> flags_heard;

// Reads the flags while the command is being carried out; by the time the sender gets control back
// they have been restored and could not be seen.
void *flagview_window(FlagView *x, t_object *, t_atom_long, t_atom *) noexcept
{
    t_jpatcher *p = jpatcher_record(x->patcher);
    flags_heard.push_back(std::to_string(p->windowexec) + std::to_string(p->windowexecsaved));
    return nullptr;
}

t_class *flagview_class()
{
    static t_class *c = [] {
        t_class *made = class_new("zpflagview", nullptr, nullptr, sizeof(FlagView), nullptr, 0);
        class_addcodemethod(made, as_method(flagview_window), "window");
        class_addattr(made, attr_offset_new("visible", gensym("char"), 0, nullptr, nullptr,
                                            offsetof(FlagView, visible)));
        class_register(gensym("nobox"), made);
        return made;
    }();
    return c;
}

// Only "exec" in a visible view raises both flags, and only while the command runs. With the
// second flag already at 1, "flags" leaves it alone and shows "01", while "exec" shows "11".
TEST_F(PatcherWindowMore, ExecRaisesBothFlagsOnlyInAVisibleFirstView)
{
    struct Case {
        const char *command;
        bool visible;
        char second_before;
        const char *during;
    };
    const Case cases[] = {
        {"exec", true, 0, "11"},  {"exec", false, 0, "00"}, {"flags", true, 0, "00"},
        {"exec", true, 1, "11"},  {"flags", true, 1, "01"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.command) + (c.visible ? " visible" : " hidden"));
        t_object *p = patcher();
        auto *view = static_cast<FlagView *>(object_alloc(flagview_class()));
        view->patcher = p;
        view->visible = c.visible ? 1 : 0;
        jpatcher_addview(p, &view->ob);
        jpatcher_record(p)->windowexecsaved = c.second_before;
        flags_heard.clear();
        send_typed(p, "window", {sym_atom(c.command), sym_atom("nogrow")});
        EXPECT_EQ(flags_heard, (std::vector<std::string>{c.during}));
        EXPECT_EQ(jpatcher_record(p)->windowexec, 0);
        // The second flag must return to what it was before, not simply to 0: a row that starts
        // with 1 has to end with 1.
        EXPECT_EQ(jpatcher_record(p)->windowexecsaved, c.second_before);
        jpatcher_removeview(p, &view->ob);
        object_free(view);
    }
}

int32_t workspace_asked = 0;
t_object *count_workspace()
{
    ++workspace_asked;
    return nullptr;
}

// Stands in for the hosting layer's workspace while a test runs.
class WorkspaceDouble {
public:
    // Saves the hook before replacing it; the destructor puts it back however the test ends, even
    // when an ASSERT leaves it early.
    WorkspaceDouble() : saved(workspace_hooks.zolworkspace_get)
    {
        workspace_asked = 0;
        workspace_hooks.zolworkspace_get = count_workspace;
    }
    ~WorkspaceDouble() { workspace_hooks.zolworkspace_get = saved; }

private:
    t_object *(*saved)(void);
};

// The running count shows who asks: showing a subpatcher leaves it at 0, showing the top patcher
// makes it 1, disabling makes it 2, and showing again while disabled adds nothing.
TEST_F(PatcherWindowMore, ShowingATopPatcherMakesSureTheWorkspaceExists)
{
    WorkspaceDouble workspace;
    t_object *top = patcher();
    t_object *sub = jbox_get_object(make_box(top, "zpsub a"));
    ASSERT_NE(sub, nullptr);
    jpatcher_show(sub, 0);
    EXPECT_EQ(workspace_asked, 0);
    jpatcher_show(top, 0);
    EXPECT_EQ(workspace_asked, 1);
    // Disabling asks for the workspace first, then keeps the shown patcher out of it.
    EXPECT_EQ(object_attr_setlong(top, gensym("workspacedisabled"), 1), ZOL_ERR_NONE);
    EXPECT_EQ(workspace_asked, 2);
    jpatcher_show(top, 0);
    EXPECT_EQ(workspace_asked, 2);
    // Setting the attribute with no value at all is refused with an error instead of being read as
    // 0.
    EXPECT_EQ(object_attr_setvalueof(top, gensym("workspacedisabled"), 0, nullptr),
              ZOL_ERR_GENERIC);
}

const char *warning_text = nullptr;
// Answers just the one class and key the warning is looked up by, so a lookup under any other name
// gets null and no warning can come from it.
const char *clue_double(t_symbol *classname, t_symbol *key)
{
    return classname == gensym("jpatcher") && key == gensym("allowmodwarning") ? warning_text
                                                                              : nullptr;
}

// A warning needs both the old format and a text to show; taking away either one gives a count of
// 0.
TEST_F(PatcherWindowMore, AllowmodWarnsOnlyForOldTextWithAClue)
{
    auto saved = view_hooks.jclue_classtext;
    view_hooks.jclue_classtext = clue_double;
    struct Case {
        bool oldformat;
        const char *clue;
        t_atom_long errors;
    };
    const Case cases[] = {{true, "Changes to this old patcher are not kept", 1},
                          {false, "Changes to this old patcher are not kept", 0},
                          {true, nullptr, 0}};
    for (const Case &c : cases) {
        // Labels the rows by number: 11 for old with a clue, 1 for current with a clue, and 10 for
        // old without one.
        SCOPED_TRACE(c.oldformat * 10 + (c.clue != nullptr));
        warning_text = c.clue;
        t_object *top = patcher();
        jpatcher_record(top)->oldformat = c.oldformat ? 1 : 0;
        t_object *sub = jbox_get_object(make_box(top, "zpsub a"));
        ASSERT_NE(sub, nullptr);
        object_method(sub, gensym("allowmod"));
        // The message goes to the subpatcher, but the format is set on the top patcher and the
        // warning is counted there as well.
        EXPECT_EQ(jpatcher_obtrusive_error_count(top), c.errors);
        jpatcher_free_obtrusive_errors(top);
    }
    view_hooks.jclue_classtext = saved;
}

}  // namespace

}  // namespace jpatcher_window_test
}  // namespace
