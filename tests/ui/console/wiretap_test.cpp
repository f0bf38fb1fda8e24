// SPDX-License-Identifier: GPL-3.0-or-later
/* Watchpoints: what a watched cord records of each message sent through it from another
   thread (last message, count, history), the history ring and its texts, print mode's console
   line badged with the number, the console's question "info", the clients told on the main
   thread only, tracing switched on by the first watchpoint and off by the last (only resumed
   when a paused step holds), a mode change redrawing its cord once however it came, the number
   refused to users, "remove", number 0 still at work, and reads of the records while a thread
   keeps sending. */
#include "watchpoint_fixture.h"

#include <atomic>

#include "patcher/document/cords/jpatchline_record.h"
#include "support/console_capture.h"
#include "support/recording_view.h"
#include "ui/windows/keys/command_internal.h"
#include "ui/console/postqueue_internal.h"
#include "ui/console/zolwindow_internal.h"
#include "zol_jbox.h"
#include "zol_dictionary.h"
#include "zol_dictobj.h"
#include "zol_systhread.h"
#include "zol_windows.h"

namespace {
namespace wiretap_test {

using namespace watchpoint_fixture;

// A client of a watchpoint: counts "attr_modified" of "lastmessage" and where it heard them.
struct Listener {
    // The object header has to be the first member, because the struct is handed to the object
    // calls as if it were a plain object.
    t_object ob;
    // The counters belong to the test and are reached through pointers, since object_alloc runs no
    // C++ constructor that could set up an atomic inside the struct. Both pointers must be set
    // before the listener is attached, and their targets must outlive the attachment.
    std::atomic<int> *heard;
    std::atomic<int> *offmain;
};

// Filters in two steps: first the notification must be an attribute change that carries its
// attribute, then that attribute is asked for its name. Changes of other attributes, such as the
// count, fall through uncounted. The counters are atomic because a notification from a wrong
// thread has to be counted without a race.
void *listener_notify(Listener *x, t_symbol *, t_symbol *msg, void *, void *data) noexcept
{
    if (msg != gensym("attr_modified") || !data) return nullptr;
    if (object_method(data, gensym("getname")) != gensym("lastmessage")) return nullptr;
    ++*x->heard;
    if (!systhread_ismainthread()) ++*x->offmain;
    return nullptr;
}

t_class *listener_class()
{
    // The static local runs the registration once, at the first call, so several tests can ask for
    // the class without registering it again.
    static t_class *c = [] {
        t_class *made = class_new("tst_wiretap_listener", nullptr, nullptr, sizeof(Listener),
                                  nullptr, 0);
        // The handler takes raw pointers rather than atoms, so it is registered with ZOL_ARG_CANT
        // instead of a typed argument list.
        class_addmethod(made, reinterpret_cast<method>(listener_notify), "notify", ZOL_ARG_CANT, 0);
        class_register(gensym("nobox"), made);
        return made;
    }();
    return c;
}

using Wiretap = WatchpointTest;

TEST_F(Wiretap, RecordsEachMessageByItsSelector)
{
    struct Case {
        const char *selector;
        std::vector<t_atom> atoms;
        const char *kept;
        // Atoms this message adds to the history, counting the selector when it is kept: "foo 1 2"
        // adds 3, while the int 7 adds 1.
        int32_t historyatoms;
    };
    t_atom a = sym_atom("a"), b = sym_atom("b");
    // The selector is dropped when the text is clear without it: a list starting with a number
    // reads "1 2 3", and an int reads "7". A list starting with a symbol keeps the word "list", or
    // "list a b" could not be told from a message named a.
    const Case cases[] = {
        {"foo", {long_atom(1), long_atom(2)}, "foo 1 2", 3},
        {"list", {long_atom(1), long_atom(2), long_atom(3)}, "1 2 3", 3},
        {"list", {a, b}, "list a b", 3},
        {"bang", {}, "bang", 1},
        {"int", {long_atom(7)}, "7", 1},
        {"foo", {}, "foo", 1},
    };
    // The second argument of watch() is the number asked for, with 0 leaving the choice open. The
    // third is the mode: bit 1 watches, bit 4 prints, and 0 takes the watchpoint away.
    t_object *tap = watch(cord, 0, 1);
    ASSERT_NE(nullptr, tap);
    EXPECT_EQ("", lastmessage(tap)) << "nothing seen yet";
    int32_t count = 0, used = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.kept);
        // The cases are const but outlet_anything wants writable atoms, so each send works on a
        // copy.
        std::vector<t_atom> atoms = c.atoms;
        on_other_thread([&] {
            outlet_anything(outlet_of(cord), gensym(c.selector), int16_t(atoms.size()),
                            atoms.data());
        });
        EXPECT_EQ(c.kept, lastmessage(tap));
        EXPECT_EQ(++count, wiretap_getcount(tap));
        // The history runs on from case to case, so the expected size is a running sum: 3, 6, 9,
        // 10, 11, 12.
        EXPECT_EQ(used += c.historyatoms, wiretap_historyused(tap));
    }
    wiretap_resetcount(tap);
    EXPECT_EQ(0, wiretap_getcount(tap));
}

// Switching the history off leaves a gap rather than a delay: the 2 sent meanwhile is counted and
// shown as the last message, but it does not turn up once the history is on again, which then
// reads "1 3".
TEST_F(Wiretap, HistoryOffKeepsCountingButAddsNothing)
{
    t_object *tap = watch(cord, 0, 1);
    outlet_int(outlet_of(cord), 1);
    wiretap_sethistoryon(tap, 0);
    outlet_int(outlet_of(cord), 2);
    EXPECT_EQ("2", lastmessage(tap));
    EXPECT_EQ(2, wiretap_getcount(tap));
    EXPECT_EQ(1, wiretap_historyused(tap));
    EXPECT_EQ("1", history(tap));
    wiretap_sethistoryon(tap, 1);
    outlet_int(outlet_of(cord), 3);
    EXPECT_EQ("1 3", history(tap));
    wiretap_clearhistory(tap);
    EXPECT_EQ(0, wiretap_historyused(tap));
    EXPECT_EQ("", history(tap));
}

// Each int fills one slot, so 2100 sends push out the first 2100 - 2048 = 52 values and the oldest
// one left is 52.
TEST_F(Wiretap, TheRingKeepsTheNewest2048OldestFirst)
{
    t_object *tap = watch(cord, 0, 1);
    on_other_thread([&] {
        for (int i = 0; i < 2100; ++i) outlet_int(outlet_of(cord), i);
    });
    EXPECT_EQ(2048, wiretap_historyused(tap));
    const std::string text = history(tap);
    // Searching backwards from position 0 can match at the very start alone, so this is a test for
    // a prefix.
    EXPECT_EQ(0u, text.rfind("52 53 54 ", 0)) << text.substr(0, 40);
    // The searched tail is 10 characters long, which puts it at size - 10 when it ends the text.
    EXPECT_EQ(text.size() - 10, text.rfind(" 2098 2099")) << "newest last";
    EXPECT_EQ("2098 2097 2096", recent(tap)) << "three before the newest, newest first";
}

// The recent text leaves out the newest atom, which the last message already shows, and goes back
// at most three from there. With 5 sends the values are 0 to 4: 4 is skipped and "3 2 1" remains.
// One send leaves nothing to show.
TEST_F(Wiretap, RecentTextOfFewAtoms)
{
    struct Case {
        int sends;
        const char *recent;
    };
    const Case cases[] = {{0, ""}, {1, ""}, {2, "0"}, {3, "1 0"}, {4, "2 1 0"}, {5, "3 2 1"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.sends);
        // A new watchpoint for each case starts with an empty history; the mode 0 at the end of
        // the loop frees it again.
        t_object *tap = watch(cord, 0, 1);
        for (int i = 0; i < c.sends; ++i) outlet_int(outlet_of(cord), i);
        EXPECT_EQ(c.recent, recent(tap));
        watch(cord, 0, 0);
    }
}

// Works on a ring without a watchpoint, so that a capacity of 4 can show the wrap with a handful
// of atoms.
TEST_F(Wiretap, TheRingAloneWrapsAndClears)
{
    t_wiretap_history *ring = history_new(4);
    ASSERT_NE(nullptr, ring);
    EXPECT_EQ(4, history_capacity(ring));
    std::vector<t_atom> atoms;
    for (int i = 1; i <= 6; ++i) atoms.push_back(long_atom(i));
    // Six atoms in a single append exceed the capacity of 4; the first two are lost and 3 to 6
    // stay in order.
    history_append(ring, 6, atoms.data());
    char *text = nullptr;
    ASSERT_EQ(ZOL_ERR_NONE, history_alltext(ring, &text));
    EXPECT_STREQ("3 4 5 6", text);
    // The text is allocated for the caller, who has to free it.
    sysmem_freeptr(text);
    history_clear(ring);
    EXPECT_EQ(0, history_used(ring));
    object_free(ring);
    struct Bad {
        int32_t asked, got;
    };
    // Zero or a negative size falls back to 2048, while an odd size such as 3 is taken as it is
    // and not rounded up.
    for (const Bad &bad : {Bad{0, 2048}, Bad{-5, 2048}, Bad{3, 3}}) {
        t_wiretap_history *made = history_new(bad.asked);
        EXPECT_EQ(bad.got, history_capacity(made)) << bad.asked;
        object_free(made);
    }
}

TEST_F(Wiretap, PrintModePostsTheSendersBadgedLine)
{
    t_object *tap = watch(cord, 0, 5);
    ASSERT_NE(nullptr, tap);
    t_dictionary *named = dictionary_new();
    dictionary_appendlong(named, gensym("width"), 3);
    t_symbol *name = gensym("tst_wiretap_dict");
    // The name goes in by address and the last case reads it back, so that case uses whatever name
    // the registration settled on.
    named = dictobj_register(named, &name);
    ASSERT_NE(nullptr, named);
    struct Case {
        const char *selector;
        std::vector<t_atom> atoms;
        const char *line;
    };
    // The line is the prefix, the selector, a blank and the arguments. Bang therefore ends in a
    // blank, and an int, whose selector is left out, shows two blanks before the 4. Symbols with
    // blanks are not quoted here, unlike in the history. A dictionary is written out by its
    // content, and an unknown name leaves that part empty.
    const Case cases[] = {
        {"bang", {}, "(to print) bang "},
        {"int", {long_atom(4)}, "(to print)  4"},
        {"foo", {sym_atom("a b"), long_atom(2)}, "(to print) foo a b 2"},
        {"dictionary", {sym_atom("tst_wiretap_nosuch")}, "(to print) dictionary "},
        {"dictionary", {sym_atom(name->s_name)}, "(to print) dictionary width: 3"},
    };
    t_zolwindow *console = zolwindow_singleton();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        // A capture per case keeps the lines of earlier cases out of the count below.
        ConsoleCapture capture;
        std::vector<t_atom> atoms = c.atoms;
        outlet_anything(outlet_of(cord), gensym(c.selector), int16_t(atoms.size()), atoms.data());
        std::vector<CapturedLine> lines;
        // Other objects may post as well, so only lines whose source is the watchpoint count.
        for (const CapturedLine &l : capture.lines())
            if (l.source == tap) lines.push_back(l);
        ASSERT_EQ(1u, lines.size()) << capture.joined();
        EXPECT_EQ(c.line, lines[0].text);
        EXPECT_EQ(4, lines[0].kind);
        EXPECT_EQ(7, lines[0].flags);
    }
    dictobj_release(named);
    // The console shows the line as the sending object's, badged with the number.
    zolwindow_clearnow(console);
    outlet_anything(outlet_of(cord), gensym("bang"), 0, nullptr);
    // Posted lines wait in the queue until they are dequeued into the window. The limit of 100
    // passes makes a queue that does not drain fail the test instead of hanging it.
    for (int pass = 0; pass < 100 && postqueue_count(console->ring) > 0; ++pass)
        zolwindow_dequeue(console);
    t_zolwindow_line *line = nullptr;
    for (int32_t i = 0; i < zolwindow_linecount(console); ++i)
        if (std::string(zolwindow_getline(console, i)->text) == "(to print) bang ")
            line = zolwindow_getline(console, i);
    ASSERT_NE(nullptr, line);
    // The post was captured with the watchpoint as its source and kind 4; the stored line names
    // the sending box instead and has kind 0.
    EXPECT_EQ(jbox_get_object(from), line->object);
    EXPECT_EQ(wiretap_getid(tap), line->badge);
    EXPECT_EQ(0, line->kind);
    zolwindow_clearnow(console);
}

TEST_F(Wiretap, WatchWithoutPrintPostsNothingAndPrintAloneSeesNothing)
{
    ConsoleCapture capture;
    t_object *tap = watch(cord, 0, 1);
    outlet_int(outlet_of(cord), 1);
    // The mode changes on the same watchpoint, so the tap pointer stays valid and its count of 1
    // from the first send is still there to compare.
    watch(cord, 0, 4);
    outlet_int(outlet_of(cord), 2);
    for (const CapturedLine &l : capture.lines()) EXPECT_NE(tap, l.source) << l.text;
    EXPECT_EQ(1, wiretap_getcount(tap)) << "the print bit alone hears no message";
}

TEST_F(Wiretap, InfoAnswersTheSenderAndTheNumber)
{
    t_object *tap = watch(cord, 9, 1);
    t_object *object = nullptr;
    int32_t number = 0;
    // The answer comes back through the two pointers, not through the return value.
    object_method(tap, gensym("info"), &object, &number);
    EXPECT_EQ(jbox_get_object(from), object);
    EXPECT_EQ(9, number);
    EXPECT_EQ(gensym("zptest"), wiretap_getsendername(tap));
    EXPECT_EQ(p, wiretap_getpatcher(tap));
    EXPECT_EQ(cord, wiretap_getcord(tap));
}

TEST_F(Wiretap, ClientsHearOnTheMainThreadOnly)
{
    t_object *tap = watch(cord, 0, 1);
    std::atomic<int> heard{0}, offmain{0};
    auto *listener = static_cast<Listener *>(object_alloc(listener_class()));
    listener->heard = &heard;
    listener->offmain = &offmain;
    // Attaching makes the listener a client, so the watchpoint's notifications reach
    // listener_notify.
    object_attach_byptr(listener, tap);
    on_other_thread([&] {
        for (int i = 0; i < 50; ++i) outlet_int(outlet_of(cord), i);
    });
    EXPECT_EQ(0, offmain.load());
    // Sends from another thread leave their notification in the queue, and running it here
    // delivers them on the main thread. Several sends may share one notification, so 50 messages
    // give anything from 1 to 50 calls.
    run_queue();
    EXPECT_GE(heard.load(), 1) << "told once the queue ran";
    EXPECT_LE(heard.load(), 50) << "merged, never more than once a message";
    const int before = heard.load();
    outlet_int(outlet_of(cord), 1);
    EXPECT_EQ(before + 1, heard.load()) << "a send on the main thread tells at once";
    EXPECT_EQ(0, offmain.load());
    // Detach before freeing, or the watchpoint would keep a client that no longer exists.
    object_detach_byptr(listener, tap);
    object_free(listener);
}

TEST_F(Wiretap, TheFirstSwitchesTracingOnTheLastOff)
{
    // The test starts from no watchpoints and tracing off; a flag left on by earlier work would
    // make the later checks meaningless.
    ASSERT_EQ(0, msg_stack_getflag(ZOL_TRACE_TRACING));
    t_object *second = connect(from, 0, patcher_fixture::make_box(p, "zptest b", 120, 120), 1);
    ASSERT_NE(nullptr, second);
    watch(cord, 0, 1);
    EXPECT_EQ(1, msg_stack_getflag(ZOL_TRACE_TRACING));
    watch(second, 0, 1);
    watch(cord, 0, 0);
    EXPECT_EQ(1, msg_stack_getflag(ZOL_TRACE_TRACING)) << "one is left";
    watch(second, 0, 0);
    EXPECT_EQ(0, msg_stack_getflag(ZOL_TRACE_TRACING));
    EXPECT_EQ(0, wiretap_count());
}

// The lowest free number is given unless a free one is asked for. The cords start as 1, 2, 3; the
// first then moves to 7, leaving 7, 2, 3. The second is freed and asks for 7, which is taken, so
// it gets 1. The list then runs 1, 3, 7.
TEST_F(Wiretap, NumbersFollowTheFreedOnes)
{
    t_object *other = patcher_fixture::make_box(p, "zptest b", 120, 120);
    std::vector<t_object *> cords = {cord, connect(from, 0, other, 1), connect(from, 1, other, 0)};
    for (t_object *c : cords) watch(c, 0, 1);
    EXPECT_EQ(3, wiretap_count());
    EXPECT_EQ(3, wiretap_getid(wiretap_nth(2)));
    watch(cords[2], 0, 0);
    EXPECT_EQ(3, wiretap_getid(watch(cords[2], 0, 1))) << "3 of three freed: 3 again";
    watch(cords[0], 0, 0);
    EXPECT_EQ(1, wiretap_getid(watch(cords[0], 0, 1))) << "1 freed: 1 again";
    watch(cords[0], 0, 0);
    EXPECT_EQ(7, wiretap_getid(watch(cords[0], 7, 1))) << "asked for and free";
    watch(cords[1], 0, 0);
    EXPECT_EQ(1, wiretap_getid(watch(cords[1], 7, 1))) << "asked for and taken: the lowest free";
    EXPECT_EQ(1, wiretap_getid(wiretap_nth(0)));
    EXPECT_EQ(7, wiretap_getid(wiretap_nth(2))) << "the list is in number order";
    // An index outside the list gives null at either end, so callers can walk it until null.
    EXPECT_EQ(nullptr, wiretap_nth(3));
    EXPECT_EQ(nullptr, wiretap_nth(-1));
}

TEST_F(Wiretap, RedrawingAllTellsEachWatchedCordsViews)
{
    t_object *plain = connect(from, 1, to, 0);
    ASSERT_NE(nullptr, plain);
    watch(cord, 0, 1);
    // The view is made after the watchpoint, so the notice of adding it is not among those
    // recorded.
    RecordingView view(p);
    wiretap_redrawall();
    EXPECT_EQ((std::vector<std::string>{"linechanged"}), view.kinds("linenotify"))
        << "once, for the watched cord only";
}

// Whether the cord holds a drawn path, after building one when asked to.
bool drawn(t_object *c, bool build = false)
{
    t_jpatchline *record = jpatchline_record(c);
    if (build) jpatchline_path(record);
    return record && record->drawn;
}

TEST_F(Wiretap, AModeChangeRedrawsTheCordOnceHoweverItCame)
{
    struct Case {
        const char *how;
        std::function<void(t_object *tap, t_object *cord)> change;
        int32_t mode;
    };
    // The cases share one watchpoint and run in order, each starting from the mode the one before
    // left. The last expects 0 because "disablewiretap" came just before it.
    const Case cases[] = {
        {"set on the watchpoint", [](t_object *tap, t_object *) {
             object_attr_setlong(tap, gensym("flags"), 5);
         }, 5},
        {"the cord's pair", [](t_object *, t_object *c) {
             // The number comes first and the mode second, so this keeps 4, the number asked for
             // below, and sets mode 3.
             t_atom pair[2] = {long_atom(4), long_atom(3)};
             object_attr_setvalueof(c, gensym("wiretap_info"), 2, pair);
         }, 3},
        {"the cord's addwiretap", [](t_object *, t_object *c) {
             object_method(c, gensym("addwiretap"), reinterpret_cast<void *>(t_ptr_int{4}),
                           reinterpret_cast<void *>(t_ptr_int{2}));
         }, 2},
        {"disablewiretap", [](t_object *, t_object *c) {
             // This sets the mode to 0 but leaves the watchpoint on the cord, unlike watch() with
             // mode 0, which frees it.
             object_method(c, gensym("disablewiretap"));
         }, 0},
        {"every watched cord redrawn", [](t_object *, t_object *) { wiretap_redrawall(); }, 0},
    };
    t_object *tap = watch(cord, 4, 1);
    RecordingView view(p);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.how);
        // The path is built anew for each case; without one in place, its being dropped could not
        // be seen.
        ASSERT_TRUE(drawn(cord, true));
        // Discards the notices of the previous case, so that exactly one must come from this
        // change.
        view.clear();
        c.change(tap, cord);
        EXPECT_EQ(tap, tap_of(cord)) << "the same watchpoint";
        EXPECT_EQ(c.mode, wiretap_getflags(tap));
        EXPECT_FALSE(drawn(cord)) << "the drawing with the old badge is gone";
        EXPECT_EQ((std::vector<std::string>{"linechanged"}), view.kinds("linenotify"))
            << "once";
    }
}

// Both ways in are tried, the attribute setter and the message "id", and the number stays 6 after
// each.
TEST_F(Wiretap, TheNumberIsNotTheUsersToSet)
{
    t_object *tap = watch(cord, 6, 1);
    object_attr_setlong(tap, gensym("id"), 42);
    t_atom number = long_atom(43);
    object_method_typed(tap, gensym("id"), 1, &number, nullptr);
    EXPECT_EQ(6, object_attr_getlong(tap, gensym("id")));
    t_object *attribute = object_attr_get(tap, gensym("id"));
    ASSERT_NE(nullptr, attribute);
    // The method returns its flag bits in the pointer-sized result, hence the cast back to an
    // integer.
    const auto flags = reinterpret_cast<t_ptr_uint>(object_method(attribute, gensym("getflags")));
    EXPECT_NE(0u, flags & ZOL_ATTR_USER_NOT_WRITABLE);
    EXPECT_EQ(0u, flags & ZOL_ATTR_NOT_WRITABLE) << "only users are refused";
}

TEST_F(Wiretap, RemoveTakesTheMonitorAwayAndANewModeBringsItBack)
{
    t_object *tap = watch(cord, 0, 1);
    outlet_int(outlet_of(cord), 1);
    object_method(tap, gensym("remove"));
    outlet_int(outlet_of(cord), 2);
    EXPECT_EQ(1, wiretap_getcount(tap)) << "no longer told";
    EXPECT_EQ("1", lastmessage(tap));
    // The mode was 1 already, yet setting it again puts the monitor back. The 2 sent in between
    // stays unrecorded, so the count goes from 1 to 2 rather than 3.
    object_attr_setlong(tap, gensym("flags"), 1);
    outlet_int(outlet_of(cord), 3);
    EXPECT_EQ(2, wiretap_getcount(tap));
    EXPECT_EQ("3", lastmessage(tap));
}

TEST_F(Wiretap, FloatsAndSymbolsWithBlanksInTheRecord)
{
    t_object *tap = watch(cord, 0, 1);
    outlet_float(outlet_of(cord), 2.5);
    EXPECT_EQ("2.5", lastmessage(tap));
    t_atom atoms[2] = {sym_atom("a b"), long_atom(2)};
    outlet_anything(outlet_of(cord), gensym("foo"), 2, atoms);
    // One atom for 2.5 and three for the foo message with its selector. The newest, 2, is then
    // left out of the recent text.
    EXPECT_EQ(4, wiretap_historyused(tap));
    EXPECT_EQ("2.5 foo \"a b\" 2", history(tap)) << "the history quotes what has blanks";
    EXPECT_EQ("\"a b\" foo 2.5", recent(tap));
}

TEST_F(Wiretap, NumberZeroStillWatchesAndPrints)
{
    // Every number taken by watchpoints of another connection.
    t_object *filler = connect(from, 1, to, 0);
    ASSERT_NE(nullptr, filler);
    t_outlet *out = outlet_of(filler);
    void *receiver = object_attr_getobj(filler, gensym("inlet"));
    std::vector<t_object *> taken;
    for (int i = 0; i < 1000; ++i) {
        // Made directly on the outlet and receiver instead of through watch(), so that one
        // connection can use up a thousand numbers. The null arguments hold the places of unused
        // parameters, and the last argument is the mode.
        auto *w = static_cast<t_object *>(object_new_imp(
            gensym("nobox"), gensym("wiretap"), out, nullptr, nullptr, receiver, p, nullptr,
            nullptr, reinterpret_cast<void *>(t_ptr_int{1})));
        ASSERT_NE(nullptr, w);
        taken.push_back(w);
    }
    outlet_removemonitor(out, receiver, gensym("monitor"), ZOL_DLL_FLAG_MONITOR);
    t_object *tap = watch(cord, 0, 5);
    ASSERT_NE(nullptr, tap);
    EXPECT_EQ(0, wiretap_getid(tap));
    ConsoleCapture capture;
    outlet_int(outlet_of(cord), 8);
    EXPECT_EQ(1, wiretap_getcount(tap));
    EXPECT_EQ("8", lastmessage(tap));
    size_t printed = 0;
    for (const CapturedLine &l : capture.lines()) printed += l.source == tap;
    EXPECT_EQ(1u, printed) << capture.joined();
    t_object *object = nullptr;
    // Starts at -1 so that a 0 afterwards proves the call wrote it.
    int32_t number = -1;
    object_method(tap, gensym("info"), &object, &number);
    EXPECT_EQ(0, number) << "the console's badge";
    watch(cord, 0, 0);
    // These were created by the test itself, so it has to free them.
    for (t_object *w : taken) object_free(w);
}

TEST_F(Wiretap, TheLastFreedWhilePausedInAStepOnlyResumes)
{
    t_object *tap = watch(cord, 0, 1);
    ASSERT_NE(nullptr, tap);
    ASSERT_EQ(1, msg_stack_getflag(ZOL_TRACE_TRACING));
    t_symbol *command = gensym("traceenable");
    // The command may not exist yet, and its state can be checked only once it does.
    if (!jcommand_lookup(command)) jcommand_make(command, 0);
    jmenu_command_setstate(command, 1);
    RecordingView view(p);
    int32_t in_debugger = -1;
    // The body runs while the step holds, and the result counts how often the pause was told to
    // end.
    const int quits = in_paused_step([&] {
        in_debugger = msg_stack_indebugger();
        watch(cord, 0, 0);
    });
    EXPECT_EQ(1, in_debugger);
    EXPECT_EQ(0, wiretap_count());
    EXPECT_EQ(1, quits) << "told to go on";
    EXPECT_EQ(1, msg_stack_getflag(ZOL_TRACE_TRACING)) << "nothing else changes";
    int32_t state = -1;
    jmenu_command_getstate(command, &state);
    EXPECT_EQ(1, state);
    EXPECT_EQ((std::vector<std::string>{"removewiretap"}), view.kinds("linenotify"));
    // Outside a pause the last one ends tracing, clears the mark and redraws.
    watch(cord, 0, 1);
    watch(cord, 0, 0);
    EXPECT_EQ(0, msg_stack_getflag(ZOL_TRACE_TRACING));
    jmenu_command_getstate(command, &state);
    EXPECT_EQ(0, state);
}

// The accessors accept any object or null and answer 0 or null for what is not a watchpoint, so
// callers need not check first.
TEST_F(Wiretap, NotAWatchpointAnswersNothing)
{
    EXPECT_EQ(0, wiretap_getid(p));
    EXPECT_EQ(0, wiretap_getcount(nullptr));
    EXPECT_EQ(nullptr, wiretap_getcord(p));
    // A pointer that is not null and must not be followed: finding null afterwards shows that the
    // failed call cleared it.
    char *text = reinterpret_cast<char *>(1);
    EXPECT_EQ(ZOL_ERR_INVALID_PTR, wiretap_historytext(p, &text));
    EXPECT_EQ(nullptr, text);
}

TEST_F(Wiretap, RecordsCanBeReadWhileAThreadSends)
{
    t_object *tap = watch(cord, 0, 1);
    std::atomic<bool> done{false};
    std::thread sender([&] {
        for (int i = 0; i < 600; ++i) {
            t_atom atoms[3] = {long_atom(i), long_atom(i), long_atom(i)};
            // Lists of one and three atoms alternate, so the reader meets records whose length
            // keeps changing.
            outlet_list(outlet_of(cord), nullptr, i % 2 ? 3 : 1, atoms);
        }
        done = true;
    });
    int reads = 0;
    // The second condition ensures at least one read even if the sender finishes before the loop
    // starts.
    while (!done || reads == 0) {
        // Counted after the message was kept, under the same lock.
        const bool counted = wiretap_getcount(tap) > 0;
        // The count has to be read before the text. A count above 0 means a message was already
        // kept, so the text cannot be empty; read the other way round, a first message arriving in
        // between would fail the check.
        EXPECT_FALSE(counted && lastmessage(tap).empty());
        (void)recent(tap);
        if (++reads % 8 == 0) {
            (void)history(tap);
            // Resetting during the sends sets the counter against the sending thread too. A count
            // of 0 right after it merely skips the check above for that round.
            wiretap_resetcount(tap);
        }
    }
    // The thread uses locals of this test by reference, so it must end before they go away; the
    // queue is then run for the notifications it left.
    sender.join();
    run_queue();
    EXPECT_GT(reads, 0);
}

}  // namespace wiretap_test
}  // namespace
