#include "kit/scripted.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

namespace {

constexpr interrupt_line ALL_LINES[] = {interrupt_line::trap, interrupt_line::rst75, interrupt_line::rst65,
                                        interrupt_line::rst55, interrupt_line::intr};

bool edge_triggered(interrupt_line l) { return l == interrupt_line::trap || l == interrupt_line::rst75; }

bool decimal(const std::string& s, std::uint64_t& value) {
  if (s.empty() || s.find_first_not_of("0123456789") != std::string::npos) return false;
  return std::from_chars(s.data(), s.data() + s.size(), value).ec == std::errc();
}

std::string hex(unsigned v, int digits) {
  char s[8];
  std::snprintf(s, sizeof s, "%0*XH", digits, v);
  return s;
}

bool& line_in(interrupt_lines& l, interrupt_line which) {
  switch (which) {
    case interrupt_line::trap: return l.trap;
    case interrupt_line::rst75: return l.rst75;
    case interrupt_line::rst65: return l.rst65;
    case interrupt_line::rst55: return l.rst55;
    default: return l.intr;
  }
}

}  // namespace

interrupt_line line_named(const std::string& name) {
  std::string upper = name;
  for (char& ch : upper)
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
  for (interrupt_line l : ALL_LINES)
    if (upper == line_name(l)) return l;
  return interrupt_line::none;
}

outcome parse_line_event(const std::string& text, line_event& into) {
  const std::size_t at = text.find('@');
  if (at == std::string::npos) return failed("expected LINE@T or LINE@T1-T2, such as RST7.5@1200");
  into.line = line_named(text.substr(0, at));
  if (into.line == interrupt_line::none) return failed("the line is one of TRAP, RST7.5, RST6.5, RST5.5, INTR");
  const std::string times = text.substr(at + 1);
  const std::size_t dash = times.find('-');
  if (!decimal(times.substr(0, dash), into.from)) return failed("the T-state is a decimal number, such as RST7.5@1200");
  into.until.reset();
  if (dash == std::string::npos) return {};
  std::uint64_t until = 0;
  if (!decimal(times.substr(dash + 1), until)) return failed("the end of a held line is a decimal T-state");
  if (until <= into.from) return failed("a held line ends after it begins");
  into.until = until;
  return {};
}

void scripted_kit::schedule(std::vector<line_event> list) {
  std::stable_sort(list.begin(), list.end(), [](const line_event& a, const line_event& b) { return a.from < b.from; });
  events.clear();
  for (line_event& e : list) events.push_back({e, std::nullopt, false});
  next = 0;
  live.clear();
}

void scripted_kit::send_sid(std::string text, std::uint64_t bit_tstates) {
  sid_text = std::move(text);
  sid_bit = bit_tstates;
  sid_sent = true;
}

std::uint8_t scripted_kit::in(std::uint8_t port, std::uint64_t tstate) {
  const std::uint8_t v = devices.in(port);
  tell("IN " + hex(port, 2) + " = " + hex(v, 2) + " at T " + std::to_string(tstate));
  return v;
}

void scripted_kit::out(std::uint8_t port, std::uint8_t value, std::uint64_t tstate) {
  devices.out(port, value, tstate);
  tell("OUT " + hex(port, 2) + " = " + hex(value, 2) + " at T " + std::to_string(tstate));
  if (*devices.message() && static_cast<std::uint8_t>(port - devices.layout().ppi) == 3) tell(devices.message());
}

// A pulse is high at the first sample point from its T-state on (RIM at the
// end of an instruction looks at the same point as the sample after it).
bool scripted_kit::high(scheduled& e, std::uint64_t tstate) {
  const line_event& ev = e.event;
  if (tstate < ev.from) return false;
  if (ev.until) return tstate < *ev.until;
  if (!edge_triggered(ev.line)) return !e.answered;
  if (!e.seen_at) e.seen_at = tstate;
  return *e.seen_at == tstate;
}

// Never high again from tstate on.
bool scripted_kit::over(const scheduled& e, std::uint64_t tstate) {
  if (e.event.until) return tstate >= *e.event.until;
  if (edge_triggered(e.event.line)) return e.seen_at && tstate > *e.seen_at;
  return e.answered;
}

interrupt_lines scripted_kit::lines(std::uint64_t tstate) {
  while (next < events.size() && events[next].event.from <= tstate) live.push_back(next++);
  std::erase_if(live, [&](std::size_t i) { return over(events[i], tstate); });
  interrupt_lines l;
  for (std::size_t i : live)
    if (high(events[i], tstate)) line_in(l, events[i].event.line) = true;
  return l;
}

bool scripted_kit::sid(std::uint64_t tstate) { return sid_sent && serial_level(sid_text, sid_bit, sid_bit, tstate); }

void scripted_kit::sod(bool level, std::uint64_t tstate) { sod_changes.push_back({tstate, level}); }

void scripted_kit::taken(interrupt_line line, std::uint16_t from, std::uint64_t tstate) {
  // The event that caused it: the first request not yet answered, else the
  // level held now, else the last one raised.
  auto first = [&](auto fits) -> scheduled* {
    scheduled* found = nullptr;
    for (scheduled& e : events)
      if (e.event.line == line && e.event.from <= tstate && fits(e) && !found) found = &e;
    return found;
  };
  scheduled* cause = first([](const scheduled& e) { return !e.event.until && !e.answered; });
  if (!cause) cause = first([tstate](const scheduled& e) { return e.event.until && tstate < *e.event.until; });
  if (!cause)
    for (scheduled& e : events)
      if (e.event.line == line && e.event.from <= tstate) cause = &e;
  if (cause && !cause->event.until) cause->answered = true;
  // Pulses on an edge-triggered line before it was taken set one latch:
  // this interrupt answers them all.
  if (edge_triggered(line))
    for (scheduled& e : events)
      if (e.event.line == line && e.event.from <= tstate && !e.event.until) e.answered = true;
  const std::uint64_t raised = cause ? cause->event.from : tstate;
  took.push_back({line, raised, tstate, from});
  tell(std::string("interrupt ") + line_name(line) + " taken at T " + std::to_string(tstate) + ", from " +
       hex(from, 4));
}

std::optional<std::uint64_t> scripted_kit::wait_until(std::uint64_t tstate, const interrupt_state& s) {
  // In order of their first T-state: the first that could be taken.
  for (const scheduled& e : events)
    if (e.event.from > tstate && could_take(s, e.event.line)) {
      tell("HLT waits from T " + std::to_string(tstate) + " to T " + std::to_string(e.event.from) + " for " +
           line_name(e.event.line));
      return e.event.from;
    }
  tell("HLT at T " + std::to_string(tstate) + ": no interrupt can come that could be taken");
  return std::nullopt;
}
