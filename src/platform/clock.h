// Time of day and waiting.
#pragma once

struct time_of_day {
  unsigned char ti_min, ti_hour, ti_hund, ti_sec;
};

// Hundredths of a second since midnight, and the hundredths a day has, for
// the time between two reads: (later - earlier + a day) % a day.
constexpr long hundredths(const time_of_day& t) {
  return ((t.ti_hour * 60L + t.ti_min) * 60L + t.ti_sec) * 100L + t.ti_hund;
}
constexpr long HUNDREDTHS_A_DAY = 24L * 60 * 60 * 100;

// Local time, 24-hour. Also a polling point: the idle loops that read the
// clock on every pass are paced here, so they use almost no CPU.
void gettime(time_of_day* t);

// Local time without gettime's pacing, for loops that keep working between
// two reads (a run). Not a polling point: it takes no events.
void read_clock(time_of_day* t);

// Waits ms milliseconds, keeping the window alive.
void delay(unsigned ms);
