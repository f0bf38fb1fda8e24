// SPDX-License-Identifier: GPL-3.0-or-later
/* Probes on the cord under the pointer. A signal cord opens a bubble in which the audio
   engine's visualizers draw its channels, ten times a second, paged and switched by keys; a
   message cord shows the last message it passed, 100 ms after the pointer arrived, and posts it
   while Alt is held. The visualizers are the engine's functions bound to symbols; with none
   bound nothing is drawn. Both listeners live as long as their canvas. Main thread. */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "platform/internal_api.h"
#include "ui/patcherview/canvas/PatcherComponentListener.h"
#include "ui/widgets/MyBubbleMessageComponent.h"
#include "zol_object.h"

class CordComponent;

// The engine's visualizer functions, each the value bound to the symbol of its name.
namespace probe_visualizers {
using Activate = void (*)(void *, t_atom_long index, t_atom_long first, t_atom_long count);
using PaintChannels = void (*)(void *graphics, t_atom_long first, t_atom_long count, double r,
                               double g, double b, double a, double tr, double tg, double tb,
                               double ta, double width, double height, double lineHeight,
                               t_atom_long index);
using GetName = void (*)(void *, t_atom_long index, char *text, t_atom_long size);
// How many visualizers the object bound to "__visualizers_list__" holds; 0 for none.
ZOL_INTERNAL long count();
ZOL_INTERNAL void activate(long index, long first, long shown);
ZOL_INTERNAL juce::String name(long index);
}  // namespace probe_visualizers

class ZOL_INTERNAL SignalBubbleComponent : public MyBubbleComponent, public juce::KeyListener {
public:
    static constexpr int width = 100, maxPerPage = 16;
    explicit SignalBubbleComponent(long channels);
    int lineHeight() const { return line; }
    long getFirst() const { return first; }
    long getTotal() const { return total; }
    long perPage() const { return channelsPerPage; }
    long shown() const { return juce::jmin(channelsPerPage, total - first); }
    bool paging() const { return channelsPerPage < total; }
    // The content's size: rows of channels, two paging rows, the name row.
    juce::Rectangle<int> contentSize() const;
    juce::String pageLine() const;
    juce::String nameLine() const;
    void nextPage();
    void previousPage();
    void nextVisualizer();
    void previousVisualizer();
    // The one visualizer index of the application (the "visualizer_index" preference).
    static long visualizerIndex();
    static void setVisualizerIndex(long index);
    bool keyPressed(const juce::KeyPress &key, juce::Component *origin) override;
    void paint(juce::Graphics &g) override;
    // Places the bubble against the 8 x 8 square centred on a point (parent or screen pixels).
    void showAt(juce::Point<int> at);

private:
    juce::Font font;
    int line;
    long channelsPerPage, total, first = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(SignalBubbleComponent)
};

class ZOL_INTERNAL SignalProbePatcherComponentListener : public PatcherComponentListener,
                                                         private juce::Timer {
public:
    static constexpr int repaintInterval = 100;  // ms
    ~SignalProbePatcherComponentListener() override;
    void cordEntered(PatcherComponent *canvas) override { start(canvas); }
    void lockedCordEntered(PatcherComponent *canvas) override { start(canvas); }
    void cordLeft(PatcherComponent *canvas) override { stop(canvas); }
    void lockedCordLeft(PatcherComponent *canvas) override { stop(canvas); }
    void cordComponentRemoved(PatcherComponent *canvas, CordComponent *cord) override;
    SignalBubbleComponent *getBubble() const { return bubble.get(); }
    CordComponent *getProbed() const { return probed.getComponent(); }
    juce::Component *getKeySource() const { return keySource.getComponent(); }
    bool repainting() const { return isTimerRunning(); }
    // The timer's step: a repaint of the bubble while probing is enabled.
    void refresh();

private:
    void timerCallback() override { refresh(); }
    void start(PatcherComponent *canvas);
    void stop(PatcherComponent *canvas);
    void detachKeys();
    juce::Component::SafePointer<CordComponent> probed;
    std::unique_ptr<SignalBubbleComponent> bubble;
    bool messageProbeStarted = false;
    juce::Component::SafePointer<juce::Component> keySource;
};

class ZOL_INTERNAL EventProbePatcherComponentListener : public PatcherComponentListener,
                                                        private juce::Timer {
public:
    static constexpr int delay = 100;  // ms before the bubble shows
    ~EventProbePatcherComponentListener() override;
    void cordEntered(PatcherComponent *canvas) override { enter(canvas); }
    void lockedCordEntered(PatcherComponent *canvas) override { enter(canvas); }
    void cordLeft(PatcherComponent *canvas) override { stop(canvas); }
    void lockedCordLeft(PatcherComponent *canvas) override { stop(canvas); }
    void cordComponentRemoved(PatcherComponent *canvas, CordComponent *cord) override;
    void cordWatchpointMessage(PatcherComponent *canvas, CordComponent *cord) override;
    // The last message the cord passed, as the bubble shows it.
    static juce::String textFor(t_object *cord);
    // The delay's end: the bubble appears.
    void show();
    bool waiting() const { return isTimerRunning(); }
    MyBubbleMessageComponent *getBubble() const { return bubble.get(); }
    CordComponent *getProbed() const { return probed.getComponent(); }

private:
    void timerCallback() override { show(); }
    void enter(PatcherComponent *canvas);
    void stop(PatcherComponent *canvas);
    void postIfAlt(const juce::String &text) const;
    PatcherComponent *canvas = nullptr;
    juce::Component::SafePointer<CordComponent> probed;
    std::unique_ptr<MyBubbleMessageComponent> bubble;
    t_symbol *classnamespace = nullptr;
    bool namespaceRead = false;
};
