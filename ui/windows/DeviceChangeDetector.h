// SPDX-License-Identifier: GPL-3.0-or-later
/* Device change detection. Device nodes made or removed under /dev count as device events; a
   burst of them gives one call, half a second after the last. The watch is polled by the
   toolkit's event loop, so events and the timer both arrive on the main thread. */
#pragma once

#include <juce_events/juce_events.h>

#include <cstdint>

#include "platform/internal_api.h"
#include "zol_object.h"

class ZOL_INTERNAL DeviceChangeDetector : public juce::Timer {
public:
    static constexpr int settleMs = 500;

    /* className names the watch, as a hidden window's class would. */
    explicit DeviceChangeDetector(const juce::String &className);
    ~DeviceChangeDetector() override;
    void timerCallback() override;
    virtual void systemDeviceChanged() = 0;
    /* One device event: the count to the call starts again. The watch calls it; so may tests. */
    void deviceEvent();
    const juce::String &getClassName() const { return className; }
    bool isWatching() const { return descriptor >= 0; }

private:
    juce::String className;
    int32_t descriptor = -1;

    JUCE_DECLARE_NON_COPYABLE(DeviceChangeDetector)
};

class ZOL_INTERNAL ZolDeviceChangeDetector : public DeviceChangeDetector {
public:
    ZolDeviceChangeDetector(const juce::String &className, t_object *detector);
    /* Sends the detector's client "devicechangedetected". */
    void systemDeviceChanged() override;

private:
    t_object *detector;
};

/* Registers "jdevicechangedetector" ("nobox"): made with (client, class name symbol), it owns a
   detector whose calls reach the client. Once. */
ZOL_INTERNAL void jdevicechangedetector_initclass(void) noexcept;
ZOL_INTERNAL DeviceChangeDetector *jdevicechangedetector_detector(t_object *x) noexcept;
