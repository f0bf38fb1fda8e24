// SPDX-License-Identifier: GPL-3.0-or-later
/* A component that is a drop target for the environment's drags. A toolkit drag inside the
   program carries the process-wide drag object as its description (its address as text, taken
   only while it names a live drag object); files from the desktop and text from other programs
   become a drag object of their own. Every event goes as a message to the recipient object
   behind the component (a box, a patcher): "acceptsdrag" (drag, view) answers whether it
   offered actions, "couldacceptdrag" whether it would, then "dragenter", "dragmove" (with a
   flag that asks for the offers again), "dragexit", and on the drop "dragdrop", or "dragfail"
   when nothing was offered. While the recipient offers nothing, a 500 ms poll repeats the move
   at the mouse position. Main thread. */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "platform/internal_api.h"
#include "zol_object.h"

class ZOL_INTERNAL DragRecipient : public juce::DragAndDropTarget,
                                   public juce::FileDragAndDropTarget,
                                   public juce::TextDragAndDropTarget,
                                   private juce::Timer {
public:
    explicit DragRecipient(juce::Component *component = nullptr) : dragComponent(component) {}
    ~DragRecipient() override;
    // The object that hears the drag (fetched once and kept), and the view sent with it.
    virtual t_object *getRecipientObject() = 0;
    virtual t_object *getRecipientView() = 0;
    void setDragComponent(juce::Component *component) { dragComponent = component; }
    // A point of the component as the recipient wants it (a patcher point for a canvas).
    virtual juce::Point<int> recipientPoint(t_object *, juce::Point<int> p) { return p; }

    bool isInterestedInDragSource(const SourceDetails &details) override;
    void itemDragEnter(const SourceDetails &details) override;
    void itemDragMove(const SourceDetails &details) override;
    void itemDragExit(const SourceDetails &details) override;
    void itemDropped(const SourceDetails &details) override;

    bool isInterestedInFileDrag(const juce::StringArray &files) override;
    void fileDragEnter(const juce::StringArray &files, int x, int y) override;
    void fileDragMove(const juce::StringArray &files, int x, int y) override;
    void fileDragExit(const juce::StringArray &files) override;
    void filesDropped(const juce::StringArray &files, int x, int y) override;

    bool isInterestedInTextDrag(const juce::String &text) override;
    void textDragEnter(const juce::String &text, int x, int y) override;
    void textDragMove(const juce::String &text, int x, int y) override;
    void textDragExit(const juce::String &text) override;
    void textDropped(const juce::String &text, int x, int y) override;

    // Every message to the recipient goes through here; replaceable so tests can watch them.
    // The answer of the message (0 when the recipient does not answer it). The third word is the
    // source component while a drag moves, the modifier bits on a drop.
    using Send = t_ptr_int (*)(t_object *recipient, t_symbol *message, t_object *drag,
                               t_object *view, void *word, int x, int y, int32_t *flag);
    // The replaceable hooks, one table; each starts as the product's own choice, tests swap
    // members and put the whole table back.
    struct Seams {
        Send send;
    };
    static Seams &seams();
    // The drag object of a toolkit drag's description, or null.
    static t_object *dragOf(const juce::var &description);
    bool isPolling() const { return isTimerRunning(); }
    // Brings the program's first top-level window with a caption forward: what an Alt-held
    // drop does before its menu, so the menu is not lost behind another program's window.
    static void raiseFirstCaptionedWindow();

protected:
    void sendDragMove(t_object *drag, juce::Component *source, juce::Point<int> at);
    t_object *recipient() { return fetched ? fetched : (fetched = getRecipientObject()); }
    juce::Component *dragComponent = nullptr;

private:
    void timerCallback() override;
    t_object *fileDrag(const juce::StringArray &files);
    void startPoll(t_object *drag, juce::Component *source);
    t_object *fetched = nullptr;
    t_object *pollDrag = nullptr;
    juce::Component::SafePointer<juce::Component> pollSource;
};
