-- Raw samples are no longer kept.
PRAGMA foreign_keys = OFF;
DROP TABLE IF EXISTS activity_samples;
PRAGMA foreign_keys = ON;
