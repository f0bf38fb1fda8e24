// SPDX-License-Identifier: GPL-3.0-or-later
/* The photo grid view a drag list may share its place with, in the least form the drag list
   needs: made for (drag list, client, view), hidden at first, refreshed when the list is.
   Main thread. */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "platform/internal_api.h"
#include "zol_object.h"

class ZOL_INTERNAL PhotoGridComponent : public juce::Component {
public:
    PhotoGridComponent(t_object *draglist, t_object *client, t_object *view);
    /* Reads the items again; so far only counted. */
    void refresh();
    int getRefreshCount() const { return refreshes; }

private:
    t_object *draglist;
    t_object *client;
    t_object *view;
    int refreshes = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(PhotoGridComponent)
};
