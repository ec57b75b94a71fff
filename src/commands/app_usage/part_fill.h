#pragma once
// The kept session parts (session_summary.h) of a whole history, made off the
// pages' path. A range read that finds finished sessions without a kept part
// makes their parts from every segment of its days, which on a long history
// never read before (a store that has just gained the kept parts, or a history
// pulled from the cloud) costs a page its first open. After such a read the
// owner's other days with a session lacking a part are read the same way in
// the background, newest day first, a week at a time, each read keeping what
// it made; the next page's read takes the kept parts.
#include <functional>
#include <string>

#include "store/db.h"

namespace vantory::commands::app_usage {

// Reads the owner's days holding a finished session without a kept part, newest
// first, a week of days at a time, through `read` (given a function to run on a
// connection of the owner's store), until none is left, a day has been read
// once, or `stop()`. Answers how many reads were made.
int fill_missing_parts(const std::function<void(const std::function<void(db::Connection&)>&)>& read,
                       const std::string& owner, double now_ms, const std::function<bool()>& stop);

// Starts fill_missing_parts on the active profile's readers on a thread of its
// own, unless one runs or one ran for `owner` before in this run of the
// program; it ends when the active profile's owner is no longer `owner`.
// Never throws.
void fill_missing_parts_later(const std::string& owner);

// Stops a fill at its next week and waits for it (quit, vantory-host's end of input).
void finish_part_fills();

}  // namespace vantory::commands::app_usage
