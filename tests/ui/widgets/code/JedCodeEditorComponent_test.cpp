// SPDX-License-Identifier: GPL-3.0-or-later
/* The shared code editor on a real display: keys typed through the window mark the owner
   dirty and undoing clears it; replacing and normalising text; the owner's syntax colours the
   painted text (or not, with the gutter still themed); Ctrl+Return asks the listeners to
   compile and Escape tells the owner; the status line's painted text and its link to a line;
   the find bar's room; an owner freed before its editor is never written. */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <juce_gui_extra/juce_gui_extra.h>

#include "graphics/colors/themecolour.h"
#include "support/gui/mouse_events.h"
#include "support/gui/wait_for.h"
#include "support/gui/window_manager_names.h"
#include "support/console_capture.h"
#include "support/held_theme_colour.h"
#include "tests/ui/widgets/code/code_owner.h"
#include "ui/widgets/code/JedFrameComponent.h"
#include "ui/windows/keys/commandmanager.h"
#include "zol_dictionary.h"
#include "zol_fontinfo.h"
#include "zol_jfont.h"

namespace {
namespace jedcodeeditor_test {

using code_owner::CodeOwner;

// Counts the document's insertions.
struct InsertionCounter : juce::CodeDocument::Listener {
    // Listens for as long as it lives and holds only a reference, so it must be destroyed before
    // the document is.
    explicit InsertionCounter(juce::CodeDocument &d) : document(d) { document.addListener(this); }
    ~InsertionCounter() override { document.removeListener(this); }
    // Counts calls, not characters, so a line break and a tab inserted separately make two.
    void codeDocumentTextInserted(const juce::String &, int) override { ++count; }
    void codeDocumentTextDeleted(int, int) override {}
    juce::CodeDocument &document;
    int count = 0;
};

// The editor is given this object's address, so a test must remove it from the editor before it
// goes out of scope.
struct CompileCounter : JedCodeEditorComponent::JedListener {
    int compiles = 0;
    void compileRequested() override { ++compiles; }
};

// Each test calls make() to build an owner and a frame editing for it in a window on the desktop,
// then drives the editor by keys, mouse events or direct calls. The results are read from the
// text, from painted pixels and from what the owner recorded in dirtied and heard. Tests with
// several cases call TearDown themselves between them.
class JedEditorTest : public testing::Test {
protected:
    void SetUp() override
    {
        // After a skip the test body does not run, but TearDown still does, with frame and owner
        // both null.
        if (!names) GTEST_SKIP() << "needs a display (run under xvfb-run)";
    }
    void TearDown() override
    {
        if (frame) window.removeChildComponent(frame.get());
        window.removeFromDesktop();
        // The frame goes before the owner it was built on; tests that want the opposite order free
        // the owner themselves and null the pointer.
        frame.reset();
        // The pointer is not cleared here, so a test that calls TearDown itself must set owner to
        // null, or the framework's own call would free it twice.
        if (owner) object_free(owner);
    }
    // A frame for an owner of that syntax, on screen, the editor holding the focus.
    void make(const char *syntax)
    {
        // The owner reports into these two vectors. They belong to the fixture, so they can still
        // be read after the owner has been freed.
        owner = code_owner::make_owner(syntax, &dirtied, &heard);
        ASSERT_NE(nullptr, owner);
        frame = std::make_unique<JedFrameComponent>(&owner->ob);
        // The layout test's numbers rest on this size: 400 wide, and 300 high shared between the
        // editor, the status line and the find bar.
        window.setBounds(100, 100, 400, 300);
        window.addAndMakeVisible(*frame);
        frame->setBounds(window.getLocalBounds());
        // This creates the native peer, which key() sends through and without which the focus
        // below could not be taken.
        window.addToDesktop(0);
        window.setVisible(true);
        editor().grabKeyboardFocus();
        // The window system grants focus later, so messages must run until it arrives. The
        // argument true also accepts focus held by a child of the editor.
        ASSERT_TRUE(gui_wait::waitFor([this] { return editor().hasKeyboardFocus(true); }));
    }
    JedCodeEditorComponent &editor() { return frame->getTextEditor().getEditor(); }
    // Sends the key in at the window's peer, so it takes the toolkit's normal route to the focused
    // component, unlike a direct call to keyPressed.
    void key(const juce::KeyPress &k)
    {
        juce::ComponentPeer *peer = window.getPeer();
        ASSERT_NE(nullptr, peer);
        peer->handleKeyPress(k);
    }
    // Runs the message loop until a callback posted now has been delivered. Posted messages are
    // handled in order, so those queued earlier have been handled by then.
    static void settle()
    {
        bool done = false;
        juce::MessageManager::callAsync([&done] { done = true; });
        ASSERT_TRUE(gui_wait::waitFor([&done] { return done; }));
    }
    // Drawn at scale 1, so a pixel's position in the image is also its position in the component.
    juce::Image snapshot(juce::Component &c)
    {
        return c.createComponentSnapshot(c.getLocalBounds(), true, 1.0f);
    }
    // Pixels of the image within tolerance of colour c.
    static int count(const juce::Image &image, juce::Colour c, int tolerance = 40)
    {
        int n = 0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x) {
                // The distance is the sum of the three channel differences, with alpha left out.
                // Against pure green, a pixel of (10, 235, 5) is 10 + 20 + 5 = 35 away and counts
                // at the default tolerance of 40.
                const juce::Colour p = image.getPixelAt(x, y);
                if (std::abs(p.getRed() - c.getRed()) + std::abs(p.getGreen() - c.getGreen()) +
                        std::abs(p.getBlue() - c.getBlue()) <=
                    tolerance)
                    ++n;
            }
        return n;
    }

    // Declared ahead of toolkit, so it is worked out before JUCE starts. Without DISPLAY the
    // second call is not made and SetUp skips the test.
    bool names = std::getenv("DISPLAY") && window_manager_names::display_names_made();
    // Members are built in this order and destroyed in reverse, so JUCE is running before the
    // window and frame exist and until both are gone.
    juce::ScopedJuceInitialiser_GUI toolkit;
    juce::Component window;
    std::unique_ptr<JedFrameComponent> frame;
    CodeOwner *owner = nullptr;
    // The dirty states the owner was given, newest last: 1 for changed, 0 for clean.
    std::vector<int> dirtied;
    // The messages the owner received, in order, with any argument after a space, as in
    // "selectline 12".
    std::vector<std::string> heard;
};

TEST_F(JedEditorTest, TypingMarksTheOwnerDirtyAndUndoingCleansIt)
{
    make(".qubexpr");
    // Drops whatever was recorded while the editor was being set up, so the checks below see only
    // the keys' effects.
    dirtied.clear();
    key(juce::KeyPress('a', {}, 'a'));
    EXPECT_EQ("a", frame->getTextEditor().getText());
    ASSERT_FALSE(dirtied.empty());
    EXPECT_EQ(1, dirtied.back());
    key(juce::KeyPress('z', juce::ModifierKeys::commandModifier, 0));
    EXPECT_EQ("", frame->getTextEditor().getText());
    // Undoing the only change returns to the saved state, and both the last report and the owner's
    // own flag have to say so.
    EXPECT_EQ(0, dirtied.back());
    EXPECT_EQ(0, owner->dirty);
}

TEST_F(JedEditorTest, ReplacedTextKeepsItsHistoryUnlessMarkedSaved)
{
    make(".js");
    JedTextEditor &text = frame->getTextEditor();
    // With true the text counts as saved: the owner is clean and there is nothing to undo. With
    // false, as below, the replacement is a change that can be undone and marks the owner dirty.
    text.setText("first", true);
    EXPECT_EQ(0, owner->dirty);
    EXPECT_FALSE(text.getDocument().getUndoManager().canUndo());
    text.setText("second", false);
    EXPECT_EQ(1, owner->dirty);
    EXPECT_EQ(0, editor().getCaretPos().getPosition());
    EXPECT_TRUE(editor().undo());
    EXPECT_EQ("first", text.getText());
    // The undo lands on "first", which was marked saved, so the owner is clean again without a new
    // save.
    EXPECT_EQ(0, owner->dirty);

    // Holds both a pair and a lone carriage return. Each becomes one line feed, so six characters
    // turn into five.
    text.setText(juce::String("a\r\nb\rc"), true);
    text.normaliseLineEndings();
    EXPECT_EQ("a\nb\nc", text.getText());
    EXPECT_EQ(0, editor().getCaretPos().getPosition());
}

TEST_F(JedEditorTest, TheSyntaxColoursPaintedTextAndTheGutterFollowsTheTheme)
{
    HeldThemeColour keyword("jed_expr_keyword");
    HeldThemeColour background("jed_background");
    HeldThemeColour gutter("toolbar_background_active");
    HeldThemeColour gutterInactive("toolbar_background_inactive");
    const juce::Colour green(0xff00ff00), ground(0xff000000), gutterColour(0xff2040c0);
    keyword.set(green);
    background.set(ground);
    gutter.set(gutterColour);
    // Active and inactive gutters get the same colour, so the check does not depend on whether the
    // window is active when it is painted.
    gutterInactive.set(gutterColour);
    struct Case {
        const char *syntax;
        bool coloured;
    };
    for (const Case &c : {Case{".qubexpr", true}, Case{".txt", false}, Case{nullptr, false}}) {
        SCOPED_TRACE(c.syntax ? c.syntax : "(none)");
        make(c.syntax);
        frame->getTextEditor().setText("in3 in3 in3 while while", true);
        // Without this wait the snapshot could be painted before the tokens are read, with the
        // text still uncoloured.
        settle();  // the editor reads its lines' tokens on its next update
        const juce::Image shot = snapshot(editor());
        EXPECT_EQ(c.coloured, count(shot, green) > 20);
        // Three pixels in from the lower left corner is in the gutter and far below the only line,
        // so no line number is drawn there.
        const juce::Colour inGutter = shot.getPixelAt(3, shot.getHeight() - 3);
        EXPECT_EQ(gutterColour, inGutter);
        TearDown();
        // The framework calls TearDown again at the end of the test; null keeps it from freeing
        // this case's owner a second time.
        owner = nullptr;
    }
}

TEST_F(JedEditorTest, CtrlReturnAsksToCompileAndEscapeEndsTheFind)
{
    make(".js");
    CompileCounter counter;
    editor().addJedListener(&counter);
    // Ctrl alone, with Shift and with Alt each ask once, which makes three. The keys go straight
    // to keyPressed so that its result, whether the key was handled, can be checked.
    for (const juce::ModifierKeys mods :
         {juce::ModifierKeys(juce::ModifierKeys::ctrlModifier),
          juce::ModifierKeys(juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::shiftModifier),
          juce::ModifierKeys(juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::altModifier)})
        EXPECT_TRUE(editor().keyPressed(juce::KeyPress(juce::KeyPress::returnKey, mods, 0)));
    EXPECT_EQ(3, counter.compiles) << "other modifiers held as well";
    EXPECT_EQ("", frame->getTextEditor().getText()) << "no line break";
    key(juce::KeyPress(juce::KeyPress::returnKey));
    EXPECT_EQ(juce::String("\n"), frame->getTextEditor().getText()) << "a line feed alone";
    key(juce::KeyPress(juce::KeyPress::escapeKey));
    // Comparing the whole list also shows that none of the Return keys before sent the owner
    // anything.
    EXPECT_EQ(std::vector<std::string>{"finddoneclicked"}, heard);
    // The counter is a local, so the editor must let go of it before the test ends; the next
    // Ctrl+Return leaving the count at 3 shows that it did.
    editor().removeJedListener(&counter);
    key(juce::KeyPress(juce::KeyPress::returnKey, juce::ModifierKeys::ctrlModifier, 0));
    EXPECT_EQ(3, counter.compiles);
    // Ctrl+S asks the owner to save, and types nothing.
    heard.clear();
    const juce::String before = frame->getTextEditor().getText();
    key(juce::KeyPress('s', juce::ModifierKeys::commandModifier, 0));
    EXPECT_EQ(std::vector<std::string>{"windsave"}, heard);
    EXPECT_EQ(before, frame->getTextEditor().getText());
}

TEST_F(JedEditorTest, TheStatusLinePaintsTheHoverAndCaretLines)
{
    make(".js");
    frame->getTextEditor().setText("1\n2\n3\n4\n5\n6\n7", true);
    // Positions count lines from 0, so this is the second line.
    editor().moveCaretTo(juce::CodeDocument::Position(frame->getTextEditor().getDocument(), 1, 0),
                         false);
    // Delivers the editor's change message now instead of on a later turn of the message loop, so
    // the status line already knows the caret when it is read.
    editor().sendSynchronousChangeMessage();
    const juce::Rectangle<int> fifth =
        editor().getCharacterBounds(juce::CodeDocument::Position(
            frame->getTextEditor().getDocument(), 4, 0));
    const juce::Point<float> at = fifth.getCentre().toFloat();
    // The event belongs to the editor, and its position is in the editor's coordinates, although
    // it is handed to the status line. It stands for the pointer moving over the text.
    frame->getLineComponent().mouseMove(gui_events::still_event(&editor(), at, {}, 0.0f,
                                                                 juce::Time::getCurrentTime(), 0));
    JedLineComponent &line = frame->getLineComponent();
    // Both lines are kept counting from 0 and shown counting from 1: 4 and 1 here become 5 and 2
    // in the text.
    EXPECT_EQ(4, line.getHoverLine());
    EXPECT_EQ(1, line.getCaretLine());
    EXPECT_EQ("Cursor Line: 5   Insertion Point Line: 2", line.getLeftText());

    // What is painted is that text in the status font, against the status ground.
    const juce::Image painted = snapshot(line);
    juce::Image expected(juce::Image::ARGB, line.getWidth(), line.getHeight(), true);
    {
        juce::Graphics g(expected);
        g.fillAll(jcolor_themecolour("toolbar_background_inactive", juce::Colour()));
        g.setColour(jcolor_themecolour("jed_linenumber_text", juce::Colour()));
        t_symbol *family = nullptr;
        jfont_resolvefamily(fontname_default(), &family, nullptr);
        const juce::Font font(juce::String::fromUTF8(family ? family->s_name : ""), 13.0f,
                              juce::Font::plain);
        g.setFont(font);
        const juce::String text = line.getLeftText();
        // The width is rounded up and given 5 pixels more, so the drawing does not shorten the
        // text with an ellipsis.
        g.drawText(text, 10, 0, int(std::ceil(font.getStringWidthFloat(text))) + 5,
                   line.getHeight(), juce::Justification::centredLeft, true);
    }
    int differing = 0;
    for (int y = 0; y < painted.getHeight(); ++y)
        for (int x = 0; x < painted.getWidth(); ++x)
            if (painted.getPixelAt(x, y) != expected.getPixelAt(x, y)) ++differing;
    // Every pixel has to match, so this also shows that nothing is painted on the status side
    // while the owner has no status.
    EXPECT_EQ(0, differing);
    // Leaving takes away only the hover part; the caret's line stays.
    line.mouseExit(gui_events::still_event(&line, {1, 1}, {}, 0.0f, juce::Time(), 0));
    EXPECT_EQ("Insertion Point Line: 2", line.getLeftText());
}

TEST_F(JedEditorTest, AStatusNamingALineLinksToIt)
{
    make(".js");
    JedLineComponent &line = frame->getLineComponent();
    struct Case {
        const char *status;
        bool link;
        std::vector<std::string> heard;
    };
    // "line x" still counts as a link, but there is no number to select, so a click on it sends
    // the owner nothing.
    const Case cases[] = {
        {"at line 12", true, {"selectline 12"}},
        {"no trouble here", false, {}},
        {"line x", true, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.status);
        heard.clear();
        owner->status = c.status;
        // The owner's status lies at the right end of the line and the cursor text at the left, so
        // 20 pixels from the right edge is over the status.
        const juce::Point<float> right(float(line.getWidth() - 20), 10.0f);
        line.mouseMove(gui_events::still_event(&line, right, {}, 0.0f, juce::Time(), 0));
        EXPECT_EQ(c.link, line.isOverStatusLink());
        // The link is followed on release; no press is sent here at all.
        line.mouseUp(gui_events::still_event(&line, right, {}, 0.0f, juce::Time(), 1));
        EXPECT_EQ(c.heard, heard);
        const juce::Point<float> left(5.0f, 10.0f);
        // The status still names a line, but the left part of the status line is not the link.
        line.mouseMove(gui_events::still_event(&line, left, {}, 0.0f, juce::Time(), 0));
        EXPECT_FALSE(line.isOverStatusLink());
    }
    owner->status = nullptr;
}

TEST_F(JedEditorTest, HidingTheFindBarGivesTheEditorItsRoomBack)
{
    make(".js");
    juce::Component &area = frame->getTextEditor().getAnnotationComponent();
    // The status line takes 20 of the 300 pixels, which leaves 280.
    EXPECT_EQ(juce::Rectangle<int>(0, 0, 400, 280), area.getBounds());
    frame->showFindBar(true);
    // The find bar takes 26 more from the top: 26 + 254 + 20 = 300. Hiding it must give back
    // exactly those 26.
    EXPECT_EQ(juce::Rectangle<int>(0, 26, 400, 254), area.getBounds());
    EXPECT_EQ(juce::Rectangle<int>(0, 0, 400, 26), frame->getFindBar().getBounds());
    EXPECT_FALSE(frame->getFindBar().isSelectAllShown());
    frame->showFindBar(false);
    EXPECT_EQ(juce::Rectangle<int>(0, 0, 400, 280), area.getBounds());
    EXPECT_EQ(juce::Rectangle<int>(0, 280, 400, 20), frame->getLineComponent().getBounds());
}

// An error record as the code box passes it on.
t_dictionary *error_record(t_atom_long line, const char *msg, const char *description)
{
    // The caller owns the result and frees it. The tests do so right after addError, so a mark has
    // to stand without its record.
    t_dictionary *d = dictionary_new();
    dictionary_appendsym(d, gensym("type"), gensym("error"));
    dictionary_appendlong(d, gensym("line"), line);
    dictionary_appendstring(d, gensym("msg"), msg);
    // Without a description the key is left out altogether, not stored as an empty string.
    if (description) dictionary_appendstring(d, gensym("description"), description);
    return d;
}

TEST_F(JedEditorTest, AMarksGutterButtonHidesItsBandAndADescriptionGetsItsOwnButton)
{
    make(".qubexpr");
    frame->getTextEditor().setText("a = 1;\nb = nope(2);\nc = 3;\n", true);
    JedCodeAnnotationComponent &marks = frame->getTextEditor().getAnnotationComponent();
    // Two marks on the same line, one with a description and one without, so that each can be
    // checked for leaving the other alone.
    const char *const descriptions[] = {"nope is not a function", nullptr};
    for (const char *description : descriptions) {
        t_dictionary *record = error_record(2, "unknown name", description);
        marks.addError(record);
        object_free(record);
    }
    ASSERT_EQ(2, marks.getAnnotationCount());
    JedCodeAnnotation &described = marks.getAnnotation(0);
    JedCodeAnnotationButtonComponent &button = described.getButtonComponent();
    // A cast to a reference throws on the wrong type, so the test fails here instead of going on
    // with a null pointer.
    auto &tip = dynamic_cast<JedCodeAnnotationLineButtonComponent &>(
        described.getLineButtonComponent());
    EXPECT_TRUE(button.isOpaque());
    EXPECT_TRUE(tip.isOpaque());
    EXPECT_TRUE(button.isVisible());
    EXPECT_LT(button.getRight(), described.getLineComponent().getX()) << "in the gutter";
    EXPECT_EQ(2 * editor().getLineHeight(), described.getLineComponent().getY())
        << "on the row below line 2";
    EXPECT_TRUE(tip.isVisible());
    EXPECT_EQ("nope is not a function", tip.getTooltip());
    EXPECT_FALSE(marks.getAnnotation(1).getLineButtonComponent().isVisible())
        << "no description, no button";

    const juce::Image shot = snapshot(editor());
    // The marks' buttons are children of the editor, so their bounds can be used in the editor's
    // snapshot without conversion.
    const juce::Point<int> centre = button.getBounds().getCentre();
    EXPECT_EQ(described.getColour().getARGB(), shot.getPixelAt(centre.x, centre.y).getARGB());

    const juce::Point<float> inside = button.getLocalBounds().getCentre().toFloat();
    const juce::Time t0 = juce::Time::getCurrentTime();
    // The first press hides the band and the second brings it back. The description's button
    // follows its band, while the second mark's band stays visible throughout.
    for (bool shown : {false, true}) {
        button.mouseDown(gui_events::mouse_event(&button, inside, {}, 0.0f, t0, inside, t0, 1,
                                                 false));
        EXPECT_EQ(shown, button.showsLine()) << "the press toggles, not the release";
        button.mouseUp(gui_events::mouse_event(&button, inside, {}, 0.0f, t0, inside, t0, 1,
                                               false));
        EXPECT_EQ(shown, button.showsLine());
        EXPECT_EQ(shown, described.getLineComponent().isVisible());
        EXPECT_EQ(shown, tip.isVisible());
        EXPECT_TRUE(marks.getAnnotation(1).getLineComponent().isVisible()) << "its own band";
    }
    const juce::Point<float> outside(-5.0f, -5.0f);
    button.mouseDown(gui_events::mouse_event(&button, outside, {}, 0.0f, t0, outside, t0, 1, false));
    EXPECT_TRUE(button.showsLine()) << "a press off the button changes nothing";
    marks.clearErrors();
    EXPECT_EQ(0, marks.getAnnotationCount());
    // The buttons live among the editor's children and not inside the marks' own area, so this is
    // where one left behind would be found.
    for (juce::Component *child : editor().getChildren())
        EXPECT_EQ(nullptr, dynamic_cast<JedCodeAnnotationButtonComponent *>(child))
            << "the marks' buttons go with them";
}

// Records that the command manager was told its commands changed.
struct CommandsHeard : juce::ApplicationCommandManagerListener {
    int changes = 0;
    void applicationCommandInvoked(const juce::ApplicationCommandTarget::InvocationInfo &) override
    {
    }
    void applicationCommandListChanged() override { ++changes; }
};

TEST_F(JedEditorTest, TheEditorTellsTheApplicationsCommandManagerOfASelection)
{
    make(".txt");
    frame->getTextEditor().setText("select me", true);
    // Hides the fixture's member of the same name; this one listens to the command manager.
    CommandsHeard heard;
    application_commandmanager().addListener(&heard);
    editor().selectAll();
    // The command manager passes the change on asynchronously, so the count can still be 0 when
    // selectAll returns.
    const bool told = gui_wait::waitFor([&heard] { return heard.changes > 0; });
    // The manager is shared by the application and outlives this test, so the local listener is
    // removed before anything can end the test early.
    application_commandmanager().removeListener(&heard);
    EXPECT_TRUE(told);
}

TEST_F(JedEditorTest, ReturnAtALinesEndIndentsByItsTabsAndBraces)
{
    struct Case {
        const char *syntax, *text;
        int caretLine, caretIndex;  // where the return key is pressed
        const char *want;
    };
    // The new line gets the old line's leading tabs plus one for each opening brace before the
    // caret. "\tif (x) {" has one of each and gets two tabs; "\t\tf({a}, {b})" has two of each and
    // gets four, the closing braces taking none away.
    const Case cases[] = {
        {".js", "\tif (x) {", 0, 9, "\tif (x) {\n\t\t"},
        {".js", "\tif (x) {  \nnext", 0, 9, "\tif (x) {\n\t\t  \nnext"},  // white space after
        {".js", "\t\tf({a}, {b})", 0, 13, "\t\tf({a}, {b})\n\t\t\t\t"},
        {".js", "\tif (x) {", 0, 4, "\tif \n(x) {"},  // text after the caret: the break only
        {".js", "\tabc", 0, 3, "\tab\n\tc"},  // before the last line's last character
        {".js", "\tabcd", 0, 3, "\tab\ncd"},   // two before it: the break only
        {".js", "plain", 0, 5, "plain\n"},
        {".txt", "\tif (x) {", 0, 9, "\tif (x) {\n"},  // no tokeniser: as typed
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.syntax) + " " + c.text);
        make(c.syntax);
        frame->getTextEditor().setText(c.text, true);
        editor().moveCaretTo(juce::CodeDocument::Position(editor().getDocument(), c.caretLine,
                                                          c.caretIndex),
                             false);
        {
            // The inner block ends the counter's life before TearDown destroys the document it
            // listens to.
            InsertionCounter insertions(editor().getDocument());
            key(juce::KeyPress(juce::KeyPress::returnKey));
            // What was added, less the break itself. In the first case the text grows from 9
            // characters to 12, so 12 - 9 - 1 = 2 tabs and three insertions.
            const int tabs = juce::String(c.want).length() - juce::String(c.text).length() - 1;
            EXPECT_EQ(1 + tabs, insertions.count) << "the break, then each tab on its own";
        }
        EXPECT_EQ(juce::String(c.want), frame->getTextEditor().getText());
        // What stood after the caret must still stand after it. In the second case that is 7 of
        // the 16 characters, and the result is 19 long, so the caret belongs at 12.
        const int rest = juce::String(c.text).length() - c.caretIndex;
        EXPECT_EQ(juce::String(c.want).length() - rest, editor().getCaretPos().getPosition())
            << "the caret after the inserted tabs";
        TearDown();
        owner = nullptr;
    }
}

TEST_F(JedEditorTest, ACharacterTypedAtALinesEndIsOnlyThatCharacter)
{
    make(".js");
    frame->getTextEditor().setText("\tif (x) {", true);
    // The caret is after the brace, where Return would add tabs; an ordinary character must not
    // set that off.
    editor().moveCaretTo(juce::CodeDocument::Position(editor().getDocument(), 0, 9), false);
    key(juce::KeyPress('y', {}, 'y'));
    EXPECT_EQ(juce::String("\tif (x) {y"), frame->getTextEditor().getText());
}

TEST_F(JedEditorTest, AMessageShowsOnTheRowBelowItsLineWhileThatLineIsOnScreen)
{
    make(".js");
    juce::String text;
    for (int i = 1; i <= 60; ++i) text << "var v" << i << " = " << i << ";\n";
    frame->getTextEditor().setText(text, true);
    JedCodeAnnotationComponent &marks = frame->getTextEditor().getAnnotationComponent();
    // Each of the 60 lines ends in a break, so the document has 61, the last one empty.
    const int lines = frame->getTextEditor().getDocument().getNumLines();
    struct Case {
        // Counted from 1 as in the error record, while firstOnScreen counts from 0 as the editor
        // does.
        int line;
        int firstOnScreen;
        bool shown;
    };
    const Case cases[] = {
        {1, 0, true},    {1, 1, false},          {2, 1, true},        {30, 0, false},
        {lines, lines - 3, true}, {lines + 1, lines - 3, false}, {400, 0, false}, {0, 0, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(::testing::PrintToString(std::vector<int>{c.line, c.firstOnScreen}));
        marks.clearErrors();
        editor().scrollToLine(c.firstOnScreen);
        // The rest rests on this: a scroll held back at the end of the text would put the strip on
        // another row.
        ASSERT_EQ(c.firstOnScreen, editor().getFirstLineOnScreen());
        t_dictionary *record = error_record(c.line, "broken here", nullptr);
        marks.addError(record);
        object_free(record);
        JedCodeAnnotation &mark = marks.getAnnotation(0);
        EXPECT_EQ(c.shown, mark.getLineComponent().isVisible());
        EXPECT_EQ(c.shown, mark.getButtonComponent().isVisible());
        if (!c.shown) continue;
        const int h = editor().getLineHeight();
        const juce::Rectangle<int> strip = mark.getLineComponent().getBounds();
        EXPECT_EQ(h * (c.line - c.firstOnScreen), strip.getY()) << "the row below the line";
        EXPECT_EQ(h, strip.getHeight());
        EXPECT_EQ(editor().getWidth(), strip.getRight()) << "to the editor's right edge";
        // The button is a square as high as a line, 4 pixels in from the left, on the strip's row.
        EXPECT_EQ(juce::Rectangle<int>(4, strip.getY(), h, h), mark.getButtonComponent().getBounds());
    }
    // Painted: line 1's strip colours the second text row, not the first.
    HeldThemeColour error("jed_annotation_error");
    error.set(juce::Colour(0xff00ff00u));
    marks.clearErrors();
    editor().scrollToLine(0);
    t_dictionary *record = error_record(1, "broken here", nullptr);
    marks.addError(record);
    object_free(record);
    settle();
    const juce::Image shot = snapshot(editor());
    const int h = editor().getLineHeight();
    const int textLeft = marks.getAnnotation(0).getLineComponent().getX();
    const juce::Rectangle<int> firstRow(textLeft, 0, editor().getWidth() - textLeft - 20, h);
    // Half the row's width in matching pixels is enough, because one edge a pixel high along the
    // strip would already give more.
    EXPECT_GT(count(shot.getClippedImage(firstRow.translated(0, h)), juce::Colour(0xff00ff00u), 10),
              firstRow.getWidth() / 2)
        << "the strip's edge on the second row";
    EXPECT_EQ(0, count(shot.getClippedImage(firstRow), juce::Colour(0xff00ff00u), 10))
        << "nothing of it on the line itself";
}

TEST_F(JedEditorTest, AScriptShowsItsKeywordsNumbersAndAnErrorMark)
{
    make(".js");
    HeldThemeColour keyword("jed_js_keyword");
    HeldThemeColour number("jed_js_integer");
    HeldThemeColour text("jed_js_identifier");
    keyword.set(juce::Colour(0xffff00ffu));
    number.set(juce::Colour(0xff00ffffu));
    text.set(juce::Colour(0xffdcdcdcu));
    // These colours were set after the editor was made, so it has to be told to read them again.
    editor().applyThemeColours();
    frame->getTextEditor().setText("function f(a) {\n\tvar x = a-1 + 0x1F;\n\treturn nope(x);\n}\n",
                                   true);
    JedCodeAnnotationComponent &marks = frame->getTextEditor().getAnnotationComponent();
    t_dictionary *record = error_record(3, "nope is not defined", nullptr);
    marks.addError(record);
    object_free(record);
    settle();
    const juce::Image shot = snapshot(*frame);
    // When the variable names a file, the picture is also written there as a PNG for viewing; the
    // checks do not depend on it.
    if (const char *file = std::getenv("ZOL_JED_SCRIPT_SHOT")) {
        juce::File out(file);
        // A FileOutputStream adds to the end of an existing file, so an earlier picture has to go
        // first.
        out.deleteFile();
        juce::FileOutputStream stream(out);
        juce::PNGImageFormat().writeImageToStream(shot, stream);
    }
    const int h = editor().getLineHeight();
    const juce::Rectangle<int> firstRow(editor().getX(), editor().getY(), editor().getWidth(), h);
    const juce::Rectangle<int> secondRow = firstRow.translated(0, h);
    auto countIn = [&](juce::Rectangle<int> r, juce::Colour c) {
        return count(shot.getClippedImage(r), c, 30);
    };
    EXPECT_GT(countIn(firstRow, juce::Colour(0xffff00ffu)), 10) << "\"function\" as a keyword";
    EXPECT_GT(countIn(secondRow, juce::Colour(0xff00ffffu)), 10) << "\"-1\" and \"0x1F\" as numbers";
    EXPECT_EQ(0, countIn(firstRow, juce::Colour(0xff00ffffu))) << "no number on the first line";
    JedCodeAnnotation &mark = marks.getAnnotation(0);
    ASSERT_TRUE(mark.getLineComponent().isVisible());
    // The strip's bounds are relative to the editor. Adding the editor's position and then its
    // area's moves them into the frame, which is what was painted here.
    const juce::Rectangle<int> band =
        mark.getLineComponent().getBounds() + editor().getPosition() +
        frame->getTextEditor().getAnnotationComponent().getPosition();
    EXPECT_GT(countIn(band, mark.getColour()), 0) << "the mark's band is drawn";
}

TEST_F(JedEditorTest, FindingWrapsAroundAndAMissChangesNothing)
{
    make(".js");
    JedTextEditor &text = frame->getTextEditor();
    // "ab" at 0, 5 and 10; "AB" differs in case.
    text.setText("ab - ab - ab AB", true);
    struct Step {
        bool forward;
        const char *what;
        bool found;
        int start, end;  // the highlight afterwards
    };
    // The steps run in order, each searching from the highlight the one before left, so they
    // cannot be rearranged. Case matters: "ab" goes from 10 back to 0 without stopping at the "AB"
    // at 13. An empty string counts as a miss, and a miss leaves highlight and caret alone.
    const Step steps[] = {
        {true, "ab", true, 0, 2},   {true, "ab", true, 5, 7},  {true, "ab", true, 10, 12},
        {true, "ab", true, 0, 2},   // past the last hit: from the start
        {false, "ab", true, 10, 12},  // before the first: the last one
        {false, "ab", true, 5, 7},  {false, "ab", true, 0, 2},
        {true, "AB", true, 13, 15}, {true, "zz", false, 13, 15}, {false, "zz", false, 13, 15},
        {true, "", false, 13, 15},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(std::string(s.forward ? "next " : "previous ") + s.what);
        EXPECT_EQ(s.found, s.forward ? text.findNext(s.what) : text.findPrevious(s.what));
        EXPECT_EQ(juce::Range<int>(s.start, s.end), editor().getHighlightedRegion());
        // The caret is at the end of the hit even after searching backwards.
        EXPECT_EQ(s.end, editor().getCaretPos().getPosition());
    }
    EXPECT_EQ(juce::String("ab - ab - ab AB"), text.getText());
}

TEST_F(JedEditorTest, SelectingALineAndHighlightingARange)
{
    make(".js");
    const juce::String text = "first line\nsecond\n" + juce::String::repeatedString("x", 1500) +
                              "\nlast";
    frame->getTextEditor().setText(text, true);
    struct LineCase {
        t_atom_long n;
        int start, end;
    };
    // "first line" and "second" with their breaks take 11 and 7 characters, so the third line
    // starts at 18.
    const int third = 11 + 7;
    const int size = text.length();
    for (const LineCase &c : {LineCase{0, 0, 11}, LineCase{1, 0, 11}, LineCase{-5, 0, 11},
                              LineCase{2, 11, 18}, LineCase{3, third, third + 1000},
                              LineCase{4, size - 4, size}, LineCase{5, size, size},
                              LineCase{1LL << 40, size, size}}) {
        SCOPED_TRACE(c.n);
        frame->getTextEditor().selectLine(c.n);
        EXPECT_EQ(juce::Range<int>(c.start, c.end), editor().getHighlightedRegion());
    }
    struct RangeCase {
        t_atom_long a, b;
        int start, end;
    };
    // Both ends are kept within the text, and an end before its start is raised to it: 20 and 10
    // give an empty range at 20, and -3 and 5 give 0 to 5.
    for (const RangeCase &c : {RangeCase{10, 20, 10, 20}, RangeCase{0, 0, 0, 0},
                               RangeCase{20, 10, 20, 20}, RangeCase{-3, 5, 0, 5},
                               RangeCase{5, 1LL << 40, 5, size}, RangeCase{size + 9, 3, size, size}}) {
        SCOPED_TRACE(std::to_string(c.a) + " " + std::to_string(c.b));
        frame->getTextEditor().highlight(c.a, c.b);
        EXPECT_EQ(juce::Range<int>(c.start, c.end), editor().getHighlightedRegion());
    }
}

TEST_F(JedEditorTest, AReadOnlyEditorTakesNoLineBreak)
{
    make(".js");
    frame->getTextEditor().setText("{", true);
    editor().setReadOnly(true);
    // After the brace Return would normally add a break and a tab, so an unchanged text shows that
    // neither got through.
    editor().moveCaretToEnd(false);
    key(juce::KeyPress(juce::KeyPress::returnKey));
    EXPECT_EQ(juce::String("{"), frame->getTextEditor().getText());
}

TEST_F(JedEditorTest, PasteKeysWithNoOwnerLeftOnlyWarn)
{
    make(".js");
    object_free(owner);
    // Stops TearDown from freeing the owner again; the frame lives on with no owner behind it.
    owner = nullptr;
    // With text on the clipboard, a paste made by the toolkit itself would show up in the
    // document.
    juce::SystemClipboard::copyTextToClipboard("pasted");
    ConsoleCapture console;
    for (const juce::KeyPress &k :
         {juce::KeyPress('v', juce::ModifierKeys::commandModifier, 0),
          juce::KeyPress('V', juce::ModifierKeys::commandModifier, 0),
          juce::KeyPress(juce::KeyPress::insertKey, juce::ModifierKeys::shiftModifier, 0)})
        EXPECT_TRUE(editor().keyPressed(k)) << "the key counts as handled";
    // One warning for each of the three keys, so Ctrl with either case of V and Shift+Insert all
    // go to the owner's "paste".
    EXPECT_EQ(3u, console.count("method paste called on invalid object")) << console.joined();
    EXPECT_EQ(juce::String(), frame->getTextEditor().getText()) << "nothing pasted";
}

// An owner without "paste" gets nothing pasted by the toolkit behind its back.
TEST_F(JedEditorTest, PasteKeysWithAnOwnerThatDoesNotPastePasteNothing)
{
    make(".js");
    juce::SystemClipboard::copyTextToClipboard("pasted");
    ConsoleCapture console;
    for (const juce::KeyPress &k :
         {juce::KeyPress('v', juce::ModifierKeys::commandModifier, 0),
          juce::KeyPress(juce::KeyPress::insertKey, juce::ModifierKeys::shiftModifier, 0)})
        EXPECT_TRUE(editor().keyPressed(k)) << "the key counts as handled";
    EXPECT_EQ(juce::String(), frame->getTextEditor().getText()) << "nothing pasted";
    // The owner is still alive here, so the warning of the test before must not appear.
    EXPECT_EQ(0u, console.count("invalid object")) << console.joined();
}

TEST_F(JedEditorTest, AnOwnerFreedFirstIsNeverWritten)
{
    make(".qubexpr");
    object_free(owner);
    owner = nullptr;
    // Typing, Escape and replacing the text would each normally reach the owner, to mark it dirty
    // or send it a message. With the owner gone, the editor still has to do its own part.
    key(juce::KeyPress('b', {}, 'b'));
    key(juce::KeyPress(juce::KeyPress::escapeKey));
    frame->getTextEditor().setText("after", true);
    EXPECT_EQ("after", frame->getTextEditor().getText());
    EXPECT_TRUE(heard.empty());
}

TEST_F(JedEditorTest, HostileTextIsKeptWhole)
{
    make(".qubexpr");
    const char bad[] = {'o', 'k', char(0xC3), char(0x28), char(0xFF), 'z', 0};
    // The bytes are not valid UTF-8, so the text JUCE makes of them is what the editor's text is
    // compared with, not the bytes themselves.
    juce::String text = juce::String::fromUTF8(bad);
    text << juce::String::repeatedString("x = in3 + 1.5e3f; // c\n", 20000);
    frame->getTextEditor().setText(text, true);
    EXPECT_EQ(text, frame->getTextEditor().getText());
    // The stray characters run straight into the first repeated line, so there are 20000 breaks
    // and one empty line after the last.
    EXPECT_EQ(20001, frame->getTextEditor().getDocument().getNumLines());
    // The picture is not compared with anything; the editor only has to get through painting this
    // text.
    snapshot(editor());
}

}  // namespace jedcodeeditor_test
}  // namespace
