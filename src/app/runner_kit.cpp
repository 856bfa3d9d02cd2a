#include "app/runner_kit.h"

#include <cinttypes>
#include <cmath>

#include "asm/hexdigits.h"
#include "asm/inputfile.h"
#include "kit/kit_file.h"
#include "kit/serial.h"

namespace {

constexpr unsigned DEFAULT_SID_BAUD = 110;
constexpr std::size_t OUTPUTS_LISTED = 20;  // beyond these the report counts them by port

std::uint64_t bit_tstates(double clock_mhz, unsigned baud) {
  return static_cast<std::uint64_t>(std::llround(clock_mhz * 1e6 / baud));
}

// The rate a bit length stands for, as a whole number of baud.
long baud_of(std::uint64_t bit, double clock_mhz) {
  return bit ? std::lround(clock_mhz * 1e6 / static_cast<double>(bit)) : 0;
}

// Printable ASCII as it is, the rest as C escapes.
std::string quoted(const std::string& text) {
  std::string out = "\"";
  for (unsigned char ch : text) {
    char esc[8];
    if (ch == '"' || ch == '\\') {
      out += '\\';
      out += static_cast<char>(ch);
    } else if (ch == '\r') {
      out += "\\r";
    } else if (ch == '\n') {
      out += "\\n";
    } else if (ch < ' ' || ch >= 0x7F) {
      std::snprintf(esc, sizeof esc, "\\x%02X", ch);
      out += esc;
    } else {
      out += static_cast<char>(ch);
    }
  }
  return out + "\"";
}

// Each byte as the character of its code (Latin-1), so that JSON, which
// takes UTF-8 only, keeps every byte SOD sent.
std::string as_utf8(const std::string& bytes) {
  std::string out;
  for (unsigned char ch : bytes) {
    if (ch < 0x80) {
      out += static_cast<char>(ch);
    } else {
      out += static_cast<char>(0xC0 | ch >> 6);
      out += static_cast<char>(0x80 | (ch & 0x3F));
    }
  }
  return out;
}

// The lamps lit on each road of the traffic light: R, Y, G, or none.
std::string lamps_of(const traffic_road& road) {
  std::string lit;
  if (road.red) lit += 'R';
  if (road.yellow) lit += 'Y';
  if (road.green) lit += 'G';
  return lit.empty() ? "-" : lit;
}

serial_text sod_text(const scripted_kit& kit, std::uint64_t tstates, unsigned baud, double clock_mhz) {
  return decode_serial(kit.sod_edges(), tstates, baud ? bit_tstates(clock_mhz, baud) : 0);
}

}  // namespace

const char* const KIT_HELP =
    "The trainer kit: with --kit the report adds every OUT (port, value and the\n"
    "T-state at its end; beyond 20, a count for each port), each interrupt taken\n"
    "(the line, the T-states it was raised and taken at, the address pushed), the\n"
    "devices and the interrupt system as the run left them; --json gives them as\n"
    "\"outputs\", \"interrupts\", \"devices\" and \"interrupt_state\", and --trace\n"
    "shows each IN, OUT and interrupt taken under its instruction, and how long\n"
    "a HLT waits.\n"
    "\n"
    "  --kit [FILE.toml]       run on the trainer kit: IN and OUT reach its ports,\n"
    "                          the interrupts work, 0000H-003FH is memory (a\n"
    "                          source may place code there: ORG 003CH, JMP ISR),\n"
    "                          and a HLT waits for an interrupt still to come; a\n"
    "                          kit file (the next argument, if it ends in .toml)\n"
    "                          may place the devices elsewhere\n"
    "  --in PP=VV[,VV...]      each IN of port PP reads the next value VV, the\n"
    "                          last one repeats (hexadecimal; may be repeated)\n"
    "  --interrupt LINE@T      raise LINE (TRAP, RST7.5, RST6.5, RST5.5, INTR) at\n"
    "                          T-state T: TRAP and RST7.5 as a pulse, the others\n"
    "                          held until the interrupt is taken; LINE@T1-T2\n"
    "                          holds the line high from T1 to T2 (may be repeated)\n"
    "  --sod                   print the text sent on SOD (the kit file's baud,\n"
    "                          else the rate measured from the line's changes)\n"
    "  --sid TEXT              send TEXT on SID, after one bit of idle, at the kit\n"
    "                          file's baud (default 110); without it SID reads 0\n";

outcome parse_port_feed(const std::string& text, port_feed& into) {
  const std::size_t eq = text.find('=');
  if (eq == std::string::npos) return failed("expected PP=VV[,VV...], such as 00=05,07");
  unsigned port = 0;
  if (!parse_hex_digits(text.substr(0, eq), 2, port)) return failed("the port takes one or two hexadecimal digits");
  into.port = static_cast<std::uint8_t>(port);
  into.values.clear();
  const std::string list = text.substr(eq + 1);
  for (std::size_t from = 0;;) {
    const std::size_t comma = list.find(',', from);
    unsigned value = 0;
    if (!parse_hex_digits(list.substr(from, comma - from), 2, value))
      return failed("each value takes one or two hexadecimal digits");
    into.values.push_back(static_cast<std::uint8_t>(value));
    if (comma == std::string::npos) return {};
    from = comma + 1;
  }
}

void kit_options(tool& t, kit_arguments& a, std::vector<std::string>& files) {
  t.optional_value("--kit", [&a, &files](const std::string& text) {
    a.on = true;
    if (has_suffix(text, ".toml"))
      a.file = text;
    else if (!text.empty())
      files.insert(files.begin(), text);
    return outcome{};
  });
  t.value(
      "--in", "PP=VV[,VV...]",
      [&a](const std::string& text) {
        port_feed f;
        outcome parsed = parse_port_feed(text, f);
        a.inputs.push_back(f);
        return parsed;
      },
      true);
  t.value(
      "--interrupt", "LINE@T or LINE@T1-T2",
      [&a](const std::string& text) {
        line_event e;
        outcome parsed = parse_line_event(text, e);
        a.events.push_back(e);
        return parsed;
      },
      true);
  t.flag("--sod", a.sod);
  t.value("--sid", "a text", [&a](const std::string& text) {
    a.sid_given = true;
    a.sid = text;
    return outcome{};
  });
}

bool make_kit(const tool& t, const kit_arguments& a, double clock_mhz, bool json, scripted_kit& kit) {
  const char* needs = !a.inputs.empty()   ? "--in"
                      : !a.events.empty() ? "--interrupt"
                      : a.sod             ? "--sod"
                      : a.sid_given       ? "--sid"
                                          : nullptr;
  if (!a.on) {
    if (needs) t.usage(needs, "works on the trainer kit: give --kit too");
    return !needs;
  }
  kit_file_read settings;
  if (!a.file.empty()) {
    std::string text;
    nlohmann::ordered_json errors = nlohmann::ordered_json::array();
    if (outcome read = read_input(a.file.c_str(), text); !read.ok) {
      t.fail(shown_path(a.file), read.reason);
      errors.push_back({{"file", a.file}, {"message", read.reason}});
    } else {
      settings = read_kit_text(text);
      for (const kit_file_error& e : settings.errors) {
        std::fprintf(stderr, "%s:%d:%d: error: %s\n", shown_path(a.file).c_str(), e.line, e.column, e.message.c_str());
        errors.push_back({{"file", a.file}, {"line", e.line}, {"column", e.column}, {"message", e.message}});
      }
    }
    if (!errors.empty()) {
      if (json) {
        nlohmann::ordered_json j;
        j["errors"] = errors;
        std::printf("%s\n", j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace).c_str());
      }
      return false;
    }
  }
  kit = scripted_kit(settings.layout);
  kit.intr = settings.intr;
  kit.baud = settings.baud;
  for (const port_feed& f : a.inputs) kit.devices.feed(f.port, f.values);
  kit.schedule(a.events);
  if (a.sid_given) kit.send_sid(a.sid, bit_tstates(clock_mhz, settings.baud ? settings.baud : DEFAULT_SID_BAUD));
  return true;
}

void kit_report_text(std::FILE* out, const kit_report& r) {
  const scripted_kit& kit = r.kit;
  const ::kit& devices = kit.devices;
  const std::vector<port_write>& writes = devices.outputs();
  std::fprintf(out, "outputs %" PRIu64 "\n", devices.total_writes());
  for (std::size_t i = 0; i < writes.size() && i < OUTPUTS_LISTED; ++i)
    std::fprintf(out, "OUT %02XH = %02XH at T %" PRIu64 "\n", writes[i].port, writes[i].value, writes[i].tstate);
  if (devices.total_writes() > OUTPUTS_LISTED) {
    std::fprintf(out, "... %" PRIu64 " more; by port:\n", devices.total_writes() - OUTPUTS_LISTED);
    for (unsigned port = 0; port < 256; ++port)
      if (const port_write* last = devices.last_write(static_cast<std::uint8_t>(port)))
        std::fprintf(out, "OUT %02XH %" PRIu64 " times, the last %02XH at T %" PRIu64 "\n", port,
                     devices.writes_to(static_cast<std::uint8_t>(port)), last->value, last->tstate);
  }
  if (*devices.message()) std::fprintf(out, "%s\n", devices.message());
  for (const taken_interrupt& i : kit.interrupts())
    std::fprintf(out, "interrupt %s raised at T %" PRIu64 ", taken at T %" PRIu64 ", from %04XH\n", line_name(i.line),
                 i.raised, i.taken, i.from);
  std::fprintf(out, "leds %02X  digits", devices.leds());
  for (std::uint8_t d : devices.digits()) std::fprintf(out, " %02X", d);
  const ppi8255& ppi = devices.ppi();
  std::fprintf(out, "  8255 A %02X B %02X C %02X control %02X\nlamps", ppi.pins_a(), ppi.pins_b(), ppi.pins_c(),
               ppi.control());
  for (const traffic_road& road : devices.lamps()) std::fprintf(out, " %s", lamps_of(road).c_str());
  std::fprintf(out, "  stepper at %d half steps, %d steps taken\n", devices.motor().position(),
               devices.motor().steps_taken());
  std::fprintf(out, "interrupts %s  masks %X  rst7.5 pending %d  sod %d\n", r.s.enabled ? "enabled" : "disabled",
               r.s.masks, r.s.rst75_pending, r.s.sod);
  if (r.args.sod) {
    const serial_text sod = sod_text(kit, r.tstates, kit.baud, r.clock_mhz);
    std::fprintf(out, "sod %s", quoted(sod.text).c_str());
    if (sod.bit_tstates)
      std::fprintf(out, " at %ld baud%s", baud_of(sod.bit_tstates, r.clock_mhz), sod.measured ? " (measured)" : "");
    std::fprintf(out, "\n");
  }
}

void kit_report_json(nlohmann::ordered_json& j, const kit_report& r) {
  const scripted_kit& kit = r.kit;
  nlohmann::ordered_json outputs = nlohmann::ordered_json::array();
  for (const port_write& w : kit.devices.outputs())
    outputs.push_back({{"port", w.port}, {"value", w.value}, {"tstate", w.tstate}});
  j["outputs"] = outputs;
  nlohmann::ordered_json interrupts = nlohmann::ordered_json::array();
  for (const taken_interrupt& i : kit.interrupts())
    interrupts.push_back({{"line", line_name(i.line)}, {"raised", i.raised}, {"taken", i.taken}, {"from", i.from}});
  j["interrupts"] = interrupts;
  if (*kit.devices.message()) j["kit_message"] = kit.devices.message();
  const ::kit& devices = kit.devices;
  const ppi8255& ppi = devices.ppi();
  nlohmann::ordered_json lamps = nlohmann::ordered_json::array();
  for (const traffic_road& road : devices.lamps()) lamps.push_back(lamps_of(road));
  j["devices"] = {{"leds", devices.leds()},
                  {"digits", devices.digits()},
                  {"ppi", {{"a", ppi.pins_a()}, {"b", ppi.pins_b()}, {"c", ppi.pins_c()}, {"control", ppi.control()}}},
                  {"lamps", lamps},
                  {"stepper", {{"half_steps", devices.motor().position()}, {"steps", devices.motor().steps_taken()}}}};
  j["interrupt_state"] = {{"enabled", r.s.enabled},
                          {"masks", r.s.masks},
                          {"rst75_pending", r.s.rst75_pending},
                          {"sod", r.s.sod ? 1 : 0}};
  if (r.args.sod) {
    const serial_text sod = sod_text(kit, r.tstates, kit.baud, r.clock_mhz);
    j["sod"] = {{"text", as_utf8(sod.text)},
                {"baud", baud_of(sod.bit_tstates, r.clock_mhz)},
                {"measured", sod.measured}};
  }
}
