// SPDX-License-Identifier: GPL-3.0-or-later
/* The save-by-name strip on a real display, driven by its two delegates and by a recording
   stand-in: where it stands beside the command's toolbar item, Return, Escape and a click
   elsewhere, the texts and how long they stay, the fade, "View in Browser", the names the
   delegates propose, the project duplicate's refusals, the one-second guard and the clean-up,
   also when the frame goes first. The frame's view is a stand-in with the toolbar attributes. */
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "kernel/object/classes/method_cast.h"
#include "support/console_capture.h"
#include "support/gui/mouse_events.h"
#include "support/gui/standin_view.h"
#include "support/gui/wait_for.h"
#include "support/patcher_new.h"
#include "support/path_ids.h"
#include "support/temp_folder.h"
#include "support/test_class.h"
#include "tests/ui/windows/front_window.h"
#include "tests/ui/windows/window_owner.h"
#include "browser/widgets/ClearableTextEditor.h"
#include "ui/windows/keys/interfacefile_internal.h"
#include "ui/windows/menus/menu_internal.h"
#include "ui/windows/frames/PatcherFrameComponent.h"
#include "ui/windows/toolbars/PatcherToolbarComponent.h"
#include "ui/windows/dialogs/SaveByNameComponent.h"
#include "ui/windows/dialogs/savebyname_delegates.h"
#include "ui/windows/toolbars/PatcherToolbarItemComponent.h"
#include "zol_atom.h"
#include "zol_attr.h"
#include "zol_jcolor.h"
#include "zol_patcher.h"
#include "zol_path.h"
#include "zol_systime.h"
#include "zol_windows.h"

namespace {
namespace SaveByNameComponent_test {

using standin_view::StandInView;
using standin_view::view_class;

// The object that asked for the strip: counts "commandupdate".
struct Owner {
    t_object ob;
    int *updates;
};

void *owner_commandupdate(Owner *x) noexcept
{
    ++*x->updates;
    return nullptr;
}

t_class *owner_class()
{
    static t_class *c = test_class_new("zp_sbn_owner", sizeof(Owner), [](t_class *k) {
        class_addcodemethod(k, as_method(owner_commandupdate), "commandupdate");
    });
    return c;
}

// A delegate that records what the strip sends it and answers as a test sets.
struct Recording {
    std::vector<std::string> heard;
    int32_t count = 1;
    t_symbol *command = nullptr;
    bool refuse = false;
    bool cleaned = false;
};

struct RecordingDelegate {
    t_object ob;
    Recording *r;
};

void *rec_getcount(RecordingDelegate *x, int32_t *out) noexcept
{
    x->r->heard.push_back("getcount");
    *out = x->r->count;
    return nullptr;
}

void *rec_gettext(RecordingDelegate *x, const char **out) noexcept
{
    x->r->heard.push_back("gettext");
    *out = "proposed name";
    return nullptr;
}

void *rec_getcmd(RecordingDelegate *x, t_symbol **out) noexcept
{
    *out = x->r->command;
    return nullptr;
}

void *rec_returnkey(RecordingDelegate *x, const char *text) noexcept
{
    x->r->heard.push_back(std::string("savebynamereturnkey ") + text);
    return x->r->refuse ? reinterpret_cast<void *>(1) : nullptr;
}

void *rec_focuslost(RecordingDelegate *x, const char *text) noexcept
{
    x->r->heard.push_back(std::string("savebynamefocuslost ") + text);
    return nullptr;
}

void *rec_editclicked(RecordingDelegate *x) noexcept
{
    x->r->heard.push_back("editclicked");
    return nullptr;
}

void *rec_cleanup(RecordingDelegate *x) noexcept
{
    x->r->heard.push_back("cleanup");
    x->r->cleaned = true;
    return nullptr;
}

void *rec_success(RecordingDelegate *) noexcept
{
    return const_cast<char *>("It worked");
}

void *rec_description(RecordingDelegate *) noexcept
{
    return const_cast<char *>("Do it");
}

void *rec_disappeartime(RecordingDelegate *x, t_ptr_int) noexcept
{
    x->r->heard.push_back("disappeartime");
    return nullptr;
}

t_class *recording_class()
{
    static t_class *c = test_class_new("zp_sbn_recording", sizeof(RecordingDelegate), [](t_class *k) {
        class_addcodemethod(k, as_method(rec_getcount), "getcount");
        class_addcodemethod(k, as_method(rec_gettext), "gettext");
        class_addcodemethod(k, as_method(rec_getcmd), "getcmd");
        class_addcodemethod(k, as_method(rec_returnkey), "savebynamereturnkey");
        class_addcodemethod(k, as_method(rec_focuslost), "savebynamefocuslost");
        class_addcodemethod(k, as_method(rec_editclicked), "editclicked");
        class_addcodemethod(k, as_method(rec_cleanup), "cleanup");
        class_addcodemethod(k, as_method(rec_success), "savebynamesuccessstring");
        class_addcodemethod(k, as_method(rec_description), "savebynamedescriptionstring");
        class_addcodemethod(k, as_method(rec_disappeartime), "disappeartime");
    });
    return c;
}

// A project with a name and a default folder that records what it is asked to clone.
struct ProjectCalls {
    std::vector<std::pair<std::string, int16_t>> clones;
    int copiesFreed = 0;
};

struct Project {
    t_object ob;
    t_symbol *name;
    t_atom_long defaultpath;
    ProjectCalls *calls;
};

void project_free(Project *x) noexcept
{
    if (x->calls && x->name == gensym("zp_sbn_copy")) ++x->calls->copiesFreed;
}

t_class *project_class();

void *project_getdefaultpath(Project *x) noexcept
{
    return reinterpret_cast<void *>(static_cast<t_ptr_int>(x->defaultpath));
}

void *project_clone(Project *x, t_symbol *name, t_ptr_int path) noexcept
{
    x->calls->clones.emplace_back(name->s_name, static_cast<int16_t>(path));
    auto *copy = static_cast<Project *>(object_alloc(project_class()));
    copy->name = gensym("zp_sbn_copy");
    copy->calls = x->calls;
    return copy;
}

t_class *project_class()
{
    static t_class *c = [] {
        t_class *made = class_new("zp_sbn_project", nullptr, as_method(project_free),
                                  sizeof(Project), nullptr, 0);
        class_addmethod(made, as_method(project_getdefaultpath), "getdefaultpath", ZOL_ARG_CANT, 0);
        class_addmethod(made, as_method(project_clone), "clone", ZOL_ARG_CANT, 0);
        class_addattr(made, attr_offset_new("name", gensym("symbol"), 0, nullptr, nullptr,
                                            offsetof(Project, name)));
        class_register(gensym("nobox"), made);
        return made;
    }();
    return c;
}

const char *interface_text = R"({"interface": {
    "commands": [
        {"message": "zp_sbn_a", "label": "A", "target": "zp_sbn_nobody"},
        {"message": "zp_sbn_save", "label": "Save", "target": "zp_sbn_nobody"},
        {"message": "zp_sbn_dup", "label": "Duplicate", "target": "zp_sbn_nobody"},
        {"message": "zp_sbn_elsewhere", "label": "Elsewhere", "target": "zp_sbn_nobody"}
    ],
    "toolbars": [{"id": "zp_sbn_bottom", "commands": ["zp_sbn_a", "zp_sbn_save", "zp_sbn_dup"]}],
    "toolbargroups": [{"id": "zp_sbn_group", "toolbar": "zp_sbn_bottom"}]
}})";

// The theme colours the strip paints with; other tests change them, so each test sets them.
void define_colours()
{
    struct Colour {
        const char *name;
        double rgba[4];
    };
    const Colour colours[] = {
        {"toolbar_overlay_background", {20 / 255.0, 40 / 255.0, 200 / 255.0, 1}},
        {"zolwindow_posttext", {1, 1, 1, 1}},
        {"toolbar_searchbar_background", {240 / 255.0, 240 / 255.0, 0, 1}},
        {"toolbar_searchbar_text", {0, 0, 0, 1}},
        {"toolbar_searchbar_hilite", {0, 200 / 255.0, 200 / 255.0, 1}},
        {"favicolor", {1, 128 / 255.0, 0, 1}},
    };
    for (const Colour &c : colours) jcolor_define(gensym(c.name), c.rgba, nullptr, 0, nullptr, nullptr);
}

class SaveByName : public testing::Test {
protected:
    void SetUp() override
    {
        if (const char *why = window_manager_names::start_on_display(toolkit)) GTEST_SKIP() << why;
        jmenu_init();
        savebyname_initclasses();
        savebyname_resetguards();
        // Commands stay defined once read: the interface is read once per process.
        static bool interfaceRead = false;
        if (!interfaceRead) {
            TempFolder interfaces;
            interfaces.addFile("zolinterface.json", interface_text);
            ASSERT_EQ(0, jmenu_interface_fromfile("zolinterface.json", id_of(interfaces.path())));
            interfaceRead = true;
        }
        define_colours();
        view = static_cast<StandInView *>(object_alloc(view_class()));
        view->toolbarid = gensym("zp_sbn_group");
        view->toolbarvisible = 1;
        view->canvas = &canvas;
        canvas.setWantsKeyboardFocus(true);
        canvas.setSize(400, 300);
        owner = static_cast<Owner *>(object_alloc(owner_class()));
        owner->updates = &updates;
        frame = std::make_unique<PatcherFrameComponent>(&view->ob);
        frame->setSize(600, 400);
    }
    void TearDown() override
    {
        juce::Desktop::getInstance().getAnimator().cancelAllAnimations(false);
        if (window) window->clearContentComponent();
        window.reset();
        frame.reset();
        if (owner) object_free(owner);
        for (t_object *x : others) object_free(x);
        if (view) object_free(view);
        savebyname_resetguards();
    }
    // The frame inside a top-level window brought to the front, waited on until it is active.
    void showWindow()
    {
        window = front_window::show("save", *frame, {60, 60});
        ASSERT_TRUE(gui_wait::waitFor([this] { return window->isActiveWindow(); }));
    }
    SaveByNameComponent &strip() { return *frame->getSaveByNameComponent(); }
    juce::TextEditor &field() { return strip().getEditor()->getEditor(); }
    juce::Component *item(const char *command) { return frame->findToolbarItem(gensym(command)); }
    t_object *favorite(int32_t count, t_atom *source = nullptr, bool withFrame = true)
    {
        return static_cast<t_object *>(object_new(
            gensym("nobox"), gensym("favoritesave"), &owner->ob,
            withFrame ? frame.get() : nullptr, gensym("zp_sbn_save"),
            reinterpret_cast<void *>(static_cast<t_ptr_int>(count)), source));
    }
    t_object *duplicate(Project *project, bool withFrame = true)
    {
        return static_cast<t_object *>(object_new(gensym("nobox"), gensym("projectsave"),
                                                  &owner->ob, withFrame ? frame.get() : nullptr,
                                                  gensym("zp_sbn_dup"), project));
    }
    // Kept until the fixture goes, after the frame that may still clean its delegate up.
    Recording &record() { return records.emplace_back(); }
    RecordingDelegate *recording(Recording &r)
    {
        auto *d = static_cast<RecordingDelegate *>(object_alloc(recording_class()));
        d->r = &r;
        others.push_back(&d->ob);
        return d;
    }
    void key(int code)
    {
        juce::ComponentPeer *peer = window->getPeer();
        ASSERT_NE(nullptr, peer);
        peer->handleKeyPress(code, 0);
    }
    void typeText(const char *text)
    {
        field().selectAll();
        field().insertTextAtCaret(text);
    }
    void moveMouse(juce::Component &c, juce::Point<int> at)
    {
        juce::ComponentPeer *peer = window->getPeer();
        ASSERT_NE(nullptr, peer);
        const juce::Point<float> where = window->getLocalPoint(&c, at).toFloat();
        gui_events::send_mouse(*peer, where, {}, 0.0f, juce::Time::currentTimeMillis());
    }
    void click(juce::Component &c, juce::Point<int> at)
    {
        juce::ComponentPeer *peer = window->getPeer();
        ASSERT_NE(nullptr, peer);
        const juce::Point<float> where = window->getLocalPoint(&c, at).toFloat();
        gui_events::send_click(*peer, where, juce::ModifierKeys::leftButtonModifier,
                               juce::Time::currentTimeMillis());
    }
    bool waitDone() { return gui_wait::waitFor([this] { return strip().isDone(); }); }

    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> toolkit;
    TempFolder folder;
    StandInView *view = nullptr;
    juce::Component canvas;
    Owner *owner = nullptr;
    int updates = 0;
    std::deque<Recording> records;
    std::vector<t_object *> others;
    std::unique_ptr<PatcherFrameComponent> frame;
    std::unique_ptr<juce::DocumentWindow> window;
};

// Where it stands.

TEST_F(SaveByName, StandsAtTheItemsRightEdgeKeptInsideTheFrame)
{
    struct Case {
        const char *name;
        int frameWidth;
    };
    const Case cases[] = {{"room", 600}, {"narrow", 330}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        frame->setSize(c.frameWidth, 400);
        Recording &r = record();
        r.command = gensym("zp_sbn_save");
        RecordingDelegate *d = recording(r);
        frame->startSaveByName(&d->ob);
        juce::Component *saveItem = item("zp_sbn_save");
        ASSERT_NE(nullptr, saveItem);
        const juce::Rectangle<int> at =
            frame->getLocalArea(saveItem->getParentComponent(), saveItem->getBounds());
        ASSERT_GT(at.getHeight(), 0);
        const int x = std::min(at.getRight(), c.frameWidth - 310);
        EXPECT_EQ(frame.get(), strip().getParentComponent());
        EXPECT_TRUE(strip().isVisible());
        EXPECT_EQ(juce::Rectangle<int>(x, 400 - at.getHeight(), 310, at.getHeight()),
                  strip().getBounds());
        // The frame's resizes move it along while it edits.
        frame->setSize(c.frameWidth, 300);
        EXPECT_EQ(300 - at.getHeight(), strip().getY());
        strip().dismiss();
        EXPECT_TRUE(r.cleaned);
        frame->setSize(c.frameWidth, 400);
    }
}

TEST_F(SaveByName, WithoutItsToolbarItemItStaysWhereItWas)
{
    Recording &r = record();
    r.command = gensym("zp_sbn_elsewhere");
    strip().setBounds(12, 34, 56, 78);
    frame->startSaveByName(&recording(r)->ob);
    EXPECT_EQ(juce::Rectangle<int>(12, 34, 56, 78), strip().getBounds());
    EXPECT_TRUE(strip().isVisible());
}

TEST_F(SaveByName, EditingLaysOutTheFieldWithTheProposedNameSelected)
{
    showWindow();
    Recording &r = record();
    r.command = gensym("zp_sbn_save");
    frame->startSaveByName(&recording(r)->ob);
    const int w = strip().getWidth(), h = strip().getHeight();
    EXPECT_EQ(juce::Rectangle<int>(w / 3, 6, w - w / 3 - 18, h - 12),
              strip().getEditor()->getBounds());
    EXPECT_TRUE(strip().getEditor()->isVisible());
    EXPECT_FALSE(strip().getBrowserButton()->isVisible());
    EXPECT_EQ(juce::String("proposed name"), field().getText());
    EXPECT_EQ(juce::Range<int>(0, 13), field().getHighlightedRegion());
    EXPECT_TRUE(gui_wait::waitFor([this] { return field().hasKeyboardFocus(false); }));
    EXPECT_EQ(juce::String("Do it"), strip().getMessageText());
    EXPECT_FALSE(strip().getEditor()->isClearButtonEnabled());
    EXPECT_EQ(juce::Colour(240, 240, 0), strip().getEditor()->getBackgroundColour());
    EXPECT_EQ(juce::Colour(0, 200, 200), strip().getEditor()->getHighlightColour());
    EXPECT_EQ(juce::Colour(255, 128, 0),
              strip().getBrowserButton()->findColour(juce::HyperlinkButton::textColourId));
    EXPECT_EQ((std::vector<std::string>{"getcount", "gettext"}), r.heard);
}

// Return, Escape, a click elsewhere.

TEST_F(SaveByName, ReturnSavesOnceAndTheFocusLossAfterDoesNotCancel)
{
    showWindow();
    Recording &r = record();
    r.command = gensym("zp_sbn_save");
    frame->startSaveByName(&recording(r)->ob);
    ASSERT_TRUE(gui_wait::waitFor([this] { return field().hasKeyboardFocus(false); }));
    typeText("mine");
    key(juce::KeyPress::returnKey);
    ASSERT_TRUE(waitDone());
    // Hiding the field takes its focus; that loss arrives later and must change nothing.
    ASSERT_TRUE(gui_wait::waitFor([&] {
        return std::find(r.heard.begin(), r.heard.end(), "savebynamefocuslost mine") != r.heard.end();
    }));
    EXPECT_EQ(1, std::count(r.heard.begin(), r.heard.end(), "savebynamereturnkey mine"));
    EXPECT_EQ(1, std::count(r.heard.begin(), r.heard.end(), "disappeartime"));
    EXPECT_TRUE(strip().isSaved());
    EXPECT_FALSE(strip().isCancelled());
    EXPECT_EQ(juce::String("It worked"), strip().getMessageText());
    EXPECT_EQ(3000, strip().getTimerInterval());
    EXPECT_FALSE(strip().getEditor()->isVisible());
}

TEST_F(SaveByName, EscapeOrAClickElsewhereCancelsForOneSecond)
{
    showWindow();
    for (const char *how : {"escape", "click"}) {
        SCOPED_TRACE(how);
        savebyname_resetguards();
        Recording &r = record();
        r.command = gensym("zp_sbn_save");
        r.count = 2;
        frame->startSaveByName(&recording(r)->ob);
        ASSERT_TRUE(gui_wait::waitFor([this] { return field().hasKeyboardFocus(false); }));
        if (std::string(how) == "escape") {
            key(juce::KeyPress::escapeKey);
        } else {
            click(canvas, {50, 50});
        }
        ASSERT_TRUE(waitDone());
        EXPECT_TRUE(strip().isCancelled());
        EXPECT_FALSE(strip().isSaved());
        EXPECT_EQ(0, std::count(r.heard.begin(), r.heard.end(), "savebynamereturnkey proposed name"));
        EXPECT_EQ(juce::String("Save cancelled"), strip().getMessageText());
        EXPECT_EQ(1000, strip().getTimerInterval());
        EXPECT_FALSE(strip().getBrowserButton()->isVisible());
        strip().timerCallback();
        EXPECT_FALSE(strip().isVisible());
        EXPECT_TRUE(r.cleaned);
        EXPECT_EQ(nullptr, strip().getDelegate());
    }
}

TEST_F(SaveByName, ARefusedNameEndsAsCancelled)
{
    showWindow();
    Recording &r = record();
    r.command = gensym("zp_sbn_save");
    r.refuse = true;
    r.count = 2;
    frame->startSaveByName(&recording(r)->ob);
    ASSERT_TRUE(gui_wait::waitFor([this] { return field().hasKeyboardFocus(false); }));
    key(juce::KeyPress::returnKey);
    ASSERT_TRUE(waitDone());
    EXPECT_TRUE(strip().isCancelled());
    EXPECT_EQ(juce::String("Save cancelled"), strip().getMessageText());
    EXPECT_EQ(1000, strip().getTimerInterval());
    EXPECT_FALSE(strip().getBrowserButton()->isVisible());
}

// After the result.

TEST_F(SaveByName, ViewInBrowserFollowsASaveWithACountOfTwoOrMore)
{
    showWindow();
    for (int32_t count : {1, 2, 5}) {
        SCOPED_TRACE(count);
        Recording &r = record();
        r.command = gensym("zp_sbn_save");
        r.count = count;
        frame->startSaveByName(&recording(r)->ob);
        EXPECT_EQ(count, strip().getCount());
        ASSERT_TRUE(gui_wait::waitFor([this] { return field().hasKeyboardFocus(false); }));
        key(juce::KeyPress::returnKey);
        ASSERT_TRUE(waitDone());
        juce::Button *button = strip().getBrowserButton();
        EXPECT_EQ(count >= 2, button->isVisible());
        if (count >= 2) {
            const int w = strip().getWidth(), h = strip().getHeight();
            EXPECT_EQ(juce::Rectangle<int>(w / 3 + 50, 6, w - w / 3 - 18, h - 12), button->getBounds());
            EXPECT_EQ(juce::String("View in Browser"), button->getButtonText());
            click(*button, button->getLocalBounds().getCentre());
            EXPECT_TRUE(gui_wait::waitFor([&] { return r.cleaned; }));
            EXPECT_EQ(1, std::count(r.heard.begin(), r.heard.end(), "editclicked"));
            EXPECT_EQ(nullptr, strip().getDelegate());
        } else {
            strip().dismiss();
        }
    }
}

TEST_F(SaveByName, TheResultStaysWhileTheMouseRestsOnTheStripThenFades)
{
    showWindow();
    Recording &r = record();
    r.command = gensym("zp_sbn_save");
    frame->startSaveByName(&recording(r)->ob);
    ASSERT_TRUE(gui_wait::waitFor([this] { return field().hasKeyboardFocus(false); }));
    key(juce::KeyPress::returnKey);
    ASSERT_TRUE(waitDone());
    moveMouse(strip(), {5, 5});
    ASSERT_TRUE(strip().isMouseInside());
    strip().timerCallback();
    EXPECT_TRUE(strip().isDismissPending());
    EXPECT_TRUE(strip().isVisible());
    EXPECT_FALSE(r.cleaned);
    // Onto a point inside the strip but over nothing else: still resting.
    moveMouse(strip(), {strip().getWidth() - 3, 3});
    EXPECT_FALSE(r.cleaned);
    moveMouse(canvas, {20, 20});
    EXPECT_FALSE(strip().isMouseInside());
    EXPECT_TRUE(r.cleaned);
    EXPECT_FALSE(strip().isVisible());
    EXPECT_TRUE(juce::Desktop::getInstance().getAnimator().isAnimating());
}

TEST_F(SaveByName, PaintsItsTextOnTheOverlayColour)
{
    showWindow();
    Recording &r = record();
    r.command = gensym("zp_sbn_save");
    frame->startSaveByName(&recording(r)->ob);
    key(juce::KeyPress::returnKey);
    ASSERT_TRUE(waitDone());
    const juce::Image shot = strip().createComponentSnapshot(strip().getLocalBounds());
    // Left of the label: the overlay colour; across the label: some text pixels.
    const juce::Colour background = shot.getPixelAt(4, shot.getHeight() / 2);
    EXPECT_EQ(juce::Colour(20, 40, 200), background.withAlpha(1.0f));
    int text = 0;
    for (int x = 18; x < 18 + 100; ++x)
        for (int y = 0; y < shot.getHeight(); ++y)
            if (shot.getPixelAt(x, y).getBrightness() > 0.9f) ++text;
    EXPECT_GT(text, 20);
    int past = 0;
    for (int x = 18 + 101; x < shot.getWidth() / 3 + 40; ++x)
        for (int y = 0; y < shot.getHeight(); ++y)
            if (shot.getPixelAt(x, y).getBrightness() > 0.9f) ++past;
    EXPECT_EQ(0, past);
}

// The delegates.

TEST_F(SaveByName, FavoriteSaveProposesNumberedSnippetNames)
{
    struct Case {
        int32_t counter;
        const char *want;
    };
    const Case cases[] = {{0, "snippet-000"}, {7, "snippet-007"}, {42, "snippet-042"},
                          {1234, "snippet-1234"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.want);
        favoritesave_setcounter(c.counter);
        t_object *d = favorite(1, nullptr, false);
        ASSERT_NE(nullptr, d);
        const char *text = nullptr;
        object_method(d, gensym("gettext"), &text);
        EXPECT_STREQ(c.want, text);
        EXPECT_EQ(nullptr, object_method(d, gensym("savebynamereturnkey"), "whatever"));
        EXPECT_EQ(c.counter + 1, favoritesave_getcounter());
        object_method(d, gensym("cleanup"));
    }
}

TEST_F(SaveByName, FavoriteSaveNamesTheSnippetAfterTheSourceBoxsClass)
{
    t_object *patcher = patcher_new_empty();
    ASSERT_NE(nullptr, patcher);
    t_object *box = newobject_fromboxtext(patcher, "int 3");
    ASSERT_NE(nullptr, box);
    t_atom holding_box, holding_number;
    atom_setobj(&holding_box, box);
    atom_setlong(&holding_number, 5);
    struct Case {
        t_atom *source;
        const char *want;
    };
    const Case cases[] = {{&holding_box, "snippet-int007"}, {&holding_number, "snippet-007"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.want);
        favoritesave_setcounter(7);
        t_object *d = favorite(1, c.source, false);
        ASSERT_NE(nullptr, d);
        const char *text = nullptr;
        object_method(d, gensym("gettext"), &text);
        EXPECT_STREQ(c.want, text);
        object_method(d, gensym("cleanup"));
    }
    object_free(patcher);
}

TEST_F(SaveByName, FavoriteSaveShowsTheStripAndSavesASnippet)
{
    showWindow();
    favoritesave_setcounter(7);
    jmenu_command_setstate(gensym("zp_sbn_save"), 1);
    t_object *d = favorite(1);
    ASSERT_NE(nullptr, d);
    EXPECT_EQ(d, strip().getDelegate());
    EXPECT_EQ(juce::String("snippet-007"), field().getText());
    EXPECT_EQ(juce::String("Save Snippet"), strip().getMessageText());
    ASSERT_TRUE(gui_wait::waitFor([this] { return field().hasKeyboardFocus(false); }));
    key(juce::KeyPress::returnKey);
    ASSERT_TRUE(waitDone());
    EXPECT_EQ(8, favoritesave_getcounter());
    EXPECT_EQ(juce::String("Snippet Saved!"), strip().getMessageText());
    EXPECT_EQ(0, updates);
    strip().timerCallback();
    EXPECT_EQ(1, updates);
    int32_t state = -1;
    EXPECT_EQ(0, jmenu_command_getstate(gensym("zp_sbn_save"), &state));
    EXPECT_EQ(0, state);
    EXPECT_EQ(nullptr, strip().getDelegate());
}

TEST_F(SaveByName, ProjectSaveProposesTheFirstFreeCopyName)
{
    struct Case {
        std::vector<const char *> existing;
        const char *want;
    };
    const Case cases[] = {
        {{}, "Demo Copy"},
        {{"Demo Copy"}, "Demo Copy 1"},
        {{"Demo Copy", "Demo Copy 1"}, "Demo Copy 2"},
        {{"Demo Copy 1"}, "Demo Copy"},
    };
    int round = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.want);
        const std::string sub = "round" + std::to_string(round++);
        folder.addFolder(sub);
        for (const char *e : c.existing) folder.addFolder(sub + "/" + e);
        ProjectCalls calls;
        auto *project = static_cast<Project *>(object_alloc(project_class()));
        project->name = gensym("Demo");
        project->defaultpath = id_of(folder.path() + "/" + sub);
        project->calls = &calls;
        t_object *d = duplicate(project, false);
        ASSERT_NE(nullptr, d);
        const char *text = nullptr;
        object_method(d, gensym("gettext"), &text);
        EXPECT_STREQ(c.want, text);
        int32_t count = 0;
        object_method(d, gensym("getcount"), &count);
        EXPECT_EQ(1, count);
        object_method(d, gensym("cleanup"));
        object_free(project);
    }
}

TEST_F(SaveByName, ProjectSaveClonesUnderASafeFreshNameOnly)
{
    folder.addFolder("projects");
    folder.addFolder("projects/Demo Copy");
    folder.addFile("projects/a file");
    const int16_t projects = id_of(folder.path() + "/projects");
    struct Case {
        const char *name;
        bool clones;
    };
    const Case cases[] = {
        {"Fresh", true},        {"", false},           {"a/b", false},
        {"..", false},          {".", false},          {"a\\b", false},
        {"../escape", false},   {"Demo Copy", false},  {"a file", false},
        {"Fresh 2", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ProjectCalls calls;
        auto *project = static_cast<Project *>(object_alloc(project_class()));
        project->name = gensym("Demo");
        project->defaultpath = projects;
        project->calls = &calls;
        t_object *d = duplicate(project, false);
        ASSERT_NE(nullptr, d);
        ConsoleCapture console;
        void *answer = object_method(d, gensym("savebynamereturnkey"), c.name);
        EXPECT_EQ(c.clones, answer == nullptr);
        if (c.clones) {
            ASSERT_EQ(1u, calls.clones.size());
            EXPECT_EQ(c.name, calls.clones[0].first);
            EXPECT_EQ(projects, calls.clones[0].second);
            EXPECT_EQ(1, calls.copiesFreed);
            EXPECT_TRUE(console.lines().empty()) << console.joined();
        } else {
            EXPECT_TRUE(calls.clones.empty());
            ASSERT_EQ(1u, console.lines().size());
            EXPECT_EQ(d, console.lines()[0].source);
        }
        object_method(d, gensym("cleanup"));
        object_free(project);
    }
}

TEST_F(SaveByName, ProjectSaveRefusalOnTheStripShowsCancelledNeverTheSuccess)
{
    showWindow();
    folder.addFolder("held");
    folder.addFolder("held/Demo Copy");
    ProjectCalls calls;
    auto *project = static_cast<Project *>(object_alloc(project_class()));
    project->name = gensym("Demo");
    project->defaultpath = id_of(folder.path() + "/held");
    project->calls = &calls;
    others.push_back(&project->ob);
    t_object *d = duplicate(project);
    ASSERT_NE(nullptr, d);
    EXPECT_EQ(juce::String("Demo Copy 1"), field().getText());
    EXPECT_EQ(juce::String("Duplicate Project"), strip().getMessageText());
    ASSERT_TRUE(gui_wait::waitFor([this] { return field().hasKeyboardFocus(false); }));
    ConsoleCapture console;
    typeText("Demo Copy");
    key(juce::KeyPress::returnKey);
    ASSERT_TRUE(waitDone());
    EXPECT_TRUE(calls.clones.empty());
    EXPECT_EQ(1u, console.lines().size());
    EXPECT_TRUE(strip().isCancelled());
    EXPECT_EQ(juce::String("Save cancelled"), strip().getMessageText());
    strip().dismiss();

    savebyname_resetguards();
    ASSERT_NE(nullptr, duplicate(project));
    ASSERT_TRUE(gui_wait::waitFor([this] { return field().hasKeyboardFocus(false); }));
    key(juce::KeyPress::returnKey);
    ASSERT_TRUE(waitDone());
    ASSERT_EQ(1u, calls.clones.size());
    EXPECT_EQ("Demo Copy 1", calls.clones[0].first);
    EXPECT_EQ(juce::String("Project Duplicated!"), strip().getMessageText());
}

TEST_F(SaveByName, ASecondDelegateWithinASecondOfTheLastFinishIsNull)
{
    t_object *first = favorite(1, nullptr, false);
    t_object *spare = favorite(1, nullptr, false);
    ASSERT_NE(nullptr, first);
    ASSERT_NE(nullptr, spare);
    const t_ptr_int now = static_cast<t_ptr_int>(systime_datetime_milliseconds());
    object_method(first, gensym("disappeartime"), reinterpret_cast<void *>(now));
    object_method(first, gensym("cleanup"));
    EXPECT_EQ(nullptr, favorite(1, nullptr, false));
    // The other class keeps its own time.
    Project project{};
    t_object *other = duplicate(&project, false);
    EXPECT_NE(nullptr, other);
    if (other) object_method(other, gensym("cleanup"));
    // Two seconds ago is long enough.
    object_method(spare, gensym("disappeartime"), reinterpret_cast<void *>(now - 2000));
    object_method(spare, gensym("cleanup"));
    t_object *again = favorite(1, nullptr, false);
    EXPECT_NE(nullptr, again);
    if (again) object_method(again, gensym("cleanup"));
}

TEST_F(SaveByName, AFinishedStripGuardsItsClass)
{
    showWindow();
    ASSERT_NE(nullptr, favorite(1));
    ASSERT_TRUE(gui_wait::waitFor([this] { return field().hasKeyboardFocus(false); }));
    key(juce::KeyPress::escapeKey);
    ASSERT_TRUE(waitDone());
    strip().timerCallback();
    EXPECT_EQ(nullptr, favorite(1));
    EXPECT_EQ(nullptr, strip().getDelegate());
}

TEST_F(SaveByName, ANewDelegateCleansUpTheOneStillShowingItsResult)
{
    showWindow();
    jmenu_command_setstate(gensym("zp_sbn_save"), 1);
    ASSERT_NE(nullptr, favorite(1));
    ASSERT_TRUE(gui_wait::waitFor([this] { return field().hasKeyboardFocus(false); }));
    key(juce::KeyPress::returnKey);
    ASSERT_TRUE(waitDone());
    Recording &r = record();
    r.command = gensym("zp_sbn_dup");
    frame->startSaveByName(&recording(r)->ob);
    EXPECT_EQ(1, updates);
    int32_t state = -1;
    EXPECT_EQ(0, jmenu_command_getstate(gensym("zp_sbn_save"), &state));
    EXPECT_EQ(0, state);
    EXPECT_FALSE(strip().isDone());
    EXPECT_EQ(juce::String("Do it"), strip().getMessageText());
}

TEST_F(SaveByName, DestroyingTheFrameFirstCleansUpTheDelegate)
{
    jmenu_command_setstate(gensym("zp_sbn_save"), 1);
    ASSERT_NE(nullptr, favorite(3));
    EXPECT_EQ(0, updates);
    frame.reset();
    EXPECT_EQ(1, updates);
    int32_t state = -1;
    EXPECT_EQ(0, jmenu_command_getstate(gensym("zp_sbn_save"), &state));
    EXPECT_EQ(0, state);
}

}  // namespace SaveByNameComponent_test
}  // namespace
