// SPDX-License-Identifier: GPL-3.0-or-later
/* loadbang, savebang, freebang and the key objects: load order through sub-patchers, the
   held-back loadbang under Control and Shift, a queued sub-patcher served once, and key events
   reaching every key object right to left. */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/shell/system/keystate_internal.h"
#include "kernel/sched/queue_internal.h"
#include "patcher/document/jpatcher_internal.h"
#include "patcher/objects/patcher_classes_internal.h"
#include "support/console_capture.h"
#include "support/message_fixture.h"
#include "zol_app.h"
#include "zol_attr.h"
#include "zol_binbuf.h"
#include "zol_sysmem.h"
#include "zol_loader.h"

namespace {
namespace patcher_classes_test {

namespace {

using namespace message_fixture;
using Lines = std::vector<std::string>;

// Checks the bang objects, the key objects, pcontrol, thispatcher and bbbang by sending messages
// and reading what they send or record. Small scope objects put held keys, an option or a patcher
// view in place and undo that when they go out of scope, so one case does not leak into the next.
// Probe classes stand in for views, boxes and attached clients and log what they are told.
// Deferred work shows only after sched_dequeue(), so several tests compare before and after
// running it.
class HeldKeys {
public:
    explicit HeldKeys(int32_t mask) { keystate_settestmask(mask); }
    // The mask goes back to -1 and not to 0, because 0 is itself a test state, used below for no
    // keys held.
    ~HeldKeys() { keystate_settestmask(-1); }
    HeldKeys(const HeldKeys &) = delete;
    HeldKeys &operator=(const HeldKeys &) = delete;
};

class NoLoadbangDisable {
public:
    // The old value is read in the initializer, before the body overwrites it, so the destructor
    // can restore it.
    explicit NoLoadbangDisable(int32_t on) : saved(noloadbangdisable_get())
    {
        noloadbangdisable_set(on);
    }
    ~NoLoadbangDisable() { noloadbangdisable_set(saved); }
    NoLoadbangDisable(const NoLoadbangDisable &) = delete;
    NoLoadbangDisable &operator=(const NoLoadbangDisable &) = delete;

private:
    int32_t saved;
};

class PatcherClasses : public ObjectTableTest {};

TEST_F(PatcherClasses, ASubPatchersLoadbangFiresBeforeTheOuterOne)
{
    t_object *outer = object_from(p, "loadbang");
    t_object *sub = object_from(p, "zpsub");
    ASSERT_TRUE(outer && sub);
    t_object *inner = object_from(sub, "loadbang");
    ASSERT_NE(nullptr, inner);
    Listener heard;
    heard.listen(outer, 0, 0);
    // The last argument is the label put before each heard message, so "1: bang" is the inner
    // loadbang and "0: bang" the outer.
    heard.listen(inner, 0, 1);
    sched_dequeue();  // a patcher hears "loadbang" once per service pass
    patcher_loadbang(p);
    EXPECT_EQ((Lines{"1: bang", "0: bang"}), heard.take());

    // Queued on its own as well, the sub-patcher still hears it once, before its parent.
    sched_dequeue();
    // The parent's own walk reaches the sub-patcher again, so without the once-per-pass rule the
    // inner bang would be heard twice.
    loadbang_queueobject(sub);
    loadbang_queueobject(p);
    loadbang_dequeue();
    EXPECT_EQ((Lines{"1: bang", "0: bang"}), heard.take());
}

TEST_F(PatcherClasses, ControlAndShiftHoldLoadbangsBack)
{
    struct Case {
        int32_t keys;
        int32_t noloadbangdisable;
        const char *message;
        Lines out;
    };
    const int32_t both = KEYSTATE_CONTROL | KEYSTATE_SHIFT;
    // Only both keys together hold a loadbang back, and only while the option is 0; Shift or
    // Control alone changes nothing. "bang" and "dblclick" are direct requests and get through
    // even with both keys down.
    const Case cases[] = {
        {0, 0, "loadbang", {"0: bang"}},
        {both, 0, "loadbang", {}},
        {both, 1, "loadbang", {"0: bang"}},
        {KEYSTATE_SHIFT, 0, "loadbang", {"0: bang"}},
        {KEYSTATE_CONTROL, 0, "loadbang", {"0: bang"}},
        {both, 0, "bang", {"0: bang"}},
        {both, 0, "dblclick", {"0: bang"}},
    };
    t_object *x = object_from(p, "loadbang");
    ASSERT_NE(nullptr, x);
    Listener heard;
    heard.listen(x);
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.message) + " keys " + std::to_string(c.keys) + " option " +
                     std::to_string(c.noloadbangdisable));
        HeldKeys held(c.keys);
        NoLoadbangDisable option(c.noloadbangdisable);
        object_method(x, gensym(c.message));
        EXPECT_EQ(c.out, heard.take());
    }
    HeldKeys held(both);
    // Starting a new service pass makes sure that the silence comes from the held keys and not
    // from the once-per-pass rule.
    sched_dequeue();
    patcher_loadbang(p);
    EXPECT_EQ(Lines{}, heard.take());
}

TEST_F(PatcherClasses, ATypedLoadbangMessageBangsUnlessHeldBack)
{
    t_object *x = object_from(p, "loadbang");
    ASSERT_NE(nullptr, x);
    Listener heard;
    heard.listen(x);
    feed(x, {"loadbang"});
    EXPECT_EQ(Lines{"0: bang"}, heard.take());
    HeldKeys held(KEYSTATE_CONTROL | KEYSTATE_SHIFT);
    NoLoadbangDisable option(0);
    feed(x, {"loadbang"});
    EXPECT_EQ(Lines{}, heard.take());
}

TEST_F(PatcherClasses, SaveAndFreeBangsAnswerTheirMessages)
{
    struct Case {
        const char *text;
        const char *message;
        const char *help;
    };
    // Each object must bang for its own message, for "dblclick" and for "bang", hence three lines.
    // The loadbang row uses "bang" twice, as its load message depends on the keys.
    const Case cases[] = {
        {"savebang", "savebang", " Sends bang When Patcher Is Saved"},
        {"freebang", "freebang", " Sends bang When Patcher Is Freed"},
        {"loadbang", "bang", " Outputs bang When Patcher Window is Loaded"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        t_object *x = object_from(p, c.text);
        ASSERT_NE(nullptr, x);
        Listener heard;
        // Connected by hand to keep the sink pointer, which is needed to disconnect it before the
        // listener is destroyed at the end of the round.
        Sink *sink = heard.make(0);
        outlet_add(outlet_nth(x, 0), sink);
        object_method(x, gensym(c.message));
        object_method(x, gensym("dblclick"));
        feed(x, {"bang"});
        outlet_rm(outlet_nth(x, 0), sink);  // freebang speaks again when the patcher goes
        EXPECT_EQ((Lines{"0: bang", "0: bang", "0: bang"}), heard.take());
        EXPECT_EQ(c.help, assist(x, 1, 0));
    }
}

TEST_F(PatcherClasses, KeyEventsReachEveryKeyObjectRightToLeft)
{
    t_object *first = object_from(p, "key");
    t_object *second = object_from(p, "key");
    t_object *up = object_from(p, "keyup");
    ASSERT_TRUE(first && second && up);
    EXPECT_EQ(4, outlet_count(first));
    Listener a, b, u;
    a.listen(first);
    b.listen(second);
    u.listen(up);
    struct Case {
        int32_t released;
        t_atom_long ascii, code, modifiers, keycode;
        Lines pressed, released_out;
    };
    // The first field picks the listeners: 0 reaches the key objects, 1 the keyup object. Values
    // leave from outlet 3 down to outlet 0. An ASCII value of 0 keeps outlet 0 silent, and a code
    // of -1 keeps outlet 1 silent, while modifiers of 0 are still sent.
    const Case cases[] = {
        {0, 97, 38, 0, 65, {"3: int 65", "2: int 0", "1: int 38", "0: int 97"}, {}},
        {0, 0, 50, 2, 300, {"3: int 300", "2: int 2", "1: int 50"}, {}},
        {0, 13, -1, 0, 13, {"3: int 13", "2: int 0", "0: int 13"}, {}},
        {1, 98, 56, 1, 66, {}, {"3: int 66", "2: int 1", "1: int 56", "0: int 98"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.ascii);
        keyobjects_dispatch(c.released, c.ascii, c.code, c.modifiers, c.keycode);
        EXPECT_EQ(c.pressed, a.take());
        EXPECT_EQ(c.pressed, b.take());
        EXPECT_EQ(c.released_out, u.take());
    }
    EXPECT_EQ("Modifier Keys of Key Pressed", assist(first, 2, 2));
    EXPECT_EQ("ASCII Code of Key Released", assist(up, 2, 0));
    EXPECT_EQ(reinterpret_cast<void *>(1), object_method(first, gensym("(keyboard)")));
}

TEST_F(PatcherClasses, AFreedKeyObjectHearsNoMore)
{
    t_object *box = make_box(p, "key");
    ASSERT_NE(nullptr, box);
    t_object *kept = object_from(p, "key");
    ASSERT_NE(nullptr, kept);
    Listener heard;
    heard.listen(kept, 0, 0);
    // Freeing the box must also take its key object out of the dispatch, or the next event would
    // go to freed memory. Only outlet 0 of the kept object is listened to, hence one line.
    object_free(box);
    keyobjects_dispatch(0, 120, -1, 0, 88);
    EXPECT_EQ(Lines{"0: int 120"}, heard.take());
}

}  // namespace

namespace {

/* A patcher view stand-in: records the window messages a patcher passes to its views, and
   writes a line of window state when asked to save it. */
struct WindowProbe {
    t_object ob;
    // A pointer to the owner's vector, not a vector: object_alloc() is given only a size and a
    // class, so no C++ constructor runs for this struct.
    std::vector<std::string> *heard;
};

void *probe_wclose(WindowProbe *x) noexcept
{
    x->heard->push_back("wclose");
    return nullptr;
}

void *probe_savewindow(WindowProbe *x, t_binbuf *b, t_symbol *q) noexcept
{
    x->heard->push_back("savewindow");
    binbuf_vinsert(b, "ssllll", q, gensym("window"), 1, 2, 3, 4);
    return nullptr;
}

// Logs only a leading symbol, such as "vis"; an empty message or one that starts with a number is
// dropped.
void *probe_patchernotify(WindowProbe *x, t_symbol *, int32_t ac, t_atom *av) noexcept
{
    if (ac > 0 && atom_gettype(av) == atomtype_sym) x->heard->push_back(atom_getsym(av)->s_name);
    return nullptr;
}

/* An object inside a patcher that records "enable". */
struct EnableProbe {
    t_object ob;
};
// Shared by all enable probes, since the struct has no field for a log of its own. A test has to
// clear it before it counts entries.
std::vector<std::string> enabled;

void *enable_probe_enable(EnableProbe *, t_atom_long n) noexcept
{
    enabled.push_back("enable " + std::to_string(n));
    return nullptr;
}

void *enable_probe_new() noexcept;

// Makes and registers the class on the first call and returns the same one afterwards.
// Registration under "box" lets object_from() create the probe by name, so a test must call this
// before it does so.
t_class *enable_probe_class()
{
    static t_class *c = [] {
        t_class *made = class_new("zol_test_enable_probe", as_method(enable_probe_new), nullptr,
                                  sizeof(EnableProbe), nullptr, 0);
        class_addmethod(made, as_method(enable_probe_enable), "enable", ZOL_ARG_LONG, 0);
        class_register(gensym("box"), made);
        return made;
    }();
    return c;
}

void *enable_probe_new() noexcept
{
    return object_alloc(enable_probe_class());
}

class WindowView {
public:
    explicit WindowView(t_object *patcher) : patcher(patcher)
    {
        static t_class *c = test_class_new("zol_test_window_probe", sizeof(WindowProbe),
                                           [](t_class *m) {
            class_addmethod(m, as_method(probe_wclose), "wclose", ZOL_ARG_CANT, 0);
            class_addmethod(m, as_method(probe_savewindow), "savewindow", ZOL_ARG_CANT, 0);
            class_addmethod(m, as_method(probe_patchernotify), "patchernotify", ZOL_ARG_GIMME,
                            0);
        });
        view = static_cast<WindowProbe *>(object_alloc(c));
        // Set before the view joins the patcher, because each probe method writes through this
        // pointer without checking it.
        view->heard = &heard;
        jpatcher_addview(patcher, &view->ob);
    }
    // The view leaves the patcher before it is freed, so the patcher never holds a dead view, and
    // the log outlives both steps.
    ~WindowView()
    {
        jpatcher_removeview(patcher, &view->ob);
        object_free(view);
    }
    WindowView(const WindowView &) = delete;
    WindowView &operator=(const WindowView &) = delete;
    std::vector<std::string> take()
    {
        std::vector<std::string> got;
        got.swap(heard);
        return got;
    }

private:
    t_object *patcher;
    WindowProbe *view;
    std::vector<std::string> heard;
};

// Several passes, so that work queued by one deferred call can run within the same wait.
void run_deferred()
{
    for (int i = 0; i < 3; ++i) sched_dequeue();
}

// Joins the atoms with spaces and writes a semicolon atom as ";". binbuf_getatom() moves both
// positions forward itself, so they start at 0 and are not touched here; a nonzero result ends the
// loop.
std::string binbuf_line(t_binbuf *b)
{
    std::string text;
    t_atom_long typepos = 0, valuepos = 0;
    t_atom a;
    while (binbuf_getatom(b, &typepos, &valuepos, &a) == 0) {
        if (!text.empty()) text += " ";
        text += atom_gettype(&a) == atomtype_semi ? ";" : atom_text(&a);
    }
    return text;
}

TEST_F(PatcherClasses, PcontrolReachesOnlyConnectedSubPatchers)
{
    enable_probe_class();
    t_object *x = object_from(p, "pcontrol");
    t_object *wired = object_from(p, "zpsub");
    t_object *loose = object_from(p, "zpsub");
    t_object *other = object_from(p, "int");
    ASSERT_TRUE(x && wired && loose && other);
    ASSERT_NE(nullptr, object_from(wired, "zol_test_enable_probe"));
    ASSERT_NE(nullptr, object_from(loose, "zol_test_enable_probe"));
    // As through an inlet box of the sub-patcher: an inlet it owns.
    ASSERT_EQ(0, outlet_add(outlet_nth(x, 0), inlet_new(wired, nullptr)));
    // The int is wired to the same outlet to show that pcontrol passes over a connected object
    // that is not a patcher.
    ASSERT_EQ(0, outlet_add(outlet_nth(x, 0), other));
    Listener from_other;
    from_other.listen(other);
    WindowView wired_view(wired), loose_view(loose);

    enabled.clear();
    feed(x, {"enable 0"});
    EXPECT_EQ(Lines{}, enabled);  // deferred to the main loop
    run_deferred();
    EXPECT_EQ(Lines{"enable 0"}, enabled);  // one probe: the loose sub-patcher's is untold

    feed(x, {"close"});
    run_deferred();
    EXPECT_EQ(Lines{"wclose"}, wired_view.take());
    EXPECT_EQ(Lines{}, loose_view.take());

    feed(x, {"open"});
    run_deferred();
    // Opening may notify the view of more than visibility, so the test searches for "vis" instead
    // of comparing the whole log.
    Lines heard = wired_view.take();
    EXPECT_NE(heard.end(), std::find(heard.begin(), heard.end(), "vis"));
    EXPECT_EQ(Lines{}, loose_view.take());
    EXPECT_EQ(Lines{}, from_other.take());  // an int is not a patcher: skipped
    feed(x, {"load"});  // no file name: nothing
    run_deferred();
}

TEST_F(PatcherClasses, ThispatcherForwardsToItsPatcher)
{
    t_object *x = object_from(p, "thispatcher");
    ASSERT_NE(nullptr, x);
    EXPECT_EQ(x, gensym("#Q")->s_thing);
    feed(x, {"bgcolor 1 0 0 1"});
    run_deferred();
    // A null pointer and a zero count make the attribute call allocate the array, which the test
    // then owns and frees with sysmem_freeptr().
    t_atom *color = nullptr;
    int32_t count = 0;
    object_attr_getvalueof(p, gensym("locked_bgcolor"), &count, &color);
    ASSERT_EQ(4, count);
    EXPECT_EQ((Lines{"1.0", "0.0", "0.0", "1.0"}),
              (Lines{atom_text(&color[0]), atom_text(&color[1]), atom_text(&color[2]),
                     atom_text(&color[3])}));
    sysmem_freeptr(color);
    feed(x, {"end"});
    EXPECT_EQ(nullptr, gensym("#Q")->s_thing);
}

TEST_F(PatcherClasses, ThispatcherSavesWindowStateInTheOlderFormat)
{
    t_object *x = object_from(p, "thispatcher");
    ASSERT_NE(nullptr, x);
    WindowView view(p);
    struct Case {
        const char *inputs;
        std::string saved;
    };
    // The window line comes from the view probe, which writes its fixed 1 2 3 4 behind the symbol
    // it is handed. With 0 the views add nothing and just the frame remains. One object serves
    // both rows, so each input replaces the previous setting.
    const Case cases[] = {
        {"savewindow 0", "#N thispatcher ; #Q end ;"},
        {"savewindow 1", "#N thispatcher ; #Q window 1 2 3 4 ; #Q savewindow 1 ; #Q end ;"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.inputs);
        feed(x, {c.inputs});
        t_binbuf *b = binbuf_new();
        object_method(x, gensym("save"), b);
        EXPECT_EQ(c.saved, binbuf_line(b));
        object_free(b);
    }
}

TEST_F(PatcherClasses, AFreedThispatcherLeavesNoBinding)
{
    t_object *box = make_box(p, "thispatcher");
    ASSERT_NE(nullptr, box);
    // The binding is to the object inside the box, not to the box, yet freeing the box has to
    // clear it.
    EXPECT_EQ(jbox_get_object(box), gensym("#Q")->s_thing);
    object_free(box);
    EXPECT_EQ(nullptr, gensym("#Q")->s_thing);
}

TEST_F(PatcherClasses, PcontrolOpensTheHelpOfAClassOnTheMainThread)
{
    t_object *x = object_from(p, "pcontrol");
    ASSERT_NE(nullptr, x);
    ConsoleCapture console;
    feed(x, {"help zolnohelpforthisclass"});
    EXPECT_EQ(0u, console.count("no help file found for zolnohelpforthisclass"));  // deferred
    run_deferred();
    EXPECT_EQ(1u, console.count("no help file found for zolnohelpforthisclass"))
        << console.joined();
}

struct BangClient {
    t_object ob;
    std::vector<std::string> *heard;
};

void *bang_client_notify(BangClient *x, t_symbol *, t_symbol *message, void *, void *)
{
    x->heard->push_back(message->s_name);
    return nullptr;
}

TEST_F(PatcherClasses, BbbangTellsTheObjectsAttachedToIt)
{
    t_object *x = object_from(p, "bbbang");
    ASSERT_NE(nullptr, x);
    EXPECT_EQ(nullptr, outlet_nth(x, 0));  // no outlet: it speaks only to its clients
    std::vector<std::string> heard;
    static t_class *c = test_class_new("zol_test_bbbang_client", sizeof(BangClient),
                                       [](t_class *m) {
        class_addmethod(m, as_method(bang_client_notify), "notify", ZOL_ARG_CANT, 0);
    });
    auto *client = static_cast<BangClient *>(object_alloc(c));
    client->heard = &heard;
    ASSERT_EQ(ZOL_ERR_NONE, object_attach_byptr_register(client, x, gensym("box")));
    feed(x, {"bang", "bang"});
    EXPECT_EQ((std::vector<std::string>{"bbbang", "bbbang"}), heard);
    // Detached before it is freed, because the bbbang object lives on and could otherwise notify a
    // dead client.
    object_detach_byptr(client, x);
    object_free(client);
}

}  // namespace

}  // namespace patcher_classes_test
}  // namespace
