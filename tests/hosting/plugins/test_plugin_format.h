// SPDX-License-Identifier: GPL-3.0-or-later
/* A plug-in format of the tests' own: a file "*.zoltestplugin" holds one kind name a line
   ("gain", "midiecho", "double", "buses", "slow", "pass": the samples left as they are,
   "outonly": no input bus, "programs": three named programs and a labelled parameter,
   "sysexout": adds a system-exclusive and a meta event to each block, "broken": fails to be
   made), each a plug-in type made in this process. A format may take
   another format's name, and searches folders for such files as a bundle format does. */
#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>
#include <utility>
#include <vector>

namespace test_plugin {

/* Raised by a "slow" plug-in when its block begins and when it has ended. */
inline std::atomic<int> &slow_entered()
{
    // Being a static inside an inline function, this is one counter for the whole test program,
    // whichever source file raises or reads it.
    static std::atomic<int> n{0};
    return n;
}
inline std::atomic<int> &slow_finished()
{
    static std::atomic<int> n{0};
    return n;
}

// One class plays every kind: the text in descriptiveName is copied to kind, and each method
// compares against it. A kind that no method names behaves as plain "gain": stereo in and out,
// samples scaled, incoming MIDI dropped.
class TestInstance : public juce::AudioPluginInstance {
public:
    // The base class is built before kind exists, so the choice of buses has to read d itself.
    // Members are then set in the order they are declared.
    explicit TestInstance(const juce::PluginDescription &d)
        : juce::AudioPluginInstance(d.descriptiveName == "outonly" ? output_only() : stereo()),
          description(d), kind(d.descriptiveName)
    {
        // The default of 0.5 means a fresh instance halves what it is given: a sample of 1.0
        // leaves as 0.5.
        gain = new juce::AudioParameterFloat(
            juce::ParameterID("gain", 1), "Gain", juce::NormalisableRange<float>(0.0f, 1.0f), 0.5f,
            juce::AudioParameterFloatAttributes().withLabel(kind == "programs" ? "dB" : ""));
        // Ownership passes to the processor here; the raw pointer stays usable for as long as the
        // instance lives.
        addHostedParameter(std::unique_ptr<juce::AudioParameterFloat>(gain));
    }
    // Static, because it is called to build the argument of the base class, when there is no
    // object yet.
    static BusesProperties stereo()
    {
        auto two = juce::AudioChannelSet::stereo();
        return BusesProperties().withInput("In", two, true).withOutput("Out", two, true);
    }
    static BusesProperties output_only()
    {
        return BusesProperties().withOutput("Out", juce::AudioChannelSet::stereo(), true);
    }
    void fillInPluginDescription(juce::PluginDescription &d) const override { d = description; }
    const juce::String getName() const override { return description.name; }
    void prepareToPlay(double, int) override { ++prepared; }
    void releaseResources() override {}
    // Both sample types run through this one body, so the float and double paths cannot drift
    // apart.
    template <class S>
    void process(juce::AudioBuffer<S> &buffer, juce::MidiBuffer &midi)
    {
        // The first counter goes up before the sleep and the second after it, so between the two a
        // test knows a block is under way. The notify wakes threads blocked in wait() on the first
        // counter.
        if (kind == "slow") {
            ++slow_entered();
            slow_entered().notify_all();
            // The plug-in's own work, which takes this long.
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            ++slow_finished();
        }
        // The clearing must come before the events are added below, or "sysexout" would lose its
        // own output. Only "midiecho" lets the incoming events through.
        if (kind != "midiecho") midi.clear();
        if (kind == "sysexout") {
            const uint8_t sysex[] = {0xF0, 0x7E, 0x7F, 0x06, 0x01, 0xF7};
            const uint8_t meta[] = {0xFF, 0x2F, 0x00};
            // The two events sit at samples 0 and 1, so their order in the buffer is fixed.
            midi.addEvent(sysex, int(sizeof sysex), 0);
            midi.addEvent(meta, int(sizeof meta), 1);
        }
        // The parameter is read once a block, so a change made during a block is heard from the
        // next one.
        if (kind != "pass") buffer.applyGain(S(gain->get()));
    }
    void processBlock(juce::AudioBuffer<float> &b, juce::MidiBuffer &m) override { process(b, m); }
    void processBlock(juce::AudioBuffer<double> &b, juce::MidiBuffer &m) override { process(b, m); }
    bool supportsDoublePrecisionProcessing() const override { return kind == "double"; }
    bool isBusesLayoutSupported(const BusesLayout &l) const override
    {
        // Input and output are judged separately: one channel in and two out is accepted, while
        // none or three on either side is refused. Other kinds accept whatever they are asked for.
        if (kind != "buses") return true;
        auto takes = [](int n) { return n >= 1 && n <= 2; };
        return takes(l.getMainInputChannels()) && takes(l.getMainOutputChannels());
    }
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return kind == "midiecho"; }
    bool producesMidi() const override { return kind == "midiecho"; }
    juce::AudioProcessorEditor *createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    // Kinds without programs still report one, since JUCE expects a count of at least 1.
    int getNumPrograms() override { return kind == "programs" ? int(programs.size()) : 1; }
    int getCurrentProgram() override { return kind == "programs" ? program : 0; }
    void setCurrentProgram(int p) override
    {
        // An index outside the list is ignored, which keeps program a valid index: with three
        // names, 2 is taken and 3 changes nothing.
        if (kind == "programs" && p >= 0 && p < int(programs.size())) program = p;
    }
    const juce::String getProgramName(int p) override
    {
        if (kind != "programs") return "Default";
        // An index out of range yields an empty name instead of reading past the vector.
        return p >= 0 && p < int(programs.size()) ? programs[size_t(p)] : juce::String();
    }
    void changeProgramName(int p, const juce::String &name) override
    {
        if (kind == "programs" && p >= 0 && p < int(programs.size())) programs[size_t(p)] = name;
    }
    void getStateInformation(juce::MemoryBlock &m) override
    {
        // The whole state is the raw bytes of one float, four of them; the current program and the
        // program names are not part of it.
        float g = gain->get();
        m.replaceAll(&g, sizeof g);
    }
    void setStateInformation(const void *data, int size) override
    {
        // Data of another size, such as the eight bytes of a program's state, leaves the gain
        // alone. Assigning through the parameter, not to a plain variable, also tells its
        // listeners.
        if (size == int(sizeof(float))) *gain = *static_cast<const float *>(data);
    }
    // A program's state in a form of its own, so a test tells it from the whole state.
    void getCurrentProgramStateInformation(juce::MemoryBlock &m) override
    {
        // Writing a double makes this state eight bytes against four for the whole state, so each
        // setter rejects the other's data by size alone.
        double g = gain->get();
        m.replaceAll(&g, sizeof g);
    }
    void setCurrentProgramStateInformation(const void *data, int size) override
    {
        double g = 0;
        // The size is checked before the copy, so short data is never read past its end.
        if (size != int(sizeof g)) return;
        std::memcpy(&g, data, sizeof g);
        *gain = float(g);
    }

    juce::PluginDescription description;
    juce::String kind;
    // Owned by the processor's parameter list; do not delete it here.
    juce::AudioParameterFloat *gain;
    // Counts the calls of prepareToPlay, so a test can see whether the host prepared the plug-in
    // again.
    int prepared = 0;
    std::vector<juce::String> programs{"First", "Second", "Third"};
    int program = 0;
};

/* The instance made last, for what only the plug-in sees (its play head). Main thread. */
inline TestInstance *&last_made()
{
    // A borrowed pointer that is not reset when the instance is destroyed: read it only while the
    // host still holds that instance.
    static TestInstance *made = nullptr;
    return made;
}

// Scanning turns each line of a file into a description, and creation works from that description
// alone without opening the file again.
class TestFormat : public juce::AudioPluginFormat {
public:
    explicit TestFormat(juce::String formatName = "ZolTest") : ownName(std::move(formatName)) {}
    // Shared by all formats of this class, whatever their names, so compare it before and after
    // instead of expecting an absolute value.
    static inline std::atomic<int> scans{0};
    juce::String getName() const override { return ownName; }
    void findAllTypesForFile(juce::OwnedArray<juce::PluginDescription> &out,
                             const juce::String &file) override
    {
        // Counted before the file is checked, so a refused file counts as a scan too.
        ++scans;
        juce::File f(file);
        if (!f.existsAsFile() || f.getFileExtension() != ".zoltestplugin") return;
        juce::StringArray kinds;
        kinds.addLines(f.loadFileAsString());
        // Blank lines go before numbering. A file "rack" with the lines "gain", an empty one and
        // "midiecho" gives "rack_gain" with id 100 and "rack_midiecho" with id 101.
        kinds.removeEmptyStrings();
        for (int i = 0; i < kinds.size(); ++i) {
            auto *d = out.add(new juce::PluginDescription());
            d->name = f.getFileNameWithoutExtension() + "_" + kinds[i];
            d->descriptiveName = kinds[i];
            // The name given to this format is stamped on the description, which ties it to this
            // format and not to another of the same class.
            d->pluginFormatName = getName();
            d->fileOrIdentifier = file;
            d->uniqueId = 100 + i;
            d->isInstrument = kinds[i] == "midiecho";
            d->numInputChannels = d->numOutputChannels = 2;
        }
    }
    bool fileMightContainThisPluginType(const juce::String &f) override
    {
        // Looks at the name only; whether the file exists is checked in findAllTypesForFile.
        return f.endsWith(".zoltestplugin");
    }
    juce::String getNameOfPluginFromIdentifier(const juce::String &id) override { return id; }
    bool pluginNeedsRescanning(const juce::PluginDescription &) override { return false; }
    bool doesPluginStillExist(const juce::PluginDescription &d) override
    {
        // Tests that the path is there, not that the file still lists this kind.
        return juce::File(d.fileOrIdentifier).exists();
    }
    bool canScanForPlugins() const override { return true; }
    bool isTrivialToScan() const override { return true; }
    // The plug-in files under the folders, in path order; how the last search was asked for.
    juce::StringArray searchPathsForPlugins(const juce::FileSearchPath &paths, bool recursive,
                                            bool allowAsync) override
    {
        searchedRecursively = recursive;
        searchedAllowingAsync = allowAsync;
        juce::StringArray found;
        for (int i = 0; i < paths.getNumPaths(); ++i)
            for (const auto &f : paths[i].findChildFiles(juce::File::findFiles, recursive,
                                                          "*.zoltestplugin"))
                found.add(f.getFullPathName());
        // Sorting after all folders are gathered makes the result independent of the order in
        // which the file system lists them. Duplicates from overlapping folders are kept.
        found.sort(false);
        return found;
    }
    juce::FileSearchPath getDefaultLocationsToSearch() override { return {}; }

    bool searchedRecursively = false;
    // Starts true, so a false here can only come from a search that disallowed async work.
    bool searchedAllowingAsync = true;

private:
    juce::String ownName;
    void createPluginInstance(const juce::PluginDescription &d, double, int,
                              PluginCreationCallback callback) override
    {
        // Failure is reported through the callback as a null instance with a message, and
        // last_made() keeps its earlier value.
        if (d.descriptiveName == "broken") {
            callback(nullptr, "the test plug-in refuses");
            return;
        }
        auto made = std::make_unique<TestInstance>(d);
        // Recorded before the move, which empties made, and before the callback, so the callback
        // can already use last_made().
        last_made() = made.get();
        callback(std::move(made), {});
    }
    bool requiresUnblockedMessageThreadDuringCreation(const juce::PluginDescription &) const override
    {
        // The callback runs inside createPluginInstance itself, so creation never waits for the
        // message thread.
        return false;
    }
};

}  // namespace test_plugin
