// SPDX-License-Identifier: GPL-3.0-or-later
/* The search field control, typed into through key presses: an owner that can search hears
   every change and Return; without one (no owner, an owner without "performsearch" or with
   the kernel's always-false stand-in) nothing is searched until Return, which opens the
   object browser on the percent-encoded text; Escape and focus loss do nothing; empty
   searches are sent; "setsearchtext" replaces the selection; the placeholder, the editor's
   place and the colours, refreshed by enablement and by theme changes. */
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "support/gui/mouse_events.h"
#include "support/gui/wait_for.h"
#include "tests/ui/windows/toolbars/toolbarcontrol_fixture.h"
#include "zol_jcolor.h"
#include "zol_sysmem.h"

namespace {
namespace toolbarcontrol_search_test {

using namespace toolbarcontrol_fixture;

struct Searcher {
    t_object ob;
    std::vector<std::string> *heard;
};

void *searcher_perform(Searcher *x, const char *text) noexcept
{
    if (x->heard) x->heard->push_back(text ? text : "(null)");
    return nullptr;
}

t_class *searcher_class()
{
    static t_class *c = test_class_new("zp_tc_searcher", sizeof(Searcher), [](t_class *k) {
        class_addcodemethod(k, as_method(searcher_perform), "performsearch");
    });
    return c;
}

t_class *bare_class()
{
    static t_class *c = test_class_new("zp_tc_bareowner", sizeof(Searcher));
    return c;
}

t_class *false_class()
{
    static t_class *c = test_class_new("zp_tc_falseowner", sizeof(Searcher), [](t_class *k) {
        class_addcodemethod(k, as_method(method_false), "performsearch");
    });
    return c;
}

class Search : public ControlTest {
protected:
    ToolbarSearchBarComponent *field(View &view)
    {
        make(view);
        return control<ToolbarSearchBarComponent>(1, "zp_tc_search");
    }
    static juce::TextEditor &inner(ToolbarSearchBarComponent *c) { return c->getEditor().getEditor(); }
    // The field in an active window, clicked into so that its editor has the keyboard.
    ToolbarSearchBarComponent *focusedField(View &view)
    {
        ToolbarSearchBarComponent *c = field(view);
        if (!c || !activeWindow()) return nullptr;
        return clickInto(c) ? c : nullptr;
    }
    // A click on the field's editor, as a person gives it the keyboard.
    bool clickInto(ToolbarSearchBarComponent *c)
    {
        juce::ComponentPeer *peer = window->getPeer();
        const juce::Point<float> at =
            window->getLocalPoint(&inner(c), inner(c).getLocalBounds().getCentre()).toFloat();
        const auto left = juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier);
        const float pressure = juce::MouseInputSource::defaultPressure;
        gui_events::send_mouse(*peer, at, {}, pressure, juce::Time::currentTimeMillis());
        gui_events::send_mouse(*peer, at, left, pressure, juce::Time::currentTimeMillis());
        gui_events::send_mouse(*peer, at, {}, pressure, juce::Time::currentTimeMillis());
        flushMessages();
        return inner(c).hasKeyboardFocus(false);
    }
    // One key through the window, then the messages it posted.
    void type(int key, juce::juce_wchar character = 0)
    {
        window->getPeer()->handleKeyPress(key, character);
        flushMessages();
    }
    void typeText(const char *text)
    {
        for (const char *p = text; *p; ++p) type(*p, static_cast<juce::juce_wchar>(*p));
    }
    static t_symbol *browserLocation()
    {
        return unibrowser_location(unibrowser_open());
    }
};

TEST_F(Search, AnOwnerThatSearchesHearsEveryChangeAndReturn)
{
    std::vector<std::string> heard;
    Made<Searcher> owner(searcher_class());
    owner->heard = &heard;
    View &view = newView();
    view->owner = owner.object();
    ToolbarSearchBarComponent *c = focusedField(view);
    ASSERT_NE(nullptr, c);
    typeText("ab");
    EXPECT_EQ(std::vector<std::string>({"a", "ab"}), heard);
    type(juce::KeyPress::backspaceKey);
    type(juce::KeyPress::returnKey, '\r');
    EXPECT_EQ(std::vector<std::string>({"a", "ab", "a", "a"}), heard);
    EXPECT_EQ(nullptr, unibrowser_open());
}

TEST_F(Search, WithoutASearchingOwnerOnlyReturnOpensTheBrowser)
{
    Made<Searcher> bare(bare_class());
    Made<Searcher> refusing(false_class());
    bare->heard = refusing->heard = nullptr;
    struct Case {
        const char *what;
        t_object *owner;
    };
    const Case cases[] = {{"no owner", nullptr},
                          {"owner without the method", bare.object()},
                          {"owner with the always-false method", refusing.object()}};
    View &view = newView();
    ToolbarSearchBarComponent *c = focusedField(view);
    ASSERT_NE(nullptr, c);
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        view->owner = k.owner;
        unibrowser_close();
        // The browser the last Return opened took the keyboard: the window gets it back as a
        // person gives it, by a click into the field.
        window->toFront(true);
        ASSERT_TRUE(gui_wait::waitFor([this] { return windowHasTheKeyboard(); }));
        // The browser's web view may take the keyboard once more as it goes.
        ASSERT_TRUE(gui_wait::waitFor([this, c] { return clickInto(c); }));
        inner(c).clear();
        typeText("x y~");
        EXPECT_EQ("x y~", inner(c).getText());
        EXPECT_EQ(nullptr, unibrowser_open());  // no browser per keystroke
        type(juce::KeyPress::returnKey, '\r');
        EXPECT_EQ(gensym("#search/x%20y%7E"), browserLocation());
    }
}

TEST_F(Search, TheClearButtonShowsWithTextAndClearingSearchesTheEmptyText)
{
    std::vector<std::string> heard;
    Made<Searcher> owner(searcher_class());
    owner->heard = &heard;
    View &view = newView();
    view->owner = owner.object();
    ToolbarSearchBarComponent *c = focusedField(view);
    ASSERT_NE(nullptr, c);
    ClearableTextEditor &field = c->getEditor();
    EXPECT_FALSE(field.isClearButtonShowing());
    typeText("z");
    EXPECT_TRUE(field.isClearButtonShowing());
    const juce::Point<float> at = field.getClearButtonArea().getCentre().toFloat();
    const juce::Time now = juce::Time::getCurrentTime();
    field.mouseDown(gui_events::still_event(&field, at, juce::ModifierKeys::leftButtonModifier,
                                            1.0f, now, 1));
    field.mouseUp(gui_events::still_event(&field, at, juce::ModifierKeys(), 1.0f, now, 1));
    flushMessages();
    EXPECT_EQ("", inner(c).getText());
    EXPECT_FALSE(field.isClearButtonShowing());
    EXPECT_EQ(std::vector<std::string>({"z", ""}), heard);
}

TEST_F(Search, EscapeAndFocusLossDoNothing)
{
    std::vector<std::string> heard;
    Made<Searcher> owner(searcher_class());
    owner->heard = &heard;
    View &view = newView();
    view->owner = owner.object();
    ToolbarSearchBarComponent *c = focusedField(view);
    ASSERT_NE(nullptr, c);
    typeText("q");
    type(juce::KeyPress::escapeKey);
    inner(c).giveAwayKeyboardFocus();
    flushMessages();
    EXPECT_EQ(std::vector<std::string>({"q"}), heard);
    EXPECT_EQ("q", inner(c).getText());
    EXPECT_EQ(nullptr, unibrowser_open());
}

TEST_F(Search, AnEmptySearchIsStillSent)
{
    std::vector<std::string> heard;
    Made<Searcher> owner(searcher_class());
    owner->heard = &heard;
    View &view = newView();
    view->owner = owner.object();
    ToolbarSearchBarComponent *c = focusedField(view);
    ASSERT_NE(nullptr, c);
    type(juce::KeyPress::returnKey, '\r');
    EXPECT_EQ(std::vector<std::string>({""}), heard);

    view->owner = nullptr;
    type(juce::KeyPress::returnKey, '\r');
    EXPECT_EQ(gensym("#search/"), browserLocation());
}

TEST_F(Search, SetSearchTextReplacesTheSelectionAndSearchesAsTypingDoes)
{
    std::vector<std::string> heard;
    Made<Searcher> owner(searcher_class());
    owner->heard = &heard;
    View &view = newView();
    view->owner = owner.object();
    ToolbarSearchBarComponent *c = field(view);
    ASSERT_NE(nullptr, c);
    inner(c).setText("hello world", false);
    inner(c).setHighlightedRegion({6, 11});
    object_method(c->getItemObject(), gensym("setsearchtext"), "there");
    flushMessages();
    EXPECT_EQ("hello there", inner(c).getText());
    EXPECT_EQ(std::vector<std::string>({"hello there"}), heard);
}

TEST_F(Search, TheControlsExtraIsThePlaceholder)
{
    View &view = newView();
    make(view);
    auto *withExtra = control<ToolbarSearchBarComponent>(1, "zp_tc_search");
    auto *without = control<ToolbarSearchBarComponent>(0, "zp_tc_plainsearch");
    ASSERT_NE(nullptr, withExtra);
    ASSERT_NE(nullptr, without);
    EXPECT_EQ("Search here", withExtra->getEditor().getTextToShowWhenEmpty());
    EXPECT_EQ("", without->getEditor().getTextToShowWhenEmpty());
    EXPECT_EQ("Search here", inner(withExtra).getTextToShowWhenEmpty());
    EXPECT_TRUE(withExtra->getEditor().isShowingSearchIcon());
    // The placeholder is drawn in its colour right of the icon, over the field's background.
    withExtra->setSize(160, 34);
    juce::Image image = snapshot(*withExtra);
    EXPECT_GT(countNear(image, rgb(120, 120, 160), {18, 6, 100, 22}, 30), 10);
    EXPECT_TRUE(near(rgb(20, 60, 20), image.getPixelAt(130, 17)));
    EXPECT_FALSE(near(rgb(20, 60, 20), image.getPixelAt(80, 2)));  // above the field
}

TEST_F(Search, TheEditorSitsAcrossTheMiddle)
{
    View &view = newView();
    ToolbarSearchBarComponent *c = field(view);
    ASSERT_NE(nullptr, c);
    struct Case {
        int w, h;
    };
    for (const Case k : {Case{160, 34}, Case{120, 40}, Case{200, 23}}) {
        SCOPED_TRACE(k.h);
        c->setSize(k.w, k.h);
        EXPECT_EQ(juce::Rectangle<int>(0, k.h / 2 - 11, k.w, 22), c->getEditor().getBounds());
    }
}

TEST_F(Search, ColoursComeFromTheThemeAndFollowEnablementAndThemeChanges)
{
    View &view = newView();
    ToolbarSearchBarComponent *c = field(view);
    ASSERT_NE(nullptr, c);
    ClearableTextEditor &e = c->getEditor();
    EXPECT_EQ(rgb(20, 60, 20), e.getBackgroundColour());
    EXPECT_EQ(rgb(240, 240, 100), e.getTextEditor().findColour(juce::TextEditor::textColourId));
    EXPECT_EQ(rgb(0, 0, 200), e.getHighlightColour());
    EXPECT_EQ(rgb(0, 0, 200), inner(c).findColour(juce::TextEditor::highlightColourId));
    EXPECT_EQ(rgb(120, 120, 160), e.getEmptyTextColour());

    // A theme change of the text colour shows once "toolbar_enabled_off" is set again.
    const double text[4] = {1.0, 0.0, 0.0, 1.0};
    ASSERT_EQ(ZOL_ERR_NONE, jcolor_setoncolor(gensym("toolbar_searchbar_text"), text));
    EXPECT_EQ(rgb(240, 240, 100), e.getTextEditor().findColour(juce::TextEditor::textColourId));
    ASSERT_EQ(ZOL_ERR_NONE, jcolor_setoncolor(gensym("toolbar_enabled_off"), nullptr));
    EXPECT_EQ(rgb(255, 0, 0), e.getTextEditor().findColour(juce::TextEditor::textColourId));

    // So does an enablement change.
    const double background[4] = {0.0, 0.0, 1.0, 1.0};
    ASSERT_EQ(ZOL_ERR_NONE, jcolor_setoncolor(gensym("toolbar_searchbar_background"), background));
    EXPECT_EQ(rgb(20, 60, 20), e.getBackgroundColour());
    PatcherToolbarItemComponent *holder = item(1, "zp_tc_search");
    holder->setEnabled(false);
    holder->setEnabled(true);  // one of the two is a change, whatever the item's state
    EXPECT_EQ(rgb(0, 0, 255), e.getBackgroundColour());

    // The colour the theme sets is marked as one that repaints.
    int32_t ac = 0;
    t_atom *av = nullptr;
    t_class *bar = class_findbyname(gensym("nobox"), gensym("toolbarsearchbar"));
    ASSERT_NE(nullptr, bar);
    ASSERT_EQ(ZOL_ERR_NONE, class_attr_attr_getvalueof(bar, gensym("dummycolor"), gensym("paint"),
                                                       &ac, &av));
    ASSERT_EQ(1, ac);
    EXPECT_EQ(1, atom_getlong(av));
    sysmem_freeptr(av);
}

}  // namespace toolbarcontrol_search_test
}  // namespace
