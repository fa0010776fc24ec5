// What a main-menu program finds when it starts and what it gives back when it leaves:
// every program start passes here (dispatch_program), and so does every road out of a
// program, which ends at the main menu or at the start of another program.
#pragma once
#include <vector>

#include "frame/kalvori.h"

namespace kal {

// A program holds a setting at `value` while it runs: the value before is kept and given
// back by give_back_setting (the last hold of that setting) or give_back_held_settings.
void hold_setting(Kalvori& k, double Settings::*setting, double value);
// The last hold of the setting ends: it gets the value it had before that hold (nothing
// when it is not held).
void give_back_setting(Kalvori& k, double Settings::*setting);
// Every held setting gets its user's value back; nothing is held any more.
void give_back_held_settings(Kalvori& k);
// Whether a program holds the setting now.
bool setting_held(const Kalvori& k, double Settings::*setting);
// The user's value of a setting: the kept one while a program holds it.
double users_setting(const Kalvori& k, double Settings::*setting);
// The user sets a setting (the settings screen, a settings file read): it stands now and
// is the value given back when a program holds it.
void set_users_setting(Kalvori& k, double Settings::*setting, double value);

// A value a program keeps beyond one computation, and how it is kept from deciding what a
// later one does: `start` brings it to what stands when a calculation starts, `stands`
// tells whether it holds what stands.
struct KeptValue {
  const char* name;
  // Brought to what stands also at every pass of a program's own menu, not only at a
  // program's start.
  bool every_pass;
  void (*start)(Kalvori& k);
  bool (*stands)(const Kalvori& k);
};
// Every value a program keeps beyond one computation: the settings a program holds, the
// shared working variables a calculation reads before it sets them, the saved station.
const std::vector<KeptValue>& kept_values();

// The start of a main-menu program: every kept value is brought to what stands (the
// settings held by the program before are given back, the working variables reset, the
// saved station worked from its points as they stand), so that nothing another program
// or a job load left decides what it does.
void enter_program(Kalvori& k);
// The start of a calculation inside a program, at every pass of the program's own menu
// (an item that comes back to it, an entry to it that is no program start): the kept
// values marked every_pass are brought to what stands, so that nothing an earlier item of
// the same run left in them decides what the next one does.
void reset_working_variables(Kalvori& k);

}  // namespace kal
