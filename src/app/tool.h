// The command-line tools' common frame: options read with CLI11, every
// message in one shape on standard error ("PROGRAM: WHAT: WHY"), and the
// report flushed before the exit status is given, since a report that
// cannot be written is a failure. Each tool declares its options, calls
// parse, and ends with finish.
#pragma once
#include <CLI/CLI.hpp>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "asm/shown.h"  // shown, for every argument a message echoes
#include "platform/outcome.h"


// A file's name as the file layer takes it, which ignores letter case:
// written out in full (links in its folders resolved) and folded to lower
// case. Two names with one such name are one file, whether or not it exists.
std::string file_layer_name(const std::string& name);

class tool {
 public:
  // usage_status is the exit status for bad arguments.
  tool(const char* program, const char* help, int usage_status);

  // take turns an option's text into the tool's setting, or says why the
  // text is not good. expects names what the option takes, for the message
  // when its value is missing.
  using taker = std::function<outcome(const std::string&)>;
  void flag(const char* name, bool& set);
  void value(const char* name, const char* expects, taker take, bool repeatable = false);
  // An option that may be given alone: take gets an empty text then.
  void optional_value(const char* name, taker take);
  // The taker of an option that names a file: any text but an empty one.
  static taker file_name(std::string& into);
  // The arguments that are not options (after "--" every argument is one).
  void files(std::vector<std::string>& into);

  // True when the tool goes on; false when it is done, with --help shown or
  // a message given, and status() is its exit status.
  bool parse(int argc, char** argv);
  int status() const { return status_; }

  // For a tool that takes one file: 0 when files holds one, else the exit
  // status after the message, which shows placeholder for a missing file.
  int one_file(const std::vector<std::string>& files, const char* placeholder, const char* none,
               const char* more) const;

  // The message "PROGRAM: what: why"; returns status.
  int fail(const std::string& what, const std::string& why, int status = 1) const;
  int usage(const std::string& what, const std::string& why) const { return fail(what, why, usage_status_); }
  // status once standard output is flushed, else 1 with the reason.
  int finish(int status) const;

 private:
  struct valued {
    std::string name, expects;
    taker take;
    std::vector<std::string> texts;  // as given, in order
    CLI::Option* option = nullptr;   // an optional value's, to see it given alone
  };
  const char* program_;
  const char* help_;
  int usage_status_;
  int status_ = 0;
  bool help_asked_ = false;
  CLI::App app_;
  std::vector<std::string> flags_;
  std::vector<std::unique_ptr<valued>> values_;  // CLI11 keeps pointers into them
};
