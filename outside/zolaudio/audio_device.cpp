// SPDX-License-Identifier: GPL-3.0-or-later
/* The sound device through JUCE (reached in libZolAPI.so): JACK first, since a running server
   owns the sound card, then the default ALSA device. */
#include "zol_audiodevice.h"

#include <juce_audio_devices/juce_audio_devices.h>

#include <atomic>
#include <cstdio>
#include <memory>
#include <string>

// Opens a sound device through JUCE, passes its audio blocks to a C callback and reports when the
// device fails. audio_device_open tries the device types in turn and hands the caller an owned
// handle, which audio_device_close must destroy. Between the two, audio_device_start installs the
// callbacks and sets the device running, and audio_device_stop halts it. The struct is itself the
// JUCE callback, so it has to outlive the running device. asked_to_stop is what tells a requested
// stop from a lost device: stop and close set it before they touch the device, and start clears
// it.
struct audio_device : public juce::AudioIODeviceCallback {
    std::unique_ptr<juce::AudioIODeviceType> type;
    std::unique_ptr<juce::AudioIODevice> device;
    t_audio_device_callback callback = nullptr;
    t_audio_device_failed failed = nullptr;
    void *context = nullptr;
    std::atomic<bool> asked_to_stop{false};

    void audioDeviceIOCallbackWithContext(const float *const *inputs, int input_channels,
                                          float *const *outputs, int output_channels,
                                          int frames,
                                          const juce::AudioIODeviceCallbackContext &) override
    {
        if (callback)
            callback(context, inputs, input_channels, outputs, output_channels, frames);
    }
    void audioDeviceAboutToStart(juce::AudioIODevice *) override {}
    // A stop nobody asked for is the device going away (a JACK server that quits).
    void audioDeviceStopped() override
    {
        if (!asked_to_stop.load() && failed) failed(context);
    }
    void audioDeviceError(const juce::String &) override
    {
        if (failed) failed(context);
    }
};

namespace {

// The type's default device of that direction, or "" when it asks for none or has none.
juce::String default_name(juce::AudioIODeviceType &type, bool input, int32_t channels)
{
    if (channels <= 0) return {};
    juce::StringArray names = type.getDeviceNames(input);
    if (names.isEmpty()) return {};
    int index = type.getDefaultDeviceIndex(input);
    // An index outside the list falls back to the first name: with two names, an index of -1 or 2
    // gives names[0].
    return names[index >= 0 && index < names.size() ? index : 0];
}

// The device of type that opens with those channels, or null with *failure set.
std::unique_ptr<juce::AudioIODevice> open_of(juce::AudioIODeviceType &type, int32_t inputs,
                                             int32_t outputs, double rate, int32_t frames,
                                             std::string *failure)
{
    // JUCE requires a scan before device names or default indices are asked for.
    type.scanForDevices();
    juce::String in = default_name(type, true, inputs);
    juce::String out = default_name(type, false, outputs);
    // *failure stays empty here, so the caller falls back to its general message unless another
    // type gave a reason.
    if ((inputs > 0 && in.isEmpty()) || (outputs > 0 && out.isEmpty())) return nullptr;
    // createDevice takes the output name first, then the input name.
    std::unique_ptr<juce::AudioIODevice> device(type.createDevice(out, in));
    std::string label = type.getTypeName().toStdString() + " " +
                        (out.isNotEmpty() ? out : in).toStdString();
    if (!device) {
        *failure = label;
        return nullptr;
    }
    juce::BigInteger in_mask, out_mask;
    // Sets bits 0 to inputs - 1, so 2 inputs give the mask 0b11; with none the mask stays empty.
    if (inputs > 0) in_mask.setRange(0, inputs, true);
    if (outputs > 0) out_mask.setRange(0, outputs, true);
    // open returns an empty string on success, otherwise the error text.
    juce::String error = device->open(in_mask, out_mask, rate, frames);
    if (error.isNotEmpty()) {
        *failure = label + ": " + error.toStdString();
        return nullptr;
    }
    return device;
}

void say(char *failure, int32_t size, const std::string &text)
{
    // snprintf cuts text that is too long and still ends it with a zero.
    if (failure && size > 0) std::snprintf(failure, static_cast<size_t>(size), "%s", text.c_str());
}

}  // namespace

t_audio_device *audio_device_open(int32_t inputs, int32_t outputs, double rate, int32_t frames,
                                  double *opened_rate, int32_t *opened_frames, char *failure,
                                  int32_t size) noexcept
{
    try {
        auto made = std::make_unique<audio_device>();
        std::string reason;
        for (auto *type : {juce::AudioIODeviceType::createAudioIODeviceType_JACK(),
                           juce::AudioIODeviceType::createAudioIODeviceType_ALSA()}) {
            // Both types are created before the loop starts, so each is owned here even when an
            // earlier one already opened; the skipped one is then freed.
            std::unique_ptr<juce::AudioIODeviceType> owned(type);
            if (!owned || made->device) continue;
            std::string why;
            made->device = open_of(*owned, inputs, outputs, rate, frames, &why);
            // The type is kept alongside its device. When both types fail, the first reason given
            // is the one reported.
            if (made->device) made->type = std::move(owned);
            else if (reason.empty()) reason = why;
        }
        if (!made->device) {
            say(failure, size,
                reason.empty() ? "the default device (no JACK server, no ALSA device)" : reason);
            return nullptr;
        }
        // The device may settle on another rate or buffer size than the one asked for, so the
        // caller gets the actual values.
        if (opened_rate) *opened_rate = made->device->getCurrentSampleRate();
        if (opened_frames) *opened_frames = made->device->getCurrentBufferSizeSamples();
        say(failure, size, "");
        return made.release();
    } catch (...) {
        say(failure, size, "the default device (out of memory)");
        return nullptr;
    }
}

int32_t audio_device_start(t_audio_device *device, t_audio_device_callback callback,
                           t_audio_device_failed failed, void *context) noexcept
{
    if (!device || !device->device) return 0;
    // Set before start, because the audio thread may call back as soon as the device runs.
    device->callback = callback;
    device->failed = failed;
    device->context = context;
    device->asked_to_stop.store(false);
    device->device->start(device);
    return device->device->isPlaying() ? 1 : 0;
}

void audio_device_stop(t_audio_device *device) noexcept
{
    if (!device || !device->device) return;
    // Must come before stop, which can call audioDeviceStopped; otherwise this stop would be
    // reported as a failure.
    device->asked_to_stop.store(true);
    device->device->stop();
}

void audio_device_close(t_audio_device *device) noexcept
{
    if (!device) return;
    device->asked_to_stop.store(true);
    if (device->device) device->device->close();
    // The device goes before the struct it may still point to as its callback.
    device->device.reset();
    delete device;
}
