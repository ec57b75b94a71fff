#pragma once
#include "ipc/body_table.h"

namespace vantory::commands {
// Onboarding progress and answers, and the privacy consent: save, load,
// complete and reset the progress; save an answer; record and ask for consent.
void attach_onboarding_persistence(ipc::BodyTable& table);
}  // namespace vantory::commands
