// SPDX-License-Identifier: GPL-3.0-or-later
/* The code box's component in one view (see CodeBoxComponent.h). The compile icon is read
   once from "compile.svg" on the search path and shared; without it the button is drawn
   without an icon and still works. */
#include "ui/widgets/code/CodeBoxComponent.h"

#include <algorithm>
#include <cmath>

#include "graphics/colors/themecolour.h"
#include "kernel/object/objects/liveobject_check.h"
#include "ui/patcherview/box/BoxComponent.h"
#include "ui/patcherview/canvas/PatcherComponent.h"
#include "ui/widgets/code/codebox.h"
#include "zol_path.h"
#include "zol_translation.h"

namespace {
namespace codeboxcomponent_local {

// Lays a code editor inside a painted frame and turns mouse input on that frame into either a
// compile request or a drag of the enclosing box. Layout, painting and hit tests derive from the
// margin, the bar height and these button constants, and insideBar switches the frame and its
// mouse handling off. A press sets buttonPressed or forwardingMouse, and the drag and release that
// follow are read by that flag. The button and the editor's key command both end in sendCompile().
constexpr float button_left = 10.0f, button_size = 10.2f, button_rise = 13.6f;
constexpr float zone_right = 23.6f;

// Held until the toolkit shuts down; made again by the next component after that.
class CompileIcon : private juce::DeletedAtShutdown {
public:
    // The result is kept even when it is null, so a missing icon is not looked for again while
    // this instance lives.
    CompileIcon() : drawable(load()) {}
    // Resets the singleton pointer, so a later getInstance() makes a new icon and paint() does not
    // reach a deleted one.
    ~CompileIcon() override { clearSingletonInstance(); }
    std::unique_ptr<juce::Drawable> drawable;
    JUCE_DECLARE_SINGLETON_SINGLETHREADED_MINIMAL(CompileIcon)

private:
    static std::unique_ptr<juce::Drawable> load()
    {
        char name[ZOL_PATH_MAX] = "compile.svg";
        int16_t folder = 0;
        t_fourcc type = 0;
        if (locatefile_extended(name, &folder, &type, nullptr, 0) != 0) return nullptr;
        char absolute[ZOL_PATH_MAX] = "";
        if (path_toabsolutesystempath(folder, name, absolute) != 0) return nullptr;
        std::unique_ptr<juce::XmlElement> svg = juce::parseXML(juce::File(absolute));
        // parseXML gives null for a file it cannot read or parse, and that null is passed on as
        // "no icon".
        return svg ? juce::Drawable::createFromSVG(*svg) : nullptr;
    }
};

JUCE_IMPLEMENT_SINGLETON(CompileIcon)

juce::Path rounded_top(float w, float bottom)
{
    // Runs clockwise from the lower left: the top corners are curved over 10 pixels, the bottom
    // ones stay square. paint() uses it with bottom 17 to fill the title bar and with the full
    // height for the outline.
    juce::Path p;
    p.startNewSubPath(0.0f, bottom);
    p.lineTo(0.0f, 10.0f);
    p.quadraticTo(0.0f, 0.0f, 10.0f, 0.0f);
    p.lineTo(w - 10.0f, 0.0f);
    p.quadraticTo(w, 0.0f, w, 10.0f);
    p.lineTo(w, bottom);
    p.closeSubPath();
    return p;
}

}  // namespace codeboxcomponent_local
}  // namespace

CodeBoxComponent::CodeBoxComponent(t_object *box) : owner(box)
{
    editor = std::make_unique<JedTextEditor>(owner);
    addAndMakeVisible(editor->getAnnotationComponent());
    // Creates the shared icon here, because paint() only asks for an existing instance and never
    // loads the file itself.
    codeboxcomponent_local::CompileIcon::getInstance();
    // Needs the editor made above, since resized() dereferences it.
    resized();
    getEditor().addJedListener(this);
}

CodeBoxComponent::~CodeBoxComponent()
{
    // Must come before the reset, as getEditor() goes through the editor pointer.
    getEditor().removeJedListener(this);
    editor.reset();
}

void CodeBoxComponent::setMargin(int pixels)
{
    // A margin from a document may be anything: kept within what a box can show.
    margin = std::clamp(pixels, 0, 1 << 16);
    resized();
}

void CodeBoxComponent::setInsideBar(bool inside)
{
    insideBar = inside;
    resized();
    repaint();
}

juce::Rectangle<float> CodeBoxComponent::getButtonZone() const
{
    using namespace codeboxcomponent_local;
    const float h = static_cast<float>(getHeight());
    // At height 200 the zone spans x 10 to 23.6 and y 186.4 to 200, somewhat larger than the
    // 10.2-pixel icon drawn at its top left.
    return {button_left, h - button_rise, zone_right - button_left, button_rise};
}

bool CodeBoxComponent::inZone(juce::Point<float> p) const
{
    const juce::Rectangle<float> zone = getButtonZone();
    // All four edges count as inside, unlike Rectangle::contains(), which leaves out the right and
    // bottom ones.
    return p.x >= zone.getX() && p.x <= zone.getRight() && p.y >= zone.getY() &&
           p.y <= zone.getBottom();
}

void CodeBoxComponent::resized()
{
    // With margin 4, a 300x200 box gives the editor 292x168 at (4, 16). A box smaller than its
    // margins or bars gives size 0 instead of a negative one.
    const int w = std::max(0, getWidth() - 2 * margin);
    juce::Component &area = editor->getAnnotationComponent();
    if (insideBar) area.setBounds(margin, 0, w, std::max(0, getHeight()));
    else area.setBounds(margin, barHeight, w, std::max(0, getHeight() - 2 * barHeight));
}

void CodeBoxComponent::paint(juce::Graphics &g)
{
    using namespace codeboxcomponent_local;
    if (insideBar) return;
    const float w = static_cast<float>(getWidth()), h = static_cast<float>(getHeight());
    // The box may be gone while its view still paints; the fill is then the transparent default
    // colour.
    g.setColour(owner && liveobject_check(owner) ? codebox_bgcolour(owner) : juce::Colour());
    g.fillPath(rounded_top(w, 17.0f));
    // Each side strip is one pixel wider than the margin, so it reaches just under the editor's
    // edge and leaves no gap. With margin 4 and width 300 the strips cover x 0 to 5 and 295 to
    // 300, while the editor covers 4 to 296.
    const int sides = std::max(0, getHeight() - 32), strip = std::max(0, margin + 1);
    g.fillRect(0, barHeight, strip, sides);
    g.fillRect(getWidth() - margin - 1, barHeight, strip, sides);
    g.fillRect(0, getHeight() - 17, getWidth(), getHeight());
    g.setColour(juce::Colour(0xFF555555).withAlpha(static_cast<juce::uint8>(0xB3)));
    g.strokePath(rounded_top(w, h), juce::PathStrokeType(1.0f, juce::PathStrokeType::mitered,
                                                          juce::PathStrokeType::butt));

    const juce::Font title(juce::Font::getDefaultMonospacedFontName(), 12.5f, juce::Font::bold);
    const juce::String text = juce::String::fromUTF8(str_tr("CodeBox"));
    const int textWidth = static_cast<int>(std::ceil(title.getStringWidthFloat(text)));
    g.setFont(title);
    g.setColour(juce::Colour(0xFFEBEAEE));
    // A rectangle of full height is shifted up so that its middle falls at y 8, the middle of the
    // bar: at height 200 it starts at y -92.
    g.drawText(text, getWidth() - textWidth - 5, juce::roundToInt((16.0f - h) / 2.0f), textWidth,
               getHeight(), juce::Justification::centredLeft, false);

    CompileIcon *icon = CompileIcon::getInstanceWithoutCreating();
    if (!icon || !icon->drawable) return;
    // Recolouring works by replacing black, so it is done on a copy. Changing the shared drawable
    // would leave no black to replace at the next paint or in other views.
    std::unique_ptr<juce::Drawable> copy = icon->drawable->createCopy();
    copy->replaceColour(juce::Colour(0xFF000000),
                        jcolor_themecolour(buttonHover ? "toolbar_enabled_on"
                                                       : "toolbar_enabled_off",
                                           juce::Colour()));
    copy->drawWithin(g, {button_left, h - button_rise, button_size, button_size},
                     juce::RectanglePlacement::centred, 1.0f);
}

void CodeBoxComponent::mouseMove(const juce::MouseEvent &e)
{
    if (insideBar) return;
    const bool over = inZone(e.position);
    if (over != buttonHover) {
        buttonHover = over;
        repaint();
    }
}

void CodeBoxComponent::mouseExit(const juce::MouseEvent &)
{
    if (insideBar || !buttonHover) return;
    buttonHover = false;
    repaint();
}

juce::Component *CodeBoxComponent::enclosingBox() const
{
    return findParentComponentOfClass<BoxComponent>();
}

void CodeBoxComponent::mouseDown(const juce::MouseEvent &e)
{
    if (insideBar) return;
    if (inZone(e.position)) {
        buttonPressed = true;
        repaint();
        // A press on the button is not passed to the box, so it cannot start a drag.
        return;
    }
    // A press on the frame ends whatever box text the patcher is editing.
    juce::Component::SafePointer<CodeBoxComponent> self(this);
    if (auto *patcher = findParentComponentOfClass<PatcherComponent>())
        patcher->finishBoxEditing();
    // Ending the edit can run code that deletes this component, so the pointer is tested before
    // any member is read. A press that arrives while one is already being forwarded stops here.
    if (!self || forwardingMouse) return;
    forwardingMouse = true;
    if (juce::Component *box = enclosingBox()) box->mouseDown(e.getEventRelativeTo(box));
}

void CodeBoxComponent::mouseDrag(const juce::MouseEvent &e)
{
    if (insideBar || !forwardingMouse) return;
    juce::Component *box = enclosingBox();
    if (!box) return;
    // Cleared during the call, so a drag that the box sends back here is dropped at the top
    // instead of recursing. It is set again only if this component survived the call.
    forwardingMouse = false;
    juce::Component::SafePointer<CodeBoxComponent> self(this);
    box->mouseDrag(e.getEventRelativeTo(box));
    if (self) forwardingMouse = true;
}

void CodeBoxComponent::mouseUp(const juce::MouseEvent &e)
{
    if (insideBar) return;
    if (forwardingMouse) {
        // Cleared before the box is called, so no member is touched after a call that might delete
        // this view.
        forwardingMouse = false;
        if (juce::Component *box = enclosingBox()) box->mouseUp(e.getEventRelativeTo(box));
        return;
    }
    const bool inside = inZone(e.position);
    if (inside && buttonPressed) sendCompile();
    // JUCE sends drags instead of moves while a mouse button is held, so mouseMove() has not seen
    // the pointer leave the zone.
    if (!inside) buttonHover = false;
    buttonPressed = false;
    repaint();
}

void CodeBoxComponent::compileRequested()
{
    // Does not look at insideBar, so the key command also works in a sidebar, where no button is
    // drawn.
    sendCompile();
}

void CodeBoxComponent::sendCompile()
{
    if (owner && liveobject_check(owner)) object_method(owner, gensym("compile"));
}
