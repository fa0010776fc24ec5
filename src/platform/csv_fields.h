// Comma-separated fields of one line, as the program writes them and as a spreadsheet
// saves them: a field ends at a comma only (a colon, a blank inside a name stay in it),
// leading blanks are skipped and trailing ones dropped, and a field in double quotes is
// taken without them, a doubled quote inside standing for one.
#pragma once
#include <string_view>
#include <vector>

#include "platform/sjis.h"

namespace kal {

// The fields of `line`: a line without a comma is one field; an empty line one empty field.
std::vector<Sjis> comma_fields(std::string_view line);
// `text` as one field: in double quotes, each quote doubled, when it holds a comma, a quote
// or a byte of `also`; else as it is.
Sjis comma_field(const Sjis& text, std::string_view also = {});

}  // namespace kal
