// Every help topic that the program sets at a prompt has a text in the shipped help file,
// so the navigator is never blank while a question waits; the manual F1 opens speaks of
// the menus the program shows.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <map>
#include <regex>
#include <set>
#include <string>

#include "frame/frame.h"
#include "frame/help.h"
#include "platform/files.h"
#include "support/program.h"

namespace kal {
namespace {

namespace fs = std::filesystem;

// The arguments of a call whose text starts just after its opening parenthesis, split at
// the commas of the outer level (strings and nested brackets kept whole).
std::vector<std::string> call_arguments(const std::string& text, std::size_t at) {
  std::vector<std::string> args;
  std::string cur;
  int depth = 0;
  bool in_string = false;
  for (std::size_t i = at; i < text.size(); ++i) {
    char c = text[i];
    if (in_string) {
      cur += c;
      if (c == '\\' && i + 1 < text.size()) cur += text[++i];
      else if (c == '"') in_string = false;
    } else if (c == '"') {
      in_string = true;
      cur += c;
    } else if (c == '(' || c == '[' || c == '{') {
      ++depth;
      cur += c;
    } else if (c == ')' || c == ']' || c == '}') {
      if (depth == 0) break;
      --depth;
      cur += c;
    } else if (c == ',' && depth == 0) {
      args.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  args.push_back(cur);
  for (std::string& a : args) {
    std::size_t b = a.find_first_not_of(" \n\t"), e = a.find_last_not_of(" \n\t");
    a = b == std::string::npos ? std::string() : a.substr(b, e - b + 1);
  }
  return args;
}

// Topic numbers written in the sources: assignments to the help topic, the topics of the
// declared questions, and literal numbers handed to the prompt helpers that set it from a
// parameter (argument position counted with the program object as 0).
std::map<int, std::string> topics_set_by_the_sources() {
  static const std::map<std::string, std::size_t> helpers = {{"pick_lot_point", 2},
                                                             {"pick_new_point", 2},
                                                             {"ask_corner", 2},
                                                             {"ask_side", 1},
                                                             {"take_text_at_row", 1},
                                                             {"choose_program", 1},
                                                             {"ask_route_value", 3},
                                                             {"ask_value", 1},
                                                             {"plain_line", 2},
                                                             {"plain_number", 2},
                                                             {"choose_file", 2},
                                                             {"framed_help", 1},
                                                             {"ask", 2},
                                                             {"offer_answer", 2},
                                                             {"prompt_value_with_default", 3},
                                                             {"ask_length", 3},
                                                             {"ask_file_menu_item", 1},
                                                             {"ask_area_menu_choice", 2}};
  // A help topic set, or declared with a question (".topic = N").
  const std::regex assignment(R"((?:\bhelp_topic|\.topic)\s*=\s*(\d+)\b)");
  const std::regex number(R"(\d+)");
  std::map<int, std::string> topics;
  const fs::path src = fs::path(KALVORI_TEST_DIR).parent_path() / "src";
  for (const auto& entry : fs::recursive_directory_iterator(src)) {
    if (entry.path().extension() != ".cpp") continue;
    const std::string text = test::read_file(entry.path());
    const std::string where = entry.path().filename().string();
    for (std::sregex_iterator m(text.begin(), text.end(), assignment), end; m != end; ++m)
      topics.emplace(std::stoi((*m)[1]), where);
    for (const auto& [name, position] : helpers) {
      const std::regex call("\\b" + name + "\\(");
      for (std::sregex_iterator m(text.begin(), text.end(), call), end; m != end; ++m) {
        std::vector<std::string> args = call_arguments(text, m->position() + m->length());
        if (args.size() > position && std::regex_match(args[position], number))
          topics.emplace(std::stoi(args[position]), where);
      }
    }
  }
  return topics;
}

TEST(HelpFile, EveryTopicTheProgramSetsHasAText) {
  test::TestProgram p;
  Kalvori& k = p.k;
  k.frame.help_texts.dim(1100);
  p.pf.files.open(KALVORI_DATA_DIR "/KALVORI.lst", FileMode::Input, 5);
  load_help_texts(k);
  p.pf.files.close({5});

  const std::map<int, std::string> topics = topics_set_by_the_sources();
  // The scan itself must see the prompts: the menus of coordinate geometry, the route and
  // the area programs are among them.
  for (int known : {2, 25, 63, 122, 123, 268}) EXPECT_TRUE(topics.count(known)) << known;
  for (const auto& [topic, where] : topics) {
    ASSERT_LT(topic, 1100) << where;
    const Sjis& text = k.frame.help_texts[topic];
    // A title line and at least one line of explanation below it.
    auto has_words = [](const Sjis& s) { return s.find_first_not_of(" \r\n") != Sjis::npos; };
    EXPECT_TRUE(has_words(help_first_line(text))) << "topic " << topic << " (" << where << ")";
    EXPECT_TRUE(has_words(help_rest(text))) << "topic " << topic << " (" << where << ")";
  }
}

// The menu items on a screen: the words "N:NAME" (or "N：NAME", N a number such as 1 or
// 1.1 and NAME not starting with a digit, so a clock's 09:00 is no item), each NAME as
// UTF-8 without the prompt's "?".
std::vector<std::string> menu_items(const std::string& screen) {
  std::vector<std::string> items;
  const std::string colons[] = {":", "："};
  std::size_t at = 0;
  while (at < screen.size()) {
    std::size_t end = screen.find_first_of(" \r\n", at);
    if (end == std::string::npos) end = screen.size();
    const std::string word = screen.substr(at, end - at);
    at = end + 1;
    std::size_t digits = word.find_first_not_of("0123456789.");
    if (digits == 0 || digits == std::string::npos || !std::isdigit(static_cast<unsigned char>(word[0])))
      continue;
    for (const std::string& colon : colons) {
      if (word.compare(digits, colon.size(), colon) != 0) continue;
      std::string name = word.substr(digits + colon.size());
      while (!name.empty() && name.back() == '?') name.pop_back();
      if (!name.empty() && !std::isdigit(static_cast<unsigned char>(name[0])))
        items.push_back(test::utf8(name));
    }
  }
  return items;
}

TEST(Manual, IsShiftJisAndSpeaksOfEveryMenuItemAndFunctionKey) {
  const std::string bytes = test::read_file(KALVORI_DATA_DIR "/KALVORI.TXT");
  bool ok = false;
  const std::string manual = sjis_to_utf8(bytes, &ok);
  ASSERT_TRUE(ok) << "the manual is not Shift-JIS throughout";
  // CR LF line ends, as the help file and every text file of the program have.
  for (std::size_t i = bytes.find('\n'); i != std::string::npos; i = bytes.find('\n', i + 1))
    ASSERT_TRUE(i > 0 && bytes[i - 1] == '\r') << "a line without CR before byte " << i;
  for (int key = 1; key <= 12; ++key) {
    const std::string name = "F" + std::to_string(key) + " ";
    EXPECT_TRUE(test::contains(manual, name)) << name;
  }

  // The main menu as the program shows it, and each program's menu after its number
  // (13, the line editor, is the Enter alone).
  test::TempDir home;
  std::vector<std::vector<std::string>> scripts = {{}};
  for (int choice = 1; choice <= 10; ++choice) scripts.push_back({"answer " + std::to_string(choice)});
  scripts.push_back({"answer"});
  std::size_t main_menu_items = 0;
  for (const auto& script : scripts) {
    const std::string menu = script.empty() ? "main menu" : script[0];
    SCOPED_TRACE(menu);
    const test::SessionResult r = test::run_session(script, home, home.path());
    ASSERT_EQ(r.status, 0) << r.stderr_text;
    const std::vector<std::string> items = menu_items(r.screen);
    EXPECT_GE(items.size(), 6u) << test::utf8(r.screen);
    if (script.empty()) main_menu_items = items.size();
    for (const std::string& item : items) EXPECT_TRUE(test::contains(manual, item)) << item;
  }
  // 1 to 12 by number; the thirteenth is the Enter alone.
  EXPECT_EQ(main_menu_items, 12u);
  EXPECT_TRUE(test::contains(manual, test::utf8("Ent：結線")));
}

}  // namespace
}  // namespace kal
