// sim8085-grade run as its own process over a class handed in for the test
// (tests/grade/class, graded against tests/grade/add.toml), as a teacher
// would run it, with every report read back and compared.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "grade/grade_run.h"

namespace {

std::vector<std::string> words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> out;
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

struct difference {
  std::string where, expected, actual;
  bool operator==(const difference&) const = default;
};

// A case's finding as every report can say it: passed, or the values that
// differ, or (for a submission that did not run) its reason.
struct finding {
  bool passed = false;
  double points = 0;
  std::vector<difference> differences;
  std::string error;
  bool operator==(const finding&) const = default;
};

using sheet = std::map<std::string, std::vector<finding>>;  // submission -> its cases

std::string text_of(const sheet& s) {
  std::ostringstream o;
  for (const auto& [name, cases] : s) {
    o << name << ":";
    for (const finding& f : cases) {
      o << " [" << (f.passed ? "pass" : "fail") << " " << f.points;
      for (const difference& d : f.differences) o << " " << d.where << "=" << d.expected << "/" << d.actual;
      if (!f.error.empty()) o << " error " << f.error;
      o << "]";
    }
    o << "\n";
  }
  return o.str();
}

// The table of differences as the tool writes it ("where expected actual"
// and a row each), or the reason when the text is no such table.
void read_case_text(const std::vector<std::string>& lines, finding& f) {
  if (lines.empty() || words(lines[0]) != std::vector<std::string>{"where", "expected", "actual"}) {
    for (const std::string& l : lines) f.error += (f.error.empty() ? "" : "\n") + l.substr(l.find_first_not_of(' '));
    return;
  }
  const std::size_t actual_at = lines[0].find("actual");
  for (std::size_t k = 1; k < lines.size(); ++k) {
    std::vector<std::string> w = words(lines[k]);
    f.differences.push_back({w.at(0), w.at(1), lines[k].substr(actual_at)});
  }
}

// The terminal's table and the blocks below it.
sheet from_terminal(const std::string& text, const std::vector<double>& case_points) {
  sheet s;
  std::vector<std::string> lines = lines_of(text);
  std::size_t k = 0;
  while (k < lines.size() && lines[k].rfind("submission ", 0) != 0) ++k;
  for (++k; k < lines.size() && !lines[k].empty(); ++k) {
    std::vector<std::string> w = words(lines[k]);
    std::vector<finding>& cases = s[w[0]];
    for (std::size_t c = 1; c + 1 < w.size(); ++c) {
      finding f;
      f.passed = w[c] == "pass";
      f.points = f.passed ? case_points[c - 1] : 0;
      cases.push_back(f);
    }
  }
  std::string who;
  std::size_t which = 0;
  std::vector<std::string> block;
  auto close_block = [&] {
    if (block.empty()) return;
    if (which == SIZE_MAX)
      for (finding& f : s[who]) read_case_text(block, f);
    else
      read_case_text(block, s[who].at(which));
    block.clear();
  };
  for (; k < lines.size(); ++k) {
    const std::string& l = lines[k];
    if (l.empty()) continue;
    if (l[0] != ' ') {
      close_block();
      who = l.substr(0, l.find(": "));
    } else if (l.rfind("  case ", 0) == 0) {
      close_block();
      which = std::stoul(l.substr(7)) - 1;
    } else if (l.rfind("  it did not run", 0) == 0) {
      close_block();
      which = SIZE_MAX;
    } else {
      block.push_back(l.substr(4));
    }
  }
  close_block();
  return s;
}

sheet from_json(const nlohmann::json& j) {
  sheet s;
  for (const auto& sub : j["submissions"]) {
    std::vector<finding>& cases = s[sub["submission"]];
    std::size_t passed = 0;
    for (const auto& c : sub["cases"]) passed += c["passed"].get<bool>();
    EXPECT_EQ(sub["passed"], passed) << sub["submission"];
    for (const auto& c : sub["cases"]) {
      finding f{c["passed"], c["points"], {}, sub.value("error", "")};
      for (const auto& d : c["differences"]) f.differences.push_back({d["where"], d["expected"], d["actual"]});
      cases.push_back(f);
    }
  }
  return s;
}

// The JUnit file through Python's XML parser, which also checks its counts.
sheet from_junit(const std::string& path, const std::vector<double>& case_points, const scratch_folder& out) {
  tool_outcome o = run_tool("python3 " + GRADE_DIR + "/junit_cases.py " + path, out.file("py.out"), out.file("py.err"));
  EXPECT_EQ(o.status, 0) << o.err;
  sheet s;
  for (const std::string& line : lines_of(o.out)) {
    std::vector<std::string> fields;
    for (std::size_t from = 0;;) {
      std::size_t tab = line.find('\t', from);
      fields.push_back(line.substr(from, tab - from));
      if (tab == std::string::npos) break;
      from = tab + 1;
    }
    std::vector<finding>& cases = s[fields.at(0)];
    finding f;
    f.passed = fields.at(2) == "pass";
    f.points = f.passed ? case_points[cases.size()] : 0;
    if (!f.passed) {
      std::string text = fields.at(3);
      for (std::size_t at; (at = text.find("\\n")) != std::string::npos;) text.replace(at, 2, "\n");
      read_case_text(lines_of(text), f);
    }
    cases.push_back(f);
  }
  return s;
}

// One results.json a submission, named after it. A test's max_score is the
// case's points whether it passed or not.
sheet from_gradescope(const std::string& folder, const sheet& names, const std::vector<double>& case_points) {
  sheet s;
  for (const auto& [name, cases] : names) {
    const std::string file = folder + "/" + name.substr(name.rfind('/') + 1) + ".json";
    nlohmann::json j = nlohmann::json::parse(slurp(file));
    EXPECT_EQ(j["visibility"], "visible") << file;
    EXPECT_EQ(j["stdout_visibility"], "hidden") << file;
    EXPECT_TRUE(j["execution_time"].is_number()) << file;
    double sum = 0;
    for (const auto& t : j["tests"]) {
      finding f;
      f.points = t["score"];
      f.passed = t["output"] == "passed";
      EXPECT_EQ(t["max_score"].get<double>(), case_points.at(s[name].size())) << file;
      EXPECT_EQ(t["visibility"], "visible") << file;
      if (j.contains("output"))
        f.error = j["output"];  // the reason stands once, above the tests
      else if (!f.passed)
        read_case_text(lines_of(t["output"]), f);
      sum += f.points;
      s[name].push_back(f);
    }
    EXPECT_EQ(j["score"].get<double>(), sum) << file;
    EXPECT_EQ(j.value("output", ""), cases.empty() ? "" : cases[0].error) << file;
  }
  return s;
}

// What every report must say of the class.
sheet class_truth(const std::string& broken_reason) {
  const finding pass1{true, 1, {}, ""}, pass2{true, 2, {}, ""};
  auto failed = [](std::vector<difference> d) { return finding{false, 0, std::move(d), ""}; };
  auto did_not_run = [](const std::string& why) { return std::vector<finding>(2, finding{false, 0, {}, why}); };
  const difference jumped{"end", "hlt", "illegal-jump to 3000H"},
      looped{"end", "hlt", "step-limit after 5000 instructions"};
  return {
      {"class/BROKEN.COD", did_not_run(broken_reason)},
      {"class/RIGHT.COD", {pass1, pass2}},
      {"class/jumpout.asm", {failed({jumped}), failed({jumped})}},
      {"class/lostcarry.asm", {pass1, failed({{"CY", "1", "0"}})}},
      {"class/nohlt.asm", {failed({looped}), failed({looped})}},
      {"class/right.asm", {pass1, pass2}},
      {"class/syntax.asm",
       did_not_run("class/syntax.asm:3:15: error: MOV takes a register A, B, C, D, E, H, L or M here")},
      {"class/wrongbyte.asm", {failed({{"3002", "08", "00"}}), failed({{"3002", "01", "00"}})}},
      {"class/wrongreg.asm", {failed({{"A", "08", "00"}}), failed({{"A", "01", "00"}})}},
  };
}

TEST(GradeTool, EveryReportOfAClassSaysTheSame) {
  scratch_folder out;
  const std::string reports = " --csv " + out.file("grades.csv") + " --json " + out.file("grades.json") + " --junit " +
                              out.file("grades.xml") + " --gradescope " + out.file("gradescope") + "/";
  tool_outcome o = grade(out, "add.toml class" + reports);
  ASSERT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(o.err, "") << "no progress line when standard error is no terminal";

  const std::vector<double> points = {1, 2};
  nlohmann::json j = nlohmann::json::parse(slurp(out.file("grades.json")));
  // The reader's own words for the broken listing are its business; that
  // they stand in every report alike is the grader's.
  const std::string broken = j["submissions"][0].value("error", "");
  EXPECT_FALSE(broken.empty());
  const sheet truth = class_truth(broken);

  const std::pair<const char*, sheet> said_by[] = {
      {"terminal", from_terminal(o.out, points)},
      {"JSON", from_json(j)},
      {"JUnit", from_junit(out.file("grades.xml"), points, out)},
      {"autograder", from_gradescope(out.file("gradescope"), truth, points)},
  };
  for (const auto& [name, said] : said_by)
    EXPECT_EQ(said, truth) << name << " says\n" << text_of(said) << "where the truth is\n" << text_of(truth);

  // CSV holds the points: the total, the most, then a column a case.
  std::vector<std::string> rows = lines_of(slurp(out.file("grades.csv")));
  ASSERT_EQ(rows.size(), truth.size() + 1);
  EXPECT_EQ(rows[0], "student,submission,points,max_points,small numbers,carry");
  std::size_t r = 1;
  for (const auto& [name, cases] : truth) {
    const std::string file = name.substr(name.find('/') + 1);
    std::string row = file.substr(0, file.find('.')) + "," + name + "," +
                      std::to_string(int(cases[0].points + cases[1].points)) + ",3," +
                      std::to_string(int(cases[0].points)) + "," + std::to_string(int(cases[1].points));
    EXPECT_EQ(rows[r++], row);
  }

  EXPECT_EQ(j["exercise"], "Add two bytes");
  EXPECT_EQ(j["max_points"], 3);
  EXPECT_EQ(j["submissions"][1]["points"], 3);
}

// Each case starts from the machine as the simulator starts, however many
// cases and submissions a grading process ran before it.
TEST(GradeTool, EachCaseRunsOnAFreshMachine) {
  scratch_folder out;
  put(out.file("fresh.toml"),
      "name = \"fresh\"\n"
      "[[case]]\nname = \"set\"\nregisters = { B = \"10\", F = \"D5\" }\ndata = { 3005 = \"AA\" }\n"
      "expect = { 3000 = \"10 D5\", 3005 = \"AA\" }\n"
      "[[case]]\nname = \"fresh\"\nexpect = { 3000 = \"FF 00\", 3005 = \"00\" }\nexpect_flags = { S = 0, Z = 0, AC = 0, P = 0, CY = 0 }\n"
      "[[case]]\nname = \"flags set\"\nregisters = { F = \"D5\" }\nexpect_flags = { S = 1, Z = 1, AC = 1, P = 1, CY = 1 }\n");
  // Stores B and the flag byte (PUSH PSW puts it below A) at 3000H.
  const std::string source = " MOV A,B\n STA 3000H\n PUSH PSW\n POP H\n MOV A,L\n STA 3001H\n HLT\n";
  std::string subs;
  for (int k = 0; k < 40; ++k) {
    put(out.file("s" + std::to_string(k) + ".asm"), source);
    subs += " s" + std::to_string(k) + ".asm";
  }
  for (const char* jobs : {"--jobs 1", "--jobs 4"}) {
    tool_outcome o = grade(out, std::string(jobs) + " fresh.toml" + subs + " --csv grades.csv", out.path().string());
    ASSERT_EQ(o.status, 0) << o.err;
    std::vector<std::string> rows = lines_of(slurp(out.file("grades.csv")));
    ASSERT_EQ(rows.size(), 41u) << jobs;
    for (int k = 0; k < 40; ++k)
      EXPECT_EQ(rows[k + 1], "s" + std::to_string(k) + ",s" + std::to_string(k) + ".asm,3,3,1,1,1") << jobs;
  }
}

// An exercise may carry its input in the source (DB in the data area); a
// case's data is stored after it and so can change it.
TEST(GradeTool, SourceDataIsStoredBeforeTheCasesData) {
  scratch_folder out;
  put(out.file("ex.toml"),
      "[[case]]\nname = \"the source's bytes\"\nexpect = { 3000 = \"05 03 08\" }\n"
      "[[case]]\nname = \"one changed\"\ndata = { 3001 = \"10\" }\nexpect = { 3000 = \"05 10 15\" }\n");
  put(out.file("db.asm"),
      "        LXI H,NUMS\n        MOV A,M\n        INX H\n        ADD M\n        STA SUM\n        HLT\n"
      "        ORG 3000H\nNUMS:   DB 5, 3\nSUM:    DS 1\n");
  // With one submission the autograder's file is PATH itself.
  tool_outcome o = grade(out, "ex.toml db.asm --csv g.csv --gradescope results.json", out.path().string());
  ASSERT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(slurp(out.file("g.csv")),
            "student,submission,points,max_points,the source's bytes,one changed\r\ndb,db.asm,2,2,1,1\r\n")
      << o.out;
  nlohmann::json results = nlohmann::json::parse(slurp(out.file("results.json")));
  EXPECT_EQ(results["score"], 2);
  EXPECT_EQ(results["tests"][1]["name"], "one changed");
}

// The delay exercise's count was worked out by hand (see delay.toml); a
// loop with one more instruction in it is off by that instruction's 4 a round.
TEST(GradeTool, DelayLoopTakesExactlyTheCountFromTheManual) {
  scratch_folder out;
  const std::string loop = " LXI B,1000H\nLOOP: DCX B\n MOV A,B\n ORA C\n JNZ LOOP\n HLT\n";
  std::string slow = loop;
  slow.insert(slow.find(" MOV"), " NOP\n");
  put(out.file("delay.asm"), loop);
  put(out.file("slow.asm"), slow);
  tool_outcome o = grade(out, GRADE_DIR + "/delay.toml delay.asm slow.asm --json g.json", out.path().string());
  ASSERT_EQ(o.status, 0) << o.err;
  nlohmann::json j = nlohmann::json::parse(slurp(out.file("g.json")));
  EXPECT_EQ(j["submissions"][0]["points"], 2) << o.out;
  EXPECT_EQ(j["submissions"][0]["cases"][0]["tstates"], 98316);
  const nlohmann::json& slow_cases = j["submissions"][1]["cases"];
  EXPECT_EQ(slow_cases[0]["differences"],
            nlohmann::json::parse(R"([{"where": "tstates", "expected": "98316", "actual": "114700"}])"));
  EXPECT_EQ(slow_cases[1]["differences"],
            nlohmann::json::parse(R"([{"where": "tstates", "expected": "88484-108148", "actual": "114700"}])"));
}

// Names come from the teacher's file and the students' folders: a comma, a
// quote, markup or a control character must not break a report's format.
TEST(GradeTool, AwkwardNamesKeepEveryReportWellFormed) {
  scratch_folder out;
  put(out.file("ex.toml"),
      "name = \"x\"\n[[case]]\nname = \"sum, \\\"carry\\\" & <flags>\\u001b[2J\"\n"
      "expect_registers = { A = \"01\" }\n");
  put(out.file("my prog.asm"), " MVI A,2\n HLT\n");
  tool_outcome o = grade(out, "ex.toml 'my prog.asm' --csv g.csv --json g.json --junit g.xml", out.path().string());
  ASSERT_EQ(o.status, 0) << o.err;
  const std::string name = "sum, \"carry\" & <flags>?[2J";
  EXPECT_NE(o.out.find("case 1  " + name + ", 1 point\n"), std::string::npos) << o.out;
  EXPECT_EQ(lines_of(slurp(out.file("g.csv")))[0],
            "student,submission,points,max_points,\"sum, \"\"carry\"\" & <flags>?[2J\"");
  EXPECT_EQ(nlohmann::json::parse(slurp(out.file("g.json")))["cases"][0]["name"], name);
  sheet s = from_junit(out.file("g.xml"), {1}, out);
  ASSERT_EQ(s.count("my prog.asm"), 1u);
  EXPECT_EQ(s["my prog.asm"][0].differences, (std::vector<difference>{{"A", "01", "02"}}));
  tool_outcome names = run_tool(
      "python3 -c \"import xml.etree.ElementTree as E; "
      "print(E.parse('" +
          out.file("g.xml") + "').find('testsuite/testcase').get('name'))\"",
      out.file("py.out"), out.file("py.err"));
  EXPECT_EQ(names.out, name + "\n") << names.err;
}

TEST(GradeTool, SamplesPassTheirExercises) {
  for (const char* sample : {"ADDITION", "BCDADD", "BLOCKMOV", "MULTIPLY", "BUBBLE", "SUBR"}) {
    scratch_folder out;
    tool_outcome o = grade(out,
                           std::string("samples/exercises/") + sample + ".toml samples/" + sample + ".COD --json " +
                               out.file("g.json"),
                           SOURCE_DIR);
    ASSERT_EQ(o.status, 0) << sample << o.err;
    nlohmann::json j = nlohmann::json::parse(slurp(out.file("g.json")));
    EXPECT_EQ(j["submissions"][0]["points"], j["max_points"]) << sample << "\n" << o.out;
  }
}

TEST(GradeTool, MistakenExerciseNamesItsPlaceAndGradesNothing) {
  struct row {
    std::string text;
    std::string errors;  // after "ex.toml:"
  };
  const std::string c = "[[case]]\nname = \"c\"\n";
  const std::vector<row> rows = {
      {"name = \"x\"\n[[case]\n", "2:8: error: Error while parsing table header: expected ']', saw '\\n'"},
      {"name = \"x\"\n", "1:1: error: the exercise has no [[case]]"},
      {"nmae = \"x\"\n" + c, "1:1: error: unknown key 'nmae' (known: name, max_steps, case)"},
      {"max_steps = 0\n" + c, "1:13: error: max_steps is a whole number of instructions, 1 or more"},
      {c + "expcet = { 3000 = \"01\" }\n",
       "3:1: error: unknown key 'expcet' (known: name, points, data, registers, expect, expect_registers, "
       "expect_flags, end, tstates, visibility)"},
      {c + "data = { 3000 = \"05 0G\" }\n", "3:17: error: '0G' is not a byte of 1 or 2 hexadecimal digits"},
      {c + "data = { 3000 = 5 }\n", "3:17: error: expected the bytes as hexadecimal text in quotes, \"05 03\""},
      {c + "data = { 2FFF = \"05\" }\n", "3:10: error: the address 2FFF lies outside 3000-3FFF"},
      {c + "data = { 3FFF = \"01 02\" }\n", "3:17: error: the bytes from 3FFF run past 3FFF"},
      {c + "expect = { 1000 = \"01\" }\n", "3:12: error: the address 1000 lies outside 2000-3FFF"},
      {c + "expect = { 30000 = \"01\" }\n", "3:12: error: the address '30000' is not 1 to 4 hexadecimal digits"},
      {c + "registers = { SP = \"01\" }\n", "3:15: error: 'SP' is not a register (A B C D E H L, F for the flags)"},
      {c + "registers = { A = 8 }\n", "3:19: error: expected the value as 1 or 2 hexadecimal digits in quotes, \"0A\""},
      {c + "expect_flags = { C = 1 }\n", "3:18: error: 'C' is not a flag (S Z AC P CY)"},
      {c + "expect_flags = { CY = 2 }\n", "3:23: error: a flag is 0 or 1"},
      {c + "end = \"halt\"\n", "3:7: error: end is one of \"hlt\", \"illegal-jump\", \"memory-fault\", \"step-limit\""},
      {c + "tstates = { min = 40, max = 30 }\n", "3:11: error: the least count is more than the greatest"},
      {c + "tstates = \"35\"\n", "3:11: error: tstates is a whole number, or { min = N, max = N }"},
      {c + "points = -1\n", "3:10: error: points is a number from 0 to 1000000"},
      {c + "points = nan\n", "3:10: error: points is a number from 0 to 1000000"},
      {c + c, "4:8: error: another case is named \"c\" already"},
      {"[[case]]\npoints = 2\n", "1:1: error: the case has no name"},
      {c + "points = 1e19\n", "3:10: error: points is a number from 0 to 1000000"},
      {c + "visibility = \"secret\"\n",
       "3:14: error: visibility is one of \"visible\", \"hidden\", \"after_due_date\""},
      // Runs that share an address, and keys that name one thing twice.
      {c + "data = { 3000 = \"01 02\", 3001 = \"05\" }\n",
       "3:26: error: the bytes from '3001' overlap those from '3000'"},
      {c + "expect = { 3a02 = \"01\", 3A02 = \"02\" }\n", "3:12: error: '3a02' names the address of '3A02' again"},
      {c + "registers = { a = \"01\", A = \"02\" }\n", "3:15: error: 'a' names the register A, given already"},
      {c + "expect_flags = { cy = 1, CY = 0 }\n", "3:18: error: 'cy' names the flag CY, given already"},
      // Nesting the parser would recurse through until its stack ran out.
      {"a" +
           [] {
             std::string s;
             for (int k = 0; k < 50000; ++k) s += ".a";
             return s;
           }() +
           " = 1\n",
       "1:64: error: keys or brackets nest more than 32 levels deep here"},
      {"x = " + std::string(50000, '[') + std::string(50000, ']') + "\n",
       "1:37: error: keys or brackets nest more than 32 levels deep here"},
      // Every mistake at once, in the order of the file.
      {"max_steps = -1\n" + c + "end = 1\nexpect = { 3000 = \"\" }\n",
       "1:13: error: max_steps is a whole number of instructions, 1 or more\n"
       "ex.toml:4:7: error: end is one of \"hlt\", \"illegal-jump\", \"memory-fault\", \"step-limit\"\n"
       "ex.toml:5:19: error: expected at least one byte"},
  };
  for (const row& r : rows) {
    scratch_folder out;
    put(out.file("ex.toml"), r.text);
    put(out.file("a.asm"), " HLT\n");
    tool_outcome o = grade(out, "ex.toml a.asm --csv g.csv --json g.json", out.path().string());
    EXPECT_EQ(o.status, 1) << r.text.substr(0, 200);
    EXPECT_EQ(o.err, "ex.toml:" + r.errors + "\n") << r.text.substr(0, 200);
    EXPECT_EQ(o.out, "") << r.text.substr(0, 200);
    EXPECT_FALSE(exists(out.file("g.csv")) || exists(out.file("g.json"))) << r.text.substr(0, 200);
  }
}

TEST(GradeTool, BadArgumentsExitTwoAndGradeNothing) {
  scratch_folder out;
  put(out.file("ex.toml"), "name = \"x\"\n[[case]]\nname = \"c\"\n");
  put(out.file("a.asm"), " HLT\n");
  put(out.file("notes.txt"), "");
  std::filesystem::create_directories(out.file("empty"));
  std::filesystem::create_directories(out.file("one/a"));
  std::filesystem::create_directories(out.file("two/a"));
  put(out.file("one/a/x.asm"), " HLT\n");
  put(out.file("two/a/X.asm"), " HLT\n");  // the same name to the file layer, which ignores case
  struct row {
    std::string args, message;
  };
  const std::vector<row> rows = {
      {"", "EXERCISE.toml: no exercise file given (see --help)"},
      {"ex.toml", "ex.toml: no submission given (see --help)"},
      {"ex.toml notes.txt", "notes.txt: a submission is a .COD or .asm file, or a folder"},
      {"ex.toml empty", "empty: the folder holds no .COD or .asm file"},
      {"ex.toml a.asm --csv", "--csv: expected a file name"},
      {"ex.toml a.asm --jobs 0", "--jobs 0: expected a number of processes, 1 to 9999"},
      {"ex.toml a.asm --color", "--color: unknown option (see --help)"},
      {"ex.toml a.asm --csv a.asm", "a.asm: the report would replace an input file"},
      {"ex.toml a.asm --junit ex.toml", "ex.toml: the report would replace an input file"},
      {"ex.toml one two --gradescope gs/",
       "two/a: another submission has the same name, and a report folder holds one file a name"},
  };
  for (const row& r : rows) {
    tool_outcome o = grade(out, r.args, out.path().string());
    EXPECT_EQ(o.status, 2) << r.args;
    EXPECT_EQ(o.err, "sim8085-grade: " + r.message + "\n") << r.args;
    EXPECT_EQ(o.out, "") << r.args;
  }
  EXPECT_EQ(slurp(out.file("a.asm")), " HLT\n");
  EXPECT_FALSE(exists(out.file("gs")));
}

TEST(GradeTool, MissingSubmissionScoresZeroAndTheOthersAreGraded) {
  scratch_folder out;
  put(out.file("ex.toml"), "[[case]]\nname = \"c\"\nexpect_registers = { A = \"07\" }\n");
  put(out.file("a.asm"), " MVI A,7\n HLT\n");
  // An exercise without a name goes by its file's.
  tool_outcome o = grade(out, "ex.toml gone.asm a.asm GONE.COD --csv g.csv", out.path().string());
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(
      slurp(out.file("g.csv")),
      "student,submission,points,max_points,c\r\ngone,gone.asm,0,1,0\r\na,a.asm,1,1,1\r\nGONE,GONE.COD,0,1,0\r\n");
  EXPECT_EQ(o.out.substr(0, o.out.find('\n')), "ex: 3 submissions, 1 case, 1 point");
  EXPECT_NE(o.out.find("gone.asm: 0 of 1 points\n  it did not run, so every case scores 0:\n"
                       "    the file cannot be opened (no such file)\n"),
            std::string::npos)
      << o.out;
}

// A grade sheet that cannot be written is a failure; the reports that can
// be written still are, and a failed one keeps the file it would replace.
TEST(GradeTool, AReportThatCannotBeWrittenFailsWithoutStoppingTheOthers) {
  scratch_folder out;
  put(out.file("ex.toml"), "[[case]]\nname = \"c\"\n");
  put(out.file("a.asm"), " HLT\n");
  tool_outcome o = grade(out, "ex.toml a.asm --csv no/such/g.csv --json g.json", out.path().string());
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(o.err.rfind("sim8085-grade: no/such/g.csv: the file cannot be written (", 0), 0u) << o.err;
  EXPECT_TRUE(exists(out.file("g.json")));
  for (const char* redirect : {">/dev/full", ">&-"}) {
    tool_outcome full = run_tool("cd " + out.path().string() + " && " + GRADE_PATH + " ex.toml a.asm", out.file("o"),
                                 out.file("e"), redirect);
    EXPECT_EQ(full.status, 1) << redirect;
    EXPECT_EQ(full.err.rfind("sim8085-grade: standard output: cannot be written: ", 0), 0u) << full.err;
  }
}

TEST(GradeTool, HelpShowsACompleteExercise) {
  scratch_folder out;
  tool_outcome o = grade(out, "--help");
  EXPECT_EQ(o.status, 0);
  // The example in the help is an exercise the tool takes.
  std::string help = o.out, example;
  std::size_t from = help.find("  name = ");
  ASSERT_NE(from, std::string::npos);
  for (const std::string& line : lines_of(help.substr(from, help.find("\nT-states") - from)))
    example += (line.size() > 2 ? line.substr(2) : "") + "\n";
  put(out.file("help.toml"), example);
  put(out.file("a.asm"), " HLT\n");
  tool_outcome graded = grade(out, "help.toml a.asm", out.path().string());
  EXPECT_EQ(graded.status, 0) << example << graded.err;
  for (const char* option : {"--csv FILE", "--json FILE", "--junit FILE", "--gradescope PATH", "--jobs N"})
    EXPECT_NE(help.find(option), std::string::npos) << option;
}

}  // namespace
