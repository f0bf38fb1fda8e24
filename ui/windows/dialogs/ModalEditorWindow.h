// SPDX-License-Identifier: GPL-3.0-or-later
/* A small top-level window for editing a longer text (a menu bar's script, a table cell): 418 by
   260 pixels, 25 pixels right of and below the component it edits for, kept inside the user
   area of that component's display, and following the component when its window moves. The
   creator runs it modally and reads the result from its ModalEditorComponent. Main thread. */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>

#include "platform/internal_api.h"

class ModalEditorComponent;

class ZOL_INTERNAL ModalEditorWindow : public juce::ResizableWindow,
                                       public juce::ComponentMovementWatcher {
public:
    static constexpr int windowWidth = 418;
    static constexpr int windowHeight = 260;
    static constexpr int offset = 25;

    // anchor: the component edited for, not owned; it must outlive the window.
    ModalEditorWindow(juce::Component *anchor, const juce::String &text,
                      const juce::String &title, int32_t option);
    ~ModalEditorWindow() override;

    ModalEditorComponent *getEditor() const { return editor; }
    juce::Component *getAnchor() const { return anchor; }

    // Where the window opens for an anchor whose top-left corner is at p on the screen.
    static juce::Rectangle<int> placeFor(juce::Point<int> p);

    void paint(juce::Graphics &g) override;
    using juce::ComponentMovementWatcher::componentMovedOrResized;
    void componentMovedOrResized(juce::Component &component, bool wasMoved,
                                 bool wasResized) override;
    void componentMovedOrResized(bool wasMoved, bool wasResized) override;
    void componentPeerChanged() override {}
    void componentVisibilityChanged() override {}

private:
    juce::Component *anchor;
    ModalEditorComponent *editor;  // owned as the window's content
    juce::Point<int> anchorScreen;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ModalEditorWindow)
};
