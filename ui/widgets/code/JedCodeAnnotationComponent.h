// SPDX-License-Identifier: GPL-3.0-or-later
/* The component that holds a code editor and the error and warning marks drawn over it. Each
   mark (JedCodeAnnotation) is a band across its line with the message at its right end; the
   marks follow the editor as it scrolls or changes font, through the editor's listener. A
   mark also shows a button in the line-number gutter, which hides or shows its band, and,
   when the record describes the fault, a button at the band's end whose tooltip is that
   description. The editor gets the application's command manager. Main thread. */
#pragma once

#include <juce_gui_extra/juce_gui_extra.h>

#include <array>
#include <memory>
#include <vector>

#include "platform/internal_api.h"
#include "ui/widgets/code/JedCodeEditorComponent.h"
#include "zol_dictionary.h"

class JedCodeAnnotation;

// The band of one mark across the editor's text.
class ZOL_INTERNAL JedCodeAnnotationLineComponent : public juce::Component {
public:
    explicit JedCodeAnnotationLineComponent(JedCodeAnnotation &annotation);
    void paint(juce::Graphics &g) override;

private:
    JedCodeAnnotation &annotation;
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(JedCodeAnnotationLineComponent)
};

// The gutter button of one mark: a click hides or shows the mark's band.
class ZOL_INTERNAL JedCodeAnnotationButtonComponent : public juce::Component {
public:
    explicit JedCodeAnnotationButtonComponent(JedCodeAnnotation &annotation);
    void paint(juce::Graphics &g) override;
    void mouseDown(const juce::MouseEvent &e) override;
    // Whether the band shows; on at first.
    bool showsLine() const { return lineShown; }

private:
    JedCodeAnnotation &annotation;
    bool lineShown = true;
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(JedCodeAnnotationButtonComponent)
};

// The button at the end of a mark's band whose tooltip is the fault's description.
class ZOL_INTERNAL JedCodeAnnotationLineButtonComponent : public juce::Component,
                                                           public juce::SettableTooltipClient {
public:
    explicit JedCodeAnnotationLineButtonComponent(JedCodeAnnotation &annotation);
    void paint(juce::Graphics &g) override;

private:
    JedCodeAnnotation &annotation;
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(JedCodeAnnotationLineButtonComponent)
};

class ZOL_INTERNAL JedCodeAnnotation : public JedCodeEditorComponent::JedListener {
public:
    // From an error record: "type" ("warning" or else an error), "line" (from 1, default 1),
    // "col" (default -1), "msg" and "description".
    JedCodeAnnotation(JedCodeEditorComponent &editor, t_dictionary *record);
    ~JedCodeAnnotation() override;

    bool isWarning() const { return warning; }
    int getLine() const { return line; }
    int getColumn() const { return column; }
    const juce::String &getMessage() const { return message; }
    const juce::String &getDescription() const { return description; }
    juce::Component &getLineComponent() { return lineComponent; }
    JedCodeAnnotationButtonComponent &getButtonComponent() { return buttonComponent; }
    juce::Component &getLineButtonComponent() { return lineButtonComponent; }
    // The mark's colour: the theme's error or warning colour.
    juce::Colour getColour() const;
    // Over its line in the editor's text area; hidden while the line is off screen.
    void place();

    void editorScrolled() override { place(); }
    void fontChanged() override { place(); }

private:
    std::array<juce::Component *, 3> parts()
    {
        return {&lineComponent, &buttonComponent, &lineButtonComponent};
    }

    JedCodeEditorComponent &editor;
    bool warning = false;
    int line = 1;
    int column = -1;
    juce::String message, description;
    JedCodeAnnotationLineComponent lineComponent;
    JedCodeAnnotationButtonComponent buttonComponent;
    JedCodeAnnotationLineButtonComponent lineButtonComponent;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(JedCodeAnnotation)
};

class ZOL_INTERNAL JedCodeAnnotationComponent : public juce::Component,
                                                 private JedCodeEditorComponent::JedListener {
public:
    JedCodeAnnotationComponent(juce::CodeDocument &document, juce::CodeTokeniser *tokeniser);
    ~JedCodeAnnotationComponent() override;

    JedCodeEditorComponent &getEditor() { return editor; }
    // A copy of what the record says is kept; the record stays the caller's.
    void addError(t_dictionary *record);
    void clearErrors();
    int getAnnotationCount() const { return static_cast<int>(annotations.size()); }
    JedCodeAnnotation &getAnnotation(int i) { return *annotations[static_cast<size_t>(i)]; }

    void resized() override;

private:
    void editorScrolled() override { placeAll(); }
    void fontChanged() override { placeAll(); }
    void placeAll();

    JedCodeEditorComponent editor;
    std::vector<std::unique_ptr<JedCodeAnnotation>> annotations;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(JedCodeAnnotationComponent)
};
