// SPDX-License-Identifier: GPL-3.0-or-later
/* The code box's component in one patcher view: the shared code editor inside a frame (a
   17-pixel bar on top titled "CodeBox", side strips, a bottom bar with a compile button),
   or the editor alone when the box sits in a sidebar. The frame is the box's handle: a press
   on it is passed to the enclosing box component, which selects and drags the box. A press
   and release both on the compile button, or Ctrl+Return in the editor, send "compile" to
   the box. The box is reached only while it is live. Main thread. */
#pragma once

#include <juce_gui_extra/juce_gui_extra.h>

#include <memory>

#include "platform/internal_api.h"
#include "ui/widgets/code/JedTextEditor.h"
#include "zol_object.h"

class ZOL_INTERNAL CodeBoxComponent : public juce::Component,
                                      private JedCodeEditorComponent::JedListener {
public:
    static constexpr int barHeight = 16;

    explicit CodeBoxComponent(t_object *box);
    ~CodeBoxComponent() override;

    JedTextEditor &getTextEditor() { return *editor; }
    JedCodeEditorComponent &getEditor() { return editor->getEditor(); }
    void setMargin(int pixels);
    void setInsideBar(bool inside);
    bool isButtonHovered() const { return buttonHover; }
    // The compile button's zone, in this component.
    juce::Rectangle<float> getButtonZone() const;

    void resized() override;
    void paint(juce::Graphics &g) override;
    void mouseMove(const juce::MouseEvent &e) override;
    void mouseExit(const juce::MouseEvent &e) override;
    void mouseDown(const juce::MouseEvent &e) override;
    void mouseDrag(const juce::MouseEvent &e) override;
    void mouseUp(const juce::MouseEvent &e) override;

private:
    void compileRequested() override;
    void sendCompile();
    bool inZone(juce::Point<float> p) const;
    juce::Component *enclosingBox() const;

    t_object *owner;  // the box; not owned
    std::unique_ptr<JedTextEditor> editor;
    int margin = 4;
    bool insideBar = false;
    bool buttonHover = false, buttonPressed = false, forwardingMouse = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(CodeBoxComponent)
};
