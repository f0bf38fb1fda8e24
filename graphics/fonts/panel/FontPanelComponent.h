// SPDX-License-Identifier: GPL-3.0-or-later
/* The font chooser the shared font panel window shows: the installed families, the typefaces
   (styles) of the chosen family and the sizes side by side under their headers, with a size
   field above the sizes and a size slider beside them. A choice of the user's shows in every
   control and is published as the application's "fontpanelfontname" and
   "fontpanelfontsize"; a font shown from outside (setCurrentFont) shows without publishing.
   The families list all installed families or, on request, only the fixed-width ones. Main
   thread. */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

#include "graphics/fonts/panel/FontPanelListBox.h"
#include "graphics/fonts/panel/FontPanelSlider.h"
#include "graphics/fonts/panel/StringArrayListBoxModel.h"
#include "platform/internal_api.h"

class ZOL_INTERNAL FontPanelComponent : public juce::Component,
                                        public StringArrayListBoxModel::Listener,
                                        public juce::Slider::Listener,
                                        public juce::Label::Listener {
public:
    enum { headerHeight = 26, fieldHeight = 26 };

    FontPanelComponent();
    ~FontPanelComponent() override;

    /* Shows family, style and size (0: no size) with the families list of the flag; publishes
       nothing. */
    void setCurrentFont(const juce::String &family, const juce::String &style, float size,
                        bool fixedWidthOnly);
    void setFixedWidthOnly(bool flag);
    /* Shows what changed of family, style and size; with publish, sets the application's font
       attributes from the result. */
    void applyFont(const juce::String &family, const juce::String &style, float size,
                   bool publish);
    /* Takes the colour provider's colours. */
    void applyColours();
    /* Lists the installed families again, and the fixed-width ones among them. */
    void collectFamilies();

    /* The family name the platform reports for family's regular face (family itself when it
       has no face), and the style name it reports for family in style (style itself). */
    static juce::String familyDisplayName(const juce::String &family);
    static juce::String styleDisplayName(const juce::String &family, const juce::String &style);
    /* Size 12 as "12", 12.5 as "12.5"; empty when not above 0. */
    static juce::String sizeText(float size);

    const juce::String &getCurrentFamily() const { return currentFamily; }
    const juce::String &getCurrentStyle() const { return currentStyle; }
    float getCurrentSize() const { return currentSize; }
    bool isFixedWidthOnly() const { return fixedWidthOnly; }
    const juce::StringArray &getAllFamilies() const { return allFamilies; }
    const juce::StringArray &getFixedWidthFamilies() const { return fixedWidthFamilies; }
    StringArrayListBoxModel &getFamiliesModel() { return *familiesModel; }
    StringArrayListBoxModel &getStylesModel() { return *stylesModel; }
    StringArrayListBoxModel &getSizesModel() { return *sizesModel; }
    FontPanelListBox &getFamiliesList() { return familiesList; }
    FontPanelListBox &getStylesList() { return stylesList; }
    FontPanelListBox &getSizesList() { return sizesList; }
    juce::Label &getSizeField() { return sizeField; }
    FontPanelSlider &getSizeSlider() { return sizeSlider; }
    juce::Label &getHeader(int column);

    void paint(juce::Graphics &g) override;
    void resized() override;

private:
    void itemSelected(StringArrayListBoxModel *model, const juce::String &text) override;
    void sliderValueChanged(juce::Slider *slider) override;
    void labelTextChanged(juce::Label *label) override;
    void editorShown(juce::Label *label, juce::TextEditor &editor) override;

    std::unique_ptr<StringArrayListBoxModel> familiesModel, stylesModel, sizesModel;
    bool fixedWidthOnly = false;
    juce::StringArray allFamilies;
    juce::StringArray fixedWidthFamilies;
    juce::StretchableLayoutManager layout;
    int lastWidth = 0;
    juce::Font panelFont;
    juce::Label familyHeader;
    FontPanelListBox familiesList;
    juce::Label styleHeader;
    FontPanelListBox stylesList;
    juce::Label sizeHeader;
    juce::Label sizeField;
    FontPanelListBox sizesList;
    FontPanelSlider sizeSlider;
    juce::String currentFamily, currentStyle;
    float currentSize = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(FontPanelComponent)
};
