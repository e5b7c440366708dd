// A helpful word after a mistake a person makes on the command line: an
// option misspelt, a path with spaces left unquoted, an option where a path
// belongs, a placeholder written in another letter case, a run that failed
// for a reason that -check explains. Pure functions over texts; the
// messages they follow stay as they are.
#pragma once

#include <string>
#include <vector>

namespace app {

// The known option closest to an unknown `word` (without its "-"), or
// empty when none is close: one that starts with the word, or one a letter
// or two away (one for short words), a swap of two neighbours counting as
// one; a known word itself (typed without its "-"). Letter case is
// ignored; a tie between two options gives none. The words are the option
// table's (option_table.h), aliases such as "?" left out.
std::u16string closest_option(const std::u16string& word);

// " (did you mean -gdocs?)" after the unknown-option message about `word`
// (as the message shows it), with or without the dash as the command line
// writes its options; empty when no option is close. It never offers the
// word shown: an option word behind more dashes than one gives
// " (type one dash: -html)" instead. An option word behind an en or em dash
// (a hyphen that Word or Outlook corrected) gives " (type a plain hyphen:
// -anytime)" where dashes are required, and in the `first` word, which
// decides whether they are.
std::u16string did_you_mean(const std::u16string& word, bool dash, bool first = false);

// The token of the first "~name~" in `text` that names a placeholder only
// when its letter case is ignored ("~Downloads~" gives "~downloads~");
// empty when there is none. "~USER~" and "~HOST~" are tokens of their own.
std::u16string miscased_placeholder(const std::u16string& text);

// What a person most likely meant when `value`, the value of the option
// `option` (without its "-"), did not lead anywhere: the lines to say after
// the failure message; none when nothing stands out.
std::vector<std::u16string> value_hints(const std::u16string& option, const std::u16string& value);

// Whether `option` takes a path: a word left over after its value is most
// likely the rest of a path with spaces, cut at the first one.
bool takes_path(const std::u16string& option);
std::u16string unquoted_path_hint();

// Whether a run's failure line is one that -check explains (no export, too
// old, a folder missing, pandoc or the browser missing, no markers), so
// that the run adds check_hint() after it. "...no triggers found!" counts
// only as the run's first failure: after another one it follows from that.
bool check_explains(const std::u16string& failure_line, bool first_failure = true);
std::u16string check_hint();

}  // namespace app
