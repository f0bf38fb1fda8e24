// SPDX-License-Identifier: GPL-3.0-or-later
/* The save-by-name strip: editing a proposed name, finishing on Return or on focus loss, the
   result shown for a while (longer while the mouse rests on it), and the fade that ends with the
   delegate cleaning up. Return marks the strip saved before it finishes, so the focus loss that
   hiding the field causes later is not taken for a cancel. */
#include "ui/windows/dialogs/SaveByNameComponent.h"

#include "browser/widgets/ClearableTextEditor.h"
#include "graphics/colors/themecolour.h"
#include "ui/windows/frames/PatcherFrameComponent.h"
#include "zol_systime.h"
#include "zol_translation.h"

namespace {

namespace SaveByNameComponent_local {
// The translated text is UTF-8, while juce::String's plain char constructor expects ASCII, so the
// conversion has to be explicit.
juce::String translated(const char *text)
{
    return juce::String::fromUTF8(str_tr(text));
}
}  // namespace SaveByNameComponent_local

juce::Font strip_font(const char *style)
{
    return juce::Font(juce::Font::getDefaultSansSerifFontName(), style, 14.0f);
}

}  // namespace

// The delegate is set first because setEditing asks it at once for the proposed name, its command
// and the description.
void PatcherFrameComponent::startSaveByName(t_object *delegate)
{
    if (!saveByNameComponent) return;
    saveByNameComponent->setDelegate(delegate);
    saveByNameComponent->setEditing(true);
}

// The frame is only remembered here; setEditing makes the strip its child and starts listening to
// it.
SaveByNameComponent::SaveByNameComponent(PatcherFrameComponent *frame) : frame(frame)
{
    editor = std::make_unique<ClearableTextEditor>(false);
    editor->getEditor().addListener(this);
    addAndMakeVisible(editor.get());
    auto button = std::make_unique<juce::HyperlinkButton>(
        SaveByNameComponent_local::translated("View in Browser"), juce::URL());
    button->setFont(strip_font("Bold"), false, juce::Justification::centredLeft);
    button->changeWidthToFitText();
    // This colour is read once, whereas setEditing reads the field's colours again on each start.
    button->setColour(juce::HyperlinkButton::textColourId,
                      jcolor_themecolour("favicolor", juce::Colour()));
    browserButton = std::move(button);
    browserButton->addListener(this);
    addAndMakeVisible(browserButton.get());
    // With true, events of nested children arrive too, so resting on the field or the button
    // counts as being on the strip.
    addMouseListener(this, true);
}

// The frame must still be alive here, since listenToFrame calls it to unregister. Listeners come
// off before the widgets they are registered with are destroyed.
SaveByNameComponent::~SaveByNameComponent()
{
    listenToFrame(false);
    if (t_object *d = delegate) {
        // Cleared before the call because "cleanup" frees the delegate; nothing reached from it
        // may find the old pointer here.
        delegate = nullptr;
        object_method(d, gensym("cleanup"));
    }
    removeMouseListener(this);
    browserButton->removeListener(this);
    browserButton.reset();
    editor->getEditor().removeListener(this);
    editor.reset();
    stopTimer();
}

// Setting the same delegate again skips the clean-up but still asks for the count.
void SaveByNameComponent::setDelegate(t_object *newDelegate)
{
    // A delegate still showing its result would otherwise never clean up: its command would
    // stay checked and the object would leak.
    if (delegate && delegate != newDelegate) {
        t_object *old = delegate;
        delegate = nullptr;
        stopTimer();
        object_method(old, gensym("cleanup"));
    }
    delegate = newDelegate;
    if (!delegate) return;
    // Preloaded with the current count, so a delegate that writes nothing leaves it unchanged.
    int32_t asked = count;
    object_method(delegate, gensym("getcount"), &asked);
    count = asked;
}

// Starting also works while an earlier result is fading: the animation is cancelled and full
// opacity restored before anything is shown.
void SaveByNameComponent::setEditing(bool editing)
{
    if (!editing) {
        finish();
        return;
    }
    juce::Desktop::getInstance().getAnimator().cancelAnimation(this, false);
    setAlpha(1.0f);
    // addChildComponent adds the strip without showing it; the next line does that.
    if (frame && getParentComponent() != frame) frame->addChildComponent(this);
    setVisible(true);
    toFront(false);
    editor->setBackgroundColour(
        jcolor_themecolour("toolbar_searchbar_background", juce::Colour()));
    editor->setTextColour(jcolor_themecolour("toolbar_searchbar_text", juce::Colour()));
    editor->setHighlightColour(jcolor_themecolour("toolbar_searchbar_hilite", juce::Colour()));
    const char *text = nullptr;
    if (delegate) object_method(delegate, gensym("gettext"), &text);
    juce::TextEditor &field = editor->getEditor();
    // The text is replaced without a change notification, and a null answer gives an empty field.
    field.setText(juce::String::fromUTF8(text ? text : ""), false);
    editor->setVisible(true);
    browserButton->setVisible(false);
    updatePosition();
    // Called directly because setBounds triggers a layout only when the size changes, and resized
    // places only visible children, which have just been switched.
    resized();
    // Selecting the whole proposal lets the first typed character replace it.
    field.setHighlightedRegion({0, field.getTotalNumChars()});
    if (field.isShowing()) field.grabKeyboardFocus();
    // Must come before refreshMessage, which chooses its text by done and cancelled.
    done = saved = cancelled = dismissPending = false;
    refreshMessage();
    listenToFrame(true);
}

// Ends editing but keeps the delegate, which still supplies the success text and is released by
// dismiss. The one-shot timer allows 1000 ms for a cancelled strip and 3000 ms otherwise.
void SaveByNameComponent::finish()
{
    listenToFrame(false);
    editor->setVisible(false);
    startTimer(cancelled ? cancelledMilliseconds : savedMilliseconds);
    done = true;
    // The button appears only for a count of at least 2 on a strip that was not cancelled; resized
    // then gives it bounds, as it was hidden until now.
    if (count > 1 && !cancelled) {
        browserButton->setVisible(true);
        resized();
    }
    refreshMessage();
    // The delegate classes store this time for their guard: after a finish at 5000 ms, a new
    // delegate at 5900 is refused and one at 6000 is accepted.
    if (delegate)
        object_method(delegate, gensym("disappeartime"),
                      reinterpret_cast<void *>(
                          static_cast<t_ptr_int>(systime_datetime_milliseconds())));
}

// Without a frame, a delegate, a command or its toolbar item, the strip keeps its present bounds.
void SaveByNameComponent::updatePosition()
{
    if (!frame || !delegate) return;
    t_symbol *command = nullptr;
    object_method(delegate, gensym("getcmd"), &command);
    juce::Component *item = command ? frame->findToolbarItem(command) : nullptr;
    if (!item) return;
    // An item's bounds are relative to its parent, so the parent is the source of the conversion
    // to frame coordinates.
    const juce::Rectangle<int> at = frame->getLocalArea(item->getParentComponent(), item->getBounds());
    int x = at.getRight();
    // Keeps the right edge inside the frame: with a frame 1000 wide and an item ending at 800, 800
    // + 310 is too far, so x becomes 690.
    if (x + stripWidth > frame->getWidth()) x = frame->getWidth() - stripWidth;
    setBounds(x, frame->getHeight() - at.getHeight(), stripWidth, at.getHeight());
}

// Repeated calls with the same value do nothing, so finish and the destructor can both switch
// listening off.
void SaveByNameComponent::listenToFrame(bool listen)
{
    if (!frame || listen == listening) return;
    if (listen) {
        frame->addComponentListener(this);
    } else {
        frame->removeComponentListener(this);
    }
    listening = listen;
}

void SaveByNameComponent::dismiss()
{
    // The fade runs on a proxy image of the strip (the true argument), which is why the strip
    // itself can be hidden at once below.
    if (isShowing())
        juce::Desktop::getInstance().getAnimator().animateComponent(
            this, getBounds(), 0.0f, fadeMilliseconds, true, 1.0, 1.0);
    setVisible(false);
    if (t_object *d = delegate) {
        delegate = nullptr;
        object_method(d, gensym("cleanup"));
    }
}

// Stopping first makes the timer one-shot. With the mouse on the strip the dismissal is only
// noted, and mouseExit carries it out.
void SaveByNameComponent::timerCallback()
{
    stopTimer();
    if (mouseInside) {
        dismissPending = true;
    } else {
        dismiss();
    }
}

void SaveByNameComponent::mouseEnter(const juce::MouseEvent &)
{
    mouseInside = true;
}

void SaveByNameComponent::mouseExit(const juce::MouseEvent &e)
{
    // Moving onto a child leaves the strip too, but not its bounds.
    if (getLocalBounds().contains(e.getEventRelativeTo(this).getPosition())) return;
    mouseInside = false;
    if (dismissPending) {
        dismissPending = false;
        dismiss();
    }
}

void SaveByNameComponent::buttonClicked(juce::Button *)
{
    if (delegate) object_method(delegate, gensym("editclicked"));
    dismiss();
}

// The done check ignores a Return that arrives once the result is showing.
void SaveByNameComponent::textEditorReturnKeyPressed(juce::TextEditor &field)
{
    if (!delegate || done) return;
    // The local string keeps the UTF-8 pointer valid throughout the delegate call.
    const juce::String text = field.getText();
    // A delegate that refuses the name answers non-zero: the strip ends as cancelled.
    if (object_method(delegate, gensym("savebynamereturnkey"), text.toRawUTF8())) {
        cancelled = true;
    } else {
        saved = true;
    }
    finish();
}

// Escape takes the focus-loss path, so it cancels unless the strip has already finished.
void SaveByNameComponent::textEditorEscapeKeyPressed(juce::TextEditor &field)
{
    textEditorFocusLost(field);
}

void SaveByNameComponent::textEditorFocusLost(juce::TextEditor &field)
{
    if (!delegate) return;
    const juce::String text = field.getText();
    // The delegate is told of each focus loss, even one after a save; only the cancelling below
    // depends on the flags.
    object_method(delegate, gensym("savebynamefocuslost"), text.toRawUTF8());
    if (saved || cancelled || done) return;
    cancelled = true;
    finish();
}

// These messages answer with the text as their return value, unlike "gettext", which writes
// through a pointer. No delegate or a null answer gives an empty string.
juce::String SaveByNameComponent::delegateText(const char *message) const
{
    if (!delegate) return {};
    const char *text = static_cast<const char *>(object_method(delegate, gensym(message)));
    return juce::String::fromUTF8(text ? text : "");
}

// A strip finished through setEditing(false) counts as a success here, since only cancelled
// selects the other text.
void SaveByNameComponent::refreshMessage()
{
    if (!done) {
        messageText = delegateText("savebynamedescriptionstring");
    } else if (cancelled) {
        messageText = SaveByNameComponent_local::translated("Save cancelled");
    } else {
        messageText = delegateText("savebynamesuccessstring");
    }
    repaint();
}

void SaveByNameComponent::paint(juce::Graphics &g)
{
    g.fillAll(jcolor_themecolour("toolbar_overlay_background", juce::Colour()));
    g.setColour(jcolor_themecolour("zolwindow_posttext", juce::Colour()));
    g.setFont(strip_font("Regular"));
    g.drawText(messageText, juce::Rectangle<int>(labelX, 0, 100, getHeight()),
               juce::Justification::centredLeft, true);
}

// Hidden children are skipped, so whoever shows one must call this afterwards. At the strip's
// width of 310 the field starts at 103 and is 189 wide, leaving 18 at the right.
void SaveByNameComponent::resized()
{
    labelX = 18;
    const int w = getWidth();
    const int h = getHeight();
    if (editor->isVisible()) editor->setBounds(w / 3, 6, w - w / 3 - 18, h - 12);
    if (browserButton->isVisible()) browserButton->setBounds(w / 3 + 50, 6, w - w / 3 - 18, h - 12);
}
