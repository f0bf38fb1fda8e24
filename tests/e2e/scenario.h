// SPDX-License-Identifier: GPL-3.0-or-later
/* What every whole-program scenario shares: a scenario's output folder and X session, named
   steps that fail with a screenshot kept in that folder, looking windows up by title, clicks,
   drags and keys at canvas places, and reading the screen and the saved documents back. A
   step that waits takes screenshots (or looks at a file) until what it waits for shows, with
   the hang guard (xsession.h) only against a run that never goes on. Each step writes one line
   to the test's output with its name and how long it took, so a slow machine shows where the
   time went. */
#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "e2e/xsession.h"

namespace e2e {

struct Box {
    std::string id;
    std::string text;
    juce::Rectangle<int> rect;  // patcher units, which a view at zoom 1 shows as pixels
};

struct Cord {
    std::string from;
    int outlet = -1;
    std::string to;
    int inlet = -1;
};

/* A document's boxes and cords, read by the runtime's own JSON reader. */
std::vector<Box> boxes_of(const std::string &file);
std::vector<Cord> cords_of(const std::string &file);
std::string text_of(const std::string &file);
/* The first box whose text is text, or null. */
const Box *box_with(const std::vector<Box> &boxes, const std::string &text);
/* How often part stands in text. */
size_t count_of(const std::string &text, const std::string &part);

bool near(juce::Colour a, juce::Colour b, int tolerance);

/* The colour the program's default definitions (support/default-definitions/patcher.json)
   give the patcher attribute named; transparent black when it names none. */
juce::Colour defined_colour(const std::string &attribute);

/* The commonest colour of a patch near the window's bottom right corner, where no box lies. */
juce::Colour canvas_colour(const juce::Image &screen, juce::Rectangle<int> window);

/* Whether most points sampled inside the rectangle (kept clear of its edges) differ from the
   canvas colour. */
bool drawn_over(const juce::Image &screen, juce::Rectangle<int> onScreen, juce::Colour canvas);

/* Along the row of a box's inlet handles (its second row), the pixels that differ from the
   row's first: 0 when no handle is drawn. */
int handle_pixels(const juce::Image &screen, juce::Rectangle<int> onScreen);
/* The same along its second row from the bottom, where an unlocked view draws the arrow tips
   of the cords leaving its outlets. */
int outlet_pixels(const juce::Image &screen, juce::Rectangle<int> onScreen);
/* The pixels of area that differ between two screenshots by more than rounding: 0 when the
   area shows the same. With the locked view's screenshot as before, what unlocking a view
   draws at a box's lets: the ends of the cords reaching down to its inlet handles, the arrow
   tips of those leaving its outlets. Read so, against the view's own locked picture, the
   handles show whatever colour the box's bands take from the theme. */
int changed_pixels(const juce::Image &screen, const juce::Image &before, juce::Rectangle<int> area);
/* The middle of the nth word (from 0) of a line of text on a plain ground, such as a window's
   menu bar: columns unlike the line's first pixel, words more than 10 pixels apart; (-1, -1)
   when the line has fewer words. */
juce::Point<int> nth_word(const juce::Image &screen, juce::Rectangle<int> line, size_t n);
/* The rows of a box on screen where its inlet handles and the ends of the cords into them are
   drawn (from two above its top to its text), and those of its outlets (around its bottom). */
juce::Rectangle<int> inlet_rows(juce::Rectangle<int> onScreen);
juce::Rectangle<int> outlet_rows(juce::Rectangle<int> onScreen);

/* The first line of a program's error output holding a sanitizer report, a toolkit assertion,
   an X error or an "ERROR", or "". */
std::string first_fault(const std::string &errors);

class Scenario {
public:
    explicit Scenario(const std::string &name);
    /* Writes how long the whole scenario took. */
    ~Scenario();
    Scenario(const Scenario &) = delete;
    Scenario &operator=(const Scenario &) = delete;

    /* Fails the step when ok is false, keeping the screen as <folder>/<step>.png. Either way
       writes the step's name and the time since the step before it ended. */
    bool step(const std::string &name, bool ok, const std::string &detail = "");

    /* The visible window titled title: its place on the screen and, for a patcher window, the
       screen place of its canvas's top left corner (below the menu bar), read from the screen.
       A patcher window found before at the same place is waited for until its canvas shows
       below the menu bar it had then, uncovered by a window that has just closed. */
    bool window(const std::string &title, bool patcher = true);

    juce::Image shot(const std::string &name);

    /* Screenshots until seen(screen) holds, for at most the hang guard; the step fails with
       the last one kept when it never does. */
    template <typename Seen>
    bool until(const std::string &name, Seen seen, juce::Image *last = nullptr)
    {
        const auto end = std::chrono::steady_clock::now() + hang_guard;
        juce::Image screen;
        do {
            screen = shot(name);
            if (screen.isValid() && seen(screen)) {
                if (last) *last = screen;
                took(name);
                return true;
            }
        } while (std::chrono::steady_clock::now() < end);
        return step(name, false, "not seen on the screen");
    }

    /* Input at canvas places of the current window. */
    bool click(juce::Point<int> at, int repeat = 1);
    bool drag(juce::Point<int> from, juce::Point<int> to);
    bool key(const std::string &keys);
    bool type(const std::string &text);
    /* Ends the run as a person does, with the quit key command, and waits for the program to
       end: it must end by itself with status 0 and leave no fault anywhere in its error
       output. */
    bool quit(ZolrtRun &run);
    /* No fault in all the run wrote to stderr; the step is named for the run. */
    bool no_fault(const ZolrtRun &run, const std::string &which = "zolrt");

    /* Double-clicks the empty canvas at, types text and leaves the box with Return and a
       click on the empty canvas at away. */
    bool make_box(juce::Point<int> at, const std::string &text, juce::Point<int> away);

    /* Chooses an item of the current window's menu bar: opens the menu that is the bar's
       word numbered menu (from 0), points at item (from the middle of that word) until it is
       highlighted and clicks it. */
    bool choose(size_t menu, juce::Point<int> item, const std::string &label);

    /* The screen place of a canvas place. */
    juce::Point<int> screen_of(juce::Point<int> at) const { return canvasOrigin + at; }

    XSession x;
    std::string folder;
    std::string windowId;
    juce::Rectangle<int> windowBounds;
    juce::Point<int> canvasOrigin;
    juce::Colour canvas;

private:
    /* Writes the step's line: its name and the time since the last step ended. */
    void took(const std::string &name);

    std::chrono::steady_clock::time_point started, lastStep;
    // Per patcher window id: where it was and the row of its canvas below its top.
    std::map<std::string, std::pair<juce::Rectangle<int>, int>> canvasRows;
};

/* Waits until changed() holds, looking again each time a file in folder is written, made or
   renamed over, for at most the hang guard. */
bool folder_until(const std::string &folder, const std::function<bool()> &changed);

/* The file's identity: a save writes a new file and renames it over the old one. */
ino_t inode_of(const std::string &file);

}  // namespace e2e
