#include "grade/submissions.h"

#include <fnmatch.h>
#include <strings.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>

#include "grade/grading.h"
#include "grade/names.h"

namespace fs = std::filesystem;

namespace {

// A program file found in a folder; a link is never followed, since it may
// name another student's work or the instructor's solution.
struct found_file {
  fs::path path;
  bool link = false;
  fs::path top;  // the folder named, which messages name the file from
};

struct folder_contents {
  std::vector<found_file> files;
  std::vector<std::pair<fs::path, std::string>> unreadable;  // a folder and why
  std::vector<fs::path> below;                               // the folders right below the one walked
};

const char* const NO_PROGRAM = "no .asm or .COD file in the submission";
const char* const A_LINK = "a link, not a program file";

// Every program file in dir and the folders below it; hidden names and
// links to folders are passed over.
void walk(const fs::path& dir, const fs::path& top, folder_contents& into) {
  std::error_code e;
  fs::directory_iterator it(dir, e);
  if (e) return into.unreadable.push_back({dir, e.message()});
  std::vector<fs::directory_entry> entries;
  for (fs::directory_iterator end; !e && it != end; it.increment(e)) entries.push_back(*it);
  if (e) return into.unreadable.push_back({dir, e.message()});
  for (const fs::directory_entry& entry : entries) {
    const std::string name = entry.path().filename().string();
    if (name[0] == '.') continue;
    const fs::file_type type = entry.symlink_status(e).type();
    if (type == fs::file_type::symlink) {
      if (is_submission(name)) into.files.push_back({entry.path(), true, top});
    } else if (type == fs::file_type::directory) {
      if (dir == top) into.below.push_back(entry.path());
      walk(entry.path(), top, into);
    } else if (is_submission(name)) {
      into.files.push_back({entry.path(), false, top});
    }
  }
}

// A named file that is a link, or that does not exist and so stands for
// the entry of its folder that differs only in case (as the file layer
// takes names), which is one.
bool is_link(const std::string& path) {
  std::error_code e;
  const fs::file_type type = fs::symlink_status(path, e).type();
  if (type != fs::file_type::not_found) return type == fs::file_type::symlink;
  const fs::path p(path);
  const fs::path folder = p.parent_path().empty() ? fs::path(".") : p.parent_path();
  for (fs::directory_iterator it(folder, e), end; !e && it != end; it.increment(e))
    if (strcasecmp(it->path().filename().c_str(), p.filename().c_str()) == 0 && it->is_symlink(e)) return true;
  return false;
}

std::string student_of(const fs::path& path, bool folder) {
  return escaped_name(folder ? path.filename().string() : path.stem().string());
}

bool picked(const std::string& pick, const fs::path& file, const fs::path& folder) {
  if (pick.empty()) return true;
  const std::string name = pick.find('/') == std::string::npos ? file.filename().string()
                                                               : file.lexically_relative(folder).string();
  return fnmatch(pick.c_str(), name.c_str(), 0) == 0;
}

std::string count_word(std::size_t n) {
  const char* const words[] = {"no", "one", "two", "three", "four", "five", "six", "seven", "eight", "nine", "ten"};
  return n < std::size(words) ? words[n] : std::to_string(n);
}

// One student's submission from the program files in their folder (or in
// all that was named, folder empty): exactly one is graded, else the
// reason, which names the files from the folder they were found in.
submission one_of(std::string name, std::string student, const std::vector<found_file>& files, const fs::path& folder,
                  const finding_rules& rules, const std::string& unreadable) {
  submission s{std::move(name), std::move(student), "", ""};
  std::vector<const found_file*> chosen;
  for (const found_file& f : files)
    if (picked(rules.pick, f.path, folder.empty() ? f.top : folder)) chosen.push_back(&f);
  auto shown = [&folder](const found_file& f) {
    return escaped_name(f.path.lexically_relative(folder.empty() ? f.top : folder).string());
  };
  if (chosen.size() == 1) {
    if (chosen[0]->link)
      s.problem = shown(*chosen[0]) + ": " + A_LINK;
    else
      s.program = chosen[0]->path.string();
  } else if (chosen.empty()) {
    s.problem = !unreadable.empty() ? unreadable
                : files.empty()     ? NO_PROGRAM
                                    : std::string(NO_PROGRAM) + " matches --pick " + escaped_name(rules.pick);
  } else {
    s.problem = count_word(chosen.size()) + " program files: ";
    for (std::size_t k = 0; k < chosen.size(); ++k) {
      if (k == 10) {
        s.problem += ", ...";
        break;
      }
      s.problem += (k ? ", " : "") + shown(*chosen[k]);
    }
    s.problem += "; name one with --pick";
  }
  return s;
}

std::string folded(std::string text) {
  for (char& ch : text)
    if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
  return text;
}

// Whether two program files in the named folders have one name, as when
// every student hands in main.asm in a folder of their own.
bool names_repeat(const std::vector<folder_contents>& folders) {
  std::set<std::string> seen;
  for (const folder_contents& c : folders)
    for (const found_file& f : c.files)
      if (!seen.insert(folded(f.path.filename().string())).second) return true;
  return false;
}

std::string unreadable_text(const std::string& why) { return "the folder cannot be read (" + why + ")"; }

// A named folder's submissions, each student's folder one.
void by_folder(const fs::path& top, const folder_contents& c, const finding_rules& rules,
               std::vector<submission>& out) {
  std::map<fs::path, std::vector<found_file>> students;
  for (const fs::path& below : c.below) students[below];
  for (const found_file& f : c.files) {
    const fs::path rel = f.path.lexically_relative(top);
    if (std::distance(rel.begin(), rel.end()) > 1)
      students[top / *rel.begin()].push_back(f);
    else
      out.push_back(f.link ? submission{escaped_name(f.path.string()), student_of(f.path, false), "", A_LINK}
                           : submission{escaped_name(f.path.string()), student_of(f.path, false), f.path.string(), ""});
  }
  for (const auto& [where, why] : c.unreadable)
    if (where == top) out.push_back({escaped_name(top.string()), student_of(top, true), "", unreadable_text(why)});
  for (const auto& [folder, files] : students) {
    std::string unreadable;
    for (const auto& [where, why] : c.unreadable)
      if (where == folder) unreadable = unreadable_text(why);
    out.push_back(one_of(escaped_name(folder.string()), student_of(folder, true), files, folder, rules, unreadable));
  }
}

}  // namespace

std::optional<wrong_argument> find_submissions(const std::vector<std::string>& named, const finding_rules& rules,
                                               std::vector<submission>& out) {
  // Folders are walked first, so that naming may look at the whole class.
  std::vector<folder_contents> folders(named.size());
  std::vector<bool> is_folder(named.size());
  for (std::size_t k = 0; k < named.size(); ++k) {
    std::error_code e;
    is_folder[k] = fs::is_directory(named[k], e);
    if (!is_folder[k]) continue;
    walk(named[k], named[k], folders[k]);
    std::sort(folders[k].files.begin(), folders[k].files.end(),
              [](const found_file& a, const found_file& b) { return a.path < b.path; });
  }

  if (rules.one_submission) {
    std::vector<found_file> files;
    std::string unreadable;
    for (std::size_t k = 0; k < named.size(); ++k) {
      if (!is_folder[k]) {
        if (!is_submission(named[k]))
          return wrong_argument{named[k], "a submission is a .COD or .asm file, or a folder"};
        files.push_back({named[k], is_link(named[k]), fs::path(named[k]).parent_path()});
        continue;
      }
      files.insert(files.end(), folders[k].files.begin(), folders[k].files.end());
      if (!folders[k].unreadable.empty()) unreadable = unreadable_text(folders[k].unreadable[0].second);
    }
    fs::path first = fs::path(named[0]).lexically_normal();
    if (first.filename().empty()) first = first.parent_path();  // a folder named with a / at its end
    out.push_back(one_of(escaped_name(named[0]), student_of(first, is_folder[0]), files, {}, rules, unreadable));
    return std::nullopt;
  }

  const naming by = rules.by != naming::automatic ? rules.by : names_repeat(folders) ? naming::folder : naming::file;
  for (std::size_t k = 0; k < named.size(); ++k) {
    const std::string& path = named[k];
    if (!is_folder[k]) {
      if (!is_submission(path)) return wrong_argument{path, "a submission is a .COD or .asm file, or a folder"};
      // One that cannot be read scores 0 with the reader's reason.
      out.push_back(is_link(path) ? submission{escaped_name(path), student_of(path, false), "", A_LINK}
                                  : submission{escaped_name(path), student_of(path, false), path, ""});
      continue;
    }
    std::vector<submission> found;
    const folder_contents& c = folders[k];
    if (by == naming::folder) {
      by_folder(path, c, rules, found);
    } else {
      for (const found_file& f : c.files)
        if (picked(rules.pick, f.path, path))
          found.push_back(
              f.link ? submission{escaped_name(f.path.string()), student_of(f.path, false), "", A_LINK}
                     : submission{escaped_name(f.path.string()), student_of(f.path, false), f.path.string(), ""});
      for (const auto& [where, why] : c.unreadable)
        found.push_back({escaped_name(where.string()), student_of(where, true), "", unreadable_text(why)});
    }
    if (found.empty()) return wrong_argument{path, "the folder holds no .COD or .asm file"};
    std::sort(found.begin(), found.end(), [](const submission& a, const submission& b) { return a.name < b.name; });
    out.insert(out.end(), found.begin(), found.end());
  }
  return std::nullopt;
}
