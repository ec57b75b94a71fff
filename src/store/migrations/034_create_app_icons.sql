-- The icon key of each application, per owner.
CREATE TABLE IF NOT EXISTS app_icons (
  id TEXT PRIMARY KEY,
  user_id TEXT NOT NULL REFERENCES user_profile(id) ON DELETE CASCADE,
  app_name TEXT NOT NULL,
  icon_key TEXT NOT NULL,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL,
  synced INTEGER NOT NULL DEFAULT 0,
  sync_version INTEGER NOT NULL DEFAULT 1,
  UNIQUE (user_id, app_name)
);
CREATE INDEX IF NOT EXISTS idx_app_icons_user_id ON app_icons(user_id);
CREATE INDEX IF NOT EXISTS idx_app_icons_app_name ON app_icons(app_name);
CREATE INDEX IF NOT EXISTS idx_app_icons_icon_key ON app_icons(icon_key);
