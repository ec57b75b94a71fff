-- Old or empty candle offsets move to the current defaults; tuned values stay.
UPDATE user_profile
  SET candle_global_combined_offset = -315, candle_global_wick_offset = 53, candle_global_flame_offset = 200
  WHERE candle_global_combined_offset IS NULL OR candle_global_wick_offset IS NULL OR candle_global_flame_offset IS NULL
     OR (candle_global_combined_offset = 0 AND candle_global_wick_offset = 0 AND candle_global_flame_offset = 0)
     OR (candle_global_combined_offset = -204 AND candle_global_wick_offset = 60 AND candle_global_flame_offset = 117);
