// SPDX-License-Identifier: GPL-3.0-or-later
/* The popper of an object: shows the latest text its owner posted in a bubble next to the
   owner's box, in the first view of the box's patcher. Any thread may post; the text and its
   owner are kept under the popper's own lock and shown in one coalesced update on the main
   thread. The update is woken through a descriptor of its own on the message loop rather than
   a message: the loop takes all messages waiting, and those posted while it runs, in one pass,
   but calls each descriptor's reader once a pass, so a post during an update waits for the
   next pass and no pass makes two updates. A patcher with no view shows nothing; the next post after it opens one does. The
   popper deletes its bubble when it goes; a bubble that dismissed itself is replaced by the
   next post. Made and freed on the main thread. */
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string>

#include <juce_gui_basics/juce_gui_basics.h>

#include "platform/internal_api.h"
#include "zol_object.h"

class PopupComponent;

class ZOL_INTERNAL Popper {
public:
    Popper();
    ~Popper();

    /* Any thread: store, then wake the update unless one is already asked for. */
    void show(t_object *owner, const char *text);
    /* Any thread: the owner and text under the lock, and nothing more. */
    void store(t_object *owner, const char *text);
    /* Main thread: runs a pending update now; the text last shown (or to be shown). */
    std::string shownText();
    /* Main thread: the bubble, while it is live. */
    PopupComponent *getPopup() const;
    /* Main thread: how many posted texts were taken up, each by one update. */
    int getUpdateCount() const { return updates; }
    /* Whether an update is waiting on the message queue. */
    bool isPending() const { return pending.load(); }

private:
    struct Wake;
    void update();
    // The owner's box component in the first view of its patcher, or null.
    static juce::Component *boxComponentOf(t_object *owner);

    std::mutex lock;
    t_object *owner = nullptr;  /* under lock; not owned */
    std::string text;           /* under lock */
    bool fresh = false;         /* under lock: posted since the last update */
    std::string shown;          /* main thread */
    int updates = 0;            /* main thread */
    std::unique_ptr<PopupComponent> popup;  /* main thread */
    std::atomic<bool> pending{false};        /* an update is asked for and not yet begun */
    std::shared_ptr<Wake> wake;              /* null without a message loop */

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(Popper)
};
