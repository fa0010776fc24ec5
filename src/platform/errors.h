// Run-time errors and jumps of the execution model.
//
// A failing operation throws ProgramError with its number and the source line of the
// failing statement. Going to a re-entry point throws Jump; nothing between the
// trampoline and the routine that jumps may catch either of them with catch (...).
#pragma once
#include <source_location>
#include <string>

namespace kal {

struct ProgramError {
  int number = 0;
  int line = 0;
  const char* file = "";
};

// The re-entry points of the main loop and the entries other routines reach "by a jump".
enum class Entry {
  FinishComputation,
  MainMenu,
  MainMenuDisplay,  // the main menu's second entry (after "ZE=")
  RepeatLastProgram,
  Program,  // arg: program number 1..13 of the main menu
  AfterPointFileRead,
  ShowAllPoints,
  LoadPointFile,
  LoadSimaFile,
  EnterPoint,
  ListCoordinatesNext,
  ProfileDrawingSettings,
  CoordinateGeometryMenu,
  CrossSectionMenu,  // the cross-section transformation menu, its settings kept
  RouteMenu,
  ErrorReport,         // run main_error_handler for the error kept by the trampoline
  FailureReport,       // run failure_report for the failure kept by the trampoline
  ParcelDivisionMenu,  // the area program's parcel division menu, its parcel kept
  WidthStakePass,      // the series route's width stakes again from their start question
};

struct Jump {
  Entry to;
  int arg = 0;
};

// The program ends: END, the quit question, an untrapped error, or the end of a script.
struct EndProgram {
  int status = 0;
  bool keep_work_files = false;
};

[[noreturn]] inline void throw_error(int number, std::source_location at = std::source_location::current()) {
  throw ProgramError{number, static_cast<int>(at.line()), at.file_name()};
}

// What a failing platform operation does. The armed handler either passes the error
// over (fail returns false and the operation is skipped, as for a missing file under
// the main handler) or the error is thrown.
class ErrorSink {
 public:
  virtual ~ErrorSink() = default;
  virtual bool fail(int number, std::source_location at) = 0;
};

}  // namespace kal

namespace kal {
// Goes to a re-entry point: abandons every routine and handler in progress.
[[noreturn]] inline void go_to(Entry e, int arg = 0) { throw Jump{e, arg}; }
}  // namespace kal
