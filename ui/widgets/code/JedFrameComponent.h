// SPDX-License-Identifier: GPL-3.0-or-later
/* The text editor window's content: the code editor, the find bar over it (hidden until the
   owner shows it) and the status line under it, which names the line under the mouse and the
   caret's line and shows the owner's error status, a link to its line when it names one.
   The owner (a text editor object) answers "geterrorstatus" and "selectline"; it is reached
   only while it is live. Main thread. */
#pragma once

#include <juce_gui_extra/juce_gui_extra.h>

#include <memory>

#include "platform/internal_api.h"
#include "ui/widgets/FindComponent.h"
#include "ui/widgets/code/JedTextEditor.h"

class ZOL_INTERNAL JedLineComponent : public juce::Component, public juce::ChangeListener {
public:
    static constexpr int lineHeight = 20;

    JedLineComponent(t_object *owner, JedTextEditor &editor);

    // "Cursor Line: n   Insertion Point Line: m", each part only while known.
    juce::String getLeftText() const;
    // The owner's error status; empty without one.
    juce::String getErrorStatus() const;
    bool isOverStatusLink() const { return overStatusLink; }
    int getHoverLine() const { return hoverLine; }
    int getCaretLine() const { return caretLine; }

    void paint(juce::Graphics &g) override;
    void mouseMove(const juce::MouseEvent &e) override;
    void mouseExit(const juce::MouseEvent &e) override;
    void mouseUp(const juce::MouseEvent &e) override;
    void changeListenerCallback(juce::ChangeBroadcaster *) override;

private:
    // Width the status text takes at the right, for its text.
    int statusWidth(const juce::String &status) const;
    bool onStatusLink(const juce::MouseEvent &e) const;
    bool updateCaretLine();

    t_object *owner;        // not owned
    JedTextEditor &jedEditor;
    int hoverLine = -1;     // document line under the mouse in the editor
    int caretLine = -1;
    bool overStatusLink = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(JedLineComponent)
};

class ZOL_INTERNAL JedFrameComponent : public juce::Component {
public:
    explicit JedFrameComponent(t_object *owner);
    ~JedFrameComponent() override;

    JedTextEditor &getTextEditor() { return *jedEditor; }
    FindComponent &getFindBar() { return *findBar; }
    JedLineComponent &getLineComponent() { return *lineComponent; }
    // Shows or hides the find bar and lays out again.
    void showFindBar(bool show);

    void resized() override;

private:
    t_object *owner;  // not owned
    std::unique_ptr<JedTextEditor> jedEditor;
    std::unique_ptr<FindComponent> findBar;
    std::unique_ptr<JedLineComponent> lineComponent;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(JedFrameComponent)
};
