// SPDX-License-Identifier: GPL-3.0-or-later
/* Drops onto components that stand for an object: a toolkit drag carries a description, and
   the drag object behind it is the one process-wide drag in progress, found only while it
   is a live object and only for the very description it was started with; text from other
   programs never names an object. The recipient hears "dragdrop" with the drag, its context
   object, flags and the point, or "dragfail" when there is no drag object. Main thread. */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "platform/internal_api.h"
#include "zol_object.h"

// The drag in progress and its description; null ends it.
ZOL_INTERNAL void jdrag_setcurrent(t_object *drag, const juce::var &description);
// The drag object of the description: the current one when it is live and was started with
// exactly this description; else null.
ZOL_INTERNAL t_object *jdrag_fromdescription(const juce::var &description);
// Whether a dragged item has the role: asked of the drag's "matchdragrole"; 0 without one.
ZOL_INTERNAL bool jdrag_matchdragrole(t_object *drag, t_symbol *role);

class ZOL_INTERNAL DragRecipient : public juce::DragAndDropTarget,
                                   public juce::FileDragAndDropTarget {
public:
    virtual t_object *recipientObject() const = 0;
    virtual t_object *recipientContext() const = 0;
    // A drop position, in the component's pixels, as the recipient wants it.
    virtual void adjustDropPosition(const SourceDetails &, juce::Point<int> &) {}

    bool isInterestedInDragSource(const SourceDetails &) override { return true; }
    void itemDragEnter(const SourceDetails &details) override;
    void itemDragMove(const SourceDetails &details) override;
    void itemDragExit(const SourceDetails &) override {}
    void itemDropped(const SourceDetails &details) override { dropToRecipient(details); }
    bool isInterestedInFileDrag(const juce::StringArray &) override { return true; }
    void filesDropped(const juce::StringArray &files, int x, int y) override
    {
        dropFilesToRecipient(files, double(x), double(y));
    }

    // The drop as the base makes it: "dragdrop" at the details' position, else "dragfail".
    void dropToRecipient(const SourceDetails &details);
    // Files dropped at a point given in the recipient's own coordinates.
    void dropFilesToRecipient(const juce::StringArray &files, double x, double y);
    // Where drops go; replaceable so that tests can watch them.
    using Deliver = void (*)(t_object *recipient, t_symbol *message, t_object *drag,
                             t_object *context, juce::Component *source, double x, double y);
    static Deliver deliver;
    using DeliverFiles = void (*)(t_object *recipient, t_object *context,
                                  const juce::StringArray &files, double x, double y);
    static DeliverFiles deliverFiles;
    juce::Point<int> lastAdjusted;
};
