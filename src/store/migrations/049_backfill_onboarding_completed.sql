-- An install with tracked time is past onboarding.
INSERT INTO onboarding_progress (id, current_screen, completed, started_at, updated_at)
SELECT 1, 'tracking', 1, datetime('now'), datetime('now')
WHERE EXISTS (SELECT 1 FROM time_entries) AND NOT EXISTS (SELECT 1 FROM onboarding_progress WHERE id = 1);
UPDATE onboarding_progress SET completed = 1, updated_at = datetime('now')
WHERE id = 1 AND completed = 0 AND EXISTS (SELECT 1 FROM time_entries);
