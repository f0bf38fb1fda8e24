// SPDX-License-Identifier: GPL-3.0-or-later
/* The scenarios' shared steps and readers; see scenario.h. */
#include "e2e/scenario.h"

#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "zol_atom.h"
#include "zol_atomarray.h"
#include "zol_dictionary.h"
#include "zol_object.h"

namespace e2e {
namespace {

// The entries of one array of a patcher document, each the dictionary under key.
std::vector<t_dictionary *> entries_of(t_dictionary *document, const char *array, const char *key)
{
    // The dictionaries returned belong to the document, so callers copy what they want out of them
    // before they free it. A null document, as well as one without the patcher or the array, gives
    // an empty list.
    std::vector<t_dictionary *> found;
    t_dictionary *patcher = nullptr;
    t_atomarray *list = nullptr;
    // The order of the tests matters: the second lookup uses the patcher that the first one filled
    // in.
    if (!document ||
        dictionary_getdictionary(document, gensym("patcher"),
                                 reinterpret_cast<t_object **>(&patcher)) != 0 ||
        dictionary_getatomarray(patcher, gensym(array), reinterpret_cast<t_object **>(&list)) != 0)
        return found;
    t_atom_long count = 0;
    t_atom *items = nullptr;
    atomarray_getatoms(list, &count, &items);
    for (t_atom_long i = 0; i < count; ++i) {
        // An entry that holds no dictionary under key is passed over, so the result can be shorter
        // than the array.
        auto *entry = reinterpret_cast<t_dictionary *>(atom_getobj(items + i));
        t_dictionary *inner = nullptr;
        if (entry && dictionary_getdictionary(entry, gensym(key),
                                              reinterpret_cast<t_object **>(&inner)) == 0)
            found.push_back(inner);
    }
    return found;
}

// The NAME=number lines xdotool writes with --shell.
std::map<std::string, int> shell_values(const std::string &text)
{
    // For "X=12" the key is "X" and the value 12. A line without "=" is dropped, and a value that
    // does not start with a number reads as 0.
    std::map<std::string, int> values;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
        if (size_t eq = line.find('='); eq != std::string::npos)
            values[line.substr(0, eq)] = std::atoi(line.c_str() + eq + 1);
    return values;
}

// An end of a cord: the box id and the let number.
bool end_of(t_dictionary *cord, const char *key, std::string &id, int &let)
{
    int32_t n = 0;
    t_atom *got = nullptr;
    // Exactly two atoms are taken, the first a symbol: ["obj-1", 0] gives id "obj-1" and let 0. On
    // any other shape id and let keep what they held.
    if (dictionary_getatoms(cord, gensym(key), &n, &got) != 0 || n != 2 || !got) return false;
    if (atom_gettype(got) != atomtype_sym) return false;
    id = atom_getsym(got)->s_name;
    let = static_cast<int>(atom_getlong(got + 1));
    return true;
}

}  // namespace

std::string text_of(const std::string &file)
{
    // A file that cannot be opened reads as empty text, with no error raised.
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

const Box *box_with(const std::vector<Box> &boxes, const std::string &text)
{
    // The result points into the caller's vector, so it holds only as long as that vector lives
    // and is not changed.
    auto found = std::find_if(boxes.begin(), boxes.end(), [&](const Box &b) { return b.text == text; });
    return found == boxes.end() ? nullptr : &*found;
}

size_t count_of(const std::string &text, const std::string &part)
{
    size_t n = 0;
    // The search goes on one character after each find, so overlapping finds count too: "aa"
    // stands twice in "aaa".
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

std::vector<Box> boxes_of(const std::string &file)
{
    std::vector<Box> boxes;
    t_dictionary *document = dictionary_fromjsontext(text_of(file).c_str());
    for (t_dictionary *box : entries_of(document, "boxes", "box")) {
        // Declared anew for each box, so a box without a text or an id gets an empty string and
        // not the one of the box before it.
        const char *text = nullptr, *id = nullptr;
        dictionary_getstring(box, gensym("text"), &text);
        dictionary_getstring(box, gensym("id"), &id);
        int32_t n = 0;
        t_atom *got = nullptr;
        dictionary_getatoms(box, gensym("patching_rect"), &n, &got);
        // A box whose rectangle is not four values is left out of the list altogether.
        if (n != 4 || !got) continue;
        // The strings are copied here and the coordinates cut to whole numbers (60.7 becomes 60),
        // so nothing in the list depends on the document, which is freed after the loop.
        boxes.push_back({id ? id : "", text ? text : "",
                         {int(atom_getfloat(got)), int(atom_getfloat(got + 1)),
                          int(atom_getfloat(got + 2)), int(atom_getfloat(got + 3))}});
    }
    if (document) object_free(document);
    return boxes;
}

std::vector<Cord> cords_of(const std::string &file)
{
    std::vector<Cord> cords;
    t_dictionary *document = dictionary_fromjsontext(text_of(file).c_str());
    for (t_dictionary *line : entries_of(document, "lines", "patchline")) {
        // A fresh cord for each line: when only one end can be read, the half-filled cord is
        // dropped.
        Cord c;
        if (end_of(line, "source", c.from, c.outlet) && end_of(line, "destination", c.to, c.inlet))
            cords.push_back(c);
    }
    if (document) object_free(document);
    return cords;
}

bool near(juce::Colour a, juce::Colour b, int tolerance)
{
    // Each channel is held to the tolerance by itself, limits included: with 12, a red of 200 is
    // near 212 but not 213. Alpha is not compared, so transparent black is near black.
    return std::abs(a.getRed() - b.getRed()) <= tolerance &&
           std::abs(a.getGreen() - b.getGreen()) <= tolerance &&
           std::abs(a.getBlue() - b.getBlue()) <= tolerance;
}

juce::Colour defined_colour(const std::string &attribute)
{
    juce::Colour found;
    t_dictionary *document = dictionary_fromjsontext(
        text_of(std::string(ZOL_SUPPORT_DIR) + "/default-definitions/patcher.json").c_str());
    t_atomarray *definitions = nullptr;
    // Stays 0 when the document or its definitions are not found, so the loop below does nothing
    // and the default colour is returned.
    t_atom_long count = 0;
    t_atom *items = nullptr;
    if (document &&
        dictionary_getatomarray(document, gensym("definitions"),
                                reinterpret_cast<t_object **>(&definitions)) == 0)
        atomarray_getatoms(definitions, &count, &items);
    for (t_atom_long i = 0; i < count; ++i) {
        auto *definition = reinterpret_cast<t_dictionary *>(atom_getobj(items + i));
        const char *attr = nullptr;
        int32_t n = 0;
        t_atom *rgba = nullptr;
        // attr is tested for null before it is compared as a string. The loop does not stop at a
        // match, so with several definitions of one attribute the last one that has four values
        // counts.
        if (definition && dictionary_getstring(definition, gensym("attr"), &attr) == 0 && attr &&
            attribute == attr &&
            dictionary_getatoms(definition, gensym("default"), &n, &rgba) == 0 && n == 4)
            found = juce::Colour::fromFloatRGBA(float(atom_getfloat(rgba)), float(atom_getfloat(rgba + 1)),
                                                float(atom_getfloat(rgba + 2)), float(atom_getfloat(rgba + 3)));
    }
    if (document) object_free(document);
    return found;
}

juce::Colour canvas_colour(const juce::Image &screen, juce::Rectangle<int> window)
{
    // Counts exact colours in a square of 20 by 20 pixels that ends 4 pixels short of the window's
    // right and bottom edges, which keeps the border out. Text or a cord passing through does no
    // harm while the ground still has more pixels than any other colour.
    std::map<juce::uint32, int> counts;
    for (int y = window.getBottom() - 24; y < window.getBottom() - 4; ++y)
        for (int x = window.getRight() - 24; x < window.getRight() - 4; ++x)
            ++counts[screen.getPixelAt(x, y).getARGB()];
    auto commonest = counts.begin();
    // Strictly greater, so on a tie the lowest ARGB value, which comes first in the map, is kept.
    for (auto it = counts.begin(); it != counts.end(); ++it)
        if (it->second > commonest->second) commonest = it;
    return commonest == counts.end() ? juce::Colour() : juce::Colour(commonest->first);
}

bool drawn_over(const juce::Image &screen, juce::Rectangle<int> onScreen, juce::Colour canvas)
{
    // A box at (60, 140) of 40 by 20 shrinks to (64, 144) of 32 by 12, so the samples fall on x =
    // 64, 72, 80, 88, 96 and y = 144, 150, 156.
    juce::Rectangle<int> inside = onScreen.reduced(4, 4);
    int differing = 0, samples = 0;
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 3; ++j) {
            int x = inside.getX() + inside.getWidth() * i / 4;
            int y = inside.getY() + inside.getHeight() * j / 2;
            ++samples;
            differing += !near(screen.getPixelAt(x, y), canvas, 12);
        }
    // There are 15 samples, so at least 8 must differ. A lone cord or the pointer crossing the
    // place is unlikely to reach that.
    return differing * 2 > samples;
}

namespace {

// Along the row y of a box, kept clear of its sides, the pixels that differ from the row's first.
int row_pixels(const juce::Image &screen, juce::Rectangle<int> onScreen, int y)
{
    // The reference pixel is 3 in from the left side, so the box's own outline is not taken for
    // its ground. A box 40 wide has 34 pixels compared, the reference with itself among them; one
    // 6 wide or less gives 0.
    const juce::Colour first = screen.getPixelAt(onScreen.getX() + 3, y);
    int differing = 0;
    for (int x = onScreen.getX() + 3; x < onScreen.getRight() - 3; ++x)
        differing += !near(screen.getPixelAt(x, y), first, 24);
    return differing;
}

}  // namespace

int handle_pixels(const juce::Image &screen, juce::Rectangle<int> onScreen)
{
    return row_pixels(screen, onScreen, onScreen.getY() + 1);
}

int outlet_pixels(const juce::Image &screen, juce::Rectangle<int> onScreen)
{
    // For a box from 140 to 160 this is row 158, the last one being 159.
    return row_pixels(screen, onScreen, onScreen.getBottom() - 2);
}

juce::Point<int> nth_word(const juce::Image &screen, juce::Rectangle<int> line, size_t n)
{
    // The line's top left pixel stands for the ground, so the rectangle passed in must start on
    // plain ground, not on a border or a letter.
    const juce::Colour ground = screen.getPixelAt(line.getX(), line.getY());
    std::vector<juce::Range<int>> words;
    for (int x = line.getX(); x < line.getRight(); ++x) {
        bool text = false;
        // One pixel unlike the ground is enough to mark the column as text.
        for (int y = line.getY(); y < line.getBottom() && !text; ++y)
            text = !near(screen.getPixelAt(x, y), ground, 40);
        if (!text) continue;
        // The end of a range is one past its last column. A word whose last column is 30 ends at
        // 31: text at column 41 still joins it, text at 42 starts a new word. This keeps the gaps
        // between letters from splitting a word.
        if (!words.empty() && x - words.back().getEnd() <= 10) words.back().setEnd(x + 1);
        else words.push_back({x, x + 1});
    }
    if (words.size() <= n) return {-1, -1};
    return {words[n].getStart() + words[n].getLength() / 2, line.getCentreY()};
}

int changed_pixels(const juce::Image &screen, const juce::Image &before, juce::Rectangle<int> area)
{
    // Cut to what both pictures hold, so an area reaching past the screen is compared only where
    // both have pixels, and an area wholly outside gives 0.
    area = area.getIntersection(screen.getBounds()).getIntersection(before.getBounds());
    int changed = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            changed += !near(screen.getPixelAt(x, y), before.getPixelAt(x, y), 12);
    return changed;
}

juce::Rectangle<int> inlet_rows(juce::Rectangle<int> onScreen)
{
    // Nine rows: for a box whose top is 140, rows 138 to 146.
    return {onScreen.getX(), onScreen.getY() - 2, onScreen.getWidth(), 9};
}

juce::Rectangle<int> outlet_rows(juce::Rectangle<int> onScreen)
{
    // Nine rows again: for a box whose bottom is 160, rows 155 to 163, five in the box and four
    // below it.
    return {onScreen.getX(), onScreen.getBottom() - 5, onScreen.getWidth(), 9};
}

std::string first_fault(const std::string &errors)
{
    // The earliest line with any of the marks is returned, whichever mark it is. The match is
    // case-sensitive and may stand anywhere in the line.
    std::istringstream lines(errors);
    for (std::string line; std::getline(lines, line);)
        for (const char *mark : {"AddressSanitizer", "runtime error:", "LeakSanitizer",
                                 "JUCE Assertion failure", "ERROR"})
            if (line.find(mark) != std::string::npos) return line;
    return "";
}

Scenario::Scenario(const std::string &name)
    : folder(std::string(ZOL_E2E_OUTPUT) + "/" + name), started(std::chrono::steady_clock::now()),
      lastStep(started)
{
    // Whatever an earlier run left in the folder is deleted, so a picture found there comes from
    // this run. It also means that two scenarios must not share a name.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
}

Scenario::~Scenario()
{
    // Slowness alone fails nothing: each wait has its own hang guard.
    const auto whole = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - started);
    std::printf("scenario %s: %lld ms\n", folder.c_str(), static_cast<long long>(whole.count()));
    std::fflush(stdout);
}

void Scenario::took(const std::string &name)
{
    // The time counts from the end of the last step, so it takes in all that was done since, such
    // as a shot taken between two steps.
    const auto now = std::chrono::steady_clock::now();
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now - lastStep);
    lastStep = now;
    std::printf("step \"%s\": %lld ms\n", name.c_str(), static_cast<long long>(ms.count()));
    // Flushed at once, so the line is out even if the run then hangs or is killed.
    std::fflush(stdout);
}

bool Scenario::quit(ZolrtRun &run)
{
    if (!step("quit key command", key("ctrl+q"))) return false;
    // A status of -1 is taken to mean that the program is still running.
    const int status = run.ended();
    if (!step("zolrt ends after the quit key command", status != -1, "still running")) {
        // The program is stopped first and its error output read after, so a hang is still
        // reported together with any fault that was written.
        run.stop();
        no_fault(run);
        return false;
    }
    // A status above 128 is read as 128 plus the signal's number: 139 is reported as signal 11.
    const bool clean = step("zolrt ends with status 0", status == 0,
                            status > 128 ? "killed by signal " + std::to_string(status - 128)
                                         : "status " + std::to_string(status));
    // no_fault stands first so that it runs even when the status was bad; the other way round, &&
    // would skip it and hide the report that explains the status.
    return no_fault(run) && clean;
}

bool Scenario::no_fault(const ZolrtRun &run, const std::string &which)
{
    const std::string fault = first_fault(run.errors());
    return step("no sanitizer report, assertion or error from " + which, fault.empty(), fault);
}

bool Scenario::step(const std::string &name, bool ok, const std::string &detail)
{
    // The caller's action is an argument, so it has already been done when step is entered, and
    // the time written covers it. Written before the screenshot, the line leaves out the time that
    // takes.
    took(name);
    if (ok) return true;
    // The step's name becomes a file name, so it must not hold a slash.
    std::string kept = folder + "/" + name + ".png";
    x.screenshot(kept);
    // This records the failure without leaving the test. The false returned lets the caller decide
    // whether to go on, which is why most calls stand in ASSERT_TRUE.
    ADD_FAILURE() << "step \"" << name << "\" failed" << (detail.empty() ? "" : ": ") << detail
                  << " (screen kept in " << kept << ")";
    return false;
}

juce::Image Scenario::shot(const std::string &name)
{
    // A later shot of the same name goes to the same path. until relies on this: however often it
    // looks, it leaves one picture.
    return x.screenshot(folder + "/" + name + ".png");
}

bool Scenario::window(const std::string &title, bool patcher)
{
    std::string id, geometry;
    // Anchored at both ends, so that a window whose title merely contains this one is not taken.
    if (!x.find_window("^" + title + "$", &id)) return false;
    // With several ids, one to a line, the first is used; without a line break the whole text is
    // kept.
    id = id.substr(0, id.find('\n'));
    if (!x.xdotool({"getwindowgeometry", "--shell", id}, &geometry)) return false;
    std::map<std::string, int> values = shell_values(geometry);
    // A name missing from the output reads as 0, so a missing width or height makes the bounds
    // empty, and the test below turns that into a failure.
    windowBounds = {values["X"], values["Y"], values["WIDTH"], values["HEIGHT"]};
    windowId = id;
    if (windowBounds.isEmpty()) return false;
    if (!patcher) return true;
    // A window found again where it was keeps its menu bar: its canvas must show at the row
    // found then. A dialog that has just closed may still cover it, or leave its picture on the
    // screen until the window paints itself again, and that picture would be read as the canvas.
    const auto known = canvasRows.find(id);
    const int knownRow = known != canvasRows.end() && known->second.first == windowBounds
                             ? known->second.second
                             : -1;
    // The canvas starts below the menu bar: the first row of the window's left side, clear of
    // its border, in the canvas colour, once the window has been painted.
    const bool found = until("canvas of " + title, [&](const juce::Image &screen) {
        // Read anew at each look, because an early picture may show the window before it is
        // painted. The member thus holds the last look's colour even when the wait fails.
        canvas = canvas_colour(screen, windowBounds);
        // A window not yet painted shows black, which no canvas is.
        if (near(canvas, juce::Colours::black, 8)) return false;
        const int x = windowBounds.getX() + 2;
        // Three points must match, the third two rows further down, so that a single row of the
        // canvas colour in the menu bar is not taken for the canvas. Only the top 80 rows are
        // searched.
        for (int y = windowBounds.getY(); y < windowBounds.getY() + 80; ++y)
            if (near(screen.getPixelAt(x, y), canvas, 6) &&
                near(screen.getPixelAt(x + 40, y), canvas, 6) &&
                near(screen.getPixelAt(x, y + 2), canvas, 6)) {
                canvasOrigin = {windowBounds.getX(), y};
                // If the window starts at 200 and its canvas was first found at 226, the known row
                // is 26. A look that finds it at 230 is refused and another picture is taken.
                return knownRow < 0 || y - windowBounds.getY() == knownRow;
            }
        return false;
    });
    // Kept relative to the window's top and together with its bounds, so a window that has moved
    // or changed size is measured afresh.
    if (found) canvasRows[id] = {windowBounds, canvasOrigin.y - windowBounds.getY()};
    return found;
}

bool Scenario::click(juce::Point<int> at, int repeat)
{
    juce::Point<int> p = screen_of(at);
    return x.xdotool({"mousemove", "--sync", std::to_string(p.x), std::to_string(p.y), "click",
                      "--repeat", std::to_string(repeat), "1"});
}

bool Scenario::drag(juce::Point<int> from, juce::Point<int> to)
{
    juce::Point<int> a = screen_of(from), b = screen_of(to);
    auto move = [&](juce::Point<int> p) {
        return x.xdotool({"mousemove", "--sync", std::to_string(p.x), std::to_string(p.y)});
    };
    // A pointer already resting at the start (on a let it was seen to hover) is not moved:
    // "mousemove --sync" to where it is waits out xdotool's own time limit for a move that
    // never comes, many seconds in which the view may change under the resting pointer.
    std::string location;
    if (!x.xdotool({"getmouselocation", "--shell"}, &location)) return false;
    std::map<std::string, int> pointer = shell_values(location);
    // The names are looked for first, since reading a missing one from the map would give 0 and
    // could pass for a real place.
    const bool resting = pointer.count("X") && pointer.count("Y") &&
                         juce::Point<int>(pointer["X"], pointer["Y"]) == a;
    // One command per step, as a hand gives the program time between them: the press is
    // handled before the first move, and the moves pass the toolkit's drag threshold.
    if ((!resting && !move(a)) || !x.xdotool({"mousedown", "1"})) return false;
    // Multiplied before it is divided, so the eighth move lands exactly on b. From (65, 60) to
    // (65, 142) the first move goes to (65, 70), as 82 / 8 is cut to 10.
    for (int i = 1; i <= 8; ++i)
        if (!move(a + (b - a) * i / 8)) return false;
    return x.xdotool({"mouseup", "1"});
}

bool Scenario::key(const std::string &keys)
{
    return x.xdotool({"key", "--clearmodifiers", keys});
}

bool Scenario::type(const std::string &text)
{
    return x.xdotool({"type", "--delay", "20", text});
}

// Each action runs only if the one before it succeeded. The text must follow the double-click,
// which opens the box it is typed into.
bool Scenario::make_box(juce::Point<int> at, const std::string &text, juce::Point<int> away)
{
    // Return ends the text, as leaving the box does, and takes away the completion list.
    return click(at, 2) && type(text) && key("Return") && click(away);
}

bool Scenario::choose(size_t menu, juce::Point<int> item, const std::string &label)
{
    // A strip of 14 rows inside the window's border, so that its first pixel is the bar's ground,
    // as nth_word needs.
    const juce::Rectangle<int> bar(windowBounds.getX() + 1, windowBounds.getY() + 4,
                                   windowBounds.getWidth() - 2, 14);
    // Filled in by the wait below, and then the origin for item, which is measured from the middle
    // of this word.
    juce::Point<int> word;
    if (!until("the bar shows its menus", [&](const juce::Image &shown) {
            word = nth_word(shown, bar, menu);
            return word.x > 0;
        }))
        return false;
    // The area where the menu is expected: from 60 pixels left of the word's middle, 200 wide, and
    // down to 28 pixels below it plus item.y, so that it takes in the item's row.
    const juce::Rectangle<int> items(word.x - 60, word.y + 8, 200, item.y + 20);
    // Taken before the click, as the picture the open menu is compared with.
    juce::Image closed = shot("menu closed");
    if (!step("open the menu", x.xdotool({"mousemove", "--sync", std::to_string(word.x),
                                          std::to_string(word.y), "click", "1"})))
        return false;
    juce::Image opened;
    if (!until("the menu opens", [&](const juce::Image &shown) {
            return changed_pixels(shown, closed, items) > 200;
        }, &opened))
        return false;
    // Pointed at until the menu highlights it (a menu takes no click in its first moments).
    const juce::Point<int> at = word + item;
    return step("point at " + label,
                x.xdotool({"mousemove", "--sync", std::to_string(at.x), std::to_string(at.y)})) &&
           until(label + " is highlighted", [&](const juce::Image &shown) {
               // The strip is 40 by 8 pixels around the pointer, 320 in all, and more than 40 must
               // differ from the menu as it opened. The click waits for this.
               return changed_pixels(shown, opened, {at.x - 20, at.y - 4, 40, 8}) > 40;
           }) &&
           step("choose " + label, x.xdotool({"click", "1"}));
}

bool folder_until(const std::string &folder, const std::function<bool()> &changed)
{
    int fd = inotify_init1(IN_CLOEXEC);
    if (fd < 0) return false;
    // The watch is set before the first look, so a change that comes between that look and the
    // wait is queued and wakes the poll. It covers the folder's own entries, not those of folders
    // within it.
    inotify_add_watch(fd, folder.c_str(), IN_CLOSE_WRITE | IN_MOVED_TO | IN_CREATE | IN_MODIFY);
    const auto end = std::chrono::steady_clock::now() + hang_guard;
    bool seen = changed();
    while (!seen && std::chrono::steady_clock::now() < end) {
        pollfd p{fd, POLLIN, 0};
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            end - std::chrono::steady_clock::now());
        // Cut off at 0 because the end may pass after the loop's test, and poll takes a negative
        // time as no limit at all.
        if (poll(&p, 1, static_cast<int>(std::max<long>(0, left.count()))) > 0) {
            char events[4096];
            // The events are read only to empty the queue, which would otherwise wake every later
            // poll at once. What they say is not used: changed() decides.
            if (read(fd, events, sizeof events) < 0) break;
        }
        // Looked at after a timeout too, so a change is still found at the very end of the wait.
        seen = changed();
    }
    close(fd);
    return seen;
}

ino_t inode_of(const std::string &file)
{
    struct stat st {};
    // A file that cannot be looked up gives 0.
    return stat(file.c_str(), &st) == 0 ? st.st_ino : 0;
}

}  // namespace e2e
