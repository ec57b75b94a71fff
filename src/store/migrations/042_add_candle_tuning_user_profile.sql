-- Candle drawing offsets.
ALTER TABLE user_profile ADD COLUMN candle_global_combined_offset INTEGER NOT NULL DEFAULT -315;
ALTER TABLE user_profile ADD COLUMN candle_global_wick_offset INTEGER NOT NULL DEFAULT 53;
ALTER TABLE user_profile ADD COLUMN candle_global_flame_offset INTEGER NOT NULL DEFAULT 200;
