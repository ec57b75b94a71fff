-- Activity logs of early versions.
DROP TABLE IF EXISTS activity_logs;
DROP TABLE IF EXISTS activity_aggregated;
