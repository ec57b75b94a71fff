#!/bin/sh
# Started by WebKitWebDriver in place of the app: runs the app and records
# its exit code in $VANTORY_E2E_EXIT_FILE, so a test can check it.
"$VANTORY_E2E_APP" "$@" >>"$VANTORY_E2E_LOG" 2>&1 &
pid=$!
echo $pid >"$VANTORY_E2E_EXIT_FILE.pid"
trap 'kill -TERM $pid 2>/dev/null' TERM INT
# A trapped signal cuts the wait short (an answer above 128 while the app still
# runs); the shell keeps an ended child's status, so waiting until two waits
# agree gives the app's own end. A pid once reaped may be handed to another
# process at once, so it is never probed nor signalled after that.
wait $pid
code=$?
while :; do
  wait $pid
  again=$?
  [ $again -eq $code ] && break
  code=$again
done
trap '' TERM INT
echo $code >"$VANTORY_E2E_EXIT_FILE"
exit $code
