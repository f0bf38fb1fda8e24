// SPDX-License-Identifier: GPL-3.0-or-later
/* The hyperlink button's rule for what it opens, and the launch behind it. */
#include "ui/widgets/ZolHyperlinkButton.h"

namespace {

bool launch_in_browser(const juce::URL &url)
{
    return url.launchInDefaultBrowser();
}

}  // namespace

bool (*hyperlink_launch)(const juce::URL &url) = launch_in_browser;

ZolHyperlinkButton::ZolHyperlinkButton(const juce::String &text, const juce::URL &url)
    : juce::HyperlinkButton(text, url.toString(true).isEmpty() ? juce::URL(text) : url)
{
}

bool ZolHyperlinkButton::opens(const juce::URL &url)
{
    if (url.toString(true).isEmpty()) return false;
    return url.getScheme().startsWithIgnoreCase("http") ||
           url.getDomain().startsWithIgnoreCase("x-apple.");
}

void ZolHyperlinkButton::clicked()
{
    const juce::URL url = getURL();
    if (opens(url) && hyperlink_launch) hyperlink_launch(url);
}
