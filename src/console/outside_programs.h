// Outside programs: the manual, the editor, the spreadsheet, the CAD program, the datum
// conversion and the file manager. The program names the system knows them by
// (NOTEPAD.EXE, EXCEL.EXE, ...) are mapped to the programs of this machine by
// windows/programs.ini; they are started with an argument list, never through a shell.
#pragma once
#include <string>
#include <vector>

#include "frame/kalvori.h"

namespace kal {

// Starts `program` with the one parameter `param` (a file or folder name, passed whole
// as one argument, of any length; none when empty). A program that is not mapped or not
// found is said in a message box and is error 63. With `wait` it returns when the
// program has ended.
void run_outside_program(Kalvori& k, const Sjis& program, const Sjis& param, bool wait);

// The message box that names a program that is not set (`found_as` empty) or not found
// on this machine (`found_as` is what was looked for), and where the user chooses it:
// the line of windows/programs.ini, or the editor or CAD row of the settings screen.
void say_program_missing(Kalvori& k, const Sjis& program, const Sjis& found_as);

// The argument vector (Shift-JIS, converted by the backend that starts it) that starts
// `program` with `param`; empty when the name is not mapped. Reads (and on first use
// writes) windows/programs.ini.
std::vector<Sjis> outside_program_command(Kalvori& k, const Sjis& program, const Sjis& param);

// Whether `program` is mapped to a program file that exists on this machine (a path, or
// a name found on PATH).
bool outside_program_installed(Kalvori& k, const Sjis& program);

// programs.ini as written at first use.
const char* default_programs_ini();

// Lets the user choose a file of the kind file_extension and edits it in the editor VZ$,
// waiting until the editor is closed.
void edit_job_file(Kalvori& k);

}  // namespace kal
