-- Tables of early versions that nothing reads any more.
PRAGMA foreign_keys = OFF;
DROP TABLE IF EXISTS activity_samples;
DROP TABLE IF EXISTS time_segments;
DROP TABLE IF EXISTS time_sessions;
PRAGMA foreign_keys = ON;
