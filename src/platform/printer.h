// The printer: characters sent one at a time make up a job, which close
// hands to the system's print spooler. The bytes pass unchanged, as to a
// DOS printer, so a listing read as text arrives with LF line ends.
#pragma once

using printer_wait = bool (*)();

bool printer_available();  // whether a spooler is there to take a job
int printer_putc(int c);   // the character, or EOF on failure
// Ends the job: 0 once the spooler has it (or it was empty), -1 if not. A
// spooler that has not taken it within a few seconds is stopped and the job
// fails. While the spooler is waited for, waiting (when given) is called
// every few milliseconds, so the caller's screen and clock go on; when it
// returns false the spooler is stopped at once and the job fails.
int printer_close(printer_wait waiting = nullptr);
// Why the last printer_close that failed did so, as a short text.
const char* printer_failure();
