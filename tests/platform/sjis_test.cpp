// Trimming blanks off Shift-JIS texts: the blank and the full-width blank go at either end,
// character by character, so that a trail byte is never taken for a blank. Checked against
// a walk over the characters on random texts of the bytes that matter.
#include "platform/sjis.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace kal {
namespace {

// The characters of s as (start, length), walked from the left.
std::vector<std::pair<std::size_t, std::size_t>> characters(std::string_view s) {
  std::vector<std::pair<std::size_t, std::size_t>> out;
  for (std::size_t p = 0; p < s.size();) {
    const auto c = static_cast<unsigned char>(s[p]);
    const std::size_t n = ((c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC)) && p + 1 < s.size() ? 2 : 1;
    out.emplace_back(p, n);
    p += n;
  }
  return out;
}

bool is_blank(std::string_view s, std::pair<std::size_t, std::size_t> c) {
  const std::string_view t = s.substr(c.first, c.second);
  return t == " " || t == "\x81\x40";
}

TEST(Sjis, TrimsBlanksCharacterByCharacter) {
  const std::string bytes = std::string(" \x81\x40@A0\x82\xE0\xFC\x7F\x80", 11);
  std::mt19937 rng(5);
  for (int i = 0; i < 300000; ++i) {
    std::string s;
    const int n = static_cast<int>(rng() % 40);
    for (int j = 0; j < n; ++j) s += rng() % 3 == 0 ? bytes[rng() % bytes.size()] : ' ';
    if (rng() % 4 == 0) s = "A" + s + "\x81\x40";
    const auto chars = characters(s);
    std::size_t from = 0, to = 0;
    for (const auto& c : chars) {
      if (!is_blank(s, c)) break;
      from = c.first + c.second;
    }
    for (const auto& c : chars)
      if (!is_blank(s, c)) to = c.first + c.second;
    const std::string_view left = sjis_ltrim_view(s), right = sjis_rtrim_view(s);
    ASSERT_EQ(left, std::string_view(s).substr(from)) << s;
    ASSERT_EQ(right, std::string_view(s).substr(0, to)) << s;
    ASSERT_EQ(sjis_trim_view(s), sjis_rtrim_view(left)) << s;
  }
}

TEST(Sjis, FullWidthFormsOfSingleByteCharacters) {
  struct Case {
    const char* in;
    const char* out;
  };
  // Literals are Shift-JIS bytes; "\xB6\xDE" is half-width ｶﾞ, "\xCA\xDF" ﾊﾟ, "\xB3\xDE" ｳﾞ,
  // "\xBB" ｻ, "\xDE" a lone ﾞ, "\xA5" ･.
  const Case cases[] = {
      {" X= 1010", "　Ｘ＝　１０１０"},
      {"-12.345", "－１２．３４５"},
      {"53-07-48", "５３－０７－４８"},
      {"\\~'\"`", "￥￣’”‘"},
      {"\xB6\xDE\xCA\xDF\xB3\xDE\xBB\xDE", "ガパヴザ"},
      {"\xBB\xDF\xDE\xA5", "サ゜゛・"},
      {"○・A", "○・Ａ"},
      {"\x1A\x7F\x80\xFD", "■■■■"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(string_to_fullwidth(c.in), c.out) << c.in;
  EXPECT_EQ(string_to_fullwidth("-"), "\x81\x7C");
}

TEST(Sjis, TellsUtf8FromShiftJis) {
  // Text as a Linux editor saves it against text as the program writes it. This file's
  // literals are Shift-JIS; the UTF-8 forms are written out as bytes.
  struct Case {
    const char* what;
    std::string text;
    bool utf8;
  } cases[] = {
      {"plain ASCII", "NOTEPAD.EXE=gedit --wait", true},
      {"katakana and kanji in UTF-8", "/home/u/\xE3\x83\x84\xE3\x83\xBC\xE3\x83\xAB/\xE7\xB7\xA8", true},
      {"a character beyond the first plane", "\xF0\x9F\x93\x90", true},
      {"katakana and kanji in Shift-JIS", "/home/u/ツール/編集", false},
      {"half-width katakana in Shift-JIS", "\xC2\xB0\xD9", false},
      {"a sequence cut short", "ab\xE3\x83", false},
      {"an overlong form", "\xC0\xAF", false},
      {"a surrogate", "\xED\xA0\x80", false},
      {"beyond U+10FFFF", "\xF4\x90\x80\x80", false},
  };
  for (const Case& c : cases) EXPECT_EQ(is_utf8(c.text), c.utf8) << c.what;
}

// The conversion to UTF-8 marks a broken Shift-JIS sequence with U+FFFD, which nothing
// whole converts to, so that a broken text can be told on the screen and in the headless
// run's files; a whole code of no character is the geta mark, and the character after a
// lone lead byte is kept.
TEST(Sjis, ConversionToUtf8MarksABrokenSequence) {
  const std::string broken = "\xEF\xBF\xBD", geta = "\xE3\x80\x93";
  const struct {
    const char* what;
    std::string text;
    std::string utf8;
  } cases[] = {
      {"whole text", "A\x82\x60", "A\xEF\xBC\xA1"},
      {"a lead byte at the end", "AB\x82", "AB" + broken},
      {"a lead byte before a digit",
       "\x82"
       "1",
       broken + "1"},
      {"a lead byte before a control byte", "\x82\r\n", broken + "\r\n"},
      {"bytes that are no character alone", std::string("\x80\xA0\xFD"), broken + broken + broken},
      {"a whole code of no character", "\x85\x40", geta},
  };
  for (const auto& c : cases) EXPECT_EQ(sjis_to_utf8(c.text), c.utf8) << c.what;
}

std::string u8text(const char8_t* s) { return reinterpret_cast<const char*>(s); }

// A text from an editor or a spreadsheet is UTF-8 only where the whole of it says so: a
// Shift-JIS text stays as it is even where its bytes happen to be well-formed UTF-8, and a
// UTF-8 text is put in Shift-JIS, or left as it is with the first line holding a character
// Shift-JIS has no form for. (This file's plain literals are Shift-JIS, its u8 literals
// UTF-8.)
TEST(Sjis, TakesTextFromOutsideAsUtf8OnlyWhereTheWholeTextIsSo) {
  const struct {
    const char* what;
    std::string text;
    Sjis read;  // as Shift-JIS
    bool converted;
    long line_without_form;
  } cases[] = {
      {"UTF-8 that cannot be Shift-JIS (a lone lead byte)", u8text(u8"\r\n1 ROUTE 測線\r\n"),
       "\r\n1 ROUTE 測線\r\n", true, 0},
      {"UTF-8 that reads as Shift-JIS too, garbled", u8text(u8"測点 1 2\r\n"), "測点 1 2\r\n", true, 0},
      {"UTF-8 of kana", u8text(u8"あいう,ｶﾅ\r\n"), "あいう,ｶﾅ\r\n", true, 0},
      {"Shift-JIS of kana and kanji", "測点,あいう\r\n", "測点,あいう\r\n", false, 0},
      {"Shift-JIS half-width katakana that is well-formed UTF-8 (\xD0\xBD)", "ﾐｽ 1 2\r\n", "ﾐｽ 1 2\r\n",
       false, 0},
      {"Shift-JIS kanji that are well-formed UTF-8 of a kanji", "縲院 1\r\n", "縲院 1\r\n", false, 0},
      {"UTF-8 of two bytes that reads as Shift-JIS too", u8text(u8"20°C"), u8text(u8"20°C"), false, 0},
      {"UTF-8 of two bytes that cannot be Shift-JIS", u8text(u8"3×\r\n"), "3×\r\n", true, 0},
      {"UTF-8 with a character Shift-JIS has not", u8text(u8"A\r\nB\nC 測点\U0001F600\r\n"),
       u8text(u8"A\r\nB\nC 測点\U0001F600\r\n"), false, 3},
      {"a byte-order mark and UTF-8", "\xEF\xBB\xBF" + u8text(u8"測点"), "測点", true, 0},
      {"a byte-order mark and Shift-JIS", "\xEF\xBB\xBF測点", "測点", false, 0},
      {"a NUL among UTF-8 (no editor's text)", u8text(u8"測線") + std::string(1, '\0'),
       u8text(u8"測線") + std::string(1, '\0'), false, 0},
      {"ASCII", "A1 1 2\r\n", "A1 1 2\r\n", false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string text = c.text;
    const OutsideText got = text_from_outside(text);
    EXPECT_EQ(text, c.read);
    EXPECT_EQ(got.converted, c.converted);
    EXPECT_EQ(got.line_without_form, c.line_without_form);
    if (c.line_without_form > 0) EXPECT_EQ(got.character, U'\U0001F600');
  }
}

// A text that reads whole both as UTF-8 and as Shift-JIS is said to: taken for UTF-8 where
// its Shift-JIS reading looks as UTF-8 kana and kanji read so ("窶ｻ1", E2 80 BB 31, is
// "※1"), and read as Shift-JIS, naming the character, where its UTF-8 reading holds one
// Shift-JIS has no form for (𠮷田 or €, whose bytes read as Shift-JIS too), which is then
// never refused. A text that reads as one of them alone says nothing.
TEST(Sjis, SaysWhichReadingATextThatReadsAsBothWasTakenIn) {
  const struct {
    const char* what;
    std::string text;
    Sjis read;
    bool converted, both;
    long both_line;
    char32_t character;
  } cases[] = {
      {"Shift-JIS that is UTF-8 of a mark",
       "\xE2\x80\xBB"
       "1 2\r\n",
       "※1 2\r\n", true, true, 0, 0},
      {"UTF-8 of kanji", u8text(u8"測点 1 2\r\n"), "測点 1 2\r\n", true, true, 0, 0},
      {"UTF-8 with a kanji Shift-JIS has not", u8text(u8"A\r\n\U00020BB7田 1\r\n"),
       u8text(u8"A\r\n\U00020BB7田 1\r\n"), false, true, 2, U'\U00020BB7'},
      {"UTF-8 with the euro sign", u8text(u8"€ 1\r\n"), u8text(u8"€ 1\r\n"), false, true, 1, U'€'},
      {"UTF-8 that cannot be Shift-JIS", u8text(u8"3×\r\n"), "3×\r\n", true, false, 0, 0},
      {"Shift-JIS that cannot be UTF-8", "測点,あいう\r\n", "測点,あいう\r\n", false, false, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string text = c.text;
    const OutsideText got = text_from_outside(text);
    EXPECT_EQ(text, c.read);
    EXPECT_EQ(got.converted, c.converted);
    EXPECT_EQ(got.both, c.both);
    EXPECT_EQ(got.both_line, c.both_line);
    EXPECT_EQ(got.line_without_form, 0);
    if (c.both_line > 0) {
      EXPECT_EQ(got.character, c.character);
    }
  }
}

// A text that reads whole as both and is kept in Shift-JIS, as it always was read, says so
// too: UTF-8 of two-byte characters alone ("20°C", "Café", whose bytes are half-width
// katakana in Shift-JIS), naming the character Shift-JIS lacks where there is one, and a
// Shift-JIS text whose kanji happen to be well-formed UTF-8. Each is left as it was.
TEST(Sjis, SaysSoWhereATextThatReadsAsBothIsKeptInShiftJis) {
  const struct {
    const char* what;
    std::string text;
    long both_line;
    char32_t character;
  } cases[] = {
      {"UTF-8 of a degree sign", u8text(u8"20°C\r\n"), 0, 0},
      {"UTF-8 of an accented letter on the second line", u8text(u8"A 1\nCafé 2\n"), 2, U'é'},
      {"Shift-JIS half-width katakana that is well-formed UTF-8", "ﾐｽ 1 2\r\n", 0, 0},
      {"Shift-JIS kanji that are well-formed UTF-8 of a kanji", "縲院 1\r\n", 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string text = c.text;
    const OutsideText got = text_from_outside(text);
    EXPECT_EQ(text, c.text);
    EXPECT_FALSE(got.converted);
    EXPECT_TRUE(got.both);
    EXPECT_EQ(got.both_line, c.both_line);
    EXPECT_EQ(got.line_without_form, 0);
    if (c.both_line > 0) EXPECT_EQ(got.character, c.character);
  }
}

// Bytes that are no Shift-JIS character are found, and shown by their values in words.
TEST(Sjis, FindsAndShowsBytesThatAreNoShiftJis) {
  const struct {
    std::string text;
    std::size_t first;
    Sjis shown;
  } cases[] = {
      {"ABC\x82", 3, "ABC<82>"},
      {"X\xFFY\xA0Z", 1, "X<FF>Y<A0>Z"},
      {"\x80測", 0, "<80>測"},
      {"A\x85\x40", 1, "A<85><40>"},  // a whole code of no character
      {"測点ｱ 1", std::string::npos, "測点ｱ 1"},
      {"", std::string::npos, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(first_broken_sjis(c.text), c.first) << c.shown;
    EXPECT_EQ(sjis_with_broken_bytes_shown(c.text), c.shown);
  }
}

// The cut to a width keeps whole characters: one that would be split is left out whole.
TEST(Sjis, LeftWholeCharsCutsBeforeACharacter) {
  EXPECT_EQ(left_whole_chars("A測点ＡＢ", 8), "A測点Ａ");
  EXPECT_EQ(left_whole_chars("A測点ＡＢ", 9), "A測点ＡＢ");
  EXPECT_EQ(left_whole_chars("AＢＣＤＥＦＧＨＩ1", 16), "AＢＣＤＥＦＧＨ");
  EXPECT_EQ(left_whole_chars("ｱｲｳ", 2), "ｱｲ");  // half-width katakana are one byte each
}

// A column after the cut: blanks up to its width, a wider text as it is; and the bytes of
// the first characters, a double-byte character two of them.
TEST(Sjis, PadToWidthAndBytesOfChars) {
  EXPECT_EQ(pad_to_width(left_whole_chars("A測量現場ＡＢ", 8), 8), "A測量現 ");
  EXPECT_EQ(pad_to_width("T1", 8), "T1      ");
  EXPECT_EQ(pad_to_width("A測量現場ＡＢ", 8), "A測量現場ＡＢ");
  EXPECT_EQ(bytes_of_chars("測量杭", 1), 2u);
  EXPECT_EQ(bytes_of_chars("9測A", 2), 3u);
  EXPECT_EQ(bytes_of_chars("ｱB", 5), 2u);
  EXPECT_EQ(bytes_of_chars("A\x82", 2), 2u);  // a lone first byte at the end is one character
}

}  // namespace
}  // namespace kal
