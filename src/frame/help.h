// The help navigator: topic texts from the help file, shown in the navigator while a
// prompt waits.
#pragma once
#include "frame/kalvori.h"

namespace kal {

// Reads the help file open on channel 5 to its end into help_texts.
void load_help_texts(Kalvori& k);
// Shows topic help_topic (nothing without a help file).
void show_help(Kalvori& k);
// Clears the navigator's text, starts a page of two topics and shows help_topic.
void show_help_framed(Kalvori& k);
// First line of a topic (up to the first line feed) and its rest (from the first CR).
Sjis help_first_line(const Sjis& text);
Sjis help_rest(const Sjis& text);

}  // namespace kal
