// SPDX-License-Identifier: GPL-3.0-or-later
/* The cell components other than text: a check box whose state is the cell's integer value, a
   horizontal slider of its float value, a colour swatch that edits the cell's colour through
   the colour popup and a hidden colour well and takes colour drops, and a menu cell whose items
   come from the client, from the font lists or from the table's styles. Each reads its value
   through the data view component and writes it as begin change, values, end change. Main
   thread. */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

#include "browser/widgets/CheckBoxToggleButton.h"
#include "graphics/context/jfill.h"
#include "ui/dataview/cells/DataTableComponent.h"

class ZOL_INTERNAL CheckBoxCustomComponent : public DataTableComponent,
                                             private juce::Button::Listener {
public:
    CheckBoxCustomComponent(DataViewComponent *view, int32_t options, t_symbol *argument);
    ~CheckBoxCustomComponent() override;
    void updateFromClient() override;
    void resized() override;
    void paint(juce::Graphics &g) override { DataTableComponent::paint(g); }
    /* Clicks the box as a press would. */
    bool activate() override;
    CheckBoxToggleButton &getButton() { return button; }

private:
    void buttonClicked(juce::Button *) override;
    void buttonStateChanged(juce::Button *) override;

    CheckBoxToggleButton button;
    int32_t value = 0;    // last read from or sent to the client
    bool clicked = false; // a click not yet handled

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(CheckBoxCustomComponent)
};

class ZOL_INTERNAL SliderCustomComponent : public DataTableComponent,
                                           private juce::Slider::Listener {
public:
    SliderCustomComponent(DataViewComponent *view, int32_t options, t_symbol *argument);
    ~SliderCustomComponent() override;
    void updateFromClient() override;
    void resized() override;
    void paint(juce::Graphics &g) override { DataTableComponent::paint(g); }
    juce::Slider &getSlider() { return slider; }

private:
    void sliderValueChanged(juce::Slider *) override;

    juce::Slider slider;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(SliderCustomComponent)
};

class ZOL_INTERNAL ColorCustomComponent : public DataTableComponent,
                                          public juce::DragAndDropTarget {
public:
    ColorCustomComponent(DataViewComponent *view, int32_t options, t_symbol *argument);
    ~ColorCustomComponent() override;
    void mouseDown(const juce::MouseEvent &e) override;
    void mouseDrag(const juce::MouseEvent &e) override;
    void mouseUp(const juce::MouseEvent &e) override;
    void paint(juce::Graphics &g) override;
    void updateFromClient() override;
    bool activate() override;
    void closePopup() override;

    bool isInterestedInDragSource(const SourceDetails &details) override;
    void itemDragEnter(const SourceDetails &details) override;
    void itemDragExit(const SourceDetails &details) override;
    void itemDropped(const SourceDetails &details) override;

    /* Opens the popup unless it hid less than 500 ms ago. */
    void openPopup();
    /* What the proxy hears from the well and the popup. */
    void wellNotified(t_symbol *message, t_object *sender, void *data);
    void clickedInScreen();

    uint32_t getColour() const { return colour; }  // packed ARGB
    bool isPopupShowing() const { return popupShowing; }
    bool isDropHovering() const { return dropHovering; }
    t_object *getWell() const { return well; }
    t_object *getPopup() const { return popup; }
    t_object *getProxy() const { return proxy; }
    /* Wall-clock ms at which the popup last hid, as the proxy keeps it. */
    int64_t popupHidAt() const;
    void setPopupHidAt(int64_t ms);

    struct Proxy;

private:
    /* Whether the client's value was a colour (3 or 4 atoms) or a fill (1 atom). */
    bool readFromClient();
    /* The open well takes the swatch's colour or fill. */
    void pushToWell();
    void changeColour(const t_jfill &fill, bool inTransaction);
    void sendColour(double red, double green, double blue, double alpha);
    void freeWell();
    /* The popup hid: an open change ends, the outline dims, the time is kept. */
    void popupHidden();
    void closeOwnClickScreen();
    Proxy *proxyRecord() const;

    uint32_t colour = 0;
    bool changeOpen = false;
    bool popupShowing = false;
    bool dropHovering = false;
    bool isFill = false;
    t_jfill fill{};
    t_object *well = nullptr;         // a box of wellPatcher
    t_object *wellPatcher = nullptr;  // owned: in no document
    t_object *popup = nullptr;  // owned while open
    t_object *proxy = nullptr;  // owned
    bool dragStarted = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(ColorCustomComponent)
};

class ZOL_INTERNAL MenuCustomComponent : public DataTableComponent {
public:
    MenuCustomComponent(DataViewComponent *view, int32_t options, t_symbol *argument);
    void mouseDown(const juce::MouseEvent &e) override;
    void paint(juce::Graphics &g) override;
    void updateFromClient() override;
    bool activate() override;
    /* Builds the menu the options ask for and shows it over the cell; acts on the choice. */
    void showMenu();

    int32_t getCurrentItem() const { return current; }
    const std::vector<t_symbol *> &getRecentFonts() const { return recent; }
    const std::vector<t_symbol *> &getFavoriteFonts() const { return favorites; }
    /* The text the cell shows: the client's item at the index with 0x1, else its value. */
    juce::String shownText();

private:
    int32_t current = 0;               // with 0x1: the item index shown
    std::vector<t_symbol *> recent;     // sorted, of the last font menu
    std::vector<t_symbol *> favorites;  // sorted, of the last font menu

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(MenuCustomComponent)
};
