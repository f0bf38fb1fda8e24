// SPDX-License-Identifier: GPL-3.0-or-later
/* Another program for the whole-program scenarios: it drops files on a window over the
   display's own drag-and-drop protocol, as a file manager does, with no pointer of its own.
       zol_test_drag_source <window id> <screen x> <screen y> <file>...
   It owns the drag selection from a 1x1 window that is never mapped (so it cannot vanish
   under the pointer or take the drop itself), enters the target window, moves to the point,
   drops and answers the target's request for the files as a "text/uri-list". It ends with 0
   once the target reports the drop finished; with 1, and what it waited for on stdout, when
   the target refuses or nothing comes within its hang guard. */
#include <X11/Xlib.h>
#include <poll.h>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

namespace {

// Shorter than the scenario's own guard, so the scenario reads why this one gave up.
constexpr std::chrono::seconds hang_guard{150};
constexpr long protocol_version = 3;

struct Atoms {
    Atom selection, enter, position, status, drop, finished, uriList, copy;
};

Atoms atoms_of(Display *d)
{
    return {XInternAtom(d, "XdndSelection", False), XInternAtom(d, "XdndEnter", False),
            XInternAtom(d, "XdndPosition", False),  XInternAtom(d, "XdndStatus", False),
            XInternAtom(d, "XdndDrop", False),      XInternAtom(d, "XdndFinished", False),
            XInternAtom(d, "text/uri-list", False), XInternAtom(d, "XdndActionCopy", False)};
}

// The file as a URI: every byte but the unreserved ones and '/' written as %XX.
std::string uri_of(const std::string &path)
{
    std::string out = "file://";
    for (unsigned char c : path) {
        if (std::isalnum(c) || std::strchr("/-._~", c)) {
            out += char(c);
        } else {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            out += hex;
        }
    }
    return out;
}

class Source {
public:
    Source(Display *d, Window t, std::string list)
        : display(d), target(t), uris(std::move(list)), atoms(atoms_of(d))
    {
        XSetWindowAttributes a{};
        a.override_redirect = True;
        window = XCreateWindow(d, DefaultRootWindow(d), -10, -10, 1, 1, 0, 0, InputOnly,
                               CopyFromParent, CWOverrideRedirect, &a);
        XSetSelectionOwner(d, atoms.selection, window, CurrentTime);
    }
    ~Source() { XDestroyWindow(display, window); }

    bool owns_selection() const { return XGetSelectionOwner(display, atoms.selection) == window; }

    void send(Atom type, long l1, long l2, long l3, long l4)
    {
        XEvent e{};
        e.xclient.type = ClientMessage;
        e.xclient.window = target;
        e.xclient.message_type = type;
        e.xclient.format = 32;
        e.xclient.data.l[0] = long(window);
        e.xclient.data.l[1] = l1;
        e.xclient.data.l[2] = l2;
        e.xclient.data.l[3] = l3;
        e.xclient.data.l[4] = l4;
        XSendEvent(display, target, False, NoEventMask, &e);
        XFlush(display);
    }

    /* Handles events until done() holds or the guard ends. */
    template <typename Done>
    bool until(const char *what, Done done)
    {
        while (!done()) {
            if (refused) return fail(what, "the target refused the drop");
            if (!next_event()) return fail(what, "nothing came within the hang guard");
        }
        return true;
    }

    int statuses = 0, finishes = 0, answered = 0;
    bool refused = false;

private:
    bool fail(const char *what, const char *why)
    {
        std::printf("waiting for %s: %s\n", what, why);
        return false;
    }

    bool next_event()
    {
        while (!XPending(display)) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) return false;
            pollfd p{ConnectionNumber(display), POLLIN, 0};
            poll(&p, 1, int(left.count()));
        }
        XEvent e;
        XNextEvent(display, &e);
        if (e.type == SelectionRequest) answer(e.xselectionrequest);
        if (e.type == ClientMessage && e.xclient.message_type == atoms.status) {
            ++statuses;
            refused = (e.xclient.data.l[1] & 1) == 0;
        }
        if (e.type == ClientMessage && e.xclient.message_type == atoms.finished) ++finishes;
        return true;
    }

    // The files for "text/uri-list"; any other form is refused.
    void answer(const XSelectionRequestEvent &r)
    {
        XEvent reply{};
        reply.xselection.type = SelectionNotify;
        reply.xselection.requestor = r.requestor;
        reply.xselection.selection = r.selection;
        reply.xselection.target = r.target;
        reply.xselection.time = r.time;
        reply.xselection.property = None;
        if (r.selection == atoms.selection && r.target == atoms.uriList && r.property != None) {
            XChangeProperty(display, r.requestor, r.property, atoms.uriList, 8, PropModeReplace,
                            reinterpret_cast<const unsigned char *>(uris.data()),
                            int(uris.size()));
            reply.xselection.property = r.property;
            ++answered;
        }
        XSendEvent(display, r.requestor, False, NoEventMask, &reply);
        XFlush(display);
    }

    Display *display;
    Window target, window;
    std::string uris;
    Atoms atoms;
    std::chrono::steady_clock::time_point deadline = std::chrono::steady_clock::now() + hang_guard;
};

int drop(Display *d, Window target, int x, int y, const std::string &uris)
{
    Source s(d, target, uris);
    if (!s.owns_selection()) {
        std::printf("could not own the drag selection\n");
        return 1;
    }
    const Atoms a = atoms_of(d);
    // The target answers the entry with a status and asks for the files at once.
    s.send(a.enter, protocol_version << 24, long(a.uriList), None, None);
    if (!s.until("the answer to the entry", [&] { return s.statuses >= 1 && s.answered >= 1; }))
        return 1;
    s.send(a.position, 0, (long(x) << 16) | long(y), CurrentTime, long(a.copy));
    if (!s.until("the answer to the move", [&] { return s.statuses >= 2; })) return 1;
    s.send(a.drop, 0, CurrentTime, 0, 0);
    if (!s.until("the drop finished", [&] { return s.finishes >= 1; })) return 1;
    std::printf("dropped\n");
    return 0;
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc < 5) {
        std::fprintf(stderr, "usage: %s <window id> <screen x> <screen y> <file>...\n", argv[0]);
        return 2;
    }
    std::string uris;
    for (int i = 4; i < argc; ++i) uris += uri_of(argv[i]) + "\r\n";
    Display *d = XOpenDisplay(nullptr);
    if (!d) {
        std::printf("no display\n");
        return 1;
    }
    const Window target = Window(std::strtoul(argv[1], nullptr, 0));
    const int code = drop(d, target, std::atoi(argv[2]), std::atoi(argv[3]), uris);
    XCloseDisplay(d);
    std::fflush(stdout);
    return code;
}
