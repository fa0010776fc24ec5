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
// as one argument; none when empty). More than 123 bytes together is error 5; a program
// that is not mapped or not found is error 63. With `wait` it returns when the program
// has ended.
void run_outside_program(Kalvori& k, const Sjis& program, const Sjis& param, bool wait);

// The argument vector (UTF-8) that starts `program` with `param`; empty when the name is
// not mapped. Reads (and on first use writes) windows/programs.ini.
std::vector<std::string> outside_program_command(Kalvori& k, const Sjis& program, const Sjis& param);

// Whether `program` is mapped to a program file that exists on this machine (a path, or
// a name found on PATH).
bool outside_program_installed(Kalvori& k, const Sjis& program);

// programs.ini as written at first use.
const char* default_programs_ini();

// Lets the user choose a file of the kind file_extension and edits it in the editor VZ$,
// waiting until the editor is closed.
void edit_job_file(Kalvori& k);

}  // namespace kal
