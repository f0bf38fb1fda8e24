// SPDX-License-Identifier: GPL-3.0-or-later
/* The console model as posts reach it: a posted line, after the main thread's pass, is a line
   of the "zolwindow" singleton with its text, name, kind and badge; lines in parts join into
   one; the model tells its clients; clear and delete keep the index tables right; a full ring
   reports once; bad input loses nothing else. Passes of the main-thread queue are run by the
   tests themselves. */
#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "support/console_capture.h"
#include "support/queue_fixture.h"
#include "ui/console/consolemodel_internal.h"
#include "ui/console/consolering_internal.h"
#include "ui/console/zolwindow_internal.h"
#include "zol_attr.h"
#include "zol_linklist.h"
#include "zol_post.h"
#include "zol_prefs.h"
#include "zol_sysmem.h"

namespace {
namespace zolwindow_test {

// Kernel objects are made by object_alloc, so a unique_ptr has to let them go through object_free;
// a plain delete would bypass the kernel. unique_ptr does not call its deleter for a null pointer,
// so an empty Owned needs no check here.
struct ObjectFree {
    void operator()(t_object *x) const { object_free(x); }
};
using Owned = std::unique_ptr<t_object, ObjectFree>;

// An object with no method of its own: the console names it by its class.
t_class *plain_class()
{
    // The initializer of a function-local static runs once, so the class is made and registered on
    // the first call and later calls return the same pointer. The other class helpers below rest
    // on the same rule.
    static t_class *c = [] {
        t_class *made = class_new("tst_zolwindow_plain", nullptr, nullptr, sizeof(t_object),
                                  nullptr, 0);
        class_register(gensym("nobox"), made);
        return made;
    }();
    return c;
}

Owned plain()
{
    return Owned(static_cast<t_object *>(object_alloc(plain_class())));
}

// A watchpoint stand-in: answers "info" with the object it watches and number 3.
struct Watch {
    // The object header has to stay the first member: the kernel hands out a t_object pointer, and
    // the tests cast between it and the whole struct.
    t_object ob;
    t_object *watched;
};

// Both results go back through the pointers; the returned null carries nothing. Badge 3 differs
// from the 0 of a plain post, so the test can tell that this answer reached the line.
void *watch_info(Watch *x, t_object **object, int32_t *number) noexcept
{
    *object = x->watched;
    *number = 3;
    return nullptr;
}

t_class *watch_class()
{
    static t_class *c = [] {
        t_class *made = class_new("tst_zolwindow_watch", nullptr, nullptr, sizeof(Watch),
                                  nullptr, 0);
        // The cast hides the method's signature from the compiler, so nothing checks that a caller
        // of "info" passes the two out pointers watch_info writes through. A change to its
        // parameters has to match what the console sends.
        class_addmethod(made, reinterpret_cast<method>(watch_info), "info", ZOL_ARG_CANT, 0);
        class_register(gensym("nobox"), made);
        return made;
    }();
    return c;
}

// An object that names itself "jpatcher", as a patcher does.
void *jpatcher_postname(t_object *, t_symbol **name) noexcept
{
    *name = gensym("jpatcher");
    return nullptr;
}

t_class *named_class()
{
    static t_class *c = [] {
        t_class *made = class_new("tst_zolwindow_named", nullptr, nullptr, sizeof(t_object),
                                  nullptr, 0);
        // With "postname" the object gives its own name in place of its class name. The console
        // then turns "jpatcher" into "patcher", which APatcherIsNamedPatcher checks.
        class_addmethod(made, reinterpret_cast<method>(jpatcher_postname), "postname",
                        ZOL_ARG_CANT, 0);
        class_register(gensym("nobox"), made);
        return made;
    }();
    return c;
}

// A stand-in for a named patcher and for a host's device: an object with a "name".
struct Place {
    t_object ob;
    t_symbol *name;
};

t_class *place_class()
{
    static t_class *c = [] {
        t_class *made = class_new("tst_zolwindow_place", nullptr, nullptr, sizeof(Place),
                                  nullptr, 0);
        // The attribute is tied to the field by its offset, so assigning x->name in place() is
        // enough to change what "name" answers.
        class_addattr(made, attr_offset_new("name", gensym("symbol"), 0, nullptr, nullptr,
                                            int32_t(offsetof(Place, name))));
        class_register(gensym("nobox"), made);
        return made;
    }();
    return c;
}

Place *place(const char *name)
{
    auto *x = static_cast<Place *>(object_alloc(place_class()));
    // The name is written straight into the field behind the attribute. gensym gives one symbol
    // per spelling, so tests can compare names by pointer.
    x->name = gensym(name);
    return x;
}

// A client of the model: records what it is told, and the "error" messages it receives.
struct Heard {
    // One notification. The data argument is kept as a number because the model sends small values
    // in it: for "zolwindow_updated" the tests see 1, 0 and -1.
    t_symbol *message;
    intptr_t data;
};
// These are globals because a class method is a plain function and can't capture a test's
// variables. SetUp empties both lists, and attach() empties this one again, so counts start from
// zero.
std::vector<Heard> heard;
std::vector<std::vector<std::string>> errors_heard;

void *client_notify(t_object *, t_symbol *, t_symbol *message, void *, void *data) noexcept
{
    // The pointer-sized argument is used as a value and not as an address, so it is converted and
    // never followed.
    heard.push_back({message, reinterpret_cast<intptr_t>(data)});
    return nullptr;
}

void *client_error(t_object *, t_symbol *, int32_t ac, t_atom *av) noexcept
{
    std::vector<std::string> words;
    for (int32_t i = 0; i < ac; ++i) {
        char *text = nullptr;
        t_atom_long size = 0;
        // One atom is converted per call, so the words stay apart. The call starts with size 0 and
        // a null pointer and leaves a buffer that belongs to this function, which is why it is
        // freed once the text has been copied.
        atom_gettext(1, av + i, &size, &text, 0);
        // Making a std::string from a null pointer is undefined, so a missing text is recorded as
        // an empty word.
        words.push_back(text ? text : "");
        sysmem_freeptr(text);
    }
    errors_heard.push_back(words);
    return nullptr;
}

t_class *client_class()
{
    static t_class *c = [] {
        t_class *made = class_new("tst_zolwindow_client", nullptr, nullptr, sizeof(t_object),
                                  nullptr, 0);
        class_addmethod(made, reinterpret_cast<method>(client_notify), "notify", ZOL_ARG_CANT,
                        0);
        class_addmethod(made, reinterpret_cast<method>(client_error), "error", ZOL_ARG_GIMME,
                        0);
        class_register(gensym("nobox"), made);
        return made;
    }();
    return c;
}

size_t count_heard(const char *message, intptr_t data)
{
    size_t n = 0;
    // A true comparison adds 1 and a false one 0. Messages are compared by pointer, which works
    // because equal spellings share one symbol.
    for (const Heard &h : heard) n += h.message == gensym(message) && h.data == data;
    return n;
}

size_t count_heard(const char *message)
{
    size_t n = 0;
    for (const Heard &h : heard) n += h.message == gensym(message);
    return n;
}

t_zolwindow *model()
{
    // Peeking doesn't make the singleton: before the first post it gives null, as
    // APostBeforeTheModelMakesIt shows. The helpers below send messages to this result, so a test
    // has to post something before it uses them.
    return zolwindow_peek();
}

// One pass of the main-thread queue: what was queued when it began.
void pass()
{
    int32_t saved = 0;
    // The limit is raised to 1048576 for this one pass so that the throttle doesn't cut it short.
    // The old limit is saved here and put back right after, because it is shared by whatever uses
    // the queue next.
    sched_setqueuethrottle(1 << 20, &saved);
    sched_dequeue();
    sched_setqueuethrottle(saved, nullptr);
}

int32_t getsize()
{
    // A start value of -1 separates a model that did not answer from an empty list, which answers
    // 0.
    int32_t size = -1;
    object_method(model(), gensym("getsize"), &size);
    return size;
}

// The defaults are values that the tests don't expect for a listed line: null pointers, and a kind
// of -1 where ordinary lines have 0 and errors 1. A getdata call that writes nothing is therefore
// visible.
struct Data {
    t_zolwindow_line *line = nullptr;
    t_object *object = nullptr;
    t_object *loop = nullptr;
    const char *postname = nullptr;
    const char *text = nullptr;
    t_atom_long kind = -1;
};

Data getdata(t_ptr_int index)
{
    Data d;
    // The index travels in a pointer-sized argument. The out pointers that follow are untyped to
    // the compiler, so their order here has to stay line, object, loop, name, text, kind.
    object_method(model(), gensym("getdata"), reinterpret_cast<void *>(index), &d.line,
                  &d.object, &d.loop, &d.postname, &d.text, &d.kind);
    return d;
}

std::string alltext()
{
    t_zolwindow_text handle = {};
    object_method(model(), gensym("getalltext"), &handle);
    std::string text = handle.data ? std::string(handle.data) : "(none)";
    // The handle's size counts the terminating zero, so an empty text has size 1. If the handle is
    // not filled, text is "(none)" and 7 is compared with 0, which fails the test.
    EXPECT_EQ(text.size() + 1, handle.size);
    // The buffer was allocated for the zeroed handle and is the caller's to free. The std::string
    // above already holds a copy.
    sysmem_freeptr(handle.data);
    return text;
}

void set_mirror(t_atom_long on)
{
    t_atom a;
    atom_setlong(&a, on);
    // The symbol "zol" is bound to the application object, so the message takes the same path as
    // one sent to the application by name.
    typedmess(gensym("zol")->s_thing, gensym("setmirrortoconsole"), 1, &a);
}

/* Each test starts with a fresh singleton, made by its first post, and a client attached to
   it once it exists. */
class Zolwindow : public queue_fixture::QueueTest {
protected:
    void SetUp() override
    {
        QueueTest::SetUp();
        // The tests count on these sizes: a ring of 10000 slots and 128 lines taken per pass. They
        // are set before the model is made by a test's first post, and tests that need others
        // change them afterwards.
        preferences_setlong("zolwindow_queuesize", 10000);
        preferences_setlong("zolwindow_dequeuesize", 128);
        console_model_free();
        heard.clear();
        errors_heard.clear();
    }
    void TearDown() override
    {
        // The order matters. The client is detached before it is freed, or the model would go on
        // notifying a dead object. Queued work is then run while the model still exists, and the
        // model goes after that. The preferences are put back last because some tests change them.
        if (client) zolwindow_detachclient(client.get());
        client.reset();
        queue_fixture::drain();
        console_model_free();
        preferences_setlong("zolwindow_queuesize", 10000);
        preferences_setlong("zolwindow_dequeuesize", 128);
        QueueTest::TearDown();
    }
    void attach()
    {
        // This needs an existing model, so tests post once before calling it. A failing ASSERT
        // leaves this helper and not the test that called it. The record is emptied at the end so
        // that anything heard while attaching isn't counted.
        client.reset(static_cast<t_object *>(object_alloc(client_class())));
        ASSERT_EQ(ZOL_ERR_NONE, zolwindow_attachclient(client.get()));
        heard.clear();
    }
    Owned client;
};

TEST_F(Zolwindow, PostedTextLosesItsTrailingLineBreaksOnly)
{
    struct Case { const char *posted; const char *stored; };
    // Breaks are taken from the end only, and nothing else is. "a\r\nb\n" keeps the break in its
    // middle and loses the last line feed; "x \r" keeps its space; a text of nothing but breaks is
    // still listed, as an empty line.
    const Case cases[] = {
        {"abc\r\n\n", "abc"}, {"\r\n\n", ""}, {"", ""}, {"a\r\nb\n", "a\r\nb"}, {"x \r", "x "},
    };
    Owned x = plain();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stored);
        // A new model for each case makes the case's line the single one in the list, so index 0
        // is the line just posted.
        console_model_free();
        object_poststring(x.get(), 0, 7, c.posted);
        pass();
        ASSERT_EQ(1, getsize());
        Data d = getdata(0);
        EXPECT_STREQ(c.stored, d.text);
        EXPECT_STREQ("tst_zolwindow_plain", d.postname);
        EXPECT_EQ(x.get(), d.object);
        EXPECT_EQ(0, d.kind);
    }
}

TEST_F(Zolwindow, MirroringWritesTheStrippedTextAndOneLineFeed)
{
    ConsoleCapture capture;
    set_mirror(1);
    // The test runs no pass between the post and the check, so the mirrored text has to be written
    // by the posting call itself. That is also why switching the mirror off on the next line
    // doesn't lose it.
    object_poststring(nullptr, 0, 7, "abc\r\n\n");
    set_mirror(0);
    object_poststring(nullptr, 0, 7, "unmirrored");
    EXPECT_EQ(1u, capture.debugCount("abc\n"));
    EXPECT_EQ(0u, capture.debugCount("unmirrored\n"));
}

TEST_F(Zolwindow, FormattedPostsLoseTheirTrailingLineBreaksBeforeAnyoneSeesThem)
{
    Owned x = plain();
    struct Case {
        const char *name;
        void (*send)(t_object *);
        int32_t kind;
    };
    // Lambdas without captures convert to plain function pointers, which puts calls with different
    // signatures in one table. post and poststring take no object, so their entries ignore the
    // argument. The four send "said 1" with different endings, and object_error alone gives kind
    // 1.
    const Case cases[] = {
        {"object_post", [](t_object *o) { object_post(o, "said %d\r\n", 1); }, 0},
        {"object_error", [](t_object *o) { object_error(o, "said %d\n\n", 1); }, 1},
        {"post", [](t_object *) { post("said %d\n", 1); }, 0},
        {"poststring", [](t_object *) { poststring("said 1\n"); }, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        console_model_free();
        ConsoleCapture capture;
        set_mirror(1);
        c.send(x.get());
        set_mirror(0);
        pass();
        ASSERT_EQ(1, getsize());
        EXPECT_STREQ("said 1", getdata(0).text);
        EXPECT_EQ(c.kind, getdata(0).kind);
        EXPECT_EQ(1u, capture.debugCount("said 1\n"));
        // The text without its line break has to turn up once as well: a second entry, or one with
        // the break still on it, would mean that some listener got the unstripped text.
        EXPECT_EQ(1u, capture.count("said 1")) << capture.joined();
    }
}

TEST_F(Zolwindow, AWatchpointPrintBecomesAPostOfTheWatchedObject)
{
    Owned watched = plain();
    auto *watch = static_cast<Watch *>(object_alloc(watch_class()));
    ASSERT_NE(nullptr, watch);
    watch->watched = watched.get();
    // Ownership is taken through the header. This is declared after watched, and locals are
    // destroyed in reverse order, so the watchpoint goes before the object it points at.
    Owned holds_watch(&watch->ob);
    Owned other = plain();
    struct Case { t_object *poster; t_object *object; int32_t badge; };
    const Case cases[] = {
        {other.get(), other.get(), 0},  // no "info": a plain post without badge
        {&watch->ob, watched.get(), 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.badge);
        console_model_free();
        // Both cases post with kind 4 and both lines are listed with kind 0, so neither counts as
        // an error. The object and the badge differ: they come from "info" when the poster has
        // that method.
        object_poststring(c.poster, 4, 7, "heard");
        pass();
        ASSERT_EQ(1, getsize());
        Data d = getdata(0);
        EXPECT_EQ(0, d.kind);
        EXPECT_EQ(c.object, d.object);
        EXPECT_EQ(c.badge, d.line->badge);
        EXPECT_EQ(0, zolwindow_errorcount(model()));
    }
}

TEST_F(Zolwindow, LinesAreTakenInChunksWithOneAddEachPass)
{
    Owned x = plain();
    // The first post makes the model, so attach() has something to attach to. The line is then
    // taken and the record emptied, leaving only the 299 posts below to be counted.
    object_poststring(x.get(), 0, 7, "first");
    attach();
    pass();
    heard.clear();
    for (int i = 0; i < 299; ++i) object_poststring(x.get(), 0, 7, "line");
    // With 128 lines per pass the list grows from 1 to 129, then 257, then by the 43 that are left
    // to 300. The fourth pass finds nothing to take, so the number of "add" messages stays at 3.
    const int32_t sizes[] = {129, 257, 300, 300};
    for (size_t i = 0; i < std::size(sizes); ++i) {
        SCOPED_TRACE(i);
        pass();
        EXPECT_EQ(sizes[i], getsize());
        EXPECT_EQ(std::min<size_t>(i + 1, 3), count_heard("add"));
    }
}

TEST_F(Zolwindow, PartLinesJoinIntoOneListedFromTheFirstPart)
{
    // who picks one of the two posters below by index.
    struct Post { int who; int32_t flags; const char *text; };
    struct Case {
        const char *name;
        std::vector<Post> posts;                  // one pass after each
        std::vector<std::vector<std::string>> lists;  // the list after each pass
    };
    // Parts are joined with one space, and an ending part is joined in the same way even when it
    // is empty: "x", "y" and "" give "x y ". A part posted with 14 is listed at once and grows in
    // place; one posted with 2 stays out of the list until its end comes. A post from another
    // object leaves "a" as it is and opens a second line.
    const Case cases[] = {
        {"parts then an end",
         {{0, 14, "x"}, {0, 14, "y"}, {0, 1, ""}},
         {{"x"}, {"x y"}, {"x y "}}},
        {"parts not shown until the end", {{0, 2, "x"}, {0, 2, "y"}, {0, 1, "z"}},
         {{}, {}, {"x y z"}}},
        {"never shown", {{0, 0, "gone"}}, {{}}},
        {"another object's whole line ends the part first",
         {{0, 14, "a"}, {1, 7, "b"}, {1, 7, "c"}},
         {{"a"}, {"a", "b"}, {"a", "b", "c"}}},
        {"another object's part starts a line of its own",
         {{0, 14, "a"}, {1, 14, "b"}, {1, 1, ""}},
         {{"a"}, {"a", "b"}, {"a", "b "}}},
    };
    Owned posters[] = {plain(), plain()};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        console_model_free();
        for (size_t i = 0; i < c.posts.size(); ++i) {
            SCOPED_TRACE(i);
            // A pass follows each post, so the joining has to carry over from one pass to the next
            // and can't rely on the parts being taken together.
            object_poststring(posters[c.posts[i].who].get(), 0, c.posts[i].flags,
                              c.posts[i].text);
            pass();
            std::vector<std::string> list;
            for (int32_t k = 0; k < getsize(); ++k) list.push_back(getdata(k).text);
            EXPECT_EQ(c.lists[i], list);
        }
    }
    // The lines of the last case keep their own objects.
    EXPECT_EQ(posters[0].get(), getdata(0).object);
    EXPECT_EQ(posters[1].get(), getdata(1).object);
}

TEST_F(Zolwindow, UpdatesSayWhatChangedSinceTheLastOne)
{
    Owned x = plain();
    object_poststring(x.get(), 0, 7, "one");
    // The line is posted before the client exists but taken after it, so the client still hears of
    // it as new.
    attach();
    pass();
    EXPECT_EQ(1u, count_heard("zolwindow_updated", 1));  // the first line was new
    zolwindow_refresh(model());
    pass();
    EXPECT_EQ(1u, count_heard("zolwindow_updated"));  // no change: nothing more
    heard.clear();
    object_method(model(), gensym("clear"));
    // No pass is run between the message and this check: on the main thread a clear takes effect,
    // and is announced, before the call returns.
    EXPECT_EQ(1u, count_heard("zolwindow_updated", 0));
    EXPECT_EQ(1u, count_heard("clear"));
    object_error(x.get(), "bad");
    pass();
    // An error changes the value to -1, and the ordinary post after it brings 1 again.
    EXPECT_EQ(1u, count_heard("zolwindow_updated", -1));
    object_post(x.get(), "fine");
    pass();
    EXPECT_EQ(1u, count_heard("zolwindow_updated", 1));
}

TEST_F(Zolwindow, ClearEmptiesTheListButKeepsTheClassCounts)
{
    Owned x = plain();
    t_symbol *name = gensym("tst_zolwindow_plain");
    object_post(x.get(), "a");
    object_post(x.get(), "b");
    pass();
    ASSERT_EQ(2, getsize());
    EXPECT_EQ(2, zolwindow_classcount(model(), name));
    object_method(model(), gensym("clear"));
    EXPECT_EQ(0, getsize());
    EXPECT_EQ("", alltext());
    // The count by class goes on over a clear, so the next post raises it from 2 to 3 although the
    // list then holds a single line. Deleting lines is different and takes the count down, as the
    // next test shows.
    EXPECT_EQ(2, zolwindow_classcount(model(), name));
    object_post(x.get(), "c");
    pass();
    EXPECT_EQ(3, zolwindow_classcount(model(), name));
}

TEST_F(Zolwindow, DeletingLinesTakesAKeyOutOnlyWithItsLastLine)
{
    Owned x = plain();
    Owned y = plain();
    t_symbol *name = gensym("tst_zolwindow_plain");
    object_post(x.get(), "x1");
    object_post(x.get(), "x2");
    object_post(y.get(), "y1");
    pass();
    attach();
    ASSERT_EQ(3, getsize());
    // The records are fetched before anything is deleted, because indexes move when a line goes:
    // after the first deletion the line at index 2 is found at index 1. The pointers keep naming
    // the same lines.
    t_zolwindow_line *first = getdata(0).line;
    t_zolwindow_line *second = getdata(1).line;
    t_zolwindow_line *third = getdata(2).line;
    struct Step { t_zolwindow_line *line; int32_t x, y, classes, size; };
    // The numbers are those expected after the deletion in that row. x and y share one class, so
    // the class count falls with every deletion, while an object's count reaches 0 only when its
    // own last line goes.
    const Step steps[] = {
        {first, 1, 1, 2, 2},   // x keeps its other line
        {third, 1, 0, 1, 1},   // y's only line
        {second, 0, 0, 0, 0},  // the class's last line
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.size);
        t_zolwindow_line *set[] = {s.line};
        zolwindow_deletelines(model(), set, 1);
        EXPECT_EQ(s.size, getsize());
        EXPECT_EQ(s.x, zolwindow_objectcount(model(), x.get()));
        EXPECT_EQ(s.y, zolwindow_objectcount(model(), y.get()));
        EXPECT_EQ(s.classes, zolwindow_classcount(model(), name));
    }
    // There were three calls with one line each, and each call sent one "clear" message.
    EXPECT_EQ(3u, count_heard("clear"));
}

TEST_F(Zolwindow, LinesKnowThePatcherAndDeviceOfTheirObject)
{
    struct Case { const char *patcher_name; int32_t listed; };
    const Case cases[] = {{"host", 1}, {"", 0}};  // only named patchers are listed
    for (const Case &c : cases) {
        SCOPED_TRACE(c.patcher_name);
        console_model_free();
        Owned poster = plain();
        Place *patcher = place(c.patcher_name);
        Place *device = place("dev");
        // The model reaches the device in two steps: from the poster to the patcher stored under
        // "#P", and from there to the device stored on the patcher. The device is stored as a
        // reference, and the test frees it itself.
        object_obex_storeflags(patcher, gensym("##plugdevice##"), &device->ob, ZOL_OBJ_FLAG_REF);
        object_obex_store(poster.get(), gensym("#P"), &patcher->ob);
        object_post(poster.get(), "one");
        object_post(poster.get(), "two");
        pass();
        ASSERT_EQ(2, getsize());
        t_zolwindow_line *first = getdata(0).line;
        EXPECT_EQ(&device->ob, first->device);
        EXPECT_EQ(gensym("dev"), first->devicename);
        EXPECT_EQ(c.listed, zolwindow_haspatcher(model(), &patcher->ob));
        EXPECT_EQ(2, zolwindow_devicecount(model(), &device->ob));
        t_zolwindow_line *set[] = {first};
        zolwindow_deletelines(model(), set, 1);
        // The two lines had the same device, so deleting one leaves a count of 1.
        EXPECT_EQ(1, zolwindow_devicecount(model(), &device->ob));
        // Both links are taken away before the patcher and the device are freed, so that neither
        // the poster nor the patcher keeps a pointer to a dead object.
        object_obex_store(poster.get(), gensym("#P"), nullptr);
        object_obex_storeflags(patcher, gensym("##plugdevice##"), nullptr, ZOL_OBJ_FLAG_REF);
        object_free(patcher);  // the model hears it go
        EXPECT_EQ(0, zolwindow_haspatcher(model(), &patcher->ob));
        object_free(device);
    }
    // Without a patcher there is no device, and the device name is empty.
    Owned alone = plain();
    object_post(alone.get(), "alone");
    pass();
    EXPECT_EQ(nullptr, getdata(getsize() - 1).line->device);
    EXPECT_EQ(gensym(""), getdata(getsize() - 1).line->devicename);
}

TEST_F(Zolwindow, AllTextNamesOnlyLinesWithAName)
{
    Owned x = plain();
    object_post(nullptr, "cleared");
    pass();
    object_method(model(), gensym("clear"));
    EXPECT_EQ("", alltext());
    object_post(x.get(), "one");
    object_post(nullptr, "two");
    pass();
    // A line with a name is written as name, colon, space, text; one without an object is its text
    // alone. Both end in a line feed.
    EXPECT_EQ("tst_zolwindow_plain: one\ntwo\n", alltext());
    object_method(model(), gensym("getalltext"), nullptr);  // nothing to fill: nothing done
    // A handle too small doubles until the text fits.
    t_zolwindow_text handle = {reinterpret_cast<char *>(sysmem_newptr(4)), 0, 4};
    object_method(model(), gensym("getalltext"), &handle);
    // The text has 29 characters and needs 30 bytes with its zero, so the size goes from 4 to 8,
    // 16 and 32.
    EXPECT_EQ(32u, handle.allocated);
    EXPECT_STREQ("tst_zolwindow_plain: one\ntwo\n", handle.data);
    // Growing may have replaced the buffer, so the handle's present pointer is freed and not the
    // one first allocated.
    sysmem_freeptr(handle.data);
}

TEST_F(Zolwindow, ErrorSubscribersReceiveTheParsedWords)
{
    Owned x = plain();
    Owned subscriber(static_cast<t_object *>(object_alloc(client_class())));
    ASSERT_EQ(ZOL_ERR_NONE, error_subscribe(subscriber.get()));
    // The subscriber is checked before a pass is run, so the words have to reach it during the
    // posting call. The trailing break is gone, the number comes back as the word "2", and the
    // poster's name with its colon comes first.
    object_poststring(x.get(), 1, 7, "bad 2 things\n");
    object_poststring(nullptr, 1, 7, "alone");
    object_poststring(x.get(), 0, 7, "no error");
    // Unsubscribing comes before the pass and before the subscriber is destroyed, so no later
    // error can be sent to it.
    error_unsubscribe(subscriber.get());
    const std::vector<std::vector<std::string>> want = {
        {"tst_zolwindow_plain:", "bad", "2", "things"}, {"alone"}};
    EXPECT_EQ(want, errors_heard);
    pass();
    EXPECT_EQ(3, getsize());
    EXPECT_EQ(2, zolwindow_errorcount(model()));
}

TEST_F(Zolwindow, APatcherIsNamedPatcher)
{
    Owned x(static_cast<t_object *>(object_alloc(named_class())));
    object_post(x.get(), "from a patcher");
    pass();
    ASSERT_EQ(1, getsize());
    EXPECT_STREQ("patcher", getdata(0).postname);
}

TEST_F(Zolwindow, LinesOfAFreedObjectStayWithoutTheirObject)
{
    Owned keep = plain();
    Owned gone = plain();
    t_symbol *name = gensym("tst_zolwindow_plain");
    object_post(gone.get(), "left behind");
    object_post(keep.get(), "kept");
    // The address is kept because reset() clears the owner. It then serves as a pointer to an
    // object that no longer exists.
    t_object *freed = gone.get();
    gone.reset();
    // No pass has run yet, so both of the lines named after the freed object are still waiting
    // when it goes. They keep their text, and their object reads as null.
    object_post(freed, "posted after the free");  // a stray pointer is never read
    pass();
    ASSERT_EQ(3, getsize());
    EXPECT_STREQ("left behind", getdata(0).text);
    EXPECT_EQ(nullptr, getdata(0).object);
    EXPECT_EQ(nullptr, getdata(2).object);
    EXPECT_STREQ("", getdata(2).postname);
    EXPECT_EQ(1, zolwindow_classcount(model(), name));  // the freed object's line was not
    t_zolwindow_line *set[] = {getdata(0).line, getdata(2).line};
    // The class count was 1 for the kept line alone. It has to stay 1 here: taking off lines that
    // were not counted would drive it too low.
    zolwindow_deletelines(model(), set, 2);
    EXPECT_EQ(1, getsize());
    EXPECT_EQ(1, zolwindow_classcount(model(), name));
    EXPECT_EQ(1, zolwindow_objectcount(model(), keep.get()));
}

TEST_F(Zolwindow, BadArgumentsChangeNothingElse)
{
    object_post(nullptr, "only");
    pass();
    ASSERT_EQ(1, getsize());
    // The list has one line, so 0 is its only index: -1 lies below it, 1 is the first past the end
    // and 1000 lies far beyond.
    const t_ptr_int outside[] = {-1, 1, 1000};
    for (t_ptr_int index : outside) {
        SCOPED_TRACE(index);
        Data d;
        // A value other than null is put in first, or the check could not tell a cleared object
        // from one left alone. The text works the other way round and has to keep the pointer it
        // was given.
        d.object = reinterpret_cast<t_object *>(&d);  // to be cleared
        const char *untouched = "untouched";
        d.text = untouched;
        object_method(model(), gensym("getdata"), reinterpret_cast<void *>(index), &d.line,
                      &d.object, &d.loop, &d.postname, &d.text, &d.kind);
        EXPECT_EQ(nullptr, d.object);
        EXPECT_EQ(untouched, d.text);
        EXPECT_EQ(nullptr, d.line);
    }
    // Records that are not the model's are left alone.
    t_zolwindow_line *foreign = zolwindow_newline(nullptr, 0, 7, "foreign", 0, nullptr);
    t_zolwindow_line *set[] = {foreign, nullptr};
    zolwindow_deletelines(model(), set, 2);
    // A null array is given together with a count of 3, so the call has to look at the pointer
    // before it trusts the count.
    zolwindow_deletelines(model(), nullptr, 3);
    EXPECT_EQ(1, getsize());
    // The record was made here and was refused by the list, so it is still this test's to free.
    zolwindow_freeline(foreign);
    EXPECT_STREQ("only", getdata(0).text);
}

TEST_F(Zolwindow, APostBeforeTheModelMakesIt)
{
    ASSERT_EQ(nullptr, model());
    object_post(nullptr, "early");
    // The model exists as soon as the posting call returns, before a pass. The line itself still
    // waits in the ring and is listed by the pass below.
    ASSERT_NE(nullptr, model());
    EXPECT_EQ(&model()->ob, gensym("__zolwindow__")->s_thing);
    EXPECT_EQ(&model()->ob, console_model_get());
    pass();
    EXPECT_EQ(1, getsize());
}

TEST_F(Zolwindow, ClearFromAnotherThreadRunsOnTheMainThread)
{
    object_post(nullptr, "one");
    pass();
    ASSERT_EQ(1, getsize());
    // join() returns once the call on the other thread is over, so the line still being listed
    // shows that the clear was queued and not carried out there. The next pass carries it out.
    std::thread([] { zolwindow_clear(); }).join();
    EXPECT_EQ(1, getsize());
    pass();
    EXPECT_EQ(0, getsize());
}

TEST_F(Zolwindow, TheApplicationsClearMessageClearsTheModel)
{
    object_post(nullptr, "one");
    pass();
    ASSERT_EQ(1, getsize());
    // On the main thread this clears before it returns, so no pass is needed before the check.
    object_method(gensym("zol")->s_thing, gensym("clearzolwindow"));
    EXPECT_EQ(0, getsize());
}

TEST_F(Zolwindow, AFullRingReportsOnceAndAgainWhenItFillsAgain)
{
    struct Case { int32_t queuesize; const char *report; };
    const Case cases[] = {
        {10000, "Too many lines (more than 10000) were posted to the Zol Console at once; "
                "output truncated."},
        {12000, "Too many lines (more than 12000) were posted to the Zol Console at once; "
                "output truncated."},
    };
    Owned x = plain();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.queuesize);
        console_model_free();
        // The size is set while there is no model, so that the post below makes the ring with it.
        preferences_setlong("zolwindow_queuesize", c.queuesize);
        preferences_setlong("zolwindow_dequeuesize", 1000);  // few passes for a full ring
        object_post(nullptr, "made");  // the model, so that its ring has this size
        queue_fixture::drain();
        // This removes the "made" line, so the total at the end consists of bursts and reports
        // alone.
        object_method(model(), gensym("clear"));
        ConsoleCapture capture;
        for (int round = 1; round <= 2; ++round) {
            SCOPED_TRACE(round);
            // The main thread is the one that takes lines out, and it waits in join() during the
            // burst, so the ring really fills. A ring of 10000 slots holds 9999 lines, the last
            // post is dropped and one report is made. Two rounds then list 2 * 9999 + 2 = 20000
            // lines.
            std::thread([&x, &c] {
                for (int32_t i = 0; i < c.queuesize; ++i) object_post(x.get(), "burst");
            }).join();
            queue_fixture::drain();
            EXPECT_EQ(size_t(round), capture.count(c.report));
        }
        // Each burst kept all but the slot that stays free, and each report is listed.
        EXPECT_EQ(2 * (c.queuesize - 1) + 2, getsize());
    }
}

TEST_F(Zolwindow, TheReportNamesTheSizeOfTheRingThatFilled)
{
    Owned x = plain();
    console_model_free();
    preferences_setlong("zolwindow_queuesize", 12000);
    preferences_setlong("zolwindow_dequeuesize", 1000);
    object_post(nullptr, "made");
    queue_fixture::drain();
    object_method(model(), gensym("clear"));
    // Pending lines keep the ring larger than the smaller size asked for meanwhile.
    std::thread([&x] {
        for (int i = 0; i < 11000; ++i) object_post(x.get(), "burst");
    }).join();
    // The smaller size is asked for while 11000 lines are waiting, which a ring of 10000 slots
    // could not hold.
    preferences_setlong("zolwindow_queuesize", 10000);
    const int32_t slots = console_ring_get()->capacity;
    // The ring comes down from 12000 to just what the waiting lines need: 11000 of them and the
    // one slot that stays free. The next post therefore finds it full, and the report names 11001
    // and not either of the sizes set.
    ASSERT_EQ(11001, slots);
    ConsoleCapture capture;
    std::thread([&x] { object_post(x.get(), "one too many"); }).join();
    queue_fixture::drain();
    EXPECT_EQ(1u, capture.count("Too many lines (more than 11001) were posted to the Zol "
                                "Console at once; output truncated."))
        << capture.joined();
}

TEST_F(Zolwindow, EightPostingThreadsLoseNothing)
{
    constexpr int threads = 8;
    constexpr int per_thread = 1000;  // all fit the ring: nothing may be dropped
    std::vector<Owned> posters;
    for (int t = 0; t < threads; ++t) posters.push_back(plain());
    // The model is made and emptied on the main thread before the others start, so the 8000 lines
    // counted below are theirs alone.
    object_post(nullptr, "start");
    pass();
    object_method(model(), gensym("clear"));
    std::atomic<int> finished{0};
    std::vector<std::thread> running;
    for (int t = 0; t < threads; ++t) {
        // t is captured by value because the loop changes it while the threads run. Each thread
        // posts as its own object, which lets the check below tell whose line it is looking at.
        running.emplace_back([&posters, &finished, t] {
            for (int i = 0; i < per_thread; ++i)
                object_poststring(posters[size_t(t)].get(), 0, 7, std::to_string(i).c_str());
            // The release here pairs with the acquire in the loop that waits, so once all eight
            // are counted their posts are visible to the main thread.
            finished.fetch_add(1, std::memory_order_release);
        });
    }
    while (finished.load(std::memory_order_acquire) < threads) pass();  // drains meanwhile
    for (std::thread &t : running) t.join();
    // Lines posted after the last pass of the loop, or beyond its chunk of 128, can still be
    // waiting, so the queue is emptied before counting.
    queue_fixture::drain();
    ASSERT_EQ(threads * per_thread, getsize());
    // Holds, for each thread, the number its next line should carry. Lines of different threads
    // may mix freely, but those of one thread have to come out as 0, 1, 2 and so on.
    std::vector<int> next(threads, 0);
    bool in_order = true;
    for (int32_t k = 0; k < getsize(); ++k) {
        Data d = getdata(k);
        for (int t = 0; t < threads; ++t) {
            if (d.object != posters[size_t(t)].get()) continue;
            // The results are gathered into one flag, so a wrong order gives one failure and not
            // thousands.
            in_order = in_order && std::to_string(next[size_t(t)]) == d.text;
            ++next[size_t(t)];
        }
    }
    EXPECT_TRUE(in_order);
    // A count below 1000 would mean a lost line and one above it a line listed twice.
    for (int t = 0; t < threads; ++t) EXPECT_EQ(per_thread, next[size_t(t)]) << t;
}

}  // namespace zolwindow_test
}  // namespace
