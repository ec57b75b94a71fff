-- The category of each application, per owner.
CREATE TABLE IF NOT EXISTS app_category_map (
  id TEXT PRIMARY KEY,
  user_id TEXT NOT NULL REFERENCES user_profile(id) ON DELETE CASCADE,
  app_name TEXT NOT NULL,
  category TEXT NOT NULL,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL,
  synced INTEGER NOT NULL DEFAULT 0,
  sync_version INTEGER NOT NULL DEFAULT 1,
  UNIQUE (user_id, app_name)
);
CREATE INDEX IF NOT EXISTS idx_app_category_map_user_id ON app_category_map(user_id);
CREATE INDEX IF NOT EXISTS idx_app_category_map_app_name ON app_category_map(app_name);
