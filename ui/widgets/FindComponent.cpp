// SPDX-License-Identifier: GPL-3.0-or-later
/* The find bar (see FindComponent.h): its parts, its layout and the messages it sends. */
#include "ui/widgets/FindComponent.h"

#include <algorithm>
#include <cmath>

#include "graphics/colors/themecolour.h"
#include "kernel/object/objects/liveobject_check.h"
#include "kernel/object/classes/method_cast.h"
#include "graphics/lookandfeel/ZolLookAndFeel.h"
#include "zol_fontinfo.h"
#include "zol_jfont.h"
#include "zol_translation.h"

namespace {

// Builds a one-row bar of a search field, buttons and two result labels, and turns what a person
// does there into messages to one target object. Button clicks and text editor events pass through
// a shared sender, while a label click looks up the target's method and hands it a screen
// position. New label text runs the layout again, because each label is as wide as its text. The
// bar does no searching itself: the search text is read, and the results set, from outside.
juce::String translated(const char *text)
{
    return juce::String::fromUTF8(str_tr(text));
}

// The interface's default font at height 14, in the family the toolkit draws it in.
juce::Font interface_font(int style)
{
    // A family that stays null becomes an empty name below, so the pointer is never read while
    // null.
    t_symbol *family = nullptr;
    jfont_resolvefamily(fontname_default(), &family, nullptr);
    return juce::Font(juce::String::fromUTF8(family ? family->s_name : ""), 14.0f, style);
}

}  // namespace

UnderlinedButton::UnderlinedButton(const juce::String &text) : juce::HyperlinkButton(text, {})
{
    setColour(juce::HyperlinkButton::textColourId,
              jcolor_themecolour("toolbar_searchbar_text", juce::Colour()));
}

FindComponentLabel::FindComponentLabel(const juce::String &name, const juce::String &text,
                                       FindComponent &owner)
    : juce::Label(name, text), bar(owner)
{
    setFont(interface_font(juce::Font::plain));
    setColour(juce::Label::textColourId, jcolor_themecolour("zolwindow_posttext", juce::Colour()));
}

void FindComponentLabel::mouseDown(const juce::MouseEvent &)
{
    // The label passes itself, which lets one handler in the bar tell the two labels apart.
    bar.labelClicked(this);
}

void FindComponentLabel::sizeFor(int h)
{
    setSize(std::max(1, getWidth()), h);
    const int textWidth = static_cast<int>(std::ceil(getFont().getStringWidthFloat(getText())));
    // Even an empty text gets h + 6 pixels. At h 20, a text 49.2 wide is rounded up to 50 and the
    // label becomes 76 wide.
    setSize(h + 6 + textWidth, h);
}

FindComponent::FindComponent(bool selectAll)
    : showSelectAll(selectAll),
      searchField(false),
      selectAllButton(translated("Select All")),
      prevButton(translated("Prev")),
      nextButton(translated("Next")),
      doneButton(translated("Done")),
      resultsLabel(translated("TopResults"), {}, *this),
      subpatcherResultsLabel(translated("SubpatcherResults"), {}, *this)
{
    const juce::Colour hilite = jcolor_themecolour("toolbar_searchbar_hilite", juce::Colour());
    searchField.setBackgroundColour(
        jcolor_themecolour("toolbar_searchbar_background", juce::Colour()));
    searchField.setTextColour(jcolor_themecolour("toolbar_searchbar_text", juce::Colour()));
    searchField.setHighlightColour(hilite);
    searchField.getEditor().setColour(juce::TextEditor::highlightColourId, hilite);
    const juce::Colour empty = jcolor_themecolour("toolbar_searchbar_emptytext", juce::Colour());
    searchField.setEmptyTextColour(empty);
    searchField.setIconColour(empty);
    searchField.updateClearButton();
    searchField.getEditor().addListener(this);
    searchField.addClearableListener(this);  // the field's own notices are not the bar's
    searchField.getEditor().setIndents(5, 1);
    searchField.getEditor().setFont(interface_font(juce::Font::plain));
    for (juce::Button *b : {static_cast<juce::Button *>(&selectAllButton),
                            static_cast<juce::Button *>(&prevButton),
                            static_cast<juce::Button *>(&nextButton),
                            static_cast<juce::Button *>(&doneButton)})
        b->addListener(this);
    // getFont hands back a copy, so the underline takes effect only once the font is set again.
    juce::Font underlined = subpatcherResultsLabel.getFont();
    underlined.setUnderline(true);
    subpatcherResultsLabel.setFont(underlined);

    addAndMakeVisible(resultsLabel);
    addAndMakeVisible(subpatcherResultsLabel);
    addAndMakeVisible(searchField);
    if (showSelectAll) addAndMakeVisible(selectAllButton);
    addAndMakeVisible(prevButton);
    addAndMakeVisible(nextButton);
    addAndMakeVisible(doneButton);
    // Last, because the change of size runs resized, which measures the labels with the fonts set
    // above.
    setSize(400, barHeight);
}

FindComponent::~FindComponent()
{
    // The members still exist while this body runs, so the bar can leave their listener lists
    // before they are destroyed.
    searchField.getEditor().removeListener(this);
    searchField.removeClearableListener(this);
    for (juce::Button *b : {static_cast<juce::Button *>(&selectAllButton),
                            static_cast<juce::Button *>(&prevButton),
                            static_cast<juce::Button *>(&nextButton),
                            static_cast<juce::Button *>(&doneButton)})
        b->removeListener(this);
}

juce::String FindComponent::getSearchText()
{
    return searchField.getEditor().getText();
}

void FindComponent::setSearchText(const juce::String &text)
{
    // No change notice is sent, so text set by code does not come back to the target as
    // "findtextchanged"; the clear button is therefore updated by hand.
    searchField.getEditor().setText(text, false);
    searchField.updateClearButton();
}

void FindComponent::selectSearchText(bool focus)
{
    // Without focus the selection is left as it was too.
    if (!focus) return;
    searchField.getEditor().selectAll();
    // A bar in a window not shown yet cannot take the focus.
    if (searchField.getEditor().isShowing()) searchField.getEditor().grabKeyboardFocus();
}

// Done is left out, so it stays usable while the others are off.
void FindComponent::setButtonsEnabled(bool enabled)
{
    selectAllButton.setEnabled(enabled);
    nextButton.setEnabled(enabled);
    prevButton.setEnabled(enabled);
}

void FindComponent::setShowSelectAll(bool show)
{
    // The parent is the test for being shown, so repeated calls with the same value add or remove
    // nothing. The layout counts this button's width whether or not it is a child, so the others
    // keep their places.
    const bool child = selectAllButton.getParentComponent() == this;
    if (show && !child) addAndMakeVisible(selectAllButton);
    else if (!show && child) removeChildComponent(&selectAllButton);
    showSelectAll = show;
}

void FindComponent::setResultsText(const juce::String &text)
{
    resultsLabel.setText(text, juce::dontSendNotification);
    // Called directly, since the bar's own size has not changed and nothing else here would lay it
    // out for the new text width.
    resized();
}

void FindComponent::setSubpatcherResultsText(const juce::String &text)
{
    subpatcherResultsLabel.setText(text, juce::dontSendNotification);
    resized();
}

void FindComponent::send(const char *message)
{
    // With a null target, or one that fails the live check, the message is silently dropped.
    if (target && liveobject_check(target)) object_method(target, gensym(message));
}

void FindComponent::labelClicked(juce::Label *label)
{
    if (!target || !liveobject_check(target)) return;
    const char *message = label == &resultsLabel             ? "findresults1clicked"
                          : label == &subpatcherResultsLabel ? "findresults2clicked"
                                                             : nullptr;
    if (!message) return;
    t_symbol *selector = gensym(message);
    // The method is looked up because the position travels as two doubles, which need a call
    // through a typed function pointer. A target without the method is left alone.
    method m = object_method_direct_getmethod(target, selector);
    if (!m) return;
    const juce::Point<int> at = label->getScreenPosition();
    using t_call = void *(*)(void *, double, double);
    // The handler must take exactly an object and two doubles. They give the label's bottom left
    // corner on screen: a label at (300, 500) and 20 high sends 300 and 520.
    as_function<t_call>(m)(object_method_direct_getobject(target, selector), double(at.x),
                           double(at.y + label->getHeight()));
}

void FindComponent::textEditorTextChanged(juce::TextEditor &)
{
    send("findtextchanged");
}

void FindComponent::textEditorReturnKeyPressed(juce::TextEditor &)
{
    send("findreturnkeypressed");
}

void FindComponent::textEditorEscapeKeyPressed(juce::TextEditor &)
{
    // Escape sends the same message as the Done button, so the target handles both in one place.
    send("finddoneclicked");
}

void FindComponent::buttonClicked(juce::Button *button)
{
    if (button == &doneButton) send("finddoneclicked");
    else if (button == &selectAllButton) send("findselectallclicked");
    else if (button == &nextButton) send("findnextclicked");
    else if (button == &prevButton) send("findprevclicked");
}

void FindComponent::paint(juce::Graphics &g)
{
    // The look serves only as a test: under a look of another kind the bar paints no background.
    auto *look = dynamic_cast<ZolLookAndFeel *>(&getLookAndFeel());
    if (!look) return;
    g.reduceClipRegion(getLocalBounds());
    paint_tabstrip_background(g, getWidth(), getHeight());
}

void FindComponent::resized()
{
    const int w = getWidth(), h = getHeight(), b = h - 6;
    const juce::Font bold = interface_font(juce::Font::bold);
    for (UnderlinedButton *button : {&selectAllButton, &nextButton, &prevButton}) {
        // The font and height must be set before the width is fitted to the text. The false keeps
        // the font at its own height instead of scaling it to the button.
        button->setFont(bold, false, juce::Justification::centredLeft);
        button->setSize(button->getWidth(), b);
        button->changeWidthToFitText();
    }
    doneButton.setSize(13, 13);
    // The field gets a third of what the buttons leave, held between 100 and 250. With button
    // widths adding up to 160, a bar 400 wide gives 200 / 3 = 66, raised to 100; one 700 wide
    // gives 166; from 950 on it stays at 250.
    const int room = (w - prevButton.getWidth() - selectAllButton.getWidth() -
                      doneButton.getWidth() - nextButton.getWidth() - 40) / 3;
    searchField.setSize(std::clamp(room, 100, 250), b);
    resultsLabel.sizeFor(b);
    subpatcherResultsLabel.sizeFor(b);

    doneButton.setTopLeftPosition(w - doneButton.getWidth() - 5,
                                  h / 2 - doneButton.getHeight() / 2);
    searchField.setTopLeftPosition(5, 3);
    // From here each button is placed from the right edge of the one before, so the sizes above
    // must be final and the order kept.
    selectAllButton.setTopLeftPosition(searchField.getWidth() + 10, 3);
    prevButton.setTopLeftPosition(selectAllButton.getRight() + 5, 3);
    nextButton.setTopLeftPosition(prevButton.getRight() + 5, 3);
    // This label ends 5 pixels from the right, just as Done does. Its spare width, 26 pixels at b
    // 20, leaves a blank tail where the 13 pixel Done button sits, in front because it was added
    // later.
    subpatcherResultsLabel.setTopLeftPosition(w - subpatcherResultsLabel.getWidth() - 5, 2);
    // Placed from the other label's left edge, so it must come after it.
    resultsLabel.setTopLeftPosition(subpatcherResultsLabel.getX() - resultsLabel.getWidth(), 2);
}
