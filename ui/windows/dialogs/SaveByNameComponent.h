// SPDX-License-Identifier: GPL-3.0-or-later
/* The save-by-name strip of a patcher window: shown over the window's bottom edge at the right
   of a command's toolbar item, it holds a short description, a field with a proposed name and,
   once the action is done, a confirmation that fades out. What it proposes, what Return does
   and the texts it shows come from a delegate object ("favoritesave" saves a snippet,
   "projectsave" duplicates a project, savebyname_delegates.cpp). The frame owns one strip for
   its whole life and neither shows nor lays it out. Main thread. */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <memory>

#include "platform/internal_api.h"
#include "zol_object.h"

class ClearableTextEditor;
class PatcherFrameComponent;

class ZOL_INTERNAL SaveByNameComponent : public juce::Component,
                                         public juce::TextEditor::Listener,
                                         public juce::Button::Listener,
                                         public juce::Timer,
                                         public juce::ComponentListener {
public:
    static constexpr int stripWidth = 310;
    static constexpr int cancelledMilliseconds = 1000;
    static constexpr int savedMilliseconds = 3000;
    static constexpr int fadeMilliseconds = 400;

    explicit SaveByNameComponent(PatcherFrameComponent *frame);
    ~SaveByNameComponent() override;

    PatcherFrameComponent *getFrame() const { return frame; }
    // The delegate that drives the strip from now on (null lets go); asks it "getcount".
    void setDelegate(t_object *delegate);
    t_object *getDelegate() const { return delegate; }
    // true starts editing a proposed name, false finishes and shows the result.
    void setEditing(bool editing);
    // Fades out, hides, and has the delegate clean up.
    void dismiss();
    // At the right edge of the command's toolbar item, at the frame's bottom.
    void updatePosition();

    ClearableTextEditor *getEditor() const { return editor.get(); }
    juce::Button *getBrowserButton() const { return browserButton.get(); }
    // The text painted at the left: the description, or the result once done.
    const juce::String &getMessageText() const { return messageText; }
    int32_t getCount() const { return count; }
    int32_t getLabelX() const { return labelX; }
    bool isDone() const { return done; }
    bool isSaved() const { return saved; }
    bool isCancelled() const { return cancelled; }
    bool isDismissPending() const { return dismissPending; }
    bool isMouseInside() const { return mouseInside; }

    void paint(juce::Graphics &g) override;
    void resized() override;
    void mouseEnter(const juce::MouseEvent &e) override;
    void mouseExit(const juce::MouseEvent &e) override;

    void textEditorTextChanged(juce::TextEditor &) override {}
    void textEditorReturnKeyPressed(juce::TextEditor &) override;
    void textEditorEscapeKeyPressed(juce::TextEditor &editor) override;
    void textEditorFocusLost(juce::TextEditor &) override;
    void buttonClicked(juce::Button *button) override;
    void timerCallback() override;
    void componentMovedOrResized(juce::Component &, bool, bool) override { updatePosition(); }

private:
    void finish();
    void listenToFrame(bool listen);
    juce::String delegateText(const char *message) const;
    // Asks the delegate for the text to paint (paint itself asks nobody).
    void refreshMessage();

    PatcherFrameComponent *frame;  // parent; not owned
    std::unique_ptr<ClearableTextEditor> editor;
    t_object *delegate = nullptr;
    std::unique_ptr<juce::Button> browserButton;
    int32_t labelX = 18;
    bool done = false;
    int32_t count = 1;
    bool saved = false, cancelled = false, dismissPending = false, mouseInside = false;
    bool listening = false;
    juce::String messageText;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(SaveByNameComponent)
};
