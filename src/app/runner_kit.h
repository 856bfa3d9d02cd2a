// sim8085-run's trainer kit: the options that turn it on and drive it
// (--kit, --in, --interrupt, --sod, --sid) and what the report adds (the
// outputs, the interrupts taken, SOD's text).
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/tool.h"
#include "kit/scripted.h"

struct port_feed {
  std::uint8_t port = 0;
  std::vector<std::uint8_t> values;
};

struct kit_arguments {
  bool on = false;
  std::string file;  // the kit file, or empty for the kit's own layout
  std::vector<port_feed> inputs;
  std::vector<line_event> events;
  bool sod = false;
  bool sid_given = false;
  std::string sid;
};

// The options' help, for the runner's text.
extern const char* const KIT_HELP;

// files gets back a program file that --kit, given alone, took as its value.
void kit_options(tool& t, kit_arguments& a, std::vector<std::string>& files);

// PP=VV[,VV...]: a port and the values IN reads there in turn, hexadecimal.
outcome parse_port_feed(const std::string& text, port_feed& into);

// The kit as the options set it up: false after the message (a kit option
// without --kit, a kit file that cannot be read or is wrong; with json its
// mistakes are also given as the report, {"errors": [...]}).
bool make_kit(const tool& t, const kit_arguments& a, double clock_mhz, bool json, scripted_kit& kit);

// What the report adds for the kit, after the rest: s is the interrupt
// system as the run left it.
struct kit_report {
  const kit_arguments& args;
  const scripted_kit& kit;
  const interrupt_state& s;
  std::uint64_t tstates;
  double clock_mhz;
};
void kit_report_text(std::FILE* out, const kit_report& r);
void kit_report_json(nlohmann::ordered_json& j, const kit_report& r);
