// SPDX-License-Identifier: GPL-3.0-or-later
/* Readers of translation tables: pairs of an untranslated text and its translation, as CSV
   lines or as quoted pairs. Either reader hands every pair to the caller in file order, so a
   later pair for one text replaces an earlier one. Main thread. */
#pragma once

#ifdef __cplusplus
#include <functional>
#include <string>
#include <string_view>

using t_translation_pair = std::function<void(const std::string &, const std::string &)>;

/* One pair per line: the first two comma-separated fields; a field may be between double
   quotes, with "" for a quote inside and commas and line ends kept. Lines with fewer than two
   fields are skipped. */
void translation_parse_csv(std::string_view text, const t_translation_pair &add);
/* Double-quoted texts taken two by two ("Open" "Ouvrir"), with \" and \\ inside; anything
   between the quoted texts is ignored, and an unterminated last text is dropped. */
void translation_parse_quotedpairs(std::string_view text, const t_translation_pair &add);
#endif
