// SPDX-License-Identifier: GPL-3.0-or-later
/* The web box's adapter over the web view component of one patcher view. The toolkit's
   browser runs WebKit in a child process and tells only that a page is about to load, has
   finished, or failed: so every finished page counts as the top document, a failure has no
   status code of its own (web_status_unknown), the title and the edit commands do what the
   component offers (nothing; false), and a text search is asked of the page, which does not
   tell whether it found a match. The view owns the component; the
   adapter holds a safe pointer and does nothing once the component is gone. Main thread. */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "hosting/web/webengine.h"
#include "ui/widgets/MyWebComponent.h"

/* The status of a failed navigation the browser gives no code for. */
constexpr t_atom_long web_status_unknown = -1;

class WebComponentEngine : public WebEngine {
public:
    explicit WebComponentEngine(MyWebComponent &component);
    ~WebComponentEngine() override;

    void navigate(const std::string &url) override;
    void refresh() override;
    void goBack() override;
    void goForward() override;
    bool find(const std::string &text, bool forward) override;
    void runScript(const std::string &script) override;
    bool execCommand(int command) override;
    bool queryCommandEnabled(int command) const override;

    MyWebComponent *getComponent() const { return component.getComponent(); }

private:
    juce::Component::SafePointer<MyWebComponent> component;

    JUCE_DECLARE_NON_COPYABLE(WebComponentEngine)
};
