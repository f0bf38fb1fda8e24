// SPDX-License-Identifier: GPL-3.0-or-later
/* The modal editor window: its placement beside the anchor and how it follows the anchor.
   The toolkit's movement watcher only reports moves relative to the anchor's own top-level
   window, so moving that window would go unseen; the window therefore also compares the
   anchor's screen position on every move it hears of. */
#include "ui/windows/dialogs/ModalEditorWindow.h"

#include "graphics/colors/themecolour.h"
#include "ui/widgets/modaleditorcomponent.h"

ModalEditorWindow::ModalEditorWindow(juce::Component *anchor, const juce::String &text,
                                     const juce::String &title, int32_t option)
    : juce::ResizableWindow(juce::String(), juce::Colours::white, true),
      juce::ComponentMovementWatcher(anchor), anchor(anchor)
{
    setWantsKeyboardFocus(false);
    setResizable(true, true);
    editor = new ModalEditorComponent(this, text, title, option);
    setContentOwned(editor, false);
    anchorScreen = anchor->getScreenPosition();
    setBounds(placeFor(anchorScreen));
}

// The bases go in reverse order: the watcher lets go of the anchor before the window goes.
ModalEditorWindow::~ModalEditorWindow() = default;

juce::Rectangle<int> ModalEditorWindow::placeFor(juce::Point<int> p)
{
    juce::Rectangle<int> area;
    if (const juce::Displays::Display *display =
            juce::Desktop::getInstance().getDisplays().getDisplayForPoint(p))
        area = display->userArea;
    int x = p.x + offset;
    int y = p.y + offset;
    if (!area.isEmpty()) {
        if (x + windowWidth > area.getRight()) x = area.getRight() - windowWidth;
        if (y + windowHeight > area.getBottom()) y = area.getBottom() - windowHeight;
    }
    return {x, y, windowWidth, windowHeight};
}

void ModalEditorWindow::paint(juce::Graphics &g)
{
    g.fillAll(jcolor_themecolour("projectwindow_background", juce::Colour()));
}

void ModalEditorWindow::componentMovedOrResized(juce::Component &component, bool wasMoved,
                                                bool wasResized)
{
    juce::ComponentMovementWatcher::componentMovedOrResized(component, wasMoved, wasResized);
    if (!wasMoved) return;
    const juce::Point<int> now = anchor->getScreenPosition();
    if (now == anchorScreen) return;
    componentMovedOrResized(true, false);
}

void ModalEditorWindow::componentMovedOrResized(bool wasMoved, bool)
{
    if (!wasMoved) return;
    anchorScreen = anchor->getScreenPosition();
    setTopLeftPosition(anchorScreen + juce::Point<int>(offset, offset));
    toFront(true);
}
