// The field-book program run as the main loop runs it, for whole sessions of typed input.
#pragma once
#include <filesystem>

#include "fieldbook/fieldbook.h"
#include "traverse/traverse_fixture.h"

namespace kal::test {

struct FieldBookInput : TraverseFixture {
  // The field-book program run as the main loop runs it: its own re-entries (the re-run
  // point and program 10) enter it again; any other entry ends the run.
  Kalvori& begin(std::vector<std::string> script) {
    Kalvori& k = start(std::move(script));
    prepare_run();
    k.work.last_program = 10;
    k.pf.rt.arm(ErrorHandler::Main);
    return k;
  }
  Entry rerun() {
    for (;;) {
      try {
        field_book_menu(p->k);
      } catch (const Jump& j) {
        if (j.to == Entry::RepeatLastProgram || (j.to == Entry::Program && j.arg == 10)) continue;
        return j.to;
      } catch (const EndProgram&) {
        return Entry::MainMenu;
      }
    }
  }
  const Sjis& record(double i) { return p->k.fieldbook.field_book_records.at(i); }
  const Sjis& note(double i) { return p->k.fieldbook.field_book_notes.at(i); }
  std::string transcript() { return p->backend.transcript(); }
  std::filesystem::path work(const char* name) { return p->home.path() / "work" / name; }
};

}  // namespace kal::test
