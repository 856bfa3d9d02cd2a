// The child side plays the script into the scripted backend and sends back
// what it recorded; the parent waits for it and rebuilds the outcome.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/backend.h"
#include "platform/graphics.h"
#include "platform/screen.h"
#include "platform/side.h"
#include "platform/script/script_backend.h"
#include "support/scenario.h"

namespace scenario {

namespace {

// A program that stops polling for this long (real time) is taken for hung.
constexpr unsigned WATCHDOG_SECONDS = 120;

// Thrown from a polling point when the script is used up; only the harness
// catches it, so the program under test never sees it.
struct script_used_up {};

struct timed_step {
  unsigned long long at;
  const script::step* step;
};

// The child's whole state is static: exit() may be called from deep inside
// the program, and the handler that reports then must still find it.
struct child_state {
  std::vector<timed_step> timeline;
  std::size_t next = 0;
  unsigned long long end_ms = 0;  // last step plus settle time
  bool finished = false;          // the program is over: polls no longer stop it
  const std::function<std::string()>* report = nullptr;
  std::FILE* captured_out = nullptr;
  int write_fd = -1;
  testing::TestPartResultArray failures;  // assertions that failed in the child
  outcome result;
};

child_state child;

void fail_and_stop(const std::string& why) {
  child.result.error = why;
  throw script_used_up{};
}

void apply(const script::step& s) {
  switch (s.kind) {
    case script::step::pause: break;
    case script::step::move_to: backend_input::pointer_moved(s.a, s.b); break;
    case script::step::press_buttons:
      for (int bit = 1; bit <= 4; bit <<= 1) {
        if (s.a & bit) backend_input::button_changed(bit, true);
      }
      break;
    case script::step::release_all: backend_input::all_buttons_up(); break;
    case script::step::key_code: backend_input::key_code(s.a); break;
    case script::step::close_request: backend_input::close_requested(); break;
    case script::step::caption_move: {
      const screen::drawn_text* t = screen::find_text(s.caption.c_str(), s.left, s.top, s.right, s.bottom);
      if (!t) fail_and_stop("caption \"" + s.caption + "\" is not on the screen");
      backend_input::pointer_moved((t->left + t->right) / 2, (t->top + t->bottom) / 2);
      break;
    }
    // As the backends hand on a press over the picture beside.
    case script::step::beside_press:
      side::pointer_moved(s.a, s.b);
      side::pressed(s.a, s.b);
      break;
    case script::step::beside_caption_press: {
      const drawn_text* t = side::find_text(s.caption.c_str());
      if (!t) fail_and_stop("caption \"" + s.caption + "\" is not beside the screen");
      side::pressed((t->left + t->right) / 2, (t->top + t->bottom) / 2);
      break;
    }
  }
}

void on_poll() {
  if (child.finished) return;
  unsigned long long now = script_backend::current.now_ms;
  while (child.next < child.timeline.size() && child.timeline[child.next].at <= now) {
    apply(*child.timeline[child.next++].step);
  }
  if (child.next == child.timeline.size() && now >= child.end_ms) throw script_used_up{};
}

void plan(const script& s) {
  unsigned long long t = 0;
  for (const script::step& step : s.steps) {
    if (step.kind == script::step::pause) {
      t += static_cast<unsigned>(step.a);
    } else {
      child.timeline.push_back({t, &step});
    }
  }
  child.end_ms = t + s.settle_ms;
}

// --- the wire format: plain fields in a fixed order ---

void put_bytes(std::string& w, const void* p, std::size_t n) { w.append(static_cast<const char*>(p), n); }
void put_int(std::string& w, long long v) { put_bytes(w, &v, sizeof v); }
void put_string(std::string& w, const std::string& s) {
  put_int(w, static_cast<long long>(s.size()));
  w += s;
}

struct reader {
  const std::string& data;
  std::size_t pos = 0;
  bool ok = true;

  void bytes(void* p, std::size_t n) {
    if (!ok || data.size() - pos < n) {
      ok = false;
      return;
    }
    std::memcpy(p, data.data() + pos, n);
    pos += n;
  }
  long long number() {
    long long v = 0;
    bytes(&v, sizeof v);
    return v;
  }
  std::string text() {
    long long n = number();
    if (!ok || n < 0 || static_cast<unsigned long long>(n) > data.size() - pos) {
      ok = false;
      return {};
    }
    std::string s = data.substr(pos, static_cast<std::size_t>(n));
    pos += static_cast<std::size_t>(n);
    return s;
  }
};

std::string encode(const outcome& o) {
  std::string w;
  put_int(w, o.stopped_by_script);
  put_int(w, o.returned);
  put_int(w, o.exit_status);
  put_int(w, static_cast<long long>(o.tones.size()));
  for (const tone& t : o.tones) {
    put_int(w, t.hz);
    put_int(w, t.ms);
  }
  put_string(w, o.printed);
  put_int(w, static_cast<long long>(o.shell_calls.size()));
  for (const std::string& c : o.shell_calls) put_string(w, c);
  put_string(w, std::string(o.frame.begin(), o.frame.end()));
  put_string(w, std::string(o.beside.begin(), o.beside.end()));
  put_string(w, o.report);
  put_int(w, o.virtual_ms);
  put_string(w, o.out);
  put_string(w, o.error);
  return w;
}

bool decode(const std::string& data, outcome* o, std::string* failures) {
  reader r{data};
  o->stopped_by_script = r.number() != 0;
  o->returned = r.number() != 0;
  o->exit_status = static_cast<int>(r.number());
  long long tones = r.number();
  for (long long i = 0; r.ok && i < tones; ++i) {
    tone t;
    t.hz = static_cast<unsigned>(r.number());
    t.ms = static_cast<unsigned>(r.number());
    o->tones.push_back(t);
  }
  o->printed = r.text();
  long long calls = r.number();
  for (long long i = 0; r.ok && i < calls; ++i) o->shell_calls.push_back(r.text());
  std::string frame = r.text();
  o->frame.assign(frame.begin(), frame.end());
  std::string beside = r.text();
  o->beside.assign(beside.begin(), beside.end());
  o->report = r.text();
  o->virtual_ms = static_cast<unsigned>(r.number());
  o->out = r.text();
  o->error = r.text();
  *failures = r.text();
  return r.ok && r.pos == data.size();
}

// Assertions that failed inside the child, as file, line and message, so
// that the parent can fail the test with them.
std::string encode_failures() {
  std::string w;
  for (int i = 0; i < child.failures.size(); ++i) {
    const testing::TestPartResult& part = child.failures.GetTestPartResult(i);
    if (!part.failed()) continue;
    put_string(w, part.file_name() ? part.file_name() : "");
    put_int(w, part.line_number());
    put_string(w, part.message());
  }
  return w;
}

void report_failures(reader& r) {
  while (r.ok && r.pos < r.data.size()) {
    std::string file = r.text();
    int line = static_cast<int>(r.number());
    std::string message = r.text();
    if (r.ok) ADD_FAILURE_AT(file.c_str(), line) << "inside the scenario: " << message;
  }
}

std::string read_captured_out() {
  std::string text;
  std::fflush(stdout);
  if (!child.captured_out) return text;
  std::rewind(child.captured_out);
  char buf[4096];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, child.captured_out)) > 0) text.append(buf, n);
  return text;
}

// Everything the parent gets, sent once, however the program ended.
void send_result() {
  child.finished = true;
  outcome& o = child.result;
  if (*child.report) o.report = (*child.report)();
  script_backend::finish_tone();
  for (const script_backend::tone_record& t : script_backend::current.tones) {
    o.tones.push_back({t.hz, static_cast<unsigned>(t.length_ms)});
  }
  o.printed = script_backend::current.printed;
  o.shell_calls = script_backend::current.shell_calls;
  const std::uint8_t* p = screen::pixels();
  o.frame.assign(p, p + screen::WIDTH * screen::HEIGHT);
  if (side::shown()) o.beside.assign(side::pixels(), side::pixels() + side::WIDTH * side::HEIGHT);
  o.virtual_ms = static_cast<unsigned>(script_backend::current.now_ms);
  o.out = read_captured_out();

  std::string wire = encode(o);
  std::string failures = encode_failures();
  put_int(wire, static_cast<long long>(failures.size()));
  wire += failures;
  std::size_t done = 0;
  while (done < wire.size()) {
    ssize_t n = write(child.write_fd, wire.data() + done, wire.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  close(child.write_fd);
}

// exit() from the program: report first, then let the exit go on, so that
// the program's own static destructors still run as they would.
void on_program_exit(int status, void*) {
  if (child.finished) return;
  child.result.exit_status = status;
  send_result();
}

[[noreturn]] void run_child(const script& s, const std::function<void()>& program,
                            const std::function<std::string()>& report, int write_fd) {
  alarm(WATCHDOG_SECONDS);
  // Kept for the child's whole life, which ends in _exit or exit.
  new testing::ScopedFakeTestPartResultReporter(
      testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &child.failures);
  child.write_fd = write_fd;
  child.report = &report;
  child.captured_out = std::tmpfile();
  if (child.captured_out) dup2(fileno(child.captured_out), STDOUT_FILENO);

  script_backend::current = {};
  script_backend::current.start_of_day_ms = ((static_cast<unsigned long long>(s.hour) * 60 + s.min) * 60 + s.sec) *
                                            1000;
  script_backend::current.pointer_present = s.mouse;
  script_backend::current.on_poll = on_poll;
  plan(s);
  on_exit(on_program_exit, nullptr);

  int driver = DETECT, mode = 0;
  initgraph(&driver, &mode, "");
  try {
    program();
    child.result.returned = true;
  } catch (const script_used_up&) {
    child.result.stopped_by_script = true;
  }
  send_result();
  _exit(0);
}

}  // namespace

outcome run(const script& s, const std::function<void()>& program, const std::function<std::string()>& report) {
  outcome o;
  std::fflush(nullptr);
  int fds[2];
  if (pipe(fds) != 0) {
    o.error = "no pipe for the scenario";
    return o;
  }
  pid_t pid = fork();
  if (pid < 0) {
    close(fds[0]);
    close(fds[1]);
    o.error = "cannot fork the scenario";
    return o;
  }
  if (pid == 0) {
    close(fds[0]);
    run_child(s, program, report, fds[1]);
  }
  close(fds[1]);
  std::string data;
  char buf[65536];
  for (;;) {
    ssize_t n = read(fds[0], buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    data.append(buf, static_cast<std::size_t>(n));
  }
  close(fds[0]);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }

  std::string failures;
  if (decode(data, &o, &failures)) {
    reader r{failures};
    report_failures(r);
  } else {
    o = outcome{};
    o.frame.assign(screen::WIDTH * screen::HEIGHT, 0);
    if (WIFSIGNALED(status)) {
      o.signal = WTERMSIG(status);
      o.error = std::string("the program was ended by signal ") + std::to_string(o.signal) + " (" +
                strsignal(o.signal) + ")";
    } else {
      o.error = "the program ended without a report, status " +
                std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1);
    }
  }
  if (!o.error.empty()) std::fprintf(stderr, "scenario: %s\n", o.error.c_str());
  return o;
}

}  // namespace scenario
