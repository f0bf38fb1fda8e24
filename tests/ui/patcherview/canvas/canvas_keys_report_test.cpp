// SPDX-License-Identifier: GPL-3.0-or-later
/* Keys every view hands on: in a locked view to the key delegate and the key objects, the
   values and modifiers they are reported with, the list of held keys (repeats, missed
   releases, releases), nested canvases, the debugger's halt, parameter-mapping mode, and a
   key that comes through the toolkit's own dispatch to the focused content. */
#include "canvas_keys_fixture.h"

#include <string>
#include <vector>

#include "canvas_fixture.h"
#include "params/param_hub_internal.h"
#include "support/mapping_learn.h"
#include "support/patchercomponent_seams.h"

namespace {
namespace canvas_keys_report_test {

using namespace canvas_keys_fixture;
using juce::KeyPress;

// Checks what key presses and releases on a canvas report, by calling keyPressed and
// keyStateChanged and comparing the lines left in a shared log. Presses in a locked view also
// enter the held-key list, which later presses and keyStateChanged read to work out missed and
// real releases, so leftovers in the log or the list would change the next result. A second
// fixture covers Tab stepping and learning in mapping mode. The last one sends keys through a
// desktop peer, to show that dispatch from the focused content does not handle a key twice.
class Locked : public KeysTest {
protected:
    void SetUp() override
    {
        KeysTest::SetUp();
        a = box("a", 100, 100);
        view->locked = 1;
        // The flag was written straight into the view, so the canvas has to be told to take up the
        // new mode.
        canvas->refreshMode();
    }
    t_object *a = nullptr;
};

// The delegate answers 1, so each press counts as used. The selected box and the n command are
// bait: in an unlocked view the arrow, Delete, F1 and n would act on them.
TEST_F(Locked, EveryKeyGoesToTheDelegateAndTheKeyObjects)
{
    setDelegate(1);
    canvas->getSelectedBoxes().addToSelection(canvas->findBoxComponent(a));
    defineCommand("n", "insertobj", {"zptest"});
    // Both lines carry the same values in opposite order: Ctrl+A gives the delegate 97 5 1 and the
    // key objects 1 ? 5 97. The ? is the native key code, filled in when the row runs.
    struct Case {
        PatcherComponent::KeyEvent key;
        const char *delegate, *notify;
    } cases[] = {
        {key(KeyPress::rightKey), "delegate key -12 0 29", "notify key 29 ? 0 -12"},
        {key(KeyPress::deleteKey), "delegate key -6 0 127", "notify key 127 ? 0 -6"},
        {key(KeyPress::F1Key), "delegate key -17 0 16", "notify key 16 ? 0 -17"},
        {key(KeyPress::tabKey, 0, '\t'), "delegate key -5 0 9", "notify key 9 ? 0 -5"},
        {key('N', 0, 'n'), "delegate key 110 0 110", "notify key 110 ? 0 110"},
        {key('A', altKey, 'a'), "delegate key 97 8 97", "notify key 97 ? 8 97"},
        {key('A', ctrlKey, 'a'), "delegate key 97 5 1", "notify key 1 ? 5 97"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.delegate);
        log().clear();
        // The last two rows both press A. With the first still listed, the second would report a
        // missed release before its key, and the comparison with a single line would fail.
        canvas_keys::heldKeys().clear();
        EXPECT_TRUE(canvas->keyPressed(c.key));
        EXPECT_EQ(std::vector<std::string>{c.delegate}, linesOf("delegate"));
        std::string want = c.notify;
        // This relies on a ? in the row's text, which every row here has; without one, replace
        // would throw.
        want.replace(want.find('?'), 1, std::to_string(c.key.nativeKeyCode));
        EXPECT_EQ(std::vector<std::string>{want}, linesOf("notify"));
        EXPECT_TRUE(linesOf("view").empty());  // no help, no insertobj, no move
    }
    // The right arrow and Delete were among the keys, so an unchanged left edge and an unchanged
    // patcher show that neither acted on the selected box.
    EXPECT_DOUBLE_EQ(100, canvas_fixture::rectOf(a)[0]);
    EXPECT_TRUE(jbox_get_patcher(a) == p);
}

// An answer of 0 leaves the key unused and 1 takes it. The find is ended exactly when keyPressed
// returns false.
TEST_F(Locked, AnEscapeNobodyUsedEndsTheFind)
{
    for (long answer : {0L, 1L}) {
        SCOPED_TRACE(answer);
        if (delegate) {
            delegate->answer = answer;
        } else {
            setDelegate(answer);
        }
        log().clear();
        canvas_keys::heldKeys().clear();
        EXPECT_EQ(answer != 0, canvas->keyPressed(key(KeyPress::escapeKey)));
        EXPECT_EQ(answer ? 0u : 1u, linesOf("view finddoneclicked").size());
    }
    // With no delegate at all, the press must take the same path as with one that answers 0.
    view->keydelegate = nullptr;
    log().clear();
    EXPECT_FALSE(canvas->keyPressed(key(KeyPress::escapeKey)));
    EXPECT_EQ(1u, linesOf("view finddoneclicked").size());
    // The Escape of the last round is still listed: its missed release comes first.
    EXPECT_EQ((std::vector<std::string>{"notify keyup 0 " + std::to_string(KeyPress::escapeKey) + " 0 -3",
                                        "notify key 0 " + std::to_string(KeyPress::escapeKey) + " 0 -3"}),
              linesOf("notify"));
}

TEST_F(Locked, AKeyPressedAgainWithoutARepeatReportsTheMissedReleaseFirst)
{
    canvas->keyPressed(key('A', 0, 'a'));
    canvas->keyPressed(key('B', 0, 'b'));
    canvas->keyPressed(key('A', 0, 'a', true));  // the system's repeat: nothing more
    EXPECT_EQ((std::vector<std::string>{"notify key 97 65 0 97", "notify key 98 66 0 98"}),
              linesOf("notify"));
    log().clear();
    // Keys are matched by key code: this press has character 65 where the first had 97, but both
    // have code 65. The late keyup carries the character and modifiers of the new press, 65 and 2,
    // not those of the old one.
    canvas->keyPressed(key('A', shiftKey, 'A'));
    EXPECT_EQ((std::vector<std::string>{"notify keyup 65 65 2 97", "notify key 65 65 2 97"}),
              linesOf("notify"));
    // The repeated A was taken out and appended, so the list went from A, B to B, A: latest press
    // last, and no key twice.
    ASSERT_EQ(2u, canvas_keys::heldKeys().size());
    EXPECT_EQ('B', canvas_keys::heldKeys()[0].keyCode);
    EXPECT_EQ('A', canvas_keys::heldKeys()[1].keyCode);
}

// keyStateChanged is called twice per key, with the keyHeld seam answering yes and then no. Just
// the second call reports the release, and both return false, with a delegate or without.
TEST_F(Locked, ReleasesReachTheApplicationWithOrWithoutADelegate)
{
    // The character follows the modifiers of the press while the last field does not: Q gives 113,
    // with Shift 81 and with Ctrl 17, but always ends in 113.
    struct Case {
        PatcherComponent::KeyEvent key;
        const char *notify;
    } cases[] = {
        {key('Q', 0, 'q'), "notify keyup 113 81 0 113"},
        {key(KeyPress::spaceKey, 0, ' '), "notify keyup 32 ? 0 -2"},
        {key(KeyPress::escapeKey), "notify keyup 0 ? 0 -3"},
        {key(KeyPress::returnKey, 0, '\r'), "notify keyup 13 ? 0 -4"},
        {key(KeyPress::tabKey, 0, '\t'), "notify keyup 9 ? 0 -5"},
        {key(KeyPress::deleteKey), "notify keyup 127 ? 0 -6"},
        {key(KeyPress::backspaceKey, 0, 8), "notify keyup 8 ? 0 -7"},
        {key('Q', shiftKey, 'Q'), "notify keyup 81 81 2 113"},
        {key('Q', ctrlKey, 'q'), "notify keyup 17 81 5 113"},
        {key('Q', altKey, 'q'), "notify keyup 113 81 8 113"},
    };
    for (bool withDelegate : {false, true}) {
        // The round without a delegate has to come first, as nothing here detaches the delegate
        // again.
        if (withDelegate) setDelegate(0);
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.notify) + (withDelegate ? " delegate" : ""));
            canvas->keyPressed(c.key);
            // A key with another code left over from the row before would make this two.
            ASSERT_EQ(1u, canvas_keys::heldKeys().size());
            log().clear();
            // Still held: nothing happens.
            PatcherComponent::seams().keyHeld = [](int) { return true; };
            EXPECT_FALSE(canvas->keyStateChanged(false));
            EXPECT_TRUE(log().empty());
            PatcherComponent::seams().keyHeld = [](int) { return false; };
            EXPECT_FALSE(canvas->keyStateChanged(false));
            std::string want = c.notify;
            // The Q rows write 81 outright and have no ?, and replace at npos would throw.
            if (want.find('?') != std::string::npos)
                want.replace(want.find('?'), 1, std::to_string(c.key.nativeKeyCode));
            EXPECT_EQ(std::vector<std::string>{want}, linesOf("notify"));
            EXPECT_EQ(withDelegate ? 1u : 0u, linesOf("delegate keyup").size());
            EXPECT_TRUE(canvas_keys::heldKeys().empty());
        }
    }
}

// Releases are reported from the newest entry to the oldest, so C comes before A, while B stays in
// the list.
TEST_F(Locked, OnlyTheKeysNoLongerHeldAreReleased)
{
    canvas->keyPressed(key('A', 0, 'a'));
    canvas->keyPressed(key('B', 0, 'b'));
    canvas->keyPressed(key('C', 0, 'c'));
    log().clear();
    // The seam is asked with the key code, here 66 for B, not with the character 98.
    PatcherComponent::seams().keyHeld = [](int code) { return code == 'B'; };
    canvas->keyStateChanged(false);
    EXPECT_EQ((std::vector<std::string>{"notify keyup 99 67 0 99", "notify keyup 97 65 0 97"}),
              linesOf("notify"));
    ASSERT_EQ(1u, canvas_keys::heldKeys().size());
    EXPECT_EQ('B', canvas_keys::heldKeys()[0].keyCode);
}

// The halt keeps the press out of the list as well as the report; a listed key would later give a
// keyup that no key line came before.
TEST_F(Locked, NothingIsReportedWhileTheDebuggerHalts)
{
    PatcherComponent::seams().debuggerHalted = [] { return true; };
    canvas->keyPressed(key('A', 0, 'a'));
    EXPECT_TRUE(linesOf("notify").empty());
    EXPECT_TRUE(canvas_keys::heldKeys().empty());
}

// The inner canvas asks its own delegate but neither notifies nor lists the key, so a press that
// passes through both canvases is not reported twice.
TEST_F(Locked, ACanvasInsideABoxLeavesTheReportToTheOuterOne)
{
    t_object *innerPatcher = patcher();
    auto *innerView = static_cast<KeysView *>(object_alloc(keysview_class()));
    innerView->locked = 1;
    {
        // The canvas is built on innerView->ob, so this block destroys it before the view is freed
        // below.
        auto inner = std::make_unique<PatcherComponent>(innerPatcher, &innerView->ob);
        // Parenting under the outer canvas is what nests the two; a locked canvas on its own does
        // report its keys.
        canvas->getLayerHost()->addAndMakeVisible(*inner);
        auto *d = static_cast<Delegate *>(object_alloc(delegate_class()));
        d->answer = 1;
        innerView->keydelegate = &d->ob;
        EXPECT_TRUE(inner->keyPressed(key('A', 0, 'a')));
        EXPECT_EQ(1u, linesOf("delegate key").size());
        EXPECT_TRUE(linesOf("notify").empty());
        EXPECT_TRUE(canvas_keys::heldKeys().empty());
        // Detached before it is freed, so the view holds no dangling pointer while the inner
        // canvas is destroyed.
        innerView->keydelegate = nullptr;
        object_free(d);
    }
    object_free(innerView);
}

// The boxes are created in an order that matches neither names nor positions, so creation order
// cannot pass for the expected one. The unmappable box at 5,5 would come first if it were not
// filtered out.
class Mapping : public KeysTest {
protected:
    void SetUp() override
    {
        KeysTest::SetUp();
        // Kept before the first replacement, so the one restore in TearDown also undoes a seam
        // replaced again inside a test.
        seamsKept.keep();
        // Every box but "plain" can be mapped.
        PatcherComponent::seams().boxIsMappable = [](t_object *, t_object *box) {
            // Comparing pointers is enough, as gensym gives one symbol per name.
            return jbox_get_object(box) && object_attr_getsym(box, gensym("varname")) != gensym("plain");
        };
        // Top to bottom, then left to right on an equal top: m1 m2 m3 m4.
        m3 = box("m3", 50, 100);
        m1 = box("m1", 300, 10);
        m4 = box("m4", 200, 100);
        m2 = box("m2", 10, 60);
        t_object *plain = box("plain", 5, 5);
        object_attr_setsym(plain, gensym("varname"), gensym("plain"));
        view->ismappingenabled = 1;
        canvas->refreshMode();
    }
    void TearDown() override
    {
        seamsKept.restore();
        KeysTest::TearDown();
    }
    t_object *mappingBox() const
    {
        BoxComponent *b = canvas->getMappingBox();
        return b ? b->getObject() : nullptr;
    }
    PatcherComponentSeams::Scoped seamsKept;
    t_object *m1 = nullptr, *m2 = nullptr, *m3 = nullptr, *m4 = nullptr;
};

// Five Tabs over four boxes show the wrap, the fifth landing on m1. Going back then starts from
// m1, so the first Shift+Tab wraps to m4.
TEST_F(Mapping, TabStepsThroughMappableBoxesByTopThenLeftAndWraps)
{
    std::vector<t_object *> forward;
    for (int i = 0; i < 5; ++i) {
        EXPECT_TRUE(canvas->keyPressed(key(KeyPress::tabKey)));
        forward.push_back(mappingBox());
    }
    EXPECT_EQ((std::vector<t_object *>{m1, m2, m3, m4, m1}), forward);
    EXPECT_EQ(5u, linesOf("view reveal").size());

    std::vector<t_object *> back;
    for (int i = 0; i < 5; ++i) {
        EXPECT_TRUE(canvas->keyPressed(key(KeyPress::tabKey, shiftKey)));
        back.push_back(mappingBox());
    }
    EXPECT_EQ((std::vector<t_object *>{m4, m3, m2, m1, m4}), back);
}

TEST_F(Mapping, ShiftTabWithNoMappingBoxStartsAtTheLast)
{
    EXPECT_TRUE(canvas->keyPressed(key(KeyPress::tabKey, shiftKey)));
    EXPECT_EQ(m4, mappingBox());
}

// With nothing left to step to, the Tab still counts as used and m2 is kept rather than cleared.
TEST_F(Mapping, AMappingBoxThatCannotBeMappedStaysChosen)
{
    canvas->setMappingBox(canvas->findBoxComponent(m2), false);
    PatcherComponent::seams().boxIsMappable = [](t_object *, t_object *) { return false; };
    EXPECT_TRUE(canvas->keyPressed(key(KeyPress::tabKey)));
    EXPECT_EQ(m2, mappingBox());
}

TEST_F(Mapping, CtrlIsUnusedEscapeEndsLearningOtherKeysAreOnlyReported)
{
    EXPECT_FALSE(canvas->keyPressed(key('A', ctrlKey, 'a')));
    EXPECT_TRUE(log().empty());

    ASSERT_EQ(ZOL_ERR_NONE, parameter_map_setlearn(p, gensym("midi"), 1));
    // Read back first, so that the null after Escape proves the key ended a learning that was
    // really on.
    EXPECT_EQ(gensym("midi"), mapping_learntype(p));
    EXPECT_TRUE(canvas->keyPressed(key(KeyPress::escapeKey)));
    EXPECT_EQ(nullptr, mapping_learntype(p));
    EXPECT_TRUE(linesOf("view finddoneclicked").empty());

    // The arrow now has a delegate willing to take it and a selected box to nudge. In mapping mode
    // neither gets it, and the key is reported without entering the held list.
    setDelegate(1);
    select({m1});
    EXPECT_TRUE(canvas->keyPressed(key(KeyPress::rightKey)));
    EXPECT_EQ(std::vector<std::string>{"notify key 29 " + std::to_string(KeyPress::rightKey) + " 0 -12"},
              linesOf("notify"));
    EXPECT_TRUE(linesOf("delegate").empty());
    EXPECT_TRUE(canvas_keys::heldKeys().empty());
    EXPECT_DOUBLE_EQ(300, canvas_fixture::rectOf(m1)[0]);
}

// The toolkit's own dispatch: a key for the focused content reaches the canvas once, and the
// key's release comes back through the content.

class ThroughTheToolkit : public KeysTest {
protected:
    void SetUp() override
    {
        KeysTest::SetUp();
        // Without a display the canvas stays off the desktop and peer stays null, which both tests
        // check before they skip.
        if (juce::Desktop::getInstance().getDisplays().displays.isEmpty()) return;
        canvas->setVisible(true);
        canvas->addToDesktop(0);
        canvas->grabFocus();
        peer = canvas->getPeer();
    }
    void TearDown() override
    {
        canvas->removeFromDesktop();
        KeysTest::TearDown();
    }
    juce::ComponentPeer *peer = nullptr;
};

TEST_F(ThroughTheToolkit, AKeyForTheFocusedContentIsHandledOnce)
{
    if (!peer) GTEST_SKIP() << "needs a display (run under xvfb-run)";
    t_object *a = box("a", 100, 100);
    select({a});
    // The false leaves child components out, so the content itself must hold the focus for the key
    // to start there.
    ASSERT_TRUE(canvas->getContent()->hasKeyboardFocus(false));
    EXPECT_TRUE(peer->handleKeyPress(KeyPress::rightKey, 0));
    // Handled by both the content and the canvas, the key would move the box to 102.
    EXPECT_DOUBLE_EQ(101, canvas_fixture::rectOf(a)[0]);
    EXPECT_EQ(1u, linesOf("notify key ").size());

    // Not used by the canvas: reported once, and left for the window.
    view->locked = 1;
    canvas->refreshMode();
    log().clear();
    EXPECT_FALSE(peer->handleKeyPress('X', 'x'));
    EXPECT_EQ(std::vector<std::string>{"notify key 120 88 0 120"}, linesOf("notify key "));

    log().clear();
    peer->handleKeyUpOrDown(false);
    // The right arrow pressed before locking is still listed beside X, so one call reports both
    // releases.
    EXPECT_EQ(2u, linesOf("notify keyup").size());
    EXPECT_TRUE(canvas_keys::heldKeys().empty());
}

// The peer passes no repeat mark, so the canvas decides from the list and the keyHeld seam: a
// listed key still held is a repeat, and a listed key no longer held has a missed release.
TEST_F(ThroughTheToolkit, APressOfAListedKeyStillHeldIsTheSystemsRepeat)
{
    if (!peer) GTEST_SKIP() << "needs a display (run under xvfb-run)";
    view->locked = 1;
    canvas->refreshMode();
    PatcherComponent::seams().keyHeld = [](int) { return true; };
    peer->handleKeyPress('A', 'a');
    peer->handleKeyPress('A', 'a');
    EXPECT_EQ(std::vector<std::string>{"notify key 97 65 0 97"}, linesOf("notify"));
    // Not held any more: its release went elsewhere, this is a new press.
    PatcherComponent::seams().keyHeld = [](int) { return false; };
    log().clear();
    peer->handleKeyPress('A', 'a');
    EXPECT_EQ((std::vector<std::string>{"notify keyup 97 65 0 97", "notify key 97 65 0 97"}),
              linesOf("notify"));
}

}  // namespace canvas_keys_report_test
}  // namespace
