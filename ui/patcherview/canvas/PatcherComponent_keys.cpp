// SPDX-License-Identifier: GPL-3.0-or-later
/* Every key that reaches a patcher view: the order of the parameter-mapping keys, the keys
   while cords are drawn, the patching keys of an unlocked view
   (PatcherComponent_keys_patching.cpp), the key delegate, and the report of presses and
   releases to the application with the list of held keys. The toolkit gives no repeat mark: a
   press of a key that is in the held list and still held is the system's repeat. Main thread. */
#include "ui/patcherview/canvas/canvas_keys.h"

#include "app/shell/keydispatch.h"
#include "ui/patcherview/canvas/PatcherComponent.h"
#include "ui/patcherview/canvas/PatcherContentComponent.h"
#include "zol_attr.h"
#include "zol_jdisplay.h"

namespace {

bool anyRepeatOf(int keyCode)
{
    for (const canvas_keys::HeldKey &k : canvas_keys::heldKeys())
        if (k.keyCode == keyCode) return true;
    return false;
}

}  // namespace

namespace canvas_keys {

std::vector<HeldKey> &heldKeys()
{
    static std::vector<HeldKey> keys;
    return keys;
}

int32_t applicationModifiers(int flags)
{
    return jkeyboard_convert_modifiers(flags, 0);
}

}  // namespace canvas_keys

juce::KeyPress PatcherComponent::KeyEvent::press() const
{
    return juce::KeyPress(keyCode, juce::ModifierKeys(modifiers), textCharacter);
}

PatcherComponent::KeyEvent PatcherComponent::keyEventOf(const juce::KeyPress &key)
{
    KeyEvent e;
    e.keyCode = key.getKeyCode();
    e.modifiers = key.getModifiers().getRawFlags() &
                  (juce::ModifierKeys::shiftModifier | juce::ModifierKeys::ctrlModifier |
                   juce::ModifierKeys::altModifier);
    e.textCharacter = key.getTextCharacter();
    // The platform's code is the one the toolkit keeps: Linux gives the toolkit no other.
    e.nativeKeyCode = e.keyCode;
    e.repeat = anyRepeatOf(e.keyCode) && seams().keyHeld && seams().keyHeld(e.keyCode);
    return e;
}

bool PatcherComponent::keyPressed(const juce::KeyPress &key)
{
    // A key from the content (or a box in it) bubbles up here after the content asked.
    if (content && content->hasKeyboardFocus(true)) return false;
    return keyPressed(keyEventOf(key));
}

bool PatcherComponent::keyPressed(const KeyEvent &e)
{
    const juce::KeyPress key = e.press();
    const int32_t character = jkeyboard_keycode_to_char(&key);
    const int32_t modifiers = jkeyboard_convert_modifiers(e.modifiers, e.repeat ? 1 : 0);
    const int32_t value = jkeyboard_convert_keycode(e.keyCode);

    if (mode().mappingEnabled) return mappingKey(e, character, modifiers, value);

    if (!dragCords.empty()) {
        if (e.keyCode == juce::KeyPress::escapeKey) {
            releaseCords(true);
            return true;
        }
        if (!passesWhileDrawing(e)) return true;
    }

    bool used = false;
    if (!mode().locked && (!pressIsTracked || passesWhileDrawing(e))) {
        const PatchingKey answer = patchingKey(e, used);
        if (answer == PatchingKey::unused) return false;
        if (answer == PatchingKey::used) return true;
    }

    if (!used) {
        auto *delegate = static_cast<t_object *>(object_attr_getobj(view, gensym("keydelegate")));
        if (delegate && sendKeyToBox(delegate, key, gensym("key"))) used = true;
    }

    if (!(seams().debuggerHalted && seams().debuggerHalted()))
        reportKeyDown(e, character, modifiers, value);

    if (used) {
        if (auto *peer = getPeer()) peer->performAnyPendingRepaintsNow();
    } else if (e.keyCode == juce::KeyPress::escapeKey) {
        object_method(view, gensym("finddoneclicked"));
    }
    return used;
}

bool PatcherComponent::passesWhileDrawing(const KeyEvent &e)
{
    const juce::juce_wchar c = e.textCharacter;
    return c == 'H' || c == 'Z' || c == 'h' || c == 'z';
}

void PatcherComponent::reportKeyDown(const KeyEvent &e, int32_t character, int32_t modifiers,
                                     int32_t value)
{
    auto &held = canvas_keys::heldKeys();
    for (size_t i = held.size(); i-- > 0;) {
        if (held[i].keyCode != e.keyCode) continue;
        if (e.repeat) return;
        // Pressed again without a repeat: its release went elsewhere.
        keyup_dispatch(character, e.nativeKeyCode, modifiers, value);
        held.erase(held.begin() + std::ptrdiff_t(i));
        break;
    }
    if (findParentComponentOfClass<PatcherComponent>()) return;  // the outer canvas reports
    keydown_dispatch(character, e.nativeKeyCode, modifiers, value, 0);
    held.push_back({e.keyCode, e.modifiers, e.textCharacter, e.nativeKeyCode, character});
}

bool PatcherComponent::keyStateChanged(bool)
{
    auto &held = canvas_keys::heldKeys();
    for (size_t i = held.size(); i-- > 0;) {
        if (i >= held.size()) continue;  // a listener below may have changed the list
        const canvas_keys::HeldKey k = held[i];
        if (seams().keyHeld && seams().keyHeld(k.keyCode)) continue;
        held.erase(held.begin() + std::ptrdiff_t(i));
        keyup_dispatch(k.character, k.nativeKeyCode, canvas_keys::applicationModifiers(k.modifiers),
                       jkeyboard_convert_keycode(k.keyCode));
        auto *delegate = static_cast<t_object *>(object_attr_getobj(view, gensym("keydelegate")));
        if (delegate)
            sendKeyToBox(delegate, juce::KeyPress(k.keyCode, juce::ModifierKeys(k.modifiers),
                                                  k.textCharacter),
                         gensym("keyup"));
    }
    return false;
}
