// SPDX-License-Identifier: GPL-3.0-or-later
/* The completion popup as a window of its own over a real patcher view, fed JUCE key events
   through an object box's editor and asking one fixture client: the keys and what they leave
   in the box (text, highlight, popup shown), the argument and attribute sections, the window's
   sizes, what moves or closes it, the "Done" button, the keyboard staying with the editor, one
   undo step per name put in, and a picture of the popup during 'metro 100 @act'. */
#include "textfield_fixture.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "completion_client.h"
#include "browser/widgets/CloseButton.h"
#include "graphics/colors/themecolour.h"
#include "support/gui/mouse_events.h"
#include "support/held_theme_colour.h"
#include "ui/patcherview/textedit/AutoCompletionComponent.h"
#include "ui/widgets/markup/MarkupComponent.h"
#include "ui/widgets/hierarchicallistbox.h"

namespace {
namespace completion_popup_test {

using namespace textfield_fixture;

// Names without a line of their own go by their first character: "a" becomes key code 'A' with the
// text 'a'. A named key missing here would be typed as its first letter, so "Return" would type an
// "R".
juce::KeyPress key_of(const std::string &name)
{
    using K = juce::KeyPress;
    // The key carries its character too, so that the editor has a space to insert when the key is
    // not taken as accepting a name.
    if (name == "Space") return K(K::spaceKey, {}, ' ');
    if (name == "Escape") return K(K::escapeKey);
    if (name == "Tab") return K(K::tabKey);
    if (name == "Backspace") return K(K::backspaceKey);
    if (name == "Down") return K(K::downKey);
    if (name == "Up") return K(K::upKey);
    if (name == "Left") return K(K::leftKey);
    const juce::juce_wchar c = juce::juce_wchar(name[0]);
    return K(int(juce::CharacterFunctions::toUpperCase(c)), {}, c);
}

// Each character as its own key, then the named keys.
std::vector<std::string> keys(const std::string &text, std::vector<std::string> more = {})
{
    // Named keys have to go into "more", as the text is split into characters: keys("metro",
    // {"Down"}) gives five letters and then one Down key.
    std::vector<std::string> out;
    for (char c : text) out.push_back(c == ' ' ? "Space" : std::string(1, c));
    out.insert(out.end(), more.begin(), more.end());
    return out;
}

// A client that answers badly: an unknown token mode, duplicate names without kinds, counts
// without arrays, no text back for a name.
struct Hostile {
    // Has to come first, since the object is allocated and passed around as a t_object and cast to
    // Hostile in the handlers.
    t_object ob;
};

void *hostile_tokenmode(Hostile *, const char *, t_ptr_int, const char **) noexcept
{
    // The fixture client answers with 0, 1 and 2. The token pointer is left unset as well, so the
    // popup cannot count on it.
    return reinterpret_cast<void *>(t_ptr_int(7));
}

// Answers whatever the typed word is. The names are in a block from the allocator, since the popup
// frees it; the array of kinds stays unset.
void *hostile_query(Hostile *, const char *, t_ptr_int kind, t_atom_long *count, t_symbol ***names,
                    t_symbol ***, t_hashtab **) noexcept
{
    *count = 3;
    // The count is already 3 here, so for tags the popup gets a number with no array behind it and
    // must not read one.
    if (kind != 0) return nullptr;  // a count and no names
    *names = reinterpret_cast<t_symbol **>(sysmem_newptr(3 * sizeof(t_symbol *)));
    (*names)[0] = (*names)[1] = gensym("mtof");
    (*names)[2] = gensym("metro");
    return nullptr;
}

// The end offset of 99 is past any text typed in the test and comes with no text at all, so using
// it unchecked would point outside the editor's text.
void *hostile_replacename(Hostile *, const char *, const char *, void *, char **out, t_atom_long *,
                          t_atom_long *end) noexcept
{
    *out = nullptr;
    *end = 99;
    return nullptr;
}

// Serves both the argument and the attribute message, whose handlers differ in the type of the
// array alone. It gives a count of 5 and leaves the array unset.
void *hostile_info(Hostile *, t_symbol *, t_atom_long *count, void **) noexcept
{
    *count = 5;
    return nullptr;
}

t_class *hostile_class()
{
    // The static's initializer runs on the first call alone, so the class is registered once
    // however many objects are made. It has no methods for descriptions or for a name's text and
    // icon, so the popup also has to manage without those.
    static t_class *c = [] {
        t_class *made = class_new("zcompletionhostile", nullptr, nullptr, sizeof(Hostile), nullptr, 0);
        class_addcodemethod(made, as_method(hostile_tokenmode), "tokenmode");
        class_addcodemethod(made, as_method(hostile_query), "autocompletion_query");
        class_addcodemethod(made, as_method(hostile_replacename), "replacenametext");
        class_addcodemethod(made, as_method(hostile_info), "getargumentinfo");
        class_addcodemethod(made, as_method(hostile_info), "getattributeinfo");
        class_register(gensym("nobox"), made);
        return made;
    }();
    return c;
}

// Holds one edit at a time: begin() opens a box and points its popup at the client, press() feeds
// keys to its editor, and the tests then read the editor, the box and the popup.
class CompletionPopup : public TextfieldTest {
protected:
    void SetUp() override
    {
        TextfieldTest::SetUp();
        // The popup's size is remembered for the whole process, so without this a resize in one
        // test would change the sizes another one expects. TearDown does the same for the tests
        // that follow.
        AutoCompletionComponent::forgetProcessState();
        // Typed spaces are spaces unless a test says otherwise.
        spaceTypes = std::make_unique<HeldPreference>("autocompletionspace", 0);
        client = static_cast<t_object *>(object_alloc(completion_client::client_class()));
        ASSERT_NE(nullptr, client);
    }
    void TearDown() override
    {
        // The edit ends before the client is freed, because the popup was given a plain pointer to
        // it. edited is still null if a test stopped before its first box.
        if (edited && field(edited)) field(edited)->dismissEditor();
        if (client) object_free(client);
        spaceTypes.reset();
        AutoCompletionComponent::forgetProcessState();
        TextfieldTest::TearDown();
    }
    // A new object box in edit whose popup asks the fixture client.
    AutoCompletionComponent *begin(double y = 20)
    {
        // Ends the edit of an earlier call, so a popup pointer from that call must not be used
        // after this one.
        if (edited && field(edited)) field(edited)->dismissEditor();
        edited = boxOf("newobj", "", 20, y);
        // Null tells the caller that there is no box or no edit; the tests assert on it before
        // they press keys.
        if (!edited || !comp(edited)->beginEditingText(nullptr)) return nullptr;
        // The popup is made now and not by the first key, so that the client is in place before
        // anything is asked.
        field(edited)->createCompletionPopup();
        AutoCompletionComponent *popup = field(edited)->getCompletionPopup();
        if (popup) popup->setClient(client);
        return popup;
    }
    void press(const std::vector<std::string> &names)
    {
        for (const std::string &name : names) {
            // Looked up again for each key, since a key may end the edit and take the editor with
            // it.
            TextfieldTextEditor *e = editorOf(edited);
            // A failed assertion leaves this helper but not the test that called it, so callers
            // that go on to use the editor check it again.
            ASSERT_NE(nullptr, e) << "the edit ended before " << name;
            e->keyPressed(key_of(name));
        }
    }
    TextfieldTextEditor *editor() const { return editorOf(edited); }
    t_object *client = nullptr;
    t_object *edited = nullptr;
    std::unique_ptr<HeldPreference> spaceTypes;
};

TEST_F(CompletionPopup, KeysLeaveTheTextTheHighlightAndThePopupAsAPersonExpects)
{
    struct Case {
        const char *name;
        std::vector<std::string> keys;
        t_atom_long spaceAccepts;
        const char *text;
        // Offsets into the text, the end not included. Equal ends mean no highlight and give the
        // place of the caret.
        juce::Range<int> highlight;
        bool shown;
    };
    // "metro" fills in the 9 letters of "metronome" and highlights the untyped {5, 9}. In "metro
    // @act 1" two Lefts put the caret at 10, right after "@act", so Down replaces that word,
    // leaves " 1" alone and ends at 13. Accepting "metronome" with Space closes the list because
    // the client has arguments and attributes for "metro" alone, while a typed "metro " keeps it
    // open.
    const Case cases[] = {
        {"one letter fills in the first name", keys("m"), 0, "metronome", {1, 9}, true},
        {"the untyped tail stays highlighted", keys("metro"), 0, "metronome", {5, 9}, true},
        {"Tab takes the fill-in", keys("metro", {"Tab"}), 0, "metronome", {9, 9}, true},
        {"Backspace drops the fill-in and fills in nothing", keys("metro", {"Backspace"}), 0, "metro",
         {5, 5}, true},
        {"Down puts in the next name from the highlight's start", keys("metro", {"Down"}), 0,
         "metroscope", {5, 10}, true},
        {"Down then Tab", keys("metro", {"Down", "Tab"}), 0, "metroscope", {10, 10}, true},
        {"Up on the first row does nothing", keys("metro", {"Up"}), 0, "metronome", {5, 9}, true},
        {"Escape closes and keeps what was typed", keys("metro", {"Escape"}), 0, "metro", {5, 5},
         false},
        {"typing over the fill-in", keys("meter"), 0, "meter", {5, 5}, true},
        {"attributes starting with the typed word", keys("metro 100 @act"), 0, "metro 100 @act",
         {14, 14}, true},
        {"Down on an attribute puts it in", keys("metro 100 @act", {"Down"}), 0,
         "metro 100 @active", {17, 17}, true},
        {"the text after the attribute stays", keys("metro @act 1", {"Left", "Left", "Down"}), 0,
         "metro @active 1", {13, 13}, true},
        {"Space with the preference on accepts", keys("metro "), 1, "metronome ", {10, 10}, false},
        {"Space with the preference off types over", keys("metro "), 0, "metro ", {6, 6}, true},
        {"a class with nothing to say closes after the first word", keys("line 1"), 0, "line 1",
         {6, 6}, false},
        {"nothing matches", keys("xyz"), 0, "xyz", {3, 3}, false},
    };
    double y = 20;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Lives for one pass of the loop, so a case that turns the preference on does not affect
        // the next one.
        HeldPreference space("autocompletionspace", c.spaceAccepts);
        ASSERT_NE(nullptr, begin(y));
        // Boxes go down in steps of 25 to y = 320 and then start again at 20.
        y = y > 300 ? 20 : y + 25;
        press(c.keys);
        ASSERT_NE(nullptr, editor());
        EXPECT_EQ(c.text, editor()->getText().toStdString());
        EXPECT_EQ(c.highlight, editor()->getHighlightedRegion());
        EXPECT_EQ(c.shown, field(edited)->getCompletionPopup()->isShowing());
        // The box heard every change as typing.
        EXPECT_EQ(c.text, textOf(edited));
    }
}

TEST_F(CompletionPopup, ArgumentsCloseAndTheMatchingAttributesOpenWithTheirTypes)
{
    AutoCompletionComponent *popup = begin();
    ASSERT_NE(nullptr, popup);
    press(keys("metro 100 @act"));
    ASSERT_TRUE(popup->isShowing());
    // The client answers 2 because a word after the first begins with "@".
    EXPECT_EQ(2, popup->getTokenMode());
    HierarchicalListBox *list = popup->getListBox();
    ASSERT_NE(nullptr, list);
    void *arguments = popup->getSection(0), *attributes = popup->getSection(1);
    EXPECT_FALSE(popup->isSectionOpen(arguments));
    EXPECT_TRUE(popup->isSectionOpen(attributes));
    // The counts are those of the whole class: 4 attributes, although just two of them start with
    // "act" and are listed.
    EXPECT_EQ("metro Arguments (1)", popup->getSectionHeaderText(arguments));
    EXPECT_EQ("metro Attributes (4)", popup->getSectionHeaderText(attributes));
    // Headers have no row text. The closed arguments add just their header, so rows 0 and 1 are
    // headers and the two matching attributes are rows 2 and 3.
    const std::vector<std::string> rows = {"", "", "@active", "@actions"};
    ASSERT_EQ(int(rows.size()), popup->rowCount());
    for (int i = 0; i < popup->rowCount(); ++i) {
        EXPECT_EQ(rows[size_t(i)], popup->getRowText(i).toStdString()) << i;
    }
    EXPECT_TRUE(list->rowToItem(0).header);
    struct Row {
        int index;
        const char *text, *secondary;
    };
    // The index counts within the section, so list row 2 is index 0 here. An attribute of one
    // value shows its bare type, one of 3 values the number and the plural.
    const Row wanted[] = {{0, "@active", "(long) - Active"}, {1, "@actions", "(3 floats)"}};
    for (const Row &r : wanted) {
        SCOPED_TRACE(r.text);
        juce::Image icon;
        juce::String text, secondary;
        popup->getRowContent(attributes, r.index, icon, nullptr, text, secondary);
        EXPECT_EQ(r.text, text);
        EXPECT_EQ(r.secondary, secondary);
    }
    // The description area shows in these modes; choosing an attribute shows its text.
    ASSERT_TRUE(popup->getContent()->isDescriptionShown());
    press({"Down"});
    // This is the text from the attribute's own entry. The client's getdescription would have
    // answered "About active".
    EXPECT_EQ("Switches the bangs on", popup->getContent()->getDescription()->getPlainText());

    // Back to the arguments: they open, the attributes close; an argument row says its type.
    press(std::vector<std::string>(7, "Backspace"));  // "@active"
    // Down left the caret at 17 with nothing highlighted, so each of the 7 Backspaces took one
    // character and 10 are left.
    ASSERT_EQ("metro 100 ", editor()->getText());
    EXPECT_EQ(1, popup->getTokenMode());
    EXPECT_TRUE(popup->isSectionOpen(arguments));
    EXPECT_FALSE(popup->isSectionOpen(attributes));
    juce::Image icon;
    juce::String text, secondary;
    popup->getRowContent(arguments, 0, icon, nullptr, text, secondary);
    EXPECT_EQ("interval", text);
    EXPECT_EQ("(float)", secondary);
}

TEST_F(CompletionPopup, NamesComeInOneFlatListWithTheClientsTextAfterThem)
{
    AutoCompletionComponent *popup = begin();
    ASSERT_NE(nullptr, popup);
    press(keys("met"));
    ASSERT_TRUE(popup->isShowing());
    EXPECT_FALSE(popup->getContent()->isDescriptionShown());
    // Three names, then the one found through its tags; no headers.
    const std::vector<std::string> rows = {"metronome", "metroscope", "meter"};
    // "met" begins three of the names and is in none of the tags, so the tag search adds no row.
    ASSERT_EQ(3, popup->rowCount());
    for (int i = 0; i < 3; ++i) EXPECT_EQ(rows[size_t(i)], popup->getRowText(i).toStdString());
    EXPECT_FALSE(popup->getListBox()->rowToItem(0).header);
    juce::Image icon;
    juce::String text, secondary;
    popup->getRowContent(popup->getSection(0), 0, icon, nullptr, text, secondary);
    // The client has a text and an icon for "metronome" alone; the popup puts the dash before the
    // text.
    EXPECT_EQ("- a clock", secondary);
    ASSERT_TRUE(icon.isValid());
    EXPECT_EQ(completion_client::icon_colour(), icon.getPixelAt(5, 5));
    // The row shows the icon at its left.
    HierarchicalListBox *list = popup->getListBox();
    const juce::Image rowsShot = list->createComponentSnapshot(list->getLocalBounds(), false);
    // Rows are 20 high, so y = 10 is the middle of "metronome" and y = 30 the middle of
    // "metroscope", which has no icon.
    EXPECT_EQ(completion_client::icon_colour(), rowsShot.getPixelAt(22, 10));
    EXPECT_NE(completion_client::icon_colour(), rowsShot.getPixelAt(22, 30)) << "none for metroscope";
    // Escape drops the fill-in and leaves "met", so three Backspaces empty the box.
    press({"Escape", "Backspace", "Backspace", "Backspace"});
    ASSERT_EQ("", editor()->getText());
    press(keys("tem"));
    // No name begins with "tem", but it is part of "tempo", a tag of "metronome".
    EXPECT_EQ(1, popup->getListBox()->getRows().size()) << "only the tagged name";
    EXPECT_EQ("metronome", popup->getRowText(0));
}

TEST_F(CompletionPopup, TheFirstPopupIsSizedFromItsRowsAndAUserResizeIsKept)
{
    AutoCompletionComponent *popup = begin();
    ASSERT_NE(nullptr, popup);
    press(keys("me"));  // metronome, metroscope, meter
    ASSERT_TRUE(popup->isShowing());
    ASSERT_EQ(3, popup->rowCount());
    EXPECT_EQ(juce::Rectangle<int>(0, 0, 350, 140), popup->getContent()->getBounds());
    EXPECT_EQ(350, popup->getWidth());
    // The window is 20 higher than its content, which leaves a strip at the bottom for the "Done"
    // button.
    EXPECT_EQ(160, popup->getHeight());
    // A later popup with other rows keeps the size.
    press({"Escape", "Backspace", "Backspace", "m"});
    // "m" lists five names where "me" listed three, so a size worked out again from the rows could
    // differ.
    ASSERT_TRUE(popup->isShowing());
    EXPECT_EQ(juce::Rectangle<int>(0, 0, 350, 140), popup->getContent()->getBounds());
    // The user drags the window larger.
    popup->setSize(400, 320);
    // What is remembered is the content's size, without the strip of 20: 320 gives 300.
    EXPECT_EQ(juce::Point<int>(400, 300), AutoCompletionComponent::getRememberedPopupSize());
    // One text brings up the list of names and the other the arguments with the description area,
    // so the kept size has to hold for both layouts.
    for (const char *typed : {"me", "metro 1"}) {
        SCOPED_TRACE(typed);
        AutoCompletionComponent *later = begin(100);
        ASSERT_NE(nullptr, later);
        press(keys(typed));
        ASSERT_TRUE(later->isShowing());
        EXPECT_EQ(400, later->getContent()->getWidth());
        EXPECT_EQ(300, later->getContent()->getHeight());
        EXPECT_EQ(320, later->getHeight());
    }
}

TEST_F(CompletionPopup, ItHangsUnderTheEditorMovingTheWindowClosesItResizingOnlyMovesIt)
{
    AutoCompletionComponent *popup = begin(40);
    ASSERT_NE(nullptr, popup);
    press(keys("me"));
    ASSERT_TRUE(popup->isShowing());
    TextfieldTextEditor *e = editor();
    // Under the editor, by the gap the box's text field asks for.
    const int gap = popup->getScreenY() - (e->getScreenY() + e->getHeight());
    EXPECT_GE(gap, 0);
    EXPECT_LT(gap, 10);
    EXPECT_EQ(e->getScreenX(), popup->getScreenX());
    // The editor grows: the popup follows its bottom and stays.
    TextfieldComponent *f = field(edited);
    f->setSize(f->getWidth(), f->getHeight() + 30);
    // The editor fills its text field, so resizing the field resized the editor; the next checks
    // depend on that.
    ASSERT_EQ(f->getHeight(), e->getHeight());
    EXPECT_TRUE(popup->isShowing());
    EXPECT_EQ(e->getScreenPosition().translated(0, e->getHeight() + gap), popup->getScreenPosition());
    // The patcher window moves: the popup closes.
    top->setTopLeftPosition(top->getX() + 15, top->getY() + 10);
    EXPECT_FALSE(popup->isShowing());
    // Closing takes the window off the desktop but keeps the popup object, which the next key
    // shows again.
    EXPECT_FALSE(popup->isOnDesktop());
    // It opens again on the next key.
    press({"t"});
    EXPECT_TRUE(popup->isShowing());
}

TEST_F(CompletionPopup, ThePopupNeverTakesTheKeyboardAndDoneDismissesIt)
{
    AutoCompletionComponent *popup = begin();
    ASSERT_NE(nullptr, popup);
    press(keys("me"));
    ASSERT_TRUE(popup->isShowing());
    TextfieldTextEditor *e = editor();
    EXPECT_TRUE(e->hasKeyboardFocus(false));
    juce::ComponentPeer *peer = popup->getPeer();
    ASSERT_NE(nullptr, peer);
    // The window asks the system for no key input, so showing or clicking it leaves the editor's
    // focus alone.
    EXPECT_NE(0, peer->getStyleFlags() & juce::ComponentPeer::windowIgnoresKeyPresses);
    EXPECT_NE(0, peer->getStyleFlags() & juce::ComponentPeer::windowIsTemporary);
    EXPECT_TRUE(popup->isAlwaysOnTop());
    CloseButton *done = popup->getDoneButton();
    ASSERT_NE(nullptr, done);
    // The button of 12 by 12 sits in the bottom strip, with 3 pixels left below it.
    EXPECT_EQ(juce::Rectangle<int>(7, popup->getHeight() - 15, 12, 12), done->getBounds());
    // Event times are counted up by hand. Being static, the counter goes on from its last value if
    // the test is repeated in one process.
    static juce::int64 time = 5000000;
    // A click on a name goes into the box and leaves the keyboard with the editor.
    const juce::Point<int> onRow = popup->getListBox()->localPointToGlobal(juce::Point<int>(60, 30));
    // The point's y = 30 in the list falls in the second row, which spans 20 to 39 and holds
    // "metroscope".
    time += 100;
    // The click goes in through the popup's own peer, in that window's coordinates, so it takes
    // the same way to the list as a real one.
    gui_events::send_click(*peer, peer->globalToLocal(onRow.toFloat()),
                           juce::ModifierKeys::leftButtonModifier, time);
    EXPECT_EQ(e, editor()) << "the edit goes on";
    EXPECT_TRUE(e->hasKeyboardFocus(false));
    EXPECT_EQ("metroscope", e->getText());
    // "Done" closes the popup; the edit goes on.
    const juce::Point<int> onDone = done->localPointToGlobal(juce::Point<int>(6, 6));
    time += 100;
    gui_events::send_click(*peer, peer->globalToLocal(onDone.toFloat()),
                           juce::ModifierKeys::leftButtonModifier, time);
    EXPECT_FALSE(popup->isShowing());
    EXPECT_EQ(e, editor());
    EXPECT_TRUE(e->hasKeyboardFocus(false));
}

// Rows take the theme's colours: the selected one, then odd and even rows by their place.
TEST_F(CompletionPopup, RowsTakeTheThemesColours)
{
    AutoCompletionComponent *popup = begin();
    ASSERT_NE(nullptr, popup);
    press(keys("me"));
    ASSERT_TRUE(popup->isShowing());
    // The first name is selected because it was filled in, which is why row 0 is the one expected
    // in the selection colour.
    ASSERT_EQ(0, popup->getSelectedRow());
    HierarchicalListBox *list = popup->getListBox();
    // Takes a new snapshot on each call, so a colour changed between two calls shows in the
    // second.
    auto ground = [list](int row) {
        // Right of the row's text: its ground alone.
        const juce::Image shot = list->createComponentSnapshot(list->getLocalBounds(), false);
        return shot.getPixelAt(list->getWidth() - 30, row * 20 + 10);
    };
    struct Case {
        const char *colour;
        int row;
    };
    const Case cases[] = {{"inspector_selectedrow", 0}, {"inspector_background", 1}, {"refbar_stripe2", 2}};
    const juce::Colour mark(0xff20a040u);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.colour);
        EXPECT_EQ(jcolor_themecolour(c.colour, juce::Colour()), ground(c.row));
        // Held only after the theme's own colour was checked. The marked colour then proves that
        // the row reads this very name, which two equal colours in the theme could hide.
        HeldThemeColour held(c.colour);
        held.set(mark);
        EXPECT_EQ(mark, ground(c.row));
    }
}

TEST_F(CompletionPopup, ANamePutInIsOneUndoStep)
{
    AutoCompletionComponent *popup = begin();
    ASSERT_NE(nullptr, popup);
    press(keys("metro"));
    ASSERT_EQ("metronome", editor()->getText());
    press({"Down"});
    ASSERT_EQ("metroscope", editor()->getText());
    // The fill-in and the name put in by Down are two steps: the first undo takes back Down, the
    // second the fill-in, and the typed letters stay.
    editor()->undo();
    EXPECT_EQ("metronome", editor()->getText());
    editor()->undo();
    EXPECT_EQ("metro", editor()->getText());
}

TEST_F(CompletionPopup, ABadlyAnsweringClientLosesNothingTyped)
{
    AutoCompletionComponent *popup = begin();
    ASSERT_NE(nullptr, popup);
    t_object *hostile = static_cast<t_object *>(object_alloc(hostile_class()));
    popup->setClient(hostile);
    press(keys("m"));
    EXPECT_TRUE(popup->isShowing());
    EXPECT_EQ("m", editor()->getText()) << "no text back: nothing filled in";
    EXPECT_EQ(3, popup->rowCount()) << "duplicates are the client's to give";
    EXPECT_EQ(0, popup->getDescriptionCandidates().count) << "a count without names is none";
    // The rows can be chosen, but the client returns no text to put in, so neither key may change
    // the editor.
    press({"Down", "Tab"});
    EXPECT_EQ("m", editor()->getText());
    press(keys("etro 1"));
    EXPECT_EQ(0, popup->getTokenMode()) << "an unknown mode is 0";
    EXPECT_EQ("metro 1", editor()->getText());
    // The edit has to end before the client is freed, as its popup still points to it. TearDown
    // frees just the fixture's own client.
    field(edited)->dismissEditor();
    object_free(hostile);
}

// A message box's names come without the Descriptions and Tags section.
TEST_F(CompletionPopup, AMessageClientHasOneNameSection)
{
    t_object *message = boxOf("message", "", 200, 200);
    ASSERT_NE(nullptr, message);
    ASSERT_EQ(gensym("message"), object_classname(message));
    AutoCompletionComponent *popup = begin();
    ASSERT_NE(nullptr, popup);
    // No key was typed yet, so these are the two sections of the name list: names, and
    // descriptions with tags.
    EXPECT_EQ(2, popup->getNumSections());
    popup->setClient(message);
    EXPECT_EQ(1, popup->getNumSections());
    // Sections are symbols, and gensym gives one symbol per name, so comparing the pointers is
    // enough.
    EXPECT_EQ(gensym("text_completion"), popup->getSection(0));
    popup->setClient(client);
    // The caret at 6 is past the space at 5, so the client answers mode 1 and the name sections
    // give way to those of the class "metro".
    press(keys("metro "));
    EXPECT_EQ(2, popup->getNumSections()) << "arguments and attributes";
    EXPECT_EQ(gensym("arguments"), popup->getSection(0));
    EXPECT_EQ(gensym("attributes"), popup->getSection(1));
}

TEST_F(CompletionPopup, AClientAnsweringNothingShowsNothing)
{
    AutoCompletionComponent *popup = begin();
    ASSERT_NE(nullptr, popup);
    t_object *silent = static_cast<t_object *>(object_alloc(completion_client::client_class()));
    // With no client there is nobody to ask, so the keys for a name, an argument and an attribute
    // have to reach the editor as plain typing.
    popup->setClient(nullptr);
    press(keys("metro 1 @a"));
    EXPECT_FALSE(popup->isShowing());
    EXPECT_EQ("metro 1 @a", editor()->getText());
    object_free(silent);
}

// The picture a person looks at: the patcher window with the box in edit and the popup under it
// while 'metro 100 @act' is typed. Kept only where ZOL_SCREENSHOT_DIR asks for it.
TEST_F(CompletionPopup, ScreenshotDuringMetroWithAnAttribute)
{
    AutoCompletionComponent *popup = begin(30);
    ASSERT_NE(nullptr, popup);
    press(keys("metro 100 @act"));
    ASSERT_TRUE(popup->isShowing());
    // The popup is a separate window and may reach past the patcher's edge, so the picture covers
    // both.
    const juce::Rectangle<int> area = top->getScreenBounds().getUnion(popup->getScreenBounds());
    juce::Image shot(juce::Image::ARGB, area.getWidth(), area.getHeight(), true);
    {
        juce::Graphics g(shot);
        g.fillAll(juce::Colours::white);
        // The patcher is drawn first, so that the popup lies on top where the two overlap.
        for (juce::Component *c : {top, static_cast<juce::Component *>(popup)}) {
            const juce::Point<int> at = c->getScreenPosition() - area.getPosition();
            g.drawImageAt(c->createComponentSnapshot(c->getLocalBounds(), true, 1.0f), at.x, at.y);
        }
    }
    // A picture of the popup by itself has its own origin, so the pixel checks do not depend on
    // where the windows are.
    const juce::Image alone = popup->createComponentSnapshot(popup->getLocalBounds(), true, 1.0f);
    // The two header rows in their own colour, the entry rows in the row colours.
    const juce::Colour header = jcolor_themecolour("inspector_header_background", juce::Colour());
    EXPECT_EQ(header, alone.getPixelAt(200, 10));
    EXPECT_EQ(header, alone.getPixelAt(200, 30));
    // y = 10 and 30 are the headers of arguments and attributes; y = 50 is already "@active", the
    // first entry.
    EXPECT_NE(header, alone.getPixelAt(200, 50));
    // Without the variable no file is written, but the checks above still run.
    if (const char *folder = std::getenv("ZOL_SCREENSHOT_DIR")) {
        const juce::File out = juce::File(folder).getChildFile("zol_completion_attributes.png");
        // A JUCE file stream writes on at the end of an existing file, so a picture from an
        // earlier run has to go first.
        out.deleteFile();
        juce::FileOutputStream stream(out);
        ASSERT_TRUE(stream.openedOk());
        EXPECT_TRUE(juce::PNGImageFormat().writeImageToStream(shot, stream));
    }
}

}  // namespace completion_popup_test
}  // namespace
