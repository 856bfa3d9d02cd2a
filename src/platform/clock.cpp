#include "platform/clock.h"

#include <cerrno>
#include <ctime>

#include "platform/backend.h"

void gettime(time_of_day* t) {
  backend::idle_pump();
  backend::local_time(t);
}

void read_clock(time_of_day* t) { backend::local_time(t); }

void delay(unsigned ms) { backend::delay(ms); }

namespace host {

void local_time(time_of_day* t) {
  timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  // localtime_r only once a second: the idle loops read the clock constantly.
  static time_t last_second = -1;
  static tm local;
  if (now.tv_sec != last_second) {
    localtime_r(&now.tv_sec, &local);
    last_second = now.tv_sec;
  }
  t->ti_hour = static_cast<unsigned char>(local.tm_hour);
  t->ti_min = static_cast<unsigned char>(local.tm_min);
  t->ti_sec = static_cast<unsigned char>(local.tm_sec);
  t->ti_hund = static_cast<unsigned char>(now.tv_nsec / 10000000);
}

void sleep_ms(unsigned ms) {
  timespec d{static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000L};
  while (nanosleep(&d, &d) == -1 && errno == EINTR) {
  }
}

unsigned long long monotonic_ns() {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<unsigned long long>(now.tv_sec) * 1000000000ULL + static_cast<unsigned long long>(now.tv_nsec);
}

}  // namespace host
