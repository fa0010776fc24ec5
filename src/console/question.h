// The one reader of answers: a question declares what its prompt takes (a number in a
// range, one of the choices it offers, or text), what Enter means there and the commands
// the item has; `ask` puts it through the prompt routine and gives back a value the item
// can use or a declared command, and asks again with the reason for anything else, so the
// item's code never sees a word as 0.
//
// Declare each question once, at namespace scope beside the routine that asks it:
//
//   const Question kRadius{.label = "R=", .topic = 67, .prompt = prompt_text, .low = 0};
//
// Every question so declared is in question_registry(), which is what the tests walk.
#pragma once
#include <functional>
#include <optional>
#include <source_location>
#include <span>
#include <vector>

#include "frame/kalvori.h"
#include "frame/numeric.h"

namespace kal {

struct Question;

// Every declared question, in the order the program's files declared them.
std::vector<const Question*>& question_registry();

// A member that enters its question in the registry.
class QuestionEntry {
 public:
  explicit QuestionEntry(const Question* q) { question_registry().push_back(q); }
  QuestionEntry(const QuestionEntry&) = delete;
  QuestionEntry& operator=(const QuestionEntry&) = delete;
};

struct Question {
  // What an answer that is neither Enter nor a command must be.
  enum class Takes {
    Number,        // a number between low and high (whole when `whole`)
    Choice,        // one of the numbers offered: `choices`, or those the prompt offers as it asks
    Text,          // any text (a name): only Enter and the commands are classified
    NameOrNumber,  // a name, or a number when the whole text spells one (Answer::number)
    NumberOrText,  // a number as Number takes it, or, when the answer is no number, any
                   // text (its value 0): a mark typed as a word of a list or by its number
  };
  // What Enter alone means.
  enum class Enter {
    Refused,  // a number is needed: asked again
    Default,  // the value shown (the item keeps what it had)
    Leaves,   // the item's way out: nothing is stored
  };

  const char* label;                   // printed before "? "
  double topic = -1;                   // help topic (-1: the one the caller set)
  void (*prompt)(Kalvori&) = nullptr;  // the prompt routine's entry (prompt_text, ...)
  Takes takes = Takes::Number;
  double low = -kLargestCoordinate;  // the range of a number, both ends taken
  double high = kLargestCoordinate;
  bool whole = false;                    // only whole numbers
  bool nonzero = false;                  // 0 refused (a divisor)
  bool full_digits = false;              // the number read with every digit typed, in double
                                         // precision ("0.3" is 0.3, not the single-precision
                                         // value a short decimal is read as elsewhere)
  double (*measured)(double) = nullptr;  // the range holds for this form of the number
                                         // (dms_to_degrees for an angle typed DDD.MMSS)
  Enter enter = Enter::Refused;
  // The item's own words (upper case), "Q", "P", "*". Where the answer may be a name or a
  // text of the user's (Text, NameOrNumber and NumberOrText, unless `text_refusal` or
  // `commands_in_any_form` says otherwise), a command is the word as listed, or a listed
  // letter typed in lower case; its full-width forms are names ("Ｈ", as the input method
  // types a corner's name). Elsewhere its full-width forms in either case are the command.
  std::vector<Sjis> commands = {};
  // The letters of `commands` taken only as typed in capitals: in lower case they are
  // names ("f" at a pick's X=, where "F" is the click).
  const char* capitals_only = "";
  // Text: the answer is no name nor text of the user's (a length with its command
  // character after it), so a command typed in full width is the command still.
  bool commands_in_any_form = false;
  // Text: blanks are part of the text the user gives (a text to find or to put in, a
  // note, a name looked up): blanks alone are that text, and only an empty line is Enter.
  bool blanks_are_text = false;
  std::vector<double> choices = {};     // Choice: the numbers offered, when fixed
  const char* below_low = nullptr;      // the reasons for a number outside the range
  const char* above_high = nullptr;     // (null: the general ones)
  const char* enter_refusal = nullptr;  // the reason Enter is refused (null: the general one)
  const char* zero_refusal = nullptr;   // the reason 0 is refused (null: the general one)
  // A number other than 0 nearer to 0 than this is refused, with this reason (a parameter
  // whose square a number cannot hold).
  double smallest = 0;
  const char* tiny_refusal = nullptr;
  // Text: when set, only Enter and the commands are taken, any other answer is refused
  // with this reason (a yes-or-no question).
  const char* text_refusal = nullptr;
  // Number: an answer ending in "=" ("T.5=") is the search for the name before it, handed
  // back as a command (upper case, its "=" kept).
  bool name_search = false;
  // Where the question is declared (the file that asks it).
  std::source_location declared_at = std::source_location::current();
  QuestionEntry entry{this};
};

// What an answer is to its question: all an item may read of what was typed. The text as
// typed is the reader's: an item gets the value of the kind its question declared (the
// number, the command, the name typed at a text question) and, for a menu, what the
// reader makes of its line; it never reads the prompt's line (input_text, input_value)
// itself. scripts/check-symbols.py fails the build on an object outside the reader that
// calls a parser or a classifier of typed text. The accessors that hand out typed text
// (word, name, recorded_line, menu_title) are defined out of line, in the reader, so that
// every object reading one names it to the linker: the same check refuses an object that
// reads one and parses text into a number, unless it is a reader of file text named there.
struct Answer {
  enum class Kind { Value, Default, Command, Refused };
  Kind kind = Kind::Refused;
  double value = 0;  // Value: the number
  double exact = 0;  // Value: the number as the text reads by the number rule of a typed
                     // line read whole (a short decimal in single precision, an exponent
                     // in double), where an item read its typed text so before
  Sjis command;      // Command: the declared command typed ("" for Enter as the way out)
  Sjis why;          // Refused: the reason, shown before the question is put again
  // Value of a NameOrNumber question: the text spells a number, which `value` holds.
  bool number = false;

  bool is_value() const { return kind == Kind::Value; }
  bool is_default() const { return kind == Kind::Default; }
  // Whether the answer is the declared command `c` ("" for Enter as the way out).
  bool is_command(const char* c) const { return kind == Kind::Command && command == c; }
  // Whether the answer takes the item's way out: Enter where it leaves, or "Q".
  bool leaves() const { return is_command("") || is_command("Q"); }
  // Whether Enter (or blanks alone) was the answer: the default or the way out.
  bool is_enter() const { return kind == Kind::Default || is_command(""); }
  // The answer as one word: the name or number typed, the command, or "" for Enter.
  const Sjis& word() const;
  // The number answered, or `otherwise` for Enter and the commands.
  double value_or(double otherwise) const { return is_value() ? value : otherwise; }
  // Value: the name typed at a text question, the number as typed at a number question
  // ("" for Enter and the commands).
  const Sjis& name() const;
  // The line as the results record it: a menu's number with the title clicked after it
  // ("4 ｸｲｳﾁ"), or a text answer with its blanks as typed.
  const Sjis& recorded_line() const;
  // A menu's title: what the line holds after its number and the blanks or colon that part
  // it from the number, at most `count` bytes of whole characters (all of it: -1).
  Sjis menu_title(long count = -1) const;
  // Whether the line holds no number: a click on a label (a word, read as 0) rather than
  // a number typed or a menu number clicked.
  bool label_clicked() const;

 private:
  friend Answer classify_answer(const Question& q, const Sjis& typed, std::span<const double> offered);
  friend Answer ask_labelled(Kalvori& k, const Question& q, const std::function<void()>& put_label,
                             std::span<const double> offered);
  Sjis text;  // Value of a Text question: the name typed; of a number: the number as typed
  Sjis line;  // the whole line as typed or clicked
};

// The classification of a typed text (as the prompt routine gives it in input_text) for
// a question; `offered` holds the choices a Choice question offers as it asks. Pure: it
// looks at nothing but its arguments.
Answer classify_answer(const Question& q, const Sjis& typed, std::span<const double> offered = {});
// Whether an answer to the question may be a name or a text of the user's, where only the
// forms its commands are listed in (and their letters in lower case) are commands.
bool answer_may_be_a_name(const Question& q);
// Whether a name answered reads as a number other than 0 (one too large for a number
// too), as "10" or "3A" do: the field book writes such a name with a blank before it.
// Pure.
bool name_reads_as_number(const Sjis& name);

// The number a point answer (a name or a number, as a point prompt takes it) spells,
// read in the full precision its text carries: the value when the word is one number and
// nothing else (blanks around it aside; infinity for one too large to hold), none for a
// name, a command, or a number with more after it ("12abc", "1,234.5"). With `half_width`
// only half-width digits make a number ("１２" is then a name).
std::optional<double> number_spelled(const Sjis& word, bool half_width = false);

// A set-out answer (W= and L= of the line and arc extensions, L= of the width stakes, the
// height tool's Tool=): a length, a command character, or a length with its command
// character after it ("10.2S", "45A"), as its item takes it.
struct SetoutAnswer {
  const char* refusal = nullptr;  // none of those ("1,234.5", "12abc", a word, 1E300): why
  double value = 0;               // the number it starts with, in full precision (0: none);
                                  // "45.30A" turns by 45.30, "10.2S" is 10.2, "２．５" 2.5
  char mark = 0;                  // the command character, upper case (a full-width letter
                                  // as the one it shows), or with nothing after the number
                                  // its last character (a digit or the point); 0 for Enter
  bool not_one_number = false;    // not a number alone (a command, or a number and its
                                  // command character)
};
SetoutAnswer read_setout_answer(const Sjis& typed);

// Puts the question (its label, with `shown` after it when given) and runs its prompt
// until the answer is taken. What the prompt leaves behind is what the answer is, never
// the line as typed: Enter (blanks alone too) leaves an empty line and 0, a command its
// own half-width upper-case form and 0, a number the number.
Answer ask(Kalvori& k, const Question& q, std::optional<double> shown = {});
// The same with a label of the caller's (`put_label` prints it each time the question is
// put) and the choices offered for a Choice question.
Answer ask_labelled(Kalvori& k, const Question& q, const std::function<void()>& put_label,
                    std::span<const double> offered = {});

// The plain line input as a prompt: the typed line becomes input_text.
void prompt_plain_line(Kalvori& k);

}  // namespace kal
