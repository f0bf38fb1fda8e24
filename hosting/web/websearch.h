// SPDX-License-Identifier: GPL-3.0-or-later
/* The documentation's search link: a "zol:" link naming "db.refwindowsearch" on a page of the
   documentation reads that page again, told where its results go and what was asked: the page's
   address (cut before an earlier "?search_results"), "?search_results=", the name of a fresh
   ".json" file of the temporary folder relative to the page's folder, "&query=" and the text
   after the link's last '/'. Nothing writes that file yet: the page deals with its absence.
   Main thread (it registers folders). */
#pragma once

#include <cstddef>
#include <string>

/* The longest address the rewrite makes, in bytes. */
constexpr size_t websearch_most_bytes = 2047;

enum class WebSearch {
    rewritten,      /* out holds the address to read */
    not_a_file,     /* the page is not a "file://" page: nothing happens */
    unresolved,     /* the page's folder (or the temporary folder) cannot be had */
};

/* The address that answers link on page into out (emptied first). */
WebSearch websearch_rewrite(const std::string &page, const std::string &link, std::string &out);
