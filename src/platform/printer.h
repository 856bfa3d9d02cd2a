// The printer: characters sent one at a time make up a job, which close
// hands to the system's print spooler. The bytes pass unchanged, as to a
// DOS printer, so a listing read as text arrives with LF line ends.
#pragma once

bool printer_available();  // whether a spooler is there to take a job
int printer_putc(int c);   // the character, or EOF on failure
int printer_close();       // ends the job: 0 once the spooler has it (or it was empty), -1 if not
