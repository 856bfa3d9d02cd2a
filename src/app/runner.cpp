// sim8085-run: runs a .COD program, or an assembly source as if assembled
// first, headless, as Run would from a freshly started simulator, and reports
// how it ended, the registers, the flag byte and the data area. For teachers
// checking many programs and for students who want to see a whole run.
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/cycle_trace.h"
#include "app/runner_kit.h"
#include "app/tool.h"
#include "app/trace.h"
#include "asm/hexdigits.h"
#include "asm/inputfile.h"
#include "core/alu.h"
#include "core/execute.h"
#include "core/machine.h"
#include "sheets/codfile.h"
#include "sheets/progload.h"

namespace {

const char* const PROGRAM = "sim8085-run";
constexpr std::uint64_t DEFAULT_MAX_STEPS = 100000000;
constexpr double DEFAULT_CLOCK_MHZ = 3.072;  // the common trainer kit's clock
// The clocks taken: from 1 Hz every run's time is finite, and up to 4000 MHz
// even one instruction (4 T-states at least) shows a time above 0.000 us.
constexpr double MIN_CLOCK_MHZ = 0.000001, MAX_CLOCK_MHZ = 4000;

const char* const HELP =
    "usage: sim8085-run [options] FILE.COD\n"
    "       sim8085-run [options] FILE.asm\n"
    "\n"
    "Runs the program in FILE from 2000H in run mode, from the state of a freshly\n"
    "started simulator (registers FFH, flags 0, memory 00H), and reports the end,\n"
    "the registers, the flag byte and the non-zero data bytes 3000H-3FFFH. A file\n"
    "ending in .asm is assembled first, as sim8085-asm does; its errors are listed\n"
    "as FILE:LINE:COLUMN: error: MESSAGE. The bytes that its DB and DW place in\n"
    "3000H-3FFFH are stored before the run, and --data after them.\n"
    "\n"
    "  --data ADDR=BB[,BB...]  before the run, store the bytes BB from ADDR on\n"
    "                          (hexadecimal, ADDR in 3000-3FFF); may be repeated;\n"
    "                          the bytes may be parted by spaces as an exercise\n"
    "                          file writes them: --data '3000=05 03'\n"
    "  --registers R=BB[,R=BB...]  start values of the registers A B C D E H L\n"
    "                          and F (the flag byte), hexadecimal:\n"
    "                          --registers A=01,F=01\n"
    "  --max-steps N           stop after N instructions (default 100000000)\n"
    "  --clock MHZ             the clock frequency for the time of the run\n"
    "                          (default 3.072; 0.000001 to 4000)\n"
    "  --trace                 before each instruction print its address, bytes,\n"
    "                          mnemonic and operand, the flag byte and A-L, then\n"
    "                          its T-states and the run's total after it\n"
    "  --cycles                after each instruction carried out print its line\n"
    "                          as --trace does and its machine cycles: the kind,\n"
    "                          T-states, the address (an I/O port on both halves),\n"
    "                          the byte read or written and IO/M, S1, S0 (Z where\n"
    "                          IO/M floats); with --json, the report's \"trace\"\n"
    "                          lists each instruction with its \"cycles\"; on the\n"
    "                          kit an interrupt taken follows the instruction\n"
    "                          before it, as {\"interrupt\": LINE, \"cycles\": ...}\n"
    "  --json                  give the final report as one JSON object; for a\n"
    "                          file that cannot be run, {\"errors\": [...]} with\n"
    "                          the file, line, column and message of each\n"
    "  --help                  show this text\n"
    "  --                      ends the options: the file may then start with -\n"
    "\n"
    "The report ends with the instructions carried out and their T-states (the\n"
    "8085's clock states, as Intel's manual counts them, the closing HLT's 5\n"
    "included) and the time they take at the clock frequency.\n"
    "NOP does nothing here: the simulator's 10 ms pause is left out.\n"
    "A memory fault reports the first address outside 2000H-3FFFH as fault.\n"
    "Exit status: 0 halt, 2 illegal jump (left 2000H-2FFFH), 3 memory fault\n"
    "(accessed outside 2000H-3FFFH), 4 step limit, 1 for a file that cannot be\n"
    "opened, read or assembled, bad arguments, or a report that cannot be written.\n";

struct data_bytes {
  unsigned address = 0;
  std::vector<unsigned char> bytes;
};

struct start_register {
  char name;  // A B C D E H L, or F for the flag byte
  unsigned char value;
};

struct arguments {
  std::vector<std::string> files;
  std::vector<data_bytes> data;
  std::vector<start_register> registers;
  std::uint64_t max_steps = DEFAULT_MAX_STEPS;
  double clock_mhz = DEFAULT_CLOCK_MHZ;
  bool trace = false;
  bool cycles = false;
  bool json = false;
  kit_arguments kit;
};

// One tool for the whole run: its messages, its options and its flushing.
const std::string FULL_HELP = std::string(HELP) + "\n" + KIT_HELP;
tool runner(PROGRAM, FULL_HELP.c_str(), 1);

struct end_kind {
  const char* name;
  int status;
};

end_kind end_of(run_end e) {
  switch (e) {
    case run_end::halt: return {"halt", 0};
    case run_end::illegal_jump: return {"illegal-jump", 2};
    case run_end::memory_fault: return {"memory-fault", 3};
    case run_end::step_limit: return {"step-limit", 4};
    case run_end::user_break: break;  // the runner reads no keys
  }
  return {"user-break", 1};
}

// ADDR=BB[,BB...], or the bytes parted by spaces (and in quotes) as an
// exercise file writes them, so that a case's data can be pasted.
outcome parse_data(const std::string& text, data_bytes& out) {
  std::size_t eq = text.find('=');
  if (eq == std::string::npos) return failed("expected ADDR=BB[,BB...]");
  const std::string address = text.substr(0, eq);
  if (!address.empty() && address.find_first_not_of("0123456789ABCDEFabcdef") == std::string::npos &&
      address.size() > 4)
    return failed("the address has " + std::to_string(address.size()) + " digits; it takes 4 (3000-3FFF)");
  if (!parse_hex_digits(address, 4, out.address)) return failed("the address is not hexadecimal");
  if (out.address < DATA_START || out.address > DATA_END) return failed("the address must lie in 3000-3FFF");
  std::string list = text.substr(eq + 1);
  if (list.size() >= 2 && list.front() == '"' && list.back() == '"') list = list.substr(1, list.size() - 2);
  const char* const parting = list.find(',') == std::string::npos ? " " : ",";
  if (*parting == ' ') {
    // Spaces around and between the bytes are one parting.
    const std::size_t first = list.find_first_not_of(' '), last = list.find_last_not_of(' ');
    list = first == std::string::npos ? "" : list.substr(first, last - first + 1);
  }
  for (std::size_t from = 0;;) {
    std::size_t next = list.find(parting, from);
    unsigned byte;
    if (!parse_hex_digits(list.substr(from, next - from), 2, byte))
      return failed("each byte takes one or two hexadecimal digits");
    out.bytes.push_back(static_cast<unsigned char>(byte));
    if (next == std::string::npos) break;
    from = *parting == ' ' ? list.find_first_not_of(' ', next) : next + 1;
  }
  if (out.address + out.bytes.size() - 1 > DATA_END) return failed("the bytes run past 3FFF");
  return {};
}

outcome parse_count(const std::string& s, std::uint64_t& value) {
  if (s.empty() || s.find_first_not_of("0123456789") != std::string::npos)
    return failed("expected a decimal number of instructions");
  if (std::from_chars(s.data(), s.data() + s.size(), value).ec != std::errc())
    return failed("the number is larger than 18446744073709551615");
  return {};
}

// R=BB[,R=BB...]: the start values a case of an exercise can give.
outcome parse_registers(const std::string& text, std::vector<start_register>& out) {
  for (std::size_t from = 0;;) {
    const std::size_t comma = text.find(',', from);
    const std::string one = text.substr(from, comma - from);
    const std::size_t eq = one.find('=');
    const char name = eq == 1 ? static_cast<char>(std::toupper(static_cast<unsigned char>(one[0]))) : 0;
    if (eq == std::string::npos) return failed("expected R=BB[,R=BB...]");
    if (!name || !std::strchr("ABCDEHLF", name)) return failed("a register is one of A B C D E H L, F for the flags");
    unsigned value;
    if (!parse_hex_digits(one.substr(eq + 1), 2, value))
      return failed("each value takes one or two hexadecimal digits");
    out.push_back({name, static_cast<unsigned char>(value)});
    if (comma == std::string::npos) return {};
    from = comma + 1;
  }
}

// A decimal frequency in MHz within the range whose times are finite and shown.
outcome parse_frequency(const std::string& s, double& mhz) {
  double value = 0;
  const char* end = s.data() + s.size();
  auto [stop, ec] = std::from_chars(s.data(), end, value, std::chars_format::fixed);
  const bool number = stop == end && (ec == std::errc() || ec == std::errc::result_out_of_range);
  if (!number || (ec == std::errc() && !(value > 0 && std::isfinite(value))))
    return failed("expected a frequency in MHz, more than 0, such as 3.072");
  if (ec != std::errc() || value < MIN_CLOCK_MHZ || value > MAX_CLOCK_MHZ)
    return failed(
        "the clock is taken from 0.000001 MHz (1 Hz) to 4000 MHz, so that a run's time is neither "
        "endless nor 0");
  mhz = value;
  return {};
}

// False when the runner is done before the run: --help was shown, or the
// arguments are wrong; runner.status() is then the exit status.
bool parse(int argc, char** argv, arguments& a) {
  runner.flag("--trace", a.trace);
  runner.flag("--cycles", a.cycles);
  runner.flag("--json", a.json);
  runner.value(
      "--data", "ADDR=BB[,BB...]",
      [&a](const std::string& text) {
        data_bytes d;
        outcome parsed = parse_data(text, d);
        a.data.push_back(d);
        return parsed;
      },
      true);
  runner.value(
      "--registers", "R=BB[,R=BB...]", [&a](const std::string& text) { return parse_registers(text, a.registers); },
      true);
  runner.value("--max-steps", "a number of instructions",
               [&a](const std::string& text) { return parse_count(text, a.max_steps); });
  runner.value("--clock", "a frequency in MHz",
               [&a](const std::string& text) { return parse_frequency(text, a.clock_mhz); });
  kit_options(runner, a.kit, a.files);
  runner.files(a.files);
  return runner.parse(argc, argv);
}

// The trace of the run on the machine given as run.
void trace_hook(void* run, std::uint16_t pc, std::uint16_t, std::uint64_t tstates_before) {
  trace_line(runner, *static_cast<const machine*>(run), pc, tstates_before);
}

// Clock states as time at the clock, in the unit that suits it.
std::string run_time(std::uint64_t tstates, double clock_mhz) {
  const double us = static_cast<double>(tstates) / clock_mhz;
  char text[64];
  if (us < 1000)
    std::snprintf(text, sizeof text, "%.3f us", us);
  else if (us < 1e6)
    std::snprintf(text, sizeof text, "%.3f ms", us / 1e3);
  else
    std::snprintf(text, sizeof text, "%.3f s", us / 1e6);
  return text;
}

void report_text(const run_result& r, const machine& m, double clock_mhz) {
  std::printf("end %s  pc %04X  sp %04X", end_of(r.end).name, r.pc, r.sp);
  if (r.end == run_end::memory_fault) std::printf("  fault %04X", r.fault_address);
  std::printf("\n");
  print_registers(stdout, m);
  std::printf("\n");
  for (unsigned a = DATA_START; a <= DATA_END; ++a)
    if (m.at(a)) std::printf("%04X %02X\n", a, m.at(a));
  std::printf("instructions %" PRIu64 "\n", r.instructions);
  std::printf("tstates %" PRIu64 "  time %s at %g MHz\n", r.tstates, run_time(r.tstates, clock_mhz).c_str(), clock_mhz);
}

// Keys in the order the text report gives the facts; with --cycles the
// trace, already written, comes first, and the report closes its object.
void report_json(const run_result& r, const machine& m, double clock_mhz, const kit_report* kit, bool after_trace) {
  nlohmann::ordered_json j;
  j["end"] = end_of(r.end).name;
  j["pc"] = r.pc;
  j["sp"] = r.sp;
  if (r.end == run_end::memory_fault) j["fault"] = r.fault_address;
  j["flag"] = m.f;
  const std::pair<const char*, std::uint8_t> registers[] = {{"a", m.a}, {"b", m.b}, {"c", m.c}, {"d", m.d},
                                                            {"e", m.e}, {"h", m.h}, {"l", m.l}};
  for (const auto& [name, value] : registers) j[name] = value;
  nlohmann::ordered_json data = nlohmann::ordered_json::object();
  for (unsigned a = DATA_START; a <= DATA_END; ++a)
    if (m.at(a)) {
      char key[8];
      std::snprintf(key, sizeof key, "%04X", a);
      data[key] = m.at(a);
    }
  j["data"] = data;
  j["instructions"] = r.instructions;
  j["tstates"] = r.tstates;
  j["clock_mhz"] = clock_mhz;
  j["seconds"] = static_cast<double>(r.tstates) / (clock_mhz * 1e6);
  if (kit) kit_report_json(j, *kit);
  const std::string text = j.dump();
  if (after_trace)
    std::printf("],%s\n", text.c_str() + 1);
  else
    std::printf("%s\n", text.c_str());
}

// Why a program cannot be run, as the JSON report gives it.
void report_json_errors(const std::string& path, const program_file& p) {
  nlohmann::ordered_json errors = nlohmann::ordered_json::array();
  if (!p.reason.empty()) errors.push_back({{"file", path}, {"message", p.reason}});
  for (const asm_error& e : p.errors)
    errors.push_back({{"file", path}, {"line", e.line}, {"column", e.column}, {"message", e.message}});
  nlohmann::ordered_json j;
  j["errors"] = errors;
  // A name that is not UTF-8 gets U+FFFD, as JSON takes only UTF-8.
  std::printf("%s\n", j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace).c_str());
}

// The program of a listing, or of a source as the assembler gives it; its
// errors and warnings on standard error, and in the report with --json.
bool load(const std::string& path, bool json, bool kit, program_file& p) {
  p = read_program(path.c_str(), has_suffix(path, ".asm"), program_use::run, kit);
  for (const asm_error& w : p.warnings) std::fputs(asm_warning_text(path, w).c_str(), stderr);
  for (const asm_error& e : p.errors) std::fputs(asm_error_text(path, e).c_str(), stderr);
  if (!p.reason.empty()) runner.fail(shown_path(path), p.reason);
  if (!p.ok && json) report_json_errors(path, p);
  return p.ok;
}

}  // namespace

int main(int argc, char** argv) {
  arguments args;
  if (!parse(argc, argv, args)) return runner.status();
  if (int status = runner.one_file(args.files, "FILE.COD", "no program file given", "only one program file can be run"))
    return status;
  const std::string& file = args.files[0];

  program_file p;
  if (!load(file, args.json, args.kit.on, p)) return runner.finish(1);
  scripted_kit bus;
  if (!make_kit(runner, args.kit, args.clock_mhz, args.json, bus)) return runner.finish(1);

  // Data first, as it is entered on the Data Sheet before Run loads the
  // program; the command line's after the source's, so that it can change them.
  machine m;
  load_data(m, p.data);
  for (const data_bytes& d : args.data) std::memcpy(&m.at(d.address), d.bytes.data(), d.bytes.size());
  if (!load_program(m, p.program)) return runner.fail(shown_path(file), "the program does not fit in memory");
  for (const start_register& r : args.registers) {
    std::uint8_t* const to[] = {&m.a, &m.b, &m.c, &m.d, &m.e, &m.h, &m.l};
    if (r.name == 'F')
      m.f = r.value & alu::FLAG_MASK;
    else
      *to[std::strchr("ABCDEHL", r.name) - "ABCDEHL"] = r.value;
  }
  if (args.kit.on) {
    load_vectors(m, p.vectors);
    m.kit = &bus;
    if (args.trace) bus.on_event = [](const std::string& event) { std::printf("      %s\n", event.c_str()); };
  }

  run_options o;
  o.poll_keys = false;
  o.nop_pause = false;
  o.max_steps = args.max_steps;
  cycle_trace cycles;
  cycles.out = &runner;
  cycles.m = &m;
  cycles.json = args.json;
  if (args.kit.on) {
    cycles.taken = &bus.interrupts();
    cycles.answer = bus.intr;
  }
  if (args.cycles) {
    o.trace = cycles_hook;
    o.trace_ctx = &cycles;
    start_cycles(cycles);
  } else if (args.trace) {
    o.trace = trace_hook;
    o.trace_ctx = &m;
  }
  run_result r = run_program(m, o);
  if (args.cycles) end_cycles(cycles, r);

  const kit_report kit{args.kit, bus, m.interrupts, r.tstates, args.clock_mhz};
  if (args.json)
    report_json(r, m, args.clock_mhz, args.kit.on ? &kit : nullptr, args.cycles);
  else
    report_text(r, m, args.clock_mhz);
  if (args.kit.on && !args.json) kit_report_text(stdout, kit);
  // The report is the runner's result: failing to write it is a failure.
  return runner.finish(end_of(r.end).status);
}
