-- Idle time is billed unless a person turns it off.
UPDATE user_profile SET bill_idle_time = 1;
