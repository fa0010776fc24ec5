// Shift-JIS (CP932) text. Lengths, positions and cuts count bytes.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace kal {

using Sjis = std::string;

inline bool is_lead_byte(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

// Position of the first byte of `what` in `s` at or after `from`, stepping over
// double-byte characters so that a trail byte never matches; npos when absent.
std::size_t sjis_find(std::string_view s, std::string_view what, std::size_t from = 0);
// Position of the last single-byte character `c` in s (never a trail byte), npos when absent.
std::size_t sjis_rfind_char(std::string_view s, char c);
// True when every byte is below 0x80: no double-byte character, no half-width kana.
bool all_single_byte(std::string_view s);
// True when byte position i of s is the trail byte of a double-byte character.
bool is_trail_position(std::string_view s, std::size_t i);
// The first n bytes of s, one byte fewer when the cut would split a double-byte character.
Sjis left_whole_chars(std::string_view s, std::size_t n);
// s followed by blanks up to `width` text cells (a byte is a cell); s as it is when wider.
// A column placed so after a cut by left_whole_chars holds whole characters only.
Sjis pad_to_width(std::string_view s, std::size_t width);
// Blanks before s up to `width` bytes; s as it is when wider (a figure in its column is
// never cut: the caller gives it the room it needs and says so).
Sjis right_aligned(std::string_view s, std::size_t width);
// The bytes taken by the first `count` characters of s (a double-byte character is two);
// s.size() when s has fewer.
std::size_t bytes_of_chars(std::string_view s, std::size_t count);
// The text as a screen line can show it: a lead byte without its trail byte as "?" (the
// byte after it kept), every whole character as it stands.
Sjis sjis_shown(std::string_view s);
// Whether no lead byte of s is without its trail byte (sjis_shown(s) == s).
bool is_whole_sjis(std::string_view s);

// a-z to A-Z only; trail bytes are left alone.
Sjis sjis_upper(std::string_view s);
// Removes blanks and full-width blanks (0x81 0x40) at both ends / the left / the right.
Sjis sjis_trim(std::string_view s);
Sjis sjis_ltrim(std::string_view s);
Sjis sjis_rtrim(std::string_view s);
// The same cuts as views into `s`, for readers that only look at the text.
std::string_view sjis_trim_view(std::string_view s);
std::string_view sjis_ltrim_view(std::string_view s);
std::string_view sjis_rtrim_view(std::string_view s);

// BASIC-style cuts on bytes: left$, right$, mid$ (1-based start; start < 1 is error 5).
Sjis left(std::string_view s, long n);
Sjis right(std::string_view s, long n);
Sjis mid(std::string_view s, long start, long n = -1);
// mid$ as a view into s.
std::string_view mid_view(std::string_view s, long start, long n = -1);
// 1-based position of `what` in s from 1-based `start` (byte search), 0 when absent.
long instr(std::string_view s, std::string_view what, long start = 1);

// Every single-byte character in its double-byte form: the blank and the printable ASCII
// characters become their full-width forms ("\\" the full-width yen sign, "~" the
// full-width overline, the quotes the closing quotation marks), half-width katakana
// full-width katakana with a following voiced or semi-voiced mark merged into the letter
// where the letter takes it (a mark that cannot merge becomes the full-width mark).
// Double-byte characters are kept; control bytes and every other single byte become "■".
Sjis string_to_fullwidth(std::string_view s);

// The full-width digits, signs and decimal point (as an input method left on types them)
// in their one-byte forms; every other character is kept.
Sjis number_chars_to_halfwidth(std::string_view s);

// True when s is well-formed UTF-8 (shortest forms, no surrogates, nothing past U+10FFFF).
// Shift-JIS text with kana or kanji practically never is.
bool is_utf8(std::string_view s);

// The text of a file another program or an editor wrote, put in Shift-JIS where it is
// UTF-8. UTF-8 is known by its byte-order mark (the mark, or a run of them, is taken off),
// or else by the whole text, never by a part: a text holding a NUL byte (no editor's text)
// or one that is not well-formed UTF-8 is Shift-JIS, as is every text of single bytes.
// Well-formed UTF-8 is taken for UTF-8 where it cannot be Shift-JIS (it holds a byte that
// is no Shift-JIS character, or a lead byte without its trail byte). Where it reads whole
// as both, it is Shift-JIS but where it holds characters of three bytes or more and its
// Shift-JIS reading shows a half-width katakana right after a double-byte character (as
// the bytes of UTF-8 kana and kanji read so always do within a few characters); the
// choice is always told (`both`): taken for UTF-8, read as Shift-JIS because its UTF-8
// reading holds a character Shift-JIS has no form for (`both_line`, `character`), which
// a text of Shift-JIS alone would not be refused for, or read as Shift-JIS as it stands
// (UTF-8 of two-byte characters alone, as a degree sign, reads so as half-width katakana).
struct OutsideText {
  bool converted = false;      // the text was UTF-8 and is now Shift-JIS
  long line_without_form = 0;  // > 0: the UTF-8 text holds a character Shift-JIS has no form
                               // for, first on this line (from 1); the text is left as it was
  char32_t character = 0;      // that character
  bool both = false;           // the text read whole as UTF-8 and as Shift-JIS
  long both_line = 0;          // > 0: so, and read as Shift-JIS for the character on this line
};
OutsideText text_from_outside(std::string& text);

// The first byte of s that is not part of a whole Shift-JIS character (a lead byte without
// its trail byte, a byte that is no character alone, a code with no character); npos when
// every character is whole.
std::size_t first_broken_sjis(std::string_view s);
// The text with each byte that is no Shift-JIS character shown as "<XX>" (its value in hex),
// for words that tell what arrived broken.
Sjis sjis_with_broken_bytes_shown(std::string_view s);

// Conversion at the edge. A text with no form in the target set converts as far as it can;
// `ok` (when given) says whether everything converted. To UTF-8, a broken Shift-JIS
// sequence (a lead byte without its trail byte, a byte that is no character alone) becomes
// U+FFFD and a whole code with no character the geta mark U+3013, so that a broken text
// shows as such on the screen and in the headless run's screen and transcript.
std::string sjis_to_utf8(std::string_view s, bool* ok = nullptr);
Sjis utf8_to_sjis(std::string_view s, bool* ok = nullptr);

}  // namespace kal
