#include "grade/reports.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "grade/names.h"

namespace {

// Every output takes texts from files: see escaped_name.
std::string printable(const std::string& text) { return escaped_name(text); }

std::string padded(const std::string& text, std::size_t width) {
  const std::size_t used = display_width(text);
  return used >= width ? text : text + std::string(width - used, ' ');
}

// Each line of text set in under a heading, with its line end.
std::string indented(const std::string& text) {
  std::string out;
  for (std::size_t from = 0; from < text.size();) {
    const std::size_t to = std::min(text.find('\n', from), text.size());
    out.append("    ").append(text, from, to - from).append("\n");
    from = to + 1;
  }
  return out;
}

// The first MAX_OUTPUT_CHARS of text, cut at a line end where there is one.
std::string capped(const std::string& text) {
  if (text.size() <= MAX_OUTPUT_CHARS) return text;
  std::size_t cut = text.rfind('\n', MAX_OUTPUT_CHARS);
  if (cut == std::string::npos || cut == 0) cut = MAX_OUTPUT_CHARS;
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;  // not inside a character
  return text.substr(0, cut) + "\n... (" + std::to_string(text.size() - cut) + " more characters)";
}

std::size_t passed_count(const submission_result& s) {
  return static_cast<std::size_t>(
      std::count_if(s.cases.begin(), s.cases.end(), [](const case_result& c) { return c.passed; }));
}

// Whole points as integers, as people write them: 3, not 3.0.
nlohmann::ordered_json points_json(double points) {
  if (points == std::floor(points)) return static_cast<long long>(points);
  return points;
}

std::string dumped(const nlohmann::ordered_json& j) {
  return j.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}

// XML 1.0 takes no control character but the line end (printable has made
// the others '?'), and neither U+FFFE nor U+FFFF.
std::string xml_escaped(const std::string& text) {
  std::string out;
  const std::string t = printable(text);
  for (std::size_t i = 0; i < t.size(); ++i) {
    const char ch = t[i];
    if (t.compare(i, 2, "\xEF\xBF") == 0 && i + 2 < t.size() && (t[i + 2] == '\xBE' || t[i + 2] == '\xBF')) {
      out += '?';
      i += 2;
      continue;
    }
    switch (ch) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\n': out += "&#10;"; break;  // kept inside attributes too
      default: out += ch;
    }
  }
  return out;
}

// A spreadsheet runs a cell that begins with one of these as a formula; a
// quote before it makes the cell text.
std::string csv_field(const std::string& text) {
  std::string t = printable(text);
  if (!t.empty() && std::string("=+-@").find(t[0]) != std::string::npos) t = "'" + t;
  if (t.find_first_of(",\"\n") == std::string::npos) return t;
  std::string out = "\"";
  for (char ch : t) out += ch == '"' ? std::string("\"\"") : std::string(1, ch);
  return out + "\"";
}

std::string seconds_text(double seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3f", seconds);
  return text;
}

double seconds_of(const submission_result& s) {
  double sum = 0;
  for (const case_result& c : s.cases) sum += c.seconds;
  return sum;
}

bool shown_to_students(const test_case& c) { return c.visibility == case_visibility::visible; }

// A case as a student may see it: in full when it is visible, else only
// whether it passed.
std::string student_case_text(const exercise& ex, const submission_result& s, std::size_t k) {
  if (!s.error.empty()) return "the submission did not run, so this case scores 0 (the reason is above)";
  if (shown_to_students(ex.cases[k])) return capped(case_text(s, k));
  return s.cases[k].passed ? "passed" : "failed (the case's data and values are not shown)";
}

std::string points_word(const std::string& points) { return points + " point" + (points == "1" ? "" : "s"); }

// The differences of values (memory, registers, flags, counts) as a small
// table, where, expected, actual; empty when there are none.
std::string value_table(const std::vector<difference>& differences) {
  std::size_t where = 5, expected = 8;
  bool any = false;
  for (const difference& d : differences)
    if (!told_as_sentence(d)) {
      any = true;
      where = std::max(where, d.what.size());
      expected = std::max(expected, d.expected.size());
    }
  if (!any) return "";
  std::string out = padded("where", where + 2) + padded("expected", expected + 2) + "actual";
  for (const difference& d : differences)
    if (!told_as_sentence(d))
      out.append("\n")
          .append(padded(d.what, where + 2))
          .append(padded(d.expected, expected + 2))
          .append(printable(d.actual));
  return out;
}

}  // namespace

std::string points_text(double points) {
  char text[48];
  std::snprintf(text, sizeof text, "%.6f", points);
  std::string out = text;
  out.erase(out.find_last_not_of('0') + 1);
  if (out.back() == '.') out.pop_back();
  return out;
}

std::string case_text(const submission_result& s, std::size_t case_index) {
  if (!s.error.empty()) return printable(s.error);
  const case_result& c = s.cases[case_index];
  if (c.passed) return "passed";
  std::vector<std::string> lines;
  if (!c.input.empty()) lines.push_back("input: " + printable(c.input));
  for (const difference& d : c.differences)
    if (told_as_sentence(d)) lines.push_back(printable(d.actual));
  std::string table = value_table(c.differences);
  if (!table.empty()) lines.push_back(table);
  if (!c.replay.empty()) lines.push_back("replay: " + printable(c.replay));
  std::string out;
  for (const std::string& line : lines) out += (out.empty() ? "" : "\n") + line;
  return out;
}

std::string terminal_report(const exercise& ex, const std::vector<submission_result>& results) {
  const std::string max = points_text(ex.max_points());
  std::string out = printable(ex.name) + ": " + std::to_string(results.size()) + " submission" +
                    (results.size() == 1 ? "" : "s") + ", " + std::to_string(ex.cases.size()) + " case" +
                    (ex.cases.size() == 1 ? "" : "s") + ", " + points_word(max) + "\n";
  for (std::size_t k = 0; k < ex.cases.size(); ++k) {
    out += "  case " + std::to_string(k + 1) + "  " + printable(ex.cases[k].name) + ", " +
           points_word(points_text(ex.cases[k].points));
    if (!shown_to_students(ex.cases[k]))
      out += ex.cases[k].visibility == case_visibility::hidden ? " (hidden from students)"
                                                               : " (shown to students after the due date)";
    out += "\n";
  }

  // The table: a column a case, headed by its number.
  std::size_t name_width = 10;
  for (const submission_result& s : results) name_width = std::max(name_width, display_width(printable(s.submission)));
  out += "\n" + padded("submission", name_width + 2);
  std::vector<std::size_t> widths;
  for (std::size_t k = 0; k < ex.cases.size(); ++k) {
    widths.push_back(std::max<std::size_t>(4, std::to_string(k + 1).size()) + 2);
    out += padded(std::to_string(k + 1), widths.back());
  }
  out += "points\n";
  for (const submission_result& s : results) {
    out += padded(printable(s.submission), name_width + 2);
    for (std::size_t k = 0; k < s.cases.size(); ++k)
      out += padded(!s.error.empty() ? "-" : s.cases[k].passed ? "pass" : "FAIL", widths[k]);
    out += points_text(s.points) + "/" + max + "\n";
  }

  // What each submission that lost points should be told.
  for (const submission_result& s : results) {
    if (passed_count(s) == s.cases.size()) continue;
    // Appended piece by piece: GCC 12 at -O3 takes "\n" + std::string for an overlapping copy and warns.
    out.append("\n").append(printable(s.submission)).append(": " + points_text(s.points) + " of " + max + " points\n");
    if (!s.error.empty()) {
      out += "  it did not run, so every case scores 0:\n" + indented(case_text(s, 0));
      continue;
    }
    for (std::size_t k = 0; k < s.cases.size(); ++k)
      if (!s.cases[k].passed)
        out += "  case " + std::to_string(k + 1) + " \"" + printable(ex.cases[k].name) + "\" failed:\n" +
               indented(case_text(s, k));
  }
  return out;
}

std::string csv_report(const exercise& ex, const std::vector<submission_result>& results) {
  std::string out = "student,submission,points,max_points";
  for (const test_case& c : ex.cases) out.append(",").append(csv_field(c.name));
  out += "\n";
  const std::string max = points_text(ex.max_points());
  for (const submission_result& s : results) {
    out += csv_field(s.student) + "," + csv_field(s.submission) + "," + points_text(s.points) + "," + max;
    for (const case_result& c : s.cases) out.append(",").append(points_text(c.points));
    out += "\n";
  }
  return out;
}

std::string json_report(const exercise& ex, const std::vector<submission_result>& results) {
  nlohmann::ordered_json j;
  j["exercise"] = printable(ex.name);
  j["max_points"] = points_json(ex.max_points());
  j["cases"] = nlohmann::ordered_json::array();
  for (const test_case& c : ex.cases)
    j["cases"].push_back({{"name", printable(c.name)},
                          {"points", points_json(c.points)},
                          {"visibility", visibility_name(c.visibility)}});
  j["submissions"] = nlohmann::ordered_json::array();
  for (const submission_result& s : results) {
    nlohmann::ordered_json one;
    one["student"] = printable(s.student);
    one["submission"] = printable(s.submission);
    one["points"] = points_json(s.points);
    one["max_points"] = points_json(ex.max_points());
    one["passed"] = passed_count(s);
    if (!s.error.empty()) one["error"] = printable(s.error);
    one["cases"] = nlohmann::ordered_json::array();
    for (std::size_t k = 0; k < s.cases.size(); ++k) {
      const case_result& c = s.cases[k];
      nlohmann::ordered_json cj;
      cj["name"] = printable(ex.cases[k].name);
      cj["passed"] = c.passed;
      cj["points"] = points_json(c.points);
      cj["max_points"] = points_json(ex.cases[k].points);
      if (s.error.empty()) {
        cj["end"] = c.end;
        cj["instructions"] = c.instructions;
        cj["tstates"] = c.tstates;
      }
      cj["differences"] = nlohmann::ordered_json::array();
      for (const difference& d : c.differences)
        cj["differences"].push_back({{"where", d.what}, {"expected", d.expected}, {"actual", printable(d.actual)}});
      if (!c.input.empty()) cj["input"] = printable(c.input);
      if (!c.replay.empty()) cj["replay"] = printable(c.replay);
      one["cases"].push_back(cj);
    }
    j["submissions"].push_back(one);
  }
  return dumped(j);
}

// A submission that could not be read or assembled is an error in each of
// its cases (the test itself could not run); a case that ran and found
// differences is a failure.
std::string junit_report(const exercise& ex, const std::vector<submission_result>& results) {
  std::size_t tests = 0, failures = 0, errors = 0;
  double seconds = 0;
  for (const submission_result& s : results) {
    tests += s.cases.size();
    (s.error.empty() ? failures : errors) += s.cases.size() - passed_count(s);
    seconds += seconds_of(s);
  }
  auto counts = [](std::size_t tests, std::size_t failures, std::size_t errors, double seconds) {
    return "\" tests=\"" + std::to_string(tests) + "\" failures=\"" + std::to_string(failures) + "\" errors=\"" +
           std::to_string(errors) + "\" skipped=\"0\" time=\"" + seconds_text(seconds) + "\"";
  };
  std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<testsuites name=\"" + xml_escaped(ex.name) +
                    counts(tests, failures, errors, seconds) + ">\n";
  for (const submission_result& s : results) {
    const std::size_t lost = s.cases.size() - passed_count(s);
    out += "  <testsuite name=\"" + xml_escaped(s.submission) +
           counts(s.cases.size(), s.error.empty() ? lost : 0, s.error.empty() ? 0 : lost, seconds_of(s)) + ">\n";
    for (std::size_t k = 0; k < s.cases.size(); ++k) {
      out += "    <testcase name=\"" + xml_escaped(ex.cases[k].name) + "\" classname=\"" + xml_escaped(s.submission) +
             "\" time=\"" + seconds_text(s.cases[k].seconds) + "\"";
      if (s.cases[k].passed) {
        out += "/>\n";
        continue;
      }
      // The message is one line for the servers that show no more.
      std::string message = s.error.empty() ? "" : "the submission did not run";
      for (const difference& d : s.cases[k].differences)
        message += (message.empty() ? "" : "; ") +
                   (told_as_sentence(d) ? d.actual : d.what + " expected " + d.expected + ", actual " + d.actual);
      const char* element = s.error.empty() ? "failure" : "error";
      out += std::string(">\n      <") + element + " message=\"" + xml_escaped(message) + "\">" +
             xml_escaped(case_text(s, k)) + "</" + element + ">\n    </testcase>\n";
    }
    out += "  </testsuite>\n";
  }
  return out + "</testsuites>\n";
}

// The autograder shows students every test's output and the run's own
// output when stdout_visibility lets it; the grader's terminal table names
// hidden cases' data, so it stays the instructor's.
std::string gradescope_report(const exercise& ex, const submission_result& s) {
  nlohmann::ordered_json j;
  j["score"] = points_json(s.points);
  j["execution_time"] = std::round(seconds_of(s) * 1000) / 1000;
  j["visibility"] = "visible";
  j["stdout_visibility"] = "hidden";
  if (!s.error.empty()) j["output"] = capped(printable(s.error));
  j["tests"] = nlohmann::ordered_json::array();
  for (std::size_t k = 0; k < s.cases.size(); ++k)
    j["tests"].push_back({{"name", printable(ex.cases[k].name)},
                          {"score", points_json(s.cases[k].points)},
                          {"max_score", points_json(ex.cases[k].points)},
                          {"visibility", visibility_name(ex.cases[k].visibility)},
                          {"output", student_case_text(ex, s, k)}});
  return dumped(j);
}

std::string student_report(const exercise& ex, const submission_result& s) {
  const std::string max = points_text(ex.max_points());
  std::string out = printable(ex.name) + ": " + printable(s.submission) + ", " + points_text(s.points) + " of " +
                    points_word(max) + "\n";
  if (!s.error.empty()) out += "\nIt did not run, so every case scores 0:\n" + indented(capped(printable(s.error)));
  out += "\n";
  for (std::size_t k = 0; k < s.cases.size(); ++k)
    out += "  case " + std::to_string(k + 1) + "  " + printable(ex.cases[k].name) + ": " +
           (s.cases[k].passed ? "passed" : "FAILED") + ", " + points_text(s.cases[k].points) + " of " +
           points_word(points_text(ex.cases[k].points)) + "\n";
  if (!s.error.empty()) return out;
  for (std::size_t k = 0; k < s.cases.size(); ++k)
    if (!s.cases[k].passed && shown_to_students(ex.cases[k]))
      out += "\ncase " + std::to_string(k + 1) + " \"" + printable(ex.cases[k].name) + "\" failed:\n" +
             indented(capped(case_text(s, k)));
  return out;
}
