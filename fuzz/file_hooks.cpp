// The file layer tells its backend when files change; the fuzzers keep no
// files anywhere else, so there is nothing to tell.
#include "platform/backend.h"

namespace backend {

void file_opened(const char*) {}
void files_changed() {}

}  // namespace backend
