// Main-menu program 8, the transfer program: its menu and the items it leads to.
#pragma once
#include "frame/kalvori.h"

namespace kal {

// The transfer menu. Never returns: every item ends in another program point, and an
// empty answer, 0 or an item above 10 leaves for the end of the computation.
[[noreturn]] void transfer_menu(Kalvori& k);
// Item 4: the field-book file menu for ".Y" files, then the transfer menu again.
[[noreturn]] void transfer_field_book_file(Kalvori& k);

}  // namespace kal
