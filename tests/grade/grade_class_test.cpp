// sim8085-grade over the layouts and files a real course hands it: the
// autograder platform's one submission folder, one folder a student, hidden
// cases, and a class's files that would break a careless grader (links,
// names in any letter case or any bytes, unreadable folders, huge error
// lists, awkward names in every report's format).
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "grade/grade_run.h"

namespace {

namespace fs = std::filesystem;

const std::string RIGHT = slurp(GRADE_DIR + "/class/right.asm");
const std::string WRONG = slurp(GRADE_DIR + "/class/wrongbyte.asm");  // stores nothing at 3002H

// Files of a submission by their path; a text that begins "->" makes a
// symbolic link to the rest.
using tree = std::map<std::string, std::string>;

void plant(const std::string& folder, const tree& files) {
  for (const auto& [path, text] : files) {
    const fs::path at = fs::path(folder) / path;
    fs::create_directories(at.parent_path());
    if (text.rfind("->", 0) == 0)
      fs::create_symlink(text.substr(2), at);
    else
      put(at.string(), text);
  }
}

std::vector<std::string> entries(const std::string& folder) {
  std::vector<std::string> out;
  for (const auto& e : fs::directory_iterator(folder)) out.push_back(e.path().filename().string());
  std::sort(out.begin(), out.end());
  return out;
}

// The keys the autograder platform documents for results.json and its tests.
const std::set<std::string> RESULT_KEYS = {"score",         "execution_time", "output",
                                           "output_format", "visibility",     "stdout_visibility",
                                           "extra_data",    "tests",          "leaderboard"};
const std::set<std::string> TEST_KEYS = {"score",  "max_score",     "status", "name",       "name_format", "number",
                                         "output", "output_format", "tags",   "visibility", "extra_data"};

void expect_documented(const nlohmann::json& j, const std::string& where) {
  for (const auto& [key, value] : j.items()) EXPECT_TRUE(RESULT_KEYS.count(key)) << where << ": " << key;
  EXPECT_TRUE(j["score"].is_number()) << where;
  EXPECT_TRUE(j["execution_time"].is_number()) << where;
  for (const auto& t : j["tests"])
    for (const auto& [key, value] : t.items()) EXPECT_TRUE(TEST_KEYS.count(key)) << where << ": test " << key;
}

// The platform runs the grader on one folder, /autograder/submission, and
// reads one file, /autograder/results/results.json, whatever the student
// uploaded.
TEST(GradeClass, AutograderFolderGivesOneResultsFileEachTime) {
  struct row {
    tree files;
    std::string pick;
    int score;
    std::string output;  // the results' own output: why nothing ran
  };
  const std::vector<row> rows = {
      {{{"main.asm", RIGHT}}, "", 3, ""},
      {{{"work/main.asm", RIGHT}, {"notes.txt", "x"}}, "", 3, ""},
      {{{"main.asm", RIGHT}, {"old.asm", WRONG}}, "", 0, "two program files: main.asm, old.asm; name one with --pick"},
      {{{"main.asm", RIGHT}, {"old.asm", WRONG}, {"v1.asm", WRONG}},
       "",
       0,
       "three program files: main.asm, old.asm, v1.asm; name one with --pick"},
      {{{"main.asm", RIGHT}, {"old.asm", WRONG}}, "main.asm", 3, ""},
      {{{"main.asm", RIGHT}, {"old.asm", WRONG}}, "'o*.asm'", 0, ""},
      {{{"notes.txt", "x"}}, "", 0, "no .asm or .COD file in the submission"},
      {{}, "", 0, "no .asm or .COD file in the submission"},
      {{{"main.asm", RIGHT}}, "final.asm", 0, "no .asm or .COD file in the submission matches --pick final.asm"},
      {{{"main.asm", "->../solution.asm"}}, "", 0, "main.asm: a link, not a program file"},
  };
  for (const row& r : rows) {
    scratch_folder out;
    const std::string label = r.output + " " + r.pick;
    put(out.file("solution.asm"), RIGHT);
    fs::create_directories(out.file("submission"));
    fs::create_directories(out.file("results"));
    plant(out.file("submission"), r.files);
    tool_outcome o = grade(out,
                           GRADE_DIR + "/add.toml submission --gradescope results/results.json" +
                               (r.pick.empty() ? "" : " --pick " + r.pick),
                           out.path().string());
    EXPECT_EQ(o.status, 0) << label << o.err;
    ASSERT_EQ(entries(out.file("results")), std::vector<std::string>{"results.json"}) << label;
    ASSERT_TRUE(fs::is_regular_file(out.file("results/results.json"))) << label;
    const nlohmann::json j = nlohmann::json::parse(slurp(out.file("results/results.json")));
    expect_documented(j, label);
    EXPECT_EQ(j["score"], r.score) << label;
    EXPECT_EQ(j.value("output", ""), r.output) << label;
    ASSERT_EQ(j["tests"].size(), 2u) << label;
    EXPECT_EQ(j["tests"][1]["max_score"], 2) << label;
  }
}

TEST(GradeClass, AFolderAStudentIsGradedAndNamedByFolder) {
  scratch_folder out;
  plant(out.file("class"), {{"s001_alice/main.asm", RIGHT},
                            {"s002_bob/main.asm", WRONG},
                            {"s003_carol/main.asm", RIGHT},
                            {"s003_carol/old.asm", WRONG},
                            {"s004_dan/readme.txt", "x"},
                            {"s005_eve/main.asm", "->../s001_alice/main.asm"}});
  tool_outcome o = grade(out,
                         GRADE_DIR +
                             "/add.toml class --csv g.csv --json g.json --junit g.xml --gradescope gs/ "
                             "--student-report st",
                         out.path().string());
  ASSERT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(lines_of(slurp(out.file("g.csv"))),
            (std::vector<std::string>{"student,submission,points,max_points,small numbers,carry",
                                      "s001_alice,class/s001_alice,3,3,1,2", "s002_bob,class/s002_bob,0,3,0,0",
                                      "s003_carol,class/s003_carol,0,3,0,0", "s004_dan,class/s004_dan,0,3,0,0",
                                      "s005_eve,class/s005_eve,0,3,0,0"}));
  const nlohmann::json j = nlohmann::json::parse(slurp(out.file("g.json")));
  std::map<std::string, std::string> errors;
  for (const auto& s : j["submissions"]) errors[s["submission"]] = s.value("error", "");
  EXPECT_EQ(errors, (std::map<std::string, std::string>{{"class/s001_alice", ""},
                                                        {"class/s002_bob", ""},
                                                        {"class/s003_carol",
                                                         "two program files: main.asm, old.asm; name one with --pick"},
                                                        {"class/s004_dan", "no .asm or .COD file in the submission"},
                                                        {"class/s005_eve", "main.asm: a link, not a program file"}}));
  const std::string junit = slurp(out.file("g.xml"));
  EXPECT_NE(junit.find("<testsuite name=\"class/s003_carol\""), std::string::npos) << junit;
  EXPECT_NE(o.out.find("\nclass/s001_alice  pass  pass  3/3\n"), std::string::npos) << o.out;
  const std::vector<std::string> names = {"s001_alice", "s002_bob", "s003_carol", "s004_dan", "s005_eve"};
  std::vector<std::string> json_names, text_names;
  for (const std::string& n : names) {
    json_names.push_back(n + ".json");
    text_names.push_back(n + ".txt");
  }
  EXPECT_EQ(entries(out.file("gs")), json_names);
  EXPECT_EQ(entries(out.file("st")), text_names);

  // --pick chooses in every student's folder; --name-by file goes back to
  // a submission a file.
  o = grade(out, GRADE_DIR + "/add.toml class --pick main.asm --csv g.csv", out.path().string());
  EXPECT_EQ(lines_of(slurp(out.file("g.csv")))[3], "s003_carol,class/s003_carol,3,3,1,2") << o.err;
  o = grade(out, GRADE_DIR + "/add.toml class --name-by file --csv g.csv", out.path().string());
  EXPECT_EQ(lines_of(slurp(out.file("g.csv"))),
            (std::vector<std::string>{"student,submission,points,max_points,small numbers,carry",
                                      "main,class/s001_alice/main.asm,3,3,1,2", "main,class/s002_bob/main.asm,0,3,0,0",
                                      "main,class/s003_carol/main.asm,3,3,1,2", "old,class/s003_carol/old.asm,0,3,0,0",
                                      "main,class/s005_eve/main.asm,0,3,0,0"}))
      << o.err;
}

TEST(GradeClass, HiddenCasesShowStudentsTheirNameAndVerdictOnly) {
  scratch_folder out;
  put(out.file("ex.toml"),
      "[[case]]\nname = \"shown\"\ndata = { 3000 = \"05 03\" }\nexpect = { 3002 = \"08\" }\n"
      "[[case]]\nname = \"secret\"\nvisibility = \"hidden\"\ndata = { 3000 = \"A7 11\" }\nexpect = { 3002 = \"B8\" }\n"
      "[[case]]\nname = \"later\"\nvisibility = \"after_due_date\"\ndata = { 3000 = \"C3 01\" }\n"
      "expect = { 3002 = \"C4\" }\n");
  put(out.file("wrong.asm"), WRONG);
  put(out.file("right.asm"), RIGHT);
  tool_outcome o = grade(out, "ex.toml wrong.asm --gradescope results.json --json g.json --student-report st",
                         out.path().string());
  ASSERT_EQ(o.status, 0) << o.err;
  const std::string instructor_table = o.out;
  const std::string results = slurp(out.file("results.json")), report = slurp(out.file("st/wrong.asm.txt"));
  for (const std::string& student_sees : {results, report}) {
    for (const char* secret : {"A7", "B8", "C3", "C4"})
      EXPECT_EQ(student_sees.find(secret), std::string::npos) << secret << " in\n" << student_sees;
    for (const char* told : {"secret", "later", "08"})
      EXPECT_NE(student_sees.find(told), std::string::npos) << told << " not in\n" << student_sees;
  }
  const nlohmann::json j = nlohmann::json::parse(results);
  EXPECT_EQ(j["tests"][0]["visibility"], "visible");
  EXPECT_EQ(j["tests"][1]["visibility"], "hidden");
  EXPECT_EQ(j["tests"][2]["visibility"], "after_due_date");
  EXPECT_EQ(j["tests"][1]["output"], "failed (the case's data and values are not shown)");
  // Hidden cases count their points; the instructor sees everything.
  o = grade(out, "ex.toml right.asm --gradescope results.json", out.path().string());
  EXPECT_EQ(nlohmann::json::parse(slurp(out.file("results.json")))["score"], 3);
  const nlohmann::json instructor = nlohmann::json::parse(slurp(out.file("g.json")));
  EXPECT_EQ(instructor["cases"][1]["visibility"], "hidden");
  EXPECT_EQ(instructor["submissions"][0]["cases"][1]["differences"][0]["expected"], "B8");
  EXPECT_NE(instructor_table.find("  case 2  secret, 1 point (hidden from students)\n"), std::string::npos);
  EXPECT_NE(instructor_table.find("    3002   B8        00\n"), std::string::npos) << instructor_table;
}

// Every way the reports could land on a file they must not touch is refused
// before anything is graded, and every file is as it was.
TEST(GradeClass, AReportNeverReplacesAnInputAnotherReportOrALinksTarget) {
  scratch_folder out;
  put(out.file("ex.toml"), "[[case]]\nname = \"c\"\n");
  put(out.file("good.asm"), " HLT\n");
  put(out.file("secret.txt"), "secret");
  fs::create_symlink("secret.txt", out.file("link.csv"));
  fs::create_hard_link(out.file("good.asm"), out.file("second.asm"));
  plant(out.file("gs"), {{"good.asm.json", "->../secret.txt"}});
  struct row {
    std::string args, message;
  };
  const std::vector<row> rows = {
      {"--csv EX.TOML", "EX.TOML: the report would replace an input file"},
      {"--json GOOD.ASM", "GOOD.ASM: the report would replace an input file"},
      {"--junit gs/../Good.asm", "gs/../Good.asm: the report would replace an input file"},
      {"--csv second.asm", "second.asm: the report would replace an input file"},
      {"--csv SECOND.ASM", "SECOND.ASM: the report would replace an input file"},
      {"--csv G.JSON --json g.json", "g.json: another report has this name"},
      {"--csv link.csv", "link.csv: a link is at the report's name; a report is not written through a link"},
      {"--csv LINK.CSV", "LINK.CSV: a link is at the report's name; a report is not written through a link"},
      {"--gradescope gs/", "gs/good.asm.json: a link is at the report's name; a report is not written through a link"},
  };
  for (const row& r : rows) {
    tool_outcome o = grade(out, "ex.toml good.asm " + r.args, out.path().string());
    EXPECT_EQ(o.status, 2) << r.args;
    EXPECT_EQ(o.err, "sim8085-grade: " + r.message + "\n") << r.args;
    EXPECT_EQ(slurp(out.file("good.asm")), " HLT\n") << r.args;
    EXPECT_EQ(slurp(out.file("ex.toml")), "[[case]]\nname = \"c\"\n") << r.args;
    EXPECT_EQ(slurp(out.file("secret.txt")), "secret") << r.args;
  }
  EXPECT_EQ(entries(out.path().string()),
            (std::vector<std::string>{"ex.toml", "good.asm", "gs", "link.csv", "second.asm", "secret.txt"}));
}

// A link given as a submission, or found in a class's folders, is never
// followed: it may name the instructor's solution or a file of secrets.
TEST(GradeClass, ALinkIsNoSubmission) {
  scratch_folder out;
  put(out.file("solution.asm"), RIGHT);
  put(out.file("secret.asm"), "TOPSECRET WORDS\n");
  plant(out.file("class"), {{"a.asm", RIGHT}, {"b.asm", "->../solution.asm"}, {"c.asm", "->../secret.asm"}});
  fs::create_symlink("secret.asm", out.file("d.asm"));
  fs::create_symlink("solution.asm", out.file("e.asm"));  // named E.ASM, as the file layer would find it
  tool_outcome o = grade(out, GRADE_DIR + "/add.toml class d.asm E.ASM --csv g.csv --json g.json", out.path().string());
  ASSERT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(lines_of(slurp(out.file("g.csv"))),
            (std::vector<std::string>{"student,submission,points,max_points,small numbers,carry",
                                      "a,class/a.asm,3,3,1,2", "b,class/b.asm,0,3,0,0", "c,class/c.asm,0,3,0,0",
                                      "d,d.asm,0,3,0,0", "E,E.ASM,0,3,0,0"}));
  EXPECT_EQ(nlohmann::json::parse(slurp(out.file("g.json")))["submissions"][3]["error"], "a link, not a program file");
  EXPECT_EQ((o.out + slurp(out.file("g.json"))).find("TOPSECRET"), std::string::npos) << o.out;
}

// A name the system takes but that is no UTF-8 text is graded like any
// other, on every process, and shown escaped in every report.
TEST(GradeClass, ANameThatIsNotUtf8CostsNoPoints) {
  scratch_folder out;
  tree files = {{"caf\xE9.asm", RIGHT}};
  for (int k = 0; k < 59; ++k) files["s" + std::to_string(k) + ".asm"] = RIGHT;
  plant(out.file("class"), files);
  tool_outcome o = grade(out, "--jobs 4 " + GRADE_DIR + "/add.toml class --csv g.csv --json g.json --junit g.xml",
                         out.path().string());
  ASSERT_EQ(o.status, 0) << o.err;
  const std::vector<std::string> rows = lines_of(slurp(out.file("g.csv")));
  ASSERT_EQ(rows.size(), 61u);
  for (std::size_t k = 1; k < rows.size(); ++k) EXPECT_NE(rows[k].find(",3,3,1,2"), std::string::npos) << rows[k];
  EXPECT_EQ(rows[1], "caf\\xE9,class/caf\\xE9.asm,3,3,1,2");
  EXPECT_EQ(nlohmann::json::parse(slurp(out.file("g.json")))["submissions"][0]["submission"], "class/caf\\xE9.asm");
  tool_outcome xml = run_tool("xmllint --noout " + out.file("g.xml"), out.file("x.out"), out.file("x.err"));
  EXPECT_EQ(xml.status, 0) << xml.err;
  EXPECT_NE(o.out.find("\nclass/caf\\xE9.asm  pass  pass  3/3\n"), std::string::npos) << o.out;
}

// Root reads any folder, so the tool runs as nobody there.
TEST(GradeClass, AnUnreadableFolderIsThatSubmissionsReason) {
  scratch_folder out;
  plant(out.file("class"), {{"s1/main.asm", RIGHT}, {"s2/main.asm", RIGHT}, {"s3/main.asm", RIGHT}});
  fs::permissions(out.path(), fs::perms::all);
  fs::permissions(out.file("class/s2"), fs::perms::none);
  const std::string as = geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups " : "";
  std::vector<std::string> json;
  // By folder, by file, and the unreadable folder named itself.
  for (const char* args : {"class --name-by folder", "class --name-by file", "class/s2 class/s3 --name-by folder"}) {
    tool_outcome o = run_tool("cd " + out.path().string() + " && " + as + GRADE_PATH + " " + GRADE_DIR + "/add.toml " +
                                  args + " --json g.json",
                              out.file("o"), out.file("e"));
    EXPECT_EQ(o.status, 0) << o.err;
    json.push_back(slurp(out.file("g.json")));
  }
  fs::permissions(out.file("class/s2"), fs::perms::owner_all);
  for (std::size_t k = 0; k < json.size(); ++k) {
    std::map<std::string, std::string> errors;
    const nlohmann::json j = nlohmann::json::parse(json[k]);
    for (const auto& s : j["submissions"])
      errors[s["submission"]] = std::to_string(s["points"].get<int>()) + " " + s.value("error", "");
    const std::string s2 = "0 the folder cannot be read (Permission denied)";
    const std::map<std::string, std::string> expected[] = {
        {{"class/s1", "3 "}, {"class/s2", s2}, {"class/s3", "3 "}},
        {{"class/s1/main.asm", "3 "}, {"class/s2", s2}, {"class/s3/main.asm", "3 "}},
        {{"class/s2", s2}, {"class/s3/main.asm", "3 "}},
    };
    EXPECT_EQ(errors, expected[k]) << k;
  }
}

TEST(GradeClass, ASourceOfThousandsOfErrorsGivesTheFirstFifty) {
  scratch_folder out;
  std::string bad;
  for (int k = 0; k < 5000; ++k) bad += " FOO\n";
  put(out.file("bad.asm"), bad);
  tool_outcome o = grade(out, GRADE_DIR + "/add.toml bad.asm --json g.json --gradescope results.json",
                         out.path().string());
  ASSERT_EQ(o.status, 0) << o.err;
  const std::vector<std::string> lines = lines_of(
      nlohmann::json::parse(slurp(out.file("g.json")))["submissions"][0]["error"]);
  ASSERT_EQ(lines.size(), 51u);
  EXPECT_EQ(lines[49].rfind("bad.asm:50:", 0), 0u) << lines[49];
  EXPECT_EQ(lines[50], "and 4950 more");
  EXPECT_LT(slurp(out.file("results.json")).size(), 20000u);
}

// The JUnit file holds to the Jenkins JUnit schema (junit-4.xsd from the
// Jenkins dtkit project, MIT, as kept in tests/grade/junit-4.xsd), which
// CI servers read, for any name the class and the exercise give.
TEST(GradeClass, JUnitIsValidByThePublishedSchema) {
  scratch_folder out;
  put(out.file("ex.toml"),
      "[[case]]\nname = \"a \\u0001 \\uFFFF ]]> <x> & \\\"q\\\"\"\n"
      "expect_registers = { A = \"08\" }\n[[case]]\nname = \"b\"\n");
  plant(out.file("class"), {{"ok.asm", " MVI A,8\n HLT\n"}, {"wrong\x01\xFF.asm", " HLT\n"}, {"broken.asm", " FOO\n"}});
  tool_outcome o = grade(out, "ex.toml class --junit g.xml", out.path().string());
  ASSERT_EQ(o.status, 0) << o.err;
  std::string xml = slurp(out.file("g.xml"));
  // The schema predates the root's skipped count, which newer consumers read.
  const std::size_t root = xml.find("<testsuites"), skipped = xml.find(" skipped=\"0\"", root);
  ASSERT_LT(skipped, xml.find('>', root));
  put(out.file("checked.xml"), xml.erase(skipped, 12));
  tool_outcome v = run_tool("xmllint --noout --schema " + GRADE_DIR + "/junit-4.xsd " + out.file("checked.xml"),
                            out.file("v.out"), out.file("v.err"));
  EXPECT_EQ(v.status, 0) << v.err << xml;
  EXPECT_NE(xml.find("<error message=\"the submission did not run\">"), std::string::npos) << xml;
  EXPECT_NE(xml.find("errors=\"2\""), std::string::npos) << xml;
}

TEST(GradeClass, TerminalColumnsCountCharactersNotBytes) {
  scratch_folder out;
  put(out.file("ex.toml"), "[[case]]\nname = \"c\"\n");
  for (const char* name : {"plain.asm", "jos\xC3\xA9.asm", "\xE6\x9D\x8E\xE9\x9B\xB7.asm"})
    put(out.file(name), " HLT\n");
  tool_outcome o = grade(out, "ex.toml plain.asm jos\xC3\xA9.asm \xE6\x9D\x8E\xE9\x9B\xB7.asm", out.path().string());
  ASSERT_EQ(o.status, 0) << o.err;
  for (const char* row : {"\nplain.asm   pass  1/1\n", "\njos\xC3\xA9.asm    pass  1/1\n",
                          "\n\xE6\x9D\x8E\xE9\x9B\xB7.asm    pass  1/1\n"})
    EXPECT_NE(o.out.find(row), std::string::npos) << row << " in\n" << o.out;
}

// Names and points as a spreadsheet takes them: a name that begins like a
// formula stays text, a quote is quoted, a sum of tenths is a tenth.
TEST(GradeClass, CsvCellsStayTextAndPointsAddUp) {
  scratch_folder out;
  put(out.file("ex.toml"),
      "[[case]]\nname = \"=SUM(A1)\"\npoints = 0.1\n[[case]]\nname = \"+1\"\npoints = 0.2\n"
      "[[case]]\nname = \"-1\"\npoints = 0\n[[case]]\nname = \"@x\"\npoints = 0\n"
      "[[case]]\nname = \"say \\\"hi\\\"\"\npoints = 0\n");
  put(out.file("=cmd.asm"), " HLT\n");
  tool_outcome o = grade(out, "ex.toml ./=cmd.asm --csv g.csv --json g.json", out.path().string());
  ASSERT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(lines_of(slurp(out.file("g.csv"))),
            (std::vector<std::string>{"student,submission,points,max_points,'=SUM(A1),'+1,'-1,'@x,\"say \"\"hi\"\"\"",
                                      "'=cmd,./=cmd.asm,0.3,0.3,0.1,0.2,0,0,0"}));
  const nlohmann::json j = nlohmann::json::parse(slurp(out.file("g.json")));
  EXPECT_EQ(j["max_points"], 0.3);
  EXPECT_EQ(j["submissions"][0]["points"], 0.3);
  EXPECT_EQ(j["submissions"][0]["passed"], 5);
}

}  // namespace

namespace {

// Forms an exercise may take, each graded as written: a range with one
// count is exact, a range with a least count only says so, a byte at the
// window's last address, no points, flags as booleans, registers in lower
// case, a memory fault named by the address it reached for.
TEST(GradeClass, ExerciseFormsGradeAsWritten) {
  struct row {
    std::string keys, source;
    bool passed;
    double points;
    std::string differences;  // as the JSON report gives them
  };
  const std::string mvi = " MVI A,1\n HLT\n", xra = " XRA A\n HLT\n", fault = " LXI H,1000H\n MOV A,M\n HLT\n";
  const std::vector<row> rows = {
      {"tstates = { min = 12, max = 12 }", mvi, true, 1, "[]"},
      {"tstates = { min = 13, max = 13 }", mvi, false, 0, R"([{"where":"tstates","expected":"13","actual":"12"}])"},
      {"tstates = { min = 100 }", mvi, false, 0, R"([{"where":"tstates","expected":"at least 100","actual":"12"}])"},
      {"data = { 3FFF = \"42\" }\nexpect = { 3FFF = \"42\" }\nexpect_registers = { A = \"42\" }", " LDA 3FFFH\n HLT\n",
       true, 1, "[]"},
      {"points = 0", mvi, true, 0, "[]"},
      {"expect_flags = { CY = false, Z = true }", xra, true, 1, "[]"},
      {"expect_flags = { Z = false }", xra, false, 0, R"([{"where":"Z","expected":"0","actual":"1"}])"},
      {"registers = { b = \"10\" }\nexpect_registers = { a = \"10\" }", " MOV A,B\n HLT\n", true, 1, "[]"},
      {"", fault, false, 0,
       R"([{"where":"end","expected":"hlt","actual":"used the address 1000H, outside the memory 2000H-3FFFH )"
       R"((a memory fault), at the instruction at 2003H"}])"},
      {"end = \"memory-fault\"", fault, true, 1, "[]"},
  };
  for (const row& r : rows) {
    scratch_folder out;
    put(out.file("ex.toml"), "[[case]]\nname = \"c\"\n" + r.keys + "\n");
    put(out.file("a.asm"), r.source);
    tool_outcome o = grade(out, "ex.toml a.asm --json g.json", out.path().string());
    ASSERT_EQ(o.status, 0) << r.keys << o.err;
    const nlohmann::json c = nlohmann::json::parse(slurp(out.file("g.json")))["submissions"][0]["cases"][0];
    EXPECT_EQ(c["passed"], r.passed) << r.keys;
    EXPECT_EQ(c["points"].get<double>(), r.points) << r.keys;
    nlohmann::json differences = nlohmann::json::array();
    for (const auto& d : c["differences"])
      differences.push_back({{"where", d["where"]}, {"expected", d["expected"]}, {"actual", d["actual"]}});
    EXPECT_EQ(differences.dump(), nlohmann::json::parse(r.differences).dump()) << r.keys;
  }
}

}  // namespace
