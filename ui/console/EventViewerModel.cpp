// SPDX-License-Identifier: GPL-3.0-or-later
/* The plain answers of a console row model: no ages, and clicks, hovering and drops ignored. */
#include "ui/console/EventViewerModel.h"

const juce::String &eventviewer_bullet()
{
    static const juce::String b = juce::String::fromUTF8(" \xe2\x80\xa2 ");
    return b;
}

void EventViewerModel::selectionChanged() {}
void EventViewerModel::rowClicked(int, const juce::MouseEvent &) {}
void EventViewerModel::rowDoubleClicked(int) {}
void EventViewerModel::rowHovered(int) {}
void EventViewerModel::filesDropped(const juce::StringArray &, int, int) {}

bool EventViewerModel::showsTime()
{
    return false;
}

float EventViewerModel::getTimeColumnWidth()
{
    return 0.0f;
}

void EventViewerModel::getTimeText(juce::String &text, int)
{
    text = juce::String();
}

void EventViewerModel::lastRowChanged() {}
