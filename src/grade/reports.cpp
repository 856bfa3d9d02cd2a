#include "grade/reports.h"

#include <algorithm>
#include <cstdio>

namespace {

// Every output takes texts from files: control characters (a line end
// aside) and bytes that are not UTF-8 become '?', so that the terminal
// cannot be driven and the JSON and XML stay well-formed.
std::string printable(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    const unsigned char b = static_cast<unsigned char>(text[i]);
    if (b < 0x80) {
      out += (b < ' ' && b != '\n') || b == 0x7F ? '?' : static_cast<char>(b);
      ++i;
      continue;
    }
    // The length of the sequence b begins, and the range of its second byte
    // that excludes overlong forms, surrogates and code points past 10FFFF.
    std::size_t n = b >= 0xC2 && b <= 0xDF ? 2 : b >= 0xE0 && b <= 0xEF ? 3 : b >= 0xF0 && b <= 0xF4 ? 4 : 0;
    unsigned lo = b == 0xE0 ? 0xA0 : b == 0xF0 ? 0x90 : 0x80, hi = b == 0xED ? 0x9F : b == 0xF4 ? 0x8F : 0xBF;
    bool valid = n > 0 && i + n <= text.size();
    for (std::size_t k = 1; valid && k < n; ++k) {
      const unsigned char c = static_cast<unsigned char>(text[i + k]);
      valid = k == 1 ? c >= lo && c <= hi : c >= 0x80 && c <= 0xBF;
    }
    if (valid) {
      out.append(text, i, n);
      i += n;
    } else {
      out += '?';
      ++i;
    }
  }
  return out;
}

std::string padded(const std::string& text, std::size_t width) {
  return text.size() >= width ? text : text + std::string(width - text.size(), ' ');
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

std::size_t passed_count(const submission_result& s) {
  return static_cast<std::size_t>(std::count_if(s.cases.begin(), s.cases.end(), [](const case_result& c) { return c.passed; }));
}

// Whole points as integers, as people write them: 3, not 3.0.
nlohmann::ordered_json points_json(double points) {
  if (points == static_cast<double>(static_cast<long long>(points))) return static_cast<long long>(points);
  return points;
}

std::string dumped(const nlohmann::ordered_json& j) {
  return j.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
}

std::string xml_escaped(const std::string& text) {
  std::string out;
  for (char ch : printable(text)) {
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

std::string csv_field(const std::string& text) {
  std::string t = printable(text);
  if (t.find_first_of(",\"\n") == std::string::npos) return t;
  std::string out = "\"";
  for (char ch : t) out += ch == '"' ? std::string("\"\"") : std::string(1, ch);
  return out + "\"";
}

}  // namespace

std::string points_text(double points) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", points);
  return text;
}

std::string case_text(const submission_result& s, std::size_t case_index) {
  if (!s.error.empty()) return printable(s.error);
  const case_result& c = s.cases[case_index];
  if (c.passed) return "passed";
  std::size_t where = 5, expected = 8;
  for (const difference& d : c.differences) {
    where = std::max(where, d.what.size());
    expected = std::max(expected, d.expected.size());
  }
  std::string out = padded("where", where + 2) + padded("expected", expected + 2) + "actual";
  for (const difference& d : c.differences)
    out.append("\n").append(padded(d.what, where + 2)).append(padded(d.expected, expected + 2)).append(printable(d.actual));
  return out;
}

std::string terminal_report(const exercise& ex, const std::vector<submission_result>& results) {
  const std::string max = points_text(ex.max_points());
  std::string out = printable(ex.name) + ": " + std::to_string(results.size()) + " submission" +
                    (results.size() == 1 ? "" : "s") + ", " + std::to_string(ex.cases.size()) + " case" +
                    (ex.cases.size() == 1 ? "" : "s") + ", " + max + " point" + (max == "1" ? "" : "s") + "\n";
  for (std::size_t k = 0; k < ex.cases.size(); ++k) {
    const std::string points = points_text(ex.cases[k].points);
    out += "  case " + std::to_string(k + 1) + "  " + printable(ex.cases[k].name) + ", " + points + " point" +
           (points == "1" ? "" : "s") + "\n";
  }

  // The table: a column a case, headed by its number.
  std::size_t name_width = 10;
  for (const submission_result& s : results) name_width = std::max(name_width, printable(s.submission).size());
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
    out += "\n" + printable(s.submission) + ": " + points_text(s.points) + " of " + max + " points\n";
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
  std::string out = "submission,points,max_points";
  for (const test_case& c : ex.cases) out.append(",").append(csv_field(c.name));
  out += "\n";
  const std::string max = points_text(ex.max_points());
  for (const submission_result& s : results) {
    out += csv_field(s.submission) + "," + points_text(s.points) + "," + max;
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
  for (const test_case& c : ex.cases) j["cases"].push_back({{"name", printable(c.name)}, {"points", points_json(c.points)}});
  j["submissions"] = nlohmann::ordered_json::array();
  for (const submission_result& s : results) {
    nlohmann::ordered_json one;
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
      one["cases"].push_back(cj);
    }
    j["submissions"].push_back(one);
  }
  return dumped(j);
}

std::string junit_report(const exercise& ex, const std::vector<submission_result>& results) {
  std::size_t tests = 0, failures = 0;
  for (const submission_result& s : results) {
    tests += s.cases.size();
    failures += s.cases.size() - passed_count(s);
  }
  std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<testsuites name=\"" + xml_escaped(ex.name) +
                    "\" tests=\"" + std::to_string(tests) + "\" failures=\"" + std::to_string(failures) + "\">\n";
  for (const submission_result& s : results) {
    out += "  <testsuite name=\"" + xml_escaped(s.submission) + "\" tests=\"" + std::to_string(s.cases.size()) +
           "\" failures=\"" + std::to_string(s.cases.size() - passed_count(s)) + "\">\n";
    for (std::size_t k = 0; k < s.cases.size(); ++k) {
      out += "    <testcase name=\"" + xml_escaped(ex.cases[k].name) + "\" classname=\"" + xml_escaped(s.submission) +
             "\"";
      if (s.cases[k].passed) {
        out += "/>\n";
        continue;
      }
      // The message is one line for the servers that show no more.
      std::string message = s.error.empty() ? "" : "the submission did not run";
      for (const difference& d : s.cases[k].differences)
        message += (message.empty() ? "" : "; ") + d.what + " expected " + d.expected + ", actual " + d.actual;
      out += ">\n      <failure message=\"" + xml_escaped(message) + "\">" + xml_escaped(case_text(s, k)) +
             "</failure>\n    </testcase>\n";
    }
    out += "  </testsuite>\n";
  }
  return out + "</testsuites>\n";
}

std::string gradescope_report(const exercise& ex, const submission_result& s) {
  nlohmann::ordered_json j;
  j["score"] = points_json(s.points);
  if (!s.error.empty()) j["output"] = printable(s.error);
  j["tests"] = nlohmann::ordered_json::array();
  for (std::size_t k = 0; k < s.cases.size(); ++k)
    j["tests"].push_back({{"name", printable(ex.cases[k].name)},
                          {"score", points_json(s.cases[k].points)},
                          {"max_score", points_json(ex.cases[k].points)},
                          {"output", case_text(s, k)}});
  return dumped(j);
}
