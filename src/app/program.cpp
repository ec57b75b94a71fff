#include "app/program.h"

#include <algorithm>
#include <thread>

namespace vantory {
namespace {
size_t blocking_threads() { return std::clamp<size_t>(std::thread::hardware_concurrency(), 4, 16); }
}  // namespace

Program::Program(ipc::EventSink& events, bool headless) : tasks_(4, "vantory-task"), blocking_(blocking_threads(), "vantory-block") {
  context_.events = &events;
  context_.headless = headless;
  commands::attach_all(bodies_);
  dispatcher_ = std::make_unique<ipc::Dispatcher>(context_, bodies_, tasks_, blocking_);
}

Program::~Program() {
  finish_pending_calls();
  stop_services();
}

int Program::start_store() { return 0; }

void Program::start_services() {}

void Program::stop_services() {}

void Program::finish_pending_calls() {
  // A task may hand its body to the blocking pool, never the other way round.
  tasks_.drain();
  blocking_.drain();
}

}  // namespace vantory
