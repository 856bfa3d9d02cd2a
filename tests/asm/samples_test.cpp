// The sample programs, which were clicked in the simulator, against the
// assembler: each listing converted to assembly and assembled again is the
// same file, and each one's textbook form assembles to the same file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "asm/assemble.h"
#include "asm/disassemble.h"
#include "sheets/codfile.h"
#include "sheets/codwrite.h"
#include "support/slurp.h"

namespace fs = std::filesystem;

namespace {

const fs::path SAMPLES = fs::path(SOURCE_DIR) / "samples";
const fs::path TEXTBOOK = fs::path(SOURCE_DIR) / "tests/asm/textbook";

}  // namespace

TEST(Samples, ListingToAssemblyAndBackIsTheSameFile) {
  int seen = 0;
  for (const auto& e : fs::directory_iterator(SAMPLES)) {
    if (e.path().extension() != ".COD") continue;
    ++seen;
    SCOPED_TRACE(e.path().filename().string());
    const std::string file = slurp(e.path());
    const cod_read r = cod_read_file(e.path().c_str());
    ASSERT_TRUE(r.ok) << r.reason;
    const asm_listing text = listing_to_asm(r.program);
    ASSERT_TRUE(text.ok) << text.reason;
    const asm_result again = assemble(text.text);
    ASSERT_TRUE(again.ok) << text.text;
    EXPECT_EQ(cod_write_text(again.program), file) << text.text;
  }
  EXPECT_GT(seen, 0) << "no samples found in " << SAMPLES;
}

TEST(Samples, TextbookFormsAssembleToTheSamples) {
  for (const auto& e : fs::directory_iterator(SAMPLES)) {
    if (e.path().extension() != ".COD") continue;
    const fs::path source = TEXTBOOK / (e.path().stem().string() + ".asm");
    SCOPED_TRACE(source.filename().string());
    ASSERT_TRUE(fs::exists(source)) << "every sample has its textbook form";
    const asm_result r = assemble(slurp(source));
    ASSERT_TRUE(r.ok) << r.errors.at(0).line << ": " << r.errors.at(0).message;
    EXPECT_EQ(cod_write_text(r.program), slurp(e.path()));
  }
}
