// SPDX-License-Identifier: GPL-3.0-or-later
/* A browser for the web box's tests: it records what the box asks of it and lets the test
   raise the events a page would, one call each. It never loads anything. */
#pragma once

#include <string>
#include <vector>

#include "hosting/web/webengine.h"

class RecordingEngine : public WebEngine {
public:
    void navigate(const std::string &url) override { calls.push_back("navigate " + url); }
    void refresh() override { calls.push_back("refresh"); }
    void goBack() override { calls.push_back("goBack"); }
    void goForward() override { calls.push_back("goForward"); }
    bool find(const std::string &text, bool forward) override
    {
        calls.push_back(std::string(forward ? "find " : "find back ") + text);
        return false;
    }
    void runScript(const std::string &script) override { calls.push_back("script " + script); }
    bool execCommand(int command) override
    {
        calls.push_back("exec " + std::to_string(command));
        return false;
    }
    bool queryCommandEnabled(int command) const override { return command == enabled; }

    // The page's events, as a browser raises them; false when no box listens.
    bool title(const std::string &text)
    {
        if (!events) return false;
        events->titleChanged(text);
        return true;
    }
    // Whether the box cancelled the navigation.
    bool before(const std::string &url, bool documentation = true)
    {
        return events && events->beforeNavigate(url, documentation);
    }
    void complete(const std::string &url, bool top = true)
    {
        if (events) events->documentComplete(url, top);
    }
    void failed(t_atom_long status)
    {
        if (events) events->navigateError(status);
    }
    // A page the box asked for: it is not a link, so it loads and finishes.
    void load(const std::string &url, const std::string &page_title = "")
    {
        if (before(url)) return;
        if (!page_title.empty()) title(page_title);
        complete(url);
    }
    bool listened() const { return events != nullptr; }

    std::vector<std::string> calls;
    int enabled = -1;  // the one edit command that answers enabled
};
