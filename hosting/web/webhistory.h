// SPDX-License-Identifier: GPL-3.0-or-later
/* What a web box remembers of the pages it showed: the history, one entry per address with its
   title, number of visits and last visit, newest first; and the back/forward stack of
   addresses, newest first, with the position the box stands at. Both keep the newest
   web_history_most entries. A step back or forward clears the record flag, so the page it
   reaches is not recorded again. Main thread. */
#pragma once

#include <cstddef>
#include <deque>
#include <string>

#include "platform/internal_api.h"
#include "zol_object.h"

struct WebHistoryEntry {
    std::string url;
    std::string title;
    t_atom_long views = 0;        /* visits */
    t_atom_long last_access = 0;  /* seconds, as systime_seconds gives them */
};

class ZOL_INTERNAL WebHistory {
public:
    static constexpr size_t most = 1000;

    /* Records a finished page with its title at time now: a bare host gets its root '/', the
       newest entry again changes nothing, an older one moves to the front with one visit
       more. The stack then gets the address (see record). Empty url: nothing. */
    void add(const std::string &url, const std::string &title, t_atom_long now);
    /* The address of one step back or forward, and the position moved; null when there is no
       such step. The record flag is cleared, so the page reached is not recorded. */
    const std::string *back();
    const std::string *forward();
    bool canBack() const;
    bool canForward() const;
    /* A navigation the box asks for: the next finished page goes onto the stack. */
    void recordNext() { recording = true; }

    const std::deque<WebHistoryEntry> &entries() const { return history; }
    const std::deque<std::string> &stack() const { return backforward; }
    size_t position() const { return at; }

    /* The address as it is recorded: a bare host ("http://a.b") gets its root '/'. */
    static std::string recorded(const std::string &url);

private:
    void record(const std::string &url);

    std::deque<WebHistoryEntry> history;  // newest first
    std::deque<std::string> backforward;  // newest first
    size_t at = 0;                        // stack position, 0 = newest
    bool recording = true;                // the next finished page goes onto the stack
};
