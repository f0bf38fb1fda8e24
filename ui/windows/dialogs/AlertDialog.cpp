// SPDX-License-Identifier: GPL-3.0-or-later
/* The alert dialog and the hook through which the shell shows it (modaldialog_question). The
   template's places are kept in dialog units and turned into pixels once, so the layout reads
   like the template. The application has no icon image of its own; the dialog draws its mark
   in the icon's place. Main thread. */
#include "ui/windows/dialogs/AlertDialog.h"

#include <algorithm>

#include "ui/windows/dialogs/modaldialogs_internal.h"

namespace {

struct Place {
    int x, y, width, height;  // dialog units
};
// Indexed by button number less one. Each is 58 units wide with 10 between: the first ends at 46 +
// 58 = 104 and the second starts at 114.
constexpr Place button_places[] = {{46, 67, 58, 15}, {114, 67, 58, 15}, {182, 67, 58, 15}};
constexpr Place message_place = {45, 10, 190, 20};
constexpr Place explanation_place = {45, 35, 190, 20};
constexpr Place icon_place = {8, 22, 21, 20};
// Already in pixels, unlike the places above, so it is added after the conversion.
constexpr int stretched_message_drop = 20;  // pixels the message moves down when alone
constexpr float text_height = 13.0f;        // pixels: the template's 10-point font

juce::Rectangle<int> pixels_of(const Place &p)
{
    return AlertDialog::toPixels(p.x, p.y, p.width, p.height);
}

juce::String text_of(const char *utf8)
{
    return juce::String::fromUTF8(utf8 ? utf8 : "");
}

// The application's mark: a rounded tile with a "Z".
class Mark : public juce::Component {
public:
    void paint(juce::Graphics &g) override
    {
        juce::Rectangle<float> tile = getLocalBounds().toFloat().reduced(1.0f);
        // The largest centred square that fits, so the mark keeps its shape when the icon's place
        // is not square in pixels.
        tile = tile.withSizeKeepingCentre(std::min(tile.getWidth(), tile.getHeight()),
                                          std::min(tile.getWidth(), tile.getHeight()));
        g.setColour(findColour(juce::TextButton::buttonOnColourId));
        g.fillRoundedRectangle(tile, tile.getWidth() * 0.2f);
        g.setColour(findColour(juce::TextButton::textColourOnId));
        g.setFont(juce::Font(tile.getHeight() * 0.7f, juce::Font::bold));
        g.drawText("Z", tile, juce::Justification::centred, false);
    }
};

juce::Colour alert_background()
{
    return jcolor_themecolour("alertdialog_background", juce::Colours::lightgrey);
}

}  // namespace

class AlertDialog::Content : public juce::Component {
public:
    // Builds the whole layout once, at a fixed size. The size is set here because the dialog then
    // fits its window to the content.
    Content(AlertDialog &owner, const char *messageText, const char *explanationText,
            const char *const *labels)
    {
        setSize(juce::roundToInt(templateWidth * unitWidth),
                juce::roundToInt(templateHeight * unitHeight));
        addAndMakeVisible(icon);
        icon.setBounds(pixels_of(icon_place));
        for (juce::Label *label : {&message, &explanation}) {
            label->setFont(juce::Font(text_height));
            label->setJustificationType(juce::Justification::topLeft);
            // A scale of 1 keeps the label from squeezing long text sideways, and the empty border
            // lets the text start exactly at the edge of its place.
            label->setMinimumHorizontalScale(1.0f);
            label->setBorderSize({});
            addAndMakeVisible(*label);
        }
        message.setText(text_of(messageText), juce::dontSendNotification);
        message.setBounds(pixels_of(message_place));
        explanation.setBounds(pixels_of(explanation_place));
        // Without an explanation the message takes over its space: the top moves down 20 pixels
        // and the bottom goes to the explanation's bottom edge. The explanation's bounds must
        // therefore be set before this, even though it is hidden.
        if (!explanationText || !explanationText[0]) {
            explanation.setVisible(false);
            message.setBounds(message.getBounds()
                                  .withTop(message.getY() + stretched_message_drop)
                                  .withBottom(explanation.getBottom()));
        } else {
            explanation.setText(text_of(explanationText), juce::dontSendNotification);
        }
        // A button keeps its place and its answer whatever the others do. With the labels "Save",
        // "" and "Cancel", the second place stays blank and Cancel still answers 3.
        for (int i = 0; i < 3; ++i) {
            juce::TextButton &button = buttons[i];
            const char *label = labels ? labels[i] : nullptr;
            button.setButtonText(text_of(modaldialog_buttonlabel(label).c_str()));
            button.setBounds(pixels_of(button_places[i]));
            // The owner is held by reference, which holds because the dialog owns this content and
            // its buttons. i is copied, since the loop variable is gone when the click comes.
            button.onClick = [&owner, i] { owner.exitModalState(i + 1); };
            addChildComponent(button);
            button.setVisible(label && label[0]);
        }
    }

    void paint(juce::Graphics &g) override
    {
        g.fillAll(findColour(juce::AlertWindow::backgroundColourId));
    }

    // The labels store a copy of their colour, so it has to be set again when the look changes;
    // paint() looks its colour up each time.
    void lookAndFeelChanged() override
    {
        for (juce::Label *label : {&message, &explanation})
            label->setColour(juce::Label::textColourId,
                             findColour(juce::AlertWindow::textColourId));
    }

    Mark icon;
    juce::Label message;
    juce::Label explanation;
    juce::TextButton buttons[3];
};

juce::Rectangle<int> AlertDialog::toPixels(int x, int y, int width, int height)
{
    return {juce::roundToInt(x * unitWidth), juce::roundToInt(y * unitHeight),
            juce::roundToInt(width * unitWidth), juce::roundToInt(height * unitHeight)};
}

AlertDialog::AlertDialog(const char *message, const char *explanation,
                         const char *const *labels)
    : juce::DocumentWindow("Zol", alert_background(), juce::DocumentWindow::closeButton, true),
      themeWatch([this] { setBackgroundColour(alert_background()); })
{
    setUsingNativeTitleBar(false);
    setResizable(false, false);
    // The window owns and deletes the content; this pointer only serves the getters and is valid
    // as long as the dialog.
    content = new Content(*this, message, explanation, labels);
    setContentOwned(content, true);
    // Called by hand to give the labels their first colours, once the content is inside the window
    // and finds its look through it.
    content->lookAndFeelChanged();
    setWantsKeyboardFocus(true);
}

AlertDialog::~AlertDialog() = default;

// Looks for the desktop component whose native window handle is parent. With a null parent or no
// match, over stays null and the toolkit chooses where to centre.
void AlertDialog::centreOverNative(void *parent)
{
    juce::Component *over = nullptr;
    juce::Desktop &desktop = juce::Desktop::getInstance();
    for (int i = 0; parent && i < desktop.getNumComponents(); ++i) {
        juce::Component *c = desktop.getComponent(i);
        if (c != this && c->getPeer() && c->getPeer()->getNativeHandle() == parent) over = c;
    }
    centreAroundComponent(over, getWidth(), getHeight());
}

// Blocks in a nested event loop until exitModalState() is called, and returns the number given
// there. Timers and other events go on running meanwhile.
int32_t AlertDialog::run()
{
    setVisible(true);
    toFront(true);
    return runModalLoop();
}

juce::TextButton &AlertDialog::getButton(int number) const
{
    // Numbers count from 1 and are clamped: 0 gives the first button and 5 the third. A hidden
    // button is returned too.
    return content->buttons[juce::jlimit(1, 3, number) - 1];
}

juce::Label &AlertDialog::getMessage() const
{
    return content->message;
}

juce::Label &AlertDialog::getExplanation() const
{
    return content->explanation;
}

juce::Component &AlertDialog::getIcon() const
{
    return content->icon;
}

void AlertDialog::closeButtonPressed()
{
    // The same answer as the third button, whether or not that button is shown.
    exitModalState(3);
}

bool AlertDialog::keyPressed(const juce::KeyPress &key)
{
    if (key == juce::KeyPress::escapeKey) {
        closeButtonPressed();
        return true;
    }
    // Return answers 1 only when the first button is visible; otherwise the key goes on to the
    // window.
    if (key == juce::KeyPress::returnKey && getButton(1).isVisible()) {
        exitModalState(1);
        return true;
    }
    return juce::DocumentWindow::keyPressed(key);
}

int32_t modaldialog_question(void *parent, const char *message, const char *explanation,
                             const char *const *labels) noexcept
{
    // 0 means that no answer was obtained; the buttons answer 1 to 3.
    if (!labels || !modaldialog_candraw()) return 0;
    try {
        AlertDialog dialog(message, explanation, labels);
        dialog.centreOverNative(parent);
        return dialog.run();
    } catch (...) {
        // Exceptions end here, because one leaving a noexcept function would terminate the
        // process.
        return 0;
    }
}
