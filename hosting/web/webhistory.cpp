// SPDX-License-Identifier: GPL-3.0-or-later
/* The web box's history and back/forward stack. The oldest entries go when either passes its
   limit, so a box left open on a page that reloads itself keeps bounded memory. */
#include "hosting/web/webhistory.h"

#include <algorithm>

std::string WebHistory::recorded(const std::string &url)
{
    if (url.empty() || url.back() == '/') return url;
    return std::count(url.begin(), url.end(), '/') <= 2 ? url + "/" : url;
}

void WebHistory::add(const std::string &url, const std::string &title, t_atom_long now)
{
    const std::string address = recorded(url);
    if (address.empty()) return;
    if (!history.empty() && history.front().url == address) return;
    auto found = std::find_if(history.begin(), history.end(),
                              [&](const WebHistoryEntry &e) { return e.url == address; });
    WebHistoryEntry entry;
    if (found != history.end()) {
        // Moved out before the erase destroys it, so the visit count carries on; a new address
        // starts at 0 and becomes 1 below.
        entry = std::move(*found);
        history.erase(found);
    }
    entry.url = address;
    entry.title = title;
    entry.views += 1;
    entry.last_access = now;
    history.push_front(std::move(entry));
    if (history.size() > most) history.pop_back();
    record(address);
}

void WebHistory::record(const std::string &url)
{
    if (recording) {
        // Drops the entries newer than the current position: with C, B, A and at 1, finishing D
        // leaves D, B, A and at 0.
        backforward.erase(backforward.begin(),
                          backforward.begin() + static_cast<std::ptrdiff_t>(at));
        at = 0;
        if (backforward.empty() || backforward.front() != url) backforward.push_front(url);
        if (backforward.size() > most) backforward.pop_back();
    }
    // A cleared flag holds back one record call, then recording resumes.
    recording = true;
}

const std::string *WebHistory::back()
{
    if (!canBack()) return nullptr;
    recording = false;
    // Older pages have higher indexes. The pointer refers into the deque, so use it before the
    // stack changes again.
    return &backforward[++at];
}

const std::string *WebHistory::forward()
{
    if (!canForward()) return nullptr;
    recording = false;
    return &backforward[--at];
}

bool WebHistory::canBack() const
{
    return !backforward.empty() && at + 1 < backforward.size();
}

bool WebHistory::canForward() const
{
    return !backforward.empty() && at != 0;
}
