-- One identity row per local profile, one of them active; onboarding per user.
CREATE TABLE canonical_identity_new (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  profile_id TEXT NOT NULL UNIQUE REFERENCES user_profile(id) ON DELETE RESTRICT,
  device_id TEXT NOT NULL,
  auth_user_id TEXT,
  is_active INTEGER NOT NULL DEFAULT 0 CHECK (is_active IN (0, 1)),
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL
);
INSERT INTO canonical_identity_new (id, profile_id, device_id, auth_user_id, is_active, created_at, updated_at)
SELECT id, profile_id, device_id, auth_user_id, 1, created_at, updated_at FROM canonical_identity;
DROP TABLE canonical_identity;
ALTER TABLE canonical_identity_new RENAME TO canonical_identity;
CREATE UNIQUE INDEX idx_canonical_identity_one_active ON canonical_identity(is_active) WHERE is_active = 1;
CREATE UNIQUE INDEX idx_canonical_identity_profile ON canonical_identity(profile_id);
CREATE UNIQUE INDEX idx_canonical_identity_auth_user ON canonical_identity(auth_user_id)
  WHERE auth_user_id IS NOT NULL AND trim(auth_user_id) <> '';
CREATE TABLE onboarding_progress_new (
  id TEXT PRIMARY KEY,
  user_id TEXT NOT NULL UNIQUE REFERENCES user_profile(id) ON DELETE CASCADE,
  current_screen TEXT,
  completed INTEGER NOT NULL DEFAULT 0,
  started_at TEXT NOT NULL,
  updated_at TEXT NOT NULL
);
INSERT INTO onboarding_progress_new (id, user_id, current_screen, completed, started_at, updated_at)
SELECT lower(hex(randomblob(16))), ci.profile_id, o.current_screen, o.completed, o.started_at, o.updated_at
FROM onboarding_progress o
JOIN (SELECT profile_id FROM canonical_identity WHERE is_active = 1 ORDER BY id LIMIT 1) ci
WHERE o.id = 1;
DROP TABLE onboarding_progress;
ALTER TABLE onboarding_progress_new RENAME TO onboarding_progress;
CREATE INDEX idx_onboarding_progress_user ON onboarding_progress(user_id);
