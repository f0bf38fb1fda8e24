// SPDX-License-Identifier: GPL-3.0-or-later
/* A plug-in format of the tests' own: a file "*.zoltestplugin" holds one kind name a line
   ("gain", "midiecho", "double", "buses", "slow", "pass": the samples left as they are), each a plug-in type made in this process. */
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace test_plugin {

/* Raised by a "slow" plug-in when its block begins and when it has ended. */
inline std::atomic<int> &slow_entered()
{
    static std::atomic<int> n{0};
    return n;
}
inline std::atomic<int> &slow_finished()
{
    static std::atomic<int> n{0};
    return n;
}

class TestInstance : public juce::AudioPluginInstance {
public:
    explicit TestInstance(const juce::PluginDescription &d)
        : juce::AudioPluginInstance(stereo()), description(d), kind(d.descriptiveName)
    {
        gain = new juce::AudioParameterFloat(juce::ParameterID("gain", 1), "Gain",
                                             juce::NormalisableRange<float>(0.0f, 1.0f), 0.5f);
        addHostedParameter(std::unique_ptr<juce::AudioParameterFloat>(gain));
    }
    static BusesProperties stereo()
    {
        auto two = juce::AudioChannelSet::stereo();
        return BusesProperties().withInput("In", two, true).withOutput("Out", two, true);
    }
    void fillInPluginDescription(juce::PluginDescription &d) const override { d = description; }
    const juce::String getName() const override { return description.name; }
    void prepareToPlay(double, int) override { ++prepared; }
    void releaseResources() override {}
    template <class S>
    void process(juce::AudioBuffer<S> &buffer, juce::MidiBuffer &midi)
    {
        if (kind == "slow") {
            ++slow_entered();
            slow_entered().notify_all();
            // The plug-in's own work, which takes this long.
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            ++slow_finished();
        }
        if (kind != "midiecho") midi.clear();
        if (kind != "pass") buffer.applyGain(S(gain->get()));
    }
    void processBlock(juce::AudioBuffer<float> &b, juce::MidiBuffer &m) override { process(b, m); }
    void processBlock(juce::AudioBuffer<double> &b, juce::MidiBuffer &m) override { process(b, m); }
    bool supportsDoublePrecisionProcessing() const override { return kind == "double"; }
    bool isBusesLayoutSupported(const BusesLayout &l) const override
    {
        if (kind != "buses") return true;
        int n = l.getMainOutputChannels();
        return n >= 1 && n <= 2;
    }
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return kind == "midiecho"; }
    bool producesMidi() const override { return kind == "midiecho"; }
    juce::AudioProcessorEditor *createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram(int) override {}
    const juce::String getProgramName(int) override { return "Default"; }
    void changeProgramName(int, const juce::String &) override {}
    void getStateInformation(juce::MemoryBlock &m) override
    {
        float g = gain->get();
        m.replaceAll(&g, sizeof g);
    }
    void setStateInformation(const void *data, int size) override
    {
        if (size == int(sizeof(float))) *gain = *static_cast<const float *>(data);
    }

    juce::PluginDescription description;
    juce::String kind;
    juce::AudioParameterFloat *gain;
    int prepared = 0;
};

/* The instance made last, for what only the plug-in sees (its play head). Main thread. */
inline TestInstance *&last_made()
{
    static TestInstance *made = nullptr;
    return made;
}

class TestFormat : public juce::AudioPluginFormat {
public:
    static inline std::atomic<int> scans{0};
    juce::String getName() const override { return "ZolTest"; }
    void findAllTypesForFile(juce::OwnedArray<juce::PluginDescription> &out,
                             const juce::String &file) override
    {
        ++scans;
        juce::File f(file);
        if (!f.existsAsFile() || f.getFileExtension() != ".zoltestplugin") return;
        juce::StringArray kinds;
        kinds.addLines(f.loadFileAsString());
        kinds.removeEmptyStrings();
        for (int i = 0; i < kinds.size(); ++i) {
            auto *d = out.add(new juce::PluginDescription());
            d->name = f.getFileNameWithoutExtension() + "_" + kinds[i];
            d->descriptiveName = kinds[i];
            d->pluginFormatName = getName();
            d->fileOrIdentifier = file;
            d->uniqueId = 100 + i;
            d->isInstrument = kinds[i] == "midiecho";
            d->numInputChannels = d->numOutputChannels = 2;
        }
    }
    bool fileMightContainThisPluginType(const juce::String &f) override
    {
        return f.endsWith(".zoltestplugin");
    }
    juce::String getNameOfPluginFromIdentifier(const juce::String &id) override { return id; }
    bool pluginNeedsRescanning(const juce::PluginDescription &) override { return false; }
    bool doesPluginStillExist(const juce::PluginDescription &d) override
    {
        return juce::File(d.fileOrIdentifier).exists();
    }
    bool canScanForPlugins() const override { return true; }
    bool isTrivialToScan() const override { return true; }
    juce::StringArray searchPathsForPlugins(const juce::FileSearchPath &, bool, bool) override
    {
        return {};
    }
    juce::FileSearchPath getDefaultLocationsToSearch() override { return {}; }

private:
    void createPluginInstance(const juce::PluginDescription &d, double, int,
                              PluginCreationCallback callback) override
    {
        auto made = std::make_unique<TestInstance>(d);
        last_made() = made.get();
        callback(std::move(made), {});
    }
    bool requiresUnblockedMessageThreadDuringCreation(const juce::PluginDescription &) const override
    {
        return false;
    }
};

}  // namespace test_plugin
