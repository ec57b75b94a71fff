-- The device's identity: which profile is in use and the device id.
CREATE TABLE IF NOT EXISTS canonical_identity (
  id INTEGER PRIMARY KEY CHECK (id = 1),
  profile_id TEXT NOT NULL REFERENCES user_profile(id) ON DELETE RESTRICT,
  device_id TEXT NOT NULL,
  auth_user_id TEXT,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL
);
