// Return guessing: where the return that ends a block most likely goes, so
// that its code can go on there without the dispatch.
#include "core/translate_blocks.h"

#include <algorithm>

namespace translation {

namespace {

// A return first tries this many of the places its subroutine's calls
// return to, found by following it this many blocks from each call.
constexpr unsigned MAX_GUESSED = 4, MAX_FOLLOWED = 64;

}  // namespace

// A return that ends a block reached from a call's subroutine (by jumps,
// the blocks after it, and after the calls it makes) is likely to go back
// to that call: its code can then go on there without the dispatch.
void program_blocks::guess_returns() {
  returns.assign(blocks.size(), {});
  std::vector<unsigned> seen(blocks.size(), 0), work;
  unsigned walk = 0;
  for (const block& caller : blocks)
    for (const insn& call : caller.body) {
      if (call.k != kind::call && call.k != kind::call_if) continue;
      ++walk;
      work.assign(1, entry_of[call.word() - PROG_START]);
      for (unsigned followed = 0; !work.empty() && followed < MAX_FOLLOWED;) {
        const unsigned number = work.back();
        work.pop_back();
        if (!number || seen[number - 1] == walk) continue;
        seen[number - 1] = walk, ++followed;
        const block& b = blocks[number - 1];
        if (b.end == tail::go_to) work.push_back(entry_of[b.next - PROG_START]);
        if (b.body.empty()) continue;
        const insn& last = b.body.back();
        const unsigned back = call.addr + call.length;
        std::vector<unsigned>& guesses = returns[number - 1];
        if ((last.k == kind::ret || last.k == kind::ret_if) && guesses.size() < MAX_GUESSED &&
            std::find(guesses.begin(), guesses.end(), back) == guesses.end())
          guesses.push_back(back);
        if (last.k == kind::jump || last.k == kind::jump_if) work.push_back(entry_of[last.word() - PROG_START]);
        if (last.k == kind::call) work.push_back(entry_of[last.addr + last.length - PROG_START]);
      }
    }
}

}  // namespace translation
