// Each sample is made as a user makes it: clicked on the keypads of the
// whole simulator and saved with F2 under its name. The committed file must
// be what that gives, byte for byte; with SAMPLES_WRITE=1 in the
// environment the test writes samples/NAME.COD instead.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "sample_programs.h"
#include "shell_script.h"
#include "support/cod_writer.h"
#include "support/scratch_folder.h"
#include "support/slurp.h"

namespace {

bool writing_samples() {
  const char* w = std::getenv("SAMPLES_WRITE");
  return w && std::strcmp(w, "1") == 0;
}

// The first line where two listings part, or nothing when they are equal.
std::string first_difference(const std::string& made, const std::string& committed) {
  if (made == committed) return {};
  std::size_t at = 0, line = 1, line_start = 0;
  while (at < made.size() && at < committed.size() && made[at] == committed[at]) {
    if (made[at++] == '\n') {
      ++line;
      line_start = at;
    }
  }
  // Both texts are alike up to there, so the line starts at the same place.
  const auto line_of = [&](const std::string& text) {
    return text.substr(line_start, text.find_first_of("\r\n", line_start) - line_start);
  };
  return "line " + std::to_string(line) + ": clicked \"" + line_of(made) + "\", committed \"" + line_of(committed) +
         "\"";
}

class MadeInSimulator : public testing::TestWithParam<sample_program> {};

TEST_P(MadeInSimulator, ClickingTheScriptGivesTheCommittedFile) {
  const sample_program& p = GetParam();
  scratch_folder dir;
  scenario::script s;
  shell_test::clicks(s, p.clicks);
  save_with_f2(s, p.name);
  const scenario::outcome o = scenario::run(s, [&] {
    ASSERT_TRUE(dir.enter());
    shell_test::whole_program();
  });
  ASSERT_EQ(o.error, "");

  const std::string made = slurp(dir.file(cod_file_name(p.name)));
  ASSERT_FALSE(made.empty()) << "F2 saved no " << cod_file_name(p.name);
  if (writing_samples()) {
    cod_writer::write(sample_path(p.name), made);
    return;
  }
  EXPECT_EQ(first_difference(made, slurp(sample_path(p.name))), "") << "SAMPLES_WRITE=1 writes " << sample_path(p.name);
}

INSTANTIATE_TEST_SUITE_P(Samples, MadeInSimulator, testing::ValuesIn(SAMPLE_PROGRAMS),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
