// SPDX-License-Identifier: GPL-3.0-or-later
/* What a box component shows about its box while the pointer rests on it: the tooltip (the
   box's hint, its delay and its place under the component) and the box's annotation in the
   clue window. A box of class "hint" lends the tooltip of whatever lies under the pointer, which
   then answers every tooltip question. Main thread. */
#include <string>

#include "patcher/boxes/jbox_hittest.h"
#include "ui/patcherview/canvas/PatcherComponent.h"
#include "ui/patcherview/canvas/PatcherContentComponent.h"
#include "ui/patcherview/box/BoxComponent.h"
#include "zol_attr.h"
#include "zol_jbox.h"
#include "zol_windows.h"

namespace {

bool has_text(const t_symbol *s)
{
    return s && *s->s_name;
}

// Set while a "hint" box asks what lies beneath it: another "hint" box there lends nothing, so
// two of them over each other never ask each other in turn. Main thread.
bool lending = false;

}  // namespace

juce::Component *BoxComponent::tooltipOwner()
{
    if (!box) return nullptr;
    const bool locked = canvas->mode().locked;
    if (canvas->autoLocksBox(this)) {
        juce::Component *host = canvas->getLayerHost();
        const juce::Point<int> pixel =
            host ? host->getMouseXYRelative() : getPosition() + getMouseXYRelative();
        const juce::Point<double> at = canvas->mapToPatcher(pixel);
        const int32_t alt = juce::ModifierKeys::getCurrentModifiers().isAltDown() ? 8 : 0;
        int32_t part = 0, n = 0;
        jbox_hittest_box(box, canvas->getView(), at.x, at.y, alt, &part, &n);
        if (part != ZOL_JBOX_PART_OBJECT) return nullptr;
    } else if (!locked) {
        return nullptr;
    }
    if (object_attr_getlong(box, gensym("hint_disabled")) ||
        object_attr_getlong(box, gensym("hidden")))
        return nullptr;
    if (has_text(object_attr_getsym(box, gensym("hint")))) return this;
    if (object_classname(box) != gensym("hint") || !locked || lending) return nullptr;
    // What lies under the pointer beneath this box: asking itself would never end.
    juce::Component *content = canvas->getContent();
    bool clicks = false, childClicks = false;
    getInterceptsMouseClicks(clicks, childClicks);
    setInterceptsMouseClicks(false, false);
    juce::Component *under = content->getComponentAt(content->getMouseXYRelative());
    setInterceptsMouseClicks(clicks, childClicks);
    if (!under || under == this || isParentOf(under)) return nullptr;
    return dynamic_cast<juce::TooltipClient *>(under) ? under : nullptr;
}

juce::String BoxComponent::getTooltip()
{
    juce::Component *owner = tooltipOwner();
    if (owner == this)
        return juce::String::fromUTF8(object_attr_getsym(box, gensym("hint"))->s_name);
    auto *client = dynamic_cast<juce::TooltipClient *>(owner);
    const juce::ScopedValueSetter<bool> asking(lending, true);
    return client ? client->getTooltip() : juce::String();
}

int BoxComponent::getTooltipDelay()
{
    juce::Component *owner = tooltipOwner();
    if (owner != this) {
        auto *queries = dynamic_cast<TooltipQueries *>(owner);
        const juce::ScopedValueSetter<bool> asking(lending, true);
        return queries ? queries->getTooltipDelay() : 0;
    }
    static t_symbol *const gethintdelay = gensym("gethintdelay");
    if (!jbox_objecthasmethod(box, gethintdelay)) return 0;
    t_object *object = jbox_get_object(box);
    int32_t delay = 0;
    object_method(object ? object : box, gethintdelay, &delay);
    return int(delay);
}

juce::Rectangle<int> BoxComponent::placeTooltip(juce::Rectangle<int> tip,
                                                juce::Rectangle<int> area)
{
    juce::Component *owner = tooltipOwner();
    if (owner != this) {
        auto *queries = dynamic_cast<TooltipQueries *>(owner);
        const juce::ScopedValueSetter<bool> asking(lending, true);
        return queries ? queries->placeTooltip(tip, area) : tip;
    }
    const juce::Rectangle<int> own = getScreenBounds();
    const juce::Rectangle<int> under(own.getX() + own.getWidth() / 2 - tip.getWidth() / 2,
                                     own.getBottom() + tip.getHeight() / 2, tip.getWidth(),
                                     tip.getHeight());
    return under.constrainedWithin(area);
}

void BoxComponent::updateClue()
{
    cluePending = true;
    const char *annotation = box && jbox_is(box) ? reinterpret_cast<t_jbox *>(box)->b_annotation
                                                 : nullptr;
    if (!annotation || !*annotation) return;
    static t_symbol *const annotation_name = gensym("annotation_name");
    t_object *held = jbox_get_object(box);
    t_object *source = held ? held : box;
    t_symbol *name = object_attr_getsym(source, annotation_name);
    t_symbol *varname = object_attr_getsym(box, gensym("varname"));
    int32_t kind = 1;
    std::string headline;
    if (has_text(name)) {
        headline = name->s_name;
        if (object_attr_attr_getlong(source, annotation_name, gensym("invisible"))) kind = 0;
    } else if (!has_text(varname)) {
        t_symbol *description = object_attr_getsym(box, gensym("description"));
        headline = description ? description->s_name : "";
    } else {
        headline = std::string(object_classname(source)->s_name) + " (" + varname->s_name + ")";
    }
    jclue_settext(kind, headline.c_str(), annotation);
}

void BoxComponent::clearClue()
{
    cluePending = false;
    jclue_settext(-1, "", "");
}
