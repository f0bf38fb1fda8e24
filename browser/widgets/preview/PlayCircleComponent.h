// SPDX-License-Identifier: GPL-3.0-or-later
/* The play circle: a grey ring with a coloured arc growing clockwise from the top as progress
   goes from 0 to 1, and a play triangle or pause bars inside. A click flips playing and tells
   the owner object "resume" (the component's identifier as a symbol, the component) or
   "pause"; the owner feeds the progress back. Its identifier names the file it plays. Main
   thread. */
#pragma once

#include "browser/widgets/preview/PreviewComponent.h"
#include "zol_object.h"

class ZOL_INTERNAL PlayCircleComponent : public PreviewComponent {
public:
    explicit PlayCircleComponent(t_object *owner);

    void mouseDown(const juce::MouseEvent &event) override;
    void mouseUp(const juce::MouseEvent &event) override;
    void paint(juce::Graphics &g) override;
    void reset() override;

    // Each repaints only on a change.
    void setPlaying(int playing);
    void setProgress(double progress);
    // Not playing at progress 0, one repaint.
    void resetAll();

    int isPlaying() const { return playing; }
    double getProgress() const { return progress; }

private:
    t_object *owner;
    int playing = 0;
    double progress = 0.0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(PlayCircleComponent)
};
