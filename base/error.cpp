/*
 * Throws the message as a RuntimeError, with `located` still false.
 */
#include "base/error.h"

namespace mv {

void runtime_error(const std::string& message) { throw RuntimeError(message); }

}  // namespace mv
