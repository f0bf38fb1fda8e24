// SPDX-License-Identifier: GPL-3.0-or-later
/* What the whole-program tests drive the real zolrt with: an X server of the test's own
   (Xvfb, which names its display once it accepts connections), programs run against it
   (xdotool for input and window look-ups, import for screenshots), and zolrt itself with a
   fresh home folder, its output kept in files. Nothing waits on a timer: a step waits for the
   program it ran to end or, for a window, for xdotool to see it appear. */
#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

#include <juce_graphics/juce_graphics.h>

/* How long any one wait of a scenario may last before it counts as a hang: every wait ends on
   an event (a window shown, a file written, a program ended), so this only stops a run that
   would never go on, and is sized for a sanitizer build on a loaded machine. */
inline constexpr std::chrono::seconds hang_guard{180};

class XSession {
public:
    XSession();
    ~XSession();
    XSession(const XSession &) = delete;
    XSession &operator=(const XSession &) = delete;

    bool ready() const { return server > 0 && !display.empty(); }

    /* Runs argv with DISPLAY set to this session's display; its standard output in out (when
       given). The program's exit code, or -1 when it could not run. */
    int run(const std::vector<std::string> &argv, std::string *out = nullptr) const;
    /* xdotool with these arguments; its output in out. True for exit code 0. */
    bool xdotool(const std::vector<std::string> &arguments, std::string *out = nullptr) const;
    /* Waits for a visible window whose name matches the pattern; the ids found in ids. False
       when none shows within the hang guard. */
    bool find_window(const std::string &pattern, std::string *ids) const;
    /* The whole screen, read back from a PNG that import wrote to path. Invalid on failure. */
    juce::Image screenshot(const std::string &path) const;

    std::string display;  // ":n"

private:
    pid_t server = -1;
};

/* A zolrt run on an X session: started with the arguments and a fresh ZOL_HOME under folder
   (or the home folder given, which another run may share); stdout and stderr go to
   folder/zolrt.out and folder/zolrt.err. A program given in place of zolrt (a script that
   starts it) is run with these arguments instead. */
class ZolrtRun {
public:
    ZolrtRun(const XSession &session, const std::string &folder,
             const std::vector<std::string> &arguments, const std::string &program = "",
             const std::string &home = "");
    ~ZolrtRun();
    ZolrtRun(const ZolrtRun &) = delete;
    ZolrtRun &operator=(const ZolrtRun &) = delete;

    bool started() const { return pid > 0; }
    /* Ends the run as a window manager's quit does (SIGTERM) and waits for it, killing it
       when it is still there after the hang guard; its status. */
    int stop();
    /* Waits for the program to end by itself, for at most the hang guard: its status, or -1
       when it is still running. */
    int ended();
    std::string errors() const;  // what it wrote to stderr so far
    std::string output() const;  // and to stdout
    const std::string &outputFolder() const { return folder; }

private:
    const XSession &session;
    std::string folder;
    pid_t pid = -1;
};
