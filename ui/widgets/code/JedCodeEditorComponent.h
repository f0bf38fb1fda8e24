// SPDX-License-Identifier: GPL-3.0-or-later
/* The code editor component shared by the code box and the text editor window: the toolkit's
   code editor with the interface theme's colours, tabs of four, listeners told of compile
   requests, scrolling and font changes, and a change message whenever a key moves the caret.
   Ctrl+Return asks the listeners to compile instead of breaking the line; Escape tells the
   owner "finddoneclicked"; the paste keys ask an owner that pastes to paste into this editor (with no owner left they
   only warn). The owner is the runtime object it serves; it may be freed before
   the editor, so it is only reached while it is still live. Main thread. */
#pragma once

#include <juce_gui_extra/juce_gui_extra.h>

#include <vector>

#include "platform/internal_api.h"
#include "zol_object.h"

class ZOL_INTERNAL JedCodeEditorComponent : public juce::CodeEditorComponent,
                                            public juce::ChangeBroadcaster {
public:
    // The selection's colour while neither the editor nor a child has the keyboard focus.
    static constexpr int unfocusedHighlightColourId = 0x1004506;

    class ZOL_INTERNAL JedListener {
    public:
        virtual ~JedListener() = default;
        virtual void compileRequested() {}
        virtual void editorScrolled() {}
        virtual void fontChanged() {}
    };

    JedCodeEditorComponent(juce::CodeDocument &document, juce::CodeTokeniser *tokeniser);
    ~JedCodeEditorComponent() override;

    // The theme's editor colours, then the tokeniser's scheme; repaints.
    void applyThemeColours();
    void addJedListener(JedListener *listener);
    void removeJedListener(JedListener *listener);

    void setOwner(t_object *object) { owner = object; }
    // The owner while it is live, else null.
    t_object *getLiveOwner() const;

    void paint(juce::Graphics &g) override;
    bool keyPressed(const juce::KeyPress &key) override;
    // The selection goes to the runtime's clipboard (the "clipboard" class), where the
    // runtime's own pastes read it; cutting copies through this too.
    bool copyToClipboard() override;
    // With a tokeniser, text typed at the end of a line (the return key's line break) is
    // followed by a tab for every tab the line starts with and every "{" on it.
    void handleReturnKey() override;
    void focusGained(FocusChangeType cause) override;
    void focusLost(FocusChangeType cause) override;
    void focusOfChildComponentChanged(FocusChangeType cause) override;

private:
    using Notification = void (JedListener::*)();
    // Last to first; a listener may remove itself (or others) meanwhile.
    void tellListeners(Notification notification);
    void updateLineNumberBackground();
    void updateHighlightColour();

    std::vector<JedListener *> listeners;  // not owned, in the order added
    int lastFirstLine = 0;
    juce::Font lastFont;
    t_object *owner = nullptr;  // not owned
    juce::CodeTokeniser *codeTokeniser;  // not owned; null: no colouring
    juce::Colour focusedHighlight;  // the selection's colour while the editor has the focus

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(JedCodeEditorComponent)
};
