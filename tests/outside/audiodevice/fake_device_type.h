// SPDX-License-Identifier: GPL-3.0-or-later
/* A toolkit audio device type whose devices the test describes (names, rates, buffer sizes,
   whether opening fails) and whose devices run a real thread of their own, calling the
   device callback with 64-frame buffers of two inputs and two outputs. Counts opens and the
   buffers it delivered. */
#pragma once

#include <juce_audio_devices/juce_audio_devices.h>

#include <atomic>

namespace fake_audio {

// The device delivers this many frames per buffer whatever size open() is asked for.
constexpr int frames = 64;

// Shared by reference between the type and its devices, so it must outlive them both. The counters
// are atomic because the device's thread adds to buffers while the test reads it.
struct Setup {
    juce::StringArray inputs, outputs;
    int default_input = 0, default_output = 0;
    juce::Array<double> rates{48000.0, 96000.0};
    juce::Array<int> sizes{64, 128, 256};
    bool fail_open = false;
    // Counts successful opens only; a refused one returns before it.
    std::atomic<int> opens{0};
    std::atomic<int> buffers{0};
    std::atomic<double> opened_rate{0.0};
};

class Device : public juce::AudioIODevice, private juce::Thread {
public:
    Device(Setup &setup, const juce::String &name)
        : juce::AudioIODevice(name, "Fake"), juce::Thread("fake audio"), setup(setup)
    {
    }
    // Ends the thread while the members that run() uses still exist.
    ~Device() override { close(); }

    juce::StringArray getOutputChannelNames() override { return {"out 1", "out 2"}; }
    juce::StringArray getInputChannelNames() override { return {"in 1", "in 2"}; }
    juce::Array<double> getAvailableSampleRates() override { return setup.rates; }
    juce::Array<int> getAvailableBufferSizes() override { return setup.sizes; }
    int getDefaultBufferSize() override { return 128; }
    juce::String open(const juce::BigInteger &, const juce::BigInteger &, double rate,
                      int) override
    {
        // A non-empty string is how the toolkit is told that opening failed; the device stays
        // closed.
        if (setup.fail_open) return "the fake device will not open";
        ++setup.opens;
        setup.opened_rate.store(rate);
        opened = true;
        return {};
    }
    void close() override
    {
        stop();
        opened = false;
    }
    bool isOpen() override { return opened; }
    void start(juce::AudioIODeviceCallback *c) override
    {
        if (!opened || !c) return;
        // run() reads callback without a lock, so a running thread is ended before the pointer is
        // replaced.
        stop();
        callback = c;
        startThread();
    }
    void stop() override
    {
        // Waits up to 10 seconds for run() to leave its loop. The callback is cleared only
        // afterwards, since run() calls it without a null check.
        stopThread(10000);
        callback = nullptr;
    }
    bool isPlaying() override { return isThreadRunning(); }
    juce::String getLastError() override { return {}; }
    int getCurrentBufferSizeSamples() override { return frames; }
    double getCurrentSampleRate() override { return setup.opened_rate.load(); }
    int getCurrentBitDepth() override { return 32; }
    // Bits 0 and 1 are set (binary 11), matching the two channels that run() passes.
    juce::BigInteger getActiveOutputChannels() const override { return 3; }
    juce::BigInteger getActiveInputChannels() const override { return 3; }
    int getOutputLatencyInSamples() override { return 0; }
    int getInputLatencyInSamples() override { return 0; }

private:
    void run() override
    {
        // Zeroed once, before the loop: the inputs are silent, and the outputs keep what the
        // callback last wrote.
        float in[2][frames] = {}, out[2][frames] = {};
        const float *inputs[2] = {in[0], in[1]};
        float *outputs[2] = {out[0], out[1]};
        const juce::AudioIODeviceCallbackContext context;
        while (!threadShouldExit()) {
            callback->audioDeviceIOCallbackWithContext(inputs, 2, outputs, 2, frames, context);
            ++setup.buffers;
            // Pauses about 1 ms, a little quicker than real time: 64 frames at 48000 Hz last 1.33
            // ms. Stopping the thread cuts the wait short.
            wait(1);
        }
    }

    Setup &setup;
    bool opened = false;
    juce::AudioIODeviceCallback *callback = nullptr;
};

// Names are read from Setup at each call, so a test can edit the lists and then call changed() to
// tell the listeners.
class Type : public juce::AudioIODeviceType {
public:
    Type(const juce::String &name, Setup &setup) : juce::AudioIODeviceType(name), setup(setup) {}

    void scanForDevices() override {}
    juce::StringArray getDeviceNames(bool wantInputNames) const override
    {
        return wantInputNames ? setup.inputs : setup.outputs;
    }
    int getDefaultDeviceIndex(bool forInput) const override
    {
        return forInput ? setup.default_input : setup.default_output;
    }
    int getIndexOfDevice(juce::AudioIODevice *device, bool asInput) const override
    {
        // Matches by name; a null device or an unlisted name gives -1.
        return device ? getDeviceNames(asInput).indexOf(device->getName()) : -1;
    }
    bool hasSeparateInputsAndOutputs() const override { return true; }
    juce::AudioIODevice *createDevice(const juce::String &output,
                                      const juce::String &input) override
    {
        // One known name is enough; null comes back only if neither is listed.
        if (!setup.outputs.contains(output) && !setup.inputs.contains(input)) return nullptr;
        // The caller owns the device. It takes the output's name, or the input's when the output
        // is empty.
        return new Device(setup, output.isNotEmpty() ? output : input);
    }
    // The device list changed.
    void changed() { callDeviceChangeListeners(); }

private:
    Setup &setup;
};

}  // namespace fake_audio
