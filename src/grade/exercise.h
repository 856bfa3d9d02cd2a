// An exercise for sim8085-grade: test cases written once in a TOML file,
// each a fresh machine's start (data bytes, register values) and what must
// hold when the program has ended (memory, registers, flags, how it ended,
// how many clock states it took).
//
//   name = "Add two bytes"
//   max_steps = 100000            # optional
//   [[case]]
//   name = "small numbers"
//   points = 1                    # optional, 1
//   data = { 3000 = "05 03" }     # bytes from an address, hexadecimal
//   registers = { B = "10" }      # optional: A B C D E H L, F (flag byte)
//   expect = { 3002 = "08" }
//   expect_registers = { A = "08" }
//   expect_flags = { CY = 0, Z = 0 }   # any of S Z AC P CY
//   end = "hlt"                   # hlt, illegal-jump, memory-fault, step-limit
//   tstates = 52                  # or { min = 30, max = 60 }
//   visibility = "hidden"         # or "after_due_date"; "visible" by default
//   time_us = { max = 500, clock = 3.072 }   # the run's time at a clock
// and the checks of the whole exercise, for every case: require_hlt,
// forbid, require, max_bytes, program_writes, max_tstates; and cases made
// from random inputs, judged by a reference program ([[random]]).
//
// On the trainer kit (kit = true at the top), a case may also give:
//   inputs = { 00 = "05 07" }           # what each IN of a port reads in turn
//   expect_outputs = { 01 = "05 0A" }   # every value OUT wrote there, in order
//   interrupts = [{ line = "RST7.5", at = 1200 },
//                 { line = "RST6.5", at = 100, until = 5000 }]
//   expect_sod = "HELLO"                # the text sent on SOD
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/execute.h"
#include "kit/scripted.h"

// Instructions a case may run before it counts as a runaway loop: far more
// than any classroom program needs, few enough to stop one in milliseconds.
constexpr std::uint64_t DEFAULT_CASE_STEPS = 1000000;

struct byte_run {
  unsigned address = 0;
  std::vector<unsigned char> bytes;
};

// A register (A B C D E H L, F for the flag byte; SP and PC where a case
// expects them) and its value.
struct register_value {
  std::string name;
  unsigned value;
};

// A flag (S Z AC P CY) and whether it is set.
struct flag_value {
  std::string name;
  bool set;
};

// Whom the student-facing outputs tell a case's data and findings: a
// hidden case (and one shown only after the due date) shows its name and
// whether it passed, nothing more; it counts its points all the same.
enum class case_visibility { visible, hidden, after_due_date };

// The name the autograder platform gives a visibility: "visible", ...
const char* visibility_name(case_visibility v);

// The most points a case may carry: a sum over any class stays exact.
constexpr double MAX_CASE_POINTS = 1e6;
// A port and values read from it or written to it, in order.
struct port_values {
  std::uint8_t port;
  std::vector<unsigned char> values;
};

struct tstate_range {
  std::uint64_t min, max;  // equal for an exact count
};

// A time at a clock, in microseconds.
struct time_range {
  double min_us, max_us;
  double clock_mhz;
};

struct test_case {
  std::string name;
  double points = 1;
  std::vector<byte_run> data;
  std::vector<register_value> registers;
  std::vector<byte_run> expect;
  std::vector<register_value> expect_registers;
  std::vector<flag_value> expect_flags;
  run_end end = run_end::halt;
  std::optional<tstate_range> tstates;
  case_visibility visibility = case_visibility::visible;
  std::optional<time_range> time_us;
  // The kit's.
  std::vector<port_values> inputs, expect_outputs;
  std::vector<line_event> interrupts;
  std::optional<std::string> expect_sod;
};

// The bytes a random case draws for one address, low to high alike.
struct byte_range {
  unsigned address;
  unsigned char low, high;
};

// count cases, each the same start with bytes drawn from the ranges; the
// reference's run on them says what each compared value must be. The
// seed (given, or drawn and then shown in the cases' names) makes the
// same inputs every time.
struct random_block {
  std::string name;
  std::uint64_t count = 1, seed = 0;
  bool seed_given = false;
  double points = 1;
  std::vector<byte_range> data;
  std::vector<unsigned> compare_addresses;
  std::vector<std::string> compare_registers;  // A B C D E H L F SP PC
  std::vector<std::string> compare_flags;      // S Z AC P CY
};

struct exercise {
  std::string name;
  std::uint64_t max_steps = DEFAULT_CASE_STEPS;
  std::optional<std::uint64_t> max_tstates;  // a run is stopped once it has taken so many
  bool require_hlt = false;                  // the program must halt at an HLT of its own
  std::vector<std::string> forbid, require;  // mnemonics, upper case
  std::optional<std::size_t> max_bytes;      // the program's size, its closing HLT aside
  bool program_writes = true;                // false: a run may not change its own program's bytes
  std::string reference;                     // the reference program, as written (from the exercise's folder)
  std::vector<random_block> random;
  bool kit = false;  // the cases run on the trainer kit
  std::vector<test_case> cases;
  int decimals = 0;  // the most decimals any case's points are written with
  double max_points() const;
  // A sum of case points with the sum's own rounding error taken away:
  // 0.1 + 0.2 is 0.3.
  double rounded(double sum) const;
};

// What is wrong with an exercise file, where: line and column from 1, 0
// when the file could not be read at all.
struct exercise_error {
  int line = 0, column = 0;
  std::string message;
};

struct exercise_read {
  exercise ex;
  std::vector<exercise_error> errors;  // by line and column; none when the exercise is good
};

// The exercise in text; path is only for toml++'s own record of the source.
exercise_read parse_exercise(const std::string& text, const std::string& path);
// The file read through the platform's files, then parsed.
exercise_read read_exercise(const std::string& path);

// "FILE:LINE:COL: error: MESSAGE" and a line end, or "FILE: error: MESSAGE"
// for an error without a place.
std::string exercise_error_text(const std::string& path, const exercise_error& e);

// The name the reports give an end: "hlt", "illegal-jump", ...
const char* end_name(run_end e);
