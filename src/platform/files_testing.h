// For tests only: a disk that fills up. Once the given number of bytes more
// has reached the disk through the file layer, every further write fails
// as on a full disk; DOS_DISK_UNLIMITED lifts the limit again.
#pragma once

constexpr long DOS_DISK_UNLIMITED = -1;

void dos_disk_limit(long bytes);
