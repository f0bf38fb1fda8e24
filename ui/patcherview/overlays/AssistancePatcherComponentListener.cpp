// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/patcherview/overlays/AssistancePatcherComponentListener.h"

#include "graphics/desktop/ui_clock.h"
#include "ui/patcherview/canvas/PatcherComponent.h"
#include "ui/windows/toolwindows/clue_internal.h"
#include "zol_translation.h"
#include "zol_windows.h"

namespace {

// Puts a connection hint in the clue window as soon as the mouse enters a let, and an assistance
// bubble on the canvas after a delay. Both enter callbacks go through entered(), which writes the
// hint, remembers the canvas and starts the timer; timerCallback() then builds the bubble. The
// hover fields set the next delay, and cordDragging selects the hint wording. With Ctrl held,
// entering a let changes nothing.
bool ctrlHeld()
{
    return juce::ModifierKeys::getCurrentModifiers().isCtrlDown();
}

}  // namespace

AssistancePatcherComponentListener::~AssistancePatcherComponentListener()
{
    stopTimer();
}

const char *AssistancePatcherComponentListener::hintFor(bool outlet) const
{
    static const char *const hints[2][3] = {
        {"Drag to connect from this inlet", "Release mouse button to connect to highlighted inlet",
         "Click to connect to highlighted inlet"},
        {"Click and drag to connect from the outlet",
         "Release mouse button to connect to highlighted outlet",
         "Click and drag to connect to highlighted outlet"}};
    const int state = !cordDragging ? 0
                      : juce::ModifierKeys::getCurrentModifiers().isAnyMouseButtonDown() ? 1
                                                                                           : 2;
    return hints[outlet ? 1 : 0][state];
}

void AssistancePatcherComponentListener::entered(PatcherComponent *canvas, bool outlet)
{
    if (ctrlHeld()) return;
    const juce::uint32 now = ui_clock::now();
    const juce::Component *box = canvas->getHoverBox();
    const juce::uint32 window = outlet ? 1000 : 2000;
    // The unsigned difference stays right when the clock wraps. Back on the same box after 1100
    // ms, an inlet (window 2000) waits 200 ms, an outlet (window 1000) 750 ms.
    const bool quick = hovered && box == lastBox && now - lastHover < window;
    // A safe pointer: if the canvas is deleted during the delay, timerCallback() reads null.
    pending = canvas;
    startTimer(quick ? 200 : 750);
    lastBox = box;
    lastHover = now;
    hovered = true;
    jclue_settext(0, "connect", str_tr(hintFor(outlet)));
}

void AssistancePatcherComponentListener::outletEntered(PatcherComponent *canvas)
{
    entered(canvas, true);
}

void AssistancePatcherComponentListener::inletEntered(PatcherComponent *canvas)
{
    entered(canvas, false);
}

void AssistancePatcherComponentListener::dropAssistance()
{
    // The hover fields stay, so moving on to a neighbouring let still gets the short delay.
    assistance.reset();
}

void AssistancePatcherComponentListener::outletLeft(PatcherComponent *)
{
    dropAssistance();
    jclue_clear();
}

void AssistancePatcherComponentListener::inletLeft(PatcherComponent *)
{
    dropAssistance();
    jclue_clear();
}

void AssistancePatcherComponentListener::cordDrawingBegun(PatcherComponent *)
{
    cordDragging = true;
    dropAssistance();
}

void AssistancePatcherComponentListener::cordDrawingFinished(PatcherComponent *)
{
    cordDragging = false;
    dropAssistance();
}

void AssistancePatcherComponentListener::timerCallback()
{
    // JUCE timers repeat, so this makes it fire once per entry.
    stopTimer();
    PatcherComponent *canvas = pending.getComponent();
    if (!canvas || canvas->mode().presentation) {
        dropAssistance();
        return;
    }
    // The old bubble goes before the new one is built, as its destructor may clear the clue
    // window.
    assistance.reset();
    assistance = std::make_unique<AssistanceComponent>(canvas);
    assistance->setInterceptsMouseClicks(false, false);
    canvas->addChildComponent(assistance.get());
    assistance->show();
}
