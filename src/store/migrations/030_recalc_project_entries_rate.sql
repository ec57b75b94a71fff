-- Revenue and effective rate from the single rate column.
UPDATE project_entries SET
  revenue = (SELECT CASE p.billing_method
                      WHEN 'hourly' THEN p.rate * (project_entries.duration / 3600.0)
                      WHEN 'fixed' THEN p.rate
                    END
             FROM projects p WHERE p.id = project_entries.project_id),
  effective_hourly = (SELECT CASE p.billing_method
                               WHEN 'hourly' THEN p.rate
                               WHEN 'fixed' THEN CASE WHEN project_entries.duration > 0
                                                      THEN p.rate / (project_entries.duration / 3600.0) END
                             END
                      FROM projects p WHERE p.id = project_entries.project_id);
