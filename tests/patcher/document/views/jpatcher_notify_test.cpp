// SPDX-License-Identifier: GPL-3.0-or-later
/* What a patcher tells its views: "patchernotify" from another thread arrives after the
   pump's pass; selections pass between views of different presentation modes, held during a
   drag; the obtrusive error queue (one entry per text, the owner told on dismissal, the console
   when no window shows it); the snapshots of an untitled patcher deleted when it is freed. */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "patcher/boxes/box_fixture.h"
#include "patcher/document/jpatcher_record.h"
#include "patcher/document/patcher_fixture.h"
#include "support/console_capture.h"
#include "support/queue_fixture.h"
#include "support/recording_view.h"

namespace {
namespace jpatcher_notify_test {

using namespace patcher_fixture;

namespace {

// Attaches RecordingView doubles to patchers and checks which notifications each view has noted. A
// test acts either by calling the patcher's functions or through from_view, which sends the
// patcher a notification in a view's name. Work started on another thread waits in a queue until
// queue_fixture::drain() runs it. The fixture drains that queue before and after each test, so
// nothing left by one test shows up in the next. The globals dismissed and deletions gather what
// the double objects hear, and the tests that read them reset them first.
class PatcherNotify : public PatcherTest {
protected:
    void SetUp() override
    {
        PatcherTest::SetUp();
        queue_fixture::drain();
    }
    void TearDown() override
    {
        // The queue is emptied before the base fixture is torn down, so that leftover work runs
        // while the things the base set up still exist.
        queue_fixture::drain();
        PatcherTest::TearDown();
    }
    static size_t count(const RecordingView &v, const std::string &selector)
    {
        size_t n = 0;
        for (const ViewNote &note : v.notes()) n += note.selector == selector;
        return n;
    }
    // A view's notification to its patcher, as a view sends it.
    static void from_view(t_object *p, const RecordingView &v, const char *what,
                          void *data = nullptr)
    {
        // The view's object goes along as the sender, which is how the patcher can tell the view
        // that reports from the others. Notices such as "startdrag" carry no data and pass null.
        object_method(p, gensym("notify"), gensym("view"), gensym(what), v.object(), data);
    }
};

TEST_F(PatcherNotify, FromAWorkerReachesViewsAfterThePump)
{
    t_object *p = patcher();
    RecordingView view(p);
    std::thread worker([p] {
        t_atom a;
        atom_setsym(&a, gensym("redraw"));
        jpatcher_patchernotify(p, 1, &a);
    });
    // The worker is joined before the first check. An empty list then proves that the notification
    // was held back, not merely that the thread had yet to run.
    worker.join();
    EXPECT_TRUE(view.kinds("patchernotify").empty());
    queue_fixture::drain();
    EXPECT_EQ((std::vector<std::string>{"redraw"}), view.kinds("patchernotify"));
}

TEST_F(PatcherNotify, DeferredRedrawFromAWorkerIsDroppedWithItsPatcher)
{
    t_object *kept = patcher();
    RecordingView view(kept);
    // This patcher is freed by the test itself in the middle of the run, so it is made directly
    // and not through the fixture's patcher().
    t_object *gone = patcher_new_empty();
    std::thread worker([kept, gone] {
        jpatcher_redraw_deferred(kept);
        jpatcher_redraw_deferred(gone);
    });
    worker.join();
    object_free(gone);  // its pending redraw goes with it
    EXPECT_TRUE(view.kinds("patchernotify").empty());
    queue_fixture::drain();
    // Two redraws were queued and the patcher of one is gone. The drain has to get past that one
    // and still deliver the redraw of kept.
    EXPECT_EQ((std::vector<std::string>{"redraw"}), view.kinds("patchernotify"));
}

TEST_F(PatcherNotify, PatchernotifyMessageSendsSymbolAndPatcher)
{
    t_object *p = patcher();
    RecordingView view(p);
    object_method(p, gensym("patchernotify"), gensym("title"));
    ASSERT_EQ(1u, view.notes().size());
    EXPECT_EQ("title", view.notes()[0].kind);
    EXPECT_EQ(p, view.notes()[0].item);
}

// A box that notes the font changes it hears.
void *noting_fontchanged(t_object *, t_symbol *attribute) noexcept
{
    // A null attribute is written as "?", so it turns up as a failed comparison and not as a
    // crash.
    events().push_back(std::string("fontchanged ") + (attribute ? attribute->s_name : "?"));
    return nullptr;
}

void noting_fonts(t_class *c)
{
    class_addmethod(c, as_method(noting_fontchanged), "fontchanged", ZOL_ARG_CANT, 0);
}

TEST_F(PatcherNotify, PatcherAttributesTheBoxesDrawWithRedrawThem)
{
    box_fixture::box_classes();
    box_fixture::box_class("zpnotefonts", ZOL_JBOX_FONTATTR, 0, noting_fonts);
    struct Case {
        const char *attribute;
        std::vector<std::string> box_hears;
        std::vector<std::string> views_hear;
    };
    // The font attributes reach both the box and the views, the others only the views. The lists
    // are compared in order, so for "enabletransparentbgwithtitlebar" the "bgcolor" notice must
    // come before "redraw".
    const Case cases[] = {
        {"fontsize", {"fontchanged fontsize"}, {"redraw"}},
        {"textjustification", {"fontchanged textjustification"}, {"redraw"}},
        {"elementcolor", {}, {"redraw"}},
        {"enabletransparentbgwithtitlebar", {}, {"bgcolor", "redraw"}},
        {"style", {}, {"redraw"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.attribute);
        t_object *p = patcher();
        t_dictionary *d = box_fixture::box_dictionary("zpnotefonts");
        box_fixture::put_numbers(d, "patching_rect", {10, 20, 50, 20});
        ASSERT_NE(nullptr, box_fixture::make_ui(p, d));
        RecordingView view(p);
        // The list of events is shared between cases. Clearing it after the box is made leaves
        // only what the attribute change causes.
        events().clear();
        object_notify(p, gensym("patcherattrchange"), gensym(c.attribute));
        EXPECT_EQ(c.box_hears, events());
        EXPECT_EQ(c.views_hear, view.kinds("patchernotify"));
    }
}

// The attribute object a view names in "attr_modified".
t_object *selectedboxes_attribute(const RecordingView &v)
{
    return object_attr_get(v.object(), gensym("selectedboxes"));
}

TEST_F(PatcherNotify, SelectionTingesViewsInTheOtherModeOnly)
{
    struct Case {
        bool other_presentation;
        bool other_locked;
        size_t tinges;
    };
    // The sender keeps its default mode throughout. Only a view in the other mode that is also
    // unlocked gets a tinge; being in the same mode, or locked, is enough to get none.
    const Case cases[] = {{true, false, 1}, {false, false, 0}, {true, true, 0}};
    for (const Case &c : cases) {
        // The two flags are packed into one number to tell the cases apart: presentation alone
        // gives 10, presentation and locked gives 11.
        SCOPED_TRACE(c.other_presentation * 10 + c.other_locked);
        t_object *p = patcher();
        t_object *box = make_box(p, "zptest a");
        RecordingView sender(p);
        RecordingView other(p);
        other.setPresentation(c.other_presentation);
        other.setLocked(c.other_locked);
        // The selection is set first, because the notification names only the attribute and not
        // the boxes.
        sender.select({box});
        from_view(p, sender, "attr_modified", selectedboxes_attribute(sender));
        EXPECT_EQ(c.tinges, count(other, "tinge"));
        EXPECT_EQ(0u, count(sender, "tinge"));
    }
}

TEST_F(PatcherNotify, SelectionDuringADragPassesOnAtItsEnd)
{
    t_object *p = patcher();
    t_object *a = make_box(p, "zptest a");
    t_object *b = make_box(p, "zptest b");
    RecordingView sender(p);
    RecordingView other(p);
    other.setPresentation(true);
    from_view(p, sender, "startdrag");
    sender.select({a});
    from_view(p, sender, "attr_modified", selectedboxes_attribute(sender));
    EXPECT_EQ(0u, count(other, "tinge"));
    // This second selection is not announced with "attr_modified". The "2" checked below can
    // therefore come only from the patcher reading the selection when the drag ends, not from the
    // notice it held back, which was sent with one box selected.
    sender.select({a, b});
    from_view(p, sender, "enddrag");
    ASSERT_EQ(1u, count(other, "tinge"));
    EXPECT_EQ("2", other.notes().back().kind);  // the final selection, two boxes
}

TEST_F(PatcherNotify, MovingBoxesRecordsTingesAndFadesThem)
{
    t_object *p = patcher();
    t_object *a = make_box(p, "zptest a");
    RecordingView sender(p);
    RecordingView other(p);
    other.setPresentation(true);
    sender.select({a});
    from_view(p, sender, "startmoveboxes");
    from_view(p, sender, "endmoveboxes");
    ASSERT_EQ(1u, count(other, "fadetinge"));
    EXPECT_EQ("7", other.notes().back().kind);  // the value the view answered
    // The first end has used up the tinge recorded at the start of the move. A second end without
    // a new start finds nothing to fade, so the count stays at 1.
    from_view(p, sender, "endmoveboxes");
    EXPECT_EQ(1u, count(other, "fadetinge"));
}

// An owner of an error: records "errordismissed" with its param.
struct Owner {
    t_object ob;
};
std::vector<t_atom_long> dismissed;
void *owner_dismissed(Owner *, t_ptr_int param) noexcept
{
    dismissed.push_back(param);
    return nullptr;
}
t_class *owner_class()
{
    static t_class *c = [] {
        t_class *made = class_new("zperrorowner", nullptr, nullptr, sizeof(Owner), nullptr, 0);
        class_addcodemethod(made, as_method(owner_dismissed), "errordismissed");
        class_register(gensym("nobox"), made);
        return made;
    }();
    return c;
}

TEST_F(PatcherNotify, ErrorTextQueuesOnceAndDismissalTellsTheOwner)
{
    t_object *p = patcher();
    RecordingView view(p);
    view.setShown(true, true);
    auto *owner = static_cast<t_object *>(object_alloc(owner_class()));
    dismissed.clear();
    ConsoleCapture console;
    jpatcher_post_obtrusive_error(p, p, "broken", owner, 42, nullptr, nullptr, nullptr);
    // Same text, different param. The queue keeps the first entry, so the count stays at 1 and the
    // owner later hears 42, never 43.
    jpatcher_post_obtrusive_error(p, p, "broken", owner, 43, nullptr, nullptr, nullptr);
    EXPECT_EQ(1, jpatcher_obtrusive_error_count(p));
    EXPECT_EQ(0u, console.count("broken"));  // a window shows it
    EXPECT_EQ(1u, count(view, "vis"));
    EXPECT_EQ((std::vector<std::string>{"obtrusiveerror"}), view.kinds("patchernotify"));
    jpatcher_dismiss_obtrusive_error(p);
    EXPECT_EQ((std::vector<t_atom_long>{42}), dismissed);
    EXPECT_EQ(0, jpatcher_obtrusive_error_count(p));
    jpatcher_dismiss_obtrusive_error(p);  // empty: only the views hear it
    EXPECT_EQ(1u, dismissed.size());
    // One notice comes from the post and one from each of the two dismissals, the second of which
    // found the queue empty.
    EXPECT_EQ(3u, view.kinds("patchernotify").size());
    object_free(owner);
}

TEST_F(PatcherNotify, WithoutAWindowTheErrorGoesToTheConsole)
{
    t_object *p = patcher();
    RecordingView hidden(p);
    // A view is attached but not shown, so having a view is not enough to keep the error off the
    // console.
    hidden.setShown(false, true);
    ConsoleCapture console;
    EXPECT_EQ(ZOL_ERR_NONE, jpatcher_error_obtrusive(p, p, "no window", nullptr, nullptr, nullptr));
    EXPECT_EQ(1u, console.count("no window"));
    EXPECT_EQ(0u, count(hidden, "vis"));
}

TEST_F(PatcherNotify, ErrorMatchesComparesTheText)
{
    t_dictionary *error = dictionary_new();
    dictionary_appendstring(error, gensym("message"), "abc");
    EXPECT_EQ(1, jpatcher_obtrusive_error_matches(error, "abc"));
    EXPECT_EQ(0, jpatcher_obtrusive_error_matches(error, "abd"));
    // A null error is a valid argument and matches no text.
    EXPECT_EQ(0, jpatcher_obtrusive_error_matches(nullptr, "abc"));
    object_free(error);
}

// A snapshot list double: records "deleteallsnapshots".
struct Snapshots {
    t_object ob;
};
int deletions = 0;
void *snapshots_deleteall(Snapshots *) noexcept
{
    ++deletions;
    return nullptr;
}
t_class *snapshots_class()
{
    static t_class *c = [] {
        t_class *made = class_new("zpsnapshots", nullptr, nullptr, sizeof(Snapshots), nullptr, 0);
        class_addcodemethod(made, as_method(snapshots_deleteall), "deleteallsnapshots");
        class_register(gensym("nobox"), made);
        return made;
    }();
    return c;
}

TEST_F(PatcherNotify, FreeingAnUntitledPatcherDeletesItsSnapshots)
{
    struct Case {
        const char *name;
        const char *filename;
        int deleted;
    };
    // The name alone does not decide: Untitled3 loses its snapshots, while Untitled4, which has
    // the file Untitled4.zolpat, keeps them.
    const Case cases[] = {
        {"Untitled3", "", 1}, {"thing", "thing.zolpat", 0}, {"Untitled4", "Untitled4.zolpat", 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        t_object *p = patcher_new_empty();
        t_jpatcher *x = jpatcher_record(p);
        x->name = gensym(c.name);
        x->filename = gensym(c.filename);
        auto *list = static_cast<t_object *>(object_alloc(snapshots_class()));
        // The patcher looks its list up by this exact symbol when it is freed, so the spelling
        // must stay as it is.
        object_obex_store(p, gensym("jpatcher_snaphotlist"), list);
        // Reset just before the free, so the count covers this patcher alone.
        deletions = 0;
        object_free(p);
        EXPECT_EQ(c.deleted, deletions);
    }
}

}  // namespace

}  // namespace jpatcher_notify_test
}  // namespace
