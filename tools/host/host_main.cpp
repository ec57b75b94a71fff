// vantory-host: the app's store start-up and command dispatcher with no
// windows. One JSON object per line in, one per line out:
//   in : {"id": 1, "cmd": "get_projects_local", "args": {...}, "window": "main"}
//        {"id": 2, "cmd": "...", "bytes": "<base64>"}
//   out: {"id": 1, "ok": <result>} | {"id": 1, "err": "<text>"}
//        {"event": "name", "payload": <json>}
// Log lines go to standard error. Exits 0 at end of input once every call is
// answered; a failing store start-up exits 1.
#include "host.h"

int main(int argc, char** argv) { return vantory::host::run(argc, argv); }
