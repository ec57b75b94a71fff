-- Context switches during an entry.
ALTER TABLE time_entries ADD COLUMN context_switches_count INTEGER NOT NULL DEFAULT 0;
