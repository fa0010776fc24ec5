#include "frame/program_state.h"

#include <cmath>
#include <iterator>

#include "station/saved_station.h"

namespace kal {

// The held settings stand in the order they were held, each with the value it had
// before: a hold inside another gives back the outer hold's value, and the first hold of
// a setting keeps the user's.
void hold_setting(Kalvori& k, double Settings::*setting, double value) {
  k.frame.held_settings.push_back({setting, k.settings.*setting});
  k.settings.*setting = value;
}

void give_back_setting(Kalvori& k, double Settings::*setting) {
  auto& held = k.frame.held_settings;
  for (auto h = held.rbegin(); h != held.rend(); ++h) {
    if (h->setting != setting) continue;
    k.settings.*setting = h->users_value;
    held.erase(std::next(h).base());
    return;
  }
}

void give_back_held_settings(Kalvori& k) {
  auto& held = k.frame.held_settings;
  for (auto h = held.rbegin(); h != held.rend(); ++h) k.settings.*(h->setting) = h->users_value;
  held.clear();
}

bool setting_held(const Kalvori& k, double Settings::*setting) {
  for (const auto& h : k.frame.held_settings)
    if (h.setting == setting) return true;
  return false;
}

double users_setting(const Kalvori& k, double Settings::*setting) {
  for (const auto& h : k.frame.held_settings)
    if (h.setting == setting) return h.users_value;
  return k.settings.*setting;
}

void set_users_setting(Kalvori& k, double Settings::*setting, double value) {
  k.settings.*setting = value;
  for (auto& h : k.frame.held_settings) {
    if (h.setting != setting) continue;
    h.users_value = value;
    return;
  }
}

const std::vector<KeptValue>& kept_values() {
  static const std::vector<KeptValue> values = {
      {"the settings a program held", false, [](Kalvori& k) { give_back_held_settings(k); },
       [](const Kalvori& k) { return k.frame.held_settings.empty(); }},
      // The number typed at a program's menu: its decimal part chooses an eccentric
      // set-up (1.1, 2.1 ...). A program whose menu does not set it reads no number
      // another menu typed, nor the scale a view fitted to a job just read leaves in the
      // same variable.
      {"the menu number (menu_k)", true, [](Kalvori& k) { k.work.menu_k = 0; },
       [](const Kalvori& k) { return k.work.menu_k == std::floor(k.work.menu_k); }},
      // Registration writes a field-book record only while a radial observation runs (the
      // station program's, the coordinate-geometry item); each sets it when it starts one.
      {"the radial flag (station_radial_flag)", true, [](Kalvori& k) { k.work.station_radial_flag = 0; },
       [](const Kalvori& k) { return k.work.station_radial_flag == 0; }},
      // The saved station stands where its points stand now (one whose points are gone is
      // dropped, with words, where the station program uses it).
      {"the saved station", false, [](Kalvori& k) { bring_saved_station_up_to_date(k); },
       [](const Kalvori& k) { return saved_station_up_to_date(k); }},
  };
  return values;
}

void enter_program(Kalvori& k) {
  for (const KeptValue& v : kept_values()) v.start(k);
}

void reset_working_variables(Kalvori& k) {
  for (const KeptValue& v : kept_values())
    if (v.every_pass) v.start(k);
}

}  // namespace kal
