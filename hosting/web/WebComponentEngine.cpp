// SPDX-License-Identifier: GPL-3.0-or-later
/* The web box's adapter over MyWebComponent: the component's callbacks become the box's
   events, and the box's requests the component's calls. */
#include "hosting/web/WebComponentEngine.h"

WebComponentEngine::WebComponentEngine(MyWebComponent &c) : component(&c)
{
    c.onPageLoaded = [this](const juce::String &address) {
        if (events) events->documentComplete(address.toStdString(), true);
    };
    c.onLinkAsked = [this](const juce::String &address) {
        MyWebComponent *shown = component.getComponent();
        return events && events->beforeNavigate(address.toStdString(),
                                                shown && shown->showsDocumentation());
    };
    c.onLoadFailed = [this](const juce::String &) {
        if (events) events->navigateError(web_status_unknown);
    };
}

WebComponentEngine::~WebComponentEngine()
{
    if (MyWebComponent *c = component.getComponent()) {
        c->onPageLoaded = nullptr;
        c->onLinkAsked = nullptr;
        c->onLoadFailed = nullptr;
    }
}

void WebComponentEngine::navigate(const std::string &url)
{
    if (MyWebComponent *c = component.getComponent()) c->navigate(url.c_str());
}

// The component reloads by asking for its address again: the toolkit's browser has no
// cache-skipping reload.
void WebComponentEngine::refresh()
{
    if (MyWebComponent *c = component.getComponent())
        c->navigate(c->getURL().toRawUTF8());
}

// The box steps through its own stack by navigating; the browser's history is not used.
void WebComponentEngine::goBack() {}

void WebComponentEngine::goForward() {}

bool WebComponentEngine::find(const std::string &text, bool forward)
{
    MyWebComponent *c = component.getComponent();
    return c && c->findText(text.c_str(), forward);
}

void WebComponentEngine::runScript(const std::string &script)
{
    if (MyWebComponent *c = component.getComponent()) c->runScript(script.c_str());
}

bool WebComponentEngine::execCommand(int command)
{
    MyWebComponent *c = component.getComponent();
    return c && c->execCommand(command);
}

bool WebComponentEngine::queryCommandEnabled(int command) const
{
    MyWebComponent *c = component.getComponent();
    return c && c->queryCommandEnabled(command);
}
