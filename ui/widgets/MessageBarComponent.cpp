// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/widgets/MessageBarComponent.h"

// Tells the bar's listeners instead of opening its URL: the frame decides what a link may do.
class MessageBarComponent::Link : public juce::HyperlinkButton {
public:
    Link(MessageBarComponent &b, const juce::String &label, const juce::URL &url)
        : juce::HyperlinkButton(label, url), bar(b)
    {
    }
    void clicked() override
    {
        bar.listeners.call([this](MessageBarComponentListener &l) { l.messageBarLinkClicked(this); });
    }

private:
    MessageBarComponent &bar;
};

MessageBarComponent::MessageBarComponent()
{
    dismiss = std::make_unique<juce::TextButton>("x");
    dismiss->setWantsKeyboardFocus(false);
    dismiss->onClick = [this] {
        listeners.call([](MessageBarComponentListener &l) { l.messageBarDismissed(); });
    };
    addAndMakeVisible(dismiss.get());
    setSize(400, barHeight);
}

MessageBarComponent::~MessageBarComponent() = default;

void MessageBarComponent::setMessage(const juce::String &t, const juce::String &m)
{
    title = t;
    text = m;
    repaint();
}

void MessageBarComponent::setLink(const juce::String &linkText, const juce::String &hyperlink)
{
    link = std::make_unique<Link>(*this, linkText.isEmpty() ? hyperlink : linkText,
                                  juce::URL(hyperlink));
    link->setWantsKeyboardFocus(false);
    addAndMakeVisible(link.get());
    resized();
}

void MessageBarComponent::clear()
{
    title = {};
    text = {};
    dontShowId = nullptr;
    link.reset();
    repaint();
}

void MessageBarComponent::paint(juce::Graphics &g)
{
    auto &lf = getLookAndFeel();
    g.fillAll(lf.findColour(juce::AlertWindow::backgroundColourId));
    g.setColour(lf.findColour(juce::AlertWindow::textColourId));
    juce::Rectangle<int> area = getLocalBounds().reduced(6, 0);
    area.removeFromRight(getHeight() + (link ? link->getWidth() : 0));
    g.setFont(juce::Font(13.0f, juce::Font::bold));
    if (title.isNotEmpty()) {
        const int w = g.getCurrentFont().getStringWidth(title) + 8;
        g.drawText(title, area.removeFromLeft(w), juce::Justification::centredLeft, true);
    }
    g.setFont(juce::Font(13.0f));
    g.drawText(text, area, juce::Justification::centredLeft, true);
}

void MessageBarComponent::resized()
{
    juce::Rectangle<int> area = getLocalBounds();
    dismiss->setBounds(area.removeFromRight(getHeight()).reduced(4));
    if (link) link->setBounds(area.removeFromRight(160));
}

void MessageBarComponent::mouseDown(const juce::MouseEvent &)
{
    listeners.call([](MessageBarComponentListener &l) { l.messageBarClicked(); });
}
