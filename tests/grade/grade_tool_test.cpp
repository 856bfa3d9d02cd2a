// sim8085-grade run as its own process over a class handed in for the test
// (tests/grade/class, graded against tests/grade/add.toml), as a teacher
// would run it, with every report read back and compared.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "grade/grade_run.h"
#include "support/cod_writer.h"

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

// A failed case as the tool writes it: its input, the sentences of how
// the run ended and of the rules broken ("said"), the table of values that
// differ ("where expected actual" and a row each), the replay; or the
// reason when the text is no such block.
void read_case_text(const std::vector<std::string>& lines, finding& f) {
  if (lines.empty() || lines[0].rfind("input: ", 0) != 0) {
    for (const std::string& l : lines) f.error += (f.error.empty() ? "" : "\n") + l.substr(l.find_first_not_of(' '));
    return;
  }
  std::size_t actual_at = std::string::npos;
  for (std::size_t k = 1; k < lines.size(); ++k) {
    const std::vector<std::string> w = words(lines[k]);
    if (lines[k].rfind("replay: ", 0) == 0) continue;
    if (w == std::vector<std::string>{"where", "expected", "actual"})
      actual_at = lines[k].find("actual");
    else if (actual_at == std::string::npos)
      f.differences.push_back({"said", "", lines[k]});
    else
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
      for (const auto& d : c["differences"])
        f.differences.push_back(d["where"] == "end" || d["where"] == "rule"
                                    ? difference{"said", "", d["actual"]}
                                    : difference{d["where"], d["expected"], d["actual"]});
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
  const difference jumped{"said", "", "jumped to 3000H, outside the program area 2000H-2FFFH (an illegal jump)"},
      looped{"said", "", "did not reach HLT within 5000 instructions (an endless loop?)"};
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
// case's data is stored after it and so can change it. The addresses a
// case checks hold 00H again after the source's data, so that a program
// cannot place the answer there itself.
TEST(GradeTool, SourceDataIsStoredBeforeTheCasesDataButNeverAtACheckedAddress) {
  scratch_folder out;
  put(out.file("ex.toml"),
      "[[case]]\nname = \"the source's bytes\"\nexpect = { 3002 = \"08\" }\n"
      "[[case]]\nname = \"one changed\"\ndata = { 3001 = \"10\" }\nexpect = { 3002 = \"15\" }\n"
      "[[case]]\nname = \"an input checked in place\"\ndata = { 3000 = \"07\" }\nexpect = { 3000 = \"07\", 3002 = \"0A\" }\n");
  put(out.file("db.asm"),
      "        LXI H,NUMS\n        MOV A,M\n        INX H\n        ADD M\n        STA SUM\n        HLT\n"
      "        ORG 3000H\nNUMS:   DB 5, 3\nSUM:    DS 1\n");
  // Does nothing, with the answers of the cases as its own data.
  put(out.file("prefill.asm"), "        HLT\n        ORG 3000H\n        DB 07H, 3, 08H\n");
  // With one submission the autograder's file is PATH itself.
  tool_outcome o = grade(out, "ex.toml db.asm --csv g.csv --gradescope results.json", out.path().string());
  ASSERT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(slurp(out.file("g.csv")),
            "student,submission,points,max_points,the source's bytes,one changed,an input checked in place\r\n"
            "db,db.asm,3,3,1,1,1\r\n")
      << o.out;
  nlohmann::json results = nlohmann::json::parse(slurp(out.file("results.json")));
  EXPECT_EQ(results["score"], 3);
  EXPECT_EQ(results["tests"][1]["name"], "one changed");

  tool_outcome trick = grade(out, "ex.toml prefill.asm --json g.json", out.path().string());
  ASSERT_EQ(trick.status, 0) << trick.err;
  nlohmann::json j = nlohmann::json::parse(slurp(out.file("g.json")));
  EXPECT_EQ(j["submissions"][0]["points"], 0) << trick.out;
  // The replay clears what the grader cleared.
  EXPECT_EQ(j["submissions"][0]["cases"][0]["replay"], "sim8085-run --data 3002=00 --trace prefill.asm");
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

// Each check an exercise can make, against a submission that meets it and
// one that does not, and what the student is told of the one that does not.
TEST(GradeTool, EachCheckTellsARightFromAWrongSubmission) {
  struct row {
    std::string name, exercise_keys, case_keys, right, wrong, told;
  };
  const std::string one = " MVI A,1\n HLT\n";
  const std::vector<row> rows = {
      {"SP after a subroutine", "", "expect_registers = { A = \"01\", SP = \"2FFF\" }\n",
       " CALL S\n HLT\nS: MVI A,1\n RET\n", " CALL S\n HLT\nS: MVI A,1\n",  // no RET: it ends at the HLT that Run adds
       "SP     2FFF      2FFD"},
      {"PC where it stopped", "", "expect_registers = { A = \"01\", PC = \"2002\" }\n", one, " MVI A,1\n NOP\n HLT\n",
       "PC     2002      2003"},
      {"its own HLT", "require_hlt = true\n", "", one, " MVI A,1\n",
       "the program has no HLT of its own: it ran into the HLT that Run adds behind it at 2002H"},
      {"a forbidden mnemonic", "forbid = [\"dad\", \"LXI\"]\n", "", one, " MVI A,1\n DAD H\n DAD B\n HLT\n",
       "line 2: DAD H: this exercise does not allow DAD\n"},
      {"a required mnemonic", "require = [\"CALL\"]\n", "", " CALL S\n HLT\nS: MVI A,1\n RET\n", one,
       "the program has no CALL, which this exercise requires"},
      {"the program's size", "max_bytes = 3\n", "", one, " MVI A,1\n NOP\n HLT\n",
       "the program is 4 bytes long, more than the 3 this exercise allows"},
      {"no store into the program", "program_writes = false\n", "", " MVI A,1\n STA 3000H\n HLT\n",
       " MVI A,1\n STA 2000H\n HLT\n",
       "the run changed its own program's byte at 2000H (from 3EH to 01H), which this exercise does not allow"},
      {"a T-state budget", "max_tstates = 100\n", "", one, " MVI A,1\nLOOP: JMP LOOP\n",
       "did not reach HLT within 100 T-states (the exercise's max_tstates; an endless loop, or too slow?)"},
      {"a time at a clock", "", "time_us = { max = 4, clock = 3.072 }\n", one, " MVI A,1\n NOP\n HLT\n",
       "time   at most 4.000 us at 3.072 MHz  5.208 us"},
  };
  for (const row& r : rows) {
    scratch_folder out;
    const std::string a = r.case_keys.find("expect_registers") == std::string::npos
                              ? "expect_registers = { A = \"01\" }\n"
                              : "";
    put(out.file("ex.toml"), r.exercise_keys + "[[case]]\nname = \"c\"\n" + a + r.case_keys);
    put(out.file("right.asm"), r.right);
    put(out.file("wrong.asm"), r.wrong);
    tool_outcome o = grade(out, "ex.toml right.asm wrong.asm --csv g.csv", out.path().string());
    ASSERT_EQ(o.status, 0) << r.name << o.err;
    EXPECT_EQ(slurp(out.file("g.csv")),
              "student,submission,points,max_points,c\r\nright,right.asm,1,1,1\r\nwrong,wrong.asm,0,1,0\r\n")
        << r.name << "\n"
        << o.out;
    EXPECT_NE(o.out.find(r.told), std::string::npos) << r.name << "\n" << o.out;
  }
  // A listing has no lines: the instruction is named by its address.
  scratch_folder out;
  put(out.file("ex.toml"), "forbid = [\"DAD\"]\n[[case]]\nname = \"c\"\n");
  put(out.file("DAD.COD"),
      cod_writer::file_text({{"MVI", "A,01H", {0x3E, 0x01}}, {"DAD", "H", {0x29}}, {"HLT", "", {0x76}}}));
  tool_outcome o = grade(out, "ex.toml DAD.COD", out.path().string());
  EXPECT_NE(o.out.find("\n    2002H: DAD H: this exercise does not allow DAD\n"), std::string::npos) << o.out;
}

// How a run ended is told in plain words, with the address that matters.
TEST(GradeTool, EndsAreToldInPlainWords) {
  struct row {
    std::string program, end, told;
  };
  const std::vector<row> rows = {
      {" LXI H,3FFFH\n INX H\n MOV A,M\n HLT\n", "",
       "used the address 4000H, outside the memory 2000H-3FFFH (a memory fault), at the instruction at 2004H"},
      {" NOP\n JMP 3000H\n", "", "jumped to 3000H, outside the program area 2000H-2FFFH (an illegal jump)"},
      {"LOOP: JMP LOOP\n", "", "did not reach HLT within 1000 instructions (an endless loop?)"},
      {" NOP\n HLT\n", "end = \"memory-fault\"\n", "reached HLT at 2001H, where the case expects a memory fault"},
      {" NOP\n HLT\n", "end = \"illegal-jump\"\n", "reached HLT at 2001H, where the case expects an illegal jump"},
  };
  for (const row& r : rows) {
    scratch_folder out;
    put(out.file("ex.toml"), "max_steps = 1000\n[[case]]\nname = \"c\"\n" + r.end);
    put(out.file("p.asm"), r.program);
    tool_outcome o = grade(out, "ex.toml p.asm", out.path().string());
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_NE(o.out.find("\n    " + r.told + "\n"), std::string::npos) << r.program << o.out;
  }
}

// The runner's final report: its end line, register line and data bytes.
struct runner_report {
  std::string end;
  std::map<std::string, unsigned> values;  // "3002", "A", "F", "SP", "PC"
};

runner_report read_runner_report(const std::string& text) {
  runner_report r;
  for (const std::string& line : lines_of(text)) {
    std::vector<std::string> w = words(line);
    if (w.size() >= 6 && w[0] == "end") {
      r.end = w[1];
      r.values["PC"] = std::stoul(w[3], nullptr, 16);
      r.values["SP"] = std::stoul(w[5], nullptr, 16);
    } else if (w.size() == 16 && w[0] == "Flag") {
      r.values["F"] = std::stoul(w[1], nullptr, 16);
      for (std::size_t k = 2; k < 16; k += 2) r.values[w[k]] = std::stoul(w[k + 1], nullptr, 16);
    } else if (w.size() == 2 && w[0].size() == 4 && w[0][0] == '3') {
      r.values[w[0]] = std::stoul(w[1], nullptr, 16);
    }
  }
  return r;
}

// The replay printed in a failure's feedback, run as printed from where the
// grader ran, ends as the case's run did and shows the same actual values.
TEST(GradeTool, TheReplayOfAFailedCaseShowsTheSameDifferences) {
  scratch_folder out;
  put(out.file("ex.toml"),
      "max_steps = 300\n"
      "[[case]]\nname = \"sum\"\ndata = { 3000 = \"05 03\" }\nregisters = { C = \"10\", F = \"01\" }\n"
      "expect = { 3002 = \"08\" }\nexpect_registers = { A = \"08\", C = \"10\", SP = \"2FFF\" }\nexpect_flags = { CY = 0 }\n"
      "[[case]]\nname = \"no data\"\nexpect = { 3002 = \"00\", 3003 = \"00\" }\n");
  std::filesystem::create_directories(out.file("my class"));
  // Adds C and the carry too, keeps a byte pushed, writes over its input,
  // leaves its answer at 3003H in its own data.
  put(out.file("my class/it's wrong.asm"),
      " LDA 3000H\n MOV B,A\n LDA 3001H\n ADC B\n ADD C\n PUSH B\n STA 3002H\n STA 3000H\n HLT\n"
      " ORG 3003H\n DB 77H\n");
  put(out.file("loops.asm"), "LOOP: INR A\n STA 3002H\n JMP LOOP\n");
  tool_outcome o = grade(out, "ex.toml 'my class' loops.asm --json g.json", out.path().string());
  ASSERT_EQ(o.status, 0) << o.err;
  nlohmann::json j = nlohmann::json::parse(slurp(out.file("g.json")));
  int replays = 0;
  for (const auto& sub : j["submissions"])
    for (const auto& c : sub["cases"]) {
      ASSERT_FALSE(c["passed"]) << sub["submission"];
      const std::string replay = c["replay"];
      EXPECT_NE(o.out.find("    replay: " + replay + "\n"), std::string::npos) << replay;
      EXPECT_NE(o.out.find("    input: " + c["input"].get<std::string>() + "\n"), std::string::npos);
      tool_outcome again = run_tool("cd '" + out.path().string() + "' && PATH=" + RUNNER_DIR + ":$PATH timeout 20 " +
                                        replay,
                                    out.file("r.out"), out.file("r.err"));
      ASSERT_NE(again.status, 127) << replay << again.err;
      const runner_report r = read_runner_report(again.out);
      EXPECT_EQ(r.end, c["end"] == "hlt" ? "halt" : c["end"].get<std::string>()) << replay;
      EXPECT_NE(again.out.find(" T "), std::string::npos) << "traced: " << replay;
      for (const auto& d : c["differences"]) {
        const std::string where = d["where"];
        if (where == "end") continue;
        unsigned actual = 0;
        if (where == "CY")
          actual = r.values.at("F") & 1;
        else if (r.values.count(where))
          actual = r.values.at(where);
        EXPECT_EQ(actual, std::stoul(d["actual"].get<std::string>(), nullptr, 16)) << replay << " " << where;
        ++replays;
      }
    }
  EXPECT_EQ(replays, 8) << "every difference but the ends is compared" << o.out;
  EXPECT_EQ(j["submissions"][0]["cases"][0]["input"], "data 3000=05,03; registers C=10,F=01") << "as the run began";
  EXPECT_EQ(j["submissions"][0]["cases"][1]["replay"],
            "sim8085-run --data 3003=00 --trace 'my class/it'\\''s wrong.asm'");
  EXPECT_EQ(j["submissions"][1]["cases"][0]["replay"],
            "sim8085-run --data 3000=05,03 --registers C=10,F=01 --max-steps 300 --trace loops.asm");
}

// --trace runs one submission on one case as the grader does, with the
// runner's trace, and tells the finding; random cases are found by name.
TEST(GradeTool, TraceRunsOneCaseWithTheRunnersTrace) {
  scratch_folder out;
  put(out.file("ex.toml"),
      "[[case]]\nname = \"first\"\nexpect_registers = { A = \"01\" }\n"
      "[[case]]\nname = \"second\"\ndata = { 3000 = \"07\" }\nregisters = { B = \"02\" }\n"
      "expect_registers = { A = \"0F\" }\n");
  put(out.file("a.asm"), " LDA 3000H\n ADD B\n ADD B\n ADD B\n ADD B\n HLT\n");
  tool_outcome runner = run_tool(std::string(RUNNER_DIR) + "/sim8085-run --trace --data 3000=07 --registers B=02 " +
                                     out.file("a.asm"),
                                 out.file("r.out"), out.file("r.err"));
  const std::string trace = runner.out.substr(0, runner.out.find("end "));
  ASSERT_FALSE(trace.empty());
  // With a T-state budget the run goes in stretches; the totals go on across them.
  put(out.file("budget.toml"), "max_tstates = 40\n" + slurp(out.file("ex.toml")));
  for (const char* args : {"--trace second ex.toml", "--trace 2 ex.toml", "--trace 2 budget.toml"}) {
    tool_outcome o = grade(out, std::string(args) + " a.asm", out.path().string());
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(o.out, trace + "case 2 \"second\": passed\n") << args;
  }
  tool_outcome failed = grade(out, "--trace first ex.toml a.asm", out.path().string());
  EXPECT_NE(failed.out.find("case 1 \"first\": input: no data; registers FFH, flags 00H (as the simulator starts)\n"
                            "where  expected  actual\nA      01        FC\n"
                            "replay: sim8085-run --trace a.asm\n"),
            std::string::npos)
      << failed.out;
  const std::pair<std::string, std::string> refused[] = {
      {"--trace third ex.toml a.asm", "sim8085-grade: third: no case of the exercise has this name or number (1-2)\n"},
      {"--trace 1 ex.toml a.asm a.asm", "sim8085-grade: --trace: traces one submission, and 2 are given\n"},
  };
  for (const auto& [args, message] : refused) {
    tool_outcome o = grade(out, args, out.path().string());
    EXPECT_EQ(o.status, 2) << args;
    EXPECT_EQ(o.err, message) << args;
  }
}

// The inputs drawn (as the failures show them), one a case, in order.
std::vector<std::string> inputs_of(const nlohmann::json& j, std::size_t submission) {
  std::vector<std::string> out;
  for (const auto& c : j["submissions"][submission]["cases"]) out.push_back(c.value("input", "passed"));
  return out;
}

// Random cases: the reference says what each expects; the seed gives the
// same inputs every time, and a seed the grader drew is shown in the names.
TEST(GradeTool, RandomCasesAreJudgedByTheReferenceAndRepeatWithTheSeed) {
  scratch_folder out;
  const std::string sum = " LDA 3000H\n MOV B,A\n LDA 3001H\n ADD B\n STA 3002H\n HLT\n";
  put(out.file("solution.asm"), sum);
  put(out.file("right.asm"), sum);
  put(out.file("nocarry.asm"),
      " LDA 3000H\n MOV B,A\n LDA 3001H\n ADD B\n STA 3002H\n JNC DONE\n MVI A,0\nDONE: HLT\n");
  put(out.file("nothing.asm"), " HLT\n");
  auto exercise = [&](const std::string& seed) {
    put(out.file("ex.toml"),
        "reference = \"solution.asm\"\n[[random]]\nname = \"pairs\"\ncount = 40\n" + seed +
            "data = { 3000 = \"00-FF 80-FF\", 3010 = \"00-0F 05\" }\ncompare = [\"3002\", \"A\", \"CY\"]\n");
  };
  auto graded = [&] {
    tool_outcome o = grade(out, "ex.toml right.asm nocarry.asm nothing.asm --json g.json", out.path().string());
    EXPECT_EQ(o.status, 0) << o.err;
    return nlohmann::json::parse(slurp(out.file("g.json")));
  };
  exercise("seed = 8085\n");
  const nlohmann::json first = graded();
  EXPECT_EQ(first["max_points"], 40);
  EXPECT_EQ(first["cases"][0]["name"], "pairs, case 1 of 40 (seed 8085)");
  EXPECT_EQ(first["submissions"][0]["points"], 40);
  // 3001H from 80H on: a sum carries whenever 3000H is 80H or more, about half the time.
  EXPECT_GT(first["submissions"][1]["points"].get<int>(), 5);
  EXPECT_LT(first["submissions"][1]["points"].get<int>(), 35);
  const std::vector<std::string> inputs = inputs_of(first, 2);
  std::set<std::string> distinct(inputs.begin(), inputs.end());
  EXPECT_GT(distinct.size(), 35u);
  for (const std::string& in : inputs) {
    // "data 3000=XX,YY 3010=ZZ,05; ...": YY from 80H, ZZ at most 0FH.
    ASSERT_EQ(in.substr(0, 10), "data 3000=") << in;
    EXPECT_GE(std::stoul(in.substr(13, 2), nullptr, 16), 0x80u) << in;
    EXPECT_EQ(in.substr(16, 5), "3010=") << in;
    EXPECT_EQ(in[21], '0') << in;
    EXPECT_EQ(in.substr(24, 2), "05") << in;
  }
  EXPECT_EQ(inputs_of(graded(), 2), inputs) << "the same seed, the same inputs";
  exercise("seed = 8086\n");
  EXPECT_NE(inputs_of(graded(), 2), inputs);

  exercise("");
  const nlohmann::json drawn = graded();
  const std::string name = drawn["cases"][0]["name"];
  const std::string seed = name.substr(name.find("(seed ") + 6, name.size() - name.find("(seed ") - 7);
  exercise("seed = " + seed + "\n");
  EXPECT_EQ(inputs_of(graded(), 2), inputs_of(drawn, 2)) << "the seed shown repeats the run";
}

TEST(GradeTool, AReferenceThatCannotJudgeStopsTheGrading) {
  scratch_folder out;
  put(out.file("a.asm"), " HLT\n");
  put(out.file("loops.asm"), "LOOP: JMP LOOP\n");
  put(out.file("bad.asm"), " MOV A,Q\n");
  const std::string block = "[[random]]\ncount = 3\nseed = 1\ndata = { 3000 = \"00-FF\" }\ncompare = [\"3001\"]\n";
  const std::pair<std::string, std::string> rows[] = {
      {"max_steps = 50\nreference = \"loops.asm\"\n",
       "ex.toml: the reference did not reach HLT within 50 instructions (an endless loop?) on the input of "
       "\"random 1, case 1 of 3 (seed 1)\""},
      {"reference = \"gone.asm\"\n", "ex.toml: the reference gone.asm: the file cannot be opened (no such file)"},
      {"reference = \"bad.asm\"\n",
       "ex.toml: the reference does not assemble: bad.asm:1:8: error: MOV takes a register A, B, C, D, E, H, L or M here"},
  };
  for (const auto& [keys, message] : rows) {
    put(out.file("ex.toml"), keys + block);
    tool_outcome o = grade(out, "ex.toml a.asm --csv g.csv", out.path().string());
    EXPECT_EQ(o.status, 1) << keys;
    EXPECT_EQ(o.err, "sim8085-grade: " + message + "\n") << keys;
    EXPECT_FALSE(exists(out.file("g.csv")));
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
      {"nmae = \"x\"\n" + c,
       "1:1: error: unknown key 'nmae' (known: name, max_steps, max_tstates, require_hlt, forbid, require, max_bytes, "
       "program_writes, reference, random, kit, case)"},
      {"max_steps = 0\n" + c, "1:13: error: max_steps is a whole number of instructions, 1 or more"},
      {c + "expcet = { 3000 = \"01\" }\n",
       "3:1: error: unknown key 'expcet' (known: name, points, data, registers, expect, expect_registers, "
       "expect_flags, end, tstates, time_us, visibility, inputs, expect_outputs, interrupts, expect_sod)"},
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
      {"forbid = [\"DAD\", \"FOO\"]\n" + c, "1:18: error: 'FOO' is not a mnemonic of the 8085, such as \"DAD\""},
      {"require = \"CALL\"\n" + c, "1:11: error: expected a list of mnemonics, [\"DAD\", \"CALL\"]"},
      {"require_hlt = 1\n" + c, "1:15: error: require_hlt is true or false"},
      {"max_bytes = 0\n" + c, "1:13: error: max_bytes is a whole number of bytes, 1 or more"},
      {"max_tstates = -5\n" + c, "1:15: error: max_tstates is a whole number of T-states, 1 or more"},
      {c + "registers = { SP = \"2000\" }\n", "3:15: error: 'SP' is not a register (A B C D E H L, F for the flags)"},
      {c + "expect_registers = { SP = \"12345\" }\n",
       "3:27: error: expected the value as 1 to 4 hexadecimal digits in quotes, \"2FFF\""},
      {c + "time_us = { max = 5 }\n", "3:11: error: time_us needs the clock it is taken at: clock = 3.072 (MHz)"},
      {c + "time_us = { max = 5, clock = 0 }\n",
       "3:30: error: time_us is { min = US, max = US, clock = MHZ }, the clock in 0.000001-4000 MHz"},
      {"reference = \"s.txt\"\n" + c, "1:13: error: the reference is a .asm or .COD file"},
      {"[[random]]\ncompare = [\"3000\"]\n",
       "1:1: error: random cases are judged by a reference program: reference = \"solution.asm\""},
      {"reference = \"s.asm\"\n[[random]]\ncount = 0\ndata = { 3000 = \"10-05 00\", 2000 = \"00\" }\n",
       "2:1: error: the random block compares nothing: compare = [\"3002\", \"A\", \"CY\"]\n"
       "ex.toml:3:9: error: count is a whole number of cases, 1 to 10000\n"
       "ex.toml:4:17: error: '10-05' is not a byte range LO-HI of hexadecimal bytes, such as 00-7F\n"
       "ex.toml:4:29: error: the address '2000' is not one in 3000-3FFF"},
      {"reference = \"s.asm\"\n[[random]]\ncount = 10001\ncompare = [\"1000\", \"Q\"]\n",
       "3:9: error: count is a whole number of cases, 1 to 10000\n"
       "ex.toml:4:12: error: expected an address or range in 2000-3FFF (\"3002\", \"3010-301F\"), a register or a flag\n"
       "ex.toml:4:20: error: expected an address or range in 2000-3FFF (\"3002\", \"3010-301F\"), a register or a flag"},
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
      {"ex.toml a.asm --jobs 0", "--jobs 0: expected a number of threads, 1 to 9999"},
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
  put(out.file("solution.asm"), " LDA 3000H\n MOV B,A\n LDA 3001H\n ADD B\n STA 3002H\n HLT\n");
  tool_outcome graded = grade(out, "help.toml a.asm", out.path().string());
  EXPECT_EQ(graded.status, 0) << example << graded.err;
  for (const char* option :
       {"--csv FILE", "--json FILE", "--junit FILE", "--gradescope PATH", "--jobs N", "--trace CASE"})
    EXPECT_NE(help.find(option), std::string::npos) << option;
}

}  // namespace
