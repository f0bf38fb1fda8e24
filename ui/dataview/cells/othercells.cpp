// SPDX-License-Identifier: GPL-3.0-or-later
/* The check box and slider cells. The check box toggles on the press and sends its new state
   at once; a refresh sets the state silently and stores it first, so it never echoes a value
   back. The slider sends each value it takes, a refreshed one included. Main thread. */
#include "ui/dataview/cells/othercells.h"

#include "ui/dataview/DataViewComponent.h"

CheckBoxCustomComponent::CheckBoxCustomComponent(DataViewComponent *view, int32_t options,
                                                 t_symbol *argument)
    : DataTableComponent(view, options, argument), button(juce::String())
{
    button.setColourName(gensym("zolwindow_posttext"));
    button.addListener(this);
    button.setWantsKeyboardFocus(false);
    button.setClickingTogglesState(true);
    button.setTriggeredOnMouseDown(true);
    if (view) button.setFont(view->getFont());
    addAndMakeVisible(button);
}

CheckBoxCustomComponent::~CheckBoxCustomComponent()
{
    button.removeListener(this);
}

void CheckBoxCustomComponent::updateFromClient()
{
    DataViewComponent *v = getView();
    if (!v) return;
    value = static_cast<int32_t>(v->cellGetInt(getSection(), getRow(), getColumnId()));
    button.setToggleState(value != 0, juce::dontSendNotification);
}

void CheckBoxCustomComponent::resized()
{
    button.setBounds(getLocalBounds().reduced(2));
}

bool CheckBoxCustomComponent::activate()
{
    button.triggerClick();
    return true;
}

/* The toolkit tells a toggle by a press through the click alone (its state message comes only
   with the release), so the click handles the change at once; the release's state message
   then finds nothing new. */
void CheckBoxCustomComponent::buttonClicked(juce::Button *b)
{
    clicked = true;
    buttonStateChanged(b);
}

void CheckBoxCustomComponent::buttonStateChanged(juce::Button *)
{
    juce::Component::SafePointer<CheckBoxCustomComponent> alive(this);
    const int32_t state = button.getToggleState() ? 1 : 0;
    if (state != value) {
        value = state;
        if (DataViewComponent *v = getView()) {
            juce::Component::SafePointer<DataViewComponent> view(v);
            v->cellBeginChange(getSection(), getRow(), getColumnId());
            if (view && alive) v->cellSetInt(getSection(), getRow(), getColumnId(), state);
            if (view && alive) v->cellEndChange(getSection(), getRow(), getColumnId());
        }
    }
    if (!alive || !clicked) return;
    clicked = false;
    if (DataViewComponent *v = getView()) v->cellClick(getSection(), getRow(), getColumnId());
}

SliderCustomComponent::SliderCustomComponent(DataViewComponent *view, int32_t options,
                                             t_symbol *argument)
    : DataTableComponent(view, options, argument)
{
    slider.setSliderStyle(juce::Slider::LinearHorizontal);
    slider.addListener(this);
    slider.setWantsKeyboardFocus(false);
    if (options & 0x1) slider.setTextBoxStyle(juce::Slider::NoTextBox, true, 0, 0);
    if (options & 0x2) slider.setRange(0.0, 1.0, 0.0);
    addAndMakeVisible(slider);
}

SliderCustomComponent::~SliderCustomComponent()
{
    slider.removeListener(this);
}

void SliderCustomComponent::updateFromClient()
{
    DataViewComponent *v = getView();
    if (!v) return;
    slider.setValue(v->cellGetFloat(getSection(), getRow(), getColumnId()),
                    juce::sendNotificationAsync);
}

void SliderCustomComponent::resized()
{
    slider.setBounds(getLocalBounds().reduced(2));
}

void SliderCustomComponent::sliderValueChanged(juce::Slider *)
{
    if (DataViewComponent *v = getView())
        v->cellSetFloat(getSection(), getRow(), getColumnId(), slider.getValue());
}
