// SPDX-License-Identifier: GPL-3.0-or-later
/* What a web box asks of the browser behind one of its views, and what that browser tells the
   box. The box drives every view through this adapter alone, so the box's behaviour does not
   depend on which browser stands behind it. Main thread. */
#pragma once

#include <string>

#include "zol_object.h"

/* The events of one browser, told to its box. */
class WebEngineEvents {
public:
    virtual ~WebEngineEvents() = default;
    virtual void titleChanged(const std::string &title) = 0;
    /* Before any navigation; true cancels it. documentation: the page that asks came from
       the installed documentation. */
    virtual bool beforeNavigate(const std::string &url, bool documentation) = 0;
    /* A document finished loading; top is false for a frame inside the page. */
    virtual void documentComplete(const std::string &url, bool top) = 0;
    /* A navigation failed with status; the browser shows no page of its own for it. */
    virtual void navigateError(t_atom_long status) = 0;
};

/* One browser. Edit commands: copy 15, cut 16, paste 26, select all 31. */
class WebEngine {
public:
    virtual ~WebEngine() = default;
    virtual void navigate(const std::string &url) = 0;
    /* A full reload, past every cache. */
    virtual void refresh() = 0;
    virtual void goBack() = 0;
    virtual void goForward() = 0;
    /* Selects the next (or previous) match of text; false when none was found, or when the
       search could not be asked for. */
    virtual bool find(const std::string &text, bool forward) = 0;
    /* Runs the script in the page shown, not waiting for its answer. */
    virtual void runScript(const std::string &script) = 0;
    virtual bool execCommand(int command) = 0;
    virtual bool queryCommandEnabled(int command) const = 0;

    /* The box that hears this browser, or null: no event is told then. */
    void setEvents(WebEngineEvents *sink) { events = sink; }

protected:
    WebEngineEvents *events = nullptr;
};
