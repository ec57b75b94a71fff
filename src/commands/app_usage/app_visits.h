#pragma once
// The order of the applications of a range's sessions, folded into what the
// Focus & productivity page shows of it (ui/src/dashboard/pages/focus/appVisits.ts),
// so the page reads a few numbers and one day's visits instead of every usage
// segment of the range.
//
// A visit is a run of segments, oldest start first, of one application name
// in one context on one local day: the context is the segment's own project,
// else its session's, else "unassigned"; segments of break sessions form
// none. Between two visits of a day the context either changes (a context
// change) or stays (a handoff from one application to another).
#include <nlohmann/json.hpp>

#include <string>

#include "store/db.h"

namespace vantory::commands::app_usage {

// {"texts": each application name, icon key and context once, in the order
//  first met;
//  "contextChanges": the context changes of the days;
//  "handoffs": [[from, to, count, from icon or -1, to icon or -1]], the
//  handoffs between two application names, in the order each pair is first
//  met (its icons those of that first handoff's two visits);
//  "latest": {"date": the last day with a visit, or null,
//             "visits": [[application, icon or -1, context, minute]]}},
// the texts by their index; a visit's icon is its first segment's (-1 when
// that has none), its minute the local clock minute of its start, rounded. The days and
// sessions are those of get_app_entries_range_local and
// get_time_entries_range_local for the same range; `sessions_from`, when not
// empty, is the first day of the sessions instead (the start of a wider range
// whose last days these are, so that a segment of a session begun before them
// has the context and the break it has in the wider range's read).
nlohmann::json read_app_visits(db::Connection& conn, const std::string& owner, const std::string& start_date,
                               const std::string& end_date, const std::string& sessions_from = "");

}  // namespace vantory::commands::app_usage
