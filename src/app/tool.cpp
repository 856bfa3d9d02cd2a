#include "app/tool.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

tool::tool(const char* program, const char* help, int usage_status)
    : program_(program), help_(help), usage_status_(usage_status) {
  // The tool's own help text and messages replace CLI11's; what CLI11 does
  // not know stays for parse to name.
  app_.set_help_flag();
  app_.allow_extras();
  flag("--help", help_asked_);
}

void tool::flag(const char* name, bool& set) {
  flags_.push_back(name);
  app_.add_flag(name, set)->disable_flag_override();
}

std::string file_layer_name(const std::string& name) {
  std::error_code ignored;
  std::string full = std::filesystem::weakly_canonical(std::filesystem::absolute(name, ignored), ignored).string();
  for (char& ch : full)
    if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
  return full;
}

tool::taker tool::file_name(std::string& into) {
  return [&into](const std::string& text) {
    into = text;
    return text.empty() ? failed("expected a file name") : outcome{};
  };
}

void tool::value(const char* name, const char* expects, taker take, bool repeatable) {
  values_.push_back(std::make_unique<valued>(valued{name, expects, std::move(take), {}}));
  CLI::Option* o = app_.add_option(name, values_.back()->texts)->allow_extra_args(false);
  // A single setting given twice takes the last, as most tools do.
  o->multi_option_policy(repeatable ? CLI::MultiOptionPolicy::TakeAll : CLI::MultiOptionPolicy::TakeLast);
}

void tool::optional_value(const char* name, taker take) {
  values_.push_back(std::make_unique<valued>(valued{name, "", std::move(take), {}}));
  valued& v = *values_.back();
  v.option = app_.add_option(name, v.texts)->expected(0, 1)->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
}

void tool::files(std::vector<std::string>& into) { app_.add_option("files", into); }

bool tool::parse(int argc, char** argv) {
  try {
    app_.parse(argc, argv);
  } catch (const CLI::ArgumentMismatch& e) {
    // CLI11 names the option first (a flag without its dashes); the message
    // says what the option takes instead of how many words were missing.
    const std::string what = e.what();
    for (const auto& v : values_)
      if (what.rfind(v->name + ":", 0) == 0) {
        status_ = usage(v->name, "expected " + v->expects);
        return false;
      }
    for (const std::string& name : flags_)
      if (what.rfind(name.substr(2) + " ", 0) == 0) {
        status_ = usage(name, "takes no value");
        return false;
      }
    std::fprintf(stderr, "%s: %s\n", program_, what.c_str());
    status_ = usage_status_;
    return false;
  } catch (const CLI::ParseError& e) {
    std::fprintf(stderr, "%s: %s\n", program_, e.what());
    status_ = usage_status_;
    return false;
  }
  for (const std::string& arg : app_.remaining())
    if (arg != "--") {
      status_ = usage(shown(arg), "unknown option (see --help)");
      return false;
    }
  for (const auto& v : values_) {
    if (v->option && v->option->count() > 0 && v->texts.empty()) v->texts.push_back("");
    for (const std::string& text : v->texts) {
      const outcome taken = v->take(text);
      if (!taken.ok) {
        status_ = usage(text.empty() ? v->name : v->name + " " + shown(text), taken.reason);
        return false;
      }
    }
  }
  if (help_asked_) {
    std::fputs(help_, stdout);
    status_ = finish(0);
    return false;
  }
  return true;
}

int tool::one_file(const std::vector<std::string>& files, const char* placeholder, const char* none,
                   const char* more) const {
  if (files.empty()) return usage(placeholder, std::string(none) + " (see --help)");
  if (files.size() > 1)
    return usage(shown_path(files[1]), std::string(more) + "; " + shown_path(files[0]) + " is given already");
  return 0;
}

int tool::fail(const std::string& what, const std::string& why, int status) const {
  std::fprintf(stderr, "%s: %s: %s\n", program_, what.c_str(), why.c_str());
  return status;
}

int tool::finish(int status) const {
  if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return status;
  return fail("standard output", std::string("cannot be written: ") + std::strerror(errno));
}
