// SPDX-License-Identifier: GPL-3.0-or-later
/* The lessons list. Rows are asked of the box at every paint and not kept; only the hover
   state lives here, and it is cleared whenever the pointer leaves the list. */
#include "browser/lists/LessonListComponent.h"

#include <algorithm>
#include <cmath>

#include "browser/lists/listtables.h"
#include "graphics/colors/themecolour.h"
#include "zol_fontinfo.h"
#include "zol_jgraphics.h"
#include "zol_jcolor.h"
#include "zol_jsvg.h"
#include "zol_translation.h"

namespace {
namespace lessonlist_local {

// Draws the lessons list and its pop-up bubble by sending messages to a box or lesson object and
// painting the replies. Mouse events reach LessonListComponent through a listener on the list box
// and go to LessonList::track, which works out the row and button under the pointer; the list is
// repainted when track returns true. Painting and hit testing share the hover state and the row
// width stored by the last paint, so their button geometry must agree. Replies start as null or
// zero, so an object that does not know a message shows as blank text or status 0.
struct Item {
    t_jsurface *image = nullptr;  // one reference for us, or none
    t_symbol *title = nullptr;
    t_symbol *description = nullptr;
    t_symbol *statusText = nullptr;
    t_symbol *dateText = nullptr;
    t_atom_long status = 0;
    t_atom_long isNew = 0;
    // Painting a row can return at several points, so the destructor is what releases the surface
    // on each of those paths.
    ~Item() { jgraphics_surface_destroy(image); }
};

juce::String text_of(t_symbol *s)
{
    // Both a null symbol and a symbol without a name become an empty string, so callers can pass
    // replies on unchecked.
    return juce::String::fromUTF8(s && s->s_name ? s->s_name : "");
}

juce::Font font(bool bold, float height = 13.0f)
{
    return juce::Font(juce::String::fromUTF8(fontname_default()->s_name), height,
                      bold ? juce::Font::bold : juce::Font::plain);
}

juce::Colour theme(const char *name)
{
    // A name the theme does not know falls back to the default juce::Colour, which is transparent
    // black.
    return jcolor_themecolour(name, juce::Colour());
}

// The status's colour, transparent black when the theme lacks it.
juce::Colour status_colour(t_atom_long status)
{
    // The zeros matter because lesson_status_geticon leaves the colour untouched when its lookup
    // fails.
    t_jrgba c = {0, 0, 0, 0};
    lesson_status_geticon(status, &c);
    return juce::Colour::fromFloatRGBA((float)c.red, (float)c.green, (float)c.blue, (float)c.alpha);
}

t_atom_long asked_long(t_object *lesson, const char *message)
{
    t_atom_long value = 0;
    // The zgetfn test keeps the message from going to an object without such a method; value then
    // stays 0.
    if (lesson && zgetfn(lesson, gensym(message))) object_method(lesson, gensym(message), &value);
    return value;
}

juce::String asked_title(t_object *lesson)
{
    t_symbol *title = nullptr;
    if (lesson && zgetfn(lesson, gensym("gettitle"))) object_method(lesson, gensym("gettitle"), &title);
    return text_of(title);
}

void draw_layout(juce::Graphics &g, const juce::String &text, const juce::Font &f, juce::Colour c,
                 juce::Rectangle<float> area)
{
    // A narrow row gives a zero or negative width, for which nothing is laid out. With a row 150
    // px wide the description's width is 150 - 140 - 17 = -7, so it is skipped.
    if (area.getWidth() <= 0) return;
    juce::AttributedString s;
    s.append(text, f, c);
    juce::TextLayout layout;
    layout.createLayout(s, area.getWidth());
    layout.draw(g, area);
}

}  // namespace lessonlist_local
}  // namespace

namespace ll = lessonlist_local;

namespace {
namespace lessonlist_local {
// This table and statusColours are both indexed by the status number, so their entries must stay
// in the same order. A new status also needs the bound 6 raised in the two functions below.
const char *const statusLabels[6] = {"Not Started", "Started", "Completed",
                                     "In Progress", "Not Downloaded", "Downloading"};
const char *const statusColours[6] = {"lesson_todo", "lesson_step_circle", "calendar_success",
                                      "lesson_inprogress", "lesson_remote", "lesson_downloading"};
}  // namespace lessonlist_local
}  // namespace

const char *lesson_status_getlabel(t_atom_long status) noexcept
{
    return status >= 0 && status < 6 ? str_tr(ll::statusLabels[status]) : "";
}

void lesson_status_geticon(t_atom_long status, t_jrgba *colour) noexcept
{
    double c[4];
    // A status outside 0 to 5 takes the colour of status 0, although its label is empty.
    const char *name = status >= 0 && status < 6 ? ll::statusColours[status] : "lesson_todo";
    // The colour is read into a local array first, so a failed lookup leaves the caller's value as
    // it was.
    if (!colour || jcolor_getcolor(gensym(name), c, nullptr) != ZOL_ERR_NONE) return;
    *colour = {c[0], c[1], c[2], c[3]};
}

int LessonList::getNumRows()
{
    JUCE_ASSERT_MESSAGE_THREAD  // the box changes its rows on the main thread only
    t_atom_long count = 0;
    if (owner && zgetfn(owner, gensym("getitemcount"))) object_method(owner, gensym("getitemcount"), &count);
    // Clamping comes before the cast, so a huge 64-bit count cannot wrap to a wrong or negative
    // int. At the cap of 1048576 rows, 100 px each, the content is 104857600 px high, which still
    // fits an int.
    return (int)std::clamp<t_atom_long>(count, 0, 1 << 20);
}

void LessonList::paintListBoxItem(int row, juce::Graphics &g, int w, int h, bool)
{
    // Saved for track, which gets no row width of its own and needs it to find the button.
    rowWidth = w;
    // Filled before the owner is checked, so a row without data still gets its striped background.
    // Row 0 uses the row2 colour and row 1 the row1 colour.
    g.fillAll(ll::theme(row % 2 ? "lessonbrowser_row1_background" : "lessonbrowser_row2_background"));
    if (!owner || !zgetfn(owner, gensym("getitem"))) return;
    ll::Item item;
    // The row goes in as a pointer-sized value and the replies come back through the addresses, in
    // this fixed order.
    object_method(owner, gensym("getitem"), reinterpret_cast<void *>(static_cast<t_ptr_int>(row)),
                  &item.image, &item.title, &item.description, &item.statusText, &item.dateText,
                  &item.status, &item.isNew);
    const juce::Colour text = ll::theme("patcherbrowser_results_textcolor");
    // Text ends at u, 10 px left of the 130 px thumbnail: for w = 400, u is 260 and the thumbnail
    // starts at 270. A new lesson's title starts at 37 to clear the badge, which spans 9 to 34.
    const int u = w - 140, x0 = item.isNew ? 37 : 17;
    if (item.isNew) {
        t_jsvg *svg = nullptr;
        jsvg_load_cached(gensym("novel.svg"), &svg);
        if (svg) {
            t_jsvg_remap *remap = jsvg_remap_create(svg);
            t_jsvg *red = nullptr;
            // Black in the drawing is remapped to red; if no remapped copy results, the badge is
            // drawn from the unchanged one.
            const t_jrgba black = {0, 0, 0, 1}, to = {1, 0, 0, 1};
            if (remap) {
                jsvg_remap_addcolor(remap, &black, &to);
                jsvg_remap_perform(remap, &red);
            }
            const juce::Image badge = lists_svgimage(red ? red : svg, 25, 25);
            g.drawImageAt(badge, 9, 8);
            // The remapped copy and the remap belong to this paint and are destroyed here. The
            // drawing from jsvg_load_cached is left alone, as it comes from the cache.
            jsvg_destroy(red);
            jsvg_remap_destroy(remap);
        }
    }
    ll::draw_layout(g, ll::text_of(item.title), ll::font(true), text,
                    {(float)x0, 10.0f, (float)(u - x0), 20.0f});
    ll::draw_layout(g, ll::text_of(item.description), ll::font(false), text,
                    {17.0f, 30.0f, (float)(u - 17), 40.0f});
    juce::AttributedString status;
    // Statuses 0 and 4 are set in plain type, the others in bold.
    const bool plain = item.status == 0 || item.status == 4;
    status.append(ll::text_of(item.statusText), ll::font(!plain), ll::status_colour(item.status));
    if (item.dateText && item.dateText->s_name[0]) {
        status.append("  ", ll::font(false), text);
        status.append(ll::text_of(item.dateText), ll::font(false), text);
    }
    // The same width guard as in draw_layout, repeated because this line mixes runs of different
    // fonts and colours and so is laid out here.
    if (u > 17) {
        juce::TextLayout layout;
        layout.createLayout(status, (float)(u - 17));
        layout.draw(g, {17.0f, 70.0f, (float)(u - 17), 20.0f});
    }
    const juce::Image thumb = lists_surfaceimage(item.image);
    if (thumb.isValid())
        g.drawImage(thumb, juce::Rectangle<float>((float)(w - 130), 0.0f, 130.0f, (float)h),
                    juce::RectanglePlacement::stretchToFit);
    // The button is drawn on the hovered row alone, and not while the status is 5 (Downloading).
    if (row != hoverRow || item.status == 5) return;
    // c is the middle of the thumbnail. For w = 400 it is 335, and the circle runs from 313 to
    // 358; track tests the same numbers, so change both together.
    const int c = w - 65, bx = c - 22;
    // The alpha is 230 with the pointer on the button and 163 elsewhere on the row.
    g.setColour(juce::Colours::white.withAlpha((juce::uint8)(int)((overButton ? 0.9 : 0.64) * 255.996)));
    g.fillEllipse((float)bx, 25.0f, 45.0f, 45.0f);
    g.setColour(juce::Colour(0xff555555u));
    g.drawEllipse((float)bx, 25.0f, 45.0f, 45.0f, 5.0f);
    juce::Path p;
    // Status 4 (Not Downloaded) gets a triangle pointing down, the others one pointing right.
    if (item.status == 4) p.addTriangle((float)(c - 12), 42.0f, (float)c, 58.0f, (float)(c + 12), 42.0f);
    else p.addTriangle((float)(c - 5), 38.0f, (float)(c + 12), 48.0f, (float)(c - 5), 58.0f);
    g.fillPath(p);
}

void LessonList::clearHover()
{
    hoverRow = -1;
    pressed = false;
    overButton = false;
}

bool LessonList::track(juce::ListBox &list, juce::Point<int> at, bool down)
{
    const int before = hoverRow;
    const bool wasPressed = pressed, wasOver = overButton;
    // Leaving the list reports a change without comparing, so the caller repaints even if no row
    // was hovered.
    if (!list.getLocalBounds().contains(at)) {
        clearHover();
        return true;
    }
    const juce::Viewport *view = list.getViewport();
    // Converts the point to content coordinates. Scrolled by 250 with the viewport at y 0, a
    // pointer at y 80 gives 330, which is row 3 at y 30 within the row.
    const int inside = at.y + view->getViewPositionY() - view->getY();
    // Integer division rounds towards zero, so -50 / 100 would give row 0; negative positions are
    // therefore sorted out first.
    const int r = inside >= 0 ? inside / rowHeight : -1;
    if (r >= 0 && r < getNumRows()) {
        const int c = rowWidth - 65, x = at.x - view->getX(), y = inside - r * rowHeight;
        hoverRow = r;
        pressed = down;
        // The hit area is the 45 by 45 square around the circle: for a 400 px row, x from 313 to
        // 357 and y from 25 to 69.
        overButton = x >= c - 22 && x < c + 23 && y >= 25 && y < 70;
    } else if (hoverRow >= 0) {
        clearHover();
    }
    return hoverRow != before || pressed != wasPressed || overButton != wasOver;
}

LessonBubble::LessonBubble(t_object *l) : lesson(l)
{
    // On the default look and feel: every bubble takes the colour.
    juce::LookAndFeel::getDefaultLookAndFeel().setColour(juce::BubbleComponent::backgroundColourId,
                                                         ll::theme("toolbar_background_inactive"));
    setAllowedPlacement(juce::BubbleComponent::below);
}

void LessonBubble::popUpFor(juce::Rectangle<int> step)
{
    // The bubble goes on the desktop before it is positioned, since without a parent its position
    // is taken in screen coordinates.
    addToDesktop(juce::ComponentPeer::windowIsTemporary | juce::ComponentPeer::windowIgnoresKeyPresses);
    setPosition(step, 10, 10);
    setVisible(true);
    // Starting a running timer resets it, so a second call shows the bubble for the full time
    // again.
    startTimer(showMilliseconds);
}

void LessonBubble::getContentSize(int &width, int &height)
{
    const float title = ll::font(true, 14.0f).getStringWidthFloat(ll::asked_title(lesson));
    // Must measure with the same bold 14 font that paintContent uses for the title. A title 200.4
    // px wide gives 201 + 15 = 216; titles up to 115 px get the minimum of 130.
    width = std::max(130, (int)std::ceil(title) + 15);
    height = 78;
}

void LessonBubble::paintContent(juce::Graphics &g, int w, int)
{
    const int inner = w - 3;
    const t_atom_long status = ll::asked_long(lesson, "getstatus");
    g.setColour(ll::status_colour(status));
    g.setFont(ll::font(false));
    g.drawText(juce::String::fromUTF8(lesson_status_getlabel(status)), 5, 3, inner, 15, juce::Justification::centredLeft, true);
    const juce::Colour text = ll::theme("patcherbrowser_results_textcolor");
    g.setColour(text);
    g.setFont(ll::font(true, 14.0f));
    g.drawText(ll::asked_title(lesson), 5, 20, inner, 18, juce::Justification::centredLeft, true);
    const t_atom_long minutes = ll::asked_long(lesson, "getestimatedtime");
    // Zero also stands for a lesson that does not answer, so the time line is then left out.
    if (minutes <= 0) return;
    g.setFont(ll::font(false));
    g.drawText(juce::String(minutes) + " minutes", 5, 45, inner, 15, juce::Justification::centredLeft, true);
}

void LessonBubble::timerCallback()
{
    // A JUCE timer repeats until stopped, so it is stopped here to fire once per pop-up.
    stopTimer();
    setVisible(false);
}

// The list box holds a plain pointer to the model. The model is declared first, so it is built
// before the list and destroyed after it.
LessonListComponent::LessonListComponent(t_object *owner)
    : model(std::make_unique<LessonList>(owner)),
      list(std::make_unique<juce::ListBox>(juce::String(), model.get()))
{
    // Must be the rowHeight that track divides by, or the hover would land on the wrong row.
    list->setRowHeight(LessonList::rowHeight);
    list->getViewport()->setSingleStepSizes(20, LessonList::rowHeight);
    list->updateContent();
    addAndMakeVisible(*list);
    list->setColour(juce::ListBox::backgroundColourId, juce::Colour(0u));
    // Passing true also delivers events from nested children, which is needed because the pointer
    // is mostly over row components inside the box.
    list->addMouseListener(this, true);
}

LessonListComponent::~LessonListComponent()
{
    // Done while the list still exists; the members are destroyed after this body.
    list->removeMouseListener(this);
}

void LessonListComponent::resized()
{
    list->setBounds(getLocalBounds());
}

void LessonListComponent::refresh()
{
    list->deselectAllRows();
    list->updateContent();
    list->scrollToEnsureRowIsOnscreen(0);
}

void LessonListComponent::repaintRow(int row)
{
    list->repaintRow(row);
}

void LessonListComponent::trackEvent(const juce::MouseEvent &e, bool pressed)
{
    // The event may come from a nested component, so its position is converted to the list's
    // coordinates before track sees it.
    if (model->track(*list, e.getEventRelativeTo(list.get()).getPosition(), pressed)) list->repaint();
}

void LessonListComponent::mouseMove(const juce::MouseEvent &e)
{
    trackEvent(e, false);
}

void LessonListComponent::mouseEnter(const juce::MouseEvent &e)
{
    trackEvent(e, false);
}

void LessonListComponent::mouseExit(const juce::MouseEvent &e)
{
    trackEvent(e, false);
}

void LessonListComponent::mouseDown(const juce::MouseEvent &e)
{
    trackEvent(e, true);
}

void LessonListComponent::mouseUp(const juce::MouseEvent &e)
{
    // Tracking first makes the hover row the one under the release point, which may differ from
    // the row pressed. A release outside the list clears it to -1, and no click is sent.
    trackEvent(e, false);
    t_object *owner = model->getOwner();
    const int row = model->getHoverRow();
    if (row < 0 || !owner || !zgetfn(owner, gensym("itemclicked"))) return;
    const juce::Point<int> at = e.getEventRelativeTo(list.get()).getPosition();
    object_method(owner, gensym("itemclicked"), reinterpret_cast<void *>(static_cast<t_ptr_int>(row)),
                  reinterpret_cast<void *>(static_cast<t_ptr_int>(at.x)),
                  reinterpret_cast<void *>(static_cast<t_ptr_int>(at.y)));
}
