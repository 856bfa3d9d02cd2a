// The printer stream: characters sent one at a time; a job ends with close.
#pragma once

int printer_putc(int c);  // EOF on failure
void printer_close();
