// SPDX-License-Identifier: GPL-3.0-or-later
/* The searches of the file database that the browser, the chooser, the collections and the
   browser pages run: each composes one statement over _things (the search text a bound value,
   never part of its text), runs it and hands the rows back as dictionaries under "sqlresult".
   With the file database closed they store nothing. Main thread. */
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/internal_api.h"
#include "zol_dictionary.h"
#include "zol_object.h"

/* The browser search: rows under "sqlresult"; an empty text, or one that gives no condition,
   stores nothing. -1. */
ZOL_INTERNAL int32_t unibrowser_search_dosearch(const char *text, t_dictionary *d) noexcept;
/* Completion of the last comma-separated piece: mode 0 file names, 1 tags (each text once),
   2 collection names (returns 1). 0 when a result was stored, else -1. */
ZOL_INTERNAL int32_t unibrowser_search_autocomplete_dosearch(int32_t mode, const char *text,
                                                            t_dictionary *d) noexcept;
/* The statement completion mode 0 or 1 runs for text, with its bound values; -1 (both empty)
   for another mode or a text that gives no piece. */
ZOL_INTERNAL int32_t search_completionstatement(int32_t mode, const char *text, std::string &sql,
                                                std::vector<std::string> &values) noexcept;
/* "factory", "collections" and "packages" (containers of each package's names). -1. */
ZOL_INTERNAL int32_t unibrowser_search_collection_getall(t_dictionary *d) noexcept;
/* Snippet files by database id (id not 0: the text is not used) or by name; each found
   file's snippet information under its file name. 0 when one was stored, else -1. */
ZOL_INTERNAL int32_t unibrowser_search_snippets_dosearch(long id, const char *text,
                                                         t_dictionary *d,
                                                         int32_t exact) noexcept;
/* The statement of that snippets search, with its bound values; -1 (both empty) when neither
   an id nor a text is given. */
ZOL_INTERNAL int32_t search_snippetstatement(long id, const char *text, int32_t exact,
                                             std::string &sql,
                                             std::vector<std::string> &values) noexcept;
/* The snippet information of a snippet file with its "id" and "meta" from the database, new;
   null when the file has none or the database does not know it. */
ZOL_INTERNAL t_dictionary *unibrowser_search_getsnippetdictionary(const char *name) noexcept;
/* The object of the day: "name" and "description" of an object that has an example snippet,
   the same all day. -1. */
ZOL_INTERNAL int32_t search_objectoftheday(t_dictionary *d) noexcept;

/* The search text a saved-search collection holds: its contents as plain text. */
ZOL_INTERNAL std::string search_collectiontext(t_object *collection);

/* Appends the rows of result under "sqlresult", one dictionary of field name to text each. */
ZOL_INTERNAL void search_resulttodictionaries(t_object *result, t_dictionary *d) noexcept;
/* Calls each with the "_filename" of every row of d's "sqlresult". */
ZOL_INTERNAL void search_eachfilename(t_dictionary *d,
                                      const std::function<void(const char *)> &each) noexcept;
