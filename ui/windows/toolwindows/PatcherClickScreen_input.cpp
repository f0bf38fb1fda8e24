// SPDX-License-Identifier: GPL-3.0-or-later
/* The click screen's mouse and keys. Every answer of the owner may run any code, so the screen
   checks it still exists after each question before it goes on. */
#include "graphics/desktop/ui_clock.h"
#include "ui/patcherview/box/BoxComponent.h"
#include "ui/windows/toolwindows/PatcherClickScreen.h"
#include "ui/windows/toolwindows/PrototypeButtonComponent.h"
#include "zol_atom.h"
#include "zol_attr.h"
#include "zol_jdisplay.h"
#include "zol_windows.h"

namespace {

// Moves this soon after a key are the pointer settling, not the user hovering.
constexpr juce::uint32 clickscreen_keyQuiet = 100;

}  // namespace

BoxComponent *PatcherClickScreen::boxUnderMouse(const juce::MouseEvent &e)
{
    // Each lookup ends an earlier press on no box; mouseDown sets the flag again after its own
    // lookup.
    pressOnNoBox = false;
    juce::Component *top = getTopLevelComponent();
    const juce::Point<int> at = top->getLocalPoint(this, e.getEventRelativeTo(this).getPosition());
    // The screen covers the canvas and would be its own hit. Switching off clicks for it and its
    // children lets the search see what lies beneath, and they must be switched on again before
    // returning. A hit that is not itself a BoxComponent gives null.
    setInterceptsMouseClicks(false, false);
    juce::Component *hit = top->getComponentAt(at);
    setInterceptsMouseClicks(true, true);
    return dynamic_cast<BoxComponent *>(hit);
}

void PatcherClickScreen::focusHolder()
{
    // The false leaves children out: when a child of the holder has the focus, the holder takes it
    // back, so that keys reach its keyPressed.
    if (holder && !holder->hasKeyboardFocus(false)) holder->grabKeyboardFocus();
}

void PatcherClickScreen::passTo(BoxComponent *box, const juce::MouseEvent &e,
                                void (BoxComponent::*handler)(const juce::MouseEvent &))
{
    (box->*handler)(e.getEventRelativeTo(box));
}

void PatcherClickScreen::closeFromScreen(bool byClick)
{
    // The owner's answer may free this screen: only copies are used.
    t_object *v = view, *t = target;
    clickscreen_tell(owner, "invisaction");
    if (v) object_attr_setlong(v, gensym("visible"), 0);
    // A closing click sends "showtarget" to the view; a double click or a key sends it to the
    // target.
    clickscreen_tell(byClick ? v : t, "showtarget");
}

void PatcherClickScreen::mouseMove(const juce::MouseEvent &e)
{
    const juce::uint32 now = ui_clock::now();
    const juce::Point<int> at = e.getEventRelativeTo(this).getPosition();
    // A repeated move to the same point asks the owner nothing. The position is stored before the
    // quiet check, so a move dropped there is not taken up until the mouse reaches another point.
    if (at == lastMousePosition) return;
    lastMousePosition = at;
    // The unsigned difference survives the clock wrapping: a key at 4294967290 and a move at 10
    // are 16 apart, so the move is ignored. keyPressedOnce keeps the initial lastKeyTime of 0 from
    // counting as a key.
    if (keyPressedOnce && now - lastKeyTime < clickscreen_keyQuiet) return;
    juce::Component::SafePointer<PatcherClickScreen> self(this);
    juce::Component::SafePointer<BoxComponent> box(boxUnderMouse(e));
    // A tracked box hears that the mouse left it before the next box is asked about.
    if (BoxComponent *tracked = trackedBox.getComponent(); tracked && tracked != box) {
        trackedBox = nullptr;
        passTo(tracked, e, &BoxComponent::mouseExit);
        if (!self) return;
        jclue_settext(-1, "", "");
    }
    bool tracking = false;
    if (box) {
        caption = askCaption("trackaction", box->getObject());
        if (!self) return;
        // The answer "__track__" is no caption: it asks for moves to go to the box itself, which
        // then gets neither caption nor frame. The box is checked again because the question may
        // have deleted it.
        if (caption == gensym("__track__") && box) {
            caption = nullptr;
            trackedBox = box.getComponent();
            tracking = true;
            passTo(box, e, &BoxComponent::mouseMove);
            if (!self) return;
        }
        if (box) setMouseCursor(box->getMouseCursor());
    } else {
        caption = nullptr;
        setMouseCursor(juce::MouseCursor::NormalCursor);
    }
    t_object *special = box && !tracking ? box->getObject() : nullptr;
    // Only a change goes through, so the owner is not asked "specialcount" on each move over the
    // same box.
    if (special != specialBox) setSpecialBox(special);
    if (self) repaint();
}

void PatcherClickScreen::mouseDown(const juce::MouseEvent &e)
{
    juce::Component::SafePointer<PatcherClickScreen> self(this);
    juce::Component::SafePointer<BoxComponent> box(boxUnderMouse(e));
    if (!box) {
        focusHolder();
        if (!self) return;
        dragger.startDraggingComponent(getTopLevelComponent(), e);
        pressOnNoBox = true;
        return;
    }
    const t_atom_long answer = askNumber("clickaction", box->getObject());
    if (!self) return;
    // An answer of 1 closes the holder and -1 hands the press to the box; with anything else the
    // press ends here.
    if (answer == 1) {
        closeFromScreen(true);
    } else if (answer == -1 && box) {
        // Set before the box handles the press, so that the drags and the release that follow
        // reach it. The holder takes the focus last, winning it back if the box's handler took it.
        passThroughBox = box.getComponent();
        passTo(box, e, &BoxComponent::mouseDown);
        if (self) focusHolder();
    }
}

void PatcherClickScreen::mouseDrag(const juce::MouseEvent &e)
{
    if (BoxComponent *box = passThroughBox.getComponent()) {
        // The box's handler may delete the box, so its cursor is read only if it survived.
        juce::Component::SafePointer<BoxComponent> alive(box);
        passTo(box, e, &BoxComponent::mouseDrag);
        if (alive) setMouseCursor(alive->getMouseCursor());
    } else if (pressOnNoBox) {
        dragger.dragComponent(getTopLevelComponent(), e, nullptr);
    }
}

void PatcherClickScreen::mouseUp(const juce::MouseEvent &e)
{
    if (BoxComponent *box = passThroughBox.getComponent()) {
        // Cleared before the call, so nothing of this screen is touched after the box's handler
        // has run.
        passThroughBox = nullptr;
        passTo(box, e, &BoxComponent::mouseUp);
    }
}

void PatcherClickScreen::mouseDoubleClick(const juce::MouseEvent &e)
{
    juce::Component::SafePointer<PatcherClickScreen> self(this);
    juce::Component::SafePointer<BoxComponent> box(boxUnderMouse(e));
    if (!box) {
        focusHolder();
        return;
    }
    const t_atom_long answer = askNumber("doubleclickaction", box->getObject());
    if (!self) return;
    if (answer == 1) {
        closeFromScreen(false);
    } else if (answer == -1 && box) {
        passThroughBox = box.getComponent();
        passTo(box, e, &BoxComponent::mouseDoubleClick);
        if (self) focusHolder();
    }
}

bool PatcherClickScreen::keyPressed(const juce::KeyPress &key)
{
    lastKeyTime = ui_clock::now();
    keyPressedOnce = true;
    const bool tab = key.getKeyCode() == juce::KeyPress::tabKey;
    if (tab) prototypeButton.reset();
    juce::Component::SafePointer<PatcherClickScreen> self(this);
    t_atom code;
    atom_setlong(&code, jkeyboard_convert_keycode(key.getKeyCode()));
    const t_atom answer = ask("keyaction", specialBox, &code);
    // Once the screen is gone, the key counts as used and no member may be read.
    if (!self) return true;
    if (atom_gettype(&answer) == atomtype_obj) {
        auto *box = static_cast<t_object *>(atom_getobj(&answer));
        // Naming the box that is already special changes nothing and leaves the key unused. A
        // different one moves the highlight, and its caption comes from "caption" rather than the
        // "trackaction" used for hovering.
        if (box == specialBox) return false;
        setSpecialBox(box);
        trackedBox = nullptr;
        caption = specialBox ? askCaption("caption", specialBox) : nullptr;
        if (self) repaint();
        return true;
    }
    if (atom_gettype(&answer) != atomtype_nothing && clickscreen_number(answer) == 1) {
        closeFromScreen(false);
        return true;
    }
    // A Tab that the owner neither answers with a box nor closes on clears the highlight, yet is
    // still reported as unused.
    if (tab) {
        specialBox = nullptr;
        trackedBox = nullptr;
        caption = nullptr;
        repaint();
    }
    return false;
}
