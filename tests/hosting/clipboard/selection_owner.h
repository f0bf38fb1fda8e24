// SPDX-License-Identifier: GPL-3.0-or-later
/* Another program holding the clipboard, as the tests need it: on an X connection of its own a
   thread owns the CLIPBOARD selection and answers each request for its target (UTF-8 text
   unless another is named, "image/png" say) in one property
   while the text fits a piece, else in pieces of that size (the incremental transfer): it
   announces the size as INCR, then writes the next piece each time the requestor deletes the
   property, and an empty piece last. A requestor that never deletes (the toolkit, which does
   not follow the transfer) is given up after a while, so the next one is served. A requestor
   may destroy its window mid-transfer (a text refused as too large), so errors on the owner's
   own connection are ignored rather than ending the process. */
#pragma once

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <deque>
#include <string>
#include <thread>

class SelectionOwner {
public:
    SelectionOwner(std::string text, size_t piece, const char *target = "UTF8_STRING")
        : text(std::move(text)), piece(piece)
    {
        display = XOpenDisplay(nullptr);
        if (!display || pipe(wake) != 0) return;
        ownerDisplay() = display;
        previousHandler() = XSetErrorHandler(ignore_own_errors);
        window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
        clipboard = XInternAtom(display, "CLIPBOARD", False);
        utf8 = XInternAtom(display, target, False);
        incremental = XInternAtom(display, "INCR", False);
        XSetSelectionOwner(display, clipboard, window, CurrentTime);
        XSync(display, False);
        owning = XGetSelectionOwner(display, clipboard) == window;
        thread = std::thread([this] { serve(); });
    }
    ~SelectionOwner()
    {
        if (thread.joinable()) {
            const char byte = 1;
            (void)!write(wake[1], &byte, 1);
            thread.join();
        }
        if (wake[0] >= 0) close(wake[0]);
        if (wake[1] >= 0) close(wake[1]);
        if (display) {
            XSync(display, False);  // errors still on the way reach the handler below
            XSetErrorHandler(previousHandler());
            ownerDisplay() = nullptr;
            XCloseDisplay(display);
        }
    }
    SelectionOwner(const SelectionOwner &) = delete;
    SelectionOwner &operator=(const SelectionOwner &) = delete;

    bool ready() const { return owning; }
    std::atomic<int> incrementalDone{0};  // transfers in pieces that reached their end

private:
    static Display *&ownerDisplay()
    {
        static Display *own = nullptr;
        return own;
    }
    static XErrorHandler &previousHandler()
    {
        static XErrorHandler previous = nullptr;
        return previous;
    }
    static int ignore_own_errors(Display *from, XErrorEvent *error)
    {
        if (from == ownerDisplay()) return 0;
        return previousHandler() ? previousHandler()(from, error) : 0;
    }

    // The next event of type for window (a property's deletion), keeping requests for later.
    bool next(int type, Window requestor, Atom property, std::chrono::milliseconds within)
    {
        const auto end = std::chrono::steady_clock::now() + within;
        for (;;) {
            while (XPending(display) > 0) {
                XEvent event;
                XNextEvent(display, &event);
                if (event.type == SelectionRequest) {
                    requests.push_back(event.xselectionrequest);
                } else if (event.type == type && event.xproperty.window == requestor &&
                           event.xproperty.atom == property &&
                           event.xproperty.state == PropertyDelete) {
                    return true;
                }
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                end - std::chrono::steady_clock::now());
            if (left.count() <= 0) return false;
            pollfd fds[2] = {{ConnectionNumber(display), POLLIN, 0}, {wake[0], POLLIN, 0}};
            if (poll(fds, 2, static_cast<int>(left.count())) < 0 || fds[1].revents) return false;
        }
    }

    void answer(const XSelectionRequestEvent &request)
    {
        XSelectionEvent reply{};
        reply.type = SelectionNotify;
        reply.display = display;
        reply.requestor = request.requestor;
        reply.selection = request.selection;
        reply.target = request.target;
        reply.time = request.time;
        reply.property = None;
        const bool pieces = text.size() > piece;
        if (request.target == utf8 && request.property != None) {
            reply.property = request.property;
            if (pieces) {
                XSelectInput(display, request.requestor, PropertyChangeMask);
                const long size = static_cast<long>(text.size());
                XChangeProperty(display, request.requestor, request.property, incremental, 32,
                                PropModeReplace, reinterpret_cast<const unsigned char *>(&size),
                                1);
            } else {
                XChangeProperty(display, request.requestor, request.property, utf8, 8,
                                PropModeReplace,
                                reinterpret_cast<const unsigned char *>(text.data()),
                                static_cast<int>(text.size()));
            }
        }
        XSendEvent(display, request.requestor, False, NoEventMask,
                   reinterpret_cast<XEvent *>(&reply));
        XFlush(display);
        if (reply.property == None || !pieces) return;
        for (size_t at = 0;; at += piece) {
            if (!next(PropertyNotify, request.requestor, request.property,
                      std::chrono::milliseconds(300)))
                break;  // never read on: given up
            const size_t size = at < text.size() ? std::min(piece, text.size() - at) : 0;
            XChangeProperty(display, request.requestor, request.property, utf8, 8,
                            PropModeReplace,
                            reinterpret_cast<const unsigned char *>(text.data() + at),
                            static_cast<int>(size));
            XFlush(display);
            if (size == 0) {
                incrementalDone.fetch_add(1, std::memory_order_relaxed);
                break;
            }
        }
        XSelectInput(display, request.requestor, NoEventMask);
        XFlush(display);
    }

    void serve()
    {
        for (;;) {
            while (!requests.empty()) {
                XSelectionRequestEvent request = requests.front();
                requests.pop_front();
                answer(request);
            }
            while (XPending(display) > 0 && requests.empty()) {
                XEvent event;
                XNextEvent(display, &event);
                if (event.type == SelectionRequest) requests.push_back(event.xselectionrequest);
            }
            if (!requests.empty()) continue;
            pollfd fds[2] = {{ConnectionNumber(display), POLLIN, 0}, {wake[0], POLLIN, 0}};
            if (poll(fds, 2, -1) < 0 || fds[1].revents) return;
        }
    }

    std::string text;
    size_t piece;
    Display *display = nullptr;
    Window window = 0;
    Atom clipboard = None, utf8 = None, incremental = None;
    bool owning = false;
    int wake[2] = {-1, -1};
    std::deque<XSelectionRequestEvent> requests;
    std::thread thread;
};
