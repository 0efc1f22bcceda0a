// The caller's cancel check, called between steps of an execution.
#include <utility>

#include "clipping/Engine.h"

namespace clip {

void Engine::SetCancelCheck(CancelCheck check) { cancelCheck = std::move(check); }

void Engine::CallCancelCheck() const {
    cancelling = true;
    cancelCheck();
    cancelling = false;
}

void Engine::PassOnCancellation() const {
    if (!cancelling) return;
    cancelling = false;
    throw;
}

}  // namespace clip
