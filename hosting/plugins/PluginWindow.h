// SPDX-License-Identifier: GPL-3.0-or-later
/* The toolkit side of a hosted plug-in: the window that shows its editor, and the object
   through which the instance tells the owner of changes and asks it for transport time. */
#pragma once

#include "hosting/plugins/jpluginwrapper_internal.h"

class PluginWindow : public juce::DocumentWindow {
public:
    /* Shows editor (the window owns it) at 100, 100. */
    PluginWindow(juce::Component *editor, t_jpluginwrapper *wrapper, const juce::String &title,
                 bool layer);
    ~PluginWindow() override;
    void activeWindowStatusChanged() override;
    int getDesktopWindowStyleFlags() const override;
    void closeButtonPressed() override;

    t_jpluginwrapper *wrapper;
    char layer;
    char closing = 0;
};

class WrapperInterface : public juce::AudioProcessorListener, public juce::AudioPlayHead {
public:
    explicit WrapperInterface(t_object *owner) : owner(owner) {}
    void audioProcessorParameterChanged(juce::AudioProcessor *, int index, float value) override;
    void audioProcessorChanged(juce::AudioProcessor *, const ChangeDetails &) override;
    juce::Optional<PositionInfo> getPosition() const override;

    t_object *owner;
};
