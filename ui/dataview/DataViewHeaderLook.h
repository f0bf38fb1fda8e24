// SPDX-License-Identifier: GPL-3.0-or-later
/* The look of a data view component's column header: the interface's look, with the ground,
   its bottom line and the column separators in the table's header colours, read at each
   paint. Main thread. */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

#include "graphics/lookandfeel/ZolLookAndFeel.h"

class ZOL_INTERNAL DataViewHeaderLook : public ZolLookAndFeel {
public:
    /* The ground and the line colour, asked at each paint. */
    DataViewHeaderLook(std::function<juce::Colour()> ground, std::function<juce::Colour()> line)
        : groundColour(std::move(ground)), lineColour(std::move(line))
    {
    }

    void drawTableHeaderBackground(juce::Graphics &g, juce::TableHeaderComponent &header) override
    {
        const int width = header.getWidth(), height = header.getHeight();
        if (width <= 0 || height <= 0) return;
        g.setColour(groundColour());
        g.fillRect(0, 0, width, height);
        g.setColour(lineColour());
        g.fillRect(0, height - 1, width, 1);
        int right = 0;
        for (int i = 0; i < header.getNumColumns(true); ++i) {
            right += header.getColumnWidth(header.getColumnIdOfIndex(i, true));
            g.fillRect(right - 1, 0, 1, height - 1);
        }
    }

private:
    std::function<juce::Colour()> groundColour, lineColour;
};
