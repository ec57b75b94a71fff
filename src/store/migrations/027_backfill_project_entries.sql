-- One totals row per project, and every entry counted once.
INSERT OR IGNORE INTO project_entries (id, project_id, duration, productive_time, idle_time, break_time,
  revenue, effective_hourly, created_at, updated_at)
SELECT lower(hex(randomblob(16))), p.id, 0, 0, 0, 0, NULL, NULL, strftime('%Y-%m-%dT%H:%M:%fZ', 'now'), strftime('%Y-%m-%dT%H:%M:%fZ', 'now')
FROM projects p;
UPDATE project_entries SET
  duration = (SELECT COALESCE(SUM(COALESCE(t.duration, 0)), 0) FROM time_entries t WHERE t.project_id = project_entries.project_id),
  productive_time = (SELECT COALESCE(SUM(COALESCE(t.productive_time, 0)), 0) FROM time_entries t WHERE t.project_id = project_entries.project_id),
  idle_time = (SELECT COALESCE(SUM(COALESCE(t.idle_time, 0)), 0) FROM time_entries t WHERE t.project_id = project_entries.project_id),
  break_time = (SELECT COALESCE(SUM(COALESCE(t.break_time, 0)), 0) FROM time_entries t WHERE t.project_id = project_entries.project_id),
  updated_at = strftime('%Y-%m-%dT%H:%M:%fZ', 'now');
UPDATE project_entries SET
  revenue = (SELECT CASE p.billing_method
                      WHEN 'hourly' THEN project_entries.duration / 3600.0 * COALESCE(p.hourly_rate, 0)
                      WHEN 'fixed' THEN p.fixed_price
                    END
             FROM projects p WHERE p.id = project_entries.project_id),
  effective_hourly = (SELECT CASE p.billing_method
                               WHEN 'hourly' THEN p.hourly_rate
                               WHEN 'fixed' THEN CASE WHEN project_entries.duration > 0
                                                      THEN p.fixed_price / (project_entries.duration / 3600.0) END
                             END
                      FROM projects p WHERE p.id = project_entries.project_id);
UPDATE time_entries SET
  rollup_duration = COALESCE(duration, 0),
  rollup_productive_time = COALESCE(productive_time, 0),
  rollup_idle_time = COALESCE(idle_time, 0),
  rollup_break_time = COALESCE(break_time, 0);
