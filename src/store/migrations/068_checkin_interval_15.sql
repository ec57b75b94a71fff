-- The preserved 30-minute check-in interval moves to 15 unless a person chose it.
UPDATE user_profile SET project_check_in_interval_minutes = 15
WHERE project_check_in_choice_at IS NULL AND project_check_in_interval_minutes = 30;
