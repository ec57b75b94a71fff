-- The local day of an entry, for day queries.
ALTER TABLE time_entries ADD COLUMN date_local TEXT;
