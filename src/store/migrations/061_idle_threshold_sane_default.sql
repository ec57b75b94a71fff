-- Idle thresholds under 30 seconds fire during ordinary reading; raise them.
UPDATE user_profile SET idle_threshold_minutes = 120
WHERE idle_threshold_minutes IS NOT NULL AND idle_threshold_minutes < 30;
