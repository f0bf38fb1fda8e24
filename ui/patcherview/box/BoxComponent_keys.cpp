// SPDX-License-Identifier: GPL-3.0-or-later
/* A box component's keys and keyboard focus. Keys the canvas passes on go to the object as
   "key"; every key held down is listed once, process-wide, so that its release (or the loss of
   focus) gives one "keyup" however often the key repeats. Gaining the focus tells the object
   "focusgained" and may open the text edit; losing it ends unlocked interaction and tells
   "focuslost". Main thread only: the list has no lock. */
#include <utility>
#include <vector>

#include "ui/patcherview/canvas/PatcherComponent.h"
#include "ui/patcherview/textedit/TextfieldComponent.h"
#include "zol_attr.h"
#include "zol_jbox.h"

namespace {

// A key as it was when pressed. Its keyup is sent with these stored values, not with the modifiers
// in force at the release.
struct HeldKey {
    int keyCode;
    juce::ModifierKeys modifiers;
    juce::juce_wchar character;
};

std::vector<HeldKey> &heldKeys()
{
    static std::vector<HeldKey> keys;
    return keys;
}

constexpr int shiftCtrlAlt = juce::ModifierKeys::shiftModifier | juce::ModifierKeys::ctrlModifier |
                             juce::ModifierKeys::altModifier;

bool sameModifiers(juce::ModifierKeys a, juce::ModifierKeys b)
{
    // Only shift, ctrl and alt are compared, so a mouse button held during a repeat does not make
    // it look like a new key.
    return (a.getRawFlags() & shiftCtrlAlt) == (b.getRawFlags() & shiftCtrlAlt);
}

bool sameKey(const HeldKey &held, const juce::KeyPress &key)
{
    const int a = held.keyCode, b = key.getKeyCode();
    // Codes below 256 match regardless of case, so 65 and 97 (A and a) are one key; larger codes
    // must be equal.
    const bool codes = a == b || (a < 256 && b < 256 && juce::CharacterFunctions::toLowerCase(
                                                            juce::juce_wchar(a)) ==
                                                            juce::CharacterFunctions::toLowerCase(
                                                                juce::juce_wchar(b)));
    const juce::juce_wchar c = key.getTextCharacter();
    // A character of 0 on either side matches any character, since a press may carry none.
    return codes && sameModifiers(held.modifiers, key.getModifiers()) &&
           (held.character == c || held.character == 0 || c == 0);
}

juce::KeyPress pressOf(const HeldKey &k)
{
    return juce::KeyPress(k.keyCode, k.modifiers, k.character);
}

// Tells the object of a focus change when it listens.
void tellFocus(t_object *object, const char *selector, t_object *view)
{
    t_symbol *s = gensym(selector);
    if (object && zgetfn(object, s)) object_method(object, s, view);
}

}  // namespace

bool BoxComponent::keyPressed(const juce::KeyPress &key)
{
    PatcherComponent *c = getCanvas();
    // A key the canvas does not grant to this box is never listed, so it adds no keyup.
    if (!c->boxTakesKeys(key, this)) return false;
    auto &held = heldKeys();
    bool repeated = false;
    for (const HeldKey &k : held) repeated = repeated || sameKey(k, key);
    // Listed before it is sent, so the object hears the keyup even for a key it did not take.
    if (!repeated) held.push_back({key.getKeyCode(), key.getModifiers(), key.getTextCharacter()});
    juce::Component::SafePointer<BoxComponent> self(this);
    if (c->sendKeyToBox(getObject(), key, gensym("key"))) return true;
    // The object's handler may delete this component, hence the check. An Escape it did not take
    // gives the focus back to the canvas.
    if (self && key.getKeyCode() == juce::KeyPress::escapeKey) c->grabFocus();
    return false;
}

bool BoxComponent::keyStateChanged(bool)
{
    auto &held = heldKeys();
    const juce::ModifierKeys now = juce::ModifierKeys::getCurrentModifiers();
    juce::Component::SafePointer<BoxComponent> self(this);
    for (size_t i = held.size(); i-- > 0 && self;) {
        // A keyup handler can shrink the list, for instance by moving the focus, which empties it.
        // Going backwards, indices now past the end are skipped.
        if (i >= held.size()) continue;
        const HeldKey k = held[i];
        // A change of modifiers also ends a held key: letting go of shift while A stays down
        // releases Shift+A.
        if (juce::KeyPress::isKeyCurrentlyDown(k.keyCode) && sameModifiers(k.modifiers, now))
            continue;
        // Erased before sending, so a nested call from the handler cannot report the same release
        // twice; k is a copy and outlives the erase.
        held.erase(held.begin() + std::ptrdiff_t(i));
        canvas->sendKeyToBox(getObject(), pressOf(k), gensym("keyup"));
    }
    return false;
}

void BoxComponent::focusLost(FocusChangeType cause)
{
    auto &held = heldKeys();
    // The list is emptied before any handler runs, so keys pressed or released meanwhile do not
    // disturb this loop.
    const std::vector<HeldKey> released = std::move(held);
    held.clear();
    juce::Component::SafePointer<BoxComponent> self(this);
    for (const HeldKey &k : released) {
        if (!self) return;
        canvas->sendKeyToBox(getObject(), pressOf(k), gensym("keyup"));
    }
    if (self) SelectableComponent::focusLost(cause);
}

// Sends the focus message ahead of the focus steps below and leaves its name in focusNotified, so
// that they do not send it again. A loss is told only after a gain; focusGiven stays set here and
// is cleared in focusOfChildComponentChanged.
void BoxComponent::focusNotify(bool lost)
{
    focusNotified = nullptr;
    if (lost) {
        if (!focusGiven) return;
        focusNotified = gensym("focuslost");
    } else {
        if (!canvas->autoLocksBox(this) || juce::Component::getCurrentlyFocusedComponent() != this)
            return;
        focusGiven = true;
        focusNotified = gensym("focusgained");
    }
    tellFocus(messageTarget(), focusNotified->s_name, canvas->getView());
}

void BoxComponent::gainFocusStep()
{
    juce::Component::SafePointer<BoxComponent> self(this);
    // Taking the mark also clears it, so it suppresses one message at most.
    const bool notified = std::exchange(focusNotified, nullptr) == gensym("focusgained");
    const bool told = canvas->mode().unlockedInteraction || canvas->mode().locked ||
                      (canvas->autoLocksBox(this) && !isSelected());
    // In an unlocked view without interaction, the focus only changes how the box is drawn.
    if (!told) {
        repaint();
        return;
    }
    focusGiven = true;
    if (!notified) tellFocus(messageTarget(), "focusgained", canvas->getView());
    // The focusgained handler may have deleted this component, so no member is read before this
    // check.
    if (!self || !textfieldComponent || suppressesInBoxEditing()) return;
    t_object *field = textfieldComponent->getTextfield();
    if (field && (object_attr_getlong(field, gensym("noactivate")) ||
                  object_attr_getlong(field, gensym("editwhenunlocked"))))
        return;
    beginEditingText();
}

void BoxComponent::focusOfChildComponentChanged(FocusChangeType)
{
    // The true counts children as well, so focus moving from the box into its own text field is
    // not a loss.
    if (hasKeyboardFocus(true)) {
        gainFocusStep();
        return;
    }
    juce::Component::SafePointer<BoxComponent> self(this);
    if (forwardTarget) endUnlockedInteraction();
    repaint();
    // The mark is taken before focusGiven is tested, so a stale one cannot silence a later
    // message.
    const bool told = std::exchange(focusNotified, nullptr) == gensym("focuslost");
    if (!focusGiven) return;
    focusGiven = false;
    if (!told) tellFocus(messageTarget(), "focuslost", canvas->getView());
}
