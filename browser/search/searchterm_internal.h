// SPDX-License-Identifier: GPL-3.0-or-later
/* The search language: one line of search text parsed into a tree of `searchterm_token`
   objects (free words, quoted phrases, prefix:value terms, AND / OR / NOT and parentheses),
   regrouped and echoed by searchterm_describe, then built by SearchQuery into the conditions
   of one statement over the file database's _things. Every text that came from the search is
   a "?" value of the statement (values), never part of its text; LIKE patterns go through the
   one escaping helper with ESCAPE '\'. Main thread. */
#pragma once

#include <stdint.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "platform/internal_api.h"
#include "zol_linklist.h"
#include "zol_object.h"
#include "zol_string.h"

/* Connectors of a token. */
#define SEARCHTERM_NONE 0
#define SEARCHTERM_NOT 1
#define SEARCHTERM_AND 2
#define SEARCHTERM_OR 4

/* The longest term and prefix kept (longer ones are cut). */
#define SEARCHTERM_TEXT_MAX 2047
#define SEARCHTERM_PREFIX_MAX 255
/* Nesting deeper than this is not described or built (-1). */
#define SEARCHTERM_DEPTH_MAX 64

typedef struct searchterm_token {
    t_object ob;
    int32_t term;                     /* 1 a term with text, 0 a group */
    struct searchterm_token *parent;  /* the enclosing group; null at the top level */
    char *prefix;                     /* owned; null for none */
    char *text;                       /* owned; a term's text */
    t_linklist *children;             /* owned, owning its members; a group's members */
    int32_t connector;                /* SEARCHTERM_* */
} t_searchterm_token;

/* Registers the class ("nobox") and binds "##unibrowser_search_ootd##". Once at start-up. */
ZOL_INTERNAL void searchterm_initclass(void) noexcept;
/* A new term (text copied; null for no or empty text) or group. */
ZOL_INTERNAL t_searchterm_token *searchterm_token_new(int32_t term, t_searchterm_token *parent,
                                                      const char *prefix, const char *text,
                                                      int32_t connector) noexcept;
/* The top-level tokens of text in a new list that owns them (empty for no text); freeing the
   list frees the tree. Null only when memory is short. */
ZOL_INTERNAL t_linklist *searchterm_parse(const char *text) noexcept;
/* Gathers kind and package terms into groups, in place, and appends the echo text to echo.
   0, or -1 for a tree nested too deep (left as it is from that depth on). */
ZOL_INTERNAL int32_t searchterm_describe(t_linklist *tokens, t_string *echo,
                                         const char *inherited) noexcept;
/* The regrouping of one level for one prefix ("kind", "package"); owner is the group whose
   members tokens are, or null at the top level. */
ZOL_INTERNAL void searchterm_groupbyprefix(t_linklist *tokens, const char *prefix,
                                           t_searchterm_token *owner) noexcept;
/* "y-m-d" or "y/m/d" rewritten in place as "%04d-%02d-%02d" (text holds 32 bytes or more
   after the call when it changes); 0, or -1 for a text that is no date (left as it is). */
ZOL_INTERNAL int32_t searchterm_normalizedate(std::string &text) noexcept;

/* Text helpers of the search. */
/* text as a literal LIKE pattern: a backslash before every "%", "_" and backslash. */
ZOL_INTERNAL std::string search_escapelike(const std::string &text);
/* One double or single quote cut at the start and one at the end. */
ZOL_INTERNAL std::string search_stripquotes(const std::string &text);
/* The non-empty pieces between occurrences of separator. */
ZOL_INTERNAL std::vector<std::string> search_split(const std::string &text,
                                                   const std::string &separator);
ZOL_INTERNAL std::string search_lowercase(const std::string &text);
ZOL_INTERNAL std::string search_trim(const std::string &text);

/* " ESCAPE '\\' " when the escaped text t holds an escape, else " ". */
ZOL_INTERNAL const char *search_escapesuffix(const std::string &t);
/* Appends "column LIKE ?" + suffix for each before (its value before + t + "%"), joined by
   "OR "; suffix is " ", " ESCAPE '\\' " or the like. */
ZOL_INTERNAL void search_likes(std::string &sql, std::vector<std::string> &values,
                               const char *column, const std::string &t, const char *suffix,
                               std::initializer_list<const char *> befores);

/* Builds one statement: the select text and its values, then the conditions and theirs. */
class ZOL_INTERNAL SearchQuery {
public:
    SearchQuery(t_linklist *tokens, bool scope);
    /* Appends the conditions of the tokens; 0 when any was written, -1 when none (or the
       tree is nested too deep, which leaves the where text empty). */
    int32_t addConditions(const char *inherited);
    /* addConditions, then the location exclusion while the scope flag is clear. */
    int32_t build();
    /* select + where, then " ORDER BY order " and " LIMIT n " when set. */
    std::string toSql() const;
    /* The values for the "?" of toSql, in order. */
    std::vector<std::string> values() const;

    t_linklist *tokens;  // not owned
    std::string select;
    std::vector<std::string> select_values;
    std::string where;
    std::vector<std::string> where_values;
    std::string order;
    bool scope;
    int32_t limit = 0;
    int32_t depth = 0;     // of this level below the top
    bool too_deep = false; // set when some level lay deeper than allowed

private:
    void addTerm(t_searchterm_token *t, const char *inherited, const std::string &connector,
                 bool &written);
    void addFreeText(const std::string &text, const std::string &connector);
    void takeOver(SearchQuery &nested);
};

/* Composed once: " (_path NOT LIKE 'Q58:/%%' AND _path NOT LIKE './%%' ...) " and its values. */
ZOL_INTERNAL const std::string &search_locationexclusion(std::vector<std::string> &values);
/* The visibility clauses of the open projects: " OR _status IS ?" each, their values. */
ZOL_INTERNAL void search_appendprojectstatus(std::string &sql, std::vector<std::string> &values);
/* Runs sql with its values on the file database; 0 with a result, -1 (result null) when the
   database is closed or the statement fails. */
ZOL_INTERNAL int32_t search_run(const std::string &sql, const std::vector<std::string> &values,
                                t_object **result) noexcept;
/* The condition of a "collection:" term (filelist or saved query), with its values and how
   it sets the scope, order and limit: 1, or 0 when no place yields one, -1 for saved searches
   nested too deep. */
ZOL_INTERNAL int32_t search_collectioncondition(const std::string &text, std::string &condition,
                                             std::vector<std::string> &values, bool &scope,
                                             std::string &order, int32_t &limit,
                                             int32_t depth) noexcept;
