// SPDX-License-Identifier: GPL-3.0-or-later
/* The null driver's sound device through JUCE (reached in libZolAPI.so): JACK first, since a
   running server owns the sound card, then the first ALSA output. */
#include "drv_null/audio_device.h"

#include <juce_audio_devices/juce_audio_devices.h>

#include <memory>

// Opens one playback device through JUCE and passes its audio and error callbacks on to plain
// function pointers. The object is itself the callback JUCE holds while playing, so it has to
// outlive playback. Opening picks the device, starting stores the pointers and begins the
// callbacks, and closing deletes the object.
struct AudioDevice : public juce::AudioIODeviceCallback {
    // Members are destroyed in reverse order, so the device goes before the type that created it.
    std::unique_ptr<juce::AudioIODeviceType> type;
    std::unique_ptr<juce::AudioIODevice> device;
    t_audio_device_callback callback = nullptr;
    t_audio_device_failed failed = nullptr;
    void *context = nullptr;

    void audioDeviceIOCallbackWithContext(const float *const *, int, float *const *outputs,
                                          int channels, int frames,
                                          const juce::AudioIODeviceCallbackContext &) override
    {
        if (callback) callback(context, outputs, channels, frames);
    }
    void audioDeviceAboutToStart(juce::AudioIODevice *) override {}
    void audioDeviceStopped() override {}
    void audioDeviceError(const juce::String &) override
    {
        if (failed) failed(context);
    }
};

namespace {

// The device of type that opens with outputs channels, or null with *failure set.
std::unique_ptr<juce::AudioIODevice> open_of(juce::AudioIODeviceType &type, int32_t outputs,
                                             double rate, int32_t frames, std::string *failure)
{
    // JUCE requires a scan before names, the default index or a device can be asked of a type.
    type.scanForDevices();
    juce::StringArray names = type.getDeviceNames(false);
    if (names.isEmpty()) return nullptr;
    juce::String name = names[type.getDefaultDeviceIndex(false)];
    std::unique_ptr<juce::AudioIODevice> device(type.createDevice(name, {}));
    std::string label = type.getTypeName().toStdString() + " " + name.toStdString();
    if (!device) {
        *failure = label;
        return nullptr;
    }
    juce::BigInteger out;
    // Sets bits 0 to outputs - 1: for two outputs, bits 0 and 1.
    out.setRange(0, outputs, true);
    // The empty first set opens no inputs. JUCE returns an empty string on success, and may settle
    // on another rate or buffer size than asked.
    juce::String error = device->open({}, out, rate, frames);
    if (error.isNotEmpty()) {
        *failure = label + ": " + error.toStdString();
        return nullptr;
    }
    return device;
}

}  // namespace

AudioDevice *audio_device_open(int32_t outputs, double rate, int32_t frames, double *opened_rate,
                               int32_t *opened_frames, std::string *failure)
{
    try {
        auto made = std::make_unique<AudioDevice>();
        failure->clear();
        // Both types are created before the first pass, so the loop runs on after a success: each
        // pass takes ownership of its pointer, and a break would leak the second type.
        for (auto *type : {juce::AudioIODeviceType::createAudioIODeviceType_JACK(),
                           juce::AudioIODeviceType::createAudioIODeviceType_ALSA()}) {
            std::unique_ptr<juce::AudioIODeviceType> owned(type);
            if (!owned || made->device) continue;
            std::string reason;
            made->device = open_of(*owned, outputs, rate, frames, &reason);
            // The first reason found is kept, so a JACK error outlasts an ALSA one. It also stays
            // when ALSA then opens: success shows in the returned pointer, not in an empty
            // failure.
            if (made->device) made->type = std::move(owned);
            else if (failure->empty()) *failure = reason;
        }
        if (!made->device) {
            if (failure->empty()) *failure = "the default output (no JACK server, no ALSA output)";
            return nullptr;
        }
        *opened_rate = made->device->getCurrentSampleRate();
        *opened_frames = made->device->getCurrentBufferSizeSamples();
        // The caller owns the result until audio_device_close.
        return made.release();
    } catch (...) {
        *failure = "the default output (out of memory)";
        return nullptr;
    }
}

bool audio_device_start(AudioDevice *device, t_audio_device_callback callback,
                        t_audio_device_failed failed, void *context)
{
    if (!device || !device->device) return false;
    // The pointers are set before start, since the device's thread may call back before start
    // returns.
    device->callback = callback;
    device->failed = failed;
    device->context = context;
    device->device->start(device);
    return device->device->isPlaying();
}

void audio_device_stop(AudioDevice *device)
{
    if (device && device->device) device->device->stop();
}

void audio_device_close(AudioDevice *device)
{
    if (!device) return;
    if (device->device) device->device->close();
    device->device.reset();
    delete device;
}
