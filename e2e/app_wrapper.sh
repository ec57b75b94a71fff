#!/bin/sh
# Started by WebKitWebDriver in place of the app: runs the app and records
# its exit code in $VANTORY_E2E_EXIT_FILE, so a test can check it.
"$VANTORY_E2E_APP" "$@" >>"$VANTORY_E2E_LOG" 2>&1 &
pid=$!
echo $pid >"$VANTORY_E2E_EXIT_FILE.pid"
trap 'kill -TERM $pid 2>/dev/null' TERM INT
while :; do
  wait $pid
  code=$?
  kill -0 $pid 2>/dev/null || break
done
echo $code >"$VANTORY_E2E_EXIT_FILE"
exit $code
