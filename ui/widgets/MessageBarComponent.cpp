// SPDX-License-Identifier: GPL-3.0-or-later
/* The message bar: its controls, its painting and its close button. The close button is
   painted, not a child, so that a press on it can be followed and taken back by leaving it
   before the release. */
#include "ui/widgets/MessageBarComponent.h"

#include <algorithm>
#include <cmath>

#include "ui/widgets/translatedstring.h"
#include "zol_dictionary.h"
#include "zol_fontinfo.h"
#include "zol_post.h"
#include "zol_prefs.h"

namespace {

// Draws and runs a one-line notice bar whose content comes from setMessage, which stores the
// texts, decides whether the notice is suppressed and builds or drops the link and check box.
// Those two are child components placed by resized, while the label, message and close button are
// painted straight onto the bar. The painted parts and the children share their measurements
// through widthOf and labelWidth, so a changed margin in paint needs its match in resized.
// closePressed and overClose carry a press on the close button from mouseDown through mouseDrag to
// mouseUp, and both paint and resized read them.
constexpr float fontHeight = 14.0f;

// The scheme of an address: the letters before its first colon, "" without one.
juce::String scheme_of(const juce::String &address)
{
    const int colon = address.indexOfChar(':');
    if (colon <= 0) return {};
    const juce::String scheme = address.substring(0, colon);
    return scheme.containsOnly("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789+-.")
               ? scheme.toLowerCase()
               : juce::String();
}

// A missing dictionary, a missing entry and a failed read all count as zero, so a notice is shown
// when its preference can't be read.
bool stored_nonzero(t_symbol *key)
{
    t_dictionary *prefs = simpleprefs_dictionary();
    t_atom_long value = 0;
    return prefs && dictionary_hasentry(prefs, key) &&
           dictionary_getlong(prefs, key, &value) == ZOL_ERR_NONE && value != 0;
}

}  // namespace

// Opens web and file addresses; "zol:" ones belong to the bar's listeners.
class MessageBarComponent::Link : public ZolHyperlinkButton {
public:
    using ZolHyperlinkButton::ZolHyperlinkButton;

protected:
    // Works from a fixed list of schemes, so an address without a usable scheme ends in the error
    // branch too. The lower-cased scheme makes the comparisons independent of the address's case.
    void clicked() override
    {
        const juce::URL url = getURL();
        const juce::String address = url.toString(true);
        const juce::String scheme = scheme_of(address);
        if (scheme == "http" || scheme == "https" || scheme == "file") {
            if (hyperlink_launch) hyperlink_launch(url);
        } else if (scheme != "zol") {
            error("message bar: link not opened: %s", address.toRawUTF8());
        }
    }
};

MessageBarComponent::MessageBarComponent()
    : font(juce::String::fromUTF8(fontname_default()->s_name), fontHeight, juce::Font::plain)
{
    setBounds(0, 0, 0, 0);
    setSize(getWidth(), barHeight);
}

MessageBarComponent::~MessageBarComponent()
{
    link.reset();
    linkURL.reset();
}

void MessageBarComponent::addListener(MessageBarComponentListener *l)
{
    if (l) listeners.push_back(l);
}

// Removes one entry per call: a listener added twice is still told once after one removal. An
// unknown pointer is ignored.
void MessageBarComponent::removeListener(MessageBarComponentListener *l)
{
    auto found = std::find(listeners.begin(), listeners.end(), l);
    if (found != listeners.end()) listeners.erase(found);
}

template <typename Call>
void MessageBarComponent::tellListeners(Call call)
{
    // A copy: a listener may remove itself, or the bar's owner may change the bar.
    const std::vector<MessageBarComponentListener *> each(listeners.rbegin(), listeners.rend());
    for (MessageBarComponentListener *l : each) call(*l);
}

int MessageBarComponent::setMessage(const juce::String &newLabel, const juce::String &newMessage,
                                    const juce::String &linkText, const juce::String &newLinkURL,
                                    t_symbol *newKey, const juce::String &checkBoxText)
{
    // The texts are stored even when the notice turns out to be suppressed. Nothing here changes
    // the bar's own visibility; the caller acts on the returned 1.
    label = newLabel;
    message = newMessage;
    if (newKey == gensym("")) newKey = nullptr;
    const bool hidden = message.isEmpty() || (newKey && stored_nonzero(newKey));
    if (hidden) {
        removeControls();
    } else {
        setUpCheckBox(newKey, checkBoxText);
        if (linkText.isNotEmpty() || newLinkURL.isNotEmpty()) {
            setUpLink(linkText, newLinkURL);
        } else if (link) {
            // The earlier message's link would lead somewhere this message does not.
            link.reset();
            linkURL.reset();
        }
    }
    repaint();
    return hidden ? 1 : 0;
}

void MessageBarComponent::removeControls()
{
    link.reset();
    linkURL.reset();
    key = nullptr;
    checkBox.reset();
}

void MessageBarComponent::setUpCheckBox(t_symbol *newKey, const juce::String &text)
{
    // The key is replaced before the early return for an existing box, so a box kept from an
    // earlier message stores its next click under the new key.
    key = newKey;
    if (!key) {
        checkBox.reset();
        return;
    }
    if (checkBox) return;
    checkBox = std::make_unique<CheckBoxToggleButton>(
        text.isNotEmpty() ? text : tr_jucestring("Don't show again"));
    addAndMakeVisible(checkBox.get());
    checkBox->setFont(font);
    checkBox->setColourName(gensym("inspector_disabled_text"));
    checkBox->setWantsKeyboardFocus(false);
    checkBox->addListener(this);
    // A new child has no bounds until this call. The font is set beforehand because the box's
    // width is worked out from it.
    resized();
}

void MessageBarComponent::setUpLink(const juce::String &linkText, const juce::String &newLinkURL)
{
    // The old button goes before the URL object it was built from is replaced.
    link.reset();
    linkURL = std::make_unique<juce::URL>(newLinkURL);
    // A link without a text shows its address: one with no text could not be seen.
    link = std::make_unique<Link>(linkText.isNotEmpty() ? linkText : newLinkURL, *linkURL);
    link->setWantsKeyboardFocus(false);
    addAndMakeVisible(link.get());
    link->addListener(this);
    resized();
}

void MessageBarComponent::buttonClicked(juce::Button *button)
{
    // The second test matters when there is no check box: a null button would then equal the null
    // pointer. Unticking stores 0, which stored_nonzero reads as "show again".
    if (button == checkBox.get() && checkBox) {
        if (!key) return;
        if (t_dictionary *prefs = simpleprefs_dictionary())
            dictionary_appendlong(prefs, key, checkBox->getToggleState() ? 1 : 0);
    } else if (button && button == link.get()) {
        tellListeners([this, button](MessageBarComponentListener &l) {
            l.messageBarLinkClicked(this, button);
        });
    }
}

// The square's side is the bar's height: a bar 400 wide and 26 high gives x from 374 to 399.
// mouseDown tests against the same left edge, so the two must change together.
juce::Rectangle<int> MessageBarComponent::getCloseArea() const
{
    return {getWidth() - getHeight(), 0, getHeight(), getHeight()};
}

void MessageBarComponent::mouseDown(const juce::MouseEvent &e)
{
    // A click on the bar is reported on the press, without waiting for the release. closePressed
    // stays false, so the drag and release that follow are ignored.
    if (e.x < getWidth() - getHeight()) {
        tellListeners([this](MessageBarComponentListener &l) { l.messageBarClicked(this); });
        return;
    }
    closePressed = true;
    overClose = true;
    // The check box is placed relative to the close button, so it moves by the same pixel when the
    // button is drawn pressed.
    resized();
    repaint();
}

void MessageBarComponent::mouseDrag(const juce::MouseEvent &e)
{
    if (!closePressed) return;
    const bool over = getCloseArea().contains(e.getPosition());
    // Work is done just when the mouse crosses the square's edge. Coming back in before the
    // release arms the button again.
    if (over == overClose) return;
    overClose = over;
    resized();
    repaint();
}

void MessageBarComponent::mouseUp(const juce::MouseEvent &e)
{
    if (!closePressed) return;
    const bool close = getCloseArea().contains(e.getPosition());
    closePressed = false;
    overClose = false;
    resized();
    repaint();
    // Listeners are told last, after the pressed state is cleared and the bar laid out, so they
    // meet a bar at rest.
    if (close) tellListeners([this](MessageBarComponentListener &l) { l.messageBarClosed(this); });
}

int MessageBarComponent::widthOf(const juce::String &text) const
{
    return static_cast<int>(std::ceil(font.getStringWidthFloat(text)));
}

int MessageBarComponent::labelWidth() const
{
    return widthOf(label) + widthOf(":");
}

void MessageBarComponent::paint(juce::Graphics &g)
{
    const int w = getWidth(), h = getHeight();
    g.setGradientFill(juce::ColourGradient(juce::Colour(255, 242, 182), 0.0f, 0.0f,
                                           juce::Colour(250, 231, 147), 0.0f,
                                           static_cast<float>(h), false));
    g.fillAll();
    const auto left = juce::Justification::centredLeft;
    g.setColour(juce::Colours::black);
    g.setFont(font);
    if (label.isNotEmpty()) {
        // The underline is drawn here, where the toolkit's text drawing leaves it out, at the
        // place and thickness the toolkit gives an underlined font.
        g.drawText(label, 10, 0, w - h, h, left, true);
        const int width = widthOf(label);
        const float thickness = juce::jmax(1.0f, std::round(font.getDescent() * 0.3f));
        // The text is centred vertically, so its baseline follows from the font. With h 26, font
        // height 14 and ascent 11 it is 6 + 11 = 17, and a thickness of 1 puts the underline at y
        // 19.
        const float baseline = (static_cast<float>(h) - font.getHeight()) / 2.0f + font.getAscent();
        g.fillRect(juce::Rectangle<float>(10.0f, std::round(baseline + 2.0f * thickness),
                                          static_cast<float>(juce::jmin(width, w - h - 10)),
                                          thickness));
        g.drawText(":", width + 10, 0, 100, h, left, true);
    }
    const int start = labelWidth();
    // The message gets what is left between the label and the close button: w 200 and start 60
    // give 102 pixels from x 76. A bar too narrow for that draws no message.
    if (w - start - 38 > 0) g.drawText(message, start + 16, 0, w - start - 38, h, left, true);

    const float shift = closePressed && overClose ? 1.0f : 0.0f;
    const float c = static_cast<float>(h) / 2.0f - 6.0f + shift;
    // In a bar 26 high the 12-pixel circle has 7 pixels above, below and to its right; with w 400
    // it starts at x 381. A press shifts it by one pixel right and down.
    const float d = static_cast<float>(w) - (static_cast<float>(h) / 2.0f - 6.0f + 12.0f) + shift;
    g.setColour(juce::Colour(128, 128, 128));
    g.fillEllipse(d, c, 12.0f, 12.0f);
    g.setColour(juce::Colours::white.withAlpha(static_cast<juce::uint8>(204)));
    g.drawLine(d + 3.0f, c + 3.0f, d + 9.0f, c + 9.0f, 1.5f);
    g.drawLine(d + 3.0f, c + 9.0f, d + 9.0f, c + 3.0f, 1.5f);

    g.setColour(juce::Colour(182, 186, 192));
    g.fillRect(0, h - 1, w, 1);
}

void MessageBarComponent::resized()
{
    const int w = getWidth(), h = getHeight();
    const int messageWidth = widthOf(message);
    // The link follows the text but its start is held back in a narrow bar. A label of 40 with its
    // colon and a message of 120 put it at x 190; with w 180 the sum is cut to 144 and the link
    // starts at 174.
    const int textWidth =
        juce::jmin(messageWidth + (label.isNotEmpty() ? labelWidth() : 0), w - 36);
    if (link) {
        const juce::Font underlined = font.withStyle(juce::Font::underlined);
        link->setFont(underlined, false, juce::Justification::centred);
        const int width =
            static_cast<int>(std::ceil(underlined.getStringWidthFloat(link->getButtonText())));
        link->setBounds(textWidth + 30, 0, width + 3, h);
    }
    if (checkBox) {
        const int boxWidth = static_cast<int>(checkBox->getFont().getHeight()) - 1 + 8 +
                             widthOf(checkBox->getButtonText());
        // Matches the circle's left edge in paint. With w 400, h 26 and a box 121 wide, the box
        // starts at 381 - 121 - 12 = 248.
        const int closeLeft = w - h / 2 - 6 + (closePressed && overClose ? 1 : 0);
        checkBox->setBounds(closeLeft - boxWidth - 12, 0, boxWidth, h);
        // The box is hidden rather than allowed to cover the text. A label of 40, a message of 120
        // and a box of 121 need more than 329 pixels; exactly 329 hides it.
        checkBox->setVisible(w > labelWidth() + messageWidth + 12 + boxWidth + 36);
    }
}
