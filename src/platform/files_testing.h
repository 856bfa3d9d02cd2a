// For tests only.
#pragma once

// A disk that fills up. Once the given number of bytes more has reached
// the disk through the file layer, every further write fails as on a full
// disk; DOS_DISK_UNLIMITED lifts the limit again.
constexpr long DOS_DISK_UNLIMITED = -1;

void dos_disk_limit(long bytes);

// The host calls a save makes, in this order (write once per buffer).
enum class dos_step { create, write, sync_file, rename, sync_folder };

// Told of each step before the host is asked; an answer other than 0 is an
// errno with which the step fails as if the host had refused it. Null
// leaves every step to the host.
using dos_step_hook = int (*)(dos_step step);
void dos_watch_steps(dos_step_hook hook);
