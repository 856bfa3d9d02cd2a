#include "kit/kit.h"

void kit::start_run() {
  led_bits = 0;
  digit_bytes = {};
  chip.reset();
  shaft.reset();
  note = "";
  record.clear();
  count = {};
  total = 0;
}

void kit::feed(std::uint8_t port, std::vector<std::uint8_t> values) {
  fed[port] = std::move(values);
  next_fed[port] = 0;
}

std::uint8_t kit::in(std::uint8_t port) {
  if (!fed[port].empty()) {
    const std::uint8_t v = fed[port][next_fed[port]];
    if (next_fed[port] + 1 < fed[port].size()) ++next_fed[port];
    return v;
  }
  if (port == where.switches) return switches;
  if (static_cast<std::uint8_t>(port - where.ppi) < 4) return chip.read(port - where.ppi);
  return 0xFF;  // nothing drives the bus: it floats high
}

void kit::out(std::uint8_t port, std::uint8_t value, std::uint64_t tstate) {
  const port_write w{port, value, tstate};
  if (record.size() < RECORD_LIMIT) record.push_back(w);
  last[port] = w;
  ++count[port];
  ++total;
  if (port == where.leds) led_bits = value;
  for (std::size_t i = 0; i < digit_bytes.size(); ++i)
    if (port == where.digits[i]) digit_bytes[i] = value;
  if (static_cast<std::uint8_t>(port - where.ppi) < 4) {
    const unsigned reg = port - where.ppi;
    const char* refused = chip.write(reg, value);
    if (reg == 3) note = refused;  // a port write never touches the mode
    shaft.drive(chip.driven_c());
  }
}

void kit::restore(const output_state& o) {
  led_bits = o.led_bits;
  digit_bytes = o.digit_bytes;
  chip = o.chip;
  shaft = o.shaft;
  note = o.note;
  if (o.total == total) return;
  // Each port's count and last OUT again from the record that is left (past
  // the record's limit they stay as they were).
  total = o.total;
  if (record.size() > total) record.resize(total);
  if (record.size() == total) {
    count = {};
    for (const port_write& w : record) {
      last[w.port] = w;
      ++count[w.port];
    }
  }
}

std::uint8_t kit::segments(unsigned digit) const {
  std::uint8_t lit = 0;
  for (unsigned bit = 0; bit < 8; ++bit)
    if (digit_bytes[digit] >> bit & 1) lit |= static_cast<std::uint8_t>(1u << where.segment_of_bit[bit]);
  return lit;
}
