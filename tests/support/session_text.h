// The check every session's text is held to: what the program writes on the screen, into
// the transcript, on the printed pages and into the files it leaves. Two kinds of fault:
// - a figure: "%" before a number (a figure wider than its picture) or a number in
//   exponent form ("1D+016", "1.5e-20", "1E5"), after any character, a double-byte one
//   too;
// - a character: a broken Shift-JIS sequence (a lone lead byte), a lone trail byte that
//   starts a column (a blank, then one half-width kana byte, then a double-byte
//   character: the second half of a character cut in two; or, at a word's start, the
//   trail byte of a known text's character read with the byte after it as another
//   character, "黷`Ｂ" for the end of "場ＡＢ"), the mark "〓", and a "?" or "_" where a
//   known text has a double-byte character at that place (the program cut the character
//   and showed a mark for it). The known texts are the ones the session was given and
//   the ones the program stored in the files it left (the names and codes of its job).
// Text the program did not make is told apart: what the script typed (the echo after
// "?", a name typed and shown again) and what the files the test put in place hold (a
// fixture's line quoted, a name read from it). A word of a line that such a text holds is
// not the program's figure.
#pragma once
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace kal::test {

// Texts a session shows that it was given (CP932): the answers typed, the files put in
// place before it ran.
class QuotedTexts {
 public:
  void add(std::string_view text);
  // A text the program stored (a file the session left): its words are looked for cut,
  // never taken as given.
  void add_stored(std::string_view text);
  // Whether a word of a line is in one of the given texts.
  bool holds(std::string_view word) const;
  // The same, but only where the word starts at a character of the text (not at a trail
  // byte inside one).
  bool holds_whole(std::string_view word) const;
  // Whether a figure is a given word's name counted up: the same text before its last
  // digits ("1E", "1E-") and a larger number in them ("1E21" after "1E20"), as the
  // automatic point name follows a name typed.
  bool counted_up(std::string_view figure) const;
  // Whether one of the texts holds a broken Shift-JIS sequence (another program's bytes,
  // which the program may show with a mark).
  bool broken() const { return broken_; }
  // Whether `before` (ending right before a "?" or "_" of a line) ends with a text that in
  // a given word stands right before a double-byte character; and whether `after` (from
  // right after the mark) starts with what in a given word follows one.
  bool cut_before(std::string_view before) const;
  bool cut_after(std::string_view after) const;
  // The length of the start of `from` that is a known word's rest from the trail byte of
  // one of its double-byte characters on (at least three bytes of it); 0 when none.
  std::size_t stray_rest(std::string_view from) const;

 private:
  void add_words(std::string_view text);
  std::string all_;
  std::vector<bool> starts_;  // where a character of all_ starts
  bool broken_ = false;
  std::unordered_set<std::string> heads_, tails_, strays_;
  std::unordered_multimap<std::string, std::string> counted_;  // text before the last digits, the digits
};

// A fault the checks find that waits for a mending under way. A figure or character fault
// is passed where `shows` (CP932) stands right before the part at fault, begins the line
// (blanks aside) or begins the part at fault: the label the fault shows after, the words
// of its line, or the figure itself. A run-time
// error of the walk is passed where its report, or the question's row before it, holds
// `shows`. Each entry names what it waits for, so that it leaves the table when that lands.
struct KnownOpenFault {
  const char* kind;  // "figure", "character", or "error N" (a run-time error the walk meets)
  const char* shows;
  const char* waits_for;
  // Answers that show it (CP932): a road that met the fault is walked again without them.
  std::vector<std::string> typed = {};
};
extern const std::vector<KnownOpenFault> known_open_faults;

struct TextFault {
  const char* kind;   // "figure" or "character"
  std::string line;   // the line (CP932)
  std::string shown;  // the part of it at fault
};

// The faults of a text the program made (CP932, lines ending in "\n"), but for words the
// quoted texts hold and for the faults `known` names.
std::vector<TextFault> text_faults(std::string_view text, const QuotedTexts& quoted,
                                   const std::vector<KnownOpenFault>& known = known_open_faults);

// The known open fault of the kind named that a line shows, or null: `shown` is the part
// at fault (for an error, "": `line` is the report with the question's row).
const KnownOpenFault* known_open_fault(std::string_view kind, std::string_view line,
                                       std::string_view shown = {},
                                       const std::vector<KnownOpenFault>& known = known_open_faults);

}  // namespace kal::test
