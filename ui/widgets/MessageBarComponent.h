// SPDX-License-Identifier: GPL-3.0-or-later
/* The message bar of a patcher window, in its least form: a title (the class of the object at
   fault) and a text, an optional link and a dismiss button. A click on the bar, on its link or
   on its dismiss button goes to its listeners; the bar never opens a link itself. Main thread. */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

#include "platform/internal_api.h"
#include "zol_object.h"

class ZOL_INTERNAL MessageBarComponentListener {
public:
    virtual void messageBarClicked() = 0;
    virtual void messageBarDismissed() = 0;
    virtual void messageBarLinkClicked(juce::Button *button) = 0;
    virtual ~MessageBarComponentListener() = default;
};

class ZOL_INTERNAL MessageBarComponent : public juce::Component {
public:
    static constexpr int barHeight = 26;

    MessageBarComponent();
    ~MessageBarComponent() override;

    void setMessage(const juce::String &title, const juce::String &text);
    const juce::String &getTitle() const { return title; }
    const juce::String &getText() const { return text; }
    void setDontShowId(t_symbol *id) { dontShowId = id; }
    t_symbol *getDontShowId() const { return dontShowId; }
    // A link button with linkText as its label (hyperlink when empty) and hyperlink as its URL.
    void setLink(const juce::String &linkText, const juce::String &hyperlink);
    juce::HyperlinkButton *getLink() const { return link.get(); }
    juce::Button *getDismissButton() const { return dismiss.get(); }
    // Empty title and text; the link goes.
    void clear();

    void addListener(MessageBarComponentListener *l) { listeners.add(l); }
    void removeListener(MessageBarComponentListener *l) { listeners.remove(l); }

    void paint(juce::Graphics &g) override;
    void resized() override;
    void mouseDown(const juce::MouseEvent &) override;

private:
    class Link;
    juce::String title, text;
    t_symbol *dontShowId = nullptr;
    std::unique_ptr<juce::HyperlinkButton> link;
    std::unique_ptr<juce::TextButton> dismiss;
    juce::ListenerList<MessageBarComponentListener> listeners;
};
