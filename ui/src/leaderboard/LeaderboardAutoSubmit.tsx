// Mounted in the dashboard frame: while the signed-in account has joined, sends this and last
// week's numbers when due (no mark, an hour after the last, or a mark in the future), checked
// every minute. The mark is written before sending, so a failing service is asked once an hour.
import { useEffect, useState, useSyncExternalStore } from 'react';
import { useAuth } from '../cloud/authContext';
import { useReportRecords } from '../kit/data/hooks';
import { currentDayKey } from '../kit/data/ranges';
import { addDaysToKey, weekdayIndex } from '../kit/services/timeFormat';
import { CHECK_EVERY_MS, isJoinedMark, marksVersion, setSubmittedAt, submissionDue, submittedAt, subscribeMarks } from './marks';
import { submitLeaderboardWeeks } from './service';
import { weeklySubmissions } from './weeks';

function Reporter({ userId }: { userId: string }) {
  const today = currentDayKey();
  const start = addDaysToKey(today, -weekdayIndex(today) - 7);
  // Each day's active total of the two weeks, from the store's summary (the page reads the same).
  const { records, loading, error } = useReportRecords({ start, end: today });
  const [tick, setTick] = useState(0);
  useEffect(() => {
    const timer = window.setInterval(() => setTick((t) => t + 1), CHECK_EVERY_MS);
    return () => window.clearInterval(timer);
  }, []);
  useEffect(() => {
    if (!submissionDue(submittedAt(userId), Date.now())) return;
    if (error) {
      setSubmittedAt(userId, Date.now());
      return;
    }
    if (loading) return;
    setSubmittedAt(userId, Date.now());
    void submitLeaderboardWeeks(weeklySubmissions(records, today));
  }, [tick, userId, loading, error, records, today]);
  return null;
}

export function LeaderboardAutoSubmit() {
  const { user } = useAuth();
  useSyncExternalStore(subscribeMarks, marksVersion);
  const id = user?.id;
  return id && isJoinedMark(id) ? <Reporter userId={id} /> : null;
}
