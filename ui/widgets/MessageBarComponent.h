// SPDX-License-Identifier: GPL-3.0-or-later
/* The 26-pixel message bar a window shows above its content: an optional underlined label
   and a colon, the message, an optional link, an optional "Don't show again" check box and a
   round close button at the right end. Its listeners hear a click on the bar, a close and a
   followed link. A ticked check box is stored at once in the simple preferences under the
   owner's key, and a later message with that key is not shown. The link opens web and file
   addresses itself; a "zol:" address is left to the listeners, and anything else is refused
   with a console error, since the address may come from any object's error. Main thread. */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

#include "platform/internal_api.h"
#include "browser/widgets/CheckBoxToggleButton.h"
#include "ui/widgets/ZolHyperlinkButton.h"
#include "zol_object.h"

class MessageBarComponent;

class ZOL_INTERNAL MessageBarComponentListener {
public:
    virtual void messageBarClicked(MessageBarComponent *bar) = 0;
    virtual void messageBarClosed(MessageBarComponent *bar) = 0;
    virtual void messageBarLinkClicked(MessageBarComponent *bar, juce::Button *button) = 0;
    virtual ~MessageBarComponentListener() = default;
};

class ZOL_INTERNAL MessageBarComponent : public juce::Component,
                                         public juce::TooltipClient,
                                         public juce::Button::Listener {
public:
    static constexpr int barHeight = 26;

    MessageBarComponent();
    ~MessageBarComponent() override;

    // Listeners are not owned; the last added hears first.
    void addListener(MessageBarComponentListener *l);
    void removeListener(MessageBarComponentListener *l);

    /* Shows message after label, with a link when linkText or linkURL is given and, with a
       key, the check box (checkBoxText, else the translated "Don't show again"). 1 when there
       is nothing to show: message is empty, or key's stored value is nonzero; the link and
       the check box are gone then. Else 0. Without link text and address there is no link; an
       existing check box keeps its text and state. */
    int setMessage(const juce::String &label, const juce::String &message,
                   const juce::String &linkText, const juce::String &linkURL, t_symbol *key,
                   const juce::String &checkBoxText);

    const juce::String &getLabel() const { return label; }
    const juce::String &getMessage() const { return message; }
    t_symbol *getKey() const { return key; }
    ZolHyperlinkButton *getLink() const { return link.get(); }
    CheckBoxToggleButton *getCheckBox() const { return checkBox.get(); }
    // Where a press closes the bar: the square at its right end.
    juce::Rectangle<int> getCloseArea() const;

    void mouseDown(const juce::MouseEvent &e) override;
    void mouseDrag(const juce::MouseEvent &e) override;
    void mouseUp(const juce::MouseEvent &e) override;
    void paint(juce::Graphics &g) override;
    void resized() override;
    juce::String getTooltip() override { return {}; }
    void buttonClicked(juce::Button *button) override;

private:
    class Link;
    void setUpCheckBox(t_symbol *newKey, const juce::String &text);
    void setUpLink(const juce::String &linkText, const juce::String &linkURL);
    void removeControls();
    // Widths in the bar's font, rounded up.
    int widthOf(const juce::String &text) const;
    // The label's and the colon's widths: where the message starts, less its margin.
    int labelWidth() const;
    template <typename Call>
    void tellListeners(Call call);

    std::vector<MessageBarComponentListener *> listeners;
    juce::String label, message;
    juce::Font font;
    bool closePressed = false;
    bool overClose = false;  // while pressed: the mouse is over the close button
    std::unique_ptr<juce::URL> linkURL;
    std::unique_ptr<ZolHyperlinkButton> link;
    std::unique_ptr<CheckBoxToggleButton> checkBox;
    t_symbol *key = nullptr;  // the simple-preferences key; null without a check box

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(MessageBarComponent)
};
