// The desktop's host for translated code: it carries out the module the
// translator writes with a small interpreter of the WebAssembly it uses
// (one function, i32 only: blocks, loops, ifs, branches, locals, loads and
// stores, constants and integer arithmetic), so that the translator and
// its check run here as they run in the browser. Addresses in the module
// are handed out by native_address, one region of REGION_SPAN bytes for
// each object the translator names.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/native_code.h"

namespace {

constexpr std::uint32_t REGION_SPAN = 1u << 24;  // more than any object the module reads
constexpr std::size_t MAX_REGIONS = 255;         // region 0 is left out, so that 0 is no address

std::vector<const void*> regions;  // region k + 1 starts at (k + 1) * REGION_SPAN

// An address the module was not given is the translator's fault: stop there.
std::uint8_t* host_address(std::uint32_t address) {
  const std::uint32_t k = address / REGION_SPAN;
  if (k == 0 || k > regions.size()) {
    std::fprintf(stderr, "native code: address %08X names no object\n", static_cast<unsigned>(address));
    std::abort();
  }
  return const_cast<std::uint8_t*>(static_cast<const std::uint8_t*>(regions[k - 1])) + address % REGION_SPAN;
}

enum : std::uint8_t {
  BLOCK = 0x02,
  LOOP = 0x03,
  IF = 0x04,
  END = 0x0B,
  BR = 0x0C,
  BR_TABLE = 0x0E,
  LOCAL_GET = 0x20,
  LOCAL_SET = 0x21,
  LOCAL_TEE = 0x22,
  LOAD = 0x28,
  LOAD8_U = 0x2D,
  LOAD16_U = 0x2F,
  STORE = 0x36,
  STORE8 = 0x3A,
  STORE16 = 0x3B,
  CONST = 0x41,
  EQZ = 0x45,
  EQ = 0x46,
  LE_U = 0x4D,
  GE_U = 0x4F,
  ADD = 0x6A,
  SUB = 0x6B,
  AND = 0x71,
  OR = 0x72,
  XOR = 0x73,
  SHL = 0x74,
  SHR_U = 0x76,
};

struct reader {
  const std::vector<std::uint8_t>& b;
  std::size_t at;
  bool ok = true;

  std::uint8_t byte() {
    if (at >= b.size()) {
      ok = false;
      return END;
    }
    return b[at++];
  }
  std::uint32_t uleb() {
    std::uint32_t v = 0;
    for (int shift = 0; ok && shift < 35; shift += 7) {
      const std::uint8_t x = byte();
      v |= std::uint32_t{x & 0x7Fu} << shift;
      if (!(x & 0x80)) return v;
    }
    ok = false;
    return 0;
  }
  std::int32_t sleb() {
    std::int64_t v = 0;
    int shift = 0;
    std::uint8_t x = 0x80;
    while (ok && (x & 0x80) && shift < 35) {
      x = byte();
      v |= std::int64_t{x & 0x7F} << shift;
      shift += 7;
    }
    if (x & 0x80) ok = false;
    if (shift < 64 && (x & 0x40)) v |= -(std::int64_t{1} << shift);
    return static_cast<std::int32_t>(v);
  }
};

// The kept function: its code, its local count and, for each block, loop
// and if, where its end is.
struct function {
  std::vector<std::uint8_t> code;
  std::uint32_t locals = 0;
  std::vector<std::size_t> end_of;  // by the position just after the construct's type byte
};
function kept;
bool have_function = false;

// Finds the matching end of every construct; false on an opcode the
// translator never writes.
bool map_ends(function& f) {
  f.end_of.assign(f.code.size() + 1, 0);
  std::vector<std::size_t> open;
  reader r{f.code, 0};
  while (r.ok && r.at < f.code.size()) {
    const std::uint8_t op = r.byte();
    switch (op) {
      case BLOCK:
      case LOOP:
      case IF:
        r.byte();  // the block type
        open.push_back(r.at);
        break;
      case END:
        if (open.empty()) return r.at == f.code.size();  // the function's own end
        f.end_of[open.back()] = r.at;
        open.pop_back();
        break;
      case BR:
      case LOCAL_GET:
      case LOCAL_SET:
      case LOCAL_TEE: r.uleb(); break;
      case BR_TABLE:
        for (std::uint32_t n = r.uleb() + 1; r.ok && n > 0; --n) r.uleb();
        break;
      case LOAD:
      case LOAD8_U:
      case LOAD16_U:
      case STORE:
      case STORE8:
      case STORE16: r.uleb(), r.uleb(); break;
      case CONST: r.sleb(); break;
      case EQZ:
      case EQ:
      case LE_U:
      case GE_U:
      case ADD:
      case SUB:
      case AND:
      case OR:
      case XOR:
      case SHL:
      case SHR_U: break;
      default: return false;
    }
  }
  return false;
}

// The function body of a module of one function: the code section's only entry.
bool read_module(const std::uint8_t* module, std::size_t size, function& f) {
  const std::vector<std::uint8_t> m(module, module + size);
  reader r{m, 8};
  while (r.ok && r.at < m.size()) {
    const std::uint8_t id = r.byte();
    const std::uint32_t length = r.uleb();
    const std::size_t next = r.at + length;
    if (id == 10) {
      if (r.uleb() != 1) return false;
      const std::uint32_t body = r.uleb();
      const std::size_t body_end = r.at + body;
      for (std::uint32_t groups = r.uleb(); r.ok && groups > 0; --groups) {
        f.locals += r.uleb();
        if (r.byte() != 0x7F) return false;  // i32
      }
      if (!r.ok || body_end > m.size()) return false;
      f.code.assign(m.begin() + static_cast<std::ptrdiff_t>(r.at), m.begin() + static_cast<std::ptrdiff_t>(body_end));
      return map_ends(f);
    }
    r.at = next;
  }
  return false;
}

struct frame {
  std::size_t start;  // a loop's first instruction
  std::size_t end;    // just after the construct's end
  bool loop;
};

}  // namespace

std::uint32_t native_address(const void* p) {
  for (std::size_t k = 0; k < regions.size(); ++k)
    if (regions[k] == p) return static_cast<std::uint32_t>((k + 1) * REGION_SPAN);
  // The translator names a handful of objects; more would be its fault.
  if (regions.size() == MAX_REGIONS) {
    std::fprintf(stderr, "native code: more than %zu objects named\n", MAX_REGIONS);
    std::abort();
  }
  regions.push_back(p);
  return static_cast<std::uint32_t>(regions.size() * REGION_SPAN);
}

bool load_native_code(const std::uint8_t* module, std::size_t size) {
  function f;
  have_function = read_module(module, size, f);
  if (have_function) kept = std::move(f);
  return have_function;
}

void run_native_code(std::uint32_t arg) {
  if (!have_function) return;
  const std::vector<std::uint8_t>& code = kept.code;
  std::vector<std::uint32_t> local(1 + kept.locals, 0), stack;
  std::vector<frame> frames;
  local[0] = arg;
  reader r{code, 0};
  auto pop = [&] {
    const std::uint32_t v = stack.back();
    stack.pop_back();
    return v;
  };
  auto branch = [&](std::uint32_t depth) {
    frames.resize(frames.size() - depth);
    const frame target = frames.back();
    if (target.loop) {
      r.at = target.start;
    } else {
      frames.pop_back();
      r.at = target.end;
    }
  };
  while (r.at < code.size()) {
    const std::uint8_t op = r.byte();
    switch (op) {
      case BLOCK:
      case LOOP: {
        r.byte();
        frames.push_back({r.at, kept.end_of[r.at], op == LOOP});
        break;
      }
      case IF: {
        r.byte();
        const std::size_t end = kept.end_of[r.at];
        if (pop())
          frames.push_back({r.at, end, false});
        else
          r.at = end;
        break;
      }
      case END:
        if (frames.empty()) return;
        frames.pop_back();
        break;
      case BR: branch(r.uleb()); break;
      case BR_TABLE: {
        const std::uint32_t n = r.uleb(), index = pop();
        // The label at index, or the default after the n labels.
        std::uint32_t depth = 0;
        for (std::uint32_t k = 0; k <= n; ++k) {
          depth = r.uleb();
          if (k == index) break;
        }
        branch(depth);
        break;
      }
      case LOCAL_GET: stack.push_back(local[r.uleb()]); break;
      case LOCAL_SET: local[r.uleb()] = pop(); break;
      case LOCAL_TEE: local[r.uleb()] = stack.back(); break;
      case LOAD:
      case LOAD8_U:
      case LOAD16_U: {
        r.uleb();
        const std::uint32_t offset = r.uleb();
        const std::uint8_t* p = host_address(pop() + offset);
        std::uint32_t v = 0;
        std::memcpy(&v, p, op == LOAD ? 4 : op == LOAD16_U ? 2 : 1);  // the host is little-endian, as the module
        stack.push_back(v);
        break;
      }
      case STORE:
      case STORE8:
      case STORE16: {
        r.uleb();
        const std::uint32_t offset = r.uleb(), v = pop();
        std::memcpy(host_address(pop() + offset), &v, op == STORE ? 4 : op == STORE16 ? 2 : 1);
        break;
      }
      case CONST: stack.push_back(static_cast<std::uint32_t>(r.sleb())); break;
      case EQZ: stack.back() = stack.back() == 0; break;
      default: {
        const std::uint32_t y = pop(), x = pop();
        switch (op) {
          case EQ: stack.push_back(x == y); break;
          case LE_U: stack.push_back(x <= y); break;
          case GE_U: stack.push_back(x >= y); break;
          case ADD: stack.push_back(x + y); break;
          case SUB: stack.push_back(x - y); break;
          case AND: stack.push_back(x & y); break;
          case OR: stack.push_back(x | y); break;
          case XOR: stack.push_back(x ^ y); break;
          case SHL: stack.push_back(x << (y & 31)); break;
          default: stack.push_back(x >> (y & 31)); break;  // SHR_U
        }
      }
    }
  }
}
