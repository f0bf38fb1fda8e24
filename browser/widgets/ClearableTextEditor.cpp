// SPDX-License-Identifier: GPL-3.0-or-later
/* The clearable text field. The clear button is no child component but an area this
   component draws and answers itself, so a press that leaves the area before its release
   keeps the text. */
#include "browser/widgets/ClearableTextEditor.h"

#include "graphics/colors/themecolour.h"
#include "ui/widgets/UnfocusedTextEditor.h"
#include "zol_fontinfo.h"

namespace {

// Black blended toward white by this factor: the placeholder's mid grey.
constexpr float clearable_placeholder_blend = 0.5714286f;
// The clear button's disc while pressed: each of red, green and blue scaled by this.
constexpr float clearable_pressed_shade = 0.71428573f;

// The factor is the share of the distance from white that is kept: 1 would leave black, 0 would
// give white. Each zero channel becomes 255 - 145.7, cut to 109, and the alpha stays opaque.
juce::Colour clearable_placeholder_colour()
{
    auto toward_white = [](juce::uint8 c) {
        return static_cast<juce::uint8>(255.0f - (255.0f - c) * clearable_placeholder_blend);
    };
    const juce::Colour black(0xff000000u);
    return juce::Colour(toward_white(black.getRed()), toward_white(black.getGreen()),
                        toward_white(black.getBlue()), black.getAlpha());
}

}  // namespace

ClearableTextEditor::ClearableTextEditor(bool unfocused)
    : highlightColour(jcolor_themecolour("standardappletexthilite", juce::Colour(0u))),
      emptyTextColour(clearable_placeholder_colour())
{
    if (unfocused) {
        editor = std::make_unique<UnfocusedTextEditor>();
        editor->setWantsKeyboardFocus(false);
    } else {
        editor = std::make_unique<juce::TextEditor>();
    }
    editor->setMultiLine(false);
    editor->setReturnKeyStartsNewLine(false);
    // The inner editor draws no ground or outline of its own, so the rounded box and focus ring
    // from paint show through it.
    for (int id : {juce::TextEditor::backgroundColourId, juce::TextEditor::outlineColourId,
                   juce::TextEditor::focusedOutlineColourId, juce::TextEditor::shadowColourId})
        editor->setColour(id, juce::Colours::transparentBlack);
    editor->setColour(juce::TextEditor::highlightColourId, highlightColour);
    editor->addListener(this);
    editor->setPopupMenuEnabled(false);
    editor->setIndents(5, 3);
    t_symbol *face = fontname_default();
    juce::Font font(face ? juce::String::fromUTF8(face->s_name) : juce::String("Arial"), "Regular",
                    14.0f);
    font.setHorizontalScale(1.0f);
    editor->setFont(font);
    // setFont governs text inserted later; this call also restyles what the editor already holds.
    editor->applyFontToAllText(font, true);
    addAndMakeVisible(editor.get());
}

ClearableTextEditor::~ClearableTextEditor()
{
    // The listener comes off while the editor still exists, and the editor is deleted before the
    // other members, so a callback its removal sets off here still finds them alive.
    editor->removeListener(this);
    editor.reset();
}

void ClearableTextEditor::setTextToShowWhenEmpty(const juce::String &text)
{
    // The text is kept because the editor takes text and colour together: setEmptyTextColour has
    // to pass it again.
    emptyText = text;
    editor->setTextToShowWhenEmpty(emptyText, emptyTextColour);
}

void ClearableTextEditor::updateClearButton()
{
    // Enabling is one way; no method turns the button off again. Calling this again also brings
    // hasText back in step after the text was changed without a change message.
    clearButtonEnabled = true;
    hasText = !editor->isEmpty();
    resized();
    repaint();
}

juce::Rectangle<int> ClearableTextEditor::getClearButtonArea() const
{
    const int w = getWidth(), h = getHeight() / 2;
    // A field 200 wide and 24 high gives x 182, y 6, 12 by 12, leaving 6 pixels free at the right.
    // The disc in paint uses the same numbers, so the two must change together.
    return {w - iconSpace, h - 6, 12, 12};
}

void ClearableTextEditor::setShowSearchIcon(bool on)
{
    searchIcon = on;
    // The strip for the icon comes out of the editor's width, so a repaint alone would leave the
    // text under the magnifier.
    resized();
    repaint();
}

void ClearableTextEditor::setBackgroundColour(juce::Colour colour)
{
    backgroundColour = colour;
    repaint();
}

void ClearableTextEditor::setIconColour(juce::Colour colour)
{
    iconColour = colour;
    repaint();
}

void ClearableTextEditor::setHighlightColour(juce::Colour colour)
{
    highlightColour = colour;
    // The colour serves twice: the editor uses it for selected text, paint for the focus ring.
    editor->setColour(juce::TextEditor::highlightColourId, colour);
    repaint();
}

void ClearableTextEditor::setEmptyTextColour(juce::Colour colour)
{
    emptyTextColour = colour;
    editor->setTextToShowWhenEmpty(emptyText, colour);
}

void ClearableTextEditor::setTextColour(juce::Colour colour)
{
    editor->setColour(juce::TextEditor::textColourId, colour);
    editor->setColour(juce::TextEditor::highlightedTextColourId, colour);
    editor->setColour(juce::CaretComponent::caretColourId, colour);
    // Alpha 0 keeps the editor's ground invisible whatever the text colour is.
    editor->setColour(juce::TextEditor::backgroundColourId, colour.withAlpha(0.0f));
    // Setting the colour ids does not recolour text already in the editor, so that is done here.
    editor->applyColourToAllText(colour, true);
}

void ClearableTextEditor::textEditorTextChanged(juce::TextEditor &)
{
    // The two are equal just when the flag is out of date, for example hasText false while the
    // editor is not empty. The button then has to appear or vanish; other edits need no repaint of
    // the field. Listeners hear of each change either way.
    if (clearButtonEnabled && hasText == editor->isEmpty()) {
        hasText = !hasText;
        repaint();
    }
    listeners.call([this](ClearableTextEditorListener &l) { l.clearableTextChanged(*this); });
}

void ClearableTextEditor::mouseDown(const juce::MouseEvent &e)
{
    // Only the position is noted, even while no button is drawn; mouseUp decides whether the press
    // counts.
    pressedOnClear = getClearButtonArea().contains(e.getPosition());
    if (pressedOnClear) repaint();
}

void ClearableTextEditor::mouseUp(const juce::MouseEvent &e)
{
    const bool clear = pressedOnClear && getClearButtonArea().contains(e.getPosition());
    pressedOnClear = false;
    repaint();
    if (!clear || !isClearButtonShowing()) return;
    // Emptying the editor can run other code that deletes this field, so the pointer is tested
    // before any member is touched again.
    juce::Component::SafePointer<ClearableTextEditor> self(this);
    editor->setText({}, true);
    if (!self) return;
    // The inner editor tells of its change later; the field notes it now.
    hasText = false;
    // Listeners get clearButtonClicked first. The editor's own message follows and brings
    // clearableTextChanged; by then hasText already matches, so it is not flipped back.
    listeners.call([this](ClearableTextEditorListener &l) { l.clearButtonClicked(*this); });
}

void ClearableTextEditor::focusOfChildComponentChanged(FocusChangeType)
{
    // The focus ring depends on the inner editor's focus, which changes without any other call to
    // repaint here.
    repaint();
}

void ClearableTextEditor::paint(juce::Graphics &g)
{
    const int w = getWidth(), h = getHeight(), half = h / 2;
    // The radius is 0.4 of the shorter side, rounded: a field 200 by 24 gets min(10, 80) = 10.
    const float corner = static_cast<float>(
        juce::jmin(juce::roundToInt(h * 0.4), juce::roundToInt(w * 0.4)));
    const juce::Rectangle<float> box(2.0f, 2.0f, float(w - 4), float(h - 4));
    g.setColour(backgroundColour);
    g.fillRoundedRectangle(box, corner);
    if (editor->hasKeyboardFocus(true)) {
        g.setColour(highlightColour);
        g.drawRoundedRectangle(box, corner, 2.5f);
    }
    if (searchIcon) {
        g.setColour(iconColour);
        g.drawEllipse(7.0f, float(half - 5), 8.0f, 8.0f, 2.0f);
        g.drawLine(14.0f, float(half + 2), 18.0f, float(half + 6), 2.0f);
    }
    if (isClearButtonShowing()) {
        juce::Colour disc = iconColour;
        if (pressedOnClear)
            disc = juce::Colour(juce::uint8(disc.getRed() * clearable_pressed_shade),
                                juce::uint8(disc.getGreen() * clearable_pressed_shade),
                                juce::uint8(disc.getBlue() * clearable_pressed_shade),
                                disc.getAlpha());
        g.setColour(disc);
        g.fillEllipse(float(w - 18), float(half - 6), 12.0f, 12.0f);
        // Drawn in the box's own colour, the cross looks cut out of the disc; its ends lie 3
        // pixels inside the disc's bounds.
        g.setColour(backgroundColour);
        g.drawLine(float(w - 15), float(half - 3), float(w - 9), float(half + 3), 1.0f);
        g.drawLine(float(w - 15), float(half + 3), float(w - 9), float(half - 3), 1.0f);
    }
}

void ClearableTextEditor::resized()
{
    int left = 0, width = getWidth();
    if (searchIcon) {
        // With both strips a width of 200 leaves the editor 164, starting at 18. The minimum keeps
        // narrow fields from going negative: at width 10 the icon strip takes all 10 and the
        // editor gets 0.
        left = juce::jmin(width, iconSpace);
        width -= left;
    }
    // The strip is reserved as soon as the button is enabled, not only while it is drawn, so the
    // text area does not jump when the first character is typed.
    if (clearButtonEnabled) width -= juce::jmin(width, iconSpace);
    editor->setBounds(left, 0, width, getHeight());
}
